// One AI step of 1,000 scripted models: idle ones (autonomous, no order, no goal, the goal creator
// rate-limited so no handler runs) and busy ones (every step an event reaches EventHandler, which
// unsatisfies the top goal so that ActionSelection runs again), with all four handlers in Lua,
// against 1,000 calls of a model whose step does nothing.
#include <benchmark/benchmark.h>

extern "C" {
#include <lua5.1/lauxlib.h>
#include <lua5.1/lua.h>
}

#include <memory>
#include <vector>

#include "Rts/Ai/AIModel.h"
#include "Rts/Ai/AIModelConstants.h"
#include "Rts/Ai/AIScriptBindings.h"
#include "Rts/Ai/EventFilters.h"
#include "Rts/BaseUnit.h"
#include "Script/ScriptEngine.h"

namespace {

// Shared by all three benchmarks, so their items per second can be compared directly as model
// steps.
constexpr int kModels = 1000;

// The handlers do as little as they can, so the time measured is mostly the engine's path into Lua
// and back. The names event, aiModel and goal are globals that Lua looks up when a handler runs,
// not when this chunk is loaded.
const char kTable[] =
    "BenchTable = {}\n"
    "function BenchTable.EventHandler() if event.type == Event.AT_DEST then aiModel:UnsatisfyTopGoal() end end\n"
    "function BenchTable.OrderHandler() return AIModel.ORDER_HANDLER_OK end\n"
    "function BenchTable.GoalCreator() end\n"
    "function BenchTable.ActionSelection() local t = goal.type end\n";

class BenchUnit : public C_RTSBaseUnit {
public:
    BenchUnit() : C_RTSBaseUnit(UNIT_CLASS_INFANTRY) {}
    const char* GetClassName() const override { return "BenchUnit"; }
    void ControlDead(std::uint32_t) override {}
};

// The baseline for the cost of the loop and the virtual call; the memory clobber keeps the
// compiler from dropping the empty body.
class EmptyModel : public AI::UnitAIModel {
public:
    using AI::UnitAIModel::UnitAIModel;
    void Update(bool) override { benchmark::ClobberMemory(); }
};

// Sets up the engine once per process, on the first call. The static keeps the result, so a
// failure is remembered and later benchmarks skip as well instead of trying again.
bool StartScripts() {
    static const bool started = [] {
        Script::ScriptEngine* engine = Script::ScriptEngine::GetInstancePtr();
        engine->Init(false);
        lua_State* L = engine->GetLuaState();
        if (!L) return false;
        AI::RegisterAIRecordScriptBindings(L);
        AI::RegisterAIModelScriptBindings(L);
        if (luaL_dostring(L, kTable) != 0) return false;
        // Accepts every event under every goal, so the filter cannot hold back the AT_DEST that
        // the busy models post while their goal is GOTO_POS.
        for (int e = 0; e < AI::Event::EVENT_TYPE_COUNT; ++e)
            for (int g = 0; g < AI::Goal::GOAL_TYPE_COUNT; ++g) AI::SetUnitEventAccepted(e, g, true);
        // Large enough to keep the goal creator from running again during the measured loops.
        AI::GetAIModelConstants().GOAL_CREATOR_FUNCTION_INTERVAL = 1000000;
        return true;
    }();
    return started;
}

struct Units {
    std::vector<std::unique_ptr<BenchUnit>> units;
    Units() {
        for (int i = 0; i < kModels; ++i) units.push_back(std::make_unique<BenchUnit>());
    }
};

// One static set serves every benchmark and outlives the models built on its units, which are
// local to each run.
Units& TheUnits() {
    static Units units;
    return units;
}

void BM_EmptyStep(benchmark::State& state) {
    std::vector<std::unique_ptr<AI::UnitAIModel>> models;
    for (auto& unit : TheUnits().units) models.push_back(std::make_unique<EmptyModel>(*unit));
    for (auto _ : state)
        for (auto& model : models) model->Update(false);
    state.SetItemsProcessed(state.iterations() * kModels);
}
BENCHMARK(BM_EmptyStep);

std::vector<std::unique_ptr<AI::AIModel>> MakeModels(bool busy) {
    std::vector<std::unique_ptr<AI::AIModel>> models;
    for (auto& unit : TheUnits().units) {
        auto model = std::make_unique<AI::AIModel>(*unit, "BenchTable");
        model->SetDefaultAutonomous(true);
        // The goal gives the posted event something to unsatisfy; idle models start with none.
        if (busy) model->PushGoal(AI::Goal::GOTO_POS, 0, false, true);
        models.push_back(std::move(model));
    }
    return models;
}

void BM_IdleModels(benchmark::State& state) {
    if (!StartScripts()) {
        state.SkipWithError("no Lua state");
        return;
    }
    auto models = MakeModels(false);
    for (auto& model : models) model->Update(false);  // the first goal creator call
    for (auto _ : state)
        for (auto& model : models) model->Update(false);
    state.SetItemsProcessed(state.iterations() * kModels);
}
BENCHMARK(BM_IdleModels);

void BM_BusyModels(benchmark::State& state) {
    if (!StartScripts()) {
        state.SkipWithError("no Lua state");
        return;
    }
    auto models = MakeModels(true);
    const AI::Event arrived(AI::Event::AT_DEST, nullptr);
    for (auto _ : state) {
        for (auto& model : models) {
            // Posted before Update, so each step has one fresh event to handle.
            model->PostEvent(arrived);
            model->Update(false);
        }
    }
    state.SetItemsProcessed(state.iterations() * kModels);
}
BENCHMARK(BM_BusyModels);

}  // namespace

BENCHMARK_MAIN();
