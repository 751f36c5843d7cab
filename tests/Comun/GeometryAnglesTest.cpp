/*
 * Runs the scalar, vector and angle helpers over tables of hand-worked cases. Angles are in
 * radians; a heading about y starts at +z, grows towards +x and stays from 0 up to, but not
 * including, a full turn. Pitch is negative upwards and positive downwards. NormalizeAngle is
 * looser than the headings, since it leaves an exact full turn as it is.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Comun/Geometry.h"

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;

}  // namespace

TEST(GeometryAnglesTest, EqualNeedsTheDifferenceBelowEpsilon) {
    struct Case {
        float a, b, epsilon;
        bool equal;
    };
    // The comparison is strict, so a difference equal to epsilon fails and an epsilon of 0 rejects
    // even identical values. 1.0 against 1.002 gives a negative a - b, which would pass if the
    // sign were not dropped.
    const Case cases[] = {
        {1.0f, 1.0f, 0.001f, true},     {1.0f, 1.0005f, 0.001f, true}, {1.0f, 1.002f, 0.001f, false},
        {-3.0f, 3.0f, 10.0f, true},     {0.0f, 0.5f, 0.5f, false},     {2.0f, 2.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.epsilon);
        EXPECT_EQ(Equal(c.a, c.b, c.epsilon), c.equal);
        EXPECT_EQ(EqualVector3({c.a, 0, 0}, {c.b, 0, 0}, c.epsilon), c.equal);
        EXPECT_EQ(EqualVector3({0, 0, c.a}, {0, 0, c.b}, c.epsilon), c.equal);
    }
    // The table moves only x and z; this covers y.
    EXPECT_FALSE(EqualVector3({0, 0, 0}, {0, 1, 0}, 0.5f));
}

TEST(GeometryAnglesTest, ClampAndDistance) {
    EXPECT_EQ(Clamp(-1.0f, 0.0f, 10.0f), 0.0f);
    EXPECT_EQ(Clamp(11.0f, 0.0f, 10.0f), 10.0f);
    EXPECT_EQ(Clamp(5.0f, 0.0f, 10.0f), 5.0f);
    // The minimum is tested first: a reversed range answers min below it and max above it.
    EXPECT_EQ(Clamp(5.0f, 10.0f, 0.0f), 10.0f);
    // The differences are 3, 4 and 0, which gives a length of 5.
    EXPECT_FLOAT_EQ(Distance({1, 2, 3}, {4, 6, 3}), 5.0f);
    EXPECT_EQ(Distance({1, 2, 3}, {1, 2, 3}), 0.0f);
}

TEST(GeometryAnglesTest, NormalizeAngleWrapsOnlyPastAFullTurn) {
    struct Case {
        float in;
        float expected;
    };
    // Inputs several turns away must be wrapped more than once: -7 needs two full turns added and
    // ends near 5.566.
    const Case cases[] = {
        {-0.5f, kTwoPi - 0.5f},
        {7.0f, 7.0f - kTwoPi},
        {kTwoPi, kTwoPi},              // exactly a full turn stays
        {-kTwoPi, 0.0f},
        {0.0f, 0.0f},
        {1.0f, 1.0f},
        {3.0f * kTwoPi + 0.25f, 0.25f},
        {-3.0f * kTwoPi - 0.25f, kTwoPi - 0.25f},
        {-7.0f, 2.0f * kTwoPi - 7.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        // NormalizeAngle changes its argument in place, so it works on a copy of the const case.
        float angle = c.in;
        NormalizeAngle(angle);
        // The tolerance leaves room for the rounding of several turns added or subtracted in
        // float.
        EXPECT_NEAR(angle, c.expected, 2e-5f);
    }
}

TEST(GeometryAnglesTest, HeadingAboutY) {
    struct Case {
        vector3<float> v;
        float expected;
    };
    // For {-1, 0, 1} an arctangent of x over z gives -pi/4, and the expected value is that angle
    // moved up by a full turn.
    const Case cases[] = {
        {{0, 0, 1}, 0.0f},
        {{1, 0, 0}, 1.5707964f},
        {{0, 0, -1}, kPi},
        {{-1, 0, 0}, 4.712389f},
        {{0, 5, 0}, 0.0f},       // vertical
        {{0, 0, 0}, 0.0f},       // no direction
        {{1, 0, 1}, kPi / 4.0f},
        {{-1, 0, 1}, kTwoPi - kPi / 4.0f},
        {{1, 0, -1}, 3.0f * kPi / 4.0f},
        {{3, 100, 3}, kPi / 4.0f},  // the height only shortens the components
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v.x << ", " << c.v.y << ", " << c.v.z);
        EXPECT_NEAR(VectorAngleY(c.v), c.expected, 1e-5f);
        // The same heading about x with y in the place of x.
        EXPECT_NEAR(VectorAngleX({c.v.y, c.v.x, c.v.z}), c.expected, 1e-5f);
    }
}

TEST(GeometryAnglesTest, HeadingIsAlwaysInsideAFullTurn) {
    for (int i = 0; i < 360; ++i) {
        const float a = static_cast<float>(i) * kTwoPi / 360.0f;
        const float heading = VectorAngleY({std::sin(a), 0.3f, std::cos(a)});
        EXPECT_GE(heading, 0.0f);
        EXPECT_LT(heading, kTwoPi);
        // Comparing cosine and sine avoids a false mismatch where the angle jumps between 0 and a
        // full turn, and the two together fix the quadrant.
        EXPECT_NEAR(std::cos(heading), std::cos(a), 1e-4f);
        EXPECT_NEAR(std::sin(heading), std::sin(a), 1e-4f);
    }
}

TEST(GeometryAnglesTest, DirectionAnglesOfATurnedDirection) {
    struct Case {
        vector3<float> direction;
        vector3<float> axis;
        float angle;
        float heading;
        float pitch;
    };
    // Makes {0, s, s} a unit vector at 45 degrees.
    const float s = std::sqrt(0.5f);
    const Case cases[] = {
        {{0, 0, 1}, {0, 1, 0}, 0.0f, 0.0f, 0.0f},
        {{1, 0, 0}, {0, 1, 0}, 0.0f, 1.5707964f, 0.0f},
        {{0, 1, 0}, {0, 1, 0}, 0.0f, 0.0f, -1.5707964f},       // straight up
        {{0, -1, 0}, {0, 1, 0}, 0.0f, 0.0f, 1.5707964f},       // straight down
        {{0, s, s}, {0, 1, 0}, 0.0f, 0.0f, -kPi / 4.0f},       // 45° up
        {{0, 0, 1}, {0, 1, 0}, 1.0f, 1.0f, 0.0f},              // a turn about y adds to the heading
        {{0, 0, 1}, {0, 1, 0}, -1.0f, kTwoPi - 1.0f, 0.0f},
        {{0, 0, 1}, {1, 0, 0}, -kPi / 4.0f, 0.0f, -kPi / 4.0f},  // pitched up by a turn about x
        {{0, 0, 1}, {1, 0, 0}, kPi / 4.0f, 0.0f, kPi / 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle);
        _TQUATERNION q;
        q.FromAxisAngle(c.axis, c.angle);
        // No expected heading or pitch is -1, so an output left unwritten fails the checks below.
        float heading = -1.0f;
        float pitch = -1.0f;
        GetDirectionAngles(c.direction, q, heading, pitch);
        EXPECT_NEAR(heading, c.heading, 1e-4f);
        EXPECT_NEAR(pitch, c.pitch, 1e-4f);
    }
}
