// The immediate primitives drawn on the OpenGL device and read back: screen lines with their
// clipping, thick lines, world lines, circles, arcs, fans, boxes and the screen quads.
#include <cmath>

#include "Engine/Scene/Primitives.h"
#include "Platform/D3D9/D3DX.h"
#include "PrimitivesTestSupport.h"

namespace {

using scenetest::GLSceneTest;

// Colours are ARGB with full alpha, while the pixel checks compare red, green and blue only.
constexpr D3DCOLOR kGreen = 0xFF00FF00;
constexpr D3DCOLOR kRed = 0xFFFF0000;

class PrimitivesTest : public GLSceneTest {
protected:
    // Texel-exact sampling of the texture, as the screen passes have it.
    void TexelExactSampling(CTexture* texture) {
        // The stage takes the texture colour alone, so the vertex colour cannot tint what is read
        // back.
        video->SetColorOp(0, D3DTOP_SELECTARG1);
        video->SetColorArg(0, 0, D3DTA_TEXTURE);
        // Clamping keeps the opposite edge of the texture from showing at the border of the quad.
        video->SetTextureClamp(0, true);
        // Point filtering avoids blending at the quadrant borders, so colours can be compared
        // exactly.
        for (D3DSAMPLERSTATETYPE s : {D3DSAMP_MINFILTER, D3DSAMP_MAGFILTER, D3DSAMP_MIPFILTER})
            video->GetDevice()->SetSamplerState(0, s, D3DTEXF_POINT);
        texture->Bind(0);
    }
};

TEST_F(PrimitivesTest, ScreenRectFillsItsRectangleOnly) {
    // Where no OpenGL device can be opened, the test is skipped instead of failing.
    if (!Open()) GTEST_SKIP() << "no OpenGL device here";
    Begin();
    DrawScreenRect2D({20.0f, 20.0f}, {60.0f, 40.0f}, kGreen);
    // Draw counts belong to the running scene and are read before End; pixels are checked after
    // it.
    EXPECT_EQ(video->GetDrawCallsThisScene(), 1);
    // The z test is still off when the call returns.
    EXPECT_FALSE(video->IsZEnabled());
    End();
    EXPECT_EQ(Pixel(40, 30), 0x00FF00u);
    EXPECT_EQ(Pixel(21, 21), 0x00FF00u);
    EXPECT_EQ(Pixel(10, 10), 0u);
    EXPECT_EQ(Pixel(70, 30), 0u);
    EXPECT_EQ(Pixel(40, 50), 0u);
    // 40 x 20 pixels, whichever way the edges fall.
    EXPECT_NEAR(CountColor(0x00FF00), 800, 60);
}

struct ClipCase {
    const char* name;
    POINT a, b;
    // Left, top, width and height: {100, 40, 50, 20} covers x from 100 to 150 and y from 40 to 60.
    VideoRect clip;
    // Zero where the line misses the rectangle: it is then dropped without a draw call.
    int draws;
    std::vector<POINT> lit;    // pixels on the drawn line
    std::vector<POINT> clear;  // pixels the line must not reach
};

TEST_F(PrimitivesTest, ClippedScreenLines) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device here";
    const int w = int(kWidth), h = int(kHeight);
    // Two cases need more than a look at the end points. The line from (0, 100) to (100, 0) keeps
    // x + y = 100, while the rectangle at (80, 80) needs at least 160, so it misses although the
    // bounding boxes overlap. The diagonal enters {50, 40, 40, 40} at (50, 50) and leaves through
    // the bottom at (80, 80), so (75, 75) is lit and (85, 85) is not.
    const ClipCase cases[] = {
        {"cut to the rectangle", {-100, 50}, {500, 50}, {100, 40, 50, 20}, 1, {{101, 50}, {125, 50}, {148, 50}},
         {{95, 50}, {155, 50}, {20, 50}}},
        {"both ends left of the rectangle", {10, 50}, {60, 70}, {100, 40, 50, 50}, 0, {}, {{30, 60}, {100, 60}}},
        {"crossing the window edges", {-50, 60}, {w + 50, 60}, {0, 0, w, h}, 1, {{1, 60}, {w / 2, 60}, {w - 2, 60}},
         {}},
        {"vertical, clamped", {200, -30}, {200, 500}, {190, 100, 20, 30}, 1, {{200, 101}, {200, 128}},
         {{200, 95}, {200, 135}}},
        {"passing beside a corner", {0, 100}, {100, 0}, {80, 80, 20, 20}, 0, {}, {{50, 50}, {90, 90}}},
        {"diagonal entering through the left edge", {0, 0}, {100, 100}, {50, 40, 40, 40}, 1, {{60, 60}, {75, 75}},
         {{40, 40}, {85, 85}}},
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        Begin();
        DrawLine2DClipped(c.a, c.b, kGreen, c.clip);
        EXPECT_EQ(video->GetDrawCallsThisScene(), c.draws);
        End();
        // LitNear accepts a hit close to the point, since rasterisation may shift a line slightly;
        // the clear points therefore keep some distance from the drawn part.
        for (const POINT& p : c.lit) EXPECT_TRUE(LitNear(int(p.x), int(p.y), 0x00FF00)) << p.x << "," << p.y;
        for (const POINT& p : c.clear) EXPECT_FALSE(LitNear(int(p.x), int(p.y), 0x00FF00)) << p.x << "," << p.y;
    }
}

TEST_F(PrimitivesTest, ThickLineDrawsOneLinePerWholePixelOfWidth) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device here";
    // The width is cut down to a whole number: 0.9 gives no line and 3.7 gives three. Negative
    // widths and NaN draw nothing.
    const struct {
        float width;
        int lines;
    } cases[] = {{0.9f, 0}, {1.0f, 1}, {3.0f, 3}, {3.7f, 3}, {-2.0f, 0}, {NAN, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        Begin();
        DrawThickLine2D({20.0f, 100.0f}, {80.0f, 100.0f}, kGreen, c.width);
        EXPECT_EQ(video->GetDrawCallsThisScene(), c.lines);
        End();
        // The normal of a - b = (-60, 0) is (0, 1): the lines step down one row each.
        int rows = 0;
        // Counts green rows in the column at the middle of the line, over a band that starts above
        // row 100 and ends well below the thickest case.
        for (int y = 95; y < 110; ++y) rows += Pixel(50, y) == 0x00FF00u;
        EXPECT_EQ(rows, c.lines);
        if (c.lines > 0) {
            // The first line lies exactly on the given row and the others follow below it, so
            // width 3 fills rows 100 to 102 and row 99 stays dark.
            EXPECT_TRUE(LitNear(50, 100, 0x00FF00, 0));
            EXPECT_EQ(Pixel(50, 99), 0u);
        }
    }
}

// With equal end points a - b is zero and has no direction, so normalising it would divide by
// zero. The offsets must still be finite.
TEST_F(PrimitivesTest, ThickLineOfZeroLengthStaysFinite) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device here";
    Begin();
    DrawThickLine2D({30.0f, 30.0f}, {30.0f, 30.0f}, kGreen, 2.0f);
    EXPECT_EQ(video->GetDrawCallsThisScene(), 2);
    End();
    // An upper bound only, because a line of zero length may light no pixel at all; stray
    // coordinates would light many more.
    EXPECT_EQ(CountColor(0x00FF00) <= 4, true);
}

TEST_F(PrimitivesTest, WorldLineFollowsTheView) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device here";
    SetTopView();
    Begin();
    DrawLine3D(20.0f, 0.0f, 60.0f, 200.0f, 0.0f, 60.0f, kGreen);
    End();
    // Ground z = 60 is pixel row kHeight - 60.
    const int row = int(kHeight) - 60;
    // The line runs from x = 20 to x = 200, so 25 and 100 lie on it and 210 lies past its end.
    EXPECT_TRUE(LitNear(100, row, 0x00FF00));
    EXPECT_TRUE(LitNear(25, row, 0x00FF00));
    EXPECT_FALSE(LitNear(100, row - 10, 0x00FF00));
    EXPECT_FALSE(LitNear(210, row, 0x00FF00));
}

TEST_F(PrimitivesTest, CircleIsTwentyTwoSegmentsRoundTheCentre) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device here";
    SetTopView();
    // A negative radius has to give the same circle.
    for (float radius : {50.0f, -50.0f}) {
        SCOPED_TRACE(radius);
        Begin();
        const vector3<float> centre{150.0f, 0.0f, 120.0f};
        DrawCircle3D(centre, radius, kGreen);
        // One draw call per segment. With 22 chords at radius 50, the middle of a chord lies about
        // 0.5 inside the true circle, well within the tolerance of 2 used below.
        EXPECT_EQ(video->GetDrawCallsThisScene(), 22);
        End();
        // On the circle at every quarter; nothing at the centre or far outside.
        for (const vector3<float>& d :
             {vector3<float>{50, 0, 0}, vector3<float>{-50, 0, 0}, vector3<float>{0, 0, 50}, vector3<float>{0, 0, -50}})
            EXPECT_TRUE(LitNear(ToPixel(centre + d), 0x00FF00, 2)) << d.x << "," << d.z;
        // No spokes or filling: the area round the centre stays empty.
        EXPECT_FALSE(LitNear(ToPixel(centre), 0x00FF00, 5));
        EXPECT_FALSE(LitNear(ToPixel(centre + vector3<float>{60, 0, 0}), 0x00FF00, 3));
    }
}

TEST_F(PrimitivesTest, ArcWithAnEndBelowTheStartGoesThroughAFullTurn) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device here";
    SetTopView();
    const vector3<float> centre{150.0f, 0.0f, 120.0f};
    Begin();
    // The end, 1, is below the start, 5, so a full turn is added. Steps of 0.2 then give eleven
    // points from 5.2 to 7.2, and the end point makes the twelfth line.
    DrawArc3D(centre, 50.0f, kGreen, 5.0f, 1.0f);
    // The end becomes 7.2831855: points at 5.2 ... 7.2 and the end itself.
    EXPECT_EQ(video->GetDrawCallsThisScene(), 12);
    End();
    // Angles count from +x towards -z (heading π/2 + angle): the arc covers headings 0.29 to 2.57,
    // which holds +x but not +z, -x or -z.
    EXPECT_TRUE(LitNear(ToPixel(centre + vector3<float>{50, 0, 0}), 0x00FF00, 2));
    // +z is heading 0, -z is 3.14 and -x is 4.71, all outside the covered range. The nearest, +z,
    // is 0.29 radians from the arc's start, about 14 units along the circle, so the tolerance of 3
    // cannot reach the arc.
    EXPECT_FALSE(LitNear(ToPixel(centre + vector3<float>{0, 0, 50}), 0x00FF00, 3));
    EXPECT_FALSE(LitNear(ToPixel(centre + vector3<float>{-50, 0, 0}), 0x00FF00, 3));
    EXPECT_FALSE(LitNear(ToPixel(centre + vector3<float>{0, 0, -50}), 0x00FF00, 3));
    // Its ends: heading π/2 + 5 and π/2 + 1.
    for (float angle : {5.0f, 1.0f}) {
        // For angle 1 the heading is 2.57, which puts the end at about (27, -42) from the centre
        // in x and z.
        const float heading = 1.5707964f + angle;
        EXPECT_TRUE(LitNear(ToPixel(centre + vector3<float>{50 * std::sin(heading), 0, 50 * std::cos(heading)}),
                            0x00FF00, 2))
            << angle;
    }
}

TEST_F(PrimitivesTest, ArcOfManyTurnsIsBounded) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device here";
    SetTopView();
    Begin();
    // Without a limit, a million radians in steps of 0.2 would take five million draw calls.
    DrawArc3D({150.0f, 0.0f, 120.0f}, 50.0f, kGreen, 0.0f, 1.0e6f);
    // One turn: 31 steps of 0.2 and the last point.
    EXPECT_EQ(video->GetDrawCallsThisScene(), 32);
    // A NaN end draws nothing; the count is still that of the arc before it in the same scene.
    DrawArc3D({150.0f, 0.0f, 120.0f}, 50.0f, kGreen, 0.0f, NAN);
    EXPECT_EQ(video->GetDrawCallsThisScene(), 32);
    End();
}

TEST_F(PrimitivesTest, CrossIsThreeAxisLines) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device here";
    SetTopView();
    const vector3<float> centre{150.0f, 0.0f, 120.0f};
    Begin();
    // The size is the full length of each line, so the arms reach 30 from the centre: 25 is lit
    // and 35 is not. The vertical line is seen end-on from above.
    DrawCross3D(centre, 60.0f, kGreen);
    EXPECT_EQ(video->GetDrawCallsThisScene(), 3);
    End();
    EXPECT_TRUE(LitNear(ToPixel(centre + vector3<float>{25, 0, 0}), 0x00FF00));
    EXPECT_TRUE(LitNear(ToPixel(centre + vector3<float>{0, 0, -25}), 0x00FF00));
    EXPECT_FALSE(LitNear(ToPixel(centre + vector3<float>{35, 0, 0}), 0x00FF00));
    // Off both axes, so a filled or diagonal shape would fail here.
    EXPECT_FALSE(LitNear(ToPixel(centre + vector3<float>{15, 0, 15}), 0x00FF00));
}

TEST_F(PrimitivesTest, PolygonFanFillsAndRefusesTooFewPoints) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device here";
    SetTopView();
    // Clockwise on screen: culling is left as the caller has it.
    const vector3<float> square[4] = {{100, 0, 100}, {100, 0, 140}, {140, 0, 140}, {140, 0, 100}};
    Begin();
    // The refused calls use red, so anything they drew would also show in the colour count at the
    // end. Two points make no triangle, and a null array or a negative count must be turned away
    // before any point is read.
    DrawPolygonFan(square, 2, kRed);
    DrawPolygonFan(nullptr, 5, kRed);
    DrawPolygonFan(square, -1, kRed);
    EXPECT_EQ(video->GetDrawCallsThisScene(), 0);
    DrawPolygonFan(square, 4, kGreen);
    EXPECT_EQ(video->GetDrawCallsThisScene(), 1);
    // A fan of n points has n - 2 triangles.
    EXPECT_EQ(video->GetPrimitivesThisScene(), 2);
    End();
    EXPECT_EQ(Pixel(ToPixel({120, 0, 120})), 0x00FF00u);
    EXPECT_EQ(Pixel(ToPixel({90, 0, 120})), 0u);
    // The square measures 40 x 40 pixels.
    EXPECT_NEAR(CountColor(0x00FF00), 1600, 100);
    EXPECT_EQ(CountColor(0xFF0000), 0);
}

TEST_F(PrimitivesTest, BoxDrawsFilledFacesAndVerticalEdges) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device here";
    // Seen from the front, the faces are edge-on and only the vertical edges show.
    SetFrontView();
    const T_PrimitiveBox front{{50.0f, 50.0f, 10.0f}, {150.0f, 120.0f, 20.0f}};
    Begin();
    DrawBox3D(front, kGreen);
    // Two horizontal faces and four vertical edges, one draw call each.
    EXPECT_EQ(video->GetDrawCallsThisScene(), 6);
    End();
    EXPECT_TRUE(LitNear(ToPixel({50, 85, 10}), 0x00FF00));
    EXPECT_TRUE(LitNear(ToPixel({150, 85, 10}), 0x00FF00));
    // The middle of the front stays empty, so the sides of the box are not filled.
    EXPECT_FALSE(LitNear(ToPixel({100, 85, 10}), 0x00FF00, 5));

    // From above, the faces are a filled rectangle.
    SetTopView();
    const T_PrimitiveBox top{{50.0f, -10.0f, 40.0f}, {150.0f, 10.0f, 100.0f}};
    Begin();
    DrawBox3D(top, kGreen);
    End();
    EXPECT_EQ(Pixel(ToPixel({100, 0, 70})), 0x00FF00u);
    EXPECT_EQ(Pixel(ToPixel({40, 0, 70})), 0u);
    EXPECT_EQ(Pixel(ToPixel({100, 0, 110})), 0u);
    // 100 x 60 pixels, with some room for how the edges fall.
    EXPECT_NEAR(CountColor(0x00FF00), 6000, 250);
}

TEST_F(PrimitivesTest, FlatQuadIsDrawnWithAnIdentityWorld) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device here";
    SetTopView();
    D3DMATRIX moved = scenetest::Identity();
    // Row 3 holds the translation, here 100 along x.
    moved.m[3][0] = 100.0f;
    Begin();
    // Set just before the quad, so the quad has to replace it to land in the right place.
    video->SetWorldMatrix(&moved, 0);
    DrawFlatQuad({60.0f, 60.0f}, {100.0f, 90.0f}, kGreen, 0.0f);
    End();
    EXPECT_EQ(Pixel(ToPixel({80, 0, 75})), 0x00FF00u);
    // Where the middle of the quad, x = 80, would lie if the translation of 100 still applied.
    EXPECT_EQ(Pixel(ToPixel({180, 0, 75})), 0u);
    // 40 x 30 pixels.
    EXPECT_NEAR(CountColor(0x00FF00), 1200, 80);
}

TEST_F(PrimitivesTest, BoxEdgesAndCornerBoxDrawTheSameTwelveEdges) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device here";
    SetTopView();
    const T_PrimitiveBox box{{60.0f, -10.0f, 50.0f}, {200.0f, 10.0f, 150.0f}};
    Begin();
    // All twelve edges go out as one list of lines, hence one call and twelve primitives.
    DrawBoxEdges3D(box, kGreen);
    EXPECT_EQ(video->GetDrawCallsThisScene(), 1);
    EXPECT_EQ(video->GetPrimitivesThisScene(), 12);
    End();
    // A copy, because the next scene replaces the picture that was read back.
    const std::vector<DWORD> edges = pixels;
    EXPECT_TRUE(LitNear(ToPixel({60, 0, 100}), 0x00FF00));
    EXPECT_TRUE(LitNear(ToPixel({200, 0, 100}), 0x00FF00));
    EXPECT_TRUE(LitNear(ToPixel({130, 0, 50}), 0x00FF00));
    EXPECT_TRUE(LitNear(ToPixel({130, 0, 150}), 0x00FF00));
    // Only edges are drawn; the inside stays empty.
    EXPECT_FALSE(LitNear(ToPixel({130, 0, 100}), 0x00FF00, 5));

    const vector3<float>& m = box.min;
    const vector3<float>& M = box.max;
    // The corner order matters: first the four at the top, then the four at the bottom, both rings
    // starting at the largest x and z and going round in the same direction. Another order would
    // join the wrong corners.
    const T_BBox8 corners{{{M.x, M.y, M.z}, {M.x, M.y, m.z}, {m.x, M.y, m.z}, {m.x, M.y, M.z},
                           {M.x, m.y, M.z}, {M.x, m.y, m.z}, {m.x, m.y, m.z}, {m.x, m.y, M.z}}};
    Begin();
    DrawBBox3D(corners, kGreen);
    End();
    // The whole pictures must match, not just sample points.
    EXPECT_EQ(pixels, edges);
}

TEST_F(PrimitivesTest, ScreenQuadCoversTheTargetWithItsTextureRectangle) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device here";
    CTexture* texture = QuadrantTexture();
    ASSERT_NE(texture, nullptr);
    // Applied after Begin in both scenes, so each quad is drawn with the same sampling.
    auto states = [&] { TexelExactSampling(texture); };
    Begin();
    states();
    // The first four numbers are the texture rectangle, the next two an offset in pixels, and the
    // last argument asks for the z test to be switched back on.
    DrawScreenQuad(0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, true);
    // The z test comes back on, and the cache knows it.
    EXPECT_TRUE(video->IsZEnabled());
    EXPECT_EQ(video->GetDrawCallsThisScene(), 1);
    End();
    const int w = width, h = height;
    // The quadrants are red and green above, blue and white below, so a flipped or swapped axis
    // would show.
    EXPECT_EQ(Pixel(w / 4, h / 4), 0xFF0000u);
    EXPECT_EQ(Pixel(3 * w / 4, h / 4), 0x00FF00u);
    EXPECT_EQ(Pixel(w / 4, 3 * h / 4), 0x0000FFu);
    EXPECT_EQ(Pixel(3 * w / 4, 3 * h / 4), 0xFFFFFFu);
    // Every pixel is covered.
    EXPECT_EQ(Pixel(0, 0), 0xFF0000u);
    EXPECT_EQ(Pixel(w - 1, h - 1), 0xFFFFFFu);

    // A shifted quad leaves the first column and row uncovered.
    Begin();
    states();
    DrawScreenQuad(0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, false);
    End();
    EXPECT_EQ(Pixel(0, 0), 0u);
    // With an offset of one pixel, this is the first one covered, and it shows the first quadrant
    // of the texture.
    EXPECT_EQ(Pixel(1, 1), 0xFF0000u);
}

TEST_F(PrimitivesTest, AScreenQuadIsNotMovedByAVertexProgramLeftSet) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device here";
    CTexture* texture = QuadrantTexture();
    ASSERT_NE(texture, nullptr);
    // The last object drawn left a vertex program that would fold every corner onto one point.
    static const char text[] = "vs_2_0\n#version 330\nvoid main() { gl_Position = vec4(0.0, 0.0, 0.0, 1.0); }\n";
    ID3DXBuffer* code = nullptr;
    // The length leaves out the terminating zero of the string.
    ASSERT_EQ(D3DXAssembleShader(text, sizeof(text) - 1, nullptr, nullptr, 0, &code, nullptr), D3D_OK);
    IDirect3DVertexShader9* shader = nullptr;
    ASSERT_EQ(video->GetDevice()->CreateVertexShader(static_cast<const DWORD*>(code->GetBufferPointer()), &shader),
              D3D_OK);
    // The shader has been created from the code, so the buffer is no longer needed.
    code->Release();
    Begin();
    TexelExactSampling(texture);
    // Set after Begin and right before the quad, so it is the program in force when the quad is
    // drawn.
    ASSERT_TRUE(video->SetVertexShader(shader));
    DrawScreenQuad(0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, true);
    End();
    // The program is gone afterwards, and the wrapper's own record agrees.
    EXPECT_EQ(video->GetVertexShader(), nullptr);
    // Two opposite quadrants in their places show that the corners were not folded together.
    EXPECT_EQ(Pixel(width / 4, height / 4), 0xFF0000u);
    EXPECT_EQ(Pixel(3 * width / 4, 3 * height / 4), 0xFFFFFFu);
    shader->Release();
}

TEST_F(PrimitivesTest, TexturedQuadShowsItsTexture) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device here";
    CTexture* texture = QuadrantTexture();
    ASSERT_NE(texture, nullptr);
    Begin();
    // Each screen corner is followed by its texture coordinate. The quad is 40 pixels wide, so the
    // quadrants meet at 40: 30 and 50 fall on either side.
    DrawTexturedQuad2D({20.0f, 20.0f}, {0.0f, 0.0f}, {60.0f, 60.0f}, {1.0f, 1.0f}, texture);
    EXPECT_EQ(video->GetTexture(0), texture->GetD3DTexture());
    End();
    EXPECT_EQ(Pixel(30, 30), 0xFF0000u);
    EXPECT_EQ(Pixel(50, 30), 0x00FF00u);
    EXPECT_EQ(Pixel(30, 50), 0x0000FFu);
    EXPECT_EQ(Pixel(50, 50), 0xFFFFFFu);
    EXPECT_EQ(Pixel(10, 10), 0u);
    EXPECT_EQ(Pixel(70, 70), 0u);

    // Texture coordinates beyond 1 wrap: the quadrants repeat.
    Begin();
    // 80 pixels span two repeats, so the pattern returns every 40. At x = 150 the coordinate is
    // 1.25, which wraps to 0.25 and shows red as at x = 110; at (170, 90) both are 1.75, which
    // wraps to 0.75 and shows white.
    DrawTexturedQuad2D({100.0f, 20.0f}, {0.0f, 0.0f}, {180.0f, 100.0f}, {2.0f, 2.0f}, texture);
    End();
    EXPECT_EQ(Pixel(110, 30), 0xFF0000u);
    EXPECT_EQ(Pixel(150, 30), 0xFF0000u);
    EXPECT_EQ(Pixel(170, 90), 0xFFFFFFu);

    // Without a texture it draws untextured and nothing is bound.
    Begin();
    // The scenes before used a texture, so the null here must also keep that one from staying
    // bound.
    DrawTexturedQuad2D({20.0f, 20.0f}, {0.0f, 0.0f}, {60.0f, 60.0f}, {1.0f, 1.0f}, nullptr);
    EXPECT_EQ(video->GetTexture(0), nullptr);
    EXPECT_EQ(video->GetDrawCallsThisScene(), 1);
    End();
}

}  // namespace
