// A front-end screen shows its name in the middle of the window, so a player sees which screen is
// up: the frame read back from the OpenGL back end (skipped where no OpenGL device can be made).
#include <gtest/gtest.h>

#include "EngineRender/FontTestSupport.h"
#include "Menus/Screens.h"
#include "ScreenManagerStub.h"

namespace {

using NoManager = menutest::StubScreenManager;

class NamedScreenDrawTest : public fonttest::RenderTest {
protected:
    void TearDown() override {
        GameMenu::SetMenuFrameHooks(nullptr, nullptr);
        RenderTest::TearDown();
    }
    // The box of the near-white pixels of the frame the screen presented.
    bool TextBox(int* l, int* t, int* r, int* b) {
        fonttest::Pixels p;
        p.data = ReadBack(p.width, p.height);
        width = int(p.width), height = int(p.height);
        return p.Bounds([](std::uint32_t c) { return fonttest::Channel(c, 0) > 0xC0 && fonttest::Channel(c, 16) > 0xC0; },
                        l, t, r, b);
    }
    int width = 0, height = 0;
};

TEST_F(NamedScreenDrawTest, TheScreensNameIsDrawnCentred) {
    Start(true);
    if (!Open(640, 480)) GTEST_SKIP() << "no OpenGL device here";
    // A black frame, ended without presenting so that it can be read back.
    GameMenu::SetMenuFrameHooks(
        [] {
            BeginFrame();
            C_Video::GetInstance().Clear(0xFF000000);
        },
        [] { EndFrameScene(); });
    NoManager manager;
    GameMenu::CNamedScreen credits(&manager, "SettingsControlKeyboard");
    credits.OnEnter();
    credits.Draw();
    int l, t, r, b;
    ASSERT_TRUE(TextBox(&l, &t, &r, &b)) << "the name is on the screen";
    EXPECT_GT(r - l, 40) << "a word, not a dot";
    EXPECT_NEAR((l + r) / 2, width / 2, 12);
    EXPECT_NEAR((t + b) / 2, height / 2, 12);
}

}  // namespace
