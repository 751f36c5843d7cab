// The engine's calls of script table functions: the number a handler answers, handlers inherited
// through __index or replaced by scripts, the failures it reports, and a call that costs the state
// no memory.
#include <gtest/gtest.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <string>

#include "ScriptTestSupport.h"

namespace {

// Lua chunks define tables of handlers, and CallTableFunction then calls them by table and
// function name, with an optional double for the answer. The tests compare its return value, that
// number, the log text, the Lua stack height and, at the end, the state's memory in bytes. Names
// are looked up among the globals, so Run has to define a table before the call that uses it.
class TableCallTest : public scripttest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Engine()->Init(false);
    }
    void Run(const char* chunk) {
        // A failed ASSERT leaves this helper only; the test that called it goes on.
        ASSERT_EQ(luaL_dostring(L(), chunk), 0) << lua_tostring(L(), -1);
    }
};

TEST_F(TableCallTest, TheNumberOfAHandlerAndWhatCountsAsAFailure) {
    // Base and Child hold separate counters, which shows later which table was passed as self.
    // Guarded raises its error from __index, so the lookup fails before any handler runs.
    Run(R"(
        Base = { calls = 0 }
        function Base:Order() self.calls = self.calls + 1 return 7.5 end
        Child = setmetatable({ calls = 0 }, { __index = Base })
        T = {}
        function T:Nothing() end
        function T:Text() return 'x' end
        function T:Fail() error('broken') end
        Guarded = setmetatable({}, { __index = function(_, key) error('no field ' .. key) end })
    )");
    struct Case {
        const char* table;
        const char* function;
        bool called;
        double value;
        // Null means the call must log nothing; otherwise the text must occur in what was logged
        // since MarkLog.
        const char* logged;
    };
    const std::string probably =
        "\nThis is probably produced by an access to an invalid table or because the function does not return "
        "any value.";
    // Errors raised while fetching or running a function are logged with Lua's own text. An answer
    // that is not a number, or an absent table, gives the other message.
    const Case cases[] = {
        {"Base", "Order", true, 7.5, nullptr},
        {"Child", "Order", true, 7.5, nullptr},
        {"T", "Nothing", false, -1, "Win32 Exception in Lua code calling T.Nothing\n"},
        {"T", "Text", false, -1, "Win32 Exception in Lua code calling T.Text\n"},
        {"T", "Fail", false, -1, "lua runtime error calling T.Fail\nLast Lua error: [string \""},
        {"T", "Missing", false, -1, "lua runtime error calling T.Missing\nLast Lua error: attempt to call a nil value"},
        {"Guarded", "F", false, -1, "lua runtime error calling Guarded.F\nLast Lua error: "},
        {"Absent", "F", false, -1, "Win32 Exception in Lua code calling Absent.F\n"},
    };
    for (const Case& c : cases) {
        MarkLog();
        // Failing cases expect -1 too, so a failed call must leave no other number here.
        double value = -1;
        EXPECT_EQ(Engine()->CallTableFunction(c.table, c.function, &value), c.called) << c.table << '.' << c.function;
        EXPECT_EQ(value, c.value) << c.table << '.' << c.function;
        if (c.logged)
            EXPECT_NE(LogText().find(c.logged), std::string::npos) << LogText();
        else
            EXPECT_EQ(LogText(), "");
        // Checked after failures as well, since values left on an error path would pile up.
        EXPECT_EQ(lua_gettop(L()), 0);
    }
    // The inherited handler ran on the table it was called for.
    EXPECT_EQ(scripttest::FieldNumber(L(), "Child", "calls"), 1);
    // Had Child's call run on Base, this would be 2 and Child's count 0.
    EXPECT_EQ(scripttest::FieldNumber(L(), "Base", "calls"), 1);
    // Without a result only the call must succeed.
    EXPECT_TRUE(Engine()->CallTableFunction("T", "Nothing", nullptr));
    EXPECT_FALSE(Engine()->CallTableFunction("T", "Fail", nullptr));
}

TEST_F(TableCallTest, AReplacedHandlerOrTableIsTheOneCalled) {
    Run("T = {} function T:H() return 1 end");
    double value = 0;
    ASSERT_TRUE(Engine()->CallTableFunction("T", "H", &value));
    EXPECT_EQ(value, 1);
    Run("function T:H() return 2 end");
    ASSERT_TRUE(Engine()->CallTableFunction("T", "H", &value));
    EXPECT_EQ(value, 2);
    // The global now names another table; a reference kept to the old one would still answer 2.
    Run("T = { H = function() return 3 end }");
    ASSERT_TRUE(Engine()->CallTableFunction("T", "H", &value));
    EXPECT_EQ(value, 3);
    // A fresh state has its own tables.
    Engine()->Clear();
    Run("T = { H = function() return 4 end }");
    ASSERT_TRUE(Engine()->CallTableFunction("T", "H", &value));
    EXPECT_EQ(value, 4);
}

TEST_F(TableCallTest, ACallLeavesTheStateMemoryAsItWas) {
    // The handlers update a field that already exists, so they allocate nothing themselves.
    Run("T = { n = 0 } function T:Inc() self.n = self.n + 1 return self.n end "
        "Child = setmetatable({ n = 0 }, { __index = T })");
    double value = 0;
    // One call of each beforehand keeps first-use allocations out of the measurement and makes the
    // final counts 1 + 1000.
    Engine()->CallTableFunction("T", "Inc");
    Engine()->CallTableFunction("Child", "Inc", &value);
    lua_gc(L(), LUA_GCCOLLECT, 0);
    // With the collector stopped, garbage made in the loop stays in the count instead of being
    // freed unseen.
    lua_gc(L(), LUA_GCSTOP, 0);
    // Lua reports whole kilobytes and the remaining bytes separately: 23 and 100 would make 23652.
    const int before = lua_gc(L(), LUA_GCCOUNT, 0) * 1024 + lua_gc(L(), LUA_GCCOUNTB, 0);
    for (int i = 0; i < 1000; ++i) {
        Engine()->CallTableFunction("T", "Inc");
        Engine()->CallTableFunction("Child", "Inc", &value);
    }
    const int after = lua_gc(L(), LUA_GCCOUNT, 0) * 1024 + lua_gc(L(), LUA_GCCOUNTB, 0);
    lua_gc(L(), LUA_GCRESTART, 0);
    EXPECT_EQ(after, before);
    EXPECT_EQ(value, 1001);
    EXPECT_EQ(scripttest::FieldNumber(L(), "T", "n"), 1001);
}

}  // namespace
