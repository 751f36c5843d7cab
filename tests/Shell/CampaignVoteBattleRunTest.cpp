// A campaign battle answered "fight" with the vote key, in the built game started in the campaign
// (interface mode 0) on the generated world, headless and driven by an input script: the German
// army of the border territory 153 is dragged into French 151, the turn ends, the battle's window
// asks what to do and the vote key (F1) answers it; the battle then loads with the armies that
// met, passes its fly-in and deployment and runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "GameRunSupport.h"
#include "TestSupport.h"

namespace {

using namespace gamerun;

std::string Tail(const std::string& log) { return log.substr(log.size() > 8000 ? log.size() - 8000 : 0); }

// The end-turn button of the info panel and the turn-pass button, on the 1024 x 768 headless screen.
constexpr const char* kEndTurn = "click 0.605 0.898\n";
constexpr const char* kTurnPass = "click 0.03 0.95\n";

TEST(CampaignVoteBattleRunTest, ABattleAnsweredByTheVoteKeyLoadsAndPlays) {
    testsupport::ScopedTempDir dir;
    CopyGameFolder();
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
                               // The vote key: "fight".
                               "after 2500 key F1\n"
                               "wait log \"unidades,\" 120000\n"
                               "repeat\n"
                               "after 500 key RETURN\n"
                               "until log \"The player's army deploys\" 60000\n"
                               "repeat\n"
                               "after 500 key RETURN\n"
                               "until log \"The battle starts\" 30000\n"
                               "after 500 key HOME\n"
                               "after 8000 quit\n";
    testsupport::WriteFile("vote.txt", script);
    testsupport::WriteFile("ZRHab - config.ini", ConfigWith({{"INTERFACE_MODE", "0"}, {"EXECUTION_TIME", "900000"},
                                                            {"CAMPAIGN_SEED", "1939"}, {"INPUT_SCRIPT", "\"vote.txt\""}}));
    const int code = RunGame("stderr.txt");
    const std::string log = testsupport::ReadFile("AppLog.txt");
    ASSERT_EQ(code, 0) << Tail(log);
    // The window asked, the key answered it with "fight".
    const std::size_t asked = log.find("window \"AttackResolution");
    ASSERT_NE(asked, std::string::npos) << Tail(log);
    const std::size_t answered = log.find(": b_yes", asked);
    ASSERT_NE(answered, std::string::npos) << Tail(log);
    // The battle loaded and every unit of the campaign found its place on the field.
    const std::size_t loaded = log.find("LoadMapObjects", answered);
    ASSERT_NE(loaded, std::string::npos) << Tail(log);
    EXPECT_EQ(log.find("No free cell", loaded), std::string::npos) << Tail(log);
    const std::size_t started = log.find("The battle starts", loaded);
    ASSERT_NE(started, std::string::npos) << Tail(log);
    static const std::regex tally("Balance de la batalla: ([0-9]+) unidades");
    const std::string end = log.substr(started);
    std::smatch made;
    ASSERT_TRUE(std::regex_search(end, made, tally)) << Tail(log);
    EXPECT_GT(std::stoi(made[1].str()), 10);
    // Both armies that met stand on the field.
    const std::string balance = end.substr(static_cast<std::size_t>(made.position(0)), end.find('\n', made.position(0)) - made.position(0));
    static const std::regex army("ejercito ([0-9]+): ([0-9]+) unidades");
    int armies = 0;
    for (std::sregex_iterator it(balance.begin(), balance.end(), army), last; it != last; ++it) {
        ++armies;
        EXPECT_GT(std::stoi((*it)[2].str()), 0) << "army " << (*it)[1].str() << ": " << balance;
    }
    EXPECT_EQ(armies, 2) << balance;
}

}  // namespace
