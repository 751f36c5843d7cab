/*
 * Tests the matrix builders, the box transform, the power-of-two search and the ballistic solver
 * of Comun/Geometry.h against values worked out by hand. A matrix is set by hand or by a builder,
 * points go through it by way of the Transformed helper, and the results are compared exactly
 * where small whole numbers are expected, or with a tolerance where sines, cosines or roots bring
 * rounding. Points are row vectors throughout, so the fourth row of a matrix holds the
 * translation. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "Comun/Geometry.h"

namespace {

constexpr float kTolerance = 1e-5f;
// The float is slightly off the true half pi, so its cosine is about -4e-8 instead of 0. Results
// of quarter turns therefore need ExpectNear.
constexpr float kHalfPi = 1.5707964f;

void ExpectNear(const vector3<float>& actual, const vector3<float>& expected, float tolerance = kTolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

vector3<float> Transformed(const vector3<float>& p, const T_Matrix44& m) {
    vector3<float> out;
    TransformPoint(out, p, m);
    return out;
}

}  // namespace

TEST(GeometryMatrixTest, TransformPointUsesRowsAndIgnoresTheFourthColumn) {
    T_Matrix44 m;
    m.m11 = 1; m.m12 = 2; m.m13 = 3; m.m14 = 100;
    m.m21 = 4; m.m22 = 5; m.m23 = 6; m.m24 = 100;
    m.m31 = 7; m.m32 = 8; m.m33 = 9; m.m34 = 100;
    m.m41 = 10; m.m42 = 20; m.m43 = 30; m.m44 = 100;
    // Each output component is a column's sum weighted by the point, plus the fourth row: x = 1·1
    // + 10 = 11 here, and 1 + 4 + 7 + 10 = 22 for {1, 1, 1}. The hundreds in the fourth column
    // would show at once if they entered the result.
    EXPECT_EQ(Transformed({1, 0, 0}, m), (vector3<float>{11, 22, 33}));
    EXPECT_EQ(Transformed({0, 0, 0}, m), (vector3<float>{10, 20, 30}));
    EXPECT_EQ(Transformed({1, 1, 1}, m), (vector3<float>{22, 35, 48}));
    vector3<float> inPlace{0, 1, 0};
    // Input and output are the same object, so the point must be read completely before it is
    // written. Storing x = 14 first would make y 14·2 + 5 + 20 = 53 instead of 25.
    TransformPoint(inPlace, inPlace, m);
    EXPECT_EQ(inPlace, (vector3<float>{14, 25, 36}));
}

TEST(GeometryMatrixTest, RotationsTurnTheAxesOneAfterAnother) {
    struct Case {
        float ax, ay, az;
        vector3<float> in;
        vector3<float> out;
    };
    // The last two rows fix the order of the turns. With x first, +y goes to +z and then to +x;
    // with y first, +y would stay put and end at +z.
    const Case cases[] = {
        {0, 0, 0, {1, 2, 3}, {1, 2, 3}},
        {kHalfPi, 0, 0, {0, 1, 0}, {0, 0, 1}},
        {0, kHalfPi, 0, {0, 0, 1}, {1, 0, 0}},      // a quarter turn about y takes +z to +x
        {0, 0, kHalfPi, {1, 0, 0}, {0, 1, 0}},
        {kHalfPi, kHalfPi, 0, {0, 1, 0}, {1, 0, 0}},  // x first, then y
        {0, kHalfPi, kHalfPi, {0, 0, 1}, {0, 1, 0}},  // y first, then z
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ax << " " << c.ay << " " << c.az);
        T_Matrix44 m;
        BuildRotationMatrix(m, c.ax, c.ay, c.az);
        ExpectNear(Transformed(c.in, m), c.out);
        EXPECT_EQ(m.m44, 1.0f);
        EXPECT_EQ(m.m41, 0.0f);
    }
    // Any rotation keeps lengths.
    T_Matrix44 m;
    BuildRotationMatrix(m, 0.3f, -1.2f, 2.5f);
    // 9 + 16 + 144 = 169, hence 13. The tolerance is wider because the rounding of three
    // components adds up in the length.
    EXPECT_NEAR(Transformed({3, -4, 12}, m).Length(), 13.0f, 1e-4f);
}

TEST(GeometryMatrixTest, TranslationThenScale) {
    T_Matrix44 m;
    m.m14 = 7.0f;  // must be cleared
    BuildTranslationScaleMatrix({1, 2, 3}, {2, 2, 2}, m);
    // The scale also applies to the translation: the origin moves to (1, 2, 3) and is then
    // doubled.
    EXPECT_EQ(Transformed({0, 0, 0}, m), (vector3<float>{2, 4, 6}));
    BuildTranslationScaleMatrix({1, 2, 3}, {2, 3, 4}, m);
    EXPECT_EQ(Transformed({1, 1, 1}, m), (vector3<float>{4, 9, 16}));
    // Row by row, so elements 12 to 14 are the translation times the scale: 1·2, 2·3, 3·4. Element
    // 3 is m14, which held 7 at the start.
    const float expected[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 2, 6, 12, 1};
    const auto elements = m.ToArray();
    for (int i = 0; i < 16; ++i) EXPECT_EQ(elements[i], expected[i]) << "element " << i;
}

TEST(GeometryMatrixTest, TransformBoxEnclosesTheTurnedCorners) {
    const T_BBox2 box{{1, 2, 3}, {-1, -2, -3}};
    T_Matrix44 m;
    // The turn swaps the x and z extents, so half sizes (1, 2, 3) become (3, 2, 1). Around the
    // centre (10, 20, 30) this gives 13, 22, 31 and 7, 18, 29.
    BuildRotationMatrix(m, 0, kHalfPi, 0);
    m.m41 = 10.0f;
    m.m42 = 20.0f;
    m.m43 = 30.0f;
    const T_BBox2 out = TransformBox(box, m);
    ExpectNear(out.max, {13, 22, 31});
    ExpectNear(out.min, {7, 18, 29});

    const T_BBox2 same = TransformBox(box, T_Matrix44::Identity());
    EXPECT_EQ(same.max, box.max);
    EXPECT_EQ(same.min, box.min);
}

TEST(GeometryMatrixTest, NextPowerOfTwo) {
    struct Case {
        int value;
        int previous;
        int next;
        bool isPower;
    };
    // Previous is the largest power strictly below the value, next the smallest one not below it;
    // neither falls under 2, and next stops at 1 << 30. So 8 gives 4 and 8, while 1 gives 2 and 2
    // and does not count as a power.
    const Case cases[] = {
        {5, 4, 8, false},   {8, 4, 8, true},     {2, 2, 2, true},      {1, 2, 2, false},
        {0, 2, 2, false},   {-7, 2, 2, false},   {3, 2, 4, false},     {4, 2, 4, true},
        {1000, 512, 1024, false},
        {1 << 30, 1 << 29, 1 << 30, true},
        {(1 << 30) + 1, 1 << 30, 1 << 30, false},  // the next power does not fit
        {INT_MAX, 1 << 30, 1 << 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // No case expects -1, so an output left unwritten is noticed.
        int previous = -1;
        int next = -1;
        EXPECT_EQ(NextPowerOfTwo(c.value, &previous, &next), c.isPower);
        EXPECT_EQ(previous, c.previous);
        EXPECT_EQ(next, c.next);
        EXPECT_EQ(NextPowerOfTwo(c.value), c.isPower);
    }
}

TEST(GeometryMatrixTest, BallisticVelocityReachesTheTarget) {
    struct Case {
        vector3<float> from;
        vector3<float> to;
        float speed;
    };
    const Case cases[] = {
        {{0, 0, 0}, {10, 0, 0}, 10.0f},
        {{5, 2, -3}, {40, 12, 60}, 25.0f},
        {{0, 50, 0}, {30, 0, 40}, 100.0f},
        {{0, 0, 0}, {0, 20, 0}, 5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        vector3<float> v;
        // The speed is measured along the straight line to the target, not at launch. For the
        // climb of 20 at speed 5 the flight lasts 4, so v.y must be 5 + 4.9·4 = 24.6; then 24.6·4
        // - 4.9·16 = 20.
        ASSERT_TRUE(ComputeBallisticVelocity(c.from, c.to, c.speed, v));
        // Fly for distance / speed under gravity 9.8 and land on the target.
        const float t = Distance(c.from, c.to) / c.speed;
        const vector3<float> landed = c.from + v * t + vector3<float>{0, -4.9f * t * t, 0};
        ExpectNear(landed, c.to, 1e-3f);
    }
    vector3<float> v;
    ASSERT_TRUE(ComputeBallisticVelocity({0, 0, 0}, {10, 0, 0}, 10.0f, v));
    ExpectNear(v, {10, 4.9f, 0});
}

TEST(GeometryMatrixTest, BallisticVelocityRefusesWhatCannotFly) {
    struct Case {
        const char* name;
        vector3<float> to;
        float speed;
    };
    // NaN fails every ordered comparison, so a test for speed <= 0 alone would let it through. In
    // the last row 10 / 1e-38 exceeds the float range and the flight time becomes infinite.
    const Case cases[] = {
        {"speed zero", {10, 0, 0}, 0.0f},
        {"negative speed", {10, 0, 0}, -3.0f},
        {"speed not a number", {10, 0, 0}, std::numeric_limits<float>::quiet_NaN()},
        {"same point", {0, 0, 0}, 10.0f},
        {"endless flight", {10, 0, 0}, 1e-38f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts non-zero to prove that a refusal clears the output instead of leaving the old
        // velocity in it.
        vector3<float> v{1, 2, 3};
        EXPECT_FALSE(ComputeBallisticVelocity({0, 0, 0}, c.to, c.speed, v));
        EXPECT_EQ(v, (vector3<float>{0, 0, 0}));
    }
}
