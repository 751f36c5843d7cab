// Fuzzes the lobby frame decoder and the lobby server's frame handling. The input is a byte
// stream from one client, cut into pieces at the offsets its first byte picks, fed to the decoder
// (every frame it hands out is read back with the field reader and must stay inside its bounds)
// and, in the same pieces, to a server core with a logged-in member of a hosted room, so every
// operation meets a state where it means something. The core must answer or refuse, never crash.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "Platform/Lobby/LobbyWire.h"
#include "tools/LobbyServer/LobbyCore.h"

namespace {

using namespace LobbyWire;

void ReadAll(const std::string& body) {
    CFrameReader r(body);
    for (int i = 0; i < 64 && !r.Failed(); ++i) {
        switch ((r.Op() + i) % 4) {
            case 0: r.U8(); break;
            case 1: r.U16(); break;
            case 2: r.U32(); break;
            default: {
                const std::string s = r.Str(kMaxMessage);
                if (s.size() > kMaxMessage) __builtin_trap();
            }
        }
    }
}

// Seeds: a piece size, then what a member of the host's room might send.
void WriteSeeds(fuzzsupport::SeedWriter& seeds) {
    const std::string piece(1, '\x05');
    seeds.Add("keys", piece,
              CFrameWriter(kSetRoomKeys).Str("fuzznick").U8(2).Str("b_faction").Str("3").Str("b_side").Str("1").Bytes() +
                  CFrameWriter(kSetReady).U8(1).Bytes() + CFrameWriter(kSetReady).U8(0).Bytes());
    seeds.Add("messages", piece,
              CFrameWriter(kRoomMessage).U8(0).Str("hi").Bytes() +
                  CFrameWriter(kPlayerMessage).Str("hostnick").U8(0).Str("hello").Bytes() +
                  CFrameWriter(kUtmMessage).Str("hostnick").Str("NFO").Str("7000").Bytes());
    seeds.Add("rooms", piece,
              CFrameWriter(kJoinTitle).Bytes() + CFrameWriter(kStartListing).Bytes() +
                  CFrameWriter(kLeaveRoom).U8(2).Str("").Bytes() +
                  CFrameWriter(kCreateRoom).Str("mine").U8(3).Str("pw").Bytes() +
                  CFrameWriter(kSetMaxPlayers).U8(4).Bytes() +
                  CFrameWriter(kReportKeys).U8(2).U8(3).Str("1.1").U8(6).Str("BATTLE").Bytes() +
                  CFrameWriter(kStartGame).Str("").Bytes() + CFrameWriter(kStopListing).Bytes());
    seeds.Add("presence", piece,
              CFrameWriter(kAvailable).Str("zrhab").Bytes() +
                  CFrameWriter(kNewUser).Str("newnick").Str("n@example.org").Str("pw").Bytes() +
                  CFrameWriter(kLogin).Str("newnick").Str("n@example.org").Str("pw").Bytes());
    seeds.Add("hostile", piece,
              CFrameWriter(kPlayerMessage).Str("hostnick").U8(1).Str("kickMsg").Bytes() +
                  CFrameWriter(kSetRoomKeys).Str("").U8(1).Str("b_cfg_fuel").Str("0").Bytes());
    seeds.Add("oversized", std::string(1, '\x01'), std::string("\x00\x01\x00\x01xxxx", 8));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::WriteSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t piece = 1 + data[0] % 37;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const std::size_t n = size - 1;

    CFrameDecoder decoder;
    std::string body;
    for (std::size_t at = 0; at < n; at += piece) {
        decoder.Feed(bytes + at, std::min(piece, n - at));
        while (decoder.Next(body) == CFrameDecoder::Result::kFrame) {
            if (body.empty() || body.size() > kMaxFrame) __builtin_trap();
            ReadAll(body);
        }
        if (decoder.Buffered() > kMaxFrame + 4 + piece) __builtin_trap();
    }

    // The server (made once: the accounts' slow hashes would dominate): a host in a room, and the
    // fuzzed client logged in and a member of it.
    static int closedConn = 0;
    static std::uint64_t clock = 0;
    static lobby::CLobbyCore* core = [] {
        lobby::SCoreOptions options;
        options.hashCost = 1;
        auto* c = new lobby::CLobbyCore(
            options, [](int, const std::string&) {}, [](int conn) { closedConn = conn; }, [] { return clock; });
        c->Accounts().NewUser("hostnick", "host@example.org", "pw", nullptr);
        c->Accounts().NewUser("fuzznick", "fuzz@example.org", "pw", nullptr);
        return c;
    }();
    static int run = 0;
    ++run;
    ++clock;
    const int host = 2 * run, fuzzed = 2 * run + 1;
    auto chat = [](int conn, const char* nick) {
        const lobby::CAccounts::SAccount* a = core->Accounts().ByNick(nick);
        const std::string ticket = core->Accounts().IssueTicket(a->profile);
        core->OnOpen(conn, 0x0100007F);
        const std::string hello = CFrameWriter(kConnectChat).Str(nick).U32(a->profile).Str(ticket).U32(0x7F000001).Bytes();
        core->OnBytes(conn, hello.data(), hello.size());
    };
    chat(host, "hostnick");
    const std::string create = CFrameWriter(kCreateRoom).Str("room").U8(4).Str("").Bytes();
    core->OnBytes(host, create.data(), create.size());
    chat(fuzzed, "fuzznick");
    const std::string join = CFrameWriter(kJoinRoom).U32(static_cast<std::uint32_t>(run)).Str("").Bytes();
    core->OnBytes(fuzzed, join.data(), join.size());
    closedConn = 0;
    for (std::size_t at = 0; at < n && closedConn != fuzzed; at += piece)
        core->OnBytes(fuzzed, bytes + at, std::min(piece, n - at));
    core->OnClosed(fuzzed);
    core->OnClosed(host);
    if (core->Connections() != 0 || core->ListedGames() > 1) __builtin_trap();
    return 0;
}
