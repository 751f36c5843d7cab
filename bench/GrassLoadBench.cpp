// Loading 100,000 grass records into chunks whose storage grows by 10 items, against the same
// records pushed into doubling vectors (std::vector), chunk for chunk. The records are spread over
// a 513 map's 256 patches and 8 types as a map's grass file would be (about 50 per chunk), or packed
// into 100 dense chunks of 1,000 (the worst a meadow can do). "ratio" is chunk time over vector
// time, from the interleaved row that runs both in every iteration. BM_MapLoad is the whole map load
// path: the grass file parsed and every record handed to the terrain without the spacing test.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "Engine/Render/ViewProjCamera.h"
#include "Engine/Terrain/Terrain.h"
#include "Engine/Terrain/TerrainGrassFile.h"
#include "TerrainBenchSupport.h"

namespace {

// Compares two ways of storing the same prepared grass records and also times a load from file
// bytes into a terrain. Make draws records and a target chunk for each, Of hands out one of two
// cached sets, and LoadChunks and LoadVectors replay that set in the same order into their own
// containers. Each returns only the nanoseconds of its insertion loop, which the benchmarks sum
// and average. BM_MapLoad stands apart, with its own device and a fresh terrain per iteration.
constexpr int kRecords = 100000;

// The two vectors run in parallel: chunk[i] is the target of records[i] and is always below
// chunks.
struct Records {
    std::vector<S3D::TERRAIN_GRASS_RECORD> records;
    std::vector<int> chunk;  // which chunk each record goes to
    int chunks = 0;
};

// perChunk must lie between 1 and kRecords, or the chunk count fails or comes out as 0 and the
// modulo below has no divisor. 50 gives 2,000 chunks and 1,000 gives 100. Targets are random, so
// perChunk is an average, not an exact fill.
Records Make(int perChunk) {
    Records r;
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> pos(0.0f, 512.0f), height(0.3f, 1.5f);
    r.chunks = kRecords / perChunk;
    r.records.reserve(kRecords);
    for (int i = 0; i < kRecords; ++i) {
        // The braces fix the order of evaluation from left to right, so the draws fall in the same
        // order in each run.
        S3D::TERRAIN_GRASS_RECORD g{int(rng() % 8), pos(rng), 10.0f, pos(rng), height(rng)};
        r.records.push_back(g);
        r.chunk.push_back(int(rng() % std::uint32_t(r.chunks)));
    }
    return r;
}

const Records& Spread() {
    static const Records r = Make(50);
    return r;
}
const Records& Dense() {
    static const Records r = Make(1000);
    return r;
}
// Any value other than 50 selects the dense set. The set is built on the first call, which the
// benchmarks make before their loops, so that work is not timed.
const Records& Of(int perChunk) { return perChunk == 50 ? Spread() : Dense(); }

double LoadChunks(const Records& r) {
    const float box[6] = {32, 20, 32, 0, 0, 0};
    std::vector<std::unique_ptr<S3D::TERRAIN_GRASS_CHUNK>> chunks;
    chunks.reserve(std::size_t(r.chunks));
    // The chunks are made before the clock starts, so only AddItem and the growth it causes are
    // measured. Their type, i % 8, is independent of the type in the records they receive.
    for (int i = 0; i < r.chunks; ++i) chunks.emplace_back(new S3D::TERRAIN_GRASS_CHUNK(i % 8, box));
    const auto t0 = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < r.records.size(); ++i) chunks[std::size_t(r.chunk[i])]->AddItem(r.records[i]);
    const auto t1 = std::chrono::steady_clock::now();
    // Keeps the compiler from treating the stored items as unused.
    benchmark::DoNotOptimize(chunks.back()->GetItems());
    return std::chrono::duration<double, std::nano>(t1 - t0).count();
}

double LoadVectors(const Records& r) {
    // Nothing is reserved, since growth is what is being compared. For 1,000 items a vector that
    // doubles from 1 allocates 11 times, while growth by ten takes 100 steps; for 50 items it is 7
    // against 5.
    std::vector<std::vector<S3D::TERRAIN_GRASS_ITEM>> chunks(std::size_t(r.chunks));
    const auto t0 = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < r.records.size(); ++i) {
        const S3D::TERRAIN_GRASS_RECORD& g = r.records[i];
        chunks[std::size_t(r.chunk[i])].push_back({g.x, g.y, g.z, g.w});
    }
    const auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(chunks.back().data());
    return std::chrono::duration<double, std::nano>(t1 - t0).count();
}

void BM_ChunksGrowByTen(benchmark::State& state) {
    const Records& r = Of(int(state.range(0)));
    double ns = 0;
    for (auto _ : state) ns += LoadChunks(r);
    // This figure comes from the insertion loop alone. The library's own time, and the items per
    // second based on it, also include making and freeing the containers.
    state.counters["ms_per_load"] = ns / 1e6 / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_ChunksGrowByTen)->Arg(50)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_DoublingVectors(benchmark::State& state) {
    const Records& r = Of(int(state.range(0)));
    double ns = 0;
    for (auto _ : state) ns += LoadVectors(r);
    state.counters["ms_per_load"] = ns / 1e6 / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_DoublingVectors)->Arg(50)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_Interleaved(benchmark::State& state) {
    const Records& r = Of(int(state.range(0)));
    double chunkNs = 0, vectorNs = 0;
    // Both loads run in each iteration on the same records, so drift in the machine's speed
    // largely cancels out of the ratio.
    for (auto _ : state) {
        chunkNs += LoadChunks(r);
        vectorNs += LoadVectors(r);
    }
    const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["chunk_ms"] = chunkNs / 1e6 / n;
    state.counters["vector_ms"] = vectorNs / 1e6 / n;
    state.counters["ratio"] = vectorNs > 0 ? chunkNs / vectorNs : 0.0;
}
BENCHMARK(BM_Interleaved)->Arg(50)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_MapLoad(benchmark::State& state) {
    terrainbench::QuietLogAndPrivateCache("grass-load-bench");
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = terrainbench::RecordingDevice(&d3d, 64);
    if (!device) {
        state.SkipWithError("no recording device");
        return;
    }
    std::mt19937 rng(7);
    const std::vector<std::uint16_t> heights = terrainbench::RollingHeights(513, rng);
    S3D::ViewProjCamera camera;
    // The file bytes are made once, ahead of the loop, so writing them is not part of the load
    // time.
    const std::vector<std::uint8_t> file = S3D::WriteGrassFile(Spread().records);
    for (auto _ : state) {
        state.PauseTiming();
        auto terrain = std::make_unique<S3D::Terrain>(device, false);
        terrain->Create(heights.data(), 33, 513, 513, &camera, 1.0f, 0.02f, 0.0f);
        state.ResumeTiming();
        // Starts empty in each iteration, so the parser's growth of it is timed, and so is its
        // release at the end of the body.
        std::vector<S3D::TERRAIN_GRASS_RECORD> records;
        S3D::ParseGrassFile(file.data(), file.size(), &records);
        int placed = 0;
        for (const S3D::TERRAIN_GRASS_RECORD& g : records) placed += terrain->AddGrass(g, false) ? 1 : 0;
        benchmark::DoNotOptimize(placed);
        state.PauseTiming();
        // The terrain is freed with the timing paused, and before the device it was built on is
        // released after the loop.
        terrain.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
    device->Release();
    d3d->Release();
}
BENCHMARK(BM_MapLoad)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
