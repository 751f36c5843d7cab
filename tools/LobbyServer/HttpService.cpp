/*
 * Serves short plain-text exchanges over non-blocking sockets, without threads of its own. The
 * owner calls Listen once and then loops: AppendPollFds and PollTimeoutMs feed poll(), and Serve
 * does the work. Serve accepts what waits, then moves a connection from Reading through Writing to
 * Draining, as far as its socket allows in that pass. ReadFrom hands the bytes to the parser and
 * the pages and leaves a finished answer in the connection; WriteTo and DrainFrom finish it. Close
 * only marks an entry with descriptor -1, and Serve erases the marked ones at its end.
 */
#include "tools/LobbyServer/HttpService.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "tools/LobbyServer/HttpRequest.h"

namespace lobby {
namespace {

constexpr std::size_t kMaxDrain = 65536;  // bytes read after the answer before giving up on a client
constexpr std::chrono::milliseconds kAcceptPause{100};  // out of descriptors without a spare one

const char* StatusText(int status) {
    switch (status) {
        case 200: return "OK";
        case 400: return "Bad Request";
        case 404: return "Not Found";
        case 414: return "Request-URI Too Long";
        case 431: return "Request Header Fields Too Large";
        case 500: return "Internal Server Error";
        case 501: return "Not Implemented";
        case 503: return "Service Unavailable";
        case 505: return "HTTP Version Not Supported";
        default: return "Error";
    }
}

// Reads errno, so it must directly follow the failed call. An interrupted call (EINTR) counts as
// no data yet: the socket is tried again in the next Serve.
bool WouldBlock() { return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR; }

}  // namespace

std::string MakeHttpAnswer(int status, const std::string& body) {
    return "HTTP/1.0 " + std::to_string(status) + " " + StatusText(status) +
           "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

CHttpService::CHttpService(std::string outbox, std::function<std::string(const std::string&)> accountEmail)
    : m_pages(std::move(outbox), std::move(accountEmail)),
      m_log([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }),
      m_clock([] { return std::chrono::steady_clock::now(); }) {
    m_spareFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

CHttpService::~CHttpService() {
    for (SConnection& c : m_connections)
        if (c.fd >= 0) ::close(c.fd);
    if (m_listenFd >= 0) ::close(m_listenFd);
    if (m_spareFd >= 0) ::close(m_spareFd);
}

void CHttpService::SetLog(std::function<void(const std::string&)> log) { m_log = std::move(log); }
void CHttpService::SetClock(Clock clock) { m_clock = std::move(clock); }

void CHttpService::Log(const std::string& line) const {
    if (m_log) m_log("lobby http: " + line);
}

bool CHttpService::Listen(std::uint16_t port, std::string* error) {
    if (m_listenFd >= 0) {
        if (error) *error = "the HTTP service already listens on port " + std::to_string(m_port);
        return false;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        if (error) *error = std::string("cannot open the HTTP socket: ") + std::strerror(errno);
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
        // The text is built before close(), which may overwrite errno. m_listenFd is still -1
        // here, so Listen can be called again.
        if (error) *error = "cannot listen on HTTP port " + std::to_string(port) + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    m_listenFd = fd;
    m_port = ntohs(addr.sin_port);
    return true;
}

std::uint16_t CHttpService::Port() const { return m_port; }

void CHttpService::AppendPollFds(std::vector<pollfd>& fds) const {
    if (m_listenFd >= 0 && m_clock() >= m_acceptPausedUntil) fds.push_back({m_listenFd, POLLIN, 0});
    for (const SConnection& c : m_connections)
        fds.push_back({c.fd, static_cast<short>(c.state == EState::Writing ? POLLOUT : POLLIN), 0});
}

int CHttpService::PollTimeoutMs() const {
    const auto now = m_clock();
    const bool paused = now < m_acceptPausedUntil;
    if (m_connections.empty() && !paused) return -1;
    // A pause's end is turned into a fictitious opening time, so the one formula below serves
    // both: adding kConnectionLimit gives the pause's end again. With a connection opened at 2000
    // ms and now at 9500, 2500 ms are left.
    auto first = paused ? m_acceptPausedUntil - kConnectionLimit : m_connections.front().opened;
    for (const SConnection& c : m_connections) first = std::min(first, c.opened);
    // Rounded up: with 0.4 ms left, rounding down would give poll() a timeout of 0 and spin until
    // the limit.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(first + kConnectionLimit - now).count();
    return left <= 0 ? 0 : static_cast<int>(left);
}

void CHttpService::Serve(const std::vector<pollfd>& /*fds*/) {
    // Every socket is non-blocking, so each connection is simply tried: the poll result only
    // decides when Serve runs.
    Accept();
    const auto now = m_clock();
    for (SConnection& c : m_connections) {
        // Plain ifs and not else-ifs: a request that arrives whole can be answered and half-closed
        // in one pass. A handler that closes the connection leaves the state as it was, so the
        // later handlers are not run on descriptor -1.
        if (c.state == EState::Reading) ReadFrom(c);
        if (c.state == EState::Writing) WriteTo(c);
        if (c.state == EState::Draining) DrainFrom(c);
        if (c.fd >= 0 && now - c.opened >= kConnectionLimit) {
            if (c.state != EState::Draining) Log(c.peer + ": closed after " + std::to_string(kConnectionLimit.count() / 1000) + " s without a whole exchange");
            Close(c);
        }
    }
    std::erase_if(m_connections, [](const SConnection& c) { return c.fd < 0; });
}

// Failures at 0, 200, 900 and 1100 ms give two lines: the first at once, the last with "and 2
// more". Left-out failures stay counted until a later failure is logged.
void CHttpService::LogAcceptFailure(int err) {
    const auto now = m_clock();
    if (m_acceptFailureLogged && now - m_acceptFailureLast < std::chrono::seconds(1)) {
        ++m_acceptFailuresUnlogged;
        return;
    }
    std::string line = std::string("accept failed: ") + std::strerror(err);
    if (m_acceptFailuresUnlogged) line += " (and " + std::to_string(m_acceptFailuresUnlogged) + " more such since the last line)";
    Log(line);
    m_acceptFailureLogged = true;
    m_acceptFailureLast = now;
    m_acceptFailuresUnlogged = 0;
}

void CHttpService::Accept() {
    if (m_listenFd < 0 || m_clock() < m_acceptPausedUntil) return;
    // Bounded, so that a steady stream of arrivals cannot keep Serve from the connections already
    // open.
    for (int round = 0; round < 256; ++round) {
        sockaddr_in addr{};
        socklen_t len = sizeof addr;
        const int fd = ::accept4(m_listenFd, reinterpret_cast<sockaddr*>(&addr), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == ECONNABORTED || errno == EINTR) continue;
            if (WouldBlock()) return;
            // Kept aside because logging may change errno before the tests below.
            const int err = errno;
            LogAcceptFailure(err);
            if (err != EMFILE && err != ENFILE) return;
            // Without a spare the waiting connection cannot be taken off the queue; AppendPollFds
            // leaves the socket out for kAcceptPause and PollTimeoutMs wakes poll() when it ends.
            if (m_spareFd < 0) {
                m_acceptPausedUntil = m_clock() + kAcceptPause;
                return;
            }
            // The spare descriptor takes the waiting connection and closes it, so the listening
            // socket does not stay readable for ever.
            ::close(m_spareFd);
            const int shed = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (shed >= 0) ::close(shed);
            m_spareFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            continue;
        }
        char text[INET_ADDRSTRLEN] = "?";
        ::inet_ntop(AF_INET, &addr.sin_addr, text, sizeof text);
        // The 503 gets one attempt and its result is ignored: no entry exists that could carry a
        // remainder.
        if (m_connections.size() >= kMaxConnections) {
            Log(std::string(text) + ": refused, " + std::to_string(kMaxConnections) + " connections are open");
            const std::string busy = MakeHttpAnswer(503, "Error: the reminder service is busy\r\n");
            (void)!::send(fd, busy.data(), busy.size(), MSG_NOSIGNAL);
            ::close(fd);
            continue;
        }
        SConnection c;
        c.fd = fd;
        c.peer = text;
        // Taken once at accept and not renewed, so a client sending slowly cannot stretch
        // kConnectionLimit.
        c.opened = m_clock();
        m_connections.push_back(std::move(c));
    }
}

void CHttpService::ReadFrom(SConnection& c) {
    char buf[4096];
    for (;;) {
        const ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
        if (n < 0 && WouldBlock()) return;
        if (n <= 0) {
            if (!c.in.empty()) Log(c.peer + ": closed before a whole request");
            Close(c);
            return;
        }
        c.in.append(buf, static_cast<std::size_t>(n));
        SHttpRequest request;
        // The parser is given the whole head so far after each recv, from its first byte; a fresh
        // request object keeps out leftovers of a partial attempt.
        const SHttpParse parse = ParseHttpRequest(c.in, request);
        if (parse.state == EHttpParse::Incomplete) continue;
        c.in.clear();
        if (parse.state == EHttpParse::Refused) {
            Log(c.peer + ": refused a request: " + parse.reason);
            c.out = MakeHttpAnswer(parse.status, "Error: " + parse.reason + "\r\n");
        } else {
            SPageAnswer answer;
            std::string line;
            if (m_pages.Answer(request, c.peer, answer, &line)) {
                if (!line.empty()) Log(c.peer + ": " + line);
                c.out = MakeHttpAnswer(answer.status, answer.text);
            } else {
                Log(c.peer + ": no page at the requested path");
                c.out = MakeHttpAnswer(404, "Error: no such page\r\n");
            }
        }
        c.state = EState::Writing;
        return;
    }
}

void CHttpService::WriteTo(SConnection& c) {
    while (!c.out.empty()) {
        // MSG_NOSIGNAL turns a send to a closed peer into an error; without it SIGPIPE would by
        // default end the whole daemon. A short send keeps the rest in c.out for the next round.
        const ssize_t n = ::send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
        if (n < 0 && WouldBlock()) return;
        if (n <= 0) {
            Close(c);
            return;
        }
        c.out.erase(0, static_cast<std::size_t>(n));
    }
    // Half-close and read on until the client closes: closing with unread bytes would reset the
    // connection and could throw away the answer before the client read it.
    ::shutdown(c.fd, SHUT_WR);
    c.state = EState::Draining;
}

void CHttpService::DrainFrom(SConnection& c) {
    char buf[4096];
    for (;;) {
        const ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
        if (n < 0 && WouldBlock()) return;
        // n is added only when positive, as the left test comes first. Sixteen full reads reach
        // 65536 and are still allowed; a further byte closes the connection.
        if (n <= 0 || (c.drained += static_cast<std::size_t>(n)) > kMaxDrain) {
            Close(c);
            return;
        }
    }
}

// Leaves the entry in the vector, since Serve is iterating over it; a second call finds -1 and
// does nothing.
void CHttpService::Close(SConnection& c) {
    if (c.fd >= 0) ::close(c.fd);
    c.fd = -1;
}

}  // namespace lobby
