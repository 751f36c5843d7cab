// The battle's frame (CSceneManager::Render) on OpenGL (Mesa) draws the far landscape with the
// map's terrain: looking out past the map's edge, the ground beyond it is there in a frame with the
// exterior and missing (sky) without it.
// Skipped where no OpenGL device can be made.
#include <gtest/gtest.h>

#include "BattlePixelTestSupport.h"
#include "Engine/Scene/Battle/BattleSceneManager.h"
#include "Engine/Terrain/Field.h"
#include "Engine/Terrain/Terrain.h"
#include "Engine/Terrain/TerrainLandScape.h"

using namespace battlepixel;

namespace {

class BattleSceneLandScapeTest : public BattlePixelTest {};

TEST_F(BattleSceneLandScapeTest, AFrameDrawsTheFarLandscapeWithTheMapUnlessTheExteriorIsOff) {
    if (!Start()) GTEST_SKIP() << "no OpenGL device";
    Install();
    MakeField(33, [](int, int) { return 2.0f; });
    S3D::Terrain* terrain = m_scene->GetField()->GetTerrain();
    ASSERT_NE(terrain, nullptr);
    auto* far = dynamic_cast<S3D::TerrainLandScape*>(terrain->GetFarTerrain());
    ASSERT_NE(far, nullptr) << "the map's load makes its far landscape";
    // From the map's middle out over its edge at x = 0 toward the horizon.
    PushCamera({256.0f, 40.0f, 256.0f}, {-1000.0f, 0.0f, 256.0f}, 6000.0f);

    const std::uint32_t nearBefore = terrain->GetBatchDrawCount();
    const std::vector<DWORD> withExterior = Frame(0);
    const std::uint32_t farDraws = far->GetBatchDrawCount();
    EXPECT_GT(terrain->GetBatchDrawCount(), nearBefore);
    EXPECT_GT(farDraws, 0u);
    const std::uint32_t nearAfter = terrain->GetBatchDrawCount();
    // (The water's refraction picture keeps its exterior: the landscape may draw there.)
    const std::vector<DWORD> without = Frame(battle::kNoExterior);
    EXPECT_GT(terrain->GetBatchDrawCount(), nearAfter);

    // The ground past the edge: a band of pixels between the edge and the horizon that only the
    // frame with the landscape covers.
    int edgeX = 0, edgeY = 0, horizonX = 0, horizonY = 0;
    ASSERT_TRUE(Project({0.0f, 2.0f, 256.0f}, edgeX, edgeY));
    ASSERT_TRUE(Project({-3000.0f, 2.0f, 256.0f}, horizonX, horizonY));
    ASSERT_GT(edgeY, horizonY + 4);
    int differing = 0;
    for (int y = horizonY + 1; y < edgeY - 1; ++y)
        if ((At(withExterior, edgeX, y) | 0xFF000000u) != (At(without, edgeX, y) | 0xFF000000u)) ++differing;
    EXPECT_EQ(differing, edgeY - horizonY - 2);
    // On the map itself both frames agree.
    EXPECT_EQ(At(withExterior, edgeX, int(m_side) - 2), At(without, edgeX, int(m_side) - 2));
}

}  // namespace
