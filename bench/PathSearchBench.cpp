// Grid searches per second on the two 1024 x 1024 battle maps of PathBenchSupport.h (open ground,
// maze), for the same start/goal pairs, by three searchers that share the map's step test (the
// walker's footprint, units ignored) and the rule that the goal is entered from any neighbour:
//   pathfinder: AI::PathFinder as the game uses it (FindPath, then GetPath), visited tags in the
//               map cells, a wave breadth-first search;
//   bfs:        a plain FIFO breadth-first search written here, the visited set in a separate
//               grid of search stamps (nothing to clear between searches);
//   astar:      A* written here, straight steps cost 1, diagonal ones sqrt 2, octile heuristic,
//               a binary heap, stamps as above.
// Before any timing, every pair of every case is checked once: pathfinder and bfs must find a path
// on the same pairs with the same number of steps, and astar on exactly those pairs; otherwise the
// run stops with a message. Arguments: map (0 open, 1 maze), pairs (0 near: goal within 64 cells
// of the start, 1 far: anywhere), footprint size (1 infantry, 5 the trajectories' walker).
// Counters: searches per second of each searcher, and "pathfinder_over_bfs" / "pathfinder_over_astar",
// the pathfinder's time over the other's (above 1: the pathfinder is slower). BM_TrajectoryFlood
// times the trajectory-only flood on the map's cells against the flags' byte-a-cell copy.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

#include "PathBenchSupport.h"
#include "Rts/Ai/GridPathFinder.h"

namespace {

using pathbench::kMapSize;
using pathbench::TheMap;

constexpr int kPairs = 16;
constexpr int kNear = 64;
constexpr std::uint8_t kOption = AI::kOptionIgnoreUnits;
constexpr int kDx[8] = {1, -1, 0, 0, 1, 1, -1, -1};
constexpr int kDz[8] = {0, 0, 1, -1, 1, -1, 1, -1};

struct Pair {
    T_MpPto start, goal;
};

// Start and goal where the footprint stands (both sizes), different cells.
std::vector<Pair> MakePairs(const C_Mapa& map, int kind, bool far) {
    pathbench::Random random(0x5eed0000ull + static_cast<std::uint64_t>(kind) * 2 + (far ? 1 : 0));
    const C_Mapa::T_Footprint five{5, false, false};
    const auto free = [&](T_MpPto c) {
        return map.IsValidCell(c.x, c.z) && map.IsAreaPassable(c.x, c.z, five, false, nullptr, true);
    };
    std::vector<Pair> pairs;
    while (static_cast<int>(pairs.size()) < kPairs) {
        Pair p;
        p.start = {random.Between(pathbench::kBorder, pathbench::kPlayEnd - 1),
                   random.Between(pathbench::kBorder, pathbench::kPlayEnd - 1)};
        if (far)
            p.goal = {random.Between(pathbench::kBorder, pathbench::kPlayEnd - 1),
                      random.Between(pathbench::kBorder, pathbench::kPlayEnd - 1)};
        else
            p.goal = {p.start.x + random.Between(-kNear, kNear), p.start.z + random.Between(-kNear, kNear)};
        if (p.start == p.goal || !free(p.start) || !free(p.goal)) continue;
        pairs.push_back(p);
    }
    return pairs;
}

// The searches written here keep their state between calls, like the game's single searcher.
class Searchers {
public:
    explicit Searchers(C_Mapa& map) : m_map(map) {
        const std::size_t cells = static_cast<std::size_t>(kMapSize) * kMapSize;
        m_stamp.assign(cells, 0);
        m_parent.assign(cells, -1);
        m_cost.assign(cells, 0.0f);
        m_queue.reserve(cells);
    }

    // Steps of the path (points - 1), -1 when there is none; the path read out into *path.
    int Bfs(T_MpPto s, T_MpPto g, const C_Mapa::T_Footprint& f, std::vector<T_MpPto>* path) {
        NextStamp();
        const int gi = Index(g);
        m_queue.clear();
        m_queue.push_back(Index(s));
        m_stamp[static_cast<std::size_t>(Index(s))] = m_current;
        for (std::size_t head = 0; head < m_queue.size(); ++head) {
            const int c = m_queue[head];
            const int x = c / kMapSize, z = c % kMapSize;
            for (int k = 0; k < 8; ++k) {
                const int cx = x + kDx[k], cz = z + kDz[k];
                if (!m_map.IsValidCell(cx, cz)) continue;
                const int n = cx * kMapSize + cz;
                if (n == gi) {
                    m_parent[static_cast<std::size_t>(n)] = c;
                    return ReadOut(Index(s), gi, path);
                }
                if (m_stamp[static_cast<std::size_t>(n)] == m_current) continue;
                if (!m_map.IsAreaStepPassable(cx, cz, x, z, f, false, nullptr, true)) continue;
                m_stamp[static_cast<std::size_t>(n)] = m_current;
                m_parent[static_cast<std::size_t>(n)] = c;
                m_queue.push_back(n);
            }
        }
        path->clear();
        return -1;
    }

    // The cost of the path, -1 when there is none; the path read out into *path.
    float AStar(T_MpPto s, T_MpPto g, const C_Mapa::T_Footprint& f, std::vector<T_MpPto>* path) {
        static constexpr float kDiagonal = 1.41421356f;
        NextStamp();
        const int si = Index(s), gi = Index(g);
        const auto h = [&](int x, int z) {
            const int dx = std::abs(x - g.x), dz = std::abs(z - g.z);
            return static_cast<float>(std::max(dx, dz)) + (kDiagonal - 1.0f) * static_cast<float>(std::min(dx, dz));
        };
        // Lowest f first; on equal f the larger g (deeper) first.
        using Entry = std::tuple<float, float, int>;  // f, -g, cell
        m_heap.clear();
        const auto push = [&](float fScore, float gScore, int cell) {
            m_heap.emplace_back(fScore, -gScore, cell);
            std::push_heap(m_heap.begin(), m_heap.end(), std::greater<Entry>());
        };
        m_stamp[static_cast<std::size_t>(si)] = m_current;
        m_cost[static_cast<std::size_t>(si)] = 0.0f;
        push(h(s.x, s.z), 0.0f, si);
        while (!m_heap.empty()) {
            std::pop_heap(m_heap.begin(), m_heap.end(), std::greater<Entry>());
            const auto [fScore, negG, c] = m_heap.back();
            m_heap.pop_back();
            const float gc = -negG;
            if (gc > m_cost[static_cast<std::size_t>(c)]) continue;  // a stale entry
            if (c == gi) {
                ReadOut(si, gi, path);
                return gc;
            }
            const int x = c / kMapSize, z = c % kMapSize;
            for (int k = 0; k < 8; ++k) {
                const int cx = x + kDx[k], cz = z + kDz[k];
                if (!m_map.IsValidCell(cx, cz)) continue;
                const int n = cx * kMapSize + cz;
                const float gn = gc + (k < 4 ? 1.0f : kDiagonal);
                const bool seen = m_stamp[static_cast<std::size_t>(n)] == m_current;
                if (seen && gn >= m_cost[static_cast<std::size_t>(n)]) continue;
                if (n != gi && !m_map.IsAreaStepPassable(cx, cz, x, z, f, false, nullptr, true)) continue;
                m_stamp[static_cast<std::size_t>(n)] = m_current;
                m_cost[static_cast<std::size_t>(n)] = gn;
                m_parent[static_cast<std::size_t>(n)] = c;
                push(gn + h(cx, cz), gn, n);
            }
        }
        path->clear();
        return -1.0f;
    }

private:
    static int Index(T_MpPto c) { return c.x * kMapSize + c.z; }
    void NextStamp() {
        if (++m_current == 0) {
            std::fill(m_stamp.begin(), m_stamp.end(), 0u);
            m_current = 1;
        }
    }
    int ReadOut(int si, int gi, std::vector<T_MpPto>* path) {
        path->clear();
        for (int c = gi;; c = m_parent[static_cast<std::size_t>(c)]) {
            path->push_back({c / kMapSize, c % kMapSize});
            if (c == si) break;
        }
        std::reverse(path->begin(), path->end());
        return static_cast<int>(path->size()) - 1;
    }

    C_Mapa& m_map;
    std::uint32_t m_current = 0;
    std::vector<std::uint32_t> m_stamp;
    std::vector<int> m_parent;
    std::vector<float> m_cost;
    std::vector<int> m_queue;
    std::vector<std::tuple<float, float, int>> m_heap;
};

// The pathfinder's steps, -1 without a path; a path too long to read out (10,000 points or more)
// gives kMaxReadOut - 1 or more, as far as it can tell.
int FinderSteps(AI::PathFinder& finder, T_MpPto s, T_MpPto g, const C_Mapa::T_Footprint& f, AI::Path<T_MpPto>* path) {
    if (!finder.FindPath(s, g, f, false, false, kOption, 0)) return -1;
    if (!finder.GetPath(path)) return AI::PathFinder::kMaxReadOut - 1;
    return static_cast<int>(path->cells.size()) - 1;
}

struct CheckSummary {
    int found = 0;
    double steps = 0.0, cost = 0.0;
};

// Once per case: the three agree on every pair, or the run stops.
CheckSummary Check(C_Mapa& map, int kind, bool far, int size, const std::vector<Pair>& pairs) {
    AI::PathFinder& finder = *AI::PathFinder::GetInstancePtr();
    finder.SetMap(&map);
    Searchers own(map);
    const C_Mapa::T_Footprint f{size, false, false};
    AI::Path<T_MpPto> finderPath;
    std::vector<T_MpPto> path;
    CheckSummary summary;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const Pair& p = pairs[i];
        const int a = FinderSteps(finder, p.start, p.goal, f, &finderPath);
        const int b = own.Bfs(p.start, p.goal, f, &path);
        const float c = own.AStar(p.start, p.goal, f, &path);
        const bool tooLong = a == AI::PathFinder::kMaxReadOut - 1 && b >= a;
        if (a != b && !tooLong) {
            std::fprintf(stderr,
                         "PathSearchBench: map %s, %s pairs, footprint %d, pair %zu (%d,%d)->(%d,%d): the "
                         "pathfinder takes %d steps, the plain BFS %d (-1: no path)\n",
                         pathbench::MapName(kind), far ? "far" : "near", size, i, p.start.x, p.start.z, p.goal.x,
                         p.goal.z, a, b);
            std::exit(EXIT_FAILURE);
        }
        if ((c >= 0.0f) != (b >= 0)) {
            std::fprintf(stderr,
                         "PathSearchBench: map %s, %s pairs, footprint %d, pair %zu (%d,%d)->(%d,%d): the BFS %s a "
                         "path, A* %s\n",
                         pathbench::MapName(kind), far ? "far" : "near", size, i, p.start.x, p.start.z, p.goal.x,
                         p.goal.z, b >= 0 ? "finds" : "finds no", c >= 0.0f ? "finds one" : "finds none");
            std::exit(EXIT_FAILURE);
        }
        if (b >= 0) {
            ++summary.found;
            summary.steps += b;
            summary.cost += c;
        }
    }
    std::fprintf(stderr,
                 "PathSearchBench: map %s (%d %% blocked), %s pairs, footprint %d: all three agree; %d of %zu pairs "
                 "have a path, mean %.1f steps (BFS), mean cost %.1f (A*)\n",
                 pathbench::MapName(kind), pathbench::BlockedPercent(map), far ? "far" : "near", size, summary.found,
                 pairs.size(), summary.found ? summary.steps / summary.found : 0.0,
                 summary.found ? summary.cost / summary.found : 0.0);
    return summary;
}

void BM_PathSearch(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const bool far = state.range(1) != 0;
    const int size = static_cast<int>(state.range(2));
    C_Mapa& map = TheMap(kind);
    const std::vector<Pair> pairs = MakePairs(map, kind, far);
    // The library calls this more than once per case while it settles the iteration count.
    static std::map<std::tuple<int, bool, int>, CheckSummary> checked;
    const auto key = std::make_tuple(kind, far, size);
    if (!checked.count(key)) checked[key] = Check(map, kind, far, size, pairs);
    const CheckSummary summary = checked[key];
    AI::PathFinder& finder = *AI::PathFinder::GetInstancePtr();
    finder.SetMap(&map);
    Searchers own(map);
    const C_Mapa::T_Footprint f{size, false, false};
    AI::Path<T_MpPto> finderPath;
    std::vector<T_MpPto> path;
    using Clock = std::chrono::steady_clock;
    double seconds[3] = {0.0, 0.0, 0.0};
    std::int64_t searches = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (const Pair& p : pairs) benchmark::DoNotOptimize(FinderSteps(finder, p.start, p.goal, f, &finderPath));
        auto t1 = Clock::now();
        for (const Pair& p : pairs) benchmark::DoNotOptimize(own.Bfs(p.start, p.goal, f, &path));
        auto t2 = Clock::now();
        for (const Pair& p : pairs) benchmark::DoNotOptimize(own.AStar(p.start, p.goal, f, &path));
        auto t3 = Clock::now();
        seconds[0] += std::chrono::duration<double>(t1 - t0).count();
        seconds[1] += std::chrono::duration<double>(t2 - t1).count();
        seconds[2] += std::chrono::duration<double>(t3 - t2).count();
        searches += static_cast<std::int64_t>(pairs.size());
    }
    finder.SetMap(nullptr);
    state.counters["pathfinder_per_s"] = static_cast<double>(searches) / seconds[0];
    state.counters["bfs_per_s"] = static_cast<double>(searches) / seconds[1];
    state.counters["astar_per_s"] = static_cast<double>(searches) / seconds[2];
    state.counters["pathfinder_over_bfs"] = seconds[0] / seconds[1];
    state.counters["pathfinder_over_astar"] = seconds[0] / seconds[2];
    state.counters["found"] = summary.found;
    state.counters["mean_steps"] = summary.found ? summary.steps / summary.found : 0.0;
    state.counters["mean_astar_cost"] = summary.found ? summary.cost / summary.found : 0.0;
}
BENCHMARK(BM_PathSearch)
    ->ArgNames({"map", "far", "footprint"})
    ->ArgsProduct({{pathbench::kOpen, pathbench::kMaze}, {0, 1}, {1, 5}})
    ->MinTime(1.0)
    ->Unit(benchmark::kMillisecond);

// The trajectory-only flood (no step test) the path manager runs between two trajectory cells, on
// the open map with a trajectory cell every 20th row and column (about 100,000 cells): read from
// the map's 32-byte cells against the byte-a-cell copy of the flags. Both must find paths of the
// same steps with the same nodes expanded on every pair, else the run stops. Counters: floods per
// second each way, "cells_over_copy" (above 1: the copy is faster) and the mean nodes a flood.
void BM_TrajectoryFlood(benchmark::State& state) {
    C_Mapa& map = TheMap(pathbench::kOpen);
    const auto onLine = [](int x, int z) {
        return (x - pathbench::kBorder) % 20 == 0 || (z - pathbench::kBorder) % 20 == 0;
    };
    std::vector<std::uint8_t> copy;
    for (int x = 0; x < kMapSize; ++x)
        for (int z = 0; z < kMapSize; ++z) {
            const bool flagged = x >= pathbench::kBorder && z >= pathbench::kBorder && x < pathbench::kPlayEnd &&
                                 z < pathbench::kPlayEnd && onLine(x, z);
            if (flagged) map.GetCell(x, z)->flags |= AI::pathbits::kTrajectory;
            copy.push_back(flagged ? 1 : 0);
        }
    pathbench::Random random(0x7a0000ull);
    std::vector<Pair> pairs;
    const auto lineCell = [&] {
        const int a = pathbench::kBorder + 20 * random.Between(0, (pathbench::kPlayEnd - 1 - pathbench::kBorder) / 20);
        const int b = random.Between(pathbench::kBorder, pathbench::kPlayEnd - 1);
        return random.Between(0, 1) ? T_MpPto{a, b} : T_MpPto{b, a};
    };
    while (static_cast<int>(pairs.size()) < kPairs) {
        Pair p{lineCell(), lineCell()};
        const int dx = p.goal.x - p.start.x, dz = p.goal.z - p.start.z;
        if (dx * dx + dz * dz >= 100 * 100 && dx * dx + dz * dz < 400 * 400) pairs.push_back(p);
    }
    AI::PathFinder& finder = *AI::PathFinder::GetInstancePtr();
    finder.SetMap(&map);
    const C_Mapa::T_Footprint five{5, false, false};
    AI::Path<T_MpPto> path;
    const auto flood = [&](const Pair& p, std::int64_t* nodes) {
        const bool found = finder.FindPath(p.start, p.goal, five, true, false, kOption, 0) && finder.GetPath(&path);
        *nodes += finder.GetExpanded();
        return found ? static_cast<int>(path.cells.size()) : -1;
    };
    std::int64_t nodes = 0;
    for (const Pair& p : pairs) {
        std::int64_t cellNodes = 0, copyNodes = 0;
        finder.SetTrajectoryCells(nullptr, {});
        const int onCells = flood(p, &cellNodes);
        finder.SetTrajectoryCells(&map, copy);
        const int onCopy = flood(p, &copyNodes);
        if (onCells < 0 || onCells != onCopy || cellNodes != copyNodes) {
            std::fprintf(stderr, "trajectory flood: the copy and the cells disagree (%d/%d steps, %lld/%lld nodes)\n",
                         onCells, onCopy, static_cast<long long>(cellNodes), static_cast<long long>(copyNodes));
            std::exit(1);
        }
        nodes += cellNodes;
    }
    using Clock = std::chrono::steady_clock;
    double seconds[2] = {0.0, 0.0};
    std::int64_t searches = 0, ignored = 0;
    for (auto _ : state) {
        for (int way = 0; way < 2; ++way) {
            finder.SetTrajectoryCells(way == 0 ? nullptr : &map, way == 0 ? std::vector<std::uint8_t>{} : copy);
            const auto t0 = Clock::now();
            for (const Pair& p : pairs) benchmark::DoNotOptimize(flood(p, &ignored));
            seconds[way] += std::chrono::duration<double>(Clock::now() - t0).count();
        }
        searches += static_cast<std::int64_t>(pairs.size());
    }
    finder.SetTrajectoryCells(nullptr, {});
    finder.SetMap(nullptr);
    for (int x = 0; x < kMapSize; ++x)
        for (int z = 0; z < kMapSize; ++z)
            map.GetCell(x, z)->flags &= static_cast<std::uint16_t>(~AI::pathbits::kTrajectoryMask);
    state.counters["on_cells_per_s"] = static_cast<double>(searches) / seconds[0];
    state.counters["on_copy_per_s"] = static_cast<double>(searches) / seconds[1];
    state.counters["cells_over_copy"] = seconds[0] / seconds[1];
    state.counters["nodes_per_flood"] = static_cast<double>(nodes) / static_cast<double>(pairs.size());
}
BENCHMARK(BM_TrajectoryFlood)->MinTime(1.0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
