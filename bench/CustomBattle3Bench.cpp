// The unit purchase screens of the custom battle and of the networked battle's step 3, on the
// recording device with a table of about a hundred models per nation and card pictures read from
// loose files. Each benchmark runs once for each screen.
// - BM_BuildForEveryNation: one entry (the build) per nation, 0..6, the screen released between
//   them, as every visit from step 2 does. "all" loads both pictures of every listed model at the
//   build (the game's way); "shown" loads only those of the category the shop opens on.
//   Counters: milliseconds per round of seven builds of each and their ratio.
// - BM_UnitInfoPerFrame: the unit data text under the mouse, rebuilt and set every frame, against
//   the screen's way: the same text set only when the hovered model changes (every 60 frames
//   here). Counters: microseconds per frame of each, their ratio, and a whole Update for scale.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "Comun/DataFileManager.h"
#include "Comun/FixedDataManager.h"
#include "Comun/LoosePath.h"
#include "Config/Config.h"
#include "Engine/Render/Video.h"
#include "Menus/Framework/MenuServices.h"
#include "Menus/Framework/MenuTextBox.h"
#include "Menus/Framework/MenuToolTip.h"
#include "Menus/Multiplayer/MierdaBattle3.h"
#include "Menus/SinglePlayer/CustomBattle3.h"
#include "Platform/Image/ImageFile.h"
#include "Platform/Win32/Win32.h"
#include "Rts/BattleInfoFile.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kNations = 7;

using benchsupport::Seconds;
using namespace GameMenu;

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

template <class Screen>
class StepTwo : public IScreen {
public:
    explicit StepTwo(IScreenManager* manager) : IScreen(Screen::kPreviousName, manager) {}
    bool Build() override { return true; }
    void OnBack() override {}
};

// Owns its screens, enters them as the menu state does and releases a screen left with its
// release flag raised.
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
        if (current) {
            current->OnLeave();
            if (current->IsReleasePending()) current->Release();
        }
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

// The build with only the opening category's pictures.
template <class Screen>
class ShownCategoryOnly : public Screen {
public:
    explicit ShownCategoryOnly(IScreenManager* manager) : Screen(manager) {}

protected:
    void LoadUnitPictures() override {
        for (int model : this->m_categories[Screen::ARMY_HERO]) {
            this->m_unitPictures[model] =
                LoadTextureFromSlot(Screen::kUnitPictureSlot, Screen::UnitPictureName(model, false).c_str());
            this->m_unitHighlights[model] =
                LoadTextureFromSlot(Screen::kUnitPictureSlot, Screen::UnitPictureName(model, true).c_str());
        }
    }
};

// The unit data text rebuilt and set every frame, against the screen's own operation, which sets
// it only when the model changes.
template <class Screen>
class InfoProbe : public Screen {
public:
    explicit InfoProbe(IScreenManager* manager) : Screen(manager) {}
    void EveryFrame(int model) { this->GetInfoBox()->SetText(this->UnitInfoText(model)); }
    void OnChange(int model) { this->ShowUnitInfo(model); }
};

// A folder of its own for the loose pictures and the set-up file; removed at the end.
class Folder {
public:
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zrhab-bench-XXXXXX").string();
        m_path = mkdtemp(pattern.data()) ? pattern : std::string();
        m_previous = std::filesystem::current_path();
        if (!m_path.empty()) std::filesystem::current_path(m_path);
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::current_path(m_previous, ec);
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    bool Ok() const { return !m_path.empty(); }

private:
    std::filesystem::path m_path, m_previous;
};

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A unit card as shipped: 128 x 128 DXT1 with its mip chain.
std::vector<std::uint8_t> CardPicture() {
    Platform::ImageData image;
    image.width = image.height = 128;
    image.format = Platform::ImageFormat::DXT1;
    image.mipLevels = 8;
    image.faces = 1;
    image.resourceType = Platform::ImageResourceType::Texture;
    for (std::uint32_t mip = 0; mip < image.mipLevels; ++mip)
        image.levels.push_back(Platform::MakeLevel(image.format, std::max(1u, 128u >> mip), std::max(1u, 128u >> mip)));
    std::vector<std::uint8_t> bytes;
    Platform::WriteDds(image, bytes);
    return bytes;
}

std::string Loose(const std::string& gamePath) {
    std::string path = gamePath;
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

// 99 numbers per nation: 88 in the eight shop categories (11 each), the rest naval; the heroes.
void FillTable(const std::vector<std::uint8_t>& card) {
    static constexpr int kKinds[8][2] = {{0, 0}, {1, 23}, {1, 18}, {1, 16}, {1, 20}, {1, 22}, {1, 25}, {2, 27}};
    CFixedDataManager* table = CFixedDataManager::GetInstancePtr();
    for (int nation = 0; nation < kNations; ++nation) {
        for (int i = 0; i < 99; ++i) {
            const int model = 100 * nation + i;
            TF_RTSUnit* unit = table->CreateUnitData(model);
            const bool shop = i < 88;
            unit->idclase = shop ? kKinds[i % 8][0] : 4;
            unit->idtipo = shop ? kKinds[i % 8][1] : 32;
            unit->value = 50 + 10 * (i % 17);
            unit->velmax = 30.0f;
            unit->blindaje = 8.0f;
            if (shop) {
                WriteBytes(Loose(CMenuSingleCustomBattle3::UnitPictureName(model, false)), card);
                WriteBytes(Loose(CMenuSingleCustomBattle3::UnitPictureName(model, true)), card);
            }
        }
        TF_RTSUnit* hero = table->CreateUnitData(950 + nation);
        hero->idclase = 0;
        hero->idtipo = 38;
        hero->value = 300;
        WriteBytes(Loose(CMenuSingleCustomBattle3::UnitPictureName(950 + nation, false)), card);
        WriteBytes(Loose(CMenuSingleCustomBattle3::UnitPictureName(950 + nation, true)), card);
        for (int rank = 1; rank <= 5; ++rank)
            WriteBytes(Loose(CMenuSingleCustomBattle3::RankBadgeName(nation, rank)), card);
    }
    ClearLoosePathCache();
}

void EmptyTable() {
    CFixedDataManager* table = CFixedDataManager::GetInstancePtr();
    for (int model = 0; model < CFixedDataManager::kUnitSlots; ++model) table->DropUnitData(model);
}

void WriteSetup(int nation) {
    RTSInfoToLoadManager::CRTSInfoToLoadManager writer(nullptr);
    writer.GetInfo().players = {{nation, 0, 5000}, {(nation + 1) % kNations, 1, 5000}};
    writer.Save(RTSInfoToLoadManager::kBattleInfoFile);
}

struct Scene {
    HWND window = nullptr;
    C_Video* video = nullptr;
    QuietMedia media;
    std::unique_ptr<Folder> folder;

    bool Open(benchmark::State& state, const char* name) {
        folder = std::make_unique<Folder>();
        if (!folder->Ok() || !benchsupport::RecordingVideo(name, kWidth, kHeight, &window, &video)) {
            state.SkipWithError("no device or folder");
            return false;
        }
        SetMenuMedia(&media);
        C_Config& config = *C_Config::GetInstancePtr();
        config.SetFileName("CustomBattle3Bench - no such file.ini");
        config.ID_MAPA = 5;
        config.SetBattleGameMode(0);
        GetMenuMouse() = MenuMouse{};
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        std::filesystem::create_directories("MainMenu");
        FillTable(CardPicture());
        return true;
    }
    ~Scene() {
        EmptyTable();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        CMenuToolTip::ReleaseInstance();
        SetMenuMedia(nullptr);
        C_Video::Release();
        if (window) DestroyWindow(window);
        folder.reset();
        ClearLoosePathCache();
    }
};

template <class Screen>
double BuildRound(Pages& pages) {
    double seconds = 0.0;
    for (int nation = 0; nation < kNations; ++nation) {
        WriteSetup(nation);
        const auto start = std::chrono::steady_clock::now();
        pages.ChangeScreen(Screen::kName);
        seconds += Seconds(start);
        pages.ChangeScreen(Screen::kPreviousName);
    }
    return seconds;
}

template <class Screen>
void BM_BuildForEveryNation(benchmark::State& state) {
    Scene scene;
    if (!scene.Open(state, "CustomBattle3BuildBench")) return;
    Pages all, shown;
    auto* full = all.Add(new Screen(&all));
    all.Add(new StepTwo<Screen>(&all));
    shown.Add(new ShownCategoryOnly<Screen>(&shown));
    shown.Add(new StepTwo<Screen>(&shown));
    all.ChangeScreen(Screen::kPreviousName);
    shown.ChangeScreen(Screen::kPreviousName);

    std::int64_t rounds = 0;
    double allTime = 0.0, shownTime = 0.0;
    for (auto _ : state) {
        allTime += BuildRound<Screen>(all);
        shownTime += BuildRound<Screen>(shown);
        ++rounds;
    }
    // What the full build loaded on its last visit (nation 6), as a check of the fixture.
    all.ChangeScreen(Screen::kName);
    int pictures = 0;
    for (const auto& list : full->GetCategoryLists())
        for (int model : list) pictures += (full->GetUnitPicture(model) ? 1 : 0) + (full->GetUnitHighlight(model) ? 1 : 0);
    all.ChangeScreen(Screen::kPreviousName);

    const double n = double(std::max<std::int64_t>(rounds, 1));
    state.counters["pictures_per_build"] = double(pictures);
    state.counters["all_ms"] = allTime / n * 1e3;
    state.counters["shown_ms"] = shownTime / n * 1e3;
    state.counters["all_vs_shown"] = shownTime > 0.0 ? allTime / shownTime : 0.0;
    all.ReleaseScreens();
    shown.ReleaseScreens();
}

template <class Screen>
void BM_UnitInfoPerFrame(benchmark::State& state) {
    Scene scene;
    if (!scene.Open(state, "CustomBattle3InfoBench")) return;
    TF_RTSWeapon* gun = CFixedDataManager::GetInstancePtr()->CreateWeaponData(3);
    for (int model = 100; model < 200; ++model)
        if (TF_RTSUnit* unit = CFixedDataManager::GetInstancePtr()->GetUnitData(model)) {
            unit->narmas = 1;
            unit->idarma = {3};
        }
    gun->potenciadisparo = 40.0f;
    gun->maxalcancedisparo = 450.0f;
    gun->timerecarga = 2500;
    WriteSetup(1);
    // One screen for each figure, so that no measurement moves another's shown model.
    Pages every, change, pages;
    auto* rebuilding = every.Add(new InfoProbe<Screen>(&every));
    auto* probe = change.Add(new InfoProbe<Screen>(&change));
    auto* whole = pages.Add(new InfoProbe<Screen>(&pages));
    for (Pages* p : {&every, &change, &pages}) {
        p->Add(new StepTwo<Screen>(p));
        p->ChangeScreen(Screen::kName);
    }
    // The mouse on the first shop button (the hero) for the whole-frame figure.
    const C_Sprite2D& slot = whole->GetShopButtons()[0]->GetSprite();
    GetMenuMouse().x = slot.GetPixelX() + 4;
    GetMenuMouse().y = slot.GetPixelY() + 4;

    std::int64_t frames = 0;
    double everyTime = 0.0, changeTime = 0.0, updateTime = 0.0;
    for (auto _ : state) {
        const int model = 100 + int((frames / 60) % 88);
        auto start = std::chrono::steady_clock::now();
        rebuilding->EveryFrame(model);
        everyTime += Seconds(start);
        start = std::chrono::steady_clock::now();
        probe->OnChange(model);
        changeTime += Seconds(start);
        start = std::chrono::steady_clock::now();
        pages.UpdateCurrentScreen();
        updateTime += Seconds(start);
        ++frames;
    }
    const double n = double(std::max<std::int64_t>(frames, 1));
    state.counters["every_frame_us"] = everyTime / n * 1e6;
    state.counters["on_change_us"] = changeTime / n * 1e6;
    state.counters["every_vs_change"] = changeTime > 0.0 ? everyTime / changeTime : 0.0;
    state.counters["whole_update_us"] = updateTime / n * 1e6;
    for (Pages* p : {&every, &change, &pages}) p->ReleaseScreens();
    CFixedDataManager::GetInstancePtr()->DropWeaponData(3);
}

}  // namespace

BENCHMARK_TEMPLATE(BM_BuildForEveryNation, CMenuSingleCustomBattle3)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_TEMPLATE(BM_BuildForEveryNation, CMenuMierdaBattle3)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_TEMPLATE(BM_UnitInfoPerFrame, CMenuSingleCustomBattle3)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK_TEMPLATE(BM_UnitInfoPerFrame, CMenuMierdaBattle3)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK_MAIN();
