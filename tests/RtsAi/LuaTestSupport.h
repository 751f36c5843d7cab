// Lua helpers the AI model tests share: run a chunk, read a global.
#pragma once

#include <gtest/gtest.h>

#include <string>

extern "C" {
#include <lua5.1/lauxlib.h>
#include <lua5.1/lua.h>
}

namespace luatest {

inline void Run(lua_State* L, const std::string& code) {
    ASSERT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
}

inline double Number(lua_State* L, const char* global) {
    lua_getglobal(L, global);
    const double value = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return value;
}

inline bool IsNil(lua_State* L, const char* global) {
    lua_getglobal(L, global);
    const bool nil = lua_isnil(L, -1);
    lua_pop(L, 1);
    return nil;
}

}  // namespace luatest
