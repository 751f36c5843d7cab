// The whole campaign world generation of zrhab-worldgen at the game's resolution: the geography and
// id tiles, the content (nations, dates, armies, names) and every table written, the derived
// geometry tables through the game's geometry code, then the validator's read-back.
// "content_share" and "geometry_share" are those two steps' parts of the whole.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "tools/WorldGen/Content.h"
#include "tools/WorldGen/Tables.h"
#include "tools/WorldGen/Validate.h"
#include "tools/WorldGen/World.h"

namespace {

double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each pass starts from an empty folder and the same seed, so the passes repeat the same work. A
// failing step reports its error and leaves the loop, which still reaches the final clean-up.
void BM_WholeWorldGeneration(benchmark::State& state) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zrhab-worldgen-bench";
    double contentSeconds = 0.0, geometrySeconds = 0.0, totalSeconds = 0.0;
    for (auto _ : state) {
        // Done before the clock is read, so deleting the previous pass's output is not part of
        // "seconds" or the shares.
        std::filesystem::remove_all(folder);
        const auto start = std::chrono::steady_clock::now();
        auto world = std::make_unique<worldgen::T_World>();
        worldgen::T_GeographyOptions options;
        options.seed = 1939;
        std::string error;
        // The short circuit keeps the order: the tiles and tables are written only from a world
        // that was generated, and error comes from the step that stopped the chain.
        if (!worldgen::GenerateGeography(options, world.get(), &error) || !worldgen::WriteIdTiles(*world, folder, &error) ||
            !worldgen::WriteIdTables(*world, folder, &error)) {
            state.SkipWithError(("the geography failed: " + error).c_str());
            break;
        }
        const auto contentStart = std::chrono::steady_clock::now();
        const worldgen::T_WorldContent content = worldgen::BuildContent(*world, 1939, {});
        if (!worldgen::WriteContentTables(content, folder.string(), "")) {
            state.SkipWithError("the tables could not be written");
            break;
        }
        contentSeconds += Since(contentStart);
        const auto geometryStart = std::chrono::steady_clock::now();
        if (!worldgen::WriteGeometryTables(*world, folder.string(), &error)) {
            state.SkipWithError(("the geometry tables failed: " + error).c_str());
            break;
        }
        geometrySeconds += Since(geometryStart);
        // Validation counts only in the total, as the geography does, so the two shares add up to
        // less than 1. The number of faults is kept from being optimized away but does not fail
        // the run.
        const worldgen::T_ValidationReport report = worldgen::ValidateWorld(folder.string(), world.get());
        benchmark::DoNotOptimize(report.faults.size());
        totalSeconds += Since(start);
    }
    std::filesystem::remove_all(folder);
    // The total grows only when a pass completes, so a failure in the first pass gives no counters
    // and no division by zero. With 60 s in total over 2 passes and 15 s of content, "seconds" is
    // 30 and "content_share" 0.25.
    if (totalSeconds > 0.0) {
        state.counters["seconds"] = totalSeconds / static_cast<double>(state.iterations());
        state.counters["content_share"] = contentSeconds / totalSeconds;
        state.counters["geometry_share"] = geometrySeconds / totalSeconds;
    }
}
// The fixed count replaces the library's search for an iteration count, which would repeat this
// long job. Real time matches the steady_clock readings behind the counters.
BENCHMARK(BM_WholeWorldGeneration)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
