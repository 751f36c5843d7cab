// Copying model instances from a loaded master: 1,000 clones of a tank-like tree of six nodes and
// seven meshes (one of them per-instance) with a collision mesh. The instance copy (the factory
// and CopyFrom) is measured against the reference the resource wrapper used before: writing the
// master as a model file in memory and reading it back. "speedup" is reference time over copy
// time, both measured in the same iterations; every clone is checked to write the master's bytes
// before timing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "Engine/Render/CollisionMesh.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/Mesh.h"
#include "Engine/Scene/ModelFile.h"
#include "Engine/Scene/ModelStream.h"
#include "Engine/Scene/ModelWriter.h"
#include "Engine/Scene/ObjectFactory.h"
#include "Platform/D3D9/D3D9.h"

namespace {

// Builds one small model tree and times two ways of duplicating it, the instance copy and a round
// trip through the model file format. Master makes the tree once and hands out the same object
// from then on; CopyClone and ReferenceClone each turn it into a new, separately owned tree. Agree
// compares the written bytes of both results with those of the master, and a mismatch skips the
// run before its loop starts. CloneAll does the timing for the single-path benchmarks and for the
// interleaved one, which derives the ratio from time sums taken in the same iterations.
constexpr int kClones = 1000;
constexpr int kVersion = 411;

// Makes a mesh whose content depends only on its vertex count and seed. The layout takes 32 bytes
// a vertex (12 position, 12 normal, 8 texture coordinates), so 24 vertices fill 768 bytes. The
// seed shifts the byte pattern and names the texture, which keeps the meshes of the tree distinct
// from one another.
TRefPtr<C_Mesh> Mesh(std::uint32_t vertices, int seed) {
    TRefPtr<C_Mesh> mesh = C_Mesh::Create();
    T_VertexFlags layout;
    layout.SetFromFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
    std::vector<std::uint8_t> data(std::size_t{vertices} * static_cast<std::size_t>(layout.GetStride()));
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7 + seed);
    mesh->SetVertices(layout.flags, layout, vertices, std::move(data));
    std::vector<std::uint16_t> indices;
    // A sliding window of three vertices: 24 vertices give 22 triangles and 66 indices, and fewer
    // than 3 vertices give none.
    for (std::uint32_t i = 0; i + 2 < vertices; ++i)
        for (std::uint32_t k = 0; k < 3; ++k) indices.push_back(static_cast<std::uint16_t>(i + k));
    // The triangle count is taken from the index list, so this has to come before the list is
    // moved away.
    mesh->SetHead(1, static_cast<std::uint16_t>(indices.size() / 3), 0);
    mesh->SetIndices(std::move(indices));
    T_MeshMaterialDesc material;
    material.entries.push_back({0, "bench" + std::to_string(seed) + ".dds", "", 255});
    mesh->SetMaterialDesc(material);
    return mesh;
}

// Placement with a turn of 0.1 radian per unit of x about the vertical axis. In this tree only the
// hatch, at x 0.5, is turned, by 0.05 radian.
T_AffineParts At(float x, float y, float z) {
    T_AffineParts parts;
    parts.t = {x, y, z};
    parts.q.FromAxisAngle({0.0f, 1.0f, 0.0f}, 0.1f * x);
    return parts;
}

template <class T>
std::unique_ptr<T> Node(const char* name, const T_AffineParts& parts, int meshes, int seed) {
    auto node = std::make_unique<T>();
    node->SetName(name);
    node->SetAffineParts(parts);
    // The mesh arguments count only for types derived from CDynamicMeshObject; the plain root
    // passes zeros. Mesh i has 24 + 8 * i vertices and seed + i, so the hull's three get 24, 32
    // and 40 vertices and seeds 1 to 3.
    if constexpr (std::is_base_of_v<CDynamicMeshObject, T>) {
        for (int i = 0; i < meshes; ++i) node->AddMesh(Mesh(24 + 8 * i, seed + i));
        node->SetMeshBox({2.0f, 1.0f, 3.0f}, {-2.0f, 0.0f, -3.0f});
    }
    return node;
}

// root > hull (3 meshes, one per-instance) > turret (collision, 1 mesh) > barrel (1 mesh);
// hull > hatch (1 mesh); root > tracks (1 mesh).
const CDynamicObject& Master() {
    static const std::unique_ptr<CDynamicObject> master = [] {
        auto root = Node<CDynamicObject>("tank", At(0, 0, 0), 0, 0);
        auto hull = Node<CDynamicMeshObject>("hull", At(0, 1, 0), 3, 1);
        hull->GetMesh(2)->SetFlags(CResourceObject::FLAG_PRIVATE);
        auto turret = Node<CDynamicCollisionObject>("turret", At(0, 1.5f, 0.2f), 1, 5);
        std::vector<vector3<float>> points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        std::vector<T_CollisionGroup> groups(1);
        groups[0].kind = 3;
        // Two triangles that share the diagonal from point 0 to point 2 and together cover the
        // unit square.
        groups[0].polygons = {{1, {0, 1, 2}}, {2, {0, 2, 3}}};
        turret->SetCollisionMesh(C_CollisionMesh::Create(1, 0, std::move(points), {{0, 0, 1}}, std::move(groups)));
        // The barrel is attached while turret still owns its node; after the move into the hull
        // the pointer is null.
        turret->AddChild(Node<CDynamicMeshObject>("barrel", At(0, 0.2f, 2.0f), 1, 7));
        hull->AddChild(std::move(turret));
        hull->AddChild(Node<CDynamicMeshObject>("hatch", At(0.5f, 1.8f, 0), 1, 9));
        root->AddChild(std::move(hull));
        root->AddChild(Node<CDynamicMeshObject>("tracks", At(0, 0.3f, 0), 1, 11));
        return root;
    }();
    return *master;
}

std::string Bytes(const CDynamicObject& object) {
    CModelWriter writer(kVersion);
    writer.AddObject(object);
    return writer.GetBytes();
}

// Gives null when the factory makes no object for the master's type, which Agree reports as a
// mismatch.
std::unique_ptr<CDynamicObject> CopyClone(const CDynamicObject& master) {
    std::unique_ptr<CDynamicObject> object =
        GetGameObjectFactory()->CreateObject(static_cast<std::uint32_t>(master.GetObjectType()));
    if (object) object->CopyFrom(master, nullptr);
    return object;
}

// The former path: the master written as a model file and read back.
std::unique_ptr<CDynamicObject> ReferenceClone(const CDynamicObject& master) {
    // Held in a local because the stream is given only a pointer and a length.
    const std::string bytes = Bytes(master);
    CMemoryModelStream stream(bytes.data(), bytes.size(), "clone");
    CModelFileReader::ObjectList objects = CModelFileReader::Read(stream, nullptr);
    // One object was written, with its children inside it, so exactly one root is expected back;
    // other counts yield null.
    if (objects.size() != 1) return nullptr;
    return std::move(objects.front());
}

// Worked out once and remembered. The first call also builds the master, which keeps that cost out
// of the timed sections that follow.
bool Agree() {
    static const bool agree = [] {
        const std::string expected = Bytes(Master());
        auto copy = CopyClone(Master());
        auto reference = ReferenceClone(Master());
        return copy && reference && Bytes(*copy) == expected && Bytes(*reference) == expected;
    }();
    return agree;
}

// Seconds to make kClones clones into out (destruction not included).
template <class Clone>
double CloneAll(Clone clone, std::vector<std::unique_ptr<CDynamicObject>>& out) {
    // The clones of the previous call are destroyed here, before the clock starts, and the reserve
    // keeps reallocation of the vector out of the measurement.
    out.clear();
    out.reserve(kClones);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kClones; ++i) out.push_back(clone(Master()));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Clones kClones instances per iteration with `clone`, timing only the cloning.
template <class Clone>
void RunClones(benchmark::State& state, Clone clone) {
    if (!Agree()) state.SkipWithError("a clone differs from the master");
    std::vector<std::unique_ptr<CDynamicObject>> clones;
    double seconds = 0.0;
    for (auto _ : state) {
        const double s = CloneAll(clone, clones);
        state.SetIterationTime(s);
        seconds += s;
        benchmark::DoNotOptimize(clones.data());
    }
    // A skipped run has zero iterations, and the floor of 1 avoids dividing by it. Half a second
    // over one iteration gives 0.5 * 1e6 / (1 * 1000) = 500 us per clone.
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["us_per_clone"] = seconds * 1e6 / (n * kClones);
    state.SetItemsProcessed(state.iterations() * kClones);
}

void BM_CopyFrom(benchmark::State& state) { RunClones(state, &CopyClone); }
// Manual time makes the library report only what SetIterationTime was given, without the
// destruction of the old clones.
BENCHMARK(BM_CopyFrom)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ReferenceWriteAndRead(benchmark::State& state) { RunClones(state, &ReferenceClone); }
BENCHMARK(BM_ReferenceWriteAndRead)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Interleaved(benchmark::State& state) {
    if (!Agree()) state.SkipWithError("a clone differs from the master");
    std::vector<std::unique_ptr<CDynamicObject>> clones;
    double copySeconds = 0.0;
    double referenceSeconds = 0.0;
    for (auto _ : state) {
        // Both paths run back to back in each iteration, so a change in machine load tends to
        // touch both sums and disturbs their ratio less.
        copySeconds += CloneAll(&CopyClone, clones);
        referenceSeconds += CloneAll(&ReferenceClone, clones);
        benchmark::DoNotOptimize(clones.data());
    }
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["copy_us_per_clone"] = copySeconds * 1e6 / (n * kClones);
    state.counters["reference_us_per_clone"] = referenceSeconds * 1e6 / (n * kClones);
    // Reference over copy: 2.0 s against 0.5 s gives 4. With nothing measured it stays 0.
    state.counters["speedup"] = copySeconds > 0.0 ? referenceSeconds / copySeconds : 0.0;
}
BENCHMARK(BM_Interleaved)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
