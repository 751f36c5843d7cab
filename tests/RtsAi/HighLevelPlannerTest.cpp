// The battle's planner over the high-level model: the shipped army and general libraries load and
// every record has the script table the planner calls, the planner runs its cycle with the world
// state's distributor serving from the current pool, and the factories and the debugger's lookup.
#include <gtest/gtest.h>

extern "C" {
#include <lua5.1/lauxlib.h>
#include <lua5.1/lua.h>
}

#include <fstream>
#include <sstream>
#include <string>

#include "Ai/AIManager.h"
#include "Ai/HLAIDebugger.h"
#include "Ai/HighLevelAIModel.h"
#include "Comun/DataFileTestSupport.h"
#include "Rts/Ai/AIGroups.h"
#include "Rts/Ai/HighLevelPlanner.h"
#include "Rts/Ai/WorldState.h"
#include "Script/ScriptEngine.h"

namespace highlevelplanner {

using AI::AIResourceManager;
using AI::CCBRPlanner;
using AI::CHLAIDebugger;
using AI::CHLGoal;
using AI::CHighLevelAIModel;
using AI::CMotivation;
using AI::CRTSHighLevelPlanner;
using AI::CRTSWorldState;
using AI::CRTSWorldStateRequestSolver;
using AI::CTask;
using AI::IGeneralPlanner;
using AI::RTSAIGroup;

// Runs the high-level planner on the shipped libraries and on a small one written by the test,
// with real Lua tables behind the motivations, goals and tasks. The fixture starts a fresh script
// engine, registers the bindings, sends the debugger's trace to a file and makes its own
// case-based planner the current one. Libraries are written into the fixture's data folder first,
// since Load reads them from there by name. The script engine, planner stack, debugger and world
// state are global, so TearDown puts each of them back.
std::string ReadSource(const std::string& relative) {
    std::ifstream in(std::string(ZRHAB_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Holds what the planner needs around it, set up after the data file fixture and taken down before
// it, because the debugger and the planner work with files in its folder.
class HighLevelPlannerTest : public datatest::DataFileFixture {
protected:
    void SetUp() override {
        datatest::DataFileFixture::SetUp();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        Script::ScriptEngine* engine = Script::ScriptEngine::GetInstancePtr();
        // Drops any state a previous test left, so that globals such as M or G cannot leak from
        // one test to the next. The Lua pointer is fetched after Init, since it belongs to the new
        // state.
        engine->Release();
        engine->Init(false);
        L = engine->GetLuaState();
        AI::RegisterParameterScriptBindings(L);
        AI::RegisterHighLevelAIScriptBindings(L);
        CHLAIDebugger* debugger = CHLAIDebugger::GetInstancePtr();
        // The name is set before Init, which is the call that switches output on.
        debugger->SetOutputFileName(Path("trace.txt").string());
        debugger->Init(CHLAIDebugger::OUTPUT_FILE, 2);
        while (AI::GetCurrentPlanner()) AI::PopPlanner();
        // The stack was emptied just before, so this planner is the one that the scripts and the
        // model find as current. It is a fixture member and has to be off the stack again before
        // the fixture goes.
        AI::PushPlanner(&m_cbr);
    }
    void TearDown() override {
        while (AI::GetCurrentPlanner()) AI::PopPlanner();
        // Asks first, because GetInstancePtr could create a world state just to release it.
        if (CRTSWorldState::IsCreated()) CRTSWorldState::GetInstancePtr()->Release();
        CHLAIDebugger* debugger = CHLAIDebugger::GetInstancePtr();
        // Output is switched off before the file name changes, so nothing more is traced into the
        // test's folder.
        debugger->Init(CHLAIDebugger::OUTPUT_NONE, 2);
        debugger->SetOutputFileName(Path("unused.txt").string());
        Script::ScriptEngine::GetInstancePtr()->Release();
        datatest::DataFileFixture::TearDown();
    }
    // An ASSERT in a helper leaves only the helper: the failure is recorded with Lua's message,
    // but the calling test goes on.
    void Run(const std::string& code) { ASSERT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1); }
    // Looks into the table only when the global is one, because indexing nil outside a protected
    // call would bring Lua down. A missing table thus counts as a missing method, and the stack is
    // left as it was found.
    bool HasMethod(const std::string& table, const char* method) {
        lua_getglobal(L, table.c_str());
        bool found = false;
        if (lua_istable(L, -1)) {
            lua_getfield(L, -1, method);
            found = lua_isfunction(L, -1);
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        return found;
    }
    // An unset global reads as 0, so an expected 1 also proves that the script did assign it.
    double Number(const char* global) {
        lua_getglobal(L, global);
        const double value = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return value;
    }

    lua_State* L = nullptr;
    CCBRPlanner m_cbr;
};

// Guards the link by name between the libraries and the script: each motivation, goal and task
// needs a global table of its own name with the methods listed here. A renamed entry in either
// place fails with the name and the method.
TEST_F(HighLevelPlannerTest, TheShippedLibrariesHaveEveryScriptMethodThePlannerCalls) {
    Run(ReadSource("data/Scripts/RTSHighLevelAI.lua"));
    // The expected counts make the loops below meaningful: a library that loaded as empty would
    // pass each method check without testing anything. Adding an entry to a shipped library means
    // raising its count here.
    const struct {
        const char* file;
        std::size_t motivations, goals, tasks;
    } libraries[] = {{"RTSHighLevelAIModel.xml", 3, 5, 7}, {"RTSGeneralsHighLevelAIModel.xml", 1, 2, 2}};
    for (const auto& library : libraries) {
        Write(std::string("Tables/AI/") + library.file, ReadSource(std::string("data/Tables/AI/") + library.file));
        // A new planner per library keeps the entries of the first out of the counts for the
        // second.
        CRTSHighLevelPlanner planner;
        ASSERT_TRUE(planner.Load(library.file)) << library.file;
        CHighLevelAIModel& model = planner.GetModel();
        EXPECT_EQ(model.GetMotivationManager().GetMotivations().size(), library.motivations) << library.file;
        EXPECT_EQ(model.GetGoalManager().GetGoals().size(), library.goals) << library.file;
        EXPECT_EQ(model.GetTaskManager().GetTasks().size(), library.tasks) << library.file;
        EXPECT_GT(model.GetGoalManager().GetUpdatePlansInterval(), 0) << library.file;
        for (const CMotivation& m : model.GetMotivationManager().GetMotivations())
            EXPECT_TRUE(HasMethod(m.GetName(), "Update")) << m.GetName();
        for (const CHLGoal& g : model.GetGoalManager().GetGoals())
            for (const char* method : {"CalculateState", "Expand", "HasToReplan", "Evaluate"})
                EXPECT_TRUE(HasMethod(g.GetName(), method)) << g.GetName() << "." << method;
        for (const CTask& t : model.GetTaskManager().GetTasks())
            for (const char* method : {"Execute", "IsCompleted", "Evaluate"})
                EXPECT_TRUE(HasMethod(t.GetName(), method)) << t.GetName() << "." << method;
    }
    EXPECT_EQ(LogText().find("Attempting"), std::string::npos) << LogText();
}

TEST_F(HighLevelPlannerTest, EachUpdateRunsTheCycleAndTheDistributorServesItsRequestsFromTheCurrentPool) {
    // A goal whose one task files a request through a stand-in of the world state's binding; the
    // solver must serve it within the same update for the task to complete.
    Write("Tables/AI/Test.xml",
          "<HighLevelAIModel><Motivation Name=\"M\" UpdateInterval=\"0\"/><Goal Name=\"G\" Permanent=\"true\"/>"
          "<Task Name=\"T\"/></HighLevelAIModel>");
    // Each link of the chain makes the next: M adopts an instance of G, G's Expand puts a T into
    // the plan, and T's Execute files the request. IsCompleted notes in served whether the request
    // had been processed, overwriting it at each call, so the last answer is the one tested.
    Run("M = {} function M:Update() goalManager:AdoptGoalInstance(HLGoalInstance(taskManager, "
        "goalManager:GetGoal('G'), motivation, 1)) end\n"
        "G = {} function G:CalculateState() end function G:HasToReplan() return false end function G:Evaluate() end\n"
        "function G:Expand() plan:AdoptInstance(taskManager:CreateTaskInstance('T', instance, 1)) return true end\n"
        "T = {} function T:Execute() executed = (executed or 0) + 1 RequestGroup() end\n"
        "function T:IsCompleted() served = Served() and 1 or 0 return served == 1 end function T:Evaluate() end\n");
    CRTSWorldState* world = CRTSWorldState::GetInstancePtr();
    ASSERT_TRUE(world->Init(4, 4, 1));
    // Static because a Lua C function must be a lambda without captures, so the two bindings can
    // share the request number only through storage like this.
    static unsigned s_request = 0;
    lua_register(L, "RequestGroup", [](lua_State*) -> int {
        s_request = CRTSWorldState::GetInstancePtr()->AddAIGroupRequest(RTSAIGroup(AI::RTS_TERRAIN_UNIT_AI_RESOURCE, 2.0f));
        return 0;
    });
    lua_register(L, "Served", [](lua_State* state) -> int {
        lua_pushboolean(state, CRTSWorldState::GetInstancePtr()->HasAIGroupRequestBeenProcessed(s_request));
        return 1;
    });
    AIResourceManager pool;
    // The solver serves from the current pool, so it has to be in place before the update.
    world->SetCurrentPool(&pool);
    CRTSHighLevelPlanner planner;
    ASSERT_TRUE(planner.Load("Test.xml"));
    // A single step has to adopt, expand, execute, solve and complete; with no second call, a
    // request served one update late would show up as served 0.
    planner.Update(1000);
    EXPECT_EQ(Number("executed"), 1.0);
    EXPECT_FALSE(world->HasPendingResourceRequests());
    EXPECT_EQ(Number("served"), 1.0) << "continued after the solver ran";
    EXPECT_EQ(planner.GetUpdateCount(), 1);
    // The goal is declared permanent, so its instance stays although its only task is complete.
    EXPECT_EQ(planner.GetModel().GetGoalManager().GetGoalInstances().size(), 1u);
    CRTSWorldStateRequestSolver solver;
    EXPECT_EQ(solver.GetPendingRequestCount(), 0);
    // The pool is a local of this test, while the world state lives until TearDown and must not
    // keep its address.
    world->SetCurrentPool(nullptr);
    // The managers stay out of the scripts' sight after the step.
    lua_getglobal(L, "goalManager");
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
    // Outside a step the managers can be shown by hand; the matching call with false hides them
    // again, as a step does on its own.
    planner.SetScriptManagers(true);
    lua_getglobal(L, "taskManager");
    EXPECT_FALSE(lua_isnil(L, -1));
    lua_pop(L, 1);
    planner.SetScriptManagers(false);
}

TEST_F(HighLevelPlannerTest, FactoriesAndLookups) {
    EXPECT_EQ(AI::MakeArmyPlanner(nullptr), nullptr);
    std::unique_ptr<IGeneralPlanner> general = AI::MakeGeneralPlanner();
    ASSERT_NE(general, nullptr);
    // The cast relies on the factory making a CRTSHighLevelPlanner. The addresses are compared, so
    // the lookup must give the planner's own model and not a copy.
    EXPECT_EQ(AI::GetPlannerHighLevelModel(general.get()), &static_cast<CRTSHighLevelPlanner*>(general.get())->GetModel());
    EXPECT_EQ(AI::GetPlannerHighLevelModel(nullptr), nullptr);
    EXPECT_EQ(AI::GetArmyHighLevelModel(nullptr), nullptr);
    // A library that is not there: logged, and the planner steps with an empty model.
    EXPECT_FALSE(general->Load("Missing.xml"));
    general->Update(10);
    EXPECT_NE(LogText().find("could not be read"), std::string::npos);
}

}  // namespace highlevelplanner
