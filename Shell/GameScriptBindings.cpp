/*
 * Gathers the script registrars behind two entry points: one runs the installers in a fixed
 * sequence, the other registers just the battle group on a Lua state that already exists.
 */
#include "Shell/GameScriptBindings.h"

#include "Rts/Ai/WorldStateScriptBindings.h"
#include "Script/ScriptBindings.h"
#include "Script/ScriptEngine.h"
#include "Shell/AIManagerServices.h"
#include "Shell/BattleScriptBindings.h"
#include "Shell/BattleScriptServices.h"
#include "Shell/BuildingScriptBindings.h"
#include "Shell/CampaignAIScriptBindings.h"
#include "Shell/FactionScriptBindings.h"
#include "Shell/FormationScriptBindings.h"
#include "Shell/HLAIDebuggerServices.h"
#include "Shell/TerritoryScriptBindings.h"

void InstallGameScriptBindings() {
    InstallBattleScriptServices();
    InstallBuildingScriptBindings();
    InstallTerritoryScriptBindings();
    InstallFactionScriptBindings();
    InstallBattleScriptBindings();
    InstallFormationScriptBindings();
    InstallHLAIDebugger();
    InstallPlannerParameterScriptBindings();
    InstallAIManager();
    InstallCampaignAIScriptBindings();
}

void RegisterBattleGroupOnCurrentState() {
    lua_State* state = Script::ScriptEngine::GetInstancePtr()->GetLuaState();
    // Without a Lua state the call does nothing; the engine instance itself must exist, as its
    // pointer is used untested.
    if (!state) return;
    RegisterRTSScriptBindings(state);
    AI::SetBattleSingletonScriptGlobals(state);
}
