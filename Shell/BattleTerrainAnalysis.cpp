/*
 * Gives the battle AI its tactical data and its towns, and takes both away again. Loading the
 * tactical data also hands the manager a callback, through which it can ask for an army's enemy
 * groups as potential and centre pairs taken from the army analyser. Releasing the data removes
 * that callback, so load and release belong together. The towns have their own pair of calls.
 */
#include "Shell/BattleTerrainAnalysis.h"

#include "Rts/Ai/TerrainTacticalData.h"
#include "Rts/Ai/TownAnalysis.h"
#include "Rts/Ai/WorldState.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"

namespace {

// The groups the army analyser finds among the army's enemies, enemy by enemy in list order.
void BattleEnemyGroups(int armyId, std::vector<AI::CTerrainTacticalDataManager::T_EnemyGroup>* out) {
    if (!out || !RTSObjectManager::IsCreated()) return;
    const RTSObjectManager* objects = RTSObjectManager::GetInstancePtr();
    const RTSArmy* army = objects->GetArmy(armyId);
    if (!army) return;
    AI::CRTSArmyAnalyzer* analyzer = AI::CRTSArmyAnalyzer::GetInstancePtr();
    for (int enemyId : army->GetEnemies()) {
        // An enemy id with no army behind it is skipped before the analyser is asked for its
        // groups.
        if (!objects->GetArmy(enemyId)) continue;
        for (const AI::RTSArmyGroupInfo& group : analyzer->GetArmyGroups(enemyId))
            out->push_back({group.m_potencial, group.m_center});
    }
}

}  // namespace

void LoadBattleTerrainTacticalData() {
    AI::CTerrainTacticalDataManager* tactical = AI::CTerrainTacticalDataManager::GetInstance();
    tactical->Init(AI::CTerrainTacticalDataManager::kXmlFile, AI::CTerrainTacticalDataManager::kRawFile);
    tactical->SetEnemyGroupsSource(&BattleEnemyGroups);
}

bool InitBattleTowns() { return AI::CTownAnalysisManager::GetInstancePtr()->Init(AI::CTownAnalysisManager::kFileName); }

void ReleaseBattleTerrainTacticalData() {
    // Without a manager there is nothing to release, and the test keeps this call from asking for
    // an instance.
    if (AI::CTerrainTacticalDataManager::IsCreated()) {
        AI::CTerrainTacticalDataManager::GetInstancePtr()->Release();
        AI::CTerrainTacticalDataManager::GetInstancePtr()->SetEnemyGroupsSource(nullptr);
    }
}

void ReleaseBattleTowns() { AI::CTownAnalysisManager::GetInstancePtr()->Clear(); }
