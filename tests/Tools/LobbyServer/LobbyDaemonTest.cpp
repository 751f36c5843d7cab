// zrhab-lobbyd as the README starts it: port 0, its ports on stdout, two players of the game's
// client creating accounts, hosting and joining, a hostile frame, and SIGTERM.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "LobbyTestSupport.h"
#include "ProcessSupport.h"
#include "TestSupport.h"

extern char** environ;

namespace lobbydaemontest {

using namespace LobbyService;

class CDaemon {
public:
    explicit CDaemon(std::vector<std::string> args) {
        int out[2] = {-1, -1};
        if (pipe2(out, O_CLOEXEC) != 0) return;
        std::vector<std::string> all{ZRHAB_LOBBYD};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, "lobbyd-stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        m_out = out[0];
    }
    ~CDaemon() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (m_out >= 0) close(m_out);
    }
    // The stdout lines up to and with the one beginning with prefix; the number after it.
    int ReadPort(const std::string& prefix) {
        for (int waited = 0; waited < 100; ++waited) {
            const std::size_t at = m_text.find(prefix);
            if (at != std::string::npos && m_text.find('\n', at) != std::string::npos)
                return std::atoi(m_text.c_str() + at + prefix.size());
            pollfd p{m_out, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char buffer[256];
            const ssize_t n = read(m_out, buffer, sizeof buffer);
            if (n <= 0) return -1;
            m_text.append(buffer, static_cast<std::size_t>(n));
        }
        return -1;
    }
    int Stop() {
        kill(pid, SIGTERM);
        int status = 0;
        const pid_t done = waitpid(pid, &status, 0);
        pid = -1;
        return done > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    pid_t pid = -1;

private:
    int m_out = -1;
    std::string m_text;
};

// Thinks both players until done holds; bounded by a generous deadline, never a measured time.
bool ThinkUntil(std::vector<lobbytest::SPlayer*> players, const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        for (lobbytest::SPlayer* p : players) {
            p->presence->Think();
            p->peer->Think();
        }
        sched_yield();
    }
    return done();
}

TEST(LobbyDaemon, StartsOnPortZeroAndServesPlayers) {
    testsupport::ScopedTempDir dir;
    CDaemon daemon({"--port", "0", "--http-port", "0", "--accounts", "accounts.txt", "--outbox", "outbox.txt"});
    ASSERT_GT(daemon.pid, 0);
    const int port = daemon.ReadPort("lobby port ");
    const int httpPort = daemon.ReadPort("http port ");
    ASSERT_GT(port, 0);
    ASSERT_GT(httpPort, 0);
    EXPECT_NE(port, httpPort);

    // Two players of the game's client on the daemon's port.
    SEndpoint e;
    e.port = static_cast<std::uint16_t>(port);
    EXPECT_EQ(CreateTcpBackend(e)->CheckAvailable(kGameName, 5000), 1);
    lobbytest::SPlayer alice, bob;
    for (lobbytest::SPlayer* p : {&alice, &bob}) {
        p->nick = p == &alice ? "alice" : "bob";
        p->backend = CreateTcpBackend(e);
        SPeerCallbacks cb;
        cb.playerJoined = [p](int t, const std::string& n) { p->events.push_back("joined " + std::to_string(t) + " " + n); };
        cb.roomMessage = [p](int, const std::string& n, const std::string& m, int, int) {
            p->events.push_back("room " + n + " " + m);
        };
        p->peer = p->backend->CreatePeer(cb);
        p->presence = p->backend->CreatePresence();
        ASSERT_EQ(p->presence->Initialize(11386, 1, 0), 0);
        int made = -1;
        p->presence->NewUser(p->nick, p->nick + "@example.org", "pw-" + p->nick, [&made](int r) { made = r; });
        ASSERT_TRUE(ThinkUntil({p}, [&] { return made >= 0; }));
        ASSERT_EQ(made, 0);
        int logged = -1;
        std::uint32_t profile = 0;
        p->presence->Login(p->nick, p->nick + "@example.org", "pw-" + p->nick, [&](int r, std::uint32_t id) {
            logged = r;
            profile = id;
        });
        ASSERT_TRUE(ThinkUntil({p}, [&] { return logged >= 0; }));
        ASSERT_EQ(logged, 0);
        EXPECT_GE(profile, 100000u);
        int connected = -1;
        p->peer->Connect(p->nick, profile, nullptr, [&connected](bool ok, int) { connected = ok; });
        ASSERT_TRUE(ThinkUntil({p}, [&] { return connected >= 0; }));
        ASSERT_EQ(connected, 1);
    }
    int created = -1;
    alice.peer->CreateStagingRoom("alice's game", 2, "", [&](bool ok, int) { created = ok; });
    ASSERT_TRUE(ThinkUntil({&alice, &bob}, [&] { return created >= 0; }));
    ASSERT_EQ(created, 1);
    CListedGame game;
    bob.peer->StartListingGames({1, 6, 5, 8, 10, 19, 3}, "", [&](bool, const std::string&, const CListedGame* g, int kind) {
        if (g && kind == 0) game = *g;
    });
    ASSERT_TRUE(ThinkUntil({&alice, &bob}, [&] { return game.id != 0; }));
    int joined = -1;
    bob.peer->JoinStagingRoom(game, "", [&](bool ok, int, int) { joined = ok; });
    ASSERT_TRUE(ThinkUntil({&alice, &bob}, [&] { return joined >= 0 && alice.Has("joined 2 bob"); }));

    // A hostile frame is refused while the daemon keeps serving.
    lobbytest::CRawClient raw(static_cast<std::uint16_t>(port));
    raw.Send(std::string("\x00\x10\x00\x00", 4));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!raw.closed && std::chrono::steady_clock::now() < end) raw.Drain();
    EXPECT_EQ(raw.ErrorCode(), LobbyWire::kErrOversized);
    bob.peer->MessageRoom(kStagingRoom, "hi", 0);
    EXPECT_TRUE(ThinkUntil({&alice, &bob}, [&] { return alice.Has("room bob hi"); }));

    // The reminder pages' port is served by the same loop.
    lobbytest::CRawClient http(static_cast<std::uint16_t>(httpPort));
    EXPECT_TRUE(http.connected);

    EXPECT_EQ(daemon.Stop(), 0);
    const std::string accounts = testsupport::ReadFile("accounts.txt");
    EXPECT_NE(accounts.find("\talice\talice@example.org\t$y$"), std::string::npos);
    EXPECT_EQ(accounts.find("pw-alice"), std::string::npos);
    EXPECT_EQ(testsupport::ReadFile("lobbyd-stderr.txt").find("pw-"), std::string::npos);
}

TEST(LobbyDaemon, CommandLineHabits) {
    // Help on stdout with 0; unknown options and bad values refused with 2 and the usage on
    // stderr; nothing made either way.
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* says;  // on stdout for 0, stderr otherwise
    };
    const Case cases[] = {
        {{"--help"}, 0, "usage:"},
        {{"--port", "0", "-h"}, 0, "usage:"},
        {{"--bogus"}, 2, "unknown option"},
        {{"-x", "out"}, 2, "unknown option"},
        {{"--help=yes"}, 2, "unknown option"},
        {{"--port", "0", "--http-port", "0", "out"}, 2, "unexpected argument"},
        {{"--port", "0"}, 2, "usage:"},
        {{"--port", "x", "--http-port", "0"}, 2, "bad --port"},
        {{"--port", "0", "--http-port"}, 2, "missing value"},
    };
    for (const Case& c : cases) {
        testsupport::ScopedTempDir dir;
        SCOPED_TRACE(c.args[0]);
        std::vector<std::string> all{ZRHAB_LOBBYD};
        all.insert(all.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(testsupport::RunProgram(all, "lobbyd-out.txt", "lobbyd-err.txt"), c.code);
        const std::string out = testsupport::ReadFile("lobbyd-out.txt");
        const std::string err = testsupport::ReadFile("lobbyd-err.txt");
        EXPECT_NE((c.code == 0 ? out : err).find(c.says), std::string::npos) << out << err;
        if (c.code != 0) {
            EXPECT_NE(err.find("usage:"), std::string::npos);
        }
        std::filesystem::remove("lobbyd-out.txt");
        std::filesystem::remove("lobbyd-err.txt");
        EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));  // nothing of its own
    }
}

}  // namespace lobbydaemontest
