// A joining campaign room over our lobby server in process: the host is another client of the
// server; the room takes the host's rules and nation, publishes its own nation and connects when
// the host starts.
#include <gtest/gtest.h>

#include "../../Tools/LobbyServer/LobbyTestSupport.h"
#include "../MenuTestSupport.h"
#include "../Multiplayer/ScriptedNetControl.h"
#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Lobby/GameSpyPeer.h"
#include "Menus/Lobby/LobbyBackend.h"
#include "Menus/Lobby/LobbyCampaign.h"

namespace lobbycampaignservertest {

class Login : public GameMenu::ILobbyConnectionReceiver {
public:
    void OnConnectResult(bool success, int) override { result = success ? 1 : 0; }
    void SetLobbyReady() override {}
    void ResetConnectionState() override {}
    int result = -1;
};

class Browser : public GameMenu::ILobbyServerListReceiver {
public:
    void ShowListingError(int) override {}
    void AddServer(const LobbyService::CListedGame& game) override { games.push_back(game); }
    void UpdateServer(const LobbyService::CListedGame&) override {}
    void RemoveServer(const LobbyService::CListedGame&) override {}
    void ClearServers() override {}
    void OnAllServersReceived() override {}
    void OnJoinMessageReceived(bool success, int) override { joined = success ? 1 : 0; }
    std::vector<LobbyService::CListedGame> games;
    int joined = -1;
};

class CampaignRoomServerTest : public menutest::MenuTest {
protected:
    void TearDown() override {
        manager.current = nullptr;
        room.reset();
        if (GameMenu::CGameSpyPeer::IsCreated()) GameMenu::CGameSpyPeer::GetInstance()->Disconnect();
        GameMenu::CGameSpyPeer::ReleaseInstance();
        GameMenu::SetLobbyBackend(nullptr);
        MenuTest::TearDown();
    }
    bool Pump(const std::function<bool()>& done, int rounds = 2000) {
        for (int i = 0; i < rounds; ++i) {
            if (done()) return true;
            harness.server.Poll(1);
            for (auto& p : harness.players)
                if (p->peer) p->peer->Think();
            if (room)
                room->Update();
            else
                GameMenu::CGameSpyPeer::GetInstance()->Think();
        }
        return done();
    }
    // "mel" made and logged in through the game's own service, then connected with the game's peer.
    void ConnectMel() {
        LobbyService::SEndpoint endpoint;
        endpoint.port = harness.server.Port();
        endpoint.clockMs = [this] { return harness.now; };
        std::unique_ptr<LobbyService::ILobbyBackend> backend = LobbyService::CreateTcpBackend(endpoint);
        std::unique_ptr<LobbyService::ILobbyPresence> presence = backend->CreatePresence();
        ASSERT_EQ(presence->Initialize(11386, 1, 0), 0);
        int made = -1, logged = -1;
        std::uint32_t profile = 0;
        auto pumpPresence = [&](const std::function<bool()>& done) {
            return harness.PumpUntil([&] {
                presence->Think();
                return done();
            });
        };
        presence->NewUser("mel", "mel@example.org", "pw-mel", [&made](int r) { made = r; });
        ASSERT_TRUE(pumpPresence([&] { return made >= 0; }));
        presence->Login("mel", "mel@example.org", "pw-mel", [&](int r, std::uint32_t id) {
            logged = r;
            profile = id;
        });
        ASSERT_TRUE(pumpPresence([&] { return logged >= 0; }));
        ASSERT_EQ(logged, 0);
        presence->Destroy();
        presence.reset();
        GameMenu::SetLobbyBackend(std::move(backend));
        std::strcpy(C_Config::GetInstancePtr()->PLAYER_NAME, "mel");
        GameMenu::CGameSpyPeer* peer = GameMenu::CGameSpyPeer::GetInstance();
        ASSERT_TRUE(peer->Init(&manager, &login));
        ASSERT_TRUE(peer->SetTitle());
        peer->ConnectServer(profile);
        ASSERT_TRUE(Pump([&] { return login.result >= 0; }));
        ASSERT_EQ(login.result, 1);
    }

    lobbytest::CLobbyHarness harness;
    Login login;
    std::unique_ptr<GameMenu::CMenuLobbyCampaignJoin> room;
};

TEST_F(CampaignRoomServerTest, TheJoinerTakesTheHostsRulesAndNationThenConnectsAtTheStart) {
    ASSERT_TRUE(harness.listening);
    lobbytest::SPlayer& hostPlayer = harness.AddPlayer("hosty");
    ASSERT_TRUE(harness.Connect(hostPlayer));
    ASSERT_TRUE(harness.Host(hostPlayer, 3));
    ASSERT_NO_FATAL_FAILURE(ConnectMel());

    GameMenu::CGameSpyPeer* peer = GameMenu::CGameSpyPeer::GetInstance();
    Browser browser;
    peer->StartListingGames(&browser);
    ASSERT_TRUE(Pump([&] { return !browser.games.empty(); }));
    peer->StopListingGames();
    peer->JoinStagingRoom(browser.games.front(), "", &browser);
    ASSERT_TRUE(Pump([&] { return browser.joined >= 0; }));
    ASSERT_EQ(browser.joined, 1);

    room = std::make_unique<GameMenu::CMenuLobbyCampaignJoin>(&manager);
    manager.Add(room.get());
    ASSERT_TRUE(manager.ChangeScreen(GameMenu::CMenuLobbyCampaignJoin::kName));
    EXPECT_EQ(room->GetSeatNick(0), "hosty");
    EXPECT_EQ(room->GetSeatNick(1), "mel");
    EXPECT_EQ(room->GetLocalRow(), 1);

    C_Config& config = *C_Config::GetInstancePtr();
    config.HISTORIC_RIGOR = 0;
    config.campaignTurnTimeLimit = 120;
    hostPlayer.peer->SetRoomKeys(LobbyService::kStagingRoom, "hosty",
                                 {"b_cfg_historic", "b_cfg_seconds", "b_faction", "b_nplayers"}, {"2", "240", "3", "3"});
    ASSERT_TRUE(Pump([&] { return config.campaignTurnTimeLimit == 240 && room->GetRow(0).nation == 3; }));
    EXPECT_EQ(config.HISTORIC_RIGOR, 2);
    EXPECT_EQ(room->GetSeatCount(), 3);
    EXPECT_FALSE(room->GetNationButton(3)->IsEnabled());

    room->ChooseFaction(2);
    ASSERT_TRUE(Pump([&] { return hostPlayer.Has("key mel b_faction=2"); }));

    scriptednet::CScriptedNetControl net;
    hostPlayer.peer->StartGame("");
    ASSERT_TRUE(Pump([&] { return room->IsStartRequested(); }));
    EXPECT_TRUE(config.NETCONNECT);
    EXPECT_FALSE(config.NETHOST);
    EXPECT_TRUE(room->GetWaitWindow()->IsOpen());
    ASSERT_EQ(net.inits.size(), 1u);
    EXPECT_FALSE(net.inits[0].hosting);
    EXPECT_EQ(net.inits[0].kind, 0);
}

}  // namespace lobbycampaignservertest
