// The network half of the campaign turn on a small live campaign: the turn machine's operations
// reach the running node, the countdown's end ends a waiting turn, and only a client takes the
// test drift of its credits when it reports ready.
#include <gtest/gtest.h>

#include <string>

#include "Config/Config.h"
#include "Manager/BattleFixture.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/Turn.h"
#include "Net/NetControl.h"
#include "Net/NetNode.h"
#include "Shell/Control.h"
#include "Shell/NetCampaignTurnServices.h"
#include "Shell/NetNodeServices.h"

namespace netcampaignturnservicestest {

namespace bf = battlefixture;

// A campaign node that counts what the turn asks of it.
class CRecordingNode final : public CNetNode {
public:
    CRecordingNode(bool server, int kind = kGameCampaign) : CNetNode(kind), m_server(server) {}
    bool IsServer() const override { return m_server; }
    // The three overrides count calls and do not call the base class, so a test sees just that the
    // request arrived.
    void EndTurn() override { ++endTurns; }
    void StartTurn() override { ++startTurns; }
    void SetReady() override { ++readies; }
    int endTurns = 0, startTurns = 0, readies = 0;

private:
    bool m_server;
};

class NetCampaignTurnServicesTest : public bf::BattleFixtureTest {
protected:
    void SetUp() override {
        bf::BattleFixtureTest::SetUp();
        // The configuration is shared by the whole process, so its drift is saved here and put
        // back in TearDown.
        m_drift = C_Config::GetInstancePtr()->NET_TEST_CREDITS_DRIFT;
        // The drift goes to the local player's faction, so faction 0 is made local for the test
        // that measures its credits.
        CMANFactionManager::GetInstancePtr()->GetFaction(0)->SetLocalPlayer(true);
    }
    void TearDown() override {
        // The attached node was a local of the test body and no longer exists at this point.
        CNetControl::GetInstancePtr()->SetNetNode(nullptr);
        C_Config::GetInstancePtr()->NET_TEST_CREDITS_DRIFT = m_drift;
        bf::BattleFixtureTest::TearDown();
    }
    static void Attach(CNetNode* node) { CNetControl::GetInstancePtr()->SetNetNode(node); }

    CNetCampaignTurnServices services;

private:
    int m_drift = 0;
};

TEST_F(NetCampaignTurnServicesTest, TheTurnMachinesOperationsReachTheRunningNode) {
    // With no node attached the exchange counts as complete, so a turn played alone does not wait
    // for a move phase that nobody sends. The countdown answers -1 for the same reason.
    EXPECT_TRUE(services.IsTurnExchangeComplete()) << "alone, nothing is awaited";
    EXPECT_FALSE(services.IsNetworkServer());
    EXPECT_FALSE(services.IsNetworkClient());
    EXPECT_EQ(services.GetTurnCountdown(), -1);
    CRecordingNode battle(false, CNetNode::kGameBattle);
    Attach(&battle);
    services.SendEndOfTurnState();
    EXPECT_EQ(battle.endTurns, 0) << "a battle's node has no campaign turn";

    CRecordingNode node(false);
    Attach(&node);
    EXPECT_TRUE(services.IsNetworkClient());
    EXPECT_FALSE(services.IsTurnExchangeComplete());
    // For a client the exchange hinges on this flag: incomplete until the host's move phase is in,
    // complete afterwards.
    node.SetMovePhaseReceived(true);
    EXPECT_TRUE(services.IsTurnExchangeComplete());
    node.SetTurnCountdown(17);
    EXPECT_EQ(services.GetTurnCountdown(), 17);
    services.SendEndOfTurnState();
    services.SendPlayingState();
    services.SendReadyState();
    EXPECT_EQ(node.endTurns, 1);
    EXPECT_EQ(node.startTurns, 1);
    EXPECT_EQ(node.readies, 1);

    // The economy phase opens the next exchange.
    node.SetNegotiationsLeft(0);
    node.SetCountdownAnnounced(true);
    services.BeginTurnExchange();
    EXPECT_FALSE(node.GetMovePhaseReceived());
    EXPECT_EQ(node.GetNegotiationsLeft(), 2);
}

TEST_F(NetCampaignTurnServicesTest, OnlyAClientTakesTheDriftWhenItReportsReady) {
    // Each row changes one thing against the first: a client with 100 gains 100, a client with 0
    // gains nothing, and a host with 100 gains nothing.
    const struct {
        bool server;
        int drift;
        float added;
    } cases[] = {{false, 100, 100.0f}, {false, 0, 0.0f}, {true, 100, 0.0f}};
    CMANFaction& own = *CMANFactionManager::GetInstancePtr()->GetFaction(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.server ? "host" : "client") + " with drift " + std::to_string(c.drift));
        CRecordingNode node(c.server);
        Attach(&node);
        C_Config::GetInstancePtr()->NET_TEST_CREDITS_DRIFT = c.drift;
        // Credits are not reset between the rows, so the gain is measured against the value just
        // before the call.
        const float before = own.GetCredits();
        ReportNetCampaignReady();
        EXPECT_FLOAT_EQ(own.GetCredits() - before, c.added);
        // Ready is reported once in every row, whether or not credits were added.
        EXPECT_EQ(node.readies, 1);
    }
    // The configured drift is still 100 from the last row, so unchanged credits here come from the
    // missing node and not from a drift of zero.
    Attach(nullptr);
    const float before = own.GetCredits();
    ReportNetCampaignReady();
    EXPECT_FLOAT_EQ(own.GetCredits(), before) << "outside a network campaign nothing drifts";
}

TEST_F(NetCampaignTurnServicesTest, TheCountdownsEndEndsTheTurnThatWaitsForOrders) {
    InstallNetNodeServices();
    // The mode and the turn object are shared, so the test notes what it found and restores it at
    // the end.
    const int mode = C_Control::GetInstancePtr()->GetMode();
    const bool hadTurn = CMANTurn::IsCreated();
    C_Control::GetInstancePtr()->SetMode(APP_MODE_CAMPAIGN);
    CMANTurn& turn = *CMANTurn::GetInstancePtr();
    turn.SetPlayerTurn(true);
    INetNodeHooks& hooks = NetNodeHooks();
    // A turn waits for orders when the application is in campaign mode and it is the player's
    // turn; the steps below take away one condition at a time.
    EXPECT_TRUE(hooks.IsTurnWaitingForOrders());
    hooks.EndLocalTurn();
    EXPECT_FALSE(turn.IsPlayerTurn());
    EXPECT_FALSE(hooks.IsTurnWaitingForOrders());
    // The player's turn is switched on again so that the battle mode alone can explain the next
    // answer.
    turn.SetPlayerTurn(true);
    C_Control::GetInstancePtr()->SetMode(APP_MODE_BATTLE);
    EXPECT_FALSE(hooks.IsTurnWaitingForOrders()) << "outside the campaign no turn waits";
    C_Control::GetInstancePtr()->SetMode(mode);
    SetNetNodeHooks(nullptr);
    // The turn is released only if this test created it; one that existed before belongs to
    // someone else.
    if (!hadTurn) CMANTurn::ReleaseInstance();
}

}  // namespace netcampaignturnservicestest
