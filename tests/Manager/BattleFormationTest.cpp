// Orderings and relation counts of the battle set-up, army experience ratings, the compass class
// of an army's last move and the Euler angles of a rotation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Manager/BattleFixture.h"
#include "Manager/MANBattle.h"

namespace battlefixture {
namespace {

using BattleFormationTest = BattleFixtureTest;

TEST_F(BattleFormationTest, ArmiesSortIntoDecreasingIds) {
    std::vector<CMANBattle::ArmyRef> armies;
    for (int i = 0; i < 41; ++i) armies.push_back(Army(2, 0, {kRifles}));
    std::vector<CMANBattle::ArmyRef> picked{armies[12], armies[40], armies[7]};
    const int a = armies[12]->GetIdArmy(), b = armies[40]->GetIdArmy(), c = armies[7]->GetIdArmy();
    // The ids must grow with the order of creation, or the expected order below means nothing. The
    // picks 12, 40, 7 should come out as 40, 12, 7.
    ASSERT_TRUE(c < a && a < b);
    std::sort(picked.begin(), picked.end(), ArmyIdGreater);
    EXPECT_EQ(picked[0]->GetIdArmy(), b);
    EXPECT_EQ(picked[1]->GetIdArmy(), a);
    EXPECT_EQ(picked[2]->GetIdArmy(), c);
}

TEST_F(BattleFormationTest, TheExperienceRatingIsTwentyPerMeanLevel) {
    auto army = Army(2, 0, {kRifles, kRifles, kRifles});
    army->GetUnit(0)->SetExperience(0.0f);
    army->GetUnit(1)->SetExperience(150.0f);
    army->GetUnit(2)->SetExperience(250.0f);
    // Experience 0, 150 and 250 gives levels 0, 1 and 2, whose mean of 1 is worth 20. The first
    // argument is a running sum, so starting from 5 yields 25.
    EXPECT_FLOAT_EQ(SumArmyExperience(0.0f, army), 20.0f);
    EXPECT_FLOAT_EQ(SumArmyExperience(5.0f, army), 25.0f);
    auto veteran = Army(2, 0, {kRifles}, 100.0f, 500.0f);
    std::multimap<int, CMANBattle::ArmyRef> byNation{{0, army}, {0, veteran}, {4, army}};
    // The veteran's 500 is level 5 and rates 100, so nation 0 averages (20 + 100) / 2 = 60. Nation
    // 4 has the first army alone, at 20, which makes the group sum 80.
    EXPECT_FLOAT_EQ(MeanNationExperience(byNation, 0), 60.0f);
    EXPECT_FLOAT_EQ(SumGroupExperience({0, 4}, byNation), 80.0f);
    EXPECT_TRUE(GroupExperienceBelow(byNation)({4}, {0}));
    // The comparison is strict: a group is not below itself, as an ordering used for sorting
    // requires.
    EXPECT_FALSE(GroupExperienceBelow(byNation)({0}, {0}));
}

TEST_F(BattleFormationTest, ANationOfAircraftAndShipsOnlyIsAirOrNaval) {
    auto air = Army(10, 0, {kFighter, kFighter});
    auto sea = Army(10, 0, {kDestroyer});
    std::multimap<int, CMANBaseUnit*> units;
    units.emplace(0, air->GetUnit(0));
    units.emplace(0, air->GetUnit(1));
    units.emplace(0, sea->GetUnit(0));
    EXPECT_TRUE(IsNationAirOrNaval(units, 0));
    EXPECT_TRUE(IsNationAirOrNaval(units, 3));  // no unit at all
    auto land = Army(2, 0, {kRifles});
    units.emplace(0, land->GetUnit(0));
    // A single infantry unit among the aircraft and ships is enough to turn the answer.
    EXPECT_FALSE(IsNationAirOrNaval(units, 0));
}

TEST_F(BattleFormationTest, RelationCountsWalkWholeGroups) {
    EXPECT_FALSE(AnyAlliedNation({}, 3));
    // A nation counts as its own ally here, so a group that holds it passes.
    EXPECT_TRUE(AnyAlliedNation({3}, 3));
    EXPECT_TRUE(AnyAlliedNation({0, 5}, 3));  // allied with 5
    EXPECT_FALSE(AnyAlliedNation({0, 2}, 3));
    // Status 0 towards 12 holds only for 12 itself: the repeats count.
    EXPECT_EQ(CountRelatedMembers(&CMANFactionManager::HasFactionStatus0, {12, 12, 5}, 12), 2);
    // Nations 3 and 4 are at war with the group and 12 is neutral. Each matching id counts once,
    // not once per enemy in the group, which would give 4.
    EXPECT_EQ(CountRelatedNationIds(&CMANFactionManager::HasFactionStatus3, {0, 2}, {3, 12, 4}), 2);
    const AllianceAllianceRelationShip war(&CMANFactionManager::HasFactionStatus3, {0, 2});
    EXPECT_TRUE(war(4));
    EXPECT_FALSE(war(1));
    // One member at war is enough: 5 is, while 1 is an ally. In the next group 12 is neutral to
    // both 0 and 2, and its war with 1 does not matter.
    EXPECT_TRUE(war(TNationGroup{1, 5}));
    EXPECT_FALSE(war(TNationGroup{1, 12}));
    const std::vector<TNationGroup> groups{{0, 2}, {3, 4}, {4}};
    // Nation 4 is in the second and the third group, and the first match wins.
    EXPECT_EQ(FindSideWithNation(groups, 4) - groups.begin(), 1);
    EXPECT_TRUE(FindSideWithNation(groups, 9) == groups.end());
}

TEST_F(BattleFormationTest, TheMoveClassComesFromTheBearingOfTheLastMove) {
    const struct {
        float lonFrom, latFrom, lonTo, latTo;
        int expected;
    } cases[] = {
        {0, 0, 0, 1, 2},    // northward: -pi/8
        {0, 0, 1, 0, 3},    // eastward: 3pi/8
        {0, 0, 0, -1, 4},   // southward: 7pi/8
        {0, 0, -1, 0, 1},   // westward: -5pi/8
        {0, 0, -1, -1, 1},  // south-west: -7pi/8
        {0, 0, 1, 1, 3},    // north-east: pi/8
    };
    // The angles noted above are the bearing clockwise from north less pi/8. North-east is pi/4 -
    // pi/8 = pi/8, which shares class 3 with east.
    for (const auto& c : cases)
        EXPECT_EQ(GetMoveDirectionClass(c.lonFrom, c.latFrom, c.lonTo, c.latTo), c.expected)
            << c.lonTo << "," << c.latTo;
}

TEST_F(BattleFormationTest, AnArmysMoveClassUsesItsTerritoriesAndNoneWithoutAMove) {
    auto still = Army(2, 0, {kRifles});
    EXPECT_EQ(GetArmyMoveDirection(*still), 0);
    // The army came from the territory it stands in, which counts as no move, just like having no
    // previous territory.
    auto same = Army(2, 0, {kRifles}, 100.0f, 0.0f, 2);
    EXPECT_EQ(GetArmyMoveDirection(*same), 0);
    // From 4 (14, 42) to 2 (14, 48): northward.
    auto north = Army(2, 0, {kRifles}, 100.0f, 0.0f, 4);
    EXPECT_EQ(GetArmyMoveDirection(*north), 2);
    // From 3 (6, 52) to 2 (14, 48): east-south-east, past the eastern class.
    auto east = Army(2, 4, {kRifles}, 100.0f, 0.0f, 3);
    // The step is 8 east and 4 south, a bearing of about 116.6 degrees. Less 22.5 that is about
    // 94, just over the quarter turn where class 4 takes over from class 3.
    EXPECT_EQ(GetArmyMoveDirection(*east), 4);
    EXPECT_EQ(GetMainMoveDirection({north, east, north}), 2);
    EXPECT_EQ(GetMainMoveDirection({east, north}), 2);  // a tie: the lower class
    // Armies without a move vote too: two of class 0 outweigh one of class 4.
    EXPECT_EQ(GetMainMoveDirection({still, still, east}), 0);
    EXPECT_EQ(GetMainMoveDirection({}), 0);
}

TEST_F(BattleFormationTest, QuaternionsTurnIntoEulerAngles) {
    vector3<float> angles;
    QuaternionToEuler(angles, _TQUATERNION{0.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(angles.x, 0.0f);
    EXPECT_EQ(angles.y, 0.0f);
    EXPECT_EQ(angles.z, 0.0f);
    // 90 degrees about y: the pitch branch, angle x 0.
    const float h = std::sqrt(0.5f);
    QuaternionToEuler(angles, _TQUATERNION{0.0f, h, 0.0f, h});
    EXPECT_EQ(angles.x, 0.0f);
    // Only the size of the quarter turn is checked, so either sign of the angle passes.
    EXPECT_NEAR(std::fabs(angles.y), 1.5707964f, 1e-3f);
    EXPECT_TRUE(std::isfinite(angles.z));
    // A turn about x alone.
    _TQUATERNION q;
    q.FromAxisAngle(vector3<float>{1.0f, 0.0f, 0.0f}, 0.5f);
    QuaternionToEuler(angles, q);
    EXPECT_NEAR(angles.x, 0.5f, 1e-5f);
    EXPECT_NEAR(angles.y, 0.0f, 1e-6f);
    EXPECT_NEAR(angles.z, 0.0f, 1e-6f);
    // Just past the pole through rounding: still finite.
    QuaternionToEuler(angles, _TQUATERNION{0.0f, 0.70710683f, 0.0f, 0.70710683f});
    // Twice the square of 0.70710683 is slightly more than 1, and an arcsine of that would be NaN
    // unless the value is limited first.
    EXPECT_TRUE(std::isfinite(angles.y));
}

}  // namespace
}  // namespace battlefixture
