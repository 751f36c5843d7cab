// The texture stacker on a recording device (no display): layer colours weighted by their masks,
// element 0 on top, textures repeating with their last row and column left out, DXT1 files with
// full mip chains, the far texture, the preview and the progress values.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Comun/LoosePath.h"
#include "Engine/Terrain/TerrainTextureStacker.h"
#include "LogCapture.h"
#include "Platform/D3D9/Recording.h"
#include "TerrainLayerSupport.h"
#include "TerrainTestSupport.h"

namespace {

namespace fs = std::filesystem;
using layertest::Grid;
using layertest::TexelOf;

// Holds what the stacker tests add to the terrain fixture: a "map" folder for baked files and a
// maker of one-colour layers. The expected texels are 0xAARRGGBB values read with TexelOf(bytes,
// width, row, column), where a tile's first index counts along the rows of the height field and
// its second along the columns.
class TerrainStackerTest : public terraintest::TerrainFixture {
protected:
    // The base part must run first, because it makes the recording device that Layer and the
    // stackers are given.
    void SetUp() override {
        TerrainFixture::SetUp();
        fs::create_directories("map");
    }
    // Builds a layer whose colour and mask are the same everywhere, so an expected texel can be
    // worked out by hand. The default mask side of 513 is one 512-sample tile plus the closing
    // sample; tests with a larger field pass its side instead.
    std::unique_ptr<S3D::TerrainLayer> Layer(std::uint32_t colour, std::uint8_t maskValue, std::uint32_t side,
                                             std::uint32_t maskSide = 513) {
        auto layer = std::make_unique<S3D::TerrainLayer>(nullptr, 0);
        layer->SetDevice(device);
        // A new number per call keeps a second layer in the same test from overwriting the first
        // one's texture file.
        const std::string name = "tex" + std::to_string(counter++) + ".bmp";
        layertest::WriteSolidTexture(name, colour, side);
        layer->SetTexture(name.c_str());
        layer->SetEditable(1);
        layer->CreateMask(maskSide, maskSide);
        std::vector<std::uint8_t> mask(std::size_t(maskSide) * maskSide, maskValue);
        layer->SetMaskData(mask.data());
        return layer;
    }
    int counter = 0;
};

// The weight is mask / 256, not mask / 255, so a full mask falls just short of the source colour.
// Results are rounded to the nearest value: 199.2 gives C7, 99.6 gives 64 and 59.77 gives 3C. A
// mask of 128 is exactly one half.
TEST_F(TerrainStackerTest, AFullLayerGives255Of256AndAHalfMaskMixesHalf) {
    auto full = Layer(0xFFC8643Cu, 255, 9);  // r 200, g 100, b 60
    S3D::TerrainTextureStacker stacker(device);
    std::vector<std::uint8_t> bgra;
    ASSERT_TRUE(stacker.ComposeTile({full.get()}, 0, 0, 512, bgra));
    ASSERT_EQ(bgra.size(), 512u * 512u * 4u);
    // 200 * 255/256 = 199.2, 100 -> 99.6, 60 -> 59.77, alpha 254.00
    EXPECT_EQ(TexelOf(bgra, 512, 0, 0), 0xFEC7643Cu);
    EXPECT_EQ(TexelOf(bgra, 512, 511, 300), 0xFEC7643Cu);

    auto half = Layer(0xFFC8643Cu, 128, 9);
    ASSERT_TRUE(stacker.ComposeTile({half.get()}, 0, 0, 512, bgra));
    EXPECT_EQ(TexelOf(bgra, 512, 10, 10), 0x8064321Eu);  // 100, 50, 30 and alpha 127.5 -> 128

    // The buffer still holds the half-weight tile here, so a zero result also shows that
    // ComposeTile starts from a cleared image and does not blend over what the caller passes in.
    auto none = Layer(0xFFC8643Cu, 0, 9);
    ASSERT_TRUE(stacker.ComposeTile({none.get()}, 0, 0, 512, bgra));
    EXPECT_EQ(TexelOf(bgra, 512, 10, 10), 0u);
}

// Layers are drawn from the last element to the first, each over the result so far: new * 255/256
// + old * 1/256. Alpha follows the same sum, 254.0 + 0.99, which rounds to FF, while one layer
// alone stops at FE.
TEST_F(TerrainStackerTest, ElementZeroEndsOnTop) {
    auto top = Layer(0xFFFF0000u, 255, 9);
    auto under = Layer(0xFF0000FFu, 255, 9);
    S3D::TerrainTextureStacker stacker(device);
    std::vector<std::uint8_t> bgra;
    ASSERT_TRUE(stacker.ComposeTile({top.get(), under.get()}, 0, 0, 512, bgra));
    // Blue first: 254; then red over it: red 254, blue 254 * 1/256 -> 0.99 -> 1.
    EXPECT_EQ(TexelOf(bgra, 512, 5, 5), 0xFFFE0001u);
}

TEST_F(TerrainStackerTest, A257TextureRepeatsEvery256Texels) {
    auto layer = std::make_unique<S3D::TerrainLayer>(nullptr, 0);
    layer->SetDevice(device);
    // Red carries the column, green the row, and blue is set only in column 256 and row 256. Any
    // blue in the output would therefore mean that the closing row or column had been sampled.
    layertest::WriteTexture("ramp.bmp", 257, 257, [](std::uint32_t x, std::uint32_t y) {
        return 0xFF000000u | (x & 0xFF) << 16 | (y & 0xFF) << 8 | (x == 256 || y == 256 ? 0xFF : 0);
    });
    layer->SetTexture("ramp.bmp");
    // One mask of 2049 samples a side serves both the tile at row 512 and the 2048 landscape
    // further down.
    layer->CreateMask(2049, 2049);
    std::vector<std::uint8_t> mask(2049u * 2049u, 255);
    layer->SetMaskData(mask.data());
    S3D::TerrainTextureStacker stacker(device);
    std::vector<std::uint8_t> tile;
    ASSERT_TRUE(stacker.ComposeTile({layer.get()}, 1, 0, 512, tile));
    for (std::uint32_t i : {0u, 7u, 255u}) {
        for (std::uint32_t j : {0u, 1u, 100u, 255u}) {
            EXPECT_EQ(TexelOf(tile, 512, i, j), TexelOf(tile, 512, i, j + 256)) << i << "," << j;
            EXPECT_EQ(TexelOf(tile, 512, i, j), TexelOf(tile, 512, i + 256, j)) << i << "," << j;
            EXPECT_EQ(TexelOf(tile, 512, i, j) & 0xFF, 0u);  // the last column and row are never read
        }
    }
    // Guards the repeat checks above, which an image of one single colour would also pass.
    EXPECT_NE(TexelOf(tile, 512, 0, 0), TexelOf(tile, 512, 0, 1));
    // The texture runs along the output's columns with x and down its rows with y.
    EXPECT_EQ((TexelOf(tile, 512, 3, 40) >> 16) & 0xFF, 40u);
    // The weight does not disturb the ramp value here: 40 * 255/256 = 39.84, which rounds back to
    // 40.
    EXPECT_EQ((TexelOf(tile, 512, 40, 3) >> 8) & 0xFF, 40u);

    std::vector<std::uint8_t> far;
    ASSERT_TRUE(stacker.ComposeLandscape({layer.get()}, 2048, far));
    EXPECT_EQ(TexelOf(far, 2048, 5, 1000), TexelOf(far, 2048, 5, 1000 + 256));
    EXPECT_EQ(TexelOf(far, 2048, 1000, 5), TexelOf(far, 2048, 1000 + 256, 5));
}

TEST_F(TerrainStackerTest, BakeTilesWritesDxt1TilesWithFullMipsAndReportsProgress) {
    // Reads the static progress value from inside Notify, so the percentage has to be up to date
    // before the observer is called.
    struct Counter : S3D::ITerrainBakeObserver {
        int calls = 0;
        std::vector<int> percents;
        void Notify() override {
            ++calls;
            percents.push_back(S3D::TerrainTextureStacker::GetProgressPercent());
        }
    } progress, second;
    // (1025 - 1) / 512 = 2 tiles a side, so four tiles and steps of 25 percent.
    Grid grid(1025, 1025, 1000);
    auto layer = std::make_unique<S3D::TerrainLayer>(nullptr, 0);
    layer->SetDevice(device);
    layertest::WriteSolidTexture("grass.bmp", 0xFF408020u);
    layer->SetTexture("grass.bmp");
    layer->SetMinHeight(10);
    layer->SetMaxHeight(30);
    S3D::TerrainTextureStacker stacker(device);
    ASSERT_EQ(stacker.BakeTiles({layer.get()}, grid.view, "map\\", &progress, &second), S_OK);
    // The first observer hears the start as well as the four tiles, five calls in all; the second
    // one gets four.
    EXPECT_EQ(progress.percents, (std::vector<int>{0, 25, 50, 75, 100}));
    EXPECT_EQ(second.calls, 4);
    EXPECT_EQ(S3D::TerrainTextureStacker::GetRemainingMilliseconds() >= 0, true);
    for (const char* name : {"TERRTEXDIFF_0_0.dds", "TERRTEXDIFF_0_1.dds", "TERRTEXDIFF_1_0.dds", "TERRTEXDIFF_1_1.dds"}) {
        SCOPED_TRACE(name);
        const layertest::DdsFile file = layertest::ReadDds(fs::path("map") / name);
        ASSERT_TRUE(file.ok);
        EXPECT_EQ(file.info.format, Platform::ImageFormat::DXT1);
        EXPECT_EQ(file.info.width, 512u);
        // A full chain halves 512 down to 1, which takes 10 levels; in the same way 2048 takes 12
        // and 256 takes 9.
        EXPECT_EQ(file.info.mipLevels, 10u);
        const std::uint32_t texel = TexelOf(file.decoded.Level(0, 0).bytes, 512, 100, 100);
        // DXT1 stores its end colours with 5 bits of red and 6 of green, so the decoded texel is
        // compared within a tolerance.
        EXPECT_NEAR(int((texel >> 8) & 0xFF), 0x80, 4);
        EXPECT_NEAR(int((texel >> 16) & 0xFF), 0x40, 4);
    }
    EXPECT_FALSE(fs::exists("map/TERRTEXDIFF_0_0.bmp"));
    // The terrain and the painter ask for other spellings; the loose-file lookup finds these.
    ClearLoosePathCache();
    std::string found;
    ASSERT_TRUE(ResolveLoosePath("map\\TerrTexDiff_1_0.dds", &found));
    // The result has the spelling found on disk and a forward slash, not the spelling that was
    // asked for.
    EXPECT_EQ(found, "map/TERRTEXDIFF_1_0.dds");
    ASSERT_TRUE(ResolveLoosePath("MAP\\terrtexdiff_0_1.DDS", &found));
}

TEST_F(TerrainStackerTest, TheTerrainLoadsABakedTile) {
    std::vector<std::uint16_t> heights(513 * 513, 1000);
    auto layer = std::make_unique<S3D::TerrainLayer>(nullptr, 0);
    layer->SetDevice(device);
    layertest::WriteSolidTexture("grass.bmp", 0xFF20C040u);
    layer->SetTexture("grass.bmp");
    Grid grid(513, 513, 1000);
    S3D::TerrainTextureStacker stacker(device);
    ASSERT_EQ(stacker.BakeTiles({layer.get()}, grid.view, "map/", nullptr, nullptr), S_OK);
    // Cleared after the bake, so that the terrain's lookup sees the new files and not an answer
    // remembered from before they existed.
    ClearLoosePathCache();
    CTexture::SetDevice(device);
    S3D::Terrain& t = MakeTerrain();
    t.SetFolder("map\\");
    ASSERT_EQ(t.Create(heights.data(), 33, 513, 513, &camera, 1.0f, 0.02f, -100.0f), S_OK);
    CTexture* tile = t.GetTileDiffuse(0);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->GetFormat(), D3DFMT_DXT1);
    EXPECT_EQ(tile->GetWidth(), 512);
    // The terrain goes first, while the device shared by CTexture is still set. That device is
    // then cleared, because it is static and would otherwise outlast the one TearDown releases.
    terrain.reset();
    CTexture::SetDevice(nullptr);
}

TEST_F(TerrainStackerTest, AFailedTileIsReportedAndTheOthersAreBaked) {
    testsupport::LogCapture log;
    // The log capture has moved the test to a temporary folder of its own, so the "map" folder
    // made in SetUp is not in the current one.
    fs::create_directories("map");
    Grid grid(1025, 513, 1000);
    auto layer = Layer(0xFF808080u, 255, 9, 1025);
    // Armed after the layer is built, so that the single failure falls inside the bake and hits
    // its first tile. The second tile must still be written, though the call as a whole returns
    // E_FAIL.
    Platform::AsRecording(device)->FailNext("CreateTexture", E_OUTOFMEMORY, 1);
    S3D::TerrainTextureStacker stacker(device);
    EXPECT_EQ(stacker.BakeTiles({layer.get()}, grid.view, "map", nullptr, nullptr), E_FAIL);
    EXPECT_FALSE(fs::exists("map/TERRTEXDIFF_0_0.dds"));
    EXPECT_TRUE(fs::exists("map/TERRTEXDIFF_0_1.dds"));
    EXPECT_EQ(log.Count("Tile 0 0 was not baked"), 1u);
}

TEST_F(TerrainStackerTest, TheLandscapeNeedsA2049Terrain) {
    auto layer = Layer(0xFF808080u, 255, 9, 1025);
    S3D::TerrainTextureStacker stacker(device);
    // The layer's mask matches this grid, which leaves the terrain's size as the reason for the
    // refusal; no file may be left behind.
    Grid small(1025, 1025);
    EXPECT_EQ(stacker.BakeLandscape({layer.get()}, small.view, "map", 2048), E_FAIL);
    EXPECT_FALSE(fs::exists("map/TERRTEXDIFF_LS.dds"));
    auto big = Layer(0xFF808080u, 255, 9, 2049);
    Grid grid(2049, 2049);
    ASSERT_EQ(stacker.BakeLandscape({big.get()}, grid.view, "map", 2048), S_OK);
    const layertest::DdsFile file = layertest::ReadDds("map/TERRTEXDIFF_LS.dds");
    ASSERT_TRUE(file.ok);
    EXPECT_EQ(file.info.format, Platform::ImageFormat::DXT1);
    EXPECT_EQ(file.info.width, 2048u);
    EXPECT_EQ(file.info.mipLevels, 12u);
}

TEST_F(TerrainStackerTest, ScaledTilesSmoothOncePerBake) {
    Grid grid(1025, 1025, 1000);
    // Patches of 7 rows by 5 columns alternate between two heights to give the mask edges. On flat
    // ground a second smoothing could go unnoticed.
    for (std::uint32_t r = 0; r < 1025; ++r)
        for (std::uint32_t c = 0; c < 1025; ++c)
            if ((r / 7 + c / 5) % 2) grid.heights[std::size_t(r) * 1025 + c] = 3000;
    auto make = [&](const char* name) {
        auto layer = std::make_unique<S3D::TerrainLayer>(nullptr, 0);
        layer->SetDevice(device);
        layertest::WriteSolidTexture(name, 0xFF808080u);
        layer->SetTexture(name);
        layer->SetMinHeight(0);
        layer->SetMaxHeight(30);
        layer->SetBlurRadius(2);
        return layer;
    };
    auto baked = make("a.bmp");
    auto reference = make("b.bmp");
    S3D::TerrainTextureStacker stacker(device);
    ASSERT_EQ(stacker.BakeTilesScaled({baked.get()}, grid.view, "map", 256, nullptr, nullptr), S_OK);
    reference->GenerateMask(grid.view);
    reference->BlurMask();
    // The bake covers four tiles, yet its mask must equal one generation and one blur. Smoothing
    // again for each tile would spread the edges further than in the reference.
    EXPECT_EQ(std::vector<std::uint8_t>(baked->GetMaskData(), baked->GetMaskData() + 1025 * 1025),
              std::vector<std::uint8_t>(reference->GetMaskData(), reference->GetMaskData() + 1025 * 1025));
    const layertest::DdsFile file = layertest::ReadDds("map/TERRTEXDIFF_1_1.dds");
    ASSERT_TRUE(file.ok);
    EXPECT_EQ(file.info.width, 256u);
    EXPECT_EQ(file.info.mipLevels, 9u);
}

// At 1024 a mask sample becomes a 2x2 block, so sample (10, 20) covers rows 20 and 21, columns 40
// and 41. Its own value sits at the odd row and column, and the other three texels are means with
// neighbouring samples. Row 19 belongs to sample row 9 and stays black.
TEST_F(TerrainStackerTest, TheScaledBlockWeightsAndThe256Form) {
    auto layer = Layer(0xFFFFFFFFu, 0, 9, 513);
    // One full texel at (10, 20): its 2x2 block takes the corner and edge means.
    layer->SetMaskValue(10, 20, 255);
    S3D::TerrainTextureStacker stacker(device);
    std::vector<std::uint8_t> bgra;
    ASSERT_TRUE(stacker.ComposeTile({layer.get()}, 0, 0, 1024, bgra));
    auto red = [&](std::uint32_t row, std::uint32_t column) { return (TexelOf(bgra, 1024, row, column) >> 16) & 0xFF; };
    EXPECT_EQ(red(20, 40), 64u);  // W(0,0): (255 + 0 + 0 + 0) / 4 / 256 of white -> 63.5 -> 64
    EXPECT_EQ(red(20, 41), 127u); // W(1,0): (255 + 0) / 2 / 256 -> 127.0
    EXPECT_EQ(red(21, 40), 127u); // W(0,1)
    EXPECT_EQ(red(21, 41), 254u); // W(1,1): the centre
    EXPECT_EQ(red(19, 40), 0u);

    // 256: only even rows and columns are read.
    auto stripes = Layer(0xFFFFFFFFu, 0, 9, 513);
    // Filling just the odd columns tells skipping from averaging: output (7, 9) reads sample (14,
    // 18), which is still 0, whereas a mean with its neighbours would come out grey.
    for (int r = 0; r < 512; ++r)
        for (int c = 1; c < 512; c += 2) stripes->SetMaskValue(r, c, 255);
    ASSERT_TRUE(stacker.ComposeTile({stripes.get()}, 0, 0, 256, bgra));
    EXPECT_EQ(TexelOf(bgra, 256, 7, 9), 0u);
    stripes->SetMaskValue(14, 18, 255);
    ASSERT_TRUE(stacker.ComposeTile({stripes.get()}, 0, 0, 256, bgra));
    EXPECT_EQ(TexelOf(bgra, 256, 7, 9), 0xFEFEFEFEu);
}

// The preview is a threshold, not a blend: a mask of 255 copies the colour unchanged, without the
// 255/256 weight, and 254 leaves the background 1F1F1F1F. The image is also turned, with field
// rows running across, so mask sample (3, 30) lands at image row 30, column 3.
TEST_F(TerrainStackerTest, ThePreviewOverwritesWhereTheMaskIsFull) {
    auto layer = Layer(0xFF0080FFu, 0, 9, 0);
    Grid grid(40, 24, 1000);
    layer->SetEditable(1);
    // Replaces the empty mask from Layer with one of 24 rows of 40. The unequal sides make a swap
    // of rows and columns show up in the image size.
    layer->CreateMask(40, 24);
    layer->SetMaskValue(3, 30, 255);
    layer->SetMaskValue(4, 30, 254);
    S3D::TerrainTextureStacker stacker(device);
    ASSERT_EQ(stacker.StackLayers({layer.get()}, grid.view, "preview.dds"), S_OK);
    const layertest::DdsFile file = layertest::ReadDds("preview.dds");
    ASSERT_TRUE(file.ok);
    EXPECT_EQ(file.decoded.width, 24u);  // rows across
    EXPECT_EQ(file.decoded.height, 40u);
    const auto& bytes = file.decoded.Level(0, 0).bytes;
    EXPECT_EQ(TexelOf(bytes, 24, 30, 3), 0xFF0080FFu);
    EXPECT_EQ(TexelOf(bytes, 24, 30, 4), 0x1F1F1F1Fu);
    ASSERT_EQ(stacker.StackLayers({layer.get()}, grid.view, "preview.bmp"), S_OK);
    EXPECT_TRUE(fs::exists("preview.bmp"));
}

}  // namespace
