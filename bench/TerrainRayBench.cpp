// Terrain ray tests on a 1025 x 1025 map of seeded hills: 20,000 camera-like rays (from 30 to 150
// units above the ground, 5 to 60 degrees below the horizon, unbounded) through the terrain's walk,
// against the exact height-field traversal of tests/EngineTerrain/TerrainRayReference.h (cell by
// cell, triangle by triangle) on the same samples. Both are reported in rays per second and
// "speedup" is the ratio, from the interleaved row that runs both in every iteration so that load
// from other processes hits both alike. "agree" is the share of rays on which the walk and the
// exact answer agree (same verdict, hit within 0.0625), checked once first.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "Engine/Render/ViewProjCamera.h"
#include "Engine/Terrain/Terrain.h"
#include "Engine/Terrain/TerrainCache.h"
#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/Recording.h"
#include "tests/EngineTerrain/TerrainRayReference.h"

namespace {

using V3 = vector3<float>;

constexpr std::uint32_t kSize = 1025;
constexpr int kRays = 20000;

struct RayCase {
    V3 origin;
    V3 direction;
};

// Hills on a grid of 32 samples with finer hills of 8 on top and a little noise; raw 500 .. 6000.
std::vector<std::uint16_t> Hills() {
    // One seeded generator feeds the coarse nodes, the fine nodes and then the noise, in that
    // order. Reordering the draws changes the whole map.
    std::mt19937 random(1025);
    std::uniform_real_distribution<double> coarse(500.0, 5000.0), fine(0.0, 800.0);
    std::uniform_int_distribution<int> noise(0, 30);
    auto grid = [&](std::uint32_t spacing, std::uniform_real_distribution<double>& values) {
        // The extra two nodes cover the far edge: with spacing 32 there are 34, and row 1024 falls
        // on node 32 and still reads node 33.
        const std::uint32_t nodes = kSize / spacing + 2;
        std::vector<double> v(std::size_t{nodes} * nodes);
        for (double& x : v) x = values(random);
        std::vector<double> out(std::size_t{kSize} * kSize);
        for (std::uint32_t r = 0; r < kSize; ++r) {
            for (std::uint32_t c = 0; c < kSize; ++c) {
                // Splits the sample position into a node and a fraction: row 40 with spacing 32 is
                // node 1 and fraction 0.25, so it takes three quarters of node row 1 and a quarter
                // of node row 2.
                const std::uint32_t gr = r / spacing, gc = c / spacing;
                const double fr = double(r % spacing) / spacing, fc = double(c % spacing) / spacing;
                auto at = [&](std::uint32_t i, std::uint32_t j) { return v[std::size_t{i} * nodes + j]; };
                out[std::size_t{r} * kSize + c] = (1 - fr) * ((1 - fc) * at(gr, gc) + fc * at(gr, gc + 1)) +
                                                  fr * ((1 - fc) * at(gr + 1, gc) + fc * at(gr + 1, gc + 1));
            }
        }
        return out;
    };
    const std::vector<double> big = grid(32, coarse), small = grid(8, fine);
    std::vector<std::uint16_t> h(std::size_t{kSize} * kSize);
    // The sum stays below 5,831, so the cast to 16 bits only drops the fraction.
    for (std::size_t i = 0; i < h.size(); ++i) h[i] = std::uint16_t(big[i] + small[i] + noise(random));
    return h;
}

// Everything the ray benchmarks share. A null terrain marks a failed setup, and Ready tests for
// that before the rays or the field are used.
struct World {
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    S3D::ViewProjCamera camera;
    std::unique_ptr<S3D::Terrain> terrain;
    terrainref::Field field;
    std::vector<RayCase> rays;
    std::filesystem::path cache;

    World() {
        // The level tables' cache goes to a private folder, removed at exit.
        cache = std::filesystem::temp_directory_path() / ("zrhab-terrainray-" + std::to_string(::getpid()));
        std::filesystem::create_directories(cache);
        S3D::SetTerrainCacheFolder(cache.string().c_str());
        d3d = Platform::CreateRecordingDirect3D();
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = 64;
        pp.BackBufferHeight = 64;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.Windowed = TRUE;
        if (!d3d || d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device) != D3D_OK) {
            return;
        }
        terrain = std::make_unique<S3D::Terrain>(device, false);
        const std::vector<std::uint16_t> heights = Hills();
        if (terrain->Create(heights.data(), 33, kSize, kSize, &camera, 1.0f, 0.02f, 0.0f) != 0) {
            // Drops the terrain that could not be created, so that a non-null pointer means a
            // usable one.
            terrain.reset();
            return;
        }
        // The reference field takes its dimensions and samples from the terrain after Create, so
        // both methods test the same ground. The height scale is written out again here and must
        // change together with the one passed to Create.
        field.rowLength = int(terrain->GetRowLength());
        field.rowCount = int(terrain->GetRowCount());
        field.yScale = 0.02;
        field.samples.assign(terrain->GetHeights(),
                             terrain->GetHeights() + std::size_t(terrain->GetRowLength()) * terrain->GetRowCount());

        std::mt19937 random(20000);
        std::uniform_real_distribution<float> across(0.0f, float(kSize - 1));
        std::uniform_real_distribution<float> above(30.0f, 150.0f);
        std::uniform_real_distribution<float> heading(0.0f, 6.2831853f);
        std::uniform_real_distribution<float> pitch(0.0873f, 1.0472f);  // 5 to 60 degrees down
        rays.reserve(kRays);
        while (rays.size() < std::size_t(kRays)) {
            RayCase ray;
            ray.origin = {across(random), 0.0f, across(random)};
            // The height above ground is measured at the ray's own x and z, so the field has to be
            // filled before this loop. The origin's y is only a placeholder until here.
            ray.origin.y = float(field.Height(ray.origin.x, ray.origin.z)) + above(random);
            const float h = heading(random), p = pitch(random);
            // A unit vector, so distances along the ray are in world units. The pitch is positive,
            // which makes y negative and every ray point down: 30 degrees gives y = -0.5 and a
            // horizontal length of 0.866.
            ray.direction = {std::cos(p) * std::cos(h), -std::sin(p), std::cos(p) * std::sin(h)};
            rays.push_back(ray);
        }
    }
    ~World() {
        // The terrain goes before the device it was created with, and the device before its
        // Direct3D object.
        terrain.reset();
        S3D::SetTerrainCacheFolder(nullptr);
        if (device) device->Release();
        if (d3d) d3d->Release();
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(cache, ec);
    }
};

World& TheWorld() {
    static World world;
    return world;
}

// Returns the number of hits, which also gives the caller a result that keeps the work from being
// optimised away. The limit of 1e8 is far beyond the 1024-unit map, so it does not cut off a ray.
std::int64_t WalkAll(const World& w) {
    std::int64_t hits = 0;
    V3 point, normal;
    for (const RayCase& ray : w.rays) {
        // A copy for each ray, so the shared table stays the same for every pass.
        V3 direction = ray.direction;
        hits += w.terrain->IntersectRay(ray.origin, direction, 1e8f, &point, &normal);
    }
    return hits;
}

std::int64_t ExactAll(const World& w) {
    std::int64_t hits = 0;
    for (const RayCase& ray : w.rays) {
        const terrainref::Vec o{ray.origin.x, ray.origin.y, ray.origin.z};
        const terrainref::Vec d{ray.direction.x, ray.direction.y, ray.direction.z};
        // Traverse gives the distance along the ray, negative for a miss, so the comparison adds 1
        // for each hit.
        hits += terrainref::Traverse(w.field, o, d, 1e8) >= 0.0;
    }
    return hits;
}

// Computed once and kept, because the library may call a benchmark function several times while it
// settles on an iteration count.
double Agreement() {
    static const double share = [] {
        const World& w = TheWorld();
        int agree = 0;
        for (const RayCase& ray : w.rays) {
            const terrainref::Vec o{ray.origin.x, ray.origin.y, ray.origin.z};
            const terrainref::Vec d{ray.direction.x, ray.direction.y, ray.direction.z};
            const double t = terrainref::Traverse(w.field, o, d, 1e8);
            V3 direction = ray.direction, point;
            const bool hit = w.terrain->IntersectRay(ray.origin, direction, 1e8f, &point, nullptr);
            // A ray that only one method hits counts against the share. When both miss, it goes on
            // to count as agreement without comparing points.
            if (hit != (t >= 0.0)) continue;
            if (hit) {
                const terrainref::Vec q = terrainref::At(o, d, t);
                // Compares the straight-line distance between the two hit points. The extra 0.001
                // leaves room for rounding, so points up to 0.0635 apart still agree.
                if (std::hypot(point.x - q.x, point.y - q.y, point.z - q.z) > 0.0625 + 1e-3) continue;
            }
            ++agree;
        }
        return double(agree) / double(w.rays.size());
    }();
    return share;
}

// The first call builds the world, outside any timed loop. On false the error is already reported
// and the caller must return, since the passes use the terrain unchecked.
bool Ready(benchmark::State& state) {
    if (!TheWorld().terrain) {
        state.SkipWithError("no terrain");
        return false;
    }
    return true;
}

void BM_Walk(benchmark::State& state) {
    if (!Ready(state)) return;
    for (auto _ : state) benchmark::DoNotOptimize(WalkAll(TheWorld()));
    state.SetItemsProcessed(state.iterations() * kRays);
}
BENCHMARK(BM_Walk)->Unit(benchmark::kMillisecond);

void BM_Exact(benchmark::State& state) {
    if (!Ready(state)) return;
    for (auto _ : state) benchmark::DoNotOptimize(ExactAll(TheWorld()));
    state.SetItemsProcessed(state.iterations() * kRays);
}
BENCHMARK(BM_Exact)->Unit(benchmark::kMillisecond);

void BM_Interleaved(benchmark::State& state) {
    if (!Ready(state)) return;
    // Runs before the loop, so the comparison of all rays is not part of the measured time.
    const double agree = Agreement();
    double walkNs = 0.0, exactNs = 0.0;
    std::int64_t hits = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // Assigned and not added up: each pass traces the same rays, so the last count alone gives
        // hit_share.
        hits = WalkAll(TheWorld());
        benchmark::DoNotOptimize(hits);
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ExactAll(TheWorld()));
        const auto t2 = std::chrono::steady_clock::now();
        walkNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        exactNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    // Nanoseconds become seconds before dividing: one pass of 10 ms gives 20,000 / 0.01 =
    // 2,000,000 rays per second. A zero time reports 0 instead of dividing by it.
    const double walkRate = walkNs > 0.0 ? double(kRays) * n / (walkNs * 1e-9) : 0.0;
    const double exactRate = exactNs > 0.0 ? double(kRays) * n / (exactNs * 1e-9) : 0.0;
    state.counters["walk_rays_per_s"] = walkRate;
    state.counters["exact_rays_per_s"] = exactRate;
    // The ray counts cancel, leaving exact time over walk time: 40 ms against 10 ms gives 4, and
    // values above 1 mean the walk is faster.
    state.counters["speedup"] = exactRate > 0.0 ? walkRate / exactRate : 0.0;
    state.counters["hit_share"] = double(hits) / kRays;
    state.counters["agree"] = agree;
}
BENCHMARK(BM_Interleaved)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
