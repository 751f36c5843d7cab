/*
 * Checks a camera settings page that shows its configured values in locked controls, and that it
 * shares the Apply button's state with the mouse page. The fixture registers both pages but enters
 * neither, so a test can first alter the configuration with UseFileValue() and then call Enter()
 * or arrive through the mouse page. Clicks on the sliders and the combo box must leave everything
 * as it was, while Apply pressed here writes a change left pending on the mouse page.
 */
#include <gtest/gtest.h>

#include <string>

#include "Menus/Framework/MenuComboBox.h"
#include "Menus/Framework/MenuScroll.h"
#include "Menus/Framework/MenuTitle.h"
#include "Menus/Settings/SettingsControlCamera.h"
#include "Menus/Settings/SettingsControlMouse.h"
#include "Menus/Settings/SettingsTestSupport.h"

namespace {

using GameMenu::CMenuScroll;
using GameMenu::CMenuSettingsControl;
using GameMenu::CMenuSettingsControlCamera;

class SettingsControlCameraTest : public settingstest::SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        Texts({{11851, "Default camera"},
               {11852, "Standard"},
               {11853, "Free"},
               {11854, "Camera scroll speed"},
               {11855, "Camera zoom speed"},
               {11856, "Camera rotation speed"}});
        mouse = pages.Add(new GameMenu::CMenuSettingsControlMouse(&pages));
        camera = pages.Add(new CMenuSettingsControlCamera(&pages));
    }
    void Enter() {
        ASSERT_TRUE(pages.ChangeScreen(CMenuSettingsControl::kCameraScreen));
        Frame();
    }
    // The file with one key's value replaced, read again.
    void UseFileValue(const std::string& key, int value) {
        std::string text = Defaults();
        const std::size_t at = text.find("\n" + key + "=");
        ASSERT_NE(at, std::string::npos) << key;
        const std::size_t end = text.find('\n', at + 1);
        text.replace(at + 1, end - at - 1, key + "=" + std::to_string(value));
        WriteConfig(text);
        ASSERT_TRUE(Config().Ini());
    }
    static int CentreX(const C_Sprite2D& s) { return s.GetPixelX() + s.GetPixelWidth() / 2; }
    static int CentreY(const C_Sprite2D& s) { return s.GetPixelY() + s.GetPixelHeight() / 2; }
    // A press in one frame and its release in the next, at the sprite's centre.
    void PressAndRelease(const C_Sprite2D& s) {
        PressAt(CentreX(s), CentreY(s));
        Frame();
        MouseAt(CentreX(s), CentreY(s));
        // Both flags are set by hand: the button is no longer held, and this frame is the one in
        // which it was let go. A control that acts on the press and one that acts on the release
        // both get their chance to react.
        GameMenu::GetMenuMouse().leftHeld = false;
        GameMenu::GetMenuMouse().leftReleased = true;
        Frame();
        MouseAt(CentreX(s), CentreY(s));
    }
    std::vector<CMenuScroll*> Sliders() const {
        return {camera->GetScrollSpeed(), camera->GetZoomSpeed(), camera->GetSpinSpeed()};
    }

    GameMenu::CMenuSettingsControlMouse* mouse = nullptr;
    CMenuSettingsControlCamera* camera = nullptr;
};

TEST_F(SettingsControlCameraTest, TheThirdTabLeadsToFourLockedRowsWithDimmedCaptions) {
    ASSERT_TRUE(pages.ChangeScreen(CMenuSettingsControl::kMouseScreen));
    Frame();
    const C_Sprite2D& tab = mouse->GetCameraTab()->GetSprite();
    // Goes through the tab itself rather than ChangeScreen, so the mouse page's link to this page
    // is tested too.
    ClickAt(CentreX(tab), CentreY(tab));
    Frame();
    ASSERT_TRUE(pages.IsCurrentScreen(CMenuSettingsControl::kCameraScreen));
    Frame();
    EXPECT_TRUE(camera->GetCameraTab()->IsDisabled());
    EXPECT_FALSE(camera->GetMouseTab()->IsDisabled());

    // Positions are fractions of the screen, with rows about 0.0948 apart, or 73 pixels of 768.
    // The tolerances below are 1.5 pixels turned into the same fractions.
    const struct {
        const char* caption;
        float y;
    } rows[] = {{"Camera scroll speed", 0.3f},
                {"Camera zoom speed", 0.3947917f},
                {"Camera rotation speed", 0.4895834f},
                {"Default camera", 0.5843751f}};
    // Counts the matched captions, because a caption missing from the page would otherwise skip
    // its checks without failing. Other titles on the page match no row and are passed over.
    int found = 0;
    for (GameMenu::Element* e : camera->GetElements()) {
        auto* title = dynamic_cast<GameMenu::CMenuTitle*>(e);
        if (!title) continue;
        for (const auto& row : rows) {
            if (title->GetText() != row.caption) continue;
            ++found;
            EXPECT_NEAR(title->GetLeftPiece().GetX(), 0.19f, 1.5f / 1024) << row.caption;
            EXPECT_NEAR(title->GetLeftPiece().GetY(), row.y, 1.5f / 768) << row.caption;
            EXPECT_TRUE(title->IsDimmed()) << row.caption;
        }
    }
    EXPECT_EQ(found, 4);
    for (CMenuScroll* slider : Sliders()) {
        ASSERT_NE(slider, nullptr);
        // Positions 0 to 25.
        EXPECT_EQ(slider->GetCount(), 26);
        EXPECT_TRUE(slider->IsDisabled());
    }
    ASSERT_NE(camera->GetCameraTypeCombo(), nullptr);
    EXPECT_TRUE(camera->GetCameraTypeCombo()->IsDisabled());
    EXPECT_EQ(camera->GetCameraTypeCombo()->GetItems(), (std::vector<std::string>{"Standard", "Free"}));
    EXPECT_FALSE(camera->HasActiveElement());
}

TEST_F(SettingsControlCameraTest, ShowsTheConfiguredValuesClampedToTheSliders) {
    UseFileValue("CAMERA_ZOOM_SPEED", 7);
    Enter();
    EXPECT_EQ(camera->GetZoomSpeed()->GetPosition(), 7);
    // The defaults' 50 is past the last position.
    EXPECT_EQ(camera->GetScrollSpeed()->GetPosition(), 25);
    EXPECT_EQ(camera->GetCameraTypeCombo()->GetSelectedIndex(), 0);

    // The order matters for the type: the first case selects 1 and the second goes back to 0, so
    // the last two expect the 0 that is already selected. Speeds are held to 0 and 25: -4 shows as
    // 0, 26 and 100 as 25.
    const struct {
        int type, scroll, zoom, spin;
        int shownType, shownScroll, shownZoom, shownSpin;
    } cases[] = {
        {1, 0, 25, 13, 1, 0, 25, 13},
        {0, -4, 26, 12, 0, 0, 25, 12},
        {7, 3, 4, 5, 0, 3, 4, 5},  // a type off the list keeps the selection
        {-1, 100, 1, 2, 0, 25, 1, 2},
    };
    for (const auto& c : cases) {
        Config().TIPO_CAMARA_POR_DEFECTO = c.type;
        Config().CAMERA_SCROLL_SPEED = c.scroll;
        Config().CAMERA_ZOOM_SPEED = c.zoom;
        Config().CAMERA_SPIN_SPEED = c.spin;
        // Reads the configuration into the existing controls, with no new visit needed.
        camera->Populate();
        EXPECT_EQ(camera->GetCameraTypeCombo()->GetSelectedIndex(), c.shownType) << c.type;
        EXPECT_EQ(camera->GetScrollSpeed()->GetPosition(), c.shownScroll) << c.scroll;
        EXPECT_EQ(camera->GetZoomSpeed()->GetPosition(), c.shownZoom) << c.zoom;
        EXPECT_EQ(camera->GetSpinSpeed()->GetPosition(), c.shownSpin) << c.spin;
    }
}

TEST_F(SettingsControlCameraTest, ClicksChangeNothingAndThePageWritesNothing) {
    // 7 lies between the ends 0 and 25, so a step by either arrow would show.
    UseFileValue("CAMERA_ZOOM_SPEED", 7);
    Enter();
    for (CMenuScroll* slider : Sliders()) {
        const int before = slider->GetPosition();
        PressAndRelease(slider->GetFirstArrow());
        PressAndRelease(slider->GetSecondArrow());
        PressAndRelease(slider->GetTrack());
        EXPECT_EQ(slider->GetPosition(), before);
    }
    GameMenu::CMenuComboBox* combo = camera->GetCameraTypeCombo();
    PressAndRelease(combo->GetArrow());
    PressAndRelease(combo->GetSprite(0));
    EXPECT_FALSE(combo->IsOpen());
    EXPECT_EQ(combo->GetSelectedIndex(), 0);
    EXPECT_FALSE(camera->HasActiveElement());
    EXPECT_FALSE(camera->GetApplyButton()->IsEnabled());

    // Its own apply, if ever asked for, leaves the file and the configured speeds alone.
    const std::string before = ReadConfig();
    camera->ApplyChanges();
    EXPECT_EQ(ReadConfig(), before);
    // Still 50 although the slider can only show 25: taking the speeds over from the sliders would
    // cut the stored value down.
    EXPECT_EQ(Config().CAMERA_SCROLL_SPEED, 50);
    EXPECT_EQ(Config().CAMERA_ZOOM_SPEED, 7);
}

TEST_F(SettingsControlCameraTest, ApplyHereWritesTheMousePagesPendingChangeOnly) {
    ASSERT_TRUE(pages.ChangeScreen(CMenuSettingsControl::kMouseScreen));
    Frame();
    mouse->GetSensitivity()->SetPosition(4);
    // Marks the slider as touched, so the mouse page has a change pending when the screen switches
    // without an Apply.
    mouse->GetSensitivity()->SetActive(true);
    ASSERT_TRUE(pages.ChangeScreen(CMenuSettingsControl::kCameraScreen));
    Frame();
    EXPECT_TRUE(camera->GetApplyButton()->IsEnabled());
    const std::string before = ReadConfig();
    const C_Sprite2D& apply = camera->GetApplyButton()->GetSprite();
    ClickAt(CentreX(apply), CentreY(apply));
    Frame();
    MouseAt(0, 0);
    // One key only: the camera speeds, clamped on screen, must not slip into the file with it.
    EXPECT_EQ(ChangedKeys(before, ReadConfig()), std::set<std::string>{"MOUSE_SENSITIVITY"});
    // The file holds the slider position plus one: position 4 is stored as 5.
    EXPECT_EQ(FileKey("MOUSE_SENSITIVITY"), 5);
    Frame();
    EXPECT_FALSE(camera->GetApplyButton()->IsEnabled());
}

}  // namespace
