#include "Shell/AIManagerServices.h"

#include <typeinfo>

#include "Ai/AIManager.h"
#include "Ai/HighLevelAIModel.h"
#include "Config/Config.h"
#include "Script/ScriptBindings.h"

namespace {

void RegisterPlannerClasses(lua_State* state) {
    if (!IsScriptClassBound(state, typeid(AI::CHLGoalInstance))) AI::RegisterHighLevelAIScriptBindings(state);
}

}  // namespace

void InstallAIManager() {
    AddMANScriptBindings(&RegisterPlannerClasses);
    AddRTSScriptBindings(&RegisterPlannerClasses);
}

void StartCampaignAIManager() {
    const C_Config* config = C_Config::GetInstancePtr();
    AI::AIManager::GetInstancePtr()->InitManager(config->AI_OUTPUT, config->AI_LEVEL);
}

void EndCampaignAIManager() { AI::AIManager::GetInstancePtr()->ReleaseManager(); }

void StartBattleAIManager() {
    const C_Config* config = C_Config::GetInstancePtr();
    AI::AIManager::GetInstancePtr()->InitRTS(config->AI_OUTPUT, config->AI_LEVEL);
}

void EndBattleAIManager() { AI::AIManager::GetInstancePtr()->ReleaseRTS(); }
