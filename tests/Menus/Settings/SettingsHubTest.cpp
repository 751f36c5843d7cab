/*
 * Checks the settings hub: where its five buttons stand, which screen each asks for, and that the
 * hub outlives a visit to another page. The area pages are mostly left out of the manager on
 * purpose, as it records every requested name but stays on the hub when the name is unknown, so
 * one test can click several buttons in turn.
 */
#include <gtest/gtest.h>

#include "Menus/Framework/MenuButton.h"
#include "Menus/Settings/SettingsAudio.h"
#include "Menus/Settings/SettingsHub.h"
#include "Menus/Settings/SettingsTestSupport.h"

namespace {

using GameMenu::CMenuButton;
using GameMenu::CMenuSettings;

class SettingsHubTest : public settingstest::SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        Texts({{11524, "Settings"},
               {11600, "Rules"},
               {11601, "Video"},
               {11602, "Audio"},
               {11603, "Controls"},
               {11510, "Back"}});
        hub = pages.Add(new CMenuSettings(&pages));
        // Entering the hub builds its elements and records the first page change, which the counts
        // below include.
        ASSERT_TRUE(pages.ChangeScreen(CMenuSettings::kName));
    }
    // The index follows the element list: 0 to 3 are the areas from top to bottom and 4 is Back.
    // at() throws on a list that is too short.
    CMenuButton* Button(std::size_t i) const { return static_cast<CMenuButton*>(hub->GetElements().at(i)); }
    CMenuSettings* hub = nullptr;
};

TEST_F(SettingsHubTest, FourAreaButtonsStandInACentredColumnAboveBack) {
    ASSERT_EQ(hub->GetElements().size(), 5u);
    struct Case {
        const char* label;
        int toolTip;
        int y;
    };
    // The tool-tip ids do not follow the column: Audio has 21834 and Controls 21833.
    const Case cases[] = {{"Rules", 21831, 296}, {"Video", 21832, 344}, {"Audio", 21834, 392},
                          {"Controls", 21833, 440}};
    for (std::size_t i = 0; i < 4; ++i) {
        const CMenuButton* button = Button(i);
        EXPECT_EQ(button->GetName(), cases[i].label);
        EXPECT_EQ(button->GetToolTip(), cases[i].toolTip) << i;
        // A width of 256 centred on 1024 starts at (1024 - 256) / 2 = 384; the rows are 48 pixels
        // apart.
        EXPECT_EQ(button->GetSprite().GetPixelX(), 384) << i;
        EXPECT_EQ(button->GetSprite().GetPixelY(), cases[i].y) << i;
        EXPECT_EQ(button->GetSprite().GetPixelWidth(), 256) << i;
        EXPECT_EQ(button->GetSprite().GetPixelHeight(), 32) << i;
    }
    const CMenuButton* back = Button(4);
    EXPECT_EQ(back->GetName(), "Back");
    EXPECT_EQ(back->GetToolTip(), 21690);
    EXPECT_EQ(back->GetSprite().GetPixelX(), int(0.01f * 1024));
    EXPECT_EQ(back->GetSprite().GetPixelY(), int(0.79f * 768));
    EXPECT_EQ(hub->GetTitle(), "Settings");
    // The title reaches the canvas only when a frame is drawn.
    Frame();
    EXPECT_NE(canvas.FindText("Settings"), nullptr);
    EXPECT_GE(framesBegun, 1);
    EXPECT_EQ(framesBegun, framesEnded);
}

TEST_F(SettingsHubTest, EachButtonOpensItsArea) {
    const char* targets[] = {"SettingsGameCampaign", "SettingsVideoScreen", "GameAudio", "SettingsControlMouse"};
    for (std::size_t i = 0; i < 4; ++i) {
        const C_Sprite2D& sprite = Button(i)->GetSprite();
        ClickAt(sprite.GetPixelX() + 10, sprite.GetPixelY() + 10);
        Frame();
        EXPECT_EQ(pages.Last(), targets[i]);
        // None of them is registered here: the hub stays.
        EXPECT_EQ(pages.current, hub);
        // Moves the mouse off the button and runs a frame, so the next click starts afresh.
        MouseAt(0, 0);
        Frame();
    }
    // One change from SetUp and one for each of the four clicks.
    EXPECT_EQ(pages.changes.size(), 5u);
}

TEST_F(SettingsHubTest, EscapeAndBackLeadToTheMainMenu) {
    const char escape[2] = {27, 0};
    EXPECT_TRUE(hub->OnKeyPressed(escape));
    EXPECT_EQ(pages.Last(), "MainMenu");
    const C_Sprite2D& back = Button(4)->GetSprite();
    ClickAt(back.GetPixelX() + 5, back.GetPixelY() + 5);
    Frame();
    // SetUp, Escape and Back make three; the second request shows only in the count, as the name
    // is the same.
    EXPECT_EQ(pages.changes.size(), 3u);
    EXPECT_EQ(pages.Last(), "MainMenu");
}

TEST_F(SettingsHubTest, ASecondEntryKeepsTheBuiltHub) {
    pages.Add(new GameMenu::CMenuSettingsAudio(&pages));
    const GameMenu::Element* first = hub->GetElements().front();
    ASSERT_TRUE(pages.ChangeScreen("GameAudio"));
    Frame();
    ASSERT_TRUE(pages.ChangeScreen(CMenuSettings::kName));
    Frame();
    EXPECT_EQ(hub->GetElements().size(), 5u);
    // The same first element means that the list was kept, not built again with equal buttons.
    EXPECT_EQ(hub->GetElements().front(), first);
    // The audio page asked to be released after its visit; the hub did not.
    EXPECT_FALSE(pages.GetScreen("GameAudio")->IsBuilt());
    EXPECT_TRUE(hub->IsBuilt());
}

}  // namespace
