// The lobby hosting screens under test: the page fixture of the campaign set-up tests with the
// lobby peer logged in over the in-memory service as "me", the menu pictures the screens load,
// and a text for every id they show.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Config/Config.h"
#include "Menus/Lobby/GameSpyPeer.h"
#include "Menus/Lobby/LobbyBackend.h"
#include "Menus/SinglePlayer/CampaignPageSupport.h"
#include "Menus/SinglePlayer/HubCampaignSupport.h"
#include "Platform/Lobby/LobbyFake.h"

namespace lobbyhostingtest {

class NullLogin : public GameMenu::ILobbyConnectionReceiver {
public:
    void OnConnectResult(bool success, int) override { connected = success; }
    void SetLobbyReady() override {}
    void ResetConnectionState() override {}
    bool connected = false;
};

class HostingTest : public campaignpagetest::CampaignPageTest {
protected:
    void SetUp() override {
        CampaignPageTest::SetUp();
        hubcampaigntest::LoadTextRanges({{11500, 11900}, {13000, 13520}, {20000, 20140}, {21690, 21810}});
        auto fake = std::make_unique<LobbyService::CFakeLobby>();
        lobby = fake.get();
        GameMenu::SetLobbyBackend(std::move(fake));
        std::strcpy(Config().PLAYER_NAME, "me");
        peer = GameMenu::CGameSpyPeer::GetInstance();
        ASSERT_TRUE(peer->Init(&pages, &login));
        ASSERT_TRUE(peer->SetTitle());
        peer->ConnectServer(100000);
        peer->Think();
        ASSERT_TRUE(login.connected);
        lobby->ClearSent();
    }
    void TearDown() override {
        pages.ReleaseScreens();
        pages.screens.clear();
        peer->Disconnect();
        GameMenu::CGameSpyPeer::ReleaseInstance();
        GameMenu::SetLobbyBackend(nullptr);
        pictures.Clear();
        CampaignPageTest::TearDown();
    }
    // Every picture of the folder a screen may load.
    void MakePictures(std::initializer_list<const char*> names) { pictures.Make(names); }
    bool Sent(const std::string& line) const {
        const auto& sent = lobby->Sent();
        return std::find(sent.begin(), sent.end(), line) != sent.end();
    }
    int SentCount(const std::string& prefix) const {
        const auto& sent = lobby->Sent();
        return int(std::count_if(sent.begin(), sent.end(),
                                 [&](const std::string& s) { return s.rfind(prefix, 0) == 0; }));
    }

    LobbyService::CFakeLobby* lobby = nullptr;
    GameMenu::CGameSpyPeer* peer = nullptr;
    NullLogin login;
    hubcampaigntest::MenuPictures pictures;
};

// A screen that only records that it was entered.
class NamedPage : public GameMenu::IScreen {
public:
    NamedPage(const char* name, GameMenu::IScreenManager* manager) : IScreen(name, manager) {}
    bool Build() override { return true; }
    void OnBack() override {}
};

}  // namespace lobbyhostingtest
