/*
 * Tests the scatter of a shot around its aiming point and the tracers drawn for it. The scatter
 * tests run generators with equal seeds side by side, so calls that differ in one argument use the
 * same random numbers and can be compared shot by shot. The trace test flips the global config
 * switch and looks at what arrives in the tracer renderer, which is destroyed before and after the
 * test so that its count starts at zero.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Comun/Randomizer.h"
#include "Config/Config.h"
#include "Engine/Effects/TracerRenderer.h"
#include "Rts/UnitShots.h"

namespace {

float ShotsLength(const vector3<float>& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

TEST(UnitShotsTest, AVeteransScatterIsAQuarterOfARecruitsWithTheSameDraws) {
    CRandomizer recruit(11, 22, 33), veteran(11, 22, 33);
    const vector3<float> aim{100.0f, 2.0f, 50.0f};
    const float distance = 40.0f;
    double recruitSum = 0.0, veteranSum = 0.0;
    for (int shot = 0; shot < 10000; ++shot) {
        // A copy of the generator's present state, on which the expected draws are counted without
        // disturbing the original. One draw more or less in ScatterShotPoint would shift
        // everything drawn later from the same generator.
        CRandomizer counted(recruit.GetA(), recruit.GetB(), recruit.GetC());
        const vector3<float> r = ScatterShotPoint(aim, distance, 0, 1.0f, false, recruit) - aim;
        const vector3<float> v = ScatterShotPoint(aim, distance, 3, 1.0f, false, veteran) - aim;
        // Five draws for the distance and two for the direction on the ground.
        for (int draw = 0; draw < 7; ++draw) counted.Mix();
        ASSERT_EQ(counted.GetC(), recruit.GetC());
        ASSERT_EQ(counted.GetA(), recruit.GetA());
        ASSERT_EQ(r.y, 0.0f);
        // A recruit's spread is 0.3 of the distance, so at 40 no point may lie more than 12 from
        // the aim; the factor 1.0001 leaves room for float rounding.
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
        // The bonus cannot be a plain divisor: 0 has to give a finite offset, twice the one at 2.
        EXPECT_NEAR(b.x * 2.0f, p.x, 1e-4f);
        // One shot of the hundred that leaves the aim's height is enough; ground fire in the test
        // above must keep it exactly.
        rose = rose || (ScatterShotPoint(aim, 20.0f, 1, 1.0f, true, air) - aim).y != 0.0f;
    }
    EXPECT_TRUE(rose);
}

}  // namespace

namespace {

class UnitShotsTraceTest : public ::testing::Test {
protected:
    void SetUp() override { TracerRenderer::DestroyInstance(); }
    void TearDown() override {
        C_Config::GetInstancePtr()->RENDER_SHOOTTRACES = saved;
        TracerRenderer::DestroyInstance();
    }
    // Read when the fixture is built, before the test body touches the switch, so that TearDown
    // can put back the value found.
    bool saved = C_Config::GetInstancePtr()->RENDER_SHOOTTRACES;
};

TEST_F(UnitShotsTraceTest, TracesAreDrawnOnlyWhenSwitchedOnAndOnlyForTheirFourKinds) {
    CRandomizer randomizer(1, 2, 3);
    const vector3<float> from{0.0f, 1.0f, 0.0f}, to{0.0f, 1.0f, 100.0f};
    C_Config::GetInstancePtr()->RENDER_SHOOTTRACES = false;
    // Covers the valid kinds 0 to 3 and one bad kind on either side.
    for (int kind = -1; kind <= 4; ++kind) EXPECT_FALSE(DrawShotTrace(kind, from, to, true, randomizer));
    EXPECT_EQ(TracerRenderer::GetInstance()->GetCount(), 0u);

    C_Config::GetInstancePtr()->RENDER_SHOOTTRACES = true;
    EXPECT_FALSE(DrawShotTrace(4, from, to, true, randomizer));
    EXPECT_FALSE(DrawShotTrace(-1, from, to, true, randomizer));
    EXPECT_EQ(TracerRenderer::GetInstance()->GetCount(), 0u);
    // A miss: the flash and the streak, starting 10..20 m out.
    EXPECT_TRUE(DrawShotTrace(1, from, to, false, randomizer));
    ASSERT_EQ(TracerRenderer::GetInstance()->GetCount(), 2u);
    // The shot runs along z from 0, so the tail's z is the streak's distance from the shooter.
    // Entry 0 is the flash, entry 1 the streak.
    const float startZ = TracerRenderer::GetInstance()->GetConsts(1)->tail[2];
    EXPECT_GE(startZ, 10.0f);
    EXPECT_LE(startZ, 20.0f);
    EXPECT_FLOAT_EQ(TracerRenderer::GetInstance()->GetConsts(1)->width, 0.15f);
    // A hit: within the first quarter of the way, and a burst from shooter to target.
    EXPECT_TRUE(DrawShotTrace(3, from, to, true, randomizer));
    // The hit adds three entries to the two of the miss: index 3 is its streak, index 4 the burst
    // that reaches the target at z = 100.
    ASSERT_EQ(TracerRenderer::GetInstance()->GetCount(), 5u);
    EXPECT_LT(TracerRenderer::GetInstance()->GetConsts(3)->tail[2], 25.0f);
    EXPECT_FLOAT_EQ(TracerRenderer::GetInstance()->GetConsts(4)->head[2], 100.0f);
}

}  // namespace
