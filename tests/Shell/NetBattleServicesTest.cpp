// The game's network battle services as the start-up installs them: the units' senders answer
// the running role and reach its node, and an order travels as its 40-byte record.
#include <gtest/gtest.h>

#include <memory>

#include "Net/NetBattle.h"
#include "Net/NetClient.h"
#include "Net/NetControl.h"
#include "Net/NetServer.h"
#include "Net/NetStartup.h"
#include "Rts/UnitAIModel.h"
#include "Rts/UnitNetwork.h"
#include "Shell/NetBattleServices.h"
#include "Shell/NetRoleServices.h"

namespace {

class NetBattleServices : public ::testing::Test {
protected:
    NetBattleServices() {
        InstallNetRoleServices();
        SetNetRoleLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    // Nodes attached by a test are locals of its body and already gone here, and the log sink
    // captures this fixture. Clearing the shared pointers keeps the next test from reaching
    // either.
    ~NetBattleServices() override {
        CNetControl::GetInstancePtr()->SetNetNode(nullptr);
        SetNetRoleLogSink(nullptr);
        SetNetBattleSetup(nullptr);
        CNetControl::SetNodeFactory(nullptr);
    }
    // The nodes' factories ask this object for their server or client end. As a fixture member it
    // outlives the nodes, which are locals of the test bodies.
    MemoryNetwork net;
    std::vector<std::string> lines;
};

TEST_F(NetBattleServices, AnOrderTravelsAsItsRecord) {
    AI::Order order(AI::Order::TELEPORT);
    order.pos3D = vector3<float>(1.5f, 2.0f, -3.25f);
    order.maxDelay = 250;
    order.number = 4.0f;
    order.boolean = true;
    order.pushFront = true;
    order.fromPlayer = true;
    const TNetOrder wire = NetOrderFromAI(order);
    // Fixed numbers and byte positions pin the record itself. The round trip below could not do
    // that alone, since the same mistake in both conversions would cancel out.
    EXPECT_EQ(wire.Type(), 35);
    EXPECT_EQ(wire.Int(0), 0);
    EXPECT_FALSE(wire.HasTarget());
    EXPECT_EQ(wire.block[36], 1);
    EXPECT_EQ(wire.block[33], 0);
    const AI::Order back = NetOrderToAI(wire);
    EXPECT_EQ(back.type, order.type);
    EXPECT_EQ(back.pos3D.x, 1.5f);
    EXPECT_EQ(back.pos3D.z, -3.25f);
    EXPECT_EQ(back.maxDelay, 250);
    EXPECT_EQ(back.number, 4.0f);
    EXPECT_TRUE(back.boolean && back.pushFront && back.fromPlayer);
    EXPECT_FALSE(back.enqueue);
    // The order was given no object, so the record carries no target and the way back must leave
    // the object unset.
    EXPECT_FALSE(back.object.IsSet());
}

TEST_F(NetBattleServices, TheUnitsSeeANetworkBattleOnlyWhileABattleRoleRuns) {
    EXPECT_FALSE(RTSUnitNetwork::IsNetworkGame());
    CNetServer server([this] { return net.CreateServer(); });
    ASSERT_TRUE(server.Init(CNetNode::kGameCampaign));
    CNetControl::GetInstancePtr()->SetNetNode(&server);
    EXPECT_FALSE(RTSUnitNetwork::IsNetworkGame()) << "a campaign's node";
    // The server stays attached while its game kind changes from campaign to battle, so the answer
    // cannot be settled once at SetNetNode.
    ASSERT_TRUE(server.Init(CNetNode::kGameBattle));
    EXPECT_TRUE(RTSUnitNetwork::IsNetworkGame());
    EXPECT_TRUE(RTSUnitNetwork::IsServer());
    CNetClient client([this] { return net.CreateClient(); });
    ASSERT_TRUE(client.Init(CNetNode::kGameBattle));
    CNetControl::GetInstancePtr()->SetNetNode(&client);
    EXPECT_TRUE(RTSUnitNetwork::IsClient());
    // This node has the battle kind but is neither server nor client, which shows that the kind
    // alone is not enough.
    CNetNode plain(CNetNode::kGameBattle);
    CNetControl::GetInstancePtr()->SetNetNode(&plain);
    EXPECT_FALSE(RTSUnitNetwork::IsNetworkGame()) << "a node without a role";
}

TEST_F(NetBattleServices, TheServersDeploymentOrdersAndDeathsReachItsNode) {
    CNetServer server([this] { return net.CreateServer(); });
    ASSERT_TRUE(server.Init(CNetNode::kGameBattle));
    CNetControl::GetInstancePtr()->SetNetNode(&server);
    AI::Order order(AI::Order::TELEPORT);
    order.pos3D = vector3<float>(7.0f, 0.0f, 9.0f);
    // Unit 3 and x = 7 are looked up again in the server's own order store, which proves that the
    // unit-side sender ended at the attached node.
    RTSUnitNetwork::Network().StoreOrderDuringPositioning(3, order);
    ASSERT_EQ(server.BattleOrders().GetStoredOrders().size(), 1u);
    EXPECT_EQ(server.BattleOrders().GetStoredOrders()[0].unitId, 3);
    EXPECT_EQ(server.BattleOrders().GetStoredOrders()[0].order.X(), 7.0f);
    RTSUnitNetwork::Network().SendUnitDeath(4);
    // Calling back() on an empty vector is undefined, so the test has to stop here if nothing was
    // logged.
    ASSERT_FALSE(lines.empty());
    // The log line serves as evidence that the death reached the server, and it has to be the last
    // one written.
    EXPECT_EQ(lines.back(), "CNetServer :: ID_DESTROY_UNIT  UnitId:4\n");
}

}  // namespace
