#include "Shell/FormationScriptBindings.h"

#include <luabind/luabind.hpp>

#include "Rts/Ai/GameGroupModels.h"
#include "Rts/UnitGroup.h"
#include "Script/ScriptBindings.h"
#include "Shell/UnitGroupScriptBindings.h"

namespace {

bool FormationBindingsHaveClass(lua_State* state, const std::type_info& type) {
    luabind::detail::class_registry* registry = luabind::detail::class_registry::get_registry(state);
    return registry && registry->find_class(luabind::type_id(type)) != nullptr;
}

}  // namespace

void RegisterFormationScriptBindings(lua_State* state) {
    if (state == nullptr) return;
    // "group" is typed RTSUnitGroup: the tables call its moves.
    if (!FormationBindingsHaveClass(state, typeid(RTSUnitGroup))) RegisterUnitGroupScriptBindings(state);
    AI::RegisterFormationScriptBindings(state);
}

void InstallFormationScriptBindings() { AddRTSScriptBindings(&RegisterFormationScriptBindings); }
