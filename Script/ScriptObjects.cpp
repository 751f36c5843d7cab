#include "Script/ScriptObjects.h"

#include <new>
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
    object_rep* object = luabind::detail::push_new_instance(state, type);
    static_assert(sizeof(InlineVector3Holder) <= 32, "the point must fit the script object's buffer");
    void* storage = object->allocate(sizeof(InlineVector3Holder));
    object->set_instance(new (storage) InlineVector3Holder(point));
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
