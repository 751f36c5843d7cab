// Unit, scenario object and mine creation: the class table, ids, paratroopers, ships, bridges,
// supply points and the failures that leave nothing behind.
#include <gtest/gtest.h>

#include <string>

#include "ObjectManagerTestSupport.h"
#include "Rts/Mines.h"

namespace {

using objmantest::ObjectManagerFixture;

// GoogleTest builds a fresh fixture for each test, so the ids expected below start from 0 in each
// one.
class ObjectCreationTest : public ObjectManagerFixture {
protected:
    // Returns what NewUnit returns: the new unit's id, or -1 when creation fails. The default
    // position is already a cell centre, and no test here passes a type, so NewUnit receives -1
    // and the model number alone decides what is made.
    int MakeUnit(int model, int army = 0, vector3<float> at = {10.5f, 0.0f, 10.5f}, int type = -1) {
        T_NewUnitInfo info;
        info.armyId = army;
        info.model = model;
        info.type = type;
        info.position = at;
        return manager->NewUnit(info);
    }
    // A missing unit gives "none" instead of a null dereference, so a failed creation shows up as
    // a readable string mismatch.
    const char* ClassOf(int id) const {
        const C_RTSBaseUnit* unit = manager->GetUnit(id);
        return unit ? unit->GetClassName() : "none";
    }
};

TEST_F(ObjectCreationTest, TheTableChoosesTheClassAndGunnerNodesMakeAGunnedVehicle) {
    // 101 and 102 have the same numbers and differ only in the Gunner01 node, so the model's
    // nodes, not the table, decide between the gunned and the plain vehicle class.
    AddUnit(101, 1, 1, 23, {"Chasis", "Gunner01"});
    AddUnit(102, 1, 1, 23, {"Chasis"});
    AddUnit(115, 1, 0, 15);
    AddUnit(116, 1, 1, 25);
    AddUnit(117, 1, 1, 18);
    AddUnit(118, 1, 2, 30);
    AddUnit(119, 1, 0, 11);
    const struct {
        int model;
        const char* expected;
    } cases[] = {
        {101, "C_RTSGunnedVehicleUnit"}, {102, "C_RTSVehicleUnit"},       {115, "C_RTSTruckDriverUnit"},
        {116, "C_RTSTransportVehicleUnit"}, {117, "C_RTSStaticVehicleUnit"}, {118, "C_RTSAirUnit"},
        {119, "C_RTSGeneralUnit"},
    };
    for (const auto& c : cases) {
        const int id = MakeUnit(c.model, 1);
        ASSERT_GE(id, 0) << c.model;
        EXPECT_STREQ(ClassOf(id), c.expected) << c.model;
    }
    // The list follows the third AddUnit argument, not the class: 101, 102, 116 and 117 carry 1
    // and are vehicles, 115 and 119 carry 0 and are infantry, 118 carries 2 and is an aircraft.
    EXPECT_EQ(manager->GetVehicles().size(), 4u);
    EXPECT_EQ(manager->GetInfantry().size(), 2u);
    EXPECT_EQ(manager->GetAircraft().size(), 1u);
}

TEST_F(ObjectCreationTest, IdsKeepCountingWhenACreationFails) {
    AddUnit(100, 1, 0, 0);
    AddUnit(120, 1, 0, 23);  // infantry asked to be a tank
    EXPECT_EQ(MakeUnit(100), 0);
    // A refused creation uses up no id. The sequence is 0, -1, -1, 1, so the second success takes
    // the id right after the first, and the lists below hold two units with no gaps.
    EXPECT_EQ(MakeUnit(120), -1);
    EXPECT_EQ(MakeUnit(999), -1) << "no table row";
    EXPECT_EQ(MakeUnit(100), 1);
    EXPECT_EQ(manager->GetUnits().size(), 2u);
    EXPECT_EQ(manager->GetInfantry().size(), 2u);
    EXPECT_NE(LogText().find("Failed to create new unit: 120."), std::string::npos);
    EXPECT_NE(LogText().find("Failed to create new unit: 999."), std::string::npos);
    EXPECT_EQ(manager->GetExpectedUnitCount(), 2);
}

TEST_F(ObjectCreationTest, AnAirTransportBringsFiveHiddenParatroopersRightAfterIt) {
    AddUnit(404, 4, 0, 4);
    AddUnit(431, 4, 2, 31);
    // Army 4 needs a model for unit type 4 before the plane is made, because the paratroopers are
    // created inside the plane's own NewUnit call.
    manager->SetUnitModel(4, 4, 404);
    manager->NewArmy(4, true, 0);
    const int plane = MakeUnit(431, 4, {30.5f, 0.0f, 30.5f});
    ASSERT_EQ(plane, 0);
    // One call makes six units: the plane takes id 0 and its passengers ids 1 to 5.
    ASSERT_EQ(manager->GetUnits().size(), 6u);
    const C_RTSBaseUnit* carrier = manager->GetUnit(plane);
    EXPECT_EQ(carrier->GetPassengers(), (std::vector<int>{1, 2, 3, 4, 5}));
    for (int id = 1; id <= 5; ++id) {
        const C_RTSBaseUnit* p = manager->GetUnit(id);
        EXPECT_STREQ(p->GetClassName(), "C_RTSParatrooperUnit");
        EXPECT_TRUE(p->IsHidden());
        EXPECT_FALSE(p->IsOnMap());
        EXPECT_EQ(p->GetState(), UNIT_STATE_CARRIED);
        EXPECT_EQ(p->GetTransportId(), plane);
        EXPECT_EQ(p->GetArmyId(), 4);
        // The plane stands at (30.5, 30.5), which is cell (30, 30). A carried soldier must not be
        // registered there, although it already counts as a member of the army.
        EXPECT_FALSE(C_Mapa::GetInstancePtr()->GetCell(30, 30)->HasObject(p));
    }
    EXPECT_EQ(manager->GetArmy(4)->GetUnits().size(), 6u);
    // A restored game brings its own passengers.
    manager->SetRestoring(true);
    MakeUnit(431, 4);
    // While restoring, the second plane adds only itself: 6 + 1 = 7. Without the flag it would
    // bring five more soldiers and the count would be 12.
    EXPECT_EQ(manager->GetUnits().size(), 7u);
}

TEST_F(ObjectCreationTest, ShipsFightForTheArmyTheyAreMadeForAndTheTableIsLeftAlone) {
    TF_RTSUnit* ship = AddUnit(800, 0, 4, 40);
    // Army 3 is the player's and stands on another side than army 0, so a ship handed to the wrong
    // army would be noticed.
    manager->NewArmy(3, true, 0);
    manager->NewArmy(0, false, 1);
    const int id = MakeUnit(800, 0);
    ASSERT_GE(id, 0);
    EXPECT_EQ(manager->GetUnit(id)->GetArmyId(), 0);
    // The row is shared by each unit of model 800, so creating one ship must not write an army
    // into it.
    EXPECT_EQ(ship->idnacion, 0);
}

TEST_F(ObjectCreationTest, UnitsStandAtTheCentreOfTheirCellAndOnIt) {
    AddUnit(100, 1, 0, 0);
    const int id = MakeUnit(100, 1, {12.2f, 5.0f, 40.9f});
    const C_RTSBaseUnit* unit = manager->GetUnit(id);
    // x 12.2 lies in cell 12 and becomes 12.5; z 40.9 lies in cell 40 and becomes 40.5. The
    // position is moved to the middle of its cell, not rounded to the nearest whole number.
    EXPECT_FLOAT_EQ(unit->GetPositionVector().x, 12.5f);
    EXPECT_FLOAT_EQ(unit->GetPositionVector().z, 40.5f);
    EXPECT_TRUE(C_Mapa::GetInstancePtr()->GetCell(12, 40)->HasObject(unit));
    // A unit is registered in two grids, the fine cells and the coarse ones. Both have to be kept
    // in step when it is placed.
    EXPECT_TRUE(C_Mapa::GetInstancePtr()->GetHighLevelCell(0, 2)->HasObject(unit));
    EXPECT_GT(m_scene->added, 0) << "the unit's model joins the scene";
}

TEST_F(ObjectCreationTest, SpecialInfantryLoadsTheDesignatedSoldierOnce) {
    AddUnit(200, 2, 0, 0);
    AddUnit(210, 2, 0, 10, {}, false);
    AddUnit(211, 2, 0, 10, {}, false);
    AddUnit(212, 2, 0, 10, {}, false);
    ASSERT_GE(MakeUnit(211, 2), 0);
    // Making a 211 fills in the model of row 200, and the three special rows then point at that
    // same object. The pointers are compared, so an equal second copy would fail.
    const CDynamicObject* shared = manager->GetUnitMaster(200)->model;
    ASSERT_NE(shared, nullptr);
    for (int model : {210, 211, 212}) EXPECT_EQ(manager->GetUnitMaster(model)->model, shared) << model;
    ASSERT_GE(MakeUnit(212, 2), 0);
    ASSERT_GE(MakeUnit(210, 2), 0);
    // Creating the other two kinds must reuse the loaded model; a new load would put a different
    // pointer into row 200.
    EXPECT_EQ(manager->GetUnitMaster(200)->model, shared);
}

TEST_F(ObjectCreationTest, ScenarioObjectsGoToTheListOfTheirType) {
    WriteModel(modelmasters::ElementFile(1, 0), "bridge", {-12, -1, -3}, {12, 0, 3}, {"Tablero"});
    WriteModel(modelmasters::ElementFile(2, 0), "fence", {-2, 0, -0.1f}, {2, 1, 0.1f});
    WriteModel(modelmasters::SCOFile(0), "flag", {-0.2f, 0, -0.2f}, {0.2f, 5, 0.2f});
    manager->NewScenarioElementMasterRecord(1)->isBridge = 1;
    manager->NewScenarioElementMasterRecord(2)->transitable = 0;
    manager->NewSCOMasterRecord(0);
    T_NewScenarioObjectInfo info;
    info.values.position = {30.0f, 0.0f, 30.0f};
    // With the fixed height set, the y of 7 is kept. The deck's top is at 0 in the model, which
    // gives the deck height of 7 checked below.
    info.values.fixedHeight = true;
    info.values.position.y = 7.0f;
    info.model = 1;
    info.type = SCO_TYPE_SCENARIO_ELEMENT;
    EXPECT_EQ(manager->NewScenarioObject(info), 0);
    CRTSBaseObject* bridge = manager->GetScenarioObject(0, SCO_TYPE_BRIDGE);
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(bridge->GetScenarioType(), SCO_TYPE_BRIDGE) << "the table's bridge flag wins";
    EXPECT_FLOAT_EQ(bridge->GetDeckHeight(), 7.0f);
    // The model reaches 12 to each side in x and 3 in z, so around (30, 30) it covers x 18 to 42
    // and z 27 to 33. Cells (20, 30) and (41, 32) lie under it, while z 35 is outside.
    EXPECT_TRUE(C_Mapa::GetInstancePtr()->GetCell(20, 30)->Has(mapcell::kBridge));
    EXPECT_TRUE(C_Mapa::GetInstancePtr()->GetCell(41, 32)->Has(mapcell::kBridge));
    EXPECT_FALSE(C_Mapa::GetInstancePtr()->GetCell(30, 35)->Has(mapcell::kBridge));

    // A building of the same number is a building.
    WriteModel(modelmasters::BuildingFile(1, "", 0), "farmhouse", {-3, 0, -3}, {3, 4, 3});
    manager->NewBuildingMasterRecord(1);
    info.type = SCO_TYPE_BUILDING;
    info.values.position = {5.0f, 0.0f, 5.0f};
    // Ids count separately in each list, so the first building is 0 although the bridge already
    // has id 0 among the elements.
    EXPECT_EQ(manager->NewScenarioObject(info), 0);
    EXPECT_EQ(ModelName(manager->GetScenarioObject(0, SCO_TYPE_BUILDING)), "farmhouse");
    EXPECT_EQ(manager->GetScenarioElements().size(), 1u);

    info.type = SCO_TYPE_SCENARIO_ELEMENT;
    info.model = 2;
    info.values.position = {10.0f, 0.0f, 50.0f};
    info.values.fixedHeight = false;
    // The fence gets 1 because the bridge, despite its changed type, sits in the same element
    // list.
    EXPECT_EQ(manager->NewScenarioObject(info), 1);
    // The fence spans x 8 to 12 at z 50, and its row has transitable set to 0, so its cells become
    // impassable.
    EXPECT_TRUE(C_Mapa::GetInstancePtr()->GetCell(8, 50)->HasImpassableElement());

    info.model = 0;
    // Both types share the special object list and so number on from each other: 0, then 1. The
    // first is asked for as SCO_TYPE_SPECIAL, yet reports SCO_TYPE_SUPPLY_POINT below.
    for (int type : {SCO_TYPE_SPECIAL, SCO_TYPE_SUPPLY_POINT}) {
        info.type = type;
        info.values.position = {50.5f + static_cast<float>(type), 0.0f, 5.5f};
        EXPECT_EQ(manager->NewScenarioObject(info), type == SCO_TYPE_SPECIAL ? 0 : 1);
    }
    ASSERT_EQ(manager->GetSpecialObjects().size(), 2u);
    EXPECT_EQ(manager->GetSpecialObjects()[0]->GetScenarioType(), SCO_TYPE_SUPPLY_POINT);
    EXPECT_NE(manager->GetScenarioObject(1, SCO_TYPE_SPECIAL), nullptr);
    for (int type : {3, 4, 5, 6, 10, 11, -1}) EXPECT_EQ(manager->GetScenarioObject(0, type), nullptr) << type;

    for (int type : {3, 6, 11}) {
        info.type = type;
        EXPECT_EQ(manager->NewScenarioObject(info), -1) << type;
    }
    info.type = SCO_TYPE_BUILDING;
    info.model = 300;
    EXPECT_EQ(manager->NewScenarioObject(info), -1);
    EXPECT_NE(LogText().find("Failed to create new scenario object model: 300."), std::string::npos);
    // The failed building 300 must leave no empty slot behind, so the farmhouse is still the only
    // entry.
    EXPECT_EQ(manager->GetBuildings().size(), 1u);
}

TEST_F(ObjectCreationTest, AMineOnATakenCellIsNotKept) {
    // Both coordinates fall in cell (20, 20). One cell takes one mine, so the second NewMine at
    // this spot gives -1 and uses up no id.
    const vector3<float> at{20.3f, 0.0f, 20.7f};
    EXPECT_EQ(manager->NewMine(&at, T_MineData{}), 0);
    EXPECT_EQ(manager->NewMine(&at, T_MineData{}), -1);
    const vector3<float> other{21.0f, 0.0f, 20.0f}, third{22.0f, 0.0f, 20.0f};
    EXPECT_EQ(manager->NewMine(&other, T_MineData{}), 1);
    EXPECT_EQ(manager->NewMine(&third, T_MineData{}), 2);
    // NaN compares false with any bound, so a check written only as "below 0 or beyond the size"
    // would let it through to the cell index.
    const vector3<float> outside{-5.0f, 0.0f, 3.0f}, broken{std::nanf(""), 0.0f, 1.0f};
    EXPECT_EQ(manager->NewMine(&outside, T_MineData{}), -1);
    EXPECT_EQ(manager->NewMine(&broken, T_MineData{}), -1);
    ASSERT_EQ(manager->GetMines().size(), 3u);
    for (CRTSMine* mine : manager->GetMines()) EXPECT_NE(mine, nullptr);
    // Removing a mine moves the later ones down.
    CRTSMine* last = manager->GetMine(2);
    // Mine ids are list positions: removing 1 turns the old 2 into 1. An id kept across a removal
    // may therefore name another mine.
    manager->RemoveMine(manager->GetMine(1));
    EXPECT_EQ(manager->GetMine(1), last);
    EXPECT_FALSE(C_Mapa::GetInstancePtr()->GetCell(21, 20)->Has(mapcell::kMine));
    manager->RemoveMine(nullptr);
    EXPECT_EQ(manager->GetMines().size(), 2u);
}

TEST_F(ObjectCreationTest, TheWalledYardIsClosedAndTheBridgedRiverReachable) {
    WriteModel(modelmasters::ElementFile(0, 0), "wall", {-2, 0, -0.1f}, {2, 2, 0.1f});
    // 8 wide: 1.5 along each side is closed, the middle carries the traffic.
    WriteModel(modelmasters::ElementFile(1, 0), "bridge", {-4, -1, -4}, {4, 0, 4}, {"Tablero"});
    manager->NewScenarioElementMasterRecord(0)->transitable = 0;
    manager->NewScenarioElementMasterRecord(1)->isBridge = 1;
    T_NewScenarioObjectInfo wall;
    wall.model = 0;
    wall.type = SCO_TYPE_SCENARIO_ELEMENT;
    // Each wall is 4 long, so centres at 22, 26 and 30 cover 20 to 32 without a gap. The heading
    // of a quarter turn lays the same model along z for the other two sides.
    for (float at : {22.0f, 26.0f, 30.0f}) {
        for (float side : {20.0f, 32.0f}) {
            wall.values.heading = 0.0f;
            wall.values.position = {at, 0.0f, side};
            ASSERT_GE(manager->NewScenarioObject(wall), 0);
            wall.values.heading = 1.5707964f;
            wall.values.position = {side, 0.0f, at};
            ASSERT_GE(manager->NewScenarioObject(wall), 0);
        }
    }
    T_NewScenarioObjectInfo bridge;
    bridge.model = 1;
    bridge.type = SCO_TYPE_SCENARIO_ELEMENT;
    bridge.values.position = {46.0f, 2.0f, 10.0f};
    bridge.values.fixedHeight = true;
    ASSERT_GE(manager->NewScenarioObject(bridge), 0);
    // The river across the map: blocked water wherever no deck crosses it.
    C_Mapa* map = C_Mapa::GetInstancePtr();
    // The bridge has to be placed first, because this loop spares the cells that already carry
    // kBridge. Run earlier, it would block the river under the deck too.
    for (int x = 44; x <= 47; ++x)
        for (int z = 0; z < map->GetSizeZ(); ++z)
            if (!map->GetCell(x, z)->Has(mapcell::kBridge)) map->GetCell(x, z)->flags |= mapcell::kBlocked;
    // The fill starts at (5, 5) and blocks what it cannot reach. The inside of the yard ends up
    // blocked although nothing stands there, and (55, 40) stays open only because the deck joins
    // both banks.
    ASSERT_TRUE(map->RellenarHuecosTransitabilidad(5, 5));
    EXPECT_FALSE(map->GetCell(5, 5)->IsBlocked());
    EXPECT_TRUE(map->GetCell(26, 26)->IsBlocked()) << "inside the yard";
    // This cell lies just inside a corner of the yard, where a fill slipping diagonally between
    // two walls would show first.
    EXPECT_TRUE(map->GetCell(21, 31)->IsBlocked());
    EXPECT_FALSE(map->GetCell(26, 34)->IsBlocked()) << "outside the yard";
    EXPECT_FALSE(map->GetCell(46, 10)->IsBlocked()) << "on the bridge";
    EXPECT_FALSE(map->GetCell(55, 40)->IsBlocked()) << "across the river";
    ASSERT_NE(map->GetCellBridge(46, 10), nullptr);
    EXPECT_FLOAT_EQ(map->GetCellBridge(46, 10)->GetDeckHeight(), 2.0f);
}

}  // namespace
