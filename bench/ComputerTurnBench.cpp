// The computer's turn on the generated world (seed 7): all 46 nations run by the computer with the
// least AI model, so the fixed army steps and the derived territory data are what action selection
// costs. The world is made once by the world generator in a temporary folder.
//  - ActionSelectionAllFactions: phase 2 alone (merging, balancing, generals, repairs, the model).
//  - ComputerWholeTurn: one whole turn: action selection, the actions and moves phases, battles,
//    the economy phase with its refresh (zones, borders, unit availability) and the purge; the
//    counters give the battle phase's milliseconds per turn and its share of the turn.
#include <benchmark/benchmark.h>

#include "GeneratedCampaignSupport.h"
#include "Manager/BattleManager.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANFactionManager.h"

namespace {

using campaignbench::GeneratedCampaign;

GeneratedCampaign& Campaign() {
    static GeneratedCampaign campaign;
    return campaign;
}

void ActionSelectionAllFactions(benchmark::State& state) {
    if (!Campaign().Ready()) {
        state.SkipWithError("the generated world could not be made");
        return;
    }
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    for (auto _ : state) factions->SelectActionsAllFactions();
    state.counters["armies"] = CMANArmyManager::GetInstancePtr()->GetArmyCount();
}
BENCHMARK(ActionSelectionAllFactions)->Unit(benchmark::kMillisecond);

void ComputerWholeTurn(benchmark::State& state) {
    if (!Campaign().Ready()) {
        state.SkipWithError("the generated world could not be made");
        return;
    }
    Campaign().ResetPhaseTimes();
    for (auto _ : state) Campaign().WholeTurn();
    state.counters["armies"] = CMANArmyManager::GetInstancePtr()->GetArmyCount();
    // The battle phase (scan, preparation, resolution, application) measured in the same turns.
    state.counters["battle_ms"] = Campaign().BattlePhaseMs();
    state.counters["battle_share"] = Campaign().BattlePhaseShare();
    state.counters["battles"] = CMANBattleManager::GetInstancePtr()->GetBattleCount();
}
BENCHMARK(ComputerWholeTurn)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
BENCHMARK_MAIN();
