/*
 * Thin entry points through which the battle load and release reach the AI's constants, event
 * filters, formations, groups and models. The two loaders are temporaries that last for one read,
 * while formations and groups live in shared managers that need their release calls.
 */
#include "Shell/BattleAITables.h"

#include "Rts/Ai/AIConstants.h"
#include "Rts/Ai/AIGroups.h"
#include "Rts/Ai/EventFilters.h"
#include "Rts/Ai/FormationInfoManager.h"
#include "Rts/Ai/GameArmyModel.h"
#include "Rts/Ai/GameGroupModels.h"
#include "Shell/BattleWorldState.h"

bool LoadBattleAIConstants() {
    AI::RTSAIConstantsLoader constants;
    return constants.Load();
}

bool LoadBattleEventFilters() {
    AI::EventFiltersLoader filters;
    return filters.Load();
}

bool InitBattleFormations() {
    AI::FormationInfoManager* formations = AI::FormationInfoManager::GetInstancePtr();
    // Release comes before Init so that descriptions from an earlier battle do not mix with the
    // new ones.
    formations->Release();
    return formations->Init();
}

void ReleaseBattleFormations() {
    // With no manager created there is nothing to release, so the call may come without an earlier
    // load.
    if (AI::FormationInfoManager::IsCreated()) AI::FormationInfoManager::GetInstancePtr()->Release();
}

bool LoadBattleAIGroups() { return AI::CRTSAIGroupsManager::GetInstancePtr()->Load(); }

void ReleaseBattleAIGroups() {
    if (AI::CRTSAIGroupsManager::IsCreated()) AI::CRTSAIGroupsManager::GetInstancePtr()->ClearRecipes();
}

void InstallBattleGroupModels() {
    AI::InstallGameGroupModels();
    AI::InstallGameArmyModel(GetBattleArmyResourceSets());
}
