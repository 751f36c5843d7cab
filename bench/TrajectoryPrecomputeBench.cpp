// The trajectory precompute of a 1024 x 1024 battle map (the two maps of PathBenchSupport.h), in
// seconds, both ways AI::PCTrajectories::ComputePreprocessTray can run it: one grid search from
// each corner to the centre of every 40 x 40 block (SetFloodPrecompute(false)) against one
// breadth-first flood per corner that reads every record of that corner off the flood (the way
// the game runs it). Before the flood is timed its records are compared with the searches', point
// by point and length by length; a difference stops the run with a message.
//
// The map's special points give the four corners where the game's defaults put them: 20 cells
// inside the corners of the 18 x 18 block grid. Arguments: map (0 open, 1 maze) and rows, the
// block rows given to the precompute (18 the whole map, 9 the half the run takes unless told; see
// main). The searches run once per case (they take seconds), the flood three times.
// Counters: "searches_s" and "flood_s", the seconds of one precompute, and "searches_over_flood",
// their ratio (above 1: the flood is faster).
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
        std::fprintf(stderr, "TrajectoryPrecomputeBench: map %s: the searches made %zu records, the flood %zu\n",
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

// One precompute of the map's rows, the flood on or off; exits on failure.
double Precompute(int kind, int rows, bool flood, AI::PCTrajectories* trajectories) {
    using Clock = std::chrono::steady_clock;
    trajectories->SetMap(&pathbench::TheMap(kind));
    trajectories->SetFloodPrecompute(flood);
    // What Prepare sets before it computes.
    trajectories->SetBlocks(kBlocks, rows);
    const auto t0 = Clock::now();
    const bool ok = trajectories->ComputePreprocessTray();
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    AI::PathFinder::GetInstancePtr()->SetMap(nullptr);
    if (!ok) {
        std::fprintf(stderr, "TrajectoryPrecomputeBench: map %s: the precompute (%s) failed\n",
                     pathbench::MapName(kind), flood ? "flood" : "searches");
        for (const T_ErrorText& e : C_Log::GetInstancePtr()->GetErrorTexts())
            std::fprintf(stderr, "  logged: %s\n", e.text.c_str());
        std::exit(EXIT_FAILURE);
    }
    return seconds;
}

void BM_TrajectoryPrecompute(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const int rows = static_cast<int>(state.range(1));
    SetSpecialPoints();

    // One search per record, once.
    AI::PCTrajectories searches;
    const double searchSeconds = Precompute(kind, rows, false, &searches);
    // The flood, checked once against the searches' records, then timed.
    AI::PCTrajectories flood;
    Precompute(kind, rows, true, &flood);
    Compare(kind, rows, searches.GetRecords(), flood.GetRecords());
    std::size_t filled = 0, points = 0;
    for (const AI::PCTrajectory& r : flood.GetRecords()) {
        filled += r.count > 0 ? 1 : 0;
        points += static_cast<std::size_t>(r.count);
    }
    std::fprintf(stderr,
                 "TrajectoryPrecomputeBench: map %s (%d %% blocked): flood and searches agree on all %zu records "
                 "(%zu with a path, %zu points); the searches ran %d searches in %.2f s\n",
                 pathbench::MapName(kind), pathbench::BlockedPercent(pathbench::TheMap(kind)), flood.GetRecords().size(),
                 filled, points, searches.GetComputedSearches(), searchSeconds);

    double floodSeconds = 0.0;
    for (auto _ : state) floodSeconds += Precompute(kind, rows, true, &flood);
    floodSeconds /= static_cast<double>(state.iterations());
    CRTSMapSpecialPointsManager::GetInstancePtr()->Clear();
    state.counters["searches_s"] = searchSeconds;
    state.counters["flood_s"] = floodSeconds;
    state.counters["searches_over_flood"] = searchSeconds / floodSeconds;
    state.counters["records"] = static_cast<double>(flood.GetRecords().size());
    state.counters["with_path"] = static_cast<double>(filled);
    state.counters["searches"] = searches.GetComputedSearches();
}
BENCHMARK(BM_TrajectoryPrecompute)
    ->ArgNames({"map", "rows"})
    ->ArgsProduct({{pathbench::kOpen, pathbench::kMaze}, {kBlocks / 2, kBlocks}})
    ->Unit(benchmark::kSecond)
    ->Iterations(3);

}  // namespace

// The whole precompute by searches takes about half a minute a map, so without a filter of its own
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
