// The battle map's passability preprocessing on 1024 x 1024 and 2048 x 2048 grids with hills,
// walled yards and bridged rivers, against a plain breadth-first search (a deque and a visited
// bitmap) over the same blocked set. The interleaved row times, in every iteration, the whole
// preprocessing, its fill alone and the plain search; "fill_over_plain" is the fill's time over
// the plain search's (below 1: the fill is faster). The results are checked equal first.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "Rts/BaseObject.h"
#include "Rts/MapPointsManager.h"
#include "Rts/Mapa.h"

namespace {

using namespace mapcell;

// Stands in for a scenario object on one cell. The type alone decides passability: 9 (the river
// bridges) is transitable, and the 1 given to yard walls is not.
class Wall : public CRTSBaseObject {
public:
    Wall(int id, int type) : CRTSBaseObject(1, id, 0), m_type(type) {}
    int GetScenarioType() const override { return m_type; }
    bool GetElementEntry(T_ElementEntry* entry) const override {
        entry->transitable = m_type == 9;
        return true;
    }

private:
    int m_type;
};

// A fixed landscape: steep patches where a hash says so, yards, and rivers with bridges.
struct Scene {
    int size = 0;
    std::vector<std::uint8_t> steep;  // x outer
    // The map is handed addresses of these elements, so once Place has run the vector must not
    // grow and the Scene must not be copied or moved.
    std::vector<Wall> walls;
    std::vector<std::pair<int, int>> wallCells;
    // Callback for the map's ground normals; context is the Scene. Coordinates are truncated to a
    // cell, so (3.5, 7.5) reads steep[3 * size + 7], and they must lie within the grid because
    // nothing here checks them. The 0.5 result is not a unit vector: only the vertical part tells
    // steep from flat.
    static bool Normal(const void* context, float x, float z, float n[3]) {
        const auto* s = static_cast<const Scene*>(context);
        n[0] = n[2] = 0.0f;
        n[1] = s->steep[std::size_t(x) * s->size + std::size_t(z)] ? 0.5f : 1.0f;
        return true;
    }
    explicit Scene(int n) : size(n), steep(std::size_t(n) * n, 0) {
        std::mt19937 random(1941);
        std::uniform_int_distribution<int> at(0, n - 1);
        // Steep blobs.
        for (int i = 0; i < n * n / 400; ++i) {
            // For n = 1024 this makes 1048576 / 400 = 2621 blobs of 5 x 5 cells; they may overlap,
            // and those near an edge are clipped.
            const int cx = at(random), cz = at(random);
            for (int dx = -2; dx <= 2; ++dx)
                for (int dz = -2; dz <= 2; ++dz) {
                    const int x = cx + dx, z = cz + dz;
                    if (x >= 0 && z >= 0 && x < n && z < n) steep[std::size_t(x) * n + z] = 1;
                }
        }
        // Rivers across the map every 300 cells, bridged every 250.
        for (int rx = 400; rx < n - 200; rx += 300)
            for (int z = 0; z < n; ++z)
                for (int x = rx; x < rx + 3; ++x) {
                    steep[std::size_t(x) * n + z] = 1;
                    // A bridge is one cell long in z and spans the river's three cells in x. The
                    // ground under it stays steep, so passing there depends on the bridge flag.
                    // For n = 1024 the rivers start at x = 400 and 700, each bridged at z = 0,
                    // 250, 500, 750 and 1000: 30 bridge cells.
                    if (z % 250 == 0) wallCells.push_back({x, z});
                }
        // Must be taken before the yards are appended: entries below this index become type 9, the
        // later ones type 1.
        const std::size_t bridges = wallCells.size();
        // Walled yards.
        for (int i = 0; i < n / 20; ++i) {
            // Needs n above 360, or the modulo breaks. For n = 1024 the corner falls in 160 to
            // 823, so a yard ends at 843 at most.
            const int x0 = 160 + at(random) % (n - 360), z0 = 160 + at(random) % (n - 360);
            // Each yard is a closed 21 x 21 ring. Its corners are pushed twice, so 84 entries
            // cover 80 cells and a corner cell receives two Wall objects.
            for (int k = 0; k <= 20; ++k) {
                wallCells.push_back({x0 + k, z0});
                wallCells.push_back({x0 + k, z0 + 20});
                wallCells.push_back({x0, z0 + k});
                wallCells.push_back({x0 + 20, z0 + k});
            }
        }
        walls.reserve(wallCells.size());
        for (std::size_t i = 0; i < wallCells.size(); ++i) walls.emplace_back(int(i), i < bridges ? 9 : 1);
    }
    void Place(C_Mapa& map) {
        for (std::size_t i = 0; i < walls.size(); ++i)
            map.AddScenarioObjectToCell(wallCells[i].first, wallCells[i].second, &walls[i]);
    }
};

struct Fixture {
    // Order matters: the grid must exist before objects are placed, and fresh is copied after
    // placing but before any preprocessing, so it can restore the starting state.
    explicit Fixture(int n) : scene(n) {
        map.CreateCellGrid(n, n);
        map.SetGroundNormalSource(&Scene::Normal, &scene);
        scene.Place(map);
        // The seed is the centre of cell (n / 2, n / 2), for example 512.5 for 1024. Plain and the
        // timed fill start from that same cell and must change with it.
        const std::string seed = "<p><GameZoneSeed posX=\"" + std::to_string(n / 2) + ".5\" posZ=\"" +
                                 std::to_string(n / 2) + ".5\"/></p>";
        CRTSMapSpecialPointsManager::GetInstancePtr()->ResetFromText(seed.data(), seed.size(), 0);
        for (int x = 0; x < n; ++x)
            for (int z = 0; z < n; ++z) fresh.push_back(map.GetCell(x, z)->flags);
        // The blocked set before the fill: frame and slopes, as the preprocessing makes them.
        const int m = map.GetBorderWidth();
        beforeFill = fresh;
        for (int x = 0; x < n; ++x)
            for (int z = 0; z < n; ++z) {
                std::uint16_t& f = beforeFill[std::size_t(x) * n + z];
                // The frame is one cell thinner on the high side: with a border of 10 and n =
                // 1024, cells 0 to 9 and 1015 to 1023 are blocked.
                const bool frame = x < m || x >= n - m + 1 || z < m || z >= n - m + 1;
                if (frame || (!(f & kBridge) && scene.steep[std::size_t(x) * n + z])) f |= kBlocked;
            }
    }
    // Restores the flags only; the placed objects stay in their cells.
    void Load(const std::vector<std::uint16_t>& flags) {
        const int n = scene.size;
        for (int x = 0; x < n; ++x)
            for (int z = 0; z < n; ++z) map.GetCell(x, z)->flags = flags[std::size_t(x) * n + z];
    }
    // The plain search over the blocked set before the fill: true where the seed cannot reach.
    std::vector<bool> Plain() const {
        const int n = scene.size;
        std::vector<bool> visited(std::size_t(n) * n, false);
        std::deque<std::uint32_t> queue;
        const std::uint32_t seed = std::uint32_t(n / 2) * std::uint32_t(n) + std::uint32_t(n / 2);
        visited[seed] = true;
        queue.push_back(seed);
        while (!queue.empty()) {
            const int x = int(queue.front() / std::uint32_t(n)), z = int(queue.front() % std::uint32_t(n));
            queue.pop_front();
            for (int dx = -1; dx <= 1; ++dx)
                for (int dz = -1; dz <= 1; ++dz) {
                    const int i = x + dx, j = z + dz;
                    if (i < 0 || j < 0 || i >= n || j >= n) continue;
                    const std::size_t k = std::size_t(i) * n + j;
                    if (visited[k]) continue;
                    const T_MapCell* cell = map.GetCell(i, j);
                    if ((beforeFill[k] & kBlocked) || (cell->HasImpassableElement() && !cell->GetBridge())) continue;
                    visited[k] = true;
                    queue.push_back(std::uint32_t(k));
                }
        }
        std::vector<bool> blocked(visited.size());
        // The second test matters only for the seed, which is marked visited without being
        // checked.
        for (std::size_t k = 0; k < visited.size(); ++k) blocked[k] = !visited[k] || (beforeFill[k] & kBlocked);
        return blocked;
    }
    // Leaves the map preprocessed, so callers must Load flags again before another run.
    bool Agree() {
        Load(fresh);
        map.PreprocessMapData();
        const std::vector<bool> plain = Plain();
        const int n = scene.size;
        for (int x = 0; x < n; ++x)
            for (int z = 0; z < n; ++z)
                if (map.GetCell(x, z)->IsBlocked() != plain[std::size_t(x) * n + z]) return false;
        return true;
    }

    // Declared before map so that it is destroyed after it: the map was given pointers to the
    // scene and its walls.
    Scene scene;
    C_Mapa map;
    std::vector<std::uint16_t> fresh, beforeFill;
};

void BM_Preprocess(benchmark::State& state) {
    Fixture fixture(static_cast<int>(state.range(0)));
    if (!fixture.Agree()) state.SkipWithError("the preprocessing and the plain search disagree");
    double preprocessNs = 0, fillNs = 0, plainNs = 0;
    const int n = fixture.scene.size;
    for (auto _ : state) {
        // Preprocessing changes the flags, so each iteration starts from a restored copy. Both
        // Loads fall outside the timed spans, though the benchmark's own time column includes
        // them; read the counters instead.
        fixture.Load(fixture.fresh);
        const auto t0 = std::chrono::steady_clock::now();
        fixture.map.PreprocessMapData();
        const auto t1 = std::chrono::steady_clock::now();
        fixture.Load(fixture.beforeFill);
        const auto t2 = std::chrono::steady_clock::now();
        fixture.map.RellenarHuecosTransitabilidad(n / 2, n / 2);
        const auto t3 = std::chrono::steady_clock::now();
        // The plain time also covers allocating its bitmaps and building the blocked result.
        benchmark::DoNotOptimize(fixture.Plain());
        const auto t4 = std::chrono::steady_clock::now();
        preprocessNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        fillNs += std::chrono::duration<double, std::nano>(t3 - t2).count();
        plainNs += std::chrono::duration<double, std::nano>(t4 - t3).count();
    }
    // After SkipWithError the loop runs zero times; the minimum of 1 avoids dividing by zero.
    const double iterations = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["preprocess_ms"] = preprocessNs / iterations * 1e-6;
    state.counters["fill_ms"] = fillNs / iterations * 1e-6;
    state.counters["plain_bfs_ms"] = plainNs / iterations * 1e-6;
    state.counters["fill_over_plain"] = plainNs > 0 ? fillNs / plainNs : 0.0;
    state.counters["cells"] = double(n) * n;
}
BENCHMARK(BM_Preprocess)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
