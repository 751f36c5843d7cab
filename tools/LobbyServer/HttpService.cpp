#include "tools/LobbyServer/HttpService.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace lobby {

CHttpService::CHttpService(std::string outbox, std::function<std::string(const std::string&)> accountEmail)
    : m_outbox(std::move(outbox)), m_accountEmail(std::move(accountEmail)) {}

CHttpService::~CHttpService() {
    for (SConnection& c : m_connections) ::close(c.fd);
    if (m_listenFd >= 0) ::close(m_listenFd);
}

bool CHttpService::Listen(std::uint16_t port, std::string* error) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        if (error) *error = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 64) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        if (error) *error = std::string("http port ") + std::to_string(port) + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    m_listenFd = fd;
    m_port = ntohs(addr.sin_port);
    return true;
}

std::uint16_t CHttpService::Port() const { return m_port; }

void CHttpService::AppendPollFds(std::vector<pollfd>& fds) const {
    if (m_listenFd >= 0) fds.push_back({m_listenFd, POLLIN, 0});
    for (const SConnection& c : m_connections)
        fds.push_back({c.fd, static_cast<short>(c.out.empty() ? POLLIN : POLLOUT), 0});
}

void CHttpService::Serve(const std::vector<pollfd>& /*fds*/) {
    Accept();
    for (SConnection& c : m_connections) {
        if (!c.answered) ReadFrom(c);
        if (c.answered) WriteTo(c);
    }
    std::erase_if(m_connections, [](const SConnection& c) { return c.fd < 0; });
}

void CHttpService::Accept() {
    if (m_listenFd < 0) return;
    for (;;) {
        int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        m_connections.push_back({fd, {}, {}, false});
    }
}

void CHttpService::ReadFrom(SConnection& c) {
    char buf[4096];
    for (;;) {
        ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
        if (n > 0) {
            c.in.append(buf, static_cast<std::size_t>(n));
            if (c.in.find("\r\n\r\n") != std::string::npos || c.in.size() > 8192) {
                c.out = Answer(c.in);
                c.answered = true;
                return;
            }
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
        ::close(c.fd);
        c.fd = -1;
        return;
    }
}

void CHttpService::WriteTo(SConnection& c) {
    while (!c.out.empty()) {
        ssize_t n = ::send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
        if (n > 0) {
            c.out.erase(0, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
        break;
    }
    ::close(c.fd);
    c.fd = -1;
}

std::string CHttpService::Answer(const std::string& /*request*/) {
    return "HTTP/1.0 404 Not Found\r\nContent-Type: text/plain\r\nContent-Length: 9\r\n\r\nNot Found";
}

}  // namespace lobby
