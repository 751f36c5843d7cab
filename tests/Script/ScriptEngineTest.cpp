// The script engine over packs made by the pack tool and over the loose tree: state life cycle,
// configuration files, script failures, table-function calls and their error messages.
#include <gtest/gtest.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <luabind/luabind.hpp>

#include <string>
#include <vector>

#include "ScriptTestSupport.h"

namespace {

using scripttest::EngineFixture;
using scripttest::FieldNumber;
using scripttest::GlobalNumber;
using scripttest::GlobalString;

// Takes the script engine through its life cycle and compares log lines, error counts, Lua globals
// and stack height with what is expected. The usual path is that MakePacks writes scripts and a
// configuration into packs, Init makes the state, LoadConfigFile or LoadScript runs the scripts,
// and CallTableFunction calls into them. Scripts made by Recorder append their name to the global
// Order, which then tells what ran and in which sequence. MarkLog limits the log checks to what
// follows it. A stack height of 0 after a test's work shows that the engine popped whatever it
// pushed.
const char kSourcePrefix[] = "Script\\ScriptEngine";

// A configuration file listing the given FileName values, with one element of another kind.
std::string Config(const std::vector<std::string>& fileNames) {
    // The Note element has a FileName too, so a loader that went by the attribute instead of the
    // element's name would also load NotAScript.lua. Names go in unescaped and must hold no
    // characters special to XML.
    std::string text = "<?xml version=\"1.0\"?>\n<ScriptsConfig>\n";
    for (const std::string& name : fileNames) text += "\t<Script FileName=\"" + name + "\"/>\n";
    text += "\t<Note FileName=\"NotAScript.lua\"/>\n</ScriptsConfig>\n";
    return text;
}

// A script that records its name in the global Order.
std::string Recorder(const std::string& name) { return "Order = (Order or \"\") .. \"" + name + ",\"\n"; }

// Counts matches that do not overlap, because the search goes on behind the last one: "aaaa" holds
// "aa" twice. part must not be empty, since an empty match would never move the search forward.
int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

class ScriptEngineTest : public EngineFixture {};

TEST_F(ScriptEngineTest, InitCreatesOneStateWithTheLibrariesAndLuabind) {
    ASSERT_EQ(L(), nullptr);
    Engine()->Init(false);
    lua_State* state = L();
    ASSERT_NE(state, nullptr);
    // The global class is luabind's, for defining classes in Lua; the other names are Lua's
    // standard libraries.
    for (const char* name : {"string", "table", "math", "io", "os", "debug", "package", "coroutine", "class"}) {
        lua_getglobal(state, name);
        EXPECT_FALSE(lua_isnil(state, -1)) << name;
        lua_pop(state, 1);
    }
    // A second Init keeps the state and only logs.
    Engine()->Init(true);
    // The state is kept even though Init now asks for debugging, and the lines expected below
    // include no attempt to connect.
    EXPECT_EQ(L(), state);
    EXPECT_FALSE(Engine()->IsDebuggerConnected());
    Engine()->Release();
    EXPECT_EQ(L(), nullptr);
    Engine()->Release();  // nothing to release: no line

    const std::vector<std::string> expected = {
        "(37) : Script::ScriptEngine::Init : Script engine: Initializing",
        "(61) : Script::ScriptEngine::Init : Script engine: Correctly initialized",
        "(37) : Script::ScriptEngine::Init : Script engine: Initializing",
        "(61) : Script::ScriptEngine::Init : Script engine: Correctly initialized",
        "(70) : Script::ScriptEngine::Release : Script engine: Releasing",
        "(82) : Script::ScriptEngine::Release : Script engine: Correctly released",
    };
    EXPECT_EQ(EngineLines(), expected);
}

TEST_F(ScriptEngineTest, AConfigFileLoadsItsScriptsInFileOrder) {
    // The configuration lists C, A, B while the pack is given A, B, C, so Order can only come out
    // right if the configuration decides. NotAScript.lua really is in the pack: taking the Note
    // element for a script would add X.
    MakePacks({{"A.lua", Recorder("A")}, {"B.lua", Recorder("B")}, {"C.lua", Recorder("C")},
               {"NotAScript.lua", Recorder("X")}},
              {{"Scripts/Test.xml", Config({"C.lua", "A.lua", "B.lua"})}});
    Engine()->Init(false);
    MarkLog();
    EXPECT_TRUE(Engine()->LoadConfigFile("Tables\\Scripts\\Test.xml"));
    EXPECT_EQ(GlobalString(L(), "Order"), "C,A,B,");
    const std::vector<std::string> expected = {
        "Script\\ScriptEngine(324) : Script::ScriptEngine::LoadConfigFile : Script engine: Loading config file: "
        "Tables\\Scripts\\Test.xml",
        "Script\\ScriptEngine(170) : Script::ScriptEngine::LoadScript : Script engine: Loaded script: Scripts\\C.lua",
        "Script\\ScriptEngine(170) : Script::ScriptEngine::LoadScript : Script engine: Loaded script: Scripts\\A.lua",
        "Script\\ScriptEngine(170) : Script::ScriptEngine::LoadScript : Script engine: Loaded script: Scripts\\B.lua",
        "(328) : Script::ScriptEngine::LoadConfigFile : Script engine: Config file correctly loaded",
    };
    EXPECT_EQ(EngineLines(), expected);
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(ScriptEngineTest, AMissingOrBrokenConfigFileStillEndsWithItsLine) {
    // Broken.xml stops at a lone < after a complete Script element, so the parser has already
    // delivered A.lua when it meets the error.
    MakePacks({{"A.lua", Recorder("A")}}, {{"Scripts/Broken.xml", "<ScriptsConfig>\n<Script FileName=\"A.lua\"/>\n<"}});
    Engine()->Init(false);
    MarkLog();
    EXPECT_FALSE(Engine()->LoadConfigFile("Tables\\Scripts\\Missing.xml"));
    EXPECT_FALSE(Engine()->LoadConfigFile("Tables\\Scripts\\Broken.xml"));
    // What came before the XML error has had its effect.
    EXPECT_EQ(GlobalString(L(), "Order"), "A,");
    // The closing line is logged whatever the outcome, once for each of the two failing loads;
    // only the return value tells that they failed.
    EXPECT_EQ(Count(LogText(), "(328) : Script::ScriptEngine::LoadConfigFile : Script engine: Config file correctly loaded\n"),
              2);
}

TEST_F(ScriptEngineTest, PathsWithADoubledBackslashLoseOneOfIt) {
    // The configured name starts with a backslash of its own, so behind the folder it becomes
    // Scripts\\Lead.lua, with the doubled backslash that has to be folded.
    MakePacks({{"Lead.lua", Recorder("Lead")}, {"Sub/Deep.lua", Recorder("Deep")}},
              {{"Scripts/Test.xml", Config({"\\Lead.lua"})}});
    Engine()->Init(false);
    MarkLog();
    Engine()->LoadConfigFile("Tables\\Scripts\\Test.xml");
    EXPECT_EQ(GlobalString(L(), "Order"), "Lead,");
    EXPECT_NE(LogText().find("Script engine: Loaded script: Scripts\\Lead.lua\n"), std::string::npos) << LogText();

    // Only the first doubled backslash is folded.
    struct Case {
        const char* path;
        bool loads;
    };
    // Each backslash is written twice in C++ source: the first path is Scripts\\Sub\Deep.lua and
    // folds to Scripts\Sub\Deep.lua. The third is doubled in two places; folding the first leaves
    // Scripts\Sub\\Deep.lua, which finds nothing. An empty and a null path have to fail the same
    // quiet way.
    for (const Case& c : {Case{"Scripts\\\\Sub\\Deep.lua", true}, Case{"Scripts\\Sub\\\\Deep.lua", true},
                          Case{"Scripts\\\\Sub\\\\Deep.lua", false}, Case{"Scripts\\Nothing.lua", false},
                          Case{"", false}, Case{nullptr, false}}) {
        EXPECT_EQ(Engine()->LoadScript(c.path), c.loads) << (c.path ? c.path : "(null)");
    }
    // Lead comes from the configuration, and each of the two cases that load adds one Deep.
    EXPECT_EQ(GlobalString(L(), "Order"), "Lead,Deep,Deep,");
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(ScriptEngineTest, AFailingScriptIsLoggedAndTheNextOneStillLoads) {
    // Four ways to fail, with a good script last: an error at compile time, one at run time with
    // text, a file that is not in the pack, and an error value that is a table.
    MakePacks({{"Syntax.lua", "Broken = true\nx = = 1\n"},
               {"Runtime.lua", "Ran = true\n\nerror(\"deliberate failure\")\n"},
               {"Table.lua", "error({})\n"},
               {"Good.lua", Recorder("Good")}},
              {{"Scripts/Test.xml", Config({"Syntax.lua", "Runtime.lua", "Missing.lua", "Table.lua", "Good.lua"})}});
    Engine()->Init(false);
    const int errors = C_Log::GetInstancePtr()->GetErrorCount();
    MarkLog();
    Engine()->LoadConfigFile("Tables\\Scripts\\Test.xml");

    EXPECT_EQ(GlobalString(L(), "Order"), "Good,");
    // A compile failure runs nothing; a run failure keeps what ran before the error.
    EXPECT_EQ(GlobalString(L(), "Broken"), "<none>");
    lua_getglobal(L(), "Ran");
    EXPECT_TRUE(lua_toboolean(L(), -1));
    lua_pop(L(), 1);

    const std::string failed =
        std::string(kSourcePrefix) + "(176) : Script::ScriptEngine::LoadScript : Script engine: Failed loading script: ";
    const std::string log = LogText();
    // Lua shows a chunk name without a leading @ or = as [string "..."], followed by the line: 2
    // for the second = in Syntax.lua, 3 for the error call below the blank line in Runtime.lua.
    EXPECT_NE(log.find(failed + "[string \"Scripts\\Syntax.lua\"]:2: unexpected symbol near '='\n"), std::string::npos)
        << log;
    EXPECT_NE(log.find(failed + "[string \"Scripts\\Runtime.lua\"]:3: deliberate failure\n"), std::string::npos) << log;
    // error({}) carries no text, so the message names the type of the value instead.
    EXPECT_NE(log.find(failed + "(error object is a table value)\n"), std::string::npos) << log;
    // A missing script is only reported by the data files.
    EXPECT_EQ(Count(log, "Missing.lua"), 1);
    // One error each for Syntax.lua, Runtime.lua and Table.lua; Missing.lua has its log line but
    // does not raise this count.
    EXPECT_EQ(C_Log::GetInstancePtr()->GetErrorCount() - errors, 3);
    EXPECT_EQ(Count(log, "Script engine: Loaded script: "), 1);
    // Failures leave nothing on the stack.
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(ScriptEngineTest, ManyFailuresKeepTheStackBalanced) {
    MakePacks({{"Runtime.lua", "error('again')\n"}, {"T.lua", "T = {}\nfunction T:Fail() error('x') end\n"}}, {});
    Engine()->Init(false);
    ASSERT_TRUE(Engine()->LoadScript("Scripts\\T.lua"));
    // Each round fails in four ways: a script that raises, a method that raises, an absent table
    // and an absent method. If one of them left a single value behind, the height at the end would
    // be 500.
    for (int i = 0; i < 500; ++i) {
        EXPECT_FALSE(Engine()->LoadScript("Scripts\\Runtime.lua"));
        Engine()->CallTableFunction("T", "Fail");
        Engine()->CallTableFunction("Nope", "Fail");
        Engine()->CallTableFunction("T", "Nope");
    }
    EXPECT_EQ(lua_gettop(L()), 0);
}

const char kTableScript[] =
    "T = { n = 0 }\n"
    "function T:Inc() self.n = self.n + 1 end\n"
    "function T:Fail() error('boom') end\n"
    "function T:Raise() error({}) end\n"
    "function T:Self() Seen = (self == T) end\n"
    "Number = 5\n"
    "Base = {}\n"
    "function Base:Inc() self.n = self.n + 1 end\n"
    "Derived = setmetatable({ n = 0 }, { __index = Base })\n"
    "Guarded = setmetatable({}, { __index = function(t, k) error('no field ' .. k) end })\n";

TEST_F(ScriptEngineTest, CallTableFunctionCallsAMethodOfAGlobalTable) {
    MakePacks({{"T.lua", kTableScript}}, {});
    Engine()->Init(false);
    ASSERT_TRUE(Engine()->LoadScript("Scripts\\T.lua"));
    const int errors = C_Log::GetInstancePtr()->GetErrorCount();
    for (int i = 0; i < 3; ++i) Engine()->CallTableFunction("T", "Inc");
    EXPECT_EQ(FieldNumber(L(), "T", "n"), 3.0);
    // Self compares its self with T and leaves the answer in Seen, which shows that the table
    // itself is passed as the first argument.
    Engine()->CallTableFunction("T", "Self");
    lua_getglobal(L(), "Seen");
    EXPECT_TRUE(lua_toboolean(L(), -1));
    lua_pop(L(), 1);
    // Methods found through a metatable's __index table.
    Engine()->CallTableFunction("Derived", "Inc");
    // Inc is found in Base, but self is Derived, so it is Derived's own n that goes from 0 to 1.
    EXPECT_EQ(FieldNumber(L(), "Derived", "n"), 1.0);
    EXPECT_EQ(C_Log::GetInstancePtr()->GetErrorCount(), errors);
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(ScriptEngineTest, FailedTableFunctionCallsLogOneComposedMessage) {
    const std::string chunk = "[string \"Scripts\\T.lua\"]:";
    const char* invalid =
        "\nThis is probably produced by an access to an invalid table or because the function does not return any "
        "value.";
    struct Case {
        const char* table;
        const char* function;
        std::string message;
    };
    // Once the table is found, the Lua error is reported, whether it comes from the method, from
    // calling nil or a number, or from __index. Where the global is no table, as with Missing
    // (nil) and Number (5), the text about an invalid table follows instead. string.len receives
    // the table string as its first argument, as a method would, hence the complaint about a
    // table.
    const std::vector<Case> cases = {
        {"T", "Fail", "lua runtime error calling T.Fail\nLast Lua error: " + chunk + "3: boom"},
        {"T", "Raise", "lua runtime error calling T.Raise\nLast Lua error: (error object is a table value)"},
        {"T", "Missing", "lua runtime error calling T.Missing\nLast Lua error: attempt to call a nil value"},
        {"T", "n", "lua runtime error calling T.n\nLast Lua error: attempt to call a number value"},
        {"Guarded", "F", "lua runtime error calling Guarded.F\nLast Lua error: " + chunk + "10: no field F"},
        {"Missing", "F", std::string("Win32 Exception in Lua code calling Missing.F") + invalid},
        {"Number", "F", std::string("Win32 Exception in Lua code calling Number.F") + invalid},
        {"string", "len", "lua runtime error calling string.len\nLast Lua error: bad argument #1 to '?' (string "
                          "expected, got table)"},
    };
    MakePacks({{"T.lua", kTableScript}}, {});
    Engine()->Init(false);
    ASSERT_TRUE(Engine()->LoadScript("Scripts\\T.lua"));
    for (const Case& c : cases) {
        MarkLog();
        const int errors = C_Log::GetInstancePtr()->GetErrorCount();
        Engine()->CallTableFunction(c.table, c.function);
        const std::string expected =
            std::string(kSourcePrefix) + "(310) : Script::ScriptEngine::LogErrorMessage : " + c.message + "\n";
        const std::string log = LogText();
        EXPECT_NE(log.find(expected), std::string::npos) << c.table << "." << c.function << "\n" << log;
        // One failed call is one error, not one for the Lua failure and another for the report.
        EXPECT_EQ(C_Log::GetInstancePtr()->GetErrorCount() - errors, 1) << c.table << "." << c.function;
        // The report uses up the stored error text, so a later failure cannot repeat it.
        EXPECT_EQ(Engine()->GetLastError(), "") << c.table << "." << c.function;
        EXPECT_EQ(lua_gettop(L()), 0) << c.table << "." << c.function;
    }
}

TEST_F(ScriptEngineTest, StrictGlobalsDoNotTurnAMissingTableIntoAPanic) {
    // Once this script has run, merely looking up an absent global raises a Lua error. If the
    // engine read the table's name outside a protected call, that error would reach Lua's panic
    // function and end the process. T is defined before the metatable is set, so it is found
    // without __index.
    MakePacks({{"Strict.lua",
                "T = { n = 0 }\nfunction T:Inc() self.n = self.n + 1 end\n"
                "setmetatable(_G, { __index = function(_, k) error('undeclared global ' .. tostring(k), 2) end })\n"}},
              {});
    Engine()->Init(false);
    ASSERT_TRUE(Engine()->LoadScript("Scripts\\Strict.lua"));
    Engine()->CallTableFunction("Undeclared", "Inc");
    // A declared table can still be called after the failed lookup.
    Engine()->CallTableFunction("T", "Inc");
    EXPECT_EQ(FieldNumber(L(), "T", "n"), 1.0);
    EXPECT_NE(LogText().find("Win32 Exception in Lua code calling Undeclared.Inc\n"), std::string::npos);
}

// Makes the error callback see text, as a failed binding-layer call does.
void SetLastError(lua_State* state, const char* text) {
    lua_pushstring(state, text);
    // Level 0 keeps Lua from putting a position in front of the message, so the callback sees
    // exactly text. The argument was pushed before the chunk; lua_insert then moves the chunk
    // below it, as a call needs the function first.
    ASSERT_EQ(luaL_loadstring(state, "error(..., 0)"), 0);
    lua_insert(state, -2);
    // luabind's own pcall is used because it installs the registered error callback; a plain
    // lua_pcall without a handler would leave the last error unset.
    ASSERT_NE(luabind::detail::pcall(state, 1, 0), 0);
    lua_pop(state, 1);  // the callback returns nothing: the error value is nil
}

TEST_F(ScriptEngineTest, LogErrorMessageComposesTheText) {
    Engine()->Init(false);
    lua_State* state = L();
    const char* probably =
        "This is probably produced by an access to an invalid table or because the function does not return any "
        "value.";
    // What lies on top of the stack when the luabind::error is built; kNoError stands for a report
    // without any error object.
    enum Top { kNoError, kNil, kString, kNumber, kTable };
    struct Case {
        Top top;
        const char* scope;
        const char* method;
        const char* function;
        std::string expected;
    };
    // With an error object, a string or number on top is worked into the first line, while nil and
    // a table add nothing; the second line is the text the callback stored. The name is Scope.Func
    // whenever a function is given, even beside a method, Scope:Method with a method only, and
    // Func without a scope. Without an error object the stored text is not mentioned, and a scope
    // alone gives Scope: with nothing after the colon.
    const std::vector<Case> cases = {
        {kNil, "Scope", nullptr, "Func", "lua runtime error calling Scope.Func\nLast Lua error: kept"},
        {kString, "Scope", nullptr, "Func", "lua runtime error : top text calling Scope.Func\nLast Lua error: kept"},
        {kNumber, "Scope", nullptr, "Func", "lua runtime error : 42 calling Scope.Func\nLast Lua error: kept"},
        {kTable, "Scope", nullptr, "Func", "lua runtime error calling Scope.Func\nLast Lua error: kept"},
        {kString, "Scope", "Method", nullptr, "lua runtime error : top text calling Scope:Method\nLast Lua error: kept"},
        {kString, "Scope", "Method", "Func", "lua runtime error : top text calling Scope.Func\nLast Lua error: kept"},
        {kNil, nullptr, "Method", "Func", "lua runtime error calling Func\nLast Lua error: kept"},
        {kNil, nullptr, nullptr, nullptr, "lua runtime error calling \nLast Lua error: kept"},
        {kNoError, "Scope", nullptr, "Func", std::string("Win32 Exception in Lua code calling Scope.Func\n") + probably},
        {kNoError, "Scope", nullptr, nullptr, std::string("Win32 Exception in Lua code calling Scope:\n") + probably},
        {kNoError, nullptr, nullptr, "Func", std::string("Win32 Exception in Lua code calling Func\n") + probably},
        {kNoError, nullptr, nullptr, nullptr, std::string("Win32 Exception in Lua code calling \n") + probably},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // Set anew for each case, because a report with an error object empties the stored text.
        SetLastError(state, "kept");
        MarkLog();
        if (c.top == kNoError) {
            Engine()->LogErrorMessage(nullptr, c.scope, c.method, c.function);
            // Without a binding error the last error stays for the next report.
            EXPECT_EQ(Engine()->GetLastError(), "kept") << i;
        } else {
            switch (c.top) {
                case kString: lua_pushstring(state, "top text"); break;
                case kNumber: lua_pushnumber(state, 42); break;
                case kTable: lua_newtable(state); break;
                default: lua_pushnil(state); break;
            }
            // Built while the pushed value is still on top, since that value is the error being
            // reported. Afterwards the stack must be empty again.
            const luabind::error error(state);
            Engine()->LogErrorMessage(&error, c.scope, c.method, c.function);
            EXPECT_EQ(Engine()->GetLastError(), "") << i;
        }
        EXPECT_EQ(lua_gettop(state), 0) << i;
        // The line break at the end belongs to the comparison: anything added behind the composed
        // text would fail the case.
        const std::string expected =
            std::string(kSourcePrefix) + "(310) : Script::ScriptEngine::LogErrorMessage : " + c.expected + "\n";
        EXPECT_NE(LogText().find(expected), std::string::npos) << i << "\n" << LogText();
    }
}

TEST_F(ScriptEngineTest, ClearWithoutDebuggerStartsAFreshState) {
    MakePacks({{"A.lua", Recorder("A")}}, {});
    Engine()->Clear();  // without a state: one is made
    ASSERT_NE(L(), nullptr);
    ASSERT_TRUE(Engine()->LoadScript("Scripts\\A.lua"));
    MarkLog();
    Engine()->Clear();
    // Only non-null is checked, as a new state may get the address of the closed one and comparing
    // pointers would prove nothing. The missing Order shows that the state is fresh.
    ASSERT_NE(L(), nullptr);
    EXPECT_EQ(GlobalString(L(), "Order"), "<none>");
    // Without a debugger, Clear is its own line followed by the lines of a full Release and a full
    // Init.
    const std::vector<std::string> expected = {
        "(90) : Script::ScriptEngine::Clear : Script engine: Clearing",
        "(70) : Script::ScriptEngine::Release : Script engine: Releasing",
        "(82) : Script::ScriptEngine::Release : Script engine: Correctly released",
        "(37) : Script::ScriptEngine::Init : Script engine: Initializing",
        "(61) : Script::ScriptEngine::Init : Script engine: Correctly initialized",
    };
    EXPECT_EQ(EngineLines(), expected);
    // The fresh state works like the first.
    ASSERT_TRUE(Engine()->LoadScript("Scripts\\A.lua"));
    EXPECT_EQ(GlobalString(L(), "Order"), "A,");
}

TEST_F(ScriptEngineTest, ReleaseThenInitAgainRunsTheScriptsAgain) {
    MakePacks({{"T.lua", kTableScript}}, {{"Scripts/Test.xml", Config({"T.lua"})}});
    // Each round runs the script again, which sets n to 0, and calls Inc once, so n is 1. If
    // scripts were remembered as loaded beyond Release, T would be missing from the second round
    // on.
    for (int round = 0; round < 3; ++round) {
        Engine()->Init(false);
        Engine()->LoadConfigFile("Tables\\Scripts\\Test.xml");
        Engine()->CallTableFunction("T", "Inc");
        EXPECT_EQ(FieldNumber(L(), "T", "n"), 1.0) << round;
        Engine()->Release();
        EXPECT_EQ(L(), nullptr);
    }
}

TEST_F(ScriptEngineTest, WithoutAStateNothingRunsAndNothingCrashes) {
    MakePacks({{"A.lua", Recorder("A")}}, {{"Scripts/Test.xml", Config({"A.lua"})}});
    const int errors = C_Log::GetInstancePtr()->GetErrorCount();
    EXPECT_FALSE(Engine()->LoadScript("Scripts\\A.lua"));
    Engine()->CallTableFunction("T", "F");
    Engine()->LoadConfigFile("Tables\\Scripts\\Test.xml");
    // The three calls add three errors between them, and none of them makes a state on its own.
    EXPECT_EQ(C_Log::GetInstancePtr()->GetErrorCount() - errors, 3);
    EXPECT_EQ(L(), nullptr);
}

TEST_F(ScriptEngineTest, LooseOnlyModeReadsConfigAndScriptsFromTheTree) {
    // Packs that would give other scripts must be ignored.
    MakePacks({{"A.lua", Recorder("Packed")}}, {{"Scripts/Test.xml", Config({"A.lua"})}});
    // If the packs were still consulted, Order would hold Packed instead of the loose names.
    CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
    Write("Scripts/A.lua", Recorder("LooseA"));
    // Lower case on disk against B.lua in the configuration: on a case-sensitive file system only
    // a lookup that ignores case finds it.
    Write("Scripts/b.lua", Recorder("LooseB"));
    Write("Tables/Scripts/Test.xml", Config({"A.lua", "B.lua"}));
    Engine()->Init(false);
    EXPECT_TRUE(Engine()->LoadConfigFile("Tables\\Scripts\\Test.xml"));
    // Names match the tree whatever their case.
    EXPECT_EQ(GlobalString(L(), "Order"), "LooseA,LooseB,");
}

TEST_F(ScriptEngineTest, AnEmptyScriptLoads) {
    MakePacks({{"Empty.lua", ""}}, {});
    Engine()->Init(false);
    // Zero bytes are a valid chunk; a loader that took them for a missing file would answer false
    // here.
    EXPECT_TRUE(Engine()->LoadScript("Scripts\\Empty.lua"));
}

// The bytes of a precompiled chunk that sets the global Ran, dumped by a plain state.
int AppendDump(lua_State*, const void* bytes, std::size_t size, void* out) {
    // lua_dump may deliver the chunk in several pieces, so each is appended, with its size given
    // because the bytes can include zeros. Returning 0 lets the dump go on.
    static_cast<std::string*>(out)->append(static_cast<const char*>(bytes), size);
    return 0;
}
// Compiles in a state of its own and never runs the chunk, so a Ran found in the engine's state
// means that the engine executed it. An empty result means that the state or the compilation
// failed.
std::string PrecompiledChunk() {
    lua_State* state = luaL_newstate();
    std::string bytes;
    if (state && luaL_loadstring(state, "Ran = true") == 0) lua_dump(state, &AppendDump, &bytes);
    if (state) lua_close(state);
    return bytes;
}

TEST_F(ScriptEngineTest, APrecompiledScriptFromThePacksIsRefusedWithALogLine) {
    const std::string chunk = PrecompiledChunk();
    // Makes sure the dump really is a binary chunk, which starts with the escape byte and Lua;
    // otherwise the refusal below would prove nothing.
    ASSERT_EQ(chunk.substr(0, 4), "\x1bLua");
    // Escape.lua shares only the first byte with a real dump, and that byte alone has to bring the
    // refusal.
    MakePacks({{"Pre.lua", chunk}, {"Escape.lua", "\x1b" "garbage"}, {"Good.lua", Recorder("Good")}}, {});
    Engine()->Init(false);
    const int errors = C_Log::GetInstancePtr()->GetErrorCount();
    MarkLog();
    EXPECT_FALSE(Engine()->LoadScript("Scripts\\Pre.lua"));
    EXPECT_FALSE(Engine()->LoadScript("Scripts\\Escape.lua"));
    EXPECT_TRUE(Engine()->LoadScript("Scripts\\Good.lua"));
    EXPECT_EQ(GlobalString(L(), "Ran"), "<none>");
    EXPECT_EQ(GlobalString(L(), "Order"), "Good,");
    const std::string log = LogText();
    EXPECT_NE(log.find("Script::ScriptEngine::LoadScript : Script engine: Refused precompiled script: Scripts\\Pre.lua\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Script engine: Refused precompiled script: Scripts\\Escape.lua\n"), std::string::npos) << log;
    // One error for each refused script; the good one adds none.
    EXPECT_EQ(C_Log::GetInstancePtr()->GetErrorCount() - errors, 2);
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(ScriptEngineTest, ScriptsCannotLoadPrecompiledChunksThroughTheBaseLibrary) {
    Engine()->Init(false);
    const std::string chunk = PrecompiledChunk();
    Write("mods/premod.lua", chunk);
    Write("mods/textmod.lua", "return 'text module'\n");
    // require puts the module name in place of the ?, so textmod is looked up as mods/textmod.lua.
    lua_pushstring(L(), (m_dir.Path() / "mods" / "?.lua").c_str());
    lua_setglobal(L(), "ModPath");
    Write("pre.out", chunk);
    // loadfile and dofile skip a first line that starts with #, so the file must still compile
    // when they are replaced or wrapped. FromFile counts its runs.
    Write("text.lua", "#!shebang line\nFromFile = (FromFile or 0) + 1\nreturn 7\n");
    // Pushed with its length, as the dump contains zero bytes at which lua_pushstring would stop.
    lua_pushlstring(L(), chunk.data(), chunk.size());
    lua_setglobal(L(), "Chunk");
    lua_pushstring(L(), (m_dir.Path() / "pre.out").c_str());
    lua_setglobal(L(), "PrePath");
    lua_pushstring(L(), (m_dir.Path() / "text.lua").c_str());
    lua_setglobal(L(), "TextPath");
    // Sends the binary chunk through loadstring (A), load (B), loadfile (C), dofile (D) and
    // require (H), and keeps each refusal's message. Text has to go on working along the same
    // ways: T1 to T4 and G. E checks that a syntax error keeps Lua's usual message, and F that
    // dofile without a name, which would read standard input, is refused.
    const char* script =
        "local f, e = loadstring(Chunk)\n"
        "A = (f == nil) and e or 'ran'\n"
        "local sent = false\n"
        "f, e = load(function() if sent then return nil end sent = true return Chunk end)\n"
        "B = (f == nil) and e or 'ran'\n"
        "f, e = loadfile(PrePath)\n"
        "C = (f == nil) and e or 'ran'\n"
        "local ok\n"
        "ok, e = pcall(dofile, PrePath)\n"
        "D = ok and 'ran' or e\n"
        "T1 = loadstring('return 1 + 2')()\n"
        "local parts = { 'return ', '40 + 2' }\n"
        "local i = 0\n"
        "T2 = load(function() i = i + 1 return parts[i] end)()\n"
        "T3 = loadfile(TextPath)()\n"
        "T4 = dofile(TextPath)\n"
        "local g, m = loadstring('x = = 1', 'Broken')\n"
        "E = (g == nil) and m or 'loaded'\n"
        "ok, m = pcall(dofile)\n"
        "F = ok and 'ran' or m\n"
        "package.path = ModPath\n"
        "G = require('textmod')\n"
        "ok, m = pcall(require, 'premod')\n"
        "H = ok and 'ran' or m\n";
    ASSERT_EQ(luaL_dostring(L(), script), 0) << lua_tostring(L(), -1);
    EXPECT_EQ(GlobalString(L(), "Ran"), "<none>");
    EXPECT_EQ(GlobalString(L(), "A"), "precompiled chunks are not accepted");
    EXPECT_EQ(GlobalString(L(), "B"), "precompiled chunks are not accepted");
    // The functions that read files put the path in front of the message; loadstring and load have
    // none to give.
    EXPECT_EQ(GlobalString(L(), "C"), (m_dir.Path() / "pre.out").string() + ": precompiled chunks are not accepted");
    EXPECT_EQ(GlobalString(L(), "D"), (m_dir.Path() / "pre.out").string() + ": precompiled chunks are not accepted");
    EXPECT_EQ(GlobalNumber(L(), "T1"), 3);
    // The reader hands over 'return ' and '40 + 2' and then nil, which ends the chunk, so the
    // pieces are compiled together as return 40 + 2.
    EXPECT_EQ(GlobalNumber(L(), "T2"), 42);
    EXPECT_EQ(GlobalNumber(L(), "T3"), 7);
    EXPECT_EQ(GlobalNumber(L(), "T4"), 7);
    // text.lua ran twice, once through the function from loadfile and once through dofile.
    EXPECT_EQ(GlobalNumber(L(), "FromFile"), 2);
    EXPECT_EQ(GlobalString(L(), "E"), "[string \"Broken\"]:1: unexpected symbol near '='");
    EXPECT_EQ(GlobalString(L(), "F"), "reading a chunk from standard input is not allowed");
    EXPECT_EQ(GlobalString(L(), "G"), "text module");
    // require wraps the loader's message in text of its own, so only the part that matters is
    // searched for.
    EXPECT_NE(GlobalString(L(), "H").find("premod.lua: precompiled chunks are not accepted"), std::string::npos)
        << GlobalString(L(), "H");
}

}  // namespace
