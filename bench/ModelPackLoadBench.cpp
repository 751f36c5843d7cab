// Loading 200 generated models from a Dat pack through the resource manager's model reader, as the
// sky loader and the unit loaders do (one model pack opened around the batch), against reading the
// same pack with plain read() calls, both from the page cache. The pack is made at start with the
// model tool's shapes, the game's model writer and the pack tool's writer; fixed parameters, so the
// same build makes the same pack. Counters per pass:
//   model_MBps    model file bytes turned into scene objects per second
//   plain_MBps    pack bytes read with read() per second
//   vs_read       model pass time over plain read time (1.0 = as fast as read())
//   models_per_s  models read (and freed) per second
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Render/ResourceManager.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/Mesh.h"
#include "Engine/Scene/ModelLoader.h"
#include "Engine/Scene/ModelWriter.h"
#include "tools/ModelGen/Shapes.h"
#include "tools/PackTool/DatWriter.h"

namespace fs = std::filesystem;

namespace {

constexpr int kModelCount = 200;
constexpr int kModelPack = 13;  // misc.dat, the slot the sky loader reads models from
const fs::path kFolder = "/tmp/zrhab-modelpack-bench";
const fs::path kPackPath = kFolder / "data_files" / "misc.dat";
const T_VertexFlags kLayout(VF_POSITION | VF_NORMAL | VF_TEXCOORDS | VF_TANGENT, 0, 1);

std::string ModelName(int i) {
    char name[64];
    std::snprintf(name, sizeof name, "Data/Bench/Model%03d.e3d", i);
    return name;
}

std::string GameName(std::string name) {
    for (char& c : name) c = c == '/' ? '\\' : c;
    return name;
}

TRefPtr<C_Mesh> MeshOf(const modelgen::Primitive& shape) {
    modelgen::Geometry geometry;
    modelgen::AddShape(shape, &geometry);
    std::vector<std::uint8_t> data;
    for (const modelgen::Vertex& v : geometry.vertices) {
        const float values[] = {v.position[0], v.position[1], v.position[2], v.normal[0], v.normal[1], v.normal[2],
                                v.u,           v.v,           v.tangent[0],  v.tangent[1], v.tangent[2]};
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(values);
        data.insert(data.end(), bytes, bytes + sizeof values);
    }
    TRefPtr<C_Mesh> mesh = C_Mesh::Create();
    mesh->SetHead(1, static_cast<std::uint16_t>(geometry.indices.size() / 3), 0);
    mesh->SetVertices(kLayout.flags, kLayout, static_cast<std::uint32_t>(geometry.vertices.size()), std::move(data));
    mesh->SetIndices(std::vector<std::uint16_t>(geometry.indices.begin(), geometry.indices.end()));
    return mesh;
}

// Model i: a root with three mesh parts whose roundness grows with i, so sizes vary (roughly
// 20 KB to 140 KB).
std::unique_ptr<CDynamicObject> MakeModel(int i) {
    auto root = std::make_unique<CDynamicObject>();
    root->SetName(("Model" + std::to_string(i)).c_str());
    const char* kinds[] = {"sphere", "cylinder", "box"};
    for (int part = 0; part < 3; ++part) {
        modelgen::Primitive shape;
        shape.kind = kinds[part];
        shape.sides = 8 + (i * 7 + part * 5) % 40;
        shape.rings = 4 + (i * 3 + part) % 16;
        shape.size = {1.0f + 0.01f * static_cast<float>(i), 2.0f, 1.5f};
        shape.at = {static_cast<float>(part) * 3.0f, 0.0f, 0.0f};
        auto object = std::make_unique<CDynamicMeshObject>();
        object->SetName((std::string("Part") + std::to_string(part)).c_str());
        object->AddMesh(MeshOf(shape));
        object->SetMeshBox({3.0f, 3.0f, 3.0f}, {-3.0f, -3.0f, -3.0f});
        root->AddChild(std::move(object));
    }
    return root;
}

// Writes the models and packs them; the pack's size in bytes and the models' total, or 0.
std::uint64_t MakePack(std::uint64_t* modelBytes) {
    std::error_code ec;
    fs::remove_all(kFolder, ec);
    std::vector<packtool::T_SourceFile> files;
    *modelBytes = 0;
    for (int i = 0; i < kModelCount; ++i) {
        CModelWriter writer;
        writer.AddObject(*MakeModel(i));
        const fs::path path = kFolder / "models" / ModelName(i);
        fs::create_directories(path.parent_path(), ec);
        if (!writer.WriteFile(path)) return 0;
        const std::uint64_t size = fs::file_size(path, ec);
        files.push_back(packtool::T_SourceFile{ModelName(i), path, size});
        *modelBytes += size;
    }
    fs::create_directories(kPackPath.parent_path(), ec);
    std::string error;
    if (!packtool::WriteDatPack(kPackPath, files, &error)) {
        std::fprintf(stderr, "ModelPackLoadBench: %s\n", error.c_str());
        return 0;
    }
    return fs::file_size(kPackPath, ec);
}

std::uint64_t PlainPass(std::vector<std::uint8_t>* buffer) {
    const int file = ::open(kPackPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) return 0;
    std::uint64_t sum = 0;
    for (;;) {
        const ssize_t n = ::read(file, buffer->data(), buffer->size());
        if (n <= 0) break;
        sum += (*buffer)[static_cast<std::size_t>(n) - 1];
    }
    ::close(file);
    return sum;
}

// Every model through the resource manager, freed at once as a caller that is done with it; the
// number of objects read, 0 when a model did not read.
std::uint64_t ModelPass(CResourceManager& resources, const std::vector<std::string>& names) {
    if (!resources.OpenModelPack(kModelPack)) return 0;
    std::uint64_t objects = 0;
    for (const std::string& name : names) {
        IModelReader::ResultList* results = resources.LoadModel(name.c_str(), "Data\\Bench\\");
        if (!results || results->empty()) {
            objects = 0;
            break;
        }
        for (CDynamicObject* object : *results) {
            objects += 1 + object->GetChildCount();
            delete object;
        }
        results->clear();
    }
    resources.CloseModelPack();
    return objects;
}

void BM_LoadModelsFromPack(benchmark::State& state) {
    std::uint64_t modelBytes = 0;
    const std::uint64_t packBytes = MakePack(&modelBytes);
    if (!packBytes) {
        state.SkipWithError("cannot make the model pack in /tmp");
        return;
    }
    fs::current_path(kFolder);
    std::vector<std::string> names;
    for (int i = 0; i < kModelCount; ++i) names.push_back(GameName(ModelName(i)));
    CResourceManager resources;
    resources.SetModelReader(std::make_unique<CSceneModelReader>());
    std::vector<std::uint8_t> buffer(512 * 1024);
    // Warm the page cache and the pack's name map and buffer.
    PlainPass(&buffer);
    if (ModelPass(resources, names) != std::uint64_t{kModelCount} * 4) {
        state.SkipWithError("the models do not read back from the pack");
        return;
    }

    using Clock = std::chrono::steady_clock;
    double plainSeconds = 0;
    double modelSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(PlainPass(&buffer));
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(ModelPass(resources, names));
        const auto t2 = Clock::now();
        plainSeconds += std::chrono::duration<double>(t1 - t0).count();
        const double models = std::chrono::duration<double>(t2 - t1).count();
        modelSeconds += models;
        state.SetIterationTime(models);
    }
    const double n = static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * modelBytes));
    state.counters["model_MBps"] = modelSeconds > 0 ? static_cast<double>(modelBytes) * n / modelSeconds / 1e6 : 0;
    state.counters["plain_MBps"] = plainSeconds > 0 ? static_cast<double>(packBytes) * n / plainSeconds / 1e6 : 0;
    state.counters["vs_read"] = plainSeconds > 0 ? modelSeconds / plainSeconds : 0;
    state.counters["models_per_s"] = modelSeconds > 0 ? kModelCount * n / modelSeconds : 0;
    state.counters["pack_KB"] = static_cast<double>(packBytes) / 1024.0;
}

}  // namespace

BENCHMARK(BM_LoadModelsFromPack)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

BENCHMARK_MAIN();
