// A campaign played online from the menus: the lobby server started as the README starts it, and
// three game processes in folders of their own, each driven by its input script, create accounts,
// log in; the host hosts a campaign room of three, two joiners join it from the game list, each
// takes a nation and gets ready, the host starts, and all three reach the campaign over UDP, each
// as the nation it chose.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "NetGameSupport.h"
#include "TestSupport.h"

extern char** environ;

namespace lobbycampaignruntest {

using namespace netgame;

// zrhab-lobbyd on port 0: the ports it picked come from its first lines.
class CDaemon {
public:
    explicit CDaemon(std::vector<std::string> args) {
        int out[2] = {-1, -1};
        if (pipe2(out, O_CLOEXEC) != 0) return;
        args.insert(args.begin(), ZRHAB_LOBBYD);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, "lobbyd-stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        m_out = out[0];
    }
    ~CDaemon() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_out >= 0) close(m_out);
    }
    // The number after prefix on the daemon's stdout; -1 when it never comes.
    int ReadPort(const std::string& prefix) {
        for (int polls = 0; polls < 600; ++polls) {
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
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_text;
};

// Where the screens put what the scripts click (fractions of the window).
constexpr const char* kLogin = "click 0.5 0.5\n";              // main menu, fourth row
constexpr const char* kNewNick = "click 0.8327 0.392\n";       // "Login": the new account's boxes
constexpr const char* kNewEmail = "click 0.8327 0.423\n";
constexpr const char* kNewPassword = "click 0.8327 0.454\n";
constexpr const char* kNewAccount = "click 0.735 0.507\n";
constexpr const char* kMessageOk = "click 0.5 0.534\n";
constexpr const char* kLogIn = "click 0.2637 0.505\n";
constexpr const char* kFirstGame = "click 0.3 0.35\n";         // "ServerList": the list's first row
constexpr const char* kJoin = "click 0.2783 0.7135\n";
constexpr const char* kHost = "click 0.7197 0.7135\n";
constexpr const char* kHostCampaign = "click 0.5 0.5117\n";    // "MultiHostGame"
constexpr const char* kSeatsList = "click 0.328 0.285\n";      // the rooms: the seat count, open
constexpr const char* kThreeSeats = "click 0.2734 0.3438\n";   // its second line
constexpr const char* kStart = "click 0.9375 0.8073\n";
// The nation buttons above the seats, 0..6; the seats' ready buttons, 0..2.
std::string Nation(int n) { return "click " + std::to_string(0.419 + 0.06625 * n) + " 0.281\n"; }
std::string Ready(int seat) { return "click 0.4346 " + std::to_string(0.3737 + 0.0598 * seat) + "\n"; }

// From the main menu through a new account and the log-in to the game list.
std::string LogInAs(const std::string& nick) {
    return std::string("wait screen MainMenu 60000\n") + "after 300 " + kLogin + "wait screen Login 20000\n" +
           "after 500 " + kNewNick + "type " + nick + "\n" + "after 300 " + kNewEmail + "type " + nick +
           "@example.org\n" + "after 300 " + kNewPassword + "type secret1\n" + "repeat\nafter 500 " + kNewAccount +
           "until log \"NewUserResponse success\" 30000\n" + "after 1000 " + kMessageOk +
           // The account's nick and password are in the log-in boxes now.
           "repeat\nafter 800 " + kLogIn + "until log \"JoinTitleCallback\" 30000\n" + "wait screen ServerList 20000\n";
}

// Own nation chosen, then ready (the ready button of the own seat answers, the others' do not).
std::string ChooseAndReady(const std::string& nick, int nation, std::initializer_list<int> seats) {
    std::string script = "repeat\nafter 500 " + Nation(nation) + "until log \"chooses nation " + std::to_string(nation) +
                         "\" 30000\nrepeat\n";
    for (const int seat : seats) script += "after 500 " + Ready(seat);
    return script + "until log \"" + nick + ", ready:1\" 30000\n";
}

const std::string kLoaded = "wait log \"Network campaign loaded\" 90000\nafter 300 quit\n";

std::string HostScript() {
    return LogInAs("Hostplayer") + "after 300 " + kHost + "wait screen MultiHostGame 20000\n" + "after 300 " +
           kHostCampaign + "wait screen LobbyCampaignHost 20000\n" + "repeat\nafter 500 " + kSeatsList + "after 500 " +
           kThreeSeats + "until log \"SetStagingRoomMaxPlayers: 3\" 30000\n" + ChooseAndReady("Hostplayer", 0, {0}) +
           // The start button answers once both joiners are ready, whichever comes first.
           "repeat\nafter 500 " + kStart + "until log \"StartGame\" 120000\n" + kLoaded;
}

std::string JoinerScript(const std::string& nick, int nation) {
    return LogInAs(nick) + "repeat\nafter 500 " + kFirstGame + "after 300 " + kJoin +
           "until log \"Joining campaign room\" 30000\n" + "wait screen LobbyCampaignJoin 20000\n" +
           ChooseAndReady(nick, nation, {1, 2}) + kLoaded;
}

// The nicks the room's seats showed when the game started (its players leave the room then), by
// the seats' ready-button lines before the mark.
std::vector<std::string> RoomSeats(const std::string& whole, const std::string& mark) {
    const std::string log = whole.substr(0, whole.find(mark));
    std::vector<std::string> seats(3);
    static const std::regex line("Changing ready button to player ([0-2]) :([A-Za-z]+player)");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
        seats[std::size_t(std::stoi((*it)[1].str()))] = (*it)[2].str();
    return seats;
}

TEST(LobbyCampaignRunTest, ThreePlayersLogInMeetInACampaignRoomAndReachTheCampaignAsTheNationsTheyChose) {
    testsupport::ScopedTempDir dir;
    CDaemon daemon({"--port", "0", "--http-port", "0", "--accounts", (dir.Path() / "accounts.txt").string(),
                    "--outbox", (dir.Path() / "outbox.txt").string()});
    ASSERT_GT(daemon.Pid(), 0);
    const int lobbyPort = daemon.ReadPort("lobby port ");
    const int httpPort = daemon.ReadPort("http port ");
    ASSERT_GT(lobbyPort, 0);
    ASSERT_GT(httpPort, 0);
    const int port = FreeUdpPort();
    ASSERT_GT(port, 0);
    std::string why;
    // A campaign listens one below the server port.
    ASSERT_TRUE(MakeTablesPackWithServerPort(port + 1, &why)) << why;

    Keys keys = {{"EXECUTION_TIME", "150000"}, {"INTERFACE_MODE", "2"},      {"NETCONNECT", "0"},
                 {"NETHOST", "0"},            {"RENDER_HIERBA", "0"},       {"RENDER_CLOUDS", "0"},
                 {"RENDER_BLOOM_EFFECT", "0"}, {"RENDER_SHADOWMAPS", "0"},   {"LOBBY_HOST", "\"127.0.0.1\""},
                 {"LOBBY_PORT", std::to_string(lobbyPort)}, {"LOBBY_HTTP_PORT", std::to_string(httpPort)}};
    PlayerGame host("host", keys, HostScript());
    PlayerGame first("first", keys, JoinerScript("Firstplayer", 3));
    PlayerGame second("second", keys, JoinerScript("Secondplayer", 5));
    for (const char* player : {"host", "first", "second"}) UseTablesPack(player);
    host.Start();
    // The joiners come once the room takes three players.
    ASSERT_TRUE(host.WaitForLog("Hostplayer, ready:1")) << host.Tail();
    first.Start();
    second.Start();
    const int codes[] = {host.Wait(), first.Wait(), second.Wait()};
    ASSERT_EQ(codes[0], 0) << host.Tail();
    ASSERT_EQ(codes[1], 0) << first.Tail();
    ASSERT_EQ(codes[2], 0) << second.Tail();

    // The accounts went to the daemon's file; every player saw the same room: the host first,
    // the two joiners in the order they came.
    const std::string accounts = testsupport::ReadFile(dir.Path() / "accounts.txt");
    for (const char* nick : {"Hostplayer", "Firstplayer", "Secondplayer"}) {
        EXPECT_NE(accounts.find(nick), std::string::npos) << nick;
        EXPECT_EQ(accounts.find("secret1"), std::string::npos) << "a password kept in clear";
    }
    const std::vector<std::string> room = RoomSeats(host.Log(), "GameSpy: StartGame");
    EXPECT_EQ(room[0], "Hostplayer");
    EXPECT_EQ(std::set<std::string>(room.begin() + 1, room.end()), (std::set<std::string>{"Firstplayer", "Secondplayer"}));
    for (const PlayerGame* game : {&first, &second}) {
        // A joiner finds the host in its seat on entering; it logs the seats that change after.
        EXPECT_NE(game->Log().find("EnumPlayersCallback: New host received Hostplayer"), std::string::npos) << game->Tail();
        const std::vector<std::string> seen = RoomSeats(game->Log(), "GameStartedCallback");
        EXPECT_EQ(std::vector<std::string>(seen.begin() + 1, seen.end()), std::vector<std::string>(room.begin() + 1, room.end()))
            << game->Tail();
    }

    // Each plays the nation it chose; all three agree on the seats.
    const int chosen[] = {0, 3, 5};
    std::vector<std::string> seatLines;
    int i = 0;
    for (const PlayerGame* game : {&host, &first, &second}) {
        const std::string line = After(game->Log(), "Network campaign loaded: nation ");
        ASSERT_FALSE(line.empty()) << game->Tail();
        EXPECT_EQ(line.substr(0, line.find(',')), std::to_string(chosen[i++])) << line;
        seatLines.push_back(line.substr(line.find("seats")));
    }
    EXPECT_EQ(seatLines[1], seatLines[0]);
    EXPECT_EQ(seatLines[2], seatLines[0]);
    std::vector<std::string> seats;
    static const std::regex number("[0-9]+");
    for (auto it = std::sregex_iterator(seatLines[0].begin(), seatLines[0].end(), number); it != std::sregex_iterator(); ++it)
        seats.push_back(it->str());
    std::sort(seats.begin(), seats.end());
    EXPECT_EQ(seats, (std::vector<std::string>{"0", "3", "5"})) << seatLines[0];
    for (const PlayerGame* game : {&first, &second})
        EXPECT_NE(game->Log().find("GameStartedCallback"), std::string::npos) << game->Tail();
}

}  // namespace lobbycampaignruntest
