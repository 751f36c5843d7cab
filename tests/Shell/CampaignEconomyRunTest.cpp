// A player who changes nothing, for each nation that is asked nothing, in the built game started in the
// campaign (interface mode 0) on the generated world with seed 1939, headless and driven by an
// input script that presses the info panel's end-turn button ten times: the nation is never
// bankrupt, its treasury stays above nothing, and across a turn in which no territory changed hands
// the credits the next turn books are the forecast the economy window showed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "GameRunSupport.h"
#include "TestSupport.h"

namespace {

using namespace gamerun;

constexpr int kTurns = 10;

std::string Tail(const std::string& log) { return log.substr(log.size() > 8000 ? log.size() - 8000 : 0); }

std::vector<std::string> LinesWith(const std::string& log, const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size())) {
        const std::size_t start = log.rfind('\n', at) == std::string::npos ? 0 : log.rfind('\n', at) + 1;
        const std::size_t end = log.find('\n', at);
        lines.push_back(log.substr(start, end == std::string::npos ? std::string::npos : end - start));
    }
    return lines;
}

// The end-turn button of the info panel (the red hourglass) on the 1024 x 768 headless screen.
constexpr const char* kEndTurn = "click 0.605 0.898\n";

struct Treasury {
    int turn = -1;
    float credits = 0.0f, forecast = 0.0f;
    int territories = 0;
};

class CampaignEconomyRunTest : public ::testing::TestWithParam<int> {};

TEST_P(CampaignEconomyRunTest, APlayerWhoChangesNothingStaysSolventAndIsBookedTheForecast) {
    const int nation = GetParam();
    testsupport::ScopedTempDir dir;
    CopyGameFolder();
    std::string script = "wait log \"el globo se dibuja\" 180000\nafter 1500 close windows\n";
    for (int turn = 0; turn <= kTurns; ++turn) {
        script += std::string("after 1500 ") + kEndTurn;
        script += "wait log \"The player ends turn " + std::to_string(turn) + "\" 20000\n";
        script += "wait log \"The player's turn " + std::to_string(turn + 1) + " begins\" 400000\n";
        // The turn's news and reports close before the next press.
        script += "after 1500 close windows\n";
    }
    script += "after 1000 quit\n";
    testsupport::WriteFile("economy.txt", script);
    testsupport::WriteFile("ZRHab - config.ini",
                           ConfigWith({{"INTERFACE_MODE", "0"}, {"EXECUTION_TIME", "1100000"}, {"BANDO", std::to_string(nation)},
                                       {"CAMPAIGN_SEED", "1939"}, {"INPUT_SCRIPT", "\"economy.txt\""}}));
    const int code = RunGame("stderr.txt");
    const std::string log = testsupport::ReadFile("AppLog.txt");
    ASSERT_EQ(code, 0) << Tail(log);

    std::vector<Treasury> treasuries;
    for (const std::string& line : LinesWith(log, "The player's treasury at the end of turn ")) {
        Treasury t;
        const std::size_t at = line.find("The player's treasury at the end of turn ");
        ASSERT_EQ(std::sscanf(line.c_str() + at, "The player's treasury at the end of turn %d: %f credits, forecast %f, %d territories",
                              &t.turn, &t.credits, &t.forecast, &t.territories),
                  4)
            << line;
        treasuries.push_back(t);
    }
    ASSERT_EQ(treasuries.size(), static_cast<std::size_t>(kTurns + 1)) << Tail(log);
    const std::vector<std::string> changes = LinesWith(log, "Territories that changed owner on the way to turn ");
    ASSERT_EQ(changes.size(), static_cast<std::size_t>(kTurns + 1)) << Tail(log);
    EXPECT_TRUE(LinesWith(log, "Nation " + std::to_string(nation) + " is bankrupt").empty()) << Tail(log);
    for (std::size_t k = 0; k < treasuries.size(); ++k) {
        SCOPED_TRACE(treasuries[k].turn);
        EXPECT_EQ(treasuries[k].turn, static_cast<int>(k));
        EXPECT_GT(treasuries[k].credits, 0.0f);
        if (k == 0) continue;
        // Nothing changed hands on the way: the turn booked what the economy window forecast.
        if (changes[k - 1].find("turn " + std::to_string(k) + ": 0") != std::string::npos) {
            EXPECT_EQ(treasuries[k].territories, treasuries[k - 1].territories);
            EXPECT_NEAR(treasuries[k].credits, treasuries[k - 1].forecast, 1.0f);
        }
    }
    std::printf("nation %d: credits", nation);
    for (const Treasury& t : treasuries) std::printf(" %.0f", t.credits);
    std::printf("\n");
}

// Italy (2) and nations 5 and 6 are attacked on the way to their first turn and asked how the
// battle is fought, which a player who only ends turns cannot answer; their ten turns are the
// headless WorldGenPlayerEconomy's, which resolves the player's battles automatically.
INSTANTIATE_TEST_SUITE_P(NationsAskedNothing, CampaignEconomyRunTest, ::testing::Values(0, 1, 3, 4));

}  // namespace
