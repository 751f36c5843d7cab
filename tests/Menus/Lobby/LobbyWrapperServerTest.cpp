// The lobby wrappers against the lobby server in process, over the game's TCP client made from
// the LOBBY_ keys: an account made and logged in through the presence wrapper, the chat
// connection, a hosted battle room that another player lists, joins, gets keys from and is
// kicked from, and a joined room whose host kicks this player. A forged kick from a player who
// is not the host kicks nobody.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "LobbyTestDoubles.h"
#include "Tools/LobbyServer/LobbyTestSupport.h"

namespace lobbywrapperservertest {

using namespace GameMenu;
using lobbytestdoubles::SBrowser;
using lobbytestdoubles::SHost;
using lobbytestdoubles::SRoom;

class LobbyWrapperServerTest : public lobbytestdoubles::LobbyWrapperTest {
protected:
    lobbytest::CLobbyHarness h;

    void SetUp() override {
        LobbyWrapperTest::SetUp();
        ASSERT_TRUE(h.listening);
        // The game's own way to the service: the configuration's endpoint.
        ReleaseLobbyBackend();
        C_Config::GetInstancePtr()->LOBBY_PORT = h.server.Port();
    }
    // Serves the server and thinks the harness's players and the wrappers until done holds.
    bool Pump(const std::function<bool()>& done) {
        return h.PumpUntil([&] {
            Peer()->Think();
            CGameSpyPresence::GetInstance()->Think();
            return done();
        });
    }
    // Makes alice's account and logs it in through the presence wrapper; then the chat
    // connection through the peer wrapper, as the Login screen does.
    void ConnectAlice() {
        CGameSpyPresence* presence = CGameSpyPresence::GetInstance();
        {
            // The availability check blocks its caller: the server answers from a thread meanwhile.
            std::atomic<bool> serving{true};
            std::thread server([&] {
                while (serving) h.server.Poll(1);
            });
            const int result = presence->NewUser("alice", "alice@example.org", "pw-alice", &login);
            serving = false;
            server.join();
            ASSERT_EQ(result, 0);
        }
        ASSERT_TRUE(Pump([&] { return login.Has("newuser 1 0"); }));
        ASSERT_EQ(presence->Login("alice", "alice@example.org", "pw-alice", &login), 0);
        ASSERT_TRUE(Pump([&] { return login.calls.size() == 2; }));
        const std::string answer = login.calls.back();
        ASSERT_EQ(answer.rfind("presence 1 ", 0), 0u) << answer;
        const std::uint32_t profile = std::uint32_t(std::stoul(answer.substr(11)));
        EXPECT_GE(profile, 100000u);
        presence->Disconnect();
        ASSERT_TRUE(Peer()->Init(&manager, &login));
        ASSERT_TRUE(Peer()->SetTitle());
        ASSERT_TRUE(Peer()->ConnectServer(profile));
        ASSERT_TRUE(Pump([&] { return login.Has("connect 1 0"); }));
    }
};

TEST_F(LobbyWrapperServerTest, AHostedBattleRoomIsListedJoinedKeyedAndKicksOnlyFromItsHost) {
    ConnectAlice();
    SHost host;
    ASSERT_TRUE(Peer()->CreateStagingRoom("alice's game", 2, kLobbyGameBattle, &host));
    ASSERT_TRUE(Pump([&] { return !host.calls.empty(); }));
    ASSERT_EQ(host.calls, std::vector<std::string>{"created 1"});
    SRoom room;
    room.mapName = "Ardennes";
    room.numPlayers = 1;
    room.maxPlayers = 2;
    Peer()->EnumPlayersStagingRoom(&room);
    EXPECT_EQ(room.calls, std::vector<std::string>{"host 1 0 alice"});

    lobbytest::SPlayer& bob = h.AddPlayer("bob");
    ASSERT_TRUE(h.Connect(bob));
    h.StartListing(bob);
    // The wrapper's report reaches the listing: this program's version and the game type.
    ASSERT_TRUE(Pump([&] {
        const LobbyService::CListedGame* g = h.Listed(bob, "alice's game");
        return g && g->GetStringValue("gamever", "") == "1.1";
    }));
    EXPECT_EQ(h.Listed(bob, "alice's game")->GetStringValue("gametype", ""), "BATTLE");
    int joined = -1;
    bob.peer->JoinStagingRoom(*h.Listed(bob, "alice's game"), "", [&](bool ok, int, int) { joined = ok; });
    ASSERT_TRUE(Pump([&] { return joined == 1 && room.Has("joined bob"); }));

    bob.peer->SetRoomKeys(LobbyService::kStagingRoom, "bob", {"b_faction"}, {"2"});
    ASSERT_TRUE(Pump([&] { return room.Has("key bob b_faction=2"); }));

    Peer()->SetStagingRoomMaxPlayers(4);
    EXPECT_EQ(C_Config::GetInstancePtr()->NET_NUM_PLAYERS, 4);
    ASSERT_TRUE(Pump([&] { return bob.Has("key alice b_nplayers=4"); }));
    // The changed state is reported again, now with the room's own map.
    ASSERT_TRUE(Pump([&] { return h.Listed(bob, "alice's game")->GetStringValue("mapname", "") == "Ardennes"; }));

    bob.peer->MessageRoom(LobbyService::kStagingRoom, "hello", 0);
    ASSERT_TRUE(Pump([&] { return room.Has("message bob hello"); }));
    Peer()->KickPlayer("bob");
    ASSERT_TRUE(Pump([&] { return bob.Has("private alice kickMsg 1 16"); }));

    // bob is no host: the server refuses his kick and drops him; alice's room plays on.
    bob.peer->MessagePlayer("alice", "kickMsg", 1);
    ASSERT_TRUE(Pump([&] { return room.Has("left bob"); }));
    EXPECT_FALSE(room.Has("kicked"));
    EXPECT_EQ(Peer()->CurrentStagingRoom(), &room);
}

TEST_F(LobbyWrapperServerTest, AJoinedRoomsHostKicksThisPlayer) {
    lobbytest::SPlayer& bob = h.AddPlayer("bob");
    ASSERT_TRUE(h.Connect(bob));
    ASSERT_TRUE(h.Host(bob, 4));
    bob.report = {{3, "1.1"}, {6, "BATTLE"}, {5, "Kursk"}, {8, "1"}, {10, "4"}};
    ConnectAlice();
    SBrowser browser;
    ASSERT_TRUE(Peer()->JoinTitleRoom());
    ASSERT_TRUE(Peer()->StartListingGames(&browser));
    ASSERT_TRUE(Pump([&] { return !browser.added.empty(); }));
    Peer()->StopListingGames();
    Peer()->JoinStagingRoom(browser.added.front(), "", &browser);
    ASSERT_TRUE(Pump([&] { return browser.Has("join 1 0"); }));
    SRoom room;
    room.onKicked = [this] { Peer()->LeaveStagingRoom("kicked"); };
    Peer()->EnumPlayersStagingRoom(&room);
    EXPECT_TRUE(room.Has("host 1 0 bob"));
    ASSERT_NE(Peer()->GetHostServer(), nullptr);
    ASSERT_TRUE(Pump([&] { return bob.Has("joined 2 alice"); }));

    bob.peer->MessagePlayer("alice", "kickMsg", 1);
    ASSERT_TRUE(Pump([&] { return room.Has("kicked"); }));
    EXPECT_EQ(Peer()->CurrentStagingRoom(), nullptr);
    ASSERT_TRUE(Pump([&] { return bob.Has("left 2 alice"); }));
}

}  // namespace lobbywrapperservertest
