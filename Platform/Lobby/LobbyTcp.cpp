// The TCP client of the lobby server: one non-blocking connection for the peer, one for the
// presence connection, frames of LobbyWire. Nothing blocks but the availability check, and that
// for at most its time limit.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <cstdio>
#include <deque>

#include "Platform/Lobby/LobbyMirror.h"
#include "Platform/Lobby/LobbyService.h"
#include "Platform/Lobby/LobbyTls.h"
#include "Platform/Lobby/LobbyWire.h"

namespace LobbyService {

using namespace LobbyWire;

namespace {

// Monotonic, so a change of the wall clock cannot shorten or stretch a deadline. A reading of 12 s
// and 345678901 ns gives 12345.
std::uint64_t NowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::uint64_t(t.tv_sec) * 1000u + std::uint64_t(t.tv_nsec) / 1000000u;
}

// The certificates the backend trusts by fingerprint: the setting's, or the first one seen for
// each server, remembered in a file (or only in memory).
class CTrust {
public:
    explicit CTrust(const SEndpoint& e) : m_pinText(e.certSha256), m_file(e.knownCertsFile) {
        m_pin = LobbyTls::NormalizeFingerprint(m_pinText);
        Load();
    }

    // Empty when the certificate may be used, else why not, as the player reads it.
    std::string Check(const std::string& server, const std::string& fingerprint, bool verified) {
        // This comes before the verified test, so a connection without a fingerprint is refused
        // whatever the TLS layer reports.
        if (fingerprint.empty()) return "The lobby server sent no certificate";
        // A certificate the TLS layer has verified passes here. The pin and the remembered list
        // decide only about the others.
        if (verified) return {};
        // The raw text is tested, not m_pin: a mistyped setting normalizes to nothing, and testing
        // m_pin alone would fall through to trusting the first certificate seen.
        if (!m_pinText.empty()) {
            if (m_pin.empty()) return "LOBBY_CERT_SHA256 is not a SHA-256 fingerprint (64 hex digits)";
            if (fingerprint == m_pin) return {};
            return "The lobby server's certificate (SHA-256 " + fingerprint + ") is not the one LOBBY_CERT_SHA256 names: refused";
        }
        // The key is "host:port", so two servers on one host are remembered apart.
        auto it = m_known.find(server);
        if (it == m_known.end()) {
            m_known[server] = fingerprint;  // first seen: trusted from now on
            // A failed save is not reported; the entry then lasts as long as this object.
            Save();
            return {};
        }
        if (it->second == fingerprint) return {};
        // The remembered entry is left as it was, so the same new certificate is refused again on
        // the next try.
        return "The lobby server " + server + " shows a different certificate (SHA-256 " + fingerprint +
               ") from the one remembered (" + it->second + "): refused. If its operator made a new one, remove its line from \"" +
               (m_file.empty() ? std::string("the remembered certificates") : m_file) + "\" or set LOBBY_CERT_SHA256";
    }

private:
    // Reads one "host:port fingerprint" pair per line, split at the first space. A line without a
    // space or with an unusable fingerprint is skipped, and of two lines for one server the later
    // wins. As Save writes the file anew from m_known, skipped lines are gone after the next save.
    void Load() {
        if (m_file.empty()) return;
        std::FILE* f = std::fopen(m_file.c_str(), "r");
        // No file yet is the normal state before the first certificate is remembered.
        if (!f) return;
        char line[512];
        while (std::fgets(line, sizeof line, f)) {
            std::string text(line);
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
            const std::size_t space = text.find(' ');
            if (space == std::string::npos) continue;
            const std::string fp = LobbyTls::NormalizeFingerprint(text.substr(space + 1));
            if (!fp.empty()) m_known[text.substr(0, space)] = fp;
        }
        std::fclose(f);
    }
    // Temporary name, synced, renamed: a crash never leaves half a file.
    void Save() const {
        if (m_file.empty()) return;
        std::string text;
        for (const auto& [server, fp] : m_known) text += server + " " + fp + "\n";
        const std::string temp = m_file + ".tmp";
        const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return;
        bool ok = true;
        // write may take only part of the text, so off advances by what was taken. A result of 0
        // or -1 ends the loop and marks the save as failed.
        for (std::size_t off = 0; ok && off < text.size();) {
            const ssize_t n = write(fd, text.data() + off, text.size() - off);
            ok = n > 0;
            if (ok) off += static_cast<std::size_t>(n);
        }
        // The data must be on disk before the rename, or a crash could leave the final name
        // pointing at a file without its contents.
        ok = ok && fsync(fd) == 0;
        // close stands on the left of && so that it runs even after a failed write; the other way
        // round the descriptor would leak.
        ok = close(fd) == 0 && ok;
        // rename replaces the old file in one step. On any failure the temporary file is removed
        // and the old list stays in place.
        if (!ok || std::rename(temp.c_str(), m_file.c_str()) != 0) std::remove(temp.c_str());
    }

    std::string m_pinText;
    std::string m_pin;
    std::string m_file;
    std::map<std::string, std::string> m_known;  // "host:port" -> fingerprint
};

// What the connections of one backend share: the TLS context and the trusted certificates.
struct STls {
    // The context is made in the body, not in the initializer list, because error is declared
    // after context and must exist before its address is handed out. A null context is reported
    // later, by CLink::Open.
    explicit STls(const SEndpoint& e) : trust(e) { context = LobbyTls::MakeClientContext(&error); }
    LobbyTls::ContextPtr context;
    std::string error;
    CTrust trust;
};

// One non-blocking TLS connection carrying frames. Nothing is written inside the stream before
// the server's certificate is trusted.
class CLink {
public:
    ~CLink() { Close(); }

    // Starts a connection and returns. True means only that the attempt is under way: Pump
    // finishes the TCP connect and Trust the handshake. On false, Error() says why and no
    // descriptor is left open.
    bool Open(const SEndpoint& endpoint, const std::shared_ptr<STls>& tls) {
        Close();
        m_error.clear();
        // Close leaves the decoder alone, so frames already received can still be read. A new
        // stream needs an empty one, or leftover bytes of the old connection would be taken for
        // the start of its first frame.
        m_decoder = CFrameDecoder();
        m_tlsShared = tls;
        m_trusted = false;
        m_refusedTls = false;
        // The same "host:port" form that CTrust uses as its key.
        m_server = endpoint.host + ":" + std::to_string(endpoint.port);
        if (!tls || !tls->context) {
            m_error = "No TLS for the lobby connection" + (tls ? ": " + tls->error : std::string());
            return false;
        }
        addrinfo hints{};
        // IPv4 only: LocalAddress reads a sockaddr_in, and addresses travel in the frames as
        // 32-bit numbers.
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        const std::string port = std::to_string(endpoint.port);
        if (getaddrinfo(endpoint.host.c_str(), port.c_str(), &hints, &found) != 0 || !found) {
            m_error = "Host lookup failed";
            return false;
        }
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        const int rc = m_fd >= 0 ? connect(m_fd, found->ai_addr, found->ai_addrlen) : -1;
        freeaddrinfo(found);
        if (m_fd < 0 || (rc != 0 && errno != EINPROGRESS)) {
            m_error = "Connection failed";
            Close();
            return false;
        }
        const int one = 1;
        // Frames are small and often wait for an answer, so they are sent without being held back
        // to be joined with later ones.
        setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        std::string why;
        // The stream is bound to the socket while the TCP connect may still be running. The
        // handshake itself is first driven by Trust, once Pump has seen the connect succeed.
        if (!m_tls.Start(tls->context, m_fd, false, endpoint.host, &why)) {
            m_error = "No TLS for the lobby connection: " + why;
            Close();
            return false;
        }
        // A non-blocking connect usually ends in EINPROGRESS, which leaves this false until Pump
        // sees the outcome.
        m_connected = rc == 0;
        return true;
    }

    // May be called repeatedly and on a link that was never opened. m_error, m_refusedTls and the
    // decoder are kept, since callers ask for the reason and for remaining frames after the close.
    void Close() {
        m_tls.Reset();
        if (m_fd >= 0) close(m_fd);
        m_fd = -1;
        m_connected = false;
        m_trusted = false;
        // It may hold a password.
        std::fill(m_out.begin(), m_out.end(), '\0');
        m_out.clear();
    }

    bool IsOpen() const { return m_fd >= 0; }
    bool IsConnected() const { return m_connected; }
    // The last close was the TLS handshake failing or the certificate refused.
    bool RefusedTls() const { return m_refusedTls; }
    const std::string& Error() const { return m_error; }

    // With no link the frame is dropped without a word, so a request made then fails through its
    // deadline, not here. Before the certificate is trusted the frame waits in m_out. Write can
    // close the link on an error, so the link may be down when this returns.
    void Queue(const std::string& frame) {
        if (m_fd < 0) return;
        m_out += frame;
        if (m_trusted) Write();
    }

    // Waits at most timeoutMs for traffic, then moves what it can. False once the link is down.
    bool Pump(int timeoutMs) {
        if (m_fd < 0) return false;
        // POLLOUT is asked for only when there is something to finish or send. An idle socket is
        // nearly always writable, and poll would then return at once instead of waiting.
        const bool out = !m_connected || m_tls.WantsWrite() || (m_trusted && !m_out.empty());
        pollfd p{m_fd, static_cast<short>(POLLIN | (out ? POLLOUT : 0)), 0};
        // Data already held inside the TLS stream does not show on the socket, so poll could sleep
        // although there is something to read.
        if (m_tls.HasPending()) timeoutMs = 0;
        // An interrupted poll is no error: revents is still 0 from the initializer, and the rest
        // of the function works as after a time-out.
        if (poll(&p, 1, timeoutMs) < 0 && errno != EINTR) return Fail("Connection failed");
        if (!m_connected && (p.revents & (POLLOUT | POLLERR | POLLHUP))) {
            int err = 0;
            socklen_t len = sizeof err;
            // Writable or failed only means that the connect has ended; SO_ERROR tells whether it
            // succeeded.
            getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &err, &len);
            if (err != 0) return Fail("Connection failed");
            m_connected = true;
        }
        if (!m_connected) return true;
        // Trust returns false both while the handshake waits for traffic and after a refusal. The
        // refusal has closed the descriptor, so m_fd tells the two apart.
        if (!m_trusted && !Trust()) return m_fd >= 0;
        Write();
        // Write may just have failed and closed the link.
        if (m_fd >= 0) Read();
        return m_fd >= 0;
    }

    // The next whole frame that arrived; false when none (yet).
    bool Next(std::string& body) {
        switch (m_decoder.Next(body)) {
            case CFrameDecoder::Result::kFrame: return true;
            case CFrameDecoder::Result::kNeedMore: return false;
            // After a bad frame the boundaries of the following ones are unknown, so the whole
            // connection is given up.
            default: Fail("Bad frame from the lobby server"); return false;
        }
    }

    // In network byte order, as the socket layer stores it; 0 when there is no link or the address
    // cannot be read.
    std::uint32_t LocalAddress() const {
        sockaddr_in a{};
        socklen_t len = sizeof a;
        if (m_fd < 0 || getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) return 0;
        return a.sin_addr.s_addr;
    }

    // Keeps the first reason: an error already recorded tells more than the failure that follows
    // from it. The return value is false so that callers can return the call itself.
    bool Fail(const std::string& why) {
        if (m_error.empty()) m_error = why;
        Close();
        return false;
    }
    // Overwrites on purpose, unlike Fail. Pump may read the server's error frame and the close
    // behind it in one go, so the general "closed" text is already stored when the frame is
    // dispatched.
    void SetError(const std::string& why) { m_error = why; }

private:
    // Moves the handshake on; true once it is done and the certificate trusted.
    bool Trust() {
        const LobbyTls::CTlsStream::EIo r = m_tls.Handshake();
        // Not an error: the handshake needs more traffic, and the next Pump continues it.
        if (r == LobbyTls::CTlsStream::EIo::kWant) return false;
        if (r != LobbyTls::CTlsStream::EIo::kOk) {
            m_refusedTls = true;
            Fail("The TLS handshake with the lobby server failed" + (m_tls.Error().empty() ? std::string() : " (" + m_tls.Error() + ")"));
            return false;
        }
        // The certificate is judged after the handshake but before m_trusted is set. Write sends
        // nothing until then, so tickets and passwords in m_out do not reach a refused server.
        const std::string refused = m_tlsShared->trust.Check(m_server, m_tls.PeerFingerprint(), m_tls.PeerVerified());
        if (!refused.empty()) {
            m_refusedTls = true;
            Fail(refused);
            return false;
        }
        m_trusted = true;
        return true;
    }
    // Sends until m_out is empty or the stream takes no more. If 60 of 100 bytes are taken, the
    // other 40 move to the front for the next round. A failure closes the link, which ends the
    // loop through m_fd.
    void Write() {
        while (m_fd >= 0 && m_trusted && !m_out.empty()) {
            std::size_t n = 0;
            const LobbyTls::CTlsStream::EIo r = m_tls.Write(m_out.data(), m_out.size(), n);
            if (r == LobbyTls::CTlsStream::EIo::kOk) {
                std::fill(m_out.begin(), m_out.begin() + static_cast<long>(n), '\0');
                m_out.erase(0, n);
            } else if (r == LobbyTls::CTlsStream::EIo::kWant) {
                return;
            } else {
                Fail("Connection lost");
            }
        }
    }
    void Read() {
        char buffer[16384];
        // Reads until the stream has nothing more. Stopping after one buffer could leave decrypted
        // data behind that poll does not announce.
        for (;;) {
            std::size_t n = 0;
            const LobbyTls::CTlsStream::EIo r = m_tls.Read(buffer, sizeof buffer, n);
            if (r == LobbyTls::CTlsStream::EIo::kOk) {
                m_decoder.Feed(buffer, n);
                continue;
            }
            if (r == LobbyTls::CTlsStream::EIo::kWant) return;
            // Closed: the frames that came before the close are still handed out.
            m_tls.Reset();
            if (m_fd >= 0) close(m_fd);
            m_fd = -1;
            m_connected = false;
            m_trusted = false;
            // A reason recorded earlier is kept.
            if (m_error.empty()) m_error = "Connection closed by the lobby server";
            return;
        }
    }

    int m_fd = -1;
    bool m_connected = false;
    bool m_trusted = false;
    bool m_refusedTls = false;
    std::string m_server;
    std::string m_out;
    std::string m_error;
    CFrameDecoder m_decoder;
    LobbyTls::CTlsStream m_tls;
    std::shared_ptr<STls> m_tlsShared;
};

// Log-in tickets handed from the presence connection to the peer of the same profile.
struct STickets {
    std::map<std::uint32_t, std::string> byProfile;
    std::shared_ptr<STls> tls;
};

// Reads one game as the listing, join and game-start frames carry it. Addresses come as numbers
// and are kept in network order: 0xC0A80102 becomes the bytes 192, 168, 1, 2 in memory. A false
// result means the frame was cut short and g is only partly filled.
bool ReadGame(CFrameReader& r, CListedGame& g) {
    g.id = r.U32();
    g.publicAddress = htonl(r.U32());
    g.privateAddress = htonl(r.U32());
    g.flags = r.U8();
    const int n = r.U8();
    // The Failed test stops a damaged frame at its first missing byte instead of running through
    // all the entries its count claims.
    for (int i = 0; i < n && !r.Failed(); ++i) {
        const int key = r.U8();
        g.keys[key] = r.Str(kMaxKeyValue);
    }
    return !r.Failed();
}

// Requests queue a frame and store a callback; answers, time-outs and failures reach the caller
// from Think. A callback may delete the peer, so Think keeps its own copy of m_alive and tests it
// after each one, and Dispatch touches no member once it has called out.
class CTcpPeer final : public ILobbyPeer {
public:
    CTcpPeer(SEndpoint endpoint, SPeerCallbacks callbacks, std::shared_ptr<STickets> tickets)
        : m_endpoint(std::move(endpoint)), m_cb(std::move(callbacks)), m_tickets(std::move(tickets)) {
        // Deadlines use this clock throughout, so one supplied with the endpoint controls every
        // time-out of the peer.
        if (!m_endpoint.clockMs) m_endpoint.clockMs = NowMs;
    }
    // The flag is shared, so a Think still on the stack can see that the object is gone.
    ~CTcpPeer() override { *m_alive = false; }

    bool SetTitle(const STitle& title) override {
        m_title = title;
        return !title.title.empty();
    }

    void Connect(const std::string& nick, std::uint32_t profile, NickErrorCallback nickError,
                 ConnectCallback connected) override {
        m_nick = nick;
        m_profile = profile;
        m_nickError = std::move(nickError);
        m_connectDone = std::move(connected);
        m_chat = false;
        m_helloSent = false;
        m_createsPending = 0;
        m_joinsPending = 0;
        m_connectDeadline = Deadline();
        // The failure is only noted here and reported by the next Think, so the callback does not
        // run inside Connect.
        if (!m_link.Open(m_endpoint, m_tickets->tls)) m_failConnect = kConnectDisconnected;
    }

    // Answers a nick error. Null gives up: the link closes, and the next Think reports
    // kConnectNickError. A new nick is sent over the same connection and gets a fresh deadline.
    void RetryWithNick(const std::string* nick) override {
        if (!nick) {
            m_link.Close();
            m_failConnect = kConnectNickError;
            return;
        }
        m_nick = *nick;
        m_connectDeadline = Deadline();
        SendHello();
    }

    void Think() override {
        auto alive = m_alive;
        if (m_link.IsOpen()) {
            m_link.Pump(0);
            // The hello needs the TCP connect to be complete, because it carries the socket's own
            // address. It may be queued before the handshake ends, as the link holds it back until
            // then.
            if (m_link.IsConnected() && !m_helloSent) SendHello();
        }
        std::string body;
        // Next also works on a closed link, so an answer that came just before the close is still
        // handled.
        while (*alive && m_link.Next(body)) {
            Dispatch(body);
            if (!*alive) return;
        }
        if (!*alive) return;
        // Comes after the frames: a kError among them has by now set the reason that LinkDown
        // passes on.
        if (!m_link.IsOpen() && (m_chat || m_connectDone)) LinkDown();
        if (!*alive) return;
        if (m_failConnect >= 0 && m_connectDone) {
            const int reason = m_failConnect;
            m_failConnect = -1;
            // Moved out and cleared before the call, so that a Connect made from inside the
            // callback can store a new one without it being wiped afterwards.
            auto done = std::move(m_connectDone);
            m_connectDone = nullptr;
            done(false, reason);
            if (!*alive) return;
        }
        // Any number of StateChanged calls between two Thinks become one report. The flag stays
        // set until the peer is hosting and connected, or until the room is cleared.
        if (m_reportPending && m_hosting && m_chat) Report();
        if (*alive) Expire();
    }

    // A connect still waiting gets no callback of its own; the disconnected callback is what tells
    // the caller. It comes last because it may delete the peer.
    void Shutdown() override {
        const bool wasUp = m_chat || m_connectDone;
        m_link.Close();
        m_chat = false;
        m_connectDone = nullptr;
        ClearRoom();
        if (wasUp && m_cb.disconnected) m_cb.disconnected("Disconnected");
    }

    bool IsConnected() const override { return m_chat; }

    void JoinTitleRoom(const std::string&, JoinRoomCallback done) override {
        // One slot per kind of request: a newer request replaces the callback of one still
        // waiting.
        m_joinTitleDone = std::move(done);
        m_joinTitleDeadline = Deadline();
        m_link.Queue(CFrameWriter(kJoinTitle).Bytes());
    }

    void LeaveRoom(int roomType, const std::string& reason) override {
        // The local room is emptied at once, without waiting for the server, so room messages
        // still under way find it inactive and are dropped.
        if (roomType == kStagingRoom) ClearRoom();
        m_link.Queue(CFrameWriter(kLeaveRoom).U8(static_cast<std::uint8_t>(roomType)).Str(reason.substr(0, kMaxReason)).Bytes());
    }

    // The key list and the filter are not used; the frame carries neither.
    void StartListingGames(const std::vector<int>&, const std::string&, ListingGamesCallback callback) override {
        m_listing = std::move(callback);
        m_link.Queue(CFrameWriter(kStartListing).Bytes());
    }

    void StopListingGames() override {
        // Cleared at once, so listing frames already on their way no longer reach the caller.
        m_listing = nullptr;
        m_link.Queue(CFrameWriter(kStopListing).Bytes());
    }

    void CreateStagingRoom(const std::string& name, int maxPlayers, const std::string& password,
                           CreateRoomCallback done) override {
        m_createDone = std::move(done);
        m_createDeadline = Deadline();
        // Answers carry no request number, so the requests are counted and Dispatch uses the count
        // to find the last answer.
        ++m_createsPending;
        m_link.Queue(CFrameWriter(kCreateRoom)
                         .Str(name.substr(0, kMaxRoomName))
                         .U8(static_cast<std::uint8_t>(std::clamp(maxPlayers, 0, 255)))
                         .Str(password.substr(0, kMaxPassword))
                         .Bytes());
    }

    void JoinStagingRoom(const CListedGame& game, const std::string& password, JoinRoomCallback done) override {
        m_joinDone = std::move(done);
        m_joinDeadline = Deadline();
        ++m_joinsPending;
        m_link.Queue(CFrameWriter(kJoinRoom).U32(game.id).Str(password.substr(0, kMaxPassword)).Bytes());
    }

    // Any type other than the staging room is answered for the title room.
    bool InRoom(int roomType) const override { return roomType == kStagingRoom ? m_room.active : m_inTitle; }

    void EnumPlayers(int roomType, EnumPlayersCallback callback) override { m_room.Enum(roomType, callback, m_alive); }

    void GetRoomKeys(int roomType, const std::string& nick, const std::vector<std::string>& keys,
                     GetRoomKeysCallback callback) override {
        m_room.Query(roomType, nick, keys, callback, m_alive);
    }

    void SetRoomKeys(int, const std::string& nick, const std::vector<std::string>& keys,
                     const std::vector<std::string>& values) override {
        // The count byte must match the pairs that follow, so the shorter list and the frame limit
        // both bound it; pairs beyond that are dropped. The local room is not changed here but
        // when the server sends kRoomKeyChanged.
        const std::size_t n = std::min({keys.size(), values.size(), kMaxKeysPerFrame});
        CFrameWriter w(kSetRoomKeys);
        w.Str(nick.substr(0, kMaxNick)).U8(static_cast<std::uint8_t>(n));
        for (std::size_t i = 0; i < n; ++i) w.Str(keys[i].substr(0, kMaxKeyName)).Str(values[i].substr(0, kMaxKeyValue));
        m_link.Queue(w.Bytes());
    }

    // GetReady keeps its old answer until the server confirms with kReadyChanged.
    void SetReady(bool ready) override { m_link.Queue(CFrameWriter(kSetReady).U8(ready ? 1 : 0).Bytes()); }

    bool GetReady(const std::string& nick) const override { return m_room.GetReady(nick); }

    void SetStagingRoomMaxPlayers(int maxPlayers) override {
        // Set at once, without waiting for the server; a kMaxPlayersChanged frame later replaces
        // it.
        m_room.maxPlayers = maxPlayers;
        m_link.Queue(CFrameWriter(kSetMaxPlayers).U8(static_cast<std::uint8_t>(std::clamp(maxPlayers, 0, 255))).Bytes());
    }

    void StateChanged() override { m_reportPending = true; }

    void StartGame(const std::string& message) override {
        m_link.Queue(CFrameWriter(kStartGame).Str(message.substr(0, kMaxMessage)).Bytes());
    }

    void MessageRoom(int, const std::string& message, int type) override {
        m_link.Queue(CFrameWriter(kRoomMessage).U8(static_cast<std::uint8_t>(type)).Str(message.substr(0, kMaxMessage)).Bytes());
    }

    void MessagePlayer(const std::string& nick, const std::string& message, int type) override {
        m_link.Queue(CFrameWriter(kPlayerMessage)
                         .Str(nick.substr(0, kMaxNick))
                         .U8(static_cast<std::uint8_t>(type))
                         .Str(message.substr(0, kMaxMessage))
                         .Bytes());
    }

    void UTMPlayer(const std::string& nick, const std::string& command, const std::string& parameters) override {
        m_link.Queue(CFrameWriter(kUtmMessage)
                         .Str(nick.substr(0, kMaxNick))
                         .Str(command.substr(0, 32))
                         .Str(parameters.substr(0, kMaxMessage))
                         .Bytes());
    }

    // The address the server saw, in network order; 0 until a connect has succeeded.
    std::uint32_t GetPublicIP() const override { return m_public; }
    std::uint32_t GetPrivateIP() const override {
        return m_endpoint.privateAddressOverride ? m_endpoint.privateAddressOverride : m_private;
    }
    // Points into the peer: a later join answer or game start changes what it refers to, so a
    // caller that needs it longer must copy it.
    const CListedGame* GetHostServer() const override { return m_hasHost ? &m_host : nullptr; }

private:
    // Everything tied to the staging room goes together. A host role left over would let Report
    // send the keys of a room that is gone.
    void ClearRoom() {
        m_room.Clear();
        m_hosting = false;
        m_reportPending = false;
        m_hasHost = false;
    }

    // A negative time-out counts as 0 and expires at the next Think. With the clock at 1000 and a
    // time-out of 5000 the request fails from 6000 on.
    std::uint64_t Deadline() const {
        return m_endpoint.clockMs() + static_cast<std::uint64_t>(std::max(m_endpoint.answerTimeoutMs, 0));
    }

    // Answers that did not come in time fail, each once; a late answer then finds no callback.
    void Expire() {
        auto alive = m_alive;
        const std::uint64_t now = m_endpoint.clockMs();
        if (m_connectDone && !m_chat && now >= m_connectDeadline) {
            // The link is closed as well, so the server cannot complete a log-in that the caller
            // has been told has failed.
            m_link.Close();
            auto done = std::move(m_connectDone);
            m_connectDone = nullptr;
            done(false, kConnectDisconnected);
            if (!*alive) return;
        }
        auto expire = [&](auto& callback, std::uint64_t deadline, auto&&... failure) {
            if (!callback || now < deadline || !*alive) return;
            // The slot is emptied before the call, so a new request made from inside the callback
            // keeps its own callback.
            auto done = std::move(callback);
            callback = nullptr;
            done(failure...);
        };
        expire(m_joinTitleDone, m_joinTitleDeadline, false, kJoinGone, kTitleRoom);
        expire(m_createDone, m_createDeadline, false, 1);
        expire(m_joinDone, m_joinDeadline, false, kJoinGone, kStagingRoom);
    }

    void SendHello() {
        m_helloSent = true;
        // Must come before the frame is built, since GetPrivateIP falls back on m_private.
        m_private = m_link.LocalAddress();
        auto t = m_tickets->byProfile.find(m_profile);
        // The ticket comes from a log-in of the same profile through a presence of this backend.
        // Without one an empty string is sent and the server decides.
        const std::string ticket = t == m_tickets->byProfile.end() ? std::string() : t->second;
        m_link.Queue(CFrameWriter(kConnectChat)
                         .Str(m_nick.substr(0, 64))
                         .U32(m_profile)
                         .Str(ticket)
                         .U32(ntohl(GetPrivateIP()))
                         .Bytes());
    }

    // A peer in chat loses its room and is told at once. One still connecting gets its failure
    // through m_failConnect, and a reason already noted there, such as the nick error from
    // RetryWithNick, is kept.
    void LinkDown() {
        const std::string reason = m_link.Error().empty() ? "Connection lost" : m_link.Error();
        if (m_chat) {
            m_chat = false;
            ClearRoom();
            if (m_cb.disconnected) m_cb.disconnected(reason);
        } else if (m_connectDone && m_failConnect < 0) {
            m_failConnect = kConnectDisconnected;
        }
    }

    void Report() {
        // Cleared before the callbacks run, so a StateChanged from inside them leads to another
        // report.
        m_reportPending = false;
        std::vector<int> keys;
        if (m_cb.qrKeyList) m_cb.qrKeyList(0, keys);
        CFrameWriter w(kReportKeys);
        std::vector<std::pair<int, std::string>> values;
        for (const int k : keys) {
            if (k != kKeyGameVer && k != kKeyMapName && k != kKeyGameType && k != kKeyNumPlayers && k != kKeyMaxPlayers &&
                k != kKeyGameMode)
                continue;  // the server lists only these from a host
            std::string v;
            if (m_cb.qrServerKey) m_cb.qrServerKey(k, v);
            values.emplace_back(k, v.substr(0, 64));
        }
        // The count and the loop below use the same limit, or the reader would lose its place in
        // the frame.
        w.U8(static_cast<std::uint8_t>(std::min<std::size_t>(values.size(), kMaxKeysPerFrame)));
        for (std::size_t i = 0; i < values.size() && i < kMaxKeysPerFrame; ++i)
            w.U8(static_cast<std::uint8_t>(values[i].first)).Str(values[i].second);
        m_link.Queue(w.Bytes());
    }

    // Handles one frame. Most cases read all their fields first and then test Failed once, so a
    // frame cut short changes nothing and calls nobody.
    void Dispatch(const std::string& body) {
        CFrameReader r(body);
        switch (r.Op()) {
            case kNickError: {
                const int type = r.U8();
                // The connect callback stays stored: the attempt goes on until RetryWithNick
                // answers or the deadline passes.
                if (m_nickError) m_nickError(type, m_nick);
                return;
            }
            case kConnectResult: {
                const bool ok = r.U8() != 0;
                const int reason = r.U8();
                const std::uint32_t seen = htonl(r.U32());
                auto done = std::move(m_connectDone);
                m_connectDone = nullptr;
                if (ok) {
                    m_chat = true;
                    m_public = seen;
                } else {
                    // Closed before the callback, so that the callback can start a new Connect
                    // whose link is not torn down afterwards. m_connectDone is already empty, so
                    // LinkDown does not report the failure again.
                    m_link.Close();
                }
                if (done) done(ok, reason);
                return;
            }
            case kJoinTitleResult: {
                const bool ok = r.U8() != 0;
                m_inTitle = ok;
                auto done = std::move(m_joinTitleDone);
                m_joinTitleDone = nullptr;
                if (done) done(ok, ok ? kJoinSuccess : kJoinGone, kTitleRoom);
                return;
            }
            case kListing: {
                const int kind = r.U8();
                CListedGame g;
                // Kinds up to kListRemoveServer carry a game. The others carry none, and the
                // callback gets an empty name and a null pointer.
                const bool hasGame = kind <= kListRemoveServer;
                if (hasGame && !ReadGame(r, g)) return;
                if (m_listing)
                    m_listing(true, hasGame ? g.GetStringValue("hostname", "") : std::string(), hasGame ? &g : nullptr, kind);
                return;
            }
            case kCreateResult: {
                const bool ok = r.U8() != 0;
                if (ok) {
                    m_hosting = true;
                    m_reportPending = true;
                }
                // Asked again before the answer: only the last request's answer counts.
                if (m_createsPending > 0 && --m_createsPending > 0) return;
                auto done = std::move(m_createDone);
                m_createDone = nullptr;
                if (done) done(ok, ok ? 0 : 1);
                else if (ok) LeaveRoom(kStagingRoom, "");  // an answer after its time-out: nobody waits in the room
                return;
            }
            case kJoinResult: {
                const bool ok = r.U8() != 0;
                const int result = r.U8();
                if (ok) m_hasHost = ReadGame(r, m_host);
                // Counted as for kCreateResult. The host read above is kept even when the answer
                // itself is passed over.
                if (m_joinsPending > 0 && --m_joinsPending > 0) return;
                auto done = std::move(m_joinDone);
                m_joinDone = nullptr;
                if (done) done(ok, result, kStagingRoom);
                else if (ok) LeaveRoom(kStagingRoom, "");
                return;
            }
            case kRoomState: {
                // The frame is a full picture of the room, so nothing old may remain. This also
                // drops m_hosting, m_reportPending and m_hasHost; what other frames set there
                // lasts only if they are handled after this one.
                ClearRoom();
                m_room.maxPlayers = r.U8();
                const int n = r.U8();
                for (int i = 0; i < n && !r.Failed(); ++i) {
                    CRoomMirror::SMember m;
                    m.nick = r.Str(64);
                    m.flags = r.U8();
                    const int k = r.U8();
                    for (int j = 0; j < k && !r.Failed(); ++j) {
                        std::string key = r.Str(kMaxKeyName);
                        m.keys.emplace_back(std::move(key), r.Str(kMaxKeyValue));
                    }
                    m_room.members.push_back(std::move(m));
                }
                const int rk = r.U8();
                for (int j = 0; j < rk && !r.Failed(); ++j) {
                    std::string key = r.Str(kMaxKeyName);
                    m_room.roomKeys.emplace_back(std::move(key), r.Str(kMaxKeyValue));
                }
                // A frame cut short may leave some members behind, but the room then does not
                // count as joined.
                m_room.active = !r.Failed();
                return;
            }
            case kPlayerJoined: {
                const int type = r.U8();
                const std::string nick = r.Str(64);
                const int flags = r.U8();
                // Only the staging room is mirrored. Title room arrivals go straight to the
                // callback, while a staging room change the mirror rejects is not announced.
                if (r.Failed() || (type == kStagingRoom && !m_room.Join(nick, flags))) return;
                if (m_cb.playerJoined) m_cb.playerJoined(type, nick);
                return;
            }
            case kPlayerLeft: {
                const int type = r.U8();
                const std::string nick = r.Str(64);
                if (r.Failed() || (type == kStagingRoom && !m_room.Leave(nick))) return;
                if (m_cb.playerLeft) m_cb.playerLeft(type, nick);
                return;
            }
            case kPlayerFlags: {
                const int type = r.U8();
                const std::string nick = r.Str(64);
                const int oldFlags = r.U8();
                const int newFlags = r.U8();
                if (r.Failed() || type != kStagingRoom || !m_room.SetFlags(nick, newFlags)) return;
                // The host role can pass to this player while in the room. The new host then owes
                // the server a report; the test of m_hosting avoids a second one when it already
                // hosts.
                if (nick == m_nick && (newFlags & kFlagHost) && !m_hosting) {
                    m_hosting = true;
                    m_reportPending = true;
                }
                if (m_cb.playerFlagsChanged) m_cb.playerFlagsChanged(type, nick, oldFlags, newFlags);
                return;
            }
            case kReadyChanged: {
                const std::string nick = r.Str(64);
                const bool ready = r.U8() != 0;
                if (r.Failed() || !m_room.SetReady(nick, ready)) return;
                if (m_cb.readyChanged) m_cb.readyChanged(kStagingRoom, nick, ready);
                return;
            }
            case kRoomKeyChanged: {
                const int type = r.U8();
                const std::string nick = r.Str(64);
                std::string key = r.Str(kMaxKeyName);
                std::string value = r.Str(kMaxKeyValue);
                if (r.Failed() || !m_room.SetKey(nick, key, value)) return;
                if (m_cb.roomKeyChanged) m_cb.roomKeyChanged(type, nick, key, value);
                return;
            }
            case kRoomMessageIn: {
                const int type = r.U8();
                const std::string nick = r.Str(64);
                const int flags = r.U8();
                const int messageType = r.U8();
                const std::string message = r.Str(kMaxMessage);
                if (r.Failed() || !m_room.active) return;
                if (m_cb.roomMessage) m_cb.roomMessage(type, nick, message, messageType, flags);
                return;
            }
            case kPlayerMessageIn: {
                const std::string nick = r.Str(64);
                const int flags = r.U8();
                const int type = r.U8();
                const std::string message = r.Str(kMaxMessage);
                if (!r.Failed() && m_cb.playerMessage) m_cb.playerMessage(nick, message, type, flags);
                return;
            }
            case kUtmIn: {
                const std::string nick = r.Str(64);
                const int flags = r.U8();
                const std::string command = r.Str(32);
                const std::string parameters = r.Str(kMaxMessage);
                if (!r.Failed() && m_room.active && m_cb.playerUTM) m_cb.playerUTM(nick, command, parameters, flags);
                return;
            }
            case kGameStarted: {
                const std::string nick = r.Str(64);
                const std::string message = r.Str(kMaxMessage);
                CListedGame host;
                // Read before the callback, so that GetHostServer already names this host when
                // gameStarted runs.
                if (ReadGame(r, host)) {
                    m_host = host;  // the room's host now, who may not be the one joined
                    m_hasHost = true;
                }
                if (!r.Failed() && m_room.active && m_cb.gameStarted) m_cb.gameStarted(kStagingRoom, nick, message);
                return;
            }
            case kMaxPlayersChanged:
                m_room.maxPlayers = r.U8();
                return;
            case kError: {
                // Read only to step over the number in front of the text.
                r.U16();
                const std::string reason = r.Str(kMaxReason);
                // Nothing is closed or reported here; the text waits as the reason given if the
                // link goes down.
                m_link.SetError(reason.empty() ? "Refused by the lobby server" : reason);
                return;
            }
            default: return;  // a newer server's frame
        }
    }

    SEndpoint m_endpoint;
    SPeerCallbacks m_cb;
    std::shared_ptr<STickets> m_tickets;
    // Held through a pointer so that the flag outlives the peer.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    STitle m_title;
    CLink m_link;
    std::string m_nick;
    std::uint32_t m_profile = 0;
    NickErrorCallback m_nickError;
    ConnectCallback m_connectDone;
    JoinRoomCallback m_joinTitleDone;
    JoinRoomCallback m_joinDone;
    CreateRoomCallback m_createDone;
    ListingGamesCallback m_listing;
    std::uint64_t m_connectDeadline = 0;
    std::uint64_t m_joinTitleDeadline = 0;
    std::uint64_t m_createDeadline = 0;
    std::uint64_t m_joinDeadline = 0;
    int m_createsPending = 0;
    int m_joinsPending = 0;
    bool m_helloSent = false;
    bool m_chat = false;
    // -1 means no failure is waiting; otherwise the reason the next Think passes to the connect
    // callback.
    int m_failConnect = -1;
    std::uint32_t m_public = 0;
    std::uint32_t m_private = 0;
    bool m_inTitle = false;
    bool m_hosting = false;
    bool m_reportPending = false;
    CRoomMirror m_room;
    bool m_hasHost = false;
    CListedGame m_host;
};

// The account side, on a connection of its own. Requests have no deadline here: a callback waits
// until its answer comes or the link goes down. A successful log-in leaves its ticket in the
// shared STickets for the peer.
class CTcpPresence final : public ILobbyPresence {
public:
    CTcpPresence(SEndpoint endpoint, std::shared_ptr<STickets> tickets)
        : m_endpoint(std::move(endpoint)), m_tickets(std::move(tickets)) {}
    ~CTcpPresence() override { *m_alive = false; }

    int Initialize(int, int, int) override { return m_link.Open(m_endpoint, m_tickets->tls) ? 0 : kPresenceNetworkError; }
    int SetErrorCallback(std::function<void(const SPresenceError&)> callback) override {
        m_error = std::move(callback);
        return 0;
    }

    int Login(const std::string& nick, const std::string& email, const std::string& password,
              std::function<void(int, std::uint32_t)> done) override {
        // When this fails the callback is not stored, so the return value is the only notice the
        // caller gets.
        if (!Reopen()) return kPresenceNetworkError;
        m_loginDone = std::move(done);
        m_link.Queue(AccountFrame(kLogin, nick, email, password));
        return 0;
    }

    int NewUser(const std::string& nick, const std::string& email, const std::string& password,
                std::function<void(int)> done) override {
        if (!Reopen()) return kPresenceNetworkError;
        m_newUserDone = std::move(done);
        m_link.Queue(AccountFrame(kNewUser, nick, email, password));
        return 0;
    }

    int NewProfile(const std::string&, std::function<void(int)> done) override {
        // Every account has its one profile; a further one is refused at once.
        m_newProfileDone = std::move(done);
        // Only noted here; the callback runs from the next Think, as the other answers do.
        m_newProfileRefused = true;
        return 0;
    }

    int GetLastErrorCode() const override { return m_lastError; }

    void Think() override {
        auto alive = m_alive;
        if (m_link.IsOpen()) m_link.Pump(0);
        std::string body;
        // Frames come before the check for a lost link, so an answer followed by a close counts as
        // an answer.
        while (*alive && m_link.Next(body)) {
            Dispatch(body);
            if (!*alive) return;
        }
        if (!*alive) return;
        if (m_newProfileRefused) {
            m_newProfileRefused = false;
            auto done = std::move(m_newProfileDone);
            m_newProfileDone = nullptr;
            if (done) done(kPresenceServerError);
            if (!*alive) return;
        }
        if (!m_link.IsOpen() && (m_loginDone || m_newUserDone)) {
            // The connection went down under a request.
            m_lastError = 5;
            SPresenceError e{kPresenceNetworkError, 5, m_link.Error().empty() ? "Connection lost" : m_link.Error(), true};
            if (m_error) m_error(e);
            if (!*alive) return;
            // Both callbacks leave their slots before either runs, so a new request made from one
            // of them is not wiped.
            auto login = std::move(m_loginDone);
            auto user = std::move(m_newUserDone);
            m_loginDone = nullptr;
            m_newUserDone = nullptr;
            if (login) login(kPresenceNetworkError, 0);
            if (!*alive) return;
            if (user) user(kPresenceNetworkError);
        }
    }

    // Waiting log-in and new-user callbacks are dropped without being called. A later request
    // opens the link again through Reopen.
    void Destroy() override {
        m_link.Close();
        m_loginDone = nullptr;
        m_newUserDone = nullptr;
    }

private:
    bool Reopen() { return m_link.IsOpen() || m_link.Open(m_endpoint, m_tickets->tls); }

    // A log-in or a new account: the nick may run one byte over, so the server answers "bad nick".
    static std::string AccountFrame(Op op, const std::string& nick, const std::string& email,
                                    const std::string& password) {
        return CFrameWriter(op)
            .Str(nick.substr(0, kMaxNick + 1))
            .Str(email.substr(0, kMaxEmail))
            .Str(password.substr(0, kMaxPassword))
            .Bytes();
    }

    void Dispatch(const std::string& body) {
        CFrameReader r(body);
        if (r.Op() == kLoginResult) {
            const int code = static_cast<int>(r.U32());
            const std::uint32_t profile = r.U32();
            const bool fatal = r.U8() != 0;
            const std::string text = r.Str(kMaxReason);
            const std::string ticket = r.Str(64);
            auto done = std::move(m_loginDone);
            m_loginDone = nullptr;
            if (code == 0) {
                // Stored before the callback, so a peer connected from inside it already finds its
                // ticket. A later log-in of the same profile replaces the old one.
                m_tickets->byProfile[profile] = ticket;
                if (done) done(kPresenceNoError, profile);
                return;
            }
            // Set before the callbacks, so that GetLastErrorCode gives the new code inside them.
            m_lastError = code;
            auto alive = m_alive;
            if (m_error) m_error(SPresenceError{kPresenceServerError, code, text, fatal});
            // The error callback may have deleted this object. The flag is read through the local
            // copy, and done is a local too.
            if (*alive && done) done(kPresenceServerError, 0);
        } else if (r.Op() == kNewUserResult) {
            const int code = static_cast<int>(r.U32());
            r.Str(kMaxReason);
            auto done = std::move(m_newUserDone);
            m_newUserDone = nullptr;
            if (code != 0) m_lastError = code;
            if (done) done(code == 0 ? kPresenceNoError : kPresenceServerError);
        } else if (r.Op() == kError) {
            r.U16();
            m_link.SetError(r.Str(kMaxReason));
        }
    }

    SEndpoint m_endpoint;
    std::shared_ptr<STickets> m_tickets;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    CLink m_link;
    std::function<void(const SPresenceError&)> m_error;
    std::function<void(int, std::uint32_t)> m_loginDone;
    std::function<void(int)> m_newUserDone;
    std::function<void(int)> m_newProfileDone;
    bool m_newProfileRefused = false;
    int m_lastError = 0;
};

// Peers and presences get a copy of the endpoint and share the tickets and TLS state by pointer,
// so they may outlive the backend.
class CTcpBackend final : public ILobbyBackend {
public:
    explicit CTcpBackend(SEndpoint endpoint) : m_endpoint(std::move(endpoint)) {
        // The TLS context is made and the file of known certificates read once, here, for all
        // connections of this backend.
        m_tickets->tls = std::make_shared<STls>(m_endpoint);
    }

    std::string LastFailure() const override { return m_lastFailure; }

    // Asks over a link of its own, closed on return. No connection, a damaged answer and a
    // time-out all give 0; LastFailure then has a text only if the TLS handshake failed or the
    // certificate was refused.
    int CheckAvailable(const std::string& game, int timeoutMs) override {
        m_lastFailure.clear();
        CLink link;
        if (!link.Open(m_endpoint, m_tickets->tls)) return 0;
        link.Queue(CFrameWriter(kAvailable).Str(game.substr(0, 64)).Bytes());
        const std::uint64_t end = NowMs() + static_cast<std::uint64_t>(std::max(timeoutMs, 0));
        std::string body;
        for (;;) {
            // Frames are taken before the link is checked, because Pump may have read the answer
            // and the server's close together.
            while (link.Next(body)) {
                CFrameReader r(body);
                if (r.Op() == kAvailableResult) {
                    const int status = r.U8();
                    return r.Failed() ? 0 : status;
                }
            }
            const std::uint64_t now = NowMs();
            if (now >= end || !link.IsOpen()) {
                if (link.RefusedTls()) m_lastFailure = link.Error();
                return 0;
            }
            // Waits in slices of at most 50 ms and never past the end: with 120 ms left and no
            // traffic the waits are about 50, 50 and 20.
            link.Pump(static_cast<int>(std::min<std::uint64_t>(end - now, 50)));
        }
    }

    std::unique_ptr<ILobbyPeer> CreatePeer(SPeerCallbacks callbacks) override {
        return std::make_unique<CTcpPeer>(m_endpoint, std::move(callbacks), m_tickets);
    }
    std::unique_ptr<ILobbyPresence> CreatePresence() override {
        return std::make_unique<CTcpPresence>(m_endpoint, m_tickets);
    }

private:
    SEndpoint m_endpoint;
    std::shared_ptr<STickets> m_tickets = std::make_shared<STickets>();
    std::string m_lastFailure;
};

}  // namespace

std::unique_ptr<ILobbyBackend> CreateTcpBackend(SEndpoint endpoint) {
    return std::make_unique<CTcpBackend>(std::move(endpoint));
}

}  // namespace LobbyService
