#include "Shell/AIManagerServices.h"

#include <typeinfo>

#include "Ai/AIManager.h"
#include "Ai/HighLevelAIModel.h"
#include "Config/Config.h"
#include "Manager/MANAIConstants.h"
#include "Script/ScriptBindings.h"
#include "Services/Log.h"
#include "Shell/BattleAITables.h"
#include "Shell/BattlePaths.h"
#include "Shell/BattleTerrainAnalysis.h"
#include "Shell/BattleWorldState.h"

namespace {

void RegisterPlannerClasses(lua_State* state) {
    if (!IsScriptClassBound(state, typeid(AI::CHLGoalInstance))) AI::RegisterHighLevelAIScriptBindings(state);
}

// A loader that fails leaves one error line: its own, or this one when it wrote none.
void RunLoader(const char* function, const char* table, bool (*load)()) {
    C_Log* log = C_Log::GetInstancePtr();
    const int errors = log->GetErrorCount();
    if (!load() && log->GetErrorCount() == errors)
        ZR_LOG(LOG_LEVEL_ERROR, function, "%s could not be read", table);
}

// The game's loaders and initialisers of both layers, run by the AI manager in its order. The
// battle's type names are fixed tables and the army analyser sizes its grid on first use, so
// those two steps have nothing to do.
class CGameAIManagerSteps final : public AI::IAIManagerSteps {
public:
    static constexpr const char* kInitRTS = "AI::AIManager::InitRTS";

    void LoadManagerConstants() override {
        RunLoader("AI::AIManager::InitManager", "MANAIConstants.xml", &LoadCampaignAIConstants);
    }
    void InitManagerPaths() override { InitCampaignPathPool(); }
    void ReleaseManagerSearch() override { ReleaseCampaignPathSearch(); }

    void LoadBattleConstants() override { RunLoader(kInitRTS, "RTSAIConstants.xml", &LoadBattleAIConstants); }
    void LoadEventFilters() override { RunLoader(kInitRTS, "EventFilters.xml", &LoadBattleEventFilters); }
    void InitBattlePaths() override { StartBattlePaths(); }
    void InitFormations() override { RunLoader(kInitRTS, "Formations.xml", &InitBattleFormations); }
    void InitBattleWorldState() override { StartBattleWorldState(); }
    void InitTowns() override { RunLoader(kInitRTS, "TownData.xml", &InitBattleTowns); }
    void InitAIGroups() override { RunLoader(kInitRTS, "RTSAIGroups.xml", &LoadBattleAIGroups); }

    // The units gave their paths back with the objects' reset, or went with the battle's models
    // before: the pool can go either way.
    void ReleaseBattlePaths() override { EndBattlePaths(); }
    void ReleaseFormations() override { ReleaseBattleFormations(); }
    void ReleaseAIGroups() override { ReleaseBattleAIGroups(); }
    void ReleaseTerrainData() override { ReleaseBattleTerrainTacticalData(); }
    void ReleaseTowns() override { ReleaseBattleTowns(); }
    void ReleaseBattleWorldState() override { EndBattleWorldState(); }
};

CGameAIManagerSteps g_gameSteps;

// The starts install the game's steps themselves: a harness that brings up only the battle or the
// campaign services still gets the game's loaders.
AI::AIManager* GameAIManager() {
    AI::AIManager* manager = AI::AIManager::GetInstancePtr();
    manager->SetSteps(&g_gameSteps);
    return manager;
}

}  // namespace

void InstallAIManager() {
    // The planner classes belong to the common group; the other two keep them for a state that
    // skipped it.
    AddCommonScriptBindings(&RegisterPlannerClasses);
    AddMANScriptBindings(&RegisterPlannerClasses);
    AddRTSScriptBindings(&RegisterPlannerClasses);
    AI::AIManager::GetInstancePtr()->SetSteps(&g_gameSteps);
}

AI::IAIManagerSteps* GetGameAIManagerSteps() { return &g_gameSteps; }

void StartCampaignAIManager() {
    const C_Config* config = C_Config::GetInstancePtr();
    GameAIManager()->InitManager(config->AI_OUTPUT, config->AI_LEVEL);
}

void EndCampaignAIManager() { GameAIManager()->ReleaseManager(); }

void StartBattleAIManager() {
    const C_Config* config = C_Config::GetInstancePtr();
    GameAIManager()->InitRTS(config->AI_OUTPUT, config->AI_LEVEL);
}

void EndBattleAIManager() { GameAIManager()->ReleaseRTS(); }
