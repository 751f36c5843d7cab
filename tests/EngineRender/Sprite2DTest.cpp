// 2D sprites: sizes in fractions of the working surface with the size modes, snapping, hit tests,
// and clipping that trims the texture coordinates with the rectangle, read back from OpenGL.
#include <gtest/gtest.h>

#include "Engine/Render/Sprite2D.h"
#include "FontTestSupport.h"
#include "LogCapture.h"

namespace {

using fonttest::Pixels;

// These are written as 0xAARRGGBB. Read-back pixels carry no alpha, so the pixel tests mask the
// constants with 0xFFFFFF before comparing.
constexpr std::uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

class Sprite2DTest : public fonttest::RenderTest {};

// Each mode derives the missing side so that the texture region keeps its shape on screen. The
// texture is 256 x 128, so its aspect is 2. On a 1024 x 768 surface, a height of 0.5 (384 pixels)
// gives a width of 0.75 * 2 * 0.5 = 0.75 (768 pixels), and a width of 0.5 (512 pixels) gives a
// height of 1.333 * 0.25 = 0.333 (256 pixels).
TEST_F(Sprite2DTest, SizeModesFollowTheTextureRegion) {
    Start(false);
    ASSERT_TRUE(Open(1024, 768));
    TRefPtr<CTexture> texture = MakeTexture("sprite256x128", 256, 128, [](int, int) { return kWhite; });
    ASSERT_TRUE(texture);
    // The surface size is read back, not taken from the Open call, because the expected fractions
    // and pixel counts below depend on it.
    const float W = float(video->GetViewportWidth()), H = float(video->GetViewportHeight());
    ASSERT_GT(W, 0.0f);
    struct Case {
        int mode;
        float width, height;  // asked
        float wantW, wantH;   // fractions
    } const cases[] = {
        {SPRITE2D_SIZE_AS_GIVEN, 0.5f, 0.25f, 0.5f, 0.25f},
        {SPRITE2D_SIZE_FROM_HEIGHT, 0.1f, 0.5f, (H / W) * 2.0f * 0.5f, 0.5f},
        {SPRITE2D_SIZE_FROM_WIDTH, 0.5f, 0.1f, 0.5f, (W / H) * 0.5f * 0.5f},
        {SPRITE2D_SIZE_TEXELS, 0.1f, 0.1f, 256.0f / W, 128.0f / H},
    };
    for (const Case& c : cases) {
        C_Sprite2D sprite;
        sprite.Init("", c.width, c.height, 0.0f, 0.0f, 1.0f, 1.0f, c.mode, texture, 0, false);
        EXPECT_NEAR(sprite.GetFractionWidth(), c.wantW, 1e-6) << c.mode;
        EXPECT_NEAR(sprite.GetFractionHeight(), c.wantH, 1e-6) << c.mode;
        // Pixel sizes are truncated, not rounded, so the expected value uses the same int
        // conversion.
        EXPECT_EQ(sprite.GetPixelWidth(), int(c.wantW * W)) << c.mode;
        EXPECT_EQ(sprite.GetPixelHeight(), int(c.wantH * H)) << c.mode;
        EXPECT_EQ(sprite.GetTexture(), texture.Get());
    }
    // One texel per pixel: 256 x 128 texels on the surface are 256 x 128 pixels.
    C_Sprite2D whole;
    // The size asked for is zero, which shows that this mode takes both sides from the texture
    // alone.
    whole.Init("", 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, SPRITE2D_SIZE_TEXELS, texture, 0, false);
    EXPECT_EQ(whole.GetPixelWidth(), 256);
    EXPECT_EQ(whole.GetPixelHeight(), 128);
    // Half the texture's width in texels keeps mode 3 at one texel per pixel.
    C_Sprite2D half;
    half.Init("", 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 1.0f, SPRITE2D_SIZE_TEXELS, texture, 0, false);
    EXPECT_EQ(half.GetPixelWidth(), 128);
}

TEST_F(Sprite2DTest, AnEmptyRegionKeepsTheGivenSize) {
    Start(false);
    ASSERT_TRUE(Open(1024, 768));
    TRefPtr<CTexture> texture = MakeTexture("sprite8", 8, 8, [](int, int) { return kWhite; });
    // The capture has to exist before Init, since that call writes the message counted at the end.
    testsupport::LogCapture log;
    C_Sprite2D sprite;
    // vTop == vBottom: the aspect rule would divide by a zero height.
    sprite.Init("", 0.25f, 0.5f, 0.0f, 0.5f, 1.0f, 0.5f, SPRITE2D_SIZE_FROM_HEIGHT, texture, 0, false);
    EXPECT_FLOAT_EQ(sprite.GetFractionWidth(), 0.25f);
    EXPECT_FLOAT_EQ(sprite.GetFractionHeight(), 0.5f);
    // The fallback to the given size is not silent: it logs exactly once.
    EXPECT_EQ(log.Count("C_Sprite2D::SetSize"), 1u);
}

// Init with a null texture drops the old texture but leaves size, position and blend mode as they
// were.
TEST_F(Sprite2DTest, InitWithoutTextureKeepsTheGeometry) {
    Start(false);
    ASSERT_TRUE(Open(1024, 768));
    TRefPtr<CTexture> texture = MakeTexture("sprite4", 4, 4, [](int, int) { return kWhite; });
    C_Sprite2D sprite;
    sprite.Init("", 0.5f, 0.5f, 0.0f, 0.0f, 1.0f, 1.0f, 0, texture, 2, false);
    sprite.SetPosition(0.25f, 0.25f);
    // Size, region and blend mode differ from the first Init, so a value that was kept can be told
    // from one that was overwritten.
    sprite.Init("", 0.1f, 0.1f, 0.0f, 0.0f, 0.5f, 0.5f, 0, TRefPtr<CTexture>(), 0, false);
    EXPECT_EQ(sprite.GetTexture(), nullptr);
    EXPECT_FLOAT_EQ(sprite.GetFractionWidth(), 0.5f);
    EXPECT_EQ(sprite.GetPixelX(), int(0.25f * float(video->GetViewportWidth())));
    EXPECT_EQ(sprite.GetBlendMode(), 2);
}

TEST_F(Sprite2DTest, PixelSettersHitTestsAndSnapping) {
    Start(false);
    ASSERT_TRUE(Open(1024, 768));
    TRefPtr<CTexture> texture = MakeTexture("sprite4", 4, 4, [](int, int) { return kWhite; });
    C_Sprite2D sprite;
    sprite.Init("", 0.1f, 0.1f, 0.0f, 0.0f, 1.0f, 1.0f, 0, texture, 0, false);
    sprite.SetPixelPosition(100, 50);
    sprite.SetPixelWidth(20);
    sprite.SetPixelHeight(10);
    const float W = float(video->GetViewportWidth()), H = float(video->GetViewportHeight());
    // The pixel setters end up as fractions of the surface: 100 pixels on a 1024 wide surface is
    // stored as 100 / 1024.
    EXPECT_FLOAT_EQ(sprite.GetX(), 100.0f / W);
    EXPECT_FLOAT_EQ(sprite.GetTop(), 50.0f / H);
    EXPECT_FLOAT_EQ(sprite.GetWidth(), 20.0f / W);
    // The hit area includes its left and top edges and excludes the right and bottom ones. At
    // 100,50 with size 20 x 10 it covers x 100 to 119 and y 50 to 59, so sprites that touch never
    // both claim a pixel.
    struct Hit {
        int x, y;
        bool inside;
    } const hits[] = {{100, 50, true}, {119, 59, true}, {120, 55, false}, {110, 60, false}, {99, 55, false}};
    for (const Hit& h : hits) EXPECT_EQ(sprite.IsInside(h.x, h.y), h.inside) << h.x << "," << h.y;

    float position[2] = {0.3f, 0.1f};
    float width = 0.1f, height = 0.05f;
    SnapRectToPixels(position, &width, &height);
    // Snapping works on the window rectangle, not on the viewport used above. Its size is a
    // divisor below, hence the check that it is not zero.
    const VideoRect& window = video->GetWindowRect();
    ASSERT_GT(window.width, 0);
    const float vw = float(window.width), vh = float(window.height);
    // The corner moves to the centre of the pixel it falls in. In a window 1024 wide, 0.3 is
    // 307.2, which becomes 307.5 / 1024.
    EXPECT_FLOAT_EQ(position[0], (float(int(0.3f * vw)) + 0.5f) / vw);
    EXPECT_FLOAT_EQ(position[1], (float(int(0.1f * vh)) + 0.5f) / vh);
    EXPECT_FLOAT_EQ(width * vw, float(int(0.4f * vw) - int(0.3f * vw)));
    // Both edges are truncated and then subtracted; the size itself is not. In a window 768 high
    // the edges 115.2 and 76.8 become 115 and 76, which gives 39 pixels, while truncating 0.05 *
    // 768 = 38.4 would give 38.
    EXPECT_FLOAT_EQ(height * vh, float(int(0.15f * vh) - int(0.1f * vh)));
}

TEST_F(Sprite2DTest, WhollyOutsideDrawsNothingButSucceeds) {
    Start(false);
    ASSERT_TRUE(Open(1024, 768));
    TRefPtr<CTexture> texture = MakeTexture("sprite4", 4, 4, [](int, int) { return kWhite; });
    C_Sprite2D sprite;
    sprite.Init("", 0.1f, 0.1f, 0.0f, 0.0f, 1.0f, 1.0f, 0, texture, 0, false);
    sprite.SetPixelPosition(600, 500);
    ASSERT_TRUE(BeginFrame());
    // The record is cleared after the frame has begun, so the draw counts below belong to the
    // sprite alone.
    Forget();
    const VideoRect clip{0, 0, 100, 100};
    EXPECT_TRUE(sprite.Render(&clip));
    EXPECT_EQ(Rec()->CountCalls("DrawPrimitiveUP"), 0u);
    // The same sprite without a clip rectangle does draw, so the zero above came from clipping and
    // not from a sprite that cannot be drawn.
    EXPECT_TRUE(sprite.Render(nullptr));
    EXPECT_EQ(Rec()->CountCalls("DrawPrimitiveUP"), 1u);
    EXPECT_TRUE(EndFrameScene());
}

// A 4x1 texture of red, green, blue and white drawn 80 pixels wide: each texel covers 20 pixels.
class Sprite2DPixelTest : public fonttest::RenderTest {
protected:
    // Returns false when no device opens or the texture is missing. The tests do the skipping
    // themselves, because GTEST_SKIP returns from the function it stands in and needs one that
    // returns void.
    bool Prepare() {
        Start(true);
        if (!Open()) return false;
        const std::uint32_t texels[4] = {kRed, kGreen, kBlue, kWhite};
        texture = MakeTexture("strip4", 4, 1, [&](int x, int) { return texels[x]; });
        sprite.Init("", 0.1f, 0.1f, 0.0f, 0.0f, 1.0f, 1.0f, 0, texture, 0, false);
        return texture != nullptr;
    }
    // Position and size are set on each call, so one test can draw the sprite at several places.
    // The frame is cleared to black, and a pixel the sprite does not cover reads 0.
    Pixels Draw(int x, int y, const VideoRect* clip) {
        sprite.SetPixelPosition(x, y);
        sprite.SetPixelWidth(80);
        sprite.SetPixelHeight(20);
        Begin(0xFF000000);
        // Point sampling keeps the colours pure. With linear filtering, four texels stretched over
        // 80 pixels would blend into each other.
        for (D3DSAMPLERSTATETYPE s : {D3DSAMP_MINFILTER, D3DSAMP_MAGFILTER, D3DSAMP_MIPFILTER})
            video->GetDevice()->SetSamplerState(0, s, D3DTEXF_POINT);
        EXPECT_TRUE(sprite.Render(clip));
        video->SetTexture(0, nullptr);
        return End();
    }
    TRefPtr<CTexture> texture;
    C_Sprite2D sprite;
};

TEST_F(Sprite2DPixelTest, WholeSpriteShowsItsFourTexels) {
    if (!Prepare()) GTEST_SKIP() << "no OpenGL device here";
    const Pixels p = Draw(100, 40, nullptr);
    // The sprite covers x 100 to 179 and y 40 to 59. The samples lie mid-texel, away from the
    // colour borders, and the last two lie just outside on the right and below.
    EXPECT_EQ(p.At(110, 50), kRed & 0xFFFFFF);
    EXPECT_EQ(p.At(130, 50), kGreen & 0xFFFFFF);
    EXPECT_EQ(p.At(150, 50), kBlue & 0xFFFFFF);
    EXPECT_EQ(p.At(170, 50), kWhite & 0xFFFFFF);
    EXPECT_EQ(p.At(190, 50), 0u);
    EXPECT_EQ(p.At(110, 70), 0u);
}

// Clipping must cut the texture, not squeeze it. The visible 40 pixels hold blue and then white,
// 20 pixels each. If all four texels were squeezed into them, the sample 10 pixels from the edge
// would be green.
TEST_F(Sprite2DPixelTest, HalfClippedSpriteShowsTheMatchingHalfOfItsTexture) {
    if (!Prepare()) GTEST_SKIP() << "no OpenGL device here";
    struct Case {
        int x;
        bool explicitClip;
    } const cases[] = {{-40, false}, {100, true}};
    for (const Case& c : cases) {
        // The clip edge falls on the sprite's middle: the screen's left edge, or x = 140.
        const VideoRect clip{140, 0, 180, 240};
        const Pixels p = Draw(c.x, 40, c.explicitClip ? &clip : nullptr);
        const int edge = c.explicitClip ? 140 : 0;
        EXPECT_EQ(p.At(edge + 10, 50), kBlue & 0xFFFFFF) << c.x;
        EXPECT_EQ(p.At(edge + 30, 50), kWhite & 0xFFFFFF) << c.x;
        // Only 40 pixels remain after the cut, so 45 pixels from the edge is already background.
        EXPECT_EQ(p.At(edge + 45, 50), 0u) << c.x;
        if (c.explicitClip) {
            EXPECT_EQ(p.At(110, 50), 0u);  // the trimmed half is not drawn
            EXPECT_EQ(p.At(130, 50), 0u);
        }
    }
}

TEST_F(Sprite2DPixelTest, DiffuseTintsAndSpecularAdds) {
    if (!Prepare()) GTEST_SKIP() << "no OpenGL device here";
    sprite.SetDiffuse(0xFF808080);
    sprite.SetSpecular(0xFF000040);
    const Pixels p = Draw(100, 40, nullptr);
    const std::uint32_t red = p.At(110, 50), white = p.At(170, 50);
    // Diffuse multiplies and specular is added afterwards. The red texel gives red 0xFF * 0x80 /
    // 0xFF = 0x80 and blue 0 + 0x40; the white texel gives blue 0x80 + 0x40 = 0xC0. The tolerance
    // of 2 allows for rounding.
    EXPECT_NEAR(fonttest::Channel(red, 16), 0x80, 2);
    EXPECT_NEAR(fonttest::Channel(red, 0), 0x40, 2);
    EXPECT_NEAR(fonttest::Channel(white, 0), 0xC0, 2);
}

}  // namespace
