/*
 * Carries the lobby core's connections over non-blocking TLS sockets. Accept gives each socket a
 * connection number, Read passes decrypted bytes to the core, and the core's answers return
 * through the two functions built in the constructor, which queue them and call Flush. A round
 * runs AppendPollFds, poll() and Serve in that order, as Poll does. Calls into the core or to
 * Flush can erase a socket's entry, so code looks the number up again afterwards instead of
 * keeping a reference.
 */
#include "tools/LobbyServer/LobbyServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <malloc.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "Platform/Lobby/LobbyWire.h"

namespace lobby {

using LobbyTls::CTlsStream;

// Unaffected by changes to the wall clock, so differences between two readings are real elapsed
// time; 2 s and 345678901 ns give 2345.
std::uint64_t MonotonicMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::uint64_t(t.tv_sec) * 1000u + std::uint64_t(t.tv_nsec) / 1000000u;
}

CLobbyServer::CLobbyServer(SCoreOptions options, CLobbyCore::ClockFn clockMs)
    : m_options(options), m_maxPending(options.maxPendingBytes) {
    if (!clockMs) clockMs = MonotonicMs;
    m_clock = clockMs;
    m_core = std::make_unique<CLobbyCore>(
        std::move(options),
        [this](int conn, const std::string& frame) {
            auto it = m_sockets.find(conn);
            // A dead entry stays in the map until DropDead, and frames for it are discarded
            // meanwhile.
            if (it == m_sockets.end() || it->second.dead) return;
            it->second.out += frame;
            Flush(conn);
            // A client that does not read would make the server hold everything for it.
            it = m_sockets.find(conn);
            // Measured after the flush, so only what the socket would not take counts: with the
            // default limit 1048576 bytes may remain, one more drops the client. It is only marked
            // here, because calling OnClosed from inside one of the core's own sends would
            // re-enter the core.
            if (it != m_sockets.end() && it->second.out.size() > m_maxPending) {
                it->second.dead = true;
                it->second.out.clear();
            }
        },
        [this](int conn) {
            auto it = m_sockets.find(conn);
            if (it == m_sockets.end()) return;
            // Frames queued before the close still go out. Flush closes at once if nothing is
            // left, otherwise a later Flush does when the socket becomes writable.
            it->second.closeAfterFlush = true;
            Flush(conn);
        },
        std::move(clockMs));
    // Held in reserve for Accept, which gives it up when the process runs out of descriptors.
    m_spareFd = open("/dev/null", O_RDONLY | O_CLOEXEC);
}

CLobbyServer::~CLobbyServer() {
    for (auto& [conn, s] : m_sockets) {
        s.tls.reset();
        close(s.fd);
    }
    if (m_listenFd >= 0) close(m_listenFd);
    if (m_spareFd >= 0) close(m_spareFd);
}

void CLobbyServer::SetLog(CLobbyCore::LogFn log) {
    m_log = log;
    m_core->SetLog(std::move(log));
}

void CLobbyServer::Log(const std::string& line) {
    if (m_log) m_log(line);
}

// Prints at most one line per kind per second and counts the rest. With lines at 0, 300, 600 and
// 1200 ms, the first is printed, two are counted, and the fourth says "and 2 more such". The once
// flag lets the very first line through whatever the clock reads.
void CLobbyServer::LogLimited(ELimited kind, const std::string& line) {
    SLimited& l = m_limited[kind];
    const std::uint64_t now = m_clock();
    if (l.once && now - l.last < 1000) {
        ++l.unlogged;
        return;
    }
    Log(l.unlogged ? line + " (and " + std::to_string(l.unlogged) + " more such since the last line)" : line);
    l.once = true;
    l.last = now;
    l.unlogged = 0;
}

bool CLobbyServer::UseCertificate(const std::string& certPem, const std::string& keyPem, std::string* error) {
    LobbyTls::ContextPtr ctx = LobbyTls::MakeServerContext(certPem, keyPem, error);
    // On failure the previous context and fingerprint stay in use.
    if (!ctx) return false;
    m_context = std::move(ctx);
    m_fingerprint = LobbyTls::FingerprintOfPem(certPem);
    return true;
}

bool CLobbyServer::Listen(std::uint16_t port, std::string* error) {
    // Without a certificate from UseCertificate, a self-signed one is made; its key is kept only
    // in these locals and the context.
    if (!m_context) {
        std::string cert, key;
        if (!LobbyTls::MakeSelfSigned("zrhab-lobbyd", cert, key, error) || !UseCertificate(cert, key, error)) return false;
    }
    m_listenFd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0) {
        if (error) *error = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    const int one = 1;
    // Must precede bind(): it lets a restarted server take the port while connections of the
    // previous run are still in TIME_WAIT.
    setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    a.sin_port = htons(port);
    if (bind(m_listenFd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(m_listenFd, 128) != 0) {
        // The text is built before close(), which could overwrite errno.
        if (error) *error = "cannot listen on port " + std::to_string(port) + ": " + std::strerror(errno);
        close(m_listenFd);
        m_listenFd = -1;
        return false;
    }
    // For port 0 the system picks a free port, so the real number is read back.
    socklen_t len = sizeof a;
    getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&a), &len);
    m_port = ntohs(a.sin_port);
    return true;
}

void CLobbyServer::AppendPollFds(std::vector<pollfd>& fds) const {
    if (m_listenFd >= 0 && m_clock() >= m_acceptPausedUntil) fds.push_back(pollfd{m_listenFd, POLLIN, 0});
    if (m_core->WakeFd() >= 0) fds.push_back(pollfd{m_core->WakeFd(), POLLIN, 0});
    for (const auto& [conn, s] : m_sockets) {
        // POLLOUT is asked for only with something to write, since an idle socket is nearly always
        // writable and poll() would return at once. A closing connection drops POLLIN because Read
        // ignores it, and its unread bytes would make the loop spin.
        const bool out = !s.out.empty() || (s.tls && s.tls->WantsWrite());
        fds.push_back(pollfd{s.fd, static_cast<short>((s.closeAfterFlush ? 0 : POLLIN) | (out ? POLLOUT : 0)), 0});
    }
}

// Returns -1 when nothing is scheduled, otherwise the wait until the earlier of the next held
// log-in and the end of an accept pause, at most 1000. At 4000, with a log-in due at 5000 and a
// pause until 4100, it gives 100. Expire's limits are not counted, so the caller's own timeout
// decides how late they are noticed.
int CLobbyServer::PollTimeoutMs() const {
    std::uint64_t due = m_core->NextDueMs();
    const std::uint64_t now = m_clock();
    if (m_acceptPausedUntil > now && (due == 0 || m_acceptPausedUntil < due)) due = m_acceptPausedUntil;
    if (due == 0) return -1;
    return due <= now ? 0 : static_cast<int>(std::min<std::uint64_t>(due - now, 1000));
}

void CLobbyServer::Serve(const std::vector<pollfd>& fds) {
    bool accept = false;
    std::vector<int> active;
    // Events are tied to connection numbers before anything is closed, so a descriptor freed and
    // reused by Accept in this round cannot inherit the old one's events. The core's wake
    // descriptor matches nothing here; waking poll() is enough, as Tick runs every round.
    std::unordered_map<int, int> connOfFd;
    for (const auto& [conn, sock] : m_sockets) connOfFd[sock.fd] = conn;
    for (const pollfd& p : fds) {
        if (p.revents == 0) continue;
        if (p.fd == m_listenFd) {
            accept = true;
            continue;
        }
        auto it = connOfFd.find(p.fd);
        if (it != connOfFd.end()) active.push_back(it->second);
    }
    // Bytes TLS already decrypted do not wake poll().
    for (const auto& [conn, s] : m_sockets)
        if (s.tls && s.tls->HasPending()) active.push_back(conn);
    // A connection can be both readable and pending in TLS; it is served once.
    std::sort(active.begin(), active.end());
    active.erase(std::unique(active.begin(), active.end()), active.end());
    for (int conn : active) {
        Flush(conn);
        Read(conn);
    }
    m_core->Tick();
    if (accept) Accept();
    Expire();
    DropDead();
    // Many closed (a flood that timed out, however spread): their buffers go back to the system,
    // at most once a second.
    const std::uint64_t now = m_clock();
    if (m_closedSinceTrim >= 64 && now - m_lastTrimMs >= 1000) {
        malloc_trim(0);
        m_closedSinceTrim = 0;
        m_lastTrimMs = now;
    }
}

void CLobbyServer::Expire() {
    const std::uint64_t now = m_clock();
    // Gathered first, because closing erases from the map being walked.
    std::vector<std::pair<int, const char*>> late;
    for (const auto& [conn, s] : m_sockets) {
        if (s.dead || s.closeAfterFlush) continue;
        const CLobbyCore::SConnInfo info = m_core->Info(conn);
        if (s.tls && !s.tls->Handshaken()) {
            if (now - s.opened >= m_options.slowMs) late.emplace_back(conn, "no TLS handshake in time");
        } else if (s.partialSince && now - s.partialSince >= m_options.slowMs) {
            late.emplace_back(conn, "a frame sent too slowly");
        } else if (!info.chat && !info.busy && now - std::max(info.lastFrameMs, s.opened) >= m_options.idleMs) {
            // Timed from the later of the opening and the last whole frame: opened at 50000 and
            // silent, a connection goes at 70000 with the default limit. Chat or an account
            // operation under way lifts this limit.
            late.emplace_back(conn, "idle before its chat connection");
        }
    }
    for (const auto& [conn, why] : late) {
        // Telling the core about an earlier connection may have closed this one.
        auto it = m_sockets.find(conn);
        if (it == m_sockets.end()) continue;
        Log("connection " + std::to_string(conn) + " from " + LobbyWire::AddressText(it->second.address) + " closed: " + why);
        m_core->OnClosed(conn);
        CloseNow(conn);
    }
}

void CLobbyServer::DropDead() {
    std::vector<int> dead;
    for (const auto& [conn, s] : m_sockets)
        if (s.dead) dead.push_back(conn);
    // OnClosed can make the core send to others and mark more of them dead; those wait for the
    // next round.
    for (int conn : dead) {
        m_core->OnClosed(conn);  // its rooms see it leave; nothing more is sent to it
        CloseNow(conn);
    }
}

void CLobbyServer::Poll(int timeoutMs) {
    std::vector<pollfd> fds;
    AppendPollFds(fds);
    const int held = PollTimeoutMs();
    if (held >= 0 && held < timeoutMs) timeoutMs = held;
    for (const auto& [conn, s] : m_sockets)
        if (s.tls && s.tls->HasPending()) timeoutMs = 0;
    // The result can be ignored: on failure revents stay 0 as AppendPollFds set them, and Serve
    // then does only its pending and timed work.
    poll(fds.data(), fds.size(), timeoutMs);
    Serve(fds);
}

void CLobbyServer::Accept() {
    if (m_clock() < m_acceptPausedUntil) return;
    // Bounded so that a burst of connections cannot hold up the others; the rest stay queued and
    // wake the next poll().
    for (int round = 0; round < 256; ++round) {
        sockaddr_in a{};
        socklen_t len = sizeof a;
        const int fd = accept4(m_listenFd, reinterpret_cast<sockaddr*>(&a), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED) return;
            // Saved because logging may change errno.
            const int err = errno;
            LogLimited(kAcceptFailed, std::string("accept failed: ") + std::strerror(err));
            if ((err == EMFILE || err == ENFILE) && m_spareFd < 0) {
                // Without a spare descriptor the listening socket would stay readable and the
                // loop spin: it is left out of poll() for a moment.
                m_acceptPausedUntil = m_clock() + 100;
                return;
            }
            if (err == EMFILE || err == ENFILE) {
                // Out of descriptors: the spare one takes the waiting connection and closes it,
                // so the listening socket does not stay readable for ever.
                close(m_spareFd);
                const int shed = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
                if (shed >= 0) close(shed);
                // If this fails, m_spareFd is -1 and the next shortage takes the pause above
                // instead.
                m_spareFd = open("/dev/null", O_RDONLY | O_CLOEXEC);
                continue;
            }
            return;
        }
        const std::uint32_t address = a.sin_addr.s_addr;
        std::size_t& from = m_perAddress[address];
        if (m_sockets.size() >= m_options.maxConnections || from >= m_options.maxPerAddress) {
            LogLimited(kRefused, "refused a connection from " + LobbyWire::AddressText(address) + ": " +
                       (from >= m_options.maxPerAddress ? std::to_string(from) + " connections from that address"
                                                        : std::to_string(m_sockets.size()) + " connections in all"));
            // The lookup above created a zero entry; removing it keeps refused addresses from
            // piling up in the map.
            if (from == 0) m_perAddress.erase(address);
            close(fd);
            continue;
        }
        const int one = 1;
        // Small frames go out at once instead of waiting for earlier ones to be acknowledged.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        auto tls = std::make_unique<CTlsStream>();
        std::string error;
        if (!tls->Start(m_context, fd, true, "", &error)) {
            LogLimited(kRefused, "connection from " + LobbyWire::AddressText(address) + " refused: " + error);
            if (from == 0) m_perAddress.erase(address);
            close(fd);
            continue;
        }
        // Counted only once TLS has started; CloseNow takes it off again.
        ++from;
        const int conn = m_nextConn++;
        SSocket& s = m_sockets[conn];
        s.fd = fd;
        s.address = address;
        s.tls = std::move(tls);
        s.opened = m_clock();
        // Called last, so the entry is complete if the core sends or closes at once.
        m_core->OnOpen(conn, address);
    }
}

void CLobbyServer::Read(int conn) {
    char buffer[16384];
    for (;;) {
        auto it = m_sockets.find(conn);
        // Checked on every pass, since the core may have closed the connection while handling the
        // previous bytes.
        if (it == m_sockets.end() || it->second.closeAfterFlush || it->second.dead) return;
        SSocket& s = it->second;
        std::size_t n = 0;
        const CTlsStream::EIo r = s.tls->Read(buffer, sizeof buffer, n);
        if (r == CTlsStream::EIo::kOk) {
            m_core->OnBytes(conn, buffer, n);
            continue;
        }
        if (r == CTlsStream::EIo::kWant) {
            // A frame left half has a time limit from when it was begun: a slow sender is closed.
            s.partialSince = m_core->Buffered(conn) > 0 ? (s.partialSince ? s.partialSince : m_clock()) : 0;
            return;
        }
        if (!s.tls->Handshaken())
            LogLimited(kHandshake, "connection " + std::to_string(conn) + " from " + LobbyWire::AddressText(s.address) +
                       " closed: the TLS handshake failed (" + s.tls->Error() + ")");
        // Neither data nor a wait: the stream has ended or failed, so the core is told before the
        // entry goes.
        m_core->OnClosed(conn);
        CloseNow(conn);
        return;
    }
}

// Writes as much as the socket takes and may erase the connection before returning.
void CLobbyServer::Flush(int conn) {
    auto it = m_sockets.find(conn);
    if (it == m_sockets.end()) return;
    SSocket& s = it->second;
    // Nothing goes out before the handshake is done; the read side moves it on.
    if (!s.tls->Handshaken()) {
        if (s.tls->Handshake() != CTlsStream::EIo::kOk) return;
    }
    while (!s.out.empty()) {
        std::size_t n = 0;
        const CTlsStream::EIo r = s.tls->Write(s.out.data(), s.out.size(), n);
        if (r == CTlsStream::EIo::kOk) {
            // A write can be partial: of 10000 queued bytes with 4096 taken, the remaining 5904
            // move to the front and are tried again.
            s.out.erase(0, n);
            continue;
        }
        // The remainder stays queued, which makes AppendPollFds ask for POLLOUT.
        if (r == CTlsStream::EIo::kWant) break;
        // The peer is gone; its close arrives through the read side.
        s.out.clear();
        if (s.closeAfterFlush) CloseNow(conn);
        return;
    }
    if (s.out.empty() && s.closeAfterFlush) CloseNow(conn);
}

// Does not inform the core; callers that close on their own account call OnClosed first. An
// unknown number is ignored, so a second call does no harm.
void CLobbyServer::CloseNow(int conn) {
    auto it = m_sockets.find(conn);
    if (it == m_sockets.end()) return;
    auto a = m_perAddress.find(it->second.address);
    if (a != m_perAddress.end() && --a->second == 0) m_perAddress.erase(a);
    // The TLS stream works on this descriptor, so it goes first, while the number still belongs to
    // it.
    it->second.tls.reset();
    close(it->second.fd);
    m_sockets.erase(it);
    ++m_closedSinceTrim;
}

}  // namespace lobby
