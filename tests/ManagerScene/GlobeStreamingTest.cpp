// The distance streaming on its own: tiles on a line in front of the eye (tile t at distance
// 1 + t·step), a loader that records its loads and can refuse some.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "Manager/Scene/GlobeStreaming.h"

namespace {

constexpr int kTiles = CGlobeStreaming::kTiles;
constexpr float kMax = 35.0f;  // quarter 8.75, half 17.5

struct Load {
    int tile, level, slot;
};

class RecordingLoader : public IGlobeStreamingLoader {
public:
    bool LoadTile(int tile, int level, int slot) override {
        loads.push_back({tile, level, slot});
        return refused.count({tile, level}) == 0;
    }
    int Count(int level) const {
        int n = 0;
        for (const Load& l : loads) n += l.level == level;
        return n;
    }
    std::vector<Load> loads;
    std::set<std::pair<int, int>> refused;
};

class GlobeStreamingTest : public ::testing::Test {
protected:
    void SetUp() override {
        visible.fill(0);
        Place(1.0f);
    }
    // Tile t at distance 1 + t * step along z.
    void Place(float step) {
        for (int t = 0; t < kTiles; ++t) centres[t] = {0.0f, 0.0f, 1.0f + step * static_cast<float>(t)};
    }
    void Show(int count) {
        visible.fill(0);
        for (int t = 0; t < count; ++t) visible[t] = 1;
    }
    void Frame() {
        loader.loads.clear();
        streaming.Update(eye, centres.data(), visible.data(), kMax, loader);
        CheckOwnership();
    }
    // Every level-0/1 assignment is held by its tile, every held slot is its owner's assignment.
    void CheckOwnership() {
        for (int level = 0; level < 2; ++level) {
            for (int slot = 0; slot < CGlobeStreaming::kPoolSizes[level]; ++slot) {
                const int owner = streaming.GetSlotOwner(level, slot);
                if (owner < 0) continue;
                EXPECT_EQ(streaming.GetAssignment(owner).level, level) << "slot " << slot;
                EXPECT_EQ(streaming.GetAssignment(owner).slot, slot) << "level " << level;
            }
        }
        for (int t = 0; t < kTiles; ++t) {
            const T_GlobeTileAssignment& a = streaming.GetAssignment(t);
            if (a.level == 0 || a.level == 1) {
                EXPECT_EQ(streaming.GetSlotOwner(a.level, a.slot), t) << "tile " << t;
            }
        }
    }
    int AssignedAt(int level) const {
        int n = 0;
        for (int t = 0; t < kTiles; ++t) n += streaming.GetAssignment(t).level == level;
        return n;
    }

    CGlobeStreaming streaming;
    RecordingLoader loader;
    vector3<float> eye{0.0f, 0.0f, 0.0f};
    std::array<vector3<float>, kTiles> centres{};
    std::array<std::uint8_t, kTiles> visible{};
};

TEST_F(GlobeStreamingTest, TargetsByDistanceAndPoolSize) {
    struct Case {
        const char* name;
        float first;  // distance of the nearest tile
        float step;
        int shown;
        int level0, level1, level2;
    };
    const Case cases[] = {
        // Everything beyond half the greatest distance: level 2 only.
        {"far", 17.6f, 0.1f, 100, 0, 0, 100},
        // Nine within a quarter: eight at level 0, the ninth at level 1.
        {"nine near", 1.0f, 0.5f, 9, 8, 1, 0},
        // Thirty between a quarter and a half: sixteen at level 1, the rest at 2.
        {"between", 9.0f, 0.25f, 30, 0, 16, 14},
        // Many near: eight, sixteen, then level 2.
        {"many near", 1.0f, 0.05f, 60, 8, 16, 36},
        // The level-0 candidates beyond a quarter use level-1 places first.
        {"mixed", 8.0f, 0.2f, 40, 4, 16, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        streaming.Reset();
        for (int t = 0; t < kTiles; ++t) centres[t] = {0.0f, 0.0f, c.first + c.step * static_cast<float>(t)};
        Show(c.shown);
        Frame();
        EXPECT_EQ(AssignedAt(0), c.level0);
        EXPECT_EQ(AssignedAt(1), c.level1);
        EXPECT_EQ(AssignedAt(2), c.level2);
        EXPECT_EQ(AssignedAt(-1), kTiles - c.shown);
        EXPECT_EQ(loader.Count(0), c.level0);
        EXPECT_EQ(loader.Count(1), c.level1);
        EXPECT_EQ(loader.Count(2), c.level2);
        // The nearest tiles hold level 0.
        for (int t = 0; t < c.level0; ++t) EXPECT_EQ(streaming.GetAssignment(t).level, 0) << t;
        EXPECT_EQ(streaming.CountOwnedSlots(0), c.level0);
        EXPECT_EQ(streaming.CountOwnedSlots(1), c.level1);
        // Nothing moved: nothing loads.
        Frame();
        EXPECT_TRUE(loader.loads.empty());
    }
}

TEST_F(GlobeStreamingTest, TileLeavingTheViewFreesItsSlotAtOnce) {
    Place(0.5f);
    Show(40);
    Frame();
    ASSERT_EQ(streaming.GetAssignment(0).level, 0);
    const int slot = streaming.GetAssignment(0).slot;
    visible[0] = 0;
    Frame();
    EXPECT_EQ(streaming.GetAssignment(0).level, -1);
    // The freed place went at once to the next nearest tile, which held level 1 before.
    EXPECT_EQ(streaming.GetSlotOwner(0, slot), 8);
    EXPECT_EQ(streaming.GetAssignment(8).level, 0);
    // Back in view: tile 0 is loaded again (its level-2 copy and material are rebuilt when its
    // target is level 2).
    visible[0] = 1;
    Frame();
    EXPECT_EQ(streaming.GetAssignment(0).level, 0);
    for (int t = 0; t < 8; ++t) EXPECT_EQ(streaming.GetAssignment(t).level, 0) << t;
}

TEST_F(GlobeStreamingTest, FarTileBackInViewGetsItsLevelTwoCopyAgain) {
    Place(0.5f);
    Show(60);
    Frame();
    ASSERT_EQ(streaming.GetAssignment(50).level, 2);
    visible[50] = 0;
    Frame();
    EXPECT_EQ(streaming.GetAssignment(50).level, -1);
    EXPECT_TRUE(loader.loads.empty());  // leaving frees nothing of level 2
    visible[50] = 1;
    Frame();
    ASSERT_EQ(loader.loads.size(), 1u);
    EXPECT_EQ(loader.loads[0].tile, 50);
    EXPECT_EQ(loader.loads[0].level, 2);
    EXPECT_EQ(loader.loads[0].slot, 50);
}

TEST_F(GlobeStreamingTest, SkippedCopyFallsBackToLevelTwoUntilTheTargetChanges) {
    Place(0.5f);
    Show(40);
    loader.refused.insert({3, 0});
    Frame();
    // Not recorded as a level-0 tile: it shows its level-2 copy and owns no level-0 place.
    EXPECT_EQ(streaming.GetAssignment(3).level, 2);
    EXPECT_EQ(streaming.GetAssignment(3).slot, 3);
    EXPECT_EQ(streaming.CountOwnedSlots(0), 7);
    // Same target: not tried again.
    Frame();
    EXPECT_TRUE(loader.loads.empty());
    // The target changes to level 1 (the eye moves away a little): tried, and given, again.
    eye = {0.0f, 0.0f, -7.0f};
    Frame();
    EXPECT_EQ(streaming.GetTarget(3), 1);
    EXPECT_EQ(streaming.GetAssignment(3).level, 1);
    // Back to level 0, which the loader now accepts.
    loader.refused.clear();
    eye = {0.0f, 0.0f, 0.0f};
    Frame();
    EXPECT_EQ(streaming.GetAssignment(3).level, 0);
}

TEST_F(GlobeStreamingTest, PlacesPassFromTileToTileInOneFrame) {
    // Both pools full; tile 0 falls behind tile 8: they swap places within one frame, each taking
    // the slot the other gave up in the freeing pass.
    Place(0.05f);
    Show(60);
    Frame();
    ASSERT_EQ(streaming.CountOwnedSlots(0), 8);
    ASSERT_EQ(streaming.CountOwnedSlots(1), 16);
    const T_GlobeTileAssignment zero = streaming.GetAssignment(0);
    const T_GlobeTileAssignment eight = streaming.GetAssignment(8);
    ASSERT_EQ(zero.level, 0);
    ASSERT_EQ(eight.level, 1);
    centres[0] = {0.0f, 0.0f, 1.0f + 0.05f * 8.5f};
    Frame();
    EXPECT_EQ(streaming.GetAssignment(0).level, 1);
    EXPECT_EQ(streaming.GetAssignment(0).slot, eight.slot);
    EXPECT_EQ(streaming.GetAssignment(8).level, 0);
    EXPECT_EQ(streaming.GetAssignment(8).slot, zero.slot);
    EXPECT_EQ(streaming.CountOwnedSlots(0), 8);
    EXPECT_EQ(streaming.CountOwnedSlots(1), 16);
    EXPECT_EQ(loader.loads.size(), 2u);
}

TEST_F(GlobeStreamingTest, RandomWalkKeepsEverySlotWithItsOwner) {
    // Slots never shared, never freed under another tile, whatever the eye and the failures do.
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> position(-10.0f, 10.0f);
    std::uniform_int_distribution<int> coin(0, 9);
    for (int t = 0; t < kTiles; ++t)
        centres[t] = {position(random), position(random), position(random)};
    for (int frame = 0; frame < 300; ++frame) {
        eye = {position(random), position(random), position(random)};
        for (int t = 0; t < kTiles; ++t) visible[t] = coin(random) < 6 ? 1 : 0;
        loader.refused.clear();
        for (int k = 0; k < 5; ++k) loader.refused.insert({coin(random) * 20, coin(random) % 2});
        Frame();
        ASSERT_FALSE(HasFailure()) << "frame " << frame;
    }
}

}  // namespace
