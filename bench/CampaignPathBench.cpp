// All 600 single-source land path searches of the campaign over the territory neighbour graph,
// against Boost Graph Library breadth-first search on the same graph. The graph is the generated
// world's "Neighbours.xml" from the build (game folder or generated world) when it is there, else a synthetic one of
// the same size (a 30 x 20 grid wrapped east-west with a diagonal every third cell). Every
// territory belongs to the searching nation, so the land rule lets every neighbour follow and
// both searches walk the same graph. Each campaign search runs from its source to the territory
// farthest from it (found beforehand), so it expands nearly the whole graph as BFS does; the
// setup checks that every route has the BFS distance.
#include <benchmark/benchmark.h>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/breadth_first_search.hpp>
#include <boost/graph/visitors.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "Comun/DataFileManager.h"
#include "Manager/PathManager.h"
#include "Manager/TerritoryGeometry.h"

namespace {

constexpr int kTerritories = 600;

using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS>;

struct Neighbours {
    std::vector<std::vector<int>> lists = std::vector<std::vector<int>>(kTerritories + 1);
    const char* source = "synthetic";
};

Neighbours Synthetic() {
    Neighbours n;
    constexpr int kColumns = 30;
    constexpr int kRows = 20;
    auto id = [](int c, int r) { return r * kColumns + ((c + kColumns) % kColumns) + 1; };
    auto link = [&](int a, int b) {
        n.lists[static_cast<std::size_t>(a)].push_back(b);
        n.lists[static_cast<std::size_t>(b)].push_back(a);
    };
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            link(id(c, r), id(c + 1, r));
            if (r + 1 < kRows) link(id(c, r), id(c, r + 1));
            if (r + 1 < kRows && (c + r) % 3 == 0) link(id(c, r), id(c + 1, r + 1));
        }
    return n;
}

// The neighbour table as the build ships it: loose in the game folder, else the generated world's
// copy that the build packs into the game folder's tables pack.
Neighbours GameFolder() {
#ifdef ZRHAB_GAME_DIR
    const std::filesystem::path dirs[] = {ZRHAB_GAME_DIR, ZRHAB_WORLD_DIR};
    for (const std::filesystem::path& dir : dirs) {
        if (!std::filesystem::exists(dir / "Tables" / "Territories" / "Neighbours.xml")) continue;
        const std::filesystem::path was = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        CTerritoryGeometryArray store;
        CMANGlobeTerritoriesNeighbours table;
        table.SetStore(&store);
        const bool read = table.Load();
        std::filesystem::current_path(was);
        if (!read) continue;
        Neighbours n;
        n.source = "generated world";
        for (int t = 1; t <= kTerritories; ++t) {
            const int count = store.GetNeighbourCount(t);
            const std::int32_t* list = store.GetNeighbours(t);
            for (int i = 0; i < count; ++i) n.lists[static_cast<std::size_t>(t)].push_back(list[i]);
        }
        return n;
    }
#endif
    return Synthetic();
}

const Neighbours& World() {
    static const Neighbours world = GameFolder();
    return world;
}

// The whole world belongs to nation 0.
class OwnWorld final : public AI::IPathWorld {
public:
    explicit OwnWorld(const Neighbours& n) : m_n(n) {}
    int GetTerritoryLimit() const override { return kTerritories + 1; }
    int GetNumNeighbours(int t) const override { return static_cast<int>(m_n.lists[static_cast<std::size_t>(t)].size()); }
    int GetNeighbour(int t, int i) const override {
        return m_n.lists[static_cast<std::size_t>(t)][static_cast<std::size_t>(i)];
    }
    bool GetNeighbourList(int t, const std::int32_t*& list, int& count) const override {
        const std::vector<int>& l = m_n.lists[static_cast<std::size_t>(t)];
        list = l.data();
        count = static_cast<int>(l.size());
        return true;
    }
    bool IsSea(int) const override { return false; }
    int GetOwner(int) const override { return 0; }
    bool IsSelfOrAlly(int nation, int owner) const override { return nation == owner; }
    bool HasRightOfPassage(int, int) const override { return false; }
    int GetRelationState(int, int) const override { return -1; }
    bool HeroMayEnter(int, int) const override { return true; }
    bool HasEnemyNonSpyArmy(int, int) const override { return false; }
    bool CanLandAirUnits(int, int) const override { return false; }
    bool HasTroopshipOfNation(int, int) const override { return false; }

private:
    const Neighbours& m_n;
};

Graph MakeGraph(const Neighbours& n) {
    Graph g(kTerritories + 1);
    for (int t = 1; t <= kTerritories; ++t)
        for (int other : n.lists[static_cast<std::size_t>(t)])
            if (other > t) boost::add_edge(static_cast<std::size_t>(t), static_cast<std::size_t>(other), g);
    return g;
}

std::vector<int> Distances(const Graph& g, int source) {
    std::vector<int> d(boost::num_vertices(g), -1);
    d[static_cast<std::size_t>(source)] = 0;
    boost::breadth_first_search(
        g, static_cast<std::size_t>(source),
        boost::visitor(boost::make_bfs_visitor(boost::record_distances(d.data(), boost::on_tree_edge()))));
    return d;
}

// The farthest territory of each source, and its distance.
struct Goals {
    std::vector<int> goal = std::vector<int>(kTerritories + 1, 0);
    std::vector<int> distance = std::vector<int>(kTerritories + 1, 0);
};

const Goals& FarthestGoals() {
    static const Goals goals = [] {
        Goals out;
        const Graph g = MakeGraph(World());
        for (int s = 1; s <= kTerritories; ++s) {
            const std::vector<int> d = Distances(g, s);
            int best = s;
            for (int t = 1; t <= kTerritories; ++t)
                if (d[static_cast<std::size_t>(t)] > d[static_cast<std::size_t>(best)]) best = t;
            out.goal[static_cast<std::size_t>(s)] = best;
            out.distance[static_cast<std::size_t>(s)] = d[static_cast<std::size_t>(best)];
        }
        return out;
    }();
    return goals;
}

void BM_CampaignLandSearches(benchmark::State& state) {
    const Neighbours& n = World();
    const Goals& goals = FarthestGoals();
    OwnWorld world(n);
    AI::MANPathManager* paths = AI::MANPathManager::GetInstancePtr();
    paths->SetWorld(&world);
    for (int s = 1; s <= kTerritories; ++s) {
        const bool found = paths->CalculatePath(s, goals.goal[static_cast<std::size_t>(s)], 0, AI::PathFlags{}, 1);
        if (!found || static_cast<int>(paths->GetLastRoute().size()) != goals.distance[static_cast<std::size_t>(s)]) {
            std::fprintf(stderr, "route from %d differs from breadth-first search\n", s);
            std::abort();
        }
    }
    std::size_t steps = 0;
    for (auto _ : state) {
        for (int s = 1; s <= kTerritories; ++s) {
            paths->CalculatePath(s, goals.goal[static_cast<std::size_t>(s)], 0, AI::PathFlags{}, 1);
            steps += paths->GetLastRoute().size();
        }
        benchmark::DoNotOptimize(steps);
    }
    paths->SetWorld(nullptr);
    state.SetLabel(n.source);
    state.counters["searches"] = benchmark::Counter(static_cast<double>(kTerritories) * state.iterations(),
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CampaignLandSearches)->Unit(benchmark::kMillisecond);

void BM_BoostBreadthFirstSearches(benchmark::State& state) {
    const Neighbours& n = World();
    const Graph g = MakeGraph(n);
    std::vector<int> d(boost::num_vertices(g));
    std::vector<std::size_t> parent(boost::num_vertices(g));
    for (auto _ : state) {
        for (int s = 1; s <= kTerritories; ++s) {
            std::fill(d.begin(), d.end(), -1);
            d[static_cast<std::size_t>(s)] = 0;
            parent[static_cast<std::size_t>(s)] = static_cast<std::size_t>(s);
            boost::breadth_first_search(
                g, static_cast<std::size_t>(s),
                boost::visitor(boost::make_bfs_visitor(
                    std::make_pair(boost::record_distances(d.data(), boost::on_tree_edge()),
                                   boost::record_predecessors(parent.data(), boost::on_tree_edge())))));
            benchmark::DoNotOptimize(d.data());
        }
    }
    state.SetLabel(n.source);
    state.counters["searches"] = benchmark::Counter(static_cast<double>(kTerritories) * state.iterations(),
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BoostBreadthFirstSearches)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
