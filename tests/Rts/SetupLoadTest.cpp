// The object manager's set-up load: one army per nation of the hand-over record, a menu battle's
// players from its file, a bad file refusing the battle, the unit model lookup, and the unit
// table's nations left as they are.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CampaignUnitsFixture.h"
#include "LogCapture.h"
#include "Rts/BattleInfoFile.h"
#include "Rts/SetupLoad.h"

namespace {

class SetupLoadTest : public campaignunitstest::CampaignUnitsFixture {
protected:
    void SetUp() override {
        CampaignUnitsFixture::SetUp();
        C_Config* config = C_Config::GetInstancePtr();
        config->INTERFACE_MODE = 0;
        config->NETCONNECT = false;
        config->battleSetupSource = 0;
    }
    bool Load(int playerFaction) {
        return manager->LoadUnitMasters(playerFaction, false, false, false, false, false, true);
    }
    // "MainMenu\battleInfo.rts" in the working directory (a temporary one).
    static void WriteSetupBattleInfo(const RTSInfoToLoadManager::T_BattleInfo_Type& info) {
        std::filesystem::create_directories("MainMenu");
        std::ofstream out("MainMenu/battleInfo.rts", std::ios::binary | std::ios::trunc);
        ASSERT_TRUE(RTSInfoToLoadManager::WriteBattleInfoFile(out, info));
    }
};

TEST_F(SetupLoadTest, ACampaignBattleMakesOneArmyPerNationInNationOrder) {
    Record().Init(12.0f, 1, 3);
    Record().AddNation(3, 1, 10, 0);  // defender
    Record().AddNation(0, 0, 10, 1);  // attacker
    Record().AddNation(4, 2, 10, 0);  // the defender's ally
    C_Config::GetInstancePtr()->BANDO = 3;
    C_Config::GetInstancePtr()->VISOR = 0;
    ASSERT_TRUE(LoadBattleUnitMasters());
    const auto& armies = manager->GetArmies();
    ASSERT_EQ(armies.size(), 3u);
    EXPECT_EQ(armies[0]->GetId(), 0);
    EXPECT_EQ(armies[1]->GetId(), 3);
    EXPECT_EQ(armies[2]->GetId(), 4);
    EXPECT_EQ(manager->GetPlayerArmy(), armies[1]);
    EXPECT_TRUE(armies[0]->IsEnemy(3));
    EXPECT_TRUE(armies[1]->IsEnemy(0));
    EXPECT_TRUE(armies[1]->IsAlly(4));
    EXPECT_TRUE(manager->GetUnits().empty());
}

TEST_F(SetupLoadTest, TheLookupIsBuiltAndTheTableKeepsItsNations) {
    AddUnitModel(304, 3, 0, 4);
    AddUnitModel(306, 3, 0, 4);
    AddUnitModel(800, 0, 4, 40, 3);
    Record().Init(12.0f, 1, 1);
    Record().AddNation(3, 0, 10, 0);
    ASSERT_TRUE(Load(3));
    EXPECT_EQ(manager->GetUnitModel(3, 4), 306);
    // A naval unit made while the player army is 3 fights for the army it was made for, and the
    // table's nation stays 0 for every later battle.
    T_NewUnitInfo ship;
    ship.armyId = 3;
    ship.model = 800;
    ship.position = {10.0f, 0.0f, 10.0f};
    ASSERT_GE(manager->NewUnit(ship), 0);
    EXPECT_EQ(manager->GetUnit(0)->GetArmyId(), 3);
    EXPECT_EQ(CFixedDataManager::GetInstancePtr()->GetUnitData(800)->idnacion, 0);
    ASSERT_TRUE(Load(3));
    EXPECT_EQ(manager->GetUnitModel(0, 40), 800);
}

TEST_F(SetupLoadTest, AMenuBattleTakesItsPlayersFromTheFile) {
    testsupport::LogCapture log;
    C_Config::GetInstancePtr()->battleSetupSource = 1;
    RTSInfoToLoadManager::T_BattleInfo_Type info;
    info.players = {{5, 0, 5000}, {0, 1, 5000}};
    WriteSetupBattleInfo(info);
    ASSERT_TRUE(Load(3));
    ASSERT_EQ(Record().GetNationCount(), 2);
    EXPECT_EQ(Record().GetNation(5)->fightingSide, 0);
    EXPECT_EQ(Record().GetNation(0)->fightingSide, 1);
    // The first player is the local one.
    ASSERT_NE(manager->GetPlayerArmy(), nullptr);
    EXPECT_EQ(manager->GetPlayerArmy()->GetId(), 5);
}

TEST_F(SetupLoadTest, ABadBattleInfoFileRefusesTheMenuBattle) {
    testsupport::LogCapture log;
    C_Config::GetInstancePtr()->battleSetupSource = 1;
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {{"missing", ""}, {"garbage", std::string("\x22\0\0\0not the magic at all", 25)}};
    for (const auto& c : cases) {
        std::filesystem::remove_all("MainMenu");
        if (!c.bytes.empty()) {
            std::filesystem::create_directories("MainMenu");
            std::ofstream("MainMenu/battleInfo.rts", std::ios::binary) << c.bytes;
        }
        EXPECT_FALSE(Load(3)) << c.name;
        EXPECT_TRUE(manager->GetArmies().empty()) << c.name;
    }
    EXPECT_EQ(log.Count("the battle is refused"), 2u);
}

TEST_F(SetupLoadTest, ADirectStartNumbersTheSidesAfterOneDraw) {
    C_Config::GetInstancePtr()->INTERFACE_MODE = 1;
    Record().Init(12.0f, 1, 3);
    Record().AddNation(0, 0, 10, 9);
    Record().AddNation(3, 0, 10, 9);
    Record().AddNation(5, 0, 10, 9);
    CRandomizer probe = GetGlobalRandomizer();
    const int first = (probe.Mix() & 1u) != 0 ? 1 : 0;
    // No map nation file in the test's folder: the record stays as written.
    testsupport::LogCapture log;
    ASSERT_TRUE(Load(0));
    EXPECT_EQ(Record().GetNation(0)->fightingSide, first);
    EXPECT_EQ(Record().GetNation(3)->fightingSide, first == 1 ? 0 : 1);
    EXPECT_EQ(Record().GetNation(5)->fightingSide, 2);
}

}  // namespace
