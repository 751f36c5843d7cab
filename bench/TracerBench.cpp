// 2,000 gunfire streaks a frame on Mesa (no display, EGL surfaceless), 256x256:
// - "Tracers_Update": TracerRenderer::RenderAt with the quad renderer holding no device objects, so
//   its draws return at once: the frame's constants and the advance of every streak (the update);
// - "Tracers_Frame": the same with the quad buffers: constants, 31 batched draws of 66 streaks
//   (three registers each) and the advance;
// - "SoA_Update": the same advance written here over a structure of arrays, writing the three
//   registers of every streak into one contiguous instance array;
// - "SoA_Frame": that update, the instance array copied into one dynamic vertex buffer and one
//   draw call. The device layer has no instancing, so the single draw stands for the instanced one:
//   the comparison is of the processor's work and the number of draw calls, not of GPU time.
// Counters: draws per frame; per-iteration times are the microseconds per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Effects/LWParticleRenderer.h"
#include "Engine/Effects/TracerRenderer.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/SceneManager.h"
#include "tests/TestSupport.h"
#include "tools/MediaGen/LoadingPictures.h"
#include "tools/MediaGen/TracerTextures.h"

namespace {

constexpr int kStreaks = 2000;
constexpr int kSide = 256;

struct Setup {
    HWND window = nullptr;
    C_Video* video = nullptr;
    std::unique_ptr<testsupport::ScopedTempDir> temp;
    bool ready = false;

    Setup() {
        if (!benchsupport::OpenGLVideo("TracerBench", kSide, kSide, &window, &video)) return;
        temp = std::make_unique<testsupport::ScopedTempDir>();
        testsupport::CopyShippedPrograms(temp->Path());
        const std::filesystem::path folder = temp->Path() / "RTS" / "Textures" / "Misc" / "Traces";
        std::filesystem::create_directories(folder);
        loadingpictures::WriteBytes(folder / tracertextures::kStreakPicture,
                                    loadingpictures::EncodeTga(tracertextures::Streaks()));
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        ClearLoosePathCache();
        CTexture::SetDevice(video->GetDevice());
        auto* resources = new CResourceManager();
        resources->RestoreDeviceResources();
        auto* scene = new korvex::ISceneManager();
        InitSceneSystem(resources, scene, nullptr);
        const vector3<float> eye{0.0f, 50.0f, -300.0f}, target{0.0f, 0.0f, 0.0f}, up{0.0f, 1.0f, 0.0f};
        scene->PushCamera(new C_Camera(&eye, &target, &up, 1.0f, 1.0f, 5000.0f));
        ready = TracerRenderer::GetInstance()->Init();
    }
};

Setup& Shared() {
    static Setup s;
    return s;
}

// Streaks that fly for a long time, spread over the view.
void Fill(TracerRenderer* t) {
    t->RenderAt(0.0f);
    for (int i = 0; i < kStreaks; ++i) {
        const float x = float(i % 50) * 8.0f - 200.0f, z = float(i / 50) * 10.0f;
        t->AddTracer(i & 3, {x, 0.0f, z}, {x + 1.0f, 5.0f, z + 2000000.0f}, 0.0f, 1.0f, 200.0f, 12.0f);
    }
}

void RunRenderer(benchmark::State& state, bool buffers) {
    Setup& s = Shared();
    if (!s.ready) {
        state.SkipWithError("no OpenGL device or no streak programs");
        return;
    }
    LWParticleRenderer::DestroyInstance();
    if (buffers) LWParticleRenderer::GetInstance()->CreateDeviceObjects();
    TracerRenderer* t = TracerRenderer::GetInstance();
    Fill(t);
    float now = 0.0f;
    s.video->BeginScene();
    for (auto _ : state) {
        now += 1.0f;  // the flights outlast any run
        t->RenderAt(now);
        if (t->GetCount() != unsigned(kStreaks)) state.SkipWithError("streaks ended");
    }
    s.video->EndScene();
    state.counters["draws"] = t->GetLastDraws();
    state.counters["streaks"] = t->GetCount();
    t->ReleaseDeviceObjects();
    t->Init();
    LWParticleRenderer::DestroyInstance();
}

void Tracers_Update(benchmark::State& state) { RunRenderer(state, false); }
void Tracers_Frame(benchmark::State& state) { RunRenderer(state, true); }

// The same streaks as arrays of components; the instance array holds three registers a streak.
struct SoA {
    std::vector<float> sx, sy, sz, hx, hy, hz, dx, dy, dz, speed, startTime, endTime, width, kind, alpha;
    std::vector<float> instances;
    SoA() {
        for (auto* v : {&sx, &sy, &sz, &hx, &hy, &hz, &dx, &dy, &dz, &speed, &startTime, &endTime, &width, &kind, &alpha})
            v->resize(kStreaks);
        instances.resize(std::size_t(kStreaks) * 12);
        for (int i = 0; i < kStreaks; ++i) {
            const float x = float(i % 50) * 8.0f - 200.0f, z = float(i / 50) * 10.0f;
            const float ddx = 1.0f, ddy = 5.0f, ddz = 2000000.0f;
            const float d = std::sqrt(ddx * ddx + ddy * ddy + ddz * ddz);
            sx[i] = x, sy[i] = 0.0f, sz[i] = z;
            dx[i] = ddx / d, dy[i] = ddy / d, dz[i] = ddz / d;
            hx[i] = x + dx[i] * 12.0f, hy[i] = dy[i] * 12.0f, hz[i] = z + dz[i] * 12.0f;
            speed[i] = 0.2f;
            startTime[i] = 0.0f;
            endTime[i] = (d - 12.0f) / 0.2001f;
            width[i] = 1.0f, kind[i] = float(i & 3), alpha[i] = 1.0f;
        }
    }
    int Update(float now) {
        int live = 0;
        float* out = instances.data();
        for (int i = 0; i < kStreaks; ++i) {
            if (endTime[i] < now) continue;
            const float g = (now - startTime[i]) * speed[i];
            float* r = out + std::size_t(live) * 12;
            r[0] = sx[i] + dx[i] * g, r[1] = sy[i] + dy[i] * g, r[2] = sz[i] + dz[i] * g;
            r[3] = hx[i] + dx[i] * g, r[4] = hy[i] + dy[i] * g, r[5] = hz[i] + dz[i] * g;
            r[6] = width[i], r[7] = kind[i], r[8] = alpha[i];
            ++live;
        }
        return live;
    }
};

void SoA_Update(benchmark::State& state) {
    SoA soa;
    float now = 0.0f;
    for (auto _ : state) {
        now += 1.0f;  // the flights outlast any run
        benchmark::DoNotOptimize(soa.Update(now));
        benchmark::ClobberMemory();
    }
    state.counters["draws"] = 0;
}

void SoA_Frame(benchmark::State& state) {
    Setup& s = Shared();
    if (!s.ready) {
        state.SkipWithError("no OpenGL device or no streak programs");
        return;
    }
    LWParticleRenderer::DestroyInstance();
    LWParticleRenderer* quads = LWParticleRenderer::GetInstance();
    quads->CreateDeviceObjects();
    IDirect3DDevice9* device = s.video->GetDevice();
    IDirect3DVertexBuffer9* instanceBuffer = nullptr;
    const UINT bytes = UINT(kStreaks * 12 * sizeof(float));
    if (FAILED(device->CreateVertexBuffer(bytes, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT,
                                          &instanceBuffer, nullptr))) {
        state.SkipWithError("no dynamic buffer");
        return;
    }
    TracerRenderer* t = TracerRenderer::GetInstance();
    SoA soa;
    float now = 0.0f;
    int draws = 0;
    s.video->BeginScene();
    for (auto _ : state) {
        now += 1.0f;  // the flights outlast any run
        const int live = soa.Update(now);
        void* data = nullptr;
        if (SUCCEEDED(instanceBuffer->Lock(0, bytes, &data, D3DLOCK_DISCARD)) && data) {
            std::memcpy(data, soa.instances.data(), std::size_t(live) * 12 * sizeof(float));
            instanceBuffer->Unlock();
        }
        quads->BeginRender();
        LWParticleRenderState rs;
        rs.vertexProgramId = t->GetVertexProgramId();
        rs.pixelProgramId = t->GetPixelProgramId();
        rs.blendPreset = 1;
        quads->SetStates(rs);
        s.video->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4 * 66, 0, 2 * 66);
        draws = 1;
    }
    s.video->EndScene();
    instanceBuffer->Release();
    state.counters["draws"] = draws;
    LWParticleRenderer::DestroyInstance();
}

}  // namespace

BENCHMARK(Tracers_Update)->Unit(benchmark::kMicrosecond);
BENCHMARK(Tracers_Frame)->Unit(benchmark::kMicrosecond);
BENCHMARK(SoA_Update)->Unit(benchmark::kMicrosecond);
BENCHMARK(SoA_Frame)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
