// Campaign globe frames on Mesa (no display), 1024x768, in the built game folder with its
// generated world: the campaign scene (sky, light, globe) drawn from the globe camera at a far
// (distance 35), a middle (12) and a near (2.5) pose. Each case reports milliseconds per frame (an
// event query waited on with a flush ends the frame, so the GPU work is inside the time), draw
// calls and OpenGL calls per frame and texture uploads per frame (the streaming's tile copies and
// the palette writes), still and while the camera turns 0.01 rad a frame, and the uploads the
// streaming made on arriving at the pose. The reference case draws 231 sphere tiles with fixed
// textures made here, one draw call each, straight on the device: the globe's cost is the ratio
// of its cases to that one.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr std::uint32_t kCampaignFlags = 0x10007099u;
constexpr int kRows = 11, kColumns = 21, kTiles = kRows * kColumns;
constexpr int kTileSteps = 8;
constexpr float kPi = 3.14159265f;

// The game folder: the build's, beside the benchmark's own folder, unless the build names it.
std::string GameFolder() {
#ifdef ZRHAB_GAME_DIR
    return ZRHAB_GAME_DIR;
#else
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : (self.parent_path().parent_path() / "game").string();
#endif
}

struct TileVertex {
    float x, y, z;
    float u, v;
};

struct Globe {
    HWND window = nullptr;
    C_Video* video = nullptr;
    korvex::CMANSceneManager* scene = nullptr;
    CMANGameCamera camera;
    IDirect3DQuery9* fence = nullptr;
    // The reference: one triangle list and one texture per tile.
    std::vector<std::vector<TileVertex>> tiles;
    std::vector<IDirect3DTexture9*> textures;
    bool ok = false;

    bool Open() {
        const std::string folder = GameFolder();
        if (folder.empty() || chdir(folder.c_str()) != 0) return false;
        if (!benchsupport::OpenGLVideo("GlobeFrameBench", kWidth, kHeight, &window, &video)) return false;
        auto* resources = new CResourceManager();
        resources->SetModelReader(std::make_unique<CSceneModelReader>());
        resources->LoadDefaultResources();
        scene = new korvex::CMANSceneManager(150.0f, 2800.0f, 250.0f, 250.0f, 1000.0f);
        InitKorvexSystem(resources, scene, new CObjectFactory());
        CMANUnitDataManager::GetInstancePtr()->Init();
        CMANBuildingManager::GetInstancePtr()->LoadBuildingFixedData();
        InitializeCampaignTerritories();
        camera.Reset();
        if (!CMANScene::GetInstancePtr()) return false;
        if (FAILED(video->GetDevice()->CreateQuery(D3DQUERYTYPE_EVENT, &fence))) return false;
        MakeReference();
        ok = true;
        return true;
    }

    // 231 tiles of a sphere of the globe's radius, 8 x 8 quads each, each with a 256 x 256
    // texture of its own colour written once.
    void MakeReference() {
        IDirect3DDevice9* device = video->GetDevice();
        constexpr float radius = 12.68f;
        for (int tile = 0; tile < kTiles; ++tile) {
            const int row = tile / kColumns, column = tile % kColumns;
            auto point = [&](int i, int j) {
                const float polar = (float(row) + float(j) / kTileSteps) * kPi / kRows;
                const float heading = (float(column) + float(i) / kTileSteps) * 2.0f * kPi / kColumns;
                return TileVertex{radius * std::sin(polar) * std::sin(heading), radius * std::cos(polar),
                                  radius * std::sin(polar) * std::cos(heading), float(i) / kTileSteps,
                                  float(j) / kTileSteps};
            };
            std::vector<TileVertex> list;
            for (int j = 0; j < kTileSteps; ++j)
                for (int i = 0; i < kTileSteps; ++i)
                    for (auto [a, b] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}})
                        list.push_back(point(i + a, j + b));
            tiles.push_back(std::move(list));
            IDirect3DTexture9* texture = nullptr;
            if (FAILED(device->CreateTexture(256, 256, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr)))
                continue;
            D3DLOCKED_RECT locked{};
            if (SUCCEEDED(texture->LockRect(0, &locked, nullptr, 0))) {
                const DWORD colour = 0xFF000000u | DWORD(40 + tile % 7 * 30) << 16 | DWORD(90 + tile % 5 * 30) << 8 |
                                     DWORD(60 + tile % 3 * 60);
                for (int y = 0; y < 256; ++y) {
                    auto* line = reinterpret_cast<DWORD*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch);
                    for (int x = 0; x < 256; ++x) line[x] = ((x ^ y) & 32) ? colour : colour - 0x00101010u;
                }
                texture->UnlockRect(0);
            }
            textures.push_back(texture);
        }
    }

    void Close() {
        for (IDirect3DTexture9* t : textures)
            if (t) t->Release();
        textures.clear();
        if (fence) fence->Release();
        CMANScene::ReleaseInstance();
        CMANGlobeTerritories::ReleaseInstance();
        if (scene) {
            scene->SetCamera(nullptr);
            ReleaseKorvexSystem();
        }
        if (video) C_Video::Release();
        if (window) DestroyWindow(window);
    }

    // Places the globe camera at the distance and lets it settle.
    void Pose(float distance) {
        camera.SetTargetDistance(distance);
        camera.Control(0.25f);
        camera.Control(0.25f);
    }

    void EndFrame() {
        EndFrameScene();
        PresentFrame();
        benchsupport::WaitForDevice(fence);
    }

    // One campaign frame; its draw calls.
    int GlobeFrame() {
        BeginFrame();
        CMANScene::GetInstancePtr()->Update(1.0f / 60.0f);
        CMANScene::GetInstancePtr()->Render(kCampaignFlags);
        const int draws = video->GetDrawCallsThisScene();
        EndFrame();
        return draws;
    }

    // The reference frame: the 231 tiles from the same camera.
    int ReferenceFrame() {
        BeginFrame();
        IDirect3DDevice9* device = video->GetDevice();
        if (C_Camera* view = scene->GetCamera()) view->UpdateAndApply();
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetVertexShader(nullptr);
        device->SetPixelShader(nullptr);
        device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
        for (std::size_t i = 0; i < tiles.size() && i < textures.size(); ++i) {
            device->SetTexture(0, textures[i]);
            device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(tiles[i].size() / 3), tiles[i].data(), sizeof(TileVertex));
        }
        device->SetTexture(0, nullptr);
        EndFrame();
        // Straight on the device, past the video object's own count.
        return int(std::min(tiles.size(), textures.size()));
    }
};

Globe& TheGlobe() {
    static Globe globe;
    static bool opened = false;
    if (!opened) {
        opened = true;
        if (!globe.Open()) std::fprintf(stderr, "GlobeFrameBench: the campaign globe could not be set up\n");
        std::atexit([] { TheGlobe().Close(); });
    }
    return globe;
}

void Report(benchmark::State& state, double seconds, long long frames, long long draws, std::uint64_t glCalls,
            long long uploads) {
    const double n = frames ? double(frames) : 1.0;
    state.counters["ms_per_frame"] = 1000.0 * seconds / n;
    state.counters["draws_per_frame"] = double(draws) / n;
    state.counters["gl_calls_per_frame"] = double(glCalls) / n;
    state.counters["uploads_per_frame"] = double(uploads) / n;
}

// Texture uploads so far: tile copies into the streamed slots and palette textures written.
long long Uploads() {
    if (!CMANScene::IsCreated() || !CMANScene::GetInstancePtr()->GetGlobe()) return 0;
    const C_Globe& globe = *CMANScene::GetInstancePtr()->GetGlobe();
    return globe.GetVideoTextures().GetCopyCount() + globe.GetPaletteTextures().GetUploadCount();
}

// range(0): the camera's distance from the globe's surface, in tenths; range(1): the camera turns.
void BM_GlobeFrame(benchmark::State& state) {
    Globe& g = TheGlobe();
    if (!g.ok) {
        state.SkipWithError("no OpenGL device or no game folder");
        return;
    }
    const bool turning = state.range(1) != 0;
    const long long before = Uploads();
    g.Pose(float(state.range(0)) * 0.1f);
    for (int i = 0; i < 8; ++i) g.GlobeFrame();  // arrive: streaming, programs
    const long long arrival = Uploads() - before;
    long long draws = 0, frames = 0;
    const long long uploadsBefore = Uploads();
    const std::uint64_t glBefore = Platform::GLCallCounter::Get();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (turning) {
            g.camera.SetTargetHeading(g.camera.GetTargetHeading() + 0.01f);
            g.camera.Control(0.125f);
        }
        draws += g.GlobeFrame();
        ++frames;
    }
    const double seconds = benchsupport::Seconds(start);
    Report(state, seconds, frames, draws, Platform::GLCallCounter::Get() - glBefore, Uploads() - uploadsBefore);
    state.counters["uploads_on_arrival"] = double(arrival);
    state.counters["globe_drawn"] = CMANScene::GetInstancePtr()->HasGlobeView() ? 1.0 : 0.0;
}

void BM_PlainTiles(benchmark::State& state) {
    Globe& g = TheGlobe();
    if (!g.ok) {
        state.SkipWithError("no OpenGL device or no game folder");
        return;
    }
    g.Pose(12.0f);
    g.ReferenceFrame();
    long long draws = 0, frames = 0;
    const std::uint64_t glBefore = Platform::GLCallCounter::Get();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        draws += g.ReferenceFrame();
        ++frames;
    }
    Report(state, benchsupport::Seconds(start), frames, draws, Platform::GLCallCounter::Get() - glBefore, 0);
}

}  // namespace

BENCHMARK(BM_GlobeFrame)
    ->ArgNames({"distance_x10", "turning"})
    ->Args({350, 0})
    ->Args({120, 0})
    ->Args({25, 0})
    ->Args({120, 1})
    ->Args({25, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(BM_PlainTiles)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_MAIN();
