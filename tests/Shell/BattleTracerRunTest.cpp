// The built game started in a battle: the battle scene loads the streak picture from the misc
// textures pack and compiles the streak programs from the shaders pack when it sets up.
#include <gtest/gtest.h>

#include <string>

#include "GameRunSupport.h"
#include "TestSupport.h"

namespace {

using namespace gamerun;

TEST(BattleTracerRunTest, TheBattleLoadsTheStreakRendererFromItsPacks) {
    testsupport::ScopedTempDir dir;
    CopyGameData();
    testsupport::WriteFile("ZRHab - config.ini",
                           ConfigWith({{"EXECUTION_TIME", "600000"}, {"INTERFACE_MODE", "1"}, {"ID_MAPA", "1"}}));
    const int code = RunScripted({"battle", "quit"});
    const std::string log = testsupport::ReadFile("AppLog.txt");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(log.find("ScriptedPlayer : timed out"), std::string::npos) << log;
    EXPECT_NE(log.find("TracerRenderer::Init : Trazadoras listas: RTS\\Textures\\Misc\\Traces\\Rafagas.tga\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("TracerRenderer::Init : No se pudo"), std::string::npos) << log;
    EXPECT_EQ(log.find("ShootTrace"), std::string::npos) << log;
}

}  // namespace
