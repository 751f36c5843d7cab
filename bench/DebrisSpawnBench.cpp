// Debris spawns in the 2000-piece pool of CRTSPhysicElementsManager at 10, 90 and 99 % full: the
// pool's own search (from the slot after the last one used, wrapping) against a free-list stack of
// slots. Each spawn is paired with the release of a random piece so the fill stays put; both
// variants do the same work on the same pool elements (a new model attached, the piece started)
// and differ only in how the free slot is found. "pool_over_freelist" is the pool's time over the
// stack's (above 1: the pool's search costs more).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "Config/Config.h"
#include "Engine/Scene/DynamicObject.h"
#include "Rts/RTSPhysicElementsManager.h"

namespace {

// No scene, flat ground: the spawn's own work only.
class DebrisBenchWorld final : public IRTSPhysicElementServices {
public:
    float GetGroundHeight(float, float) override { return 0.0f; }
    bool GetWaterLevel(float&) override { return false; }
    korvex::ISceneManager* AddToScene(CDynamicObject*) override { return nullptr; }
    void RemoveFromScene(CDynamicObject*, korvex::ISceneManager*) override {}
};

constexpr int kPairsPerBatch = 1000;

struct DebrisBenchPool {
    DebrisBenchWorld world;
    CRTSPhysicElementsManager* debris = nullptr;
    std::vector<int> occupied;
    std::mt19937 random{1944};

    explicit DebrisBenchPool(int percent) {
        CRTSPhysicElementsManager::ReleaseInstance();
        CRTSPhysicElementsManager::SetServices(&world);
        C_Config::GetInstancePtr()->LOAD_PHYSIC_ELEMENTS = false;
        debris = CRTSPhysicElementsManager::GetInstancePtr();
        debris->Init();
        // Fill the pool, then free pieces at random down to the fill.
        for (int i = 0; i < CRTSPhysicElementsManager::kPoolSize; ++i) occupied.push_back(Spawn());
        const std::size_t keep = static_cast<std::size_t>(CRTSPhysicElementsManager::kPoolSize * percent / 100);
        while (occupied.size() > keep) ReleaseRandom();
    }
    ~DebrisBenchPool() {
        CRTSPhysicElementsManager::ReleaseInstance();
        CRTSPhysicElementsManager::SetServices(nullptr);
    }
    int Spawn() { return debris->Spawn(std::make_unique<CDynamicObject>(), 3, 10.0f, 5.0f, 10.0f, false, 1); }
    // Frees a random piece; its slot.
    int ReleaseRandom() {
        const std::size_t i = random() % occupied.size();
        const int slot = occupied[i];
        occupied[i] = occupied.back();
        occupied.pop_back();
        debris->GetElement(slot)->Release(world);
        return slot;
    }
};

// The same pairs with the free slots kept on a stack.
struct DebrisFreeList {
    std::vector<int> free;
    explicit DebrisFreeList(const CRTSPhysicElementsManager& debris) {
        for (int s = CRTSPhysicElementsManager::kPoolSize - 1; s >= 0; --s)
            if (debris.GetElement(s)->IsFree()) free.push_back(s);
    }
    int Spawn(DebrisBenchPool& pool) {
        if (free.empty()) return -1;
        const int slot = free.back();
        free.pop_back();
        CRTSPhysicElement& element = *pool.debris->GetElement(slot);
        element.Attach(std::make_unique<CDynamicObject>(), pool.world.AddToScene(nullptr));
        element.Start(slot, 3, {10.0f, 5.0f, 10.0f}, false, 1, 0, pool.world);
        return slot;
    }
};

void BM_DebrisSpawn(benchmark::State& state) {
    const int percent = static_cast<int>(state.range(0));
    using Clock = std::chrono::steady_clock;
    double poolSeconds = 0.0, listSeconds = 0.0;
    std::int64_t spawns = 0;
    DebrisBenchPool pool(percent);
    for (auto _ : state) {
        // The pool's search.
        auto t0 = Clock::now();
        for (int i = 0; i < kPairsPerBatch; ++i) {
            pool.ReleaseRandom();
            const int slot = pool.Spawn();
            if (slot < 0) {
                state.SkipWithError("the pool found no free slot");
                return;
            }
            pool.occupied.push_back(slot);
        }
        auto t1 = Clock::now();
        poolSeconds += std::chrono::duration<double>(t1 - t0).count();
        // The stack, from the pool as the search left it.
        DebrisFreeList list(*pool.debris);
        t0 = Clock::now();
        for (int i = 0; i < kPairsPerBatch; ++i) {
            list.free.push_back(pool.ReleaseRandom());
            const int slot = list.Spawn(pool);
            if (slot < 0) {
                state.SkipWithError("the stack found no free slot");
                return;
            }
            pool.occupied.push_back(slot);
        }
        t1 = Clock::now();
        listSeconds += std::chrono::duration<double>(t1 - t0).count();
        spawns += kPairsPerBatch;
    }
    state.counters["pool_spawns_per_s"] = static_cast<double>(spawns) / poolSeconds;
    state.counters["freelist_spawns_per_s"] = static_cast<double>(spawns) / listSeconds;
    state.counters["pool_over_freelist"] = poolSeconds / listSeconds;
}
BENCHMARK(BM_DebrisSpawn)->Arg(10)->Arg(90)->Arg(99)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
