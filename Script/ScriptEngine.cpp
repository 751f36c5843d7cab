#include "Script/ScriptEngine.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <cstdio>
#include <cstring>
#include <sstream>

#include <luabind/luabind.hpp>
#include <luabind/detail/call.hpp>
#include <luabind/detail/object_rep.hpp>
#include <luabind/exception_handler.hpp>
#include <luabind/object.hpp>

#include "Comun/DataFile.h"
#include "Platform/LuaDebug/LuaDebugClient.h"
#include "Services/Log.h"

namespace Script {

namespace {

constexpr const char* kSource = "Script\\ScriptEngine";

// The source lines the engine's log lines have always carried.
constexpr int kInitializingLine = 37;
constexpr int kInitializedLine = 61;
constexpr int kReleasingLine = 70;
constexpr int kReleasedLine = 82;
constexpr int kClearingLine = 90;
constexpr int kLoadedScriptLine = 170;
constexpr int kFailedScriptLine = 176;
constexpr int kDebugInitLine = 222;
constexpr int kDebugConnectLine = 229;
constexpr int kErrorMessageLine = 310;
constexpr int kLoadingConfigLine = 324;
constexpr int kConfigLoadedLine = 328;

const char* OrEmpty(const char* text) { return text ? text : ""; }

// The value at the top of the stack as text. Lua 5.1 gives no text for an error object that is
// neither a string nor a number (error({}), error(nil)); it is named by its type instead.
std::string TopText(lua_State* state) {
    if (lua_gettop(state) <= 0) return std::string();
    if (const char* text = lua_tostring(state, -1)) return std::string(text, lua_strlen(state, -1));
    return std::string("(error object is a ") + luaL_typename(state, -1) + " value)";
}

// Run under lua_pcall: args (object, name), result object[name]. Metamethods may raise, and an
// error outside a protected call would end the process through the panic function.
int GetField(lua_State* state) {
    lua_gettable(state, 1);
    return 1;
}

// Lua 5.1 runs a precompiled chunk without verifying it, and a crafted one reads and writes
// outside the interpreter's memory. Any chunk whose first byte is the bytecode signature's
// escape is refused: scripts, and whatever a script hands to load, loadstring, loadfile or dofile.
bool IsPrecompiled(const char* bytes, std::size_t size) {
    return size > 0 && bytes && bytes[0] == LUA_SIGNATURE[0];
}

constexpr const char* kPrecompiledRefused = "precompiled chunks are not accepted";

// Loads a text chunk the way the base library answers: the function, or nil and a message.
int LoadTextChunk(lua_State* state, const char* text, std::size_t size, const char* chunkName) {
    if (IsPrecompiled(text, size)) {
        lua_pushnil(state);
        lua_pushstring(state, kPrecompiledRefused);
        return 2;
    }
    if (luaL_loadbuffer(state, text, size, chunkName) == 0) return 1;
    lua_pushnil(state);
    lua_insert(state, -2);
    return 2;
}

// loadstring(s [, name]) that refuses bytecode the way a failed load answers: nil, message.
int TextLoadString(lua_State* state) {
    std::size_t size = 0;
    const char* text = luaL_checklstring(state, 1, &size);
    const char* chunkName = luaL_optstring(state, 2, text);
    return LoadTextChunk(state, text, size, chunkName);
}

// load(function [, name]): the pieces are gathered first, so that the first byte can be checked.
int TextLoad(lua_State* state) {
    luaL_checktype(state, 1, LUA_TFUNCTION);
    const char* chunkName = luaL_optstring(state, 2, "=(load)");
    luaL_Buffer buffer;
    luaL_buffinit(state, &buffer);
    for (;;) {
        lua_pushvalue(state, 1);
        lua_call(state, 0, 1);
        if (lua_isnil(state, -1)) {
            lua_pop(state, 1);
            break;
        }
        if (!lua_isstring(state, -1)) {
            lua_pop(state, 1);
            lua_pushnil(state);
            lua_pushstring(state, "reader function must return a string");
            return 2;
        }
        luaL_addvalue(&buffer);
    }
    luaL_pushresult(&buffer);
    std::size_t size = 0;
    const char* text = lua_tolstring(state, -1, &size);
    return LoadTextChunk(state, text, size, chunkName);
}

// Reads a whole file for loadfile and dofile; the file's bytes on the stack, or false with a
// message pushed. Standard input (no name) is not offered to scripts.
bool ReadScriptFile(lua_State* state, const char* path) {
    if (!path) {
        lua_pushstring(state, "reading a chunk from standard input is not allowed");
        return false;
    }
    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        lua_pushfstring(state, "cannot open %s", path);
        return false;
    }
    luaL_Buffer buffer;
    luaL_buffinit(state, &buffer);
    char piece[4096];
    std::size_t got = 0;
    while ((got = std::fread(piece, 1, sizeof piece, file)) > 0) luaL_addlstring(&buffer, piece, got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    luaL_pushresult(&buffer);
    if (failed) {
        lua_pop(state, 1);
        lua_pushfstring(state, "cannot read %s", path);
        return false;
    }
    return true;
}

// Loads the file's bytes at the top as a text chunk: the function on the stack (0) or an error
// message in its place (non-zero). A first line starting with '#' is skipped, as luaL_loadfile does.
int LoadFileBytes(lua_State* state, const char* path) {
    std::size_t size = 0;
    const char* bytes = lua_tolstring(state, -1, &size);
    if (IsPrecompiled(bytes, size)) {
        lua_pop(state, 1);
        lua_pushfstring(state, "%s: %s", path, kPrecompiledRefused);
        return LUA_ERRSYNTAX;
    }
    std::size_t skip = 0;
    if (size > 0 && bytes[0] == '#') {
        while (skip < size && bytes[skip] != '\n') ++skip;
    }
    lua_pushfstring(state, "@%s", path);
    const int status = luaL_loadbuffer(state, bytes + skip, size - skip, lua_tostring(state, -1));
    lua_remove(state, -2);  // the chunk name
    lua_remove(state, -2);  // the bytes
    return status;
}

int TextLoadFile(lua_State* state) {
    const char* path = luaL_optstring(state, 1, nullptr);
    if (!ReadScriptFile(state, path) || LoadFileBytes(state, path) != 0) {
        lua_pushnil(state);
        lua_insert(state, -2);
        return 2;
    }
    return 1;
}

int TextDoFile(lua_State* state) {
    const char* path = luaL_optstring(state, 1, nullptr);
    const int top = lua_gettop(state);
    if (!ReadScriptFile(state, path) || LoadFileBytes(state, path) != 0) return lua_error(state);
    lua_call(state, 0, LUA_MULTRET);
    return lua_gettop(state) - top;
}

// require's Lua-file searcher: package.path's templates in order, the first file that opens is
// loaded as text. Answers the loader, or a message of the files tried.
int TextModuleSearcher(lua_State* state) {
    std::string module = luaL_checkstring(state, 1);
    for (char& c : module)
        if (c == '.') c = LUA_DIRSEP[0];
    lua_getglobal(state, "package");
    lua_getfield(state, -1, "path");
    const char* path = lua_tostring(state, -1);
    std::string templates = path ? path : "";
    lua_pop(state, 2);
    std::string tried;
    std::size_t start = 0;
    while (start <= templates.size()) {
        std::size_t end = templates.find(';', start);
        if (end == std::string::npos) end = templates.size();
        std::string candidate = templates.substr(start, end - start);
        start = end + 1;
        if (candidate.empty()) continue;
        for (std::size_t at = candidate.find('?'); at != std::string::npos; at = candidate.find('?', at + module.size()))
            candidate.replace(at, 1, module);
        std::FILE* file = std::fopen(candidate.c_str(), "rb");
        if (!file) {
            tried += "\n\tno file '" + candidate + "'";
            continue;
        }
        std::fclose(file);
        if (!ReadScriptFile(state, candidate.c_str()) || LoadFileBytes(state, candidate.c_str()) != 0)
            return luaL_error(state, "error loading module '%s' from file '%s':\n\t%s", lua_tostring(state, 1),
                              candidate.c_str(), lua_tostring(state, -1));
        return 1;
    }
    lua_pushstring(state, tried.c_str());
    return 1;
}

// The script error of an exception leaving a bound function: "<name>() threw an exception", and
// for a method of the class of its first argument "<Class>:<name>() threw an exception". A
// script error raised by a nested call (the binding library's own error) keeps its message.
void PushThrewText(lua_State* state) {
    const auto* holder =
        static_cast<const luabind::detail::function_object* const*>(lua_touserdata(state, lua_upvalueindex(1)));
    const luabind::detail::function_object* function = holder ? *holder : nullptr;
    if (!function || function->name.empty()) {
        lua_pushliteral(state, "() threw an exception");
        return;
    }
    const std::string& name = function->name;
    const char* className = nullptr;
    if (lua_gettop(state) >= 1) {
        if (luabind::detail::object_rep* self = luabind::detail::get_instance(state, 1)) {
            luabind::detail::class_rep* type = self->crep();
            if (type && type->name()) {
                if (name == "__init") {
                    lua_pushfstring(state, "%s() threw an exception", type->name());
                    return;
                }
                // A method only when the class's own entry under that name is the running function.
                lua_Debug frame;
                if (lua_getstack(state, 0, &frame) && lua_getinfo(state, "f", &frame)) {
                    type->get_table(state);
                    lua_pushlstring(state, name.data(), name.size());
                    lua_rawget(state, -2);
                    if (lua_rawequal(state, -1, -3)) className = type->name();
                    lua_pop(state, 3);
                }
            }
        }
    }
    if (className)
        lua_pushfstring(state, "%s:%s() threw an exception", className, name.c_str());
    else
        lua_pushfstring(state, "%s() threw an exception", name.c_str());
}

struct ThrewAnExceptionHandler : luabind::detail::exception_handler_base {
    void handle(lua_State* state) const override {
        try {
            throw;
        } catch (const luabind::error&) {
            throw;
        } catch (...) {
            PushThrewText(state);
        }
    }
};

void InstallThrewAnExceptionText() {
    static const bool installed = [] {
        luabind::detail::register_exception_handler(new ThrewAnExceptionHandler);
        return true;
    }();
    (void)installed;
}

void InstallTextOnlyLoaders(lua_State* state) {
    lua_register(state, "loadstring", &TextLoadString);
    lua_register(state, "load", &TextLoad);
    lua_register(state, "loadfile", &TextLoadFile);
    lua_register(state, "dofile", &TextDoFile);
    lua_getglobal(state, "package");
    if (lua_istable(state, -1)) {
        lua_getfield(state, -1, "loaders");
        if (lua_istable(state, -1)) {
            lua_pushcfunction(state, &TextModuleSearcher);
            lua_rawseti(state, -2, 2);  // the Lua-file searcher; the preload and C searchers stay
        }
        lua_pop(state, 1);
    }
    lua_pop(state, 1);
}

}  // namespace

ScriptEngine::ScriptEngine() {
    // The log must outlive this static instance: its destructor may still log a release.
    (void)C_Log::GetInstancePtr();
}

ScriptEngine::~ScriptEngine() { Release(); }

int ScriptEngine::ErrorCallback(lua_State* state) {
    GetInstancePtr()->m_lastError = TopText(state);
    return 0;
}

void ScriptEngine::Init(bool debug) {
    C_Log* log = C_Log::GetInstancePtr();
    log->Log(LOG_OUT_FILE, LOG_LEVEL_NORMAL, "", kInitializingLine, "Script::ScriptEngine::Init",
             "Script engine: Initializing");
    if (!m_state) {
        lua_State* state = luaL_newstate();
        if (!state) {
            ZR_LOG_SRC(LOG_LEVEL_ERROR, kSource, "Script::ScriptEngine::Init",
                       "Script engine: Cannot create the Lua state (out of memory)");
            return;
        }
        m_state = state;
        luaL_openlibs(m_state);
        InstallTextOnlyLoaders(m_state);
        lua_atpanic(m_state, &ScriptEngine::ErrorCallback);
        luabind::open(m_state);
        luabind::set_pcall_callback(&ScriptEngine::ErrorCallback);
        InstallThrewAnExceptionText();
        HoldStateReferences();
        if (debug) ConnectToDebugger();
    }
    log->Log(LOG_OUT_FILE, LOG_LEVEL_NORMAL, "", kInitializedLine, "Script::ScriptEngine::Init",
             "Script engine: Correctly initialized");
}

void ScriptEngine::Release() {
    if (!m_state) return;
    C_Log* log = C_Log::GetInstancePtr();
    log->Log(LOG_OUT_FILE, LOG_LEVEL_NORMAL, "", kReleasingLine, "Script::ScriptEngine::Release",
             "Script engine: Releasing");
    if (m_debuggerConnected) {
        QDEDebugClient_Disconnect();
        QDEDebugClient_Shutdown();
        m_debuggerConnected = false;
    }
    lua_close(m_state);
    m_getFieldRef = -1;
    m_state = nullptr;
    log->Log(LOG_OUT_FILE, LOG_LEVEL_NORMAL, "", kReleasedLine, "Script::ScriptEngine::Release",
             "Script engine: Correctly released");
}

void ScriptEngine::Clear() {
    C_Log::GetInstancePtr()->Log(LOG_OUT_FILE, LOG_LEVEL_NORMAL, "", kClearingLine, "Script::ScriptEngine::Clear",
                                 "Script engine: Clearing");
    if (m_debuggerConnected && m_state) {
        lua_gc(m_state, LUA_GCCOLLECT, 0);
        return;
    }
    Release();
    Init(false);
}

bool ScriptEngine::LoadConfigFile(const char* fileName) {
    C_Log* log = C_Log::GetInstancePtr();
    log->Log(LOG_OUT_FILE, LOG_LEVEL_NORMAL, kSource, kLoadingConfigLine, "Script::ScriptEngine::LoadConfigFile",
             "Script engine: Loading config file: %s", OrEmpty(fileName));
    const bool parsed = XmlParseFile(fileName, 0);
    log->Log(LOG_OUT_FILE, LOG_LEVEL_NORMAL, "", kConfigLoadedLine, "Script::ScriptEngine::LoadConfigFile",
             "Script engine: Config file correctly loaded");
    return parsed;
}

void ScriptEngine::OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t /*userValue*/) {
    if (!name || std::strcmp(name, "Script") != 0) return;
    const std::string path = kScriptsFolder + attributes.GetString("FileName", "");
    LoadScript(path.c_str());
}

bool ScriptEngine::LoadScript(const char* path) {
    std::string name = OrEmpty(path);
    // A "FileName" starting with a backslash would make "Scripts\\x": one of the two goes.
    const std::size_t doubled = name.find("\\\\");
    if (doubled != std::string::npos) name.erase(doubled, 1);

    if (!m_state) {
        ZR_LOG_SRC(LOG_LEVEL_ERROR, kSource, "Script::ScriptEngine::LoadScript",
                   "Script engine: No Lua state to load script: %s", name.c_str());
        return false;
    }

    CDataFile file;
    file.SelectPack(kScriptsSlot, 1);
    if (!file.Open(name.c_str())) {
        file.CloseIfOpen();
        return false;
    }

    const int top = lua_gettop(m_state);
    const std::int32_t size = file.GetSize();
    const char* bytes = reinterpret_cast<const char*>(file.GetData());
    int status = LUA_ERRMEM;
    if (size > 0 && IsPrecompiled(bytes, static_cast<std::size_t>(size))) {
        ZR_LOG_SRC(LOG_LEVEL_ERROR, kSource, "Script::ScriptEngine::LoadScript",
                   "Script engine: Refused precompiled script: %s", name.c_str());
        file.Close();
        return false;
    }
    if (size >= 0 && (bytes || size == 0)) {
        status = luaL_loadbuffer(m_state, bytes ? bytes : "", static_cast<std::size_t>(size), name.c_str());
        if (status == 0) status = lua_pcall(m_state, 0, 0, 0);
    }
    const bool loaded = status == 0;
    if (loaded) {
        C_Log::GetInstancePtr()->Log(LOG_OUT_FILE, LOG_LEVEL_NORMAL, kSource, kLoadedScriptLine,
                                     "Script::ScriptEngine::LoadScript", "Script engine: Loaded script: %s",
                                     name.c_str());
    } else {
        const std::string error =
            lua_gettop(m_state) > top ? TopText(m_state) : std::string("the script's bytes could not be read");
        C_Log::GetInstancePtr()->Log(LOG_OUT_FILE, LOG_LEVEL_ERROR, kSource, kFailedScriptLine,
                                     "Script::ScriptEngine::LoadScript", "Script engine: Failed loading script: %s",
                                     error.c_str());
    }
    // The error message stays on the stack after a failure; a long run of failures must not fill it.
    lua_settop(m_state, top);
    file.Close();
    return loaded;
}

void ScriptEngine::HoldStateReferences() {
    lua_pushcfunction(m_state, &GetField);
    m_getFieldRef = luaL_ref(m_state, LUA_REGISTRYINDEX);
}

int ScriptEngine::ProtectedCall(int arguments, int results) {
    const int status = lua_pcall(m_state, arguments, results, 0);
    if (status != 0) {
        // What the error handler did, without pushing one on every call: the text is kept and the
        // error value is nil, as a handler returning nothing leaves it.
        m_lastError = TopText(m_state);
        lua_pop(m_state, 1);
        lua_pushnil(m_state);
    }
    return status;
}

bool ScriptEngine::PushTableFunction(const char* tableName, const char* functionName) {
    lua_State* state = m_state;
    const int top = lua_gettop(state);
    const int table = top + 1;
    // Raw accesses cannot raise: a strict-globals metatable or a missing table must not reach the
    // panic function, which would end the process.
    lua_pushstring(state, OrEmpty(tableName));
    lua_rawget(state, LUA_GLOBALSINDEX);
    const int kind = lua_type(state, table);
    bool hasMetatable = false;
    if (kind == LUA_TTABLE || kind == LUA_TUSERDATA) {
        hasMetatable = lua_getmetatable(state, table) != 0;
        if (hasMetatable) lua_pop(state, 1);
    }
    if (kind == LUA_TTABLE && !hasMetatable) {
        lua_pushstring(state, OrEmpty(functionName));
        lua_rawget(state, table);
        return true;
    }
    if (hasMetatable) {
        // The lookup may run an __index metamethod (an inherited handler): protected, reported
        // like a failed call.
        lua_rawgeti(state, LUA_REGISTRYINDEX, m_getFieldRef);
        lua_pushvalue(state, table);
        lua_pushstring(state, OrEmpty(functionName));
        if (ProtectedCall(2, 1) == 0) return true;
        const luabind::error error(state);
        LogErrorMessage(&error, tableName, nullptr, functionName);
    } else {
        LogErrorMessage(nullptr, tableName, nullptr, functionName);
    }
    lua_settop(state, top);
    return false;
}

void ScriptEngine::CallTableFunction(const char* tableName, const char* functionName) {
    if (!m_state) {
        ZR_LOG_SRC(LOG_LEVEL_ERROR, kSource, "Script::ScriptEngine::CallTableFunction",
                   "Script engine: No Lua state to call %s.%s", OrEmpty(tableName), OrEmpty(functionName));
        return;
    }
    lua_State* state = m_state;
    const int top = lua_gettop(state);
    if (!PushTableFunction(tableName, functionName)) return;
    // As a method: the table is the only argument.
    lua_pushvalue(state, top + 1);
    if (ProtectedCall(1, 0) != 0) {
        const luabind::error error(state);
        LogErrorMessage(&error, tableName, nullptr, functionName);
    }
    lua_settop(state, top);
}

bool ScriptEngine::CallTableFunction(const char* tableName, const char* functionName, double* result) {
    if (!m_state) {
        ZR_LOG_SRC(LOG_LEVEL_ERROR, kSource, "Script::ScriptEngine::CallTableFunction",
                   "Script engine: No Lua state to call %s.%s", OrEmpty(tableName), OrEmpty(functionName));
        return false;
    }
    lua_State* state = m_state;
    const int top = lua_gettop(state);
    if (!PushTableFunction(tableName, functionName)) return false;
    lua_pushvalue(state, top + 1);
    if (ProtectedCall(1, 1) != 0) {
        const luabind::error error(state);
        LogErrorMessage(&error, tableName, nullptr, functionName);
        lua_settop(state, top);
        return false;
    }
    if (!result) {
        lua_settop(state, top);
        return true;
    }
    const bool number = lua_type(state, -1) == LUA_TNUMBER;
    if (number) *result = lua_tonumber(state, -1);
    lua_settop(state, top);
    // A handler that answers nothing, or not a number, is reported like a call that failed.
    if (!number) LogErrorMessage(nullptr, tableName, nullptr, functionName);
    return number;
}

void ScriptEngine::LogErrorMessage(const luabind::error* error, const char* scope, const char* method,
                                   const char* function) {
    std::ostringstream text;
    lua_State* errorState = error ? error->state() : nullptr;
    if (error) {
        text << error->what();
        if (errorState && lua_gettop(errorState) > 0 && lua_isstring(errorState, -1)) {
            text << " : " << TopText(errorState);
        }
        text << " calling ";
    } else {
        text << "Win32 Exception in Lua code calling ";
    }
    if (scope) {
        text << scope;
        if (function)
            text << '.' << function;
        else
            text << ':' << OrEmpty(method);
    } else if (function) {
        text << function;
    }
    text << '\n';
    if (error) {
        text << "Last Lua error: " << m_lastError;
        m_lastError.clear();
    } else {
        text << "This is probably produced by an access to an invalid table or because the function does not "
                "return any value.";
    }
    const std::string message = text.str();
    C_Log::GetInstancePtr()->Log(LOG_OUT_FILE, LOG_LEVEL_ERROR, kSource, kErrorMessageLine,
                                 "Script::ScriptEngine::LogErrorMessage", "%s", message.c_str());
    if (errorState && lua_gettop(errorState) > 0) lua_pop(errorState, 1);
}

bool ScriptEngine::ConnectToDebugger() {
    if (m_debuggerConnected) return false;
    if (QDEDebugClient_Initialize(m_state) != 0) {
        C_Log::GetInstancePtr()->Log(LOG_OUT_FILE, LOG_LEVEL_ERROR, kSource, kDebugInitLine,
                                     "Script::ScriptEngine::ConnectToDebugger", "Error initializing debug engine");
        return false;
    }
    if (QDEDebugClient_Connect(nullptr, kDebuggerPort) != 0) {
        C_Log::GetInstancePtr()->Log(LOG_OUT_FILE, LOG_LEVEL_ERROR, kSource, kDebugConnectLine,
                                     "Script::ScriptEngine::ConnectToDebugger", "Error connecting to debug server");
        // The client must not keep a state that may be closed before the next attempt.
        QDEDebugClient_Shutdown();
        return false;
    }
    m_debuggerConnected = true;
    return true;
}

}  // namespace Script
