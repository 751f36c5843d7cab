// The lobby server as the open internet meets it: zrhab-lobbyd run as the README starts it, its
// clients speaking raw frames inside TLS over loopback.
// Log-in under guessing: eight guessers, each from an address of its own, connect, log in to one
// account with a wrong password, wait for the answer and connect again, without pause; meanwhile
// a player from another address logs in to his own account. An iteration is one such log-in,
// timed from the frame sent to its answer (the TLS handshake before it apart). Counters: median
// and worst in ms; the same of 20 log-ins before the guessers start (the hash alone); the guesses
// the server answered a second.
// Idle connections: 1,000 connections from 40 addresses finish their handshake and send nothing;
// the server's resident memory before, with them open, and once its time-out has closed them.
// Slow senders: 500 connections from 20 addresses finish their handshake and then send a log-in
// frame one byte every 2 s; meanwhile a player logs in again and again. Counters: how long after
// its first byte the server closed a slow sender (median and worst, s), the server's memory
// before, with all 500 sending and after, and the player's answers meanwhile (median, worst).
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Lobby/LobbyTls.h"
#include "Platform/Lobby/LobbyWire.h"
#include "tests/Tools/LobbyServer/LobbyDaemonSupport.h"

namespace {

using Clock = std::chrono::steady_clock;
using LobbyTls::CTlsStream;
using namespace LobbyWire;

std::uint64_t NowMs() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count());
}

// 127.a.b.c in network order.
std::uint32_t Loopback(int a, int b, int c) { return htonl((127u << 24) | (static_cast<std::uint32_t>(a) << 16) | (static_cast<std::uint32_t>(b) << 8) | static_cast<std::uint32_t>(c)); }

// One client connection from a loopback address of its own choosing; every wait has a deadline.
class CClient {
public:
    ~CClient() { Close(); }
    bool Open(std::uint16_t port, std::uint32_t from, int timeoutMs) {
        Close();
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (m_fd < 0) return false;
        sockaddr_in b{};
        b.sin_family = AF_INET;
        b.sin_addr.s_addr = from;
        if (bind(m_fd, reinterpret_cast<sockaddr*>(&b), sizeof b) != 0) return false;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 && errno != EINPROGRESS) return false;
        const int one = 1;
        setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        static LobbyTls::ContextPtr context = LobbyTls::MakeClientContext(nullptr);
        if (!m_tls.Start(context, m_fd, false, "127.0.0.1", nullptr)) return false;
        const std::uint64_t end = NowMs() + static_cast<std::uint64_t>(timeoutMs);
        for (;;) {
            const CTlsStream::EIo r = m_tls.Handshake();
            if (r == CTlsStream::EIo::kOk) return true;
            if (r != CTlsStream::EIo::kWant || !Wait(end)) return false;
        }
    }
    bool Send(const std::string& bytes, int timeoutMs) {
        const std::uint64_t end = NowMs() + static_cast<std::uint64_t>(timeoutMs);
        std::size_t at = 0;
        while (at < bytes.size()) {
            std::size_t n = 0;
            const CTlsStream::EIo r = m_tls.Write(bytes.data() + at, bytes.size() - at, n);
            at += n;
            if (r == CTlsStream::EIo::kOk) continue;
            if (r != CTlsStream::EIo::kWant || !Wait(end)) return false;
        }
        return true;
    }
    // The next frame of operation op; false at the deadline or the end of the stream.
    bool Receive(std::uint8_t op, int timeoutMs, std::string& frame) {
        const std::uint64_t end = NowMs() + static_cast<std::uint64_t>(timeoutMs);
        for (;;) {
            while (m_decoder.Next(frame) == CFrameDecoder::Result::kFrame)
                if (!frame.empty() && static_cast<std::uint8_t>(frame[0]) == op) return true;
            char buffer[4096];
            std::size_t n = 0;
            const CTlsStream::EIo r = m_tls.Read(buffer, sizeof buffer, n);
            if (r == CTlsStream::EIo::kOk) {
                m_decoder.Feed(buffer, n);
                continue;
            }
            if (r != CTlsStream::EIo::kWant || !Wait(end)) return false;
        }
    }
    // Whether the server has closed the connection (without waiting).
    bool ClosedByServer() {
        char buffer[256];
        std::size_t n = 0;
        const CTlsStream::EIo r = m_tls.Read(buffer, sizeof buffer, n);
        return r == CTlsStream::EIo::kClosed || r == CTlsStream::EIo::kError;
    }
    void Close() {
        m_tls.Reset();
        if (m_fd >= 0) close(m_fd);
        m_fd = -1;
        m_decoder = CFrameDecoder();
    }

private:
    bool Wait(std::uint64_t end) {
        const std::uint64_t now = NowMs();
        if (now >= end) return false;
        pollfd p{m_fd, static_cast<short>(m_tls.WantsWrite() ? POLLOUT : POLLIN), 0};
        return poll(&p, 1, static_cast<int>(std::min<std::uint64_t>(end - now, 1000))) >= 0;
    }

    int m_fd = -1;
    CTlsStream m_tls;
    CFrameDecoder m_decoder;
};

std::string LoginFrame(const std::string& nick, const std::string& password) {
    return CFrameWriter(kLogin).Str(nick).Str(nick + "@example.org").Str(password).Bytes();
}

std::uint32_t Code(const std::string& frame) {
    CFrameReader r(frame);
    r.U8();
    return r.U32();
}

// The daemon in a folder of its own, with the descriptors 1,000 connections need.
struct SDaemon {
    std::filesystem::path dir;
    std::unique_ptr<lobbytest::CDaemonProcess> process;
    std::uint16_t port = 0;

    explicit SDaemon(std::vector<std::string> extra = {}) {
        rlimit limit{};
        if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < 4096) {
            limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, 4096);
            setrlimit(RLIMIT_NOFILE, &limit);
        }
        char name[] = "/tmp/zrhab-lobbybench-XXXXXX";
        if (!mkdtemp(name)) return;
        dir = name;
        std::vector<std::string> args = {"--port", "0", "--http-port", "0", "--accounts", (dir / "accounts.txt").string(),
                                         "--outbox", (dir / "outbox.txt").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        process = std::make_unique<lobbytest::CDaemonProcess>(ZRHAB_LOBBYD, args, (dir / "stderr.txt").string());
        const int p = process->ReadPort("lobby port ");
        if (p > 0) port = static_cast<std::uint16_t>(p);
    }
    ~SDaemon() {
        process.reset();
        std::error_code ignored;
        if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
    }
    bool NewUser(const std::string& nick, const std::string& password, std::uint32_t from) const {
        CClient c;
        std::string answer;
        return c.Open(port, from, 10000) &&
               c.Send(CFrameWriter(kNewUser).Str(nick).Str(nick + "@example.org").Str(password).Bytes(), 5000) &&
               c.Receive(kNewUserResult, 20000, answer) && Code(answer) == 0;
    }
    // The daemon's resident set, KiB.
    long RssKiB() const {
        std::ifstream status("/proc/" + std::to_string(process->pid) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
        return -1;
    }
};

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5)];
}

void LogInWhileEightGuess(benchmark::State& state) {
    SDaemon daemon;
    if (daemon.port == 0 || !daemon.NewUser("victim", "Hunter2-bob", Loopback(0, 0, 1)) ||
        !daemon.NewUser("player", "secret1", Loopback(0, 0, 1))) {
        state.SkipWithError("the lobby server did not start or make the accounts");
        return;
    }
    // The same log-in with nobody guessing: what the hash alone costs on this machine.
    auto logIn = [&daemon](CClient& c, double& ms) {
        std::string answer;
        if (!c.Open(daemon.port, Loopback(2, 0, 1), 10000)) return false;
        const Clock::time_point sent = Clock::now();
        if (!c.Send(LoginFrame("player", "secret1"), 5000) || !c.Receive(kLoginResult, 20000, answer) || Code(answer) != 0)
            return false;
        ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
        c.Close();
        return true;
    };
    std::vector<double> alone(20);
    for (double& ms : alone) {
        CClient c;
        if (!logIn(c, ms)) {
            state.SkipWithError("the player's log-in got no answer or was refused");
            return;
        }
    }
    std::atomic<bool> stop{false};
    std::atomic<long> answered{0};
    std::vector<std::thread> guessers;
    for (int g = 0; g < 8; ++g)
        guessers.emplace_back([&, g] {
            CClient c;
            std::string answer;
            for (int n = 0; !stop; ++n) {
                if (!c.Open(daemon.port, Loopback(1, 0, g + 1), 2000)) continue;
                if (c.Send(LoginFrame("victim", "guess" + std::to_string(n)), 2000) && c.Receive(kLoginResult, 1000, answer))
                    ++answered;
            }
        });
    std::vector<double> ms;
    const Clock::time_point began = Clock::now();
    for (auto _ : state) {
        CClient player;
        double one = 0;
        if (!logIn(player, one)) {
            state.SkipWithError("the player's log-in got no answer or was refused");
            break;
        }
        ms.push_back(one);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
    stop = true;
    for (std::thread& t : guessers) t.join();
    state.counters["median_ms"] = Percentile(ms, 0.5);
    state.counters["worst_ms"] = ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
    state.counters["alone_median_ms"] = Percentile(alone, 0.5);
    state.counters["alone_worst_ms"] = *std::max_element(alone.begin(), alone.end());
    state.counters["guesses_per_s"] = seconds > 0 ? static_cast<double>(answered) / seconds : 0;
}

void ThousandIdleConnections(benchmark::State& state) {
    for (auto _ : state) {
        SDaemon daemon({"--max-connections", "1100"});
        if (daemon.port == 0) {
            state.SkipWithError("the lobby server did not start");
            return;
        }
        const long before = daemon.RssKiB();
        std::vector<std::unique_ptr<CClient>> idle;
        for (int i = 0; i < 1000; ++i) {
            auto c = std::make_unique<CClient>();
            if (!c->Open(daemon.port, Loopback(3, i / 25, 1 + i % 25), 10000)) {
                state.SkipWithError("an idle connection did not open");
                return;
            }
            idle.push_back(std::move(c));
        }
        const long open = daemon.RssKiB();
        // The server closes each after its idle time-out; wait for the last.
        const std::uint64_t end = NowMs() + 60000;
        std::size_t closed = 0;
        while (closed < idle.size() && NowMs() < end) {
            closed = 0;
            for (auto& c : idle) closed += c->ClosedByServer() ? 1 : 0;
            if (closed < idle.size()) std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        idle.clear();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        state.counters["rss_before_kib"] = static_cast<double>(before);
        state.counters["rss_1000_open_kib"] = static_cast<double>(open);
        state.counters["rss_after_timeout_kib"] = static_cast<double>(daemon.RssKiB());
        state.counters["closed_by_server"] = static_cast<double>(closed);
    }
}

void FiveHundredSlowSenders(benchmark::State& state) {
    for (auto _ : state) {
        SDaemon daemon({"--max-connections", "1100"});
        if (daemon.port == 0 || !daemon.NewUser("player", "secret1", Loopback(0, 0, 1))) {
            state.SkipWithError("the lobby server did not start or make the account");
            return;
        }
        const long before = daemon.RssKiB();
        struct SSlow {
            CClient client;
            std::uint64_t firstByte = 0, closed = 0;
            std::size_t sent = 0;
        };
        std::vector<std::unique_ptr<SSlow>> slow;
        const std::string frame = LoginFrame("player", "not-the-password-but-long-enough");
        for (int i = 0; i < 500; ++i) {
            auto s = std::make_unique<SSlow>();
            if (!s->client.Open(daemon.port, Loopback(4, i / 25, 1 + i % 25), 10000)) {
                state.SkipWithError("a slow connection did not open");
                return;
            }
            slow.push_back(std::move(s));
        }
        // Each sends its next byte 2 s after the one before; the first bytes spread over 2 s.
        const std::uint64_t start = NowMs();
        for (std::size_t i = 0; i < slow.size(); ++i) slow[i]->firstByte = start + i * 4;
        std::atomic<bool> stop{false};
        std::atomic<long> rssDuring{0};
        std::thread sender([&] {
            const std::uint64_t end = start + 60000;
            std::size_t open = slow.size();
            bool measured = false;
            while (open > 0 && NowMs() < end) {
                const std::uint64_t now = NowMs();
                open = 0;
                for (auto& s : slow) {
                    if (s->closed) continue;
                    if (s->sent > 0 && s->client.ClosedByServer()) {
                        s->closed = now;
                        continue;
                    }
                    ++open;
                    const std::uint64_t due = s->firstByte + 2000 * s->sent;
                    if (now >= due && s->sent < frame.size() && s->client.Send(frame.substr(s->sent, 1), 1000)) ++s->sent;
                }
                if (!measured && now >= start + 3000) {
                    rssDuring = daemon.RssKiB();
                    measured = true;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            stop = true;
        });
        std::vector<double> ms;
        while (!stop) {
            CClient c;
            std::string answer;
            if (!c.Open(daemon.port, Loopback(2, 0, 1), 10000)) continue;
            const Clock::time_point sent = Clock::now();
            if (c.Send(LoginFrame("player", "secret1"), 5000) && c.Receive(kLoginResult, 20000, answer) && Code(answer) == 0)
                ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        sender.join();
        std::vector<double> after;
        std::size_t closed = 0;
        for (auto& s : slow)
            if (s->closed) {
                ++closed;
                after.push_back(static_cast<double>(s->closed - s->firstByte) / 1000.0);
            }
        slow.clear();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        state.counters["closed_by_server"] = static_cast<double>(closed);
        state.counters["closed_after_median_s"] = Percentile(after, 0.5);
        state.counters["closed_after_worst_s"] = after.empty() ? 0 : *std::max_element(after.begin(), after.end());
        state.counters["rss_before_kib"] = static_cast<double>(before);
        state.counters["rss_500_sending_kib"] = static_cast<double>(rssDuring.load());
        state.counters["rss_after_kib"] = static_cast<double>(daemon.RssKiB());
        state.counters["player_logins"] = static_cast<double>(ms.size());
        state.counters["player_median_ms"] = Percentile(ms, 0.5);
        state.counters["player_worst_ms"] = ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
    }
}

BENCHMARK(LogInWhileEightGuess)->Unit(benchmark::kMillisecond)->Iterations(60)->UseRealTime();
BENCHMARK(ThousandIdleConnections)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(FiveHundredSlowSenders)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
