#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Menus/Framework/MenuButton.h"
#include "Menus/Framework/MenuComboBox.h"
#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Framework/MenuScroll.h"
#include "Menus/Settings/SettingsTestSupport.h"
#include "Menus/Settings/SettingsVideo.h"

namespace {

using GameMenu::CMenuSettingsVideo;

// A video page with one slider standing for FAR_PLANE (position = FAR_PLANE / 1000), written by
// the camera group's writer.
class StubVideoPage : public CMenuSettingsVideo {
public:
    StubVideoPage(const char* name, GameMenu::IScreenManager* manager) : CMenuSettingsVideo(name, manager) {}
    bool Build() override {
        CMenuSettingsVideo::Build();
        InitLayout();
        slider = AddPlainScroll({}, 10, 0.3f, 0.5f, 0.2f);
        for (int i = 0; i < kPageCount; ++i)
            if (GetName() == kPageNames[i]) GetTab(i)->Disable();
        Populate();
        return true;
    }
    void Populate() override {
        ++populates;
        C_Config& config = *C_Config::GetInstancePtr();
        ShowPreset(config.CALIDAD_GRAFICA_GENERAL);
        if (config.CALIDAD_GRAFICA_GENERAL == 0 && !m_forceReload) return;
        m_forceReload = false;
        slider->SetPosition(int(config.FAR_PLANE / 1000.0f));
    }
    void ApplyChanges() override {
        ++applies;
        C_Config& config = *C_Config::GetInstancePtr();
        config.FAR_PLANE = float(slider->GetPosition() * 1000);
        if (!config.SaveVideoCameraConfig()) ShowWriteFailure();
    }
    GameMenu::CMenuScroll* slider = nullptr;
    int populates = 0, applies = 0;
};

class SettingsVideoTest : public settingstest::SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        screen = pages.Add(new StubVideoPage("SettingsVideoScreen", &pages));
        camera = pages.Add(new StubVideoPage("SettingsVideoCamera", &pages));
        pages.Add(new StubVideoPage("SettingsVideoTextures", &pages));
        pages.Add(new StubVideoPage("Settings", &pages));
        testsupport::WriteFile(dir.Path() / "VideoUltraHigh.ini", "FAR_PLANE=5000\nFAR_PLANE_OBJECTS=5000\n");
        testsupport::WriteFile(dir.Path() / "VideoHigh.ini", "FAR_PLANE=4000\nFAR_PLANE_OBJECTS=3000\n");
        testsupport::WriteFile(dir.Path() / "VideoMedium.ini", "FAR_PLANE=3000\nFAR_PLANE_OBJECTS=2000\n");
        testsupport::WriteFile(dir.Path() / "VideoLow.ini", "FAR_PLANE=2000\nFAR_PLANE_OBJECTS=1000\n");
    }
    void TearDown() override {
        GameMenu::SetVideoMemoryClassHook(nullptr);
        SettingsTest::TearDown();
    }
    // Opens the preset list and picks an item, by clicks, as one frame each.
    void PickPreset(StubVideoPage* page, int item) {
        GameMenu::CMenuComboBox* combo = page->GetPresetCombo();
        const C_Sprite2D& head = combo->GetSprite(0);
        const float x = head.GetX() + 4.0f, y = head.GetY() + 4.0f;
        ClickAt(int(x), int(y));
        Frame();
        ASSERT_TRUE(combo->IsOpen());
        const C_Sprite2D& row = combo->GetSprite(item + 1);
        ClickAt(int(row.GetX() + 4.0f), int(row.GetY() + 4.0f));
        Frame();
        MouseAt(0, 0);
    }
    StubVideoPage* screen = nullptr;
    StubVideoPage* camera = nullptr;
};

TEST_F(SettingsVideoTest, TheFrameHoldsSixteenElementsInOrderAndStartsLocked) {
    ASSERT_TRUE(pages.ChangeScreen("SettingsVideoScreen"));
    const auto& elements = screen->GetElements();
    // The frame's sixteen, then the stub's slider.
    ASSERT_EQ(elements.size(), 17u);
    EXPECT_EQ(elements[1], screen->GetPresetCombo());
    for (int i = 0; i < 7; ++i) {
        const int order[7] = {5, 6, 4, 3, 2, 0, 1};  // screen, textures, models, environment, effects, camera, campaign
        float x = 0, y = 0;
        GameMenu::CMenuButton* tab = screen->GetTab(order[i]);
        EXPECT_EQ(elements[4 + i], tab);
        tab->GetPosition(x, y);
        EXPECT_NEAR(x, 0.024f, 1.0f / 1024);
        EXPECT_NEAR(y, 0.39f + 0.05f * float(i), 1.0f / 768);
    }
    EXPECT_EQ(elements[13], screen->GetApplyButton());
    EXPECT_EQ(elements[15], screen->GetConfirmWindow());
    EXPECT_FALSE(screen->GetApplyButton()->IsEnabled());
    EXPECT_FALSE(screen->GetConfirmWindow()->IsOpen());
    // The defaults' medium preset is shown and its file's values loaded.
    EXPECT_EQ(screen->GetPresetCombo()->GetSelectedIndex(), 2);
    EXPECT_EQ(Config().FAR_PLANE, 3000.0f);
    EXPECT_EQ(screen->slider->GetPosition(), 3);
    EXPECT_EQ(screen->populates, 1);
    Frame();
    EXPECT_FALSE(screen->GetApplyButton()->IsEnabled());
}

TEST_F(SettingsVideoTest, ItemsAndValuesSwapOnlyAtTheEnds) {
    const int values[5] = {4, 1, 2, 3, 0};
    for (int item = 0; item < 5; ++item) {
        EXPECT_EQ(CMenuSettingsVideo::ValueOfItem(item), values[item]);
        EXPECT_EQ(CMenuSettingsVideo::ItemOfValue(values[item]), item);
    }
}

}  // namespace
