// The built game loads the data-driven effect definitions from its tables pack when a battle
// loads its resources, and quits cleanly with them released.
#include <gtest/gtest.h>

#include <string>

#include "GameRunSupport.h"
#include "TestSupport.h"

namespace {

using namespace gamerun;

TEST(VisualFXBattleLoadRunTest, ABattleLoadsTheShippedEffectDefinitions) {
    testsupport::ScopedTempDir dir;
    CopyGameData();
    testsupport::WriteFile("ZRHab - config.ini",
                           ConfigWith({{"EXECUTION_TIME", "600000"}, {"INTERFACE_MODE", "1"}, {"ID_MAPA", "1"}}));
    const int code = RunScripted({"battle", "frames:5", "quit"});
    const std::string log = testsupport::ReadFile("AppLog.txt");
    EXPECT_EQ(code, 0);
    // The battle's 8..45 and the campaign's battle presentation's 0, 7, 100, 101 and 103.
    EXPECT_NE(log.find("Efectos de datos: 43 definiciones"), std::string::npos) << log.substr(0, 4000);
    EXPECT_EQ(log.find("VisualFX0001.xml"), std::string::npos) << "the gaps load quietly";
}

}  // namespace
