// Globe frames on Mesa (no display, EGL surfaceless), 1024x768, with the eye circling the globe at
// three distances (far 30, middle 14, near 4), so that the distance streaming copies tiles as it
// would while the player turns the globe:
// - "globe": C_Globe's update (visibility, streaming, cursor ray) and its render (the tiles in
//   view with their streamed materials and per-tile palettes), game-sized tile pictures (256, 128
//   and 64 texels);
// - "plain": the same 231 tile meshes drawn with one fixed material made here, no streaming, no
//   palettes - the limit.
// Both run in every iteration; an event query waited on ends each frame so the GPU work is inside
// the time. Counters: milliseconds, draw calls and tile copies (uploads) per frame.
// The tile programs are read from the source tree (ZRHAB_SOURCE_DIR, given by the build).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "BenchSupport.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Frame.h"
#include "Engine/Render/Shader.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/ObjGlobe.h"
#include "Engine/Scene/ObjGlobeMesh.h"
#include "Manager/Globe/GlobeModel.h"
#include "Manager/Globe/MANGlobeTexturesManager.h"
#include "Manager/Scene/Globe.h"
#include "Manager/Scene/GlobeTileMaterial.h"

namespace {

// Opens a globe scene in a private temporary folder, moves the eye a little in each iteration, and
// times a streamed frame and then a plain one from the same eye. Scene holds the state: Open makes
// the device, meshes and materials, Place moves the shared camera, the two frame methods draw,
// present and wait, and Close undoes the setup. Place has to run before the frames it is meant
// for, because both read that camera. The benchmark function sums the two times separately and
// takes copies and palette writes as differences of running counts.
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
// A full circle takes about 314 frames (2 pi / 0.02), so neighbouring frames see nearly the same
// part of the globe.
constexpr float kStepRadians = 0.02f;  // the eye's turn per frame

// Game-sized pictures: DXT1 ground, L8 id and border tiles, every slot the same bytes.
class BenchPictures : public IGlobeTilePictures {
public:
    // Builds the pictures once, so that serving them later costs only an index. The fixed seed
    // gives the same ground bytes in each run.
    BenchPictures() {
        std::mt19937 rng(20261214);
        for (int level = 0; level < 3; ++level) {
            const int side = 256 >> level;
            T_GlobeTileImage& g = pictures[kGlobeGround][level];
            g.format = T_GlobeTileImage::kDxt1;
            g.width = g.height = side;
            // DXT1 stores each 4 x 4 block in 8 bytes, so the pitch covers a row of blocks, not of
            // texels. Side 256 gives 64 blocks, a pitch of 512, and 512 * 64 = 32,768 bytes.
            g.pitch = side / 4 * 8;
            g.bytes.resize(std::size_t(g.pitch) * (side / 4));
            // Random bytes will do for the ground, since every bit pattern decodes as a DXT1
            // block.
            for (auto& b : g.bytes) b = std::uint8_t(rng());
            for (int kind : {int(kGlobeTerritoryId), int(kGlobeBorder)}) {
                T_GlobeTileImage& p = pictures[kind][level];
                p.format = T_GlobeTileImage::kL8;
                p.width = p.height = p.pitch = side;
                p.bytes.resize(std::size_t(side) * side);
                // The id picture is a 4 x 4 grid of flat squares numbered 1 to 16, so 0 does not
                // occur. At side 256, x = 200 and y = 70 give 1 + 3 + 4 * 1 = 8. The border
                // picture is 0 throughout.
                for (int y = 0; y < side; ++y)
                    for (int x = 0; x < side; ++x)
                        p.bytes[std::size_t(y) * side + x] =
                            kind == kGlobeTerritoryId ? std::uint8_t(1 + (x * 4 / side) + 4 * (y * 4 / side)) : 0;
            }
        }
    }
    // The slot is ignored. The pointer leads into this object, which must therefore outlive its
    // users; a kind or level out of range gives null.
    const T_GlobeTileImage* GetPicture(int kind, int level, int) const override {
        return kind >= 0 && kind < kGlobeTileKinds && level >= 0 && level < 3 ? &pictures[kind][level] : nullptr;
    }

private:
    T_GlobeTileImage pictures[kGlobeTileKinds][3];
};

// Everything one benchmark run needs. The pictures and the camera are declared before the globe
// that is given their addresses, so they are also destroyed after it.
struct Scene {
    HWND window = nullptr;
    C_Video* video = nullptr;
    IDirect3DQuery9* fence = nullptr;
    std::filesystem::path folder;
    std::filesystem::path previous;
    BenchPictures pictures;
    std::unique_ptr<C_Camera> camera;
    std::unique_ptr<C_Globe> globe;
    std::unique_ptr<C_ObjGlobe> plain;
    TRefPtr<CTexture> fixedGround, fixedId, fixedBorder, fixedPalette;
    TRefPtr<CShader> fixedMaterial;

    // Returns false at the first step that fails and leaves what was made so far in the members.
    // The caller must then call Close, which copes with the parts that are still null or empty.
    bool Open() {
#ifndef ZRHAB_SOURCE_DIR
        return false;
#else
        namespace fs = std::filesystem;
        // Kept so that Close can go back; the process works inside the temporary folder from here
        // on.
        previous = fs::current_path();
        char pattern[] = "/tmp/globebench.XXXXXX";
        if (!mkdtemp(pattern)) return false;
        // Set only once the folder exists, because Close deletes whatever this names and takes an
        // empty path as nothing to delete.
        folder = pattern;
        fs::current_path(folder);
        for (const char* sub : {"KorvexSys/Shaders", "Shaders"}) {
            fs::create_directories(folder / sub);
            fs::copy(fs::path(ZRHAB_SOURCE_DIR) / "data" / sub, folder / sub,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        // Cleared after the change of folder, so that no path remembered from the earlier one is
        // used for the files copied here.
        ClearLoosePathCache();
        if (!benchsupport::OpenGLVideo("GlobeStreamingFrameBench", kWidth, kHeight, &window, &video)) return false;
        if (FAILED(video->GetDevice()->CreateQuery(D3DQUERYTYPE_EVENT, &fence))) return false;
        if (!GetGlobeModel()->SetModels(globemesh::BuildGlobe(16, globemesh::kModelRadius),
                                        globemesh::BuildGlobe(6, globemesh::kModelRadius)))
            return false;
        // A mesh of its own, built with the same arguments as the first model, so that the fixed
        // material set on its tiles below does not touch the globe's model.
        plain = globemesh::BuildGlobe(16, globemesh::kModelRadius);
        if (!plain) return false;

        const vector3<float> eye{0.0f, 0.0f, -30.0f}, target{0.0f, 0.0f, 0.0f}, up{0.0f, 1.0f, 0.0f};
        camera = std::make_unique<C_Camera>(&eye, &target, &up, 1.0f, 0.25f, 1000.0f);
        camera->Update();
        globe = std::make_unique<C_Globe>();
        globe->SetTilePictures(&pictures);
        globe->SetCreateParts(false);
        globe->SetCamera(camera.get());
        globe->Init();
        globe->SetScale({0.05f, 0.05f, 0.05f});
        globe->SetPosition({0.0f, 0.0f, 0.0f});

        // The limit: one material of fixed level-0-sized textures on every tile.
        fixedGround = Texture("GlobeBenchGround", 256, D3DFMT_DXT1);
        fixedId = Texture("GlobeBenchId", 256, D3DFMT_L8);
        fixedBorder = Texture("GlobeBenchBorder", 256, D3DFMT_L8);
        // The palette is a strip of 256 x 1 texels, and the one strip serves as both border and
        // fill palette.
        fixedPalette = Texture("GlobeBenchPalette", 256, D3DFMT_A8R8G8B8, 1);
        globetile::T_TileTextures textures;
        textures.ground = fixedGround.Get();
        textures.territoryId = fixedId.Get();
        textures.border = fixedBorder.Get();
        textures.borderPalette = fixedPalette.Get();
        textures.fillPalette = fixedPalette.Get();
        fixedMaterial = globetile::CreateTileMaterial(textures);
        if (!fixedMaterial) return false;
        // All tiles share one material object, so the plain frame has no change of material from
        // tile to tile.
        for (int t = 0; t < C_ObjGlobe::kTileCount; ++t) plain->SetTileMaterial(t, fixedMaterial);
        const vector3<float> scale{0.127f, 0.127f, 0.127f};
        plain->SetScale(scale);
        return true;
#endif
    }

    // A height of 0 means a square texture; only the palette passes a height. Sides must fit in 16
    // bits.
    static TRefPtr<CTexture> Texture(const char* name, int side, D3DFORMAT format, int height = 0) {
        TextureDesc desc;
        desc.width = std::uint16_t(side);
        desc.height = std::uint16_t(height ? height : side);
        desc.format = format;
        desc.pool = D3DPOOL_MANAGED;
        return CTexture::CreateTexture(desc, name);
    }

    // Takes things down from user to used: the globe before the models, the materials and textures
    // before the device, and the window last. It also runs after a failed Open, hence the null
    // checks.
    void Close() {
        globe.reset();
        fixedMaterial = nullptr;
        plain.reset();
        fixedGround = fixedId = fixedBorder = fixedPalette = nullptr;
        GetGlobeModel()->ReleaseModels();
        CMANGlobeTexturesManager::ReleaseInstance();
        if (fence) fence->Release();
        if (video) C_Video::Release();
        if (window) DestroyWindow(window);
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        if (!folder.empty()) {
            // The process has to leave the folder before it is removed, or its working directory
            // would no longer exist.
            std::filesystem::current_path(previous);
            std::filesystem::remove_all(folder);
        }
    }

    // Puts the eye on a level circle around the globe's centre, raised by 0.3 of the distance.
    // Distance 30 and angle 0 give (0, 9, -30), which is about 31.3 from the centre. Open must
    // have made the camera.
    void Place(float distance, float angle) {
        const vector3<float> eye{distance * std::sin(angle), 0.3f * distance, -distance * std::cos(angle)};
        camera->SetPosition(&eye);
        camera->Update();
    }

    void Finish() {
        benchsupport::WaitForDevice(fence);
    }

    // One globe frame; its draw calls.
    int GlobeFrame() {
        // The ray runs from the eye to the camera's target, as if the cursor stayed in the middle
        // of the view.
        T_Ray ray{camera->GetTarget() - camera->GetPosition(), camera->GetPosition()};
        ray.direction.SafeNormalize();
        // The fixed step of 0.016 keeps the simulated time per frame the same however slow the
        // machine is. The update lies inside the caller's timing, as part of the globe's cost.
        globe->Update(0.016f, ray);
        BeginFrame();
        camera->UpdateAndApply();
        globe->Render(0, nullptr);
        // Read while the scene is still open, since the count belongs to the current scene.
        const int draws = video->GetDrawCallsThisScene();
        EndFrameScene();
        PresentFrame();
        Finish();
        return draws;
    }

    // Begins and ends like GlobeFrame, so the two times differ by the update and the way the tiles
    // are drawn. It does not move the camera and so sees the eye of the globe frame before it.
    int PlainFrame() {
        BeginFrame();
        camera->UpdateAndApply();
        plain->RenderTiles(nullptr, 2, {});
        const int draws = video->GetDrawCallsThisScene();
        EndFrameScene();
        PresentFrame();
        Finish();
        return draws;
    }
};

using benchsupport::Seconds;

// The library may call this several times while it looks for an iteration count, and each call
// opens and closes its own scene.
void BM_GlobeFrameVsPlainTiles(benchmark::State& state) {
    const float distance = float(state.range(0));
    if (!Platform::IsHeadless()) {
        state.SkipWithError("needs the EGL surfaceless device (no display)");
        return;
    }
    Scene scene;
    if (!scene.Open()) {
        scene.Close();
        state.SkipWithError("no OpenGL device, tile meshes or tile programs (ZRHAB_SOURCE_DIR)");
        return;
    }
    float angle = 0.0f;
    double globeTime = 0.0, plainTime = 0.0;
    std::int64_t globeDraws = 0, plainDraws = 0, uploads = 0, paletteWrites = 0;
    scene.Place(distance, angle);
    // Left out of the times and the counters, so the first load does not weigh on the average.
    scene.GlobeFrame();  // the first frame loads everything in view
    for (auto _ : state) {
        angle += kStepRadians;
        scene.Place(distance, angle);
        // The counts run on over the scene's life, so the frame's share is the difference. Both
        // are read before the clock starts.
        const int copiesBefore = scene.globe->GetVideoTextures().GetCopyCount();
        const int writesBefore = scene.globe->GetPaletteTextures().GetWriteCount();
        auto start = std::chrono::steady_clock::now();
        globeDraws += scene.GlobeFrame();
        globeTime += Seconds(start);
        uploads += scene.globe->GetVideoTextures().GetCopyCount() - copiesBefore;
        paletteWrites += scene.globe->GetPaletteTextures().GetWriteCount() - writesBefore;
        start = std::chrono::steady_clock::now();
        plainDraws += scene.PlainFrame();
        plainTime += Seconds(start);
    }
    // At least 1, so the divisions below hold even with no iterations. A globeTime of 0.5 s over
    // 100 frames gives 5 ms.
    const double frames = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["globe_frame_ms"] = globeTime / frames * 1e3;
    state.counters["plain_frame_ms"] = plainTime / frames * 1e3;
    state.counters["globe_vs_plain"] = plainTime > 0.0 ? globeTime / plainTime : 0.0;
    state.counters["globe_draws_per_frame"] = double(globeDraws) / frames;
    state.counters["plain_draws_per_frame"] = double(plainDraws) / frames;
    state.counters["tile_uploads_per_frame"] = double(uploads) / frames;
    state.counters["palette_writes_per_frame"] = double(paletteWrites) / frames;
    scene.Close();
}

}  // namespace

BENCHMARK(BM_GlobeFrameVsPlainTiles)->Arg(30)->Arg(14)->Arg(4)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_MAIN();
