// A render-target texture made current through CTexture on the OpenGL back end: a clear while it is
// the target lands in the texture and not in the back buffer, and the back buffer is the target
// again after the restore. The level surface the texture hands out must stay alive while the device
// uses it. Skipped where no OpenGL device can be
// made.
#include <gtest/gtest.h>

#include <vector>

#include "Engine/Render/Frame.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/Video.h"
#include "GLTestSupport.h"
#include "VideoTestSupport.h"

namespace {

constexpr int kSide = 32;

TRefPtr<CTexture> Target(const char* name) {
    TextureDesc desc;
    desc.kind = 1;
    desc.width = desc.height = kSide;
    desc.format = D3DFMT_A8R8G8B8;
    desc.pool = D3DPOOL_DEFAULT;
    desc.levels = 1;
    desc.usage = D3DUSAGE_RENDERTARGET;
    return CTexture::CreateTexture(desc, name);
}

class TextureTargetPixelTest : public videotest::GLVideoTest {
protected:
    TextureTargetPixelTest() { windowWidth = windowHeight = kSide; }
};

TEST_F(TextureTargetPixelTest, ClearGoesIntoTheTargetTextureNotTheBackBuffer) {
    if (!Open(true, kSide, kSide)) GTEST_SKIP() << "no OpenGL device here";
    TRefPtr<CTexture> target = Target("target_rt");
    ASSERT_TRUE(target);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        video->Clear(0xFF000000u);
        ASSERT_TRUE(target->SetAsRenderTarget(nullptr));
        EXPECT_TRUE(video->ClearTarget(0xFF3060C0u));
        ASSERT_TRUE(video->RestoreRenderTarget());
        UINT w = 0, h = 0;
        std::vector<DWORD> back = ReadBack(w, h);
        ASSERT_EQ(back.size(), std::size_t(kSide) * kSide);
        for (DWORD p : back) ASSERT_EQ(p & 0xFFFFFFu, 0u) << "the back buffer kept its own clear";
        // The texture's texels, drawn over the whole back buffer.
        ASSERT_TRUE(BeginFrame());
        IDirect3DDevice9* d = video->GetDevice();
        for (D3DSAMPLERSTATETYPE s : {D3DSAMP_MINFILTER, D3DSAMP_MAGFILTER, D3DSAMP_MIPFILTER})
            d->SetSamplerState(0, s, D3DTEXF_POINT);
        video->SetZEnable(false);
        video->SetCulling(false);
        video->SetColorOp(0, D3DTOP_SELECTARG1);
        video->SetTexture(0, target->GetD3DTexture());
        gltest::RhwVertex v[4];
        gltest::RhwQuad(v, 0, 0, float(kSide), float(kSide), 0.5f, 0xFFFFFFFF);
        video->SetFVF(gltest::kRhwFvf);
        EXPECT_EQ(video->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(gltest::RhwVertex)), D3D_OK);
        video->SetTexture(0, nullptr);
        EXPECT_TRUE(EndFrameScene());
        back = ReadBack(w, h);
        for (DWORD p : back) ASSERT_EQ(p & 0xFFFFFFu, 0x3060C0u);
    }
}

}  // namespace
