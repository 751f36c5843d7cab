/*
 * Takes a pool with an upper limit through growth, recycling, removal and trimming, and checks
 * what a handed-out record holds. Below the maximum, Alloc hands out the next slot of the array;
 * at the maximum it walks a cursor over the live records. Neither path wipes a record that was
 * used before, so callers must set its fields themselves.
 */
#include "Engine/Effects/BoundedPool.h"

#include <gtest/gtest.h>

namespace {

struct Rec {
    int a;
    float b;
};

TEST(BoundedPoolTest, GrowsZeroFilledUpToTheMaximumThenRecyclesCyclically) {
    TBoundedPool<Rec> pool(3);
    for (int i = 0; i < 3; ++i) {
        Rec* r = pool.Alloc();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->a, 0) << "grown records start zero-filled";
        r->a = i + 1;
        // The cursor names the slot handed out last, not the next one.
        EXPECT_EQ(pool.getCursor(), static_cast<unsigned>(i));
    }
    EXPECT_EQ(pool.getCount(), 3u);
    // Full: the cursor walks 0, 1, 2, 0 over the live records, keeping what they held.
    const int expected[] = {1, 2, 3, 1};
    for (int e : expected) {
        Rec* r = pool.Alloc();
        EXPECT_EQ(r->a, e);
    }
    EXPECT_EQ(pool.getCount(), 3u);
    EXPECT_EQ(pool.getSize(), 3u) << "never grows past the maximum";
}

TEST(BoundedPoolTest, MaximumZeroHandsOutNothing) {
    TBoundedPool<Rec> pool(0);
    EXPECT_EQ(pool.Alloc(), nullptr);
    EXPECT_EQ(pool.getCount(), 0u);
    EXPECT_EQ(pool.data(), nullptr);
}

TEST(BoundedPoolTest, RemoveMovesTheLastIntoTheHole) {
    TBoundedPool<Rec> pool(10);
    for (int i = 0; i < 4; ++i) pool.Alloc()->a = i;
    // From 0, 1, 2, 3 the 3 moves into slot 1, so removal does not keep the order.
    pool.removeAt(1);
    ASSERT_EQ(pool.getCount(), 3u);
    EXPECT_EQ(pool.at(0)->a, 0);
    EXPECT_EQ(pool.at(1)->a, 3);
    EXPECT_EQ(pool.at(2)->a, 2);
    EXPECT_EQ(pool.at(3), nullptr);
    pool.removeAt(7);  // outside: nothing
    EXPECT_EQ(pool.getCount(), 3u);
    pool.removeAt(0);
    pool.removeAt(0);
    pool.removeAt(0);
    EXPECT_EQ(pool.getCount(), 0u);
    EXPECT_EQ(pool.data(), nullptr);
}

TEST(BoundedPoolTest, ClearKeepsRecordsTrimStartsAgainFromZero) {
    TBoundedPool<Rec> pool(10, 2);
    EXPECT_EQ(pool.getSize(), 2u) << "made with zeroed records";
    pool.Alloc()->a = 7;
    pool.Alloc()->a = 8;
    pool.Alloc()->a = 9;
    pool.clear();
    // Only the count drops to zero; the three records stay in the array until clearAndTrim.
    EXPECT_EQ(pool.getCount(), 0u);
    EXPECT_EQ(pool.Alloc()->a, 7) << "a reused record keeps what it held";
    pool.clearAndTrim();
    EXPECT_EQ(pool.getSize(), 0u);
    EXPECT_GE(pool.getCapacity(), 3u);
    EXPECT_EQ(pool.Alloc()->a, 0);
}

TEST(BoundedPoolTest, LoweringTheMaximumDropsTheNewest) {
    TBoundedPool<Rec> pool(10);
    for (int i = 0; i < 5; ++i) pool.Alloc()->a = i;
    pool.setMaximum(2);
    EXPECT_EQ(pool.getCount(), 2u);
    EXPECT_EQ(pool.Alloc()->a, 0) << "full again: recycling starts at slot 0 after the last handed out";
    EXPECT_EQ(pool.Alloc()->a, 1);
    pool.setMaximum(20000);
    EXPECT_EQ(pool.getMaximum(), 20000u);
    // Slot 2 was dropped by the lower maximum but not wiped, so it still holds the 2 from the
    // first loop.
    EXPECT_EQ(pool.Alloc()->a, 2) << "below the maximum the array's next record comes back";
}

}  // namespace
