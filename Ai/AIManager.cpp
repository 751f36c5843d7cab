/*
 * Switches the AI between campaign and battle. Each init method runs the installed steps, restarts
 * the trace debugger and puts its layer's planner on top of the stack; the matching release runs
 * the release steps and takes that planner off again. The steps object does the loading, so the
 * order of calls here is the contract its implementer relies on.
 */
#include "Ai/AIManager.h"

#include "Services/Log.h"

namespace AI {

namespace {
// The text goes in as an argument of "%s", so a percent sign in it is printed as it stands.
void Progress(const char* function, const char* text) { ZR_LOG(LOG_LEVEL_NORMAL, function, "%s", text); }
}  // namespace

void AIManager::InitManager(int outputMode, int outputLevel) {
    Progress("AI::AIManager::InitManager", "Initializing AIManager.");
    Progress("AI::AIManager::InitManager", "Initializing Manager AI.");
    // GetSteps falls back to m_noSteps, whose bodies are empty, so the result is never null and
    // the calls below need no check.
    IAIManagerSteps* steps = GetSteps();
    steps->LoadManagerConstants();
    steps->InitManagerPaths();
    // A new debugger has no writer and drops its traces until this call, so it comes before the
    // planner is pushed.
    CHLAIDebugger::GetInstancePtr()->Init(outputMode, outputLevel);
    // A repeated call must not stack the planner twice.
    if (GetCurrentPlanner() != &m_scriptPlanner) PushPlanner(&m_scriptPlanner);
    Progress("AI::AIManager::InitManager", "AIManager correctly initialized for Manager.");
}

void AIManager::ReleaseManager() {
    Progress("AI::AIManager::ReleaseManager", "Releasing AIManager for Manager.");
    IAIManagerSteps* steps = GetSteps();
    steps->ReleaseManagerConstants();
    steps->ReleaseManagerSearch();
    PopOwn(&m_scriptPlanner);
    Progress("AI::AIManager::ReleaseManager", "AIManager correctly released for Manager.");
}

void AIManager::InitRTS(int outputMode, int outputLevel) {
    Progress("AI::AIManager::InitRTS", "Initializing AIManager for RTS.");
    IAIManagerSteps* steps = GetSteps();
    steps->FillBattleTypeNames();
    steps->LoadBattleConstants();
    steps->LoadEventFilters();
    steps->InitBattlePaths();
    steps->InitFormations();
    CHLAIDebugger::GetInstancePtr()->Init(outputMode, outputLevel);
    // With the campaign's planner already on the stack, the battle's goes above it, and the
    // campaign's is current again once ReleaseRTS has popped this one.
    if (GetCurrentPlanner() != &m_cbrPlanner) PushPlanner(&m_cbrPlanner);
    steps->InitBattleWorldState();
    steps->InitTowns();
    steps->InitAIGroups();
    steps->SizeArmyAnalyzer();
    Progress("AI::AIManager::InitRTS", "AIManager correctly initialized for RTS.");
}

void AIManager::ReleaseRTS() {
    Progress("AI::AIManager::ReleaseRTS", "Releasing AIManager for RTS.");
    IAIManagerSteps* steps = GetSteps();
    steps->ReleaseBattleLoaders();
    steps->ReleaseBattlePaths();
    steps->ReleaseFormations();
    PopOwn(&m_cbrPlanner);
    steps->ReleaseAIGroups();
    steps->ReleaseTerrainData();
    steps->ReleaseTowns();
    steps->ReleaseBattleWorldState();
    // The debugger's selected model belongs to the battle going away.
    CHLAIDebugger::GetInstancePtr()->ReleaseRTS();
    Progress("AI::AIManager::ReleaseRTS", "AIManager correctly released for RTS.");
}

void AIManager::PopOwn(IPlanner* planner) {
    if (GetCurrentPlanner() == planner) PopPlanner();
}

}  // namespace AI
