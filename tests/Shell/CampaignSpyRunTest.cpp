// A spy's sabotage as a player gives it, in the built game started in the campaign (interface mode
// 0, seed 1939, Germany), headless and driven by an input script. Building a spy and walking it into
// enemy land takes turns, so this process prepares the saved game through the game's save code: the
// campaign as it starts, with a German spy standing in a territory beside the German border that
// belongs to a nation at war with Germany and holds a building to sabotage, and with the sabotage
// technology when Germany lacks it. The script loads that game from the campaign menu, selects the
// spy, points at the sabotage icon of its panel so the building row unfolds, clicks the row's first
// building and ends the turn; the order is carried out when the turn resolves.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "GameRunSupport.h"
#include "LoadedCampaign.h"
#include "Manager/MANArmy.h"
#include "Manager/MANFaction.h"
#include "Manager/MANTerritory.h"
#include "ScreenshotSupport.h"
#include "TestSupport.h"

namespace {

using namespace gamerun;

std::string Tail(const std::string& log) { return log.substr(log.size() > 8000 ? log.size() - 8000 : 0); }

constexpr int kGermany = 0;
constexpr int kSpyUnit = 980;              // "Agent Mk 1"
constexpr int kSabotageTechnology = 4;
constexpr int kBorder = 153;               // German, beside French land
constexpr int kLastSabotageKind = 14;      // the buildings a spy looks for
constexpr int kFirstUnsabotagedKind = 16;  // headquarters and monuments are never in the row

const C_MANTerritory* Territory(int id) { return CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(id); }

// The first building kind of the territory the sabotage row lists first; -1 when there is none.
int FirstRowBuilding(const C_MANTerritory& territory) {
    const auto& buildings = territory.GetBuildings();
    for (std::size_t kind = 0; kind < buildings.size() && kind < kFirstUnsabotagedKind; ++kind)
        if (buildings[kind]) return static_cast<int>(kind);
    return -1;
}

bool HasSabotageTarget(const C_MANTerritory& territory) {
    const auto& buildings = territory.GetBuildings();
    for (std::size_t kind = 0; kind < buildings.size() && kind <= kLastSabotageKind; ++kind)
        if (buildings[kind]) return true;
    return false;
}

// A neighbour of the border territory whose owner is at war with Germany and that has a building
// to sabotage; 0 when none.
int ChooseTarget() {
    const CMANFactionManager& factions = *CMANFactionManager::GetInstancePtr();
    const C_MANTerritory* border = Territory(kBorder);
    if (border == nullptr) return 0;
    for (int i = 0; i < border->GetNumNeighbours(); ++i) {
        const C_MANTerritory* t = Territory(border->GetNeighbour(i));
        if (t && !t->IsSeaTerritory() && t->GetOwner() >= 0 && factions.HasFactionStatus3(kGermany, t->GetOwner()) &&
            HasSabotageTarget(*t))
            return t->GetId();
    }
    return 0;
}

struct PreparedGame {
    int territory = 0;
    int spyId = -1;
    int building = -1;
};

// The campaign as it starts, with the spy in place, saved as "Spy".
PreparedGame PrepareSpyGame() {
    PreparedGame game;
    const LoadedCampaign campaign;
    game.territory = ChooseTarget();
    if (game.territory == 0) return game;
    C_MANTerritory* territory = CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(game.territory);
    CMANFaction* germany = CMANFactionManager::GetInstancePtr()->GetFaction(kGermany);
    if (!germany->HasTechnology(kSabotageTechnology)) germany->SetTechnology(kSabotageTechnology, true);
    const int units[1] = {kSpyUnit};
    const std::shared_ptr<CMANArmy> spy =
        CMANArmyManager::GetInstancePtr()->CreateArmy(kGermany, game.territory, 1, units, nullptr);
    if (!spy || !spy->IsSpy()) return game;
    spy->SetTerritId(game.territory);
    spy->SetDestination(game.territory);
    spy->SetListedTerritId(game.territory);
    territory->AddArmy(spy);
    game.spyId = spy->GetIdArmy();
    game.building = FirstRowBuilding(*territory);
    if (!CMANSavedGames::SaveGame(CMANSavedGames::BasePathForName("Spy"))) game.spyId = -1;
    return game;
}

TEST(CampaignSpyRunTest, ASpyOrderedToSabotageFromItsPanelCarriesItOutAtTheTurnsEnd) {
    testsupport::ScopedTempDir dir;
    CopyGameFolder();
    const PreparedGame game = PrepareSpyGame();
    ASSERT_NE(game.territory, 0) << "no enemy territory beside " << kBorder << " has a building to sabotage";
    ASSERT_GE(game.spyId, 0) << CMANSavedGames::GetLastError();
    ASSERT_GE(game.building, 0);
    const std::string army = "army " + std::to_string(game.territory);
    // The panel hangs under the spy in a column of icons 0.04 of the screen high, sabotage the
    // fourth; its row of buildings starts at the icon's right edge (icons 0.03 wide on 4:3).
    const std::string sabotageIcon = army + " +0.0 +0.14";
    const std::string firstBuilding = army + " +0.03 +0.14";
    const std::string script = std::string("wait log \"el globo se dibuja\" 180000\n") +
                               "repeat\n"
                               "after 2500 key ESCAPE\n"
                               "until log MenuPrincipal 60000\n"
                               "after 1500 click 0.337 0.413\n"  // Load
                               "wait log MenuLoadWindow 10000\n"
                               "after 1500 click 0.235 0.70\n"   // the newest game, chosen by the list
                               "wait log \"is loaded next\" 10000\n"
                               // The saved game loads and its globe draws.
                               "wait log \"el globo se dibuja\" 180000\n"
                               "after 3000 close windows 30000\n"
                               "after 1000 wheel -120\n"
                               "after 800 wheel -120\n"
                               "after 800 wheel -120\n"
                               "after 2500 click " + army + "\n"
                               "after 1500 shot\n"
                               "after 300 move " + sabotageIcon + "\n"
                               "after 1000 shot\n"
                               "after 300 move " + firstBuilding + "\n"
                               "after 800 click " + firstBuilding + "\n"
                               "wait log \"The player gives spy army\" 5000\n"
                               "after 1500 shot\n"
                               "after 500 click 0.605 0.898\n"  // end turn
                               "wait log \"The player ends turn\" 20000\n"
                               "after 1000 click 0.03 0.95\n"   // the turn-pass button hurries the moves
                               "after 700 click 0.03 0.95\n"
                               "wait log \"carries out order 13\" 120000\n"
                               "after 500 quit\n";
    testsupport::WriteFile("spy.txt", script);
    testsupport::WriteFile("ZRHab - config.ini", ConfigWith({{"INTERFACE_MODE", "0"}, {"EXECUTION_TIME", "900000"},
                                                            {"CAMPAIGN_SEED", "1939"}, {"INPUT_SCRIPT", "\"spy.txt\""}}));
    const int code = RunGame("stderr.txt");
    const std::string log = testsupport::ReadFile("AppLog.txt");
    ASSERT_EQ(code, 0) << Tail(log);

    const std::size_t loaded = log.find("Loaded \"SaveGames\\Spy.sav\"");
    ASSERT_NE(loaded, std::string::npos) << Tail(log);
    // The click on the row gave the sabotage of its first building.
    char order[160];
    std::snprintf(order, sizeof order, "The player gives spy army %d order 13 in territory %d (target %d)", game.spyId,
                  game.territory, game.building);
    const std::size_t given = log.find(order, loaded);
    ASSERT_NE(given, std::string::npos) << order << "\n" << Tail(log);
    // The press stayed with the panel: the globe behind it did not take it as a click beside the
    // spy, so the spy is still selected and the units bar still shows it (its first cell on the
    // 1024 x 768 headless screen).
    const Platform::ImageData open = Screenshot(1), after = Screenshot(2);
    ASSERT_FALSE(open.levels.empty());
    ASSERT_FALSE(after.levels.empty());
    EXPECT_LT(ChangedPixels(open, after, 320, 16, 360, 60), 40) << "the selection changed";
    // The turn's resolution carried it out, successfully or not.
    char done[160];
    std::snprintf(done, sizeof done, "Spy army %d of nation %d carries out order 13 in territory %d (target %d): ",
                  game.spyId, kGermany, game.territory, game.building);
    const std::size_t carried = log.find(done, given);
    ASSERT_NE(carried, std::string::npos) << done << "\n" << Tail(log);
    EXPECT_LT(log.find("The player ends turn", given), carried) << Tail(log);
}

}  // namespace
