// The map modes' device canvas on OpenGL: the generated territory information picture loaded as
// the game loads it and a card cut from it, read back from the frame.
#include <gtest/gtest.h>

#include "EngineRender/FontTestSupport.h"
#include "Manager/Scene/InformationFilterRenderers.h"
#include "tools/ModelGen/MapModesAtlas.h"

namespace {

using fonttest::Channel;

class InformationFilterGLTest : public fonttest::RenderTest {};

TEST_F(InformationFilterGLTest, CardFromTheGeneratedPicture) {
    Start(true);
    if (!Open(800, 600)) GTEST_SKIP() << "no OpenGL device";
    std::string error;
    ASSERT_TRUE(mapmodesgen::WriteTerritoryInfoAtlas(dir.Path(), &error)) << error;
    IInformationFilterCanvas canvas;
    TRefPtr<CTexture> atlas = canvas.LoadTexture(infoatlas::kPictureName);
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->GetWidth(), infoatlas::kWidth);
    EXPECT_EQ(atlas->GetHeight(), infoatlas::kHeight);
    EXPECT_FALSE(canvas.LoadTexture("MAN\\Textures\\Interface\\Game Interface\\Missing.dds"));

    Begin(0xFF000000);
    for (D3DSAMPLERSTATETYPE s : {D3DSAMP_MINFILTER, D3DSAMP_MAGFILTER, D3DSAMP_MIPFILTER})
        video->GetDevice()->SetSamplerState(0, s, D3DTEXF_POINT);
    // The card at pixel (80, 60), one texel per pixel: frame, then nation 2's band over its top.
    canvas.DrawSprite(atlas.Get(), infoatlas::kCardFrame, 0.1f, 0.1f, 0.0f, 0.0f);
    canvas.DrawSprite(atlas.Get(), infoatlas::kCardBanner[2], 0.1f, 0.1f, 0.0f, 0.0f);
    // A badge at a given size.
    canvas.DrawSprite(atlas.Get(), infoatlas::kAffinity[3], 0.75f, 0.75f, 0.1f, 0.1f);
    video->SetTexture(0, nullptr);
    const fonttest::Pixels p = End();
    ASSERT_EQ(p.width, 800u);
    ASSERT_EQ(p.height, 600u);

    const std::uint32_t rim = p.At(81, 60 + 40), body = p.At(80 + 130, 60 + 50), band = p.At(80 + 100, 60 + 8);
    EXPECT_GT(Channel(rim, 16), 150) << std::hex << rim;
    EXPECT_GT(Channel(rim, 8), 100) << std::hex << rim;
    EXPECT_LT(Channel(body, 16), 80) << std::hex << body;
    EXPECT_GT(Channel(body, 0), 20) << std::hex << body;
    EXPECT_GT(Channel(band, 16), Channel(band, 8) + 40) << std::hex << band;
    // The frame ends where its region ends: 264 texels wide.
    int left = 0, top = 0, right = 0, bottom = 0;
    const auto gold = [](std::uint32_t c) { return Channel(c, 16) > 150 && Channel(c, 8) > 100 && Channel(c, 0) < 110; };
    ASSERT_TRUE(p.Bounds(gold, &left, &top, &right, &bottom));
    EXPECT_NEAR(left, 80, 1);
    EXPECT_NEAR(right, 80 + 263, 2);
    // The blue badge fills the middle of its square.
    const std::uint32_t badge = p.At(640, 480);
    EXPECT_GT(Channel(badge, 0), Channel(badge, 16) + 60) << std::hex << badge;
}

}  // namespace
