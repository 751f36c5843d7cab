// 20,000 glyphs a frame through the glyph font on Mesa (no display, EGL surfaceless), 1024x768:
// - "font": 400 texts of 50 characters, each drawn with C_GlyphFont::DrawText (shadow and glyph
//   quads, the state blocks around every text);
// - "batched": the very same quads, built here once into one managed vertex buffer and drawn with
//   a single DrawPrimitive under the same states - the limit.
// - "sliced": that buffer drawn with one DrawPrimitive per text, to show what the size of a draw
//   costs by itself (on llvmpipe one very large draw is slower than many small ones).
// All frames run in every iteration, in turn, and end with an event query waited on
// with a flush so that the GPU work is inside the time. Counters: frame times, their ratio, and
// the device draw calls per text of the font.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "Engine/Render/Frame.h"
#include "Engine/Render/GlyphFont.h"
#include "Engine/Render/Video.h"
#include "Platform/D3D9/GL/OpenGL.h"
#include "Platform/Win32/Win32.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kTexts = 400;
constexpr int kCharacters = 50;
constexpr int kColumns = 8;
constexpr float kHeightFraction = 0.02f;

using benchsupport::Seconds;

struct Scene {
    HWND window = nullptr;
    C_Video* video = nullptr;
    C_GlyphFont font;
    std::vector<std::string> texts;
    std::vector<float> xs, ys;
    IDirect3DVertexBuffer9* batch = nullptr;
    UINT batchTriangles = 0;
    IDirect3DQuery9* fence = nullptr;
    std::uint64_t fontDraws = 0, fontTexts = 0;

    bool Open() {
        if (!benchsupport::OpenGLVideo("GlyphFontBench", kWidth, kHeight, &window, &video)) return false;
        if (!font.Create("Tahoma", 20, GLYPHFONT_BOLD)) return false;

        std::mt19937 rng(20261213);
        const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 .,;\xE1\xE9\xED\xF3\xFA\xF1";
        for (int t = 0; t < kTexts; ++t) {
            std::string text;
            for (int c = 0; c < kCharacters; ++c) text += alphabet[rng() % alphabet.size()];
            texts.push_back(text);
            xs.push_back(float(t % kColumns) / float(kColumns));
            ys.push_back(float(t / kColumns) * kHeightFraction);
        }
        return BuildBatch() && SUCCEEDED(video->GetDevice()->CreateQuery(D3DQUERYTYPE_EVENT, &fence));
    }

    // The quads DrawText makes, shadow then glyph per character, in one buffer.
    bool BuildBatch() {
        D3DVIEWPORT9 viewport{};
        video->GetDevice()->GetViewport(&viewport);
        const float gh = kHeightFraction * float(video->GetViewportHeight());
        std::vector<C_GlyphFont::Vertex> vertices;
        const auto quad = [&](float l, float t, float r, float b, const C_GlyphFont::GlyphRect& g, D3DCOLOR c) {
            const C_GlyphFont::Vertex tl{l, t, 0.9f, 1.0f, c, g.left, g.top}, tr{r, t, 0.9f, 1.0f, c, g.right, g.top};
            const C_GlyphFont::Vertex br{r, b, 0.9f, 1.0f, c, g.right, g.bottom}, bl{l, b, 0.9f, 1.0f, c, g.left, g.bottom};
            vertices.insert(vertices.end(), {tl, tr, br, tl, br, bl});
        };
        for (int t = 0; t < kTexts; ++t) {
            float penX = xs[std::size_t(t)] * float(viewport.Width);
            const float penY = ys[std::size_t(t)] * float(viewport.Height);
            for (char ch : texts[std::size_t(t)]) {
                const C_GlyphFont::GlyphRect& g = font.GetGlyph(static_cast<unsigned char>(ch));
                const float gw = (g.right - g.left) / (g.bottom - g.top) * gh;
                quad(penX + 1, penY + 1, penX + 1 + gw, penY + 1 + gh, g, 0xFF000000);
                quad(penX, penY, penX + gw, penY + gh, g, 0xFFFFFFFF);
                penX += gw;
            }
        }
        const UINT bytes = UINT(vertices.size() * sizeof(C_GlyphFont::Vertex));
        if (!video->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, C_GlyphFont::kFvf, D3DPOOL_MANAGED, &batch))
            return false;
        void* data = nullptr;
        if (FAILED(batch->Lock(0, 0, &data, 0))) return false;
        std::copy(vertices.begin(), vertices.end(), static_cast<C_GlyphFont::Vertex*>(data));
        batch->Unlock();
        batchTriangles = UINT(vertices.size() / 3);
        return true;
    }

    void Close() {
        if (video) {
            video->SetTexture(-1, nullptr);
            video->SetStreamSource(0, nullptr, 0, 0);
        }
        font.Release();
        if (fence) fence->Release();
        if (batch) batch->Release();
        if (video) C_Video::Release();
        if (window) DestroyWindow(window);
    }

    void Finish() {
        EndFrameScene();
        PresentFrame();
        benchsupport::WaitForDevice(fence);
    }

    void FontFrame() {
        BeginFrame();
        for (int t = 0; t < kTexts; ++t) {
            font.DrawText(xs[std::size_t(t)], ys[std::size_t(t)], texts[std::size_t(t)].c_str(), kHeightFraction,
                          0xFFFFFFFF, GLYPHFONT_ALIGN_LEFT, 0, 255, false);
            fontDraws += std::uint64_t(font.GetLastDrawCalls());
            ++fontTexts;
        }
        Finish();
    }

    // sliced: the buffer drawn one text at a time (a draw per text, as the font does).
    void BatchedFrame(bool sliced) {
        BeginFrame();
        IDirect3DDevice9* d = video->GetDevice();
        video->SetVertexShader(nullptr);
        video->SetPixelShader(nullptr);
        video->SetTexture(0, font.GetTexture());
        video->SetZEnable(false);
        video->SetCulling(false);
        video->SetBlendMode(1);  // alpha blend with the alpha test at 8
        video->SetColorOp(0, D3DTOP_MODULATE);
        video->SetAlphaOp(0, D3DTOP_MODULATE);
        d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        video->SetFVF(C_GlyphFont::kFvf);
        video->SetStreamSource(0, batch, sizeof(C_GlyphFont::Vertex), 0);
        if (sliced) {
            const UINT perText = batchTriangles / kTexts;
            for (int t = 0; t < kTexts; ++t) video->DrawPrimitive(D3DPT_TRIANGLELIST, UINT(t) * perText * 3, perText);
        } else {
            video->DrawPrimitive(D3DPT_TRIANGLELIST, 0, batchTriangles);
        }
        video->SetStreamSource(0, nullptr, 0, 0);
        Finish();
    }
};

void BM_TwentyThousandGlyphsFontVsBatched(benchmark::State& state) {
    Scene scene;
    if (!scene.Open()) {
        scene.Close();
        state.SkipWithError("no OpenGL device or font");
        return;
    }
    double times[3] = {};  // font, batched, sliced
    int first = 0;
    for (auto _ : state) {
        for (int k = 0; k < 3; ++k) {
            const int which = (first + k) % 3;
            const auto start = std::chrono::steady_clock::now();
            if (which == 0)
                scene.FontFrame();
            else
                scene.BatchedFrame(which == 2);
            times[which] += Seconds(start);
        }
        first = (first + 1) % 3;  // each frame kind takes every place in turn
    }
    const double fontTime = times[0], batchedTime = times[1], slicedTime = times[2];
    const double frames = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["font_frame_ms"] = fontTime / frames * 1e3;
    state.counters["batched_frame_ms"] = batchedTime / frames * 1e3;
    state.counters["sliced_frame_ms"] = slicedTime / frames * 1e3;
    state.counters["font_vs_batched"] = batchedTime > 0.0 ? fontTime / batchedTime : 0.0;
    state.counters["font_vs_sliced"] = slicedTime > 0.0 ? fontTime / slicedTime : 0.0;
    state.counters["draw_calls_per_text"] =
        scene.fontTexts ? double(scene.fontDraws) / double(scene.fontTexts) : 0.0;
    state.counters["glyphs_per_frame"] = double(kTexts * kCharacters);
    scene.Close();
}

}  // namespace

BENCHMARK(BM_TwentyThousandGlyphsFontVsBatched)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK_MAIN();
