// The territory's repair and upgrade lists: registration by the faction's commands, cancelling
// with refunds, units changing army, and the end-of-turn completion.
#include <algorithm>
#include <vector>

#include "Comun/FixedDataManager.h"

#include "Manager/MANArmy.h"
#include "Manager/MANFaction.h"
#include "Manager/MANTerritory.h"

namespace {

// The kOrder values are passed to an army's SetOrder or compared with its GetOrder, while the
// kWorkshop values are the state of a single unit. An army's order therefore has to be worked out
// from the entries of all its units.
constexpr int kOrderNone = 0;
constexpr int kOrderUpgrading = 3;
constexpr int kOrderCancelledWorkshop = 5;
constexpr int kOrderRepairing = 6;
constexpr int kWorkshopNone = 0;
constexpr int kWorkshopRepair = 1;
constexpr int kWorkshopUpgrade = 2;
constexpr int kUnitClassInfantry = 0;

// Two references are the same army when both lock to the same object; two expired ones are equal.
bool SameArmy(const std::weak_ptr<CMANArmy>& a, const std::weak_ptr<CMANArmy>& b) {
    const auto la = a.lock();
    const auto lb = b.lock();
    if (!la && !lb) return a.expired() && b.expired();
    return la == lb;
}

// Picks the faction's running total for repairs or upgrades and returns a pointer to it, so that
// callers change the total in place.
float* ExpensesOf(CMANFaction* faction, bool repair) {
    if (faction == nullptr) return nullptr;
    return repair ? faction->GetRepairExpenses() : faction->GetUpgradeExpenses();
}

// Gives the cost back to the army's faction and takes it off that turn's expenses.
void Refund(const std::shared_ptr<CMANArmy>& army, std::int32_t cost, bool repair) {
    if (!army) return;
    CMANFaction* faction = army->GetFaction();
    if (faction == nullptr) return;
    faction->AddCredits(static_cast<float>(cost));
    *ExpensesOf(faction, repair) -= static_cast<float>(cost);
}

// Adds the cost of finished work to the faction's expenses without touching its credits. An army
// that is gone or has no faction is passed over.
void Book(const std::shared_ptr<CMANArmy>& army, std::int32_t cost, bool repair) {
    if (float* expenses = ExpensesOf(army ? army->GetFaction() : nullptr, repair)) *expenses += static_cast<float>(cost);
}

// The unit's own upgrade operation takes the new model number; for infantry it also gets the
// army leader's placement (position and heading).
void UpgradeUnit(CMANBaseUnit& unit, std::int32_t newModel, bool first, const CMANBaseUnit* leader) {
    std::vector<float> placement;
    const TF_RTSUnit* record =
        newModel >= 0 && newModel < 1000 ? CFixedDataManager::GetInstancePtr()->GetUnitData(newModel) : nullptr;
    // Model numbers outside 0..999 are not looked up, so the record stays null and the placement
    // stays empty. The same happens for other unit classes and when there is no leader;
    // ChangeUnitType is still called with the empty vector.
    if (record != nullptr && record->idclase == kUnitClassInfantry && leader != nullptr) {
        const vector3<float> position = leader->GetPosition();
        placement = {position.x, position.y, position.z, leader->GetPlacementYaw()};
    }
    unit.ChangeUnitType(newModel, first, placement);
}

// An expired entry counts as equal to an empty query, so asking about a null army can answer true.
// The cancel and transfer code below tests the army for null before asking.
template <typename List>
bool ListHasArmy(const List& list, const std::weak_ptr<CMANArmy>& army) {
    return std::any_of(list.begin(), list.end(), [&](const auto& entry) { return SameArmy(entry.m_army, army); });
}

}  // namespace

void C_MANTerritory::AddRepair(const std::shared_ptr<CMANArmy>& army, CMANBaseUnit* unit, std::int32_t cost) {
    // A null unit is ignored, since the cancel functions find entries by unit pointer. The cost is
    // only stored here; no credits are taken, so charging the faction is up to the caller.
    if (unit == nullptr) return;
    T_RepairCenterData entry;
    entry.m_unit = unit;
    entry.m_army = army;
    entry.m_cost = cost;
    m_repairs.push_back(entry);
    unit->SetWorkshopTerritory(this);
}

void C_MANTerritory::AddUpgrade(const std::shared_ptr<CMANArmy>& army, CMANBaseUnit* unit, std::int32_t newUnitId,
                                std::int32_t cost) {
    if (unit == nullptr) return;
    T_UpgradeCenterData entry;
    entry.m_unit = unit;
    entry.m_army = army;
    entry.m_newUnitId = newUnitId;
    entry.m_cost = cost;
    m_upgrades.push_back(entry);
    // Recorded as for a repair, so a sea territory's cancel can reach the entry.
    unit->SetWorkshopTerritory(this);
}

bool C_MANTerritory::IsArmyInRepair(const std::shared_ptr<CMANArmy>& army) const {
    return ListHasArmy(m_repairs, std::weak_ptr<CMANArmy>(army));
}

bool C_MANTerritory::IsArmyInUpgrade(const std::shared_ptr<CMANArmy>& army) const {
    return ListHasArmy(m_upgrades, std::weak_ptr<CMANArmy>(army));
}

namespace {

// Removes the first entry for this unit and returns its army, so the caller can check what work
// that army has left. Null means either that no entry matched or that the army no longer exists;
// in the second case the entry is still erased, but nobody is refunded.
template <typename List>
std::shared_ptr<CMANArmy> CancelFirstEntry(List& list, CMANBaseUnit* unit, bool repair) {
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& entry) { return entry.m_unit == unit; });
    if (it == list.end()) return nullptr;
    unit->SetWorkshopState(kWorkshopNone);
    // Locked before the erase, because the iterator and its entry are gone afterwards.
    std::shared_ptr<CMANArmy> army = it->m_army.lock();
    if (army) Refund(army, it->m_cost, repair);
    list.erase(it);
    return army;
}

}  // namespace

void C_MANTerritory::CancelRepairUnit(CMANBaseUnit* unit) {
    if (unit == nullptr) return;
    const std::shared_ptr<CMANArmy> army = CancelFirstEntry(m_repairs, unit, true);
    // The entry is already erased, so these tests see only the army's other work. With two units
    // in repair, cancelling the first leaves the order alone and cancelling the second sets it to
    // 5.
    if (army && !IsArmyInUpgrade(army) && !IsArmyInRepair(army)) army->SetOrder(kOrderCancelledWorkshop, -1);
}

void C_MANTerritory::CancelUpgradeUnit(CMANBaseUnit* unit) {
    if (unit == nullptr) return;
    const std::shared_ptr<CMANArmy> army = CancelFirstEntry(m_upgrades, unit, false);
    if (army && !IsArmyInUpgrade(army) && !IsArmyInRepair(army)) army->SetOrder(kOrderCancelledWorkshop, -1);
}

// Drops every entry of one army from both lists with a refund for each. The army's own order is
// not changed here, so the caller has to set it if needed.
void C_MANTerritory::CancelArmyRepairsAndUpgrades(const std::shared_ptr<CMANArmy>& army) {
    if (!army) return;
    for (auto it = m_repairs.begin(); it != m_repairs.end();) {
        if (it->m_army.lock() != army) {
            ++it;
            continue;
        }
        Refund(army, it->m_cost, true);
        if (it->m_unit) it->m_unit->SetWorkshopState(kWorkshopNone);
        // erase returns the next entry, which is why the loop advances by hand only when it skips
        // one.
        it = m_repairs.erase(it);
    }
    for (auto it = m_upgrades.begin(); it != m_upgrades.end();) {
        if (it->m_army.lock() != army) {
            ++it;
            continue;
        }
        Refund(army, it->m_cost, false);
        if (it->m_unit) {
            it->m_unit->SetWorkshopState(kWorkshopNone);
            it->m_unit->SetUpgradeTarget(-1);
        }
        it = m_upgrades.erase(it);
    }
}

namespace {

template <typename List>
void CancelWholeList(List& list, bool repair) {
    for (auto& entry : list) {
        const std::shared_ptr<CMANArmy> army = entry.m_army.lock();
        // An entry whose army is gone gets no refund and no order change; the clear below still
        // removes it.
        if (!army) continue;
        // Goes back to order 0 but passes the current order territory on, unlike the single-unit
        // cancel, which passes -1.
        army->SetOrder(kOrderNone, army->GetOrderTerritory());
        if (entry.m_unit) entry.m_unit->SetWorkshopState(kWorkshopNone);
        Refund(army, entry.m_cost, repair);
    }
    list.clear();
}

}  // namespace

void C_MANTerritory::CancelAllRepairs() { CancelWholeList(m_repairs, true); }
void C_MANTerritory::CancelAllUpgrades() { CancelWholeList(m_upgrades, false); }

void C_MANTerritory::CancelAllRepairsAndUpgrades() {
    if (!IsSeaTerritory()) {
        CancelAllRepairs();
        CancelAllUpgrades();
        return;
    }
    // A fleet's units are registered in the land territory with docks.
    const auto armies = m_tempUnits;
    // Walks a copy of the army list, so changes to m_tempUnits made while cancelling cannot upset
    // the loop. Each unit then leads to the territory that holds its entry, as stored by AddRepair
    // or AddUpgrade.
    for (const auto& weak : armies) {
        const std::shared_ptr<CMANArmy> army = weak.lock();
        // The order is tested once per army, before its units are visited, so the change to order
        // 5 after its last entry does not cut the inner loop short.
        if (!army || (army->GetOrder() != kOrderRepairing && army->GetOrder() != kOrderUpgrading)) continue;
        for (const auto& unit : army->GetUnits()) {
            C_MANTerritory* workshop = unit->GetWorkshopTerritory();
            if (workshop == nullptr) continue;
            if (unit->GetWorkshopState() == kWorkshopRepair) workshop->CancelRepairUnit(unit.get());
            else if (unit->GetWorkshopState() == kWorkshopUpgrade) workshop->CancelUpgradeUnit(unit.get());
        }
    }
}

namespace {

// Points the unit's entries at the new army and gives that army the matching order; cost and
// progress stay with the entry. The old army goes back to order 0 only if neither list still names
// it. If A has two units in repair and one moves to B, B gets order 6 and A keeps its own.
template <typename List>
void MoveEntries(C_MANTerritory& territory, List& list, CMANBaseUnit* unit, const std::shared_ptr<CMANArmy>& newArmy,
                 int order) {
    std::shared_ptr<CMANArmy> old;
    bool found = false;
    for (auto& entry : list) {
        if (entry.m_unit != unit) continue;
        found = true;
        old = entry.m_army.lock();
        entry.m_army = newArmy;
        if (newArmy) newArmy->SetOrder(order, -1);
    }
    if (found && old && old != newArmy && !territory.IsArmyInRepair(old) && !territory.IsArmyInUpgrade(old))
        old->SetOrder(kOrderNone, -1);
}

}  // namespace

void C_MANTerritory::TransferUnitMaintenance(CMANBaseUnit* unit, const std::shared_ptr<CMANArmy>& newArmy) {
    if (unit == nullptr) return;
    // The unit's workshop state chooses the list, so it must still be set when the unit changes
    // army. With any other state nothing is moved.
    if (unit->GetWorkshopState() == kWorkshopRepair) MoveEntries(*this, m_repairs, unit, newArmy, kOrderRepairing);
    else if (unit->GetWorkshopState() == kWorkshopUpgrade) MoveEntries(*this, m_upgrades, unit, newArmy, kOrderUpgrading);
}

void C_MANTerritory::ProcessUpgrades() {
    for (const auto& entry : m_upgrades) {
        const std::shared_ptr<CMANArmy> army = entry.m_army.lock();
        if (!army || entry.m_unit == nullptr) continue;
        // The unit in slot 0 counts as the leader. It is flagged as first and, when it is the one
        // being upgraded, also supplies its own placement.
        UpgradeUnit(*entry.m_unit, entry.m_newUnitId, army->GetUnit(0) == entry.m_unit, army->GetUnit(0));
        army->SetOrder(kOrderNone, army->GetOrderTerritory());
        Book(army, entry.m_cost, false);
    }
    // Cleared in one go after the loop, so entries skipped for a missing army or unit are dropped
    // too, without being booked.
    m_upgrades.clear();
}

void C_MANTerritory::ProcessRepairs() {
    for (const auto& entry : m_repairs) {
        const std::shared_ptr<CMANArmy> army = entry.m_army.lock();
        if (!army || entry.m_unit == nullptr) continue;
        entry.m_unit->Repair();
        army->SetOrder(kOrderNone, army->GetOrderTerritory());
        Book(army, entry.m_cost, true);
    }
    m_repairs.clear();
}

void C_MANTerritory::ProcessUpgradesAndRepairs() {
    // Upgrades run first, so a unit present in both lists is repaired as its new type.
    ProcessUpgrades();
    ProcessRepairs();
}
