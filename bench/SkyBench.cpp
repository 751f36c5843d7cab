// The time of day's SetSunAngle as the game calls it (the hour's sky model read again on every
// call) against the same call keeping the sky model while the sky set does not change. Headless:
// the sky models are small meshes in loose files of a temporary folder.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchSupport.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Scene/ModelLoader.h"
#include "Engine/Scene/ObjectFactory.h"
#include "Engine/Scene/SceneManager.h"
#include "Rts/TimeOfDay.h"
#include "../tests/EngineScene/ModelTestSupport.h"

namespace {

namespace fs = std::filesystem;

void SkyWriteModel(const fs::path& root, const char* file) {
    std::string relative = file;
    for (char& c : relative)
        if (c == '\\') c = '/';
    const fs::path path = root / relative;
    fs::create_directories(path.parent_path());
    CDynamicMeshObject sky;
    sky.SetName("Sky");
    sky.AddMesh(modeltest::MakeMesh(411, 0, 64, true, 3));
    CModelWriter writer(411);
    writer.AddObject(sky);
    const std::string bytes = writer.GetBytes();
    std::FILE* f = std::fopen(path.string().c_str(), "wb");
    if (!f) return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

void BM_SetSunAngle(benchmark::State& state) {
    const fs::path previous = fs::current_path();
    const fs::path root = fs::temp_directory_path() / ("zrhab-skybench-" + std::to_string(::getpid()));
    fs::create_directories(root / "data_files");
    fs::current_path(root);
    for (const char* f : {"Data\\Summer\\Sky\\Sky.e3D", "Data\\Summer\\SkyAmanecer\\Sky.e3D", "Data\\Summer\\SkyNoche\\Sky.e3D"})
        SkyWriteModel(root, f);
    CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
    auto* resources = new CResourceManager();
    resources->SetModelReader(std::make_unique<CSceneModelReader>());
    InitKorvexSystem(resources, nullptr, new CObjectFactory());
    CRTSTimeOfDay& day = CRTSTimeOfDay::Get();

    double reload = 0.0, cached = 0.0;
    int calls = 0;
    for (auto _ : state) {
        // Noon and early afternoon: the same day sky every call.
        for (int i = 0; i < 16; ++i) {
            const float angle = 3.1415927f + 0.01f * static_cast<float>(i);
            day.SetCacheSky(false);
            auto t0 = std::chrono::steady_clock::now();
            day.SetSunAngle(angle);
            reload += benchsupport::Seconds(t0);
            day.SetCacheSky(true);
            t0 = std::chrono::steady_clock::now();
            day.SetSunAngle(angle);
            cached += benchsupport::Seconds(t0);
            ++calls;
        }
    }
    day.SetCacheSky(false);
    state.counters["reload_us"] = calls ? reload / calls * 1e6 : 0.0;
    state.counters["cached_us"] = calls ? cached / calls * 1e6 : 0.0;
    state.counters["ratio"] = cached > 0.0 ? reload / cached : 0.0;
    ReleaseKorvexSystem();
    CDataFileManager::GetInstancePtr()->Release();
    CDataFileManager::DeleteInstance();
    ClearLoosePathCache();
    fs::current_path(previous);
    std::error_code ec;
    fs::remove_all(root, ec);
}

BENCHMARK(BM_SetSunAngle)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
