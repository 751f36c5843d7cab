// The program's one Lua 5.1 state, with the standard libraries and luabind: it loads the scripts
// that script configuration files name, calls functions of script tables, and turns every script
// failure into one error line of the log. With script debugging on it attaches the state to the
// remote Lua debugger.
//
// Start-up and every mode entry: Init (DEBUG_SCRIPTS), the binding registrations on GetLuaState,
// then LoadConfigFile (kMANConfigFile) and LoadConfigFile (kRTSConfigFile). Global release: Release.
#pragma once

#include <cstdint>
#include <string>

#include "Services/Singleton.h"
#include "Comun/XMLParser.h"

struct lua_State;

namespace luabind {
namespace adl {
class object;
}
using adl::object;
class error;
}  // namespace luabind

namespace Script {

class ScriptEngine : public CXMLParser, public ISingletonStatic<ScriptEngine> {
    friend class ISingletonStatic<ScriptEngine>;

public:
    // The two script configuration files of the program.
    static constexpr const char* kMANConfigFile = "Tables\\Scripts\\MANScriptsConfigFile.xml";
    static constexpr const char* kRTSConfigFile = "Tables\\Scripts\\RTSScriptsConfigFile.xml";
    // Scripts come from "data_files\scripts.dat" (or the loose tree), named "Scripts\" + FileName.
    static constexpr int kScriptsSlot = 40;
    static constexpr const char* kScriptsFolder = "Scripts\\";
    static constexpr int kDebuggerPort = 7550;

    ~ScriptEngine() override;

    // Creates the state if there is none; with debug also attaches the debugger.
    void Init(bool debug);
    // Detaches the debugger and closes the state; nothing without a state.
    void Release();
    // A fresh state (Release then Init without debugger); with the debugger attached, only a full
    // garbage collection, so that the debugger stays attached to the same state.
    void Clear();
    // Loads every script the configuration file names, in file order. The parse result; each
    // script reports its own failure and the file goes on with the next.
    bool LoadConfigFile(const char* fileName);
    // Compiles and runs one script of the scripts pack; true on success.
    bool LoadScript(const char* path);
    // Calls tableName.functionName(tableName) for the global table tableName. Failures are
    // logged, never returned or thrown.
    void CallTableFunction(const char* tableName, const char* functionName);
    // The same call for a handler answering a number: true with *result set when the function
    // ran and returned a number; a failure or any other result is logged and answers false.
    // Without result only the call itself must succeed.
    bool CallTableFunction(const char* tableName, const char* functionName, double* result);
    // Logs the error line of a failed script call. error is the binding layer's exception (null
    // for any other failure); scope, method and function name what was called. The error value
    // the binding layer leaves on its state's stack is taken off once reported.
    void LogErrorMessage(const luabind::error* error, const char* scope, const char* method, const char* function);
    // True when newly attached; false when already attached or when the debugger is unreachable.
    bool ConnectToDebugger();

    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue) override;

    // The state the bindings are registered on; null before Init.
    lua_State* GetLuaState() const { return m_state; }
    bool IsDebuggerConnected() const { return m_debuggerConnected; }
    // The last Lua error text the error callback saw, until it is reported.
    const std::string& GetLastError() const { return m_lastError; }

private:
    ScriptEngine();

    // Panic function and luabind's pcall callback: keeps the error text, returns nothing.
    static int ErrorCallback(lua_State* state);

    // Pushes the error handler, the table and its function above the top, ready for the call;
    // false (stack as before, failure logged) when the function cannot be reached.
    bool PushTableFunction(const char* tableName, const char* functionName);
    // lua_pcall of the function under its arguments; on failure the error text is kept as the
    // last error and the error value on the stack is nil.
    int ProtectedCall(int arguments, int results);
    // Creates the registry references of a new state.
    void HoldStateReferences();

    lua_State* m_state = nullptr;
    // Registry reference of the current state's protected field getter: the calls made a thousand
    // times a frame push it instead of building closures or binding objects.
    int m_getFieldRef = -1;
    std::string m_lastError;
    bool m_debuggerConnected = false;
};

}  // namespace Script
