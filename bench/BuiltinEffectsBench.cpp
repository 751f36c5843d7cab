// Starting and clearing built-in effects with the slot table 99% full: the manager's linear search
// for a free slot against a free list of slot indices.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Engine/Effects/VisualEffectsManager.h"
#include "Engine/Scene/SceneManager.h"

namespace {

struct BenchScene : korvex::ISceneManager {
    void Render(unsigned int) override {}
    void Update(unsigned int) override {}
    bool ReleaseDeviceObjects() override { return true; }
    bool RestoreDeviceObjects() override { return true; }
};

constexpr int kSlots = CVisualEffectsManager::kEffectSlots;
constexpr int kHeld = kSlots * 99 / 100;  // 1485 running effects
constexpr int kStarts = 1000000;

// The free slots are the last ones, so the search walks 1485 in-use flags before it finds one.
std::vector<std::uint8_t> FullTable() {
    std::vector<std::uint8_t> used(kSlots, 0);
    for (int i = 0; i < kHeld; ++i) used[static_cast<std::size_t>(i)] = 1;
    return used;
}

// The whole start through the manager (an empty kind: a pooled group handed to the keeper).
void BM_ManagerStartAndClear(benchmark::State& state) {
    PushSceneManager(new BenchScene());
    CVisualEffectsManager* manager = CVisualEffectsManager::GetInstancePtr();
    manager->Init();
    const std::vector<std::uint8_t> used = FullTable();
    for (int i = 0; i < kSlots; ++i)
        if (used[static_cast<std::size_t>(i)]) manager->CreateEffect(i, 10, {}, {}, {}, {}, {}, -1, 1.0f, 0, nullptr);
    for (auto _ : state) {
        const std::int32_t slot = manager->CreateEffect(-1, 10, {}, {}, {}, {}, {}, -1, 1.0f, 0, nullptr);
        benchmark::DoNotOptimize(slot);
        manager->GetSlot(slot)->Clear();
    }
    state.SetItemsProcessed(state.iterations());
    CVisualEffectsManager::ReleaseInstance();
    while (!GetSceneManagerStack().empty()) PopSceneManager();
}
BENCHMARK(BM_ManagerStartAndClear)->Iterations(kStarts);

// The slot choice alone, as the manager makes it: the first slot whose in-use flag is clear.
void BM_LinearScanStartAndClear(benchmark::State& state) {
    std::vector<std::uint8_t> used = FullTable();
    for (auto _ : state) {
        int slot = -1;
        for (int i = 0; i < kSlots; ++i)
            if (!used[static_cast<std::size_t>(i)]) {
                slot = i;
                break;
            }
        used[static_cast<std::size_t>(slot)] = 1;
        benchmark::DoNotOptimize(slot);
        used[static_cast<std::size_t>(slot)] = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LinearScanStartAndClear)->Iterations(kStarts);

// The search over the manager's own slot records (their in-use flags lie one record apart).
void BM_SlotRecordScan(benchmark::State& state) {
    std::vector<CVisualEffectInstance> slots(kSlots);
    const std::vector<std::uint8_t> used = FullTable();
    for (int i = 0; i < kSlots; ++i) slots[static_cast<std::size_t>(i)].inUse = used[static_cast<std::size_t>(i)];
    for (auto _ : state) {
        int slot = -1;
        for (int i = 0; i < kSlots; ++i)
            if (!slots[static_cast<std::size_t>(i)].inUse) {
                slot = i;
                break;
            }
        slots[static_cast<std::size_t>(slot)].inUse = 1;
        benchmark::DoNotOptimize(slot);
        slots[static_cast<std::size_t>(slot)].inUse = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SlotRecordScan)->Iterations(kStarts);

// The same with a stack of free slot indices: constant time either way.
void BM_FreeListStartAndClear(benchmark::State& state) {
    std::vector<std::uint8_t> used = FullTable();
    std::vector<std::int32_t> free;
    for (int i = kSlots - 1; i >= 0; --i)
        if (!used[static_cast<std::size_t>(i)]) free.push_back(i);
    for (auto _ : state) {
        const std::int32_t slot = free.back();
        free.pop_back();
        used[static_cast<std::size_t>(slot)] = 1;
        benchmark::DoNotOptimize(slot);
        used[static_cast<std::size_t>(slot)] = 0;
        free.push_back(slot);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FreeListStartAndClear)->Iterations(kStarts);

}  // namespace

BENCHMARK_MAIN();
