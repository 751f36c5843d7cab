// The start-up installs the particle back ends as the battle resources: a battle resource load
// makes the quad renderer's buffers, and a display-mode change drops them before the device reset
// (they live in the default pool and would block it) and makes them again after.
#include <gtest/gtest.h>

#include "Comun/LoosePath.h"
#include "Config/Config.h"
#include "Engine/Effects/LWParticleRenderer.h"
#include "Engine/Effects/ParticleDataManager.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/TextFont.h"
#include "Engine/Scene/SceneManager.h"
#include "EngineRender/VideoTestSupport.h"
#include "LogCapture.h"
#include "Shell/GlobalInit.h"
#include "Shell/MainWindow.h"

namespace {

class EffectResourcesStartupTest : public videotest::VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        ASSERT_TRUE(Create());
        m_saved = *C_Config::GetInstancePtr();
        C_Config::GetInstancePtr()->INTERFACE_MODE = 1;
        ClearLoosePathCache();
    }
    void TearDown() override {
        ReleaseKorvexSystem();
        S3D::TextFontManager::GetInstance()->Clear();
        *C_Config::GetInstancePtr() = m_saved;
        ClearLoosePathCache();
        VideoTest::TearDown();
    }

    testsupport::LogCapture m_log;
    C_Config m_saved;
};

TEST_F(EffectResourcesStartupTest, BattleResourcesMakeTheQuadRendererAndADisplayChangeRemakesIt) {
    ASSERT_TRUE(CreateInitialSceneManager());
    CResourceManager* resources = GetResourceManager();
    ASSERT_NE(resources, nullptr);
    // What a mode transition does before a battle.
    resources->ReleaseBattleResources();
    ASSERT_TRUE(resources->LoadBattleResources(1, 1.0f));
    LWParticleRenderer* renderer = LWParticleRenderer::PeekInstance();
    ASSERT_NE(renderer, nullptr) << "the shell installed the particle back ends";
    EXPECT_TRUE(renderer->HasDeviceObjects());
    EXPECT_NE(CParticleDataManager::PeekInstance(), nullptr);

    EXPECT_TRUE(SetNewDisplayMode(800, 600));
    EXPECT_EQ(m_log.Count("Video reset failed"), 0u) << m_log.Text();
    ASSERT_NE(LWParticleRenderer::PeekInstance(), nullptr);
    EXPECT_TRUE(LWParticleRenderer::PeekInstance()->HasDeviceObjects());
    EXPECT_EQ(LWParticleRenderer::PeekInstance()->GetDevice(), video->GetDevice());

    ASSERT_TRUE(resources->ReleaseBattleResources());
    EXPECT_EQ(LWParticleRenderer::PeekInstance(), nullptr);
    EXPECT_EQ(CParticleDataManager::PeekInstance(), nullptr);
}

}  // namespace
