// A fresh script state with the battle's bindings, as the battle's start-up registers them, for
// the binding tests; released with the object manager when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <lua.hpp>
#include <luabind/luabind.hpp>

#include "Rts/ObjectManager.h"
#include "Script/ScriptBindings.h"
#include "Script/ScriptEngine.h"
#include "Shell/BattleScriptServices.h"

namespace battlescripttest {

class BattleScriptState {
public:
    // keepObjectManager: the caller built its battle (units, armies) before the state.
    explicit BattleScriptState(bool keepObjectManager = false) {
        m_engine->Release();
        m_engine->Init(false);
        InstallBattleScriptServices();
        if (lua_State* state = m_engine->GetLuaState()) {
            RegisterMANScriptBindings(state);
            RegisterRTSScriptBindings(state);
        }
        if (!keepObjectManager) RTSObjectManager::ReleaseInstance();
        m_releaseObjectManager = !keepObjectManager;
    }
    BattleScriptState(const BattleScriptState&) = delete;
    BattleScriptState& operator=(const BattleScriptState&) = delete;
    ~BattleScriptState() {
        m_engine->Release();
        if (m_releaseObjectManager) RTSObjectManager::ReleaseInstance();
    }

    lua_State* Lua() const { return m_engine->GetLuaState(); }
    template <typename T>
    void SetGlobal(const char* name, T value) {
        luabind::globals(Lua())[name] = value;
    }
    // Runs the chunk leaving its results on the stack (cleared first); the error text otherwise.
    ::testing::AssertionResult Run(const char* chunk) {
        lua_settop(Lua(), 0);
        if (luaL_dostring(Lua(), chunk) == 0) return ::testing::AssertionSuccess();
        const char* message = lua_tostring(Lua(), -1);
        return ::testing::AssertionFailure() << (message ? message : "script error");
    }
    int Count() const { return lua_gettop(Lua()); }
    bool Boolean(int i) const { return lua_toboolean(Lua(), i) != 0; }
    long long Integer(int i) const { return static_cast<long long>(lua_tointeger(Lua(), i)); }
    double Number(int i) const { return static_cast<double>(lua_tonumber(Lua(), i)); }

private:
    Script::ScriptEngine* m_engine = Script::ScriptEngine::GetInstancePtr();
    bool m_releaseObjectManager = true;
};

}  // namespace battlescripttest
