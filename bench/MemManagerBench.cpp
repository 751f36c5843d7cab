// Allocation throughput of the memory manager against plain malloc/free in the same run.
// Each manager row carries "vs_malloc" and "vs_glibc": its time per operation over that of the
// reference rows of the same pattern (below 1 is faster). The "Glibc" rows call the C library's own allocator even where the shared
// mimalloc has taken over malloc for the whole process, so one run compares against both.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "Services/MemManager.h"

#if ZRHAB_USE_MIMALLOC
#include <mimalloc.h>
#endif

namespace {

enum Allocator { ALLOC_MANAGER, ALLOC_MALLOC, ALLOC_GLIBC };

struct ManagerApi {
    static void* Alloc(std::size_t size) { return LowFragMemManager::GetInstancePtr()->Alloc(size, false); }
    static void Free(void* block) { LowFragMemManager::GetInstancePtr()->Free(block); }
};
struct MallocApi {
    static void* Alloc(std::size_t size) { return std::malloc(size); }
    static void Free(void* block) { std::free(block); }
};
struct GlibcApi {
    using MallocFn = void* (*)(std::size_t);
    using FreeFn = void (*)(void*);
    static inline MallocFn s_malloc = std::malloc;
    static inline FreeFn s_free = std::free;

    // Looked up in the C library itself: a preloaded or linked allocator cannot intercept these.
    static void Bind()
    {
        if (void* libc = dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD)) {
            auto m = reinterpret_cast<MallocFn>(dlsym(libc, "malloc"));
            auto f = reinterpret_cast<FreeFn>(dlsym(libc, "free"));
            if (m && f) {
                s_malloc = m;
                s_free = f;
            }
        }
    }
    static void* Alloc(std::size_t size) { return s_malloc(size); }
    static void Free(void* block) { s_free(block); }
};

// Nanoseconds per operation of the last reference runs of each pattern, for the manager rows' ratios.
std::map<std::string, double>& ReferenceTimes(Allocator allocator)
{
    static std::map<std::string, double> times[3];
    return times[allocator];
}

void Report(benchmark::State& state, Allocator allocator, const std::string& pattern, double seconds,
            std::int64_t operations)
{
    state.SetItemsProcessed(operations);
    const double ns = operations > 0 ? seconds * 1e9 / static_cast<double>(operations) : 0.0;
    state.counters["ns_per_op"] = ns;
    if (allocator != ALLOC_MANAGER) {
        ReferenceTimes(allocator)[pattern] = ns;
        return;
    }
    const auto ratio = [&](Allocator reference, const char* name) {
        const auto it = ReferenceTimes(reference).find(pattern);
        if (it != ReferenceTimes(reference).end() && it->second > 0) state.counters[name] = ns / it->second;
    };
    ratio(ALLOC_MALLOC, "vs_malloc");
    ratio(ALLOC_GLIBC, "vs_glibc");
}

constexpr std::size_t kGameSizes[] = {16, 24, 48, 64, 128, 256, 1024, 4096, 20 * 1024, 70 * 1024, 300 * 1024};

// A batch of blocks of one size allocated, touched and released: one operation is one pair.
template <class Api>
void BatchOfOneSize(benchmark::State& state, Allocator allocator)
{
    const auto size = static_cast<std::size_t>(state.range(0));
    constexpr int kBatch = 32;
    void* blocks[kBatch];
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (void*& block : blocks) {
            block = Api::Alloc(size);
            static_cast<char*>(block)[0] = 1;
            benchmark::DoNotOptimize(block);
        }
        for (void* block : blocks) Api::Free(block);
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    Report(state, allocator, "size" + std::to_string(size), elapsed.count(),
           static_cast<std::int64_t>(state.iterations()) * kBatch);
}

// 1000 live blocks; every operation frees one at random and allocates a new one in its place, the
// sizes drawn from the game mix (small ones far more often). Fixed seed: same sequence every run.
struct WorkingSetPlan {
    static constexpr int kLive = 1000;
    static constexpr int kSteps = 1 << 16;
    std::vector<std::uint16_t> slots;
    std::vector<std::uint32_t> sizes;

    WorkingSetPlan()
    {
        std::mt19937 rng(20240611);
        // Weights per size of kGameSizes: most blocks are small strings, nodes and arrays.
        std::discrete_distribution<int> pick({14, 14, 14, 12, 10, 8, 6, 4, 2, 1, 1});
        std::uniform_int_distribution<int> slot(0, kLive - 1);
        for (int i = 0; i < kSteps; ++i) {
            slots.push_back(static_cast<std::uint16_t>(slot(rng)));
            sizes.push_back(static_cast<std::uint32_t>(kGameSizes[pick(rng)]));
        }
    }
};

const WorkingSetPlan& Plan()
{
    static const WorkingSetPlan plan;
    return plan;
}

template <class Api>
void WorkingSet(benchmark::State& state, Allocator allocator)
{
    const WorkingSetPlan& plan = Plan();
    std::vector<void*> live(WorkingSetPlan::kLive);
    for (int i = 0; i < WorkingSetPlan::kLive; ++i) live[i] = Api::Alloc(plan.sizes[i]);
    std::size_t step = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        void*& block = live[plan.slots[step]];
        Api::Free(block);
        block = Api::Alloc(plan.sizes[step]);
        static_cast<char*>(block)[0] = 1;
        benchmark::DoNotOptimize(block);
        step = (step + 1) & (WorkingSetPlan::kSteps - 1);
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    for (void* block : live) Api::Free(block);
    Report(state, allocator, "workingset", elapsed.count(), static_cast<std::int64_t>(state.iterations()));
}

// The reference rows of each pattern run first so the manager row can print its ratios.
void BM_Batch_Malloc(benchmark::State& state) { BatchOfOneSize<MallocApi>(state, ALLOC_MALLOC); }
void BM_Batch_Manager(benchmark::State& state) { BatchOfOneSize<ManagerApi>(state, ALLOC_MANAGER); }
void BM_Batch_Glibc(benchmark::State& state) { BatchOfOneSize<GlibcApi>(state, ALLOC_GLIBC); }
void BM_WorkingSet_Malloc(benchmark::State& state) { WorkingSet<MallocApi>(state, ALLOC_MALLOC); }
void BM_WorkingSet_Manager(benchmark::State& state) { WorkingSet<ManagerApi>(state, ALLOC_MANAGER); }
void BM_WorkingSet_Glibc(benchmark::State& state) { WorkingSet<GlibcApi>(state, ALLOC_GLIBC); }

void RegisterAll()
{
    for (std::size_t size : kGameSizes) {
        const auto arg = static_cast<std::int64_t>(size);
        benchmark::RegisterBenchmark("BM_Batch_Malloc", BM_Batch_Malloc)->Arg(arg);
        benchmark::RegisterBenchmark("BM_Batch_Glibc", BM_Batch_Glibc)->Arg(arg);
        benchmark::RegisterBenchmark("BM_Batch_Manager", BM_Batch_Manager)->Arg(arg);
    }
    benchmark::RegisterBenchmark("BM_WorkingSet_Malloc", BM_WorkingSet_Malloc);
    benchmark::RegisterBenchmark("BM_WorkingSet_Glibc", BM_WorkingSet_Glibc);
    benchmark::RegisterBenchmark("BM_WorkingSet_Manager", BM_WorkingSet_Manager);
}

}  // namespace

int main(int argc, char** argv)
{
#if ZRHAB_USE_MIMALLOC
    // Linking the shared mimalloc also binds malloc to it; say so, since the malloc rows then
    // measure mimalloc too.
    void* probe = std::malloc(64);
    benchmark::DoNotOptimize(probe);
    const bool mallocIsMimalloc = mi_is_in_heap_region(probe);
    std::free(probe);
    benchmark::AddCustomContext("manager_backend", "mimalloc");
    benchmark::AddCustomContext("malloc_backend", mallocIsMimalloc ? "mimalloc" : "glibc");
#else
    benchmark::AddCustomContext("manager_backend", "glibc");
    benchmark::AddCustomContext("malloc_backend", "glibc");
#endif
    GlibcApi::Bind();
    void* probeGlibc = GlibcApi::Alloc(64);
#if ZRHAB_USE_MIMALLOC
    benchmark::AddCustomContext("glibc_rows", mi_is_in_heap_region(probeGlibc) ? "mimalloc" : "glibc");
#endif
    GlibcApi::Free(probeGlibc);
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
