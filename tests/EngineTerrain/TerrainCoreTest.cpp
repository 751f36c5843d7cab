#include <gtest/gtest.h>

#include "TerrainTestSupport.h"

namespace {

using terraintest::TerrainFixture;

TEST_F(TerrainFixture, MapOf1025GivesThirtyTwoPatchesAndTwoTilesASide) {
    auto heights = terraintest::RoughHeights(1025, 1025, 1);
    S3D::Terrain& t = MakeTerrain();
    ASSERT_EQ(t.Create(heights.data(), 33, 1025, 1025, &camera, 1.0f, 0.02f, 0.0f), S_OK);
    EXPECT_EQ(t.GetRowLength(), 1025u);
    EXPECT_EQ(t.GetRowCount(), 1025u);
    EXPECT_EQ(t.GetPatchesAcross(), 32u);
    EXPECT_EQ(t.GetPatchesDown(), 32u);
    EXPECT_EQ(t.GetTilesAlongX(), 2u);
    EXPECT_EQ(t.GetTilesAlongZ(), 2u);
    EXPECT_EQ(t.GetLevelCount(), 6);
    EXPECT_EQ(S3D::GetCurrentTerrain(), &t);
}

}  // namespace
