// The battle scene's side of the water pictures on the recording device: a field made while the
// water factory is installed has a water effect; the pictures hand the terrain draws to the
// terrain passes' hooks inside their targets, and end with the clouds and particles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BattleSceneTestSupport.h"
#include "Engine/Effects/BattleWater.h"
#include "Engine/Scene/Battle/SceneWaterDraw.h"
#include "Engine/Scene/Battle/WaterReflection.h"
#include "Engine/Scene/LightSlots.h"

namespace {

class SceneWaterDrawTest : public battletest::BattleSceneTest {
protected:
    void TearDown() override {
        m_water.ReleaseDeviceObjects();
        BattleSceneTest::TearDown();
        CWaterReflection::UninstallWaterFactory();
    }
    IDirect3DSurface9* CurrentTarget() {
        IDirect3DSurface9* surface = nullptr;
        video->GetDevice()->GetRenderTarget(0, &surface);
        if (surface) surface->Release();
        return surface;
    }
    CWaterReflection m_water;
};

TEST_F(SceneWaterDrawTest, ThePicturesUseTheTerrainHooksInTheirTargetsAndEndWithCloudsAndParticles) {
    CWaterReflection::InstallWaterFactory();
    LoadField();
    ASSERT_NE(CWaterReflection::GetWaterEffect(scene->GetField()), nullptr);
    ASSERT_TRUE(GetResourceManager()->CreateWaterTargets(CResourceManager::kWaterTargetSide));
    IDirect3DSurface9* screen = CurrentTarget();

    CSceneWaterDraw draw(*scene);
    std::vector<std::string> terrain;
    std::vector<IDirect3DSurface9*> targets;
    draw.refractionTerrain = [&] {
        terrain.push_back("refraction");
        targets.push_back(CurrentTarget());
    };
    draw.reflectionTerrain = [&](bool exterior, bool grass) {
        terrain.push_back(std::string("reflection") + (exterior ? " exterior" : "") + (grass ? " grass" : ""));
        targets.push_back(CurrentTarget());
    };
    scene->SetPassTrace(true);
    video->BeginScene();
    m_water.DrawWater(*scene, draw, scene->GetField(), 0);
    video->EndScene();
    EXPECT_EQ(terrain, (std::vector<std::string>{"refraction", "reflection exterior grass"}));
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_NE(targets[0], screen);
    EXPECT_NE(targets[1], screen);
    EXPECT_NE(targets[0], targets[1]);
    EXPECT_EQ(CurrentTarget(), screen);
    EXPECT_EQ(Trace(), "Clouds Particles");
    // The light slot of the water pictures.
    ASSERT_NE(scene->GetLightSlots(), nullptr);
    EXPECT_EQ(scene->GetLightSlots()->m_currentSlot, 1);
}

}  // namespace
