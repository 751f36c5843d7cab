// The campaign territories as the scripts see them: the class "MANGlobeTerritories" (published as
// the global of the same name) and the class "MANTerritory" of the territories it hands out.
#pragma once

struct lua_State;

void RegisterTerritoryScriptBindings(lua_State* state);
// Adds RegisterTerritoryScriptBindings to the campaign bindings of every fresh script state.
void InstallTerritoryScriptBindings();
