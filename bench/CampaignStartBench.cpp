// The campaign start-up on Mesa (no display), in a scratch folder that lends the built game
// folder's packs and models: the program's own start-up (CommonGlobalInit, what runs before the
// menus) once, then the campaign state's start as the game runs it from the shell
// (CGameStateGameMAN::OnEnter: MANGlobalInit, C_Control::Reset with InstallCampaignServices and
// the session's LoadCampaign, the territories, the scene with the globe and the sky, the interface,
// the initial armies) until the globe is up, and its release, each iteration.
//
// Each loading step the game logs is timed here through the load-step observer; the counters are
// milliseconds per step (averaged over the iterations) named after the game's labels, the whole
// start ("to_globe_ms"), the start-up before it ("to_menu_ms", first iteration only), and the
// process's peak resident memory ("peak_rss_mb") and resident memory with the globe up
// ("rss_globe_mb").
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Config/Config.h"
#include "Engine/Scene/SceneManager.h"
#include "Shell/Control.h"
#include "Shell/GameStates.h"
#include "Shell/GlobalInit.h"
#include "Shell/MainLoop.h"
#include "Services/LoadSteps.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Step {
    std::string label;
    double ms;
};

std::vector<Step>* g_steps = nullptr;
Clock::time_point g_stepStart;

// The game's label, shortened to the words that name the step.
std::string ShortLabel(const char* label) {
    std::string text = label;
    for (const char* noise : {"  LvL2 -> ", "Tiempo total de carga del ", "Tiempo total de carga hasta el ",
                              "Tiempo total de carga de ", "Tiempo total del ", "Tiempo total carga de ",
                              "Tiempo total de ", ": "}) {
        for (std::size_t at = text.find(noise); at != std::string::npos; at = text.find(noise))
            text.erase(at, std::strlen(noise));
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == ':')) text.pop_back();
    for (char& c : text)
        if (c == ' ') c = '_';
    return text;
}

void OnStep(const char* label) {
    const Clock::time_point now = Clock::now();
    if (g_steps) g_steps->push_back({ShortLabel(label), std::chrono::duration<double, std::milli>(now - g_stepStart).count()});
    g_stepStart = now;
}

double PeakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double CurrentRssMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// A scratch game folder: every entry of the built one linked, the configuration copied and set to
// start in the campaign with nobody playing.
class ScratchGame {
public:
    bool Open() {
        std::string pattern = (fs::temp_directory_path() / "zrhab-start-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return false;
        m_dir = pattern;
        std::error_code ec;
        for (const fs::directory_entry& entry : fs::directory_iterator(ZRHAB_GAME_DIR, ec)) {
            const std::string name = entry.path().filename().string();
            if (name == "ZRHab - config.ini" || name == "AppLog.txt" || name == "SaveGames") continue;
            fs::create_symlink(entry.path(), m_dir / name, ec);
            if (ec) return false;
        }
        fs::create_directory(m_dir / "SaveGames", ec);
        std::ifstream in(fs::path(ZRHAB_GAME_DIR) / "ZRHab - config.ini", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string config = text.str();
        for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
                 {"INTERFACE_MODE", "0"}, {"EXECUTION_TIME", "0"}, {"BANDO", "-1"}}) {
            const std::regex line("(^|\n)" + key + "=[^\n]*");
            config = std::regex_replace(config, line, "$1" + key + "=" + value, std::regex_constants::format_first_only);
        }
        std::ofstream(m_dir / "ZRHab - config.ini", std::ios::binary) << config;
        m_previous = fs::current_path();
        fs::current_path(m_dir);
        return true;
    }
    ~ScratchGame() {
        std::error_code ec;
        if (!m_previous.empty()) fs::current_path(m_previous, ec);
        if (!m_dir.empty()) fs::remove_all(m_dir, ec);
    }

private:
    fs::path m_dir;
    fs::path m_previous;
};

struct Program {
    ScratchGame folder;
    bool ok = false;
    double toMenuMs = 0.0;
    double menuRssMb = 0.0;

    bool Open() {
        if (!folder.Open()) return false;
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("ZRHAB_NO_MESSAGEBOX", "1", 1);
        C_Control* control = C_Control::GetInstancePtr();
        control->SetWindowProc(&WndProc);
        control->SetQuit(false);
        const Clock::time_point start = Clock::now();
        ok = CommonGlobalInit();
        toMenuMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        menuRssMb = CurrentRssMb();
        SetLoadStepObserver(&OnStep);
        return ok;
    }
};

Program& TheProgram() {
    static Program program;
    static bool opened = false;
    if (!opened) {
        opened = true;
        if (!program.Open()) std::fprintf(stderr, "CampaignStartBench: the game could not start here\n");
    }
    return program;
}

void CampaignStart(benchmark::State& state) {
    Program& program = TheProgram();
    if (!program.ok) {
        state.SkipWithError("the game's start-up failed");
        return;
    }
    std::map<std::string, double> totals;
    std::vector<std::string> order;
    double rssGlobe = 0.0;
    int runs = 0;
    for (auto _ : state) {
        std::vector<Step> steps;
        g_steps = &steps;
        const Clock::time_point start = Clock::now();
        g_stepStart = start;
        CGameStateGameMAN::GetInstancePtr()->OnEnter();
        OnStep("rest of the start");
        const double whole = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        g_steps = nullptr;
        state.SetIterationTime(whole / 1000.0);
        rssGlobe = CurrentRssMb();
        state.PauseTiming();
        // Back out as the program does at the end of a campaign.
        CGameStateGameMAN::GetInstancePtr()->OnExit();
        MANGlobalRelease();
        PopSceneManager();
        state.ResumeTiming();
        // Steps of the same label (the globe's and the shell's territories) keep their order.
        std::map<std::string, int> seen;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            std::string key = steps[i].label;
            if (++seen[key] > 1) key += "_" + std::to_string(seen[key]);
            char name[160];
            std::snprintf(name, sizeof name, "%02zu_%s_ms", i + 1, key.c_str());
            if (!totals.count(name)) order.push_back(name);
            totals[name] += steps[i].ms;
        }
        totals["to_globe_ms"] += whole;
        ++runs;
    }
    for (const std::string& name : order) state.counters[name] = totals[name] / runs;
    state.counters["to_globe_ms"] = totals["to_globe_ms"] / runs;
    state.counters["to_menu_ms"] = program.toMenuMs;
    state.counters["rss_menu_mb"] = program.menuRssMb;
    state.counters["rss_globe_mb"] = rssGlobe;
    state.counters["peak_rss_mb"] = PeakRssMb();
}
BENCHMARK(CampaignStart)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
