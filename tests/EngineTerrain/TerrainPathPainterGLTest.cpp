// Path baking on an OpenGL device (Mesa, no display): a road painted into the terrain's diffuse
// tile and its detail id into the detail-id tile, read back from the files the painter writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Render/S3DShader.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/ViewProjCamera.h"
#include "Engine/Terrain/Terrain.h"
#include "Engine/Terrain/TerrainCache.h"
#include "Engine/Terrain/TerrainPathPainter.h"
#include "Engine/Terrain/TerrainTextureStacker.h"
#include "GLTestSupport.h"
#include "Services/Log.h"
#include "TerrainLayerSupport.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;
using layertest::TexelOf;

// Runs the painter against a real device, as the checks depend on pixels that were actually drawn,
// compressed and written to disk. Shader programs come from the temporary folder, and the tiles
// from the map folder made in SetUp.
class TerrainPathPainterGL : public gltest::DeviceTest {
protected:
    TerrainPathPainterGL() : DeviceTest(64, true) {}
    void SetUp() override {
        setenv("ZRHAB_NO_MESSAGEBOX", "1", 1);
        DeviceTest::SetUp();
        C_Log::GetInstancePtr()->SetMessageBoxes(false);
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        testsupport::CopyShippedPrograms(temp.Path());
        S3D::SetTerrainCacheFolder(nullptr);
        CTexture::SetDevice(device_);
        // Both the stacker and the painter are told to write here, so the folder has to exist
        // before the first bake.
        fs::create_directories("map");
        ClearLoosePathCache();
    }
    void TearDown() override {
        // The painter, the terrain and the road texture were all made on the device, so they are
        // released, and the texture class is detached from it, before the base class takes the
        // device down.
        painter.reset();
        terrain.reset();
        road = nullptr;
        S3D::ResetShaders();
        CTexture::SetDevice(nullptr);
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
        C_Log::GetInstancePtr()->SetMessageBoxes(true);
        DeviceTest::TearDown();
    }

    testsupport::ScopedTempDir temp;
    S3D::ViewProjCamera camera;
    std::unique_ptr<S3D::Terrain> terrain;
    std::unique_ptr<S3D::TerrainPathPainter> painter;
    TRefPtr<CTexture> road;
};

TEST_F(TerrainPathPainterGL, ABakePaintsTheRoadIntoTheDiffuseAndDetailIdTiles) {
    constexpr std::uint32_t kSide = 513;
    // The map's own ground: a green diffuse tile from the stacker and detail id 2 everywhere.
    {
        // The layer and the stacker live in a block of their own and are gone before the terrain
        // is created; what the terrain gets from them is the tile files alone.
        S3D::TerrainLayer meadow(nullptr, 0);
        meadow.SetDevice(device_);
        layertest::WriteSolidTexture("meadow.bmp", 0xFF30A040u);
        meadow.SetTexture("meadow.bmp");
        layertest::Grid grid(kSide, kSide, 1000);
        S3D::TerrainTextureStacker stacker(device_);
        ASSERT_EQ(stacker.BakeTiles({&meadow}, grid.view, "map/", nullptr, nullptr), S_OK);
    }
    // One byte per height sample, in the same 513 by 513 layout as the heights.
    std::vector<std::uint8_t> ids(std::size_t(kSide) * kSide, 2);
    testsupport::WriteFile("map/TexDetailID.raw", std::string(ids.begin(), ids.end()));
    // Cleared again because the tiles and the id file were written after SetUp, and a path looked
    // up earlier must not hide them.
    ClearLoosePathCache();
    std::vector<std::uint16_t> heights(std::size_t(kSide) * kSide, 1000);
    terrain = std::make_unique<S3D::Terrain>(device_, false);
    // The folder is set before Create, which loads the tiles from it; the two checks after Create
    // make sure there is a ground for the road to be painted over.
    terrain->SetFolder("map\\");
    ASSERT_EQ(terrain->Create(heights.data(), 33, kSide, kSide, &camera, 1.0f, 0.02f, -100.0f), S_OK);
    ASSERT_NE(terrain->GetTileDiffuse(0), nullptr);
    ASSERT_NE(terrain->GetTileDetailID(0), nullptr);

    // A red road along world z at x = 100, 20 wide, detail id 9.
    TextureDesc desc;
    desc.width = desc.height = 16;
    desc.pool = D3DPOOL_MANAGED;
    road = CTexture::CreateTexture(desc, "RoadPaint");
    ASSERT_TRUE(road);
    D3DLOCKED_RECT locked{};
    // Rows are stepped by the pitch in bytes, which a driver may make larger than the 16 * 4 = 64
    // bytes of a row.
    ASSERT_TRUE(road->Lock(0, locked));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch)[x] = 0xFFE01010u;
    road->Unlock();
    S3D::TerrainPathTextureList list;
    auto* path = new S3D::TerrainPathTexture;
    path->kind = S3D::TerrainPathTexture::KIND_POLYLINE;
    path->detailID = 9;
    // A point is width, opacity, x, z. Half of 20 to each side of x = 100 makes a road from x = 90
    // to 110, running from z = 50 to 450.
    path->points = {{20.0f, 1.0f, 100.0f, 50.0f}, {20.0f, 1.0f, 100.0f, 250.0f}, {20.0f, 1.0f, 100.0f, 450.0f}};
    path->SetTexture(road.Get());
    list.Add(path);
    painter = std::make_unique<S3D::TerrainPathPainter>(device_);
    ASSERT_TRUE(painter->HasShaders());
    painter->SetPaths(list, terrain.get());
    // Three points make two quads, of six indices each.
    ASSERT_EQ(painter->GetMesh(0)->indexCount, 12);

    ASSERT_EQ(painter->BakeDiffuseTiles(terrain.get(), "map\\"), S_OK);
    const layertest::DdsFile diffuse = layertest::ReadDds("map/TERRTEXDIFF_0_0.dds");
    ASSERT_TRUE(diffuse.ok);
    EXPECT_EQ(diffuse.info.format, Platform::ImageFormat::DXT1);
    EXPECT_EQ(diffuse.info.width, 2048u);
    // 512 units at four texels each give 2048, which is 2 to the 11th, so a full chain down to 1
    // by 1 has 12 levels.
    EXPECT_EQ(diffuse.info.mipLevels, 12u);
    const auto& colour = diffuse.decoded.Level(0, 0).bytes;
    // Rows follow world z and columns world x, four texels per unit.
    auto near = [](std::uint32_t texel, std::uint32_t expected) {
        for (int shift : {0, 8, 16})
            if (std::abs(int((texel >> shift) & 0xFF) - int((expected >> shift) & 0xFF)) > 12) return false;
        return true;
    };
    EXPECT_TRUE(near(TexelOf(colour, 2048, 4 * 250, 4 * 100), 0xE01010u)) << std::hex << TexelOf(colour, 2048, 1000, 400);
    // x = 95 is off the centre line but inside the road's edge at 90, so the width is checked as
    // well as the position.
    EXPECT_TRUE(near(TexelOf(colour, 2048, 4 * 400, 4 * 95), 0xE01010u));
    EXPECT_TRUE(near(TexelOf(colour, 2048, 4 * 250, 4 * 150), 0x2FA040u)) << std::hex << TexelOf(colour, 2048, 1000, 600);
    EXPECT_TRUE(near(TexelOf(colour, 2048, 4 * 20, 4 * 100), 0x2FA040u));  // before the road starts
    EXPECT_TRUE(near(TexelOf(colour, 2048, 4 * 250, 4 * 300), 0x2FA040u));

    ASSERT_EQ(painter->BakeDetailIDTiles(terrain.get(), "map\\"), S_OK);
    const layertest::DdsFile id = layertest::ReadDds("map/TerrTex_DetailID_0_0.dds");
    ASSERT_TRUE(id.ok);
    // The id tile has one texel per unit, a quarter of the diffuse tile's resolution along each
    // side, so row and column are plain world z and x here.
    EXPECT_EQ(id.info.width, 512u);
    const auto& idTexels = id.decoded.Level(0, 0).bytes;
    // The id sits in the top four bits of the texel, hence the shift by 28; a texel starting with
    // hex 9 is the road and one starting with 2 is the old ground.
    EXPECT_EQ(TexelOf(idTexels, 512, 250, 100) >> 28, 9u) << std::hex << TexelOf(idTexels, 512, 250, 100);
    EXPECT_EQ(TexelOf(idTexels, 512, 250, 200) >> 28, 2u) << std::hex << TexelOf(idTexels, 512, 250, 200);
    // z = 10 lies before the road's start at 50, so the bake must leave the id that was there.
    EXPECT_EQ(TexelOf(idTexels, 512, 10, 100) >> 28, 2u);
    // The terrain reads the ids back into its map.
    ClearLoosePathCache();
    EXPECT_EQ(terrain->RebuildDetailIDTiles(), 0);
}

}  // namespace
