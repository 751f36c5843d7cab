// The turn economy on the generated world: the world of seed 7 made by the world generator at
// start, its territories, factions and starting armies set up as a campaign start sets them up
// (bench/GeneratedCampaignSupport.h).
//  - EconomyPhase: the whole faction-side economy phase (refresh, petroleum, reset, close with its
//    statistics, bankruptcy, warnings), the territory steps included.
//  - StatisticsSweep: the closing statistics of every faction as the faction computes them, asking
//    each army for its potential.
//  - StatisticsSweepCached: the same sums with the army potentials read from a table computed once,
//    written here, to show what a cache of potentials would save.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "GeneratedCampaignSupport.h"

namespace {

using campaignbench::GeneratedCampaign;

constexpr int kNations = CMANFactionManager::kNationCount;

GeneratedCampaign& Campaign() {
    static GeneratedCampaign campaign;
    return campaign;
}

// The live armies of the generated campaign.
std::vector<std::shared_ptr<CMANArmy>> Armies() {
    std::vector<std::shared_ptr<CMANArmy>> out;
    CMANArmyManager* armies = CMANArmyManager::GetInstancePtr();
    for (int id = 0; id < CMANArmyManager::kArmySlots; ++id)
        if (auto army = armies->GetArmy(id)) out.push_back(std::move(army));
    return out;
}

bool Ready(benchmark::State& state) {
    if (Campaign().Ready()) return true;
    state.SkipWithError("the world generator did not make the world");
    return false;
}

void BM_EconomyPhase(benchmark::State& state) {
    if (!Ready(state)) return;
    const std::vector<std::shared_ptr<CMANArmy>> armies = Armies();
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    CMANFactionManager::EconomySteps steps;
    for (auto _ : state) {
        factions->RunEconomySteps(CMANFaction::TurnDate{1, 9, 1939}, steps);
        benchmark::DoNotOptimize(factions->GetFaction(0)->GetFactionData().credits);
    }
    int units = 0;
    for (const auto& army : armies) units += army->GetNumUnits();
    state.counters["armies"] = static_cast<double>(armies.size());
    state.counters["units"] = static_cast<double>(units);
}
BENCHMARK(BM_EconomyPhase)->Unit(benchmark::kMillisecond);

void BM_StatisticsSweep(benchmark::State& state) {
    if (!Ready(state)) return;
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    for (auto _ : state) {
        for (int nation = 0; nation < kNations; ++nation)
            if (CMANFaction* faction = factions->GetFaction(nation)) faction->CollectTurnStatistics();
        benchmark::DoNotOptimize(factions->GetFaction(0)->GetFactionData().armyPotential);
    }
}
BENCHMARK(BM_StatisticsSweep)->Unit(benchmark::kMillisecond);

// The same sums from a potential table indexed by army id, filled once before the timing.
void BM_StatisticsSweepCached(benchmark::State& state) {
    if (!Ready(state)) return;
    std::vector<float> potentials(CMANArmyManager::kArmySlots, 0.0f);
    for (const auto& army : Armies()) potentials[static_cast<std::size_t>(army->GetIdArmy())] = army->GetPotencial(false);
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    float sink = 0.0f;
    for (auto _ : state) {
        for (int nation = 0; nation < kNations; ++nation) {
            CMANFaction* faction = factions->GetFaction(nation);
            if (!faction) continue;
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
