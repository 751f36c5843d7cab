// Drawing one window of 10 x 8 tiles with a few widgets, as the campaign interface does every
// frame, on the OpenGL device (Mesa without a display): the time and the draw calls of
// Window3D::RenderWindow against one textured quad of the window's size (the least a window could
// cost).
//  - WindowRender: RenderWindow of the window (frame pieces, backgrounds, title, widgets).
//  - WindowRenderQuadReference: one Imagen3D of the window's size drawn alone.
// The ratio counter of the first is its time over the reference's in the same run; draw_calls
// counts the device's draw calls per frame.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <memory>
#include <string>

#include "BenchSupport.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/GameObjectFactory.h"
#include "Engine/Scene/ModelLoader.h"
#include "Engine/Scene/SceneManager.h"
#include "Interface3D/CheckBox3D.h"
#include "Interface3D/Imagen3D.h"
#include "Interface3D/Text3D.h"
#include "Interface3D/UIObjectManager.h"
#include "Interface3D/Window3D.h"
#include "Platform/Win32/Win32.h"

namespace {

class WindowBench {
public:
    WindowBench() {
        if (chdir(ZRHAB_GAME_DIR) != 0) return;
        ClearLoosePathCache();
        C_Video* video = nullptr;
        if (!benchsupport::OpenGLVideo("WindowRenderBench", 1024, 768, &m_hwnd, &video)) return;
        m_ready = true;
        auto* resources = new CResourceManager();
        resources->SetModelReader(std::make_unique<CSceneModelReader>());
        InitSceneSystem(resources, new korvex::ISceneManager(), new CGameObjectFactory());
        const vector3<float> eye{0, 0, 0}, target{0, 0, 1}, up{0, 1, 0};
        auto* camera = new C_Camera(&eye, &target, &up, 1.2f, 1.0f, 10000.0f);
        camera->SetFovX(1.2f);
        GetSceneManager()->PushCamera(camera);
        m_window = std::make_unique<uInterface::Window3D>(nullptr, "bench", 10, 8, vector2<float>{-3.5f, 3.0f}, 1001, -1,
                                                           "WBackgroundTxt.dds");
        const vector2<float> o = m_window->GetPosition2D();
        auto* label = new uInterface::Text3D(m_window.get(), "label", "Reinforcements", 1, 0x00E0E0E0, 2, false);
        label->SetPosition2D(o.x + 1.6f, o.y - 1.6f);
        auto* check = new uInterface::CheckBox3D(m_window.get(), "check");
        check->SetPosition2D(o.x + 1.6f, o.y - 2.6f);
        m_window->Open();
        m_window->SetDepth(25.0f);
        m_window->SetState(4);
        m_window->Update();
        m_quad = std::make_unique<uInterface::Imagen3D>(nullptr, "WBackgroundTxt", m_window->GetWorldWidth(),
                                                        m_window->GetWorldHeight());
        m_quad->SetDepth(25.5f);
        m_quad->Update();
    }
    ~WindowBench() {
        m_window.reset();
        m_quad.reset();
        uInterface::CUIObjectManager::Release();
        ReleaseSceneSystem();
        C_Video::Release();
        if (m_hwnd) DestroyWindow(m_hwnd);
    }
    bool Ready() const { return m_ready; }
    uInterface::Window3D& Window() { return *m_window; }
    uInterface::Imagen3D& Quad() { return *m_quad; }

private:
    HWND m_hwnd = nullptr;
    bool m_ready = false;
    std::unique_ptr<uInterface::Window3D> m_window;
    std::unique_ptr<uInterface::Imagen3D> m_quad;
};

WindowBench& Bench() {
    static WindowBench bench;
    return bench;
}

double g_referenceNs = 0.0;

void WindowRenderQuadReference(benchmark::State& state) {
    WindowBench& b = Bench();
    if (!b.Ready()) {
        state.SkipWithError("no OpenGL device");
        return;
    }
    benchsupport::DrawFrames(state, [&] { b.Quad().Render(); }, &g_referenceNs);
}

void WindowRender(benchmark::State& state) {
    WindowBench& b = Bench();
    if (!b.Ready()) {
        state.SkipWithError("no OpenGL device");
        return;
    }
    double ns = 0.0;
    benchsupport::DrawFrames(state, [&] { b.Window().RenderWindow(); }, &ns);
    if (g_referenceNs > 0.0) state.counters["ratio"] = ns / g_referenceNs;
}

BENCHMARK(WindowRenderQuadReference);
BENCHMARK(WindowRender);

}  // namespace

BENCHMARK_MAIN();
