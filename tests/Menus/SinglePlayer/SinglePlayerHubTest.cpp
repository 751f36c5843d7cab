/*
 * Checks the single player hub: its three set-up buttons and its Back button, the pages they lead
 * to, and the texture references it holds. The fixture already enters the hub in SetUp, so each
 * test starts on a built screen with one page change on record. Buttons are addressed by their
 * position in the element list, which makes the order of the elements part of what is tested.
 */
#include <gtest/gtest.h>

#include "Menus/Framework/MenuButton.h"
#include "Menus/Settings/SettingsTestSupport.h"
#include "Menus/SinglePlayer/HubCampaignSupport.h"
#include "Menus/SinglePlayer/SinglePlayerHub.h"

namespace singleplayerhubtest {

using GameMenu::CMenuButton;
using GameMenu::CMenuSinglePlayer;

class SinglePlayerHubTest : public settingstest::SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        hubcampaigntest::LoadTextRanges({{11510, 11532}, {21690, 21712}});
        pictures.Make({"buttonBackground.dds", "buttonBackgroundHovered.dds", "backButton.dds", "backButtonHovered.dds"});
        hub = pages.Add(new CMenuSinglePlayer(&pages));
        // This entry is the first item in pages.changes, and the tests count it. If it fails, the
        // test body is not run.
        ASSERT_TRUE(pages.ChangeScreen(CMenuSinglePlayer::kName));
    }
    void TearDown() override {
        pictures.Clear();
        SettingsTest::TearDown();
    }
    // The cast is unchecked, so it relies on every element of the hub being a button. Positions 0
    // to 2 are the set-up buttons and 3 is Back; at() throws for a position past the end.
    CMenuButton* Button(std::size_t i) const { return static_cast<CMenuButton*>(hub->GetElements().at(i)); }
    // Leaves the pointer on the button. A test that reads textures afterwards has to move it away
    // and run a frame itself.
    void ClickButton(std::size_t i) {
        const C_Sprite2D& sprite = Button(i)->GetSprite();
        ClickPixel(sprite.GetPixelX() + 10, sprite.GetPixelY() + 10);
    }

    hubcampaigntest::MenuPictures pictures;
    CMenuSinglePlayer* hub = nullptr;
};

TEST_F(SinglePlayerHubTest, ThreeButtonsStandInTheMiddleAndLeadToTheirSetUps) {
    // Stops the test here if the count is wrong, since the positions used below would then mean
    // other buttons.
    ASSERT_EQ(hub->GetElements().size(), 4u);
    struct Case {
        int text, toolTip;
        float y;
        const char* target;
    };
    // The heights come to 320, 368 and 416 pixels, 48 apart. The middle button spans 368 to 400,
    // around the screen's centre line at 384.
    const Case cases[] = {{11530, 21710, 0.4166667f, "SingleCampaign"},
                          {11531, 21711, 0.4791667f, "SingleQuickBattle"},
                          {11532, 21712, 0.5416667f, "CustomBattle1"}};
    for (std::size_t i = 0; i < 3; ++i) {
        const CMenuButton* button = Button(i);
        EXPECT_EQ(button->GetName(), GameMenu::MenuText(cases[i].text)) << i;
        EXPECT_EQ(button->GetToolTip(), cases[i].toolTip) << i;
        EXPECT_EQ(button->GetSprite().GetPixelX(), int(0.375f * 1024)) << i;
        // Half a pixel is added so that a product slightly below a whole number, such as 319.99,
        // still gives 320.
        EXPECT_EQ(button->GetSprite().GetPixelY(), int(cases[i].y * 768 + 0.5f)) << i;
        EXPECT_EQ(button->GetSprite().GetPixelWidth(), 256) << i;
        EXPECT_EQ(button->GetSprite().GetPixelHeight(), 32) << i;
        EXPECT_EQ(button->GetShownTexture(), pictures.Get("buttonBackground.dds")) << i;
        // The click is judged by the page name it records. The hub goes on taking clicks
        // afterwards, which lets one loop try all three buttons.
        ClickButton(i);
        EXPECT_EQ(pages.Last(), cases[i].target) << i;
        MouseAt(0, 0);
        Frame();
    }
    // The entry from SetUp plus one change per button.
    EXPECT_EQ(pages.changes.size(), 4u);
    const CMenuButton* back = Button(3);
    EXPECT_EQ(back->GetName(), GameMenu::MenuText(11510));
    EXPECT_EQ(back->GetToolTip(), 21690);
    EXPECT_EQ(back->GetSprite().GetPixelX(), int(0.01f * 1024));
    EXPECT_EQ(back->GetSprite().GetPixelY(), int(0.79f * 768));
    EXPECT_EQ(back->GetShownTexture(), pictures.Get("backButton.dds"));
    EXPECT_EQ(hub->GetTitle(), GameMenu::MenuText(11520));
    EXPECT_GE(framesBegun, 1);
    EXPECT_EQ(framesBegun, framesEnded);
}

TEST_F(SinglePlayerHubTest, EscapeEqualsBack) {
    EXPECT_TRUE(PressKey(27));
    EXPECT_EQ(pages.Last(), "MainMenu");
    ClickButton(3);
    // Entry 0 is the hub itself, 1 comes from Escape and 2 from the Back button. The ASSERT guards
    // the two index reads that follow.
    ASSERT_EQ(pages.changes.size(), 3u);
    EXPECT_EQ(pages.changes[1], "MainMenu");
    EXPECT_EQ(pages.changes[2], "MainMenu");
    // Nothing is written by the hub.
    EXPECT_EQ(ReadConfig(), Defaults());
}

TEST_F(SinglePlayerHubTest, RebuildingHoldsOneReferencePerTextureMember) {
    // Keeps a copy of the counts, to be compared once the hub has been released and built again. A
    // higher count then would mean that the release or the rebuild leaks a reference.
    const std::map<std::string, int> built = pictures.Uses();
    for (const auto& [name, uses] : built) EXPECT_GE(uses, 2) << name;  // the member and an element
    hub->Release();
    for (const auto& [name, uses] : pictures.Uses()) EXPECT_EQ(uses, 0) << name;
    ASSERT_TRUE(hub->OnEnter());
    EXPECT_EQ(pictures.Uses(), built);
    EXPECT_EQ(hub->GetElements().size(), 4u);
}

}  // namespace singleplayerhubtest
