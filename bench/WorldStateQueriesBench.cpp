// The position queries of the battle world state on a 1024-cell map with a quarter of its ground
// built over or flooded: GetFlankWaypoints (footprint 8, offset 300, up to 10 points) and
// GetBetterAdvancedPosition (radius 200) per call, and the square search both lean on (the nearest
// cell whose footprint has at most a quarter of (n / 2)^2 refused cells) done ring by ring, as the
// game does, against the same rings answered from a summed-area table of refused cells. The table
// answers each square in four reads but must be rebuilt whenever a unit or object moves; its
// build is timed on its own. Both searches must give the same cells.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Comun/Randomizer.h"
#include "Rts/Ai/AIConstants.h"
#include "Rts/Ai/WorldState.h"
#include "Rts/MapCell.h"
#include "Rts/Mapa.h"

namespace {

constexpr int kMapCells = 1024;
constexpr int kCases = 64;

struct T_Case {
    vector3<float> from, to;
};

// The refused cells counted from (0, 0): entry (x, z) covers [0, x) x [0, z).
class RefusedTable {
public:
    void Build(const C_Mapa& map) {
        m_size = map.GetSizeX() + 1;
        m_sum.assign(static_cast<std::size_t>(m_size) * static_cast<std::size_t>(m_size), 0);
        for (int z = 0; z < map.GetSizeZ(); ++z) {
            int row = 0;
            for (int x = 0; x < map.GetSizeX(); ++x) {
                row += map.IsCellPassable(x, z, false, nullptr, false, false, false) ? 0 : 1;
                At(x + 1, z + 1) = At(x + 1, z) + row;
            }
        }
    }
    // Refused cells of [x0, x1] x [z0, z1]; cells off the grid are refused.
    int Count(int x0, int z0, int x1, int z1) const {
        const int n = m_size - 1;
        const int inside = Sum(std::clamp(x0, 0, n), std::clamp(z0, 0, n), std::clamp(x1 + 1, 0, n), std::clamp(z1 + 1, 0, n));
        return (x1 - x0 + 1) * (z1 - z0 + 1) - ((std::clamp(x1 + 1, 0, n) - std::clamp(x0, 0, n)) *
                                                 (std::clamp(z1 + 1, 0, n) - std::clamp(z0, 0, n)) - inside);
    }

private:
    int& At(int x, int z) { return m_sum[static_cast<std::size_t>(z) * static_cast<std::size_t>(m_size) + static_cast<std::size_t>(x)]; }
    int Get(int x, int z) const {
        return m_sum[static_cast<std::size_t>(z) * static_cast<std::size_t>(m_size) + static_cast<std::size_t>(x)];
    }
    int Sum(int x0, int z0, int x1, int z1) const { return Get(x1, z1) - Get(x0, z1) - Get(x1, z0) + Get(x0, z0); }
    int m_size = 0;
    std::vector<int> m_sum;
};

// The game's ring order and its acceptance rule, each square answered from the table.
bool NearestFromTable(const RefusedTable& table, int sizeX, int sizeZ, C_Mapa::T_Cell centre, int size, int maxRadius,
                      C_Mapa::T_Cell* out) {
    if (maxRadius < 0) return false;
    maxRadius = std::min(maxRadius, std::max(sizeX, sizeZ) + std::max(std::abs(centre.x), std::abs(centre.z)));
    const int h = size / 2;
    const int hi = size % 2 ? h : h - 1;
    const float limit = static_cast<float>(static_cast<int>(0.25f * 1024.0f));
    const float area = static_cast<float>(h * h);
    const auto accept = [&](int x, int z) {
        if (size == 1) return table.Count(x, z, x, z) == 0;
        const int refused = table.Count(x - h, z - h, x + hi, z + hi);
        return !(static_cast<float>(refused * 1024) / area > limit);
    };
    for (int r = 0; r <= maxRadius; ++r) {
        bool found = false;
        float best = 0.0f;
        for (int dz = -r; dz <= r; ++dz) {
            const int step = (dz == -r || dz == r || r == 0) ? 1 : 2 * r;
            for (int dx = -r; dx <= r; dx += step) {
                const int x = centre.x + dx, z = centre.z + dz;
                if (x < 0 || z < 0 || x >= sizeX || z >= sizeZ || !accept(x, z)) continue;
                const float d = std::sqrt(static_cast<float>(dx * dx + dz * dz));
                if (!found || d < best) {
                    found = true;
                    best = d;
                    *out = {x, z};
                }
            }
        }
        if (found) return true;
    }
    return false;
}

class Field {
public:
    Field() {
        AI::ResetRTSAIConstants();
        C_Mapa* map = C_Mapa::GetInstancePtr();
        map->Release();
        map->CreateCellGrid(kMapCells, kMapCells);
        CRandomizer random(20261217u, 99u, 4242u);
        // Houses, walls and woods: blocks of 4 to 40 cells until a quarter of the ground is refused.
        int refused = 0;
        while (refused < kMapCells * kMapCells / 4) {
            const int x0 = static_cast<int>(random.GetRandomInt(0, kMapCells - 1));
            const int z0 = static_cast<int>(random.GetRandomInt(0, kMapCells - 1));
            const int w = static_cast<int>(random.GetRandomInt(4, 40)), d = static_cast<int>(random.GetRandomInt(4, 40));
            for (int x = x0; x < std::min(kMapCells, x0 + w); ++x)
                for (int z = z0; z < std::min(kMapCells, z0 + d); ++z) {
                    T_MapCell* cell = map->GetCell(x, z);
                    if (cell->IsBlocked()) continue;
                    cell->flags |= mapcell::kBlocked;
                    ++refused;
                }
        }
        for (int i = 0; i < kCases; ++i) {
            T_Case c;
            c.from = {random.GetRandomFloat(50, 974), 0, random.GetRandomFloat(50, 974)};
            c.to = {random.GetRandomFloat(50, 974), 0, random.GetRandomFloat(50, 974)};
            m_cases.push_back(c);
        }
        m_world = AI::CRTSWorldState::GetInstancePtr();
        m_world->Init();
    }
    ~Field() {
        AI::CRTSWorldState::ReleaseInstance();
        C_Mapa::GetInstancePtr()->Release();
    }
    const std::vector<T_Case>& Cases() const { return m_cases; }
    AI::CRTSWorldState& World() { return *m_world; }

private:
    std::vector<T_Case> m_cases;
    AI::CRTSWorldState* m_world = nullptr;
};

// The squares the two queries search: each flank point's (footprint 8 within 300) and each
// advanced candidate's (footprint 20 within 40).
struct T_Search {
    C_Mapa::T_Cell centre;
    int size, radius;
};
std::vector<T_Search> Searches(const std::vector<T_Case>& cases) {
    std::vector<T_Search> out;
    for (const T_Case& c : cases) {
        out.push_back({C_Mapa::CellOf(c.from.x, c.from.z), 8, 300});
        out.push_back({C_Mapa::CellOf(c.to.x, c.to.z), 20, 40});
    }
    return out;
}

double g_ringNs = 0.0;

void BM_SquareSearchRings(benchmark::State& state) {
    Field field;
    const C_Mapa& map = *C_Mapa::GetInstancePtr();
    const std::vector<T_Search> searches = Searches(field.Cases());
    std::int64_t calls = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (const T_Search& s : searches) {
            C_Mapa::T_Footprint footprint;
            footprint.size = s.size;
            C_Mapa::T_Cell out;
            benchmark::DoNotOptimize(map.FindNearestMostlyPassableCell(s.centre, footprint, s.radius, &out, false, 0.25f));
            ++calls;
        }
    }
    g_ringNs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
               static_cast<double>(calls);
    state.counters["ns_per_search"] = g_ringNs;
}
BENCHMARK(BM_SquareSearchRings)->Unit(benchmark::kMicrosecond);

void BM_SquareSearchTable(benchmark::State& state) {
    Field field;
    const C_Mapa& map = *C_Mapa::GetInstancePtr();
    RefusedTable table;
    const auto buildStart = std::chrono::steady_clock::now();
    table.Build(map);
    const double buildNs =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - buildStart).count();
    const std::vector<T_Search> searches = Searches(field.Cases());
    int differ = 0;
    for (const T_Search& s : searches) {
        C_Mapa::T_Footprint footprint;
        footprint.size = s.size;
        C_Mapa::T_Cell ring{-1, -1}, fromTable{-1, -1};
        const bool a = map.FindNearestMostlyPassableCell(s.centre, footprint, s.radius, &ring, false, 0.25f);
        const bool b = NearestFromTable(table, map.GetSizeX(), map.GetSizeZ(), s.centre, s.size, s.radius, &fromTable);
        if (a != b || (a && !(ring == fromTable))) ++differ;
    }
    if (differ != 0) {
        state.SkipWithError("the table's answers differ from the rings'");
        return;
    }
    std::int64_t calls = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (const T_Search& s : searches) {
            C_Mapa::T_Cell out;
            benchmark::DoNotOptimize(NearestFromTable(table, map.GetSizeX(), map.GetSizeZ(), s.centre, s.size, s.radius, &out));
            ++calls;
        }
    }
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                      static_cast<double>(calls);
    state.counters["ns_per_search"] = ns;
    state.counters["table_build_ns"] = buildNs;
    state.counters["searches_checked"] = static_cast<double>(searches.size());
    if (g_ringNs > 0.0) {
        state.counters["ratio_table_to_rings"] = ns / g_ringNs;
        // A table rebuilt once per frame pays for itself only past this many searches a frame.
        state.counters["break_even_searches_per_frame"] = ns < g_ringNs ? buildNs / (g_ringNs - ns) : -1.0;
    }
}
BENCHMARK(BM_SquareSearchTable)->Unit(benchmark::kMicrosecond);

void BM_GetFlankWaypoints(benchmark::State& state) {
    Field field;
    std::int64_t calls = 0, points = 0;
    for (auto _ : state) {
        for (const T_Case& c : field.Cases()) {
            points += static_cast<std::int64_t>(field.World().GetFlankWaypoints(c.from, c.to, calls % 2, 300, 10, 8).size());
            ++calls;
        }
    }
    state.SetItemsProcessed(calls);
    state.counters["points_per_call"] = static_cast<double>(points) / static_cast<double>(calls);
}
BENCHMARK(BM_GetFlankWaypoints)->Unit(benchmark::kMicrosecond);

void BM_GetBetterAdvancedPosition(benchmark::State& state) {
    Field field;
    SeedRandomGenerators(20261217u);
    std::int64_t calls = 0, found = 0;
    for (auto _ : state) {
        for (const T_Case& c : field.Cases()) {
            vector3<float> result{};
            found += field.World().GetBetterAdvancedPosition(c.from, c.to, 200, 0, 2000, result) ? 1 : 0;
            ++calls;
        }
    }
    state.SetItemsProcessed(calls);
    state.counters["found_share"] = static_cast<double>(found) / static_cast<double>(calls);
}
BENCHMARK(BM_GetBetterAdvancedPosition)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
