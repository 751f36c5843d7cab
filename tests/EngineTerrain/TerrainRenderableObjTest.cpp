/*
 * Drives the renderable base class through a bare subclass, so what is measured is the base's own
 * state and default operations. The flags start from the constructor and change only through
 * setters. The current-terrain pointer is shared between tests, so the test that sets it puts it
 * back to null.
 */
#include <gtest/gtest.h>

#include "Engine/Terrain/TerrainGrass.h"
#include "Engine/Terrain/TerrainRenderableObj.h"

namespace {

class Probe : public S3D::ITerrainRenderableObj {
public:
    using ITerrainRenderableObj::ITerrainRenderableObj;
};

TEST(TerrainRenderableObj, ANewObjectIsVisibleRegisteredWithItsSecondFlagClear) {
    // The maxima come first, then the minima, each as x, y, z: 10, 2, 30 is the upper corner and
    // 1, -2, 3 the lower.
    const float box[6] = {10.0f, 2.0f, 30.0f, 1.0f, -2.0f, 3.0f};
    for (std::int32_t kind : {0, 1, 2}) {
        Probe probe(kind, box);
        EXPECT_EQ(probe.GetKind(), kind);
        EXPECT_EQ(probe.IsVisible(), 1);
        EXPECT_EQ(probe.GetSecondFlag(), 0);
        EXPECT_EQ(probe.IsRegistered(), 1);
        EXPECT_EQ(probe.GetMaxX(), 10.0f);
        EXPECT_EQ(probe.GetMaxY(), 2.0f);
        EXPECT_EQ(probe.GetMaxZ(), 30.0f);
        EXPECT_EQ(probe.GetMinX(), 1.0f);
        EXPECT_EQ(probe.GetMinY(), -2.0f);
        EXPECT_EQ(probe.GetMinZ(), 3.0f);
    }
}

TEST(TerrainRenderableObj, BaseOperations) {
    const float box[6] = {};
    Probe probe(2, box);
    S3D::ITerrainRenderableObj& object = probe;
    object.SetVisible(0);
    EXPECT_EQ(probe.IsVisible(), 0);
    EXPECT_TRUE(object.Prepare(123));
    object.Draw();
    object.Notify(7);
    for (std::int32_t value : {0, 1, -5}) {
        // Set again each round, so a zero left by the previous value cannot pass for a clear.
        probe.SetSecondFlag(1);
        object.ClearSecondFlag(value);
        EXPECT_EQ(probe.GetSecondFlag(), 0) << value;
    }
    EXPECT_FALSE(S3D::IsTerrainObjectRenderSuppressed());
}

TEST(TerrainRenderableObj, CurrentTerrainPointer) {
    EXPECT_EQ(S3D::GetCurrentTerrain(), nullptr);
    // This made-up address is only compared here, never read through.
    auto* marker = reinterpret_cast<S3D::Terrain*>(0x1000);
    S3D::SetCurrentTerrain(marker);
    EXPECT_EQ(S3D::GetCurrentTerrain(), marker);
    S3D::SetCurrentTerrain(nullptr);
    EXPECT_EQ(S3D::GetCurrentTerrain(), nullptr);
}

TEST(TerrainRenderableObj, GrassChunksAreKindOne) {
    const float box[6] = {16.0f, 11.0f, 16.0f, 1.0f, 10.0f, 1.0f};
    S3D::TERRAIN_GRASS_CHUNK* chunk = S3D::TerrainGrass::CreateChunk(3, box);
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(chunk->GetKind(), S3D::ITerrainRenderableObj::KIND_GRASS_CHUNK);
    EXPECT_EQ(chunk->GetGrassType(), 3);
    delete chunk;
}

}  // namespace
