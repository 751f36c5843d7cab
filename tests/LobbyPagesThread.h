// The lobby server's reminder pages served on a thread of the test, for the clients that block
// on their HTTP requests.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tools/LobbyServer/HttpService.h"

namespace lobbytestsupport {

// The lobby server's HTTP service in its own poll loop on a thread, until destroyed.
class CServiceThread {
public:
    CServiceThread(std::string outbox, std::function<std::string(const std::string&)> lookup) : m_service(std::move(outbox), std::move(lookup)) {
        std::string error;
        m_ok = m_service.Listen(0, &error) && ::pipe(m_stop) == 0;
        m_service.SetLog([](const std::string&) {});
        if (m_ok) m_thread = std::thread([this] { Run(); });
    }
    ~CServiceThread() {
        if (m_thread.joinable()) {
            (void)!::write(m_stop[1], "x", 1);
            m_thread.join();
        }
        if (m_ok) {
            ::close(m_stop[0]);
            ::close(m_stop[1]);
        }
    }
    bool Ok() const { return m_ok; }
    std::string Url(const std::string& rest) const { return "http://127.0.0.1:" + std::to_string(m_service.Port()) + rest; }

private:
    void Run() {
        for (;;) {
            std::vector<pollfd> fds{{m_stop[0], POLLIN, 0}};
            m_service.AppendPollFds(fds);
            ::poll(fds.data(), fds.size(), -1);
            if (fds[0].revents) return;
            m_service.Serve(fds);
        }
    }
    lobby::CHttpService m_service;
    int m_stop[2] = {-1, -1};
    bool m_ok = false;
    std::thread m_thread;
};

}  // namespace lobbytestsupport
