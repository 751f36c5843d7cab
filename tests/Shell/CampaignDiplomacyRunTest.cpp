// Diplomacy as a player uses it, in the built game started in the campaign (interface mode 0) on
// the generated world of seed 1939 as Germany, headless and driven by an input script. Peace between
// two playable nations can be offered only at low historic rigor (2), where every nation starts at
// peace with the others, so the player first declares war on France and then buys the peace: the
// info panel opens the external-affairs ministry, a double click on France's button opens the
// negotiation with its leader's clip, the war node and the propose button declare the war, "New
// proposal" starts again, the money node opens the money dialog where an amount is typed and
// confirmed, the peace node puts the peace in both lists, and the propose button has the French
// answer with its phrase. Closing the negotiation shows the ministry with the treaties.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameRunSupport.h"
#include "ScreenshotSupport.h"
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
constexpr const char* kWarNode = "0.332 0.672";        // "We give" > Declaration of war, at peace
constexpr const char* kFirstPropose = "0.387 0.44";
constexpr const char* kNewProposal = "0.749 0.441";
// After "New proposal" the window is laid out 12 pixels higher.
constexpr const char* kMoneyNode = "0.299 0.547";      // "We give" > Money, at war
constexpr const char* kMoneyBox = "0.468 0.471";
constexpr const char* kMoneyOk = "0.501 0.713";
constexpr const char* kPeaceNode = "0.317 0.556";      // "We give" > Peace treaty, the money node gone
constexpr const char* kProposeButton = "0.387 0.425";
// The ministry's treaty list, its first two rows.
constexpr int kTreatyRowsLeft = 682, kTreatyRowsTop = 150, kTreatyRowsRight = 834, kTreatyRowsBottom = 215;

TEST(CampaignDiplomacyRunTest, MoneyForPeaceIsProposedToFranceAndAnswered) {
    testsupport::ScopedTempDir dir;
    CopyGameFolder();
    auto at = [](const char* command, const char* point) { return std::string(command) + " " + point + "\n"; };
    // The ministry is opened once the start film has ended and its window gone.
    const std::string script = std::string("wait log \"el globo se dibuja\" 180000\n") +
                               "wait log MilestoneVideo\" closed 60000\n"
                               "after 3000 " + at("click", kExternalAffairsButton) +
                               "wait log ExternalAffairsMinistry 10000\n"
                               "after 1500 shot\n"
                               "after 300 " + at("dclick", kFranceButton) +
                               "wait log diplomacia 10000\n"
                               "after 2000 " + at("click", kWarNode) +
                               "after 300 " + at("click", kFirstPropose) +
                               "wait log \"Faction 0 declares war on faction 6\" 10000\n"
                               "after 1500 " + at("click", kNewProposal) +
                               "after 1500 " + at("click", kMoneyNode) +
                               "wait log money_dialog 5000\n"
                               "after 1000 " + at("click", kMoneyBox) +
                               "after 300 key END\n"
                               "after 100 key BACK\nafter 100 key BACK\nafter 100 key BACK\nafter 100 key BACK\n"
                               "after 100 key BACK\n"
                               "after 200 key 3\nafter 200 key 0\nafter 200 key 0\nafter 200 key 0\n"
                               "after 300 " + at("click", kMoneyOk) +
                               "after 1500 " + at("click", kPeaceNode) +
                               "after 1000 shot\n"
                               "after 300 " + at("click", kProposeButton) +
                               "wait log \"the treaty of faction 0\" 10000\n"
                               "after 2500 shot\n"
                               // Closing the negotiation brings the ministry back with the new treaties.
                               "after 500 key ESCAPE\n"
                               "wait log closed 5000\n"
                               "after 2000 shot\n"
                               "after 500 quit\n";
    testsupport::WriteFile("diplomacy.txt", script);
    testsupport::WriteFile("ZRHab - config.ini", ConfigWith({{"INTERFACE_MODE", "0"}, {"EXECUTION_TIME", "300000"},
                                                            {"CAMPAIGN_SEED", "1939"}, {"HISTORIC_RIGOR", "2"},
                                                            {"INPUT_SCRIPT", "\"diplomacy.txt\""}}));
    const int code = RunGame("stderr.txt");
    const std::string log = testsupport::ReadFile("AppLog.txt");
    ASSERT_EQ(code, 0) << Tail(log);
    EXPECT_NE(log.find("Campaign seed: 1939"), std::string::npos) << Tail(log);

    const std::size_t ministry = log.find("window \"ExternalAffairsMinistry\" shown");
    ASSERT_NE(ministry, std::string::npos) << Tail(log);
    const std::size_t negotiation = log.find("window \"diplomacia\" shown", ministry);
    ASSERT_NE(negotiation, std::string::npos) << Tail(log);
    // The leader's clip plays in the window's video element.
    EXPECT_NE(log.find("Creating video", negotiation), std::string::npos) << Tail(log);
    // The war needs no answer: it is logged as the player's declaration, status 3.
    const std::string war = LineWith(log, "Faction 0 declares war on faction 6", negotiation);
    ASSERT_NE(war.find("(status 3)"), std::string::npos) << Tail(log);
    const std::size_t dialog = log.find("window \"money_dialog\" shown", negotiation);
    // Nobody answered it: the first answer after the war is the one to the money.
    EXPECT_EQ(log.find("the treaty of faction 0", negotiation), log.find("the treaty of faction 0", dialog)) << Tail(log);
    ASSERT_NE(dialog, std::string::npos) << Tail(log);
    // The player gives the money and both give the peace.
    const std::string proposal = LineWith(log, "The player proposes a treaty to faction 6", dialog);
    ASSERT_FALSE(proposal.empty()) << Tail(log);
    EXPECT_NE(proposal.find("(gives 2, asks 1 clauses)"), std::string::npos) << proposal;
    const std::string answer = LineWith(log, "the treaty of faction 0", dialog);
    ASSERT_FALSE(answer.empty()) << Tail(log);
    // Accepted with its phrase: 3000 credits paid and the peace stands (status 1).
    EXPECT_NE(answer.find("Faction 6 accepts"), std::string::npos) << answer;
    EXPECT_NE(answer.find("(phrase 10584, its credits 5000 -> 2000, status 1)"), std::string::npos) << answer;
    // The negotiation closed over the ministry, which is the active window again.
    EXPECT_NE(log.find("window \"diplomacia\" closed", dialog), std::string::npos) << Tail(log);
    EXPECT_EQ(log.find("window \"ExternalAffairsMinistry\" closed"), std::string::npos) << Tail(log);
    // The ministry's treaty list, empty at the start, now shows the war and the peace.
    const Platform::ImageData before = Screenshot(0);
    const Platform::ImageData after = Screenshot(3);
    EXPECT_GT(ChangedPixels(before, after, kTreatyRowsLeft, kTreatyRowsTop, kTreatyRowsRight, kTreatyRowsTop + 32), 500);
    EXPECT_GT(ChangedPixels(before, after, kTreatyRowsLeft, kTreatyRowsTop + 32, kTreatyRowsRight, kTreatyRowsBottom), 500);
}

}  // namespace
