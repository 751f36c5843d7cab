// A campaign frame with the automatic-battle presentation on Mesa (no display), 1024x768, in the
// built game folder: the globe drawn from the presentation's camera, then one presentation update
// and its drawing (17 unit models in each of the 24 maps, the bombs in flight, the flags). The
// reference is the same globe frame from the same camera without the presentation; the
// presentation's case reports its time over the reference's as ratio_to_globe. An event query
// waited on with a flush ends each frame, so the GPU work is inside the time.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BattleSceneBenchSupport.h"
#include "BenchSupport.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Frame.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/CampaignSceneManager.h"
#include "Engine/Scene/ModelLoader.h"
#include "Engine/Scene/ObjectFactory.h"
#include "Engine/Scene/SceneManager.h"
#include "Manager/MANBuildingManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANUnitDataManager.h"
#include "Manager/Scene/GlobeCamera.h"
#include "Manager/Scene/MANScene.h"
#include "Platform/D3D9/GL/GLCallCounter.h"
#include "Shell/CampaignModelHost.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr std::uint32_t kCampaignFlags = 0x10007099u;
constexpr std::uint32_t kFrameClock = 3150;  // progress 0.45

// A folder set at build time wins. Otherwise it is found from the executable: /x/bench/program
// leads two levels up to /x and then to /x/game. An empty result means the link could not be read,
// and Open then gives up.
std::string FrameBenchGameFolder() {
#ifdef ZRHAB_GAME_DIR
    return ZRHAB_GAME_DIR;
#else
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : (self.parent_path().parent_path() / "game").string();
#endif
}

// A unit model of the generated unit table for each actor kind (nation 0; nation n adds 100 n).
int FrameBenchModelOf(int kind) {
    // A kind without a model gives -1, which Open passes on as "no model" without trying to load
    // one.
    switch (kind) {
    case TBattleSceneActor::kTacticalBomber: return 18;
    case TBattleSceneActor::kLevelBomber: return 8;
    case TBattleSceneActor::kAirTransport: return 58;
    case TBattleSceneActor::kReconnaissance: return 37;
    case TBattleSceneActor::kFighter: return 7;
    case TBattleSceneActor::kSubmarine: return 29;
    case TBattleSceneActor::kBattleship: return 49;
    case TBattleSceneActor::kCruiser: return 39;
    case TBattleSceneActor::kDestroyer: return 9;
    case TBattleSceneActor::kCarrier: return 59;
    case TBattleSceneActor::kTroopship: return 19;
    case TBattleSceneActor::kV1: return 850;
    case TBattleSceneActor::kV2: return 851;
    default: return -1;
    }
}

// Holds what both benchmarks share: Open builds it once, Frame draws with it, and Close takes it
// down at exit.
struct PresentationFrame {
    HWND window = nullptr;
    C_Video* video = nullptr;
    korvex::CMANSceneManager* sceneManager = nullptr;
    CMANGameCamera globeCamera;
    IDirect3DQuery9* fence = nullptr;
    std::unique_ptr<scenebench::CBenchSceneServices> services;
    std::unique_ptr<CMANBattleScene> scene;
    int models = 0;
    // Set at the very end of Open, so it stays false when any step fails, even if a window or
    // device already exists.
    bool ok = false;

    // Steps build on one another: the working folder first, then the device, the engine system,
    // the campaign data and last the presentation. A failed step returns at once and leaves what
    // was made so far for Close, which tests the pointers.
    bool Open() {
        const std::string folder = FrameBenchGameFolder();
        if (folder.empty() || chdir(folder.c_str()) != 0) return false;
        if (!benchsupport::OpenGLVideo("BattleSceneFrameBench", kWidth, kHeight, &window, &video)) return false;
        auto* resources = new CResourceManager();
        resources->SetModelReader(std::make_unique<CSceneModelReader>());
        resources->LoadDefaultResources();
        sceneManager = new korvex::CMANSceneManager(150.0f, 2800.0f, 250.0f, 250.0f, 1000.0f);
        InitKorvexSystem(resources, sceneManager, new CObjectFactory());
        CMANUnitDataManager::GetInstancePtr()->Init();
        CMANBuildingManager::GetInstancePtr()->LoadBuildingFixedData();
        InitializeCampaignTerritories();
        globeCamera.Reset();
        if (!CMANScene::GetInstancePtr()) return false;
        if (FAILED(video->GetDevice()->CreateQuery(D3DQUERYTYPE_EVENT, &fence))) return false;

        // The game's model host, as the campaign session installs it.
        InstallCampaignModelHost();
        // Not stubbed, so effects and sounds go to the engine here. The scene gets a bare pointer
        // to this object, which therefore has to be created first and destroyed last.
        services = std::make_unique<scenebench::CBenchSceneServices>(false);
        scene = std::make_unique<CMANBattleScene>(services.get());
        CMANBattleScene* s = scene.get();
        scenebench::FillScene(*scene, CMANBattleScene::kStateAirVsAir, [this, s](int kind, int nation) {
            const int model = FrameBenchModelOf(kind);
            // Nation 1's fighter is 7 + 100 = 107. The numbers from 800 up, 850 and 851, are the
            // same for both nations.
            const int instance = model < 0 ? -1 : s->LoadSceneUnitModel(model + (model < 800 ? 100 * nation : 0), nation);
            models += instance != -1 ? 1 : 0;
            return instance;
        });
        // FillScene has just put actors into this map, so begin() points at a real entry.
        scene->focusActor = scene->attackerMaps[CMANBattleScene::kAttTacticalBombers].begin()->second;
        scene->CreateCamera();
        services->clock = 0;
        scene->Update(true);
        // Walks the clock up in 63 steps of 50 ms instead of jumping, so that what builds up over
        // time, such as bombs in flight, is there when measuring starts. kFrameClock is a multiple
        // of 50; with another value the clock would stop short of it.
        for (std::uint32_t t = 50; t <= kFrameClock; t += 50) {
            services->clock = t;
            scene->Update(false);
        }
        ok = true;
        return true;
    }

    void Close() {
        // Close pops the presentation camera off the stack.
        if (scene) scene->Close();
        // The scene goes before the services it points to.
        scene.reset();
        services.reset();
        if (fence) fence->Release();
        CMANScene::ReleaseInstance();
        CMANGlobeTerritories::ReleaseInstance();
        if (sceneManager) {
            sceneManager->SetCamera(nullptr);
            ReleaseKorvexSystem();
        }
        // The query and the engine system are released before the device they were made with, and
        // the window goes last.
        if (video) C_Video::Release();
        if (window) DestroyWindow(window);
    }

    // Waits after presenting, so a frame's GPU work is finished before the next one starts.
    void EndFrame() {
        EndFrameScene();
        PresentFrame();
        benchsupport::WaitForDevice(fence);
    }

    // One campaign frame; with the presentation, one update (the clock held) and its drawing.
    int Frame(bool presentation) {
        BeginFrame();
        // A fixed step of 1/60 s, independent of how long the frame really took, so slow and fast
        // machines advance the globe alike.
        CMANScene::GetInstancePtr()->Update(1.0f / 60.0f);
        CMANScene::GetInstancePtr()->Render(kCampaignFlags);
        if (presentation) {
            scene->Update(false);
            scene->Render();
        }
        // Read before EndFrame, while the scene being counted is still open.
        const int draws = video->GetDrawCallsThisScene();
        EndFrame();
        return draws;
    }
};

// The flag is set before Open, so a failed set-up is not tried again by the second benchmark.
// Close is registered after the static frame is constructed; exit handlers run in reverse order,
// so it runs before the frame is destroyed. It is registered after a failure too, to release a
// partial set-up.
PresentationFrame& ThePresentation() {
    static PresentationFrame frame;
    static bool opened = false;
    if (!opened) {
        opened = true;
        if (!frame.Open()) std::fprintf(stderr, "BattleSceneFrameBench: the campaign globe could not be set up\n");
        std::atexit([] { ThePresentation().Close(); });
    }
    return frame;
}

// Written by the globe case and read by the presentation case. While it is 0, for instance when a
// filter leaves the globe case out, no ratio is reported.
double g_globeMilliseconds = 0.0;

void RunFrames(benchmark::State& state, bool presentation) {
    PresentationFrame& f = ThePresentation();
    if (!f.ok) {
        state.SkipWithError("no OpenGL device or no game folder");
        return;
    }
    // Four untimed frames first, so that first-use work stays out of the mean; the GL call count
    // is also read after them.
    for (int i = 0; i < 4; ++i) f.Frame(presentation);
    long long draws = 0, frames = 0;
    const std::uint64_t glBefore = Platform::GLCallCounter::Get();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        draws += f.Frame(presentation);
        ++frames;
    }
    const double seconds = benchsupport::Seconds(start);
    // Keeps the divisions below valid if the loop ran no frame.
    const double n = frames ? double(frames) : 1.0;
    const double ms = 1000.0 * seconds / n;
    state.counters["ms_per_frame"] = ms;
    state.counters["draws_per_frame"] = double(draws) / n;
    state.counters["gl_calls_per_frame"] = double(Platform::GLCallCounter::Get() - glBefore) / n;
    if (!presentation) {
        // The library may call the benchmark several times while it settles on an iteration count;
        // the last call's mean is the one that stays.
        g_globeMilliseconds = ms;
    } else {
        state.counters["models_loaded"] = double(f.models);
        state.counters["projectiles"] = double(f.scene->tacticalBomberShots.size() + f.scene->levelBomberBombs.size());
        if (g_globeMilliseconds > 0.0) state.counters["ratio_to_globe"] = ms / g_globeMilliseconds;
    }
}

// Also goes through Open, so the presentation and its camera exist here as well; Frame merely
// skips the scene's update and drawing.
void BM_GlobeFrameFromPresentationCamera(benchmark::State& state) { RunFrames(state, false); }
void BM_PresentationFrame(benchmark::State& state) { RunFrames(state, true); }

}  // namespace

// Has to be registered before the presentation case, because benchmarks run in order of
// registration and the ratio needs this one's result.
BENCHMARK(BM_GlobeFrameFromPresentationCamera)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PresentationFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_MAIN();
