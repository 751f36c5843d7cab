// The terrain's generated tile textures: making the normal-map and detail-id tiles of one 512 x 512
// tile (24 height queries per normal texel, up to three id windows per detail texel) against
// taking every texture of the same one-tile map from the cache folder, as every load after the first
// does. "speedup" is make time over load time, both run in every iteration so that load from other
// processes hits both alike. The working and cache folders are private temporary folders, removed
// at the end; textures go to a recording device.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Comun/LoosePath.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/ViewProjCamera.h"
#include "Engine/Terrain/Terrain.h"
#include "Engine/Terrain/TerrainCache.h"
#include "Engine/Terrain/TerrainTextures.h"
#include "Platform/D3D9/Recording.h"
#include "Services/Log.h"

namespace {

namespace fs = std::filesystem;

// Times the making of a normal-map tile and of a detail-id tile, and the loading of textures, on
// one terrain shared by the benchmarks. The first call of TheSetup builds that terrain inside a
// fresh temporary working folder, so relative map paths resolve there and its cache folder starts
// out empty. Each benchmark fetches the same Setup and skips when ok is false. The interleaved one
// runs making and loading back to back and reports their averages and ratio.
constexpr std::uint32_t kSide = 513;
constexpr const char* kFolder = "RTS\\Maps\\map_007\\";

struct Setup {
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    S3D::ViewProjCamera camera;
    std::unique_ptr<S3D::Terrain> terrain;
    std::vector<std::uint8_t> detailMap;
    // Set only at the very end of the set-up, so any early return leaves it false and the terrain
    // possibly null.
    bool ok = false;
};

// Rolling ground and detail ids in bands of height: the windows see two or three ids.
Setup& TheSetup() {
    static Setup* setup = [] {
        // Kept on the heap and not deleted, so the camera address handed to the terrain stays
        // valid for the whole run.
        auto* made = new Setup;
        C_Log* log = C_Log::GetInstancePtr();
        log->SetFileName("/dev/null");
        log->SetMessageBoxes(false);
        log->Open(LOG_LEVEL_NONE);
        std::string pattern = (fs::temp_directory_path() / "zrhab-bench-tiles-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return made;
        // mkdtemp has by now replaced the X's in pattern with the real name, so the copy must
        // follow it. The path is static because the exit handler cannot capture; being built
        // before the handler is registered, it is destroyed only after the handler has run.
        static const fs::path work = pattern;
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(work, ec);
        });
        // Has to precede the relative paths below, or the map folder would be created wherever the
        // benchmark was started.
        fs::current_path(work);
        fs::create_directories("RTS/Maps/map_007");
        S3D::SetTerrainCacheFolder((work / "Cache").c_str());

        std::vector<std::uint16_t> heights(std::size_t(kSide) * kSide);
        made->detailMap.resize(heights.size());
        for (std::uint32_t r = 0; r < kSide; ++r)
            for (std::uint32_t c = 0; c < kSide; ++c) {
                // Heights stay within 4000 - 1800 = 2200 and 4000 + 1800 = 5800, so they fit 16
                // bits. The ids made from them run from int(2200 / 400) = 5 to int(5800 / 400) =
                // 14.
                const double h = 4000.0 + 1500.0 * std::sin(r * 0.03) * std::cos(c * 0.021) + 300.0 * std::sin(c * 0.2);
                heights[std::size_t(r) * kSide + c] = static_cast<std::uint16_t>(h);
                made->detailMap[std::size_t(r) * kSide + c] = static_cast<std::uint8_t>(int(h / 400.0) % 16);
            }
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the terrain is created.
        std::ofstream(fs::path("RTS/Maps/map_007/TexDetailID.raw"), std::ios::binary)
            .write(reinterpret_cast<const char*>(made->detailMap.data()), std::streamsize(made->detailMap.size()));
        ClearLoosePathCache();

        made->d3d = Platform::CreateRecordingDirect3D();
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = 64;
        pp.BackBufferHeight = 64;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.Windowed = TRUE;
        if (!made->d3d || made->d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp,
                                                  &made->device) != D3D_OK)
            return made;
        CTexture::SetDevice(made->device);
        made->terrain = std::make_unique<S3D::Terrain>(made->device, false);
        made->terrain->SetFolder(kFolder);
        // 513 vertices a side give 16 patches of 33 that share their edges: 16 x 32 + 1. The tile
        // checks come after Create in the chain, so they run only on a terrain that was created.
        made->ok = made->terrain->Create(heights.data(), 33, kSide, kSide, &made->camera, 1.0f, 0.02f, 0.0f) == S_OK &&
                   made->terrain->GetTileNormal(0) && made->terrain->GetTileDetailID(0);
        return made;
    }();
    return *setup;
}

const std::string kNormalName = std::string(kFolder) + "TerrTexNorm_0_0.dds";
const std::string kDetailName = std::string(kFolder) + "TerrTex_DetailID_0_0.dds";

void BM_MakeNormalTile(benchmark::State& state) {
    Setup& setup = TheSetup();
    // After a skip ahead of the loop the library runs no iteration, so a null terrain is not
    // touched.
    if (!setup.ok) state.SkipWithError("no terrain");
    for (auto _ : state) benchmark::DoNotOptimize(setup.terrain->BuildNormalMapTile(0, 0, kNormalName.c_str()));
}
BENCHMARK(BM_MakeNormalTile)->Unit(benchmark::kMillisecond);

void BM_MakeDetailIdTile(benchmark::State& state) {
    Setup& setup = TheSetup();
    if (!setup.ok) state.SkipWithError("no terrain");
    for (auto _ : state)
        benchmark::DoNotOptimize(setup.terrain->BuildDetailIDTile(setup.detailMap.data(), 0, 0, kDetailName.c_str()));
}
BENCHMARK(BM_MakeDetailIdTile)->Unit(benchmark::kMillisecond);

void BM_LoadFromCache(benchmark::State& state) {
    Setup& setup = TheSetup();
    if (!setup.ok) state.SkipWithError("no terrain");
    for (auto _ : state) {
        // A counter that has risen after the load means a normal tile was generated during it, and
        // the figure would then not be a loading time.
        const std::int32_t before = S3D::GetTerrainTextureCounters().normalTilesBuilt;
        setup.terrain->LoadTextures();
        if (S3D::GetTerrainTextureCounters().normalTilesBuilt != before) state.SkipWithError("cache not used");
    }
}
BENCHMARK(BM_LoadFromCache)->Unit(benchmark::kMillisecond);

void BM_Interleaved(benchmark::State& state) {
    Setup& setup = TheSetup();
    if (!setup.ok) state.SkipWithError("no terrain");
    double makeNs = 0.0, loadNs = 0.0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        setup.terrain->BuildNormalMapTile(0, 0, kNormalName.c_str());
        setup.terrain->BuildDetailIDTile(setup.detailMap.data(), 0, 0, kDetailName.c_str());
        const auto t1 = std::chrono::steady_clock::now();
        setup.terrain->LoadTextures();
        const auto t2 = std::chrono::steady_clock::now();
        makeNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        loadNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    // Nanoseconds summed over all iterations become milliseconds for one: 200,000,000 ns over 5
    // iterations is 40 ms.
    state.counters["make_ms"] = makeNs / n / 1e6;
    state.counters["load_ms"] = loadNs / n / 1e6;
    state.counters["speedup"] = loadNs > 0.0 ? makeNs / loadNs : 0.0;
}
BENCHMARK(BM_Interleaved)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
