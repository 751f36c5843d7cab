// Grass drawn by its own program on the OpenGL back end: a patch of tall tufts seen from a low
// camera over the sky colour. While the wind blows the picture changes between two times; with
// the clock stopped it stays the same pixel for pixel; removed tufts vanish. Skipped where no
// OpenGL device can be made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../EngineRender/VideoTestSupport.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Render/S3DShader.h"
#include "Engine/Render/ViewProjCamera.h"
#include "Engine/Terrain/Terrain.h"
#include "Engine/Terrain/TerrainTexels.h"
#include "Services/Log.h"
#include "TerrainPixelFixture.h"
#include "TestSupport.h"

namespace {

using terraintest::TerrainPixelFixture;

constexpr int kPixels = 96;
constexpr std::uint32_t kSide = 513;
constexpr DWORD kSky = 0xFF102030;

class TerrainGrassPixelTest : public TerrainPixelFixture<S3D::Terrain> {
protected:
    TerrainGrassPixelTest() : TerrainPixelFixture(kPixels) {}
    void SetUp() override {
        TerrainPixelFixture::SetUp();
        // An atlas whose eight columns are opaque, each its own colour.
        S3D::TerrainTexels::TexelImage atlas = S3D::TerrainTexels::FilledTexels(512, 64, 0);
        for (std::uint32_t y = 0; y < 64; ++y)
            for (std::uint32_t x = 0; x < 512; ++x) atlas.texels[y * 512 + x] = 0xFF000000u | (0x30 + 0x18 * (x / 64)) << 8 | 0x40;
        std::vector<std::uint8_t> dds;
        ASSERT_TRUE(S3D::TerrainTexels::EncodeDds(atlas, dds));
        std::filesystem::create_directories("RTS/Textures/Misc/Grass");
        testsupport::WriteFile("RTS/Textures/Misc/Grass/grass_types_Humid.dds", std::string(dds.begin(), dds.end()));
        ClearLoosePathCache();
    }
    bool Build() {
        if (!OpenDevice(false)) return false;
        camera->SetExternalMatrices(false);
        camera->fov = 0.9f;
        camera->zNear = 0.5f;
        camera->zFar = 500.0f;
        camera->eye = {250.0f, 13.0f, 238.0f};
        camera->target = {250.0f, 11.0f, 256.0f};
        const std::vector<std::uint16_t> heights(std::size_t{kSide} * kSide, 500);  // flat at 10
        EXPECT_EQ(terrain->Create(heights.data(), 33, kSide, kSide, camera.get(), 1.0f, 0.02f, 0.0f), S_OK);
        EXPECT_TRUE(S3D::TerrainGrass::HasTexture());
        terrain->SetLightColor(0.5f, 0.5f, 0.5f, 1.0f);
        for (float x = 244.0f; x < 256.0f; x += 0.6f)
            for (float z = 246.0f; z < 258.0f; z += 0.6f)
                EXPECT_TRUE(terrain->AddGrass({int(x) % 8, x, 10.0f, z, 1.5f}, false));
        return true;
    }
    // The wind after dt milliseconds of game clock, then the picture.
    std::vector<DWORD> Frame(std::uint32_t now) {
        S3D::TerrainGrass::UpdateAt(now);
        S3D::TerrainGrass::BeginPass(2, 1);  // the field's per-frame wind step
        S3D::TerrainGrass::EndPass();
        video->Clear(kSky);
        video->BeginScene();
        terrain->UpdateVisibility();
        terrain->RenderGrass(1, 0);
        video->EndScene();
        UINT w = 0, h = 0;
        std::vector<DWORD> pixels = ReadBack(w, h);
        EXPECT_EQ(w, UINT(kPixels));
        return pixels;
    }
    static int Grassy(const std::vector<DWORD>& p) {
        int n = 0;
        for (DWORD c : p) n += (c & 0xFFFFFF) != (kSky & 0xFFFFFF);
        return n;
    }
    static int Differ(const std::vector<DWORD>& a, const std::vector<DWORD>& b) {
        int n = 0;
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
        return n;
    }

};

TEST_F(TerrainGrassPixelTest, GrassWavesWhileTheClockRunsAndStandsWhenItStops) {
    if (!Build()) GTEST_SKIP() << "no OpenGL device";
    Frame(10000);
    const std::vector<DWORD> first = Frame(10400);
    ASSERT_GT(Grassy(first), kPixels * kPixels / 8) << "the tufts cover part of the view";
    const std::vector<DWORD> second = Frame(11200);
    EXPECT_GT(Differ(first, second), 100) << "the wind moved the blades";
    // A stopped clock: no time passes, nothing moves.
    const std::vector<DWORD> stopped1 = Frame(11200);
    const std::vector<DWORD> stopped2 = Frame(11200);
    EXPECT_EQ(Differ(second, stopped1), 0);
    EXPECT_EQ(Differ(stopped1, stopped2), 0);
}

TEST_F(TerrainGrassPixelTest, RemovedTuftsVanishAndBentOnesChangeThePicture) {
    if (!Build()) GTEST_SKIP() << "no OpenGL device";
    Frame(10000);
    const std::vector<DWORD> upright = Frame(10000);
    terrain->BendGrassInCircle({250.0f, 10.0f, 252.0f}, 4.0f, 0.9f);
    const std::vector<DWORD> bent = Frame(10000);
    EXPECT_GT(Differ(upright, bent), 100);
    terrain->RemoveGrassInCircle({250.0f, 10.0f, 252.0f}, 100.0f);
    const std::vector<DWORD> removed = Frame(10000);
    EXPECT_EQ(Grassy(removed), 0);
}

}  // namespace
