// The coloured line segment: its end points in the world and in camera space, its pick slab and
// its drawing.
#include <gtest/gtest.h>

#include "Interface3D/InterfaceTestSupport.h"
#include "Interface3D/Line.h"

namespace {

using uInterface::CLine;

class LineTest : public uitest::UITest {};

// Points that pass through the camera transform and back may differ in the last digits, so each
// coordinate gets a tolerance of 1e-4. A failure is reported at these lines, not at the caller's.
void ExpectNear(const vector3<float>& a, const vector3<float>& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(LineTest, ConstructionKeepsThePointsAndTheColour) {
    uitest::QuadContainer parent(nullptr, "p", 4.0f, 4.0f);
    parent.SetDepth(50.0f);
    CLine* line = new CLine(&parent, {1.0f, 2.0f, 30.0f}, {3.0f, 2.0f, 30.0f}, 0x00ff00);
    EXPECT_STREQ(line->GetName(), "oneline");
    EXPECT_EQ(line->GetType(), uInterface::UI_TYPE_LINE);
    EXPECT_EQ(line->GetColour(), 0x00ff00);
    // A line takes its parent's depth unchanged, while an icon placed in a window lies 0.5 nearer.
    EXPECT_FLOAT_EQ(line->GetDepth(), parent.GetDepth());
    ExpectNear(line->GetPosition3D(), {1.0f, 2.0f, 30.0f});
    // Camera space is world space under the test camera.
    ExpectNear(line->StartInCamera(), {1.0f, 2.0f, 30.0f});
    ExpectNear(line->EndInCamera(), {3.0f, 2.0f, 30.0f});
    // The 2D start stays at 0 although the 3D start has x = 1: construction does not fill it from
    // the end points.
    EXPECT_FLOAT_EQ(line->GetStart2D().x, 0.0f);
    line->SetColour(7);
    EXPECT_EQ(line->GetColour(), 7);
}

TEST_F(LineTest, MovingAndTheCameraSpaceCopies) {
    CLine line(nullptr, {0.0f, 0.0f, 10.0f}, {2.0f, 0.0f, 10.0f}, 1);
    // Translate() moves both ends and their camera copies but not the component's own position, so
    // that position is noted first and compared afterwards.
    const vector3<float> before = line.GetPosition3D();
    line.Translate({1.0f, 1.0f, 0.0f});
    ExpectNear(line.Start(), {1.0f, 1.0f, 10.0f});
    ExpectNear(line.End(), {3.0f, 1.0f, 10.0f});
    ExpectNear(line.EndInCamera(), {3.0f, 1.0f, 10.0f});
    ExpectNear(line.GetPosition3D(), before);
    line.SetStart({-1.0f, 0.0f, 10.0f});
    ExpectNear(line.StartInCamera(), {-1.0f, 0.0f, 10.0f});
    line.SetEnd({5.0f, 0.0f, 10.0f});
    ExpectNear(line.EndInCamera(), {5.0f, 0.0f, 10.0f});
    // This is the opposite direction: points given in camera space must reach the world points as
    // well.
    line.SetCameraPoints({0.0f, 1.0f, 20.0f}, {1.0f, 1.0f, 20.0f});
    ExpectNear(line.Start(), {0.0f, 1.0f, 20.0f});
    ExpectNear(line.End(), {1.0f, 1.0f, 20.0f});
    line.SetEndPoints({0.0f, 0.0f, 5.0f}, {0.0f, 3.0f, 5.0f});
    ExpectNear(line.StartInCamera(), {0.0f, 0.0f, 5.0f});
    ExpectNear(line.EndInCamera(), {0.0f, 3.0f, 5.0f});
}

TEST_F(LineTest, TheSlabIsPickedJustAboveTheLineWhicheverWayItIsDrawn) {
    struct Case {
        const char* what;
        vector3<float> a, b;
    };
    const Case cases[] = {
        {"left to right", {-1.0f, 0.0f, 20.0f}, {1.0f, 0.0f, 20.0f}},
        {"right to left", {1.0f, 0.0f, 20.0f}, {-1.0f, 0.0f, 20.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CLine line(nullptr, c.a, c.b, 1);
        line.Update();
        const T_BBox8& box = line.GetBoundingBox();
        // The slab reaches 0.1 past each end, so x runs from -1 - 0.1 = -1.1 to 1 + 0.1 = 1.1.
        // Corner 0 has the larger x in both cases, so the corners do not depend on which end was
        // given first.
        EXPECT_NEAR(box.corner[0].x, 1.1f, 1e-5f);
        EXPECT_NEAR(box.corner[0].y, 0.2f, 1e-5f);
        EXPECT_NEAR(box.corner[6].x, -1.1f, 1e-5f);
        EXPECT_NEAR(box.corner[6].z, 19.9f, 1e-5f);
        int px = 0, py = 0;
        // Height 0.1 lies between the line at y = 0 and the slab's top at 0.2, so it hits; -0.3
        // lies below the slab and misses.
        PixelOf({0.0f, 0.1f, 20.0f}, &px, &py);
        EXPECT_TRUE(line.HitTest(RayAt(px, py)));
        PixelOf({0.0f, -0.3f, 20.0f}, &px, &py);
        EXPECT_FALSE(line.HitTest(RayAt(px, py)));
        // The pixel that hit before is used again, so the miss can only come from the mouse flag.
        PixelOf({0.0f, 0.1f, 20.0f}, &px, &py);
        line.SetAcceptsMouse(false);
        EXPECT_FALSE(line.HitTest(RayAt(px, py)));
    }
}

TEST_F(LineTest, DrawsOneLineWhenVisible) {
    CLine line(nullptr, {0.0f, 0.0f, 10.0f}, {2.0f, 0.0f, 10.0f}, 0xff0000);
    // Forget() precedes the drawing so that only this Render() is counted. The line is captured by
    // reference, so the second call sees it hidden.
    auto draws = [&] {
        Forget();
        line.Render();
        int n = 0;
        for (const std::string& l : Lines())
            if (l.find("DrawPrimitiveUP") != std::string::npos) ++n;
        return n;
    };
    EXPECT_EQ(draws(), 1);
    line.SetVisible(false);
    EXPECT_EQ(draws(), 0);
}

}  // namespace
