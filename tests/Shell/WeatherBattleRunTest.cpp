// The built game in a battle set up with heavy-rain weather: the load chooses the climate, the
// transitions bring the rain in, and the scene's rain falls around the camera within a minute
// of battle time.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "GameRunSupport.h"
#include "TestSupport.h"

namespace {

using namespace gamerun;

TEST(WeatherBattleRunTest, SetUpRainFallsWithinAMinute) {
    testsupport::ScopedTempDir dir;
    CopyGameData();
    // The run's time limit is far off: a loaded machine must not end the run before the rain comes.
    // A small picture without clouds, bloom, trees or shadows: the weather is what is looked at. The
    // grass stays: its load draws from the game randomizer before the weather's choice does. Only
    // the map's bridges are loaded: its forces stay out, so no side falls and ends the battle
    // before the minute is out.
    // The battle's seed is fixed: the weather's draws follow it, whatever the menus drew before.
    testsupport::WriteFile("ZRHab - config.ini",
                           ConfigWith({{"EXECUTION_TIME", "1000000"}, {"INTERFACE_MODE", "1"}, {"ID_MAPA", "1"},
                                       {"LOAD_ONLY_BRIDGES", "1"}, {"RTS_RESX", "320"}, {"RTS_RESY", "240"},
                                       {"RENDER_CLOUDS", "0"}, {"RENDER_BLOOM_EFFECT", "0"}, {"RENDER_TREES", "0"},
                                       {"RENDER_SHADOWMAPS", "0"}}) +
                               "BATTLE_SEED=1941\n");
    // Eight times the speed: the battle's 250 ms step clamp makes each frame at most a quarter second.
    const int code = RunScripted({"setup:5:0", "battle", "still", "weatherlog", "speed:8", "battletime:50000", "weatherlog", "quit"});
    const std::string log = testsupport::ReadFile("AppLog.txt");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(log.find("ScriptedPlayer : timed out"), std::string::npos) << log;
    const std::size_t first = log.find("ScriptedPlayer : weather ");
    ASSERT_NE(first, std::string::npos) << log;
    const std::size_t second = log.find("ScriptedPlayer : weather ", first + 1);
    ASSERT_NE(second, std::string::npos) << log;
    int clock0 = 0, clock = 0;
    float mean = 0, rain = 0, mean0 = 0, rain0 = 0;
    char atmosphere[64] = {}, atmosphere0[64] = {};
    unsigned drops = 0, drops0 = 0;
    ASSERT_EQ(std::sscanf(log.c_str() + first, "ScriptedPlayer : weather clock %d rain-mean %f rain %f atmosphere %63s drops %u",
                          &clock0, &mean0, &rain0, atmosphere0, &drops0), 5);
    ASSERT_EQ(std::sscanf(log.c_str() + second, "ScriptedPlayer : weather clock %d rain-mean %f rain %f atmosphere %63s drops %u",
                          &clock, &mean, &rain, atmosphere, &drops), 5);
    EXPECT_GE(mean0, 0.1f) << "the set-up's weather choice 5 chose rain";
    // Fifty seconds and at most the overshoot of a slow machine's last frames: under a minute.
    EXPECT_GE(clock - clock0, 50000);
    EXPECT_LE(clock, 60000) << "the rain came within a minute of battle time; first log at " << clock0;
    EXPECT_GT(rain, 0.1f) << log;
    EXPECT_STREQ(atmosphere, "SistemaLluviaDensa");
    EXPECT_GT(drops, 0u) << "rain falls around the camera";
    // The splashes of the droplets land on the battle field around the camera.
    int droplets = -1;
    unsigned rate = 0;
    const std::size_t splashes = log.find(" droplets ", second);
    ASSERT_NE(splashes, std::string::npos) << log;
    ASSERT_EQ(std::sscanf(log.c_str() + splashes, " droplets %d rate %u", &droplets, &rate), 2);
    EXPECT_GT(rate, 0u) << log.substr(second, 200);
    EXPECT_GT(droplets, 0) << log.substr(second, 200);
}

}  // namespace
