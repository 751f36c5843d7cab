// Fuzzes the game's own message handlers on a real host and a real joiner: a `CNetServer` and a
// `CNetClient` of the game, each on the in-memory network of the peer layer, with a bare peer on
// the other end that sends the input's packets as a hostile player or a hostile host would. The
// first byte picks the node (bit 0: the host or a joiner) and the game (bit 1: a battle or a
// campaign); then come packets, each a length byte and that many bytes, sent one after another
// with the network pumped between them. Whatever arrives, the node answers or refuses with a log
// line; nothing may crash or leak, and the configuration a joiner's handlers write is put back
// after each input.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Config/Config.h"
#include "FuzzSupport.h"
#include "Net/DataFileChecksum.h"
#include "Net/NetClient.h"
#include "Net/NetMessages.h"
#include "Net/NetNode.h"
#include "Net/NetServer.h"
#include "Net/NetStartup.h"
#include "Platform/Net/NetPeer.h"

namespace {

constexpr int kMaxPackets = 24;

// Accepts any model and any set-up file, as a host that had every pack would.
struct AcceptingSetup : INetBattleSetup {
    bool WriteMergedSetup(RTSInfoToLoadManager::T_BattleInfo_Type&, const std::vector<TNetUnitInfo>&) override { return true; }
    bool IsModelOfNation(int, int model) const override { return model >= 0 && model < 1000; }
    bool IsBattleInfoFile(const std::vector<std::uint8_t>&) const override { return true; }
};

struct Hooks : INetNodeHooks {
    int GetLocalNation() const override { return 1; }
};

RTSInfoToLoadManager::T_BattleInfo_Type* SomeSetup() {
    static int record;
    return reinterpret_cast<RTSInfoToLoadManager::T_BattleInfo_Type*>(&record);
}

std::vector<std::vector<unsigned char>> PacketsOf(const std::uint8_t* data, std::size_t size) {
    std::vector<std::vector<unsigned char>> packets;
    std::size_t at = 0;
    while (at < size && packets.size() < kMaxPackets) {
        const std::size_t length = data[at++];
        if (length == 0 || at + length > size) break;
        packets.emplace_back(data + at, data + at + length);
        at += length;
    }
    return packets;
}

// The settings a joiner's handlers write (the map, the side, the seat list, the speed).
struct SavedConfig {
    SavedConfig() {
        const C_Config& c = *C_Config::GetInstancePtr();
        map = c.ID_MAPA, side = c.BANDO, seats = c.secondIdList, fast = c.FAST_UNIT_MOVEMENT;
    }
    ~SavedConfig() {
        C_Config& c = *C_Config::GetInstancePtr();
        c.ID_MAPA = map, c.BANDO = side, c.secondIdList = seats, c.FAST_UNIT_MOVEMENT = fast;
    }
    int map, side, fast;
    std::vector<std::int32_t> seats;
};

void HostTakes(int kind, const std::vector<std::vector<unsigned char>>& packets) {
    MemoryNetwork net;
    CNetServer host([&net] { return net.CreateServer(); });
    if (!host.Init(kind)) return;
    host.SetListenPort(0);
    if (!host.Start(4, SomeSetup())) return;
    std::unique_ptr<NetClientPeer> player = net.CreateClient();
    const std::uint8_t staticData[CNetClient::kStaticDataBytes] = {'f', 'u', 'z', 'z'};
    player->SetStaticData(staticData, sizeof staticData);
    if (!player->Connect("127.0.0.1", host.Peer()->GetLocalAddress().port, 0, 0)) return;
    auto pump = [&](int ms) {
        for (int i = 0; i < ms; ++i) {
            host.Control();
            player->Service();
            while (player->Receive()) {
            }
            net.Advance(1);
        }
    };
    pump(6);
    for (const auto& packet : packets) {
        player->Send(packet.data(), packet.size(), NetPriority::High, NetReliability::ReliableOrdered, kNetGameChannel);
        pump(2);
    }
    host.Release();
}

void JoinerTakes(int kind, const std::vector<std::vector<unsigned char>>& packets) {
    const SavedConfig saved;
    MemoryNetwork net;
    std::unique_ptr<NetServerPeer> server = net.CreateServer();
    if (!server->Start(3, 0, 0)) return;
    std::unique_ptr<CNetClient> joiner;
    auto pump = [&](std::uint32_t ms) {
        for (std::uint32_t i = 0; i < ms; ++i) {
            server->Service();
            while (server->Receive()) {
            }
            if (joiner && joiner->Peer() && joiner->Peer()->IsConnected()) joiner->Control();
            net.Advance(1);
        }
    };
    joiner = std::make_unique<CNetClient>([&net] { return net.CreateClient(); }, pump);
    if (!joiner->Init(kind)) return;
    joiner->SetServerPort(server->GetLocalAddress().port);
    if (!joiner->Connect("127.0.0.1")) return;
    pump(4);
    for (const auto& packet : packets) {
        server->Send(packet.data(), packet.size(), NetPriority::High, NetReliability::ReliableOrdered, kNetGameChannel,
                     NetAddress::Unassigned(), true);
        pump(2);
    }
    joiner->Release();
}

// One message of each identifier either node handles, with a few bytes of body, and the
// start-up exchanges the protocol begins with.
void WriteSeeds(fuzzsupport::SeedWriter& seeds) {
    for (int node = 0; node < 4; ++node) {
        const NetRole role = node & 1 ? NetRole::Client : NetRole::Server;
        for (std::uint8_t id : NetHandledIds(role)) {
            if (id < kFirstProtocolId) continue;
            BitStream message = NetMessageBegin(id);
            for (std::int32_t value : {1, 0, 2, 3}) message.WriteInt(value);
            message.WriteFloat(100.0f);
            const std::string body(reinterpret_cast<const char*>(message.GetData()), message.GetNumberOfBytesUsed());
            std::string input(1, static_cast<char>(node));
            input.push_back(static_cast<char>(body.size()));
            input += body;
            seeds.Add("node" + std::to_string(node) + "-" + std::string(NetMessageName(id)), input);
        }
    }
    // The host's digests of the packs, as a joiner compares them with its own.
    for (const int node : {1, 3}) {
        const int kind = node & 2 ? CNetNode::kGameCampaign : CNetNode::kGameBattle;
        const BitStream check = NetBuildCheckFiles(NetDataFileList(kind, 1), [](const std::string&) {});
        const std::string body(reinterpret_cast<const char*>(check.GetData()), check.GetNumberOfBytesUsed());
        if (body.size() > 255) continue;
        seeds.Add("node" + std::to_string(node) + "-check-files", std::string(1, static_cast<char>(node)) +
                                                                       std::string(1, static_cast<char>(body.size())) + body);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::MuteLog();
    fuzzsupport::WriteSeedsIfAsked(WriteSeeds);
    SetNetRoleLogSink([](const std::string&) {});
    static AcceptingSetup setup;
    SetNetBattleSetup(&setup);
    static Hooks hooks;
    SetNetNodeHooks(&hooks);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const int kind = data[0] & 2 ? CNetNode::kGameCampaign : CNetNode::kGameBattle;
    const std::vector<std::vector<unsigned char>> packets = PacketsOf(data + 1, size - 1);
    if (packets.empty()) return 0;
    // A joiner writes the battle set-up it is sent into MainMenu/ of its working folder.
    fuzzsupport::ReadInLooseFolder("zrhab-netgame-fuzz", "MainMenu", [&](const std::filesystem::path&) {
        if (data[0] & 1)
            JoinerTakes(kind, packets);
        else
            HostTakes(kind, packets);
    });
    return 0;
}
