// A computer faction's planner: the campaign AI loads the faction library into a model per
// faction, falls back to the built-in tasks when the library is missing or empty (saying so once),
// and the turn number is the model's clock.
#include <gtest/gtest.h>
#include <lua5.1/lauxlib.h>
#include <lua5.1/lua.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Ai/AIManager.h"
#include "Ai/HighLevelAIModel.h"
#include "Comun/DataFileTestSupport.h"
#include "Manager/FactionAIModel.h"
#include "Manager/FactionPlannerModel.h"
#include "Script/ScriptEngine.h"

namespace {

// The tests count this part of the log line, so rewording the notice in the planner's loader means
// changing it here too.
constexpr const char* kFallbackText = "the factions keep the built-in campaign AI";

class FactionPlannerModelTest : public datatest::DataFileFixture {
protected:
    void SetUp() override {
        DataFileFixture::SetUp();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        // The notice is given once per process, so it is re-armed on both sides of each test.
        // Without this, a fallback in an earlier test would use it up and the count of one below
        // would come out as zero.
        CMANFactionPlannerModel::ResetLoadFailureNotice();
    }
    void TearDown() override {
        CMANFactionPlannerModel::ResetLoadFailureNotice();
        Script::ScriptEngine::GetInstancePtr()->Release();
        DataFileFixture::TearDown();
    }
    // The search resumes one character after each hit, so overlapping matches count too: "aa"
    // occurs twice in "aaa".
    static std::size_t Count(const std::string& text, const std::string& needle) {
        std::size_t n = 0;
        for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
        return n;
    }
    void CopyShippedLibrary() const {
        const std::filesystem::path data = std::filesystem::path(ZRHAB_SOURCE_DIR) / "data" / "Tables" / "AI";
        Write("Tables/AI/MANHighLevelAIModel.xml", testsupport::ReadFile(data / "MANHighLevelAIModel.xml"));
    }
};

TEST_F(FactionPlannerModelTest, TheShippedLibraryGivesEveryFactionAPlannerWhoseRecordsAllHaveTheirScripts) {
    CopyShippedLibrary();
    CMANCampaignAI ai;
    // The name is given without its folder; the fixture wrote the file under Tables/AI.
    auto model = ai.LoadFactionModel(5, "MANHighLevelAIModel.xml");
    auto* planner = dynamic_cast<CMANFactionPlannerModel*>(model.get());
    ASSERT_NE(planner, nullptr);
    EXPECT_EQ(planner->GetNation(), 5);
    AI::CHighLevelAIModel& library = planner->GetModel();
    EXPECT_EQ(library.GetMotivationManager().GetMotivations().size(), 4u);
    EXPECT_EQ(library.GetPredicates().size(), 4u);
    EXPECT_EQ(library.GetGoalManager().GetGoals().size(), 4u);
    EXPECT_EQ(library.GetTaskManager().GetTasks().size(), 9u);
    EXPECT_EQ(library.GetGoalManager().GetUpdatePlansInterval(), 0);
    // Every goal's precondition is some task's postcondition: the script planner can plan each.
    for (const AI::CHLGoal& goal : library.GetGoalManager().GetGoals()) {
        // An assertion rather than an expectation, because front() on an empty list below would be
        // undefined.
        ASSERT_EQ(goal.GetPreconditions().size(), 1u) << goal.GetName();
        bool served = false;
        for (const AI::CTask& task : library.GetTaskManager().GetTasks())
            served = served || task.HasPostcondition(goal.GetPreconditions().front());
        EXPECT_TRUE(served) << goal.GetName();
    }
    // Each record's behaviour is the script table of its name.
    const std::string scripts =
        testsupport::ReadFile(std::filesystem::path(ZRHAB_SOURCE_DIR) / "data" / "Scripts" / "MANHighLevelAI.lua");
    // The leading newline and the trailing " = " pin the whole name at the start of a line, so
    // neither a longer name ending the same way nor a mention inside a function passes for the
    // table.
    auto hasTable = [&scripts](const std::string& name) { return scripts.find("\n" + name + " = ") != std::string::npos; };
    for (const AI::CMotivation& m : library.GetMotivationManager().GetMotivations()) EXPECT_TRUE(hasTable(m.GetName())) << m.GetName();
    for (const AI::CPredicate& p : library.GetPredicates()) EXPECT_TRUE(hasTable(p.GetName())) << p.GetName();
    for (const AI::CHLGoal& g : library.GetGoalManager().GetGoals()) EXPECT_TRUE(hasTable(g.GetName())) << g.GetName();
    for (const AI::CTask& t : library.GetTaskManager().GetTasks()) EXPECT_TRUE(hasTable(t.GetName())) << t.GetName();
    EXPECT_EQ(Count(LogText(), kFallbackText), 0u);
}

TEST_F(FactionPlannerModelTest, AMissingOrEmptyLibraryFallsBackToTheBuiltInTasksAndIsLoggedOnce) {
    // This file parses and even holds a task, yet it counts as empty: a lone task without
    // motivations, predicates or goals does not make a planner.
    Write("Tables/AI/Empty.xml", "<?xml version=\"1.0\"?>\n<HighLevelAIModel><Task Name=\"T\"/></HighLevelAIModel>\n");
    CMANCampaignAI ai;
    // Three failed loads of two kinds, a repeated missing file and an empty one, must share a
    // single notice.
    for (const char* file : {"Missing.xml", "Missing.xml", "Empty.xml"}) {
        SCOPED_TRACE(file);
        auto model = ai.LoadFactionModel(2, file);
        const auto* tasks = dynamic_cast<const CMANFactionTaskModel*>(model.get());
        ASSERT_NE(tasks, nullptr);
        EXPECT_EQ(tasks->GetNation(), 2);
    }
    C_Log::GetInstancePtr()->Close();
    EXPECT_EQ(Count(LogText(), kFallbackText), 1u) << LogText();
}

TEST_F(FactionPlannerModelTest, TheTurnNumberIsTheClockOfTheMotivations) {
    Write("Tables/AI/Clock.xml",
          "<?xml version=\"1.0\"?>\n<HighLevelAIModel><Motivation Name=\"EveryTurn\" UpdateInterval=\"0\"/>"
          "<Motivation Name=\"EveryOther\" UpdateInterval=\"2\"/></HighLevelAIModel>\n");
    Script::ScriptEngine* engine = Script::ScriptEngine::GetInstancePtr();
    // A fresh engine is set up by hand here, since the script tables come from the string below
    // and not from the shipped scripts.
    engine->Release();
    engine->Init(false);
    lua_State* L = engine->GetLuaState();
    AI::RegisterParameterScriptBindings(L);
    AI::RegisterHighLevelAIScriptBindings(L);
    // The tables must exist before the first update, which calls the Update function of the table
    // named like the motivation. Each call appends a letter, so the string records both how often
    // and in which order they ran.
    ASSERT_EQ(luaL_dostring(L, "runs = '' EveryTurn = {} function EveryTurn:Update() runs = runs .. 'e' end "
                               "EveryOther = {} function EveryOther:Update() runs = runs .. 'o' end"),
              0);
    auto model = CMANFactionPlannerModel::Load(1, "Clock.xml");
    ASSERT_NE(model, nullptr);
    // By turn the letters are e, e, eo, e, eo: within a turn the motivations run in file order.
    for (int turn = 1; turn <= 5; ++turn) model->Update(turn);
    lua_getglobal(L, "runs");
    // Turn 1 starts the slow clock; it runs at turns 3 and 5.
    EXPECT_STREQ(lua_tostring(L, -1), "eeeoeeo");
    // The popped string may be collected by Lua, so it is compared while still on the stack.
    lua_pop(L, 1);
    // Updates count calls of the model, not motivation runs, of which there were seven.
    EXPECT_EQ(model->GetUpdates(), 5);
}

}  // namespace
