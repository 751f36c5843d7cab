// The front end with its 51 screens: each registered under its name, each its own class, each
// reachable by name, and the two reserved names leaving for the campaign and the battle.
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "Comun/SystemHelpers.h"
#include "Config/Config.h"
#include "Menus/Lobby/GameSpyPeer.h"
#include "Menus/Lobby/LobbyBackend.h"
#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Screens.h"
#include "Platform/Lobby/LobbyFake.h"
#include "Shell/GameStateMenu.h"
#include "Shell/GameStates.h"
#include "TestSupport.h"

namespace gamestatemenuscreenstest {

// The Login screen's part in a lobby connection, as the peer wrapper sees it.
struct SLobbyLogin : GameMenu::ILobbyConnectionReceiver {
    std::vector<std::string> calls;
    void OnConnectResult(bool success, int textId) override {
        calls.push_back("connect " + std::to_string(success) + " " + std::to_string(textId));
    }
    void SetLobbyReady() override { calls.push_back("ready"); }
    void ResetConnectionState() override { calls.push_back("reset"); }
};

}  // namespace gamestatemenuscreenstest

namespace {

class GameStateMenuScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        CGameStateMenu::SetScreenFactory(nullptr);  // the game's own screens
        GameMenu::SetMenuFrameHooks([] {}, [] {});
        menu.OnEnter();
        // Entering the front end installs the shell's services; these tests run screens without them.
        GameMenu::GetMenuHooks() = GameMenu::MenuHooks{};
    }
    void TearDown() override {
        menu.OnExit();
        CGameStateManager::GetInstancePtr()->ChangeState(nullptr);
        GameMenu::SetMenuFrameHooks(nullptr, nullptr);
    }
    // The main menu makes its saved-game folder where it runs.
    testsupport::ScopedTempDir dir;
    CGameStateMenu menu;
};

TEST_F(GameStateMenuScreensTest, AllFiftyOneScreensAreRegisteredUnderTheirNamesAsTheirOwnClasses) {
    std::set<std::string> classes;
    for (const char* name : GameMenu::kMenuScreenNames) {
        GameMenu::IScreen* screen = menu.GetScreen(name);
        ASSERT_NE(screen, nullptr) << name;
        EXPECT_EQ(screen->GetName(), name);
        classes.insert(typeid(*screen).name());
    }
    EXPECT_EQ(classes.size(), 51u);
    EXPECT_NE(dynamic_cast<GameMenu::CMenuSettingsVideoTxtr*>(menu.GetScreen("SettingsVideoTextures")), nullptr);
    EXPECT_NE(dynamic_cast<GameMenu::CMenuHostGameCampaign1*>(menu.GetScreen("MultipCampaign1")), nullptr);
    EXPECT_NE(dynamic_cast<GameMenu::CMenuMultiCampaignServer2*>(menu.GetScreen("MultiCampaign2")), nullptr);
    EXPECT_EQ(menu.GetScreen("GAME_RTS"), nullptr);
}

TEST_F(GameStateMenuScreensTest, ChangeScreenReachesEveryNameAndEscapeLeadsBackToTheMainMenu) {
    EXPECT_TRUE(menu.IsCurrentScreen("MainMenu"));
    int quits = 0;
    GameMenu::GetMenuHooks().requestQuit = [&quits] { ++quits; };
    // The direct-connection entry and clients and the lobby host screens leave on Escape but report
    // the key as not used.
    const std::set<std::string> escapeNotUsed = {"Multiplayer", "MultiplayerClient", "MultiCampaignClient",
                                                 "MultiHostGame", "MultipCampaign1"};
    // The lobby's host pages ask before they are left, or (the campaign rules page) leave by their
    // buttons only; the walk answers yes.
    auto answerLeaveQuestion = [&] {
        GameMenu::IScreen* screen = menu.GetCurrentScreen();
        if (auto* rules = dynamic_cast<GameMenu::CMenuHostGameCampaign1*>(screen)) rules->LeaveWithoutSaving();
        auto* battleRules = dynamic_cast<GameMenu::CMenuConfigureBattle*>(screen);
        if (battleRules && battleRules->GetConfirmationWindow()->IsOpen()) battleRules->OnConfirm();
        auto* recruit = dynamic_cast<GameMenu::CMenuBattleRecruit*>(screen);
        if (recruit && recruit->GetMessageWindow() && recruit->GetMessageWindow()->IsOpen()) recruit->BackToRoom();
    };
    // A staging room's chat line takes the keys while it is typed in, Escape included: the walk
    // leaves by the back button, and answers yes when a host's room asks before it is left.
    auto escape = [&] {
        const std::string current = menu.GetCurrentScreen()->GetName();
        if (auto* room = dynamic_cast<GameMenu::CMenuLobby*>(menu.GetCurrentScreen())) {
            EXPECT_TRUE(menu.OnKeyPressed("\x1b")) << current;
            room->OnBack();
            if (room->GetMessageWindow() && room->GetMessageWindow()->IsOpen()) room->LeaveRoom();
            return true;
        }
        const bool used = menu.OnKeyPressed("\x1b") || escapeNotUsed.count(current) > 0;
        answerLeaveQuestion();
        return used;
    };
    for (const char* name : GameMenu::kMenuScreenNames) {
        if (std::string(name) == "MainMenu") continue;
        ASSERT_TRUE(menu.ChangeScreen(name)) << name;
        EXPECT_TRUE(menu.IsCurrentScreen(name));
        EXPECT_FALSE(menu.ChangeScreen(name)) << "already current";
        menu.Update();
        EXPECT_TRUE(escape()) << name;
        // A page inside a menu goes back to its parent page first: Escape walks the chain up.
        for (int up = 0; up < 3 && std::string(name) != "MenuExitDemo" && !menu.IsCurrentScreen("MainMenu"); ++up) {
            const GameMenu::IScreen* parent = menu.GetCurrentScreen();
            menu.Update();
            EXPECT_TRUE(escape()) << name;
            EXPECT_NE(menu.GetCurrentScreen(), parent) << name << ": Escape must leave the page";
        }
        if (std::string(name) == "MenuExitDemo") {
            // The closing screen ends the program on any key instead, and stays until it ends.
            EXPECT_EQ(quits, 1);
            EXPECT_TRUE(menu.IsCurrentScreen(name));
            ShowMouseCursor(true);
            ASSERT_TRUE(menu.ChangeScreen("MainMenu"));
        }
        EXPECT_TRUE(menu.IsCurrentScreen("MainMenu")) << name;
    }
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(menu.ChangeScreen("mainmenu"));
    EXPECT_FALSE(menu.ChangeScreen("Nowhere"));
}

TEST_F(GameStateMenuScreensTest, ReservedNamesLeaveForTheBattleAndTheCampaign) {
    ASSERT_TRUE(menu.ChangeScreen("CustomBattle3"));
    EXPECT_TRUE(menu.ChangeScreen("GAME_RTS"));
    EXPECT_EQ(CGameStateManager::GetInstancePtr()->GetPendingState(), CGameStateGameRTS::GetInstancePtr());
    EXPECT_EQ(menu.GetCurrentScreen(), nullptr);
    EXPECT_TRUE(menu.ChangeScreen("SingleCampaign2"));
    EXPECT_TRUE(menu.ChangeScreen("GAME_MGR"));
    EXPECT_EQ(CGameStateManager::GetInstancePtr()->GetPendingState(), CGameStateGameMAN::GetInstancePtr());
}

TEST_F(GameStateMenuScreensTest, NetworkScreensGiveTheirResourcesBackOnlyWhenLoaded) {
    ASSERT_TRUE(menu.ChangeScreen("ServerList"));
    ASSERT_TRUE(menu.ChangeScreen("Login"));
    GameMenu::IScreen* serverList = menu.GetScreen("ServerList");
    GameMenu::IScreen* login = menu.GetScreen("Login");
    EXPECT_TRUE(serverList->IsActiveFlag());  // a screen keeps its resources when left
    EXPECT_TRUE(login->IsActiveFlag());
    EXPECT_FALSE(menu.GetScreen("LobbyBattleHost")->IsActiveFlag());
    menu.ReleaseLobbyScreens();
    EXPECT_FALSE(serverList->IsActiveFlag());
    EXPECT_TRUE(login->IsReleasePending());
    EXPECT_TRUE(login->IsActiveFlag());
    ASSERT_TRUE(menu.ChangeScreen("MainMenu"));
    menu.Update();
    EXPECT_FALSE(login->IsActiveFlag());
}

TEST_F(GameStateMenuScreensTest, ALostLobbyConnectionReleasesTheLobbyScreensAndShowsTheLogin) {
    auto owned = std::make_unique<LobbyService::CFakeLobby>();
    LobbyService::CFakeLobby* lobby = owned.get();
    GameMenu::SetLobbyBackend(std::move(owned));
    gamestatemenuscreenstest::SLobbyLogin login;
    GameMenu::CGameSpyPeer* peer = GameMenu::CGameSpyPeer::GetInstance();
    ASSERT_TRUE(menu.ChangeScreen("LobbyBattleHost"));
    ASSERT_TRUE(menu.ChangeScreen("ServerList"));
    ASSERT_TRUE(peer->Init(&menu, &login));
    ASSERT_TRUE(peer->SetTitle());
    peer->ConnectServer(100000);
    peer->Think();
    ASSERT_EQ(login.calls, std::vector<std::string>{"connect 1 0"});
    lobby->DropConnection("Connection lost");
    peer->Think();
    EXPECT_TRUE(menu.IsCurrentScreen("Login"));
    // The log-in screen shows the reason once, in its message window.
    auto* shown = dynamic_cast<GameMenu::CMenuLogin*>(menu.GetScreen("Login"))->GetMessageWindow();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->IsOpen());
    EXPECT_EQ(shown->GetText(), "Connection lost");
    EXPECT_TRUE(GameMenu::LobbyErrorText().empty());
    EXPECT_EQ(login.calls.back(), "reset");
    EXPECT_FALSE(peer->HasPeer());
    menu.Update();
    for (const char* name : {"LobbyBattleHost", "ServerList"}) EXPECT_FALSE(menu.GetScreen(name)->IsActiveFlag()) << name;
    peer->Disconnect(nullptr);
    GameMenu::CGameSpyPeer::ReleaseInstance();
    GameMenu::ReleaseLobbyBackend();
    GameMenu::LobbyErrorText().clear();
}

TEST_F(GameStateMenuScreensTest, LeavingAndReenteringTheFrontEndRebuildsEveryScreen) {
    GameMenu::IScreen* before = menu.GetScreen("Settings");
    menu.OnExit();
    EXPECT_FALSE(menu.IsBuilt());
    EXPECT_EQ(menu.GetScreen("Settings"), nullptr);
    menu.OnEnter();
    EXPECT_TRUE(menu.IsBuilt());
    EXPECT_NE(menu.GetScreen("Settings"), nullptr);
    EXPECT_TRUE(menu.IsCurrentScreen("MainMenu"));
    (void)before;
}

}  // namespace
