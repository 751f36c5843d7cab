// The battle cloud pass on Mesa (EGL surfaceless, 1024x768): 30 clouds of 200 puffs, every one near
// enough for its puffs, 6,030 quads a pass (30 impostors, 6,000 puffs).
// - "PerPuff": CloudSystem::Render as the game calls it: puffs billboarded on the processor into a
//   six-vertex scratch array and drawn from memory one draw each (about 6,000 draws a pass);
// - "Batched": the same picture with one draw for all impostors and one draw per cloud: the same
//   sorting, box tests, states, programs and vertices, the twelve pictures in one atlas so that a
//   cloud's puffs share a texture (31 draws a pass).
// Each frame is cleared, drawn and presented, and an event query waited on ends it so that the GPU
// work is inside the time. Counters: draws a pass and, for Batched, the largest channel difference
// from the per-puff picture (the atlas's filtering at the cell borders is the only difference).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

#include "../tools/MediaGen/CloudTextures.h"
#include "BenchSupport.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Comun/Randomizer.h"
#include "Engine/Effects/CloudSystem.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Frame.h"
#include "Engine/Render/Program.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/SceneManager.h"

namespace {

namespace fs = std::filesystem;

// Sets up an offscreen battle sky and times two ways of drawing it, the game's own cloud pass and
// one that gathers quads into a few large draws. CloudScene owns the window, device, textures and
// clouds; Scene opens it on first use and both benchmarks then share it, until main closes it
// after the last run. The batched pass takes its vertices from the same puffs and only moves their
// texture coordinates into an atlas. After its timing loop the batched benchmark draws one frame
// each way and compares the pixels. The atlas layout is known to both Open and AppendAtlased,
// which have to change together.
constexpr int kWidth = 1024, kHeight = 768;
constexpr int kClouds = 30, kPuffs = 200;
// Four columns by three rows of 128 pixels make a 512x384 atlas with one cell for each of the
// twelve slots.
constexpr int kCell = 128, kAtlasColumns = 4, kAtlasRows = 3;
constexpr DWORD kSky = 0xFF4070A0;
const float kLight[4] = {0.3f, -1.0f, 0.6f, 1.0f};
const float kSun[4] = {-300.0f, 1200.0f, -600.0f, 1.0f};
const vector3<float> kEye{0.0f, 0.0f, -700.0f};

// Indexed by slot: 0 to 5 are puffs, 6 to 11 impostors. The last entry repeats the name of slot 6.
const char* const kNames[12] = {
    "RTS\\Textures\\Misc\\Particles\\Cloud_01.dds",          "RTS\\Textures\\Misc\\Particles\\Cloud_02.dds",
    "RTS\\Textures\\Misc\\Particles\\Cloud_03.dds",          "RTS\\Textures\\Misc\\Particles\\Cloud_04.dds",
    "RTS\\Textures\\Misc\\Particles\\Cloud_05.dds",          "RTS\\Textures\\Misc\\Particles\\Cloud_06.dds",
    "RTS\\Textures\\Misc\\Particles\\Cloud_Impostor_01.dds", "RTS\\Textures\\Misc\\Particles\\Cloud_Impostor_02.dds",
    "RTS\\Textures\\Misc\\Particles\\Cloud_Impostor_03.dds", "RTS\\Textures\\Misc\\Particles\\Cloud_Impostor_04.dds",
    "RTS\\Textures\\Misc\\Particles\\Cloud_Impostor_05.dds", "RTS\\Textures\\Misc\\Particles\\Cloud_Impostor_01.dds",
};

// Maps a slot to the generators' numbering from 1: slot 4 is puff 5, slot 8 is impostor 3, and
// slot 11 is impostor 1 again, in step with kNames.
loadingpictures::Canvas SlotPicture(int slot) {
    return slot < 6 ? cloudtextures::PuffPicture(slot + 1)
                    : cloudtextures::ImpostorPicture(slot == 11 ? 1 : slot - 5);
}

TRefPtr<CTexture> MakeTexture(const char* name, int width, int height) {
    TextureDesc desc;
    desc.width = std::uint16_t(width);
    desc.height = std::uint16_t(height);
    desc.format = D3DFMT_A8R8G8B8;
    desc.pool = D3DPOOL_MANAGED;
    return CTexture::CreateTexture(desc, name);
}

// Copies a picture into the top level with its corner at x0, y0. There is no clipping, so the
// caller must make sure that it fits. If the lock fails the texture is left as it was.
void Blit(CTexture& texture, const loadingpictures::Canvas& picture, int x0, int y0) {
    D3DLOCKED_RECT locked{};
    if (!texture.Lock(0, locked)) return;
    for (std::uint32_t y = 0; y < picture.height; ++y)
        for (std::uint32_t x = 0; x < picture.width; ++x) {
            const std::uint8_t* p = &picture.bgra[(std::size_t(y) * picture.width + x) * 4];
            // Pitch counts bytes, so the row is found on a byte pointer before the cast to pixels.
            // The bytes 10, 20, 30, FF (blue, green, red, alpha, in hex) become 0xFF302010.
            reinterpret_cast<std::uint32_t*>(static_cast<BYTE*>(locked.pBits) + (y0 + int(y)) * locked.Pitch)[x0 + int(x)] =
                DWORD(p[3]) << 24 | DWORD(p[2]) << 16 | DWORD(p[1]) << 8 | DWORD(p[0]);
        }
    texture.Unlock();
}

struct CloudScene {
    HWND window = nullptr;
    C_Video* video = nullptr;
    CResourceManager* resources = nullptr;
    korvex::ISceneManager* scene = nullptr;
    IDirect3DQuery9* fence = nullptr;
    fs::path dir, previous;
    TRefPtr<CTexture> textures[12];
    TRefPtr<CTexture> atlas;
    // Finds the atlas cell from the texture a puff carries. The keys are plain pointers, which
    // stay valid because the textures array holds a reference to each.
    std::map<const CTexture*, int> slotOf;
    // Vertices waiting for the next Flush, six per quad.
    std::vector<T_CloudVertex> batch;
    int batchedDraws = 0;

    // Brings everything up in dependency order and returns false at the first step that fails.
    // What was made until then stays in the members for Close to take down.
    bool Open() {
        // The process id in the name keeps two runs at the same time out of each other's
        // directory.
        dir = fs::temp_directory_path() / ("cloudbench-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        for (const char* folder : {"KorvexSys/Shaders", "Shaders"}) {
            fs::create_directories(dir / folder);
            fs::copy(fs::path(ZRHAB_SOURCE_DIR) / "data" / folder, dir / folder,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
        previous = fs::current_path();
        // The relative shader and texture paths resolve against the working directory, so it
        // changes before the loader is switched to loose files and the path cache is emptied.
        fs::current_path(dir);
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        ClearLoosePathCache();
        if (!benchsupport::OpenGLVideo("CloudBench", kWidth, kHeight, &window, &video)) return false;
        CTexture::SetDevice(video->GetDevice());
        resources = new CResourceManager();
        if (!resources->RestoreDeviceResources()) return false;
        scene = new korvex::ISceneManager();
        if (!InitSceneSystem(resources, scene, nullptr)) return false;
        const vector3<float> target{0.0f, 0.0f, 0.0f}, up{0.0f, 1.0f, 0.0f};
        scene->PushCamera(new C_Camera(&kEye, &target, &up, 1.5f, 1.0f, 5000.0f));
        video->GetFog()[0] = 1e6f;
        video->GetFog()[1] = 2e6f;

        // The pictures under their game names (the registry hands them to the clouds), and the atlas.
        atlas = MakeTexture(nullptr, kCell * kAtlasColumns, kCell * kAtlasRows);
        if (!atlas) return false;
        {
            D3DLOCKED_RECT locked{};
            if (!atlas->Lock(0, locked)) return false;
            // Cleared row by row because the pitch may be wider than the row. The zeros matter
            // where a picture is smaller than its cell: the rest of the cell stays transparent.
            for (int y = 0; y < kCell * kAtlasRows; ++y)
                std::fill_n(reinterpret_cast<std::uint32_t*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch),
                            kCell * kAtlasColumns, 0u);
            atlas->Unlock();
        }
        // Stops at 11 because slot 11 shares the texture of slot 6. Its puffs are found in slotOf
        // as slot 6, and the atlas cell for slot 11 stays empty.
        for (int slot = 0; slot < 11; ++slot) {
            const loadingpictures::Canvas picture = SlotPicture(slot);
            textures[slot] = MakeTexture(kNames[slot], int(picture.width), int(picture.height));
            if (!textures[slot]) return false;
            Blit(*textures[slot], picture, 0, 0);
            Blit(*atlas, picture, (slot % kAtlasColumns) * kCell, (slot / kAtlasColumns) * kCell);
            slotOf[textures[slot].Get()] = slot;
        }
        textures[11] = textures[6];

        // A fixed state makes the random choices the same on every run, so that timings and
        // pictures can be compared.
        GetGameRandomizer().SetState(1u, 2u, 3u);
        CloudSystem* clouds = CloudSystem::GetInstance();
        if (!clouds->Generate(0, 5.0f, {480, 80, 400}, {480, 80, 400})) return false;
        // Six by five clouds ahead of the eye, all within 800 of it.
        for (int i = 0; i < kClouds; ++i) {
            // Cloud 8 lies in column 2 of row 1 and gets (-100, -100, 20). Depth repeats every
            // five clouds and columns every six, so neighbouring rows differ in depth.
            const vector3<float> centre{-500.0f + 200.0f * float(i % 6), -200.0f + 100.0f * float(i / 6),
                                        -100.0f + 40.0f * float(i % 5)};
            clouds->AddCloud(centre, centre, {480, 80, 400}, CloudSystem::kPuffSize, kPuffs);
        }
        return SUCCEEDED(video->GetDevice()->CreateQuery(D3DQUERYTYPE_EVENT, &fence));
    }

    // Also cleans up after an Open that stopped halfway, hence the null tests. Clouds and textures
    // go while the device still exists.
    void Close() {
        CloudSystem::DestroyInstance();
        for (auto& t : textures) t = nullptr;
        atlas = nullptr;
        if (fence) fence->Release();
        if (scene) ReleaseSceneSystem();
        CPixelShader::Reset();
        CVertexShader::Reset();
        CTexture::SetDevice(nullptr);
        if (video) C_Video::Release();
        if (window) DestroyWindow(window);
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        // Leaves the temporary directory before it is deleted. An error in the deletion goes into
        // ec and is not thrown.
        if (!previous.empty()) fs::current_path(previous);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // The puff's vertices with its picture's place in the atlas.
    void AppendAtlased(const CloudPuff& puff) {
        T_CloudVertex v[6];
        puff.BuildVertices(v);
        const auto found = slotOf.find(puff.texture.Get());
        // A texture without an atlas cell falls back to slot 0.
        const int slot = found == slotOf.end() ? 0 : found->second;
        // Puff pictures take 64 pixels of their 128-pixel cell, impostors the whole cell. This has
        // to match the sizes SlotPicture yields.
        const float side = slot < 6 ? 64.0f : 128.0f;
        const float u0 = float((slot % kAtlasColumns) * kCell), v0 = float((slot / kAtlasColumns) * kCell);
        for (T_CloudVertex& x : v) {
            // Rescales 0..1 within the picture to its part of the atlas. For slot 5 the cell
            // starts at (128, 128), so u = 1 becomes (128 + 64) / 512 = 0.375 and v = 1 becomes
            // 192 / 384 = 0.5.
            x.u = (u0 + x.u * side) / float(kCell * kAtlasColumns);
            x.v = (v0 + x.v * side) / float(kCell * kAtlasRows);
        }
        batch.insert(batch.end(), v, v + 6);
    }
    // Draws what has been gathered and empties the batch. A cloud of 200 puffs is 1,200 vertices
    // or 400 triangles. An empty batch is neither drawn nor counted.
    void Flush() {
        if (batch.empty()) return;
        video->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(batch.size() / 3), batch.data(), sizeof(T_CloudVertex));
        ++batchedDraws;
        batch.clear();
    }

    // The same pass as CloudSystem::Render with one draw for the impostors and one per cloud.
    void RenderBatched() {
        CloudSystem* clouds = CloudSystem::GetInstance();
        batchedDraws = 0;
        IDirect3DVertexDeclaration9* declaration = CloudSystem::BeginPass(*video, kLight, kSun, kEye, false);
        // Has to come before both loops, which rely on the order of the clouds and on their
        // visible and distance values.
        clouds->SortAndCull(kEye);
        video->SetTexture(0, atlas->GetD3DTexture());
        clouds->GetImpostorShader()->Set();
        for (const Cloud* cloud : clouds->GetClouds())
            if (cloud->visible && cloud->impostor) AppendAtlased(*cloud->impostor);
        // The impostors must be drawn before the shader changes; left in the batch, they would go
        // out with the first cloud's puffs.
        Flush();
        clouds->GetPuffShader()->Set();
        CloudSystem::s_sortReference = kEye;
        for (Cloud* cloud : clouds->GetClouds()) {
            if (!cloud->visible || cloud->distance > CloudSystem::kPuffDistance) continue;
            // Farthest first, so that nearer puffs blend over those behind. Squared distances give
            // the same order without a square root. The list is sorted in place, so the next frame
            // starts from this order.
            std::stable_sort(cloud->puffs.begin(), cloud->puffs.end(), [](const CloudPuff* a, const CloudPuff* b) {
                const auto d2 = [](const vector3<float>& p) {
                    const float x = p.x - kEye.x, y = p.y - kEye.y, z = p.z - kEye.z;
                    return x * x + y * y + z * z;
                };
                return d2(a->position) > d2(b->position);
            });
            for (const CloudPuff* puff : cloud->puffs) AppendAtlased(*puff);
            // One draw per cloud keeps the clouds in their sorted order; with all 30 in range that
            // makes 31 draws, counting the impostors.
            Flush();
        }
        CloudSystem::EndPass(*video, declaration);
    }

    template <class Draw>
    void Frame(Draw draw) {
        BeginFrame();
        video->Clear(kSky);
        draw();
        EndFrameScene();
        PresentFrame();
        // Issued after the present, so the event stands behind all the work of this frame.
        fence->Issue(D3DISSUE_END);
        fence->GetData(nullptr, 0, D3DGETDATA_FLUSH);
    }
    std::vector<DWORD> Picture() {
        UINT w = 0, h = 0;
        // The first call passes no buffer and only asks for the size; the second fills the pixels.
        video->GetDevice()->ReadBackBuffer(nullptr, 0, &w, &h);
        std::vector<DWORD> pixels(std::size_t(w) * h);
        video->GetDevice()->ReadBackBuffer(pixels.data(), UINT(pixels.size() * 4), &w, &h);
        return pixels;
    }
};

CloudScene* g_scene = nullptr;

// Opens the shared scene when there is none. A failed attempt is closed and forgotten, so the next
// benchmark tries again, and the caller gets null with the run already marked as skipped.
CloudScene* Scene(benchmark::State& state) {
    if (!g_scene) {
        g_scene = new CloudScene();
        if (!g_scene->Open()) {
            g_scene->Close();
            delete g_scene;
            g_scene = nullptr;
        }
    }
    if (!g_scene) state.SkipWithError("no OpenGL device");
    return g_scene;
}

void BM_CloudPass_PerPuff(benchmark::State& state) {
    CloudScene* s = Scene(state);
    if (!s) return;
    CloudSystem* clouds = CloudSystem::GetInstance();
    for (auto _ : state) s->Frame([&] { clouds->Render(kLight, kSun, kEye, false); });
    state.counters["draws"] = clouds->GetLastDrawCount();
}
BENCHMARK(BM_CloudPass_PerPuff)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_CloudPass_Batched(benchmark::State& state) {
    CloudScene* s = Scene(state);
    if (!s) return;
    CloudSystem* clouds = CloudSystem::GetInstance();
    for (auto _ : state) s->Frame([&] { s->RenderBatched(); });
    state.counters["draws"] = s->batchedDraws;
    // The two pictures side by side.
    s->Frame([&] { clouds->Render(kLight, kSun, kEye, false); });
    const std::vector<DWORD> perPuff = s->Picture();
    s->Frame([&] { s->RenderBatched(); });
    const std::vector<DWORD> batched = s->Picture();
    int worst = 0;
    double covered = 0;
    for (std::size_t i = 0; i < perPuff.size() && i < batched.size(); ++i) {
        // Blue, green and red only, without alpha. 0xFF4070A0 against 0xFF4072A0 differs by 2.
        for (int shift : {0, 8, 16})
            worst = std::max(worst, std::abs(int((perPuff[i] >> shift) & 0xFF) - int((batched[i] >> shift) & 0xFF)));
        // Counts the pixels that no longer hold the clear colour, which shows that the clouds were
        // really drawn and the comparison is not of two empty skies.
        covered += perPuff[i] != kSky ? 1 : 0;
    }
    state.counters["max_channel_diff"] = worst;
    state.counters["cloud_pixels"] = covered;
}
BENCHMARK(BM_CloudPass_Batched)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

// Written out in place of BENCHMARK_MAIN because the shared scene has to be closed after the last
// benchmark and before the process ends.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (g_scene) {
        g_scene->Close();
        delete g_scene;
    }
    benchmark::Shutdown();
    return 0;
}
