// Id tiles and their two tables: the coarse levels' rule on a hand-made world, the one-byte DDS
// through the engine's image reader, and a generated world written out and read back the way the
// globe does (code of the texel, then the first territory of the slot's list with that code).
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "Comun/XMLParser.h"
#include "Platform/Image/ImageFile.h"
#include "TestSupport.h"
#include "tests/Tools/WorldGen/WorldGenTestSupport.h"
#include "tools/WorldGen/World.h"

namespace {

namespace fs = std::filesystem;
using namespace worldgen;
using worldgentest::kTestTile;

// Each char is converted modulo 256, so a byte such as 0xFF arrives as 255 even where char is
// signed.
std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
    const std::string text = testsupport::ReadFile(path);
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// A world of 16-texel tiles whose ids the test sets by hand; every territory's code is its id.
T_World HandMadeWorld() {
    // With 21 columns of 16 texels and ten and a half rows, the raster is 336 x 168. Each texel
    // starts as territory 1, so a test sees other ids only where it sets them.
    T_World world;
    world.tileSize = 16;
    world.width = MapWidth(16);
    world.height = MapHeight(16);
    world.ids.assign(static_cast<std::size_t>(world.width) * world.height, 1);
    for (int t = 0; t <= kTerritoryCount; ++t) {
        world.territories[t].id = t;
        // Codes are single bytes in the tiles, so the id wraps: 255 stays 255, 256 would become 0.
        world.territories[t].colorCode = t % 256;
    }
    return world;
}

TEST(WorldGenIdTiles, CoarseLevelsTakeTheMostFrequentCodeTiesToTheFirst) {
    T_World world = HandMadeWorld();
    // The raster is row-major and the lambda has no bounds check, so x and y must lie on the map.
    // They are map texels, not positions within a tile.
    auto set = [&](int x, int y, int id) { world.ids[static_cast<std::size_t>(y) * world.width + x] = static_cast<std::uint16_t>(id); };
    // Slot 22 (column 1, row 1) starts at texel (16, 16).
    // Block (0, 0) at level 1: 2, 2, 3, 1 -> 2. Block (1, 0): 3, 4, 4, 3 -> tie, first in row order 3.
    set(16, 16, 2);
    set(17, 16, 2);
    set(16, 17, 3);
    set(18, 16, 3);
    set(19, 16, 4);
    set(18, 17, 4);
    set(19, 17, 3);
    const std::vector<std::uint8_t> level0 = MakeIdTile(world, 22, 0);
    ASSERT_EQ(level0.size(), 256u);
    EXPECT_EQ(level0[0], 2);
    // Index 16 is the first texel of the tile's second row, map texel (16, 17). Index 3 is still
    // in the first row, map texel (19, 16).
    EXPECT_EQ(level0[16], 3);
    EXPECT_EQ(level0[3], 4);
    const std::vector<std::uint8_t> level1 = MakeIdTile(world, 22, 1);
    ASSERT_EQ(level1.size(), 64u);
    EXPECT_EQ(level1[0], 2);
    EXPECT_EQ(level1[1], 3);
    // Block (2, 0) was never touched, so it keeps the background id.
    EXPECT_EQ(level1[2], 1);
    // Level 2: the 4 x 4 block holds 1 x 9, 2 x 2, 3 x 3, 4 x 2 -> 1.
    const std::vector<std::uint8_t> level2 = MakeIdTile(world, 22, 2);
    ASSERT_EQ(level2.size(), 16u);
    EXPECT_EQ(level2[0], 1);

    // The last slot row: only its upper half lies on the map, the rest reads 0 at every level.
    for (int level = 0; level < kTileLevels; ++level) {
        const int size = 16 >> level;
        // Slot 215 is column 5 of row 10 and starts at texel row 160 of 168. So 8 of its 16 rows
        // are on the map at level 0, 4 of 8 at level 1 and 2 of 4 at level 2.
        const std::vector<std::uint8_t> tile = MakeIdTile(world, 10 * 21 + 5, level);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) EXPECT_EQ(tile[y * size + x], y < size / 2 ? 1 : 0) << level;
        }
    }
    // The first slot past the end (21 x 11 = 231) and the first level past the coarsest both give
    // an empty vector, which is how a bad argument is reported.
    EXPECT_TRUE(MakeIdTile(world, 231, 0).empty());
    EXPECT_TRUE(MakeIdTile(world, 0, 3).empty());
}

// The file is read back by two readers, the generator's own decoder and the engine's. A layout
// mistake shared by encoder and decoder would cancel out in the first but show in the second.
TEST(WorldGenIdTiles, DdsIsAnEightBitLuminanceTextureReadBackExactly) {
    for (int size : {64, 32, 16}) {
        std::vector<std::uint8_t> codes(static_cast<std::size_t>(size) * size);
        // The row number is added so that no two rows are alike and a swapped or shifted row is
        // noticed. For size 64, texel 64 gets (2368 + 1) % 256 = 65, while 37 * i alone would
        // repeat every four rows.
        for (std::size_t i = 0; i < codes.size(); ++i) codes[i] = static_cast<std::uint8_t>((i * 37 + i / size) % 256);
        const std::vector<std::uint8_t> file = EncodeIdTileDds(codes, size);
        // A DDS file starts with a 4-byte magic and a 124-byte header; after these 128 bytes comes
        // one byte per texel.
        ASSERT_EQ(file.size(), 128u + codes.size());
        std::vector<std::uint8_t> back;
        int side = 0;
        ASSERT_TRUE(DecodeIdTileDds(file, &back, &side));
        EXPECT_EQ(side, size);
        EXPECT_EQ(back, codes);

        // The engine's reader sees an L8 DDS of one level and gives each code as a grey texel.
        Platform::ImageInfo info;
        ASSERT_EQ(Platform::GetImageInfoFromMemory(file.data(), file.size(), info), Platform::ImageResult::Ok);
        EXPECT_EQ(info.fileFormat, Platform::ImageFileFormat::Dds);
        EXPECT_EQ(info.format, Platform::ImageFormat::L8);
        EXPECT_EQ(info.width, static_cast<std::uint32_t>(size));
        EXPECT_EQ(info.height, static_cast<std::uint32_t>(size));
        EXPECT_EQ(info.mipLevels, 1u);
        Platform::ImageData image;
        ASSERT_EQ(Platform::DecodeImageFromMemory(file.data(), file.size(), image), Platform::ImageResult::Ok);
        const Platform::ImageLevel& level = image.Level(0, 0);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                // The decoded image has four bytes per texel, and rows are stepped by rowPitch
                // instead of an assumed width. Comparing bytes 0 and 2 makes the check independent
                // of red or blue coming first.
                const std::uint8_t* texel = level.bytes.data() + y * level.rowPitch + x * 4;
                ASSERT_EQ(texel[0], codes[y * size + x]);
                ASSERT_EQ(texel[2], codes[y * size + x]);
            }
        }
    }
    // Anything else is refused: cut short, a wrong size, another pixel format.
    const std::vector<std::uint8_t> good = EncodeIdTileDds(std::vector<std::uint8_t>(256, 7), 16);
    std::vector<std::uint8_t> cut(good.begin(), good.end() - 1);
    EXPECT_FALSE(DecodeIdTileDds(cut, nullptr, nullptr));
    // 100 bytes end inside the header, so the decoder must check the length before it reads the
    // header's fields.
    EXPECT_FALSE(DecodeIdTileDds(std::vector<std::uint8_t>(good.begin(), good.begin() + 100), nullptr, nullptr));
    std::vector<std::uint8_t> rgb = good;
    // The flags sit at offset 76 of the header, which itself follows the 4-byte magic. Size and
    // length stay valid, so only a check of the pixel format can refuse this file.
    rgb[4 + 76] = 0x40;  // pixel format flags: RGB
    EXPECT_FALSE(DecodeIdTileDds(rgb, nullptr, nullptr));
    // A 16 x 16 tile needs 256 codes; given 10, the encoder returns nothing.
    EXPECT_TRUE(EncodeIdTileDds(std::vector<std::uint8_t>(10), 16).empty());
}

// Reads the two tables the way the globe's loaders do.
class CTablesReader : public CXMLParser {
public:
    std::array<int, kTerritoryCount + 1> codes{};
    std::array<std::vector<int>, kSlotCount> slots;
    std::vector<std::string> order;

    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t) override {
        order.push_back(name);
        char expected[32];
        for (int t = 0; t <= kTerritoryCount; ++t) {
            // The full zero-padded name is built and compared, so an element numbered without
            // padding is not taken. A territory with no element keeps code 0.
            std::snprintf(expected, sizeof expected, "TERRIT%03d", t);
            if (std::strcmp(name, expected) == 0) codes[t] = attributes.GetInt("COLOR", 0);
        }
        for (int s = 0; s < kSlotCount; ++s) {
            std::snprintf(expected, sizeof expected, "TEXTURE%03d", s);
            if (std::strcmp(name, expected) != 0) continue;
            // The list ends at the first key that is missing or out of range: T0 and T2 without T1
            // would give only T0. The order is kept because the look-up takes the first id with a
            // matching code.
            for (int k = 0;; ++k) {
                char key[16];
                std::snprintf(key, sizeof key, "T%d", k);
                const int id = attributes.GetInt(key, 0);
                if (id <= 0 || id > kTerritoryCount) break;
                slots[s].push_back(id);
            }
        }
    }
};

TEST(WorldGenIdTiles, WrittenWorldReadsBackTexelForTexel) {
    const T_World& world = worldgentest::World(7);
    testsupport::ScopedTempDir temp;
    const fs::path root = temp.Path() / "out";
    std::string error;
    ASSERT_TRUE(WriteIdTiles(world, root, &error)) << error;
    ASSERT_TRUE(WriteIdTables(world, root, &error)) << error;
    // The temporary folder is the working directory here, and writing to another root must not
    // change it.
    EXPECT_EQ(fs::current_path(), temp.Path());

    CTablesReader reader;
    for (const char* table : {"TerritIdColorCode.xml", "TextureTerritIds.xml"}) {
        const std::string text = testsupport::ReadFile(root / "Tables" / "Territories" / table);
        ASSERT_FALSE(text.empty()) << table;
        ASSERT_TRUE(reader.ParseBuffer(text.data(), text.size(), table, 0)) << table;
    }
    for (int t = 1; t <= kTerritoryCount; ++t) EXPECT_EQ(reader.codes[t], world.territories[t].colorCode) << t;
    for (int s = 0; s < kSlotCount; ++s) EXPECT_EQ(reader.slots[s], world.slotTerritories[s]) << s;
    const auto constant = std::find(reader.order.begin(), reader.order.end(), "Constant");
    ASSERT_NE(constant, reader.order.end());
    // The Constant element has to stand between the root and the first slot, so its neighbours in
    // reading order are checked, not just its presence.
    EXPECT_EQ(*(constant - 1), "TERRITORIES_TEXTURES");
    EXPECT_EQ(*(constant + 1), "TEXTURE000");
    const std::string slotTable = testsupport::ReadFile(root / "Tables" / "Territories" / "TextureTerritIds.xml");
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // file's exact opening bytes.
    EXPECT_EQ(slotTable.rfind("<?xml version=\"1.0\"?>\n<TERRITORIES_TEXTURES>\n", 0), 0u);

    // Every texel of every level-0 tile names the territory of the raster; coarser levels hold
    // only codes of their slot.
    char name[32];
    for (int slot = 0; slot < kSlotCount; ++slot) {
        for (int level = 0; level < kTileLevels; ++level) {
            std::snprintf(name, sizeof name, "territ%03d_%d.dds", slot, level);
            std::vector<std::uint8_t> codes;
            int size = 0;
            ASSERT_TRUE(DecodeIdTileDds(ReadBytes(root / "MAN" / "Textures" / "Globe" / name), &codes, &size)) << name;
            ASSERT_EQ(size, kTestTile >> level);
            // Code 0 is allowed in addition to the slot's own codes because texels below the map's
            // lower edge hold it.
            std::set<int> slotCodes{0};
            for (int t : reader.slots[slot]) slotCodes.insert(reader.codes[t]);
            for (std::uint8_t code : codes) ASSERT_TRUE(slotCodes.count(code)) << name;
            // A coarser texel is a vote over a block, so it has no single raster texel to be
            // compared with.
            if (level != 0) continue;
            // Slots run row by row, 21 to a row: slot 22 is column 1, row 1, so its corner is one
            // tile right and one tile down.
            const int left = (slot % 21) * kTestTile, top = (slot / 21) * kTestTile;
            for (int y = 0; y < kTestTile; ++y) {
                for (int x = 0; x < kTestTile; ++x) {
                    const int code = codes[y * kTestTile + x];
                    int found = 0;
                    // The first match wins, so two territories of one slot that share a code would
                    // make the later one unreachable and fail here. With no match the result stays
                    // 0, the value expected off the map.
                    for (int t : reader.slots[slot]) {
                        if (reader.codes[t] == code) {
                            found = t;
                            break;
                        }
                    }
                    // The row is tested first so that IdAt is not asked for a texel below the
                    // raster.
                    const int expected = top + y < world.height ? world.IdAt(left + x, top + y) : 0;
                    ASSERT_EQ(found, expected) << name << " " << x << "," << y;
                }
            }
        }
    }
    // Nothing half-written is left behind.
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    }
}

TEST(WorldGenIdTiles, SameSeedSameFiles) {
    testsupport::ScopedTempDir temp;
    std::string error;
    // Folders a and b differ only in the second argument of World, 1 against 3, which must leave
    // no trace in the files. Folder c changes the first argument, the seed.
    ASSERT_TRUE(WriteIdTiles(worldgentest::World(8, 1), temp.Path() / "a", &error)) << error;
    ASSERT_TRUE(WriteIdTables(worldgentest::World(8, 1), temp.Path() / "a", &error)) << error;
    ASSERT_TRUE(WriteIdTiles(worldgentest::World(8, 3), temp.Path() / "b", &error)) << error;
    ASSERT_TRUE(WriteIdTables(worldgentest::World(8, 3), temp.Path() / "b", &error)) << error;
    ASSERT_TRUE(WriteIdTiles(worldgentest::World(9, 3), temp.Path() / "c", &error)) << error;
    int files = 0, differing = 0;
    for (const auto& entry : fs::recursive_directory_iterator(temp.Path() / "a")) {
        if (!entry.is_regular_file()) continue;
        const fs::path relative = fs::relative(entry.path(), temp.Path() / "a");
        ++files;
        EXPECT_EQ(testsupport::ReadFile(entry.path()), testsupport::ReadFile(temp.Path() / "b" / relative)) << relative;
        // Only tiles were written to c, so the tables have no counterpart there to compare.
        if (relative.extension() == ".dds") {
            differing += testsupport::ReadFile(entry.path()) != testsupport::ReadFile(temp.Path() / "c" / relative);
        }
    }
    EXPECT_EQ(files, kSlotCount * kTileLevels + 2);
    // Each level has kSlotCount files, so a higher count means that tiles of more than one level
    // changed with the seed.
    EXPECT_GT(differing, kSlotCount);
}

TEST(WorldGenIdTiles, UnwritableFolderIsAnErrorNotACrash) {
    testsupport::ScopedTempDir temp;
    // A regular file stands where the output root should be, so no folders can be created beneath
    // it.
    testsupport::WriteFile(temp.Path() / "file", "x");
    std::string error;
    EXPECT_FALSE(WriteIdTiles(worldgentest::World(7), temp.Path() / "file", &error));
    EXPECT_FALSE(error.empty());
    // Cleared so that the last check sees a message set by WriteIdTables, not the one left by
    // WriteIdTiles.
    error.clear();
    EXPECT_FALSE(WriteIdTables(worldgentest::World(7), temp.Path() / "file", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(fs::current_path(), temp.Path());
}

}  // namespace
