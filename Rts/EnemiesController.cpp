#include "Rts/EnemiesController.h"

#include <algorithm>
#include <cmath>

#include "Comun/FixedDataManager.h"
#include "Rts/BattleUnits.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"

// ---- MECobjectRef

void MECobjectRef::Set(const CRTSBaseObject* object) {
    if (!object) {
        Reset();
        return;
    }
    kind = object->GetObjectKind();
    type = object->GetScenarioType();
    id = object->GetId();
}

CRTSBaseObject* MECobjectRef::Get() const {
    if (id < 0) return nullptr;
    const RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
    return manager ? manager->FindObject(kind, type, id) : nullptr;
}

bool MECobjectRef::Refers(const CRTSBaseObject* object) const {
    return object && id >= 0 && id == object->GetId() && kind == object->GetObjectKind() &&
           type == object->GetScenarioType();
}

// ---- Weapon effectiveness

float MECGetWeaponEffectiveness(std::int32_t weaponId, const CRTSBaseObject* target) {
    if (!target) return 0.0f;
    const TF_RTSWeapon* weapon = CFixedDataManager::GetInstancePtr()->GetWeaponData(weaponId);
    if (!weapon) return 0.0f;
    if (target->GetObjectKind() != 0) return weapon->VSescenario;
    switch (target->GetUnitClass()) {
        case UNIT_CLASS_INFANTRY: return weapon->VSinfanteria;
        case UNIT_CLASS_VEHICLE: return weapon->VSvehiculos;
        case UNIT_CLASS_AIR: return weapon->VSaviones;
        default: return 0.0f;
    }
}

namespace {

float MECDistance(const vector3<float>& a, const vector3<float>& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

[[maybe_unused]] vector3<float> MECPositionOf(const CRTSBaseObject* object) {
    vector3<float> p{};
    object->GetPosition(&p.x, &p.y, &p.z);
    return p;
}

// An aircraft has died at no life; anything else when it is flagged destroyed.
[[maybe_unused]] bool MECHasDied(const CRTSBaseObject* object) {
    const C_RTSBaseUnit* unit = RTSCasts::GetBaseUnit(const_cast<CRTSBaseObject*>(object));
    if (unit && unit->GetUnitClass() == UNIT_CLASS_AIR) return unit->GetLife() <= 0.0f;
    return object->IsDead();
}

RTSObjectManager* MECManager() { return RTSObjectManager::GetInstancePtr(); }

}  // namespace

// ---- Set-up and the frame

void CRTSMultipleEnemysController::Init(C_RTSBaseUnit* unit) {
    owner = unit;
    const TF_RTSUnit* record = unit ? unit->GetRecord() : nullptr;
    const int count = record ? std::max(0, record->narmas) : 0;
    weapons.assign(static_cast<std::size_t>(count), MECweaponData{});
    for (int j = 0; j < count; ++j) {
        // A count above the listed ids leaves the rest without a weapon.
        const std::size_t k = static_cast<std::size_t>(j);
        weapons[k].weaponId = k < record->idarma.size() ? record->idarma[k] : -1;
    }
    targets.assign(static_cast<std::size_t>(count), MECtargetData{});
    enemiesInRange.clear();
    nearestEnemyIndex = kNoEnemy;
    enemyFlags.assign(MECManager()->GetUnits().size(), false);
    lastEnemiesEventTime = 0;
    lastEngageTime = 0;
}

void CRTSMultipleEnemysController::Update() {}

std::uint32_t CRTSMultipleEnemysController::Now() const { return MECManager()->GetBattleTime(); }

// ---- Targets

bool CRTSMultipleEnemysController::AssignTarget(CRTSBaseObject* object, int i) {
    if (!IsValid(i) || !object || !owner) return false;
    const int armyId = object->GetArmyId();
    if (armyId >= 0) {
        if (armyId == owner->GetArmyId()) return false;
        const RTSArmy* army = MECManager()->GetArmy(owner->GetArmyId());
        if (army && army->IsAlly(armyId)) return false;
    }
    MECtargetData& entry = targets[static_cast<std::size_t>(i)];
    entry.assigned = true;
    entry.target.Set(object);
    return true;
}

void CRTSMultipleEnemysController::AssignTargetPos(const vector3<float>& point, int i, bool dropObject) {
    if (!IsValid(i)) return;
    MECtargetData& entry = targets[static_cast<std::size_t>(i)];
    entry.assigned = true;
    if (dropObject) entry.target.Reset();
    entry.position = point;
    entry.distance = owner ? MECDistance(owner->GetPositionVector(), point) : 0.0f;
}

void CRTSMultipleEnemysController::UnassignTarget(int i) {
    if (!IsValid(i)) return;
    MECtargetData& entry = targets[static_cast<std::size_t>(i)];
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
    (void)i;
    return false;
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
    return index >= 0 && static_cast<std::size_t>(index) < enemiesInRange.size()
               ? &enemiesInRange[static_cast<std::size_t>(index)]
               : nullptr;
}

const CRTSMultipleEnemysController::MECenemyInRangeData* CRTSMultipleEnemysController::GetNearestEnemyInRange()
    const {
    return nearestEnemyIndex < enemiesInRange.size() ? &enemiesInRange[nearestEnemyIndex] : nullptr;
}

const CRTSMultipleEnemysController::MECenemyInRangeData*
CRTSMultipleEnemysController::GetNearestArmedEnemyInRange() const {
    return nullptr;
}

bool CRTSMultipleEnemysController::GetEscapeDirection(vector3<float>* direction) const {
    (void)direction;
    return false;
}

void CRTSMultipleEnemysController::ClearEnemiesInRange() {
    if (enemiesInRange.empty()) return;
    enemiesInRange.clear();
    enemyFlags.assign(enemyFlags.size(), false);
    nearestEnemyIndex = kNoEnemy;
}

void CRTSMultipleEnemysController::ResizeEnemyFlags() { enemyFlags.resize(MECManager()->GetUnits().size(), false); }

bool CRTSMultipleEnemysController::ReadyToEngage() {
    const std::uint32_t now = Now();
    if (now - lastEngageTime <= 3000u) return false;
    lastEngageTime = now;
    return true;
}

void CRTSMultipleEnemysController::CheckTargets() {}
void CRTSMultipleEnemysController::UpdateTargets() {}
bool CRTSMultipleEnemysController::ScanEnemyArmies() { return false; }
bool CRTSMultipleEnemysController::UpdateEnemyInRange(C_RTSBaseUnit* candidate) {
    (void)candidate;
    return false;
}
void CRTSMultipleEnemysController::PostTargetEvent(int type, const MECtargetData& entry, int i) const {
    (void)type, (void)entry, (void)i;
}
bool CRTSMultipleEnemysController::ComputeInShotRange(CRTSBaseObject* tracked, float distance) const {
    (void)tracked, (void)distance;
    return false;
}
void CRTSMultipleEnemysController::RecomputeNearest() {}
bool CRTSMultipleEnemysController::FlagOf(int unitIndex) {
    (void)unitIndex;
    return false;
}
