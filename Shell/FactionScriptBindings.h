// The campaign factions and armies as the scripts see them: the classes "MANFaction",
// "MANFactionData" and "MANArmy", the global MAX_MAN_UNIT_TYPES and the free function
// GetUnitConstructionCost in the army class.
#pragma once

struct lua_State;

void RegisterFactionScriptBindings(lua_State* state);
// Adds RegisterFactionScriptBindings to the campaign bindings of every fresh script state.
void InstallFactionScriptBindings();
