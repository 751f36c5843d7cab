/*
 * Checks line-circle intersection, circle-circle intersection and the outer and inner tangents of
 * two circles. Hand-worked layouts pin exact points and their order, then random circle pairs test
 * the geometric property itself. Both tangent functions fill four points: the first two are one
 * tangent, touching the first and then the second circle, and the last two are the other. A failed
 * tangent call must leave its outputs as they were.
 */
#include "Comun/CircleGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// The default tolerance suits expected values rounded to two decimals; a tolerance of 0 demands
// the exact value and serves to show that an output was not written.
void CircleExpectNear(CirclePoint p, float x, float y, float tolerance = 0.01f) {
    EXPECT_NEAR(p.x, x, tolerance);
    EXPECT_NEAR(p.y, y, tolerance);
}

float CircleDot(CirclePoint a, CirclePoint b) { return a.x * b.x + a.y * b.y; }

// A tangent touches both circles (its points lie on them) at right angles to the radii.
void CircleExpectTangent(CirclePoint p, float a, CirclePoint q, float b, CirclePoint t1, CirclePoint t2) {
    // The length is asserted before it divides; a failed ASSERT leaves only this helper, so the
    // calling test goes on.
    const float length = (t2 - t1).Length();
    ASSERT_GT(length, 1e-3f);
    const CirclePoint along = (t2 - t1) * (1.0f / length);
    // The allowance grows with the radius: 0.03 for a radius of 30, 0.8 for one of 800.
    EXPECT_NEAR((t1 - p).Length(), a, 1e-3f * a);
    EXPECT_NEAR((t2 - q).Length(), b, 1e-3f * b);
    // Both vectors have unit length here, so the dot product is the cosine of the angle and one
    // tolerance fits circles of any size.
    EXPECT_NEAR(CircleDot(along, (t1 - p) * (1.0f / a)), 0.0f, 1e-3f);
    EXPECT_NEAR(CircleDot(along, (t2 - q) * (1.0f / b)), 0.0f, 1e-3f);
}

}  // namespace

TEST(CircleGeometryTest, LineAgainstCircle) {
    CirclePoint out1{-99, -99}, out2{-99, -99};
    // The first point is the one further along the direction from the first line point to the
    // second, hence 5 before -5.
    EXPECT_EQ(IntersectLineCircle({-10, 0}, {10, 0}, {0, 0}, 5, out1, out2), 2);
    CircleExpectNear(out1, 5, 0, 1e-5f);
    CircleExpectNear(out2, -5, 0, 1e-5f);
    // A line that just touches counts as one hit, yet both outputs are set to it.
    EXPECT_EQ(IntersectLineCircle({-10, 5}, {10, 5}, {0, 0}, 5, out1, out2), 1);
    CircleExpectNear(out1, 0, 5, 1e-5f);
    CircleExpectNear(out2, 0, 5, 1e-5f);
    // The earlier calls wrote here, so the marker values go back in before the miss is checked.
    out1 = out2 = {-99, -99};
    EXPECT_EQ(IntersectLineCircle({-10, 6}, {10, 6}, {0, 0}, 5, out1, out2), 0);
    CircleExpectNear(out1, -99, -99, 0);
    CircleExpectNear(out2, -99, -99, 0);
    // A line through one point is no line.
    EXPECT_EQ(IntersectLineCircle({1, 1}, {1, 1}, {0, 0}, 5, out1, out2), 0);
}

TEST(CircleGeometryTest, TwoCircles) {
    CirclePoint out1{}, out2{};
    // By symmetry the crossings lie at x = 8 / 2 = 4, and y is the root of 25 - 16, so 3 either
    // way. Which one comes first is left open.
    EXPECT_EQ(IntersectCircles({0, 0}, 5, {8, 0}, 5, out1, out2), 2);
    EXPECT_NEAR(out1.x, 4, 1e-4f);
    EXPECT_NEAR(out2.x, 4, 1e-4f);
    EXPECT_NEAR(std::fabs(out1.y), 3, 1e-4f);
    EXPECT_NEAR(out1.y, -out2.y, 1e-4f);
    EXPECT_EQ(IntersectCircles({0, 0}, 5, {20, 0}, 5, out1, out2), 0);
    // Equal circles share every point, so there is no pair to report and the count is 0.
    EXPECT_EQ(IntersectCircles({3, 3}, 5, {3, 3}, 5, out1, out2), 0);
}

TEST(CircleGeometryTest, TangentCases) {
    CirclePoint o[4];
    ASSERT_TRUE(OuterTangents({0, 0}, 100, {500, 0}, 100, o[0], o[1], o[2], o[3]));
    CircleExpectNear(o[0], 0, 100);
    CircleExpectNear(o[1], 500, 100);
    CircleExpectNear(o[2], 0, -100);
    CircleExpectNear(o[3], 500, -100);

    // With equal radii the touch point is at x = 100 * (100 + 100) / 500 = 40 and y = 100 * sqrt(1
    // - 0.16) = 91.65; the other circle mirrors it at 460.
    ASSERT_TRUE(InnerTangents({0, 0}, 100, {500, 0}, 100, o[0], o[1], o[2], o[3]));
    for (int i : {0, 2}) EXPECT_NEAR(o[i].x, 40, 0.01f);
    for (int i : {1, 3}) EXPECT_NEAR(o[i].x, 460, 0.01f);
    for (const CirclePoint& p : o) EXPECT_NEAR(std::fabs(p.y), 91.65f, 0.01f);
    // out1-out2 crosses the centre line at (250, 0).
    const float t = -o[0].y / (o[1].y - o[0].y);
    EXPECT_NEAR(o[0].x + t * (o[1].x - o[0].x), 250, 0.01f);
    // Centres 150 apart are closer than the radii's sum of 200, and overlapping circles have no
    // inner tangent.
    EXPECT_FALSE(InnerTangents({0, 0}, 100, {150, 0}, 100, o[0], o[1], o[2], o[3]));

    // Unequal radii tilt the tangent: x = 50 * (50 - 100) / 300 = -8.33 and y = 50 * sqrt(1 -
    // 1/36) = 49.30.
    ASSERT_TRUE(OuterTangents({0, 0}, 50, {300, 0}, 100, o[0], o[1], o[2], o[3]));
    CircleExpectNear(o[0], -8.33f, 49.30f);
    CircleExpectNear(o[1], 283.33f, 98.60f);
}

TEST(CircleGeometryTest, CoincidentOrNestedCirclesFail) {
    CirclePoint o[4] = {{7, 7}, {7, 7}, {7, 7}, {7, 7}};
    EXPECT_FALSE(OuterTangents({10, 10}, 100, {10, 10}, 100, o[0], o[1], o[2], o[3]));
    EXPECT_FALSE(InnerTangents({10, 10}, 100, {10, 10}, 100, o[0], o[1], o[2], o[3]));
    // The small circle lies wholly inside the large one, since 10 + 20 is less than 300.
    EXPECT_FALSE(OuterTangents({0, 0}, 300, {10, 0}, 20, o[0], o[1], o[2], o[3]));
    for (const CirclePoint& p : o) CircleExpectNear(p, 7, 7, 0);
}

// Any pair of circles the route builder can pass: the tangents it gets touch both at right angles.
TEST(CircleGeometryTest, TangentsTouchAtRightAngles) {
    // The fixed seed repeats the same pairs on every run, so a failure can be reproduced.
    std::mt19937 random(4402);
    std::uniform_real_distribution<float> coordinate(-3000.0f, 3000.0f);
    std::uniform_real_distribution<float> radius(30.0f, 800.0f);
    int outer = 0, inner = 0;
    for (int i = 0; i < 500; ++i) {
        const CirclePoint p{coordinate(random), coordinate(random)}, q{coordinate(random), coordinate(random)};
        const float a = radius(random);
        // Odd rounds reuse the first radius, because the inner tangents below are only tried on
        // equal radii.
        const float b = i % 2 ? a : radius(random);
        CirclePoint o[4];
        if (OuterTangents(p, a, q, b, o[0], o[1], o[2], o[3])) {
            ++outer;
            CircleExpectTangent(p, a, q, b, o[0], o[1]);
            CircleExpectTangent(p, a, q, b, o[2], o[3]);
        }
        // The extra unit keeps clear of touching circles, whose inner tangent shrinks to a point
        // and has no direction. At a distance of 2a + 1 its length is sqrt(4a + 1), which is 11
        // for a radius of 30.
        if (a == b && InnerTangents(p, a, q, a, o[0], o[1], o[2], o[3]) && (q - p).Length() > 2 * a + 1) {
            ++inner;
            CircleExpectTangent(p, a, q, a, o[0], o[1]);
            CircleExpectTangent(p, a, q, a, o[2], o[3]);
        }
    }
    // The checks above run only when a tangent is found, so these minimums stop the test from
    // passing on circles that were all refused.
    EXPECT_GT(outer, 400);
    EXPECT_GT(inner, 150);
}
