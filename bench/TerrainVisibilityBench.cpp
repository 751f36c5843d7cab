// The terrain's per-frame visibility pass on a 4097 x 4097 map (128 x 128 = 16,384 patches of 33
// vertices): frustum test, level and morph fraction, the six lists, the border levels and the strip
// entries of the visible patches; against a bare loop that only tests the same bounding spheres,
// packed in one array, against the same frustum. A battle camera over the map's middle looks down
// at 40 degrees with a far plane of 1200. "ratio" is pass time over bare time, from the row that
// runs both in every iteration so that load from other processes hits both alike.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Engine/Render/ViewProjCamera.h"
#include "Engine/Terrain/Terrain.h"
#include "TerrainBenchSupport.h"
#include "Engine/Terrain/TerrainCache.h"
#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/Recording.h"
#include "Services/Log.h"

namespace {

constexpr std::uint32_t kSide = 4097;

struct Setup {
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    std::unique_ptr<S3D::ViewProjCamera> camera;
    std::unique_ptr<S3D::Terrain> terrain;
    std::vector<S3D::Sphere> spheres;
    bool ok = false;
};

Setup& Get() {
    static Setup& setup = *[] {
        Setup* made = new Setup;
        Setup& s = *made;
        terrainbench::QuietLogAndPrivateCache("zrhab-visbench");
        s.device = terrainbench::RecordingDevice(&s.d3d, 16);
        if (!s.device) return made;
        std::mt19937 rng(4097);
        const std::vector<std::uint16_t> heights = terrainbench::RollingHeights(kSide, rng);
        s.camera = std::make_unique<S3D::ViewProjCamera>();
        s.camera->eye = {2048.0f, 320.0f, 2048.0f};
        s.camera->target = {2048.0f + 380.0f, 0.0f, 2048.0f + 120.0f};
        s.camera->zNear = 1.0f;
        s.camera->zFar = 1200.0f;
        s.terrain = std::make_unique<S3D::Terrain>(s.device, false);
        if (s.terrain->Create(heights.data(), 33, kSide, kSide, s.camera.get(), 1.0f, 0.02f, 60.0f) != S_OK)
            return made;
        s.terrain->SetShadowDistances(30.0f, 120.0f, 300.0f, 8.0f);
        const std::uint32_t count = s.terrain->GetPatchesAcross() * s.terrain->GetPatchesDown();
        if (count != 16384) return made;
        for (std::uint32_t i = 0; i < count; ++i) s.spheres.push_back(s.terrain->GetPatches()[i].sphere);
        s.ok = true;
        return made;
    }();
    return setup;
}

std::size_t Pass() {
    Setup& s = Get();
    s.terrain->UpdateVisibility();
    return s.terrain->GetVisibleList(0).size();
}

// The frustum test alone over the packed spheres.
double Bare() {
    Setup& s = Get();
    s.camera->GetViewProjection(false);
    double sum = 0.0;
    for (const S3D::Sphere& sphere : s.spheres) {
        float d = 0.0f;
        if (s.camera->IsSphereVisible(sphere, &d) != S3D::SPHERE_OUTSIDE) sum += d;
    }
    return sum;
}

void BM_VisibilityPass(benchmark::State& state) {
    if (!Get().ok) state.SkipWithError("no terrain");
    std::size_t visible = 0;
    for (auto _ : state) benchmark::DoNotOptimize(visible = Pass());
    state.counters["visible_patches"] = double(visible);
    state.SetItemsProcessed(state.iterations() * 16384);
}
BENCHMARK(BM_VisibilityPass)->Unit(benchmark::kMicrosecond);

void BM_BareSphereLoop(benchmark::State& state) {
    if (!Get().ok) state.SkipWithError("no terrain");
    for (auto _ : state) benchmark::DoNotOptimize(Bare());
    state.SetItemsProcessed(state.iterations() * 16384);
}
BENCHMARK(BM_BareSphereLoop)->Unit(benchmark::kMicrosecond);

void BM_Interleaved(benchmark::State& state) {
    if (!Get().ok) state.SkipWithError("no terrain");
    double passNs = 0.0, bareNs = 0.0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(Pass());
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(Bare());
        auto t2 = std::chrono::steady_clock::now();
        passNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        bareNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["pass_us"] = passNs / (n * 1000.0);
    state.counters["bare_us"] = bareNs / (n * 1000.0);
    state.counters["ratio"] = bareNs > 0.0 ? passNs / bareNs : 0.0;
}
BENCHMARK(BM_Interleaved)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
