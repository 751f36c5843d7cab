/*
 * Checks how a territory gets its first armies and how its queues are completed at once. After the
 * plain size table, the tests prepare a territory with squares, call one of its methods and read
 * the outcome from the unit lists, the armies and the faction. Squares must be added before the
 * call, as they limit how many armies find a place. The lists hold weak references, so an army is
 * locked before it is examined.
 */
#include "LogCapture.h"
#include "Manager/TerritorySideSupport.h"

namespace {

using Access = TerritorySideTestAccess;

class TerritoryInitialArmiesTest : public TerritorySideTest {};

TEST_F(TerritoryInitialArmiesTest, GarrisonSizeByPopulation) {
    struct Case {
        std::int32_t population;
        std::int32_t units;
    } const cases[] = {{0, 1}, {2999, 1}, {3000, 1}, {6000, 2}, {9000, 3}, {11999, 3}, {12000, 4}, {50000, 4}};
    // The expected sizes follow population / 3000 in whole numbers, held between 1 and 4: 11999
    // gives 3, 12000 gives 4, 2999 is lifted to 1 and 50000 stays at 4.
    for (const Case& c : cases) EXPECT_EQ(C_MANTerritory::GetGarrisonSize(c.population), c.units) << c.population;
}

TEST_F(TerritoryInitialArmiesTest, NetworkGarrisonsAreTheSameEverywhere) {
    C_Config::GetInstancePtr()->NETCONNECT = true;
    struct Case {
        int nation;
        std::int32_t population;
        int model;
        int units;
    } const cases[] = {{-1, 2999, 700, 1}, {-1, 9000, 700, 3}, {2, 50000, 200, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.population);
        // A world for this case alone: its destructor empties the table and releases the managers,
        // so the next population finds slot 1 and the army lists fresh.
        QueryWorld local;
        C_MANTerritory& land = local.Territory(1, 20);
        AddSquares(land, 2);
        Access::SetPopulation(land, c.population);
        land.CreateNeutralArmies(c.nation);
        ASSERT_EQ(land.GetUnits().size(), 1u);
        auto army = land.GetUnits().front().lock();
        ASSERT_TRUE(army);
        EXPECT_EQ(army->GetNation(), 20);
        ASSERT_EQ(army->GetNumUnits(), c.units);
        for (const auto& unit : army->GetUnits()) {
            EXPECT_EQ(unit->GetModelId(), c.model);
            EXPECT_FLOAT_EQ(unit->GetExperience(), 100.0f);
        }
        EXPECT_EQ(army->GetTerritId(), 1);
    }
}

TEST_F(TerritoryInitialArmiesTest, SurplusInitialArmiesAreLoggedAndDetached) {
    testsupport::LogCapture log;
    C_MANTerritory& land = world.Territory(1, 3);
    AddSquares(land, 2);
    std::vector<T_MANInitialArmy> entries;
    for (int i = 0; i < 3; ++i) {
        T_MANInitialArmy entry;
        // The first models are 300, 301 and 302. With two squares the third entry finds no place,
        // which is why the log line below must name 302.
        entry.unitModels = {300 + i, 310};
        entry.experiences = {10.0f * static_cast<float>(i), 5.0f};
        entry.nation = 3;
        entry.numUnits = 2;
        entries.push_back(entry);
    }
    land.GetData()->SetInitialArmies(std::move(entries));
    land.InitializePosUnits();
    EXPECT_EQ(land.GetUnits().size(), 2u);
    EXPECT_EQ(land.GetTempUnits().size(), 2u);
    EXPECT_EQ(log.Count("No se ha inicializado la unidad 302"), 1u);
    auto first = land.GetUnits().front().lock();
    ASSERT_TRUE(first);
    EXPECT_FLOAT_EQ(first->GetUnit(1)->GetExperience(), 5.0f);
}

TEST_F(TerritoryInitialArmiesTest, InstantConstructionFinishesBothQueuesFree) {
    C_MANTerritory& land = world.Territory(1, 3, false, {2});
    C_MANTerritory& sea = world.Territory(2, 46, true, {1});
    land.GetData()->seaNeighbours = {2};
    AddSquares(land, 4);
    AddSquares(sea, 4);
    BuildingRecord(3, 500);
    UnitRecords(301, 0, 1, 50);
    UnitRecords(302, 4, 20, 50);
    UnitRecords(338, 0, 38, 50);
    // The faction starts with no credits, so a charge for any of the five queued orders would show
    // in the final balance of 0.
    CMANFaction* faction = Faction(3, 0.0f);
    TerritoryQueryTestAccess::QueueBuilding(land, 3, 5, 0);
    TerritoryQueryTestAccess::QueueUnit(land, 301, 5, 0);
    TerritoryQueryTestAccess::QueueUnit(land, 302, 5, 1);
    TerritoryQueryTestAccess::QueueUnit(land, 338, 5, 2);
    TerritoryQueryTestAccess::QueueUnit(land, 301, 5, 3);
    land.BuildAllUnitsAndBuildings();
    EXPECT_NE(land.GetBuildings()[3], nullptr);
    EXPECT_EQ(faction->GetBuildingCount(3), 1);
    EXPECT_TRUE(land.GetBuildingQueue().empty());
    EXPECT_TRUE(land.GetUnitQueue().empty());
    EXPECT_FLOAT_EQ(faction->GetCredits(), 0.0f);
    // The rifles made one army (the second joined the first), the spy its own; the ship went to sea.
    ASSERT_EQ(land.GetTempUnits().size(), 2u);
    EXPECT_EQ(land.GetTempUnits()[0].lock()->GetNumUnits(), 2);
    EXPECT_TRUE(land.GetTempUnits()[1].lock()->IsSpy());
    EXPECT_EQ(sea.GetTempUnits().size(), 1u);
}

}  // namespace
