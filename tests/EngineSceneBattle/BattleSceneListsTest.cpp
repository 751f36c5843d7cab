#include <gtest/gtest.h>

#include "Engine/Scene/Battle/BattleSceneManager.h"

TEST(BattleScene, StartsWithEmptyListsAndTheInitialSettings) {
    CSceneManager scene(150.0f, 2800.0f, 250.0f, 250.0f, 2120.0f);
    EXPECT_TRUE(scene.GetMasterList().empty());
    EXPECT_EQ(scene.GetObjectDrawDistance(), 2120.0f);
    EXPECT_EQ(scene.GetWaterHeight(), 5.0f);
    EXPECT_EQ(scene.GetGrassQuality(), 1);
    EXPECT_EQ(scene.GetGrassDistance(), 100.0f);
    EXPECT_NE(scene.GetCulling(), nullptr);
    EXPECT_EQ(scene.GetField(), nullptr);
}
