// The terrain level tables: building every entry (L^3 strip generations) against taking them from
// the cache file, for the battle maps' patch size 33 and the terrain file's 17. "speedup" is build
// time over load time, both run in every iteration of the interleaved row so that load from other
// processes hits both alike; the load includes reading the file and checking every entry. The
// cache folder is a private temporary folder, removed at the end.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Engine/Terrain/TerrainCache.h"
#include "Engine/Terrain/TerrainLODLevels.h"
#include "Services/Log.h"

namespace {

using S3D::TerrainLODLevels;

// A private cache folder (the log muted), removed when the program ends.
const std::filesystem::path& CacheFolder() {
    static const std::filesystem::path folder = [] {
        C_Log* log = C_Log::GetInstancePtr();
        log->SetFileName("/dev/null");
        log->SetMessageBoxes(false);
        log->Open(LOG_LEVEL_NONE);
        std::string pattern = (std::filesystem::temp_directory_path() / "zrhab-bench-lod-XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        std::filesystem::path path = made ? made : std::filesystem::temp_directory_path();
        S3D::SetTerrainCacheFolder(path.c_str());
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(S3D::TerrainCacheFolder(), ec);
        });
        return path;
    }();
    return folder;
}

// Makes sure the cache file for n exists (and is the one Build makes).
bool PrepareCache(int n) {
    CacheFolder();
    TerrainLODLevels tables;
    if (!tables.Init(static_cast<std::uint16_t>(n))) return false;
    TerrainLODLevels check;
    return check.Init(static_cast<std::uint16_t>(n)) && check.LoadedFromCache();
}

void BM_Build(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        TerrainLODLevels tables;
        benchmark::DoNotOptimize(tables.Build(static_cast<std::uint16_t>(n)));
    }
}
BENCHMARK(BM_Build)->Arg(33)->Arg(17)->Unit(benchmark::kMillisecond);

void BM_LoadCache(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    if (!PrepareCache(n)) state.SkipWithError("no cache file");
    for (auto _ : state) {
        TerrainLODLevels tables;
        tables.Init(static_cast<std::uint16_t>(n));
        if (!tables.LoadedFromCache()) state.SkipWithError("cache not used");
    }
}
BENCHMARK(BM_LoadCache)->Arg(33)->Arg(17)->Unit(benchmark::kMillisecond);

void BM_Interleaved(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    if (!PrepareCache(n)) state.SkipWithError("no cache file");
    double buildNs = 0.0, loadNs = 0.0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        TerrainLODLevels built;
        built.Build(static_cast<std::uint16_t>(n));
        const auto t1 = std::chrono::steady_clock::now();
        TerrainLODLevels loaded;
        loaded.Init(static_cast<std::uint16_t>(n));
        const auto t2 = std::chrono::steady_clock::now();
        if (!loaded.LoadedFromCache()) state.SkipWithError("cache not used");
        buildNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        loadNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        bytes = loaded.SaveToBytes().size();
    }
    const double iterations = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["build_ms"] = buildNs / iterations * 1e-6;
    state.counters["load_ms"] = loadNs / iterations * 1e-6;
    state.counters["speedup"] = loadNs > 0.0 ? buildNs / loadNs : 0.0;
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Interleaved)->Arg(33)->Arg(17)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
