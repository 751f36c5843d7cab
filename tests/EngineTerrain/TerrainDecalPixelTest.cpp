// Ground marks drawn on the terrain by the decal programs on the OpenGL back end: a crater and a
// chain track laid by their keepers, with the generated pictures, seen from straight above through
// a box-shaped view. The crater's pit shows dark where the ground was green, the track darkens a
// band along its step, and every pixel away from both is the same as without decals. Skipped where
// no OpenGL device can be made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "../EngineRender/VideoTestSupport.h"
#include "../../tools/MediaGen/GroundMarks.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Comun/MatrixOps.h"
#include "Engine/Render/S3DShader.h"
#include "Engine/Terrain/TerrainMarks.h"
#include "Engine/Terrain/TerrainSnippet.h"
#include "Services/Log.h"
#include "TerrainRenderSupport.h"
#include "TerrainPixelFixture.h"
#include "TestSupport.h"

namespace {

using terraintest::TerrainPixelFixture;

using terraintest::DrawnTerrain;

constexpr int kPixels = 128;
constexpr std::uint32_t kSide = 513;
constexpr float kView = 16.0f;  // world units across the view
constexpr float kCentre = 256.0f;
constexpr DWORD kSky = 0xFF102030;
constexpr DWORD kGrass = 0xFF4C8C3A;
constexpr float kCraterX = 256.0f, kCraterZ = 251.5f;
constexpr float kTrackX = 256.0f, kTrackFrom = 257.5f, kTrackTo = 263.5f;

int Channel(DWORD c, int shift) { return int((c >> shift) & 0xFF); }
int Brightness(DWORD c) { return Channel(c, 16) + Channel(c, 8) + Channel(c, 0); }

// A texture holding a generated picture, under the name the game gives it.
TRefPtr<CTexture> PictureTexture(const char* name, const loadingpictures::Canvas& picture) {
    TRefPtr<CTexture> texture = videotest::NewArgbTexture(name, int(picture.width), int(picture.height));
    if (!texture) return nullptr;
    const bool filled = videotest::FillTexels(*texture, int(picture.width), int(picture.height), [&](int x, int y) {
        const std::uint8_t* p = &picture.bgra[(std::size_t(y) * picture.width + std::size_t(x)) * 4];
        return DWORD(p[3]) << 24 | DWORD(p[2]) << 16 | DWORD(p[1]) << 8 | DWORD(p[0]);
    });
    return filled ? texture : nullptr;
}

class TerrainDecalPixelTest : public TerrainPixelFixture<DrawnTerrain> {
protected:
    TerrainDecalPixelTest() : TerrainPixelFixture(kPixels) {}
    void TearDown() override {
        S3D::TerrainCraterMarks::GetInstance().Clear();
        tracks.Clear();
        S3D::TerrainSnippet::ReleaseAll();
        crater = nullptr;
        chain = nullptr;
        TerrainPixelFixture::TearDown();
    }

    bool Open() { return OpenDevice(false); }

    // Level ground (height 50) in one green, lit from straight above; looked at from above.
    void Build(std::vector<std::uint16_t> heights = std::vector<std::uint16_t>(std::size_t(kSide) * kSide, 2500)) {
        terrain = std::make_unique<DrawnTerrain>(video->GetDevice(), false);
        ASSERT_EQ(terrain->Create(heights.data(), 33, kSide, kSide, camera.get(), 1.0f, 0.02f, 0.0f), S_OK);
        TRefPtr<CTexture> normal = videotest::NewArgbTexture(nullptr, 512, 512);
        TRefPtr<CTexture> diffuse = videotest::NewArgbTexture(nullptr, 512, 512);
        ASSERT_TRUE(normal && diffuse);
        ASSERT_TRUE(videotest::FillTexels(*normal, 512, 512, [](int, int) { return 0xFF80FF80u; }));
        ASSERT_TRUE(videotest::FillTexels(*diffuse, 512, 512, [](int, int) { return kGrass; }));
        terrain->SetTile(0, diffuse, normal);
        terrain->SetCastShadows(false);
        terrain->SetLightDirection({0.0f, -1.0f, 0.0f}, 1.0f);
        terrain->SetLightColor(0.7f, 0.7f, 0.7f, 1.0f);
        terrain->SetAmbientColor(0.3f, 0.3f, 0.3f, 1.0f);
        video->GetFog()[0] = 10000.0f;
        video->GetFog()[1] = 20000.0f;
        const T_Matrix44 view =
            matrix_ops::LookAtLH({kCentre, 1000.0f, kCentre}, {kCentre, 0.0f, kCentre}, {-1, 0, 0});
        T_Matrix44 ortho = T_Matrix44::Identity();
        ortho.m11 = ortho.m22 = 2.0f / kView;
        ortho.m33 = 1.0f / 2000.0f;
        camera->SetMatrices(view, ortho);
        if (!crater) crater = PictureTexture("Data\\Misc\\crater.tga", groundmarks::Crater());
        if (!chain) chain = PictureTexture("Data\\Misc\\chain_track1.tga", groundmarks::ChainTrack());
        ASSERT_TRUE(crater && chain);
    }

    std::vector<DWORD> Draw() {
        video->Clear(kSky);
        video->BeginScene();
        terrain->UpdateVisibility();
        EXPECT_EQ(terrain->Render(0, 1), 0);
        video->ResetRenderStates();
        S3D::TerrainSnippet::RenderAll();
        video->ResetRenderStates();
        video->EndScene();
        UINT w = 0, h = 0;
        std::vector<DWORD> pixels = ReadBack(w, h);
        EXPECT_EQ(w, UINT(kPixels));
        EXPECT_EQ(h, UINT(kPixels));
        return pixels;
    }

    // World x and z of a pixel's centre: screen right is +z, screen down +x.
    static float WorldX(int py) { return kCentre + (float(py) + 0.5f - kPixels / 2.0f) * kView / kPixels; }
    static float WorldZ(int px) { return kCentre + (float(px) + 0.5f - kPixels / 2.0f) * kView / kPixels; }

    TRefPtr<CTexture> crater, chain;
    S3D::TerrainTrackMarks tracks;
};

TEST_F(TerrainDecalPixelTest, ACraterAndATrackShowOnTheGround) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device";
    Build();
    const std::vector<DWORD> bare = Draw();
    ASSERT_EQ(bare.size(), std::size_t(kPixels) * kPixels);

    // A crater of size 2 (a decal 6 across), then a drive of 6 units along +z.
    S3D::TerrainCraterMarks::GetInstance().AddCrater(terrain.get(), kCraterX, kCraterZ, 2.0f, 3.0f, 1.0f, 0.0f,
                                                     50.0f, crater, 2.0f, 2);
    tracks.AddSegment(terrain.get(), kTrackX, kTrackFrom, 0.0f, kTrackX, kTrackTo, 0.0f, chain);
    ASSERT_EQ(tracks.GetCount(), 17u);  // 0, 0.375 ... 6 (the step is 6.0001 long)
    tracks.Fade();
    const std::uint32_t drawsBefore = S3D::TerrainSnippet::GetDrawCount();
    const std::vector<DWORD> marked = Draw();
    // Two textures: two draws.
    EXPECT_EQ(S3D::TerrainSnippet::GetDrawCount(), drawsBefore + 2);

    int pit = 0, trackDarker = 0, trackPixels = 0, away = 0;
    for (int py = 0; py < kPixels; ++py) {
        for (int px = 0; px < kPixels; ++px) {
            const float x = WorldX(py), z = WorldZ(px);
            const std::size_t i = std::size_t(py) * kPixels + std::size_t(px);
            const float craterDistance = std::hypot(x - kCraterX, z - kCraterZ);
            const bool nearTrack = std::fabs(x - kTrackX) < 0.2f && z > kTrackFrom + 0.3f && z < kTrackTo - 0.3f;
            // The pictures end transparent at their edges: nothing shows past their squares.
            const bool clearOfMarks = craterDistance > 4.5f &&
                                      !(std::fabs(x - kTrackX) < 1.0f && z > kTrackFrom - 1.0f && z < kTrackTo + 1.0f);
            SCOPED_TRACE(::testing::Message() << "pixel " << px << "," << py << " world x " << x << " z " << z);
            if (craterDistance < 0.3f) {
                // The charred middle of the pit, opaque and unlit.
                ++pit;
                EXPECT_LT(Brightness(marked[i]), 150) << std::hex << marked[i];
                EXPECT_LT(Brightness(marked[i]), Brightness(bare[i]) - 60);
            }
            if (nearTrack) {
                ++trackPixels;
                if (Brightness(marked[i]) < Brightness(bare[i]) - 20) ++trackDarker;
            }
            if (clearOfMarks) {
                ++away;
                ASSERT_EQ(marked[i], bare[i]) << std::hex << marked[i] << " against " << bare[i];
            }
        }
    }
    EXPECT_GT(pit, 0);
    EXPECT_GT(trackPixels, 80);
    // Most of the band along the drive shows the links.
    EXPECT_GT(trackDarker, trackPixels / 2) << trackDarker << " of " << trackPixels;
    EXPECT_GT(away, 10000);
    // The ground itself is the lit green everywhere away from the marks.
    EXPECT_EQ(Channel(bare[10], 8) > Channel(bare[10], 16), true);
}


// A low look across the ground at a decal 300 units away, through the battle camera's near plane
// of 1: behind a ridge the decal is hidden (the frame is the bare ground's), in the open it shows.
// A decal drawn nearer by a fixed step of depth would come through the ridge that far away.
TEST_F(TerrainDecalPixelTest, AFarDecalBehindARidgeStaysHiddenAndShowsInTheOpen) {
    if (!Open()) GTEST_SKIP() << "no OpenGL device";
    constexpr float kDecalZ = 350.0f;
    TRefPtr<CTexture> white = videotest::NewArgbTexture("Data\\Misc\\white decal.tga", 16, 16);
    ASSERT_TRUE(white && videotest::FillTexels(*white, 16, 16, [](int, int) { return 0xFFFFFFFFu; }));
    const T_Matrix44 view = matrix_ops::LookAtLH({kCentre, 80.0f, 50.0f}, {kCentre, 50.0f, kDecalZ}, {0, 1, 0});
    const T_Matrix44 lens = matrix_ops::PerspectiveFovLH(6.0f * 3.14159265f / 180.0f, 1.0f, 1.0f, 10000.0f);
    struct Case {
        const char* name;
        bool ridge;
        bool shows;
    };
    for (const Case& c : {Case{"behind a ridge", true, false}, Case{"in the open", false, true}}) {
        SCOPED_TRACE(c.name);
        // Ground at 50; the ridge, 7 high, runs across the line of sight 35 to 15 units before the decal.
        std::vector<std::uint16_t> heights(std::size_t(kSide) * kSide, 2500);
        if (c.ridge)
            for (std::uint32_t x = 0; x < kSide; ++x)
                for (std::uint32_t z = 315; z <= 335; ++z) heights[std::size_t(x) * kSide + z] = 2850;
        Build(heights);
        camera->SetMatrices(view, lens);
        const std::vector<DWORD> bare = Draw();
        auto decal = std::make_unique<S3D::TerrainSnippet>(terrain.get(), kCentre, kDecalZ, 10.0f, 10.0f, 0.0f, nullptr);
        decal->SetTexture(white);
        const float centre[2] = {kCentre, kDecalZ};
        float size[2] = {10.0f, 10.0f};
        decal->Build(centre, size);
        S3D::TerrainSnippet::InitDeviceObjects();
        const std::vector<DWORD> marked = Draw();
        decal.reset();
        ASSERT_EQ(marked.size(), bare.size());
        std::size_t differ = 0, bright = 0;
        for (std::size_t i = 0; i < bare.size(); ++i) {
            differ += marked[i] != bare[i];
            bright += Brightness(marked[i]) > 600;
        }
        if (c.shows) {
            EXPECT_GT(bright, 40u);
        } else {
            EXPECT_EQ(differ, 0u);
            EXPECT_EQ(bright, 0u);
        }
    }
}

}  // namespace
