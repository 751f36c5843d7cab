/*
 * Checks how formations are laid out, from the slots of one level up to a whole formation that
 * takes orders. A level is initialised from a description, given its units, and then asked for
 * slots, after which the slots can be assigned and rotated; a layout stacks several levels around
 * a point. The formation tests load their description through the singleton manager and put fake
 * units and recorders in place before building the formation, because its constructor already uses
 * them. Offsets are relative to the centre, and rows further back lie against the facing
 * direction.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "FormationTestSupport.h"
#include "Rts/Ai/Formation.h"
#include "Rts/Ai/FormationInfoManager.h"
#include "Rts/Ai/FormationLayout.h"
#include "Rts/Ai/FormationLevel.h"

namespace {

using formationtest::FakeUnit;
using formationtest::FakeUnits;

// Level i allows type i alone, so a unit's type picks its level directly and a type at or above
// the level count fits nowhere. Each level asks for a distance of 10 to the next.
AI::FormationInfo Description(float ratio, float inRow, float betweenRows, int levels = 1) {
    AI::FormationInfo info;
    info.SetType(AI::FormationInfo::OFFENSIVE);
    info.SetFactors(ratio, inRow, betweenRows, 0.0f);
    for (int i = 0; i < levels; ++i) {
        AI::FormationLevelInfo level(10.0f);
        level.AddAllowedType(i);
        info.AddLevel(level);
    }
    return info;
}

// Slot x positions of a level of n unit-wide units, rows laid out along +z facing.
std::vector<vector3<float>> Slots(FakeUnits& units, const AI::FormationInfo& info, int n, float width) {
    AI::FormationLevel level(CRandomizer(1, 2, 3));
    // The units have to be added before GenerateSlots, which makes one slot per unit. The slots
    // are returned by value because the level dies with this function.
    level.Init(0, &info);
    for (int i = 0; i < n; ++i) level.AddUnit(units.Add(FakeUnit{}));
    vector3<float> centre{};
    level.GenerateSlots(&centre, {0.0f, 0.0f, 1.0f}, width);
    return level.GetSlots();
}

TEST(FormationLevelTest, RowsOfFiveFourAndOneAreCentred) {
    FakeUnits units;
    const AI::FormationInfo info = Description(5.0f, 1.0f, 2.0f);
    // Facing +z: the row runs along e = (d.z, 0, -d.x) = (1, 0, 0).
    const struct {
        // With a spacing of 1, slot i of a row of n sits at i - (n - 1) / 2. For n = 4 that gives
        // -1.5, -0.5, 0.5 and 1.5; for a single unit it gives 0.
        int n;
        std::vector<float> x;
    } rows[] = {{5, {-2, -1, 0, 1, 2}}, {4, {-1.5f, -0.5f, 0.5f, 1.5f}}, {1, {0}}};
    for (const auto& row : rows) {
        const auto slots = Slots(units, info, row.n, 5.0f);
        ASSERT_EQ(slots.size(), row.x.size()) << row.n;
        for (std::size_t i = 0; i < slots.size(); ++i) {
            EXPECT_FLOAT_EQ(slots[i].x, row.x[i]) << row.n << " " << i;
            EXPECT_FLOAT_EQ(slots[i].z, 0.0f);
        }
    }
}

TEST(FormationLevelTest, SevenUnitsThreePerRowGiveRowsOfThreeThreeAndOne) {
    FakeUnits units;
    const AI::FormationInfo info = Description(3.0f, 1.0f, 1.0f);
    const auto slots = Slots(units, info, 7, 3.0f);
    ASSERT_EQ(slots.size(), 7u);
    // Indices 0 to 2 fill the first row, 3 to 5 the second, and 6 is alone in the third. The last
    // row is centred on its own count, hence x = 0, and two row distances of 1 put it at z = -2.
    EXPECT_FLOAT_EQ(slots[6].x, 0.0f);
    EXPECT_FLOAT_EQ(slots[6].z, -2.0f);
    EXPECT_FLOAT_EQ(slots[3].z, -1.0f);
    EXPECT_FLOAT_EQ(slots[5].z, -1.0f);
}

TEST(FormationLevelTest, RatioZeroGivesOneRowAndZeroSpacingStillGivesEveryUnitASlot) {
    FakeUnits units;
    const AI::FormationInfo flat = Description(0.0f, 2.0f, 1.0f);
    AI::FormationLevel level;
    level.Init(0, &flat);
    for (int i = 0; i < 6; ++i) level.AddUnit(units.Add(FakeUnit{}));
    // A ratio of 0 sets no limit on the row, so all 6 units stand in front, and 6 units at a
    // spacing of 2 make a width of 12.
    EXPECT_EQ(level.GetFrontRowUnits(), 6u);
    EXPECT_FLOAT_EQ(level.GetRowWidth(), 12.0f);
    const auto oneRow = Slots(units, flat, 6, 12.0f);
    for (const auto& slot : oneRow) EXPECT_FLOAT_EQ(slot.z, 0.0f);

    const AI::FormationInfo noSpacing = Description(2.0f, 0.0f, 1.0f);
    // Width and spacing are both 0 here, so a plain width / spacing would be 0 / 0. The count and
    // the finite coordinates show that this case does not reach the slots.
    const auto slots = Slots(units, noSpacing, 8, 0.0f);
    ASSERT_EQ(slots.size(), 8u);
    for (const auto& slot : slots) EXPECT_TRUE(std::isfinite(slot.x) && std::isfinite(slot.z));
}

TEST(FormationLevelTest, ArrivalOrderIsLongestFirstAndAStandingUnitComesFirst) {
    FakeUnits units;
    const AI::FormationInfo info = Description(3.0f, 1.0f, 1.0f);
    AI::FormationLevel level;
    level.Init(0, &info);
    // Added as near, far, still, the exact reverse of the expected order, so keeping the order of
    // insertion would fail the test.
    C_RTSTerrainUnit* near = units.Add(FakeUnit{.speed = 1.0f, .pos = {1, 0, 0}});
    C_RTSTerrainUnit* far = units.Add(FakeUnit{.speed = 1.0f, .pos = {50, 0, 0}});
    C_RTSTerrainUnit* still = units.Add(FakeUnit{.speed = 0.0f, .pos = {2, 0, 0}});
    for (auto* u : {near, far, still}) level.AddUnit(u);
    vector3<float> centre{};
    level.GenerateSlots(&centre, {0, 0, 1}, 3.0f);
    level.AssignSlots({}, true);
    const auto& order = level.GetArrivalOrder();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0].unit, still);
    // A speed of 0 has no finite travel time. The largest float stands in for it, which keeps the
    // value comparable and sorts the unit to the front.
    EXPECT_FLOAT_EQ(order[0].time, std::numeric_limits<float>::max());
    EXPECT_EQ(order[1].unit, far);
    EXPECT_EQ(order[2].unit, near);
    // Every unit gets its own slot.
    std::vector<std::uint32_t> slots = level.GetSlotOfUnit();
    // Sorting leaves open which unit takes which slot and checks just that the indices form 0, 1,
    // 2, with none used twice or left over.
    std::sort(slots.begin(), slots.end());
    EXPECT_EQ(slots, (std::vector<std::uint32_t>{0, 1, 2}));
    // NaN must not come out as a time, since it compares false with everything and would upset the
    // sorting of arrivals.
    EXPECT_FLOAT_EQ(AI::FormationArrivalTime(10.0f, std::nanf("")), std::numeric_limits<float>::max());
}

TEST(FormationLevelTest, RotateByZeroKeepsSlotsAndTheZeroSlotNeverMoves) {
    FakeUnits units;
    const AI::FormationInfo info = Description(3.0f, 1.0f, 1.0f);
    AI::FormationLevel level;
    level.Init(0, &info);
    for (int i = 0; i < 3; ++i) level.AddUnit(units.Add(FakeUnit{}));
    vector3<float> centre{};
    level.GenerateSlots(&centre, {0, 0, 1}, 3.0f);
    level.AssignSlots({}, true);
    const auto before = level.GetSlots();
    level.Rotate(0.0f);
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_NEAR(level.GetSlots()[i].x, before[i].x, 1e-5f);
    level.Rotate(1.0f);
    // Three units at a spacing of 1 have slots at x = -1, 0 and 1. The middle one is the pivot and
    // stays put, while slot 2 turns from x = 1 to cos(1), about 0.54, so the angle is in radians.
    EXPECT_EQ(level.GetSlots()[1], (vector3<float>{0, 0, 0}));
    EXPECT_NEAR(level.GetSlots()[2].x, std::cos(1.0f), 1e-5f);
}

TEST(FormationLayoutTest, LevelsStackBehindEachOtherAndAUnitOfNoLevelIsLeftOut) {
    FakeUnits units;
    AI::FormationInfo info = Description(4.0f, 1.0f, 1.0f, 3);
    std::vector<C_RTSTerrainUnit*> group = {units.Add(FakeUnit{.type = 0}), units.Add(FakeUnit{.type = 2}),
                                            units.Add(FakeUnit{.type = 9})};
    AI::FormationLayout layout;
    // Types 0 and 2 go to the first and third levels; type 9 has no level and gets no slot, so the
    // offsets number 2 for a group of 3.
    layout.Build(&info, group, {100, 0, 100}, {0, 0, 1});
    const auto* levels = layout.GetLevels();
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ((*levels)[0].GetUnitCount(), 1u);
    EXPECT_EQ((*levels)[1].GetUnitCount(), 0u);
    EXPECT_EQ((*levels)[2].GetUnitCount(), 1u);
    // Spaced by the first level's distance despite the empty one between, centred on the point.
    EXPECT_FLOAT_EQ(layout.GetDepth(), 10.0f);
    ASSERT_EQ(layout.GetSlotOffsets().size(), 2u);
    // The depth of 10 is halved around the point: the front level gets +5 along the facing and the
    // rear one -5. The point's own 100 does not appear, as offsets are relative.
    EXPECT_FLOAT_EQ(layout.GetSlotOffsets()[0].z, 5.0f);
    EXPECT_FLOAT_EQ(layout.GetSlotOffsets()[1].z, -5.0f);
}

TEST(FormationTest, WaypointsEveryEightyCellsAndCappedAtTheList) {
    T_MpPto out[8];
    const std::vector<T_MpPto> path = {{0, 0}, {200, 0}};
    ASSERT_EQ(AI::Formation::ResampleWaypoints(path, out, 8), 4u);
    // After the step to 80, the remaining 120 is split evenly into 140 and 200. Full steps would
    // have given 160 and then a short last leg of 40.
    EXPECT_EQ(out[1].x, 80);
    EXPECT_EQ(out[2].x, 140);
    EXPECT_EQ(out[3].x, 200);
    const std::vector<T_MpPto> longPath = {{0, 0}, {100000, 0}};
    std::vector<T_MpPto> many(AI::Formation::kMaxWaypoints);
    // This path would need 1250 legs of 80 cells, more than the list holds. The cap must not cut
    // off the destination, so the last entry is still the end of the path.
    const std::size_t count = AI::Formation::ResampleWaypoints(longPath, many.data(), many.size());
    EXPECT_EQ(count, AI::Formation::kMaxWaypoints);
    EXPECT_EQ(many[count - 1].x, 100000);
}

TEST(FormationTest, FormsLevelsTakesUnitsAndRebuildsAfterARemoval) {
    FakeUnits units;
    formationtest::RecordingModels models;
    formationtest::RecordingPaths paths;
    AI::FormationInfoManager* manager = AI::FormationInfoManager::GetInstance();
    manager->FillNameTables();
    ASSERT_TRUE(manager->ParseText(R"(<Formations><Formation Name="N" Type="NEUTRAL" InRowDistanceFactor="2"
        BetweenRowsDistanceFactor="1" UnitsPerRowRatio="2"><FormationLevel DistanceToNextLevel="5">
        <AllowedType Type="TYPE_TANK"/></FormationLevel><FormationLevel>
        <AllowedType Type="TYPE_INFANTRY_REGULAR"/></FormationLevel></Formation></Formations>)", "t"));
    std::vector<C_RTSTerrainUnit*> group;
    for (int i = 0; i < 4; ++i)
        group.push_back(units.Add(
            FakeUnit{.type = i % 2 ? 23 : 0, .speed = 2.0f + i, .pos = {10.0f + 4.0f * i, 0.0f, 30.0f - 2.0f * i}}));
    {
        // The inner scope destroys the formation while the fakes and the manager still exist, and
        // lets the check after it see what the destructor did to the units.
        AI::Formation formation(1, nullptr, AI::FormationInfo::NEUTRAL, {50, 0, 50}, {1, 0, 0}, group);
        // Counted by the first update, not before.
        EXPECT_FLOAT_EQ(formation.GetCentre().x, 0.0f);
        EXPECT_FLOAT_EQ(formation.GetCentre().z, 0.0f);
        auto* model = formationtest::RecordingModel::last;
        ASSERT_NE(model, nullptr);
        ASSERT_EQ(model->orders.size(), 1u);
        EXPECT_EQ(model->orders[0].type, AI::Order::FORM);
        EXPECT_EQ(model->inits, 1);
        EXPECT_EQ(formation.GetUnitCount(), 4);
        EXPECT_FLOAT_EQ(formation.GetMinSpeed(), 2.0f);
        // The angle runs from +z towards +x, so a facing of (1, 0, 0) gives half of pi and (0, 0,
        // 1) gives 0.
        EXPECT_NEAR(formation.GetOrientation(), 1.5707963f, 1e-5f);
        EXPECT_EQ(FakeUnits::Of(group[1]).level, 0);  // tanks in front
        EXPECT_EQ(FakeUnits::Of(group[0]).level, 1);
        EXPECT_EQ(FakeUnits::Of(group[0]).formation, &formation);

        formation.SetLevelState(AI::FormationLevel::ASSAULT, 0);
        // One level of the two in assault is enough to put the formation in assault.
        EXPECT_TRUE(formation.IsInAssault());
        formation.SetLevelState(AI::FormationLevel::FORMED, 0);
        EXPECT_FALSE(formation.IsInAssault());
        // There are two levels, so index 9 does not exist; it reads as BROKEN instead of reaching
        // past the list.
        EXPECT_EQ(formation.GetLevelState(9), AI::FormationLevel::BROKEN);

        // A move with no path turns the formation towards the target; units get their slots.
        model->hasGoal = true;
        model->goal.pos3D = {50, 0, 150};
        // Set by hand because no update has counted the centre yet. From (0, 0) the way to the
        // goal would be slanted; from (50, 50) to (50, 150) it is straight along +z, which gives
        // the angle 0 checked below.
        formation.SetCentre({50, 0, 50});
        formation.GoToPos();
        EXPECT_NEAR(formation.GetOrientation(), 0.0f, 1e-5f);
        const FakeUnit& first = FakeUnits::Of(group[1]);
        ASSERT_FALSE(first.orders.empty());
        EXPECT_EQ(first.orders.back().type, AI::Order::GOTO_FORMATION_POS);
        // Centre and goal share x = 50, so the ordered position is 50 plus the unit's own offset.
        EXPECT_FLOAT_EQ(first.orders.back().pos3D.x, 50 + first.offset.x);
        EXPECT_EQ(paths.requests.size(), 2u);  // centre, then the first unit

        EXPECT_TRUE(formation.RemoveUnit(group[3]));
        EXPECT_FALSE(formation.RemoveUnit(group[3]));
        EXPECT_EQ(FakeUnits::Of(group[3]).formation, nullptr);
        // Removal clears the unit's link to the formation at once but merely marks the layout as
        // outdated. The next order does the rebuild, which leaves one tank, group[1], in the front
        // level.
        EXPECT_TRUE(formation.MustRebuild());
        formation.SetOrder(AI::Order(AI::Order::STOP));
        EXPECT_FALSE(formation.MustRebuild());
        EXPECT_EQ((*formation.GetLevels())[0].GetUnitCount(), 1u);
    }
    // Units still in the formation when it is destroyed must lose their link to it, or they would
    // keep a dangling pointer.
    EXPECT_EQ(FakeUnits::Of(group[0]).formation, nullptr);
    AI::FormationInfoManager::ReleaseInstance();
}

// A unit that leaves a formation before its first update: the rebuild lays it out where the
// remaining units stand, not at the map's corner.
TEST(FormationTest, ARebuildBeforeTheFirstUpdateFormsWhereTheUnitsStand) {
    FakeUnits units;
    formationtest::RecordingModels models;
    formationtest::RecordingPaths paths;
    AI::FormationInfoManager* manager = AI::FormationInfoManager::GetInstance();
    manager->FillNameTables();
    ASSERT_TRUE(manager->ParseText(R"(<Formations><Formation Name="N" Type="NEUTRAL" InRowDistanceFactor="2"
        BetweenRowsDistanceFactor="1" UnitsPerRowRatio="2"><FormationLevel>
        <AllowedType Type="TYPE_INFANTRY_REGULAR"/></FormationLevel></Formation></Formations>)", "t"));
    std::vector<C_RTSTerrainUnit*> group;
    for (int i = 0; i < 3; ++i)
        group.push_back(units.Add(FakeUnit{.type = 0, .speed = 2.0f, .pos = {10.0f + 6.0f * i, 0.0f, 40.0f}}));
    {
        AI::Formation formation(1, nullptr, AI::FormationInfo::NEUTRAL, {50, 0, 50}, {1, 0, 0}, group);
        ASSERT_TRUE(formation.RemoveUnit(group[2]));
        formation.SetOrder(AI::Order(AI::Order::STOP));
        EXPECT_FALSE(formation.MustRebuild());
        // The units left stand at x = 10 and 16, so the mean is 13. The removed one at 22 would
        // have made it 16, and the constructor's own point has x = 50.
        EXPECT_FLOAT_EQ(formation.GetDestCenter().x, 13.0f);
        EXPECT_FLOAT_EQ(formation.GetDestCenter().z, 40.0f);
    }
    AI::FormationInfoManager::ReleaseInstance();
}

// An enemy is in the formation's range when it stands within the reach at least half its armed
// units have: a mortar among riflemen that sees an enemy far off does not count.
TEST(FormationTest, AnEnemyIsInRangeWithinTheReachHalfTheArmedUnitsHave) {
    FakeUnits units;
    formationtest::RecordingModels models;
    formationtest::RecordingPaths paths;
    AI::FormationInfoManager* manager = AI::FormationInfoManager::GetInstance();
    manager->FillNameTables();
    ASSERT_TRUE(manager->ParseText(R"(<Formations><Formation Name="N" Type="NEUTRAL" InRowDistanceFactor="2"
        BetweenRowsDistanceFactor="1" UnitsPerRowRatio="2"><FormationLevel>
        <AllowedType Type="TYPE_INFANTRY_REGULAR"/></FormationLevel></Formation></Formations>)", "t"));
    // A reach of 0 means unarmed, and an enemyAt of -1 means that the unit sees no enemy.
    struct Member {
        float reach, enemyAt;
    };
    const struct {
        const char* what;
        std::vector<Member> members;
        bool inRange;
    } cases[] = {
        {"riflemen, no enemy seen", {{300, -1}, {300, -1}, {300, -1}}, false},
        {"a mortar among riflemen sees one far off", {{300, -1}, {300, -1}, {300, -1}, {300, -1}, {1200, 800}}, false},
        {"a rifleman has one in reach", {{300, -1}, {300, 250}, {300, -1}, {300, -1}, {1200, 800}}, true},
        {"one just beyond the riflemen's reach", {{300, 301}, {300, -1}, {300, -1}}, false},
        {"half the armed units are mortars", {{1200, 800}, {1200, -1}, {300, -1}, {300, -1}}, true},
        {"unarmed units only", {{0, 5}, {0, 5}}, false},
        {"the unarmed do not lower the reach", {{0, -1}, {0, -1}, {0, -1}, {500, 450}, {500, -1}}, true},
    };
    // The reach that counts is the greatest one held by at least half of the armed units. With
    // four at 300 and one at 1200 it is 300, so an enemy at 800 is out of range. With two of four
    // at 1200 it is 1200, and 800 is in range. Units with a reach of 0 are left out of the count:
    // in the last case both armed units have 500, so 450 is in range, though they are two of five.
    for (const auto& c : cases) {
        std::vector<C_RTSTerrainUnit*> group;
        for (const Member& m : c.members) {
            FakeUnit unit;
            unit.reach = m.reach;
            unit.enemyAt = m.enemyAt;
            group.push_back(units.Add(unit));
        }
        AI::Formation formation(1, nullptr, AI::FormationInfo::NEUTRAL, {50, 0, 50}, {0, 0, 1}, group);
        // Checked first because a member left out of the formation would shift where half lies and
        // make the result below meaningless.
        ASSERT_EQ(formation.GetUnitCount(), static_cast<int>(c.members.size())) << c.what;
        EXPECT_EQ(formation.HasEnemyInRange(), c.inRange) << c.what;
    }
}

}  // namespace
