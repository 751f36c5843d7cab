// The battle frame's tracer pass on OpenGL (Mesa): the scene loads the streak renderer when it
// sets up its device objects, every frame draws the streaks units have added (not when the frame
// leaves tracers out), and releasing the scene's device objects drops them. Skipped where no
// OpenGL device can be made.
#include <gtest/gtest.h>

#include <vector>

#include "BattlePixelTestSupport.h"
#include "Engine/Effects/EffectBattleResources.h"
#include "Engine/Effects/TracerRenderer.h"
#include "tools/MediaGen/TracerTextures.h"

using namespace battlepixel;

namespace {

class BattleTracerPassPixelTest : public BattlePixelTest {
protected:
    void SetUp() override {
        BattlePixelTest::SetUp();
        TracerRenderer::DestroyInstance();
        WriteTexture("grey.tga", 0x606060);
        const fs::path folder = m_log.Dir() / "RTS" / "Textures" / "Misc" / "Traces";
        fs::create_directories(folder);
        ASSERT_TRUE(loadingpictures::WriteBytes(folder / tracertextures::kStreakPicture,
                                                loadingpictures::EncodeTga(tracertextures::Streaks())));
        ClearLoosePathCache();
    }
    void TearDown() override {
        BattlePixelTest::TearDown();
        TracerRenderer::DestroyInstance();
    }
};

TEST_F(BattleTracerPassPixelTest, TheFrameDrawsTheStreaksUnitsAdded) {
    if (!Start()) GTEST_SKIP() << "no OpenGL device";
    Install();
    TracerRenderer* tracers = TracerRenderer::PeekInstance();
    ASSERT_NE(tracers, nullptr) << "made by the scene's set-up";
    EXPECT_TRUE(tracers->IsInitialised()) << m_log.Text();
    CResourceManager* resources = GetResourceManager();
    resources->SetBattleResources(std::make_unique<CEffectBattleResources>());
    resources->ReleaseBattleResources();
    ASSERT_TRUE(resources->LoadBattleResources(1, 1.0f));
    resources->ReleaseWaterTargets();
    MakeField(65, [](int, int) { return 8.0f; });
    PushCamera({32.0f, 40.0f, 10.0f}, {32.0f, 8.0f, 32.0f});
    const vector3<float> from{22.0f, 14.0f, 30.0f}, to{60.0f, 14.0f, 30.0f};
    const vector3<float> middle{30.0f, 14.0f, 30.0f};
    int sx = 0, sy = 0;
    ASSERT_TRUE(Project(middle, sx, sy));

    const std::uint32_t flags = battle::kNoGlow | battle::kNoSkyFirst | battle::kNoShadowMaps;
    const std::vector<DWORD> bare = Frame(flags);
    // A slow tracer 16 long: from 22 its first frame covers 22..38.
    tracers->AddTracer(0, from, to, 0.0f, 1.5f, 1.0f, 16.0f);
    const std::vector<DWORD> without = Frame(flags | battle::kNoTracers);
    EXPECT_EQ(At(without, sx, sy), At(bare, sx, sy)) << "a frame without tracers leaves them out";
    EXPECT_EQ(tracers->GetCount(), 1u);
    EXPECT_FALSE(tracers->GetState(0)->started);

    const std::vector<DWORD> with = Frame(flags);
    // The streak's core lies within a pixel or two of the projected line.
    int brightest = 0, bareThere = 0;
    for (int dy = -2; dy <= 2; ++dy)
        if (Brightness(At(with, sx, sy + dy)) > brightest) {
            brightest = Brightness(At(with, sx, sy + dy));
            bareThere = Brightness(At(bare, sx, sy + dy));
        }
    EXPECT_GT(brightest, 700) << "a white-hot core";
    EXPECT_GT(brightest, bareThere + 150);
    EXPECT_TRUE(tracers->GetState(0)->started) << "the frame advanced it";
    EXPECT_EQ(At(with, 2, 2), At(bare, 2, 2)) << "away from the streak the frame is as before";

    // The scene's device objects go: the streaks with them.
    m_scene->ReleaseDeviceObjects();
    EXPECT_FALSE(tracers->IsInitialised());
    EXPECT_EQ(tracers->GetCount(), 0u);
}

}  // namespace
