// The scroll bar: layout, positions and limits, presses, arrow repeat, drags, the wheel, ranges
// from content lengths and drawing.
#include <gtest/gtest.h>

#include "Menus/Framework/MenuScroll.h"
#include "Menus/Framework/MouseRouting.h"
#include "Menus/MenuTestSupport.h"

namespace {

using GameMenu::CMenuScroll;

// Fixture for both forms of the bar: the vertical one, and the horizontal slider with a label and
// ticks. The tests drive a bar either directly, through OnPress, Update and OnClick, or through
// MouseToListElement, which reads the shared menu mouse.
class MenuScrollTest : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // The order matters, since the bar takes its pictures by index: track, first arrow, second
        // arrow and thumb, each normal and then hovered. So eight[4] is the second arrow at rest
        // and eight[5] the same arrow hovered.
        for (const char* name : {"track", "trackH", "first", "firstH", "second", "secondH", "thumb", "thumbH"})
            eight.push_back(Picture(name));
        tick = Picture("tick");
        tickHovered = Picture("tickH");
    }
    std::unique_ptr<CMenuScroll> Vertical(int maximum, float x = 0.7f, float y = 0.27f) {
        return std::make_unique<CMenuScroll>(1, eight, maximum, x, y, nullptr, nullptr, "", 0.13671875f, 0);
    }
    std::unique_ptr<CMenuScroll> Slider(int maximum, const std::string& label = "", int toolTip = 0) {
        return std::make_unique<CMenuScroll>(0, eight, maximum, 0.3f, 0.5f, tick, tickHovered, label, 0.1f, toolTip);
    }
    // The centre of a part, in pixels.
    static void Centre(const C_Sprite2D& s, float& x, float& y) {
        // Whole-pixel halves: a 16 pixel arrow at 716 has its centre at 724.
        x = float(s.GetPixelX() + s.GetPixelWidth() / 2);
        y = float(s.GetPixelY() + s.GetPixelHeight() / 2);
    }
    // Holds the left button at (x, y) for a frame of ms.
    void HoldFor(CMenuScroll& bar, float x, float y, DWORD ms) {
        // leftHeld without leftDown means a button that stays down, not a new press. The time has
        // to advance before Update, so that the bar sees ms as the length of this frame.
        GameMenu::GetMenuMouse().leftHeld = true;
        GameMenu::GetMenuMouse().leftDown = false;
        Advance(ms);
        bar.Update(x, y);
    }
    GameMenu::TextureList eight;
    TRefPtr<CTexture> tick, tickHovered;
};

TEST_F(MenuScrollTest, AVerticalBarStacksArrowTrackAndArrowAndStartsAtTheTop) {
    auto bar = Vertical(30);
    // The maximum is the last position and positions start at 0, so a maximum of 30 gives a count
    // of 31.
    EXPECT_EQ(bar->GetCount(), 31);
    EXPECT_EQ(bar->GetPosition(), 0);
    EXPECT_FALSE(bar->IsActive());
    const C_Sprite2D &first = bar->GetFirstArrow(), &track = bar->GetTrack(), &second = bar->GetSecondArrow();
    // 0.7 of 1024 is 716.8, cut to 716, and 0.27 of 768 is 207.36, cut to 207. The arrow is 16
    // pixels high, so the track starts at 223.36, cut to 223.
    EXPECT_EQ(first.GetPixelX(), 716);
    EXPECT_EQ(first.GetPixelY(), 207);
    EXPECT_EQ(first.GetPixelWidth(), 16);
    EXPECT_EQ(first.GetPixelHeight(), 16);
    EXPECT_EQ(track.GetPixelY(), 223);
    EXPECT_EQ(track.GetPixelHeight(), 307);  // 0.4 of 768
    EXPECT_NEAR(second.GetY(), 0.27f + 0.020833334f + 0.4f, 1e-6f);
    EXPECT_EQ(bar->GetThumb().GetPixelY(), track.GetPixelY());

    // The length-giving form: the track is the length less the two arrows.
    CMenuScroll plain(eight, 9, 0.5f, 0.25f, 279.0f / 768.0f);
    EXPECT_EQ(plain.GetCount(), 10);
    EXPECT_NEAR(plain.GetTrack().GetFractionHeight(), 279.0f / 768.0f - 0.041666668f, 1e-6f);
    plain.SetPosition(9);
    EXPECT_NEAR(plain.GetThumb().GetY() + plain.GetThumb().GetFractionHeight(), plain.GetSecondArrow().GetY(), 1e-5f);
}

TEST_F(MenuScrollTest, ASliderPutsItsLabelFirstAndATickAtEveryInnerPosition) {
    auto bar = Slider(4, "Volume");
    EXPECT_FLOAT_EQ(bar->GetLabelX(), 1024.0f * 0.3f);
    EXPECT_FLOAT_EQ(bar->GetLabelY(), 768.0f * 0.5f);
    // The label's width is cut to whole pixels, 102.4 to 102, before the first arrow is placed
    // after it. Leaving out the cut would move all the following parts by 0.4 of a pixel.
    const float start = 0.3f + 102.0f / 1024.0f;  // trunc(1024 x 0.1) pixels of label
    EXPECT_NEAR(bar->GetFirstArrow().GetX(), start, 1e-6f);
    const float track = start + 0.015625f;
    EXPECT_NEAR(bar->GetTrack().GetX(), track, 1e-6f);
    EXPECT_NEAR(bar->GetSecondArrow().GetX(), track + 0.1640625f, 1e-6f);
    // A maximum of 4 splits the 168 pixel track into four parts of 42, with ticks at 42, 84 and
    // 126. The two ends get none, so the ticks number one less than the maximum, and 0 when there
    // is no inner position.
    ASSERT_EQ(bar->GetTickCount(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(bar->GetTick(i).GetX(), track + 0.1640625f * float(i + 1) / 4.0f, 1e-6f) << i;
    // The last position puts the thumb against the second arrow.
    bar->SetPosition(4);
    EXPECT_NEAR(bar->GetThumb().GetX() + bar->GetThumb().GetFractionWidth(), bar->GetSecondArrow().GetX(), 1e-6f);

    struct Case {
        int maximum;
        std::size_t ticks;
    } const cases[] = {{1, 0}, {0, 0}, {2, 1}, {10, 9}};
    for (const Case& c : cases) EXPECT_EQ(Slider(c.maximum)->GetTickCount(), c.ticks) << c.maximum;
}

// The last step is the old position minus the new one after clamping: from 3 to 12 with a last
// position of 9 gives 3 - 9 = -6. A limit replaces the range as the upper bound, which is why a
// limit of 12 lets the position reach 12 on a bar that ends at 9.
TEST_F(MenuScrollTest, PositionsAreClampedToTheLimitElseToTheRange) {
    auto bar = Vertical(9);
    struct Case {
        int limit, from, to, expected, lastStep;
    } const cases[] = {
        {-1, 0, 8, 8, -8}, {-1, 3, 12, 9, -6}, {-1, 5, -4, 0, 5}, {5, 0, 8, 5, -5},
        {5, 2, 4, 4, -2},  {12, 0, 13, 12, -12},  // a limit above the range lets positions through
    };
    for (const Case& c : cases) {
        // One bar serves all the rows, so the limit of the row before has to go first, or it could
        // clamp the starting position.
        bar->SetLimit(-1);
        bar->SetPosition(c.from);
        bar->SetLimit(c.limit);
        bar->SetPosition(c.to);
        EXPECT_EQ(bar->GetPosition(), c.expected) << c.limit << " " << c.to;
        EXPECT_EQ(bar->GetLastStep(), c.lastStep) << c.limit << " " << c.to;
    }
    bar->SetLimit(-1);
    bar->SetPosition(5);
    // Setting a limit below the position pulls the position down at once and counts as a step: 5 -
    // 3 = 2.
    bar->SetLimit(3);
    EXPECT_EQ(bar->GetPosition(), 3);
    EXPECT_EQ(bar->GetLastStep(), 2);  // toward 0 is positive
    // Taking the limit away does not move the position.
    bar->SetLimit(-1);
    EXPECT_EQ(bar->GetPosition(), 3);
}

// A maximum of 0 leaves one position and -1 leaves none. In both cases a press on the track is
// still taken, but neither it nor the drag after it may move the thumb.
TEST_F(MenuScrollTest, BarsWithoutARangeStayAtZeroWithTheThumbAtTheStart) {
    for (int maximum : {0, -1}) {
        auto bar = Vertical(maximum);
        auto slider = Slider(maximum);
        for (int n : {0, 1, 7, -3}) {
            bar->SetPosition(n);
            slider->SetPosition(n);
            EXPECT_EQ(bar->GetPosition(), 0) << maximum << " " << n;
            EXPECT_EQ(slider->GetPosition(), 0) << maximum << " " << n;
            EXPECT_EQ(bar->GetThumb().GetPixelY(), bar->GetTrack().GetPixelY());
            EXPECT_EQ(slider->GetThumb().GetPixelX(), slider->GetTrack().GetPixelX());
        }
        float x, y;
        Centre(bar->GetTrack(), x, y);
        EXPECT_TRUE(bar->OnPress(x, y + 50.0f));
        EXPECT_EQ(bar->GetPosition(), 0);
        HoldFor(*bar, x, y + 80.0f, 16);
        EXPECT_EQ(bar->GetPosition(), 0);
    }
}

TEST_F(MenuScrollTest, AHeldArrowStepsAtThePressThenOnlyAfterMoreThanAHundredMilliseconds) {
    auto bar = Vertical(30);
    float x, y;
    Centre(bar->GetSecondArrow(), x, y);
    // The press itself makes the first step, so a short click on an arrow moves by one without
    // waiting for the repeat.
    ASSERT_TRUE(bar->OnPress(x, y));
    EXPECT_EQ(bar->GetPosition(), 1);
    EXPECT_TRUE(bar->IsDragging());
    EXPECT_EQ(bar->GetHeldArrow(), 2);
    HoldFor(*bar, x, y, 60);
    // Held time adds up over frames: 60 + 40 is exactly 100 and does nothing, and the next
    // millisecond makes 101 and steps. A frame without a step sets the last step back to 0, so the
    // value describes one frame only.
    HoldFor(*bar, x, y, 40);  // exactly 100 gathered: no step
    EXPECT_EQ(bar->GetPosition(), 1);
    EXPECT_EQ(bar->GetLastStep(), 0);
    HoldFor(*bar, x, y, 1);
    EXPECT_EQ(bar->GetPosition(), 2);
    EXPECT_EQ(bar->GetLastStep(), -1);
    HoldFor(*bar, x, y, 101);
    EXPECT_EQ(bar->GetPosition(), 3);
    // Released: the press ends and the release itself moves nothing.
    GameMenu::GetMenuMouse().leftHeld = false;
    bar->Update(x, y);
    EXPECT_FALSE(bar->IsDragging());
    EXPECT_EQ(bar->GetHeldArrow(), 0);
    EXPECT_EQ(bar->GetLastStep(), 0);
    EXPECT_EQ(bar->GetPosition(), 3);
    // The first arrow steps back; vertical bars never raise the active flag.
    Centre(bar->GetFirstArrow(), x, y);
    ASSERT_TRUE(bar->OnPress(x, y));
    EXPECT_EQ(bar->GetPosition(), 2);
    EXPECT_FALSE(bar->IsActive());
}

TEST_F(MenuScrollTest, ThePressedTrackJumpsToTheMouseAndTheThumbFollowsTheDrag) {
    auto bar = Vertical(30);
    const float sy = 0.27f + 0.020833334f;
    // The thumb's start can travel the track less the thumb's own 16 pixels: (307.2 - 16) / 30 is
    // about 9.71 pixels for each position.
    const float span = ((sy + 0.4f - 0.020833334f) * 768.0f - sy * 768.0f) / 30.0f;
    float x, y;
    Centre(bar->GetTrack(), x, y);
    PressAt(int(x), int(y));
    ASSERT_TRUE(GameMenu::MouseToListElement(bar.get()));
    EXPECT_TRUE(bar->IsDraggingThumb());
    // The press at y 376 is 152.64 pixels below the track's start, which is 15.7 positions and is
    // cut to 15. A vertical bar cuts where a slider rounds.
    EXPECT_EQ(bar->GetPosition(), int((float(int(y)) - sy * 768.0f) / span));
    // Dragging below the track ends at the last position; the frame's step is its whole move.
    const int before = bar->GetPosition();
    MouseAt(int(x), 760);
    GameMenu::GetMenuMouse().leftHeld = true;
    ASSERT_TRUE(GameMenu::MouseToListElement(bar.get()));
    EXPECT_EQ(bar->GetPosition(), 30);
    // The drag goes from 15 to the end in one frame, so the step is 15 - 30 = -15.
    EXPECT_EQ(bar->GetLastStep(), before - 30);
    EXPECT_NEAR(bar->GetThumb().GetY() + bar->GetThumb().GetFractionHeight(), bar->GetSecondArrow().GetY(), 1e-5f);
    GameMenu::GetMenuMouse().leftHeld = false;
    // The frame of the release still belongs to the bar, so the call returns true although the
    // drag ends in it.
    ASSERT_TRUE(GameMenu::MouseToListElement(bar.get()));
    EXPECT_FALSE(bar->IsDragging());
    // Not pressed, no wheel: the bar does not take the mouse.
    MouseAt(int(x), int(y));
    EXPECT_FALSE(GameMenu::MouseToListElement(bar.get()));

    // A slider rounds to the nearest position and a press raises its active flag.
    auto slider = Slider(4);
    const C_Sprite2D& track = slider->GetTrack();
    const float tx = track.GetX() * 1024.0f;
    // (168 - 16) / 4 is 38 pixels for each position. Pressing 1.6 of these along the track gives 2
    // when rounded, where cutting would give 1.
    const float pitch = (0.1640625f - 0.015625f) * 1024.0f / 4.0f;
    EXPECT_TRUE(slider->OnPress(tx + pitch * 1.6f, float(track.GetPixelY() + 4)));
    EXPECT_EQ(slider->GetPosition(), 2);
    EXPECT_TRUE(slider->IsActive());
}

TEST_F(MenuScrollTest, TheWheelMovesTwoPositionsANotchAndIsConsumedEvenWhenItMovesNothing) {
    auto bar = Vertical(30);
    GameMenu::MenuMouse& mouse = GameMenu::GetMenuMouse();
    // The bar changes the wheel value it is handed: a bar that takes the wheel sets it to 0, and
    // one that refuses it has to leave it for others.
    mouse.wheel = -120;
    EXPECT_FALSE(bar->OnWheel(mouse.wheel));  // not enabled
    EXPECT_EQ(mouse.wheel, -120);
    bar->EnableWheel();
    struct Case {
        int delta, expected;
    } const cases[] = {{-120, 2}, {119, 2}, {-119, 2}, {-240, 6}, {120, 4}, {0, 4}};
    // The rows build on each other, since the bar keeps its position: 2 after the first, still 2
    // after two movements short of a full notch of 120, then 6 after two notches down and 4 after
    // one up.
    for (const Case& c : cases) {
        mouse.wheel = c.delta;
        EXPECT_EQ(bar->OnWheel(mouse.wheel), c.delta != 0) << c.delta;
        EXPECT_EQ(mouse.wheel, 0) << c.delta;
        EXPECT_EQ(bar->GetPosition(), c.expected) << c.delta;
    }
    // Through the routing: the wheel comes first.
    mouse.wheel = -120;
    EXPECT_TRUE(GameMenu::MouseToListElement(bar.get()));
    EXPECT_EQ(bar->GetPosition(), 6);
}

TEST_F(MenuScrollTest, TheRangeFollowsTheContentLength) {
    CMenuScroll bar(eight, 0, 0.5f, 0.2f, 279.0f / 768.0f);
    struct Case {
        // Rows are 26 pixels high and the bar is 279 long. Ten rows, 260 pixels, fit, so the count
        // is 0. Eleven overflow by 7 pixels, less than one step of 0.01, and still get 15. Forty
        // overflow by 761, or 0.99 of the screen's height, which gives 99.
        int rows, count;
    } const cases[] = {{10, 0}, {11, 15}, {0, 0}, {40, int(((40.0f * 26.0f - 279.0f) / 768.0f) / 0.01f)}};
    for (const Case& c : cases) {
        bar.SetRangeFromLength(float(c.rows) * 26.0f / 768.0f, 0.01f);
        EXPECT_EQ(bar.GetCount(), c.count) << c.rows;
    }
    // An empty range draws nothing; the position then stays 0.
    bar.SetRangeFromLength(0.1f, 0.01f);
    bar.SetPosition(3);
    EXPECT_EQ(bar.GetPosition(), 0);
    canvas.draws.clear();
    bar.Draw();
    EXPECT_TRUE(canvas.draws.empty());
}

TEST_F(MenuScrollTest, VerticalBarsIgnoreClicksAndSlidersStepByClicksOnTheirArrows) {
    auto bar = Vertical(30);
    float x, y;
    Centre(bar->GetSecondArrow(), x, y);
    // A vertical bar leaves its arrows to OnPress, so a click on one is refused and cannot step a
    // second time.
    EXPECT_FALSE(bar->OnClick(x, y));
    EXPECT_EQ(bar->GetPosition(), 0);

    auto slider = Slider(4);
    Centre(slider->GetSecondArrow(), x, y);
    EXPECT_TRUE(slider->OnClick(x, y));
    EXPECT_EQ(slider->GetPosition(), 1);
    EXPECT_TRUE(slider->IsActive());
    Centre(slider->GetFirstArrow(), x, y);
    EXPECT_TRUE(slider->OnClick(x, y));
    EXPECT_EQ(slider->GetPosition(), 0);
    EXPECT_FALSE(slider->OnClick(5.0f, 5.0f));
    // Locked: no clicks, presses or moves; positions are still set.
    slider->ResetState();
    Centre(slider->GetSecondArrow(), x, y);
    EXPECT_FALSE(slider->OnClick(x, y));
    EXPECT_FALSE(slider->OnPress(x, y));
    EXPECT_FALSE(slider->OnMouseMove(x, y));
    slider->SetPosition(3);
    EXPECT_EQ(slider->GetPosition(), 3);
    slider->Enable();
    EXPECT_TRUE(slider->OnPress(x, y));
    EXPECT_EQ(slider->GetPosition(), 4);
}

TEST_F(MenuScrollTest, HoveringShowsThePartsHoveredPicturesAndReportsTheToolTip) {
    C_Config::GetInstancePtr()->TIPS_TIME_DELAY = 0;
    auto slider = Slider(4, "", 21700);
    float x, y;
    Centre(slider->GetSecondArrow(), x, y);
    EXPECT_TRUE(slider->OnMouseMove(x, y));
    // Only the part under the mouse changes its picture; the other arrow stays at rest.
    EXPECT_EQ(slider->GetSecondArrow().GetTexture(), eight[5].Get());
    EXPECT_EQ(slider->GetFirstArrow().GetTexture(), eight[2].Get());
    // Even with a delay of 0 the tip is checked after a second, later move, as the first one
    // starts the hover.
    Advance(10);
    EXPECT_TRUE(slider->OnMouseMove(x, y));
    GameMenu::CMenuToolTip* tip = GameMenu::CMenuToolTip::GetInstance();
    EXPECT_EQ(tip->GetOwner(), slider.get());
    // A tick lies over the track: the track takes the mouse there.
    const C_Sprite2D& t = slider->GetTick(0);
    EXPECT_TRUE(slider->OnMouseMove(float(t.GetPixelX() + 2), float(t.GetPixelY() + 2)));
    EXPECT_EQ(slider->GetSecondArrow().GetTexture(), eight[4].Get());
    // Leaving has to undo both effects: the tip loses its owner and the track goes back to its
    // normal picture.
    EXPECT_FALSE(slider->OnMouseMove(2.0f, 2.0f));
    EXPECT_EQ(tip->GetOwner(), nullptr);
    EXPECT_EQ(slider->GetTrack().GetTexture(), eight[0].Get());
}

TEST_F(MenuScrollTest, DrawingGoesTrackTicksLabelArrowsThumb) {
    auto slider = Slider(3, "Music");
    canvas.draws.clear();
    slider->Draw();
    std::vector<std::string> order;
    // Sprites are listed by texture name and texts by their string, which puts both kinds into one
    // sequence. The label appears twice, as shadow and then caption, and the thumb comes last so
    // that it lies over the track and the ticks.
    for (const menutest::Draw& d : canvas.draws) order.push_back(d.kind == menutest::Draw::Sprite ? d.texture->GetName() : d.text);
    // The texture registry keeps names upper-case.
    const std::vector<std::string> expected = {"TRACK", "TICK", "TICK", "Music", "Music", "FIRST", "SECOND", "THUMB"};
    EXPECT_EQ(order, expected);
    const std::vector<menutest::Draw> texts = canvas.Of(menutest::Draw::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].colour, GameMenu::kTextShadow);
    EXPECT_EQ(texts[1].colour, GameMenu::kTextGold);
    EXPECT_EQ(texts[1].x, texts[0].x - 1);
    EXPECT_EQ(texts[1].y, texts[0].y - 1);
    EXPECT_EQ(texts[0].fontHeight, 768 * 20 / 1024);
}

TEST_F(MenuScrollTest, ScrollingAndReplacingMoveEveryPart) {
    auto slider = Slider(4, "Speed");
    slider->SetPosition(2);
    // Kept from before the moves: the thumb's x to compare its offset along the track, the label's
    // y to compare the scroll.
    const float thumbX = slider->GetThumb().GetX(), labelY = slider->GetLabelY();
    slider->ScrollBy(0.1f);
    EXPECT_NEAR(slider->GetTrack().GetY(), 0.6f, 1e-6f);
    EXPECT_NEAR(slider->GetTick(1).GetY(), 0.6f, 1e-6f);
    EXPECT_NEAR(slider->GetThumb().GetY(), 0.6f, 1e-6f);
    EXPECT_FLOAT_EQ(slider->GetLabelY(), labelY + 76.8f);
    // Laid out again elsewhere, the thumb still shows the position.
    slider->SetPosition(0.1f, 0.2f);
    EXPECT_FLOAT_EQ(slider->GetLabelX(), 102.4f);
    EXPECT_NEAR(slider->GetFirstArrow().GetX(), 0.1f + 102.0f / 1024.0f, 1e-6f);
    EXPECT_NEAR(slider->GetThumb().GetX() - slider->GetTrack().GetX(), thumbX - (0.3f + 102.0f / 1024.0f + 0.015625f),
                1e-6f);
    EXPECT_EQ(slider->GetPosition(), 2);

    auto bar = Vertical(30);
    bar->SetPosition(0.1f, 0.1f);
    EXPECT_NEAR(bar->GetTrack().GetY(), 0.1f + 0.020833334f, 1e-6f);
    EXPECT_NEAR(bar->GetSecondArrow().GetY(), 0.1f + 0.020833334f + 0.4f, 1e-6f);
}

}  // namespace
