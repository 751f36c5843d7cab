// LAN games started from the menus, between real game processes on this machine, each in a game
// folder of its own and driven by its input script: a host sets a battle up through its three
// steps and a joiner types the host's address; both enter that battle with each its own nation and
// play it in step. A host sets a campaign up by seats and two joiners reach it as the nations the
// host chose for them.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "NetGameSupport.h"
#include "NetMenuClicks.h"
#include "TestSupport.h"

namespace netmenuroadtest {

using namespace netgame;
using namespace netmenuclicks;
namespace fs = std::filesystem;

// From the main menu to the entry, the name typed over the default one.
std::string EnterAs(const std::string& name) {
    return std::string("wait screen MainMenu 60000\n") + Click(kLanGame) + "wait screen Multiplayer 20000\n" + "after 300 " +
           Click(kNameBox) + "after 200 key BACK\nkey BACK\nkey BACK\ntype " + name + "\n";
}

// A client screen: the search unticked, the host's address typed, Apply.
std::string JoinAt(Point button, const char* screen) {
    return std::string("after 300 ") + Click(button) + "wait screen " + screen + " 20000\n" + "after 300 " + Click(kAutoConnect) +
           "after 300 " + Click(kAddressBox) + "type 127.0.0.1\n" + "after 300 " + Click(kApply);
}

// What the map's object load made ("N unidades, N edificios, ..."), empty when not logged.
std::string UnitsMade(const std::string& log) {
    std::smatch m;
    static const std::regex line("LoadMapObjects : ([0-9]+ unidades, [^\n]*)");
    return std::regex_search(log, m, line) ? m[1].str() : std::string();
}

// The host's clicks through "MierdaBattle1..3" (the first map, the host as nation 0 and the
// joiner's seat as nation 3, each with the least credits, the host's army bought for it) and the
// joiner's through "MultiplayerClient" bring both into the host's battle; both start it and set
// their armies on the enemy, then end it as `hostEnd` and `joinerEnd` say: after every snapshot
// the joiner's battle hashes as the host's did. `ending` checks the end.
void PlayTheHostsBattle(const std::string& hostEnd, const std::string& joinerEnd,
                        const std::function<void(const PlayerGame&, const PlayerGame&)>& ending) {
    testsupport::ScopedTempDir dir;
    const int port = FreeUdpPort();
    ASSERT_GT(port, 0);
    std::string why;
    ASSERT_TRUE(MakeTablesPackWithServerPort(port, &why)) << why;
    // The map without armies of its own, the two start points near: the bought armies meet soon.
    ASSERT_TRUE(MakeMeetingMapPack(kFightingApart, &why)) << why;
    // Through the fly-in to the deployment, then the start plate until the battle runs; the
    // army (the fly-in left it all selected) set on the enemy.
    const std::string play =
        "wait log \"Network battle loaded\" 300000\n"
        "repeat\n"
        "after 500 " + Click(kSkipFlyIn) +
        "until log \"The player's army deploys\" 180000\n"
        "repeat\n"
        "after 500 " + Click(kStartPlate) +
        "until log \"The battle starts\" 180000\n"
        "after 500 key HOME\n";
    std::string credits;
    for (int i = 0; i < 4; ++i) credits += "after 200 " + Click(kCreditsDown0) + "after 200 " + Click(kCreditsDown1);
    const std::string host = EnterAs("Host") + "after 300 " + Click(kHostBattle) + "wait screen MierdaBattle1 20000\n" +
                             "after 300 " + Click(kForward) + "wait screen MierdaBattle2 20000\n" + "after 300 " + Click(kRow0) +
                             "after 300 " + Click(kNation0) + "after 300 " + Click(kRow1) + "after 300 " + Click(kNation3) +
                             credits + "wait log \"Player 1 has 1000 credits\" 10000\n" + "after 300 " +
                             Click(kForward) + "wait screen MierdaBattle3 20000\n" + "after 300 " + Click(kBuyForMe) + "after 300 " +
                             Click(kForward) + play + hostEnd;
    const std::string joiner = EnterAs("Joiner") + JoinAt(kJoinBattle, "MultiplayerClient") + play + joinerEnd;
    Keys keys = MenuKeys();
    for (auto& [key, value] : keys)
        if (key == "EXECUTION_TIME") value = "1000000";
    // The purchases drawn from a fixed seed: the same two armies every run, which can hurt each other.
    keys.push_back({"TEST_PURCHASE_SEED", "13"});
    PlayerGame hostGame("host", keys, host);
    PlayerGame joinerGame("joiner", keys, joiner);
    for (const char* player : {"host", "joiner"})
        for (const char* pack : {"tables.dat", "map_000.dat"}) UsePack(player, pack);
    hostGame.Start();
    // The joiner comes once the host has bought the armies (its connection attempts wait for the
    // server a while).
    ASSERT_TRUE(hostGame.WaitForLog("Comprada unidad")) << hostGame.Tail();
    joinerGame.Start();
    const int hostCode = hostGame.Wait();
    const int joinerCode = joinerGame.Wait();
    ASSERT_EQ(hostCode, 0) << hostGame.Tail();
    ASSERT_EQ(joinerCode, 0) << joinerGame.Tail();

    const std::string hostLog = hostGame.Log(), joinerLog = joinerGame.Log();
    const std::string hostNet = hostGame.NetLog(), joinerNet = joinerGame.NetLog();
    // The names typed in the entry; the address typed on the client screen; the joiner seated as
    // the nation the host chose for the second player.
    EXPECT_NE(joinerLog.find("MultiplayerClient: joining the battle at 127.0.0.1"), std::string::npos) << joinerGame.Tail();
    EXPECT_NE(joinerNet.find("CNetClient : Player name: Host"), std::string::npos) << joinerGame.Tail();
    EXPECT_NE(hostNet.find("CNetServer :Joiner has connected -> NationId : 3"), std::string::npos) << hostGame.Tail();
    // The joiner's packs against the host's, the host's map among them (the joiner's own
    // configuration names another).
    for (const char* pack : {"map_000.dat = Ok.", "tables.dat = Ok.", "scripts.dat = Ok."})
        EXPECT_NE(joinerNet.find(pack), std::string::npos) << pack << "\n" << joinerGame.Tail();
    EXPECT_EQ(joinerNet.find(" = Different."), std::string::npos) << joinerGame.Tail();

    // The host's battle on both: its map, its sides, the armies it bought (the same set-up file,
    // the same units on the field); each plays its own nation.
    const std::string hostBattle = After(hostLog, "Network battle loaded: ");
    const std::string joinerBattle = After(joinerLog, "Network battle loaded: ");
    ASSERT_FALSE(hostBattle.empty()) << hostGame.Tail();
    ASSERT_FALSE(joinerBattle.empty()) << joinerGame.Tail();
    EXPECT_EQ(hostBattle.substr(0, hostBattle.find(", player")), joinerBattle.substr(0, joinerBattle.find(", player")));
    EXPECT_EQ(hostBattle.find("map 0, "), 0u) << hostBattle;
    // The seed the host sent is the one both battles were seeded with.
    const std::string sentSeed = After(hostNet, "Sending: ID_SEED_UPDATE ");
    ASSERT_FALSE(sentSeed.empty()) << hostGame.Tail();
    EXPECT_NE(sentSeed, "0");
    EXPECT_EQ(hostBattle.find("map 0, seed " + sentSeed + ", "), 0u) << hostBattle;
    EXPECT_NE(hostBattle.find("sides 0:0 3:1"), std::string::npos) << hostBattle;
    EXPECT_EQ(hostBattle.substr(hostBattle.find(", player")), ", player 0");
    EXPECT_EQ(joinerBattle.substr(joinerBattle.find(", player")), ", player 3");
    const std::string setup = testsupport::ReadFile("host/MainMenu/battleInfo.rts");
    EXPECT_FALSE(setup.empty());
    EXPECT_EQ(testsupport::ReadFile("joiner/MainMenu/battleInfo.rts"), setup) << "the host's set-up file";
    const std::string hostUnits = UnitsMade(hostLog);
    EXPECT_FALSE(hostUnits.empty()) << hostGame.Tail();
    EXPECT_EQ(UnitsMade(joinerLog), hostUnits);
    EXPECT_NE(hostLog.find("Comprada unidad faction 0"), std::string::npos);
    EXPECT_NE(hostLog.find("Comprada unidad faction 3"), std::string::npos) << "the computer's purchase for the joiner";
    for (const std::string* log : {&hostLog, &joinerLog}) EXPECT_NE(log->find("The battle starts"), std::string::npos);
    EXPECT_NE(joinerNet.find("CNetClient : ID_START_GAME"), std::string::npos) << joinerGame.Tail();

    // After every snapshot the joiner read, its battle hashes as the host's did when it sent it.
    const std::vector<std::string> sent = StateHashes(hostNet, "CNetServer");
    const std::vector<std::string> read = StateHashes(joinerNet, "CNetClient");
    ASSERT_GT(read.size(), 3u) << joinerGame.Tail();
    const std::size_t matched = HashesMatchedInOrder(sent, read);
    EXPECT_EQ(matched, read.size()) << "the joiner's hash " << (matched < read.size() ? read[matched] : "") << " after "
                                    << matched << " snapshots\n"
                                    << joinerGame.Tail();
    ending(hostGame, joinerGame);
}

// Fought to one winner, the same on both; the host closes its game then, and the joiner hears of it.
TEST(NetMenuRoadRunTest, AHostSetsABattleUpInThreeStepsAndAJoinerAtItsAddressFightsItToTheSameWinner) {
    PlayTheHostsBattle("wait log \"The battle ends\" 720000\nafter 1500 quit\n",
                       "wait log \"The battle ends\" 720000\nwait log \"The host has left the network game\" 60000\n"
                       "after 300 quit\n",
                       [](const PlayerGame& host, const PlayerGame& joiner) {
                           EXPECT_TRUE(FoughtToTheSameWinner(host.Log(), joiner.Log())) << host.Tail() << joiner.Tail();
                           EXPECT_NE(joiner.Log().find("The host has left the network game"), std::string::npos)
                               << joiner.Tail();
                       });
}

// A few seconds in, each player gives the battle up through the pause box's "yes" (Escape opens
// the box once the view's transition is over) and leaves: it ends on both without a winner.
TEST(NetMenuRoadRunTest, AHostSetsABattleUpAndBothPlayersGiveItUpWithoutAWinner) {
    const std::string giveUp =
        "wait ms 4000\n"
        "repeat\n"
        "after 700 key ESCAPE\n"
        "until log \"The pause box opens\" 20000\n"
        "wait log \"The pause box is shown\" 10000\n"
        "repeat\n"
        "after 500 click 0.422 0.429\n"
        "until log \"The battle ends\" 10000\n"
        "wait ms 2000\n"
        "quit\n";
    // The result line: a player whose other player gave up and left first hears "every other
    // player has gone" before it, and his battle ends without a winner all the same.
    PlayTheHostsBattle(giveUp, giveUp, [](const PlayerGame& host, const PlayerGame& joiner) {
        EXPECT_EQ(After(host.Log(), "The battle ends: degree "), "3, winning side -1") << host.Tail();
        EXPECT_EQ(After(joiner.Log(), "The battle ends: degree "), "3, winning side -1") << joiner.Tail();
    });
}

// The host's clicks through "MierdaCampaign1" (three players: itself as nation 0, the second
// seat 3, the third 5) and "MultiCampaign2" (Start), and two joiners' through
// "MultiCampaignClient", bring all three into the campaign, each as its seat's nation.
TEST(NetMenuRoadRunTest, AHostSetsACampaignUpBySeatsAndTwoJoinersReachItAsTheirSeatsNations) {
    testsupport::ScopedTempDir dir;
    const int port = FreeUdpPort();
    ASSERT_GT(port, 0);
    std::string why;
    // A campaign listens one below the server port.
    ASSERT_TRUE(MakeTablesPackWithServerPort(port + 1, &why)) << why;
    const std::string loaded = "wait log \"Network campaign loaded\" 300000\nafter 300 quit\n";
    const std::string host = EnterAs("Host") + "after 300 " + Click(kHostCampaign) + "wait screen MierdaCampaign1 20000\n" +
                             "after 300 " + Click(kPlayersList) +
                             "after 300 " + Click(kThreePlayers) +
                             "after 300 " + Click(kSeat0) +
                             "after 300 " + Click(kCampaignNation0) +
                             "after 300 " + Click(kSeat1) +
                             "after 300 " + Click(kCampaignNation3) +
                             "after 300 " + Click(kSeat2) +
                             "after 300 " + Click(kCampaignNation5) +
                             "after 300 " + Click(kForward) + "wait screen MultiCampaign2 20000\n" + "after 300 " + Click(kForward) +
                             loaded;
    PlayerGame hostGame("host", MenuKeys(), host);
    PlayerGame first("first", MenuKeys(), EnterAs("First") + JoinAt(kJoinCampaign, "MultiCampaignClient") + loaded);
    PlayerGame second("second", MenuKeys(), EnterAs("Second") + JoinAt(kJoinCampaign, "MultiCampaignClient") + loaded);
    for (const char* player : {"host", "first", "second"}) UseTablesPack(player);
    hostGame.Start();
    ASSERT_TRUE(hostGame.WaitForLog("Starting the campaign server for 3 players as nation 0")) << hostGame.Tail();
    first.Start();
    second.Start();
    const int codes[] = {hostGame.Wait(), first.Wait(), second.Wait()};
    ASSERT_EQ(codes[0], 0) << hostGame.Tail();
    ASSERT_EQ(codes[1], 0) << first.Tail();
    ASSERT_EQ(codes[2], 0) << second.Tail();

    ExpectTheSeatsCampaign(hostGame, first, second);
}

}  // namespace netmenuroadtest
