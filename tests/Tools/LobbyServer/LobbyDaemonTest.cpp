// zrhab-lobbyd as the README starts it: port 0, its ports on stdout, two players of the game's
// client creating accounts, hosting and joining, hostile connections beside them, and SIGTERM.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "LobbyDaemonSupport.h"
#include "LobbyTestSupport.h"
#include "ProcessSupport.h"
#include "TestSupport.h"

namespace lobbydaemontest {

using namespace LobbyService;

// The daemon of the README's command, its log in "lobbyd-stderr.txt".
class CDaemon : public lobbytest::CDaemonProcess {
public:
    // The log's name is relative, so it lands in the directory that is current when the daemon
    // starts. ZRHAB_LOBBYD is the path of the program, set by the build.
    explicit CDaemon(std::vector<std::string> args) : CDaemonProcess(ZRHAB_LOBBYD, std::move(args), "lobbyd-stderr.txt") {}
};

// Thinks both players until done holds; bounded by a generous deadline, never a measured time.
bool ThinkUntil(std::vector<lobbytest::SPlayer*> players, const std::function<bool()>& done) {
    // The daemon runs as a process of its own, so the only way to wait for it is to keep polling.
    // The 20 seconds are spent only when something has gone wrong.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
        // The check comes before the thinking, so a condition that already holds returns at once.
        if (done()) return true;
        for (lobbytest::SPlayer* p : players) {
            p->presence->Think();
            p->peer->Think();
        }
        // This gives the daemon a chance at the processor on a busy machine without adding a fixed
        // sleep to each pass.
        sched_yield();
    }
    // One last check counts an event that came in during the final pass.
    return done();
}

// The daemon as the README starts it, with two players of the game's client: alice hosts a
// staging room and bob has joined it.
struct SRoomOfTwo {
    // The daemon starts as soon as this struct is built, with relative names for its files. A test
    // therefore makes its temporary directory first. As the first member it is also destroyed
    // last, after both players.
    CDaemon daemon{{"--port", "0", "--http-port", "0", "--accounts", "accounts.txt", "--outbox", "outbox.txt"}};
    int port = -1;
    int httpPort = -1;
    lobbytest::SPlayer alice, bob;
    std::uint32_t gameId = 0;

    // Each step depends on the one before it, and the first that fails returns a message naming
    // it. The tests assert on the result, so they run only with the full room in place.
    testing::AssertionResult Up() {
        if (daemon.pid <= 0) return testing::AssertionFailure() << "not started";
        port = daemon.ReadPort("lobby port ");
        httpPort = daemon.ReadPort("http port ");
        // ReadPort gives -1 when a line never came. Two equal numbers would mean that the two
        // lines were not told apart.
        if (port <= 0 || httpPort <= 0 || port == httpPort)
            return testing::AssertionFailure() << "ports " << port << " " << httpPort;
        SEndpoint e;
        e.port = static_cast<std::uint16_t>(port);
        if (CreateTcpBackend(e)->CheckAvailable(kGameName, 5000) != 1) return testing::AssertionFailure() << "not available";
        for (lobbytest::SPlayer* p : {&alice, &bob}) {
            p->nick = p == &alice ? "alice" : "bob";
            p->backend = CreateTcpBackend(e);
            SPeerCallbacks cb;
            // Every callback becomes one line of text in the player's events, such as "joined 2
            // bob" or "key bob b_ping=1". The tests search for these texts, so changing a format
            // here means changing the searches too.
            auto log = [p](std::string line) { p->events.push_back(std::move(line)); };
            cb.playerJoined = [log](int t, const std::string& n) { log("joined " + std::to_string(t) + " " + n); };
            cb.playerLeft = [log](int t, const std::string& n) { log("left " + std::to_string(t) + " " + n); };
            cb.roomMessage = [log](int, const std::string& n, const std::string& m, int, int) { log("room " + n + " " + m); };
            cb.roomKeyChanged = [log](int, const std::string& n, const std::string& k, const std::string& v) {
                log("key " + n + " " + k + "=" + v);
            };
            cb.disconnected = [log](const std::string& r) { log("disconnected " + r); };
            p->peer = p->backend->CreatePeer(cb);
            p->presence = p->backend->CreatePresence();
            if (p->presence->Initialize(11386, 1, 0) != 0) return testing::AssertionFailure() << "presence";
            // -1 means that no answer has come yet. The callback writes to this local by reference
            // while ThinkUntil runs, and 0 is the result for an account that was made.
            int made = -1;
            p->presence->NewUser(p->nick, p->nick + "@example.org", "pw-" + p->nick, [&made](int r) { made = r; });
            if (!ThinkUntil({p}, [&] { return made >= 0; }) || made != 0)
                return testing::AssertionFailure() << p->nick << " new user " << made;
            int logged = -1;
            std::uint32_t profile = 0;
            p->presence->Login(p->nick, p->nick + "@example.org", "pw-" + p->nick, [&](int r, std::uint32_t id) {
                logged = r;
                profile = id;
            });
            // A log-in must also bring a profile id, and the ids start no lower than 100000.
            if (!ThinkUntil({p}, [&] { return logged >= 0; }) || logged != 0 || profile < 100000)
                return testing::AssertionFailure() << p->nick << " log-in " << logged << " profile " << profile;
            // The callback's bool lands in an int, which leaves three states: -1 for waiting, 0
            // for refused and 1 for connected.
            int connected = -1;
            p->peer->Connect(p->nick, profile, nullptr, [&connected](bool ok, int) { connected = ok; });
            if (!ThinkUntil({p}, [&] { return connected >= 0; }) || connected != 1)
                return testing::AssertionFailure() << p->nick << " chat";
        }
        int created = -1;
        alice.peer->CreateStagingRoom("alice's game", 4, "", [&](bool ok, int) { created = ok; });
        if (!ThinkUntil({&alice, &bob}, [&] { return created >= 0; }) || created != 1)
            return testing::AssertionFailure() << "room not created";
        CListedGame game;
        // The callback can come without a game, hence the test of the pointer. The game is copied
        // because the join below needs it after the callback has returned.
        bob.peer->StartListingGames({1, 6, 5, 8, 10, 19, 3}, "", [&](bool, const std::string&, const CListedGame* g, int kind) {
            if (g && kind == 0) game = *g;
        });
        // An id of 0 stands for no game seen so far. Alice thinks as well, so her side of the
        // connection is served while bob waits for the list.
        if (!ThinkUntil({&alice, &bob}, [&] { return game.id != 0; })) return testing::AssertionFailure() << "not listed";
        gameId = game.id;
        int joined = -1;
        bob.peer->JoinStagingRoom(game, "", [&](bool ok, int, int) { joined = ok; });
        bob.peer->StopListingGames();
        // Bob's own answer and the notice to alice arrive on separate connections in no fixed
        // order, so both are awaited.
        if (!ThinkUntil({&alice, &bob}, [&] { return joined == 1 && alice.Has("joined 2 bob"); }))
            return testing::AssertionFailure() << "bob did not join";
        return testing::AssertionSuccess();
    }

    // Bob's room message and key reach alice: the room still plays.
    bool StillPlaying(const std::string& tag) {
        // Events are kept for the whole test, so the tag has to be new on each call. With an old
        // one the lines of an earlier call would satisfy the wait.
        bob.peer->MessageRoom(kStagingRoom, "still here " + tag, 0);
        bob.peer->SetRoomKeys(kStagingRoom, "bob", {"b_ping"}, {tag});
        return ThinkUntil({&alice, &bob}, [&] {
            return alice.Has("room bob still here " + tag) && alice.Has("key bob b_ping=" + tag);
        }) && alice.peer->IsConnected() && bob.peer->IsConnected();
    }

    // Raw frames read while both players think, until done holds.
    bool DrainUntil(lobbytest::CRawClient& raw, const std::function<bool()>& done) {
        return ThinkUntil({&alice, &bob}, [&] {
            // Draining first lets `done` judge the newest frames. The two players go on thinking
            // between the reads, so they stay live during a raw exchange.
            raw.Drain();
            return done();
        });
    }

    // A raw connection made a member of alice's room by frames, its account made first.
    bool RawMember(lobbytest::CRawClient& raw, const std::string& nick) {
        using namespace LobbyWire;
        const std::string mail = nick + "@example.org", password = "pw-" + nick;
        raw.Send(CFrameWriter(kNewUser).Str(nick).Str(mail).Str(password).Bytes());
        if (!DrainUntil(raw, [&] { return !raw.Frame(kNewUserResult).empty(); })) return false;  // made, or made before
        if (!lobbytest::RawChat(raw, nick, password, [&](const std::function<bool()>& done) { return DrainUntil(raw, done); }))
            return false;
        // The room id is the one bob found in the listing, since a raw client does no listing of
        // its own.
        raw.Send(CFrameWriter(kJoinRoom).U32(gameId).Str("").Bytes());
        if (!DrainUntil(raw, [&] { return !raw.Frame(kJoinResult).empty(); })) return false;
        const std::string join = raw.Frame(kJoinResult);
        // The byte at index 1 is 1 when the join was accepted, and the size check covers an answer
        // too short to hold it. Alice's notice shows that the room itself knows the new member.
        return join.size() > 1 && join[1] == 1 &&
               ThinkUntil({&alice, &bob}, [&] { return alice.Has("joined 2 " + nick); });
    }
};

TEST(LobbyDaemon, StartsOnPortZeroAndServesPlayers) {
    // Declared before the room, the directory outlives the daemon that writes into it.
    testsupport::ScopedTempDir dir;
    SRoomOfTwo room;
    ASSERT_TRUE(room.Up());
    EXPECT_TRUE(room.StillPlaying("1"));

    // The reminder pages' port is served by the same loop.
    lobbytest::CRawClient http(static_cast<std::uint16_t>(room.httpPort));
    EXPECT_TRUE(http.connected);

    // Stop waits for the process to exit, so the files read below are no longer being written.
    EXPECT_EQ(room.daemon.Stop(), 0);
    const std::string accounts = testsupport::ReadFile("accounts.txt");
    // The fields of an account line are separated by tabs: nick, address, then the password as a
    // crypt hash, where $y$ marks yescrypt.
    EXPECT_NE(accounts.find("\talice\talice@example.org\t$y$"), std::string::npos);
    EXPECT_EQ(accounts.find("pw-alice"), std::string::npos);
    // Both players' passwords start with "pw-", so one search covers them.
    EXPECT_EQ(testsupport::ReadFile("lobbyd-stderr.txt").find("pw-"), std::string::npos);
}

TEST(LobbyDaemon, HostileFramesCloseOnlyTheirConnection) {
    // While alice and bob sit in alice's room, raw connections send what the game never sends;
    // each gets its error with the reason, its refusal is logged, and only it is closed.
    using namespace LobbyWire;
    struct Case {
        const char* name;
        bool member;  // mallory, a member of alice's room, sends it
        int code;
        std::string frame;
    };
    // The first frame announces 0x00100000 = 1048576 bytes and sends only 64 of them, so the
    // refusal has to rest on the length. Its prefix is built with an explicit size of 4 because it
    // contains zero bytes.
    const Case cases[] = {
        {"oversized", false, kErrOversized, std::string("\x00\x10\x00\x00", 4) + std::string(64, 'x')},
        {"unknown operation", false, kErrUnknownOperation, CFrameWriter(0x7E).Str("x").Bytes()},
        {"forged kick", true, kErrNotHost, CFrameWriter(kPlayerMessage).Str("bob").U8(1).Str("kickMsg").Bytes()},
        {"room-wide rule key", true, kErrNotHost, CFrameWriter(kSetRoomKeys).Str("").U8(1).Str("b_cfg_fuel").Str("0").Bytes()},
        {"map key under the own nick", true, kErrNotHost,
         CFrameWriter(kSetRoomKeys).Str("mallory").U8(1).Str("b_map_id").Str("7").Bytes()},
        {"players key under the own nick", true, kErrNotHost,
         CFrameWriter(kSetRoomKeys).Str("mallory").U8(1).Str("b_nplayers").Str("8").Bytes()},
        {"purchase mode key", true, kErrNotHost, CFrameWriter(kSetRoomKeys).Str("mallory").U8(1).Str("b_mode").Str("1").Bytes()},
        {"keys under another nick", true, kErrOtherNick,
         CFrameWriter(kSetRoomKeys).Str("bob").U8(1).Str("b_faction").Str("3").Bytes()},
    };
    testsupport::ScopedTempDir dir;
    SRoomOfTwo room;
    ASSERT_TRUE(room.Up());
    // `n` makes a fresh tag for each case, and `members` counts how often mallory has been in the
    // room so far.
    int n = 0, members = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string tag = std::to_string(++n);
        lobbytest::CRawClient raw(static_cast<std::uint16_t>(room.port));
        ASSERT_TRUE(raw.connected);
        if (c.member) {
            ASSERT_TRUE(room.RawMember(raw, "mallory"));
            ++members;
        }
        raw.Send(c.frame);
        ASSERT_TRUE(room.DrainUntil(raw, [&] { return raw.closed; }));
        EXPECT_EQ(raw.ErrorCode(), c.code);
        const std::string error = raw.Frame(kError);
        CFrameReader r(error);
        r.U16();
        const std::string reason = r.Str(256);
        EXPECT_FALSE(reason.empty());
        // The log must give the same reason as the error frame, with the nick added when the
        // connection was logged in. It is read as soon as the close is seen, so the line has to be
        // written by then.
        EXPECT_NE(testsupport::ReadFile("lobbyd-stderr.txt").find((c.member ? " (mallory) closed: " : " closed: ") + reason), std::string::npos) << reason;
        if (c.member) {
            EXPECT_TRUE(ThinkUntil({&room.alice, &room.bob}, [&] {
                // All cases share one room and alice keeps her events, so a plain search would
                // find an earlier departure. In the third case with mallory the count has to be 3.
                // Waiting for it also means that mallory is out before the next case logs in under
                // the same nick.
                return std::count(room.alice.events.begin(), room.alice.events.end(), "left 2 mallory") == members;
            }));
        }
        EXPECT_TRUE(room.StillPlaying(tag));
    }
    // The rules stayed the host's: nobody saw mallory's keys.
    for (const std::string& e : room.bob.events) EXPECT_EQ(e.find("key mallory"), std::string::npos) << e;
    // This is the key that was sent under bob's nick. It must not have been applied as his.
    EXPECT_FALSE(room.bob.Has("key bob b_faction=3"));
    EXPECT_FALSE(room.bob.Has("disconnected"));
    EXPECT_EQ(room.daemon.Stop(), 0);
}

// Connections made and dropped at once, with a reset so no closed ones pile up here.
void ConnectAndDrop(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    // Lingering switched on with a time of 0 makes close send a reset. The connection then skips
    // TIME_WAIT, and thousands of rounds do not use up the local ports.
    const linger reset{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    (void)!connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    close(fd);
}

// Every entry in the /proc directory except "." and ".." is one open descriptor of that process.
// The result is 0 when the directory cannot be read.
int OpenDescriptors(pid_t pid) {
    int n = 0;
    if (DIR* d = opendir(("/proc/" + std::to_string(pid) + "/fd").c_str())) {
        while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
        closedir(d);
    }
    return n;
}

TEST(LobbyDaemon, AtTheDescriptorLimitEachPortLogsOneLineASecond) {
    testsupport::ScopedTempDir dir;
    CDaemon daemon({"--port", "0", "--http-port", "0", "--accounts", "accounts.txt", "--outbox", "outbox.txt"});
    const int port = daemon.ReadPort("lobby port ");
    const int httpPort = daemon.ReadPort("http port ");
    ASSERT_GT(port, 0);
    ASSERT_GT(httpPort, 0);
    rlimit before{};
    ASSERT_EQ(prlimit(daemon.pid, RLIMIT_NOFILE, nullptr, &before), 0);
    // Room for one more descriptor: the first connection takes it, every later one finds none.
    rlimit tight = before;
    // The limit bounds descriptor numbers, not their count. With 8 open as 0 to 7, a limit of 9
    // allows number 8 and nothing after it. Only the soft limit is lowered, so the old one can be
    // put back later.
    tight.rlim_cur = static_cast<rlim_t>(OpenDescriptors(daemon.pid) + 1);
    ASSERT_EQ(prlimit(daemon.pid, RLIMIT_NOFILE, &tight, nullptr), 0);
    // This connection stays open to the end of the test and keeps the last free descriptor
    // occupied.
    lobbytest::CRawClient held(static_cast<std::uint16_t>(port));
    ASSERT_TRUE(held.connected);

    struct SPort {
        int port;
        const char* line;   // the start of its failed accept's line
        std::vector<std::string> lines;
    };
    SPort ports[] = {{port, "zrhab-lobbyd: accept failed: ", {}}, {httpPort, "zrhab-lobbyd: lobby http: accept failed: ", {}}};
    // The whole log is read again on each call and the lists are rebuilt, so no line is counted
    // twice. Only matches at the start of a line count. Two lines per port are needed, because the
    // second one tells how many were left out.
    auto read = [&] {
        const std::string log = testsupport::ReadFile("lobbyd-stderr.txt");
        for (SPort& p : ports) {
            p.lines.clear();
            std::size_t at = 0;
            while ((at = log.find(p.line, at)) != std::string::npos) {
                if (at == 0 || log[at - 1] == '\n') p.lines.push_back(log.substr(at, log.find('\n', at) - at));
                at += std::strlen(p.line);
            }
        }
        return ports[0].lines.size() >= 2 && ports[1].lines.size() >= 2;
    };
    // Both ports flooded until each has logged its second line, which counts those left out.
    const auto began = std::chrono::steady_clock::now();
    bool logged = false;
    // The log is read only on every 50th round, since reading it costs far more than a connection.
    // The bound on the rounds ends the test if the lines never come.
    for (int round = 0; round < 20000 && !logged; ++round) {
        for (const SPort& p : ports) ConnectAndDrop(p.port);
        if (round % 50 == 0) logged = read();
    }
    // The lists are refreshed before the time is taken, so the measured span covers every line
    // counted below.
    logged = read();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    ASSERT_TRUE(logged);
    for (const SPort& p : ports) {
        SCOPED_TRACE(p.line);
        // One line at the start and one more for each full second is the most allowed. Over 1.2
        // seconds, 2 lines pass and 3 do not.
        EXPECT_LE(static_cast<double>(p.lines.size()), seconds + 1.0);
        EXPECT_NE(p.lines[0].find("Too many open files"), std::string::npos) << p.lines[0];
        EXPECT_NE(p.lines[1].find(" more such since the last line)"), std::string::npos) << p.lines[1];
    }

    // Given its descriptors back, the server serves both ports again.
    ASSERT_EQ(prlimit(daemon.pid, RLIMIT_NOFILE, &before, nullptr), 0);
    SEndpoint e;
    e.port = static_cast<std::uint16_t>(port);
    EXPECT_EQ(CreateTcpBackend(e)->CheckAvailable(kGameName, 5000), 1);
    const int web = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(httpPort));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(web, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    const timeval patience{30, 0};  // a generous bound on a server that stopped answering
    setsockopt(web, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    // This path need not exist. Any status line proves that the port is accepted and served again.
    const std::string request = "GET / HTTP/1.0\r\n\r\n";
    ASSERT_EQ(send(web, request.data(), request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(request.size()));
    std::string answer;
    char buffer[1024];
    // The server closes after its answer, which ends the loop with 0. A timeout gives -1 and ends
    // it too, leaving an answer that fails the check below.
    for (ssize_t n; (n = recv(web, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, static_cast<std::size_t>(n));
    close(web);
    EXPECT_EQ(answer.rfind("HTTP/1.0 ", 0), 0u) << answer;
    EXPECT_EQ(daemon.Stop(), 0);
}

TEST(LobbyDaemon, CommandLineHabits) {
    // Help on stdout with 0; unknown options and bad values refused with 2 and the usage on
    // stderr; nothing made either way.
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* says;  // on stdout for 0, stderr otherwise
    };
    // "--port 0" alone is refused because the other port is missing, and "--help=yes" does not
    // count as asking for help. The case with "out" has both ports valid, so only the stray
    // argument can be the reason for its refusal.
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
        // Each case runs in a directory of its own, so a file left by one cannot be blamed on
        // another.
        testsupport::ScopedTempDir dir;
        SCOPED_TRACE(c.args[0]);
        std::vector<std::string> all{ZRHAB_LOBBYD};
        all.insert(all.end(), c.args.begin(), c.args.end());
        // Standard output and standard error go to separate files, which lets the test check that
        // help goes to the one and refusals to the other.
        EXPECT_EQ(testsupport::RunProgram(all, "lobbyd-out.txt", "lobbyd-err.txt"), c.code);
        const std::string out = testsupport::ReadFile("lobbyd-out.txt");
        const std::string err = testsupport::ReadFile("lobbyd-err.txt");
        EXPECT_NE((c.code == 0 ? out : err).find(c.says), std::string::npos) << out << err;
        if (c.code != 0) {
            EXPECT_NE(err.find("usage:"), std::string::npos);
        }
        // The two capture files are the test's own. With them gone, whatever remains in the
        // directory was made by the daemon.
        std::filesystem::remove("lobbyd-out.txt");
        std::filesystem::remove("lobbyd-err.txt");
        EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));  // nothing of its own
    }
}

}  // namespace lobbydaemontest
