// Terrain layers: the layer file, masks from height and slope bands, smoothing, decal cells, the
// detail-id export and its filter.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Engine/Terrain/TerrainLayer.h"
#include "LogCapture.h"
#include "TerrainLayerSupport.h"
#include "TerrainTestSupport.h"

namespace {

namespace fs = std::filesystem;
using layertest::Grid;

// Layer files and their textures are read from src; dest stands for the folder a loaded layer
// copies its texture into.
class TerrainLayerTest : public terraintest::TerrainFixture {
protected:
    void SetUp() override {
        TerrainFixture::SetUp();
        fs::create_directories("src");
        fs::create_directories("dest");
    }
};

// A fresh layer accepts heights from 0 to 1000, while loading a file caps the upper bound at 500.
// Slopes are kept in degrees together with their cosines, so the widest slope band runs from
// cosine 1 down to about 0.
TEST_F(TerrainLayerTest, ANewLayerHasTheDefaultsAndNoUnsetFields) {
    S3D::TerrainLayer layer(nullptr, 3);
    EXPECT_EQ(layer.GetEditable(), 0);
    EXPECT_FALSE(layer.HasMask());
    EXPECT_EQ(layer.GetDetailID(), 255);
    EXPECT_FLOAT_EQ(layer.GetMinHeight(), 0.0f);
    EXPECT_FLOAT_EQ(layer.GetMaxHeight(), 1000.0f);
    EXPECT_FLOAT_EQ(layer.GetMaxSlope(), 89.99999f);
    EXPECT_FLOAT_EQ(layer.GetCosMinSlope(), 1.0f);
    EXPECT_NEAR(layer.GetCosMaxSlope(), 0.0f, 1e-6f);
    EXPECT_EQ(layer.GetBlurRadius(), 0.0f);
    EXPECT_EQ(layer.GetNoise(), 0.0f);
    EXPECT_STREQ(layer.GetTexturePath(), "");
    EXPECT_EQ(layer.GetTexture(), nullptr);
}

// The lines are name, texture, detail id, editable mark, height band, slope band, then blur radius
// with noise. Out of range values are pulled in and not refused: -5 becomes 0, 800 becomes 500, -3
// becomes 0 and 90 becomes 89.99999.
TEST_F(TerrainLayerTest, RuleBandsAreClampedWhenLoaded) {
    testsupport::WriteFile("src/rock.lyr", "Rock\nNO_DECAL_TEXTURE\n4\nNO_EDITABLE\n-5 800\n-3 90\n2.5 0.25\n");
    S3D::TerrainLayer layer(nullptr, 7);
    // The layer has no terrain to take a device from, so it is given one directly.
    layer.SetDevice(device);
    ASSERT_EQ(layer.Load("src/rock.lyr", "dest", 33, 17), S_OK);
    EXPECT_EQ(layer.GetName(), "Rock");
    EXPECT_EQ(layer.GetDetailID(), 4);
    EXPECT_EQ(layer.GetEditable(), 0);
    EXPECT_FLOAT_EQ(layer.GetMinHeight(), 0.0f);
    EXPECT_FLOAT_EQ(layer.GetMaxHeight(), 500.0f);
    EXPECT_FLOAT_EQ(layer.GetMinSlope(), 0.0f);
    EXPECT_FLOAT_EQ(layer.GetMaxSlope(), 89.99999f);
    // The last two factors make pi / 180 in single precision.
    EXPECT_FLOAT_EQ(layer.GetCosMaxSlope(), std::cos(89.99999f * 3.1415927f * 0.0055555557f));
    EXPECT_FLOAT_EQ(layer.GetBlurRadius(), 2.5f);
    EXPECT_FLOAT_EQ(layer.GetNoise(), 0.25f);
    EXPECT_STREQ(layer.GetTexturePath(), "");
    EXPECT_EQ(layer.GetTexture(), nullptr);
    // The last two arguments of Load set the mask size as width and height, for a layer that is
    // not editable as well.
    EXPECT_EQ(layer.GetMaskWidth(), 33u);
    EXPECT_EQ(layer.GetMaskHeight(), 17u);
}

TEST_F(TerrainLayerTest, AMissingFileFailsWithALogLineAndKeepsTheLayer) {
    testsupport::LogCapture log;
    S3D::TerrainLayer layer(nullptr, 7);
    layer.SetDevice(device);
    // A value other than the default 255, so the check after the failed load can tell a kept layer
    // from one that was reset.
    layer.SetDetailID(9);
    EXPECT_EQ(layer.Load("nowhere/none.lyr", "dest", 8, 8), E_FAIL);
    EXPECT_EQ(layer.GetDetailID(), 9);
    EXPECT_EQ(log.Count("ZR: Error loading Layer's file: nowhere/none.lyr doesn't exist."), 1u);
}

TEST_F(TerrainLayerTest, TheTextureIsCopiedIntoTheFolderAndLoaded) {
    layertest::WriteSolidTexture("src/grass.bmp", 0xFF336699u);
    testsupport::WriteFile("src/meadow.lyr", "Meadow\ngrass.bmp\n2\nNO_EDITABLE\n0 40\n0 30\n0 0\n");
    S3D::TerrainLayer layer(nullptr, 7);
    layer.SetDevice(device);
    ASSERT_EQ(layer.Load("src/meadow.lyr", "dest", 8, 8), S_OK);
    EXPECT_TRUE(fs::exists("dest/grass.bmp"));
    // The texture is copied byte for byte, not decoded and written again.
    EXPECT_EQ(testsupport::ReadFile("dest/grass.bmp"), testsupport::ReadFile("src/grass.bmp"));
    IDirect3DTexture9* texture = layer.GetTexture();
    ASSERT_NE(texture, nullptr);
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
    // A Direct3D 9 texture in system memory can be locked and read by the CPU.
    EXPECT_EQ(desc.Pool, D3DPOOL_SYSTEMMEM);
    EXPECT_EQ(desc.Width, 9u);
    // GetTexture hands out a reference that the caller has to release.
    texture->Release();
}

TEST_F(TerrainLayerTest, ATextureAlreadyInTheFolderIsKept) {
    layertest::WriteSolidTexture("src/grass.bmp", 0xFF336699u);
    // The two files differ in side, 9 in src and 5 in dest, so the loaded width tells which one
    // was used.
    layertest::WriteSolidTexture("dest/grass.bmp", 0xFF102030u, 5);
    const std::string before = testsupport::ReadFile("dest/grass.bmp");
    testsupport::WriteFile("src/meadow.lyr", "Meadow\ngrass.bmp\n2\nNO_EDITABLE\n0 40\n0 30\n0 0\n");
    S3D::TerrainLayer layer(nullptr, 7);
    layer.SetDevice(device);
    ASSERT_EQ(layer.Load("src/meadow.lyr", "dest", 8, 8), S_OK);
    EXPECT_EQ(testsupport::ReadFile("dest/grass.bmp"), before);
    IDirect3DTexture9* texture = layer.GetTexture();
    ASSERT_NE(texture, nullptr);
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 5u);  // the destination's own file
    texture->Release();
}

// A texture line may hold only a plain file name. The files these names point at exist, so a
// refusal comes from the name itself and not from a missing file. The load goes on without a
// texture.
TEST_F(TerrainLayerTest, TextureNamesThatLeaveTheFolderAreRefused) {
    fs::create_directories("src/sub");
    layertest::WriteSolidTexture("src/sub/x.bmp", 0xFF112233u);
    layertest::WriteSolidTexture("outside.bmp", 0xFF112233u);
    // A name with a NUL would reach the file system cut short, as another file's name.
    layertest::WriteSolidTexture("src/x.bmp", 0xFF112233u);
    const std::string absolute = (fs::current_path() / "outside.bmp").string();
    // Covers a parent path, a subfolder with either separator, an absolute path and a bare parent
    // name. The last name is built with its length, 5 + 2 + 4 = 11, because a string made from the
    // literal alone would end at the first NUL.
    for (const std::string& name : {std::string("../outside.bmp"), std::string("sub/x.bmp"), std::string("sub\\x.bmp"),
                                    absolute, std::string(".."), std::string("x.bmp\0\0tail", 11)}) {
        SCOPED_TRACE(name);
        const fs::path root = temp.Path();
        // A new capture for each name, so the count of one below belongs to this name alone.
        testsupport::LogCapture log;
        testsupport::WriteFile(root / "src/bad.lyr", "Bad\n" + name + "\n1\nNO_EDITABLE\n0 40\n0 30\n0 0\n");
        S3D::TerrainLayer layer(nullptr, 7);
        layer.SetDevice(device);
        ASSERT_EQ(layer.Load((root / "src/bad.lyr").c_str(), (root / "dest").c_str(), 8, 8), S_OK);
        EXPECT_EQ(layer.GetTexture(), nullptr);
        EXPECT_STREQ(layer.GetTexturePath(), "");
        // The folder is shared by all the names, so a copy made for one of them would still show
        // up here.
        EXPECT_TRUE(fs::is_empty(root / "dest"));
        EXPECT_EQ(layer.GetDetailID(), 1);  // the rest of the file is still read
        EXPECT_EQ(log.Count("is not a plain file name"), 1u);
    }
}

// A texture that cannot be found does not fail the load. The lines after it are still parsed, as
// the detail id and the slope of 45 show.
TEST_F(TerrainLayerTest, AMissingTextureIsLoggedAndTheRestIsRead) {
    testsupport::LogCapture log;
    fs::create_directories("src");
    testsupport::WriteFile("src/dirt.lyr", "Dirt\nmud.bmp\n6\nNO_EDITABLE\n10 20\n5 45\n1 0.5\n");
    S3D::TerrainLayer layer(nullptr, 7);
    layer.SetDevice(device);
    ASSERT_EQ(layer.Load("src/dirt.lyr", "dest", 8, 8), S_OK);
    EXPECT_EQ(layer.GetTexture(), nullptr);
    EXPECT_EQ(layer.GetDetailID(), 6);
    EXPECT_FLOAT_EQ(layer.GetMaxSlope(), 45.0f);
    EXPECT_EQ(log.Count("Error Loading src/dirt.lyr: Texture \"mud.bmp\" not found."), 1u);
}

TEST_F(TerrainLayerTest, AnEditableLayerStartsWithAZeroMaskAndReadsItsPaintedOne) {
    // For an editable layer one line with the mask file's name takes the place of the height and
    // slope bands. Blur and noise follow it.
    testsupport::WriteFile("src/paint.lyr", "Paint\nNO_DECAL_TEXTURE\n3\nEDITABLE\npaint_mask.raw\n3 0.5\n");
    {
        S3D::TerrainLayer layer(nullptr, 7);
        layer.SetDevice(device);
        // The mask file does not exist yet, so the load succeeds with 4 x 3 = 12 zero bytes.
        ASSERT_EQ(layer.Load("src/paint.lyr", "dest", 4, 3), S_OK);
        EXPECT_EQ(layer.GetEditable(), 1);
        ASSERT_TRUE(layer.HasMask());
        EXPECT_EQ(std::vector<std::uint8_t>(layer.GetMaskData(), layer.GetMaskData() + 12), std::vector<std::uint8_t>(12, 0));
        EXPECT_FLOAT_EQ(layer.GetBlurRadius(), 3.0f);
        EXPECT_FLOAT_EQ(layer.GetNoise(), 0.5f);
    }
    // Twelve different bytes, none of them zero, since the string is made from a literal and would
    // end at a zero byte.
    const std::string painted = "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\xFF";
    testsupport::WriteFile("src/paint_mask.raw", painted);
    S3D::TerrainLayer layer(nullptr, 7);
    layer.SetDevice(device);
    ASSERT_EQ(layer.Load("src/paint.lyr", "dest", 4, 3), S_OK);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(layer.GetMaskData()), 12), painted);
    // Arguments are row, then column: row 2, column 3 of a mask 4 wide is byte 2 * 4 + 3 = 11, the
    // last one.
    EXPECT_EQ(layer.GetMaskValue(2, 3), 255);
}

TEST_F(TerrainLayerTest, SaveWritesTheSevenLinesAndLoadReadsThemBack) {
    layertest::WriteSolidTexture("src/sand.bmp", 0xFFC0B080u);
    S3D::TerrainLayer layer(nullptr, 7);
    layer.SetDevice(device);
    layer.SetName("Sand");
    // Set with a path, but Save writes only the file name and copies the texture next to the layer
    // file, so the saved folder can be loaded by itself.
    layer.SetTexture("src/sand.bmp");
    layer.SetDetailID(11);
    layer.SetMinHeight(2);
    layer.SetMaxHeight(12.5f);
    layer.SetMinSlope(1);
    layer.SetMaxSlope(30);
    layer.SetBlurRadius(2);
    layer.SetNoise(0.125f);
    fs::create_directories("out");
    ASSERT_EQ(layer.Save("out/sand.lyr"), S_OK);
    EXPECT_EQ(testsupport::ReadFile("out/sand.lyr"), "Sand\nsand.bmp\n11\nNO_EDITABLE\n2 12.5\n1 30\n2 0.125\n");
    EXPECT_TRUE(fs::exists("out/sand.bmp"));
    S3D::TerrainLayer back(nullptr, 7);
    back.SetDevice(device);
    ASSERT_EQ(back.Load("out/sand.lyr", "dest", 8, 8), S_OK);
    ASSERT_EQ(back.Save("dest/again.lyr"), S_OK);
    // Loading and saving again gives the same text, so neither the clamping nor the number format
    // changes values that are in range.
    EXPECT_EQ(testsupport::ReadFile("dest/again.lyr"), testsupport::ReadFile("out/sand.lyr"));
}

TEST_F(TerrainLayerTest, GenerateMaskFollowsTheHeightAndSlopeBands) {
    Grid grid(16, 8);
    // Raw heights from 1000 to 1500 are 20 to 30 world units. The first sample lies exactly on the
    // lower bound, so that bound counts as inside the band.
    for (std::size_t i = 0; i < grid.heights.size(); ++i) grid.heights[i] = std::uint16_t(1000 + (i * 37) % 501);
    S3D::TerrainLayer layer(nullptr, 7);
    layer.SetDevice(device);
    layer.SetMinHeight(20);
    layer.SetMaxHeight(30);
    const std::uint8_t* mask = layer.GenerateMask(grid.view);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(std::vector<std::uint8_t>(mask, mask + 128), std::vector<std::uint8_t>(128, 255));
    layer.SetMinHeight(0);
    layer.SetMaxHeight(19.9f);  // truncated to 19: samples up to 950
    mask = layer.GenerateMask(grid.view);
    EXPECT_EQ(std::vector<std::uint8_t>(mask, mask + 128), std::vector<std::uint8_t>(128, 0));

    // Slope: y of the normal between cos(max) and cos(min).
    Grid steep(4, 1, 1000);
    steep.slopes = {1.0f, 0.9f, 0.5f, 0.1f};
    // Assigning the vector may move its storage, so the view is pointed at the data again.
    steep.view.slopes = steep.slopes.data();
    layer.SetMinHeight(0);
    layer.SetMaxHeight(500);
    layer.SetMinSlope(10);  // cos 0.985
    layer.SetMaxSlope(70);  // cos 0.342
    mask = layer.GenerateMask(steep.view);
    // The slope value is the normal's y, so a larger number means flatter ground. 1.0 is above
    // 0.985 and too flat, 0.1 is below 0.342 and too steep; 0.9 and 0.5 lie between.
    EXPECT_EQ(std::vector<std::uint8_t>(mask, mask + 4), (std::vector<std::uint8_t>{0, 255, 255, 0}));
    // No heights: all 0.
    steep.view.heights = nullptr;
    // The mask still held the slope result, so it has to be overwritten with zeros and not left as
    // it was.
    mask = layer.GenerateMask(steep.view);
    EXPECT_EQ(std::vector<std::uint8_t>(mask, mask + 4), std::vector<std::uint8_t>(4, 0));
}

TEST_F(TerrainLayerTest, GenerateMaskReadsATerrain) {
    // Raw 1200 is 24 units and lies inside the band of 20 to 30; the 100 put into row 0 is 2 units
    // and lies below it.
    std::vector<std::uint16_t> heights(513 * 513, 1200);
    for (std::size_t i = 0; i < 513; ++i) heights[i] = 100;  // row 0 low
    S3D::Terrain& t = MakeTerrain();
    ASSERT_EQ(t.Create(heights.data(), 33, 513, 513, &camera, 1.0f, 0.02f, -100.0f), S_OK);
    S3D::TerrainLayer layer(&t, 1);
    layer.SetMinHeight(20);
    layer.SetMaxHeight(30);
    layer.GenerateMask(&t);
    // The mask takes its size from the terrain's samples, 513 a side, not from its 512 cells.
    EXPECT_EQ(layer.GetMaskWidth(), 513u);
    EXPECT_EQ(layer.GetMaskValue(0, 100), 0);
    EXPECT_EQ(layer.GetMaskValue(200, 100), 255);
}

// A byte of 255 puts a decal on its cell, at most one per cell, and writing 0 takes it away again.
// Writes outside the mask change nothing, and reads there give 0.
TEST_F(TerrainLayerTest, SettingAByteTo255TwiceMakesOneDecal) {
    S3D::TerrainLayer layer(nullptr, 7);
    layer.SetDevice(device);
    layer.CreateMask(8, 8);
    layer.SetMaskValue(3, 4, 255);
    layer.SetMaskValue(3, 4, 255);
    EXPECT_EQ(layer.GetDecalCount(), 1u);
    std::vector<vector2<float>> centres;
    layer.CollectDecalPositions(centres);
    ASSERT_EQ(centres.size(), 1u);
    // The centre is half a cell in from the cell's corner, with x from the row and y from the
    // column.
    EXPECT_FLOAT_EQ(centres[0].x, 3.5f);
    EXPECT_FLOAT_EQ(centres[0].y, 4.5f);
    layer.SetMaskValue(3, 4, 0);
    EXPECT_EQ(layer.GetDecalCount(), 0u);
    layer.SetMaskValue(99, 4, 255);  // outside: nothing
    EXPECT_EQ(layer.GetDecalCount(), 0u);
    EXPECT_EQ(layer.GetMaskValue(99, 4), 0);
    layer.SetMaskValue(1, 1, 255);
    layer.SetMaskValue(6, 6, 255);
    // Only the decal centred at (1.5, 1.5) lies in the rectangle; the one at (6.5, 6.5) stays.
    layer.RemoveDecalsInRect({0.0f, 0.0f}, {4.0f, 4.0f});
    EXPECT_EQ(layer.GetDecalCount(), 1u);
}

// Every cell of the export takes the detail id of the first layer in the list that covers it.
// Covered means a mask byte above 128, so the 128 at (2, 2) lets the lower layer through.
TEST_F(TerrainLayerTest, TheFirstLayerWinsInTheExport) {
    S3D::TerrainLayer top(nullptr, 1), bottom(nullptr, 2);
    top.CreateMask(5, 4);
    bottom.CreateMask(5, 4);
    top.SetDetailID(3);
    bottom.SetDetailID(9);
    std::vector<std::uint8_t> full(20, 255);
    bottom.SetMaskData(full.data());
    top.SetMaskValue(1, 1, 255);
    top.SetMaskValue(2, 2, 128);  // not above 128
    const S3D::TerrainLayerList layers{&top, &bottom};
    // The counts are cells, 3 rows of 4, and the file has one byte per corner: 4 * 5 = 20, the
    // size of the masks.
    ASSERT_EQ(S3D::TerrainLayer::ExportDetailTextureMask(layers, "TexDetailID.raw", 3, 4), S_OK);
    const std::string bytes = testsupport::ReadFile("TexDetailID.raw");
    ASSERT_EQ(bytes.size(), 20u);
    EXPECT_EQ(bytes[1 * 5 + 1], 3);
    EXPECT_EQ(bytes[2 * 5 + 2], 9);
    EXPECT_EQ(bytes[0], 9);
    EXPECT_EQ(S3D::TerrainLayer::FindLayerAt(1, 1, layers), &top);
    EXPECT_EQ(S3D::TerrainLayer::FindLayerAt(0, 0, layers), &bottom);
    EXPECT_EQ(S3D::TerrainLayer::FindLayerAt(9, 9, layers), nullptr);
}

TEST_F(TerrainLayerTest, TheExportGoesToTheTerrainFolderOrSaysWhyNot) {
    std::vector<std::uint16_t> heights(513 * 513, 1200);
    S3D::Terrain& t = MakeTerrain();
    ASSERT_EQ(t.Create(heights.data(), 33, 513, 513, &camera, 1.0f, 0.02f, -100.0f), S_OK);
    fs::create_directories("map");
    t.SetFolder("map\\");
    S3D::TerrainLayer layer(&t, 1);
    layer.SetDetailID(5);
    // The default bands take in the whole flat map at 24 units, so the mask is complete before the
    // export.
    layer.GenerateMask(&t);
    ASSERT_EQ(S3D::TerrainLayer::ExportDetailTextureMaskToDisc({&layer}, &t, 512, 512), S_OK);
    EXPECT_EQ(fs::file_size("map/TexDetailID.raw"), 513u * 513u);
    testsupport::LogCapture log;
    // The folder does not exist, so the file cannot be opened. The export then fails with a log
    // line and does not create the folder.
    t.SetFolder("missing\\");
    EXPECT_EQ(S3D::TerrainLayer::ExportDetailTextureMaskToDisc({&layer}, &t, 512, 512), E_FAIL);
    EXPECT_EQ(log.Count("Detail Texture Mask not exported: File has \"only read\" property"), 1u);
}

struct FilterCase {
    const char* name;
    std::vector<std::uint8_t> grid;  // 3 x 3
    std::uint8_t centre;
};

// A texel gives way only when its neighbours hold at least two other ids. The four direct
// neighbours then decide: in the third case all four are 1, so 5 becomes 1 in spite of the 2s at
// the corners. In the tie 2 and 4 stand twice each, and 2 wins.
TEST_F(TerrainLayerTest, FilterDetailIDMapCases) {
    const std::vector<FilterCase> cases = {
        {"one other value keeps it", {1, 1, 1, 1, 5, 1, 1, 1, 1}, 5},
        {"own value and one other keep it", {5, 1, 5, 1, 5, 1, 5, 1, 5}, 5},
        {"two others: the cross decides", {2, 1, 2, 1, 5, 1, 2, 1, 2}, 1},
        {"a tie takes the lower id", {3, 2, 3, 4, 5, 4, 3, 2, 3}, 2},
        {"ids above 15 count as 15", {200, 15, 200, 15, 5, 15, 7, 9, 7}, 15},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> grid = c.grid;
        // Sizes are given in cells, so 2 x 2 stands for the 3 x 3 grid.
        S3D::TerrainLayer::FilterDetailIDMap(grid.data(), 2, 2);
        EXPECT_EQ(grid[4], c.centre);
        // Texels on the border have no full set of neighbours and keep their ids.
        for (int i : {0, 1, 2, 3, 5, 6, 7, 8}) EXPECT_EQ(grid[i], c.grid[i]);
    }
}

// Each mask byte first counts as 255 when above 128 and as 0 otherwise, then the square around it
// is averaged with whole number division. At row 0, column 3 the square has six cells with three
// covered: 765 / 6 gives 127.
TEST_F(TerrainLayerTest, BlurWithoutNoiseIsTheMeanOfTheSquare) {
    S3D::TerrainLayer layer(nullptr, 7);
    layer.SetDevice(device);
    layer.CreateMask(7, 5);
    std::vector<std::uint8_t> mask(35, 0);
    for (int i : {3, 10, 11, 17, 24, 29, 30}) mask[i] = 200;
    mask[12] = 128;  // not above 128: counts 0
    layer.SetMaskData(mask.data());
    // The fraction is dropped, so the square is 3 x 3.
    layer.SetBlurRadius(1.7f);  // radius 1
    layer.BlurMask();
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 7; ++c) {
            int sum = 0, area = 0;
            for (int rr = r - 1; rr <= r + 1; ++rr)
                for (int cc = c - 1; cc <= c + 1; ++cc)
                    if (rr >= 0 && rr < 5 && cc >= 0 && cc < 7) {
                        // Only cells inside the mask are counted, so an edge divides by 6 and a
                        // corner by 4. Dividing by 9 everywhere would darken the border.
                        ++area;
                        sum += mask[rr * 7 + cc] > 128 ? 255 : 0;
                    }
            EXPECT_EQ(layer.GetMaskValue(r, c), sum / area) << r << "," << c;
        }
    }
    S3D::TerrainLayer still(nullptr, 7);
    still.SetDevice(device);
    still.CreateMask(7, 5);
    still.SetMaskData(mask.data());
    // With radius 0 the mask is left as it is: the bytes of 200 stay and are not raised to 255.
    still.BlurMask();  // radius 0
    EXPECT_EQ(std::vector<std::uint8_t>(still.GetMaskData(), still.GetMaskData() + 35), mask);
}

TEST_F(TerrainLayerTest, NoiseOnlyDarkensCoveredTexels) {
    S3D::TerrainLayer layer(nullptr, 7);
    layer.SetDevice(device);
    layer.CreateMask(16, 16);
    std::vector<std::uint8_t> mask(256, 255);
    for (int i = 0; i < 16; ++i) mask[i] = 0;  // row 0 bare
    layer.SetMaskData(mask.data());
    layer.SetBlurRadius(1);
    layer.SetNoise(0.5f);
    layer.BlurMask();
    int below = 0;
    // From row 2 on, a square of radius 1 does not reach the bare row 0. The plain mean there is
    // 255, so any lower value comes from the noise.
    for (int r = 2; r < 16; ++r)
        for (int c = 0; c < 16; ++c) {
            EXPECT_GE(layer.GetMaskValue(r, c), 128);
            if (layer.GetMaskValue(r, c) < 255) ++below;
        }
    // Of the 224 texels checked, more than 50 must be darker, so noise that did nothing would fail
    // here.
    EXPECT_GT(below, 50);
}

}  // namespace

namespace {

// Stands in for the decal renderer: counts what the layers ask of it.
struct DecalRecorder : S3D::ITerrainLayerDecals {
    int made = 0, reset = 0, destroyed = 0, drawn = 0;
    std::string lastTexture;
    void* Create(S3D::Terrain*, std::int32_t, std::int32_t, const char* texture) override {
        ++made;
        lastTexture = texture;
        // The recorder's own address serves as the handle of every decal. It only has to be
        // non-null, since the recorder ignores the handles it gets back.
        return this;
    }
    void Reset(void*, std::int32_t, std::int32_t, const char*) override { ++reset; }
    void Destroy(void*) override { ++destroyed; }
    void RenderAll() override { ++drawn; }
};

// A new cell asks the renderer for a decal, while adding one to an occupied cell resets the
// existing decal. Two cells and one repeat therefore give two creations and one reset.
TEST_F(TerrainLayerTest, DecalCellsGoThroughTheDecalRendererAndTheGlobalList) {
    DecalRecorder recorder;
    S3D::TerrainLayer::SetDecalRenderer(&recorder);
    layertest::WriteSolidTexture("grass.bmp", 0xFF20A040u);
    S3D::TerrainLayer a(nullptr, 1), b(nullptr, 2);
    a.SetDevice(device);
    a.SetTexture("grass.bmp");
    a.CreateMask(8, 8);
    b.CreateMask(8, 8);
    a.SetMaskValue(1, 2, 255);
    a.AddDecal(1, 2);  // already there: set again
    b.SetMaskValue(3, 3, 255);
    EXPECT_EQ(recorder.made, 2);
    EXPECT_EQ(recorder.reset, 1);
    // The last decal was made for b, which has no texture, so the renderer is passed an empty name
    // and not a null pointer.
    EXPECT_EQ(recorder.lastTexture, "");
    a.RenderDecals();
    b.RenderDecals();  // no texture: nothing drawn
    EXPECT_EQ(recorder.drawn, 1);
    // Removing from all layers works through the global list, so without one the two decals stay.
    S3D::TerrainLayer::RemoveDecalsOfAllLayers();  // no list yet: nothing
    EXPECT_EQ(recorder.destroyed, 0);
    S3D::TerrainLayerList list{&a, &b};
    S3D::TerrainLayer::SetLayerList(&list);
    S3D::TerrainLayer::RemoveDecalsOfAllLayers();
    EXPECT_EQ(recorder.destroyed, 2);
    EXPECT_EQ(a.GetDecalCount() + b.GetDecalCount(), 0u);
    // The list and the recorder are locals, but the class keeps static pointers to them. Both are
    // cleared before the locals go out of scope, or later tests would follow dangling pointers.
    // The checks above are all EXPECT, so a failed one does not skip this.
    S3D::TerrainLayer::SetLayerList(nullptr);
    S3D::TerrainLayer::SetDecalRenderer(nullptr);
}

}  // namespace
