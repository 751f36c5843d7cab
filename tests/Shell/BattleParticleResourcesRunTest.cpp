// The built game started in a battle: its battle resources compile the billboard programs from
// the shaders pack and read the particle atlas description and picture from the misc packs.
#include <gtest/gtest.h>

#include <string>

#include "GameRunSupport.h"
#include "TestSupport.h"

namespace {

using namespace gamerun;

TEST(BattleParticleResourcesRunTest, TheBattleLoadsTheParticleAtlasFromItsPacks) {
    testsupport::ScopedTempDir dir;
    CopyGameData();
    testsupport::WriteFile("ZRHab - config.ini",
                           ConfigWith({{"EXECUTION_TIME", "600000"}, {"INTERFACE_MODE", "1"}, {"ID_MAPA", "1"}}));
    const int code = RunScripted({"battle", "quit"});
    const std::string log = testsupport::ReadFile("AppLog.txt");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(log.find("ScriptedPlayer : timed out"), std::string::npos) << log;
    EXPECT_NE(log.find("CEffectBattleResources::Load : Atlas de particulas RTS\\Textures\\Misc\\Particles\\"
                       "particleAtlas128.tai: 20 texturas\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("CParticleDataManager::Init"), std::string::npos) << log;
    EXPECT_EQ(log.find("CParticleAtlas::Load"), std::string::npos) << log;
    EXPECT_EQ(log.find("LWParticleRenderer"), std::string::npos) << log;
}

}  // namespace
