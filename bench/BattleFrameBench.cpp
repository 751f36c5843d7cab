// A battle frame on Mesa (no display), 1024x768: a generated 1025 x 1025 field of rolling hills
// with water in its hollows, generated models (tanks, houses, bunkers from the game folder)
// standing on it around the camera's view, drawn by the battle scene. With 500 models, four cases:
// shadows and water on, shadows only, water only, neither; and with everything on and with
// nothing on, 100, 500 and 2,000 models, to show how the frame grows with the models (the first
// 100 and 500 of the 2,000 stand where they stand in the smaller cases). Each reports milliseconds
// per frame (an event query waited on with a flush ends the frame, so the GPU work is inside the
// time), draw calls per frame, the entries and pieces visible, and draw calls per visible piece.
// The cost of a feature is the ratio of its case to the case without it.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "BenchSupport.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Frame.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/Battle/BattleSceneManager.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/ModelLoader.h"
#include "Engine/Scene/RenderEntry.h"
#include "Engine/Scene/SceneManager.h"
#include "Engine/Terrain/Field.h"
#include "Engine/Terrain/TerrainCache.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kSize = 1025;
constexpr int kMaxModels = 2000;
constexpr float kWater = 6.0f;

struct Battle {
    HWND window = nullptr;
    C_Video* video = nullptr;
    CSceneManager* scene = nullptr;
    std::vector<std::unique_ptr<CDynamicObject>> models;
    int inScene = 0;  // the first inScene models are in the scene
    IDirect3DQuery9* fence = nullptr;
    std::filesystem::path cache;
    bool ok = false;

    bool Open() {
        // The game folder holds the programs, the packs and the generated models.
        if (chdir(ZRHAB_GAME_DIR) != 0) return false;
        if (!benchsupport::OpenGLVideo("BattleFrameBench", kWidth, kHeight, &window, &video)) return false;
        cache = std::filesystem::temp_directory_path() / ("zrhab_battle_bench_" + std::to_string(getpid()));
        std::filesystem::create_directories(cache);
        S3D::SetTerrainCacheFolder(cache.string().c_str());
        auto* resources = new CResourceManager();
        resources->SetModelReader(std::make_unique<CSceneModelReader>());
        resources->LoadDefaultResources();
        resources->CreateShadowMapResources(CResourceManager::kShadowMapSize);
        resources->CreateWaterTargets(CResourceManager::kWaterTargetSide);
        scene = new CSceneManager(150.0f, 2800.0f, 250.0f, 250.0f, 2120.0f);
        InitKorvexSystem(resources, scene, nullptr);

        // Rolling hills between 0 and 20, the water at 6 in the hollows.
        std::vector<float> heights(std::size_t(kSize) * kSize);
        for (int r = 0; r < kSize; ++r)
            for (int c = 0; c < kSize; ++c)
                heights[std::size_t(r) * kSize + c] =
                    10.0f + 5.0f * std::sin(float(c) * 0.02f) + 5.0f * std::cos(float(r) * 0.017f);
        if (!scene->CreateField("RTS\\Maps\\", "map_bench", kSize, kSize, heights.data(), 1.0f, 0.02f)) return false;
        IField* field = scene->GetField();
        field->SetWaterHeight(kWater);
        field->LoadSky(0);

        const char* const paths[3][2] = {{"Data\\Models\\Units\\Tank.e3d", "Data\\Models\\Units\\"},
                                         {"Data\\Models\\Buildings\\House.e3d", "Data\\Models\\Buildings\\"},
                                         {"Data\\Models\\Buildings\\Bunker.e3d", "Data\\Models\\Buildings\\"}};
        std::mt19937 rng(20261214);
        std::uniform_real_distribution<float> dx(-150.0f, 150.0f), dz(0.0f, 400.0f);
        for (int i = 0; i < kMaxModels; ++i) {
            IModelReader::ResultList* list = resources->LoadModelFile(paths[i % 3][0], paths[i % 3][1]);
            if (!list || list->empty()) return false;
            std::unique_ptr<CDynamicObject> object((*list)[0]);
            for (std::size_t k = 1; k < list->size(); ++k) delete (*list)[k];
            list->clear();
            const float x = 512.0f + dx(rng), z = 300.0f + dz(rng);
            object->SetPosition({x, field->GetHeight(vector2<float>{x, z}), z});
            object->UpdateTransform();
            models.push_back(std::move(object));
        }
        const vector3<float> eye{512.0f, 60.0f, 250.0f}, target{512.0f, 10.0f, 400.0f}, up{0.0f, 1.0f, 0.0f};
        scene->PushCamera(new C_Camera(&eye, &target, &up, 1.2f, 1.0f, 3000.0f));
        if (FAILED(video->GetDevice()->CreateQuery(D3DQUERYTYPE_EVENT, &fence))) return false;
        ok = true;
        return true;
    }

    // The first count models in the scene, the others out of it.
    void SetModelCount(int count) {
        for (; inScene < count; ++inScene) scene->AddObject(models[std::size_t(inScene)].get(), 0, 0);
        for (; inScene > count; --inScene) scene->RemoveObject(models[std::size_t(inScene - 1)].get(), 0);
    }

    void Close() {
        if (fence) fence->Release();
        if (scene) SetModelCount(0);
        models.clear();
        if (scene) ReleaseKorvexSystem();
        S3D::SetTerrainCacheFolder(nullptr);
        if (video) C_Video::Release();
        if (window) DestroyWindow(window);
        std::error_code ec;
        if (!cache.empty()) std::filesystem::remove_all(cache, ec);
    }

    // One frame; its draw calls.
    int Frame(std::uint32_t flags) {
        BeginFrame();
        scene->Render(flags);
        const int draws = video->GetDrawCallsThisScene();
        EndFrameScene();
        PresentFrame();
        benchsupport::WaitForDevice(fence);
        return draws;
    }

    // The opaque and translucent pieces of the visible entries at their current detail.
    int VisiblePieces() const {
        int pieces = 0;
        for (SceneRenderEntry* e : scene->GetVisibleA())
            for (int list = 0; list < PIECES_GLOW_SPRITE; ++list)
                pieces += int(e->GetPieces(std::max(e->GetCurrentRecord(), 0), list).size());
        return pieces;
    }
};

Battle& TheBattle() {
    static Battle battle;
    static bool opened = false;
    if (!opened) {
        opened = true;
        if (!battle.Open()) std::fprintf(stderr, "BattleFrameBench: the battle could not be set up\n");
        std::atexit([] { TheBattle().Close(); });
    }
    return battle;
}

// range(0): shadows on; range(1): water on; range(2): models in the scene.
void BM_BattleFrame(benchmark::State& state) {
    Battle& b = TheBattle();
    if (!b.ok) {
        state.SkipWithError("no OpenGL device or no game folder");
        return;
    }
    const bool shadows = state.range(0) != 0, water = state.range(1) != 0;
    const int count = static_cast<int>(std::min<std::int64_t>(state.range(2), kMaxModels));
    b.SetModelCount(count);
    b.scene->GetField()->SetWaterMode(water ? 0 : -1);
    const std::uint32_t flags = shadows ? 0u : battle::kNoShadowMaps;
    b.Frame(flags);  // warm: targets, programs, terrain caches
    long long draws = 0, frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        draws += b.Frame(flags);
        ++frames;
    }
    const double seconds = benchsupport::Seconds(start);
    state.counters["ms_per_frame"] = frames ? 1000.0 * seconds / double(frames) : 0.0;
    state.counters["models"] = double(count);
    state.counters["draws_per_frame"] = frames ? double(draws) / double(frames) : 0.0;
    state.counters["visible_entries"] = double(b.scene->GetVisibleA().size());
    const int pieces = b.VisiblePieces();
    state.counters["visible_pieces"] = double(pieces);
    state.counters["draws_per_piece"] = pieces ? double(draws) / double(frames) / double(pieces) : 0.0;
}

}  // namespace

BENCHMARK(BM_BattleFrame)
    ->ArgNames({"shadows", "water", "models"})
    ->Args({1, 1, 500})
    ->Args({1, 0, 500})
    ->Args({0, 1, 500})
    ->Args({0, 0, 500})
    ->Args({1, 1, 100})
    ->Args({1, 1, 2000})
    ->Args({0, 0, 100})
    ->Args({0, 0, 2000})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);
BENCHMARK_MAIN();
