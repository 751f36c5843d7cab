// The army operations that reach the territory table.
#include "Manager/MANArmyManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"

namespace {

C_MANTerritory* TerritoryOf(int territId) {
    if (!CMANGlobeTerritories::IsCreated()) return nullptr;
    return CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(territId);
}

}  // namespace

bool CMANArmy::IsFriendlyInTerritory(const C_MANTerritory* territory) const {
    return territory && IsFriendlyWithOwner(territory->GetOwner());
}

void CMANArmyManager::DetachArmy(CMANArmy* army) {
    if (!army) return;
    const std::shared_ptr<CMANArmy> held = army->weak_from_this().lock();
    if (!held) return;
    if (C_MANTerritory* territory = TerritoryOf(army->GetTerritId())) {
        territory->RemoveArmy(held);
        territory->RemoveArmyFromIndex(held);
    }
}
