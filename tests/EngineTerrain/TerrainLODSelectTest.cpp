// Choosing a patch's strip entry from its level and its forward neighbours' levels, and the level
// tables a terrain makes for itself (in its cache folder, for the battle maps' 33 and the terrain
// file's 17).
#include <gtest/gtest.h>

#include <filesystem>

#include "Engine/Terrain/Terrain.h"
#include "Engine/Terrain/TerrainCache.h"
#include "Engine/Terrain/TerrainLODLevels.h"
#include "TerrainTestSupport.h"

namespace {

using S3D::TERRAIN_PATCH;
using S3D::TerrainLODLevels;

TEST(TerrainLODSelect, EntryComesFromOwnNextColumnAndNextRowLevelsClamped) {
    TerrainLODLevels tables;
    ASSERT_TRUE(tables.Build(9));  // four levels: the border level 4 does not exist here
    ASSERT_EQ(tables.m_levelCount, 4);
    struct Case {
        int own, column, row;
        int entry;
    };
    const Case cases[] = {
        {0, 0, 0, 0},
        {1, 2, 3, 1 + 4 * (2 + 4 * 3)},
        {3, 0, 1, 3 + 4 * (0 + 4 * 1)},
        {4, 4, 4, 63},                   // border patches: level 4 becomes the coarsest, 3
        {4, 1, 0, 3 + 4 * 1},
        {-2, 7, 2, 0 + 4 * (3 + 4 * 2)},  // out of range both ways
    };
    for (const Case& c : cases) {
        TERRAIN_PATCH patch, column, row;
        patch.level = c.own;
        column.level = c.column;
        row.level = c.row;
        patch.nextColumn = &column;
        patch.nextRow = &row;
        patch.stripEntry = -1;
        EXPECT_EQ(tables.SelectPatchEntry(&patch), &patch);
        EXPECT_EQ(patch.stripEntry, c.entry) << c.own << " " << c.column << " " << c.row;
        EXPECT_GT(tables.GetEntry(static_cast<std::uint32_t>(patch.stripEntry))->indexCount, 0u);
    }
    // The last patch of the map names itself on both sides.
    TERRAIN_PATCH last;
    last.level = 2;
    last.nextColumn = &last;
    last.nextRow = &last;
    tables.SelectPatchEntry(&last);
    EXPECT_EQ(last.stripEntry, 2 + 4 * (2 + 4 * 2));
    EXPECT_EQ(tables.SelectPatchEntry(nullptr), nullptr);

    TerrainLODLevels none;
    last.stripEntry = 9;
    none.SelectPatchEntry(&last);
    EXPECT_EQ(last.stripEntry, 0);
}

class TerrainLODOfTerrain : public terraintest::TerrainFixture, public ::testing::WithParamInterface<int> {};

TEST_P(TerrainLODOfTerrain, TerrainMakesItsTablesInTheCacheFolder) {
    const int n = GetParam();
    S3D::SetTerrainCacheFolder((temp.Path() / "cache").c_str());
    auto heights = terraintest::RoughHeights(513, 513, 3);
    S3D::Terrain& t = MakeTerrain();
    ASSERT_EQ(t.Create(heights.data(), static_cast<std::uint16_t>(n), 513, 513, &camera, 1.0f, 0.02f, 0.0f), S_OK);
    const TerrainLODLevels* tables = t.GetLODLevels();
    ASSERT_NE(tables, nullptr);
    EXPECT_EQ(tables->GetPatchSize(), n);
    EXPECT_EQ(t.GetLevelCount(), n == 33 ? 6 : 5);
    EXPECT_EQ(tables->m_levelCount, t.GetLevelCount());
    EXPECT_TRUE(std::filesystem::is_regular_file(temp.Path() / "cache" / TerrainLODLevels::CacheFileName(n)));
    EXPECT_FALSE(std::filesystem::exists(temp.Path() / TerrainLODLevels::CacheFileName(n)));
    S3D::SetTerrainCacheFolder(nullptr);
}

INSTANTIATE_TEST_SUITE_P(PatchSizes, TerrainLODOfTerrain, ::testing::Values(33, 17));

}  // namespace
