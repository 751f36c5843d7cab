// The cursor kinds: replacements while the battle loads or presents, the one "cannot do" cursor,
// and the current kind left alone unless forced.
#include <gtest/gtest.h>

#include "Shell/CursorManager.h"
#include "Shell/Services/GameTimer.h"

namespace {

TEST(CursorManagerTest, KindsAreReplacedByContextAndImpossibleActionsShowKind12) {
    const struct {
        int context, kind, shown;
    } cases[] = {
        {TIME_CONTEXT_BATTLE, 3, 3},      {TIME_CONTEXT_BATTLE, 14, 12},   {TIME_CONTEXT_BATTLE, 44, 12},
        {TIME_CONTEXT_BATTLE, 15, 15},    {TIME_CONTEXT_BATTLE, 45, 45},   {TIME_CONTEXT_BATTLE, -1, -1},
        {TIME_CONTEXT_LOADING, 1, 12},    {TIME_CONTEXT_LOADING, 2, 2},    {TIME_CONTEXT_LOADING, 21, 12},
        {TIME_CONTEXT_LOADING, 33, 33},   {TIME_CONTEXT_LOADING, 45, 12},  {TIME_CONTEXT_LOADING, -1, 12},
        {TIME_CONTEXT_PRESENTATION, 30, 12}, {TIME_CONTEXT_CAMPAIGN, 30, 12}, {TIME_CONTEXT_CAMPAIGN, 31, 31},
    };
    CCursorManager cursors;
    for (const auto& c : cases) {
        SetTimeContext(c.context);
        EXPECT_TRUE(cursors.SetCursor(c.kind, true));
        EXPECT_EQ(cursors.GetCurrentKind(), c.shown) << c.context << " " << c.kind;
    }
    SetTimeContext(TIME_CONTEXT_MENUS);
}

TEST(CursorManagerTest, StartsWithTheDefaultKindAndCountsRefreshes) {
    CCursorManager cursors;
    EXPECT_EQ(cursors.GetCurrentKind(), CCursorManager::kKindDefault);
    cursors.Refresh();
    cursors.Refresh();
    EXPECT_EQ(cursors.GetRefreshCount(), 2);
}

}  // namespace
