// A joining battle room over our lobby server in process: the host is another client of the
// server; the room hears the host's rules and credits command through the game's TCP client.
#include <gtest/gtest.h>

#include "../../Tools/LobbyServer/LobbyTestSupport.h"
#include "../MenuTestSupport.h"
#include "Menus/Lobby/GameSpyPeer.h"
#include "Menus/Lobby/LobbyBackend.h"
#include "Menus/Lobby/MenuLobbyBattleSides.h"

namespace lobbybattleserverttest {

class Login : public GameMenu::ILobbyConnectionReceiver {
public:
    void OnConnectResult(bool success, int textId) override {
        result = success ? 1 : 0;
        text = textId;
    }
    int text = 0;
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

class BattleRoomServerTest : public menutest::MenuTest {
protected:
    void TearDown() override {
        manager.current = nullptr;
        room.reset();
        if (GameMenu::CGameSpyPeer::IsCreated()) GameMenu::CGameSpyPeer::GetInstance()->Disconnect();
        GameMenu::CGameSpyPeer::ReleaseInstance();
        GameMenu::SetLobbyBackend(nullptr);
        MenuTest::TearDown();
    }
    // Serves the server, the other clients and the game's peer (through the room when there is one).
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

    lobbytest::CLobbyHarness harness;
    std::unique_ptr<GameMenu::CMenuLobbyBattleJoin> room;
};

TEST_F(BattleRoomServerTest, JoinerHearsTheHostsRulesAndCredits) {
    ASSERT_TRUE(harness.listening);
    lobbytest::SPlayer& hostPlayer = harness.AddPlayer("hosty");
    ASSERT_TRUE(harness.Connect(hostPlayer));
    ASSERT_TRUE(harness.Host(hostPlayer, 2));

    // The local player's account, made and logged in through the game's own service (the log-in
    // leaves the ticket the chat connection needs there).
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
    Login login;
    ASSERT_TRUE(peer->Init(&manager, &login));
    ASSERT_TRUE(peer->SetTitle());
    peer->ConnectServer(profile);
    ASSERT_TRUE(Pump([&] { return login.result >= 0; }));
    ASSERT_EQ(login.result, 1) << login.text;

    Browser browser;
    peer->StartListingGames(&browser);
    ASSERT_TRUE(Pump([&] { return !browser.games.empty(); }));
    peer->StopListingGames();
    peer->JoinStagingRoom(browser.games.front(), "", &browser);
    ASSERT_TRUE(Pump([&] { return browser.joined >= 0; }));
    ASSERT_EQ(browser.joined, 1);

    room = std::make_unique<GameMenu::CMenuLobbyBattleJoin>(&manager);
    manager.Add(room.get());
    ASSERT_TRUE(manager.ChangeScreen(GameMenu::CMenuLobbyBattleJoin::kName));
    EXPECT_EQ(room->Row(0).Nick(), "hosty");
    EXPECT_EQ(room->Row(1).Nick(), "mel");
    EXPECT_EQ(room->GetLocalRow(), 1);

    C_Config& config = *C_Config::GetInstancePtr();
    config.ACTIVE_FUEL = true;
    hostPlayer.peer->SetRoomKeys(LobbyService::kStagingRoom, "hosty", {"b_cfg_fuel", "b_map_name"}, {"0", "Kursk"});
    hostPlayer.peer->UTMPlayer("mel", "NFO", "7000");
    ASSERT_TRUE(Pump([&] { return room->Row(1).Credits() == 7000 && !config.ACTIVE_FUEL; }));
    EXPECT_EQ(config.MapName, "Kursk");
    // The joiner republished his credits; the host hears them under the joiner's nick.
    std::string heard;
    const bool published = Pump([&] { return hostPlayer.Has("key mel b_credits=7000"); });
    for (const std::string& e : hostPlayer.events) heard += e + "\n";
    EXPECT_TRUE(published) << heard;
}

}  // namespace lobbybattleserverttest
