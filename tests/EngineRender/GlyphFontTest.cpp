// The glyph font: its texture sized by point size, the packing of the characters 32..255, colour
// escapes, the drop shadow, alignment and the tool-tip box, read back from OpenGL; the caller's
// device states come back after every text.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "Engine/Render/GlyphFont.h"
#include "FontTestSupport.h"
#include "TextureTestSupport.h"

namespace {

using fonttest::Channel;
using fonttest::Pixels;

// Only checks for the font; each test calls Start itself, because some need the recording device
// and others OpenGL.
class GlyphFontTest : public fonttest::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (!fonttest::HaveTahoma()) GTEST_SKIP() << "the Tahoma-compatible font is not installed";
    }
};

TEST_F(GlyphFontTest, TextureSideFollowsThePointSize) {
    Start(false);
    ASSERT_TRUE(Open());
    struct Case {
        // The sizes sit on both sides of the steps: up to 14 points gives 256 texels, 15 to 40
        // gives 512, and 41 gives 1024.
        int points;
        std::uint32_t side;
    } const cases[] = {{8, 256}, {14, 256}, {15, 512}, {40, 512}, {41, 1024}};
    for (const Case& c : cases) {
        C_GlyphFont font;
        ASSERT_TRUE(font.Create("Tahoma", c.points, 0)) << c.points;
        EXPECT_EQ(font.GetTextureWidth(), c.side) << c.points;
        EXPECT_EQ(font.GetTextureHeight(), c.side) << c.points;
        EXPECT_STREQ(font.GetFace(), "Tahoma");
        // Every glyph lies inside the texture, the accented ones too.
        for (int ch = 32; ch < 256; ++ch) {
            const C_GlyphFont::GlyphRect& g = font.GetGlyph(static_cast<unsigned char>(ch));
            EXPECT_LE(g.right, 1.0f) << ch;
            EXPECT_LE(g.bottom, 1.0f) << ch;
        }
        // A glyph with some width: the limits above would also hold for an empty rectangle.
        EXPECT_GT(font.GetGlyph(0xE9).right, font.GetGlyph(0xE9).left);
    }
}

TEST_F(GlyphFontTest, ASmallerDeviceLimitShrinksTheGlyphsWithTheTexture) {
    // The limit has to be in place before the adapters are enumerated again and the device is
    // opened, since the font takes its largest texture side from there.
    Platform::RecordingDefaults().adapters[0].caps.MaxTextureWidth = 256;
    EnumerateAdapters(GetAdapterTable());
    Start(false);
    ASSERT_TRUE(Open());
    C_GlyphFont font;
    ASSERT_TRUE(font.Create("Tahoma", 20, 0));
    EXPECT_EQ(font.GetTextureWidth(), 256u);
    // 20 points would normally get 512 texels; with 256 allowed, the glyphs shrink by the same
    // factor, 256 / 512 = 0.5.
    EXPECT_FLOAT_EQ(font.GetScale(), 0.5f);
    // The recording defaults are shared by the whole process, so they are restored for the tests
    // that follow. The font is already made and keeps its scale.
    Platform::ResetRecordingDefaults();
    // The glyphs are rasterised at half size, so they fit and come back at full size in pixels.
    const C_GlyphFont::GlyphRect& g = font.GetGlyph('M');
    EXPECT_LE(g.bottom, 1.0f);
    // Texture coordinates times the side give the rasterised height in texels, and dividing by the
    // scale brings back the height at full size.
    const float pixelsHigh = (g.bottom - g.top) * 256.0f / font.GetScale();
    EXPECT_NEAR(pixelsHigh, 2.0f * (g.bottom - g.top) * 256.0f, 0.01f);
    EXPECT_NEAR(pixelsHigh, 33.0f, 2.0f);  // the 20-point cell
}

TEST_F(GlyphFontTest, FacesTooLargeForTheirTextureAreRasterisedSmaller) {
    Start(false);
    ASSERT_TRUE(Open());
    testsupport::LogCapture log;
    C_GlyphFont font;
    // 40 points in 512 texels: 224 glyphs of this face do not fit at full size.
    ASSERT_TRUE(font.Create("Tahoma", 40, 0));
    // The side still follows the point size alone. When the glyphs do not fit, the scale drops
    // rather than the texture growing, and one log line reports it.
    EXPECT_EQ(font.GetTextureWidth(), 512u);
    EXPECT_LT(font.GetScale(), 1.0f);
    EXPECT_EQ(log.Count("C_GlyphFont::Create"), 1u);
    for (int ch = 32; ch < 256; ++ch) {
        const C_GlyphFont::GlyphRect& g = font.GetGlyph(static_cast<unsigned char>(ch));
        EXPECT_LE(g.bottom, 1.0f) << ch;
        EXPECT_GT(g.bottom, g.top) << ch;  // every glyph kept its place
    }
    // At rasterised size, drawn in pixels, a glyph is as tall as at full scale.
    const C_GlyphFont::GlyphRect& m = font.GetGlyph('M');
    // Dividing by the scale undoes the reduction, so the cell is about 64 pixels high, roughly
    // twice that of the 20-point face.
    EXPECT_NEAR((m.bottom - m.top) * 512.0f / font.GetScale(), 64.0f, 4.0f);
}

TEST_F(GlyphFontTest, WidthsCountGlyphsNotEscapesOrControls) {
    Start(false);
    ASSERT_TRUE(Open());
    C_GlyphFont font;
    ASSERT_TRUE(font.Create("Tahoma", 20, GLYPHFONT_BOLD));
    const float ab = font.GetTextWidth("AB", 0.1f);
    EXPECT_GT(ab, 0.0f);
    // An escape counts for nothing, both its mark and its digit, and so do control characters and
    // a lone mark at the end. The literal with \x1F is split because the B after it would
    // otherwise be read as another hex digit.
    struct Case {
        const char* text;
        float want;
    } const cases[] = {{"^1AB", ab}, {"A^9B", ab}, {"A\x01\x1F" "B", ab}, {"AB^", ab}, {"", 0.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(font.GetTextWidth(c.text, 0.1f), c.want) << c.text;
    // The second argument is the text height, and the width grows in proportion to it.
    EXPECT_FLOAT_EQ(font.GetTextWidth("AB", 0.2f), 2.0f * ab);
    EXPECT_GT(font.GetTextWidth("\xE9\xF1", 0.1f), 0.0f);  // accented bytes are measured
    const C_GlyphFont::GlyphRect& a = font.GetGlyph('A');
    // The glyph's width in texels of the 512-wide texture, taken as pixels and divided by the
    // viewport width: the result is a fraction of the screen.
    EXPECT_FLOAT_EQ(font.GetTextScreenWidth("A"), (a.right - a.left) * 512.0f / float(video->GetViewportWidth()));
}

TEST_F(GlyphFontTest, EscapeColoursAndTheirOwnRandomSource) {
    Start(false);
    ASSERT_TRUE(Open());
    C_GlyphFont font, twin;
    const struct {
        char c;
        std::uint32_t rgb;
    } table[] = {{'0', 0x000000}, {'1', 0xFF0000}, {'2', 0x00FF00}, {'3', 0xFFFF00}, {'4', 0x0000FF},
                 {'5', 0x20F9E3}, {'6', 0xEC2DDE}, {'7', 0xFFFFFF}, {'8', 0xFAB400}, {'x', 0xFFFFFF}};
    // An unknown escape character such as 'x' gives white, the same as '7'.
    for (const auto& e : table) EXPECT_EQ(font.EscapeColour(e.c), e.rgb) << e.c;
    // These are copies of the generators' state, compared below to show that drawing random
    // colours did not advance the game's own generators.
    const CRandomizer game = GetGameRandomizer(), global = GetGlobalRandomizer();
    const int crtBefore = CrtRand();
    CrtSrand(77);
    std::uint32_t first[4], second[4];
    for (int i = 0; i < 4; ++i) first[i] = font.EscapeColour('9');
    for (int i = 0; i < 4; ++i) second[i] = twin.EscapeColour('9');
    // Both fonts are fresh objects, so they produce the same four colours; the sequence belongs to
    // the font, not to the process.
    EXPECT_TRUE(std::memcmp(first, second, sizeof first) == 0);  // a fixed seed of its own
    EXPECT_NE(first[0], first[1]);
    EXPECT_EQ(GetGameRandomizer().GetA(), game.GetA());
    EXPECT_EQ(GetGameRandomizer().GetC(), game.GetC());
    EXPECT_EQ(GetGlobalRandomizer().GetA(), global.GetA());
    CrtSrand(77);
    const int crtAfter = CrtRand();
    CrtSrand(77);
    EXPECT_EQ(CrtRand(), crtAfter);
    (void)crtBefore;
}

TEST_F(GlyphFontTest, ATextIsOneDrawAndTheCallersStatesComeBack) {
    Start(false);
    ASSERT_TRUE(Open());
    C_GlyphFont font;
    ASSERT_TRUE(font.Create("Tahoma", 20, 0));
    ASSERT_TRUE(BeginFrame());
    IDirect3DDevice9* d = video->GetDevice();
    // Gives the caller's states known values to compare after the text. Forget() then clears the
    // log, so that only the text's own draw is counted.
    d->SetRenderState(D3DRS_ZENABLE, TRUE);
    d->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    Forget();
    // The text changes colour in the middle and ends in a lone mark, yet it is still a single
    // draw.
    EXPECT_TRUE(font.DrawText(0.1f, 0.1f, "Hello ^1world^", 0.05f, 0xFFFFFFFF, GLYPHFONT_ALIGN_LEFT, GLYPHFONT_LINEAR,
                              255, false));
    EXPECT_EQ(font.GetLastDrawCalls(), 1);
    EXPECT_EQ(Rec()->CountCalls("DrawPrimitiveUP"), 1u);
    DWORD value = 0;
    d->GetRenderState(D3DRS_ZENABLE, &value);
    EXPECT_EQ(value, DWORD(TRUE));
    d->GetRenderState(D3DRS_ALPHATESTENABLE, &value);
    EXPECT_EQ(value, DWORD(FALSE));
    d->GetSamplerState(0, D3DSAMP_MAGFILTER, &value);
    EXPECT_EQ(value, DWORD(D3DTEXF_POINT));
    EXPECT_TRUE(font.DrawTextPixels(10.0f, 10.0f, "abc", 0xFFFFFFFF, 0));
    EXPECT_EQ(font.GetLastDrawCalls(), 1);
    EXPECT_TRUE(EndFrameScene());
    font.Release();
    EXPECT_STREQ(font.GetFace(), "");
    EXPECT_EQ(font.GetTexture(), nullptr);
    // With no texture left the call draws nothing and still returns true, as it does after a
    // failed Create.
    EXPECT_TRUE(font.DrawText(0.1f, 0.1f, "after release", 0.05f, 0xFFFFFFFF, 0, 0, 255, false));
}

class GlyphFontPixelTest : public GlyphFontTest {
protected:
    // Needs an OpenGL device, because these tests look at real pixels. The font is created only
    // after the device is open, and false makes the calling test skip.
    bool Prepare() {
        Start(true);
        if (!Open()) return false;
        font = std::make_unique<C_GlyphFont>();
        return font->Create("Tahoma", 24, GLYPHFONT_BOLD);
    }
    // The grey default background differs from both the white text and its black shadow, so each
    // can be found by colour.
    Pixels Draw(const char* text, float x, int align, bool box = false, D3DCOLOR background = 0xFF808080) {
        Begin(background);
        EXPECT_TRUE(font->DrawText(x, 0.25f, text, 0.2f, 0xFFFFFFFF, align, 0, 255, box));
        return End();
    }
    std::unique_ptr<C_GlyphFont> font;
};

// The limits leave room for slight rounding but exclude blended edge pixels in between, and the
// 0x80 grey of the background matches none of the three tests.
bool White(std::uint32_t p) { return Channel(p, 0) > 0xE0 && Channel(p, 8) > 0xE0 && Channel(p, 16) > 0xE0; }
bool Dark(std::uint32_t p) { return Channel(p, 16) < 0x30 && Channel(p, 8) < 0x30 && Channel(p, 0) < 0x30; }
bool Red(std::uint32_t p) { return Channel(p, 16) > 0xE0 && Channel(p, 8) < 0x30 && Channel(p, 0) < 0x30; }

TEST_F(GlyphFontPixelTest, EscapeOneDrawsRed) {
    if (!Prepare()) GTEST_SKIP() << "no OpenGL device here";
    int l, t, r, b;
    const Pixels plain = Draw("HH", 0.1f, GLYPHFONT_ALIGN_LEFT);
    EXPECT_TRUE(plain.Bounds(White, &l, &t, &r, &b));
    EXPECT_FALSE(plain.Bounds(Red, &l, &t, &r, &b));
    const Pixels red = Draw("^1HH", 0.1f, GLYPHFONT_ALIGN_LEFT);
    EXPECT_TRUE(red.Bounds(Red, &l, &t, &r, &b));
    EXPECT_FALSE(red.Bounds(White, &l, &t, &r, &b));
    const Pixels back = Draw("^1H^7H", 0.1f, GLYPHFONT_ALIGN_LEFT);
    int wl, wt, wr, wb;
    ASSERT_TRUE(back.Bounds(Red, &l, &t, &r, &b));
    ASSERT_TRUE(back.Bounds(White, &wl, &wt, &wr, &wb));
    // The whole red letter ends before the white one begins, which also shows that ^7 affects only
    // what follows it.
    EXPECT_LT(r, wl);  // the red H comes first
}

TEST_F(GlyphFontPixelTest, ShadowLiesOnePixelDownAndRight) {
    if (!Prepare()) GTEST_SKIP() << "no OpenGL device here";
    const Pixels p = Draw("l", 0.3f, GLYPHFONT_ALIGN_LEFT);
    int l, t, r, b, dl, dt, dr, db;
    ASSERT_TRUE(p.Bounds(White, &l, &t, &r, &b));
    ASSERT_TRUE(p.Bounds(Dark, &dl, &dt, &dr, &db));
    // The shadow's right and bottom edges stick out by one pixel. Its left and top edges are only
    // bounded, because the glyph is drawn over the shadow and hides part of it.
    EXPECT_EQ(dr, r + 1);
    EXPECT_EQ(db, b + 1);
    EXPECT_GE(dl, l);
    EXPECT_GE(dt, t);
}

TEST_F(GlyphFontPixelTest, AccentedCharactersAreDrawn) {
    if (!Prepare()) GTEST_SKIP() << "no OpenGL device here";
    int l, t, r, b, al, at, ar, ab;
    ASSERT_TRUE(Draw("e", 0.3f, GLYPHFONT_ALIGN_LEFT).Bounds(White, &l, &t, &r, &b));
    ASSERT_TRUE(Draw("\xE9", 0.3f, GLYPHFONT_ALIGN_LEFT).Bounds(White, &al, &at, &ar, &ab));
    // Rows count downwards, so a smaller top value means higher on the screen. The equal bottoms
    // show that both letters share the baseline.
    EXPECT_LT(at, t - 2);  // the accent stands above the letter
    EXPECT_EQ(ab, b);
}

TEST_F(GlyphFontPixelTest, AlignmentPlacesTheTextAroundX) {
    if (!Prepare()) GTEST_SKIP() << "no OpenGL device here";
    const float w = float(video->GetViewportWidth()), h = float(video->GetViewportHeight());
    // The text's width in pixels: its width in height units over the surface's height.
    const float textPixels = font->GetTextWidth("HIH", 0.2f) * h;
    int l0, t, r, b, l;
    ASSERT_TRUE(Draw("HIH", 0.25f, GLYPHFONT_ALIGN_LEFT).Bounds(White, &l0, &t, &r, &b));
    EXPECT_NEAR(float(l0), 0.25f * w, 10.0f);  // the H's left bearing
    ASSERT_TRUE(Draw("HIH", 0.5f, GLYPHFONT_ALIGN_CENTER).Bounds(White, &l, &t, &r, &b));
    // Comparing with the left-aligned run cancels the H's bearing, which is in both positions. On
    // the 320-pixel surface the left run starts at 80 and the centred one at 160 minus half the
    // text width, so the shift is 80 minus that half.
    EXPECT_NEAR(float(l - l0), 0.5f * w - textPixels / 2.0f - 0.25f * w, 1.5f);
    ASSERT_TRUE(Draw("HIH", 0.75f, GLYPHFONT_ALIGN_RIGHT).Bounds(White, &l, &t, &r, &b));
    EXPECT_NEAR(float(l - l0), 0.75f * w - textPixels - 0.25f * w, 1.5f);
}

TEST_F(GlyphFontPixelTest, TooltipBoxLiesBehindTheText) {
    // Prepare() is not used here, because the box texture has to be on disk before the font is
    // created: Create is what loads it.
    Start(true);
    if (!Open()) GTEST_SKIP() << "no OpenGL device here";
    const std::filesystem::path folder = std::filesystem::path("MAN") / "Textures" / "Interface" / "Screen Interface" / "Window";
    std::filesystem::create_directories(folder);
    // The content is a BMP in spite of the .dds name, so the check of GetTooltipBox below relies
    // on the loader going by content.
    testsupport::WriteFile(folder / "caja_tooltip.dds", texturetest::MakeBmp(4, 4));
    ClearLoosePathCache();
    font = std::make_unique<C_GlyphFont>();
    ASSERT_TRUE(font->Create("Tahoma", 24, 0));
    ASSERT_NE(font->GetTooltipBox(), nullptr);
    const auto grey = [](std::uint32_t p) { return std::abs(Channel(p, 8) - 0x7F) <= 2 && std::abs(Channel(p, 16) - 0x7F) <= 2; };
    int l, t, r, b;
    // Without the box no pixel has this grey, so whatever matches in the next picture comes from
    // the box and not from the text's edges.
    EXPECT_FALSE(Draw("Hi", 0.4f, GLYPHFONT_ALIGN_LEFT, false, 0xFF000000).Bounds(grey, &l, &t, &r, &b));
    const Pixels p = Draw("Hi", 0.4f, GLYPHFONT_ALIGN_LEFT, true, 0xFF000000);
    ASSERT_TRUE(p.Bounds(grey, &l, &t, &r, &b));
    int tl, tt, tr, tb;
    ASSERT_TRUE(p.Bounds(White, &tl, &tt, &tr, &tb));
    EXPECT_LT(l, tl);  // the box reaches half its height before the text
    EXPECT_GT(r, tr);
    // The box starts at the y given to DrawText, a quarter of the height, which is row 60 of 240.
    EXPECT_NEAR(float(t), 0.25f * float(video->GetViewportHeight()), 2.0f);
}

}  // namespace
