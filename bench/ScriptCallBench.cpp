// Calling a script function from C++: the engine's path (CallTableFunction: raw lookups of the
// table and its function through luabind objects, then luabind's protected call with the error
// callback) against the bare Lua C API (lua_getglobal + lua_pcall of a global function). Both call
// a Lua function that increments a counter. "vs_raw" is time per call over the bare time per call;
// the interleaved row runs both batches in every iteration so that load from other processes hits
// both alike.
#include <benchmark/benchmark.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <luabind/luabind.hpp>
#include <luabind/object.hpp>

#include <algorithm>
#include <chrono>

#include "Script/ScriptEngine.h"

namespace {

constexpr int kBatch = 1000;

const char kScript[] =
    "T = { n = 0 }\n"
    "function T:Inc() self.n = self.n + 1 end\n"
    "Count = 0\n"
    "function IncGlobal() Count = Count + 1 end\n";

lua_State* State() {
    static lua_State* state = [] {
        Script::ScriptEngine* engine = Script::ScriptEngine::GetInstancePtr();
        engine->Init(false);
        lua_State* L = engine->GetLuaState();
        if (L && luaL_dostring(L, kScript) != 0) lua_pop(L, 1);
        return L;
    }();
    return state;
}

void RawCall(lua_State* L) {
    lua_getglobal(L, "IncGlobal");
    if (lua_pcall(L, 0, 0, 0) != 0) lua_pop(L, 1);
}

// The same method call as the engine's, written with the C API.
void RawMethodCall(lua_State* L) {
    lua_getglobal(L, "T");
    lua_getfield(L, -1, "Inc");
    lua_pushvalue(L, -2);
    if (lua_pcall(L, 1, 0, 0) != 0) lua_pop(L, 1);
    lua_pop(L, 1);
}

// The engine's binding path without its guards and error reporting.
void LuabindCall(lua_State* L) {
    const luabind::object table = luabind::rawget(luabind::globals(L), "T");
    const luabind::object function = luabind::rawget(table, "Inc");
    try {
        luabind::call_function<void>(function, table);
    } catch (const luabind::error&) {
        lua_pop(L, 1);
    }
}

double PerCallNs(std::chrono::steady_clock::duration total, benchmark::IterationCount iterations) {
    const double calls = static_cast<double>(std::max<benchmark::IterationCount>(iterations, 1)) * kBatch;
    return std::chrono::duration<double, std::nano>(total).count() / calls;
}

double g_rawNs = 0.0;

template <typename Call>
void RunBatches(benchmark::State& state, Call call, bool reference) {
    lua_State* L = State();
    if (!L) {
        state.SkipWithError("no Lua state");
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) call(L);
    }
    const double ns = PerCallNs(std::chrono::steady_clock::now() - start, state.iterations());
    state.SetItemsProcessed(state.iterations() * kBatch);
    state.counters["ns_per_call"] = ns;
    if (reference)
        g_rawNs = ns;
    else if (g_rawNs > 0.0)
        state.counters["vs_raw"] = ns / g_rawNs;
    if (lua_gettop(L) != 0) state.SkipWithError("stack not balanced");
}

void BM_RawGetglobalPcall(benchmark::State& state) { RunBatches(state, RawCall, true); }
BENCHMARK(BM_RawGetglobalPcall);

void BM_RawMethodCall(benchmark::State& state) { RunBatches(state, RawMethodCall, false); }
BENCHMARK(BM_RawMethodCall);

void BM_LuabindCall(benchmark::State& state) { RunBatches(state, LuabindCall, false); }
BENCHMARK(BM_LuabindCall);

void BM_CallTableFunction(benchmark::State& state) {
    Script::ScriptEngine* engine = Script::ScriptEngine::GetInstancePtr();
    RunBatches(state, [engine](lua_State*) { engine->CallTableFunction("T", "Inc"); }, false);
}
BENCHMARK(BM_CallTableFunction);

void BM_Interleaved(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    lua_State* L = State();
    if (!L) {
        state.SkipWithError("no Lua state");
        return;
    }
    Script::ScriptEngine* engine = Script::ScriptEngine::GetInstancePtr();
    Clock::duration engineTime{}, rawTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < kBatch; ++i) engine->CallTableFunction("T", "Inc");
        const auto t1 = Clock::now();
        for (int i = 0; i < kBatch; ++i) RawCall(L);
        const auto t2 = Clock::now();
        engineTime += t1 - t0;
        rawTime += t2 - t1;
    }
    const double engineNs = PerCallNs(engineTime, state.iterations());
    const double rawNs = PerCallNs(rawTime, state.iterations());
    state.counters["engine_ns"] = engineNs;
    state.counters["raw_ns"] = rawNs;
    if (rawNs > 0.0) state.counters["vs_raw"] = engineNs / rawNs;
}
BENCHMARK(BM_Interleaved);

}  // namespace

BENCHMARK_MAIN();
