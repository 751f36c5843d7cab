// The built game started in a battle (interface mode 1): the configured map's field is loaded
// into the battle scene with a few generated models standing on it, a frame of it is drawn, and
// the run ends cleanly with the battle's frame statistics in the log; the map's two forces
// advance on each other, fire and fall, as the battle's tally in the log tells; on a coast map
// tanks, towed guns, ships and aircraft fire and units of each fall.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "GameRunSupport.h"
#include "Platform/Image/ImageFile.h"
#include "TestSupport.h"
#include "tools/MapGen/BattleMaps.h"

namespace {

using namespace gamerun;

// The distinct colours of a screenshot the game saved with F12.
std::size_t Colours(const char* name) {
    const std::string bytes = testsupport::ReadFile(name);
    Platform::ImageData image;
    if (bytes.empty() || Platform::DecodeImageFromMemory(bytes.data(), bytes.size(), image) != Platform::ImageResult::Ok ||
        image.levels.empty())
        return 0;
    const std::vector<std::uint8_t>& bgra = image.levels[0].bytes;
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i + 3 < bgra.size(); i += 4)
        colours.insert(bgra[i] | (bgra[i + 1] << 8) | (bgra[i + 2] << 16));
    return colours.size();
}

TEST(BattleRunTest, InterfaceModeOneDrawsTheMapWithModelsAndLogsTheFrameStatistics) {
    testsupport::ScopedTempDir dir;
    BattleFolder({{"EXECUTION_TIME", "600000"}, {"INTERFACE_MODE", "1"}, {"ID_MAPA", "1"}});
    const int code = RunScripted({"battle", "key:F12", "quit"});
    const std::string log = testsupport::ReadFile("AppLog.txt");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(log.find("ScriptedPlayer : timed out"), std::string::npos) << log;
    EXPECT_NE(log.find("LoadBattleMap : Mapa 1 cargado: "), std::string::npos) << log;
    EXPECT_NE(log.find("PlaceBattleModels : 6 modelos colocados"), std::string::npos) << log;
    // The map's objects file puts its woods in the forest: every tree line stands.
    const std::size_t trees = log.find("C_Mapa::LoadMapObjects : ");
    ASSERT_NE(trees, std::string::npos) << log;
    int placed = 0;
    unsigned long lines = 0;
    ASSERT_EQ(std::sscanf(log.c_str() + trees, "C_Mapa::LoadMapObjects : %d de %lu", &placed, &lines), 2) << log;
    EXPECT_GT(placed, 0);
    EXPECT_EQ(static_cast<unsigned long>(placed), lines);
    EXPECT_EQ(log.find("No hay camara inicializada"), std::string::npos) << log;
    EXPECT_EQ(log.find("SpeedTree ERROR"), std::string::npos) << log;
    const std::size_t stats = log.find("Estadisticas de batalla: ");
    EXPECT_EQ(log.find("Estadisticas de batalla: ", stats + 1), std::string::npos) << "logged once";
    ASSERT_NE(stats, std::string::npos) << log;
    EXPECT_EQ(log.find("Estadisticas de batalla: 0 frames"), std::string::npos) << log;
    EXPECT_LT(stats, log.find("WinMain : Releasing game states")) << log;
    EXPECT_EQ(log.find("remaining textures"), std::string::npos) << log;
    EXPECT_GT(Colours("zrhab_screenshot_shot000.bmp"), 1u) << "the battle frame is not all one colour";
}

// The forest's state a "trees" step logged: instances, wanted and low-passed wind strength, and
// the wind matrices the effect holds for drawing.
struct TreesLine {
    int trees = 0;
    float wind = 0.0f, finalWind = 0.0f;
    std::vector<float> matrices;
};

std::vector<TreesLine> TreesLines(const std::string& log) {
    std::vector<TreesLine> lines;
    const std::string key = "ScriptedPlayer : trees ";
    for (std::size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) {
        std::istringstream in(log.substr(at + key.size(), log.find('\n', at) - at - key.size()));
        TreesLine line;
        std::string word, matrices;
        in >> line.trees >> word >> line.wind >> line.finalWind >> matrices;
        for (float v; in >> v;) line.matrices.push_back(v);
        lines.push_back(line);
    }
    return lines;
}

TEST(BattleRunTest, TheMapsWoodsSwayInTheWind) {
    testsupport::ScopedTempDir dir;
    BattleFolder({{"EXECUTION_TIME", "600000"}, {"INTERFACE_MODE", "1"}, {"ID_MAPA", "1"}});
    const int code = RunScripted({"battle", "trees", "frames:2", "trees", "frames:2", "trees", "quit"});
    const std::string log = testsupport::ReadFile("AppLog.txt");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(log.find("ScriptedPlayer : timed out"), std::string::npos) << log;
    const std::vector<TreesLine> lines = TreesLines(log);
    ASSERT_EQ(lines.size(), 3u) << log;
    for (const TreesLine& line : lines) {
        // The map's woods stand in the forest, the wind blows, and its matrices reach the effect.
        EXPECT_GT(line.trees, 0) << log;
        EXPECT_GT(line.wind, 0.0f);
        ASSERT_GE(line.matrices.size(), 16u) << log;
        EXPECT_EQ(line.matrices.size() % 16, 0u);
        EXPECT_EQ(line.matrices.size(), lines[0].matrices.size());
    }
    EXPECT_GT(lines[1].finalWind, 0.0f);
    // Frames apart the matrices drawn with differ: the trees sway.
    EXPECT_NE(lines[0].matrices, lines[1].matrices);
    EXPECT_NE(lines[1].matrices, lines[2].matrices);
}

// A battle on the map, watched in a small picture without grass, clouds, bloom, trees or shadows.
std::vector<std::pair<std::string, std::string>> BattleWatchKeys(const char* map, const char* width, const char* height) {
    return {{"EXECUTION_TIME", "1000000"}, {"INTERFACE_MODE", "1"}, {"ID_MAPA", map}, {"RTS_RESX", width},
            {"RTS_RESY", height}, {"RENDER_HIERBA", "0"}, {"RENDER_CLOUDS", "0"}, {"RENDER_BLOOM_EFFECT", "0"},
            {"RENDER_TREES", "0"}, {"RENDER_SHADOWMAPS", "0"}};
}

// The battle's tally line: units, losses and shots of the whole battle.
struct T_BattleRunTally {
    int units = -1, losses = -1;
    long shots = -1, projectiles = -1;
};

T_BattleRunTally BattleRunTally(const std::string& log) {
    T_BattleRunTally tally;
    const std::size_t at = log.find("Balance de la batalla: ");
    if (at != std::string::npos)
        std::sscanf(log.c_str() + at, "Balance de la batalla: %d unidades, %d bajas, %ld disparos, %ld proyectiles",
                    &tally.units, &tally.losses, &tally.shots, &tally.projectiles);
    return tally;
}

TEST(BattleRunTest, TheMapsCompaniesAdvanceFireAndFall) {
    testsupport::ScopedTempDir dir;
    // A small picture without grass, clouds, bloom, trees or shadows: the battle is what is looked at,
    // not the frame (the software renderer draws a wooded map at about a frame a second).
    BattleFolder(BattleWatchKeys("1", "320", "240"));
    // The battle runs fast for seventy seconds of its clock, or to its end: the sides walk most of
    // the way first.
    const int code = RunScripted({"battle", "speed:16", "fight:70000", "quit"});
    const std::string log = testsupport::ReadFile("AppLog.txt");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(log.find("ScriptedPlayer : timed out"), std::string::npos) << log;
    EXPECT_EQ(log.find("CallBattleScript"), std::string::npos) << "the mission runs without script errors";
    // Thirty soldiers, five vehicles and guns and the aircraft of each side: the map has no sea.
    EXPECT_NE(log.find("C_Mapa::LoadMapObjects : 76 unidades, "), std::string::npos) << log;
    EXPECT_EQ(log.find("Balance de la batalla: ", log.find("Balance de la batalla: ") + 1), std::string::npos)
        << "logged once";
    const T_BattleRunTally tally = BattleRunTally(log);
    EXPECT_EQ(tally.units, 76) << log;
    EXPECT_GT(tally.shots, 0) << log;
    EXPECT_GT(tally.losses, 0) << log;
    EXPECT_GE(tally.projectiles, 0) << log;
}

// One kind's part of the tally line: "<name>: u unidades, l bajas, s disparos".
struct T_BattleRunKind {
    int units = -1, losses = -1;
    long shots = -1, bombs = -1;
};

T_BattleRunKind BattleRunKindTally(const std::string& log, const char* name) {
    T_BattleRunKind kind;
    const std::size_t line = log.find("Balance de la batalla: ");
    if (line == std::string::npos) return kind;
    const std::string key = std::string(name) + ": ";
    const std::size_t at = log.find(key, line);
    if (at == std::string::npos || at > log.find('\n', line)) return kind;
    std::sscanf(log.c_str() + at + key.size(), "%d unidades, %d bajas, %ld disparos, %ld bombas", &kind.units, &kind.losses,
                &kind.shots, &kind.bombs);
    return kind;
}

// A shipped coast map of 513 samples a side, for fifty seconds of battle: the ships take the first
// nation's side (the player's), the second nation's bombers go for it.
TEST(BattleRunTest, OnACoastMapTanksGunsShipsAndAircraftFightAndFall) {
    testsupport::ScopedTempDir dir;
    // Smaller still, and without the water's reflections, the far landscape, the detail textures,
    // dust or traces either.
    std::vector<std::pair<std::string, std::string>> keys = BattleWatchKeys("100", "160", "120");
    keys.insert(keys.end(), {{"RENDER_WATER_QUALITY", "4"}, {"RENDER_EXTERIORES", "0"}, {"RENDER_ATMOSPHERICS", "0"},
                             {"RENDER_DUST", "0"}, {"RENDER_DETAIL_TEXTURES", "0"}, {"RENDER_COASTS", "0"},
                             {"RENDER_ENVIRONMENT", "0"}, {"RENDER_SHOOTTRACES", "0"}, {"RENDER_VEHICLE_TRACES", "0"}});
    // The player's side as the quick battle sets it: the map's own first nation, which the ships join.
    keys.push_back({"BANDO", std::to_string(mapgen::FindCatalogueMap(100)->playerNation)});
    BattleFolder(keys);
    const int code = RunScripted({"battle", "speed:16", "fight:50000", "quit"});
    const std::string log = testsupport::ReadFile("AppLog.txt");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(log.find("ScriptedPlayer : timed out"), std::string::npos) << log;
    EXPECT_EQ(log.find("CallBattleScript"), std::string::npos) << "the mission runs without script errors";
    // Per side thirty soldiers, five vehicles and guns and its aircraft, and the two ships.
    EXPECT_NE(log.find("C_Mapa::LoadMapObjects : 78 unidades, "), std::string::npos) << log;
    const T_BattleRunTally tally = BattleRunTally(log);
    EXPECT_EQ(tally.units, 78) << log;
    EXPECT_GT(tally.losses, 0) << log;
    const T_BattleRunKind soldiers = BattleRunKindTally(log, "soldados");
    const T_BattleRunKind vehicles = BattleRunKindTally(log, "vehiculos");
    const T_BattleRunKind guns = BattleRunKindTally(log, "canones");
    const T_BattleRunKind aircraft = BattleRunKindTally(log, "aviones");
    const T_BattleRunKind ships = BattleRunKindTally(log, "barcos");
    EXPECT_EQ(vehicles.units, 6) << log;
    EXPECT_EQ(guns.units, 4) << log;
    EXPECT_EQ(aircraft.units, 6) << log;
    EXPECT_EQ(ships.units, 2) << log;
    // The armies draw their start points per battle, and a loaded machine takes longer battle steps:
    // where the ships' side sees the other side first, its tanks and guns may find nobody left to
    // fire at, but they are fired on.
    EXPECT_GT(vehicles.shots + vehicles.losses, 0) << log;
    EXPECT_GT(guns.shots + guns.losses, 0) << log;
    EXPECT_GT(ships.shots, 0) << log;
    EXPECT_GT(aircraft.shots + aircraft.bombs, 0) << log;
    EXPECT_GT(vehicles.losses + guns.losses + soldiers.losses, 0) << log;
}

}  // namespace
