// The battle units as the battle scripts see them: the unit base's script names, the order and
// goal records, and the casts of the namespace RTSCasts.
#pragma once

struct lua_State;

void RegisterUnitScriptBindings(lua_State* state);
