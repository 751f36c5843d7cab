// One frame of scene culling: 10,000 static entries in the box tree and 1,000 moving ones (moved
// every frame), against a brute-force loop written here that tests every entry's box with the
// camera's box test. Microseconds per frame; "speedup" is brute-force time over culling time, both
// run in every iteration of the interleaved row so that load from other processes hits both alike.
// Both must give every entry the same state (checked once before timing).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "Engine/Render/Camera.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/RenderEntry.h"
#include "Engine/Scene/SceneCulling.h"

namespace {

constexpr int kStatic = 10000;
constexpr int kMoving = 1000;

struct World {
    std::vector<std::unique_ptr<CDynamicMeshObject>> objects;
    std::vector<std::unique_ptr<SceneRenderEntry>> entries;
    std::vector<vector3<float>> velocity;  // of the moving entries
    SceneCulling culling;
    std::unique_ptr<C_Camera> camera;
    std::unique_ptr<C_Camera> pulledBack;  // what the culling tests with
    std::uint32_t frame = 0;
    int moves = 0;

    World() {
        std::mt19937 rng(5123);
        std::uniform_real_distribution<float> pos(-1500.0f, 1500.0f);
        std::uniform_real_distribution<float> height(0.0f, 30.0f);
        std::uniform_real_distribution<float> size(0.5f, 8.0f);
        std::uniform_real_distribution<float> speed(-0.5f, 0.5f);
        for (int i = 0; i < kStatic + kMoving; ++i) {
            auto object = std::make_unique<CDynamicMeshObject>();
            T_AffineParts parts;
            parts.t = {pos(rng), height(rng), pos(rng)};
            object->SetAffineParts(parts);
            const vector3<float> half{size(rng), size(rng), size(rng)};
            object->SetMeshBox(half, -half);
            entries.push_back(std::make_unique<SceneRenderEntry>(object.get(), i < kStatic ? 0 : 1));
            culling.AddEntry(entries.back().get());
            if (i >= kStatic) velocity.push_back({speed(rng), 0.0f, speed(rng)});
            objects.push_back(std::move(object));
        }
        culling.RebuildIfDirty();
        // A battle camera looking across the field from above one edge.
        const vector3<float> eye{0.0f, 120.0f, -1300.0f};
        const vector3<float> target{100.0f, 0.0f, -600.0f};
        const vector3<float> up{0.0f, 1.0f, 0.0f};
        camera = std::make_unique<C_Camera>(&eye, &target, &up, 1.2f, 1.0f, 1500.0f);
        camera->Update();
        pulledBack = std::make_unique<C_Camera>(*camera);
        vector3<float> d = target - eye;
        d.SafeNormalize();
        const vector3<float> e2 = eye - d * SceneCulling::kPullBack;
        const vector3<float> t2 = target - d * SceneCulling::kPullBack;
        pulledBack->SetPosition(&e2);
        pulledBack->SetTarget(&t2);
        pulledBack->Update();
    }

    // Back and forth, so that the moving entries stay on the field however long the run.
    void Move() {
        if (++moves % 400 == 0) {
            for (vector3<float>& v : velocity) v = -v;
        }
        for (int i = 0; i < kMoving; ++i) {
            CDynamicObject* o = objects[static_cast<std::size_t>(kStatic + i)].get();
            o->Translate(velocity[static_cast<std::size_t>(i)]);
            // The scene's update brings moved objects' bounds up to date; neither loop pays for it.
            vector3<float> boxMax;
            vector3<float> boxMin;
            o->GetBoundingBox(boxMax, boxMin);
        }
    }

    std::int64_t Cull() {
        culling.ComputeVisibility(camera.get(), ++frame);
        const SceneCullingVisibility* v = culling.FindVisibility(camera.get());
        return v->visibleCount + v->movingVisible;
    }

    // Every entry on its own, as a scene without the tree would.
    std::int64_t BruteForce() {
        std::int64_t seen = 0;
        for (auto& e : entries) {
            const bool s = pulledBack->CullBox(SceneEntryBox(e.get())) != BOX_OUTSIDE;
            seen += s;
            e->SetState(s ? 1 : -1);
        }
        return seen;
    }

    bool Agree() {
        Cull();
        std::vector<int> states;
        for (auto& e : entries) states.push_back(e->GetState());
        BruteForce();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i]->GetState() != states[i]) return false;
        }
        return true;
    }
};

World& TheWorld() {
    static World world;
    return world;
}

bool Agree() {
    static const bool agree = TheWorld().Agree();
    return agree;
}

void BM_BruteForceCull(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        w.Move();
        benchmark::DoNotOptimize(w.BruteForce());
    }
    state.SetItemsProcessed(state.iterations() * (kStatic + kMoving));
}
BENCHMARK(BM_BruteForceCull)->Unit(benchmark::kMicrosecond);

void BM_SceneCulling(benchmark::State& state) {
    if (!Agree()) state.SkipWithError("scene culling and brute force disagree");
    World& w = TheWorld();
    for (auto _ : state) {
        w.Move();
        benchmark::DoNotOptimize(w.Cull());
    }
    state.SetItemsProcessed(state.iterations() * (kStatic + kMoving));
    const SceneCullingVisibility* v = w.culling.FindVisibility(w.camera.get());
    state.counters["visible"] = v ? v->visibleCount + v->movingVisible : 0;
    state.counters["box_tests"] = v ? v->boxTests : 0;
}
BENCHMARK(BM_SceneCulling)->Unit(benchmark::kMicrosecond);

void BM_Interleaved(benchmark::State& state) {
    if (!Agree()) state.SkipWithError("scene culling and brute force disagree");
    World& w = TheWorld();
    double cullNs = 0.0;
    double bruteNs = 0.0;
    for (auto _ : state) {
        w.Move();
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(w.Cull());
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(w.BruteForce());
        auto t2 = std::chrono::steady_clock::now();
        cullNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        bruteNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["cull_us_per_frame"] = cullNs * 1e-3 / n;
    state.counters["brute_force_us_per_frame"] = bruteNs * 1e-3 / n;
    state.counters["speedup"] = cullNs > 0.0 ? bruteNs / cullNs : 0.0;
}
BENCHMARK(BM_Interleaved)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
