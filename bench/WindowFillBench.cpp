// Filling and first opening a campaign window of 200 widgets.
//  - WindowFillByName: every element found by name in the window's tree (FindComponent per
//    element, as the window handlers do), then written; WindowFillByMap: the same writes through
//    a name -> component map made once at load. "vs_map" is by-name time over map time.
//  - WindowFirstOpen: MANInterfaceManager::LoadWindow of a generated 200-element file read loose
//    from a temporary folder; WindowBareExpat: expat alone over the same bytes with empty
//    handlers. "vs_expat" is load time over bare parse time.
#include <benchmark/benchmark.h>

#include <expat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "InterfaceBenchSupport.h"
#include "Interface3D/Composed.h"
#include "Interface3D/Window3D.h"
#include "Manager/Interface/InterfaceManager.h"

namespace {

// Both workloads come to 20 * 10 = 200 elements, counted differently. The fill tree has 200 leaves
// below 20 group nodes; the generated file counts each group as one of its own ten, giving 20 * (1
// + 9).
constexpr int kGroups = 20;
constexpr int kPerGroup = 10;

class Leaf : public uInterface::Component {
public:
    Leaf(uInterface::Composed* parent, const std::string& name) : Component(parent) { SetName(name.c_str()); }
    // The flag follows the parity of the value. A fill pass makes 200 writes, an even number, so
    // within one run a leaf keeps its parity: the first gets 1, 201, 401 and its flag stays set.
    void Write(int value) {
        m_value = value;
        SetUserFlag((value & 1) != 0);
    }

private:
    int m_value = 0;
};

std::string LeafName(int group, int i) { return "elem_" + std::to_string(group) + "_" + std::to_string(i); }

// The tree and the map describe the same leaves: the map holds plain pointers into the tree and
// deletes nothing, so its entries are usable only while the window's components exist.
struct FillWindow {
    FillWindow() {
        window = std::make_unique<uInterface::Composed>(nullptr);
        window->SetName("fill");
        for (int g = 0; g < kGroups; ++g) {
            auto* group = new uInterface::Composed(window.get());
            group->SetName(("group_" + std::to_string(g)).c_str());
            for (int i = 0; i < kPerGroup; ++i) {
                // The order of names is the write order of both fill benchmarks, so they touch the
                // same leaves in the same sequence and differ only in the lookup.
                names.push_back(LeafName(g, i));
                map[names.back()] = new Leaf(group, names.back());
            }
        }
    }
    std::unique_ptr<uInterface::Composed> window;
    std::vector<std::string> names;
    std::unordered_map<std::string, uInterface::Component*> map;
};

// Built on the first call and shared by both fill benchmarks. They call it before reading the
// clock, which keeps the construction out of their times.
FillWindow& Fill() {
    static FillWindow fill;
    return fill;
}

// Nanoseconds per fill from the latest WindowFillByMap run. It stays 0 when that benchmark is
// filtered out, and WindowFillByName then leaves out vs_map.
double g_mapNs = 0.0;

void WindowFillByMap(benchmark::State& state) {
    FillWindow& fill = Fill();
    int value = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (const std::string& name : fill.names) {
            const auto it = fill.map.find(name);
            // The unchecked cast holds because FillWindow puts nothing but Leaf objects in the
            // map.
            if (it != fill.map.end()) static_cast<Leaf*>(it->second)->Write(++value);
        }
    }
    g_mapNs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
              static_cast<double>(state.iterations());
    state.counters["us_per_fill"] = g_mapNs / 1000.0;
}

void WindowFillByName(benchmark::State& state) {
    FillWindow& fill = Fill();
    int value = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Leaf names begin with "elem_", while the groups use "group_" and the root is "fill", so
        // these names can match only a Leaf, as the cast requires.
        for (const std::string& name : fill.names)
            if (auto* leaf = static_cast<Leaf*>(fill.window->FindComponent(name.c_str()))) leaf->Write(++value);
    }
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    state.counters["us_per_fill"] = ns / 1000.0;
    if (g_mapNs > 0.0) state.counters["vs_map"] = ns / g_mapNs;
}

// ---- First open

struct LoadBench {
    // The order matters: the old directory is saved before it is changed, and the file is written
    // before the loose path cache is cleared, so no lookup made earlier can hide it.
    LoadBench() {
        // The process id keeps two runs at the same time from sharing, and deleting, one folder.
        dir = std::filesystem::temp_directory_path() / ("zrhab-windowfill-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "Tables" / "Windows");
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        text = "<?xml version=\"1.0\"?>\n<window>\n<window_data name=\"bench\" sizeX=\"12\" sizeY=\"10\" posX2D=\"0.1\" "
               "posY2D=\"0.1\" type=\"1001\" distanceX=\"-3\" distanceY=\"2\" titleTxt=\"-1\"/>\n";
        for (int g = 0; g < kGroups; ++g) {
            // The group's own element is followed by kPerGroup - 1 = 9 children, so numComponents
            // must match the inner loop, which starts at 1: group 0 holds elem_0_1 to elem_0_9.
            text += "<composed_data type=\"29\" name=\"group_" + std::to_string(g) + "\" numComponents=\"" +
                    std::to_string(kPerGroup - 1) + "\" sizeX=\"4\" sizeY=\"1\" posX2D=\"0.2\" posY2D=\"0.3\" "
                    "distanceX=\"1.5\" distanceY=\"-0.5\" tooltipId=\"12\"/>\n";
            for (int i = 1; i < kPerGroup; ++i)
                text += "<composed_data type=\"29\" name=\"" + LeafName(g, i) +
                        "\" numComponents=\"0\" sizeX=\"1\" sizeY=\"0.5\" posX2D=\"0.25\" posY2D=\"0.5\" "
                        "distanceX=\"0.5\" distanceY=\"-1.25\" tooltipId=\"-1\"/>\n";
        }
        text += "</window>\n";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // any load. Binary mode keeps its bytes equal to text, which the expat benchmark parses
        // from memory.
        std::ofstream(dir / "Tables" / "Windows" / "bench.xml", std::ios::binary) << text;
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        ClearLoosePathCache();
        interfacebench::PushInterfaceScene(true);
    }
    // The interface manager goes before the scene it was used with. The working directory is
    // restored before the folder is removed, since some systems refuse to delete the current
    // directory, and the error_code overloads report failures without throwing.
    ~LoadBench() {
        MANInterfaceManager::ReleaseInstance();
        interfacebench::PopInterfaceScene(true);
        std::error_code ec;
        std::filesystem::current_path(previous, ec);
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir, previous;
    std::string text;
};

LoadBench& Load() {
    static LoadBench load;
    return load;
}

void XMLCALL EmptyStart(void*, const XML_Char*, const XML_Char**) {}
void XMLCALL EmptyEnd(void*, const XML_Char*) {}

double g_expatNs = 0.0;

void WindowBareExpat(benchmark::State& state) {
    const std::string& text = Load().text;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // An expat parser handles one document unless it is reset, so each pass creates and frees
        // its own, and both costs count in the baseline.
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetElementHandler(parser, EmptyStart, EmptyEnd);
        // The last argument marks this buffer as the final one, so expat also checks that the
        // document is complete.
        const bool ok = XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) != XML_STATUS_ERROR;
        XML_ParserFree(parser);
        benchmark::DoNotOptimize(ok);
    }
    g_expatNs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                static_cast<double>(state.iterations());
    state.counters["ms"] = g_expatNs / 1e6;
}

void WindowFirstOpen(benchmark::State& state) {
    // Runs before the manager is fetched, so that the folder, the loose file setting and the
    // interface scene are in place.
    Load();
    MANInterfaceManager* ui = MANInterfaceManager::GetInstancePtr();
    double ns = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ui->LoadWindow("bench");
        // Only LoadWindow is added to ns; the FindWindow check and the destruction stay out of
        // "ms" and "vs_expat".
        ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        if (!ui->FindWindow("bench")) state.SkipWithError("the window did not load");
        // Each load is a first open.
        state.PauseTiming();
        ui->DestroyWindowByName("bench");
        state.ResumeTiming();
    }
    ns /= static_cast<double>(state.iterations());
    state.counters["ms"] = ns / 1e6;
    if (g_expatNs > 0.0) state.counters["vs_expat"] = ns / g_expatNs;
}

}  // namespace

// Benchmarks run in the order registered here, so each baseline comes before the benchmark that
// divides by it.
BENCHMARK(WindowFillByMap);
BENCHMARK(WindowFillByName);
BENCHMARK(WindowBareExpat);
BENCHMARK(WindowFirstOpen)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
