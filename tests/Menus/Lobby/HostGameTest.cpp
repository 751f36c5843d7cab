/*
 * Checks the page where a host names a game and chooses battle or campaign. A press sends a
 * request to create a staging room, and the answer arrives in a later Think, which either enters
 * the room page of the requested kind or opens a failure window. Much of the testing concerns the
 * time between the two: a second request, leaving the page, or having no connection at all. SetUp
 * enters the page for every test, so a test that needs another configured name must release the
 * page and build it again.
 */
#include <gtest/gtest.h>

#include <string>

#include "LobbyHostingSupport.h"
#include "Menus/Framework/MenuButton.h"
#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Framework/MenuInputBox.h"
#include "Menus/Lobby/HostGame.h"

namespace hostgametest {

using GameMenu::CMenuButton;
using GameMenu::CMenuHostGame;

class HostGameTest : public lobbyhostingtest::HostingTest {
protected:
    void SetUp() override {
        HostingTest::SetUp();
        MakePictures({"buttonBackground.dds", "buttonBackgroundHovered.dds", "backButton.dds", "backButtonHovered.dds",
                      "TitIzq.dds", "TitCen.dds", "TitDch.dds", "VenSupIzq.dds", "VenIzq.dds", "VenInfIzq.dds",
                      "VenSupDch.dds", "VenDch.dds", "VenInfDch.dds", "VenCent.dds", "VenSup.dds", "VenInf.dds",
                      "elementBackground.dds", "elementBackgroundHovered.dds", "buttonYes.dds",
                      "buttonYesHovered.dds", "buttonNo.dds", "buttonNoHovered.dds",
                      "confirmationWindowBackground.dds", "confirmationWindowScreenBackground.dds"});
        screen = pages.Add(new CMenuHostGame(&pages));
        // The two room pages and the page behind the back action, registered so that each change
        // of screen has a target.
        for (const char* name : {"LobbyBattleHost", "LobbyCampaignHost", "ServerList"})
            pages.Add(new lobbyhostingtest::NamedPage(name, &pages));
        // Must come before the page is entered, because the build copies this name into the name
        // box.
        std::strcpy(Config().GAME_NAME, "Our game");
        // A value other than zero, so that the reset made by a creation request can be seen.
        Config().lobbyValue = 77;
        ASSERT_TRUE(pages.ChangeScreen(CMenuHostGame::kName));
        Frame();
    }
    // One frame with a click on the button: its Think ran before the click, so no answer yet.
    void Press(int textId) {
        const C_Sprite2D& sprite = campaignpagetest::ElementNamed<CMenuButton>(screen, textId)->GetSprite();
        // The middle of the button, worked out from its pixel position and size.
        ClickPixel(sprite.GetPixelX() + sprite.GetPixelWidth() / 2, sprite.GetPixelY() + sprite.GetPixelHeight() / 2);
        // Moves the pointer off the button so that later frames do not find it there.
        MouseAt(0, 0);
    }

    CMenuHostGame* screen = nullptr;
};

// One press and the answer to it: the button by its text id, whether the lobby refuses, and where
// the host ends up.
struct CreateCase {
    int button;
    bool refused;
    const char* room;  // the screen entered, or null when the host stays
};

TEST_F(HostGameTest, TheAnswerToTheCreationEntersTheRoomOfTheKindOrShowsTheFailure) {
    const CreateCase cases[] = {
        {CMenuHostGame::kBattleButtonText, false, "LobbyBattleHost"},
        {CMenuHostGame::kCampaignButtonText, false, "LobbyCampaignHost"},
        {CMenuHostGame::kBattleButtonText, true, nullptr},
        {CMenuHostGame::kCampaignButtonText, true, nullptr},
    };
    for (const CreateCase& c : cases) {
        SCOPED_TRACE(c.button);
        // A granted case leaves the page and has to come back to it, while a refused one is still
        // on it. The first case finds the page as SetUp left it.
        if (!pages.IsCurrentScreen(CMenuHostGame::kName)) {
            Frame();  // the room's frame: the host screen left is released
            EXPECT_FALSE(screen->IsBuilt());
            ASSERT_TRUE(pages.ChangeScreen(CMenuHostGame::kName));
            Frame();
        }
        // Has to be arranged before the press, since the request goes out with it.
        if (c.refused) lobby->RefuseNextCreate();
        // The comparison below covers the whole list of sent calls, so older ones must be gone.
        lobby->ClearSent();
        Press(c.button);
        // The press only asks; the answer comes with the next frame's Think.
        EXPECT_EQ(lobby->Sent(), std::vector<std::string>{"CreateStagingRoom Our game 2 "});
        EXPECT_EQ(Config().lobbyValue, 0);
        EXPECT_STREQ(Config().GAME_NAME, "Our game");
        // Think runs in this frame and delivers the answer.
        Frame();
        if (c.room) {
            EXPECT_EQ(pages.Last(), c.room);
        } else {
            EXPECT_TRUE(pages.IsCurrentScreen(CMenuHostGame::kName));
            EXPECT_TRUE(screen->GetMessageWindow()->IsOpen());
            EXPECT_EQ(screen->GetMessageWindow()->GetText(), "t20041");
            EXPECT_EQ(screen->GetMessageWindow()->GetNumButtons(), 1);
            // Its button closes it; the host may try again.
            ClickSprite(screen->GetMessageWindow()->GetButtons()[0]->GetSprite());
            EXPECT_FALSE(screen->GetMessageWindow()->IsOpen());
        }
    }
}

TEST_F(HostGameTest, TheButtonsWaitWhileACreationIsPending) {
    Press(CMenuHostGame::kCampaignButtonText);
    // Called directly while the campaign request is open. It must neither send a second request
    // nor change the hosted kind, or the answer would enter the wrong room.
    screen->HostBattle();
    EXPECT_EQ(SentCount("CreateStagingRoom"), 1);
    EXPECT_EQ(screen->GetHostedKind(), GameMenu::kLobbyGameCampaign);
    Frame();
    EXPECT_EQ(pages.Last(), "LobbyCampaignHost");
}

TEST_F(HostGameTest, AnAnswerAfterTheHostLeftLeavesTheCreatedRoom) {
    Press(CMenuHostGame::kBattleButtonText);
    // The request is still unanswered when the host goes back.
    screen->OnBack();
    EXPECT_EQ(pages.Last(), "ServerList");
    lobby->ClearSent();
    // Delivers the late answer. The lobby has put the host into a room that no page shows, so it
    // must be left again without another change of screen.
    peer->Think();
    EXPECT_TRUE(Sent("LeaveRoom 2 "));
    EXPECT_EQ(pages.Last(), "ServerList");
}

TEST_F(HostGameTest, TheNameBoxTakesFifteenCharactersAndTheKeysWhileEditing) {
    GameMenu::CMenuInputBox* box = screen->GetNameBox();
    EXPECT_EQ(box->GetText(), "Our game");
    box->SetText("");
    box->StartEditing();
    // Seventeen keys are typed and reported as taken, but the box keeps fifteen; "p" and "q" are
    // dropped.
    for (char c : std::string("abcdefghijklmnopq")) EXPECT_TRUE(TypeChar(c));
    EXPECT_EQ(box->GetText(), "abcdefghijklmno");
    // Escape goes to the box, not to the back action.
    EXPECT_TRUE(PressKey(27));
    EXPECT_TRUE(pages.IsCurrentScreen(CMenuHostGame::kName));
    // Creating a game copies the text of the box into the configuration.
    screen->HostCampaign();
    EXPECT_STREQ(Config().GAME_NAME, "abcdefghijklmno");
}

TEST_F(HostGameTest, ALongNameFromTheConfigurationIsSentWhole) {
    // 21 characters: the field's whole length but its terminator.
    std::strcpy(Config().GAME_NAME, "abcdefghijklmnopqrstu");
    // SetUp has already built the page with the shorter name. It is released and no longer
    // current, so the next ChangeScreen builds it from the new one.
    screen->Release();
    pages.current = nullptr;
    ASSERT_TRUE(pages.ChangeScreen(CMenuHostGame::kName));
    // The limit of fifteen applies to typing, not to a name that the build puts into the box.
    EXPECT_EQ(screen->GetNameBox()->GetText(), "abcdefghijklmnopqrstu");
    screen->HostBattle();
    EXPECT_TRUE(Sent("CreateStagingRoom abcdefghijklmnopqrstu 2 "));
    // The field holds 22 characters, so index 21 must still be the terminator after the name is
    // written back.
    EXPECT_EQ(Config().GAME_NAME[sizeof Config().GAME_NAME - 1], '\0');
}

TEST_F(HostGameTest, WithoutALobbyConnectionTheFailureShowsAtOnce) {
    // With no connection there is no answer to wait for, so the request must fail inside the call
    // and leave the page free for another try.
    peer->Disconnect();
    screen->HostCampaign();
    EXPECT_FALSE(screen->IsCreating());
    EXPECT_TRUE(screen->GetMessageWindow()->IsOpen());
    EXPECT_EQ(screen->GetMessageWindow()->GetText(), "t20041");
    EXPECT_TRUE(pages.IsCurrentScreen(CMenuHostGame::kName));
}

}  // namespace hostgametest
