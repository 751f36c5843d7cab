/*
 * Drives client and server peers over an in-memory network whose clock moves only when a test
 * advances it, so delays, timeouts and losses are checked to the millisecond without sockets.
 * MemoryRig owns the network, the server and its clients: AddClient starts a connection, Run
 * alternates reading the peers with moving the clock, and the packets read pile up in one list per
 * peer. Tests compare those lists as sequences of packet ids, and often clear them once the
 * connection is up. Two further tests feed the message packing functions directly, and a later one
 * sends the same kinds of message through the peers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Net/BitStream.h"
#include "Platform/Net/NetPack.h"
#include "Platform/Net/NetPeer.h"

namespace netpeer_memory_test {

std::vector<unsigned char> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// A server and its clients on one in-memory network, pumped a millisecond at a time.
struct MemoryRig {
    // Declared before the server and the clients because the server's initializer already uses it,
    // and because members are destroyed in reverse order, so the network outlives the peers made
    // from it.
    MemoryNetwork net;
    std::unique_ptr<NetServerPeer> server = net.CreateServer();
    std::vector<std::unique_ptr<NetClientPeer>> clients;
    std::vector<std::unique_ptr<NetPacket>> atServer;
    // Runs parallel to clients: entry i holds what client i has received. AddClient grows both
    // together, and Pump indexes one by the other.
    std::vector<std::vector<std::unique_ptr<NetPacket>>> atClient;
    std::uint16_t port = 0;

    // The port is read back after Start and kept for AddClient to connect to, so no test has to
    // pick a port for its server.
    explicit MemoryRig(std::uint16_t allowed) {
        server->SetStaticData("host", 4);
        EXPECT_TRUE(server->Start(allowed, 0, 0));
        port = server->GetLocalAddress().port;
    }

    // Only starts the attempt: the client is connected after a later Run, not on return. The name
    // goes in as static data before Connect, as that is what the server gets to see. The reference
    // is to the peer itself, not to the vector's element, so it stays valid when more clients are
    // added.
    NetClientPeer& AddClient(const std::string& name) {
        clients.push_back(net.CreateClient());
        atClient.emplace_back();
        clients.back()->SetStaticData(name.data(), name.size());
        EXPECT_TRUE(clients.back()->Connect("127.0.0.1", port, 0, 0));
        return *clients.back();
    }

    // Reads each peer until Receive gives null, so several packets that arrive in the same
    // millisecond are all collected, in order.
    void Pump() {
        while (auto p = server->Receive()) atServer.push_back(std::move(p));
        for (std::size_t i = 0; i < clients.size(); ++i)
            while (auto p = clients[i]->Receive()) atClient[i].push_back(std::move(p));
    }

    // Reads before each step of the clock and so lets the peers answer what came in the
    // millisecond before.
    void Run(std::uint32_t ms) {
        for (std::uint32_t i = 0; i < ms; ++i) {
            Pump();
            net.Advance(1);
        }
        // Collects what arrived with the last step. Without it a message due at millisecond 40
        // would not be in the lists after Run(39) and Run(1).
        Pump();
    }

    // Keeps the order of arrival, so comparing the result with a full list also catches a packet
    // too many, one missing or two swapped.
    static std::vector<int> Ids(const std::vector<std::unique_ptr<NetPacket>>& packets) {
        std::vector<int> ids;
        for (const auto& p : packets) ids.push_back(p->Id());
        return ids;
    }
};

TEST(NetPeerMemory, ConnectGivesAcceptedAfterStaticDataAndNewConnectionAtServer) {
    MemoryRig rig(3);
    NetClientPeer& client = rig.AddClient("alice");
    EXPECT_FALSE(client.IsConnected());
    rig.Run(20);
    // The client has the server's static data (28) before it is told that it is accepted (16), so
    // that data can be used as soon as the acceptance is read. The server in turn hears of the
    // connection (18) before the client's data (28).
    EXPECT_EQ(MemoryRig::Ids(rig.atClient[0]), (std::vector<int>{28, 16}));
    EXPECT_EQ(MemoryRig::Ids(rig.atServer), (std::vector<int>{18, 28}));
    EXPECT_TRUE(client.IsConnected());
    EXPECT_EQ(client.GetServerStaticData(), Bytes("host"));
    const NetAddress self = client.GetLocalAddress();
    EXPECT_EQ(rig.atServer[0]->sender, self);
    EXPECT_EQ(rig.atServer[0]->playerIndex, 0);
    EXPECT_EQ(rig.server->GetAddressFromIndex(0), self);
    EXPECT_EQ(rig.server->GetStaticData(self), Bytes("alice"));
    EXPECT_EQ(rig.server->GetConnectionCount(), 1);
}

TEST(NetPeerMemory, AClientBeyondTheAllowedIsRefusedAsFull) {
    MemoryRig rig(3);
    for (const char* name : {"a", "b", "c", "d"}) rig.AddClient(name);
    rig.Run(50);
    // The refusal (19) is all the fourth client gets: no static data and no acceptance. It carries
    // two bytes, the id and the reason; the size is asserted first because the next check reads
    // the second byte.
    ASSERT_EQ(MemoryRig::Ids(rig.atClient[3]), (std::vector<int>{19}));
    ASSERT_EQ(rig.atClient[3][0]->data.size(), 2u);
    EXPECT_EQ(rig.atClient[3][0]->data[1], static_cast<unsigned char>(NetRefusal::Full));
    EXPECT_FALSE(rig.clients[3]->IsConnected());
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(rig.clients[i]->IsConnected());
    EXPECT_EQ(rig.server->GetConnectionCount(), 3);
    // Each comparison adds 0 or 1. Three and not four means the refused client never showed up as
    // a new connection at the server.
    int incoming = 0;
    for (const auto& p : rig.atServer) incoming += p->Id() == 18;
    EXPECT_EQ(incoming, 3);
}

TEST(NetPeerMemory, AnAdmittedClientRefusedWithAReasonGetsTheRefusalAfterWhatWasSentBefore) {
    MemoryRig rig(3);
    NetClientPeer& refused = rig.AddClient("a");
    NetClientPeer& staying = rig.AddClient("b");
    rig.Run(20);
    ASSERT_TRUE(refused.IsConnected());
    const NetAddress address = refused.GetLocalAddress();
    // Drops the packets of the connecting phase, so the check for an empty list further down
    // speaks only of what the refusal causes.
    rig.atServer.clear();
    const unsigned char message[2] = {90, 1};
    // Sent right before the refusal with no Run between them, so both are under way together and
    // the order 90, 19 at the client shows that the refusal does not overtake the message.
    ASSERT_TRUE(rig.server->Send(message, 2, NetPriority::High, NetReliability::ReliableOrdered, 0, address, false));
    rig.server->RefuseConnection(address, NetRefusal::Full);
    rig.Run(20);
    ASSERT_EQ(MemoryRig::Ids(rig.atClient[0]), (std::vector<int>{28, 16, 90, 19}));
    ASSERT_EQ(rig.atClient[0][3]->data.size(), 2u);
    EXPECT_EQ(rig.atClient[0][3]->data[1], static_cast<unsigned char>(NetRefusal::Full));
    EXPECT_FALSE(refused.IsConnected());
    // A refused client also forgets its server, as after a disconnection of its own.
    EXPECT_EQ(refused.GetServerAddress(), NetAddress::Unassigned());
    EXPECT_TRUE(rig.atServer.empty()) << "the server forgot the connection when it refused it";
    EXPECT_EQ(rig.server->GetConnectionCount(), 1);
    EXPECT_TRUE(staying.IsConnected());
    // A plain close still reads as the server's notice.
    rig.server->CloseConnection(staying.GetLocalAddress());
    rig.Run(20);
    EXPECT_EQ(rig.atClient[1].back()->Id(), 20);
}

TEST(NetPeerMemory, ASecondStaticDataIsDroppedWithALogLine) {
    MemoryRig rig(2);
    NetClientPeer& client = rig.AddClient("alice");
    std::vector<std::string> lines;
    NetPeerLog::SetSink([&lines](const std::string& line) { lines.push_back(line); });
    // Too early: the client has not been serviced yet. The call returns false and writes the first
    // of the two log lines checked below.
    EXPECT_FALSE(client.SendStaticDataToServer()) << "not yet connected";
    rig.Run(20);
    ASSERT_TRUE(client.IsConnected());
    // Changing the client's own copy succeeds, and so does sending it. It is the server that drops
    // the second one, so the client sees no failure and stays connected, and the server keeps
    // "alice" and raises no second 28.
    ASSERT_TRUE(client.SetStaticData("mallory", 7));
    EXPECT_TRUE(client.SendStaticDataToServer());
    rig.Run(20);
    NetPeerLog::SetSink(nullptr);
    const NetAddress self = client.GetLocalAddress();
    EXPECT_EQ(rig.server->GetStaticData(self), Bytes("alice"));
    EXPECT_EQ(MemoryRig::Ids(rig.atServer), (std::vector<int>{18, 28}));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "NetPeer: send failed: not connected");
    EXPECT_EQ(lines[1], "NetPeer: a second static data from " + self.ToString() + " dropped");
    EXPECT_TRUE(client.IsConnected());
}

TEST(NetPeerMemory, ReliableMessagesKeepTheirOrderUnderLossAndTheSimulator) {
    MemoryRig rig(1);
    NetClientPeer& client = rig.AddClient("a");
    rig.Run(20);
    ASSERT_TRUE(client.IsConnected());
    // Loss starts only after the connection is up, so just the numbered messages and the traffic
    // around them suffer from it.
    rig.net.SetLoss(0.2, 7);
    client.ApplyNetworkSimulator(50, 100, 100);
    for (std::uint32_t i = 0; i < 1000; ++i) {
        unsigned char message[5] = {200};
        // Copies the number behind the id byte. memcpy works at the odd offset, where a plain
        // 32-bit store might not, and both ends share one byte order because they live in the same
        // process.
        std::memcpy(message + 1, &i, 4);
        ASSERT_TRUE(client.Send(message, sizeof message, NetPriority::High, NetReliability::ReliableOrdered, 0));
    }
    // At 50 packets every 100 ms, 1000 messages need 20 rounds or 2 seconds; the rest of the 20
    // seconds is room for sending again what was lost.
    rig.Run(20000);
    std::vector<std::uint32_t> got;
    for (const auto& p : rig.atServer)
        if (p->Id() == 200) {
            std::uint32_t v = 0;
            std::memcpy(&v, p->data.data() + 1, 4);
            got.push_back(v);
        }
    // A lost message would make the count smaller and a repeated one larger. It has to hold before
    // the loop below may index up to 999.
    ASSERT_EQ(got.size(), 1000u);
    for (std::uint32_t i = 0; i < 1000; ++i) ASSERT_EQ(got[i], i);
    EXPECT_EQ(client.GetStatistics().simulatorHeld >= 1000, true);
}

TEST(NetPeerMemory, UnreliableMessagesAreLostUnderLoss) {
    MemoryRig rig(1);
    NetClientPeer& client = rig.AddClient("a");
    rig.Run(20);
    rig.net.SetLoss(0.5, 3);
    const unsigned char quit[1] = {75};
    for (int i = 0; i < 200; ++i) client.Send(quit, 1, NetPriority::High, NetReliability::Unreliable, 0);
    rig.Run(20);
    int got = 0;
    for (const auto& p : rig.atServer) got += p->Id() == 75;
    // Half of 200 lost leaves about 100. With a standard deviation of about 7 the bounds are some
    // seven deviations away: wide enough for any ordinary run, yet they fail if nothing or
    // everything is lost, or if lost messages are sent again.
    EXPECT_GT(got, 50);
    EXPECT_LT(got, 150);
}

TEST(NetPeerMemory, AMessageArrivesAfterTheDelay) {
    MemoryRig rig(1);
    NetClientPeer& client = rig.AddClient("a");
    rig.Run(20);
    // Set after the connection is up, so the handshake runs at the network's usual delay and only
    // the message takes 40 ms.
    rig.net.SetDelay(40);
    rig.atServer.clear();
    const unsigned char message[1] = {90};
    ASSERT_TRUE(client.Send(message, 1, NetPriority::High, NetReliability::ReliableOrdered, 0));
    // One millisecond short of the delay nothing may be there; the one that follows must bring the
    // message.
    rig.Run(39);
    EXPECT_TRUE(rig.atServer.empty());
    rig.Run(1);
    ASSERT_EQ(MemoryRig::Ids(rig.atServer), (std::vector<int>{90}));
}

TEST(NetPeerMemory, TheSimulatorCapsThePacketsOnTheWire) {
    MemoryRig rig(1);
    NetClientPeer& client = rig.AddClient("a");
    rig.Run(20);
    // Pings are switched off at both ends so that none competes with the five messages for the two
    // places the cap leaves in each round.
    client.SetOccasionalPing(false);
    rig.server->SetOccasionalPing(false);
    client.ApplyNetworkSimulator(2, 100, 0);
    rig.atServer.clear();
    const unsigned char message[1] = {90};
    for (int i = 0; i < 5; ++i) client.Send(message, 1, NetPriority::High, NetReliability::ReliableOrdered, 0);
    // Two leave after 100 ms, the next two 100 ms later, the last after 300 ms; then 1 ms of delay.
    const std::vector<std::pair<std::uint32_t, std::size_t>> table = {{100, 0}, {2, 2}, {98, 2}, {2, 4}, {98, 4}, {2, 5}};
    // The rows are steps, not points in time: they add up to 100, 102, 200, 202, 300 and 302 ms,
    // so each pair looks just before and just after a batch arrives.
    for (const auto& [ms, count] : table) {
        rig.Run(ms);
        EXPECT_EQ(rig.atServer.size(), count) << "after " << rig.net.Now();
    }
}

TEST(NetPeerMemory, ACutConnectionIsLostAtBothEndsAfterTheTimeout) {
    MemoryRig rig(2);
    NetClientPeer& client = rig.AddClient("a");
    // Each end watches the connection for itself, so both need the short timeout for the loss to
    // show at both.
    client.SetTimeout(1000);
    rig.server->SetTimeout(1000);
    rig.Run(20);
    ASSERT_TRUE(client.IsConnected());
    rig.atServer.clear();
    rig.atClient[0].clear();
    // The link is named by the ports of its two ends. Neither peer is told of the cut; they can
    // only notice the silence.
    rig.net.SetCut(rig.port, client.GetLocalAddress().port, true);
    // 990 ms is still inside the timeout of 1000, and 20 more go past it. The loss is reported as
    // 21, apart from the 20 of a disconnection that was announced.
    rig.Run(990);
    EXPECT_TRUE(rig.atServer.empty());
    rig.Run(20);
    EXPECT_EQ(MemoryRig::Ids(rig.atServer), (std::vector<int>{21}));
    EXPECT_EQ(MemoryRig::Ids(rig.atClient[0]), (std::vector<int>{21}));
    EXPECT_FALSE(client.IsConnected());
    EXPECT_EQ(rig.server->GetConnectionCount(), 0);
}

TEST(NetPeerMemory, AskedDisconnectionsArriveAsNotifications) {
    MemoryRig rig(2);
    NetClientPeer& leaving = rig.AddClient("a");
    rig.AddClient("b");
    rig.Run(20);
    rig.atServer.clear();
    // Read before leaving, to compare with the sender of the notice that the server gets.
    const NetAddress left = leaving.GetLocalAddress();
    leaving.Disconnect(0);
    rig.Run(10);
    ASSERT_EQ(MemoryRig::Ids(rig.atServer), (std::vector<int>{20}));
    EXPECT_EQ(rig.atServer[0]->sender, left);
    EXPECT_TRUE(rig.atClient[0].size() == 2);  // nothing after its own disconnection
    // The other direction: the client that is still connected gets the same notice (20) when the
    // server shuts down.
    rig.server->Disconnect(0);
    rig.Run(10);
    EXPECT_EQ(rig.atClient[1].back()->Id(), 20);
    EXPECT_FALSE(rig.clients[1]->IsConnected());
}

TEST(NetPeerMemory, NobodyListeningFailsTheAttemptAfterTheTimeout) {
    MemoryNetwork net;
    auto client = net.CreateClient();
    client->SetTimeout(500);
    ASSERT_TRUE(client->Connect("127.0.0.1", 1336, 0, 0));
    std::vector<int> ids;
    // 600 ms take the clock past the timeout of 500 with room to spare. The failure (17) must come
    // exactly once, as the whole list is compared.
    for (int i = 0; i < 600; ++i) {
        while (auto p = client->Receive()) ids.push_back(p->Id());
        net.Advance(1);
    }
    EXPECT_EQ(ids, (std::vector<int>{17}));
    // Retrying works after a failure.
    EXPECT_TRUE(client->Connect("127.0.0.1", 1336, 0, 0));
}

TEST(NetPeerMemory, DiscoveryAnswersFromServersWithRoom) {
    struct Case {
        const char* to;
        std::uint16_t allowed;
        int connected;
        bool onlyAccepting;
        bool answered;
    };
    // A full server, with one client of one allowed, keeps silent when only accepting servers are
    // asked for and answers otherwise. The broadcast address reaches the server like its own
    // address does, while a different host gets no answer.
    const Case cases[] = {
        {"127.0.0.1", 2, 0, true, true},
        {"255.255.255.255", 2, 0, true, true},
        {"127.0.0.1", 1, 1, true, false},
        {"127.0.0.1", 1, 1, false, true},
        {"10.1.2.3", 2, 0, true, false},
    };
    for (const Case& c : cases) {
        MemoryRig rig(c.allowed);
        for (int i = 0; i < c.connected; ++i) rig.AddClient("x");
        rig.Run(20);
        // The seeker never connects and is not among the rig's clients, so Pump does not read it
        // and the loop below does so itself.
        auto seeker = rig.net.CreateClient();
        ASSERT_TRUE(seeker->PingForServers(c.to, rig.port, 0, c.onlyAccepting));
        std::vector<std::unique_ptr<NetPacket>> got;
        for (int i = 0; i < 10; ++i) {
            rig.Run(1);
            while (auto p = seeker->Receive()) got.push_back(std::move(p));
        }
        // One ping gives one answer, not several. The assertion also guards the access to got[0].
        ASSERT_EQ(got.size(), c.answered ? 1u : 0u) << c.to << " " << c.connected;
        if (c.answered) {
            EXPECT_EQ(got[0]->Id(), NetPeerId::kPong);
            EXPECT_EQ(got[0]->sender, rig.server->GetLocalAddress());
        }
    }
}

TEST(NetPeerMemory, PingIsTheMeanOfTheLastFiveRoundTrips) {
    MemoryRig rig(1);
    NetClientPeer& client = rig.AddClient("a");
    EXPECT_EQ(client.GetAveragePing(), 0u);
    // A sample a second, the first at the connection; each delay is set between two round trips,
    // so one-way delays 10..60 give round trips 20..120.
    rig.Run(500);
    // The network's usual delay is 1 ms each way, hence a round trip of 2.
    EXPECT_EQ(client.GetLastPing(), 2u);
    for (std::uint32_t delay : {10u, 20u, 30u, 40u, 50u, 60u}) {
        rig.net.SetDelay(delay);
        rig.Run(1000);
    }
    EXPECT_EQ(client.GetLastPing(), 120u);
    // The samples are 2, 20, 40, 60, 80, 100 and 120. The first two have dropped out of the last
    // five, which leaves 400 / 5 = 80.
    EXPECT_EQ(client.GetAveragePing(), (40u + 60u + 80u + 100u + 120u) / 5u);
    const NetAddress at = client.GetLocalAddress();
    // The server measures the same link on its own and is asked by the client's address.
    EXPECT_EQ(rig.server->GetLastPing(at), 120u);
    EXPECT_EQ(rig.server->GetStatistics(at).averagePingMs, rig.server->GetAveragePing(at));
}

TEST(NetPeerMemory, TheSimulatorsExtraDelayShowsInThePing) {
    MemoryRig rig(1);
    NetClientPeer& client = rig.AddClient("a");
    rig.Run(20);
    rig.net.SetDelay(5);
    client.ApplyNetworkSimulator(50, 100, 0);
    rig.server->ApplyNetworkSimulator(50, 100, 0);
    rig.Run(3000);
    // Each end's simulator holds its own packets for 100 ms, on top of the network's 5 ms: 2 *
    // (100 + 5) = 210. With the simulator at one end only it would be 110.
    EXPECT_EQ(client.GetLastPing(), 210u);
}

TEST(NetPeerMemory, SendsThatCannotGoAreRefusedAndCounted) {
    MemoryRig rig(2);
    NetClientPeer& client = rig.AddClient("a");
    const unsigned char message[1] = {90};
    std::vector<std::string> lines;
    // The sink refers to the local vector, so it is replaced again before the vector goes out of
    // scope.
    NetPeerLog::SetSink([&lines](const std::string& line) { lines.push_back(line); });
    EXPECT_FALSE(client.Send(message, 1, NetPriority::High, NetReliability::ReliableOrdered, 0));  // not yet connected
    rig.Run(20);
    EXPECT_FALSE(client.Send(message, 1, NetPriority::High, NetReliability::ReliableOrdered, 1));
    // This one names an address that no connection has. Without the broadcast flag the address is
    // the receiver, so there is nobody to send to.
    EXPECT_FALSE(rig.server->Send(message, 1, NetPriority::High, NetReliability::ReliableOrdered, 0,
                                  NetAddress{0x7F000001u, 1}, false));
    BitStream stream;
    stream.WriteBytes(message, 1);
    EXPECT_TRUE(client.Send(stream, NetPriority::High, NetReliability::ReliableOrdered, 0));
    NetPeerLog::SetSink(nullptr);
    EXPECT_EQ(client.GetStatistics().sendFailures, 2u);
    // The unassigned address asks for the server's figures as a whole, not those of one
    // connection. The failed send belongs to no connection, so this is where it is looked up.
    EXPECT_EQ(rig.server->GetStatistics(NetAddress::Unassigned()).sendFailures, 1u);
    EXPECT_EQ(lines.size(), 3u);
    EXPECT_NE(client.GetStatistics().ToText(2).find("Failed sends: 2"), std::string::npos);
}

TEST(NetPeerMemory, BroadcastsReachAllOrAllButOne) {
    MemoryRig rig(3);
    for (const char* name : {"a", "b", "c"}) rig.AddClient(name);
    rig.Run(20);
    for (auto& list : rig.atClient) list.clear();
    const unsigned char message[1] = {89};
    const NetAddress b = rig.clients[1]->GetLocalAddress();
    // The address and the flag work together: unassigned with true reaches all, b with true all
    // but b, and b with false only b. So a and c get the first two messages, and b gets the first
    // and the third.
    ASSERT_TRUE(rig.server->Send(message, 1, NetPriority::High, NetReliability::ReliableOrdered, 0, NetAddress::Unassigned(), true));
    ASSERT_TRUE(rig.server->Send(message, 1, NetPriority::High, NetReliability::ReliableOrdered, 0, b, true));
    ASSERT_TRUE(rig.server->Send(message, 1, NetPriority::High, NetReliability::ReliableOrdered, 0, b, false));
    rig.Run(10);
    EXPECT_EQ(rig.atClient[0].size(), 2u);
    EXPECT_EQ(rig.atClient[1].size(), 2u);
    EXPECT_EQ(rig.atClient[2].size(), 2u);
    for (const auto& p : rig.atClient[1]) EXPECT_EQ(p->sender, rig.server->GetLocalAddress());
}

// A message like a snapshot: ids and small values that repeat from unit to unit.
std::vector<unsigned char> Compressible(std::size_t bytes, unsigned char id) {
    std::vector<unsigned char> data(bytes);
    data[0] = id;
    // The pattern repeats every 37 * 11 = 407 bytes, which deflate finds easily. The largest value
    // is 36 * 3 = 108, so the cast cuts nothing off.
    for (std::size_t i = 1; i < bytes; ++i) data[i] = static_cast<unsigned char>((i % 37) * (i % 11 == 0 ? 3 : 1));
    return data;
}

// A xorshift generator with a fixed start: the bytes look random to deflate but are the same in
// every run. The start must not be zero, since xorshift would then give zeros forever. The id is
// written last over the first byte, so bytes must be at least 1.
std::vector<unsigned char> Noise(std::size_t bytes, unsigned char id) {
    std::vector<unsigned char> data(bytes);
    std::uint32_t x = 2463534242u;
    for (unsigned char& b : data) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        b = static_cast<unsigned char>(x);
    }
    data[0] = id;
    return data;
}

TEST(NetPack, LargeMessagesAreDeflatedAndSmallOrDenseOnesGoAsTheyAre) {
    const struct {
        const char* what;
        std::vector<unsigned char> message;
        bool packed;
    } cases[] = {
        {"a small message", Compressible(kNetPackFromBytes - 1, 77), false},
        {"a large message", Compressible(64 * 1024, 77), true},
        {"a large message that does not deflate", Noise(4096, 77), false},
        // The receiver would take it for a packed one: it is always packed.
        {"a message that starts with the mark", {kNetPackedMark, 1, 2}, true},
        {"a dense one that starts with the mark", Noise(4096, kNetPackedMark), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> wire;
        ASSERT_EQ(NetPackMessage(c.message.data(), c.message.size(), wire), c.packed);
        // When packing is declined the sender's own bytes are what travels, so the unpacking below
        // must also let a plain message through unchanged.
        if (!c.packed) wire = c.message;
        // The gain is asked only of messages packed for their size. One packed because of its
        // first byte may grow: three bytes are already fewer than the five of the header.
        if (c.packed && c.message[0] != kNetPackedMark) {
            EXPECT_LT(wire.size() * 4, c.message.size());
        }
        ASSERT_TRUE(NetUnpackMessage(wire));
        EXPECT_EQ(wire, c.message);
    }
}

TEST(NetPack, APackedMessageThatDoesNotInflateToItsLengthIsRefusedUntouched) {
    const std::vector<unsigned char> plain = Compressible(2048, 77);
    std::vector<unsigned char> good;
    ASSERT_TRUE(NetPackMessage(plain.data(), plain.size(), good));
    auto withLength = [&good](std::uint32_t length) {
        std::vector<unsigned char> data = good;
        // The length follows the mark as four bytes, lowest first: 2047 is 0x7FF and becomes FF 07
        // 00 00. The deflated bytes after it stay as they were, so only the length is wrong.
        for (int i = 0; i < 4; ++i) data[1 + std::size_t(i)] = static_cast<unsigned char>(length >> (8 * i));
        return data;
    };
    std::vector<unsigned char> cut = good;
    cut.resize(cut.size() / 2);
    std::vector<unsigned char> spoilt = good;
    // Starts behind the mark and the length, so those stay valid. A zlib stream has 8 in the low
    // half of its first byte; the XOR with 0x5A turns that into 2, which is no method zlib knows.
    for (std::size_t i = 5; i < spoilt.size(); ++i) spoilt[i] ^= 0x5A;
    const struct {
        const char* what;
        std::vector<unsigned char> data;
    } cases[] = {
        {"only the mark", {kNetPackedMark}},
        {"the header alone", {kNetPackedMark, 0, 8, 0, 0}},
        {"cut short", cut},
        {"a stream that is no zlib stream", spoilt},
        {"a length too short", withLength(2047)},
        {"a length too long", withLength(2049)},
        {"no length", withLength(0)},
        {"a length beyond what deflate can stand for", withLength(static_cast<std::uint32_t>(kNetMaxPlainBytes))},
        {"a length beyond the largest message", withLength(0xFFFFFFFFu)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Unpacking works in place, so it gets a copy, and the comparison with the case shows that
        // a refused message was left as it came.
        std::vector<unsigned char> data = c.data;
        EXPECT_FALSE(NetUnpackMessage(data));
        EXPECT_EQ(data, c.data);
    }
}

// Both ways over the peers: what arrives is what was sent, large messages cost the carrier a
// fraction of their bytes, and the statistics tell the two apart.
TEST(NetPeerMemory, LargeMessagesArriveWholeAndCostTheWireLess) {
    MemoryRig rig(2);
    NetClientPeer& client = rig.AddClient("a");
    NetClientPeer& other = rig.AddClient("b");
    rig.Run(20);
    ASSERT_TRUE(client.IsConnected() && other.IsConnected());
    rig.atServer.clear();
    for (auto& list : rig.atClient) list.clear();
    const std::vector<std::vector<unsigned char>> messages = {Compressible(256 * 1024, 77), Noise(8192, 78),
                                                              {kNetPackedMark, 9}, {90, 1, 2}};
    // Connecting has already moved the counters, so the figures are compared as differences.
    const NetStatistics clientBefore = client.GetStatistics();
    const NetStatistics serverBefore = rig.server->GetStatistics(NetAddress::Unassigned());
    for (const auto& m : messages) {
        ASSERT_TRUE(client.Send(m.data(), m.size(), NetPriority::High, NetReliability::ReliableOrdered, 0));
        ASSERT_TRUE(rig.server->Send(m.data(), m.size(), NetPriority::High, NetReliability::ReliableOrdered, 0,
                                     NetAddress::Unassigned(), true));
    }
    rig.Run(200);
    for (const auto* got : {&rig.atServer, &rig.atClient[0], &rig.atClient[1]}) {
        ASSERT_EQ(got->size(), messages.size());
        for (std::size_t i = 0; i < messages.size(); ++i) EXPECT_EQ((*got)[i]->data, messages[i]) << i;
    }
    std::uint64_t plain = 0;
    for (const auto& m : messages) plain += m.size();
    const NetStatistics clientAfter = client.GetStatistics();
    const NetStatistics serverAfter = rig.server->GetStatistics(NetAddress::Unassigned());
    EXPECT_EQ(clientAfter.bytesSent - clientBefore.bytesSent, plain);
    // The server sends each message to two clients. The four are 262144 + 8192 + 2 + 3 = 270341
    // bytes, so its count grows by 540682.
    EXPECT_EQ(serverAfter.bytesSent - serverBefore.bytesSent, 2 * plain);
    // The dense one goes whole; the large one deflates to well under a tenth.
    const std::uint64_t wire = clientAfter.wireBytesSent - clientBefore.wireBytesSent;
    EXPECT_GT(wire, 8192u);
    // The bound is 8192 + 26214 = 34406 bytes for both large messages together, with the two tiny
    // ones inside that margin.
    EXPECT_LT(wire, 8192u + 256 * 1024 / 10);
    EXPECT_EQ(serverAfter.wireBytesSent - serverBefore.wireBytesSent, 2 * wire);
    EXPECT_NE(clientAfter.ToText(1).find("Bytes on the wire: " + std::to_string(clientAfter.wireBytesSent) + "\n"),
              std::string::npos);
}

TEST(NetPeerMemory, AServiceThreadKeepsThePeerGoing) {
    MemoryRig rig(1);
    NetClientPeer& client = rig.AddClient("a");
    client.StartServiceThread(1);
    rig.server->StartServiceThread(1);
    bool accepted = false;
    // The fake clock moves a millisecond every thousand looks, far inside the timeout.
    for (int i = 0; i < 2000000 && !accepted; ++i) {
        if (i % 1000 == 0) rig.net.Advance(1);
        std::this_thread::yield();
        while (auto p = client.Receive()) accepted = accepted || p->Id() == 16;
    }
    EXPECT_TRUE(accepted);
    // Both threads are stopped before the rig goes away with the peers and the network they work
    // on.
    client.StopServiceThread();
    rig.server->StopServiceThread();
}

TEST(NetPeerMemory, AddressesResolveAndPrint) {
    struct Case {
        const char* host;
        bool resolves;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"127.0.0.1", true, 0x7F000001u},
        {"255.255.255.255", true, 0xFFFFFFFFu},
        {"localhost", true, 0x7F000001u},
        {"", false, 0},
        {"no such host.invalid", false, 0},
    };
    // Swallows the log while names that cannot be resolved are tried.
    NetPeerLog::SetSink([](const std::string&) {});
    for (const Case& c : cases) {
        NetAddress address;
        ASSERT_EQ(NetAddress::Resolve(c.host, 1336, address), c.resolves) << c.host;
        if (!c.resolves) continue;
        EXPECT_EQ(address.host, c.expected) << c.host;
        EXPECT_EQ(address.port, 1336);
    }
    NetPeerLog::SetSink(nullptr);
    // The first number of the address sits in the highest byte: 0A 00 01 02 reads as 10.0.1.2.
    EXPECT_EQ((NetAddress{0x0A000102u, 1337}).ToString(), "10.0.1.2:1337");
    EXPECT_TRUE(NetAddress::Unassigned().IsUnassigned());
}

TEST(NetPeerMemory, StaticDataOverTheLimitIsRefused) {
    MemoryNetwork net;
    auto client = net.CreateClient();
    const std::vector<unsigned char> fits(255, 'x');
    const std::vector<unsigned char> over(256, 'x');
    NetPeerLog::SetSink([](const std::string&) {});
    // The limit is checked when the data is set, before any connection, with 255 bytes as the last
    // size that fits.
    EXPECT_TRUE(client->SetStaticData(fits.data(), fits.size()));
    EXPECT_FALSE(client->SetStaticData(over.data(), over.size()));
    NetPeerLog::SetSink(nullptr);
}

TEST(NetPeerMemory, AClientConnectsAgainAfterLeaving) {
    MemoryRig rig(1);
    NetClientPeer& client = rig.AddClient("a");
    rig.Run(20);
    ASSERT_TRUE(client.IsConnected());
    client.Disconnect(300);
    // The client counts as disconnected at once, without the clock moving, even though it was
    // given 300 to leave.
    EXPECT_FALSE(client.IsConnected());
    EXPECT_EQ(client.GetServerAddress(), NetAddress::Unassigned());
    // The server allows a single client, so it must hear of the departure and free the slot before
    // the next attempt.
    rig.Run(10);
    ASSERT_TRUE(client.Connect("127.0.0.1", rig.port, 0, 0));
    rig.Run(20);
    EXPECT_TRUE(client.IsConnected());
    EXPECT_EQ(rig.server->GetConnectionCount(), 1);
}

// Connections that never say who they are (their client is never serviced, so it never sends its
// static data) hold no slot and raise no event; one address holds four of them at most, and each
// is closed after three seconds, after which a player of that address gets in.
TEST(NetPeerMemory, HalfOpenConnectionsAreCappedPerAddressAndExpire) {
    std::vector<std::string> lines;
    NetPeerLog::SetSink([&lines](const std::string& line) { lines.push_back(line); });
    auto count = [&lines](const std::string& part) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
    };
    MemoryRig rig(1);
    std::vector<std::unique_ptr<NetClientPeer>> silent;
    for (int i = 0; i < 6; ++i) {
        silent.push_back(rig.net.CreateClient());
        ASSERT_TRUE(silent.back()->Connect("127.0.0.1", rig.port, 0, 0));
        rig.Run(2);
    }
    EXPECT_TRUE(rig.atServer.empty()) << "no event for a connection that has not said who it is";
    EXPECT_EQ(rig.server->GetConnectionCount(), 0);
    // Six tries less the four that are held leave two turned away, each with a log line.
    EXPECT_EQ(count("connections from 127.0.0.1 are still to say who they are"), 2);

    // The address is at its cap: a player of the same address waits for the silent ones to go.
    NetClientPeer& early = rig.AddClient("early");
    rig.Run(20);
    EXPECT_FALSE(early.IsConnected());
    rig.Run(3000);
    EXPECT_EQ(count("sent no static data in 3000 ms: closed"), 4);
    NetClientPeer& player = rig.AddClient("player");
    rig.Run(20);
    EXPECT_TRUE(player.IsConnected());
    // Only the player's connection appears: the four that expired raised no event, neither on
    // opening nor on closing.
    EXPECT_EQ(MemoryRig::Ids(rig.atServer), (std::vector<int>{18, 28}));
    EXPECT_EQ(rig.server->GetConnectionCount(), 1);
    NetPeerLog::SetSink(nullptr);
}

}  // namespace netpeer_memory_test
