// One frame of the automatic-battle presentation (CMANBattleScene::Update, headless): 17 actors in
// every one of the 24 maps, both bomb lists full and the three torpedoes of each side running, at
// a fixed progress of 0.45 (gunfire, flak, smoke and the torpedo wakes all on). The same frame is
// measured with the effect and sound calls stubbed (they return at once) and with them going to
// the data-driven effects manager loaded from the built game folder and to the sound hook; the
// second case reports its time over the first's as ratio_to_stubbed: the cost of the effects.
// Between frames, outside the timing (in both cases), the effects run their 50 ms so that their
// slots free up as in the game.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BattleSceneBenchSupport.h"
#include "Engine/Effects/VisualFXManager.h"
#include "Engine/Render/Camera.h"
#include "Engine/Scene/EffectKeeper.h"
#include "Engine/Scene/SceneManager.h"

namespace {

struct UpdateBenchKeeperScene : korvex::ISceneManager {
    void Render(unsigned int) override {}
    void Update(unsigned int) override {}
    bool ReleaseDeviceObjects() override { return true; }
    bool RestoreDeviceObjects() override { return true; }
};

constexpr std::uint32_t kFrameClock = 3150;  // progress 0.45 at 1 / 7000 per ms
double g_stubbedMicroseconds = 0.0;

bool LoadEffectDefinitions() {
    static int loaded = -1;
    if (loaded < 0) {
        loaded = 0;
#ifdef ZRHAB_GAME_DIR
        if (chdir(ZRHAB_GAME_DIR) == 0) {
            CVisualFXManager::GetInstancePtr()->LoadForBattle();
            loaded = CVisualFXManager::GetInstancePtr()->GetDefinitionCount() > 0 ? 1 : 0;
        }
#endif
        if (!loaded) std::fprintf(stderr, "BattleSceneUpdateBench: no effect definitions; effects start nothing\n");
    }
    return loaded == 1;
}

void RunUpdates(benchmark::State& state, bool stub) {
    if (GetSceneManagerStack().empty()) PushSceneManager(new UpdateBenchKeeperScene());
    const bool definitions = stub ? false : LoadEffectDefinitions();
    scenebench::CBenchSceneServices services(stub);
    auto scene = std::make_unique<CMANBattleScene>(&services);
    scenebench::FillScene(*scene, CMANBattleScene::kStateAirVsAir, [](int, int) { return -1; });
    vector3<float> eye = scene->battlePosition * 1.09f, target = scene->battlePosition;
    vector3<float> up{0.0f, 1.0f, 0.0f};
    scene->camera = new C_Camera(&eye, &target, &up, 45.0f, 0.1f, 1000.0f);
    services.clock = 0;
    scene->Update(true);
    // Frames up to the measured progress: the bombs and torpedoes are launched, the losses fall.
    for (std::uint32_t t = 50; t <= kFrameClock; t += 50) {
        services.clock = t;
        scene->Update(false);
        if (!stub) CVisualFXManager::GetInstancePtr()->Control(50);
    }
    // Torpedoes keep running at a fixed clock: their age stays below the hit.
    for (CMANBattleScene::TActorList* list : {&scene->attackerTorpedoes, &scene->defenderTorpedoes})
        for (TBattleSceneActor* torpedo : *list) torpedo->pathStart = scene->progress;
    const long long effectsBefore = services.effects, soundsBefore = services.sounds;
    long long frames = 0;
    for (auto _ : state) {
        scene->Update(false);
        ++frames;
        // Both cases pause alike, so the pause's own cost cancels in the ratio.
        state.PauseTiming();
        GetSceneManager()->GetEffectKeeper()->Update(50);
        CVisualFXManager::GetInstancePtr()->Control(50);
        state.ResumeTiming();
    }
    const double n = frames ? double(frames) : 1.0;
    state.counters["actors"] = double(scene->CountSideActors(0) + scene->CountSideActors(1));
    state.counters["torpedoes"] = double(scene->attackerTorpedoes.size() + scene->defenderTorpedoes.size());
    state.counters["effect_calls_per_frame"] = double(services.effects - effectsBefore) / n;
    state.counters["sound_calls_per_frame"] = double(services.sounds - soundsBefore) / n;
    if (!stub) {
        state.counters["definitions_loaded"] = definitions ? 1.0 : 0.0;
        state.counters["running_effects"] = double(CVisualFXManager::GetInstancePtr()->GetActiveEffectCount());
    }
    delete scene->camera;
    scene->camera = nullptr;
    scene.reset();
}

void BM_SceneUpdateStubbed(benchmark::State& state) { RunUpdates(state, true); }

void BM_SceneUpdateWithEffects(benchmark::State& state) { RunUpdates(state, false); }

// Google Benchmark reports the per-iteration times; the ratio needs the stubbed mean, which the
// reporter below keeps.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        std::vector<Run> out = runs;
        for (Run& run : out) {
            const double us = run.GetAdjustedRealTime();  // both cases in microseconds
            if (run.benchmark_name().find("Stubbed") != std::string::npos) g_stubbedMicroseconds = us;
            else if (g_stubbedMicroseconds > 0.0) run.counters["ratio_to_stubbed"] = us / g_stubbedMicroseconds;
        }
        ConsoleReporter::ReportRuns(out);
    }
};

}  // namespace

// A fixed count: the effects' own frame between updates is outside the timing and far longer.
BENCHMARK(BM_SceneUpdateStubbed)->Unit(benchmark::kMicrosecond)->Iterations(400);
BENCHMARK(BM_SceneUpdateWithEffects)->Unit(benchmark::kMicrosecond)->Iterations(400);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
