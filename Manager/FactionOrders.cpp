// The faction's construction, repair and upgrade orders: which units and buildings it may order and
// where, placing them in the territories' queues, and the repair and upgrade costs it pays at once.
#include <algorithm>
#include <cstdio>
#include <string>

#include "Comun/FixedDataManager.h"
#include "Manager/MANArmy.h"
#include "Manager/MANBuildingManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANTerritory.h"
#include "Manager/MANUnit.h"
#include "Manager/MANUnitDataManager.h"
#include "Services/Log.h"

namespace {

// A naval army is serviced by a neighbouring territory that has this building; see
// GetWorkshopTerritory.
constexpr int kDocks = 10;
constexpr int kResearchCentre = 15;
constexpr int kActionUpgrade = 3;
constexpr int kActionRepair = 6;
constexpr int kUnitTypeGeneral = 11;
constexpr int kPenicillinFactor = 14;
constexpr int kBloodPlasmaFactor = 15;
constexpr float kFullLife = 100.0f;

// Null outside 0 to 999, so the fixed data is not asked for a model beyond that range.
const TF_RTSUnit* BattleRecord(int unitModel) {
    if (unitModel < 0 || unitModel > 999) return nullptr;
    return CFixedDataManager::GetInstancePtr()->GetUnitData(unitModel);
}

// A unit needs a record in both tables, the battle data and the campaign data. Once this is true,
// BattleRecord can be dereferenced for the same model, which BuildUnit relies on.
bool HasUnitData(int unitModel) {
    return BattleRecord(unitModel) != nullptr && CMANUnitDataManager::GetInstancePtr()->GetUnitData(unitModel) != nullptr;
}

const TF_MANBuilding* BuildingRecord(int kind) {
    if (kind < 0 || kind >= CMANFaction::kBuildingKindCount) return nullptr;
    return CMANBuildingManager::GetInstancePtr()->GetBuildingFixedData(kind);
}

// The class of the unit's cost, as the unit cards show it: the queue must take the turns the
// card promised.
int UnitConstructionTurns(int unitModel) {
    // GetStartingUnitsCost compares queue entries with this same value, so BuildUnit and that
    // method must keep using one function. A model without a record takes 1 turn.
    const TF_RTSUnit* record = BattleRecord(unitModel);
    return record ? CFixedDataUnitLoader::ValueClass(record->value) : 1;
}

bool IsNeverUpgraded(int unitType) {
    return (unitType >= 5 && unitType <= 10) || unitType == 15 || unitType == 38 || unitType == 39;
}

bool Stands(const C_MANTerritory& territory, int kind) {
    const auto& slots = territory.GetBuildings();
    // A negative kind turns into a huge unsigned number and fails the size test, so it reads as
    // not standing.
    return static_cast<std::size_t>(kind) < slots.size() && slots[static_cast<std::size_t>(kind)] != nullptr;
}

// The repair price of a unit, whatever its service state.
int PlainRepairCost(const CMANBaseUnit& unit, float penicillin, float plasma) {
    // Life is raised to at least 1 to keep the division below from dividing by zero.
    const float life = std::max(unit.GetLife(), 1.0f);
    // The unit's value per point of life, times the points missing. A value of 50 at life 40 gives
    // 50 / 40 * 60 = 75.
    int cost = static_cast<int>(unit.GetPotencial() / life * (kFullLife - life));
    for (float factor : {penicillin, plasma}) {
        // A factor up to 1 gives no discount. Above that, 1.25 leaves 0.75 of the cost: 75 becomes
        // 56, truncated. The second factor works on that truncated figure, so 1.5 then gives 28.
        if (factor <= 1.0f) continue;
        float product = 2.0f - factor;
        if (product < 0.0f || product > 1.0f) product = 1.0f;
        cost = static_cast<int>(static_cast<float>(cost) * product);
    }
    return cost;
}

int PlainUpgradeCost(const CMANBaseUnit& unit, int newModel, int repair) {
    const float price = C_MANTerritory::GetUnitTableCost(newModel);
    // Each full 100 points of experience adds a fifth of the table price. With 550 points the
    // level is 5, so a price of 100 becomes 200.
    const int level = static_cast<int>(unit.GetExperience() * 0.01f);
    const int scaled = static_cast<int>(price * (1.0f + 0.2f * static_cast<float>(level)));
    // The unit's value as if at full life. When it exceeds the scaled price only the repair is
    // charged; otherwise the price is added. A value of 50 at life 40 is worth 125 whole: against
    // 200 the upgrade costs 75 + 200 = 275, against 100 just the 75.
    const float whole = unit.GetPotencial() / std::max(unit.GetLife(), 1.0f) * 100.0f;
    return whole > static_cast<float>(scaled) ? repair : repair + scaled;
}

bool CanServiceUnit(const C_MANTerritory& territory, const CMANBaseUnit& unit) {
    // Generals are serviced in any workshop territory; other units need one that could build their
    // own model.
    return unit.GetUnitType() == kUnitTypeGeneral || territory.IsPossibleToBuildUnit(unit.GetModelId());
}

// The cost an upgrade entry of the unit holds in its territory; 0 without one.
int PendingUpgradeCost(const CMANBaseUnit& unit) {
    C_MANTerritory* territory = unit.GetWorkshopTerritory();
    if (territory == nullptr) return 0;
    // Entries are matched by the unit's address, not its model, because several units of one model
    // may be waiting.
    for (const T_UpgradeCenterData& entry : territory->GetUpgrades())
        if (entry.m_unit == &unit) return entry.m_cost;
    return 0;
}

}  // namespace

bool CMANFaction::IsOwnUnitType(int unitModel) const {
    // A main nation owns the hundred models starting at its number times 100, the shared 800 to
    // 805, and one model of its own from 980 on. For nation 2 that is 200 to 299, 800 to 805 and
    // 982. The remaining nations below kNobody share 700 to 749.
    if (m_nation >= 0 && m_nation < kMainNations)
        return (unitModel >= m_nation * 100 && unitModel <= m_nation * 100 + 99) ||
               (unitModel >= 800 && unitModel <= 805) || unitModel == 980 + m_nation;
    if (m_nation >= kMainNations && m_nation < kNobody) return unitModel >= 700 && unitModel <= 749;
    return false;
}

bool CMANFaction::UnitCanBeBuild(int unitModel) const {
    return IsOwnUnitType(unitModel) && HasUnitData(unitModel) && m_unitPlaces.count(unitModel) != 0;
}

bool CMANFaction::BuildingCanBeBuild(int kind) const {
    // Only the presence of the key counts. BuildBuilding may empty a kind's list and leave the
    // key, so this can be true while WhereBuildingCanBeBuild returns nothing.
    return kind >= 0 && kind < kBuildingKindCount && m_buildingPlaces.count(kind) != 0;
}

std::vector<C_MANTerritory*> CMANFaction::WhereUnitCanBeBuild(int unitModel) const {
    const auto it = m_unitPlaces.find(unitModel);
    return it != m_unitPlaces.end() ? it->second : std::vector<C_MANTerritory*>{};
}

const std::vector<C_MANTerritory*>& CMANFaction::WhereBuildingCanBeBuild(int kind, int filter) {
    // The result lives in a member that each call refills. A caller holding the reference sees it
    // change on the next call, and must copy it to keep two answers.
    m_whereBuildingResult.clear();
    const auto it = m_buildingPlaces.find(kind);
    if (it == m_buildingPlaces.end()) return m_whereBuildingResult;
    // A filter of -1 takes every listed territory; any other value keeps just those with an empty
    // building queue.
    for (C_MANTerritory* territory : it->second)
        if (filter == -1 || territory->IsEmptyTheBuildingConstructionQueue()) m_whereBuildingResult.push_back(territory);
    return m_whereBuildingResult;
}

int CMANFaction::BuildUnit(int unitModel, C_MANTerritory* territory) {
    // The list of places is not consulted here, so UnitCanBeBuild is stricter than this order.
    // Nothing is charged either: the cost goes into the queue entry.
    if (!IsOwnUnitType(unitModel) || !HasUnitData(unitModel)) {
        ZR_LOG(LOG_LEVEL_WARNING, "CMANFaction::BuildUnit", "Unidad %d no construible por la nacion %d", unitModel,
               m_nation);
        return 0;
    }
    if (territory == nullptr || !territory->AcceptsConstructionFrom(m_nation)) {
        ZR_LOG(LOG_LEVEL_WARNING, "CMANFaction::BuildUnit", "Territorio ajeno para la nacion %d", m_nation);
        return 0;
    }
    const int maker = BattleRecord(unitModel)->idnacion;
    const CMANFaction* makerFaction = CMANFactionManager::GetInstancePtr()->GetFaction(maker);
    char name[32];
    // The name carries the model, padded to three digits, when the faction of the unit's nation is
    // the local player: model 7 gives Unit007. Other units share one fixed name.
    if (makerFaction != nullptr && makerFaction->IsLocalPlayer()) std::snprintf(name, sizeof name, "Unit%03d", unitModel);
    else std::snprintf(name, sizeof name, "Unit005");
    return territory->AddUnitToConstructionList(unitModel, UnitConstructionTurns(unitModel), name,
                                                C_MANTerritory::GetUnitTableCost(unitModel));
}

int CMANFaction::BuildBuilding(int kind, C_MANTerritory* territory) {
    const TF_MANBuilding* record = BuildingRecord(kind);
    if (record == nullptr) return 0;
    if (territory == nullptr || !territory->AcceptsConstructionFrom(m_nation)) {
        ZR_LOG(LOG_LEVEL_WARNING, "CMANFaction::BuildBuilding", "Territorio ajeno para la nacion %d", m_nation);
        return 0;
    }
    // A requirement is met by having the material at all; the amount in the record is not
    // compared. Missing materials or technologies answer -1, while a bad kind or territory answers
    // 0.
    for (int raw = 0; raw < kRawMaterialCount; ++raw)
        if (record->rawMaterials[static_cast<std::size_t>(raw)] != 0 && !HasRawMaterial(raw)) return -1;
    for (int technology = 0; technology < kTechnologyCount; ++technology)
        if (record->requirements.technologies[static_cast<std::size_t>(technology)] && !HasTechnology(technology))
            return -1;
    char name[32];
    std::snprintf(name, sizeof name, "Building%03d", kind);
    const int serial =
        territory->AddBuildingToConstructionList(kind, record->turns, name, static_cast<float>(record->cost));
    // A negative serial means the territory did not take the entry, so it must stay among the
    // places offered for this kind.
    if (serial < 0) return serial;
    // The territory is not offered the same kind again this turn.
    const auto it = m_buildingPlaces.find(kind);
    if (it != m_buildingPlaces.end()) {
        // Taken by reference so that the stored list itself shrinks. A result already returned by
        // WhereBuildingCanBeBuild is a separate list and keeps the territory.
        auto& places = it->second;
        places.erase(std::remove(places.begin(), places.end(), territory), places.end());
    }
    return serial;
}

void CMANFaction::BuildOneResearchCenter() {
    for (C_MANTerritory* territory : m_territories) {
        // The first territory with an empty building queue and no such building gets the order,
        // and the search ends there even if BuildBuilding refuses it. One call therefore places at
        // most one.
        if (territory->IsEmptyTheBuildingConstructionQueue() && !Stands(*territory, kResearchCentre)) {
            BuildBuilding(kResearchCentre, territory);
            return;
        }
    }
}

C_MANTerritory* CMANFaction::GetWorkshopTerritory(const CMANArmy& army) {
    // Null when no neighbouring territory has the docks, or when a land army has no territory;
    // callers test for it.
    return army.IsNavalArmy() ? army.FindNeighbourTerritoryWithBuilding(kDocks) : army.GetTerritory();
}

bool CMANFaction::RepairUnit(const std::shared_ptr<CMANArmy>& army, CMANBaseUnit* unit) {
    if (!army || unit == nullptr || army->GetNation() != m_nation || !army->HasUnit(unit)) return false;
    // A unit already in the workshop would be charged nothing and listed twice.
    if (unit->GetServiceState() != CMANBaseUnit::SERVICE_NONE) {
        ZR_LOG(LOG_LEVEL_WARNING, "CMANFaction::RepairUnit", "Unidad %d ya en reparacion o mejora", unit->GetModelId());
        return false;
    }
    if (unit->GetLife() >= kFullLife) return false;
    C_MANTerritory* territory = GetWorkshopTerritory(*army);
    if (territory == nullptr || !CanServiceUnit(*territory, *unit)) return false;
    // Must be read while the unit is still out of service: GetRepairCost answers 0 as soon as a
    // service state is set.
    const int cost = GetRepairCost(unit);
    // Credits must exceed the cost: with exactly 75 a repair of 75 is refused. Every refusal comes
    // before this point, so nothing below needs undoing.
    if (!(m_data.credits > static_cast<float>(cost))) return false;
    AddCredits(-static_cast<float>(cost));
    m_data.repairCost += static_cast<float>(cost);
    army->SetAction(kActionRepair, territory->GetId());
    territory->AddRepair(army, unit, cost);
    unit->SetServiceState(CMANBaseUnit::SERVICE_REPAIR);
    return true;
}

bool CMANFaction::UpgradeUnit(const std::shared_ptr<CMANArmy>& army, CMANBaseUnit* unit, int newModel) {
    if (!army || unit == nullptr || army->GetNation() != m_nation || !army->HasUnit(unit)) return false;
    if (newModel < 0 || newModel > 999) {
        ZR_LOG(LOG_LEVEL_WARNING, "CMANFaction::UpgradeUnit", "Modelo %d fuera de rango", newModel);
        return false;
    }
    if (IsNeverUpgraded(unit->GetUnitType())) return false;
    const int state = unit->GetServiceState();
    // In repair, or already on its way to this model: nothing to order.
    if (state == CMANBaseUnit::SERVICE_REPAIR) return false;
    const bool pending = state == CMANBaseUnit::SERVICE_UPGRADE;
    if (pending && unit->GetUpgradeTarget() == newModel) return false;
    C_MANTerritory* territory = GetWorkshopTerritory(*army);
    // The territory must be able to build the new model. Generals have no exemption here, unlike
    // in a repair.
    if (territory == nullptr || !territory->IsPossibleToBuildUnit(newModel)) return false;
    // Every test runs before the pending upgrade is cancelled, counting its refund, so that a
    // refused order leaves the pending one as it was.
    const int cost = PlainUpgradeCost(*unit, newModel,
                                      PlainRepairCost(*unit, GetBonusFactor(kPenicillinFactor), GetBonusFactor(kBloodPlasmaFactor)));
    // Read before the cancellation, which needs the entry still in place. With 50 credits and 80
    // held by the pending upgrade, a new one costing 120 passes, since 130 covers it.
    const float refund = pending ? static_cast<float>(PendingUpgradeCost(*unit)) : 0.0f;
    if (m_data.credits + refund < static_cast<float>(cost)) return false;
    if (pending) {
        // The entry is cancelled in the territory that holds it, which need not be the one just
        // chosen for the new upgrade.
        if (C_MANTerritory* holder = unit->GetWorkshopTerritory()) holder->CancelUpgradeUnit(unit);
        unit->SetServiceState(CMANBaseUnit::SERVICE_NONE);
        unit->SetUpgradeTarget(-1);
    }
    AddCredits(-static_cast<float>(cost));
    m_data.upgradeCost += static_cast<float>(cost);
    army->SetAction(kActionUpgrade, territory->GetId());
    territory->AddUpgrade(army, unit, newModel, cost);
    unit->SetServiceState(CMANBaseUnit::SERVICE_UPGRADE);
    // The stored target is what lets a repeated order for the same model be recognised and refused
    // above.
    unit->SetUpgradeTarget(newModel);
    return true;
}

int CMANFaction::GetRepairCost(const CMANBaseUnit* unit) const {
    // A unit in service costs nothing more to repair. UpgradeUnit calls PlainRepairCost directly
    // for this reason: a unit with a pending upgrade would be priced at 0 here.
    if (unit == nullptr || unit->GetServiceState() != CMANBaseUnit::SERVICE_NONE) return 0;
    return PlainRepairCost(*unit, GetBonusFactor(kPenicillinFactor), GetBonusFactor(kBloodPlasmaFactor));
}

int CMANFaction::GetUpgradeCost(const CMANBaseUnit* unit, int newModel) const {
    if (unit == nullptr || newModel < 0 || newModel > 999) return 0;
    return PlainUpgradeCost(*unit, newModel, GetRepairCost(unit));
}

int CMANFaction::GetRepairAllCost(const CMANArmy& army) const {
    const C_MANTerritory* territory = GetWorkshopTerritory(army);
    if (territory == nullptr) return 0;
    int sum = 0;
    for (const auto& unit : army.GetUnits()) {
        if (!unit || unit->GetServiceState() != CMANBaseUnit::SERVICE_NONE) continue;
        // Units the workshop cannot service are left out, as RepairUnit would refuse them. A unit
        // at full life adds 0. The sum is not compared with the faction's credits.
        if (CanServiceUnit(*territory, *unit)) sum += GetRepairCost(unit.get());
    }
    return sum;
}

float CMANFaction::GetStartingBuildingsCost() const {
    float sum = 0.0f;
    for (const C_MANTerritory* territory : m_territories) {
        const auto& queue = territory->GetBuildingQueue();
        if (queue.empty()) continue;
        const TF_MANBuilding* record = BuildingRecord(queue.front().m_kind);
        // An entry counts as starting while it still has all its turns: with a record of 3 turns
        // it counts at 3, not at 2. Only the front of each queue is looked at.
        if (record != nullptr && queue.front().m_turns == record->turns) sum += queue.front().m_cost;
    }
    return sum;
}

float CMANFaction::GetStartingUnitsCost() const {
    float sum = 0.0f;
    for (const C_MANTerritory* territory : m_territories) {
        const auto& queue = territory->GetUnitQueue();
        if (queue.empty()) continue;
        const int model = queue.front().m_kind;
        // The same test as for buildings, but the price comes from the unit table and not from the
        // queue entry.
        if (queue.front().m_turns == UnitConstructionTurns(model)) sum += C_MANTerritory::GetUnitTableCost(model);
    }
    return sum;
}

void CMANFaction::CleanAllUnitConstructionLists() {
    for (C_MANTerritory* territory : m_territories) territory->CleanUnitConstructionList();
}

void CMANFaction::CleanAllBuildingConstructionLists() {
    for (C_MANTerritory* territory : m_territories) territory->CleanBuildingConstructionList();
}

void CMANFaction::RefreshBuildableLists() {
    for (C_MANTerritory* territory : m_territories) {
        territory->UpdateBuildableUnits();
        territory->UpdateBuildableBuildings();
    }
}
