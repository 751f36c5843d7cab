// One menu frame's update of the densest video page (environment: eleven rows, 49 elements) with
// the six detail pages built and nothing changing: the mouse rests off every widget, no button.
// - "scan": the page as the game runs it; every frame its frame asks each of the seven pages by
//   name whether a widget changed (the change check that turns the preset to custom);
// - "dirty": the same page driven by a dirty flag, written here: the change check runs only in
//   a frame that brought mouse input (a press, a release, the wheel or a move), the only way a
//   widget can change.
// Counters: microseconds per update of each and their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "Config/Config.h"
#include "Engine/Render/Video.h"
#include "Menus/Framework/MenuComboBox.h"
#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Framework/MenuServices.h"
#include "Menus/Framework/MenuToolTip.h"
#include "Menus/Settings/SettingsVideoPages.h"
#include "Platform/Win32/Win32.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

using benchsupport::Seconds;
using namespace GameMenu;

// Videos and music are not what is measured.
class QuietMedia : public IMenuMedia {
public:
    int AddVideo(const char*, CTexture*, bool) override { return -1; }
    bool DeleteVideo(int) override { return true; }
    bool IsPlaying(int) override { return false; }
    bool GetVideoSize(int, int&, int&) override { return false; }
    bool PauseVideo(int) override { return false; }
    bool ResumeVideo(int) override { return false; }
    void SkipBack(int) override {}
    void SkipForward(int) override {}
    void SetVideoVolume(float) override {}
    void SetMusicContext(int) override {}
    void ChangeMusic(const std::string&, bool) override {}
    void StopMusic() override {}
};

// Owns its pages and enters them as the menu state does.
class Pages : public IScreenManager {
public:
    std::map<std::string, std::unique_ptr<IScreen>> screens;
    IScreen* current = nullptr;

    template <class T>
    T* Add(T* screen) {
        screens[screen->GetName()].reset(screen);
        return screen;
    }
    bool ChangeScreen(const std::string& name) override {
        auto it = screens.find(name);
        if (it == screens.end() || it->second.get() == current) return false;
        if (current) current->OnLeave();
        current = it->second.get();
        current->OnEnter();
        return true;
    }
    bool IsCurrentScreen(const std::string& name) override { return current && current->GetName() == name; }
    IScreen* GetScreen(const std::string& name) override {
        auto it = screens.find(name);
        return it == screens.end() ? nullptr : it->second.get();
    }
    void EnterVideoPages() override {}
    void ReleaseScreens() override {
        for (auto& [name, screen] : screens) screen->Release();
    }
    void UpdateCurrentScreen() override {
        if (current) current->Update();
    }
    void ReleaseLobbyScreens() override {}
};

// The environment page with its change check behind a dirty flag.
class DirtyFlagEnvironPage : public CMenuSettingsVideoEnviron {
public:
    using CMenuSettingsVideoEnviron::CMenuSettingsVideoEnviron;

    void Update() override {
        const MenuMouse& mouse = GetMenuMouse();
        if (mouse.leftDown || mouse.leftReleased || mouse.wheel != 0 || mouse.x != m_lastX || mouse.y != m_lastY)
            m_dirty = true;
        m_lastX = mouse.x;
        m_lastY = mouse.y;
        // Open lists and windows take the page's own route, which checks every frame.
        const bool listOpen = GetTreesCombo()->IsOpen() || GetGrassCombo()->IsOpen() ||
                              GetGroundHolesCombo()->IsOpen() || GetPresetCombo()->IsOpen() ||
                              GetConfirmWindow()->IsOpen() || (GetFailureWindow() && GetFailureWindow()->IsOpen());
        if (listOpen) {
            CMenuSettingsVideoEnviron::Update();
            return;
        }
        IScreen::Update();
        if (m_dirty) {
            CheckDetailChanges();
            m_dirty = false;
        }
    }

private:
    bool m_dirty = true;
    int m_lastX = -1, m_lastY = -1;
};

template <class Environ>
void BuildPages(Pages& pages) {
    pages.Add(new CMenuSettingsVideoCamera(&pages));
    pages.Add(new CMenuSettingsVideoCampaign(&pages));
    pages.Add(new CMenuSettingsVideoEffects(&pages));
    pages.Add(new CMenuSettingsVideoModels(&pages));
    pages.Add(new CMenuSettingsVideoTxtr(&pages));
    pages.Add(new Environ(&pages));
    for (const char* name : {"SettingsVideoCamera", "SettingsVideoCampaign", "SettingsVideoEffects",
                             "SettingsVideoModels", "SettingsVideoTextures", "SettingsVideoEnvironment"})
        pages.ChangeScreen(name);
}

void BM_DensestVideoPageUpdate(benchmark::State& state) {
    HWND window = nullptr;
    C_Video* video = nullptr;
    if (!benchsupport::RecordingVideo("SettingsVideoPageBench", kWidth, kHeight, &window, &video)) {
        state.SkipWithError("no device");
        C_Video::Release();
        if (window) DestroyWindow(window);
        return;
    }
    QuietMedia media;
    SetMenuMedia(&media);
    C_Config& config = *C_Config::GetInstancePtr();
    // The player's own settings: no preset file is read, nothing is written.
    config.CALIDAD_GRAFICA_GENERAL = 0;
    config.SetFileName("SettingsVideoPageBench - no such file.ini");
    GetMenuMouse() = MenuMouse{};

    std::int64_t frames = 0;
    double scanTime = 0.0, dirtyTime = 0.0;
    {
        Pages scanned, flagged;
        BuildPages<CMenuSettingsVideoEnviron>(scanned);
        BuildPages<DirtyFlagEnvironPage>(flagged);
        const auto elements = scanned.current->GetElements().size();
        for (auto _ : state) {
            const auto scanStart = std::chrono::steady_clock::now();
            scanned.UpdateCurrentScreen();
            scanTime += Seconds(scanStart);
            const auto dirtyStart = std::chrono::steady_clock::now();
            flagged.UpdateCurrentScreen();
            dirtyTime += Seconds(dirtyStart);
            ++frames;
        }
        if (config.CALIDAD_GRAFICA_GENERAL != 0) state.SkipWithError("a page changed the preset");
        const double n = double(std::max<std::int64_t>(frames, 1));
        state.counters["elements"] = double(elements);
        state.counters["scan_us"] = scanTime / n * 1e6;
        state.counters["dirty_us"] = dirtyTime / n * 1e6;
        state.counters["scan_vs_dirty"] = dirtyTime > 0.0 ? scanTime / dirtyTime : 0.0;
        scanned.ReleaseScreens();
        flagged.ReleaseScreens();
    }
    CMenuToolTip::ReleaseInstance();
    SetMenuMedia(nullptr);
    C_Video::Release();
    DestroyWindow(window);
}

}  // namespace

BENCHMARK(BM_DensestVideoPageUpdate)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK_MAIN();
