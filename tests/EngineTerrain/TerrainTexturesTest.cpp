// The terrain's tile textures on a recording device: generated tiles made once and reused from the
// cache folder, texels read back from the textures, the detail-id map file checked, the look-up and
// environment textures.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Comun/DataFile.h"
#include "Comun/DataFileManager.h"
#include "Comun/DataFileTestSupport.h"
#include "Comun/LoosePath.h"
#include "Engine/Render/Texture.h"
#include "Engine/Terrain/Terrain.h"
#include "Engine/Terrain/TerrainTexels.h"
#include "Engine/Terrain/TerrainTextures.h"
#include "LogCapture.h"
#include "TerrainTestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace S3D::TerrainTexels;

// The cache file names in the tests come from this folder, with each separator turned into an
// underscore: RTS_Maps_map_007_ and then the tile's own name.
constexpr const char* kFolder = "RTS\\Maps\\map_007\\";
// A tile has 512 texels a side and needs one sample more than that; two tiles a side take 2 * 512
// + 1 = 1025.
constexpr std::uint32_t kSide = 513;  // one tile

// Gives each test an empty map folder, a texture device and counters at zero. A test puts the map
// files it needs in place first and then calls Make, since the textures are loaded while the
// terrain is created.
class TerrainTextures : public terraintest::TerrainFixture {
protected:
    void SetUp() override {
        TerrainFixture::SetUp();
        CTexture::SetDevice(device);
        SetTextureLevelDrop(0);
        fs::create_directories("RTS/Maps/map_007");
        ClearLoosePathCache();
        S3D::ResetTerrainTextureCounters();
    }
    void TearDown() override {
        // The terrain lets go of its textures before CTexture loses the device and before the base
        // fixture is torn down.
        terrain.reset();
        CTexture::SetDevice(nullptr);
        ClearLoosePathCache();
        TerrainFixture::TearDown();
    }

    // Clears the path cache after writing, so that a lookup that missed this name earlier is not
    // repeated from memory. The bytes pass through a string built from a range, which keeps zeros
    // inside the data.
    void PutMapFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        testsupport::WriteFile(fs::path("RTS/Maps/map_007") / name, std::string(bytes.begin(), bytes.end()));
        ClearLoosePathCache();
    }
    // Creates a square terrain and hands it to the caller, even when Create fails, since EXPECT_EQ
    // only reports. Callers pass temporary height vectors, so they rely on the terrain not needing
    // the vector after Create.
    std::unique_ptr<S3D::Terrain> Make(const std::vector<std::uint16_t>& heights, std::uint32_t side = kSide) {
        auto made = std::make_unique<S3D::Terrain>(device, false);
        made->SetFolder(kFolder);
        EXPECT_EQ(made->Create(heights.data(), 33, static_cast<std::uint16_t>(side), static_cast<std::uint16_t>(side),
                               &camera, 1.0f, 0.02f, -100.0f),
                  S_OK);
        return made;
    }
    // Level 0 of a generated texture as 0xAARRGGBB words, rows top to bottom, alpha included.
    static TexelImage Read(CTexture* texture) {
        TexelImage image;
        // A missing texture gives an empty image, so comparisons of size or texels fail; At must
        // not be called on it.
        if (!texture) return image;
        image = FilledTexels(texture->GetWidth(), texture->GetHeight(), 0);
        D3DLOCKED_RECT locked{};
        EXPECT_TRUE(texture->Lock(0, locked));
        // A failed lock is reported but does not stop here; the zero-filled image is returned
        // instead of copying from null.
        if (!locked.pBits) return image;
        for (std::uint32_t v = 0; v < image.height; ++v)
            std::memcpy(&image.At(0, v), static_cast<const std::uint8_t*>(locked.pBits) + std::size_t(v) * locked.Pitch,
                        std::size_t(image.width) * 4);
        texture->Unlock();
        return image;
    }

    testsupport::LogCapture log;
};

// Row-major samples of a plane starting at 1000. With perRow 10 the last row of a 513 side is 1000
// + 10 * 512 = 6120; with both steps 0 the ground is flat.
std::vector<std::uint16_t> Slope(std::uint32_t side, int perRow, int perColumn) {
    std::vector<std::uint16_t> h(std::size_t(side) * side);
    for (std::uint32_t r = 0; r < side; ++r)
        for (std::uint32_t c = 0; c < side; ++c) h[std::size_t(r) * side + c] = std::uint16_t(1000 + perRow * r + perColumn * c);
    return h;
}

// Returns a signed int so that the difference of two channels can be negative before std::abs. For
// 0xFF3366CC, shift 16 gives 0x33.
int Channel(std::uint32_t texel, int shift) { return int((texel >> shift) & 0xFF); }

TEST_F(TerrainTextures, NormalTileOfAKnownSlopeIsMadeOnceAndReused) {
    struct Case {
        int perRow, perColumn;  // raw units per sample; world slope = raw * 0.02
    } cases[] = {{10, 0}, {0, 25}};
    // Each case slopes along one axis only, so exchanging x and z in the normal would fail both.
    for (const Case& c : cases) {
        // Both cases share a map name and so a cache file; without this the second would find the
        // first one's tile and count it as stale.
        fs::remove_all("Cache");
        S3D::ResetTerrainTextureCounters();
        auto first = Make(Slope(kSide, c.perRow, c.perColumn));
        EXPECT_EQ(S3D::GetTerrainTextureCounters().normalTilesBuilt, 1);
        const fs::path cached = "Cache/RTS_Maps_map_007_TerrTexNorm_0_0.dds";
        ASSERT_TRUE(fs::exists(cached));
        ASSERT_NE(first->GetTileNormal(0), nullptr);
        const TexelImage tile = Read(first->GetTileNormal(0));
        ASSERT_EQ(tile.width, 512u);
        ASSERT_EQ(tile.height, 512u);

        // The world normal of the plane: x along rows, z along columns.
        const float sx = c.perRow * 0.02f, sz = c.perColumn * 0.02f;
        // For 10 units per row the slope is 0.2, the length sqrt(1.04) = 1.0198 and the normal
        // about (-0.196, 0.981, 0). For 25 per column the slope is 0.5 and the normal about (0,
        // 0.894, -0.447).
        const float length = std::sqrt(sx * sx + 1.0f + sz * sz);
        const std::uint32_t expected = EncodeNormal(-sx / length, 1.0f / length, -sz / length);
        // Misses are counted and checked once, so a wrong tile gives one failure rather than
        // thousands. A difference of 1 in a channel is allowed for rounding.
        int off = 0;
        // Samples texels 2, 9, 16 up to 499 on both axes, which keeps clear of the tile's borders.
        for (std::uint32_t v = 2; v < 500; v += 7)
            for (std::uint32_t u = 2; u < 500; u += 7)
                for (int shift : {0, 8, 16, 24})
                    if (std::abs(Channel(tile.At(u, v), shift) - Channel(expected, shift)) > 1) ++off;
        EXPECT_EQ(off, 0);
        // Exactly what the formula gives over the terrain's own height query.
        const TexelImage reference = BuildNormalTexels(
            [&](float x, float z, float n[3]) {
                // Adapts GetHeight, which fills a vector3, to the plain array that
                // BuildNormalTexels expects.
                vector3<float> normal;
                const float h = first->GetHeight(x, z, &normal);
                n[0] = normal.x, n[1] = normal.y, n[2] = normal.z;
                return h;
            },
            kSide, kSide, 0, 0);
        // No tolerance here: both sides start from the same height query, so even the rounding has
        // to agree.
        EXPECT_EQ(tile.texels, reference.texels);

        // A second load of the same map takes the file: nothing is made, nothing is written.
        const auto written = fs::last_write_time(cached);
        // The counter is not reset before this load, so a value still at 1 means that the second
        // terrain built no tile.
        auto second = Make(Slope(kSide, c.perRow, c.perColumn));
        EXPECT_EQ(S3D::GetTerrainTextureCounters().normalTilesBuilt, 1);
        EXPECT_EQ(fs::last_write_time(cached), written);
        EXPECT_EQ(Read(second->GetTileNormal(0)).texels, tile.texels);
    }
}

TEST_F(TerrainTextures, NormalTileOfOtherHeightsIsMadeAgain) {
    auto first = Make(Slope(kSide, 10, 0));
    EXPECT_EQ(S3D::GetTerrainTextureCounters().normalTilesBuilt, 1);
    // The first terrain is gone before the second is made, so what links the two is the cache
    // folder.
    first.reset();
    auto other = Make(Slope(kSide, 0, 10));  // the same map folder, other ground
    EXPECT_EQ(S3D::GetTerrainTextureCounters().normalTilesBuilt, 2);
    // The cached file was found under the right name but refused, because it belongs to other
    // heights.
    EXPECT_EQ(S3D::GetTerrainTextureCounters().staleTilesFound, 1);
    // Shift 16 is the channel of the normal's x, and a component of 0 is stored as 128. The slope
    // now runs along columns, which is z.
    EXPECT_EQ(Channel(Read(other->GetTileNormal(0)).At(100, 100), 16), 128);  // no slope along x now
    // Deformed ground: the rebuild makes the tiles again from the current heights.
    other->GetHeightsForWriting()[100 * kSide + 100] += 3000;
    // Changing the heights does not touch the textures by itself; this call is what brings the
    // tile up to date. The raised sample went from 2000 to 5000, which is 60 world units at 0.02
    // each.
    EXPECT_EQ(other->RebuildNormalMaps(), 0);
    EXPECT_EQ(S3D::GetTerrainTextureCounters().normalTilesBuilt, 3);
    // Texel (300, 300) still lies on the even slope and serves as the unchanged reference.
    EXPECT_NE(Read(other->GetTileNormal(0)).At(100, 100), Read(other->GetTileNormal(0)).At(300, 300));
}

TEST_F(TerrainTextures, DetailIdTileOfASingleIdAndOfTwoHalves) {
    struct Case {
        std::vector<std::uint8_t> map;
        std::uint32_t u, v;  // texel
        std::uint8_t id;
    };
    std::vector<std::uint8_t> single(std::size_t(kSide) * kSide, 9);
    std::vector<std::uint8_t> halves(std::size_t(kSide) * kSide, 3);
    // Rows 0 to 199 keep id 3 and rows 200 to 512 get 12.
    for (std::uint32_t r = 200; r < kSide; ++r)
        for (std::uint32_t c = 0; c < kSide; ++c) halves[std::size_t(r) * kSide + c] = 12;
    // Texel u follows the map's rows and v its columns. At (300, 10) row 300 gives 12; with the
    // axes exchanged, row 10 would give 3 and the case would fail.
    const Case cases[] = {{single, 0, 0, 9}, {single, 511, 300, 9}, {halves, 150, 10, 3}, {halves, 300, 10, 12}};
    for (const Case& c : cases) {
        fs::remove_all("Cache");
        S3D::ResetTerrainTextureCounters();
        PutMapFile("TexDetailID.raw", c.map);
        auto made = Make(Slope(kSide, 0, 0));
        EXPECT_EQ(S3D::GetTerrainTextureCounters().detailTilesBuilt, 1);
        ASSERT_TRUE(fs::exists("Cache/RTS_Maps_map_007_TerrTex_DetailID_0_0.dds"));
        const TexelImage tile = Read(made->GetTileDetailID(0));
        ASSERT_EQ(tile.width, 512u);
        const std::uint32_t texel = tile.At(c.u, c.v);
        EXPECT_EQ(DetailIdOfTexel(texel), c.id);
        // Ids are packed two to a byte: 9 with the unused 0 makes 9 * 16 + 0 = 144, and the unused
        // 1 and 2 make 1 * 16 + 2 = 18. The comparison is by content, as each case holds a copy of
        // its map.
        if (c.map == single) {
            // Single id: full weight, a2..a4 the lowest unused ids.
            EXPECT_EQ(texel, PackTexel(1 * 16 + 2, 255, 0, 9 * 16 + 0));
        }
        // Reused on the next load.
        auto again = Make(Slope(kSide, 0, 0));
        EXPECT_EQ(S3D::GetTerrainTextureCounters().detailTilesBuilt, 1);
        EXPECT_EQ(Read(again->GetTileDetailID(0)).texels, tile.texels);
    }
}

TEST_F(TerrainTextures, BadDetailIdMapIsRefusedOrClamped) {
    const std::size_t size = std::size_t(kSide) * kSide;
    // A map must have exactly 513 * 513 = 263169 bytes. One byte less, or one row of 513 more, is
    // refused as a whole rather than padded or cut, while ids that are too high in a map of the
    // right size are brought down to 15.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool built;
        std::uint8_t id;  // of every texel when built
        const char* logged;
    } cases[] = {
        {"short", std::vector<std::uint8_t>(size - 1, 2), false, 0, "el mapa necesita 263169"},
        {"long", std::vector<std::uint8_t>(size + 513, 2), false, 0, "el mapa necesita 263169"},
        {"empty", {}, false, 0, "0 bytes"},
        {"ids above 15", std::vector<std::uint8_t>(size, 200), true, 15, "263169 ids de detalle por encima de 15"},
    };
    for (const Case& c : cases) {
        fs::remove_all("Cache");
        S3D::ResetTerrainTextureCounters();
        PutMapFile("TexDetailID.raw", c.bytes);
        // The log runs on through the cases, and the short and long maps give the same text, so
        // the check is for one message more than before.
        const std::size_t before = log.Count(c.logged);
        auto made = Make(Slope(kSide, 0, 0));
        EXPECT_EQ(log.Count(c.logged), before + 1) << c.what;
        // A refused map leaves the slot empty, and Create still returns S_OK inside Make.
        EXPECT_EQ(made->GetTileDetailID(0) != nullptr, c.built) << c.what;
        EXPECT_EQ(S3D::GetTerrainTextureCounters().detailTilesBuilt, c.built ? 1 : 0) << c.what;
        if (c.built) {
            EXPECT_EQ(DetailIdOfTexel(Read(made->GetTileDetailID(0)).At(40, 40)), c.id);
        }
        // The rest of the textures load all the same.
        EXPECT_NE(made->GetTileNormal(0), nullptr) << c.what;
        EXPECT_NE(made->GetTileDiffuse(0), nullptr) << c.what;
    }
}

TEST_F(TerrainTextures, DetailIdMapOfTheUnpaddedHeightMapIsTaken) {
    // 500 x 400 samples padded to 513 x 513: the map information file gives the file's rows.
    constexpr std::uint32_t kRowLength = 500, kRowCount = 400;
    // HMAP_WIDTH is the length of a row and HMAP_HEIGHT the number of rows, so a detail-id file of
    // 500 * 400 = 200000 bytes is accepted although the padded map has 263169 samples.
    const std::string information = "HMAP_WIDTH=500\nHMAP_HEIGHT=400\nWATER_HEIGHT=0\nMAX_HEIGHT=80\n";
    testsupport::WriteFile("RTS/Maps/map_007/Map.fld", information);
    std::vector<std::uint8_t> ids(std::size_t(kRowLength) * kRowCount, 5);
    // The ids change at column 300, so taking the file with rows of 513 instead of 500 would shift
    // them and show up in the texels read below.
    for (std::uint32_t r = 0; r < kRowCount; ++r)
        for (std::uint32_t c = 300; c < kRowLength; ++c) ids[std::size_t(r) * kRowLength + c] = 8;
    PutMapFile("TexDetailID.raw", ids);
    std::vector<std::uint16_t> heights(std::size_t(kRowLength) * kRowCount, 1000);
    auto made = std::make_unique<S3D::Terrain>(device, false);
    made->SetFolder(kFolder);
    ASSERT_EQ(made->Create(heights.data(), 33, kRowLength, kRowCount, &camera, 1.0f, 0.02f, -100.0f), S_OK);
    ASSERT_NE(made->GetTileDetailID(0), nullptr);
    const TexelImage tile = Read(made->GetTileDetailID(0));
    EXPECT_EQ(DetailIdOfTexel(tile.At(100, 100)), 5);  // row 100, column 100
    EXPECT_EQ(DetailIdOfTexel(tile.At(100, 400)), 8);  // column 400
    // Row 450 is past the file's 400 rows; samples added by the padding have id 0.
    EXPECT_EQ(DetailIdOfTexel(tile.At(450, 100)), 0);  // a padding row
    // Without the information file the size does not fit and nothing is built.
    fs::remove("RTS/Maps/map_007/Map.fld");
    // The tile built above must not be taken from the cache, and the path cache must forget that
    // Map.fld was there.
    fs::remove_all("Cache");
    ClearLoosePathCache();
    const std::size_t before = log.Count("el mapa necesita 263169");
    // The assignment destroys the earlier terrain, so none of its textures are alive when Create
    // loads the new ones.
    made = std::make_unique<S3D::Terrain>(device, false);
    made->SetFolder(kFolder);
    // Create still succeeds: a detail-id map that does not fit costs the terrain its detail tiles
    // and nothing else.
    ASSERT_EQ(made->Create(heights.data(), 33, kRowLength, kRowCount, &camera, 1.0f, 0.02f, -100.0f), S_OK);
    EXPECT_EQ(made->GetTileDetailID(0), nullptr);
    EXPECT_EQ(log.Count("el mapa necesita 263169"), before + 1);
}

TEST_F(TerrainTextures, ReadOnlyDetailIdMapIsReadAsItIs) {
    PutMapFile("TexDetailID.raw", std::vector<std::uint8_t>(std::size_t(kSide) * kSide, 4));
    // Mode 0444 takes away write permission, so loading must not depend on opening the file for
    // writing.
    ASSERT_EQ(::chmod("RTS/Maps/map_007/TexDetailID.raw", 0444), 0);
    auto made = Make(Slope(kSide, 0, 0));
    ASSERT_NE(made->GetTileDetailID(0), nullptr);
    EXPECT_EQ(DetailIdOfTexel(Read(made->GetTileDetailID(0)).At(7, 7)), 4);
    struct stat info {};
    ASSERT_EQ(::stat("RTS/Maps/map_007/TexDetailID.raw", &info), 0);
    // The mask keeps the permission bits and drops the file type that st_mode also holds. An
    // unchanged 0444 shows that loading did not make the file writable.
    EXPECT_EQ(info.st_mode & 0777, 0444u);
    ::chmod("RTS/Maps/map_007/TexDetailID.raw", 0644);
}

TEST_F(TerrainTextures, WithoutDetailIdMapTheDetailSlotsStayEmpty) {
    auto made = Make(Slope(kSide, 0, 0));
    // No default tile is made up for a map without ids, unlike the diffuse slots, which get a grey
    // texture. Code that uses the detail slots has to expect null.
    EXPECT_EQ(made->GetTileDetailID(0), nullptr);
    EXPECT_EQ(S3D::GetTerrainTextureCounters().detailTilesBuilt, 0);
}

TEST_F(TerrainTextures, MissingDiffuseIsOneSharedGreyTexture) {
    auto made = Make(Slope(1025, 0, 0), 1025);  // 2 x 2 tiles
    // Slots are numbered with 8 to a line whatever the size of the map, so the 2 x 2 tiles are 0
    // and 1 on the first line and 8 and 9 on the second.
    for (int slot : {0, 1, 8, 9}) {
        ASSERT_NE(made->GetTileDiffuse(slot), nullptr) << slot;
        EXPECT_EQ(made->GetTileDiffuse(slot), made->GetTileDiffuse(0));
        EXPECT_NE(made->GetTileNormal(slot), nullptr) << slot;
    }
    EXPECT_EQ(made->GetTileDiffuse(2), nullptr);  // beyond the map
    CTexture* grey = made->GetTileDiffuse(0);
    EXPECT_EQ(grey->GetWidth(), 2048);
    EXPECT_EQ(grey->GetHeight(), 2048);
    EXPECT_EQ(Read(grey).At(1000, 77), 0xFF808080u);
    EXPECT_EQ(S3D::GetTerrainTextureCounters().greyDiffuseBuilt, 1);
    // Normal tiles depend on the ground and are made one for each tile, even on flat ground where
    // they look alike; the grey texture is made once for all four.
    EXPECT_EQ(S3D::GetTerrainTextureCounters().normalTilesBuilt, 4);
    // Nothing is written into the map's folder or the working folder.
    EXPECT_EQ(std::distance(fs::directory_iterator("RTS/Maps/map_007"), fs::directory_iterator{}), 0);
    // While one terrain holds it, the next one shares it; the normal maps come from the cache.
    auto again = Make(Slope(1025, 0, 0), 1025);
    // The same pointer, not just equal texels. The first terrain is still alive here and keeps the
    // texture in existence.
    EXPECT_EQ(again->GetTileDiffuse(0), grey);
    EXPECT_EQ(S3D::GetTerrainTextureCounters().greyDiffuseBuilt, 1);
    EXPECT_EQ(S3D::GetTerrainTextureCounters().normalTilesBuilt, 4);
    EXPECT_EQ(S3D::GetTerrainTextureCounters().cachedTilesLoaded, 4 + 2);  // and the two look-up textures
}

TEST_F(TerrainTextures, ShippedDiffuseTileIsUsed) {
    // Width and height differ, so exchanging them would be noticed, and neither is the 2048 of the
    // grey texture.
    TexelImage picture = FilledTexels(64, 32, 0xFF3366CCu);
    std::vector<std::uint8_t> dds;
    ASSERT_TRUE(EncodeDds(picture, dds));
    PutMapFile("TerrTexDiff_0_0.dds", dds);
    auto made = Make(Slope(kSide, 0, 0));
    ASSERT_NE(made->GetTileDiffuse(0), nullptr);
    EXPECT_EQ(made->GetTileDiffuse(0)->GetWidth(), 64);
    EXPECT_EQ(made->GetTileDiffuse(0)->GetHeight(), 32);
    // The texture is named by its full path in upper case with backslashes, although the file was
    // written in mixed case.
    EXPECT_STREQ(made->GetTileDiffuse(0)->GetName(), "RTS\\MAPS\\MAP_007\\TERRTEXDIFF_0_0.DDS");
    EXPECT_EQ(S3D::GetTerrainTextureCounters().greyDiffuseBuilt, 0);
}

TEST_F(TerrainTextures, LookUpTextureIsTheDespOneMadeOnce) {
    auto made = Make(Slope(kSide, 0, 0));
    CTexture* lookUp = made->GetDetailLookUp();
    ASSERT_NE(lookUp, nullptr);
    EXPECT_EQ(lookUp->GetWidth(), 256);
    EXPECT_EQ(lookUp->GetHeight(), 1);
    const TexelImage texels = Read(lookUp);
    for (std::uint32_t i = 0; i < 256; ++i) EXPECT_EQ(texels.At(i, 0), DetailDespLookUpTexel(i)) << i;
    // Loading makes two look-up textures, one for each file checked below, and GetDetailLookUp
    // returns the Desp one.
    EXPECT_EQ(S3D::GetTerrainTextureCounters().lookUpsBuilt, 2);
    EXPECT_TRUE(fs::exists("Cache/RTS_Textures_Misc_Detail_LookUpTexDetailWrap.dds"));
    EXPECT_TRUE(fs::exists("Cache/RTS_Textures_Misc_Detail_LookUpDespTexDetail.dds"));
    auto again = Make(Slope(kSide, 0, 0));
    EXPECT_EQ(S3D::GetTerrainTextureCounters().lookUpsBuilt, 2);
}

TEST_F(TerrainTextures, EnvironmentDetailTextureAndSnowFactor) {
    fs::create_directories("RTS/Textures/Misc/Detail");
    std::vector<std::uint8_t> dds;
    ASSERT_TRUE(EncodeDds(FilledTexels(16, 16, 0xFF112233u), dds));
    testsupport::WriteFile("RTS/Textures/Misc/Detail/TerrTex_Detail_Snowy.dds", std::string(dds.begin(), dds.end()));
    testsupport::WriteFile("RTS/Textures/Misc/Detail/TerrTex_Detail_Humid.dds", std::string(dds.begin(), dds.end()));
    // The map generator's layout: a DDS kept under the name the terrain asks for.
    ASSERT_TRUE(EncodeDds(FilledTexels(64, 64, 0xFF445566u), dds));
    testsupport::WriteFile("RTS/Textures/Misc/Detail/TerrTex_Detail_Jungle.jpg", std::string(dds.begin(), dds.end()));
    // The environments' grass atlases, which the answer includes.
    fs::create_directories("RTS/Textures/Misc/Grass");
    ASSERT_TRUE(EncodeDds(FilledTexels(32, 8, 0x80336622u), dds));
    for (const char* environment : {"Snowy", "Humid", "Jungle"})
        testsupport::WriteFile(std::string("RTS/Textures/Misc/Grass/grass_types_") + environment + ".dds",
                               std::string(dds.begin(), dds.end()));
    // These files were written directly and not through PutMapFile, so the path cache has to be
    // cleared by hand before the terrain looks for them.
    ClearLoosePathCache();
    auto made = Make(Slope(kSide, 0, 0));
    // The cases run in order on one terrain, so each also checks that the one before leaves
    // nothing behind: the snow factor returns from 0.5 to 1, and Desert, which has no files,
    // empties the texture slot.
    struct Case {
        const char* name;
        bool result;
        float snow;
        int width;  // of the detail texture
    } cases[] = {{"Snowy", true, 0.5f, 16},
                 {"snowy", true, 1.0f, 16},  // file names are matched without case, the snow test is not
                 {"Humid", true, 1.0f, 16},
                 {"Jungle", true, 1.0f, 64},
                 {"Desert", false, 1.0f, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(made->SetEnvironment(c.name), c.result) << c.name;
        EXPECT_FLOAT_EQ(made->GetSnowFactor(), c.snow) << c.name;
        CTexture* detail = made->GetEnvironmentTexture(0);
        // A null texture counts as width 0, which is what the Desert case expects.
        EXPECT_EQ(detail ? int(detail->GetWidth()) : 0, c.width) << c.name;
    }
    // Mip maps for the detail texture known by its content; its texels as they were.
    made->SetEnvironment("Jungle");
    CTexture* jungle = made->GetEnvironmentTexture(0);
    ASSERT_NE(jungle, nullptr);
    // A full chain for 64 x 64: 64, 32, 16, 8, 4, 2 and 1.
    EXPECT_EQ(jungle->GetLevels(), 7);
    EXPECT_EQ(Read(jungle).At(10, 20), 0xFF445566u);
}

TEST_F(TerrainTextures, PaintedDetailIdsComeBackIntoTheMap) {
    PutMapFile("TexDetailID.raw", std::vector<std::uint8_t>(std::size_t(kSide) * kSide, 1));
    // This first load is what puts the tile into the cache folder, where the test then edits it.
    auto made = Make(Slope(kSide, 0, 0));
    // Paint id 6 into the cached tile over rows 100..199, columns 50..149 (texel u = row, v = column).
    const std::string file = testsupport::ReadFile("Cache/RTS_Maps_map_007_TerrTex_DetailID_0_0.dds");
    std::vector<std::uint8_t> bytes(file.begin(), file.end());
    TexelImage tile;
    ASSERT_TRUE(DecodeTexels(bytes.data(), bytes.size(), tile));
    // The main id sits in the top four bits of a texel, so only those are replaced: a texel
    // starting with 0x10 for id 1 now starts with 0x60, and its weights and other ids stay.
    for (std::uint32_t v = 50; v < 150; ++v)
        for (std::uint32_t u = 100; u < 200; ++u) tile.At(u, v) = (tile.At(u, v) & 0x0FFFFFFFu) | (6u << 28);
    ASSERT_TRUE(EncodeDds(tile, bytes));
    testsupport::WriteFile("Cache/RTS_Maps_map_007_TerrTex_DetailID_0_0.dds", std::string(bytes.begin(), bytes.end()));

    // Reads the edited tile from the cache folder, writes its ids into a map kept there too, and
    // builds the tile again from that map.
    EXPECT_EQ(made->RebuildDetailIDTiles(), 0);
    const std::string map = testsupport::ReadFile("Cache/RTS_Maps_map_007_TexDetailID.raw");
    ASSERT_EQ(map.size(), std::size_t(kSide) * kSide);
    // The map is indexed by row * 513 + column, here row 150, column 100. The checks after it sit
    // on the painted edges: row 99 is just outside, column 149 is the last inside and column 150
    // the first outside.
    EXPECT_EQ(map[150 * kSide + 100], 6);
    EXPECT_EQ(map[99 * kSide + 100], 1);
    EXPECT_EQ(map[150 * kSide + 149], 6);
    EXPECT_EQ(map[150 * kSide + 150], 1);
    // The map's own file is untouched; the next load takes the edited map and its rebuilt tile.
    EXPECT_EQ(testsupport::ReadFile("RTS/Maps/map_007/TexDetailID.raw"), std::string(std::size_t(kSide) * kSide, '\1'));
    // The edited map in the cache folder takes precedence over the map's own file, which still
    // holds id 1 everywhere.
    auto again = Make(Slope(kSide, 0, 0));
    EXPECT_EQ(DetailIdOfTexel(Read(again->GetTileDetailID(0)).At(150, 100)), 6);
    EXPECT_EQ(DetailIdOfTexel(Read(again->GetTileDetailID(0)).At(300, 300)), 1);
}

// A fresh data-file manager: its name maps remember packs of earlier tests.
void ResetDataFiles() {
    // The old manager is released before its instance is deleted; the next GetInstancePtr then
    // makes a new one, which needs its slots reserved before the pack list is built.
    CDataFileManager::GetInstancePtr()->Release();
    CDataFileManager::DeleteInstance();
    ClearLoosePathCache();
    CDataFileManager* manager = CDataFileManager::GetInstancePtr();
    manager->Reserve(CDataFileManager::SLOT_COUNT, CDataFileManager::BUFFER_COUNT);
    manager->BuildPackList();
}

TEST_F(TerrainTextures, MapFilesComeFromTheMapsPack) {
    ResetDataFiles();
    fs::create_directories("data_files");
    std::vector<std::uint8_t> dds;
    ASSERT_TRUE(EncodeDds(FilledTexels(32, 32, 0xFF0000FFu), dds));
    testsupport::WriteFile("data_files/map_007.dat",
                           datatest::MakeDat({{"RTS\\MAPS\\MAP_007\\TEXDETAILID.RAW", std::string(std::size_t(kSide) * kSide, '\x0B')},
                                              {"RTS\\MAPS\\MAP_007\\TERRTEXDIFF_0_0.DDS", std::string(dds.begin(), dds.end())}}));
    // A loose detail-id map of the same name loses to the pack's.
    PutMapFile("TexDetailID.raw", std::vector<std::uint8_t>(std::size_t(kSide) * kSide, 3));
    {
        // The inner block ends the terrain and its textures before ResetDataFiles deletes the
        // manager that their pack belongs to.
        auto made = Make(Slope(kSide, 0, 0));
        ASSERT_NE(made->GetTileDiffuse(0), nullptr);
        // The slot follows from the number in the folder's name: map_007 gives map pack 7.
        EXPECT_EQ(made->GetTileDiffuse(0)->GetPackSlot(), CDataFileManager::GetMapPackIndex(7));
        EXPECT_EQ(made->GetTileDiffuse(0)->GetWidth(), 32);
        ASSERT_NE(made->GetTileDetailID(0), nullptr);
        EXPECT_EQ(DetailIdOfTexel(Read(made->GetTileDetailID(0)).At(200, 200)), 11);
        EXPECT_FALSE(CTexture::GetDataFile().IsOpen());  // every selection is closed again
    }
    // Leaves a manager that knows nothing of this pack to the tests that run after this one.
    ResetDataFiles();
}

TEST_F(TerrainTextures, WithoutATextureDeviceNothingIsLoaded) {
    // Takes back the device that SetUp gave to CTexture; the terrain itself is still created with
    // one.
    CTexture::SetDevice(nullptr);
    // CTexture falls back to C_Video's device, which no test makes.
    auto made = Make(Slope(kSide, 0, 0));
    // Loading again by hand reports no failure either: a missing texture device counts as nothing
    // to do.
    EXPECT_EQ(made->LoadTextures(), 0);
    EXPECT_EQ(made->GetTileNormal(0), nullptr);
    EXPECT_EQ(S3D::GetTerrainTextureCounters().normalTilesBuilt, 0);
    // The work is skipped before any tile is computed, so no cache file is left for a later load
    // to pick up.
    EXPECT_FALSE(fs::exists("Cache/RTS_Maps_map_007_TerrTexNorm_0_0.dds"));
}

}  // namespace
