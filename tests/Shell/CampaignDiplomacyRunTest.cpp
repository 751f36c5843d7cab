// Diplomacy as a player uses it, in the built game started in the campaign (interface mode 0) on
// the generated world of seed 1939 as Germany, headless and driven by an input script: the
// info panel opens the external-affairs ministry, a double click on France's button (at war with
// Germany from the start) opens the negotiation with its leader's clip, the money node opens the
// money dialog where an amount is typed and confirmed, the truce node puts a truce in both lists,
// and the propose button has the French answer with its phrase. Germany has no spy army at the
// start, so no spy order is given here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameRunSupport.h"
#include "TestSupport.h"

namespace {

using namespace gamerun;

std::string Tail(const std::string& log) { return log.substr(log.size() > 8000 ? log.size() - 8000 : 0); }

// The whole line holding the text after from; empty when none.
std::string LineWith(const std::string& log, const std::string& text, std::size_t from = 0) {
    const std::size_t at = log.find(text, from);
    if (at == std::string::npos) return std::string();
    const std::size_t start = log.rfind('\n', at) == std::string::npos ? 0 : log.rfind('\n', at) + 1;
    const std::size_t end = log.find('\n', at);
    return log.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Where the script's clicks land on the 1024 x 768 headless screen.
constexpr const char* kExternalAffairsButton = "0.521 0.823";
constexpr const char* kFranceButton = "0.101 0.608";   // the ministry's seventh row
constexpr const char* kMoneyNode = "0.299 0.547";      // "We give" > Money
constexpr const char* kMoneyBox = "0.468 0.471";
constexpr const char* kMoneyOk = "0.501 0.713";
constexpr const char* kTruceNode = "0.297 0.582";      // "We give" > Truce, the money node gone
constexpr const char* kProposeButton = "0.387 0.44";

TEST(CampaignDiplomacyRunTest, MoneyForATruceIsProposedToFranceAndAnswered) {
    testsupport::ScopedTempDir dir;
    CopyGameFolder();
    auto at = [](const char* command, const char* point) { return std::string(command) + " " + point + "\n"; };
    const std::string script = std::string("wait log \"el globo se dibuja\" 180000\n") +
                               "after 3000 " + at("click", kExternalAffairsButton) +
                               "wait log ExternalAffairsMinistry 10000\n"
                               "after 1500 " + at("dclick", kFranceButton) +
                               "wait log diplomacia 10000\n"
                               "after 2000 " + at("click", kMoneyNode) +
                               "wait log money_dialog 5000\n"
                               "after 1000 " + at("click", kMoneyBox) +
                               "after 300 key END\n"
                               "after 100 key BACK\nafter 100 key BACK\nafter 100 key BACK\nafter 100 key BACK\n"
                               "after 100 key BACK\n"
                               "after 200 key 3\nafter 200 key 0\nafter 200 key 0\nafter 200 key 0\n"
                               "after 800 shot\n"
                               "after 300 " + at("click", kMoneyOk) +
                               "after 1500 shot\n"
                               "after 300 " + at("click", kTruceNode) +
                               "after 1500 shot\n"
                               "after 300 " + at("click", kProposeButton) +
                               "wait log \"the treaty of faction\" 10000\n"
                               "after 2500 shot\n"
                               // Closing the negotiation brings the ministry back with the new relation.
                               "after 500 key ESCAPE\n"
                               "wait log closed 5000\n"
                               "after 2000 shot\n"
                               "after 500 quit\n";
    testsupport::WriteFile("diplomacy.txt", script);
    testsupport::WriteFile("ZRHab - config.ini", ConfigWith({{"INTERFACE_MODE", "0"}, {"EXECUTION_TIME", "300000"},
                                                            {"CAMPAIGN_SEED", "1939"},
                                                            {"INPUT_SCRIPT", "\"diplomacy.txt\""}}));
    const int code = RunGame("stderr.txt");
    const std::string log = testsupport::ReadFile("AppLog.txt");
    ASSERT_EQ(code, 0) << Tail(log);

    const std::size_t ministry = log.find("window \"ExternalAffairsMinistry\" shown");
    ASSERT_NE(ministry, std::string::npos) << Tail(log);
    const std::size_t negotiation = log.find("window \"diplomacia\" shown", ministry);
    ASSERT_NE(negotiation, std::string::npos) << Tail(log);
    // The leader's clip plays in the window's video element.
    EXPECT_NE(log.find("Creating video", negotiation), std::string::npos) << Tail(log);
    const std::size_t dialog = log.find("window \"money_dialog\" shown", negotiation);
    ASSERT_NE(dialog, std::string::npos) << Tail(log);
    // The player gives the money and both give the truce.
    const std::string proposal = LineWith(log, "The player proposes a treaty to faction", dialog);
    ASSERT_FALSE(proposal.empty()) << Tail(log);
    EXPECT_NE(proposal.find("(gives 2, asks 1 clauses)"), std::string::npos) << proposal;
    const std::string answer = LineWith(log, "the treaty of faction 0", dialog);
    ASSERT_FALSE(answer.empty()) << Tail(log);
    if (answer.find(" accepts ") != std::string::npos) {
        // 3000 credits paid, and the truce stands: status 2.
        EXPECT_NE(answer.find("credits 5000 -> 2000, status 2"), std::string::npos) << answer;
    } else {
        EXPECT_NE(answer.find("credits 5000 -> 5000, status 3"), std::string::npos) << answer;
    }
    // The negotiation closed over the ministry, which is the active window again.
    EXPECT_NE(log.find("window \"diplomacia\" closed", dialog), std::string::npos) << Tail(log);
    EXPECT_EQ(log.find("window \"ExternalAffairsMinistry\" closed"), std::string::npos) << Tail(log);
}

}  // namespace
