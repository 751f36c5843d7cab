// What a territory does when its owner is defeated, and the construction turns of the tables.
#include "Manager/MANBuildingManager.h"
#include "Manager/MANTerritory.h"
#include "Manager/Tables/BuildingFixedData.h"

void C_MANTerritory::ClearQueuesOnDefeat() {
    CancelAllRepairsAndUpgrades();
    CleanUnitConstructionList();
    CleanBuildingConstructionList();
}

std::int32_t C_MANTerritory::GetBuildingTableTurns(std::int32_t kind) {
    if (!CMANBuildingManager::IsCreated()) return -1;
    const TF_MANBuilding* record = CMANBuildingManager::GetInstancePtr()->GetBuildingFixedData(kind);
    return record ? record->turns : -1;
}

// No table gives the construction turns of units.
std::int32_t C_MANTerritory::GetUnitTableTurns(std::int32_t /*unitId*/) { return -1; }
