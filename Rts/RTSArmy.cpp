/*
 * Keeps one side of a battle: its units sorted by class, its relations to other armies, its
 * numbered compound groups and its AI model. Init must come first, since it sets the nation and
 * the group slots that the rest relies on. Units are held as ids or handles and looked up again at
 * each use, so counts and sums skip those that have left the battle, while the groups in the slots
 * are owned here and deleted here. Air orders place idle aircraft in squadrons at the off-map
 * point and give each its own copy of the order. Control runs once per frame, updating or
 * dissolving the groups before the AI model gets its turn.
 */
#include "Rts/RTSArmy.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <deque>

#include "Engine/Render/Texture.h"
#include "Rts/BattleUnits.h"
#include "Rts/CompoundGroup.h"
#include "Rts/Mapa.h"
#include "Engine/Scene/ModelPackScope.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSControl.h"
#include "Rts/UnitNetwork.h"
#include "Services/GameTimer.h"
#include "Services/Log.h"

namespace {

// Shared by all armies and read in Init, so it has to be set before then; an army initialised
// without it has no AI model.
RTSArmy::AIModelFactory g_aiModelFactory = nullptr;

struct T_FlagRow {
    const char* texture;
    std::uint32_t colour;
};

// The row position is the nation number, which is used directly as the index, so the order of the
// rows must not change.
constexpr T_FlagRow kFlags[RTSArmy::kNations] = {
    {"RTS\\Textures\\Special Control Objects\\Lbr_Pr_Co_BanderaGermany_000.dds", 0xFF323232u},
    {"RTS\\Textures\\Special Control Objects\\Lbr_Pr_Co_BanderaJapan_000.dds", 0xFFFFFF55u},
    {"RTS\\Textures\\Special Control Objects\\Lbr_Pr_Co_BanderaItaly_000.dds", 0xFFB48618u},
    {"RTS\\Textures\\Special Control Objects\\Lbr_Pr_Co_BanderaUSA_000.dds", 0xFF118811u},
    {"RTS\\Textures\\Special Control Objects\\Lbr_Pr_Co_BanderaUK_000.dds", 0xFFA70BACu},
    {"RTS\\Textures\\Special Control Objects\\Lbr_Pr_Co_BanderaURSS_000.dds", 0xFFDC2327u},
    {"RTS\\Textures\\Special Control Objects\\Lbr_Pr_Co_BanderaFrance_000.dds", 0xFF1818E7u},
    {"RTS\\Textures\\Special Control Objects\\Lbr_Pr_Co_BanderaNeutral_000.dds", 0xFF969696u},
};

// Order heading that means none was given. It is a power of two and so exact as a float, which is
// why comparing with == works.
constexpr float kNoHeading = -2147483648.0f;

void AddOnce(std::vector<int>& list, int id) {
    if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
}

bool Holds(const std::vector<int>& list, int id) { return std::find(list.begin(), list.end(), id) != list.end(); }

// Compares through the handle and not by pointer to a stored unit, as the lists hold no pointers.
bool Lists(const std::vector<RTSUnitHandle>& list, const C_RTSBaseUnit* unit) {
    return std::any_of(list.begin(), list.end(), [unit](const RTSUnitHandle& h) { return h.Refers(unit); });
}

// Every unit of the list that is still in the battle.
template <typename Visit>
void ForEachUnit(const std::vector<RTSUnitHandle>& list, Visit&& visit) {
    // There is no early exit, and the visitor must not add to or remove from the list being
    // walked.
    for (const RTSUnitHandle& handle : list)
        if (C_RTSBaseUnit* unit = handle.GetUnit()) visit(unit);
}

bool IsCarriedParatrooper(const C_RTSBaseUnit* unit) {
    return unit->GetUnitType() == UNIT_TYPE_PARATROOPER && unit->GetState() == UNIT_STATE_CARRIED;
}

// Soldiers on board the side's transports while these run in or drop.
int CarriedSoldiers(const std::vector<RTSUnitHandle>& air) {
    int count = 0;
    ForEachUnit(air, [&count](C_RTSBaseUnit* unit) {
        if (unit->GetUnitType() != UNIT_TYPE_AIR_TRANSPORT) return;
        const C_RTSAirUnit* aircraft = RTSCasts::GetAirUnit(unit);
        const int phase = aircraft ? aircraft->GetFlightPhase() : -1;
        // In other flight phases the soldiers on board are not counted at all.
        if (phase == C_RTSAirUnit::ACTION_RUN_IN || phase == C_RTSAirUnit::ACTION_DROP)
            count += aircraft->GetParatrooperCount();
    });
    return count;
}

// A unit that is not a ship fails the cast and counts as not ready.
bool IsNavalReady(C_RTSBaseUnit* unit) {
    const C_RTSNavalUnit* ship = RTSCasts::GetNavalUnit(unit);
    return ship && ship->IsReady();
}

// The units still alive that a compound group reaches.
int LivingUnitsOf(const RTSCompoundGroup& group) {
    const RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
    int count = 0;
    // Ids whose unit is gone from the object manager are passed over, so a group may list more
    // units than are counted here.
    for (int id : group.GetReachableUnits())
        if (const C_RTSBaseUnit* unit = manager->GetUnit(id); unit && !unit->IsDestroyed()) ++count;
    return count;
}

// A compound group that is nothing but one formation.
bool IsFormationGroup(const RTSCompoundGroup& group) {
    if (group.GetFormation()) return true;
    // This is the shape PlaceFormedMember builds: an outer group with no units or generals of its
    // own around a single member that has the formation.
    return group.GetGroups().size() == 1 && group.GetUnits().empty() && group.GetGenerals().empty() &&
           group.GetGroups().front() && group.GetGroups().front()->GetFormation();
}

// The battle runs (the state the AI models work in).
bool IsBattleRunning() {
    if (GetTimeContext() != TIME_CONTEXT_BATTLE) return false;
    // Only the value 1 stops the battle; any other value counts as still running.
    return C_RTSControl::GetInstancePtr()->GetBattleOver() != 1;
}

}  // namespace

// Targets of a tactical-bomber attack and whose turn it is; built for one order only.
struct RTSArmy::BomberTargets {
    std::vector<RTSUnitHandle> units;
    std::size_t next = 0;
};

// A paratrooper still being carried is not active, even though it is alive.
bool IsActiveUnit(const C_RTSBaseUnit* unit) { return unit && !unit->IsDestroyed() && !IsCarriedParatrooper(unit); }

// ---- Creation

void RTSArmy::SetAIModelFactory(AIModelFactory factory) { g_aiModelFactory = factory; }

const char* RTSArmy::GetFlagTexturePath(int nation) {
    return nation >= 0 && nation < kNations ? kFlags[nation].texture : nullptr;
}

std::uint32_t RTSArmy::GetFlagColourOf(int nation) { return nation >= 0 && nation < kNations ? kFlags[nation].colour : 0u; }

RTSArmy::RTSArmy() = default;

RTSArmy::~RTSArmy() {
    // The AI model goes first, while the groups of its army still exist.
    m_aiModel.reset();
    for (RTSCompoundGroup*& group : m_slots) {
        delete group;
        group = nullptr;
    }
    ReleaseFlag();
}

void RTSArmy::ReleaseFlag() {
    if (m_flagTexture) m_flagTexture->Release();
    m_flagTexture = nullptr;
}

// Can be called again on a used army: the old groups, flag and AI model are replaced, while units,
// relations and modifiers stay as they are.
void RTSArmy::Init(int nation, int slotCount) {
    // The id keeps the number that was passed in, even when the nation below falls back to the
    // generic one.
    m_id = nation;
    if (nation < 0 || nation >= kNations) {
        ZR_LOG(LOG_LEVEL_ERROR, "RTSArmy::Init", "Nacion %d fuera de 0..7: se toma la %d", nation, kGenericNation);
        nation = kGenericNation;
    }
    m_nation = nation;
    m_centre = {};
    for (RTSCompoundGroup* group : m_slots) delete group;
    m_slots.assign(static_cast<std::size_t>(std::max(0, slotCount)), nullptr);
    ReleaseFlag();
    {
        CModelPackScope pack(kFlagPackSlot, -1);
        TRefPtr<CTexture> flag = CTexture::GetTexture(kFlags[nation].texture, 0);
        if (flag) {
            // The smart pointer gives up its own reference at the end of this block, so the raw
            // member needs one of its own; ReleaseFlag returns it.
            flag->AddRef();
            m_flagTexture = flag.Get();
        }
    }
    m_flagColour = kFlags[nation].colour;
    // Comes last because the factory is handed this army, which by now has its nation, slots and
    // flag.
    m_aiModel = g_aiModelFactory ? g_aiModelFactory(this) : nullptr;
}

void RTSArmy::SetModifier(int index, float value) {
    if (index >= 0 && index < kModifiers) m_modifiers[index] = value;
}

// An index out of range reads as 1.0, and SetModifier ignores it.
float RTSArmy::GetModifier(int index) const { return index >= 0 && index < kModifiers ? m_modifiers[index] : 1.0f; }

// ---- Relations

bool RTSArmy::IsEnemy(const CRTSBaseObject* unit) const { return unit && Holds(m_enemies, unit->GetNationId()); }

// The army's own nation counts as allied here, whereas IsAlly looks at the list alone.
bool RTSArmy::IsAllied(const CRTSBaseObject* unit) const {
    return unit && (unit->GetNationId() == m_nation || Holds(m_allies, unit->GetNationId()));
}

bool RTSArmy::IsEnemyArmy(const RTSArmy* army) const { return army && Holds(m_enemies, army->GetNationId()); }

bool RTSArmy::IsAlliedArmy(const RTSArmy* army) const {
    return army && (army->GetNationId() == m_nation || Holds(m_allies, army->GetNationId()));
}

// An army cannot be its own ally or enemy, and adding the same one twice leaves a single entry.
void RTSArmy::AddAlly(RTSArmy* army) {
    if (army && army != this) AddOnce(m_allies, army->GetId());
}

void RTSArmy::AddEnemy(RTSArmy* army) {
    if (army && army != this) AddOnce(m_enemies, army->GetId());
}

bool RTSArmy::IsAlly(int armyId) const { return Holds(m_allies, armyId); }
bool RTSArmy::IsEnemy(int armyId) const { return Holds(m_enemies, armyId); }

// ---- Control

bool RTSArmy::IsLocalPlayerArmy() const {
    // Without an object manager there is no player army, so the answer is false.
    return RTSObjectManager::IsCreated() && RTSObjectManager::GetInstancePtr()->GetPlayerArmy() == this;
}

bool RTSArmy::IsPC() const {
    const IRTSUnitNetwork& network = RTSUnitNetwork::Network();
    if (network.IsNetworkGame()) {
        // In this kind of network game each army counts as played by a person, so ShouldRunAI
        // never runs an AI model in it.
        if (network.GetGameKind() == IRTSUnitNetwork::kBattleGameKind) return true;
        return network.IsNationPlayed(m_nation);
    }
    return IsLocalPlayerArmy();
}

// ---- Units

void RTSArmy::AddUnit(C_RTSBaseUnit* unit) {
    if (!unit) return;
    unit->SetArmy(this);
    AddOnce(m_units, unit->GetId());
    if (unit->IsCrewType()) return;
    std::vector<RTSUnitHandle>* list = nullptr;
    switch (unit->GetUnitClass()) {
        case UNIT_CLASS_INFANTRY: list = &m_infantry; break;
        case UNIT_CLASS_VEHICLE: list = &m_vehicles; break;
        case UNIT_CLASS_AIR: list = &m_air; break;
        case UNIT_CLASS_NAVAL: list = &m_naval; break;
        default: return;
    }
    if (Lists(*list, unit)) return;
    list->emplace_back(unit);
    // A general stands in two lists, infantry and generals; RemoveUnit clears both.
    if (list == &m_infantry && unit->GetUnitType() == UNIT_TYPE_GENERAL) AddGeneral(unit);
}

bool RTSArmy::HasUnit(const C_RTSBaseUnit* unit) const {
    if (!unit) return false;
    switch (unit->GetUnitClass()) {
        case UNIT_CLASS_INFANTRY: return Lists(m_infantry, unit);
        case UNIT_CLASS_VEHICLE: return Lists(m_vehicles, unit);
        case UNIT_CLASS_AIR: return Lists(m_air, unit);
        // Classes other than these also end up here and are not found, because AddUnit puts only
        // naval units in this list.
        default: return Lists(m_naval, unit);
    }
}

// Works by id alone, so it also clears entries whose unit no longer exists.
void RTSArmy::RemoveUnit(int unitId) {
    m_units.erase(std::remove(m_units.begin(), m_units.end(), unitId), m_units.end());
    m_heroes.erase(std::remove(m_heroes.begin(), m_heroes.end(), unitId), m_heroes.end());
    for (std::vector<RTSUnitHandle>* list : {&m_infantry, &m_vehicles, &m_air, &m_naval, &m_generals})
        std::erase_if(*list, [unitId](const RTSUnitHandle& h) { return h.id == unitId; });
    // The player's stored groups hold generals by id: they go too.
    for (RTSCompoundGroup* group : m_slots)
        if (group) group->RemoveUnit(unitId);
}

void RTSArmy::AddHero(C_RTSBaseUnit* unit) {
    if (unit) AddOnce(m_heroes, unit->GetId());
}

// Counts list entries without looking the units up, so a unit that is gone still counts until
// RemoveUnit is called.
int RTSArmy::GetUnitCount() const {
    return static_cast<int>(m_infantry.size() + m_vehicles.size() + m_air.size() + m_naval.size());
}

// Carried paratroopers are left out of the infantry and come back through their transports, so
// none is counted twice. With 3 vehicles, 10 infantry of which 4 are carried, and those 4 aboard
// an aircraft on its run-in, the result is 3 + 6 + 4 = 13. Destroyed units that can still be
// looked up are included.
int RTSArmy::GetTerrainUnitCount() const {
    int count = 0;
    ForEachUnit(m_vehicles, [&count](C_RTSBaseUnit*) { ++count; });
    ForEachUnit(m_infantry, [&count](C_RTSBaseUnit* unit) { count += IsCarriedParatrooper(unit) ? 0 : 1; });
    return count + CarriedSoldiers(m_air);
}

// Same sum as GetTerrainUnitCount, but without destroyed vehicles and infantry.
int RTSArmy::GetAliveTerrainUnitCount() const {
    int count = 0;
    ForEachUnit(m_vehicles, [&count](C_RTSBaseUnit* unit) { count += unit->IsDestroyed() ? 0 : 1; });
    ForEachUnit(m_infantry, [&count](C_RTSBaseUnit* unit) {
        count += unit->IsDestroyed() || IsCarriedParatrooper(unit) ? 0 : 1;
    });
    return count + CarriedSoldiers(m_air);
}

// Goes through the infantry and not m_generals, so the result does not depend on AddGeneral or
// RemoveGeneral.
int RTSArmy::GetGeneralsUnitCount() const {
    int count = 0;
    ForEachUnit(m_infantry, [&count](C_RTSBaseUnit* unit) {
        count += unit->GetUnitType() == UNIT_TYPE_GENERAL && !unit->IsDestroyed() ? 1 : 0;
    });
    return count;
}

bool RTSArmy::HaveAvailableAirUnits(int type) const {
    bool any = false;
    ForEachUnit(m_air, [&](C_RTSBaseUnit* unit) {
        const C_RTSAirUnit* aircraft = RTSCasts::GetAirUnit(unit);
        if (unit->GetUnitType() == type && aircraft && !aircraft->IsBusy()) any = true;
    });
    return any;
}

bool RTSArmy::HaveAvailableNavalUnits(int type) const {
    bool any = false;
    ForEachUnit(m_naval, [&](C_RTSBaseUnit* unit) {
        if (unit->GetUnitType() == type && IsNavalReady(unit)) any = true;
    });
    return any;
}

// A unit of type -1 answers only for -1: an unknown type is no wildcard.
int RTSArmy::CountAvailableAirUnits(int type) const {
    int count = 0;
    ForEachUnit(m_air, [&](C_RTSBaseUnit* unit) {
        const C_RTSAirUnit* aircraft = RTSCasts::GetAirUnit(unit);
        if (aircraft && unit->GetUnitType() == type && IsActiveUnit(unit) && !aircraft->IsBusy()) ++count;
    });
    return count;
}

// Busy aircraft count here too, unlike in CountAvailableAirUnits: one that has its order but has
// not yet reached the map is included.
int RTSArmy::CountAirUnitsOffMap(int type) const {
    int count = 0;
    ForEachUnit(m_air, [&](C_RTSBaseUnit* unit) {
        const C_RTSAirUnit* aircraft = RTSCasts::GetAirUnit(unit);
        if (aircraft && unit->GetUnitType() == type && IsActiveUnit(unit) && !aircraft->IsInMap()) ++count;
    });
    return count;
}

int RTSArmy::CountAvailableNavalUnits(int type) const {
    int count = 0;
    ForEachUnit(m_naval, [&](C_RTSBaseUnit* unit) {
        if (unit->GetUnitType() == type && IsActiveUnit(unit) && IsNavalReady(unit)) ++count;
    });
    return count;
}

float RTSArmy::GetTerrainPotential() const {
    float sum = 0.0f;
    ForEachUnit(m_infantry, [&sum](C_RTSBaseUnit* unit) {
        // Leaves out infantry of any type while it is carried, and adds nothing back for soldiers
        // on board transports.
        if (!unit->IsDestroyed() && unit->GetState() != UNIT_STATE_CARRIED) sum += unit->GetStrength();
    });
    ForEachUnit(m_vehicles, [&sum](C_RTSBaseUnit* unit) {
        if (!unit->IsDestroyed()) sum += unit->GetStrength();
    });
    return sum;
}

float RTSArmy::GetAirPotential() const {
    float sum = 0.0f;
    ForEachUnit(m_air, [&sum](C_RTSBaseUnit* unit) {
        if (!unit->IsDestroyed()) sum += unit->GetStrength();
    });
    return sum;
}

float RTSArmy::GetAirPotentialInMap() const {
    float sum = 0.0f;
    ForEachUnit(m_air, [&sum](C_RTSBaseUnit* unit) {
        const C_RTSAirUnit* aircraft = RTSCasts::GetAirUnit(unit);
        // Aircraft waiting off the map add nothing here but do count in GetAirPotential.
        if (aircraft && !unit->IsDestroyed() && aircraft->IsInMap()) sum += unit->GetStrength();
    });
    return sum;
}

// ---- Generals

bool RTSArmy::AddGeneral(C_RTSBaseUnit* general) {
    if (!general) return false;
    const bool wasEmpty = m_generals.empty();
    if (Lists(m_generals, general)) return wasEmpty;
    m_generals.emplace_back(general);
    return true;
}

bool RTSArmy::RemoveGeneral(const C_RTSBaseUnit* general) {
    const auto it = std::find_if(m_generals.begin(), m_generals.end(),
                                 [general](const RTSUnitHandle& h) { return general && h.Refers(general); });
    if (it == m_generals.end()) return false;
    m_generals.erase(it);
    return true;
}

// ---- Off-map point

void RTSArmy::SetOffMapPoint(const vector3<float>& start) {
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    const float halfW = static_cast<float>(map->GetSizeX()) * 0.5f;
    const float halfH = static_cast<float>(map->GetSizeZ()) * 0.5f;
    float dx = start.x - halfW, dz = start.z - halfH;
    const float length = std::sqrt(dx * dx + dz * dz);
    // Also false for NaN or infinity, so a bad start position takes the fixed direction as well.
    if (length > 0.0f && std::isfinite(length)) {
        dx /= length;
        dz /= length;
    } else {
        // A start at the very centre has no outward direction: take +z.
        dx = 0.0f;
        dz = 1.0f;
    }
    const float radius = std::sqrt(halfW * halfW + halfH * halfH);
    // The radius is half the map's diagonal, so the point lies outside whatever the direction. A
    // 2000 x 2000 map has a radius of about 1414, and the choice is between 2114 and 1838, so 2114
    // is taken; the factor of 1.3 wins only once the radius passes about 2333.
    const float distance = std::max(radius + 700.0f, radius * 1.3f);
    m_offMapPoint = {halfW + dx * distance, 0.0f, halfH + dz * distance};
    m_offMapPoint.y = map->GetTerrainHeight(m_offMapPoint.x, m_offMapPoint.z);
}

// ---- Compound-group slots

IRTSGroupFormation* RTSArmy::CreateFormation(int type, const vector3<float>& position, const vector3<float>& direction,
                                             const RTSUnitGroup* units, int slot) {
    // A formation needs at least two members.
    if (!units || units->GetMemberCount() < 2) return nullptr;
    if (slot < -1 || slot >= static_cast<int>(m_slots.size())) {
        ZR_LOG(LOG_LEVEL_ERROR, "RTSArmy::CreateFormation", "Hueco %d fuera de los %d del ejercito %d", slot,
               static_cast<int>(m_slots.size()), m_id);
        return nullptr;
    }
    // With append false a full table gives its own size as the index and does not grow yet, so a
    // failed attempt leaves the slots untouched.
    const int id = slot == -1 ? FindSlot(nullptr, false) : slot;
    vector3<float> facing = direction;
    // Written as a negation so that a NaN length also falls back to +z, not just a zero one.
    if (!(facing.Length() >= 0.00001f)) facing = {0.0f, 0.0f, 1.0f};
    auto member = std::make_shared<RTSCompoundGroup>(id, this);
    member->AddUnitsOfGroup(*units);
    // Forming comes before anything is stored: on failure the new member is dropped and a group
    // already in the slot stays.
    if (!member->FormUp(type, position, facing)) {
        ZR_LOG(LOG_LEVEL_WARNING, "RTSArmy::CreateFormation", "El ejercito %d no pudo formar la formacion %d", m_id,
               type);
        return nullptr;
    }
    PlaceFormedMember(id, member);
    // The caller gets a plain pointer into the member, valid only as long as something keeps that
    // member alive.
    return member->GetFormation();
}

void RTSArmy::PlaceFormedMember(int id, const std::shared_ptr<RTSCompoundGroup>& member) {
    // Only needed when the id is one past the end, as FindSlot returns it for a full table.
    if (id >= static_cast<int>(m_slots.size())) m_slots.resize(static_cast<std::size_t>(id) + 1, nullptr);
    DeleteCompoundGroup(id);
    auto* group = new RTSCompoundGroup(id, this);
    // The formed group is put inside an outer one because formations are searched for among the
    // members of the slots' groups, not in those groups themselves.
    group->AddGroup(member);
    m_slots[static_cast<std::size_t>(id)] = group;
}

std::shared_ptr<IRTSGroupFormation> RTSArmy::CreateFormationFromLevels(AI::FormationLayout& levels, int slot) {
    if (slot < -1 || slot >= static_cast<int>(m_slots.size())) {
        ZR_LOG(LOG_LEVEL_ERROR, "RTSArmy::CreateFormationFromLevels", "Hueco %d fuera de los %d del ejercito %d", slot,
               static_cast<int>(m_slots.size()), m_id);
        return nullptr;
    }
    const int id = slot == -1 ? FindSlot(nullptr, false) : slot;
    auto member = std::make_shared<RTSCompoundGroup>(id, this);
    if (!member->FormFromLevels(levels)) {
        ZR_LOG(LOG_LEVEL_WARNING, "RTSArmy::CreateFormationFromLevels",
               "El ejercito %d no pudo rehacer una formacion en el hueco %d", m_id, id);
        return nullptr;
    }
    PlaceFormedMember(id, member);
    // Owned with its member group: the formation lives as long as the group does.
    return std::shared_ptr<IRTSGroupFormation>(member, member->GetFormation());
}

RTSCompoundGroup* RTSArmy::GetCompoundGroup(int index) const {
    return index >= 0 && index < static_cast<int>(m_slots.size()) ? m_slots[static_cast<std::size_t>(index)] : nullptr;
}

int RTSArmy::GetCompoundGroupCount() const {
    // Counts occupied slots only; empty ones remain in the table so that the indices of the others
    // do not shift.
    return static_cast<int>(std::count_if(m_slots.begin(), m_slots.end(), [](const RTSCompoundGroup* g) { return g; }));
}

int RTSArmy::GetCompoundGroupId(const RTSCompoundGroup* group) const {
    // Without this test a null group would match the first empty slot.
    if (!group) return -1;
    const auto it = std::find(m_slots.begin(), m_slots.end(), group);
    return it == m_slots.end() ? -1 : static_cast<int>(it - m_slots.begin());
}

void RTSArmy::DeleteCompoundGroup(int index) {
    if (index < 0 || index >= static_cast<int>(m_slots.size())) return;
    RTSCompoundGroup*& slot = m_slots[static_cast<std::size_t>(index)];
    RTSCompoundGroup* group = slot;
    // The slot is emptied before the delete, so a lookup made while the group is being destroyed
    // finds nothing instead of a half-destroyed group.
    slot = nullptr;
    delete group;
}

void RTSArmy::MoveCompoundGroup(int from, int to) {
    const int n = static_cast<int>(m_slots.size());
    // Equal indices must stop here, since the next step would delete the very group to be moved.
    if (from == to || from < 0 || to < 0 || from >= n || to >= n) return;
    DeleteCompoundGroup(to);
    RTSCompoundGroup* group = m_slots[static_cast<std::size_t>(from)];
    // The group carries its own slot number, which has to follow the move. If the source slot is
    // empty, the target ends up empty too.
    if (group) group->SetId(to);
    m_slots[static_cast<std::size_t>(to)] = group;
    m_slots[static_cast<std::size_t>(from)] = nullptr;
}

// Takes ownership of the group when it is stored. Unlike PlaceCompoundGroup it does not change the
// group's id.
void RTSArmy::SetCompoundGroup(RTSCompoundGroup* group, int index) {
    if (index == -1) {
        m_slots[static_cast<std::size_t>(FindSlot(nullptr, true))] = group;
        return;
    }
    if (index < 0 || index >= static_cast<int>(m_slots.size())) {
        // Nothing is stored; the group stays the caller's to free.
        ZR_LOG(LOG_LEVEL_ERROR, "RTSArmy::SetCompoundGroup", "Hueco %d fuera de los %d del ejercito %d", index,
               static_cast<int>(m_slots.size()), m_id);
        return;
    }
    // Storing a group where it already is must do nothing; otherwise it would be deleted and the
    // slot would keep a dangling pointer.
    if (m_slots[static_cast<std::size_t>(index)] == group) return;
    DeleteCompoundGroup(index);
    m_slots[static_cast<std::size_t>(index)] = group;
}

void RTSArmy::PlaceCompoundGroup(RTSCompoundGroup* group) {
    if (!group) return;
    const int id = FindSlot(nullptr, true);
    group->SetId(id);
    m_slots[static_cast<std::size_t>(id)] = group;
}

// Passing null looks for the first free slot. When nothing matches, append decides between adding
// an empty slot and returning an index one past the end, which the caller must make room for
// before using it.
int RTSArmy::FindSlot(const RTSCompoundGroup* entry, bool append) {
    const auto it = std::find(m_slots.begin(), m_slots.end(), entry);
    if (it != m_slots.end()) return static_cast<int>(it - m_slots.begin());
    if (append) {
        m_slots.push_back(nullptr);
        return static_cast<int>(m_slots.size()) - 1;
    }
    return static_cast<int>(m_slots.size());
}

bool RTSArmy::IsInCompoundGroup(const IRTSGroupFormation* formation) const {
    return formation && FindFormationMember(formation) != nullptr;
}

std::shared_ptr<RTSCompoundGroup> RTSArmy::FindFormationMember(const IRTSGroupFormation* formation) const {
    if (!formation) return nullptr;
    for (const RTSCompoundGroup* group : m_slots) {
        if (!group) continue;
        // Looks one level down only: at the direct members of each slot's group, not at the outer
        // group's own formation.
        for (const std::shared_ptr<RTSCompoundGroup>& member : group->GetGroups())
            if (member && member->GetFormation() == formation) return member;
    }
    return nullptr;
}

void RTSArmy::DetachFormation(const IRTSGroupFormation* formation) {
    if (!formation) return;
    for (RTSCompoundGroup* group : m_slots) {
        if (!group) continue;
        // The matches are collected first because DetachGroup changes the list that the loop is
        // walking.
        std::vector<const RTSCompoundGroup*> holders;
        for (const std::shared_ptr<RTSCompoundGroup>& member : group->GetGroups())
            if (member && member->GetFormation() == formation) holders.push_back(member.get());
        for (const RTSCompoundGroup* member : holders) group->DetachGroup(member);
    }
}

// Should several formations share an id, the one in the lowest slot is returned.
IRTSGroupFormation* RTSArmy::FindFormationWithTacticalID(int id) const {
    for (const RTSCompoundGroup* group : m_slots) {
        if (!group) continue;
        for (const std::shared_ptr<RTSCompoundGroup>& member : group->GetGroups()) {
            IRTSGroupFormation* formation = member ? member->GetFormation() : nullptr;
            if (formation && formation->GetTacticalID() == id) return formation;
        }
    }
    return nullptr;
}

bool RTSArmy::AreAllFormationsWaiting() const {
    for (const RTSCompoundGroup* group : m_slots) {
        if (!group) continue;
        for (const std::shared_ptr<RTSCompoundGroup>& member : group->GetGroups()) {
            IRTSGroupFormation* formation = member ? member->GetFormation() : nullptr;
            if (formation && !formation->IsWaiting()) return false;
        }
    }
    // Also true when the army has no formations at all.
    return true;
}

// ---- Air orders

void RTSArmy::SendOrderToAirUnits(const AI::Order& order, int unitType) {
    BomberTargets targets;
    // The first pass takes only aircraft off the map; the second also admits those in it, and both
    // skip busy ones. Each pass starts its squadrons afresh, so leaders and numbering begin again
    // from 0.
    for (int pass = 0; pass < 2; ++pass) {
        std::deque<AirSquadron> squadrons;
        for (const RTSUnitHandle& handle : m_air) {
            C_RTSAirUnit* aircraft = RTSCasts::GetAirUnit(handle.GetUnit());
            if (!aircraft || aircraft->IsDestroyed() || aircraft->GetUnitType() != unitType || aircraft->IsBusy() ||
                (pass == 0 && aircraft->IsInMap()))
                continue;
            // Aircraft that share a record form one squadron, in the order of the air list.
            const void* key = aircraft->GetRecord();
            auto it = std::find_if(squadrons.begin(), squadrons.end(),
                                   [key](const AirSquadron& s) { return s.modelKey == key; });
            if (it != squadrons.end()) {
                ++it->count;
            } else {
                AirSquadron squadron;
                squadron.index = static_cast<std::int32_t>(squadrons.size());
                squadron.modelKey = key;
                squadron.count = 1;
                squadron.leader = aircraft;
                // The box's corners 0 and 1 differ in the unit's x only, 0 and 4 in its z only.
                const T_BBox8& box = aircraft->UpdateBoundingBox();
                squadron.length = (box.corner[1] - box.corner[0]).Length();
                squadron.width = (box.corner[4] - box.corner[0]).Length();
                if (!squadrons.empty()) {
                    // Only the first squadron works out a flight direction, and it has done so by
                    // now because its first aircraft was handled before this one was created.
                    // Later squadrons copy it and fly parallel.
                    squadron.forward = squadrons.front().forward;
                    squadron.side = squadrons.front().side;
                }
                squadrons.push_back(squadron);
                it = squadrons.end() - 1;
            }
            SendOrderToAirUnit(aircraft, order, unitType, *it, targets);
        }
    }
}

void RTSArmy::SendOrderToAirUnit(C_RTSAirUnit* aircraft, const AI::Order& order, int unitType, AirSquadron& squadron,
                                 BomberTargets& targets) {
    // Each aircraft changes its own copy, so shifts of the target position do not add up from one
    // to the next.
    AI::Order copy = order;
    const float heading = order.number;
    // Squadrons alternate sides: +1 for even numbers, -1 for odd ones.
    const float s = squadron.index % 2 == 0 ? 1.0f : -1.0f;
    if (squadron.count == 1) {
        if (squadron.index > 0) {
            // Later squadrons are strung out along the flight line. With length 12 and width 10,
            // squadron 1 starts 3 units to the negative side and 200 forward of the off-map point,
            // squadron 2 starts 3 to the positive side and 400 forward.
            aircraft->SetPosition(m_offMapPoint + squadron.side * (squadron.length * 0.25f * s) +
                                      squadron.forward * (static_cast<float>(squadron.index) * (squadron.width * 20.0f)),
                                  true);
        } else {
            if (unitType == 28) {
                targets.units.clear();
                C_RTSBaseUnit* target = order.type == AI::Order::ATTACK_UNIT ? order.object.GetUnit() : nullptr;
                if (RTSArmy* enemy = target ? target->GetArmy() : nullptr) {
                    const vector3<float> at = target->GetPositionVector();
                    struct Entry {
                        RTSUnitHandle unit;
                        float key;
                    };
                    std::vector<Entry> entries;
                    // Gathers living vehicles and infantry of the target's army within 100 units
                    // on the ground plane; height is ignored. The target itself is at distance 0
                    // and so qualifies if it is one of them.
                    auto take = [&](C_RTSBaseUnit* unit) {
                        if (unit->IsDestroyed()) return;
                        const vector3<float> p = unit->GetPositionVector();
                        const float dx = p.x - at.x, dz = p.z - at.z;
                        if (dx * dx + dz * dz > 100.0f * 100.0f) return;
                        // Units of the target's type come first, the others follow from strongest
                        // to weakest. Dividing by FLT_MAX keeps their order while holding them
                        // below the top key: strength 50 still goes before 20.
                        const float key = unit->GetUnitType() == target->GetUnitType() ? FLT_MAX
                                                                                       : unit->GetStrength() / FLT_MAX;
                        entries.push_back({RTSUnitHandle(unit), key});
                    };
                    ForEachUnit(enemy->GetVehicleUnits(), take);
                    ForEachUnit(enemy->GetInfantryUnits(), take);
                    // A stable sort keeps equal keys as gathered, so vehicles stay ahead of
                    // infantry on a tie.
                    std::stable_sort(entries.begin(), entries.end(),
                                     [](const Entry& a, const Entry& b) { return a.key > b.key; });
                    for (const Entry& e : entries) targets.units.push_back(e.unit);
                    targets.next = 0;
                }
            }
            // Has to come before the direction is worked out, which is measured from the
            // aircraft's new position.
            aircraft->SetPosition(m_offMapPoint, true);
            vector3<float> forward;
            if (heading == kNoHeading) {
                forward = order.pos3D - aircraft->GetPositionVector();
                forward.y = 0.0f;
            } else {
                // Heading 0 gives a flight along -x.
                forward = {-std::cos(heading), 0.0f, -std::sin(heading)};
            }
            forward.SafeNormalize();
            squadron.forward = forward;
            // The flight direction turned by 90 degrees on the ground plane: (-1, 0, 0) gives (0,
            // 0, -1).
            squadron.side = {-forward.z, 0.0f, forward.x};
            if (unitType == 27) {
                // The squadron is passed by reference, so the wider spacing also applies to the
                // aircraft that join it later.
                squadron.length *= 3.0f;
                squadron.width *= 3.0f;
            }
        }
    }
    // Numbers the places of a V. Count 1 gives k = 0, the leader; 2 and 3 give k = 1 on the
    // negative and positive side; 4 and 5 give k = 2.
    const int k = squadron.count / 2;
    const float t = squadron.count % 2 == 0 ? -1.0f : 1.0f;
    const vector3<float> leader = squadron.leader->GetPositionVector();
    switch (unitType) {
        case 27:
        case 29:
        case 31: {
            const vector3<float> offset = squadron.side * (static_cast<float>(k) * t * squadron.length);
            // With length 10 and width 8, the second and third aircraft fly 10 to either side and
            // 32 behind the leader, level with each other.
            const vector3<float> back = squadron.forward * -(static_cast<float>(k) * squadron.width * 4.0f);
            aircraft->SetPosition(leader + offset + back, true);
            // The target shifts sideways with the aircraft, so the squadron keeps its spread over
            // it and the paths do not converge.
            copy.pos3D = copy.pos3D + squadron.side * (squadron.length * 0.25f * s) + offset;
            break;
        }
        case 28: {
            const vector3<float> offset = squadron.side * (static_cast<float>(k) * squadron.length * t * 2.0f);
            // Uses the count and not k, so the two aircraft of a pair are staggered and not level:
            // with width 8 they are 32 and 48 behind the leader.
            const vector3<float> back = squadron.forward * -(static_cast<float>(squadron.count) * squadron.width * 2.0f);
            aircraft->SetPosition(leader + offset + back, true);
            if (order.type == AI::Order::ATTACK_UNIT) {
                // Targets destroyed since the list was built are passed over.
                for (std::size_t tries = 0; tries < targets.units.size(); ++tries) {
                    const RTSUnitHandle pick = targets.units[targets.next];
                    targets.next = (targets.next + 1) % targets.units.size();
                    C_RTSBaseUnit* unit = pick.GetUnit();
                    if (!unit || unit->IsDestroyed()) continue;
                    copy.object = pick;
                    copy.pos3D = unit->GetPositionVector();
                    break;
                }
            }
            break;
        }
        default: break;
    }
    // Passed on as it came, including kNoHeading.
    aircraft->SetDirBombing(heading);
    aircraft->SetOrder(copy);
}

// ---- Per frame

bool RTSArmy::ShouldRunAI() const {
    if (!m_aiModel || !IsBattleRunning()) return false;
    const IRTSUnitNetwork& network = RTSUnitNetwork::Network();
    if (!network.IsNetworkGame()) {
        // Off the network the player's own army is run by the AI only while the player's orders
        // are blocked.
        return !IsLocalPlayerArmy() ||
               (RTSObjectManager::IsCreated() && RTSObjectManager::GetInstancePtr()->ArePlayerOrdersBlocked());
    }
    // Only the server runs AI models, and only for nations that nobody plays.
    return network.IsServer() && !IsPC();
}

void RTSArmy::Control(std::uint32_t elapsedMs) {
    (void)elapsedMs;
    // Becomes the mean of the group centres, each with the same weight: groups at x 100 and 300
    // give 200, whatever their size. With no living group it stays at zero.
    m_centre = {};
    int occupied = 0;
    const std::size_t n = m_slots.size();
    // The count is taken before the loop, so slots added by an update wait until the next frame;
    // the second test covers a table that shrinks.
    for (std::size_t i = 0; i < n && i < m_slots.size(); ++i) {
        RTSCompoundGroup* group = m_slots[i];
        if (!group) continue;
        const int count = LivingUnitsOf(*group);
        // A group with no living units is dissolved, and so is a formation reduced to one unit. A
        // group that is not a formation carries on with a single unit.
        if (count > 0 && !(count == 1 && IsFormationGroup(*group))) {
            group->Update();
            m_centre += group->GetCentre();
            ++occupied;
            continue;
        }
        // Units may still refer to the group, so it is removed from each soldier and vehicle
        // before it is deleted.
        for (const std::vector<RTSUnitHandle>* list : {&m_infantry, &m_vehicles})
            ForEachUnit(*list, [group](C_RTSBaseUnit* unit) {
                if (auto* terrain = dynamic_cast<C_RTSTerrainUnit*>(unit)) terrain->RemoveGroup(group);
            });
        m_slots[i] = nullptr;
        delete group;
    }
    if (occupied > 0) m_centre = m_centre / static_cast<float>(occupied);
    // Runs after the groups, so the model works with the new centre and meets no group that was
    // just dissolved.
    if (ShouldRunAI()) m_aiModel->Update(false);
}

// ---- Aggregates

float RTSArmy::GetStrength() const {
    const RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
    float strength = 0.0f;
    for (int id : m_units)
        if (const C_RTSBaseUnit* unit = manager->GetUnit(id); unit && !unit->IsDead()) strength += unit->GetStrength();
    return strength;
}

// Uses the same list and test as GetStrength, so both cover the same units.
int RTSArmy::CountLivingUnits() const {
    const RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
    int count = 0;
    for (int id : m_units)
        if (const C_RTSBaseUnit* unit = manager->GetUnit(id); unit && !unit->IsDead()) ++count;
    return count;
}
