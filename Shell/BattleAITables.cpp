#include "Shell/BattleAITables.h"

#include "Rts/Ai/AIConstants.h"
#include "Rts/Ai/AIGroups.h"
#include "Rts/Ai/EventFilters.h"
#include "Rts/Ai/FormationInfoManager.h"
#include "Rts/Ai/GameArmyModel.h"
#include "Rts/Ai/GameGroupModels.h"
#include "Shell/BattleWorldState.h"

void LoadBattleAIConstants() {
    AI::RTSAIConstantsLoader constants;
    constants.Load();
}

void LoadBattleAITables() {
    LoadBattleAIConstants();
    AI::EventFiltersLoader filters;
    filters.Load();
    // The descriptions go with the battle (the mode change releases the manager).
    AI::FormationInfoManager* formations = AI::FormationInfoManager::GetInstancePtr();
    formations->Release();
    formations->Init();
    AI::CRTSAIGroupsManager::GetInstancePtr()->Load();
}

void ReleaseBattleAIGroups() {
    if (AI::CRTSAIGroupsManager::IsCreated()) AI::CRTSAIGroupsManager::GetInstancePtr()->ClearRecipes();
}

void InstallBattleGroupModels() {
    AI::InstallGameGroupModels();
    AI::InstallGameArmyModel(GetBattleArmyResourceSets());
}
