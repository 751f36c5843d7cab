// The resource manager across a display-mode change: what depends on the device is dropped before
// the reset (the sky with it) and the defaults, water targets and battle resources come back after.
#include <gtest/gtest.h>

#include <filesystem>

#include "Comun/LoosePath.h"
#include "EngineRender/VideoTestSupport.h"
#include "EngineScene/ModelTestSupport.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/TextFont.h"
#include "Engine/Scene/SceneManager.h"
#include "LogCapture.h"
#include "Config/Config.h"
#include "Shell/GlobalInit.h"
#include "Shell/MainWindow.h"

namespace {

class DisplayModeResourcesTest : public videotest::VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        ASSERT_TRUE(Create());
        m_saved = *C_Config::GetInstancePtr();
        C_Config::GetInstancePtr()->INTERFACE_MODE = 1;
        // A loose sky: no misc pack exists here, so the sky loader reads the loose file.
        CModelWriter sky(411);
        sky.AddObject(*modeltest::MeshObject("dome", 411, 1, 2));
        std::filesystem::create_directories(m_log.Dir() / "Data" / "Summer" / "Sky");
        ASSERT_TRUE(sky.WriteFile(m_log.Dir() / "Data" / "Summer" / "Sky" / "Sky.e3D"));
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

TEST_F(DisplayModeResourcesTest, DeviceResourcesGoBeforeTheResetAndComeBackAfter) {
    ASSERT_TRUE(CreateInitialSceneManager());
    CResourceManager* resources = GetResourceManager();
    ASSERT_NE(resources, nullptr);
    // The start-up made the defaults, the device being there.
    ASSERT_TRUE(resources->GetMainRenderTarget());
    ASSERT_TRUE(resources->PeekFresnelTexture());
    ASSERT_TRUE(resources->LoadSkybox("Data\\Summer\\Sky\\Sky.e3D", "Data\\Summer\\Sky\\"));
    ASSERT_TRUE(resources->CreateWaterTargets(CResourceManager::kWaterTargetSide));
    const bool font = resources->GetGlyphFont() != nullptr;

    EXPECT_TRUE(SetNewDisplayMode(800, 600));
    EXPECT_EQ(m_log.Count("Video reset failed"), 0u) << m_log.Text();
    // Dropped before the reset and not brought back: the sky is loaded again by who needs it.
    EXPECT_EQ(resources->GetSkybox(), nullptr);
    ASSERT_TRUE(resources->GetMainRenderTarget());
    EXPECT_EQ(resources->GetMainRenderTarget()->GetWidth(), CResourceManager::kShadowMapSize);
    EXPECT_TRUE(resources->GetShadowDepthCodeTexture());
    EXPECT_TRUE(resources->PeekFresnelTexture());
    EXPECT_TRUE(resources->GetWaterTarget());
    EXPECT_TRUE(resources->GetSubWaterTarget());
    EXPECT_EQ(resources->GetGlyphFont() != nullptr, font);
    EXPECT_TRUE(resources->AreBattleResourcesLoaded());
}

TEST_F(DisplayModeResourcesTest, TheScenesHDRTargetIsGoneBeforeTheRemainingTexturesReport) {
    ASSERT_TRUE(CreateInitialSceneManager());
    korvex::ISceneManager* scene = GetCurrentSceneManager();
    ASSERT_NE(scene, nullptr);
    scene->EnsureHDRTarget();
    ASSERT_TRUE(scene->GetHDRTarget());
    ASSERT_NE(C_Log::GetInstancePtr()->GetThreshold(), 0);
    EXPECT_TRUE(SetNewDisplayMode(800, 600));
    // Texture names are kept in capitals.
    EXPECT_EQ(m_log.Count("RemainingTexture:M_HDR_RENDERTARGET_RT"), 0u) << m_log.Text();
    EXPECT_FALSE(scene->GetHDRTarget()) << "made again by the next bloom pass";
}

}  // namespace
