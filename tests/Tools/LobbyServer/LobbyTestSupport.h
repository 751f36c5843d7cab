// The lobby server in process on a loopback port with a fake clock, and players that talk to it
// through the game's TCP client, or raw frames for hostile ones. Everything runs on the test's
// thread: a pump serves the server and thinks every player until a condition holds.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Lobby/LobbyService.h"
#include "Platform/Lobby/LobbyTls.h"
#include "Platform/Lobby/LobbyWire.h"
#include "tools/LobbyServer/LobbyServer.h"

namespace lobbytest {

inline lobby::SCoreOptions TestOptions() {
    lobby::SCoreOptions o;
    o.hashCost = 1;  // the cheapest slow hash: the tests make many accounts
    return o;
}

// One player of the game: presence and peer of the TCP client, every notification as a line.
struct SPlayer {
    std::string nick;
    std::unique_ptr<LobbyService::ILobbyBackend> backend;
    std::unique_ptr<LobbyService::ILobbyPresence> presence;
    std::unique_ptr<LobbyService::ILobbyPeer> peer;
    std::vector<std::string> events;
    std::vector<LobbyService::CListedGame> listed;
    std::map<int, std::string> report;  // what the host's report callbacks answer
    int connectResult = -1;             // 1 success, 0 failure
    int connectReason = -1;
    int nickError = 0;
    bool retryWithoutNick = true;

    bool Has(const std::string& line) const {
        for (const std::string& e : events)
            if (e == line) return true;
        return false;
    }
};

class CLobbyHarness {
public:
    explicit CLobbyHarness(lobby::SCoreOptions options = TestOptions(), const std::string& certPem = "",
                           const std::string& keyPem = "", std::uint16_t port = 0)
        : server(options, [this] { return now; }) {
        std::string error;
        if (!certPem.empty() && !server.UseCertificate(certPem, keyPem, &error)) return;
        listening = server.Listen(port, &error);
    }

    // Serves and thinks until done() holds or the rounds run out; false then.
    bool PumpUntil(const std::function<bool()>& done, int rounds = 2000) {
        for (int i = 0; i < rounds; ++i) {
            if (done()) return true;
            server.Poll(1);
            for (auto& p : players) {
                if (p->presence) p->presence->Think();
                if (p->peer) p->peer->Think();
            }
        }
        return done();
    }
    // A few rounds, so that whatever was sent has arrived.
    void Settle(int rounds = 30) {
        PumpUntil([] { return false; }, rounds);
    }

    SPlayer& AddPlayer(const std::string& nick, std::uint32_t privateOverride = 0) {
        auto p = std::make_unique<SPlayer>();
        p->nick = nick;
        LobbyService::SEndpoint e;
        e.port = server.Port();
        e.privateAddressOverride = privateOverride;
        e.clockMs = [this] { return now; };
        if (endpointSetup) endpointSetup(e);
        p->backend = LobbyService::CreateTcpBackend(e);
        SPlayer* raw = p.get();
        LobbyService::SPeerCallbacks cb;
        auto log = [raw](std::string line) { raw->events.push_back(std::move(line)); };
        cb.disconnected = [log](const std::string& r) { log("disconnected " + r); };
        cb.playerJoined = [log](int t, const std::string& n) { log("joined " + std::to_string(t) + " " + n); };
        cb.playerLeft = [log](int t, const std::string& n) { log("left " + std::to_string(t) + " " + n); };
        cb.playerFlagsChanged = [log](int, const std::string& n, int o, int f) {
            log("flags " + n + " " + std::to_string(o) + " " + std::to_string(f));
        };
        cb.readyChanged = [log](int, const std::string& n, bool r) { log("ready " + n + " " + (r ? "1" : "0")); };
        cb.roomKeyChanged = [log](int, const std::string& n, const std::string& k, const std::string& v) {
            log("key " + n + " " + k + "=" + v);
        };
        cb.roomMessage = [log](int, const std::string& n, const std::string& m, int t, int f) {
            log("room " + n + " " + m + " " + std::to_string(t) + " " + std::to_string(f));
        };
        cb.playerMessage = [log](const std::string& n, const std::string& m, int t, int f) {
            log("private " + n + " " + m + " " + std::to_string(t) + " " + std::to_string(f));
        };
        cb.playerUTM = [log](const std::string& n, const std::string& c, const std::string& a, int f) {
            log("utm " + n + " " + c + " " + a + " " + std::to_string(f));
        };
        cb.gameStarted = [log](int, const std::string& h, const std::string& m) { log("started " + h + " " + m); };
        cb.qrKeyList = [](int type, std::vector<int>& keys) {
            if (type == 0) keys = {8, 5, 6, 10, 24, 3};
        };
        cb.qrServerKey = [raw](int key, std::string& value) {
            auto it = raw->report.find(key);
            value = it == raw->report.end() ? std::string() : it->second;
        };
        p->peer = p->backend->CreatePeer(cb);
        p->presence = p->backend->CreatePresence();
        players.push_back(std::move(p));
        return *players.back();
    }

    // Makes the account (password "pw-" + nick), logs it in and connects its chat: true when up.
    bool Connect(SPlayer& p, const std::string& email = "") {
        const std::string mail = email.empty() ? p.nick + "@example.org" : email;
        int made = -1;
        if (p.presence->Initialize(11386, 1, 0) != 0) return false;
        p.presence->NewUser(p.nick, mail, "pw-" + p.nick, [&made](int r) { made = r; });
        if (!PumpUntil([&] { return made >= 0; })) return false;
        int logged = -1;
        std::uint32_t profile = 0;
        p.presence->Login(p.nick, mail, "pw-" + p.nick, [&](int r, std::uint32_t id) {
            logged = r;
            profile = id;
        });
        if (!PumpUntil([&] { return logged >= 0; }) || logged != 0) return false;
        p.presence->Destroy();
        ConnectChat(p, profile);
        return PumpUntil([&] { return p.connectResult >= 0; }) && p.connectResult == 1;
    }

    void ConnectChat(SPlayer& p, std::uint32_t profile) {
        LobbyService::STitle title;
        title.title = LobbyService::kGameName;
        p.peer->SetTitle(title);
        p.peer->Connect(
            p.nick, profile,
            [&p](int type, const std::string&) {
                p.nickError = type;
                if (p.retryWithoutNick) p.peer->RetryWithNick(nullptr);
            },
            [&p](bool ok, int reason) {
                p.connectResult = ok ? 1 : 0;
                p.connectReason = reason;
            });
    }

    // Hosts a staging room named after the player; true when created.
    bool Host(SPlayer& p, int maxPlayers = 4, const std::string& password = "") {
        int created = -1;
        p.peer->CreateStagingRoom(p.nick + "'s game", maxPlayers, password, [&created](bool ok, int) { created = ok; });
        return PumpUntil([&] { return created >= 0; }) && created == 1;
    }

    // The listing as one player sees it, for the game hosted by host.
    void StartListing(SPlayer& p) {
        p.peer->StartListingGames({1, 6, 5, 8, 10, 19, 3}, "",
                                  [&p](bool, const std::string&, const LobbyService::CListedGame* g, int kind) {
                                      p.events.push_back("listing " + std::to_string(kind) +
                                                         (g ? " " + g->GetStringValue("hostname", "") : ""));
                                      if (!g) return;
                                      for (auto& have : p.listed)
                                          if (have.id == g->id) {
                                              if (kind == 2) have.id = 0;
                                              else have = *g;
                                              return;
                                          }
                                      if (kind == 0) p.listed.push_back(*g);
                                  });
    }

    const LobbyService::CListedGame* Listed(SPlayer& p, const std::string& hostname) {
        for (auto& g : p.listed)
            if (g.id != 0 && g.GetStringValue("hostname", "") == hostname) return &g;
        return nullptr;
    }

    // Joins the listed game of the host; the join's success.
    bool Join(SPlayer& p, SPlayer& host, const std::string& password = "", int* result = nullptr) {
        StartListing(p);
        if (!PumpUntil([&] { return Listed(p, host.nick + "'s game") != nullptr; })) return false;
        int joined = -1;
        p.peer->JoinStagingRoom(*Listed(p, host.nick + "'s game"), password, [&](bool ok, int r, int) {
            joined = ok;
            if (result) *result = r;
        });
        p.peer->StopListingGames();
        return PumpUntil([&] { return joined >= 0; }) && joined == 1;
    }

    std::uint64_t now = 1000;
    std::function<void(LobbyService::SEndpoint&)> endpointSetup;  // what the next players' endpoints add
    lobby::CLobbyServer server;
    bool listening = false;
    std::vector<std::unique_ptr<SPlayer>> players;
};

// A hostile client speaking raw frames inside TLS (it trusts any certificate). Nothing it does
// blocks once connected: the handshake and its writes move on in Send and Drain.
class CRawClient {
public:
    explicit CRawClient(std::uint16_t port, std::uint32_t from = 0) {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (from != 0) {
            sockaddr_in b{};
            b.sin_family = AF_INET;
            b.sin_addr.s_addr = from;
            bind(m_fd, reinterpret_cast<sockaddr*>(&b), sizeof b);
        }
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected = connect(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        const int one = 1;
        setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL) | O_NONBLOCK);
        static LobbyTls::ContextPtr context = LobbyTls::MakeClientContext(nullptr);
        m_tls.Start(context, m_fd, false, "127.0.0.1", nullptr);
    }
    ~CRawClient() {
        m_tls.Reset();
        if (m_fd >= 0) close(m_fd);
    }
    void Send(const std::string& bytes) {
        m_out += bytes;
        Move();
    }
    // Reads what is there without waiting; sets closed at the end of the stream.
    void Drain() {
        Move();
        char buffer[4096];
        while (!closed && m_tls.Handshaken()) {
            std::size_t n = 0;
            const LobbyTls::CTlsStream::EIo r = m_tls.Read(buffer, sizeof buffer, n);
            if (r == LobbyTls::CTlsStream::EIo::kWant) return;
            if (r != LobbyTls::CTlsStream::EIo::kOk) {
                closed = true;
                return;
            }
            m_decoder.Feed(buffer, n);
            std::string body;
            while (m_decoder.Next(body) == LobbyWire::CFrameDecoder::Result::kFrame) frames.push_back(body);
        }
    }
    // The first received frame of an operation, empty when none.
    std::string Frame(std::uint8_t op) const {
        for (const std::string& f : frames)
            if (!f.empty() && static_cast<std::uint8_t>(f[0]) == op) return f;
        return {};
    }
    int ErrorCode() const {
        const std::string f = Frame(LobbyWire::kError);
        if (f.empty()) return 0;
        LobbyWire::CFrameReader r(f);
        return r.U16();
    }
    std::string Fingerprint() const { return m_tls.PeerFingerprint(); }
    bool Handshaken() const { return m_tls.Handshaken(); }

    bool connected = false;
    bool closed = false;
    std::vector<std::string> frames;

private:
    void Move() {
        if (closed) return;
        const LobbyTls::CTlsStream::EIo h = m_tls.Handshake();
        if (h == LobbyTls::CTlsStream::EIo::kWant) return;
        if (h != LobbyTls::CTlsStream::EIo::kOk) {
            closed = true;
            return;
        }
        while (!m_out.empty()) {
            std::size_t n = 0;
            const LobbyTls::CTlsStream::EIo r = m_tls.Write(m_out.data(), m_out.size(), n);
            if (r == LobbyTls::CTlsStream::EIo::kOk) {
                m_out.erase(0, n);
            } else {
                if (r != LobbyTls::CTlsStream::EIo::kWant) closed = true;
                return;
            }
        }
    }

    int m_fd = -1;
    std::string m_out;
    LobbyTls::CTlsStream m_tls;
    LobbyWire::CFrameDecoder m_decoder;
};

// Pumps the harness while draining the raw client until done holds.
inline bool PumpRaw(CLobbyHarness& h, CRawClient& c, const std::function<bool()>& done) {
    return h.PumpUntil([&] {
        c.Drain();
        return done();
    });
}

// Logs a raw client's account in by frames and opens its chat connection, reading with until
// (which drains the client while the server runs); true when the chat connection is up.
inline bool RawChat(CRawClient& c, const std::string& nick, const std::string& password,
                    const std::function<bool(const std::function<bool()>&)>& until) {
    using namespace LobbyWire;
    c.Send(CFrameWriter(kLogin).Str(nick).Str(nick + "@example.org").Str(password).Bytes());
    if (!until([&] { return !c.Frame(kLoginResult).empty(); })) return false;
    const std::string login = c.Frame(kLoginResult);
    CFrameReader r(login);
    if (r.U32() != 0) return false;
    const std::uint32_t profile = r.U32();
    r.U8();
    r.Str(256);
    const std::string ticket = r.Str(64);
    c.Send(CFrameWriter(kConnectChat).Str(nick).U32(profile).Str(ticket).U32(0x7F000001).Bytes());
    if (!until([&] { return !c.Frame(kConnectResult).empty(); })) return false;
    const std::string connected = c.Frame(kConnectResult);
    CFrameReader cr(connected);
    return cr.U8() == 1;
}

// The same with an account made on the in-process server directly.
inline bool RawLogin(CLobbyHarness& h, CRawClient& c, const std::string& nick) {
    h.server.Core().Accounts().NewUser(nick, nick + "@example.org", "secret", nullptr);
    return RawChat(c, nick, "secret", [&](const std::function<bool()>& done) { return PumpRaw(h, c, done); });
}

}  // namespace lobbytest
