// Lua helpers the AI model tests share: a fresh script engine with the AI's classes, every unit
// event open, a log of the test's own, run a chunk, read a global.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

extern "C" {
#include <lua5.1/lauxlib.h>
#include <lua5.1/lua.h>
}

#include "Rts/Ai/AIScriptBindings.h"
#include "Rts/Ai/EventFilters.h"
#include "Rts/Ai/KindAIScriptBindings.h"
#include "Rts/Ai/UnitAIScriptBindings.h"
#include "Script/ScriptEngine.h"
#include "Services/Log.h"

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

// The script engine started afresh with the AI's record and model classes, and with the unit
// models' and their kinds' classes when asked; null when it has no Lua state.
inline lua_State* StartAIScripts(bool unitModels) {
    Script::ScriptEngine* engine = Script::ScriptEngine::GetInstancePtr();
    engine->Release();
    engine->Init(false);
    lua_State* L = engine->GetLuaState();
    if (!L) return nullptr;
    AI::RegisterAIRecordScriptBindings(L);
    AI::RegisterAIModelScriptBindings(L);
    if (unitModels) {
        AI::RegisterUnitAIModelScriptBindings(L);
        AI::RegisterKindAIModelScriptBindings(L);
    }
    return L;
}

// Every event reaches a unit whatever its goal.
inline void OpenUnitEvents() {
    AI::ClearEventFilters();
    for (int e = 0; e < AI::Event::EVENT_TYPE_COUNT; ++e)
        for (int g = 0; g < AI::Goal::GOAL_TYPE_COUNT; ++g) AI::SetUnitEventAccepted(e, g, true);
}

// The game's log written to a folder of the running test's own in the temp folder.
class TestLog {
public:
    void Open(const std::string& prefix) {
        m_dir = std::filesystem::temp_directory_path() /
                (prefix + "-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
        C_Log* log = C_Log::GetInstancePtr();
        log->Close();
        log->SetFileName((m_dir / "log.txt").string());
        log->Open(LOG_LEVEL_NORMAL);
    }
    // Closes the log to read all of it.
    std::string Text() const {
        C_Log::GetInstancePtr()->Close();
        std::ifstream in(m_dir / "log.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void Remove() {
        C_Log::GetInstancePtr()->Close();
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir);
    }

private:
    std::filesystem::path m_dir;
};

}  // namespace luatest
