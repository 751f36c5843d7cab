// Treaties between the treaty AI and the players: a computer faction's proposal reaches the local
// player's window and his answer goes back to the treaty AI; a player's proposal, from the window
// or from a peer, is valued by the treaty AI of the faction the computer plays.
#include <gtest/gtest.h>

#include "LogCapture.h"

#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "Manager/AIWorldState.h"
#include "Manager/CampaignServices.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/Negotiation.h"

namespace {

using AI::CMANAITreaty;
using AI::CMANWorldState;

// Money is worth its amount, a technology a fixed price; nothing else is given in payment.
class TreatyProposalRules final : public AI::IMANTreatyRules {
public:
    bool AdmitsDemand(CMANFaction&, const CMANFaction*, const AI::TreatyClause&) const override { return true; }
    // No candidates to give leaves money as the payment: the treaty that asks for technology 3
    // ends up offering its value of 40 in credits.
    std::vector<int> Candidates(CMANFaction&, int, float) const override { return {}; }
    float Value(const AI::TreatyClause& c, int, int) const override {
        if (c.kind == CMANAITreaty::MONEY) return c.amount;
        return c.kind == CMANAITreaty::TECHNOLOGY && c.item == kTechnology ? 40.0f : 0.0f;
    }
    bool CheckClause(int, int, int, float) const override { return false; }
    int TerritoryToGive(const CMANFaction&) const override { return -1; }
    static constexpr int kTechnology = 3;
};

// The window of the running game, as the treaty side sees it.
class TreatyProposalWindow final : public ICampaignDiplomacy {
public:
    bool canShow = true;
    int shown = 0;
    int closed = 0;
    std::vector<std::vector<int>> continued;  // petitioner, demanded, decision
    bool ShowProposal(int, int) override {
        if (canShow) ++shown;
        return canShow;
    }
    void CloseProposal() override { ++closed; }
    void ContinueNegotiation(int petitioner, int demanded, int decision) override {
        continued.push_back({petitioner, demanded, decision});
    }
};

// Always a running network game: peer 7 plays nation 2, peer 8 nation 3, another peer none. A
// nation missing from players is not a player's, so with {2} nation 3 is the computer's.
class TreatyProposalNetwork final : public ICampaignNetwork {
public:
    std::set<int> players;
    bool IsActive() const override { return true; }
    bool IsNationControlledByPlayer(int nation) const override { return players.count(nation) != 0; }
    int GetPeerNation(std::uint32_t peer) const override { return peer == 7 ? 2 : peer == 8 ? 3 : -1; }
};

class TreatyProposalTest : public ::testing::Test {
protected:
    void SetUp() override {
        CMANWorldState::Get().Reset();
        CampaignServices::SetDiplomacy(&m_window);
    }
    void TearDown() override {
        // The rules are a local object of the first test and already gone here, so the pointer is
        // dropped before anything is released.
        AI::IMANTreatyRules::Set(nullptr);
        CMANTreatyNegotiation::ReleaseInstance();
        CMANWorldState::Get().Reset();
        CMANFactionManager::ReleaseInstance();
        CampaignServices::Reset();
    }
    // Finds the faction or creates it, and sets its credits by adding the difference: from 140 to
    // 100 it adds -40. Called again it returns the existing faction, not a fresh one.
    static CMANFaction* Faction(int nation, float credits) {
        CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
        CMANFaction* f = factions->GetFaction(nation);
        if (!f) f = factions->CreateFaction(nation);
        f->AddCredits(credits - f->GetCredits());
        CMANWorldState::Get().CreateFactionAIData(nation, f);
        return f;
    }
    // Dereferences without a check, so Faction(nation) has to have created the AI data first.
    static AI::CMANAITreatyManager& Treaties(int nation) { return *CMANWorldState::Get().GetFactionTreatyManager(nation); }
    TreatyProposalWindow m_window;
};

// The treaty is carried by IsReady: the first call proposes, the calls during the wait return
// false, and the one after the answer finds the work done and the treaty gone. The number and
// order of these calls are part of the test.
TEST_F(TreatyProposalTest, AComputerProposalWaitsInTheWindowForThePlayersAnswer) {
    TreatyProposalRules rules;
    AI::IMANTreatyRules::Set(&rules);
    enum Answer { kAccept, kReject, kNoWindow };
    struct Case {
        const char* name;
        Answer answer;
        int state;
        float proposerCredits, playerCredits;
        bool proposerHasTechnology;
    };
    // The price of 40 is the rules' value of the technology: 500 - 40 = 460 for the proposer and
    // 100 + 40 = 140 for the player. Without a window the result is the same as a rejection.
    const Case cases[] = {
        {"accepted: the technology for 40 credits", kAccept, CMANAITreaty::kAccepted, 460.0f, 140.0f, true},
        {"rejected: nothing moves", kReject, CMANAITreaty::kRejected, 500.0f, 100.0f, false},
        {"no window to show it: given up", kNoWindow, CMANAITreaty::kRejected, 500.0f, 100.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An accepted treaty leaves the proposer with the technology, so the next case starts from
        // new factions, world and negotiation.
        CMANWorldState::Get().Reset();
        CMANFactionManager::ReleaseInstance();
        CMANTreatyNegotiation::ReleaseInstance();
        // Assigning over the member clears the counters but keeps its address, which SetUp gave to
        // the services.
        m_window = TreatyProposalWindow{};
        m_window.canShow = c.answer != kNoWindow;
        CMANFaction* proposer = Faction(2, 500.0f);
        CMANFaction* player = Faction(1, 100.0f);
        player->SetLocalPlayer(true);
        player->GrantTechnology(TreatyProposalRules::kTechnology);
        CMANAITreaty* treaty = Treaties(2).CreateTreatyForFaction(proposer, 1);
        // Only the technology is asked for; the 40 credits checked further down are added by the
        // treaty AI.
        treaty->AddTechnology(TreatyProposalRules::kTechnology, true);

        CMANWorldState& world = CMANWorldState::Get();
        EXPECT_FALSE(world.IsReady()) << "the step proposes";
        if (c.answer == kNoWindow) {
            EXPECT_EQ(treaty->GetState(), c.state);
            EXPECT_FALSE(CMANTreatyNegotiation::GetInstance().IsProposalShown());
        } else {
            ASSERT_EQ(treaty->GetState(), CMANAITreaty::kWaiting);
            EXPECT_EQ(m_window.shown, 1);
            CMANTreatyNegotiation& negotiation = CMANTreatyNegotiation::GetInstance();
            ASSERT_TRUE(negotiation.IsProposalShown());
            // A is the side that proposed and B the one that answers; offers are what A gives,
            // demands what it wants from B.
            EXPECT_EQ(negotiation.GetFactionA(), proposer);
            EXPECT_EQ(negotiation.GetFactionB(), player);
            ASSERT_EQ(negotiation.GetOffers().size(), 1u);
            EXPECT_EQ(negotiation.GetOffers()[0].kind, CMANAITreaty::MONEY);
            EXPECT_FLOAT_EQ(negotiation.GetOffers()[0].amount, 40.0f);
            ASSERT_EQ(negotiation.GetDemands().size(), 1u);
            EXPECT_EQ(negotiation.GetDemands()[0].id, TreatyProposalRules::kTechnology);
            EXPECT_FALSE(world.IsReady()) << "the end of the turn waits for the answer";
            EXPECT_FALSE(CMANWorldState::Get().IsReady());
            EXPECT_TRUE(c.answer == kAccept ? negotiation.Accept() : negotiation.Reject());
            EXPECT_EQ(treaty->GetState(), c.state);
            EXPECT_EQ(m_window.closed, 1);
            EXPECT_FALSE(negotiation.IsProposalShown());
            EXPECT_FALSE(negotiation.Accept()) << "answered once";
            EXPECT_FALSE(negotiation.Reject());
        }
        // This step clears the answered treaty out of the manager, so its state is read before,
        // not after.
        EXPECT_TRUE(world.IsReady());
        EXPECT_TRUE(Treaties(2).GetTreaties().empty());
        EXPECT_FLOAT_EQ(proposer->GetCredits(), c.proposerCredits);
        EXPECT_FLOAT_EQ(player->GetCredits(), c.playerCredits);
        EXPECT_EQ(proposer->HasTechnology(TreatyProposalRules::kTechnology), c.proposerHasTechnology);
    }
}

// A declaration of war needs nobody's answer: its line names the declaring faction, never an
// acceptance; a treaty that is answered still says whether it was accepted.
TEST_F(TreatyProposalTest, AWarDeclarationIsLoggedAsTheProposersAct) {
    const TreatyClause war{TreatyKind::kWarDeclaration, -1, 0.0f};
    const TreatyClause money60{TreatyKind::kMoney, -1, 60.0f};
    struct Case {
        const char* name;
        std::vector<TreatyClause> gives, takes;
        const char* line;
    };
    // It does not matter on which side of the treaty the declaration stands: the proposer, faction
    // 4, is the one named. The gift is the counter-example, where the line names the answering
    // faction 5 first.
    const Case cases[] = {
        {"war asked", {}, {war}, "Faction 4 declares war on faction 5"},
        {"war given", {war}, {}, "Faction 4 declares war on faction 5"},
        {"a gift", {money60}, {}, "Faction 5 accepts the treaty of faction 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::LogCapture log;
        CMANFaction* proposer = Faction(4, 100.0f);
        CMANFaction* receiver = Faction(5, 100.0f);
        proposer->SetLocalPlayer(true);
        CMANTreatyNegotiation::GetInstance().Propose(proposer, receiver, c.gives, c.takes);
        EXPECT_EQ(log.Count(c.line), 1u) << log.Text();
        // Both words are counted together: a war line expects 0 of them, the gift exactly 1, so an
        // extra answer line fails as well.
        EXPECT_EQ(log.Count("accepts") + log.Count("rejects"), std::string(c.line).find("accepts") != std::string::npos ? 1u : 0u);
    }
}

TEST_F(TreatyProposalTest, APlayersProposalIsValuedByTheComputersTreatyAI) {
    const TreatyClause money50{TreatyKind::kMoney, -1, 50.0f};
    const TreatyClause money60{TreatyKind::kMoney, -1, 60.0f};
    struct Case {
        const char* name;
        bool playerProposes;
        std::vector<TreatyClause> gives, takes;
        bool accepted;
        float proposerCredits, receiverCredits;
    };
    // A player has to give at least what he asks: 60 for 60 passes and leaves 100 each. 50 for 60
    // fails there but passes between computer factions, giving 100 - 50 + 60 = 110 and 90. One
    // invalid clause refuses the whole proposal, the good 60 included. NaN is neither above nor
    // below any number, so a plain test for too much money would not catch it.
    const Case cases[] = {
        {"50 against 60 is refused", true, {money50}, {money60}, false, 100.0f, 100.0f},
        {"60 against 60 is accepted", true, {money60}, {money60}, true, 100.0f, 100.0f},
        {"a gift of 60 is accepted", true, {money60}, {}, true, 40.0f, 160.0f},
        {"an invalid clause is refused before valuing", true, {money60, {TreatyKind::kRawMaterial, 15, 0.0f}}, {}, false, 100.0f, 100.0f},
        {"an amount that is no number", true, {{TreatyKind::kMoney, -1, NAN}}, {}, false, 100.0f, 100.0f},
        {"between computer factions always accepted", false, {money50}, {money60}, true, 110.0f, 90.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMANFaction* proposer = Faction(4, 100.0f);
        CMANFaction* receiver = Faction(5, 100.0f);
        // Set both ways, since factions 4 and 5 are kept from case to case and the flag would stay
        // from the last one.
        proposer->SetLocalPlayer(c.playerProposes);
        EXPECT_EQ(CMANTreatyNegotiation::GetInstance().Propose(proposer, receiver, c.gives, c.takes), c.accepted);
        EXPECT_FLOAT_EQ(proposer->GetCredits(), c.proposerCredits);
        EXPECT_FLOAT_EQ(receiver->GetCredits(), c.receiverCredits);
    }
    EXPECT_FALSE(CMANTreatyNegotiation::GetInstance().Propose(Faction(4, 0.0f), nullptr, {money60}, {}));

    // An accepted trade moves the attitudes by half a percent of what each side gave.
    CMANFaction* player = Faction(4, 2000.0f);
    CMANFaction* computer = Faction(5, 0.0f);
    player->SetLocalPlayer(true);
    // Differences are compared, since the trades of the loop were between the same two factions
    // and may have moved their attitudes.
    const int before = player->GetAttitudeTowards(5);
    const int computerBefore = computer->GetAttitudeTowards(4);
    ASSERT_TRUE(CMANTreatyNegotiation::GetInstance().Propose(player, computer, {{TreatyKind::kMoney, -1, 1000.0f}}, {}));
    // 1000 * 0.005 = 5 for the side that gave; the computer gave nothing and stays where it was.
    EXPECT_EQ(player->GetAttitudeTowards(5), before + 5);
    EXPECT_EQ(computer->GetAttitudeTowards(4), computerBefore);
}

TEST_F(TreatyProposalTest, APeersProposalIsCheckedBeforeTheTreatyAIValuesIt) {
    TreatyProposalNetwork network;
    network.players = {2};
    CampaignServices::SetNetwork(&network);
    // Created once for the loop, so balances carry over: the first row moves 30, and the 70 and
    // 130 must then hold in each later row.
    CMANFaction* player = Faction(2, 100.0f);
    CMANFaction* computer = Faction(3, 100.0f);
    const TreatyClause gift{TreatyKind::kMoney, -1, 30.0f};
    struct Case {
        const char* name;
        std::uint32_t peer;
        int petitioner;
        std::vector<TreatyClause> gives, takes;
        bool taken;
        std::vector<int> continued;
        float playerCredits;
    };
    // The third number of the answer is the decision, 1 accepted and 2 refused. A refusal by the
    // treaty AI still counts as taken; a proposal that fails the checks is not taken and gets no
    // answer.
    const Case cases[] = {
        {"the peer plays the petitioner: valued and accepted", 7, 2, {gift}, {}, true, {2, 3, 1}, 70.0f},
        {"valued and refused", 7, 2, {}, {gift}, true, {2, 3, 2}, 70.0f},
        {"a peer that does not play the petitioner", 8, 2, {gift}, {}, false, {}, 70.0f},
        {"an amount that is no number", 7, 2, {{TreatyKind::kMoney, -1, NAN}}, {}, false, {}, 70.0f},
        {"an infinite amount", 7, 2, {{TreatyKind::kMoney, -1, INFINITY}}, {}, false, {}, 70.0f},
        {"a technology out of range", 7, 2, {{TreatyKind::kTechnology, 41, 0.0f}}, {}, false, {}, 70.0f},
        {"a kind out of range", 7, 2, {{24, -1, 0.0f}}, {}, false, {}, 70.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_window.continued.clear();
        EXPECT_EQ(CMANTreatyNegotiation::GetInstance().OnNetTreatyNegotiation(c.peer, c.petitioner, 3, 0, c.gives, c.takes), c.taken);
        if (c.continued.empty()) EXPECT_TRUE(m_window.continued.empty());
        else EXPECT_EQ(m_window.continued, (std::vector<std::vector<int>>{c.continued}));
        EXPECT_FLOAT_EQ(player->GetCredits(), c.playerCredits);
        // What the player loses the computer gains, as the two hold 200 together.
        EXPECT_FLOAT_EQ(computer->GetCredits(), 200.0f - c.playerCredits);
    }
}

}  // namespace
