// For binding units only (it includes luabind): adopt_once, the adopt policy that hands an object
// from a script to the program once. The binding library's adopt gives the program the object
// again on a second call (the script object keeps its pointer), and two owners delete it twice; a
// second adoption of the same script object matches no overload, a script error.
#pragma once

#include <luabind/adopt_policy.hpp>

namespace Script {
namespace detail {

// The registry's weak-keyed set of script objects already given away.
inline char g_adoptedObjectsKey;

inline bool WasAdopted(lua_State* state, int index) {
    if (!lua_isuserdata(state, index)) return false;
    lua_pushlightuserdata(state, &g_adoptedObjectsKey);
    lua_rawget(state, LUA_REGISTRYINDEX);
    if (!lua_istable(state, -1)) {
        lua_pop(state, 1);
        return false;
    }
    lua_pushvalue(state, index);
    lua_rawget(state, -2);
    const bool adopted = lua_toboolean(state, -1) != 0;
    lua_pop(state, 2);
    return adopted;
}

inline void MarkAdopted(lua_State* state, int index) {
    if (!lua_isuserdata(state, index)) return;
    index = index < 0 ? lua_gettop(state) + index + 1 : index;
    lua_pushlightuserdata(state, &g_adoptedObjectsKey);
    lua_rawget(state, LUA_REGISTRYINDEX);
    if (!lua_istable(state, -1)) {
        lua_pop(state, 1);
        lua_newtable(state);
        lua_newtable(state);
        lua_pushliteral(state, "k");
        lua_setfield(state, -2, "__mode");
        lua_setmetatable(state, -2);
        lua_pushlightuserdata(state, &g_adoptedObjectsKey);
        lua_pushvalue(state, -2);
        lua_rawset(state, LUA_REGISTRYINDEX);
    }
    lua_pushvalue(state, index);
    lua_pushboolean(state, 1);
    lua_rawset(state, -3);
    lua_pop(state, 1);
}

template <class Direction>
struct adopt_once_pointer : luabind::detail::adopt_pointer<void, Direction> {
    typedef adopt_once_pointer type;
    typedef luabind::detail::adopt_pointer<void, Direction> base;

    template <class T>
    int match(lua_State* state, luabind::detail::by_pointer<T> kind, int index) {
        if (WasAdopted(state, index)) return -1;
        return base::match(state, kind, index);
    }
    template <class T>
    T* apply(lua_State* state, luabind::detail::by_pointer<T> kind, int index) {
        MarkAdopted(state, index);
        return base::apply(state, kind, index);
    }
};

template <int N>
struct adopt_once_policy : luabind::conversion_policy<N> {
    static void precall(lua_State*, const luabind::index_map&) {}
    static void postcall(lua_State*, const luabind::index_map&) {}

    template <class T, class Direction>
    struct apply {
        typedef adopt_once_pointer<Direction> type;
    };
};

}  // namespace detail

// Arguments only: results keep the binding library's adopt.
template <int N>
luabind::detail::policy_cons<detail::adopt_once_policy<N>, luabind::detail::null_type> adopt_once(
    LUABIND_PLACEHOLDER_ARG(N)) {
    return luabind::detail::policy_cons<detail::adopt_once_policy<N>, luabind::detail::null_type>();
}

}  // namespace Script
