// A generated world's id tiles and tables read by the game's own globe textures manager from a
// loose data folder: every texel, and the look-up of every texel's direction, gives the raster's
// territory, and the game's writer of the slot table writes the generator's file byte for byte.
#include <gtest/gtest.h>

#include "Comun/DataFileTestSupport.h"
#include "Manager/Globe/MANGlobeTexturesManager.h"
#include "Manager/Globe/TerritoryLookup.h"
#include "Config/Config.h"
#include "TestSupport.h"
#include "tests/Tools/WorldGen/WorldGenTestSupport.h"
#include "tools/WorldGen/World.h"

namespace {

using namespace worldgen;

class WorldGenIdTilesInTheGame : public datatest::LooseGlobeDataFixture {};

TEST_F(WorldGenIdTilesInTheGame, EveryTexelAndItsDirectionNameTheRastersTerritory) {
    const T_World& world = worldgentest::World(7);
    std::string error;
    ASSERT_TRUE(WriteIdTiles(world, Path(""), &error)) << error;
    ASSERT_TRUE(WriteIdTables(world, Path(""), &error)) << error;

    CMANGlobeTexturesManager textures;
    EXPECT_EQ(LogText().find("__Error en la carga"), std::string::npos) << LogText();
    EXPECT_EQ(LogText().find("rechazada"), std::string::npos) << LogText();
    ASSERT_EQ(textures.GetTileWidth(), worldgentest::kTestTile);
    ASSERT_EQ(textures.GetMapWidth(), world.width);
    ASSERT_EQ(textures.GetMapHeight(), world.height);
    for (int slot = 0; slot < kSlotCount; ++slot) {
        for (int level = 0; level < kTileLevels; ++level) {
            const auto* tile = textures.GetIdTile(slot, level);
            ASSERT_NE(tile, nullptr) << slot << " " << level;
            EXPECT_EQ(std::vector<std::uint8_t>(tile->codes.begin(), tile->codes.end()), MakeIdTile(world, slot, level))
                << slot << " " << level;
        }
    }
    for (int t = 1; t <= kTerritoryCount; ++t) {
        EXPECT_EQ(textures.GetTerritoryData()[t].colorCode, world.territories[t].colorCode);
    }

    int mismatches = 0;
    int lookupMismatches = 0;
    for (int y = 0; y < world.height; ++y) {
        for (int x = 0; x < world.width; ++x) {
            mismatches += textures.GetTerritoryAtGlobalTexel(x, y) != world.IdAt(x, y);
            // The game's look-up of a point on the globe and the generator's agree on the texel.
            vector3<float> point = TexelDirection(world.width, world.height, x, y);
            point *= kGlobeRadius;
            int gx = 0, gy = 0;
            DirectionToTexel(world.width, world.height, point, &gx, &gy);
            lookupMismatches += GetTerritoryIdAtPoint(textures, point) != world.IdAt(gx, gy);
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(lookupMismatches, 0);

    // The game's slot table writer, given what the game read, writes the generator's bytes.
    CTerritIdLoader writer;
    writer.SetTables(&textures.GetTerritoryData(), &textures.GetSlotTerritories());
    ASSERT_TRUE(writer.Save("Tables\\Territories\\TextureTerritIdsAgain.xml"));
    EXPECT_EQ(testsupport::ReadFile(Path("Tables/Territories/TextureTerritIdsAgain.xml")),
              testsupport::ReadFile(Path("Tables/Territories/TextureTerritIds.xml")));
}

}  // namespace
