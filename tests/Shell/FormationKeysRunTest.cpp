// The built game in a battle, played by an input script with the real keys: in the deployment a
// box over the player's units selects them, Alt and 1 with a right click on the ground forms them
// into a marching formation, and Alt and 1 again breaks it up. The log's lines tell each step.
#include <gtest/gtest.h>

#include <string>

#include "GameRunSupport.h"
#include "TestSupport.h"

namespace {

using namespace gamerun;

std::string FormationKeysTail(const std::string& log) { return log.size() > 6000 ? log.substr(log.size() - 6000) : log; }

TEST(FormationKeysRunTest, AltAndOneFormsTheSelectionAndBreaksItsFormationWhenPressedAgain) {
    testsupport::ScopedTempDir dir;
    // The opening flight is cut short by a click; the player's companies stand in the middle of the
    // view, a box over the whole field takes them. The script's ALT is the left Alt key, the
    // modifier the action table names.
    testsupport::WriteFile("input.txt",
                           "wait log \"LoadBattleMap : Mapa\" 200000\n"
                           "repeat\n"
                           "after 500 click 0.5 0.5\n"
                           "until log \"The player's army deploys\" 60000\n"
                           "after 1000 press 0.02 0.02\n"
                           "move 0.5 0.5\n"
                           "move 0.98 0.7\n"
                           "release 0.98 0.7\n"
                           "wait log \"with a box\"\n"
                           "key down ALT\n"
                           "after 100 key 1\n"
                           "after 100 key up ALT\n"
                           "after 300 rclick 0.6 0.5\n"
                           "wait log \"The player forms\" 10000\n"
                           "after 500 key down ALT\n"
                           "after 100 key 1\n"
                           "after 100 key up ALT\n"
                           "wait log \"The player breaks up his formation\" 10000\n"
                           "after 300 quit\n");
    BattleFolder({{"EXECUTION_TIME", "600000"}, {"INTERFACE_MODE", "1"}, {"ID_MAPA", "1"}, {"BANDO", "5"},
                  {"INPUT_SCRIPT", "\"input.txt\""}});
    const int code = RunGame("stderr.txt");
    const std::string log = testsupport::ReadFile("AppLog.txt");
    ASSERT_EQ(code, 0) << FormationKeysTail(log);
    const std::size_t box = log.find("The player selects ");
    const std::size_t formed = log.find("The player forms ");
    const std::size_t broken = log.find("The player breaks up his formation of type 2");
    ASSERT_NE(box, std::string::npos);
    ASSERT_NE(formed, std::string::npos) << FormationKeysTail(log);
    ASSERT_NE(broken, std::string::npos) << FormationKeysTail(log);
    EXPECT_LT(box, formed);
    EXPECT_LT(formed, broken);
    // The whole selection went into the formation.
    EXPECT_EQ(log.find("The player forms 0 units"), std::string::npos);
    EXPECT_EQ(log.find("The player forms 1 units"), std::string::npos);
}

}  // namespace
