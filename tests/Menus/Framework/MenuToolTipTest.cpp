// The menu tool-tip: the hover delay, the owner, and where the box goes.
#include <gtest/gtest.h>

#include "Menus/MenuTestSupport.h"

namespace {

// Stands in for a hovered element. It draws nothing and takes no mouse; its address is what Show
// and Hide receive as the owner.
class Dummy : public GameMenu::Element {
public:
    void Draw() override {}
    bool OnMouseMove(float, float) override { return false; }
    bool OnClick(float, float) override { return false; }
    void ScrollBy(float) override {}
};

class MenuToolTipTest : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // Pinned here so that the tests can step to either side of the threshold: 1000 ms is not
        // enough, 1001 ms is.
        C_Config::GetInstancePtr()->TIPS_TIME_DELAY = 1000;
        Texts({{21700, "Start a campaign or a battle"}, {21701, "Go on"}});
        tip = GameMenu::CMenuToolTip::GetInstance();
    }
    GameMenu::CMenuToolTip* tip = nullptr;
    Dummy first, second;
};

TEST_F(MenuToolTipTest, TheTipShowsOnTheFirstReportAfterMoreThanTheDelay) {
    tip->Show(21700, &first);
    Advance(1000);
    // Advancing the clock shows nothing by itself. The tip compares the times inside Show, so an
    // element has to keep reporting while it is hovered.
    tip->Show(21700, &first);
    EXPECT_TRUE(tip->IsHidden()) << "exactly the delay is not enough";
    Advance(1);
    tip->Show(21700, &first);
    EXPECT_FALSE(tip->IsHidden());
    EXPECT_EQ(tip->GetText(), "Start a campaign or a battle");
    EXPECT_EQ(tip->GetOwner(), &first);
    tip->Show(21701, &second);
    EXPECT_EQ(tip->GetOwner(), &first) << "a shown tip ignores other elements";
    tip->Hide(&second);
    EXPECT_FALSE(tip->IsHidden());
    tip->Hide(&first);
    EXPECT_TRUE(tip->IsHidden());
    // Hiding a shown tip through its owner also clears the timer, so the next hover waits the full
    // delay again.
    EXPECT_EQ(tip->GetHoverStart(), 0u);
}

TEST_F(MenuToolTipTest, TimingHasNoOwnerSoTheNextElementShowsAtItsFirstReport) {
    tip->Show(21700, &first);
    Advance(600);
    tip->Hide(&first);  // the pointer left: the timer goes on
    Advance(600);
    // 600 + 600 = 1200 ms have passed since the first report, more than the delay of 1000,
    // although this element was never reported before.
    tip->Show(21701, &second);
    EXPECT_FALSE(tip->IsHidden());
    EXPECT_EQ(tip->GetText(), "Go on");
}

TEST_F(MenuToolTipTest, TheBoxSits24PixelsBelowThePointerAndStaysOnTheScreen) {
    tip->Show(21701, &first);
    Advance(1001);
    tip->Show(21701, &first);
    // "Go on" has 5 characters of 13 / 2 = 6 pixels, so the width is 30 + int(40.96) = 70 and the
    // height is 13 + int(12.288) = 25.
    const int width = 5 * (13 / 2) + int(0.04f * 1024), height = 13 + int(0.016f * 768);
    // The second and third cases overflow. From x = 1014 the box would end at 1084, so it is
    // pushed left to 954..1024; from y = 760 it would start at 784, so it is pushed up to
    // 743..768.
    struct Case {
        int x, y;
        RECT expected;
    } const cases[] = {
        {100, 100, {100, 124, 100 + width, 124 + height}},
        {1014, 100, {1024 - width, 124, 1024, 124 + height}},
        {100, 760, {100, 768 - height, 100 + width, 768}},
    };
    for (const Case& c : cases) {
        MouseAt(c.x, c.y);
        canvas.draws.clear();
        tip->Draw();
        const RECT& r = tip->GetRect();
        EXPECT_EQ(r.left, c.expected.left) << c.x << "," << c.y;
        EXPECT_EQ(r.top, c.expected.top) << c.x << "," << c.y;
        EXPECT_EQ(r.right, c.expected.right) << c.x << "," << c.y;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.x << "," << c.y;
        const auto texts = canvas.Of(menutest::Draw::TextInRect);
        // The text is drawn twice, black first and white over it one pixel further left. The
        // assertion has to stop the test here because both entries are indexed below.
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0].colour, 0xFF000000u);
        EXPECT_EQ(texts[1].colour, 0xFFFFFFFFu);
        EXPECT_EQ(texts[1].left, r.left - 1);
        EXPECT_EQ(texts[1].fontHeight, 13);
    }
}

TEST_F(MenuToolTipTest, WithTipsOffTimingGoesOnButNothingIsDrawn) {
    C_Config::GetInstancePtr()->ACTIVE_TOOL_TIPS = false;
    tip->Show(21700, &first);
    Advance(1001);
    tip->Show(21700, &first);
    // The option is applied in Draw, not in Show: the tip still counts as shown and keeps its
    // state.
    EXPECT_FALSE(tip->IsHidden());
    tip->Draw();
    EXPECT_TRUE(canvas.draws.empty());
}

TEST_F(MenuToolTipTest, HideAllForgetsEverythingAndReleaseMakesANewOne) {
    tip->Show(21700, &first);
    // Unlike Hide during the delay, which lets the timer run on, this clears the start time before
    // the tip was ever shown.
    tip->HideAll();
    EXPECT_EQ(tip->GetHoverStart(), 0u);
    GameMenu::CMenuToolTip::ReleaseInstance();
    EXPECT_FALSE(GameMenu::CMenuToolTip::IsCreated());
    EXPECT_NE(GameMenu::CMenuToolTip::GetInstance(), nullptr);
}

}  // namespace
