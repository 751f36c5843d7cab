// The data-driven effects manager, headless.
// - "Update/Scan": CVisualFXManager::Update over its 2,500 slots with 500 effects running (none
//   ends), against "Update/RunningList": the same finish tests through a list of the 500 running
//   slots.
// - "Load/Manager": loading the 200 definition files (the 35 shipped ones repeated) through the
//   manager, records prepared; "Load/XmlBaseOnly": the same 200 files parsed by the XML base with
//   an empty element handler.
// Files are loose in a temporary folder; loading reads them through the data files as the game does.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Comun/XMLParser.h"
#include "Engine/Effects/VisualFXManager.h"

namespace {

namespace fs = std::filesystem;

struct LooseTables {
    fs::path dir;
    fs::path previous;
    LooseTables() {
        previous = fs::current_path();
        dir = fs::temp_directory_path() / ("vfx-bench-" + std::to_string(getpid()));
        fs::create_directories(dir / "Tables" / "VisualFX");
        for (int id = 0; id < CVisualFXManager::kMaxDefinitions; ++id) {
            char source[512], target[64];
            std::snprintf(source, sizeof source, "%s/data/Tables/VisualFX/VisualFX%04d.xml", ZRHAB_SOURCE_DIR,
                          8 + id % 35);
            std::snprintf(target, sizeof target, "VisualFX%04d.xml", id);
            fs::copy_file(source, dir / "Tables" / "VisualFX" / target, fs::copy_options::overwrite_existing);
        }
        fs::current_path(dir);
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        ClearLoosePathCache();
    }
    ~LooseTables() {
        fs::current_path(previous);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

class EmptyReader : public CXMLParser {
public:
    void OnStartElement(const char*, const CXMLAttributes&, std::int32_t) override { ++elements; }
    long elements = 0;
};

void LoadManager(benchmark::State& state) {
    LooseTables tables;
    for (auto _ : state) {
        CVisualFXManager manager;
        manager.LoadForBattle();
        benchmark::DoNotOptimize(manager.GetDefinitionCount());
        state.PauseTiming();
        manager.Reset();
        state.ResumeTiming();
    }
    CVisualFXManager check;
    check.LoadForBattle();
    state.counters["definitions"] = check.GetDefinitionCount();
    check.Reset();
}
BENCHMARK(LoadManager)->Name("Load/Manager")->Unit(benchmark::kMillisecond);

void LoadXmlBaseOnly(benchmark::State& state) {
    LooseTables tables;
    for (auto _ : state) {
        EmptyReader reader;
        char name[64];
        for (int id = 0; id < CVisualFXManager::kMaxDefinitions; ++id) {
            std::snprintf(name, sizeof name, "Tables\\VisualFX\\VisualFX%04d.xml", id);
            reader.XmlParseFile(name, 0);
        }
        benchmark::DoNotOptimize(reader.elements);
    }
}
BENCHMARK(LoadXmlBaseOnly)->Name("Load/XmlBaseOnly")->Unit(benchmark::kMillisecond);

struct RunningEffects {
    LooseTables tables;
    CVisualFXManager manager;
    std::vector<std::int32_t> running;
    RunningEffects() {
        manager.LoadForBattle();
        const vector3<float> at{0.0f, 0.0f, 0.0f};
        // Spread over the table: every fifth slot runs an earth burst (its groups are not stepped, so none ends).
        std::vector<std::int32_t> all;
        for (int i = 0; i < CVisualFXManager::kMaxSlots; ++i)
            all.push_back(manager.CreateEffect(-1, 8, &at, nullptr, nullptr, nullptr, nullptr, 0, 1.0f,
                                               kVisualFXNoColour, true));
        for (int i = 0; i < CVisualFXManager::kMaxSlots; ++i)
            if (i % 5 != 0) manager.GetInstanceRecord(all[static_cast<std::size_t>(i)])->Clear();
            else running.push_back(all[static_cast<std::size_t>(i)]);
    }
    ~RunningEffects() { manager.Reset(); }
};

void UpdateScan(benchmark::State& state) {
    RunningEffects fx;
    for (auto _ : state) fx.manager.Update();
    state.counters["running"] = fx.manager.GetActiveEffectCount();
}
BENCHMARK(UpdateScan)->Name("Update/Scan")->Unit(benchmark::kMicrosecond);

void UpdateRunningList(benchmark::State& state) {
    RunningEffects fx;
    for (auto _ : state) {
        int ended = 0;
        for (std::int32_t slot : fx.running) ended += fx.manager.GetInstanceRecord(slot)->Update() == -2;
        benchmark::DoNotOptimize(ended);
    }
    state.counters["running"] = static_cast<double>(fx.running.size());
}
BENCHMARK(UpdateRunningList)->Name("Update/RunningList")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
