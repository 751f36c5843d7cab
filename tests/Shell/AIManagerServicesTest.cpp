// The game's AI manager steps: the campaign start reads its constants and fills the path pool, the
// battle start installs the battle's paths and world state under the CBR planner, and the ends
// take them down again.
#include <gtest/gtest.h>

#include "Ai/AIManager.h"
#include "Services/Log.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "LogCapture.h"
#include "Manager/MANAIConstants.h"
#include "Manager/PathManager.h"
#include "Shell/AIManagerServices.h"
#include "Shell/BattlePaths.h"
#include "Shell/BattleWorldState.h"
#include "TestSupport.h"

namespace {

// The manager, path pool, constants and planner stack are process-wide, so the fixture sets them
// to a known state before each test and puts them back afterwards.
class AIManagerServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        // Lookups remembered from an earlier test could point into its directory, so they are
        // dropped here and again in TearDown.
        ClearLoosePathCache();
        while (AI::GetCurrentPlanner()) AI::PopPlanner();
        AI::CHLAIDebugger::GetInstancePtr()->SetOutputFileName((m_log.Dir() / "HLAIOutput.txt").string());
    }
    void TearDown() override {
        while (AI::GetCurrentPlanner()) AI::PopPlanner();
        AI::CHLAIDebugger::GetInstancePtr()->Init(AI::CHLAIDebugger::OUTPUT_NONE, 2);
        AI::MANPathManager::GetInstancePtr()->Release();
        // The campaign start overwrites these constants from the table, and without the reset the
        // next test would inherit 7 and 3.
        MANAIConst::INITIAL_PATH_NUMBER = AI::MANPathManager::kDefaultPathNumber;
        MANAIConst::INITIAL_PATH_CAPACITY = AI::MANPathManager::kDefaultPathCapacity;
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(false);
        ClearLoosePathCache();
    }

    testsupport::LogCapture m_log;
};

TEST_F(AIManagerServicesTest, TheCampaignStartReadsItsConstantsAndFillsThePathPool) {
    std::filesystem::create_directories(m_log.Dir() / "Tables" / "AI");
    testsupport::WriteFile(m_log.Dir() / "Tables" / "AI" / "MANAIConstants.xml",
                           "<Constants><Constant Name=\"INITIAL_PATH_NUMBER\" Value=\"7\"/>"
                           "<Constant Name=\"INITIAL_PATH_CAPACITY\" Value=\"3\"/></Constants>");
    AI::MANPathManager* paths = AI::MANPathManager::GetInstancePtr();
    // Empties the pool first, so that the 7 paths counted below come from this campaign start
    // alone.
    paths->Release();
    StartCampaignAIManager();
    EXPECT_EQ(AI::AIManager::GetInstancePtr()->GetSteps(), GetGameAIManagerSteps());
    EXPECT_EQ(AI::GetCurrentPlanner(), &AI::AIManager::GetInstancePtr()->GetScriptPlanner());
    EXPECT_EQ(paths->GetPool().GetPathCount(), 7);
    EXPECT_EQ(paths->GetPathCapacity(), 3);
    // A second campaign tops the pool up instead of growing it.
    EndCampaignAIManager();
    EXPECT_EQ(AI::GetCurrentPlanner(), nullptr);
    StartCampaignAIManager();
    EXPECT_EQ(paths->GetPool().GetPathCount(), 7);
    EndCampaignAIManager();
    // Ending the campaign must also hand back every search node.
    EXPECT_EQ(paths->GetSearchStorage().nodesInUse, 0);
}

// Planners form a stack: the campaign start puts the script planner there, the battle start puts
// the CBR planner on top, and each end uncovers what was there before. The ends are therefore
// called in reverse order of the starts.
TEST_F(AIManagerServicesTest, TheBattleStartInstallsPathsAndWorldStateAndTheEndRemovesThem) {
    StartCampaignAIManager();
    StartBattleAIManager();
    EXPECT_EQ(AI::GetCurrentPlanner(), &AI::AIManager::GetInstancePtr()->GetCBRPlanner());
    EXPECT_TRUE(AreBattlePathsInstalled());
    EXPECT_TRUE(IsBattleWorldStateInstalled());
    EndBattleAIManager();
    EXPECT_FALSE(AreBattlePathsInstalled());
    EXPECT_FALSE(IsBattleWorldStateInstalled());
    EXPECT_EQ(AI::GetCurrentPlanner(), &AI::AIManager::GetInstancePtr()->GetScriptPlanner());
    EndCampaignAIManager();
    EXPECT_EQ(AI::GetCurrentPlanner(), nullptr);
    EXPECT_EQ(m_log.Count("AIManager correctly released for RTS."), 1u);
}

// Without any table every loader of the battle start fails, each leaving one error line.
TEST_F(AIManagerServicesTest, EveryFailedLoaderLeavesOneErrorLine) {
    C_Log* log = C_Log::GetInstancePtr();
    // The log is shared and may already hold errors, so the test works with differences from this
    // count.
    const int before = log->GetErrorCount();
    // Starts a battle without a campaign, so the errors counted belong to the battle loaders
    // alone.
    StartBattleAIManager();
    const int battle = log->GetErrorCount() - before;
    EndBattleAIManager();
    StartCampaignAIManager();
    // The battle count was taken before EndBattleAIManager, so an error logged by that call would
    // show up here and break the expected 1.
    const int campaign = log->GetErrorCount() - before - battle;
    EndCampaignAIManager();
    EXPECT_EQ(battle, 5) << m_log.Text();
    EXPECT_EQ(campaign, 1) << m_log.Text();
    EXPECT_EQ(m_log.Count("MANAIConstants.xml could not be read"), 1u);
}

}  // namespace
