// The battle group of the script bindings as the program installs it: the conformance script
// (scripts/BattleBindings.lua) asserts every class, member and constant of the group.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <lua.hpp>
#include <luabind/luabind.hpp>
#include <luabind/detail/class_rep.hpp>
#include <luabind/detail/object_rep.hpp>

#include "Script/ScriptBindings.h"
#include "Script/ScriptEngine.h"
#include "Shell/GameScriptBindings.h"

namespace {

// BindingMembers(classOrObject): a table whose keys are the member names (methods and properties,
// inherited ones too) of the class, or of an object's class; nil for anything else.
int BindingMembers(lua_State* state) {
    luabind::detail::class_rep* type = nullptr;
    if (luabind::detail::is_class_rep(state, 1))
        type = static_cast<luabind::detail::class_rep*>(lua_touserdata(state, 1));
    else if (luabind::detail::object_rep* object = luabind::detail::get_instance(state, 1))
        type = object->crep();
    if (!type) {
        lua_pushnil(state);
        return 1;
    }
    lua_newtable(state);
    const int names = lua_gettop(state);
    for (int table = 0; table < 2; ++table) {
        if (table == 0)
            type->get_table(state);
        else
            type->get_default_table(state);
        lua_pushnil(state);
        while (lua_next(state, -2)) {
            lua_pop(state, 1);
            lua_pushvalue(state, -1);
            lua_pushboolean(state, 1);
            lua_rawset(state, names);
        }
        lua_pop(state, 1);
    }
    return 1;
}

std::string ScriptPath(const char* name) {
    return (std::filesystem::path(ZRHAB_SOURCE_DIR) / "tests" / "Shell" / "scripts" / name).string();
}

class BattleBindingsConformanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallGameScriptBindings();
        m_engine->Release();
        m_engine->Init(false);
        lua_State* state = m_engine->GetLuaState();
        ASSERT_NE(state, nullptr);
        RegisterCommonScriptBindings(state);
        RegisterMANScriptBindings(state);
        RegisterRTSScriptBindings(state);
        lua_register(state, "BindingMembers", &BindingMembers);
    }
    void TearDown() override { m_engine->Release(); }

    // Runs the named script file; its one result or the error text.
    std::string RunFile(const char* name) {
        lua_State* state = m_engine->GetLuaState();
        lua_settop(state, 0);
        const std::string path = ScriptPath(name);
        if (luaL_dofile(state, path.c_str()) != 0) {
            const char* text = lua_tostring(state, -1);
            const std::string message = text ? text : "script error";
            lua_settop(state, 0);
            return message;
        }
        const char* text = lua_tostring(state, -1);
        const std::string result = text ? text : "";
        lua_settop(state, 0);
        return result;
    }

    Script::ScriptEngine* m_engine = Script::ScriptEngine::GetInstancePtr();
};

TEST_F(BattleBindingsConformanceTest, EveryClassMemberAndConstantIsThere) {
    ASSERT_EQ(RunFile("BattleSurface.lua"), "");
    EXPECT_EQ(RunFile("BattleBindings.lua"), "done");
}

}  // namespace
