// The battle minimap's icons for 2,000 units and 12 supply points, one frame each iteration:
// - "icons": the minimap's units manager lays the icons out from plain unit views (world to
//   minimap, the disc test of aircraft and ships, the nation's model) and draws them, one
//   positioned instance and one draw per icon (the counter "draws_per_frame");
// - "batched": the same layout written here into one array of quads, one per icon, as a single
//   draw would take it (1 draw a frame) - the reference.
// Both run in every iteration so that load from other processes hits them alike; "ratio" is the
// icons' time over the reference's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "Engine/Scene/DynamicObject.h"
#include "Rts/BaseUnit.h"
#include "Rts/Interface/Minimap.h"

namespace {

constexpr int kUnits = 2000;
constexpr int kSupplyPoints = 12;
constexpr unsigned kMapSide = 1024;

struct Quad {
    float x[4], z[4];
    int model;
};

struct Content {
    std::vector<T_MinimapUnitView> units;
    std::vector<vector3<float>> supply;
    Content() {
        std::mt19937 rng(20261221);
        std::uniform_real_distribution<float> coordinate(0.0f, float(kMapSide));
        for (int i = 0; i < kUnits; ++i) {
            T_MinimapUnitView unit;
            unit.position = {coordinate(rng), 0.0f, coordinate(rng)};
            unit.nation = int(rng() % 8);
            unit.unitClass = int(rng() % 10) == 0 ? UNIT_CLASS_AIR : UNIT_CLASS_VEHICLE;
            unit.selected = rng() % 16 == 0;
            units.push_back(unit);
        }
        for (int i = 0; i < kSupplyPoints; ++i) supply.push_back({coordinate(rng), 0.0f, coordinate(rng)});
    }
};

// The reference: the same placement into one quad list.
int BatchedLayout(const Content& content, const vector3<float>& scale, std::vector<Quad>& quads) {
    quads.clear();
    constexpr float half = 0.0075f;
    auto push = [&](const vector3<float>& m, int model) {
        quads.push_back({{m.x - half, m.x + half, m.x - half, m.x + half}, {m.z - half, m.z - half, m.z + half, m.z + half}, model});
    };
    for (const vector3<float>& p : content.supply)
        push(CRTSMinimap::WorldToMinimap(p.x, p.z, kMapSide, kMapSide), CRTSMinimapUnitsManager::kSupplyModel);
    for (const T_MinimapUnitView& u : content.units) {
        const vector3<float> m = CRTSMinimap::WorldToMinimap(u.position.x, u.position.z, kMapSide, kMapSide);
        if (u.unitClass == UNIT_CLASS_AIR && std::hypot(m.x * scale.x, m.z * scale.z) > CRTSMinimapUnitsManager::kDiscRadius)
            continue;
        push(m, CRTSMinimapUnitsManager::IconModel(u.nation, u.selected));
    }
    return 1;
}

void BM_MinimapIcons(benchmark::State& state) {
    const Content content;
    CDynamicObject minimapObject;
    const vector3<float> scale = CRTSMinimap::ScaleFor(kMapSide, kMapSide);
    CRTSMinimapUnitsManager icons;
    icons.Attach(&minimapObject, kMapSide, kMapSide, &scale);
    for (int model = 0; model < CRTSMinimapUnitsManager::kModels; ++model) {
        auto master = std::make_unique<CDynamicObject>();
        master->AddChild(std::make_unique<CDynamicObject>());
        icons.SetMaster(model, std::move(master));
    }
    std::vector<Quad> quads;
    double iconsNs = 0.0, batchedNs = 0.0;
    int batchedDraws = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        icons.Layout(content.supply, content.units);
        icons.Render();
        auto t1 = std::chrono::steady_clock::now();
        batchedDraws = BatchedLayout(content, scale, quads);
        benchmark::DoNotOptimize(quads.data());
        auto t2 = std::chrono::steady_clock::now();
        iconsNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        batchedNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    state.counters["draws_per_frame"] = icons.GetDrawCount();
    state.counters["icons"] = icons.GetIconCount();
    state.counters["batched_draws_per_frame"] = batchedDraws;
    state.counters["icons_us"] = iconsNs / n / 1000.0;
    state.counters["batched_us"] = batchedNs / n / 1000.0;
    state.counters["ratio"] = batchedNs > 0.0 ? iconsNs / batchedNs : 0.0;
}
BENCHMARK(BM_MinimapIcons)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
