// The planner's script surface: one script calls every class and method the planner group binds,
// against a small library, and the resource rules of the lock count and the free list.
#include <gtest/gtest.h>

#include <luabind/luabind.hpp>

extern "C" {
#include <lua5.1/lauxlib.h>
#include <lua5.1/lua.h>
}

#include <memory>
#include <string>

#include "Ai/AIResource.h"
#include "Ai/HighLevelAIModel.h"
#include "Comun/DataFileTestSupport.h"
#include "Script/ScriptEngine.h"

namespace {

using namespace AI;

// The resource of no unit: stands for anything a pool may hold.
class PlainResource final : public AIResource {
public:
    // Compares by identity, so two PlainResource objects are equal only when they are one and the
    // same object.
    bool Equals(const AIResource& other) const override { return &other == this; }
};

// Gives each test a script state with the planner bindings and a model loaded from a small table.
// L is borrowed from the engine and is good only until TearDown releases it; the model is owned
// here and outlives the script state.
class PlannerBindingsTest : public datatest::DataFileFixture {
protected:
    void SetUp() override {
        datatest::DataFileFixture::SetUp();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        Script::ScriptEngine* engine = Script::ScriptEngine::GetInstancePtr();
        // The engine is a singleton shared by the tests, so it is released and initialised again
        // before L is fetched. A state pointer kept from before this point would no longer be the
        // engine's.
        engine->Release();
        engine->Init(false);
        L = engine->GetLuaState();
        // The common group's vector, which the value parameters hand out.
        luabind::module(L)[luabind::class_<vector3<float>>("PlannerTestVector3")
                               .def(luabind::constructor<float, float, float>())
                               .def_readwrite("x", &vector3<float>::x)
                               .def_readwrite("y", &vector3<float>::y)
                               .def_readwrite("z", &vector3<float>::z)];
        RegisterParameterScriptBindings(L);
        RegisterHighLevelAIScriptBindings(L);
        // The debugger is a singleton too. Its output goes to a file in the test's folder, which
        // the first test reads back to see that adoptions were traced.
        CHLAIDebugger* debugger = CHLAIDebugger::GetInstancePtr();
        debugger->SetOutputFileName(Path("trace.txt").string());
        debugger->Init(CHLAIDebugger::OUTPUT_FILE, 2);
        // Task T is declared twice, so the load has to cope with a repeated name and GetTask("T")
        // must still return a record.
        Write("Tables/AI/Bindings.xml",
              "<HighLevelAIModel><Predicate Name=\"P\"/><Motivation Name=\"M\" UpdateInterval=\"0\"/>"
              "<Goal Name=\"G\"><Parameter Name=\"N\"/></Goal><Task Name=\"T\"/><Task Name=\"T\"/></HighLevelAIModel>");
        model = std::make_unique<CHighLevelAIModel>();
        // A fatal failure here ends SetUp, and gtest then skips the test body but still runs
        // TearDown.
        ASSERT_TRUE(model->Load("Bindings.xml"));
    }
    void TearDown() override {
        // The script state goes before the model, so script objects that point at its goals, tasks
        // or motivations are finalised while those still exist.
        Script::ScriptEngine::GetInstancePtr()->Release();
        model.reset();
        CHLAIDebugger* debugger = CHLAIDebugger::GetInstancePtr();
        // The debugger outlives the fixture, so it is switched off and pointed away from the trace
        // before the base fixture is torn down.
        debugger->Init(CHLAIDebugger::OUTPUT_NONE, 2);
        debugger->SetOutputFileName(Path("unused.txt").string());
        datatest::DataFileFixture::TearDown();
    }
    // A compile error and a failed assert inside the script both give a non-zero result and leave
    // the message on top of the stack, which is printed. ASSERT_EQ returns from Run only; the
    // calling test carries on with its own checks.
    void Run(const std::string& code) { ASSERT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1); }

    lua_State* L = nullptr;
    std::unique_ptr<CHighLevelAIModel> model;
};

TEST_F(PlannerBindingsTest, AScriptReachesEveryBoundName) {
    luabind::object globals = luabind::globals(L);
    // Raw pointers are handed to the script, so luabind refers to these objects without owning
    // them and the model keeps them alive.
    globals["taskManager"] = &model->GetTaskManager();
    globals["goalManager"] = &model->GetGoalManager();
    globals["motivation"] = &model->GetMotivationManager().GetMotivations().front();
    AIResourceManager pool;
    // The pointer is kept so that the lock count can be read from C++ after the script has changed
    // it.
    auto* first = new PlainResource();
    pool.AddResource(RTS_TERRAIN_UNIT_AI_RESOURCE, first);
    pool.AddResource(RTS_TERRAIN_UNIT_AI_RESOURCE, new PlainResource());
    globals["pool"] = &pool;
    // Names assigned without "local" become globals, which is how results reach the C++ checks
    // below. 1.3 has no exact binary form: kept in single precision it comes back as about
    // 1.29999995, unequal to Lua's double but within 1e-6, while 2, 0.5 and 0.75 survive exactly.
    // The list starts with one entry, so two appended resources give a returned count of 2 and a
    // length of 3, with the resources at indices 2 and 3.
    Run(R"(
        local function near(a, b) return math.abs(a - b) < 1e-6 end
        -- the records and their managers
        local goal = goalManager:GetGoal("G")
        assert(goal:GetName() == "G")
        assert(goalManager:GetGoal("nope") == nil)
        local task = taskManager:GetTask("T")
        assert(task ~= nil and taskManager:GetTask("nope") == nil)
        assert(motivation:GetImportance() == 0)
        -- the instances
        local goalInstance = HLGoalInstance(taskManager, goal, motivation, 0.5)
        goalInstance:SetImportance(0.75)
        assert(goalInstance:GetImportance() == 0.75)
        local taskInstance = TaskInstance(task, goalInstance, 1.0, taskManager)
        taskInstance:AdoptParameter(NumericalParameter("Range", 1.3))
        taskInstance:AdoptOutputParameter(BooleanParameter("Done", false))
        taskInstance:SetDependency(goalInstance)
        taskInstance:SetApplicationCost(2)
        taskInstance:SetSatisfactionValue(3)
        goalInstance:AdoptParameter(NumericalParameter("N", 4))
        goalInstance:GetPlan():AdoptInstance(taskInstance)
        adopted = goalManager:AdoptGoalInstance(goalInstance)
        -- the value parameters
        local number = NumericalParameter("Number", 1.3)
        assert(number:GetValue() ~= 1.3 and near(number:GetValue(), 1.3))
        number:SetValue(2)
        assert(number:GetValue() == 2 and number:GetName() == "Number")
        local vector = Vector3Parameter("Vector", 1, 2, 3)
        assert(vector:GetValue().z == 3)
        vector:SetValue(PlannerTestVector3(4, 5, 6))
        assert(Vector3Parameter("Copy", vector:GetValue()):GetValue().y == 5)
        local text = StringParameter("Text", "a")
        text:SetValue("b")
        assert(text:GetValue() == "b")
        local flag = BooleanParameter("Flag", true)
        flag:SetValue(false)
        assert(flag:GetValue() == false)
        -- the resources
        local list = { "kept" }
        appended = pool:GetFreeResources(1, list)
        listLength = #list
        local resource = list[2]
        resource:SetLock(true)
        resource:SetLock(true)
        resource:SetLock(false)
        lockedAfter = resource:IsLocked()
        list[3]:SetLock(true)
        freeAfter = pool:GetFreeResources(1, {})
        noneOfType = pool:GetFreeResources(2, {})
        asList = #pool:GetFreeResources(1)
    )");
    auto number = [&](const char* name) { return luabind::object_cast<double>(globals[name]); };
    EXPECT_TRUE(luabind::object_cast<bool>(globals["adopted"]));
    EXPECT_EQ(number("appended"), 2.0);
    EXPECT_EQ(number("listLength"), 3.0);
    EXPECT_FALSE(luabind::object_cast<bool>(globals["lockedAfter"]));
    // Two locks and one unlock leave the count at 1, yet IsLocked already answers false. The count
    // and the locked state are therefore separate facts, and one cannot stand in for the other.
    EXPECT_EQ(first->GetLockCount(), 1);
    EXPECT_FALSE(first->IsLocked());
    // With the resource at index 3 locked, one of the two is left to hand out.
    EXPECT_EQ(number("freeAfter"), 1.0);
    EXPECT_EQ(number("noneOfType"), 0.0);
    // Called without a list, GetFreeResources returns a table instead of a count, so the script
    // takes its length.
    EXPECT_EQ(number("asList"), 1.0);

    const std::vector<CHLGoalInstance*>& live = model->GetGoalManager().GetGoalInstances();
    // The size is asserted before live[0] is touched, and at(0) below throws rather than reading
    // past the end if the plan is empty.
    ASSERT_EQ(live.size(), 1u);
    const CBaseAIPlanningInstance* planned = live[0]->GetPlan().GetInstances().at(0);
    EXPECT_EQ(planned->GetApplicationCost(), 2.0f);
    EXPECT_EQ(planned->GetSatisfactionValue(), 3.0f);
    EXPECT_EQ(planned->GetDependency(), live[0]);
    EXPECT_NE(planned->GetParameter("Range"), nullptr);
    EXPECT_NE(planned->GetOutputParameter("Done"), nullptr);
    // The debugger is still running at this point, so the lines must already have reached the
    // file.
    const std::string trace = testsupport::ReadFile(Path("trace.txt"));
    EXPECT_NE(trace.find("): Adding parameter Range"), std::string::npos) << trace;
    EXPECT_NE(trace.find("TI T("), std::string::npos) << trace;
    EXPECT_NE(trace.find("Adding instance T ("), std::string::npos) << trace;
    // The pool is a local of this test while the script state lives on until TearDown. Dropping
    // the globals and forcing a full collection here finalises what the script held while the pool
    // still exists.
    for (const char* name : {"adopted", "appended", "listLength", "lockedAfter", "freeAfter", "noneOfType", "asList",
                             "taskManager", "goalManager", "motivation", "pool"})
        globals[name] = luabind::object();
    lua_gc(L, LUA_GCCOLLECT, 0);
}

// A parameter or instance given to the planner once stays the planner's: a second adoption of the
// same script object is a script error, so no two owners delete it.
TEST_F(PlannerBindingsTest, AnObjectIsAdoptedOnceAndASecondAdoptionIsAScriptError) {
    luabind::object globals = luabind::globals(L);
    globals["taskManager"] = &model->GetTaskManager();
    globals["goalManager"] = &model->GetGoalManager();
    globals["motivation"] = &model->GetMotivationManager().GetMotivations().front();
    // Each second adoption runs inside pcall, whose first result is false when the call raised an
    // error; the global keeps that status. The parameter is offered again to its own goal and to
    // another goal's output list, the task to another goal's plan, and the goal to the manager
    // once more, so the refusal is checked for the same owner and for different ones.
    Run(R"(
        local goal = HLGoalInstance(taskManager, goalManager:GetGoal("G"), motivation, 0.5)
        local other = HLGoalInstance(taskManager, goalManager:GetGoal("G"), motivation, 0.5)
        local range = NumericalParameter("Range", 1)
        goal:AdoptParameter(range)
        assert(range:GetValue() == 1, 'an adopted parameter is still readable while its owner lives')
        secondSame = pcall(function() goal:AdoptParameter(range) end)
        secondOther = pcall(function() other:AdoptOutputParameter(range) end)
        local task = TaskInstance(taskManager:GetTask("T"), goal, 1.0, taskManager)
        goal:GetPlan():AdoptInstance(task)
        secondPlan = pcall(function() other:GetPlan():AdoptInstance(task) end)
        adopted = goalManager:AdoptGoalInstance(goal)
        secondManager = pcall(function() return goalManager:AdoptGoalInstance(goal) end)
        goal, other, range, task = nil, nil, nil, nil
        collectgarbage("collect")
    )");
    for (const char* name : {"secondSame", "secondOther", "secondPlan", "secondManager"})
        EXPECT_FALSE(luabind::object_cast<bool>(globals[name])) << name;
    EXPECT_TRUE(luabind::object_cast<bool>(globals["adopted"]));
    const std::vector<CHLGoalInstance*>& live = model->GetGoalManager().GetGoalInstances();
    ASSERT_EQ(live.size(), 1u);
    // The script set its variables to nil and collected before this point. Finding the parameter
    // and exactly one task in the goal shows that collecting the script objects did not delete
    // what was adopted, and that the refused calls added nothing.
    EXPECT_NE(live[0]->GetParameter("Range"), nullptr);
    EXPECT_EQ(live[0]->GetPlan().GetInstances().size(), 1u);
    // The globals still point into the model, so they are dropped and collected before the fixture
    // takes it down.
    for (const char* name : {"secondSame", "secondOther", "secondPlan", "secondManager", "adopted", "taskManager",
                             "goalManager", "motivation"})
        globals[name] = luabind::object();
    lua_gc(L, LUA_GCCOLLECT, 0);
}

// Every class of the group exists in the script's global table after one registration, and a
// second registration of the resource classes leaves the first in place.
TEST_F(PlannerBindingsTest, EveryClassOfTheGroupIsBound) {
    // SetUp has already bound the group, which makes this the repeat registration.
    RegisterAIResourceScriptBindings(L);
    for (const char* name :
         {"BaseAIModelObject", "BaseAIModelInstance", "BaseAIPlanningInstance", "Predicate", "Parameter",
          "NumericalParameter", "Vector3Parameter", "HighLevelAIModel", "Motivation", "Task", "TaskInstance",
          "TaskManager", "HLGoal", "HLGoalInstance", "HLGoalManager", "AIResource", "AIResourceManager", "Plan",
          "StringParameter", "BooleanParameter"}) {
        // lua_getglobal pushes nil for an unknown name instead of raising an error, so a missing
        // class fails its own check and the loop goes on. The pop keeps the stack level from one
        // name to the next.
        lua_getglobal(L, name);
        EXPECT_FALSE(lua_isnil(L, -1)) << name;
        lua_pop(L, 1);
    }
    // The repeat must also pass without a log line that mentions ScriptBindings.
    EXPECT_EQ(LogText().find("ScriptBindings"), std::string::npos) << LogText();
}

}  // namespace
