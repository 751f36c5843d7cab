// The staging rooms' runs against our lobby server in process: a fixture that makes "mel"'s
// account through the game's own service, connects the game's peer and pumps the server, the
// other clients and the game's side, for a room of either kind.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "../../Tools/LobbyServer/LobbyTestSupport.h"
#include "../MenuTestSupport.h"
#include "Config/Config.h"
#include "Menus/Lobby/GameSpyPeer.h"
#include "Menus/Lobby/LobbyBackend.h"

namespace roomservertest {

class Login : public GameMenu::ILobbyConnectionReceiver {
public:
    void OnConnectResult(bool success, int textId) override {
        result = success ? 1 : 0;
        text = textId;
    }
    void SetLobbyReady() override {}
    void ResetConnectionState() override {}
    int result = -1;
    int text = 0;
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

template <class Room>
class CRoomServerTest : public menutest::MenuTest {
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
        ASSERT_EQ(login.result, 1) << login.text;
    }

    lobbytest::CLobbyHarness harness;
    Login login;
    std::unique_ptr<Room> room;
};

}  // namespace roomservertest
