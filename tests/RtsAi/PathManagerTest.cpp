#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "PathSupport.h"
#include "Rts/Ai/AIConstants.h"
#include "Rts/Ai/AIModelConstants.h"
#include "Rts/Ai/FormationServices.h"
#include "Rts/Ai/PathManager.h"
#include "Rts/Ai/PathStorage.h"
#include "Engine/Terrain/TerrainCache.h"
#include "Rts/MapPointsManager.h"
#include "TestSupport.h"
#include "Rts/MapaTestObjects.h"
#include "Rts/PathFinder.h"

namespace {

using pathtest::Block;
using pathtest::MakeMap;

TEST(PathStorageTest, HandsOutLastGivenBackAndCountsHeldPathsAtRelease) {
    testsupport::LogCapture log;
    AI::ResetRTSAIConstants();
    AI::RTSAIConstants().INITIAL_PATH_NUMBER = 3;
    AI::RTSAIConstants().INITIAL_PATH_CAPACITY = 8;
    {
        AI::PathStorage<T_MpPto> pool;
        pool.Release();  // never initialised: silent
        pool.Init();
        AI::Path<T_MpPto>* a = pool.NewPath();
        AI::Path<T_MpPto>* b = pool.NewPath();
        AI::Path<T_MpPto>* c = pool.NewPath();
        AI::Path<T_MpPto>* d = pool.NewPath();  // the free list is empty: one more
        EXPECT_EQ(pool.GetPathCount(), 4u);
        EXPECT_TRUE(pool.FreePath(b));
        EXPECT_FALSE(pool.FreePath(b));  // a second give-back is caught by the tag
        EXPECT_EQ(pool.NewPath(), b);
        EXPECT_TRUE(pool.FreePath(a));
        EXPECT_TRUE(pool.FreePath(b));
        (void)c, (void)d;
        pool.Release();
        // The two held paths outlive the release and join the pool when given back.
        EXPECT_EQ(pool.GetOrphanCount(), 2u);
        EXPECT_TRUE(pool.FreePath(c));
        EXPECT_EQ(pool.GetOrphanCount(), 1u);
    }
    const std::string text = log.Text();
    EXPECT_NE(text.find("Initializing PathStorage with 3 paths of 8 waypoints"), std::string::npos);
    EXPECT_NE(text.find("PathStorage warning: 2 path(s) has/have not been released"), std::string::npos);
    EXPECT_EQ(log.Count("Finalizing PathStorage"), 2u);
    AI::ResetRTSAIConstants();
}

TEST(RTSAIConstantsTest, TableSetsConstantsAndPrioritiesWithRefusedSizes) {
    testsupport::LogCapture log;
    AI::ResetRTSAIConstants();
    AI::RTSAIConstantsLoader loader;
    const std::string xml =
        "<RTSAIConstants><Constant Name=\"MAX_PATH_TIME\" Value=\"3000\"/><Constant Name=\"MAX_PATH_TIME\" Value=\"4000\"/>"
        "<Constant Name=\"MAP_HIGH_LEVEL_CELL_SIZE\"/><Constant Name=\"INF_MAP_CELL_SIZE\" Value=\"0\"/>"
        "<Constant Name=\"INITIAL_PATH_NUMBER\" Value=\"999999999\"/><Constant Name=\"INITIAL_PATH_CAPACITY\" Value=\"-4\"/>"
        "<Constant Name=\"UNIT_MIN_PROPAGATED_VALUE\"/><Constant Name=\"ASSAULT_ANGLE\" Value=\"0.5\"/>"
        "<Constant Name=\"MIN_DELAY_PERCENTAGE\" Value=\"0.25\"/><Constant Name=\"GOAL_CREATOR_FUNCTION_INTERVAL\" Value=\"700\"/>"
        "<UnitToUnitPriority Attacker=\"UNIT_TYPE_VEHICLE_ANTITANK_STATIC\" Attacked=\"UNIT_TYPE_VEHICLE_TANK\" Value=\"9\"/>"
        "<UnitToUnitPriority Attacked=\"UNIT_TYPE_VEHICLE_TANK\" Value=\"5\"/></RTSAIConstants>";
    ASSERT_TRUE(loader.ParseBuffer(xml.data(), xml.size(), "RTSAIConstants.xml", 0));
    const AI::T_RTSAIConstants& c = AI::RTSAIConstants();
    EXPECT_EQ(c.MAX_PATH_TIME, 4000);
    EXPECT_EQ(c.MAP_HIGH_LEVEL_CELL_SIZE, 64);  // refused, the previous value kept
    EXPECT_EQ(c.INF_MAP_CELL_SIZE, 32);
    EXPECT_EQ(c.INITIAL_PATH_NUMBER, AI::kMaxPathPoolSize);
    EXPECT_EQ(c.INITIAL_PATH_CAPACITY, 0);
    EXPECT_FLOAT_EQ(c.UNIT_MIN_PROPAGATED_VALUE, -1.0f);
    EXPECT_FLOAT_EQ(c.ASSAULT_ANGLE, 0.5f);
    // The models and the formations read the same table.
    EXPECT_FLOAT_EQ(AI::FormationConstants::ASSAULT_ANGLE(), 0.5f);
    EXPECT_FLOAT_EQ(AI::GetAIModelConstants().MIN_DELAY_PERCENTAGE, 0.25f);
    EXPECT_EQ(AI::GetAIModelConstants().GOAL_CREATOR_FUNCTION_INTERVAL, 700);
    EXPECT_FLOAT_EQ(AI::GetUnitToUnitPriority(23, 18), 9.0f);
    EXPECT_FLOAT_EQ(AI::GetUnitToUnitPriority(18, 23), 0.0f);
    EXPECT_EQ(log.Count("refused"), 2u);
    // A unit that cannot move takes the largest finite time.
    AI::ResetRTSAIConstants();
    EXPECT_FLOAT_EQ(AI::GetAIModelConstants().MIN_DELAY_PERCENTAGE, 0.0f);
    EXPECT_EQ(AI::TravelTime(10.0f, 0.0f), std::numeric_limits<float>::max());
    EXPECT_GT(AI::TravelTime(10.0f, 0.0f), AI::TravelTime(1e30f, 1e-5f) - 1.0f);
    EXPECT_FLOAT_EQ(AI::TravelTime(10.0f, 2.0f), 5.0f);
    AI::ResetRTSAIConstants();
}

TEST(RTSAIConstantsTest, ShippedTableParsesWithSensiblePriorities) {
    const std::string text = testsupport::ReadFile(std::string(ZRHAB_SOURCE_DIR) + "/data/Tables/AI/RTSAIConstants.xml");
    ASSERT_FALSE(text.empty());
    AI::ResetRTSAIConstants();
    AI::RTSAIConstantsLoader loader;
    ASSERT_TRUE(loader.ParseBuffer(text.data(), text.size(), "RTSAIConstants.xml", 0));
    EXPECT_GT(AI::RTSAIConstants().INITIAL_PATH_NUMBER, 0);
    // Anti-tank guns prefer tanks to riflemen, flak prefers aircraft to tanks.
    EXPECT_GT(AI::GetUnitToUnitPriority(23, 18), AI::GetUnitToUnitPriority(0, 18));
    EXPECT_GT(AI::GetUnitToUnitPriority(27, 16), AI::GetUnitToUnitPriority(23, 16));
    AI::ResetRTSAIConstants();
}

TEST(MapSpecialPointsTest, ThreeStartPointsAreIncompleteAndLogged) {
    testsupport::LogCapture log;
    const std::string xml =
        "<P><StartPoint type=\"0\"/><StartPoint type=\"1\"/><StartPoint type=\"2\" posX=\"5\"/>"
        "<TrajectoriesCorner/><TrajectoriesCorner/><TrajectoriesCorner/><TrajectoriesCorner/><GameZoneSeed/>"
        "<RandomArmy type=\"0\"/><RandomArmy type=\"1\"/></P>";
    CRTSMapSpecialPointsManager* points = CRTSMapSpecialPointsManager::GetInstancePtr();
    EXPECT_FALSE(points->ResetFromText(xml.data(), xml.size(), 1));
    EXPECT_EQ(log.Count("Some special points failed to load."), 1u);
    CRTSMapSpecialPointsManager::Point p;
    EXPECT_TRUE(points->GetStartPoint(2, &p));
    EXPECT_FLOAT_EQ(p[0], 5.0f);
    points->Clear();
}

class PathManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        AI::ResetRTSAIConstants();
        manager.SetClock([this] { return now; });
    }
    void TearDown() override {
        AI::PathFinder::GetInstancePtr()->SetMap(nullptr);
        AI::ResetRTSAIConstants();
    }
    static vector3<float> Centre(T_MpPto c) { return {c.x + 0.5f, 0.0f, c.z + 0.5f}; }
    std::uint32_t now = 1000;
    AI::RTSPathManager manager;
    const C_Mapa::T_Footprint one{1, false, false};
};

TEST_F(PathManagerTest, FiveRequestsAreSpreadOverTheBudget) {
    AI::RTSAIConstants().MAX_PATH_TIME = 5000;
    AI::RTSAIConstants().MAX_SINGLE_PATH_TIME = 100;
    manager.Init();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(manager.RequestPath(), i);
    manager.CancelRequest(7);
    manager.ScheduleRequests();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(manager.GetSlots()[static_cast<std::size_t>(i)].due, now + 100u * (4 - i));
    EXPECT_EQ(manager.GetPending(), 0);
    EXPECT_TRUE(manager.IsRequestDue(4));
    EXPECT_FALSE(manager.IsRequestDue(0));
    manager.CancelRequest(2);
    manager.CancelRequest(2);
    EXPECT_EQ(manager.GetSlotsInUse(), 4);
    EXPECT_EQ(manager.RequestPath(), 2);
}

TEST_F(PathManagerTest, StraightLocalAndFailedSearchesWithRealStatistics) {
    auto map = MakeMap(100, 260);
    manager.SetMap(map.get());
    manager.Init();
    // A free line: two points.
    ASSERT_TRUE(manager.FindPath({10, 10}, {40, 30}, Centre({10, 10}), one, 0, false));
    ASSERT_NE(manager.GetResult(), nullptr);
    EXPECT_EQ(manager.GetResult()->cells.size(), 2u);
    manager.GetPool().FreePath(manager.GetResult());
    // An obstacle across the line: a local bridge round it.
    for (int x = 40; x <= 60; ++x) Block(*map, x, 50);
    ASSERT_TRUE(manager.FindPath({50, 30}, {50, 70}, Centre({50, 30}), one, 0, false));
    EXPECT_EQ(manager.GetLastStrategy(), 2);
    const auto& cells = manager.GetResult()->cells;
    EXPECT_EQ(cells.front(), (T_MpPto{50, 30}));
    EXPECT_EQ(cells.back(), (T_MpPto{50, 70}));
    for (const T_MpPto& c : cells) EXPECT_FALSE(map->GetCell(c.x, c.z)->IsBlocked());
    manager.GetPool().FreePath(manager.GetResult());
    // 150 cells behind a wall without trajectories: false.
    for (int x = 0; x < 100; ++x) Block(*map, x, 120);
    EXPECT_FALSE(manager.FindPath({50, 60}, {50, 210}, Centre({50, 60}), one, 0, false));
    EXPECT_EQ(manager.GetResult(), nullptr);
    // Same cell: false.
    EXPECT_FALSE(manager.FindPath({5, 5}, {5, 5}, Centre({5, 5}), one, 0, false));
    const AI::T_PathStatistics& s = manager.GetStatistics();
    EXPECT_EQ(s.values[AI::STAT_SHORT], 2);
    EXPECT_EQ(s.values[AI::STAT_LONG], 0);  // the 150-cell one failed: counted as not found
    EXPECT_EQ(s.values[AI::STAT_NOT_FOUND], 2);
    EXPECT_EQ(s.values[AI::STAT_LAST_NO_PATH], 5);
    EXPECT_EQ(s.values[AI::STAT_LAST_PATH + 1], 70);
    EXPECT_GE(s.values[AI::STAT_SMOOTH], 1);
    EXPECT_GE(s.values[AI::STAT_LONGEST], 40);
    manager.ReleaseBattle();
}

// The ticketed path of an order walks through the units (they give way); a search without a
// ticket (a re-plan round a blocker, a place tried) goes round the ones that stand.
TEST_F(PathManagerTest, TicketedPathsIgnoreUnitsAndDirectSearchesGoRoundStandingOnes) {
    auto map = MakeMap(100, 100);
    manager.SetMap(map.get());
    manager.Init();
    std::vector<mapatest::TestObject> wall;
    wall.reserve(21);
    for (int z = 20; z <= 40; ++z) wall.push_back(mapatest::Infantry(100 + z));
    for (std::size_t i = 0; i < wall.size(); ++i) map->AddObjectToCell(30, 20 + static_cast<int>(i), &wall[i]);
    IRTSPathFinder& finder = manager;
    const T_MpPto start{20, 30}, goal{40, 30};
    std::vector<T_MpPto> cells;
    const int ticket = finder.RequestTicket();
    finder.NextFrame();
    ASSERT_TRUE(finder.IsTicketReady(ticket));
    ASSERT_TRUE(finder.FindPath(ticket, start, goal, one, nullptr, &cells));
    EXPECT_EQ(cells, (std::vector<T_MpPto>{start, goal}));

    const auto crossesWall = [](const std::vector<T_MpPto>& path) {
        for (std::size_t i = 1; i < path.size(); ++i) {
            const T_MpPto a = path[i - 1], b = path[i];
            bool hit = false;
            C_Mapa::WalkLine(a.x, a.z, b.x, b.z, [&](int x, int z) {
                hit = hit || (x == 30 && z >= 20 && z <= 40);
                return !hit;
            });
            if (hit) return true;
        }
        return false;
    };
    ASSERT_TRUE(finder.FindPathDirect(start, goal, one, nullptr, &cells));
    EXPECT_GT(cells.size(), 2u);
    EXPECT_EQ(cells.front(), start);
    EXPECT_EQ(cells.back(), goal);
    EXPECT_FALSE(crossesWall(cells));
    // Units on the move are walked through by every search.
    for (mapatest::TestObject& unit : wall) unit.moving = true;
    ASSERT_TRUE(finder.FindPathDirect(start, goal, one, nullptr, &cells));
    EXPECT_EQ(cells, (std::vector<T_MpPto>{start, goal}));
    for (std::size_t i = 0; i < wall.size(); ++i) map->RemoveObjectFromCell(30, 20 + static_cast<int>(i), &wall[i]);
    manager.ReleaseBattle();
}

// A unit walks each leg of its path along the line between the leg's ends, and its look ahead
// walks the same cells: no leg of a path round obstacles may cross one. The free start of a line
// toward the goal is not the line to where it stops.
TEST_F(PathManagerTest, EveryLegOfAPathRoundObstaclesWalksOnlyFreeCells) {
    struct Case {
        const char* name;
        T_MpPto start, goal;
        std::vector<T_MpPto> blocked;
    };
    // A scattered field: a blocked cell every few metres, off the ends.
    std::vector<T_MpPto> field;
    for (int x = 20; x < 80; ++x)
        for (int z = 20; z < 80; ++z)
            if ((x * 7 + z * 13) % 17 == 0) field.push_back({x, z});
    // A slanting passage one cell wide along the line toward the goal, shut nine cells on: the
    // search goes in along the line and round the end.
    const auto passage = [](T_MpPto start, T_MpPto goal) {
        std::vector<T_MpPto> walls;
        int step = 0;
        C_Mapa::WalkLine(start.x, start.z, goal.x, goal.z, [&](int x, int z) {
            if (++step == 9) {
                walls.push_back({x, z});
                return false;
            }
            const bool acrossX = std::abs(goal.x - start.x) < std::abs(goal.z - start.z);
            walls.push_back(acrossX ? T_MpPto{x - 1, z} : T_MpPto{x, z - 1});
            walls.push_back(acrossX ? T_MpPto{x + 1, z} : T_MpPto{x, z + 1});
            return true;
        });
        return walls;
    };
    const std::vector<Case> cases = {
        {"SlantingPassage", {50, 60}, {48, 49}, passage({50, 60}, {48, 49})},
        {"SlantingPassageEast", {20, 40}, {33, 43}, passage({20, 40}, {33, 43})},
        {"FieldSouthWest", {78, 79}, {21, 24}, field},
        {"FieldEast", {21, 50}, {78, 55}, field},
        {"FieldSteep", {32, 22}, {41, 78}, field},
    };
    for (const Case& c : cases) {
        auto map = MakeMap(100, 100);
        for (const T_MpPto& b : c.blocked)
            if (!(b == c.start) && !(b == c.goal)) Block(*map, b.x, b.z);
        manager.SetMap(map.get());
        manager.Init();
        ASSERT_TRUE(manager.FindPath(c.start, c.goal, Centre(c.start), one, 0, false)) << c.name;
        const std::vector<T_MpPto> cells = manager.GetResult()->cells;
        manager.GetPool().FreePath(manager.GetResult());
        EXPECT_EQ(manager.GetLastStrategy(), 2) << c.name;
        ASSERT_GE(cells.size(), 2u) << c.name;
        EXPECT_EQ(cells.front(), c.start) << c.name;
        EXPECT_EQ(cells.back(), c.goal) << c.name;
        for (std::size_t i = 1; i < cells.size(); ++i)
            C_Mapa::WalkLine(cells[i - 1].x, cells[i - 1].z, cells[i].x, cells[i].z, [&](int x, int z) {
                EXPECT_FALSE(map->GetCell(x, z)->IsBlocked())
                    << c.name << ": leg " << i << " crosses (" << x << ", " << z << ")";
                return true;
            });
        manager.ReleaseBattle();
        AI::PathFinder::GetInstancePtr()->SetMap(nullptr);
    }
}

TEST_F(PathManagerTest, LongRouteRunsAlongTrajectoryCells) {
    auto map = MakeMap(60, 260);
    for (int x = 0; x < 60; ++x)
        if (x < 54) Block(*map, x, 130);
    manager.SetMap(map.get());
    manager.Init();
    const auto flag = [&](int x, int z) { map->GetCell(x, z)->flags |= AI::pathbits::kTrajectory; };
    for (int z = 10; z <= 250; ++z) flag(56, z);
    for (int x = 5; x <= 56; ++x) flag(x, 10), flag(x, 250);
    ASSERT_TRUE(manager.FindPath({5, 10}, {5, 250}, Centre({5, 10}), one, 0, false));
    EXPECT_EQ(manager.GetLastStrategy(), 3);
    const auto& cells = manager.GetResult()->cells;
    EXPECT_EQ(cells.front(), (T_MpPto{5, 10}));
    EXPECT_EQ(cells.back(), (T_MpPto{5, 250}));
    manager.GetPool().FreePath(manager.GetResult());
    manager.ReleaseBattle();
}

// A river with a narrow bridge: the trajectories, laid for a wide footprint, go round the river's
// end. A walk of more than 100 cells over the bridge takes the bridge, not the march round; with
// the bridge gone it takes the trajectories.
TEST_F(PathManagerTest, ALongWalkOverANarrowBridgeTakesTheBridgeNotTheTrajectoriesDetour) {
    auto map = MakeMap(300, 200);
    for (int x = 0; x < 250; ++x)
        for (int z = 98; z <= 102; ++z)
            if (x < 60 || x > 62) Block(*map, x, z);
    manager.SetMap(map.get());
    manager.Init();
    const auto flag = [&](int x, int z) { map->GetCell(x, z)->flags |= AI::pathbits::kTrajectory; };
    for (int z = 30; z <= 170; ++z) flag(270, z);
    for (int x = 40; x <= 270; ++x) flag(x, 30), flag(x, 170);
    const T_MpPto start{61, 40}, goal{66, 160};
    ASSERT_TRUE(manager.FindPath(start, goal, Centre(start), one, 0, false));
    EXPECT_EQ(manager.GetLastStrategy(), 2);
    const std::vector<T_MpPto> cells = manager.GetResult()->cells;
    manager.GetPool().FreePath(manager.GetResult());
    ASSERT_GE(cells.size(), 2u);
    EXPECT_EQ(cells.front(), start);
    EXPECT_EQ(cells.back(), goal);
    float length = 0.0f;
    for (std::size_t i = 1; i < cells.size(); ++i)
        length += std::hypot(static_cast<float>(cells[i].x - cells[i - 1].x), static_cast<float>(cells[i].z - cells[i - 1].z));
    EXPECT_LT(length, 140.0f) << "over the bridge";
    for (std::size_t i = 1; i < cells.size(); ++i)
        C_Mapa::WalkLine(cells[i - 1].x, cells[i - 1].z, cells[i].x, cells[i].z, [&](int x, int z) {
            EXPECT_FALSE(map->GetCell(x, z)->IsBlocked()) << x << "," << z;
            return true;
        });
    // No bridge: the trajectories round the river's end.
    for (int x = 60; x <= 62; ++x)
        for (int z = 98; z <= 102; ++z) Block(*map, x, z);
    ASSERT_TRUE(manager.FindPath(start, goal, Centre(start), one, 0, false));
    EXPECT_EQ(manager.GetLastStrategy(), 3);
    manager.GetPool().FreePath(manager.GetResult());
    manager.ReleaseBattle();
}

TEST_F(PathManagerTest, SmoothingKeepsFirstAndLastOfMutuallyVisiblePoints) {
    auto map = MakeMap(50, 50);
    manager.SetMap(map.get());
    std::vector<T_MpPto> line;
    for (int i = 0; i < 30; ++i) line.push_back({5 + i, 7});
    manager.SetResultSegment(line, one);
    manager.SmoothPath();
    ASSERT_EQ(manager.GetResultCount(), 2);
    EXPECT_EQ(manager.GetResultPoints()[0], (T_MpPto{5, 7}));
    EXPECT_EQ(manager.GetResultPoints()[1], (T_MpPto{34, 7}));
}

TEST_F(PathManagerTest, UnreachableWaypointIsSkipped) {
    auto map = MakeMap(100, 100);
    for (int i = 60; i <= 90; ++i) Block(*map, i, 60), Block(*map, i, 90), Block(*map, 60, i), Block(*map, 90, i);
    manager.SetMap(map.get());
    manager.Init();
    const int slot = manager.RequestPath();
    EXPECT_EQ(manager.ComputeRequestedPath(slot, {10, 10}, {20, 80}, Centre({10, 10}), one, 0, nullptr), nullptr);
    manager.ScheduleRequests();
    const std::vector<T_MpPto> waypoints{{10, 10}, {75, 75}, {20, 80}};
    AI::Path<T_MpPto>* path =
        manager.ComputeRequestedPath(slot, {10, 10}, {20, 80}, Centre({10, 10}), one, 0, &waypoints);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->cells.front(), (T_MpPto{10, 10}));
    EXPECT_EQ(path->cells.back(), (T_MpPto{20, 80}));
    for (const T_MpPto& c : path->cells) EXPECT_FALSE(c == (T_MpPto{75, 75}));
    EXPECT_EQ(manager.GetSlotsInUse(), 0);
    manager.GetPool().FreePath(path);
    manager.ReleaseBattle();
}

// A frame of units asking for searches: ticket holders (by slot) and units re-planning without a
// ticket (by id), each asking in turn as the battle's units do. Returns who searched, in order.
struct T_FrameAsker {
    int ticket = -1;  // a ticket holder, else a re-planning unit
    mapatest::TestObject* unit = nullptr;
    bool served = false;
};

std::vector<std::string> RunAskingFrames(AI::RTSPathManager& manager, std::uint32_t& now, std::vector<T_FrameAsker>& askers,
                                         int frames, std::vector<int>* perFrame,
                                         const std::function<void(int frame)>& beforeFrame = {}) {
    std::vector<std::string> order;
    IRTSPathFinder& finder = manager;
    const C_Mapa::T_Footprint one{1, false, false};
    std::vector<T_MpPto> cells;
    for (int frame = 0; frame < frames; ++frame) {
        if (beforeFrame) beforeFrame(frame);
        finder.NextFrame();
        for (T_FrameAsker& a : askers) {
            if (a.served) continue;
            if (a.ticket >= 0) {
                if (!finder.IsTicketReady(a.ticket)) continue;
                EXPECT_TRUE(finder.FindPath(a.ticket, {2, 2}, {20, 12}, one, nullptr, &cells));
                order.push_back("t" + std::to_string(a.ticket));
            } else {
                if (!finder.AdmitDirectSearch(a.unit)) continue;
                EXPECT_TRUE(finder.FindPathDirect({3, 3}, {25, 9}, one, a.unit, &cells));
                order.push_back("u" + std::to_string(a.unit->GetId()));
            }
            a.served = true;
        }
        if (perFrame) perFrame->push_back(manager.GetSearchesInFrame());
        now += 100;
    }
    return order;
}

TEST_F(PathManagerTest, FrameSearchBudgetServesTheLongestWaitingFirstInTheSameOrderEveryRun) {
    AI::RTSAIConstants().MAX_PATH_TIME = 0;  // every ticket due at once
    auto map = MakeMap(40, 40);
    const auto run = [&](std::vector<int>* perFrame) {
        now = 1000;
        AI::RTSPathManager m;
        m.SetClock([this] { return now; });
        m.SetMap(map.get());
        m.Init();
        m.SetSearchBudget(3);
        std::vector<mapatest::TestObject> units;
        for (int id = 0; id < 6; ++id) units.push_back(mapatest::Infantry(500 + id));
        std::vector<T_FrameAsker> askers;
        // Re-planning units ask before the ticket holders in every frame: they still wait for
        // the tickets that were due when they were first turned away.
        for (int id = 0; id < 5; ++id) askers.push_back({-1, &units[static_cast<std::size_t>(id)], false});
        for (int i = 0; i < 10; ++i) askers.push_back({m.RequestPath(), nullptr, false});
        // A sixth unit starts asking on the third frame: behind the five turned away before.
        const auto order = RunAskingFrames(m, now, askers, 8, perFrame, [&](int frame) {
            if (frame == 2) askers.insert(askers.begin(), T_FrameAsker{-1, &units[5], false});
        });
        for (const T_FrameAsker& a : askers) EXPECT_TRUE(a.served);
        EXPECT_EQ(m.GetSlotsInUse(), 0);
        EXPECT_EQ(m.GetWaitingReplans(), 0u);
        EXPECT_GT(m.GetTurnedAway(), 0);
        m.ReleaseBattle();
        return order;
    };
    std::vector<int> perFrame;
    const std::vector<std::string> first = run(&perFrame);
    // Three a frame, the longest waiting first: the tickets due since the first frame (slot
    // order), then the units turned away in the first frame, then the one that came later.
    const std::vector<std::string> expected{"t0", "t1", "t2", "t3", "t4", "t5", "t6", "t7", "t8",
                                            "u500", "u501", "t9", "u502", "u503", "u504", "u505"};
    EXPECT_EQ(first, expected);
    for (int n : perFrame) EXPECT_LE(n, 3);
    EXPECT_EQ(run(nullptr), first);
}

TEST_F(PathManagerTest, ASearchHandedToAnAskerWhoGoesAwayIsNotHeldForHim) {
    AI::RTSAIConstants().MAX_PATH_TIME = 0;
    auto map = MakeMap(40, 40);
    manager.SetMap(map.get());
    manager.Init();
    manager.SetSearchBudget(1);
    mapatest::TestObject gone = mapatest::Infantry(900), staying = mapatest::Infantry(901);
    IRTSPathFinder& finder = manager;
    finder.NextFrame();
    EXPECT_TRUE(finder.AdmitDirectSearch(&gone));  // the frame's one search
    std::vector<T_MpPto> cells;
    EXPECT_TRUE(finder.FindPathDirect({3, 3}, {25, 9}, one, &gone, &cells));
    EXPECT_FALSE(finder.AdmitDirectSearch(&gone));
    EXPECT_FALSE(finder.AdmitDirectSearch(&staying));
    now += 100;
    finder.NextFrame();  // handed to the first turned away, who does not ask again
    EXPECT_FALSE(finder.AdmitDirectSearch(&staying));
    now += 100;
    finder.NextFrame();
    EXPECT_TRUE(finder.AdmitDirectSearch(&staying));
    EXPECT_TRUE(finder.FindPathDirect({3, 3}, {25, 9}, one, &staying, &cells));
    EXPECT_EQ(manager.GetWaitingReplans(), 1u);
    // The one who went away is forgotten after ten seconds without asking.
    now += 10100;
    finder.NextFrame();
    EXPECT_EQ(manager.GetWaitingReplans(), 0u);
    // Without a budget every search is let through at once.
    manager.SetSearchBudget(0);
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(finder.AdmitDirectSearch(&gone));
    const int ticket = finder.RequestTicket();
    finder.NextFrame();
    EXPECT_TRUE(finder.IsTicketReady(ticket));
    finder.CancelTicket(ticket);
    manager.ReleaseBattle();
}

// A wall with a gap: every ticket's search bridges it with grid searches of a few thousand nodes.
std::unique_ptr<C_Mapa> WalledMap() {
    auto map = MakeMap(80, 80);
    for (int z = 0; z < 45; ++z) Block(*map, 40, z);
    return map;
}

struct T_NodeRun {
    std::vector<std::string> order;
    std::vector<std::vector<T_MpPto>> paths;  // by ticket
    std::vector<std::int32_t> nodesPerFrame;
    std::int32_t mostInOneSearch = 0;
    int frames = 0;  // frames until every ticket was served
};

// Twelve tickets due at once, searched as the units ask for them frame after frame.
T_NodeRun RunNodeBudget(C_Mapa* map, std::int32_t nodeBudget) {
    std::uint32_t now = 1000;
    AI::RTSPathManager m;
    m.SetClock([&now] { return now; });
    m.SetMap(map);
    m.Init();
    m.SetSearchBudget(0);
    m.SetNodeBudget(nodeBudget);
    IRTSPathFinder& finder = m;
    const C_Mapa::T_Footprint one{1, false, false};
    T_NodeRun run;
    std::vector<int> tickets;
    for (int i = 0; i < 12; ++i) tickets.push_back(finder.RequestTicket());
    run.paths.resize(tickets.size());
    std::size_t served = 0;
    for (int frame = 0; frame < 100 && served < tickets.size(); ++frame) {
        finder.NextFrame();
        for (std::size_t i = 0; i < tickets.size(); ++i) {
            if (tickets[i] < 0 || !finder.IsTicketReady(tickets[i])) continue;
            const std::int64_t before = m.GetNodesExpanded();
            const int z = 12 + 2 * static_cast<int>(i);
            EXPECT_TRUE(finder.FindPath(tickets[i], {20, z}, {60, z + 1}, one, nullptr, &run.paths[i]));
            run.mostInOneSearch = std::max(run.mostInOneSearch, static_cast<std::int32_t>(m.GetNodesExpanded() - before));
            run.order.push_back("t" + std::to_string(i));
            tickets[i] = -1;
            ++served;
        }
        run.nodesPerFrame.push_back(m.GetNodesInFrame());
        run.frames = frame + 1;
        now += 50;
    }
    EXPECT_EQ(served, tickets.size());
    m.ReleaseBattle();
    return run;
}

TEST_F(PathManagerTest, FrameNodeBudgetSpreadsSearchesOverFramesWithTheSamePaths) {
    AI::RTSAIConstants().MAX_PATH_TIME = 0;
    auto map = WalledMap();
    const T_NodeRun unlimited = RunNodeBudget(map.get(), 0);
    ASSERT_EQ(unlimited.frames, 1);  // all at once
    ASSERT_GT(unlimited.mostInOneSearch, 500);
    const std::int32_t budget = 3 * unlimited.mostInOneSearch;
    const T_NodeRun budgeted = RunNodeBudget(map.get(), budget);
    // The same paths, over more frames, none of which went past the budget by more than the
    // search that crossed it.
    EXPECT_EQ(budgeted.paths, unlimited.paths);
    EXPECT_GE(budgeted.frames, 3);
    std::int32_t total = 0;
    for (std::int32_t nodes : budgeted.nodesPerFrame) {
        EXPECT_LT(nodes, budget + unlimited.mostInOneSearch);
        total += nodes;
    }
    EXPECT_LE(budgeted.frames, total / budget + 1);
    // The same order and the same frames every run.
    const T_NodeRun again = RunNodeBudget(map.get(), budget);
    EXPECT_EQ(again.order, budgeted.order);
    EXPECT_EQ(again.nodesPerFrame, budgeted.nodesPerFrame);
}

TEST_F(PathManagerTest, ASearchBeyondTheNodeBudgetRunsAloneAndTheNextFramesPayItOff) {
    AI::RTSAIConstants().MAX_PATH_TIME = 0;
    auto map = WalledMap();
    manager.SetMap(map.get());
    manager.Init();
    const std::int32_t budget = 100;
    manager.SetNodeBudget(budget);
    IRTSPathFinder& finder = manager;
    mapatest::TestObject replanning = mapatest::Infantry(700);
    const int big = finder.RequestTicket(), next = finder.RequestTicket();
    finder.NextFrame();
    finder.NextFrame();
    // The longest waiting goes first even though it alone needs many frames' nodes.
    ASSERT_TRUE(finder.IsTicketReady(big));
    std::vector<T_MpPto> cells;
    ASSERT_TRUE(finder.FindPath(big, {20, 20}, {60, 21}, one, nullptr, &cells));
    const std::int32_t spent = manager.GetNodesInFrame();
    ASSERT_GT(spent, 10 * budget);
    EXPECT_FALSE(finder.IsTicketReady(next));
    EXPECT_FALSE(finder.AdmitDirectSearch(&replanning));
    // The excess is worked off a frame's nodes at a time; then the next in line goes.
    int waited = 0;
    for (;;) {
        finder.NextFrame();
        if (finder.IsTicketReady(next)) break;
        EXPECT_FALSE(finder.AdmitDirectSearch(&replanning));
        ASSERT_LT(++waited, 1000);
    }
    EXPECT_EQ(waited, (spent - budget) / budget);
    EXPECT_TRUE(finder.FindPath(next, {20, 30}, {60, 31}, one, nullptr, &cells));
    manager.ReleaseBattle();
}

class TrajectoryFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        CRTSMapSpecialPointsManager::GetInstancePtr()->Clear();
        S3D::SetTerrainCacheFolder((temp.Path() / "cache").c_str());
        map = MakeMap(200, 200, 20);
        trajectories.SetMap(map.get());
        trajectories.SetPool(&pool);
    }
    void TearDown() override {
        AI::PathFinder::GetInstancePtr()->SetMap(nullptr);
        S3D::SetTerrainCacheFolder(nullptr);
    }
    // The files go to the writable cache folder, never into the map's folder.
    std::string Cached(const char* name) const {
        return (temp.Path() / "cache" / AI::PCTrajectories::CacheFileName(7, name)).string();
    }
    testsupport::ScopedTempDir temp;
    testsupport::LogCapture log;
    std::unique_ptr<C_Mapa> map;
    AI::PathStorage<T_MpPto> pool;
    AI::PCTrajectories trajectories;
};

TEST_F(TrajectoryFilesTest, ComputedFilesRoundTripAndAreRecomputedWhenWrong) {
    trajectories.Prepare(7);
    EXPECT_EQ(trajectories.GetLastSource(), 2);
    EXPECT_EQ(log.Count("Trajectories corners failed to load. Using default points."), 1u);
    EXPECT_EQ(pool.GetHeldCount(), 0u);  // the scratch paths went back
    const std::string pty = testsupport::ReadFile(Cached("Map.pty"));
    const std::string cells = testsupport::ReadFile(Cached("cells.bin"));
    ASSERT_GT(pty.size(), 33u);
    EXPECT_EQ(pty.substr(0, 29), "HVT DURE2 PREPROCESSTRAY v1.0");
    EXPECT_FALSE(std::filesystem::exists(Cached("Map.pty.tmp")));
    // Byte for byte through the reader and the writer.
    AI::PCTrajectories copy;
    copy.SetMap(map.get());
    copy.SetMapNumber(7);
    copy.SetBlocks(4, 4);
    ASSERT_TRUE(copy.ParseTrajectories(std::vector<std::uint8_t>(pty.begin(), pty.end())));
    EXPECT_EQ(copy.GetCount(), 64);
    const std::vector<std::uint8_t> again = copy.TrajectoryBytes();
    EXPECT_EQ(std::string(again.begin(), again.end()), pty);
    int flagged = 0;
    for (int x = 0; x < 200; ++x)
        for (int z = 0; z < 200; ++z) flagged += (map->GetCell(x, z)->flags & AI::pathbits::kTrajectory) ? 1 : 0;
    EXPECT_GT(flagged, 100);
    // cells.bin present: read only.
    trajectories.Prepare(7);
    EXPECT_EQ(trajectories.GetLastSource(), 0);
    // Only Map.pty: flags from it, cells.bin written again equal.
    std::filesystem::remove(Cached("cells.bin"));
    trajectories.Prepare(7);
    EXPECT_EQ(trajectories.GetLastSource(), 1);
    EXPECT_EQ(testsupport::ReadFile(Cached("cells.bin")), cells);
    // A wrong header: computed again, the same file.
    std::filesystem::remove(Cached("cells.bin"));
    std::string bad = pty;
    bad[0] = 'X';
    testsupport::WriteFile(Cached("Map.pty"), bad);
    trajectories.Prepare(7);
    EXPECT_EQ(trajectories.GetLastSource(), 2);
    EXPECT_EQ(testsupport::ReadFile(Cached("Map.pty")), pty);
    // A map whose passability changed does not take the old cache.
    Block(*map, 100, 3);
    trajectories.Prepare(7);
    EXPECT_EQ(trajectories.GetLastSource(), 2);
    // A truncated cells.bin is not read.
    std::string shortCells = testsupport::ReadFile(Cached("cells.bin"));
    shortCells.pop_back();
    testsupport::WriteFile(Cached("cells.bin"), shortCells);
    EXPECT_FALSE(trajectories.LoadCellFlags(AI::PCTrajectories::CacheFileName(7, "cells.bin")));
    EXPECT_FALSE(std::filesystem::exists(temp.Path() / "RTS"));
}

// Files that end with the records or the cells (no key trailer) are read; a trailer, when there
// is one, must be this map's.
TEST_F(TrajectoryFilesTest, FilesWithoutTheKeyTrailerAreReadAndATrailerIsChecked) {
    trajectories.Prepare(7);
    ASSERT_EQ(trajectories.GetLastSource(), 2);
    const std::string ptyFile = testsupport::ReadFile(Cached("Map.pty"));
    const std::string cellsFile = testsupport::ReadFile(Cached("cells.bin"));
    const std::vector<std::uint8_t> pty(ptyFile.begin(), ptyFile.end());
    const std::vector<std::uint8_t> cells(cellsFile.begin(), cellsFile.end());
    constexpr std::size_t kTrailer = 24;
    ASSERT_GT(pty.size(), kTrailer);
    ASSERT_EQ(cells.size(), 200u * 200u + kTrailer);
    const auto without = [](std::vector<std::uint8_t> bytes) {
        bytes.resize(bytes.size() - kTrailer);
        return bytes;
    };
    const auto otherMap = [](std::vector<std::uint8_t> bytes) {
        bytes[bytes.size() - kTrailer + 4] ^= 1;  // the map number
        return bytes;
    };
    struct T_Case {
        const char* name;
        std::vector<std::uint8_t> pty, cells;
        bool read;
    };
    const T_Case cases[] = {
        {"with the trailer", pty, cells, true},
        {"without it", without(pty), without(cells), true},
        {"another map's trailer", otherMap(pty), otherMap(cells), false},
        {"a trailer cut short", std::vector<std::uint8_t>(pty.begin(), pty.end() - 1),
         std::vector<std::uint8_t>(cells.begin(), cells.end() - 1), false},
    };
    for (const T_Case& c : cases) {
        SCOPED_TRACE(c.name);
        AI::PCTrajectories copy;
        copy.SetMap(map.get());
        copy.SetMapNumber(7);
        copy.SetBlocks(4, 4);
        EXPECT_EQ(copy.ParseTrajectories(c.pty), c.read);
        EXPECT_EQ(copy.GetCount(), c.read ? 64 : 0);
        EXPECT_EQ(copy.ParseCellFlags(c.cells), c.read);
    }
    // Read without a trailer, the flags are those of the file.
    AI::PCTrajectories copy;
    copy.SetMap(map.get());
    copy.SetMapNumber(7);
    ASSERT_TRUE(copy.ParseCellFlags(without(cells)));
    EXPECT_EQ(copy.CellFlagBytes(), cells);
}

TEST_F(TrajectoryFilesTest, UnconnectedCornersWriteNothing) {
    for (int x = 0; x < 200; ++x) Block(*map, x, 100);
    trajectories.Prepare(7);
    EXPECT_EQ(trajectories.GetLastSource(), 3);
    EXPECT_EQ(log.Count("Invalid corners for trajectories. Corners not connected!"), 1u);
    EXPECT_FALSE(std::filesystem::exists(Cached("Map.pty")));
    EXPECT_FALSE(std::filesystem::exists(Cached("cells.bin")));
    EXPECT_EQ(pool.GetHeldCount(), 0u);
}

// A corner on a blocked cell moves to the nearest free one and the map is still computed.
TEST_F(TrajectoryFilesTest, ACornerOnABlockedCellIsMovedAndTheMapComputed) {
    for (int x = 38; x <= 42; ++x)
        for (int z = 38; z <= 42; ++z) Block(*map, x, z);  // the first default corner, (40, 40)
    trajectories.Prepare(7);
    EXPECT_EQ(trajectories.GetLastSource(), 2);
    EXPECT_EQ(log.Count("Couldn't found passable square"), 0u);
    EXPECT_TRUE(std::filesystem::exists(Cached("Map.pty")));
}

// One flood per corner writes the very file the per-block searches write: a map with walls, a
// pocket no corner reaches and a block centre on a blocked cell.
TEST_F(TrajectoryFilesTest, FloodAndPerBlockSearchesWriteTheSameFile) {
    for (int z = 30; z < 150; ++z) Block(*map, 90, z);
    for (int x = 60; x < 170; ++x) Block(*map, x, 120);
    // A closed box round the block centre (120, 80).
    for (int i = 0; i <= 30; ++i)
        Block(*map, 105 + i * 2 / 3, 70), Block(*map, 105 + i * 2 / 3, 100), Block(*map, 105, 70 + i),
            Block(*map, 125, 70 + i);
    for (int x = 98; x <= 102; ++x)
        for (int z = 58; z <= 62; ++z) Block(*map, x, z);
    trajectories.SetMapNumber(7);
    trajectories.SetBlocks(4, 4);
    std::vector<std::uint8_t> files[2];
    std::int32_t searches[2] = {0, 0};
    for (int flood = 0; flood < 2; ++flood) {
        AI::PCTrajectories t;
        t.SetMap(map.get());
        t.SetPool(&pool);
        t.SetMapNumber(7);
        t.SetBlocks(4, 4);
        t.SetFloodPrecompute(flood == 1);
        ASSERT_TRUE(t.ComputePreprocessTray());
        files[flood] = t.TrajectoryBytes();
        searches[flood] = t.GetComputedSearches();
        EXPECT_EQ(t.GetCount(), 64);
    }
    EXPECT_EQ(files[0], files[1]);
    EXPECT_GT(files[0].size(), 33u + 64u * 4u);  // records with points
    EXPECT_LT(searches[1], searches[0]);         // four floods and the corner checks
    EXPECT_FALSE(pathtest::AnyTag(*map));
    EXPECT_EQ(pool.GetHeldCount(), 0u);
}

}  // namespace
