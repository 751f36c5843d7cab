// A front-end screen shows its name in the middle of the window, so a player sees which screen is
// up: the frame read back from the OpenGL back end (skipped where no OpenGL device can be made).
#include <gtest/gtest.h>

#include "EngineRender/FontTestSupport.h"
#include "Menus/Screens.h"

namespace {

class NoManager : public GameMenu::IScreenManager {
public:
    bool ChangeScreen(const char*) override { return false; }
    bool IsCurrentScreen(const char*) override { return false; }
    GameMenu::IScreen* GetScreen(const char*) override { return nullptr; }
    void RefreshVideoSettingsScreens() override {}
    void ReleaseScreens() override {}
    void Update() override {}
    void ReleaseNetworkScreens() override {}
};

class NamedScreenDrawTest : public fonttest::RenderTest {
protected:
    void TearDown() override {
        GameMenu::CNamedScreen::SetFrameHooks(nullptr, nullptr);
        RenderTest::TearDown();
    }
    // The box of the near-white pixels of the frame the screen presented.
    bool TextBox(int* l, int* t, int* r, int* b) {
        fonttest::Pixels p;
        video->GetDevice()->ReadBackBuffer(nullptr, 0, &p.width, &p.height);
        p.data.resize(std::size_t(p.width) * p.height);
        EXPECT_EQ(video->GetDevice()->ReadBackBuffer(p.data.data(), UINT(p.data.size() * 4), &p.width, &p.height),
                  D3D_OK);
        width = int(p.width), height = int(p.height);
        return p.Bounds([](std::uint32_t c) { return fonttest::Channel(c, 0) > 0xC0 && fonttest::Channel(c, 16) > 0xC0; },
                        l, t, r, b);
    }
    int width = 0, height = 0;
};

TEST_F(NamedScreenDrawTest, TheScreensNameIsDrawnCentred) {
    Start(true);
    if (!Open(640, 480)) GTEST_SKIP() << "no OpenGL device here";
    // The frame render of the menus opens a black frame and leaves it to the screen.
    GameMenu::CNamedScreen::SetFrameHooks(nullptr, [] {
        BeginFrame();
        C_Video::GetInstance().Clear(0xFF000000);
    });
    NoManager manager;
    GameMenu::CMenuCredits credits(&manager);
    credits.OnEnter();
    credits.Draw();
    int l, t, r, b;
    ASSERT_TRUE(TextBox(&l, &t, &r, &b)) << "the name is on the screen";
    EXPECT_GT(r - l, 40) << "a word, not a dot";
    EXPECT_NEAR((l + r) / 2, width / 2, 12);
    EXPECT_NEAR((t + b) / 2, height / 2, 12);
}

}  // namespace
