/*
 * Registers the functions that build army models and general planners, each army model taking the
 * world state held when it is built.
 */
#include "Rts/Ai/GameArmyModel.h"

#include <memory>

#include "Rts/Ai/GeneralUnitAIModel.h"
#include "Rts/Ai/GroupAIModels.h"
#include "Rts/Ai/HighLevelPlanner.h"
#include "Rts/RTSArmy.h"

namespace AI {

namespace {

IArmyWorldState* g_worldState = nullptr;

std::unique_ptr<UnitAIModel> MakeGameArmyModel(RTSArmy* army) {
    if (!army) return nullptr;
    return std::make_unique<ArmyAIModel>(army, army->GetNationId(), MakeArmyPlanner(army), g_worldState);
}

}  // namespace

void InstallGameArmyModel(IArmyWorldState* worldState) {
    // Stored before the factory is registered, because MakeGameArmyModel reads this pointer on
    // each call; it is not owned.
    g_worldState = worldState;
    RTSArmy::SetAIModelFactory(&MakeGameArmyModel);
    GeneralAI::SetPlannerFactory(&MakeGeneralPlanner);
}

void UninstallGameArmyModel() {
    RTSArmy::SetAIModelFactory(nullptr);
    GeneralAI::SetPlannerFactory(nullptr);
    g_worldState = nullptr;
}

}  // namespace AI
