// 50 particle systems of about 300 live particles each (60 births a second, 5 s particles with
// colour and size curves, a birth cone, acceleration and spin), stepped at 33 ms frames:
// - BM_ParticleSystemsUpdate: the update of every system as the keeper runs it, per frame;
// - BM_ParticleSystemsUpdateHidden: the same systems culled (straight motion only).
// Counters: live particles per frame. The systems are warmed up to their steady count first.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Comun/Randomizer.h"
#include "Engine/Effects/ParticleSystem.h"

namespace {

constexpr int kSystems = 50;
constexpr std::uint32_t kFrameMs = 33;

TParticleSystemParams SmokeEmitter(int i) {
    TParticleSystemParams e;
    e.Lifetime = -1;
    e.nParticles = 60;
    e.Pos.center = {static_cast<float>(i % 10) * 20.0f, 0.0f, static_cast<float>(i / 10) * 20.0f};
    e.Pos.radius = 1.5f;
    e.VelSpread = 0.15f;
    e.AccelSpread = 0.05f;
    e.MinSelfRot = -3.14f;
    e.MaxSelfRot = 3.14f;
    e.MinSelfRotSpeed = -0.5f;
    e.MaxSelfRotSpeed = 0.5f;
    e.MaxInitScaleAle = 0.3f;
    return e;
}

TParticleParams SmokeParticle() {
    TParticleParams p;
    p.Lifetime = 5000;
    p.DirLinearSpeed = {0.2f, 0.96f, 0.0f};
    p.LinearSpeed = 4.0f;
    p.DirLinearAccel = {1.0f, 0.0f, 0.0f};
    p.LinearAccel = 0.5f;
    p.Graze = 0.3f;
    p.InitColor = 0xC0404040u;
    p.InterColor = 0x80606060u;
    p.EndColor = 0x00808080u;
    p.ColorFlags = kCurveThreePoint;
    p.PercentChangeColor = 0.3f;
    p.InitScale = 1.0f;
    p.InterScale = 3.0f;
    p.EndScale = 6.0f;
    p.PercentChangeScale = 0.4f;
    p.ScaleFlags = kCurveThreePoint;
    p.TransparencyType = 1;
    FillParticleColorFloats(p);
    return p;
}

struct Systems {
    std::vector<std::unique_ptr<C_ParticleSystem>> list;
    explicit Systems(bool visible) {
        SeedRandomGenerators(5);
        const TParticleParams particle = SmokeParticle();
        for (int i = 0; i < kSystems; ++i) {
            list.push_back(std::make_unique<C_ParticleSystem>());
            list.back()->Init(SmokeEmitter(i), particle, 0, 0, 1.0f);
            list.back()->SetVisible(visible);
        }
        for (int frame = 0; frame < 200; ++frame) Step();
    }
    void Step() {
        for (auto& s : list) s->Update(kFrameMs);
    }
    double Live() const {
        double n = 0;
        for (const auto& s : list) n += s->GetParticleCount();
        return n;
    }
};

void Run(benchmark::State& state, bool visible) {
    Systems systems(visible);
    for (auto _ : state) {
        systems.Step();
        benchmark::ClobberMemory();
    }
    state.counters["particles"] = systems.Live();
}

void BM_ParticleSystemsUpdate(benchmark::State& state) { Run(state, true); }
void BM_ParticleSystemsUpdateHidden(benchmark::State& state) { Run(state, false); }

BENCHMARK(BM_ParticleSystemsUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticleSystemsUpdateHidden)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
