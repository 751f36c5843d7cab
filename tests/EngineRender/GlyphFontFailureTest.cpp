// The glyph font on the recording device when things go wrong: a refused texture or lock, no
// tool-tip texture, a trailing escape mark, and glyph queries below the rasterised characters.
#include <gtest/gtest.h>

#include <string>

#include "Engine/Render/GlyphFont.h"
#include "FontTestSupport.h"
#include "LogCapture.h"

namespace {

class GlyphFontFailureTest : public fonttest::RecordingFontTest {
protected:
    std::size_t Draws() const { return Rec()->CallLines("DrawPrimitiveUP").size(); }
    testsupport::LogCapture log;
};

TEST_F(GlyphFontFailureTest, RefusedTextureOrLockFailsCreate) {
    for (const char* method : {"CreateTexture", "LockRect"}) {
        C_GlyphFont font;
        Rec()->FailNext(method, D3DERR_INVALIDCALL);
        EXPECT_FALSE(font.Create("Tahoma", 20, 0)) << method;
        EXPECT_EQ(font.GetTexture(), nullptr) << method;
        EXPECT_EQ(font.GetTooltipBox(), nullptr) << method;
        // Nothing to draw with: the call draws nothing and still answers true.
        Forget();
        EXPECT_TRUE(font.DrawText(0.1f, 0.1f, "Hello", 0.1f, 0xFFFFFFFF, GLYPHFONT_ALIGN_LEFT, 0, 255, false));
        EXPECT_EQ(Draws(), 0u) << method;
    }
    EXPECT_EQ(log.Count("the glyph texture cannot be locked"), 1u);
    // The device works again: the same font object is made whole.
    C_GlyphFont font;
    EXPECT_TRUE(font.Create("Tahoma", 20, 0));
    EXPECT_NE(font.GetTexture(), nullptr);
}

TEST_F(GlyphFontFailureTest, WithoutTheTooltipTextureTheBoxIsLeftOut) {
    C_GlyphFont font;
    ASSERT_TRUE(font.Create("Tahoma", 20, 0));
    EXPECT_EQ(font.GetTooltipBox(), nullptr);
    Forget();
    EXPECT_TRUE(font.DrawText(0.1f, 0.1f, "Hi", 0.1f, 0xFFFFFFFF, GLYPHFONT_ALIGN_LEFT, 0, 255, true));
    EXPECT_EQ(font.GetLastDrawCalls(), int(Draws()));  // the text's own draws, no box
}

TEST_F(GlyphFontFailureTest, CharactersBelowTheFirstGlyphHaveNoRectangle) {
    C_GlyphFont font;
    ASSERT_TRUE(font.Create("Tahoma", 14, 0));
    for (int c : {0, 1, 9, 31}) {
        const C_GlyphFont::GlyphRect& g = font.GetGlyph(static_cast<unsigned char>(c));
        EXPECT_EQ(g.left, 0.0f) << c;
        EXPECT_EQ(g.right, 0.0f) << c;
        EXPECT_EQ(g.top, 0.0f) << c;
        EXPECT_EQ(g.bottom, 0.0f) << c;
    }
    EXPECT_GT(font.GetGlyph(' ').right, font.GetGlyph(' ').left);
}

TEST_F(GlyphFontFailureTest, ATrailingEscapeMarkDrawsNothingMore) {
    C_GlyphFont font;
    ASSERT_TRUE(font.Create("Tahoma", 14, 0));
    Forget();
    font.DrawText(0.1f, 0.1f, "AB", 0.1f, 0xFFFFFFFF, GLYPHFONT_ALIGN_LEFT, 0, 255, false);
    const std::vector<std::string> plain = Rec()->CallLines("DrawPrimitiveUP");
    Forget();
    font.DrawText(0.1f, 0.1f, "AB^", 0.1f, 0xFFFFFFFF, GLYPHFONT_ALIGN_LEFT, 0, 255, false);
    EXPECT_EQ(Rec()->CallLines("DrawPrimitiveUP"), plain);
    EXPECT_FLOAT_EQ(font.GetTextWidth("AB^", 0.1f), font.GetTextWidth("AB", 0.1f));
}

}  // namespace
