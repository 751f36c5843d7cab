// Text fonts: the cache by face, height and style, the measuring rules (a trailing blank, the
// empty text), the draw rectangle, and text drawn with a shadow, centred and word-wrapped, read
// back from OpenGL.
#include <gtest/gtest.h>

#include "Engine/Render/TextFont.h"
#include "FontTestSupport.h"
#include "LogCapture.h"
#include "Platform/Text/FontFace.h"

namespace {

using fonttest::Channel;
using fonttest::Pixels;
using S3D::TextFont;
using S3D::TextFontManager;

// A skip raised in SetUp keeps the test body from running, so the tests below may take the Tahoma
// face for granted. SetUp opens no device itself: each test calls Start and Open, the pixel tests
// through Prepare.
class TextFontTest : public fonttest::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (!fonttest::HaveTahoma()) GTEST_SKIP() << "the Tahoma-compatible font is not installed";
    }
    TextFontManager& Manager() { return *TextFontManager::GetInstance(); }
};

TEST_F(TextFontTest, CacheSharesByFaceHeightAndStyle) {
    Start(false);
    ASSERT_TRUE(Open());
    IDirect3DDevice9* d = video->GetDevice();
    TRefPtr<TextFont> a = Manager().GetFont(d, "Tahoma", 10, 0);
    ASSERT_TRUE(a);
    EXPECT_EQ(Manager().GetFont(d, "Tahoma", 10, 0).Get(), a.Get());
    EXPECT_NE(Manager().GetFont(d, "tahoma", 10, 0).Get(), a.Get());  // byte for byte
    EXPECT_NE(Manager().GetFont(d, "Tahoma", 12, 0).Get(), a.Get());
    TRefPtr<TextFont> boldItalic = Manager().GetFont(d, "Tahoma", 10, 3);
    EXPECT_NE(boldItalic.Get(), a.Get());
    // Four keys by now: Tahoma 10/0, tahoma 10/0, Tahoma 12/0 and Tahoma 10/3. The repeated
    // request added none, and the fonts whose references were dropped at once still count, because
    // the cache holds them itself.
    EXPECT_EQ(Manager().GetFontCount(), 4u);
    // Style 3 is bold and italic together; style 0 gives the plain weight of 400.
    EXPECT_EQ(boldItalic->GetTextMetrics().tmWeight, 700);
    EXPECT_EQ(boldItalic->GetTextMetrics().tmItalic, 1);
    EXPECT_EQ(a->GetTextMetrics().tmWeight, 400);
    EXPECT_EQ(a->GetTextMetrics().tmHeight, 10);
    EXPECT_EQ(Manager().OnLostDevice(), 0);
    EXPECT_EQ(Manager().OnResetDevice(), 0);
    // The cache gives up its own references here. Font a outlives that through its TRefPtr, so its
    // count can still be read below.
    Manager().Clear();
    EXPECT_EQ(Manager().GetFontCount(), 0u);
    EXPECT_EQ(a->GetRefCount(), 1);  // only ours is left
    EXPECT_EQ(Manager().GetFont(nullptr, "Tahoma", 10, 0), nullptr);  // no device: nothing cached
    EXPECT_EQ(Manager().GetFontCount(), 0u);
}

TEST_F(TextFontTest, MissingFaceIsLoggedOnceWithItsSubstitute) {
    Start(false);
    ASSERT_TRUE(Open());
    testsupport::LogCapture log;
    EXPECT_TRUE(Manager().GetFont(video->GetDevice(), "Unheard Of Face", 10, 0));
    // Another height is another cache key, so this request has to build a font again. One log line
    // for both shows that the message is kept per face, not per font.
    EXPECT_TRUE(Manager().GetFont(video->GetDevice(), "Unheard Of Face", 14, 0));
    EXPECT_EQ(log.Count("Unheard Of Face"), 1u);
}

TEST_F(TextFontTest, WidthHeightAndExtentRules) {
    Start(false);
    ASSERT_TRUE(Open());
    IDirect3DDevice9* d = video->GetDevice();
    TRefPtr<TextFont> font = Manager().GetFont(d, "Tahoma", 16, 0);
    // Measured straight from the platform's font code with the same face, height and weight, so
    // the expected widths follow the installed font instead of fixed numbers.
    const auto reference = Platform::ScaledFont::Create("Tahoma", 16, 400, false);
    ASSERT_TRUE(font && reference);
    const int ab = reference->MeasureWidth("ab", 2);
    // GetTextWidth is the measured width less 3, with no floor at zero, so the empty text gives
    // -3. A trailing blank is measured as if it were a hyphen: "ab " has the width of "ab-" less
    // 3.
    struct Case {
        const char* text;
        int want;
    } const cases[] = {{"ab", ab - 3}, {"ab ", reference->MeasureWidth("ab-", 3) - 3}, {"", -3}};
    for (const Case& c : cases) EXPECT_EQ(Manager().GetTextWidth(d, c.text, 0, 0, font.Get()), c.want) << c.text;
    EXPECT_NE(Manager().GetTextWidth(d, "ab ", 0, 0, font.Get()), Manager().GetTextWidth(d, "ab", 0, 0, font.Get()));
    EXPECT_EQ(Manager().GetTextWidth(d, "ab", 0, 0, nullptr), 0);

    // Height goes by lines of 16: none for the empty text, one for "ab ", two (32) for "a\nb".
    EXPECT_EQ(Manager().GetTextHeight(d, "", font.Get()), 0);
    EXPECT_EQ(Manager().GetTextHeight(d, "ab ", font.Get()), 16);
    EXPECT_EQ(Manager().GetTextHeight(d, "a\nb", font.Get()), 32);
    EXPECT_EQ(Manager().GetTextHeight(d, "ab", nullptr), 0);

    // Starting from -1 shows that the call wrote the fields. An empty text gives an empty
    // rectangle at the position with its fraction cut off: 12.7 becomes 12 and 5.9 becomes 5.
    RECT out{-1, -1, -1, -1};
    Manager().GetTextExtent(d, "", 12.7f, 5.9f, font.Get(), &out, 0);
    EXPECT_EQ(out.left, 12);
    EXPECT_EQ(out.top, 5);
    EXPECT_EQ(out.right, 12);
    EXPECT_EQ(out.bottom, 5);
    const WCHAR emptyWide[] = {0};
    out = RECT{-1, -1, -1, -1};
    Manager().GetTextExtentW(d, emptyWide, 30.2f, 40.8f, font.Get(), &out, 0);
    EXPECT_EQ(out.left, 30);
    EXPECT_EQ(out.right, 30);
    EXPECT_EQ(out.bottom, 40);
    // The extent keeps the full measured width, without the 3 that GetTextWidth takes off: right
    // is 10 + ab, and bottom is 20 + 16 = 36.
    Manager().GetTextExtent(d, "ab", 10.0f, 20.0f, font.Get(), &out, 0);
    EXPECT_EQ(out.right, 10 + ab);
    EXPECT_EQ(out.bottom, 36);
    const WCHAR wide[] = {u'a', u'b', 0};
    RECT wideOut{};
    Manager().GetTextExtentW(d, wide, 10.0f, 20.0f, font.Get(), &wideOut, 0);
    EXPECT_EQ(wideOut.right, out.right);
    // Without a font the caller's rectangle is not written at all, so a caller has to fill it
    // beforehand if it reads it afterwards.
    RECT untouched{1, 2, 3, 4};
    Manager().GetTextExtent(d, "ab", 0, 0, nullptr, &untouched, 0);
    EXPECT_EQ(untouched.right, 3);
}

TEST_F(TextFontTest, DrawTextSetsItsRectangleAndDrawsNothingWithoutText) {
    Start(false);
    ASSERT_TRUE(Open());
    IDirect3DDevice9* d = video->GetDevice();
    ASSERT_TRUE(BeginFrame());
    Forget();
    // The rectangle is set even when there is nothing to draw: the position is cut to 100, 50 and
    // the box reaches 1024 to the right and 512 down, giving 1124 and 562.
    Manager().DrawText(d, "", 100.7f, 50.2f, 0xFFFFFFFF, nullptr, 0, true);
    const RECT& r = Manager().GetDrawRect();
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 50);
    EXPECT_EQ(r.right, 1124);
    EXPECT_EQ(r.bottom, 562);
    EXPECT_EQ(Rec()->CountCalls("DrawPrimitiveUP"), 0u);
    Manager().DrawText(d, "text", 10.0f, 10.0f, 0xFFFFFFFF, nullptr, 0, true);  // the default face
    EXPECT_EQ(Rec()->CountCalls("DrawPrimitiveUP"), 2u);                       // shadow and text
    // DrawText falls back to a default face when the font is null, but DrawTextInRect does not, so
    // the count stays at 2.
    Manager().DrawTextInRect(d, 0, 0, 100, 100, "text", 0xFFFFFFFF, nullptr, 0);  // no default here
    EXPECT_EQ(Rec()->CountCalls("DrawPrimitiveUP"), 2u);
    EXPECT_TRUE(EndFrameScene());
}

class TextFontPixelTest : public TextFontTest {
protected:
    // Must run before Begin, since it starts and opens the device and then fetches the font. A
    // device that does not open gives false, which the tests turn into a skip rather than a
    // failure.
    bool Prepare() {
        Start(true);
        if (!Open()) return false;
        font = Manager().GetFont(video->GetDevice(), "Tahoma", 20, 1);
        return font != nullptr;
    }
    TRefPtr<TextFont> font;
};

// Two colour channels are enough to tell white text from the black background, and the high
// threshold leaves out half-covered edge pixels.
bool White(std::uint32_t p) { return Channel(p, 0) > 0xE0 && Channel(p, 8) > 0xE0; }

// The font is 20 high, so the shadow lies 2 pixels right and down: the position 100.7, 50.2 is cut
// to 100, 50 and the shadow goes to 102, 52. The hand-made picture draws the black text first, as
// the white text has to cover it where they overlap.
TEST_F(TextFontPixelTest, ShadowIsTheTextInBlackAtATenthOfTheHeight) {
    if (!Prepare()) GTEST_SKIP() << "no OpenGL device here";
    IDirect3DDevice9* d = video->GetDevice();
    Begin(0xFF808080);
    Manager().DrawText(d, "Hg", 100.7f, 50.2f, 0xFFFFFFFF, font.Get(), 0, true);
    const Pixels shadowed = End();
    Begin(0xFF808080);
    Manager().DrawText(d, "Hg", 102.0f, 52.0f, 0xFF000000, font.Get(), 0, false);
    Manager().DrawText(d, "Hg", 100.0f, 50.0f, 0xFFFFFFFF, font.Get(), 0, false);
    const Pixels byHand = End();
    ASSERT_EQ(shadowed.data.size(), byHand.data.size());
    EXPECT_TRUE(shadowed.data == byHand.data);
    // Two pictures without any text would also be equal. On the grey background, near-black pixels
    // can come from the shadow alone, so finding some proves that it was drawn.
    int l, t, r, b;
    EXPECT_TRUE(shadowed.Bounds([](std::uint32_t p) { return (p & 0xFFFFFF) < 0x101010; }, &l, &t, &r, &b));
}

TEST_F(TextFontPixelTest, CentredAndWrappedInARectangle) {
    if (!Prepare()) GTEST_SKIP() << "no OpenGL device here";
    IDirect3DDevice9* d = video->GetDevice();
    int l, t, r, b;
    Begin(0xFF000000);
    Manager().DrawTextCentered(d, 40, 40, 280, 200, "HIH", 0xFFFFFFFF, font.Get(), true);
    ASSERT_TRUE(End().Bounds(White, &l, &t, &r, &b));
    // The middle of the box is (40 + 280) / 2 = 160 across and (40 + 200) / 2 = 120 down.
    EXPECT_NEAR((l + r) / 2.0f, 160.0f, 2.0f);
    EXPECT_NEAR((t + b) / 2.0f, 120.0f, 4.0f);
    Begin(0xFF000000);
    Manager().DrawTextCentered(d, 40, 40, 280, 200, "HIH", 0xFFFFFFFF, font.Get(), false);
    ASSERT_TRUE(End().Bounds(White, &l, &t, &r, &b));
    EXPECT_LT(t, 60);  // top-aligned without the vertical flag

    // Three words in a rectangle one word wide: three lines.
    const int word = Manager().GetTextWidth(d, "HHH", 0, 0, font.Get()) + 3;
    // Adding 3 to the measured width gives back what GetTextWidth takes off. With 4 pixels to
    // spare the box holds one word but not two.
    Begin(0xFF000000);
    Manager().DrawTextInRect(d, 20, 20, 20 + word + 4, 220, "HHH HHH HHH", 0xFFFFFFFF, font.Get(), 0);
    ASSERT_TRUE(End().Bounds(White, &l, &t, &r, &b));
    EXPECT_LE(r, 20 + word + 4);
    const int line = font->GetTextMetrics().tmHeight;
    // The lit pixels run from the top of the first line's letters to the foot of the third's,
    // which is more than two line heights but less than three, as the letters do not fill their
    // line.
    EXPECT_GT(b - t, 2 * line);
    EXPECT_LT(b - t, 3 * line);
}

}  // namespace
