/*
 * Puts the questions that C_MANTerritory answers about itself to small worlds built by hand:
 * neighbours, buildings, queues, squares, presence, intrusions and building permissions.
 * QueryWorld fills the table and owns the territories, records and armies, while the access struct
 * sets private state directly. The answers also depend on shared managers for factions, buildings,
 * units and configuration. A test must therefore create the factions and records it needs before
 * it asks. The last parts check the record stores and the factions' territory lists that those
 * answers rest on.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Manager/Globe/GlobeModel.h"
#include "Manager/TerritoryQueriesSupport.h"
#include "Config/Config.h"
#include "Services/Log.h"

namespace {

using Access = TerritoryQueryTestAccess;

class TerritoryQueriesTest : public ::testing::Test {
protected:
    // The destructor of world releases the managers, so the pointer below is valid just as long as
    // this member lives.
    QueryWorld world;
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
};

TEST_F(TerritoryQueriesTest, NeighbourQuestion) {
    C_MANTerritory& linked = world.Territory(5, 0, false, {6, 7});
    C_MANTerritory& alone = world.Territory(9, 0);
    struct Case {
        C_MANTerritory* territory;
        int id;
        bool expected;
    } const cases[] = {
        {&linked, 6, true}, {&linked, 7, true}, {&linked, 5, true}, {&linked, 8, false},
        {&alone, 9, false}, {&alone, 6, false},
    };
    // A territory with neighbours also says yes to its own id, as 5 does. One with an empty list
    // says no even to itself, as 9 does.
    for (const Case& c : cases)
        EXPECT_EQ(c.territory->IsNeighbour(c.id), c.expected) << c.territory->GetId() << " asked " << c.id;
}

TEST_F(TerritoryQueriesTest, BuildingCounts) {
    C_MANTerritory& empty = world.Territory(1, 0);
    C_MANTerritory& built = world.Territory(2, 0);
    // Kind 23 is the first monument and 29, used for the next territory, the last; either one
    // makes a capital. Unit buildings are counted apart, here 0, 8 and 10 out of seven.
    for (int kind : {0, 8, 9, 10, 11, 15, 23}) Access::AddBuilding(built, kind);
    C_MANTerritory& capital = world.Territory(3, 0);
    Access::AddBuilding(capital, 29);
    struct Case {
        C_MANTerritory* territory;
        int unitBuildings, buildings;
        bool airfield, capital;
    } const cases[] = {
        {&empty, 0, 0, false, false},
        {&built, 3, 7, true, true},  // 0, 8 and docks; the port is not counted
        {&capital, 0, 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.territory->GetId());
        EXPECT_EQ(c.territory->GetNumUnitBuildings(), c.unitBuildings);
        EXPECT_EQ(c.territory->GetNumBuildings(), c.buildings);
        EXPECT_EQ(c.territory->HasAirfield(), c.airfield);
        EXPECT_EQ(c.territory->IsCapitalTerritory(), c.capital);
    }
}

TEST_F(TerritoryQueriesTest, QueueSerialsUseTheFrontUnlessTheRunMayWrap) {
    C_MANTerritory& plain = world.Territory(1, 0);
    Access::QueueBuilding(plain, 3, 2, 120);
    Access::QueueBuilding(plain, 4, 3, 121);
    C_MANTerritory& wrapped = world.Territory(2, 0);
    // Serials go up to 50000 and then start again at 0, so in this queue a larger serial does not
    // mean a later order.
    for (int serial : {49995, 49996, 49997, 49998, 49999, 50000, 0, 1}) Access::QueueBuilding(wrapped, 1, 1, serial);
    C_MANTerritory& empty = world.Territory(3, 0);
    struct Case {
        C_MANTerritory* territory;
        int serial;
        bool expected;
    } const cases[] = {
        {&plain, 119, false}, {&plain, 120, true},   {&plain, 500, true},     // no element has 500
        {&wrapped, 1, true},  {&wrapped, 2, false},  {&wrapped, 49995, true}, {&wrapped, 49994, false},
        {&wrapped, 50000, true}, {&empty, 0, false},
    };
    // In the plain queue a serial is compared with the front alone: 119 lies before 120 and is
    // finished, while 500 passes without being there. Near the wrap the elements are searched, so
    // 1 is found behind 50000 but 2 and 49994 are not.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.territory->GetId() << " serial " << c.serial);
        EXPECT_EQ(c.territory->IsBuildingInQueue(c.serial), c.expected);
        EXPECT_FALSE(c.territory->IsArmyInQueue(c.serial));
    }
    // The unit queue answers the same way from its own elements.
    Access::QueueUnit(empty, 700, 4, 49991);
    // A front of 49991 is already close enough to the wrap for the exact search. Compared with the
    // front alone, serial 3 would count as finished.
    Access::QueueUnit(empty, 701, 5, 3);
    EXPECT_TRUE(empty.IsArmyInQueue(3));
    EXPECT_FALSE(empty.IsArmyInQueue(4));
    EXPECT_FALSE(empty.IsBuildingInQueue(3));

    // The orders are built one after another, so the turns add up: 2 + 3 here and 4 + 5 for the
    // units below.
    EXPECT_EQ(plain.GetTurnsToBuildBuildings(), 5);
    EXPECT_EQ(plain.GetTurnsToBuildUnits(), 0);
    EXPECT_EQ(empty.GetTurnsToBuildUnits(), 9);
    EXPECT_TRUE(plain.IsBuildingKindQueued(4));
    EXPECT_FALSE(plain.IsBuildingKindQueued(5));
}

TEST_F(TerritoryQueriesTest, BuildableListsAndOwnerColour) {
    C_MANTerritory& land = world.Territory(1, 2);
    Access::SetBuildable(land, {700, 200}, {0, 11});
    EXPECT_TRUE(land.IsPossibleToBuildUnit(200));
    EXPECT_FALSE(land.IsPossibleToBuildUnit(0));
    EXPECT_TRUE(land.IsPossibleToBuildBuilding(11));
    EXPECT_FALSE(land.IsPossibleToBuildBuilding(1));
    // The colour depends on the affinity for the territory's own owner, entry 2 here. The values
    // -1 and 0 lie on two sides of a limit and give different colours.
    Access::SetOwnerAffinity(land, -1);
    EXPECT_EQ(land.GetOwnerColor(), 0xFF0000C8u);
    Access::SetOwnerAffinity(land, 0);
    EXPECT_EQ(land.GetOwnerColor(), 0xFF000000u);
}

TEST_F(TerritoryQueriesTest, EnemyNeighbourIsALandNeighbourAtWar) {
    for (int n : {0, 3, 4}) factions->CreateFaction(n);
    // Relation state 3 is war and 2 is not yet, so nation 4 stays harmless as a land neighbour.
    factions->SetRelationState(0, 3, 3);
    factions->SetRelationState(0, 4, 2);
    // Neighbour 4 has no territory in the table when the first question is asked, and an empty
    // slot has to be passed over. The answer turns to yes once nation 3 owns it.
    C_MANTerritory& home = world.Territory(1, 0, false, {2, 3, 4});
    world.Territory(2, 3, true);  // a sea of the enemy does not count
    world.Territory(3, 4);        // not at war
    EXPECT_FALSE(home.HasEnemyNeighbour());
    world.Territory(4, 3);
    EXPECT_TRUE(home.HasEnemyNeighbour());
    // A neighbour without a data record counts as land.
    C_MANTerritory& other = world.Territory(5, 0, false, {2, 6});
    EXPECT_FALSE(other.HasEnemyNeighbour());
    world.Bare(6, 3);
    EXPECT_TRUE(other.HasEnemyNeighbour());
}

std::vector<square> Squares(std::initializer_list<vector3<float>> points) {
    std::vector<square> squares;
    for (const auto& p : points) squares.emplace_back(p, false);
    return squares;
}

TEST_F(TerritoryQueriesTest, SquaresOccupiedAndByIndex) {
    C_MANTerritory& land = world.Territory(1, 0);
    TF_MANTerritory* data = land.GetData();
    EXPECT_TRUE(land.AreAllSquaresOccupied());  // an empty list
    for (int i = 0; i < 12; ++i) data->squares.emplace_back(vector3<float>{float(i), 0.0f, 0.0f}, true);
    EXPECT_TRUE(land.AreAllSquaresOccupied());
    // A single free square among the twelve is enough for a no.
    data->squares[4].m_occupied = false;
    EXPECT_FALSE(land.AreAllSquaresOccupied());
    struct Case {
        int index;
        float x;
    } const cases[] = {{0, 0.0f}, {3, 3.0f}, {11, 11.0f}, {12, 11.0f}, {1000, 11.0f}};
    // An index past the end gives the last square: with 12 squares, both 12 and 1000 return the
    // one at x = 11.
    for (const Case& c : cases) EXPECT_FLOAT_EQ(land.GetSquare(c.index).m_position.x, c.x) << c.index;
}

TEST_F(TerritoryQueriesTest, ReleasingAnArmySquareFreesItInBothLists) {
    C_MANTerritory& land = world.Territory(1, 0);
    TF_MANTerritory* data = land.GetData();
    const vector3<float> at{1.0f, 2.0f, 3.0f};
    data->squares = {square(at, true), square({1.0f, 2.0f, 3.5f}, true)};
    data->moreSquares = {square({0.0f, 0.0f, 1.0f}, true), square(at, true)};
    // This is a separate object, so the lists can match it by position alone. The square at z =
    // 3.5 shows that all three coordinates count, and the second list is searched even after a
    // match in the first.
    square released(at, true);
    land.ReleaseArmySquares(released);
    EXPECT_FALSE(data->squares[0].m_occupied);
    EXPECT_TRUE(data->squares[1].m_occupied);
    EXPECT_TRUE(data->moreSquares[0].m_occupied);
    EXPECT_FALSE(data->moreSquares[1].m_occupied);
}

TEST_F(TerritoryQueriesTest, NearestFreeSquareSortsTheList) {
    C_MANTerritory& land = world.Territory(1, 0);
    TF_MANTerritory* data = land.GetData();
    data->squares = Squares({{5.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}});
    data->squares[1].m_occupied = true;  // x = 1, the nearest
    // The call sorts the list in place by distance from the given point, so an index taken before
    // it no longer names the same square. The taken square at x = 1 moves from index 1 to 0 and
    // the free one at x = 2 is returned.
    const square found = land.GetNearestFreeSquare({0.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(found.m_position.x, 2.0f);
    const float sorted[] = {1.0f, 2.0f, 3.0f, 5.0f};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(data->squares[static_cast<std::size_t>(i)].m_position.x, sorted[i]);
    for (square& s : data->squares) s.m_occupied = true;
    // From 4.4 the distance to 5 is 0.6 and to 3 it is 1.4. With nothing free, the caller still
    // gets a square, but an occupied one.
    EXPECT_FLOAT_EQ(land.GetNearestFreeSquare({4.4f, 0.0f, 0.0f}).m_position.x, 5.0f);  // all taken: the nearest
}

TEST_F(TerritoryQueriesTest, BuildingPlacementCoversTheSquaresUnderIt) {
    C_MANTerritory& land = world.Territory(1, 0);
    TF_MANTerritory* data = land.GetData();
    const float r = GlobeModel::kSphereRadius;
    // Near the north pole: the rays of squares point straight down through the model's box.
    data->squares = Squares({{0.3f, r, 0.0f}, {0.0f, r, 0.0f}, {0.02f, r, 0.0f}, {0.0f, r, 0.5f}});
    data->squares[1].m_occupied = false;
    CMANBuilding* model = CMANBuildingManager::GetInstancePtr()->GetBuildingPtr(250 + 11);
    // The box reaches 0.05 from the centre, so the square at 0.02 lies under it and those at 0.3
    // and 0.5 do not.
    model->SetHalfSize(0.05f);
    land.PlaceBuildingOnSquares(model, {0.0f, r, 0.0f});
    EXPECT_FLOAT_EQ(model->GetPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(model->GetPosition().y, r);
    // Sorted: (0,r,0) takes the model, (0.02,r,0) is under the box, the two far ones stay free.
    ASSERT_EQ(data->squares.size(), 4u);
    EXPECT_TRUE(data->squares[0].m_occupied);
    EXPECT_TRUE(data->squares[1].m_occupied);
    EXPECT_FALSE(data->squares[2].m_occupied);
    EXPECT_FALSE(data->squares[3].m_occupied);
}

TEST_F(TerritoryQueriesTest, CapitalModelsSitOnTheSurface) {
    C_MANTerritory& land = world.Territory(1, 0);
    Access::AddBuilding(land, 23);
    Access::AddBuilding(land, 11);
    CMANBuildingManager* buildings = CMANBuildingManager::GetInstancePtr();
    CMANBuilding* monument = buildings->GetBuildingPtr(273);
    CMANBuilding* airfield = buildings->GetBuildingPtr(261);
    monument->SetPosition({0.0f, 5.0f, 0.0f});
    airfield->SetPosition({0.0f, 5.0f, 0.0f});
    land.PlaceCapitalBuildingModels();
    // The monument is moved along its direction from the globe's centre to the radius plus 0.004,
    // and its model is refreshed once. The airfield, kind 11, is no monument and keeps both its
    // height and its refresh count.
    EXPECT_NEAR(monument->GetPosition().y, GlobeModel::kSphereRadius + 0.004f, 1e-4f);
    EXPECT_FLOAT_EQ(monument->GetPosition().x, 0.0f);
    EXPECT_EQ(monument->GetRefreshCount(), 1);
    EXPECT_FLOAT_EQ(airfield->GetPosition().y, 5.0f);
    EXPECT_EQ(airfield->GetRefreshCount(), 0);
}

TEST_F(TerritoryQueriesTest, FlagUpdates) {
    C_MANTerritory& bare = world.Bare();
    // Without a data record the territory counts as isolated. With one, as for land below, the
    // update clears a flag that was set before.
    bare.UpdateIsolated();
    EXPECT_TRUE(Access::IsIsolatedFlag(bare));
    C_MANTerritory& land = world.Territory(1, 0);
    Access::SetIsolatedFlag(land, true);
    land.UpdateIsolated();
    EXPECT_FALSE(land.IsIsolated());

    // True sets the presence directly. False makes the method look through the stationed armies,
    // so it can clear the flag as well as set it.
    land.UpdatePlayerPresence(true);
    EXPECT_TRUE(land.HasPlayerPresence());
    land.UpdatePlayerPresence(false);
    EXPECT_FALSE(land.HasPlayerPresence());  // no player
    factions->SetPlayerFactionIndex(2);
    auto spy3 = world.Army(3, 1.0f, EMANArmyKind::Spy);
    auto army2 = world.Army(2, 1.0f);
    // Neither army is enough: the spy belongs to nation 3, and the army of the player's nation 2
    // is not a spy. Both conditions must meet in one army.
    QueryWorld::Station(land, {spy3, army2});
    land.UpdatePlayerPresence(false);
    EXPECT_FALSE(land.HasPlayerPresence());  // only a spy of the player counts
    auto spy2 = world.Army(2, 1.0f, EMANArmyKind::Spy);
    QueryWorld::Station(land, {spy2});
    land.UpdatePlayerPresence(false);
    EXPECT_TRUE(land.HasPlayerPresence());
}

TEST_F(TerritoryQueriesTest, TreatyViolationsOfArmiesStandingUnlawfully) {
    for (int n : {0, 1, 2, 3, 4, 5}) factions->CreateFaction(n);
    // The state decides whether an army can be reported and the treaty whether it is excused.
    // Nations 1 and 4 both have state 1, and just the treaty tells them apart.
    factions->SetRelationState(0, 1, 1);
    factions->SetRelationState(0, 2, 2);
    factions->SetRelationState(0, 4, 1);
    factions->SetRelationState(0, 5, 0);
    // Only 0's record about 4 admits its armies; the bloc partners lose the passage they start with.
    for (int n : {1, 2, 3, 5}) factions->SetTreaty(0, n, false);
    factions->SetTreaty(0, 4, true);
    C_MANTerritory& land = world.Territory(1, 0);
    auto a1 = world.Army(1, 1.0f);
    // This army is unlawful already, but a list with a single entry is not examined. It is
    // reported later, when others stand beside it.
    land.GetTempUnits().push_back(a1);
    land.ApplyTreatyViolations();  // one army: nothing
    EXPECT_TRUE(factions->GetIntrusions().empty());

    auto dead = world.Army(1, 1.0f);
    auto a2 = world.Army(2, 1.0f);
    auto a3 = world.Army(3, 1.0f);                           // no relation listed
    auto a4 = world.Army(4, 1.0f);                           // treaty: friendly
    auto a5 = world.Army(5, 1.0f);                           // state 0: friendly
    auto spy = world.Army(1, 1.0f, EMANArmyKind::Spy);       // spies are friendly
    auto own = world.Army(0, 1.0f);
    for (const auto& army : {dead, a2, a3, a4, a5, spy, own}) land.GetTempUnits().push_back(army);
    // The army dies while its weak reference stays in the list, so the walk has to step over a
    // dead entry between a1 and a2.
    world.Kill(dead);
    land.ApplyTreatyViolations();
    const auto& intrusions = factions->GetIntrusions();
    // Two of the seven living armies are reported, in list order: a1 with state 1 and a2 with
    // state 2. The spy of nation 1 shows that its kind excuses it where a normal army of that
    // nation is not.
    ASSERT_EQ(intrusions.size(), 2u);
    EXPECT_EQ(intrusions[0].state, 1);
    EXPECT_EQ(intrusions[0].intruder, 1);
    EXPECT_EQ(intrusions[1].state, 2);
    EXPECT_EQ(intrusions[1].owner, 0);
    EXPECT_EQ(intrusions[1].intruder, 2);
}

}  // namespace

namespace {

class TerritoryPermissionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The configuration is not released with the world, so the flag is remembered here and put
        // back in TearDown. Otherwise a test that switches it off would change the rules for the
        // tests after it.
        useOfRaw = C_Config::GetInstancePtr()->USE_OF_RAW;
        owner = factions->CreateFaction(1);
        // Every kind of building and the unit 300 with plain records: no requirements.
        for (int id = 250; id <= 279; ++id) buildings->CreateMANBuildingFixedDataRecord(id);
        units->CreateMANUnitFixedDataRecord(300);
        QueryWorld::UnitRecord(300, 0, 1);
    }
    void TearDown() override { C_Config::GetInstancePtr()->USE_OF_RAW = useOfRaw; }

    // Takes a kind and not an id: kind 5 is the record created with id 255.
    TF_MANBuilding* Building(int kind) { return buildings->GetBuildingFixedData(kind); }

    QueryWorld world;
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    CMANBuildingManager* buildings = CMANBuildingManager::GetInstancePtr();
    CMANUnitDataManager* units = CMANUnitDataManager::GetInstancePtr();
    CMANFaction* owner = nullptr;
    bool useOfRaw = true;
};

TEST_F(TerritoryPermissionsTest, BuildingRules) {
    C_MANTerritory& inland = world.Territory(1, 1);
    C_MANTerritory& coast = world.Territory(2, 1);
    // A non-empty list of sea neighbours is what makes a coast. Port, docks and coastal guns need
    // it, the airfield does not.
    coast.GetData()->seaNeighbours.push_back(3);
    C_MANTerritory& sea = world.Territory(3, 1, true);
    C_MANTerritory& ofNation0 = world.Territory(4, 0);
    C_MANTerritory& bare = world.Bare();
    struct Case {
        const char* name;
        C_MANTerritory* territory;
        int kind;
        bool expected;
    } const cases[] = {
        {"barracks", &inland, 0, true},
        {"port inland", &inland, 9, false},
        {"docks inland", &inland, 10, false},
        {"coastal guns inland", &inland, 12, false},
        {"airfield inland", &inland, 11, true},  // no coast rule
        {"port on the coast", &coast, 9, true},
        {"sea", &sea, 0, false},
        {"own headquarters", &inland, 17, true},
        {"other headquarters", &inland, 16, false},
        {"headquarters of nation 1 for nation 0", &ofNation0, 17, false},
        {"monument", &inland, 23, false},
        {"negative kind", &inland, -1, false},
        {"no data record", &bare, 0, false},
    };
    // Headquarters are tied to the nation: nation 1 may build kind 17 but not 16, and nation 0 may
    // not build 17. The second argument makes queued buildings count, which has no effect here as
    // the queues are empty.
    for (const Case& c : cases) EXPECT_EQ(c.territory->CanBuildBuilding(c.kind, true), c.expected) << c.name;

    Access::AddBuilding(inland, 0);
    EXPECT_FALSE(inland.CanBuildBuilding(0, true));  // already stands
    // The queued building blocks a second order just when the caller asks for the queue to be
    // considered. A standing one, like kind 0 above, blocks it because its slot is taken.
    Access::QueueBuilding(inland, 1, 2, 5);
    EXPECT_FALSE(inland.CanBuildBuilding(1, true));
    EXPECT_TRUE(inland.CanBuildBuilding(1, false));
    // A building without a table record cannot be started.
    buildings->ClearFixedData();
    EXPECT_FALSE(inland.CanBuildBuilding(2, false));
}

TEST_F(TerritoryPermissionsTest, BuildingRequirements) {
    C_MANTerritory& land = world.Territory(1, 1);
    TF_MANBuilding* heavy = Building(5);
    // Three requirements are set together and then met one at a time, so each refusal below is due
    // to one that is still open.
    heavy->requirements.buildings[4] = true;
    heavy->requirements.technologies[7] = true;
    heavy->rawMaterials[2] = 3;
    C_Config::GetInstancePtr()->USE_OF_RAW = false;  // buildings ask for raw materials regardless
    EXPECT_FALSE(land.CanBuildBuilding(5, true));
    Access::AddBuilding(land, 4);
    EXPECT_FALSE(land.CanBuildBuilding(5, true));
    owner->SetTechnology(7, true);
    EXPECT_FALSE(land.CanBuildBuilding(5, true));
    // The record asks for 3 but an amount of 1 is enough: the rule checks that the owner has the
    // material, not how much.
    owner->SetRawMaterialAmount(2, 1.0f);
    EXPECT_TRUE(land.CanBuildBuilding(5, true));
}

TEST_F(TerritoryPermissionsTest, UnitRules) {
    C_MANTerritory& land = world.Territory(1, 1);
    C_MANTerritory& sea = world.Territory(2, 1, true);
    TF_MANUnit* record = units->GetUnitData(300);
    EXPECT_TRUE(land.CanBuildUnitType(300));
    EXPECT_FALSE(sea.CanBuildUnitType(300));
    EXPECT_FALSE(land.CanBuildUnitType(301));  // no records
    EXPECT_FALSE(world.Bare().CanBuildUnitType(300));
    // These battle types are refused even though record 300 asks for nothing. CanBuildUnit takes
    // the battle record as an argument, so a local one can be tried while the stored record stays
    // as it is.
    for (int refused : {7, 9, 11, 39}) {
        TF_RTSUnit battle;
        battle.idtipo = refused;
        EXPECT_FALSE(land.CanBuildUnit(record, &battle)) << refused;
    }
    record->requirements.buildings[25] = true;  // any kind 0..29 may be asked
    EXPECT_FALSE(land.CanBuildUnitType(300));
    Access::AddBuilding(land, 25);
    EXPECT_TRUE(land.CanBuildUnitType(300));
    record->requirements.technologies[40] = true;
    EXPECT_FALSE(land.CanBuildUnitType(300));
    owner->SetTechnology(40, true);
    // The building and both technology steps are settled by now, so the raw material is the last
    // open requirement and the configuration flag alone decides the next two answers.
    record->rawMaterials[6] = true;
    // With the raw-material rule off, a unit that needs an absent raw material can be built.
    C_Config::GetInstancePtr()->USE_OF_RAW = false;
    EXPECT_TRUE(land.CanBuildUnitType(300));
    C_Config::GetInstancePtr()->USE_OF_RAW = true;
    EXPECT_FALSE(land.CanBuildUnitType(300));
    owner->SetRawMaterialAmount(6, 2.0f);
    EXPECT_TRUE(land.CanBuildUnitType(300));
}

TEST_F(TerritoryPermissionsTest, RecordStoresRefuseIdsOutsideTheirSlots) {
    C_Log* log = C_Log::GetInstancePtr();
    // The log is shared by the whole program, so its count is noted first and the six refusals are
    // measured as a difference.
    const int errors = log->GetErrorCount();
    EXPECT_EQ(buildings->CreateMANBuildingFixedDataRecord(249), nullptr);
    EXPECT_EQ(log->GetLastErrorText().find("ERROR:Indice de edificio en datos fijos fuera de rango") != std::string::npos,
              true);
    EXPECT_EQ(buildings->CreateMANBuildingFixedDataRecord(280), nullptr);
    // Unit ids run from 0 to 999, building ids from 250 to 279 and faction ids from 0 to 6. The
    // values tried lie directly outside those ranges.
    EXPECT_EQ(units->CreateMANUnitFixedDataRecord(1000), nullptr);
    EXPECT_EQ(units->CreateMANUnitFixedDataRecord(-1), nullptr);
    EXPECT_EQ(factions->CreateFactionFixedDataRecord(7), nullptr);
    EXPECT_EQ(factions->CreateFactionFixedDataRecord(-1), nullptr);
    EXPECT_EQ(log->GetErrorCount(), errors + 6);

    // A repeated id replaces the record with a fresh one.
    TF_MANBuilding* first = buildings->CreateMANBuildingFixedDataRecord(255);
    // The cost marks the first record; finding 0 in the second proves that nothing was carried
    // over. The first pointer is not used after the second call, because its record has been
    // replaced.
    first->cost = 900;
    TF_MANBuilding* second = buildings->CreateMANBuildingFixedDataRecord(255);
    EXPECT_EQ(buildings->GetBuildingFixedData(5), second);
    EXPECT_EQ(second->cost, 0);
    EXPECT_EQ(buildings->GetBuildingFixedData(30), nullptr);
    TF_MANFaction* faction = factions->CreateFactionFixedDataRecord(6);
    ASSERT_NE(faction, nullptr);
    EXPECT_TRUE(faction->unitTypes.empty());
    EXPECT_EQ(factions->GetFactionFixedData(6), faction);
    // The last valid id answers null until its record is created, so a caller has to expect null
    // even for an id within the range.
    EXPECT_EQ(units->GetUnitData(999), nullptr);
    EXPECT_NE(units->CreateMANUnitFixedDataRecord(999), nullptr);
}

}  // namespace

namespace {

TEST(FactionTerritoriesTest, OwnersListTheirTerritories) {
    QueryWorld world;
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    // Territories without data records: nothing registers them on its own.
    C_MANTerritory& a = world.Bare(0, 3);
    C_MANTerritory& b = world.Bare(0, 3);
    C_MANTerritory& nobody = world.Bare(0, 46);
    C_MANTerritory& beyond = world.Bare(0, 47);
    // Asking for a faction does not create it. Registering the first territory does, which is why
    // the same question succeeds further down.
    EXPECT_EQ(factions->GetFaction(3), nullptr);
    factions->RegisterTerritory(&a);
    factions->AddTerritoryToOwner(&b);
    factions->AddTerritoryToOwner(&b);  // listed once
    factions->AddTerritoryToOwner(&nobody);
    factions->AddTerritoryToOwner(&beyond);  // owners above 46 are ignored
    factions->AddTerritoryToOwner(nullptr);
    ASSERT_NE(factions->GetFaction(3), nullptr);
    // The list keeps the order of entry, and b appears once although it was added twice.
    EXPECT_EQ(factions->GetFaction(3)->GetTerritories(), (std::vector<C_MANTerritory*>{&a, &b}));
    // Nation 46 is the highest valid owner and keeps a list like the others, while 47 is passed
    // over both when adding and when removing.
    EXPECT_EQ(factions->GetFaction(46)->GetNumTerritories(), 1);
    factions->RemoveTerritoryFromOwner(&a);
    factions->RemoveTerritoryFromOwner(&beyond);
    factions->RemoveTerritoryFromOwner(&nobody);
    EXPECT_EQ(factions->GetFaction(3)->GetTerritories(), (std::vector<C_MANTerritory*>{&b}));
    EXPECT_EQ(factions->GetFaction(46)->GetNumTerritories(), 0);
    // The faction goes while b still names nation 3 as its owner. The removal after it must
    // neither fail on the empty slot nor bring the faction back.
    factions->DeleteFaction(3);
    factions->RemoveTerritoryFromOwner(&b);  // an empty slot is ignored
    EXPECT_EQ(factions->GetFaction(3), nullptr);
}

}  // namespace
