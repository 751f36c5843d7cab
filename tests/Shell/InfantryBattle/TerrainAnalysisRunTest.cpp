// The battle on map 0, loaded through the game's start-up functions, reads the map's tactical zones,
// choke points and towns from the map's pack: the soldiers stand in zones, a route from one side to
// the other crosses choke points, the ground they may enter lies in zones, and the map's towns lie
// in its game zones; the battle's end lets them go.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Rts/Ai/TerrainTacticalData.h"
#include "Rts/Ai/TownAnalysis.h"
#include "Rts/BaseUnit.h"
#include "Rts/Mapa.h"
#include "Rts/ObjectManager.h"
#include "Support/InfantryBattleSetup.h"
#include "TestSupport.h"

namespace {

TEST(TerrainAnalysisRunTest, TheBattleReadsItsMapsZonesChokePointsAndTowns) {
    infantrybattle::Options options;
    options.gameDir = ZRHAB_GAME_DIR;
    options.soldiersPerSide = 12;
    int soldiers = 0, inZones = 0, loaded = -1, passable = 0, passableOutside = 0;
    T_MpPto sides[2] = {{-1, -1}, {-1, -1}};
    options.afterLoad = [&] {
        AI::CTerrainTacticalDataManager* tactical = AI::CTerrainTacticalDataManager::GetInstancePtr();
        loaded = tactical->IsLoaded() ? 1 : 0;
        // The ground the battle lets units enter lies in the map's zones, all but a sliver.
        const C_Mapa* m = C_Mapa::GetInstancePtr();
        for (int x = 0; x < m->GetSizeX(); ++x)
            for (int z = 0; z < m->GetSizeZ(); ++z) {
                if (m->GetCell(x, z)->IsBlocked()) continue;
                ++passable;
                passableOutside += tactical->GetZoneId(T_MpPto{x, z}) == 0 ? 1 : 0;
            }
        for (C_RTSBaseUnit* unit : RTSObjectManager::GetInstancePtr()->GetUnits()) {
            if (!unit) continue;
            const vector3<float> at = unit->GetPositionVector();
            ++soldiers;
            inZones += tactical->GetZoneId(at) >= 2 ? 1 : 0;
            const int side = unit->GetNation() == options.nations[0] ? 0 : 1;
            if (sides[side].x < 0) sides[side] = {static_cast<int>(at.x), static_cast<int>(at.z)};
        }
    };
    auto battle = std::make_unique<infantrybattle::InfantryBattle>(options);
    ASSERT_TRUE(battle->Start()) << battle->Error();
    ASSERT_EQ(loaded, 1);
    ASSERT_GT(passable, 0);
    EXPECT_LT(passableOutside, passable / 200) << passableOutside << " of " << passable;
    AI::CTerrainTacticalDataManager* tactical = AI::CTerrainTacticalDataManager::GetInstancePtr();
    EXPECT_EQ(tactical->GetSizeX(), 1024);
    EXPECT_GT(tactical->GetChokePoints().size(), 4u);
    ASSERT_GT(soldiers, 0);
    EXPECT_EQ(inZones, soldiers);
    ASSERT_GE(sides[1].x, 0);
    EXPECT_NE(tactical->GetZoneId(sides[0]), tactical->GetZoneId(sides[1]));
    EXPECT_FALSE(tactical->GetConnectionSequence(sides[0], sides[1]).empty());
    const AI::TownMap& towns = AI::CTownAnalysisManager::GetInstancePtr()->GetTowns();
    ASSERT_FALSE(towns.empty());
    for (const auto& [zone, clusters] : towns) {
        EXPECT_TRUE(tactical->IsGameZone(static_cast<unsigned char>(zone))) << zone;
        EXPECT_FALSE(clusters.empty());
    }
    const std::string log = testsupport::ReadFile(battle->LogFile());
    EXPECT_EQ(log.find("terrain tactical data"), std::string::npos) << "the map's files load without a word";
    EXPECT_EQ(log.find("Failed to parse towns"), std::string::npos);
    // The battle's end lets both go.
    battle.reset();
    EXPECT_FALSE(tactical->IsLoaded());
    EXPECT_TRUE(tactical->GetChokePoints().empty());
    EXPECT_TRUE(AI::CTownAnalysisManager::GetInstancePtr()->GetTowns().empty());
}

}  // namespace
