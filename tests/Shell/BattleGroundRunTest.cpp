// The built game started in a battle (interface mode 1) on a shipped map: the generated map's grass
// file reaches the terrain whole, and the far landscape stands around the map with the map's own
// colour texture (not the grey stand-in) and has patches to draw.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>

#include "GameRunSupport.h"
#include "TestSupport.h"

namespace {

using namespace gamerun;

struct GroundLine {
    long tufts = -1;
    unsigned long chunks = 0;
    int far = 0;
    unsigned long drawn = 0;
    char colour[256] = {};
    unsigned width = 0, height = 0;
};

bool ReadGroundLine(const std::string& log, GroundLine* line) {
    const std::size_t at = log.find("ScriptedPlayer : ground ");
    if (at == std::string::npos) return false;
    return std::sscanf(log.c_str() + at,
                       "ScriptedPlayer : ground tufts %ld chunks %lu far %d drawn %lu colour %255s %ux%u", &line->tufts,
                       &line->chunks, &line->far, &line->drawn, line->colour, &line->width, &line->height) == 7;
}

TEST(BattleGroundRunTest, AShippedMapBringsItsGrassAndItsFarLandscape) {
    testsupport::ScopedTempDir dir;
    BattleFolder({{"EXECUTION_TIME", "600000"}, {"INTERFACE_MODE", "1"}, {"ID_MAPA", "1"}});
    const int code = RunScripted({"battle", "frames:3", "ground", "quit"});
    const std::string log = testsupport::ReadFile("AppLog.txt");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(log.find("ScriptedPlayer : timed out"), std::string::npos) << log;
    ASSERT_NE(log.find("LoadBattleMap : Mapa 1 cargado: "), std::string::npos) << log;

    // Every record of the map's grass file is placed.
    const std::size_t loaded = log.find("C_Mapa::LoadGrassFile : ");
    ASSERT_NE(loaded, std::string::npos) << log;
    int placed = 0;
    unsigned records = 0;
    ASSERT_EQ(std::sscanf(log.c_str() + loaded, "C_Mapa::LoadGrassFile : %d de %u", &placed, &records), 2) << log;
    EXPECT_GT(records, 10000u) << "the meadows of map 1 are grassy";
    EXPECT_EQ(static_cast<unsigned>(placed), records);

    GroundLine ground;
    ASSERT_TRUE(ReadGroundLine(log, &ground)) << log;
    // The tufts stand on the terrain's patches, in chunks of one type a patch.
    EXPECT_EQ(ground.tufts, placed);
    EXPECT_GT(ground.chunks, 1u);
    // The far landscape: built, drawn, coloured by the map's own texture.
    EXPECT_EQ(ground.far, 1);
    EXPECT_GT(ground.drawn, 0u);
    std::string name = ground.colour;
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_NE(name.find("MAP_001\\TERRTEXDIFF_LS.DDS"), std::string::npos) << ground.colour;
    // The generated 512 texels, or fewer where the video settings halve the textures.
    EXPECT_GE(ground.width, 128u);
    EXPECT_LE(ground.width, 512u);
    EXPECT_EQ(ground.height, ground.width);
    EXPECT_EQ(log.find("se usa un suelo gris"), std::string::npos) << log;
}

}  // namespace
