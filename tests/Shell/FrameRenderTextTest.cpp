// The frame render puts the application control's chat line over the game: the frame read back
// from the OpenGL back end (skipped where no OpenGL device can be made).
#include <gtest/gtest.h>

#include "EngineRender/FontTestSupport.h"
#include "Engine/Scene/CampaignSceneManager.h"
#include "Engine/Scene/Battle/BattleSceneManager.h"
#include "Engine/Scene/SceneManager.h"
#include "Manager/Scene/MANScene.h"
#include "Config/Config.h"
#include "Shell/Control.h"
#include "Shell/FrameRender.h"
#include "Services/GameTimer.h"

namespace {

// Each test starts the device itself, because it may have to skip when none can be made. The
// cleanup therefore also has to work after a test that stopped early.
class FrameRenderTextTest : public fonttest::RenderTest {
protected:
    void TearDown() override {
        C_Control* control = C_Control::GetInstancePtr();
        // A failed assertion can leave the chat line open in the shared control, so a carriage
        // return closes it for the next test.
        if (control->IsChatInputActive()) control->OnChatCharacter("\r");
        control->SetMode(APP_MODE_MENUS);
        while (GetCurrentSceneManager()) PopSceneManager();
        // An open frame is ended before the base fixture tears down.
        EndFrameScene();
        RenderTest::TearDown();
    }
};

// Compares the same scene before and after typing, so the green pixels can be put down to the chat
// line and not to the scene.
TEST_F(FrameRenderTextTest, ATypedChatLineIsDrawnInTheCampaignFrame) {
    Start(true);
    if (!Open(640, 480)) GTEST_SKIP() << "no OpenGL device here";
    *C_Config::GetInstancePtr() = C_Config();
    InitGameTimer();
    UpdateGameTimer();
    PushSceneManager(new korvex::CMANSceneManager(150.0f, 2800.0f, 250.0f, 250.0f, 2120.0f));
    C_Control* control = C_Control::GetInstancePtr();
    control->SetMode(APP_MODE_CAMPAIGN);

    auto greenRows = [this] {
        RenderFrame();
        fonttest::Pixels p;
        // Called without a buffer first to learn the size, then again with room for four bytes a
        // pixel.
        video->GetDevice()->ReadBackBuffer(nullptr, 0, &p.width, &p.height);
        p.data.resize(std::size_t(p.width) * p.height);
        video->GetDevice()->ReadBackBuffer(p.data.data(), UINT(p.data.size() * 4), &p.width, &p.height);
        EndFrameScene();
        int l, t, r, b;
        const bool found = p.Bounds(
            [](std::uint32_t c) {
                // Green must be strong while red and blue stay weak, which leaves out white text
                // and grey shades.
                return fonttest::Channel(c, 8) > 0xC0 && fonttest::Channel(c, 16) < 0x40 && fonttest::Channel(c, 0) < 0x40;
            },
            &l, &t, &r, &b);
        // Returns the height of the box around all green pixels, both end rows included, or 0 when
        // there are none.
        return found ? b - t + 1 : 0;
    };
    EXPECT_EQ(greenRows(), 0) << "no chat line while nobody types";
    for (int i = 0; i < 30; ++i) UpdateGameTimer();
    control->OpenChat(2);
    ASSERT_TRUE(control->IsChatInputActive());
    for (const char* c : {"H", "e", "l", "l", "o"}) control->OnChatCharacter(c);
    EXPECT_GT(greenRows(), 3) << "the all-players line is drawn in green";
}

TEST_F(FrameRenderTextTest, AnEmptyCampaignOrBattleSaysSoInOneCentredWhiteLine) {
    Start(true);
    if (!Open(640, 480)) GTEST_SKIP() << "no OpenGL device here";
    *C_Config::GetInstancePtr() = C_Config();
    InitGameTimer();
    UpdateGameTimer();
    C_Control* control = C_Control::GetInstancePtr();
    // The address of this int serves as a battle map, since the scene is asked for no more than
    // its presence here. It is declared outside the loop so that it outlives the scene of each
    // row.
    int mapField = 0;
    const struct {
        int mode;
        bool content;  // a campaign scene, a battle map
        const char* text;
    } cases[] = {
        {APP_MODE_CAMPAIGN, false, "Campaign: the globe is not drawn yet - Esc returns to the main menu"},
        {APP_MODE_BATTLE, false, "Battle: nothing here yet - Esc returns to the main menu"},
        {APP_MODE_CAMPAIGN, true, nullptr},
        {APP_MODE_BATTLE, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " content " << c.content);
        while (GetCurrentSceneManager()) PopSceneManager();
        if (c.mode == APP_MODE_CAMPAIGN) {
            PushSceneManager(new korvex::CMANSceneManager(150.0f, 2800.0f, 250.0f, 250.0f, 1000.0f));
            // The globe view counts as the campaign's content; a battle has content once its scene
            // has a map field.
            if (c.content) CMANScene::GetInstancePtr()->SetGlobeView(true);
        } else {
            PushSceneManager(new CSceneManager(150.0f, 2800.0f, 250.0f, 250.0f, 2120.0f));
            if (c.content) GetCurrentSceneManager()->SetMapField(&mapField);
        }
        control->SetMode(c.mode);
        const char* text = control->GetEmptyModeText();
        // A null text means that there is nothing to say; both sides turn it into an empty string
        // to compare.
        EXPECT_STREQ(text ? text : "", c.text ? c.text : "");

        RenderFrame();
        fonttest::Pixels p;
        video->GetDevice()->ReadBackBuffer(nullptr, 0, &p.width, &p.height);
        p.data.resize(std::size_t(p.width) * p.height);
        video->GetDevice()->ReadBackBuffer(p.data.data(), UINT(p.data.size() * 4), &p.width, &p.height);
        // The globe view set for one row would otherwise carry over into the next.
        CMANScene::ReleaseInstance();
        int l = 0, t = 0, r = 0, b = 0;
        const bool found = p.Bounds(
            [](std::uint32_t px) {
                return fonttest::Channel(px, 0) > 0xC0 && fonttest::Channel(px, 8) > 0xC0 && fonttest::Channel(px, 16) > 0xC0;
            },
            &l, &t, &r, &b);
        ASSERT_EQ(found, c.text != nullptr);
        if (!found) continue;
        // The font's height depends on the height of the picture, so the limits are taken from the
        // buffer that was read back.
        const int lineHeight = EmptyModeFontHeight(int(p.height));
        // One line across the middle, as wide as a long sentence and no taller than its font.
        EXPECT_LE(b - t + 1, lineHeight + 2);
        EXPECT_GT(b - t + 1, lineHeight / 3);
        // Together the two bounds make the line cross the middle row: at a height of 480 its top
        // is at 240 or above and its bottom at 238 or below.
        EXPECT_LE(t, int(p.height) / 2);
        EXPECT_GE(b, int(p.height) / 2 - 2);
        EXPECT_GT(r - l, int(p.width) / 4);
        EXPECT_NEAR((l + r) / 2.0, p.width / 2.0, 4.0);
    }
}

}  // namespace
