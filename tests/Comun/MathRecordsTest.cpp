/*
 * Checks the plain float records for vectors, rays, boxes, planes, quaternions and matrices. The
 * tests pin the byte layout first, then the default values, then the arithmetic built on them.
 * Results that floats hold exactly are compared with EXPECT_EQ, while roots and sines get a
 * tolerance. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>

#include "Comun/Matrix.h"
#include "Comun/Plane.h"
#include "Comun/Primitives.h"
#include "Comun/Quaternion.h"
#include "Comun/Vector.h"

namespace {

constexpr float kTolerance = 1e-5f;

// The tolerance is absolute and applied per component, which suits the values near unit length
// used here.
void ExpectNear(const vector3<float>& actual, const vector3<float>& expected, float tolerance = kTolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace

// The records are stored and sent as packed floats in the order of their fields.
TEST(MathRecordsTest, FieldsLieInTheirDocumentedOrder) {
    // Three 4-byte floats fill 12 bytes, so the second member starts at 12. Swapping direction
    // with origin, or max with min, would still compile but would misread stored data.
    EXPECT_EQ(offsetof(T_Ray, direction), 0u);
    EXPECT_EQ(offsetof(T_Ray, origin), 12u);
    EXPECT_EQ(offsetof(T_BBox2, max), 0u);
    EXPECT_EQ(offsetof(T_BBox2, min), 12u);
    EXPECT_EQ(offsetof(plane3<float>, d), 12u);
    EXPECT_EQ(offsetof(_TQUATERNION, w), 12u);
    // Rows lie one after another: m41 follows three rows of four floats, 3 * 4 * 4 = 48. In the
    // copy below, m21 is therefore raw[4] = 5 and m43 is raw[14] = 15.
    EXPECT_EQ(offsetof(T_Matrix44, m41), 48u);
    EXPECT_EQ(offsetof(T_Matrix44, m44), 60u);

    const float raw[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    T_Matrix44 m;
    std::memcpy(&m, raw, sizeof raw);
    EXPECT_EQ(m.m12, 2.0f);
    EXPECT_EQ(m.m21, 5.0f);
    EXPECT_EQ(m.m43, 15.0f);
}

TEST(MathRecordsTest, NewRecordsAreZeroAndTheQuaternionIsIdentity) {
    const vector3<float> v;
    EXPECT_EQ(v, (vector3<float>{0, 0, 0}));
    const _TQUATERNION q;
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.w, 1.0f);
    const T_Matrix44 zero;
    EXPECT_EQ(zero.m11, 0.0f);
    EXPECT_EQ(zero.m44, 0.0f);
}

TEST(MathRecordsTest, VectorArithmetic) {
    const vector3<float> a{1, 2, 3};
    const vector3<float> b{4, -5, 6};
    EXPECT_EQ(a + b, (vector3<float>{5, -3, 9}));
    EXPECT_EQ(b - a, (vector3<float>{3, -7, 3}));
    EXPECT_EQ(a * 2.0f, (vector3<float>{2, 4, 6}));
    EXPECT_EQ(2.0f * a, a * 2.0f);
    EXPECT_EQ(-a, (vector3<float>{-1, -2, -3}));
    EXPECT_EQ(Dot(a, b), 4.0f - 10.0f + 18.0f);
    // x × y = z in either handedness of the axes.
    EXPECT_EQ(Cross(vector3<float>{1, 0, 0}, vector3<float>{0, 1, 0}), (vector3<float>{0, 0, 1}));
    EXPECT_FLOAT_EQ((vector3<float>{2, 3, 6}).Length(), 7.0f);
}

TEST(MathRecordsTest, InequalityIsExact) {
    const vector3<float> a{1, 2, 3};
    EXPECT_FALSE(a != (vector3<float>{1, 2, 3}));
    // nextafter gives the closest float above 3, so a comparison with any tolerance would fail
    // here.
    EXPECT_TRUE(a != (vector3<float>{1, 2, std::nextafter(3.0f, 4.0f)}));
    EXPECT_TRUE(a != (vector3<float>{0, 2, 3}));
}

TEST(MathRecordsTest, NormalizeAndSafeNormalize) {
    struct Case {
        vector3<float> in;
        vector3<float> expected;
        bool normalized;
    };
    const Case cases[] = {
        {{3, 0, 4}, {0.6f, 0, 0.8f}, true},
        {{0, -2, 0}, {0, -1, 0}, true},
        {{0, 0, 0}, {0, 0, 1}, false},
        {{0, 0.0000005f, 0}, {0, 0, 1}, false},
        {{-1e-6f, 0, 0}, {0, 0, 1}, false},  // length exactly 1e-6 is not above it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << ", " << c.in.y << ", " << c.in.z);
        vector3<float> v = c.in;
        EXPECT_EQ(v.SafeNormalize(), c.normalized);
        ExpectNear(v, c.expected);
        // Normalize is tried only on vectors long enough to have a direction; the fallback to (0,
        // 0, 1) is checked for SafeNormalize alone.
        if (c.normalized) {
            vector3<float> plain = c.in;
            plain.Normalize();
            ExpectNear(plain, c.expected);
        }
    }
}

TEST(MathRecordsTest, QuaternionFromAxisAngle) {
    _TQUATERNION q;
    // The quaternion holds the half angle: a turn by pi gives y = sin(pi/2) = 1 and w = cos(pi/2)
    // = 0.
    q.FromAxisAngle({0, 1, 0}, 3.1415927f);
    EXPECT_NEAR(q.x, 0.0f, kTolerance);
    EXPECT_NEAR(q.y, 1.0f, kTolerance);
    EXPECT_NEAR(q.z, 0.0f, kTolerance);
    EXPECT_NEAR(q.w, 0.0f, kTolerance);

    q.FromAxisAngle({1, 0, 0}, 1.0f);
    EXPECT_NEAR(q.x, std::sin(0.5f), kTolerance);
    EXPECT_NEAR(q.w, std::cos(0.5f), kTolerance);
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, kTolerance);
}

TEST(MathRecordsTest, MatrixProductAppliesTheLeftMatrixFirst) {
    // A translation by (1, 0, 0) and then a scale by 2 move the origin to (2, 0, 0).
    T_Matrix44 move = T_Matrix44::Identity();
    // The translation sits in the fourth row, as row vectors need. In move * scale it is scaled
    // too, 1 * 2 = 2; in scale * move it is added last and stays 1.
    move.m41 = 1.0f;
    T_Matrix44 scale = T_Matrix44::Identity();
    scale.m11 = scale.m22 = scale.m33 = 2.0f;
    const T_Matrix44 both = move * scale;
    EXPECT_EQ(both.m41, 2.0f);
    EXPECT_EQ(both.m11, 2.0f);
    EXPECT_EQ((scale * move).m41, 1.0f);
    EXPECT_EQ(both * T_Matrix44::Identity(), both);
    EXPECT_EQ(T_Matrix44::Identity() * both, both);
}

TEST(MathRecordsTest, PlaneEvaluatesTheSideOfAPoint) {
    // Evaluate adds d to the dot product with the normal: for (5, 3, -7) that is 3 - 2 = 1, and
    // for the origin -2.
    const plane3<float> ground{0, 1, 0, -2};  // y = 2
    EXPECT_EQ(ground.Evaluate({5, 3, -7}), 1.0f);
    EXPECT_EQ(ground.Evaluate({0, 2, 0}), 0.0f);
    EXPECT_LT(ground.Evaluate({0, 0, 0}), 0.0f);
    EXPECT_EQ(ground.Normal(), (vector3<float>{0, 1, 0}));
}

TEST(MathRecordsTest, Vector2Arithmetic) {
    const vector2<float> a{3, 4};
    EXPECT_FLOAT_EQ(a.Length(), 5.0f);
    EXPECT_EQ(a + (vector2<float>{1, 1}), (vector2<float>{4, 5}));
    EXPECT_EQ(a - (vector2<float>{1, 1}), (vector2<float>{2, 3}));
    EXPECT_TRUE(a != (vector2<float>{3, 5}));
}
