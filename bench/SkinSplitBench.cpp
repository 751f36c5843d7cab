// Splitting a skinned figure of 20,000 triangles into sub-meshes of at most 20 palette bones, with
// welding, as the skeleton reader does for every skinned-mesh record. The reference, measured in
// the same iterations, builds the same triangles as one mesh with a palette that holds every bone
// (no split); "ratio" is split time over reference time. "ms" is the split's milliseconds.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "Engine/Scene/SkinMesh.h"

namespace {

constexpr int kSide = 100;  // 100 x 100 cells, two triangles each
constexpr int kBones = 60;

struct Figure {
    T_SkinVertexPool pool;
    std::vector<T_SkinTriangle> triangles;
};

// A grid whose bones follow the rows and columns, as limbs do: neighbouring corners share bones,
// each corner has two or three weights.
Figure MakeFigure() {
    Figure f;
    std::mt19937 random(17);
    for (int y = 0; y <= kSide; ++y)
        for (int x = 0; x <= kSide; ++x) {
            const int region = (y / 14) * 8 + x / 13;
            std::vector<T_SkinWeight> set{{region % kBones, 0.6f}, {(region + 1) % kBones, 0.3f}};
            if (random() % 2) set.push_back({(region + 8) % kBones, 0.1f});
            f.pool.weightSets.push_back(set);
            f.pool.positions.push_back({float(x), float(y), 0.0f});
            f.pool.normals.push_back({0.0f, 0.0f, -1.0f});
            f.pool.tangents.push_back({1.0f, 0.0f, 0.0f});
            f.pool.texCoords.push_back({float(x) / kSide, float(y) / kSide});
            const auto n = static_cast<std::uint32_t>(f.pool.positions.size() - 1);
            f.pool.corners.push_back({n, n, n, n, n});
        }
    auto at = [](int x, int y) { return static_cast<std::uint32_t>(y * (kSide + 1) + x); };
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            f.triangles.push_back({{at(x, y), at(x, y + 1), at(x + 1, y)}});
            f.triangles.push_back({{at(x + 1, y), at(x, y + 1), at(x + 1, y + 1)}});
        }
    return f;
}

void BM_SkinSplit(benchmark::State& state) {
    const Figure figure = MakeFigure();
    T_MeshMaterialDesc material;
    double split = 0.0, reference = 0.0;
    std::size_t meshes = 0;
    for (auto _ : state) {
        std::vector<TRefPtr<CSkinMesh>> out;
        const auto t0 = std::chrono::steady_clock::now();
        CSkinMesh::BuildAll(figure.pool, figure.triangles, material, out);
        const auto t1 = std::chrono::steady_clock::now();
        std::vector<TRefPtr<CSkinMesh>> whole;
        CSkinMesh::BuildAll(figure.pool, figure.triangles, material, whole, kBones);
        const auto t2 = std::chrono::steady_clock::now();
        split += std::chrono::duration<double, std::milli>(t1 - t0).count();
        reference += std::chrono::duration<double, std::milli>(t2 - t1).count();
        meshes = out.size();
        benchmark::DoNotOptimize(out.data());
        benchmark::DoNotOptimize(whole.data());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ms"] = split / n;
    state.counters["reference_ms"] = reference / n;
    state.counters["ratio"] = reference > 0.0 ? split / reference : 0.0;
    state.counters["submeshes"] = static_cast<double>(meshes);
    state.counters["triangles"] = static_cast<double>(figure.triangles.size());
}
BENCHMARK(BM_SkinSplit)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
