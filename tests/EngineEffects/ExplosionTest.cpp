// Explosions and impacts: what one request asks of its neighbours, recorded in order, with every
// random draw replayed from copies of the two generators.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "Comun/Randomizer.h"
#include "Engine/Effects/ExplosionServices.h"
#include "Engine/Effects/VisualEffectsManager.h"
#include "Engine/Scene/SceneManager.h"

namespace explosion_test {

using V3 = vector3<float>;

// One record shape serves all the calls, so a field's meaning depends on the type: Explosion keeps
// the weapon in a and engineFire in flag, while Builtin keeps its duration in damage and its
// origin in direction. The recorder fills most records by brace lists in member order, so moving a
// member changes what those lists set.
struct Event {
    enum Type { Debris, Blast, AreaDamage, Explosion, Shake, Sound, Crater, FX, Builtin } type;
    int a = 0;  // count, sound, id, kind, duration (ms)
    float f = 0.0f;  // radius, intensity, size, scale
    float damage = 0.0f;
    V3 position{};
    V3 direction{};
    bool flag = false;
    T_CraterRequest crater{};
    // Set by Builtin records only; the others keep -1.
    std::int32_t slot = -1;
};

// Stands in for the explosion's neighbours: queries are answered from the public fields, which a
// test may change before the call, and commands are appended to events in the order they arrive.
// The two calls that start effects also go on to the base class, so the manager's real slots can
// be checked.
class Recorder final : public IExplosionServices {
public:
    bool HasField() override { return field; }
    float GetWaterLevel() override { return water; }
    float GetFieldHeight(float, float) override { return ground; }
    int GetMapWidth() override { return 256; }
    int GetMapHeight() override { return 128; }
    // Uneven in x and z, so that swapped coordinates show in a crater's groundHeight: cell (100,
    // 60) gives 61, cell (60, 100) gives 100.6.
    float GetCellHeight(int x, int z) override { return static_cast<float>(x) * 0.01f + static_cast<float>(z); }
    float GetTerrainHeight(float, float) override { return terrain; }
    int GetCraterQuality() override { return 2; }
    float GetWeaponDamage(C_RTSBaseUnit*, std::int32_t weapon) override {
        // Keeps the weapon asked for, so a test can tell that the request's weapon reached the
        // query. It stays -1 when no damage was asked for.
        weaponAsked = weapon;
        return weaponDamage;
    }
    void CreateDebris(int count, int group, const V3& p, const V3& d, float angle, float speed, float spread,
                      int flags) override {
        // These arguments are the same for each debris call, so they are checked here and not
        // recorded; only count, position and direction vary between kinds.
        EXPECT_EQ(group, 42);
        EXPECT_FLOAT_EQ(angle, 3.14159265f);
        EXPECT_FLOAT_EQ(speed, 10.0f);
        EXPECT_FLOAT_EQ(spread, 0.5f);
        EXPECT_EQ(flags, 0);
        events.push_back({Event::Debris, count, 0, 0, p, d});
    }
    void ApplyBlast(const V3& p, float radius, float damage) override {
        events.push_back({Event::Blast, 0, radius, damage, p});
    }
    float ApplyAreaDamage(const V3& p, float radius, float damage, void* target) override {
        // The pointer is compared and not followed. With expectedTarget left null, a request
        // without a target must pass null on.
        EXPECT_EQ(target, expectedTarget);
        events.push_back({Event::AreaDamage, 0, radius, damage, p});
        // The answer steers the crater: FLT_MAX leaves it at full depth, a value below the outer
        // radius makes it shallow.
        return blastLeft;
    }
    void ApplyExplosion(const V3& p, C_RTSBaseUnit*, std::int32_t weapon, float damage, bool engineFire) override {
        events.push_back({Event::Explosion, weapon, 0, damage, p, {}, engineFire});
    }
    void Shake(float intensity, int ms, const V3& p) override { events.push_back({Event::Shake, ms, intensity, 0, p}); }
    void PlaySound3D(int sound, const V3& p) override { events.push_back({Event::Sound, sound, 0, 0, p}); }
    void AddCrater(const T_CraterRequest& c) override {
        Event e{Event::Crater};
        e.crater = c;
        events.push_back(e);
    }
    std::int32_t StartVisualFX(std::int32_t id, const V3& p, const V3& d, float size) override {
        events.push_back({Event::FX, id, size, 0, p, d});
        return IExplosionServices::StartVisualFX(id, p, d, size);
    }
    std::int32_t CreateBuiltinEffect(std::int32_t kind, const V3& p, const V3& origin, std::int32_t duration,
                                     float scale, C_RTSBaseUnit* unit) override {
        // The base call comes first because the record needs the slot it returns.
        const std::int32_t slot = IExplosionServices::CreateBuiltinEffect(kind, p, origin, duration, scale, unit);
        Event e{Event::Builtin, kind, scale, 0, p, origin};
        e.damage = static_cast<float>(duration);
        e.slot = slot;
        events.push_back(e);
        return slot;
    }

    // The pointers lead into events, so they hold only until the next recorded call or clear. Call
    // it again after each new request.
    std::vector<const Event*> Of(Event::Type type) const {
        std::vector<const Event*> out;
        for (const Event& e : events)
            if (e.type == type) out.push_back(&e);
        return out;
    }

    bool field = true;
    // Requests at y 20 are clear of this level; a request at or below it becomes a splash as long
    // as there is a field.
    float water = 5.0f;
    float ground = 20.0f;
    float terrain = 20.0f;
    float weaponDamage = 250.0f;
    float blastLeft = FLT_MAX;
    int weaponAsked = -1;
    void* expectedTarget = nullptr;
    std::vector<Event> events;
};

// A scene with empty render, update and device steps, there only so that the manager has a current
// scene to work in.
struct KeeperScene : korvex::ISceneManager {
    void Render(unsigned int) override {}
    void Update(unsigned int) override {}
    bool ReleaseDeviceObjects() override { return true; }
    bool RestoreDeviceObjects() override { return true; }
};

// A non-null unit that must not be dereferenced, as it is really the address of an int. It serves
// to make the code ask for the weapon's damage; use it only with kinds that just pass the pointer
// on.
C_RTSBaseUnit* FakeUnit() {
    static int marker = 0;
    return reinterpret_cast<C_RTSBaseUnit*>(&marker);
}

class ExplosionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(PushSceneManager(new KeeperScene()));
        // Fixed seeds, different for the two generators, so that a draw taken from the wrong one
        // does not match the replay.
        GetGameRandomizer() = CRandomizer(101, 202, 303);
        GetGlobalRandomizer() = CRandomizer(11, 22, 33);
        manager = CVisualEffectsManager::GetInstancePtr();
        manager->Init();
        SetBuiltinEffectsGate({[] { return true; }, [] { return 1.0f; }, nullptr});
        SetExplosionServices(&rec);
        // Copies replay the draws the call must make.
        game = GetGameRandomizer();
        fx = GetGlobalRandomizer();
    }
    void TearDown() override {
        // The services pointer outlives the test while rec is a member of the fixture, so it has
        // to be cleared before the fixture is destroyed.
        SetExplosionServices(nullptr);
        SetBuiltinEffectsGate({});
        // Released while the scene from SetUp is still on the stack; the scenes go after it.
        CVisualEffectsManager::ReleaseInstance();
        while (!GetSceneManagerStack().empty()) PopSceneManager();
    }
    // The default x and z have fractions so that truncation to cells matters. Without damaging,
    // the call makes no AreaDamage or Explosion record; without a unit, the damage is 100 instead
    // of the weapon's.
    static T_ExplosionRequest Request(int kind, V3 p = {100.5f, 20.0f, 60.25f}, bool damaging = false,
                                      C_RTSBaseUnit* unit = nullptr) {
        T_ExplosionRequest r;
        r.position = p;
        r.kind = kind;
        r.damaging = damaging;
        r.unit = unit;
        r.weapon = 3;
        return r;
    }
    // The crater the draws give: s = damage / (50 + R mod 351), capped at 1.5.
    T_CraterRequest ExpectedCrater(V3 p, float damage, bool gameDraw, float blastLeft = FLT_MAX) {
        T_CraterRequest c;
        c.x = p.x;
        c.z = p.z;
        // Truncated to whole cells as the crater code must do: (100.5, 60.25) asks for cell (100,
        // 60), whose height is 61.
        c.groundHeight = static_cast<float>(static_cast<int>(p.x)) * 0.01f + static_cast<float>(static_cast<int>(p.z));
        // This first draw is the only one that changes generator: explosions take it from the
        // game's, impacts from the effects'. The two radius draws below come from the effects
        // generator in both cases. Callers must first replay the debris and sound draws that
        // precede the crater, or all the values shift.
        const std::uint32_t r = gameDraw ? game.Mix() : fx.Mix();
        // With damage 100, a remainder of 0 gives 100/50 = 2, capped to 1.5, and a remainder of
        // 350 gives 100/400 = 0.25.
        const float s = std::min(damage / static_cast<float>(50u + r % 351u), 1.5f);
        c.depth = 0.7f * s;
        c.shading = 0.5f * s;
        c.innerRadius = (1.0f + fx.GetRandomFloat(-0.05f, 0.05f)) * 3.0f * s;
        // The inner radius has to be drawn first, because the outer jitter is a share of it. For s
        // = 1.5 and no jitter the radii are 4.5 and 7.5.
        c.outerRadius = fx.GetRandomFloat(-0.05f, 0.05f) * c.innerRadius + 5.0f * s;
        // Only depth and shading are flattened; the radii, and the size taken from the outer one,
        // stay as drawn.
        if (blastLeft < c.outerRadius) c.depth = c.shading = 0.1f;
        c.size = c.outerRadius * 1.2f;
        c.quality = 2;
        return c;
    }
    static void ExpectCrater(const T_CraterRequest& got, const T_CraterRequest& want) {
        EXPECT_FLOAT_EQ(got.x, want.x);
        EXPECT_FLOAT_EQ(got.z, want.z);
        EXPECT_FLOAT_EQ(got.groundHeight, want.groundHeight);
        EXPECT_FLOAT_EQ(got.depth, want.depth);
        EXPECT_FLOAT_EQ(got.shading, want.shading);
        EXPECT_FLOAT_EQ(got.innerRadius, want.innerRadius);
        EXPECT_FLOAT_EQ(got.outerRadius, want.outerRadius);
        EXPECT_FLOAT_EQ(got.size, want.size);
        // Compared with 0 directly, since ExpectedCrater does not fill in a texture.
        EXPECT_EQ(got.texture, 0);
        EXPECT_EQ(got.quality, want.quality);
    }
    // Compares a state value of each generator with its copy, so a surplus or missing draw shows
    // up even if no recorded value depends on it. It is meaningful only once the test has replayed
    // each draw of the call on game and fx.
    void ExpectGeneratorsReplayed() {
        EXPECT_EQ(GetGameRandomizer().GetC(), game.GetC()) << "the game generator drew what was expected";
        EXPECT_EQ(GetGlobalRandomizer().GetC(), fx.GetC()) << "the effects generator drew what was expected";
    }

    Recorder rec;
    CVisualEffectsManager* manager = nullptr;
    // These seeds are placeholders; SetUp overwrites both copies.
    CRandomizer game{1, 2, 3};
    CRandomizer fx{1, 2, 3};
};

// The y of 5 equals the water level, so the level itself already counts as water. The splash makes
// two draws, scale and then sound, both from the effects generator, and leaves the game generator
// alone.
TEST_F(ExplosionTest, AtTheWaterPlaneAnExplosionIsASplashWithItsShakeAndSoundAndNoCrater) {
    // Any address will do as a target, because it is only compared.
    int target = 0;
    rec.expectedTarget = &target;
    T_ExplosionRequest r = Request(9, {40.0f, 5.0f, 30.0f}, true);
    r.target = &target;
    const float scale = fx.GetRandomFloat(1.5f, 2.0f);  // kinds 8..11 splash bigger
    // The low bit of a raw draw picks sound 7 or 8.
    const int sound = 7 + static_cast<int>(fx.Mix() & 1u);
    const std::int32_t slot = manager->CreateExplosion(r);

    ASSERT_GE(slot, 0);
    EXPECT_TRUE(manager->GetSlot(slot)->inUse);
    // The requested kind 9 is replaced by built-in kind 18, and the slot of that effect becomes
    // the result. Away from water CreateExplosion answers -1.
    EXPECT_EQ(manager->GetSlot(slot)->kind, 18);
    const auto builtin = rec.Of(Event::Builtin);
    ASSERT_EQ(builtin.size(), 1u);
    EXPECT_EQ(builtin[0]->a, 18);
    EXPECT_EQ(builtin[0]->slot, slot);
    EXPECT_FLOAT_EQ(builtin[0]->f, scale);
    // For a Builtin record this field holds the duration in milliseconds.
    EXPECT_FLOAT_EQ(builtin[0]->damage, 2000.0f);
    EXPECT_TRUE(rec.Of(Event::FX).empty());
    EXPECT_TRUE(rec.Of(Event::Debris).empty());
    EXPECT_TRUE(rec.Of(Event::Crater).empty());
    const auto shake = rec.Of(Event::Shake);
    ASSERT_EQ(shake.size(), 1u);
    EXPECT_FLOAT_EQ(shake[0]->f, 0.1f);
    EXPECT_EQ(shake[0]->a, 150);
    const auto sounds = rec.Of(Event::Sound);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0]->a, sound);
    const auto area = rec.Of(Event::AreaDamage);
    ASSERT_EQ(area.size(), 1u);
    EXPECT_FLOAT_EQ(area[0]->position.y, 5.0f) << "at the water level";
    EXPECT_FLOAT_EQ(area[0]->f, 15.0f);
    // The damage used when the request has no unit.
    EXPECT_FLOAT_EQ(area[0]->damage, 100.0f);
    const auto explosion = rec.Of(Event::Explosion);
    ASSERT_EQ(explosion.size(), 1u);
    EXPECT_FALSE(explosion[0]->flag);
    EXPECT_EQ(explosion[0]->a, 3);
    ExpectGeneratorsReplayed();
}

TEST_F(ExplosionTest, BelowTheWaterOtherKindsSplashSmallerAndImpactsTakeTheirOwnSoundDraw) {
    rec.water = 5.0f;
    const float scale = fx.GetRandomFloat(0.7f, 1.0f);
    // The same sounds 7 and 8 as for an explosion, but drawn through GetRandomInt and not from the
    // low bit, so the replay has to use the same call.
    const int sound = static_cast<int>(fx.GetRandomInt(7, 8));
    const std::int32_t slot = manager->CreateImpact(Request(14, {40.0f, 3.0f, 30.0f}));
    ASSERT_GE(slot, 0);
    const auto builtin = rec.Of(Event::Builtin);
    ASSERT_EQ(builtin.size(), 1u);
    EXPECT_FLOAT_EQ(builtin[0]->f, scale);
    // The request lies at y 3, and the splash is lifted to the surface at 5.
    EXPECT_FLOAT_EQ(builtin[0]->position.y, 5.0f);
    ASSERT_EQ(rec.Of(Event::Sound).size(), 1u);
    EXPECT_EQ(rec.Of(Event::Sound)[0]->a, sound);
    EXPECT_TRUE(rec.Of(Event::Crater).empty());
    ExpectGeneratorsReplayed();
}

// Kind 9 adds the debris and effect of kind 8 to its own, which is why it is tested here and has
// no row in kExplosionRows, where one group and one effect are expected.
TEST_F(ExplosionTest, KindNineThrowsTwoDebrisGroupsStartsNineThenEightShakesAndLeavesACrater) {
    const V3 p{100.5f, 20.0f, 60.25f};
    // The order of these lines is the order of the draws: both debris counts and then the crater
    // from the game generator, the sound and then the crater radii from the effects generator.
    const int first = static_cast<int>(game.GetRandomInt(1, 4));
    const int second = static_cast<int>(game.GetRandomInt(1, 2));
    const int sound = 2 + static_cast<int>(fx.Mix() % 3u);
    const T_CraterRequest crater = ExpectedCrater(p, 100.0f, true);
    // Effects started through StartVisualFX leave no slot to return here, hence -1.
    EXPECT_EQ(manager->CreateExplosion(Request(9, p)), -1);

    const auto debris = rec.Of(Event::Debris);
    ASSERT_EQ(debris.size(), 2u);
    EXPECT_EQ(debris[0]->a, first);
    EXPECT_EQ(debris[1]->a, second);
    EXPECT_FLOAT_EQ(debris[0]->direction.y, 1.0f);
    const auto fxs = rec.Of(Event::FX);
    ASSERT_EQ(fxs.size(), 2u);
    EXPECT_EQ(fxs[0]->a, 9);
    EXPECT_EQ(fxs[1]->a, 8);
    for (const Event* e : fxs) {
        // Both effects start 2 below the request's y of 20.
        EXPECT_FLOAT_EQ(e->position.y, 18.0f);
        EXPECT_FLOAT_EQ(e->f, 1.0f);
    }
    const auto shake = rec.Of(Event::Shake);
    ASSERT_EQ(shake.size(), 1u);
    EXPECT_FLOAT_EQ(shake[0]->f, 0.1f);
    EXPECT_EQ(shake[0]->a, 150);
    EXPECT_EQ(rec.Of(Event::Sound)[0]->a, sound);
    const auto blast = rec.Of(Event::Blast);
    ASSERT_EQ(blast.size(), 1u);
    EXPECT_FLOAT_EQ(blast[0]->f, 15.0f);
    EXPECT_FLOAT_EQ(blast[0]->damage, 100.0f);
    EXPECT_TRUE(rec.Of(Event::AreaDamage).empty()) << "not damaging";
    EXPECT_TRUE(rec.Of(Event::Explosion).empty());
    const auto craters = rec.Of(Event::Crater);
    ASSERT_EQ(craters.size(), 1u);
    ExpectCrater(craters[0]->crater, crater);
    ExpectGeneratorsReplayed();
}

TEST_F(ExplosionTest, AUnitsWeaponDamageSetsTheDebrisCountAndTheCrater) {
    rec.weaponDamage = 250.0f;
    const V3 p{10.0f, 20.0f, 10.0f};
    // n: RandomFloat (0, 1) > 0.5 gives 1, else lo 2 and hi 7 (12 capped) from damage 250.
    int n = 1;
    // The second draw is made only when the first is 0.5 or less, so the branch also decides which
    // game draw the crater gets. A second draw with remainder 4 gives 2 + 4 = 6 elements.
    if (!(game.GetRandomFloat(0.0f, 1.0f) > 0.5f)) n = 2 + static_cast<int>(game.Mix() % 6u);
    const T_CraterRequest crater = [&] {
        // Discarded on purpose: the sound takes one effects draw before the crater radii are
        // drawn.
        fx.Mix();  // the sound
        return ExpectedCrater(p, 250.0f, true);
    }();
    manager->CreateExplosion(Request(10, p, true, FakeUnit()));
    EXPECT_EQ(rec.weaponAsked, 3);
    const auto debris = rec.Of(Event::Debris);
    ASSERT_EQ(debris.size(), 1u);
    EXPECT_EQ(debris[0]->a, n);
    const auto craters = rec.Of(Event::Crater);
    ASSERT_EQ(craters.size(), 1u);
    ExpectCrater(craters[0]->crater, crater);
    ASSERT_EQ(rec.Of(Event::Explosion).size(), 1u);
    EXPECT_FLOAT_EQ(rec.Of(Event::Explosion)[0]->damage, 250.0f);
    ExpectGeneratorsReplayed();
}

// Fifty seeds, so that both sides of the 0.5 test and several remainders are likely to come up.
// Only the game generator is reseeded, as the debris count does not use the other one.
TEST_F(ExplosionTest, TheExplosionDebrisCountFollowsItsRule) {
    rec.weaponDamage = 250.0f;  // lo 2, hi 7
    for (std::uint32_t seed = 1; seed <= 50; ++seed) {
        GetGameRandomizer() = CRandomizer(seed, seed * 7, seed * 13);
        CRandomizer replay = GetGameRandomizer();
        int n = 1;
        if (!(replay.GetRandomFloat(0.0f, 1.0f) > 0.5f)) n = 2 + static_cast<int>(replay.Mix() % 6u);
        rec.events.clear();
        manager->CreateExplosion(Request(11, {10.0f, 20.0f, 10.0f}, false, FakeUnit()));
        ASSERT_EQ(rec.Of(Event::Debris).size(), 1u);
        EXPECT_EQ(rec.Of(Event::Debris)[0]->a, n) << seed;
    }
}

// One run covers a normal explosion, an impact and, at y 2, a splash. The records are flattened to
// text, so the comparison covers their order and number as well as the values listed.
TEST_F(ExplosionTest, TheSameSeedGivesTheSameRecords) {
    auto run = [this] {
        GetGameRandomizer() = CRandomizer(5, 6, 7);
        GetGlobalRandomizer() = CRandomizer(8, 9, 10);
        rec.events.clear();
        manager->CreateExplosion(Request(9, {30.0f, 20.0f, 30.0f}, true, FakeUnit()));
        manager->CreateImpact(Request(13, {31.0f, 20.0f, 30.0f}, true, FakeUnit()));
        manager->CreateExplosion(Request(10, {32.0f, 2.0f, 30.0f}, true));
        std::vector<std::string> lines;
        for (const Event& e : rec.events)
            lines.push_back(std::to_string(e.type) + " " + std::to_string(e.a) + " " + std::to_string(e.f) + " " +
                            std::to_string(e.damage) + " " + std::to_string(e.crater.innerRadius) + " " +
                            std::to_string(e.crater.outerRadius) + " " + std::to_string(e.crater.depth));
        return lines;
    };
    const auto a = run();
    const auto b = run();
    EXPECT_EQ(a, b);
    // Two empty runs would be equal too, so this makes sure that something was recorded.
    EXPECT_GT(a.size(), 10u);
}

// The largest divisor is 50 + 350 = 400, and 600/400 is exactly the cap of 1.5. No draw can
// therefore give less, and only the radii still vary.
TEST_F(ExplosionTest, DamageOfSixHundredOrMoreAlwaysGivesTheLargestCrater) {
    rec.weaponDamage = 600.0f;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        GetGameRandomizer() = CRandomizer(seed, 3 * seed, 5 * seed);
        GetGlobalRandomizer() = CRandomizer(seed * 11, seed, 17);
        rec.events.clear();
        manager->CreateExplosion(Request(15, {50.0f, 20.0f, 50.0f}, false, FakeUnit()));
        const auto craters = rec.Of(Event::Crater);
        ASSERT_EQ(craters.size(), 1u);
        EXPECT_FLOAT_EQ(craters[0]->crater.depth, 0.7f * 1.5f);
        EXPECT_FLOAT_EQ(craters[0]->crater.shading, 0.5f * 1.5f);
        // The inner radius is 3 * 1.5 = 4.5 with 5% either way, so 4.275 to 4.725; the small
        // margin absorbs float rounding.
        EXPECT_GE(craters[0]->crater.innerRadius, 0.95f * 4.5f - 1e-4f);
        EXPECT_LE(craters[0]->crater.innerRadius, 1.05f * 4.5f + 1e-4f);
    }
}

TEST_F(ExplosionTest, ABlastBelowTheOuterRadiusLaysAShallowCrater) {
    // With damage 100 the smallest s is 0.25, which puts the outer radius at about 1.2 or more. A
    // blast of 0.5 is below it whatever is drawn.
    rec.blastLeft = 0.5f;
    const V3 p{50.0f, 20.0f, 50.0f};
    // Drawn only to move the copy on: without a unit the count is a single draw from 1 to 6.
    game.GetRandomInt(1, 6);  // the debris
    fx.Mix();  // the sound
    const T_CraterRequest crater = ExpectedCrater(p, 100.0f, true, 0.5f);
    // The request must be damaging, because the blast value is the answer of ApplyAreaDamage.
    manager->CreateExplosion(Request(10, p, true));
    const auto craters = rec.Of(Event::Crater);
    ASSERT_EQ(craters.size(), 1u);
    EXPECT_FLOAT_EQ(craters[0]->crater.depth, 0.1f);
    EXPECT_FLOAT_EQ(craters[0]->crater.shading, 0.1f);
    ExpectCrater(craters[0]->crater, crater);
    ExpectGeneratorsReplayed();
}

// CreateExplosion's tables, away from water and without a unit.
struct ExplosionRow {
    int kind;
    int debrisLo, debrisHi;  // 0: none
    int fx;
    // dy is added to the request's y for the effect's position, and size is passed on to the
    // effect unchanged.
    float dy, size;
    // An aimed effect gets the request's position as its direction; the others get x 0 there.
    bool aimed;
    float shake;
    int shakeMs;
    int soundLo, soundHi;  // -1: none
    bool crater;
};
// Kinds 42 and 300 show that a number without special treatment still starts the effect of the
// same number, with no debris, shake, sound or crater. Rows are checked against ranges; the exact
// draws are the business of the replaying tests.
const ExplosionRow kExplosionRows[] = {
    {8, 1, 2, 8, -2.0f, 1.0f, false, 0.0f, 0, -1, -1, false},
    {10, 1, 6, 10, -2.0f, 0.0f, false, 0.5f, 250, 5, 6, true},
    {11, 1, 6, 11, 0.0f, 0.0f, false, 0.5f, 250, 5, 6, true},
    {14, 0, 0, 14, 1.0f, 0.0f, true, 0.0f, 0, -1, -1, false},
    {15, 0, 0, 15, 1.0f, 1.0f, true, 1.0f, 350, 0, 1, true},
    {27, 0, 0, 27, 0.0f, 1.0f, false, 0.0f, 0, -1, -1, false},
    {12, 0, 0, 12, 0.0f, 0.0f, false, 0.0f, 0, -1, -1, false},
    {18, 0, 0, 18, 0.0f, 0.0f, false, 0.1f, 150, 7, 8, false},
    {42, 0, 0, 42, 0.0f, 0.0f, false, 0.0f, 0, -1, -1, false},
    {300, 0, 0, 300, 0.0f, 0.0f, false, 0.0f, 0, -1, -1, false},
};

TEST_F(ExplosionTest, EveryExplosionKindStartsItsRowOfTheTables) {
    const V3 p{100.5f, 20.0f, 60.25f};
    for (const ExplosionRow& row : kExplosionRows) {
        SCOPED_TRACE(row.kind);
        rec.events.clear();
        // Damaging, so that the Explosion record is there for each row and its flag can be
        // checked.
        manager->CreateExplosion(Request(row.kind, p, true));
        const auto debris = rec.Of(Event::Debris);
        if (row.debrisLo == 0) {
            EXPECT_TRUE(debris.empty());
        } else {
            ASSERT_EQ(debris.size(), 1u);
            EXPECT_GE(debris[0]->a, row.debrisLo);
            EXPECT_LE(debris[0]->a, row.debrisHi);
        }
        const auto fxs = rec.Of(Event::FX);
        ASSERT_EQ(fxs.size(), 1u);
        EXPECT_EQ(fxs[0]->a, row.fx);
        EXPECT_FLOAT_EQ(fxs[0]->position.y, p.y + row.dy);
        EXPECT_FLOAT_EQ(fxs[0]->f, row.size);
        // p.x is not 0, so this tells an aimed effect from one that is not.
        EXPECT_FLOAT_EQ(fxs[0]->direction.x, row.aimed ? p.x : 0.0f);
        const auto shake = rec.Of(Event::Shake);
        if (row.shakeMs == 0) {
            EXPECT_TRUE(shake.empty());
        } else {
            ASSERT_EQ(shake.size(), 1u);
            EXPECT_FLOAT_EQ(shake[0]->f, row.shake);
            EXPECT_EQ(shake[0]->a, row.shakeMs);
        }
        const auto sounds = rec.Of(Event::Sound);
        if (row.soundLo < 0) {
            EXPECT_TRUE(sounds.empty());
        } else {
            ASSERT_EQ(sounds.size(), 1u);
            EXPECT_GE(sounds[0]->a, row.soundLo);
            EXPECT_LE(sounds[0]->a, row.soundHi);
        }
        EXPECT_EQ(rec.Of(Event::Crater).size(), row.crater ? 1u : 0u);
        ASSERT_EQ(rec.Of(Event::Explosion).size(), 1u);
        // Of the kinds in the table, only 27 asks for engine fire.
        EXPECT_EQ(rec.Of(Event::Explosion)[0]->flag, row.kind == 27);
        // Above the water even kind 18 goes through StartVisualFX and not the built-in path.
        EXPECT_TRUE(rec.Of(Event::Builtin).empty());
    }
}

// CreateImpact's tables, away from water and without a unit; builtin: the default branch.
struct ImpactRow {
    int kind;
    int debrisLo, debrisHi;
    // When this is -1, dy, size and aimed are not read; the built-in branch of the test has its
    // own checks.
    int fx;  // -1: the built-in effect of the kind
    float dy, size;
    bool aimed;
    float shake;
    int shakeMs;
    int soundLo, soundHi;
    bool crater;
};
// An impact kind is not the number of the effect it starts: 8 starts 9, 13 starts 11 and 16 starts
// 27. Kind 14 is left out because its crater also depends on the terrain height.
const ImpactRow kImpactRows[] = {
    {8, 1, 4, 9, -1.0f, 1.0f, false, 0.1f, 150, 2, 4, true},
    {9, 1, 4, 9, -1.0f, 1.0f, false, 0.1f, 150, 2, 4, true},
    {32, 0, 0, 9, -1.0f, 1.0f, false, 0.0f, 0, -1, -1, false},
    {10, 1, 6, 10, -2.0f, 0.0f, false, 0.5f, 250, 5, 6, true},
    {12, 1, 6, 10, -2.0f, 0.0f, false, 0.5f, 250, 5, 6, true},
    {11, 2, 2, 8, -2.0f, 1.0f, false, 0.0f, 0, -1, -1, false},
    {13, 1, 6, 11, 0.0f, 0.0f, false, 0.5f, 250, 5, 6, true},
    {15, 0, 0, 14, 1.0f, 0.0f, true, 1.0f, 350, 0, 1, true},
    {16, 0, 0, 27, 0.0f, 1.0f, false, 0.1f, 150, 2, 4, false},
    {17, 0, 0, -1, 1.0f, 0.0f, false, 0.0f, 0, 2, 4, false},
    {18, 0, 0, -1, 1.0f, 0.0f, false, 0.1f, 150, 7, 8, false},
    {0, 0, 0, -1, 1.0f, 0.0f, false, 0.0f, 0, -1, -1, false},
    {31, 0, 0, -1, 1.0f, 0.0f, false, 0.0f, 0, -1, -1, false},
};

TEST_F(ExplosionTest, EveryImpactKindStartsItsRowOfTheTables) {
    const V3 p{100.5f, 20.0f, 60.25f};
    for (const ImpactRow& row : kImpactRows) {
        SCOPED_TRACE(row.kind);
        rec.events.clear();
        const std::int32_t result = manager->CreateImpact(Request(row.kind, p));
        const auto debris = rec.Of(Event::Debris);
        if (row.debrisLo == 0) {
            EXPECT_TRUE(debris.empty());
        } else {
            ASSERT_EQ(debris.size(), 1u);
            EXPECT_GE(debris[0]->a, row.debrisLo);
            EXPECT_LE(debris[0]->a, row.debrisHi);
        }
        // Two exclusive paths: either one visual effect and the result -1, or one built-in effect
        // whose slot is the result.
        if (row.fx >= 0) {
            const auto fxs = rec.Of(Event::FX);
            ASSERT_EQ(fxs.size(), 1u);
            EXPECT_EQ(fxs[0]->a, row.fx);
            EXPECT_FLOAT_EQ(fxs[0]->position.y, p.y + row.dy);
            EXPECT_FLOAT_EQ(fxs[0]->f, row.size);
            EXPECT_FLOAT_EQ(fxs[0]->direction.x, row.aimed ? p.x : 0.0f);
            EXPECT_TRUE(rec.Of(Event::Builtin).empty());
            EXPECT_EQ(result, -1);
        } else {
            EXPECT_TRUE(rec.Of(Event::FX).empty());
            const auto builtin = rec.Of(Event::Builtin);
            ASSERT_EQ(builtin.size(), 1u);
            EXPECT_EQ(builtin[0]->a, row.kind);
            // The effect sits 1 above the point, while its origin, kept in direction, stays at the
            // point.
            EXPECT_FLOAT_EQ(builtin[0]->position.y, p.y + 1.0f);
            EXPECT_FLOAT_EQ(builtin[0]->direction.y, p.y) << "the origin at the point itself";
            EXPECT_FLOAT_EQ(builtin[0]->damage, static_cast<float>(g_EffectKindTable[row.kind].defaultDuration));
            EXPECT_GE(builtin[0]->f, 0.7f);
            EXPECT_LT(builtin[0]->f, 1.0f);
            EXPECT_EQ(result, builtin[0]->slot);
            // For a kind that is not built, only the agreement of result and recorded slot is
            // checked; a valid slot is demanded of the built ones alone.
            if (IsEffectKindBuilt(row.kind)) {
                EXPECT_GE(result, 0);
            }
        }
        const auto shake = rec.Of(Event::Shake);
        if (row.shakeMs == 0) {
            EXPECT_TRUE(shake.empty());
        } else {
            ASSERT_EQ(shake.size(), 1u);
            EXPECT_FLOAT_EQ(shake[0]->f, row.shake);
            EXPECT_EQ(shake[0]->a, row.shakeMs);
        }
        const auto sounds = rec.Of(Event::Sound);
        if (row.soundLo < 0) {
            EXPECT_TRUE(sounds.empty());
        } else {
            ASSERT_EQ(sounds.size(), 1u);
            EXPECT_GE(sounds[0]->a, row.soundLo);
            EXPECT_LE(sounds[0]->a, row.soundHi);
        }
        EXPECT_EQ(rec.Of(Event::Crater).size(), row.crater ? 1u : 0u);
        // The requests are not damaging, and each row still sends one blast.
        EXPECT_EQ(rec.Of(Event::Blast).size(), 1u);
    }
}

TEST_F(ExplosionTest, ImpactKindFourteenLeavesACraterOnlyNearTheTerrain) {
    struct Case {
        float terrain;
        bool crater;
    };
    // With the impact at y 20 the gap to the terrain must be below 2 on either side: 18.1 is 1.9
    // away and gets a crater, 18.0 is exactly 2 away and does not. The field height stays at 20,
    // so the terrain alone decides.
    for (const Case& c : {Case{20.0f, true}, Case{18.1f, true}, Case{21.9f, true}, Case{18.0f, false},
                          Case{22.5f, false}, Case{-40.0f, false}}) {
        SCOPED_TRACE(c.terrain);
        rec.terrain = c.terrain;
        rec.events.clear();
        manager->CreateImpact(Request(14, {100.5f, 20.0f, 60.25f}));
        EXPECT_EQ(rec.Of(Event::Crater).size(), c.crater ? 1u : 0u);
        ASSERT_EQ(rec.Of(Event::Shake).size(), 1u);
        // The shake does not depend on the crater and comes in each case.
        EXPECT_FLOAT_EQ(rec.Of(Event::Shake)[0]->f, 0.5f);
    }
}

TEST_F(ExplosionTest, ImpactCratersDrawFromTheEffectsGenerator) {
    const V3 p{100.5f, 20.0f, 60.25f};
    const int first = static_cast<int>(game.GetRandomInt(1, 4));
    const int sound = static_cast<int>(fx.GetRandomInt(2, 4));
    // The false picks the effects generator for the size draw. The game generator is then used for
    // the debris alone, which the final comparison confirms.
    const T_CraterRequest crater = ExpectedCrater(p, 100.0f, false);
    manager->CreateImpact(Request(8, p));
    ASSERT_EQ(rec.Of(Event::Debris).size(), 1u);
    EXPECT_EQ(rec.Of(Event::Debris)[0]->a, first);
    EXPECT_EQ(rec.Of(Event::Sound)[0]->a, sound);
    ASSERT_EQ(rec.Of(Event::Crater).size(), 1u);
    ExpectCrater(rec.Of(Event::Crater)[0]->crater, crater);
    ExpectGeneratorsReplayed();
}

TEST_F(ExplosionTest, AWeakWeaponsImpactThrowsOneElement) {
    rec.weaponDamage = 19.0f;  // m = 1
    for (std::uint32_t seed = 1; seed <= 30; ++seed) {
        GetGameRandomizer() = CRandomizer(seed, 2 * seed, 9);
        rec.events.clear();
        manager->CreateImpact(Request(13, {10.0f, 20.0f, 10.0f}, false, FakeUnit()));
        ASSERT_EQ(rec.Of(Event::Debris).size(), 1u);
        EXPECT_EQ(rec.Of(Event::Debris)[0]->a, 1);
    }
    // And a strong one follows the rule: 1 unless R1 mod 3 is 0, then 1 + R2 mod 7.
    rec.weaponDamage = 500.0f;
    for (std::uint32_t seed = 1; seed <= 30; ++seed) {
        GetGameRandomizer() = CRandomizer(seed, 2 * seed, 9);
        CRandomizer replay = GetGameRandomizer();
        const std::uint32_t r1 = replay.Mix();
        // Not the explosion's rule: a first draw of 7 leaves remainder 1 and gives one element,
        // while 6 followed by 10 gives 1 + 3 = 4. The second draw is made only when the first
        // divides by 3.
        const int n = r1 % 3u != 0u ? 1 : 1 + static_cast<int>(replay.Mix() % 7u);
        rec.events.clear();
        manager->CreateImpact(Request(13, {10.0f, 20.0f, 10.0f}, false, FakeUnit()));
        EXPECT_EQ(rec.Of(Event::Debris)[0]->a, n) << seed;
    }
}

TEST_F(ExplosionTest, ImpactKindsOutsideTheTablesAreRefused) {
    // Kind 32 still has a row, so 33 is the first number past the end.
    for (int kind : {-1, 33, 1000}) {
        rec.events.clear();
        // At y 2 and damaging, an accepted kind would splash and do damage, so the empty record
        // shows that the kind is refused before either step.
        EXPECT_EQ(manager->CreateImpact(Request(kind, {10.0f, 2.0f, 10.0f}, true)), -1);
        EXPECT_TRUE(rec.events.empty()) << kind;
    }
    // A refused request must not use up a draw, or later effects would change.
    ExpectGeneratorsReplayed();
}

TEST_F(ExplosionTest, WithoutAFieldThereIsNoWaterAndNoCrater) {
    rec.field = false;
    // y -50 is far below the water level of 5, but without a field that level does not count and
    // the ordinary effect is started.
    manager->CreateExplosion(Request(10, {10.0f, -50.0f, 10.0f}, true));
    EXPECT_TRUE(rec.Of(Event::Builtin).empty());
    EXPECT_TRUE(rec.Of(Event::Crater).empty());
    EXPECT_EQ(rec.Of(Event::FX).size(), 1u);
    EXPECT_EQ(rec.Of(Event::Shake).size(), 1u);
    EXPECT_EQ(rec.Of(Event::Explosion).size(), 1u);
}

TEST_F(ExplosionTest, OutsideTheMapOrHighAboveTheGroundThereIsNoCraterButTheRestHappens) {
    // The map is 256 by 128, so x 256 and z 128 are the first values outside. NAN and 1e30 do not
    // fit in an int, so they have to be rejected before the conversion to a cell. In the last case
    // the point is in the map but 2 above the ground, which is already too high.
    for (V3 p : {V3{-1.0f, 20.0f, 10.0f}, V3{256.0f, 20.0f, 10.0f}, V3{10.0f, 20.0f, 128.0f}, V3{10.0f, 20.0f, -3.0f},
                 V3{NAN, 20.0f, 10.0f}, V3{1e30f, 20.0f, 10.0f}, V3{10.0f, 22.0f, 10.0f}}) {
        rec.events.clear();
        manager->CreateExplosion(Request(15, p, true));
        EXPECT_TRUE(rec.Of(Event::Crater).empty()) << p.x << " " << p.y << " " << p.z;
        EXPECT_EQ(rec.Of(Event::Shake).size(), 1u);
        // Missing the map costs only the crater; damage and shake are still sent.
        EXPECT_EQ(rec.Of(Event::AreaDamage).size(), 1u);
    }
    // Just inside: trunc(-0.5) is cell 0, and 255.9 is the last column.
    for (V3 p : {V3{-0.5f, 20.0f, 10.0f}, V3{255.9f, 20.0f, 127.9f}, V3{10.0f, 21.9f, 10.0f}}) {
        rec.events.clear();
        manager->CreateExplosion(Request(15, p));
        EXPECT_EQ(rec.Of(Event::Crater).size(), 1u) << p.x << " " << p.y << " " << p.z;
    }
}

TEST_F(ExplosionTest, WithoutServicesAnExplosionStillStartsItsEffects) {
    // Null is a valid setting: the recorder is out of the way and the effects must start without
    // it.
    SetExplosionServices(nullptr);
    EXPECT_EQ(manager->CreateExplosion(Request(9)), -1);
    // Kind 17 takes the built-in path, so its slot can be looked up in the manager even though
    // nothing is recorded.
    const std::int32_t slot = manager->CreateImpact(Request(17));
    EXPECT_GE(slot, 0);
    EXPECT_EQ(manager->GetSlot(slot)->kind, 17);
}

}  // namespace explosion_test
