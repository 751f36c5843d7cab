// A campaign played online from the menus: the lobby server started as the README starts it, and
// three game processes in folders of their own, each driven by its input script, create accounts,
// log in; the host hosts a campaign room of three and sets its rules, two joiners join it from the
// game list, each takes a nation and gets ready, the host starts, and all three reach the campaign
// over UDP with the host's rules, each as the nation it chose.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "LobbyRunSupport.h"
#include "NetGameSupport.h"
#include "TestSupport.h"
#include "Tools/LobbyServer/LobbyDaemonSupport.h"

namespace lobbycampaignruntest {

using namespace netgame;
using namespace lobbyrun;

constexpr const char* kPassword = "secret1";

// Where the rooms put what the scripts click (fractions of the window).
constexpr const char* kHostCampaign = "click 0.5 0.5117\n";    // "MultiHostGame"
constexpr const char* kSeatsList = "click 0.328 0.285\n";      // the rooms: the seat count, open
constexpr const char* kThreeSeats = "click 0.2734 0.3438\n";   // its second line
constexpr const char* kRules = "click 0.6357 0.7188\n";       // "LobbyCampaignHost": to "MultipCampaign1"
// The nation buttons above the seats, 0..6; the seats' ready buttons, 0..2.
std::string Nation(int n) { return "click " + std::to_string(0.419 + 0.06625 * n) + " 0.281\n"; }
std::string Ready(int seat) { return "click 0.4346 " + std::to_string(0.3737 + 0.0598 * seat) + "\n"; }

// Own nation chosen, then ready (the ready button of the own seat answers, the others' do not).
std::string ChooseAndReady(const std::string& nick, int nation, std::initializer_list<int> seats) {
    std::string script = "repeat\nafter 500 " + Nation(nation) + "until log \"chooses nation " + std::to_string(nation) +
                         "\" 30000\nrepeat\n";
    for (const int seat : seats) script += "after 500 " + Ready(seat);
    return script + "until log \"" + nick + ", ready:1\" 30000\n";
}

const std::string kLoaded = "wait log \"Network campaign loaded\" 90000\nafter 300 quit\n";

std::string HostScript() {
    return LogInAs("Hostplayer", kPassword) + "after 300 " + kHost + "wait screen MultiHostGame 20000\n" + "after 300 " +
           kHostCampaign + "wait screen LobbyCampaignHost 20000\n" +
           // The rules as the rules screen offers them (difficulty 2), back in the room.
           "after 500 " + kRules + "wait screen MultipCampaign1 20000\n" + "after 500 " + kStart +
           "wait screen LobbyCampaignHost 20000\n" + "repeat\nafter 500 " + kSeatsList + "after 500 " +
           kThreeSeats + "until log \"SetStagingRoomMaxPlayers: 3\" 30000\n" + ChooseAndReady("Hostplayer", 0, {0}) +
           // The start button answers once both joiners are ready, whichever comes first.
           "repeat\nafter 500 " + kStart + "until log \"StartGame\" 120000\n" + kLoaded;
}

std::string JoinerScript(const std::string& nick, int nation) {
    // A Join whose row click was lost says so in a window: its button closes it for the next try.
    return LogInAs(nick, kPassword) + "repeat\nafter 500 " + kMessageOk + "after 300 " + kFirstGame + "after 300 " + kJoin +
           "until log \"Joining campaign room\" 30000\n" + "wait screen LobbyCampaignJoin 20000\n" +
           ChooseAndReady(nick, nation, {1, 2}) + kLoaded;
}

// The room's members as a player saw them before the mark (its players leave the room when the game
// starts): in the order the room listed them or they joined, the host's seat first.
std::vector<std::string> RoomMembers(const std::string& whole, const std::string& mark) {
    const std::string log = whole.substr(0, whole.find(mark));
    std::vector<std::string> members;
    static const std::regex line("New (host received|player received|player joined) ([A-Za-z]+player)");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it) {
        const std::string nick = (*it)[2].str();
        if (std::find(members.begin(), members.end(), nick) != members.end()) continue;
        if ((*it)[1].str() == "host received") {
            members.insert(members.begin(), nick);
        } else {
            members.push_back(nick);
        }
    }
    return members;
}

TEST(LobbyCampaignRunTest, ThreePlayersLogInMeetInACampaignRoomAndReachTheCampaignAsTheNationsTheyChose) {
    testsupport::ScopedTempDir dir;
    lobbytest::CDaemonProcess daemon(ZRHAB_LOBBYD,
                                     {"--port", "0", "--http-port", "0", "--accounts", (dir.Path() / "accounts.txt").string(),
                                      "--outbox", (dir.Path() / "outbox.txt").string()},
                                     "lobbyd-stderr.txt");
    ASSERT_GT(daemon.pid, 0);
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
    // It served all three to the end and stops as a person stops it.
    EXPECT_EQ(daemon.Stop(), 0) << testsupport::ReadFile("lobbyd-stderr.txt");

    // The accounts went to the daemon's file; every player saw the same room: the host first,
    // the two joiners in the order they came.
    const std::string accounts = testsupport::ReadFile(dir.Path() / "accounts.txt");
    for (const char* nick : {"Hostplayer", "Firstplayer", "Secondplayer"}) {
        EXPECT_NE(accounts.find(nick), std::string::npos) << nick;
        EXPECT_EQ(accounts.find(kPassword), std::string::npos) << "a password kept in clear";
    }
    const std::vector<std::string> room = RoomMembers(host.Log(), "GameSpy: StartGame");
    ASSERT_EQ(room.size(), 3u) << host.Tail();
    EXPECT_EQ(room[0], "Hostplayer");
    EXPECT_EQ(std::set<std::string>(room.begin() + 1, room.end()), (std::set<std::string>{"Firstplayer", "Secondplayer"}));
    for (const PlayerGame* game : {&first, &second})
        EXPECT_EQ(RoomMembers(game->Log(), "GameStartedCallback"), room) << game->Tail();

    // Each plays the nation it chose; all three agree on the seats.
    const int chosen[] = {0, 3, 5};
    std::vector<std::string> seatLines;
    int i = 0;
    for (const PlayerGame* game : {&host, &first, &second}) {
        const std::string line = After(game->Log(), "Network campaign loaded: nation ");
        ASSERT_FALSE(line.empty()) << game->Tail();
        EXPECT_EQ(line.substr(0, line.find(',')), std::to_string(chosen[i])) << line;
        // The host's rules: the difficulty its rules screen wrote.
        EXPECT_NE(game->Log().find("New campaign as nation " + std::to_string(chosen[i++]) + " at difficulty 2"),
                  std::string::npos)
            << game->Tail();
        seatLines.push_back(line.substr(line.find("seats")));
    }
    EXPECT_EQ(seatLines[1], seatLines[0]);
    EXPECT_EQ(seatLines[2], seatLines[0]);
    std::vector<std::string> seats;
    static const std::regex number("[0-9]+");
    for (auto it = std::sregex_iterator(seatLines[0].begin(), seatLines[0].end(), number); it != std::sregex_iterator(); ++it)
        seats.push_back(it->str());
    // The seats follow the room's rows, not the order the joiners' connections came in.
    const std::map<std::string, std::string> nationOf = {{"Hostplayer", "0"}, {"Firstplayer", "3"}, {"Secondplayer", "5"}};
    std::vector<std::string> inRoomOrder;
    for (const std::string& nick : room) inRoomOrder.push_back(nationOf.at(nick));
    EXPECT_EQ(seats, inRoomOrder) << seatLines[0];
    for (const PlayerGame* game : {&first, &second})
        EXPECT_NE(game->Log().find("GameStartedCallback"), std::string::npos) << game->Tail();
}

}  // namespace lobbycampaignruntest
