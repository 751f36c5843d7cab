#include "Script/ScriptObjects.h"

#include <cstring>
#include <new>
#include <type_traits>
#include <stdexcept>
#include <utility>
#include <vector>

extern "C" {
#include <lua.h>
}

#include <luabind/luabind.hpp>
#include <luabind/detail/class_registry.hpp>
#include <luabind/detail/class_rep.hpp>
#include <luabind/detail/instance_holder.hpp>
#include <luabind/detail/object_rep.hpp>

#include "Comun/Vector.h"

namespace Script {

namespace {

using luabind::detail::class_rep;
using luabind::detail::object_rep;

// The point inside the script object's own buffer.
class InlineVector3Holder final : public luabind::detail::instance_holder {
public:
    explicit InlineVector3Holder(const vector3<float>& point) : instance_holder(false), m_point(point) {}
    std::pair<void*, int> get(luabind::detail::cast_graph const& /*casts*/, luabind::detail::class_id target) const override {
        if (target == luabind::detail::registered_class<vector3<float>>::id)
            return {const_cast<vector3<float>*>(&m_point), 0};
        return {nullptr, -1};
    }
    // The point cannot leave the script object that holds it.
    void release() override { throw std::runtime_error("a point made by a script cannot be adopted"); }

private:
    vector3<float> m_point;
};

class_rep* FindClass(lua_State* state, const std::type_info& type) {
    luabind::detail::class_registry* registry = luabind::detail::class_registry::get_registry(state);
    return registry ? registry->find_class(luabind::type_id(type)) : nullptr;
}

// Pushes a copy of the table at index (raw, metatable not copied), leaving out the key skipped.
void PushTableCopy(lua_State* state, int index, const char* skipped) {
    index = index < 0 ? lua_gettop(state) + index + 1 : index;
    lua_newtable(state);
    lua_pushnil(state);
    while (lua_next(state, index)) {
        if (skipped && lua_type(state, -2) == LUA_TSTRING && std::strcmp(lua_tostring(state, -2), skipped) == 0) {
            lua_pop(state, 1);
            continue;
        }
        lua_pushvalue(state, -2);
        lua_insert(state, -2);
        lua_rawset(state, -4);
    }
}

char g_pointMetatableKey;

// The instance metatable of the binding library without its finalizer: a point held inside its
// script object has nothing to release, and the finalizer's own member lookup was most of a short
// call's cost.
void PushPointMetatable(lua_State* state) {
    lua_pushlightuserdata(state, &g_pointMetatableKey);
    lua_rawget(state, LUA_REGISTRYINDEX);
    if (lua_istable(state, -1)) return;
    lua_pop(state, 1);
    luabind::detail::class_registry* registry = luabind::detail::class_registry::get_registry(state);
    lua_rawgeti(state, LUA_REGISTRYINDEX, registry->cpp_instance());
    PushTableCopy(state, -1, "__gc");
    lua_remove(state, -2);
    lua_pushlightuserdata(state, &g_pointMetatableKey);
    lua_pushvalue(state, -2);
    lua_rawset(state, LUA_REGISTRYINDEX);
}

// __index of a class's lookup table: the class's own answer (scope functions, methods, constants,
// or its error), kept in the table so that the next lookup of the name is a plain table read.
// Upvalues: the class object, its default table.
int ClassLookupIndex(lua_State* state) {
    lua_pushvalue(state, 2);
    lua_rawget(state, lua_upvalueindex(2));
    if (lua_isnil(state, -1)) {
        lua_pop(state, 1);
        lua_pushcfunction(state, &class_rep::static_class_gettable);
        lua_pushvalue(state, lua_upvalueindex(1));
        lua_pushvalue(state, 2);
        lua_call(state, 2, 1);
    }
    if (!lua_isnil(state, -1)) {
        lua_pushvalue(state, 2);
        lua_pushvalue(state, -2);
        lua_rawset(state, 1);
    }
    return 1;
}

}  // namespace

std::size_t ScriptClassId(const std::type_info& type) {
    return luabind::detail::allocate_class_id(luabind::type_id(type));
}

void* ToScriptObject(lua_State* state, int index, std::size_t classId) {
    object_rep* object = luabind::detail::get_instance(state, index);
    if (!object) return nullptr;
    return object->get_instance(classId).first;
}

void* BoundVector3Class(lua_State* state) { return FindClass(state, typeid(vector3<float>)); }

void PushScriptVector3(lua_State* state, const vector3<float>& point, void* vectorClass) {
    auto* type = static_cast<class_rep*>(vectorClass ? vectorClass : BoundVector3Class(state));
    if (!type) {
        lua_pushnil(state);
        return;
    }
    // As the binding library makes an instance, with the finalizer-free metatable.
    auto* object = new (lua_newuserdata(state, sizeof(object_rep))) object_rep(nullptr, type);
    type->get_table(state);
    lua_setfenv(state, -2);
    PushPointMetatable(state);
    lua_setmetatable(state, -2);
    static_assert(sizeof(InlineVector3Holder) <= 32, "the point must fit the script object's buffer");
    static_assert(std::is_trivially_destructible_v<vector3<float>>, "the point is never destroyed");
    void* storage = object->allocate(sizeof(InlineVector3Holder));
    object->set_instance(new (storage) InlineVector3Holder(point));
}

void UseTableClassLookup(lua_State* state) {
    luabind::detail::class_registry* registry = luabind::detail::class_registry::get_registry(state);
    if (!registry) return;
    const int top = lua_gettop(state);
    lua_rawgeti(state, LUA_REGISTRYINDEX, registry->cpp_class());
    const int shared = lua_gettop(state);
    for (const auto& [id, type] : registry->get_classes()) {
        if (!type || !type->name()) continue;
        // The class object is its global (the six globals that became their instance are skipped).
        lua_getfield(state, LUA_GLOBALSINDEX, type->name());
        const int object = lua_gettop(state);
        if (lua_touserdata(state, object) == type && lua_getmetatable(state, object)) {
            if (lua_rawequal(state, -1, shared)) {
                PushTableCopy(state, -1, nullptr);
                const int metatable = lua_gettop(state);
                lua_newtable(state);  // the lookup table
                lua_newtable(state);  // its metatable
                lua_pushvalue(state, object);
                type->get_default_table(state);
                lua_pushcclosure(state, &ClassLookupIndex, 2);
                lua_setfield(state, -2, "__index");
                lua_setmetatable(state, -2);
                lua_setfield(state, metatable, "__index");
                lua_pushvalue(state, metatable);
                lua_setmetatable(state, object);
            }
        }
        lua_settop(state, shared);
    }
    lua_settop(state, top);
}

bool SetScriptMethod(lua_State* state, const std::type_info& type, const char* name, lua_CFunction function) {
    class_rep* owner = FindClass(state, type);
    if (!owner) return false;
    const int top = lua_gettop(state);
    owner->get_table(state);
    lua_getfield(state, -1, name);
    const void* inherited = lua_topointer(state, -1);
    lua_settop(state, top);
    std::vector<class_rep*> targets{owner};
    if (inherited) {
        luabind::detail::class_registry* registry = luabind::detail::class_registry::get_registry(state);
        for (const auto& [id, other] : registry->get_classes()) {
            if (other == owner) continue;
            other->get_table(state);
            lua_getfield(state, -1, name);
            if (lua_topointer(state, -1) == inherited) targets.push_back(other);
            lua_settop(state, top);
        }
    }
    class_rep* vectorClass = FindClass(state, typeid(vector3<float>));
    for (class_rep* target : targets) {
        target->get_table(state);
        lua_pushlightuserdata(state, vectorClass);
        lua_pushcclosure(state, function, 1);
        lua_setfield(state, -2, name);
        lua_settop(state, top);
        // The default table answers calls through the class name (Class.Method(object)).
        target->get_default_table(state);
        lua_pushlightuserdata(state, vectorClass);
        lua_pushcclosure(state, function, 1);
        lua_setfield(state, -2, name);
        lua_settop(state, top);
    }
    return true;
}

}  // namespace Script
