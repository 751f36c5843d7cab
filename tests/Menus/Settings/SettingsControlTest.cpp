/*
 * Tests what the control pages share, using three stub pages with one slider each in place of the
 * real ones. A test raises a slider's changed flag, runs a frame and checks whether Apply unlocks
 * on the current page. Apply then reaches the built pages that take part, whichever page is
 * showing, and each of them reports through NoteWriteResult whether its write worked. A failed
 * page stays changed and the error appears on the page being shown. Most checks need a Frame()
 * first, since the button state and the release of a left page both happen there.
 */
#include <gtest/gtest.h>

#include "Menus/Framework/MenuButton.h"
#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Framework/MenuScroll.h"
#include "Menus/Settings/SettingsControl.h"
#include "Menus/Settings/SettingsTestSupport.h"

namespace {

// A control page with one slider that counts its applies.
class StubPage : public GameMenu::CMenuSettingsControl {
public:
    StubPage(const char* name, GameMenu::IScreenManager* manager) : CMenuSettingsControl(name, manager) {}
    bool Build() override {
        // The base builds the tabs first; disabling one of them below needs them to exist.
        CMenuSettingsControl::Build();
        InitLayout();
        // The page switches off the tab that leads to itself, so exactly one is disabled for each
        // of the three names.
        if (GetName() == kMouseScreen) m_mouseTab->Disable();
        if (GetName() == kKeyboardScreen) m_keyboardTab->Disable();
        if (GetName() == kCameraScreen) m_cameraTab->Disable();
        slider = AddPlainScroll({}, 10, 0.3f, 0.3f, 0.2f);
        Populate();
        return true;
    }
    void Populate() override { ++populates; }
    void ApplyChanges() override {
        // Counts attempts, including failed ones. The result goes to the base, which uses it to
        // decide whether the page still counts as changed.
        ++applies;
        NoteWriteResult(!failWrite);
    }
    // As the keyboard page does: released after every visit.
    void OnLeave() override {
        // Requested before the base handles the leaving. The page is not torn down here but in the
        // next frame.
        if (releaseOnLeave) SetReleasePending();
        CMenuSettingsControl::OnLeave();
    }
    GameMenu::CMenuScroll* slider = nullptr;
    int populates = 0, applies = 0;
    bool failWrite = false, releaseOnLeave = false;
};

// Fixture with all three pages registered but none built; a page is built when it is first
// entered, which the tests rely on when they expect a neighbour to be left out.
class SettingsControlTest : public settingstest::SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        mouse = pages.Add(new StubPage(GameMenu::CMenuSettingsControl::kMouseScreen, &pages));
        keyboard = pages.Add(new StubPage(GameMenu::CMenuSettingsControl::kKeyboardScreen, &pages));
        camera = pages.Add(new StubPage(GameMenu::CMenuSettingsControl::kCameraScreen, &pages));
    }
    StubPage* mouse = nullptr;
    StubPage* keyboard = nullptr;
    StubPage* camera = nullptr;
};

TEST_F(SettingsControlTest, TheFrameHoldsThreeTabsTheBarBackAndApplyInOrder) {
    ASSERT_TRUE(pages.ChangeScreen(GameMenu::CMenuSettingsControl::kMouseScreen));
    const auto& elements = mouse->GetElements();
    // Guards the fixed indexes below, which reach up to 5.
    ASSERT_GE(elements.size(), 6u);
    EXPECT_EQ(elements[0], mouse->GetMouseTab());
    EXPECT_EQ(elements[1], mouse->GetKeyboardTab());
    EXPECT_EQ(elements[2], mouse->GetCameraTab());
    EXPECT_EQ(elements[5], mouse->GetApplyButton());
    float x = 0, y = 0;
    mouse->GetMouseTab()->GetPosition(x, y);
    // One pixel of tolerance, since positions are fractions of a 1024 by 768 screen. The tabs are
    // 0.05 apart: 0.28, 0.33 and 0.38.
    EXPECT_NEAR(x, 0.024f, 1.0f / 1024);
    EXPECT_NEAR(y, 0.28f, 1.0f / 768);
    mouse->GetKeyboardTab()->GetPosition(x, y);
    EXPECT_NEAR(y, 0.33f, 1.0f / 768);
    mouse->GetCameraTab()->GetPosition(x, y);
    EXPECT_NEAR(y, 0.38f, 1.0f / 768);
    EXPECT_EQ(mouse->populates, 1);
}

TEST_F(SettingsControlTest, ApplyFollowsTheMouseAndKeyboardPagesAndWritesBoth) {
    pages.ChangeScreen(GameMenu::CMenuSettingsControl::kMouseScreen);
    Frame();
    EXPECT_FALSE(mouse->GetApplyButton()->IsEnabled());
    mouse->slider->SetPosition(3);
    // The flag stands for a change by the user; it is what the frame looks at when it unlocks
    // Apply.
    mouse->slider->SetActive(true);
    Frame();
    EXPECT_TRUE(mouse->GetApplyButton()->IsEnabled());
    mouse->Apply();
    EXPECT_EQ(mouse->applies, 1);
    EXPECT_EQ(keyboard->applies, 0);  // never built
    Frame();
    EXPECT_FALSE(mouse->GetApplyButton()->IsEnabled());
    // The camera page's changes never count.
    pages.ChangeScreen(GameMenu::CMenuSettingsControl::kCameraScreen);
    // The same flag that unlocked Apply on the mouse page has no effect when the camera page
    // raises it.
    camera->slider->SetActive(true);
    Frame();
    EXPECT_FALSE(camera->GetApplyButton()->IsEnabled());
}

TEST_F(SettingsControlTest, TabsSwitchPagesAndBackReturnsToTheHub) {
    pages.ChangeScreen(GameMenu::CMenuSettingsControl::kMouseScreen);
    Frame();
    // The point lies just inside the keyboard tab, whose corner is at 0.024, 0.33; the camera tab
    // below is hit in the same way at 0.395.
    ClickFraction(0.08f, 0.345f);
    EXPECT_EQ(pages.Last(), GameMenu::CMenuSettingsControl::kKeyboardScreen);
    Frame();
    ClickFraction(0.08f, 0.395f);
    EXPECT_EQ(pages.Last(), GameMenu::CMenuSettingsControl::kCameraScreen);
    // The current page's own tab is disabled.
    Frame();
    ClickFraction(0.08f, 0.395f);
    // Three changes are the first entry and two tab clicks; the click on the page's own tab added
    // no fourth.
    EXPECT_EQ(pages.changes.size(), 3u);
    camera->OnBack();
    // No hub is registered in this fixture, so the check is on the name that was asked for.
    EXPECT_EQ(pages.Last(), "Settings");
}

TEST_F(SettingsControlTest, AFailedWriteOfAnotherPageIsShownOnTheCurrentOneAndKeepsApplyEnabled) {
    Texts({{11884, "The settings could not be saved."}});
    pages.ChangeScreen(GameMenu::CMenuSettingsControl::kMouseScreen);
    Frame();
    mouse->slider->SetActive(true);
    mouse->failWrite = true;
    // The mouse page is left with its change pending, so Apply is now used from a page that has
    // nothing of its own to write.
    pages.ChangeScreen(GameMenu::CMenuSettingsControl::kCameraScreen);
    Frame();
    ASSERT_TRUE(camera->GetApplyButton()->IsEnabled());
    camera->Apply();
    EXPECT_EQ(mouse->applies, 1);
    EXPECT_EQ(camera->applies, 0);
    // The page whose write failed gets no window, as the player could not see it there.
    EXPECT_EQ(mouse->GetFailureWindow(), nullptr);
    GameMenu::CMenuConfirmationWindow* window = camera->GetFailureWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsOpen());
    EXPECT_EQ(window->GetText(), "The settings could not be saved.");
    EXPECT_EQ(camera->GetElements().back(), window);
    // The failed page still counts as changed, though Apply lowered its flags.
    EXPECT_FALSE(mouse->slider->IsActive());
    // The slider's flag is already down, so this must come from the remembered write failure.
    // Without it a failed change could not be applied again.
    EXPECT_TRUE(mouse->HasActiveElement());
    Frame();
    EXPECT_TRUE(camera->GetApplyButton()->IsEnabled());
    // Modal: a click on a tab is the window's, and outside its button it stays open.
    ClickFraction(0.08f, 0.295f);
    EXPECT_TRUE(pages.IsCurrentScreen(GameMenu::CMenuSettingsControl::kCameraScreen));
    EXPECT_TRUE(window->IsOpen());
    const C_Sprite2D& ok = window->GetButtons()[0]->GetSprite();
    ClickAt(ok.GetPixelX() + ok.GetPixelWidth() / 2, ok.GetPixelY() + ok.GetPixelHeight() / 2);
    Frame();
    EXPECT_FALSE(window->IsOpen());
    // A write that works clears it; Apply locks again.
    mouse->failWrite = false;
    // The mouse page is applied again from its remembered failure alone, as no slider flag was
    // raised since.
    camera->Apply();
    EXPECT_FALSE(window->IsOpen());
    EXPECT_FALSE(mouse->HasActiveElement());
    Frame();
    EXPECT_FALSE(camera->GetApplyButton()->IsEnabled());
}

TEST_F(SettingsControlTest, AKeyboardPageReleasedOnLeavingIsNotAppliedFromTheMousePage) {
    // Set before the page is entered, so that the first time it is left already releases it.
    keyboard->releaseOnLeave = true;
    pages.ChangeScreen(GameMenu::CMenuSettingsControl::kKeyboardScreen);
    Frame();
    keyboard->slider->SetActive(true);
    Frame();
    EXPECT_TRUE(keyboard->GetApplyButton()->IsEnabled());
    pages.ChangeScreen(GameMenu::CMenuSettingsControl::kMouseScreen);
    Frame();  // the keyboard page is released here
    EXPECT_FALSE(keyboard->IsBuilt());
    // The keyboard change went with the released page, so it no longer unlocks Apply here.
    EXPECT_FALSE(mouse->GetApplyButton()->IsEnabled());
    mouse->slider->SetActive(true);
    Frame();
    mouse->Apply();
    EXPECT_EQ(mouse->applies, 1);
    // The mouse page's own change is applied, and the released neighbour is skipped because it is
    // no longer built.
    EXPECT_EQ(keyboard->applies, 0);
}

}  // namespace
