/*
 * Checks where the battle scene puts its actors: the anchors of the groups, the formation slots
 * around them, and the scale, path and map key an actor gets. The slot tests write anchors into a
 * bare scene and call GetFormationPoint directly, so the expected points can be worked out by
 * hand. The other tests describe a battle with MakeBattle, run StartScene, then read the start and
 * end points and the actor maps. Where the result depends on the scene's state, the state is
 * checked first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ManagerBattleScene/BattleSceneSupport.h"

namespace {

using namespace battlescenesupport;

// The tolerance bounds each axis, not the distance between the points. The checks are non-fatal,
// so one call can report three wrong coordinates.
void ExpectNearPoint(const vector3<float>& actual, const vector3<float>& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Reads the x scale alone. A missing object gives -1, which no expected scale equals, so the
// caller's check fails instead of a null pointer being followed.
float ScaleOf(battlescenefakes::FakeBattleSceneServices& fake, const TBattleSceneActor& actor) {
    CDynamicObject* object = fake.GetObject(actor.modelInstance);
    return object != nullptr ? object->GetAffineParts().k.x : -1.0f;
}

// Anchors laid by hand: the air group of kind 0 starts at J = (0, 13, 2) heading to (0, 13, 0), so
// the axis is +y and the heading +z; the ship line runs along +x with unit length 0.5.
class BattleSceneSlotTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto* list : {&scene.attackerStartPoints, &scene.attackerEndPoints, &scene.defenderStartPoints,
                           &scene.defenderEndPoints}) {
            list->assign(13, vector3<float>{0.0f, 0.0f, 0.0f});
        }
        scene.attackerStartPoints[0] = {0.0f, 13.0f, 2.0f};
        scene.attackerEndPoints[0] = {0.0f, 13.0f, 0.0f};
        scene.attackerStartPoints[6] = {0.0f, 0.0f, 0.0f};
        scene.attackerEndPoints[6] = {0.5f, 0.0f, 0.0f};
        scene.attackerStartPoints[8] = {1.0f, 2.0f, 3.0f};
    }
    // Must stand before the scene, which is built with its address; members are destroyed in
    // reverse order, so the fake also outlives the scene.
    battlescenefakes::FakeBattleSceneServices fake;
    CMANBattleScene scene{&fake};
};

// The slots open away from the end anchor, behind the leader. Slot 4 is distance 1 at -46 degrees:
// (-sin 46, cos 46) = (-0.719340, 0.694658). Slot 6 is distance 1.5 at -23 degrees: (-0.586069,
// 1.380740).
TEST_F(BattleSceneSlotTest, AirSlotsAgainstAHandComputedTable) {
    const vector3<float> J{0.0f, 13.0f, 2.0f};
    // (x, z) offsets: distance d at angle a about +y turns +z into (d sin a, 0, d cos a).
    const struct {
        int slot;
        float x, z;
    } rows[] = {
        {0, 0.0f, 0.0f},          {1, -0.179836f, 0.173665f}, {2, 0.179836f, 0.173665f}, {3, 0.0f, 1.0f},
        {4, -0.719340f, 0.694658f}, {5, 0.719340f, 0.694658f}, {6, -0.586069f, 1.380740f}, {7, 0.586069f, 1.380740f},
        {8, -1.079010f, 1.041988f}, {9, 1.079010f, 1.041988f}, {10, 0.0f, 2.0f},          {11, -0.781425f, 1.840987f},
        {12, 0.781425f, 1.840987f}, {13, -1.414214f, 1.414214f}, {14, 1.414214f, 1.414214f}, {15, -0.976782f, 2.301234f},
        {16, 0.976782f, 2.301234f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.slot);
        ExpectNearPoint(scene.GetFormationPoint(0, row.slot, true, true), J + vector3<float>{row.x, 0.0f, row.z});
    }
    // Slots run from 0 to 16; the first number past them gives the zero point, not a place in the
    // formation.
    ExpectNearPoint(scene.GetFormationPoint(0, 17, true, true), {0.0f, 0.0f, 0.0f});
}

// One step is 375 * 0.0005 = 0.1875, so slot 3 stands at +0.375 and slot 16 at -24 along x. The
// origin comes from kind 8, the direction from the points of kind 6. The wider tolerance allows
// for float rounding at these larger offsets.
TEST_F(BattleSceneSlotTest, ShipsLineAbreastAtDoublingSpacings) {
    const vector3<float> J{1.0f, 2.0f, 3.0f};
    const float steps[17] = {0, 1, -1, 2, -2, 4, -4, 8, -8, 16, -16, 32, -32, 64, -64, 128, -128};
    for (int slot = 0; slot < 17; ++slot) {
        SCOPED_TRACE(slot);
        ExpectNearPoint(scene.GetFormationPoint(8, slot, false, true),
                        J + vector3<float>{steps[slot] * 375.0f * 0.0005f, 0.0f, 0.0f}, 1e-3f);
    }
    ExpectNearPoint(scene.GetFormationPoint(8, 17, false, true), {0.0f, 0.0f, 0.0f});
}

class BattleSceneGeometryTest : public BattleSceneTest {};

// Three ship groups are filled, so the rows after the leading one step back by 0.15 three times:
// 0.15, 0.30, 0.45. The naval state is asserted because the 0.0005 scale checked below belongs to
// it.
TEST_F(BattleSceneGeometryTest, ShipRowsStandBehindTheLeadingRowByNonEmptyGroups) {
    MakeBattle(10, {{3, {kSubmarine, kSubmarine, kBattleship, kBattleship, kCruiser}, {}, 3}}, {{0, {kDestroyer}}});
    CMANBattleScene& s = StartScene();
    ASSERT_EQ(s.GetState(), CMANBattleScene::kStateNaval);
    const auto& S = s.attackerStartPoints;
    EXPECT_NEAR((S[6] - S[5]).Length(), 0.15f, 1e-4f);
    EXPECT_NEAR((S[7] - S[5]).Length(), 0.30f, 1e-4f);
    EXPECT_NEAR((S[8] - S[5]).Length(), 0.45f, 1e-4f);
    EXPECT_NEAR((S[9] - S[8]).Length(), 0.0f, 1e-6f);  // no destroyers: the next row does not move back
    EXPECT_NEAR((s.attackerEndPoints[6] - S[6]).Length(), 0.5f, 1e-4f);
    // Defender rows: its destroyers sit in the leading row of its side.
    EXPECT_NEAR((s.defenderStartPoints[10] - s.defenderStartPoints[5]).Length(), 0.15f, 1e-4f);
    // At radius 12.5 the factor lifts ships by 0.00125, just more than the tolerance. A ship moved
    // one flat step of 0.1875 sideways would lie about 0.0014 too far out, so its start point has
    // to be brought back to the sphere.
    const float radius = 1.0001f * s.globeRadius;
    for (const auto& map : s.attackerMaps) {
        for (const auto& [id, actor] : map) {
            EXPECT_NEAR(actor->startPoint.Length(), radius, 1e-3f);
            EXPECT_FLOAT_EQ(ScaleOf(fake, *actor), 0.0005f);
            EXPECT_EQ(actor->heightMode, 0);
            EXPECT_EQ(actor->rollStep, 0.0f);
        }
    }
}

TEST_F(BattleSceneGeometryTest, AnchorsLieAtTheirFlightHeights) {
    MakeBattle(2, {{3, {kTacticalBomber, kLevelBomber, kFighter}, {}, 3}}, {{0, {kFighter}}});
    CMANBattleScene& s = StartScene();
    ASSERT_EQ(s.GetState(), CMANBattleScene::kStateAirVsAir);
    const auto& S = s.attackerStartPoints;
    const auto& E = s.attackerEndPoints;
    EXPECT_NEAR(S[0].Length(), 12.5f * 1.06f, 1e-3f);
    EXPECT_NEAR(E[0].Length(), 12.5f * 1.06f, 1e-3f);
    EXPECT_NEAR(E[4].Length(), 12.5f * 1.07f, 1e-3f);
    EXPECT_NEAR(S[5].Length(), 12.5f * 1.0001f, 1e-3f);
    // The tactical bombers lead 2 before the battle position; the level bombers follow 0.5 behind.
    EXPECT_NEAR((S[1] - S[0]).Length(), 0.5f, 1e-4f);
    ExpectNearPoint(E[1] - S[1], E[0] - S[0]);
    // Defenders fly the attackers' line in reverse, from its end to its start. The factor 0.999
    // puts them 13.25 * 0.001 = 0.01325 lower.
    ExpectNearPoint(s.defenderStartPoints[0], E[0] * 0.999f);
    ExpectNearPoint(s.defenderEndPoints[0], S[0] * 0.999f);
    // The group has one bomber, so begin() is the leader in slot 0, which stands on the anchor
    // without an offset.
    const TBattleSceneActor& bomber = *s.attackerMaps[CMANBattleScene::kAttTacticalBombers].begin()->second;
    ExpectNearPoint(bomber.startPoint, S[0]);
    ExpectNearPoint(bomber.endPoint - bomber.startPoint, E[0] - S[0]);
    ExpectNearPoint(bomber.targetPoint, s.battlePosition);
    EXPECT_FLOAT_EQ(ScaleOf(fake, bomber), 0.008f);
    const TBattleSceneActor& defender = *s.defenderMaps[CMANBattleScene::kDefFighters].begin()->second;
    ExpectNearPoint(defender.targetPoint, s.originPosition);
    EXPECT_EQ(defender.heightMode, 2);
    // Only the size of the roll step is pinned; either sign passes.
    EXPECT_NEAR(std::fabs(bomber.rollStep), 0.0017453294f, 1e-9f);
}

TEST_F(BattleSceneGeometryTest, VWeaponScales) {
    MakeBattle(2, {{3, {kV1}, {}, 3}}, {{0, {kRifles}}});
    CMANBattleScene& v1 = StartScene();
    const TBattleSceneActor& a = *v1.attackerMaps[CMANBattleScene::kAttV1].begin()->second;
    EXPECT_FLOAT_EQ(ScaleOf(fake, a), 0.012f);
    EXPECT_EQ(a.deathFraction, 0.0f);
    ExpectNearPoint(a.startPoint, v1.attackerStartPoints[11]);
    // Starts a second scene, so the checks on the first one and its actor are finished before this
    // line.
    MakeBattle(2, {{3, {kV2}, {}, 3}}, {{0, {kRifles}}});
    CMANBattleScene& v2 = StartScene();
    EXPECT_FLOAT_EQ(ScaleOf(fake, *v2.attackerMaps[CMANBattleScene::kAttV2].begin()->second), 0.0088f);
}

TEST_F(BattleSceneGeometryTest, ShipsOutsideTheNavalStateAreDrawnLarger) {
    MakeBattle(10, {{3, {kDestroyer}, {}, 3}}, {{0, {kCruiser, kFighter}}});
    CMANBattleScene& s = StartScene();
    ASSERT_EQ(s.GetState(), CMANBattleScene::kStateAirVsGround);
    // Twice the 0.0005 of the naval state. Both sides have ships here, but the defender's fighter
    // goes with a different state, and the scale follows the state.
    EXPECT_FLOAT_EQ(ScaleOf(fake, *s.attackerMaps[CMANBattleScene::kAttDestroyers].begin()->second), 0.001f);
}

// Mended: an actor whose model fails to load is left out; its unit still counts as lost.
TEST_F(BattleSceneGeometryTest, AnActorWhoseModelFailsIsLeftOut) {
    char name[64];
    // Has to equal the path the scene builds: four digits padded with zeros and no letter, since
    // the fake has no lettered file to offer.
    std::snprintf(name, sizeof name, "RTS\\Models\\Units\\unit%04d.e3d", ModelOfType(kTacticalBomber));
    fake.failingModels.insert(name);
    MakeBattle(2, {{3, {kTacticalBomber, kLevelBomber}, {true, false}, 3}}, {{0, {kRifles}}});
    CMANBattleScene& s = StartScene();
    EXPECT_EQ(s.GetState(), CMANBattleScene::kStateAirVsGround);
    EXPECT_EQ(s.CountSideActors(1), 1);
    EXPECT_EQ(s.droppedActors, 1);
    EXPECT_TRUE(s.attackerMaps[CMANBattleScene::kAttTacticalBombers].empty());
    // The tactical bomber is the one unit flagged as lost, so this must come from the unit, not
    // from an actor.
    EXPECT_TRUE(s.attackerLosesAircraft);
}

// Mended: a formation holds 17 actors; the rest are left out rather than put at the globe centre.
TEST_F(BattleSceneGeometryTest, AFormationHoldsSeventeen) {
    const std::vector<int> sixteen(16, kTacticalBomber);
    // Two armies bring 16 + 2 = 18 bombers of one kind. They share one formation, so 17 get a slot
    // and one is dropped.
    MakeBattle(2, {{3, sixteen, {}, 3}, {3, {kTacticalBomber, kTacticalBomber}, {}, 3}}, {{0, {kRifles}}});
    CMANBattleScene& s = StartScene();
    EXPECT_EQ(s.attackerMaps[CMANBattleScene::kAttTacticalBombers].size(), 17u);
    EXPECT_EQ(s.droppedActors, 1);
    for (const auto& [id, actor] : s.attackerMaps[CMANBattleScene::kAttTacticalBombers]) {
        // An actor given the zero point of slot 17 would have length 0; the bomber anchors lie at
        // about 13.25.
        EXPECT_GT(actor->startPoint.Length(), 12.0f);
    }
}

// Mended: the maps follow the campaign unit ids, so every run walks them in one order.
TEST_F(BattleSceneGeometryTest, MapsAreKeyedByUnitId) {
    MakeBattle(2, {{3, {kFighter, kFighter, kFighter}, {}, 3}}, {{0, {kFighter}}});
    CMANBattleScene& s = StartScene();
    // Below the first id, so the strict comparison also holds for an id of 0.
    int previous = -1;
    for (const auto& [id, actor] : s.attackerMaps[CMANBattleScene::kAttFighters]) {
        EXPECT_EQ(id, actor->unit->GetObjectId());
        EXPECT_GT(id, previous);
        previous = id;
    }
}

}  // namespace
