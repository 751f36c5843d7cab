// An army dragged over the globe in the built game (headless, campaign mode, driven by an input
// script): the button let go on a territory in the very frame the pointer reached it gives the
// route to that territory, not to the one the pointer was over a frame before; and Escape pressed
// while the computer's nations play opens the campaign menu once the player's turn is back; the
// globe view the player left is given back then.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "GameRunSupport.h"
#include "ScreenshotSupport.h"
#include "TestSupport.h"

namespace {

using namespace gamerun;

std::string Tail(const std::string& log) { return log.substr(log.size() > 6000 ? log.size() - 6000 : 0); }

// The log's lines holding any of the texts, for a failure's message.
std::string LinesWith(const std::string& log, std::initializer_list<const char*> texts) {
    std::string out;
    std::size_t start = 0;
    while (start < log.size()) {
        const std::size_t end = std::min(log.find('\n', start), log.size());
        const std::string line = log.substr(start, end - start);
        for (const char* text : texts)
            if (line.find(text) != std::string::npos) {
                out += line + "\n";
                break;
            }
        start = end + 1;
    }
    return out.substr(out.size() > 8000 ? out.size() - 8000 : 0);
}

// The end-turn button of the info panel on the 1024 x 768 headless screen.
constexpr const char* kEndTurn = "click 0.605 0.898\n";

TEST(CampaignDragRunTest, TheRouteEndsWhereTheButtonIsLetGoAndEscapeInTheComputersTurnOpensTheMenuAfterIt) {
    testsupport::ScopedTempDir dir;
    CopyGameFolder();
    // The German army of border territory 153 is held over French 152 for a while; the pointer
    // then jumps to 151 and the button is let go in that same frame turn.
    const std::string script = std::string("wait log \"el globo se dibuja\" 180000\n") +
                               "after 1500 close windows\n"
                               "after 800 wheel -120\n"
                               "after 800 wheel -120\n"
                               "after 800 wheel -120\n"
                               "after 2500 click army 153\n"
                               "after 1000 press army 153\n"
                               "after 100 move army 153\n"
                               "after 150 move territory 152\n"
                               "after 150 move territory 152\n"
                               "after 300 move territory 152\n"
                               "after 300 release territory 151\n"
                               "wait log \"ordered from territory 153 to\" 10000\n"
                               "after 500 shot\n"
                               "after 1000 " + kEndTurn +
                               "wait log \"The player ends turn 0\" 20000\n"
                               "after 500 key ESCAPE\n"
                               "wait log \"Escape during the computer's turn\" 20000\n"
                               // The turn-pass button hurries the computer's moves (no camera following them).
                               "after 1000 click 0.03 0.95\n"
                               "after 700 click 0.03 0.95\n"
                               // The army's attack on France asks the player: resolved automatically.
                               "wait log AttackResolution 1500000\n"
                               "after 2500 click 0.372 0.667\n"
                               "wait log BattleStatistics 120000\n"
                               "after 2500 click 0.501 0.9375\n"
                               "wait log \"The player's turn 1 begins\" 1500000\n"
                               "after 1500 close windows\n"
                               "wait log \"asked for during the turn opens\" 60000\n"
                               "after 500 quit\n";
    testsupport::WriteFile("drag.txt", script);
    testsupport::WriteFile("ZRHab - config.ini", ConfigWith({{"INTERFACE_MODE", "0"}, {"EXECUTION_TIME", "2400000"},
                                                            {"CAMPAIGN_SEED", "1939"}, {"INPUT_SCRIPT", "\"drag.txt\""}}));
    std::filesystem::remove("zrhab_screenshot_shot000.bmp");
    ASSERT_EQ(RunGame("stderr.txt"), 0) << Tail(testsupport::ReadFile("AppLog.txt"));
    const std::string log = testsupport::ReadFile("AppLog.txt");
    EXPECT_NE(log.find("ordered from territory 153 to 151"), std::string::npos) << Tail(log);
    EXPECT_EQ(log.find("ordered from territory 153 to 152"), std::string::npos) << Tail(log);
    EXPECT_FALSE(Screenshot(0).levels.empty()) << "the route's screenshot";

    // Escape while the computer played: nothing then, the menu once the player's turn is back.
    const std::size_t asked = log.find("Escape during the computer's turn");
    const std::size_t begins = log.find("The player's turn 1 begins");
    const std::size_t opens = log.find("The campaign menu asked for during the turn opens");
    ASSERT_NE(asked, std::string::npos) << Tail(log);
    ASSERT_NE(opens, std::string::npos) << LinesWith(log, {"begins", "ProcessKeys", "MenuPrincipal", "Input script"});
    EXPECT_LT(asked, begins);
    EXPECT_GT(opens, begins);
    EXPECT_NE(log.find("window \"MenuPrincipal\" shown", opens), std::string::npos) << Tail(log);

    // The view the player left at the end of the turn is the one given back when it returns,
    // wherever the computer's moves took the camera meanwhile.
    const std::string kept = "The globe view is kept: ", back = "The globe view goes back to: ";
    const std::size_t keptAt = log.find(kept), backAt = log.find(back);
    ASSERT_NE(keptAt, std::string::npos) << Tail(log);
    ASSERT_NE(backAt, std::string::npos) << Tail(log);
    EXPECT_GT(backAt, begins);
    const auto valuesAt = [&log](std::size_t at, std::size_t skip) {
        return log.substr(at + skip, log.find('\n', at) - at - skip);
    };
    EXPECT_EQ(valuesAt(keptAt, kept.size()), valuesAt(backAt, back.size()));
}

}  // namespace
