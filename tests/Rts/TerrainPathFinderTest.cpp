/*
 * Exercises the grid path finder on a small open map that each test blocks as it needs. Searches
 * run either through a ticket, which is requested, becomes ready on the next frame and is used up
 * by the search, or directly without one. Other tests cover the squared path length, the pool of
 * reusable paths and the swapping of the installed finder. The map is a shared instance, so the
 * fixture releases it before and after each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Rts/Mapa.h"
#include "Rts/MapCell.h"
#include "Rts/PathFinder.h"

namespace {

class TerrainPathFinderTest : public ::testing::Test {
protected:
    void SetUp() override {
        map = C_Mapa::GetInstancePtr();
        map->Release();
        ASSERT_TRUE(map->CreateCellGrid(40, 40));
    }
    void TearDown() override { map->Release(); }
    // The cell pointer is used unchecked, so x and z must lie within 0 to 39.
    void Block(int x, int z) { map->GetCell(x, z)->flags |= mapcell::kBlocked; }

    C_Mapa* map = nullptr;
    CRTSGridPathFinder finder;
    C_Mapa::T_Footprint soldier;
};

TEST_F(TerrainPathFinderTest, TicketIsReadyTheFrameAfterItsRequest) {
    const int ticket = finder.RequestTicket();
    ASSERT_GE(ticket, 0);
    EXPECT_FALSE(finder.IsTicketReady(ticket));
    finder.NextFrame();
    EXPECT_TRUE(finder.IsTicketReady(ticket));
    std::vector<T_MpPto> cells;
    EXPECT_TRUE(finder.FindPath(ticket, {1, 1}, {5, 1}, soldier, nullptr, &cells));
    // The search drops the ticket.
    EXPECT_FALSE(finder.IsTicketReady(ticket));
    EXPECT_EQ(finder.GetTicketsInUse(), 0);
    // Every slot taken: no ticket.
    for (int i = 0; i < CRTSGridPathFinder::kTickets; ++i) ASSERT_GE(finder.RequestTicket(), 0);
    EXPECT_EQ(finder.RequestTicket(), -1);
    // All slots are taken here, so slot 7 is the sole free one and the next request must return
    // it.
    finder.CancelTicket(7);
    EXPECT_EQ(finder.RequestTicket(), 7);
    // Out-of-range tickets are harmless.
    finder.CancelTicket(-1);
    finder.CancelTicket(100000);
    EXPECT_FALSE(finder.IsTicketReady(100000));
}

TEST_F(TerrainPathFinderTest, WalksAroundAWallWithoutCuttingCorners) {
    // A wall across x = 10 from z = 0 to z = 20.
    for (int z = 0; z <= 20; ++z) Block(10, z);
    std::vector<T_MpPto> cells;
    ASSERT_TRUE(finder.FindPathDirect({5, 5}, {15, 5}, soldier, nullptr, &cells));
    ASSERT_GE(cells.size(), 2u);
    EXPECT_EQ(cells.front(), (T_MpPto{5, 5}));
    EXPECT_EQ(cells.back(), (T_MpPto{15, 5}));
    for (std::size_t i = 0; i < cells.size(); ++i) {
        EXPECT_FALSE(map->GetCell(cells[i].x, cells[i].z)->IsBlocked()) << i;
        if (i == 0) continue;
        const int dx = cells[i].x - cells[i - 1].x, dz = cells[i].z - cells[i - 1].z;
        ASSERT_LE(std::abs(dx), 1);
        ASSERT_LE(std::abs(dz), 1);
        // A diagonal step never passes a blocked corner.
        if (dx != 0 && dz != 0) {
            // For example, a step from (9, 20) to (10, 21) fails here because (10, 20) is wall;
            // the path has to go through (9, 21) first.
            EXPECT_FALSE(map->GetCell(cells[i - 1].x + dx, cells[i - 1].z)->IsBlocked());
            EXPECT_FALSE(map->GetCell(cells[i - 1].x, cells[i - 1].z + dz)->IsBlocked());
        }
    }
    // Around the wall's end at z = 21.
    bool passedEnd = false;
    for (const T_MpPto& c : cells) passedEnd = passedEnd || c.z >= 21;
    EXPECT_TRUE(passedEnd);
    // The same map gives the same path.
    std::vector<T_MpPto> again;
    ASSERT_TRUE(finder.FindPathDirect({5, 5}, {15, 5}, soldier, nullptr, &again));
    EXPECT_EQ(cells, again);
}

TEST_F(TerrainPathFinderTest, NoPathToAnEnclosedOrBlockedCellOrOffTheMap) {
    // Blocks the eight cells around (20, 20) and leaves the middle open, so that goal is free but
    // unreachable.
    for (int x = 19; x <= 21; ++x)
        for (int z = 19; z <= 21; ++z)
            if (x != 20 || z != 20) Block(x, z);
    // Starts with a cell in it, so the empty check shows that a failed search clears the output.
    std::vector<T_MpPto> cells{{1, 1}};
    EXPECT_FALSE(finder.FindPathDirect({2, 2}, {20, 20}, soldier, nullptr, &cells));
    EXPECT_TRUE(cells.empty());
    EXPECT_FALSE(finder.FindPathDirect({2, 2}, {19, 19}, soldier, nullptr, &cells));
    EXPECT_FALSE(finder.FindPathDirect({2, 2}, {-1, 3}, soldier, nullptr, &cells));
    EXPECT_FALSE(finder.FindPathDirect({2, 2}, {40, 3}, soldier, nullptr, &cells));
    // Start and goal the same cell: that one cell.
    ASSERT_TRUE(finder.FindPathDirect({3, 3}, {3, 3}, soldier, nullptr, &cells));
    EXPECT_EQ(cells.size(), 1u);
}

TEST_F(TerrainPathFinderTest, PathLengthIsTheSumOfSquaredSteps) {
    T_CellPath path;
    path.cells = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {3, 3}};
    // A straight step counts 1 and a diagonal one 1 + 1 = 2, with no square root taken.
    EXPECT_FLOAT_EQ(path.GetLength(), 1.0f + 2.0f + 2.0f + 1.0f);
    // The argument is the index of the cell to start from: (2, 1) to (3, 2) to (3, 3) gives 2 + 1.
    // The last index, or one past the end, leaves no steps and gives 0.
    EXPECT_FLOAT_EQ(path.GetLength(2), 3.0f);
    EXPECT_FLOAT_EQ(path.GetLength(4), 0.0f);
    EXPECT_FLOAT_EQ(path.GetLength(10), 0.0f);
}

TEST_F(TerrainPathFinderTest, PoolHandsPathsBackOutOnce) {
    T_CellPath* a = finder.TakePath();
    a->cells.push_back({1, 2});
    finder.GivePath(a);
    EXPECT_EQ(finder.GetPooledPaths(), 1u);
    // Given back twice: kept once.
    finder.GivePath(a);
    EXPECT_EQ(finder.GetPooledPaths(), 1u);
    T_CellPath* b = finder.TakePath();
    EXPECT_EQ(a, b);
    EXPECT_TRUE(b->cells.empty());
    T_CellPath* c = finder.TakePath();
    EXPECT_NE(b, c);
    finder.GivePath(nullptr);
    finder.Reset();
    // Both paths were still handed out at the reset, so it takes them back; the null one added
    // nothing.
    EXPECT_EQ(finder.GetPooledPaths(), 2u);
}

TEST_F(TerrainPathFinderTest, InstalledFinderReplacesTheLeastOne) {
    EXPECT_NE(RTSPathFinder::Get(), nullptr);
    IRTSPathFinder* least = RTSPathFinder::Get();
    CRTSGridPathFinder other;
    RTSPathFinder::Install(&other);
    EXPECT_EQ(RTSPathFinder::Get(), &other);
    // Null brings back the default finder, and must come before the local one goes out of scope.
    RTSPathFinder::Install(nullptr);
    EXPECT_EQ(RTSPathFinder::Get(), least);
}

}  // namespace
