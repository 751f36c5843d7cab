// A display-mode change frees what the device's reset needs freed and brings it back afterwards.
#include <gtest/gtest.h>

#include "EngineRender/VideoTestSupport.h"
#include "Engine/Render/TextFont.h"
#include "Engine/Render/Texture.h"
#include "LogCapture.h"
#include "Shell/MainWindow.h"

namespace {

// Holds a default-pool texture, a font that has drawn and a reference to the swap chain while
// SetNewDisplayMode resets the device, then checks that texture and font still work and that no
// failed reset was logged.
class DisplayModeChangeTest : public videotest::GLVideoTest {
protected:
    void TearDown() override {
        // The font manager is a singleton that outlives the fixture, so its fonts go before the
        // base class tears down the video side they were made with.
        S3D::TextFontManager::GetInstance()->Clear();
        GLVideoTest::TearDown();
    }
    testsupport::LogCapture log;
};

TEST_F(DisplayModeChangeTest, DefaultPoolTexturesAndFontsSurviveTheReset) {
    if (!OpenGL()) GTEST_SKIP() << "no OpenGL device here";
    TextureDesc desc;
    desc.width = 8;
    desc.height = 8;
    desc.pool = D3DPOOL_DEFAULT;
    TRefPtr<CTexture> texture = CTexture::CreateTexture(desc, "mode_change_target");
    ASSERT_TRUE(texture);
    ASSERT_EQ(texture->GetState(), TEXTURESTATE_READY);
    S3D::TextFontManager* fonts = S3D::TextFontManager::GetInstance();
    TRefPtr<S3D::TextFont> font = fonts->GetFont(video->GetDevice(), "Tahoma", 16, 0);
    ASSERT_TRUE(font);
    fonts->DrawText(video->GetDevice(), "before", 10, 10, 0xFFFFFFFF, font.Get(), 0, false);
    IDirect3DSwapChain9* chain = nullptr;  // held, as the renderer holds it
    ASSERT_EQ(video->GetDevice()->GetSwapChain(0, &chain), D3D_OK);

    EXPECT_TRUE(SetNewDisplayMode(800, 600));
    EXPECT_EQ(log.Count("Video reset failed"), 0u) << log.Text();
    EXPECT_EQ(texture->GetState(), TEXTURESTATE_READY) << "reloaded after the reset";
    EXPECT_NE(texture->GetD3DTexture(), nullptr);
    EXPECT_GT(fonts->GetTextWidth(video->GetDevice(), "after", 0, 0, font.Get()), 0);
    // GetSwapChain added a reference that the test owns. It is given back only here, so the whole
    // mode change ran with the chain held.
    chain->Release();
}

}  // namespace
