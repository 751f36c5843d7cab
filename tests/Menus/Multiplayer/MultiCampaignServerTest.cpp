/*
 * Drives the nation screen of a campaign host through its real widgets and checks both what it
 * shows and the BANDO value it writes. The fixture loads texts and pictures, adds the screen to
 * the page manager and leaves building it to Enter, so a test can set the configuration first.
 * ExpectShows is the shared check: for one nation it compares configuration, texts, pictures and
 * button states. Building starts at nation 0, while returning to a screen that is already built
 * keeps the choice.
 */
#include <gtest/gtest.h>

#include <string>

#include "Menus/Framework/MenuButton.h"
#include "Menus/Framework/MenuTextBox.h"
#include "Menus/Framework/MenuTitle.h"
#include "Menus/Multiplayer/MultiCampaignServer.h"
#include "Menus/Settings/SettingsTestSupport.h"
#include "Menus/SinglePlayer/CampaignPageSupport.h"
#include "Menus/SinglePlayer/HubCampaignSupport.h"

namespace multicampaignservertest {

using GameMenu::CMenuButton;
using GameMenu::CMenuMultiCampaignServer;
using hubcampaigntest::Joined;
using hubcampaigntest::TextOf;

using campaignpagetest::NationPicture;

class MultiCampaignServerTest : public campaignpagetest::CampaignPageTest {
protected:
    void SetUp() override {
        CampaignPageTest::SetUp();
        // The ids are bases plus a nation number: nation 6 reads 11456, 11466 and 11476, so the
        // first range has to cover them all as well as the two buttons at 11510 and 11512.
        hubcampaigntest::LoadTextRanges({{11450, 11520}, {11579, 11596}, {13000, 13006}, {21690, 21712}});
        for (const char* name : {"backButton.dds", "backButtonHovered.dds", "Forwardbutton.dds",
                                 "ForwardbuttonHovered.dds", "TitIzq.dds", "TitCen.dds", "TitDch.dds"})
            pictures.Make(name);
        // ExpectShows compares texture pointers, so each nation needs its own picture files; n
        // stays a single digit because the patterns have a fixed leading zero.
        for (int n = 0; n < 7; ++n)
            for (const char* pattern : {"MainMenu_Vorodan0%d.dds", "MainMenu_Vorodan0%d_b.dds",
                                        "0%d_Picture_Territories.dds", "0%d_Picture_ZR.dds", "0%d_Picture_Unit.dds"})
                pictures.Make(NationPicture(pattern, n));
        // The manager gets the raw pointer from new and the fixture never deletes it; screen is
        // only kept for access.
        screen = pages.Add(new CMenuMultiCampaignServer(&pages));
    }
    void TearDown() override {
        pictures.Clear();
        CampaignPageTest::TearDown();
    }
    // A failed ASSERT leaves only this helper, not the test that called it.
    void Enter() {
        ASSERT_TRUE(pages.ChangeScreen(CMenuMultiCampaignServer::kName));
        Frame();
    }
    void Click(const CMenuButton* button) {
        ASSERT_NE(button, nullptr);
        ClickSprite(button->GetSprite());
    }
    CMenuButton* ButtonNamed(int textId) const { return campaignpagetest::ElementNamed<CMenuButton>(screen, textId); }
    void ExpectShows(int n) {
        SCOPED_TRACE("nation " + std::to_string(n));
        EXPECT_EQ(Config().BANDO, n);
        EXPECT_EQ(screen->GetNationTitle()->GetText(), GameMenu::MenuText(11450 + n));
        EXPECT_EQ(TextOf(screen->GetMainText()), Joined(11460 + n));
        EXPECT_EQ(TextOf(screen->GetNoteText()), Joined(11470 + n));
        EXPECT_EQ(screen->GetLeaderPicture()->GetTexture(), pictures.Get(NationPicture("0%d_Picture_ZR.dds", n)));
        EXPECT_EQ(screen->GetUnitPicture()->GetTexture(), pictures.Get(NationPicture("0%d_Picture_Unit.dds", n)));
        // Exactly one button is disabled: for n = 3, button 3 is off and the other six accept
        // clicks.
        for (int k = 0; k < 7; ++k) EXPECT_EQ(screen->GetNationButton(k)->IsEnabled(), k != n) << k;
        EXPECT_EQ(screen->GetSelectedButton(), screen->GetNationButton(n));
    }

    hubcampaigntest::MenuPictures pictures;
    CMenuMultiCampaignServer* screen = nullptr;
};

TEST_F(MultiCampaignServerTest, BuildingChoosesNationZeroWhateverTheConfigurationHeld) {
    // One valid nation, one just past the last and one negative: all three must end as 0.
    for (int before : {4, 7, -3}) {
        Config().BANDO = before;
        Config().savedGameName = "Saves\\last.sav";
        Enter();
        ExpectShows(0);
        EXPECT_EQ(screen->GetTitle(), GameMenu::MenuText(11579));
        // The nation screen of a network host leaves the saved-campaign name to its owners.
        EXPECT_EQ(Config().savedGameName, "Saves\\last.sav");
        // Release and the cleared current page make the next Enter build the screen again; without
        // them the later values would not be tested against a fresh build.
        screen->Release();
        pages.current = nullptr;
    }
}

TEST_F(MultiCampaignServerTest, ANationButtonWritesItsNationAtOnceAndLeavingKeepsIt) {
    Enter();
    for (int n : {3, 6, 1, 0, 5}) {
        Click(screen->GetNationButton(n));
        ExpectShows(n);
    }
    // Its own button is disabled: a click changes nothing.
    Click(screen->GetNationButton(5));
    ExpectShows(5);
    Click(ButtonNamed(11512));
    EXPECT_EQ(pages.Last(), "MultiCampaign2");
    EXPECT_EQ(Config().BANDO, 5);
    // Here the page is cleared without Release, so the built screen survives and nation 5 is still
    // expected.
    pages.current = nullptr;
    Enter();
    ExpectShows(5);
    EXPECT_TRUE(PressKey(27));
    EXPECT_EQ(pages.Last(), "Multiplayer");
    Click(ButtonNamed(11510));
    EXPECT_EQ(pages.Last(), "Multiplayer");
    EXPECT_EQ(Config().BANDO, 5);
    // The choice lives in the configuration in memory; what is read back still equals the
    // defaults.
    EXPECT_EQ(ReadConfig(), Defaults());
}

TEST_F(MultiCampaignServerTest, TheHostLayoutHasTallerPicturesAndNoNationToolTips) {
    Enter();
    for (int n = 0; n < 7; ++n) {
        const C_Sprite2D& sprite = screen->GetNationButton(n)->GetSprite();
        EXPECT_EQ(screen->GetNationButton(n)->GetToolTip(), 0) << n;
        // Button 0 starts at 118.4 pixels and each next one 115.2 further right, so button 6 is at
        // 809.6; the tolerance absorbs rounding to pixels.
        EXPECT_NEAR(sprite.GetPixelX(), (0.115625f + 0.1125f * float(n)) * 1024.0f, 1.5f) << n;
        EXPECT_NEAR(sprite.GetPixelY(), 0.26f * 768.0f, 1.5f) << n;
    }
    EXPECT_NEAR(screen->GetLeaderPicture()->GetPixelHeight(), 0.2083333f * 768.0f, 1.5f);
    const C_Sprite2D& corner = screen->GetMainText()->GetPiece(GameMenu::CMenuTextBox::kTopLeft);
    EXPECT_NEAR(corner.GetPixelY(), 0.405f * 768.0f, 1.5f);
    // Top plus height gives the lower edge: 311.04 + 160 = 471.04 pixels, the text box being as
    // tall as the leader picture.
    EXPECT_NEAR(screen->GetMainText()->GetPiece(GameMenu::CMenuTextBox::kBottomLeft).GetPixelY() +
                    screen->GetMainText()->GetPiece(GameMenu::CMenuTextBox::kBottomLeft).GetPixelHeight(),
                (0.405f + 0.2083333f) * 768.0f, 2.0f);
}

}  // namespace multicampaignservertest
