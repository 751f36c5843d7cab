// The presentation's frame on recording services: which actors a frame places, when the losses
// fall and how they roll, where the flags go, the group spacing, the release of a group and what
// the destructor leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "BattleSceneFakes.h"
#include "BattleSceneSupport.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Sprite2D.h"
#include "Manager/BattleScene/BattleScene.h"

namespace {

constexpr float kFramePi = 3.14159265f;

// Kinds of the attacker maps and the defender maps, in record order.
constexpr int kFrameAttackerKinds[CMANBattleScene::kAttackerMaps] = {11, 12, 0, 1, 2, 4, 3, 5, 6, 7, 8, 9, 10};
// Lacks the two leading entries of the attacker's list, so the same kind sits two places earlier:
// kind 4 has index 3 here and 5 there. Entries must follow the map order, and a missing one would
// silently become 0.
constexpr int kFrameDefenderKinds[CMANBattleScene::kDefenderMaps] = {0, 1, 2, 4, 3, 5, 6, 7, 8, 9, 10};

vector3<float> FrameLift(vector3<float> p, float radius) { return p * (radius / p.Length()); }

// Builds actors with real paths in a scene that was never opened, then drives it through Update or
// single passes. Tests choose the time by setting the fake clock relative to startTime.
class BattleSceneFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = std::make_unique<CMANBattleScene>(&services);
        scene->SeedRandom(777u);
        scene->battlePosition = vector3<float>{0.0f, 0.0f, 12.5f};
        scene->originPosition = FrameLift(vector3<float>{-3.0f, 0.0f, 12.5f}, 12.5f);
        scene->globeRadius = 12.5f;
        scene->startTime = 1000;
        // Must match duration. With a start at 1000, a clock of 4500 means 3500 of 7000 ms, a
        // progress of 0.5.
        scene->invDuration = 1.0f / 7000.0f;
        scene->duration = 7000.0f;
    }

    // An actor of the kind with a path across the battle point; its position starts at the
    // origin so that a placement shows.
    TBattleSceneActor* AddActor(CMANBattleScene::TActorMap& map, int kind, int id, float deathFraction = 10.0f) {
        TBattleSceneActor* actor = scene->NewActor();
        actor->kind = kind;
        actor->unitId = id;
        // The default of 10 lies far beyond any progress reached here, so such an actor survives.
        actor->deathFraction = deathFraction;
        const bool ship = kind >= TBattleSceneActor::kSubmarine && kind <= TBattleSceneActor::kTroopship;
        const float radius = ship ? 12.5f * 0.99903f : 12.5f * 1.06f;
        const float offset = 0.01f * static_cast<float>(id % 17);
        actor->startPoint = FrameLift(vector3<float>{-1.0f, offset, 12.5f}, radius);
        actor->endPoint = FrameLift(vector3<float>{1.0f, offset, 12.5f}, radius);
        actor->heightMode = ship ? -1 : 1;
        // Cleared before the path is built; a test that wants another roll sets it afterwards.
        if (ship || actor->IsVWeapon()) actor->rollStep = 0.0f;
        scene->BuildActorPath(*actor, true);
        // Comes after the path is built, so a position left by that step cannot pass for a
        // placement by Update.
        actor->position = vector3<float>{0.0f, 0.0f, 0.0f};
        map.emplace(id, actor);
        return actor;
    }

    // One actor in every map; returns them in record order (attacker maps, then defender maps).
    std::vector<TBattleSceneActor*> FillEveryMap(float deathFraction = 10.0f) {
        std::vector<TBattleSceneActor*> all;
        int id = 1;
        for (int m = 0; m < CMANBattleScene::kAttackerMaps; ++m)
            all.push_back(AddActor(scene->attackerMaps[m], kFrameAttackerKinds[m], id++, deathFraction));
        for (int m = 0; m < CMANBattleScene::kDefenderMaps; ++m)
            all.push_back(AddActor(scene->defenderMaps[m], kFrameDefenderKinds[m], id++, deathFraction));
        return all;
    }

    // An untouched actor has squared length 0, while a point on a path near the globe has more
    // than 150; the limit of 1 just separates the two.
    static bool Placed(const TBattleSceneActor& actor) { return actor.position.LengthSq() > 1.0f; }

    // Declared before the scene so that it is destroyed after it; the scene holds a pointer to it.
    battlescenefakes::FakeBattleSceneServices services;
    std::unique_ptr<CMANBattleScene> scene;
};

TEST_F(BattleSceneFrameTest, SetUpCallPlacesEveryActorWithoutProgressOrEffects) {
    const std::vector<TBattleSceneActor*> all = FillEveryMap();
    services.clock = 4500;  // half the presentation later: the set-up call must not look at it
    // Marks the coming update as the first one, and the call has to clear the mark.
    scene->firstUpdate = true;
    scene->Update(true);
    EXPECT_FALSE(scene->firstUpdate);
    EXPECT_EQ(scene->progress, 0.0f);
    // Includes the ships, which later frames stop moving.
    for (const TBattleSceneActor* actor : all) EXPECT_TRUE(Placed(*actor)) << "kind " << actor->kind;
    EXPECT_TRUE(scene->tacticalBomberShots.empty());
    EXPECT_TRUE(scene->levelBomberBombs.empty());
    EXPECT_TRUE(scene->attackerTorpedoes.empty());
    EXPECT_TRUE(scene->defenderTorpedoes.empty());
    EXPECT_TRUE(services.effects.empty());
    EXPECT_TRUE(services.soundsPlayed.empty());
    for (const TBattleSceneActor* actor : all) EXPECT_FALSE(actor->destroyed);
}

TEST_F(BattleSceneFrameTest, ShipsMoveOnlyWhileProgressIsBelowOnePercent) {
    const std::vector<TBattleSceneActor*> all = FillEveryMap();
    struct Case {
        std::uint32_t elapsed;
        bool shipsMove;
    };
    // 1 % of 7000 ms is 70 ms.
    for (const Case c : {Case{50, true}, Case{69, true}, Case{70, false}, Case{3000, false}}) {
        // Sends the actors back to the origin before each case; otherwise a ship placed in an
        // earlier case would still look placed.
        for (TBattleSceneActor* actor : all) actor->position = vector3<float>{0.0f, 0.0f, 0.0f};
        services.clock = scene->startTime + c.elapsed;
        scene->Update(false);
        for (const TBattleSceneActor* actor : all) {
            const bool ship = actor->IsShip();
            // Ships move at 69 ms, which is 0.00986, and no longer at 70 ms, which is 0.01.
            // Aircraft and flying bombs must be placed in all four cases.
            EXPECT_EQ(Placed(*actor), ship ? c.shipsMove : true) << "kind " << actor->kind << " at " << c.elapsed;
        }
    }
}

TEST_F(BattleSceneFrameTest, SurvivorsNeverFallAndAZeroDeathFractionFallsInTheFirstFullFrame) {
    TBattleSceneActor* survivor = AddActor(scene->attackerMaps[CMANBattleScene::kAttFighters], 4, 1, 10.0f);
    TBattleSceneActor* doomed = AddActor(scene->defenderMaps[CMANBattleScene::kDefFighters], 4, 2, 0.0f);
    TBattleSceneActor* late = AddActor(scene->attackerMaps[CMANBattleScene::kAttTacticalBombers], 0, 3, 0.5f);
    services.clock = scene->startTime;
    scene->Update(true);
    EXPECT_FALSE(doomed->destroyed) << "the set-up call decides no loss";
    services.clock = scene->startTime + 50;
    scene->Update(false);
    EXPECT_TRUE(doomed->destroyed);
    // The new path begins at the progress of the frame that noticed the loss, 50 / 7000, not at
    // the death fraction of 0.
    EXPECT_FLOAT_EQ(doomed->pathStart, 50.0f / 7000.0f);
    EXPECT_FALSE(late->destroyed);
    // To 1.3 of the base duration (the atomic scene's end) in 50 ms frames.
    for (std::uint32_t t = 100; t <= 9100; t += 50) {
        services.clock = scene->startTime + t;
        scene->Update(false);
        // A fraction of 0.5 is reached at 3500 ms. Up to the frame before, the bomber must be
        // flying; the frame at 3500 itself is left open because rounding could decide it.
        if (t < 3500) {
            EXPECT_FALSE(late->destroyed) << t;
        }
    }
    EXPECT_TRUE(late->destroyed);
    EXPECT_FALSE(survivor->destroyed);
    // One entry despite more than 180 further frames: an actor joins the downed list of its side
    // when it falls, not in each frame after.
    EXPECT_EQ(scene->defenderDownedList, (CMANBattleScene::TActorList{doomed}));
    EXPECT_EQ(scene->attackerDownedList, (CMANBattleScene::TActorList{late}));
}

TEST_F(BattleSceneFrameTest, TheClockDifferenceIsTakenUnsigned) {
    AddActor(scene->attackerMaps[CMANBattleScene::kAttFighters], 4, 1);
    // Lies 256 ms before the 32-bit wrap, and the clock 256 ms after it. A signed or wider
    // difference would be hugely negative instead of 512.
    scene->startTime = 0xFFFFFF00u;
    services.clock = 0x00000100u;  // 512 ms later, past the wrap
    scene->Update(false);
    EXPECT_NEAR(scene->progress, 512.0f / 7000.0f, 1e-6f);
}

// The rolls a loss draws: the sign first (negative on an even draw), then k of 0..4.
TEST_F(BattleSceneFrameTest, LossesRollByTheirDrawsAndAV1KeepsItsRoll) {
    struct Case {
        int map;
        int kind;
        float base;  // 0: the roll is kept
    };
    // The rows stand in the order in which the losses are processed, which is not the order of the
    // map numbers. The draws are compared one after another, so moving a row would pair an actor
    // with another actor's draws.
    const Case cases[] = {{CMANBattleScene::kAttTacticalBombers, 0, 10.0f}, {CMANBattleScene::kAttV1, 11, 0.0f},
                          {CMANBattleScene::kAttV2, 12, 15.0f},           {CMANBattleScene::kAttLevelBombers, 1, 10.0f},
                          {CMANBattleScene::kAttAirTransports, 2, 10.0f},  {CMANBattleScene::kAttFighters, 4, 10.0f},
                          {CMANBattleScene::kAttReconnaissance, 3, 10.0f}};
    std::vector<TBattleSceneActor*> actors;
    int id = 1;
    for (const Case& c : cases) {
        actors.push_back(AddActor(scene->attackerMaps[c.map], c.kind, id++, 0.2f));
        actors.back()->rollStep = 0.5f;  // V-1: kept as it is
    }
    TBattleSceneActor* ship = AddActor(scene->attackerMaps[CMANBattleScene::kAttCruisers], 7, id++, 0.2f);
    const vector3<float> shipEnd = ship->endPoint;
    TBattleSceneActor* fighter = AddActor(scene->defenderMaps[CMANBattleScene::kDefFighters], 4, id++, 0.2f);

    // A second scene that serves just as a random generator: with the same seed it gives the same
    // numbers, so the test can repeat the draws.
    CMANBattleScene twin(&services);
    twin.SeedRandom(99u);
    // Seeded after the actors exist, so that draws made while building them cannot shift the
    // sequence.
    scene->SeedRandom(99u);
    // Past the death fraction of 0.2. The loss pass is called directly, without a frame that could
    // draw numbers of its own.
    scene->progress = 0.25f;
    scene->UpdateLosses();

    // The losses go map by map in the order of the cases, then the defender's.
    const auto expectRoll = [&twin](const TBattleSceneActor& actor, float base) {
        // Two separate statements keep the draws in order, sign before size.
        const float sign = twin.Rand() % 2 == 0 ? -1.0f : 1.0f;
        const float k = static_cast<float>(twin.Rand() % 5);
        // For base 10, an even first draw and k = 2 the roll is -(10 + 6.2832) / 180, about
        // -0.0905.
        EXPECT_FLOAT_EQ(actor.rollStep, sign * (base + k * kFramePi) / 180.0f) << "kind " << actor.kind;
    };
    for (std::size_t i = 0; i < actors.size(); ++i) {
        EXPECT_TRUE(actors[i]->destroyed);
        EXPECT_FLOAT_EQ(actors[i]->pathStart, 0.25f);
        if (cases[i].base == 0.0f) {
            // The V-1 takes no draws either; if it did, the V-2 after it would no longer match the
            // twin.
            EXPECT_EQ(actors[i]->rollStep, 0.5f);
        } else {
            expectRoll(*actors[i], cases[i].base);
        }
    }
    // Follows straight after the attacker's aircraft, which also proves that the sinking cruiser
    // in between used no draw.
    expectRoll(*fighter, 10.0f);
    // A ship sinks where it is: no new path, no roll, not in the downed lists.
    EXPECT_TRUE(ship->destroyed);
    EXPECT_EQ(ship->rollStep, 0.0f);
    EXPECT_EQ(ship->endPoint.x, shipEnd.x);
    // Includes the V-1, which keeps its roll but counts as downed.
    EXPECT_EQ(scene->attackerDownedList.size(), actors.size());
    EXPECT_EQ(scene->defenderDownedList.size(), 1u);
    // Another pass changes nothing: they are down already.
    const float roll = fighter->rollStep;
    scene->UpdateLosses();
    EXPECT_EQ(fighter->rollStep, roll);
    EXPECT_EQ(scene->defenderDownedList.size(), 1u);
}

TEST_F(BattleSceneFrameTest, FlagsSitAtTheProjectionOfTheLiftedSubmarineAnchor) {
    AddActor(scene->attackerMaps[CMANBattleScene::kAttSubmarines], 5, 1);
    scene->attackerStartPoints.assign(13, vector3<float>{0.0f, 0.0f, 0.0f});
    scene->defenderStartPoints.assign(13, vector3<float>{0.0f, 0.0f, 0.0f});
    // Index 5 is the kind number of submarines. The other anchors stay at the origin, so a flag
    // placed by a wrong one would fail the check.
    scene->attackerStartPoints[5] = vector3<float>{0.1f, 0.0f, 12.4f};
    scene->defenderStartPoints[5] = vector3<float>{-0.1f, 0.0f, 12.4f};
    vector3<float> eye{0.0f, 0.0f, 14.0f}, target{0.0f, 0.0f, 12.5f}, up{0.0f, 1.0f, 0.0f};
    C_Camera camera(&eye, &target, &up, 45.0f, 0.1f, 1000.0f);
    scene->camera = &camera;
    for (int i = 0; i < 3; ++i) scene->attackerFlagSprites.push_back(new C_Sprite2D());
    for (int i = 0; i < 2; ++i) scene->defenderFlagSprites.push_back(new C_Sprite2D());
    // The sides get different widths because the flags are centred by half their own width; a
    // shared value would hide a mix-up.
    for (C_Sprite2D* sprite : scene->attackerFlagSprites) sprite->SetSize(0.04f, 0.025f, SPRITE2D_SIZE_AS_GIVEN);
    for (C_Sprite2D* sprite : scene->defenderFlagSprites) sprite->SetSize(0.06f, 0.025f, SPRITE2D_SIZE_AS_GIVEN);
    services.clock = scene->startTime + 500;
    scene->Update(false);

    // A copy, because check calls WorldToScreen itself and that appends to the fake's list while
    // it is being read.
    const std::vector<vector3<float>> points = services.projectedPoints;
    ASSERT_EQ(points.size(), 5u);
    int width = 0, height = 0;
    services.GetScreenSize(width, height);
    const auto check = [&](std::size_t call, const vector3<float>& anchor, int m, const C_Sprite2D& sprite) {
        // Each further flag of a side sits a little lower: factors 1.04, 1.035 and 1.03, so the
        // first attacker anchor's z of 12.4 becomes 12.896.
        const float lift = 1.04f - 0.005f * static_cast<float>(m);
        EXPECT_FLOAT_EQ(points[call].x, anchor.x * lift);
        EXPECT_FLOAT_EQ(points[call].z, anchor.z * lift);
        int x = 0, y = 0;
        services.WorldToScreen(camera, points[call], x, y);
        // The sprite is centred on the projected point horizontally, but its y is the point
        // itself. Going through whole pixels repeats the rounding of the scene.
        EXPECT_FLOAT_EQ(sprite.GetX(), float(x) / float(width) - 0.5f * sprite.GetFractionWidth());
        EXPECT_FLOAT_EQ(sprite.GetY(), float(y) / float(height));
    };
    for (int m = 0; m < 3; ++m) check(std::size_t(m), scene->attackerStartPoints[5], m, *scene->attackerFlagSprites[m]);
    // The attacker's three flags are projected first, so the defender's begin at call 3.
    for (int m = 0; m < 2; ++m)
        check(std::size_t(3 + m), scene->defenderStartPoints[5], m, *scene->defenderFlagSprites[m]);
    // The camera is a local variable and the scene outlives this function, so the pointer must be
    // cleared before it dangles.
    scene->camera = nullptr;
}

TEST_F(BattleSceneFrameTest, GroupSpacingFollowsTheGroupSize) {
    struct Case {
        int n;
        float spacing;
    };
    // Spacing rises in quarters from 4 to 16 aircraft. A group of 18 gets 0 again rather than
    // staying at 1.
    const Case cases[] = {{3, 0.0f}, {4, 0.25f}, {7, 0.5f}, {11, 0.75f}, {16, 1.0f}, {18, 0.0f}};
    const int maps[] = {CMANBattleScene::kAttTacticalBombers, CMANBattleScene::kAttLevelBombers,
                        CMANBattleScene::kAttAirTransports};
    for (int group = 0; group < 3; ++group) {
        for (const Case& c : cases) {
            // Empties the map so that n is the real group size and not added to the group of the
            // previous row.
            scene->ClearModelGroup(scene->attackerMaps[maps[group]]);
            for (int i = 0; i < c.n; ++i) AddActor(scene->attackerMaps[maps[group]], group, 100 + i);
            EXPECT_EQ(scene->GetGroupSpacing(group), c.spacing) << "group " << group << " of " << c.n;
        }
    }
    // Numbers outside the three groups, on either side, give 0 although the maps are still filled.
    EXPECT_EQ(scene->GetGroupSpacing(3), 0.0f);
    EXPECT_EQ(scene->GetGroupSpacing(-1), 0.0f);
}

TEST_F(BattleSceneFrameTest, ClearModelGroupReleasesEveryModelOnceAndEmptiesTheMap) {
    CMANBattleScene::TActorMap& map = scene->attackerMaps[CMANBattleScene::kAttFighters];
    AddActor(map, 4, 1)->modelInstance = 11;
    // An actor without a model. The fake would record a deletion of -1, so the expected list
    // proves that no such call is made.
    AddActor(map, 4, 2)->modelInstance = -1;
    AddActor(map, 4, 3)->modelInstance = 13;
    scene->ClearModelGroup(map);
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(services.deletedObjects, (std::vector<int>{11, 13}));
    // Clearing an empty map has to be harmless and must not release 11 and 13 a second time.
    scene->ClearModelGroup(map);
    EXPECT_EQ(services.deletedObjects.size(), 2u);
}

TEST_F(BattleSceneFrameTest, DestructorReleasesEverythingOnceAndResetsTheGlobeMode) {
    struct Case {
        float globeMode;
        int modeWrites;
    };
    for (const Case c : {Case{3.0f, 1}, Case{1.0f, 0}}) {
        // The services are shared by both rows, so the records of the first must go before the
        // second begins.
        services.deletedObjects.clear();
        services.globeModeChanges.clear();
        services.effectManagerReleases = 0;
        services.globeMode = c.globeMode;
        // A separate scene, so its destruction can be timed here while the fixture's own scene
        // stays alive and adds no calls.
        auto doomed = std::make_unique<CMANBattleScene>(&services);
        // Instances count up from 100: 13 attackers take 100 to 112, 11 defenders 113 to 123, and
        // the two bombs 124 and 125.
        int instance = 100;
        for (int m = 0; m < CMANBattleScene::kAttackerMaps; ++m) {
            auto* actor = doomed->NewActor();
            actor->modelInstance = instance++;
            doomed->attackerMaps[m].emplace(m, actor);
        }
        for (int m = 0; m < CMANBattleScene::kDefenderMaps; ++m) {
            auto* actor = doomed->NewActor();
            actor->modelInstance = instance++;
            doomed->defenderMaps[m].emplace(m, actor);
        }
        for (CMANBattleScene::TActorList* list : {&doomed->tacticalBomberShots, &doomed->levelBomberBombs}) {
            auto* bomb = doomed->NewActor();
            bomb->kind = TBattleSceneActor::kBullet;
            bomb->modelInstance = instance++;
            list->push_back(bomb);
        }
        auto* torpedo = doomed->NewActor();
        torpedo->kind = TBattleSceneActor::kTorpedo;
        doomed->attackerTorpedoes.push_back(torpedo);
        // The torpedo is in the list and in this map at once, and the destructor may free it just
        // once. It is given no model, so none is expected for it below.
        doomed->attackerTorpedoEffects.emplace(69, torpedo);
        doomed->sounds = {4, 5};
        doomed->attackerFlagSprites.push_back(new C_Sprite2D());
        doomed->defenderFlagSprites.push_back(new C_Sprite2D());
        doomed.reset();

        std::vector<int> expected;
        for (int i = 100; i < instance; ++i) expected.push_back(i);
        std::vector<int> deleted = services.deletedObjects;
        // Sorted because the order of release does not matter. A model released twice would still
        // make the lists differ.
        std::sort(deleted.begin(), deleted.end());
        EXPECT_EQ(deleted, expected);
        EXPECT_TRUE(services.releasedSounds.empty()) << "the destructor does not stop the sounds";
        // A globe already in mode 1 must not be written again; from mode 3 there is exactly one
        // write.
        EXPECT_EQ(int(services.globeModeChanges.size()), c.modeWrites);
        EXPECT_EQ(services.globeMode, 1.0f);
        EXPECT_EQ(services.effectManagerReleases, 1);
    }
}

}  // namespace

namespace {

using FrameTeardownTest = battlescenesupport::BattleSceneTest;

// A campaign that ends while a naval presentation runs gets its sound volume back; one that ends
// between presentations keeps whatever volume the player has.
TEST_F(FrameTeardownTest, DestructorDuringANavalPresentationRestoresTheVolume) {
    using namespace battlescenesupport;
    MakeBattle(10, {{3, {kBattleship}, {}, 3}}, {{0, {kCruiser}, {}}});
    fake.volume = 0.8f;
    CMANBattleScene& s = StartScene();
    ASSERT_EQ(s.GetState(), CMANBattleScene::kStateNaval);
    // A naval presentation turns the effects down to a twentieth of the player's volume, 0.8 to
    // 0.04.
    EXPECT_NEAR(fake.volume, 0.04f, 1e-6f);
    // Destroys the scene without Close. The reference s is invalid from here on.
    scene.reset();
    // Compared exactly, so the volume has to be the remembered one and not the lowered one scaled
    // back up.
    EXPECT_EQ(fake.volume, 0.8f);
    EXPECT_EQ(fake.globeMode, 1.0f);

    StartScene();
    scene->Close();
    fake.volume = 0.3f;  // the player's choice after the presentation
    // Opening and closing have written volumes of their own. Without clearing them, a write by the
    // destructor could not be told apart.
    fake.volumeChanges.clear();
    scene.reset();
    EXPECT_EQ(fake.volume, 0.3f);
    EXPECT_TRUE(fake.volumeChanges.empty());
}

}  // namespace
