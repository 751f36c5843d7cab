// The globe's surface pictures of a generated world: which files are written, what they decode to
// (land in the ground pictures' alpha exactly where the id tiles have land, borders on the edges
// between territories), and the game's textures manager reading them and the id tiles back: its
// territory look-ups at globe angles against the generator's raster, centres across the seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Comun/DataFileTestSupport.h"
#include "Comun/Geometry.h"
#include "Manager/Globe/MANGlobeTexturesManager.h"
#include "Platform/Image/ImageFile.h"
#include "Config/Config.h"
#include "TestSupport.h"
#include "tests/Tools/WorldGen/WorldGenTestSupport.h"
#include "tools/WorldGen/GlobeSurface.h"
#include "tools/WorldGen/World.h"

namespace {

using namespace worldgen;
namespace fs = std::filesystem;

std::array<int, kTerritoryCount + 1> Environments() {
    std::array<int, kTerritoryCount + 1> environments{};
    for (int id = 0; id <= kTerritoryCount; ++id) environments[static_cast<std::size_t>(id)] = id % 10;
    return environments;
}

Platform::ImageData Decode(const fs::path& file) {
    const std::string bytes = testsupport::ReadFile(file);
    Platform::ImageData image;
    std::string detail;
    EXPECT_EQ(Platform::DecodeImageFromMemory(bytes.data(), bytes.size(), image, nullptr, &detail), Platform::ImageResult::Ok)
        << file << ": " << detail;
    return image;
}

// B, G, R, A texels of level 0, DXT decoded.
std::vector<std::uint8_t> Texels(const Platform::ImageData& image) {
    if (!Platform::IsDxtFormat(image.format)) return image.Level(0, 0).bytes;
    Platform::ImageData decoded;
    EXPECT_EQ(Platform::DecodeDxt(image, decoded), Platform::ImageResult::Ok);
    return decoded.Level(0, 0).bytes;
}

class GlobeSurface : public datatest::LooseGlobeDataFixture {
protected:
    fs::path Globe(const std::string& name) const { return Path("MAN/Textures/Globe/" + name); }
    static std::string TileName(const char* kind, int slot, int level) {
        char name[32];
        std::snprintf(name, sizeof name, "%s%03d_%d.dds", kind, slot, level);
        return name;
    }

};

TEST_F(GlobeSurface, PicturesOfEverySlotDecodeToTheWorldsLandAndBorders) {
    const T_World& world = worldgentest::World(7);
    const int tile = world.tileSize;
    std::string error;
    ASSERT_TRUE(WriteGlobeSurface(world, Environments(), Path(""), &error, 2)) << error;
    const CGlobeSurface surface(world, Environments(), 1);
    EXPECT_EQ(surface.LandInWaterSlots(), -1);

    // Files: ground pictures for the land-bearing slots only, borders for every slot.
    int grounds = 0;
    for (const auto& entry : fs::directory_iterator(Path("MAN/Textures/Globe")))
        grounds += entry.path().filename().string().rfind("suelo", 0) == 0;
    EXPECT_EQ(grounds, 163 * 3);
    for (int slot = 0; slot < kSlotCount; ++slot) {
        EXPECT_EQ(fs::exists(Globe(TileName("suelo", slot, 0))), !IsWaterSlot(slot)) << slot;
        EXPECT_TRUE(fs::exists(Globe(TileName("front", slot, 2)))) << slot;
    }

    // Ground pictures: DXT5 of the level's size; land (alpha >= 128) exactly where the raster has
    // land, full alpha inland, none out at sea; the decoded colours close to what was coded.
    for (int slot : {3, 44, 100, 117, 200, 230}) {
        ASSERT_FALSE(IsWaterSlot(slot));
        SCOPED_TRACE(slot);
        for (int level = 0; level < kTileLevels; ++level) {
            const Platform::ImageData image = Decode(Globe(TileName("suelo", slot, level)));
            EXPECT_EQ(image.format, Platform::ImageFormat::DXT5);
            EXPECT_EQ(static_cast<int>(image.width), tile >> level);
            EXPECT_EQ(image.mipLevels, 1u);
            const std::vector<std::uint8_t> coded = surface.GroundPicture(slot, level);
            const std::vector<std::uint8_t> texels = Texels(image);
            ASSERT_EQ(texels.size(), coded.size());
            long error = 0;
            for (std::size_t i = 0; i < texels.size(); ++i) error += std::abs(texels[i] - coded[i]);
            EXPECT_LE(error / static_cast<long>(texels.size()), 8) << "level " << level;
            if (level != 0) continue;
            const int left = (slot % kSlotColumns) * tile;
            const int top = (slot / kSlotColumns) * tile;
            int wrong = 0, inland = 0, openSea = 0, onMap = 0;
            for (int y = 0; y < tile && top + y < world.height; ++y)
                for (int x = 0; x < tile; ++x) {
                    const int alpha = texels[(static_cast<std::size_t>(y) * tile + x) * 4 + 3];
                    const bool land = world.territories[world.IdAt(left + x, top + y)].land;
                    wrong += (alpha >= 128) != land;
                    inland += alpha == 255;
                    openSea += alpha == 0;
                    ++onMap;
                }
            EXPECT_EQ(wrong, 0);
            EXPECT_GT(inland + openSea, onMap / 2);
        }
    }

    // Border pictures: 8-bit, byte for byte what was drawn; full intensity only beside another
    // territory, and on both sides of every edge between two codes of the id tile.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const Platform::ImageData image = Decode(Globe(TileName("front", slot, 0)));
        ASSERT_EQ(image.width, static_cast<std::uint32_t>(tile));
        const std::vector<std::uint8_t> drawn = surface.BorderPicture(slot, 0);
        const std::vector<std::uint8_t> codes = MakeIdTile(world, slot, 0);
        const std::vector<std::uint8_t> texels = Texels(image);
        const int left = (slot % kSlotColumns) * tile;
        const int top = (slot / kSlotColumns) * tile;
        int mismatched = 0, offEdge = 0, missed = 0;
        for (int y = 0; y < tile; ++y)
            for (int x = 0; x < tile; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * tile + x;
                const int value = texels[i * 4 + 2];
                mismatched += value != drawn[i];
                if (top + y >= world.height) continue;
                const int id = world.IdAt(left + x, top + y);
                bool beside = false;
                for (const auto& [dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
                    const int gy = std::clamp(top + y + dy, 0, world.height - 1);
                    beside = beside || world.IdAt((left + x + dx + world.width) % world.width, gy) != id;
                }
                if (value == 255 && !beside) ++offEdge;
                if (x + 1 < tile && top + y < world.height && codes[i] != codes[i + 1] && (value != 255 || drawn[i + 1] != 255))
                    ++missed;
            }
        EXPECT_EQ(mismatched, 0) << slot;
        EXPECT_EQ(offEdge, 0) << slot;
        EXPECT_EQ(missed, 0) << slot;
    }

    // Water: the level's size, no land anywhere, sea-blue.
    for (int level = 0; level < kTileLevels; ++level) {
        const Platform::ImageData image = Decode(Globe("water_" + std::to_string(level) + ".dds"));
        EXPECT_EQ(image.format, Platform::ImageFormat::DXT5);
        EXPECT_EQ(static_cast<int>(image.width), tile >> level);
        const std::vector<std::uint8_t> texels = Texels(image);
        for (std::size_t i = 0; i < texels.size(); i += 4) {
            ASSERT_EQ(texels[i + 3], 0) << i;
            ASSERT_GT(texels[i], texels[i + 2]) << "blue over red";
        }
    }
    // Palettes: 256 x 1 A8R8G8B8, all 0. Sky: a cube of six bright faces.
    for (const char* palette : {"PaletaTerritorios.dds", "PaletaFronterasTerritorios.dds"}) {
        const Platform::ImageData image = Decode(Globe(palette));
        EXPECT_EQ(image.format, Platform::ImageFormat::A8R8G8B8);
        EXPECT_EQ(image.width, 256u);
        EXPECT_EQ(image.height, 1u);
        EXPECT_EQ(image.Level(0, 0).bytes, std::vector<std::uint8_t>(1024, 0));
    }
    const Platform::ImageData sky = Decode(Globe("CloudsCubeMap.dds"));
    EXPECT_EQ(sky.resourceType, Platform::ImageResourceType::CubeTexture);
    EXPECT_EQ(sky.faces, 6u);
    EXPECT_EQ(sky.width, 64u);
    EXPECT_EQ(sky.Level(2, 0).bytes, MakeSkyFace(2, 64));
    long brightness = 0;
    for (std::uint8_t b : sky.Level(2, 0).bytes) brightness += b;
    EXPECT_GT(brightness / static_cast<long>(sky.Level(2, 0).bytes.size()), 150) << "the sky above is bright";
}

TEST_F(GlobeSurface, LandInAWaterSlotIsRefused) {
    // The generator keeps the game's 68 water slots.
    const auto& game = CMANGlobeTexturesManager::GetWaterSlots();
    EXPECT_TRUE(std::equal(kWaterSlots.begin(), kWaterSlots.end(), game.begin(), game.end()));
    const std::array<int, 68> fixed = {0,   1,   2,   10,  20,  50,  62,  64,  65,  70,  71,  82,  83,  84,
                                       86,  87,  92,  103, 105, 106, 107, 108, 109, 114, 119, 120, 125, 126,
                                       127, 128, 129, 130, 131, 135, 136, 140, 141, 142, 147, 148, 149, 150,
                                       151, 152, 155, 156, 157, 160, 161, 162, 163, 168, 169, 170, 171, 172,
                                       173, 177, 178, 179, 180, 181, 182, 183, 184, 185, 186, 187};
    EXPECT_EQ(kWaterSlots, fixed);
    for (std::uint32_t seed : {7u, 8u}) EXPECT_EQ(CGlobeSurface(worldgentest::World(seed), Environments(), 1).LandInWaterSlots(), -1) << seed;

    T_World world = worldgentest::World(7);
    // Slot 64 (row 3, column 1) is a water slot: give one of its texels a land territory.
    int landId = 1;
    while (!world.territories[landId].land) ++landId;
    world.ids[static_cast<std::size_t>(3 * world.tileSize + 1) * world.width + world.tileSize + 1] = static_cast<std::uint16_t>(landId);
    std::string error;
    EXPECT_FALSE(WriteGlobeSurface(world, Environments(), Path(""), &error, 1));
    EXPECT_NE(error.find("land in water slot 64"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(Globe("suelo003_0.dds")));
}

// The manager reads the world back: every picture where it belongs, the water standing in for
// the water slots, and territory look-ups at random angles (a fixed seed), at heading 0 seen from
// both ends and at the poles, all naming the generator's territory.
TEST_F(GlobeSurface, TheGameReadsThePicturesAndLooksTerritoriesUpAsTheGeneratorDrewThem) {
    const T_World& world = worldgentest::World(7);
    std::string error;
    ASSERT_TRUE(WriteIdTiles(world, Path(""), &error)) << error;
    ASSERT_TRUE(WriteIdTables(world, Path(""), &error)) << error;
    ASSERT_TRUE(WriteGlobeSurface(world, Environments(), Path(""), &error, 2)) << error;
    CMANGlobeTexturesManager textures;
    EXPECT_EQ(LogText().find("no valida"), std::string::npos) << LogText();
    EXPECT_EQ(LogText().find("Falta"), std::string::npos) << LogText();
    ASSERT_EQ(textures.GetTileWidth(), world.tileSize);
    for (int level = 0; level < CMANGlobeTexturesManager::kLevels; ++level) {
        const int side = world.tileSize >> level;
        ASSERT_NE(textures.GetWaterTexture(level), nullptr);
        for (int slot = 0; slot < kSlotCount; ++slot) {
            const T_GlobeTileImage* ground = textures.GetGroundTile(level, slot);
            ASSERT_NE(ground, nullptr);
            EXPECT_EQ(textures.IsWaterGround(level, slot), IsWaterSlot(slot)) << slot;
            EXPECT_EQ(ground == textures.GetWaterTexture(level), IsWaterSlot(slot)) << slot;
            EXPECT_EQ(ground->format, T_GlobeTileImage::kDxt5);
            EXPECT_EQ(ground->width, side);
            EXPECT_EQ(ground->pitch, side / 4 * 16);
            const T_GlobeTileImage* border = textures.GetBorderTile(level, slot);
            ASSERT_NE(border, nullptr);
            EXPECT_EQ(border->format, T_GlobeTileImage::kL8);
            EXPECT_EQ(border->width, side);
            const T_GlobeTileImage* id = textures.GetIdTileImage(level, slot);
            ASSERT_NE(id, nullptr);
            EXPECT_EQ(id->bytes, MakeIdTile(world, slot, level));
        }
    }
    EXPECT_NE(textures.GetPaletteImage(true), nullptr);
    EXPECT_NE(textures.GetPaletteImage(false), nullptr);

    const double w = world.width;
    const double h = world.height;
    const auto truth = [&](double u, double v) {
        int x = static_cast<int>(std::floor(w * u / (2.0 * std::numbers::pi))) % world.width;
        if (x < 0) x += world.width;
        const int y = std::clamp(static_cast<int>(std::floor(h * v / std::numbers::pi)), 0, world.height - 1);
        return world.IdAt(x, y);
    };
    // Angles well inside a texel, so that float and double agree on it.
    std::mt19937 random(1939);
    std::uniform_int_distribution<int> column(0, world.width - 1);
    std::uniform_int_distribution<int> row(0, world.height - 1);
    std::uniform_real_distribution<double> inside(0.05, 0.95);
    int wrong = 0;
    for (int i = 0; i < 10000; ++i) {
        const double u = (column(random) + inside(random)) * 2.0 * std::numbers::pi / w;
        const double v = (row(random) + inside(random)) * std::numbers::pi / h;
        wrong += textures.GetTerritoryAtAngles(static_cast<float>(u), static_cast<float>(v)) != truth(u, v);
    }
    EXPECT_EQ(wrong, 0);
    // Heading 0 from both ends, the poles.
    for (int y = 0; y < world.height; y += 7) {
        const double v = (y + 0.5) * std::numbers::pi / h;
        EXPECT_EQ(textures.GetTerritoryAtAngles(geometry::TWO_PI, static_cast<float>(v)), world.IdAt(0, y)) << y;
        EXPECT_EQ(textures.GetTerritoryAtAngles(0.0f, static_cast<float>(v)), world.IdAt(0, y)) << y;
    }
    for (int x = 0; x < world.width; x += 11) {
        const float u = static_cast<float>((x + 0.5) * 2.0 * std::numbers::pi / w);
        EXPECT_EQ(textures.GetTerritoryAtAngles(u, 0.0f), world.IdAt(x, 0)) << x;
        EXPECT_EQ(textures.GetTerritoryAtAngles(u, geometry::PI), world.IdAt(x, world.height - 1)) << x;
        EXPECT_GE(textures.GetSlotAtAngles(u, geometry::PI), 210);
        EXPECT_LT(textures.GetSlotAtAngles(u, geometry::PI), kSlotCount);
    }
    EXPECT_EQ(textures.GetSlotAtAngles(geometry::TWO_PI, geometry::PI), 210);

    // Territories across the seam: their centre lies on their own texels near the seam.
    int seamTerritories = 0;
    for (int id = 1; id <= kTerritoryCount; ++id) {
        bool atLeftEdge = false, atRightEdge = false;
        int minX = world.width, maxX = -1;
        for (int y = 0; y < world.height; ++y) {
            atLeftEdge = atLeftEdge || world.IdAt(0, y) == id;
            atRightEdge = atRightEdge || world.IdAt(world.width - 1, y) == id;
        }
        if (!atLeftEdge || !atRightEdge) continue;
        // Its extent on each side of the seam; one that rings a pole has no centre to look for.
        for (int y = 0; y < world.height; ++y)
            for (int x = 0; x < world.width; ++x) {
                if (world.IdAt(x, y) != id) continue;
                if (x < world.width / 2) maxX = std::max(maxX, x);
                else minX = std::min(minX, x);
            }
        if (maxX >= world.width / 4 || minX <= world.width * 3 / 4) continue;
        float u = -1.0f, v = -1.0f;
        ASSERT_TRUE(textures.GetTerritoryCenterAngles(id, &u, &v)) << id;
        EXPECT_EQ(textures.GetTerritoryAtAngles(u, v), id) << id;
        const double x = u * w / (2.0 * std::numbers::pi);
        EXPECT_TRUE(x <= maxX + 1 || x >= minX - 1) << id << ": centre column " << x << " away from the seam";
        ++seamTerritories;
    }
    EXPECT_GT(seamTerritories, 0) << "the world has territories across the seam";
    // A territory with no texels has no centre.
    float u = 1.0f, v = 1.0f;
    EXPECT_FALSE(textures.GetTerritoryCenterAngles(0, &u, &v));
    EXPECT_EQ(u, 0.0f);
    EXPECT_EQ(v, 0.0f);
}

}  // namespace
