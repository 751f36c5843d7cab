// Fixtures of the script engine tests: a temp working directory with the log captured into it,
// a fresh data-file manager, packs made by the pack tool from files the test writes, and Lua
// state helpers.
#pragma once

#include <gtest/gtest.h>

extern "C" {
#include <lua.h>
}

#include <cctype>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Script/ScriptEngine.h"
#include "Services/Log.h"
#include "ProcessSupport.h"
#include "TestSupport.h"

namespace scripttest {

// Runs the pack tool; its exit code (-1 when it could not run).
inline int RunPackTool(const std::vector<std::string>& args) {
    std::vector<std::string> all{ZRHAB_PACK_TOOL};
    all.insert(all.end(), args.begin(), args.end());
    return testsupport::RunProgram(std::move(all), "/dev/null", "pack-tool-errors.txt");
}

// The engine, a temp working directory, the log captured there, no state and no packs.
class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDataFiles();
        C_Log* log = C_Log::GetInstancePtr();
        log->Close();
        log->SetFileName((m_dir.Path() / "capture.txt").string());
        log->Open(LOG_LEVEL_NORMAL);
        Engine()->Release();
        m_logStart = 0;
    }
    void TearDown() override {
        Engine()->Release();
        C_Log::GetInstancePtr()->Close();
        ResetDataFiles();
    }
    static void ResetDataFiles() {
        CDataFileManager::GetInstancePtr()->Release();
        CDataFileManager::DeleteInstance();
        ClearLoosePathCache();
    }

    static Script::ScriptEngine* Engine() { return Script::ScriptEngine::GetInstancePtr(); }
    static lua_State* L() { return Engine()->GetLuaState(); }

    // Writes a file below the working directory ("/" separated relative path).
    void Write(const std::string& relative, const std::string& bytes) const {
        const std::filesystem::path file = m_dir.Path() / relative;
        std::filesystem::create_directories(file.parent_path());
        testsupport::WriteFile(file, bytes);
    }
    // Packs: scripts (relative to Scripts/) into data_files/scripts.dat, tables (relative to
    // Tables/) into data_files/tables.dat, made from a source tree by the pack tool.
    void MakePacks(const std::map<std::string, std::string>& scripts,
                   const std::map<std::string, std::string>& tables) const {
        for (const auto& [name, bytes] : scripts) Write("src/Scripts/" + name, bytes);
        for (const auto& [name, bytes] : tables) Write("src/Tables/" + name, bytes);
        std::filesystem::create_directories(m_dir.Path() / "data_files");
        if (!scripts.empty()) {
            ASSERT_EQ(RunPackTool({"create", "data_files/scripts.dat", "src", "Scripts"}), 0);
        }
        if (!tables.empty()) {
            ASSERT_EQ(RunPackTool({"create", "data_files/tables.dat", "src", "Tables"}), 0);
        }
        std::filesystem::remove_all(m_dir.Path() / "src");
    }

    // The log since the last MarkLog, one entry per line, the leading clock digits removed. A
    // multi-line message gives several entries.
    std::vector<std::string> LogLines() const {
        const std::string text = testsupport::ReadFile(m_dir.Path() / "capture.txt").substr(m_logStart);
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            std::size_t at = 0;
            while (at < line.size() && std::isdigit(static_cast<unsigned char>(line[at]))) ++at;
            lines.push_back(line.substr(at));
        }
        return lines;
    }
    // The engine's own lines among them (the data files log their pack openings too).
    std::vector<std::string> EngineLines() const {
        std::vector<std::string> lines;
        for (const std::string& line : LogLines()) {
            if (line.find(": Script::ScriptEngine::") != std::string::npos) lines.push_back(line);
        }
        return lines;
    }
    std::string LogText() const { return testsupport::ReadFile(m_dir.Path() / "capture.txt").substr(m_logStart); }
    void MarkLog() { m_logStart = testsupport::ReadFile(m_dir.Path() / "capture.txt").size(); }

    testsupport::ScopedTempDir m_dir;
    std::size_t m_logStart = 0;
};

// Global name as a number (NaN-free: -1 when absent or not a number).
inline double GlobalNumber(lua_State* state, const char* name) {
    lua_getglobal(state, name);
    const double value = lua_isnumber(state, -1) ? lua_tonumber(state, -1) : -1.0;
    lua_pop(state, 1);
    return value;
}

inline std::string GlobalString(lua_State* state, const char* name) {
    lua_getglobal(state, name);
    const char* text = lua_tostring(state, -1);
    std::string value = text ? text : "<none>";
    lua_pop(state, 1);
    return value;
}

// table.field as a number (-1 when absent or not a number).
inline double FieldNumber(lua_State* state, const char* table, const char* field) {
    lua_getglobal(state, table);
    double value = -1.0;
    if (lua_istable(state, -1)) {
        lua_getfield(state, -1, field);
        if (lua_isnumber(state, -1)) value = lua_tonumber(state, -1);
        lua_pop(state, 1);
    }
    lua_pop(state, 1);
    return value;
}

inline std::string FieldString(lua_State* state, const char* table, const char* field) {
    lua_getglobal(state, table);
    std::string value = "<none>";
    if (lua_istable(state, -1)) {
        lua_getfield(state, -1, field);
        if (const char* text = lua_tostring(state, -1)) value = text;
        lua_pop(state, 1);
    }
    lua_pop(state, 1);
    return value;
}

}  // namespace scripttest
