/*
 * Checks what starting and closing a battle scene does, on fake services that record each request.
 * A test describes the armies with MakeBattle, starts the scene and then reads its fields and the
 * records of the fake. A table covers how the mix of units decides state, duration and number of
 * actors. The single tests follow sounds, volume, globe mode, light, losses, origin, focus and the
 * hiding of unit models. Several go on to close the scene and check that what the start changed is
 * put back.
 */
#include <gtest/gtest.h>

#include "ManagerBattleScene/BattleSceneSupport.h"

namespace {

using namespace battlescenesupport;

// Territories of the fixture: 2 land (nation 0), 3 land (nation 4), 10 sea.
struct TStateCase {
    // Also becomes part of the test's name, so it must be unique and made of letters and digits
    // only.
    const char* name;
    int territory;
    std::vector<TSceneArmy> attackers;
    std::vector<TSceneArmy> defenders;
    // The scene's state as a plain number, compared directly with GetState.
    int state;
    float duration;     // 0: not shown
    // Ground units get no actor, so rifles and tanks never add to these counts.
    int attackerActors; // after the set-up
    int defenderActors;
};

// Lets the test framework print a failing case by its name instead of its raw bytes. It has to
// stand in the namespace of the type to be found.
std::ostream& operator<<(std::ostream& out, const TStateCase& c) { return out << c.name; }

class BattleSceneStateTableTest : public BattleSceneTest, public ::testing::WithParamInterface<TStateCase> {};

TEST_P(BattleSceneStateTableTest, StateAndDurationFollowTheUnitMix) {
    const TStateCase& c = GetParam();
    MakeBattle(c.territory, c.attackers, c.defenders);
    CMANBattleScene& s = StartScene();
    EXPECT_EQ(s.GetState(), c.state);
    // The states that close at once must be exactly those with duration 0 in the table, so a new
    // state has to agree in both places.
    EXPECT_EQ(CMANBattleScene::IsClosedAtOnce(s.GetState()), c.duration == 0.0f);
    if (c.duration > 0.0f) {
        // Checked for shown battles only; for the others the table says nothing about the value
        // that GetDuration returns.
        EXPECT_FLOAT_EQ(s.GetDuration(), c.duration);
    }
    // Side 1 is the attacker and side 0 the defender.
    EXPECT_EQ(s.CountSideActors(1), c.attackerActors);
    EXPECT_EQ(s.CountSideActors(0), c.defenderActors);
}

// An army is written as nation, units, loss flags and origin territory. A lost aircraft lengthens
// a shown battle by a second: 6000 becomes 7000 on land and 9000 becomes 10000 at sea, while the
// lost unit still gets its actor. Special weapons outrank the rest of the mix: the atomic bomb
// wins over a V1 and a fighter, and V2 over V1. Ships in a land battle are left out.
const TStateCase kStateCases[] = {
    {"BombersAgainstGround", 2, {{3, {kLevelBomber, kTacticalBomber}, {}, 3}}, {{0, {kRifles, kTank}}}, 0, 6000.0f, 2, 0},
    {"BombersAgainstGroundLosingOne", 2, {{3, {kLevelBomber, kTacticalBomber}, {true}, 3}}, {{0, {kRifles}}}, 0, 7000.0f,
     2, 0},
    {"FightersAgainstFighters", 2, {{3, {kFighter, kFighter}, {}, 3}}, {{0, {kFighter, kRifles}}}, 1, 6000.0f, 2, 1},
    {"GroundAgainstGround", 2, {{3, {kRifles, kTank}, {}, 3}}, {{0, {kRifles}}}, 7, 0.0f, 0, 0},
    {"GroundWithAircraftOnOneSide", 2, {{3, {kRifles, kFighter}, {}, 3}}, {{0, {kRifles}}}, 7, 0.0f, 1, 0},
    {"ShipsAgainstShips", 10, {{3, {kBattleship, kSubmarine}, {}, 3}}, {{0, {kCruiser}}}, 4, 9000.0f, 2, 1},
    {"ShipsAgainstShipsDefenderLosesBomber", 10, {{3, {kBattleship}, {}, 3}}, {{0, {kCruiser, kLevelBomber}, {false, true}}},
     4, 10000.0f, 1, 1},
    {"BombersAgainstShips", 10, {{3, {kTacticalBomber}, {}, 3}}, {{0, {kDestroyer}}}, 2, 0.0f, 1, 1},
    {"TransportsAgainstShips", 10, {{3, {kAirTransport, kAirReconnaissance}, {}, 3}}, {{0, {kDestroyer}}}, 5, 0.0f, 2, 1},
    {"ShipsAgainstNothing", 10, {{3, {kDestroyer, kSubmarine}, {}, 3}}, {{0, {kRifles}}}, 3, 0.0f, 1, 0},
    {"ShipsAgainstFighters", 10, {{3, {kDestroyer}, {}, 3}}, {{0, {kFighter}}}, 6, 0.0f, 1, 1},
    {"TransportsAgainstGround", 2, {{3, {kAirTransport}, {}, 3}}, {{0, {kRifles}}}, 8, 0.0f, 1, 0},
    {"V1", 2, {{3, {kV1, kFighter}, {}, 3}}, {{0, {kRifles}}}, 9, 5000.0f, 1, 0},
    {"V2", 2, {{3, {kV2, kV1}, {}, 3}}, {{0, {kRifles}}}, 10, 5000.0f, 1, 0},
    {"AtomicBomb", 2, {{3, {kAtomicBomb, kFighter, kV1}, {}, 3}}, {{0, {kRifles, kFighter}}}, 11, 9000.0f, 1, 0},
    {"LandBattleDropsShips", 2, {{3, {kFighter, kBattleship}, {}, 3}}, {{0, {kFighter, kCruiser}}}, 1, 6000.0f, 1, 1},
};

INSTANTIATE_TEST_SUITE_P(Mixes, BattleSceneStateTableTest, ::testing::ValuesIn(kStateCases),
                         [](const auto& info) { return std::string(info.param.name); });

class BattleSceneStateTest : public BattleSceneTest {};

TEST_F(BattleSceneStateTest, NavalBattleIsStagedBetweenFixedTerritoriesWithQuietEffects) {
    MakeBattle(10, {{3, {kBattleship}, {}, 3}}, {{0, {kCruiser}}});
    fake.volume = 0.8f;
    CMANBattleScene& s = StartScene();
    ASSERT_EQ(s.GetState(), CMANBattleScene::kStateNaval);
    // The battle is in territory 10, but the scene is staged at the centres of 345 and 366,
    // whatever the real place.
    EXPECT_EQ(s.battlePosition, fake.centres[345]);
    EXPECT_EQ(s.originPosition, fake.centres[366]);
    ASSERT_EQ(fake.volumeChanges.size(), 1u);
    // A twentieth of the volume found at the start: 0.8 * 0.05 = 0.04.
    EXPECT_FLOAT_EQ(fake.volumeChanges[0], 0.04f);
    EXPECT_FLOAT_EQ(fake.globeMode, 3.0f);
    // The attacker's flag is loaded first, then the defender's.
    EXPECT_EQ(fake.flagTextures, (std::vector<int>{3, 0}));
    EXPECT_EQ(s.attackerFlagSprites.size(), 1u);
    // The globe light falls along the presentation camera's view.
    ASSERT_NE(s.camera, nullptr);
    ASSERT_EQ(fake.lightDirections.size(), 1u);
    // The view runs from the camera position, moved 7% further out from the globe's centre, to the
    // target. Normalised, it must equal the light exactly.
    vector3<float> light = s.camera->GetTarget() - s.camera->GetPosition() * 1.07f;
    light.SafeNormalize();
    EXPECT_EQ(fake.lightDirections[0], light);
    s.Close();
    ASSERT_EQ(fake.volumeChanges.size(), 2u);
    // Closing brings back the value found at the start, not a fixed one.
    EXPECT_FLOAT_EQ(fake.volumeChanges[1], 0.8f);
    EXPECT_FLOAT_EQ(fake.globeMode, 1.0f);
    EXPECT_TRUE(s.attackerFlagSprites.empty());
}

TEST_F(BattleSceneStateTest, CloseTwiceIsHarmlessAndRestoresTheVolumeOnlyWhenChanged) {
    MakeBattle(2, {{3, {kLevelBomber}, {}, 3}}, {{0, {kRifles}}});
    CMANBattleScene& s = StartScene();
    s.Close();
    // The second close finds everything already released and must change nothing; the checks below
    // hold after both.
    s.Close();
    // A land battle never lowered the volume or switched the globe mode, so there is nothing to
    // restore.
    EXPECT_TRUE(fake.volumeChanges.empty());
    EXPECT_TRUE(fake.globeModeChanges.empty());
    EXPECT_EQ(s.CountSideActors(1), 0);
    EXPECT_TRUE(s.attackerStartPoints.empty());
    EXPECT_EQ(s.originTerritory, -1);
    EXPECT_TRUE(s.IsFirstUpdate());
    EXPECT_EQ(fake.objects.size(), 0u);  // every model released
}

// Mended: a close without a start (the battle manager's skip, the destructor) leaves the volume alone.
TEST_F(BattleSceneStateTest, CloseWithoutStartKeepsTheVolume) {
    // An unusual value, so that writing back some stored default would show.
    fake.volume = 0.3f;
    CMANBattleScene s(&fake);
    s.Close();
    EXPECT_TRUE(fake.volumeChanges.empty());
    EXPECT_FLOAT_EQ(fake.volume, 0.3f);
}

TEST_F(BattleSceneStateTest, SoundsOfAircraftAndVWeapons) {
    MakeBattle(2, {{3, {kLevelBomber}, {}, 3}}, {{0, {kRifles}}});
    StartScene();
    ASSERT_EQ(fake.soundsPlayed.size(), 1u);
    // Either of two aircraft sounds may be chosen, so the test accepts both.
    EXPECT_TRUE(fake.soundsPlayed[0].sound == 61 || fake.soundsPlayed[0].sound == 62);
    EXPECT_EQ(fake.soundsPlayed[0].flags, 3u);
    // The scene keeps the handle of an aircraft sound, because it has to release it when it
    // closes. The sound of a V1 is played without being kept.
    EXPECT_EQ(scene->sounds.size(), 1u);
    scene->Close();
    EXPECT_EQ(fake.releasedSounds, (std::vector<int>{fake.soundsPlayed[0].handle}));

    // The fake outlives the single scenes, so its record is emptied before each new battle to make
    // the count of one meaningful.
    fake.soundsPlayed.clear();
    MakeBattle(2, {{3, {kV1}, {}, 3}}, {{0, {kRifles}}});
    StartScene();
    ASSERT_EQ(fake.soundsPlayed.size(), 1u);
    EXPECT_EQ(fake.soundsPlayed[0].sound, 296);
    EXPECT_TRUE(scene->sounds.empty());

    fake.soundsPlayed.clear();
    MakeBattle(2, {{3, {kV2}, {}, 3}}, {{0, {kRifles}}});
    StartScene();
    ASSERT_EQ(fake.soundsPlayed.size(), 1u);
    EXPECT_EQ(fake.soundsPlayed[0].sound, 297);
}

TEST_F(BattleSceneStateTest, AtomicBombCarrierUsesItsNationsLevelBomber) {
    MakeBattle(2, {{3, {kAtomicBomb}, {}, 3}}, {{0, {kRifles}}});
    CMANBattleScene& s = StartScene();
    ASSERT_EQ(s.GetState(), CMANBattleScene::kStateAtomic);
    // The limit that the projectile update multiplies by the number of level bombers.
    EXPECT_EQ(s.bombsPerLevelBomber, 2);
    EXPECT_TRUE(s.explosionPending);
    const auto& bombers = s.attackerMaps[CMANBattleScene::kAttLevelBombers];
    ASSERT_EQ(bombers.size(), 1u);
    // The carrier is an actor made for the scene. It stands alone in the level bomber map under id
    // -1 and has the nation of the attacking army.
    EXPECT_EQ(bombers.begin()->first, -1);
    EXPECT_EQ(bombers.begin()->second->nation, 3);
    // The level bomber model of nation 3: 3 * 100 + 8 = 308.
    EXPECT_EQ(fake.loadedFiles.back(), "RTS\\Models\\Units\\unit0308.e3d");
    EXPECT_EQ(s.focusActor, nullptr);
    s.StartGlobeExplosion(s.battlePosition);
    // The first call clears explosionPending, so the second one does nothing and a single
    // explosion is started.
    s.StartGlobeExplosion(s.battlePosition);
    EXPECT_EQ(fake.explosionsStarted.size(), 1u);
    EXPECT_FALSE(s.explosionPending);
}

TEST_F(BattleSceneStateTest, LevelBomberModelsByNation) {
    // Nations 0 to 6 have their own model, nation * 100 + 8. From 7 on the model of nation 0 is
    // used.
    const int expected[] = {8, 108, 208, 308, 408, 508, 608, 8, 8};
    for (int nation = 0; nation < 9; ++nation) EXPECT_EQ(CMANBattleScene::LevelBomberModel(nation), expected[nation]);
}

TEST_F(BattleSceneStateTest, SurvivorsNeverDieAndLossesDieBetween30And58Percent) {
    MakeBattle(2, {{3, {kLevelBomber, kLevelBomber, kTacticalBomber, kFighter, kFighter}, {true, false, true, false, true}, 3}},
               {{0, {kFighter, kFighter}, {true, false}}});
    CMANBattleScene& s = StartScene();
    ASSERT_EQ(s.GetState(), CMANBattleScene::kStateAirVsAir);
    int lost = 0;
    int kept = 0;
    const auto check = [&](const CMANBattleScene::TActorMap& map) {
        for (const auto& [id, actor] : map) {
            // 10 marks a survivor: the progress of a battle runs to about 1 and never gets there.
            if (actor->deathFraction == 10.0f) {
                ++kept;
                continue;
            }
            ++lost;
            // Deaths fall on a grid of eight moments, 0.3 + k * 0.04 with k from 0 to 7, the last
            // being 0.3 + 0.28 = 0.58. Dividing the offset by the step must therefore give a whole
            // number.
            const float steps = (actor->deathFraction - 0.3f) / 0.04f;
            EXPECT_NEAR(steps, std::round(steps), 1e-3f);
            EXPECT_GE(actor->deathFraction, 0.3f - 1e-6f);
            EXPECT_LE(actor->deathFraction, 0.58f + 1e-6f);
        }
    };
    for (const auto& map : s.attackerMaps) check(map);
    for (const auto& map : s.defenderMaps) check(map);
    // Three flags are set for the attacker and one for the defender; the other three aircraft
    // survive.
    EXPECT_EQ(lost, 4);
    EXPECT_EQ(kept, 3);
    EXPECT_TRUE(s.attackerLosesAircraft);
    EXPECT_TRUE(s.defenderLosesAircraft);
    // Four losses on two sides still add only one second to the 6000 ms.
    EXPECT_FLOAT_EQ(s.GetDuration(), 7000.0f);
}

TEST_F(BattleSceneStateTest, DefendingAntiAircraftIsNoted) {
    MakeBattle(2, {{3, {kLevelBomber}, {}, 3}}, {{0, {kAntiAircraft}}});
    EXPECT_TRUE(StartScene().defenderHasAntiAircraft);
    // The same attack without the gun: the flag has to follow the new battle and not stay set.
    MakeBattle(2, {{3, {kLevelBomber}, {}, 3}}, {{0, {kRifles}}});
    EXPECT_FALSE(StartScene().defenderHasAntiAircraft);
}

TEST_F(BattleSceneStateTest, NoOriginTerritoryShowsNothing) {
    // The same units with a valid origin would be shown as a raid on ground troops; the origin of
    // -1 alone turns the battle into nothing.
    MakeBattle(2, {{3, {kLevelBomber}, {}, -1}}, {{0, {kRifles}}});
    CMANBattleScene& s = StartScene();
    EXPECT_EQ(s.GetState(), CMANBattleScene::kStateNothing);
    EXPECT_EQ(s.CountSideActors(1), 0);
}

TEST_F(BattleSceneStateTest, AttackersFromTheBattleTerritoryComeFromTheMirroredDefenderOrigin) {
    MakeBattle(2, {{3, {kLevelBomber}, {}, 2}}, {{0, {kRifles}, {}, 1}});
    CMANBattleScene& s = StartScene();
    ASSERT_EQ(s.GetState(), CMANBattleScene::kStateAirVsGround);
    // The attackers start from the territory under attack, which gives no direction to come from.
    // The defender's origin is mirrored through the battle position instead: with the battle at 10
    // and the origin at 7 on a line, they come from 13.
    const vector3<float> expected = fake.centres[2] * 2.0f - fake.centres[1];
    EXPECT_NEAR((s.originPosition - expected).Length(), 0.0f, 1e-5f);
}

TEST_F(BattleSceneStateTest, UnitModelsAreHiddenDuringAndShownAfter) {
    MakeBattle(2, {{3, {kLevelBomber}, {}, 3}}, {{0, {kRifles}}});
    CMANBattleScene& s = StartScene();
    // Fetched before the close, which empties the actor maps. The unit itself belongs to the army
    // and lives on.
    const CMANBaseUnit* bomber = s.attackerMaps[CMANBattleScene::kAttLevelBombers].begin()->second->unit;
    EXPECT_EQ(fake.unitVisible.size(), 1u);
    EXPECT_FALSE(fake.unitVisible[bomber]);
    ASSERT_FALSE(fake.armiesShown.empty());
    EXPECT_FALSE(fake.armiesShown.back());
    s.Close();
    EXPECT_TRUE(fake.unitVisible[bomber]);
    EXPECT_TRUE(fake.armiesShown.back());
}

// A V-weapon attack releases the other groups; their units are never hidden.
TEST_F(BattleSceneStateTest, UnitsOfGroupsReleasedForAVWeaponStayVisible) {
    MakeBattle(2, {{3, {kV1, kFighter}, {}, 3}}, {{0, {kFighter}}});
    CMANBattleScene& s = StartScene();
    ASSERT_EQ(s.GetState(), CMANBattleScene::kStateV1);
    // Only the V1 was hidden. Both fighters lost their actors before the hiding, and a unit hidden
    // without an actor would have nothing to show it again at the close.
    EXPECT_EQ(fake.unitVisible.size(), 1u);
    s.Close();
    for (const auto& [unit, visible] : fake.unitVisible) EXPECT_TRUE(visible);
}

TEST_F(BattleSceneStateTest, FocusFollowsThePlayersSide) {
    MakeBattle(2, {{3, {kFighter, kTacticalBomber}, {}, 3}}, {{0, {kFighter}}});
    // With the defender as the player the camera's subject is the defending fighter, the only
    // actor on that side.
    fake.playerNation = 0;
    CMANBattleScene& s = StartScene();
    ASSERT_NE(s.focusActor, nullptr);
    EXPECT_EQ(s.focusActor->kind, TBattleSceneActor::kFighter);
    EXPECT_EQ(s.focusActor->nation, 0);
    fake.playerNation = 3;
    MakeBattle(2, {{3, {kFighter, kTacticalBomber}, {}, 3}}, {{0, {kFighter}}});
    CMANBattleScene& t = StartScene();
    ASSERT_NE(t.focusActor, nullptr);
    // Among the attackers the tactical bomber is preferred, although the fighter comes first in
    // the army.
    EXPECT_EQ(t.focusActor->kind, TBattleSceneActor::kTacticalBomber);
}

}  // namespace
