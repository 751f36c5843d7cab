#include <gtest/gtest.h>

#include <cmath>

#include "Comun/Randomizer.h"
#include "Rts/UnitShots.h"

namespace {

float ShotsLength(const vector3<float>& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

TEST(UnitShotsTest, AVeteransScatterIsAQuarterOfARecruitsWithTheSameDraws) {
    CRandomizer recruit(11, 22, 33), veteran(11, 22, 33);
    const vector3<float> aim{100.0f, 2.0f, 50.0f};
    const float distance = 40.0f;
    double recruitSum = 0.0, veteranSum = 0.0;
    for (int shot = 0; shot < 10000; ++shot) {
        CRandomizer counted(recruit.GetA(), recruit.GetB(), recruit.GetC());
        const vector3<float> r = ScatterShotPoint(aim, distance, 0, 1.0f, false, recruit) - aim;
        const vector3<float> v = ScatterShotPoint(aim, distance, 3, 1.0f, false, veteran) - aim;
        // Five draws for the distance and two for the direction on the ground.
        for (int draw = 0; draw < 7; ++draw) counted.Mix();
        ASSERT_EQ(counted.GetC(), recruit.GetC());
        ASSERT_EQ(counted.GetA(), recruit.GetA());
        ASSERT_EQ(r.y, 0.0f);
        ASSERT_LE(ShotsLength(r), distance * 0.3f * 1.0001f);
        ASSERT_NEAR(v.x * 4.0f, r.x, 1e-4f);
        ASSERT_NEAR(v.z * 4.0f, r.z, 1e-4f);
        recruitSum += ShotsLength(r);
        veteranSum += ShotsLength(v);
    }
    EXPECT_NEAR(veteranSum / recruitSum, 0.25, 1e-4);
    // Bell-shaped: the mean of five uniform draws bunches around the aim (mean |r| near 0.206 of
    // the spread, against 0.5 for a single draw).
    EXPECT_NEAR(recruitSum / 10000.0 / (distance * 0.3), 0.206, 0.01);
}

TEST(UnitShotsTest, AntiAircraftFireScattersInSpaceAndTheBonusNarrowsIt) {
    CRandomizer plain(5, 6, 7), bonused(5, 6, 7), air(5, 6, 7);
    const vector3<float> aim{0.0f, 50.0f, 0.0f};
    bool rose = false;
    for (int shot = 0; shot < 100; ++shot) {
        const vector3<float> p = ScatterShotPoint(aim, 20.0f, 1, 0.0f, false, plain) - aim;
        const vector3<float> b = ScatterShotPoint(aim, 20.0f, 1, 2.0f, false, bonused) - aim;
        EXPECT_NEAR(b.x * 2.0f, p.x, 1e-4f);
        rose = rose || (ScatterShotPoint(aim, 20.0f, 1, 1.0f, true, air) - aim).y != 0.0f;
    }
    EXPECT_TRUE(rose);
}

}  // namespace
