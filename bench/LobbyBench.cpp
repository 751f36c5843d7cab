// The lobby server, pumped on this one thread.
// Room key: the host of a staging room sets one key through the game's lobby client, and the time
// runs until another member's client has it (host to server to member, over loopback TCP); the
// reference is a raw TCP echo of the same frame bytes on loopback (there and back again).
// Listing update: among 500 hosted games, one host reports a changed key and the server turns it
// into a listing update for a browsing client; the reference finds the game in an unordered_map
// keyed by game and stores the value. Each iteration times both sides; "vs_ref" is their ratio.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "Platform/Lobby/LobbyService.h"
#include "Platform/Lobby/LobbyWire.h"
#include "tools/LobbyServer/LobbyServer.h"

namespace {

using namespace LobbyService;

std::map<std::string, std::string> g_lines;

double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

lobby::SCoreOptions BenchOptions() {
    lobby::SCoreOptions o;
    o.hashCost = 1;
    o.floodFrames = 1 << 30;  // the benchmark floods on purpose
    return o;
}

struct SMember {
    std::unique_ptr<ILobbyBackend> backend;
    std::unique_ptr<ILobbyPresence> presence;
    std::unique_ptr<ILobbyPeer> peer;
    std::string lastValue;
};

struct SRoomSetup {
    lobby::CLobbyServer server{BenchOptions()};
    SMember host, member;
    bool ok = false;

    void Pump() {
        server.Poll(0);
        host.peer->Think();
        member.peer->Think();
    }
    template <class F>
    bool PumpUntil(F done) {
        for (int i = 0; i < 100000; ++i) {
            if (done()) return true;
            Pump();
        }
        return done();
    }
    bool Connect(SMember& m, const std::string& nick) {
        SEndpoint e;
        e.port = server.Port();
        m.backend = CreateTcpBackend(e);
        SPeerCallbacks cb;
        cb.roomKeyChanged = [&m](int, const std::string&, const std::string&, const std::string& v) { m.lastValue = v; };
        m.peer = m.backend->CreatePeer(cb);
        m.presence = m.backend->CreatePresence();
        server.Core().Accounts().NewUser(nick, nick + "@example.org", "pw", nullptr);
        m.presence->Initialize(11386, 1, 0);
        std::uint32_t profile = 0;
        m.presence->Login(nick, nick + "@example.org", "pw", [&profile](int, std::uint32_t id) { profile = id; });
        for (int i = 0; i < 100000 && profile == 0; ++i) {
            server.Poll(0);
            m.presence->Think();
        }
        int connected = -1;
        m.peer->Connect(nick, profile, nullptr, [&connected](bool up, int) { connected = up; });
        for (int i = 0; i < 100000 && connected < 0; ++i) {
            server.Poll(0);
            m.peer->Think();
        }
        return connected == 1;
    }

    SRoomSetup() {
        if (!server.Listen(0, nullptr) || !Connect(host, "alice") || !Connect(member, "bob")) return;
        int created = -1;
        host.peer->CreateStagingRoom("bench", 4, "", [&created](bool up, int) { created = up; });
        if (!PumpUntil([&] { return created >= 0; }) || created != 1) return;
        CListedGame game;
        member.peer->StartListingGames({}, "", [&game](bool, const std::string&, const CListedGame* g, int kind) {
            if (g && kind == 0) game = *g;
        });
        if (!PumpUntil([&] { return game.id != 0; })) return;
        member.peer->StopListingGames();
        int joined = -1;
        member.peer->JoinStagingRoom(game, "", [&joined](bool up, int, int) { joined = up; });
        ok = PumpUntil([&] { return joined >= 0; }) && joined == 1;
    }
};

// A loopback TCP pair for the echo.
struct SEcho {
    int a = -1, b = -1;
    SEcho() {
        const int l = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        bind(l, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(l, 1);
        getsockname(l, reinterpret_cast<sockaddr*>(&addr), &len);
        a = socket(AF_INET, SOCK_STREAM, 0);
        connect(a, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        b = accept(l, nullptr, nullptr);
        close(l);
        const int one = 1;
        setsockopt(a, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        setsockopt(b, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    ~SEcho() {
        close(a);
        close(b);
    }
    static void Pass(int from, int to, const std::string& bytes, std::string& buffer) {
        send(from, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        std::size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = recv(to, buffer.data() + got, bytes.size() - got, 0);
            if (n <= 0) return;
            got += static_cast<std::size_t>(n);
        }
    }
};

void RoomKeyToMember(benchmark::State& state) {
    SRoomSetup setup;
    SEcho echo;
    if (!setup.ok) {
        state.SkipWithError("the room could not be set up");
        return;
    }
    double lobbySeconds = 0, rawSeconds = 0;
    int i = 0;
    std::string buffer(4096, '\0');
    for (auto _ : state) {
        const std::string value = std::to_string(++i);
        auto start = std::chrono::steady_clock::now();
        setup.host.peer->SetRoomKeys(kStagingRoom, "alice", {"b_credits"}, {value});
        setup.PumpUntil([&] { return setup.member.lastValue == value; });
        lobbySeconds += Since(start);

        const std::string frame = LobbyWire::CFrameWriter(LobbyWire::kSetRoomKeys)
                                      .Str("alice")
                                      .U8(1)
                                      .Str("b_credits")
                                      .Str(value)
                                      .Bytes();
        start = std::chrono::steady_clock::now();
        SEcho::Pass(echo.a, echo.b, frame, buffer);
        SEcho::Pass(echo.b, echo.a, frame, buffer);
        rawSeconds += Since(start);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["lobby_us"] = lobbySeconds / n * 1e6;
    state.counters["raw_us"] = rawSeconds / n * 1e6;
    state.counters["vs_ref"] = rawSeconds > 0 ? lobbySeconds / rawSeconds : 0;
    char line[200];
    std::snprintf(line, sizeof line, "room key to a member: lobby %.1f us, raw TCP echo %.1f us, lobby/raw %.2f",
                  lobbySeconds / n * 1e6, rawSeconds / n * 1e6, rawSeconds > 0 ? lobbySeconds / rawSeconds : 0.0);
    g_lines["a"] = line;
}

void ListingUpdateAmong500(benchmark::State& state) {
    constexpr int kGames = 500;
    std::size_t updates = 0;
    lobby::CLobbyCore core(
        BenchOptions(), [&updates](int conn, const std::string& frame) {
            if (conn == 0 && frame.size() > 4 && static_cast<std::uint8_t>(frame[4]) == LobbyWire::kListing) ++updates;
        },
        [](int) {}, [] { return std::uint64_t(0); });
    auto chat = [&core](int conn, const std::string& nick) {
        core.Accounts().NewUser(nick, nick + "@example.org", "pw", nullptr);
        const std::uint32_t profile = core.Accounts().ByNick(nick)->profile;
        const std::string ticket = core.Accounts().IssueTicket(profile);
        core.OnOpen(conn, 0x0100007F);
        const std::string hello =
            LobbyWire::CFrameWriter(LobbyWire::kConnectChat).Str(nick).U32(profile).Str(ticket).U32(0x7F000001).Bytes();
        core.OnBytes(conn, hello.data(), hello.size());
    };
    chat(0, "browser");
    std::unordered_map<std::uint32_t, std::map<int, std::string>> reference;
    for (int g = 1; g <= kGames; ++g) {
        chat(g, "host" + std::to_string(g));
        const std::string create = LobbyWire::CFrameWriter(LobbyWire::kCreateRoom).Str("game").U8(4).Str("").Bytes();
        core.OnBytes(g, create.data(), create.size());
        reference[static_cast<std::uint32_t>(g)][5] = "map";
    }
    const std::string listen = LobbyWire::CFrameWriter(LobbyWire::kStartListing).Bytes();
    core.OnBytes(0, listen.data(), listen.size());
    double lobbySeconds = 0, refSeconds = 0;
    int i = 0;
    std::size_t sink = 0;
    for (auto _ : state) {
        const int host = 1 + (i * 7919) % kGames;
        const std::string value = "map" + std::to_string(++i);
        const std::string report =
            LobbyWire::CFrameWriter(LobbyWire::kReportKeys).U8(1).U8(5).Str(value).Bytes();
        auto start = std::chrono::steady_clock::now();
        core.OnBytes(host, report.data(), report.size());
        lobbySeconds += Since(start);

        start = std::chrono::steady_clock::now();
        auto& keys = reference[static_cast<std::uint32_t>(host)];
        keys[5] = value;
        sink += keys.size();
        refSeconds += Since(start);
        benchmark::DoNotOptimize(sink);
    }
    if (updates < static_cast<std::size_t>(state.iterations())) state.SkipWithError("updates did not reach the browser");
    const double n = static_cast<double>(state.iterations());
    state.counters["lobby_us"] = lobbySeconds / n * 1e6;
    state.counters["ref_us"] = refSeconds / n * 1e6;
    state.counters["vs_ref"] = refSeconds > 0 ? lobbySeconds / refSeconds : 0;
    char line[200];
    std::snprintf(line, sizeof line,
                  "listing update among %d games: lobby %.2f us, unordered_map %.3f us, lobby/map %.1f", kGames,
                  lobbySeconds / n * 1e6, refSeconds / n * 1e6, refSeconds > 0 ? lobbySeconds / refSeconds : 0.0);
    g_lines["b"] = line;
}

}  // namespace

BENCHMARK(RoomKeyToMember)->Unit(benchmark::kMicrosecond);
BENCHMARK(ListingUpdateAmong500)->Unit(benchmark::kMicrosecond);
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [key, line] : g_lines) std::printf("%s\n", line.c_str());
    return 0;
}
