#pragma once
// The lobby server's TLS side: one listening socket and one non-blocking TLS connection per
// client, all served from one poll() loop on one thread (the slow password hashes run on threads
// of the core's). The rules are CLobbyCore's; the frames travel inside TLS unchanged.

#include <poll.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/Lobby/LobbyTls.h"
#include "tools/LobbyServer/LobbyCore.h"

namespace lobby {

class CLobbyServer {
public:
    // clockMs: the core's clock (the flood window, the time-outs); the monotonic clock when empty.
    explicit CLobbyServer(SCoreOptions options = {}, CLobbyCore::ClockFn clockMs = {});
    ~CLobbyServer();
    CLobbyServer(const CLobbyServer&) = delete;
    CLobbyServer& operator=(const CLobbyServer&) = delete;

    // The certificate (chain) and key, PEM text. Without one the server makes a self-signed pair
    // of its own when it starts listening.
    bool UseCertificate(const std::string& certPem, const std::string& keyPem, std::string* error);
    const std::string& Fingerprint() const { return m_fingerprint; }  // SHA-256 of the certificate

    bool Listen(std::uint16_t port, std::string* error);  // 0 picks a free port (loopback and all)
    std::uint16_t Port() const { return m_port; }
    CLobbyCore& Core() { return *m_core; }
    void SetLog(CLobbyCore::LogFn log);
    std::size_t Sockets() const { return m_sockets.size(); }

    void AppendPollFds(std::vector<pollfd>& fds) const;
    void Serve(const std::vector<pollfd>& fds);  // never blocks; also closes what timed out
    // The longest poll() may wait so that held log-ins start on time: milliseconds, or -1.
    int PollTimeoutMs() const;
    // One round of its own: poll() for at most timeoutMs, then Serve.
    void Poll(int timeoutMs);

private:
    struct SSocket {
        int fd = -1;
        std::uint32_t address = 0;  // network order
        std::unique_ptr<LobbyTls::CTlsStream> tls;
        std::string out;
        bool closeAfterFlush = false;
        bool dead = false;  // left too much unread: dropped after this round
        std::uint64_t opened = 0;
        std::uint64_t partialSince = 0;  // a frame begun and not ended, since then
    };
    void Accept();
    void Read(int conn);
    void Flush(int conn);
    void CloseNow(int conn);
    void DropDead();
    void Expire();
    void Log(const std::string& line);
    // A line that could come thousands of times a second: one a second of each kind, with the
    // count of those left out.
    enum ELimited { kAcceptFailed, kRefused, kHandshake, kLimitedKinds };
    void LogLimited(ELimited kind, const std::string& line);

    SCoreOptions m_options;
    CLobbyCore::ClockFn m_clock;
    CLobbyCore::LogFn m_log;
    std::unique_ptr<CLobbyCore> m_core;
    LobbyTls::ContextPtr m_context;
    std::string m_fingerprint;
    int m_listenFd = -1;
    int m_spareFd = -1;  // given up at the descriptor limit to take a waiting connection and close it
    std::uint64_t m_acceptPausedUntil = 0;  // out of descriptors without a spare one
    std::size_t m_closedSinceTrim = 0;
    std::uint64_t m_lastTrimMs = 0;
    std::uint16_t m_port = 0;
    int m_nextConn = 1;
    std::size_t m_maxPending = 1 << 20;
    std::map<int, SSocket> m_sockets;  // by connection id
    std::unordered_map<std::uint32_t, std::size_t> m_perAddress;
    struct SLimited {
        std::uint64_t last = 0;
        bool once = false;
        std::size_t unlogged = 0;
    };
    SLimited m_limited[kLimitedKinds];
};

// The monotonic clock in milliseconds.
std::uint64_t MonotonicMs();

}  // namespace lobby
