/*
 * Keeps the campaign's armies in a fixed array of slots indexed by army id, and creates, saves,
 * loads, merges, splits and removes them. A new army is built, put in its slot, and then announced
 * to the factions, which FinishCreation refuses to do for an army its slot does not hold. Removal
 * has two stages: DeleteArmy kills the units and queues the army, and PurgeDeletedArmies later
 * frees the slot and the territory. Loading goes through the same creation steps and leaves
 * placement and paths to a deferred action. The remaining methods walk the slots to update
 * visibility, positions and turn state.
 */
#include "Manager/MANArmyManager.h"

#include "Manager/AIWorldState.h"

#include <algorithm>
#include <utility>

#include "Comun/FixedDataManager.h"
#include "Manager/ArmyMovementSupport.h"
#include "Manager/ArmySerialization.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/MANFaction.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANUnit.h"
#include "Manager/TerritorySerialization.h"
#include "Config/Config.h"
#include "Services/Log.h"

namespace {

IMANArmyManagerServices g_nullServices;
// Not owned here: whoever installs a service must keep it alive until it is replaced or set back
// to null.
IMANArmyManagerServices* g_services = nullptr;

bool ValidNation(int nation) { return nation >= 0 && nation < CMANFaction::kNationCount; }

// A unit id whose battle record names a campaign unit class; other ids (tools and tests) become
// plain units added one by one.
bool MakesCampaignUnit(const CFixedDataManager& table, int unitId) {
    const TF_RTSUnit* record = table.GetUnitData(unitId);
    // A record alone is not enough: its class and type must also map to a unit kind other than
    // None.
    return record && manunit::GetUnitKind(record->idclase, record->idtipo) != manunit::EMANUnitKind::None;
}

void KillUnit(CMANBaseUnit& unit) { unit.SetLife(0.0f); }

// Collects strong references first, so the caller can delete or change the carried armies without
// walking the unit's own list. Entries whose army is already gone fail to lock and are left out.
std::vector<std::shared_ptr<CMANArmy>> CarriedArmies(const CMANBaseUnit& unit) {
    std::vector<std::shared_ptr<CMANArmy>> carried;
    for (const auto& weak : unit.GetTransportedArmies())
        if (auto army = std::shared_ptr<CMANArmy>(weak.lock())) carried.push_back(std::move(army));
    return carried;
}

void TellFactionOfNewArmy(CMANFactionManager& factions, const std::shared_ptr<CMANArmy>& army) { factions.AddArmyToFaction(army); }

void TellFactionsOfRemoval(CMANFactionManager& factions, const std::shared_ptr<CMANArmy>& army) {
    factions.NotifyArmyRemoved(army.get());
}

bool IsLocalPlayer(const CMANFaction& faction) { return faction.IsLocalPlayer(); }

void RecountAlive(CMANArmy& army) { army.UpdateAliveState(); }

void HideArmy(CMANArmy& army) { army.SetShown(false); }

}  // namespace

// --- TGlobeData

TGlobeData::TGlobeData() {
    // Euler angles (0, 0, 0): the identity rotation.
    rotation = _TQUATERNION{};
}

ZR_CLASS_DESCRIPTION(TGlobeData) { SetClassName("TGlobeData"); }

// --- the slots' saved layout

namespace {

// One shared, stateless coder serves all the slots, for saving and loading alike.
const CSharedPtrArmyDescriptor& SlotCoding() {
    static const CSharedPtrArmyDescriptor coding;
    return coding;
}

// Reads with the same upper bound that Serialize passes to WriteValue. The two bounds have to stay
// equal, or the reader and writer could disagree about how a value is stored.
bool ReadKey(CSerializer& archive, std::uint32_t& value) { return archive.ReadValue(value, CSharedPtrArmyDescriptor::kMaxCode); }

}  // namespace

// Writes 0 for a free slot. Otherwise it writes 1, nation, territory, id, unit count, the unit
// ids, the army's members and the leader position, in that order. UnserializeSlot reads in exactly
// this order, so a change here needs the same change there.
void CSharedPtrArmyDescriptor::Serialize(const std::shared_ptr<CMANArmy>& value, CSerializer& archive) const {
    if (!value) {
        archive.WriteValue(0, kMaxCode);
        return;
    }
    const CMANArmy& army = *value;
    const int count = army.GetNumUnits();
    archive.WriteValue(1, kMaxCode);
    archive.WriteValue(static_cast<std::uint32_t>(army.GetNation()), kMaxCode);
    // Signed values travel as unsigned: a territory of -1 is written as 4294967295, and the
    // loader's cast to a signed 32-bit integer turns it back into -1.
    archive.WriteValue(static_cast<std::uint32_t>(army.GetTerritId()), kMaxCode);
    archive.WriteValue(static_cast<std::uint32_t>(army.GetIdArmy()), kMaxCode);
    archive.WriteValue(static_cast<std::uint32_t>(count), kMaxCode);
    // An army without units ends after its count. The loader stops at the same point, so neither
    // members nor a position may follow a zero count.
    if (count == 0) return;
    for (const auto& unit : army.GetUnits()) archive.WriteValue(static_cast<std::uint32_t>(unit->GetUnitId()), kMaxCode);
    CClassDescriptor<CMANArmy>::GetInstancePtr()->Serialize(army, archive);
    CVector3fDataDescriptor().Serialize(army.GetLeaderPosition(), archive);
}

// The id -1 can never match a manager slot, so this route accepts just a record of an empty slot,
// which clears the value. A record that holds an army makes the archive fail.
void CSharedPtrArmyDescriptor::Unserialize(std::shared_ptr<CMANArmy>& value, CSerializer& archive) const {
    UnserializeSlot(value, -1, archive);
}

void CSharedPtrArmyDescriptor::UnserializeSlot(std::shared_ptr<CMANArmy>& value, int armyId, CSerializer& archive) const {
    CMANArmyManager* manager = CMANArmyManager::IsCreated() ? CMANArmyManager::GetInstancePtr() : nullptr;
    // Compares addresses, not contents: the value must be the very element of the manager's array
    // at this id. RestoreArmy writes to that element through the id, so loading into some other
    // pointer would fill the wrong place.
    const bool managerSlot = manager != nullptr && armyId >= 0 && armyId < TArmySlots::kCount &&
                             &value == &manager->m_armies.slots[static_cast<std::size_t>(armyId)];
    std::uint32_t present = 0;
    if (!ReadKey(archive, present)) return;
    if (present > 1) {
        archive.Fail("CMANArmyManager: an army slot's presence is neither 0 nor 1");
        return;
    }
    // An army the campaign start made in a slot the save holds free (or refills) goes away, so a
    // load never keeps armies the saved game did not have.
    if (value) {
        // An army in a real slot has to leave through the manager, so that the AI, the factions
        // and its territory let go of it too. DeleteArmy only queues it, and the purge at the end
        // of the slots' Unserialize finishes the job. A pointer outside the manager has no such
        // ties and is simply dropped.
        if (managerSlot) {
            manager->DetachArmy(value.get());
            manager->DeleteArmy(value.get());
        } else {
            value.reset();
        }
    }
    if (present == 0) return;
    std::uint32_t nation = 0, territ = 0, id = 0, count = 0;
    if (!ReadKey(archive, nation) || !ReadKey(archive, territ) || !ReadKey(archive, id) || !ReadKey(archive, count))
        return;
    const int territId = static_cast<std::int32_t>(territ);
    // The id is redundant with the slot's position in the archive and must equal it; for example,
    // a record with id 7 read for slot 8 is refused. Territory -1 is accepted as well as every
    // value up to and including kTerritoryCount.
    if (!managerSlot || !ValidNation(static_cast<int>(nation)) || static_cast<int>(id) != armyId ||
        count > static_cast<std::uint32_t>(CMANArmy::kMaxUnits) || territId < -1 ||
        territId > CMANGlobeTerritories::kTerritoryCount) {
        ZR_LOG(LOG_LEVEL_ERROR, "CSharedPtrArmyDescriptor::Unserialize",
               "Ejercito guardado incorrecto en el hueco %d (nacion %u, territorio %d, id %u, unidades %u)", armyId,
               nation, territId, id, count);
        archive.Fail("CMANArmyManager: bad army slot");
        return;
    }
    // An army saved without units is not made again: its slot ends free.
    if (count == 0) return;
    // All unit ids are read and checked before an army is created, so a bad id fails the load
    // without leaving a half-built army in the slot. The count was bounded by kMaxUnits above,
    // which also limits this allocation.
    std::vector<int> unitIds(count);
    for (int& unitId : unitIds) {
        std::uint32_t code = 0;
        if (!ReadKey(archive, code)) return;
        if (!manunit::IsValidUnitId(static_cast<std::int32_t>(code))) {
            ZR_LOG(LOG_LEVEL_ERROR, "CSharedPtrArmyDescriptor::Unserialize", "Unidad guardada %u fuera de la tabla", code);
            archive.Fail("CMANArmyManager: a saved unit type outside the unit table");
            return;
        }
        unitId = static_cast<int>(code);
    }
    // The first unit decides the army's kind and is added by RestoreArmy itself, which also
    // registers the army in its slot.
    std::shared_ptr<CMANArmy> army = manager->RestoreArmy(static_cast<int>(nation), territId, unitIds[0], armyId);
    if (!army) {
        archive.Fail("CMANArmyManager: bad army slot");
        return;
    }
    const CFixedDataManager* table = CFixedDataManager::GetInstancePtr();
    // Starts at 1 because unit 0 is already in the army. With saved ids for three units,
    // RestoreArmy adds the first and this loop adds the other two, in saved order.
    for (std::size_t i = 1; i < unitIds.size(); ++i) {
        if (MakesCampaignUnit(*table, unitIds[i])) army->AddUnitOfType(unitIds[i]);
        else army->AddUnit(unitIds[i], 0.0f);
    }
    value = army;
    // Runs once the units exist, because the saved members are laid over an army that already has
    // its full list. It can also overwrite the id, nation and territory, which is why they are
    // compared with the key below.
    CClassDescriptor<CMANArmy>::GetInstancePtr()->Unserialize(*army, archive);
    vector3<float> position{};
    CVector3fDataDescriptor().Unserialize(position, archive);
    // After a failed read the members may be incomplete, so the comparison below would report a
    // misleading disagreement.
    if (archive.Failed()) return;
    // The members repeat the key: a save where they differ is damaged.
    if (army->GetIdArmy() != armyId || army->GetNation() != static_cast<int>(nation) || army->GetTerritId() != territId) {
        ZR_LOG(LOG_LEVEL_ERROR, "CSharedPtrArmyDescriptor::Unserialize",
               "Ejercito guardado incorrecto en el hueco %d: id %d, nacion %d, territorio %d", armyId, army->GetIdArmy(),
               army->GetNation(), army->GetTerritId());
        archive.Fail("CMANArmyManager: an army's members disagree with its key");
        return;
    }
    ZR_LOG(LOG_LEVEL_NORMAL, "CSharedPtrArmyDescriptor::Unserialize", "Log de orden: %d", army->IsMoveRegistered() ? 1 : 0);
    // Placement waits until the rest of the load is done, since it needs the territories and the
    // path search needs the loaded world. The position travels with the action because it is not
    // applied to the army here.
    archive.AddDeferredAction(TArmyPlacementAfterLoad{army, position});
}

// Finishes one loaded army: puts it in its place and rebuilds its path if it had a move
// registered. An army that disappeared between the load and this call is skipped.
void TArmyPlacementAfterLoad::operator()() const {
    const std::shared_ptr<CMANArmy> held = army.lock();
    if (!held) return;
    CMANGlobeTerritories* globe = CMANGlobeTerritories::IsCreated() ? CMANGlobeTerritories::GetInstancePtr() : nullptr;
    C_MANTerritory* territory = globe ? globe->GetTerritPtr(held->GetTerritId()) : nullptr;
    // An air army is placed through its territory, which takes the saved position as the place to
    // put it. Other armies, and an air army whose territory cannot be found, get the saved leader
    // position directly.
    if (held->IsAirArmy() && territory != nullptr) territory->PlaceArmyInSquare(held.get(), position);
    else held->SetLeaderPosition(position);
    if (!held->IsMoveRegistered()) return;
    // The path is not saved: the same search that planned it finds it again on the loaded world.
    // The saved step index, orders and booking stay as they were.
    std::vector<int> path;
    const int destination = held->GetOrderedDestination();
    if (armymove::FindPath(*held, held->GetTerritId(), destination, path)) {
        held->ReplacePath(std::make_unique<MANArmyPath>(std::move(path)));
        // A path of one territory has no leg to draw, so markers are rebuilt only from two
        // territories upwards.
        if (held->GetPathLength() > 1) armymove::Host().RebuildPathMarkers(*held, 0);
    } else {
        // The army keeps its registered move even though no path was found; only the path itself
        // stays unset by this action.
        ZR_LOG(LOG_LEVEL_WARNING, "CSharedPtrArmyDescriptor::Unserialize", "Ejercito %d: sin camino a %d tras cargar",
               held->GetIdArmy(), destination);
    }
}

// Slots are written in id order with no count or id in front, so a slot's position in the archive
// is its army id. The number of slots is therefore part of the saved layout.
void CArmySlotsDataDescriptor::Serialize(const TArmySlots& value, CSerializer& archive) const {
    for (const auto& army : value.slots) {
        if (archive.Failed()) return;
        SlotCoding().Serialize(army, archive);
    }
}

void CArmySlotsDataDescriptor::Unserialize(TArmySlots& value, CSerializer& archive) const {
    // Stops at the first failure, since the records vary in length and a later slot could not be
    // located after a bad one.
    for (int slot = 0; slot < TArmySlots::kCount && !archive.Failed(); ++slot)
        SlotCoding().UnserializeSlot(value.slots[static_cast<std::size_t>(slot)], slot, archive);
    // Armies the load replaced or freed leave their slots and territories now.
    if (CMANArmyManager::IsCreated() && &value == &CMANArmyManager::GetInstancePtr()->m_armies)
        CMANArmyManager::GetInstancePtr()->PurgeDeletedArmies();
}

const IDataDescriptorBase::SubDescriptors& CArmySlotsDataDescriptor::GetSubDescriptors() const {
    static CSharedPtrArmyDescriptor element;
    static const SubDescriptors parts{{"value", &element}};
    return parts;
}

ZR_CLASS_DESCRIPTION(CMANArmyManager) {
    SetClassName("CMANArmyManager");
    AddMember(&CMANArmyManager::m_armies);
}

// --- construction

CMANArmyManager::CMANArmyManager() {
    m_deleted.reserve(100);
    // As configured; a missing key reads as -1, which the toggle leaves alone.
    m_movementSpeed = C_Config::GetInstancePtr()->FAST_UNIT_MOVEMENT;
    // Needs CFixedDataManager to exist already, as the table is read through its instance.
    FillUnitModelTable();
}

// The detach pass finds armies through their slots, so it has to run before the slots are reset.
// Clearing the queue and the slots then drops the manager's remaining references.
CMANArmyManager::~CMANArmyManager() {
    m_selected.reset();
    DetachAllArmies();
    m_deleted.clear();
    for (auto& slot : m_armies.slots) slot.reset();
}

bool IMANArmyManagerServices::IsNetworkGame() const { return CampaignServices::Network().IsActive(); }

void CampaignServices::SetArmyManager(IMANArmyManagerServices* service) { g_services = service; }

// Falls back to a default object, so callers can use the result without a null check. Setting a
// null service brings that default back.
IMANArmyManagerServices& CampaignServices::ArmyManager() { return g_services ? *g_services : g_nullServices; }

void CMANArmyManager::FillUnitModelTable() {
    // The model files are looked up by the model host when the campaign scene is built; without
    // one every unit id with a battle record counts as shown.
    const CFixedDataManager* table = CFixedDataManager::GetInstancePtr();
    // Every entry is rewritten, so calling this again discards earlier SetUnitModel changes.
    for (int id = 0; id < kUnitModelCount; ++id)
        m_unitModels[static_cast<std::size_t>(id)] = table->GetUnitData(id) != nullptr;
}

bool CMANArmyManager::HasUnitModel(int unitId) const {
    return unitId >= 0 && unitId < kUnitModelCount && m_unitModels[static_cast<std::size_t>(unitId)];
}

void CMANArmyManager::SetUnitModel(int unitId, bool hasModel) {
    if (unitId >= 0 && unitId < kUnitModelCount) m_unitModels[static_cast<std::size_t>(unitId)] = hasModel;
}

// --- slots and lookup

std::shared_ptr<CMANArmy> CMANArmyManager::GetArmy(int armyId) const {
    if (armyId < 0 || armyId >= kArmySlots) return nullptr;
    return m_armies.slots[static_cast<std::size_t>(armyId)];
}

// Searches from the start of the nation's block to the end of all slots, so a nation whose block
// is full spills into later blocks but never goes back to earlier ones. Nations beyond
// kLastBlockNation start at that last block. With nation 0 the search starts at id 0. An army
// queued for deletion still occupies its slot until the purge, so its id is not handed out before
// then.
int CMANArmyManager::FindFreeArmyId(int nation) const {
    if (!ValidNation(nation)) return kNoArmyId;
    for (int id = std::min(nation, kLastBlockNation) * kBlockSize; id < kArmySlots; ++id)
        if (!m_armies.slots[static_cast<std::size_t>(id)]) return id;
    return kNoArmyId;
}

// Replaces whatever the slot holds without asking. A caller that reuses an occupied id must first
// queue the old army for deletion, or the slot's reference to it is lost with no clean-up.
std::weak_ptr<CMANArmy> CMANArmyManager::RegisterArmy(const std::shared_ptr<CMANArmy>& army, int armyId) {
    if (armyId < 0 || armyId >= kArmySlots) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANArmyManager::RegisterArmy", "Id de ejercito fuera de rango: %d", armyId);
        return {};
    }
    m_armies.slots[static_cast<std::size_t>(armyId)] = army;
    // Its influence is laid and its faction's AI may use it from now on.
    AI::CMANWorldState::Get().AddArmy(army);
    return army;
}

// Compares unit addresses across all the slots, so the cost grows with the total number of units.
// An empty result means that no registered army holds the unit.
std::weak_ptr<CMANArmy> CMANArmyManager::GetArmyOfUnit(const CMANBaseUnit* unit) const {
    if (!unit) return {};
    for (const auto& army : m_armies.slots) {
        if (!army) continue;
        for (const auto& held : army->GetUnits())
            if (held.get() == unit) return army;
    }
    return {};
}

int CMANArmyManager::GetArmyCount() const {
    int count = 0;
    for (const auto& army : m_armies.slots) count += army ? 1 : 0;
    return count;
}

// With no units to judge by, the army counts as a land army.
EMANArmyKind CMANArmyManager::KindOfUnits(int count, const int* unitIds) {
    return count > 0 && unitIds ? ChooseArmyKind(count, unitIds) : EMANArmyKind::Land;
}

// Compares the pointer as well as the id. During a load, an old army waiting for deletion can
// share its id with the new one in the slot, and only the new one may count as held.
bool CMANArmyManager::SlotHolds(const CMANArmy* army) const {
    if (!army) return false;
    const int id = army->GetIdArmy();
    return id >= 0 && id < kArmySlots && m_armies.slots[static_cast<std::size_t>(id)].get() == army;
}

bool CMANArmyManager::IsQueuedForDeletion(const CMANArmy* army) const {
    return std::any_of(m_deleted.begin(), m_deleted.end(), [army](const auto& queued) { return queued.get() == army; });
}

// --- creation

std::shared_ptr<CMANArmy> CMANArmyManager::ConstructArmy(EMANArmyKind kind, int armyId, int nation, int territId,
                                                         int unitCount, const int* unitIds, const float* experiences) {
    // The army is only built here; it is in no slot until RegisterArmy is called.
    if (armyId < 0 || armyId >= kArmySlots) return nullptr;
    return CMANArmy::CreateOfKind(kind, armyId, territId, &m_globeData, nation, unitCount, unitIds, experiences);
}

std::shared_ptr<CMANArmy> CMANArmyManager::FinishCreation(const std::shared_ptr<CMANArmy>& army) {
    // RegisterArmy has to come first: an army that its own slot does not hold is neither announced
    // to the factions nor returned.
    if (!army || !SlotHolds(army.get())) return nullptr;
    TellFactionOfNewArmy(*CMANFactionManager::GetInstancePtr(), army);
    // An army that is still empty gets no marker, so units must be added before this call for one
    // to appear.
    if (army->GetNumUnits() > 0) Services().RebuildArmyMarker(army->GetIdArmy());
    return army;
}

std::shared_ptr<CMANArmy> CMANArmyManager::CreateArmy(int nation, int territId, int unitCount, const int* unitIds,
                                                      const float* experiences) {
    const EMANArmyKind kind = KindOfUnits(unitCount, unitIds);
    return CreateArmy(nation, territId, unitCount, unitIds, experiences, kind);
}

std::shared_ptr<CMANArmy> CMANArmyManager::CreateArmy(int nation, int territId, int unitCount, const int* unitIds,
                                                      const float* experiences, EMANArmyKind kind) {
    if (!ValidNation(nation)) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANArmyManager::CreateArmy", "Nacion de ejercito fuera de rango: %d", nation);
        return nullptr;
    }
    // Zero units with a null list is allowed and creates an empty army. A positive count needs a
    // list.
    if (unitCount < 0 || unitCount > CMANArmy::kMaxUnits || (unitCount > 0 && !unitIds)) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANArmyManager::CreateArmy", "Numero de unidades de ejercito incorrecto: %d",
               unitCount);
        return nullptr;
    }
    const int id = FindFreeArmyId(nation);
    if (id >= kArmySlots) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANArmyManager::CreateArmy", "No quedan huecos para ejercitos de la nacion %d",
               nation);
        return nullptr;
    }
    // Unit ids without a battle record (tools and tests) are added one by one as plain units.
    const CFixedDataManager* table = CFixedDataManager::GetInstancePtr();
    bool allRecorded = true;
    // One id without a campaign unit class sends the whole list down the one-by-one route. For
    // three ids where the second has none, the army is built with 0 units and then receives three
    // AddUnit calls, which keeps the order given.
    for (int i = 0; i < unitCount && allRecorded; ++i) allRecorded = MakesCampaignUnit(*table, unitIds[i]);
    std::shared_ptr<CMANArmy> army = allRecorded ? ConstructArmy(kind, id, nation, territId, unitCount, unitIds, experiences)
                                                 : ConstructArmy(kind, id, nation, territId, 0, nullptr, nullptr);
    // Registered before the plain units are added, so those units join an army that already has
    // its slot.
    RegisterArmy(army, id);
    if (!allRecorded)
        for (int i = 0; i < unitCount; ++i) army->AddUnit(unitIds[i], experiences ? experiences[i] : 0.0f);
    return FinishCreation(army);
}

// Unlike CreateArmy, it uses exactly the id given and does not look whether the slot is free.
// UnserializeSlot queues any army found there before calling this.
std::shared_ptr<CMANArmy> CMANArmyManager::RestoreArmy(int nation, int territId, int unitId, int armyId) {
    if (!ValidNation(nation) || armyId < 0 || armyId >= kArmySlots) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANArmyManager::RestoreArmy", "Ejercito guardado fuera de rango: nacion %d, id %d",
               nation, armyId);
        return nullptr;
    }
    const bool recorded = MakesCampaignUnit(*CFixedDataManager::GetInstancePtr(), unitId);
    std::shared_ptr<CMANArmy> army = ConstructArmy(KindOfUnits(1, &unitId), armyId, nation, territId,
                                                   recorded ? 1 : 0, recorded ? &unitId : nullptr, nullptr);
    RegisterArmy(army, armyId);
    if (!recorded) army->AddUnit(unitId, 0.0f);
    return FinishCreation(army);
}

// --- removal

void CMANArmyManager::ForgetInFactions(const std::shared_ptr<CMANArmy>& army) {
    // Removal can happen while no faction manager exists, and then there is nobody to tell.
    if (CMANFactionManager::IsCreated()) TellFactionsOfRemoval(*CMANFactionManager::GetInstancePtr(), army);
}

void CMANArmyManager::DetachArmyById(int armyId) {
    if (armyId < 0 || armyId >= kArmySlots) return;
    DetachArmy(m_armies.slots[static_cast<std::size_t>(armyId)].get());
}

void CMANArmyManager::DetachOrphanedArmy(const std::shared_ptr<CMANArmy>& army) {
    if (!army) return;
    ZR_LOG(LOG_LEVEL_WARNING, "CMANArmyManager::DetachOrphanedArmy",
           "Ejercito %d sin casilla en el territorio %d: se retira", army->GetIdArmy(), army->GetTerritId());
    // Only this army leaves; the territory's front and its other armies stay as they are.
    DetachArmy(army.get());
    // Deletion and purge follow at once, so the slot is free again when this returns.
    DeleteArmy(army.get());
    PurgeDeletedArmies();
}

// Finds the army through its slot, so an army already purged or replaced is not reached by its old
// id.
void CMANArmyManager::DeleteArmyById(int armyId) {
    if (armyId < 0 || armyId >= kArmySlots) return;
    DeleteArmy(m_armies.slots[static_cast<std::size_t>(armyId)].get());
}

// Takes the army out of play but leaves it in its slot and in the queue until PurgeDeletedArmies,
// so code that is walking the slots does not lose it midway. Calling it twice for the same army
// does not queue it twice.
void CMANArmyManager::DeleteArmy(CMANArmy* army) {
    if (!army) return;
    // A strong reference keeps the army alive through the calls below, whatever they release. An
    // army that no shared pointer owns cannot be queued and is left alone.
    const std::shared_ptr<CMANArmy> held = army->weak_from_this().lock();
    if (!held) return;
    if (SlotHolds(army) && !IsQueuedForDeletion(army)) {
        // Out of the campaign AI's maps while its units still count, and out of its faction's pool.
        AI::CMANWorldState& world = AI::CMANWorldState::Get();
        held->WithdrawInfluence();
        world.RemoveArmy(held);
        for (const auto& unit : army->GetUnits()) KillUnit(*unit);
        // Killing the units does not by itself update the army, so its alive state is recounted
        // once they are all dead. Walks that test IsAlive then see the new state.
        RecountAlive(*held);
        Services().ForgetArmy(army->GetIdArmy());
        ForgetInFactions(held);
        m_deleted.push_back(held);
        HideArmy(*held);
    }
    // Armies carried by these units go down with them, and the recursion reaches armies carried by
    // those in turn. This stands outside the check above, so cargo is handled even when the
    // carrier was queued earlier.
    for (const auto& unit : army->GetUnits())
        for (const auto& carried : CarriedArmies(*unit))
            if (carried.get() != army) DeleteArmy(carried.get());
}

// Works in two passes: all the slots are freed first, then each army is taken out of its
// territory. By the time the territory step runs, no queued army can still be found by its id.
void CMANArmyManager::PurgeDeletedArmies() {
    for (const auto& army : m_deleted) {
        const int id = army->GetIdArmy();
        // The slot is emptied only if it still holds this very army. When a load has refilled slot
        // 12 while the old army 12 was queued, the new army stays where it is.
        if (id >= 0 && id < kArmySlots && m_armies.slots[static_cast<std::size_t>(id)] == army)
            m_armies.slots[static_cast<std::size_t>(id)].reset();
    }
    while (!m_deleted.empty()) {
        // This copy keeps the army alive until the end of the pass, past the removal from the
        // queue.
        const std::shared_ptr<CMANArmy> army = m_deleted.back();
        RemoveFromTerritory(army);
        HideArmy(*army);
        m_deleted.pop_back();
    }
}

int CMANArmyManager::DeleteEmptyArmies() {
    int count = 0;
    for (int id = 0; id < kArmySlots; ++id) {
        // Holds a copy rather than a reference to the slot, so the army outlives any change that
        // the calls below make to the slot.
        const std::shared_ptr<CMANArmy> army = m_armies.slots[static_cast<std::size_t>(id)];
        if (!army || army->GetNumUnits() > 0) continue;
        DetachArmy(army.get());
        DeleteArmy(army.get());
        ++count;
    }
    // One purge after the walk frees all the slots together.
    PurgeDeletedArmies();
    return count;
}

void CMANArmyManager::DetachAllArmies() {
    for (int id = 0; id < kArmySlots; ++id) DetachArmyById(id);
    PurgeDeletedArmies();
}

// Drops every reference without detaching armies or telling the AI, the factions or the
// territories. DetachAllArmies is the route for when those must hear about it.
void CMANArmyManager::Clear() {
    m_deleted.clear();
    for (auto& army : m_armies.slots) army.reset();
    m_selected.reset();
    m_hovered.reset();
    m_orderArmy.reset();
    m_orderSecondArmy.reset();
}

// --- unit transfer

bool CMANArmyManager::MergeArmies(const std::shared_ptr<CMANArmy>& source, const std::shared_ptr<CMANArmy>& target) {
    if (!source || !target) return false;
    const CMANArmy::EMergeCheck check = source->CanMergeInto(*target);
    // MERGE_TOO_MANY passes this point because the local player can still choose units in the
    // merge window. Every other refusal ends here.
    if (check != CMANArmy::MERGE_OK && check != CMANArmy::MERGE_TOO_MANY) return false;
    const CMANFaction* faction = source->GetFaction();
    const bool local = faction && IsLocalPlayer(*faction);
    // Holding the key opens the window even when everything would fit. False then means that
    // nothing has been merged yet, not that the merge is impossible.
    if (local && Services().IsActionKeyDown(kMergeKeyAction)) {
        Services().ShowMergeWindow(source->GetIdArmy(), target->GetIdArmy());
        return false;
    }
    if (check == CMANArmy::MERGE_TOO_MANY) {
        if (local) {
            Services().ShowMergeWindow(source->GetIdArmy(), target->GetIdArmy());
            Services().QueueAdvisorMessage(kMergeFullAdvice);
        }
        return false;
    }
    // The units must have left the source before it is deleted, because DeleteArmy kills every
    // unit the army still holds and takes down the armies they carry.
    if (!source->MoveAllUnitsTo(*target) || source->GetNumUnits() > 0) return false;
    ForgetInFactions(source);
    DetachArmy(source.get());
    DeleteArmyById(source->GetIdArmy());
    // The selection would otherwise point at an army that is about to go away.
    if (m_selected.lock() == source) SelectArmy(nullptr);
    return true;
}

bool CMANArmyManager::SplitArmy(int armyId, const std::vector<int>& unitIndexes) {
    const std::shared_ptr<CMANArmy> army = GetArmy(armyId);
    if (!army) return false;
    // The army refuses an army of one unit, an empty list, units it does not hold and repeats.
    std::vector<std::unique_ptr<CMANBaseUnit>> moving = army->TakeUnitsAt(unitIndexes);
    // An empty result means the request was refused.
    if (moving.empty()) {
        ZR_LOG(LOG_LEVEL_WARNING, "CMANArmyManager::SplitArmy", "Division incorrecta del ejercito %d", armyId);
        return false;
    }
    // The first unit taken founds the new army, in the same nation and territory, and -1 asks for
    // a free id. Its model also decides the new army's kind.
    std::shared_ptr<CMANArmy> fresh =
        CreateArmyFromUnit(army->GetNation(), army->GetTerritId(), std::move(moving.front()), -1);
    if (!fresh) {
        // No id: the units go back.
        for (auto& unit : moving)
            if (unit) army->AddUnit(unit);
        return false;
    }
    // Starts at 1, since unit 0 was handed over when the new army was created.
    for (std::size_t i = 1; i < moving.size(); ++i) fresh->AddUnit(moving[i]);
    if (army->GetNumUnits() == 0) {
        // An army without units is never kept: it leaves the world and its slot.
        DetachArmy(army.get());
        DeleteArmy(army.get());
    } else {
        // The leader may be among the units that left, so the remaining army picks its leader unit
        // again.
        army->RefreshLeaderUnit(true);
    }
    return true;
}

// Makes an army around a unit that already exists, instead of building one from a unit id. A
// negative army id means any free slot of the nation; otherwise that exact slot is used.
std::shared_ptr<CMANArmy> CMANArmyManager::CreateArmyFromUnit(int nation, int territId,
                                                              std::unique_ptr<CMANBaseUnit> unit, int armyId) {
    if (!unit || !ValidNation(nation)) return nullptr;
    const int id = armyId < 0 ? FindFreeArmyId(nation) : armyId;
    if (id >= kArmySlots) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANArmyManager::CreateArmyFromUnit", "No quedan huecos para ejercitos de la nacion %d",
               nation);
        return nullptr;
    }
    // Read before the unit is handed to the army, while the pointer is certain to be valid here.
    const int unitId = unit->GetModelId();
    // Built with no units, since passing the id would create a second unit beside the existing
    // one.
    std::shared_ptr<CMANArmy> army = ConstructArmy(KindOfUnits(1, &unitId), id, nation, territId, 0, nullptr, nullptr);
    RegisterArmy(army, id);
    army->AddUnit(unit);
    // Destination, listed territory and current territory all start out equal.
    army->SetDestination(territId);
    army->SetListedTerritId(territId);
    army->SetTerritId(territId);
    army->RefreshLeaderUnit(true);
    return FinishCreation(army);
}

// --- walks

// The army and unit operations the walks call.
namespace {

bool IsTransported(const CMANArmy& army) { return army.IsTransported(); }
bool IsAlive(const CMANArmy& army) { return army.IsAlive(); }
void UpdateVisibility(CMANArmy& army) { army.UpdateVisibility(); }
void ApplyAlpha(CMANArmy& army) { army.ApplyAlpha(); }
void ShowOpaque(CMANArmy& army) { army.ShowOpaque(); }
void Show(CMANArmy& army) { army.SetShown(true); }
void FadeIn(CMANArmy& army) { army.StartFadeIn(); }
void FadeOut(CMANArmy& army) { army.StartFadeOut(); }
// The fade runs on the campaign clock, not on the frame time.
void UpdateFade(CMANArmy& army, float /*elapsed*/) { army.UpdateFade(); }
// Only state 7 goes back to 0; an army in any other state keeps it.
void ResetFinishedMove(CMANArmy& army) {
    if (army.GetMoveState() == 7) army.SetMoveState(0);
}
void ResetRestPosition(CMANArmy& army) { army.SetRestPosition(army.GetLeaderPosition()); }
void TurnRecovery(CMANArmy& army) { army.ApplyTurnRecovery(); }
void RefreshRank(CMANArmy& army) {
    army.UpdateRank();
    army.RefreshLeaderUnit(true);
}
void ResetOrigin(CMANBaseUnit& unit) { unit.SetOriginTerritory(-1); }
void SaveLeader(CMANArmy& army) { army.SaveLeaderPosition(); }
void RestoreLeader(CMANArmy& army) { army.RestoreLeaderPosition(); }
// The previous territory is changed only on request, so clearing the boarding territory does not
// erase where the army was before.
void BoardAt(CMANArmy& army, int territ, bool previousToo) {
    army.SetBoardingTerritId(territ);
    if (previousToo) army.SetPreviousTerritId(territ);
}

}  // namespace

void CMANArmyManager::UpdateArmiesVisibility() {
    ++m_visibilityUpdates;
    const bool fog = Services().IsFogOfWar();
    for (const auto& army : m_armies.slots) {
        if (!army) continue;
        // Under fog each army works out its own visibility. Without fog, carried armies have their
        // alpha applied and the others are shown fully opaque.
        if (fog) UpdateVisibility(*army);
        else if (IsTransported(*army)) ApplyAlpha(*army);
        else ShowOpaque(*army);
    }
}

void CMANArmyManager::ApplyArmiesAlpha(bool all) {
    for (const auto& army : m_armies.slots) {
        if (!army) continue;
        // With all set, carried armies are left untouched. Without it, the walk splits armies the
        // same way as UpdateArmiesVisibility does without fog, but does not look at the fog
        // setting.
        if (all) {
            if (!IsTransported(*army)) ApplyAlpha(*army);
        } else if (IsTransported(*army)) {
            ApplyAlpha(*army);
        } else {
            ShowOpaque(*army);
        }
    }
}

// Two passes, so every army on the map has its alpha applied before the first one is shown and
// starts to fade in. Carried armies are skipped in both.
void CMANArmyManager::ShowArmiesAfterBattle() {
    for (const auto& army : m_armies.slots)
        if (army && !IsTransported(*army)) ApplyAlpha(*army);
    for (const auto& army : m_armies.slots) {
        if (!army || IsTransported(*army)) continue;
        Show(*army);
        FadeIn(*army);
    }
}

// False fades out every army. True fades in the player's armies alone, and then refreshes the
// visibility of them all.
void CMANArmyManager::FadeArmies(bool own) {
    if (!own) {
        for (const auto& army : m_armies.slots)
            if (army) FadeOut(*army);
        return;
    }
    const CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    for (const auto& army : m_armies.slots)
        if (army && army->GetNation() == factions->GetPlayerFactionIndex()) FadeIn(*army);
    UpdateArmiesVisibility();
}

void CMANArmyManager::ResetFinishedMoves() {
    for (const auto& army : m_armies.slots)
        if (army) ResetFinishedMove(*army);
}

void CMANArmyManager::ResetRestPositions() {
    // The rest position is taken from the leader position, so armies without units are passed
    // over.
    for (const auto& army : m_armies.slots)
        if (army && army->GetNumUnits() > 0) ResetRestPosition(*army);
}

void CMANArmyManager::ApplyArmiesTurnRecovery() {
    for (const auto& army : m_armies.slots)
        if (army && army->GetNumUnits() > 0) TurnRecovery(*army);
}

void CMANArmyManager::RefreshArmyRanks() {
    for (const auto& army : m_armies.slots)
        if (army && IsAlive(*army)) RefreshRank(*army);
}

void CMANArmyManager::ResetUnitOrigins() {
    for (const auto& army : m_armies.slots)
        if (army)
            for (const auto& unit : army->GetUnits()) ResetOrigin(*unit);
}

void CMANArmyManager::SaveArmiesPos() {
    for (const auto& army : m_armies.slots)
        if (army) SaveLeader(*army);
}

// Counterpart of SaveArmiesPos: it returns each army to the position last saved, so a save has to
// come first.
void CMANArmyManager::RestoreArmiesPos() {
    ++m_restores;
    for (const auto& army : m_armies.slots)
        if (army) RestoreLeader(*army);
}

// Gives carried armies the territory of their carrier; -1 handles every army and any other id just
// that carrier's cargo. If a carrier in territory 12 holds army 40, army 40 gets 12 as both its
// boarding and its previous territory.
void CMANArmyManager::UpdateTransportedArmies(int armyId) {
    for (int id = 0; id < kArmySlots; ++id) {
        if (armyId != -1 && id != armyId) continue;
        const std::shared_ptr<CMANArmy>& carrier = m_armies.slots[static_cast<std::size_t>(id)];
        if (!carrier) continue;
        for (const auto& unit : carrier->GetUnits())
            for (const auto& carried : CarriedArmies(*unit)) BoardAt(*carried, carrier->GetTerritId(), true);
        // Only the full walk clears the boarding territory of armies that are not carried. A call
        // for one carrier leaves such armies as they are.
        if (armyId == -1 && !IsTransported(*carrier)) BoardAt(*carrier, -1, false);
    }
}

// Saves the positions that RestoreArmiesPos can put back later.
void CMANArmyManager::PrepareArmiesForBattle() {
    ++m_preBattles;
    SaveArmiesPos();
}

// --- per frame and turn

void CMANArmyManager::SetFrameTimeStep(float seconds) {
    // Zero, negative and not-a-number inputs all become 0, since none of them compares greater
    // than zero.
    m_frameTimeStep = seconds > 0.0f ? seconds : 0.0f;
    // Set by the first positive step and not cleared again here, so a later step of 0 does not
    // turn it off.
    if (m_frameTimeStep > 0.0f) m_animatesMoves = true;
}

void CMANArmyManager::Update(float elapsed) {
    SetFrameTimeStep(elapsed);
    // Input is handled before the fades, and only while the game is waiting for the player.
    if (Services().IsWaitingForPlayer()) Services().HandleInput();
    m_markerAngle += elapsed * kMarkerAngleSpeed;
    for (const auto& army : m_armies.slots)
        if (army && IsAlive(*army)) UpdateFade(*army, elapsed);
}

// Drops the selection and any drag in progress, so neither carries over into the next turn step.
void CMANArmyManager::EndTurnArmyStep() {
    SelectArmy(nullptr);
    m_dragSecondHit.reset();
    m_dragging = 0;
}

void CMANArmyManager::ToggleMovementSpeed() {
    // In a network game the speed only swaps between 1 and 2, and a speed of 0 stays at 0.
    // Otherwise it cycles 0, 1, 2 and back to 0: from 2, (2 + 1) % 3 gives 0.
    if (Services().IsNetworkGame()) {
        if (m_movementSpeed == 1) m_movementSpeed = 2;
        else if (m_movementSpeed == 2) m_movementSpeed = 1;
        return;
    }
    if (m_movementSpeed >= 0 && m_movementSpeed <= 2) m_movementSpeed = (m_movementSpeed + 1) % 3;
}

void CMANArmyManager::SelectArmy(const std::shared_ptr<CMANArmy>& army) { SelectArmy(army, false); }

void CMANArmyManager::SetDraggedArmy(const std::shared_ptr<CMANArmy>& army) {
    m_orderArmy = army;
    // Cleared so that an order for one army does not keep the second army of an earlier order.
    m_orderSecondArmy.reset();
}

void CMANArmyManager::SetOrderArmies(const std::shared_ptr<CMANArmy>& first, const std::shared_ptr<CMANArmy>& second) {
    m_orderArmy = first;
    m_orderSecondArmy = second;
}

void CMANArmyManager::SetOrderMode(bool mode) {
    m_orderMode = mode ? 1 : 0;
    // The order armies are weak references, so either may have gone since it was set. A missing
    // one is passed on as id -1.
    const auto first = m_orderArmy.lock();
    const auto second = m_orderSecondArmy.lock();
    Services().SetMarkerOrderMode(mode, first ? first->GetIdArmy() : -1, second ? second->GetIdArmy() : -1);
}
