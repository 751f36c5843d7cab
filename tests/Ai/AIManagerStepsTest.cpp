// The AI manager's sequences: the steps of the layers above in their order, with the planner the
// stack holds at each, and the progress lines.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Ai/AIManager.h"
#include "Comun/DataFileTestSupport.h"

namespace {

using namespace AI;

// Notes every step with the planner current while it runs.
class RecordingSteps final : public IAIManagerSteps {
public:
    // One entry per step in call order, as "step:planner", for example "InitTowns:cbr".
    std::vector<std::string> calls;

    void LoadManagerConstants() override { Note("LoadManagerConstants"); }
    void InitManagerPaths() override { Note("InitManagerPaths"); }
    void ReleaseManagerConstants() override { Note("ReleaseManagerConstants"); }
    void ReleaseManagerSearch() override { Note("ReleaseManagerSearch"); }
    void FillBattleTypeNames() override { Note("FillBattleTypeNames"); }
    void LoadBattleConstants() override { Note("LoadBattleConstants"); }
    void LoadEventFilters() override { Note("LoadEventFilters"); }
    void InitBattlePaths() override { Note("InitBattlePaths"); }
    void InitFormations() override { Note("InitFormations"); }
    void InitBattleWorldState() override { Note("InitBattleWorldState"); }
    void InitTowns() override { Note("InitTowns"); }
    void InitAIGroups() override { Note("InitAIGroups"); }
    void SizeArmyAnalyzer() override { Note("SizeArmyAnalyzer"); }
    void ReleaseBattleLoaders() override { Note("ReleaseBattleLoaders"); }
    void ReleaseBattlePaths() override { Note("ReleaseBattlePaths"); }
    void ReleaseFormations() override { Note("ReleaseFormations"); }
    void ReleaseAIGroups() override { Note("ReleaseAIGroups"); }
    void ReleaseTerrainData() override { Note("ReleaseTerrainData"); }
    void ReleaseTowns() override { Note("ReleaseTowns"); }
    void ReleaseBattleWorldState() override { Note("ReleaseBattleWorldState"); }

    // Joins the entries with single spaces and empties the list, so each expectation covers only
    // the steps since the previous call. With no steps noted it returns an empty string.
    std::string Take() {
        std::string joined;
        for (const std::string& call : calls) joined += (joined.empty() ? "" : " ") + call;
        calls.clear();
        return joined;
    }

private:
    // The planner is looked up while the manager is still inside the step. That is what lets the
    // tests see where between two steps a planner is pushed or popped.
    void Note(const char* step) { calls.push_back(std::string(step) + ":" + PlannerName()); }
    // Planners are told apart by address against the two the manager owns. Any other planner on
    // the stack reads "other", so a stray one shows up in the compared string.
    static const char* PlannerName() {
        AIManager* manager = AIManager::GetInstancePtr();
        const IPlanner* current = GetCurrentPlanner();
        if (current == nullptr) return "none";
        if (current == &manager->GetScriptPlanner()) return "script";
        if (current == &manager->GetCBRPlanner()) return "cbr";
        return "other";
    }
};

// Puts the recorder into the manager's shared instance for one test. The planner stack and the
// debugger are shared as well, so SetUp and TearDown both bring them to a known state.
class AIManagerStepsTest : public datatest::DataFileFixture {
protected:
    void SetUp() override {
        datatest::DataFileFixture::SetUp();
        // Sends the debugger's trace to a file under the fixture's own path.
        CHLAIDebugger::GetInstancePtr()->SetOutputFileName(Path("trace.txt").string());
        while (GetCurrentPlanner()) PopPlanner();
        // Kept so that TearDown can give the manager back the steps it had before.
        previous = AIManager::GetInstancePtr()->GetSteps();
        AIManager::GetInstancePtr()->SetSteps(&steps);
    }
    void TearDown() override {
        // The recorder is a member of the fixture and is destroyed with it, so the manager must
        // let go of it here or it would keep a dangling pointer.
        AIManager::GetInstancePtr()->SetSteps(previous);
        while (GetCurrentPlanner()) PopPlanner();
        // The debugger outlives the test, so its output is switched off before the base fixture
        // tears down.
        CHLAIDebugger::GetInstancePtr()->Init(CHLAIDebugger::OUTPUT_NONE, 2);
        datatest::DataFileFixture::TearDown();
    }
    // The manager's own lines, in order, each as "function: text".
    std::vector<std::string> ManagerLines() const {
        std::vector<std::string> lines;
        std::istringstream in(LogText());
        for (std::string line; std::getline(in, line);) {
            const std::size_t at = line.find("AI::AIManager::");
            if (at == std::string::npos) continue;
            // The prefix "AI::AIManager::" is 15 characters long and contains colons itself, so
            // the search for the end of the function name starts behind it. A line holding
            // "AI::AIManager::InitRTS: ..." yields "AI::AIManager::InitRTS".
            const std::size_t end = line.find_first_of(" :(]", at + 15);
            const std::string function = line.substr(at, end - at);
            // Only lines with one of the known texts are kept, so other output of the manager does
            // not disturb the comparison.
            for (const char* text : kTexts)
                if (line.find(text) != std::string::npos) lines.push_back(function + ": " + text);
        }
        return lines;
    }

    // The full stops matter: "Initializing AIManager." does not match inside "Initializing
    // AIManager for RTS.", so a line is not counted under two texts.
    static constexpr const char* kTexts[] = {
        "Initializing AIManager.", "Initializing Manager AI.", "AIManager correctly initialized for Manager.",
        "Releasing AIManager for Manager.", "AIManager correctly released for Manager.",
        "Initializing AIManager for RTS.", "AIManager correctly initialized for RTS.",
        "Releasing AIManager for RTS.", "AIManager correctly released for RTS."};

    RecordingSteps steps;
    IAIManagerSteps* previous = nullptr;
};

TEST_F(AIManagerStepsTest, EachSequenceRunsItsStepsInOrderAroundItsPlanner) {
    AIManager* manager = AIManager::GetInstancePtr();
    manager->InitManager(1, 2);
    // Both steps see no planner, so the script planner is pushed only after the manager's
    // constants and paths are done.
    EXPECT_EQ(steps.Take(), "LoadManagerConstants:none InitManagerPaths:none");
    manager->InitRTS(1, 2);
    // The battle planner goes on top between InitFormations and InitBattleWorldState. A step moved
    // across that point would run under the other planner, and the suffix here would change.
    EXPECT_EQ(steps.Take(),
              "FillBattleTypeNames:script LoadBattleConstants:script LoadEventFilters:script InitBattlePaths:script "
              "InitFormations:script InitBattleWorldState:cbr InitTowns:cbr InitAIGroups:cbr SizeArmyAnalyzer:cbr");
    manager->ReleaseRTS();
    // The battle planner is popped between ReleaseFormations and ReleaseAIGroups, which uncovers
    // the script planner again. The release order is not a mirror of the start: the world state
    // goes last.
    EXPECT_EQ(steps.Take(),
              "ReleaseBattleLoaders:cbr ReleaseBattlePaths:cbr ReleaseFormations:cbr ReleaseAIGroups:script "
              "ReleaseTerrainData:script ReleaseTowns:script ReleaseBattleWorldState:script");
    manager->ReleaseManager();
    // The script planner is still current during both steps and is gone only after them, as the
    // next check shows.
    EXPECT_EQ(steps.Take(), "ReleaseManagerConstants:script ReleaseManagerSearch:script");
    EXPECT_EQ(GetCurrentPlanner(), nullptr);

    // InitManager logs three lines and the other three calls two each, nine in all. An added or
    // reworded line in the manager needs the same change in kTexts, or it will not be seen here.
    const std::vector<std::string> expected = {
        "AI::AIManager::InitManager: Initializing AIManager.",
        "AI::AIManager::InitManager: Initializing Manager AI.",
        "AI::AIManager::InitManager: AIManager correctly initialized for Manager.",
        "AI::AIManager::InitRTS: Initializing AIManager for RTS.",
        "AI::AIManager::InitRTS: AIManager correctly initialized for RTS.",
        "AI::AIManager::ReleaseRTS: Releasing AIManager for RTS.",
        "AI::AIManager::ReleaseRTS: AIManager correctly released for RTS.",
        "AI::AIManager::ReleaseManager: Releasing AIManager for Manager.",
        "AI::AIManager::ReleaseManager: AIManager correctly released for Manager."};
    EXPECT_EQ(ManagerLines(), expected);
}

// Releases on an empty stack still run their steps and log both lines; a second battle start
// does not stack the battle planner twice.
TEST_F(AIManagerStepsTest, RepeatedAndUnmatchedCallsKeepTheStackSound) {
    AIManager* manager = AIManager::GetInstancePtr();
    manager->ReleaseRTS();
    manager->ReleaseManager();
    EXPECT_EQ(GetCurrentPlanner(), nullptr);
    // Two releases with two lines each, begin and end.
    EXPECT_EQ(ManagerLines().size(), 4u);
    // The result is dropped on purpose; the call only clears the steps noted so far.
    steps.Take();
    manager->InitRTS(0, 2);
    manager->InitRTS(0, 2);
    // InitManager was not called, so no script planner lies below and the battle planner is the
    // only entry. A second push would make this 2, and the single ReleaseRTS further down would
    // then leave one behind.
    EXPECT_EQ(GetPlannerCount(), 1u);
    EXPECT_EQ(GetCurrentPlanner(), &manager->GetCBRPlanner());
    manager->ReleaseRTS();
    EXPECT_EQ(GetCurrentPlanner(), nullptr);
}

}  // namespace
