// The built game in a battle: explosions made through the services the game installs at start-up.
// On the ground in front of the camera a shell burst leaves a crater, shakes the camera, throws
// debris and starts its effects; in the water of a coastal map it splashes without a crater. In a
// fought battle the units' blasts carry their weapons' damages.
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "GameRunSupport.h"
#include "TestSupport.h"

namespace {

using namespace gamerun;

struct ExplosionLine {
    int kind = -1;
    float x = 0, y = 0, z = 0, water = 0;
    int slot = -2, craters = -1, shaking = -1, debris = -1, fx = -1, builtin = -1, explosions = -1;
};

bool ReadExplosionLine(const std::string& log, std::size_t from, ExplosionLine* e, std::size_t* at) {
    *at = log.find("ScriptedPlayer : explosion kind ", from);
    if (*at == std::string::npos) return false;
    return std::sscanf(log.c_str() + *at,
                       "ScriptedPlayer : explosion kind %d at %f %f %f water %f slot %d craters %d shaking %d debris "
                       "%d fx %d builtin %d explosions %d",
                       &e->kind, &e->x, &e->y, &e->z, &e->water, &e->slot, &e->craters, &e->shaking, &e->debris,
                       &e->fx, &e->builtin, &e->explosions) == 12;
}

std::string RunBattle(const char* map, std::initializer_list<std::string> explosions) {
    // Only the map's bridges are loaded: its forces stay out, so no shell but the test's bursts.
    testsupport::WriteFile("ZRHab - config.ini", ConfigWith({{"EXECUTION_TIME", "600000"}, {"INTERFACE_MODE", "1"},
                                                             {"ID_MAPA", map}, {"LOAD_ONLY_BRIDGES", "1"}}));
    std::vector<std::string> steps = {"battle", "still"};
    for (const std::string& e : explosions) {
        steps.push_back(e);
        steps.push_back("frames:10");
    }
    steps.push_back("quit");
    const int code = RunScripted(steps);
    const std::string log = testsupport::ReadFile("AppLog.txt");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(log.find("ScriptedPlayer : timed out"), std::string::npos) << log;
    EXPECT_EQ(log.find("explosion could not be placed"), std::string::npos) << log;
    return log;
}

TEST(ExplosionBattleRunTest, AShellBurstOnMapOneShakesThrowsDebrisStartsItsEffectsAndLeavesACrater) {
    testsupport::ScopedTempDir dir;
    CopyGameData();
    const std::string log = RunBattle("1", {"explode:view:9", "explode:view:14"});
    ExplosionLine ground, second;
    std::size_t at = 0;
    ASSERT_TRUE(ReadExplosionLine(log, 0, &ground, &at)) << log;
    ASSERT_TRUE(ReadExplosionLine(log, at + 1, &second, &at)) << log;

    ASSERT_GT(ground.y, ground.water + 0.01f) << "the spot in front of the camera is dry land";
    EXPECT_EQ(ground.kind, 9);
    EXPECT_EQ(ground.slot, -1);
    EXPECT_EQ(ground.craters, 1) << "a crater is laid";
    EXPECT_EQ(ground.shaking, 1) << "the camera shakes";
    EXPECT_GE(ground.debris, 2) << "two groups of debris";
    EXPECT_GE(ground.fx, 2) << "data-driven effects 9 and 8 run";
    EXPECT_EQ(ground.explosions, 1) << "the battle objects were told";

    // Kind 14 (a vehicle's burst) makes no crater and throws nothing.
    EXPECT_EQ(second.craters, 1);
    EXPECT_EQ(second.debris, ground.debris);
    EXPECT_GE(second.fx, 1);
    EXPECT_EQ(second.explosions, 2);
}

TEST(ExplosionBattleRunTest, AShellInTheWaterOfMapZeroSplashesWithoutACrater) {
    testsupport::ScopedTempDir dir;
    CopyGameData();
    const std::string log = RunBattle("0", {"explode:water:10"});
    ExplosionLine water;
    std::size_t at = 0;
    ASSERT_TRUE(ReadExplosionLine(log, 0, &water, &at)) << log;
    EXPECT_EQ(water.kind, 10);
    EXPECT_LT(water.y, water.water) << "the shell went in under the surface";
    EXPECT_GE(water.slot, 0) << "the splash's slot";
    EXPECT_GE(water.builtin, 1) << "the built-in splash runs";
    EXPECT_EQ(water.craters, 0) << "no crater in the water";
    EXPECT_EQ(water.debris, 0) << "no debris from a splash";
    // The coast lies beyond the 100 units within which the camera feels a shake.
    EXPECT_EQ(water.explosions, 1);
}

// Map 1's companies fight for a few seconds of battle: the blasts of the units' weapons carry each
// weapon's own damage, not one figure for all.
TEST(ExplosionBattleRunTest, TheBlastsOfABattleCarryTheirWeaponsDamage) {
    testsupport::ScopedTempDir dir;
    BattleFolder({{"EXECUTION_TIME", "1000000"}, {"INTERFACE_MODE", "1"}, {"ID_MAPA", "1"}, {"RTS_RESX", "320"},
                  {"RTS_RESY", "240"}, {"RENDER_HIERBA", "0"}, {"RENDER_CLOUDS", "0"}, {"RENDER_BLOOM_EFFECT", "0"},
                  {"RENDER_TREES", "0"}, {"RENDER_SHADOWMAPS", "0"}});
    const int code = RunScripted({"battle", "speed:16", "fight:70000", "blastlog", "quit"});
    const std::string log = testsupport::ReadFile("AppLog.txt");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(log.find("ScriptedPlayer : timed out"), std::string::npos) << log;
    const std::size_t at = log.find("ScriptedPlayer : blasts ");
    ASSERT_NE(at, std::string::npos) << log;
    const std::string line = log.substr(at, log.find('\n', at) - at);
    int blasts = -1, byUnits = -1;
    ASSERT_EQ(std::sscanf(line.c_str(), "ScriptedPlayer : blasts %d by units %d", &blasts, &byUnits), 2) << line;
    EXPECT_GT(byUnits, 0) << line;
    // " D.DxN" per damage figure, up to " craters".
    std::vector<float> figures;
    const std::size_t from = line.find(" damages") + 8, to = line.find(" craters");
    ASSERT_LT(from, to) << line;
    std::istringstream parts(line.substr(from, to - from));
    for (std::string part; parts >> part;) figures.push_back(std::stof(part.substr(0, part.find('x'))));
    EXPECT_GE(figures.size(), 2u) << "the guns and bombs of the battle differ: " << line;
    for (float f : figures) EXPECT_GT(f, 0.0f) << line;
}

}  // namespace
