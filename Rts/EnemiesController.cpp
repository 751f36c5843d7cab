/*
 * Keeps, for one unit, a target per weapon and a list of the enemies it sees, and reports changes
 * to that unit as AI events. A frame enters through UpdateWith, which checks and refreshes the
 * targets and then scans the enemy armies, by a shared grid or a full walk, passing candidates to
 * UpdateEnemyInRange. Three records must agree: a flag per unit id, the entries, and entryOfUnit,
 * which leads from a unit id to its entry. While entrySourcesUnique is false that index is not
 * relied on and entries are searched one by one. Init sizes all of this and comes first.
 */
#include "Rts/EnemiesController.h"

#include <algorithm>
#include <cmath>

#include "Comun/FixedDataManager.h"
#include "Rts/BattleUnits.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"
#include "Rts/UnitAIModel.h"

// ---- Weapon effectiveness

float MECGetWeaponEffectiveness(std::int32_t weaponId, const CRTSBaseObject* target) {
    // A missing target or unknown weapon counts as 0, which ComputeInShotRange takes as a weapon
    // of no use against it.
    if (!target) return 0.0f;
    const TF_RTSWeapon* weapon = CFixedDataManager::GetInstancePtr()->GetWeaponData(weaponId);
    if (!weapon) return 0.0f;
    if (target->GetObjectKind() != 0) return weapon->VSescenario;
    switch (target->GetUnitClass()) {
        case UNIT_CLASS_INFANTRY: return weapon->VSinfanteria;
        case UNIT_CLASS_VEHICLE: return weapon->VSvehiculos;
        case UNIT_CLASS_AIR: return weapon->VSaviones;
        // Ships have no case of their own and end here, so every weapon has effectiveness 0
        // against them.
        default: return 0.0f;
    }
}

namespace {

// Height counts too: an aircraft 30 up and 40 away is at distance 50.
float MECDistance(const vector3<float>& a, const vector3<float>& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

vector3<float> MECPositionOf(const CRTSBaseObject* object) {
    vector3<float> p{};
    object->GetPosition(&p.x, &p.y, &p.z);
    return p;
}

// An aircraft has died at no life; anything else when it is flagged destroyed.
bool MECHasDied(const C_RTSBaseUnit* unit) {
    return unit->GetUnitClass() == UNIT_CLASS_AIR ? unit->GetLife() <= 0.0f : unit->IsDead();
}
bool MECHasDied(const CRTSBaseObject* object) {
    if (const C_RTSBaseUnit* unit = RTSCasts::GetBaseUnit(const_cast<CRTSBaseObject*>(object))) return MECHasDied(unit);
    return object->IsDead();
}

RTSObjectManager* MECManager() { return RTSObjectManager::GetInstancePtr(); }

std::size_t MECUnitCount() {
    return RTSObjectManager::IsCreated() ? RTSObjectManager::GetInstancePtr()->GetUnits().size() : 0u;
}

// The building or vehicle a soldier is inside; null when none.
CRTSBaseObject* MECContainerOf(const C_RTSBaseUnit* unit) {
    // The container is looked up by transport id alone. A null answer makes UpdateEnemyInRange
    // treat a soldier who is closed to targeting as not visible.
    if (unit->GetUnitClass() != UNIT_CLASS_INFANTRY) return nullptr;
    if (unit->GetTransportId() >= 0) return MECManager()->GetUnit(unit->GetTransportId());
    return nullptr;
}

}  // namespace

// ---- Set-up and the frame

void CRTSMultipleEnemysController::Init(C_RTSBaseUnit* unit) {
    owner = unit;
    const TF_RTSUnit* record = unit ? unit->GetRecord() : nullptr;
    // A null unit, a missing record or a negative count all give no weapons, and UpdateWith then
    // skips the target steps.
    const int count = record ? std::max(0, record->narmas) : 0;
    weapons.assign(static_cast<std::size_t>(count), MECweaponData{});
    for (int j = 0; j < count; ++j) {
        // A count above the listed ids leaves the rest without a weapon.
        const std::size_t k = static_cast<std::size_t>(j);
        weapons[k].weaponId = k < record->idarma.size() ? record->idarma[k] : -1;
    }
    // Targets run parallel to weapons: index i means the same weapon in both lists.
    targets.assign(static_cast<std::size_t>(count), MECtargetData{});
    enemiesInRange.clear();
    nearestEnemyIndex = kNoEnemy;
    enemyFlags.assign(MECUnitCount(), false);
    entryOfUnit.assign(enemyFlags.size(), -1);
    entrySourcesUnique = true;
    lastEnemiesEventTime = 0;
    lastEngageTime = 0;
    // The value ends up in a 32-bit unsigned integer, so the bound of 4.0e9 below keeps the
    // conversion within range; a NaN or infinite constant is turned away as well.
    const float interval = RTSObjectManager::IsCreated()
                               ? MECManager()->GetConstants().Get("ENEMIES_IN_RANGE_TIME_OUT_INTERVAL",
                                                                  kDefaultTimeOutInterval)
                               : kDefaultTimeOutInterval;
    // A negative or absurd interval falls back to the default.
    timeOutInterval = std::isfinite(interval) && interval >= 0.0f && interval < 4.0e9f
                          ? static_cast<std::uint32_t>(interval)
                          : static_cast<std::uint32_t>(kDefaultTimeOutInterval);
}

void CRTSMultipleEnemysController::UpdateWith(IMECEnemyScanner* scanner) {
    if (!owner) return;
    if (!weapons.empty()) {
        // Checking comes first, so a target dropped in this frame is no longer tested for range or
        // line of fire by UpdateTargets.
        CheckTargets();
        UpdateTargets();
    }
    // Ships keep no enemies-in-range list.
    if (owner->GetUnitClass() == UNIT_CLASS_NAVAL) return;
    const bool changed = scanner ? scanner->Scan(*this) : ScanEnemyArmies();
    const std::uint32_t now = Now();
    // A change is reported at once. Without one, a non-empty list is reported again after the
    // interval: with an interval of 1000 and the last event at 5000, time 6000 is still quiet and
    // 6001 posts. Every posted event restarts the wait.
    if (!changed && (enemiesInRange.empty() || now - lastEnemiesEventTime <= timeOutInterval)) return;
    AI::Event event(changed ? AI::Event::ENEMIES_IN_RANGE_CHANGE : AI::Event::ENEMIES_IN_RANGE_TIME_OUT, owner);
    // A list that has just become empty still posts its change, but with no enemy filled in.
    // Otherwise the number is the entry's place in the list, which holds until the list is next
    // altered.
    if (const MECenemyInRangeData* nearest = GetNearestEnemyInRange()) {
        event.object = nearest->enemy;
        event.number = static_cast<float>(nearestEnemyIndex);
    }
    owner->PostEvent(event);
    lastEnemiesEventTime = now;
}

std::uint32_t CRTSMultipleEnemysController::Now() const {
    return RTSObjectManager::IsCreated() ? MECManager()->GetBattleTime() : 0u;
}

// ---- Targets

bool CRTSMultipleEnemysController::AssignTarget(CRTSBaseObject* object, int i) {
    if (!IsValid(i) || !object || !owner) return false;
    const int armyId = object->GetArmyId();
    // Objects with a negative army id skip the side test and can be assigned. A refused object of
    // the own or an allied army leaves the weapon's former target in place.
    if (armyId >= 0) {
        if (armyId == owner->GetArmyId()) return false;
        const RTSArmy* army = MECManager()->GetArmy(owner->GetArmyId());
        if (army && army->IsAlly(armyId)) return false;
    }
    // Position, distance and canShoot keep their former values here; UpdateTargets brings them up
    // to date.
    MECtargetData& entry = targets[static_cast<std::size_t>(i)];
    entry.assigned = true;
    entry.target.Set(object);
    return true;
}

void CRTSMultipleEnemysController::AssignTargetPos(const vector3<float>& point, int i, bool dropObject) {
    if (!IsValid(i)) return;
    MECtargetData& entry = targets[static_cast<std::size_t>(i)];
    entry.assigned = true;
    // UpdateTargets passes false to refresh the aim point of an object it goes on following; with
    // true the weapon is left aiming at a bare point.
    if (dropObject) entry.target.Reset();
    entry.position = point;
    entry.distance = owner ? MECDistance(owner->GetPositionVector(), point) : 0.0f;
}

void CRTSMultipleEnemysController::UnassignTarget(int i) {
    if (!IsValid(i)) return;
    MECtargetData& entry = targets[static_cast<std::size_t>(i)];
    // canShoot is left as it was, which is why IsTargetInShotRange and CanShootAnyTarget test
    // assigned along with it.
    entry.assigned = false;
    entry.target.Reset();
    entry.position.y = kUnassignedHeight;
}

CRTSBaseObject* CRTSMultipleEnemysController::GetEnemy(int i) const {
    return IsValid(i) ? targets[static_cast<std::size_t>(i)].target.Get() : nullptr;
}

vector3<float> CRTSMultipleEnemysController::GetTargetPos(int i) const {
    return IsValid(i) ? targets[static_cast<std::size_t>(i)].position : vector3<float>{};
}

float CRTSMultipleEnemysController::GetTargetDistance(int i) const {
    return IsValid(i) ? targets[static_cast<std::size_t>(i)].distance : 0.0f;
}

bool CRTSMultipleEnemysController::HasTargetAssigned(int i) const {
    return IsValid(i) && targets[static_cast<std::size_t>(i)].assigned;
}

bool CRTSMultipleEnemysController::CanShootTarget(int i) const {
    return IsValid(i) && targets[static_cast<std::size_t>(i)].canShoot;
}

bool CRTSMultipleEnemysController::IsTargetInShotRange(int i) const {
    if (!IsValid(i) || !owner) return false;
    const MECtargetData& entry = targets[static_cast<std::size_t>(i)];
    // A distance equal to the weapon's range still counts as in range, in line with UpdateTargets,
    // which reports out of range strictly beyond it.
    return entry.assigned && entry.canShoot && owner->GetWeaponMaxRange(i, entry.target.Get()) >= entry.distance;
}

int CRTSMultipleEnemysController::GetFirstAssignedWeapon() const {
    for (std::size_t i = 0; i < targets.size(); ++i)
        if (targets[i].assigned) return static_cast<int>(i);
    return -1;
}

bool CRTSMultipleEnemysController::HasAnyTargetAssigned() const { return GetFirstAssignedWeapon() >= 0; }

bool CRTSMultipleEnemysController::CanShootAnyTarget() const {
    for (const MECtargetData& entry : targets)
        if (entry.assigned && entry.canShoot) return true;
    return false;
}

bool CRTSMultipleEnemysController::HasAnyTargetObject() const {
    // IsSet also counts a reference whose object has left the battle, until CheckTargets drops it;
    // GetEnemy would answer null for that one.
    for (const MECtargetData& entry : targets)
        if (entry.target.IsSet()) return true;
    return false;
}

// ---- Weapons

std::int32_t CRTSMultipleEnemysController::GetWeaponId(int i) const {
    return IsValid(i) ? weapons[static_cast<std::size_t>(i)].weaponId : -1;
}

std::uint32_t CRTSMultipleEnemysController::GetWeaponShotTime(int i) const {
    return IsValid(i) ? weapons[static_cast<std::size_t>(i)].shotTime : 0u;
}

void CRTSMultipleEnemysController::SetWeaponShotTime(int i, bool useNow, std::uint32_t value) {
    if (IsValid(i)) weapons[static_cast<std::size_t>(i)].shotTime = useNow ? Now() : value;
}

// ---- Enemies in range

CRTSBaseObject* CRTSMultipleEnemysController::GetEnemyInRange(int index) const {
    const MECenemyInRangeData* entry = GetEnemyInRangeData(index);
    return entry ? entry->enemy.Get() : nullptr;
}

const CRTSMultipleEnemysController::MECenemyInRangeData* CRTSMultipleEnemysController::GetEnemyInRangeData(
    int index) const {
    // The pointer leads into the vector, so it must not be kept across a scan or any other step
    // that adds or removes entries.
    return index >= 0 && static_cast<std::size_t>(index) < enemiesInRange.size()
               ? &enemiesInRange[static_cast<std::size_t>(index)]
               : nullptr;
}

const CRTSMultipleEnemysController::MECenemyInRangeData* CRTSMultipleEnemysController::GetNearestEnemyInRange()
    const {
    // One size test covers both kNoEnemy and an index that no longer fits the list.
    return nearestEnemyIndex < enemiesInRange.size() ? &enemiesInRange[nearestEnemyIndex] : nullptr;
}

const CRTSMultipleEnemysController::MECenemyInRangeData*
CRTSMultipleEnemysController::GetNearestArmedEnemyInRange() const {
    const auto armed = [](const MECenemyInRangeData& entry) {
        // Armed: its own controller tracks a weapon.
        C_RTSBaseUnit* unit = RTSCasts::GetBaseUnit(entry.enemy.Get());
        return unit && unit->GetMEC().GetNumWeapons() > 0;
    };
    // The nearest enemy is taken if it is armed. Otherwise the first armed entry in list order is
    // returned, whatever its distance, and removals change that order.
    if (const MECenemyInRangeData* nearest = GetNearestEnemyInRange(); nearest && armed(*nearest)) return nearest;
    for (const MECenemyInRangeData& entry : enemiesInRange)
        if (armed(entry)) return &entry;
    return nullptr;
}

bool CRTSMultipleEnemysController::GetEscapeDirection(vector3<float>* direction) const {
    // Here the caller's vector stays untouched, while the false at the end of the method has
    // filled in a default direction.
    if (enemiesInRange.empty() || !owner || !direction) return false;
    const float range = owner->GetEngageRange();
    const vector3<float>& self = owner->GetPositionVector();
    vector3<float> v{};
    for (const MECenemyInRangeData& entry : enemiesInRange) {
        const CRTSBaseObject* enemy = entry.enemy.Get();
        if (!enemy) continue;
        const vector3<float> p = MECPositionOf(enemy);
        const vector3<float> e{self.x - p.x, self.y - p.y, self.z - p.z};
        // As an example of the weight, with a range of 100 an enemy at 25 gets 0.75, one at 100
        // gets 0 and one at 125 gets -0.25.
        const float length = std::sqrt(e.x * e.x + e.y * e.y + e.z * e.z);
        // Nearer enemies push harder; one beyond the range pulls. No range: no weights.
        const float weight = range > 0.0f ? (range - length) / range : 0.0f;
        v.x += e.x * weight;
        v.y += e.y * weight;
        v.z += e.z * weight;
    }
    // Dividing by the count does not alter the direction, merely the length that is compared with
    // the small threshold below.
    const float count = static_cast<float>(enemiesInRange.size());
    v = vector3<float>{v.x / count, v.y / count, v.z / count};
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Pushes can cancel out: two enemies at equal distance on opposite sides add up to zero, which
    // cannot be normalised, so the default +z is given with false.
    if (length > 1e-6f) {
        *direction = vector3<float>{v.x / length, v.y / length, v.z / length};
        return true;
    }
    *direction = vector3<float>{0.0f, 0.0f, 1.0f};
    return false;
}

bool CRTSMultipleEnemysController::IsEnemyInShotRange(int index) const {
    const MECenemyInRangeData* entry = GetEnemyInRangeData(index);
    if (!entry || !owner) return false;
    CRTSBaseObject* enemy = entry->enemy.Get();
    // The distance is the one stored by the last scan, while weapon ranges and line of fire are
    // tested now.
    return enemy && ComputeInShotRange(enemy, entry->distance);
}

void CRTSMultipleEnemysController::ClearEnemiesInRange() {
    if (enemiesInRange.empty()) return;
    // This must run before the entries are cleared, because it reads their unit ids to find the
    // index places to reset.
    ForgetEntryIndex();
    enemiesInRange.clear();
    // The flags have to fall with the entries. One left set would make UpdateEnemyInRange take its
    // unit as already listed and not add it again while it stays in range.
    enemyFlags.assign(enemyFlags.size(), false);
    nearestEnemyIndex = kNoEnemy;
}

void CRTSMultipleEnemysController::ResizeEnemyFlags() {
    // Flags and index are brought to the same length, and the count of units may have shrunk as
    // well as grown.
    enemyFlags.resize(MECUnitCount(), false);
    entryOfUnit.resize(enemyFlags.size(), -1);
    // An entry whose unit index fell off the end is no longer in the index.
    for (const MECenemyInRangeData& entry : enemiesInRange)
        if (entry.source.id < 0 || static_cast<std::size_t>(entry.source.id) >= entryOfUnit.size())
            entrySourcesUnique = false;
}

// ---- The entries and their index

void CRTSMultipleEnemysController::AddEntry(const MECenemyInRangeData& entry) {
    // The source id must not be negative, since it becomes an index; UpdateEnemyInRange turns such
    // candidates away beforehand.
    const std::size_t unit = static_cast<std::size_t>(entry.source.id);
    if (unit >= entryOfUnit.size()) entryOfUnit.resize(std::max(unit + 1, enemyFlags.size()), -1);
    // The index holds one place per unit id, so a second entry with the same id makes it ambiguous
    // and sends lookups to the search.
    if (entryOfUnit[unit] >= 0) entrySourcesUnique = false;
    // Written before the push, while the size is still the place the new entry will take.
    entryOfUnit[unit] = static_cast<std::int32_t>(enemiesInRange.size());
    enemiesInRange.push_back(entry);
}

// The last entry moves into the freed place.
void CRTSMultipleEnemysController::RemoveEntryAt(std::size_t index) {
    // The list must not be empty and the index must lie within it, or size() - 1 would wrap
    // around.
    const std::size_t last = enemiesInRange.size() - 1;
    const auto unmap = [this](std::size_t k, std::int32_t to) {
        const std::size_t unit = static_cast<std::size_t>(enemiesInRange[k].source.id);
        // The place is changed only if it points at this entry; with duplicate ids it may belong
        // to another one, which has to stay reachable.
        if (unit < entryOfUnit.size() && entryOfUnit[unit] == static_cast<std::int32_t>(k)) entryOfUnit[unit] = to;
    };
    // This reads the removed entry's source, so it comes before the last entry is copied over it.
    // Removing place 1 of 4 unmaps its unit, then points the unit of place 3 at place 1.
    unmap(index, -1);
    if (index != last) {
        unmap(last, static_cast<std::int32_t>(index));
        enemiesInRange[index] = enemiesInRange[last];
    }
    enemiesInRange.pop_back();
    // An empty list has no duplicates left, so this is the moment to return to quick lookups.
    if (enemiesInRange.empty() && !entrySourcesUnique) ForgetEntryIndex();
}

void CRTSMultipleEnemysController::ForgetEntryIndex() {
    // With unique sources the entries themselves name the places in use, and just those are reset.
    // Otherwise some places may not be reachable from the entries, and the whole index is wiped.
    if (entrySourcesUnique) {
        for (const MECenemyInRangeData& entry : enemiesInRange) {
            const std::size_t unit = static_cast<std::size_t>(entry.source.id);
            if (unit < entryOfUnit.size()) entryOfUnit[unit] = -1;
        }
    } else {
        std::fill(entryOfUnit.begin(), entryOfUnit.end(), -1);
    }
    entrySourcesUnique = true;
}

void CRTSMultipleEnemysController::MendAfterEntriesRead() {
    // The entries may have been replaced, grown or cut: search them until the index is rebuilt.
    std::fill(entryOfUnit.begin(), entryOfUnit.end(), -1);
    // FindEntryOf searches the list from here on; RestoreEntrySources rebuilds the index.
    entrySourcesUnique = false;
    if (nearestEnemyIndex >= enemiesInRange.size()) nearestEnemyIndex = kNoEnemy;
}

void CRTSMultipleEnemysController::RestoreEntrySources() {
    if (nearestEnemyIndex >= enemiesInRange.size()) nearestEnemyIndex = kNoEnemy;
    // All sources are cleared first, because an unset source is what marks an entry as unclaimed
    // in the pass below.
    for (MECenemyInRangeData& entry : enemiesInRange) entry.source.Reset();
    // Each flagged unit claims the first unclaimed entry naming him or the vehicle he rides in,
    // in unit order: entries naming one vehicle are alike, so which claims which does not matter.
    if (RTSObjectManager::IsCreated()) {
        for (std::size_t k = 0; k < enemyFlags.size(); ++k) {
            if (!enemyFlags[k]) continue;
            const C_RTSBaseUnit* unit = MECManager()->GetUnit(static_cast<int>(k));
            if (!unit) continue;
            // An entry made for a passenger names his vehicle and not him, so both are compared.
            const CRTSBaseObject* container = MECContainerOf(unit);
            for (MECenemyInRangeData& entry : enemiesInRange) {
                if (entry.source.IsSet()) continue;
                if (entry.enemy.Refers(unit) || (container && entry.enemy.Refers(container))) {
                    entry.source.Set(unit);
                    break;
                }
            }
        }
    }
    // An entry no flag claims stands for the enemy it names.
    for (MECenemyInRangeData& entry : enemiesInRange)
        if (!entry.source.IsSet()) entry.source = entry.enemy;
    // The index is built afresh from the sources. An id outside the table, or one met twice,
    // leaves the sources marked as not unique and lookups on the search.
    entryOfUnit.assign(enemyFlags.size(), -1);
    entrySourcesUnique = true;
    for (std::size_t k = 0; k < enemiesInRange.size(); ++k) {
        const std::int32_t id = enemiesInRange[k].source.id;
        const std::size_t unit = static_cast<std::size_t>(id);
        if (id < 0 || unit >= entryOfUnit.size()) {
            entrySourcesUnique = false;
            continue;
        }
        if (entryOfUnit[unit] >= 0) entrySourcesUnique = false;
        entryOfUnit[unit] = static_cast<std::int32_t>(k);
    }
}

bool CRTSMultipleEnemysController::ReadyToEngage() {
    const std::uint32_t now = Now();
    // A true answer starts the next wait, so asking has an effect: after a yes at 5000 the answer
    // is no up to and including 8000, and yes again from 8001.
    if (now - lastEngageTime <= 3000u) return false;
    lastEngageTime = now;
    return true;
}

// ---- The frame's steps

void CRTSMultipleEnemysController::PostTargetEvent(int type, const MECtargetData& entry, int i) const {
    // Target events share one form: the object, the aim point and, as the number, the weapon's
    // index.
    AI::Event event(type, owner);
    event.object = entry.target;
    event.pos3D = entry.position;
    event.number = static_cast<float>(i);
    owner->PostEvent(event);
}

void CRTSMultipleEnemysController::CheckTargets() {
    for (std::size_t k = 0; k < targets.size(); ++k) {
        const MECtargetData& entry = targets[k];
        if (!entry.target.IsSet()) continue;
        const CRTSBaseObject* object = entry.target.Get();
        // An object that left the battle has died with it.
        const bool died = !object || MECHasDied(object);
        const C_RTSBaseUnit* unit = died ? nullptr : RTSCasts::GetBaseUnit(const_cast<CRTSBaseObject*>(object));
        // A living object stays unless it is a unit that may no longer be targeted. Objects that
        // are not units have no such state and stay until they die.
        if (!died && !(unit && !unit->IsEnemyTargetActivated())) continue;
        const int i = static_cast<int>(k);
        // The event goes first: entry refers to the live target, which UnassignTarget resets, so
        // the other order would send an event without its object.
        PostTargetEvent(died ? AI::Event::ENEMY_DEATH : AI::Event::ENEMY_CANT_BE_TARGET, entry, i);
        UnassignTarget(i);
        // One a frame: the others wait for the next frames.
        return;
    }
}

void CRTSMultipleEnemysController::UpdateTargets() {
    const int ownerClass = owner->GetUnitClass();
    const bool aircraft = ownerClass == UNIT_CLASS_AIR;
    for (std::size_t k = 0; k < targets.size(); ++k) {
        if (!targets[k].assigned) continue;
        const int i = static_cast<int>(k);
        // The events carry the entry as it was before the aim point is refreshed.
        const MECtargetData before = targets[k];
        CRTSBaseObject* object = before.target.Get();
        // Being out of range does not drop the target; it is reported and canShoot becomes false.
        // Weapon 0 of an aircraft is exempt from the range test.
        bool outOfRange = false;
        // The range test uses last frame's distance.
        if (!(aircraft && i == 0) && before.distance > owner->GetWeaponMaxRange(i, object)) {
            PostTargetEvent(AI::Event::ENEMY_OUT_OF_RANGE, before, i);
            outOfRange = true;
        }
        bool fire;
        if (object) {
            vector3<float> aim = MECPositionOf(object);
            // The aim point is handed over by address, and what it holds after the test is stored.
            // The distance computed with it serves the next frame's range test.
            fire = owner->HasLineOfFireToTarget(owner, object, &aim);
            AssignTargetPos(aim, i, false);
        } else {
            // Without an object the target is a fixed point, so its position needs no refresh.
            fire = owner->HasLineOfFire(owner, before.position, nullptr, nullptr);
        }
        // canShoot needs both range and line of fire, whereas the choice between CAN_SHOOT and
        // CANT_SHOOT below follows the line of fire alone.
        targets[k].canShoot = fire && !outOfRange;
        if (aircraft) continue;
        // A vehicle tells that it can shoot for its main weapon only.
        if (fire) {
            if (ownerClass != UNIT_CLASS_VEHICLE || i == 0) PostTargetEvent(AI::Event::CAN_SHOOT, before, i);
        } else {
            // Unlike CAN_SHOOT, this is posted for each assigned weapon of a vehicle, not just the
            // main one.
            PostTargetEvent(AI::Event::CANT_SHOOT, before, i);
        }
    }
}

namespace {

// The ground units on a uniform grid of 32 m cells, made at the first scan of each frame. A
// controller visits the units in the cells within its sight (with a margin for a range bonus and
// the frame's movement), every unit the grid leaves out (aircraft, soldiers inside a building or a
// vehicle, units not open to enemy targeting: they can be seen from any distance or are not where
// they stand) and the units it already holds, in the order of the full walk: enemy armies in the
// army's order; infantry, vehicles, aircraft; each in its army's list order.
class CEnemyScanGrid {
public:
    static constexpr float kCell = 32.0f;
    // Below this many units the full walk is as cheap, and a test's hand-moved units are never stale.
    static constexpr std::size_t kMinUnits = 64;

    void Invalidate() { m_built = false; }

    // The units the controller must visit, in order; false when the full walk should be done.
    bool Collect(const CRTSMultipleEnemysController& controller, RTSObjectManager& manager,
                 std::vector<int>* visit) {
        const std::vector<C_RTSBaseUnit*>& units = manager.GetUnits();
        if (units.size() < kMinUnits) return false;
        Refresh(manager);
        const C_RTSBaseUnit* owner = controller.GetOwner();
        const RTSArmy* army = manager.GetArmy(owner->GetArmyId());
        if (!army) return false;
        // The reference leads into m_orders, which a later call for another army may reallocate;
        // it is used within this call alone.
        const std::vector<int>& order = OrderOf(manager, *army);
        visit->clear();
        const auto consider = [&](int id) {
            // A place of -1 marks a unit the full walk would not visit, such as one of the own
            // army or a ship.
            if (id >= 0 && static_cast<std::size_t>(id) < order.size() && order[static_cast<std::size_t>(id)] >= 0)
                visit->push_back(id);
        };
        const vector3<float>& p = owner->GetPositionVector();
        // A vision range of 40 gives a reach of 76; a negative one counts as 0 and leaves the
        // margin of 16.
        const float reach = 1.5f * std::max(owner->GetVisionRange(nullptr), 0.0f) + 16.0f;
        if (std::isfinite(p.x) && std::isfinite(p.z) && std::isfinite(reach)) {
            const int x0 = CellOf(p.x - reach), x1 = CellOf(p.x + reach);
            const int z0 = CellOf(p.z - reach), z1 = CellOf(p.z + reach);
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x)
                    for (const Entry& e : m_cells[static_cast<std::size_t>(z * m_side + x)]) {
                        // Height is left out here. The flat distance is never greater than the
                        // full one used later, so this test cannot lose a unit that is within
                        // reach in space.
                        const float dx = e.x - p.x, dz = e.z - p.z;
                        if (dx * dx + dz * dz <= reach * reach) consider(e.id);
                    }
        } else {
            return false;
        }
        for (const int id : m_always) consider(id);
        // Held units must be visited even when far out of reach, since UpdateEnemyInRange is what
        // takes them off the list. The source id is used because the entry may name a vehicle.
        for (int k = 0; k < controller.GetNumEnemiesInRange(); ++k) {
            const CRTSMultipleEnemysController::MECenemyInRangeData* entry = controller.GetEnemyInRangeData(k);
            if (entry) consider(entry->source.id);
        }
        // Visiting order decides the order of new entries and which of two equally near enemies
        // counts as nearest, so it has to match the full walk. Places differ from id to id, which
        // also brings repeats of one id together for the unique step.
        std::sort(visit->begin(), visit->end(), [&order](int a, int b) {
            return order[static_cast<std::size_t>(a)] < order[static_cast<std::size_t>(b)];
        });
        visit->erase(std::unique(visit->begin(), visit->end()), visit->end());
        return true;
    }

private:
    struct Entry {
        float x, z;
        int id;
    };
    int CellOf(float v) const {
        // Positions off the grid are pulled to its edge, both when storing and when looking up, so
        // such units are still found. With 10 cells a side, -5 falls in cell 0, 70 in cell 2 and
        // 400 in cell 9.
        const float cell = std::floor(v / kCell);
        return cell <= 0.0f ? 0 : cell >= static_cast<float>(m_side - 1) ? m_side - 1 : static_cast<int>(cell);
    }

    // A new frame or units added since: the grid and the orders again.
    void Refresh(RTSObjectManager& manager) {
        std::size_t listed = 0;
        // The total of the army lists is compared as well, because it can change while the number
        // of units stays the same.
        for (const RTSArmy* army : manager.GetArmies()) listed += army ? army->GetUnits().size() : 0u;
        const std::vector<C_RTSBaseUnit*>& units = manager.GetUnits();
        if (m_built && m_manager == &manager && m_time == manager.GetBattleTime() && m_units == units.size() &&
            m_listed == listed)
            return;
        m_built = true;
        m_manager = &manager;
        m_time = manager.GetBattleTime();
        m_units = units.size();
        m_listed = listed;
        float extent = 1.0f;
        for (const C_RTSBaseUnit* unit : units)
            if (unit) {
                const vector3<float>& q = unit->GetPositionVector();
                if (std::isfinite(q.x) && std::isfinite(q.z)) extent = std::max({extent, q.x, q.z});
            }
        // An extent of 1000 gives 31 + 1 = 32 cells a side. The cap limits the memory, and units
        // beyond it share the edge cells.
        m_side = std::clamp(static_cast<int>(extent / kCell) + 1, 1, 4096);
        m_cells.resize(static_cast<std::size_t>(m_side) * static_cast<std::size_t>(m_side));
        for (std::vector<Entry>& cell : m_cells) cell.clear();
        m_always.clear();
        for (const C_RTSBaseUnit* unit : units) {
            if (!unit) continue;
            const int unitClass = unit->GetUnitClass();
            // UpdateEnemyInRange refuses ships, so they need no place in the grid.
            if (unitClass == UNIT_CLASS_NAVAL) continue;
            const vector3<float>& q = unit->GetPositionVector();
            const bool inside = unitClass == UNIT_CLASS_INFANTRY && (unit->IsInBuilding() || unit->GetTransportId() >= 0);
            if (unitClass == UNIT_CLASS_AIR || inside || !unit->IsEnemyTargetActivated() || !std::isfinite(q.x) ||
                !std::isfinite(q.z)) {
                m_always.push_back(unit->GetId());
                continue;
            }
            m_cells[static_cast<std::size_t>(CellOf(q.z)) * static_cast<std::size_t>(m_side) +
                    static_cast<std::size_t>(CellOf(q.x))]
                .push_back({q.x, q.z, unit->GetId()});
        }
        // The orders come from the army and unit lists, so they are dropped with the old grid and
        // rebuilt for an army when it is first asked for.
        m_orders.clear();
    }

    // The place of each unit id in the army's full walk; -1 for units it does not visit.
    const std::vector<int>& OrderOf(RTSObjectManager& manager, const RTSArmy& army) {
        for (const auto& [id, order] : m_orders)
            if (id == army.GetId()) return order;
        // The table must reach the highest id found in any army list, which may lie above the
        // number of units.
        int top = static_cast<int>(manager.GetUnits().size());
        for (const RTSArmy* other : manager.GetArmies())
            if (other)
                for (const int id : other->GetUnits()) top = std::max(top, id + 1);
        m_orders.emplace_back(army.GetId(), std::vector<int>(static_cast<std::size_t>(top), -1));
        std::vector<int>& order = m_orders.back().second;
        int next = 0;
        // These classes and their order must stay the same as kClassOrder in ScanEnemyArmiesFully,
        // or the two scans would list enemies differently.
        static constexpr int kClasses[] = {UNIT_CLASS_INFANTRY, UNIT_CLASS_VEHICLE, UNIT_CLASS_AIR};
        for (const int enemyId : army.GetEnemies()) {
            const RTSArmy* enemies = manager.GetArmy(enemyId);
            if (!enemies) continue;
            for (const int unitClass : kClasses)
                for (const int id : enemies->GetUnits()) {
                    // A unit met twice keeps its first place, as the test for a negative place
                    // shows.
                    const C_RTSBaseUnit* unit = manager.GetUnit(id);
                    if (unit && unit->GetUnitClass() == unitClass && id >= 0 && static_cast<std::size_t>(id) < order.size() &&
                        order[static_cast<std::size_t>(id)] < 0)
                        order[static_cast<std::size_t>(id)] = next++;
                }
        }
        return order;
    }

    bool m_built = false;
    const RTSObjectManager* m_manager = nullptr;
    std::uint32_t m_time = 0;
    std::size_t m_units = 0, m_listed = 0;
    int m_side = 1;
    std::vector<std::vector<Entry>> m_cells;
    std::vector<int> m_always;
    std::vector<std::pair<int, std::vector<int>>> m_orders;
};

// One grid serves all controllers, so the first scan of a frame pays for building it and the
// others reuse it.
CEnemyScanGrid& ScanGrid() {
    static CEnemyScanGrid grid;
    return grid;
}

}  // namespace

// Forces a rebuild even if the battle time and the unit counts are unchanged, which Refresh alone
// would take as the same frame.
void CRTSMultipleEnemysController::StartScanFrame() { ScanGrid().Invalidate(); }

bool CRTSMultipleEnemysController::ScanEnemyArmies() {
    RTSObjectManager* manager = MECManager();
    if (!manager) return false;
    static thread_local std::vector<int> visit;
    if (!ScanGrid().Collect(*this, *manager, &visit)) return ScanEnemyArmiesFully();
    bool changed = false;
    // The loop does not stop at the first change, because every visited unit needs its distance
    // and entry refreshed.
    for (const int id : visit)
        if (UpdateEnemyInRange(manager->GetUnit(id))) changed = true;
    return changed;
}

bool CRTSMultipleEnemysController::ScanEnemyArmiesFully() {
    const RTSObjectManager* manager = MECManager();
    const RTSArmy* army = manager->GetArmy(owner->GetArmyId());
    // Without an army there are no enemies to walk, and the list stays as it is.
    if (!army) return false;
    // Ships are never tracked, so their pass is left out.
    static constexpr int kClassOrder[] = {UNIT_CLASS_INFANTRY, UNIT_CLASS_VEHICLE, UNIT_CLASS_AIR};
    bool changed = false;
    for (const int enemyId : army->GetEnemies()) {
        const RTSArmy* enemies = manager->GetArmy(enemyId);
        if (!enemies) continue;
        for (const int unitClass : kClassOrder)
            for (const int id : enemies->GetUnits()) {
                C_RTSBaseUnit* unit = manager->GetUnit(id);
                if (unit && unit->GetUnitClass() == unitClass && UpdateEnemyInRange(unit)) changed = true;
            }
    }
    return changed;
}

bool CRTSMultipleEnemysController::FlagOf(int unitIndex) {
    // The id must not be negative; UpdateEnemyInRange checks that before calling.
    const std::size_t k = static_cast<std::size_t>(unitIndex);
    // Units made after the last resize start unseen.
    if (k >= enemyFlags.size()) enemyFlags.resize(std::max(k + 1, MECUnitCount()), false);
    return enemyFlags[k];
}

std::size_t CRTSMultipleEnemysController::FindEntryOf(const C_RTSBaseUnit* candidate) const {
    if (entrySourcesUnique) {
        // Only the entry of the candidate's index can refer to him.
        const std::size_t unit = static_cast<std::size_t>(candidate->GetId());
        const std::int32_t k = unit < entryOfUnit.size() ? entryOfUnit[unit] : -1;
        // The place alone is not enough: the entry's source must also refer to this very unit. The
        // size of the list stands for not found, here and in the search below.
        return k >= 0 && enemiesInRange[static_cast<std::size_t>(k)].source.Refers(candidate)
                   ? static_cast<std::size_t>(k)
                   : enemiesInRange.size();
    }
    for (std::size_t k = 0; k < enemiesInRange.size(); ++k)
        if (enemiesInRange[k].source.Refers(candidate)) return k;
    return enemiesInRange.size();
}

bool CRTSMultipleEnemysController::ComputeInShotRange(CRTSBaseObject* tracked, float distance) const {
    if (!owner->IsArmed()) return false;
    // One suitable weapon is enough, and the line of fire is tested last, for weapons that passed
    // the other two tests. Range is strict here: a target exactly at the weapon's range does not
    // count.
    for (std::size_t k = 0; k < weapons.size(); ++k) {
        const int i = static_cast<int>(k);
        if (MECGetWeaponEffectiveness(weapons[k].weaponId, tracked) != 0.0f &&
            owner->GetWeaponMaxRange(i, tracked) > distance && owner->HasLineOfFireToTarget(owner, tracked, nullptr))
            return true;
    }
    return false;
}

void CRTSMultipleEnemysController::RecomputeNearest() {
    nearestEnemyIndex = kNoEnemy;
    for (std::size_t k = 0; k < enemiesInRange.size(); ++k)
        // Strict: the earliest of equal distances stays.
        if (nearestEnemyIndex == kNoEnemy || enemiesInRange[k].distance < enemiesInRange[nearestEnemyIndex].distance)
            nearestEnemyIndex = static_cast<std::uint32_t>(k);
}

bool CRTSMultipleEnemysController::UpdateEnemyInRange(C_RTSBaseUnit* candidate) {
    if (!candidate || !owner || candidate->GetId() < 0) return false;
    const int candidateClass = candidate->GetUnitClass();
    const int ownerClass = owner->GetUnitClass();
    if (candidateClass == UNIT_CLASS_NAVAL) return false;
    // An owner unable to attack aircraft does not list them, and an aircraft lists neither
    // infantry nor vehicles.
    if (candidateClass == UNIT_CLASS_AIR && !owner->CanAttackAirUnit()) return false;
    if ((candidateClass == UNIT_CLASS_INFANTRY || candidateClass == UNIT_CLASS_VEHICLE) && ownerClass == UNIT_CLASS_AIR)
        return false;

    // The entry names tracked, while the flag and the source stand for the candidate. The two
    // differ for a soldier seen as the vehicle he is in.
    CRTSBaseObject* tracked = candidate;
    bool inRange = false;
    float d = 0.0f;
    // A dead candidate leaves inRange false, so if he was listed he is removed below by the same
    // path as one who moved out of sight.
    if (!MECHasDied(candidate)) {
        bool visible = true;
        if (!candidate->IsEnemyTargetActivated()) {
            // A soldier inside a building or vehicle is seen as his container.
            CRTSBaseObject* container = MECContainerOf(candidate);
            if (container)
                tracked = container;
            else
                visible = false;
        }
        if (visible) {
            // The distance is taken to the container if there is one, but the visibility question
            // goes to the candidate himself.
            d = MECDistance(owner->GetPositionVector(), MECPositionOf(tracked));
            inRange = candidate->IsVisibleTo(owner, d);
        }
    }

    const std::size_t bit = static_cast<std::size_t>(candidate->GetId());
    // FlagOf also lengthens the flags when needed, so the writes to enemyFlags[bit] below stay
    // within the vector.
    const bool flagged = FlagOf(candidate->GetId());
    // Flag and inRange decide the step: newly seen adds, no longer seen removes, still seen
    // refreshes, and neither does nothing. The result is true when the list gained or lost an
    // enemy, which UpdateWith turns into an event.
    if (!flagged && inRange) {
        MECenemyInRangeData entry;
        entry.enemy.Set(tracked);
        entry.source.Set(candidate);
        entry.distance = d;
        AddEntry(entry);
        const std::uint32_t index = static_cast<std::uint32_t>(enemiesInRange.size() - 1);
        // A tie with the nearest does not replace it.
        if (nearestEnemyIndex == kNoEnemy || enemiesInRange[nearestEnemyIndex].distance > d) nearestEnemyIndex = index;
        enemyFlags[bit] = true;
        return true;
    }
    if (flagged && !inRange) {
        // The entry the candidate's bit stands for, also when it names a container he has left
        // or died in (matching by the named object alone would leave such an entry behind).
        const std::size_t found = FindEntryOf(candidate);
        if (found < enemiesInRange.size()) {
            // Taken before the removal, which moves the last entry into the freed place. With 5
            // entries, removing place 1 while the nearest is at 4 makes the nearest index 1.
            const std::size_t last = enemiesInRange.size() - 1;
            RemoveEntryAt(found);
            if (nearestEnemyIndex == found)
                nearestEnemyIndex = kNoEnemy;
            else if (nearestEnemyIndex == last)
                nearestEnemyIndex = static_cast<std::uint32_t>(found);
        }
        // A new nearest is searched for when the removed entry was the nearest one; otherwise the
        // index followed its entry above.
        if (nearestEnemyIndex == kNoEnemy && !enemiesInRange.empty()) RecomputeNearest();
        // Cleared even if no entry was found, so that the unit can be listed again when it is next
        // seen.
        enemyFlags[bit] = false;
        return true;
    }
    if (flagged && inRange) {
        // Refreshed only while it names what stands for him now: not while he is inside a
        // building after being seen in the open.
        const std::size_t k = FindEntryOf(candidate);
        if (k < enemiesInRange.size() && enemiesInRange[k].enemy.Refers(tracked)) {
            MECenemyInRangeData& entry = enemiesInRange[k];
            // The entry takes the nearest place if it is now strictly closer than the one holding
            // it: when the nearest drifts from 10 to 50, another refreshed at 30 after it takes
            // over.
            entry.distance = d;
            if (nearestEnemyIndex >= enemiesInRange.size() || enemiesInRange[nearestEnemyIndex].distance > d)
                nearestEnemyIndex = static_cast<std::uint32_t>(k);
        }
    }
    // A refreshed distance or a new nearest is not reported as a change of the list.
    return false;
}
