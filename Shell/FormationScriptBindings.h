// What the groups' and formations' behaviour tables see: the classes Formation, FormationLevel and
// FormationInfo, the group models, and the unit group itself where the battle's unit bindings
// did not bring it. Installed with the battle control, so that every battle's state has them.
#pragma once

struct lua_State;

void RegisterFormationScriptBindings(lua_State* state);
void InstallFormationScriptBindings();
