// The enemies controller as the battle scripts see it: the class RTSMEC.
#pragma once

struct lua_State;

void RegisterEnemiesControllerScriptBindings(lua_State* state);
