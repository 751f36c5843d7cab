// The far landscape's first-load cost against a cached load. Pieces: making the far height array
// from the map (513 and 2049 samples) against parsing its cache file, the normal texture's texels,
// and the key that checks a cached normal texture. Whole loads: a 513 map with a far landscape on a
// recording device (textures made through the texture layer), first with an empty cache (height
// file and normal texture made and written), then with both cached, then without a far landscape.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <vector>

#include "Engine/Render/Texture.h"
#include "Engine/Render/ViewProjCamera.h"
#include "Engine/Terrain/Terrain.h"
#include "Engine/Terrain/TerrainCache.h"
#include "Engine/Terrain/TerrainLandScape.h"
#include "Engine/Terrain/TerrainLandScapeData.h"
#include "TerrainBenchSupport.h"

namespace {

namespace LS = S3D::LandScape;

const std::vector<std::uint16_t>& Map(std::uint32_t side) {
    static std::vector<std::uint16_t> maps[2];
    std::vector<std::uint16_t>& map = maps[side == 513 ? 0 : 1];
    if (map.empty()) {
        std::mt19937 rng(37);
        map = terrainbench::RollingHeights(side, rng);
    }
    return map;
}

void BM_FarHeightArrayMade(benchmark::State& state) {
    const std::uint32_t side = std::uint32_t(state.range(0));
    const std::vector<std::uint16_t>& map = Map(side);
    std::vector<std::uint16_t> array;
    for (auto _ : state) {
        LS::BuildHeightArray(map.data(), side, side, array);
        benchmark::DoNotOptimize(array.data());
    }
}
BENCHMARK(BM_FarHeightArrayMade)->Arg(513)->Arg(2049)->Unit(benchmark::kMillisecond);

void BM_FarHeightFileParsed(benchmark::State& state) {
    std::vector<std::uint16_t> array;
    LS::BuildHeightArray(Map(513).data(), 513, 513, array);
    const std::vector<std::uint8_t> file = LS::EncodeHeightFile(array);
    for (auto _ : state) {
        LS::ParseHeightFile(file.data(), file.size(), array);
        benchmark::DoNotOptimize(array.data());
    }
}
BENCHMARK(BM_FarHeightFileParsed)->Unit(benchmark::kMillisecond);

void BM_FarNormalTexels(benchmark::State& state) {
    std::vector<std::uint16_t> array;
    LS::BuildHeightArray(Map(513).data(), 513, 513, array);
    for (auto _ : state) {
        S3D::TerrainTexels::TexelImage image = LS::BuildNormalTexels(array, 0.02f);
        benchmark::DoNotOptimize(image.texels.data());
    }
}
BENCHMARK(BM_FarNormalTexels)->Unit(benchmark::kMillisecond);

void BM_FarNormalKey(benchmark::State& state) {
    std::vector<std::uint16_t> array;
    LS::BuildHeightArray(Map(513).data(), 513, 513, array);
    for (auto _ : state) benchmark::DoNotOptimize(LS::NormalKey(array, 0.02f));
}
BENCHMARK(BM_FarNormalKey)->Unit(benchmark::kMillisecond);

// A whole map load with its far landscape; the cache emptied before each load when asked.
void BM_MapLoadWithFarLandscape(benchmark::State& state) {
    static bool quiet = (terrainbench::QuietLogAndPrivateCache("zrhab-bench-landscape"), true);
    (void)quiet;
    // 1: the far landscape made anew (its cache files deleted), 0: taken from the cache, -1: a map
    // without a far landscape (the rest of the load, for comparison).
    const bool emptyCache = state.range(0) == 1;
    const bool withFar = state.range(0) >= 0;
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = terrainbench::RecordingDevice(&d3d, 64);
    if (!device) {
        state.SkipWithError("no recording device");
        return;
    }
    CTexture::SetDevice(device);
    S3D::ViewProjCamera camera;
    const std::vector<std::uint16_t>& map = Map(513);
    auto load = [&] {
        S3D::Terrain terrain(device, withFar);
        terrain.SetFolder("RTS\\Maps\\map_001\\");
        terrain.Create(map.data(), 33, 513, 513, &camera, 1.0f, 0.02f, 0.0f);
        benchmark::DoNotOptimize(terrain.GetFarTerrain());
    };
    load();  // fills the cache for the cached case
    S3D::TerrainLandScape::GetCounters() = {};
    for (auto _ : state) {
        if (emptyCache) {
            state.PauseTiming();
            std::error_code ignored;
            for (const auto& entry : std::filesystem::directory_iterator(S3D::TerrainCacheFolder(), ignored))
                if (const std::string name = entry.path().filename().string();
                    name.find("HeightMapLS") != std::string::npos || name.find("_LS.dds") != std::string::npos)
                    std::filesystem::remove(entry.path(), ignored);
            state.ResumeTiming();
        }
        load();
    }
    const S3D::TerrainLandScape::Counters& counters = S3D::TerrainLandScape::GetCounters();
    state.counters["heightFilesMade"] = benchmark::Counter(counters.heightFilesMade, benchmark::Counter::kAvgIterations);
    state.counters["normalMapsBuilt"] = benchmark::Counter(counters.normalMapsBuilt, benchmark::Counter::kAvgIterations);
    CTexture::SetDevice(nullptr);
    device->Release();
    d3d->Release();
}
BENCHMARK(BM_MapLoadWithFarLandscape)->ArgName("farLandscape")->Arg(1)->Arg(0)->Arg(-1)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
