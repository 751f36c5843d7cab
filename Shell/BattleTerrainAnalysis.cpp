#include "Shell/BattleTerrainAnalysis.h"

#include "Rts/Ai/TerrainTacticalData.h"
#include "Rts/Ai/TownAnalysis.h"

void LoadBattleTerrainTacticalData() {
    AI::CTerrainTacticalDataManager::GetInstance()->Init(AI::CTerrainTacticalDataManager::kXmlFile,
                                                         AI::CTerrainTacticalDataManager::kRawFile);
}

void InitBattleTowns() { AI::CTownAnalysisManager::GetInstancePtr()->Init(AI::CTownAnalysisManager::kFileName); }

void ReleaseBattleTerrainAnalysis() {
    if (AI::CTerrainTacticalDataManager::IsCreated()) AI::CTerrainTacticalDataManager::GetInstancePtr()->Release();
    AI::CTownAnalysisManager::GetInstancePtr()->Clear();
}
