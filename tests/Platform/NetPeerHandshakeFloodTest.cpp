// The ENet carrier against connection requests that never complete their handshake, sent with
// ENet itself from another loopback address: they must not keep a player out.
#include <gtest/gtest.h>

#include <enet/enet.h>

#include <arpa/inet.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "Platform/Net/NetPeer.h"

namespace {

// One connection request from 127.0.0.2, after which the sender vanishes without a word.
bool SendHalfOpenRequest(std::uint16_t serverPort) {
    ENetAddress self{};
    enet_address_set_host(&self, "127.0.0.2");
    ENetHost* host = enet_host_create(&self, 1, 2, 0, 0);
    if (host == nullptr) return false;
    host->checksum = enet_crc32;
    ENetAddress server{};
    enet_address_set_host(&server, "127.0.0.1");
    server.port = serverPort;
    const bool sent = enet_host_connect(host, &server, 2, 0) != nullptr;
    enet_host_flush(host);
    enet_host_destroy(host);
    return sent;
}

bool PumpUntil(NetServerPeer& server, NetClientPeer& client, std::vector<int>& atClient, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        while (server.Receive()) {
        }
        while (auto p = client.Receive()) atClient.push_back(p->Id());
        std::this_thread::yield();
    }
    return true;
}

TEST(NetPeerHandshakeFlood, RequestsThatNeverCompleteLeaveRoomForAPlayer) {
    ASSERT_EQ(enet_initialize(), 0);
    std::unique_ptr<NetServerPeer> server = NetPeerFactory::CreateServer();
    server->SetStaticData("host", 4);
    ASSERT_TRUE(server->Start(1, 0, 0));
    const std::uint16_t port = server->GetLocalAddress().port;
    // More requests than the host has peers for, serviced as they come.
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(SendHalfOpenRequest(port));
        server->Service();
    }
    std::unique_ptr<NetClientPeer> client = NetPeerFactory::CreateClient();
    client->SetStaticData("player", 6);
    ASSERT_TRUE(client->Connect("127.0.0.1", port, 0, 0));
    std::vector<int> atClient;
    ASSERT_TRUE(PumpUntil(*server, *client, atClient, [&] { return !atClient.empty() && atClient.back() != 28; }));
    EXPECT_EQ(atClient, (std::vector<int>{28, 16})) << "the first attempt gets in";
    EXPECT_EQ(server->GetConnectionCount(), 1);
    client->Disconnect(100);
    server->Disconnect(100);
    enet_deinitialize();
}

}  // namespace
