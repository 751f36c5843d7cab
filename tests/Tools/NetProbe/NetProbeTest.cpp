// zrhab-netprobe against a battle host in this process, over ENet on loopback: the probe's core
// driven by the test (the host is polled while the probe waits), and the tool itself run once.
// Waits end on what they wait for; a generous deadline only turns a hang into a failure.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>

#include "Net/NetClient.h"
#include "Net/NetServer.h"
#include "Net/NetTestSupport.h"
#include "tools/NetProbe/NetProbe.h"

// POSIX leaves it to the program to declare environ; it is handed to posix_spawn below so that the
// tool runs with this process's environment.
extern char** environ;

namespace {

using nettest::NetFixture;

RTSInfoToLoadManager::T_BattleInfo_Type* SomeSetup() {
    static int record;
    return reinterpret_cast<RTSInfoToLoadManager::T_BattleInfo_Type*>(&record);
}

// The path is built from the source directory given at build time, so the test finds the packets
// whatever directory it is started from.
std::filesystem::path HostilePackets() {
    return std::filesystem::path(ZRHAB_SOURCE_DIR) / "tools" / "NetProbe" / "hostile-packets.txt";
}

// Host, good joiner and probe core share one thread, so the host answers only while somebody calls
// Frame: PumpUntil does it in a loop, and RunProbe and the joiner get it as a callback. A test
// calls Host first, then JoinGood if it wants a second player; in a game of three the host is
// entry 0, the joiner entry 1 and the probe entry 2. What the host logs lands in lines, which
// Count searches.
class NetProbe : public ::testing::Test, public NetFixture {
protected:
    NetProbe() {
        // The sink keeps a pointer to this fixture, so the destructor has to take it out again
        // before lines is gone.
        SetNetRoleLogSink([this](const std::string& line) { lines.push_back(line); });
        std::filesystem::create_directories(log.Dir() / "MainMenu");
    }
    // The joiner goes before the host it is connected to, and the sinks are cleared last: whatever
    // either logs while closing still finds lines alive, since members are destroyed after this
    // body.
    ~NetProbe() override {
        if (good) good->Release();
        good.reset();
        server.reset();
        SetNetRoleLogSink(nullptr);
        NetPeerLog::SetSink(nullptr);
    }

    // Starts a battle host for the given number of players, its own seat included. It returns void
    // because the ASSERT macros can't be used in a function that returns a value.
    void Host(int players) {
        hooks.localNation = 0;
        server = std::make_unique<CNetServer>();
        ASSERT_TRUE(server->Init(CNetNode::kGameBattle));
        // Port 0 lets the system pick a free port, so runs side by side don't collide. The real
        // number exists once the host has started, which is why it is read back after Start.
        server->SetListenPort(0);
        ASSERT_TRUE(server->Start(players, SomeSetup()));
        port = server->Peer()->GetLocalAddress().port;
    }
    // A well-behaved joiner with nation 1, in entry 1 once the host has seen it.
    void JoinGood() {
        // Host left this at 0; it has to change before the client connects, or the joiner would
        // not come in with the nation the wait below looks for.
        hooks.localNation = 1;
        // The callback ignores its argument and runs a frame, so the host on this same thread can
        // move on whenever the client calls it.
        good = std::make_unique<CNetClient>(NetPeerFactory::CreateClient, [this](std::uint32_t) { Frame(); });
        ASSERT_TRUE(good->Init(CNetNode::kGameBattle));
        good->SetServerPort(port);
        ASSERT_TRUE(good->Connect("127.0.0.1"));
        // Both conditions are needed: being connected does not by itself show that the host has
        // the joiner's nation.
        ASSERT_TRUE(PumpUntil([this] { return Entry(1).state == CS_CONNECTED && Entry(1).nation == 1; }));
    }
    // One frame of the host and of the good joiner.
    void Frame() {
        server->Control();
        if (good) good->Control();
        std::this_thread::yield();
    }
    // The condition is tested before the first frame, so one that already holds costs nothing. On
    // a timeout it returns false instead of failing the test itself, which leaves the caller room
    // to clean up first. The steady clock keeps the deadline clear of changes to the system time.
    bool PumpUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Frame();
        }
        return true;
    }
    // A reference into the host's own table, so a condition in PumpUntil sees each frame's
    // changes; what a client believes is read from good->Clients() instead.
    const T_ClientInfo& Entry(int i) const { return server->Clients().clients[static_cast<std::size_t>(i)]; }
    // Uses EXPECT because it returns a value; a parse error fails the test but still yields
    // options. The 150 ms is the usual wait for answers, which a test with many packets lowers.
    netprobe::ProbeOptions Options(const std::string& packetText) const {
        netprobe::ProbeOptions options;
        options.port = port;
        options.answerWaitMs = 150;
        std::string error;
        EXPECT_TRUE(netprobe::ParsePacketText(packetText, options.packets, error)) << error;
        return options;
    }
    // Counts log lines that contain the text, not occurrences: two hits in one line count once.
    std::size_t Count(const std::string& part) const {
        return static_cast<std::size_t>(
            std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; }));
    }
    std::string AllLines() const {
        std::string all;
        // Some log lines bring their own newline and some don't, so one is added where it is
        // missing. The empty check comes first because back() on an empty string is undefined.
        for (const std::string& l : lines) all += l + (l.empty() || l.back() != '\n' ? "\n" : "");
        return all;
    }

    std::vector<std::string> lines;
    std::unique_ptr<CNetServer> server;
    std::unique_ptr<CNetClient> good;
    std::uint16_t port = 0;
};

TEST_F(NetProbe, EveryHostilePacketGetsItsLineAndTheHostPlaysOn) {
    Host(3);
    JoinGood();
    netprobe::ProbeOptions options = Options(testsupport::ReadFile(HostilePackets()));
    // Ties the test to the packet file: a packet added there needs this number and the table of
    // expected lines changed too.
    ASSERT_EQ(options.packets.size(), 20u);
    std::ostringstream out;
    auto peer = NetPeerFactory::CreateClient();
    EXPECT_EQ(netprobe::RunProbe(*peer, options, out, [this] { Frame(); }), netprobe::kProbeDone) << out.str();

    // Each row is a piece of a log line and the exact number of lines that must hold it, so a line
    // logged twice fails as well as a missing one. The times add up to 20, the number of packets
    // in the file.
    const struct { const char* line; std::size_t times; } expected[] = {
        {"CNetServer :netprobe: ID_CLIENT_NATION_CHANGE cut short, refused", 1},
        {"CNetServer :netprobe: ID_CLIENT_NATION_CHANGE  New Nation:7 refused", 1},
        {"CNetServer :netprobe: ID_CLIENT_NATION_CHANGE  New Nation:-2 refused", 1},
        {"CNetServer :netprobe: ID_REQUEST_PAUSE cut short, refused", 1},
        {"CNetServer :netprobe: ID_REQUEST_PAUSE refused: a pause of 1 asked outside a poll (127.0.0.1:", 1},
        {"CNetServer :netprobe: ID_NEW_INCOMING_CONNECTION refused: a library identifier in a client's message (127.0.0.1:", 2},
        {"CNetServer :netprobe: ID_DISCONNECTION_NOTIFICATION refused: a library identifier in a client's message", 1},
        {"CNetServer :netprobe: ID_CONNECTION_LOST refused: a library identifier in a client's message", 1},
        {"CNetServer :netprobe: ID_RECEIVED_STATIC_DATA refused: a library identifier in a client's message", 1},
        {"CNetServer :netprobe: ID_MAN_NEW_CLIENT_STATE cut short, refused", 1},
        {"CNetServer :netprobe: ID_MAN_NEW_CLIENT_STATE 6 refused", 1},
        {"CNetServer::Control() -> netprobe: identificador no valido. Data = \\xFEhostile\n", 1},
        {"CNetServer::Control() -> netprobe: identificador no valido. Data = ?\n", 1},
        {"CNetServer :netprobe: ID_BATTLE_INFO unreadable, refused", 2},
        {"CNetServer :netprobe: ID_CHAT cut short, refused", 1},
        {"CNetServer :netprobe: CREATE_NEW_POLL  pollType: 3 idPlayer: 1", 1},
        {"CNetServer :netprobe: VOTE_POLL  idPlayer: 0 voteYes: 1", 1},
        {"NetPeer: a second static data from 127.0.0.1:", 1},
    };
    for (const auto& e : expected) EXPECT_EQ(Count(e.line), e.times) << e.line << "\nThe host's log:\n" << AllLines();

    // Nothing the probe sent changed what it may not change: no phantom seat, the probe still
    // connected, the game not paused.
    EXPECT_EQ(server->Clients().GetNumPlayers(), 3);
    // The probe's attempts to set nations 7 and -2 were refused, so its entry must still show -1,
    // while its connection and name are untouched.
    EXPECT_EQ(Entry(2).state, CS_CONNECTED);
    EXPECT_STREQ(Entry(2).name, "netprobe");
    EXPECT_EQ(Entry(2).nation, -1);
    EXPECT_EQ(Entry(1).nation, 1);
    // Two battle infos were sent and both were unreadable; neither may count as received.
    EXPECT_EQ(server->GetBattleInfosReceived(), 0);
    ASSERT_TRUE(server->Poll().IsOpen());
    // The poll packet named player 1 and the vote packet player 0, but both came from entry 2. The
    // initiator must be 2, and entry 0 must still be able to vote.
    EXPECT_EQ(server->Poll().GetInitiator(), 2) << "the poll is the sender's, whoever it names";
    EXPECT_EQ(server->Poll().GetYes(), 1);
    EXPECT_TRUE(server->Poll().CanVote(0)) << "the host's vote is still its own to give";
    EXPECT_TRUE(hooks.speeds.empty()) << "no poll passed, nothing paused";

    // The probe heard the host: its static data, the table, the poll it opened.
    const std::string said = out.str();
    // In the probe's transcript "> " marks a packet sent and "< " a message received. The source
    // line number is left out of the match, so comments can move in the packet file.
    EXPECT_NE(said.find("  server name: Servidor L33T\n"), std::string::npos) << said;
    EXPECT_NE(said.find("  entry 1: \"" + std::string(Entry(1).name) + "\" state 1 nation 1"), std::string::npos) << said;
    EXPECT_NE(said.find("> 58 F7   (line "), std::string::npos) << said;
    EXPECT_NE(said.find("< 116 CREATE_NEW_POLL"), std::string::npos) << said;
    EXPECT_NE(said.find("Every packet sent; still connected"), std::string::npos) << said;

    // The host plays on: the probe's leaving is noted and the good joiner is still served.
    ASSERT_TRUE(PumpUntil([this] { return Entry(2).state == CS_LEFT; }));
    ASSERT_TRUE(good->Peer()->IsConnected());
    good->SetMapLoaded();
    // Waiting on the joiner's copy of the table proves the whole round trip: its report reached
    // the host and the new table came back. The count stays 3 because a player who left keeps an
    // entry.
    ASSERT_TRUE(PumpUntil([this] { return good->Clients().count == 3 && good->Clients().clients[1].state == CS_LOADED; }));
    EXPECT_EQ(Entry(1).state, CS_LOADED);
}

// A joiner that says it quits is gone: the host closes its connection, so what it sends after
// reaches nobody.
TEST_F(NetProbe, AJoinerThatQuitsCannotActOnAsAGhost) {
    Host(3);
    JoinGood();
    std::ostringstream out;
    auto peer = NetPeerFactory::CreateClient();
    // The first packet quits and the second asks for nation 2. If the host still listened, the
    // second would leave a line in the log or a 2 in the entry; both are checked below.
    netprobe::ProbeOptions options = Options("4B\n58 02\n");
    EXPECT_EQ(netprobe::RunProbe(*peer, options, out, [this] { Frame(); }), netprobe::kProbeDropped) << out.str();
    EXPECT_EQ(Entry(2).state, CS_LEFT);
    EXPECT_EQ(Count("CNetServer : ID_QUIT"), 1u);
    // The bare identifier matches accepted and refused changes alike, so zero means the host did
    // not handle the message at all.
    EXPECT_EQ(Count("ID_CLIENT_NATION_CHANGE"), 0u) << AllLines();
    EXPECT_NE(Entry(2).nation, 2);
    ASSERT_TRUE(good->Peer()->IsConnected());
}

// A flood of one-byte state reports, each changing the probe's entry: the host's client table
// goes out a few times a second, not once a report, and still follows every change.
TEST_F(NetProbe, StateReportsDoNotMultiplyTheClientTable) {
    Host(3);
    JoinGood();
    std::string reports;
    // Even turns send 40 and odd turns 41, so each report differs from the one before and a host
    // that ignored repeats would still have 100 changes to pass on.
    for (int i = 0; i < 100; ++i) reports += i % 2 == 0 ? "40\n" : "41\n";
    netprobe::ProbeOptions options = Options(reports);
    // With the usual 150 ms the reports would be spread over 15 seconds; 2 ms packs them close
    // enough together to be a flood.
    options.answerWaitMs = 2;
    std::ostringstream out;
    auto peer = NetPeerFactory::CreateClient();
    // This counts every message the joiner received, not just tables, so it can only overstate
    // them and is fit for an upper bound.
    const auto tablesAtGood = [this] {
        return static_cast<std::size_t>(good->Peer()->GetStatistics().messagesReceived);
    };
    const std::size_t before = tablesAtGood();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(netprobe::RunProbe(*peer, options, out, [this] { Frame(); }), netprobe::kProbeDone) << out.str();
    // The bound follows the time the reports took: one table per interval, and the pings'.
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    // The division rounds down; the 4 leaves room for tables that don't come from the interval.
    // The time is measured rather than assumed, so a slow machine gets a larger bound instead of a
    // false failure.
    const std::size_t allowed = static_cast<std::size_t>(took) / CNetServer::kClientsManagerIntervalMs + 4;
    // The table still follows every change: the probe's leaving reaches the other player.
    ASSERT_TRUE(PumpUntil([this] { return Entry(2).state == CS_LEFT && good->Clients().clients[2].state == CS_LEFT; }));
    const std::string said = out.str();
    std::size_t tables = 0;
    // Searching again from one past the last hit steps to the next table in the transcript.
    for (std::size_t at = said.find("< 74 "); at != std::string::npos; at = said.find("< 74 ", at + 1)) ++tables;
    EXPECT_GE(tables, 1u) << said;
    EXPECT_LE(tables, allowed) << "100 reports in " << took << " ms\n" << said;
    // The joiner's count was started before the probe connected and is read after it left, so it
    // gets 2 more than the probe's own bound.
    EXPECT_LE(tablesAtGood() - before, allowed + 2) << "what every other player gets";
}

// The host's peer admits the probe into the slot of a player who left, but the table has no entry
// for it: the probe hears the refusal and why (the game is under way: a seat was left, none is free).
TEST_F(NetProbe, AProbeWithoutAnEntryHearsTheRefusalAndItsReason) {
    Host(2);
    JoinGood();
    good->Disconnect();
    // The host must have seen the joiner leave before the probe tries; until then the seat still
    // counts as taken.
    ASSERT_TRUE(PumpUntil([this] { return Entry(1).state == CS_LEFT; }));
    std::ostringstream out;
    auto peer = NetPeerFactory::CreateClient();
    // The packet is there to show that it is not sent: the transcript must hold no "> 58".
    EXPECT_EQ(netprobe::RunProbe(*peer, Options("58 01\n"), out, [this] { Frame(); }), netprobe::kProbeNotConnected);
    const std::string said = out.str();
    EXPECT_NE(said.find("< 19 ID_NO_FREE_INCOMING_CONNECTIONS (2 bytes): refused (reason 2: the game is under way)\n"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("< 20 "), std::string::npos) << "a refusal, not a host that went away";
    EXPECT_EQ(said.find("> 58"), std::string::npos) << "nothing is sent without a connection";
    EXPECT_EQ(Count("CNetServer : ID_NEW_INCOMING_CONNECTION refused: the game is under way"), 1u);
}

TEST_F(NetProbe, TheToolPrintsTheHostAndSendsItsFile) {
    Host(2);
    testsupport::WriteFile(log.Dir() / "packets.txt", "# a nation past the last, then an unknown id\n58 F7\nFE 41  # 'A'\n");
    const std::string outPath = (log.Dir() / "probe-out.txt").string(), errPath = (log.Dir() / "probe-err.txt").string();
    // Nation 9 is refused at the join without costing the tool its connection: further down the
    // table shows it with nation -1 and the exit status is 0.
    std::vector<std::string> args{ZRHAB_NETPROBE, "127.0.0.1:" + std::to_string(port), "--send",
                                  (log.Dir() / "packets.txt").string(), "--wait", "150", "--name", "tool", "--nation", "9"};
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must not change from here until the
    // spawn. The closing null is how the child finds the end of its arguments.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's output and errors go to files, not pipes: nobody has to drain them while this
    // thread is busy running the host.
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    // posix_spawn returns the error number itself, 0 for success, and takes argv[0] as a path
    // without searching PATH.
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // The host runs its frames while the tool talks to it.
    const bool ended = PumpUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; });
    // A tool that hangs is killed and reaped before the assertion below ends the test, so no
    // process is left behind.
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    ASSERT_TRUE(ended) << testsupport::ReadFile(outPath);
    // The exit status has a meaning only if the tool exited by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    const std::string said = testsupport::ReadFile(outPath);
    EXPECT_EQ(WEXITSTATUS(status), 0) << said << testsupport::ReadFile(errPath);
    for (const std::string part : {"Server static data (90 bytes):\n", "  message of the day: Bienvenido a la partida en red\n",
                                   "  server name: Servidor L33T\n", "client table of 2 entries", "  entry 1: \"tool\" state 1 nation -1",
                                   "> 58 F7   (line 2)\n", "> FE 41   (line 3)\n"})
        EXPECT_NE(said.find(part), std::string::npos) << part << "\n" << said;
    EXPECT_EQ(Count("CNetServer : nation 9 of tool refused"), 1u) << AllLines();
    EXPECT_EQ(Count("CNetServer :tool: ID_CLIENT_NATION_CHANGE  New Nation:7 refused"), 1u) << AllLines();
    // The unknown identifier FE is logged as an escape, while 41 is printable and appears as the
    // letter A.
    EXPECT_EQ(Count("CNetServer::Control() -> tool: identificador no valido. Data = \\xFEA\n"), 1u) << AllLines();
}

TEST(NetProbeInput, PacketFilesAndAddressesAreReadStrictly) {
    // The accepted rows show that spaces between bytes are optional, case doesn't matter, and
    // comments and blank lines yield no packet. The refused rows have half a byte and a digit that
    // isn't hexadecimal.
    const struct { const char* text; bool ok; std::vector<std::vector<std::uint8_t>> packets; bool firstStatic; } files[] = {
        {"58 F7\n", true, {{0x58, 0xF7}}, false},
        {"# only a comment\n\n   \n58f7 01 # and a tail\n", true, {{0x58, 0xF7, 0x01}}, false},
        {"static 61 00\n46\n", true, {{0x61, 0x00}, {0x46}}, true},
        {"58 F\n", false, {}, false},
        {"58 GG\n", false, {}, false},
    };
    for (const auto& f : files) {
        std::vector<netprobe::ProbeLine> lines;
        std::string error;
        EXPECT_EQ(netprobe::ParsePacketText(f.text, lines, error), f.ok) << f.text;
        if (!f.ok) {
            // rfind from position 0 is a test for a prefix: the message has to open with the
            // number of the bad line.
            EXPECT_EQ(error.rfind("line 1: ", 0), 0u) << error;
            continue;
        }
        ASSERT_EQ(lines.size(), f.packets.size()) << f.text;
        for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].bytes, f.packets[i]) << f.text;
        // Index 0 exists here, as each accepted row has at least one packet and the sizes were
        // just asserted equal.
        EXPECT_EQ(lines[0].staticData, f.firstStatic);
    }
    std::vector<netprobe::ProbeLine> lines;
    std::string error;
    ASSERT_TRUE(netprobe::ParsePacketText("# one\n\n46\n", lines, error));
    EXPECT_EQ(lines.at(0).lineNumber, 3);

    // The port must be given, all digits, and from 1 to 65535: 65535 passes, 0 and 65536 don't.
    // The host may be a name but not empty. In refused rows the host and port are fillers that
    // nothing compares.
    const struct { const char* text; bool ok; const char* host; std::uint16_t port; } addresses[] = {
        {"127.0.0.1:1336", true, "127.0.0.1", 1336}, {"host.lan:65535", true, "host.lan", 65535},
        {"127.0.0.1", false, "", 0},                {"127.0.0.1:0", false, "", 0},
        {"127.0.0.1:65536", false, "", 0},          {":1336", false, "", 0},
        {"127.0.0.1:13x6", false, "", 0},
    };
    for (const auto& a : addresses) {
        std::string host;
        std::uint16_t port = 0;
        EXPECT_EQ(netprobe::ParseAddress(a.text, host, port), a.ok) << a.text;
        if (a.ok) {
            EXPECT_EQ(host, a.host);
            EXPECT_EQ(port, a.port);
        }
    }
}

}  // namespace
