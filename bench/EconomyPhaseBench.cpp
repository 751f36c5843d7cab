// The turn economy for 47 factions and 1,500 armies of 8 units on a 600-territory world built in
// memory from a fixed seed (land territories in a ring, each with four neighbours, owners spread
// over the nations, a few buildings and raw materials each).
//  - EconomyPhase: the whole faction-side economy phase (refresh, petroleum, reset, close with its
//    statistics, bankruptcy, warnings), the territory steps included.
//  - StatisticsSweep: the closing statistics of every faction as the faction computes them, asking
//    each army for its potential.
//  - StatisticsSweepCached: the same sums with the army potentials read from a table computed once,
//    written here, to show what a cache of potentials would save.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "CampaignBenchSupport.h"

namespace {

constexpr int kTerritories = 600;
constexpr int kNations = 47;
constexpr int kArmies = 1500;
constexpr int kUnitsPerArmy = 8;

class BenchWorld {
public:
    BenchWorld() {
        std::mt19937 rng(20261214);
        std::uniform_int_distribution<int> population(500, 200000);
        std::uniform_real_distribution<float> wealth(0.2f, 2.0f);
        std::uniform_int_distribution<int> coin(0, 9);
        CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
        for (int nation = 0; nation < kNations; ++nation) {
            CMANFaction* faction = factions->CreateFaction(nation);
            faction->GetFactionData().credits = 5000.0f;
            faction->AddPetroleum(20000);
        }
        for (int kind = 0; kind < 30; ++kind) {
            TF_MANBuilding* record =
                CMANBuildingManager::GetInstancePtr()->CreateMANBuildingFixedDataRecord(250 + kind);
            record->mcost = 50.0f;
            record->cost = 1000 + 10 * kind;
        }
        for (int id = 1; id <= kTerritories; ++id) {
            auto data = std::make_unique<TF_MANTerritory>();
            data->id = id;
            data->idNation = (id - 1) % (kNations - 1);
            data->Population = population(rng);
            data->Wealth = wealth(rng);
            data->area = 100 + id;
            data->rawMaterials[9] = coin(rng) == 0 ? 50 : 0;
            data->rawMaterials[coin(rng)] += 1;
            data->buildings[0] = coin(rng) < 3;
            data->buildings[15] = coin(rng) == 0;
            m_ring.Add(std::move(data));
        }
        // Four unit models, one per class 0..3, the last a general.
        for (int model = 0; model < 4; ++model) {
            TF_RTSUnit* record = CFixedDataManager::GetInstancePtr()->CreateUnitData(model);
            record->idclase = model;
            record->idtipo = model == 0 ? 11 : 20 + model;
        }
        std::vector<int> models(kUnitsPerArmy, 0);
        for (int u = 0; u < kUnitsPerArmy; ++u) models[static_cast<std::size_t>(u)] = u % 4;
        // The army manager hands ids out in nation blocks of 250 (the minor nations share one):
        // 205 armies for each of nations 0..5, 153 for nation 6, 3 for each minor nation.
        std::vector<int> armyNations;
        for (int nation = 0; nation < kNations - 1; ++nation) {
            const int count = nation < 6 ? 205 : (nation == 6 ? 153 : 3);
            armyNations.insert(armyNations.end(), static_cast<std::size_t>(count), nation);
        }
        for (int i = 0; i < kArmies && i < static_cast<int>(armyNations.size()); ++i) {
            const int nation = armyNations[static_cast<std::size_t>(i)];
            const int territory = 1 + (i * 13) % kTerritories;
            auto army = CMANArmyManager::GetInstancePtr()->CreateArmy(nation, territory, kUnitsPerArmy, models.data(),
                                                                     nullptr, EMANArmyKind::Land);
            if (!army) continue;
            for (int u = 0; u < army->GetNumUnits(); ++u) army->GetUnits()[static_cast<std::size_t>(u)]->SetPotencial(10.0f + static_cast<float>(u));
            factions->GetFaction(nation)->AddArmy(army);
            m_armies.push_back(army);
        }
    }
    BenchWorld(const BenchWorld&) = delete;
    BenchWorld& operator=(const BenchWorld&) = delete;
    ~BenchWorld() {
        m_ring.Release(m_armies);
    }

    const std::vector<std::shared_ptr<CMANArmy>>& Armies() const { return m_armies; }

private:
    campaignbench::TerritoryRing m_ring{kTerritories};
    std::vector<std::shared_ptr<CMANArmy>> m_armies;
};

void BM_EconomyPhase(benchmark::State& state) {
    BenchWorld world;
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    CMANFactionManager::EconomySteps steps;
    for (auto _ : state) {
        factions->RunEconomySteps(CMANFaction::TurnDate{1, 9, 1939}, steps);
        benchmark::DoNotOptimize(factions->GetFaction(0)->GetFactionData().credits);
    }
    int units = 0;
    for (const auto& army : world.Armies()) units += army->GetNumUnits();
    state.counters["armies"] = static_cast<double>(world.Armies().size());
    state.counters["units"] = static_cast<double>(units);
}
BENCHMARK(BM_EconomyPhase)->Unit(benchmark::kMillisecond);

void BM_StatisticsSweep(benchmark::State& state) {
    BenchWorld world;
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    for (auto _ : state) {
        for (int nation = 0; nation < kNations; ++nation) factions->GetFaction(nation)->CollectTurnStatistics();
        benchmark::DoNotOptimize(factions->GetFaction(0)->GetFactionData().armyPotential);
    }
}
BENCHMARK(BM_StatisticsSweep)->Unit(benchmark::kMillisecond);

// The same sums from a potential table indexed by army id, filled once before the timing.
void BM_StatisticsSweepCached(benchmark::State& state) {
    BenchWorld world;
    std::vector<float> potentials(CMANArmyManager::kArmySlots, 0.0f);
    for (const auto& army : world.Armies()) potentials[static_cast<std::size_t>(army->GetIdArmy())] = army->GetPotencial(false);
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    float sink = 0.0f;
    for (auto _ : state) {
        for (int nation = 0; nation < kNations; ++nation) {
            CMANFaction* faction = factions->GetFaction(nation);
            float potential = 0.0f;
            float value = 0.0f;
            int units = 0;
            int classes[5] = {};
            int characters = 0;
            for (const auto& handle : faction->GetArmies()) {
                const auto army = handle.lock();
                if (!army) continue;
                potential += potentials[static_cast<std::size_t>(army->GetIdArmy())];
                value += army->GetMaintenanceCost();
                units += army->GetNumUnits();
                for (const auto& unit : army->GetUnits()) {
                    const int unitClass = unit->GetUnitClass();
                    if (unitClass >= 0 && unitClass < 5) ++classes[unitClass];
                    if (unit->IsCharacterUnit()) ++characters;
                }
            }
            sink += potential + value + static_cast<float>(units + classes[0] + classes[4] + characters);
        }
        benchmark::DoNotOptimize(sink);
    }
}
BENCHMARK(BM_StatisticsSweepCached)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
