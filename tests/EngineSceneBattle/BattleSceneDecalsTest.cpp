// The battle frame's decal pass draws the terrain decals (one indexed triangle list per texture,
// through the decals' own programs) and leaves them out when the frame's flags say so; the field's
// release takes the battle's craters with it.
#include "BattleSceneTestSupport.h"

#include <algorithm>
#include <cstdio>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Render/S3DShader.h"
#include "Engine/Terrain/TerrainMarks.h"
#include "Engine/Terrain/TerrainSnippet.h"
#include "TestSupport.h"

using namespace battletest;

namespace {

class BattleSceneDecalsTest : public BattleSceneTest {
protected:
    void SetUp() override {
        BattleSceneTest::SetUp();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        testsupport::CopyShippedPrograms(log.Dir());
        ClearLoosePathCache();
    }
    void TearDown() override {
        S3D::TerrainCraterMarks::GetInstance().Clear();
        S3D::TerrainSnippet::ReleaseAll();
        BattleSceneTest::TearDown();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
    }
    // The triangle-list draws of the frame: the decals' (the terrain draws strips).
    std::vector<std::string> ListsOf(std::uint32_t flags) {
        Forget();
        scene->Render(flags);
        return ListDraws();
    }
    std::vector<std::string> ListDraws() const {
        std::vector<std::string> lists;
        for (const std::string& line : Rec()->CallLines("DrawIndexedPrimitive"))
            if (line.rfind("DrawIndexedPrimitive(4,", 0) == 0) lists.push_back(line);
        return lists;
    }
};

TEST_F(BattleSceneDecalsTest, TheDecalPassDrawsTheDecalsOfTheFieldsTerrain) {
    LoadField();
    S3D::Terrain* terrain = scene->GetField()->GetTerrain();
    ASSERT_NE(terrain, nullptr);
    TRefPtr<CTexture> sign = videotest::NewArgbTexture("decal-sign", 8, 8);
    TRefPtr<CTexture> mark = videotest::NewArgbTexture("decal-mark", 8, 8);
    auto a = std::make_unique<S3D::TerrainSnippet>(terrain, 12.0f, 12.0f, 4.0f, 4.0f, 0.0f, "decal-sign");
    auto b = std::make_unique<S3D::TerrainSnippet>(terrain, 20.0f, 12.0f, 4.0f, 4.0f, 0.0f, "decal-sign");
    auto c = std::make_unique<S3D::TerrainSnippet>(terrain, 20.0f, 20.0f, 2.0f, 2.0f, 0.0f, "decal-mark");
    ASSERT_TRUE(S3D::TerrainSnippet::HasDeviceObjects());

    // Other passes draw triangle lists too: the frame without decals tells them apart.
    const std::size_t others = ListsOf(0x40000).size();
    const std::vector<std::string> draws = ListsOf(0);
    ASSERT_EQ(draws.size(), others + 2) << log.Text();
    auto has = [&](const char* line) { return std::find(draws.begin(), draws.end(), line) != draws.end(); };
    EXPECT_TRUE(has("DrawIndexedPrimitive(4,0,0,72,0,100)"));
    EXPECT_TRUE(has("DrawIndexedPrimitive(4,0,0,16,0,18)"));

    a.reset();
    b.reset();
    c.reset();
}

TEST_F(BattleSceneDecalsTest, DeletingTheFieldClearsTheCraters) {
    LoadField();
    TRefPtr<CTexture> crater = videotest::NewArgbTexture("Data\\Misc\\crater.tga", 8, 8);
    S3D::TerrainCraterMarks::GetInstance().AddCrater(scene->GetField()->GetTerrain(), 16.0f, 16.0f, 2.0f, 3.0f, 1.0f,
                                                     0.0f, 2.0f, crater, 1.0f, 2);
    ASSERT_EQ(S3D::TerrainCraterMarks::GetInstance().GetCount(), 1u);
    const std::size_t others = ListsOf(0x40000).size();
    EXPECT_EQ(ListsOf(0).size(), others + 1);
    scene->DeleteField();
    EXPECT_EQ(S3D::TerrainCraterMarks::GetInstance().GetCount(), 0u);
    EXPECT_EQ(S3D::TerrainSnippet::GetTextureListCount(), 0u);
    // A frame after the battle's ground is gone draws no decal.
    EXPECT_EQ(ListsOf(0).size(), ListsOf(0x40000).size());
}


// The water pictures draw the ground through the scene camera mirrored in the water plane; the
// decals drawn after them are seen through the scene camera itself (its eye, not the mirrored one).
TEST_F(BattleSceneDecalsTest, TheDecalsAreSeenThroughTheSceneCameraAfterTheWaterPictures) {
    LoadField();
    S3D::Terrain* terrain = scene->GetField()->GetTerrain();
    ASSERT_NE(terrain, nullptr);
    TRefPtr<CTexture> sign = videotest::NewArgbTexture("decal-sign", 8, 8);
    auto decal = std::make_unique<S3D::TerrainSnippet>(terrain, 12.0f, 12.0f, 4.0f, 4.0f, 0.0f, "decal-sign");
    Forget();
    scene->Render(0);
    const std::vector<std::string> lines = Rec()->CallLines();
    std::string eyeLine;
    bool drawn = false;
    for (const std::string& line : lines) {
        if (line.rfind("SetVertexShaderConstantF(7,", 0) == 0) eyeLine = line;
        if (line.rfind("DrawIndexedPrimitive(4,0,0,36,", 0) == 0 || line.rfind("DrawIndexedPrimitive(4,0,0,72,", 0) == 0) {
            drawn = true;
            break;
        }
    }
    ASSERT_TRUE(drawn) << log.Text();
    ASSERT_FALSE(eyeLine.empty());
    float x = 0.0f, y = 0.0f, z = 0.0f;
    ASSERT_EQ(std::sscanf(eyeLine.c_str(), "SetVertexShaderConstantF(7,[%f,%f,%f", &x, &y, &z), 3) << eyeLine;
    const vector3<float> eye = scene->GetCamera()->GetPosition();
    EXPECT_NEAR(x, eye.x, 1e-3f);
    EXPECT_NEAR(y, eye.y, 1e-3f);
    EXPECT_NEAR(z, eye.z, 1e-3f);
    decal.reset();
}

}  // namespace
