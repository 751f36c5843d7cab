// Frames made of small quads: the outline of four bars, the outline with an interior, the tiled
// panel, and the window's background quad.
#include <gtest/gtest.h>

#include "Engine/Render/Texture.h"
#include "Interface3D/FillQuad.h"
#include "Interface3D/FrameQuads.h"
#include "Interface3D/InterfaceTestSupport.h"
#include "Interface3D/WindowBackground.h"

namespace {

using uInterface::BorderQuad;
using uInterface::CBackgroundQuad;
using uInterface::EmptyQuad;

// Every texture has its own width, 2, 4, 8 or 16, so a test can tell from GetWidth alone which one
// a quad ended up with, including the fallbacks.
class FrameQuadTest : public uitest::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        PutWindowTexture("Work In Progress.dds", 2, 2);
        PutWindowTexture("Color_Gris.dds", 4, 4);
        PutWindowTexture("Color_Marron.dds", 8, 8);
        PutWindowTexture("back.dds", 16, 16);
    }
    // The ray from the camera through a point (bars are thinner than a pixel at this depth).
    static T_Ray RayTo(float x, float y, float z = uitest::kNear + 100.0f) {
        // The point comes first and the eye, at the origin, second.
        T_Ray ray;
        ray.Set({x, y, z}, {0.0f, 0.0f, 0.0f});
        return ray;
    }
};

// Both frames have the same outline; just the border quad has an interior, which is why the centre
// hits it and passes through the empty one. A hit on a bar is answered with the frame itself, so
// callers never get to see the bars.
TEST_F(FrameQuadTest, TheEmptyQuadIsHitOnItsBarsOnly) {
    EmptyQuad empty(nullptr, "x", {-2.0f, 1.0f}, 4.0f, 2.0f);
    BorderQuad border(nullptr, "x", {-2.0f, 1.0f}, 4.0f, 2.0f);
    empty.Update();
    border.Update();
    EXPECT_EQ(empty.GetType(), uInterface::UI_TYPE_EMPTYQUAD);
    EXPECT_EQ(border.GetType(), uInterface::UI_TYPE_BORDERQUAD);
    EXPECT_EQ(empty.GetChildCount(), 0);
    struct Case {
        const char* where;
        float x, y;
        bool emptyHit, borderHit;
    };
    // The bars are 0.04 thick and lie inside the outline. The top one covers y 1.0 to 0.96, so
    // 0.98 is its middle, and the other three points are chosen the same way.
    const Case cases[] = {
        {"centre", 0.0f, 0.0f, false, true},
        {"top bar", 0.0f, 0.98f, true, true},
        {"bottom bar", 0.0f, -0.98f, true, true},
        {"left bar", -1.98f, 0.0f, true, true},
        {"right bar", 1.98f, 0.0f, true, true},
        {"outside", 2.5f, 0.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const T_Ray ray = RayTo(c.x, c.y);
        EXPECT_EQ(empty.HitTest(ray), c.emptyHit);
        EXPECT_EQ(border.HitTest(ray), c.borderHit);
        EXPECT_EQ(empty.GetComponentAtRay(ray), c.emptyHit ? &empty : nullptr);
    }
    empty.SetAcceptsMouse(false);
    EXPECT_FALSE(empty.HitTest(RayTo(0.0f, 0.98f)));
}

// The far bars are placed by size less thickness: the bottom one at 1.0 - 1.96 = -0.96, the right
// one at -2.0 + 3.96 = 1.96. A resize has to move them again, or the outline would no longer
// close.
TEST_F(FrameQuadTest, BarsEdgeTheQuadAndBoundsSpanThem) {
    EmptyQuad quad(nullptr, "x", {-2.0f, 1.0f}, 4.0f, 2.0f);
    quad.Update();
    EXPECT_NEAR(quad.GetTopBar()->GetPosition3D().x, -2.0f, 1e-4f);
    EXPECT_NEAR(quad.GetBottomBar()->GetPosition3D().y, 1.0f - (2.0f - 0.04f), 1e-4f);
    EXPECT_NEAR(quad.GetRightBar()->GetPosition3D().x, -2.0f + 4.0f - 0.04f, 1e-4f);
    EXPECT_EQ(quad.GetTopBar()->GetTexture()->GetWidth(), 4) << "the line texture of other names";
    EXPECT_FALSE(quad.GetLeftBar()->IsFocusable());
    const T_BBox8& box = quad.GetBoundingBox();
    EXPECT_NEAR(uInterface::BoxExtentX(box), 4.0f, 1e-4f);
    EXPECT_NEAR(uInterface::BoxExtentY(box), 2.0f, 1e-4f);
    // Growing moves the far bars with the new size.
    quad.ResizeWidth(1);
    EXPECT_NEAR(quad.GetWidth(), 4.05f, 1e-4f);
    EXPECT_NEAR(quad.GetRightBar()->GetPosition3D().x, -2.0f + 4.05f - 0.04f, 1e-4f);
    quad.ResizeHeight(-1);
    EXPECT_NEAR(quad.GetHeight(), 1.95f, 1e-4f);
    EXPECT_NEAR(quad.GetBottomBar()->GetPosition3D().y, 1.0f - (1.95f - 0.04f), 1e-4f);
    // Translating moves the bars; the quad follows the top bar.
    quad.Translate({1.0f, 0.0f, 0.0f});
    // The quad's own position is read back from the top bar in this call, so it has to follow the
    // move.
    quad.UpdatePosition3D();
    EXPECT_NEAR(quad.GetPosition3D().x, -1.0f, 1e-4f);
    // The new image also becomes the quad's name.
    quad.SetBarsImage("back");
    EXPECT_STREQ(quad.GetName(), "back");
    EXPECT_EQ(quad.GetLeftBar()->GetTexture()->GetWidth(), 16);
}

// The interior is inset by 0.1 on each side: it starts at (-1.9, 0.9) and is 4.0 - 0.2 = 3.8 wide.
// It must follow a resize, 4.05 giving 3.85, and it takes a new image together with the bars.
TEST_F(FrameQuadTest, TheBorderQuadsInteriorLiesInsideTheOutline) {
    uitest::QuadContainer parent(nullptr, "p", 10.0f, 10.0f);
    auto* border = new BorderQuad(&parent, "x", {-2.0f, 1.0f}, 4.0f, 2.0f);
    EXPECT_FLOAT_EQ(border->GetDepth(), parent.GetDepth() - 0.5f);
    border->Update();
    uInterface::FillQuad* inside = border->GetInterior();
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside->GetTexture()->GetWidth(), 8) << "the fill fallback";
    EXPECT_NEAR(inside->GetPosition3D().x, -1.9f, 1e-4f);
    EXPECT_NEAR(inside->GetPosition3D().y, 0.9f, 1e-4f);
    EXPECT_NEAR(inside->GetWidth(), 3.8f, 1e-4f);
    border->ResizeWidth(1);
    EXPECT_NEAR(inside->GetScale().x, 3.85f, 1e-4f);
    // The parent answers with the frame, as a background.
    EXPECT_EQ(parent.GetComponentAtRay(RayTo(0.0f, 0.0f)), border);
    border->SetBarsImage("back");
    EXPECT_EQ(inside->GetTexture()->GetWidth(), 16);
}

// The counts fit a panel with 0.3 corners and the rest filled with 0.3 tiles, rounded up: 2.0 -
// 0.6 = 1.4 needs 5 tiles. A side of 0.5 is shorter than two corners and gets none, and then the
// centre piece has no extent that way.
TEST_F(FrameQuadTest, BackgroundTilesFollowTheSize) {
    struct Case {
        float width, height;
        std::size_t top, left;
    };
    const Case cases[] = {{1.0f, 1.0f, 2, 2}, {0.5f, 0.5f, 0, 0}, {1.0f, 0.5f, 2, 0}, {2.0f, 1.5f, 5, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        CBackgroundQuad panel(nullptr, "bg", {0.0f, 0.0f}, c.width, c.height);
        EXPECT_EQ(panel.GetType(), uInterface::UI_TYPE_BACKGROUNDQUAD);
        EXPECT_EQ(panel.GetTopTileCount(), c.top);
        EXPECT_EQ(panel.GetLeftTileCount(), c.left);
        // Five single pieces, and every tile of the top and left rows has a partner on the
        // opposite side: for 1 by 1 that is 5 + 4 + 4 = 13.
        EXPECT_EQ(panel.GetChildren().size(), 5 + 2 * c.top + 2 * c.left);
        EXPECT_EQ(panel.GetChildCount(), 0) << "the pieces are left out of the focus chain";
        EXPECT_FLOAT_EQ(panel.GetCentrePiece()->GetScale().x, static_cast<float>(c.top) * 0.3f);
        EXPECT_FLOAT_EQ(panel.GetCentrePiece()->GetScale().y, static_cast<float>(c.left) * 0.3f);
    }
}

// Tiles are not cut, so the real size can exceed the one asked for: 1.0 becomes 1.2. The last
// corner starts at 1.2 - 0.3 = 0.9 from the panel's corner, the centre at 0.3.
TEST_F(FrameQuadTest, BackgroundPiecesCoverThePanelFromItsCorner) {
    CBackgroundQuad panel(nullptr, "bg", {-1.0f, 1.0f}, 1.0f, 1.0f);
    panel.Update();
    // Two tiles a side: the panel is 4 x 0.3 = 1.2 square from (-1, 1).
    EXPECT_NEAR(panel.GetBottomRightPiece()->GetPosition2D().x, -1.0f + 0.9f, 1e-4f);
    EXPECT_NEAR(panel.GetBottomRightPiece()->GetPosition2D().y, 1.0f - 0.9f, 1e-4f);
    EXPECT_NEAR(panel.GetCentrePiece()->GetPosition2D().x, -0.7f, 1e-4f);
    EXPECT_NEAR(panel.GetCentrePiece()->GetPosition2D().y, 0.7f, 1e-4f);
    const T_BBox8& box = panel.GetBoundingBox();
    EXPECT_NEAR(uInterface::BoxExtentX(box), 1.2f, 1e-4f);
    EXPECT_NEAR(uInterface::BoxExtentY(box), 1.2f, 1e-4f);
    // Never picked through its parent, though it answers for a hit of its pieces itself.
    const T_Ray ray = RayTo(-0.5f, 0.5f, uitest::kNear + 99.5f);
    EXPECT_FALSE(panel.HitTest(ray));
    EXPECT_EQ(panel.GetComponentAtRay(ray), &panel);
    // A new size rebuilds the pieces.
    panel.SetWidth(2.0f);
    // The height is unchanged, so there are still 2 left tiles: 5 + 2 * 5 + 2 * 2 = 19 pieces,
    // with none of the old 13 left over.
    EXPECT_EQ(panel.GetTopTileCount(), 5u);
    EXPECT_EQ(panel.GetChildren().size(), 5u + 10u + 4u);
}

// The point lies well inside the panel, yet the parent reports nothing, because the panel's
// HitTest is always false for it.
TEST_F(FrameQuadTest, ABackgroundIsNeverTheComponentUnderTheMouse) {
    uitest::QuadContainer parent(nullptr, "p", 10.0f, 10.0f);
    auto* panel = new CBackgroundQuad(&parent, "bg", {-1.0f, 1.0f}, 1.0f, 1.0f);
    panel->Update();
    EXPECT_EQ(parent.GetComponentAtRay(RayTo(-0.5f, 0.5f)), nullptr);
}

// With no master quad to clone, each piece fails by itself. The frames are still built, and
// updating, hit testing and drawing must all cope with the missing pieces.
TEST_F(FrameQuadTest, AFailedCloneSkipsThePieceWithOneLogLine) {
    uInterface::CUIObjectManager::SetMasterQuad(nullptr);
    // The log is compared with this count, so lines written before the first quad do not matter.
    const std::size_t before = log.Count("HA HABIDO UN ERROR AL CLONAR");
    EmptyQuad quad(nullptr, "x", {-2.0f, 1.0f}, 4.0f, 2.0f);
    EXPECT_EQ(log.Count("HA HABIDO UN ERROR AL CLONAR"), before + 4) << "one line a bar";
    quad.Update();
    EXPECT_FALSE(quad.HitTest(RayTo(0.0f, 0.98f)));
    Forget();
    quad.Render();
    EXPECT_TRUE(Lines().empty());
    CBackgroundQuad panel(nullptr, "bg", {0.0f, 0.0f}, 1.0f, 1.0f);
    EXPECT_EQ(log.Count("HA HABIDO UN ERROR AL CLONAR"), before + 4 + 13) << "one line a piece";
    panel.Update();
    Forget();
    panel.Render();
    EXPECT_TRUE(Lines().empty());
}

class WindowFrameForBackgroundTest : public uitest::QuadContainer {
public:
    using QuadContainer::QuadContainer;
    // Answers for one node name and only once the node has been set, so a test can run the window
    // first without and then with it. The window keeps the ownership; callers borrow the pointer.
    CDynamicObject* FindFrameNode(const char* name) override {
        return node && std::string(name) == "FondoIzq_Arriba" ? node.get() : nullptr;
    }
    std::unique_ptr<CDynamicObject> node;
};

// The background takes its place from the frame's node at each Update, depth included. The node
// gives the upper left corner: from (-3, 2) with a size of 4 by 2 the centre is (-1, 1), and the
// plane at z = 90 has d = -90.
TEST_F(FrameQuadTest, TheWindowBackgroundSitsOnTheFramesNode) {
    WindowFrameForBackgroundTest window(nullptr, "w", 10.0f, 10.0f);
    auto* back = new uInterface::CWindowBackground(&window, "back", 4.0f, 2.0f);
    EXPECT_EQ(back->GetType(), uInterface::UI_TYPE_FILLQUAD);
    EXPECT_STREQ(back->GetName(), "back");
    ASSERT_NE(back->GetMaterial(), nullptr);
    // Without the node it stays where it is; the position setters do nothing.
    back->SetPosition2D(5.0f, 5.0f);
    back->Update();
    // Kept as a copy, to compare with the depth after the node has appeared.
    const vector3<float> at = back->GetPosition3D();
    window.node = uitest::MakeQuadMaster();
    window.node->SetPosition({-3.0f, 2.0f, 90.0f});
    back->Update();
    EXPECT_NEAR(back->GetPosition3D().x, -3.0f, 1e-4f);
    EXPECT_NEAR(back->GetPosition3D().z, 90.0f, 1e-4f);
    EXPECT_NE(back->GetPosition3D().z, at.z);
    const vector3<float> c = back->GetCentre3D();
    EXPECT_NEAR(c.x, -1.0f, 1e-4f);
    EXPECT_NEAR(c.y, 1.0f, 1e-4f);
    EXPECT_NEAR(back->GetPlane().d, -90.0f, 1e-4f);
    // A name without a texture is still taken over as the quad's name, while the picture falls
    // back to the 2 pixel wide one.
    back->SetTextureName("missing");
    EXPECT_STREQ(back->GetName(), "missing");
    EXPECT_EQ(back->GetTexture()->GetWidth(), 2);
}

}  // namespace
