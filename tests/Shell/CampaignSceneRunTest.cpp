// The built program started in the campaign draws its frames through the campaign scene: the
// start-up scene of interface mode 0 is the campaign one, and it always has a camera to draw with.
#include <gtest/gtest.h>

#include <string>

#include "Engine/Scene/CampaignSceneManager.h"
#include "GameRunSupport.h"
#include "Config/Config.h"
#include "Shell/GlobalInit.h"
#include "TestSupport.h"

namespace {

using namespace gamerun;

TEST(CampaignSceneRunTest, InterfaceModeZeroStartsWithTheCampaignScene) {
    C_Config* config = C_Config::GetInstancePtr();
    const int saved = config->INTERFACE_MODE;
    config->INTERFACE_MODE = 0;
    ASSERT_TRUE(CreateInitialSceneManager());
    EXPECT_NE(dynamic_cast<korvex::CMANSceneManager*>(GetCurrentSceneManager()), nullptr);
    ReleaseKorvexSystem();
    config->INTERFACE_MODE = saved;
}

TEST(CampaignSceneRunTest, TheCampaignRunDrawsItsSceneWithACamera) {
    testsupport::ScopedTempDir dir;
    CopyGameData();
    testsupport::WriteFile("ZRHab - config.ini", ConfigWith({{"EXECUTION_TIME", "1500"}, {"INTERFACE_MODE", "0"}}));
    EXPECT_EQ(RunGame(), 0);
    const std::string log = testsupport::ReadFile("AppLog.txt");
    EXPECT_EQ(log.find("No hay camara inicializada"), std::string::npos) << log;
}

}  // namespace
