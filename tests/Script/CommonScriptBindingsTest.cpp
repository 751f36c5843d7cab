// The common group as the scripts see it: the largest number, the point and its math, the random
// functions and the log; the text of an exception leaving bound code; registrations that fail.
#include <gtest/gtest.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <luabind/luabind.hpp>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "Script/ScriptBindings.h"
#include "ScriptTestSupport.h"

namespace {

using scripttest::GlobalNumber;
using scripttest::GlobalString;

// Evaluates small Lua chunks against the common bindings and reads the outcome back from Lua
// globals. SetUp has the engine make its state first, since there is none to register into before
// that. Run executes a chunk, and Number and Boolean build on it by assigning an expression to the
// global result and fetching that, so a script failure comes back as text to compare. The later
// tests bind code that throws and add registrars that fail, to follow those errors into scripts
// and the log.
class CommonScriptBindingsTest : public scripttest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Engine()->Init(false);
        RegisterCommonScriptBindings(L());
    }
    // Runs a chunk; its error text, empty on success.
    std::string Run(const std::string& chunk) {
        lua_State* state = L();
        // The || skips the call when the chunk does not compile; either failure leaves one value,
        // the error, on the stack. The = in front of the name makes Lua's messages say test
        // instead of [string "test"].
        if (luaL_loadbuffer(state, chunk.data(), chunk.size(), "=test") != 0 || lua_pcall(state, 0, 0, 0) != 0) {
            // lua_tostring gives null for an error value such as a table or nil, and a std::string
            // must not be built from null.
            std::string error = lua_tostring(state, -1) ? lua_tostring(state, -1) : "(no text)";
            lua_pop(state, 1);
            return error;
        }
        return {};
    }
    double Number(const std::string& expression) {
        EXPECT_EQ(Run("result = " + expression), "") << expression;
        return GlobalNumber(L(), "result");
    }
    bool Boolean(const std::string& expression) {
        EXPECT_EQ(Run("result = " + expression), "") << expression;
        lua_getglobal(L(), "result");
        const bool value = lua_toboolean(L(), -1) != 0;
        lua_pop(L(), 1);
        return value;
    }
};

TEST_F(CommonScriptBindingsTest, MaxFloatIsExactlyTheLargestDouble) {
    lua_getglobal(L(), "MAX_FLOAT");
    ASSERT_EQ(lua_type(L(), -1), LUA_TNUMBER);
    const double value = lua_tonumber(L(), -1);
    lua_pop(L(), 1);
    // Comparing bits pins the value exactly; one that had passed through a float or a shortened
    // decimal text would differ.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    EXPECT_EQ(bits, 0x7FEFFFFFFFFFFFFFull);
    EXPECT_EQ(value, DBL_MAX);
}

TEST_F(CommonScriptBindingsTest, VectorArithmeticMakesNewVectors) {
    // The table below reads a and b again after the operations, so an operator that changed its
    // operand would show: d is (1-1, 2-1, 3-1) = (0, 1, 2) while a must still be (1, 2, 3).
    ASSERT_EQ(Run("a = Vector3(1, 2, 3) b = Vector3(1, 1, 1) d = a - b "
                  "s = a + b n = -a m = a * 2 c = Vector3(a) z = Vector3()"),
              "");
    struct Case {
        const char* expression;
        double x, y, z;
    };
    const Case cases[] = {
        {"d", 0, 1, 2}, {"a", 1, 2, 3}, {"b", 1, 1, 1}, {"s", 2, 3, 4},
        {"n", -1, -2, -3}, {"m", 2, 4, 6}, {"c", 1, 2, 3}, {"z", 0, 0, 0},
    };
    for (const Case& c : cases) {
        const std::string e = c.expression;
        EXPECT_EQ(Number(e + ".x"), c.x) << e;
        EXPECT_EQ(Number(e + ".y"), c.y) << e;
        EXPECT_EQ(Number(e + ".z"), c.z) << e;
    }
    // rawequal compares identity and ignores any __eq, so equal contents cannot pass for the same
    // object.
    EXPECT_FALSE(Boolean("rawequal(a, d) or rawequal(b, d)"));
    // A copy is its own object.
    ASSERT_EQ(Run("c.x = 9"), "");
    EXPECT_EQ(Number("a.x"), 1.0);
    // The number goes on the right only.
    EXPECT_NE(Run("bad = 2 * a"), "");
}

TEST_F(CommonScriptBindingsTest, TheMapCellStartsAtZeroAndHoldsWholeNumbers) {
    ASSERT_EQ(Run("p = MpPto() q = MpPto() q.x = 12 q.z = -3"), "");
    EXPECT_EQ(Number("p.x"), 0.0);
    EXPECT_EQ(Number("p.z"), 0.0);
    EXPECT_EQ(Number("q.x"), 12.0);
    EXPECT_EQ(Number("q.z"), -3.0);
    EXPECT_EQ(Number("p.x"), 0.0) << "each cell is its own object";
}

TEST_F(CommonScriptBindingsTest, SafeNormalizeScalesOrFallsBackToUp) {
    struct Case {
        const char* vector;
        bool normalized;
        double x, y, z;
    };
    // (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8). A vector of length 0 or 1e-7 is too short
    // to scale: the answer is false and the vector becomes (0, 0, 1).
    const Case cases[] = {
        {"Vector3(0, 0, 0)", false, 0, 0, 1},
        {"Vector3(3, 0, 4)", true, 0.6, 0, 0.8},
        {"Vector3(0, 1e-7, 0)", false, 0, 0, 1},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Run(std::string("v = ") + c.vector + " ok = v:SafeNormalize()"), "");
        EXPECT_EQ(Boolean("ok"), c.normalized) << c.vector;
        EXPECT_NEAR(Number("v.x"), c.x, 1e-6) << c.vector;
        EXPECT_NEAR(Number("v.y"), c.y, 1e-6) << c.vector;
        EXPECT_NEAR(Number("v.z"), c.z, 1e-6) << c.vector;
    }
}

TEST_F(CommonScriptBindingsTest, TheFreeMathFunctions) {
    const double pi = 3.14159265358979;
    struct Case {
        const char* expression;
        double value;
    };
    // The angle runs on past pi, so (-1, 0, 0) gives 3 * pi / 2 and not -pi / 2; a vector without
    // x and z gives 0. Distance2D leaves y out: sqrt(3*3 + 4*4) = 5 despite the heights 9 and -9.
    const Case cases[] = {
        {"VectorAngleY(Vector3(1, 0, 0))", pi / 2},
        {"VectorAngleY(Vector3(0, 0, -1))", pi},
        {"VectorAngleY(Vector3(-1, 0, 0))", 3 * pi / 2},
        {"VectorAngleY(Vector3(0, 5, 0))", 0},
        {"Distance(Vector3(0, 0, 0), Vector3(2, 3, 6))", 7},
        {"Distance2D(Vector3(0, 9, 0), Vector3(3, -9, 4))", 5},
    };
    for (const Case& c : cases) EXPECT_NEAR(Number(c.expression), c.value, 1e-5) << c.expression;
    // The tolerance is exclusive: a difference of exactly 0.5 is not equal. 1, 1.5 and 0.5 are
    // exact in binary, so rounding cannot blur this case.
    EXPECT_FALSE(Boolean("Equal(1, 1.5, 0.5)"));
    EXPECT_TRUE(Boolean("Equal(1, 1.4, 0.5)"));
    EXPECT_TRUE(Boolean("Equal2D(Vector3(1, 0, 2), Vector3(1.1, 50, 2.1), 0.2)"));
    EXPECT_FALSE(Boolean("Equal2D(Vector3(1, 0, 2), Vector3(1.1, 0, 2.3), 0.2)"));
}

TEST_F(CommonScriptBindingsTest, GetRandomStaysInItsBoundsAndAnswersTheLowerOneWhenReversed) {
    ASSERT_EQ(Run("lo, hi = 100, 0 for i = 1, 200 do local r = GetRandom(3, 7) "
                  "lo = math.min(lo, r) hi = math.max(hi, r) end"),
              "");
    EXPECT_GE(GlobalNumber(L(), "lo"), 3);
    EXPECT_LE(GlobalNumber(L(), "hi"), 7);
    // A reversed range raises no Lua error: each call answers its first argument and logs one
    // error, hence the difference of 2.
    const int errors = C_Log::GetInstancePtr()->GetErrorCount();
    EXPECT_EQ(Number("GetRandom(5, 4)"), 5);
    EXPECT_EQ(Number("GetRandom(5, -20)"), 5);
    EXPECT_EQ(C_Log::GetInstancePtr()->GetErrorCount() - errors, 2);
    EXPECT_NE(LogText().find("GetRandom: upper bound 4 below lower bound 5"), std::string::npos);
}

TEST_F(CommonScriptBindingsTest, TheLogStubAndTheRandomizerClass) {
    const std::size_t before = LogText().size();
    EXPECT_EQ(Run("LogSingleton:OutputDebugString('nothing happens')"), "");
    EXPECT_EQ(LogText().size(), before);
    EXPECT_EQ(LogText().find("nothing happens"), std::string::npos);
    // Randomizer has no script constructor; the class is there for the units' generators.
    EXPECT_EQ(GlobalString(L(), "MAX_FLOAT").empty(), false);
    lua_getglobal(L(), "Randomizer");
    EXPECT_FALSE(lua_isnil(L(), -1));
    lua_pop(L(), 1);
}

TEST_F(CommonScriptBindingsTest, RegisteringAgainKeepsOneOfEachAndTheNumber) {
    // With MAX_FLOAT overwritten, a second registration that did nothing would leave 1 there. v
    // comes from before it and must still work with a vector made after: 3 - 1 = 2.
    ASSERT_EQ(Run("MAX_FLOAT = 1 v = Vector3(1, 2, 3)"), "");
    RegisterCommonScriptBindings(L());
    EXPECT_EQ(GlobalNumber(L(), "MAX_FLOAT"), DBL_MAX);
    EXPECT_EQ(Number("(v - Vector3(1, 1, 1)).z"), 2);
}

struct Thrower {
    int Fail() { throw std::runtime_error("inner detail"); }
    int Fine() { return 4; }
};
int ThrowingFree(int) { throw std::out_of_range("bitset"); }

// The comma joins the class and the function into one luabind scope; the inner parentheses keep it
// a single subscript argument.
void RegisterThrower(lua_State* state) {
    luabind::module(state)[(
        luabind::class_<Thrower>("Thrower")
            .def(luabind::constructor<>())
            .def("Fail", &Thrower::Fail)
            .def("Fine", &Thrower::Fine),
        luabind::def("ThrowingFree", &ThrowingFree)
    )];
}

TEST_F(CommonScriptBindingsTest, AnExceptionLeavingBoundCodeBecomesTheNamedScriptError) {
    RegisterThrower(L());
    struct Case {
        const char* call;
        const char* error;
    };
    // The messages are compared whole, so the texts given to the exceptions, inner detail and
    // bitset, must not reach the script.
    const Case cases[] = {
        {"Thrower():Fail()", "Thrower:Fail() threw an exception"},
        {"ThrowingFree(1)", "ThrowingFree() threw an exception"},
    };
    for (const Case& c : cases) {
        // pcall inside the chunk catches the error, so Run succeeds and ok and message can be read
        // as globals.
        ASSERT_EQ(Run(std::string("ok, message = pcall(function() return ") + c.call + " end)"), "");
        EXPECT_FALSE(Boolean("ok")) << c.call;
        EXPECT_EQ(GlobalString(L(), "message"), c.error) << c.call;
    }
    EXPECT_EQ(Number("Thrower():Fine()"), 4);
    // The engine reports it like any script error.
    ASSERT_EQ(Run("T = {} function T:Go() Thrower():Fail() end"), "");
    MarkLog();
    Engine()->CallTableFunction("T", "Go");
    EXPECT_NE(LogText().find("lua runtime error calling T.Go\nLast Lua error: Thrower:Fail() threw an exception"),
              std::string::npos)
        << LogText();
}

// The registrars stay in the process's list: they fail only while the test runs.
bool g_registrarsFail = false;
void ThrowingRegistrar(lua_State* state) {
    if (!g_registrarsFail) return;
    luabind::globals(state)["BeforeTheFailure"] = 1;
    throw std::runtime_error("registrar broke");
}
// luaL_error leaves by way of the enclosing protected call; with none around the registrar, Lua
// would panic and end the process.
void ScriptErrorRegistrar(lua_State* state) {
    if (g_registrarsFail) luaL_error(state, "script error while registering");
}
void FollowingRegistrar(lua_State* state) {
    if (g_registrarsFail) luabind::globals(state)["AfterTheFailure"] = 2;
}

TEST_F(CommonScriptBindingsTest, AFailingRegistrationIsLoggedAsAnErrorAndTheNextOnesRun) {
    // Without a debugger Clear replaces the state, so the Randomizer found at the end is not the
    // one SetUp registered.
    Engine()->Clear();
    AddCommonScriptBindings(&ThrowingRegistrar);
    AddCommonScriptBindings(&ScriptErrorRegistrar);
    AddCommonScriptBindings(&FollowingRegistrar);
    const int errors = C_Log::GetInstancePtr()->GetErrorCount();
    MarkLog();
    g_registrarsFail = true;
    RegisterCommonScriptBindings(L());
    g_registrarsFail = false;
    EXPECT_EQ(C_Log::GetInstancePtr()->GetErrorCount() - errors, 2);
    const std::string log = LogText();
    EXPECT_NE(log.find("Script bindings: a registration of the common group failed: registrar broke"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("script error while registering"), std::string::npos) << log;
    EXPECT_EQ(GlobalNumber(L(), "BeforeTheFailure"), 1);
    EXPECT_EQ(GlobalNumber(L(), "AfterTheFailure"), 2);
    lua_getglobal(L(), "Randomizer");
    EXPECT_FALSE(lua_isnil(L(), -1)) << "the group goes on after a failure";
    lua_pop(L(), 1);
    EXPECT_EQ(lua_gettop(L()), 0);
}

}  // namespace
