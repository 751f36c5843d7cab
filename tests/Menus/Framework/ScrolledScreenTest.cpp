// The scrolled screen: its window, the bar that moves every element, presses and drags taken by
// the bar, clipped drawing, and a rebuild after a release.
#include <gtest/gtest.h>

#include "Menus/Framework/MenuScroll.h"
#include "Menus/Framework/ScrolledScreen.h"
#include "Menus/MenuTestSupport.h"

namespace {

// A page with three rows inside the window and one button far below it. It keeps plain pointers to
// the elements, which the screen owns, so they are valid from Build until Release.
class LongPage : public GameMenu::CScrolledScreen {
public:
    explicit LongPage(GameMenu::IScreenManager* manager) : CScrolledScreen("LongPage", manager) {}
    bool Build() override {
        // Has to come first: the base makes the bar and sets the cursor to the first row, and
        // AddMenuButton places the rows from that cursor.
        CScrolledScreen::Build();
        ++builds;
        for (int i = 0; i < 3; ++i) buttons.push_back(AddMenuButton(nullptr, nullptr, 11520, {}, 0));
        // Far below the window.
        below = AddButton(nullptr, nullptr, "Below", [this] { ++belowClicks; }, 0.375f, 0.9f, 0.25f, 0.041666668f);
        return true;
    }
    void Release() override {
        // Cleared before the base deletes the elements. Otherwise the next Build would append
        // behind dead pointers and buttons[0] would still name a deleted row.
        buttons.clear();
        CScrolledScreen::Release();
    }
    void OnBack() override {}
    float Y(GameMenu::CMenuButton* b) const {
        float x, y;
        b->GetPosition(x, y);
        return y;
    }
    std::vector<GameMenu::CMenuButton*> buttons;
    GameMenu::CMenuButton* below = nullptr;
    int builds = 0, belowClicks = 0;
};

class ScrolledScreenTest : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        Texts({{11520, "Row"}});
        page = std::make_unique<LongPage>(&manager);
        manager.Add(page.get());
        ASSERT_TRUE(manager.ChangeScreen("LongPage"));
        ASSERT_NE(page->GetScroll(), nullptr);
    }
    void TearDown() override {
        // The page goes while the base fixture's setup is still in place, because the destructor
        // of a screen still reaches the shared video.
        page.reset();
        MenuTest::TearDown();
    }
    // Plays the frame in which the button goes down, four pixels inside the given part of the bar.
    void Press(const C_Sprite2D& part) {
        PressAt(part.GetPixelX() + 4, part.GetPixelY() + 4);
        page->Update();
    }
    // Plays a later frame with the button still down. The down flag marks the first frame alone,
    // so it is cleared, and the clock moves before the update so that the bar sees the time gone
    // by.
    void Hold(DWORD ms) {
        GameMenu::MenuMouse& m = GameMenu::GetMenuMouse();
        m.leftDown = false;
        m.leftHeld = true;
        Advance(ms);
        page->Update();
    }
    // The released flag lasts for one update and is cleared afterwards, or the next frame would
    // look like a second release.
    void Release() {
        GameMenu::MenuMouse& m = GameMenu::GetMenuMouse();
        m.leftDown = false;
        m.leftHeld = false;
        m.leftReleased = true;
        page->Update();
        m.leftReleased = false;
    }
    std::unique_ptr<LongPage> page;
};

TEST_F(ScrolledScreenTest, TheWindowTheBarAndTheFirstRowHaveTheirPlaces) {
    const VideoRect& clip = page->GetClipRect();
    EXPECT_EQ(clip.x, 204);
    EXPECT_EQ(clip.y, 207);
    EXPECT_EQ(clip.width, 512);
    EXPECT_EQ(clip.height, 339);
    GameMenu::CMenuScroll* bar = page->GetScroll();
    EXPECT_TRUE(bar->IsVertical());
    EXPECT_EQ(bar->GetCount(), 31);
    // The bar stands directly against the window's right edge, 204 + 512 = 716, and starts at the
    // same height.
    EXPECT_EQ(bar->GetFirstArrow().GetPixelX(), 716);
    EXPECT_EQ(bar->GetFirstArrow().GetPixelY(), 207);
    // The bar is not an element; the rows start at 0.33.
    EXPECT_EQ(page->GetElements().size(), 4u);
    EXPECT_NEAR(page->Y(page->buttons[0]), 0.33f, 1.0f / 768.0f);
    EXPECT_NEAR(page->Y(page->buttons[1]) - page->Y(page->buttons[0]), 0.0625f, 1.0f / 768.0f);
}

TEST_F(ScrolledScreenTest, EachBarPositionMovesEveryElementAHundredthOfTheScreen) {
    const float top = page->Y(page->buttons[0]), low = page->Y(page->below);
    // Noted before the first press, to show later that the whole press, hold and release gave the
    // elements no tick.
    const int ticks = controlTicks;
    Press(page->GetScroll()->GetSecondArrow());
    EXPECT_EQ(page->GetScroll()->GetPosition(), 1);
    // The page goes up as the bar goes down. One position is 7.68 pixels, and the narrow tolerance
    // shows that the move is not rounded to whole pixels.
    EXPECT_NEAR(page->Y(page->buttons[0]), top - 0.01f, 1e-5f);
    EXPECT_NEAR(page->Y(page->below), low - 0.01f, 1e-5f);
    // Held past the repeat time it steps again; the release moves nothing more.
    Hold(50);
    EXPECT_NEAR(page->Y(page->buttons[0]), top - 0.01f, 1e-5f);
    // The 50 ms before were too short for a repeat; with these 60 the button has been held for 110
    // ms, which gives one more step.
    Hold(60);
    EXPECT_EQ(page->GetScroll()->GetPosition(), 2);
    EXPECT_NEAR(page->Y(page->buttons[0]), top - 0.02f, 1e-5f);
    Release();
    EXPECT_FALSE(page->GetScroll()->IsDragging());
    EXPECT_NEAR(page->Y(page->buttons[0]), top - 0.02f, 1e-5f);
    // While the bar had the mouse the elements got no control tick.
    EXPECT_EQ(controlTicks, ticks);

    Press(page->GetScroll()->GetFirstArrow());
    Release();
    EXPECT_EQ(page->GetScroll()->GetPosition(), 1);
    EXPECT_NEAR(page->Y(page->buttons[0]), top - 0.01f, 1e-5f);

    // A drag on the track moves the elements by the whole of each frame's move.
    const C_Sprite2D& track = page->GetScroll()->GetTrack();
    Press(track);
    // A press on the track may already move the bar, so the position is read instead of assumed.
    // The elements must stand at a hundredth per position wherever it landed.
    const int pressed = page->GetScroll()->GetPosition();
    EXPECT_NEAR(page->Y(page->buttons[0]), top - 0.01f * float(pressed), 1e-4f);
    // Far below the bar, so the drag runs into the end and stops at 30, the last of the 31
    // positions: 30 * 0.01 = 0.30. The pointer is set first because Hold runs the update.
    MouseAt(track.GetPixelX() + 4, 760);
    Hold(16);
    EXPECT_EQ(page->GetScroll()->GetPosition(), 30);
    EXPECT_NEAR(page->Y(page->buttons[0]), top - 0.30f, 1e-4f);
    Release();
    EXPECT_NEAR(page->Y(page->buttons[0]), top - 0.30f, 1e-4f);
}

TEST_F(ScrolledScreenTest, ElementsOutsideTheWindowStillTakeTheMouseWhenTheBarDoesNot) {
    const C_Sprite2D& sprite = page->below->GetSprite();
    const int ticks = controlTicks;
    // The button stands at about pixel 691, while the window ends at 207 + 339 = 546. The window
    // limits what is drawn, not what can be clicked.
    ClickAt(sprite.GetPixelX() + 10, sprite.GetPixelY() + 10);
    page->Update();
    EXPECT_EQ(page->belowClicks, 1);
    EXPECT_EQ(controlTicks, ticks + 1);
    EXPECT_EQ(page->GetScroll()->GetPosition(), 0);
}

TEST_F(ScrolledScreenTest, ElementsAreDrawnClippedToTheWindowAndTheBarAfterThem) {
    canvas.draws.clear();
    page->Draw();
    // Positions in the draw log. Zero also means "not found", which works for the caption because
    // the scissor entry has to come before it.
    std::size_t scissor = 0, noScissor = 0, firstCaption = 0;
    for (std::size_t i = 0; i < canvas.draws.size(); ++i) {
        const menutest::Draw& d = canvas.draws[i];
        if (d.kind == menutest::Draw::Scissor) scissor = i;
        if (d.kind == menutest::Draw::NoScissor) noScissor = i;
        if (d.kind == menutest::Draw::TextInRect && !firstCaption) firstCaption = i;
    }
    const menutest::Draw& s = canvas.draws[scissor];
    // Needed because the index stays 0 when no scissor was set, and the first draw would then be
    // taken for one.
    EXPECT_EQ(s.kind, menutest::Draw::Scissor);
    EXPECT_EQ(s.x, 204);
    EXPECT_EQ(s.y, 207);
    // For a scissor entry the right and bottom fields hold the width and height.
    EXPECT_EQ(s.right, 512);
    EXPECT_EQ(s.bottom, 339);
    EXPECT_LT(scissor, firstCaption);
    EXPECT_LT(firstCaption, noScissor);
    // The button outside the window is still sent to the canvas; the scissor cuts it off, the
    // screen doesn't skip it.
    EXPECT_NE(canvas.FindText("Below"), nullptr);
    // The bar's pictures come after the window is closed again (the test pictures are null
    // here, so nothing of the bar is drawn).
    EXPECT_EQ(noScissor, canvas.draws.size() - 1);
}

TEST_F(ScrolledScreenTest, AfterAReleaseTheBarAndTheElementsStartAgain) {
    const float top = page->Y(page->buttons[0]);
    // Moves the bar off its start, so that the position 0 and the old top found after the rebuild
    // can't be leftovers.
    Press(page->GetScroll()->GetSecondArrow());
    Release();
    ASSERT_EQ(page->GetScroll()->GetPosition(), 1);
    page->Release();
    EXPECT_EQ(page->GetScroll(), nullptr);
    EXPECT_TRUE(page->GetElements().empty());
    // Release left the page unbuilt, so this entry runs Build again, which makes a new bar and new
    // elements. The pointers in buttons are fresh from here on.
    page->OnEnter();
    EXPECT_EQ(page->builds, 2);
    ASSERT_NE(page->GetScroll(), nullptr);
    EXPECT_EQ(page->GetScroll()->GetPosition(), 0);
    EXPECT_NEAR(page->Y(page->buttons[0]), top, 1e-6f);
    // Leaving never empties the shared video name.
    page->SetReleasePending();
    GameMenu::MenuVideo().name = "Videos\\Menu_001.bik";
    page->OnLeave();
    EXPECT_EQ(GameMenu::MenuVideo().name, "Videos\\Menu_001.bik");
}

}  // namespace
