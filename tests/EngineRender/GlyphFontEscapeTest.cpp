// The random-colour escape of the glyph font, read back from OpenGL: the characters after "^9"
// share one colour until the next escape, and a new "^9" draws a new colour.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "Engine/Render/GlyphFont.h"
#include "FontTestSupport.h"

namespace {

using fonttest::Pixels;

class GlyphFontEscapeTest : public fonttest::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (!fonttest::HaveTahoma()) GTEST_SKIP() << "the Tahoma-compatible font is not installed";
    }
    bool Prepare() {
        Start(true);
        if (!Open()) return false;
        font = std::make_unique<C_GlyphFont>();
        return font->Create("Tahoma", 24, GLYPHFONT_BOLD);
    }
    // The most frequent lit colour of the left and right halves of what the text lit (on black,
    // where the black shadow does not show): each half holds one H.
    std::pair<std::uint32_t, std::uint32_t> HalfColours(const char* text) {
        Begin(0xFF000000);
        EXPECT_TRUE(font->DrawText(0.1f, 0.25f, text, 0.2f, 0xFFFFFFFF, GLYPHFONT_ALIGN_LEFT, 0, 255, false));
        const Pixels p = End();
        int l, t, r, b;
        if (!p.Bounds([](std::uint32_t c) { return c != 0; }, &l, &t, &r, &b)) return {0, 0};
        const int middle = (l + r) / 2;
        std::map<std::uint32_t, int> left, right;
        for (int y = t; y <= b; ++y)
            for (int x = l; x <= r; ++x)
                if (const std::uint32_t c = p.At(x, y)) ++(x < middle ? left : right)[c];
        auto top = [](const std::map<std::uint32_t, int>& counts) {
            std::uint32_t best = 0;
            int n = 0;
            for (const auto& [colour, count] : counts)
                if (count > n) best = colour, n = count;
            return best;
        };
        return {top(left), top(right)};
    }
    std::unique_ptr<C_GlyphFont> font;
};

TEST_F(GlyphFontEscapeTest, OneRandomColourLastsUntilTheNextEscape) {
    if (!Prepare()) GTEST_SKIP() << "no OpenGL device here";
    const auto same = HalfColours("^9HH");
    EXPECT_NE(same.first, 0u);
    EXPECT_EQ(same.first, same.second);
    // Two escapes: two draws from the generator (equal only by a one-in-sixteen-million chance).
    const auto two = HalfColours("^9H^9H");
    EXPECT_NE(two.first, 0u);
    EXPECT_NE(two.second, 0u);
    EXPECT_NE(two.first, two.second);
}

}  // namespace
