// The player's proposals and answers in a network game leave as treaty messages (112) with both
// clause lists, after the local checks; alone they are answered here and nothing is sent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Manager/AIWorldState.h"
#include "Manager/CampaignServices.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/Negotiation.h"
#include "ManagerInterface/CommandRecorder.h"

namespace {

// The window's two offer lists, without widgets: list 0 is the player's.
class MessagesDiplomacy final : public ICampaignDiplomacy {
public:
    std::string GetDateText() const override { return "1 10 1939"; }
    // Hands out the address of the stored list, so what the test writes into lists later is what
    // the negotiation reads; the list is emptied on the way.
    std::vector<TreatyClause>* ClearOfferList(uInterface::Window3D* /*window*/, bool playerList) override {
        std::vector<TreatyClause>& list = lists[playerList ? 0 : 1];
        list.clear();
        return &list;
    }
    bool ShowProposal(int /*proposer*/, int /*player*/) override { return true; }
    void ShowAnswer(int /*phrase*/, int /*reaction*/, bool /*accepted*/) override { ++answers; }
    void UseProposalAllowance() override { ++allowanceUsed; }
    std::vector<TreatyClause> lists[2];
    int answers = 0;
    int allowanceUsed = 0;
};

class MessagesRecorder final : public CCommandRecorder {
public:
    bool IsActive() const override { return active; }
    bool active = true;
};

// Order counts, and floats are compared exactly: a clause has to come back from the message with
// the same values, not nearly the same.
bool SameClauses(const std::vector<TreatyClause>& a, const std::vector<TreatyClause>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].kind != b[i].kind || a[i].id != b[i].id || a[i].amount != b[i].amount || a[i].interest != b[i].interest ||
            a[i].turns != b[i].turns)
            return false;
    return true;
}

// A clause that names no item carries -1 as id; 3 and 2 are the technology and raw material that
// SetUp hands out, so these clauses pass the local checks.
const TreatyClause kMoney300{TreatyKind::kMoney, -1, 300.0f, 0.0f, -1};
const TreatyClause kTechnology3{TreatyKind::kTechnology, 3, 0.0f, -1.0f, -1};
const TreatyClause kRaw2{TreatyKind::kRawMaterial, 2, 0.0f, -1.0f, -1};

class TreatyMessagesTest : public ::testing::Test {
protected:
    static constexpr int kPlayer = 1;
    static constexpr int kComputer = 2;
    void SetUp() override {
        AI::CMANWorldState::Get().Reset();
        CampaignServices::SetDiplomacy(&m_diplomacy);
        for (int n : {kPlayer, kComputer}) {
            CMANFaction* f = CMANFactionManager::GetInstancePtr()->CreateFaction(n);
            // Adds the difference, so the balance is exactly 1000 whatever CreateFaction gave it.
            f->AddCredits(1000.0f - f->GetCredits());
            f->SetRawMaterialAmount(2, 3);
            AI::CMANWorldState::Get().CreateFactionAIData(n, f);
        }
        Player()->SetLocalPlayer(true);
        Player()->GrantTechnology(3);
        CMANFactionManager::GetInstancePtr()->SetPlayerFactionIndex(kPlayer);
    }
    // The fixture owns m_diplomacy, so the services are reset before it is destroyed; the
    // instances that may use them go first.
    void TearDown() override {
        CMANTreatyNegotiation::ReleaseInstance();
        AI::CMANWorldState::Get().Reset();
        CMANFactionManager::ReleaseInstance();
        CampaignServices::Reset();
    }
    static CMANFaction* Player() { return CMANFactionManager::GetInstancePtr()->GetFaction(kPlayer); }
    static CMANFaction* Computer() { return CMANFactionManager::GetInstancePtr()->GetFaction(kComputer); }
    // Reads a treaty message after its id: decision, petitioner, demanded, both lists, the flag.
    static void ExpectTreatyMessage(CCommandRecorder::Message& m, int decision, int petitioner, int demanded,
                                    const std::vector<TreatyClause>& first, const std::vector<TreatyClause>& second,
                                    bool inNegotiation) {
        // Each Next call moves the read position on, so the order here is the order of the
        // message; one field read out of turn spoils those after it.
        EXPECT_EQ(m.NextInt(), decision);
        EXPECT_EQ(m.NextInt(), petitioner);
        EXPECT_EQ(m.NextInt(), demanded);
        EXPECT_TRUE(SameClauses(m.NextClauses(), first));
        EXPECT_TRUE(SameClauses(m.NextClauses(), second));
        EXPECT_EQ(m.NextBool(), inNegotiation);
        // No failed read means the message is not too short, no unread bits that it is not too
        // long.
        EXPECT_FALSE(m.stream.ReadFailed());
        EXPECT_EQ(m.stream.GetNumberOfUnreadBits(), 0u);
    }
    MessagesDiplomacy m_diplomacy;
};

TEST_F(TreatyMessagesTest, APlayersProposalLeavesWithBothListsOnlyInANetworkGame) {
    struct Case {
        const char* name;
        bool network;
        // Goes to SetOpenedHere: true costs one allowance and sends the flag as false, false costs
        // nothing and sends it as true.
        bool firstOfTheWindow;
        std::vector<TreatyClause> gives, takes;
        int messages;
        bool inNegotiation;
        int allowanceUsed, answers;
    };
    // The player has 1000 credits, so 300 passes and 5000 is stopped here. In the refused rows the
    // allowance stays at 0 too, although the window is on its first proposal.
    const Case cases[] = {
        {"the first proposal uses the turn's allowance", true, true, {kMoney300, kTechnology3}, {kRaw2}, 1, false, 1, 0},
        {"a later one of the same negotiation", true, false, {kMoney300, kTechnology3}, {kRaw2}, 1, true, 0, 0},
        {"more money than the player has is not sent", true, true, {{TreatyKind::kMoney, -1, 5000.0f, 0.0f, -1}}, {}, 0, false, 0, 0},
        {"a clause out of range is not sent", true, true, {{TreatyKind::kRawMaterial, 15, 0.0f, -1.0f, -1}}, {}, 0, false, 0, 0},
        {"alone the counterpart answers at once", false, true, {kMoney300, kTechnology3}, {kRaw2}, 0, false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessagesRecorder recorder;
        recorder.active = c.network;
        m_diplomacy.answers = 0;
        m_diplomacy.allowanceUsed = 0;
        CMANTreatyNegotiation& negotiation = CMANTreatyNegotiation::GetInstance();
        negotiation.Reset();
        ASSERT_TRUE(negotiation.OpenNegotiation(Player(), Computer()));
        // The lists are filled directly below, which reaches the negotiation only if GetOffers is
        // the window's list itself and not a copy.
        ASSERT_EQ(&negotiation.GetOffers(), &m_diplomacy.lists[0]) << "the player edits side 0's list";
        negotiation.SetOpenedHere(c.firstOfTheWindow);
        // Filled after OpenNegotiation, since ClearOfferList would empty them.
        m_diplomacy.lists[0] = c.gives;
        m_diplomacy.lists[1] = c.takes;

        const bool accepted = negotiation.ProposeOffers();
        // False is also the result for a proposal that was sent, so the message count below tells
        // sent from refused.
        if (c.network) {
            EXPECT_FALSE(accepted) << "over the network the answer comes later";
        }
        ASSERT_EQ(static_cast<int>(recorder.Messages().size()), c.messages);
        EXPECT_EQ(m_diplomacy.allowanceUsed, c.allowanceUsed);
        EXPECT_EQ(m_diplomacy.answers, c.answers);
        if (c.messages == 0) continue;
        CCommandRecorder::Message& m = recorder.Messages()[0];
        EXPECT_EQ(m.id, CCommandRecorder::kTreatyNegotiation);
        // The id, three ints, two counts, three clauses of 20 bytes and the flag's bit.
        EXPECT_EQ(m.stream.GetNumberOfBitsUsed(), (1u + 3u * 4u + 4u + 2u * 20u + 4u + 20u) * 8u + 1u);
        ExpectTreatyMessage(m, CMANTreatyNegotiation::kDecisionProposal, kPlayer, kComputer, c.gives, c.takes, c.inNegotiation);
        // Carried out at once, the 300 would leave 700.
        EXPECT_FLOAT_EQ(Player()->GetCredits(), 1000.0f) << "nothing moves before the answer";
        // Sending takes the flag down, so a further proposal in this window would go like the
        // second row, with no allowance used.
        EXPECT_FALSE(negotiation.IsOpenedHere());
    }
}

TEST_F(TreatyMessagesTest, ThePlayersAnswerLeavesWithThePlayerAsPetitioner) {
    const TreatyClause money200{TreatyKind::kMoney, -1, 200.0f, 0.0f, -1};
    struct Case {
        const char* name;
        bool accept;
        int decision;
        float playerCredits;
        bool computerHasTechnology;
    };
    // Accepting adds the offered 200 to the player's 1000 and gives the computer technology 3;
    // rejecting leaves both as they were.
    const Case cases[] = {
        {"accepted: sent, then carried out here", true, CMANTreatyNegotiation::kDecisionAccepted, 1200.0f, true},
        {"rejected: sent, nothing moves", false, CMANTreatyNegotiation::kDecisionRejected, 1000.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessagesRecorder recorder;
        CMANTreatyNegotiation& negotiation = CMANTreatyNegotiation::GetInstance();
        // The factions outlive a case: after the accepted one the player has 1200 credits and the
        // computer the technology, so both are set back.
        Player()->AddCredits(1000.0f - Player()->GetCredits());
        Computer()->AddCredits(1000.0f - Computer()->GetCredits());
        Computer()->SetTechnology(3, false);
        // The computer (side 0) offers 200 for the player's technology (side 1 gives it).
        ASSERT_TRUE(negotiation.ShowProposal(Computer(), Player(), {money200}, {kTechnology3}));
        ASSERT_TRUE(c.accept ? negotiation.Accept() : negotiation.Reject());
        ASSERT_EQ(recorder.Messages().size(), 1u);
        CCommandRecorder::Message& m = recorder.Messages()[0];
        EXPECT_EQ(m.id, CCommandRecorder::kTreatyNegotiation);
        // The lists are turned round against ShowProposal: the player is now the petitioner, so
        // his technology comes first and the computer's money second.
        ExpectTreatyMessage(m, c.decision, kPlayer, kComputer, {kTechnology3}, {money200}, false);
        EXPECT_FLOAT_EQ(Player()->GetCredits(), c.playerCredits);
        EXPECT_EQ(Computer()->HasTechnology(3), c.computerHasTechnology);
        // Whichever answer was given, neither the same one again nor the opposite goes through,
        // and the count of 1 shows that no further message left.
        EXPECT_FALSE(negotiation.Accept()) << "answered once, sent once";
        EXPECT_FALSE(negotiation.Reject());
        EXPECT_EQ(recorder.Messages().size(), 1u);
    }
}

}  // namespace
