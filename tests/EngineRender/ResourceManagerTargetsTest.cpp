// The resource manager's render targets: what construction sets up on a device, the size cap of
// named targets and their reuse, the setters and the restore (call order on the recording back
// end), and a clear through a target landing in its texture on the OpenGL back end.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Render/Frame.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/Video.h"
#include "GLTestSupport.h"
#include "VideoTestSupport.h"

namespace {

// Checks how render targets are sized, found by name, made current and restored. On the recording
// device a test calls Forget, performs one step, and counts the lines that mention a call, so what
// was recorded earlier does not blur the result. A plain test covers the manager with no device at
// all. On OpenGL, actual pixels show that drawing into a target reaches its texture and leaves the
// back buffer alone.
std::size_t CountOf(const std::vector<std::string>& lines, const std::string& text) {
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(text) != std::string::npos;
    }));
}

class ResourceManagerTargetsTest : public videotest::VideoTest {};

TEST_F(ResourceManagerTargetsTest, ConstructionOnADeviceSetsTheFogAndMakesTheWaterTargets) {
    ASSERT_TRUE(Create());
    auto resources = std::make_unique<CResourceManager>();
    const float* fog = video->GetFog();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(fog[i], CResourceManager::kInitialFog[i]) << i;
    for (const TRefPtr<CTexture>& target : {resources->GetSubWaterTarget(), resources->GetWaterTarget()}) {
        ASSERT_TRUE(target);
        EXPECT_EQ(target->GetWidth(), 512);
        EXPECT_EQ(target->GetHeight(), 512);
    }
    EXPECT_TRUE(resources->GetColorRamp()) << "the white ramp is made at construction";
    EXPECT_TRUE(resources->AreBattleResourcesLoaded());
    // A second creation keeps the pair, whatever the side asked for.
    CTexture* water = resources->GetWaterTarget().Get();
    EXPECT_TRUE(resources->CreateWaterTargets(64));
    EXPECT_EQ(resources->GetWaterTarget().Get(), water);
}

TEST_F(ResourceManagerTargetsTest, NamedTargetsAreCappedAt512AndFoundAgainByName) {
    ASSERT_TRUE(Create());
    CResourceManager resources;
    struct Case {
        std::uint16_t w, h, expectW, expectH;
    };
    // Both sides are halved together until neither exceeds 512, which keeps the proportions. 2048
    // by 100 is halved twice to 512 by 25, 600 by 600 becomes 300 by 300 rather than 512, and 1025
    // by 3 rounds down to 512 by 1.
    const Case cases[] = {{512, 512, 512, 512}, {2048, 100, 512, 25}, {600, 600, 300, 300},
                          {1024, 768, 512, 384}, {256, 128, 256, 128}, {1025, 3, 512, 1}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        // A new name for each case, because a name still in use would return its existing texture
        // instead of one of the wanted size.
        const std::string name = "target_" + std::to_string(n++);
        TRefPtr<CTexture> target = resources.CreateRenderTarget(c.w, c.h, D3DFMT_A8R8G8B8, name.c_str());
        ASSERT_TRUE(target);
        EXPECT_EQ(target->GetWidth(), c.expectW);
        EXPECT_EQ(target->GetHeight(), c.expectH);
    }
    TRefPtr<CTexture> first = resources.CreateRenderTarget(64, 64, D3DFMT_A8R8G8B8, "m_pUnitViewerTexture_RT");
    // Asks for another size and format under the same name. The name decides while the first
    // texture is alive, and the other arguments are ignored.
    TRefPtr<CTexture> again = resources.CreateRenderTarget(16, 16, D3DFMT_X8R8G8B8, "m_pUnitViewerTexture_RT");
    ASSERT_TRUE(first);
    EXPECT_EQ(first.Get(), again.Get()) << "the live texture of that name, unchanged";
    EXPECT_EQ(again->GetWidth(), 64);
}

TEST_F(ResourceManagerTargetsTest, SettersMakeTheTargetCurrentWithTheShadowDepthAndRestoreGoesBack) {
    ASSERT_TRUE(Create());
    CResourceManager resources;
    EXPECT_FALSE(resources.SetRenderTarget(nullptr));
    TextureDesc plain;
    plain.kind = 1;
    plain.width = plain.height = 8;
    plain.format = D3DFMT_A8R8G8B8;
    // A managed texture is valid but cannot be drawn into, so SetRenderTarget must refuse it just
    // as it refuses null.
    plain.pool = D3DPOOL_MANAGED;
    plain.levels = 1;
    TRefPtr<CTexture> notATarget = CTexture::CreateTexture(plain, nullptr);
    ASSERT_TRUE(notATarget);
    EXPECT_FALSE(resources.SetRenderTarget(notATarget));

    // Construction and the texture above recorded calls too; from here the lines belong to
    // SetWaterTarget alone.
    Forget();
    ASSERT_TRUE(resources.SetWaterTarget());
    std::vector<std::string> lines = Lines();
    EXPECT_GE(CountOf(lines, "SetRenderTarget"), 1u);
    EXPECT_GE(CountOf(lines, "SetDepthStencilSurface"), 1u);
    EXPECT_NE(resources.GetShadowDepthSurface(), nullptr) << "the depth kept beside the shadow map";
    Forget();
    EXPECT_TRUE(resources.RestoreRenderTarget());
    EXPECT_GE(CountOf(Lines(), "SetRenderTarget"), 1u);
    // The restore uses up the saved target. After another successful set it works again, as the
    // next two lines show.
    EXPECT_FALSE(resources.RestoreRenderTarget()) << "nothing left to restore";
    EXPECT_TRUE(resources.SetSubWaterTarget());
    EXPECT_TRUE(resources.RestoreRenderTarget());

    resources.ReleaseWaterTargets();
    // A setter whose target is gone reports failure instead of making a null target current.
    EXPECT_FALSE(resources.SetWaterTarget());
    EXPECT_FALSE(resources.SetSubWaterTarget());
    // The shadow map and the main render target are one texture under two getters.
    EXPECT_EQ(resources.GetShadowMapTarget().Get(), resources.GetMainRenderTarget().Get());
}

// Uses no fixture, so no device is created. The manager must still be constructible, with empty
// targets and setters that return false.
TEST(ResourceManagerWithoutDevice, ConstructionMakesNoDeviceObjectsAndTheSettersRefuse) {
    CResourceManager resources;
    EXPECT_FALSE(resources.GetWaterTarget());
    EXPECT_FALSE(resources.SetWaterTarget());
    EXPECT_FALSE(resources.SetSubWaterTarget());
    EXPECT_FALSE(resources.RestoreRenderTarget());
    EXPECT_FALSE(resources.GetShadowMapTarget());
}

class ResourceManagerTargetPixelTest : public videotest::GLVideoTest {
protected:
    // Sets the size in the constructor because that runs before SetUp, where a fixture normally
    // uses such values.
    ResourceManagerTargetPixelTest() { windowWidth = windowHeight = 32; }
};

TEST_F(ResourceManagerTargetPixelTest, AClearThroughTheTargetLandsInItsTexture) {
    if (!Open(true, 32, 32)) GTEST_SKIP() << "no OpenGL device here";
    CResourceManager resources;
    TRefPtr<CTexture> target = resources.CreateRenderTarget(32, 32, D3DFMT_A8R8G8B8, "pixel_target_rt");
    ASSERT_TRUE(target);
    // Black in the back buffer and another colour in the target, so a clear that went to the wrong
    // surface would show at once.
    video->Clear(0xFF000000u);
    ASSERT_TRUE(resources.SetRenderTarget(target));
    EXPECT_TRUE(video->ClearTarget(0xFF40A020u));
    // The back buffer has to be current again before it is read; the first check is that it is
    // still black.
    ASSERT_TRUE(resources.RestoreRenderTarget());
    UINT w = 0, h = 0;
    std::vector<DWORD> back = ReadBack(w, h);
    ASSERT_EQ(back.size(), 32u * 32u);
    // The mask drops alpha and compares colour alone.
    for (DWORD p : back) ASSERT_EQ(p & 0xFFFFFFu, 0u) << "the back buffer kept its own clear";

    ASSERT_TRUE(BeginFrame());
    IDirect3DDevice9* d = video->GetDevice();
    // Point sampling takes single texels, so no filtering can blend the colour being checked.
    for (D3DSAMPLERSTATETYPE s : {D3DSAMP_MINFILTER, D3DSAMP_MAGFILTER, D3DSAMP_MIPFILTER})
        d->SetSamplerState(0, s, D3DTEXF_POINT);
    video->SetZEnable(false);
    video->SetCulling(false);
    // Takes the first colour argument alone, by default the texture, so the vertex colour has no
    // part in the result.
    video->SetColorOp(0, D3DTOP_SELECTARG1);
    video->SetTexture(0, target->GetD3DTexture());
    gltest::RhwVertex v[4];
    // The quad has the size of both window and target, 32 by 32, so it covers every pixel read
    // back below.
    gltest::RhwQuad(v, 0, 0, 32.0f, 32.0f, 0.5f, 0xFFFFFFFF);
    video->SetFVF(gltest::kRhwFvf);
    EXPECT_EQ(video->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(gltest::RhwVertex)), D3D_OK);
    // Unbinds the texture so that the device does not keep the target bound as a source after the
    // draw.
    video->SetTexture(0, nullptr);
    EXPECT_TRUE(EndFrameScene());
    back = ReadBack(w, h);
    // Each pixel shows the target's clear colour 0xFF40A020 without its alpha, so the clear filled
    // the whole texture.
    for (DWORD p : back) ASSERT_EQ(p & 0xFFFFFFu, 0x40A020u);
}

}  // namespace
