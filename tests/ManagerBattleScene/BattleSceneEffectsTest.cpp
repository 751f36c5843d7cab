// The presentation's combat effects on recording services: gunfire and flak windows, torpedo hits
// and wakes, the atomic detonation, impacts on land and sea, downed aircraft, ships under fire and
// burning wrecks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "BattleSceneFakes.h"
#include "Manager/BattleScene/BattleScene.h"

namespace {

using TFxActor = TBattleSceneActor;
using TFxScene = CMANBattleScene;

// Scales the point to the given distance from the globe centre and keeps its direction. The point
// must not be the origin, since its length is the divisor.
vector3<float> FxLift(vector3<float> p, float radius) { return p * (radius / p.Length()); }

// The tests write the scene's fields directly instead of opening a battle, call
// UpdateCombatEffects and then read what the fake services recorded. Effects and sounds are told
// apart by their definition and sound numbers.
class BattleSceneEffectsTest : public ::testing::Test {
protected:
    // gtest calls this before each test, and the table-driven tests call it again for each row, so
    // that counts and random draws of one row do not leak into the next.
    void SetUp() override {
        // Each case of a table starts again from nothing.
        scene.reset();
        // Assigning here frees the previous services. The old scene must be gone by then, because
        // its destructor still calls the services it points to.
        services = std::make_unique<battlescenefakes::FakeBattleSceneServices>();
        scene = std::make_unique<TFxScene>(services.get());
        // A fixed seed makes the draws repeat from run to run, so an expectation such as "at least
        // one shot in 20 frames" cannot pass once and fail the next time.
        scene->SeedRandom(4242u);
        scene->state = TFxScene::kStateAirVsAir;
        scene->battlePosition = vector3<float>{0.0f, 0.0f, 12.5f};
        scene->globeRadius = 12.5f;
        // Fire opens at this progress; the cases just below and exactly at 0.25 depend on it.
        scene->fightStart = 0.25f;
        services->clock = 1000;
    }

    // An actor of the kind in the map, flying above the battle (ships on the sea surface).
    TFxActor* Add(TFxScene::TActorMap& map, int kind, int id) {
        TFxActor* actor = scene->NewActor();
        actor->kind = kind;
        actor->unitId = id;
        // The range test relies on the ship kinds having consecutive numbers from kSubmarine to
        // kTroopship.
        const bool ship = kind >= TFxActor::kSubmarine && kind <= TFxActor::kTroopship;
        // The id shifts the actor sideways, so ids 1, 2 and 3 stand at x of about 0.1, 0.2 and
        // 0.3; ids that differ by 7 coincide. Ships end up at radius 12.488 and the others at
        // 13.25, well above the 12.64 at which the impact tests place their bombs.
        actor->position = FxLift(vector3<float>{0.1f * static_cast<float>(id % 7), 0.05f, 12.5f},
                                 ship ? 12.5f * 0.99903f : 12.5f * 1.06f);
        actor->endPoint = actor->position + vector3<float>{1.0f, 0.0f, 0.0f};
        actor->direction = vector3<float>{1.0f, 0.0f, 0.0f};
        map.emplace(id, actor);
        return actor;
    }

    // Map and kind are given separately and nothing checks that they match, so a caller has to
    // name a matching pair.
    TFxActor* AddAttacker(int map, int kind, int id) { return Add(scene->attackerMaps[map], kind, id); }
    TFxActor* AddDefender(int map, int kind, int id) { return Add(scene->defenderMaps[map], kind, id); }

    // A projectile of a list, owned by the scene (Close deletes it).
    TFxActor* AddProjectile(TFxScene::TActorList& list, int kind, const vector3<float>& at) {
        // Kind and position are the fields set here. A test that depends on the projectile's age
        // must set pathStart as well.
        auto* projectile = new TFxActor();
        projectile->kind = kind;
        projectile->position = at;
        list.push_back(projectile);
        return projectile;
    }

    // Counts since the last SetUp or the last time a test cleared the list, not per frame.
    std::size_t Effects(int definition) const {
        return static_cast<std::size_t>(std::count_if(services->effects.begin(), services->effects.end(),
                                                      [&](const auto& e) { return e.definition == definition; }));
    }
    // Both ends are included. Several events may play either of two neighbouring sounds, such as 5
    // or 6, and a range accepts both; equal ends ask for one particular sound.
    std::size_t Sounds(int first, int last) const {
        return static_cast<std::size_t>(std::count_if(services->soundsPlayed.begin(), services->soundsPlayed.end(), [&](const auto& s) {
            return s.sound >= first && s.sound <= last;
        }));
    }
    // Moves the clock by 50 ms per frame but leaves progress where the test put it. Twenty frames
    // are therefore twenty chances for a random effect at the same moment of the battle.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            services->clock += 50;
            scene->UpdateCombatEffects();
        }
    }

    // Members are destroyed in reverse order, so the services have to be declared before the
    // scene, whose destructor calls them.
    std::unique_ptr<battlescenefakes::FakeBattleSceneServices> services;
    std::unique_ptr<TFxScene> scene;
};

TEST_F(BattleSceneEffectsTest, AircraftFireOnlyBetweenFightStartAndSixTenths) {
    struct Case {
        float progress;
        bool fires;
    };
    // The window includes its start and excludes its end: 0.25 fires and 0.6 does not. The
    // neighbours 0.24 and 0.599 pin both edges from the other side.
    const Case cases[] = {{0.24f, false}, {0.25f, true}, {0.45f, true}, {0.599f, true}, {0.6f, false}, {0.9f, false}};
    for (const Case& c : cases) {
        SetUp();
        TFxActor* fighter = AddAttacker(TFxScene::kAttFighters, TFxActor::kFighter, 1);
        // The x values 1 and 4 here and 7 for the defender let the loop below recognise the side
        // from the position of a shot, with 6.5 as the border.
        fighter->gunPoints = {vector3<float>{1, 2, 3}, vector3<float>{4, 5, 6}};
        TFxActor* defender = AddDefender(TFxScene::kDefFighters, TFxActor::kFighter, 2);
        defender->gunPoints = {vector3<float>{7, 8, 9}};
        scene->progress = c.progress;
        Frames(20);
        SCOPED_TRACE(c.progress);
        // Asks whether there was fire at all, not how many shots, because the number depends on
        // the random draws.
        EXPECT_EQ(Effects(7) > 0, c.fires);
        EXPECT_EQ(Sounds(55, 55) > 0, c.fires);
        for (const auto& e : services->effects) {
            if (e.definition != 7) continue;
            const bool attacking = e.position.x < 6.5f;
            // The defender's gunfire is drawn at twice the attacker's scale.
            EXPECT_FLOAT_EQ(e.scale, attacking ? 0.0125f : 0.025f);
            EXPECT_EQ(e.duration, -5);
            EXPECT_EQ(e.position, e.second);
            // The shot points along the path still ahead of the aircraft, not normalised.
            // Repeating the same subtraction gives the same rounding, which is why an exact
            // comparison works.
            EXPECT_EQ(e.a, (attacking ? fighter : defender)->endPoint - (attacking ? fighter : defender)->position);
            EXPECT_EQ(e.word, 67174915u);
            EXPECT_TRUE(e.flag);
        }
        for (const auto& s : services->soundsPlayed)
            if (s.sound == 55) {
                EXPECT_EQ(s.position, (vector3<float>{0, 0, 0})) << "gunfire plays at the globe centre";
            }
    }
}

TEST_F(BattleSceneEffectsTest, WhoFiresDependsOnTheSidesPresent) {
    struct Case {
        bool defender;
        bool attackerBomber;
        bool attackersFire;
    };
    // Without defenders, attackers fire only when all of them are fighters.
    const Case cases[] = {{false, false, true}, {false, true, false}, {true, false, true}, {true, true, true}};
    // In the second row the fighter has guns too, yet no attacking shot may appear: one bomber
    // among the attackers silences the fighters beside it when there is no defender. The last row
    // shows that a defender lifts this.
    for (const Case& c : cases) {
        SetUp();
        AddAttacker(TFxScene::kAttFighters, TFxActor::kFighter, 1)->gunPoints = {vector3<float>{1, 0, 0}};
        if (c.attackerBomber)
            AddAttacker(TFxScene::kAttTacticalBombers, TFxActor::kTacticalBomber, 2)->gunPoints = {
                vector3<float>{2, 0, 0}};
        if (c.defender) AddDefender(TFxScene::kDefFighters, TFxActor::kFighter, 3)->gunPoints = {vector3<float>{3, 0, 0}};
        // Inside the firing window of 0.25 to 0.6, so silence can come only from the sides
        // present.
        scene->progress = 0.4f;
        Frames(20);
        std::size_t attacking = 0;
        std::size_t defending = 0;
        for (const auto& e : services->effects) {
            // Attackers have their guns at x 1 and 2 and the defender at 3, so 2.5 separates the
            // two counters.
            if (e.definition != 7) continue;
            (e.position.x < 2.5f ? attacking : defending) += 1;
        }
        EXPECT_EQ(attacking > 0, c.attackersFire) << c.defender << c.attackerBomber;
        EXPECT_EQ(defending > 0, c.defender);
    }
}

TEST_F(BattleSceneEffectsTest, DestroyedAircraftNeverFire) {
    AddAttacker(TFxScene::kAttFighters, TFxActor::kFighter, 1)->gunPoints = {vector3<float>{1, 0, 0}};
    TFxActor* defender = AddDefender(TFxScene::kDefFighters, TFxActor::kFighter, 2);
    defender->gunPoints = {vector3<float>{3, 0, 0}};
    // Set by hand, as the loss pass does not run here. With a death fraction of 0 the loss lies
    // 0.4 of the presentation back.
    defender->destroyed = true;
    defender->deathFraction = 0.0f;
    scene->progress = 0.4f;
    Frames(30);
    for (const auto& e : services->effects)
        if (e.definition == 7) {
            // The defender's gun is at x 3, so a shot from the wreck would break this limit. Other
            // effects, such as its smoke, are skipped by the definition check.
            EXPECT_LT(e.position.x, 2.5f);
        }
}

TEST_F(BattleSceneEffectsTest, FlakOnlyWithAntiAircraftGunsFromProgress35) {
    struct Case {
        bool antiAircraft;
        float progress;
        bool flak;
    };
    // The start at 0.35 is included, and 0.95 shows that flak does not stop at 0.6 as gunfire
    // does. The last row has a progress that would allow flak and lacks just the guns.
    const Case cases[] = {{true, 0.34f, false}, {true, 0.35f, true}, {true, 0.95f, true}, {false, 0.5f, false}};
    for (const Case& c : cases) {
        SetUp();
        AddAttacker(TFxScene::kAttLevelBombers, TFxActor::kLevelBomber, 1);
        scene->defenderHasAntiAircraft = c.antiAircraft;
        scene->progress = c.progress;
        Frames(20);
        SCOPED_TRACE(c.progress);
        EXPECT_EQ(Effects(27) > 0, c.flak);
        // Each burst brings one sound, 32 or 33. In the rows without flak both counts must be
        // zero.
        EXPECT_EQ(Sounds(32, 33), Effects(27));
        for (const auto& e : services->effects) {
            if (e.definition != 27) continue;
            EXPECT_FLOAT_EQ(e.scale, 0.003f);
            // Growth outwards by steps of 2 % and offsets that are never negative.
            EXPECT_GE(e.position.x, 0.0f);
            // The battle position has x and y of 0, so growing it outwards leaves them at 0 and
            // whatever stands here comes from the offsets.
            EXPECT_GE(e.position.y, 0.0f);
            EXPECT_GE(e.position.z, 12.5f);
            // The highest burst is 12.5 grown by 10 % to 13.75, plus an offset of up to 0.12,
            // which makes 13.87; the last term allows for rounding.
            EXPECT_LE(e.position.z, 12.5f * 1.1f + 0.12f + 1e-4f);
        }
    }
}

TEST_F(BattleSceneEffectsTest, TorpedoHitsOnlyStrictlyBetweenAges70And71) {
    struct Case {
        float age;
        bool hit;
        bool wakes;
    };
    // The age decides between three phases: up to and including 0.7 the torpedo leaves a wake,
    // between 0.7 and 0.71 it hits, and from 0.71 on it shows nothing. The rows at 0.7 and 0.71
    // fix which phase owns the borders.
    const Case cases[] = {{0.5f, false, true}, {0.7f, false, true}, {0.705f, true, false}, {0.71f, false, false},
                          {0.9f, false, false}};
    for (const Case& c : cases) {
        SetUp();
        scene->state = TFxScene::kStateNaval;
        const vector3<float> at = FxLift(vector3<float>{0.3f, 0.1f, 12.5f}, 12.5f * 0.99903f);
        TFxActor* torpedo = AddProjectile(scene->defenderTorpedoes, TFxActor::kTorpedo, at);
        // The list and this map hold the same pointer, so the torpedo may be deleted through just
        // one of them.
        scene->defenderTorpedoEffects.emplace(69, torpedo);
        // The age is progress - pathStart: from 0 it is the progress itself, exactly.
        torpedo->pathStart = 0.0f;
        scene->progress = c.age;
        services->clock += 50;
        scene->UpdateCombatEffects();
        SCOPED_TRACE(c.age);
        EXPECT_EQ(scene->shakeEvents.size(), c.hit ? 1u : 0u);
        std::size_t hits = 0;
        std::size_t wakes = 0;
        for (const auto& e : services->effects) {
            // Hit and wake share one definition. Stopping at another definition keeps the sorting
            // by scale below meaningful.
            ASSERT_EQ(e.definition, 101);
            // A hit is 10 spacings large and a wake 6. The exact comparison needs the product
            // written as the scene forms it; a rounding difference would count a hit as a wake.
            if (e.scale == 10.0f * scene->shipSpacing) {
                ++hits;
                // The hit is raised to 12.505, just above the globe radius, while the torpedo
                // itself runs at 12.488.
                EXPECT_NEAR(e.position.Length(), 12.5f * 1.0004f, 1e-4f);
                EXPECT_EQ(e.duration, 0);
            } else {
                ++wakes;
                EXPECT_FLOAT_EQ(e.scale, 6.0f * scene->shipSpacing);
                EXPECT_NEAR(e.c.Length(), 1.0f, 1e-5f);
            }
        }
        EXPECT_EQ(hits, c.hit ? 1u : 0u);
        EXPECT_EQ(wakes, c.wakes ? 1u : 0u);
        EXPECT_EQ(Sounds(7, 8), c.hit ? 1u : 0u);
    }
}

TEST_F(BattleSceneEffectsTest, EveryRunningTorpedoWakesEveryTorpedoOfItsSide) {
    scene->state = TFxScene::kStateNaval;
    scene->progress = 0.5f;
    // At progress 0.5 the ages are 0.4, 0.3 and 0.9, and the last is past the wake phase that ends
    // at 0.7.
    const float starts[] = {0.1f, 0.2f, -0.4f};  // two running, one spent
    for (int i = 0; i < 3; ++i) {
        TFxActor* t = AddProjectile(scene->attackerTorpedoes, TFxActor::kTorpedo,
                                    FxLift(vector3<float>{0.1f * static_cast<float>(i), 0.0f, 12.5f}, 12.48f));
        t->pathStart = starts[i];
        scene->attackerTorpedoEffects.emplace(69, t);
    }
    scene->UpdateCombatEffects();
    // Two running torpedoes times three torpedoes of the side make six wakes; the spent one causes
    // none itself but still receives them.
    ASSERT_EQ(services->effects.size(), 6u);
    // Each running torpedo goes through the whole side in list order, so the positions repeat as
    // 0, 1, 2, 0, 1, 2.
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(services->effects[i].position, scene->attackerTorpedoes[i % 3]->position);
}

TEST_F(BattleSceneEffectsTest, AtomicSceneShowsOnlyTheDetonation) {
    scene->state = TFxScene::kStateAtomic;
    // Lets the globe explosion start once; after that the flag must not trigger it again, as the
    // counts at the end show.
    scene->explosionPending = true;
    scene->defenderHasAntiAircraft = true;
    scene->progress = 0.5f;
    TFxActor* bomber = AddAttacker(TFxScene::kAttLevelBombers, TFxActor::kLevelBomber, 1);
    bomber->destroyed = true;
    // Equal to the progress, the moment at which a downed aircraft would explode in another state.
    // Together with the flak, the fighter's guns and the wreck, this offers several effects that
    // the atomic state has to suppress.
    bomber->deathFraction = 0.5f;
    AddAttacker(TFxScene::kAttFighters, TFxActor::kFighter, 2)->gunPoints = {vector3<float>{1, 0, 0}};
    AddDefender(TFxScene::kDefBattleships, TFxActor::kBattleship, 3)->destroyed = true;

    // No bomb yet: nothing at all.
    Frames(5);
    EXPECT_TRUE(services->effects.empty());
    EXPECT_TRUE(services->soundsPlayed.empty());
    EXPECT_TRUE(services->explosionsStarted.empty());

    // A bomb above the band, then in it for two frames.
    const vector3<float> high{0.0f, 0.0f, 12.8f};
    const vector3<float> band{0.0f, 0.0f, 12.64f};
    // This shot is at the right height from the start, yet the next frame stays silent: the
    // detonation looks at the level bombers' bombs.
    AddProjectile(scene->tacticalBomberShots, TFxActor::kBullet, band);
    TFxActor* bomb = AddProjectile(scene->levelBomberBombs, TFxActor::kBullet, high);
    Frames(1);
    EXPECT_TRUE(services->soundsPlayed.empty());
    bomb->position = band;
    // Sound and shake come once per frame in the band, hence two of each, whereas the globe
    // explosion starts in the first of these frames and not again.
    Frames(2);
    EXPECT_TRUE(services->effects.empty()) << "no smoke, flashes, crashes or splashes";
    ASSERT_EQ(services->soundsPlayed.size(), 2u);
    for (const auto& s : services->soundsPlayed) {
        EXPECT_EQ(s.sound, 295);
        EXPECT_EQ(s.position, band);
    }
    EXPECT_EQ(services->explosionsStarted.size(), 1u) << "the globe explosion starts once";
    EXPECT_EQ(scene->shakeEvents.size(), 2u);
}

TEST_F(BattleSceneEffectsTest, BombImpactsOnLandSeaAndNowhere) {
    struct Case {
        int territory;
        bool sea;
        int definition;
    };
    // Land gives definition 100 and sea 101. A point in no territory, answered with -1, is treated
    // as land.
    const Case cases[] = {{12, false, 100}, {345, true, 101}, {-1, false, 100}};
    for (const Case& c : cases) {
        SetUp();
        services->territoryAtPoints = c.territory;
        if (c.sea) services->seaTerritories.insert(c.territory);
        // Lies on the y axis while the second bomb lies on the z axis, so a wrong impact from that
        // bomb would show in the position check.
        const vector3<float> band{0.0f, 12.64f, 0.0f};
        AddProjectile(scene->tacticalBomberShots, TFxActor::kBullet, band);
        AddProjectile(scene->levelBomberBombs, TFxActor::kBullet, vector3<float>{0.0f, 0.0f, 12.63f});  // not above
        Frames(2);
        SCOPED_TRACE(c.territory);
        ASSERT_EQ(services->effects.size(), 2u) << "one impact per frame in the band";
        for (const auto& e : services->effects) {
            EXPECT_EQ(e.definition, c.definition);
            EXPECT_EQ(e.position, band);
            // A sea impact passes its own position as the last vector, a land impact the zero
            // vector.
            EXPECT_EQ(e.c, c.sea ? band : vector3<float>{});
            EXPECT_EQ(e.duration, 5);
            EXPECT_FLOAT_EQ(e.scale, 0.04f);
        }
        ASSERT_EQ(services->soundsPlayed.size(), 2u);
        // Maps each pair of sounds to its odd member: 5 and 6 become 5, 7 and 8 become 7. Either
        // sound of the right pair passes.
        for (const auto& s : services->soundsPlayed) EXPECT_EQ(s.sound - (s.sound % 2 == 0), c.sea ? 7 : 5);
        EXPECT_EQ(scene->shakeEvents.size(), 2u);
    }
}

TEST_F(BattleSceneEffectsTest, DowningAndCrashOfAircraft) {
    services->territoryAtPoints = 345;
    services->seaTerritories.insert(345);
    scene->progress = 0.4f;
    // High enough to count as an impact, as in the bomb test, and over territory 345, which is
    // sea.
    const vector3<float> sea{12.64f, 0.0f, 0.0f};
    TFxActor* level = AddAttacker(TFxScene::kAttLevelBombers, TFxActor::kLevelBomber, 1);
    TFxActor* fighter = AddDefender(TFxScene::kDefFighters, TFxActor::kFighter, 2);
    for (TFxActor* a : {level, fighter}) {
        a->destroyed = true;
        // Progress is 0.01 past this value, inside the 0.025 in which an aircraft explodes instead
        // of smoking.
        a->deathFraction = 0.39f;
        a->position = sea;
    }
    scene->UpdateCombatEffects();
    // Both explode (within 0.025 of their moment) and crash into the sea.
    EXPECT_EQ(Effects(14), 2u);
    EXPECT_EQ(Effects(0), 0u);
    EXPECT_EQ(Effects(101), 2u);
    EXPECT_EQ(Sounds(0, 1), 2u);
    ASSERT_EQ(Sounds(60, 60), 2u);
    for (const auto& s : services->soundsPlayed)
        if (s.sound == 60) {
            EXPECT_EQ(s.flags, 3u);
        }
    // Two handles for four or more sounds played: the crash sounds are not kept, just the two of
    // number 60.
    EXPECT_EQ(scene->sounds.size(), 2u) << "the long falling sounds are kept for close";
    // The level bomber's crash sounds like land, the fighter's like sea.
    std::vector<int> crash;
    // Collects the crash sounds in playing order. The attacker's aircraft is handled before the
    // defender's, so the first entry belongs to the level bomber.
    for (const auto& s : services->soundsPlayed)
        if (s.sound >= 5 && s.sound <= 8) crash.push_back(s.sound);
    ASSERT_EQ(crash.size(), 2u);
    EXPECT_TRUE(crash[0] == 5 || crash[0] == 6);
    EXPECT_TRUE(crash[1] == 7 || crash[1] == 8);
    EXPECT_TRUE(scene->shakeEvents.empty()) << "aircraft crashes do not shake";

    // Later they only smoke.
    services->effects.clear();
    services->soundsPlayed.clear();
    // Now 0.11 past the loss, so the explosion is over. The position must be raised as well, or
    // both aircraft would crash again.
    scene->progress = 0.5f;
    level->position = fighter->position = vector3<float>{0.0f, 0.0f, 13.0f};
    scene->UpdateCombatEffects();
    ASSERT_EQ(services->effects.size(), 2u);
    for (const auto& e : services->effects) {
        EXPECT_EQ(e.definition, 0);
        EXPECT_EQ(e.duration, -5);
        EXPECT_FLOAT_EQ(e.scale, 0.03f);
    }
    EXPECT_TRUE(services->soundsPlayed.empty());
}

TEST_F(BattleSceneEffectsTest, FlyingBombsSmokeEveryFrameAndShakeOnImpact) {
    struct Case {
        int map;
        int kind;
        float scale;
    };
    const Case cases[] = {{TFxScene::kAttV1, TFxActor::kV1, 0.06f}, {TFxScene::kAttV2, TFxActor::kV2, 0.068f}};
    for (const Case& c : cases) {
        SetUp();
        // The state has to match the weapon in the map, since SetUp leaves the scene in the air
        // battle.
        scene->state = c.kind == TFxActor::kV1 ? TFxScene::kStateV1 : TFxScene::kStateV2;
        TFxActor* bomb = AddAttacker(c.map, c.kind, 1);
        bomb->destroyed = true;
        bomb->deathFraction = 0.0f;
        // An aircraft this close to its loss would explode; a flying bomb already smokes, once per
        // frame.
        scene->progress = 0.01f;
        bomb->position = vector3<float>{0.0f, 0.0f, 13.0f};
        Frames(2);
        EXPECT_EQ(Effects(0), 2u);
        for (const auto& e : services->effects) EXPECT_EQ(e.duration, 1);
        // Moves the bomb down to impact height. A single frame follows, because an impact repeats
        // for as long as the bomb stays there.
        bomb->position = vector3<float>{0.0f, 0.0f, 12.625f};
        Frames(1);
        ASSERT_EQ(Effects(100), 1u);
        // The impact must be the last effect recorded in that frame. The assertion above makes
        // sure the list is not empty before back() is used.
        EXPECT_FLOAT_EQ(services->effects.back().scale, c.scale);
        EXPECT_EQ(services->effects.back().duration, 50);
        // Unlike the crash of an aircraft, this impact shakes the camera.
        EXPECT_EQ(scene->shakeEvents.size(), 1u);
        EXPECT_EQ(Sounds(5, 6), 1u);
    }
}

TEST_F(BattleSceneEffectsTest, ShipsUnderFireAndBurningWrecks) {
    scene->state = TFxScene::kStateNaval;
    scene->progress = 0.3f;
    TFxActor* sub = AddAttacker(TFxScene::kAttSubmarines, TFxActor::kSubmarine, 1);
    sub->cannonPoints = {vector3<float>{9, 9, 9}};
    // The submarine has a cannon point of its own, so a flash at 9, 9, 9 would reveal that it
    // fired.
    sub->destroyed = true;
    TFxActor* battleship = AddDefender(TFxScene::kDefBattleships, TFxActor::kBattleship, 2);
    battleship->cannonPoints = {vector3<float>{1, 1, 1}, vector3<float>{2, 2, 2}};
    TFxActor* wreck = AddDefender(TFxScene::kDefCruisers, TFxActor::kCruiser, 3);
    wreck->cannonPoints = {vector3<float>{3, 3, 3}};
    wreck->destroyed = true;
    // Flashes, fires and splashes are drawn at random, so many frames are run: 400 of them, 20
    // seconds of clock, with progress held at 0.3.
    Frames(400);
    std::size_t flashes = 0;
    std::vector<vector3<float>> fires;
    for (const auto& e : services->effects) {
        if (e.definition == 103) {
            ++flashes;
            EXPECT_TRUE(e.position == battleship->cannonPoints[0] || e.position == battleship->cannonPoints[1])
                << "neither the submarine nor the wreck fires";
            EXPECT_FLOAT_EQ(e.scale, 12.0f * scene->shipSpacing);
        } else if (e.definition == 18) {
            fires.push_back(e.position);
            // The second point lies a tenth further out from the globe centre, straight above the
            // fire.
            EXPECT_EQ(e.second, e.position * 1.1f);
            EXPECT_EQ(e.c, e.position);
            EXPECT_FLOAT_EQ(e.scale, 15.0f * scene->shipSpacing);
        } else {
            // What is neither a flash nor a fire has to be a splash, and it lies on the lowered
            // sea surface rather than at the globe radius.
            ASSERT_EQ(e.definition, 101);
            EXPECT_NEAR(e.position.Length(), 12.5f * scene->lowFactor, 1e-4f);
            EXPECT_EQ(e.c, e.position);
            EXPECT_FLOAT_EQ(e.scale, 24.0f * scene->shipSpacing);
        }
    }
    EXPECT_GT(flashes, 0u);
    EXPECT_EQ(Sounds(10, 11), flashes);
    // Both wrecks burn, the submarine included, within 3 x 10 spacings of their position.
    bool subBurns = false;
    bool cruiserBurns = false;
    for (const vector3<float>& x : fires) {
        const float toSub = (x - sub->position).Length();
        const float toCruiser = (x - wreck->position).Length();
        // The offset is at most 10 spacings along each of three directions, so the distance cannot
        // exceed their sum of 30. A fire is compared with the nearer wreck, because the effect
        // does not say which ship it belongs to.
        EXPECT_LE(std::min(toSub, toCruiser), 30.0f * scene->shipSpacing + 1e-4f);
        // The flags gather over all fires; one fire near each wreck is enough.
        subBurns = subBurns || toSub < toCruiser;
        cruiserBurns = cruiserBurns || toCruiser <= toSub;
    }
    EXPECT_TRUE(subBurns);
    EXPECT_TRUE(cruiserBurns);
}

TEST_F(BattleSceneEffectsTest, NoShipFireBeforeFightStart) {
    scene->state = TFxScene::kStateNaval;
    // Below the fight start of 0.25. Both ships are intact and armed, so the progress alone keeps
    // them quiet for the 200 frames, splashes included.
    scene->progress = 0.2f;
    AddAttacker(TFxScene::kAttBattleships, TFxActor::kBattleship, 1)->cannonPoints = {vector3<float>{1, 1, 1}};
    AddDefender(TFxScene::kDefBattleships, TFxActor::kBattleship, 2)->cannonPoints = {vector3<float>{2, 2, 2}};
    Frames(200);
    EXPECT_TRUE(services->effects.empty());
    EXPECT_TRUE(services->soundsPlayed.empty());
}

}  // namespace
