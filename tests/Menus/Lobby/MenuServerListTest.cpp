// The game browser against the in-memory lobby service: the listing fills the list (our version
// only), joining a battle or campaign room, refused joins by result, a room of another kind left
// again, hosting, and the back action that ends the listing.
#include "BrowserTestSupport.h"

#include "Config/Config.h"
#include "Menus/Framework/MenuButton.h"
#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Lobby/MenuServerList.h"
#include "Menus/Lobby/MenuServerListBox.h"

namespace menuserverlisttest {

using GameMenu::CMenuServerList;
using GameMenu::CMenuServerListBox;

// Keeps a built browser screen on top of the connected lobby of the base fixture, so each test
// starts with the listing running.
class MenuServerListTest : public browsertest::ConnectedLobbyTest {
protected:
    void SetUp() override {
        ConnectedLobbyTest::SetUp();
        Texts({{20032, "joining"}, {20040, "join failed"}, {20042, "no game"}, {20080, "r1"}, {20081, "r2"},
               {20086, "r7"}, {20051, "Battle"}, {20050, "Campaign"}});
        screen = std::make_unique<CMenuServerList>(&manager);
        ASSERT_TRUE(screen->Build());
        screen->Update();
    }
    void TearDown() override {
        // The screen goes first, while the lobby and the manager it was built on still exist.
        screen.reset();
        ConnectedLobbyTest::TearDown();
    }
    // The update after the listing lets the screen take the game in before the test looks at the
    // rows.
    void List(std::uint32_t id, const std::string& type, const std::string& version = "1.1") {
        lobby->ListGame(Game(id, type, version), LobbyService::kListNewServer);
        screen->Update();
    }
    // Selects row n with a press on its first cell.
    void Select(int n) {
        CMenuServerListBox* box = screen->GetListBox();
        const float x = 1024.0f * (CMenuServerListBox::kWidth * 0.0f + 0.185f + 0.05f);
        // The same point as a player's press in the middle of row n. Row n must exist, or the
        // click is refused and the assertion fails.
        const float y = 768.0f * (box->GetRowsTop() + CMenuServerListBox::kRowInset + (n + 0.5f) * CMenuServerListBox::kRowHeight);
        ASSERT_TRUE(box->OnClick(x, y));
    }
    // A closed window reads as "(closed)", so a text left over in it is not taken for a message on
    // show.
    std::string Message() const {
        return screen->GetMessageWindow()->IsOpen() ? screen->GetMessageWindow()->GetText() : "(closed)";
    }
    std::unique_ptr<CMenuServerList> screen;
};

TEST_F(MenuServerListTest, BuildJoinsTheTitleRoomAndListsOurVersionOnly) {
    List(1, "BATTLE");
    List(2, "BATTLE", "1.0");
    List(3, "CAMPAIGN");
    // Game 2 has another version and gets no row, so game 3 follows game 1 directly, in row 1.
    ASSERT_EQ(screen->GetListBox()->GetRows().size(), 2u);
    EXPECT_EQ(screen->GetListBox()->GetRows()[1]->server.id, 3u);
    lobby->ListGame(Game(1, "BATTLE"), LobbyService::kListRemoveServer);
    screen->Update();
    EXPECT_EQ(screen->GetListBox()->GetRows().size(), 1u);
    // The clear event empties the whole list whatever record comes with it, so an empty record is
    // enough.
    lobby->ListGame(Game(0, ""), LobbyService::kListClear);
    screen->Update();
    EXPECT_TRUE(screen->GetListBox()->GetRows().empty());
    EXPECT_FALSE(screen->GetJoinButton()->IsEnabled());
}

TEST_F(MenuServerListTest, JoinsABattleOrCampaignRoom) {
    struct Case {
        std::string type, screen;
    } cases[] = {{"BATTLE", "LobbyBattleJoin"}, {"CAMPAIGN", "LobbyCampaignJoin"}};
    std::uint32_t id = 5;
    for (const Case& c : cases) {
        // The join of the round before stopped the listing, so each round builds the screen again.
        // The new game must then be in row 0: the second round selects that row and expects a join
        // of game 6.
        ASSERT_TRUE(screen->Build());
        screen->Update();
        List(id, c.type);
        Select(0);
        lobby->OfferRoom({"host" + std::to_string(id), "Player1"});
        // Forgets what building and listing sent, so the lines checked below come from OnJoin.
        lobby->ClearSent();
        screen->OnJoin();
        EXPECT_EQ(Message(), "joining");
        // While the join is under way the window has no button to close it with.
        EXPECT_EQ(screen->GetMessageWindow()->GetNumButtons(), 0);
        EXPECT_TRUE(SentLine("StopListingGames"));
        EXPECT_TRUE(SentLine("LeaveRoom 0 "));
        EXPECT_TRUE(SentLine("JoinStagingRoom " + std::to_string(id) + " "));
        // The answer may need more than one update. The loop stops as soon as the room's screen
        // was asked for and gives up after three.
        for (int i = 0; i < 3 && manager.Last() != c.screen; ++i) screen->Update();
        EXPECT_EQ(manager.Last(), c.screen);
        EXPECT_FALSE(screen->GetMessageWindow()->IsOpen());
        // Leaves the joined room so that the next round starts outside a staging room.
        peer->LeaveStagingRoom("");
        ++id;
    }
}

TEST_F(MenuServerListTest, JoinWithoutAGameOfAKnownKindSendsNothing) {
    lobby->ClearSent();
    screen->OnJoin();
    EXPECT_EQ(Message(), "no game");
    List(6, "OTHER");
    Select(0);
    // Closes the first message; otherwise the second check could pass on the text still standing
    // from the first.
    screen->GetMessageWindow()->ResetState();
    screen->OnJoin();
    EXPECT_EQ(Message(), "no game");
    EXPECT_FALSE(SentLine("JoinStagingRoom 6 "));
}

TEST_F(MenuServerListTest, RefusedJoinsShowTheirText) {
    // Results 1, 2 and 7 have texts of their own, while 0 and 8, just outside that range, fall
    // back to the general one.
    struct Case {
        int result;
        std::string text;
    } cases[] = {{1, "r1"}, {2, "r2"}, {7, "r7"}, {0, "join failed"}, {8, "join failed"}};
    for (const Case& c : cases) {
        screen->OnJoinMessageReceived(false, c.result);
        EXPECT_EQ(Message(), c.text) << c.result;
        // A refusal has one button, unlike the message shown while joining.
        EXPECT_EQ(screen->GetMessageWindow()->GetNumButtons(), 1);
    }
}

TEST_F(MenuServerListTest, AJoinedRoomOfAnotherKindIsLeft) {
    List(6, "OTHER");
    Select(0);
    lobby->ClearSent();
    // The join itself succeeded, but the selected game is neither battle nor campaign, so there is
    // no room screen for it and the room just entered is left again.
    screen->OnJoinMessageReceived(true, 0);
    EXPECT_EQ(Message(), "no game");
    EXPECT_TRUE(SentLine("LeaveRoom 2 "));
}

TEST_F(MenuServerListTest, HostAndBackStopTheListing) {
    screen->OnHost();
    EXPECT_TRUE(SentLine("StopListingGames"));
    EXPECT_TRUE(SentLine("LeaveRoom 0 "));
    EXPECT_EQ(manager.Last(), "MultiHostGame");

    ASSERT_TRUE(screen->Build());
    // Without this the stop sent by OnHost would satisfy the check meant for OnBack.
    lobby->ClearSent();
    screen->OnBack();
    EXPECT_TRUE(SentLine("StopListingGames"));
    EXPECT_EQ(manager.Last(), "Login");
    // The count is compared with itself, so the test does not depend on whether the back action
    // empties the list.
    const std::size_t rows = screen->GetListBox()->GetRows().size();
    List(9, "BATTLE");  // no listing reaches the screen after the back action
    EXPECT_EQ(screen->GetListBox()->GetRows().size(), rows);
}

TEST_F(MenuServerListTest, TheListTakesTheMouseOnlyWithoutTheMessage) {
    List(1, "BATTLE");
    CMenuServerListBox* box = screen->GetListBox();
    // The mouse works in whole pixels, so the middle of row 0 is cut to an int.
    const int y = int(768.0f * (box->GetRowsTop() + CMenuServerListBox::kRowInset + 0.5f * CMenuServerListBox::kRowHeight));
    screen->ShowMessage("x");
    PressAt(240, y);
    screen->Update();
    EXPECT_FALSE(screen->GetJoinButton()->IsEnabled());
    EXPECT_EQ(box->GetSelectedRow(), -1);
    screen->GetMessageWindow()->ResetState();
    // The same press as before: with the window closed it now reaches the list, selects row 0 and
    // enables the join button.
    PressAt(240, y);
    screen->Update();
    EXPECT_TRUE(screen->GetJoinButton()->IsEnabled());
    EXPECT_EQ(box->GetSelectedRow(), 0);
}

}  // namespace menuserverlisttest
