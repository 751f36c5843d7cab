// The icons over 1,000 units with the show-all key (action 20) held, one frame each iteration:
// - "icons": the info icons lay the frame out from plain unit views (frame, rank, type icon, life
//   bar, status column, seats, group numbers); each entry of the layout is one sprite draw (the
//   counter "draws_per_frame");
// - "batched": the same sprites written here into one buffer of camera-facing quads, six vertices
//   each, as a single draw would take them (1 draw a frame) - the reference.
// Both run in every iteration so that load from other processes hits them alike; "ratio" is the
// icons' time over the reference's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "Rts/Interface/InfoIcons.h"

namespace {

constexpr int kUnits = 1000;

struct Vertex {
    float x, y, z;
    std::uint32_t colour;
    float u, v;
};

struct Content {
    T_InfoIconFrame frame;
    std::vector<T_InfoUnitView> units;
    Content() {
        std::mt19937 rng(20261221);
        std::uniform_real_distribution<float> coordinate(0.0f, 400.0f);
        frame.camera.position = {200.0f, 120.0f, -60.0f};
        frame.showAll = true;
        frame.playerArmy = 0;
        for (int i = 0; i < kUnits; ++i) {
            T_InfoUnitView u;
            u.id = i;
            u.nation = int(rng() % 8);
            u.unitClass = int(rng() % 3) == 0 ? 1 : 0;
            u.unitType = u.unitClass == 1 ? 23 : int(rng() % 7);
            u.player = u.nation == 0;
            u.experience = float(rng() % 500);
            u.life = float(20 + rng() % 81);
            u.fuel = float(rng() % 100);
            u.ammunition = float(rng() % 100);
            u.transport = rng() % 10 == 0;
            u.seats = u.transport ? 7 : 0;
            u.occupants = u.transport ? int(rng() % 8) : 0;
            if (u.player) u.groups = {int(rng() % 9)};
            u.length = 4.0f;
            u.position = {coordinate(rng), 0.0f, coordinate(rng)};
            units.push_back(u);
        }
    }
};

// The reference: every sprite of the layout as two camera-facing triangles in one buffer.
int Batch(const std::vector<T_InfoIconDraw>& draws, const T_InfoIconCamera& camera, std::vector<Vertex>& out) {
    out.clear();
    for (const T_InfoIconDraw& d : draws) {
        const float h = d.sizeMode == 0 ? d.height : d.width;
        const vector3<float> p = d.position;
        const vector3<float> r = camera.right * d.width, down = camera.up * -h;
        const vector3<float> tl = p, tr = p + r, bl = p + down, br = p + r + down;
        out.push_back({tl.x, tl.y, tl.z, d.colour, d.u0, d.v0});
        out.push_back({tr.x, tr.y, tr.z, d.colour, d.u1, d.v0});
        out.push_back({br.x, br.y, br.z, d.colour, d.u1, d.v1});
        out.push_back({tl.x, tl.y, tl.z, d.colour, d.u0, d.v0});
        out.push_back({br.x, br.y, br.z, d.colour, d.u1, d.v1});
        out.push_back({bl.x, bl.y, bl.z, d.colour, d.u0, d.v1});
    }
    return 1;
}

void BM_WorldIcons(benchmark::State& state) {
    Content content;
    CRTSInfoIconsManager icons;
    std::vector<Vertex> vertices;
    double iconsNs = 0.0, batchedNs = 0.0;
    int batchedDraws = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        icons.Layout(content.frame, content.units, {});
        benchmark::DoNotOptimize(icons.GetDraws().data());
        auto t1 = std::chrono::steady_clock::now();
        batchedDraws = Batch(icons.GetDraws(), content.frame.camera, vertices);
        benchmark::DoNotOptimize(vertices.data());
        auto t2 = std::chrono::steady_clock::now();
        iconsNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        batchedNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    state.counters["draws_per_frame"] = double(icons.GetDraws().size());
    state.counters["batched_draws_per_frame"] = batchedDraws;
    state.counters["icons_ms"] = iconsNs / n / 1e6;
    state.counters["batched_ms"] = batchedNs / n / 1e6;
    state.counters["ratio"] = batchedNs > 0.0 ? iconsNs / batchedNs : 0.0;
}
BENCHMARK(BM_WorldIcons)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
