// The globe textures manager's system-memory pictures: ground, border and water tiles at the file
// levels the configuration asks for, water standing in for missing ground, the palettes, their
// per-slot rewrite through the renderer's target, release; and centres of territories that reach
// over several slot columns on one side of the seam.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "Comun/DataFileTestSupport.h"
#include "Comun/Geometry.h"
#include "Manager/Globe/MANGlobeTexturesManager.h"
#include "Platform/Image/ImageFile.h"
#include "Config/Config.h"

namespace {

using Manager = CMANGlobeTexturesManager;
// Side of a file of level 0; the coarser files are made by shifting it right, giving 4 and 2.
constexpr int kTile = 8;

std::string Bytes(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// An A8R8G8B8 DDS of one colour, or DXT5 when dxt.
std::string ColourDds(int width, int height, std::uint32_t argb, bool dxt = false) {
    Platform::ImageData image;
    image.width = static_cast<std::uint32_t>(width);
    image.height = static_cast<std::uint32_t>(height);
    Platform::ImageLevel level = Platform::MakeLevel(Platform::ImageFormat::A8R8G8B8, image.width, image.height);
    // The colour is copied as a whole 32-bit value in the machine's byte order, and FirstTexel
    // reads it back the same way, so the two agree without swapping bytes.
    for (std::size_t i = 0; i < level.bytes.size(); i += 4) std::memcpy(&level.bytes[i], &argb, 4);
    image.levels.push_back(std::move(level));
    if (dxt) {
        Platform::ImageData coded;
        // EXPECT is used because ASSERT returns without a value and cannot stand in a function
        // that returns a string.
        EXPECT_EQ(Platform::EncodeDxt(image, Platform::ImageFormat::DXT5, coded), Platform::ImageResult::Ok);
        image = std::move(coded);
    }
    std::vector<std::uint8_t> out;
    EXPECT_EQ(Platform::WriteDds(image, out), Platform::ImageResult::Ok);
    return Bytes(out);
}

std::string L8Dds(int side, std::uint8_t value) {
    // All texels of the square hold one value, so a single comparison tells which file a picture
    // came from.
    std::string out = "DDS ";
    const auto s = static_cast<std::uint32_t>(side);
    const std::uint32_t header[31] = {124, 0x100F, s, s, s, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                      0,   0,      32, 0x20000, 0, 8, 0xFF, 0, 0, 0, 0x1000, 0, 0, 0, 0};
    for (std::uint32_t field : header) datatest::Put32(&out, field);
    out.append(static_cast<std::size_t>(side) * side, static_cast<char>(value));
    return out;
}

std::uint32_t FirstTexel(const T_GlobeTileImage* image) {
    // A null or too short picture gives 0, so a failed load shows as a wrong colour and not as a
    // crash. This works only where the expected colour is not 0.
    std::uint32_t value = 0;
    if (image && image->bytes.size() >= 4) std::memcpy(&value, image->bytes.data(), 4);
    return value;
}

class GlobeTilePictures : public datatest::LooseGlobeDataFixture {
protected:
    void Globe(const std::string& name, const std::string& bytes) { Write("MAN/Textures/Globe/" + name, bytes); }
    static std::string Tile(const char* kind, int slot, int level) {
        char name[32];
        // The slot is padded to three digits: ground, slot 3, level 1 becomes suelo003_1.dds.
        std::snprintf(name, sizeof name, "%s%03d_%d.dds", kind, slot, level);
        return name;
    }

};

TEST_F(GlobeTilePictures, PicturesComeFromTheConfiguredFileLevelsAndWaterStandsInForMissingGround) {
    // Each file level in its own colour (ground), intensity (border) and water colour.
    for (int fileLevel = 0; fileLevel < Manager::kLevels; ++fileLevel) {
        const int side = kTile >> fileLevel;
        // The file level is added to the colour, so file 2 starts with 0xFF000012. The checks then
        // recognise the file by content as well as by width.
        Globe(Tile("suelo", 3, fileLevel), ColourDds(side, side, 0xFF000010u + fileLevel));
        Globe(Tile("front", 3, fileLevel), L8Dds(side, static_cast<std::uint8_t>(10 + fileLevel)));
        Globe("water_" + std::to_string(fileLevel) + ".dds", ColourDds(side, side, 0x00000020u + fileLevel));
        // Slot 0 is a water slot: its ground file is never read.
        Globe(Tile("suelo", 0, fileLevel), ColourDds(side, side, 0xFFFFFFFFu));
    }
    // The content starts with the DDS magic but has no header behind it, so it is the parsing that
    // must refuse it, not a missing file.
    Globe(Tile("suelo", 5, 0), "DDS not really");
    // Slot 6 has a ground file at level 0 only, which is why it is checked only when level 0 reads
    // file 0.
    Globe(Tile("suelo", 6, 0), ColourDds(8, 8, 0xFF336699u, true));
    struct T_Case {
        int quality;
        bool tests;
        int fileLevels[3];
        int waterLevels[3];
    };
    const T_Case cases[] = {
        {0, false, {0, 1, 2}, {0, 1, 2}},
        {3, false, {1, 1, 2}, {1, 1, 2}},
        {4, false, {2, 2, 2}, {2, 2, 2}},
        {0, true, {2, 2, 2}, {2, 2, 2}},
    };
    for (const T_Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.quality) + (c.tests ? " tests" : ""));
        // The settings must be in place before the manager is built, as its constructor chooses
        // and reads the files.
        C_Config::GetInstancePtr()->TEXTURE_QUALITY = c.quality;
        C_Config::GetInstancePtr()->PRUEBAS = c.tests;
        Manager textures;
        for (int level = 0; level < Manager::kLevels; ++level) {
            const T_GlobeTileImage* ground = textures.GetGroundTile(level, 3);
            ASSERT_NE(ground, nullptr);
            EXPECT_FALSE(textures.IsWaterGround(level, 3));
            EXPECT_EQ(ground->format, T_GlobeTileImage::kA8R8G8B8);
            EXPECT_EQ(ground->width, kTile >> c.fileLevels[level]);
            EXPECT_EQ(FirstTexel(ground), 0xFF000010u + c.fileLevels[level]) << level;
            const T_GlobeTileImage* border = textures.GetBorderTile(level, 3);
            ASSERT_NE(border, nullptr);
            EXPECT_EQ(border->format, T_GlobeTileImage::kL8);
            // An L8 picture has one byte per texel and no padding at the end of a row, so the
            // pitch equals the width: 8, 4 or 2.
            EXPECT_EQ(border->pitch, kTile >> c.fileLevels[level]);
            EXPECT_EQ(border->bytes, std::vector<std::uint8_t>(static_cast<std::size_t>(border->pitch * border->pitch),
                                                               static_cast<std::uint8_t>(10 + c.fileLevels[level])));
            const T_GlobeTileImage* water = textures.GetWaterTexture(level);
            ASSERT_NE(water, nullptr);
            EXPECT_EQ(FirstTexel(water), 0x00000020u + c.waterLevels[level]);
            // The water slot, a land slot without a file and one with a bad file all show water.
            for (int slot : {0, 4, 5}) {
                EXPECT_TRUE(textures.IsWaterGround(level, slot)) << slot;
                // The pointers are compared, not the texels: water slots share the one water
                // picture of their level rather than each holding a copy.
                EXPECT_EQ(textures.GetGroundTile(level, slot), water) << slot;
            }
            EXPECT_EQ(textures.GetBorderTile(level, 4), nullptr);
        }
        if (c.fileLevels[0] == 0) {
            // DXT5 stays in blocks: one row of two 16-byte blocks.
            const T_GlobeTileImage* dxt = textures.GetGroundTile(0, 6);
            ASSERT_NE(dxt, nullptr);
            EXPECT_EQ(dxt->format, T_GlobeTileImage::kDxt5);
            // DXT5 packs 4 x 4 texels in 16 bytes, so 8 x 8 texels are two rows of two blocks: a
            // pitch of 32 and 64 bytes in all. The pitch is per row of blocks, not per row of
            // texels.
            EXPECT_EQ(dxt->pitch, 32);
            EXPECT_EQ(dxt->bytes.size(), 64u);
        }
        // A level or slot off the end gives null, not the water picture, so water stands in only
        // for slots of the grid.
        EXPECT_EQ(textures.GetGroundTile(3, 3), nullptr);
        EXPECT_EQ(textures.GetGroundTile(0, 231), nullptr);
        EXPECT_EQ(textures.GetWaterTexture(-1), nullptr);
    }
    EXPECT_NE(LogText().find("Textura del globo no valida MAN\\Textures\\Globe\\suelo005_0.dds"), std::string::npos) << LogText();
    EXPECT_NE(LogText().find("Texturas de suelo del nivel 0:"), std::string::npos);
}

TEST_F(GlobeTilePictures, PalettesLoadAsTheyAreAndReleaseDropsEveryPicture) {
    std::string palette = ColourDds(256, 1, 0);
    Globe("PaletaTerritorios.dds", palette);
    // The texels are valid but the width is half of what 256 codes need. The picture is dropped
    // with a log line, and the border palette stays null.
    Globe("PaletaFronterasTerritorios.dds", ColourDds(128, 1, 0));  // not a 256-entry table
    Globe(Tile("suelo", 3, 0), ColourDds(kTile, kTile, 0xFF112233u));
    Globe("water_0.dds", ColourDds(kTile, kTile, 0x00112233u));
    Write("MAN/Textures/Globe/territ003_0.dds", L8Dds(kTile, 1));
    Manager textures;
    // False asks for the fill palette and true for the border one. Its 256 entries of four bytes
    // make the 1024 bytes compared below.
    const T_GlobeTileImage* fill = textures.GetPaletteImage(false);
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->width, 256);
    EXPECT_EQ(fill->height, 1);
    EXPECT_EQ(fill->bytes, std::vector<std::uint8_t>(1024, 0));
    EXPECT_EQ(textures.GetPaletteImage(true), nullptr);
    EXPECT_NE(LogText().find("Paleta no valida MAN\\Textures\\Globe\\PaletaFronterasTerritorios.dds: 128 x 1"), std::string::npos)
        << LogText();
    ASSERT_NE(textures.GetIdTileImage(0, 3), nullptr);
    EXPECT_EQ(textures.GetIdTileImage(0, 3)->bytes, std::vector<std::uint8_t>(kTile * kTile, 1));
    EXPECT_NE(textures.GetGroundTile(0, 3), nullptr);

    // The pointers fetched earlier, such as fill, belong to the manager and must not be used after
    // this call.
    textures.Release();
    EXPECT_EQ(textures.GetPaletteImage(false), nullptr);
    EXPECT_EQ(textures.GetGroundTile(0, 3), nullptr);
    EXPECT_EQ(textures.GetWaterTexture(0), nullptr);
    EXPECT_EQ(textures.GetIdTileImage(0, 3), nullptr);
    EXPECT_EQ(textures.GetFillColor(1), 0xFFFFFFFFu);
}

// The first level-0 id tile in slot order fixes the tile size; a later one of another size is
// refused with a log line.
TEST_F(GlobeTilePictures, TheFirstLevelZeroTileInSlotOrderFixesTheTileSize) {
    // Slot 7 is written first but slot 3 comes first in slot order, so the result cannot depend on
    // the order in which files were made.
    Write("MAN/Textures/Globe/territ007_0.dds", L8Dds(kTile, 2));
    Write("MAN/Textures/Globe/territ003_0.dds", L8Dds(2 * kTile, 1));
    Manager textures;
    EXPECT_EQ(textures.GetTileWidth(), 2 * kTile);
    EXPECT_EQ(textures.GetTileHeight(), 2 * kTile);
    EXPECT_EQ(textures.GetMapWidth(), 21 * 2 * kTile);
    // With tiles of 16 the last row again counts for half: 11 x 16 - 8 = 168.
    EXPECT_EQ(textures.GetMapHeight(), 11 * 2 * kTile - kTile);
    // The smaller tile is refused, not scaled up, and slot 7 is left without one.
    EXPECT_EQ(textures.GetIdTile(7, 0), nullptr);
    EXPECT_NE(LogText().find("Textura de territorios rechazada: hueco 7, nivel 0, 8 x 8 en vez de 16 x 16"), std::string::npos)
        << LogText();
}

class CRecordingPalettes : public IGlobePaletteTarget {
public:
    void WritePalettes(int slot, const std::uint32_t border[256], const std::uint32_t fill[256]) override {
        slots.push_back(slot);
        // The arrays are copied because the pointers are only known to hold during the call, and a
        // caller may reuse the same buffers for the next slot.
        std::array<std::uint32_t, 256> b{};
        std::array<std::uint32_t, 256> f{};
        std::copy(border, border + 256, b.begin());
        std::copy(fill, fill + 256, f.begin());
        borders.push_back(b);
        fills.push_back(f);
    }
    std::vector<int> slots;
    std::vector<std::array<std::uint32_t, 256>> borders;
    std::vector<std::array<std::uint32_t, 256>> fills;
};

TEST(GlobeTilePalettes, EachSlotRewritesBothPalettesThroughTheTarget) {
    Manager textures{Manager::NoInit{}};
    textures.SetColorCode(10, 1);
    textures.SetColorCode(11, 0x102);  // low byte 2
    textures.SetColorCode(12, 2);      // the same code in the same slot: the later one wins
    textures.SetColorCode(20, 1);      // code 1 again, in another slot
    // Territory 12 comes after 11 in the list, which is what makes its colour win entry 2 of both
    // palettes.
    for (int id : {10, 11, 12}) textures.AddTerritoryToSlot(5, id);
    textures.AddTerritoryToSlot(6, 20);
    for (int id : {10, 11, 12, 20}) {
        // The id is part of the colour, so an entry names its territory: 0xFF00000C is 12. The
        // different high bytes show up a swap of border and fill.
        textures.SetBorderColor(id, 0xFF000000u + static_cast<std::uint32_t>(id));
        textures.SetFillColor(id, 0x80000000u + static_cast<std::uint32_t>(id));
    }

    // Without a target the call must simply return. The later count of three writes also shows
    // that this one was not kept for the target set next.
    textures.UpdatePalettes(5);  // no target: nothing to write to
    CRecordingPalettes target;
    textures.SetPaletteTarget(&target);
    EXPECT_EQ(textures.GetPaletteTarget(), &target);
    textures.UpdatePalettes(5);
    textures.UpdatePalettes(6);
    // A slot without territories is still written, with zeros, so colours left in the renderer
    // from before are cleared.
    textures.UpdatePalettes(7);
    textures.UpdatePalettes(231);  // off the grid: nothing written
    ASSERT_EQ(target.borders.size(), 3u);
    EXPECT_EQ(target.slots, (std::vector<int>{5, 6, 7}));
    std::array<std::uint32_t, 256> border{}, fill{};
    // Code 1 is territory 10 in slot 5 and territory 20 in slot 6, hence 0x0A here and 0x14 in the
    // second record.
    border[1] = 0xFF00000Au;
    fill[1] = 0x8000000Au;
    border[2] = 0xFF00000Cu;
    fill[2] = 0x8000000Cu;
    EXPECT_EQ(target.borders[0], border);
    EXPECT_EQ(target.fills[0], fill);
    border = {};
    fill = {};
    border[1] = 0xFF000014u;
    fill[1] = 0x80000014u;
    EXPECT_EQ(target.borders[1], border);
    EXPECT_EQ(target.fills[1], fill);
    EXPECT_EQ(target.borders[2], (std::array<std::uint32_t, 256>{}));
    EXPECT_EQ(target.fills[2], (std::array<std::uint32_t, 256>{}));
    // The target is declared after the manager and so destroyed before it; clearing the pointer
    // keeps the manager from holding a dead object.
    textures.SetPaletteTarget(nullptr);
}

// A territory reaching over three slot columns left of the seam and one right of it: its centre
// lies near the seam, not in the middle of the map.
TEST(GlobeTileCentres, ATerritoryOverSeveralColumnsLeftOfTheSeamCentresNearTheSeam) {
    Manager textures{Manager::NoInit{}};
    std::vector<std::uint8_t> full(kTile * kTile, 4);
    // Slots 42, 43 and 44 are columns 0 to 2 of row 2 and slot 62 is column 20 of the same row, so
    // the four tiles form one strip across the seam.
    for (int slot : {42, 43, 44, 62}) ASSERT_TRUE(textures.SetIdTile(slot, 0, kTile, kTile, full.data()));
    textures.SetColorCode(50, 4);
    for (int slot : {42, 43, 44, 62}) textures.AddTerritoryToSlot(slot, 50);
    float u = -1.0f, v = -1.0f;
    ASSERT_TRUE(textures.GetTerritoryCenterAngles(50, &u, &v));
    // Columns 20 and 0..2: texels 160..167 and 0..23, moved 160..191, centre 175 = column 1's 7.
    const float mapWidth = static_cast<float>(textures.GetMapWidth());
    // (160 + 191) / 2 is 175 in whole numbers, and 175 - 168 brings it back onto the map at texel
    // 7. A plain box from 0 to 167 would give 83, in column 10, where the territory has no texel.
    EXPECT_FLOAT_EQ(u, 7.0f * geometry::TWO_PI / mapWidth);
    // Texel 7 is in slot 42, which is wholly code 4, so the centre lies on the territory itself
    // and needs no ring search.
    EXPECT_EQ(textures.GetTerritoryAtAngles(u, v), 50);
}

}  // namespace
