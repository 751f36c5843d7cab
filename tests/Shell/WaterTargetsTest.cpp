// The resource manager's two water render targets and the battle start that makes them.
#include <gtest/gtest.h>

#include "EngineRender/VideoTestSupport.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Scene/SceneManager.h"
#include "Manager/MANArmyManager.h"
#include "Manager/BattleManager.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/Scene/MANScene.h"
#include "Config/Config.h"
#include "Rts/RTSControl.h"
#include "Services/GameTimer.h"
#include "Shell/Control.h"
#include "Shell/GlobalInit.h"

namespace {

class WaterTargetsTest : public videotest::VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        ASSERT_TRUE(Create());
    }
};

void ExpectWaterTarget(const TRefPtr<CTexture>& target, const char* name) {
    ASSERT_TRUE(target) << name;
    EXPECT_STRCASEEQ(target->GetName(), name);  // the registry keeps names in capitals
    EXPECT_EQ(target->GetWidth(), 512);
    EXPECT_EQ(target->GetHeight(), 512);
    EXPECT_EQ(target->GetFormat(), D3DFMT_A8R8G8B8);
    EXPECT_EQ(target->GetLevels(), 1);
    EXPECT_EQ(target->GetUsage(), static_cast<std::uint32_t>(D3DUSAGE_RENDERTARGET));
    EXPECT_EQ(target->GetPool(), D3DPOOL_DEFAULT);
}

TEST_F(WaterTargetsTest, MadeOnceDroppedBeforeAResetAndMadeAgainAfter) {
    CResourceManager resources;
    EXPECT_TRUE(resources.CreateWaterTargets(512));
    ExpectWaterTarget(resources.GetSubWaterTarget(), "m_SubWaterTxtr_RT");
    ExpectWaterTarget(resources.GetWaterTarget(), "m_WaterTxtr_RT");
    const CTexture* water = resources.GetWaterTarget().Get();
    Forget();
    EXPECT_TRUE(resources.CreateWaterTargets(512));
    EXPECT_EQ(resources.GetWaterTarget().Get(), water) << "an existing pair is kept";
    EXPECT_EQ(Rec()->CountCalls("CreateTexture"), 0u);

    resources.ReleaseDeviceResources();
    EXPECT_FALSE(resources.GetSubWaterTarget());
    EXPECT_FALSE(resources.GetWaterTarget());
    resources.RestoreDeviceResources();
    ExpectWaterTarget(resources.GetSubWaterTarget(), "m_SubWaterTxtr_RT");
    ExpectWaterTarget(resources.GetWaterTarget(), "m_WaterTxtr_RT");
}

TEST(WaterTargetsNoDeviceTest, WithoutADeviceTheTargetsStayAbsent) {
    CResourceManager resources;
    EXPECT_TRUE(resources.CreateWaterTargets(512));
    EXPECT_FALSE(resources.GetWaterTarget());
    EXPECT_FALSE(resources.GetSubWaterTarget());
}

TEST_F(WaterTargetsTest, TheBattleStartMakesTheWaterTargets) {
    C_Config* config = C_Config::GetInstancePtr();
    const C_Config saved = *config;
    config->MUSICA = false;
    config->SONIDO = false;
    config->INTERFACE_MODE = 0;
    ASSERT_TRUE(CreateInitialSceneManager());
    ASSERT_NE(GetResourceManager(), nullptr);
    // Made with the resource manager on the device; the battle start makes them again after a
    // release.
    ExpectWaterTarget(GetResourceManager()->GetWaterTarget(), "m_WaterTxtr_RT");
    GetResourceManager()->ReleaseWaterTargets();
    EXPECT_FALSE(GetResourceManager()->GetWaterTarget());
    {
        C_Control control;
        control.StartBattle();
    }
    ExpectWaterTarget(GetResourceManager()->GetSubWaterTarget(), "m_SubWaterTxtr_RT");
    ExpectWaterTarget(GetResourceManager()->GetWaterTarget(), "m_WaterTxtr_RT");
    // The battle without a map ended at once: released as the game releases a battle, so the
    // battle control and the clock are as a fresh process has them for the tests after.
    C_RTSControl::GetInstancePtr()->Release();
    InitGameTimer();
    ReleaseKorvexSystem();
    MANInterfaceManager::ReleaseInstance();
    CMANArmyManager::ReleaseInstance();
    CMANScene::ReleaseInstance();
    CMANBattleManager::ReleaseInstance();
    *config = saved;
}

}  // namespace
