// The scroll bar: its pieces on the 0.25 grid, the steps and their bounds, the wheel, the three
// mouse handlers (a drag goes on off the bar), picking, and the content drawn clipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Render/Video.h"
#include "Interface3D/FillQuad.h"
#include "Interface3D/InterfaceTestSupport.h"
#include "Interface3D/ScrollBar3D.h"

namespace {

using uInterface::Component;
using uInterface::Composed;
using uInterface::FillQuad;
using uInterface::ScrollBar3D;
using uitest::QuadComponent;

// The window the bars live in sits near the camera (z = 5 for the bar) so that a 0.25 piece is
// some 37 pixels wide and pixel picks land where they aim.
constexpr float kScrollWindowDepth = 5.0f;
constexpr float kScrollBarZ = uitest::kNear + kScrollWindowDepth - 1.0f;

// Records the steps the wheel asks for.
class ScrollStepRecorder : public ScrollBar3D {
public:
    using ScrollBar3D::ScrollBar3D;
    void ScrollDownBy(float a) override {
        Note("down", a);
        ScrollBar3D::ScrollDownBy(a);
    }
    void ScrollUpBy(float a) override {
        Note("up", a);
        ScrollBar3D::ScrollUpBy(a);
    }
    void ScrollLeftBy(float a) override {
        Note("left", a);
        ScrollBar3D::ScrollLeftBy(a);
    }
    void ScrollRightBy(float a) override {
        Note("right", a);
        ScrollBar3D::ScrollRightBy(a);
    }
    std::vector<std::pair<std::string, float>> steps;

private:
    void Note(const char* what, float a) { steps.emplace_back(what, a); }
};

// A content row that notes the clip in force when the bar draws it.
class ScrollClipProbe : public QuadComponent {
public:
    ScrollClipProbe(Composed* parent, float w, float h) : QuadComponent(parent, "probe", w, h) {}
    void RenderAsChild() override {
        ++draws;
        clipOn = C_Video::GetInstance().IsScissorEnabled();
        clip = C_Video::GetInstance().GetScissorRecord();
    }
    int draws = 0;
    bool clipOn = false;
    ScissorRecord clip;
};

class ScrollBarTest : public uitest::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // Every look, so that a pressed piece shows a texture of its own.
        for (const char* look : {"Work In Progress", "Control Dcha", "Control Dcha_b", "Control Izda", "Control Izda_b",
                                 "BarraDespH", "BarraDespH_b", "Control Abajo_barra des", "Control Abajo_pulsable",
                                 "Control Arriba_barra des", "Control Arriba_barra des_pulsable", "BarraDespV",
                                 "BarraDespV_b", "Centro_base_des", "Centro_bar_des", "TileDespFijoH", "TileDespFijoV",
                                 "Color_Marron_borde"})
            PutWindowTexture(std::string(look) + ".dds", 8, 8);
        window = std::make_unique<Composed>(nullptr);
        window->SetDepth(kScrollWindowDepth);
    }
    void TearDown() override {
        window.reset();
        UITest::TearDown();
    }

    // Horizontal: track 1.1 (1.25 after rounding) at (-1, 0.5), view 1.0 high above it.
    template <class Bar = ScrollBar3D>
    Bar* MakeScrollHorizontal(float content = 0.0f, float length = 1.1f) {
        return new Bar(window.get(), "sbh", content, -1.0f, 0.5f, length, 1.0f, true, "Color_Marron_borde");
    }
    // Vertical: track 2.0 at (1, 1), view 1.5 wide and 2.5 high to its left.
    template <class Bar = ScrollBar3D>
    Bar* MakeScrollVertical(float content = 0.0f, float length = 2.0f) {
        return new Bar(window.get(), "sbv", content, 1.0f, 1.0f, 1.5f, length, false, "Color_Marron_borde");
    }

    // The world point of plane point (x, y) of the bar and the ray to it.
    static vector3<float> ScrollPoint(float x, float y) { return {x, y, kScrollBarZ}; }
    static T_Ray ScrollRayTo(float x, float y) {
        T_Ray ray;
        ray.Set(ScrollPoint(x, y), {0.0f, 0.0f, 0.0f});
        return ray;
    }
    static vector2<float> CentreOf(const FillQuad* piece) {
        const vector2<float> p = piece->GetPosition2D();
        return {p.x + piece->GetScale().x / 2.0f, p.y - piece->GetScale().y / 2.0f};
    }
    static T_Ray ScrollRayAt(const FillQuad* piece) {
        const vector2<float> c = CentreOf(piece);
        return ScrollRayTo(c.x, c.y);
    }
    InterfaceInputEvent ScrollEventAt(float x, float y, int kind = UI_EVENT_LEFT_DOWN) {
        int px = 0, py = 0;
        PixelOf(ScrollPoint(x, y), &px, &py);
        return EventAt(px, py, kind);
    }

    std::unique_ptr<Composed> window;
};

TEST_F(ScrollBarTest, TheTrackIsRoundedUpToTheGridWithOneTileAtLeast) {
    struct Case {
        const char* what;
        bool horizontal;
        float length;
        float track;
        std::size_t tiles;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"1.1 horizontal", true, 1.1f, 1.25f, 5},   {"1.1 vertical", false, 1.1f, 1.25f, 5},
        {"on the grid", true, 1.0f, 1.0f, 4},       {"just above", false, 0.26f, 0.5f, 2},
        {"size 0", true, 0.0f, 0.25f, 1},           {"size 0 vertical", false, 0.0f, 0.25f, 1},
        {"negative", true, -3.0f, 0.25f, 1},        {"not a number", false, nan, 0.25f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScrollBar3D* bar = c.horizontal ? MakeScrollHorizontal(0.0f, c.length) : MakeScrollVertical(0.0f, c.length);
        EXPECT_FLOAT_EQ(bar->GetTrackLength(), c.track);
        EXPECT_FLOAT_EQ(c.horizontal ? bar->GetWidth() : bar->GetHeight(), c.track);
        ASSERT_EQ(bar->GetTiles().size(), c.tiles);
        const vector2<float> first = bar->GetFirstArrow()->GetPosition2D();
        for (std::size_t k = 0; k < c.tiles; ++k) {
            const vector2<float> p = bar->GetTiles()[k]->GetPosition2D();
            const float step = 0.25f + 0.25f * static_cast<float>(k);
            EXPECT_NEAR(p.x, c.horizontal ? first.x + step : first.x, 1e-5f);
            EXPECT_NEAR(p.y, c.horizontal ? first.y : first.y - step, 1e-5f);
        }
        // A content length of 0 takes the track's: the proportional bar is L x L / L or L / L.
        const vector3<float>& prop = bar->GetProportionalBar()->GetScale();
        EXPECT_TRUE(std::isfinite(prop.x) && std::isfinite(prop.y));
        EXPECT_FLOAT_EQ(c.horizontal ? prop.x : prop.y, c.horizontal ? c.track : 1.0f);
        EXPECT_FLOAT_EQ(bar->GetContentLength(), c.track);
        // The second arrow closes the track.
        const vector2<float> second = bar->GetSecondArrow()->GetPosition2D();
        EXPECT_NEAR(c.horizontal ? second.x : second.y, c.horizontal ? first.x + 0.25f + c.track : first.y - 0.25f - c.track, 1e-5f);
        window->RemoveChild(bar);
    }
}

TEST_F(ScrollBarTest, PiecesAreKeptApartFromTheContent) {
    ScrollBar3D* bar = MakeScrollVertical();
    EXPECT_EQ(bar->GetType(), uInterface::UI_TYPE_SCROLLBAR3D);
    EXPECT_EQ(bar->GetChildCount(), 0);
    EXPECT_EQ(bar->GetChildren().size(), 3u + 8u + 3u);  // parts, tiles, proportional bar, thumb, view
    auto* row = new QuadComponent(bar, "row", 1.0f, 0.5f);
    EXPECT_EQ(bar->GetChildCount(), 1);
    EXPECT_FALSE(bar->IsPiece(row));
    EXPECT_TRUE(bar->IsPiece(bar->GetThumb()));
    // A picture or text of the content kept out of the focus chain is content all the same.
    auto* label = new uInterface::Imagen3D(bar, "label", 1.0f, 1.0f);
    label->ExcludeFromFocus();
    EXPECT_FALSE(bar->IsPiece(label));
    EXPECT_EQ(bar->GetChildCount(), 2);
    bar->RemoveChild(label);
    // The bar and its pieces lie at the window's depth; a child joins at the bar's.
    EXPECT_FLOAT_EQ(bar->GetDepth(), window->GetDepth() - 0.5f);
    EXPECT_FLOAT_EQ(bar->GetThumb()->GetDepth(), bar->GetDepth());
    EXPECT_FLOAT_EQ(row->GetDepth(), bar->GetDepth() - 0.5f);
    EXPECT_TRUE(bar->CapturesMouse());
    // The bar's position is its first arrow's.
    EXPECT_FLOAT_EQ(bar->GetPosition2D().x, 1.0f);
    EXPECT_FLOAT_EQ(bar->GetPosition2D().y, 1.0f);
}

TEST_F(ScrollBarTest, TheWheelStepsByAFifthOfAHundredthOfItsDelta) {
    struct Case {
        bool horizontal;
        float delta;
        const char* step;  // null: none
        float amount;
    };
    const Case cases[] = {
        {false, -240.0f, "down", 0.48f}, {false, 120.0f, "up", 0.24f},   {true, 120.0f, "right", 0.24f},
        {true, -120.0f, "left", 0.24f},  {false, 0.0f, nullptr, 0.0f},   {true, 0.0f, nullptr, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.delta) + (c.horizontal ? " horizontal" : " vertical"));
        auto* bar = c.horizontal ? MakeScrollHorizontal<ScrollStepRecorder>() : MakeScrollVertical<ScrollStepRecorder>();
        InterfaceInputEvent e = EventAt(0, 0, UI_EVENT_WHEEL);
        e.wheelDelta = c.delta;
        bar->OnMouseWheel(e);
        if (!c.step) {
            EXPECT_TRUE(bar->steps.empty());
        } else {
            ASSERT_EQ(bar->steps.size(), 1u);
            EXPECT_EQ(bar->steps[0].first, c.step);
            EXPECT_NEAR(bar->steps[0].second, c.amount, 1e-6f);
        }
        window->RemoveChild(bar);
    }
}

TEST_F(ScrollBarTest, TheThumbStopsAtItsBoundAndTheContentMovesOnlyAsFarAsTheThumb) {
    struct Case {
        const char* what;
        bool horizontal;
        float content;          // given to SetContentLength
        std::vector<float> by;  // positive: down or right; negative: up or left
        float thumb;            // thumb coordinate along the bar after the steps
        float moved;            // content offset along the bar (world x or y)
    };
    // Vertical: the thumb runs from y 0.75 to -0.5; content 3.0 over a view 2.5 high moves 1.2
    // per unit of thumb. Horizontal: from x -0.75 to -0.25 (track 1.25, thumb 0.75); content 5
    // gives 1.25 x 1.25 / 5 = 0.3125 over a view 1.75 wide.
    const float h = 0.3125f / 1.75f;
    const Case cases[] = {
        {"half a unit down", false, 3.0f, {0.5f}, 0.25f, 0.6f},
        {"exactly to the end", false, 3.0f, {1.25f}, -0.5f, 1.5f},
        {"far beyond the end", false, 3.0f, {5.0f}, -0.5f, 1.5f},
        {"beyond, then back up", false, 3.0f, {5.0f, -0.25f}, -0.25f, 1.2f},
        {"up at the top moves nothing", false, 3.0f, {-1.0f}, 0.75f, 0.0f},
        {"right beyond the end", true, 5.0f, {3.0f}, -0.25f, -0.5f * h},
        {"right a little", true, 5.0f, {0.2f}, -0.55f, -0.2f * h},
        {"left at the start moves nothing", true, 5.0f, {-0.5f}, -0.75f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScrollBar3D* bar = c.horizontal ? MakeScrollHorizontal() : MakeScrollVertical();
        bar->SetContentLength(c.content);
        auto* row = new QuadComponent(bar, "row", 1.0f, 0.5f);
        row->SetPosition2D(0.0f, 0.0f);
        const vector3<float> start = row->GetPosition3D();
        for (float by : c.by) {
            if (c.horizontal)
                by > 0 ? bar->ScrollRightBy(by) : bar->ScrollLeftBy(-by);
            else
                by > 0 ? bar->ScrollDownBy(by) : bar->ScrollUpBy(-by);
        }
        const vector2<float> thumb = bar->GetThumb()->GetPosition2D();
        EXPECT_NEAR(c.horizontal ? thumb.x : thumb.y, c.thumb, 1e-4f);
        // The other coordinate never changes.
        EXPECT_NEAR(c.horizontal ? thumb.y : thumb.x, c.horizontal ? 0.5f : 1.0f, 1e-4f);
        const vector3<float> d = row->GetPosition3D() - start;
        EXPECT_NEAR(c.horizontal ? d.x : d.y, c.moved, 1e-4f);
        EXPECT_NEAR(c.horizontal ? d.y : d.x, 0.0f, 1e-5f);
        EXPECT_NEAR(d.z, 0.0f, 1e-5f);
        EXPECT_EQ(c.horizontal ? bar->AtRight() : bar->AtBottom(), std::fabs(c.thumb - (c.horizontal ? -0.25f : -0.5f)) < 1e-4f);
        window->RemoveChild(bar);
    }
}

TEST_F(ScrollBarTest, ScrollToLimitReturnsToTheStartWithinThirtyLineSteps) {
    struct Case {
        const char* what;
        bool horizontal;
        float length;
        bool reachesStart;
    };
    // Thirty line steps are 6 units: a track of 10 units is not walked back whole.
    const Case cases[] = {
        {"vertical, short", false, 2.0f, true},
        {"horizontal, short", true, 2.0f, true},
        {"vertical, long", false, 10.0f, false},
        {"horizontal, long", true, 10.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScrollBar3D* bar = c.horizontal ? MakeScrollHorizontal(0.0f, c.length) : MakeScrollVertical(0.0f, c.length);
        bar->SetContentLength(50.0f);
        auto* row = new QuadComponent(bar, "row", 1.0f, 0.5f);
        const vector3<float> start = row->GetPosition3D();
        c.horizontal ? bar->ScrollRightBy(100.0f) : bar->ScrollDownBy(100.0f);
        ASSERT_TRUE(c.horizontal ? bar->AtRight() : bar->AtBottom());
        const float end = c.horizontal ? bar->GetThumb()->GetPosition2D().x : bar->GetThumb()->GetPosition2D().y;
        bar->ScrollToLimit();
        EXPECT_EQ(c.horizontal ? bar->AtLeft() : bar->AtTop(), c.reachesStart);
        const float now = c.horizontal ? bar->GetThumb()->GetPosition2D().x : bar->GetThumb()->GetPosition2D().y;
        if (c.reachesStart) {
            EXPECT_LT((row->GetPosition3D() - start).Length(), 1e-3f);
        } else {
            EXPECT_NEAR(std::fabs(now - end), 30 * 0.2f, 1e-3f);
        }
        window->RemoveChild(bar);
    }
}

TEST_F(ScrollBarTest, WithoutACameraScrollToLimitEnds) {
    ScrollBar3D* bar = MakeScrollVertical();
    bar->SetContentLength(50.0f);
    bar->ScrollDownBy(100.0f);
    ASSERT_TRUE(bar->AtBottom());
    GetSceneManager()->PopCamera();
    bar->ScrollToLimit();  // a step moves nothing without a camera: it must not loop
    EXPECT_TRUE(bar->AtBottom());
    GetSceneManager()->PushCamera(camera);
}

TEST_F(ScrollBarTest, AContentThatFitsHidesTheBar) {
    struct Case {
        const char* what;
        bool horizontal;
        float length;
        bool fits;
        float content;
    };
    // Vertical: fits while length x 3.8 <= view height 2.5; horizontal: while length <= 1.25.
    const Case cases[] = {
        {"vertical, fits", false, 0.5f, true, 0.0f},
        {"vertical, just fits", false, 0.65f, true, 0.0f},
        {"vertical, longer", false, 3.0f, false, 3.0f},
        {"horizontal, fits", true, 1.25f, true, 0.0f},
        {"horizontal, longer", true, 5.0f, false, 0.3125f},
        {"not a number fits", false, std::numeric_limits<float>::quiet_NaN(), true, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScrollBar3D* bar = c.horizontal ? MakeScrollHorizontal() : MakeScrollVertical();
        bar->SetContentSize(c.length);
        EXPECT_NEAR(bar->GetRange(), c.content, 1e-6f);
        for (const FillQuad* piece : {bar->GetThumb(), bar->GetProportionalBar(), bar->GetFirstArrow(),
                                      bar->GetTrackBase(), bar->GetSecondArrow(), bar->GetTiles().front()})
            EXPECT_EQ(piece->IsVisible(), !c.fits);
        EXPECT_TRUE(bar->GetViewQuad()->IsVisible());
        // A hidden thumb takes no press; the click falls on the bar's own bounds.
        bar->OnMousePress(EventAt(0, 0), ScrollRayAt(bar->GetThumb()));
        EXPECT_EQ(bar->IsDraggingThumb(), !c.fits);
        bar->OnMouseRelease(EventAt(0, 0, UI_EVENT_LEFT_UP), ScrollRayAt(bar->GetThumb()));
        window->RemoveChild(bar);
    }
}

TEST_F(ScrollBarTest, PressingThePartsStepsAndShowsThePressedLooks) {
    struct Case {
        const char* what;
        bool horizontal;
        int part;       // 0 first arrow, 1 track beyond the thumb, 2 second arrow
        float thumb;    // thumb coordinate along the bar after a press at the end away from the start
        bool selected;  // the pressed piece's flag
    };
    // Both bars are first moved one unit from the start (vertical y 0.75 -> -0.25, horizontal
    // track 2.0: x -0.75 -> 0.25).
    const Case cases[] = {
        {"vertical up arrow", false, 0, -0.05f, true},
        {"vertical down arrow", false, 2, -0.45f, true},
        {"vertical track below the thumb", false, 1, -0.5f, false},
        {"horizontal left arrow", true, 0, 0.05f, true},
        {"horizontal right arrow", true, 2, 0.45f, true},
        {"horizontal track right of the thumb", true, 1, 0.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScrollBar3D* bar = c.horizontal ? MakeScrollHorizontal(0.0f, 2.0f) : MakeScrollVertical();
        bar->SetContentLength(30.0f);
        c.horizontal ? bar->ScrollRightBy(1.0f) : bar->ScrollDownBy(1.0f);
        FillQuad* piece = c.part == 0 ? bar->GetFirstArrow() : c.part == 2 ? bar->GetSecondArrow() : bar->GetTrackBase();
        T_Ray ray = ScrollRayAt(piece);
        if (c.part == 1) {
            // The end of the track, past the thumb.
            const vector2<float> p = bar->GetSecondArrow()->GetPosition2D();
            ray = c.horizontal ? ScrollRayTo(p.x - 0.2f, p.y - 0.125f) : ScrollRayTo(p.x + 0.125f, p.y + 0.1f);
        }
        CShader* before = piece->GetMaterial();
        EXPECT_FALSE(bar->Press(EventAt(0, 0), ray));
        EXPECT_EQ(bar->GetPartUnderMouse(), piece);
        const vector2<float> t = bar->GetThumb()->GetPosition2D();
        EXPECT_NEAR(c.horizontal ? t.x : t.y, c.thumb, 1e-4f);
        EXPECT_EQ(piece->IsSelected(), c.selected);
        bar->Update();
        EXPECT_EQ(piece->GetMaterial() != before, c.selected);
        bar->Release(EventAt(0, 0, UI_EVENT_LEFT_UP), ray);
        EXPECT_FALSE(piece->IsSelected());
        bar->Update();
        window->RemoveChild(bar);
    }
}

TEST_F(ScrollBarTest, ADragGoesOnAfterTheMouseLeavesTheBar) {
    ScrollBar3D* bar = MakeScrollVertical();
    bar->SetContentLength(3.0f);
    auto* row = new QuadComponent(bar, "row", 1.0f, 0.5f);
    const vector3<float> start = row->GetPosition3D();
    const vector2<float> grip = CentreOf(bar->GetThumb());  // (1.125, 0.375)
    bar->Press(EventAt(0, 0), ScrollRayTo(grip.x, grip.y));
    ASSERT_TRUE(bar->IsDraggingThumb());
    EXPECT_TRUE(bar->GetThumb()->IsSelected());
    EXPECT_TRUE(bar->CapturesMouse());

    struct Step {
        const char* what;
        float x, y;   // mouse on the bar's plane
        float thumb;  // thumb y afterwards
    };
    // Far to the left of the bar (off it), then down and back; moves across the bar count only
    // as far as they go along it.
    const Step steps[] = {
        {"down, off the bar to the left", -3.0f, 0.0f, 0.375f},
        {"sideways only", -5.0f, 0.0f, 0.375f},
        {"down past the end", -5.0f, -4.0f, -0.5f},
        {"further down, held at the end", -5.0f, -6.0f, -0.5f},
        {"up again", -5.0f, -5.5f, 0.0f},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const T_Ray ray = ScrollRayTo(s.x, s.y);
        EXPECT_FALSE(bar->HitTest(ray));
        EXPECT_FALSE(bar->DragTo(EventAt(0, 0, UI_EVENT_MOUSE_MOVE), ray));
        EXPECT_NEAR(bar->GetThumb()->GetPosition2D().y, s.thumb, 1e-3f);
        // The content sits 1.2 units per thumb unit the other way.
        EXPECT_NEAR((row->GetPosition3D() - start).y, (0.75f - s.thumb) * 1.2f, 1e-3f);
    }
    // Released off the bar: the drag ends and later moves do nothing.
    bar->Release(EventAt(0, 0, UI_EVENT_LEFT_UP), ScrollRayTo(-5.0f, 3.0f));
    EXPECT_FALSE(bar->IsDraggingThumb());
    EXPECT_FALSE(bar->GetThumb()->IsSelected());
    bar->DragTo(EventAt(0, 0, UI_EVENT_MOUSE_MOVE), ScrollRayTo(-5.0f, 3.0f));
    EXPECT_NEAR(bar->GetThumb()->GetPosition2D().y, 0.0f, 1e-3f);
}

TEST_F(ScrollBarTest, EndingTheInteractionStopsTheDrag) {
    ScrollBar3D* bar = MakeScrollHorizontal(0.0f, 2.0f);
    bar->SetContentLength(10.0f);
    bar->Press(EventAt(0, 0), ScrollRayAt(bar->GetThumb()));
    ASSERT_TRUE(bar->IsDraggingThumb());
    window->EndHeldDrag();
    EXPECT_FALSE(bar->IsDraggingThumb());
    EXPECT_FALSE(bar->GetThumb()->IsSelected());
    // Reset also walks the content back to the start.
    bar->ScrollRightBy(0.5f);
    bar->Reset();
    EXPECT_TRUE(bar->AtLeft());
}

TEST_F(ScrollBarTest, PickingAnswersForThePiecesTheContentAndTheWheel) {
    ScrollBar3D* bar = MakeScrollVertical();
    bar->SetContentLength(3.0f);
    auto* row = new QuadComponent(bar, "row", 1.0f, 0.5f);
    row->SetPosition2D(-0.25f, 0.5f);  // inside the view (x -0.5 .. 1, y 1 .. -1.5)
    bar->Update();
    struct Case {
        const char* what;
        float x, y;
        int kind;
        const Component* expected;
        const Component* under;  // the part under the mouse when the bar answers
    };
    const Case cases[] = {
        {"the thumb", 1.125f, 0.375f, UI_EVENT_LEFT_DOWN, bar, bar->GetThumb()},
        {"the up arrow", 1.125f, 0.875f, UI_EVENT_LEFT_DOWN, bar, bar->GetFirstArrow()},
        {"the down arrow", 1.125f, -1.375f, UI_EVENT_LEFT_DOWN, bar, bar->GetSecondArrow()},
        {"the track", 1.125f, -0.75f, UI_EVENT_LEFT_DOWN, bar, bar->GetTrackBase()},
        {"a row in the view", 0.0f, 0.25f, UI_EVENT_LEFT_DOWN, row, nullptr},
        {"the view without a row", 0.0f, -1.0f, UI_EVENT_LEFT_DOWN, bar, nullptr},
        {"the wheel anywhere", 5.0f, 5.0f, UI_EVENT_WHEEL, bar, nullptr},
        {"outside", -3.0f, 0.0f, UI_EVENT_LEFT_DOWN, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const InterfaceInputEvent e = ScrollEventAt(c.x, c.y, c.kind);
        EXPECT_EQ(bar->GetComponentAt(e), c.expected);
        if (c.under) {
            EXPECT_EQ(bar->GetPartUnderMouse(), c.under);
        }
        // The ray form (what a plain container asks) agrees except for the wheel.
        if (c.kind != UI_EVENT_WHEEL) {
            EXPECT_EQ(bar->GetComponentAtRay(RayAt(e.mouseX, e.mouseY)), c.expected);
        }
    }
    // The window finds the row through the bar.
    EXPECT_EQ(window->GetComponentAt(ScrollEventAt(0.0f, 0.25f)), row);
    // A row scrolled out of the view is no longer picked there.
    bar->ScrollDownBy(1.25f);  // the content rises 1.5
    row->Update();
    EXPECT_EQ(bar->GetComponentAt(ScrollEventAt(0.0f, 0.25f)), bar);
}

TEST_F(ScrollBarTest, DraggingTheThumbByAVectorMovesTheContentOnlyAsFarAsTheThumbGot) {
    struct Case {
        const char* what;
        bool horizontal;
        vector3<float> by;
        float thumb;     // along the bar afterwards
        float fraction;  // of the vector the content moved
    };
    // Vertical travel 1.25 from y 0.75; horizontal (track 1.25) travel 0.5 from x -0.75.
    const Case cases[] = {
        {"vertical, within", false, {0.0f, -0.5f, 0.0f}, 0.25f, 1.0f},
        {"vertical, beyond the end", false, {0.0f, -2.5f, 0.0f}, -0.5f, 0.5f},
        {"horizontal, within", true, {0.25f, 0.0f, 0.0f}, -0.5f, 1.0f},
        {"horizontal, beyond the end", true, {2.0f, 0.0f, 0.0f}, -0.25f, 0.25f},
        {"nothing", true, {0.0f, 0.0f, 0.0f}, -0.75f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScrollBar3D* bar = c.horizontal ? MakeScrollHorizontal() : MakeScrollVertical();
        bar->SetContentLength(5.0f);
        auto* row = new QuadComponent(bar, "row", 1.0f, 0.5f);
        const vector3<float> start = row->GetPosition3D();
        bar->DragThumb(c.by);
        const vector2<float> t = bar->GetThumb()->GetPosition2D();
        EXPECT_NEAR(c.horizontal ? t.x : t.y, c.thumb, 1e-4f);
        EXPECT_LT((row->GetPosition3D() - start - c.by * c.fraction).Length(), 1e-4f);
        window->RemoveChild(bar);
    }
}

TEST_F(ScrollBarTest, TheBarRectangleSpansBothArrows) {
    ScrollBar3D* bar = MakeScrollVertical();
    const uInterface::ScreenRect r = bar->GetBarRect();
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    PixelOf(ScrollPoint(1.0f, 1.0f), &x0, &y0);
    PixelOf(ScrollPoint(1.25f, -1.5f), &x1, &y1);
    EXPECT_EQ(r.x, x0);
    EXPECT_EQ(r.y, y0);
    EXPECT_EQ(r.width, x1 - x0);
    EXPECT_EQ(r.height, y1 - y0);
    // The screen fractions of a point are its pixels over the screen size.
    const vector2<float> f = bar->ProjectToScreen(ScrollPoint(1.0f, 1.0f));
    EXPECT_FLOAT_EQ(f.x, static_cast<float>(x0) / uitest::kScreenWidth);
    EXPECT_FLOAT_EQ(f.y, static_cast<float>(y0) / uitest::kScreenHeight);
}

TEST_F(ScrollBarTest, TheBoundsEncloseTheViewAndTheBar) {
    ScrollBar3D* bar = MakeScrollHorizontal();
    const T_BBox8& box = bar->GetBoundingBox();
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const auto& p : box.corner) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    // View from (-1, 1.5) to (0.75, 0.5); arrows down to y 0.25 (their pick strips lie inside).
    EXPECT_NEAR(minX, -1.0f, 1e-4f);
    EXPECT_NEAR(maxX, 0.75f, 1e-4f);
    EXPECT_NEAR(maxY, 1.5f, 1e-4f);
    EXPECT_NEAR(minY, 0.25f, 1e-4f);
}

TEST_F(ScrollBarTest, MovingTheBarMovesEveryPieceAndTheContent) {
    ScrollBar3D* bar = MakeScrollVertical();
    auto* row = new QuadComponent(bar, "row", 1.0f, 0.5f);
    row->SetPosition2D(0.0f, 0.0f);
    struct Case {
        const char* what;
        bool absolute;
        vector3<float> v;
        vector2<float> first;  // first arrow position afterwards
    };
    const Case cases[] = {
        {"translate", false, {0.5f, -0.25f, 0.0f}, {1.5f, 0.75f}},
        {"set position", true, {2.0f, 2.0f, kScrollBarZ}, {2.0f, 2.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const vector3<float> thumb0 = bar->GetThumb()->GetPosition3D();
        const vector3<float> row0 = row->GetPosition3D();
        const vector3<float> first0 = bar->GetFirstArrow()->GetPosition3D();
        if (c.absolute)
            bar->SetPosition3D(c.v.x, c.v.y, c.v.z);
        else
            bar->Translate(c.v);
        const vector3<float> moved = bar->GetFirstArrow()->GetPosition3D() - first0;
        EXPECT_LT((bar->GetThumb()->GetPosition3D() - thumb0 - moved).Length(), 1e-4f);
        EXPECT_LT((row->GetPosition3D() - row0 - moved).Length(), 1e-4f);
        EXPECT_NEAR(bar->GetPosition2D().x, c.first.x, 1e-4f);
        EXPECT_NEAR(bar->GetPosition2D().y, c.first.y, 1e-4f);
        // The quads follow at once: the thumb is picked where it now is.
        EXPECT_TRUE(bar->HitTest(ScrollRayAt(bar->GetThumb())));
        EXPECT_EQ(bar->GetPartUnderMouse(), bar->GetThumb());
    }
}

TEST_F(ScrollBarTest, TheViewTextureNameLosesItsExtension) {
    ScrollBar3D* bar = MakeScrollHorizontal();
    EXPECT_STREQ(bar->GetViewTextureName(), "Color_Marron_borde");
    CShader* before = bar->GetViewQuad()->GetMaterial();
    PutWindowTexture("Fondo_lista.dds", 8, 8);
    bar->SetViewTexture("Fondo_lista.dds");
    EXPECT_STREQ(bar->GetViewTextureName(), "Fondo_lista");
    EXPECT_NE(bar->GetViewQuad()->GetMaterial(), before);
}

TEST_F(ScrollBarTest, TheContentIsDrawnClippedToTheViewAndTheClipIsPutBack) {
    struct Case {
        const char* what;
        bool outer;  // a clip already on
    };
    const Case cases[] = {{"no clip before", false}, {"inside another clip", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScrollBar3D* bar = MakeScrollVertical();
        bar->SetContentLength(3.0f);
        auto* probe = new ScrollClipProbe(bar, 1.0f, 0.5f);
        bar->Update();
        const uInterface::ScreenRect view = bar->GetViewRect();
        // The view quad's corners in pixels.
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        PixelOf(bar->GetViewQuad()->GetPosition3D(), &x0, &y0);
        PixelOf(bar->GetViewQuad()->GetBottomRightPoint(), &x1, &y1);
        EXPECT_EQ(view.x, x0);
        EXPECT_EQ(view.y, y0);
        EXPECT_EQ(view.width, x1 - x0);
        EXPECT_EQ(view.height, y1 - y0);
        EXPECT_GT(view.width, 100);

        video->DisableScissor();
        const ScissorRecord outer{view.x + 10, 0, 2000, 2000};
        if (c.outer) video->SetScissorRect(outer.x, outer.y, outer.width, outer.height);
        window->Render();  // the window draws the bar as a child
        EXPECT_EQ(probe->draws, 1);
        EXPECT_TRUE(probe->clipOn);
        EXPECT_EQ(probe->clip.x, c.outer ? outer.x : view.x);
        EXPECT_EQ(probe->clip.y, view.y);
        EXPECT_EQ(probe->clip.width, c.outer ? view.width - 10 : view.width);
        EXPECT_EQ(probe->clip.height, view.height);
        EXPECT_EQ(video->IsScissorEnabled(), c.outer);
        if (c.outer) {
            EXPECT_EQ(video->GetScissorRecord().x, outer.x);
        }

        // A hidden bar draws nothing.
        bar->SetVisible(false);
        window->Render();
        EXPECT_EQ(probe->draws, 1);
        window->RemoveChild(bar);
    }
}

TEST_F(ScrollBarTest, TheFramePiecesAreDrawnAfterTheClipEnds) {
    ScrollBar3D* bar = MakeScrollHorizontal();
    bar->SetContentLength(5.0f);
    bar->Update();
    Forget();
    bar->RenderClipped();
    // Each quad drawn shows as its world transform; its first number is the quad's width.
    const std::vector<std::string> lines = Lines();
    const std::string clipOn = "SetRenderState(" + std::to_string(D3DRS_SCISSORTESTENABLE) + ",1)";
    const std::string clipOff = "SetRenderState(" + std::to_string(D3DRS_SCISSORTESTENABLE) + ",0)";
    std::vector<std::string> inside, after;
    int phase = 0;
    for (const std::string& line : lines) {
        if (line == clipOn) phase = 1;
        else if (line == clipOff) phase = 2;
        else if (line.rfind("SetTransform(256,[", 0) == 0) {
            const std::string width = line.substr(18, line.find(',', 18) - 18);
            (phase == 2 ? after : inside).push_back(width);
        }
    }
    ASSERT_EQ(phase, 2);
    // Clipped: every child, the view quad (1.75), the track base (1.25) and the proportional
    // bar (0.3125) among them.
    EXPECT_EQ(inside.size(), bar->GetChildren().size());
    for (const char* w : {"1.75", "1.25", "0.3125"})
        EXPECT_NE(std::find(inside.begin(), inside.end(), w), inside.end()) << w;
    // Then unclipped: the five tiles, the first arrow, the thumb (0.75) and the second arrow.
    const std::vector<std::string> expected = {"0.25", "0.25", "0.25", "0.25", "0.25", "0.25", "0.75", "0.25"};
    EXPECT_EQ(after, expected);
}

}  // namespace
