// The high-level model: its loader, motivations and predicates, both planners and the cycle, run
// against small libraries and Lua tables written by each test.
#include <gtest/gtest.h>

extern "C" {
#include <lua5.1/lauxlib.h>
#include <lua5.1/lua.h>
}

#include <memory>
#include <string>
#include <vector>

#include "Ai/AIManager.h"
#include "Ai/HighLevelAIModel.h"
#include "Comun/DataFileTestSupport.h"
#include "Script/ScriptEngine.h"

namespace {

using namespace AI;

// Loose tables, a fresh script state with the planner's classes and the debugger writing a file.
class HLModelFixture : public datatest::DataFileFixture {
protected:
    // The engine is released before Init so globals left by an earlier test cannot reach this one,
    // and L is fetched only after Init because it belongs to the new state. The bindings are
    // registered on that L, so scripts run by a test can use the planner's classes straight away.
    void SetUp() override {
        datatest::DataFileFixture::SetUp();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        Script::ScriptEngine* engine = Script::ScriptEngine::GetInstancePtr();
        engine->Release();
        engine->Init(false);
        L = engine->GetLuaState();
        RegisterParameterScriptBindings(L);
        RegisterHighLevelAIScriptBindings(L);
        CHLAIDebugger* debugger = CHLAIDebugger::GetInstancePtr();
        // The name is set before Init, so the trace goes into this test's own folder and Trace()
        // reads back only what this test produced.
        debugger->SetOutputFileName(Path("trace.txt").string());
        debugger->Init(CHLAIDebugger::OUTPUT_FILE, 2);
        while (GetCurrentPlanner()) PopPlanner();
    }
    // Planners pushed by a test are locals of its body, so the stack is emptied here to keep their
    // addresses from reaching the next test. The model goes first, while the script state still
    // exists.
    void TearDown() override {
        model.reset();
        while (GetCurrentPlanner()) PopPlanner();
        CHLAIDebugger* debugger = CHLAIDebugger::GetInstancePtr();
        // Output is switched off before the name changes, so the debugger is no longer writing the
        // trace when the base fixture tears down its folder.
        debugger->Init(CHLAIDebugger::OUTPUT_NONE, 2);
        debugger->SetOutputFileName(Path("unused.txt").string());
        Script::ScriptEngine::GetInstancePtr()->Release();
        datatest::DataFileFixture::TearDown();
    }

    // ASSERT_EQ in a helper returns from the helper only, so a script error is reported but the
    // test body carries on. Each call is its own chunk: a Lua local ends with it, and only globals
    // pass from one Run to the next.
    void Run(const std::string& code) { ASSERT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1); }
    // lua_tonumber turns nil into 0, so a global that was never set reads as 0. Tests use this to
    // show that a script function was not called.
    double Number(const char* global) {
        lua_getglobal(L, global);
        const double value = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return value;
    }
    // Loads body inside a root element as "Tables/AI/Test.xml".
    CHighLevelAIModel& Load(const std::string& body) {
        Write("Tables/AI/Test.xml", "<?xml version=\"1.0\"?>\n<HighLevelAIModel>\n" + body + "</HighLevelAIModel>\n");
        // The assignment destroys the model of the previous Load, so a reference or record pointer
        // taken from that one ends here. Tests that load in a loop take a new reference on each
        // pass.
        model = std::make_unique<CHighLevelAIModel>();
        // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void and
        // this one returns a reference.
        EXPECT_TRUE(model->Load("Test.xml"));
        return *model;
    }
    std::string Trace() const { return testsupport::ReadFile(Path("trace.txt")); }
    // The search resumes one character after each hit, so overlapping matches count too: "aa" is
    // found twice in "aaa".
    static std::size_t Count(const std::string& text, const std::string& needle) {
        std::size_t n = 0;
        for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
        return n;
    }

    // Borrowed from the script engine, not owned; good from SetUp until TearDown releases the
    // engine.
    lua_State* L = nullptr;
    std::unique_ptr<CHighLevelAIModel> model;
};

// ---------------------------------------------------------------------------------------------------
// Loader

TEST_F(HLModelFixture, OnlyThePlanIntervalSettingIsHonoured) {
    struct Case {
        const char* settings;
        int interval;
    };
    // Without the setting the interval is 0, and other names are ignored. In the last case the
    // lower-case name comes second and still does not overwrite 250, so the match is case
    // sensitive.
    const Case cases[] = {
        {"", 0},
        {"<Setting Name=\"OTHER\" Value=\"7\"/>", 0},
        {"<Setting Name=\"UPDATE_PLANS_INTERVAL\" Value=\"250\"/><Setting Name=\"update_plans_interval\" Value=\"9\"/>",
         250},
    };
    for (const Case& c : cases) {
        CHighLevelAIModel& m = Load(std::string(c.settings) + "<Motivation Name=\"M\"/>");
        EXPECT_EQ(m.GetGoalManager().GetUpdatePlansInterval(), c.interval) << c.settings;
    }
}

TEST_F(HLModelFixture, RecordsConditionsAndParametersAttachAsRead) {
    // The order and nesting here are the test: a Parameter attaches to whichever record is open
    // when it is read, and two tasks share the name T.
    CHighLevelAIModel& m = Load(
        "<Predicate Name=\"P\"><Parameter Name=\"pp\"/></Predicate>"
        "<Goal Name=\"G\" Permanent=\"true\" Duplicable=\"1\"><Parameter Name=\"g1\" Mandatory=\"false\" "
        "UsedToCompare=\"True\"/><Postcondition Name=\"P\"/></Goal>"
        "<Task Name=\"T\"><Precondition Name=\"P\"/><Parameter Name=\"t1\"/></Task>"
        "<Task Name=\"T\"><Parameter Name=\"second\"/><Parameter Name=\"third\"/>"
        "<Predicate Name=\"Q\"><Parameter Name=\"qq\"/></Predicate><Parameter Name=\"t2\"/></Task>"
        "<Parameter Name=\"afterTask\"/>");
    const CTask* task = m.GetTaskManager().GetTask("T");
    ASSERT_NE(task, nullptr);
    ASSERT_EQ(task->GetParameters().size(), 1u);  // the first of the two
    EXPECT_EQ(task->GetParameters()[0].name, "t1");
    EXPECT_TRUE(task->GetParameters()[0].mandatory);
    EXPECT_FALSE(task->GetParameters()[0].usedToCompare);
    ASSERT_EQ(task->GetPreconditions().size(), 1u);
    // Conditions point at the model's own predicate record rather than at a copy, so comparing
    // addresses is enough.
    EXPECT_EQ(task->GetPreconditions()[0], m.GetPredicate("P"));
    EXPECT_EQ(task->GetKind(), CTask::KIND_TASK);
    // The predicate read inside the second task takes its parameter; then the task again.
    const CPredicate* q = m.GetPredicate("Q");
    ASSERT_NE(q, nullptr);
    ASSERT_EQ(q->GetParameters().size(), 1u);
    // Both records named T are kept in file order. Only the lookup by name stops at the first, so
    // the second has to be reached by index.
    const CTask& second = m.GetTaskManager().GetTasks()[1];
    // The three are second, third and t2. Had Q stayed the current record after its closing tag,
    // t2 would have gone to Q and this would be 2.
    ASSERT_EQ(second.GetParameters().size(), 3u);
    EXPECT_EQ(second.GetParameters()[2].name, "t2");
    const CHLGoal* goal = m.GetGoalManager().GetGoal("G");
    ASSERT_NE(goal, nullptr);
    EXPECT_TRUE(goal->IsPermanent());
    EXPECT_TRUE(goal->IsDuplicable());
    EXPECT_EQ(goal->GetKind(), CTask::KIND_GOAL);
    // Outside a task the parameter goes to the last goal.
    ASSERT_EQ(goal->GetParameters().size(), 2u);
    // The flags of g1 and G were written as "false", "True", "true" and "1", so the reader accepts
    // the capital letter and the digit as well as the plain words.
    EXPECT_FALSE(goal->GetParameters()[0].mandatory);
    EXPECT_TRUE(goal->GetParameters()[0].usedToCompare);
    EXPECT_EQ(goal->GetParameters()[1].name, "afterTask");
    EXPECT_TRUE(goal->HasPostcondition(m.GetPredicate("P")));
    // Record names are case sensitive: G exists, g does not.
    EXPECT_EQ(m.GetGoalManager().GetGoal("g"), nullptr);
}

TEST_F(HLModelFixture, RefusalsAreLoggedAndTraced) {
    struct Case {
        const char* body;
        const char* text;
    };
    // In the first case the predicate does exist, but after the task that names it. Conditions are
    // resolved while reading, so a predicate must stand above its first use in the library.
    const Case cases[] = {
        {"<Task Name=\"T\"><Precondition Name=\"Later\"/></Task><Predicate Name=\"Later\"/>",
         "Attempting to add non existen precondition Later to T"},
        {"<Goal Name=\"G\"><Postcondition Name=\"X\"/></Goal>", "Attempting to add non existent postcondition X"},
        {"<Goal Name=\"G\"><Precondition/></Goal>", "Attempting to add a precondition without name to G"},
        {"<Motivation/>", "Attempting to create a motivation without name."},
        {"<Predicate/>", "Attempting to create a predicate without name."},
        {"<Goal Name=\"G\"><Parameter/></Goal>", "Attempting to add a parameter without name"},
    };
    for (const Case& c : cases) {
        Load(std::string(c.body) + "<Motivation Name=\"M\"/>");
        // The texts differ from case to case, so a count of 1 holds even though the log and the
        // trace keep the lines of earlier passes.
        EXPECT_EQ(Count(LogText(), c.text), 1u) << c.body;
        EXPECT_EQ(Count(Trace(), c.text), 1u) << c.body;
    }
    // The model here is the one from the last case, which has no task. The T of the first case has
    // not been carried over.
    EXPECT_EQ(model->GetTaskManager().GetTasks().size(), 0u);
}

TEST_F(HLModelFixture, ANamelessGoalMakesItsChildrenIgnored) {
    // The children of the nameless goal must be dropped, not handed to G, the last goal that was
    // created. Once that element is closed, a parameter at root level reaches G again, so G ends
    // up with "kept" alone.
    CHighLevelAIModel& m = Load(
        "<Predicate Name=\"P\"/><Goal Name=\"G\"/>"
        "<Goal><Parameter Name=\"lost\"/><Postcondition Name=\"P\"/></Goal>"
        "<Parameter Name=\"kept\"/>");
    const CHLGoal* goal = m.GetGoalManager().GetGoal("G");
    ASSERT_NE(goal, nullptr);
    ASSERT_EQ(goal->GetParameters().size(), 1u);
    EXPECT_EQ(goal->GetParameters()[0].name, "kept");
    EXPECT_TRUE(goal->GetPostconditions().empty());
    EXPECT_EQ(Count(LogText(), "Attempting to create a goal without name."), 1u);
}

TEST_F(HLModelFixture, AMissingOrEmptyLibraryIsLoggedOnce) {
    CHighLevelAIModel missing;
    EXPECT_FALSE(missing.Load("Absent.xml"));
    EXPECT_EQ(Count(LogText(), "could not be read"), 1u);
    Write("Tables/AI/Empty.xml", "<HighLevelAIModel><Predicate Name=\"P\"/></HighLevelAIModel>");
    CHighLevelAIModel empty;
    // A readable file with nothing to plan still loads and returns true, with one line in the log;
    // only a file that cannot be read returns false. A predicate alone does not count as something
    // to plan.
    EXPECT_TRUE(empty.Load("Empty.xml"));
    EXPECT_EQ(Count(LogText(), "defines nothing to plan"), 1u);
}

// ---------------------------------------------------------------------------------------------------
// Motivations and predicates

TEST_F(HLModelFixture, MotivationIntervalsOnTheGameClock) {
    Run("runs = {}\n"
        "Every = {} function Every:Update() runs.every = (runs.every or 0) + 1 end\n"
        "Slow = {} function Slow:Update() runs.slow = (runs.slow or 0) + 1 "
        "  slowName = motivation:GetName() end\n");
    CHighLevelAIModel& m = Load("<Motivation Name=\"Every\" UpdateInterval=\"0\"/><Motivation Name=\"Slow\" "
                         "UpdateInterval=\"5000\"/>");
    struct Step {
        std::uint32_t now;
        int every;
        int slow;
    };
    // Slow starts counting at the first update, 1000, and does not run then. At 5999 only 4999
    // have passed; at 6000 the full 5000 have, so it runs, and reaching the interval exactly is
    // enough. The next run is due at 11000, counted from 6000, so 9000 adds nothing. Every has
    // interval 0 and runs at each step.
    const Step steps[] = {{1000, 1, 0}, {3000, 2, 0}, {5999, 3, 0}, {6000, 4, 1}, {9000, 5, 1}, {11000, 6, 2}};
    for (const Step& s : steps) {
        m.Update(s.now);
        Run("every = runs.every or 0 slow = runs.slow or 0");
        EXPECT_EQ(Number("every"), s.every) << s.now;
        EXPECT_EQ(Number("slow"), s.slow) << s.now;
    }
    lua_getglobal(L, "slowName");
    EXPECT_STREQ(lua_tostring(L, -1), "Slow");
    lua_pop(L, 1);
    // The global motivation exists only while a motivation's script runs: Slow could read its own
    // name through it, and after the update it is nil again.
    lua_getglobal(L, "motivation");
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
    EXPECT_NE(Trace().find("Updating motivation Every"), std::string::npos);
}

TEST_F(HLModelFixture, PredicatesWithMissingParameters) {
    Run("P = {} function P:Evaluate() seen = (seen or 0) + 1 if Opt then return 3 end return Need:GetValue() end\n");
    CHighLevelAIModel& m = Load("<Predicate Name=\"P\"><Parameter Name=\"Need\"/><Parameter Name=\"Opt\" "
                         "Mandatory=\"false\"/></Predicate><Motivation Name=\"M\"/>");
    const CPredicate* p = m.GetPredicate("P");
    ASSERT_NE(p, nullptr);
    CNumericalParameter need("Need", 1.5f);
    CNumericalParameter opt("Opt", 0.0f);
    // A missing mandatory parameter gives 0 without calling the script, which is why seen is still
    // 0 on the next line.
    EXPECT_EQ(p->Evaluate({}), 0.0f);
    EXPECT_EQ(Number("seen"), 0.0);
    EXPECT_EQ(Count(LogText(), "Missing parameters evaluating predicate P"), 1u);
    EXPECT_NE(Trace().find("Missing parameter Need"), std::string::npos);
    // Opt is optional, so its absence does not stop the call. The script finds Opt nil and answers
    // with Need's value, 1.5.
    EXPECT_EQ(p->Evaluate({{"Need", &need}}), 1.5f);
    // Opt holds 0, yet the script takes its first branch: the global is an object, and in Lua
    // anything except nil and false is true.
    EXPECT_EQ(p->Evaluate({{"Need", &need}, {"Opt", &opt}}), 3.0f);
    EXPECT_EQ(Number("seen"), 2.0);
    // Withdrawn after the call.
    lua_getglobal(L, "Need");
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
    // A failing script answers 0.
    Run("function P:Evaluate() error('broken') end");
    // An error inside the script gives the same 0 as a missing parameter, so a caller cannot tell
    // the two apart from the result.
    EXPECT_EQ(p->Evaluate({{"Need", &need}}), 0.0f);
}

// ---------------------------------------------------------------------------------------------------
// CBR planner and the cycle

// A motivation asking for goal G (importance 1) at every update; G's expansion adds one task T.
const char* const kCbrScripts =
    "calls = {}\n"
    "local function count(name) calls[name] = (calls[name] or 0) + 1 end\n"
    "M = {} function M:Update() for i = 1, (asks or 1) do "
    "  goalManager:AdoptGoalInstance(HLGoalInstance(taskManager, goalManager:GetGoal(goalName or 'G'), motivation, 1)) "
    "end end\n"
    "G = {} function G:CalculateState() count('calc') end\n"
    "function G:Expand() count('expand') plan:AdoptInstance(taskManager:CreateTaskInstance('T', instance, 1)) "
    "  return true end\n"
    "function G:HasToReplan() count('replan') return false end\n"
    "D = {} setmetatable(D, {__index = G})\n"
    "T = {} function T:Execute() count('execute') end\n"
    "function T:IsCompleted() count('completed') return done == true end\n";

// M runs at every update, while finished plans are looked at only once more than 1000 has passed.
// D has the same script functions as G through its metatable and differs only in being duplicable,
// so one set of scripts serves both.
const char* const kCbrLibrary =
    "<Setting Name=\"UPDATE_PLANS_INTERVAL\" Value=\"1000\"/>"
    "<Motivation Name=\"M\" UpdateInterval=\"0\"/>"
    "<Goal Name=\"G\"/><Goal Name=\"D\" Duplicable=\"true\"/><Task Name=\"T\"/>";

TEST_F(HLModelFixture, TheFirstUpdatePlansButNeverContinues) {
    Run(kCbrScripts);
    // T would report itself completed from the start, so a completed count of 0 below means the
    // question was not asked, not that the answer was no.
    Run("done = true");
    CCBRPlanner planner;
    // Update plans with whichever planner is on top of the stack, so it must be pushed before the
    // first update.
    PushPlanner(&planner);
    CHighLevelAIModel& m = Load(kCbrLibrary);
    m.Update(100);
    ASSERT_EQ(m.GetGoalManager().GetGoalInstances().size(), 1u);
    // The id is kept because the goal that later replaces this one has the same name and leaves
    // the same count; only the id tells them apart.
    const int first = m.GetGoalManager().GetGoalInstances()[0]->GetId();
    Run("expand = calls.expand execute = calls.execute completed = calls.completed or 0");
    EXPECT_EQ(Number("expand"), 1.0);
    EXPECT_EQ(Number("execute"), 1.0);
    EXPECT_EQ(Number("completed"), 0.0);
    EXPECT_TRUE(m.GetGoalManager().GetGoalInstances()[0]->IsStarted());
    // Until the interval has passed (strictly) nothing is asked or removed.
    m.Update(1100);
    // 1100 - 100 is exactly 1000, which is not yet more than the interval. The motivation has
    // asked for G again meanwhile, and the instance already there stays.
    Run("completed = calls.completed or 0");
    EXPECT_EQ(Number("completed"), 0.0);
    ASSERT_EQ(m.GetGoalManager().GetGoalInstances().size(), 1u);
    EXPECT_EQ(m.GetGoalManager().GetGoalInstances()[0]->GetId(), first);
    // Due: the completed goal goes; the motivation then asks for a fresh one.
    m.Update(1101);
    // 1101 - 100 is 1001, so the check is due and the script is asked once.
    Run("completed = calls.completed or 0");
    EXPECT_EQ(Number("completed"), 1.0);
    EXPECT_NE(Trace().find("Removing goal instance G (" + std::to_string(first) + ")"), std::string::npos);
    // One instance with a new id shows the order inside the update. If the motivation had run
    // before the removal, its request would have met the old instance as a duplicate and the list
    // would now be empty.
    ASSERT_EQ(m.GetGoalManager().GetGoalInstances().size(), 1u);
    EXPECT_NE(m.GetGoalManager().GetGoalInstances()[0]->GetId(), first);
    EXPECT_EQ(m.GetGoalManager().GetLastPlanUpdate(), 1101u);
    // Like motivation, the managers are visible to scripts only during the update.
    lua_getglobal(L, "goalManager");
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
}

TEST_F(HLModelFixture, DuplicateAdoptionWithAndWithoutDuplicable) {
    Run(kCbrScripts);
    CCBRPlanner planner;
    PushPlanner(&planner);
    struct Case {
        const char* goal;
        std::size_t live;
    };
    // Two requests arrive in one update. G declares no parameter to compare, so the second counts
    // as equal to the first and is refused; D is marked duplicable and keeps both.
    for (const Case& c : {Case{"G", 1u}, Case{"D", 2u}}) {
        lua_pushstring(L, c.goal);
        lua_setglobal(L, "goalName");
        Run("asks = 2");
        CHighLevelAIModel& m = Load(kCbrLibrary);
        m.Update(100);
        EXPECT_EQ(m.GetGoalManager().GetGoalInstances().size(), c.live) << c.goal;
        for (CHLGoalInstance* instance : m.GetGoalManager().GetGoalInstances()) EXPECT_TRUE(instance->HasPlan());
    }
    // The trace runs on through both passes, so a single line means G's second request was refused
    // and none of D's was.
    EXPECT_EQ(Count(Trace(), "because is duplicated"), 1u);
}

TEST_F(HLModelFixture, ARenewedRequestRunsTheReplanningCheck) {
    Run(kCbrScripts);
    CCBRPlanner planner;
    PushPlanner(&planner);
    CHighLevelAIModel& m = Load(kCbrLibrary);
    m.Update(100);
    Run("replan = calls.replan or 0");
    EXPECT_EQ(Number("replan"), 0.0);
    // The motivation asks again: the live instance is requested again and checked the same update.
    m.Update(200);
    // Only 100 has passed since planning, well within the interval of 1000, so the check comes
    // from the renewed request and not from the clock.
    Run("replan = calls.replan or 0");
    EXPECT_EQ(Number("replan"), 1.0);
    m.Update(300);
    Run("replan = calls.replan or 0");
    // HasToReplan answers false, so the same instance stays live and is checked once for each
    // renewed request.
    EXPECT_EQ(Number("replan"), 2.0);
    EXPECT_EQ(m.GetGoalManager().GetGoalInstances().size(), 1u);
}

TEST_F(HLModelFixture, CBRPlansATaskInstanceWithoutAScript) {
    // No script is run in this test, so T has no Lua table. Planning must cope with that and leave
    // no "Calling method" line in the trace.
    CHighLevelAIModel& m = Load(kCbrLibrary);
    CCBRPlanner planner;
    // The caller owns the instance, hence the unique_ptr. The task manager only lists it, and the
    // list is empty again once the instance is destroyed.
    std::unique_ptr<CTaskInstance> task(m.GetTaskManager().CreateTaskInstance("T", nullptr, 1.0f));
    ASSERT_NE(task, nullptr);
    EXPECT_TRUE(planner.Plan(task.get(), &m.GetGoalManager(), &m.GetTaskManager()));
    EXPECT_EQ(Trace().find("Calling method"), std::string::npos);
    EXPECT_EQ(m.GetTaskManager().CreateTaskInstance("Nope", nullptr, 1.0f), nullptr);
    EXPECT_NE(Trace().find("ERROR Creating task instance. Master task Nope does not exists"), std::string::npos);
    EXPECT_FALSE(task->IsCompleted());  // never executed: no script call
    EXPECT_EQ(Trace().find("Calling method"), std::string::npos);
    task.reset();
    EXPECT_TRUE(m.GetTaskManager().GetTaskInstances().empty());
}

TEST_F(HLModelFixture, AScriptKeepsATaskInstanceLongerThanTheModel) {
    CHighLevelAIModel& m = Load(kCbrLibrary);
    // No update is running, so the test sets the global itself. The script clears it again after
    // use, leaving no reference to a manager that is about to be destroyed.
    SetTaskManagerGlobal(&m.GetTaskManager());
    Run("kept = taskManager:CreateTaskInstance('T', nil, 1) taskManager = nil");
    // The manager lists the instance although the script's variable keeps it alive.
    EXPECT_EQ(m.GetTaskManager().GetTaskInstances().size(), 1u);
    model.reset();
    // Collected after its manager went: it must not report to it.
    Run("kept = nil collectgarbage('collect')");
    // A removal line would mean the instance had still called its manager, which was destroyed
    // with the model. The manager therefore has to cut the link when it goes first.
    EXPECT_EQ(Trace().find("Removing task instance T"), std::string::npos);
}

TEST_F(HLModelFixture, AFailedExpansionRemovesTheGoal) {
    Run(kCbrScripts);
    Run("function G:Expand() return true end");  // leaves the plan empty
    CCBRPlanner planner;
    PushPlanner(&planner);
    CHighLevelAIModel& m = Load(kCbrLibrary);
    // Expand returns true but adds no task. For this planner an empty plan is a failed plan,
    // whatever the script answers, and the goal is dropped in the same update that adopted it.
    m.Update(100);
    EXPECT_TRUE(m.GetGoalManager().GetGoalInstances().empty());
    const std::string trace = Trace();
    EXPECT_NE(trace.find("G("), std::string::npos);
    EXPECT_NE(trace.find("could not be planned"), std::string::npos);
    EXPECT_NE(trace.find("No plan found for goal instance G"), std::string::npos);
}

class CountingSolver : public IRequestSolver {
public:
    // Each round settles one request, unless stuck is set; then the pending count stays put and
    // only a limit on the caller's side can end the loop. The resource manager is ignored, so the
    // test can pass null for it.
    explicit CountingSolver(int pending, bool stuck = false) : m_pending(pending), m_stuck(stuck) {}
    int GetPendingRequestCount() const override { return m_pending; }
    void SolvePendingRequests(AIResourceManager*) override {
        ++solved;
        if (!m_stuck) --m_pending;
    }
    int solved = 0;

private:
    int m_pending;
    bool m_stuck;
};

TEST_F(HLModelFixture, TheRequestLoopEnds) {
    Run(kCbrScripts);
    CCBRPlanner planner;
    PushPlanner(&planner);
    CHighLevelAIModel& m = Load(kCbrLibrary);
    CountingSolver three(3);
    m.Update(100, &three, nullptr);
    // Pending goes 3, 2, 1, 0: one round for each request, and no further round once nothing is
    // pending.
    EXPECT_EQ(three.solved, 3);
    EXPECT_EQ(Count(Trace(), "after solving pending requests"), 3u);
    CountingSolver stuck(1, true);
    m.Update(200, &stuck, nullptr);
    // The count never falls, so the update gives up at its limit and logs that once instead of
    // hanging.
    EXPECT_EQ(stuck.solved, CHighLevelAIModel::kMaxSolverRounds);
    EXPECT_EQ(Count(LogText(), "The request solver still has"), 1u);
}

// ---------------------------------------------------------------------------------------------------
// Script planner

// Goal G needs predicate P; tasks A and B (file order) achieve it with the satisfactions given.
const char* const kScriptLibrary =
    "<Predicate Name=\"P\"/><Motivation Name=\"M\"/>"
    "<Goal Name=\"G\"><Precondition Name=\"P\"/></Goal>"
    "<Task Name=\"A\"><Postcondition Name=\"P\"/></Task>"
    "<Task Name=\"B\"><Postcondition Name=\"P\"/></Task>";

TEST_F(HLModelFixture, ScriptPlannerAdoptsCandidatesUntilSatisfied) {
    struct Case {
        const char* satisfactions;  // A, B (nil: never set)
        std::vector<std::string> adopted;
        bool planned;
    };
    // P counts as met once satisfaction reaches 1. With 0.6 each, B is taken first although A
    // stands first in the file, and 0.6 is not enough, so A joins. With 1.0 each, B alone is
    // enough. In the third case B never sets a value and is passed over. With no values at all
    // there is no candidate and planning fails.
    const Case cases[] = {
        {"sat = {A = 0.6, B = 0.6}", {"B", "A"}, true},
        {"sat = {A = 1.0, B = 1.0}", {"B"}, true},
        {"sat = {A = 1.0}", {"A"}, true},
        {"sat = {}", {}, false},
    };
    // The task functions read the global sat when they are called, so each case only replaces that
    // table and the functions are defined once.
    Run("P = {} function P:Evaluate() return 0 end\n"
        "G = {} function G:CalculateState() end function G:Evaluate() end\n"
        "local function task(name) local t = {} "
        "  function t:Evaluate() if sat[name] then instance:SetSatisfactionValue(sat[name]) end end "
        "  function t:Execute() end function t:IsCompleted() return true end return t end\n"
        "A = task('A') B = task('B')\n");
    for (const Case& c : cases) {
        Run(c.satisfactions);
        CHighLevelAIModel& m = Load(kScriptLibrary);
        CScriptPlanner planner;
        // Adopting hands the goal over to the goal manager, so the test does not delete it; it
        // goes with the model.
        auto* goal = new CHLGoalInstance(m.GetGoalManager().GetGoal("G"), nullptr, 1.0f);
        ASSERT_TRUE(m.GetGoalManager().AdoptGoalInstance(goal));
        EXPECT_EQ(planner.Plan(goal, &m.GetGoalManager(), &m.GetTaskManager()), c.planned) << c.satisfactions;
        std::vector<std::string> names;
        for (CBaseAIPlanningInstance* instance : goal->GetPlan().GetInstances()) names.push_back(instance->GetRecordName());
        EXPECT_EQ(names, c.adopted) << c.satisfactions;
    }
}

TEST_F(HLModelFixture, ScriptPlannerSkipsSatisfiedPreconditionsAndEndsOnCycles) {
    Run("P = {} function P:Evaluate() return satisfied end\n"
        "G = {} function G:CalculateState() end function G:Evaluate() end\n"
        "A = {} function A:Evaluate() instance:SetSatisfactionValue(0.5) end\n"
        "B = {} function B:Evaluate() instance:SetSatisfactionValue(0.5) end\n");
    Run("satisfied = 1");
    CHighLevelAIModel& m = Load(kScriptLibrary);
    CScriptPlanner planner;
    CHLGoalInstance goal(m.GetGoalManager().GetGoal("G"), nullptr, 1.0f);
    // P already evaluates to 1, so there is nothing to do and the plan is empty. Unlike with the
    // CBR planner, that counts as success here.
    EXPECT_TRUE(planner.Plan(&goal, &m.GetGoalManager(), &m.GetTaskManager()));
    EXPECT_TRUE(goal.GetPlan().Empty());
    // Every task needs what it makes: the chain would never end.
    Run("satisfied = 0");
    CHighLevelAIModel& cyclic = Load(
        "<Predicate Name=\"P\"/><Motivation Name=\"M\"/>"
        "<Goal Name=\"G\"><Precondition Name=\"P\"/></Goal>"
        "<Task Name=\"A\"><Precondition Name=\"P\"/><Postcondition Name=\"P\"/></Task>"
        "<Task Name=\"B\"><Precondition Name=\"P\"/><Postcondition Name=\"P\"/></Task>");
    CHLGoalInstance loop(cyclic.GetGoalManager().GetGoal("G"), nullptr, 1.0f);
    // P needs A or B, and each of them needs P again. The planner has to notice this and fail, and
    // must not leave a half-built plan behind.
    EXPECT_FALSE(planner.Plan(&loop, &cyclic.GetGoalManager(), &cyclic.GetTaskManager()));
    EXPECT_TRUE(loop.GetPlan().Empty());
}

TEST_F(HLModelFixture, ParametersFlowFromOwnerAndPlanOutputs) {
    CHighLevelAIModel& m = Load(
        "<Motivation Name=\"M\"/><Goal Name=\"G\"><Parameter Name=\"Target\"/><Parameter Name=\"Key\" "
        "UsedToCompare=\"true\"/></Goal><Task Name=\"T\"><Parameter Name=\"Target\"/><Parameter Name=\"Made\" "
        "Mandatory=\"false\"/></Task>");
    CHLGoalInstance goal(m.GetGoalManager().GetGoal("G"), nullptr, 1.0f);
    EXPECT_FALSE(goal.CheckParameters(true));
    EXPECT_NE(Trace().find("Missing parameter Target"), std::string::npos);
    // The goal takes ownership of the parameters it adopts, so nothing here deletes them.
    goal.AdoptParameter(new CNumericalParameter("Target", 4.0f));
    goal.AdoptParameter(new CNumericalParameter("Key", 1.0f));
    EXPECT_NE(Trace().find("G(" + std::to_string(goal.GetId()) + "): Adding parameter Target"), std::string::npos);
    auto* task = new CTaskInstance(m.GetTaskManager().GetTask("T"), &goal, 1.0f, &m.GetTaskManager());
    EXPECT_TRUE(task->CheckParameters(false));
    auto* inherited = dynamic_cast<CNumericalParameter*>(task->GetParameter("Target"));
    ASSERT_NE(inherited, nullptr);
    EXPECT_EQ(inherited->GetValue(), 4.0f);
    // The task holds a copy of the goal's parameter. Replacing Target on the goal further down
    // therefore leaves the task's own object alone.
    EXPECT_NE(inherited, goal.GetParameter("Target"));
    // Replacing keeps one parameter under the name.
    goal.AdoptParameter(new CNumericalParameter("Target", 5.0f));
    EXPECT_EQ(dynamic_cast<CNumericalParameter*>(goal.GetParameter("Target"))->GetValue(), 5.0f);
    // Equality looks only at the declarations used to compare.
    CHLGoalInstance other(m.GetGoalManager().GetGoal("G"), nullptr, 1.0f);
    other.AdoptParameter(new CNumericalParameter("Key", 1.0f));
    // goal has Target 5 and other has no Target at all, yet they are equal: only Key is declared
    // with UsedToCompare, and it is 1 in both.
    EXPECT_TRUE(goal.IsEqual(other));
    other.AdoptParameter(new CNumericalParameter("Key", 2.0f));
    EXPECT_FALSE(goal.IsEqual(other));
    // Outputs pass to the instance that waits on them.
    task->AdoptOutputParameter(new CStringParameter("Made", "bridge"));
    // From here the goal's plan owns the task, so the raw pointer stays usable only as long as the
    // goal keeps that plan.
    goal.GetPlan().AdoptInstance(task);
    CTaskInstance waiting(m.GetTaskManager().GetTask("T"), nullptr, 1.0f, nullptr);
    goal.PassOutputsTo(&waiting);
    ASSERT_NE(waiting.GetParameter("Made"), nullptr);
    // The output has moved, not been copied: waiting now holds it and the task no longer has it.
    EXPECT_EQ(task->GetOutputParameter("Made"), nullptr);
    EXPECT_FLOAT_EQ(goal.GetCost(), -2.0f);
}

TEST_F(HLModelFixture, HasToReplanResetsAndPlansAgainInTheSameUpdate) {
    Run(kCbrScripts);
    // This overrides the function from kCbrScripts, which answers false, so each check now demands
    // a new plan.
    Run("function G:HasToReplan() calls.replan = (calls.replan or 0) + 1 return true end");
    CCBRPlanner planner;
    PushPlanner(&planner);
    CHighLevelAIModel& m = Load(kCbrLibrary);
    m.Update(100);
    m.Update(200);
    ASSERT_EQ(m.GetGoalManager().GetGoalInstances().size(), 1u);
    CHLGoalInstance* goal = m.GetGoalManager().GetGoalInstances()[0];
    EXPECT_TRUE(goal->HasPlan());
    EXPECT_TRUE(goal->IsReplannedThisCycle());
    // Expand ran once at 100 and once at 200. CalculateState also ran twice: for the first plan
    // and for the check. A 3 would mean the second planning had calculated the state again.
    Run("expand = calls.expand calc = calls.calc");
    EXPECT_EQ(Number("expand"), 2.0);
    // The replanning check calculated the state; planning again did not.
    EXPECT_EQ(Number("calc"), 2.0);
    const std::string trace = Trace();
    EXPECT_NE(trace.find("GI G(" + std::to_string(goal->GetId()) + "): Has to replan"), std::string::npos);
    EXPECT_NE(trace.find("Removing task instance T"), std::string::npos);
}

TEST_F(HLModelFixture, ScriptPlannerExecutesOnlyWithItsMandatoryParameters) {
    Run("P = {} function P:Evaluate() return 0 end\n"
        "G = {} function G:CalculateState() end function G:Evaluate() end\n"
        "A = {} function A:Evaluate() instance:SetSatisfactionValue(1) end\n"
        "function A:Execute() instance:AdoptOutputParameter(NumericalParameter('Made', 7)) executed = (executed or 0) + 1 end\n"
        "function A:IsCompleted() return true end\n");
    struct Case {
        const char* output;  // the parameter A's plan provides
        bool executes;
    };
    // A's output is always named Made. When the goal needs Made, the output fills it and the goal
    // can execute; when it needs Other, nothing supplies it. Planning succeeds in both cases, so
    // the parameters are tested at execution. The passing case comes first because the trace is
    // counted over both passes.
    for (const Case& c : {Case{"Made", true}, Case{"Other", false}}) {
        CHighLevelAIModel& m = Load(std::string("<Predicate Name=\"P\"/><Motivation Name=\"M\"/>"
                                         "<Goal Name=\"G\"><Precondition Name=\"P\"/><Parameter Name=\"") +
                             c.output + "\"/></Goal><Task Name=\"A\"><Postcondition Name=\"P\"/></Task>");
        CScriptPlanner planner;
        CHLGoalInstance goal(m.GetGoalManager().GetGoal("G"), nullptr, 1.0f);
        ASSERT_TRUE(planner.Plan(&goal, &m.GetGoalManager(), &m.GetTaskManager()));
        planner.Start(&goal);
        EXPECT_EQ(goal.IsStarted(), c.executes) << c.output;
        EXPECT_EQ(planner.Continue(&goal), c.executes) << c.output;
        // In the refused case the message appears twice over the Start and Continue calls, so the
        // goal is tried again and refused again.
        EXPECT_EQ(Count(Trace(), "because it lacks some mandatory parameters"), c.executes ? 0u : 2u) << c.output;
    }
}

// A parameter holding a resource: counts its locks.
class LockingParameter : public CParameter {
public:
    // The counter belongs to the test and must outlive each parameter and clone that points to it.
    // A clone shares the counter but does not add a lock by being made.
    LockingParameter(std::string name, int* locks) : CParameter(std::move(name)), m_locks(locks) {}
    CParameter* Clone() const override { return new LockingParameter(GetName(), m_locks); }
    void ExportToScript() override {}
    void Print() const override {}
    std::ostream& Write(std::ostream& stream) const override { return stream << GetName(); }
    bool HasResource() const override { return true; }
    void Lock() override { ++*m_locks; }
    void Unlock() override { --*m_locks; }
    bool Equals(const CParameter& other) const override { return &other == this; }

private:
    int* m_locks;
};

TEST_F(HLModelFixture, ReplacedAndDestroyedParametersGiveTheirLocksBack) {
    CHighLevelAIModel& m = Load("<Motivation Name=\"M\"/><Goal Name=\"G\"><Parameter Name=\"Unit\"/></Goal>");
    int locks = 0;
    {
        // The inner scope destroys the goal before the last check, so the locks must be given back
        // by its destructor.
        CHLGoalInstance goal(m.GetGoalManager().GetGoal("G"), nullptr, 1.0f);
        goal.AdoptParameter(new LockingParameter("Unit", &locks));
        EXPECT_EQ(locks, 1);
        goal.AdoptParameter(new LockingParameter("Unit", &locks));
        // Still 1: the new parameter was locked and the replaced one unlocked. A 2 would be a
        // leaked lock.
        EXPECT_EQ(locks, 1);
        // Output parameters are locked just like inputs, and both must be released with the goal.
        goal.AdoptOutputParameter(new LockingParameter("Out", &locks));
        EXPECT_EQ(locks, 2);
    }
    EXPECT_EQ(locks, 0);
}

// ---------------------------------------------------------------------------------------------------
// AI manager

TEST_F(HLModelFixture, ManagerCallOrderMovesThePlannerStack) {
    // The manager is shared by the whole process, so the test has to bring it back to its released
    // state before it ends.
    AIManager* manager = AIManager::GetInstancePtr();
    IPlanner* script = &manager->GetScriptPlanner();
    IPlanner* cbr = &manager->GetCBRPlanner();
    EXPECT_EQ(GetCurrentPlanner(), nullptr);
    manager->InitManager(1, 2);
    EXPECT_EQ(GetCurrentPlanner(), script);
    manager->InitRTS(1, 2);
    manager->InitRTS(1, 2);  // a second call does not stack the battle planner again
    EXPECT_EQ(GetCurrentPlanner(), cbr);
    // The count shows what the top alone cannot: the campaign's planner still lies below and the
    // second InitRTS added nothing.
    EXPECT_EQ(GetPlannerCount(), 2u);
    manager->ReleaseRTS();
    EXPECT_EQ(GetCurrentPlanner(), script);
    manager->ReleaseRTS();  // without its init: the campaign's planner stays
    EXPECT_EQ(GetCurrentPlanner(), script);
    manager->ReleaseManager();
    EXPECT_EQ(GetCurrentPlanner(), nullptr);
    // A repeated release finds an empty stack and must leave it so.
    manager->ReleaseManager();
    EXPECT_EQ(GetCurrentPlanner(), nullptr);
    const std::string log = LogText();
    for (const char* line : {"Initializing AIManager.", "Initializing Manager AI.", "AIManager correctly initialized for Manager.",
                             "Initializing AIManager for RTS.", "AIManager correctly initialized for RTS.",
                             "Releasing AIManager for RTS.", "AIManager correctly released for RTS.",
                             "Releasing AIManager for Manager.", "AIManager correctly released for Manager."})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    // The second ReleaseRTS also writes its line although it has no planner to take off.
    EXPECT_EQ(Count(log, "Releasing AIManager for RTS."), 2u);
    // The manager restarted the debugger; give the fixture's back.
    CHLAIDebugger::GetInstancePtr()->Init(CHLAIDebugger::OUTPUT_FILE, 2);
}

}  // namespace
