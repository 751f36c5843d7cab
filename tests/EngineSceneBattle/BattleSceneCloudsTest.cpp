// The battle scene's cloud pass on the recording device: the first frame generates the layer from
// the climate's parameters (once), the reflection picture and the frame both draw it, the update
// carries the clouds seen at the last draw with the wind, the clouds switch turns all of it off
// and releasing the device objects deletes the layer.
#include <gtest/gtest.h>

#include "BattleSceneTestSupport.h"
#include "Comun/Randomizer.h"
#include "Engine/Effects/CloudSystem.h"

namespace {

class BattleSceneCloudsTest : public battletest::BattleSceneTest {
protected:
    void SetUp() override {
        BattleSceneTest::SetUp();
        GetGameRandomizer().SetState(11u, 22u, 33u);
        const float sizes[6] = {480, 80, 400, 1600, 208, 1600};
        scene->SetCloudParameters(6, sizes);
    }
    static constexpr std::uint32_t kFlags = battle::kNoShadowMaps | battle::kNoGlow | battle::kNoPostProcess;
};

TEST_F(BattleSceneCloudsTest, TheFirstFrameGeneratesTheLayerOnceAndEveryFrameDrawsIt) {
    LoadField();
    // Back from the layer, below it, looking along +z.
    const vector3<float> eye{0.0f, 150.0f, -2500.0f}, target{0.0f, 200.0f, 0.0f}, up{0.0f, 1.0f, 0.0f};
    scene->PushCamera(new C_Camera(&eye, &target, &up, 1.5707964f, 1.0f, 10000.0f));
    EXPECT_EQ(scene->GetCloudCount(), 6);
    video->BeginScene();
    scene->Render(kFlags);
    video->EndScene();
    CloudSystem* clouds = CloudSystem::PeekInstance();
    ASSERT_NE(clouds, nullptr);
    ASSERT_TRUE(clouds->IsGenerated());
    ASSERT_EQ(clouds->GetClouds().size(), 6u);
    std::vector<vector3<float>> centres;
    for (const Cloud* c : clouds->GetClouds()) centres.push_back(c->centre);
    const std::uint32_t a = GetGameRandomizer().GetA();

    video->BeginScene();
    Forget();
    scene->Render(kFlags);
    video->EndScene();
    // Not generated again: the randomizer stands where it stood (nothing else draws from it here).
    EXPECT_EQ(GetGameRandomizer().GetA(), a);
    EXPECT_EQ(CloudSystem::PeekInstance(), clouds);
    ASSERT_EQ(clouds->GetClouds().size(), 6u);
    // The frame's pass drew at least the impostors of what the camera sees.
    int visible = 0;
    for (const Cloud* c : clouds->GetClouds()) visible += c->visible ? 1 : 0;
    ASSERT_GT(visible, 0);
    EXPECT_GE(clouds->GetLastDrawCount(), visible);
    EXPECT_GE(Rec()->CountCalls("DrawPrimitiveUP"), std::size_t(visible));

    // The wind moves the clouds seen at the last draw by 0.005 per millisecond in x and z.
    std::vector<std::pair<const Cloud*, vector3<float>>> before;
    for (const Cloud* c : clouds->GetClouds()) before.emplace_back(c, c->centre);
    scene->Update(1000);
    for (const auto& [c, centre] : before) {
        const float step = c->visible ? 5.0f : 0.0f;
        EXPECT_FLOAT_EQ(c->centre.x, centre.x + step);
        EXPECT_FLOAT_EQ(c->centre.y, centre.y);
        EXPECT_FLOAT_EQ(c->centre.z, centre.z + step);
    }

    scene->ReleaseDeviceObjects();
    EXPECT_EQ(CloudSystem::PeekInstance(), nullptr);
}

TEST_F(BattleSceneCloudsTest, TheCloudsSwitchLeavesTheLayerUngenerated) {
    LoadField();
    video->BeginScene();
    scene->Render(kFlags | battle::kNoClouds);
    scene->Update(1000);
    video->EndScene();
    CloudSystem* clouds = CloudSystem::PeekInstance();
    EXPECT_TRUE(clouds == nullptr || !clouds->IsGenerated());
}

TEST_F(BattleSceneCloudsTest, WithoutAFieldNothingIsGenerated) {
    video->BeginScene();
    scene->Render(kFlags);
    video->EndScene();
    CloudSystem* clouds = CloudSystem::PeekInstance();
    EXPECT_TRUE(clouds == nullptr || !clouds->IsGenerated());
}

}  // namespace
