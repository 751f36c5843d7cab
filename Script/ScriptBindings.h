// The three groups of classes, enumerations and functions the scripts see. They are registered
// on every fresh state, right after the engine starts it; each layer adds its own to its group.
#pragma once

struct lua_State;

#include <typeinfo>

// Whether a class is bound in the state already: several registrars need the same records.
bool IsScriptClassBound(lua_State* state, const std::type_info& type);
// Sets MAX_FLOAT, then registers the log, Vector3 and the math functions, the common registrars
// and last Randomizer.
void RegisterCommonScriptBindings(lua_State* state);
void RegisterMANScriptBindings(lua_State* state);

// The campaign's classes live in layers above the scripts: they hand in a registrar, run by
// RegisterMANScriptBindings on every fresh state in the order added (a repeated one is not added
// twice).
using ScriptBindingRegistrar = void (*)(lua_State* state);
void AddMANScriptBindings(ScriptBindingRegistrar registrar);
// Classes of higher layers that belong to the common group (battle result, map cell, planner
// classes, debugger) the same way, run by RegisterCommonScriptBindings before Randomizer.
void AddCommonScriptBindings(ScriptBindingRegistrar registrar);
// The battle's classes the same way, run by RegisterRTSScriptBindings.
void AddRTSScriptBindings(ScriptBindingRegistrar registrar);
void RegisterRTSScriptBindings(lua_State* state);

// Runs one registrar protected: an exception or a script error inside it ends that registrar only,
// with an error line (level 5) naming the group and the failure. The Once form runs it only when
// it has not run in the state yet.
void RunScriptBindingRegistrar(lua_State* state, const char* group, ScriptBindingRegistrar registrar);
void RunScriptBindingRegistrarOnce(lua_State* state, const char* group, ScriptBindingRegistrar registrar);

// The script object at index (a bound class's object) stops pointing at its program object:
// scripts still holding it get a script error from any use instead of reaching freed memory.
// Anything else at index is left alone.
void DropScriptObject(lua_State* state, int index);

// Starts the engine with the bindings and loads both script configuration files.
void StartScriptEngine(bool debug);
