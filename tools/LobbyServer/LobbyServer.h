#pragma once
// The lobby server's TCP side: one listening socket and one non-blocking connection per client,
// all served from one poll() loop on one thread. The rules are CLobbyCore's.

#include <poll.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tools/LobbyServer/LobbyCore.h"

namespace lobby {

class CLobbyServer {
public:
    // clockMs: the core's clock (the flood window); the monotonic clock when empty.
    explicit CLobbyServer(SCoreOptions options = {}, CLobbyCore::ClockFn clockMs = {});
    ~CLobbyServer();
    CLobbyServer(const CLobbyServer&) = delete;
    CLobbyServer& operator=(const CLobbyServer&) = delete;

    bool Listen(std::uint16_t port, std::string* error);  // 0 picks a free port (loopback and all)
    std::uint16_t Port() const { return m_port; }
    CLobbyCore& Core() { return *m_core; }

    void AppendPollFds(std::vector<pollfd>& fds) const;
    void Serve(const std::vector<pollfd>& fds);  // never blocks
    // One round of its own: poll() for at most timeoutMs, then Serve.
    void Poll(int timeoutMs);

private:
    struct SSocket {
        int fd = -1;
        std::string out;
        bool closeAfterFlush = false;
        bool dead = false;  // left too much unread: dropped after this round
    };
    void Accept();
    void Read(int conn);
    void Flush(int conn);
    void CloseNow(int conn);
    void DropDead();

    std::unique_ptr<CLobbyCore> m_core;
    int m_listenFd = -1;
    std::uint16_t m_port = 0;
    int m_nextConn = 1;
    std::size_t m_maxPending = 1 << 20;
    std::map<int, SSocket> m_sockets;  // by connection id
};

// The monotonic clock in milliseconds.
std::uint64_t MonotonicMs();

}  // namespace lobby
