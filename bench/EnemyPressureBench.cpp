// How hard the enemy presses on each way into a zone (the terrain data's
// GetEnemyPotentialInConnectionsToZone): 20 enemy groups and a zone with 8 connections on a
// 512-cell map with a tenth of its ground built over. The game routes every group to every
// connection through the path manager (160 searches) and gives the group's strength to the
// cheapest; the reference runs one breadth-first search per group over the passable cells that
// stops at the first connection reached (20 searches). The ratio is the game's time over the
// reference's; "agreement" is the share of groups both send to the same connection (the two
// measure a route differently: summed squared steps of the smoothed route against step count).
//
// Routes of 100 cells or more run along the path manager's precomputed trajectories, so the map
// gets them the way a battle load does (PrepareTrajectories with no special points: the default
// corners), before any timing; their files go to a cache folder inside the run's temporary folder.
// The border is narrowed so the trajectory blocks cover the whole map the groups stand on.
// "trajectory_cells" is how many cells the trajectories flag.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "Comun/Randomizer.h"
#include "Engine/Terrain/TerrainCache.h"
#include "Rts/Ai/AIConstants.h"
#include "Rts/Ai/GridPathFinder.h"
#include "Rts/Ai/PathManager.h"
#include "Rts/Ai/TerrainTacticalData.h"
#include "Rts/MapCell.h"
#include "Rts/MapPointsManager.h"
#include "Rts/Mapa.h"

namespace {

namespace fs = std::filesystem;
using AI::CTerrainTacticalDataManager;

constexpr int kSize = 512;
constexpr int kMapNumber = 7;
constexpr int kGroups = 20;
constexpr int kConnections = 8;
constexpr int kZone = 3;
// Twelve 40-cell trajectory blocks between the borders: (512 - 2 * 16) / 40.
constexpr int kBorder = 16;

// Zone 3 is the square [192, 320); each of its sides has two choke points of 16 x 16 cells just
// outside it, whose connection into zone 3 lies on the square's edge; the rest is zone 2.
struct T_Choke {
    int id, x0, z0;      // area [x0, x0 + 16) x [z0, z0 + 16)
    int cx, cz;          // the connection's centre, on zone 3's edge
    float dx, dz;        // into zone 3
};

std::vector<T_Choke> Chokes() {
    std::vector<T_Choke> out;
    int id = 60;
    for (int k : {216, 280}) {
        out.push_back({id++, k, 176, k + 8, 192, 0, 1});
        out.push_back({id++, k, 320, k + 8, 319, 0, -1});
        out.push_back({id++, 176, k, 192, k + 8, 1, 0});
        out.push_back({id++, 320, k, 319, k + 8, -1, 0});
    }
    return out;
}

class Pressure {
public:
    Pressure() {
        AI::ResetRTSAIConstants();
        m_folder = fs::temp_directory_path() / ("zrhab-pressure-bench-" + std::to_string(::getpid()));
        fs::create_directories(m_folder / "RTS" / "Maps" / C_Mapa::MapName(kMapNumber));
        m_previous = fs::current_path();
        fs::current_path(m_folder);
        m_map = std::make_unique<C_Mapa>();
        m_map->CreateCellGrid(kSize, kSize);
        for (int x = 0; x < kSize; ++x)
            for (int z = 0; z < kSize; ++z)
                m_map->GetCell(x, z)->flags &= static_cast<std::uint16_t>(~mapcell::kRegionBits);
        m_map->SetMapNumber(kMapNumber);
        m_map->SetBorderWidth(kBorder);
        CRandomizer random(20261217u, 5u, 77u);
        // Houses and walls outside zone 3 and its choke points.
        for (int i = 0; i < 600; ++i) {
            const int x0 = static_cast<int>(random.GetRandomInt(0, kSize - 1));
            const int z0 = static_cast<int>(random.GetRandomInt(0, kSize - 1));
            const int w = static_cast<int>(random.GetRandomInt(3, 14)), d = static_cast<int>(random.GetRandomInt(3, 14));
            for (int x = x0; x < std::min(kSize, x0 + w); ++x)
                for (int z = z0; z < std::min(kSize, z0 + d); ++z)
                    if (x < 160 || x >= 352 || z < 160 || z >= 352) m_map->GetCell(x, z)->flags |= mapcell::kBlocked;
        }
        WriteFiles();
        m_paths.SetMap(m_map.get());
        m_paths.SetClock([] { return 1000u; });
        m_paths.Init();
        PrepareTrajectories();
        m_manager.SetMap(m_map.get());
        m_manager.SetPathManager(&m_paths);
        m_manager.Init(CTerrainTacticalDataManager::kXmlFile, CTerrainTacticalDataManager::kRawFile);
        // Enemy groups on open ground of zone 2.
        while (m_groups.size() < kGroups) {
            const int x = static_cast<int>(random.GetRandomInt(4, kSize - 5));
            const int z = static_cast<int>(random.GetRandomInt(4, kSize - 5));
            if (m_manager.GetZoneId(T_MpPto{x, z}) != 2 || m_map->GetCell(x, z)->IsBlocked()) continue;
            m_groups.push_back({random.GetRandomFloat(50.0f, 500.0f),
                                vector3<float>{static_cast<float>(x) + 0.5f, 0.0f, static_cast<float>(z) + 0.5f}});
        }
        m_manager.SetEnemyGroupsSource([this](int, std::vector<CTerrainTacticalDataManager::T_EnemyGroup>* out) {
            out->insert(out->end(), m_groups.begin(), m_groups.end());
        });
    }
    ~Pressure() {
        m_manager.Release();
        m_paths.Release();
        AI::PathFinder::GetInstancePtr()->SetTrajectoryCells(nullptr, {});
        AI::PathFinder::GetInstancePtr()->SetMap(nullptr);
        S3D::SetTerrainCacheFolder(nullptr);
        fs::current_path(m_previous);
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }
    CTerrainTacticalDataManager& Manager() { return m_manager; }
    const std::vector<CTerrainTacticalDataManager::T_EnemyGroup>& Groups() const { return m_groups; }
    const C_Mapa& Map() const { return *m_map; }
    // Empty when the trajectories were computed and flag cells.
    const std::string& TrajectoryError() const { return m_trajectoryError; }
    int TrajectoryCells() const { return m_trajectoryCells; }

private:
    // What a battle load does for the path manager (PrepareBattlePaths), with the records dropped
    // once the cells are flagged.
    void PrepareTrajectories() {
        CRTSMapSpecialPointsManager::GetInstancePtr()->Clear();
        S3D::SetTerrainCacheFolder((m_folder / "cache").string().c_str());
        AI::PCTrajectories& trajectories = m_paths.GetTrajectories();
        trajectories.SetKeepRecords(false);
        m_paths.PrepareTrajectories(kMapNumber);
        for (int x = 0; x < kSize; ++x)
            for (int z = 0; z < kSize; ++z)
                m_trajectoryCells += (m_map->GetCell(x, z)->flags & AI::pathbits::kTrajectoryMask) ? 1 : 0;
        if (trajectories.GetLastSource() != 2 || trajectories.GetColumns() != 12 || trajectories.GetRows() != 12)
            m_trajectoryError = "the trajectories were not computed for the map's twelve by twelve blocks";
        else if (m_trajectoryCells == 0)
            m_trajectoryError = "the trajectories flag no cell";
    }

    void WriteFiles() const {
        const std::vector<T_Choke> chokes = Chokes();
        std::string raw(static_cast<std::size_t>(kSize) * kSize, static_cast<char>(2));
        for (int x = 192; x < 320; ++x)
            for (int z = 192; z < 320; ++z) raw[static_cast<std::size_t>(x) * kSize + z] = static_cast<char>(kZone);
        for (const T_Choke& c : chokes)
            for (int x = c.x0; x < c.x0 + 16; ++x)
                for (int z = c.z0; z < c.z0 + 16; ++z) raw[static_cast<std::size_t>(x) * kSize + z] = static_cast<char>(c.id);
        const fs::path folder = m_folder / "RTS" / "Maps" / C_Mapa::MapName(kMapNumber);
        std::ofstream(folder / CTerrainTacticalDataManager::kRawFile, std::ios::binary) << raw;
        std::string xml = "<?xml version=\"1.0\"?>\n<TerrainTacticalData>\n";
        for (const T_Choke& c : chokes)
            xml += "<ChokePoint ID=\"" + std::to_string(c.id) + "\" Type=\"PASS_ZONE\">\n<ZoneConnection ZoneID=\"3\" CenterX=\"" +
                   std::to_string(c.cx) + "\" CenterZ=\"" + std::to_string(c.cz) + "\" DirToZoneX=\"" +
                   std::to_string(static_cast<int>(c.dx)) + "\" DirToZoneZ=\"" + std::to_string(static_cast<int>(c.dz)) +
                   "\"/>\n</ChokePoint>\n";
        xml += "</TerrainTacticalData>\n";
        std::ofstream(folder / CTerrainTacticalDataManager::kXmlFile) << xml;
    }

    fs::path m_folder, m_previous;
    std::unique_ptr<C_Mapa> m_map;
    AI::RTSPathManager m_paths;
    CTerrainTacticalDataManager m_manager;
    std::vector<CTerrainTacticalDataManager::T_EnemyGroup> m_groups;
    std::string m_trajectoryError;
    int m_trajectoryCells = 0;
};

// One search per group over the passable cells, eight neighbours, stopping at the first
// connection cell reached; its strength goes to that connection.
class MultiTargetSearch {
public:
    explicit MultiTargetSearch(const C_Mapa& map) : m_map(map) {
        m_seen.assign(static_cast<std::size_t>(map.GetSizeX()) * map.GetSizeZ(), 0u);
    }
    // Index of the connection reached first, or -1.
    int Nearest(T_MpPto from, const std::vector<T_MpPto>& targets) {
        ++m_stamp;
        m_queue.clear();
        const auto index = [&](int x, int z) { return static_cast<std::size_t>(z) * m_map.GetSizeX() + x; };
        m_queue.push_back(from);
        m_seen[index(from.x, from.z)] = m_stamp;
        while (!m_queue.empty()) {
            const T_MpPto c = m_queue.front();
            m_queue.pop_front();
            for (std::size_t t = 0; t < targets.size(); ++t)
                if (targets[t] == c) return static_cast<int>(t);
            for (int dz = -1; dz <= 1; ++dz)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int x = c.x + dx, z = c.z + dz;
                    if ((dx == 0 && dz == 0) || x < 0 || z < 0 || x >= m_map.GetSizeX() || z >= m_map.GetSizeZ()) continue;
                    if (m_seen[index(x, z)] == m_stamp || m_map.GetCell(x, z)->IsBlocked()) continue;
                    m_seen[index(x, z)] = m_stamp;
                    m_queue.push_back({x, z});
                }
        }
        return -1;
    }

private:
    const C_Mapa& m_map;
    std::vector<std::uint32_t> m_seen;
    std::uint32_t m_stamp = 0;
    std::deque<T_MpPto> m_queue;
};

double g_referenceNs = 0.0;
std::vector<int> g_referenceChoice;

void BM_PressureMultiTargetSearch(benchmark::State& state) {
    Pressure pressure;
    if (!pressure.TrajectoryError().empty()) {
        state.SkipWithError(pressure.TrajectoryError().c_str());
        return;
    }
    int count = 0;
    const auto& connections = pressure.Manager().GetZoneConnections(static_cast<unsigned char>(kZone), count);
    if (count != kConnections) {
        state.SkipWithError("the zone does not have its eight connections");
        return;
    }
    std::vector<T_MpPto> targets;
    for (const AI::CZoneConnection* c : connections) targets.push_back(c->GetPos());
    MultiTargetSearch search(pressure.Map());
    std::int64_t calls = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        g_referenceChoice.clear();
        for (const auto& group : pressure.Groups())
            g_referenceChoice.push_back(search.Nearest(
                T_MpPto{static_cast<int>(group.centre.x), static_cast<int>(group.centre.z)}, targets));
        ++calls;
    }
    g_referenceNs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                    static_cast<double>(calls);
    state.counters["groups"] = kGroups;
    state.counters["connections"] = count;
}
BENCHMARK(BM_PressureMultiTargetSearch)->Unit(benchmark::kMicrosecond);

void BM_GetEnemyPotentialInConnectionsToZone(benchmark::State& state) {
    Pressure pressure;
    if (!pressure.TrajectoryError().empty()) {
        state.SkipWithError(pressure.TrajectoryError().c_str());
        return;
    }
    float total = 0.0f;
    std::int64_t calls = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            pressure.Manager().GetEnemyPotentialInConnectionsToZone(1, static_cast<unsigned char>(kZone), true, total));
        ++calls;
    }
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                      static_cast<double>(calls);
    state.counters["total_pressure"] = total;
    state.counters["trajectory_cells"] = pressure.TrajectoryCells();
    // Which connection each group went to: route each group to its chosen connection alone.
    int agree = 0, routed = 0, reached = 0;
    int count = 0;
    const auto& connections = pressure.Manager().GetZoneConnections(static_cast<unsigned char>(kZone), count);
    std::vector<const AI::CZoneConnection*> ordered(connections.begin(), connections.end());
    const auto groups = pressure.Groups();
    for (std::size_t g = 0; g < groups.size() && g < g_referenceChoice.size(); ++g) {
        pressure.Manager().SetEnemyGroupsSource(
            [&](int, std::vector<CTerrainTacticalDataManager::T_EnemyGroup>* out) { out->push_back(groups[g]); });
        const auto& one = pressure.Manager().GetEnemyPotentialInConnectionsToZone(1, static_cast<unsigned char>(kZone), true, total);
        const bool hasRoute = !one.empty() && one[0].data > 0.0f;
        routed += hasRoute ? 1 : 0;
        reached += g_referenceChoice[g] >= 0 ? 1 : 0;
        if (!hasRoute || g_referenceChoice[g] < 0) continue;
        if (one[0].zoneConnection == ordered[static_cast<std::size_t>(g_referenceChoice[g])]) ++agree;
    }
    state.counters["groups_routed"] = routed;
    state.counters["groups_reached_by_search"] = reached;
    state.counters["agreement"] = static_cast<double>(agree) / static_cast<double>(groups.size());
    if (g_referenceNs > 0.0) state.counters["ratio_to_reference"] = ns / g_referenceNs;
}
BENCHMARK(BM_GetEnemyPotentialInConnectionsToZone)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
