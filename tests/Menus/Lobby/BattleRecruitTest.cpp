/*
 * Opens the battle purchase screen against an in-memory lobby and checks what ends up in the setup
 * file and which room follows. The fixture connects the lobby peer first and only then adds the
 * screen and the two rooms it can return to. EnterRecruit writes a fresh setup file, opens the
 * screen and runs one frame, so each case starts from the same players and units. The tests then
 * leave by accepting, by a changed room key or by going back. Only accepting may change the units
 * in the file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Menus/Framework/MenuButton.h"
#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Lobby/BattleRecruit.h"
#include "Menus/Lobby/ConfigureBattle.h"
#include "Menus/Lobby/GameSpyPeer.h"
#include "Menus/Lobby/LobbyBackend.h"
#include "Menus/SinglePlayer/CustomBattle3Support.h"
#include "Platform/Lobby/LobbyFake.h"

namespace battlerecruittest {

using GameMenu::CMenuBattleRecruit;
using RTSInfoToLoadManager::T_PlayerInfo_Type;
using RTSInfoToLoadManager::T_UnitsInfo_Type;

// Keeps just the last connect result, which is all the fixture needs to prove that the peer is
// connected before a test starts.
class NullLogin : public GameMenu::ILobbyConnectionReceiver {
public:
    void OnConnectResult(bool success, int) override { connected = success; }
    void SetLobbyReady() override {}
    void ResetConnectionState() override {}
    bool connected = false;
};

// One class serves as both rooms, because the name comes from outside and the tests look only at
// which page was shown last.
class Room : public GameMenu::IScreen {
public:
    Room(const char* name, GameMenu::IScreenManager* manager) : IScreen(name, manager) {}
    bool Build() override { return true; }
    void OnBack() override {}
};

class BattleRecruitTest : public cb3test::PurchaseTest {
protected:
    void SetUp() override {
        PurchaseTest::SetUp();
        PurchaseTexts({{11512, "Accept"}, {20038, "mode changed"}, {20039, "credits changed"}, {11509, "Leave?"}});
        auto fake = std::make_unique<LobbyService::CFakeLobby>();
        // The address is taken before the move below empties the pointer. The fixture does not own
        // the fake.
        lobby = fake.get();
        GameMenu::SetLobbyBackend(std::move(fake));
        // The nick has to be in place before the peer connects. The key change cases rely on it: a
        // key of "me" is the player's own.
        std::strcpy(Config().PLAYER_NAME, "me");
        peer = GameMenu::CGameSpyPeer::GetInstance();
        ASSERT_TRUE(peer->Init(&pages, &login));
        ASSERT_TRUE(peer->SetTitle());
        peer->ConnectServer(100000);
        peer->Think();
        ASSERT_TRUE(login.connected);
        // Drops the lines of the connection itself, so that a later search finds only what the
        // screen caused.
        lobby->ClearSent();
        AddUnits(cb3test::NationOneTable());
        RankBadges(1);
        recruit = pages.Add(new CMenuBattleRecruit(&pages));
        // Both rooms are registered because the NETHOST setting decides which of them the screen
        // goes back to.
        for (const char* name : {"LobbyBattleHost", "LobbyBattleJoin"}) pages.Add(new Room(name, &pages));
    }
    // Runs against the order of construction: screens go before the peer, and the peer disconnects
    // while the lobby service is still installed. The lobby pointer must not be used after the
    // backend is reset.
    void TearDown() override {
        pages.ReleaseScreens();
        pages.screens.clear();
        peer->Disconnect();
        GameMenu::CGameSpyPeer::ReleaseInstance();
        GameMenu::SetLobbyBackend(nullptr);
        PurchaseTest::TearDown();
    }
    // Nation 1 with 5000 credits against nation 2; units the file held before stay out of the purchase.
    void EnterRecruit(bool hosting) {
        Config().NETHOST = hosting;
        RTSInfoToLoadManager::CRTSInfoToLoadManager writer(nullptr);
        writer.GetInfo().players = {T_PlayerInfo_Type(1, 0, 5000), T_PlayerInfo_Type(2, 1, 3000)};
        // One unit is in the file beforehand. An untouched file still holds it, while an accepted
        // purchase leaves only the bought units.
        writer.GetInfo().units = {T_UnitsInfo_Type(2, 103, 0)};
        // Saved before the screen opens, so the purchase starts from these players and credits.
        ASSERT_TRUE(writer.Save(RTSInfoToLoadManager::kBattleInfoFile));
        m_screen = recruit;
        recruit->SetPurchaseSeed(77);
        ASSERT_TRUE(pages.ChangeScreen(CMenuBattleRecruit::kName));
        Frame();
    }
    // Compares whole lines, not parts: "SetReady 0" matches only a line with exactly that text.
    bool Sent(const std::string& line) const {
        const auto& sent = lobby->Sent();
        return std::find(sent.begin(), sent.end(), line) != sent.end();
    }

    LobbyService::CFakeLobby* lobby = nullptr;
    GameMenu::CGameSpyPeer* peer = nullptr;
    NullLogin login;
    CMenuBattleRecruit* recruit = nullptr;
};

TEST_F(BattleRecruitTest, AcceptWritesOnlyTheOwnUnitsAndReturnsToTheRoomOfThePart) {
    const std::pair<bool, const char*> cases[] = {{true, "LobbyBattleHost"}, {false, "LobbyBattleJoin"}};
    for (const auto& [hosting, room] : cases) {
        SCOPED_TRACE(room);
        // Lowered in each pass, since the first pass leaves it raised and the check after the
        // click would then prove nothing for the second.
        Config().lobbyFlag = false;
        EnterRecruit(hosting);
        EXPECT_EQ(recruit->GetForwardButton()->GetName(), "Accept");
        Category(CMenuBattleRecruit::ARMY_INFANTRY);
        Buy(0);
        ASSERT_EQ(recruit->GetPurchases().size(), 1u);
        // A copy, because the click below leaves the screen and the expected units must not depend
        // on what it holds afterwards.
        const std::vector<T_UnitsInfo_Type> bought = recruit->GetPurchases();
        Click(recruit->GetForwardButton());
        EXPECT_EQ(ReadSetup().units, bought);
        EXPECT_TRUE(Config().lobbyFlag);
        EXPECT_EQ(pages.Last(), room);
        Frame();  // the room's frame releases the purchase screen
        EXPECT_FALSE(recruit->IsBuilt());
    }
}

struct KeyCase {
    const char* nick;
    const char* key;
    const char* notice;  // null: the purchase goes on
};

TEST_F(BattleRecruitTest, TheHostChangingTheModeOrTheOwnCreditsVoidsThePurchase) {
    // Both the sender and the key count. With the local nick "me", b_credits from "me" voids the
    // purchase, but the same key from "bob" does not. From "host", b_mode voids it and b_map_name
    // does not.
    const KeyCase cases[] = {
        {"me", "b_credits", "credits changed"},
        {"host", "b_mode", "mode changed"},
        {"bob", "b_credits", nullptr},
        {"host", "b_map_name", nullptr},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.key);
        EnterRecruit(false);
        // Earlier cases send "SetReady 0", so without this the cases that expect no such line
        // would find an old one.
        lobby->ClearSent();
        recruit->OnRoomChangedKeyReceived(c.nick, c.key, "1");
        GameMenu::CMenuConfirmationWindow* window = recruit->GetMessageWindow();
        if (!c.notice) {
            EXPECT_FALSE(window->IsOpen());
            EXPECT_FALSE(Sent("SetReady 0"));
            // The purchase is still open here, so the case leaves by hand and lets a frame pass
            // before the next one enters the screen again.
            recruit->BackToRoom();
            Frame();
            continue;
        }
        ASSERT_TRUE(window->IsOpen());
        EXPECT_EQ(window->GetText(), c.notice);
        EXPECT_EQ(window->GetNumButtons(), 1);
        EXPECT_TRUE(Sent("SetReady 0"));
        EXPECT_FALSE(Config().lobbyFlag);
        // The notice has a single button, so the player can only go back to the room.
        Click(window->GetButtons()[0]);
        EXPECT_EQ(pages.Last(), "LobbyBattleJoin");
        // Nothing was written: the file keeps what it held.
        EXPECT_EQ(ReadSetup().units, (std::vector<T_UnitsInfo_Type>{T_UnitsInfo_Type(2, 103, 0)}));
        // Lets the room's frame release the purchase screen before the next case opens it.
        Frame();
    }
}

TEST_F(BattleRecruitTest, BackAsksAndItsFirstButtonReturnsWithoutWriting) {
    EnterRecruit(true);
    recruit->OnBack();
    GameMenu::CMenuConfirmationWindow* window = recruit->GetMessageWindow();
    ASSERT_TRUE(window->IsOpen());
    EXPECT_EQ(window->GetText(), "Leave?");
    EXPECT_EQ(window->GetNumButtons(), 2);
    // Of the two buttons the first one leaves. As the player hosts here, the way leads to the
    // host's room.
    Click(window->GetButtons()[0]);
    EXPECT_EQ(pages.Last(), "LobbyBattleHost");
    EXPECT_EQ(ReadSetup().units, (std::vector<T_UnitsInfo_Type>{T_UnitsInfo_Type(2, 103, 0)}));
}

}  // namespace battlerecruittest
