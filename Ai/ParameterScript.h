// How a parameter kind puts itself into the script engine's globals, typed as its own script
// class. For the kinds' sources only: it brings in luabind.
#pragma once

#include <exception>

#include <luabind/luabind.hpp>

#include "Ai/Parameter.h"
#include "Script/ScriptEngine.h"
#include "Services/Log.h"

namespace AI {

// Sets the global named after the parameter to the object itself; a script error is logged.
template <class Kind>
void ExportParameterToScript(Kind* self) {
    lua_State* state = Script::ScriptEngine::GetInstancePtr()->GetLuaState();
    if (state == nullptr) return;
    try {
        luabind::globals(state)[self->GetName()] = self;
    } catch (const std::exception& error) {
        ZR_LOG(LOG_LEVEL_ERROR, "AI::CParameter::ExportToScript", "%s: %s", self->GetName().c_str(), error.what());
    }
}

}  // namespace AI
