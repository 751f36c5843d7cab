// The water pictures and surface drawn on the OpenGL back end. A small height field rises out of
// water at height 0 behind a post standing in the water, red above and blue below, seen from a low
// camera. The refraction and reflection pictures are rendered through the water passes, the
// surface is drawn over the finished scene, and the back buffer is read: above the water line the
// post shows red over blue; below it its mirror image shows blue (the post's foot) nearest the
// water line and red further down. Skipped where no OpenGL device can be made.
#include <gtest/gtest.h>

#include <vector>

#include "../EngineRender/LooseProgramsTestSupport.h"
#include "Engine/Effects/BattleWater.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/ShaderPass.h"
#include "Engine/Scene/Battle/WaterReflection.h"
#include "Engine/Scene/SceneManager.h"
#include "TestSupport.h"

namespace {

constexpr int kPixels = 128;
constexpr float kWater = 0.0f;
constexpr DWORD kSky = 0xFF606060, kRed = 0xFFE02020, kBlue = 0xFF2020E0, kGround = 0xFF20A020;
const D3DMATRIX kIdentity = {{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}};

struct Vertex {
    float x, y, z;
    DWORD colour;
};

int Channel(DWORD c, int shift) { return int((c >> shift) & 0xFF); }
bool Reddish(DWORD c) { return Channel(c, 16) > Channel(c, 0) + 12; }
bool Bluish(DWORD c) { return Channel(c, 0) > Channel(c, 16) + 12; }

// Fixed-function geometry in world space.
void DrawTriangles(C_Video* video, const std::vector<Vertex>& vertices) {
    video->ResetRenderStates();
    CVertexShader::Reset();
    CPixelShader::Reset();
    T_PassSet::ForgetLastApplied();
    IDirect3DDevice9* device = video->GetDevice();
    video->SetWorldMatrix(&kIdentity);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    video->SetCulling(false);
    video->SetZEnable(true);
    video->SetZWrite(true);
    video->SetAlphaBlend(false);
    video->SetColorOp(0, D3DTOP_SELECTARG1);
    video->SetColorArg(0, 0, D3DTA_DIFFUSE);
    video->SetAlphaOp(0, D3DTOP_SELECTARG1);
    video->SetAlphaArg(0, 0, D3DTA_DIFFUSE);
    video->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    video->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(vertices.size() / 3), vertices.data(), sizeof(Vertex));
}

// The post: x -6..6 at z 0, red from y 10 to 20, blue from 0 to 10.
std::vector<Vertex> Post() {
    std::vector<Vertex> v;
    auto quad = [&v](float y0, float y1, DWORD c) {
        const Vertex a{-6, y0, 0, c}, b{-6, y1, 0, c}, d{6, y1, 0, c}, e{6, y0, 0, c};
        v.insert(v.end(), {a, b, d, a, d, e});
    };
    quad(kWater, kWater + 10, kBlue);
    quad(kWater + 10, kWater + 20, kRed);
    return v;
}

// The height field: 8 x 8 cells from z 30 to 110, rising from 4 below the water to 8 above it.
std::vector<Vertex> HeightField() {
    std::vector<Vertex> v;
    auto height = [](int i, int j) { return kWater - 4.0f + 1.5f * float(j) + 0.3f * float((i * 3 + j) % 4); };
    auto at = [&](int i, int j) { return Vertex{-40.0f + 10.0f * float(i), height(i, j), 30.0f + 10.0f * float(j), kGround}; };
    for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 8; ++i) v.insert(v.end(), {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1), at(i + 1, j)});
    return v;
}

class PictureDraw final : public IWaterSceneDraw {
public:
    explicit PictureDraw(C_Video* video) : m_video(video) {}
    void ActivateWaterLight() override {}
    void DrawRefractionTerrain() override { DrawTriangles(m_video, HeightField()); }
    void DrawBelowWaterPieces(bool) override {}
    void DrawReflectionSky() override {}
    void DrawReflectionTerrain(bool, bool) override { DrawTriangles(m_video, HeightField()); }
    void DrawNearReflectionPieces() override { DrawTriangles(m_video, Post()); }
    void DrawReflectionTrees() override {}
    void DrawReflectionMorphPieces() override {}
    void DrawReflectionAtmosphere() override {}

private:
    C_Video* m_video;
};

class WaterPicturePixelTest : public pixeltest::LooseProgramsTest {
protected:
    WaterPicturePixelTest() { windowWidth = windowHeight = kPixels; }
    void TearDown() override {
        m_passes.ReleaseDeviceObjects();
        if (m_scene) ReleaseSceneSystem();
        LooseProgramsTest::TearDown();
    }
    bool Start() {
        if (!OpenGL(true, kPixels, kPixels)) return false;
        m_resources = new CResourceManager();
        EXPECT_TRUE(m_resources->RestoreDeviceResources());
        m_scene = new korvex::ISceneManager();
        EXPECT_TRUE(InitSceneSystem(m_resources, m_scene, nullptr));
        const vector3<float> eye{0.0f, 9.0f, -70.0f}, target{0.0f, 6.0f, 0.0f}, up{0.0f, 1.0f, 0.0f};
        m_scene->PushCamera(new C_Camera(&eye, &target, &up, 0.9f, 1.0f, 2000.0f));
        // No fog within the scene.
        video->GetFog()[0] = 10000.0f;
        video->GetFog()[1] = 20000.0f;
        return true;
    }

    CResourceManager* m_resources = nullptr;
    korvex::ISceneManager* m_scene = nullptr;
    CWaterReflection m_passes;
};

TEST_F(WaterPicturePixelTest, TheWaterShowsThePostUpsideDownBelowTheWaterLine) {
    if (!Start()) GTEST_SKIP() << "no OpenGL device";
    CWaterEffect water(2, 32.0f, kWater);
    ASSERT_TRUE(water.HasGrid());
    // Flat bump layers, so the pictures are read undistorted.
    TRefPtr<CTexture> flat = videotest::NewArgbTexture(nullptr, 1, 1);
    ASSERT_TRUE(flat && videotest::FillTexels(*flat, 1, 1, [](int, int) { return 0xFF8080FFu; }));
    for (CShader* material : {water.GetSurfaceMaterial(), water.GetSpecularMaterial()})
        for (int stage = 0; stage < 2; ++stage) material->SetTexture(stage, flat.Get());
    EXPECT_EQ(m_log.Count("Error Cargando"), 0u) << m_log.Text();

    PictureDraw draw(video);
    ASSERT_EQ(video->BeginScene(), D3D_OK);
    EXPECT_TRUE(m_passes.RenderRefraction(*m_scene, draw, kWater, 0));
    EXPECT_TRUE(m_passes.RenderReflection(*m_scene, draw, kWater, 0));
    video->Clear(kSky);
    m_scene->GetCamera()->UpdateAndApply();
    DrawTriangles(video, HeightField());
    DrawTriangles(video, Post());
    video->ResetRenderStates();
    CVertexShader::Reset();
    CPixelShader::Reset();
    T_PassSet::ForgetLastApplied();
    video->SetZEnable(true);
    water.DrawSurface({-16.0f, kWater, -16.0f}, {256.0f, 1.0f, 256.0f});
    ASSERT_EQ(video->EndScene(), D3D_OK);

    UINT w = 0, h = 0;
    const std::vector<DWORD> pixels = ReadBack(w, h);
    ASSERT_EQ(w, UINT(kPixels));
    ASSERT_EQ(h, UINT(kPixels));
    int lineX = 0, lineY = 0;
    const vector3<float> foot{0.0f, kWater, 0.0f};
    ASSERT_TRUE(m_scene->GetCamera()->ProjectToPixels(&foot, &lineX, &lineY));
    ASSERT_GT(lineY, 10);
    ASSERT_LT(lineY, kPixels - 10);

    // Mean rows of the red and blue pixels of the centre columns, above and below the line.
    double sum[2][2] = {}, count[2][2] = {};
    for (int x = kPixels / 2 - 4; x <= kPixels / 2 + 4; ++x)
        for (int y = 0; y < kPixels; ++y) {
            const DWORD c = pixels[std::size_t(y) * kPixels + std::size_t(x)];
            const int side = y < lineY ? 0 : 1;
            if (Reddish(c)) sum[side][0] += y, count[side][0] += 1;
            if (Bluish(c)) sum[side][1] += y, count[side][1] += 1;
        }
    for (int side = 0; side < 2; ++side)
        for (int colour = 0; colour < 2; ++colour) ASSERT_GT(count[side][colour], 20) << side << " " << colour;
    // The post itself: red above blue.
    EXPECT_LT(sum[0][0] / count[0][0], sum[0][1] / count[0][1]);
    // Its mirror image: blue nearest the water line, red below it.
    EXPECT_LT(sum[1][1] / count[1][1], sum[1][0] / count[1][0]);
    // The water below the line is darker than the post (the Fresnel share of the reflection).
    const DWORD direct = pixels[std::size_t(lineY - 4) * kPixels + kPixels / 2];
    const DWORD mirrored = pixels[std::size_t(lineY + 3) * kPixels + kPixels / 2];
    EXPECT_TRUE(Bluish(direct)) << std::hex << direct;
    EXPECT_TRUE(Bluish(mirrored)) << std::hex << mirrored;
    EXPECT_LT(Channel(mirrored, 0), Channel(direct, 0));
}

}  // namespace
