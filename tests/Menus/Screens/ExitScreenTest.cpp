// The closing screen: the outro picture, and the end of the program at the first key or click.
#include <gtest/gtest.h>

#include <functional>

#include "Comun/SystemHelpers.h"
#include "Menus/MenuTestSupport.h"
#include "Menus/Screens/ExitScreen.h"
#include "Platform/Win32/Win32.h"

namespace {

// Whether the system cursor's display count lets it show; the count is left as it was.
bool CursorShown() {
    const int count = ShowCursor(TRUE) - 1;
    ShowCursor(FALSE);
    return count >= 0;
}

class ExitScreenTest : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        ShowMouseCursor(true);
        manager.Add(&exitScreen);
    }
    void TearDown() override {
        ShowMouseCursor(true);
        MenuTest::TearDown();
    }
    GameMenu::CMenuExitDemo exitScreen{&manager};
};

TEST_F(ExitScreenTest, AnyKeyOrAClickEndsTheProgramWithTheCursorHiddenAndAMoveDoesNot) {
    const struct {
        const char* what;
        std::function<void()> act;
        bool quits;
    } cases[] = {
        {"move", [this] { MouseAt(300, 200), exitScreen.Update(); }, false},
        {"press", [this] { PressAt(300, 200), exitScreen.Update(); }, false},
        {"right click",
         [this] {
             MouseAt(300, 200);
             GameMenu::GetMenuMouse().rightReleased = true;
             exitScreen.Update();
         },
         false},
        {"click", [this] { ClickAt(5, 5), exitScreen.Update(); }, true},
        {"escape", [this] { EXPECT_TRUE(exitScreen.OnKeyPressed("\x1b")); }, true},
        {"letter", [this] { EXPECT_TRUE(exitScreen.OnKeyPressed("q")); }, true},
        {"enter", [this] { EXPECT_TRUE(exitScreen.OnKeyPressed("\x0d")); }, true},
    };
    for (const auto& c : cases) {
        ShowMouseCursor(true);
        quitRequests = 0;
        ASSERT_TRUE(exitScreen.OnEnter());
        c.act();
        EXPECT_EQ(quitRequests, c.quits ? 1 : 0) << c.what;
        EXPECT_EQ(CursorShown(), !c.quits) << c.what;
        // The screen neither ticks the control nor leaves.
        EXPECT_EQ(controlTicks, 0) << c.what;
        EXPECT_TRUE(manager.changes.empty()) << c.what;
    }
    // Escape is the key handler's; the back action itself does nothing.
    quitRequests = 0;
    exitScreen.OnBack();
    EXPECT_EQ(quitRequests, 0);
}

TEST_F(ExitScreenTest, ThePictureCoversTheScreenWithNoVideoNoMusicAndNothingElse) {
    Texts({{11525, "Credits"}});
    ASSERT_TRUE(manager.ChangeScreen("MenuExitDemo"));
    // No video, no music, no clock reset.
    EXPECT_TRUE(media.log.empty());
    EXPECT_EQ(media.musicContext, -1);
    EXPECT_TRUE(GameMenu::MenuVideo().name.empty());
    EXPECT_TRUE(exitScreen.GetElements().empty());

    // The picture is a data file the test folder does not hold: a null texture, nothing drawn,
    // and the screen still ends the program.
    EXPECT_EQ(exitScreen.GetPicture(), nullptr);
    exitScreen.Draw();
    EXPECT_EQ(framesBegun, 1);
    EXPECT_EQ(framesEnded, 1);
    EXPECT_TRUE(canvas.draws.empty());
    ClickAt(1000, 700);
    exitScreen.Update();
    EXPECT_EQ(quitRequests, 1);
}

}  // namespace
