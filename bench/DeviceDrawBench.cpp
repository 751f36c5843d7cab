// The OpenGL device (Mesa, no display) drawing 256 textured pre-transformed quads into a 256x256
// back buffer, each quad its own DrawPrimitiveUP as the interface code draws them, against the
// same quads in one DrawPrimitive from a vertex buffer. Every frame ends with ReadBackBuffer so
// the GPU work is inside the time. "vs_batched" is per-quad time over batched time; both run in
// every iteration so that load from other processes hits both alike.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "Platform/D3D9/Device.h"
#include "Platform/D3D9/GL/OpenGL.h"

namespace {

constexpr UINT kSize = 256;
constexpr int kQuads = 256;

struct Vertex {
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};
constexpr DWORD kFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct Scene {
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    IDirect3DTexture9* texture = nullptr;
    IDirect3DVertexBuffer9* buffer = nullptr;
    std::vector<Vertex> strips;  // four vertices a quad
    std::vector<DWORD> pixels = std::vector<DWORD>(kSize * kSize);

    bool Open()
    {
        Platform::RegisterOpenGLBackend();
        d3d = Platform::CreateDirect3D(Platform::DeviceBackend::OpenGL);
        if (!d3d) return false;
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = pp.BackBufferHeight = kSize;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.Windowed = TRUE;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        if (FAILED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &pp, &device))) return false;
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        if (FAILED(device->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr)))
            return false;
        D3DLOCKED_RECT locked{};
        texture->LockRect(0, &locked, nullptr, 0);
        std::mt19937 rng(20261213);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch)[x] = rng() | 0x80000000u;
        texture->UnlockRect(0);
        device->SetTexture(0, texture);
        device->SetFVF(kFvf);

        std::uniform_real_distribution<float> pos(0.0f, float(kSize - 32));
        std::vector<Vertex> list;
        for (int q = 0; q < kQuads; ++q) {
            const float x = pos(rng), y = pos(rng);
            const D3DCOLOR c = rng() | 0xC0000000u;
            const Vertex v[4] = {{x, y, 0.5f, 1, c, 0, 0},
                                 {x + 32, y, 0.5f, 1, c, 1, 0},
                                 {x, y + 32, 0.5f, 1, c, 0, 1},
                                 {x + 32, y + 32, 0.5f, 1, c, 1, 1}};
            strips.insert(strips.end(), v, v + 4);
            for (int i : {0, 1, 2, 2, 1, 3}) list.push_back(v[i]);
        }
        const UINT bytes = UINT(list.size() * sizeof(Vertex));
        if (FAILED(device->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, kFvf, D3DPOOL_MANAGED, &buffer, nullptr)))
            return false;
        void* data = nullptr;
        buffer->Lock(0, 0, &data, 0);
        std::copy(list.begin(), list.end(), static_cast<Vertex*>(data));
        buffer->Unlock();
        return true;
    }

    void Close()
    {
        if (device) {
            device->SetTexture(0, nullptr);
            device->SetStreamSource(0, nullptr, 0, 0);
        }
        if (buffer) buffer->Release();
        if (texture) texture->Release();
        if (device) device->Release();
        if (d3d) d3d->Release();
    }

    void Finish()
    {
        UINT w = 0, h = 0;
        device->ReadBackBuffer(pixels.data(), UINT(pixels.size() * 4), &w, &h);
        benchmark::DoNotOptimize(pixels.data());
    }

    void DrawPerQuad()
    {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        for (int q = 0; q < kQuads; ++q)
            device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, &strips[size_t(q) * 4], sizeof(Vertex));
        Finish();
    }

    void DrawBatched()
    {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device->SetStreamSource(0, buffer, 0, sizeof(Vertex));
        device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, kQuads * 2);
        Finish();
    }
};

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_QuadsPerDrawVsBatched(benchmark::State& state)
{
    Scene scene;
    if (!scene.Open()) {
        scene.Close();
        state.SkipWithError("no OpenGL device");
        return;
    }
    double perQuad = 0.0, batched = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        scene.DrawPerQuad();
        perQuad += Seconds(start);
        start = std::chrono::steady_clock::now();
        scene.DrawBatched();
        batched += Seconds(start);
    }
    const double frames = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["per_quad_frame_ms"] = perQuad / frames * 1e3;
    state.counters["batched_frame_ms"] = batched / frames * 1e3;
    state.counters["vs_batched"] = batched > 0.0 ? perQuad / batched : 0.0;
    state.counters["quads"] = kQuads;
    scene.Close();
}
BENCHMARK(BM_QuadsPerDrawVsBatched)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
