// What the army and general scripts see of the battle world state: the object RTSWorldState with
// its queries, and the records they answer with. Lists reach the scripts as tables of copies.
#pragma once

struct lua_State;

namespace AI {

void RegisterWorldStateScriptBindings(lua_State* state);
// TerrainTacticalDataManager, ZoneConnection, ZoneConnectionData and MpPto; once per state (the
// world state's registration calls it).
void RegisterZoneScriptBindings(lua_State* state);

}  // namespace AI
