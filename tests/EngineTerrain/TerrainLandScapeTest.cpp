// The far landscape around a map on a recording device: where the map sits in it, its heights
// against the map's at the seam, its cached height file (made again when of the wrong size or from
// other heights), the patches under the map left out of the drawing, the height edits, the normals
// and the normal texture made again the same after its file is deleted.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Comun/LoosePath.h"
#include "Engine/Render/Texture.h"
#include "Engine/Terrain/Terrain.h"
#include "Engine/Terrain/TerrainLandScape.h"
#include "Engine/Terrain/TerrainLandScapeData.h"
#include "Engine/Terrain/TerrainTexels.h"
#include "Engine/Terrain/TerrainTextures.h"
#include "LogCapture.h"
#include "TerrainTestSupport.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;
namespace LS = S3D::LandScape;

constexpr const char* kFolder = "RTS\\Maps\\map_007\\";
// The map folder with its separators turned into underscores is the start of both cache names, so
// each map folder has its own pair of files under Cache.
constexpr const char* kHeightCache = "Cache/RTS_Maps_map_007_HeightMapLS.raw";
constexpr const char* kNormalCache = "Cache/RTS_Maps_map_007_TerrTexNorm_LS.dds";
// World units per raw height step: raw 1000 is 20 units, and 500 units is raw 25000.
constexpr float kY = 0.02f;

class TerrainLandScapeTest : public terraintest::TerrainFixture {
protected:
    void SetUp() override {
        TerrainFixture::SetUp();
        fs::create_directories("RTS/Maps/map_007");
        ClearLoosePathCache();
        // The counters are static and outlive a terrain. The tests compare absolute counts, so
        // every test has to start from zero.
        S3D::TerrainLandScape::GetCounters() = {};
    }
    // The terrain goes first, while the texture device it may have used is still set. The static
    // device pointer is cleared next, before the base fixture takes its own device down.
    void TearDown() override {
        terrain.reset();
        CTexture::SetDevice(nullptr);
        ClearLoosePathCache();
        TerrainFixture::TearDown();
    }
    // Builds a terrain with its far landscape for the given heights. The folder is set before
    // Create because the cache file names come from it. The fixture's terrain pointer follows the
    // latest call, so after a second Make a test goes through *terrain and not through an earlier
    // reference.
    S3D::Terrain& Make(const std::vector<std::uint16_t>& heights, std::uint32_t side) {
        S3D::Terrain& t = MakeTerrain(true);
        t.SetFolder(kFolder);
        EXPECT_EQ(t.Create(heights.data(), 33, std::uint16_t(side), std::uint16_t(side), &camera, 1.0f, kY, -100.0f),
                  S_OK);
        return t;
    }
    // Gives null when the terrain has no far terrain or one of another type, so tests check the
    // result before using it.
    static S3D::TerrainLandScape* Far(S3D::Terrain& t) { return dynamic_cast<S3D::TerrainLandScape*>(t.GetFarTerrain()); }

    testsupport::LogCapture log;
};

// The offset is the far sample where the map begins. It centres the map in the 512 far cells,
// rounded up to a whole patch of 32. A 513 map covers 32 far cells, (512 - 32) / 2 = 240, which
// becomes 256; a 1025 map covers 64 and gets 224 exactly.
TEST(LandScapeData, OffsetsFollowTheMapSize) {
    const struct {
        std::uint32_t samples, offset;
    } cases[] = {{513, 256}, {1025, 224}, {1537, 224}, {2049, 192}, {2561, 192}, {3073, 160}, {3585, 160}, {4097, 128}};
    for (const auto& c : cases) {
        EXPECT_EQ(LS::Offset(c.samples), c.offset) << c.samples;
        // The map lies inside the far field, patch-aligned.
        EXPECT_LE(c.offset + (c.samples - 1) / 16, 512u) << c.samples;
        EXPECT_EQ(c.offset % 32, 0u) << c.samples;
    }
    // 2049 x 2049 samples of two bytes each, with no room for a header.
    EXPECT_EQ(LS::kFileBytes, std::size_t(8396802));
}

// For a 513 map one tile is 128 array samples, each four map samples apart. Counted from 1024, an
// index i is taken modulo 256; below 128 it reads map sample 4i, from 128 on it reads 4(255 - i).
// So 130 gives 125 * 4 = 500, and -2 counts as 254 and gives 4.
TEST(LandScapeData, TheArrayRepeatsTheMapMirroredAndTheFileRoundTrips) {
    const std::uint32_t side = 513;
    const std::vector<std::uint16_t> near = terraintest::RoughHeights(side, side, 3);
    std::vector<std::uint16_t> array;
    ASSERT_TRUE(LS::BuildHeightArray(near.data(), side, side, array));
    ASSERT_EQ(array.size(), std::size_t(2049) * 2049);
    auto at = [&](std::uint32_t r, std::uint32_t c) { return array[std::size_t(r) * 2049 + c]; };
    auto nearAt = [&](std::uint32_t r, std::uint32_t c) { return near[std::size_t(r) * side + c]; };
    // The map's own tile from array (1024, 1024), every fourth sample; the next tiles mirror it.
    EXPECT_EQ(at(1024, 1024), nearAt(0, 0));
    EXPECT_EQ(at(1024 + 5, 1024 + 7), nearAt(20, 28));
    EXPECT_EQ(at(1024 + 127, 1024), nearAt(508, 0));
    // The fold repeats its sample: 127 and 128 both read map sample 508, so the heights meet
    // without a jump between tiles.
    EXPECT_EQ(at(1024 + 128, 1024), nearAt(508, 0));
    EXPECT_EQ(at(1024 + 130, 1024 + 3), nearAt(500, 12));
    EXPECT_EQ(at(1024 - 1, 1024), nearAt(0, 0));
    EXPECT_EQ(at(1024 - 2, 1024), nearAt(4, 0));
    EXPECT_EQ(at(1024 + 256, 1024 + 2), nearAt(0, 8));

    const std::vector<std::uint8_t> file = LS::EncodeHeightFile(array);
    EXPECT_EQ(file.size(), std::size_t(8396802));
    std::vector<std::uint16_t> back;
    ASSERT_TRUE(LS::ParseHeightFile(file.data(), file.size(), back));
    EXPECT_EQ(back, array);
    // One byte short is enough to be refused. The vector still held the good array from the call
    // before, so the emptiness check below shows that a failed parse clears its output.
    EXPECT_FALSE(LS::ParseHeightFile(file.data(), file.size() - 1, back));
    EXPECT_TRUE(back.empty());
    // Sizes without a landscape.
    EXPECT_FALSE(LS::BuildHeightArray(near.data(), 512, 513, array));
}

TEST_F(TerrainLandScapeTest, OffsetsOfThe513And1025Maps) {
    for (const std::uint32_t side : {513u, 1025u}) {
        S3D::Terrain& t = Make(std::vector<std::uint16_t>(std::size_t(side) * side, 1000), side);
        S3D::TerrainLandScape* far = Far(t);
        ASSERT_NE(far, nullptr);
        // With 16 world units per far sample, the field starts at -256 * 16 = -4096 for the 513
        // map and at -224 * 16 = -3584 for the 1025 map.
        const float want = side == 513 ? 256.0f : 224.0f;
        EXPECT_EQ(far->GetOffsetX(), want);
        EXPECT_EQ(far->GetOffsetZ(), want);
        EXPECT_EQ(far->GetRowLength(), 513u);
        EXPECT_EQ(far->GetXZScale(), 16.0f);
        EXPECT_EQ(far->GetYScale(), kY);
        // Its patches lie in world position: the map's origin is world (0, 0).
        const S3D::TERRAIN_PATCH* first = far->GetPatch(0, 0);
        EXPECT_FLOAT_EQ(first->boxMin.x, -want * 16.0f);
        EXPECT_FLOAT_EQ(first->boxMin.z, -want * 16.0f);
        EXPECT_EQ(first->tile, 0);
    }
}

// Far rows run along world x and columns along world z: row = 256 + x / 16 and column = 256 + z /
// 16 for a 513 map. Three different values at neighbouring samples would show swapped axes or an
// offset that is one out.
TEST_F(TerrainLandScapeTest, TheMapsOriginReadsFarSample256And256) {
    S3D::Terrain& t = Make(terraintest::RoughHeights(513, 513, 5), 513);
    S3D::TerrainLandScape* far = Far(t);
    ASSERT_NE(far, nullptr);
    std::uint16_t* h = far->GetHeightsForWriting();
    const std::uint32_t w = far->GetRowLength();
    h[256 * w + 256] = 4321;
    h[257 * w + 256] = 1111;  // one far sample along world x
    h[256 * w + 257] = 2222;  // one along world z
    EXPECT_FLOAT_EQ(far->GetSampleHeight(0.0f, 0.0f), 4321 * kY);
    // Sample queries round down to the sample at or before the point, so 15.9 still reads sample
    // 256 and only 16.0 moves to 257.
    EXPECT_FLOAT_EQ(far->GetSampleHeight(15.9f, 15.9f), 4321 * kY);
    EXPECT_FLOAT_EQ(far->GetSampleHeight(16.0f, 0.0f), 1111 * kY);
    EXPECT_FLOAT_EQ(far->GetSampleHeight(0.0f, 16.0f), 2222 * kY);
    EXPECT_FLOAT_EQ(far->GetHeight(0.0f, 0.0f), 4321 * kY);
    // Outside the far field.
    EXPECT_EQ(far->GetSampleHeight(-256.0f * 16.0f - 1.0f, 0.0f), 0.0f);
    // The last far sample, 512, lies at (512 - 256) * 16 = 4096. This point is at 4112, one sample
    // further, and must read 0 and not a neighbouring row.
    EXPECT_EQ(far->GetSampleHeight(0.0f, 257.0f * 16.0f), 0.0f);
}

// A far sample falls on every sixteenth map sample, so walking the border in steps of 16 compares
// points where both grids hold a real sample. Between those points the far ground is interpolated
// and need not match.
TEST_F(TerrainLandScapeTest, HeightsAreEqualAcrossTheSeam) {
    for (const std::uint32_t side : {513u, 1025u}) {
        SCOPED_TRACE(side);
        S3D::Terrain& t = Make(terraintest::RoughHeights(side, side, 11), side);
        S3D::TerrainLandScape* far = Far(t);
        ASSERT_NE(far, nullptr);
        const float last = float(side - 1);
        int checked = 0;
        for (float along = 0.0f; along <= last; along += 16.0f) {
            for (const auto& [x, z] : {std::pair{0.0f, along}, std::pair{last, along}, std::pair{along, 0.0f},
                                       std::pair{along, last}}) {
                // The raw samples on both sides, and the heights the ground queries give.
                EXPECT_FLOAT_EQ(far->GetSampleHeight(x, z), t.GetSampleHeight(x, z)) << x << "," << z;
                // GetHeight interpolates, yet on a grid point it has to return the sample itself,
                // or a step would show along the border.
                EXPECT_FLOAT_EQ(far->GetHeight(x, z), t.GetSampleHeight(x, z)) << x << "," << z;
                ++checked;
            }
        }
        // For 513 samples that is 33 points on each of the four edges, 132 in all, with the
        // corners visited twice.
        EXPECT_EQ(checked, 4 * int(side / 16 + 1));
        // Off the map the near terrain answers with the landscape.
        EXPECT_FLOAT_EQ(t.GetHeight(-40.0f, 100.0f), far->GetHeight(-40.0f, 100.0f));
        // GetHeight returns -1 where there is no ground. The check above would also pass if both
        // terrains gave -1, and this one rules that out.
        EXPECT_GE(t.GetHeight(-40.0f, 100.0f), 0.0f);
    }
}

// One cache file is taken through its cases in order: made, reused, refused for its size, and
// replaced for other heights. The counters add up across the steps, so each expected number
// depends on the ones before.
TEST_F(TerrainLandScapeTest, TheHeightFileIsCachedAndMadeAgainWhenWrong) {
    const std::vector<std::uint16_t> heights = terraintest::RoughHeights(513, 513, 7);
    Make(heights, 513);
    ASSERT_TRUE(fs::exists(kHeightCache));
    EXPECT_EQ(fs::file_size(kHeightCache), std::uintmax_t(8396802));
    EXPECT_EQ(S3D::TerrainLandScape::GetCounters().heightFilesMade, 1);
    const std::string made = testsupport::ReadFile(kHeightCache);

    // Read back on the next load, not made again.
    Make(heights, 513);
    EXPECT_EQ(S3D::TerrainLandScape::GetCounters().heightFilesMade, 1);

    // Cut short: refused, made again, the same bytes.
    fs::resize_file(kHeightCache, 1000);
    Make(heights, 513);
    EXPECT_EQ(S3D::TerrainLandScape::GetCounters().heightFilesRefused, 1);
    EXPECT_EQ(S3D::TerrainLandScape::GetCounters().heightFilesMade, 2);
    EXPECT_EQ(fs::file_size(kHeightCache), std::uintmax_t(8396802));
    EXPECT_TRUE(testsupport::ReadFile(kHeightCache) == made);
    EXPECT_TRUE((log.Count("HeightMapLS.raw") > 0));

    // Another map under the same name: made from its heights.
    Make(terraintest::RoughHeights(513, 513, 8), 513);
    EXPECT_EQ(S3D::TerrainLandScape::GetCounters().heightFilesMade, 3);
    EXPECT_FALSE(testsupport::ReadFile(kHeightCache) == made);
}

// A far patch is 32 cells of 16 units, so 512 world units. The 513, 1025 and 2049 maps therefore
// cover 1, 2 and 4 patches a side, leaving 255, 252 and 240 of the 256 patches to draw.
TEST_F(TerrainLandScapeTest, ThePatchesUnderTheMapAreNeverDrawn) {
    for (const std::uint32_t side : {513u, 1025u, 2049u}) {
        SCOPED_TRACE(side);
        S3D::Terrain& t = Make(terraintest::RoughHeights(side, side, 2), side);
        S3D::TerrainLandScape* far = Far(t);
        ASSERT_NE(far, nullptr);
        // Straight above the map, everything in view.
        camera.SetExternalMatrices(false);
        // From 20000 units up, half of 2.8 radians reaches about 116000 units sideways, far beyond
        // the 8192 unit field. No patch can then be missing from the list because it was out of
        // view.
        camera.fov = 2.8f;
        camera.zNear = 1.0f;
        camera.zFar = 100000.0f;
        camera.eye = {float(side) / 2, 20000.0f, float(side) / 2};
        // The target is one unit off in z so that the view direction is not exactly vertical.
        camera.target = {float(side) / 2, 0.0f, float(side) / 2 + 1.0f};
        t.UpdateVisibility();
        std::uint32_t rb, re, cb, ce;
        // The ranges are half open: re and ce are one past the last covered row and column.
        far->FootprintPatches(&rb, &re, &cb, &ce);
        const std::uint32_t under = (side - 1) / 512;
        EXPECT_EQ(re - rb, under);
        EXPECT_EQ(ce - cb, under);
        // Nothing resets the counter between the three sizes, so it has to hold the count of one
        // update. A running total would give 5 and not 4 at the second size.
        EXPECT_EQ(S3D::TerrainLandScape::GetCounters().patchesSkippedUnderMap, int(under * under));
        const std::vector<S3D::TERRAIN_PATCH*>& drawn = far->GetVisibleList(0);
        EXPECT_EQ(drawn.size(), std::size_t(16 * 16 - under * under));
        for (const S3D::TERRAIN_PATCH* p : drawn) {
            EXPECT_FALSE(p->row >= rb && p->row < re && p->column >= cb && p->column < ce) << p->row << "," << p->column;
            // Beside the map the finest level meets the map's border.
            const std::uint32_t row = p->row, column = p->column;
            // Selects the ring of patches touching the footprint, corners included. Adding one on
            // the left, and not subtracting one from rb, keeps the unsigned values from wrapping
            // at 0.
            if (row + 1 >= rb && row <= re && column + 1 >= cb && column <= ce) {
                EXPECT_EQ(p->level, 0);
            }
        }
    }
}

// Heights are held between 0 and 500 world units before they are stored as raw steps: 600 becomes
// 500, which is raw 25000, and -3 becomes 0.
TEST_F(TerrainLandScapeTest, SetSampleHeightClampsInWorldUnitsWhereTheQueriesRead) {
    S3D::Terrain& t = Make(std::vector<std::uint16_t>(std::size_t(513) * 513, 1000), 513);
    S3D::TerrainLandScape* far = Far(t);
    ASSERT_NE(far, nullptr);
    const struct {
        float x, z, height, stored;
    } cases[] = {{-160.0f, 0.0f, 600.0f, 500.0f}, {-160.0f, 32.0f, -3.0f, 0.0f}, {1000.0f, 2000.0f, 123.0f, 123.0f}};
    for (const auto& c : cases) {
        // Off the map, the near terrain passes the edit on.
        t.SetSampleHeight(c.x, c.z, c.height);
        // The height is stored as a whole number of raw steps, so the value read back may be off
        // by up to one step.
        EXPECT_NEAR(far->GetSampleHeight(c.x, c.z), c.stored, kY) << c.x << "," << c.z;
        EXPECT_NEAR(t.GetSampleHeight(c.x, c.z), c.stored, kY);
    }
    // (-160, 0) is far sample (246, 256).
    EXPECT_EQ(far->GetHeights()[246 * 513 + 256], std::uint16_t(25000));
    // Outside the far field nothing changes.
    far->SetSampleHeight(-5000.0f, 0.0f, 10.0f);
    // z = 9000 would be column 818 of a 513 sample row. Without a range check the write would land
    // in the next row's samples.
    far->SetSampleHeight(0.0f, 9000.0f, 10.0f);
    EXPECT_EQ(far->GetSampleHeight(-5000.0f, 0.0f), 0.0f);
}

TEST_F(TerrainLandScapeTest, NormalsAreRealNormals) {
    S3D::Terrain& t = Make(std::vector<std::uint16_t>(std::size_t(513) * 513, 1000), 513);
    vector3<float> n;
    // Flat: straight up.
    t.GetHeight(-100.0f, -100.0f, &n);
    EXPECT_NEAR(n.x, 0.0f, 1e-6f);
    EXPECT_NEAR(n.y, 1.0f, 1e-6f);
    EXPECT_NEAR(n.z, 0.0f, 1e-6f);
    // A slope of the far field: rising by 1 world unit per far sample along x.
    S3D::TerrainLandScape* far = Far(t);
    std::uint16_t* h = far->GetHeightsForWriting();
    // The block is larger than the one cell queried, so the samples around row 104, column 104 all
    // lie on the slope. A row step of 50 raw is 1 world unit.
    for (std::uint32_t r = 100; r < 110; ++r)
        for (std::uint32_t c = 100; c < 110; ++c) h[r * 513 + c] = std::uint16_t(r * 50);
    far->GetHeight((104.3f - 256.0f) * 16.0f, (104.2f - 256.0f) * 16.0f, &n);
    // The ground rises 1 over a run of 16 along x, so the normal is (-1, 16, 0) divided by the
    // square root of 257.
    const float expected = 1.0f / std::sqrt(1.0f + 16.0f * 16.0f);
    EXPECT_NEAR(n.x, -expected, 1e-5f);
    EXPECT_NEAR(n.y, 16.0f * expected, 1e-5f);
    EXPECT_NEAR(n.z, 0.0f, 1e-6f);
    // Off the landscape: no ground, no normal.
    EXPECT_EQ(far->GetHeight(9000.0f, 0.0f, &n), -1.0f);
    // The normal is set to zero where there is no ground, not left at the slope's value from the
    // call before.
    EXPECT_EQ(n.y, 0.0f);
}

TEST_F(TerrainLandScapeTest, ADeletedNormalTextureIsBuiltAgainTheSame) {
    // The device has to be set before Make, since the textures are created while the terrain
    // loads.
    CTexture::SetDevice(device);
    // The widths checked below are full sizes, so no mip levels may be dropped on loading.
    SetTextureLevelDrop(0);
    // The map's own colour texture for the landscape.
    const S3D::TerrainTexels::TexelImage colour = S3D::TerrainTexels::FilledTexels(64, 64, 0xFF336699u);
    std::vector<std::uint8_t> dds;
    ASSERT_TRUE(S3D::TerrainTexels::EncodeDds(colour, dds));
    testsupport::WriteFile("RTS/Maps/map_007/TerrTexDiff_LS.dds", std::string(dds.begin(), dds.end()));
    // Clears remembered file lookups, so that the texture just written is found.
    ClearLoosePathCache();

    S3D::Terrain& t = Make(terraintest::RoughHeights(513, 513, 9), 513);
    S3D::TerrainLandScape* far = Far(t);
    ASSERT_NE(far, nullptr);
    ASSERT_NE(far->GetDiffuseTexture(), nullptr);
    EXPECT_EQ(far->GetDiffuseTexture()->GetWidth(), 64u);
    ASSERT_NE(far->GetNormalTexture(), nullptr);
    // The array is 2049 samples wide, so its last row and column have no texel of their own.
    EXPECT_EQ(far->GetNormalTexture()->GetWidth(), 2048u);
    EXPECT_EQ(S3D::TerrainLandScape::GetCounters().normalMapsBuilt, 1);
    ASSERT_TRUE(fs::exists(kNormalCache));
    const std::string first = testsupport::ReadFile(kNormalCache);

    // The texture holds the normals of the height array, texel (u, v) for array sample (u, v).
    std::vector<std::uint8_t> bytes(first.begin(), first.end());
    S3D::TerrainTexels::TexelImage image;
    ASSERT_TRUE(S3D::TerrainTexels::DecodeTexels(bytes.data(), bytes.size(), image));
    for (const auto& [u, v] : {std::pair{0u, 0u}, std::pair{1024u, 1030u}, std::pair{2047u, 5u}}) {
        float n[3];
        LS::ArrayNormal(far->GetHeightArray().data(), u, v, kY, n);
        EXPECT_EQ(image.At(u, v), S3D::TerrainTexels::EncodeNormal(n[0], n[1], n[2])) << u << "," << v;
    }

    // A second load takes the cached file.
    Make(terraintest::RoughHeights(513, 513, 9), 513);
    EXPECT_EQ(S3D::TerrainLandScape::GetCounters().normalMapsBuilt, 1);

    fs::remove(kNormalCache);
    ASSERT_EQ(Far(*terrain)->RebuildNormalMaps(), 0);
    EXPECT_EQ(S3D::TerrainLandScape::GetCounters().normalMapsBuilt, 2);
    ASSERT_TRUE(fs::exists(kNormalCache));
    // The rebuild depends on nothing but the heights, so the new file matches the first one byte
    // for byte.
    EXPECT_TRUE(testsupport::ReadFile(kNormalCache) == first);
    EXPECT_NE(Far(*terrain)->GetNormalTexture(), nullptr);
}

TEST_F(TerrainLandScapeTest, AMissingColourTextureIsGreyAndAMissingDetailTextureLeavesTheStageEmpty) {
    CTexture::SetDevice(device);
    SetTextureLevelDrop(0);
    S3D::Terrain& t = Make(std::vector<std::uint16_t>(std::size_t(513) * 513, 1000), 513);
    S3D::TerrainLandScape* far = Far(t);
    ASSERT_NE(far, nullptr);
    ASSERT_NE(far->GetDiffuseTexture(), nullptr);
    EXPECT_EQ(far->GetDiffuseTexture()->GetWidth(), 2048u);
    // Without its detail texture the environment is refused, the stage stays null and the missing
    // name is logged.
    EXPECT_FALSE(far->SetEnvironment("Nowhere"));
    EXPECT_EQ(far->GetEnvironmentTexture(0), nullptr);
    EXPECT_TRUE((log.Count("TerrTex_Detail_LS_Nowhere.jpg") > 0));

    // DDS bytes go into a file named .jpg. Loading must succeed all the same, so the format is
    // taken from the content and not from the extension.
    const std::vector<std::uint8_t> dds = [] {
        std::vector<std::uint8_t> out;
        S3D::TerrainTexels::EncodeDds(S3D::TerrainTexels::FilledTexels(16, 16, 0xFF808080u), out);
        return out;
    }();
    fs::create_directories("RTS/Textures/Misc/Detail");
    testsupport::WriteFile("RTS/Textures/Misc/Detail/TerrTex_Detail_LS_Humid.jpg", std::string(dds.begin(), dds.end()));
    // The Detail folder was only just made, so earlier lookups must be forgotten before the file
    // can be found.
    ClearLoosePathCache();
    EXPECT_TRUE(far->SetEnvironment("Humid"));
    EXPECT_NE(far->GetEnvironmentTexture(0), nullptr);
}

}  // namespace
