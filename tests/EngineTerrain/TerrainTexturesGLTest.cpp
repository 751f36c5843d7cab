// The terrain's generated tile textures on an OpenGL device: every slot made, and the texels the
// device keeps are those of the cache files.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Comun/LoosePath.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/ViewProjCamera.h"
#include "Engine/Terrain/Terrain.h"
#include "Engine/Terrain/TerrainCache.h"
#include "Engine/Terrain/TerrainTexels.h"
#include "Engine/Terrain/TerrainTextures.h"
#include "GLTestSupport.h"
#include "Platform/D3D9/GL/OpenGL.h"
#include "TestSupport.h"

namespace {

using namespace S3D::TerrainTexels;

// The textures depend on the device that the base fixture makes, so SetUp begins with the base and
// TearDown ends with it.
class TerrainTexturesGL : public gltest::DeviceTest {
protected:
    TerrainTexturesGL() : DeviceTest(64, false) {}
    void SetUp() override {
        DeviceTest::SetUp();
        S3D::SetTerrainCacheFolder(nullptr);
        CTexture::SetDevice(device_);
        std::filesystem::create_directories("RTS/Maps/map_007");
        // The map folder has just been made, so path lookups remembered from before must not
        // answer for it.
        ClearLoosePathCache();
    }
    void TearDown() override {
        // Textures have to go while their device still exists: the terrain first, then CTexture's
        // pointer to the device, then the device itself.
        terrain.reset();
        CTexture::SetDevice(nullptr);
        ClearLoosePathCache();
        DeviceTest::TearDown();
    }

    // Rows are copied one at a time because Pitch, the byte distance between locked rows, can be
    // larger than width * 4.
    static TexelImage Locked(CTexture* texture) {
        TexelImage image = FilledTexels(texture->GetWidth(), texture->GetHeight(), 0);
        D3DLOCKED_RECT locked{};
        EXPECT_TRUE(texture->Lock(0, locked));
        // EXPECT_TRUE reports a failed lock but does not stop the function, so a null pBits
        // returns the image still filled with zeros.
        if (!locked.pBits) return image;
        for (std::uint32_t v = 0; v < image.height; ++v)
            std::memcpy(&image.At(0, v), static_cast<const std::uint8_t*>(locked.pBits) + std::size_t(v) * locked.Pitch,
                        std::size_t(image.width) * 4);
        texture->Unlock();
        return image;
    }
    static TexelImage CacheFile(const char* name) {
        const std::string bytes = testsupport::ReadFile(std::filesystem::path("Cache") / name);
        TexelImage image;
        EXPECT_TRUE(DecodeTexels(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), image)) << name;
        return image;
    }

    testsupport::ScopedTempDir temp;
    // Declared before the terrain, which is given this camera's address: members are destroyed in
    // reverse order, so the camera outlives it.
    S3D::ViewProjCamera camera;
    std::unique_ptr<S3D::Terrain> terrain;
};

TEST_F(TerrainTexturesGL, GeneratedTilesLiveOnTheDevice) {
    constexpr std::uint32_t kSide = 513;
    std::vector<std::uint8_t> ids(std::size_t(kSide) * kSide, 2);
    // 263169 / 2 = 131584 = 256 * 513 + 256, so rows 0 to 255 and the first 256 samples of row 256
    // get id 13 and the rest keep 2.
    for (std::size_t i = 0; i < ids.size() / 2; ++i) ids[i] = 13;
    testsupport::WriteFile("RTS/Maps/map_007/TexDetailID.raw", std::string(ids.begin(), ids.end()));
    ClearLoosePathCache();
    // The highest sample is 3000 + 7 * 512 + 3 * 512 = 8120, so no height wraps in 16 bits.
    std::vector<std::uint16_t> heights(std::size_t(kSide) * kSide);
    for (std::uint32_t r = 0; r < kSide; ++r)
        for (std::uint32_t c = 0; c < kSide; ++c) heights[std::size_t(r) * kSide + c] = std::uint16_t(3000 + 7 * r + 3 * c);
    terrain = std::make_unique<S3D::Terrain>(device_, false);
    terrain->SetFolder("RTS\\Maps\\map_007\\");
    ASSERT_EQ(terrain->Create(heights.data(), 33, kSide, kSide, &camera, 1.0f, 0.02f, -100.0f), S_OK);

    ASSERT_NE(terrain->GetTileNormal(0), nullptr);
    ASSERT_NE(terrain->GetTileDetailID(0), nullptr);
    ASSERT_NE(terrain->GetTileDiffuse(0), nullptr);
    ASSERT_NE(terrain->GetDetailLookUp(), nullptr);
    // Whole images are compared, so a texel changed or moved on its way to the device would show.
    EXPECT_EQ(Locked(terrain->GetTileNormal(0)).texels, CacheFile("RTS_Maps_map_007_TerrTexNorm_0_0.dds").texels);
    EXPECT_EQ(Locked(terrain->GetTileDetailID(0)).texels,
              CacheFile("RTS_Maps_map_007_TerrTex_DetailID_0_0.dds").texels);
    const TexelImage lookUp = Locked(terrain->GetDetailLookUp());
    ASSERT_EQ(lookUp.width, 256u);
    for (std::uint32_t i = 0; i < 256; ++i) EXPECT_EQ(lookUp.At(i, 0), DetailDespLookUpTexel(i)) << i;
    EXPECT_EQ(Locked(terrain->GetTileDiffuse(0)).At(700, 900), 0xFF808080u);

    // Taken from the cache the second time, with the same texels.
    const TexelImage normals = Locked(terrain->GetTileNormal(0));
    // Reset here so that the zeros below speak for the reload alone and not for the tiles Create
    // built.
    S3D::ResetTerrainTextureCounters();
    EXPECT_EQ(terrain->ReloadTextures(), 0);
    EXPECT_EQ(S3D::GetTerrainTextureCounters().normalTilesBuilt, 0);
    EXPECT_EQ(S3D::GetTerrainTextureCounters().detailTilesBuilt, 0);
    EXPECT_EQ(Locked(terrain->GetTileNormal(0)).texels, normals.texels);
}

}  // namespace
