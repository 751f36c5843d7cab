// The campaign screen as a player uses it, in the built game started in the campaign (interface
// mode 0) on the generated world, headless and driven by an input script: the head-up display is
// built over the globe, Escape opens the campaign menu window read from its window file, and the
// info panel's end-turn button ends the player's turn.
#include <gtest/gtest.h>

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

TEST(CampaignHudRoadRunTest, EscapeOpensTheCampaignMenuAndTheEndTurnButtonEndsTheTurn) {
    testsupport::ScopedTempDir dir;
    CopyGameFolder();
    // The first frame of the globe: the campaign is loaded and its screen is up.
    const std::string script = std::string("wait log \"el globo se dibuja\" 180000\n") +
                               "after 1500 key ESCAPE\n"
                               "wait log MenuPrincipal 20000\n"
                               "after 1000 key ESCAPE\n"  // the menu closes again
                               "after 1500 " + kEndTurn +
                               "wait log \"The player ends turn\" 20000\n"
                               "after 2000 quit\n";
    testsupport::WriteFile("hud.txt", script);
    testsupport::WriteFile("ZRHab - config.ini", ConfigWith({{"INTERFACE_MODE", "0"}, {"EXECUTION_TIME", "600000"},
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
    // The click on the end-turn button ended the player's turn, with its date.
    const std::vector<std::string> ends = LinesWith(log, "The player ends turn");
    ASSERT_EQ(ends.size(), 1u) << Tail(log);
    EXPECT_FALSE(DateOf(ends[0]).empty()) << ends[0];
}

}  // namespace
