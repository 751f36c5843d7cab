// The campaign screen as a player uses it, in the built game started in the campaign (interface
// mode 0) on the generated world, headless and driven by an input script: the head-up display is
// built over the globe, Escape opens the campaign menu window read from its window file, the info
// panel's end-turn button ends three turns, the turn-pass button hurries the moves while the first
// of them runs, and the date drums roll to each new date and come to rest on it; and the campaign
// menu saves the campaign under the name its save window offers and loads it back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "GameRunSupport.h"
#include "TestSupport.h"

namespace {

using namespace gamerun;

std::string Tail(const std::string& log) { return log.substr(log.size() > 8000 ? log.size() - 8000 : 0); }

// The lines holding the text, in order.
std::vector<std::string> LinesWith(const std::string& log, const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size())) {
        const std::size_t start = log.rfind('\n', at) == std::string::npos ? 0 : log.rfind('\n', at) + 1;
        const std::size_t end = log.find('\n', at);
        lines.push_back(log.substr(start, end == std::string::npos ? std::string::npos : end - start));
    }
    return lines;
}

// The date in brackets at the end of a turn line ("... (1 September 1939)").
std::string DateOf(const std::string& line) {
    const std::size_t open = line.rfind('(');
    const std::size_t close = line.rfind(')');
    return open == std::string::npos || close == std::string::npos || close < open ? std::string()
                                                                                   : line.substr(open + 1, close - open - 1);
}

// The end-turn button of the info panel (the red hourglass) on the 1024 x 768 headless screen.
constexpr const char* kEndTurn = "click 0.605 0.898\n";
// The turn-pass button in the lower left corner.
constexpr const char* kTurnPass = "click 0.03 0.95\n";

// "1/9/1939" -> "01/9/1939": how the drums show a date.
std::string DrumText(const std::string& date) {
    return date.find('/') == 1 ? "0" + date : date;
}

TEST(CampaignHudRoadRunTest, EscapeOpensTheCampaignMenuAndTheEndTurnButtonEndsThreeTurns) {
    testsupport::ScopedTempDir dir;
    CopyGameFolder();
    // The first frame of the globe: the campaign is loaded and its screen is up.
    // Turns count from 0. The first end of turn is hurried to mode 2 (no camera following the
    // moves) by two clicks on the turn-pass button while it runs; the mode holds for the others.
    // The start film is watched to its end (an Escape would skip it rather than open the menu).
    const std::string script = std::string("wait log \"el globo se dibuja\" 180000\n") +
                               "wait log MilestoneVideo\" closed 60000\n"
                               "after 1500 key ESCAPE\n"
                               "wait log MenuPrincipal 20000\n"
                               "after 1000 key ESCAPE\n"  // the menu closes again
                               "after 1500 " + kEndTurn +
                               "wait log \"The player ends turn 0\" 20000\n"
                               "after 1000 " + kTurnPass + "after 700 " + kTurnPass +
                               "wait log \"The player's turn 1 begins\" 300000\n"
                               // Whatever news the turn brings closes (a solvent nation may have none).
                               "after 1500 close windows\n"
                               "after 2500 " + kEndTurn +
                               "wait log \"The player ends turn 1\" 20000\n"
                               "wait log \"The player's turn 2 begins\" 300000\n"
                               "after 2500 " + kEndTurn +
                               "wait log \"The player ends turn 2\" 20000\n"
                               "wait log \"The player's turn 3 begins\" 300000\n"
                               "after 2500 quit\n";
    testsupport::WriteFile("hud.txt", script);
    testsupport::WriteFile("ZRHab - config.ini", ConfigWith({{"INTERFACE_MODE", "0"}, {"EXECUTION_TIME", "900000"},
                                                            {"INPUT_SCRIPT", "\"hud.txt\""}}));
    const int code = RunGame("stderr.txt");
    const std::string log = testsupport::ReadFile("AppLog.txt");
    ASSERT_EQ(code, 0) << Tail(log);

    // The head-up display was built whole: its model, its three panels and the thirteen buttons.
    for (const char* line : {"Manager Screen Interface: Initialized Ok", "Minimap: Initialized Ok",
                             "MAN Screen Interface Info Panel: Initialized Ok"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    EXPECT_EQ(log.find("ZR Screen Interface: Initializing error"), std::string::npos) << Tail(log);
    // Escape during the player's turn opens the campaign menu from its window file.
    EXPECT_NE(log.find("window \"MenuPrincipal\" shown"), std::string::npos) << Tail(log);
    // The clicks on the end-turn button ended three turns, each with its date.
    const std::vector<std::string> ends = LinesWith(log, "The player ends turn");
    ASSERT_EQ(ends.size(), 3u) << Tail(log);
    for (const std::string& end : ends) EXPECT_FALSE(DateOf(end).empty()) << end;
    const std::vector<std::string> begins = LinesWith(log, "The player's turn");
    ASSERT_EQ(begins.size(), 3u) << Tail(log);
    EXPECT_NE(DateOf(begins[0]), DateOf(begins[2])) << "the date moves on";
    // Each computer turn said where its wall time went, phase by phase.
    const std::vector<std::string> computerTurns = LinesWith(log, "Computer turn on the way to turn ");
    ASSERT_EQ(computerTurns.size(), 3u) << Tail(log);
    for (const std::string& line : computerTurns)
        for (const char* part : {"planning ", "paths ", "battles ", "economy ", "presentation ", "moves shown"})
            EXPECT_NE(line.find(part), std::string::npos) << line;
    // Two clicks while the first end of turn ran: modes 1 then 2.
    const std::vector<std::string> modes = LinesWith(log, "The end-of-turn moves are shown in mode");
    ASSERT_EQ(modes.size(), 2u) << Tail(log);
    EXPECT_NE(modes[1].find("mode 2"), std::string::npos) << modes[1];
    // The drums rolled to the first date and to each new one, and came to rest showing it.
    const std::vector<std::string> rolls = LinesWith(log, "The date drums roll to ");
    const std::vector<std::string> rests = LinesWith(log, "The date drums rest on ");
    ASSERT_EQ(rolls.size(), 4u) << Tail(log);
    ASSERT_EQ(rests.size(), 4u) << Tail(log);
    for (std::size_t k = 0; k < rolls.size(); ++k) {
        const std::string date = rolls[k].substr(rolls[k].find("roll to ") + 8);
        EXPECT_EQ(rests[k].substr(rests[k].find("rest on ") + 8), DrumText(date)) << rolls[k];
        if (k > 0) { EXPECT_NE(date, rolls[k - 1].substr(rolls[k - 1].find("roll to ") + 8)); }
    }
}

// The campaign menu's buttons and the saved-game windows' ones on the 1024 x 768 headless screen,
// at the centres of their drawn captions.
constexpr const char* kMenuLoad = "click 0.4189 0.4180\n";
constexpr const char* kMenuSave = "click 0.4194 0.4941\n";
constexpr const char* kWindowButton = "click 0.2896 0.6901\n";  // "Save" or "Load", where each window has it

// The answer "resolve automatically" in the attack window, where its button lies.
constexpr const char* kResolveAutomatically = "click 0.372 0.667\n";
// The statistics window's button in the middle of its bottom edge.
constexpr const char* kStatisticsOk = "click 0.501 0.9375\n";

TEST(CampaignHudRoadRunTest, ThePlayersBattleIsResolvedAndTheCampaignMenuSavesAndLoadsTheCampaign) {
    testsupport::ScopedTempDir dir;
    CopyGameFolder();
    // The German army of the border territory 153 is dragged into French 151 (at war from the
    // start), then turns end until a battle of the player's asks what to do; it is resolved
    // automatically and its statistics closed. Then the campaign is saved and loaded back.
    const std::string script = std::string("wait log \"el globo se dibuja\" 180000\n") +
                               "after 2000 wheel -120\n"
                               "after 800 wheel -120\n"
                               "after 800 wheel -120\n"
                               "after 2500 click army 153\n"
                               "after 1000 press army 153\n"
                               "after 100 move army 153\n"
                               "after 150 move territory 152\n"
                               "after 150 move territory 151\n"
                               "after 150 move territory 151\n"
                               "after 300 release territory 151\n"
                               "wait log \"ordered from territory 153 to 151\" 10000\n"
                               "after 1500 " + kEndTurn +
                               "wait log \"The player ends turn 0\" 20000\n"
                               "after 1000 " + kTurnPass + "after 700 " + kTurnPass +
                               "repeat\n"
                               "wait log \"begins (\" 400000\n"
                               "after 2500 " + kEndTurn +
                               "until log AttackResolution 1500000\n"
                               "after 2500 " + kResolveAutomatically +
                               "wait log BattleStatistics 120000\n"
                               "after 2500 " + kStatisticsOk +
                               "wait log \"begins (\" 600000\n"
                               // The turn's news and reports close with the key before it opens the menu.
                               "repeat\n"
                               "after 2500 key ESCAPE\n"
                               "until log MenuPrincipal 60000\n"
                               "after 1500 " + kMenuSave +
                               "wait log MenuSaveWindow 10000\n"
                               "after 1500 " + kWindowButton +  // under the offered name
                               "wait log \"SaveGame : Saved\" 20000\n"
                               // The message that the campaign was saved, then the menu again.
                               "after 1500 close windows\n"
                               "after 1000 key ESCAPE\n"
                               "wait log MenuPrincipal 20000\n"
                               "after 1500 " + kMenuLoad +
                               "wait log MenuLoadWindow 10000\n"
                               "after 1500 " + kWindowButton +  // the newest game, chosen by the list
                               "wait log \"is loaded next\" 10000\n"
                               "wait log \"LoadGame : Loaded\" 180000\n"
                               "after 3000 quit\n";
    testsupport::WriteFile("menu.txt", script);
    testsupport::WriteFile("ZRHab - config.ini", ConfigWith({{"INTERFACE_MODE", "0"}, {"EXECUTION_TIME", "2400000"},
                                                            {"CAMPAIGN_SEED", "1939"}, {"INPUT_SCRIPT", "\"menu.txt\""}}));
    const int code = RunGame("stderr.txt");
    const std::string log = testsupport::ReadFile("AppLog.txt");
    ASSERT_EQ(code, 0) << Tail(log);
    // The player's battle: asked, resolved automatically, its statistics shown and closed.
    const std::size_t asked = log.find("window \"AttackResolution");
    ASSERT_NE(asked, std::string::npos) << Tail(log);
    const std::size_t statistics = log.find("window \"BattleStatistics", asked);
    ASSERT_NE(statistics, std::string::npos) << Tail(log);
    // Closing it let the turns go on: the player's next turn began.
    EXPECT_NE(log.find("begins (", statistics), std::string::npos) << Tail(log);
    EXPECT_NE(log.find("window \"MenuSaveWindow\" shown"), std::string::npos) << Tail(log);
    EXPECT_NE(log.find("Saved \"SaveGames\\Campaign\""), std::string::npos) << Tail(log);
    EXPECT_TRUE(std::filesystem::exists("SaveGames/Campaign.sav"));
    EXPECT_TRUE(std::filesystem::exists("SaveGames/Campaign.cfg"));
    EXPECT_NE(log.find("window \"MenuLoadWindow\" shown"), std::string::npos) << Tail(log);
    EXPECT_NE(log.find("the campaign \"Campaign\" is loaded next"), std::string::npos) << Tail(log);
    // The campaign left for the menus, which started the saved one; its globe draws again.
    const std::size_t left = log.find("BackToMENUfromMAN");
    ASSERT_NE(left, std::string::npos) << Tail(log);
    const std::size_t loaded = log.find("Loaded \"SaveGames\\Campaign.sav\"", left);
    ASSERT_NE(loaded, std::string::npos) << Tail(log);
    EXPECT_NE(log.find("el globo se dibuja", loaded), std::string::npos) << Tail(log);
}

}  // namespace
