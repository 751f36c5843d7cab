// Camera-facing 3D sprites: geometry of the fill modes and anchors, size modes, the visibility test
// and the process-wide list, with the sprites drawn on the OpenGL device and read back.
#include <cmath>

#include "Engine/Render/Camera.h"
#include "Engine/Scene/SceneManager.h"
#include "Engine/Scene/Sprite3D.h"
#include "LogCapture.h"
#include "PrimitivesTestSupport.h"

namespace {

using scenetest::GLSceneTest;
using testsupport::LogCapture;

// Fixture for the sprite tests. Tests that only look at the vertices run without a device; those
// that draw call Open first and skip if it fails.
class Sprite3DTest : public GLSceneTest {
protected:
    void TearDown() override {
        // The list outlives a single test, so it is emptied here even if a test stopped halfway.
        // This comes before the base class tears down, because the sprites hold references to
        // textures.
        DestroySprite3DList();
        GLSceneTest::TearDown();
    }
    // Point sampling, so a quadrant's centre shows its texel exactly.
    void PointSampling() {
        for (D3DSAMPLERSTATETYPE s : {D3DSAMP_MINFILTER, D3DSAMP_MAGFILTER, D3DSAMP_MIPFILTER})
            video->GetDevice()->SetSamplerState(0, s, D3DTEXF_POINT);
    }
    // The sprite is 40 x 40 with its top-left corner on (100, 150) of the front view.
    void InitQuadrantSprite(C_Sprite3D& sprite) {
        CTexture* texture = QuadrantTexture();
        ASSERT_NE(texture, nullptr);
        // The arguments are the size, the texture rectangle from (0, 0) to (1, 1), the size mode,
        // the texture and the blend preset.
        sprite.Init(40.0f, 40.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0, texture, 0);
        sprite.SetPosition({100.0f, 150.0f, 0.0f});
    }
    // Colour at the centre of quadrant (qx, qy) of a 40 x 40 sprite whose top-left pixel is at
    // (left, top).
    DWORD Quadrant(int left, int top, int qx, int qy) const { return Pixel(left + 10 + 20 * qx, top + 10 + 20 * qy); }
};

// Init without a texture returns 0 and stores none of its other arguments: the width stays 0
// instead of 5 and the preset 0 instead of 1.
TEST_F(Sprite3DTest, InitWithoutTextureLeavesTheSpriteAlone) {
    C_Sprite3D sprite;
    EXPECT_EQ(sprite.Init(5.0f, 6.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0, nullptr, 1), 0);
    EXPECT_EQ(sprite.GetTexture(), nullptr);
    EXPECT_EQ(sprite.GetWidth(), 0.0f);
    EXPECT_EQ(sprite.GetHeight(), 0.0f);
    EXPECT_EQ(sprite.GetFill(), 1.0f);
    EXPECT_EQ(sprite.GetBlendPreset(), 0);
    // Nothing to draw and nothing to crash on.
    EXPECT_EQ(sprite.Render(false), 0);
}

TEST_F(Sprite3DTest, InitTakesTheTextureAndTheDefaults) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device here";
    CTexture* texture = QuadrantTexture();
    ASSERT_NE(texture, nullptr);
    // The counts below are relative to this one, because the texture may already have other
    // holders.
    const int before = texture->GetRefCount();
    {
        // The inner scope ends before the last check, so that the destructor's release is counted
        // too.
        C_Sprite3D sprite;
        sprite.Init(4.0f, 2.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0, texture, 1);
        EXPECT_EQ(texture->GetRefCount(), before + 1);
        EXPECT_EQ(sprite.GetColor(), 0xFFFFFFFFu);
        EXPECT_EQ(sprite.GetSecondColor(), 0xFF000000u);
        EXPECT_EQ(sprite.GetFillMode(), C_Sprite3D::FILL_FROM_LEFT);
        EXPECT_EQ(sprite.GetAnchor(), C_Sprite3D::ANCHOR_TOP_LEFT);
        // Calling Init again with the same texture keeps a single reference. The preset also picks
        // the starting colour: alpha is full with preset 1 and zero with preset 3.
        sprite.Init(4.0f, 2.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0, texture, 3);
        EXPECT_EQ(sprite.GetColor(), 0x00FFFFFFu);
        EXPECT_EQ(texture->GetRefCount(), before + 1);
        sprite.ReleaseTexture();
        EXPECT_EQ(texture->GetRefCount(), before);
        // Takes the texture again after the release, so that the destructor has a reference to
        // give back.
        sprite.Init(4.0f, 2.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0, texture, 3);
    }
    EXPECT_EQ(texture->GetRefCount(), before);
}

// Modes 0 and 3 take the size as given. Mode 1 keeps the height and works out the width from the
// texels, 2 * 64 / 32 = 4. Mode 2 keeps the width and works out the height, 4 * 32 / 64 = 2. Mode
// 4 ignores the given size.
TEST_F(Sprite3DTest, SizeModesFollowTheTextureRectangle) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device here";
    // 128 x 64 texels; the rectangle (0, 0)-(0.5, 0.5) is 64 x 32 of them.
    CTexture* texture = MakeTexture("sizes", 128, 64, std::vector<DWORD>(128 * 64, 0xFFFFFFFF));
    ASSERT_NE(texture, nullptr);
    const struct {
        int mode;
        float width, height;
        float wantWidth, wantHeight;
    } cases[] = {
        {0, 3.0f, 5.0f, 3.0f, 5.0f}, {1, 9.0f, 2.0f, 4.0f, 2.0f}, {2, 4.0f, 9.0f, 4.0f, 2.0f},
        {3, 3.0f, 5.0f, 3.0f, 5.0f}, {4, 3.0f, 5.0f, 7.0f, 7.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        C_Sprite3D sprite;
        // Starts from 7 x 7, a size no other case asks for, so that mode 4 visibly leaves it
        // unchanged.
        sprite.Init(7.0f, 7.0f, 0.0f, 0.0f, 0.5f, 0.5f, 0, texture, 0);
        sprite.SetSize(c.width, c.height, c.mode);
        EXPECT_FLOAT_EQ(sprite.GetWidth(), c.wantWidth);
        EXPECT_FLOAT_EQ(sprite.GetHeight(), c.wantHeight);
    }
}

TEST_F(Sprite3DTest, SizeModeOnAnEmptyRectangleTakesTheGivenSize) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device here";
    CTexture* texture = QuadrantTexture();
    ASSERT_NE(texture, nullptr);
    LogCapture log;
    for (int mode : {1, 2}) {
        C_Sprite3D sprite;
        // The rectangle begins and ends at 0.25, so it has no texels and its proportions would be
        // zero divided by zero. The given size is used instead and the vertices stay finite.
        sprite.Init(3.0f, 5.0f, 0.25f, 0.25f, 0.25f, 0.25f, mode, texture, 0);
        EXPECT_EQ(sprite.GetWidth(), 3.0f);
        EXPECT_EQ(sprite.GetHeight(), 5.0f);
        for (int i = 0; i < C_Sprite3D::kVertexCount; ++i) {
            EXPECT_TRUE(std::isfinite(sprite.GetVertices()[i].x));
            EXPECT_TRUE(std::isfinite(sprite.GetVertices()[i].y));
        }
    }
    EXPECT_NE(log.Text().find("rectangle is empty"), std::string::npos);
    // Without a texture there are no proportions either.
    C_Sprite3D bare;
    // Mode 1 would derive the width from the height, but with no texture the width is stored as
    // given.
    bare.SetSize(2.0f, 3.0f, 1);
    EXPECT_EQ(bare.GetWidth(), 2.0f);
    // A width that is not a number is refused and the earlier size stays.
    bare.SetSize(NAN, 3.0f, 0);
    EXPECT_EQ(bare.GetWidth(), 2.0f);
}

// Filling cuts the quad and its texture rectangle by the same fraction, so the picture is cropped
// and not squeezed. From the right, a quarter of width 8 leaves x 6 to 8, and u starts at 0.6 -
// 0.25 * 0.4 = 0.5. In local space the sprite hangs from y 0 down to -h.
TEST_F(Sprite3DTest, FillModesCropTheQuadAndItsTexture) {
    const struct {
        int mode;
        float x0, x1, yTop, yBottom, u0, u1, v0, v1;
    } cases[] = {
        // w 8, h 4, fraction 0.25, rectangle (0.2, 0.4)-(0.6, 0.8).
        {C_Sprite3D::FILL_FROM_BOTTOM, 0, 8, -3, -4, 0.2f, 0.6f, 0.7f, 0.8f},
        {C_Sprite3D::FILL_FROM_TOP, 0, 8, 0, -1, 0.2f, 0.6f, 0.4f, 0.5f},
        {C_Sprite3D::FILL_FROM_RIGHT, 6, 8, 0, -4, 0.5f, 0.6f, 0.4f, 0.8f},
        {C_Sprite3D::FILL_FROM_LEFT, 0, 2, 0, -4, 0.2f, 0.3f, 0.4f, 0.8f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        C_Sprite3D sprite;
        sprite.SetSize(8.0f, 4.0f, 0);
        sprite.SetTextureRect(0.2f, 0.4f, 0.6f, 0.8f);
        sprite.SetFill(0.25f, c.mode);
        const T_Sprite3DVertex* v = sprite.GetVertices();
        // Top-left, top-right, bottom-left, top-right, bottom-right, bottom-left.
        const float xs[6] = {c.x0, c.x1, c.x0, c.x1, c.x1, c.x0};
        // The six vertices form two triangles that share the diagonal from top-right to
        // bottom-left, so those two corners appear twice.
        const float ys[6] = {c.yTop, c.yTop, c.yBottom, c.yTop, c.yBottom, c.yBottom};
        const float us[6] = {c.u0, c.u1, c.u0, c.u1, c.u1, c.u0};
        const float vs[6] = {c.v0, c.v0, c.v1, c.v0, c.v1, c.v1};
        for (int i = 0; i < 6; ++i) {
            EXPECT_FLOAT_EQ(v[i].x, xs[i]) << i;
            EXPECT_FLOAT_EQ(v[i].y, ys[i]) << i;
            EXPECT_EQ(v[i].z, 0.0f);
            // Texture coordinates such as 0.2 + 0.25 * 0.4 are not exact in floating point, hence
            // the small tolerance.
            EXPECT_NEAR(v[i].u, us[i], 1e-6f) << i;
            EXPECT_NEAR(v[i].v, vs[i], 1e-6f) << i;
            // Init was never called here, so these are the colours a new sprite starts with.
            EXPECT_EQ(v[i].diffuse, 0x00FFFFFFu);
            EXPECT_EQ(v[i].specular, 0xFF000000u);
        }
    }
}

// Fractions above 1 become 1 and negative ones become 0. After the NaN call the fill is 0 as well,
// so it never turns into NaN.
TEST_F(Sprite3DTest, FillFractionIsKeptWithinTheSprite) {
    C_Sprite3D sprite;
    sprite.SetSize(8.0f, 4.0f, 0);
    sprite.SetFill(0.0f, C_Sprite3D::FILL_FROM_LEFT);
    // Fill 0: a degenerate quad.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(sprite.GetVertices()[i].x, 0.0f);
    sprite.SetFill(3.0f, C_Sprite3D::FILL_FROM_LEFT);
    EXPECT_EQ(sprite.GetFill(), 1.0f);
    // Vertex 1 is the top-right corner, so its x shows the full width again.
    EXPECT_EQ(sprite.GetVertices()[1].x, 8.0f);
    sprite.SetFill(-1.0f, C_Sprite3D::FILL_FROM_RIGHT);
    EXPECT_EQ(sprite.GetFill(), 0.0f);
    sprite.SetFill(NAN, C_Sprite3D::FILL_FROM_TOP);
    EXPECT_EQ(sprite.GetFill(), 0.0f);
}

// The centre anchor has moved the 8 x 4 quad by (-4, 2). Three calls with an unknown mode must not
// add that shift again; if they did, the left edge would go from -4 to -8 and further.
TEST_F(Sprite3DTest, UnknownFillModeKeepsTheGeometryWithoutMovingItAgain) {
    C_Sprite3D sprite;
    sprite.SetSize(8.0f, 4.0f, 0);
    sprite.SetAnchor(C_Sprite3D::ANCHOR_CENTRE);
    T_Sprite3DVertex before[6];
    std::copy(sprite.GetVertices(), sprite.GetVertices() + 6, before);
    for (int i = 0; i < 3; ++i) sprite.SetFill(0.5f, 7);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(sprite.GetVertices()[i].x, before[i].x);
        EXPECT_EQ(sprite.GetVertices()[i].y, before[i].y);
    }
}

// Each anchor moves the quad so that the named point lies on the sprite's origin: x by 0, -4 or -8
// and y by 0, 2 or 4. The unknown anchor 9 acts like the top-left one.
TEST_F(Sprite3DTest, AnchorsMoveTheRectangle) {
    const struct {
        int anchor;
        float left, top;  // top-left corner in local space after the anchor (w 8, h 4)
    } cases[] = {{0, 0, 0}, {1, -4, 0}, {2, -8, 0}, {3, -4, 2}, {4, 0, 4}, {5, -4, 4}, {6, -8, 4}, {9, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.anchor);
        C_Sprite3D sprite;
        sprite.SetSize(8.0f, 4.0f, 0);
        sprite.SetAnchor(c.anchor);
        const T_Sprite3DVertex* v = sprite.GetVertices();
        EXPECT_FLOAT_EQ(v[0].x, c.left);
        EXPECT_FLOAT_EQ(v[0].y, c.top);
        // Vertex 4 is the bottom-right corner; together with vertex 0 it shows that the anchor
        // moved the rectangle without resizing it.
        EXPECT_FLOAT_EQ(v[4].x, c.left + 8.0f);
        EXPECT_FLOAT_EQ(v[4].y, c.top - 4.0f);
    }
}

TEST_F(Sprite3DTest, DrawsItsTextureFacingTheView) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device here";
    C_Sprite3D sprite;
    InitQuadrantSprite(sprite);
    Begin();
    PointSampling();
    EXPECT_EQ(sprite.Render(true), 0);
    // One sprite is one draw call of two triangles.
    EXPECT_EQ(video->GetDrawCallsThisScene(), 1);
    EXPECT_EQ(video->GetPrimitivesThisScene(), 2);
    End();
    // World (100, 150) is pixel (100, kHeight - 150); the sprite hangs down from there.
    const int left = 100, top = int(kHeight) - 150;
    EXPECT_EQ(Quadrant(left, top, 0, 0), 0xFF0000u);
    EXPECT_EQ(Quadrant(left, top, 1, 0), 0x00FF00u);
    EXPECT_EQ(Quadrant(left, top, 0, 1), 0x0000FFu);
    EXPECT_EQ(Quadrant(left, top, 1, 1), 0xFFFFFFu);
    // Three pixels outside each edge the background must show, which pins down the size and place
    // of the sprite.
    EXPECT_EQ(Pixel(left - 3, top + 10), 0u);
    EXPECT_EQ(Pixel(left + 43, top + 10), 0u);
    EXPECT_EQ(Pixel(left + 10, top - 3), 0u);
    EXPECT_EQ(Pixel(left + 10, top + 43), 0u);
}

TEST_F(Sprite3DTest, FacesATurnedView) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device here";
    // The view turned 45 degrees about y and 30 about x: the sprite still shows square and upright.
    const float a = 0.7853982f, b = 0.5235988f;
    D3DMATRIX ry = scenetest::Identity(), rx = scenetest::Identity();
    ry.m[0][0] = std::cos(a); ry.m[0][2] = -std::sin(a); ry.m[2][0] = std::sin(a); ry.m[2][2] = std::cos(a);
    rx.m[1][1] = std::cos(b); rx.m[1][2] = std::sin(b); rx.m[2][1] = -std::sin(b); rx.m[2][2] = std::cos(b);
    // Cleared first because the loop adds its products into it. With row vectors, ry * rx turns
    // about y first and then about x.
    view = D3DMATRIX{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) view.m[i][j] += ry.m[i][k] * rx.m[k][j];
    // Put world (0, 0, 0) at view (160, 120, 50).
    view.m[3][0] = 160.0f;
    view.m[3][1] = 120.0f;
    view.m[3][2] = 50.0f;
    C_Sprite3D sprite;
    InitQuadrantSprite(sprite);
    // InitQuadrantSprite placed the sprite at (100, 150); it goes to the origin instead, the point
    // whose view position is fixed above.
    sprite.SetPosition({0.0f, 0.0f, 0.0f});
    sprite.SetAnchor(C_Sprite3D::ANCHOR_CENTRE);
    Begin();
    PointSampling();
    sprite.Render(true);
    End();
    // The expected centre is computed through the turned view, and the 40-pixel sprite starts 20
    // pixels to the left of it and above.
    const vector2<float> centre = ToPixel({0.0f, 0.0f, 0.0f});
    const int left = int(std::lround(centre.x)) - 20, top = int(std::lround(centre.y)) - 20;
    // A quad that stayed in the world's xy plane would shrink to about 40 * cos 45 = 28 pixels in
    // width, and these quadrant centres would show other colours.
    EXPECT_EQ(Quadrant(left, top, 0, 0), 0xFF0000u);
    EXPECT_EQ(Quadrant(left, top, 1, 0), 0x00FF00u);
    EXPECT_EQ(Quadrant(left, top, 0, 1), 0x0000FFu);
    EXPECT_EQ(Quadrant(left, top, 1, 1), 0xFFFFFFu);
    // 40 x 40 pixels and no more.
    EXPECT_NEAR(CountColor(0xFF0000) + CountColor(0x00FF00) + CountColor(0x0000FF) + CountColor(0xFFFFFF), 1600, 90);
}

TEST_F(Sprite3DTest, FillModesDrawTheirPartOfTheTexture) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device here";
    // The colours of the four texture quadrants, with K for the black background.
    constexpr DWORD R = 0xFF0000, G = 0x00FF00, B = 0x0000FF, W = 0xFFFFFF, K = 0;
    const struct {
        int mode;
        DWORD quadrants[4];  // top-left, top-right, bottom-left, bottom-right
    } cases[] = {
        {C_Sprite3D::FILL_FROM_BOTTOM, {K, K, B, W}},
        {C_Sprite3D::FILL_FROM_TOP, {R, G, K, K}},
        {C_Sprite3D::FILL_FROM_RIGHT, {K, G, K, W}},
        {C_Sprite3D::FILL_FROM_LEFT, {R, K, B, K}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        C_Sprite3D sprite;
        InitQuadrantSprite(sprite);
        // A half fill ends on the border between quadrants, so each quadrant is either wholly
        // drawn, in its usual place and colour, or left empty.
        sprite.SetFill(0.5f, c.mode);
        Begin();
        PointSampling();
        sprite.Render(true);
        End();
        const int left = 100, top = int(kHeight) - 150;
        EXPECT_EQ(Quadrant(left, top, 0, 0), c.quadrants[0]);
        EXPECT_EQ(Quadrant(left, top, 1, 0), c.quadrants[1]);
        EXPECT_EQ(Quadrant(left, top, 0, 1), c.quadrants[2]);
        EXPECT_EQ(Quadrant(left, top, 1, 1), c.quadrants[3]);
    }
}

TEST_F(Sprite3DTest, QuarterFillFromTheLeftShowsTheLeftQuarter) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device here";
    // Four columns of texels: red, green, blue, white.
    CTexture* texture = MakeTexture("columns", 4, 1, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
    ASSERT_NE(texture, nullptr);
    C_Sprite3D sprite;
    // A quarter of 80 pixels is 20, so the sprite covers x 100 to 120 and u 0 to 0.25, which is
    // the red column alone.
    sprite.Init(80.0f, 20.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0, texture, 0);
    sprite.SetPosition({100.0f, 150.0f, 0.0f});
    sprite.SetFill(0.25f, C_Sprite3D::FILL_FROM_LEFT);
    Begin();
    PointSampling();
    sprite.Render(false);
    End();
    const int top = int(kHeight) - 150;
    EXPECT_EQ(Pixel(110, top + 10), 0xFF0000u);
    // Background shows where the green column of a full sprite would be.
    EXPECT_EQ(Pixel(130, top + 10), 0u);
    // The drawn part is 20 x 20 pixels; the tolerance leaves room for the edges.
    EXPECT_NEAR(CountColor(0xFF0000), 20 * 20, 30);
    EXPECT_EQ(CountColor(0x00FF00), 0);
}

TEST_F(Sprite3DTest, DiffuseMultipliesAndSecondColourAdds) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device here";
    C_Sprite3D sprite;
    InitQuadrantSprite(sprite);
    // The result is texel times diffuse plus second colour. White gives FF0000 + 000080 = FF0080,
    // while green times red gives black and leaves only 000080. Alpha is zero in both colours, yet
    // the sprite is drawn at full strength.
    sprite.SetColor(0x00FF0000);        // keeps red only
    sprite.SetSecondColor(0x00000080);  // adds half blue
    Begin();
    PointSampling();
    sprite.Render(true);
    End();
    const int left = 100, top = int(kHeight) - 150;
    EXPECT_EQ(Quadrant(left, top, 0, 0), 0xFF0080u);  // red texel
    EXPECT_EQ(Quadrant(left, top, 1, 0), 0x000080u);  // green texel
    EXPECT_EQ(Quadrant(left, top, 1, 1), 0xFF0080u);  // white texel
}

// At x 400 the sprite spans 400 to 440, and at y -60 it hangs down to -100, so both lie wholly
// outside. The last two cases have a visible x and y and fail on depth alone.
TEST_F(Sprite3DTest, VisibilityTestSkipsSpritesOutsideTheView) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device here";
    const struct {
        const char* name;
        vector3<float> position;
        bool drawnWithTest;
    } cases[] = {
        {"inside", {100, 150, 0}, true},
        {"right of the view", {400, 150, 0}, false},
        {"below the view", {100, -60, 0}, false},
        {"behind the camera", {100, 150, -60}, false},
        {"beyond the far plane", {100, 150, 60}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        C_Sprite3D sprite;
        InitQuadrantSprite(sprite);
        sprite.SetPosition(c.position);
        Begin();
        sprite.Render(true);
        // Draw calls add up within a scene. Render(true) adds one only for the visible sprite and
        // Render(false) adds one in every case, so the totals are 2 or 1.
        EXPECT_EQ(video->GetDrawCallsThisScene(), c.drawnWithTest ? 1 : 0);
        // Without the test it is drawn and the device clips it.
        sprite.Render(false);
        EXPECT_EQ(video->GetDrawCallsThisScene(), c.drawnWithTest ? 2 : 1);
        End();
    }
}

TEST_F(Sprite3DTest, TheScenesCameraIsAppliedAndDecidesVisibility) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device here";
    const vector3<float> up{0, 1, 0};
    const vector3<float> eye{0, 0, -100};
    struct Case {
        const char* name;
        vector3<float> target;
        int drawn;
    };
    for (const Case c : {Case{"looking at the sprite", {0, 0, 0}, 1}, Case{"looking away", {0, 0, -200}, 0}}) {
        SCOPED_TRACE(c.name);
        // The eye stands at z -100 in both cases. A target at the origin has the sprite straight
        // ahead, and a target at z -200 puts it behind the camera.
        C_Camera camera(&eye, &c.target, &up, 1.2f, 1.0f, 1000.0f);
        auto* scene = new korvex::ISceneManager(0.0f, 0.0f, 0.0f, 0.0f, 1000.0f);
        scene->SetCamera(&camera);
        // The scene is pushed before the sprite is drawn, because Render takes its camera from the
        // current scene.
        PushSceneManager(scene);
        C_Sprite3D sprite;
        InitQuadrantSprite(sprite);
        sprite.SetPosition({0, 0, 0});
        Begin();
        sprite.Render(true);
        EXPECT_EQ(video->GetDrawCallsThisScene(), c.drawn);
        End();
        // The camera's view is what the device now has.
        const D3DMATRIX& view = video->GetTransposedViewMatrix();
        // The matrix is transposed, so the translation along the view axis is at [2][3]. Its sign
        // changes with the direction of view, hence the absolute value.
        EXPECT_NEAR(std::fabs(view.m[2][3]), 100.0f, 1e-3f) << "the eye stands 100 from the origin along z";
        // The camera is a local variable that ends with this pass of the loop, so the scene lets
        // go of it first. The scene is then popped so that the next case starts with its own.
        scene->SetCamera(nullptr);
        PopSceneManager();
    }
}

TEST_F(Sprite3DTest, VisibilityBoxCoversTheAnchoredAndTurnedSprite) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device here";
    C_Sprite3D sprite;
    InitQuadrantSprite(sprite);
    // Anchored by its top-right corner just right of the view: the sprite reaches 30 pixels in,
    // while the rectangle from (0, -h) to (w, 0) lies wholly outside.
    sprite.SetAnchor(C_Sprite3D::ANCHOR_TOP_RIGHT);
    // With its top-right corner 10 pixels past the edge, the sprite spans kWidth - 30 to kWidth +
    // 10.
    sprite.SetPosition({float(kWidth) + 10.0f, 150.0f, 0.0f});
    Begin();
    PointSampling();
    sprite.Render(true);
    EXPECT_EQ(video->GetDrawCallsThisScene(), 1);
    End();
    // This pixel is 10 in from the sprite's left edge and 10 below its top, the centre of the red
    // quadrant.
    EXPECT_EQ(Pixel(int(kWidth) - 20, int(kHeight) - 150 + 10), 0xFF0000u);

    // A view rolled 45 degrees, the sprite straddling its left edge: the box in world space is taken
    // round all its turned corners.
    const float a = 0.7853982f;
    view = scenetest::Identity();
    view.m[0][0] = std::cos(a); view.m[0][1] = std::sin(a); view.m[1][0] = -std::sin(a); view.m[1][1] = std::cos(a);
    view.m[3][2] = 50.0f;
    C_Sprite3D turned;
    InitQuadrantSprite(turned);
    turned.SetAnchor(C_Sprite3D::ANCHOR_BOTTOM_CENTRE);
    // The bottom-centre on view (-10, 120): the sprite spans view x -30..10.
    const float vx = -10.0f, vy = 120.0f;
    // Turns the chosen view point back into world space with the inverse of the roll. View (-10,
    // 120) becomes about (77.8, 91.9), and the view matrix maps that to (-10, 120) again.
    turned.SetPosition({vx * std::cos(a) + vy * std::sin(a), -vx * std::sin(a) + vy * std::cos(a), 0.0f});
    Begin();
    turned.Render(true);
    EXPECT_EQ(video->GetDrawCallsThisScene(), 1);
    End();
    // View point (5, 130) is 10 above the sprite's bottom edge and within the part that reaches
    // into the view.
    EXPECT_NE(Pixel(5, int(kHeight) - 120 - 10), 0u);
}

// The list holds plain pointers made with new, and DestroySprite3DList deletes them. That the
// texture's count returns to its first value shows that the sprites' destructors ran.
TEST_F(Sprite3DTest, ListDrawsEverySpriteAndDeletesThemAtTheEnd) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device here";
    CTexture* texture = QuadrantTexture();
    ASSERT_NE(texture, nullptr);
    const int before = texture->GetRefCount();
    EXPECT_TRUE(GetSprite3DList().empty());
    const float xs[3] = {20.0f, 100.0f, 600.0f};  // the last one lies outside the view
    for (float x : xs) {
        C_Sprite3D* sprite = new C_Sprite3D;
        sprite->Init(20.0f, 20.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0, texture, 0);
        sprite->SetPosition({x, 150.0f, 0.0f});
        GetSprite3DList().push_back(sprite);
    }
    EXPECT_EQ(texture->GetRefCount(), before + 3);
    Begin();
    RenderSprite3DList();
    // Two calls for three sprites: drawing the list applies the visibility test, so the one at x
    // 600 is skipped.
    EXPECT_EQ(video->GetDrawCallsThisScene(), 2);
    End();
    // Each sprite is 20 x 20 and hangs from y 150, so these two pixels are the centres of the
    // visible ones.
    EXPECT_NE(Pixel(30, int(kHeight) - 140), 0u);
    EXPECT_NE(Pixel(110, int(kHeight) - 140), 0u);
    DestroySprite3DList();
    EXPECT_TRUE(GetSprite3DList().empty());
    EXPECT_EQ(texture->GetRefCount(), before);
}

}  // namespace
