// 10,000,000 terrain height queries on a 1025 x 1025 map (the two triangles of a cell, through the
// terrain's virtual query), against a raw bilinear lookup of the same array written here. Both
// read the same points, cycled from a table of 2^20 random points. "ratio" is terrain time over
// raw time, from the interleaved row that runs both in every iteration so that load from other
// processes hits both alike. BM_HeightWithNormal also asks for the normal.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <memory>
#include <random>
#include <vector>

#include "Engine/Render/ViewProjCamera.h"
#include "Engine/Terrain/Terrain.h"
#include "TerrainBenchSupport.h"
#include "Engine/Terrain/TerrainCache.h"
#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/Recording.h"
#include "Services/Log.h"

namespace {

// At 10,000,000 queries over 1,048,576 points, a pass goes through the table about 9.5 times. The
// 64-bit type also keeps iterations times queries from overflowing.
constexpr std::int64_t kQueries = 10000000;
constexpr std::uint32_t kSide = 1025;
// Works as a mask because the table length is a power of two: query 1,048,576 reads point 0 again.
// The coordinate arrays must hold exactly kPointMask + 1 entries.
constexpr std::size_t kPointMask = (1u << 20) - 1;

struct Setup {
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    S3D::ViewProjCamera camera;
    std::unique_ptr<S3D::Terrain> terrain;
    std::vector<float> xs, zs;
    bool ok = false;
};

// Built once, on the first call, and never deleted, so the terrain and device last for the whole
// process. Each early return still yields a valid object, but with ok false and possibly no
// terrain, so callers check ok before running a pass.
Setup& Get() {
    static Setup& setup = *[] {
        Setup* made = new Setup;
        Setup& s = *made;
        terrainbench::QuietLogAndPrivateCache("zrhab-terrainbench");
        s.device = terrainbench::RecordingDevice(&s.d3d, 16);
        if (!s.device) return made;
        // The fixed seed repeats the same heights and points on each run, which keeps results
        // comparable.
        std::mt19937 rng(1025);
        const std::vector<std::uint16_t> heights = terrainbench::RollingHeights(kSide, rng);
        s.terrain = std::make_unique<S3D::Terrain>(s.device, false);
        if (s.terrain->Create(heights.data(), 33, kSide, kSide, &s.camera, 1.0f, 0.02f, 0.0f) != S_OK) return made;
        // The upper bound is 1023.999, so the truncated cell index is at most 1023 and the raw
        // lookup's next row and column stay within sample 1024.
        std::uniform_real_distribution<float> coordinate(0.0f, kSide - 1.001f);
        s.xs.resize(kPointMask + 1);
        s.zs.resize(kPointMask + 1);
        for (std::size_t i = 0; i <= kPointMask; ++i) {
            s.xs[i] = coordinate(rng);
            s.zs[i] = coordinate(rng);
        }
        s.ok = true;
        return made;
    }();
    return setup;
}

// Needs Get().ok, since the terrain is dereferenced unchecked. The sum is returned so that the
// caller can keep the compiler from dropping the queries.
double TerrainPass(bool withNormal) {
    Setup& s = Get();
    const S3D::Terrain& terrain = *s.terrain;
    double sum = 0.0;
    vector3<float> normal;
    for (std::int64_t i = 0; i < kQueries; ++i) {
        const std::size_t k = static_cast<std::size_t>(i) & kPointMask;
        sum += terrain.GetHeight(s.xs[k], s.zs[k], withNormal ? &normal : nullptr);
    }
    return sum;
}

// The plain lookup: bilinear interpolation of the four samples around the point.
double RawPass() {
    Setup& s = Get();
    const std::uint16_t* h = s.terrain->GetHeights();
    const std::uint32_t w = s.terrain->GetRowLength();
    const float scale = s.terrain->GetYScale();
    double sum = 0.0;
    for (std::int64_t i = 0; i < kQueries; ++i) {
        const std::size_t k = static_cast<std::size_t>(i) & kPointMask;
        const float x = s.xs[k], z = s.zs[k];
        // x selects the row and z the column. Truncation equals floor because coordinates are not
        // negative: x = 2.25, z = 5.5 gives row 2, column 5, fx = 0.25, fz = 0.5.
        const auto r = static_cast<std::uint32_t>(x), c = static_cast<std::uint32_t>(z);
        const float fx = x - r, fz = z - c;
        const std::uint16_t* p = h + std::size_t{r} * w + c;
        // The samples promote to int, so a falling slope gives a negative difference instead of
        // wrapping. With 100 and 200 in this row, 300 and 400 in the next, fx = 0.25 and fz = 0.5,
        // top is 150, bottom 350 and the result 200 before scaling.
        const float top = p[0] + (p[1] - p[0]) * fz;
        const float bottom = p[w] + (p[w + 1] - p[w]) * fz;
        sum += (top + (bottom - top) * fx) * scale;
    }
    return sum;
}

void BM_Height(benchmark::State& state) {
    // This first Get() keeps the setup outside the timed loop, and after SkipWithError the loop
    // body does not run.
    if (!Get().ok) state.SkipWithError("no terrain");
    for (auto _ : state) benchmark::DoNotOptimize(TerrainPass(false));
    state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_Height)->Unit(benchmark::kMillisecond);

void BM_HeightWithNormal(benchmark::State& state) {
    if (!Get().ok) state.SkipWithError("no terrain");
    for (auto _ : state) benchmark::DoNotOptimize(TerrainPass(true));
    state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_HeightWithNormal)->Unit(benchmark::kMillisecond);

void BM_RawBilinear(benchmark::State& state) {
    if (!Get().ok) state.SkipWithError("no terrain");
    for (auto _ : state) benchmark::DoNotOptimize(RawPass());
    state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_RawBilinear)->Unit(benchmark::kMillisecond);

void BM_Interleaved(benchmark::State& state) {
    if (!Get().ok) state.SkipWithError("no terrain");
    double terrainNs = 0.0;
    double rawNs = 0.0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(TerrainPass(false));
        // t1 ends one measurement and starts the other, so both passes are timed back to back.
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(RawPass());
        auto t2 = std::chrono::steady_clock::now();
        terrainNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        rawNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    // A terrain pass of 200 ms gives 200,000,000 / 10,000,000 = 20 ns per query.
    state.counters["terrain_ns_per_query"] = terrainNs / (n * kQueries);
    state.counters["raw_ns_per_query"] = rawNs / (n * kQueries);
    state.counters["ratio"] = rawNs > 0.0 ? terrainNs / rawNs : 0.0;
}
BENCHMARK(BM_Interleaved)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
