// Labels rasterised into textures: the fit loop, power-of-two sides capped at 1024 (a longer label
// is cut), the texel rule (lit pixels in the label's colour, the rest transparent), faces brought
// by a font file, and the shared bitmap's users.
#include <gtest/gtest.h>

#include <memory>

#include "Engine/Render/TextTexture.h"
#include "FontTestSupport.h"
#include "LogCapture.h"
#include "Platform/Text/FontFace.h"

namespace {

// Texels gives an empty vector for a null texture or a refused lock, so the tests assert that the
// texture exists before they index the result.
class TextTextureTest : public fonttest::RecordingFontTest {
protected:
    // Every texel of level 0, rows of the texture's width.
    std::vector<std::uint32_t> Texels(CTexture* texture) {
        std::vector<std::uint32_t> out;
        D3DLOCKED_RECT locked{};
        if (!texture || !texture->Lock(0, locked)) return out;
        // Reads go through Pitch, but the result is packed: texel (x, y) is found at y * width +
        // x.
        for (int y = 0; y < texture->GetHeight(); ++y)
            for (int x = 0; x < texture->GetWidth(); ++x)
                out.push_back(reinterpret_cast<const std::uint32_t*>(static_cast<const BYTE*>(locked.pBits) +
                                                                     y * locked.Pitch)[x]);
        texture->Unlock();
        return out;
    }
};

// A side is the smallest power of two that holds the pixels, at least 2 and at most 1024: 20 gives
// 32, an exact 32 stays, 0 gives 2 and 5000 is held at 1024.
TEST(TextTextureSides, PowersOfTwoFromTwoToTheCap) {
    struct Case {
        int pixels, side;
    } const cases[] = {{0, 2}, {1, 2}, {2, 2}, {3, 4}, {20, 32}, {32, 32}, {300, 512}, {1024, 1024}, {5000, 1024}};
    for (const Case& c : cases) EXPECT_EQ(CFontRasterizer::TextureSide(c.pixels), c.side) << c.pixels;
}

TEST_F(TextTextureTest, LitPixelsTakeTheColourAndTheRestIsTransparent) {
    // Red and blue change places between the two forms. 0x336699 has red 0x99 in its low byte,
    // green 0x66 and blue 0x33, and becomes the opaque texel 0xFF996633.
    struct Case {
        std::uint32_t colour;  // red in the low byte
        std::uint32_t texel;
    } const cases[] = {{0x0000FF, 0xFFFF0000}, {0xFF0000, 0xFF0000FF}, {0x336699, 0xFF996633}};
    for (const Case& c : cases) {
        CTextTexture label("Hola", 14, c.colour, "Tahoma", nullptr, false, false);
        CTexture* texture = label.GetTexture();
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetWidth(), CFontRasterizer::TextureSide(label.GetPixelWidth()));
        EXPECT_EQ(texture->GetHeight(), CFontRasterizer::TextureSide(label.GetPixelHeight()));
        EXPECT_EQ(texture->GetFormat(), D3DFMT_A8R8G8B8);
        const std::vector<std::uint32_t> texels = Texels(texture);
        int lit = 0;
        for (int y = 0; y < texture->GetHeight(); ++y)
            for (int x = 0; x < texture->GetWidth(); ++x) {
                const std::uint32_t t = texels[std::size_t(y) * texture->GetWidth() + std::size_t(x)];
                // Text is either fully lit or absent: a half-covered edge texel with a blended
                // colour or a partial alpha would fail here.
                ASSERT_TRUE(t == 0 || t == c.texel) << std::hex << t;
                if (t) {
                    ++lit;
                    EXPECT_LT(x, label.GetPixelWidth());
                    EXPECT_LT(y, label.GetPixelHeight());
                }
            }
        // The loop above also accepts a blank texture, so some lit texels are asked for.
        EXPECT_GT(lit, 20);
        EXPECT_FLOAT_EQ(label.GetRelativeWidth(), float(label.GetPixelWidth()) / float(video->GetViewportWidth()));
    }
}

TEST_F(TextTextureTest, FitShrinksUntilTheHeightIsAtMostTheSize) {
    // The last argument asks for the fit. The loop lowers the point size until the label is no
    // higher than the size asked for, so the final size ends below 20.
    CTextTexture fitted("Shrink me", 20, 0xFFFFFF, "Tahoma", nullptr, true, true);
    EXPECT_LE(fitted.GetPixelHeight(), 20);
    EXPECT_LT(fitted.GetFinalPointSize(), 20);
    // Without fit the loop runs once, but its single step down still applies.
    CTextTexture once("Shrink me", 20, 0xFFFFFF, "Tahoma", nullptr, true, false);
    // One pass takes one step, 20 to 19, and the label is left higher than 20.
    EXPECT_EQ(once.GetFinalPointSize(), 19);
    EXPECT_GT(once.GetPixelHeight(), 20);
    // The rasterizer used by itself, with the same arguments, must come to the same sizes as the
    // label.
    CFontRasterizer measured("Shrink me", 20, 0xFFFFFF, "Tahoma", nullptr, true, true);
    EXPECT_EQ(measured.GetPixelWidth(), fitted.GetPixelWidth());
    EXPECT_EQ(measured.GetTextureWidth(), fitted.GetTextureWidth());
    EXPECT_EQ(measured.GetTextureHeight(), fitted.GetTextureHeight());
}

TEST_F(TextTextureTest, ALabelWiderThanTheCapIsCut) {
    // GetPixelWidth keeps the full width of the 200 letters, while the texture stops at 1024. A
    // caller that works out texture coordinates from the pixel width must allow for the cut.
    const std::string text(200, 'W');
    CTextTexture label(text.c_str(), 16, 0xFFFFFF, "Tahoma", nullptr, false, false);
    ASSERT_NE(label.GetTexture(), nullptr);
    EXPECT_GT(label.GetPixelWidth(), 1024);
    EXPECT_EQ(label.GetTexture()->GetWidth(), 1024);
    // Columns 1008 to 1023 are the last sixteen. Lit texels there show that the label was cut at
    // the edge, not left out or shrunk.
    const std::vector<std::uint32_t> texels = Texels(label.GetTexture());
    int nearEdge = 0;  // the text runs on to the texture's last columns
    for (int y = 0; y < label.GetTexture()->GetHeight(); ++y)
        for (int x = 1008; x < 1024; ++x) nearEdge += texels[std::size_t(y) * 1024 + std::size_t(x)] != 0;
    EXPECT_GT(nearEdge, 0);
}

TEST_F(TextTextureTest, AMissingFaceIsLoggedAndLeavesNoTexture) {
    testsupport::LogCapture log;
    // A text with a face that cannot be found gives no texture at all, unlike an empty text, which
    // gets the error texture. The message appears once even though the fit loop is asked for.
    CTextTexture label("abc", 12, 0xFFFFFF, "Absent Face Zz", "Fonts\\absent.ttf", false, true);
    EXPECT_EQ(label.GetTexture(), nullptr);
    EXPECT_EQ(label.GetPixelWidth(), 0);
    EXPECT_EQ(label.GetPixelHeight(), 0);
    EXPECT_EQ(log.Count("No se pudo inicializar la fuente Absent Face Zz"), 1u);
    CFontRasterizer none(nullptr, 12, 0, "Tahoma", nullptr, false, true);
    EXPECT_EQ(none.GetPixelWidth(), 0);
    EXPECT_EQ(none.GetTextureWidth(), 0);
}

TEST_F(TextTextureTest, AFaceBroughtByItsFontFileIsDrawn) {
    std::filesystem::create_directories("Fonts");
    // The file is written as Brought.ttf and asked for below as brought.ttf, so the lookup must
    // ignore case. The path cache is cleared so that the new folder is seen.
    testsupport::WriteFile(std::filesystem::path("Fonts") / "Brought.ttf", fonttest::RenamedTahoma("Brtfce"));
    ClearLoosePathCache();
    // If the family were known already, the label could be drawn without reading the file and the
    // test would prove nothing.
    EXPECT_FALSE(Platform::HasFontFamily("Brtfce"));
    CTextTexture label("abc", 14, 0xFFFFFF, "Brtfce", "Fonts\\brought.ttf", false, false);
    ASSERT_NE(label.GetTexture(), nullptr);
    EXPECT_GT(label.GetPixelWidth(), 10);
    EXPECT_TRUE(Platform::HasFontFamily("Brtfce"));
}

TEST_F(TextTextureTest, TheSharedBitmapLivesWhileALabelDoes) {
    // The count is shared by the whole process, so the test compares against its starting value.
    const int before = CTextTexture::GetSharedUsers();
    std::vector<std::unique_ptr<CTextTexture>> labels;
    for (const char* text : {"one", "two", "three", "four"})
        labels.push_back(std::make_unique<CTextTexture>(text, 12, 0xFFFFFF, "Tahoma", nullptr, false, false));
    EXPECT_EQ(CTextTexture::GetSharedUsers(), before + 4);
    // Three labels give up their use while the objects live on. Their destructors must not give it
    // up again, so clear() below lowers the count by one, for the fourth label.
    for (int i = 0; i < 3; ++i) labels[std::size_t(i)]->Release();
    EXPECT_EQ(CTextTexture::GetSharedUsers(), before + 1);
    labels[0]->Release();  // a second release gives nothing back
    EXPECT_EQ(CTextTexture::GetSharedUsers(), before + 1);
    labels.clear();
    EXPECT_EQ(CTextTexture::GetSharedUsers(), before);
    // A label without text does not become a user of the bitmap, so the count stays where it was.
    CTextTexture empty(nullptr, 12, 0xFFFFFF, "Tahoma", nullptr, false, false);
    EXPECT_EQ(empty.GetPixelWidth(), 0);
    EXPECT_EQ(CTextTexture::GetSharedUsers(), before);
}

}  // namespace
