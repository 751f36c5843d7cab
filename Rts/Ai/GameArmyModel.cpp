#include "Rts/Ai/GameArmyModel.h"

#include <memory>

#include "Rts/Ai/GroupAIModels.h"
#include "Rts/RTSArmy.h"

namespace AI {

namespace {

std::unique_ptr<UnitAIModel> MakeGameArmyModel(RTSArmy* army) {
    if (!army) return nullptr;
    return std::make_unique<ArmyAIModel>(army, army->GetNationId(), nullptr, nullptr);
}

}  // namespace

void InstallGameArmyModel() { RTSArmy::SetAIModelFactory(&MakeGameArmyModel); }

void UninstallGameArmyModel() { RTSArmy::SetAIModelFactory(nullptr); }

}  // namespace AI
