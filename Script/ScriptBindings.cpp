#include "Script/ScriptBindings.h"

#include <algorithm>
#include <vector>

#include <lua.h>

#include <luabind/luabind.hpp>

#include "Script/ScriptEngine.h"

namespace {

// A state takes each registrar's bindings once: a class registered twice in one state is fatal to
// the binding library, and a battle entered from the campaign finds its bindings already there.
// The registry of the state remembers the registrars that ran in it.
void RegisterOnce(lua_State* state, ScriptBindingRegistrar registrar) {
    void* key = reinterpret_cast<void*>(registrar);
    lua_pushlightuserdata(state, key);
    lua_rawget(state, LUA_REGISTRYINDEX);
    const bool done = lua_toboolean(state, -1) != 0;
    lua_pop(state, 1);
    if (done) return;
    lua_pushlightuserdata(state, key);
    lua_pushboolean(state, 1);
    lua_rawset(state, LUA_REGISTRYINDEX);
    registrar(state);
}

std::vector<ScriptBindingRegistrar>& MANRegistrars() {
    static std::vector<ScriptBindingRegistrar> registrars;
    return registrars;
}

std::vector<ScriptBindingRegistrar>& RTSRegistrars() {
    static std::vector<ScriptBindingRegistrar> registrars;
    return registrars;
}

void AddRegistrar(std::vector<ScriptBindingRegistrar>& registrars, ScriptBindingRegistrar registrar) {
    if (registrar && std::find(registrars.begin(), registrars.end(), registrar) == registrars.end())
        registrars.push_back(registrar);
}

}  // namespace

void AddMANScriptBindings(ScriptBindingRegistrar registrar) { AddRegistrar(MANRegistrars(), registrar); }
void AddRTSScriptBindings(ScriptBindingRegistrar registrar) { AddRegistrar(RTSRegistrars(), registrar); }

bool IsScriptClassBound(lua_State* state, const std::type_info& type) {
    if (state == nullptr) return false;
    luabind::detail::class_registry* registry = luabind::detail::class_registry::get_registry(state);
    return registry && registry->find_class(luabind::type_id(type)) != nullptr;
}

void RegisterCommonScriptBindings(lua_State* /*state*/) {}
void RegisterMANScriptBindings(lua_State* state) {
    if (state == nullptr) return;
    for (ScriptBindingRegistrar registrar : MANRegistrars()) RegisterOnce(state, registrar);
}
void RegisterRTSScriptBindings(lua_State* state) {
    if (state == nullptr) return;
    for (ScriptBindingRegistrar registrar : RTSRegistrars()) RegisterOnce(state, registrar);
}

void StartScriptEngine(bool debug) {
    Script::ScriptEngine* engine = Script::ScriptEngine::GetInstancePtr();
    engine->Init(debug);
    RegisterCommonScriptBindings(engine->GetLuaState());
    RegisterMANScriptBindings(engine->GetLuaState());
    RegisterRTSScriptBindings(engine->GetLuaState());
    engine->LoadConfigFile(Script::ScriptEngine::kMANConfigFile);
    engine->LoadConfigFile(Script::ScriptEngine::kRTSConfigFile);
}
