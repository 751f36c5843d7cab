// Hand-written methods in the bound classes' tables, for the calls scripts make thousands of times
// a frame: the object comes from the script's argument through the binding library's own type
// check, and a point result lives inside its script object (one allocation, no heap).
#pragma once

#include <cstddef>
#include <typeinfo>

struct lua_State;
typedef int (*lua_CFunction)(lua_State* L);

template <typename T>
struct vector3;

namespace Script {

// The binding library's number for a class type, the same in every state.
std::size_t ScriptClassId(const std::type_info& type);

// The program object behind the script object at index, converted to the class of that number
// (its own class or a base); null for anything else, a dropped object included.
void* ToScriptObject(lua_State* state, int index, std::size_t classId);
template <typename T>
T* ToScriptObject(lua_State* state, int index) {
    static const std::size_t id = ScriptClassId(typeid(T));
    return static_cast<T*>(ToScriptObject(state, index, id));
}

// Pushes a new script-owned Vector3 holding the point; nil when the class is not bound. The class
// record may be given (from BoundVector3Class) to skip its lookup.
void PushScriptVector3(lua_State* state, const vector3<float>& point, void* vectorClass = nullptr);
void* BoundVector3Class(lua_State* state);

// Every bound class object of the state looks its names (scope functions, methods, constants) up
// in a table of its own, filled on first use from the class: Class.Function(...) becomes a table
// read instead of a call into the binding library. Run by each group's root after it registered.
void UseTableClassLookup(lua_State* state);

// Puts function under name in the method table of the bound class and of every bound class that
// inherited that method from it (the binding library copies a base's methods at registration). The
// function gets the bound Vector3 class record as its one upvalue. False when the class is unbound.
bool SetScriptMethod(lua_State* state, const std::type_info& type, const char* name, lua_CFunction function);

}  // namespace Script
