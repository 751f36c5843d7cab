// 1,000 terrain decals over 4 textures on Mesa (no display, EGL surfaceless), 1024x768, on a
// 513 x 513 terrain seen from straight above:
// - BM_DecalRings: the decal pass as the battle runs it: every frame streams every decal's grid
//   through the shared vertex and index rings, one batch per texture and a flush at 1500 elements;
// - BM_DecalStatic: the same vertices and indices made once into a static vertex and index buffer,
//   drawn with the same programs and states as one draw per texture - the limit the rings aim at.
// Counters: draw calls per frame, and vertices per frame. An event query waited on with a flush
// ends each frame so the GPU work is inside the time. Times are per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "BenchSupport.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Comun/MatrixOps.h"
#include "Engine/Render/S3DShader.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/Video.h"
#include "Engine/Render/ViewProjCamera.h"
#include "Engine/Terrain/Terrain.h"
#include "Engine/Terrain/TerrainSnippet.h"
#include "Platform/D3D9/GL/GLCallCounter.h"
#include "Services/Log.h"
#include "TerrainBenchSupport.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kDecals = 1000;
constexpr int kTextures = 4;
constexpr std::uint32_t kSide = 513;
constexpr float kArea = 400.0f;  // decals lie in a square this wide around the map's centre

struct Scene {
    fs::path root, previous;
    HWND window = nullptr;
    C_Video* video = nullptr;
    IDirect3DQuery9* fence = nullptr;
    std::unique_ptr<S3D::ViewProjCamera> camera;
    std::unique_ptr<S3D::Terrain> terrain;
    std::vector<TRefPtr<CTexture>> textures;
    std::vector<std::unique_ptr<S3D::TerrainSnippet>> decals;
    bool ok = false;

    bool Open() {
#ifndef ZRHAB_SOURCE_DIR
        return false;
#else
        std::string pattern = (fs::temp_directory_path() / "zrhab-decalbench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return false;
        root = pattern;
        std::error_code ec;
        fs::create_directories(root / "KorvexSys/Shaders", ec);
        fs::copy(fs::path(ZRHAB_SOURCE_DIR) / "data/KorvexSys/Shaders", root / "KorvexSys/Shaders",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
        previous = fs::current_path();
        fs::current_path(root);
        terrainbench::QuietLogAndPrivateCache("zrhab-decalbench-cache");
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        ClearLoosePathCache();
        if (!benchsupport::OpenGLVideo("TerrainDecalBench", kWidth, kHeight, &window, &video)) return false;
        if (FAILED(video->GetDevice()->CreateQuery(D3DQUERYTYPE_EVENT, &fence))) return false;

        std::mt19937 rng(20261215);
        const std::vector<std::uint16_t> heights = terrainbench::RollingHeights(kSide, rng);
        camera = std::make_unique<S3D::ViewProjCamera>();
        terrain = std::make_unique<S3D::Terrain>(video->GetDevice(), false);
        if (terrain->Create(heights.data(), 33, kSide, kSide, camera.get(), 1.0f, 0.02f, 0.0f) != S_OK) return false;
        const float c = float(kSide - 1) * 0.5f;
        const T_Matrix44 view = matrix_ops::LookAtLH({c, 1000.0f, c}, {c, 0.0f, c}, {-1, 0, 0});
        T_Matrix44 ortho = T_Matrix44::Identity();
        ortho.m11 = 2.0f / kArea;
        ortho.m22 = 2.0f / kArea;
        ortho.m33 = 1.0f / 2000.0f;
        camera->SetMatrices(view, ortho);

        for (int t = 0; t < kTextures; ++t) {
            TextureDesc desc;
            desc.width = desc.height = 64;
            desc.format = D3DFMT_A8R8G8B8;
            desc.pool = D3DPOOL_MANAGED;
            const std::string name = "bench-decal-" + std::to_string(t);
            TRefPtr<CTexture> texture = CTexture::CreateTexture(desc, name.c_str());
            if (!texture) return false;
            D3DLOCKED_RECT locked{};
            if (!texture->Lock(0, locked)) return false;
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x)
                    reinterpret_cast<std::uint32_t*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch)[x] =
                        0x80000000u | (rng() & 0xFFFFFFu);
            texture->Unlock();
            textures.push_back(texture);
        }
        std::uniform_real_distribution<float> where(c - kArea * 0.45f, c + kArea * 0.45f);
        std::uniform_real_distribution<float> size(2.0f, 5.0f);
        std::uniform_real_distribution<float> turn(0.0f, 6.2831855f);
        for (int i = 0; i < kDecals; ++i) {
            const float s = size(rng);
            const std::string name = "bench-decal-" + std::to_string(i % kTextures);
            decals.push_back(std::make_unique<S3D::TerrainSnippet>(terrain.get(), where(rng), where(rng), s, s,
                                                                   turn(rng), name.c_str()));
        }
        ok = S3D::TerrainSnippet::HasDeviceObjects();
        return ok;
#endif
    }
    void Finish() {
        benchsupport::WaitForDevice(fence);
    }
    ~Scene() {
        decals.clear();
        textures.clear();
        S3D::TerrainSnippet::ReleaseAll();
        terrain.reset();
        S3D::ResetShaders();
        if (fence) fence->Release();
        if (video) C_Video::Release();
        if (window) DestroyWindow(window);
        std::error_code ec;
        if (!previous.empty()) fs::current_path(previous, ec);
        if (!root.empty()) fs::remove_all(root, ec);
    }
};

// Made on first use, closed by main before the process's own teardown begins.
std::unique_ptr<Scene> g_scene;

Scene& Shared() {
    if (!g_scene) {
        g_scene = std::make_unique<Scene>();
        g_scene->Open();
    }
    return *g_scene;
}

std::uint64_t VerticesOf(const Scene& scene) {
    std::uint64_t n = 0;
    for (const auto& d : scene.decals) n += std::uint64_t(d->GetVertexCount());
    return n;
}

void BM_DecalRings(benchmark::State& state) {
    Scene& scene = Shared();
    if (!scene.ok) {
        state.SkipWithError("no OpenGL device");
        return;
    }
    C_Video* video = scene.video;
    std::uint64_t draws = 0, glDraws = 0;
    int frames = 0;
    auto frame = [&]() {
        video->Clear(0xFF406080);
        video->BeginScene();
        const std::uint32_t before = S3D::TerrainSnippet::GetDrawCount();
        const std::uint64_t glBefore = Platform::GLCallCounter::Draws();
        S3D::TerrainSnippet::RenderAll();
        draws += S3D::TerrainSnippet::GetDrawCount() - before;
        glDraws += Platform::GLCallCounter::Draws() - glBefore;
        video->ResetRenderStates();
        video->EndScene();
        scene.Finish();
        ++frames;
    };
    frame();
    draws = glDraws = 0;
    frames = 0;
    for (auto _ : state) frame();
    state.counters["draws"] = frames ? double(draws) / frames : 0.0;
    state.counters["gl_draws"] = frames ? double(glDraws) / frames : 0.0;
    state.counters["vertices"] = double(VerticesOf(scene));
}

// The same grids once in static buffers, one block of vertices and indices per texture.
void BM_DecalStatic(benchmark::State& state) {
    Scene& scene = Shared();
    if (!scene.ok) {
        state.SkipWithError("no OpenGL device");
        return;
    }
    C_Video* video = scene.video;
    IDirect3DDevice9* device = video->GetDevice();
    struct Block {
        CTexture* texture;
        std::uint32_t firstVertex, vertexCount, firstIndex, indexCount;
    };
    std::vector<Block> blocks;
    std::vector<S3D::TERRAIN_SNIPPET_VERTEX> vertices;
    std::vector<std::uint16_t> indices;
    for (const TRefPtr<CTexture>& texture : scene.textures) {
        Block b{texture.Get(), std::uint32_t(vertices.size()), 0, std::uint32_t(indices.size()), 0};
        for (const auto& d : scene.decals) {
            if (d->GetTexture() != texture.Get()) continue;
            const std::uint32_t base = b.vertexCount;
            vertices.insert(vertices.end(), d->GetVertices().begin(), d->GetVertices().end());
            for (std::uint16_t i : d->GetIndices()) indices.push_back(std::uint16_t(i + base));
            b.vertexCount += std::uint32_t(d->GetVertexCount());
            b.indexCount += std::uint32_t(d->GetIndexCount());
        }
        blocks.push_back(b);
    }
    IDirect3DVertexBuffer9* vb = nullptr;
    IDirect3DIndexBuffer9* ib = nullptr;
    const UINT vbytes = UINT(vertices.size() * sizeof(S3D::TERRAIN_SNIPPET_VERTEX));
    const UINT ibytes = UINT(indices.size() * 2);
    void* p = nullptr;
    if (FAILED(device->CreateVertexBuffer(vbytes, D3DUSAGE_WRITEONLY, S3D::TerrainSnippet::kVertexFvf, D3DPOOL_MANAGED,
                                          &vb, nullptr)) ||
        FAILED(device->CreateIndexBuffer(ibytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr)) ||
        FAILED(vb->Lock(0, vbytes, &p, 0))) {
        state.SkipWithError("no static buffers");
        return;
    }
    std::memcpy(p, vertices.data(), vbytes);
    vb->Unlock();
    ib->Lock(0, ibytes, &p, 0);
    std::memcpy(p, indices.data(), ibytes);
    ib->Unlock();

    TRefPtr<S3D::VShader> vs =
        S3D::VShader::Create(device, S3D::TerrainSnippet::kVertexFvf, S3D::TerrainSnippet::kShaderFile, "SnippetVS");
    TRefPtr<S3D::PShader> ps = S3D::PShader::Create(device, S3D::TerrainSnippet::kShaderFile, "SnippetPS");
    std::uint64_t draws = 0;
    int frames = 0;
    auto frame = [&]() {
        video->Clear(0xFF406080);
        video->BeginScene();
        const std::uint64_t before = Platform::GLCallCounter::Draws();
        video->SetTextureClamp(0, true);
        video->SetBlendMode(0);
        video->SetAlphaBlend(true);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        video->SetCulling(false);
        video->SetZWrite(false);
        video->SetFVF(S3D::TerrainSnippet::kVertexFvf);
        if (ID3DXConstantTable* table = vs->GetConstantTable()) {
            table->SetMatrix(device, "mWorldViewProj", scene.camera->GetViewProjection(false)->ToArray().data());
            const float one[4] = {1.0f, 1.0f, 1.0f, 1.0f};
            const float fog[4] = {10000.0f, 20000.0f, 10000.0f, 1.0f / 10000.0f};
            table->SetVector(device, "vAmbientColor", one);
            table->SetVector(device, "vFogColor", one);
            table->SetVector(device, "vFogParam", fog);
        }
        if (ID3DXConstantTable* table = ps->GetConstantTable()) {
            const float water[4] = {1.0f, 1.0f, 1.0f, 0.0f};
            table->SetVector(device, "vWaterColorHeight", water);
        }
        vs->Set();
        ps->Set();
        video->SetIndices(ib);
        video->SetStreamSource(0, vb, S3D::TerrainSnippet::kVertexBytes, 0);
        for (const Block& b : blocks) {
            video->SetTexture(0, b.texture->GetD3DTexture());
            video->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, INT(b.firstVertex), 0, b.vertexCount, b.firstIndex,
                                        b.indexCount / 3);
        }
        draws += Platform::GLCallCounter::Draws() - before;
        video->ResetRenderStates();
        video->EndScene();
        scene.Finish();
        ++frames;
    };
    frame();
    draws = 0;
    frames = 0;
    for (auto _ : state) frame();
    state.counters["draws"] = frames ? double(draws) / frames : 0.0;
    state.counters["vertices"] = double(vertices.size());
    vs = nullptr;
    ps = nullptr;
    vb->Release();
    ib->Release();
}

}  // namespace

BENCHMARK(BM_DecalRings)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_DecalStatic)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_scene.reset();
    return 0;
}
