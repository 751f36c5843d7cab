/*
 * Drives the video settings page with simulated mouse input against a recording Direct3D 9 device
 * and follows the results into the lists, the configuration in memory, the configuration file and
 * the display's gamma ramp. The fixture shapes the adapter's modes and multisample limit and
 * creates the device first; a test enters the page afterwards, because its lists depend on the
 * device and on the configuration. A widget change needs a Frame before the page reacts to it, and
 * a click at (0.5, 0.81) presses Apply. Config() and FileKey are checked separately, as memory may
 * change long before the file does.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Engine/Render/Video.h"
#include "Menus/Framework/MenuButton.h"
#include "Menus/Framework/MenuCheckbox.h"
#include "Menus/Framework/MenuComboBox.h"
#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Framework/MenuScroll.h"
#include "Menus/Settings/SettingsTestSupport.h"
#include "Menus/Settings/SettingsVideoScreen.h"
#include "Platform/D3D9/Recording.h"

namespace {

using GameMenu::CMenuSettingsVideoScreen;
using Items = std::vector<std::string>;

// The refresh rate is fixed at 60, so modes differ in size and format alone.
D3DDISPLAYMODE Mode(UINT width, UINT height, D3DFORMAT format = D3DFMT_X8R8G8B8) {
    return D3DDISPLAYMODE{width, height, 60, format};
}

class SettingsVideoScreenTest : public settingstest::SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        // Both shapes are mixed: 1024x768 and 1280x1024 belong in the standard list, 1280x800 and
        // 1920x1080 in the widescreen list. 800x600 and the 16-bit 1280x720 are offered as well
        // but expected in neither.
        UseDevice({Mode(1024, 768), Mode(1280, 1024), Mode(800, 600), Mode(1280, 800), Mode(1280, 720, D3DFMT_R5G6B5),
                   Mode(1920, 1080)},
                  8);
        Texts({{11719, "Off"}, {11790, "The settings could not be saved."}});
    }
    // A device offering these modes and multisample types 3 .. maxMultiSample.
    void UseDevice(const std::vector<D3DDISPLAYMODE>& modes, UINT maxMultiSample) {
        // The adapter data must be changed before the adapters are enumerated again, as the
        // enumeration reads it. A failed ASSERT_TRUE ends this helper, not the test that called
        // it.
        Platform::RecordingAdapter& adapter = Platform::RecordingDefaults().adapters.at(0);
        adapter.modes = modes;
        adapter.maxMultiSample = maxMultiSample;
        C_Video::Release();
        EnumerateAdapters(GetAdapterTable());
        video = C_Video::GetInstancePtr();
        video->SetKeepDeviceLogForTesting(true);
        ASSERT_TRUE(Create(true, 1024, 768));
    }
    // A new page is added at each call, so a test that loops gets fresh widgets filled from the
    // current configuration. EXPECT is used because ASSERT cannot stand in a function that returns
    // a value.
    CMenuSettingsVideoScreen* Enter() {
        page = pages.Add(new CMenuSettingsVideoScreen(&pages));
        EXPECT_TRUE(pages.ChangeScreen(CMenuSettingsVideoScreen::kScreenName));
        Frame();
        return page;
    }
    // Clicks three pixels inside the sprite's top left corner, lets a frame handle it and moves
    // the mouse away, so that no widget stays under it.
    void ClickElement(const C_Sprite2D& sprite) {
        ClickAt(sprite.GetPixelX() + 3, sprite.GetPixelY() + 3);
        Frame();
        MouseAt(0, 0);
    }
    // Positions are fractions of the screen; 0.01 lands about 10 pixels right of and 7 below the
    // button's corner at 1024x768.
    void ClickButton(GameMenu::CMenuButton* button) {
        float x = 0, y = 0;
        button->GetPosition(x, y);
        ClickFraction(x + 0.01f, y + 0.01f);
    }
    // The ramp the display shows now.
    std::vector<WORD> OutputRamp() const {
        // D3DGAMMARAMP holds 256 words each for red, green and blue in a row, so 768 words from
        // red on cover all three channels.
        const D3DGAMMARAMP& ramp = video->GetOutputGammaRamp();
        return std::vector<WORD>(ramp.red, ramp.red + 768);
    }
    // The ramp a factor gives (set and read back).
    std::vector<WORD> RampOfFactor(float factor) {
        // The ramp on display is saved first and put back at the end. That makes
        // EXPECT_EQ(OutputRamp(), RampOfFactor(f)) independent of which argument is evaluated
        // first.
        const std::vector<WORD> now = OutputRamp();
        video->SetBrightness(factor);
        std::vector<WORD> ramp = OutputRamp();
        D3DGAMMARAMP back{};
        std::memcpy(back.red, now.data(), now.size() * sizeof(WORD));
        video->SetDeviceGammaRamp(back);
        return ramp;
    }
    CMenuSettingsVideoScreen* page = nullptr;
};

TEST_F(SettingsVideoScreenTest, StandardAndWidescreenModesSplitInTheDevicesOrder) {
    Enter();
    EXPECT_EQ(page->GetBattleResolutionCombo()->GetItems(), (Items{"1024x768", "1280x1024"}));
    EXPECT_EQ(page->GetCampaignResolutionCombo()->GetItems(), (Items{"1024x768", "1280x1024"}));
    // The device allows types up to 8 and the levels start at 3, which gives six levels after
    // "Off".
    EXPECT_EQ(page->GetMultisampleCombo()->GetItems(), (Items{"Off", "x3", "x4", "x5", "x6", "x7", "x8"}));
    // Leaves the first item, so that the fall back to index 0 after the list is refilled can be
    // seen.
    page->GetBattleResolutionCombo()->SetSelectedIndex(1);
    ClickElement(page->GetWidescreenBox()->GetSprite());
    ASSERT_TRUE(page->GetWidescreenBox()->IsChecked());
    EXPECT_EQ(page->GetBattleResolutionCombo()->GetItems(), (Items{"1280x800", "1920x1080"}));
    EXPECT_EQ(page->GetCampaignResolutionCombo()->GetItems(), (Items{"1280x800", "1920x1080"}));
    EXPECT_EQ(page->GetBattleResolutionCombo()->GetSelectedIndex(), 0);
    // The toggle is a change: Apply writes the first widescreen mode for both.
    Frame();
    // Item 4 is Custom: a detail change takes the page off its preset.
    EXPECT_EQ(page->GetPresetCombo()->GetSelectedIndex(), 4);
    ClickFraction(0.5f, 0.81f);
    EXPECT_EQ(FileKey("WIDESCREEN"), 1);
    EXPECT_EQ(FileKey("RTS_RESX"), 1280);
    EXPECT_EQ(FileKey("RTS_RESY"), 800);
    EXPECT_EQ(FileKey("MAN_RESX"), 1280);
    EXPECT_EQ(FileKey("MAN_RESY"), 800);
    // The keys this page may write. Apply starts from the default file, so a changed key outside
    // this set would mean that it touched another page's settings.
    const std::set<std::string> allowed = {"WIDESCREEN", "RTS_RESX", "RTS_RESY", "MAN_RESX", "MAN_RESY",
                                           "MULTISAMPLE", "GAMMA", "CALIDAD_GRAFICA_GENERAL", "RESX", "RESY",
                                           "WAIT_RETRACE", "HDR", "RENDER_BLOOM_EFFECT"};
    for (const std::string& key : ChangedKeys(Defaults(), ReadConfig())) EXPECT_TRUE(allowed.count(key)) << key;
}

TEST_F(SettingsVideoScreenTest, RowsFillThreeColumnsAndTheListsEndTheElementList) {
    Enter();
    const auto& elements = page->GetElements();
    // Sixteen elements come from the frame shared by the video pages, the other 24 from eight
    // options with three elements each.
    ASSERT_EQ(elements.size(), 16u + 8u * 3u);
    EXPECT_EQ(elements[elements.size() - 4], page->GetMultisampleCombo());
    EXPECT_EQ(elements[elements.size() - 3], page->GetBattleResolutionCombo());
    EXPECT_EQ(elements[elements.size() - 2], page->GetCampaignResolutionCombo());
    // The base frame holds the preset list as element 1; on this page it ends up last, behind the
    // other three drop-downs.
    EXPECT_EQ(elements[elements.size() - 1], page->GetPresetCombo());
    EXPECT_EQ(pages.videoPagesEntered, 1);
    // One row is about 0.0542 of the screen height, so row 3 of a column starts at 0.41 + 3 *
    // 0.0542 = 0.5725.
    const float step = 0.041666668f * 1.3f;
    struct Row {
        const C_Sprite2D* sprite;
        float x, y;
    };
    // Each widget sits right of (or, the slider, under) its label, which starts at the row's cursor.
    for (const Row& row : {Row{&page->GetWidescreenBox()->GetSprite(), 0.19f, 0.41f},
                           Row{&page->GetMultisampleCombo()->GetSprite(0), 0.19f, 0.41f + 3 * step},
                           Row{&page->GetWaitRetraceBox()->GetSprite(), 0.53f, 0.41f},
                           Row{&page->GetBloomBox()->GetSprite(), 0.53f, 0.41f + 2 * step},
                           Row{&page->GetGammaScroll()->GetFirstArrow(), 0.77f, 0.41f}}) {
        EXPECT_GE(row.sprite->GetX(), row.x);
        EXPECT_LT(row.sprite->GetX(), row.x + 0.25f);
        EXPECT_GE(row.sprite->GetY(), row.y - 0.01f);
        EXPECT_LT(row.sprite->GetY(), row.y + step);
    }
    // Tab 5 is this page's own tab, which is why it is disabled.
    EXPECT_TRUE(page->GetTab(5)->IsDisabled());
    EXPECT_FALSE(page->GetApplyButton()->IsEnabled());
}

TEST_F(SettingsVideoScreenTest, AConfiguredResolutionIsSelectedOnlyInItsOwnClass) {
    struct Case {
        bool widescreen;
        int width, height, item;
    };
    // 1280x800 is offered by the device but is a widescreen mode, so with WIDESCREEN off it is not
    // found and item 0 is selected. 1280x1024 with WIDESCREEN on is the reverse case, and
    // 1600x1200 is in neither list.
    for (const Case& c : {Case{false, 1280, 1024, 1}, Case{false, 1024, 768, 0}, Case{false, 1280, 800, 0},
                          Case{true, 1920, 1080, 1}, Case{true, 1280, 1024, 0}, Case{false, 1600, 1200, 0}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // Drops the page of the previous round, without its OnLeave, before a new one is entered.
        pages.current = nullptr;
        Config().WIDESCREEN = c.widescreen;
        Config().RTS_RESX = c.width;
        Config().RTS_RESY = c.height;
        Config().MAN_RESX = c.width;
        Config().MAN_RESY = c.height;
        Enter();
        EXPECT_EQ(page->GetWidescreenBox()->IsChecked(), c.widescreen);
        EXPECT_EQ(page->GetBattleResolutionCombo()->GetSelectedIndex(), c.item);
        EXPECT_EQ(page->GetCampaignResolutionCombo()->GetSelectedIndex(), c.item);
    }
}

TEST_F(SettingsVideoScreenTest, WithoutModesTheListsShowTheConfiguredSizeAndApplyKeepsIt) {
    for (bool widescreenOnly : {false, true}) {
        SCOPED_TRACE(widescreenOnly ? "no standard mode" : "no mode at all");
        pages.current = nullptr;
        // The previous round pressed Apply, so the file and the configuration in memory both go
        // back to the defaults.
        WriteConfig(Defaults());
        ASSERT_TRUE(Config().Ini());
        UseDevice(widescreenOnly ? std::vector<D3DDISPLAYMODE>{Mode(1920, 1080)} : std::vector<D3DDISPLAYMODE>{}, 0);
        Config().WIDESCREEN = false;
        // Battle and campaign get different sizes, so a mix-up of the two would show. They are set
        // in memory alone; finding them in the file later proves that Apply wrote them.
        Config().RTS_RESX = 1600, Config().RTS_RESY = 1200;
        Config().MAN_RESX = 1152, Config().MAN_RESY = 864;
        Enter();
        EXPECT_EQ(page->GetBattleResolutionCombo()->GetItems(), (Items{"1600x1200"}));
        EXPECT_EQ(page->GetCampaignResolutionCombo()->GetItems(), (Items{"1152x864"}));
        EXPECT_EQ(page->GetMultisampleCombo()->GetItems(), (Items{"Off"}));
        // An unrelated option is changed to unlock Apply. SetChecked alters the box and
        // SetActive(true) marks it as changed, as a click would; the next Frame picks that up.
        page->GetHdrBox()->SetChecked(!page->GetHdrBox()->IsChecked());
        page->GetHdrBox()->SetActive(true);
        Frame();
        ClickFraction(0.5f, 0.81f);
        EXPECT_EQ(Config().RTS_RESX, 1600);
        EXPECT_EQ(Config().MAN_RESY, 864);
        EXPECT_EQ(FileKey("RTS_RESX"), 1600);
        EXPECT_EQ(FileKey("RTS_RESY"), 1200);
        EXPECT_EQ(FileKey("MAN_RESX"), 1152);
        EXPECT_EQ(FileKey("MULTISAMPLE"), 0);
    }
}

TEST_F(SettingsVideoScreenTest, MultisampleValuesPickTheirLevel) {
    struct Case {
        int configured, item, stored;
        UINT maxMultiSample;
    };
    // Levels 3 .. 8 offered: items 1 .. 6. 2 is never a level; 1 and 5000 name the ends.
    for (const Case& c : {Case{0, 0, 0, 8}, Case{5000, 6, 8, 8}, Case{1, 1, 3, 8}, Case{4, 2, 4, 8},
                          Case{2, 0, 2, 8}, Case{5000, 0, 0, 0}, Case{1, 0, 0, 2}}) {
        SCOPED_TRACE(c.configured);
        pages.current = nullptr;
        UseDevice({Mode(1024, 768)}, c.maxMultiSample);
        Config().MULTISAMPLE = c.configured;
        Enter();
        EXPECT_EQ(page->GetMultisampleCombo()->GetSelectedIndex(), c.item);
        // Entering the page already replaces 1 and 5000 by the level they stand for, in memory.
        EXPECT_EQ(Config().MULTISAMPLE, c.stored);
    }
    EXPECT_EQ(ReadConfig(), Defaults());  // until Apply
}

TEST_F(SettingsVideoScreenTest, TheGammaSliderSetsTheDisplayAtOnceAndTheConfigurationInMemory) {
    Enter();
    // 51 positions, 0 to 50.
    ASSERT_EQ(page->GetGammaScroll()->GetCount(), 51);
    struct Case {
        int start;
        bool up;
        int position;
    };
    // The slider starts one step short of the expected position, and one press on an arrow covers
    // the rest: the first arrow lowers, the second raises.
    for (const Case& c : {Case{1, false, 0}, Case{24, true, 25}, Case{49, true, 50}}) {
        SCOPED_TRACE(c.position);
        page->GetGammaScroll()->SetPosition(c.start);
        const std::size_t calls = Rec()->CountCalls("SetGammaRamp");
        const C_Sprite2D& arrow = c.up ? page->GetGammaScroll()->GetSecondArrow() : page->GetGammaScroll()->GetFirstArrow();
        PressAt(arrow.GetPixelX() + 2, arrow.GetPixelY() + 2);
        Frame();
        // The held button is released by hand before the next frame, as the press has to count as
        // a single step.
        GameMenu::GetMenuMouse().leftHeld = false;
        MouseAt(0, 0);
        Frame();
        EXPECT_EQ(page->GetGammaScroll()->GetPosition(), c.position);
        EXPECT_EQ(Config().GAMMA, c.position);
        EXPECT_GT(Rec()->CountCalls("SetGammaRamp"), calls);
        // The factor runs from 0.5 at position 0 to 50 / 51 + 0.5, about 1.48, at position 50. The
        // default 25 gives about 0.99, slightly under neutral.
        const float factor = float(c.position) / 51.0f + 0.5f;
        EXPECT_FLOAT_EQ(GameMenu::GammaFactorOfPosition(c.position), factor);
        EXPECT_EQ(OutputRamp(), RampOfFactor(factor));
    }
    EXPECT_EQ(FileKey("GAMMA"), 25);  // the file only on Apply
    EXPECT_FLOAT_EQ(GameMenu::GammaFactorOfPosition(0), 0.5f);
}

TEST_F(SettingsVideoScreenTest, LeavingWithoutApplyingPutsTheConfiguredGammaBack) {
    Enter();
    // From 49 the arrow leads to 50, far enough from the configured 25 for the two ramps to
    // differ.
    page->GetGammaScroll()->SetPosition(49);
    const C_Sprite2D& arrow = page->GetGammaScroll()->GetSecondArrow();
    PressAt(arrow.GetPixelX() + 2, arrow.GetPixelY() + 2);
    Frame();
    GameMenu::GetMenuMouse().leftHeld = false;
    MouseAt(0, 0);
    Frame();
    Frame();
    ASSERT_EQ(OutputRamp(), RampOfFactor(50.0f / 51.0f + 0.5f));
    ASSERT_TRUE(page->GetApplyButton()->IsEnabled());
    page->OnBack();
    ASSERT_TRUE(page->GetConfirmWindow()->IsOpen());
    // Button 0 is Yes. It drops the change, so the configured value returns in memory and the
    // display has to follow it.
    ClickButton(page->GetConfirmWindow()->GetButtons()[0]);
    EXPECT_EQ(pages.Last(), "Settings");
    EXPECT_EQ(Config().GAMMA, 25);
    EXPECT_EQ(OutputRamp(), RampOfFactor(25.0f / 51.0f + 0.5f));
}

TEST_F(SettingsVideoScreenTest, StartUpGammaComesFromTheConfigurationAndTheEndRestoresTheDevicesRamp) {
    const std::size_t calls = Rec()->CountCalls("SetGammaRamp");
    Config().GAMMA = -1;  // not configured: the ramp stays
    GameMenu::ApplyConfiguredGamma();
    EXPECT_EQ(Rec()->CountCalls("SetGammaRamp"), calls);
    // 0 is a real setting, the darkest one, and must not be taken for "not configured".
    Config().GAMMA = 0;
    GameMenu::ApplyConfiguredGamma();
    EXPECT_EQ(OutputRamp(), RampOfFactor(0.5f));
    GameMenu::RestoreDisplayGamma();
    // The recording device starts with the ramp that factor 1.0 produces, so this is the state to
    // return to.
    EXPECT_EQ(OutputRamp(), RampOfFactor(1.0f));
}

TEST_F(SettingsVideoScreenTest, TheOpenQuestionTakesTheMouseBeforeTheBoxAndTheSlider) {
    Enter();
    // The box keeps its value; the change mark alone is enough to make the page ask on the way
    // back.
    page->GetHdrBox()->SetActive(true);
    Frame();
    page->OnBack();
    ASSERT_TRUE(page->GetConfirmWindow()->IsOpen());
    const bool before = page->GetWidescreenBox()->IsChecked();
    ClickElement(page->GetWidescreenBox()->GetSprite());
    EXPECT_EQ(page->GetWidescreenBox()->IsChecked(), before);
    const int position = page->GetGammaScroll()->GetPosition();
    const C_Sprite2D& arrow = page->GetGammaScroll()->GetSecondArrow();
    PressAt(arrow.GetPixelX() + 2, arrow.GetPixelY() + 2);
    Frame();
    MouseAt(0, 0);
    EXPECT_EQ(page->GetGammaScroll()->GetPosition(), position);
}

TEST_F(SettingsVideoScreenTest, ApplyWritesTheScreenGroupAndAFailureIsShown) {
    Enter();
    page->GetWaitRetraceBox()->SetChecked(false);
    page->GetWaitRetraceBox()->SetActive(true);
    page->GetMultisampleCombo()->SetSelectedIndex(2);
    page->GetBattleResolutionCombo()->SetSelectedIndex(1);
    Frame();
    // Without the file the write fails. The page has to report that and keep Apply enabled, so the
    // same changes can be applied again.
    std::filesystem::remove(ConfigFile());
    ClickFraction(0.5f, 0.81f);
    ASSERT_NE(page->GetFailureWindow(), nullptr);
    EXPECT_TRUE(page->GetFailureWindow()->IsOpen());
    EXPECT_TRUE(page->GetApplyButton()->IsEnabled());
    // The failure window has to be closed first, as an open window keeps clicks from the page
    // behind it.
    ClickButton(page->GetFailureWindow()->GetButtons()[0]);
    WriteConfig(Defaults());
    ClickFraction(0.5f, 0.81f);
    EXPECT_EQ(FileKey("WAIT_RETRACE"), 0);
    // Item 2 of the multisample list is level 4, and item 1 of the resolutions is 1280x1024.
    // Neither is chosen again after the failure, so the page must have kept them.
    EXPECT_EQ(FileKey("MULTISAMPLE"), 4);
    EXPECT_EQ(FileKey("RTS_RESX"), 1280);
    EXPECT_EQ(FileKey("RTS_RESY"), 1024);
    EXPECT_EQ(FileKey("CALIDAD_GRAFICA_GENERAL"), 0);
    // The lock returns with the frame after a successful Apply, not within the click.
    Frame();
    EXPECT_FALSE(page->GetApplyButton()->IsEnabled());
}

}  // namespace
