#include "Script/ScriptBindings.h"

#include <algorithm>
#include <vector>

#include "Script/ScriptEngine.h"

namespace {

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

void RegisterCommonScriptBindings(lua_State* /*state*/) {}
void RegisterMANScriptBindings(lua_State* state) {
    if (state == nullptr) return;
    for (ScriptBindingRegistrar registrar : MANRegistrars()) registrar(state);
}
void RegisterRTSScriptBindings(lua_State* state) {
    if (state == nullptr) return;
    for (ScriptBindingRegistrar registrar : RTSRegistrars()) registrar(state);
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
