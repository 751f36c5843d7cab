// The far landscape drawn by its own programs on the OpenGL back end, around a flat map whose
// landscape colour texture the test writes. From straight above, the landscape fills everything
// around the map and leaves the map's square to the map. Looking out over the map's edge, the
// ground goes on past the edge to the horizon, lit, and fogs toward the fog colour with distance.
// Skipped where no OpenGL device can be made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "../EngineRender/VideoTestSupport.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Comun/MatrixOps.h"
#include "Engine/Render/S3DShader.h"
#include "Engine/Render/ViewProjCamera.h"
#include "Engine/Terrain/TerrainCache.h"
#include "Engine/Terrain/TerrainLandScape.h"
#include "Engine/Terrain/TerrainTexels.h"
#include "Services/Log.h"
#include "TerrainPixelFixture.h"
#include "TestSupport.h"

namespace {

using terraintest::TerrainPixelFixture;

constexpr int kPixels = 128;
constexpr std::uint32_t kSide = 513;
constexpr float kGround = 20.0f;             // raw 1000 at 0.02
constexpr DWORD kSky = 0xFF102030;
constexpr DWORD kFarColour = 0xFF40A060;     // the landscape's colour texture
const float kLight[3] = {0.3f, -1.0f, 0.2f};
constexpr float kLightColour = 0.7f, kAmbient = 0.25f;
constexpr float kFog[3] = {0.8f, 0.85f, 0.9f};

int Channel(DWORD c, int shift) { return int((c >> shift) & 0xFF); }

// The far colour lit from straight up (the flat ground's normal).
float LitChannel(int shift) {
    vector3<float> l{kLight[0], kLight[1], kLight[2]};
    l = l * (1.0f / l.Length());
    const float light = kAmbient + kLightColour * std::max(0.0f, -l.y);
    return float(Channel(kFarColour, shift)) * light;
}

class TerrainLandScapePixelTest : public TerrainPixelFixture<S3D::Terrain> {
protected:
    TerrainLandScapePixelTest() : TerrainPixelFixture(kPixels) {}
    void SetUp() override {
        TerrainPixelFixture::SetUp();
        std::filesystem::create_directories("RTS/Maps/map_003");
        std::vector<std::uint8_t> dds;
        ASSERT_TRUE(S3D::TerrainTexels::EncodeDds(S3D::TerrainTexels::FilledTexels(64, 64, kFarColour), dds));
        testsupport::WriteFile("RTS/Maps/map_003/TerrTexDiff_LS.dds", std::string(dds.begin(), dds.end()));
        S3D::SetTerrainCacheFolder(nullptr);
        ClearLoosePathCache();
    }
    bool Open() {
        if (!OpenDevice(true)) return false;
        terrain->SetFolder("RTS\\Maps\\map_003\\");
        const std::vector<std::uint16_t> flat(std::size_t(kSide) * kSide, 1000);
        EXPECT_EQ(terrain->Create(flat.data(), 33, kSide, kSide, camera.get(), 1.0f, 0.02f, -100.0f), S_OK);
        far = dynamic_cast<S3D::TerrainLandScape*>(terrain->GetFarTerrain());
        EXPECT_NE(far, nullptr);
        if (!far) return false;
        terrain->SetCastShadows(false);
        terrain->SetLightDirection({kLight[0], kLight[1], kLight[2]}, 1.0f);
        terrain->SetLightColor(kLightColour, kLightColour, kLightColour, 1.0f);
        terrain->SetAmbientColor(kAmbient, kAmbient, kAmbient, 1.0f);
        float* fog = video->GetFog();
        fog[0] = 10000.0f;
        fog[1] = 20000.0f;
        fog[2] = kFog[0], fog[3] = kFog[1], fog[4] = kFog[2];
        return true;
    }

    std::vector<DWORD> Read() {
        UINT w = 0, h = 0;
        std::vector<DWORD> pixels = ReadBack(w, h);
        EXPECT_EQ(w, UINT(kPixels));
        EXPECT_EQ(h, UINT(kPixels));
        return pixels;
    }

    // Where a world point lands on the screen (row), through the camera's matrices.
    float ScreenRow(const vector3<float>& p) const {
        const T_Matrix44& m = *camera->GetViewProjection(false);
        const float y = p.x * m.m12 + p.y * m.m22 + p.z * m.m32 + m.m42;
        const float w = p.x * m.m14 + p.y * m.m24 + p.z * m.m34 + m.m44;
        return (1.0f - y / w) * 0.5f * float(kPixels);
    }

    S3D::TerrainLandScape* far = nullptr;
};

TEST_F(TerrainLandScapePixelTest, FromAboveTheLandscapeSurroundsTheMapAndLeavesItsSquareEmpty) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device";
    // Straight down on the map's centre over 2048 world units: screen right is world +z, down +x.
    constexpr float kView = 2048.0f, kCentre = 256.0f;
    const T_Matrix44 view = matrix_ops::LookAtLH({kCentre, 1000.0f, kCentre}, {kCentre, 0.0f, kCentre}, {-1, 0, 0});
    T_Matrix44 ortho = T_Matrix44::Identity();
    ortho.m11 = ortho.m22 = 2.0f / kView;
    ortho.m33 = 1.0f / 2000.0f;
    camera->SetMatrices(view, ortho);

    video->Clear(kSky);
    video->BeginScene();
    terrain->UpdateVisibility();
    EXPECT_EQ(far->Render(0, 1), 0);
    video->EndScene();
    const std::vector<DWORD> pixels = Read();
    ASSERT_EQ(pixels.size(), std::size_t(kPixels) * kPixels);

    const float perPixel = kView / float(kPixels);
    int land = 0, hole = 0;
    for (int py = 0; py < kPixels; ++py)
        for (int px = 0; px < kPixels; ++px) {
            const float z = kCentre + (float(px) + 0.5f - kPixels / 2.0f) * perPixel;
            const float x = kCentre + (float(py) + 0.5f - kPixels / 2.0f) * perPixel;
            auto nearEdge = [&](float v, float edge) { return std::fabs(v - edge) < 1.5f * perPixel; };
            if (nearEdge(x, 0) || nearEdge(x, 512) || nearEdge(z, 0) || nearEdge(z, 512)) continue;
            const DWORD got = pixels[std::size_t(py) * kPixels + std::size_t(px)] | 0xFF000000u;
            SCOPED_TRACE(::testing::Message() << "pixel " << px << "," << py << " world x " << x << " z " << z);
            if (x > 0 && x < 512 && z > 0 && z < 512) {
                ++hole;
                ASSERT_EQ(got, kSky) << std::hex << got;
                continue;
            }
            ++land;
            for (int shift : {16, 8, 0}) ASSERT_NEAR(Channel(got, shift), LitChannel(shift), 3.0) << std::hex << got;
        }
    EXPECT_GT(hole, 600);
    EXPECT_GT(land, 12000);
}

TEST_F(TerrainLandScapePixelTest, PastTheMapsEdgeTheGroundRunsToTheHorizonIntoTheFog) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device";
    float* fog = video->GetFog();
    fog[0] = 200.0f;
    fog[1] = 1500.0f;
    camera->SetExternalMatrices(false);
    camera->fov = 0.9f;
    camera->zNear = 1.0f;
    camera->zFar = 10000.0f;
    camera->eye = {256.0f, 80.0f, 256.0f};
    camera->target = {1256.0f, 20.0f, 256.0f};

    auto draw = [&](bool withFar) {
        video->Clear(kSky);
        video->BeginScene();
        terrain->SetDrawFarTerrain(withFar);
        terrain->UpdateVisibility();
        EXPECT_EQ(terrain->Render(0, 1), 0);
        video->EndScene();
        return Read();
    };
    const std::vector<DWORD> withFar = draw(true);
    const std::vector<DWORD> nearOnly = draw(false);
    ASSERT_EQ(withFar.size(), std::size_t(kPixels) * kPixels);
    ASSERT_EQ(nearOnly.size(), withFar.size());

    // The map's far edge (x = 512) and the landscape's (x = 4096) on the screen's middle column.
    const float edgeRow = ScreenRow({512.0f, kGround, 256.0f});
    const float horizonRow = ScreenRow({4096.0f, kGround, 256.0f});
    ASSERT_GT(edgeRow, horizonRow + 10.0f);
    ASSERT_GT(horizonRow, 2.0f);
    const int column = kPixels / 2;
    auto at = [&](const std::vector<DWORD>& p, int row) { return p[std::size_t(row) * kPixels + column] | 0xFF000000u; };

    // Above the far edge the sky stays in both pictures.
    for (int row = 0; row < int(horizonRow) - 1; ++row) {
        EXPECT_EQ(at(withFar, row), kSky) << row;
        EXPECT_EQ(at(nearOnly, row), kSky) << row;
    }
    // Between the map's edge and the horizon: sky without the landscape, ground with it, the far
    // colour lit and fogged, the fog's share growing toward the horizon.
    const float fogChannel[3] = {kFog[0] * 255.0f, kFog[1] * 255.0f, kFog[2] * 255.0f};
    float previous = -1.0f, first = -1.0f;
    int landRows = 0;
    for (int row = int(edgeRow) - 2; row > int(horizonRow) + 1; --row) {
        SCOPED_TRACE(::testing::Message() << "row " << row);
        EXPECT_EQ(at(nearOnly, row), kSky);
        const DWORD got = at(withFar, row);
        ASSERT_NE(got, kSky);
        // got = lit + a (fog - lit) on every channel with one a; green differs most.
        const float lit[3] = {LitChannel(16), LitChannel(8), LitChannel(0)};
        const float share = (float(Channel(got, 8)) - lit[1]) / (fogChannel[1] - lit[1]);
        EXPECT_GE(share, -0.02f);
        EXPECT_LE(share, 1.02f);
        const int shifts[3] = {16, 8, 0};
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(Channel(got, shifts[k]), lit[k] + share * (fogChannel[k] - lit[k]), 3.0) << std::hex << got;
        EXPECT_GE(share, previous - 0.02f);
        previous = share;
        if (first < 0.0f) first = share;
        ++landRows;
    }
    EXPECT_GT(landRows, 8);
    // Just past the map's edge the fog has hardly begun; next to the horizon the land is all fog.
    EXPECT_LT(first, 0.3f);
    EXPECT_GT(previous, 0.95f);
}

}  // namespace
