// The forest on Mesa (no display), with the models the tree tool makes from the shipped recipes
// (the Humid set, run once into a scratch folder at start).
//
// BM_ForestSetUp: a forest of 15 models made from nothing: the manager's first tree reads every
// model, computes it, builds its geometry into the shared device buffers and billboards, loads the
// composite textures and compiles the effect; then the manager is released. Milliseconds per set-up.
//
// BM_ForestFrame: 2,500 trees on a 1,000 x 1,000 grid seen from its edge; a frame culls and draws
// every part (and, for the second case, the shadow pass too). Counters: draw calls per frame (the
// device's own Draw* calls), the instances seen in 3D, the billboard buffers the cull engine
// holding billboards, and draws per (instances + buffers): the forest draws each 3D instance once
// per part it has and each such buffer once per billboard pass, so this stays a small constant
// however many trees stand.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Render/Video.h"
#include "Engine/Terrain/SpeedTreeForest.h"
#include "Engine/Terrain/SpeedTreeInterface.h"
#include "Engine/Terrain/SpeedTreeManager.h"
#include "Platform/D3D9/GL/GLCallCounter.h"
#include "Services/Log.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kSetUpModels = 15;
constexpr int kGrid = 50;  // 50 x 50 trees, 20 units apart

// A scratch folder with the tool's Humid trees (the forest's folder) and a second folder of 15
// models for the set-up case, the effect beside them; the process works inside it.
struct Folder {
    fs::path root;
    fs::path previous;
    HWND window = nullptr;
    C_Video* video = nullptr;
    IDirect3DQuery9* fence = nullptr;
    bool ok = false;

    bool Make() {
        std::string pattern = (fs::temp_directory_path() / "zrhab-treebench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return false;
        root = pattern;
        const std::string command = std::string("\"") + ZRHAB_TREEGEN + "\" \"" + root.string() + "\" \"" +
                                    ZRHAB_SOURCE_DIR + "/data/Recipes/Trees/Humid\" > /dev/null";
        if (std::system(command.c_str()) != 0) return false;
        std::error_code ec;
        const fs::path humid = root / "RTS/Models/Trees/Humid";
        const fs::path fifteen = root / "RTS/Models/Trees/Fifteen";
        fs::create_directories(fifteen, ec);
        std::vector<fs::path> models;
        for (const auto& entry : fs::directory_iterator(humid, ec)) {
            if (entry.path().extension() == ".spt")
                models.push_back(entry.path());
            else
                fs::copy_file(entry.path(), fifteen / entry.path().filename(), ec);
        }
        if (models.empty()) return false;
        std::sort(models.begin(), models.end());
        // The set has fewer than 15 models: the rest repeat them under their own names.
        for (int i = 0; i < kSetUpModels; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "tree%04d.spt", 90 + i);
            fs::copy_file(models[std::size_t(i) % models.size()], fifteen / name, ec);
        }
        fs::create_directories(root / "SpeedTree/Shaders", ec);
        fs::copy_file(fs::path(ZRHAB_SOURCE_DIR) / "data/SpeedTree/Shaders/SpeedTree.fx",
                      root / "SpeedTree/Shaders/SpeedTree.fx", ec);
        fs::copy(root / "SpeedTree/WindIni/Humid", root / "SpeedTree/WindIni/Fifteen", ec);
        previous = fs::current_path();
        fs::current_path(root);
        C_Log::GetInstancePtr()->SetMessageBoxes(false);
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        ClearLoosePathCache();
        if (!benchsupport::OpenGLVideo("TreeForestBench", kWidth, kHeight, &window, &video)) return false;
        if (FAILED(video->GetDevice()->CreateQuery(D3DQUERYTYPE_EVENT, &fence))) return false;
        ok = true;
        return true;
    }
    // Waits for the device to finish what it was given.
    void Finish() {
        benchsupport::WaitForDevice(fence);
    }
    // Each case releases the forest itself: the manager may be gone by now.
    ~Folder() {
        if (fence) fence->Release();
        if (video) C_Video::Release();
        if (window) DestroyWindow(window);
        std::error_code ec;
        if (!previous.empty()) fs::current_path(previous, ec);
        if (!root.empty()) fs::remove_all(root, ec);
    }
};

Folder& Shared() {
    static Folder folder;
    static const bool made = folder.Make();
    (void)made;
    return folder;
}

HRESULT Plant(SpeedTreeHandle* handle, const char* set, int number, float x, float z, float rotation) {
    char path[64];
    std::snprintf(path, sizeof path, "RTS\\Models\\Trees\\%s\\tree%04d.spt", set, number);
    SpeedTreeRequest r;
    r.placement.path = path;
    r.placement.x = x;
    r.placement.z = z;
    r.placement.rotation = rotation;
    r.handle = handle;
    r.windFolder = set;
    return SpeedTreeManager::GetInstance().AddTree(r);
}

void BM_ForestSetUp(benchmark::State& state) {
    Folder& folder = Shared();
    if (!folder.ok) {
        state.SkipWithError("no OpenGL device or no generated trees");
        return;
    }
    SpeedTreeManager& manager = SpeedTreeManager::GetInstance();
    IDirect3DDevice9* device = folder.video->GetDevice();
    int models = 0;
    for (auto _ : state) {
        manager.Release();
        CSpeedTreeRT::ResetSharedSettings();
        manager.Init(device, SpeedTreeInterface::BattleSettings(float(kWidth) / float(kHeight)));
        SpeedTreeHandle handle;
        if (Plant(&handle, "Fifteen", 90, 0.0f, 0.0f, 0.0f) != 0) {
            state.SkipWithError("the forest did not load");
            return;
        }
        // The device finishes its uploads inside the time.
        folder.Finish();
        models = manager.GetForest()->GetModelCount();
        state.PauseTiming();
        manager.Release();
        state.ResumeTiming();
    }
    manager.Release();
    SpeedTreeSetDevice(nullptr);
    state.counters["models"] = models;
}

void BM_ForestFrame(benchmark::State& state) {
    Folder& folder = Shared();
    if (!folder.ok) {
        state.SkipWithError("no OpenGL device or no generated trees");
        return;
    }
    const bool shadows = state.range(0) != 0;
    SpeedTreeManager& manager = SpeedTreeManager::GetInstance();
    IDirect3DDevice9* device = folder.video->GetDevice();
    manager.Release();
    CSpeedTreeRT::ResetSharedSettings();
    manager.Init(device, SpeedTreeInterface::BattleSettings(float(kWidth) / float(kHeight)));
    std::vector<SpeedTreeHandle> handles(kGrid * kGrid);
    int placed = 0;
    for (int row = 0; row < kGrid; ++row)
        for (int col = 0; col < kGrid; ++col) {
            const int i = row * kGrid + col;
            // Every model of the set, in a fixed scatter.
            const float jitter = float((i * 7919) % 97) / 97.0f;
            if (Plant(&handles[std::size_t(i)], "Humid", 90 + (i * 37) % 10, -500.0f + 20.0f * float(col) + 8.0f * jitter,
                      -(10.0f + 20.0f * float(row) + 6.0f * jitter), 0.61f * float(i)) == 0)
                ++placed;
        }
    CSpeedTreeForest* forest = manager.GetForest();
    if (!forest || placed != kGrid * kGrid) {
        state.SkipWithError("the forest did not load");
        return;
    }
    manager.SetLodDistances(150.0f, 600.0f);
    // The camera 12 units up at the grid's near edge, looking along it (game frame, +z ahead).
    const float eye[3] = {0.0f, 12.0f, 0.0f};
    const float gameView[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -eye[0], -eye[1], -eye[2], 1};
    const float f = 1.0f / std::tan(0.3927f), n = 1.0f, far = 4000.0f, aspect = float(kWidth) / float(kHeight);
    const float gameProjection[16] = {f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, far / (far - n), 1,
                                      0, 0, -n * far / (far - n), 0};
    float position[3], projection[16], view[16];
    SpeedTreeInterface::ConvertCamera(eye, gameProjection, gameView, position, projection, view);
    const unsigned flags = 0xF | (shadows ? CSpeedTreeForest::kRenderShadows : 0u);

    std::uint64_t draws = 0;
    int frames = 0;
    float seconds = 0.0f;
    // A frame first: the device compiles its programs on first use.
    auto frame = [&]() {
        seconds += 1.0f / 60.0f;
        manager.AdvanceWind(seconds);
        manager.UpdateCamera(position, projection, view);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF406080, 1.0f, 0);
        device->BeginScene();
        device->SetRenderState(D3DRS_ZENABLE, TRUE);
        device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        const std::uint64_t before = Platform::GLCallCounter::Draws();
        manager.Render(position, projection, view, flags);
        draws += Platform::GLCallCounter::Draws() - before;
        device->EndScene();
        folder.Finish();
        ++frames;
    };
    frame();
    draws = 0;
    frames = 0;
    for (auto _ : state) frame();
    // The camera stands still: every frame sees the same sets.
    int visible = 0;
    for (int m = 0; m < forest->GetModelCount(); ++m) visible += int(forest->GetVisible(m).size());
    // Only buffers holding billboards are drawn.
    int buffers = 0, billboards = 0, count = 0;
    for (CIdvInterleavedBuffer* b = forest->GetCullEngine().GetFirstBillboardBuffer(count); b;
         b = forest->GetCullEngine().GetNextBillboardBuffer(count)) {
        if (count <= 0) continue;
        ++buffers;
        billboards += count;
    }
    const double perFrame = frames ? double(draws) / frames : 0.0;
    state.counters["trees"] = placed;
    state.counters["draw_calls"] = perFrame;
    state.counters["visible_3d"] = visible;
    state.counters["billboard_buffers"] = buffers;
    state.counters["billboards"] = billboards;
    state.counters["draws_per_visible_plus_buffers"] = visible + buffers ? perFrame / (visible + buffers) : 0.0;
    manager.Release();
    SpeedTreeSetDevice(nullptr);
}

}  // namespace

BENCHMARK(BM_ForestSetUp)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ForestFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_MAIN();
