// Labels: a missing text holds the error texture; a label wider than 256 pixels lands in a
// 512-texel texture whose texels outside the label's own pixels stay transparent.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "Engine/Render/TextTexture.h"
#include "FontTestSupport.h"
#include "LogCapture.h"
#include "TextureTestSupport.h"

namespace {

// The log member is built before SetUp runs, so its folder is there to take the error picture.
// That picture is written before the device starts and before a label can ask for it.
class TextTextureLabelTest : public fonttest::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (!fonttest::HaveTahoma()) GTEST_SKIP() << "the Tahoma-compatible font is not installed";
        std::filesystem::create_directories(log.Dir() / "KorvexSys");
        testsupport::WriteFile(log.Dir() / "KorvexSys" / "error.tga", texturetest::MakeTga(2, 2, 32));
        Start(false);
        ASSERT_TRUE(Open());
    }
    testsupport::LogCapture log;  // its folder is the working directory
};

TEST_F(TextTextureLabelTest, AMissingTextHoldsTheErrorTexture) {
    // Holding this reference keeps the error texture in the registry, so the labels must be given
    // this very object, and comparing pointers is enough.
    TRefPtr<CTexture> error = CTexture::GetTexture("KorvexSys\\error.tga", 0);
    ASSERT_TRUE(error);
    for (const char* text : {static_cast<const char*>(nullptr), ""}) {
        CTextTexture label(text, 12, 0xFFFFFF, "Tahoma", nullptr, false, false);
        EXPECT_EQ(label.GetTexture(), error.Get()) << (text ? "empty" : "null");
        EXPECT_EQ(label.GetPixelWidth(), 0);
        EXPECT_EQ(label.GetPixelHeight(), 0);
    }
}

TEST_F(TextTextureLabelTest, AWideLabelIsTransparentOutsideItsPixels) {
    CTextTexture label("The quick brown fox jumps over the lazy dog", 14, 0xFFFFFF, "Tahoma", nullptr, false, false);
    const int pw = label.GetPixelWidth(), ph = label.GetPixelHeight();
    // The sides checked below, 512 and 32, follow from these ranges. Should the installed font
    // measure differently, the test stops here instead of blaming the texture.
    ASSERT_GT(pw, 256);
    ASSERT_LE(pw, 512);
    ASSERT_GT(ph, 16);
    ASSERT_LE(ph, 32);
    EXPECT_EQ(label.GetTextureWidth(), 512);
    EXPECT_EQ(label.GetTextureHeight(), 32);
    CTexture* texture = label.GetTexture();
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(texture->GetWidth(), 512);
    ASSERT_EQ(texture->GetHeight(), 32);
    D3DLOCKED_RECT locked{};
    ASSERT_TRUE(texture->Lock(0, locked));
    int lit = 0, strayOutside = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 512; ++x) {
            // Rows lie Pitch bytes apart, which may be more than 512 texels, so the row is found
            // in bytes and only then read as 32-bit texels.
            const std::uint32_t texel =
                reinterpret_cast<const std::uint32_t*>(static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch)[x];
            if (x < pw && y < ph) lit += texel != 0;
            else strayOutside += texel != 0;
        }
    texture->Unlock();
    // A wholly blank texture would pass the check for stray texels, so a fair number of lit ones
    // is required too.
    EXPECT_GT(lit, 100);
    EXPECT_EQ(strayOutside, 0);
}

}  // namespace
