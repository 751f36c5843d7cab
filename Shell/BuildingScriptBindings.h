// The campaign buildings as the scripts see them: the class "MANBuilding" with the enumeration
// ManBuildingType of the building kinds and the kind tests and construction cost.
#pragma once

struct lua_State;

void RegisterBuildingScriptBindings(lua_State* state);
// Adds RegisterBuildingScriptBindings to the campaign bindings of every fresh script state.
void InstallBuildingScriptBindings();
