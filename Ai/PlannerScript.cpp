// The planner's side of the script engine: calls of record tables, the globals naming the objects
// a script works on, and the script classes of the model.
#include <exception>

#include <luabind/adopt_policy.hpp>

#include "Script/ScriptAdoptPolicy.h"
#include <luabind/luabind.hpp>

extern "C" {
#include <lua5.1/lua.h>
}

#include "Ai/AIResource.h"
#include "Ai/HighLevelAIModel.h"
#include "Script/ScriptBindings.h"
#include "Script/ScriptEngine.h"
#include "Services/Log.h"

namespace AI {

namespace {

// Asked for afresh on each call, so no stale state is kept. The result may be null and callers
// test it; the engine itself must exist.
lua_State* State() { return Script::ScriptEngine::GetInstancePtr()->GetLuaState(); }

// Publishes the object itself under the name, or clears the name when the pointer is null. Lua
// gets a plain pointer and no ownership, so the global must be cleared or replaced before the
// object dies. The class must already be bound in the state, or the assignment raises and is only
// logged.
template <class T>
void SetGlobal(const char* name, T* object) {
    lua_State* state = State();
    if (state == nullptr) return;
    try {
        // An empty luabind object is stored as nil, which is how Lua removes a global.
        if (object)
            luabind::globals(state)[name] = object;
        else
            luabind::globals(state)[name] = luabind::object();
    } catch (const std::exception& error) {
        ZR_LOG(LOG_LEVEL_ERROR, "AI::SetPlanningGlobal", "%s: %s", name, error.what());
    }
}

// Under lua_pcall: (table, key) -> table[key]; an __index metamethod may raise.
int GetField(lua_State* state) {
    // Replaces the key on top of the stack with the value found. lua_gettable honours metamethods,
    // so an error raised here must unwind to the surrounding lua_pcall.
    lua_gettable(state, 1);
    return 1;
}

// Appends the free resources of the class to the script's list after its last element; the
// number appended, not the list's length.
unsigned FreeResourcesInto(const AIResourceManager& pool, int resourceClass, const luabind::object& list) {
    // Anything but a table is left alone and counts as nothing appended.
    if (luabind::type(list) != LUA_TTABLE) return 0;
    std::vector<AIResource*> free;
    const unsigned appended = pool.GetFreeResources(resourceClass, free);
    lua_State* state = list.interpreter();
    list.push(state);
    // lua_objlen ignores metamethods. For a list of three elements index starts at 3, and the
    // pre-increment below puts the first resource at 4. A list with holes has no single
    // well-defined length, so scripts should pass a gapless one.
    int index = static_cast<int>(lua_objlen(state, -1));
    lua_pop(state, 1);
    // A battle unit's resource under its own class, where the battle's classes are bound.
    const bool unitClass = IsScriptClassBound(state, typeid(CRTSUnitAIResource));
    for (AIResource* resource : free) {
        // Handing luabind a class it does not know raises an error, so without the unit binding,
        // or for a resource of another kind, the script gets the plain AIResource view.
        auto* unitResource = unitClass ? dynamic_cast<CRTSUnitAIResource*>(resource) : nullptr;
        if (unitResource)
            list[++index] = unitResource;
        else
            list[++index] = resource;
    }
    return appended;
}

// The same as a new list.
luabind::object FreeResourcesList(lua_State* state, const AIResourceManager& pool, int resourceClass) {
    // The table starts empty, so the resources fill it from index 1. luabind supplies the
    // lua_State argument itself; the script passes only the class number.
    luabind::object list = luabind::newtable(state);
    FreeResourcesInto(pool, resourceClass, list);
    return list;
}

unsigned CountFreeResources(const AIResourceManager& pool, int resourceClass) {
    return static_cast<unsigned>(pool.CountFree(resourceClass));
}

}  // namespace

// May be called repeatedly: a state where AIResource is already bound is left as it is.
void RegisterAIResourceScriptBindings(lua_State* state) {
    if (state == nullptr || IsScriptClassBound(state, typeid(AIResource))) return;
    using luabind::class_;
    try {
        // The two GetFreeResources overloads are told apart by the script's arguments: with a
        // class and a list it returns the number appended, with a class alone it returns a new
        // list.
        luabind::module(state)[(
            class_<AIResource>("AIResource")
                .def("IsLocked", &AIResource::IsLocked)
                .def("SetLock", &AIResource::SetLock)
                .def("IsValid", &AIResource::IsValid),
            class_<AIResourceManager>("AIResourceManager")
                .def("GetFreeResources", &FreeResourcesInto)
                .def("GetFreeResources", &FreeResourcesList)
                .def("CountFree", &CountFreeResources))
        ];
    } catch (const std::exception& error) {
        ZR_LOG(LOG_LEVEL_ERROR, "AI::RegisterAIResourceScriptBindings", "%s", error.what());
    }
}

// Calls method of the global table tableName with the table as self, as table:method() does in
// Lua. True means the call ran without an error, whatever it returned. A null result asks for no
// return value. When the method can't be found *result keeps its old content; when the call fails
// it becomes 0.
bool CallRecordMethod(const std::string& tableName, const char* method, double* result) {
    Script::ScriptEngine* engine = Script::ScriptEngine::GetInstancePtr();
    lua_State* state = engine->GetLuaState();
    if (state == nullptr) {
        ZR_LOG(LOG_LEVEL_ERROR, "AI::CallRecordMethod", "Script engine: No Lua state to call %s.%s", tableName.c_str(),
               method);
        return false;
    }
    // The exits below restore this height, so the Lua stack is left as it was found on success and
    // on failure.
    const int top = lua_gettop(state);
    // Raw lookups: a strict-globals metatable must not raise outside a protected call.
    lua_pushlstring(state, tableName.data(), tableName.size());
    // Pops the name and leaves the global's value at top + 1, where the later steps expect the
    // table.
    lua_rawget(state, LUA_GLOBALSINDEX);
    if (lua_istable(state, -1)) {
        lua_pushstring(state, method);
        lua_rawget(state, -2);
        // lua_getmetatable pushes nothing when there is no metatable, so the nil field then stays
        // on top and fails the function test below. Otherwise the stack holds table, nil and
        // metatable, and the next step drops the last two.
        if (lua_isnil(state, -1) && lua_getmetatable(state, -2) != 0) {
            // Inherited through a metatable: looked up under protection.
            lua_settop(state, top + 1);
            lua_pushcfunction(state, &GetField);
            // A copy of the table is passed because lua_pcall consumes its arguments; the original
            // stays at top + 1 to serve as self later.
            lua_pushvalue(state, top + 1);
            lua_pushstring(state, method);
            if (lua_pcall(state, 2, 1, 0) != 0) {
                lua_settop(state, top);
                engine->LogErrorMessage(nullptr, tableName.c_str(), nullptr, method);
                return false;
            }
        }
    }
    // This tests the type itself, so a table made callable through __call is refused too.
    if (!lua_isfunction(state, -1)) {
        lua_settop(state, top);
        engine->LogErrorMessage(nullptr, tableName.c_str(), nullptr, method);
        return false;
    }
    // The table lies just below the function; its copy becomes the first argument.
    lua_pushvalue(state, -2);
    int arguments = 1;
    if (result) {
        // A caller that wants a result makes the script receive a second argument, 0, besides
        // self.
        lua_pushnumber(state, 0);
        ++arguments;
    }
    if (lua_pcall(state, arguments, result ? 1 : 0, 0) != 0) {
        // The error is built and logged while the message is still on the stack, so lua_settop
        // must come after it.
        const luabind::error error(state);
        engine->LogErrorMessage(&error, tableName.c_str(), nullptr, method);
        lua_settop(state, top);
        if (result) *result = 0.0;
        return false;
    }
    if (result) {
        // The exact type decides: true gives 1.0 and the number 0.7 stays 0.7, but the string "5"
        // gives 0, as does nil. lua_pcall fills in nil when the script returns nothing.
        const int kind = lua_type(state, -1);
        if (kind == LUA_TBOOLEAN)
            *result = lua_toboolean(state, -1) ? 1.0 : 0.0;
        else if (kind == LUA_TNUMBER)
            *result = lua_tonumber(state, -1);
        else
            *result = 0.0;
    }
    lua_settop(state, top);
    return true;
}

void SetPlanningGlobal(const char* name, CBaseAIPlanningInstance* instance) { SetGlobal(name, instance); }
void SetMotivationGlobal(const char* name, CMotivation* motivation) { SetGlobal(name, motivation); }
// The const pointer reaches the script as a const object, on which only const methods can be
// called.
void SetPredicateGlobal(const char* name, const CPredicate* predicate) { SetGlobal(name, predicate); }
void SetPlanGlobal(const char* name, CPlan* plan) { SetGlobal(name, plan); }
void SetGoalManagerGlobal(CHLGoalManager* goals) { SetGlobal("goalManager", goals); }
void SetTaskManagerGlobal(CTaskManager* tasks) { SetGlobal("taskManager", tasks); }
// CPlan only picks an instantiation of the template; with a null pointer any global can be
// cleared, whatever its class.
void SetNilGlobal(const char* name) { SetGlobal<CPlan>(name, nullptr); }

void RegisterHighLevelAIScriptBindings(lua_State* state) {
    if (state == nullptr) return;
    using luabind::adopt;
    using luabind::class_;
    using luabind::constructor;
    try {
        // Each derived class follows its base, as luabind needs the base registered first: CTask
        // before CHLGoal, CBaseAIModelInstance before CBaseAIPlanningInstance and that before the
        // two instance classes. In the policies _1 is self, so _2 names the object being adopted.
        luabind::module(state)[(
            class_<CBaseAIModelObject>("BaseAIModelObject").def("GetName", &CBaseAIModelObject::GetName),
            class_<CPredicate, CBaseAIModelObject>("Predicate"),
            class_<CTask, CBaseAIModelObject>("Task"),
            class_<CHLGoal, CTask>("HLGoal"),
            class_<CBaseAIModelInstance>("BaseAIModelInstance")
                .def("GetImportance", &CBaseAIModelInstance::GetImportance)
                .def("SetImportance", &CBaseAIModelInstance::SetImportance)
                .def("GetId", &CBaseAIModelInstance::GetId),
            class_<CMotivation, CBaseAIModelInstance>("Motivation").def("GetName", &CMotivation::GetName),
            class_<CPlan>("Plan")
                .def("AdoptInstance", &CPlan::AdoptInstance, Script::adopt_once(_2))
                .def("GetId", &CPlan::GetId),
            class_<CBaseAIPlanningInstance, CBaseAIModelInstance>("BaseAIPlanningInstance")
                .def("AdoptParameter", &CBaseAIPlanningInstance::AdoptParameter, Script::adopt_once(_2))
                .def("AdoptOutputParameter", &CBaseAIPlanningInstance::AdoptOutputParameter, Script::adopt_once(_2))
                .def("SetDependency", &CBaseAIPlanningInstance::SetDependency)
                .def("SetApplicationCost", &CBaseAIPlanningInstance::SetApplicationCost)
                .def("SetSatisfactionValue", &CBaseAIPlanningInstance::SetSatisfactionValue)
                .def("GetParameter", &CBaseAIPlanningInstance::GetParameter)
                .def("GetMaster", &CBaseAIPlanningInstance::GetMaster)
                .def("GetPlan", &CBaseAIPlanningInstance::GetPlan),
            class_<CHLGoalInstance, CBaseAIPlanningInstance>("HLGoalInstance")
                .def(constructor<CTaskManager*, const CHLGoal*, CBaseAIModelInstance*, float>()),
            class_<CTaskInstance, CBaseAIPlanningInstance>("TaskInstance")
                .def(constructor<const CTask*, CBaseAIModelInstance*, float, CTaskManager*>()),
            class_<CTaskManager>("TaskManager")
                .def("GetTask", &CTaskManager::GetTask)
                // The script owns what it made until a plan adopts it.
                .def("CreateTaskInstance", &CTaskManager::CreateTaskInstance, adopt(luabind::result)),
            class_<CHLGoalManager>("HLGoalManager")
                .def("GetGoal", &CHLGoalManager::GetGoal)
                .def("AdoptGoalInstance", &CHLGoalManager::AdoptGoalInstance, Script::adopt_once(_2)),
            class_<CHighLevelAIModel>("HighLevelAIModel"))
        ];
    } catch (const std::exception& error) {
        ZR_LOG(LOG_LEVEL_ERROR, "AI::RegisterHighLevelAIScriptBindings", "%s", error.what());
    }
    // Outside the try block, so the resource classes are registered even when the model's classes
    // failed; a state that already has them is skipped there.
    RegisterAIResourceScriptBindings(state);
}

}  // namespace AI
