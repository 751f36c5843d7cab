// The ENet peers on the loopback interface. Waits are bounded by a generous deadline that only
// turns a hang into a failure; nothing asserts on elapsed time.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Net/NetPeer.h"

namespace netpeer_loopback_test {

// One server and its clients in a single process, with what each end received kept in order. The
// same index in clients, atClient and pumped means the same client, so AddClient must extend all
// three together. Clients are held by pointer, which keeps the references from AddClient valid
// while the vector grows.
struct LoopbackRig {
    std::unique_ptr<NetServerPeer> server = NetPeerFactory::CreateServer();
    std::vector<std::unique_ptr<NetClientPeer>> clients;
    std::vector<std::unique_ptr<NetPacket>> atServer;
    std::vector<std::vector<std::unique_ptr<NetPacket>>> atClient;
    // False leaves that client unread by Pump. Without a service thread it then falls silent,
    // though the object lives on.
    std::vector<bool> pumped;
    std::uint16_t port = 0;

    // No port is asked for, so the one actually bound is read back after the start. The checks are
    // EXPECT because ASSERT cannot be used in a constructor.
    explicit LoopbackRig(std::uint16_t allowed) {
        server->SetStaticData("host", 4);
        EXPECT_TRUE(server->Start(allowed, 0, 0));
        port = server->GetLocalAddress().port;
        EXPECT_NE(port, 0);
    }

    // Only starts the connection attempt; the client is not connected until a later PumpUntil has
    // seen it through. The name is passed without a terminator, so "alice" is 5 bytes.
    NetClientPeer& AddClient(const std::string& name, std::uint16_t clientPort = 0) {
        clients.push_back(NetPeerFactory::CreateClient());
        atClient.emplace_back();
        pumped.push_back(true);
        clients.back()->SetStaticData(name.data(), name.size());
        EXPECT_TRUE(clients.back()->Connect("127.0.0.1", port, clientPort, 0));
        return *clients.back();
    }

    // Receiving also drives the network on both ends when no service thread runs, so a test that
    // stops pumping stops the handshake, the acknowledgements and the timeouts with it.
    void Pump() {
        while (auto p = server->Receive()) atServer.push_back(std::move(p));
        for (std::size_t i = 0; i < clients.size(); ++i)
            if (pumped[i])
                while (auto p = clients[i]->Receive()) atClient[i].push_back(std::move(p));
    }

    // The condition is checked before the first pump and then once per round, after both ends were
    // drained. Packets that followed the awaited one may therefore already be in the lists when
    // this returns true.
    bool PumpUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Pump();
            std::this_thread::yield();
        }
        return true;
    }

    // The lists are not emptied during a test, so counts add up: waiting for a second message of
    // the same kind means waiting for 2.
    static int Count(const std::vector<std::unique_ptr<NetPacket>>& packets, int id) {
        int n = 0;
        for (const auto& p : packets) n += p->Id() == id;
        return n;
    }
};

TEST(NetPeerLoopback, ConnectGivesAcceptedAtClientAndNewConnectionAndStaticDataAtServer) {
    LoopbackRig rig(3);
    NetClientPeer& client = rig.AddClient("alice");
    // Both ends are awaited because each finishes its part of the handshake at its own moment.
    ASSERT_TRUE(rig.PumpUntil([&] { return client.IsConnected() && LoopbackRig::Count(rig.atServer, 28) == 1; }));
    ASSERT_EQ(rig.atClient[0].size(), 2u);
    // The client has the server's data before it learns that it was accepted; at the server the
    // new connection is announced first and its data follows.
    EXPECT_EQ(rig.atClient[0][0]->Id(), NetPeerId::kReceivedStaticData);
    EXPECT_EQ(rig.atClient[0][1]->Id(), NetPeerId::kConnectionRequestAccepted);
    ASSERT_EQ(rig.atServer.size(), 2u);
    EXPECT_EQ(rig.atServer[0]->Id(), NetPeerId::kNewIncomingConnection);
    EXPECT_EQ(rig.atServer[1]->Id(), NetPeerId::kReceivedStaticData);
    EXPECT_EQ(client.GetServerStaticData(), (std::vector<unsigned char>{'h', 'o', 's', 't'}));
    EXPECT_EQ(rig.server->GetStaticData(rig.atServer[0]->sender), (std::vector<unsigned char>{'a', 'l', 'i', 'c', 'e'}));
    EXPECT_EQ(client.GetLocalAddress(), rig.atServer[0]->sender);
    EXPECT_EQ(client.GetServerAddress().port, rig.port);
}

TEST(NetPeerLoopback, AFourthClientAgainstThreeSlotsIsRefused) {
    LoopbackRig rig(3);
    for (const char* name : {"a", "b", "c"}) rig.AddClient(name);
    // All three must be settled before the fourth asks, or it could take a slot from one of them.
    ASSERT_TRUE(rig.PumpUntil([&] { return rig.server->GetConnectionCount() == 3 && LoopbackRig::Count(rig.atServer, 28) == 3; }));
    rig.AddClient("d");
    ASSERT_TRUE(rig.PumpUntil([&] { return LoopbackRig::Count(rig.atClient[3], 19) == 1; }));
    // The refusal is the first packet this client gets, ahead of any static data: one byte of id
    // and one for the reason.
    EXPECT_EQ(rig.atClient[3][0]->data.size(), 2u);
    EXPECT_EQ(rig.atClient[3][0]->data[1], static_cast<unsigned char>(NetRefusal::Full));
    EXPECT_FALSE(rig.clients[3]->IsConnected());
    EXPECT_EQ(LoopbackRig::Count(rig.atClient[3], 16), 0);
    // Still one announcement for each admitted client: the server's user does not hear of the
    // refused one.
    EXPECT_EQ(LoopbackRig::Count(rig.atServer, 18), 3);
}

TEST(NetPeerLoopback, AThousandReliableMessagesArriveInOrderUnderTheSimulator) {
    LoopbackRig rig(1);
    NetClientPeer& client = rig.AddClient("a");
    ASSERT_TRUE(rig.PumpUntil([&] { return client.IsConnected(); }));
    // Set on both ends, so that acknowledgements pass through the simulator as well as messages,
    // and only after connecting, which keeps the handshake out of it.
    client.ApplyNetworkSimulator(50, 5, 10);
    rig.server->ApplyNetworkSimulator(50, 5, 10);
    for (std::uint32_t i = 0; i < 1000; ++i) {
        // The id, then the running number as four raw bytes. Both ends are the same process, so
        // byte order plays no part.
        unsigned char message[5] = {200};
        std::memcpy(message + 1, &i, 4);
        ASSERT_TRUE(client.Send(message, sizeof message, NetPriority::High, NetReliability::ReliableOrdered, 0));
    }
    ASSERT_TRUE(rig.PumpUntil([&] { return LoopbackRig::Count(rig.atServer, 200) == 1000; }));
    std::uint32_t expected = 0;
    for (const auto& p : rig.atServer) {
        if (p->Id() != 200) continue;
        std::uint32_t v = 0;
        std::memcpy(&v, p->data.data() + 1, 4);
        // The number must rise by exactly one each time, so a gap, a repeat or a swap fails at the
        // first message it touches. Other ids, such as the connection notices, are skipped above.
        ASSERT_EQ(v, expected++);
    }
    // Shows that the traffic really went through the simulator: at least one hold for each message
    // sent.
    EXPECT_GE(client.GetStatistics().simulatorHeld, 1000u);
}

// The server gives the link up on its silence, not at one of ENet's ever rarer retransmissions:
// the loss is the server's own "nothing came" line, after no less than the timeout.
TEST(NetPeerLoopback, AClientThatStopsAnsweringIsLostOnceItsLinkWasSilentForTheTimeout) {
    std::mutex mutex;
    std::vector<std::string> lines;
    // The sink refers to the two locals above, so it is taken out again before they go out of
    // scope.
    NetPeerLog::SetSink([&](const std::string& line) {
        std::lock_guard lock(mutex);
        lines.push_back(line);
    });
    // Declared after the mutex and the lines, so it is destroyed before them.
    LoopbackRig rig(2);
    rig.server->SetTimeout(1000);
    NetClientPeer& client = rig.AddClient("a");
    ASSERT_TRUE(rig.PumpUntil([&] { return client.IsConnected() && rig.server->GetConnectionCount() == 1; }));
    // Reliable traffic in flight when the client goes quiet, as in a game.
    const unsigned char message[1] = {90};
    ASSERT_TRUE(rig.server->Send(message, 1, NetPriority::High, NetReliability::ReliableOrdered, 0, NetAddress::Unassigned(), true));
    // Nothing reads or services the client from here on, so it acknowledges nothing, not even the
    // message just sent.
    rig.pumped[0] = false;
    const std::uint32_t quiet = rig.server->GetTime();
    ASSERT_TRUE(rig.PumpUntil([&] { return LoopbackRig::Count(rig.atServer, 21) == 1; }));
    const std::uint32_t lost = rig.server->GetTime() - quiet;
    NetPeerLog::SetSink(nullptr);
    // A link lost to silence is reported as 21 alone, not also as the 20 that follows an orderly
    // Disconnect.
    EXPECT_EQ(LoopbackRig::Count(rig.atServer, 20), 0);
    EXPECT_EQ(rig.server->GetConnectionCount(), 0);
    EXPECT_GE(lost, 1000u);
    std::string said;
    for (const std::string& line : lines)
        if (line.find("NetPeer: nothing came from 127.0.0.1:") == 0) said = line;
    ASSERT_FALSE(said.empty()) << "the link was not given up on its silence";
    // The 5 is the length of " for ", so the position is that of the first digit. std::stoul stops
    // at the first character that is no digit: text going on with "1004 ms" would give 1004.
    const std::size_t at = said.find(" for ") + 5;
    EXPECT_GE(std::stoul(said.substr(at)), 1000u) << said;
    std::printf("Lost %u ms after the client went quiet (%s)\n", lost, said.c_str());
}

// The keep-alive traffic: with no game message and no layer ping for many timeouts, a link whose
// peers are serviced stays up.
TEST(NetPeerLoopback, AQuietButLiveLinkIsNeverTakenForLost) {
    LoopbackRig rig(1);
    // Switched off on both ends, so that these pings cannot be what keeps the link up.
    rig.server->SetOccasionalPing(false);
    rig.server->SetTimeout(1000);
    NetClientPeer& client = rig.AddClient("a");
    client.SetOccasionalPing(false);
    client.SetTimeout(1000);
    ASSERT_TRUE(rig.PumpUntil([&] { return client.IsConnected() && rig.server->GetConnectionCount() == 1; }));
    client.StartServiceThread(5);
    rig.server->StartServiceThread(5);
    const std::uint32_t start = client.GetTime();
    // Six timeouts of 1000 ms. The pump runs only every 20 ms; in between, the service threads
    // started above do the work.
    while (client.GetTime() - start < 6000) {
        rig.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(LoopbackRig::Count(rig.atServer, 21), 0);
    EXPECT_EQ(LoopbackRig::Count(rig.atClient[0], 21), 0);
    EXPECT_TRUE(client.IsConnected());
    EXPECT_EQ(rig.server->GetConnectionCount(), 1);
}

// A datagram that fails the checksum is dropped as before, but the server is told (25) who sent
// it, once a second however many come; a real client's traffic never raises it.
TEST(NetPeerLoopback, ADatagramWithABadChecksumIsToldAsAModifiedPacket) {
    LoopbackRig rig(2);
    NetClientPeer& client = rig.AddClient("a");
    ASSERT_TRUE(rig.PumpUntil([&] { return client.IsConnected() && LoopbackRig::Count(rig.atServer, 28) == 1; }));
    const unsigned char message[1] = {90};
    // Proves first that the client's own traffic gets through, and gives the count of 90 that the
    // later wait builds on.
    ASSERT_TRUE(client.Send(message, 1, NetPriority::High, NetReliability::ReliableOrdered, 0));
    ASSERT_TRUE(rig.PumpUntil([&] { return LoopbackRig::Count(rig.atServer, 90) == 1; }));

    // A plain UDP socket, since ENet would put a correct checksum into anything it sent itself.
    const int sock = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_in self{};
    self.sin_family = AF_INET;
    self.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&self), sizeof self), 0);
    socklen_t length = sizeof self;
    // The bind named no port, so the system chose one. It is read back here to be compared with
    // the sender reported by the server.
    ASSERT_EQ(getsockname(sock, reinterpret_cast<sockaddr*>(&self), &length), 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(rig.port);
    // A connection request's header (no peer yet, with its sent time) whose checksum is wrong.
    const unsigned char datagram[] = {0x8F, 0xFF, 0x12, 0x34, 0xDE, 0xAD, 0xBE, 0xEF, 0x82, 0xFF, 0x00, 0x01};
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(sendto(sock, datagram, sizeof datagram, 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
                  static_cast<ssize_t>(sizeof datagram));
    // At least one, not exactly one: should two notices arrive in the same round, the count below
    // fails at once instead of this wait running to its deadline.
    ASSERT_TRUE(rig.PumpUntil([&] { return LoopbackRig::Count(rig.atServer, NetPeerId::kModifiedPacket) >= 1; }));
    close(sock);
    // What was sent meanwhile is in: the last of the five was read after the first.
    ASSERT_TRUE(client.Send(message, 1, NetPriority::High, NetReliability::ReliableOrdered, 0));
    ASSERT_TRUE(rig.PumpUntil([&] { return LoopbackRig::Count(rig.atServer, 90) == 2; }));
    EXPECT_EQ(LoopbackRig::Count(rig.atServer, NetPeerId::kModifiedPacket), 1);
    for (const auto& p : rig.atServer)
        if (p->Id() == NetPeerId::kModifiedPacket) {
            EXPECT_EQ(p->sender.port, ntohs(self.sin_port));
            // The sender holds no player slot, so the packet carries this index instead of a real
            // one.
            EXPECT_EQ(p->playerIndex, 0xFFFF);
        }
    EXPECT_TRUE(client.IsConnected());
    EXPECT_EQ(LoopbackRig::Count(rig.atClient[0], NetPeerId::kModifiedPacket), 0);
}

TEST(NetPeerLoopback, AnAdmittedClientRefusedWithAReasonGetsTheRefusal) {
    LoopbackRig rig(3);
    NetClientPeer& client = rig.AddClient("a");
    ASSERT_TRUE(rig.PumpUntil([&] { return client.IsConnected() && LoopbackRig::Count(rig.atServer, 28) == 1; }));
    const unsigned char message[2] = {90, 1};
    ASSERT_TRUE(rig.server->Send(message, 2, NetPriority::High, NetReliability::ReliableOrdered, 0, rig.atServer[0]->sender, false));
    // Called with no pump since the message was sent, so that message may still be waiting to go
    // out. The refusal must not overtake or discard it.
    rig.server->RefuseConnection(rig.atServer[0]->sender, NetRefusal::Full);
    ASSERT_TRUE(rig.PumpUntil([&] { return LoopbackRig::Count(rig.atClient[0], 19) == 1; }));
    // Static data, acceptance, the message and the refusal, in that order.
    ASSERT_EQ(rig.atClient[0].size(), 4u);
    EXPECT_EQ(rig.atClient[0][2]->Id(), 90) << "what was sent before the refusal arrives first";
    EXPECT_EQ(rig.atClient[0][3]->data.size(), 2u);
    EXPECT_EQ(rig.atClient[0][3]->data[1], static_cast<unsigned char>(NetRefusal::Full));
    EXPECT_FALSE(client.IsConnected());
    // The refusal stands in for the disconnection notice; the client does not get both.
    EXPECT_EQ(LoopbackRig::Count(rig.atClient[0], 20), 0);
    EXPECT_EQ(rig.server->GetConnectionCount(), 0);
}

TEST(NetPeerLoopback, DisconnectionsAreNotifiedBothWays) {
    LoopbackRig rig(2);
    NetClientPeer& leaving = rig.AddClient("a");
    NetClientPeer& staying = rig.AddClient("b");
    ASSERT_TRUE(rig.PumpUntil([&] { return leaving.IsConnected() && staying.IsConnected(); }));
    leaving.Disconnect(300);
    ASSERT_TRUE(rig.PumpUntil([&] { return LoopbackRig::Count(rig.atServer, 20) == 1; }));
    // The first half told the server that a client left; now the server leaves and the remaining
    // client has to be told. The rig goes on calling Receive on the stopped server, which must be
    // allowed.
    rig.server->Disconnect(300);
    ASSERT_TRUE(rig.PumpUntil([&] { return LoopbackRig::Count(rig.atClient[1], 20) == 1; }));
    EXPECT_FALSE(staying.IsConnected());
}

TEST(NetPeerLoopback, NobodyListeningFailsTheAttempt) {
    // A port that was just free: bind a server there and stop it.
    std::uint16_t port = 0;
    {
        // The probe lives only in this block, so its port is released before the client tries it.
        auto probe = NetPeerFactory::CreateServer();
        ASSERT_TRUE(probe->Start(1, 0, 0));
        port = probe->GetLocalAddress().port;
        probe->Disconnect(0);
    }
    auto client = NetPeerFactory::CreateClient();
    client->SetTimeout(300);
    // True means only that the attempt has begun. The failure arrives later as a packet.
    ASSERT_TRUE(client->Connect("127.0.0.1", port, 0, 0));
    std::vector<int> ids;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (ids.empty() && std::chrono::steady_clock::now() < deadline) {
        while (auto p = client->Receive()) ids.push_back(p->Id());
        std::this_thread::yield();
    }
    // The loop ends with the first round that brings anything but drains that round fully, so an
    // extra packet arriving with the 17 would show here.
    EXPECT_EQ(ids, (std::vector<int>{17}));
    EXPECT_FALSE(client->IsConnected());
}

TEST(NetPeerLoopback, DiscoveryFindsAServerOnLoopback) {
    LoopbackRig rig(2);
    // Not one of the rig's clients, so Pump does not read it and the test has to call Receive
    // itself.
    auto seeker = NetPeerFactory::CreateClient();
    std::unique_ptr<NetPacket> pong;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // One question a round, as the join screens ask again on their timers.
    while (!pong && std::chrono::steady_clock::now() < deadline) {
        ASSERT_TRUE(seeker->PingForServers("127.0.0.1", rig.port, 0, true));
        // Up to 1000 polls for an answer before asking again, so a lost question or reply costs
        // one round and not the test.
        for (int i = 0; i < 1000 && !pong; ++i) {
            rig.Pump();
            pong = seeker->Receive();
            std::this_thread::yield();
        }
    }
    ASSERT_TRUE(pong);
    EXPECT_EQ(pong->Id(), NetPeerId::kPong);
    EXPECT_EQ(pong->sender, rig.server->GetLocalAddress());
    // The found address connects.
    ASSERT_TRUE(seeker->Connect(pong->sender.HostText(), pong->sender.port, 0, 0));
    // The seeker is drained inside the condition because the rig does not know it. Its packets are
    // thrown away; only the connected state matters here.
    ASSERT_TRUE(rig.PumpUntil([&] {
        while (seeker->Receive()) {
        }
        return seeker->IsConnected();
    }));
}

TEST(NetPeerLoopback, AnUnreachableBroadcastIsNoServerNotAnError) {
    auto seeker = NetPeerFactory::CreateClient();
    // Whether or not the machine has a route for these addresses, the call must succeed and simply
    // bring no answer.
    EXPECT_TRUE(seeker->PingForServers("255.255.255.255", 9, 0, true));
    EXPECT_TRUE(seeker->PingForServers("192.0.2.1", 9, 0, true));
    for (int i = 0; i < 100; ++i) EXPECT_EQ(seeker->Receive(), nullptr);
    // A name that cannot be resolved is a different case: there is nowhere to send, and the caller
    // is told at once.
    EXPECT_FALSE(seeker->PingForServers("no such host.invalid", 9, 0, true));
}

TEST(NetPeerLoopback, AClientWhosePortIsTakenFallsBackToAFreeOne) {
    LoopbackRig rig(2);
    NetClientPeer& first = rig.AddClient("a");
    ASSERT_TRUE(rig.PumpUntil([&] { return first.IsConnected(); }));
    // Asks for the port the first client still holds. AddClient expects Connect to succeed all the
    // same.
    NetClientPeer& second = rig.AddClient("b", first.GetLocalAddress().port);
    ASSERT_TRUE(rig.PumpUntil([&] { return second.IsConnected(); }));
    EXPECT_NE(second.GetLocalAddress().port, first.GetLocalAddress().port);
}

TEST(NetPeerLoopback, AServiceThreadKeepsTheConnectionWhileNobodyPumps) {
    LoopbackRig rig(1);
    rig.server->SetTimeout(500);
    NetClientPeer& client = rig.AddClient("a");
    client.SetTimeout(500);
    ASSERT_TRUE(rig.PumpUntil([&] { return client.IsConnected(); }));
    // The wait below calls Receive on neither end, so only these threads can keep a link with a
    // 500 ms timeout alive for 1500 ms.
    client.StartServiceThread(5);
    rig.server->StartServiceThread(5);
    // The main thread is busy for three timeouts without pumping.
    const std::uint32_t start = client.GetTime();
    while (client.GetTime() - start < 1500) std::this_thread::yield();
    const unsigned char message[1] = {90};
    ASSERT_TRUE(client.Send(message, 1, NetPriority::High, NetReliability::ReliableOrdered, 0));
    // Had the link been lost meanwhile, the notice would still be waiting unread. Pumping until
    // the message arrives brings it into the list, which gives the check for 21 its meaning.
    ASSERT_TRUE(rig.PumpUntil([&] { return LoopbackRig::Count(rig.atServer, 90) == 1; }));
    EXPECT_EQ(LoopbackRig::Count(rig.atServer, 21), 0);
    EXPECT_TRUE(client.IsConnected());
}

}  // namespace netpeer_loopback_test
