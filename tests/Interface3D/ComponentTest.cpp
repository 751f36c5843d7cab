// The widget base: the three forms of a position kept consistent through the camera, the event
// slots, the tool-tip and the fallbacks without a quad.
#include <gtest/gtest.h>

#include <cmath>

#include "Comun/Texto.h"
#include "Interface3D/InterfaceTestSupport.h"

namespace {

using uitest::QuadComponent;
using uitest::UITest;
using uInterface::Component;
using uInterface::Composed;

// Adds nothing to the shared fixture. The name only groups the tests, which rely on its camera and
// screen size.
class ComponentTest : public UITest {};

TEST_F(ComponentTest, DepthIsHalfAUnitNearerThanAsked) {
    Component c(nullptr);
    // The default depth reads 100. Asking for 100.5 gives the same value, as half a unit is taken
    // off what is asked.
    EXPECT_FLOAT_EQ(c.GetDepth(), 100.0f);
    c.SetDepth(100.5f);
    EXPECT_FLOAT_EQ(c.GetDepth(), 100.0f);
    EXPECT_NEAR(c.GetPosition3D().z, uitest::kNear + 100.0f, 1e-4f);
}

TEST_F(ComponentTest, APointOffThePlaneSnapsOntoIt) {
    Component c(nullptr);
    // The z of 40 is dropped in favour of the plane's, the near distance plus 100, while x and y
    // are kept.
    c.SetPosition3D(2.0f, -3.0f, 40.0f);
    EXPECT_NEAR(c.GetPosition3D().x, 2.0f, 1e-4f);
    EXPECT_NEAR(c.GetPosition3D().y, -3.0f, 1e-4f);
    EXPECT_NEAR(c.GetPosition3D().z, uitest::kNear + 100.0f, 1e-4f);
    EXPECT_NEAR(c.GetPosition2D().x, 2.0f, 1e-4f);
    // The plane faces the camera through the point.
    EXPECT_NEAR(c.GetPlane().Evaluate(c.GetPosition3D()), 0.0f, 1e-3f);
    // A z part of 1 in the normal means the plane stands square to the view axis.
    EXPECT_NEAR(c.GetPlane().c, 1.0f, 1e-6f);
}

TEST_F(ComponentTest, TheScreenCentreLiesOnTheViewAxis) {
    Component c(nullptr);
    // Moves the component off the axis first, so that the zeros below can only come from the
    // placement.
    c.SetPosition2D(7.0f, 3.0f);
    c.PlaceAtScreenPoint(0.5f, 0.5f);
    EXPECT_NEAR(c.GetPosition3D().x, 0.0f, 1e-3f);
    EXPECT_NEAR(c.GetPosition3D().y, 0.0f, 1e-3f);
    EXPECT_NEAR(c.GetPosition3D().z, uitest::kNear + 100.0f, 1e-3f);
    // The top-left corner of the screen projects back to pixel (0, 0).
    c.PlaceAtScreenPoint(0.0f, 0.0f);
    // Recomputes the projected pair from the 3D position before it is read. The tolerance is two
    // pixels, as a fraction of the screen.
    c.UpdateProjectedPosition2D();
    EXPECT_NEAR(c.GetProjectedPosition2D().x, 0.0f, 2.0f / uitest::kScreenWidth);
    EXPECT_NEAR(c.GetProjectedPosition2D().y, 0.0f, 2.0f / uitest::kScreenHeight);
}

TEST_F(ComponentTest, PlacingAContainerMovesItsChildrenAlong) {
    Composed box(nullptr);
    Component* child = new Component(&box);
    child->SetPosition2D(1.0f, -1.0f);
    // With the box at the origin, its x after the next call is also the distance it moved, which
    // is what the child must have moved too.
    box.SetPosition2D(0.0f, 0.0f);
    box.PlaceAtScreenPoint(0.25f, 0.5f);
    const float dx = box.GetPosition3D().x;
    // A quarter of the screen width lies left of the centre, hence the negative x. The height of
    // 0.5 is the middle, so y does not change.
    EXPECT_LT(dx, 0.0f);
    EXPECT_NEAR(child->GetPosition3D().x, 1.0f + dx, 1e-3f);
    EXPECT_NEAR(child->GetPosition3D().y, -1.0f, 1e-3f);
}

TEST_F(ComponentTest, RelativePositionsGrowDownwards) {
    Composed parent(nullptr);
    parent.SetPosition2D(2.0f, 1.0f);
    Component* child = new Component(&parent);
    // Five down is stored as -5. From a parent at (2, 1) the child then lands at 2 + 0.5 = 2.5 and
    // 1 - 5 = -4.
    child->SetRelativePosition(0.5f, 5.0f);
    EXPECT_FLOAT_EQ(child->GetRelativePosition().y, -5.0f);
    // The qualified name runs the base class's version directly, without virtual dispatch.
    child->Component::PlaceRelativeToParent();
    EXPECT_NEAR(child->GetPosition2D().x, 2.5f, 1e-5f);
    EXPECT_NEAR(child->GetPosition2D().y, -4.0f, 1e-5f);
}

TEST_F(ComponentTest, WorldSizeFallsBackToOne) {
    Component bare(nullptr);
    EXPECT_FLOAT_EQ(bare.GetWorldWidth(), 1.0f);
    EXPECT_FLOAT_EQ(bare.GetWorldHeight(), 1.0f);
    QuadComponent quad(nullptr, "q", 2.5f, 0.75f);
    quad.SetPosition2D(0.0f, 0.0f);
    EXPECT_NEAR(quad.GetWorldWidth(), 2.5f, 1e-4f);
    EXPECT_NEAR(quad.GetWorldHeight(), 0.75f, 1e-4f);
    // A quad of zero width counts as having none, so a caller that divides by the width does not
    // meet a zero.
    QuadComponent flat(nullptr, "f", 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(flat.GetWorldWidth(), 1.0f);
}

// UpdateFromProjectedPosition follows the camera's fields of view: the same screen fraction lands
// on the same relative spot at 4:3 and at 16:9.
TEST_F(ComponentTest, ProjectedPositionsGoBackToThe3DPlane) {
    Component c(nullptr);
    c.SetProjectedPosition2D(0.5f, 0.5f);
    c.UpdateFromProjectedPosition();
    int px = 0, py = 0;
    PixelOf(c.GetPosition3D(), &px, &py);
    // 4:3: pixel x = int(w * (w / h * 0.7306186 * 0.5)).
    EXPECT_NEAR(px, int(1024.0f * (1024.0f / 768.0f * 0.7306186f * 0.5f)), 1);
    // The height has no such factor, so half the screen is row 384. The width formula gives column
    // 498, not the middle one at 512.
    EXPECT_NEAR(py, 384, 1);
}

TEST_F(ComponentTest, EventSlotsOwnTheirFunctors) {
    // Both ways of calling add to the same count, so the test need not know which one FireEvent
    // uses. The counters outlive the component, because its destructor still causes a write to
    // them.
    struct Counted : TVoidFunctor {
        explicit Counted(int* deletes, int* calls) : deletes(deletes), calls(calls) {}
        ~Counted() override { ++*deletes; }
        void operator()(Component*) override { ++*calls; }
        void Run(Component*) override { ++*calls; }
        int* deletes;
        int* calls;
    };
    int deletes = 0, calls = 0;
    {
        Component c(nullptr);
        c.SetEventFunctor(UI_EVENT_LEFT_DOWN, new Counted(&deletes, &calls));
        // True means a functor was there to run. An empty slot and a number beyond the slots both
        // answer false.
        EXPECT_TRUE(c.FireEvent(UI_EVENT_LEFT_DOWN));
        EXPECT_FALSE(c.FireEvent(UI_EVENT_LEFT_UP));
        EXPECT_FALSE(c.FireEvent(99));
        c.SetEventFunctor(UI_EVENT_LEFT_DOWN, new Counted(&deletes, &calls));
        // Filling a slot again deletes its former functor; a null deletes it and leaves the slot
        // empty.
        EXPECT_EQ(deletes, 1);
        c.SetEventFunctor(UI_EVENT_LEFT_DOWN, nullptr);
        EXPECT_EQ(deletes, 2);
        c.SetEventFunctor(UI_EVENT_ESCAPE, new Counted(&deletes, &calls));
        c.SetEventFunctor(13, new Counted(&deletes, &calls));  // out of range: refused and freed
        EXPECT_EQ(deletes, 3);
    }
    // The fourth is the escape functor, still in its slot when the component went out of scope.
    EXPECT_EQ(deletes, 4);
    EXPECT_EQ(calls, 1);
}

TEST_F(ComponentTest, ToolTipComesFromTheFirstTextIdOnly) {
    CTexto* texts = CTexto::GetInstancePtr();
    ASSERT_NE(texts, nullptr);
    Component none(nullptr);
    // A first id of -1 means no tip, even though a usable id follows it.
    none.ToolTipIds() = {-1, 7};
    EXPECT_TRUE(none.GetToolTip().empty());
    Component some(nullptr);
    some.ToolTipIds() = {7, 8};
    ASSERT_EQ(some.GetToolTip().size(), 1u);
    EXPECT_EQ(some.GetToolTip().front(), texts->GetText(7));
    // Asking a second time must not add the line again.
    EXPECT_EQ(some.GetToolTip().size(), 1u);
    Component lines(nullptr);
    lines.AddToolTipLines({"a", "b"});
    // Lines given directly win over the ids, so text 7 does not appear.
    lines.ToolTipIds() = {7};
    EXPECT_EQ(lines.GetToolTip(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(ComponentTest, NamesAreCutAtTheBufferSize) {
    Component c(nullptr);
    const std::string longName(600, 'x');
    c.SetName(longName.c_str());
    // The limit counts characters without the terminating zero, so exactly that many of the 600
    // remain.
    EXPECT_EQ(std::string(c.GetName()).size(), uInterface::kMaxComponentName);
    c.SetName(nullptr);
    EXPECT_STREQ(c.GetName(), "");
}

TEST_F(ComponentTest, SetParentLeavesTheFormerParent) {
    Composed a(nullptr), b(nullptr);
    Component* c = new Component(&a);
    // Changing parents moves the child without deleting it, unlike RemoveChild, so c stays usable.
    c->SetParent(&b);
    EXPECT_EQ(a.GetChildCount(), 0);
    EXPECT_EQ(b.GetChildCount(), 1);
    EXPECT_EQ(c->GetParent(), &b);
    // Setting the same parent again must not list the child twice.
    c->SetParent(&b);
    EXPECT_EQ(b.GetChildCount(), 1);
}

TEST_F(ComponentTest, NoCameraLeavesPositionsAlone) {
    Component c(nullptr);
    c.SetPosition2D(1.0f, 1.0f);
    const vector3<float> before = c.GetPosition3D();
    // PopCamera hands the camera over and the test deletes it, leaving none current.
    delete GetSceneManager()->PopCamera();
    ASSERT_EQ(uInterface::CurrentCamera(), nullptr);
    c.SetPosition2D(5.0f, 5.0f);
    c.PlaceAtScreenPoint(0.1f, 0.1f);
    c.UpdateFromProjectedPosition();
    // Compared exactly, since without a camera none of the three calls may recompute the position.
    EXPECT_EQ(c.GetPosition3D().x, before.x);
    // The camera was deleted above, so the fixture must not keep a pointer to it.
    camera = nullptr;
}

}  // namespace
