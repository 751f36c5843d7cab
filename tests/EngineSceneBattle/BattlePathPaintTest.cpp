// The scene's path painter on the recording device: absent until asked for, its meshes rebuilt from
// the list, drawn in the path pass unless the pass is left out, removed path by path, and gone with
// the device objects. Bakes without a painter or a field fail.
#include <gtest/gtest.h>

#include "BattleSceneTestSupport.h"
#include "Engine/Terrain/TerrainPathPainter.h"
#include "Platform/D3D9/Recording.h"

namespace {

using battletest::BattleSceneTest;

S3D::TerrainPathTexture* Road(std::uint32_t id) {
    auto* path = new S3D::TerrainPathTexture;
    path->kind = S3D::TerrainPathTexture::KIND_POLYLINE;
    path->detailID = id;
    path->points = {{4.0f, 1.0f, 5.0f, 5.0f}, {4.0f, 1.0f, 5.0f, 25.0f}};
    return path;
}

TEST_F(BattleSceneTest, ThePathPainterIsMadeFedDrawnAndReleasedOnRequest) {
    LoadField();
    EXPECT_EQ(scene->GetPathPainter(), nullptr);
    EXPECT_EQ(scene->BakePathDiffuseTiles(), E_FAIL);
    EXPECT_EQ(scene->BakePathDetailIDTiles(), E_FAIL);

    scene->CreatePathPainter();
    ASSERT_NE(scene->GetPathPainter(), nullptr);
    ASSERT_NE(scene->GetPathList(), nullptr);
    scene->GetPathList()->Add(Road(3));
    scene->GetPathList()->Add(Road(4));
    EXPECT_TRUE(scene->UpdatePath(1));
    ASSERT_EQ(scene->GetPathPainter()->GetMeshCount(), 2u);
    const S3D::TerrainPathMesh* mesh = scene->GetPathPainter()->GetMesh(1);
    EXPECT_EQ(mesh->indexCount, 6);
    EXPECT_NEAR(mesh->vertices[0].y, 2.51f, 1e-3f);  // the field's height plus the offset
    EXPECT_FALSE(scene->UpdatePath(7));

    Platform::RecordingDevice* recording = Platform::AsRecording(video->GetDevice());
    ASSERT_NE(recording, nullptr);
    recording->ClearCalls();
    scene->Render(0);
    EXPECT_EQ(recording->CountCalls("DrawIndexedPrimitiveUP"), 2u);
    recording->ClearCalls();
    scene->Render(0x1000);  // the path pass left out
    EXPECT_EQ(recording->CountCalls("DrawIndexedPrimitiveUP"), 0u);

    scene->RemovePath(0);
    ASSERT_EQ(scene->GetPathPainter()->GetMeshCount(), 1u);
    EXPECT_FLOAT_EQ(scene->GetPathPainter()->GetMesh(0)->vertices[0].detailID, 4.0f);
    EXPECT_EQ(scene->GetPathList()->At(0)->listPosition, 0);

    scene->ReleaseDeviceObjects();
    EXPECT_EQ(scene->GetPathPainter(), nullptr);
    EXPECT_EQ(scene->GetPathList(), nullptr);
    scene->RestoreDeviceObjects();
}

}  // namespace
