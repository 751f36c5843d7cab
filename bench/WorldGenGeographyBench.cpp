// The world generator's geography at the game's resolution (tiles of 256 texels, 5376 x 2688),
// phase by phase, against the least any generator sampling every texel's direction must do: one
// pass computing each texel's direction and looking it up again ("reference_seconds";
// "over_reference" is the ratio).
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>

#include "tools/WorldGen/World.h"

namespace {

double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double ReferencePass() {
    const int width = worldgen::MapWidth(worldgen::kTileSize), height = worldgen::MapHeight(worldgen::kTileSize);
    const auto start = std::chrono::steady_clock::now();
    long long sum = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int bx = 0, by = 0;
            worldgen::DirectionToTexel(width, height, worldgen::TexelDirection(width, height, x, y), &bx, &by);
            sum += bx + by;
        }
    }
    benchmark::DoNotOptimize(sum);
    return Since(start);
}

void BM_Geography(benchmark::State& state) {
    std::map<std::string, double> phases;
    double total = 0.0;
    for (auto _ : state) {
        worldgen::T_GeographyOptions options;
        options.seed = 1939;
        options.threads = static_cast<int>(state.range(0));
        options.onPhase = [&](const char* phase, double seconds) { phases[phase] += seconds; };
        worldgen::T_World world;
        std::string error;
        const auto start = std::chrono::steady_clock::now();
        if (!worldgen::GenerateGeography(options, &world, &error)) {
            state.SkipWithError(("the geography failed: " + error).c_str());
            break;
        }
        total += Since(start);
        benchmark::DoNotOptimize(world.ids.data());
    }
    const double iterations = static_cast<double>(state.iterations());
    if (iterations == 0 || total <= 0.0) return;
    for (const auto& [phase, seconds] : phases) state.counters[phase] = seconds / iterations;
    const double reference = ReferencePass();
    state.counters["seconds"] = total / iterations;
    state.counters["reference_seconds"] = reference;
    state.counters["over_reference"] = total / iterations / reference;
}
// 1 thread, as on the smallest machine, and the default (up to 8).
BENCHMARK(BM_Geography)->Arg(1)->Arg(0)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
