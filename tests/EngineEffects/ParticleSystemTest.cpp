// The particle system without a device: births at a fixed rate, the emission scale, the cyclic cap,
// the first step and the late births, dead particles, curves, emitter motion, moves, the pool and
// the keeper, and the same state from the same seed.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Comun/MatrixOps.h"
#include "Comun/Randomizer.h"
#include "Engine/Effects/ParticleSystem.h"
#include "Engine/Render/EffectQueue.h"
#include "Engine/Scene/EffectKeeper.h"
#include "Engine/Scene/SceneManager.h"

namespace {

// Steps particle systems by hand and compares counts, ages, positions and sizes with values worked
// out from the rate and the step. Emitter and Particle give plain parameters that each test
// adjusts before Init; Update then ages the living particles, adds births and reports with 1 that
// the system can be removed. States and drawn records run in parallel, so a test can read either
// by the same index. Several cases drive a single particle state without a system, and the last
// ones add the pool, the keepers and a scene. Random values come from generators seeded before
// every test.
TParticleSystemParams Emitter(std::int32_t rate, std::int32_t lifetime = -1) {
    TParticleSystemParams p;
    p.Lifetime = lifetime;
    p.nParticles = rate;
    return p;
}

// The default life of 100 seconds outlasts the tests that leave it alone, so their counts show
// births only. EndColor has no effect until a test sets a colour curve flag.
TParticleParams Particle(std::int32_t lifetime = 100000) {
    TParticleParams p;
    p.Lifetime = lifetime;
    p.InitScale = 1.0f;
    p.InitColor = 0xFF804020u;
    p.EndColor = 0x00FFFFFFu;
    p.TransparencyType = 1;
    FillParticleColorFloats(p);
    return p;
}

class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override { SeedRandomGenerators(1234); }
};

// Births per update are rate times step plus the fraction carried over, rounded, and the first
// update adds one. At 10 a second and 50 ms the sums are 0.5, 1, 0.5, 1, giving 0, 1, 0, 1 births;
// with the extra one the counts run 1, 2, 2, 3.
TEST_F(ParticleSystemTest, BirthsPerStepAtAFixedRate) {
    const struct {
        const char* what;
        std::int32_t rate;
        float scale;
        std::uint32_t step;
        std::vector<unsigned> counts;  // live particles after each update
    } cases[] = {
        {"10/s at 100 ms: one a step, one more on the first", 10, 1.0f, 100, {2, 3, 4, 5, 6}},
        {"10/s at 50 ms: halves carried (0.5 rounds to 0)", 10, 1.0f, 50, {1, 2, 2, 3, 3}},
        {"30/s at 100 ms", 30, 1.0f, 100, {4, 7, 10}},
        {"rate 4 at scale 0.1 is 1/s", 4, 0.1f, 500, {1, 2, 2, 3}},
        {"rate 0 emits nothing, not even the first extra", 0, 1.0f, 100, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        C_ParticleSystem system;
        // The init result matters here because a rate of 0 is still a valid system that simply
        // stays empty.
        ASSERT_TRUE(system.Init(Emitter(c.rate), Particle(), 0, 0, c.scale));
        for (unsigned want : c.counts) {
            EXPECT_EQ(system.Update(c.step), 0);
            EXPECT_EQ(static_cast<unsigned>(system.GetParticleCount()), want);
        }
    }
}

// A rate of 1 ignores the scale, and a higher one never falls below 1: 4 x 0.1 = 0.4 becomes 1.
// Capacity follows the scaled rate, so 10 at scale 0.5 gives 5 a second and room for 25.
TEST_F(ParticleSystemTest, EmissionScaleLeavesRateOneAndCapsAtFiveSeconds) {
    const struct {
        std::int32_t nParticles;
        float scale;
        std::int32_t rate;
    } cases[] = {
        {1, 0.1f, 1}, {1, 5.0f, 1}, {4, 0.1f, 1}, {2, 0.1f, 1}, {10, 0.5f, 5}, {10, 2.0f, 20}, {0, 1.0f, 0},
        {-5, 1.0f, 0},  // a negative rate emits nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nParticles);
        C_ParticleSystem system;
        system.Init(Emitter(c.nParticles), Particle(), 0, 0, c.scale);
        EXPECT_EQ(system.GetEmissionRate(), c.rate);
        EXPECT_EQ(system.GetConfiguredRate(), c.rate);
        EXPECT_EQ(system.GetStates().getMaximum(), static_cast<unsigned>(5 * c.rate));
        EXPECT_EQ(system.GetBillboards().getMaximum(), static_cast<unsigned>(5 * c.rate));
        EXPECT_FLOAT_EQ(system.GetEmissionScale(), c.scale);
    }
}

TEST_F(ParticleSystemTest, AFullSystemOverwritesItsParticlesInCyclicOrder) {
    // Once the store is full, each birth replaces the oldest particle and the live count stays at
    // the capacity. The particles are endless, so no slot is freed by a death.
    C_ParticleSystem system;
    system.Init(Emitter(2), Particle(-1), 0, 0, 1.0f);
    ASSERT_EQ(system.GetStates().getMaximum(), 10u);
    // 500 ms steps: two births on the first update, then one a step.
    for (int i = 0; i < 9; ++i) system.Update(500);
    // Two births on the first update and one on each of the other eight fill the 10 slots exactly.
    ASSERT_EQ(system.GetParticleCount(), 10);
    for (unsigned k = 0; k < 12; ++k) {
        system.Update(500);
        EXPECT_EQ(system.GetParticleCount(), 10);
        // Twelve further births go once round and two slots beyond, so the step from slot 9 back
        // to 0 is covered.
        const unsigned slot = k % 10;
        EXPECT_EQ(system.GetStates().getCursor(), slot);
        // The single birth of a 500 ms step happens at its start, so it is aged by the whole step
        // at once.
        EXPECT_EQ(system.GetStates().at(slot)->age, 500u) << "the newest particle took slot " << slot;
        for (unsigned i = 0; i < 10; ++i)
            if (i != slot) {
                EXPECT_GT(system.GetStates().at(i)->age, 500u);
            }
    }
}

// Age and births both use the shortened step: a 50 ms emitter given 200 ms ends at age 50, with
// its first particle aged 50 as well. A lifetime of -1 shortens nothing.
TEST_F(ParticleSystemTest, TheFirstStepIsCutToTheEmitterLifetime) {
    const struct {
        std::int32_t lifetime;
        std::uint32_t step;
        std::uint32_t age;
    } cases[] = {{50, 200, 50}, {200, 50, 50}, {-1, 4000, 4000}, {100, 100, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lifetime);
        C_ParticleSystem system;
        system.Init(Emitter(10, c.lifetime), Particle(), 0, 0, 1.0f);
        system.Update(c.step);
        EXPECT_EQ(system.GetAge(), c.age);
        // At 50 ms the rate gives half a birth, which rounds to 0; the extra first birth is what
        // fills slot 0.
        ASSERT_GE(system.GetParticleCount(), 1);
        EXPECT_EQ(system.GetStates().at(0)->age, c.age) << "the first birth lived the whole (cut) step";
    }
    // Only the first step is cut.
    C_ParticleSystem system;
    system.Init(Emitter(10, 150), Particle(), 0, 0, 1.0f);
    system.Update(100);
    system.Update(100);
    // The second step runs past the lifetime of 150 in full, so the age can end above it.
    EXPECT_EQ(system.GetAge(), 200u);
}

// A particle that could not outlive the step it is born in is never created. With a life of 51 ms
// the first birth, with 100 ms left, is skipped and the second, with 50 ms left, is made; with 50
// ms both are skipped. A negative life is endless and skips nothing.
TEST_F(ParticleSystemTest, NoBirthWhenTheRemainingTimeReachesTheParticleLifetime) {
    // 10/s over 100 ms: two births, the first with 100 ms left, the second with 50 ms.
    const struct {
        std::int32_t particleLifetime;
        unsigned born;
    } cases[] = {{100, 1}, {101, 2}, {50, 0}, {51, 1}, {0, 0}, {-1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.particleLifetime);
        C_ParticleSystem system;
        system.Init(Emitter(10), Particle(c.particleLifetime), 0, 0, 1.0f);
        system.Update(100);
        EXPECT_EQ(static_cast<unsigned>(system.GetParticleCount()), c.born);
        EXPECT_EQ(system.GetBillboards().getCount(), c.born) << "states and drawn records stay paired";
    }
}

// Death needs an age strictly above the lifetime: 60 + 40 = 100 still lives and one more
// millisecond kills. The drawn record is moved out of view at that moment, and a later update puts
// it back there even if its position was changed.
TEST_F(ParticleSystemTest, DeadParticlesAreParkedBelowTheWorldAndRemoved) {
    TParticleParams params = Particle(100);
    TParticleState state;
    state.params = &params;
    state.lifetime = 100;
    state.sizeFactor = 1.0f;
    TEffectParticleBillboard drawn;
    drawn.position = {1.0f, 2.0f, 3.0f};
    EXPECT_EQ(state.Update(60, true, drawn, nullptr), 0);
    EXPECT_FLOAT_EQ(drawn.position.y, 2.0f);
    EXPECT_EQ(state.Update(40, true, drawn, nullptr), 0) << "age equal to the lifetime still lives";
    EXPECT_EQ(state.Update(1, true, drawn, nullptr), 1);
    EXPECT_TRUE(state.dead);
    EXPECT_EQ(drawn.position.y, kDeadParticleY);
    drawn.position.y = 5.0f;
    EXPECT_EQ(state.Update(10, false, drawn, nullptr), 1) << "an already dead particle stays dead";
    EXPECT_EQ(drawn.position.y, kDeadParticleY);

    // In a system: 10/s of 250 ms particles, emission stopped after a second, all gone 250 ms later.
    C_ParticleSystem system;
    system.Init(Emitter(10, 1000), Particle(250), kEffectFlagRemoveWhenFinished, 0, 1.0f);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(system.Update(100), 0);
    // One birth a step reaches ages 100 and 200 and dies at 300, so only the births of the last
    // two updates are alive.
    EXPECT_EQ(system.GetParticleCount(), 2) << "a particle lives its 250 ms over three updates";
    for (unsigned i = 0; i < 2; ++i) EXPECT_NE(system.GetDrawn(i)->position.y, kDeadParticleY);
    EXPECT_EQ(system.Update(100), 0);
    EXPECT_EQ(system.GetParticleCount(), 1) << "no births once the emitter's life is over";
    EXPECT_EQ(system.Update(100), 0);
    EXPECT_EQ(system.GetParticleCount(), 0);
    // Finishing is noticed one update late: this one began with a particle still alive, and only
    // the next finds the system empty.
    EXPECT_FALSE(system.IsFinished()) << "the last particle died in this update";
    EXPECT_EQ(system.Update(100), 1) << "finished with nothing alive, removed with flags bit 0";
    EXPECT_TRUE(system.IsFinished());
    EXPECT_EQ(system.GetRenderType(), 0);
}

// An endless emitter may be empty for a moment between births, and that must not count as
// finished. Without the remove flag a finished system keeps answering 0, so its owner decides when
// it goes.
TEST_F(ParticleSystemTest, AnEndlessEmitterNeverFinishesAndAFinishedOneStaysWithoutFlagBitZero) {
    C_ParticleSystem endless;
    endless.Init(Emitter(5, -1), Particle(50), kEffectFlagRemoveWhenFinished, 0, 1.0f);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(endless.Update(1000), 0);
    EXPECT_FALSE(endless.IsFinished());

    C_ParticleSystem kept;
    kept.Init(Emitter(5, 10), Particle(5), 0, 0, 1.0f);
    // Update answers 0 throughout although the emitter's 10 ms are over after the first step.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(kept.Update(100), 0);
    EXPECT_TRUE(kept.IsFinished());
    EXPECT_EQ(kept.Update(0), 0);
}

// Nearly every random choice and curve is switched on so that the hash depends on them. A change
// in the order or number of random draws alters the result for a given seed.
TEST_F(ParticleSystemTest, TheSameSeedGivesTheSameState) {
    auto run = [](std::uint32_t seed) {
        // Each run seeds for itself, since the run before it has moved the generators on.
        SeedRandomGenerators(seed);
        TParticleSystemParams e = Emitter(40, 3000);
        e.Pos.radius = 2.0f;
        e.VelSpread = 0.25f;
        e.AccelSpread = 0.1f;
        e.MinSelfRot = -1.0f;
        e.MaxSelfRot = 1.0f;
        e.MinSelfRotSpeed = 0.5f;
        e.MaxSelfRotSpeed = 2.0f;
        e.MaxInitScaleAle = 0.5f;
        e.FactorInitScale = 1.0f;
        e.FactorEndScale = 3.0f;
        e.FactorScaleFlags = kCurveTwoPoint;
        e.DirLinearSpeed = {1.0f, 0.0f, 0.0f};
        e.LinearSpeed = 3.0f;
        TParticleParams p = Particle(800);
        p.DirLinearSpeed = {0.0f, 0.0f, 1.0f};
        p.LinearSpeed = 4.0f;
        p.DirLinearAccel = {0.0f, -1.0f, 0.0f};
        p.LinearAccel = 9.8f;
        p.ColorFlags = kCurveTwoPoint;
        p.ScaleFlags = kCurveThreePoint;
        p.InterScale = 3.0f;
        p.EndScale = 0.5f;
        p.PercentChangeScale = 0.3f;
        C_ParticleSystem system;
        system.Init(e, p, 0, 0, 1.0f);
        // 60 steps of 33 ms are 1980 ms: within the emitter's 3000 ms, but long enough for
        // particles of 800 ms to die and be replaced.
        for (int i = 0; i < 60; ++i) system.Update(33);
        return system.StateHash();
    };
    const std::uint64_t a = run(99);
    EXPECT_EQ(run(99), a);
    EXPECT_NE(run(100), a);
}

// Births are placed between the previous and the current emitter position. Init must therefore set
// both, or a reused system would draw a trail of births from the place of its former life.
TEST_F(ParticleSystemTest, PreviousPositionIsResetAtInitAndBirthsSpreadAlongAMove) {
    C_ParticleSystem system;
    system.Init(Emitter(10, 100), Particle(), 0, 0, 1.0f);
    // Leaves a far position, a hidden state and live particles behind, which the second Init has
    // to clear.
    system.SetPosition(500.0f, 0.0f, 0.0f);
    system.Update(100);
    system.SetVisible(false);
    system.Release();
    // Set up again elsewhere and never positioned: the births start at the new place.
    TParticleSystemParams e = Emitter(10, 1000);
    e.Pos.center = {-20.0f, 5.0f, 0.0f};
    system.Init(e, Particle(), 0, 0, 1.0f);
    EXPECT_EQ(system.GetPreviousPosition().x, -20.0f);
    EXPECT_TRUE(system.IsVisible());
    system.Update(100);
    ASSERT_EQ(system.GetParticleCount(), 2);
    // Both births sit at -20 exactly; a leftover previous position would have spread them.
    for (unsigned i = 0; i < 2; ++i) EXPECT_FLOAT_EQ(system.GetDrawn(i)->position.x, -20.0f);

    // A per-frame move after the start spreads the births between the two places.
    system.SetPosition(-10.0f, 5.0f, 0.0f);
    // SetPosition changes only the current place; the previous one catches up at the end of an
    // update.
    EXPECT_EQ(system.GetPreviousPosition().x, -20.0f);
    TParticleSystemParams fast = Emitter(20, 1000);
    C_ParticleSystem spread;
    spread.Init(fast, Particle(), 0, 0, 1.0f);
    spread.Update(100);  // three births at the start place
    spread.SetPosition(10.0f, 0.0f, 0.0f);
    spread.Update(100);  // two births: at 0 and halfway
    ASSERT_EQ(spread.GetParticleCount(), 5);
    EXPECT_FLOAT_EQ(spread.GetDrawn(3)->position.x, 0.0f);
    // Two births divide the move from 0 to 10 into halves, so the second starts at 0 + 10 x 1/2 =
    // 5.
    EXPECT_FLOAT_EQ(spread.GetDrawn(4)->position.x, 5.0f);
    EXPECT_EQ(spread.GetPreviousPosition().x, 10.0f);
}

// SetPosition shifts the living particles only with the carry flag, whereas MoveTo shifts them in
// either case. Both add the difference to the emitter's current place rather than setting
// positions.
TEST_F(ParticleSystemTest, SetPositionLeavesParticlesMoveToCarriesThem) {
    for (const bool carry : {false, true}) {
        SCOPED_TRACE(carry);
        TParticleSystemParams e = Emitter(10);
        e.Flags = carry ? kParticleSystemCarryParticles : 0;
        C_ParticleSystem system;
        system.Init(e, Particle(), 0, 0, 1.0f);
        system.Update(100);
        ASSERT_EQ(system.GetParticleCount(), 2);
        system.SetPosition(0.0f, 0.0f, 7.0f);
        EXPECT_FLOAT_EQ(system.GetDrawn(0)->position.z, carry ? 7.0f : 0.0f);
        EXPECT_EQ(system.GetPreviousPosition().z, carry ? 7.0f : 0.0f);
        system.MoveTo(0.0f, 0.0f, 10.0f);
        // The jump from 7 to 10 adds 3: particles carried before go from 7 to 10, the others from
        // 0 to 3.
        EXPECT_FLOAT_EQ(system.GetDrawn(0)->position.z, carry ? 10.0f : 3.0f);
        EXPECT_EQ(system.GetPreviousPosition().z, 10.0f) << "a jump does not spread births";
        vector3<float> p;
        system.GetPosition(p);
        EXPECT_EQ(p.z, 10.0f);
        EXPECT_EQ(system.GetPositionPtr()->z, 10.0f);
    }
}

// A stretched record has a second point that has to follow every shift of the first, or the streak
// would grow with the move.
TEST_F(ParticleSystemTest, StretchedTailsMoveAlong) {
    TParticleParams p = Particle();
    p.Flags = kParticleStretched;
    p.DirLinearSpeed = {1.0f, 0.0f, 0.0f};
    p.LinearSpeed = 10.0f;
    C_ParticleSystem system;
    system.Init(Emitter(10), p, 0, 0, 1.0f);
    system.Update(100);
    ASSERT_EQ(system.GetStretched().getCount(), 2u);
    EXPECT_EQ(system.GetBillboards().getCount(), 0u) << "only the chosen container is used";
    const TEffectParticleStretched& r = *system.GetStretched().at(0);
    // The tail lies one size away from the position along the direction, here +X.
    EXPECT_FLOAT_EQ(r.tail.x, r.base.position.x + r.base.size);
    system.MoveTo(0.0f, 4.0f, 0.0f);
    EXPECT_FLOAT_EQ(system.GetStretched().at(0)->tail.y, 4.0f);
}

// The emitter's own motion is separate from its particles'. Graze lowers the speed before the step
// is applied, so one second at 10 with a graze of 2 covers 8, not 10.
TEST_F(ParticleSystemTest, EmitterMotionGrazeAndOrbit) {
    TParticleSystemParams e = Emitter(1);
    e.DirLinearSpeed = {1.0f, 0.0f, 0.0f};
    e.LinearSpeed = 10.0f;
    e.Graze = 2.0f;
    C_ParticleSystem moving;
    moving.Init(e, Particle(), 0, 0, 1.0f);
    moving.Update(1000);
    EXPECT_FLOAT_EQ(moving.GetPositionPtr()->x, 8.0f) << "speed 10 less 2 lost over the second";
    // The slowed speed is written back to the system's own parameters, so the loss adds up over
    // the updates.
    EXPECT_FLOAT_EQ(moving.GetSystemParams().LinearSpeed, 8.0f);

    // Pi a second for 500 ms is a quarter turn, which takes (1, 0, 0) onto the Z axis. A negative
    // speed does not turn backwards; it leaves the emitter where it is.
    for (const float turn : {-1.0f, 0.0f, 3.14159265f}) {
        SCOPED_TRACE(turn);
        TParticleSystemParams o = Emitter(1);
        o.Pos.center = {1.0f, 0.0f, 0.0f};
        o.TurnAxis = {0.0f, 1.0f, 0.0f};
        o.TurnSpeed = turn;
        C_ParticleSystem orbit;
        orbit.Init(o, Particle(), 0, 0, 1.0f);
        orbit.Update(500);
        const vector3<float> p = *orbit.GetPositionPtr();
        if (turn <= 0.0f) {
            EXPECT_EQ(p.x, 1.0f) << "only angles above 0.00001 turn";
        } else {
            EXPECT_NEAR(p.x, 0.0f, 1e-5f) << "a quarter turn";
            // The sign of z is left open, so either sense of rotation passes.
            EXPECT_NEAR(std::fabs(p.z), 1.0f, 1e-5f);
        }
    }
}

// Random directions are made around +Y and this matrix turns them towards the particle's own
// direction. No turn is needed when the direction is already up or the spread is 0. Straight down
// is a case of its own, because up and down have no cross product to serve as the axis.
TEST_F(ParticleSystemTest, ConeMatrixTakesUpOntoTheParticleDirection) {
    const vector3<float> up{0.0f, 1.0f, 0.0f};
    const struct {
        vector3<float> dir;
        float spread;
        bool identity;
    } cases[] = {
        {{1.0f, 0.0f, 0.0f}, 0.5f, false}, {{0.0f, 0.0f, -1.0f}, 0.1f, false}, {{0.0f, -1.0f, 0.0f}, 0.2f, false},
        {{0.6f, 0.8f, 0.0f}, 1.0f, false}, {{0.0f, 1.0f, 0.0f}, 0.5f, true},    {{1.0f, 0.0f, 0.0f}, 0.0f, true},
    };
    for (const auto& c : cases) {
        TParticleSystemParams e = Emitter(1);
        e.VelSpread = c.spread;
        TParticleParams p = Particle();
        p.DirLinearSpeed = c.dir;
        C_ParticleSystem system;
        system.Init(e, p, 0, 0, 1.0f);
        if (c.identity) {
            EXPECT_EQ(system.GetConeMatrix(), T_Matrix44::Identity());
            continue;
        }
        const vector3<float> turned = matrix_ops::TransformNormal(up, system.GetConeMatrix());
        EXPECT_NEAR(turned.x, c.dir.x, 1e-5f);
        EXPECT_NEAR(turned.y, c.dir.y, 1e-5f);
        EXPECT_NEAR(turned.z, c.dir.z, 1e-5f);
    }
    // Births inside a narrow cone about +X.
    TParticleSystemParams e = Emitter(100);
    // The half angle is the spread times pi: 0.05 gives about 0.157 radians, or 9 degrees, so the
    // X part of each direction stays above about 0.988.
    e.VelSpread = 0.05f;
    TParticleParams p = Particle();
    p.DirLinearSpeed = {1.0f, 0.0f, 0.0f};
    C_ParticleSystem system;
    system.Init(e, p, 0, 0, 1.0f);
    system.Update(200);
    ASSERT_GT(system.GetParticleCount(), 10);
    for (unsigned i = 0; i < system.GetStates().getCount(); ++i) {
        const vector3<float>& d = system.GetStates().at(i)->direction;
        EXPECT_GT(d.x, std::cos(0.05f * 3.1415927f) - 1e-4f);
        // Turning must not change the length, since the direction is multiplied by the speed.
        EXPECT_NEAR(d.Length(), 1.0f, 1e-4f);
    }
}

// The plane matrix is built from the plane's normal and only with the plane flag set. The normal
// may have any length: 2 along Y must give the same unit basis as 1.
TEST_F(ParticleSystemTest, PlaneMatrixThirdRowIsTheNormal) {
    TParticleSystemParams e = Emitter(1);
    e.Flags = kParticleSystemPlaneOriented;
    e.Plane = {0.0f, 2.0f, 0.0f, 0.0f};
    C_ParticleSystem system;
    system.Init(e, Particle(), 0, 0, 1.0f);
    // The inverse of an orthonormal basis whose third row is n carries n onto +Z.
    const vector3<float> z = matrix_ops::TransformNormal({0.0f, 1.0f, 0.0f}, system.GetPlaneMatrix());
    EXPECT_NEAR(z.z, 1.0f, 1e-5f);
    e.Plane = {0.0f, 0.0f, -1.0f, 0.0f};
    // The same system is set up again, so identity here also shows that the earlier plane matrix
    // was not kept.
    system.Init(e, Particle(), 0, 0, 1.0f);
    EXPECT_EQ(system.GetPlaneMatrix(), T_Matrix44::Identity());
    e.Flags = 0;
    e.Plane = {1.0f, 0.0f, 0.0f, 0.0f};
    system.Init(e, Particle(), 0, 0, 1.0f);
    EXPECT_EQ(system.GetPlaneMatrix(), T_Matrix44::Identity());
}

// Curves divide by a lifetime or by the length of a segment, and each can be 0. These cases hold
// the results finite and fix which key wins.
TEST_F(ParticleSystemTest, CurvesStayFiniteAtLifetimeZeroAndAtTheirEnds) {
    // An emitter of no life with an active factor curve: one burst at its initial factor.
    for (const std::uint16_t flags : {kCurveTwoPoint, kCurveThreePoint}) {
        SCOPED_TRACE(flags);
        TParticleSystemParams e = Emitter(10, 0);
        e.FactorInitScale = 2.0f;
        e.FactorInterScale = 4.0f;
        e.FactorEndScale = 3.0f;
        e.FactorPercentChangeScale = 0.5f;
        e.FactorScaleFlags = flags;
        C_ParticleSystem system;
        system.Init(e, Particle(), 0, 0, 1.0f);
        EXPECT_TRUE(system.IsFactorCurveActive());
        system.Update(100);
        EXPECT_EQ(system.GetAge(), 0u);
        EXPECT_TRUE(std::isfinite(system.GetFactorCurrentScale()));
        // With no life to measure by, the two-point curve stays at its first key, 2, while the
        // three-point curve shows its middle key, 4.
        EXPECT_FLOAT_EQ(system.GetFactorCurrentScale(), flags == kCurveTwoPoint ? 2.0f : 4.0f);
        // The step is cut to 0 ms, which yields no regular birth; only the extra first one
        // appears.
        ASSERT_EQ(system.GetParticleCount(), 1);
        EXPECT_TRUE(std::isfinite(system.GetDrawn(0)->size));
    }
    // Change points at 0 and at 1 of a particle's life.
    for (const float change : {0.0f, 1.0f}) {
        SCOPED_TRACE(change);
        TParticleParams p = Particle(100);
        p.ColorFlags = kCurveThreePoint;
        p.PercentChangeColor = change;
        p.ScaleFlags = kCurveThreePoint;
        p.PercentChangeScale = change;
        p.InterScale = 2.0f;
        p.EndScale = 4.0f;
        FillParticleColorFloats(p);
        TParticleState state;
        state.params = &p;
        state.lifetime = 100;
        state.sizeFactor = 1.0f;
        TEffectParticleBillboard drawn;
        // Four steps of 25 ms reach the lifetime of 100 exactly, the last age at which a particle
        // is still alive and its curve is evaluated.
        for (int i = 0; i < 4; ++i) state.Update(25, true, drawn, nullptr);
        EXPECT_TRUE(std::isfinite(drawn.size));
        // With the change at 0 the first segment is empty and the end key 4 is reached; with the
        // change at 1 the second is empty and the life ends on the middle key 2.
        EXPECT_FLOAT_EQ(drawn.size, change == 0.0f ? 4.0f : 2.0f);
        for (float c : drawn.color) EXPECT_TRUE(std::isfinite(c));
    }
    // A factor that never exceeds 1 keeps the curve off.
    TParticleSystemParams flat = Emitter(1);
    flat.FactorInitScale = 0.5f;
    flat.FactorEndScale = 1.0f;
    flat.FactorScaleFlags = kCurveTwoPoint;
    C_ParticleSystem off;
    off.Init(flat, Particle(), 0, 0, 1.0f);
    EXPECT_FALSE(off.IsFactorCurveActive());
    // The scale stays at 1 rather than taking the configured 0.5.
    EXPECT_EQ(off.GetFactorCurrentScale(), 1.0f);
}

// Drawn values are computed from the age at every visible update, while the rotation adds up speed
// times time: 1 a second over 500 ms gives 0.5.
TEST_F(ParticleSystemTest, ColoursSizesAndRotationOverALife) {
    TParticleParams p = Particle(1000);
    p.ColorFlags = kCurveTwoPoint;
    p.ScaleFlags = kCurveTwoPoint;
    p.InitScale = 1.0f;
    p.EndScale = 3.0f;
    FillParticleColorFloats(p);
    TParticleState state;
    state.params = &p;
    state.lifetime = 1000;
    state.sizeFactor = 2.0f;
    state.rotationSpeed = 1.0f;
    TEffectParticleBillboard drawn;
    state.Update(500, true, drawn, nullptr);
    EXPECT_FLOAT_EQ(drawn.size, 4.0f) << "half way from 1 to 3, times the factor 2";
    // Red runs from 0x80, or 128/255, to 1, and alpha from 1 to 0, so half a life gives the mean
    // of each.
    EXPECT_NEAR(drawn.color[0], (128.0f / 255.0f + 1.0f) * 0.5f, 1e-6f);
    EXPECT_NEAR(drawn.color[3], 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(drawn.rotation, 0.5f);
    // Hidden: straight motion only, the size falls back to the initial key.
    state.Update(100, false, drawn, nullptr);
    // Initial size 1 times the factor 2. The colour is not recomputed while hidden and keeps its
    // last value.
    EXPECT_FLOAT_EQ(drawn.size, 2.0f);
    EXPECT_NEAR(drawn.color[3], 0.5f, 1e-6f);

    // Births take the rotation on a grid of thousandths and the spin within range.
    TParticleSystemParams e = Emitter(50);
    // The limits are given in reverse on purpose; the births must still fall between -0.25 and
    // 0.25.
    e.MinSelfRot = 0.25f;
    e.MaxSelfRot = -0.25f;
    // Equal limits leave no range, and every birth gets exactly that speed.
    e.MinSelfRotSpeed = 3.0f;
    e.MaxSelfRotSpeed = 3.0f;
    C_ParticleSystem system;
    system.Init(e, Particle(), 0, 0, 1.0f);
    system.Update(100);
    ASSERT_GT(system.GetParticleCount(), 3);
    for (unsigned i = 0; i < system.GetStates().getCount(); ++i) EXPECT_EQ(system.GetStates().at(i)->rotationSpeed, 3.0f);
    // Takes off the 0.3 turned during the 100 ms step to get back the rotation given at birth.
    const float r0 = system.GetDrawn(0)->rotation - 3.0f * 0.1f;  // spun for the whole step
    EXPECT_GE(r0, -0.25f - 1e-5f);
    EXPECT_LE(r0, 0.25f + 1e-5f);
    EXPECT_NEAR(r0 * 1000.0f, std::round(r0 * 1000.0f), 1e-2f);
}

// Stopping sets the working rate to 0 and keeps the configured one for the restart. A new emission
// scale takes effect at the next Init, since the capacity was chosen from the old rate.
TEST_F(ParticleSystemTest, StoppingRestoresTheConfiguredRateAndScaleWaitsForInit) {
    C_ParticleSystem system;
    system.Init(Emitter(10), Particle(), 0, 0, 1.0f);
    system.Update(100);
    system.SetEmissionStopped(true);
    EXPECT_EQ(system.GetEmissionRate(), 0);
    system.Update(100);
    system.Update(100);
    EXPECT_EQ(system.GetParticleCount(), 2);
    system.SetEmissionStopped(false);
    EXPECT_EQ(system.GetEmissionRate(), 10);
    system.SetEmissionScale(0.5f);
    EXPECT_EQ(system.GetEmissionRate(), 10) << "a running system keeps its rate";
    system.Update(100);
    // Only one birth is added: the pause leaves none to catch up on, and the extra first birth is
    // not repeated.
    EXPECT_EQ(system.GetParticleCount(), 3);
}

// Systems and their keepers come from pools. A system takes a keeper when it is set up, and giving
// the system back returns its keeper along with all that is attached to it.
TEST_F(ParticleSystemTest, PoolKeeperAndRecycling) {
    CBuffer<C_ParticleSystem>& pool = GetParticleSystemPool();
    EXPECT_NE(GetEffectRecycler(EFFECT_KIND_PARTICLE_SYSTEM), nullptr) << "the pool registers kind 2";
    CBuffer<C_EffectKeeper>& keepers = *CBuffer<C_EffectKeeper>::GetInstancePtr();

    C_ParticleSystem* system = NewParticleSystem();
    ASSERT_NE(system, nullptr);
    EXPECT_TRUE(system->IsInUse());
    EXPECT_EQ(system->GetKind(), EFFECT_KIND_PARTICLE_SYSTEM);
    system->Init(Emitter(10, 100), Particle(50), kEffectFlagRemoveWhenFinished, 0, 1.0f);
    ASSERT_NE(system->GetKeeper(), nullptr);
    EXPECT_TRUE(system->GetKeeper()->IsInUse());

    // An effect attached to the system moves along with a jump.
    C_ParticleSystem* child = NewParticleSystem();
    child->Init(Emitter(1), Particle(), 0, 0, 1.0f);
    // Counted while both systems hold a keeper, so the two expected back are the parent's and the
    // child's.
    const std::int32_t freeKeepers = keepers.GetFreeCount();
    system->GetKeeper()->AddEffect(child, false);
    // The jump is passed on as a shift: the child at 0 moves by 3 as well.
    system->MoveTo(3.0f, 0.0f, 0.0f);
    EXPECT_EQ(child->GetPositionPtr()->x, 3.0f);

    const std::int32_t freeSystems = pool.GetFreeCount();
    // This keeper stands on the stack and does not enter the pool counts.
    C_EffectKeeper scene;
    scene.AddEffect(system, false);
    // The remove flag makes Update answer 1 once the emitter's 100 ms are over and nothing lives;
    // the limit of 10 keeps a failure from looping for ever.
    for (int i = 0; i < 10 && scene.GetCount() > 0; ++i) scene.Update(100);
    EXPECT_EQ(scene.GetCount(), 0) << "the finished system answered 1 and was removed";
    // Pooled objects can still be read after they are given back, which the checks below make use
    // of.
    EXPECT_FALSE(system->IsInUse());
    EXPECT_FALSE(child->IsInUse()) << "its keeper gave the attached system back";
    EXPECT_EQ(pool.GetFreeCount(), freeSystems + 2);
    EXPECT_EQ(keepers.GetFreeCount(), freeKeepers + 2) << "the system's keeper back, the child's too";
    EXPECT_EQ(system->GetKeeper(), nullptr);
    EXPECT_EQ(system->GetParticleCount(), 0);
    EXPECT_TRUE(system->IsFinished());
}

// Render answers whether the system is running, not whether anything was drawn: without a scene,
// and so without a list to join, a sorted system still answers true.
TEST_F(ParticleSystemTest, RenderWithoutASceneAndWhenFinished) {
    C_ParticleSystem system;
    EXPECT_FALSE(system.Render()) << "a fresh system is finished";
    system.Init(Emitter(10), Particle(), 0, kEffectRenderSorted, 1.0f);
    EXPECT_TRUE(system.Render());
    system.Init(Emitter(10), Particle(), 0, 0, 1.0f);
    EXPECT_TRUE(system.Render());
    EXPECT_EQ(system.GetRenderType(), 1);
    system.Release();
    EXPECT_FALSE(system.Render());
    EXPECT_FALSE(system.DrawParticles(0));
}

// A scene whose drawing, updating and device steps do nothing, so the test can use its effect list
// without a device.
struct QueueScene : korvex::ISceneManager {
    void Render(unsigned int) override {}
    void Update(unsigned int) override {}
    bool ReleaseDeviceObjects() override { return true; }
    bool RestoreDeviceObjects() override { return true; }
};

// A sorted system leaves an entry in the scene's list and is drawn later from there; an unsorted
// one renders its keeper at once. Doing both would draw it twice.
TEST_F(ParticleSystemTest, SortedSystemsJoinTheScenesListOthersDrawTheirKeeper) {
    ASSERT_TRUE(PushSceneManager(new QueueScene()));
    CSortedEffectQueue* queue = GetCurrentSceneManager()->GetEffectQueue();
    ASSERT_NE(queue, nullptr);
    queue->Clear();
    TParticleSystemParams e = Emitter(10);
    e.Pos.center = {3.0f, 4.0f, 0.0f};
    C_ParticleSystem sorted;
    sorted.Init(e, Particle(), 0, kEffectRenderSorted, 1.0f);
    C_ParticleSystem direct;
    direct.Init(e, Particle(), 0, 0, 1.0f);
    // Counts are taken beforehand and compared as differences, so earlier renders do not matter.
    const std::int32_t renders = direct.GetKeeper()->GetRenderCount();
    const std::int32_t sortedRenders = sorted.GetKeeper()->GetRenderCount();
    EXPECT_TRUE(sorted.Render());
    EXPECT_TRUE(direct.Render());
    ASSERT_EQ(queue->GetCount(), 1u);
    EXPECT_EQ(queue->GetEntry(0).kind, SORTED_EFFECT_KIND_5);
    // The entry points back to the system, from which the position is read.
    EXPECT_EQ(queue->GetEntry(0).object->GetPosition().x, 3.0f);
    EXPECT_EQ(direct.GetKeeper()->GetRenderCount(), renders + 1);
    EXPECT_EQ(sorted.GetKeeper()->GetRenderCount(), sortedRenders) << "a sorted system does not draw its keeper";
    // The entry refers to a system on this test's stack, so the list is emptied before that system
    // goes out of scope.
    queue->Clear();
    while (!GetSceneManagerStack().empty()) PopSceneManager();
}

}  // namespace
