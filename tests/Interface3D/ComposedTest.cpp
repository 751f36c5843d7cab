// The container: picking order, background quads, the focus chain and what passes down to the
// children.
#include <gtest/gtest.h>

#include "Interface3D/InterfaceTestSupport.h"

namespace {

using uitest::QuadComponent;
using uitest::QuadContainer;
using uitest::UITest;
using uInterface::Component;
using uInterface::Composed;

// The tests build small trees and pick at plane points, or read the child order, depths and focus
// steps directly.
class ComposedTest : public UITest {
protected:
    // The pixel at plane point (x, y) at the default depth.
    InterfaceInputEvent At(float x, float y) {
        int px = 0, py = 0;
        PixelOf({x, y, uitest::kNear + 100.0f}, &px, &py);
        return EventAt(px, py);
    }
};

// A window: the focus chain wraps here.
class FocusRoot : public Composed {
public:
    // Has no parent, so a focus search that climbs this far has nowhere higher to go.
    FocusRoot() : Composed(nullptr) {}
    bool IsFocusRoot() const override { return true; }
};

class Unfocusable : public Component {
public:
    using Component::Component;
    // Stands between two focusable children, so the search has to step over it.
    bool IsFocusable() const override { return false; }
};

TEST_F(ComposedTest, PickingFollowsListOrderAndTakesBackgroundsLast) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::int32_t, float>> children;  // type, width (all overlap at the point)
        int expected;                                           // index, -1 none
    };
    // Ordinary children win in list order, whatever lies over them. Backgrounds count only when no
    // ordinary child is hit, and then the narrowest wins: 4 beats 10, and 3 beats 6.
    const Case cases[] = {
        {"two buttons: the first", {{uInterface::UI_TYPE_BUTTON3D, 4.0f}, {uInterface::UI_TYPE_BUTTON3D, 4.0f}}, 0},
        {"a fill under a button", {{uInterface::UI_TYPE_FILLQUAD, 4.0f}, {uInterface::UI_TYPE_BUTTON3D, 4.0f}}, 1},
        {"fill 17 wide and border 25 narrower", {{uInterface::UI_TYPE_FILLQUAD, 10.0f}, {uInterface::UI_TYPE_BORDERQUAD, 4.0f}}, 1},
        {"the narrower of two fills", {{uInterface::UI_TYPE_FILLQUAD, 6.0f}, {uInterface::UI_TYPE_FILLQUAD, 3.0f}}, 1},
        {"an empty quad alone", {{uInterface::UI_TYPE_EMPTYQUAD, 5.0f}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Composed root(nullptr);
        std::vector<Component*> made;
        for (const auto& [type, width] : c.children) {
            // Border and empty quads are made as containers, the others as plain components. The
            // casts give both branches one type, which the conditional needs.
            Component* child = type == uInterface::UI_TYPE_BORDERQUAD || type == uInterface::UI_TYPE_EMPTYQUAD
                                   ? static_cast<Component*>(new QuadContainer(&root, "c", width, 3.0f, type))
                                   : static_cast<Component*>(new QuadComponent(&root, "c", width, 3.0f, type));
            // All share the corner (-1, 1) and are at least 3 wide and 3 high, so the picked point
            // (0.5, 0) lies in each of them.
            child->SetPosition2D(-1.0f, 1.0f);
            made.push_back(child);
        }
        Component* hit = root.GetComponentAt(At(0.5f, 0.0f));
        EXPECT_EQ(hit, c.expected < 0 ? nullptr : made[std::size_t(c.expected)]);
    }
}

TEST_F(ComposedTest, AHitContainerAnswersForItsSubtreeEvenWithNull) {
    Composed root(nullptr);
    auto* list = new QuadContainer(&root, "list", 4.0f, 4.0f);
    list->SetPosition2D(-2.0f, 2.0f);
    auto* later = new QuadComponent(&root, "later", 4.0f, 4.0f, uInterface::UI_TYPE_BUTTON3D);
    later->SetPosition2D(-2.0f, 2.0f);
    // The list is hit first but has no child to offer. Its null is final: the button at the same
    // place is not asked.
    EXPECT_EQ(root.GetComponentAt(At(0.0f, 0.0f)), nullptr);
    auto* item = new QuadComponent(list, "item", 1.0f, 1.0f);
    item->SetPosition2D(-0.5f, 0.5f);
    // With a child under the point, the same pick now finds it through the list.
    EXPECT_EQ(root.GetComponentAt(At(0.0f, 0.0f)), item);
    EXPECT_EQ(root.GetComponentAt(At(5.0f, 5.0f)), nullptr);
}

TEST_F(ComposedTest, AComponentThatRefusesTheMouseIsNeverHit) {
    Composed root(nullptr);
    auto* a = new QuadComponent(&root, "a", 2.0f, 2.0f);
    a->SetPosition2D(-1.0f, 1.0f);
    // Shows that the ray does meet the quad, so the refusal below is not a miss.
    EXPECT_TRUE(a->HitTest(RayAt(512, 384)));
    a->SetAcceptsMouse(false);
    EXPECT_FALSE(a->HitTest(RayAt(512, 384)));
    EXPECT_EQ(root.GetComponentAt(EventAt(512, 384)), nullptr);
}

TEST_F(ComposedTest, FocusRunsThroughTheChildrenAndWrapsAtTheWindow) {
    FocusRoot window;
    auto* group = new Composed(&window);
    Component* a = new Component(group);
    new Unfocusable(group);
    Component* b = new Component(group);
    Component* c = new Component(&window);
    // Passes over the child that takes no focus.
    EXPECT_EQ(group->GetNextFocus(a), b);
    EXPECT_EQ(group->GetNextFocus(b), c);  // climbs to the window after the group's last
    EXPECT_EQ(window.GetNextFocus(c), group);  // wraps to the window's first child
    // Given the group itself, the search starts with its first child.
    EXPECT_EQ(group->GetNextFocus(group), a);
    EXPECT_EQ(group->GetFirstFocusable(), a);
    Composed orphan(nullptr);
    // With no children, no parent and no wrapping there is nothing to find, and a null start is
    // accepted.
    EXPECT_EQ(orphan.GetNextFocus(nullptr), nullptr);
}

TEST_F(ComposedTest, DepthTranslationAndLookupPassDown) {
    Composed box(nullptr);
    box.SetName("box");
    Component* child = new Component(&box);
    // The same name on both, so the lookup below shows that a container checks itself before its
    // children.
    child->SetName("box");
    EXPECT_EQ(box.GetChildCount(), 1);
    box.SetDepth(50.5f);
    EXPECT_FLOAT_EQ(box.GetDepth(), 50.0f);
    // The child gets the container's final 50; the half unit is not taken off a second time.
    EXPECT_FLOAT_EQ(child->GetDepth(), 50.0f);
    // Adding shifts the depth by the full amount, without the half unit that SetDepth takes off.
    box.AddDepth(1.0f);
    EXPECT_FLOAT_EQ(child->GetDepth(), 51.0f);
    EXPECT_EQ(box.FindComponent("box"), &box);
    child->SetName("inner");
    EXPECT_EQ(box.FindComponent("inner"), child);
    EXPECT_EQ(box.FindComponent("nope"), nullptr);
    box.Translate({1.0f, 2.0f, 0.0f});
    // Both began at the same x and moved by the same step, so they still agree.
    EXPECT_NEAR(child->GetPosition2D().x, box.GetPosition2D().x, 1e-4f);
}

TEST_F(ComposedTest, RemovingAndMovingChildren) {
    Composed box(nullptr);
    Component* a = new Component(&box);
    Component* b = new Component(&box);
    Component* c = new Component(&box);
    Component stranger(nullptr);
    // A component that is not a child is refused and left alone; it lives on the stack, so it must
    // not be deleted.
    EXPECT_FALSE(box.RemoveChild(&stranger));
    a->MoveToLast();
    // From a, b, c the first goes to the end and the others keep their order.
    EXPECT_EQ(box.GetChildren(), (std::vector<Component*>{b, c, a}));
    c->MoveToFirst();
    EXPECT_EQ(box.GetChildren(), (std::vector<Component*>{c, b, a}));
    // A stranger is ignored here as well, not taken in as a fourth child.
    box.MoveChildToLast(&stranger);
    EXPECT_EQ(box.GetChildCount(), 3);
    // This deletes b, so only a and c may be used from here on.
    EXPECT_TRUE(box.RemoveChild(b));
    EXPECT_EQ(box.GetChildren(), (std::vector<Component*>{c, a}));
    Composed empty(nullptr);
    EXPECT_EQ(empty.GetChildCount(), 0);
}

}  // namespace

namespace {

// A container that answers differently when asked with the event (a scroll bar takes the wheel).
class EventAwareContainer : public uitest::QuadContainer {
public:
    using QuadContainer::QuadContainer;
    // Only the overload that takes the event is replaced. A parent that asked a hit container with
    // the bare ray would never get here.
    uInterface::Component* GetComponentAt(const InterfaceInputEvent& event) override {
        return event.kind == UI_EVENT_WHEEL ? this : QuadContainer::GetComponentAt(event);
    }
};

TEST_F(ComposedTest, AHitContainerIsAskedWithTheEventItself) {
    Composed root(nullptr);
    auto* bar = new EventAwareContainer(&root, "bar", 4.0f, 4.0f);
    bar->SetPosition2D(-2.0f, 2.0f);
    InterfaceInputEvent wheel = At(0.0f, 0.0f);
    // Same pixel as the last check, so the kind of event alone makes the difference.
    wheel.kind = UI_EVENT_WHEEL;
    EXPECT_EQ(root.GetComponentAt(wheel), bar);
    // For other events the container answers as usual, and without children that is null.
    EXPECT_EQ(root.GetComponentAt(At(0.0f, 0.0f)), nullptr);
}

}  // namespace
