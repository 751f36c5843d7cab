// The territory's two construction queues (buildings and units): charging the front, one turn per
// end of turn, completion, refunds; the lists of what may be built here and the computer's choice
// of the next building; the removal of a destroyed building.
#include <algorithm>
#include <array>

#include "Comun/FixedDataManager.h"
#include "Manager/CampaignServices.h"
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANBuildingManager.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/MANUnitDataManager.h"
#include "Manager/Tables/TerritoryData.h"
#include "Services/Log.h"

namespace {

// Runs both queues by one scheme: the front element is charged at its table cost, loses a turn at
// each end of turn, and on completion leaves the queue while its successor may be paid ahead. The
// paid kind, -1 for none, records what has been charged, and a mismatch with the front triggers a
// refund. Calls with advance false settle money after a queue was edited; calls with true also
// count a turn. Completed buildings fill the slots that the permission tests read, so
// DestroyBuilding must clear a slot before it refreshes the buildable units and cancels what
// depended on them.
constexpr float kIntactHealth = 100.0f;
constexpr int kLastQueueBuildingKind = 22;
constexpr int kFirstHeadquartersKind = 16;
constexpr int kAirfield = 11;
constexpr int kPort = 9;
constexpr int kDocks = 10;
constexpr int kIntelligence = 14;
constexpr int kAircraftFactory = 6;
constexpr int kUnitClassAerial = 2;
constexpr int kUnitClassBomb = 3;
constexpr int kUnitClassNaval = 4;
constexpr int kUnitTypeSpy = 38;
constexpr int kUnitTypeHero = 39;
constexpr int kUnitTypeAtomicBomb = 42;
constexpr int kPlayableNations = 7;
// Kept as data: these ids never appear in the buildable list.
constexpr std::array<std::int32_t, 7> kExcludedUnitIds = {68, 167, 267, 368, 468, 567, 667};

// May return null; the code below then neither charges nor refunds.
CMANFaction* FactionOf(std::int32_t nation) { return CMANFactionManager::GetInstancePtr()->GetFaction(nation); }
ICampaignTerritoryEvents& Events() { return CampaignServices::TerritoryEvents(); }
// The sign test keeps a negative owner from matching a negative player index.
bool IsLocalPlayer(std::int32_t nation) {
    return nation >= 0 && nation == CMANFactionManager::GetInstancePtr()->GetPlayerFactionIndex();
}
constexpr int kAdvisorBuildingQueued = 21043;
constexpr int kAdvisorUnitFinished = 21012;
constexpr int kAdvisorSpyFinished[3] = {21049, 21103, 21104};
constexpr int kAlertUnitBlocked = 20625;
constexpr int kAlertBuildingBlocked = 20626;

const TF_RTSUnit* BattleRecord(std::int32_t unitId) {
    if (unitId < 0 || unitId > TF_MANTerritory::kMaxUnitModel) return nullptr;
    return CFixedDataManager::GetInstancePtr()->GetUnitData(unitId);
}

// A missing record gives -1, which equals none of the class constants, so such a unit is treated
// as a land unit.
int UnitClass(std::int32_t unitId) {
    const TF_RTSUnit* record = BattleRecord(unitId);
    return record ? record->idclase : -1;
}

int UnitType(std::int32_t unitId) {
    const TF_RTSUnit* record = BattleRecord(unitId);
    return record ? record->idtipo : -1;
}

// Types 38..42 always form an army of their own in CompleteUnit.
bool IsSpecialUnitType(int type) { return type >= kUnitTypeSpy && type <= kUnitTypeAtomicBomb; }

// The type is checked before the class, so a spy or hero gets its own army kind whatever its class
// says.
EMANArmyKind ArmyKindFor(std::int32_t unitId) {
    const int type = UnitType(unitId);
    if (type == kUnitTypeSpy) return EMANArmyKind::Spy;
    if (type == kUnitTypeHero) return EMANArmyKind::Vorodan;
    switch (UnitClass(unitId)) {
        case kUnitClassAerial: return EMANArmyKind::Air;
        case kUnitClassBomb: return EMANArmyKind::Bomb;
        case kUnitClassNaval: return EMANArmyKind::Naval;
        default: return EMANArmyKind::Land;
    }
}

// Walks the required buildings from the last kind down, so the highest one counts as the producer:
// a unit that needs kinds 2 and 5 belongs to 5. DestroyBuilding uses the result to find the units
// to drop.
ManBuildingType ProducerKind(std::int32_t unitId) {
    const TF_MANUnit* record = CMANUnitDataManager::GetInstancePtr()->GetUnitData(unitId);
    if (record == nullptr) return MAN_BUILDING_NONE;
    for (int kind = MAN_BUILDING_LAST; kind >= MAN_BUILDING_FIRST; --kind)
        if (record->requirements.buildings[static_cast<std::size_t>(kind)]) return static_cast<ManBuildingType>(kind);
    return MAN_BUILDING_NONE;
}

// The unit ids a nation may build, in its sequence.
std::vector<std::int32_t> UnitIdSequence(std::int32_t nation) {
    // Nation 2 gets 200..299, 800..805, 850..852 and 982. Nations from 7 up to kNoOwner share
    // 700..749, and other values get an empty list. These are only candidates, and
    // UpdateBuildableUnits filters them.
    std::vector<std::int32_t> ids;
    if (nation >= 0 && nation < kPlayableNations) {
        for (int id = nation * 100; id < nation * 100 + 100; ++id) ids.push_back(id);
        for (int id = 800; id <= 805; ++id) ids.push_back(id);
        for (int id = 850; id <= 852; ++id) ids.push_back(id);
        ids.push_back(nation + 980);
    } else if (nation >= kPlayableNations && nation < C_MANTerritory::kNoOwner) {
        for (int id = 700; id <= 749; ++id) ids.push_back(id);
    }
    return ids;
}

// kMaxOrderId itself is still handed out; the number after it is 0.
void AdvanceSerial(std::uint32_t& counter) {
    ++counter;
    if (counter > C_MANTerritory::kMaxOrderId) counter = 0;
}

// The default object stands in while no service is set, so Events() always has something to call.
ICampaignTerritoryEvents g_nullTerritoryEvents;
ICampaignTerritoryEvents* g_territoryEvents = &g_nullTerritoryEvents;

}  // namespace

ICampaignTerritoryEvents& CampaignServices::TerritoryEvents() { return *g_territoryEvents; }
// Passing null brings the default back. Only the pointer is kept, so the service must outlive its
// use here.
void CampaignServices::SetTerritoryEvents(ICampaignTerritoryEvents* service) {
    g_territoryEvents = service != nullptr ? service : &g_nullTerritoryEvents;
}

// Charges and refunds both use this figure rather than the element's m_cost, so a refund equals
// the charge. A missing manager or record costs 0.
float C_MANTerritory::GetBuildingTableCost(std::int32_t kind) {
    if (!CMANBuildingManager::IsCreated()) return 0.0f;
    const TF_MANBuilding* record = CMANBuildingManager::GetInstancePtr()->GetBuildingFixedData(kind);
    return record ? static_cast<float>(record->cost) : 0.0f;
}

float C_MANTerritory::GetUnitTableCost(std::int32_t unitId) {
    const TF_RTSUnit* record = BattleRecord(unitId);
    return record ? static_cast<float>(record->value) : 0.0f;
}

// Only the present owner may order here, and never on sea, without data or with an owner outside
// 0..kNoOwner-1.
bool C_MANTerritory::AcceptsConstructionFrom(std::int32_t nation) const {
    return m_data != nullptr && !IsSeaTerritory() && nation >= 0 && nation < kNoOwner && nation == m_owner;
}

ConstructElem C_MANTerritory::MakeElement(std::int32_t kind, std::int32_t turns, const std::string& name, float cost,
                                          bool unit) {
    ConstructElem element;
    element.m_kind = kind;
    element.m_turns = turns;
    element.m_name = name;
    element.m_cost = cost;
    element.m_territoryId = GetId();
    element.m_isUnit = unit;
    // Units and buildings have separate counters, so the same number can occur in both queues and
    // means something only together with its list. Each call uses up a number.
    std::uint32_t& counter = unit ? m_nextUnitOrderId : m_nextBuildingOrderId;
    element.m_orderId = static_cast<std::int32_t>(counter);
    AdvanceSerial(counter);
    element.m_producerKind = unit ? ProducerKind(kind) : MAN_BUILDING_NONE;
    return element;
}

// Checks only the kind, the data and the sea; the full permission test comes when a turn is
// counted. Returns the serial number that IsBuildingInQueue understands, or -1.
std::int32_t C_MANTerritory::AddBuildingToConstructionList(std::int32_t kind, std::int32_t turns, const std::string& name,
                                                           float cost) {
    if (kind < 0 || kind > kLastQueueBuildingKind || m_data == nullptr || IsSeaTerritory()) {
        ZR_LOG(LOG_LEVEL_ERROR, "C_MANTerritory::AddBuildingToConstructionList",
               "Edificio %d no construible en el territorio %d", kind, GetId());
        return -1;
    }
    m_buildingQueue.push_back(MakeElement(kind, turns, name, cost, false));
    // Read before the processing call, because an element with 0 turns at the front can be
    // completed and popped there.
    const std::int32_t serial = m_buildingQueue.back().m_orderId;
    if (IsLocalPlayer(m_owner)) Events().AddAdvisorMessage(kAdvisorBuildingQueued, 0, 0, 0, -1);
    // Charges the new element at once if it is at the front; behind others it waits unpaid.
    ProcessBuildingConstructionList(false);
    return serial;
}

// Same steps as for buildings, with the unit queue and its own serial counter.
std::int32_t C_MANTerritory::AddUnitToConstructionList(std::int32_t unitId, std::int32_t turns, const std::string& name,
                                                       float cost) {
    if (unitId < 0 || unitId > TF_MANTerritory::kMaxUnitModel || m_data == nullptr || IsSeaTerritory()) {
        ZR_LOG(LOG_LEVEL_ERROR, "C_MANTerritory::AddUnitToConstructionList", "Unidad %d no construible en el territorio %d",
               unitId, GetId());
        return -1;
    }
    m_unitQueue.push_back(MakeElement(unitId, turns, name, cost, true));
    const std::int32_t serial = m_unitQueue.back().m_orderId;
    ArmyConstructionControl(false);
    return serial;
}

// Takes the paid field by reference and always leaves it at -1, so a second call pays nothing.
// Without a faction the mark is cleared and no credits move.
void C_MANTerritory::RefundPaid(std::int32_t& paid, bool unit) {
    if (paid != -1) {
        if (CMANFaction* faction = FactionOf(m_owner))
            faction->AddCredits(unit ? GetUnitTableCost(paid) : GetBuildingTableCost(paid));
    }
    paid = -1;
}

void C_MANTerritory::ProcessBuildingConstructionList(bool advance) {
    CMANFaction* faction = FactionOf(m_owner);
    // An empty queue may still have a paid kind left from a removed front; this is where that
    // money goes back.
    if (m_buildingQueue.empty()) {
        if (!advance && faction != nullptr) faction->ResyncBuildingConstructionSpending();
        RefundPaid(m_paidBuildingKind, false);
        return;
    }
    // Works on a copy, so an early return leaves the queued element as it was; the reduced turns
    // are written back only further down.
    ConstructElem front = m_buildingQueue.front();
    if (!advance && faction != nullptr) faction->ResyncBuildingConstructionSpending();
    // The front has changed since the charge: the old kind is refunded and the new one charged
    // below. A new front of the same kind simply takes over the payment.
    if (m_paidBuildingKind != -1 && m_paidBuildingKind != front.m_kind) RefundPaid(m_paidBuildingKind, false);
    if (m_paidBuildingKind == -1) {
        const float cost = GetBuildingTableCost(front.m_kind);
        // Without enough credits nothing moves: no turn is counted, and the next call tries again.
        if (faction == nullptr || faction->GetCredits() < cost) return;
        faction->AddCredits(-cost);
        m_paidBuildingKind = front.m_kind;
    }
    // The queue check is off because the front itself is in the queue.
    if (advance) {
        // A building that can no longer stand here keeps its turns.
        if (CanBuildBuilding(front.m_kind, false)) --front.m_turns;
        else if (faction != nullptr && faction->IsLocalPlayer())
            Events().RaiseAlert(kAlertBuildingBlocked, m_data ? m_data->idTxtName : -1);
    }
    if (front.m_turns > 0) {
        m_buildingQueue.front() = front;
        return;
    }

    // Completion. The successor is pre-paid at the table cost, as its charge would be.
    bool nextPaid = false;
    std::int32_t nextKind = -1;
    if (m_buildingQueue.size() > 1 && faction != nullptr) {
        // The successor is read while the finished element still holds index 0.
        nextKind = m_buildingQueue[1].m_kind;
        const float nextCost = GetBuildingTableCost(nextKind);
        // Held back as the turn's advance; the credit settlement takes it.
        if (faction->GetCredits() > nextCost) {
            faction->AddBuildingConstructionAdvance(nextCost);
            nextPaid = true;
        }
    }
    const std::int32_t kind = front.m_kind;
    if (IsLocalPlayer(m_owner)) Events().ReportFinishedBuilding(GetId(), kind);
    if (kind >= 0 && kind < kBuildingKinds) {
        // The first building here finds the slot lists unsized, so they are brought to full length
        // before the write.
        if (m_buildings.size() != static_cast<std::size_t>(kBuildingKinds)) m_buildings.resize(kBuildingKinds, nullptr);
        if (m_buildingHealth.size() != static_cast<std::size_t>(kBuildingKinds))
            m_buildingHealth.resize(kBuildingKinds, kIntactHealth);
        m_buildings[static_cast<std::size_t>(kind)] =
            CMANBuildingManager::GetInstancePtr()->GetBuildingPtr(kBuildingObjectBase + kind);
        m_buildingHealth[static_cast<std::size_t>(kind)] = kIntactHealth;
        ApplyBuildingAffinity(kind);
        if (faction != nullptr) {
            if (kind >= kFirstHeadquartersKind) {
                // One headquarters per nation: the previous one goes.
                C_MANTerritory* previous = faction->GetHeadquartersTerritory();
                // The old headquarters is read and destroyed before the faction's pointer moves to
                // this territory, or it could no longer be found. The slot is checked first, as
                // the old territory may not hold this kind any more.
                if (previous != nullptr && previous != this) {
                    const auto& slots = previous->GetBuildings();
                    if (static_cast<std::size_t>(kind) < slots.size() && slots[static_cast<std::size_t>(kind)] != nullptr)
                        previous->DestroyBuilding(kind);
                }
                faction->SetHeadquartersTerritory(this);
                faction->AddBuildingCount(kind, -1);
            }
            faction->AddBuildingCount(kind, 1);
        }
    }
    m_buildingQueue.pop_front();
    // Marking the successor as paid keeps the next call from charging it a second time.
    m_paidBuildingKind = nextPaid ? nextKind : -1;
}

// True means the element is used up and may leave the queue; false means that no place was found
// and it must wait at the front.
bool C_MANTerritory::CompleteUnit(const ConstructElem& element, bool nextPaid) {
    (void)nextPaid;
    const std::int32_t unitId = element.m_kind;
    const int unitClass = UnitClass(unitId);
    if (IsLocalPlayer(m_owner)) {
        Events().ReportFinishedUnit(unitId, GetId());
        Events().AddAdvisorMessage(kAdvisorUnitFinished, 1, 1, 0, -1);
    }
    // Ships go to a bordering sea territory and count as done, without needing a square here.
    if (unitClass == kUnitClassNaval) {
        AddNewNavalUnitToFrontierSeaTerritory(element);
        return true;
    }
    if (UnitType(unitId) == kUnitTypeSpy && IsLocalPlayer(m_owner)) {
        Events().AddAdvisorMessage(kAdvisorSpyFinished[0], 1, 1, 1, -1);
        Events().AddAdvisorMessage(kAdvisorSpyFinished[1], 1, 1, 0, -1);
        Events().AddAdvisorMessage(kAdvisorSpyFinished[2], 1, 1, 0, -1);
    }
    if (!IsSpecialUnitType(UnitType(unitId))) {
        // Ordinary units reinforce an army found here, aircraft looking for an air army. If none
        // is found or it refuses the unit, a new army is tried.
        if (CMANArmy* army = FindStrongestArmy(m_owner, unitClass == kUnitClassAerial, false, true)) {
            if (army->AddUnit(unitId)) return true;
        }
    }
    // Only a new army needs a square, so this test comes after the attempt to join; a full
    // territory can still reinforce its armies.
    if (AreAllSquaresOccupied()) return false;
    CMANArmyManager* armies = CMANArmyManager::GetInstancePtr();
    const int models[1] = {unitId};
    const std::shared_ptr<CMANArmy> army = armies->CreateArmy(m_owner, GetId(), 1, models, nullptr, ArmyKindFor(unitId));
    // An army without units is useless, so it is taken out of the manager again and the element
    // stays queued.
    if (!army || army->GetNumUnits() == 0) {
        ZR_LOG(LOG_LEVEL_NORMAL, "C_MANTerritory::ArmyConstructionControl", "Ejército no construido");
        if (army) armies->DetachArmy(army.get());
        return false;
    }
    // The army is created here, so its ids already name this territory when it is placed and
    // listed.
    army->SetTerritId(GetId());
    army->SetDestination(GetId());
    army->SetListedTerritId(GetId());
    PlaceArmyInSquare(army.get(), m_center);
    if (!AddArmy(army, m_center, true)) {
        // An army left outside every list would be lost: it goes and the element waits.
        ZR_LOG(LOG_LEVEL_NORMAL, "C_MANTerritory::ArmyConstructionControl", "UNA UNIDAD SE HA IDO AL CENTRO");
        armies->DetachOrphanedArmy(army);
        return false;
    }
    return true;
}

// Follows ProcessBuildingConstructionList step by step with the unit costs and the paid unit type.
// The difference is that completion can fail for lack of space.
void C_MANTerritory::ArmyConstructionControl(bool advance) {
    CMANFaction* faction = FactionOf(m_owner);
    if (m_unitQueue.empty()) {
        if (!advance && faction != nullptr) faction->ResyncUnitsConstructionSpending();
        RefundPaid(m_paidUnitType, true);
        return;
    }
    ConstructElem front = m_unitQueue.front();
    if (!advance && faction != nullptr) faction->ResyncUnitsConstructionSpending();
    if (m_paidUnitType != -1 && m_paidUnitType != front.m_kind) RefundPaid(m_paidUnitType, true);
    if (m_paidUnitType == -1) {
        // As with buildings, a front that cannot be paid holds up the whole queue and counts no
        // turn.
        const float cost = GetUnitTableCost(front.m_kind);
        if (faction == nullptr || faction->GetCredits() < cost) return;
        faction->AddCredits(-cost);
        m_paidUnitType = front.m_kind;
    }
    if (advance) {
        // A unit whose requirements have been lost keeps its turns, and the local player is
        // alerted.
        if (CanBuildUnitType(front.m_kind)) --front.m_turns;
        else if (faction != nullptr && faction->IsLocalPlayer())
            Events().RaiseAlert(kAlertUnitBlocked, m_data ? m_data->idTxtName : -1);
    }
    if (front.m_turns > 0) {
        m_unitQueue.front() = front;
        return;
    }

    bool nextPaid = false;
    std::int32_t nextKind = -1;
    if (m_unitQueue.size() > 1 && faction != nullptr) {
        nextKind = m_unitQueue[1].m_kind;
        const float nextCost = GetUnitTableCost(nextKind);
        if (faction->GetCredits() > nextCost) {
            faction->AddUnitsConstructionAdvance(nextCost);
            nextPaid = true;
        }
    }
    // Only the copy has reached 0 here. A front that had 1 turn left still shows 1 in the queue
    // and m_paidUnitType still names it, so the next end of turn tries again without a new charge.
    if (!CompleteUnit(front, nextPaid)) {
        // The element waits at the front with its earlier turns; a pre-paid successor is not
        // charged twice: its payment goes back.
        if (nextPaid && faction != nullptr) faction->AddUnitsConstructionAdvance(-GetUnitTableCost(nextKind));
        return;
    }
    // Reached only once the unit has a place, so a unit never leaves the queue without one.
    m_unitQueue.pop_front();
    m_paidUnitType = nextPaid ? nextKind : -1;
}

// Clearing comes first: the call then meets an empty queue, refunds the paid front and resyncs the
// spending.
void C_MANTerritory::CleanBuildingConstructionList() {
    m_buildingQueue.clear();
    ProcessBuildingConstructionList(false);
}

// The unit queue is settled in the same way, through the empty branch of ArmyConstructionControl.
void C_MANTerritory::CleanUnitConstructionList() {
    m_unitQueue.clear();
    ArmyConstructionControl(false);
}

// Only removes the element; credits are untouched. If it was the paid front, the next processing
// call notices the change and refunds or carries over the payment, so call one with advance false
// afterwards. A position outside the queue gives false.
bool C_MANTerritory::RemoveQueuedElement(bool unitList, std::int32_t position) {
    std::deque<ConstructElem>& queue = unitList ? m_unitQueue : m_buildingQueue;
    if (position < 0 || static_cast<std::size_t>(position) >= queue.size()) return false;
    queue.erase(queue.begin() + position);
    return true;
}

void C_MANTerritory::DestroyBuilding(std::int32_t kind) {
    if (kind < 0 || kind >= kBuildingKinds) {
        ZR_LOG(LOG_LEVEL_ERROR, "C_MANTerritory::DestroyBuilding", "Tipo de edificio fuera de rango: %d", kind);
        return;
    }
    // The units the building produced go from the queue; a charged front is refunded.
    const bool frontErased = !m_unitQueue.empty() && m_unitQueue.front().m_producerKind == kind;
    m_unitQueue.erase(std::remove_if(m_unitQueue.begin(), m_unitQueue.end(),
                                     [kind](const ConstructElem& element) { return element.m_producerKind == kind; }),
                      m_unitQueue.end());
    if (frontErased) RefundPaid(m_paidUnitType, true);

    if (kind == kAirfield) {
        // Friendly air armies cannot stay without the airfield. They are gathered first because
        // RemoveArmy may change the lists being walked, and the search keeps an army found in both
        // lists from being handled twice.
        std::vector<std::shared_ptr<CMANArmy>> grounded;
        for (auto* list : {&m_units, &m_tempUnits}) {
            for (const auto& weak : *list) {
                const std::shared_ptr<CMANArmy> army = weak.lock();
                if (army && army->IsAirArmy() && army->IsFriendlyInTerritory(this) &&
                    std::find(grounded.begin(), grounded.end(), army) == grounded.end())
                    grounded.push_back(army);
            }
        }
        // The shared pointers in the local list keep each army alive through all three calls.
        for (const auto& army : grounded) {
            RemoveArmy(army);
            RemoveArmyFromIndex(army);
            CMANArmyManager::GetInstancePtr()->DeleteArmy(army);
        }
    }
    // The slot must be empty before the refresh, because CanBuildUnitType reads the slots to see
    // which buildings stand.
    if (static_cast<std::size_t>(kind) < m_buildings.size()) m_buildings[static_cast<std::size_t>(kind)] = nullptr;
    UpdateBuildableUnits();

    // Repairs and upgrades the territory can no longer do are cancelled with their refunds.
    const auto buildable = [this](std::int32_t id) {
        return IsSeaTerritory() ||
               std::find(m_buildableUnitTypes.begin(), m_buildableUnitTypes.end(), id) != m_buildableUnitTypes.end();
    };
    // The units are collected first and cancelled afterwards, so that cancelling cannot disturb
    // the list being walked. A repair depends on the unit's present model, an upgrade on the model
    // it is to become.
    std::vector<CMANBaseUnit*> repairs;
    for (const auto& entry : m_repairs)
        if (entry.m_unit != nullptr && !buildable(entry.m_unit->GetModelId())) repairs.push_back(entry.m_unit);
    for (CMANBaseUnit* unit : repairs) CancelRepairUnit(unit);
    std::vector<CMANBaseUnit*> upgrades;
    for (const auto& entry : m_upgrades)
        if (entry.m_unit != nullptr && !buildable(entry.m_newUnitId)) upgrades.push_back(entry.m_unit);
    for (CMANBaseUnit* unit : upgrades) CancelUpgradeUnit(unit);
}

// Sets a finished building straight into its slot, without queue, turns or cost, and adds it to
// the owner's count. A null building or a kind outside the slots is ignored.
void C_MANTerritory::AddCapitalBuilding(CMANBuilding* building, const vector3<float>& point) {
    if (building == nullptr) return;
    const int kind = building->GetKind();
    if (kind < 0 || kind >= kBuildingKinds) return;
    if (m_buildings.size() != static_cast<std::size_t>(kBuildingKinds)) m_buildings.resize(kBuildingKinds, nullptr);
    if (m_buildingHealth.size() != static_cast<std::size_t>(kBuildingKinds))
        m_buildingHealth.resize(kBuildingKinds, kIntactHealth);
    // Squares exist only with the territory's data; without it the slot is still filled, but the
    // model is not moved.
    if (m_data != nullptr) PlaceBuildingOnSquares(building, point);
    m_buildings[static_cast<std::size_t>(kind)] = building;
    m_buildingHealth[static_cast<std::size_t>(kind)] = kIntactHealth;
    if (CMANFaction* owner = FactionOf(m_owner)) owner->AddBuildingCount(kind, 1);
}

void C_MANTerritory::UpdateBuildableUnits() {
    // At sea the old list stays as it is.
    if (IsSeaTerritory()) return;
    m_buildableUnitTypes.clear();
    for (std::int32_t id : UnitIdSequence(m_owner)) {
        // Both records must exist; ids in the nation's block that have no unit drop out here.
        if (BattleRecord(id) == nullptr || CMANUnitDataManager::GetInstancePtr()->GetUnitData(id) == nullptr) continue;
        if (std::find(kExcludedUnitIds.begin(), kExcludedUnitIds.end(), id) != kExcludedUnitIds.end()) continue;
        if (CanBuildUnitType(id)) m_buildableUnitTypes.push_back(id);
    }
}

// Queued kinds are left out, so the list must be refreshed after the queue changes. A sea
// territory ends up with an empty list.
void C_MANTerritory::UpdateBuildableBuildings() {
    m_buildableBuildingKinds.clear();
    for (std::int32_t kind = 0; kind <= kLastQueueBuildingKind; ++kind)
        if (CanBuildBuilding(kind, true)) m_buildableBuildingKinds.push_back(kind);
}

// Only proposes a kind and queues nothing. Kinds 0..5 come first, then whichever of airfield, port
// and intelligence the owner's neighbouring territories lack; -1 means there is nothing to
// suggest.
std::int32_t C_MANTerritory::GetBestBuildingToBuild() const {
    if (m_data == nullptr) return -1;
    const CMANFaction* faction = FactionOf(m_owner);
    const auto stands = [this](int kind) {
        return static_cast<std::size_t>(kind) < m_buildings.size() && m_buildings[static_cast<std::size_t>(kind)] != nullptr;
    };
    // Close to CanBuildBuilding with the queue check, but without the coast and headquarters
    // rules, so the caller has to test the coast for the docks itself.
    const auto available = [&](int kind) {
        if (stands(kind) || IsSeaTerritory() || IsBuildingKindQueued(kind)) return false;
        const TF_MANBuilding* record = CMANBuildingManager::GetInstancePtr()->GetBuildingFixedData(kind);
        if (record == nullptr) return false;
        for (int required = 0; required < kBuildingKinds; ++required)
            if (record->requirements.buildings[static_cast<std::size_t>(required)] && !stands(required)) return false;
        for (int technology = 0; technology < CMANFaction::kTechnologyCount; ++technology)
            if (record->requirements.technologies[static_cast<std::size_t>(technology)] &&
                !(faction && faction->HasTechnology(technology)))
                return false;
        for (int raw = 0; raw < CMANFaction::kRawMaterialCount; ++raw)
            if (record->rawMaterials[static_cast<std::size_t>(raw)] != 0 && !(faction && faction->HasRawMaterial(raw)))
                return false;
        return true;
    };
    // The lowest free kind wins: with 0 and 1 standing and 2 allowed, the answer is 2.
    for (int kind = 0; kind <= 5; ++kind)
        if (CanBuildBuilding(kind, true)) return kind;

    bool airfield = false, port = false, intelligence = false;
    const CMANGlobeTerritories* table = CMANGlobeTerritories::IsCreated() ? CMANGlobeTerritories::GetInstancePtr() : nullptr;
    for (std::int32_t i = 0; table != nullptr && i < GetNumNeighbours(); ++i) {
        const std::int32_t id = GetNeighbour(i);
        if (!TF_MANTerritory::IsValidId(id)) continue;
        const C_MANTerritory* neighbour = table->GetTerritPtr(id);
        // Only neighbours of the same owner count. Without the territory table none is seen, and
        // all three flags stay false.
        if (neighbour == nullptr || neighbour->GetOwner() != m_owner) continue;
        const auto& slots = neighbour->GetBuildings();
        const auto has = [&slots](int kind) {
            return static_cast<std::size_t>(kind) < slots.size() && slots[static_cast<std::size_t>(kind)] != nullptr;
        };
        airfield = airfield || has(kAirfield);
        port = port || has(kPort);
        intelligence = intelligence || has(kIntelligence);
    }
    // An airfield in one neighbour serves for this territory too. If the airfield already stands
    // here, available() refuses it and the aircraft factory is tried.
    if (!airfield) {
        if (available(kAirfield)) return kAirfield;
        if (available(kAircraftFactory)) return kAircraftFactory;
    }
    const bool coastal = !m_data->seaNeighbours.empty();
    // Inland territories skip this step; on the coast the docks follow when the port cannot be
    // built or already stands.
    if (coastal && !port) {
        if (CanBuildBuilding(kPort, true)) return kPort;
        if (available(kDocks)) return kDocks;
    }
    if (!intelligence && available(kIntelligence)) return kIntelligence;
    return -1;
}
