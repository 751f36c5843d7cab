// The script call paths against the bare Lua C API, each pair timed interleaved (both halves in
// every iteration, so that load from other processes hits both alike):
// - engine to script: CallTableFunction and the numeric-result call (the AI models' handlers)
//   against lua_getglobal + lua_getfield + lua_pcall of the same method;
// - script to program: unit:GetPos(), aiModel:PushGoal/PopGoal, an order.type read and
//   Order.OrderTypeToText(35) through the game's bindings against hand-written C functions doing
//   the same work behind the same kind of type check (a checked userdata);
// - one model step's global refresh against setting the same globals to light userdata;
// - registering the three groups into a fresh state against luaL_newstate + luaL_openlibs.
// Counters: ns per call of each side and "vs_raw", their ratio.
#include <benchmark/benchmark.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <luabind/luabind.hpp>
#include <luabind/object.hpp>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>
#include <string>
#include <typeinfo>

#include "Comun/Vector.h"
#include "Rts/Ai/AIModel.h"
#include "Rts/BaseObject.h"
#include "Rts/UnitAIModel.h"
#include "Script/ScriptBindings.h"
#include "Script/ScriptEngine.h"
#include "Shell/BattleScriptBindings.h"
#include "Shell/BattleScriptServices.h"
#include "Shell/BuildingScriptBindings.h"
#include "Shell/FactionScriptBindings.h"
#include "Shell/FormationScriptBindings.h"
#include "Shell/GameScriptBindings.h"
#include "Shell/HLAIDebuggerServices.h"
#include "Shell/TerritoryScriptBindings.h"
#include "Shell/UnitScriptBindings.h"

namespace {

using Clock = std::chrono::steady_clock;

// Calls in one timed half. The clock is read only at the ends of a half, so its cost is spread
// over 1,000 calls.
constexpr int kBatch = 1000;

// The bodies do next to nothing, so the cost of the call itself dominates. Inc returns nothing and
// Handler returns a number, one for each kind of engine call.
const char kScript[] =
    "T = { n = 0 }\n"
    "function T:Inc() self.n = self.n + 1 end\n"
    "function T:Handler() self.n = self.n + 1 return 0 end\n"
    "Count = 0\n"
    "function IncGlobal() Count = Count + 1 end\n";

// Starts the engine and loads the test script once, on first use. Gives null when the engine has
// no Lua state, which callers must test.
lua_State* State() {
    static lua_State* state = [] {
        Script::ScriptEngine* engine = Script::ScriptEngine::GetInstancePtr();
        engine->Init(false);
        lua_State* L = engine->GetLuaState();
        // A failed load leaves its message on the stack; it is popped so that the benchmarks start
        // with an empty one.
        if (L && luaL_dostring(L, kScript) != 0) lua_pop(L, 1);
        return L;
    }();
    return state;
}

void RawCall(lua_State* L) {
    lua_getglobal(L, "IncGlobal");
    // A failed lua_pcall replaces the function with one error message, so one pop restores the
    // stack.
    if (lua_pcall(L, 0, 0, 0) != 0) lua_pop(L, 1);
}

// The same method call as the engine's, written with the C API.
void RawMethodCall(lua_State* L, const char* function, int results) {
    // The stack grows to T, function, T: the second T is the self argument that a colon call would
    // pass. lua_pcall consumes the function and that argument.
    lua_getglobal(L, "T");
    lua_getfield(L, -1, function);
    lua_pushvalue(L, -2);
    if (lua_pcall(L, 1, results, 0) != 0) lua_pop(L, 1);
    // Drops the first T and any results. It empties the whole stack, so a caller must keep nothing
    // of its own there.
    lua_settop(L, 0);
}

// Averages over all calls: 2 ms in 10 iterations of 1,000 calls is 2,000,000 / 10,000 = 200 ns. At
// least one iteration is assumed, so a skipped run does not divide by zero.
double PerCallNs(Clock::duration total, benchmark::IterationCount iterations, int perIteration) {
    const double calls = static_cast<double>(std::max<benchmark::IterationCount>(iterations, 1)) * perIteration;
    return std::chrono::duration<double, std::nano>(total).count() / calls;
}

// Runs both sides in every iteration; the counters give each side's ns per call and the ratio.
template <typename Measured, typename Reference>
void Interleave(benchmark::State& state, int perIteration, Measured measured, Reference reference,
                const char* measuredName = "engine_ns", const char* referenceName = "raw_ns") {
    // The braces matter: without them the durations would start with indeterminate values.
    Clock::duration measuredTime{}, referenceTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        measured();
        const auto t1 = Clock::now();
        reference();
        const auto t2 = Clock::now();
        measuredTime += t1 - t0;
        referenceTime += t2 - t1;
    }
    const double measuredNs = PerCallNs(measuredTime, state.iterations(), perIteration);
    const double referenceNs = PerCallNs(referenceTime, state.iterations(), perIteration);
    state.counters[measuredName] = measuredNs;
    state.counters[referenceName] = referenceNs;
    // The ratio keeps this name whatever the two sides are called, so all rows can be compared by
    // one column.
    if (referenceNs > 0.0) state.counters["vs_raw"] = measuredNs / referenceNs;
}

// ---- Engine to script

void BM_Interleaved(benchmark::State& state) {
    // Fetched before the timed loop, so that the engine's start is not counted.
    lua_State* L = State();
    if (!L) return state.SkipWithError("no Lua state");
    Script::ScriptEngine* engine = Script::ScriptEngine::GetInstancePtr();
    Interleave(
        state, kBatch, [&] { for (int i = 0; i < kBatch; ++i) engine->CallTableFunction("T", "Inc"); },
        [&] { for (int i = 0; i < kBatch; ++i) RawMethodCall(L, "Inc", 0); });
    if (lua_gettop(L) != 0) state.SkipWithError("stack not balanced");
}
BENCHMARK(BM_Interleaved);

void BM_InterleavedNumericResult(benchmark::State& state) {
    lua_State* L = State();
    if (!L) return state.SkipWithError("no Lua state");
    Script::ScriptEngine* engine = Script::ScriptEngine::GetInstancePtr();
    double sum = 0.0;
    Interleave(
        state, kBatch,
        [&] {
            for (int i = 0; i < kBatch; ++i) {
                double value = 0.0;
                engine->CallTableFunction("T", "Handler", &value);
                sum += value;
            }
        },
        [&] { for (int i = 0; i < kBatch; ++i) RawMethodCall(L, "Handler", 1); });
    // Uses the sum, so the compiler cannot drop the reading of the results.
    benchmark::DoNotOptimize(sum);
    if (lua_gettop(L) != 0) state.SkipWithError("stack not balanced");
}
BENCHMARK(BM_InterleavedNumericResult);

// The plain global call the earlier figures were given against.
void BM_RawGetglobalPcall(benchmark::State& state) {
    lua_State* L = State();
    if (!L) return state.SkipWithError("no Lua state");
    const auto start = Clock::now();
    for (auto _ : state)
        for (int i = 0; i < kBatch; ++i) RawCall(L);
    state.counters["ns_per_call"] = PerCallNs(Clock::now() - start, state.iterations(), kBatch);
}
BENCHMARK(BM_RawGetglobalPcall);

// ---- Script to program

// A battle object with a position, as the unit bindings see it.
class BenchObject : public CRTSBaseObject {
public:
    BenchObject() : CRTSBaseObject(0, 1, 0) {}
    void GetPosition(float* x, float* y, float* z) const override {
        *x = 1.0f;
        *y = 2.0f;
        *z = 3.0f;
    }
};

// The hand-written side: full userdata holding a pointer, checked against its metatable.
constexpr const char* kObjectMeta = "BenchCObject";
// These names are registry keys. Registration, pushing and checking must use the same one, and a
// userdata with another metatable is refused.
constexpr const char* kVectorMeta = "BenchCVector3";
constexpr const char* kModelMeta = "BenchCModel";
constexpr const char* kOrderMeta = "BenchCOrder";

// The userdata holds a pointer, not the object, hence the second dereference. luaL_checkudata
// raises a Lua error on a wrong type instead of returning null. T must be exactly the type that
// was pushed, because the pointer passes through void*.
template <typename T>
T* CheckPointer(lua_State* L, int index, const char* meta) {
    return *static_cast<T**>(luaL_checkudata(L, index, meta));
}

// Lua gets a bare pointer without a finalizer, so the object must outlive every script use of it.
// The metatable must be registered first; otherwise luaL_getmetatable pushes nil and the userdata
// stays untyped.
template <typename T>
void PushPointer(lua_State* L, T* object, const char* meta) {
    *static_cast<T**>(lua_newuserdata(L, sizeof(T*))) = object;
    luaL_getmetatable(L, meta);
    lua_setmetatable(L, -2);
}

int CGetPos(lua_State* L) {
    const CRTSBaseObject* object = CheckPointer<CRTSBaseObject>(L, 1, kObjectMeta);
    // The vector is built inside memory that Lua owns, so the collector frees it. Its metatable
    // has no __gc, so no destructor runs. Each call therefore costs one Lua allocation.
    auto* v = new (lua_newuserdata(L, sizeof(vector3<float>))) vector3<float>;
    object->GetPosition(&v->x, &v->y, &v->z);
    luaL_getmetatable(L, kVectorMeta);
    lua_setmetatable(L, -2);
    return 1;
}

int CPushGoal(lua_State* L) {
    AI::AIModel* model = CheckPointer<AI::AIModel>(L, 1, kModelMeta);
    const auto type = static_cast<std::int32_t>(luaL_checknumber(L, 2));
    const auto delay = static_cast<std::uint32_t>(luaL_checknumber(L, 3));
    // Index 1 is the model itself. The two numbers raise an error if they are missing, while
    // lua_toboolean reads a missing flag as false.
    model->PushGoal(type, delay, lua_toboolean(L, 4) != 0, lua_toboolean(L, 5) != 0);
    return 0;
}

int CPopGoal(lua_State* L) {
    CheckPointer<AI::AIModel>(L, 1, kModelMeta)->PopGoal();
    return 0;
}

// Serves as __index. A userdata has no raw fields, so every read such as corder.type comes here.
// Returning 0 results makes any other key read as nil.
int COrderIndex(lua_State* L) {
    const AI::Order* order = CheckPointer<AI::Order>(L, 1, kOrderMeta);
    const char* key = luaL_checkstring(L, 2);
    if (std::strcmp(key, "type") == 0) {
        lua_pushnumber(L, order->type);
        return 1;
    }
    return 0;
}

int COrderTypeToText(lua_State* L) {
    lua_pushstring(L, AI::OrderTypeToText(static_cast<std::int32_t>(luaL_checknumber(L, 1))));
    return 1;
}

// Needs to run before PushPointer or CGetPos uses these metatables. Each step leaves the stack as
// it found it.
void RegisterHandWritten(lua_State* L) {
    // An empty metatable is enough, since it serves only as a type tag for the returned vectors.
    luaL_newmetatable(L, kVectorMeta);
    lua_pop(L, 1);
    // Makes a metatable whose __index is a table with one method. Each lua_setfield pops its
    // value: first the function goes into the method table, then that table into the metatable,
    // and the last pop removes the metatable.
    const auto methods = [L](const char* meta, const char* name, lua_CFunction function) {
        luaL_newmetatable(L, meta);
        lua_newtable(L);
        lua_pushcfunction(L, function);
        lua_setfield(L, -2, name);
        lua_setfield(L, -2, "__index");
        lua_pop(L, 1);
    };
    methods(kObjectMeta, "GetPos", &CGetPos);
    methods(kModelMeta, "PushGoal", &CPushGoal);
    // PopGoal is added to the existing __index table. A second call of methods would put a new
    // table there and lose PushGoal.
    luaL_getmetatable(L, kModelMeta);
    lua_getfield(L, -1, "__index");
    lua_pushcfunction(L, &CPopGoal);
    lua_setfield(L, -2, "PopGoal");
    lua_pop(L, 2);
    luaL_newmetatable(L, kOrderMeta);
    lua_pushcfunction(L, &COrderIndex);
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushcfunction(L, &COrderTypeToText);
    lua_setfield(L, -2, "OrderTypeToText");
    lua_setglobal(L, "COrder");
    // The same function is reachable as a table field and as a global, because BM_OrderTypeToText
    // picks its reference by where the binding lives.
    lua_register(L, "COrderTypeToText", &COrderTypeToText);
}

// The objects behind the script globals. The one instance is made with new and not deleted, so the
// pointers held by Lua stay valid until the program ends.
struct HotState {
    lua_State* L = nullptr;
    BenchObject object;
    AI::AIModel model{"BenchModel"};
    AI::Order order;
};

// The engine's own state with the common and unit groups: the models set their globals there.
lua_State* BoundState() {
    static lua_State* state = [] {
        lua_State* L = State();
        if (!L) return L;
        // Done before any group is registered, as in BM_RegisterThreeGroups.
        InstallGameScriptBindings();
        RegisterCommonScriptBindings(L);
        RegisterMANScriptBindings(L);
        RegisterRTSScriptBindings(L);
        RegisterHandWritten(L);
        return L;
    }();
    return state;
}

HotState* Hot() {
    static HotState* hot = [] {
        auto* h = new HotState;
        h->L = BoundState();
        h->order.type = AI::Order::GOTO_POS;
        // The cast hands luabind the base type instead of BenchObject, a type that this benchmark
        // does not register.
        luabind::globals(h->L)["unit"] = static_cast<CRTSBaseObject*>(&h->object);
        luabind::globals(h->L)["aiModel"] = &h->model;
        luabind::globals(h->L)["order"] = &h->order;
        // The template argument is spelled out so that a CRTSBaseObject pointer is stored, the
        // type CGetPos reads back; deduction would pick BenchObject.
        PushPointer<CRTSBaseObject>(h->L, &h->object, kObjectMeta);
        lua_setglobal(h->L, "cunit");
        PushPointer<AI::AIModel>(h->L, &h->model, kModelMeta);
        lua_setglobal(h->L, "cmodel");
        PushPointer<AI::Order>(h->L, &h->order, kOrderMeta);
        lua_setglobal(h->L, "corder");
        return h;
    }();
    return hot;
}

constexpr int kScriptCalls = 10000;

// A compiled loop of kScriptCalls calls; running it is one timed half.
int CompileLoop(lua_State* L, const std::string& body) {
    // Copies the globals into locals once, so the loop reaches them as upvalues and global lookups
    // stay out of the timing. The copies are taken when the chunk runs, so Hot() must have set the
    // globals before.
    const std::string chunk = "local unit, aiModel, order, cunit, cmodel, corder, Order, COrder = unit, aiModel, "
                              "order, cunit, cmodel, corder, Order, COrder\nreturn function() for i = 1, " +
                              std::to_string(kScriptCalls) + " do " + body + " end end";
    if (luaL_dostring(L, chunk.c_str()) != 0) return LUA_NOREF;
    // Running the chunk leaves the inner function on the stack; luaL_ref pops it and keeps it from
    // the collector until luaL_unref.
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

bool RunLoop(lua_State* L, int ref) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    if (lua_pcall(L, 0, 0, 0) == 0) return true;
    lua_pop(L, 1);
    return false;
}

void ScriptToProgram(benchmark::State& state, const char* bound, const char* handWritten, int callsPerRound) {
    HotState* hot = Hot();
    lua_State* L = hot->L;
    const int measured = CompileLoop(L, bound);
    const int reference = CompileLoop(L, handWritten);
    if (measured == LUA_NOREF || reference == LUA_NOREF) return state.SkipWithError("loop did not compile");
    bool ok = true;
    // RunLoop stands left of the && so that it still runs after an earlier failure; the other way
    // round, the half would be timed without doing its work. With two calls per round, one half
    // counts as 20,000 calls.
    Interleave(
        state, kScriptCalls * callsPerRound, [&] { ok = RunLoop(L, measured) && ok; },
        [&] { ok = RunLoop(L, reference) && ok; }, "binding_ns", "c_function_ns");
    luaL_unref(L, LUA_REGISTRYINDEX, measured);
    luaL_unref(L, LUA_REGISTRYINDEX, reference);
    // A full collection clears the garbage of these loops, so the next benchmark does not pay for
    // it.
    lua_gc(L, LUA_GCCOLLECT, 0);
    if (!ok) state.SkipWithError("a script call failed");
}

void BM_UnitGetPos(benchmark::State& state) {
    ScriptToProgram(state, "local p = unit:GetPos()", "local p = cunit:GetPos()", 1);
}
BENCHMARK(BM_UnitGetPos);

void BM_ModelPushPopGoal(benchmark::State& state) {
    // Each push is followed by a pop, so goals do not pile up over 10,000 rounds. The figure is
    // the mean of the two calls.
    ScriptToProgram(state, "aiModel:PushGoal(1, 0, false, false) aiModel:PopGoal()",
                    "cmodel:PushGoal(1, 0, false, false) cmodel:PopGoal()", 2);
}
BENCHMARK(BM_ModelPushPopGoal);

void BM_OrderTypeRead(benchmark::State& state) {
    ScriptToProgram(state, "local t = order.type", "local t = corder.type", 1);
}
BENCHMARK(BM_OrderTypeRead);

void BM_OrderTypeToText(benchmark::State& state) {
    // In the class scope where it is bound there, else the global function.
    lua_State* L = Hot()->L;
    // The "and" stops at a nil Order, so the test itself raises no error when that table is
    // missing.
    luaL_dostring(L, "BenchScoped = Order ~= nil and Order.OrderTypeToText ~= nil");
    lua_getglobal(L, "BenchScoped");
    const bool scoped = lua_toboolean(L, -1) != 0;
    lua_settop(L, 0);
    // Both sides use the same form of lookup. The scoped form reads a field of a table held in a
    // local; the plain form reads a global, as CompileLoop makes no local for it.
    if (scoped)
        ScriptToProgram(state, "local s = Order.OrderTypeToText(35)", "local s = COrder.OrderTypeToText(35)", 1);
    else
        ScriptToProgram(state, "local s = OrderTypeToText(35)", "local s = COrderTypeToText(35)", 1);
}
BENCHMARK(BM_OrderTypeToText);

// ---- A model step's globals

void SetLightGlobals(lua_State* L, void* a, void* b) {
    static const char* const kNames[] = {"aiModel", "unit", "goal", "pushedGoal", "event", "order"};
    for (int i = 0; i < 6; ++i) {
        lua_pushstring(L, kNames[i]);
        // Only the first two names get an address; the other four get a null light userdata.
        lua_pushlightuserdata(L, i < 2 ? (i == 0 ? a : b) : nullptr);
        // Sets the global without metamethods and pops key and value, so the stack does not grow
        // over the batch.
        lua_rawset(L, LUA_GLOBALSINDEX);
    }
}

void BM_ModelStepGlobals(benchmark::State& state) {
    lua_State* L = BoundState();
    if (!L) return state.SkipWithError("no Lua state");
    // The handlers are empty, to keep script work out of the step. The table carries the name that
    // the model is given below.
    if (luaL_dostring(L, "BenchStep = { EventHandler = function() end, OrderHandler = function() return 0 end, "
                         "GoalCreator = function() end, ActionSelection = function() end }") != 0)
        return state.SkipWithError("table did not load");
    AI::AIModel model("BenchStep");
    int marker = 0;
    Interleave(
        state, kBatch, [&] { for (int i = 0; i < kBatch; ++i) model.Update(false); },
        [&] { for (int i = 0; i < kBatch; ++i) SetLightGlobals(L, &model, &marker); }, "step_ns", "light_ns");
    lua_settop(L, 0);
}
BENCHMARK(BM_ModelStepGlobals);

// ---- Registration

void BM_RegisterThreeGroups(benchmark::State& state) {
    // Done once, outside the timing. Each iteration then builds and closes a fresh state, so no
    // registration meets the results of an earlier one.
    InstallGameScriptBindings();
    Interleave(
        state, 1,
        [] {
            lua_State* L = luaL_newstate();
            luaL_openlibs(L);
            // luabind has to be opened in a new state before anything is registered there.
            // Creating the state, opening the libraries and closing are on both sides, so the
            // difference comes from luabind and the three groups.
            luabind::open(L);
            RegisterCommonScriptBindings(L);
            RegisterMANScriptBindings(L);
            RegisterRTSScriptBindings(L);
            lua_close(L);
        },
        [] {
            lua_State* L = luaL_newstate();
            luaL_openlibs(L);
            lua_close(L);
        },
        "register_ns", "openlibs_ns");
}
BENCHMARK(BM_RegisterThreeGroups)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
