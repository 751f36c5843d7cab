// The GDI-shaped text calls over FreeType and fontconfig: face choice and substitution, the
// process's font files, measurement and drawing into DIB sections, in the code page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "FontFiles.h"
#include "Platform/Text/FontFace.h"
#include "Platform/Text/Gdi.h"
#include "TestSupport.h"

namespace {

// The sink is a plain function with no room for state, so messages collect in a global that the
// test using it must clear first.
std::vector<std::string> g_messages;
void Keep(const char* text) { g_messages.push_back(text); }

class GdiTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fonttest::HaveTahoma()) GTEST_SKIP() << "the Tahoma-compatible font is not installed";
        dc = CreateCompatibleDC(nullptr);
        BITMAPINFO info{};
        info.bmiHeader.biSize = 40;
        info.bmiHeader.biWidth = kSide;
        // A negative height makes the rows run from the top down. At 32 bits there is no row
        // padding either, so pixel (x, y) is simply pixels[y * kSide + x].
        info.bmiHeader.biHeight = -kSide;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(dib, nullptr);
        pixels = static_cast<std::uint32_t*>(bits);
        SelectObject(dc, dib);
    }
    void TearDown() override {
        // The context goes first, because an object still selected into one cannot be deleted.
        if (dc) DeleteDC(dc);
        if (dib) DeleteObject(dib);
        for (HFONT f : fonts) DeleteObject(f);
    }
    HFONT Font(const char* face, int height, int weight = FW_NORMAL) {
        HFONT f = CreateFontA(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, VARIABLE_PITCH, face);
        // Handles are kept for TearDown, so tests can pass the result straight to SelectObject.
        if (f) fonts.push_back(f);
        return f;
    }
    SIZE Extent(const std::string& text) {
        SIZE size{};
        EXPECT_TRUE(GetTextExtentPoint32A(dc, text.data(), int(text.size()), &size));
        return size;
    }
    // Counts pixels whose lowest colour byte is at least 16, which is enough for white or grey
    // text on black. The right and bottom edges are exclusive, and the rectangle must lie within
    // the bitmap, as no bounds are checked.
    int LitPixels(int left, int top, int right, int bottom) const {
        int lit = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) lit += (pixels[y * kSide + x] & 0xF0) != 0;
        return lit;
    }

    static constexpr int kSide = 128;
    HDC dc = nullptr;
    HBITMAP dib = nullptr;
    std::uint32_t* pixels = nullptr;
    std::vector<HFONT> fonts;
};

TEST_F(GdiTextTest, TahomaResolvesToThePinnedFileRegularAndBold) {
    const auto regular = Platform::ScaledFont::Create("Tahoma", -16, FW_NORMAL, false);
    const auto bold = Platform::ScaledFont::Create("Tahoma", -16, FW_BOLD, false);
    ASSERT_TRUE(regular && bold);
    EXPECT_EQ(regular->File(), fonttest::kTahomaFile);
    EXPECT_EQ(regular->Family(), "Tahoma");
    EXPECT_NE(bold->File(), regular->File());  // the bold face of its own, not a synthetic one
    EXPECT_GT(bold->MeasureWidth("Hamburg", 7), regular->MeasureWidth("Hamburg", 7));
}

TEST_F(GdiTextTest, HeightsFollowTheWindowsRules) {
    // Negative: the character height; positive: the cell height.
    struct Case {
        int height;
        // A positive height must give exactly that cell. A negative one sizes the characters and
        // the face adds its own room above them, so a range is allowed: -10 may give a cell of 11
        // to 14.
        int cellMin, cellMax;
    } const cases[] = {{-10, 11, 14}, {-20, 22, 27}, {12, 12, 12}, {30, 30, 30}};
    for (const Case& c : cases) {
        SelectObject(dc, Font("Tahoma", c.height));
        TEXTMETRICA m{};
        ASSERT_TRUE(GetTextMetricsA(dc, &m));
        EXPECT_GE(m.tmHeight, c.cellMin) << c.height;
        EXPECT_LE(m.tmHeight, c.cellMax) << c.height;
        EXPECT_EQ(m.tmHeight, m.tmAscent + m.tmDescent);
        EXPECT_EQ(Extent("Ay").cy, m.tmHeight);
    }
}

TEST_F(GdiTextTest, WidthsAddUpPerCharacter) {
    SelectObject(dc, Font("Tahoma", -12));
    const SIZE i = Extent("i"), w = Extent("W"), iw = Extent("iWi");
    EXPECT_GT(i.cx, 0);
    EXPECT_GT(w.cx, i.cx);
    // The sum holds exactly, so neither kerning nor fractional advances may enter the measurement.
    EXPECT_EQ(iw.cx, 2 * i.cx + w.cx);
    EXPECT_EQ(Extent("").cx, 0);
    // Control bytes take no room.
    EXPECT_EQ(Extent(std::string("i\x01i", 3)).cx, 2 * i.cx);
}

TEST_F(GdiTextTest, OpaqueTextIsWhiteOnBlackInsideTheBitmap) {
    // The mid grey is neither the text nor the ground colour, so a pixel that still has it was not
    // drawn on.
    std::fill(pixels, pixels + kSide * kSide, 0x00808080u);
    SelectObject(dc, Font("Tahoma", -20));
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkColor(dc, RGB(0, 0, 0));
    const SIZE e = Extent("HH");
    // With ETO_OPAQUE and no rectangle, the text's own cell is filled with the background colour.
    ASSERT_TRUE(ExtTextOutA(dc, 4, 4, ETO_OPAQUE, nullptr, "HH", 2, nullptr));
    EXPECT_GT(LitPixels(4, 4, 4 + e.cx, 4 + e.cy), 20);
    // Row 4 + e.cy is the first one below the cell.
    EXPECT_EQ(pixels[(4 + e.cy) * kSide + 2], 0x00808080u);  // outside the cell: untouched
    bool grey = false;
    for (int y = 4; y < 4 + e.cy; ++y)
        for (int x = 4; x < 4 + e.cx; ++x) {
            const std::uint32_t p = pixels[y * kSide + x] & 0xFFFFFF;
            const int r = int(p >> 16), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
            EXPECT_TRUE(r == g && g == b) << std::hex << p;  // white text, black ground
            grey = grey || (r > 0 && r < 255);
        }
    EXPECT_TRUE(grey);  // anti-aliased edges
}

TEST_F(GdiTextTest, DrawingPastTheEdgesIsClipped) {
    SelectObject(dc, Font("Tahoma", -40));
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkColor(dc, 0);
    // With a side of 128 these positions cross the top left corner, cross the bottom right corner
    // at 118, and miss the bitmap on either side. The calls must succeed in all four cases.
    for (int at : {-30, kSide - 10, 1000, -1000})
        EXPECT_TRUE(ExtTextOutA(dc, at, at, ETO_OPAQUE, nullptr, "WWWW", 4, nullptr));
}

TEST_F(GdiTextTest, AccentedBytesOfTheCodePageHaveGlyphs) {
    SelectObject(dc, Font("Tahoma", -20));
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkColor(dc, 0);
    for (unsigned char c : {0xE9, 0xF1, 0xC7, 0xFC, 0x80 /* euro */}) {
        // Cleared for each byte, so that pixels of the previous letter are not counted.
        std::fill(pixels, pixels + kSide * kSide, 0u);
        const char ch = char(c);
        const SIZE e = Extent(std::string(1, ch));
        EXPECT_GT(e.cx, 0) << int(c);
        ExtTextOutA(dc, 0, 0, ETO_OPAQUE, nullptr, &ch, 1, nullptr);
        EXPECT_GT(LitPixels(0, 0, e.cx, e.cy), 5) << int(c);
    }
    // An accent over the letter: é lights pixels above where e does.
    const auto font = Platform::ScaledFont::Create("Tahoma", -20, FW_NORMAL, false);
    // A larger top means that the glyph reaches higher above the baseline.
    EXPECT_GT(font->Glyph(0xE9).top, font->Glyph('e').top);
}

TEST_F(GdiTextTest, MissingFaceFallsBackWithOneMessage) {
    g_messages.clear();
    Platform::SetFontMessageSink(&Keep);
    ASSERT_NE(Font("No Such Face Zq", -12), nullptr);
    // A second size of the same missing face must still give a font but no second message: the
    // report is made per face name, not per request.
    ASSERT_NE(Font("No Such Face Zq", -20), nullptr);
    // The sink is removed before the fatal check on the count, which could leave the test early
    // and keep it installed for later tests.
    Platform::SetFontMessageSink(nullptr);
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_NE(g_messages[0].find("No Such Face Zq"), std::string::npos);
    EXPECT_FALSE(Platform::HasFontFamily("No Such Face Zq"));
    LOGFONTA request{};
    std::strcpy(request.lfFaceName, "No Such Face Zq");
    int calls = 0;
    // Returning 1 would let the enumeration go on. The count stays 0, so the fallback face is not
    // passed off as the family asked for.
    EnumFontFamiliesExA(dc, &request, [](const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM p) {
        ++*reinterpret_cast<int*>(p);
        return 1;
    }, reinterpret_cast<LPARAM>(&calls), 0);
    EXPECT_EQ(calls, 0);
}

TEST_F(GdiTextTest, FontFilesStayUntilRemovedAsOftenAsAdded) {
    testsupport::ScopedTempDir dir;
    // The new name has six letters like "Tahoma", since the renaming is done in place and must not
    // shift the font's tables.
    testsupport::WriteFile("renamed.ttf", fonttest::RenamedTahoma("Qwfpgj"));
    testsupport::WriteFile("junk.ttf", "not a font at all");
    EXPECT_EQ(AddFontResourceA("junk.ttf"), 0);
    EXPECT_FALSE(Platform::HasFontFamily("Qwfpgj"));
    EXPECT_EQ(AddFontResourceA("renamed.ttf"), 1);
    // Adding the same file twice counts up to two. The first removal brings it to one and the
    // family stays, the second drops it, and a third has nothing left to remove.
    EXPECT_EQ(AddFontResourceA("renamed.ttf"), 1);
    EXPECT_TRUE(Platform::HasFontFamily("qwfpgj"));  // family names ignore case
    EXPECT_TRUE(RemoveFontResourceA("renamed.ttf"));
    EXPECT_TRUE(Platform::HasFontFamily("Qwfpgj"));
    EXPECT_TRUE(RemoveFontResourceA("renamed.ttf"));
    EXPECT_FALSE(Platform::HasFontFamily("Qwfpgj"));
    EXPECT_FALSE(RemoveFontResourceA("renamed.ttf"));
    EXPECT_TRUE(Platform::HasFontFamily("Tahoma"));  // the standard folders survive the rebuild
}

TEST(GdiMulDiv, RoundsHalfAwayFromZero) {
    // 10 * 96 / 72 is 13.33 and gives 13, while 3 / 2 gives 2 and -3 / 2 gives -2. A zero divisor
    // gives -1, and so does 0x40000000 * 4, whose result of 2^32 does not fit an int.
    struct Case {
        int a, b, c, want;
    } const cases[] = {{12, 96, 72, 16}, {10, 96, 72, 13}, {7, 96, 72, 9}, {-7, 96, 72, -9},
                       {1, 3, 2, 2},     {-1, 3, 2, -2},   {5, 1, 0, -1},  {0x40000000, 4, 1, -1}};
    for (const Case& k : cases) EXPECT_EQ(MulDiv(k.a, k.b, k.c), k.want) << k.a << "*" << k.b << "/" << k.c;
}

TEST(GdiObjects, SelectedObjectsCannotBeDeleted) {
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma");
    ASSERT_NE(font, nullptr);
    // The handle returned is the font selected before. Putting it back is what frees the new font
    // for deletion.
    HGDIOBJ stock = SelectObject(dc, font);
    EXPECT_FALSE(DeleteObject(font));
    EXPECT_EQ(SelectObject(dc, stock), font);
    EXPECT_TRUE(DeleteObject(font));
    // Without a bitmap the context measures but draws nowhere.
    HFONT other = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma");
    SelectObject(dc, other);
    EXPECT_TRUE(ExtTextOutA(dc, 0, 0, ETO_OPAQUE, nullptr, "abc", 3, nullptr));
    // Deleting the context also ends its hold on the selected font, so the delete after it
    // succeeds without selecting another font first.
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_TRUE(DeleteObject(other));
    BITMAPINFO bad{};
    bad.bmiHeader.biWidth = 16;
    bad.bmiHeader.biHeight = 16;
    bad.bmiHeader.biBitCount = 24;
    // A non-null start value shows that a refused bitmap resets the caller's pointer.
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateDIBSection(nullptr, &bad, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
}

}  // namespace

namespace {

// Fonts are made once per request while the installed set stays the same; adding a font file
// makes every earlier answer stale.
TEST_F(GdiTextTest, EqualRequestsShareAFontUntilTheFontsChange) {
    auto a = Platform::ScaledFont::Create("Tahoma", -13, FW_NORMAL, false);
    auto b = Platform::ScaledFont::Create("Tahoma", -13, FW_NORMAL, false);
    ASSERT_NE(a, nullptr);
    // This compares pointers: both requests must return the very same object, not just equal
    // fonts.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, Platform::ScaledFont::Create("Tahoma", -14, FW_NORMAL, false));
    EXPECT_NE(a, Platform::ScaledFont::Create("Tahoma", -13, FW_BOLD, false));

    // Six letters again, as the in-place renaming needs, and a name not used by the other tests,
    // because added font files belong to the whole process.
    const std::string family = "Zqwvxy";
    EXPECT_FALSE(Platform::HasFontFamily(family.c_str()));
    testsupport::ScopedTempDir dir;
    const std::string file = (dir.Path() / "renamed.ttf").string();
    testsupport::WriteFile(file, fonttest::RenamedTahoma(family));
    ASSERT_GT(AddFontResourceA(file.c_str()), 0);
    EXPECT_TRUE(Platform::HasFontFamily(family.c_str()));
    // The test still holds the old font, so its address cannot be reused and a different pointer
    // really means a new object.
    EXPECT_NE(Platform::ScaledFont::Create("Tahoma", -13, FW_NORMAL, false), a);
    // Removing the file puts the process's font set back for whatever test runs next.
    EXPECT_TRUE(RemoveFontResourceA(file.c_str()));
    EXPECT_FALSE(Platform::HasFontFamily(family.c_str()));
}

}  // namespace
