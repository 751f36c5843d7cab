// The battle scene drives the trees: it makes the tree manager with its device objects (battle
// settings), culls and draws the forest in its frame, and releases the forest and the trees'
// handles with its device objects.
#include "BattleSceneTestSupport.h"

#include <filesystem>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Terrain/SpeedTreeForest.h"
#include "Engine/Terrain/SpeedTreeInterface.h"
#include "Engine/Terrain/SpeedTreeManager.h"
#include "Platform/SpeedTree/SptFormat.h"
#include "TestSupport.h"

using namespace battletest;

namespace {

namespace fs = std::filesystem;

class BattleSceneTreesTest : public BattleSceneTest {
protected:
    void SetUp() override {
        BattleSceneTest::SetUp();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        fs::create_directories(folder.Path() / "SpeedTree/Shaders");
        fs::copy_file(fs::path(ZRHAB_SOURCE_DIR) / "data/SpeedTree/Shaders/SpeedTree.fx",
                      folder.Path() / "SpeedTree/Shaders/SpeedTree.fx");
        fs::create_directories(folder.Path() / "SpeedTree/WindIni/Humid");
        ASSERT_TRUE(spt::WriteSpeedWindFile((folder.Path() / "SpeedTree/WindIni/Humid/SpeedWind.ini").string(),
                                            spt::WindDescription{}));
        fs::create_directories(folder.Path() / "RTS/Models/Trees/Humid");
        spt::SptModel model;
        model.size = 8.0f;
        model.billboardImages.push_back({});
        ASSERT_TRUE(spt::WriteSptFile((folder.Path() / "RTS/Models/Trees/Humid/tree0090.spt").string(), model));
        ClearLoosePathCache();
    }
    void TearDown() override {
        BattleSceneTest::TearDown();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
    }

    // As the tree scene object places a tree at game position (x, y, z).
    HRESULT Place(SpeedTreeHandle* handle, float x, float z) {
        SpeedTreeRequest r;
        r.placement.path = "RTS\\Models\\Trees\\Humid\\tree0090.spt";
        r.placement.x = x;
        r.placement.z = -z;
        r.handle = handle;
        r.windFolder = "Humid";
        return SpeedTreeManager::GetInstance().AddTree(r);
    }

    testsupport::ScopedTempDir folder;
};

TEST_F(BattleSceneTreesTest, TheSceneMakesTheTreeManagerWithTheBattleSettings) {
    ASSERT_NE(scene->GetTreeManager(), nullptr);
    SpeedTreeManager& manager = SpeedTreeManager::GetInstance();
    ASSERT_TRUE(manager.IsInitialised());
    EXPECT_EQ(manager.GetSettings().fogStart, 300.0f);
    EXPECT_EQ(manager.GetSettings().fogEnd, 4000.0f);
    EXPECT_EQ(manager.GetSettings().fieldOfView, 45.0f);
}

TEST_F(BattleSceneTreesTest, AFrameCullsAndDrawsTheForest) {
    SpeedTreeHandle near, far;
    ASSERT_EQ(Place(&near, 0.0f, 30.0f), 0) << log.Text();
    ASSERT_EQ(Place(&far, 5.0f, 900.0f), 0);
    CSpeedTreeForest* forest = SpeedTreeManager::GetInstance().GetForest();
    ASSERT_NE(forest, nullptr);
    video->BeginScene();
    scene->Render(battle::kNoShadowMaps);
    video->EndScene();
    // The frame's tree pass gave the forest the scene's detail distances; the next camera culls
    // with them: only the near tree is seen in 3D.
    const vector3<float> eye{0.0f, 10.0f, 1.0f}, target{0.0f, 10.0f, 100.0f}, up{0.0f, 1.0f, 0.0f};
    scene->PushCamera(new C_Camera(&eye, &target, &up, 1.5707964f, 1.0f, 10000.0f));
    video->BeginScene();
    scene->Render(battle::kNoShadowMaps);
    video->EndScene();
    EXPECT_EQ(forest->GetVisible(0).size(), 1u);
    const std::vector<int>& trace = forest->GetTechniqueTrace();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.front(), CSpeedTreeForest::kBranches);
    EXPECT_EQ(scene->GetTreePartMask(), 15);
}

TEST_F(BattleSceneTreesTest, ReleasingTheDeviceObjectsTakesTheForestAndTheHandles) {
    SpeedTreeHandle tree;
    ASSERT_EQ(Place(&tree, 0.0f, 30.0f), 0);
    scene->ReleaseDeviceObjects();
    EXPECT_EQ(scene->GetTreeManager(), nullptr);
    EXPECT_EQ(tree.index, -1);
    EXPECT_EQ(SpeedTreeManager::GetInstance().GetTreeInstance(&tree), nullptr);
    EXPECT_FALSE(SpeedTreeManager::GetInstance().IsInitialised());
    scene->RestoreDeviceObjects();
    EXPECT_TRUE(SpeedTreeManager::GetInstance().IsInitialised());
    // Trees can be placed again.
    SpeedTreeHandle again;
    EXPECT_EQ(Place(&again, 0.0f, 30.0f), 0);
}

}  // namespace
