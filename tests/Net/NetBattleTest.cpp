// A network battle between a server and two clients on the in-memory network, each with its own
// fake battle: what each node applies, relays and logs for orders, snapshots and the server's
// battle events, and the hostile messages each drops.
#include <gtest/gtest.h>

#include <limits>

#include <algorithm>
#include <memory>

#include "Net/NetClient.h"
#include "Net/NetServer.h"
#include "Net/NetStartup.h"
#include "NetBattleTestSupport.h"
#include "NetTestSupport.h"

namespace {

using nettest::FakeBattle;
using nettest::NetFixture;

// The defaults pass the server's checks when sent for unit 12: (10, 0, 20) is on the map and
// inside nation 1's area. The delay of 300 comes back in the applied strings, and a number shows
// there as a closing "n 2", which is absent for kNoNumber.
TNetOrder MakeOrder(std::int32_t type, float number = TNetOrder::kNoNumber) {
    TNetOrder order;
    order.SetType(type);
    order.SetPosition(10.0f, 0.0f, 20.0f);
    order.SetMaxDelay(300);
    order.SetNumber(number);
    order.SetFlags(false, true, false, false, true);
    return order;
}

// Clients send their orders with this and the server's relay uses it too, so both directions share
// one coding.
BitStream OrderMessage(int unit, const TNetOrder& order) {
    BitStream message = NetMessageBegin(ID_UNIT_ORDER);
    NetWriteUnitOrder(message, unit, order);
    return message;
}

// Index 0 of battles belongs to the server, 1 and 2 to the clients of those nations, while clients
// starts at nation 1. Time stands still between calls of Run, so a sent message has no effect
// until a test runs some milliseconds.
class NetBattle : public ::testing::Test, public NetFixture {
protected:
    // The log sink comes first, so that the start of each node is already caught. The server must
    // be started before the clients, which need its port, and hooks.localNation is set to the
    // nation of each node before that node starts or connects.
    NetBattle() {
        SetNetRoleLogSink([this](const std::string& line) { lines.push_back(line); });
        C_Config::GetInstancePtr()->NETSNAPSHOTLAPSE = 1000;
        server = std::make_unique<CNetServer>([this] { return net.CreateServer(); });
        EXPECT_TRUE(server->Init(CNetNode::kGameBattle));
        server->SetListenPort(0);
        hooks.localNation = 0;
        EXPECT_TRUE(server->Start(3, nullptr));
        server->SetBattle(&battles[0]);
        // The fake battle calls back here for orders it passes on, which closes the loop: a
        // client's order reaches battle 0 through the server and goes out again to the clients.
        battles[0].relay = [this](int unit, const TNetOrder& order) { server->SendToPeers(OrderMessage(unit, order)); };
        for (int nation = 1; nation <= 2; ++nation) {
            hooks.localNation = nation;
            // The second callback lets time pass for the whole network, server included, so a
            // client waiting inside Connect can get its answer. The client is already in the
            // vector by then and is driven by Run like the others.
            clients.push_back(std::make_unique<CNetClient>([this] { return net.CreateClient(); }, [this](std::uint32_t ms) { Run(ms); }));
            EXPECT_TRUE(clients.back()->Init(CNetNode::kGameBattle));
            // The server was given listen port 0, so the port it really has must be read back from
            // its peer.
            clients.back()->SetServerPort(server->Peer()->GetLocalAddress().port);
            EXPECT_TRUE(clients.back()->Connect("127.0.0.1"));
            clients.back()->BattleSync().SetBattle(&battles[nation]);
            battles[nation].localNation = nation;
        }
        // The connection traffic is run out and its lines dropped, so a test starts with an empty
        // log.
        Run(50);
        lines.clear();
    }
    // The nodes go first, while the network, the battles and the sink they use still exist. The
    // sink captures this fixture and must be removed before lines is destroyed, or a later log
    // line would write into a dead object.
    ~NetBattle() override {
        clients.clear();
        server.reset();
        SetNetRoleLogSink(nullptr);
    }
    // One step is a millisecond: the server, then the connected clients, then the network. A
    // relayed order needs several steps, since it travels to the server and out again; the usual
    // 20 leave room for that.
    void Run(std::uint32_t ms) {
        for (std::uint32_t i = 0; i < ms; ++i) {
            if (server) server->Control();
            // A client that is still connecting is already in the list, and its Control is held
            // back until the connection stands.
            for (auto& c : clients)
                if (c->Peer()->IsConnected()) c->Control();
            net.Advance(1);
        }
    }
    // Takes nation 1 or 2. Nation 0 is the server, and 0 - 1 cast to size_t would index far
    // outside the vector.
    CNetClient& Client(int nation) { return *clients[static_cast<std::size_t>(nation - 1)]; }
    // Matches a whole line, its closing newline included if it has one. Use LoggedStart for lines
    // that end in a figure the test can't know, such as a byte count.
    bool Logged(const std::string& text) const { return std::find(lines.begin(), lines.end(), text) != lines.end(); }
    bool LoggedStart(const std::string& text) const {
        // rfind with position 0 can match at the start of the line and nowhere else.
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(text, 0) == 0; });
    }
    std::vector<std::string> Applied(int node) const { return battles[node].applied; }

    // Members are destroyed in reverse order, so the network and the battles outlive the nodes
    // declared after them.
    MemoryNetwork net;
    FakeBattle battles[3];
    std::vector<std::string> lines;
    std::unique_ptr<CNetServer> server;
    std::vector<std::unique_ptr<CNetClient>> clients;
};

// ---- The order message

TEST(NetBattleOrderCoding, TargetFieldsFollowOnlyWhenBytes20To23AreSet) {
    // A target adds two compressed ints, and kind 1 a third one. With values this small that makes
    // 2 * 8 = 16 bits, or 24 for kind 1.
    const struct { bool target; int kind; int extraCints; } cases[] = {{false, 0, 0}, {true, 0, 2}, {true, 1, 3}, {true, 2, 2}};
    // The same order without a target is the yardstick: subtracting its length leaves just the
    // cost of the target.
    BitStream bare;
    NetWriteUnitOrder(bare, 7, MakeOrder(TNetOrder::GOTO_POS));
    for (const auto& c : cases) {
        TNetOrder order = MakeOrder(TNetOrder::GOTO_POS);
        if (c.target) {
            order.SetTargetPresent(true);
            order.targetId = 1, order.targetKind = c.kind, order.scenarioType = 0;
        }
        BitStream out;
        NetWriteUnitOrder(out, 7, order);
        // Each small cint costs 8 bits; the flag costs nothing, the block's low bytes travel whole.
        const std::uint32_t extra = out.GetNumberOfBitsUsed() - bare.GetNumberOfBitsUsed();
        EXPECT_EQ(extra, 8u * static_cast<std::uint32_t>(c.extraCints)) << c.kind;
        // The final false makes this stream read the bytes of out in place, so out has to stay
        // alive and unchanged while it is read.
        BitStream in(out.GetData(), out.GetNumberOfBytesUsed(), false);
        int unit = -1;
        TNetOrder read;
        ASSERT_TRUE(NetReadUnitOrder(in, unit, read));
        EXPECT_EQ(unit, 7);
        // The whole block is compared, so a flag or number lost on the way shows even without a
        // check of its own.
        EXPECT_EQ(read.block, order.block);
        EXPECT_EQ(read.HasTarget(), c.target);
        if (c.target) {
            EXPECT_EQ(read.targetKind, c.kind);
        }
    }
}

TEST(NetBattleOrderCoding, AShortMessageReadsNothing) {
    TNetOrder order = MakeOrder(TNetOrder::GOTO_POS);
    order.SetTargetPresent(true);
    order.targetId = 3;
    BitStream out;
    NetWriteUnitOrder(out, 7, order);
    // Two bytes less take away what the target's fields need, although the unit at the front is
    // still complete.
    BitStream in(out.GetData(), out.GetNumberOfBytesUsed() - 2, false);
    int unit = -1;
    TNetOrder read;
    EXPECT_FALSE(NetReadUnitOrder(in, unit, read));
    // The unit could be read but is not handed out: a failed read leaves the caller's value as it
    // was.
    EXPECT_EQ(unit, -1);
}

// The list comes back newest first. In the first case unit 1 has teleports numbered 1, 2 and none:
// the last one survives and takes 2, the nearest earlier number. In the last case unit 2's
// teleport stays without a number, because the 4 belongs to unit 1.
TEST(NetBattleOrderReplay, KeepsTheNewestOfEachUnitAndTypeWithTheTeleportNumber) {
    using Entry = std::pair<int, std::pair<std::int32_t, float>>;
    // Entries are compared with ==, so this mark must be an ordinary float; a NaN would make equal
    // lists differ.
    const float none = TNetOrder::kNoNumber;
    const struct { std::vector<Entry> stored; std::vector<Entry> replayed; } cases[] = {
        // Three teleports: the last, with the second's number, else the first's.
        {{{1, {35, 1}}, {1, {35, 2}}, {1, {35, none}}}, {{1, {35, 2}}}},
        {{{1, {35, 1}}, {1, {35, none}}, {1, {35, none}}}, {{1, {35, 1}}}},
        {{{1, {35, 1}}, {1, {35, 2}}, {1, {35, 3}}}, {{1, {35, 3}}}},
        // A teleport and a camouflage both go, the later first.
        {{{1, {35, none}}, {1, {6, none}}}, {{1, {6, none}}, {1, {35, none}}}},
        // Other units and other types stay.
        {{{1, {35, 4}}, {2, {35, none}}, {1, {6, 0}}, {1, {6, 9}}}, {{1, {6, 9}}, {2, {35, none}}, {1, {35, 4}}}},
    };
    for (const auto& c : cases) {
        std::vector<TNetStoredOrder> stored;
        for (const Entry& e : c.stored) stored.push_back({e.first, MakeOrder(e.second.first, e.second.second)});
        std::vector<Entry> got;
        for (const TNetStoredOrder& s : NetReplayList(stored)) got.push_back({s.unitId, {s.order.Type(), s.order.Number()}});
        EXPECT_EQ(got, c.replayed);
    }
}

// ---- Orders through the server

TEST_F(NetBattle, AnOrderOfTheOwnNationIsAppliedByTheServerAndRelayedToEveryClient) {
    // Unit 12 belongs to nation 1, the sender's own, which is what lets the order pass.
    Client(1).SendToPeers(OrderMessage(12, MakeOrder(TNetOrder::GOTO_POS)));
    Run(20);
    // The server applies the order as its own, without fromPlayer, and the clients get it as a
    // received one. The delay of 300 arrives unchanged on all three.
    EXPECT_EQ(Applied(0), (std::vector<std::string>{"order 12 1 delay 300 from 0"}));
    // The sender keeps fromPlayer for its own unit; the other client's copy has it cleared.
    EXPECT_EQ(Applied(1), (std::vector<std::string>{"receive 12 1 delay 300 from 1"}));
    EXPECT_EQ(Applied(2), (std::vector<std::string>{"receive 12 1 delay 300 from 0"}));
    EXPECT_TRUE(LoggedStart("CNetServer :: ID_UNIT_ORDER  UnitId:12 -> num bytes: "));
    EXPECT_TRUE(LoggedStart("CNetClient :: ID_UNIT_ORDER  UnitId:12 -> num bytes: "));
}

TEST_F(NetBattle, HostileOrdersAreDroppedWithALineAndNeverRelayed) {
    TNetOrder badTarget = MakeOrder(3);
    badTarget.SetTargetPresent(true);
    badTarget.targetKind = 0, badTarget.targetId = 20;
    TNetOrder badBuilding = MakeOrder(14);
    badBuilding.SetTargetPresent(true);
    badBuilding.targetKind = 1, badBuilding.scenarioType = 0, badBuilding.targetId = 2;
    TNetOrder badKind = MakeOrder(3);
    badKind.SetTargetPresent(true);
    badKind.targetKind = 5, badKind.targetId = 0;
    // Each row breaks one rule at or near its limit. The test map has units 0 to 19 and buildings
    // 0 and 1, and order types end at 35, so 20, 2 and 36 are the first values past the end. Unit
    // 2 exists but belongs to nation 0.
    const struct { int unit; TNetOrder order; const char* line; } cases[] = {
        {2, MakeOrder(1), ": ID_UNIT_ORDER  UnitId:2 of nation 0 refused: not the sender's\n"},
        {20, MakeOrder(1), ": ID_UNIT_ORDER refused: unit 20 out of range\n"},
        {-1, MakeOrder(1), ": ID_UNIT_ORDER refused: unit -1 out of range\n"},
        {12, MakeOrder(36), ": ID_UNIT_ORDER refused: order type 36 out of range\n"},
        {12, badTarget, ": ID_UNIT_ORDER refused: target 20 of kind 0 type 0 out of range\n"},
        {12, badBuilding, ": ID_UNIT_ORDER refused: target 2 of kind 1 type 0 out of range\n"},
        {12, badKind, ": ID_UNIT_ORDER refused: target 0 of kind 5 type 0 out of range\n"},
    };
    for (const auto& c : cases) {
        // Cleared for each case, or two rows with similar refusals could be satisfied by the same
        // line.
        lines.clear();
        Client(1).SendToPeers(OrderMessage(c.unit, c.order));
        Run(20);
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(c.line) != std::string::npos; }))
            << c.line;
    }
    // The message holds the unit and then ends, so the order itself is missing. It must be
    // reported as unreadable before any check of its content.
    BitStream cut = NetMessageBegin(ID_UNIT_ORDER);
    cut.WriteCompressed(std::int32_t{12});
    Client(1).SendToPeers(cut);
    Run(20);
    EXPECT_TRUE(LoggedStart("CNetServer :"));
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.find("ID_UNIT_ORDER unreadable") != std::string::npos; }));
    // The applied lists were not cleared in the loop, so these three checks cover all the cases
    // above at once, the sender's own battle included.
    EXPECT_TRUE(Applied(0).empty());
    EXPECT_TRUE(Applied(1).empty());
    EXPECT_TRUE(Applied(2).empty());
}

// A teleport places a unit during the deployment inside its player's area (nation 1: z < 50 on
// the test map); any order's position is a number on the map, or the no-position mark.
TEST_F(NetBattle, TeleportsOnlyPlaceUnitsInTheDeploymentAndEveryPositionIsOnTheMap) {
    // The first is a finite float, so a test for infinity would let it through. NaN fails every
    // ordering comparison, so a check that only asks whether a value is below or above a bound
    // would accept it.
    const float huge = -3e38f, nan = std::numeric_limits<float>::quiet_NaN();
    auto at = [](std::int32_t type, float x, float y, float z) {
        TNetOrder order = MakeOrder(type);
        order.SetPosition(x, y, z);
        return order;
    };
    // A null line means the order is accepted. (-1, -1, -1) is the no-position mark: fine for
    // GOTO_POS, refused for a teleport, which needs a real place. z = 80 is on the map but beyond
    // nation 1's limit of 50. The huge teleport after the deployment is reported as off the map,
    // so the position is checked before the phase.
    const struct { bool positioning; TNetOrder order; const char* line; } cases[] = {
        {true, at(TNetOrder::TELEPORT, 10.0f, 0.0f, 20.0f), nullptr},
        {true, at(TNetOrder::TELEPORT, -1.0f, -1.0f, -1.0f), "refused: teleport of unit 12 to (-1, -1, -1) outside the sender's deployment area"},
        {true, at(TNetOrder::TELEPORT, 10.0f, 0.0f, 80.0f), "refused: teleport of unit 12 to (10, 0, 80) outside the sender's deployment area"},
        {false, at(TNetOrder::TELEPORT, 10.0f, 0.0f, 20.0f), "refused: teleport of unit 12 to (10, 0, 20) after the deployment"},
        {false, at(TNetOrder::TELEPORT, huge, 0.0f, huge), "refused: position (-3e+38, 0, -3e+38) off the map"},
        {false, at(TNetOrder::GOTO_POS, 150.0f, 0.0f, 20.0f), "refused: position (150, 0, 20) off the map"},
        {false, at(TNetOrder::GOTO_POS, nan, 0.0f, 20.0f), "refused: position (nan, 0, 20) off the map"},
        {false, at(TNetOrder::GOTO_POS, 10.0f, std::numeric_limits<float>::infinity(), 20.0f), "refused: position (10, inf, 20) off the map"},
        {false, at(TNetOrder::GOTO_POS, -1.0f, -1.0f, -1.0f), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line ? c.line : "accepted");
        lines.clear();
        battles[0].applied.clear();
        battles[2].applied.clear();
        // An order accepted in the deployment stays stored. Left there, the first case's teleport
        // would make the second look taken.
        server->BattleOrders().Clear();
        battles[0].positioning = c.positioning;
        Client(1).SendToPeers(OrderMessage(12, c.order));
        Run(20);
        // Accepted orders end in one of two places: in the store while units are being placed, or
        // in the battle once it runs.
        const bool taken = !Applied(0).empty() || !server->BattleOrders().GetStoredOrders().empty();
        if (!c.line) {
            EXPECT_TRUE(taken);
            continue;
        }
        const std::string line = std::string(": ID_UNIT_ORDER ") + c.line + "\n";
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            // Clients log into the same sink, so the line must also start with the server's name.
            return l.rfind("CNetServer :", 0) == 0 && l.find(line) != std::string::npos;
        })) << ::testing::PrintToString(lines);
        EXPECT_FALSE(taken);
        EXPECT_TRUE(Applied(2).empty()) << "never relayed";
    }
}

TEST_F(NetBattle, DeploymentOrdersAreStoredThenReplayedToEveryoneAtTheStart) {
    // This alone makes the server store orders instead of applying and relaying them.
    battles[0].positioning = true;
    // The client turned its moves into teleports at once (the units' own rule) and sends them.
    TNetOrder teleport = MakeOrder(TNetOrder::TELEPORT, 1.0f);
    // The delay differs from the camouflage order's 300, so the replayed strings show that each
    // order kept its own.
    teleport.SetMaxDelay(0);
    Client(1).SendToPeers(OrderMessage(12, teleport));
    teleport.SetNumber(2.0f);
    Client(1).SendToPeers(OrderMessage(12, teleport));
    Client(1).SendToPeers(OrderMessage(12, MakeOrder(TNetOrder::CAMOUFLAGE)));
    // The newest teleport carries no number, so the replay has to find the 2 sent before it.
    teleport.SetNumber(TNetOrder::kNoNumber);
    Client(1).SendToPeers(OrderMessage(12, teleport));
    Run(20);
    // All four orders are kept as they came; they are thinned out when the battle starts, not when
    // they are stored.
    EXPECT_EQ(server->BattleOrders().GetStoredOrders().size(), 4u);
    EXPECT_TRUE(Applied(0).empty());
    EXPECT_TRUE(Applied(2).empty());
    server->StartNetworkBattle();
    Run(20);
    EXPECT_TRUE(server->BattleOrders().GetStoredOrders().empty());
    // Four stored orders become two, newest first: the last teleport with the number 2, then the
    // camouflage. The battle begins before it is given any of them.
    EXPECT_EQ(Applied(0), (std::vector<std::string>{"begin", "order 12 35 delay 0 from 0 n 2", "order 12 6 delay 300 from 0"}));
    EXPECT_EQ(Applied(2), (std::vector<std::string>{"receive 12 35 delay 0 from 0 n 2", "receive 12 6 delay 300 from 0"}));
    // The first snapshot follows the replay.
    EXPECT_EQ(server->BattleSync().GetSnapshotsSent(), 1);
    EXPECT_EQ(Client(2).BattleSync().GetSnapshotsRead(), 1);
}

// ---- The client's table

TEST_F(NetBattle, TheClientTableHoldsExactlyTheSixtyHandlersItDeclares) {
    const std::vector<std::uint8_t> handled = NetHandledIds(NetRole::Client);
    // A handler added to or removed from the client changes this count as well as the declared
    // list.
    EXPECT_EQ(handled.size(), 60u);
    // The client as the game makes it: peer, battle, campaign and treaty handlers together.
    std::vector<std::uint8_t> registered;
    for (int id = 0; id < 256; ++id)
        if (Client(1).Dispatcher().HasHandler(static_cast<std::uint8_t>(id))) registered.push_back(static_cast<std::uint8_t>(id));
    // The ids were gathered in rising order and vectors compare by position, so the declared list
    // must be sorted the same way.
    EXPECT_EQ(registered, handled);
    for (const std::uint8_t id : {ID_UNIT_ORDER, ID_POS_AND_LIFE_UPDATE, ID_SNAPSHOT, ID_DESTROY_UNIT, ID_INFANTRY_POSTURE,
                                  ID_UNIT_STANCE, ID_NEW_MINE, ID_REMOVE_MINE, ID_UPDATED_PATH, ID_TRENCH_MANAGEMENT,
                                  ID_BUILDING_LIFE, ID_BUILDING_CAMOUFLAGE, ID_SKY_UPDATE, ID_MAN_MOVE_PHASE,
                                  ID_MAN_TREATY_NEGOTIATION, ID_MAN_MOVE_UNIT_BTW_ARMIES})
        EXPECT_TRUE(Client(1).Dispatcher().HasHandler(id)) << int(id);
}

// ---- Snapshots

TEST(NetBattleSnapshotLapse, MissingOrNonPositiveMeansASecond) {
    // Zero and negative settings fall back to 1000 ms; from 1 upwards the value is used as it is,
    // however short.
    const struct { int configured; std::uint32_t lapse; } cases[] = {{-1, 1000}, {0, 1000}, {1, 1}, {250, 250}, {1000, 1000}};
    for (const auto& c : cases) EXPECT_EQ(NetSnapshotLapse(c.configured), c.lapse) << c.configured;
}

TEST_F(NetBattle, AtSixtyFramesASnapshotGoesAboutOnceASecondAndNoneWhilePaused) {
    // Starts the interval here, so the time spent on connecting doesn't bring the first snapshot
    // forward.
    server->BattleSync().SetLastSnapshot(server->Now());
    int sent = 0;
    // Frames of 17, 17 and 16 ms make 50 ms for three, so 600 frames last 10000 ms. The send is
    // tried before each frame's time passes, the last time at about 9984 ms, which is why nine is
    // as good as ten.
    for (int frame = 0; frame < 600; ++frame) {  // ten seconds
        sent += server->BattleSync().SendSnapshot(*server, false, true) ? 1 : 0;
        Run(frame % 3 == 2 ? 16 : 17);
    }
    EXPECT_GE(sent, 9);
    EXPECT_LE(sent, 10);
    int paused = 0;
    for (int frame = 0; frame < 300; ++frame) {
        // The last argument is false for a paused battle. The loop covers 300 * 16 = 4800 ms, in
        // which several snapshots would otherwise be due.
        paused += server->BattleSync().SendSnapshot(*server, false, false) ? 1 : 0;
        Run(16);
    }
    EXPECT_EQ(paused, 0);
}

// Snapshots whose bytes on the wire pass the budget wait until their bytes are paid for; small
// ones go at the interval again. Every joiner reads each one in step.
TEST_F(NetBattle, LargeSnapshotsArePacedByTheirBytesOnTheWire) {
    const struct {
        std::size_t padding;
        int least, most;
    } cases[] = {
        {0, 9, 10},           // the interval
        {96 * 1024, 9, 10},   // half a second's budget: still the interval
        {768 * 1024, 2, 3},   // four seconds' worth
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.padding);
        // The readers get the same padding as the writer, so both sides agree on the length of the
        // snapshot.
        for (FakeBattle& battle : battles) battle.padding = c.padding;
        server->BattleSync().SetLastSnapshot(server->Now());
        int sent = 0;
        for (int frame = 0; frame < 600; ++frame) {  // ten seconds
            sent += server->BattleSync().SendSnapshot(*server, false, true) ? 1 : 0;
            Run(frame % 3 == 2 ? 16 : 17);
        }
        // Gives the last snapshot time to arrive before the states are compared.
        Run(200);
        EXPECT_GE(sent, c.least);
        EXPECT_LE(sent, c.most);
        const std::uint32_t pace = server->BattleSync().GetPaceMs();
        // Only the 768 KB row lies above this mark. Half a second for 96 KB means 192 KB a second,
        // so 768 KB take 768 / 192 = 4 seconds, or a pace of about 4000 ms. Sends near seconds 1,
        // 5 and 9 give the three allowed at most.
        if (c.padding > 512 * 1024) {
            EXPECT_GT(pace, 3900u);
            EXPECT_LT(pace, 4100u);
        } else {
            EXPECT_LT(pace, 1000u);
        }
        for (int i = 1; i <= 2; ++i) EXPECT_EQ(battles[i].state, battles[0].state);
    }
    EXPECT_TRUE(LoggedStart("CNetServer : ID_SNAPSHOT paced: "));
    // A small one after them: the interval again.
    for (FakeBattle& battle : battles) battle.padding = 0;
    // The first true sends at once, without waiting for the interval or for the four seconds of
    // the large one. The pace is then worked out anew from the small size.
    ASSERT_TRUE(server->BattleSync().SendSnapshot(*server, true, true));
    EXPECT_LT(server->BattleSync().GetPaceMs(), 1000u);
    EXPECT_TRUE(Logged("CNetServer : ID_SNAPSHOT back at its interval\n"));
}

TEST_F(NetBattle, SnapshotsKeepTheClientsInStepThroughTheKeptArchives) {
    battles[0].time = 12345;
    for (int round = 0; round < 2; ++round) {
        // The states differ between the rounds, i * 3 and then i * 4, so unit 5 goes from 15 to
        // 20. A client that kept the first round's values would be found out in the second.
        for (int i = 0; i < FakeBattle::kUnits; ++i) battles[0].state[static_cast<std::size_t>(i)] = i * (round + 3);
        lines.clear();
        ASSERT_TRUE(server->BattleSync().SendSnapshot(*server, true, true));
        Run(20);
        EXPECT_EQ(battles[1].state, battles[0].state);
        EXPECT_EQ(battles[2].state, battles[0].state);
        // Both ends log the same hash.
        const std::string hash = NetStateHashLine("CNetServer", battles[0].GetStateHash()).substr(10);
        EXPECT_TRUE(Logged("CNetServer" + hash));
        EXPECT_TRUE(Logged("CNetClient" + hash));
    }
    // The client's line counts what follows the 4-byte time.
    std::string sending;
    for (const std::string& l : lines)
        if (l.rfind("CNetServer : Sending... ID_SNAPSHOT -> num bytes: ", 0) == 0) sending = l;
    // The byte count is the last word of the server's line. The client's figure is 5 lower: one
    // byte of message id and four of time come before the part it counts.
    const int total = std::stoi(sending.substr(sending.rfind(' ') + 1));
    EXPECT_TRUE(Logged("CNetClient : ID_SNAPSHOT -> num bytes: " + std::to_string(total - 5) + "\n"));
    // One archive on each side for every snapshot of the game.
    ASSERT_EQ(battles[1].snapshotArchives.size(), 2u);
    // The pointers are compared, not the contents: both rounds must go through the very same
    // archive object, on each side.
    EXPECT_EQ(battles[1].snapshotArchives[0], battles[1].snapshotArchives[1]);
    EXPECT_EQ(battles[0].snapshotArchives[0], battles[0].snapshotArchives[1]);
}

// The end of a network battle is asked on the state every instance shares: the server's as it
// sends a snapshot, each client's as it has read one; never on a snapshot that could not be read.
TEST_F(NetBattle, EveryInstanceAsksForTheEndOnTheStateOfEachSnapshot) {
    for (int round = 0; round < 2; ++round) {
        // Unit 5 has 5 in the first round and 15 in the second, so the two hashes can be told
        // apart.
        for (int i = 0; i < FakeBattle::kUnits; ++i) battles[0].state[static_cast<std::size_t>(i)] = i + 10 * round;
        ASSERT_TRUE(server->BattleSync().SendSnapshot(*server, true, true));
        Run(20);
    }
    ASSERT_EQ(battles[0].inStepHashes.size(), 2u);
    // Were the two hashes equal, the comparisons below could not show that each snapshot was asked
    // on its own state.
    EXPECT_NE(battles[0].inStepHashes[0], battles[0].inStepHashes[1]);
    EXPECT_EQ(battles[1].inStepHashes, battles[0].inStepHashes);
    EXPECT_EQ(battles[2].inStepHashes, battles[0].inStepHashes);
    battles[1].failRead = true;
    ASSERT_TRUE(server->BattleSync().SendSnapshot(*server, true, true));
    Run(20);
    EXPECT_EQ(battles[1].inStepHashes.size(), 2u) << "asked on a snapshot it could not read";
}

TEST_F(NetBattle, AFailedSnapshotAsksForAFreshOneAndASecondFailureEndsTheGame) {
    // The flag stays set, so the fresh snapshot fails as well. The first failure sends a request
    // to the server, which answers with a new snapshot to all clients; the second ends the game
    // for client 1 alone.
    battles[1].failRead = true;
    ASSERT_TRUE(server->BattleSync().SendSnapshot(*server, true, true));
    Run(30);
    EXPECT_TRUE(Logged("CNetClient : ID_SNAPSHOT cannot be read: asking for a full one\n"));
    EXPECT_TRUE(LoggedStart("CNetServer :"));
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.find("ID_SNAPSHOT requested afresh") != std::string::npos; }));
    // The fresh snapshot went to everyone; the other client read both.
    EXPECT_EQ(server->BattleSync().GetSnapshotsSent(), 2);
    EXPECT_EQ(Client(2).BattleSync().GetSnapshotsRead(), 2);
    EXPECT_TRUE(Client(1).BattleSync().HasEndedGame());
    EXPECT_EQ(Applied(1).back().rfind("end ", 0), 0u);
    EXPECT_TRUE(Logged("CNetClient : ID_SNAPSHOT cannot be read again: the game ends\n"));
}

TEST_F(NetBattle, RequestsForAFreshSnapshotAreHonouredOncePerInterval) {
    // A client's request is the snapshot id with nothing after it. Of three in a row one is
    // honoured and two are ignored.
    for (int i = 0; i < 3; ++i) Client(2).SendToPeers(NetMessageBegin(ID_SNAPSHOT));
    Run(30);
    EXPECT_EQ(server->BattleSync().GetSnapshotsSent(), 1);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("request ignored") != std::string::npos; }), 2);
    // Once the interval of 1000 ms has passed, a request counts again. The total of 2 is exact
    // because Control does not send timed snapshots by itself here.
    Run(1000);
    Client(2).SendToPeers(NetMessageBegin(ID_SNAPSHOT));
    Run(30);
    EXPECT_EQ(server->BattleSync().GetSnapshotsSent(), 2);
}

TEST_F(NetBattle, AClientThatReadsTheFreshSnapshotGoesOn) {
    battles[1].failRead = true;
    ASSERT_TRUE(server->BattleSync().SendSnapshot(*server, true, true));
    Run(1);
    // Goes on a millisecond at a time to catch the moment between the first failure and the
    // arrival of the fresh snapshot. Clearing the flag any later would let the second read fail
    // too and end the game.
    for (int i = 0; i < 5 && Client(1).BattleSync().GetSnapshotsRead() == 0; ++i) {
        Run(1);
        if (LoggedStart("CNetClient : ID_SNAPSHOT cannot be read: asking")) battles[1].failRead = false;
    }
    Run(30);
    EXPECT_FALSE(Client(1).BattleSync().HasEndedGame());
    // The failed snapshot is not counted as read, so the fresh one makes 1.
    EXPECT_EQ(Client(1).BattleSync().GetSnapshotsRead(), 1);
    EXPECT_EQ(battles[1].state, battles[0].state);
}

// ---- The server's events at the clients

TEST_F(NetBattle, EventsAreAppliedByTheClientsAndBadOnesDroppedWithALine) {
    // The removal message names a mine by its index, and the client logs position and nation from
    // its own list. Without this entry mine 0 would be out of range there.
    battles[1].mines = battles[2].mines = {{1, 2, 3}};
    battles[1].mineNations = battles[2].mineNations = {4};
    const float at[3] = {5.0f, 0.0f, 6.0f};
    const float sky[6] = {0.5f, 0.1f, 0.2f, 0.3f, 0.4f, 0.0f};
    // A null line means that the log is not checked. A posture for a vehicle changes nothing,
    // while an id outside the map is dropped with a line. The sky's 0.5 comes back as 0.499992
    // because it travels with less precision. Logged compares whole lines, so the two building
    // texts without a newline are complete as they stand.
    const struct { BitStream message; std::vector<std::string> applied; const char* line; } cases[] = {
        {NetBuildDestroyUnit(4), {"destroy 4"}, "CNetClient :: ID_DESTROY_UNIT  UnitId:4\n"},
        {NetBuildDestroyUnit(20), {}, "CNetClient : ID_DESTROY_UNIT dropped: unit 20\n"},
        {NetBuildPosture(2, 3), {"posture 2 3"}, nullptr},
        {NetBuildPosture(FakeBattle::kVehicleA, 3), {}, nullptr},
        {NetBuildPosture(-4, 3), {}, "CNetClient : ID_INFANTRY_POSTURE dropped: unit -4\n"},
        {NetBuildStance(7, 2), {"stance 7 2"}, nullptr},
        {NetBuildStance(25, 2), {}, "CNetClient : ID_UNIT_STANCE dropped: unit 25\n"},
        {NetBuildNewMine(at, 1), {"mine 1"}, "CNetClient :: ID_NEW_MINE  Pos: x->5.000000 y->0.000000 z->6.000000 . Nation ->1\n"},
        {NetBuildNewMine(at, 47), {}, "CNetClient : ID_NEW_MINE dropped: nation 47\n"},
        {NetBuildRemoveMine(0, false), {"sweep 0"}, "CNetClient :: ID_REMOVE_MINE  Pos: x->1.000000 y->2.000000 z->3.000000 . Nation ->4\n"},
        {NetBuildRemoveMine(3, true), {}, "CNetClient : ID_REMOVE_MINE dropped: mine 3\n"},
        {NetBuildBuildingLife(1, 40.0f), {"life 1 40"}, "CNetClient :: ID_BUILDING_LIFE  Building: 1 Life: 40.000000"},
        {NetBuildBuildingLife(2, 40.0f), {}, "CNetClient : ID_BUILDING_LIFE dropped: building 2\n"},
        {NetBuildCamouflage(0, true), {"camouflage 0 1"}, "CNetClient :: ID_BUILDING_CAMOUFLAGE  Building: 0 Camouflage: 1"},
        {NetBuildSky(sky), {"sky battle 0.499992"}, nullptr},
        {NetBuildTrench(FakeBattle::kEngineer, true, at, 0.0f, 1.0f), {}, "CNetClient : ID_TRENCH_MANAGEMENT dropped: vehicle 5\n"},
    };
    for (const auto& c : cases) {
        battles[1].applied.clear();
        lines.clear();
        server->SendToPeers(c.message);
        Run(20);
        EXPECT_EQ(Applied(1), c.applied) << (c.line ? c.line : "");
        if (c.line) {
            EXPECT_TRUE(Logged(c.line)) << c.line;
        }
    }
}

// A unit without an id is never named to the others: the death of unit -1 goes nowhere, with a line.
TEST_F(NetBattle, TheServerNeverSendsTheDeathOfAUnitWithoutAnId) {
    // Both deaths are asked for, so the second proves that the sending works and that the first
    // was held back for its id.
    lines.clear();
    server->BattleSync().SendDestroyUnit(*server, -1);
    server->BattleSync().SendDestroyUnit(*server, 4);
    Run(20);
    EXPECT_TRUE(Logged("CNetServer : ID_DESTROY_UNIT not sent: the unit has no id (-1)\n"));
    // A client that had received unit -1 would have logged the drop, so the absence of that line
    // shows the message never went out.
    EXPECT_FALSE(Logged("CNetClient : ID_DESTROY_UNIT dropped: unit -1\n"));
    EXPECT_EQ(Applied(1), std::vector<std::string>{"destroy 4"});
}

TEST_F(NetBattle, ASkyMessageBeforeTheBattleSetsTheTimeOfDayToo) {
    // Only the client is put back into the deployment. The same message is then applied as "sky
    // set-up" and not as "sky battle".
    battles[1].positioning = true;
    const float sky[6] = {0.25f, 0, 0, 0, 0, 0};
    server->SendToPeers(NetBuildSky(sky));
    Run(20);
    ASSERT_EQ(Applied(1).size(), 1u);
    EXPECT_EQ(Applied(1)[0].rfind("sky set-up ", 0), 0u);
}

// A trench message is only queued when it arrives. ApplyTrenchOperations carries it out later, and
// a dig stays in the queue until the vehicle's position and rotation are close enough to the
// server's.
TEST_F(NetBattle, TrenchOperationsWaitForTheVehicleAndALeaveCancelsAPendingDig) {
    const float at[3] = {10.0f, 0.0f, 10.0f};
    CNetBattleClientSync& sync = Client(1).BattleSync();
    const int v = FakeBattle::kVehicleA;
    battles[1].vehiclePos[v] = {10.1f, 0.0f, 10.1f};  // within 0.2
    // The rotation is off by exactly the limit passed below, and that still counts as too far. The
    // position, 0.1 off in x and z, would pass, so the rotation alone holds the dig back.
    battles[1].vehicleRot[v] = 0.15f;                  // 0.15 away
    server->SendToPeers(NetBuildTrench(v, true, at, 0.0f, 90.0f));
    Run(20);
    // The position travels as a length and a direction, so its digits may differ in the last place.
    EXPECT_TRUE(LoggedStart("CNetClient :: ID_TRENCH_MANAGEMENT  Vehicle: 3 Create: 1Rotacion Y:0.000000 Pos: x->"));
    EXPECT_NE(lines.back().find(" Orientation: 90.000000"), std::string::npos);
    sync.ApplyTrenchOperations(0.2f, 0.15f);
    EXPECT_TRUE(Applied(1).empty());
    EXPECT_EQ(sync.GetTrenchOperations().size(), 1u);
    // A second dig replaces the first; a leave then cancels it, with no line.
    server->SendToPeers(NetBuildTrench(v, true, at, 0.0f, 45.0f));
    Run(20);
    EXPECT_EQ(sync.GetTrenchOperations().size(), 1u);
    // The queue still has one entry and the orientation went from 90 to 45: a vehicle has one
    // pending operation, and the newest dig wins.
    EXPECT_EQ(sync.GetTrenchOperations()[0].orientation, 45.0f);
    lines.clear();
    // The dig had not been made yet, so there is no trench to leave. Both operations vanish, and
    // the log was cleared just before to show that this happens without a line.
    server->SendToPeers(NetBuildTrench(v, false, at, 1.0f, 0.0f));
    Run(20);
    EXPECT_TRUE(sync.GetTrenchOperations().empty());
    EXPECT_TRUE(lines.empty()) << (lines.empty() ? "" : lines[0]);
    // Once the vehicle stands as the server's did, the dig is made.
    server->SendToPeers(NetBuildTrench(v, true, at, 0.0f, 90.0f));
    Run(20);
    // 0.05 is below the limit of 0.15, so the dig sent last goes through with its own orientation
    // of 90.
    battles[1].vehicleRot[v] = 0.05f;
    sync.ApplyTrenchOperations(0.2f, 0.15f);
    EXPECT_EQ(Applied(1), (std::vector<std::string>{"entrench 3 90"}));
    // With no dig pending, the leave is queued like any other operation and carried out by the
    // next call.
    server->SendToPeers(NetBuildTrench(v, false, at, 1.0f, 0.0f));
    Run(20);
    sync.ApplyTrenchOperations(0.2f, 0.15f);
    EXPECT_EQ(Applied(1).back(), "unentrench 3");
}

// ---- Shared changes a client asks for

TEST_F(NetBattle, PostureStanceAndCamouflageRequestsOfTheOwnNationOnly) {
    // An empty list means the request is refused. Units 12 and building 1 pass for nation 1. Unit
    // 2 and building 0 exist but are not accepted from this client, 40 and 9 are out of range, and
    // a vehicle takes no posture.
    const struct { BitStream message; std::vector<std::string> server; } cases[] = {
        {NetBuildPosture(12, 3), {"posture 12 3 relay"}},
        {NetBuildPosture(FakeBattle::kVehicleB, 3), {}},
        {NetBuildPosture(2, 3), {}},
        {NetBuildStance(12, 1), {"stance 12 1"}},
        {NetBuildStance(1, 1), {}},
        {NetBuildStance(40, 1), {}},
        {NetBuildCamouflage(1, true), {"camouflage 1 1 share"}},
        {NetBuildCamouflage(0, true), {}},
        {NetBuildCamouflage(9, true), {}},
    };
    for (const auto& c : cases) {
        // Cleared for each request, so an empty result means this one changed nothing.
        battles[0].applied.clear();
        Client(1).SendToPeers(c.message);
        Run(20);
        EXPECT_EQ(Applied(0), c.server);
    }
    // Nothing reached the clients: the server's own setters relay what they change.
    EXPECT_TRUE(Applied(1).empty());
    EXPECT_TRUE(Applied(2).empty());
    EXPECT_TRUE(LoggedStart("CNetServer :"));
}

// ---- Paths

TEST_F(NetBattle, APathGoesForGroundUnitsInTheBattleThroughAFreshArchiveEachTime) {
    // Nothing is sent for an aircraft, and in the deployment not even for ground unit 4, which is
    // accepted once the battle runs.
    EXPECT_FALSE(server->BattleSync().SendUpdatedPath(*server, FakeBattle::kAircraft));
    battles[0].positioning = true;
    EXPECT_FALSE(server->BattleSync().SendUpdatedPath(*server, 4));
    battles[0].positioning = false;
    ASSERT_TRUE(server->BattleSync().SendUpdatedPath(*server, 4));
    ASSERT_TRUE(server->BattleSync().SendUpdatedPath(*server, 7));
    Run(20);
    // The second path arrives whole after the first, so neither depends on what an earlier archive
    // had already written.
    EXPECT_EQ(Applied(1), (std::vector<std::string>{"path 4 40", "path 7 70"}));
    EXPECT_EQ(server->BattleSync().GetPathsSent(), 2);
    EXPECT_EQ(Client(1).BattleSync().GetPathsRead(), 2);
    // Paths never touch the snapshots' archive.
    server->BattleSync().SendSnapshot(*server, true, true);
    Run(20);
    ASSERT_EQ(battles[1].snapshotArchives.size(), 1u);
    for (const CSerializer* archive : battles[1].pathArchives) EXPECT_NE(archive, battles[1].snapshotArchives[0]);
}

}  // namespace
