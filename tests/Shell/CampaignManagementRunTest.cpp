// Running a country with the mouse in the built game, headless and driven by an input script on the
// generated world (seed 1939, the player Germany): a double click on territory 156 opens its window,
// a unit card and a building card queue their orders, the science window's button opens the tree
// and a click on a technology queues its research, the turns end until both orders are finished,
// and the campaign menu saves the campaign. The save is then read back in this process and holds
// the building in the territory, the unit in one of the player's armies there and the research.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "GameRunSupport.h"
#include "LoadedCampaign.h"
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANBuildingManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/SavedGames.h"
#include "Services/Log.h"
#include "TestSupport.h"

namespace {

using namespace gamerun;

std::string LogTail(const std::string& log) { return log.substr(log.size() > 8000 ? log.size() - 8000 : 0); }

// The number after the text in the first line holding it; -1 when there is none.
int NumberAfter(const std::string& log, const std::string& text, std::size_t from = 0) {
    const std::size_t at = log.find(text, from);
    if (at == std::string::npos) return -1;
    return std::atoi(log.c_str() + at + text.size());
}

// Units of the type in the player's (Germany's) armies standing in the territory.
int UnitsOfTypeIn(int territoryId, int type) {
    int count = 0;
    for (const CMANArmy* army : PlayerArmiesIn(territoryId))
        for (const auto& member : army->GetUnits()) count += member && member->GetTypeId() == type;
    return count;
}

// The territory whose window is opened: German, inland and in view once the globe is zoomed in.
constexpr int kTerritory = 156;
// The technology clicked in the science window: the fifth of the tree's first row.
constexpr int kTechnology = 4;

TEST(CampaignManagementRunTest, AUnitAndABuildingQueuedFromTheirCardsAreBuiltAndSaved) {
    testsupport::ScopedTempDir dir;
    CopyGameFolder();
    // Screen points on the 1024 x 768 headless screen: the window's Armies tab and an infantry
    // card, its Buildings tab and the first enabled card, the end-turn button and the turn-pass
    // button.
    const std::string script = std::string("wait log \"el globo se dibuja\" 180000\n") +
                               "after 2000 wheel -120\n"
                               "after 800 wheel -120\n"
                               "after 800 wheel -120\n"
                               "after 2500 dclick territory 156\n"
                               "wait log TerritoryDetails 10000\n"
                               "after 2500 click 0.273 0.243\n"  // the Armies tab, its second infantry card
                               "after 2000 click 0.188 0.355\n"
                               "wait log \"The player queued unit\" 10000\n"
                               "after 1500 click 0.191 0.243\n"
                               "after 1000 click 0.219 0.341\n"
                               "wait log \"queued building kind\" 10000\n"
                               "after 1000 close windows 10000\n"
                               // The science window from its button, and a technology of the
                               // tree's first row, which needs none.
                               "after 1000 click 0.417 0.823\n"
                               "wait log Science\" shown 10000\n"
                               "after 1500 click 0.469 0.219\n"
                               "wait log \"The player researches technology\" 10000\n"
                               "after 1000 close windows 10000\n"
                               "after 1500 click 0.605 0.898\n"
                               "wait log \"The player ends turn 0\" 20000\n"
                               "after 1000 click 0.03 0.95\n"
                               "after 700 click 0.03 0.95\n"
                               "wait log \"begins (\" 400000\n"
                               // Each turn's news closes before the turn is ended.
                               "repeat\n"
                               "after 3000 close windows 30000\n"
                               "after 500 click 0.605 0.898\n"
                               "until log \"finished building kind\" 1500000\n"
                               "wait log \"begins (\" 400000\n"
                               "after 3000 close windows 30000\n"
                               "after 1000 key ESCAPE\n"
                               "wait log MenuPrincipal 10000\n"
                               "after 1500 click 0.337 0.488\n"
                               "wait log MenuSaveWindow 10000\n"
                               "after 1500 click 0.235 0.70\n"
                               "wait log \"SaveGame : Saved\" 20000\n"
                               "after 1500 quit\n";
    testsupport::WriteFile("manage.txt", script);
    testsupport::WriteFile("ZRHab - config.ini", ConfigWith({{"INTERFACE_MODE", "0"}, {"EXECUTION_TIME", "2400000"},
                                                            {"CAMPAIGN_SEED", "1939"}, {"INPUT_SCRIPT", "\"manage.txt\""}}));
    const int code = RunGame("stderr.txt");
    const std::string log = testsupport::ReadFile("AppLog.txt");
    ASSERT_EQ(code, 0) << LogTail(log);

    // The card queued its building in the territory the double click opened, and a later turn
    // finished it there.
    const std::string queued = "The player queued building kind ";
    const int kind = NumberAfter(log, queued);
    ASSERT_GE(kind, 0) << LogTail(log);
    EXPECT_NE(log.find(queued + std::to_string(kind) + " in territory " + std::to_string(kTerritory)), std::string::npos);
    const std::string finished = "The player's territory " + std::to_string(kTerritory) + " finished building kind ";
    EXPECT_EQ(NumberAfter(log, finished), kind) << LogTail(log);
    EXPECT_NE(log.find("The player researches technology " + std::to_string(kTechnology) + "\n"), std::string::npos)
        << LogTail(log);
    const std::string queuedUnit = "The player queued unit ";
    const int unit = NumberAfter(log, queuedUnit);
    ASSERT_GE(unit, 0) << LogTail(log);
    EXPECT_NE(log.find(queuedUnit + std::to_string(unit) + " in territory " + std::to_string(kTerritory)), std::string::npos);
    EXPECT_NE(log.find("The player's territory " + std::to_string(kTerritory) + " finished unit " + std::to_string(unit)),
              std::string::npos)
        << LogTail(log);
    ASSERT_TRUE(std::filesystem::exists("SaveGames/Campaign.sav"));

    // The save, read back, holds the building in the territory.
    const LoadedCampaign campaign;
    // The campaign as it starts, then as saved: the player's armies in the territory hold one unit
    // of the queued type more.
    const int unitsAtStart = UnitsOfTypeIn(kTerritory, unit);
    // Germany starts without the technology clicked.
    const CMANFaction* germany = CMANFactionManager::GetInstancePtr()->GetFaction(0);
    ASSERT_NE(germany, nullptr);
    EXPECT_FALSE(germany->HasTechnology(kTechnology));
    EXPECT_FALSE(germany->IsInResearchQueue(kTechnology));
    ASSERT_TRUE(CMANSavedGames::DecodeGame("SaveGames\\Campaign.sav")) << CMANSavedGames::GetLastError();
    const C_MANTerritory* territory = CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(kTerritory);
    ASSERT_NE(territory, nullptr);
    const std::vector<CMANBuilding*>& buildings = territory->GetBuildings();
    ASSERT_LT(static_cast<std::size_t>(kind), buildings.size());
    ASSERT_NE(buildings[static_cast<std::size_t>(kind)], nullptr);
    EXPECT_EQ(buildings[static_cast<std::size_t>(kind)]->GetKind(), kind);
    EXPECT_TRUE(territory->GetBuildingQueue().empty());
    EXPECT_TRUE(territory->GetUnitQueue().empty());
    EXPECT_GE(UnitsOfTypeIn(kTerritory, unit), unitsAtStart + 1);
    // The technology the science window queued is researched or still in the queue.
    const CMANFaction* saved = CMANFactionManager::GetInstancePtr()->GetFaction(0);
    ASSERT_NE(saved, nullptr);
    EXPECT_TRUE(saved->HasTechnology(kTechnology) || saved->IsInResearchQueue(kTechnology));
}

}  // namespace
