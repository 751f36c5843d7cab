// zrhab-lobbyd --port N --http-port M [--accounts FILE] [--outbox FILE]
// The lobby server: one thread, one poll() loop over the lobby port and the reminder pages' port.
// Port 0 picks a free one; both ports are printed on stdout once listening. SIGINT or SIGTERM
// ends it.
#include <poll.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tools/LobbyServer/LobbyServer.h"
#if __has_include("tools/LobbyServer/HttpService.h")
#include "tools/LobbyServer/HttpService.h"
#define ZRHAB_LOBBY_HTTP 1
#endif

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int) { g_stop = 1; }

constexpr const char* kUsage = "usage: zrhab-lobbyd --port N --http-port M [--accounts FILE] [--outbox FILE]\n";

int Usage(const std::string& why) {
    std::fprintf(stderr, "zrhab-lobbyd: %s\n%s", why.c_str(), kUsage);
    return 2;
}

// What the reminder pages' service offers beyond listening and serving, where it offers it: the
// longest poll() may wait for its connections' time limits (-1 for no limit), and its log.
template <class T>
int HttpPollLimit(const T& http) {
    if constexpr (requires { http.PollTimeoutMs(); }) return http.PollTimeoutMs();
    return -1;
}

template <class T>
void SetHttpLog(T& http) {
    if constexpr (requires { http.SetLog(std::function<void(const std::string&)>()); })
        http.SetLog([](const std::string& line) { std::fprintf(stderr, "zrhab-lobbyd: %s\n", line.c_str()); });
}

bool ParsePort(const char* text, std::uint16_t* port) {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (errno != 0 || !end || *end != '\0' || v < 0 || v > 65535) return false;
    *port = static_cast<std::uint16_t>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::uint16_t port = 0, httpPort = 0;
    bool havePort = false, haveHttp = false;
    std::string accounts, outbox = "lobby-outbox.txt";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::printf("zrhab-lobbyd: the lobby server of online play\n%s", kUsage);
            return 0;
        }
    }
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a != "--port" && a != "--http-port" && a != "--accounts" && a != "--outbox")
            return Usage(a.rfind("-", 0) == 0 ? "unknown option " + a : "unexpected argument " + a);
        if (i + 1 >= argc) return Usage("missing value after " + a);
        const char* v = argv[++i];
        if (a == "--port") {
            if (!ParsePort(v, &port)) return Usage("bad --port");
            havePort = true;
        } else if (a == "--http-port") {
            if (!ParsePort(v, &httpPort)) return Usage("bad --http-port");
            haveHttp = true;
        } else if (a == "--accounts") {
            accounts = v;
        } else {
            outbox = v;
        }
    }
    if (!havePort || !haveHttp) return Usage("--port and --http-port are required");

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGPIPE, SIG_IGN);

    lobby::CLobbyServer server;
    server.Core().SetLog([](const std::string& line) { std::fprintf(stderr, "zrhab-lobbyd: %s\n", line.c_str()); });
    std::string error;
    if (!accounts.empty() && !server.Core().Accounts().Load(accounts, &error)) {
        std::fprintf(stderr, "zrhab-lobbyd: %s\n", error.c_str());
        return 1;
    }
    if (!server.Listen(port, &error)) {
        std::fprintf(stderr, "zrhab-lobbyd: %s\n", error.c_str());
        return 1;
    }
#ifdef ZRHAB_LOBBY_HTTP
    lobby::CHttpService http(outbox, [&server](const std::string& who) { return server.Core().Accounts().EmailOf(who); });
    SetHttpLog(http);
    if (!http.Listen(httpPort, &error)) {
        std::fprintf(stderr, "zrhab-lobbyd: %s\n", error.c_str());
        return 1;
    }
    httpPort = http.Port();
#endif
    std::printf("lobby port %u\nhttp port %u\n", unsigned(server.Port()), unsigned(httpPort));
    std::fflush(stdout);

    std::vector<pollfd> fds;
    while (!g_stop) {
        fds.clear();
        server.AppendPollFds(fds);
        const std::size_t lobbyFds = fds.size();
#ifdef ZRHAB_LOBBY_HTTP
        http.AppendPollFds(fds);
#endif
        int wait = 1000;
#ifdef ZRHAB_LOBBY_HTTP
        const int httpWait = HttpPollLimit(http);
        if (httpWait >= 0 && httpWait < wait) wait = httpWait;
#endif
        const int n = poll(fds.data(), fds.size(), wait);
        if (n < 0) {
            if (errno == EINTR) continue;
            std::fprintf(stderr, "zrhab-lobbyd: poll: %s\n", std::strerror(errno));
            return 1;
        }
        // A quiet poll still serves: the reminder pages' connections have their time limits.
        server.Serve(std::vector<pollfd>(fds.begin(), fds.begin() + static_cast<long>(lobbyFds)));
#ifdef ZRHAB_LOBBY_HTTP
        http.Serve(std::vector<pollfd>(fds.begin() + static_cast<long>(lobbyFds), fds.end()));
#endif
    }
    std::fprintf(stderr, "zrhab-lobbyd: stopped\n");
    return 0;
}
