// The game browser's and chat box's tests: the menus under test with the in-memory lobby service
// and the lobby peer connected to it as a logged-in player.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "Menus/Lobby/GameSpyPeer.h"
#include "Menus/Lobby/GameSpyPresence.h"
#include "Menus/Lobby/LobbyBackend.h"
#include "Menus/MenuTestSupport.h"
#include "Platform/Lobby/LobbyFake.h"

namespace browsertest {

// Base for tests that need a connected peer from their first line. The presence connection is not
// opened here, but it is closed at the end in case a test opened it.
class ConnectedLobbyTest : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        auto fake = std::make_unique<LobbyService::CFakeLobby>();
        lobby = fake.get();
        GameMenu::SetLobbyBackend(std::move(fake));
        // The size limit cuts a longer name to fit the field and keeps it terminated.
        std::snprintf(C_Config::GetInstancePtr()->PLAYER_NAME, sizeof C_Config::GetInstancePtr()->PLAYER_NAME, "Player1");
        peer = GameMenu::CGameSpyPeer::GetInstance();
        // No connection receiver is given, so nobody hears the connect result.
        ASSERT_TRUE(peer->Init(&manager, nullptr));
        ASSERT_TRUE(peer->SetTitle());
        peer->ConnectServer(100001);
        // Pumps the peer so that the connection's own events are delivered before the test begins.
        for (int i = 0; i < 3; ++i) peer->Think();
        lobby->ClearSent();
    }
    void TearDown() override {
        // Both wrappers disconnect while the lobby service they use is still installed.
        peer->Disconnect();
        GameMenu::CGameSpyPresence::GetInstance()->Disconnect();
        GameMenu::SetLobbyBackend(nullptr);
        MenuTest::TearDown();
    }
    bool SentLine(const std::string& line) const {
        const auto& sent = lobby->Sent();
        return std::find(sent.begin(), sent.end(), line) != sent.end();
    }
    // Builds a listed game whose host name follows from its id, so entries can be told apart: id 7
    // gives "host7". Each one has one player of two.
    static LobbyService::CListedGame Game(std::uint32_t id, const std::string& type, const std::string& version = "1.1") {
        LobbyService::CListedGame g;
        g.id = id;
        g.keys[LobbyService::kKeyGameVer] = version;
        g.keys[LobbyService::kKeyHostName] = "host" + std::to_string(id);
        g.keys[LobbyService::kKeyGameType] = type;
        g.keys[LobbyService::kKeyMapName] = "Map";
        g.keys[LobbyService::kKeyNumPlayers] = "1";
        g.keys[LobbyService::kKeyMaxPlayers] = "2";
        return g;
    }

    LobbyService::CFakeLobby* lobby = nullptr;
    GameMenu::CGameSpyPeer* peer = nullptr;
};

}  // namespace browsertest
