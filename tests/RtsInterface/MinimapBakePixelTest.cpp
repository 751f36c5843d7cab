// The minimap's top view baked on the OpenGL back end (Mesa headless) from a scene that draws two
// coloured patches on the map: the saved picture is read back texel by texel (west on the left,
// north at the top, the clear colour elsewhere) and the scene's fog is as it was. Skipped where
// no OpenGL device can be made.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "Comun/LoosePath.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/ObjectFactory.h"
#include "Engine/Scene/SceneManager.h"
#include "EngineRender/VideoTestSupport.h"
#include "Rts/Interface/Minimap.h"

namespace {

constexpr int kBakeMapW = 200, kBakeMapH = 100;
constexpr std::uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u;

// Draws, in world space through the current camera, the western half of the map red and the
// north-eastern quarter's northern half green.
class BakeScene : public korvex::ISceneManager {
public:
    void Render(unsigned int flags) override {
        ++renders;
        lastFlags = flags;
        C_Video& video = C_Video::GetInstance();
        const C_Camera* camera = GetCamera();
        if (!camera) return;
        video.SetWorldMatrix(nullptr);
        video.SetViewMatrix(reinterpret_cast<const D3DMATRIX*>(&camera->GetView()));
        video.SetProjectionMatrix(reinterpret_cast<const D3DMATRIX*>(&camera->GetProjection()));
        video.SetZEnable(false);
        video.GetDevice()->SetRenderState(D3DRS_LIGHTING, FALSE);
        video.SetCulling(false);
        video.SetAlphaBlend(false);
        video.SetTexture(0, nullptr);
        video.SetVertexShader(nullptr);
        video.SetPixelShader(nullptr);
        IDirect3DDevice9* device = video.GetDevice();
        device->SetTexture(0, nullptr);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        device->SetRenderState(D3DRS_FOGENABLE, FALSE);
        Patch(0.0f, 0.0f, kBakeMapW * 0.5f, kBakeMapH, kRed);
        Patch(kBakeMapW * 0.5f, kBakeMapH * 0.75f, kBakeMapW, kBakeMapH, kGreen);
    }
    int renders = 0;
    unsigned lastFlags = 0;

private:
    static void Patch(float x0, float z0, float x1, float z1, std::uint32_t colour) {
        const gltest::XyzVertex quad[4] = {{x0, 0.0f, z0, colour}, {x1, 0.0f, z0, colour},
                                           {x0, 0.0f, z1, colour}, {x1, 0.0f, z1, colour}};
        C_Video::GetInstance().SetFVF(gltest::kXyzFvf);
        C_Video::GetInstance().DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(gltest::XyzVertex));
    }
};

class MinimapBakePixelTest : public videotest::GLVideoTest {
protected:
    void SetUp() override {
        GLVideoTest::SetUp();
        folder = std::filesystem::temp_directory_path() / ("zrhab-minimap-bake-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "Maps" / "Bake");
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        ClearLoosePathCache();
    }
    void TearDown() override {
        if (scene) ReleaseKorvexSystem();
        std::filesystem::current_path(previous);
        ClearLoosePathCache();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        GLVideoTest::TearDown();
    }
    std::filesystem::path folder, previous;
    BakeScene* scene = nullptr;
};

TEST_F(MinimapBakePixelTest, TheTopViewHasWestLeftNorthUpAndTheFogComesBack) {
    if (!OpenGL()) GTEST_SKIP() << "no OpenGL device";
    scene = new BakeScene();
    InitKorvexSystem(new CResourceManager(), scene, new CObjectFactory());
    const float fog[6] = {500.0f, 2000.0f, 0.25f, 0.5f, 0.75f, 0.125f};
    std::copy(fog, fog + 6, video->GetFog());

    const std::string path = "Maps\\Bake\\mapa.dds";
    CRTSMinimap minimap;
    ASSERT_TRUE(minimap.BakeMinimapTexture(path, kBakeMapW, kBakeMapH));
    EXPECT_EQ(scene->renders, 1);
    EXPECT_EQ(scene->lastFlags, CRTSMinimap::kBakeFlags);
    EXPECT_EQ(scene->GetCamera(), nullptr);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(video->GetFog()[i], fog[i]) << i;

    // The file itself: a DDS header of 128 bytes, then the top row first, four bytes a texel.
    std::ifstream file(folder / "Maps" / "Bake" / "mapa.dds", std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const int side = CRTSMinimap::kBakeSide;
    ASSERT_EQ(bytes.size(), 128u + static_cast<std::size_t>(side * side * 4));
    ASSERT_EQ(std::string(bytes.data(), 4), "DDS ");
    std::vector<std::uint32_t> texels(static_cast<std::size_t>(side * side));
    std::memcpy(texels.data(), bytes.data() + 128, texels.size() * 4);
    auto at = [&](int x, int y) { return texels[static_cast<std::size_t>(y * side + x)] | 0xFF000000u; };
    // West (x below half the map) is the left half; north (large z) the top rows.
    EXPECT_EQ(at(side / 4, side / 2), kRed);
    EXPECT_EQ(at(10, 10), kRed);
    EXPECT_EQ(at(side * 3 / 4, side / 16), kGreen);
    EXPECT_EQ(at(side - 10, side / 16), kGreen);
    EXPECT_EQ(at(side * 3 / 4, side * 3 / 4), CRTSMinimap::kBakeClear);
    EXPECT_EQ(at(side * 3 / 4, side / 4 + 10), CRTSMinimap::kBakeClear);
}

}  // namespace
