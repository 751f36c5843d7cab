// What the army and general scripts see of the battle world state: the object RTSWorldState with
// its queries, and the records they answer with. Lists reach the scripts as tables of copies.
#pragma once

struct lua_State;

namespace AI {

void RegisterWorldStateScriptBindings(lua_State* state);
// Points the four singleton globals (RTSWorldState, RTSArmyAnalyzer, RTSAIGroupsManager,
// TerrainTacticalDataManager) at their objects, making them when absent: a battle entered on a
// state that kept its bindings gets today's objects, not those of the battle before.
void SetBattleSingletonScriptGlobals(lua_State* state);
// The battle's end: the world-state global and the model-step globals (aiModel, unit, event,
// order, goal, pushedGoal) stop pointing at battle objects, and the state collects what only they
// held.
void ClearBattleScriptGlobals(lua_State* state);
// TerrainTacticalDataManager, ZoneConnection, ZoneConnectionData and MpPto; once per state (the
// world state's registration calls it).
void RegisterZoneScriptBindings(lua_State* state);

}  // namespace AI
