/*
 * Exercises the frame shared by the video settings pages: the preset list, the tabs, Apply,
 * auto-detect and the question on leaving. Stub pages with a single slider stand in for the real
 * ones, and the slider's value comes from FAR_PLANE, which differs in each preset file and so
 * tells which file was read. Pages share one configuration: a preset or detail change on one page
 * reaches the others that are built, and Apply runs on all of them. A page is built when it is
 * first entered, so tests about two pages enter the camera page before the screen page.
 */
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
    // The base builds the frame before anything is added to it, and the slider must exist before
    // Populate sets its position.
    bool Build() override {
        CMenuSettingsVideo::Build();
        InitLayout();
        // Ten positions, 0 to 9, which stand for FAR_PLANE values from 0 to 9000.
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
        // Custom has no values of its own to load, so the slider keeps what it shows. A forced
        // reload overrides that once; without it a new page opened with Custom would not show the
        // configured value.
        if (config.CALIDAD_GRAFICA_GENERAL == 0 && !m_forceReload) return;
        m_forceReload = false;
        // The cast cuts the fraction off: 3000 gives 3 and 1234 gives 1.
        slider->SetPosition(int(config.FAR_PLANE / 1000.0f));
    }
    void ApplyChanges() override {
        ++applies;
        C_Config& config = *C_Config::GetInstancePtr();
        // The inverse of Populate: position 6 becomes 6000. The configuration in memory is changed
        // before the save, so it keeps the new value when the save fails.
        config.FAR_PLANE = float(slider->GetPosition() * 1000);
        if (!config.SaveVideoCameraConfig()) ShowWriteFailure();
    }
    GameMenu::CMenuScroll* slider = nullptr;
    // Count the calls, so tests can tell that a page was applied or filled even where the values
    // would look the same.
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
        // The four files carry FAR_PLANE 5000, 4000, 3000 and 2000, so the slider position 5, 4, 3
        // or 2 identifies the preset that was loaded.
        testsupport::WriteFile(dir.Path() / "VideoUltraHigh.ini", "FAR_PLANE=5000\nFAR_PLANE_OBJECTS=5000\n");
        testsupport::WriteFile(dir.Path() / "VideoHigh.ini", "FAR_PLANE=4000\nFAR_PLANE_OBJECTS=3000\n");
        testsupport::WriteFile(dir.Path() / "VideoMedium.ini", "FAR_PLANE=3000\nFAR_PLANE_OBJECTS=2000\n");
        testsupport::WriteFile(dir.Path() / "VideoLow.ini", "FAR_PLANE=2000\nFAR_PLANE_OBJECTS=1000\n");
    }
    void TearDown() override {
        // The auto-detect test installs a lambda that refers to its loop variable. The hook must
        // not outlive that test, or a later call would use a variable that is gone.
        GameMenu::SetVideoMemoryClassHook(nullptr);
        SettingsTest::TearDown();
    }
    // Opens the preset list and picks an item, by clicks, as one frame each.
    void PickPreset(StubVideoPage* page, int item) {
        // Sprite 0 is the closed box and the rows of the list follow, so item n is sprite n + 1.
        // The list needs a frame to open before a row can be clicked.
        GameMenu::CMenuComboBox* combo = page->GetPresetCombo();
        const C_Sprite2D& head = combo->GetSprite(0);
        ClickAt(head.GetPixelX() + 4, head.GetPixelY() + 4);
        Frame();
        ASSERT_TRUE(combo->IsOpen());
        const C_Sprite2D& row = combo->GetSprite(item + 1);
        ClickAt(row.GetPixelX() + 4, row.GetPixelY() + 4);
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
    // The fixed places in the frame's part of the list: the preset list at 1, the seven tabs at 4
    // to 10, Apply at 13 and the question at 15.
    EXPECT_EQ(elements[1], screen->GetPresetCombo());
    for (int i = 0; i < 7; ++i) {
        const int order[7] = {5, 6, 4, 3, 2, 0, 1};  // screen, textures, models, environment, effects, camera, campaign
        float x = 0, y = 0;
        GameMenu::CMenuButton* tab = screen->GetTab(order[i]);
        EXPECT_EQ(elements[4 + i], tab);
        tab->GetPosition(x, y);
        // The tolerance is one pixel at 1024x768. Tabs stand 0.05 apart, so the seventh is
        // expected at 0.39 + 6 * 0.05 = 0.69.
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
    // Filling the widgets must not count as a change by the player, so Apply is still locked after
    // a frame.
    Frame();
    EXPECT_FALSE(screen->GetApplyButton()->IsEnabled());
}

TEST_F(SettingsVideoTest, ItemsAndValuesSwapOnlyAtTheEnds) {
    // The list starts with Ultra High and ends with Custom, stored as 4 and 0. Items 1 to 3 equal
    // their stored values, so both conversions swap the ends and pass the middle through.
    const int values[5] = {4, 1, 2, 3, 0};
    for (int item = 0; item < 5; ++item) {
        EXPECT_EQ(CMenuSettingsVideo::ValueOfItem(item), values[item]);
        EXPECT_EQ(CMenuSettingsVideo::ItemOfValue(values[item]), item);
    }
}

TEST_F(SettingsVideoTest, CustomReadsNoFileAndUnlocksEveryBuiltPage) {
    pages.ChangeScreen("SettingsVideoCamera");
    pages.ChangeScreen("SettingsVideoScreen");
    Frame();
    // Set after the page was entered, since entering loads the medium file. Reading any preset
    // file from here on would replace 1234.
    Config().FAR_PLANE = 1234.0f;
    PickPreset(screen, 4);
    EXPECT_EQ(Config().CALIDAD_GRAFICA_GENERAL, 0);
    EXPECT_EQ(Config().FAR_PLANE, 1234.0f);
    // A reload would have moved the slider to 1.
    EXPECT_EQ(screen->slider->GetPosition(), 3);  // the widgets keep what they show
    EXPECT_TRUE(screen->GetApplyButton()->IsEnabled());
    EXPECT_TRUE(camera->GetApplyButton()->IsEnabled());
    EXPECT_EQ(camera->GetPresetCombo()->GetSelectedIndex(), 4);
    EXPECT_EQ(ReadConfig(), Defaults());
}

TEST_F(SettingsVideoTest, UltraHighStoresFourLoadsItsFileAndWritesOnlyOnApply) {
    pages.ChangeScreen("SettingsVideoCamera");
    pages.ChangeScreen("SettingsVideoScreen");
    Frame();
    // Item 0 is stored as value 4.
    PickPreset(screen, 0);
    EXPECT_EQ(Config().CALIDAD_GRAFICA_GENERAL, 4);
    EXPECT_EQ(Config().FAR_PLANE, 5000.0f);
    EXPECT_EQ(screen->slider->GetPosition(), 5);
    // The camera page is not on display, yet it is filled again because it is built.
    EXPECT_EQ(camera->slider->GetPosition(), 5);
    EXPECT_EQ(camera->GetPresetCombo()->GetSelectedIndex(), 0);
    EXPECT_TRUE(screen->GetApplyButton()->IsEnabled());
    EXPECT_TRUE(camera->GetApplyButton()->IsEnabled());
    EXPECT_EQ(ReadConfig(), Defaults());
    // A later frame keeps the preset: choosing it raised no detail change.
    Frame();
    EXPECT_EQ(screen->GetPresetCombo()->GetSelectedIndex(), 0);

    ClickFraction(0.5f, 0.81f);  // Apply
    EXPECT_EQ(screen->applies, 1);
    // Apply on one page runs the other built page's ApplyChanges as well.
    EXPECT_EQ(camera->applies, 1);
    EXPECT_EQ(FileKey("CALIDAD_GRAFICA_GENERAL"), 4);
    EXPECT_EQ(FileKey("FAR_PLANE"), 5000);
    // FAR_PLANE_OBJECTS is listed because the preset file sets it too and the camera group's
    // writer may store it.
    const std::set<std::string> allowed = {"CALIDAD_GRAFICA_GENERAL", "FAR_PLANE", "FAR_PLANE_OBJECTS"};
    for (const std::string& key : ChangedKeys(Defaults(), ReadConfig())) EXPECT_TRUE(allowed.count(key)) << key;
    Frame();
    EXPECT_FALSE(screen->GetApplyButton()->IsEnabled());
    EXPECT_FALSE(camera->GetApplyButton()->IsEnabled());
}

TEST_F(SettingsVideoTest, ChoosingTheSelectedItemAgainDoesNothing) {
    pages.ChangeScreen("SettingsVideoScreen");
    Frame();
    // Item 2 is Medium, which the defaults already select.
    PickPreset(screen, 2);
    Frame();
    EXPECT_FALSE(screen->GetApplyButton()->IsEnabled());
    EXPECT_EQ(Config().CALIDAD_GRAFICA_GENERAL, 2);
}

TEST_F(SettingsVideoTest, ADetailChangeOnAnyPageTurnsEveryPageToCustom) {
    pages.ChangeScreen("SettingsVideoCamera");
    pages.ChangeScreen("SettingsVideoScreen");
    Frame();
    // The change is made on the page that is not on display; the frame of the current page has to
    // notice it.
    camera->slider->SetPosition(8);
    camera->slider->SetActive(true);
    Frame();
    EXPECT_EQ(Config().CALIDAD_GRAFICA_GENERAL, 0);
    EXPECT_EQ(screen->GetPresetCombo()->GetSelectedIndex(), 4);
    EXPECT_EQ(camera->GetPresetCombo()->GetSelectedIndex(), 4);
    EXPECT_TRUE(screen->GetApplyButton()->IsEnabled());
    EXPECT_EQ(camera->slider->GetPosition(), 8);  // custom reloads nothing
    ClickFraction(0.5f, 0.81f);
    // FAR_PLANE is left out of the checks: both stubs write it from their own slider, 3 and 8
    // here, so the result depends on the order in which the pages are applied.
    EXPECT_EQ(FileKey("CALIDAD_GRAFICA_GENERAL"), 0);
    EXPECT_EQ(camera->applies, 1);
    EXPECT_EQ(screen->applies, 1);
}

// The list's first item is Ultra High; a value that names no preset must not pick it.
TEST_F(SettingsVideoTest, AMissingOrUnknownPresetValueIsCustomNeverUltraHigh) {
    struct Case {
        const char* what;
        bool dropKey;
        int inMemory;
    };
    // A missing key reads as 0. The other two values are put into memory after the file was read,
    // so the file itself stays valid.
    for (const Case& c : {Case{"missing", true, 0}, Case{"too high", false, 9}, Case{"negative", false, -3}}) {
        SCOPED_TRACE(c.what);
        std::string text = Defaults();
        if (c.dropKey) {
            const std::size_t at = text.find("CALIDAD_GRAFICA_GENERAL");
            ASSERT_NE(at, std::string::npos);
            // Removes the line with its line break: the length runs from the key to one past the
            // next '\n'.
            text.erase(at, text.find('\n', at) + 1 - at);
        }
        WriteConfig(text);
        ASSERT_TRUE(Config().Ini());
        if (!c.dropKey) Config().CALIDAD_GRAFICA_GENERAL = c.inMemory;
        Config().FAR_PLANE = 1234.0f;
        auto* page = new StubVideoPage("SettingsVideoScreen", &pages);
        // The fixture has already added a page of this name. The new one has to be found by
        // ChangeScreen, as the checks below look at its widgets.
        pages.current = nullptr;
        pages.Add(page);
        ASSERT_TRUE(pages.ChangeScreen("SettingsVideoScreen"));
        EXPECT_EQ(page->GetPresetCombo()->GetSelectedIndex(), 4);
        EXPECT_EQ(Config().CALIDAD_GRAFICA_GENERAL, 0);
        EXPECT_EQ(Config().FAR_PLANE, 1234.0f);
        // A new page loads its widgets even for Custom, so 1234 shows as position 1 and not as the
        // slider's start value.
        EXPECT_EQ(page->slider->GetPosition(), 1);
        // Turning the bad value into Custom is no change by the player, so there is nothing to
        // apply.
        EXPECT_FALSE(page->GetApplyButton()->IsEnabled());
        EXPECT_NE(LogText().find("is not a quality preset"), std::string::npos);
        pages.current = nullptr;
    }
}

TEST_F(SettingsVideoTest, AutoDetectPicksLowMediumOrHighByVideoMemoryAndNothingElse) {
    struct Case {
        int memoryClass, item, value;
        float farPlane;
    };
    // Classes 1, 2 and 3 give Low, Medium and High: class 1 selects item 3 and loads 2000. Class 4
    // and the unknown class 0 choose nothing, so Custom and 1234 remain.
    for (const Case& c : {Case{1, 3, 3, 2000.0f}, Case{2, 2, 2, 3000.0f}, Case{3, 1, 1, 4000.0f},
                          Case{4, 4, 0, 1234.0f}, Case{0, 4, 0, 1234.0f}}) {
        SCOPED_TRACE(c.memoryClass);
        GameMenu::SetVideoMemoryClassHook([&] { return c.memoryClass; });
        auto* page = new StubVideoPage("SettingsVideoScreen", &pages);
        pages.current = nullptr;
        pages.Add(page);
        // Starting from Custom keeps the entry from loading a preset file, so a changed FAR_PLANE
        // can be put down to auto-detect.
        Config().CALIDAD_GRAFICA_GENERAL = 0;
        Config().FAR_PLANE = 1234.0f;
        ASSERT_TRUE(pages.ChangeScreen("SettingsVideoScreen"));
        Frame();
        ClickFraction(0.5f, 0.86f);  // Auto-detect
        EXPECT_EQ(page->GetPresetCombo()->GetSelectedIndex(), c.item);
        EXPECT_EQ(Config().CALIDAD_GRAFICA_GENERAL, c.value);
        EXPECT_EQ(Config().FAR_PLANE, c.farPlane);
        pages.current = nullptr;
    }
}

TEST_F(SettingsVideoTest, VideoMemoryClassesFollowTheDevicesTextureMemory) {
    // The recording device of the fixture answers some memory; the class is one of the four.
    const int memoryClass = GameMenu::DetectVideoMemoryClass();
    // Class 0, which the auto-detect test feeds in as unknown, must not come from the detection
    // itself.
    EXPECT_GE(memoryClass, 1);
    EXPECT_LE(memoryClass, 4);
}

TEST_F(SettingsVideoTest, BackAsksOnlyWithUnappliedChangesAndYesDropsThem) {
    pages.ChangeScreen("SettingsVideoScreen");
    Frame();
    // Escape, with nothing changed: the page leaves without asking.
    screen->OnKeyPressed("\x1b");
    EXPECT_EQ(pages.Last(), "Settings");

    pages.ChangeScreen("SettingsVideoScreen");
    Frame();
    screen->slider->SetPosition(9);
    screen->slider->SetActive(true);
    Frame();
    ASSERT_TRUE(screen->GetApplyButton()->IsEnabled());
    screen->OnKeyPressed("\x1b");
    GameMenu::CMenuConfirmationWindow* window = screen->GetConfirmWindow();
    ASSERT_TRUE(window->IsOpen());
    // The question is element 15 of the frame, before the stub's slider. Opening it moves it to
    // the end of the list.
    EXPECT_EQ(screen->GetElements().back(), window);
    // No: everything stays.
    float x = 0, y = 0;
    window->GetButtons()[1]->GetPosition(x, y);
    ClickFraction(x + 0.01f, y + 0.01f);
    EXPECT_FALSE(window->IsOpen());
    EXPECT_EQ(pages.Last(), "SettingsVideoScreen");
    EXPECT_EQ(screen->slider->GetPosition(), 9);
    // While the window is open, the page behind it takes no click.
    screen->OnBack();
    ClickFraction(0.5f, 0.81f);
    // The click landed on Apply, which is enabled here, so a count of 0 shows that the window kept
    // it away.
    EXPECT_EQ(screen->applies, 0);
    ASSERT_TRUE(window->IsOpen());
    window->GetButtons()[0]->GetPosition(x, y);
    ClickFraction(x + 0.01f, y + 0.01f);
    EXPECT_EQ(pages.Last(), "Settings");
    // The change had turned the preset to Custom. Yes brings back value 2, and with it the medium
    // preset's 3000 and slider position 3.
    EXPECT_EQ(Config().CALIDAD_GRAFICA_GENERAL, 2);
    EXPECT_EQ(Config().FAR_PLANE, 3000.0f);
    EXPECT_EQ(screen->slider->GetPosition(), 3);
    EXPECT_FALSE(screen->GetApplyButton()->IsEnabled());
    EXPECT_EQ(ReadConfig(), Defaults());
}

TEST_F(SettingsVideoTest, AFailedWriteIsLoggedShownAndLeavesApplyEnabled) {
    Texts({{11790, "The settings could not be saved."}});
    pages.ChangeScreen("SettingsVideoCamera");
    pages.ChangeScreen("SettingsVideoScreen");
    Frame();
    screen->slider->SetPosition(6);
    screen->slider->SetActive(true);
    Frame();
    // With the file gone the save returns false, which is what makes the stub report a failure.
    std::filesystem::remove(ConfigFile());
    ClickFraction(0.5f, 0.81f);
    GameMenu::CMenuConfirmationWindow* failure = screen->GetFailureWindow();
    ASSERT_NE(failure, nullptr);
    EXPECT_TRUE(failure->IsOpen());
    EXPECT_EQ(failure->GetText(), "The settings could not be saved.");
    EXPECT_EQ(failure->GetNumButtons(), 1);
    EXPECT_EQ(camera->GetFailureWindow(), nullptr);  // shown where the player is
    EXPECT_TRUE(screen->GetApplyButton()->IsEnabled());
    EXPECT_NE(LogText().find("could not be written"), std::string::npos);
    // Modal: a tab click does nothing until OK.
    ClickFraction(0.05f, 0.445f);
    EXPECT_EQ(pages.Last(), "SettingsVideoScreen");
    float x = 0, y = 0;
    failure->GetButtons()[0]->GetPosition(x, y);
    ClickFraction(x + 0.01f, y + 0.01f);
    EXPECT_FALSE(failure->IsOpen());
    Frame();
    EXPECT_TRUE(screen->GetApplyButton()->IsEnabled());
    // Writable again: the next Apply goes through and locks.
    WriteConfig(Defaults());
    ClickFraction(0.5f, 0.81f);
    EXPECT_FALSE(failure->IsOpen());
    // The camera stub is built as well and writes the same key from its own slider, so the 6000 of
    // the screen page has to be written last.
    EXPECT_EQ(FileKey("FAR_PLANE"), 6000);
    Frame();
    EXPECT_FALSE(screen->GetApplyButton()->IsEnabled());
}

}  // namespace
