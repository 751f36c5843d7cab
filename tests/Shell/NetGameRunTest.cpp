// Network games between real game processes on this machine, each in a game folder of its own,
// started from their configurations (NETCONNECT): a host and a joiner play one battle to its
// result; a host and two joiners enter the campaign with distinct nations.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "NetGameSupport.h"
#include "ProcessSupport.h"
#include "TestSupport.h"

namespace {

using namespace netgame;
namespace fs = std::filesystem;

std::size_t Count(const std::string& log, const std::string& text) {
    std::size_t n = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
}

// Two game processes play one battle from the headless start to its result: set-up, data check
// and start-up states; the joiner's orders reach the host and come back; after every snapshot the
// joiner's battle is the host's; both see the same end.
TEST(NetGameRunTest, AHostAndAJoinerPlayTheSameBattleToItsResult) {
    testsupport::ScopedTempDir dir;
    const int port = FreeUdpPort();
    ASSERT_GT(port, 0);
    std::string why;
    ASSERT_TRUE(MakeDuelMapPack(&why)) << why;
    // Through the fly-in to the deployment, then the start plate until the battle runs; then both
    // watch until the end.
    const std::string start =
        "wait log \"Network battle loaded\" 240000\n"
        "repeat\n"
        "after 500 click 0.5 0.5\n"
        "until log \"The player's army deploys\" 180000\n"
        "repeat\n"
        "after 500 click 0.5 0.068\n"
        "until log \"The battle starts\" 180000\n";
    // Everyone's army set on the enemy (the fly-in left it all selected): each side's stance
    // goes to the host; the joiner also sends its tank to attack the ground ahead.
    const std::string fight = "after 500 key HOME\n";
    const std::string orders = "after 500 key Y\nafter 300 click 0.5 0.45\n";
    const std::string end = "wait log \"The battle ends\" 540000\nafter 1500 quit\n";
    // The host closes its game first: the joiner hears of it at once.
    const std::string joinerLeaves = "wait log \"The battle ends\" 540000\nwait log \"The host has left the network game\" 180000\nafter 300 quit\n";
    Keys hostKeys = NetKeys(1, true, 0, port, "Host");
    Keys joinerKeys = NetKeys(1, false, 3, port, "Joiner");
    for (Keys* keys : {&hostKeys, &joinerKeys})
        keys->insert(keys->end(), {{"EXECUTION_TIME", "900000"}, {"ID_MAPA", std::to_string(kSmallMap)},
                                   {"RENDER_HIERBA", "0"}, {"RENDER_CLOUDS", "0"},
                                   {"RENDER_BLOOM_EFFECT", "0"}, {"RENDER_SHADOWMAPS", "0"}});
    PlayerGame host("host", hostKeys, start + fight + end);
    PlayerGame joiner("joiner", joinerKeys, start + fight + orders + joinerLeaves);
    for (const char* player : {"host", "joiner"}) fs::copy_file("map_015.dat", fs::path(player) / "data_files/map_015.dat");
    host.Start();
    joiner.Start();
    const int hostCode = host.Wait();
    const int joinerCode = joiner.Wait();
    ASSERT_EQ(hostCode, 0) << host.Tail();
    ASSERT_EQ(joinerCode, 0) << joiner.Tail();

    const std::string hostLog = host.Log(), joinerLog = joiner.Log();
    const std::string hostNet = host.NetLog(), joinerNet = joiner.NetLog();
    // Connected, data compared, set-up exchanged, the start-up states walked.
    EXPECT_NE(hostLog.find("Network start: all 2 players are connected"), std::string::npos) << host.Tail();
    EXPECT_NE(hostNet.find("CNetServer :Joiner has connected -> NationId : 3"), std::string::npos) << host.Tail();
    EXPECT_NE(joinerLog.find("Network start: connected to 127.0.0.1:" + std::to_string(port)), std::string::npos);
    EXPECT_NE(joinerNet.find("CNetClient : ID_CHECK_FILES -> File: "), std::string::npos) << joiner.Tail();
    EXPECT_EQ(joinerNet.find(" = Different."), std::string::npos) << joiner.Tail();
    EXPECT_NE(joinerNet.find("CNetClient : ID_SEED_UPDATE"), std::string::npos);
    EXPECT_NE(joinerNet.find("CNetClient : ID_LOAD_MAP"), std::string::npos);
    for (const char* state : {":Joiner: ID_MAP_LOADING", ":Joiner: ID_MAP_LOADED", ":Joiner: ID_READY", ":Joiner: ID_PLAYING"})
        EXPECT_NE(hostNet.find(state), std::string::npos) << state << "\n" << host.Tail();
    EXPECT_NE(joinerNet.find("CNetClient : ID_START_GAME"), std::string::npos) << joiner.Tail();

    // The same battle: map, seed and sides; each its own nation.
    const std::string hostBattle = After(hostLog, "Network battle loaded: ");
    const std::string joinerBattle = After(joinerLog, "Network battle loaded: ");
    ASSERT_FALSE(hostBattle.empty()) << host.Tail();
    EXPECT_EQ(hostBattle.substr(0, hostBattle.find(", player")), joinerBattle.substr(0, joinerBattle.find(", player")));
    EXPECT_EQ(hostBattle.find("map 15, seed "), 0u) << hostBattle;
    EXPECT_EQ(hostBattle.substr(hostBattle.find(", player")), ", player 0");
    EXPECT_EQ(joinerBattle.substr(joinerBattle.find(", player")), ", player 3");
    for (const auto& [log, net] : {std::pair{&hostLog, &hostNet}, std::pair{&joinerLog, &joinerNet}}) {
        EXPECT_NE(log->find("C_Mapa::LoadMapObjects : " + std::to_string(2 * kTanksPerSide) + " unidades"),
                  std::string::npos);
        // Ready before the start: at once, or, pressed while the other was still loading (a loaded
        // machine), declared once he had loaded.
        const std::size_t ready = log->find("The player is ready for the network battle");
        const std::size_t early = log->find("The player presses Start before every player has loaded");
        const std::size_t starts = log->find("The battle starts");
        ASSERT_NE(starts, std::string::npos);
        EXPECT_LT(std::min(ready, early), starts);
        if (ready == std::string::npos) {
            EXPECT_NE(net->find("Every player has loaded: the early ready is declared"), std::string::npos) << *net;
        }
    }

    // The joiner's orders went to the host, which applied them and sent them back as its own.
    EXPECT_GT(Count(hostNet, "CNetServer :: ID_UNIT_ORDER  UnitId:"), 0u) << host.Tail();
    EXPECT_GT(Count(joinerNet, "CNetClient :: ID_UNIT_ORDER  UnitId:"), 0u) << joiner.Tail();

    // After every snapshot the joiner read, its battle hashes as the host's did when it sent it.
    EXPECT_TRUE(JoinerHashesInStep(host, joiner));

    // One result on both ends: the same winning side (the degree is each player's own view).
    const std::string hostEnd = After(hostLog, "The battle ends: ");
    const std::string joinerEnd = After(joinerLog, "The battle ends: ");
    ASSERT_FALSE(hostEnd.empty()) << host.Tail();
    ASSERT_FALSE(joinerEnd.empty()) << joiner.Tail();
    const std::string hostWinner = hostEnd.substr(hostEnd.find("winning side "));
    EXPECT_EQ(hostWinner, joinerEnd.substr(joinerEnd.find("winning side "))) << hostEnd << " / " << joinerEnd;
    EXPECT_NE(hostWinner, "winning side -1") << hostEnd;
    // One tank is left: the loser's.
    for (const std::string* log : {&hostLog, &joinerLog})
        EXPECT_NE(log->find("Balance de la batalla: 2 unidades, 1 bajas"), std::string::npos) << *log;
}

// Four processes play one battle of a small map whose own armies are two: every player gets an
// army of his own (the map's two, and two more of their kinds), two a side; all four walk
// the start-up, deploy, fight and see the same end, and every joiner's battle is the host's after
// each snapshot.
TEST(NetGameRunTest, FourPlayersOfAMapOfTwoArmiesGetAnArmyEachAndPlayToOneResult) {
    testsupport::ScopedTempDir dir;
    const int port = FreeUdpPort();
    ASSERT_GT(port, 0);
    std::string why;
    ASSERT_TRUE(MakeDuelMapPack(&why)) << why;
    const std::string start =
        "wait log \"Network battle loaded\" 360000\n"
        "repeat\n"
        "after 500 click 0.5 0.5\n"
        "until log \"The player's army deploys\" 180000\n"
        "repeat\n"
        "after 500 click 0.5 0.068\n"
        "until log \"The battle starts\" 180000\n"
        "after 500 key HOME\n";
    // The joiners close first, the host a little later.
    const std::string joinerEnd = "wait log \"The battle ends\" 600000\nafter 1500 quit\n";
    const std::string hostEnd = "wait log \"The battle ends\" 600000\nafter 6000 quit\n";
    const struct { const char* name; int nation; } players[] = {{"Host", 0}, {"Second", 5}, {"Third", 3}, {"Fourth", 4}};
    std::vector<std::unique_ptr<PlayerGame>> games;
    for (const auto& player : players) {
        const bool hosting = games.empty();
        Keys keys = NetKeys(1, hosting, player.nation, port, player.name);
        keys.insert(keys.end(), {{"NET_NUM_PLAYERS", "4"}, {"EXECUTION_TIME", "900000"}, {"ID_MAPA", std::to_string(kSmallMap)},
                                 {"RENDER_HIERBA", "0"}, {"RENDER_CLOUDS", "0"}, {"RENDER_BLOOM_EFFECT", "0"},
                                 {"RENDER_SHADOWMAPS", "0"}});
        games.push_back(std::make_unique<PlayerGame>(player.name, keys, start + (hosting ? hostEnd : joinerEnd)));
        fs::copy_file("map_015.dat", fs::path(player.name) / "data_files/map_015.dat");
    }
    for (const auto& game : games) game->Start();
    std::vector<int> codes;
    for (const auto& game : games) codes.push_back(game->Wait());
    for (std::size_t i = 0; i < games.size(); ++i) ASSERT_EQ(codes[i], 0) << games[i]->Tail();

    const PlayerGame& host = *games[0];
    EXPECT_NE(host.Log().find("Network start: all 4 players are connected"), std::string::npos) << host.Tail();
    // In nation order 0, 3, 4, 5 the sides go 0, 1, 0, 1 (listed in the order the players joined).
    const std::string armies = After(host.Log(), "Network start: each of the 4 players gets an army of his own (");
    ASSERT_NE(armies.find(" units; nation:side"), std::string::npos) << host.Tail();
    for (const char* seat : {" 0:0", " 3:1", " 4:0", " 5:1"}) EXPECT_NE(armies.find(seat), std::string::npos) << seat << ": " << armies;
    const std::string units = After(host.Log(), "C_Mapa::LoadMapObjects : ");
    ASSERT_FALSE(units.empty()) << host.Tail();
    const std::string battle = After(host.Log(), "Network battle loaded: ");
    ASSERT_EQ(battle.find("map 15, seed "), 0u) << battle;
    const std::string firstEnd = After(host.Log(), "The battle ends: ");
    ASSERT_FALSE(firstEnd.empty()) << host.Tail();
    const std::string winner = firstEnd.substr(firstEnd.find("winning side "));
    EXPECT_NE(winner, "winning side -1") << firstEnd;
    for (std::size_t i = 0; i < games.size(); ++i) {
        const PlayerGame& game = *games[i];
        const std::string log = game.Log();
        const std::string loaded = After(log, "Network battle loaded: ");
        // The same battle: map, seed and sides; each player on his own army.
        EXPECT_EQ(loaded.substr(0, loaded.find(", player")), battle.substr(0, battle.find(", player"))) << game.Tail();
        EXPECT_EQ(loaded.substr(loaded.find(", player")), ", player " + std::to_string(players[i].nation));
        EXPECT_EQ(After(log, "C_Mapa::LoadMapObjects : "), units) << game.Tail();
        EXPECT_NE(log.find("The player's army deploys"), std::string::npos) << game.Tail();
        EXPECT_EQ(log.find("No deployment area"), std::string::npos) << game.Tail();
        const std::string end = After(log, "The battle ends: ");
        ASSERT_FALSE(end.empty()) << game.Tail();
        EXPECT_EQ(end.substr(end.find("winning side ")), winner) << end;
        if (i > 0) {
            EXPECT_TRUE(JoinerHashesInStep(host, game));
        }
    }
}

// The same on shipped map 1 with its whole armies: about a quarter of an hour on a loaded machine,
// so it runs only when ZRHAB_LONG_NET_RUNS=1 asks for it; it prints each player's end, the
// battle's length and how many snapshots each joiner matched.
TEST(NetGameRunTest, FourPlayersPlayAShippedMapWithAnArmyEachToOneResult) {
    const char* asked = std::getenv("ZRHAB_LONG_NET_RUNS");
    if (!asked || std::string(asked) != "1") GTEST_SKIP() << "a long run: ZRHAB_LONG_NET_RUNS=1 runs it";
    testsupport::ScopedTempDir dir;
    const int port = FreeUdpPort();
    ASSERT_GT(port, 0);
    const std::string start =
        "wait log \"Network battle loaded\" 360000\n"
        "repeat\n"
        "after 500 click 0.5 0.5\n"
        "until log \"The player's army deploys\" 180000\n"
        "repeat\n"
        "after 500 click 0.5 0.068\n"
        "until log \"The battle starts\" 180000\n"
        "after 500 key HOME\n";
    const std::string joinerEnd = "wait log \"The battle ends\" 900000\nafter 1500 quit\n";
    const std::string hostEnd = "wait log \"The battle ends\" 900000\nafter 6000 quit\n";
    const struct { const char* name; int nation; } players[] = {{"Host", 5}, {"Second", 4}, {"Third", 0}, {"Fourth", 3}};
    std::vector<std::unique_ptr<PlayerGame>> games;
    for (const auto& player : players) {
        const bool hosting = games.empty();
        Keys keys = NetKeys(1, hosting, player.nation, port, player.name);
        keys.insert(keys.end(), {{"NET_NUM_PLAYERS", "4"}, {"EXECUTION_TIME", "1200000"}, {"RENDER_HIERBA", "0"},
                                 {"RENDER_CLOUDS", "0"}, {"RENDER_BLOOM_EFFECT", "0"}, {"RENDER_SHADOWMAPS", "0"}});
        games.push_back(std::make_unique<PlayerGame>(player.name, keys, start + (hosting ? hostEnd : joinerEnd)));
    }
    const auto began = std::chrono::steady_clock::now();
    for (const auto& game : games) game->Start();
    std::vector<int> codes;
    for (const auto& game : games) codes.push_back(game->Wait());
    for (std::size_t i = 0; i < games.size(); ++i) ASSERT_EQ(codes[i], 0) << games[i]->Tail();
    std::printf("The run took %.0f s\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());

    const PlayerGame& host = *games[0];
    EXPECT_NE(host.Log().find("Network start: each of the 4 players gets an army of his own"), std::string::npos) << host.Tail();
    const std::string battle = After(host.Log(), "Network battle loaded: ");
    ASSERT_EQ(battle.find("map 1, seed "), 0u) << battle;
    const std::string firstEnd = After(host.Log(), "The battle ends: ");
    ASSERT_FALSE(firstEnd.empty()) << host.Tail();
    const std::string winner = firstEnd.substr(firstEnd.find("winning side "));
    EXPECT_NE(winner, "winning side -1") << firstEnd;
    for (std::size_t i = 0; i < games.size(); ++i) {
        const PlayerGame& game = *games[i];
        const std::string log = game.Log();
        const std::string loaded = After(log, "Network battle loaded: ");
        EXPECT_EQ(loaded.substr(0, loaded.find(", player")), battle.substr(0, battle.find(", player"))) << game.Tail();
        EXPECT_EQ(loaded.substr(loaded.find(", player")), ", player " + std::to_string(players[i].nation));
        EXPECT_EQ(log.find("No deployment area"), std::string::npos) << game.Tail();
        const std::string end = After(log, "The battle ends: ");
        ASSERT_FALSE(end.empty()) << game.Tail();
        EXPECT_EQ(end.substr(end.find("winning side ")), winner) << end;
        if (i > 0) {
            EXPECT_TRUE(JoinerHashesInStep(host, game));
        }
        std::printf("%s: %s; lasted %s; %zu snapshot hashes read\n", players[i].name, end.c_str(),
                    After(log, "The battle lasted ").c_str(),
                    i > 0 ? StateHashes(game.NetLog(), "CNetClient").size() : StateHashes(host.NetLog(), "CNetServer").size());
    }
    const std::string hostNet = host.NetLog();
    const std::size_t statistics = hostNet.rfind("Messages sent: ");
    if (statistics != std::string::npos) std::printf("%s", hostNet.substr(statistics).c_str());
}

// A joiner killed in a battle of three: the host hears of it once his link has been silent for 2 s
// and plays on, the other joiner is told who left, and the killed player, started again, is told
// the game is under way.
TEST(NetGameRunTest, AKilledJoinerIsNoticedAtOnceByAllAndARestartedOneHearsTheGameIsUnderWay) {
    testsupport::ScopedTempDir dir;
    const int port = FreeUdpPort();
    ASSERT_GT(port, 0);
    std::string why;
    ASSERT_TRUE(MakeDuelMapPack(&why)) << why;
    const std::string start =
        "wait log \"Network battle loaded\" 240000\n"
        "repeat\n"
        "after 500 click 0.5 0.5\n"
        "until log \"The player's army deploys\" 180000\n"
        "repeat\n"
        "after 500 click 0.5 0.068\n"
        "until log \"The battle starts\" 180000\n";
    const std::string hostScript =
        start + "wait log \"Third has left the network game\" 360000\nwait log \"A player is refused: the game is under way\" 360000\nafter 500 quit\n";
    const std::string secondScript =
        start + "wait log \"Third has left the network game\" 360000\nwait log \"The host has left the network game\" 360000\nafter 300 quit\n";
    const struct { const char* name; int nation; const std::string* script; } players[] = {
        {"Host", 0, &hostScript}, {"Second", 3, &secondScript}, {"Third", 4, &start}};
    std::vector<std::unique_ptr<PlayerGame>> games;
    for (const auto& player : players) {
        Keys keys = NetKeys(1, games.empty(), player.nation, port, player.name);
        keys.insert(keys.end(), {{"NET_NUM_PLAYERS", "3"}, {"EXECUTION_TIME", "900000"}, {"ID_MAPA", std::to_string(kSmallMap)},
                                 {"RENDER_HIERBA", "0"}, {"RENDER_CLOUDS", "0"}, {"RENDER_BLOOM_EFFECT", "0"},
                                 {"RENDER_SHADOWMAPS", "0"}});
        games.push_back(std::make_unique<PlayerGame>(player.name, keys, *player.script));
        fs::copy_file("map_015.dat", fs::path(player.name) / "data_files/map_015.dat");
    }
    PlayerGame& host = *games[0];
    PlayerGame& second = *games[1];
    PlayerGame& third = *games[2];
    for (const auto& game : games) game->Start();
    ASSERT_TRUE(third.WaitForLog("The battle starts")) << third.Tail();
    ASSERT_TRUE(host.WaitForLog("The battle starts")) << host.Tail();
    third.Kill();
    const auto killed = std::chrono::steady_clock::now();
    ASSERT_TRUE(host.WaitForLog("Third has left the network game")) << host.Tail();
    const double noticed = std::chrono::duration<double>(std::chrono::steady_clock::now() - killed).count();
    std::printf("The host noticed the killed joiner after %.2f s\n", noticed);
    // The link goes silent for 2 s before the peer gives it up (2.05-2.6 s measured at a load of
    // 150); what comes on top is this machine's load (the host's frame, this test's polling). A
    // notice at one of the carrier's retransmissions, as before (3.1 s and more), fails.
    EXPECT_LT(noticed, 3.5);
    third.Wait();
    // Started again, the player is turned away with the reason.
    third.Start();
    EXPECT_EQ(third.Wait(), 1) << third.Tail();
    EXPECT_NE(third.Log().find("Network start failed: the host refused: the game is under way"), std::string::npos)
        << third.Tail();
    const int hostCode = host.Wait();
    const int secondCode = second.Wait();
    ASSERT_EQ(hostCode, 0) << host.Tail();
    ASSERT_EQ(secondCode, 0) << second.Tail();
    EXPECT_NE(host.Log().find("Network start: each of the 3 players gets an army of his own"), std::string::npos)
        << host.Tail();
    const std::string secondLog = second.Log();
    EXPECT_NE(secondLog.find("Third has left the network game"), std::string::npos) << second.Tail();
    // Told of the host only when he went, never while he played on.
    EXPECT_LT(secondLog.find("Third has left the network game"), secondLog.find("The host has left the network game"));
    // The battle went on without him: the host sent snapshots after it lost him.
    const std::string hostNet = host.NetLog();
    const std::size_t lost = hostNet.find("CNetServer :: ID_CONNECTION_LOST");
    ASSERT_NE(lost, std::string::npos) << host.Tail();
    EXPECT_NE(hostNet.find("CNetServer : state hash ", lost), std::string::npos) << host.Tail();
    EXPECT_TRUE(JoinerHashesInStep(host, second));
}

TEST(NetGameRunTest, AHostAndTwoJoinersEnterTheCampaignWithDistinctNations) {
    testsupport::ScopedTempDir dir;
    const int port = FreeUdpPort();
    ASSERT_GT(port, 0);
    const std::string script = "wait log \"Network campaign loaded\" 240000\nafter 300 quit\n";
    // The first joiner closes its game, then the host: each leaving is heard at once (the quit,
    // or the close of the connection that follows it).
    const std::string hostScript =
        "wait log \"Network campaign loaded\" 240000\nwait log \"First has left the network game\" 180000\nafter 300 quit\n";
    const std::string secondScript =
        "wait log \"Network campaign loaded\" 240000\nwait log \"The host has left the network game\" 180000\nafter 300 quit\n";
    // The second joiner asks for the host's nation and is given a free one.
    PlayerGame host("host", NetKeys(0, true, 0, port, "Host"), hostScript);
    PlayerGame first("first", NetKeys(0, false, 3, port, "First"), script);
    PlayerGame second("second", NetKeys(0, false, 0, port, "Second"), secondScript);
    host.Start();
    first.Start();
    second.Start();
    const int codes[] = {host.Wait(), first.Wait(), second.Wait()};
    ASSERT_EQ(codes[0], 0) << host.Tail();
    ASSERT_EQ(codes[1], 0) << first.Tail();
    ASSERT_EQ(codes[2], 0) << second.Tail();

    std::vector<std::string> nations;
    for (const PlayerGame* game : {&host, &first, &second}) {
        const std::string loaded = After(game->Log(), "Network campaign loaded: nation ");
        ASSERT_FALSE(loaded.empty()) << game->Tail();
        nations.push_back(loaded.substr(0, loaded.find(',')));
    }
    EXPECT_EQ(nations[0], "0");
    EXPECT_EQ(nations[1], "3");
    EXPECT_NE(nations[2], "0");
    EXPECT_NE(nations[2], "3");
    EXPECT_NE(host.NetLog().find(" gets nation " + nations[2]), std::string::npos) << host.Tail();
}

// Runs zrhab-netprobe with its hostile packets against the host on the port; its exit code (0:
// still connected after every packet), its output in outPath.
int RunHostileProbe(int port, const fs::path& outPath) {
    const std::string packets = std::string(ZRHAB_SOURCE_DIR) + "/tools/NetProbe/hostile-packets.txt";
    const std::string address = "127.0.0.1:" + std::to_string(port);
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || dup2(fd, 1) < 0 || dup2(fd, 2) < 0) _exit(126);
        execl(ZRHAB_NETPROBE, ZRHAB_NETPROBE, address.c_str(), "--send", packets.c_str(), "--wait", "150",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1000;
}

// The real host, waiting for its players, takes the probe's hostile packets: each gets its line in
// the host's log, and the host plays on: a joiner still connects and the battle loads on both.
TEST(NetGameRunTest, AHostTakesHostilePacketsWithALineEachAndPlaysOn) {
    testsupport::ScopedTempDir dir;
    const int port = FreeUdpPort();
    ASSERT_GT(port, 0);
    const std::string script = "wait log \"Network battle loaded\" 240000\nafter 300 quit\n";
    // Three seats: the probe takes one and leaves it, the joiner the other.
    Keys hostKeys = NetKeys(1, true, 5, port, "Host");
    hostKeys.push_back({"NET_NUM_PLAYERS", "3"});
    PlayerGame host("host", hostKeys, script);
    PlayerGame joiner("joiner", NetKeys(1, false, 4, port, "Joiner"), script);
    host.Start();
    ASSERT_TRUE(host.WaitForLog("Network start: hosting a battle for 3 players on port " + std::to_string(port))) << host.Tail();
    const fs::path probeOut = fs::absolute("probe.txt");
    const int probeCode = RunHostileProbe(port, probeOut);
    const std::string said = testsupport::ReadFile(probeOut);
    EXPECT_EQ(probeCode, 0) << said;
    EXPECT_NE(said.find("Every packet sent; still connected"), std::string::npos) << said;
    // A datagram that fails the link's checksum (a connection request's header, a wrong sum).
    const int sock = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    const unsigned char forged[] = {0x8F, 0xFF, 0x12, 0x34, 0xDE, 0xAD, 0xBE, 0xEF, 0x82, 0xFF, 0x00, 0x01};
    EXPECT_EQ(sendto(sock, forged, sizeof forged, 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
              static_cast<ssize_t>(sizeof forged));
    close(sock);
    joiner.Start();
    const int hostCode = host.Wait();
    const int joinerCode = joiner.Wait();
    ASSERT_EQ(hostCode, 0) << host.Tail();
    ASSERT_EQ(joinerCode, 0) << joiner.Tail();

    const std::string hostNet = host.NetLog();
    for (const char* line : {"CNetServer :netprobe: ID_CLIENT_NATION_CHANGE cut short, refused",
                             "CNetServer :netprobe: ID_CLIENT_NATION_CHANGE  New Nation:7 refused",
                             "CNetServer :netprobe: ID_CLIENT_NATION_CHANGE  New Nation:-2 refused",
                             "CNetServer :netprobe: ID_REQUEST_PAUSE cut short, refused",
                             "CNetServer :netprobe: ID_REQUEST_PAUSE refused: a pause of 1 asked outside a poll (127.0.0.1:",
                             // The layer's own events forged: no phantom seat, the probe not marked gone.
                             "CNetServer :netprobe: ID_NEW_INCOMING_CONNECTION refused: a library identifier in a client's message",
                             "CNetServer :netprobe: ID_DISCONNECTION_NOTIFICATION refused: a library identifier in a client's message",
                             "CNetServer :netprobe: ID_CONNECTION_LOST refused: a library identifier in a client's message",
                             "CNetServer :netprobe: ID_RECEIVED_STATIC_DATA refused: a library identifier in a client's message",
                             "CNetServer :netprobe: ID_MAN_NEW_CLIENT_STATE cut short, refused",
                             "CNetServer :netprobe: ID_MAN_NEW_CLIENT_STATE 6 refused",
                             "CNetServer::Control() -> netprobe: identificador no valido. Data = \\xFEhostile\n",
                             "CNetServer::Control() -> netprobe: identificador no valido. Data = ?\n",
                             // A battle of the map's own armies takes no bought units at all.
                             "CNetServer :netprobe: ID_BATTLE_INFO refused: no battle is set up or the sender has no seat",
                             "CNetServer :netprobe: ID_CHAT cut short, refused",
                             "CNetServer :netprobe: CREATE_NEW_POLL  pollType: 3 idPlayer: 1",
                             "CNetServer :netprobe: VOTE_POLL  idPlayer: 0 voteYes: 1",
                             "NetPeer: a second static data from 127.0.0.1:",
                             "NetPeer: a datagram from 127.0.0.1:", "CNetServer : ID_MODIFIED_PACKET\n"})
        EXPECT_NE(hostNet.find(line), std::string::npos) << line << "\n" << host.Tail();
    EXPECT_NE(hostNet.find("CNetServer :Joiner has connected -> NationId : 4"), std::string::npos) << host.Tail();
    EXPECT_NE(host.Log().find("Network battle loaded: map 1"), std::string::npos) << host.Tail();
    EXPECT_NE(joiner.Log().find("Network battle loaded: map 1"), std::string::npos) << joiner.Tail();
}

TEST(NetGameRunTest, AJoinerWithoutAHostGivesUpAtTheRunsEndAndSaysWhy) {
    testsupport::ScopedTempDir dir;
    const int port = FreeUdpPort();
    ASSERT_GT(port, 0);
    Keys keys = NetKeys(1, false, 4, port, "Joiner");
    keys.push_back({"EXECUTION_TIME", "3000"});
    PlayerGame joiner("joiner", keys, "wait log \"The network game is left\" 60000\n");
    joiner.Start();
    EXPECT_EQ(joiner.Wait(), 1) << joiner.Tail();
    const std::string log = joiner.Log();
    EXPECT_NE(log.find("Network start failed: no host answered at 127.0.0.1:" + std::to_string(port)), std::string::npos)
        << joiner.Tail();
    EXPECT_NE(joiner.NetLog().find("CNetClient::Connect( 127.0.0.1 ) : given up"), std::string::npos) << joiner.Tail();
    EXPECT_EQ(log.find("Network battle loaded"), std::string::npos);
}

}  // namespace
