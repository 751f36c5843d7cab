#include "Script/ScriptBindings.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

extern "C" {
#include <lua.h>
}

#include <luabind/luabind.hpp>
#include <luabind/detail/object_rep.hpp>

#include <new>

#include "Script/ScriptEngine.h"
#include "Script/ScriptObjects.h"
#include "Services/Log.h"

namespace {

constexpr const char* kSource = "Script\\ScriptBindings";

// Under lua_cpcall: runs the registrar given as light userdata. An exception is turned into a
// script error once its text is on the stack, so that no C++ frame is jumped over.
int ProtectedRegistrar(lua_State* state) {
    const auto registrar = reinterpret_cast<ScriptBindingRegistrar>(lua_touserdata(state, 1));
    lua_settop(state, 0);
    {
        std::string failure;
        try {
            registrar(state);
            return 0;
        } catch (const std::exception& error) {
            failure = error.what();
        } catch (...) {
            failure = "unknown exception";
        }
        lua_pushlstring(state, failure.data(), failure.size());
    }
    return lua_error(state);
}

// A state takes each registrar's bindings once: a class registered twice in one state is fatal to
// the binding library, and a battle entered from the campaign finds its bindings already there.
// The registry of the state remembers the registrars that ran in it.
void RegisterOnce(lua_State* state, const char* group, ScriptBindingRegistrar registrar) {
    void* key = reinterpret_cast<void*>(registrar);
    lua_pushlightuserdata(state, key);
    lua_rawget(state, LUA_REGISTRYINDEX);
    const bool done = lua_toboolean(state, -1) != 0;
    lua_pop(state, 1);
    if (done) return;
    lua_pushlightuserdata(state, key);
    lua_pushboolean(state, 1);
    lua_rawset(state, LUA_REGISTRYINDEX);
    RunScriptBindingRegistrar(state, group, registrar);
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

void RunScriptBindingRegistrar(lua_State* state, const char* group, ScriptBindingRegistrar registrar) {
    if (!state || !registrar) return;
    const int top = lua_gettop(state);
    if (lua_cpcall(state, &ProtectedRegistrar, reinterpret_cast<void*>(registrar)) != 0) {
        const char* text = lua_tostring(state, -1);
        ZR_LOG_SRC(LOG_LEVEL_ERROR, kSource, "RegisterScriptBindings",
                   "Script bindings: a registration of the %s group failed: %s", group ? group : "",
                   text ? text : "(no message)");
    }
    lua_settop(state, top);
}

void RunScriptBindingRegistrarOnce(lua_State* state, const char* group, ScriptBindingRegistrar registrar) {
    if (!state || !registrar) return;
    RegisterOnce(state, group, registrar);
}

void DropScriptObject(lua_State* state, int index) {
    if (!state) return;
    luabind::detail::object_rep* object = luabind::detail::get_instance(state, index);
    if (!object) return;
    luabind::detail::class_rep* type = object->crep();
    object->release_dependency_refs(state);
    // The holder goes (a plain pointer's holder leaves the program object alone); the class stays,
    // so that the collector still finds a valid, empty object.
    object->~object_rep();
    new (object) luabind::detail::object_rep(nullptr, type);
}

void AddMANScriptBindings(ScriptBindingRegistrar registrar) { AddRegistrar(MANRegistrars(), registrar); }
void AddRTSScriptBindings(ScriptBindingRegistrar registrar) { AddRegistrar(RTSRegistrars(), registrar); }

bool IsScriptClassBound(lua_State* state, const std::type_info& type) {
    if (state == nullptr) return false;
    luabind::detail::class_registry* registry = luabind::detail::class_registry::get_registry(state);
    return registry && registry->find_class(luabind::type_id(type)) != nullptr;
}

void RegisterMANScriptBindings(lua_State* state) {
    if (state == nullptr) return;
    for (ScriptBindingRegistrar registrar : MANRegistrars()) RegisterOnce(state, "campaign", registrar);
    Script::UseTableClassLookup(state);
}
void RegisterRTSScriptBindings(lua_State* state) {
    if (state == nullptr) return;
    for (ScriptBindingRegistrar registrar : RTSRegistrars()) RegisterOnce(state, "battle", registrar);
    Script::UseTableClassLookup(state);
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
