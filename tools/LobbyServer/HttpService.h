#pragma once
// The reminder pages of the lobby server over HTTP/1.0. Requests are appended to an outbox file
// instead of being mailed, so a test or an operator can read what would have been sent.

#include <poll.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lobby {

class CHttpService {
public:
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

private:
    struct SConnection {
        int fd = -1;
        std::string in;
        std::string out;
        bool answered = false;
    };
    void Accept();
    void ReadFrom(SConnection& c);
    void WriteTo(SConnection& c);
    std::string Answer(const std::string& request);

    std::string m_outbox;
    std::function<std::string(const std::string&)> m_accountEmail;
    int m_listenFd = -1;
    std::uint16_t m_port = 0;
    std::vector<SConnection> m_connections;
};

}  // namespace lobby
