// A lobby peer over the in-memory service for the staging-room tests: the local player "me" is
// logged in and either joins a room the test offers or hosts one; the other players' events are
// scripted on the fake and arrive at the room's next Update.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../MenuTestSupport.h"
#include "Menus/Lobby/GameSpyPeer.h"
#include "Menus/Lobby/LobbyBackend.h"
#include "Platform/Lobby/LobbyFake.h"

namespace lobbyroomtest {

class NullLogin : public GameMenu::ILobbyConnectionReceiver {
public:
    void OnConnectResult(bool success, int) override { connected = success; }
    void SetLobbyReady() override {}
    void ResetConnectionState() override {}
    bool connected = false;
};

class NullBrowser : public GameMenu::ILobbyServerListReceiver {
public:
    void ShowListingError(int) override {}
    void AddServer(const LobbyService::CListedGame&) override {}
    void UpdateServer(const LobbyService::CListedGame&) override {}
    void RemoveServer(const LobbyService::CListedGame&) override {}
    void ClearServers() override {}
    void OnAllServersReceived() override {}
    void OnJoinMessageReceived(bool success, int) override { joined = success; }
    bool joined = false;
};

class NullHost : public GameMenu::ILobbyHostReceiver {
public:
    void OnCreateGameCallback(bool success) override { created = success; }
    bool created = false;
};

class LobbyRoomTest : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        Connect();
    }
    void TearDown() override {
        Disconnect();
        MenuTest::TearDown();
    }
    // A fresh service and connection (for tables of cases in one test).
    void Restart() {
        Disconnect();
        Connect();
    }
    void Connect() {
        login = NullLogin{};
        browser = NullBrowser{};
        host = NullHost{};
        auto fake = std::make_unique<LobbyService::CFakeLobby>();
        lobby = fake.get();
        GameMenu::SetLobbyBackend(std::move(fake));
        std::strcpy(C_Config::GetInstancePtr()->PLAYER_NAME, "me");
        peer = GameMenu::CGameSpyPeer::GetInstance();
        ASSERT_TRUE(peer->Init(&manager, &login));
        ASSERT_TRUE(peer->SetTitle());
        peer->ConnectServer(100000);
        peer->Think();
        ASSERT_TRUE(login.connected);
    }
    void Disconnect() {
        peer->Disconnect();
        GameMenu::CGameSpyPeer::ReleaseInstance();
        GameMenu::SetLobbyBackend(nullptr);
    }
    // Joins the room of the listed game whose members the fake offers (the first is its host).
    void JoinRoom(const std::vector<std::string>& members, const LobbyService::CListedGame& game = {}) {
        lobby->OfferRoom(members);
        peer->JoinStagingRoom(game, "", &browser);
        peer->Think();
        std::string sent;
        for (const std::string& line : lobby->Sent()) sent += line + "\n";
        ASSERT_TRUE(browser.joined) << sent;
    }
    void HostRoom() {
        peer->CreateStagingRoom("Game", 2, GameMenu::kLobbyGameBattle, &host);
        peer->Think();
        ASSERT_TRUE(host.created);
    }
    bool Sent(const std::string& line) const {
        const auto& sent = lobby->Sent();
        return std::find(sent.begin(), sent.end(), line) != sent.end();
    }
    int CountSentStarting(const std::string& prefix) const {
        int n = 0;
        for (const std::string& line : lobby->Sent()) n += line.rfind(prefix, 0) == 0;
        return n;
    }

    LobbyService::CFakeLobby* lobby = nullptr;
    GameMenu::CGameSpyPeer* peer = nullptr;
    NullLogin login;
    NullBrowser browser;
    NullHost host;
};

}  // namespace lobbyroomtest
