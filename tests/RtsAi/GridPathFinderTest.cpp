/*
 * Runs the shared grid path finder on small generated maps and checks its paths, its failures and
 * the marks it leaves behind. Plain searches are compared with a separate breadth-first search
 * written here, and trajectory searches on a copy of the flags are compared with the same searches
 * on the map's own cells. A test sets a map, calls FindPath and then reads the path out, since the
 * read-out serves the last search. The finder is a single instance that outlives the tests, so the
 * fixture resets its map, node limit and flag copy after each one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <vector>

#include "PathSupport.h"
#include "Rts/Ai/GridPathFinder.h"

namespace {

using pathtest::Block;
using pathtest::MakeMap;

// Fewest 8-neighbour steps over unblocked cells, the goal entered whatever it holds; -1 when none.
int ReferenceSteps(const C_Mapa& map, T_MpPto s, T_MpPto g) {
    // Cells are indexed column by column, x * h + z, and -1 marks a cell not reached yet. The
    // queue is first in, first out, so the first distance written to a cell is its smallest.
    const int w = map.GetSizeX(), h = map.GetSizeZ();
    std::vector<int> dist(static_cast<std::size_t>(w * h), -1);
    std::deque<T_MpPto> open{s};
    dist[static_cast<std::size_t>(s.x * h + s.z)] = 0;
    while (!open.empty()) {
        const T_MpPto c = open.front();
        open.pop_front();
        // Diagonal steps cost one like straight ones, and may pass between two blocked cells that
        // touch at a corner.
        for (int dx = -1; dx <= 1; ++dx)
            for (int dz = -1; dz <= 1; ++dz) {
                const int x = c.x + dx, z = c.z + dz;
                if ((dx == 0 && dz == 0) || !map.IsValidCell(x, z)) continue;
                int& d = dist[static_cast<std::size_t>(x * h + z)];
                if (d >= 0) continue;
                // The goal is tested before the blocked flag, so a blocked goal can still be
                // entered. When start and goal are the same cell the answer is -1, because the
                // start already has a distance and is never entered again.
                const bool isGoal = x == g.x && z == g.z;
                if (!isGoal && map.GetCell(x, z)->IsBlocked()) continue;
                d = dist[static_cast<std::size_t>(c.x * h + c.z)] + 1;
                if (isGoal) return d;
                open.push_back({x, z});
            }
    }
    return -1;
}

class GridPathFinderTest : public ::testing::Test {
protected:
    void TearDown() override {
        AI::PathFinder::GetInstancePtr()->SetMap(nullptr);
        // A small limit left behind by one test would make the longer searches of the next one
        // fail.
        AI::PathFinder::GetInstancePtr()->SetNodeLimit(0);
        AI::PathFinder::GetInstancePtr()->SetTrajectoryCells(nullptr, {});
    }
    AI::PathFinder& finder = *AI::PathFinder::GetInstancePtr();
    const C_Mapa::T_Footprint one{1, false, false};
};

// The seed is fixed, so each run of the test sees the same 100 maps and a failing round can be
// repeated. About three cells in ten are walls, which gives both reachable and unreachable goals.
TEST_F(GridPathFinderTest, LengthsMatchAnIndependentSearchOnRandomGridsAndLeaveNoTags) {
    std::mt19937 random(12345);
    int found = 0;
    for (int round = 0; round < 100; ++round) {
        auto map = MakeMap(48, 40);
        std::bernoulli_distribution wall(0.3);
        for (int x = 0; x < 48; ++x)
            for (int z = 0; z < 40; ++z)
                if (wall(random)) Block(*map, x, z);
        std::uniform_int_distribution<int> px(0, 47), pz(0, 39);
        const T_MpPto s{px(random), pz(random)}, g{px(random), pz(random)};
        // Equal ends always fail in the finder, and EdgeCasesFailWithoutTags covers that case.
        if (s == g) continue;
        // The start is freed so that a wall under it cannot affect the result. The goal keeps what
        // it holds, since both searches may enter it blocked.
        map->GetCell(s.x, s.z)->flags &= static_cast<std::uint16_t>(~mapcell::kBlocked);
        finder.SetMap(map.get());
        const bool ok = finder.FindPath(s, g, one, false, false, 0, 0);
        const int steps = ReferenceSteps(*map, s, g);
        ASSERT_EQ(ok, steps >= 0) << "round " << round;
        EXPECT_FALSE(pathtest::AnyTag(*map)) << "round " << round;
        if (!ok) continue;
        ++found;
        AI::Path<T_MpPto> path;
        ASSERT_TRUE(finder.GetPath(&path));
        // The path lists both ends, so 3 steps make 4 cells. Only the length is compared, as
        // several shortest paths may exist.
        ASSERT_EQ(static_cast<int>(path.cells.size()), steps + 1) << "round " << round;
        EXPECT_EQ(path.cells.front(), s);
        EXPECT_EQ(path.cells.back(), g);
        for (std::size_t i = 1; i < path.cells.size(); ++i) {
            EXPECT_LE(std::abs(path.cells[i].x - path.cells[i - 1].x), 1);
            EXPECT_LE(std::abs(path.cells[i].z - path.cells[i - 1].z), 1);
            // The last cell is left out of the check because the goal may be blocked.
            if (i + 1 < path.cells.size()) { EXPECT_FALSE(map->GetCell(path.cells[i].x, path.cells[i].z)->IsBlocked()); }
        }
    }
    // Guards against a test that passes without comparing any path, for instance if nearly all
    // rounds failed.
    EXPECT_GT(found, 20);
    EXPECT_TRUE(finder.HasNodeTable());
}

TEST_F(GridPathFinderTest, EdgeCasesFailWithoutTags) {
    auto map = MakeMap(60, 60);
    finder.SetMap(map.get());
    // Adjacent: two points whatever the goal holds.
    Block(*map, 11, 10);
    // The goal was blocked just before, and the neighbouring start still reaches it.
    ASSERT_TRUE(finder.FindPath({10, 10}, {11, 10}, one, false, false, 0, 0));
    AI::Path<T_MpPto> path;
    ASSERT_TRUE(finder.GetPath(&path));
    EXPECT_EQ(path.cells.size(), 2u);
    // Start equal to goal floods and fails; a walled-in goal fails.
    EXPECT_FALSE(finder.FindPath({5, 5}, {5, 5}, one, false, false, 0, 3));
    EXPECT_FALSE(pathtest::AnyTag(*map));
    // Blocks the eight neighbours and leaves (40, 40) itself free, so the failure comes from the
    // ring and not from the goal.
    for (int x = 39; x <= 41; ++x)
        for (int z = 39; z <= 41; ++z)
            if (x != 40 || z != 40) Block(*map, x, z);
    EXPECT_FALSE(finder.FindPath({0, 0}, {40, 40}, one, false, false, 0, 0));
    EXPECT_FALSE(pathtest::AnyTag(*map));
    // Radius: no node beyond start +- (radius + 1).
    EXPECT_FALSE(finder.FindPath({30, 30}, {30, 30}, one, false, false, 0, 5));
    // Radius 5 allows 6 cells each way, a square of 13 by 13. That makes 169 nodes, and one more
    // is tolerated.
    EXPECT_LE(finder.GetNodeCount(), 13 * 13 + 1);
    // A full table fails and clears its tags.
    finder.SetNodeLimit(50);
    EXPECT_FALSE(finder.FindPath({0, 0}, {50, 50}, one, false, false, 0, 0));
    EXPECT_FALSE(pathtest::AnyTag(*map));
}

TEST_F(GridPathFinderTest, TrajectoryOnlySearchKeepsToFlaggedCells) {
    auto map = MakeMap(30, 30);
    // The two runs form an L that meets at (20, 5). One carries the normal flag and the other the
    // high one, so the search has to accept either.
    for (int x = 2; x <= 20; ++x) map->GetCell(x, 5)->flags |= AI::pathbits::kTrajectory;
    for (int z = 5; z <= 25; ++z) map->GetCell(20, z)->flags |= AI::pathbits::kTrajectoryHigh;
    finder.SetMap(map.get());
    ASSERT_TRUE(finder.FindPath({2, 5}, {20, 25}, one, true, false, 0, 0));
    AI::Path<T_MpPto> path;
    ASSERT_TRUE(finder.GetPath(&path));
    for (const T_MpPto& p : path.cells) EXPECT_TRUE(map->GetCell(p.x, p.z)->flags & AI::pathbits::kTrajectoryMask);
}

// The trajectory flags, a byte a cell, column by column as the grid.
std::vector<std::uint8_t> FlagCopy(const C_Mapa& map) {
    // Both kinds of flag become 1. The cell at (x, z) lands at x * height + z, the layout the
    // finder is given.
    std::vector<std::uint8_t> cells;
    for (int x = 0; x < map.GetSizeX(); ++x)
        for (int z = 0; z < map.GetSizeZ(); ++z)
            cells.push_back((map.GetCell(x, z)->flags & AI::pathbits::kTrajectoryMask) ? 1 : 0);
    return cells;
}

// The comparison includes the number of expanded nodes, so two searches count as equal only if
// they also did the same amount of work.
struct T_Outcome {
    bool found = false;
    std::int32_t expanded = 0;
    std::vector<T_MpPto> cells;
    bool operator==(const T_Outcome&) const = default;
};

TEST_F(GridPathFinderTest, TrajectoryFloodsOnTheFlagCopyFindTheSamePathsAsOnTheCells) {
    std::mt19937 random(777);
    int found = 0, onCopy = 0;
    for (int round = 0; round < 40; ++round) {
        auto map = MakeMap(64, 48);
        // Random walks of flagged cells, some along the border, and the start and goal among them
        // or not; a few searches confined to a square.
        std::uniform_int_distribution<int> px(0, 63), pz(0, 47), step(-1, 1);
        // Each walk after the first sets out from a cell of an earlier one, mostly.
        std::vector<T_MpPto> flagged;
        for (int walk = 0; walk < 6; ++walk) {
            T_MpPto at{0, pz(random)};
            // Two thirds into the list is a valid index from the second walk on: 80 of the first
            // 120 entries. The last walk starts anywhere and may stay cut off from the others,
            // which gives searches that fail.
            if (walk > 0) at = walk == 5 ? T_MpPto{px(random), pz(random)} : flagged[flagged.size() * 2 / 3];
            for (int i = 0; i < 120; ++i) {
                map->GetCell(at.x, at.z)->flags |= (i % 3 ? AI::pathbits::kTrajectory : AI::pathbits::kTrajectoryHigh);
                flagged.push_back(at);
                // Clamping keeps the walk on the map and makes it linger along the border, where
                // neighbours outside the grid have to be skipped.
                at = {std::clamp(at.x + step(random), 0, 63), std::clamp(at.z + step(random), 0, 47)};
            }
        }
        std::uniform_int_distribution<std::size_t> pick(0, flagged.size() - 1);
        const T_MpPto s = flagged[pick(random)];
        // The first condition wins: round 20 searches from a cell to itself, while round 4 gets a
        // goal anywhere on the map, flagged or not.
        const T_MpPto g = round % 5 == 0 ? s : round % 4 == 0 ? T_MpPto{px(random), pz(random)} : flagged[pick(random)];
        const std::int32_t radius = round % 3 == 0 ? 6 : 0;
        finder.SetMap(map.get());
        const auto search = [&] {
            T_Outcome o;
            o.found = finder.FindPath(s, g, one, true, false, 0, radius);
            o.expanded = finder.GetExpanded();
            AI::Path<T_MpPto> path;
            // Cells stay empty when the search fails, so two failures are equal if they expanded
            // the same number of nodes.
            if (o.found && finder.GetPath(&path)) o.cells = path.cells;
            return o;
        };
        // Without a copy the search has to read the map's cells, which gives the result to compare
        // with.
        finder.SetTrajectoryCells(nullptr, {});
        const T_Outcome onCells = search();
        EXPECT_FALSE(finder.LastSearchOnCopy());
        finder.SetTrajectoryCells(map.get(), FlagCopy(*map));
        const T_Outcome copied = search();
        ASSERT_TRUE(finder.LastSearchOnCopy());
        EXPECT_EQ(copied, onCells) << "round " << round;
        // The copy's marks are cleared: the same search again finds the same, and the cells were
        // never tagged.
        EXPECT_EQ(search(), onCells) << "round " << round;
        EXPECT_FALSE(pathtest::AnyTag(*map));
        found += onCells.found ? 1 : 0;
        onCopy += 1;
        // With the step test the cells are read as before.
        finder.FindPath(s, g, one, true, true, 0, radius);
        EXPECT_FALSE(finder.LastSearchOnCopy());
    }
    EXPECT_GT(found, 10);
    EXPECT_EQ(onCopy, 40);
    finder.SetTrajectoryCells(nullptr, {});
}

TEST_F(GridPathFinderTest, TheFlagCopyServesOnlyTheGridItWasTakenFrom) {
    auto map = MakeMap(30, 30);
    for (int x = 2; x <= 20; ++x) map->GetCell(x, 5)->flags |= AI::pathbits::kTrajectory;
    finder.SetMap(map.get());
    // A 30 by 30 map needs 900 entries, so 10 are turned down and no copy is held.
    finder.SetTrajectoryCells(map.get(), std::vector<std::uint8_t>(10, 1));  // a wrong size is refused
    EXPECT_FALSE(finder.HasTrajectoryCells(map.get()));
    finder.SetTrajectoryCells(map.get(), FlagCopy(*map));
    EXPECT_TRUE(finder.HasTrajectoryCells(map.get()));
    ASSERT_TRUE(finder.FindPath({2, 5}, {20, 5}, one, true, false, 0, 0));
    EXPECT_TRUE(finder.LastSearchOnCopy());
    // A new grid of the same size, flagged elsewhere: the copy of the old one is not used.
    map->CreateCellGrid(30, 30);
    for (int x = 0; x < 30; ++x)
        for (int z = 0; z < 30; ++z) map->GetCell(x, z)->flags &= static_cast<std::uint16_t>(~mapcell::kRegionBits);
    // The map object and its size are unchanged, so neither can reveal that the grid is new. Using
    // the old copy would look for flags along row 5 and miss this column.
    for (int z = 2; z <= 20; ++z) map->GetCell(7, z)->flags |= AI::pathbits::kTrajectory;
    EXPECT_FALSE(finder.HasTrajectoryCells(map.get()));
    ASSERT_TRUE(finder.FindPath({7, 2}, {7, 20}, one, true, false, 0, 0));
    EXPECT_FALSE(finder.LastSearchOnCopy());
    // From z = 2 to z = 20 there are 18 steps and no side branches, so 18 nodes is the count for a
    // search on the new cells.
    EXPECT_EQ(finder.GetExpanded(), 18);  // one node a step along the line
    finder.SetTrajectoryCells(nullptr, {});
}

TEST_F(GridPathFinderTest, ReadOutsOfTenThousandPointsFailCleanly) {
    // A serpentine corridor far longer than one segment.
    auto map = MakeMap(200, 120);
    // Each odd column is a wall with one opening, at the far end for x = 1, at the near end for x
    // = 3, and so on in turn. The way must run the length of each even column, which makes 11,901
    // cells even with the corners cut diagonally.
    for (int x = 1; x < 200; x += 2)
        for (int z = 0; z < 120; ++z)
            if (z != ((x / 2) % 2 == 0 ? 119 : 0)) Block(*map, x, z);
    finder.SetMap(map.get());
    // The search itself succeeds; it is reading out so long a path that has to fail.
    ASSERT_TRUE(finder.FindPath({0, 0}, {198, 0}, one, false, false, 0, 0));
    AI::Path<T_MpPto> path;
    EXPECT_FALSE(finder.GetPath(&path));
    EXPECT_TRUE(path.cells.empty());
    // Larger than the path, so the copy cannot fail for lack of room in the buffer.
    std::vector<T_MpPto> buffer(20000);
    // Starts at -1 so that the 0 checked below must have been written by the failing call.
    std::int32_t length = -1;
    EXPECT_FALSE(finder.CopyPathTo(buffer.data(), 0, 20000, &length));
    EXPECT_EQ(length, 0);
}

}  // namespace
