// Rain and snow without a device: emission counts and carries, the pools' wrap, the camera jump,
// the water level, flake lives and drift, the field-of-view guard, and seeded runs that repeat.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "Comun/Randomizer.h"
#include "Engine/Effects/Weather/LWPSRain.h"
#include "Engine/Effects/Weather/LWPSSnow.h"
#include "Engine/Effects/Weather/WeatherSystems.h"
#include "Engine/Scene/SceneManager.h"

namespace {

using namespace lwParticle;

// Descriptions that load nothing (empty names are already held), so the simulation runs alone.
TLWRainDesc QuietRain() {
    TLWRainDesc d;
    d.vertexShaderFile = d.pixelShaderFile = d.textureFile = "";
    // The default limit is 0, at which rain emits nothing, so tests that want drops need a
    // positive one.
    d.cameraDistanceLimit = 10.0f;
    return d;
}
TLWSnowDesc QuietSnow() {
    TLWSnowDesc d;
    d.vertexShaderFile = d.pixelShaderFile = d.textureFile = "";
    return d;
}

// Builds an orthonormal camera without a scene. It looks down along +z: (0, -0.6, 0.8) has length
// 1 and is at right angles to up, since -0.6 x 0.8 + 0.8 x 0.6 = 0. The default height of 20 is
// above QuietRain's limit of 10, so a first update from the origin counts as a jump.
WeatherCamera LevelCamera(vector3<float> position = {0.0f, 20.0f, 0.0f}) {
    WeatherCamera c;
    c.position = position;
    c.direction = {0.0f, -0.6f, 0.8f};
    c.right = {1.0f, 0.0f, 0.0f};
    c.up = {0.0f, 0.8f, 0.6f};
    c.fovX = 1.2f;
    c.nearPlane = 1.0f;
    return c;
}

// The first update sees the camera come from the origin: a height jump, which only re-centres.
// After it the camera is steady.
void Settle(CLWPSRain& rain, const WeatherCamera& camera, std::uint32_t t, const float* water) {
    // Setting the clock to t makes this update's step zero, and the next update measures its step
    // from t.
    rain.SetLastUpdateTime(float(t));
    rain.UpdateWithCamera(t, water, camera);
}

// FNV-1a step: xor in a byte, then multiply. Passing the result back in as h chains several blocks
// into one hash, which therefore depends on the order of the blocks as well as their contents.
std::uint64_t Fnv(std::uint64_t h, const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

TEST(WeatherEmission, RoundsToTheNearestWithHalvesTowardZero) {
    const struct {
        float x;
        int n;
        float carry;
    } cases[] = {{2.5f, 2, 0.5f}, {2.6f, 3, -0.4f}, {0.0f, 0, 0.0f}, {0.5f, 0, 0.5f},
                 {0.75f, 1, -0.25f}, {-0.5f, 0, -0.5f}, {-0.75f, -1, 0.25f}, {750.0f, 750, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        const int n = RoundEmission(c.x);
        EXPECT_EQ(n, c.n);
        EXPECT_NEAR(c.x - float(n), c.carry, 1e-6f);
    }
}

// Init multiplies the rate by the factor and cuts off the fraction: 7 x 0.99 = 6.93 gives 6. A
// negative factor has to end at 0, since the rate is unsigned and a negative product has no valid
// value there.
TEST(WeatherInit, ScalesTheRateAndTruncates) {
    const struct {
        std::uint32_t rate;
        float factor;
        std::uint32_t want;
    } cases[] = {{750, 0.5f, 375}, {3, 0.5f, 1}, {750, 1.0f, 750}, {750, 0.0f, 0}, {750, -1.0f, 0}, {7, 0.99f, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        CLWPSSnow snow;
        TLWSnowDesc d = QuietSnow();
        d.particlesPerSecond = c.rate;
        snow.Init(d, c.factor);
        EXPECT_EQ(snow.GetParticlesPerSecond(), c.want);
    }
}

// Unlike Init, SetParams leaves the rate at 750 whatever the factor. With 0.5 the rain's speed
// goes from 185 to 92.5, while its width spread and camera limit, and the snow's distance ahead
// and fall speed, keep the values of the description.
TEST(WeatherInit, SetParamsDoesNotScaleTheRateTheWidthSpreadOrTheCameraLimit) {
    CLWPSRain rain;
    TLWRainDesc d = QuietRain();
    rain.SetParams(d, 0.5f);
    EXPECT_EQ(rain.GetParticlesPerSecond(), 750u);
    EXPECT_FLOAT_EQ(rain.GetWidth(), 0.025f);
    EXPECT_FLOAT_EQ(rain.GetWidthRange(), 0.01f);
    EXPECT_FLOAT_EQ(rain.GetSpeed(), 92.5f);
    EXPECT_FLOAT_EQ(rain.GetLength(), 1.75f);
    EXPECT_FLOAT_EQ(rain.GetCameraDistanceLimit(), 10.0f);
    CLWPSSnow snow;
    TLWSnowDesc s = QuietSnow();
    s.distanceAhead = 8.0f;
    snow.SetParams(s, 0.5f);
    EXPECT_FLOAT_EQ(snow.GetWidth(), 0.025f);
    EXPECT_FLOAT_EQ(snow.GetDriftRange(), 7.5f);
    EXPECT_FLOAT_EQ(snow.GetDistanceAhead(), 8.0f);
    EXPECT_FLOAT_EQ(snow.GetFallSpeed(), -75.0f);
}

// A description and a freshly built system do not start alike: the snow description falls at -75
// and the constructed snow at -100. A rain has rate 0 and program id -1 until parameters are set,
// so it neither bears drops nor holds a program. Many tests here rely on the default rate of 750.
TEST(WeatherDefaults, ConstructorsAndDescriptionsStartAtTheirValues) {
    TLWRainDesc r;
    EXPECT_EQ(r.particlesPerSecond, 750u);
    EXPECT_EQ(r.vertexShaderFile, "ShootTrace.vsh");
    EXPECT_EQ(r.textureFile, "KorvexSys\\error.tga");
    EXPECT_FLOAT_EQ(r.speed, 185.0f);
    EXPECT_FLOAT_EQ(r.cameraDistanceLimit, 0.0f);
    TLWSnowDesc s;
    EXPECT_FLOAT_EQ(s.flakeSpeed, 35.0f);
    EXPECT_FLOAT_EQ(s.fallSpeed, -75.0f);
    CLWPSRain rain;
    EXPECT_EQ(rain.GetParticlesPerSecond(), 0u);
    EXPECT_FLOAT_EQ(rain.GetLifeTime(), -1.0f);
    EXPECT_EQ(rain.GetVertexProgramId(), -1);
    EXPECT_EQ(rain.GetDrops().getMaximum(), 20000u);
    CLWPSSnow snow;
    EXPECT_FLOAT_EQ(snow.GetFallSpeed(), -100.0f);
    EXPECT_EQ(snow.GetQuads().getMaximum(), 20000u);
}

TEST(WeatherCells, TextureElementsBelowOneCountAsOne) {
    const struct {
        float elements;
        std::uint32_t raw;
        float cell;
    } cases[] = {{1.0f, 12345u, 0.0f},  {0.0f, 77u, 0.0f},    {0.5f, 9u, 0.0f},    {-3.0f, 5u, 0.0f},
                 {std::numeric_limits<float>::quiet_NaN(), 3u, 0.0f},           {4.0f, 7u, 3.0f},
                 {4.0f, 8u, 0.0f},    {2.9f, 5u, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.elements);
        EXPECT_EQ(PickCell(c.raw, c.elements), c.cell);
    }
}

// The factor is 1 / fov, held at 100 from 0.01 downwards. Zero and negative angles take the same
// value, so callers never see an infinite or negative factor.
TEST(WeatherField, NarrowOrMissingFieldsGiveAFactorOfAHundred) {
    const struct {
        float fov;
        float k;
    } cases[] = {{0.01f, 100.0f}, {0.005f, 100.0f}, {0.0f, 100.0f}, {-1.0f, 100.0f}, {0.5f, 2.0f}, {1.0f, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fov);
        EXPECT_FLOAT_EQ(FieldFactor(c.fov), c.k);
    }
}

// The four outputs are start, end, depth and inverse depth. 0 to 1000 gives 1000 and 0.001. Equal
// ends give 0 for both, and a reversed range is passed on with its sign: 200 to 100 gives -100 and
// -0.01.
TEST(WeatherFog, ARangeWithoutDepthGivesNoInverse) {
    const struct {
        float start, end;
        float want[4];
    } cases[] = {{0.0f, 1000.0f, {0.0f, 1000.0f, 1000.0f, 0.001f}},
                 {500.0f, 500.0f, {500.0f, 500.0f, 0.0f, 0.0f}},
                 {1e30f, 1e30f, {1e30f, 1e30f, 0.0f, 0.0f}},
                 {200.0f, 100.0f, {200.0f, 100.0f, -100.0f, -0.01f}}};
    for (const auto& c : cases) {
        // The first two entries are the range; the remaining four are zero and do not affect the
        // expected result.
        const float fog[6] = {c.start, c.end, 0, 0, 0, 0};
        float out[4];
        ICLWParticleSystem::FogParams(fog, out);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(out[i], c.want[i]) << c.start << " " << i;
    }
}

// The cursor is the index of the slot written last, so it stands at 19999 when the pool is full.
// The next drop overwrites slot 0 and the count stays at 20000. Drops and segments must advance
// together, because a drop and its segment are matched by index.
TEST(RainPool, AFullPoolHandsOutSlotZeroThenOneAndWrapsAgain) {
    SeedRandomGenerators(7);
    CLWPSRain rain;
    rain.SetParams(QuietRain(), 1.0f);
    const vector3<float> C{0, 20, 0}, H{0, 0, 1}, M{0, 0, 0}, R{1, 0, 0};
    // Calls EmitDrop directly, since an update would bear at most 750 / 15 = 50 drops per step.
    for (int i = 0; i < 20000; ++i) rain.EmitDrop(0.0f, C, H, M, R, 0.6f, 1.0f);
    EXPECT_EQ(rain.GetDrops().getCount(), 20000u);
    EXPECT_EQ(rain.GetDrops().getCursor(), 19999u);
    const unsigned want[] = {0, 1, 2};
    for (unsigned w : want) {
        rain.EmitDrop(1.0f, C, H, M, R, 0.6f, 1.0f);
        EXPECT_EQ(rain.GetDrops().getCursor(), w);
        EXPECT_EQ(rain.GetSegments().getCursor(), w);
        // The new birth time proves that the slot was really overwritten and not just pointed at.
        EXPECT_EQ(rain.GetDrops().at(w)->birthTime, 1.0f);
    }
    // Slots 0 to 2 have been reused already, so the loop starts at 3 and ends with the cursor at
    // 19999 again.
    for (int i = 3; i < 20000; ++i) rain.EmitDrop(2.0f, C, H, M, R, 0.6f, 1.0f);
    EXPECT_EQ(rain.GetDrops().getCursor(), 19999u);
    rain.EmitDrop(3.0f, C, H, M, R, 0.6f, 1.0f);
    EXPECT_EQ(rain.GetDrops().getCursor(), 0u);
    EXPECT_EQ(rain.GetDrops().getCount(), 20000u);
}

// One second at 750 asks for 750 drops, but a step bears at most 750 / 15 = 50, and the other 700
// go into the carry. The next 10 ms add 7.5 to make 707.5; another 50 are born and 657.5 remain.
// The water at -1000 keeps drops from dying and upsetting the counts.
TEST(RainUpdate, RateSevenFiftyOverOneSecondBearsFiftyAndCarriesSevenHundred) {
    SeedRandomGenerators(11);
    CLWPSRain rain;
    rain.SetParams(QuietRain(), 1.0f);
    const float water = -1000.0f;
    const WeatherCamera camera = LevelCamera();
    Settle(rain, camera, 1000, &water);
    EXPECT_EQ(rain.GetDrops().getCount(), 0u) << "the first update saw the camera arrive from the origin";
    rain.UpdateWithCamera(2000, &water, camera);
    EXPECT_EQ(rain.GetDrops().getCount(), 50u);
    EXPECT_EQ(rain.GetSegments().getCount(), 50u);
    EXPECT_FLOAT_EQ(rain.GetEmissionCarry(), 700.0f);
    EXPECT_FLOAT_EQ(rain.GetLastUpdateTime(), 2000.0f);
    // A short step spends the carry, again at most rate / 15.
    rain.UpdateWithCamera(2010, &water, camera);
    EXPECT_EQ(rain.GetDrops().getCount(), 100u);
    EXPECT_NEAR(rain.GetEmissionCarry(), 657.5f, 1e-3f);
}

// The camera stands at the origin, so there is no arrival jump to blame. A height change of 0
// already reaches a limit of 0, and each update is treated as a jump. The carry stays at 0 too, so
// no burst would follow if the limit were raised later.
TEST(RainUpdate, ACameraLimitOfZeroEmitsNothing) {
    SeedRandomGenerators(3);
    CLWPSRain rain;
    TLWRainDesc d = QuietRain();
    d.cameraDistanceLimit = 0.0f;
    rain.SetParams(d, 1.0f);
    const float water = -1000.0f;
    const WeatherCamera camera = LevelCamera({0.0f, 0.0f, 0.0f});
    rain.SetLastUpdateTime(0.0f);
    for (std::uint32_t t = 100; t <= 3000; t += 100) rain.UpdateWithCamera(t, &water, camera);
    EXPECT_EQ(rain.GetDrops().getCount(), 0u);
    EXPECT_FLOAT_EQ(rain.GetEmissionCarry(), 0.0f);
}

TEST(RainUpdate, AnEndedLifeTimeEmitsNothing) {
    SeedRandomGenerators(3);
    CLWPSRain rain;
    TLWRainDesc d = QuietRain();
    // Both updates, at 1000 and 1100, come after this end. The camera is settled first, so that
    // the missing drops are due to the life time and not to the camera's arrival.
    d.lifeTime = 500.0f;
    rain.SetParams(d, 1.0f);
    const float water = -1000.0f;
    const WeatherCamera camera = LevelCamera();
    Settle(rain, camera, 1000, &water);
    rain.UpdateWithCamera(1100, &water, camera);
    EXPECT_EQ(rain.GetDrops().getCount(), 0u);
}

TEST(RainUpdate, ACameraJumpReCentresWithoutMovingKillingOrBearing) {
    SeedRandomGenerators(5);
    CLWPSRain rain;
    rain.SetParams(QuietRain(), 1.0f);
    const float water = -1000.0f;
    WeatherCamera camera = LevelCamera();
    Settle(rain, camera, 1000, &water);
    rain.UpdateWithCamera(2000, &water, camera);
    ASSERT_EQ(rain.GetDrops().getCount(), 50u);
    // Copies, because the update changes the pools in place and the comparisons below need the
    // state before it.
    std::vector<TLWParticleConsts> segments(rain.GetSegments().begin(), rain.GetSegments().end());
    std::vector<TLWRainDrop> before(rain.GetDrops().begin(), rain.GetDrops().end());
    const float carry = rain.GetEmissionCarry();

    camera.position = {300.0f, 80.0f, -200.0f};  // 60 up: above the limit of 10
    rain.UpdateWithCamera(2500, &water, camera);
    ASSERT_EQ(rain.GetDrops().getCount(), 50u) << "nothing born, nothing dead";
    // The 500 ms step would have asked for 375 drops. An unchanged carry shows that a jump
    // discards the step's emission instead of saving it up.
    EXPECT_FLOAT_EQ(rain.GetEmissionCarry(), carry);
    // The segments must be byte for byte the same: re-centring changes the drops' own state and
    // leaves the drawn data of this frame alone.
    EXPECT_EQ(std::memcmp(segments.data(), rain.GetSegments().data(), segments.size() * sizeof(TLWParticleConsts)), 0)
        << "no drop moved";
    // G is half the side of the square the drops are wrapped into, W its centre a little above and
    // ahead of the camera, and Y the height that even drops are placed around. These repeat the
    // simulation's formulas and have to change with them.
    const float G = rain.GetRadius() * 1.25f;
    const vector3<float> W = camera.position + camera.up + camera.direction * (1.85f * camera.nearPlane);
    const float Y = camera.position.y + camera.direction.y * camera.nearPlane * rain.GetRadius() * 0.5f;
    for (unsigned i = 0; i < 50; ++i) {
        SCOPED_TRACE(i);
        const TLWRainDrop& d = *rain.GetDrops().at(i);
        // Every drop was far from the new camera: all now lie in the square around W.
        EXPECT_LE(std::fabs(d.top.x + d.offset.x - W.x), G + 1e-3f);
        // A drop's place on the ground plane is its top plus its offset, so the offset has to be
        // included in the comparison.
        EXPECT_LE(std::fabs(d.top.z + d.offset.z - W.z), G + 1e-3f);
        // The index decides which drops get a new height: even ones move to around Y, odd ones
        // keep the old height exactly, hence the comparison without a margin.
        if (i % 2 == 0)
            EXPECT_LE(std::fabs(d.top.y - Y), G + 1e-3f);
        else
            EXPECT_EQ(d.top.y, before[i].top.y) << "odd drops keep their height";
    }
}

TEST(RainUpdate, ADropDiesExactlyAtTheWaterLevel) {
    const struct {
        float water;
        unsigned survivors;
    } cases[] = {{5.0f, 0}, {4.999f, 1}, {5.001f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.water);
        SeedRandomGenerators(9);
        CLWPSRain rain;
        rain.SetParams(QuietRain(), 1.0f);
        // At the origin the camera shows no height change, so the update runs its normal path
        // instead of the jump path, which kills nothing.
        const WeatherCamera camera = LevelCamera({0.0f, 0.0f, 0.0f});
        rain.SetLastUpdateTime(0.0f);
        rain.EmitDrop(0.0f, {0, 20, 0}, {0, 0, 1}, {0, 0, 0}, {1, 0, 0}, 0.6f, 1.0f);
        TLWRainDrop& drop = *rain.Drops().at(0);
        // Emission places drops at random, so the heights are set by hand. The top stays at 8,
        // above each water level tried, which shows that the bottom decides.
        drop.bottom.y = 5.0f;
        drop.top.y = 8.0f;
        // No time passes and the rate is spent: only the life test acts.
        rain.SetParticlesPerSecond(0);
        rain.UpdateWithCamera(0, &c.water, camera);
        EXPECT_EQ(rain.GetDrops().getCount(), c.survivors);
        // The segment has to be removed with its drop, or the indices of the two pools would no
        // longer match.
        EXPECT_EQ(rain.GetSegments().getCount(), c.survivors);
    }
}

// The speed is raised to kMinDropSpeed when the description gives less. A drop with no downward
// speed would never reach the end of its fall, so its end time could not be finite and later than
// its birth at 100.
TEST(RainEmit, NoDropFallsAtZeroOrNegativeSpeed) {
    const float speeds[] = {0.0f, -50.0f, 0.5f};
    for (float speed : speeds) {
        SCOPED_TRACE(speed);
        SeedRandomGenerators(13);
        CLWPSRain rain;
        TLWRainDesc d = QuietRain();
        d.speed = speed;
        // Without a random spread the drop gets exactly the listed speed, and the case does not
        // depend on the seed.
        d.speedRange = 0.0f;
        rain.SetParams(d, 1.0f);
        rain.EmitDrop(100.0f, {0, 30, 0}, {0, 0, 1}, {0, 0, 0}, {1, 0, 0}, 0.6f, 1.0f);
        const TLWRainDrop& drop = *rain.GetDrops().at(0);
        EXPECT_GE(drop.speed, CLWPSRain::kMinDropSpeed);
        EXPECT_TRUE(std::isfinite(drop.endTime));
        EXPECT_GT(drop.endTime, 100.0f);
    }
}

// These angles all give the capped field factor of 100. Dividing by the raw angle would put
// infinities into the segments for 0, and from there into what is drawn.
TEST(RainEmit, ANarrowFieldOfViewStaysFinite) {
    const float fovs[] = {0.0f, 0.01f, -0.3f};
    for (float fov : fovs) {
        SCOPED_TRACE(fov);
        SeedRandomGenerators(17);
        CLWPSRain rain;
        rain.SetParams(QuietRain(), 1.0f);
        const float water = -1000.0f;
        WeatherCamera camera = LevelCamera();
        camera.fovX = fov;
        Settle(rain, camera, 1000, &water);
        rain.UpdateWithCamera(1100, &water, camera);
        // Without this check the loops below would pass on an empty pool.
        ASSERT_GT(rain.GetSegments().getCount(), 0u);
        for (const TLWParticleConsts& s : rain.GetSegments())
            for (float v : s.v) ASSERT_TRUE(std::isfinite(v));
        // Width spread divided by 100 x 1.2.
        for (const TLWParticleConsts& s : rain.GetSegments())
            EXPECT_LE(std::fabs(s.v[6] - rain.GetWidth()), rain.GetWidthRange() / 120.0f + 1e-7f);
    }
}

// Checks the spread of 500 random drops against its bounds: 1.25 radii along x, one radius along z
// and half a radius in height. These hold for this set of direction vectors, with no movement
// passed in.
TEST(RainEmit, LookingStraightDownSpreadsByTheRadius) {
    SeedRandomGenerators(19);
    CLWPSRain rain;
    rain.SetParams(QuietRain(), 1.0f);
    const float r = rain.GetRadius();
    const vector3<float> C{0, 40, 0};
    for (int i = 0; i < 500; ++i) rain.EmitDrop(0.0f, C, {0, 0, 1}, {0, 0, 0}, {1, 0, 0}, 1.0f, 1.0f);
    for (const TLWRainDrop& d : rain.GetDrops()) {
        EXPECT_LE(std::fabs(d.top.x), 1.25f * r);
        EXPECT_LE(std::fabs(d.top.z), r);
        EXPECT_LE(std::fabs(d.top.y - C.y), r * 0.5f);
        // Subtracting the start of the pool gives the drop's index, which also finds its segment.
        // Entry 7 holds the texture cell.
        EXPECT_EQ(rain.GetSegments().at(unsigned(&d - rain.GetDrops().begin()))->v[7], 0.0f) << "one cell";
    }
}

// The update must return before it touches the clock. If it stored 5000 here, the time without a
// camera would be lost silently; as it is, the last update time stays at 10.
TEST(WeatherCameraless, WithoutACurrentCameraNothingHappens) {
    // The test means nothing if a scene manager left over from elsewhere is still current, so this
    // stops it at once.
    ASSERT_EQ(GetCurrentSceneManager(), nullptr);
    CLWPSRain rain;
    rain.SetParams(QuietRain(), 1.0f);
    rain.SetLastUpdateTime(10.0f);
    const float water = 0.0f;
    rain.UpdateAroundCamera(5000, &water);
    EXPECT_FLOAT_EQ(rain.GetLastUpdateTime(), 10.0f);
    CLWPSSnow snow;
    snow.SetParams(QuietSnow(), 1.0f);
    snow.SetLastUpdateTime(10.0f);
    snow.UpdateAroundCamera(5000, &water);
    EXPECT_FLOAT_EQ(snow.GetLastUpdateTime(), 10.0f);
    EXPECT_EQ(snow.GetFlakes().getCount(), 0u);
}

// The life in milliseconds is the size of height / speed times 1000, held to 2750. 50 at -75 gives
// 666.67, while 300 at -100 would take 3000 and is cut. A speed of 0 gives the cap, even with a
// height of 0, where the division would be 0 / 0.
TEST(SnowLife, FallTimeCappedAtTwoPointSevenFiveSeconds) {
    const struct {
        float height, speed, life;
    } cases[] = {{300.0f, -100.0f, 2750.0f}, {100.0f, -100.0f, 1000.0f}, {300.0f, 0.0f, 2750.0f},
                 {0.0f, 0.0f, 2750.0f},      {50.0f, -75.0f, 666.6667f}, {-50.0f, -100.0f, 500.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        EXPECT_NEAR(CLWPSSnow::FlakeLife(c.height, c.speed), c.life, 1e-2f);
    }
}

// The fall of 300 at 100 per second takes 3000 ms, which is cut to 2750; born at 1000, the flake
// ends at 3750. Entry 1 of the quad is its height.
TEST(SnowEmit, AFlakeThreeHundredUpAtMinusHundredLivesTwoSevenFifty) {
    SeedRandomGenerators(23);
    CLWPSSnow snow;
    TLWSnowDesc d = QuietSnow();
    d.fallSpeed = -100.0f;
    d.radius = 0.0f;  // no spread: the flake is born at the centre
    snow.SetParams(d, 1.0f);
    snow.EmitFlake(1000.0f, {0.0f, 300.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 1.0f);
    EXPECT_FLOAT_EQ(snow.GetFlakes().at(0)->endTime, 3750.0f);
    EXPECT_FLOAT_EQ(snow.GetQuads().at(0)->v[1], 300.0f);
}

// The field factor acts in two opposite ways. The offset along H is multiplied by it, so z goes
// from 7 to 107 at factor 100, while the size spread of 1 is divided by it, down to 0.01. Entry 3
// of the quad is the size.
TEST(SnowEmit, ANarrowFieldShiftsAHundredSidewaysAndNarrowsTheSizeSpread) {
    const struct {
        float fov;
        float k;
    } cases[] = {{0.01f, 100.0f}, {0.0f, 100.0f}, {0.5f, 2.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fov);
        SeedRandomGenerators(29);
        CLWPSSnow snow;
        TLWSnowDesc d = QuietSnow();
        d.radius = 0.0f;
        d.widthRange = 1.0f;
        snow.SetParams(d, 1.0f);
        // H = (-R.z, 0, R.x) for R = (1, 0, 0).
        const vector3<float> H{0.0f, 0.0f, 1.0f};
        // The size is random, so many flakes are drawn to test the bound. Radius 0 keeps their
        // positions exact.
        for (int i = 0; i < 200; ++i) snow.EmitFlake(0.0f, {5.0f, 10.0f, 7.0f}, H, FieldFactor(c.fov));
        for (const TLWParticleConsts& q : snow.GetQuads()) {
            EXPECT_FLOAT_EQ(q.v[0], 5.0f);
            EXPECT_FLOAT_EQ(q.v[2], 7.0f + c.k);
            EXPECT_LE(std::fabs(q.v[3] - snow.GetWidth()), 1.0f / c.k + 1e-6f);
        }
    }
}

// The camera is 2 above ground and looks straight down, so a centre placed ahead of it would lie
// below 0. The floor is height 0 and not the water level, which is at -1000 here.
TEST(SnowUpdate, TheCentreIsNeverBelowGround) {
    SeedRandomGenerators(31);
    CLWPSSnow snow;
    snow.SetParams(QuietSnow(), 1.0f);
    const float water = -1000.0f;
    WeatherCamera camera = LevelCamera({0.0f, 2.0f, 0.0f});
    camera.direction = {0.0f, -1.0f, 0.0f};
    // The default up vector is not at right angles to a view straight down, so it is replaced
    // along with the direction.
    camera.up = {0.0f, 0.0f, 1.0f};
    snow.SetLastUpdateTime(0.0f);
    snow.UpdateWithCamera(100, &water, camera);
    EXPECT_EQ(snow.GetEmissionCentre().y, 0.0f);
}

// The wind of 8 blows along the view direction, and the centre moves 8 the other way. Both systems
// draw from the same generators one after the other, so exact equality also shows that the centre
// does not depend on random numbers.
TEST(SnowUpdate, WindAlongTheViewPullsTheCentreBack) {
    SeedRandomGenerators(37);
    CLWPSSnow a, b;
    a.SetParams(QuietSnow(), 1.0f);
    b.SetParams(QuietSnow(), 1.0f);
    b.wind = {0.0f, 0.0f, 8.0f};
    const float water = -1000.0f;
    WeatherCamera camera = LevelCamera({0.0f, 100.0f, 0.0f});
    camera.direction = {0.0f, 0.0f, 1.0f};
    camera.up = {0.0f, 1.0f, 0.0f};
    a.SetLastUpdateTime(0.0f);
    b.SetLastUpdateTime(0.0f);
    a.UpdateWithCamera(100, &water, camera);
    b.UpdateWithCamera(100, &water, camera);
    EXPECT_FLOAT_EQ(b.GetEmissionCentre().z, a.GetEmissionCentre().z - 8.0f);
}

// The factor is the share of life left, (end - now) / (end - birth), and never less than 0. With a
// life from 1000 to 3000, time 1500 leaves 1500 / 2000 = 0.75, and 4000 gives 0 instead of a
// reversed drift.
TEST(SnowMove, DriftFadesWithTheShareOfLifeLeft) {
    const struct {
        float t;
        float factor;
    } cases[] = {{1000.0f, 1.0f}, {1500.0f, 0.75f}, {2000.0f, 0.5f}, {3000.0f, 0.0f}, {4000.0f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        CLWPSSnow snow;
        snow.SetParams(QuietSnow(), 1.0f);
        TLWSnowFlakeState flake{1000.0f, 3000.0f, {4.0f, -2.0f, 8.0f}};
        TLWParticleConsts quad{{0, 50, 0, 1, 0, 0, 0, 0}};
        // The position is changed before the drift fades, so x is 4 x 0.1 = 0.4 in each case,
        // whatever the time. The height loses 75 x 0.1 = 7.5 for the fall and 0.2 for the drift.
        snow.MoveFlake(0.1f, c.t, quad, flake);
        EXPECT_FLOAT_EQ(flake.drift.x, 4.0f * c.factor);
        EXPECT_FLOAT_EQ(flake.drift.z, 8.0f * c.factor);
        // Moved by the drift before it faded, and by the fall.
        EXPECT_FLOAT_EQ(quad.v[0], 0.4f);
        EXPECT_FLOAT_EQ(quad.v[1], 50.0f - 7.5f - 0.2f);
    }
}

// Tests the two causes of death separately: first age, with the water far below, then water, one
// millisecond after an update that left flakes alive. The rate is set to 0 before each kill, since
// newborn flakes would otherwise keep the count above 0.
TEST(SnowUpdate, FlakesDieAtTheirEndOrBelowTheWater) {
    SeedRandomGenerators(41);
    CLWPSSnow snow;
    snow.SetParams(QuietSnow(), 1.0f);
    const float low = -1000.0f;
    const WeatherCamera camera = LevelCamera({0.0f, 60.0f, 0.0f});
    snow.SetLastUpdateTime(0.0f);
    snow.UpdateWithCamera(100, &low, camera);
    const unsigned born = snow.GetFlakes().getCount();
    ASSERT_GT(born, 0u);
    // Far past every flake's end (the rate now 0): all die.
    snow.SetParticlesPerSecond(0);
    // No flake lives longer than 2750 ms, so 2751 ms after the birth step is past the end of the
    // longest life.
    snow.UpdateWithCamera(100 + 2751, &low, camera);
    EXPECT_EQ(snow.GetFlakes().getCount(), 0u);
    EXPECT_EQ(snow.GetQuads().getCount(), 0u);
    // A water level above everything kills at once.
    snow.SetParticlesPerSecond(750);
    snow.UpdateWithCamera(3000, &low, camera);
    ASSERT_GT(snow.GetFlakes().getCount(), 0u);
    snow.SetParticlesPerSecond(0);
    const float high = 10000.0f;
    snow.UpdateWithCamera(3001, &high, camera);
    EXPECT_EQ(snow.GetFlakes().getCount(), 0u);
}

// Going from 5000 back to 1000 makes a step of -4 seconds, which at 750 would mean -3000 flakes.
// The step is ignored and the carry kept, but the clock takes the new time; otherwise nothing
// would be born until 5000 came round again.
TEST(WeatherClock, AClockThatGoesBackBearsNothingAndKeepsTheCarry) {
    SeedRandomGenerators(43);
    CLWPSSnow snow;
    snow.SetParams(QuietSnow(), 1.0f);
    const float water = -1000.0f;
    const WeatherCamera camera = LevelCamera({0.0f, 60.0f, 0.0f});
    snow.SetLastUpdateTime(5000.0f);
    snow.SetEmissionCarry(0.25f);
    snow.UpdateWithCamera(1000, &water, camera);
    EXPECT_EQ(snow.GetFlakes().getCount(), 0u);
    EXPECT_FLOAT_EQ(snow.GetEmissionCarry(), 0.25f);
    EXPECT_FLOAT_EQ(snow.GetLastUpdateTime(), 1000.0f);
}

// A rain and a snow run for 200 frames under a moving camera, hashed.
std::uint64_t RunWeather(std::uint32_t seed) {
    // Rain and snow draw from the same seeded generators, so the order of the two updates in a
    // frame is part of the result. Swapping them changes the hash, though two equal runs would
    // still agree.
    SeedRandomGenerators(seed);
    CLWPSRain rain;
    rain.SetParams(QuietRain(), 1.0f);
    CLWPSSnow snow;
    TLWSnowDesc s = QuietSnow();
    s.textureElements = 4.0f;
    snow.SetParams(s, 1.0f);
    snow.wind = {2.0f, 0.0f, -1.0f};
    rain.SetWind({1.0f, 5.0f, 0.5f});
    const float water = 2.0f;
    rain.SetLastUpdateTime(0.0f);
    snow.SetLastUpdateTime(0.0f);
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint32_t frame = 1; frame <= 200; ++frame) {
        // The camera slides along x and jumps 40 up for frame 120 alone. Going up and coming back
        // both exceed the rain's limit of 10, so the run covers re-centring twice besides the
        // arrival in frame 1.
        WeatherCamera camera = LevelCamera({float(frame) * 0.7f, 20.0f + (frame == 120 ? 40.0f : 0.0f), 0.0f});
        // At 33 ms a step asks for 750 x 0.033 = 24.75 particles, so rounding and carry are at
        // work throughout the run.
        const std::uint32_t t = frame * 33;
        rain.UpdateWithCamera(t, &water, camera);
        snow.UpdateWithCamera(t, &water, camera);
    }
    // Hashes the raw bytes of the structs, which is a fair comparison as long as they have no
    // padding; padding bytes have no defined value and could make equal states look different.
    for (const TLWRainDrop& d : rain.GetDrops()) h = Fnv(h, &d, sizeof d);
    for (const TLWParticleConsts& c : rain.GetSegments()) h = Fnv(h, &c, sizeof c);
    for (const TLWSnowFlakeState& f : snow.GetFlakes()) h = Fnv(h, &f, sizeof f);
    for (const TLWParticleConsts& c : snow.GetQuads()) h = Fnv(h, &c, sizeof c);
    // The carries are included because two runs can differ there before the difference has borne a
    // particle.
    const float carries[2] = {rain.GetEmissionCarry(), snow.GetEmissionCarry()};
    return Fnv(h, carries, sizeof carries);
}

TEST(WeatherDeterminism, TwoSeededRunsGiveTheSameState) {
    const std::uint64_t a = RunWeather(1234);
    const std::uint64_t b = RunWeather(1234);
    EXPECT_EQ(a, b);
    // A different seed has to change the hash, or the equality above could come from a hash that
    // misses the random state.
    EXPECT_NE(a, RunWeather(4321));
}

// The holder keeps the systems it creates: the test never deletes the returned pointers, and they
// must not be used after Release. An empty holder draws nothing and returns 0. The descriptions
// load no files, so this runs without a device.
TEST(WeatherSystemsHolder, CreatesReplacesAndReleases) {
    CWeatherSystems systems;
    EXPECT_TRUE(systems.IsEmpty());
    EXPECT_EQ(systems.UpdateAndDraw(100, 0.0f), 0);
    CLWPSRain* rain = systems.CreateRain(QuietRain(), 0.5f);
    ASSERT_NE(rain, nullptr);
    // The factor given to CreateRain reaches the parameters: 185 x 0.5 = 92.5.
    EXPECT_FLOAT_EQ(rain->GetSpeed(), 92.5f);
    CLWPSSnow* snow = systems.CreateSnow(QuietSnow(), 1.0f);
    EXPECT_EQ(systems.GetSnow(), snow);
    EXPECT_FALSE(systems.IsEmpty());
    systems.Release();
    EXPECT_TRUE(systems.IsEmpty());
}

}  // namespace
