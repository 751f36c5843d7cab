/*
 * Drives the mouse settings page the way a player would: a test places the pointer, runs a frame,
 * then checks the widgets, the config in memory, the config file and the screen that was requested
 * last. The slider position and the check box hold the pending values, Apply carries them to the
 * config and the file, and leaving with Back carries nothing over. Widget state follows the
 * frames, so an input has to be set before Frame() and results such as the state of Apply are read
 * after it. The failure case removes the file and then follows the error window until a later
 * write succeeds.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Menus/Framework/MenuCheckbox.h"
#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Framework/MenuScroll.h"
#include "Menus/Framework/MenuTitle.h"
#include "Menus/Settings/SettingsControlCamera.h"
#include "Menus/Settings/SettingsControlMouse.h"
#include "Menus/Settings/SettingsTestSupport.h"

namespace {

using GameMenu::CMenuSettingsControl;
using GameMenu::CMenuSettingsControlMouse;

// Stands for the hub and the keyboard page: the pages are left and entered again by name.
class PlainPage : public GameMenu::IScreen {
public:
    PlainPage(const char* name, GameMenu::IScreenManager* manager) : IScreen(name, manager) {}
    bool Build() override { return true; }
    void OnBack() override {}
};

// Fixture with the mouse page and two plain neighbours registered in the same manager, so tabs,
// Back and Escape have real names to switch to. Nothing is entered in SetUp, so a test can look at
// the file or the config before the page is built.
class SettingsControlMouseTest : public settingstest::SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        // The caption and failure tests compare against these exact strings, so they have to be in
        // place before the page is entered.
        Texts({{11884, "The settings could not be saved."}, {11858, "Mouse speed"}, {11859, "Swap mouse buttons"}});
        pages.Add(new PlainPage("Settings", &pages));
        pages.Add(new PlainPage(CMenuSettingsControl::kKeyboardScreen, &pages));
        mouse = pages.Add(new CMenuSettingsControlMouse(&pages));
    }
    void Enter() {
        // A failed ASSERT in this helper ends the helper and not the calling test, so the checks
        // that follow in the test still run. The frame afterwards lets the page settle its Apply
        // state before the first check.
        ASSERT_TRUE(pages.ChangeScreen(CMenuSettingsControl::kMouseScreen));
        Frame();
    }
    // Integer halves keep the point inside the sprite: left 100 and width 51 give 100 + 25 = 125.
    static int CentreX(const C_Sprite2D& s) { return s.GetPixelX() + s.GetPixelWidth() / 2; }
    static int CentreY(const C_Sprite2D& s) { return s.GetPixelY() + s.GetPixelHeight() / 2; }
    // A click (the release) on a sprite, as one frame.
    void ClickOn(const C_Sprite2D& s) {
        ClickAt(CentreX(s), CentreY(s));
        Frame();
        // Leaves the pointer on the sprite for whatever frame the test runs next.
        MouseAt(CentreX(s), CentreY(s));
    }
    // Press on a sprite in one frame, release in the next.
    void PressAndRelease(const C_Sprite2D& s) {
        // Two frames pass in total, one that sees the press and one inside Release. The slider
        // arrows need this form because they react to the press and not to a completed click.
        PressAt(CentreX(s), CentreY(s));
        Frame();
        Release(s);
    }
    void Release(const C_Sprite2D& s) {
        MouseAt(CentreX(s), CentreY(s));
        // The flags are set after the pointer is placed and before Frame, so a single frame sees
        // the button up and the release at the same spot.
        GameMenu::GetMenuMouse().leftHeld = false;
        GameMenu::GetMenuMouse().leftReleased = true;
        Frame();
        MouseAt(CentreX(s), CentreY(s));
    }
    // The frame's Back button (after the three tabs and the bar).
    GameMenu::CMenuButton* BackButton() const { return static_cast<GameMenu::CMenuButton*>(mouse->GetElements()[4]); }
    void ClickApply() { ClickOn(mouse->GetApplyButton()->GetSprite()); }
    // Tests run another Frame after an apply before reading this, because the button is brought up
    // to date by the frame and not by the click itself.
    bool ApplyEnabled() const { return mouse->GetApplyButton()->IsEnabled(); }

    CMenuSettingsControlMouse* mouse = nullptr;
};

TEST_F(SettingsControlMouseTest, BuildsTheTwoRowsUnderTheFrameWithItsOwnTabDisabled) {
    Enter();
    ASSERT_NE(mouse->GetSensitivity(), nullptr);
    ASSERT_NE(mouse->GetSwapButtonsCheck(), nullptr);
    // One position for each speed from 1 to 20, so position and speed differ by one.
    EXPECT_EQ(mouse->GetSensitivity()->GetCount(), 20);
    EXPECT_TRUE(mouse->GetMouseTab()->IsDisabled());
    EXPECT_FALSE(mouse->GetKeyboardTab()->IsDisabled());
    EXPECT_FALSE(mouse->GetApplyButton()->IsEnabled());
    // The captions sit at the rows' corners: (0.19, 0.3) and one row step of 0.0947917 below.
    int titles = 0;
    for (GameMenu::Element* e : mouse->GetElements()) {
        // The element list mixes widget types; the cast picks out the captions and skips the rest.
        auto* title = dynamic_cast<GameMenu::CMenuTitle*>(e);
        if (!title) continue;
        const float y = title->GetText() == "Mouse speed" ? 0.3f : 0.3947917f;
        // The tolerance is one and a half pixels of a 1024 by 768 screen, which absorbs the
        // rounding of fractions to whole pixels.
        EXPECT_NEAR(title->GetLeftPiece().GetX(), 0.19f, 1.5f / 1024) << title->GetText();
        EXPECT_NEAR(title->GetLeftPiece().GetY(), y, 1.5f / 768) << title->GetText();
        ++titles;
    }
    // Without this count the loop would also pass with no captions at all.
    EXPECT_EQ(titles, 2);
    // The slider hangs under its caption, the check box right of its own.
    EXPECT_GT(mouse->GetSensitivity()->GetTrack().GetY(), 0.3f + 0.02f);
    EXPECT_GT(mouse->GetSwapButtonsCheck()->GetSprite().GetX(), 0.19f + 0.16f);
    // The current page's tab does nothing; the keyboard tab goes to its page.
    ClickOn(mouse->GetMouseTab()->GetSprite());
    EXPECT_TRUE(pages.IsCurrentScreen(CMenuSettingsControl::kMouseScreen));
    // The single change is the one made by Enter, so the click on the disabled tab added none.
    EXPECT_EQ(pages.changes.size(), 1u);
    ClickOn(mouse->GetKeyboardTab()->GetSprite());
    EXPECT_EQ(pages.Last(), CMenuSettingsControl::kKeyboardScreen);
}

TEST_F(SettingsControlMouseTest, TheSliderShowsTheSpeedLessOneAndOutOfRangeSpeedsAtTheNearestEnd) {
    // The game's defaults file says 10.
    EXPECT_EQ(FileKey("MOUSE_SENSITIVITY"), 10);
    Enter();
    EXPECT_EQ(mouse->GetSensitivity()->GetPosition(), 9);
    // Position is speed less one, held within 0 to 19. Speed 21 would give 20, one past the end,
    // and becomes 19; speed 0 would give -1 and becomes 0.
    const struct {
        int speed, position;
    } cases[] = {{1, 0}, {10, 9}, {20, 19}, {21, 19}, {400, 19}, {0, 0}, {-1, 0}};
    for (const auto& c : cases) {
        Config().MOUSE_SENSITIVITY = c.speed;
        // Populate reads the config in memory again, so each case replaces the position left by
        // the one before without touching the file.
        mouse->Populate();
        EXPECT_EQ(mouse->GetSensitivity()->GetPosition(), c.position) << c.speed;
    }
    Config().SWITCH_MOUSE_BUTTONS = true;
    mouse->Populate();
    EXPECT_TRUE(mouse->GetSwapButtonsCheck()->IsChecked());
}

TEST_F(SettingsControlMouseTest, MovingTheSliderEnablesApplyAtOnceAndTheLastPositionWritesTwenty) {
    Enter();
    EXPECT_FALSE(ApplyEnabled());
    // Only the press is sent here, which shows that the arrow steps from 9 to 10 and unlocks Apply
    // before the button is let go.
    PressAt(CentreX(mouse->GetSensitivity()->GetSecondArrow()), CentreY(mouse->GetSensitivity()->GetSecondArrow()));
    Frame();
    EXPECT_EQ(mouse->GetSensitivity()->GetPosition(), 10);
    EXPECT_TRUE(ApplyEnabled());  // in the frame of the press
    Release(mouse->GetSensitivity()->GetSecondArrow());
    EXPECT_FALSE(mouse->GetSensitivity()->IsDragging());
    EXPECT_TRUE(ApplyEnabled());

    // A press at the track's right end drags the thumb to the last position.
    const C_Sprite2D& track = mouse->GetSensitivity()->GetTrack();
    // Left plus width is already one pixel past the track, hence the minus one: left 100 and width
    // 200 give 299, the last pixel that still hits it.
    PressAt(track.GetPixelX() + track.GetPixelWidth() - 1, CentreY(track));
    Frame();
    Release(track);
    ASSERT_EQ(mouse->GetSensitivity()->GetPosition(), 19);

    // Taken right before the click, so the comparison below holds nothing but what Apply wrote.
    const std::string before = ReadConfig();
    ClickApply();
    EXPECT_EQ(FileKey("MOUSE_SENSITIVITY"), 20);
    EXPECT_EQ(Config().MOUSE_SENSITIVITY, 20);
    EXPECT_EQ(ChangedKeys(before, ReadConfig()), std::set<std::string>{"MOUSE_SENSITIVITY"});
    // The game's own pointer speed follows at once.
    int speed = 0;
    // Asks the system for the speed, because a correct config value alone would not show that it
    // was put into effect. Position 19 plus one gives the expected 20.
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETMOUSESPEED, 0, &speed, 0));
    EXPECT_EQ(speed, 20);
    Frame();
    EXPECT_FALSE(ApplyEnabled());
    // The page must also stop counting as changed, or Apply would unlock again in a later frame.
    EXPECT_FALSE(mouse->HasActiveElement());
}

TEST_F(SettingsControlMouseTest, TickingTheSwapBoxEnablesApplyWhichWritesOnlyTheSwapKey) {
    Enter();
    ClickOn(mouse->GetSwapButtonsCheck()->GetSprite());
    EXPECT_TRUE(mouse->GetSwapButtonsCheck()->IsChecked());
    Frame();
    EXPECT_TRUE(ApplyEnabled());
    const std::string before = ReadConfig();
    ClickApply();
    EXPECT_EQ(FileKey("SWITCH_MOUSE_BUTTONS"), 1);
    EXPECT_TRUE(Config().SWITCH_MOUSE_BUTTONS);
    // The slider was not touched, so its key must not show up among the changes even though both
    // rows belong to the same page.
    EXPECT_EQ(ChangedKeys(before, ReadConfig()), std::set<std::string>{"SWITCH_MOUSE_BUTTONS"});
    Frame();
    EXPECT_FALSE(ApplyEnabled());
}

TEST_F(SettingsControlMouseTest, BackKeepsTheUnappliedChangeForTheNextVisitWithoutAQuestion) {
    Enter();
    PressAndRelease(mouse->GetSensitivity()->GetFirstArrow());
    // The arrow moved the slider from 9 to 8. This is an ASSERT because the rest of the test is
    // about that pending step.
    ASSERT_EQ(mouse->GetSensitivity()->GetPosition(), 8);
    const std::string before = ReadConfig();
    ClickOn(BackButton()->GetSprite());
    EXPECT_EQ(pages.Last(), "Settings");
    EXPECT_TRUE(pages.IsCurrentScreen("Settings"));
    EXPECT_EQ(mouse->GetFailureWindow(), nullptr);
    // Neither the file nor the config in memory may take the pending value; both still stand for
    // speed 10.
    EXPECT_EQ(ReadConfig(), before);
    EXPECT_EQ(Config().MOUSE_SENSITIVITY, 10);

    // One frame passes on the hub, so any work left over from leaving the page is done before it
    // is entered again.
    Frame();
    ASSERT_TRUE(pages.ChangeScreen(CMenuSettingsControl::kMouseScreen));
    Frame();
    // The config would give position 9, so 8 shows that a second visit keeps the widgets and does
    // not fill them from the config.
    EXPECT_EQ(mouse->GetSensitivity()->GetPosition(), 8);
    EXPECT_TRUE(ApplyEnabled());
    // Escape goes back the same way.
    mouse->OnKeyPressed("\x1b");
    EXPECT_EQ(pages.Last(), "Settings");
}

TEST_F(SettingsControlMouseTest, AFailedWriteIsLoggedAndShownAndApplyStaysEnabled) {
    Enter();
    // Moves the slider from 9 to 10, a pending speed of 11 that the final write has to deliver.
    PressAndRelease(mouse->GetSensitivity()->GetSecondArrow());
    // Nothing can be written where the file was.
    std::filesystem::remove(ConfigFile());
    ClickApply();
    EXPECT_NE(LogText().find("GameMenu::CMenuSettingsControlMouse::ApplyChanges"), std::string::npos) << LogText();
    // Fetched only now, because the page has no failure window until a write has failed.
    GameMenu::CMenuConfirmationWindow* window = mouse->GetFailureWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsOpen());
    EXPECT_EQ(window->GetText(), "The settings could not be saved.");
    EXPECT_EQ(window->GetNumButtons(), 1);
    EXPECT_EQ(mouse->GetElements().back(), window);
    Frame();
    EXPECT_TRUE(ApplyEnabled());
    // The change is still unsaved, so the page goes on counting as changed and Apply can be tried
    // again.
    EXPECT_TRUE(mouse->HasActiveElement());

    // While open the window alone takes the mouse: Back is not reached.
    ClickOn(BackButton()->GetSprite());
    EXPECT_TRUE(pages.IsCurrentScreen(CMenuSettingsControl::kMouseScreen));
    EXPECT_TRUE(window->IsOpen());
    // Closing the window only acknowledges the message; the pending change outlives it, as the
    // next check of Apply shows.
    ClickOn(window->GetButtons()[0]->GetSprite());
    EXPECT_FALSE(window->IsOpen());
    Frame();
    EXPECT_TRUE(ApplyEnabled());

    // With the file back, the same Apply writes and locks.
    WriteConfig(Defaults());
    ClickApply();
    // The restored file holds the default 10, so 11 can only come from the change kept since the
    // failed attempt.
    EXPECT_EQ(FileKey("MOUSE_SENSITIVITY"), 11);
    EXPECT_FALSE(window->IsOpen());
    Frame();
    EXPECT_FALSE(ApplyEnabled());
}

}  // namespace
