// The battle map's cells: the flag algebra of objects entering and leaving, the coarse cells,
// passability of cells, footprints and lines, and the searches.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "MapaTestObjects.h"
#include "Rts/Mapa.h"

namespace {

using namespace mapatest;
using namespace mapcell;
using Cell = C_Mapa::T_Cell;
using Footprint = C_Mapa::T_Footprint;

// Checks T_MapCell's flags for two things: which bits an object of each kind brings, and which are
// left when one goes. A bit must outlive the object that set it while another object in the cell
// still needs it, so the removals in the table run on cells with one, two or no objects in them.
TEST(MapaCellTest, FlagsFollowTheObjectsEnteringAndLeaving) {
    TestObject unit = Infantry(1), other = Vehicle(2), building = Building(3), mine = Mine(4);
    TestObject element = Element(5, 1, true), trench = Element(6, 7, false), bridge = Element(7, 9, false);
    const struct {
        const char* name;
        std::vector<CRTSBaseObject*> add;
        CRTSBaseObject* remove;
        std::uint16_t after;  // flags after adding, then removing, on a cell that starts blocked
    } cases[] = {
        {"a unit", {&unit}, &unit, kFresh | kBlocked},
        {"a building", {&building}, &building, kFresh | kBlocked},
        {"a mine", {&mine}, &mine, kFresh | kBlocked},
        {"an element", {&element}, &element, kFresh},
        {"a trench", {&trench}, &trench, kFresh},
        {"a bridge", {&bridge}, &bridge, kFresh},
        {"an element beside a unit", {&unit, &element}, &element, kRegionHigh | kBlocked | kUnit},
        {"an element beside another", {&element, &trench}, &element, kRegionHigh | kBlocked | kScenario | kTrench},
        {"a bridge beside a mine", {&mine, &bridge}, &bridge, kRegionHigh | kBlocked | kScenario | kMine},
        {"a unit beside another", {&unit, &other}, &unit, kRegionHigh | kBlocked | kUnit},
        {"a unit beside an element", {&element, &unit}, &unit, kRegionHigh | kBlocked | kScenario},
        {"nothing there", {&unit}, &building, kRegionHigh | kBlocked | kUnit},
        {"null", {}, nullptr, kFresh | kBlocked},
    };
    // The cell starts with kBlocked set, to show which removals lift it. Taking out the last
    // element, trench or bridge clears the bit, while a unit, building or mine leaves it standing.
    // If something else stays in the cell, the block stays too: with a unit and an element,
    // removing the element gives kRegionHigh | kBlocked | kUnit.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        T_MapCell cell;
        cell.flags |= kBlocked;
        // Entering an object a second time must not add a second entry. Otherwise one RemoveObject
        // would leave a stale pointer in the list and its bits in the flags. In the "null" row
        // this loop does not run, so the cell keeps its starting flags.
        for (CRTSBaseObject* o : c.add) {
            cell.AddObject(o);
            cell.AddObject(o);  // once only
            EXPECT_TRUE(cell.IsBlocked());
        }
        EXPECT_EQ(cell.objects.size(), c.add.size());
        // Removing an object that is not in the cell, or null, must change nothing. In the
        // "nothing there" row the building was not entered, so the unit's flags have to come
        // through intact.
        cell.RemoveObject(c.remove);
        EXPECT_EQ(cell.flags, c.after) << std::hex << cell.flags;
    }
    // The bits each kind sets.
    const struct {
        CRTSBaseObject* object;
        std::uint16_t flags;
    } kinds[] = {
        {&unit, kUnit},         {&building, kScenario},         {&mine, kScenario | kMine},
        {&element, kScenario},  {&trench, kScenario | kTrench}, {&bridge, kScenario | kBridge},
    };
    // The comparison is exact, so a stray bit fails it as surely as a missing one. It also shows
    // that entering an object does not set kBlocked by itself. Mine, trench and bridge carry
    // kScenario besides their own bit, which is why a mine keeps kScenario alive once the bridge
    // beside it is gone.
    for (const auto& k : kinds) {
        T_MapCell cell;
        cell.AddObject(k.object);
        EXPECT_EQ(cell.flags, kRegionHigh | k.flags);
    }
}

// Puts one object of each sort into a single cell and asks it everything. The questions are of the
// "is there one" sort and don't exclude each other: with these two elements HasPassableElement and
// HasImpassableElement are both true.
TEST(MapaCellTest, PredicatesReadTheObjectList) {
    TestObject unit = Infantry(1), building = Building(2), tree(1, 3, -1, 2), mine = Mine(4);
    TestObject element = Element(5, 1, false), bridge = Element(6, 9, true);
    element.entry.saltableInfanteria = false;
    building.fireBlocker = true;
    T_MapCell cell;
    EXPECT_EQ(cell.GetBridge(), nullptr);
    for (CRTSBaseObject* o : std::vector<CRTSBaseObject*>{&unit, &building, &tree, &mine, &element, &bridge})
        cell.AddObject(o);
    // The argument is the object to leave out, normally the one that asks. With null the lone unit
    // is found, and with the unit itself nothing is left. GetOtherFireBlocker below follows the
    // same rule with the building.
    EXPECT_EQ(cell.FindOtherUnit(nullptr), &unit);
    EXPECT_EQ(cell.FindOtherUnit(&unit), nullptr);
    EXPECT_EQ(cell.GetBridge(), &bridge);
    EXPECT_EQ(cell.GetMine(), &mine);
    EXPECT_EQ(cell.GetTree(), &tree);
    EXPECT_TRUE(cell.HasFireBlocker());
    EXPECT_EQ(cell.GetOtherFireBlocker(&building), nullptr);
    EXPECT_TRUE(cell.HasPassableElement());
    EXPECT_TRUE(cell.HasUnwalkableObject());
    EXPECT_TRUE(cell.HasImpassableElement());
    EXPECT_TRUE(cell.HasJumpableElement());  // the bridge has no jump refusal
    std::vector<CRTSBaseObject*> units, scenario, all;
    cell.GetUnits(&units);
    cell.GetScenarioObjects(&scenario);
    cell.CollectObjects(&all);
    EXPECT_EQ(units, std::vector<CRTSBaseObject*>{&unit});
    // The lists keep the order of entry. The mine is missing here although it sets kScenario in
    // the flags, so that bit alone does not tell whether GetScenarioObjects returns anything.
    EXPECT_EQ(scenario, (std::vector<CRTSBaseObject*>{&building, &tree, &element, &bridge}));
    EXPECT_EQ(all.size(), 6u);
}

// A coarse cell sorts its objects into terrain units, buildings and the rest, and looks them up by
// id within each group. The ids are picked to collide and to tie: the vehicle b and the building
// are both 3, and a and b have the same strength.
TEST(MapaCoarseCellTest, EntriesAreKeyedByIdAndTheArmyQueriesCountTerrainUnits) {
    TestObject a = Infantry(7), b = Vehicle(3), c = Infantry(5), air = Aircraft(1), building = Building(3);
    a.army = 1, a.strength = 10, a.pos[0] = 70;
    b.army = 1, b.strength = 10, b.pos[0] = 30;
    c.army = 2, c.strength = 50, c.pos[0] = 50;
    air.army = 1, air.strength = 99;
    CRTSHighLevelMapCell cell;
    EXPECT_EQ(cell.AddObject(nullptr), nullptr);
    // Entering a again at the end must not count it twice: there are still 3 terrain units, and
    // army 1 has 10 + 10 = 20. The aircraft lands among the other objects, so its 99 stays out of
    // the sum.
    for (CRTSBaseObject* o : std::vector<CRTSBaseObject*>{&a, &b, &c, &air, &building, &a}) cell.AddObject(o);
    EXPECT_EQ(cell.GetTerrainUnits().size(), 3u);
    EXPECT_EQ(cell.GetBuildings().size(), 1u);
    EXPECT_EQ(cell.GetOtherObjects().size(), 1u);
    EXPECT_TRUE(cell.HasUnitOfArmy(1));
    EXPECT_FALSE(cell.HasUnitOfArmy(3));
    EXPECT_FLOAT_EQ(cell.GetArmyStrength(1), 20.0f);  // the aircraft never counts
    EXPECT_FLOAT_EQ(cell.GetArmyStrength(3), 0.0f);
    // Of equal strengths the lowest id, whatever the addresses.
    EXPECT_EQ(cell.GetMostPowerfulUnit(1), &b);
    EXPECT_EQ(cell.GetMostPowerfulUnit(2), &c);
    EXPECT_EQ(cell.GetMostPowerfulUnit(3), nullptr);
    float where[3] = {-1, -1, -1};
    // The army's position is that of one unit, here b at 30, and not an average: the mean of 70
    // and 30 would be 50.
    cell.GetArmyPosition(1, where);
    EXPECT_FLOAT_EQ(where[0], 30.0f);
    float untouched[3] = {-1, -2, -3};
    // For an army without units in the cell the output is not written, so a caller has to set it
    // beforehand or ask HasUnitOfArmy first.
    cell.GetArmyPosition(3, untouched);
    EXPECT_FLOAT_EQ(untouched[1], -2.0f);
    // A destroyed unit counts while it stays entered.
    a.SetDead(true);
    EXPECT_FLOAT_EQ(cell.GetArmyStrength(1), 20.0f);
    // RemoveObject returns how many entries it took out, so a second removal and a null are
    // harmless and give 0.
    EXPECT_EQ(cell.RemoveObject(&a), 1u);
    EXPECT_EQ(cell.RemoveObject(&a), 0u);
    EXPECT_EQ(cell.RemoveObject(nullptr), 0u);
    // A unit and a building of the same id live in different maps.
    EXPECT_EQ(cell.RemoveObject(&building), 1u);
    EXPECT_TRUE(cell.HasObject(&b));
    cell.Clear();
    EXPECT_FALSE(cell.HasObject(&b));
}

// Gives each test a fresh 64 x 64 grid, which makes one coarse cell at the default size of 64.
// Block sets the flag directly, without an object behind it, and does not check for null, so its
// coordinates must lie on the grid.
class MapaGridTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(map.CreateCellGrid(64, 64)); }
    void Block(int x, int z) { map.GetCell(x, z)->flags |= kBlocked; }
    C_Mapa map;
};

// A refused size also drops the grid that was there before: after the call with 5000 both sizes
// are 0 and GetCell gives null, so a caller can't go on with the old cells. The map is still
// usable, and a later valid size succeeds; 1024 / 64 gives 16 coarse cells a side.
TEST_F(MapaGridTest, AGridThatCannotBeMadeLeavesNone) {
    EXPECT_EQ(map.GetSizeX(), 64);
    EXPECT_EQ(map.GetHighLevelSizeX(), 1);
    EXPECT_FALSE(map.CreateCellGrid(5000, 10));
    EXPECT_EQ(map.GetSizeX(), 0);
    EXPECT_EQ(map.GetSizeZ(), 0);
    EXPECT_EQ(map.GetHighLevelSizeX(), 0);
    EXPECT_EQ(map.GetCell(0, 0), nullptr);
    EXPECT_FALSE(map.CreateCellGrid(-1, 10));
    EXPECT_TRUE(map.CreateCellGrid(1024, 1024));
    EXPECT_EQ(map.GetHighLevelSizeX(), 16);
    EXPECT_EQ(map.GetHighLevelSizeZ(), 16);
}

// 256 cells at 64 to a coarse cell make a 4 x 4 coarse grid. Cell (70, 10) falls in coarse cell
// (1, 0), as 70 / 64 = 1, and (130, 200) falls in (2, 3).
TEST_F(MapaGridTest, ScenarioObjectsJoinTheirCoarseCellUntilTheirLastCellIsLeft) {
    ASSERT_TRUE(map.CreateCellGrid(256, 256));
    TestObject house = Building(1), wall = Element(2, 1, true);
    map.AddScenarioObjectToCell(70, 10, &house);
    map.AddScenarioObjectToCell(71, 10, &house);
    map.AddScenarioObjectToCell(130, 200, &wall);
    EXPECT_TRUE(map.GetHighLevelCell(1, 0)->HasObject(&house));
    EXPECT_TRUE(map.GetHighLevelCell(2, 3)->HasObject(&wall));
    // The house covers two cells of the same coarse cell. Leaving the first must not take it out
    // of the coarse cell, because (71, 10) still holds it; leaving the second does.
    map.RemoveScenarioObjectFromCell(70, 10, &house);
    EXPECT_TRUE(map.GetHighLevelCell(1, 0)->HasObject(&house));
    map.RemoveScenarioObjectFromCell(71, 10, &house);
    EXPECT_FALSE(map.GetHighLevelCell(1, 0)->HasObject(&house));
    // A unit moves between coarse cells itself; out of the grid nothing happens.
    TestObject soldier = Infantry(4);
    map.AddToCoarseCell(&soldier, 0, 0);
    map.MoveBetweenCoarseCells(&soldier, 0, 0, 3, 3);
    EXPECT_FALSE(map.GetHighLevelCell(0, 0)->HasObject(&soldier));
    EXPECT_TRUE(map.GetHighLevelCell(3, 3)->HasObject(&soldier));
    // Coarse indices run from 0 to 3 here, so (4, 0) is no valid target. The move is dropped as a
    // whole: had the removal gone ahead first, the soldier would be in no coarse cell at all.
    map.MoveBetweenCoarseCells(&soldier, 3, 3, 4, 0);
    EXPECT_TRUE(map.GetHighLevelCell(3, 3)->HasObject(&soldier));
    map.AddToCoarseCell(&soldier, -1, 0);
    // A deleted object leaves every cell and coarse cell.
    map.AddObjectToCell(5, 5, &soldier);
    map.ForgetObject(&soldier);
    map.ForgetObject(&wall);
    EXPECT_FALSE(map.GetHighLevelCell(3, 3)->HasObject(&soldier));
    EXPECT_FALSE(map.GetHighLevelCell(2, 3)->HasObject(&wall));
    EXPECT_TRUE(map.GetCell(5, 5)->objects.empty());
    EXPECT_TRUE(map.GetCell(130, 200)->objects.empty());
    // Around a known place: only there.
    map.AddScenarioObjectToCell(70, 10, &house);
    map.AddScenarioObjectToCell(200, 200, &house);
    // The bounded form clears (70, 10), which is within 2 cells of (71, 11), and the house's entry
    // in coarse cell (1, 0). The entry at (200, 200) survives, so this call is enough only for an
    // object whose cells all lie near the given place.
    map.ForgetObjectAround(&house, 71, 11, 2);
    EXPECT_FALSE(map.GetCell(70, 10)->HasObject(&house));
    EXPECT_FALSE(map.GetHighLevelCell(1, 0)->HasObject(&house));
    EXPECT_TRUE(map.GetCell(200, 200)->HasObject(&house));
    EXPECT_TRUE(map.GetHighLevelCell(3, 3)->HasObject(&house));
    map.ForgetObjectAround(&house, 1000, 1000, 5);  // off the grid: nothing
    map.AddScenarioObjectToCell(70, 10, &house);
    map.Release();
    EXPECT_EQ(map.GetHighLevelCell(1, 0), nullptr);
}

// The last argument of IsCellPassable asks on behalf of a ship. It lifts kBlocked where
// kUnderWater is set as well, unless a bridge stands on the cell. It does not demand water: the
// free dry cell 13 passes for both.
TEST_F(MapaGridTest, ShipsSailOverBlockedWaterButNotUnderABridge) {
    TestObject bridge = Element(1, 9, false);
    T_MapCell* water = map.GetCell(10, 10);
    water->flags |= kBlocked | kUnderWater;
    T_MapCell* bridged = map.GetCell(11, 10);
    bridged->flags |= kBlocked | kUnderWater;
    map.AddScenarioObjectToCell(11, 10, &bridge);
    Block(12, 10);  // dry and blocked
    const struct {
        int x;
        bool ship, walker;
    } cases[] = {{10, true, false}, {11, false, false}, {12, false, false}, {13, true, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(map.IsCellPassable(c.x, 10, false, nullptr, false, false, true), c.ship) << c.x;
        EXPECT_EQ(map.IsCellPassable(c.x, 10, false, nullptr, false, false, false), c.walker) << c.x;
    }
    // Cells off the grid are refused even for a ship with units ignored. 64 is the first index
    // outside, as the grid runs from 0 to 63.
    EXPECT_FALSE(map.IsCellPassable(-1, 10, false, nullptr, true, false, true));
    EXPECT_FALSE(map.IsCellPassable(64, 10, false, nullptr, true, false, true));
}

// Normally another unit is no obstacle while it is on the move, neither halted nor giving way, and
// not destroyed unless it is a wreck. The strict test refuses the moving one too. In yielding mode
// living units let others through whatever they are doing, even under the strict test, and
// destroyed ones block.
TEST_F(MapaGridTest, UnitsBlockAsTheirStateSays) {
    TestObject other = Vehicle(2), self = Vehicle(1);
    map.AddObjectToCell(5, 5, &other);
    map.AddObjectToCell(5, 5, &self);
    const struct {
        const char* name;
        bool dead, wreck, givingWay, halted, moving;
        bool strict, yielding;
        bool passable;
    } cases[] = {
        {"standing", false, false, false, false, false, false, false, false},
        {"on the move", false, false, false, false, true, false, false, true},
        {"halted", false, false, false, true, true, false, false, false},
        {"giving way", false, false, true, false, true, false, false, false},
        {"destroyed", true, false, false, false, true, false, false, false},
        {"a wreck on the move", true, true, false, false, true, false, false, true},
        {"strict", false, false, false, false, true, true, false, false},
        {"yielding", false, false, false, true, false, false, true, true},
        {"yielding, destroyed", true, false, false, false, false, false, true, false},
        {"strict yielding", false, false, false, false, false, true, true, true},
        {"strict yielding, destroyed", true, false, false, false, false, true, true, false},
    };
    // The same two units stay in the cell for all rows, so the complete state of the other is
    // written anew each time. The asking unit is in the cell as well and must not block itself.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        other.SetDead(c.dead);
        other.wreck = c.wreck, other.givingWay = c.givingWay, other.halted = c.halted, other.moving = c.moving;
        map.SetYieldingPassability(c.yielding);
        EXPECT_EQ(map.IsCellPassable(5, 5, c.strict, &self, false, false, false), c.passable);
        // The fifth argument leaves units out of the test, so the cell passes in every row,
        // destroyed units and the strict test included.
        EXPECT_TRUE(map.IsCellPassable(5, 5, c.strict, &self, true, false, false));
    }
    map.SetYieldingPassability(false);
    other.SetDead(false), other.moving = true;
    // The strict mode of the map has the same effect as the strict argument: a moving unit blocks
    // although false is passed. Both modes stay set on the map until changed, hence the resets
    // around these checks.
    map.SetStrictPassability(true);
    EXPECT_FALSE(map.IsCellPassable(5, 5, false, &self, false, false, false));
    map.SetStrictPassability(false);
    // A footprint of one cell never ignores its own unit.
    other.moving = false;
    map.RemoveObjectFromCell(5, 5, &other);
    EXPECT_TRUE(map.IsCellPassable(5, 5, false, &self, false, false, false));
    // Only the unit itself is left in the cell. IsCellPassable lets it pass, but the one-cell
    // footprint is refused unless units are ignored, while the 3-wide footprint over the same cell
    // does leave its own unit out.
    EXPECT_FALSE(map.IsAreaPassable(5, 5, {1, false, false}, false, &self, false));
    EXPECT_TRUE(map.IsAreaPassable(5, 5, {1, false, false}, false, &self, true));
    EXPECT_TRUE(map.IsAreaPassable(5, 5, {3, false, false}, false, &self, false));
}

// Covers elements that block with no kBlocked bit on their cell. The vehicle is not entered at (3,
// 3); it matters there only as the owner of the trench.
TEST_F(MapaGridTest, ElementsBlockThroughTheirTrenchOwnerAndInfantryObstacles) {
    TestObject owner = Vehicle(1), trench = Element(2, 7, true), wall = Element(3, 1, true);
    trench.owner = &owner;
    map.AddScenarioObjectToCell(3, 3, &trench);
    map.AddScenarioObjectToCell(4, 4, &wall);
    // A wall without an owner blocks only the strict test.
    EXPECT_TRUE(map.IsCellPassable(4, 4, false, nullptr, false, false, false));
    EXPECT_FALSE(map.IsCellPassable(4, 4, true, nullptr, false, false, false));
    map.SetYieldingPassability(true);
    EXPECT_TRUE(map.IsCellPassable(4, 4, true, nullptr, false, false, false));
    map.SetYieldingPassability(false);
    // The trench of a standing vehicle blocks; of one on the move or a wreck, not.
    EXPECT_FALSE(map.IsCellPassable(3, 3, false, nullptr, true, false, false));
    owner.moving = true;
    EXPECT_TRUE(map.IsCellPassable(3, 3, false, nullptr, true, false, false));
    owner.halted = true;
    EXPECT_FALSE(map.IsCellPassable(3, 3, false, nullptr, true, false, false));
    owner.wreck = true;
    EXPECT_TRUE(map.IsCellPassable(3, 3, false, nullptr, true, false, false));
    // Infantry: an element that is neither walked over nor jumped, unless it has fallen.
    wall.entry.pisable = false;
    EXPECT_TRUE(map.IsCellPassable(4, 4, false, nullptr, true, true, false));
    wall.entry.saltableInfanteria = false;
    EXPECT_FALSE(map.IsCellPassable(4, 4, false, nullptr, true, true, false));
    EXPECT_TRUE(map.IsCellPassable(4, 4, false, nullptr, true, false, false));
    wall.fallen = true;
    EXPECT_TRUE(map.IsCellPassable(4, 4, false, nullptr, true, true, false));
}

// A footprint of a given size starts at centre - size / 2 in whole numbers and runs for size
// cells. Size 4 at 10 covers 8 to 11 and size 5 covers 8 to 12, so an even size reaches one cell
// further towards the lower coordinates.
TEST_F(MapaGridTest, FootprintsCoverTheirSquare) {
    // Which cells a footprint at (10, 10) covers: block each cell around in turn.
    const struct {
        int size, lo, hi;
    } cases[] = {{1, 10, 10}, {2, 9, 10}, {3, 9, 11}, {4, 8, 11}, {5, 8, 12}, {6, 7, 12}};
    for (const auto& c : cases) {
        for (int x = 5; x <= 15; ++x)
            for (int z = 5; z <= 15; ++z) {
                // Making the grid again wipes the cell blocked in the round before, so exactly one
                // cell is blocked at a time. The range 5 to 15 leaves a margin around the largest
                // square, 7 to 12, which also catches a footprint that reaches too far.
                ASSERT_TRUE(map.CreateCellGrid(64, 64));
                Block(x, z);
                const bool inside = x >= c.lo && x <= c.hi && z >= c.lo && z <= c.hi;
                ASSERT_EQ(map.IsAreaPassable(10, 10, {c.size, false, false}, false, nullptr, false), !inside)
                    << c.size << " at " << x << ", " << z;
            }
    }
    EXPECT_TRUE(map.IsAreaPassable(10, 10, {0, false, false}, false, nullptr, false));
}

// A step looks at just the cells the body newly enters and takes the square it leaves as already
// tested. It therefore holds only if the body could stand at the old position.
TEST_F(MapaGridTest, AStepTestsOnlyTheLeadingEdge) {
    const Footprint f{3, false, false};
    // Moving +x from (10, 10) to (11, 10): column 12 only.
    Block(10, 10);
    // The centre (10, 10) is blocked, but the body already covers it and the step passes. (12, 11)
    // lies on the new column, x 12 for z 9 to 11, and stops it.
    EXPECT_TRUE(map.IsAreaStepPassable(11, 10, 10, 10, f, false, nullptr, false));
    Block(12, 11);
    EXPECT_FALSE(map.IsAreaStepPassable(11, 10, 10, 10, f, false, nullptr, false));
    // Diagonal -x -z from (13, 13) to (12, 12): column 11 for z 11..13, row 11 for x 12..13.
    ASSERT_TRUE(map.CreateCellGrid(64, 64));
    Block(13, 11);
    EXPECT_FALSE(map.IsAreaStepPassable(12, 12, 13, 13, f, false, nullptr, false));
    ASSERT_TRUE(map.CreateCellGrid(64, 64));
    // (13, 13) belongs to the old square, 12 to 14, as well as to the new one, 11 to 13, so the
    // diagonal step does not look at it.
    Block(13, 13);
    EXPECT_TRUE(map.IsAreaStepPassable(12, 12, 13, 13, f, false, nullptr, false));
    Block(11, 13);
    EXPECT_FALSE(map.IsAreaStepPassable(12, 12, 13, 13, f, false, nullptr, false));
    // Not moving: the whole square.
    EXPECT_FALSE(map.IsAreaStepPassable(12, 12, 12, 12, f, false, nullptr, false));
}

// The 5-wide square at (10, 10) spans 8 to 12, so the first two blocked cells are opposite
// corners. They pass at 0.5, the centre on top of them is too much, and 0.75 accepts all three.
TEST_F(MapaGridTest, MostlyPassableToleratesItsShare) {
    const Footprint f{5, false, false};
    Block(8, 8);
    Block(12, 12);
    EXPECT_TRUE(map.IsAreaMostlyPassable({10, 10}, f, false, nullptr, false, 0.5f));  // 2048 / 4 = 512
    Block(10, 10);
    EXPECT_FALSE(map.IsAreaMostlyPassable({10, 10}, f, false, nullptr, false, 0.5f));  // 768 > 512
    EXPECT_TRUE(map.IsAreaMostlyPassable({10, 10}, f, false, nullptr, false, 0.75f));
    // A single-cell footprint gets no tolerance: its one blocked cell refuses it even at a share
    // of 1.0.
    EXPECT_FALSE(map.IsAreaMostlyPassable({10, 10}, {1, false, false}, false, nullptr, false, 1.0f));
}

TEST_F(MapaGridTest, TheNearestPassableCellIsFoundRingByRing) {
    const Footprint one{1, false, false};
    Cell out{-9, -9};
    Block(20, 20);
    // With a radius of 0 or less there is no ring to search. The result is false and out keeps its
    // old value, so callers must look at the return value before using the cell.
    EXPECT_FALSE(map.FindNearestPassableCell({20, 20}, one, 0, &out, true));
    EXPECT_EQ(out, (Cell{-9, -9}));
    EXPECT_FALSE(map.FindNearestPassableCell({20, 20}, one, -1, &out, true));
    // Ring 1: the nearest are the four straight neighbours; lower z first.
    ASSERT_TRUE(map.FindNearestPassableCell({20, 20}, one, 5, &out, true));
    EXPECT_EQ(out, (Cell{20, 19}));
    Block(20, 19);
    ASSERT_TRUE(map.FindNearestPassableCell({20, 20}, one, 5, &out, true));
    EXPECT_EQ(out, (Cell{19, 20}));
    // A corner of ring 1 only when the straight ones are blocked.
    Block(19, 20), Block(21, 20), Block(20, 21);
    ASSERT_TRUE(map.FindNearestPassableCell({20, 20}, one, 5, &out, true));
    EXPECT_EQ(out, (Cell{19, 19}));
    // A whole blocked grid: the search ends at the grid's size, false.
    for (int x = 0; x < 64; ++x)
        for (int z = 0; z < 64; ++z) Block(x, z);
    // The radius must be cut down to the size of the grid. Otherwise a search with 1 << 30 on a
    // fully blocked map would go on through rings that hold no cells.
    EXPECT_FALSE(map.FindNearestPassableCell({20, 20}, one, 1 << 30, &out, true));
    EXPECT_FALSE(map.FindNearestMostlyPassableCell({20, 20}, {3, false, false}, 1 << 30, &out, true, 0.1f));
}

// WalkLine takes one step at a time along the longer axis and rounds the other one, and it visits
// both ends. From (0, 0) to (3, 1) the z values 0.33 and 0.67 become 0 and 1. It needs no map, so
// negative cells are visited too; checking the grid is up to the callback.
TEST(MapaLineTest, TheWalkVisitsTheCellsOfTheLine) {
    auto walk = [](int x0, int z0, int x1, int z1) {
        std::vector<Cell> cells;
        C_Mapa::WalkLine(x0, z0, x1, z1, [&](int x, int z) {
            cells.push_back({x, z});
            return true;
        });
        return cells;
    };
    const Cell start = C_Mapa::CellOf(0.9f, 0.9f);
    EXPECT_EQ(walk(start.x, start.z, 3, 1), (std::vector<Cell>{{0, 0}, {1, 0}, {2, 1}, {3, 1}}));
    EXPECT_EQ(walk(3, 1, 0, 0), (std::vector<Cell>{{3, 1}, {2, 1}, {1, 0}, {0, 0}}));
    EXPECT_EQ(walk(0, 0, 1, 3), (std::vector<Cell>{{0, 0}, {0, 1}, {1, 2}, {1, 3}}));
    EXPECT_EQ(walk(5, 5, 5, 5), (std::vector<Cell>{{5, 5}}));
    EXPECT_EQ(walk(0, 0, -2, 2), (std::vector<Cell>{{0, 0}, {-1, 1}, {-2, 2}}));
    int visited = 0;
    // The callback ends the walk by returning false, and WalkLine passes that on. The third call
    // returns false, so exactly 3 of the 11 cells are visited.
    EXPECT_FALSE(C_Mapa::WalkLine(0, 0, 10, 0, [&](int, int) { return ++visited < 3; }));
    EXPECT_EQ(visited, 3);
}

TEST_F(MapaGridTest, LineQueriesStopWhereTheCellsSay) {
    const Footprint one{1, false, false};
    Cell last{}, blocked{-1, -1}, first{-1, -1};
    // The last cell reported is the last passable one: the target (12, 2) on a free line, and (6,
    // 2) once (7, 2) is blocked.
    EXPECT_TRUE(map.IsStraightLinePassable(2.5f, 2.5f, {12, 2}, one, &last, true));
    EXPECT_EQ(last, (Cell{12, 2}));
    Block(7, 2);
    EXPECT_FALSE(map.IsStraightLinePassable(2.5f, 2.5f, {12, 2}, one, &last, true));
    EXPECT_EQ(last, (Cell{6, 2}));
    // From inside a blocked run: the first free cell after it.
    Block(8, 2);
    // The walk starts in the free cell (6, 2) and crosses the blocked cells 7 and 8. The outputs
    // are the last blocked cell, (8, 2), and the free one behind it. Note the sense of the result:
    // false comes with a free cell found past the block, true when the line ends at a blocked
    // target or leaves the grid.
    EXPECT_FALSE(map.FindFirstPassableOnLine(6.5f, 2.5f, {12, 2}, one, true, &blocked, &first));
    EXPECT_EQ(blocked, (Cell{8, 2}));
    EXPECT_EQ(first, (Cell{9, 2}));
    // The blocked target itself: true.
    EXPECT_TRUE(map.FindFirstPassableOnLine(6.5f, 2.5f, {8, 2}, one, true, &blocked, &first));
    // Leaving the grid: true.
    EXPECT_TRUE(map.FindFirstPassableOnLine(7.5f, 0.5f, {7, -3}, {1, false, false}, true, &blocked, &first));
    TestObject truck = Vehicle(1);
    for (int x = 20; x < 23; ++x) map.AddObjectToCell(x, 5, &truck);
    Cell out{};
    // The truck covers x 20 to 22. Going up the first cell without it is 23, going down from 22 it
    // is 19. Here true means a cell was found, the reverse of FindFirstPassableOnLine.
    ASSERT_TRUE(map.FindFirstCellWithoutUnit(20.5f, 5.5f, {30, 5}, &out, &truck));
    EXPECT_EQ(out, (Cell{23, 5}));
    ASSERT_TRUE(map.FindFirstCellWithoutObject(22.5f, 5.5f, {10, 5}, &out, &truck));
    EXPECT_EQ(out, (Cell{19, 5}));
    // Walking off the grid while still on the unit: false.
    TestObject train = Vehicle(2);
    for (int x = 0; x < 3; ++x) map.AddObjectToCell(x, 7, &train);
    EXPECT_FALSE(map.FindFirstCellWithoutUnit(2.5f, 7.5f, {-5, 7}, &out, &train));
    // The exit: the first cell off the truck, then the nearest one a 3-wide body fits.
    ASSERT_TRUE(map.FindExitCell(&truck, 20.5f, 5.5f, 3, {30, 5}, {3, false, false}, &out));
    EXPECT_EQ(out, (Cell{24, 5}));
}

// The vehicle covers three cells and the house two, yet each appears once in the results, so an
// area effect that walks such a list won't hit the same object twice.
TEST_F(MapaGridTest, ObjectSearchesGiveEachObjectOnce) {
    TestObject a = Infantry(1), b = Vehicle(2), dead = Infantry(3), mine = Mine(4), house = Building(5);
    dead.SetDead(true);
    for (int x = 10; x < 13; ++x) map.AddObjectToCell(x, 10, &b);
    map.AddObjectToCell(10, 12, &a);
    map.AddObjectToCell(11, 11, &dead);
    map.AddMineToCell(13, 13, &mine);
    map.AddScenarioObjectToCell(9, 9, &house);
    map.AddScenarioObjectToCell(9, 10, &house);
    std::vector<CRTSBaseObject*> alive, destroyed, near, scenery, mines;
    map.GetUnitsAround(10.5f, 10.5f, 2, &alive, &destroyed);
    EXPECT_EQ(alive, (std::vector<CRTSBaseObject*>{&b, &a}));
    EXPECT_EQ(destroyed, std::vector<CRTSBaseObject*>{&dead});
    // Distance is measured as a circle and not as a square: the destroyed unit at (11, 11) is 1.41
    // away and stays out of radius 1 too.
    map.GetUnitsInRadius(10.5f, 10.5f, 1, &near);  // (10, 12) lies 2 away
    EXPECT_EQ(near, std::vector<CRTSBaseObject*>{&b});
    map.GetScenarioObjectsInRadius(10.5f, 10.5f, 2, &scenery);
    EXPECT_EQ(scenery, std::vector<CRTSBaseObject*>{&house});
    map.GetMinesInRadius(10.5f, 10.5f, 5, &mines);
    EXPECT_EQ(mines, std::vector<CRTSBaseObject*>{&mine});
    // Emptied first, so that an empty list afterwards can only mean that the second search found
    // nothing. The mine is about 4.24 away, inside 5 and outside 4.
    mines.clear();
    map.GetMinesInRadius(10.5f, 10.5f, 4, &mines);  // 3 * sqrt 2 away
    EXPECT_TRUE(mines.empty());
    EXPECT_EQ(map.FindOtherUnit(11, 10, nullptr), &b);
    EXPECT_EQ(map.FindOtherUnit(11, 10, &b), nullptr);
    EXPECT_TRUE(map.CellHasUnit({12, 10}, &b));
    EXPECT_FALSE(map.CellHasUnit({9, 9}, &house));
    EXPECT_TRUE(map.CellHasObject({9, 9}, &house));
    float world[3];
    // A cell's world position is its centre, hence the added 0.5.
    map.CellToWorld({3, 4}, false, world);
    EXPECT_FLOAT_EQ(world[0], 3.5f);
    EXPECT_FLOAT_EQ(world[2], 4.5f);
    EXPECT_FLOAT_EQ(C_Mapa::CellDistance({0, 0}, {3, 4}), 5.0f);
    // The upper border is exclusive: 63.9 still falls in cell 63, while 64.0 would give a cell
    // that does not exist.
    EXPECT_TRUE(map.IsInsideMap(63.9f, 0.0f));
    EXPECT_FALSE(map.IsInsideMap(64.0f, 0.0f));
}

// The test objects carry the distance at which a ray meets them, set by hand. The cells decide
// whether an object is tested at all, and the distance decides which hit wins.
TEST_F(MapaGridTest, RaysHitTheObjectsOnTheCellsTheyCross) {
    TestObject far = Building(1), nearer = Element(2, 1, false), wide = Building(3);
    far.rayDistance = 9.0f;
    nearer.rayDistance = 4.0f;
    map.AddScenarioObjectToCell(15, 5, &far);
    map.AddScenarioObjectToCell(10, 5, &nearer);
    C_Mapa::T_Ray ray;
    ray.direction[0] = 1.0f;
    ray.origin[0] = 5.5f, ray.origin[1] = 3.0f, ray.origin[2] = 5.5f;
    C_Mapa::T_RayHit hit;
    C_Mapa::T_RayFilter objects;
    objects.flags = C_Mapa::kRayObjects;
    // Without a record to fill, the call returns a code of its own, so the caller can tell this
    // from a ray that met nothing.
    EXPECT_EQ(map.IntersectRay(ray, 100.0f, nullptr, objects, false), C_Mapa::kRayNoRecord);
    ASSERT_EQ(map.IntersectRay(ray, 100.0f, &hit, objects, false), C_Mapa::kRayHitObject);
    EXPECT_EQ(hit.object, &nearer);
    EXPECT_FLOAT_EQ(hit.distance, 4.0f);
    // The hit point is origin plus direction times distance, 5.5 + 4 = 9.5 along x.
    EXPECT_FLOAT_EQ(hit.point[0], 9.5f);
    EXPECT_EQ(hit.valid, 1);
    // Beyond the range: nothing.
    EXPECT_EQ(map.IntersectRay(ray, 3.0f, &hit, objects, false), C_Mapa::kRayNothing);
    EXPECT_EQ(hit.object, nullptr);
    // The search around each cell while picking: an object one cell off the ray.
    map.AddScenarioObjectToCell(7, 6, &wide);
    wide.rayDistance = 1.5f;
    EXPECT_EQ(map.IntersectRay(ray, 100.0f, &hit, objects, false), C_Mapa::kRayHitObject);
    EXPECT_EQ(hit.object, &nearer);
    map.SetPickMode(true);
    EXPECT_EQ(map.IntersectRay(ray, 100.0f, &hit, objects, false), C_Mapa::kRayHitObject);
    EXPECT_EQ(hit.object, &wide);
    map.SetPickMode(false);
    // A ray outside the map that never crosses it stops at once.
    C_Mapa::T_Ray outside;
    outside.direction[0] = -1.0f;
    outside.origin[0] = -5.0f, outside.origin[2] = 5.5f;
    // The counters show that no object was tested. The result alone would not, since a ray that
    // tried every object and missed would also return kRayNothing.
    far.rayTests = nearer.rayTests = 0;
    EXPECT_EQ(map.IntersectRay(outside, 1000.0f, &hit, objects, false), C_Mapa::kRayNothing);
    EXPECT_EQ(far.rayTests + nearer.rayTests, 0);
    // Without a field the terrain and water tests find nothing.
    C_Mapa::T_RayFilter ground;
    ground.flags = C_Mapa::kRayTerrain | C_Mapa::kRayWater;
    EXPECT_EQ(map.IntersectRay(ray, 100.0f, &hit, ground, false), C_Mapa::kRayNothing);
}

}  // namespace
