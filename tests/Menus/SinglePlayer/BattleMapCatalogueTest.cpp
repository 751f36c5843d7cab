/*
 * Checks the fixed table of battle maps: unique ids, valid and opposing nations, and a few entries
 * whose place in the table matters.
 */
#include <gtest/gtest.h>

#include <set>

#include "Menus/SinglePlayer/BattleMapCatalogue.h"

namespace {

using GameMenu::kBattleMaps;

TEST(BattleMapCatalogueTest, FiftySevenDistinctMapsOfPlayableNations) {
    std::set<int> ids;
    for (const GameMenu::TBattleMapEntry& entry : kBattleMaps) {
        // insert reports false for an id that is already in the set, which names the duplicate in
        // the message.
        EXPECT_TRUE(ids.insert(entry.mapId).second) << entry.mapId;
        EXPECT_GE(entry.playerNation, 0);
        EXPECT_LE(entry.playerNation, 6);
        EXPECT_GE(entry.enemyNation, 0);
        EXPECT_LE(entry.enemyNation, 6);
        EXPECT_NE(entry.playerNation, entry.enemyNation) << entry.mapId;
    }
    EXPECT_EQ(ids.size(), 57u);
    EXPECT_EQ(kBattleMaps[42].mapId, 131);
    EXPECT_EQ(kBattleMaps[50].nameTextId, 11689);
    EXPECT_EQ(kBattleMaps[56].nameTextId, 11695);
    ASSERT_NE(GameMenu::FindBattleMap(104), nullptr);
    EXPECT_EQ(GameMenu::FindBattleMap(104)->playerNation, 0);
    // An id that is not in the table gives null.
    EXPECT_EQ(GameMenu::FindBattleMap(150), nullptr);
}

}  // namespace
