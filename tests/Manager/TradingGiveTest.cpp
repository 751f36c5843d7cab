// The player's gift ("trading_give") and new proposal ("trading_new_propose") in a negotiation
// with a computer faction: the gift is carried out at once without asking, only in a game that
// is not a network game and only when the counterpart's list is empty; a new proposal closes the
// window and opens the same negotiation again with empty lists.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "Config/Config.h"
#include "Manager/AIWorldState.h"
#include "Manager/CampaignServices.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/Negotiation.h"
#include "Manager/TreatyExecution.h"

namespace {

// The two offer lists of a window, the status updates and the windows shown.
class GiveDiplomacy final : public ICampaignDiplomacy {
public:
    std::string GetDateText() const override { return "1 10 1939"; }
    std::vector<TreatyClause>* ClearOfferList(uInterface::Window3D* /*window*/, bool playerList) override {
        std::vector<TreatyClause>& list = playerList ? player : counterpart;
        list.clear();
        return &list;
    }
    void UpdateNegotiationStatus(const CMANTreatyNegotiation& /*negotiation*/, uInterface::Window3D* /*window*/,
                                 bool /*enableButtons*/) override {
        ++statusUpdates;
    }
    bool VisualizeNegotiationWindow() override {
        ++opened;
        return true;
    }
    std::vector<TreatyClause> player;
    std::vector<TreatyClause> counterpart;
    int statusUpdates = 0;
    int opened = 0;
};

class GiveSession final : public ICampaignSession {
public:
    void CloseCurrentWindow() override { ++closes; }
    int closes = 0;
};

class GiveNetwork final : public ICampaignNetwork {
public:
    bool IsActive() const override { return true; }
};

TreatyClause Money(float amount) { return {TreatyKind::kMoney, -1, amount, 0.0f, -1}; }
TreatyClause Peace() { return {TreatyKind::kPeaceDeclaration, -1, 0.0f, 0.0f, -1}; }

class TradingGiveTest : public ::testing::Test {
protected:
    static constexpr int kPlayer = 0;
    static constexpr int kOther = 3;
    void SetUp() override {
        C_Config* config = C_Config::GetInstancePtr();
        m_rigor = config->HISTORIC_RIGOR;
        config->HISTORIC_RIGOR = 2;
        CampaignServices::SetDiplomacy(&m_diplomacy);
        CampaignServices::SetSession(&m_session);
        AI::CMANWorldState::Get().Reset();
        for (int n : {kPlayer, kOther}) {
            CMANFaction* f = CMANFactionManager::GetInstancePtr()->CreateFaction(n);
            f->AddCredits(5000.0f - f->GetCredits());
            AI::CMANWorldState::Get().CreateFactionAIData(n, f);
        }
        F(kPlayer).SetLocalPlayer(true);
        ASSERT_TRUE(Negotiation().OpenNegotiation(&F(kPlayer), &F(kOther)));
    }
    void TearDown() override {
        CMANTreatyNegotiation::ReleaseInstance();
        AI::CMANWorldState::Get().Reset();
        CMANFactionManager::ReleaseInstance();
        CampaignServices::Reset();
        C_Config::GetInstancePtr()->HISTORIC_RIGOR = m_rigor;
    }
    static CMANFaction& F(int n) { return *CMANFactionManager::GetInstancePtr()->GetFaction(n); }
    static CMANTreatyNegotiation& Negotiation() { return CMANTreatyNegotiation::GetInstance(); }

    GiveDiplomacy m_diplomacy;
    GiveSession m_session;
    int m_rigor = 0;
};

TEST_F(TradingGiveTest, AGiftIsCarriedOutAtOnceAndEmptiesThePlayersList) {
    m_diplomacy.player.push_back(Money(1200.5f));
    const int attitude = F(kPlayer).GetAttitudeTowards(kOther);
    const int updates = m_diplomacy.statusUpdates;
    ASSERT_TRUE(Negotiation().Give());
    EXPECT_FLOAT_EQ(F(kPlayer).GetCredits(), 5000.0f - 1200.5f);
    EXPECT_FLOAT_EQ(F(kOther).GetCredits(), 5000.0f + 1200.5f);
    EXPECT_GT(F(kPlayer).GetAttitudeTowards(kOther), attitude) << "a gift event";
    EXPECT_TRUE(m_diplomacy.player.empty());
    EXPECT_GT(m_diplomacy.statusUpdates, updates) << "the window's buttons follow";
    EXPECT_EQ(Negotiation().GetAnswerPhrase(), 0) << "nobody was asked";
}

// Each refused gift moves no credit and leaves both lists as they were.
TEST_F(TradingGiveTest, RefusedGifts) {
    GiveNetwork network;
    struct Case {
        const char* name;
        std::vector<TreatyClause> player, counterpart;
        bool networkGame;
    };
    const Case cases[] = {
        {"an empty offer", {}, {}, false},
        {"the counterpart's list holds a clause", {Money(100.0f)}, {Peace()}, false},
        {"a network game", {Money(100.0f)}, {}, true},
        {"more than the player's credits", {Money(6000.0f)}, {}, false},
        {"an amount that is not a number", {Money(std::numeric_limits<float>::quiet_NaN())}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.networkGame) CampaignServices::SetNetwork(&network);
        m_diplomacy.player = c.player;
        m_diplomacy.counterpart = c.counterpart;
        EXPECT_FALSE(Negotiation().Give());
        EXPECT_FLOAT_EQ(F(kPlayer).GetCredits(), 5000.0f);
        EXPECT_FLOAT_EQ(F(kOther).GetCredits(), 5000.0f);
        EXPECT_EQ(m_diplomacy.player.size(), c.player.size());
        EXPECT_EQ(m_diplomacy.counterpart.size(), c.counterpart.size());
        CampaignServices::SetNetwork(nullptr);
    }
}

TEST_F(TradingGiveTest, NoGiftWhileTheCounterpartsProposalWaits) {
    CMANTreatyNegotiation& negotiation = Negotiation();
    // The counterpart proposes; the player is side 1 and answers.
    negotiation.SetFactions(&F(kOther), &F(kPlayer), 1);
    m_diplomacy.counterpart = {Money(100.0f)};
    EXPECT_FALSE(negotiation.Give());
    EXPECT_FLOAT_EQ(F(kPlayer).GetCredits(), 5000.0f);
}

TEST_F(TradingGiveTest, ANewProposalOpensTheSameNegotiationAgainWithEmptyLists) {
    CMANTreatyNegotiation& negotiation = Negotiation();
    // A rejected offer stays in the lists.
    m_diplomacy.player = {Money(1.0f)};
    m_diplomacy.counterpart = {Peace()};
    const int opened = m_diplomacy.opened;
    ASSERT_TRUE(negotiation.NewProposal());
    EXPECT_EQ(m_session.closes, 1);
    EXPECT_EQ(m_diplomacy.opened, opened + 1);
    EXPECT_EQ(negotiation.GetSide0(), &F(kPlayer));
    EXPECT_EQ(negotiation.GetSide1(), &F(kOther));
    EXPECT_TRUE(negotiation.IsPlayerSide0());
    EXPECT_TRUE(m_diplomacy.player.empty());
    EXPECT_TRUE(m_diplomacy.counterpart.empty());
    EXPECT_EQ(negotiation.GetAnswerPhrase(), 0) << "no answer yet in the new negotiation";
    // After the counterpart's own proposal the player's side comes first again.
    negotiation.SetFactions(&F(kOther), &F(kPlayer), 1);
    ASSERT_TRUE(negotiation.NewProposal());
    EXPECT_EQ(negotiation.GetSide0(), &F(kPlayer));
    EXPECT_TRUE(negotiation.IsPlayerSide0());
    // Without a negotiation there is nothing to start again.
    CMANTreatyNegotiation::ReleaseInstance();
    EXPECT_FALSE(Negotiation().NewProposal());
    EXPECT_EQ(m_session.closes, 2);
}

}  // namespace
