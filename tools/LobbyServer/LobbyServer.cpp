#include "tools/LobbyServer/LobbyServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <unordered_map>

namespace lobby {

std::uint64_t MonotonicMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::uint64_t(t.tv_sec) * 1000u + std::uint64_t(t.tv_nsec) / 1000000u;
}

CLobbyServer::CLobbyServer(SCoreOptions options, CLobbyCore::ClockFn clockMs) : m_maxPending(options.maxPendingBytes) {
    if (!clockMs) clockMs = MonotonicMs;
    m_core = std::make_unique<CLobbyCore>(
        std::move(options),
        [this](int conn, const std::string& frame) {
            auto it = m_sockets.find(conn);
            if (it == m_sockets.end() || it->second.dead) return;
            it->second.out += frame;
            Flush(conn);
            // A client that does not read would make the server hold everything for it.
            it = m_sockets.find(conn);
            if (it != m_sockets.end() && it->second.out.size() > m_maxPending) {
                it->second.dead = true;
                it->second.out.clear();
            }
        },
        [this](int conn) {
            auto it = m_sockets.find(conn);
            if (it == m_sockets.end()) return;
            it->second.closeAfterFlush = true;
            shutdown(it->second.fd, SHUT_RD);
            Flush(conn);
        },
        std::move(clockMs));
}

CLobbyServer::~CLobbyServer() {
    for (auto& [conn, s] : m_sockets) close(s.fd);
    if (m_listenFd >= 0) close(m_listenFd);
}

bool CLobbyServer::Listen(std::uint16_t port, std::string* error) {
    m_listenFd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0) {
        if (error) *error = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    const int one = 1;
    setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    a.sin_port = htons(port);
    if (bind(m_listenFd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(m_listenFd, 64) != 0) {
        if (error) *error = "cannot listen on port " + std::to_string(port) + ": " + std::strerror(errno);
        close(m_listenFd);
        m_listenFd = -1;
        return false;
    }
    socklen_t len = sizeof a;
    getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&a), &len);
    m_port = ntohs(a.sin_port);
    return true;
}

void CLobbyServer::AppendPollFds(std::vector<pollfd>& fds) const {
    if (m_listenFd >= 0) fds.push_back(pollfd{m_listenFd, POLLIN, 0});
    for (const auto& [conn, s] : m_sockets)
        fds.push_back(pollfd{s.fd, static_cast<short>((s.closeAfterFlush ? 0 : POLLIN) | (s.out.empty() ? 0 : POLLOUT)), 0});
}

void CLobbyServer::Serve(const std::vector<pollfd>& fds) {
    bool accept = false;
    std::vector<int> readable;
    std::vector<int> writable;
    std::unordered_map<int, int> connOfFd;
    for (const auto& [conn, sock] : m_sockets) connOfFd[sock.fd] = conn;
    for (const pollfd& p : fds) {
        if (p.revents == 0) continue;
        if (p.fd == m_listenFd) {
            accept = true;
            continue;
        }
        auto it = connOfFd.find(p.fd);
        if (it == connOfFd.end()) continue;
        if (p.revents & (POLLIN | POLLHUP | POLLERR)) readable.push_back(it->second);
        if (p.revents & POLLOUT) writable.push_back(it->second);
    }
    for (int conn : writable) Flush(conn);
    for (int conn : readable) Read(conn);
    if (accept) Accept();
    DropDead();
}

void CLobbyServer::DropDead() {
    std::vector<int> dead;
    for (const auto& [conn, s] : m_sockets)
        if (s.dead) dead.push_back(conn);
    for (int conn : dead) {
        m_core->OnClosed(conn);  // its rooms see it leave; nothing more is sent to it
        CloseNow(conn);
    }
}

void CLobbyServer::Poll(int timeoutMs) {
    std::vector<pollfd> fds;
    AppendPollFds(fds);
    if (poll(fds.data(), fds.size(), timeoutMs) > 0) Serve(fds);
}

void CLobbyServer::Accept() {
    for (;;) {
        sockaddr_in a{};
        socklen_t len = sizeof a;
        const int fd = accept4(m_listenFd, reinterpret_cast<sockaddr*>(&a), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        const int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        const int conn = m_nextConn++;
        m_sockets[conn].fd = fd;
        m_core->OnOpen(conn, a.sin_addr.s_addr);
    }
}

void CLobbyServer::Read(int conn) {
    char buffer[16384];
    for (;;) {
        auto it = m_sockets.find(conn);
        if (it == m_sockets.end() || it->second.closeAfterFlush || it->second.dead) return;
        const ssize_t n = recv(it->second.fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            m_core->OnBytes(conn, buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
        m_core->OnClosed(conn);
        CloseNow(conn);
        return;
    }
}

void CLobbyServer::Flush(int conn) {
    auto it = m_sockets.find(conn);
    if (it == m_sockets.end()) return;
    SSocket& s = it->second;
    while (!s.out.empty()) {
        const ssize_t n = send(s.fd, s.out.data(), s.out.size(), MSG_NOSIGNAL);
        if (n > 0) {
            s.out.erase(0, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) break;
        // The peer is gone; its close arrives through the read side.
        s.out.clear();
        if (s.closeAfterFlush) CloseNow(conn);
        return;
    }
    if (s.out.empty() && s.closeAfterFlush) CloseNow(conn);
}

void CLobbyServer::CloseNow(int conn) {
    auto it = m_sockets.find(conn);
    if (it == m_sockets.end()) return;
    close(it->second.fd);
    m_sockets.erase(it);
}

}  // namespace lobby
