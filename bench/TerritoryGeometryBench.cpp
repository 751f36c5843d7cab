// Computing the territory geometry tables of a full-size world: the territory map at the shipped
// resolution (21 x 11 id tiles of 256 x 256 texels, a 5376 x 2688 map) with 600 territories of
// wobbly borders made from a fixed formula. Measured: the neighbour pass over the whole map, the
// square pass (362 rings, a sphere test, a map look-up and a globe-model ray per point, then the
// probe-box filter), the filter alone, the dense map built from the id tiles and the geolocations
// found in them. The lower bound
// of the square pass is the bare ring walk over the analytic sphere: one sphere test and one map
// look-up per point, nothing stored; "vs_sphere" is the square pass over it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "Comun/Geometry.h"
#include "Manager/Globe/GlobeModel.h"
#include "Manager/Globe/MANGlobeTexturesManager.h"
#include "Manager/Globe/TerritoryLookup.h"
#include "Manager/TerritoryGeometry.h"

namespace {

constexpr int kTile = 256;
constexpr int kWidth = 21 * kTile;
constexpr int kHeight = 11 * kTile - kTile / 2;
constexpr int kColumns = 30;
constexpr int kRows = 20;

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// 30 x 20 blocks, numbered 1..600, with borders bent by sines so that no two are alike.
int TerritoryAt(int x, int y) {
    const double fx = x + 40.0 * std::sin(y * 0.013) + 17.0 * std::sin(y * 0.071 + x * 0.002);
    const double fy = y + 30.0 * std::sin(x * 0.011) + 11.0 * std::cos(x * 0.053);
    int column = static_cast<int>(std::floor(fx * kColumns / kWidth)) % kColumns;
    if (column < 0) column += kColumns;
    int row = static_cast<int>(std::floor(fy * kRows / kHeight));
    row = row < 0 ? 0 : row >= kRows ? kRows - 1 : row;
    return row * kColumns + column + 1;
}

const CTerritoryRaster& World() {
    static const CTerritoryRaster map = [] {
        CTerritoryRaster raster(kWidth, kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) raster.SetTerritoryAtCell(x, y, TerritoryAt(x, y));
        return raster;
    }();
    return map;
}

GlobeRayFunction SphereModel(const ITerritoryMap& map) {
    return [&map](const T_Ray& ray, vector3<float>* point) { return GetTerritoryIdAtRay(map, *GetGlobeModel(), ray, point); };
}

// The ring walk of the square pass over the sphere alone: the least any square pass can cost.
int BareRingWalk(const ITerritoryMap& map) {
    int found = 0;
    const vector3<float> centre{0.0f, 0.0f, 0.0f};
    for (int i = 0; i < territorygeometry::kRingCount; ++i) {
        const float a = static_cast<float>(i) * territorygeometry::kRingStep;
        const vector3<float> p{0.0f, 15.0f * std::cos(a), 15.0f * std::sin(a)};
        const float radius = territorygeometry::kSphereRadius * std::sin(a);
        const int points = static_cast<int>(radius * geometry::TWO_PI * territorygeometry::kPointsPerUnit);
        if (points <= 0) continue;
        const float step = geometry::TWO_PI / static_cast<float>(points);
        for (int j = 0; j < points; ++j) {
            const float b = static_cast<float>(j) * step;
            const vector3<float> q{p.z * std::sin(b), p.y, p.z * std::cos(b)};
            T_Ray ray{-q / q.Length(), q};
            vector3<float> hit;
            if (IntersectRaySphere(ray, centre, territorygeometry::kSphereRadius, &hit) && TerritoryAtPoint(map, hit) > 0)
                ++found;
        }
    }
    return found;
}

void BM_Neighbours(benchmark::State& state) {
    const CTerritoryRaster& map = World();
    std::vector<std::vector<std::int32_t>> lists;
    for (auto _ : state) {
        ComputeNeighbourLists(map, lists);
        benchmark::DoNotOptimize(lists.data());
    }
    std::size_t pairs = 0;
    for (const auto& list : lists) pairs += list.size();
    state.counters["cells"] = static_cast<double>(kWidth) * kHeight;
    state.counters["pairs"] = static_cast<double>(pairs);
    state.counters["Mcells/s"] = benchmark::Counter(static_cast<double>(kWidth) * kHeight * 1e-6 * state.iterations(),
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Neighbours)->Unit(benchmark::kMillisecond);

void BM_SphereRingWalk(benchmark::State& state) {
    const CTerritoryRaster& map = World();
    for (auto _ : state) benchmark::DoNotOptimize(BareRingWalk(map));
}
BENCHMARK(BM_SphereRingWalk)->Unit(benchmark::kMillisecond);

// The square pass and the bare walk in every iteration, so that outside load hits both alike.
void BM_SquaresVsSphere(benchmark::State& state) {
    const CTerritoryRaster& map = World();
    const GlobeRayFunction model = SphereModel(map);
    double squaresTime = 0.0;
    double sphereTime = 0.0;
    int squares = 0;
    for (auto _ : state) {
        CTerritoryGeometryArray store;
        auto start = std::chrono::steady_clock::now();
        CalculateSquares(map, model, store);
        squaresTime += Seconds(start);
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(BareRingWalk(map));
        sphereTime += Seconds(start);
        squares = 0;
        for (int id = 1; id <= territorygeometry::kTerritoryCount; ++id) squares += store.GetSquareCount(id);
    }
    state.counters["squares"] = squares;
    state.counters["squares_ms"] = 1000.0 * squaresTime / static_cast<double>(state.iterations());
    state.counters["sphere_ms"] = 1000.0 * sphereTime / static_cast<double>(state.iterations());
    state.counters["vs_sphere"] = sphereTime > 0.0 ? squaresTime / sphereTime : 0.0;
}
BENCHMARK(BM_SquaresVsSphere)->Unit(benchmark::kMillisecond);

void BM_FilterSquares(benchmark::State& state) {
    const CTerritoryRaster& map = World();
    CTerritoryGeometryArray filled;
    CalculateSquares(map, SphereModel(map), filled);
    int squares = 0;
    for (int id = 1; id <= territorygeometry::kTerritoryCount; ++id) squares += filled.GetSquareCount(id);
    for (auto _ : state) {
        // Every square of a filtered list passes again: the same probe tests, nothing erased.
        FilterSquares(map, filled);
        benchmark::ClobberMemory();
    }
    state.counters["probes"] = squares;
}
BENCHMARK(BM_FilterSquares)->Unit(benchmark::kMillisecond);

// The world's 231 level-0 id tiles and slot tables in a textures manager, as the game holds them.
CMANGlobeTexturesManager& Textures() {
    static auto* textures = [] {
        auto* made = new CMANGlobeTexturesManager(CMANGlobeTexturesManager::NoInit{});
        const CTerritoryRaster& map = World();
        std::vector<std::uint8_t> codes(static_cast<std::size_t>(kTile) * kTile);
        for (int slot = 0; slot < CMANGlobeTexturesManager::kSlotCount; ++slot) {
            const int x0 = (slot % 21) * kTile;
            const int y0 = (slot / 21) * kTile;
            std::vector<bool> present(territorygeometry::kTerritoryCount + 1, false);
            for (int y = 0; y < kTile; ++y)
                for (int x = 0; x < kTile; ++x) {
                    const int id = map.GetTerritoryAtCell(x0 + x, y0 + y);
                    // Block numbers modulo 255 (+1) are unique among the few blocks of one slot.
                    codes[static_cast<std::size_t>(y) * kTile + x] = id == 0 ? 0 : static_cast<std::uint8_t>(id % 255 + 1);
                    if (id != 0) present[static_cast<std::size_t>(id)] = true;
                }
            made->SetIdTile(slot, 0, kTile, kTile, codes.data());
            for (int id = 1; id <= territorygeometry::kTerritoryCount; ++id)
                if (present[static_cast<std::size_t>(id)]) made->AddTerritoryToSlot(slot, id);
        }
        for (int id = 1; id <= territorygeometry::kTerritoryCount; ++id) made->SetColorCode(id, id % 255 + 1);
        return made;
    }();
    return *textures;
}

// The game's input: the dense map built from the id tiles and their slot tables.
void BM_MapFromIdTiles(benchmark::State& state) {
    CMANGlobeTexturesManager& textures = Textures();
    for (auto _ : state) {
        textures.TablesChanged();
        benchmark::DoNotOptimize(textures.GetTerritoryRaster().Cells());
    }
    const CTerritoryRaster& built = textures.GetTerritoryRaster();
    const CTerritoryRaster& map = World();
    int differences = 0;
    for (int y = 0; y < kHeight; y += 7)
        for (int x = 0; x < kWidth; x += 7) differences += built.GetTerritoryAtCell(x, y) != map.GetTerritoryAtCell(x, y);
    state.counters["differences"] = differences;
}
BENCHMARK(BM_MapFromIdTiles)->Unit(benchmark::kMillisecond);

// Every territory's geolocation from its boxes in the id tiles, and its centre on the model. One
// block of the formula world lies apart from its body across the seam, which the seam rule does
// not join: it is the one centre not found.
void BM_GeoLocations(benchmark::State& state) {
    const CMANGlobeTexturesManager& textures = Textures();
    CTerritoryGeometryArray store;
    for (auto _ : state) {
        CalculateGeoLocations(textures, *GetGlobeModel(), store);
        benchmark::ClobberMemory();
    }
    int found = 0;
    for (int id = 1; id <= territorygeometry::kTerritoryCount; ++id)
        found += GetTerritoryIdAtPoint(textures, store.GetCenter3DLocation(id)) == id;
    state.counters["centres_on_their_territory"] = found;
}
BENCHMARK(BM_GeoLocations)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
