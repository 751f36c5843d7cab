// The computer's turn on the generated world (seed 7): all 46 nations run by the computer, either
// with the least AI model (the fixed army steps alone) or with the game's campaign AI, in which
// each faction's planner runs the faction library's scripts. The world is made by the world
// generator in a temporary folder; one campaign lives at a time, made again when the model changes.
//  - ActionSelectionAllFactions: phase 2 alone (merging, balancing, generals, repairs, the model).
//  - ComputerWholeTurn: one whole turn: action selection, the actions and moves phases, battles,
//    the economy phase with its refresh (zones, borders, unit availability) and the purge; the
//    counters give the battle phase's milliseconds per turn and its share of the turn.
//  - PlannerActionSelectionAllFactions, PlannerWholeTurn: the same with the planners.
//  - ShippedWorldPlannerTurn: the whole turn with the planners on the shipped world (seed 1939).
// The whole turns' counters give each phase's milliseconds per turn: planning (action selection),
// paths (the actions and moves phases), battles, economy, and the phase steps the game spreads
// over its frames (steps). Headless, nothing is drawn: what the frames cost the player (the
// presentation) is in the game's own line "Computer turn on the way to turn N: ...".
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "Ai/AIManager.h"
#include "GeneratedCampaignSupport.h"
#include "Manager/BattleManager.h"
#include "Manager/FactionAIModel.h"
#include "Manager/MANAIConstants.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANFactionManager.h"
#include "Script/ScriptBindings.h"
#include "Script/ScriptEngine.h"
#include "Shell/AIManagerServices.h"
#include "Shell/BuildingScriptBindings.h"
#include "Shell/CampaignAIScriptBindings.h"
#include "Shell/CampaignAIServices.h"
#include "Shell/FactionScriptBindings.h"
#include "Shell/HLAIDebuggerServices.h"
#include "Shell/TerritoryScriptBindings.h"

namespace {

using campaignbench::GeneratedCampaign;

enum class Model { kLeast, kPlanner, kShippedPlanner };

std::unique_ptr<GeneratedCampaign> g_campaign;
Model g_model = Model::kLeast;

// The planners' start as the program's: the scripts and the library beside the world, the
// bindings, the script engine, the campaign AI's constants and paths and the script planner.
void StartPlanners() {
    const std::filesystem::path data = std::filesystem::path(ZRHAB_SOURCE_DIR) / "data";
    const auto copy = std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive;
    for (const char* path : {"Tables/Scripts", "Tables/AI", "Scripts"}) {
        std::filesystem::create_directories(path);
        std::filesystem::copy(data / path, path, copy);
    }
    ClearLoosePathCache();
    InstallBuildingScriptBindings();
    InstallTerritoryScriptBindings();
    InstallFactionScriptBindings();
    InstallHLAIDebugger();
    InstallPlannerParameterScriptBindings();
    InstallAIManager();
    InstallCampaignAIScriptBindings();
    InstallCampaignAIServices();
    StartScriptEngine(false);
    InitCampaignAI();
    AI::AIManager::GetInstancePtr()->InitManager(0, 0);
}

GeneratedCampaign& Campaign(Model model) {
    if (!g_campaign || g_model != model) {
        g_campaign.reset();
        static CMANCampaignAI ai;
        if (model == Model::kPlanner) {
            g_campaign = std::make_unique<GeneratedCampaign>(&ai, &StartPlanners);
        } else if (model == Model::kShippedPlanner) {
            g_campaign = std::make_unique<GeneratedCampaign>(&ai, &StartPlanners, 1939);
        } else {
            g_campaign = std::make_unique<GeneratedCampaign>();
        }
        g_model = model;
    }
    return *g_campaign;
}

void ActionSelection(benchmark::State& state, Model model) {
    if (!Campaign(model).Ready()) {
        state.SkipWithError("the generated world could not be made");
        return;
    }
    CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    for (auto _ : state) factions->SelectActionsAllFactions();
    state.counters["armies"] = CMANArmyManager::GetInstancePtr()->GetArmyCount();
}

void WholeTurn(benchmark::State& state, Model model) {
    if (!Campaign(model).Ready()) {
        state.SkipWithError("the generated world could not be made");
        return;
    }
    Campaign(model).ResetPhaseTimes();
    for (auto _ : state) Campaign(model).WholeTurn();
    state.counters["armies"] = CMANArmyManager::GetInstancePtr()->GetArmyCount();
    // The battle phase (scan, preparation, resolution, application) measured in the same turns.
    state.counters["battle_ms"] = Campaign(model).BattlePhaseMs();
    state.counters["battle_share"] = Campaign(model).BattlePhaseShare();
    state.counters["planning_ms"] = Campaign(model).PlanningMs();
    state.counters["paths_ms"] = Campaign(model).PathsMs();
    state.counters["economy_ms"] = Campaign(model).EconomyMs();
    state.counters["steps"] = Campaign(model).StepsPerTurn();
    state.counters["battles"] = CMANBattleManager::GetInstancePtr()->GetBattleCount();
}

void ActionSelectionAllFactions(benchmark::State& state) { ActionSelection(state, Model::kLeast); }
void ComputerWholeTurn(benchmark::State& state) { WholeTurn(state, Model::kLeast); }
void PlannerActionSelectionAllFactions(benchmark::State& state) { ActionSelection(state, Model::kPlanner); }
void PlannerWholeTurn(benchmark::State& state) { WholeTurn(state, Model::kPlanner); }
void ShippedWorldPlannerTurn(benchmark::State& state) { WholeTurn(state, Model::kShippedPlanner); }

BENCHMARK(ActionSelectionAllFactions)->Unit(benchmark::kMillisecond);
BENCHMARK(ComputerWholeTurn)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(PlannerActionSelectionAllFactions)->Unit(benchmark::kMillisecond);
BENCHMARK(PlannerWholeTurn)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(ShippedWorldPlannerTurn)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_campaign.reset();
    Script::ScriptEngine::GetInstancePtr()->Release();
    return 0;
}
