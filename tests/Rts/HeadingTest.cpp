// The battle's heading from one point to another: exact answers along the axes, the four
// quadrants measured from +z towards +x, and agreement with the (sin a, 0, cos a) convention.
#include <gtest/gtest.h>

#include <cmath>

#include "Rts/Heading.h"

namespace headingtest {

TEST(HeadingTest, HeadingBetweenGivesTheBattlesConstants) {
    struct Case {
        vector3<float> from, to;
        float heading;
    };
    const Case cases[] = {
        {{0, 0, 0}, {1, 0, 1}, 0.78539819f},  {{0, 0, 0}, {0, 0, -5}, 3.1415927f}, {{0, 0, 0}, {-3, 0, 0}, 4.712389f},
        {{2, 7, 3}, {2, -4, 3}, 0.0f},         {{0, 0, 0}, {0, 0, 4}, 0.0f},        {{0, 0, 0}, {6, 0, 0}, 1.5707964f},
        {{1, 0, 1}, {2, 0, 0}, 3.1415927f - 0.78539819f}, {{1, 0, 1}, {0, 0, 0}, 3.1415927f + 0.78539819f},
        {{1, 0, 1}, {0, 0, 2}, 6.2831855f - 0.78539819f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(HeadingBetween(c.from, c.to), c.heading) << c.to.x << "," << c.to.z;
    EXPECT_EQ(HeadingBetween({0, 0, 0}, {0, 0, -5}), 3.1415927f);
    EXPECT_EQ(HeadingBetween({0, 0, 0}, {-3, 0, 0}), 4.712389f);
    EXPECT_EQ(HeadingBetween({5, 0, 5}, {5, 9, 5}), 0.0f);
}

TEST(HeadingTest, AHeadingPointsAlongSinCos) {
    for (int k = 0; k < 360; k += 7) {
        const float a = static_cast<float>(k) * 3.1415927f / 180.0f;
        const vector3<float> from{10, 0, -4};
        const vector3<float> to{from.x + 50.0f * std::sin(a), 0, from.z + 50.0f * std::cos(a)};
        const float h = HeadingBetween(from, to);
        EXPECT_GE(h, 0.0f);
        EXPECT_LT(h, 6.2831855f);
        EXPECT_NEAR(std::remainder(h - a, 6.2831855f), 0.0f, 1e-4f) << k;
    }
}

}  // namespace headingtest
