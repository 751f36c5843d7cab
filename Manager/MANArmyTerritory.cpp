// The army operations that reach the territory table.
#include <algorithm>

#include "Manager/AIWorldState.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"

namespace {

// Null before the territory table exists, so callers that test the result skip the territory work
// instead of failing.
C_MANTerritory* TerritoryOf(int territId) {
    if (!CMANGlobeTerritories::IsCreated()) return nullptr;
    return CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(territId);
}

// Locks the unit's weak references into a separate list and leaves out expired ones. DetachArmy
// needs this copy because it removes entries from the unit's own list while it walks.
std::vector<std::shared_ptr<CMANArmy>> CarriedArmiesOf(const CMANBaseUnit& unit) {
    std::vector<std::shared_ptr<CMANArmy>> carried;
    for (const auto& weak : unit.GetTransportedArmies())
        if (auto army = std::shared_ptr<CMANArmy>(weak.lock())) carried.push_back(std::move(army));
    return carried;
}

void DropCarriedArmy(CMANBaseUnit& unit, const std::shared_ptr<CMANArmy>& army) {
    unit.RemoveTransportedArmy(std::weak_ptr<CMANArmy>(army));
}

void TellFactionsArmyLeft(CMANFactionManager& factions, const std::shared_ptr<CMANArmy>& army) {
    factions.NotifyArmyRemoved(army.get());
}

}  // namespace

// A null territory counts as not friendly.
bool CMANArmy::IsFriendlyInTerritory(const C_MANTerritory* territory) const {
    return territory && IsFriendlyWithOwner(territory->GetOwner());
}

// --- army manager

void CMANArmyManager::RemoveFromTerritory(const std::shared_ptr<CMANArmy>& army) {
    C_MANTerritory* territory = TerritoryOf(army->GetTerritId());
    if (!territory) return;
    territory->RemoveArmy(army);
    territory->RemoveArmyFromIndex(army);
    // Runs after both removals, so the refresh no longer finds the spy in the territory's lists.
    if (army->IsSpy()) territory->UpdatePlayerPresence(true);
}

void CMANArmyManager::DetachArmy(CMANArmy* army) {
    if (!army) return;
    // This reference keeps the army alive to the end of the call, whatever the steps below
    // release. An army that no shared pointer owns is left untouched, passengers included.
    const std::shared_ptr<CMANArmy> held = army->weak_from_this().lock();
    if (!held) return;
    if (SlotHolds(army)) {
        // The destination's list, then the territory the army stands in.
        if (C_MANTerritory* destination = TerritoryOf(army->GetDestination())) destination->RemoveArmy(held);
        RemoveFromTerritory(held);
        // Out of the AI's maps and its faction's pool: the planner no longer counts it or sends it
        // anywhere.
        held->WithdrawInfluence();
        AI::CMANWorldState::Get().RemoveArmy(held);
        Services().ForgetArmy(army->GetIdArmy());
        if (CMANFactionManager::IsCreated()) TellFactionsArmyLeft(*CMANFactionManager::GetInstancePtr(), held);
        if (m_hovered.lock() == held) m_hovered.reset();
        if (m_selected.lock() == held) SelectArmy(nullptr);
    }
    // Carried armies leave with their carrier, last to first.
    for (const auto& unit : army->GetUnits()) {
        std::vector<std::shared_ptr<CMANArmy>> carried = CarriedArmiesOf(*unit);
        for (auto it = carried.rbegin(); it != carried.rend(); ++it) {
            // A unit that lists its own army as a passenger would otherwise make this call itself
            // without end.
            if (it->get() == army) continue;
            // The recursion takes the passenger's own passengers out first, and only then does the
            // unit drop it. Passengers listed as 4, 9, 12 leave as 12, 9, 4.
            DetachArmy(it->get());
            DropCarriedArmy(*unit, *it);
        }
    }
}
