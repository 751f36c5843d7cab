// A battle played online from the menus: the lobby server started as the README starts it, and
// two game processes in folders of their own, each driven by its input script, create accounts
// and log in; the host hosts a battle room, the joiner joins it from the game list, each chooses
// a faction, the host gives both the least credits, each buys its army and gets ready, the host
// starts, and both fight the battle over UDP to its winner, in step.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "LobbyRunSupport.h"
#include "NetGameSupport.h"
#include "TestSupport.h"
#include "Tools/LobbyServer/LobbyDaemonSupport.h"

namespace lobbybattleruntest {

using namespace netgame;
using namespace lobbyrun;
namespace fs = std::filesystem;

constexpr const char* kPassword = "secret1";

// Where the rooms put what the scripts click (fractions of the window).
constexpr const char* kHostBattle = "click 0.5 0.5742\n";      // "MultiHostGame"
constexpr const char* kRecruit = "click 0.8675 0.7242\n";      // the battle rooms
constexpr const char* kBuyForMe = "click 0.6816 0.6992\n";     // "MultiBattleRecruit"
constexpr const char* kAccept = "click 0.9375 0.8108\n";
// The faction buttons above the rows, 0..6; a row's ready button and its credits' down arrow.
std::string Faction(int n) { return "click " + std::to_string(0.4264 + 0.08125 * n) + " 0.3017\n"; }
std::string Ready(int row) { return "click 0.6806 " + std::to_string(0.4446 + 0.0883 * row) + "\n"; }
std::string CreditsDown(int row) { return "click 0.5102 " + std::to_string(0.4550 + 0.0883 * row) + "\n"; }

// The faction chosen, the army bought on the recruit screen with the credits the room gives,
// back in the room and ready.
std::string BuyAndReady(const std::string& nick, int faction, int row, const std::string& room) {
    const std::string f = std::to_string(faction);
    return "repeat\nafter 500 " + Faction(faction) + "until log \"" + nick + " chooses faction " + f + "\" 30000\n" +
           "repeat\nafter 500 " + kRecruit + "until log \"" + nick + " goes recruiting\" 10000\n" +
           "wait screen MultiBattleRecruit 10000\n" + "after 800 " + kBuyForMe + "wait ms 500\n" + "repeat\nafter 500 " +
           kAccept + "until log \"Comprada unidad faction " + f + "\" 10000\n" + "wait screen " + room + " 10000\n" +
           "repeat\nafter 800 " + Ready(row) +
           "until log \"" + nick + ", ready:1\" 20000\n";
}

// Through the fly-in to the deployment, then the start plate until the battle runs.
const std::string kEnter =
    "wait log \"Network battle loaded\" 90000\n"
    "repeat\n"
    "after 500 click 0.5 0.5\n"
    "until log \"The player's army deploys\" 30000\n"
    "repeat\n"
    "after 500 click 0.5 0.068\n"
    "until log \"The battle starts\" 30000\n";
// The army (the fly-in left it all selected) set on the enemy, the battle fought to its end; the
// host closes its game then, and the joiner hears of it.
const std::string kFight = kEnter + "after 500 key HOME\n";
const std::string kHostEnd = "wait log \"The battle ends\" 240000\nafter 1500 quit\n";
// The host's leaving may reach the joiner before its own battle has ended or after: the joiner
// waits for that alone, and the test reads both ends from the logs.
const std::string kJoinerEnd = "wait log \"The host has left the network game\" 300000\nafter 300 quit\n";

std::string HostScript() {
    std::string credits;
    for (int i = 0; i < 4; ++i) credits += "after 300 " + CreditsDown(0) + "after 300 " + CreditsDown(1);
    return LogInAs("Hostplayer", kPassword) + "after 300 " + kHost + "wait screen MultiHostGame 20000\n" + "repeat\nafter 500 " +
           kHostBattle + "until log \"OnCreateGameCallback true\" 10000\n" + "wait screen LobbyBattleHost 10000\n" + "wait log \"New player joined Joinplayer\" 90000\n" +
           "wait ms 1000\n" + credits + BuyAndReady("Hostplayer", 0, 0, "LobbyBattleHost") +
           // The start button stays inert until the joiner is ready too (who may be first).
           "repeat\nafter 800 " + kStart + "until log \"StartGame\" 120000\n" + kFight + kHostEnd;
}

std::string JoinerScript() {
    return LogInAs("Joinplayer", kPassword) + "repeat\nafter 500 " + kFirstGame + "after 300 " + kJoin +
           "until log \"Joining battle room\" 30000\n" + "wait screen LobbyBattleJoin 20000\n" +
           "wait log \"The host gives Joinplayer 1000 credits\" 90000\n" +
           BuyAndReady("Joinplayer", 3, 1, "LobbyBattleJoin") + kFight + kJoinerEnd;
}

TEST(LobbyBattleRunTest, TwoPlayersLogInMeetInABattleRoomBuyTheirArmiesAndFightTheBattleToItsWinner) {
    testsupport::ScopedTempDir dir;
    lobbytest::CDaemonProcess daemon(ZRHAB_LOBBYD,
                                     {"--port", "0", "--http-port", "0", "--accounts", "accounts.txt", "--outbox", "outbox.txt"},
                                     "lobbyd-stderr.txt");
    ASSERT_GT(daemon.pid, 0);
    const int lobbyPort = daemon.ReadPort("lobby port ");
    const int httpPort = daemon.ReadPort("http port ");
    ASSERT_GT(lobbyPort, 0) << testsupport::ReadFile("lobbyd-stderr.txt");
    ASSERT_GT(httpPort, 0);
    const int port = FreeUdpPort();
    ASSERT_GT(port, 0);
    std::string why;
    ASSERT_TRUE(MakeTablesPackWithServerPort(port, &why)) << why;
    ASSERT_TRUE(MakeMeetingMapPack(kFightingApart, &why)) << why;

    // The purchases drawn from a fixed seed: the same two armies every run, which can hurt each other.
    const Keys keys = {{"TEST_PURCHASE_SEED", "13"}, {"EXECUTION_TIME", "400000"},   {"INTERFACE_MODE", "2"},     {"NETCONNECT", "0"},
                       {"NETHOST", "0"},              {"ID_MAPA", "0"},            {"RENDER_HIERBA", "0"},
                       {"RENDER_CLOUDS", "0"},        {"RENDER_BLOOM_EFFECT", "0"}, {"RENDER_SHADOWMAPS", "0"},
                       {"LOBBY_HOST", "\"127.0.0.1\""}, {"LOBBY_PORT", std::to_string(lobbyPort)},
                       {"LOBBY_HTTP_PORT", std::to_string(httpPort)}};
    PlayerGame host("host", keys, HostScript());
    PlayerGame joiner("joiner", keys, JoinerScript());
    for (const char* player : {"host", "joiner"})
        for (const char* pack : {"tables.dat", "map_000.dat"}) UsePack(player, pack);
    host.Start();
    // The joiner comes once the room is listed.
    ASSERT_TRUE(host.WaitForLog("OnCreateGameCallback true")) << host.Tail() << testsupport::ReadFile("host/stderr.txt");
    joiner.Start();
    const int hostCode = host.Wait();
    const int joinerCode = joiner.Wait();
    ASSERT_EQ(hostCode, 0) << host.Tail();
    ASSERT_EQ(joinerCode, 0) << joiner.Tail();
    EXPECT_EQ(daemon.Stop(), 0);
    const std::string hostLog = host.Log(), joinerLog = joiner.Log();
    const std::string hostNet = host.NetLog(), joinerNet = joiner.NetLog();

    // Both accounts went to the server's file, neither password in clear.
    const std::string accounts = testsupport::ReadFile("accounts.txt");
    for (const char* nick : {"Hostplayer", "Joinplayer"}) EXPECT_NE(accounts.find(nick), std::string::npos) << nick;
    EXPECT_EQ(accounts.find(kPassword), std::string::npos) << "a password kept in clear";

    // The room: the host on row 0, the joiner on row 1, as both saw it; each with its faction.
    for (const std::string* log : {&hostLog, &joinerLog}) {
        EXPECT_NE(log->find("Changing ready button to player 0 :Hostplayer, ready:1"), std::string::npos);
        EXPECT_NE(log->find("Changing ready button to player 1 :Joinplayer, ready:1"), std::string::npos);
    }
    EXPECT_NE(hostLog.find("Hostplayer chooses faction 0"), std::string::npos);
    EXPECT_NE(joinerLog.find("Joinplayer chooses faction 3"), std::string::npos);
    EXPECT_NE(hostLog.find("GameSpy: Joinplayer plays faction 3"), std::string::npos) << host.Tail();
    EXPECT_NE(joinerLog.find("GameSpy: Hostplayer plays faction 0"), std::string::npos) << joiner.Tail();
    // Each bought its own army with the credits the host gave: its own faction's units only.
    EXPECT_NE(hostLog.find("Comprada unidad faction 0"), std::string::npos) << host.Tail();
    EXPECT_EQ(hostLog.find("Comprada unidad faction 3"), std::string::npos);
    EXPECT_NE(joinerLog.find("Comprada unidad faction 3"), std::string::npos) << joiner.Tail();
    EXPECT_EQ(joinerLog.find("Comprada unidad faction 0"), std::string::npos);

    // The host's battle server took the joiner, who came to the address the lobby gave.
    EXPECT_NE(joinerLog.find("client is going to connect to host using public ip: 127.0.0.1"), std::string::npos);
    EXPECT_NE(hostNet.find("CNetServer :Joinplayer has connected -> NationId : 3"), std::string::npos) << host.Tail();

    // The same battle on both: map 0, the host's nation on side 0 and the joiner's on side 1, each
    // playing its own.
    const std::string hostBattle = After(hostLog, "Network battle loaded: ");
    const std::string joinerBattle = After(joinerLog, "Network battle loaded: ");
    ASSERT_FALSE(hostBattle.empty()) << host.Tail();
    ASSERT_FALSE(joinerBattle.empty()) << joiner.Tail();
    EXPECT_EQ(hostBattle.substr(0, hostBattle.find(", player")), joinerBattle.substr(0, joinerBattle.find(", player")));
    EXPECT_EQ(hostBattle.find("map 0, "), 0u) << hostBattle;
    EXPECT_NE(hostBattle.find("sides 0:0 3:1"), std::string::npos) << hostBattle;
    EXPECT_EQ(hostBattle.substr(hostBattle.find(", player")), ", player 0");
    EXPECT_EQ(joinerBattle.substr(joinerBattle.find(", player")), ", player 3");
    // Both armies on the field of both: the purchases the host's server merged.
    std::smatch made;
    static const std::regex units("LoadMapObjects : ([0-9]+) unidades");
    ASSERT_TRUE(std::regex_search(hostLog, made, units)) << host.Tail();
    const std::string hostUnits = made[1].str();
    EXPECT_GE(std::stoi(hostUnits), 2);
    ASSERT_TRUE(std::regex_search(joinerLog, made, units)) << joiner.Tail();
    EXPECT_EQ(made[1].str(), hostUnits);

    // Fought to one winner, the same on both; the joiner heard its host leave after it.
    EXPECT_TRUE(FoughtToTheSameWinner(hostLog, joinerLog)) << host.Tail() << joiner.Tail();
    EXPECT_NE(joinerLog.find("The host has left the network game"), std::string::npos) << joiner.Tail();

    // After every snapshot the joiner read, its battle hashes as the host's did when it sent it.
    EXPECT_TRUE(JoinerHashesInStep(host, joiner));
    // The game asked the server for nothing it does not serve.
    const std::string served = testsupport::ReadFile("lobbyd-stderr.txt");
    EXPECT_EQ(served.find("no page at the requested path"), std::string::npos) << served;
}

}  // namespace lobbybattleruntest
