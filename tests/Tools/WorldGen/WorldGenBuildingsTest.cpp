// The generated world's buildings as the campaign reads them: the thirty building tables through
// the building manager, and the seven capital monuments on their capitals.
#include <gtest/gtest.h>

#include "Comun/LoosePath.h"
#include "Manager/MANBuildingManager.h"
#include "Manager/MANFaction.h"
#include "TestSupport.h"
#include "Tools/ToolRunner.h"
#include "tests/Manager/TerritoryWorldSupport.h"

namespace {

class WorldGenBuildings : public territoryworld::WorldTest {};

// Generates a world, loads its territories and building tables, then places the monuments and
// checks each from three sides: the territory, the building manager and the owning faction.
TEST_F(WorldGenBuildings, TablesLoadByModelIdAndMonumentsStandOnTheCapitals) {
    const auto run = tooltest::RunToolProgram(ZRHAB_WORLDGEN, {"--seed", "7", "--out", ".", "--tile-size", "32"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ClearLoosePathCache();
    // The territories must be loaded before the monuments are created, because those are placed on
    // them.
    CMANGlobeTerritories::GetInstancePtr()->LoadTerritories();
    CMANBuildingManager* buildings = CMANBuildingManager::GetInstancePtr();
    // Stops here unless all thirty tables load, since the loop reads a record for every kind.
    ASSERT_EQ(buildings->LoadBuildingFixedData(), 30);
    for (int kind = 0; kind < 30; ++kind) {
        const TF_MANBuilding* record = buildings->GetBuildingFixedData(kind);
        ASSERT_NE(record, nullptr) << kind;
        // Model ids run on from 250 by kind, so kind 0 is 250 and kind 29 is 279.
        EXPECT_EQ(record->modelid, 250 + kind);
        EXPECT_GT(record->turns, 0) << kind;
        EXPECT_GT(record->cost, 0) << kind;
        EXPECT_EQ(buildings->GetBuildingtConstructionCost(kind), record->cost);
        // Compares addresses: the building and the manager must share one record, not hold equal
        // copies.
        EXPECT_EQ(buildings->GetBuildingPtr(250 + kind)->GetFixedRecord(), record);
    }
    // Factories name the unit class they make; the rest none.
    EXPECT_EQ(buildings->GetBuildingFixedData(0)->constructionBranch, 0);
    EXPECT_EQ(buildings->GetBuildingFixedData(10)->constructionBranch, 4);
    EXPECT_EQ(buildings->GetBuildingFixedData(11)->constructionBranch, -1);

    EXPECT_EQ(buildings->CreateCapitalBuildings(), 7);
    for (const auto& place : CMANBuildingManager::kMonumentPlaces) {
        C_MANTerritory* capital = CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(place.territoryId);
        ASSERT_NE(capital, nullptr) << place.territoryId;
        EXPECT_EQ(capital->GetOwner(), place.nation);
        // The territory's slot for this kind must point at the manager's own building object.
        EXPECT_EQ(capital->GetBuildings()[static_cast<std::size_t>(place.kind)],
                  buildings->GetBuildingPtr(250 + place.kind));
        const CMANFaction* owner = CMANFactionManager::GetInstancePtr()->GetFaction(place.nation);
        ASSERT_NE(owner, nullptr);
        // Exactly one, so a monument counted twice for its nation would fail.
        EXPECT_EQ(owner->GetBuildingCount(place.kind), 1);
        EXPECT_TRUE(capital->IsCapitalTerritory());
    }
}

}  // namespace
