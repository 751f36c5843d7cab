// Window states and animations, moving and dragging, picking, the dragged item and the close
// button's functors.
#include <gtest/gtest.h>

#include "Engine/Scene/DynamicObject.h"
#include "Interface3D/Button3D.h"
#include "Interface3D/DraggableItemList.h"
#include "Interface3D/FillQuad.h"
#include "Interface3D/Text3D.h"
#include "Interface3D/Title3D.h"
#include "Interface3D/WindowBackground.h"
#include "WindowTestSupport.h"

namespace {

using uInterface::Window3D;
using uitest::g_fakeTime;

// Runs a window through its life on a fake clock and with made-up pointer events, and reads back
// its state, depth, place and picks. Tests build the window with MakeWindow, advance time with
// Step, and turn a world point into a pixel with PixelOf before handing it to the window as an
// event. The clock is a global shared with the interface, so depths along an animation depend on
// the milliseconds passed to Step. Picking tests first place children on the window plane and then
// ask which one lies under a pixel.
class Window3DTest : public wintest::WindowFixture {
protected:
    // The clock moves before Update, so the update sees ms milliseconds gone by. In the other
    // order it would animate with the time of the previous step.
    void Step(Window3D& window, int ms) {
        g_fakeTime += ms;
        window.Update();
    }
};

// A functor that counts its calls and its deletions.
struct Window3DTestFunctor : TVoidFunctor {
    explicit Window3DTestFunctor(int* deleted) : deleted(deleted) {}
    ~Window3DTestFunctor() override { ++*deleted; }
    void operator()(uInterface::Component*) override { ++calls; }
    void Run(uInterface::Component*) override { ++calls; }
    // Points at a counter in the test, which outlives the functor, so deletions can still be read
    // once the functor is gone.
    int* deleted;
    int calls = 0;
};

TEST_F(Window3DTest, AWindowStartsHiddenAndIdleWithTheTitleItsTypeAsks) {
    // A titleId below 0 means no text of its own: types 1001 and 1003 then get a title with text
    // 100, and 1002 gets none. A null caption means the caption is not compared.
    struct Case {
        std::int32_t type;
        std::int32_t titleId;
        bool titled;
        const char* caption;
    };
    for (const Case& c : {Case{1001, -1, true, "Unknown Window"}, Case{1003, -1, true, "Unknown Window"},
                          Case{1002, -1, false, ""}, Case{1002, 7, true, nullptr}}) {
        auto window = MakeWindow(10, 4, -3.0f, 2.0f, c.type, c.titleId);
        EXPECT_FALSE(window->IsVisible());
        // WINDOW_STATE_OPEN is the idle state and says nothing about being on screen: a new window
        // has it while hidden. Ask IsVisible for that.
        EXPECT_EQ(window->GetState(), uInterface::WINDOW_STATE_OPEN);
        EXPECT_TRUE(window->IsFocusRoot());
        EXPECT_TRUE(window->CapturesMouse());
        EXPECT_EQ(window->GetTitle() != nullptr, c.titled) << c.type;
        if (c.caption) {
            EXPECT_EQ(window->GetCaption(), c.caption);
        }
        if (c.titled) {
            auto* text = dynamic_cast<uInterface::Text3D*>(window->GetTitle()->GetCaption());
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->GetTextId(), c.titleId < 0 ? 100 : c.titleId);
            EXPECT_STREQ(window->GetTitle()->GetName(), "TitleCaption");
        }
    }
}

// Open sets depth 27 at once, the first update brings it to 25 and the second ends the animation.
// The window is thus already at its final depth for one update while still in the opening state.
TEST_F(Window3DTest, OpeningGoesToTwentySevenThenTwentyFiveThenIdle) {
    auto window = MakeWindow();
    g_fakeTime = 1000;
    window->Open();
    EXPECT_FLOAT_EQ(window->GetDepth(), 27.0f);
    EXPECT_TRUE(window->IsVisible());
    EXPECT_EQ(window->GetState(), uInterface::WINDOW_STATE_OPENING);
    Step(*window, 1);
    EXPECT_FLOAT_EQ(window->GetDepth(), 25.0f);
    EXPECT_EQ(window->GetState(), uInterface::WINDOW_STATE_OPENING);
    Step(*window, 16);
    EXPECT_EQ(window->GetState(), uInterface::WINDOW_STATE_OPEN);
    EXPECT_FLOAT_EQ(window->GetDepth(), 25.0f);
    // The frame follows the depth: near plane 1 + 25.
    EXPECT_NEAR(window->GetTopLeft().world.z, 26.0f, 1e-3f);
}

// From 101 the first 5 ms step covers 50.15 and lands on 50.85. A second step of that length would
// reach 0.70, but the depth is held at 27 first and then at 25, and a fourth update makes the
// window idle.
TEST_F(Window3DTest, BringingToTheFrontAccelerates) {
    auto window = MakeWindow();
    window->SetDepth(101.0f);
    window->BringToFront();
    const float expected[] = {50.85f, 27.0f, 25.0f};
    for (float depth : expected) {
        Step(*window, 5);
        EXPECT_NEAR(window->GetDepth(), depth, 1e-3f);
    }
    Step(*window, 5);
    EXPECT_EQ(window->GetState(), uInterface::WINDOW_STATE_OPEN);
}

// Close and Dismiss set different states yet run the same way out: 27, then 101, then hidden. The
// window is still visible at 101, and the update after that hides it, drops the render target and
// returns the state to idle.
TEST_F(Window3DTest, ClosingTakesThreeUpdatesAndEndsHiddenAndIdle) {
    for (bool dismiss : {false, true}) {
        auto window = MakeWindow();
        window->Open();
        // Two updates finish the opening, so that closing starts from an idle window at 25 and not
        // from the middle of an animation.
        Step(*window, 1);
        Step(*window, 1);
        ASSERT_FLOAT_EQ(window->GetDepth(), 25.0f);
        if (dismiss)
            window->Dismiss();
        else
            window->Close();
        // With Dismiss the state already reads CLOSED while the window is still drawn and moving,
        // so CLOSED does not mean hidden.
        EXPECT_EQ(window->GetState(), dismiss ? uInterface::WINDOW_STATE_CLOSED : uInterface::WINDOW_STATE_CLOSING);
        Step(*window, 1);
        EXPECT_FLOAT_EQ(window->GetDepth(), 27.0f);
        Step(*window, 1);
        EXPECT_FLOAT_EQ(window->GetDepth(), 101.0f);
        EXPECT_TRUE(window->IsVisible());
        Step(*window, 1);
        EXPECT_FALSE(window->IsVisible());
        EXPECT_EQ(window->GetState(), uInterface::WINDOW_STATE_OPEN);
        EXPECT_EQ(window->GetRenderTarget(), nullptr);
    }
}

// The campaign's hide: state 0 and not drawn from this frame on; the next update ends it idle.
TEST_F(Window3DTest, HideIsGoneAtOnce) {
    auto window = MakeWindow();
    window->Open();
    Step(*window, 1);
    Step(*window, 1);
    // Unlike Dismiss, which sets the same state, Hide clears the visible flag in the call itself
    // and leaves just the end of the state for the next update.
    window->Hide();
    EXPECT_EQ(window->GetState(), uInterface::WINDOW_STATE_CLOSED);
    EXPECT_FALSE(window->IsVisible());
    Step(*window, 1);
    EXPECT_FALSE(window->IsVisible());
    EXPECT_EQ(window->GetState(), uInterface::WINDOW_STATE_OPEN);
    EXPECT_EQ(window->GetRenderTarget(), nullptr);
}

// A single 1 ms step takes the depth from 25 to 35.005, which is already beyond 27, so the next
// update ends the animation. StartOpen can then set the window opening again from where it stands.
TEST_F(Window3DTest, SteppingBackRisesUntilTwentySeven) {
    auto window = MakeWindow();
    window->SetDepth(25.0f);
    window->PushBack();
    EXPECT_EQ(window->GetState(), uInterface::WINDOW_STATE_PUSHED_BACK);
    Step(*window, 1);
    EXPECT_NEAR(window->GetDepth(), 35.005f, 1e-3f);
    Step(*window, 1);
    EXPECT_EQ(window->GetState(), uInterface::WINDOW_STATE_OPEN);
    window->StartOpen();
    EXPECT_EQ(window->GetState(), uInterface::WINDOW_STATE_OPENING);
}

// Translate either applies the whole delta to the window, its frame and its children, or changes
// nothing. With the window at x = -3 its right corner is at -3 + 5.5 = 2.5, so a move of 67 would
// put that corner at 69.5, just off the screen, and is refused although the left corner would
// still be inside.
TEST_F(Window3DTest, AMoveIsAllOrNothingInsideTheScreen) {
    auto window = MakeWindow(10, 4, -3.0f, 2.0f);
    auto* child = new uitest::QuadComponent(window.get(), "child", 1.0f, 1.0f);
    child->SetPosition2D(-1.0f, 1.0f);
    const vector3<float> start = window->GetPosition3D(), childStart = child->GetPosition3D();
    struct Case {
        vector3<float> delta;
        bool moves;
    };
    // The screen is about 69 units each side at depth 101.
    for (const Case& c : {Case{{-80.0f, 0.0f, 0.0f}, false}, Case{{67.0f, 0.0f, 0.0f}, false}, Case{{4.0f, -1.0f, 0.0f}, true}}) {
        // Window and child are both put back before each case, since the moves are measured from
        // the places taken before the loop.
        window->SetPlanePosition(-3.0f, 2.0f);
        child->SetPosition2D(-1.0f, 1.0f);
        window->Translate(c.delta);
        const vector3<float> moved = window->GetPosition3D() - start;
        const vector3<float> childMoved = child->GetPosition3D() - childStart;
        const vector3<float> want = c.moves ? c.delta : vector3<float>{0.0f, 0.0f, 0.0f};
        EXPECT_NEAR(moved.x, want.x, 1e-3f);
        EXPECT_NEAR(moved.y, want.y, 1e-3f);
        EXPECT_NEAR(childMoved.x, want.x, 1e-3f);
        // The corner keeps its offset of 5.5 from the window whether or not the move was made, so
        // the frame cannot drift away from the position.
        EXPECT_NEAR(window->GetTopRight().world.x - window->GetPosition3D().x, 5.5f, 1e-3f);
    }
}

TEST_F(Window3DTest, DraggingMovesTheWindowWithThePointer) {
    auto window = MakeWindow(10, 4, -3.0f, 2.0f);
    window->SetVisible(true);
    int px = 0, py = 0;
    // Half a unit right and a quarter down from the corner lies on the top left piece, which is
    // part of the edge a drag can start from.
    PixelOf(window->GetTopLeft().world + vector3<float>{0.5f, -0.25f, 0.0f}, &px, &py);
    window->OnMouseDown(EventAt(px, py));
    EXPECT_TRUE(window->IsDragging());
    const vector3<float> before = window->GetPosition3D();
    window->OnMouseMove(EventAt(px + 40, py + 20, UI_EVENT_MOUSE_MOVE));
    // About 138 units across 1024 pixels make 40 pixels some 5.4 units. The bounds below are
    // looser and check the direction: pixel rows grow downwards while world y grows upwards, so a
    // pointer going down must lower y.
    const vector3<float> after = window->GetPosition3D();
    // 40 pixels right and 20 down on the plane at 101.
    EXPECT_GT(after.x - before.x, 2.0f);
    EXPECT_LT(after.y - before.y, -1.0f);
    EXPECT_NEAR(after.z, before.z, 1e-3f);
    window->OnMouseUp(EventAt(px + 40, py + 20, UI_EVENT_LEFT_UP));
    EXPECT_FALSE(window->IsDragging());
    // Once the button is released, the same kind of move event that dragged the window must leave
    // it where it is.
    window->OnMouseMove(EventAt(px, py, UI_EVENT_MOUSE_MOVE));
    EXPECT_NEAR(window->GetPosition3D().x, after.x, 1e-4f);
}

TEST_F(Window3DTest, TheTopEdgeIsFoundOnTheTopTilesAndCorners) {
    auto window = MakeWindow(10, 4, -3.0f, 2.0f);
    int px = 0, py = 0;
    // Tiles are half a unit wide, so a quarter right and down from the tile's place is its middle,
    // well clear of its neighbours.
    PixelOf(window->GetTopEdge()[3].world + vector3<float>{0.25f, -0.25f, 0.0f}, &px, &py);
    EXPECT_TRUE(window->IsOverTopEdge(px, py));
    PixelOf(window->GetTopLeft().world + vector3<float>{0.5f, -0.5f, 0.0f}, &px, &py);
    EXPECT_TRUE(window->IsOverTopEdge(px, py));
    // A point 2.5 right and 2 down is in the body of the window, whose frame reaches 5.5 across
    // and 3.5 down, and must not start a drag.
    PixelOf(window->GetPosition3D() + vector3<float>{2.5f, -2.0f, 0.0f}, &px, &py);
    EXPECT_FALSE(window->IsOverTopEdge(px, py));
}

// The title plate lies on the top edge: a press on it starts a window drag too.
TEST_F(Window3DTest, TheTitlePlateCountsAsTheTopEdge) {
    auto window = MakeWindow(10, 4, -3.0f, 2.0f);
    ASSERT_NE(window->GetTitle(), nullptr);
    const T_BBox8& plate = window->GetTitle()->GetBoundingBox();
    int px = 0, py = 0;
    // The midpoint of two opposite corners is the centre of the plate.
    PixelOf(plate.corner[0] * 0.5f + plate.corner[6] * 0.5f, &px, &py);
    T_Ray ray;
    uInterface::PickRay(px, py, &ray);
    // Makes sure the pixel really meets the plate before the top edge is asked about it; otherwise
    // a badly aimed point would look like a fault of IsOverTopEdge.
    ASSERT_TRUE(window->GetTitle()->HitTest(ray));
    EXPECT_TRUE(window->IsOverTopEdge(px, py));
}

TEST_F(Window3DTest, KeepOnScreenStepsDownUntilTheTopIsOnTheScreen) {
    auto window = MakeWindow(10, 4, -3.0f, 60.0f);
    window->SetDepth(25.0f);  // the screen spans about 17.8 units upwards at 26
    window->KeepOnScreen();
    int px = 0, py = 0;
    PixelOf(window->GetPosition3D(), &px, &py);
    // Row 0 or below means the top is on the screen, and less than 20 means the loop stopped soon
    // after getting there: at this depth 20 rows are just under one unit.
    EXPECT_GE(py, 0);
    EXPECT_LT(py, 20);
}

TEST_F(Window3DTest, KeepOnScreenStopsAtTheFirstRefusedStep) {
    // Above the screen and past its right edge: every step is refused, the loop ends at once.
    auto window = MakeWindow(10, 4, 16.0f, 60.0f);
    window->SetDepth(25.0f);
    const vector3<float> before = window->GetPosition3D();
    // The right corner is at 16 + 5.5 = 21.5, while the screen ends near 17.8. A step down does
    // not change x, so the all or nothing rule refuses each one, and a loop waiting for the top to
    // come into view would not end.
    window->KeepOnScreen();
    EXPECT_NEAR(window->GetPosition3D().y, before.y, 1e-4f);
}

// The mark, the wide quad and the narrow quad share one corner and overlap at the first point
// tested. The mark is passed over, and of the two fill quads the one 3 units wide wins over the
// one 4 units wide, so a small panel on a large one can still be reached.
TEST_F(Window3DTest, PickingSkipsWatermarksAndPrefersTheNarrowestBackground) {
    auto window = MakeWindow(10, 4, -3.0f, 2.0f);
    auto* mark = new uitest::QuadComponent(window.get(), "MarcaAgua_0.dds", 4.0f, 2.0f);
    auto* wide = new uitest::QuadComponent(window.get(), "wide", 4.0f, 2.0f, uInterface::UI_TYPE_FILLQUAD);
    auto* narrow = new uitest::QuadComponent(window.get(), "narrow", 3.0f, 2.0f, uInterface::UI_TYPE_FILLQUAD);
    auto* button = new uitest::QuadComponent(window.get(), "button", 0.5f, 0.5f);
    for (uInterface::Component* c : std::vector<uInterface::Component*>{mark, wide, narrow}) c->SetPosition2D(-2.0f, 0.0f);
    button->SetPosition2D(2.0f, 0.0f);
    int px = 0, py = 0;
    // Children lie half a unit nearer than the window: 1 + 100 - 0.5 = 100.5. Aiming at the
    // window's own plane at 101 would shift the pixel slightly.
    PixelOf({-1.0f, -0.5f, 100.5f}, &px, &py);
    EXPECT_EQ(window->GetComponentAt(EventAt(px, py)), narrow);
    // A pick also leaves its result in the window, which the tests on removing and closing rely
    // on.
    EXPECT_EQ(window->GetLastPicked(), narrow);
    PixelOf({2.2f, -0.2f, 100.5f}, &px, &py);
    EXPECT_EQ(window->GetComponentAtPoint(px, py), button);
    PixelOf({40.0f, 30.0f, 100.5f}, &px, &py);
    EXPECT_EQ(window->GetComponentAt(EventAt(px, py)), nullptr);
}

// While an item is set as dragged, picking returns it without regard to the pointer: it sits at
// (20, 20), far from both pixels asked about. Setting null brings normal picking back.
TEST_F(Window3DTest, ADraggedItemIsPickedFirstWhereverThePointerIs) {
    auto window = MakeWindow(10, 4, -3.0f, 2.0f);
    auto* item = new uitest::QuadComponent(window.get(), "item", 0.5f, 0.5f);
    auto* other = new uitest::QuadComponent(window.get(), "other", 3.0f, 2.0f);
    item->SetPosition2D(20.0f, 20.0f);
    other->SetPosition2D(-2.0f, 0.0f);
    window->SetDraggedItem(item);
    EXPECT_TRUE(window->IsDraggingItem());
    int px = 0, py = 0;
    PixelOf({-1.0f, -0.5f, 100.5f}, &px, &py);
    EXPECT_EQ(window->GetComponentAt(EventAt(px, py)), item);
    EXPECT_EQ(window->GetComponentAt(EventAt(3, 3)), item);
    window->SetDraggedItem(nullptr);
    EXPECT_EQ(window->GetComponentAt(EventAt(px, py)), other);
}

// The window keeps plain pointers to the dragged item and the last pick. Both must be dropped as
// soon as the component leaves, directly, from a nested list or along with its list, and also when
// the window closes, or they would point at something no longer there.
TEST_F(Window3DTest, RemovingOrClosingForgetsTheDraggedItemAndTheLastPicked) {
    auto window = MakeWindow(10, 4, -3.0f, 2.0f);
    auto* list = new uitest::QuadContainer(window.get(), "list", 3.0f, 2.0f);
    auto* item = new uitest::QuadComponent(list, "item", 0.5f, 0.5f);
    window->SetDraggedItem(item);
    window->GetComponentAt(EventAt(10, 10));
    EXPECT_EQ(window->GetLastPicked(), item);
    list->RemoveChild(item);  // a grandchild leaves: the window hears of it
    EXPECT_FALSE(window->IsDraggingItem());
    EXPECT_EQ(window->GetLastPicked(), nullptr);

    auto* second = new uitest::QuadComponent(list, "second", 0.5f, 0.5f);
    window->SetDraggedItem(second);
    // Here it is the list that leaves, not the dragged item itself, so the window has to notice
    // that the item is inside what was removed.
    window->RemoveChild(list);
    EXPECT_FALSE(window->IsDraggingItem());

    auto* third = new uitest::QuadComponent(window.get(), "third", 0.5f, 0.5f);
    window->SetDraggedItem(third);
    window->GetComponentAt(EventAt(10, 10));
    // Close forgets both pointers in the call, without waiting for an update.
    window->Close();
    EXPECT_FALSE(window->IsDraggingItem());
    EXPECT_EQ(window->GetLastPicked(), nullptr);
}

TEST_F(Window3DTest, CloseFunctorsGoThroughTheEventSlots) {
    auto window = MakeWindow();
    int deleted = 0;
    auto* release = new Window3DTestFunctor(&deleted);
    auto* press = new Window3DTestFunctor(&deleted);
    // The release functor comes first in the arguments and the press functor second. The button
    // owns them from here on.
    EXPECT_TRUE(window->SetCloseFunctors(release, press));
    EXPECT_EQ(window->GetCloseButton()->GetEventFunctor(UI_EVENT_LEFT_UP), release);
    EXPECT_EQ(window->GetCloseButton()->GetEventFunctor(UI_EVENT_LEFT_DOWN), press);
    // Replacing deletes the previous ones; one functor given twice is owned once.
    auto* both = new Window3DTestFunctor(&deleted);
    // Given the same functor twice, the window keeps it in the release slot and leaves the press
    // slot empty. Held in both, it would be deleted twice; the count going from 2 to just 3 after
    // the reset shows it is not.
    EXPECT_TRUE(window->SetCloseFunctors(both, both));
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(window->GetCloseButton()->GetEventFunctor(UI_EVENT_LEFT_DOWN), nullptr);
    window.reset();
    EXPECT_EQ(deleted, 3);

    auto bare = MakeWindow(10, 4, -3.0f, 2.0f, uInterface::WINDOW_TYPE_NUMBERED);
    // This window has no close button, so the call returns false, yet it still deletes both
    // functors: 3 + 2 = 5. The caller gives them up whatever the result and must not delete them
    // again.
    EXPECT_FALSE(bare->SetCloseFunctors(new Window3DTestFunctor(&deleted), new Window3DTestFunctor(&deleted)));
    EXPECT_EQ(deleted, 5);
}

TEST_F(Window3DTest, TheCloseButtonIsPickedFirstAndHidesTheWindowOnRelease) {
    auto window = MakeWindow(10, 4, -3.0f, 2.0f);
    window->SetVisible(true);
    CDynamicObject* part = window->GetTopRight().object->FindChild("Boton_Cancelar");
    ASSERT_NE(part, nullptr);
    // The world box is read just below, so it has to be brought up to date first.
    part->UpdateBounds();
    const T_BBox8& box = part->GetWorldBBox();
    vector3<float> centre{0.0f, 0.0f, 0.0f};
    // Eight corners at an eighth each give the mean, which is the centre of the box.
    for (const auto& c : box.corner) centre += c * 0.125f;
    // The frame and its button are drawn with the current camera's view narrowed to 0.975: the
    // pointer on the button where that camera shows it picks it.
    C_Camera* current = uInterface::CurrentCamera();
    ASSERT_NE(current, nullptr);
    // Works on a copy, so the narrowed view does not leak into the camera the window itself uses.
    C_Camera frame(*current);
    frame.SetFovX(current->GetFovX() * 0.975f);
    // The new angle has to be worked into the camera before it projects a point.
    frame.Update();
    int px = 0, py = 0;
    frame.ProjectToPixels(&centre, &px, &py);
    uInterface::Component* picked = window->GetComponentAt(EventAt(px, py));
    EXPECT_EQ(picked, window->GetCloseButton());
    // Picking has a side effect here: the button found is also marked as selected.
    EXPECT_TRUE(window->GetCloseButton()->IsSelected());
    // No functor was set, so the release goes to the button's own action, which hides the window
    // at once instead of running the three updates of Close.
    picked->OnMouseUp(EventAt(px, py, UI_EVENT_LEFT_UP));
    EXPECT_FALSE(window->IsVisible());
}

// With n children the count is n - 1: none gives -1 and two give 1. Code that loops over the
// children or stores the count as unsigned has to allow for this.
TEST_F(Window3DTest, TheChildCountLeavesOneOut) {
    auto window = MakeWindow(10, 4, -3.0f, 2.0f, 0, -1);
    EXPECT_EQ(window->GetChildCount(), -1);
    new uitest::QuadComponent(window.get(), "a", 1.0f, 1.0f);
    new uitest::QuadComponent(window.get(), "b", 1.0f, 1.0f);
    EXPECT_EQ(window->GetChildCount(), 1);
}

// Children keep their half unit in front of the window (40 gives 39.5), and the frame lies at the
// near plane plus the depth, 1 + 40 = 41.
TEST_F(Window3DTest, SetDepthReachesEveryChildAndTheFrame) {
    auto window = MakeWindow(10, 4, -3.0f, 2.0f);
    auto* child = new uitest::QuadComponent(window.get(), "c", 1.0f, 1.0f);
    window->SetDepth(40.0f);
    EXPECT_FLOAT_EQ(window->GetDepth(), 40.0f);
    EXPECT_FLOAT_EQ(child->GetDepth(), 39.5f);
    EXPECT_NEAR(window->GetBottomRight().world.z, 41.0f, 1e-3f);
    window->NotifyChanged(0);
    EXPECT_TRUE(window->HasChanged());
}

TEST_F(Window3DTest, UnselectClearsTheChildrenButNotTheWindow) {
    auto window = MakeWindow();
    auto* child = new uitest::QuadComponent(window.get(), "c", 1.0f, 1.0f);
    child->SetSelected(true);
    window->SetSelected(true);
    window->ClearPressed();
    EXPECT_FALSE(child->IsSelected());
    EXPECT_TRUE(window->IsSelected());
}

// A draggable list that records the payloads it receives; its payload carries its id.
class Window3DTestList : public uInterface::CDraggableItemList {
public:
    Window3DTestList(uInterface::Composed* parent, const char* name, int id) : CDraggableItemList(parent, name, 1.0f), id(id) {}
    // Keeps just the value, which is the id of the list the item came from, so a test can tell who
    // sent what was received.
    void AcceptDrop(const uInterface::DragPayload& payload) override { received.push_back(payload.value); }
    // Left empty so that a drag starts solely when the test calls SetDraggedItem.
    void BeginDrag(uInterface::CDraggableItem*) override {}
    uInterface::DragPayload TakeDragPayload() override {
        uInterface::DragPayload payload;
        payload.value = id;
        return payload;
    }
    // An item of the list at the plane point.
    uInterface::CDraggableItem* Add(const char* name, float x, float y) {
        auto* item = new uInterface::CDraggableItem(this, name, "", 1.0f, 1.0f);
        AddItem(item);
        item->SetPosition2D(x, y);
        // Comes after the placing, so that the update works with the item's new position.
        item->Update();
        return item;
    }
    int id;
    std::vector<std::int64_t> received;
};

// The payload is taken from the item's own list and handed to another list under the pointer, or
// back to its own when there is none. Each drop therefore records id 1, the source's, wherever it
// lands.
TEST_F(Window3DTest, ADropGoesToTheOtherListUnderThePointerOrBackToItsOwn) {
    auto window = MakeWindow(10, 4, -3.0f, 2.0f);
    auto* source = new Window3DTestList(window.get(), "source", 1);
    auto* target = new Window3DTestList(window.get(), "target", 2);
    auto* item = source->Add("item", -2.5f, 0.0f);
    // Gives the target something under the pointer: the item spans x 0.5 to 1.5, so the point (1,
    // -0.5) is its middle.
    target->Add("resident", 0.5f, 0.0f);
    int sx = 0, sy = 0, tx = 0, ty = 0;
    PixelOf({-2.0f, -0.5f, 100.5f}, &sx, &sy);
    PixelOf({1.0f, -0.5f, 100.5f}, &tx, &ty);
    window->DropDraggedItem(item, tx, ty);  // nothing is being dragged: nothing happens
    EXPECT_TRUE(target->received.empty());
    window->SetDraggedItem(item);
    window->DropDraggedItem(item, tx, ty);
    EXPECT_EQ(target->received, std::vector<std::int64_t>{1});
    window->DropDraggedItem(item, sx, sy);  // its own list is skipped
    // The item is still the dragged one after earlier drops, so no new SetDraggedItem is needed.
    // Dropping does not end the drag by itself.
    window->DropDraggedItem(item, 2, 2);     // outside every list
    EXPECT_EQ(source->received, (std::vector<std::int64_t>{1, 1}));
    EXPECT_EQ(target->received.size(), 1u);
    // A list dropping the dragged item lets the window forget it.
    source->RemoveItem(item);
    EXPECT_FALSE(window->IsDraggingItem());
    // RemoveItem takes the item out without deleting it, so it belongs to the test from then on.
    delete item;
}

// The window finds these children by their picture names and puts the faction's number in place of
// the 0, so sello_0.dds becomes sello_3.dds. Both also stop taking the mouse and cannot block what
// lies beneath them.
TEST_F(Window3DTest, TheFactionStampTakesTheFactionsPictures) {
    auto window = MakeWindow(10, 4, -3.0f, 2.0f);
    auto* stamp = new uInterface::Imagen3D(window.get(), "sello_0.dds", 1.0f, 1.0f);
    auto* mark = new uInterface::Imagen3D(window.get(), "MarcaAgua_0.dds", 1.0f, 1.0f);
    window->SetFactionStamp(3);
    EXPECT_EQ(stamp->GetImageName(), "sello_3.dds");
    EXPECT_EQ(mark->GetImageName(), "MarcaAgua_3.dds");
    EXPECT_FALSE(stamp->AcceptsMouse());
    EXPECT_FALSE(mark->AcceptsMouse());
}

TEST_F(Window3DTest, MovingToAScreenPointPutsTheTopLeftCornerUnderIt) {
    auto window = MakeWindow(10, 4, -3.0f, 2.0f);
    window->SetDepth(25.0f);
    // The point is given as fractions of the screen: a quarter of 1024 by 768 is pixel (256, 192).
    // The depth is set first because the plane position that falls under a pixel depends on it.
    window->MoveToScreenPoint(0.25f, 0.25f);
    int px = 0, py = 0;
    PixelOf(window->GetPosition3D(), &px, &py);
    EXPECT_NEAR(px, 256, 1);
    EXPECT_NEAR(py, 192, 1);
    EXPECT_NEAR(window->GetTopLeft().world.x, window->GetPosition3D().x, 1e-4f);
}

}  // namespace
