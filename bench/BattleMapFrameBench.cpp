// The shipped battle of map 1 drawn as the game draws it: the built game folder linked into a
// scratch folder with its shipped settings (only the direct battle of map 1 asked for), the game's
// own start-up (its window and OpenGL device, surfaceless on Mesa when there is no display, 1024 x
// 768), the battle state's frames (terrain, grass, trees, scenery, both armies, the interface),
// the fly-in and the deployment ended by the phase key as in play. Then from three fixed camera
// views (behind the first army looking at the second, across the middle of the field, behind the
// second army), each frame ended by an event query waited on with a flush so the GPU work is
// inside the time, reports:
//   ms_per_frame     the mean frame of the three views;
//   draws_per_frame  the device's draw calls a frame (the scene, the trees and the interface);
//   video_draws_per_frame  those the game's own statistics count (the video layer's);
//   ratio_to_bare    the frame against the same views with trees, grass and units switched off
//                    (the render flags for trees and grass, the units hidden);
//   ratio_under_fire the middle view with the two armies in contact (each moved, in its order, to
//                    40 m from the middle, the frames run until a unit falls and tracers fly)
//                    against the same view before (0 when no contact came in 300 frames);
// and each view's own figures. Each view's last frame's draws by pass go to the error stream (with
// ZRHAB_MAP_ENTRIES set, also the visible scene entries by name with their alpha-tested pieces). The battle clock steps 33 ms a frame. ZRHAB_MAP_FRAMES sets the
// timed frames of each view and case (default 12).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Config/Config.h"
#include "Engine/Effects/TracerRenderer.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/Battle/BattleSceneManager.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/RenderEntry.h"
#include "Engine/Scene/SceneManager.h"
#include "Platform/D3D9/GL/GLCallCounter.h"
#include "Platform/Win32/TestInput.h"
#include "Platform/Win32/Win32.h"
#include "Rts/BaseUnit.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"
#include "Rts/RTSControl.h"
#include "Services/FrameClock.h"
#include "Services/GameTimer.h"
#include "Shell/Control.h"
#include "Shell/GameStateManager.h"
#include "Shell/GameStates.h"
#include "Shell/GlobalInit.h"
#include "Shell/MainLoop.h"
#include "Support/HeadlessBattleRun.h"

namespace {

constexpr int kMap = 1;
constexpr int kFrameMs = 33;
constexpr int kPhaseAction = 95;
constexpr int kReturnScancode = 40;
constexpr int kMaxStartFrames = 4000;
constexpr std::uint32_t kBareFlags = RENDER_FLAG_TREES | RENDER_FLAG_GRASS;

int MapFrameEnvInt(const char* name, int fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    const int value = std::atoi(text);
    return value > 0 ? value : fallback;
}

// The shipped settings with only the direct battle of the map asked for, the log at its normal
// level; the link to the built folder's file replaced by the edited copy.
bool WriteSettings(const std::filesystem::path& gameDir, const std::filesystem::path& dir) {
    const char* kName = "ZRHab - config.ini";
    std::ifstream in(gameDir / kName);
    if (!in) return false;
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> lines;
    std::string line;
    std::istringstream all(text.str());
    const auto set = [&lines](const std::string& key, const std::string& value) {
        for (std::string& l : lines)
            if (l.rfind(key + "=", 0) == 0) {
                l = key + "=" + value;
                return;
            }
        lines.push_back(key + "=" + value);
    };
    while (std::getline(all, line)) lines.push_back(line);
    set("INTERFACE_MODE", "1");
    set("ID_MAPA", std::to_string(kMap));
    set("EXECUTION_TIME", "0");
    set("INPUT_SCRIPT", "\"\"");
    std::error_code ec;
    std::filesystem::remove(dir / kName, ec);
    const std::filesystem::path temp = dir / (std::string(kName) + ".tmp");
    {
        std::ofstream out(temp, std::ios::binary);
        for (const std::string& l : lines) out << l << "\n";
        if (!out) return false;
    }
    std::filesystem::rename(temp, dir / kName, ec);
    return !ec;
}

struct View {
    const char* name;
    vector3<float> eye, target;
};

struct MapBattle {
    std::filesystem::path dir;
    C_Control* control = nullptr;
    IDirect3DQuery9* fence = nullptr;
    std::vector<View> views;
    vector3<float> centre[2]{}, middle{}, forward{};
    vector3<float> startCentre[2]{};
    bool haveCentres = false;
    std::string error;
    bool ok = false;

    bool Fail(const std::string& why) {
        error = why;
        return false;
    }

    // One frame turn of the main loop, its drawing waited for; the frame's draw calls (the
    // device's and the video layer's).
    struct Draws {
        long long device = 0, video = 0;
    };
    Draws Frame() {
        MSG msg{};
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        AdvanceFrameClock();
        const std::uint64_t before = Platform::GLCallCounter::Draws();
        CGameStateManager::GetInstancePtr()->Tick();
        Draws draws;
        draws.device = static_cast<long long>(Platform::GLCallCounter::Draws() - before);
        draws.video = C_Video::GetInstancePtr()->GetDrawCallsThisScene();
        if (fence) {
            fence->Issue(D3DISSUE_END);
            while (fence->GetData(nullptr, 0, D3DGETDATA_FLUSH) == S_FALSE) {
            }
        }
        return draws;
    }

    bool Open() {
        const std::filesystem::path gameDir = ZRHAB_GAME_DIR;
        if (!std::filesystem::is_directory(gameDir)) return Fail("no game folder");
        // The game's own device choice: surfaceless when there is no display.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        char pattern[] = "/tmp/zrhab-mapframe-XXXXXX";
        if (!mkdtemp(pattern)) return Fail("no scratch folder");
        dir = pattern;
        headlessrun::EnterGameFolder(gameDir, dir);
        std::error_code ec;
        std::filesystem::current_path(dir, ec);
        if (ec || !WriteSettings(gameDir, dir)) return Fail("the settings could not be written");
        control = C_Control::GetInstancePtr();
        control->SetWindowProc(&WndProc);
        control->SetQuit(false);
        if (!CommonGlobalInit()) return Fail("the game's start-up failed (see " + (dir / "AppLog.txt").string() + ")");
        SetFixedFrameStep(kFrameMs);
        CGameStateManager::GetInstancePtr()->ChangeState(CGameStateGameRTS::GetInstancePtr());
        control->StartApplicationTime();

        // The load, the fly-in and the deployment, the phase key pressed as a player would.
        int frames = 0;
        while (frames < kMaxStartFrames && GetTimeContext() != TIME_CONTEXT_BATTLE && !control->GetQuit()) {
            Frame();
            ++frames;
            const C_RTSControl* battle = C_RTSControl::GetInstancePtr();
            // The views are taken from where the armies stand once the battle is loaded: the
            // frames the load takes vary from run to run, and the armies move after it.
            if (battle && battle->IsLoaded() && !haveCentres) {
                if (!ArmyCentres(startCentre)) return false;
                haveCentres = true;
            }
            if (battle && battle->IsLoaded() && frames % 30 == 0) {
                const std::vector<std::int32_t>& keys = control->GetDefaultKeys();
                if (keys.size() <= std::size_t(kPhaseAction)) return Fail("no phase key");
                Platform::SetKeyStateForTesting(keys[kPhaseAction], true);
                Platform::PushKeyEventForTesting(control->GetMainWindow(), kReturnScancode, true);
                Frame();
                Platform::SetKeyStateForTesting(keys[kPhaseAction], false);
                Platform::PushKeyEventForTesting(control->GetMainWindow(), kReturnScancode, false);
                ++frames;
            }
        }
        if (GetTimeContext() != TIME_CONTEXT_BATTLE) return Fail("the battle did not start");
        if (FAILED(C_Video::GetInstancePtr()->GetDevice()->CreateQuery(D3DQUERYTYPE_EVENT, &fence)))
            return Fail("no event query");
        if (!MakeViews()) return false;
        ok = true;
        return true;
    }

    // Where the two sides stand, each the mean of its units.
    bool ArmyCentres(vector3<float> (&centre)[2]) {
        RTSObjectManager* objects = RTSObjectManager::GetInstancePtr();
        for (auto& c : centre) c = {};
        int count[2] = {0, 0};
        for (const RTSArmy* army : objects->GetArmies()) {
            if (!army) continue;
            const int side = army->GetFightingSide() == 0 ? 0 : 1;
            for (const int id : army->GetUnits()) {
                const C_RTSBaseUnit* unit = objects->GetUnit(id);
                if (!unit) continue;
                centre[side] = centre[side] + unit->GetPositionVector();
                ++count[side];
            }
        }
        if (!count[0] || !count[1]) return Fail("an army has no units");
        for (int s = 0; s < 2; ++s) centre[s] = centre[s] * (1.0f / float(count[s]));
        return true;
    }

    // The views from where the two sides stood when the battle was loaded.
    bool MakeViews() {
        const vector3<float>* centre = startCentre;
        std::fprintf(stderr, "views from the army centres (%.2f, %.2f) and (%.2f, %.2f)\n", centre[0].x, centre[0].z,
                     centre[1].x, centre[1].z);
        vector3<float> across = centre[1] - centre[0];
        across.y = 0.0f;
        const float length = std::sqrt(across.x * across.x + across.z * across.z);
        const vector3<float> d = length > 1.0f ? across * (1.0f / length) : vector3<float>{0.0f, 0.0f, 1.0f};
        const vector3<float> side{-d.z, 0.0f, d.x}, up{0.0f, 1.0f, 0.0f};
        middle = (centre[0] + centre[1]) * 0.5f;
        forward = d;
        this->centre[0] = centre[0];
        this->centre[1] = centre[1];
        views.push_back({"behind_first", centre[0] - d * 80.0f + up * 45.0f, centre[0] + d * 60.0f});
        views.push_back({"across_middle", middle + side * 180.0f + up * 90.0f, middle});
        views.push_back({"behind_second", centre[1] + d * 80.0f + up * 45.0f, centre[1] - d * 60.0f});
        return true;
    }

    // Each army moved as a body to 40 m from the middle, facing the other; the frames run until
    // a unit has fallen since and tracers fly. The frames it took, or -1.
    int BringIntoContact() {
        RTSObjectManager* objects = RTSObjectManager::GetInstancePtr();
        for (const RTSArmy* army : objects->GetArmies()) {
            if (!army) continue;
            const int side = army->GetFightingSide() == 0 ? 0 : 1;
            const vector3<float> to = middle + forward * (side == 0 ? -40.0f : 40.0f);
            for (const int id : army->GetUnits()) {
                C_RTSBaseUnit* unit = objects->GetUnit(id);
                if (!unit || unit->IsDestroyed()) continue;
                unit->SetPosition(unit->GetPositionVector() + (to - centre[side]), true);
            }
        }
        const auto fallen = [objects] {
            int n = 0;
            for (const C_RTSBaseUnit* unit : objects->GetUnits()) n += unit && unit->IsDestroyed() ? 1 : 0;
            return n;
        };
        const int before = fallen();
        for (int frame = 1; frame <= 300; ++frame) {
            Frame();
            if (fallen() > before && TracerRenderer::GetInstance()->GetCount() > 0) return frame;
        }
        return -1;
    }

    void ShowUnits(bool show) {
        for (C_RTSBaseUnit* unit : RTSObjectManager::GetInstancePtr()->GetUnits())
            if (unit && !unit->IsDestroyed()) unit->Show(show);
    }

    void Close() {
        if (fence) fence->Release();
        fence = nullptr;
        std::error_code ec;
        std::filesystem::current_path("/", ec);
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
};

MapBattle g_battle;

struct Measure {
    double ms = 0.0;
    double draws = 0.0;
    double videoDraws = 0.0;
};

Measure Frames(MapBattle& b, const View& view, bool bare, int frames) {
    C_RTSControl* battle = C_RTSControl::GetInstancePtr();
    const std::uint32_t shipped = battle->GetRenderFlags();
    battle->SetRenderFlags(bare ? shipped | kBareFlags : shipped);
    if (bare) b.ShowUnits(false);
    C_RTSControl::Services().PlaceCamera(view.eye, view.target);
    for (int i = 0; i < 3; ++i) b.Frame();  // warm: the camera placed, the streaming caught up
    Measure m;
    long long draws = 0, videoDraws = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        const MapBattle::Draws d = b.Frame();
        draws += d.device;
        videoDraws += d.video;
    }
    m.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
    m.draws = double(draws) / frames;
    m.videoDraws = double(videoDraws) / frames;
    // The last frame again, traced: its draws by pass.
    if (auto* scene = dynamic_cast<CSceneManager*>(GetCurrentSceneManager())) {
        scene->SetPassTrace(true);
        const MapBattle::Draws d = b.Frame();
        const std::vector<battle::PassRecord> trace = scene->GetPassTrace();
        scene->SetPassTrace(false);
        std::fprintf(stderr, "%s%s: %lld draws, by pass:", view.name, bare ? " (bare)" : "", d.device);
        for (std::size_t i = 0; i + 1 < trace.size(); ++i) {
            const std::uint64_t n = trace[i + 1].draws - trace[i].draws;
            if (n) std::fprintf(stderr, " %s(%d)=%llu", battle::PassName(trace[i].pass), trace[i].argument,
                                static_cast<unsigned long long>(n));
        }
        const long long inScene = trace.empty() ? 0 : static_cast<long long>(trace.back().draws - trace.front().draws);
        std::fprintf(stderr, " Overlay and the interface=%lld\n", d.device - inScene);
        // The same frame with every piece drawn by itself: what the merged runs save.
        SceneRenderEntry::SetMergePieces(false);
        const MapBattle::Draws unmerged = b.Frame();
        SceneRenderEntry::SetMergePieces(true);
        std::fprintf(stderr, "%s%s: %lld draws with every piece drawn by itself\n", view.name, bare ? " (bare)" : "",
                     unmerged.device);
        if (std::getenv("ZRHAB_MAP_ENTRIES")) {
            std::map<std::string, std::pair<int, int>> byName;
            for (const SceneRenderEntry* entry : scene->GetVisibleA()) {
                const CDynamicObject* object = entry->GetObject();
                auto& [count, pieces] = byName[object ? object->GetName() : "?"];
                ++count;
                pieces += static_cast<int>(entry->GetPieces(entry->GetCurrentRecord(), PIECES_ALPHA_TESTED).size());
            }
            for (const auto& [name, v] : byName)
                std::fprintf(stderr, "  %s x%d alpha pieces %d\n", name.c_str(), v.first, v.second);
        }
    }
    if (bare) b.ShowUnits(true);
    battle->SetRenderFlags(shipped);
    return m;
}

void BM_BattleMapFrame(benchmark::State& state) {
    MapBattle& b = g_battle;
    if (!b.ok) {
        state.SkipWithError(b.error.c_str());
        return;
    }
    const int frames = MapFrameEnvInt("ZRHAB_MAP_FRAMES", 12);
    double ms = 0.0, bareMs = 0.0, draws = 0.0, videoDraws = 0.0, bareDraws = 0.0;
    for (auto _ : state) {
        for (const View& view : b.views) {
            const Measure full = Frames(b, view, false, frames);
            const Measure bare = Frames(b, view, true, frames);
            ms += full.ms;
            draws += full.draws;
            videoDraws += full.videoDraws;
            bareMs += bare.ms;
            bareDraws += bare.draws;
            state.counters[std::string(view.name) + "_ms"] = full.ms;
            state.counters[std::string(view.name) + "_draws"] = full.draws;
            state.counters[std::string(view.name) + "_bare_ms"] = bare.ms;
        }
    }
    // The middle view under fire against the same view before.
    const View& middleView = b.views[1];
    const Measure before = Frames(b, middleView, false, frames);
    const int contact = b.BringIntoContact();
    state.counters["contact_frames"] = contact;
    if (contact > 0) {
        const Measure under = Frames(b, middleView, false, frames);
        state.counters["under_fire_ms"] = under.ms;
        state.counters["under_fire_draws"] = under.draws;
        state.counters["before_contact_ms"] = before.ms;
        state.counters["ratio_under_fire"] = before.ms > 0.0 ? under.ms / before.ms : 0.0;
    } else {
        state.counters["ratio_under_fire"] = 0.0;
    }
    const double n = double(b.views.size());
    state.counters["ms_per_frame"] = ms / n;
    state.counters["draws_per_frame"] = draws / n;
    state.counters["video_draws_per_frame"] = videoDraws / n;
    state.counters["bare_ms_per_frame"] = bareMs / n;
    state.counters["bare_draws_per_frame"] = bareDraws / n;
    state.counters["ratio_to_bare"] = bareMs > 0.0 ? ms / bareMs : 0.0;
}
BENCHMARK(BM_BattleMapFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!g_battle.Open()) std::fprintf(stderr, "BattleMapFrameBench: %s\n", g_battle.error.c_str());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_battle.Close();
    // The game's singletons are not torn down: the run ends here, its output written.
    std::fflush(nullptr);
    _exit(0);
}
