// The army operations that reach the territory table.
#include <algorithm>

#include "Manager/MANArmyManager.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"

namespace {

C_MANTerritory* TerritoryOf(int territId) {
    if (!CMANGlobeTerritories::IsCreated()) return nullptr;
    return CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(territId);
}

template <class U>
std::vector<std::shared_ptr<CMANArmy>> CarriedArmiesOf(const U& unit) {
    std::vector<std::shared_ptr<CMANArmy>> carried;
    if constexpr (requires { unit.GetTransportedArmies(); }) {
        for (const auto& weak : unit.GetTransportedArmies())
            if (auto army = std::shared_ptr<CMANArmy>(weak.lock())) carried.push_back(std::move(army));
    }
    return carried;
}

template <class U>
void DropCarriedArmy(U& unit, const std::shared_ptr<CMANArmy>& army) {
    if constexpr (requires { unit.RemoveTransportedArmy(std::weak_ptr<CMANArmy>(army)); })
        unit.RemoveTransportedArmy(std::weak_ptr<CMANArmy>(army));
}

template <class M>
void TellFactionsArmyLeft(M& factions, const std::shared_ptr<CMANArmy>& army) {
    if constexpr (requires { factions.NotifyArmyRemoved(std::weak_ptr<CMANArmy>(army)); })
        factions.NotifyArmyRemoved(std::weak_ptr<CMANArmy>(army));
}

}  // namespace

bool CMANArmy::IsFriendlyInTerritory(const C_MANTerritory* territory) const {
    return territory && IsFriendlyWithOwner(territory->GetOwner());
}

// --- armymgr: unit objects moving between armies

std::unique_ptr<CMANBaseUnit> CMANArmy::TakeUnitAt(int index) {
    if (index < 0 || index >= GetNumUnits()) return nullptr;
    auto at = m_units.begin() + index;
    std::unique_ptr<CMANBaseUnit> unit = std::move(*at);
    m_units.erase(at);
    return unit;
}

std::unique_ptr<CMANBaseUnit> CMANArmy::AdoptUnit(std::unique_ptr<CMANBaseUnit> unit) {
    if (!unit) return nullptr;
    if (!HasRoomForUnit()) return unit;
    m_units.push_back(std::move(unit));
    return nullptr;
}

void CMANArmy::InsertUnitAt(int index, std::unique_ptr<CMANBaseUnit> unit) {
    if (!unit) return;
    index = std::clamp(index, 0, GetNumUnits());
    m_units.insert(m_units.begin() + index, std::move(unit));
}

// --- army manager

void CMANArmyManager::RemoveFromTerritory(const std::shared_ptr<CMANArmy>& army) {
    C_MANTerritory* territory = TerritoryOf(army->GetTerritId());
    if (!territory) return;
    territory->RemoveArmy(army);
    territory->RemoveArmyFromIndex(army);
    if (army->IsSpy()) territory->UpdatePlayerPresence(true);
}

void CMANArmyManager::DetachArmy(CMANArmy* army) {
    if (!army) return;
    const std::shared_ptr<CMANArmy> held = army->weak_from_this().lock();
    if (!held) return;
    if (SlotHolds(army)) {
        // The destination's list, then the territory the army stands in.
        const int destination = army->GetOrderTerritory();
        if (destination != army->GetTerritId())
            if (C_MANTerritory* listed = TerritoryOf(destination)) listed->RemoveArmy(held);
        RemoveFromTerritory(held);
        Services().ForgetArmy(army->GetIdArmy());
        if (CMANFactionManager::IsCreated()) TellFactionsArmyLeft(*CMANFactionManager::GetInstancePtr(), held);
        if (m_hovered.lock() == held) m_hovered.reset();
        if (m_selected.lock() == held) SelectArmy(nullptr);
    }
    // Carried armies leave with their carrier, last to first.
    for (const auto& unit : army->GetUnits()) {
        std::vector<std::shared_ptr<CMANArmy>> carried = CarriedArmiesOf(*unit);
        for (auto it = carried.rbegin(); it != carried.rend(); ++it) {
            if (it->get() == army) continue;
            DetachArmy(it->get());
            DropCarriedArmy(*unit, *it);
        }
    }
}
