// 1,000 material descriptions of 1 to 8 stages (random kinds, sources, addressing and coordinate
// sets, fixed seed) compiled into passes with CShader::Compile, against the floor of copying the
// same descriptions (T_ShaderDesc::CopyFrom: the data the compiler must at least read). Counters:
// microseconds per material compiled and copied, and their ratio. A second case weighs
// FindOrCreate lookups of those descriptions among the live materials they make (957 distinct),
// against a linear scan of the same materials, newest first, with the same tests (held, shared,
// equal description): the lookup FindOrCreate made before it was indexed. No device: the pass
// builder counts 8 samplers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

#include "Engine/Render/Shader.h"

namespace {

constexpr int kMaterials = 1000;

std::vector<T_ShaderDesc> MakeDescriptions() {
    std::mt19937 rng(20261213);
    std::vector<T_ShaderDesc> descs(kMaterials);
    for (T_ShaderDesc& d : descs) {
        d.cullMode = int(rng() % 3);
        const int stages = 1 + int(rng() % 8);
        for (int s = 0; s < stages; ++s) {
            T_ShaderStage stage;
            stage.colorSource = 0;  // diffuse: no texture lookups in the measurement
            stage.colorOp = int(rng() % 7);
            stage.alphaOp = int(rng() % 8);
            stage.addressMode = int(rng() % 3);
            stage.texCoordSet = int(rng() % 3) - 1;
            d.AddStage(stage);
        }
    }
    return descs;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_CompileMaterials(benchmark::State& state) {
    const std::vector<T_ShaderDesc> descs = MakeDescriptions();
    std::vector<TRefPtr<CShader>> materials;
    for (const T_ShaderDesc& d : descs) materials.push_back(CShader::Create(d));
    T_ShaderDesc copy;
    double compileTime = 0, copyTime = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (TRefPtr<CShader>& m : materials) m->Compile();
        auto t1 = std::chrono::steady_clock::now();
        for (const T_ShaderDesc& d : descs) {
            copy.CopyFrom(d);
            benchmark::DoNotOptimize(copy);
        }
        auto t2 = std::chrono::steady_clock::now();
        compileTime += Seconds(t1 - t0);
        copyTime += Seconds(t2 - t1);
        benchmark::ClobberMemory();
    }
    const double n = double(state.iterations()) * kMaterials;
    state.counters["us_per_compile"] = compileTime / n * 1e6;
    state.counters["us_per_copy"] = copyTime / n * 1e6;
    state.counters["compile_over_copy"] = copyTime > 0 ? compileTime / copyTime : 0;
    state.counters["passes_per_material"] = [&] {
        double passes = 0;
        for (const TRefPtr<CShader>& m : materials) passes += m->GetPassCount();
        return passes / kMaterials;
    }();
}
BENCHMARK(BM_CompileMaterials)->Unit(benchmark::kMillisecond);

void BM_FindOrCreateAmongLiveMaterials(benchmark::State& state) {
    const std::vector<T_ShaderDesc> descs = MakeDescriptions();
    std::vector<TRefPtr<CShader>> live;
    for (const T_ShaderDesc& d : descs) live.push_back(CShader::FindOrCreate(d));
    // The scan's list: distinct materials, newest first.
    std::vector<CShader*> newestFirst;
    for (auto it = live.rbegin(); it != live.rend(); ++it)
        if (std::find(newestFirst.begin(), newestFirst.end(), it->Get()) == newestFirst.end())
            newestFirst.push_back(it->Get());
    auto scan = [&](const T_ShaderDesc& d) -> CShader* {
        for (CShader* s : newestFirst)
            if (s->GetRefCount() > 0 && (s->GetFlags() & CResourceObject::FLAG_PRIVATE) == 0 && s->GetDesc().Equals(d))
                return s;
        return nullptr;
    };
    double lookupTime = 0, scanTime = 0;
    int mismatches = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (const T_ShaderDesc& d : descs) benchmark::DoNotOptimize(CShader::FindOrCreate(d));
        auto t1 = std::chrono::steady_clock::now();
        for (const T_ShaderDesc& d : descs) benchmark::DoNotOptimize(scan(d));
        auto t2 = std::chrono::steady_clock::now();
        lookupTime += Seconds(t1 - t0);
        scanTime += Seconds(t2 - t1);
    }
    for (const T_ShaderDesc& d : descs) mismatches += CShader::FindOrCreate(d).Get() != scan(d);
    const double n = double(state.iterations()) * kMaterials;
    state.counters["us_per_lookup"] = lookupTime / n * 1e6;
    state.counters["us_per_linear_scan"] = scanTime / n * 1e6;
    state.counters["scan_over_lookup"] = lookupTime > 0 ? scanTime / lookupTime : 0;
    state.counters["live_materials"] = CShader::GetLiveCount();
    state.counters["answers_differing"] = mismatches;
}
BENCHMARK(BM_FindOrCreateAmongLiveMaterials)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
