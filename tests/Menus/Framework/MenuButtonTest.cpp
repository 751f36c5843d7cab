// The menu button: its states, hover and click, the caption and its shadow, and moving it.
#include <gtest/gtest.h>

#include "Menus/MenuTestSupport.h"

namespace {

// Fixture for the button tests. GoogleTest creates a new fixture object for each test, so the
// click counter starts at 0 every time. The two pictures are compared by pointer, which is how a
// test sees which look a button shows.
class MenuButtonTest : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        normal = Picture("normal");
        hovered = Picture("hovered");
    }
    // A 256 x 32 button at (256, 192) whose click counts.
    std::unique_ptr<GameMenu::CMenuButton> Make(int toolTip = 21700) {
        // On the 1024 x 768 screen, 0.25 gives x 256 and y 192, the width 0.25 gives 256 pixels
        // and the height 1/24 gives 32. The action holds a pointer to the fixture, so a button
        // must not outlive it.
        return std::make_unique<GameMenu::CMenuButton>(normal, hovered, "Credits", 0.25f, 0.25f,
                                                       [this] { ++clicks; }, 0.25f, 1.0f / 24.0f, toolTip);
    }
    TRefPtr<CTexture> normal, hovered;
    int clicks = 0;
};

// Each row puts a new button in one state, moves the mouse, reads the look and then clicks. The
// move has to come first because it changes the look: a latched button loses its white caption
// when the mouse is elsewhere, while a latched and disabled one ignores the move and stays white.
TEST_F(MenuButtonTest, StatesDecideThePictureTheCaptionColourAndTheMouse) {
    enum Setup { Normal, Latched, Locked, Disabled, LatchedDisabled, LockedThenEnabled };
    struct Case {
        const char* what;
        Setup setup;
        bool inside;
        bool takesMove;
        bool showsHovered;
        std::uint32_t colour;
        bool clicks;
    } const cases[] = {
        {"normal, away", Normal, false, false, false, GameMenu::kTextGold, false},
        {"normal, over", Normal, true, true, true, GameMenu::kTextGold, true},
        {"latched, over", Latched, true, true, false, GameMenu::kTextWhite, true},
        {"latched, away", Latched, false, false, false, GameMenu::kTextGold, false},
        {"locked, over", Locked, true, false, false, GameMenu::kTextLocked, false},
        {"disabled, over", Disabled, true, false, true, GameMenu::kTextGold, false},
        {"latched disabled", LatchedDisabled, false, false, true, GameMenu::kTextWhite, false},
        {"enabled again", LockedThenEnabled, true, true, true, GameMenu::kTextGold, true},
    };
    for (const Case& c : cases) {
        auto button = Make();
        switch (c.setup) {
        case Latched: button->SetLatched(); break;
        case Locked: button->ResetState(); break;
        case Disabled: button->Disable(); break;
        case LatchedDisabled: button->SetLatched(), button->Disable(); break;
        case LockedThenEnabled: button->ResetState(), button->Enable(); break;
        default: break;
        }
        // (300, 200) lies inside 256 to 512 by 192 to 224; (10, 10) is outside.
        const float x = c.inside ? 300.0f : 10.0f, y = c.inside ? 200.0f : 10.0f;
        EXPECT_EQ(button->OnMouseMove(x, y), c.takesMove) << c.what;
        EXPECT_EQ(button->GetShownTexture(), (c.showsHovered ? hovered : normal).Get()) << c.what;
        EXPECT_EQ(button->GetCaptionColour(), c.colour) << c.what;
        clicks = 0;
        sounds.clear();
        EXPECT_EQ(button->OnClick(x, y), c.clicks) << c.what;
        EXPECT_EQ(clicks, c.clicks ? 1 : 0) << c.what;
        EXPECT_EQ(sounds, c.clicks ? std::vector<int>{220} : std::vector<int>{}) << c.what << ": click sound";
        EXPECT_FALSE(button->IsActive()) << c.what << ": buttons never raise the flag";
    }
}

TEST_F(MenuButtonTest, LockedAndDisabledButtonsStillReportTheirToolTip) {
    C_Config::GetInstancePtr()->TIPS_TIME_DELAY = 100;
    GameMenu::CMenuToolTip* tip = GameMenu::CMenuToolTip::GetInstance();
    for (int locked = 0; locked < 2; ++locked) {
        auto button = Make();
        if (locked) button->ResetState(); else button->Disable();
        button->OnMouseMove(300, 200);
        // The first move starts the hover, and the second, 101 ms later, finds the delay of 100
        // passed and shows the tip.
        Advance(101);
        button->OnMouseMove(300, 200);
        EXPECT_TRUE(tip->IsVisible()) << locked;
        EXPECT_EQ(tip->GetOwner(), button.get());
        button->OnMouseMove(10, 10);
        EXPECT_FALSE(tip->IsVisible()) << locked << ": leaving hides it";
    }
    // The loop ends with the mouse away from the button, so the hover start is already 0 and must
    // stay so.
    auto silent = Make(0);
    silent->OnMouseMove(300, 200);
    EXPECT_EQ(tip->GetHoverStart(), 0u) << "no tool-tip: no report";
}

TEST_F(MenuButtonTest, TheCaptionIsCentredInItsBoxWithAShadowOnePixelRightAndDown) {
    auto button = Make();
    button->Draw();
    const auto texts = canvas.Of(menutest::Draw::TextInRect);
    ASSERT_EQ(texts.size(), 2u);
    // The shadow is drawn first so that the caption covers it. The shadow takes the button's own
    // rectangle and the caption is the one that shifts, to 255 and 191.
    EXPECT_EQ(texts[0].colour, GameMenu::kTextShadow);
    EXPECT_EQ(texts[1].colour, GameMenu::kTextGold);
    EXPECT_EQ(texts[0].left - texts[1].left, 1);
    EXPECT_EQ(texts[0].top - texts[1].top, 1);
    EXPECT_EQ(texts[0].left, 256);
    EXPECT_EQ(texts[0].top, 192);
    EXPECT_EQ(texts[0].right, 512);
    EXPECT_EQ(texts[0].bottom, 224);
    EXPECT_TRUE(texts[1].centreV);
    EXPECT_EQ(texts[1].fontHeight, 768 * 20 / 1024);
    const auto sprites = canvas.Of(menutest::Draw::Sprite);
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0].texture, normal.Get());
    // From the corner instead of centred.
    canvas.draws.clear();
    // Left alignment switches from text in a rectangle to text at a point, so the draws are now
    // looked up under another kind.
    button->SetTextLeftAligned();
    button->Draw();
    const auto corner = canvas.Of(menutest::Draw::Text);
    ASSERT_EQ(corner.size(), 2u);
    EXPECT_EQ(corner[1].x, 255);
    EXPECT_EQ(corner[1].y, 191);
}

TEST_F(MenuButtonTest, ScrollingMovesTheHitAreaAndTheCaptionTogether) {
    auto button = Make();
    button->ScrollBy(0.1f);
    EXPECT_FALSE(button->OnClick(300, 200)) << "the old place";
    // 0.1 of 768 is 76.8 pixels, so the button now covers about 268.8 to 300.8: y 200 misses it
    // and 277 hits it.
    EXPECT_TRUE(button->OnClick(300, 200 + 77));
    button->Draw();
    const auto texts = canvas.Of(menutest::Draw::TextInRect);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].top, 192 + int(768 * 0.1f));
    // This form is absolute, so the earlier scroll leaves no trace: half of 1024 and of 768 gives
    // 512 and 384.
    button->SetPosition(0.5f, 0.5f);
    EXPECT_EQ(button->GetTextRect().left, 512);
    EXPECT_EQ(button->GetTextRect().top, 384);
    EXPECT_TRUE(button->OnClick(520, 390));
}

TEST_F(MenuButtonTest, NewTexturesShowAtOnceOnADisabledButton) {
    auto button = Make();
    button->Disable();
    TRefPtr<CTexture> other = Picture("other"), otherHovered = Picture("otherHovered");
    // A disabled button shows its hovered picture, so the swap must pick the new hovered one, not
    // the new normal one.
    button->SetTextures(other, otherHovered);
    EXPECT_EQ(button->GetShownTexture(), otherHovered.Get());
    button->ResetState();
    EXPECT_FALSE(button->IsEnabled()) << "locked";
    button->Enable();
    EXPECT_TRUE(button->IsEnabled());
    EXPECT_EQ(button->GetShownTexture(), other.Get());
    button->Highlight();
    EXPECT_EQ(button->GetShownTexture(), otherHovered.Get());
    button->Unhighlight();
    EXPECT_EQ(button->GetShownTexture(), other.Get());
}

TEST_F(MenuButtonTest, TheSecondActionRunsOnlyOnTheSecondClickAndAnEmptyActionIsSafe) {
    GameMenu::CMenuButton button(normal, hovered, "", 0.25f, 0.25f, {}, 0.25f, 0.05f, 0);
    // The result says that the click landed on the button, not that something ran.
    EXPECT_TRUE(button.OnClick(300, 200)) << "taken, nothing run";
    int seconds = 0;
    button.SetSecondAction([&] { ++seconds; });
    EXPECT_TRUE(button.OnSecondClick(300, 200));
    EXPECT_FALSE(button.OnSecondClick(10, 10));
    EXPECT_EQ(seconds, 1);
}

}  // namespace
