// The built game in a battle, played with the mouse by an input script: a box dragged over the
// player's units selects them and a right click on open ground sends them there, as the log's
// order line tells.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "GameRunSupport.h"
#include "TestSupport.h"

namespace {

using namespace gamerun;

// The game's data with the generated models loose in the game folder, and the configuration.
void BattleInputRunFolder(const std::vector<std::pair<std::string, std::string>>& keys) {
    CopyGameData();
    for (const char* folder : {"Data/Models", "RTS/Models", "SpeedTree"}) {
        std::filesystem::create_directories(folder);
        std::filesystem::copy(std::string(ZRHAB_GAME_DIR) + "/" + folder, folder,
                              std::filesystem::copy_options::recursive);
    }
    testsupport::WriteFile("ZRHab - config.ini", ConfigWith(keys));
}

std::string BattleInputLogTail(const std::string& log) { return log.size() > 4000 ? log.substr(log.size() - 4000) : log; }

// Off until the battle it plays is a calm one: on map 1 the player's side, led by no one, loses
// its companies to the other side's guns within seconds of the opening, so the box finds them
// alive only on some runs.
TEST(BattleInputRunTest, DISABLED_ABoxOverThePlayersUnitsAndARightClickOnTheGroundMoveThem) {
    testsupport::ScopedTempDir dir;
    // The opening flight is cut short by a click; right after it the player's companies stand
    // in the middle of the view: a box over the whole view takes them, a right click on the grass
    // in front sends them.
    testsupport::WriteFile("input.txt",
                           "wait log \"LoadBattleMap : Mapa\" 200000\n"
                           "after 2000 click 0.5 0.5\n"
                           // Again until an order is given: the flight may still end under the first.
                           "repeat\n"
                           "after 300 press 0.02 0.02\n"
                           "move 0.5 0.5\n"
                           "move 0.98 0.9\n"
                           "release 0.98 0.9\n"
                           "after 200 rclick 0.3 0.8\n"
                           "until log \"The player orders\" 60000\n"
                           "after 200 quit\n");
    // The second nation of the map is the player's. The full-size picture keeps the frames slow, so
    // the battle's clock (at most a quarter of a second a frame) leaves the companies standing.
    BattleInputRunFolder({{"EXECUTION_TIME", "240000"}, {"INTERFACE_MODE", "1"}, {"ID_MAPA", "1"}, {"BANDO", "5"},
                          {"INPUT_SCRIPT", "\"input.txt\""}});
    const int code = RunGame("stderr.txt");
    const std::string log = testsupport::ReadFile("AppLog.txt");
    ASSERT_EQ(code, 0) << BattleInputLogTail(log);
    const std::size_t order = log.find("The player orders ");
    ASSERT_NE(order, std::string::npos) << BattleInputLogTail(log);
    int units = 0;
    float x = 0.0f, z = 0.0f;
    ASSERT_EQ(std::sscanf(log.c_str() + order, "The player orders %d units to move to (%f, %f)", &units, &x, &z), 3)
        << log.substr(order, 120);
    EXPECT_GT(units, 1) << "the box took several units";
    EXPECT_GT(x, 0.0f);
    EXPECT_GT(z, 0.0f);
}

}  // namespace
