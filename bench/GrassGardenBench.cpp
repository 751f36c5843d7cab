// A garden of 10,000 tufts over a 40 x 40 square of a 513 map, placed by the terrain with the
// chunks' spacing test (every live item of every chunk of the patch), against the same draws
// checked with a spatial hash written here (cells as wide as the largest spacing limit, the 27
// cells around a record). Both start from the same generator state, so they ask about the same
// records; "placed" says how many each kept (the hash also sees across patch edges, the chunks do
// not, so the two may differ by a few). "ratio" is garden time over hash time, from the interleaved
// row that runs both in every iteration.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

#include "Comun/Randomizer.h"
#include "Engine/Render/ViewProjCamera.h"
#include "Engine/Terrain/Terrain.h"
#include "TerrainBenchSupport.h"

namespace {

// Asks for one garden in two ways, through the terrain's CreateGarden and through a local hash of
// cells, and reports the time and the number of tufts kept. Garden and Hashed each reset the
// global randomizer to the same seeds and read the same Params and type tables, which is what
// makes their results comparable. Shared supplies the device, heights and camera to all three
// benchmarks, and NewTerrain builds a terrain from them. Hashed only reads heights from the
// terrain and keeps its tufts in its own grid.
constexpr std::int32_t kTufts = 10000;

struct Setup {
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    S3D::ViewProjCamera camera;
    std::vector<std::uint16_t> heights;
    bool ok = false;
};

// Built on first use and kept for the whole process. If no device could be made, ok stays false
// and the next call tries again, so callers must check ok before they use the rest.
Setup& Shared() {
    static Setup s;
    if (!s.device && !s.ok) {
        terrainbench::QuietLogAndPrivateCache("grass-garden-bench");
        s.device = terrainbench::RecordingDevice(&s.d3d, 64);
        std::mt19937 rng(3);
        s.heights = terrainbench::RollingHeights(513, rng);
        s.ok = s.device != nullptr;
    }
    return s;
}

S3D::TERRAIN_GARDEN_PARAMS Params() {
    S3D::TERRAIN_GARDEN_PARAMS p;
    p.centreX = 256.0f;
    p.centreZ = 256.0f;
    p.halfSize = 20.0f;
    // The half size is drawn anew for each tuft, between 19.5 and 20.5, so x and z stay within
    // 235.5 to 276.5, well inside the map.
    p.halfSizeSpread = 0.5f;
    p.count = kTufts;
    p.heightSpread = 0.2f;
    return p;
}
// The three tables run in parallel: entry j of each describes the same type. The shares add up to
// 100, and 40 percent of 10,000 tufts is 4,000 for type 0.
const std::vector<std::int32_t> kTypes = {0, 1, 3, 6};
const std::vector<float> kPercentages = {40.0f, 30.0f, 20.0f, 10.0f};
const std::vector<float> kHeights = {0.5f, 0.8f, 0.6f, 1.2f};

// The camera passed here lives in the static Setup and so outlasts the terrain.
std::unique_ptr<S3D::Terrain> NewTerrain(Setup& s) {
    auto terrain = std::make_unique<S3D::Terrain>(s.device, false);
    terrain->Create(s.heights.data(), 33, 513, 513, &s.camera, 1.0f, 0.02f, 0.0f);
    return terrain;
}

double Garden(S3D::Terrain& terrain, int* placed) {
    // Without the reset, each call would go on from where the last one stopped and ask for other
    // tufts.
    GetGameRandomizer() = CRandomizer(1u, 2u, 3u);
    const auto t0 = std::chrono::steady_clock::now();
    *placed = terrain.CreateGarden(Params(), kTypes, kPercentages, kHeights);
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(t1 - t0).count();
}

// The same draws and the same rule, with the neighbours found through a hash of cells.
double Hashed(const S3D::Terrain& terrain, int* placed) {
    GetGameRandomizer() = CRandomizer(1u, 2u, 3u);
    const auto t0 = std::chrono::steady_clock::now();
    const S3D::TERRAIN_GARDEN_PARAMS p = Params();
    float maxHeight = 0.0f;
    for (float h : kHeights) maxHeight = std::max(maxHeight, h + p.heightSpread);
    // The largest height is 1.2 + 0.2 = 1.4, so a cell is 0.15 * 1.4 = 0.21 wide. No limit exceeds
    // that, so a tuft that is too close lies at most one cell away on each axis. The floor of 0.01
    // keeps the divisions below from dividing by zero.
    const float cell = std::max(0.15f * maxHeight, 0.01f);
    // Packs three cell numbers of 21 bits each into one key. The mask lets negative numbers wrap
    // (-1 becomes 0x1FFFFF). Should two cells ever share a key, that would only add candidates,
    // because the true distance is still tested.
    auto key = [](int x, int y, int z) {
        return (std::uint64_t(std::uint32_t(x) & 0x1FFFFF) << 42) | (std::uint64_t(std::uint32_t(y) & 0x1FFFFF) << 21) |
               std::uint64_t(std::uint32_t(z) & 0x1FFFFF);
    };
    std::unordered_map<std::uint64_t, std::vector<S3D::TERRAIN_GRASS_ITEM>> grid;
    // Room for twice the tufts asked for, so the table is not rehashed while it fills. This is
    // inside the measured time.
    grid.reserve(std::size_t(kTufts) * 2);
    const std::vector<std::int32_t> wanted = S3D::Terrain::GardenCounts(p.count, kPercentages);
    CRandomizer& random = GetGameRandomizer();
    int kept = 0;
    for (std::size_t j = 0; j < kTypes.size(); ++j)
        for (std::int32_t n = 0; n < wanted[j]; ++n) {
            // The order of the draws matters: half size, dz, dx, then height. Swapping two of them
            // would give other tufts from the same seeds.
            const float h = p.halfSize + random.GetRandomFloat(-p.halfSizeSpread, p.halfSizeSpread);
            const float dz = random.GetRandomFloat(-h, h);
            const float dx = random.GetRandomFloat(-h, h);
            const float x = p.centreX + dx, z = p.centreZ + dz;
            const float y = terrain.GetHeight(x, z);
            // Drawn before the spacing test, so a rejected tuft uses as many random numbers as a
            // kept one.
            const float w = kHeights[j] + random.GetRandomFloat(-p.heightSpread, p.heightSpread);
            // The limit depends on the new tuft's height alone, not on its neighbour's. A height
            // of 0.5 asks for 0.075, compared as squares to save the root.
            const float limit2 = (0.15f * w) * (0.15f * w);
            const int cx = int(std::floor(x / cell)), cy = int(std::floor(y / cell)), cz = int(std::floor(z / cell));
            bool near = false;
            for (int a = -1; a <= 1 && !near; ++a)
                for (int b = -1; b <= 1 && !near; ++b)
                    for (int c = -1; c <= 1 && !near; ++c) {
                        const auto it = grid.find(key(cx + a, cy + b, cz + c));
                        if (it == grid.end()) continue;
                        for (const S3D::TERRAIN_GRASS_ITEM& o : it->second) {
                            const float ex = x - o.x, ey = y - o.y, ez = z - o.z;
                            // Strictly greater, so a tuft exactly at the limit is kept.
                            if (limit2 > ex * ex + ey * ey + ez * ez) {
                                near = true;
                                break;
                            }
                        }
                    }
            if (near) continue;
            // Only kept tufts enter the grid; a rejected one does not block later ones.
            grid[key(cx, cy, cz)].push_back({x, y, z, w});
            ++kept;
        }
    const auto t1 = std::chrono::steady_clock::now();
    *placed = kept;
    return std::chrono::duration<double, std::nano>(t1 - t0).count();
}

void BM_GardenChunkSpacing(benchmark::State& state) {
    Setup& s = Shared();
    if (!s.ok) {
        state.SkipWithError("no recording device");
        return;
    }
    double ns = 0;
    int placed = 0;
    for (auto _ : state) {
        // Each iteration needs a terrain without grass, or the tufts of the last garden would
        // count as neighbours. Building and freeing it stay outside the timing.
        state.PauseTiming();
        auto terrain = NewTerrain(s);
        state.ResumeTiming();
        ns += Garden(*terrain, &placed);
        state.PauseTiming();
        terrain.reset();
        state.ResumeTiming();
    }
    state.counters["placed"] = placed;
    state.counters["ms_per_garden"] = ns / 1e6 / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
}
BENCHMARK(BM_GardenChunkSpacing)->Unit(benchmark::kMillisecond);

void BM_GardenSpatialHash(benchmark::State& state) {
    Setup& s = Shared();
    if (!s.ok) {
        state.SkipWithError("no recording device");
        return;
    }
    // One terrain serves all iterations, because Hashed adds nothing to it.
    auto terrain = NewTerrain(s);
    double ns = 0;
    int placed = 0;
    for (auto _ : state) ns += Hashed(*terrain, &placed);
    state.counters["placed"] = placed;
    state.counters["ms_per_garden"] = ns / 1e6 / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
}
BENCHMARK(BM_GardenSpatialHash)->Unit(benchmark::kMillisecond);

void BM_Interleaved(benchmark::State& state) {
    Setup& s = Shared();
    if (!s.ok) {
        state.SkipWithError("no recording device");
        return;
    }
    double gardenNs = 0, hashNs = 0;
    int gardenPlaced = 0, hashPlaced = 0;
    // Both ways run back to back on the same terrain, so a slow spell of the machine tends to hit
    // both and disturbs the ratio less. Garden gets the terrain while it is still empty.
    for (auto _ : state) {
        state.PauseTiming();
        auto terrain = NewTerrain(s);
        state.ResumeTiming();
        gardenNs += Garden(*terrain, &gardenPlaced);
        hashNs += Hashed(*terrain, &hashPlaced);
        state.PauseTiming();
        terrain.reset();
        state.ResumeTiming();
    }
    const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["garden_ms"] = gardenNs / 1e6 / n;
    state.counters["hash_ms"] = hashNs / 1e6 / n;
    state.counters["garden_placed"] = gardenPlaced;
    state.counters["hash_placed"] = hashPlaced;
    state.counters["ratio"] = hashNs > 0 ? gardenNs / hashNs : 0.0;
}
BENCHMARK(BM_Interleaved)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
