// Clouds in whole battle frames (CSceneManager::Render) on OpenGL (Mesa), with the generated cloud
// pictures read from loose files and the shipped cloud programs. The layer is made through the same
// cloud system the frame uses, with clouds placed by hand (the frame's own generation then finds it
// made):
// - from below, a cloud overhead covers the sky where it stands and nowhere else;
// - from low over the water, a distant cloud shows above the horizon and its mirror image in the
//   water below it.
// Each frame is compared with the same frame with the clouds switched off, and drawn twice to be
// the same. Skipped where no OpenGL device can be made.
#include <gtest/gtest.h>

#include <vector>

#include "../../tools/MediaGen/CloudTextures.h"
#include "BattlePixelTestSupport.h"
#include "Comun/Randomizer.h"
#include "Engine/Effects/CloudSystem.h"
#include "Engine/Scene/LightSlots.h"

using namespace battlepixel;

namespace {

constexpr float kWaterLevel = 5.0f;
constexpr std::uint32_t kFlags = battle::kNoGlow | battle::kNoSkyFirst;

class CloudFramePixelTest : public BattlePixelTest {
protected:
    void SetUp() override {
        BattlePixelTest::SetUp();
        ASSERT_TRUE(cloudtextures::WriteCloudTextures(m_log.Dir()));
        const fs::path water = m_log.Dir() / "RTS" / "Textures" / "Misc" / "Water";
        fs::create_directories(water);
        for (const char* name : {"WaterBump6.tga", "WaterBump3_ls.tga"})
            testsupport::WriteFile(water / name, meshtest::TwoColumnTga(0x8080FF, 0x8080FF, 24));
        ClearLoosePathCache();
        GetGameRandomizer().SetState(5u, 6u, 7u);
    }
    void TearDown() override {
        CloudSystem::DestroyInstance();
        BattlePixelTest::TearDown();
    }
    // The field (water over a bed at 2 everywhere), the sun and the layer: the programs loaded,
    // then one cloud of `puffs` puffs of the size given at `centre`.
    void Build(const vector3<float>& centre, const vector3<float>& size, int puffs) {
        Install();
        MakeField(129, [](int, int) { return 2.0f; });
        SceneLightSlots* slots = m_scene->GetLightSlots();
        ASSERT_NE(slots, nullptr);
        for (int slot = 0; slot < 3; ++slot) slots->SetLightDirection({0.3f, -1.0f, 0.6f}, slot, true);
        m_scene->SetSunPosition(-300.0f, 1200.0f, -600.0f);
        CloudSystem* clouds = CloudSystem::GetInstance();
        ASSERT_TRUE(clouds->Generate(0, kWaterLevel, size, size));
        clouds->AddCloud(centre, centre, size, CloudSystem::kPuffSize, puffs);
        EXPECT_EQ(m_log.Count("Error Cargando"), 0u) << m_log.Text();
    }
    // Pixels brighter by more than 60 (sum of channels) with the clouds than without, per half
    // above and below row `line`; and the frame drawn twice is the same.
    void CountBrighter(int line, int& above, int& below, int* left = nullptr, int* right = nullptr) {
        const std::vector<DWORD> plain = Frame(kFlags | battle::kNoClouds);
        const std::vector<DWORD> cloudy = Frame(kFlags);
        const std::vector<DWORD> again = Frame(kFlags);
        EXPECT_EQ(cloudy, again);
        above = below = 0;
        if (left) *left = 0;
        if (right) *right = 0;
        for (int y = 0; y < int(m_side); ++y)
            for (int x = 0; x < int(m_side); ++x) {
                if (Brightness(At(cloudy, x, y)) <= Brightness(At(plain, x, y)) + 60) continue;
                (y < line ? above : below) += 1;
                if (left && x < int(m_side) / 4) ++*left;
                if (right && x >= int(m_side) * 3 / 4) ++*right;
            }
    }
};

TEST_F(CloudFramePixelTest, ACloudOverheadCoversTheSkyWhereItStands) {
    if (!Start()) GTEST_SKIP() << "no OpenGL device";
    // Looking up at 45 degrees at a cloud 400 away: near enough for its puffs.
    Build({64.0f, 300.0f, 300.0f}, {480.0f, 80.0f, 400.0f}, 60);
    PushCamera({64.0f, 10.0f, 10.0f}, {64.0f, 300.0f, 300.0f}, 5000.0f);
    int x = 0, y = 0;
    ASSERT_TRUE(Project({64.0f, 300.0f, 300.0f}, x, y));
    int above = 0, below = 0, left = 0, right = 0;
    CountBrighter(int(m_side), above, below, &left, &right);
    const CloudSystem* clouds = CloudSystem::PeekInstance();
    ASSERT_NE(clouds, nullptr);
    ASSERT_EQ(clouds->GetClouds().size(), 1u);
    EXPECT_TRUE(clouds->GetClouds()[0]->visible);
    // The impostor and every puff.
    EXPECT_EQ(clouds->GetLastDrawCount(), 61);
    // A good part of the picture, the centre among it.
    EXPECT_GT(above, int(m_side * m_side) / 8) << m_log.Text();
    const int centre = Brightness(At(Frame(kFlags), x, y)) - Brightness(At(Frame(kFlags | battle::kNoClouds), x, y));
    EXPECT_GT(centre, 60);
    // The cloud is 480 wide, seen from 400 away: the outer columns keep some sky.
    EXPECT_LT(left + right, above / 2);
}

TEST_F(CloudFramePixelTest, ADistantCloudShowsAboveTheHorizonAndInTheWater) {
    if (!Start()) GTEST_SKIP() << "no OpenGL device";
    // Low over the water, looking out level; the cloud 900 ahead, 145 above the water.
    Build({64.0f, 150.0f, 900.0f}, {480.0f, 80.0f, 400.0f}, 40);
    PushCamera({64.0f, 8.0f, 0.0f}, {64.0f, 8.0f, 100.0f}, 5000.0f);
    int hx = 0, horizon = 0, ix = 0, iy = 0;
    ASSERT_TRUE(Project({64.0f, kWaterLevel, 4000.0f}, hx, horizon));
    ASSERT_TRUE(Project({64.0f, 2 * kWaterLevel - 150.0f, 900.0f}, ix, iy));
    ASSERT_GT(iy, horizon + 10);
    int above = 0, below = 0;
    CountBrighter(horizon, above, below);
    EXPECT_GT(above, 100) << m_log.Text();
    // The mirror image (the water shows a share of it).
    EXPECT_GT(below, 30) << m_log.Text();
}

}  // namespace
