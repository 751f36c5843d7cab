#pragma once
// The reminder pages of the lobby server over HTTP/1.0, served from the daemon's one poll() loop.
// Every connection carries one request and is closed after the answer. Requests are appended to
// an outbox file instead of being mailed.

#include <poll.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/LobbyServer/ReminderPages.h"

namespace lobby {

class CHttpService {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::size_t kMaxConnections = 32;                    // more are answered 503 and closed
    static constexpr std::chrono::milliseconds kConnectionLimit{10000};  // a connection's whole life

    // outbox: the file each reminder request is appended to (written safely); accountEmail: the
    // server's account lookup (nick or e-mail -> the account's e-mail, empty when none).
    CHttpService(std::string outbox, std::function<std::string(const std::string&)> accountEmail);
    ~CHttpService();
    CHttpService(const CHttpService&) = delete;
    CHttpService& operator=(const CHttpService&) = delete;

    bool Listen(std::uint16_t port, std::string* error);   // 0 picks a free port
    std::uint16_t Port() const;
    void AppendPollFds(std::vector<pollfd>& fds) const;    // what the daemon's poll() waits on
    void Serve(const std::vector<pollfd>& fds);            // after poll(): accept, read, answer; never blocks
    // The longest the daemon's poll() may wait so that Serve closes a connection at its time
    // limit: milliseconds, -1 when no connection is open.
    int PollTimeoutMs() const;

    // Where the service's lines go (standard error until set), and the clock its time limit reads.
    void SetLog(std::function<void(const std::string&)> log);
    void SetClock(Clock clock);
    std::size_t ConnectionCount() const { return m_connections.size(); }

private:
    enum class EState { Reading, Writing, Draining };
    struct SConnection {
        int fd = -1;
        std::string peer;
        std::string in;
        std::string out;
        std::size_t drained = 0;
        EState state = EState::Reading;
        std::chrono::steady_clock::time_point opened;
    };
    void Accept();
    void ReadFrom(SConnection& c);
    void WriteTo(SConnection& c);
    void DrainFrom(SConnection& c);
    void Close(SConnection& c);
    void Log(const std::string& line) const;
    // A failed accept repeats as fast as connections arrive: one line a second, with the count
    // of those left out.
    void LogAcceptFailure(int err);

    CReminderPages m_pages;
    std::function<void(const std::string&)> m_log;
    Clock m_clock;
    int m_listenFd = -1;
    int m_spareFd = -1;  // given up at the descriptor limit to take a waiting connection and close it
    std::uint16_t m_port = 0;
    std::vector<SConnection> m_connections;
    // Without a spare descriptor the listening socket stays readable: it is left out of poll()
    // until then.
    std::chrono::steady_clock::time_point m_acceptPausedUntil{};
    bool m_acceptFailureLogged = false;
    std::chrono::steady_clock::time_point m_acceptFailureLast{};
    std::size_t m_acceptFailuresUnlogged = 0;
};

// The whole answer of the service: an HTTP/1.0 status line, the headers and a plain-text body.
std::string MakeHttpAnswer(int status, const std::string& body);

}  // namespace lobby
