// Unit groups as the battle scripts see them: the class RTSUnitGroup.
#pragma once

struct lua_State;

void RegisterUnitGroupScriptBindings(lua_State* state);
