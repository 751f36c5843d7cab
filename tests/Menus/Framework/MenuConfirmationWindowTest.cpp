// The modal question box: its geometry, drawing, opening and closing, its buttons, and the mouse
// routing that gives it the mouse alone.
#include <gtest/gtest.h>

#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Framework/MouseRouting.h"
#include "Menus/MenuTestSupport.h"

namespace {

using menutest::Draw;

// A screen with the least it needs to exist, so that a window can be added through IScreen and the
// screen's own scan of its elements can be asked.
class WindowScreen : public GameMenu::IScreen {
public:
    explicit WindowScreen(GameMenu::IScreenManager* manager) : IScreen("Window", manager) {}
    bool Build() override { return true; }
    void OnBack() override {}
};

// Supplies a two-button window and counts the clicks of each button separately, which tells a
// click on the wrong button from a lost one. Every part has its own picture, so a drawn sprite can
// be traced back to its part.
class MenuConfirmationWindowTest : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        window = Picture("window"), backdrop = Picture("backdrop");
        yes = Picture("yes"), yesHovered = Picture("yesHovered"), no = Picture("no"), noHovered = Picture("noHovered");
    }
    std::vector<GameMenu::CMenuButton*> Buttons() {
        // The fractions give 45 x 45 pixels. Both buttons get the same x and a different y, which
        // is a column, so a row in the tests can only come from the window's own layout. Each call
        // allocates new buttons that go straight into one window; no test keeps or deletes them.
        const float w = 0.0439453125f, h = 0.05859375f;
        return {new GameMenu::CMenuButton(yes, yesHovered, "", 0.4f, 0.4f, [this] { ++yesClicks; }, w, h, 0),
                new GameMenu::CMenuButton(no, noHovered, "", 0.4f, 0.4716667f, [this] { ++noClicks; }, w, h, 0)};
    }
    std::unique_ptr<GameMenu::CMenuConfirmationWindow> Make(bool withBackdrop = true) {
        // A null backdrop is a valid argument and gives a window without one.
        return std::make_unique<GameMenu::CMenuConfirmationWindow>(window, withBackdrop ? backdrop : nullptr, Buttons(),
                                                                   "Quit?");
    }
    static int ButtonPixelX(const GameMenu::CMenuConfirmationWindow& w, std::size_t i) {
        return w.GetButtons()[i]->GetSprite().GetPixelX();
    }
    TRefPtr<CTexture> window, backdrop, yes, yesHovered, no, noHovered;
    int yesClicks = 0, noClicks = 0;
};

TEST_F(MenuConfirmationWindowTest, TheWindowIsCentredWithItsMessageAboveARowOfButtons) {
    auto w = Make();
    const C_Sprite2D& sprite = w->GetWindowSprite();
    // Centred on the screen: (1024 - 450) / 2 is 287 and (768 - 136) / 2 is 316. The message has
    // the upper 72 pixels, 316 to 388, and the buttons start where it ends.
    EXPECT_EQ(sprite.GetPixelX(), 287);
    EXPECT_EQ(sprite.GetPixelY(), 316);
    EXPECT_EQ(sprite.GetPixelWidth(), 450);
    EXPECT_EQ(sprite.GetPixelHeight(), 136);
    EXPECT_EQ(w->GetBackdropSprite().GetPixelWidth(), 1024);
    EXPECT_EQ(w->GetBackdropSprite().GetPixelHeight(), 768);
    const RECT text = w->GetTextRect();
    EXPECT_EQ(text.left, 287);
    EXPECT_EQ(text.top, 316);
    EXPECT_EQ(text.right, 737);
    EXPECT_EQ(text.bottom, 388);

    // Two buttons 45 pixels wide with one button's gap, wherever their creator put them.
    EXPECT_EQ(w->GetNumButtons(), 2);
    // Two buttons and the gap take 135 of the 450 pixels, which leaves 157.5 on each side: 287 +
    // 157.5 = 444.5 is cut to 444, and 90 further on 534.5 is cut to 534.
    EXPECT_EQ(ButtonPixelX(*w, 0), 444);
    EXPECT_EQ(ButtonPixelX(*w, 1), 534);
    for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(w->GetButtons()[i]->GetSprite().GetPixelY(), 388) << i;
    EXPECT_FALSE(w->IsOpen());
}

TEST_F(MenuConfirmationWindowTest, OneShownButtonIsCentredAndTheOtherIsNeitherDrawnNorClickable) {
    auto w = Make();
    w->Open("Only one", 1);
    EXPECT_FLOAT_EQ(w->GetButtons()[0]->GetSprite().GetX(),
                    GameMenu::CMenuConfirmationWindow::kWindowX + (0.43945313f - 0.043945313f) / 2.0f);
    // One button leaves (450 - 45) / 2 = 202.5 on each side, so 489.5 is cut to 489.
    EXPECT_EQ(ButtonPixelX(*w, 0), 489);
    w->Draw();
    const auto sprites = canvas.Of(Draw::Sprite);
    ASSERT_EQ(sprites.size(), 3u);  // backdrop, window, the one button
    EXPECT_EQ(sprites[0].texture, backdrop.Get());
    EXPECT_EQ(sprites[1].texture, window.Get());
    EXPECT_EQ(sprites[2].texture, yes.Get());
    // The second button still sits where the two-button row put it: a click there is refused.
    EXPECT_FALSE(w->OnClick(540, 400));
    EXPECT_TRUE(w->IsOpen());
    EXPECT_EQ(noClicks, 0);
}

TEST_F(MenuConfirmationWindowTest, TheMessageIsDrawnLastWithAShadowAndAClosedWindowDrawsNothing) {
    auto w = Make(false);
    w->Draw();
    EXPECT_TRUE(canvas.draws.empty());
    // An empty text and a count of -1 keep what the window already has.
    w->Open("", -1);
    w->Draw();
    // Guards the index below: size() is unsigned, so size() - 2 would wrap around with fewer than
    // two draws.
    ASSERT_GE(canvas.draws.size(), 2u);
    const Draw& shadow = canvas.draws[canvas.draws.size() - 2];
    const Draw& message = canvas.draws.back();
    EXPECT_EQ(canvas.draws.front().texture, window.Get());  // no backdrop
    EXPECT_EQ(shadow.text, "Quit?");
    EXPECT_EQ(shadow.colour, GameMenu::kTextShadow);
    EXPECT_EQ(shadow.left, 287);
    EXPECT_EQ(shadow.bottom, 388);
    EXPECT_TRUE(shadow.centreV);
    EXPECT_EQ(shadow.fontHeight, 768 * 24 / 1024);
    EXPECT_EQ(message.colour, 0xFFFFFFFFu);
    // The shadow fills the text rectangle exactly, and the message sits one pixel left of it and
    // above it.
    EXPECT_EQ(message.left, 286);
    EXPECT_EQ(message.top, 315);
    EXPECT_FALSE(w->HasBackdrop());
}

TEST_F(MenuConfirmationWindowTest, OpeningKeepsOrReplacesTheMessageAndTheButtons) {
    struct Case {
        const char* what;
        const char* text;
        int count;
        const char* shownText;
        int shown;
        int firstX;
    } const cases[] = {
        {"keeps both", "", -1, "Quit?", 2, 444},
        {"new text", "Sure?", -1, "Sure?", 2, 444},
        {"one button", "", 1, "Quit?", 1, 489},
        {"the current count moves nothing", "", 2, "Quit?", 2, 444},
        {"too many is ignored", "", 3, "Quit?", 2, 444},
        {"negative is ignored", "", -2, "Quit?", 2, 444},
        {"no button", "Wait", 0, "Wait", 0, 444},
    };
    for (const Case& c : cases) {
        // Every row needs a new window, because Open changes the text and the layout that a later
        // "keep" would see. A count of 0 hides the buttons without moving them, so the first one
        // still reports 444.
        auto w = Make();
        w->Open(c.text, c.count);
        EXPECT_TRUE(w->IsOpen()) << c.what;
        EXPECT_EQ(w->GetText(), c.shownText) << c.what;
        EXPECT_EQ(w->GetNumButtons(), c.shown) << c.what;
        EXPECT_EQ(ButtonPixelX(*w, 0), c.firstX) << c.what;
    }
}

TEST_F(MenuConfirmationWindowTest, OpeningHidesATipOfTheElementsBehind) {
    C_Config::GetInstancePtr()->TIPS_TIME_DELAY = 10;
    auto w = Make();
    GameMenu::CMenuToolTip* tip = GameMenu::CMenuToolTip::GetInstance();
    // Two calls are needed: the first starts the delay of 10 ms and the second, 11 ms later, shows
    // the tip. The assertion then proves that there was a tip for Open to hide.
    tip->Show(21703, w.get());
    Advance(11);
    tip->Show(21703, w.get());
    ASSERT_TRUE(tip->IsVisible());
    w->Open("", -1);
    EXPECT_FALSE(tip->IsVisible());
}

TEST_F(MenuConfirmationWindowTest, AClickOnAButtonClosesTheWindowAndRunsItsAction) {
    auto w = Make();
    // The point is inside the first button, 444 to 489 by 388 to 433, so it is the closed state
    // that refuses the click.
    EXPECT_FALSE(w->OnClick(450, 400));  // closed: nothing
    EXPECT_EQ(yesClicks, 0);

    w->Open("", -1);
    EXPECT_FALSE(w->OnClick(10, 10));  // outside every button: stays open
    EXPECT_TRUE(w->IsOpen());
    EXPECT_TRUE(w->OnClick(450, 400));
    EXPECT_FALSE(w->IsOpen());
    EXPECT_EQ(yesClicks, 1);
    // One sound in all, so the two refused clicks above were silent.
    EXPECT_EQ(sounds, std::vector<int>{GameMenu::kClickSound});

    // An action that opens the window again leaves it open with its new text.
    GameMenu::CMenuConfirmationWindow* raw = w.get();
    // The window has to close before it runs the action; in the other order the closing would undo
    // this Open. The action keeps a plain pointer, valid as long as w lives.
    EXPECT_TRUE(w->SetButtonCallback(1, [raw] { raw->Open("Again", -1); }));
    w->Open("", -1);
    EXPECT_TRUE(w->OnClick(540, 400));
    EXPECT_TRUE(w->IsOpen());
    EXPECT_EQ(w->GetText(), "Again");

    // Without buttons only ResetState closes it.
    w->Open("", 0);
    // The first button still has its place here, so the click is refused because the button is
    // hidden, not because it missed.
    EXPECT_FALSE(w->OnClick(450, 400));
    EXPECT_TRUE(w->IsOpen());
    w->ResetState();
    EXPECT_FALSE(w->IsOpen());
}

TEST_F(MenuConfirmationWindowTest, ABadButtonIndexAndAnEmptyActionDoNothing) {
    auto w = Make();
    // With two buttons the valid indices are 0 and 1, so 2 is the first one past the end.
    for (int index : {-1, 2, 50}) EXPECT_FALSE(w->SetButtonCallback(index, [this] { ++noClicks; })) << index;
    EXPECT_TRUE(w->SetButtonCallback(0, GameMenu::ClickAction()));
    w->Open("", -1);
    EXPECT_TRUE(w->OnClick(450, 400));  // the empty action runs nothing; the window closes
    EXPECT_FALSE(w->IsOpen());
    EXPECT_EQ(yesClicks, 0);
    w->Open("", -1);
    EXPECT_TRUE(w->OnClick(540, 400));
    EXPECT_EQ(noClicks, 1);  // the refused bindings left the second button's own action
}

TEST_F(MenuConfirmationWindowTest, OwnersSeeTheOpenStateAndTheChangedScanNeverCountsTheWindow) {
    WindowScreen screen(&manager);
    GameMenu::CMenuConfirmationWindow* w = screen.AddConfirmationWindow(window, backdrop, Buttons(), "Quit?");
    EXPECT_EQ(screen.GetElements().back(), w);
    EXPECT_FALSE(w->IsActive());
    w->Open("", -1);
    EXPECT_TRUE(w->IsActive());
    EXPECT_TRUE(w->IsOpen());
    // The same object answers differently by pointer type: the window's own IsActive means open,
    // while the call through Element gives the base answer. Code that walks a list of Element
    // pointers therefore does not see an open window as an active element.
    const GameMenu::Element* asElement = w;
    EXPECT_FALSE(asElement->IsActive());
    EXPECT_FALSE(w->HasChanged());
    EXPECT_FALSE(screen.HasActiveElement());
}

TEST_F(MenuConfirmationWindowTest, TheRoutingGivesTheMouseToAnOpenWindowAlone) {
    auto w = Make();
    MouseAt(450, 400);
    // The mouse is already over the first button's place, so its unchanged picture shows that a
    // closed window passes no move on.
    EXPECT_FALSE(GameMenu::MouseToCheckedElement(w.get()));
    EXPECT_FALSE(GameMenu::MouseToCheckedElement(nullptr));
    EXPECT_EQ(w->GetButtons()[0]->GetShownTexture(), yes.Get());

    w->Open("", -1);
    const unsigned before = GetContextTime(TIME_CONTEXT_MENUS);
    // Only the fake time source moves here. The menu clock has to catch up inside the routing
    // call, which the check for 16 more milliseconds proves.
    menutest::g_fakeNow += 16;
    EXPECT_TRUE(GameMenu::MouseToCheckedElement(w.get()));
    EXPECT_EQ(GetContextTime(TIME_CONTEXT_MENUS), before + 16);  // the clock advances for the skipped update
    EXPECT_EQ(w->GetButtons()[0]->GetShownTexture(), yesHovered.Get());
    EXPECT_EQ(yesClicks, 0);

    ClickAt(450, 400);
    // The click closes the window during this call, yet the call still reports the mouse as taken.
    // The next one finds the window closed and returns false, which leaves the mouse to other
    // elements.
    EXPECT_TRUE(GameMenu::MouseToCheckedElement(w.get()));
    EXPECT_EQ(yesClicks, 1);
    EXPECT_FALSE(w->IsOpen());
    EXPECT_FALSE(GameMenu::MouseToCheckedElement(w.get()));
    EXPECT_FALSE(w->OnMouseMove(450, 400));  // a closed window takes no mouse
}

}  // namespace
