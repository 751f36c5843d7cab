// Brings the AI of a game layer up and down: the campaign's (InitManager / ReleaseManager) and the
// battle's (InitRTS / ReleaseRTS). Each runs its loaders and initialisers, restarts the AI
// debugger and pushes or pops its planner on the planner stack.
#pragma once

#include "Ai/HighLevelAIModel.h"
#include "Services/Singleton.h"

namespace AI {

// The loaders and initialisers of the layers above this library, installed by the game's start-up;
// without them the manager only keeps the debugger and the planner stack.
class IAIManagerSteps {
public:
    virtual ~IAIManagerSteps() = default;
    // Campaign: the AI constants ("Tables\AI\MANAIConstants.xml") and the path pool.
    virtual void LoadManagerConstants() {}
    virtual void InitManagerPaths() {}
    virtual void ReleaseManagerConstants() {}
    virtual void ReleaseManagerSearch() {}
    // Battle, in call order.
    virtual void FillBattleTypeNames() {}
    virtual void LoadBattleConstants() {}
    virtual void LoadEventFilters() {}
    virtual void InitBattlePaths() {}
    virtual void InitFormations() {}
    virtual void InitBattleWorldState() {}
    virtual void InitTowns() {}
    virtual void InitAIGroups() {}
    virtual void SizeArmyAnalyzer() {}
    virtual void ReleaseBattleLoaders() {}
    virtual void ReleaseBattlePaths() {}
    virtual void ReleaseFormations() {}
    virtual void ReleaseAIGroups() {}
    virtual void ReleaseTerrainData() {}
    virtual void ReleaseTowns() {}
    virtual void ReleaseBattleWorldState() {}
};

class AIManager : public ISingletonStatic<AIManager> {
public:
    AIManager() = default;
    AIManager(const AIManager&) = delete;
    AIManager& operator=(const AIManager&) = delete;

    void InitManager(int outputMode, int outputLevel);
    void ReleaseManager();
    void InitRTS(int outputMode, int outputLevel);
    void ReleaseRTS();

    // Not owned; null restores the empty steps.
    void SetSteps(IAIManagerSteps* steps) { m_steps = steps; }
    IAIManagerSteps* GetSteps() { return m_steps ? m_steps : &m_noSteps; }

    CScriptPlanner& GetScriptPlanner() { return m_scriptPlanner; }
    CCBRPlanner& GetCBRPlanner() { return m_cbrPlanner; }

private:
    // Pops the stack only when planner is on top: a release without its init leaves the other
    // layer's planner in place.
    void PopOwn(IPlanner* planner);

    CScriptPlanner m_scriptPlanner;
    CCBRPlanner m_cbrPlanner;
    IAIManagerSteps m_noSteps;
    IAIManagerSteps* m_steps = nullptr;
};

}  // namespace AI
