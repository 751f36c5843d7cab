#include "Script/ScriptBindings.h"

#include "Script/ScriptEngine.h"

void RegisterCommonScriptBindings(lua_State* /*state*/) {}
void RegisterMANScriptBindings(lua_State* /*state*/) {}
void RegisterRTSScriptBindings(lua_State* /*state*/) {}

void StartScriptEngine(bool debug) {
    Script::ScriptEngine* engine = Script::ScriptEngine::GetInstancePtr();
    engine->Init(debug);
    RegisterCommonScriptBindings(engine->GetLuaState());
    RegisterMANScriptBindings(engine->GetLuaState());
    RegisterRTSScriptBindings(engine->GetLuaState());
    engine->LoadConfigFile(Script::ScriptEngine::kMANConfigFile);
    engine->LoadConfigFile(Script::ScriptEngine::kRTSConfigFile);
}
