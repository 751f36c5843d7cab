// The trajectory precompute of a 1024 x 1024 battle map (the two maps of PathBenchSupport.h), in
// seconds: AI::PCTrajectories::ComputePreprocessTray as the game runs it (the corner check, then
// one grid search from each corner to the centre of every 40 x 40 block) against one breadth-first
// flood per corner written here, which reads every record of that corner off the flood.
//
// The flood gives the very records of the game's searches: the game's search is a FIFO
// breadth-first search with a fixed neighbour order, so up to the moment it reaches its goal it
// adds the same nodes, in the same order, as a flood from the same start; and it enters the goal
// (without the step test) from the first expanded node next to it, that is from the goal's
// neighbour the flood reached first. The path is that neighbour's chain of parents plus the goal.
// A path of 10,000 points or more cannot be read out by the game's search and gives an empty
// record, here too. Before the flood is timed its records are compared with the game's, point by
// point and length by length; a difference stops the run with a message.
//
// The map's special points give the four corners where the game's defaults put them: 20 cells
// inside the corners of the 18 x 18 block grid. Arguments: map (0 open, 1 maze) and rows, the
// block rows given to the precompute (18 the whole map, 9 the half the run takes unless told; see
// main). The game's precompute runs once per case (it takes seconds), the flood three times.
// Counters: "game_s" and "flood_s", the seconds of one precompute, and "game_over_flood", their
// ratio (above 1: the flood is faster).
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "PathBenchSupport.h"
#include "Rts/Ai/GridPathFinder.h"
#include "Rts/Ai/PCTrajectories.h"
#include "Rts/MapPointsManager.h"
#include "Services/Log.h"

namespace {

using pathbench::kBorder;
using pathbench::kMapSize;

constexpr int kBlock = AI::PCTrajectories::kBlock;
constexpr int kBlocks = (kMapSize - 2 * kBorder) / kBlock;

std::array<T_MpPto, 4> Corners() {
    using pathbench::kCornerHigh, pathbench::kCornerLow;
    static_assert(kCornerHigh == kBorder + kBlocks * kBlock - 20);
    return {T_MpPto{kCornerLow, kCornerLow}, T_MpPto{kCornerLow, kCornerHigh}, T_MpPto{kCornerHigh, kCornerLow},
            T_MpPto{kCornerHigh, kCornerHigh}};
}

// A complete special points file with the corners above, so the game takes them as the map's own.
void SetSpecialPoints() {
    std::string xml = "<SpecialPoints>";
    for (int t = 0; t < 4; ++t) xml += "<StartPoint type=\"" + std::to_string(t) + "\" posX=\"512\" posZ=\"512\"/>";
    for (const T_MpPto& c : Corners())
        xml += "<TrajectoriesCorner posX=\"" + std::to_string(c.x) + "\" posY=\"0\" posZ=\"" + std::to_string(c.z) +
               "\"/>";
    xml += "<GameZoneSeed posX=\"512\" posZ=\"512\"/><RandomArmy type=\"0\"/><RandomArmy type=\"1\"/></SpecialPoints>";
    if (!CRTSMapSpecialPointsManager::GetInstancePtr()->ResetFromText(xml.data(), xml.size(), 0) ||
        CRTSMapSpecialPointsManager::GetInstancePtr()->GetTrajectoryCorners().size() != 4) {
        std::fprintf(stderr, "TrajectoryPrecomputeBench: the special points were not taken\n");
        std::exit(EXIT_FAILURE);
    }
}

float LengthOf(const std::vector<T_MpPto>& points) {
    float length = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const float dx = static_cast<float>(points[i].x - points[i - 1].x);
        const float dz = static_cast<float>(points[i].z - points[i - 1].z);
        length += std::sqrt(dx * dx + dz * dz);
    }
    return length;
}

// One flood per corner; the records read off it.
class FloodPrecompute {
public:
    explicit FloodPrecompute(const C_Mapa& map) : m_map(map) {
        const std::size_t cells = static_cast<std::size_t>(kMapSize) * kMapSize;
        m_order.assign(cells, -1);
        m_nodes.reserve(cells);
    }

    // False when a corner cannot be made passable or does not reach another (no records then).
    // rows: the block rows given to the precompute (all columns always).
    bool Compute(int rows, std::vector<AI::PCTrajectory>* records) {
        const std::array<T_MpPto, 4> corners = Corners();
        // The block centres made passable once for the four corners.
        std::vector<T_MpPto> targets(static_cast<std::size_t>(kBlocks * rows));
        std::vector<char> hasTarget(targets.size(), 0);
        for (int i = 0; i < kBlocks; ++i)
            for (int j = 0; j < rows; ++j) {
                const std::size_t t = static_cast<std::size_t>(i * rows + j);
                targets[t] = {kBorder + 20 + kBlock * i, kBorder + 20 + kBlock * j};
                hasTarget[t] = MakePassable(targets[t], &targets[t]) ? 1 : 0;
            }
        records->assign(static_cast<std::size_t>(4 * kBlocks * rows), AI::PCTrajectory{});
        bool ok = true;
        std::size_t k = 0;
        std::vector<T_MpPto> path;
        for (const T_MpPto& corner : corners) {
            T_MpPto start;
            if (!MakePassable(corner, &start)) {
                ok = false;
                continue;
            }
            Flood(start);
            // The corner check, as the game does it: the straight line, else a search.
            for (const T_MpPto& other : corners) {
                if (other == start) continue;
                T_MpPto b;
                if (!MakePassable(other, &b) || b == start) {
                    ok = false;
                    continue;
                }
                const bool line = m_map.IsStraightLinePassable(static_cast<float>(start.x) + 0.5f,
                                                               static_cast<float>(start.z) + 0.5f, {b.x, b.z},
                                                               m_footprint, nullptr, false);
                if (!line && !PathTo(b, &path)) ok = false;
            }
            for (int i = 0; i < kBlocks; ++i)
                for (int j = 0; j < rows; ++j, ++k) {
                    const std::size_t t = static_cast<std::size_t>(i * rows + j);
                    const T_MpPto raw{kBorder + 20 + kBlock * i, kBorder + 20 + kBlock * j};
                    const bool has = raw == start || hasTarget[t];
                    const T_MpPto goal = raw == start ? raw : targets[t];
                    if (!has || goal == start || !PathTo(goal, &path)) continue;
                    AI::PCTrajectory& r = (*records)[k];
                    r.points = path;
                    r.count = static_cast<std::int32_t>(path.size());
                    r.length = LengthOf(path);
                }
        }
        if (!ok) records->clear();
        return ok;
    }

private:
    struct Node {
        std::int32_t parent, depth, x, z;
    };

    bool MakePassable(T_MpPto cell, T_MpPto* out) const {
        if (m_map.IsValidCell(cell.x, cell.z) && m_map.IsAreaPassable(cell.x, cell.z, m_footprint, false, nullptr, true)) {
            *out = cell;
            return true;
        }
        C_Mapa::T_Cell found;
        if (!m_map.FindNearestPassableCell({cell.x, cell.z}, m_footprint, AI::PCTrajectories::kPassableRadius, &found,
                                           true))
            return false;
        *out = {found.x, found.z};
        return true;
    }

    std::int32_t& Order(int x, int z) { return m_order[static_cast<std::size_t>(x) * kMapSize + static_cast<std::size_t>(z)]; }

    // Every cell the start reaches, in the game search's order: FIFO, the same neighbour order,
    // the same step test.
    void Flood(T_MpPto s) {
        static constexpr int kDx[8] = {1, -1, 0, 0, 1, 1, -1, -1};
        static constexpr int kDz[8] = {0, 0, 1, -1, 1, -1, 1, -1};
        std::fill(m_order.begin(), m_order.end(), -1);
        m_nodes.clear();
        m_nodes.push_back({0, 0, s.x, s.z});
        Order(s.x, s.z) = 0;
        for (std::size_t i = 0; i < m_nodes.size(); ++i) {
            const Node n = m_nodes[i];
            for (int k = 0; k < 8; ++k) {
                const int cx = n.x + kDx[k], cz = n.z + kDz[k];
                if (!m_map.IsValidCell(cx, cz)) continue;
                std::int32_t& order = Order(cx, cz);
                if (order >= 0) continue;
                if (!m_map.IsAreaStepPassable(cx, cz, n.x, n.z, m_footprint, false, nullptr, true)) continue;
                order = static_cast<std::int32_t>(m_nodes.size());
                m_nodes.push_back({static_cast<std::int32_t>(i), n.depth + 1, cx, cz});
            }
        }
    }

    // What the game's search from the flood's start to g reads out; false for none.
    bool PathTo(T_MpPto g, std::vector<T_MpPto>* path) {
        std::int32_t best = -1;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dz = -1; dz <= 1; ++dz) {
                if ((dx == 0 && dz == 0) || !m_map.IsValidCell(g.x + dx, g.z + dz)) continue;
                const std::int32_t order = Order(g.x + dx, g.z + dz);
                if (order >= 0 && (best < 0 || order < best)) best = order;
            }
        if (best < 0) return false;
        const std::int32_t count = m_nodes[static_cast<std::size_t>(best)].depth + 2;
        if (count >= AI::PathFinder::kMaxReadOut) return false;
        path->resize(static_cast<std::size_t>(count));
        (*path)[static_cast<std::size_t>(count - 1)] = g;
        for (std::int32_t at = best;; at = m_nodes[static_cast<std::size_t>(at)].parent) {
            const Node& n = m_nodes[static_cast<std::size_t>(at)];
            (*path)[static_cast<std::size_t>(n.depth)] = {n.x, n.z};
            if (at == 0) break;
        }
        return true;
    }

    const C_Mapa& m_map;
    const C_Mapa::T_Footprint m_footprint{5, false, false};
    std::vector<std::int32_t> m_order;
    std::vector<Node> m_nodes;
};

void Compare(int kind, int rows, const std::vector<AI::PCTrajectory>& game,
             const std::vector<AI::PCTrajectory>& flood) {
    const std::size_t perCorner = static_cast<std::size_t>(kBlocks * rows);
    const auto fail = [&](std::size_t k, const char* what) {
        std::fprintf(stderr, "TrajectoryPrecomputeBench: map %s, record %zu (corner %zu, block %zu, %zu): %s\n",
                     pathbench::MapName(kind), k, k / perCorner, k % perCorner / static_cast<std::size_t>(rows),
                     k % static_cast<std::size_t>(rows), what);
        std::exit(EXIT_FAILURE);
    };
    if (game.size() != flood.size()) {
        std::fprintf(stderr, "TrajectoryPrecomputeBench: map %s: the game made %zu records, the flood %zu\n",
                     pathbench::MapName(kind), game.size(), flood.size());
        std::exit(EXIT_FAILURE);
    }
    for (std::size_t k = 0; k < game.size(); ++k) {
        const AI::PCTrajectory &a = game[k], &b = flood[k];
        if (a.count != b.count) fail(k, "the point counts differ");
        if (a.points != b.points) fail(k, "the points differ");
        if (std::memcmp(&a.length, &b.length, sizeof(float)) != 0) fail(k, "the lengths differ");
    }
}

void BM_TrajectoryPrecompute(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const int rows = static_cast<int>(state.range(1));
    C_Mapa& map = pathbench::TheMap(kind);
    SetSpecialPoints();
    using Clock = std::chrono::steady_clock;

    // The game's precompute, once.
    AI::PCTrajectories game;
    game.SetMap(&map);
    // What Prepare sets before it computes.
    game.SetBlocks(kBlocks, rows);
    const auto g0 = Clock::now();
    const bool gameOk = game.ComputePreprocessTray();
    const double gameSeconds = std::chrono::duration<double>(Clock::now() - g0).count();
    AI::PathFinder::GetInstancePtr()->SetMap(nullptr);
    if (!gameOk) {
        std::fprintf(stderr, "TrajectoryPrecomputeBench: map %s: the game's precompute failed\n",
                     pathbench::MapName(kind));
        for (const T_ErrorText& e : C_Log::GetInstancePtr()->GetErrorTexts())
            std::fprintf(stderr, "  logged: %s\n", e.text.c_str());
        std::exit(EXIT_FAILURE);
    }

    // The flood, checked once against the game's records, then timed.
    FloodPrecompute flood(map);
    std::vector<AI::PCTrajectory> records;
    if (!flood.Compute(rows, &records)) {
        std::fprintf(stderr, "TrajectoryPrecomputeBench: map %s: the flood finds the corners not connected\n",
                     pathbench::MapName(kind));
        std::exit(EXIT_FAILURE);
    }
    Compare(kind, rows, game.GetRecords(), records);
    std::size_t filled = 0, points = 0;
    for (const AI::PCTrajectory& r : records) {
        filled += r.count > 0 ? 1 : 0;
        points += static_cast<std::size_t>(r.count);
    }
    std::fprintf(stderr,
                 "TrajectoryPrecomputeBench: map %s (%d %% blocked): flood and game agree on all %zu records (%zu "
                 "with a path, %zu points); the game ran %d searches in %.2f s\n",
                 pathbench::MapName(kind), pathbench::BlockedPercent(map), records.size(), filled, points,
                 game.GetComputedSearches(), gameSeconds);

    double floodSeconds = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(flood.Compute(rows, &records));
        floodSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    floodSeconds /= static_cast<double>(state.iterations());
    CRTSMapSpecialPointsManager::GetInstancePtr()->Clear();
    state.counters["game_s"] = gameSeconds;
    state.counters["flood_s"] = floodSeconds;
    state.counters["game_over_flood"] = gameSeconds / floodSeconds;
    state.counters["records"] = static_cast<double>(records.size());
    state.counters["with_path"] = static_cast<double>(filled);
    state.counters["game_searches"] = game.GetComputedSearches();
}
BENCHMARK(BM_TrajectoryPrecompute)
    ->ArgNames({"map", "rows"})
    ->ArgsProduct({{pathbench::kOpen, pathbench::kMaze}, {kBlocks / 2, kBlocks}})
    ->Unit(benchmark::kSecond)
    ->Iterations(3);

}  // namespace

// The whole precompute takes the game about half a minute a map, so without a filter of its own
// the run takes the first half of the block rows (half the records, the corners unchanged):
// --benchmark_filter=rows:18 runs the whole one.
int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    bool filtered = false;
    for (int i = 1; i < argc; ++i) filtered = filtered || std::strncmp(argv[i], "--benchmark_filter", 18) == 0;
    std::string half = "--benchmark_filter=rows:" + std::to_string(kBlocks / 2) + "/";
    if (!filtered) args.push_back(half.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
