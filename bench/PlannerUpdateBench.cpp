// One update of a high-level model with 20 live goals of 5 tasks each, planned by the case-based
// planner: the motivation asks for every goal again (so each runs its replanning check) and every
// plan is continued. "Lua" runs the records' methods as Lua functions; "CppStubs" runs the same
// cycle with the methods as C functions doing the same work, so the difference is the scripts'
// own share and the rest is the planner and its bindings. "lua_over_stubs" is the ratio.
#include <benchmark/benchmark.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <luabind/luabind.hpp>

#include <chrono>
#include <memory>
#include <string>

#include "Ai/HighLevelAIModel.h"
#include "Script/ScriptEngine.h"

namespace {

// The Lua text below has these counts written in as 0 to 19 and 0 to 4, so a change here must be
// made there too. With kGoals at 25 and the script unchanged, the Lua run would adopt 20 goals and
// stop at the size check.
constexpr int kGoals = 20;
constexpr int kTasks = 5;

// The names built here (M, G0 to G19, T0 to T4) are the same global names under which the script
// tables are installed.
std::string Library() {
    std::string xml = "<HighLevelAIModel><Setting Name=\"UPDATE_PLANS_INTERVAL\" Value=\"0\"/>"
                      "<Motivation Name=\"M\" UpdateInterval=\"0\"/>";
    for (int g = 0; g < kGoals; ++g)
        xml += "<Goal Name=\"G" + std::to_string(g) + "\" Permanent=\"true\"><Parameter Name=\"Key\" "
               "UsedToCompare=\"true\"/></Goal>";
    for (int t = 0; t < kTasks; ++t) xml += "<Task Name=\"T" + std::to_string(t) + "\"/>";
    return xml + "</HighLevelAIModel>";
}

// The static initialiser runs once per process, so both benchmarks share one Lua state and the
// bindings are registered a single time. Globals left by one run stay until the next run
// overwrites them.
lua_State* State() {
    static lua_State* state = [] {
        Script::ScriptEngine* engine = Script::ScriptEngine::GetInstancePtr();
        engine->Init(false);
        lua_State* L = engine->GetLuaState();
        AI::RegisterParameterScriptBindings(L);
        AI::RegisterHighLevelAIScriptBindings(L);
        // The cycle alone: no trace output.
        AI::CHLAIDebugger::GetInstancePtr()->Init(AI::CHLAIDebugger::OUTPUT_NONE, 0);
        return L;
    }();
    return state;
}

// Adjacent literals join into one chunk, so the spaces inside the quotes keep tokens apart. The
// twenty goal names all refer to one table G, and the five task names to one table T.
const char kLuaScripts[] =
    "M = {} function M:Update() for g = 0, 19 do "
    "  local gi = HLGoalInstance(taskManager, goalManager:GetGoal('G' .. g), motivation, 1) "
    "  gi:AdoptParameter(NumericalParameter('Key', g)) goalManager:AdoptGoalInstance(gi) end end\n"
    "local G = {} function G:CalculateState() state.n = (state.n or 0) + 1 end\n"
    "function G:HasToReplan() return false end\n"
    "function G:Expand() for t = 0, 4 do "
    "  plan:AdoptInstance(taskManager:CreateTaskInstance('T' .. t, instance, 1)) end return true end\n"
    "for g = 0, 19 do _G['G' .. g] = G end\n"
    "local T = {} function T:Execute() end function T:IsCompleted() return false end\n"
    "for t = 0, 4 do _G['T' .. t] = T end\n";

// Looks the name up afresh on each call, so a stub sees what the global holds at that moment, as a
// script's own global access does.
template <class T>
T* Global(lua_State* L, const char* name) {
    return luabind::object_cast<T*>(luabind::globals(L)[name]);
}

// C counterpart of M:Update. The instances and parameters made with new are handed over through
// the Adopt calls and are not deleted here.
int StubUpdate(lua_State* L) {
    auto* goals = Global<AI::CHLGoalManager>(L, "goalManager");
    auto* motivation = Global<AI::CMotivation>(L, "motivation");
    for (int g = 0; g < kGoals; ++g) {
        auto* instance = new AI::CHLGoalInstance(goals->GetGoal("G" + std::to_string(g)), motivation, 1.0f);
        instance->AdoptParameter(new AI::CNumericalParameter("Key", static_cast<float>(g)));
        goals->AdoptGoalInstance(instance);
    }
    return 0;
}

int StubNothing(lua_State*) { return 0; }

int StubFalse(lua_State* L) {
    lua_pushboolean(L, 0);
    return 1;
}

// Returning 1 tells Lua that one result, the pushed true, is on the stack.
int StubExpand(lua_State* L) {
    auto* plan = Global<AI::CPlan>(L, "plan");
    auto* tasks = Global<AI::CTaskManager>(L, "taskManager");
    auto* instance = Global<AI::CBaseAIPlanningInstance>(L, "instance");
    for (int t = 0; t < kTasks; ++t) plan->AdoptInstance(tasks->CreateTaskInstance("T" + std::to_string(t), instance, 1.0f));
    lua_pushboolean(L, 1);
    return 1;
}

// Leaves the stack as it found it: lua_setfield pops the function, with the table at -2 beneath
// it, and lua_setglobal pops the table.
void SetTable(lua_State* L, const std::string& name, std::initializer_list<std::pair<const char*, lua_CFunction>> methods) {
    lua_newtable(L);
    for (const auto& [method, function] : methods) {
        lua_pushcfunction(L, function);
        lua_setfield(L, -2, method);
    }
    lua_setglobal(L, name.c_str());
}

// Uses the same global names as the Lua text, so these tables replace any that an earlier Lua run
// left in the shared state.
void InstallStubs(lua_State* L) {
    SetTable(L, "M", {{"Update", &StubUpdate}});
    for (int g = 0; g < kGoals; ++g)
        SetTable(L, "G" + std::to_string(g),
                 {{"CalculateState", &StubNothing}, {"HasToReplan", &StubFalse}, {"Expand", &StubExpand}});
    for (int t = 0; t < kTasks; ++t)
        SetTable(L, "T" + std::to_string(t), {{"Execute", &StubNothing}, {"IsCompleted", &StubFalse}});
}

// Carries the Lua time over to the stub run; it stays 0 when no Lua run came first, and the ratio
// is then left out.
double g_luaNs = 0.0;

void RunUpdates(benchmark::State& state, bool lua) {
    lua_State* L = State();
    if (L == nullptr) {
        state.SkipWithError("no Lua state");
        return;
    }
    if (lua) {
        if (luaL_dostring(L, kLuaScripts) != 0) {
            state.SkipWithError(lua_tostring(L, -1));
            return;
        }
    } else {
        InstallStubs(L);
    }
    AI::CCBRPlanner planner;
    // The planner is a local passed by address, so each return after this point has to pop it
    // first.
    AI::PushPlanner(&planner);
    auto model = std::make_unique<AI::CHighLevelAIModel>();
    const std::string xml = Library();
    model->ParseBuffer(xml.data(), xml.size(), "bench", 0);
    std::uint32_t now = 1;
    // Kept outside the timed loop, so the cost of making the first plans does not enter the
    // average.
    model->Update(now);  // adopts and plans every goal
    if (model->GetGoalManager().GetGoalInstances().size() != static_cast<std::size_t>(kGoals)) {
        AI::PopPlanner();
        state.SkipWithError("the goals were not planned");
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    // Model time moves on by 10 per update: 11, 21, 31 and so on.
    for (auto _ : state) model->Update(now += 10);
    // The max keeps the divisor at 1 or more. An average of 2,500,000 ns is reported as 2.5
    // ms_per_update.
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                      static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["ms_per_update"] = ns / 1e6;
    if (lua)
        g_luaNs = ns;
    else if (g_luaNs > 0.0)
        state.counters["lua_over_stubs"] = g_luaNs / ns;
    model.reset();
    AI::PopPlanner();
}

void BM_PlannerUpdate_Lua(benchmark::State& state) { RunUpdates(state, true); }
void BM_PlannerUpdate_CppStubs(benchmark::State& state) { RunUpdates(state, false); }

// Registered before the stubs because benchmarks run in registration order and the ratio needs the
// Lua time first.
BENCHMARK(BM_PlannerUpdate_Lua)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlannerUpdate_CppStubs)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
