/*
 * Tests the rules by which RTSUnitNetwork accepts, refuses or passes on unit deaths, posture
 * changes and mines between a server and its clients. A recorder installed as the network answers
 * for the machine's role from two flags that the tests flip, and it keeps what would have been
 * sent in lists that are then compared. Incoming messages are played by calling the Receive
 * functions directly with a made-up sender. The network is a global setting, so the fixture
 * installs the recorder after the base set-up and takes it out before the base tear-down.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "Rts/ScenarioObjects.h"
#include "Rts/UnitNetwork.h"
#include "UnitOrdersTestSupport.h"

namespace {

// Records what the units send instead of sending it.
class UnitNetRecorder : public IRTSUnitNetwork {
public:
    bool IsNetworkGame() const override { return network; }
    bool IsServer() const override { return server; }
    void SendUnitDeath(int objectId) override { deaths.push_back(objectId); }
    void SendPosture(int objectId, int posture) override { postures.emplace_back(objectId, posture); }

    // As it stands the recorder plays a client in a network game, so a test that touches neither
    // flag runs the client's side of the rules.
    bool network = true;
    bool server = false;
    std::vector<int> deaths;
    std::vector<std::pair<int, int>> postures;
};

class UnitNetworkTest : public unitorderstest::UnitOrdersFixture {
protected:
    void SetUp() override {
        UnitOrdersFixture::SetUp();
        RTSUnitNetwork::SetNetwork(&net);
    }
    void TearDown() override {
        // The recorder dies with the fixture while the installed pointer is global, so it is
        // cleared before anything else is taken down.
        RTSUnitNetwork::SetNetwork(nullptr);
        UnitOrdersFixture::TearDown();
    }
    UnitNetRecorder net;
};

TEST_F(UnitNetworkTest, OnlyTheServerDecidesADeathAndTellsTheClients) {
    C_RTSBaseUnit* unit = AddOrdersUnit(0, 1, 10.5f, 10.5f);
    net.network = false;
    EXPECT_TRUE(RTSUnitNetwork::MayDestroyUnit(*unit));
    net.network = true;
    EXPECT_FALSE(RTSUnitNetwork::MayDestroyUnit(*unit));
    EXPECT_TRUE(net.deaths.empty());
    net.server = true;
    // The question has a side effect on the server: it also sends the death with the unit's id,
    // whereas the client's refusal above sent nothing.
    EXPECT_TRUE(RTSUnitNetwork::MayDestroyUnit(*unit));
    EXPECT_EQ(net.deaths, std::vector<int>{unit->GetId()});
    // With no network installed the game counts as single play, whatever the recorder's flags
    // still say.
    RTSUnitNetwork::SetNetwork(nullptr);
    EXPECT_FALSE(RTSUnitNetwork::IsNetworkGame());
    EXPECT_TRUE(RTSUnitNetwork::MayDestroyUnit(*unit));
}

TEST_F(UnitNetworkTest, PostureMessagesAreCheckedBeforeAnythingChanges) {
    C_RTSBaseUnit* own = AddOrdersUnit(0, 1, 10.5f, 10.5f);
    C_RTSBaseUnit* enemy = AddOrdersUnit(1, 1, 20.5f, 10.5f);
    C_RTSBaseUnit* tank = AddOrdersUnit<C_RTSVehicleUnit>(0, 23, 30.5f, 10.5f);
    // A sender is {is it the server, the player's army}; the server goes with -1, which is no
    // army.
    const T_RTSNetSender server{true, -1}, player0{false, 0}, player1{false, 1};
    struct Case {
        bool weServe;
        T_RTSNetSender sender;
        int id;
        int posture;
        bool taken;
    };
    const Case cases[] = {
        {false, server, own->GetId(), 2, true},     // a client hears the server
        {false, server, enemy->GetId(), 1, true},
        {false, player0, own->GetId(), 1, false},   // a client hears no other client
        {true, player0, own->GetId(), 9, true},     // the server hears the soldier's player
        {true, player1, own->GetId(), 1, false},    // ... and no one else
        {true, player0, own->GetId(), 10, false},   // postures 0..9
        {true, player0, own->GetId(), -1, false},
        {true, player0, 99, 1, false},              // no unit there
        {true, player0, -1, 1, false},
        {true, player0, tank->GetId(), 1, false},   // not a soldier
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " posture " << c.posture << " server " << c.weServe);
        net.server = c.weServe;
        net.postures.clear();
        // Ids 99 and -1 and the tank give no infantry unit, so those rows check only the return
        // value and that nothing was sent.
        C_RTSInfantryUnit* unit = RTSCasts::GetInfantryUnit(manager->GetUnit(c.id));
        // The rows share their soldiers and a taken row leaves its request behind. Without this
        // reset the first row's 2 would still be there in the third row, which is refused and
        // expects 0.
        if (unit) unit->SetPosture(0), unit->RequestPosture(0, 0);
        EXPECT_EQ(RTSUnitNetwork::ReceivePosture(c.sender, c.id, c.posture), c.taken);
        // A posture taken is requested: the soldier's own step makes the change.
        if (unit) {
            EXPECT_EQ(unit->GetRequestedPosture(), c.taken ? c.posture : 0);
        }
        // The server passes on what it took from a player.
        const bool passedOn = c.taken && c.weServe;
        // Only the row with posture 9 is both taken and served, so it alone expects a message; the
        // two rows a client takes from the server expect none.
        EXPECT_EQ(net.postures.size(), passedOn ? 1u : 0u);
    }
}

// A soldier's own posture request: a client asks the server and waits for its answer; the server
// tells the clients and makes the change; single play only makes it.
TEST_F(UnitNetworkTest, APostureRequestGoesThroughTheServer) {
    C_RTSInfantryUnit* soldier = RTSCasts::GetInfantryUnit(AddOrdersUnit(0, 1, 10.5f, 10.5f));
    ASSERT_NE(soldier, nullptr);
    const struct {
        bool network, server;
        bool sent, requested;
    } cases[] = {{true, false, true, false}, {true, true, true, true}, {false, false, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.network << c.server);
        net.network = c.network;
        net.server = c.server;
        net.postures.clear();
        soldier->SetPosture(0);
        soldier->RequestPosture(0, 0);
        // Putting the body on the ground from posture 0 asks for posture 3, the number expected in
        // the message and in the request. The call returns true on a client too, although its own
        // request is still 0 then.
        EXPECT_TRUE(soldier->SetPosStatus(INFANTRY_PS_BODY_ON_GROUND, 0));
        using Sent = std::vector<std::pair<int, int>>;
        const Sent expected = c.sent ? Sent{{soldier->GetId(), 3}} : Sent{};
        EXPECT_EQ(net.postures, expected);
        EXPECT_EQ(soldier->GetRequestedPosture(), c.requested ? 3 : 0);
    }
    // The server's answer reaches the client: now the change starts there, and nothing goes back.
    net.network = true;
    net.server = false;
    net.postures.clear();
    ASSERT_TRUE(RTSUnitNetwork::ReceivePosture({true, -1}, soldier->GetId(), 3));
    EXPECT_EQ(soldier->GetRequestedPosture(), 3);
    EXPECT_TRUE(net.postures.empty());
}

TEST_F(UnitNetworkTest, MinesComeOnlyFromTheServerAndInBounds) {
    const T_RTSNetSender server{true, -1}, player{false, 0};
    // NaN compares false with every number, so a bounds check that only looks for values too small
    // or too large would let it through; the mine has to be refused all the same.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(RTSUnitNetwork::ReceiveAddMine(player, {40.5f, 0.0f, 40.5f}, 0));
    EXPECT_FALSE(RTSUnitNetwork::ReceiveAddMine(server, {40.5f, 0.0f, 40.5f}, 8));
    EXPECT_FALSE(RTSUnitNetwork::ReceiveAddMine(server, {40.5f, 0.0f, 40.5f}, -1));
    EXPECT_FALSE(RTSUnitNetwork::ReceiveAddMine(server, {nan, 0.0f, 40.5f}, 1));
    // The server lays its own mines.
    net.server = true;
    // This is the message that is taken a few lines further down; only the server flag differs.
    EXPECT_FALSE(RTSUnitNetwork::ReceiveAddMine(server, {40.5f, 0.0f, 40.5f}, 1));
    net.server = false;
    EXPECT_TRUE(manager->GetMines().empty());
    EXPECT_TRUE(RTSUnitNetwork::ReceiveAddMine(server, {40.5f, 0.0f, 40.5f}, 1));
    ASSERT_EQ(manager->GetMines().size(), 1u);
    EXPECT_EQ(manager->GetMine(0)->GetData().armyId, 1);

    // Index 0 exists but the sender is a player, while 1 and -1 lie outside a list of one mine.
    // All three must leave the mine where it is.
    EXPECT_FALSE(RTSUnitNetwork::ReceiveRemoveMine(player, 0, false));
    EXPECT_FALSE(RTSUnitNetwork::ReceiveRemoveMine(server, 1, false));
    EXPECT_FALSE(RTSUnitNetwork::ReceiveRemoveMine(server, -1, false));
    EXPECT_EQ(manager->GetMines().size(), 1u);
    EXPECT_TRUE(RTSUnitNetwork::ReceiveRemoveMine(server, 0, false));
    EXPECT_TRUE(manager->GetMines().empty());
}

}  // namespace
