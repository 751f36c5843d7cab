// The campaign AI's free-army query towards a target with 100 armies of one faction on a world of
// 600 territories (a 30 x 20 grid wrapped east-west with a diagonal every third cell, all owned by
// the faction), against the same ranking made with the path manager's node-table search. The
// setup checks that both rank the same armies with the same route lengths.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Manager/AIWorldState.h"
#include "Manager/MANArmy.h"
#include "Manager/MANTerritory.h"
#include "Manager/PathManager.h"
#include "Manager/Tables/TerritoryData.h"

namespace {

// Must equal the grid's columns times rows, 30 x 20. Ids run from 1 to 600, so tables indexed by
// id hold 601 entries and leave entry 0 unused.
constexpr int kTerritories = 600;
constexpr int kArmies = 100;
constexpr int kNation = 0;

class GridWorld final : public AI::IPathWorld {
public:
    GridWorld() {
        constexpr int kColumns = 30;
        constexpr int kRows = 20;
        // Columns wrap and rows do not: id(30, 2) folds to column 0 and gives 61, while a row of
        // 20 would give ids past 600, hence the r + 1 < kRows tests below.
        auto id = [](int c, int r) { return r * kColumns + ((c + kColumns) % kColumns) + 1; };
        // Stores the edge in both lists, so a pair must be linked only once or it would appear
        // twice as a neighbour. The loops ensure this by linking only east, down and diagonally
        // down-east.
        auto link = [&](int a, int b) {
            m_lists[static_cast<std::size_t>(a)].push_back(b);
            m_lists[static_cast<std::size_t>(b)].push_back(a);
        };
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c) {
                link(id(c, r), id(c + 1, r));
                if (r + 1 < kRows) link(id(c, r), id(c, r + 1));
                // The diagonal wraps too: column 29 of row 1 (30 % 3 == 0) joins territory 60 to
                // 61.
                if (r + 1 < kRows && (c + r) % 3 == 0) link(id(c, r), id(c + 1, r + 1));
            }
    }
    int GetTerritoryLimit() const override { return kTerritories + 1; }
    int GetNumNeighbours(int t) const override { return static_cast<int>(m_lists[static_cast<std::size_t>(t)].size()); }
    int GetNeighbour(int t, int i) const override { return m_lists[static_cast<std::size_t>(t)][static_cast<std::size_t>(i)]; }
    // From here on the answers are constant, apart from the owner comparison: all land, all owned
    // by kNation, so a search for that nation finds no foreign territory.
    bool IsSea(int) const override { return false; }
    int GetOwner(int) const override { return kNation; }
    bool IsSelfOrAlly(int nation, int owner) const override { return nation == owner; }
    bool HasRightOfPassage(int, int) const override { return false; }
    int GetRelationState(int, int) const override { return -1; }
    bool HeroMayEnter(int, int) const override { return true; }
    bool HasEnemyNonSpyArmy(int, int) const override { return false; }
    bool CanLandAirUnits(int, int) const override { return false; }
    bool HasTroopshipOfNation(int, int) const override { return false; }

private:
    std::vector<std::vector<int>> m_lists = std::vector<std::vector<int>>(kTerritories + 1);
};

// The path manager is handed the address of world, so this object has to outlive every search.
// targetData is declared before target and is therefore destroyed after it.
struct Setup {
    GridWorld world;
    std::vector<std::shared_ptr<CMANArmy>> armies;
    TF_MANTerritory targetData;
    C_MANTerritory target{kTerritories};

    Setup() {
        AI::MANPathManager::GetInstancePtr()->SetWorld(&world);
        AI::MANPathManager::GetInstancePtr()->Init(kArmies, 32);
        AI::CMANWorldState::Get().Reset();
        targetData.id = 317;
        target.SetData(&targetData);
        for (int i = 0; i < kArmies; ++i) {
            // 37 shares no factor with 600, so the 100 armies start in 100 different territories:
            // i = 16 gives 593, i = 17 wraps to 30. None starts on the target, 317.
            auto army = std::make_shared<CMANArmy>(i, 1 + (i * 37) % kTerritories, nullptr, kNation, 0, nullptr, nullptr);
            AI::CMANWorldState::Get().AddArmy(army);
            armies.push_back(std::move(army));
        }
    }
};

// Built on the first call and shared by all three benchmarks, outside their timed loops, so each
// also works when run alone.
Setup& Shared() {
    static Setup setup;
    return setup;
}

// The reference: the node-table search for each free army, ranked the same way.
std::vector<std::pair<const CMANArmy*, int>> RankWithNodeTable(Setup& s) {
    AI::MANPathManager* paths = AI::MANPathManager::GetInstancePtr();
    std::vector<std::pair<const CMANArmy*, int>> ranked;
    for (const auto& army : s.armies) {
        // An army with no route is left out. The length must be read before the next search, since
        // the manager exposes only its last route.
        if (!paths->CalculatePathGeneral(army->GetTerritId(), s.targetData.id, kNation, AI::PathFlags{}, 1)) continue;
        ranked.emplace_back(army.get(), static_cast<int>(paths->GetLastRoute().size()));
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    return ranked;
}

void CheckSameRanking(Setup& s) {
    const auto reference = RankWithNodeTable(s);
    const auto& ranked = AI::CMANWorldState::Get().GetFreeArmyAIResources(kNation, &s.target);
    bool same = reference.size() == ranked.size();
    // Compares route lengths position by position, not army identities, so ties may be ordered
    // differently. Testing same first keeps the index in range when the sizes differ.
    for (std::size_t i = 0; same && i < ranked.size(); ++i) same = ranked[i]->GetPathLength() == reference[i].second;
    if (!same) {
        std::fprintf(stderr, "the two rankings differ\n");
        std::abort();
    }
}

void BM_FreeArmiesTowardsTarget(benchmark::State& state) {
    Setup& s = Shared();
    CheckSameRanking(s);
    for (auto _ : state) benchmark::DoNotOptimize(AI::CMANWorldState::Get().GetFreeArmyAIResources(kNation, &s.target).size());
    state.counters["armies"] = kArmies;
}
BENCHMARK(BM_FreeArmiesTowardsTarget)->Unit(benchmark::kMicrosecond);

void BM_FreeArmiesWithNodeTable(benchmark::State& state) {
    Setup& s = Shared();
    for (auto _ : state) benchmark::DoNotOptimize(RankWithNodeTable(s).size());
    state.counters["armies"] = kArmies;
}
BENCHMARK(BM_FreeArmiesWithNodeTable)->Unit(benchmark::kMicrosecond);

// One army's arrival: its influence leaves one territory and is laid in the next, in all three
// maps of its faction and of one enemy.
void BM_ArmyMoveInfluence(benchmark::State& state) {
    Setup& s = Shared();
    AI::CMANWorldState& world = AI::CMANWorldState::Get();
    int from = 100;
    for (auto _ : state) {
        world.AddArmyInfluence(kNation, from, -250.0f);
        world.AddArmyInfluence(kNation, from + 1, 250.0f);
        // Cycles through 1 to 500, so from + 1 never exceeds 501. Each pass takes 250 from the
        // territory the previous pass added it to, except at the wrap from 500 to 1.
        from = from % 500 + 1;
    }
    benchmark::DoNotOptimize(s.armies.size());
}
BENCHMARK(BM_ArmyMoveInfluence)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
