// Fuzzes the game's lobby client as a hostile lobby server would meet it: a scripted server on
// loopback, inside TLS as the real one, answers the client's first frames with the input's bytes.
// The first byte picks the client side (bit 0: the presence connection of the log-in screen, else
// the chat peer with a listing, a room join and a room creation waiting for answers); the rest is
// what the server sends, as it arrives. Whatever comes, the client answers through its callbacks or
// drops the connection; nothing may crash or leak.
//
// Each input pays a TCP connection and a TLS handshake, so this target runs far fewer inputs a
// second than the others; the frame decoder alone is LobbyFrameFuzz's.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "Platform/Lobby/LobbyService.h"
#include "Platform/Lobby/LobbyTls.h"
#include "Platform/Lobby/LobbyWire.h"

namespace {

using namespace LobbyWire;

// The scripted server: one listening socket and one certificate for the whole run.
struct Server {
    Server() {
        std::string cert, key, error;
        if (!LobbyTls::MakeSelfSigned("127.0.0.1", cert, key, &error)) Fail(error);
        context = LobbyTls::MakeServerContext(cert, key, &error);
        if (!context) Fail(error);
        fingerprint = LobbyTls::FingerprintOfPem(cert);
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(listener, 8) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            Fail("no loopback socket");
        port = ntohs(addr.sin_port);
    }
    [[noreturn]] static void Fail(const std::string& why) {
        std::fprintf(stderr, "LobbyClientFuzz: %s\n", why.c_str());
        std::abort();
    }
    LobbyTls::ContextPtr context;
    std::string fingerprint;
    int listener = -1;
    std::uint16_t port = 0;
};

Server& TheServer() {
    static Server* server = new Server();  // lives as long as the process
    return *server;
}

// The server's end of one client connection.
class Connection {
public:
    ~Connection() {
        m_tls.Reset();
        if (m_fd >= 0) ::close(m_fd);
    }
    // Accepts the client and moves the handshake on; true once it is done.
    bool Step() {
        Server& server = TheServer();
        if (m_fd < 0) {
            m_fd = ::accept4(server.listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (m_fd < 0) return false;
            std::string error;
            if (!m_tls.Start(server.context, m_fd, true, std::string(), &error)) return false;
        }
        return m_tls.Handshake() == LobbyTls::CTlsStream::EIo::kOk;
    }
    // Reads and forgets what the client sent; sends what is left of `out`.
    void Pump(std::string& out) {
        char buf[4096];
        std::size_t done = 0;
        while (m_tls.Read(buf, sizeof buf, done) == LobbyTls::CTlsStream::EIo::kOk && done > 0) {
        }
        while (!out.empty()) {
            done = 0;
            if (m_tls.Write(out.data(), out.size(), done) != LobbyTls::CTlsStream::EIo::kOk || done == 0) break;
            out.erase(0, done);
        }
    }

private:
    int m_fd = -1;
    LobbyTls::CTlsStream m_tls;
};

LobbyService::SEndpoint Endpoint() {
    LobbyService::SEndpoint e;
    e.host = "127.0.0.1";
    e.port = TheServer().port;
    e.certSha256 = TheServer().fingerprint;
    return e;
}

// Every notification answered the way a menu might: by asking the peer again.
LobbyService::SPeerCallbacks Callbacks(LobbyService::ILobbyPeer** peer) {
    LobbyService::SPeerCallbacks cb;
    cb.playerJoined = [peer](int room, const std::string&) {
        if (*peer) (*peer)->EnumPlayers(room, [](bool, int, int, const std::string&, int) {});
    };
    cb.roomKeyChanged = [peer](int room, const std::string& nick, const std::string&, const std::string&) {
        if (*peer) (*peer)->GetRoomKeys(room, nick, {"b_credits"}, [](bool, int, const std::string*, const auto&, const auto&) {});
    };
    cb.qrKeyList = [](int, std::vector<int>& keys) { keys = {LobbyService::kKeyGameVer, LobbyService::kKeyMapName}; };
    cb.qrServerKey = [](int, std::string& value) { value = "1"; };
    return cb;
}

void RunPeer(LobbyService::ILobbyBackend& backend, std::string frames) {
    LobbyService::ILobbyPeer* raw = nullptr;
    std::unique_ptr<LobbyService::ILobbyPeer> peer = backend.CreatePeer(Callbacks(&raw));
    if (!peer) return;
    raw = peer.get();
    LobbyService::STitle title;
    title.title = LobbyService::kGameName;
    peer->SetTitle(title);
    peer->Connect("fuzznick", 7, [&](int, const std::string&) { peer->RetryWithNick(nullptr); }, [](bool, int) {});
    LobbyService::CListedGame game;
    game.id = 3;
    peer->StartListingGames({}, "", [](bool, const std::string&, const LobbyService::CListedGame*, int) {});
    peer->JoinTitleRoom("", [](bool, int, int) {});
    peer->JoinStagingRoom(game, "", [](bool, int, int) {});
    peer->CreateStagingRoom("room", 4, "", [](bool, int) {});
    Connection server;
    bool handshaken = false;
    for (int step = 0; step < 400 && frames.size() > 0; ++step) {
        peer->Think();
        if (!handshaken) handshaken = server.Step();
        if (handshaken) server.Pump(frames);
    }
    for (int step = 0; step < 8; ++step) {
        peer->Think();
        if (handshaken) server.Pump(frames);
    }
    peer->Shutdown();
}

void RunPresence(LobbyService::ILobbyBackend& backend, std::string frames) {
    std::unique_ptr<LobbyService::ILobbyPresence> presence = backend.CreatePresence();
    if (!presence) return;
    presence->SetErrorCallback([](const LobbyService::SPresenceError&) {});
    Connection server;
    bool handshaken = false;
    presence->Initialize(1, 1, 0);
    presence->Login("fuzznick", "a@b.c", "secret", [](int, std::uint32_t) {});
    presence->NewUser("fuzznick", "a@b.c", "secret", [](int) {});
    for (int step = 0; step < 400 && frames.size() > 0; ++step) {
        presence->Think();
        if (!handshaken) handshaken = server.Step();
        if (handshaken) server.Pump(frames);
    }
    for (int step = 0; step < 8; ++step) {
        presence->Think();
        if (handshaken) server.Pump(frames);
    }
    presence->Destroy();
}

std::string GameRecord() {
    CFrameWriter w(0);
    w.U32(3).U32(0x7F000001).U32(0x0A000001).U8(1).U8(2).U8(1).Str("host").U8(5).Str("map");
    return w.Bytes().substr(3);  // the fields alone, without the frame's length and operation
}

void WriteSeeds(fuzzsupport::SeedWriter& seeds) {
    const std::string peer(1, '\0'), presence(1, '\1');
    const std::string record = GameRecord();
    seeds.Add("peer-connect", peer,
              CFrameWriter(kConnectResult).U8(1).U8(0).U32(0x7F000001).Bytes() + CFrameWriter(kJoinTitleResult).U8(1).Bytes());
    seeds.Add("peer-listing", peer,
              CFrameWriter(kConnectResult).U8(1).U8(0).U32(1).Bytes() + CFrameWriter(kListing).U8(0).Raw(record).Bytes() +
                  CFrameWriter(kListing).U8(2).Raw(record).Bytes() + CFrameWriter(kListing).U8(4).Bytes());
    seeds.Add("peer-room", peer,
              CFrameWriter(kConnectResult).U8(1).U8(0).U32(1).Bytes() + CFrameWriter(kJoinResult).U8(1).U8(0).Raw(record).Bytes() +
                  CFrameWriter(kRoomState).U8(4).U8(2).Str("host").U8(0x10).U8(1).Str("b_credits").Str("500")
                      .Str("fuzznick").U8(0).U8(0).Bytes() +
                  CFrameWriter(kPlayerJoined).U8(2).Str("third").U8(0).Bytes() +
                  CFrameWriter(kRoomKeyChanged).U8(2).Str("host").Str("b_map").Str("3").Bytes() +
                  CFrameWriter(kReadyChanged).Str("host").U8(1).Bytes() +
                  CFrameWriter(kPlayerFlags).U8(2).Str("third").U8(0).U8(2).Bytes() +
                  CFrameWriter(kRoomMessageIn).U8(2).Str("host").U8(0x10).U8(0).Str("hi").Bytes() +
                  CFrameWriter(kUtmIn).Str("host").U8(0x10).Str("NFO").Str("1").Bytes() +
                  CFrameWriter(kMaxPlayersChanged).U8(3).Bytes() +
                  CFrameWriter(kGameStarted).Str("host").Str("go").Raw(record).Bytes() +
                  CFrameWriter(kPlayerLeft).U8(2).Str("third").Bytes());
    seeds.Add("peer-create", peer,
              CFrameWriter(kConnectResult).U8(1).U8(0).U32(1).Bytes() + CFrameWriter(kCreateResult).U8(1).U32(9).Bytes() +
                  CFrameWriter(kError).U16(kErrNotHost).Str("not the host").Bytes());
    seeds.Add("peer-nick", peer, CFrameWriter(kNickError).U8(1).Bytes());
    seeds.Add("presence-login", presence,
              CFrameWriter(kLoginResult).U32(0).U32(7).U8(0).Str("").Str("ticket").Bytes() +
                  CFrameWriter(kNewUserResult).U32(0).Str("").Bytes());
    seeds.Add("presence-refused", presence,
              CFrameWriter(kLoginResult).U32(260).U32(0).U8(1).Str("The password is not correct").Str("").Bytes() +
                  CFrameWriter(kAvailableResult).U8(1).Bytes());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::MuteLog();
    fuzzsupport::WriteSeedsIfAsked(WriteSeeds);
    (void)TheServer();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2 || size > 16384) return 0;
    const std::string frames(reinterpret_cast<const char*>(data) + 1, size - 1);
    // One backend for the run: making one loads the system's certificate store (about 100 ms).
    // What it keeps between inputs is a log-in ticket, which only changes the client's first frame.
    static LobbyService::ILobbyBackend* backend = LobbyService::CreateTcpBackend(Endpoint()).release();
    if (data[0] & 1)
        RunPresence(*backend, frames);
    else
        RunPeer(*backend, frames);
    // A connection the client never made (or made after the last step) is not left for the next input.
    for (;;) {
        const int fd = ::accept4(TheServer().listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) break;
        ::close(fd);
    }
    return 0;
}
