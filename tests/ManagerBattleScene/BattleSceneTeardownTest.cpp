// The scene's destructor on the engine's services: both visual-effect managers go, are made again
// by their getters on next use, and the campaign's effects start on the new ones (the built-in
// kinds and the data-driven definitions), while effects that were running in the campaign scene's
// keeper leave nothing behind that the keeper would still touch.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Comun/DataFileTestSupport.h"
#include "Comun/Randomizer.h"
#include "Engine/Effects/VisualEffectsManager.h"
#include "Engine/Effects/VisualFXManager.h"
#include "Engine/Scene/EffectKeeper.h"
#include "Engine/Scene/SceneManager.h"
#include "Manager/BattleScene/BattleScene.h"
#include "Manager/BattleScene/BattleSceneServices.h"

namespace {

struct TeardownKeeperScene : korvex::ISceneManager {
    void Render(unsigned int) override {}
    void Update(unsigned int) override {}
    bool ReleaseDeviceObjects() override { return true; }
    bool RestoreDeviceObjects() override { return true; }
};

// One data-driven definition of one particle system that lives 400 ms.
std::string TeardownDefinition() {
    return "<?xml version=\"1.0\"?>\n<VisualFXVar>\n<Constant Name=\"SCALE\" Value=\"1\"/>\n"
           "<Constant Name=\"NUMPARTICLESYSTEMS\" Value=\"1\"/>\n"
           "<ParticleSystemParams>\n<Constant Name=\"LIFETIME\" Value=\"400\"/>\n"
           "<ParticleParams>\n<Constant Name=\"LIFETIME\" Value=\"100\"/>\n"
           "<Constant Name=\"INITSCALE\" Value=\"1\"/>\n</ParticleParams>\n</ParticleSystemParams>\n"
           "</VisualFXVar>\n";
}

class BattleSceneTeardownTest : public datatest::DataFileFixture {
protected:
    void SetUp() override {
        DataFileFixture::SetUp();
        GetGameRandomizer().SetState(1, 2, 3);
        GetGlobalRandomizer().SetState(4, 5, 6);
        ASSERT_TRUE(PushSceneManager(new TeardownKeeperScene()));
        // Definitions 101 (the splash) and 14 (the explosion) in the tables pack.
        WriteDat("tables.dat", {{"TABLES\\VISUALFX\\VISUALFX0101.XML", TeardownDefinition()},
                                {"TABLES\\VISUALFX\\VISUALFX0014.XML", TeardownDefinition()}});
        WriteDat("tex_misc.dat", {});
    }
    void TearDown() override {
        CVisualEffectsManager::ReleaseInstance();
        CVisualFXManager::ReleaseInstance();
        while (!GetSceneManagerStack().empty()) PopSceneManager();
        DataFileFixture::TearDown();
    }
    // What the campaign has running: built-in effects initialised at start-up and data-driven
    // definitions loaded, with one effect of each in the scene's keeper.
    static void StartCampaignEffects() {
        CVisualEffectsManager* builtin = CVisualEffectsManager::GetInstancePtr();
        builtin->Init();
        const vector3<float> at{0.0f, 0.0f, 12.5f};
        ASSERT_GE(builtin->CreateEffect(-1, VE_SMALL_BLAST, at, {}, {}, {}, {0, 1, 0}, -5, 1.0f, 0, nullptr), 0);
        CVisualFXManager::GetInstancePtr()->LoadForBattle();
        ASSERT_EQ(CVisualFXManager::GetInstancePtr()->GetDefinitionCount(), 2);
        ASSERT_GE(GetBattleSceneEngineServices().CreateEffect(101, at, at, {}, {}, at, 0, 0.003f, 67174915u, true), 0);
    }
};

TEST_F(BattleSceneTeardownTest, EffectManagersAreMadeAgainOnNextUseAndCampaignEffectsStillStart) {
    StartCampaignEffects();
    auto scene = std::make_unique<CMANBattleScene>();
    scene.reset();
    EXPECT_FALSE(CVisualEffectsManager::IsCreated());
    EXPECT_FALSE(CVisualFXManager::IsCreated());

    // The campaign frame goes on: the keeper and both managers' frame steps.
    C_EffectKeeper* keeper = GetSceneManager()->GetEffectKeeper();
    ASSERT_NE(keeper, nullptr);
    keeper->Update(50);
    keeper->RenderAll();
    CVisualEffectsManager::GetInstancePtr()->Control(50);
    CVisualFXManager::GetInstancePtr()->Control(50);
    EXPECT_TRUE(CVisualEffectsManager::IsCreated());
    EXPECT_TRUE(CVisualFXManager::IsCreated());
    // New managers: one frame each, nothing loaded or running yet.
    EXPECT_EQ(CVisualFXManager::GetInstancePtr()->GetFrameCount(), 1);
    EXPECT_EQ(CVisualFXManager::GetInstancePtr()->GetDefinitionCount(), 0);
    EXPECT_EQ(CVisualFXManager::GetInstancePtr()->GetActiveEffectCount(), 0);
    EXPECT_EQ(CVisualEffectsManager::GetInstancePtr()->GetFrameCount(), 1);
    EXPECT_FALSE(CVisualEffectsManager::GetInstancePtr()->IsInitialised());

    // The campaign's effects start again on the new managers, as at start-up.
    StartCampaignEffects();
    // And a second presentation's effect goes through the scene's services.
    const vector3<float> at{0.1f, 0.0f, 12.5f};
    EXPECT_GE(GetBattleSceneEngineServices().CreateEffect(14, at, at, {}, {}, {}, 50, 0.008f, 67174915u, true), 0);
    keeper->Update(50);
    keeper->RenderAll();
}

TEST_F(BattleSceneTeardownTest, ASceneDestroyedWithoutEffectManagersLeavesNoneBehind) {
    EXPECT_FALSE(CVisualEffectsManager::IsCreated());
    { CMANBattleScene scene; }
    EXPECT_FALSE(CVisualEffectsManager::IsCreated());
    EXPECT_FALSE(CVisualFXManager::IsCreated());
}

}  // namespace
