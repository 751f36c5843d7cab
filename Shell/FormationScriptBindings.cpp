/*
 * Gives a script state the unit group class first and the formation classes after it, and adds
 * that pair to the bindings for battle states.
 */
#include "Shell/FormationScriptBindings.h"

#include <luabind/luabind.hpp>

#include "Rts/Ai/GameGroupModels.h"
#include "Rts/UnitGroup.h"
#include "Script/ScriptBindings.h"
#include "Shell/UnitGroupScriptBindings.h"

void RegisterFormationScriptBindings(lua_State* state) {
    if (state == nullptr) return;
    // "group" is typed RTSUnitGroup: the tables call its moves.
    RegisterUnitGroupScriptBindings(state);
    AI::RegisterFormationScriptBindings(state);
}

void InstallFormationScriptBindings() { AddRTSScriptBindings(&RegisterFormationScriptBindings); }
