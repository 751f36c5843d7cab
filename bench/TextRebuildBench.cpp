// What a change of an interface text costs: 64 labels of 24 to 40 characters, each frame all of
// them rebuilt as Text3D (its raster measured through the font layer, the quad rescaled and the
// bounds refreshed) against the same labels drawn once with the engine's glyph font - what a
// label costs that is drawn every frame anyway. On the recording device (1024x768), so the GPU
// plays no part: both sides are CPU work. Counters: rebuilds and glyph-font draws per second and
// their ratio (glyph draws per rebuild).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/GlyphFont.h"
#include "Engine/Render/TextFont.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/SceneManager.h"
#include "Interface3D/Text3D.h"
#include "Interface3D/UIObjectManager.h"
#include "Platform/D3D9/Recording.h"
#include "Platform/Win32/Win32.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kLabels = 64;

using benchsupport::Seconds;

LRESULT TextBenchQuietProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

struct TextScene {
    HWND window = nullptr;
    C_Video* video = nullptr;
    C_GlyphFont font;
    std::vector<std::string> labels;
    std::vector<std::unique_ptr<uInterface::Text3D>> texts;
    bool scene = false;

    bool Open() {
        Platform::ResetRecordingDefaults();
        Platform::SetDefaultDeviceBackend(Platform::DeviceBackend::Recording);
        EnumerateAdapters(GetAdapterTable());
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &TextBenchQuietProc;
        wc.lpszClassName = "TextRebuildBench";
        RegisterClassExA(&wc);
        window = CreateWindowExA(0, "TextRebuildBench", "bench", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, nullptr,
                                 nullptr, nullptr);
        if (!window) return false;
        video = C_Video::GetInstancePtr();
        VideoModeRequest request;
        request.window = window;
        request.width = kWidth;
        request.height = kHeight;
        request.windowed = true;
        if (!video->CreateDevice(request)) return false;
        // The call log would grow without end; the device works the same without it.
        Platform::AsRecording(video->GetDevice())->SetLogging(false);
        if (!font.Create("Tahoma", 20, 0)) return false;

        if (!PushSceneManager(new korvex::ISceneManager())) return false;
        scene = true;
        const vector3<float> eye{0.0f, 0.0f, 0.0f}, target{0.0f, 0.0f, 1.0f}, up{0.0f, 1.0f, 0.0f};
        auto* camera = new C_Camera(&eye, &target, &up, 1.2f, 1.0f, 10000.0f);
        camera->SetFovX(1.2f);
        GetSceneManager()->PushCamera(camera);
        camera->Update();
        auto quad = std::make_unique<CDynamicMeshObject>();
        quad->SetName("plano");
        quad->SetMeshBox({1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f});
        uInterface::CUIObjectManager::SetMasterQuad(std::move(quad));

        std::mt19937 rng(20260611);
        const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 .,;";
        for (int t = 0; t < kLabels; ++t) {
            std::string label;
            const int length = 24 + int(rng() % 17);
            for (int c = 0; c < length; ++c) label += alphabet[rng() % alphabet.size()];
            labels.push_back(label);
            texts.push_back(std::make_unique<uInterface::Text3D>(nullptr, "label", label.c_str(), 1, 0xFFFFFF,
                                                                 uInterface::TEXT_JUSTIFY_LEFT, false, "Tahoma"));
        }
        return texts.front()->GetRaster().pixelWidth > 0;
    }

    void Close() {
        texts.clear();
        font.Release();
        S3D::TextFontManager::GetInstance()->Clear();
        uInterface::CUIObjectManager::Release();
        if (scene) PopSceneManager();
        if (video) C_Video::Release();
        if (window) DestroyWindow(window);
        Platform::ResetRecordingDefaults();
    }

    void Rebuilds() {
        for (auto& text : texts) text->SetText(text->GetText().c_str(), true);
    }

    void GlyphDraws() {
        for (int t = 0; t < kLabels; ++t)
            font.DrawText(float(t % 4) * 0.25f, float(t / 4) * 0.05f, labels[std::size_t(t)].c_str(), 0.02f,
                          0xFFFFFFFF, GLYPHFONT_ALIGN_LEFT, 0, 255, false);
    }
};

void BM_Text3DRebuildVsGlyphFontDraw(benchmark::State& state) {
    TextScene scene;
    if (!scene.Open()) {
        scene.Close();
        state.SkipWithError("no recording device, font or face");
        return;
    }
    double rebuildTime = 0.0, glyphTime = 0.0;
    bool rebuildFirst = true;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            const bool rebuild = (k == 0) == rebuildFirst;
            const auto start = std::chrono::steady_clock::now();
            if (rebuild)
                scene.Rebuilds();
            else
                scene.GlyphDraws();
            (rebuild ? rebuildTime : glyphTime) += Seconds(start);
        }
        rebuildFirst = !rebuildFirst;  // each side takes either place in turn
    }
    const double labels = double(state.iterations()) * kLabels;
    const double rebuildsPerSecond = rebuildTime > 0.0 ? labels / rebuildTime : 0.0;
    const double drawsPerSecond = glyphTime > 0.0 ? labels / glyphTime : 0.0;
    state.counters["text3d_rebuilds_per_s"] = rebuildsPerSecond;
    state.counters["glyph_draws_per_s"] = drawsPerSecond;
    state.counters["glyph_draws_per_rebuild"] = rebuildsPerSecond > 0.0 ? drawsPerSecond / rebuildsPerSecond : 0.0;
    scene.Close();
}

}  // namespace

BENCHMARK(BM_Text3DRebuildVsGlyphFontDraw)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_MAIN();
