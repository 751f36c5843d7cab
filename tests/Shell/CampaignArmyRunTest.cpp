// An army looked after with the mouse in the built game, headless and driven by an input script:
// the main menu loads a campaign whose German army in territory 153 has a damaged unit; the army's
// window extracts it into an army of its own; the extracted army dragged onto the first with the
// merge key held opens the merge window, where a unit is dragged from the first army to the other;
// the extracted army's window then repairs the damaged unit (an army under repair is not free to
// merge) and upgrades the moved one to the first infantry model offered; the campaign menu saves.
// The save, read back, holds the repair, the upgrade and both armies.
//
// The campaign is prepared in this process through the game's own save code: the battle that
// leaves a unit damaged takes more turns than a run test can wait for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "GameRunSupport.h"
#include "LoadedCampaign.h"
#include "Manager/Interface/ArmyWindowSupport.h"
#include "Manager/Interface/ArmyUnitPanels.h"
#include "Manager/MANUnit.h"
#include "TestSupport.h"

namespace {

using namespace gamerun;

std::string Tail(const std::string& log) { return log.substr(log.size() > 8000 ? log.size() - 8000 : 0); }

// The German border territory whose army is looked after; in view once the globe is zoomed in.
constexpr int kTerritory = 153;
constexpr float kDamagedLife = 60.0f;
// The unit the merge window's drag takes: the third in its row (a damaged unit, of less strength,
// stands after the sound ones of its model).
constexpr int kMovedPlace = 2;

// A unit's place in the army windows' rows: the display order, equal units in army order; the
// units at the left-out indices are not in the row.
int DisplayPlace(const CMANArmy& army, std::size_t index, const std::vector<std::size_t>& leftOut = {}) {
    const auto& units = army.GetUnits();
    int place = 0;
    for (std::size_t j = 0; j < units.size(); ++j) {
        if (j == index || std::find(leftOut.begin(), leftOut.end(), j) != leftOut.end()) continue;
        const bool before = armywindows::DisplaysBefore(units[j].get(), units[index].get());
        const bool after = armywindows::DisplaysBefore(units[index].get(), units[j].get());
        place += before || (!after && j < index);
    }
    return place;
}

// A unit of the army: its index in the army and its place in the window's row.
struct UnitPlace {
    int index = -1;
    int place = -1;
};

// What the fixture prepared: the army and its units; the unit it damaged, in the first army and in
// the extracted one.
struct Prepared {
    int army = -1;
    int units = 0;
    UnitPlace damaged, extracted;  // the damaged unit's index and place in the extracted army
    UnitPlace upgraded;            // the moved unit, upgraded in the extracted army
};

// The campaign as it starts, with a unit of the army damaged; saved as "Campaign". The unit is of a
// model the territory can mend which the army holds three of; it is extracted into an army of its
// own, which the merge window's drag gives the third of the first army's units left.
Prepared PrepareCampaign() {
    Prepared prepared;
    const LoadedCampaign campaign;
    C_MANTerritory* territory = CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(kTerritory);
    const std::vector<CMANArmy*> armies = PlayerArmiesIn(kTerritory);
    if (territory == nullptr || armies.empty()) return prepared;
    // The turns keep what a territory can build; a campaign that has run none has not filled it.
    territory->UpdateBuildableUnits();
    CMANArmy& army = *armies.front();
    const auto& units = army.GetUnits();
    std::vector<std::size_t> same;
    for (const auto& unit : units) {
        if (same.size() >= 3 || !territory->IsPossibleToBuildUnit(unit->GetModelId())) continue;
        same.clear();
        for (std::size_t i = 0; i < units.size(); ++i)
            if (units[i]->GetModelId() == unit->GetModelId()) same.push_back(i);
    }
    if (same.size() < 3) return prepared;
    const std::size_t damaged = same.back();
    units[damaged]->SetLife(kDamagedLife);
    std::size_t moved = units.size();
    for (std::size_t i = 0; i < units.size(); ++i)
        if (i != damaged && DisplayPlace(army, i, {damaged}) == kMovedPlace) moved = i;
    if (moved == units.size()) return prepared;
    prepared.extracted = {static_cast<int>(damaged), DisplayPlace(army, damaged)};
    // In the extracted army it comes first, the moved unit after it.
    std::vector<std::size_t> others;
    for (std::size_t i = 0; i < units.size(); ++i)
        if (i != damaged && i != moved) others.push_back(i);
    prepared.damaged = {0, DisplayPlace(army, damaged, others)};
    // The moved unit, after the damaged one in the extracted army, is of an infantry model the
    // territory offers others of: infantry needs no raw material.
    if (uInterface::CUpgradeUnitsList_AIRU::OfferedTypes(*units[moved], army).empty()) return prepared;
    prepared.upgraded = {1, DisplayPlace(army, moved, others)};
    prepared.units = static_cast<int>(units.size());
    if (CMANSavedGames::SaveGame("SaveGames\\Campaign")) prepared.army = army.GetIdArmy();
    return prepared;
}

// Screen points on the 1024 x 768 headless screen, as script text.
std::string Point(float x, float y) { return std::to_string(x / 1024.0f) + " " + std::to_string(y / 768.0f); }
// The army window's unit icon i, in the row along its top.
std::string UnitIcon(int i) { return Point(118.0f + 46.0f * static_cast<float>(i), 229.0f); }

TEST(CampaignArmyRunTest, TheArmyWindowRepairsUpgradesAndExtractsAndTheMergeWindowMovesAUnit) {
    testsupport::ScopedTempDir dir;
    CopyGameFolder();
    const Prepared prepared = PrepareCampaign();
    ASSERT_GE(prepared.army, 0) << "no German army in territory 153 with three units of a model the territory can mend and an infantry unit to move and upgrade";
    ASSERT_GE(prepared.units, 4);

    const std::string script =
        std::string("wait screen MainMenu 120000\n") +
        "after 1000 click 0.5 0.4375\n"  // Load Campaign, then the one saved game
        "wait screen LoadCampaign 20000\n"
        "after 1000 click 0.407 0.677\n"
        "wait log \"el globo se dibuja\" 180000\n"
        "after 2000 close windows 10000\n"
        "after 1000 wheel -120\n"
        "after 800 wheel -120\n"
        "after 800 wheel -120\n"
        "after 2500 dclick army 153\n"
        "wait log ArmyDetails\" shown 10000\n"
        // The damaged unit into an army of its own.
        "after 2000 click " + UnitIcon(prepared.extracted.place) + "\n"
        "after 1000 click " + Point(772, 492) + "\n"
        "wait log \"The player extracts\" 10000\n"
        "after 1000 close windows 10000\n"
        // The new army onto the first with the merge key held.
        "after 1500 key down SHIFT\n"
        "after 300 press army 153 2\n"
        "after 100 move army 153 2\n"
        "after 150 move army 153 1\n"
        "after 150 move army 153 1\n"
        "after 300 release army 153 1\n"
        "after 300 key up SHIFT\n"
        "wait log merge\" shown 10000\n"
        "after 1500 shot\n"
        // The first army's third unit in the second list, dragged into the first.
        "after 500 click " + Point(652, 246) + "\n"
        "after 500 press " + Point(652, 246) + "\n"
        "after 100 move " + Point(650, 260) + "\n"
        "after 100 move " + Point(400, 280) + "\n"
        "after 100 move " + Point(220, 300) + "\n"
        "after 300 release " + Point(220, 300) + "\n"
        "wait log \"The player moves unit\" 10000\n"
        "after 1000 shot\n"
        "after 1000 close windows 10000\n"
        // The extracted army's window: its damaged unit and the repair button.
        "after 1500 dclick army 153 2\n"
        "wait log ArmyDetails\" shown 10000\n"
        // The damaged unit and its repair button.
        "after 2000 click " + UnitIcon(prepared.damaged.place) + "\n"
        "after 1000 shot\n"
        "after 500 click " + Point(772, 310) + "\n"
        "wait log \"The player repairs unit\" 10000\n"
        "after 1000 shot\n"
        // The other unit, the first model in the offered row (under the unit's model), and Upgrade.
        "after 1000 click " + UnitIcon(prepared.upgraded.place) + "\n"
        "after 1000 shot\n"
        "after 500 click " + Point(112, 539) + "\n"
        "after 1000 shot\n"
        "after 500 click " + Point(774, 424) + "\n"
        "wait log \"The player upgrades unit\" 10000\n"
        "after 1000 shot\n"
        "after 1000 close windows 10000\n"
        "after 1000 key ESCAPE\n"
        "wait log MenuPrincipal 10000\n"
        "after 1500 click 0.337 0.488\n"
        "wait log MenuSaveWindow 10000\n"
        "after 1500 click 0.235 0.70\n"
        "wait log \"SaveGame : Saved\" 20000\n"
        "after 1500 quit\n";
    testsupport::WriteFile("army.txt", script);
    testsupport::WriteFile("ZRHab - config.ini",
                           ConfigWith({{"INTERFACE_MODE", "2"}, {"EXECUTION_TIME", "600000"}, {"INPUT_SCRIPT", "\"army.txt\""}}));
    const int code = RunGame("stderr.txt");
    const std::string log = testsupport::ReadFile("AppLog.txt");
    ASSERT_EQ(code, 0) << Tail(log);

    EXPECT_NE(log.find("The player repairs unit " + std::to_string(prepared.damaged.index) + " of army "), std::string::npos)
        << Tail(log);
    EXPECT_NE(log.find("The player extracts 1 units from army " + std::to_string(prepared.army)), std::string::npos)
        << Tail(log);
    EXPECT_NE(log.find("The player moves unit "), std::string::npos) << Tail(log);
    const std::string upgrade = "The player upgrades unit " + std::to_string(prepared.upgraded.index) + " of army ";
    const std::size_t upgraded = log.find(upgrade);
    ASSERT_NE(upgraded, std::string::npos) << Tail(log);
    const std::size_t model = log.find(" to model ", upgraded);
    ASSERT_NE(model, std::string::npos) << Tail(log);
    const int target = std::atoi(log.c_str() + model + 10);
    ASSERT_TRUE(std::filesystem::exists("SaveGames/Campaign.sav"));

    // The save: the repair and the upgrade under way in the territory, and the army's units shared
    // between two armies there, two in the extracted one.
    const LoadedCampaign campaign;
    ASSERT_TRUE(CMANSavedGames::DecodeGame("SaveGames\\Campaign.sav")) << CMANSavedGames::GetLastError();
    C_MANTerritory* territory = CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(kTerritory);
    ASSERT_NE(territory, nullptr);
    EXPECT_EQ(territory->GetRepairs().size(), 1u);
    ASSERT_EQ(territory->GetUpgrades().size(), 1u);
    EXPECT_EQ(territory->GetUpgrades().front().m_newUnitId, target);
    const std::vector<CMANArmy*> armies = PlayerArmiesIn(kTerritory);
    ASSERT_EQ(armies.size(), 2u);
    EXPECT_EQ(armies[0]->GetNumUnits() + armies[1]->GetNumUnits(), prepared.units);
    EXPECT_EQ(std::min(armies[0]->GetNumUnits(), armies[1]->GetNumUnits()), 2);
}

}  // namespace
