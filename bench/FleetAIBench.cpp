// The fleet AI's turn for 100 fleets against one breadth-first search over the territory graph per
// ship. The world is a 30 x 20 grid of 600 territories: nation 3's land in the west with ports on
// its coast, a sea band in the middle where the fleets lie, and the land of nation 4, at war with
// 3, in the east. Empty troopships look for a port, loaded ones for a weak enemy coast, battle
// fleets and submarines cruise. Nation 3 has no petroleum, so every move order the AI gives is
// refused and each iteration starts from the same state; the "ratio_to_bfs" counter is the AI's
// time over the time of the reference searches measured in the same iterations.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Manager/MANFaction.h"
#include "Manager/PathManager.h"
#include "tests/Manager/TerritoryQueriesSupport.h"

namespace {

constexpr int kColumns = 30;
constexpr int kRows = 20;
constexpr int kFleets = 100;
constexpr int kPort = 9;

enum : int { kTank = 500, kBattleship = 513, kSubmarine = 517, kTroopship = 518 };

int Id(int c, int r) { return r * kColumns + c + 1; }
bool IsSeaColumn(int c) { return c >= 8 && c <= 21; }

struct World {
    QueryWorld* world = new QueryWorld;  // lives as long as the process
    std::vector<std::shared_ptr<CMANArmy>> fleets;

    World() {
        const int records[][4] = {{kTank, 1, 23, 0}, {kBattleship, 4, 32, 0}, {kSubmarine, 4, 36, 1}, {kTroopship, 4, 37, 2}};
        for (const auto& r : records) {
            QueryWorld::UnitRecord(r[0], r[1], r[2]);
            CFixedDataManager::GetInstancePtr()->GetUnitData(r[0])->transport = r[3];
        }
        CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
        factions->CreateFaction(3);
        factions->CreateFaction(4);
        factions->SetRelationState(3, 4, 3);
        factions->SetRelationState(4, 3, 3);
        factions->GetFaction(3)->SetRawMaterialAmount(CMANFaction::kRawMaterialPetroleum, -1);
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kColumns; ++c) {
                std::vector<std::int32_t> links;
                if (c > 0) links.push_back(Id(c - 1, r));
                if (c + 1 < kColumns) links.push_back(Id(c + 1, r));
                if (r > 0) links.push_back(Id(c, r - 1));
                if (r + 1 < kRows) links.push_back(Id(c, r + 1));
                const bool sea = IsSeaColumn(c);
                C_MANTerritory& t = world->Territory(Id(c, r), sea ? 46 : (c < 8 ? 3 : 4), sea, links);
                for (int i = 0; i < 8; ++i) t.GetData()->squares.push_back(square{{12.68f, 0.01f * i, 0.0f}, false});
            }
        }
        // Ports every fourth row of the west coast, each with an army strong enough to ship out.
        for (int r = 0; r < kRows; r += 4) {
            C_MANTerritory& port = *CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(Id(7, r));
            TerritoryQueryTestAccess::AddBuilding(port, kPort);
            TerritoryQueryTestAccess::SetOwnerAffinity(port, 50);
            Place(Make(3, {kTank}, 900.0f), port.GetId());
        }
        // The fleets, two columns off either coast.
        for (int i = 0; i < kFleets; ++i) {
            const int territ = Id(11 + i % 8, (i * 7) % kRows);
            std::shared_ptr<CMANArmy> fleet;
            if (i % 10 < 4) {
                fleet = Make(3, {kTroopship}, 10.0f);
            } else if (i % 10 < 7) {
                fleet = Make(3, {kTroopship}, 10.0f);
                fleet->EmbarkArmy(Make(3, {kTank}, 300.0f));
            } else if (i % 10 < 9) {
                fleet = Make(3, {kBattleship, kBattleship}, 10.0f);
            } else {
                fleet = Make(3, {kSubmarine, kSubmarine}, 10.0f);
            }
            Place(fleet, territ);
            fleets.push_back(fleet);
        }
        for (int id = 1; id <= kColumns * kRows; ++id) CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(id)->RebuildArmyIndex();
    }

    static std::shared_ptr<CMANArmy> Make(int nation, std::vector<int> ids, float potential) {
        auto army = CMANArmyManager::GetInstancePtr()->CreateArmy(nation, -1, static_cast<int>(ids.size()), ids.data(),
                                                                  nullptr);
        if (!army) std::abort();
        army->GetUnit(0)->SetPotencial(potential);
        return army;
    }

    static void Place(const std::shared_ptr<CMANArmy>& army, int territ) {
        C_MANTerritory* t = CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(territ);
        army->SetTerritId(territ);
        army->SetDestination(-1);
        if (!t->AddArmy(army, *t->GetCenter(), true)) std::abort();
    }
};

World& TheWorld() {
    static World* world = new World;
    return *world;
}

// The reference: plain breadth-first search over every neighbour from the ship.
int BreadthFirst(int start, std::vector<int>& distance, std::vector<int>& queue) {
    const AI::IPathWorld& graph = AI::MANPathManager::GetInstancePtr()->GetWorld();
    std::fill(distance.begin(), distance.end(), -1);
    queue.clear();
    queue.push_back(start);
    distance[static_cast<std::size_t>(start)] = 0;
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const int at = queue[head];
        for (int i = 0; i < graph.GetNumNeighbours(at); ++i) {
            const int next = graph.GetNeighbour(at, i);
            if (distance[static_cast<std::size_t>(next)] != -1) continue;
            distance[static_cast<std::size_t>(next)] = distance[static_cast<std::size_t>(at)] + 1;
            queue.push_back(next);
        }
    }
    return static_cast<int>(queue.size());
}

void BM_FleetAITurn(benchmark::State& state) {
    World& world = TheWorld();
    std::vector<int> distance(kColumns * kRows + 2), queue;
    using Clock = std::chrono::steady_clock;
    Clock::duration ai{}, reference{};
    int moved = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (const auto& fleet : world.fleets) fleet->RunAutomaticTask();
        const auto t1 = Clock::now();
        state.PauseTiming();
        const auto t2 = Clock::now();
        int reached = 0;
        for (const auto& fleet : world.fleets) reached += BreadthFirst(fleet->GetTerritId(), distance, queue);
        const auto t3 = Clock::now();
        benchmark::DoNotOptimize(reached);
        for (const auto& fleet : world.fleets) moved += fleet->HavePath() ? 1 : 0;
        state.ResumeTiming();
        ai += t1 - t0;
        reference += t3 - t2;
    }
    if (moved != 0) {
        std::fprintf(stderr, "a fleet kept a path: the iterations do not start alike\n");
        std::abort();
    }
    state.counters["fleets"] = benchmark::Counter(static_cast<double>(kFleets) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["ratio_to_bfs"] = reference.count() > 0 ? static_cast<double>(ai.count()) / reference.count() : 0.0;
}
BENCHMARK(BM_FleetAITurn)->Unit(benchmark::kMicrosecond);

void BM_OneSearchPerShip(benchmark::State& state) {
    World& world = TheWorld();
    std::vector<int> distance(kColumns * kRows + 2), queue;
    for (auto _ : state) {
        int reached = 0;
        for (const auto& fleet : world.fleets) reached += BreadthFirst(fleet->GetTerritId(), distance, queue);
        benchmark::DoNotOptimize(reached);
    }
    state.counters["fleets"] = benchmark::Counter(static_cast<double>(kFleets) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OneSearchPerShip)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
