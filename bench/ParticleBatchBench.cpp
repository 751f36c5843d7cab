// 20,000 billboard particles a frame on Mesa (EGL surfaceless, 1024x768) through the particle atlas
// batcher, with the shipped billboard programs and the generated atlas, as 200 effects of 100
// particles: each effect picks its alignment (camera-facing, stretched, oriented in turn) and its
// blend (every other one additive), appends its particles, and the batcher draws whenever the
// alignment or the blend changes.
// - "interleaved": effects in that mixed order, every effect a state change: at least one draw each;
// - "grouped": the same particles with the effects ordered by alignment and blend (what a renderer
//   free to reorder could do): the fewest draws, 66, 50 or 40 particles each.
// Reported: milliseconds a frame (the GPU finished inside the time) and draws a frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <vector>

#include "BenchSupport.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Effects/EffectBattleResources.h"
#include "Engine/Effects/LWParticleRenderer.h"
#include "Engine/Effects/ParticleDataManager.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Frame.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Scene/SceneManager.h"
#include "Services/Log.h"
#include "tools/MediaGen/ParticleTextures.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kEffects = 200;
constexpr int kPerEffect = 100;

// The registers lie flat, so particle p starts at p * (3 + alignment). MakeEffects writes this
// layout and Frame copies it out unchanged, so the two have to agree on the register count and
// order.
struct Effect {
    int alignment;
    int blend;
    std::vector<TParticleFloat4> constants;  // kPerEffect x (3 + alignment) registers
};

std::vector<Effect> MakeEffects() {
    // A fixed seed gives the same particles on each run of the same build. One more or one fewer
    // draw from rng in the loop below would shift the values that follow it.
    std::mt19937 rng(20261215);
    std::uniform_real_distribution<float> pos(-60.0f, 60.0f), unit(0.0f, 1.0f);
    std::vector<Effect> effects(kEffects);
    const float cellU[] = {0.0f, 0.125f, 0.25f, 0.375f}, cellV[] = {0.0f, 0.25f};
    for (int e = 0; e < kEffects; ++e) {
        Effect& effect = effects[std::size_t(e)];
        // The pairs repeat every six effects: (0,1), (1,3), (2,1), (0,3), (1,1), (2,3). Neighbours
        // therefore differ in both values, which makes the interleaved order change state at every
        // effect.
        effect.alignment = e % 3;
        effect.blend = e % 2 ? 3 : 1;
        const int k = 3 + effect.alignment;
        for (int p = 0; p < kPerEffect; ++p) {
            // The camera sits at z = -150 looking at the origin, so z within -30 to 30 puts the
            // particles 120 to 180 units deep, well between its planes at 1 and 1000.
            const float x = pos(rng), y = pos(rng) * 0.6f, z = pos(rng) * 0.5f;
            effect.constants.push_back({x, y, z, 0.2f + 0.4f * unit(rng)});  // a few pixels: the batching, not the fill
            effect.constants.push_back({unit(rng), unit(rng), unit(rng), 0.7f});
            effect.constants.push_back({unit(rng) * 6.28f, cellU[rng() % 4], cellV[rng() % 2], 0.0f});
            // Alignment 1 adds this register, and alignment 2 adds this one and the next, giving 4
            // and 5 in all.
            if (k >= 4) effect.constants.push_back({x + 0.5f, y - 1.0f, z, 0.0f});
            if (k == 5) effect.constants.push_back({0.0f, 1.0f, 0.0f, 0.0f});
        }
    }
    return effects;
}

// Open changes process-wide state (current folder, loose-file mode, texture device) and Close puts
// it back. There is no destructor, so Run has to call Close on the failure path as well.
struct Scene {
    HWND window = nullptr;
    C_Video* video = nullptr;
    korvex::ISceneManager* scene = nullptr;
    fs::path folder, previous;
    IDirect3DQuery9* fence = nullptr;

    bool Open() {
        C_Log::GetInstancePtr()->SetMessageBoxes(false);
        folder = fs::temp_directory_path() / "zrhab-particle-bench";
        std::error_code ec;
        // Clears what a run that never reached Close left behind; a folder that does not exist is
        // no error here.
        fs::remove_all(folder, ec);
        fs::create_directories(folder / "RTS" / "Textures" / "Misc" / "Particles");
        for (const char* sub : {"KorvexSys/Shaders", "Shaders"}) {
            fs::create_directories(folder / sub);
            fs::copy(fs::path(ZRHAB_SOURCE_DIR) / "data" / sub, folder / sub,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
        }
        const fs::path particles = folder / "RTS" / "Textures" / "Misc" / "Particles";
        loadingpictures::WriteBytes(particles / particletextures::kAtlasPicture,
                                    loadingpictures::EncodeTga(particletextures::Atlas()));
        const std::string text = particletextures::AtlasDescriptionText();
        loadingpictures::WriteBytes(particles / particletextures::kAtlasDescription,
                                    std::vector<uint8_t>(text.begin(), text.end()));
        // Saved before the change of folder, because Close returns to it and takes an empty path
        // to mean that Open never got this far.
        previous = fs::current_path();
        fs::current_path(folder);
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        ClearLoosePathCache();
        if (!benchsupport::OpenGLVideo("ParticleBatchBench", kWidth, kHeight, &window, &video)) return false;
        CTexture::SetDevice(video->GetDevice());
        auto* resources = new CResourceManager();
        resources->RestoreDeviceResources();
        scene = new korvex::ISceneManager();
        InitSceneSystem(resources, scene, nullptr);
        const vector3<float> eye{0.0f, 0.0f, -150.0f}, target{0.0f, 0.0f, 0.0f}, up{0.0f, 1.0f, 0.0f};
        scene->PushCamera(new C_Camera(&eye, &target, &up, 1.0f, 1.0f, 1000.0f));
        auto battle = std::make_unique<CEffectBattleResources>();
        // The plain pointer is taken before the move hands the object over; it is needed below to
        // ask whether the atlas was loaded.
        CEffectBattleResources* loaded = battle.get();
        resources->SetBattleResources(std::move(battle));
        resources->ReleaseBattleResources();
        if (!resources->LoadBattleResources(1, 1.0f) || !loaded->AtlasLoaded()) return false;
        // Created last, so a true result also means that Frame has a fence to wait on.
        return SUCCEEDED(video->GetDevice()->CreateQuery(D3DQUERYTYPE_EVENT, &fence));
    }
    // Also runs after an Open that stopped halfway, hence the null checks. The fence goes before
    // the video it was created from, and the current folder is restored before the temporary one
    // is deleted.
    void Close() {
        if (fence) fence->Release();
        if (scene) ReleaseSceneSystem();
        CPixelShader::Reset();
        CVertexShader::Reset();
        CTexture::SetDevice(nullptr);
        if (video) C_Video::Release();
        if (window) DestroyWindow(window);
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
        std::error_code ec;
        if (!previous.empty()) fs::current_path(previous, ec);
        fs::remove_all(folder, ec);
    }

    // One frame of the effects in the given order; the draws it took.
    int Frame(const std::vector<const Effect*>& order) {
        CParticleDataManager* particles = CParticleDataManager::PeekInstance();
        // The counter runs on from frame to frame, so the frame's draws are the difference from
        // this value.
        const int before = particles->GetDrawCount();
        BeginFrame();
        particles->BeginRender(1, false);
        for (const Effect* e : order) {
            particles->SetAlignment(e->alignment);
            particles->SetBlendMode(e->blend);
            const int k = 3 + e->alignment;
            for (int p = 0; p < kPerEffect; ++p)
                if (TParticleFloat4* c = particles->AllocParticle())
                    std::copy_n(&e->constants[std::size_t(p * k)], k, c);
        }
        // Particles of the last effect may still be waiting; they have to be drawn before the
        // frame ends and the counter is read.
        particles->Flush();
        EndFrameScene();
        // Without the wait the clock could stop while the GPU is still working, and that work
        // would fall into the next frame's time.
        benchsupport::WaitForDevice(fence);
        return particles->GetDrawCount() - before;
    }
};

void Run(benchmark::State& state, bool grouped) {
    // Built once and shared by both benchmarks, so they draw identical particles. The pointers in
    // order stay valid because the vector is never changed.
    static const std::vector<Effect> effects = MakeEffects();
    std::vector<const Effect*> order;
    for (const Effect& e : effects) order.push_back(&e);
    if (grouped)
        std::stable_sort(order.begin(), order.end(), [](const Effect* a, const Effect* b) {
            // Alignment first, then blend, leaves six runs of equal state. The first, (0,1), holds
            // effects 0, 6, ... 198: 34 effects, or 3,400 particles.
            return a->alignment != b->alignment ? a->alignment < b->alignment : a->blend < b->blend;
        });
    Scene scene;
    if (!scene.Open()) {
        scene.Close();
        state.SkipWithError("no OpenGL device or no billboard resources");
        return;
    }
    int draws = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Overwritten each time, so the counter reports the last frame; every frame submits the
        // same order.
        draws = scene.Frame(order);
        seconds += benchsupport::Seconds(start);
    }
    state.counters["ms_per_frame"] = 1000.0 * seconds / double(state.iterations());
    state.counters["draws_per_frame"] = draws;
    state.counters["particles"] = kEffects * kPerEffect;
    scene.Close();
}

void BM_BillboardsInterleaved(benchmark::State& state) { Run(state, false); }
void BM_BillboardsGrouped(benchmark::State& state) { Run(state, true); }

// The fixed count keeps the library from calling Run again with growing counts to settle on one,
// which would rebuild the whole scene each time.
BENCHMARK(BM_BillboardsInterleaved)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_BillboardsGrouped)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
