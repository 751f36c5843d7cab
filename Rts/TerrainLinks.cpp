// What a ground unit reads of its AI model, its enemies controller and its time stamps, and how it
// tells other units' models what happened.
#include <cmath>

#include "Comun/FixedDataManager.h"
#include "Rts/EnemiesController.h"
#include "Rts/TerrainUnit.h"
#include "Rts/UnitAIModel.h"
#include "Services/GameTimer.h"

// These queries answer false or null for a unit without an AI model, so callers may ask at any
// time. A null from TopGoal means either no model or a model that returned no top goal.
bool C_RTSTerrainUnit::HasAIModel() const { return GetAIModel() != nullptr; }
bool C_RTSTerrainUnit::HasGoals() const { return GetAIModel() && GetAIModel()->HasGoals(); }
bool C_RTSTerrainUnit::IsTopGoalMovement() const { return GetAIModel() && GetAIModel()->IsTopGoalMovement(); }
bool C_RTSTerrainUnit::IsAutonomousModel() const { return GetAIModel() && GetAIModel()->IsAutonomous(); }
const AI::Goal* C_RTSTerrainUnit::TopGoal() const { return GetAIModel() ? GetAIModel()->GetTopGoal() : nullptr; }

bool C_RTSTerrainUnit::HasImmediateTopGoal() const {
    const AI::Goal* goal = TopGoal();
    return goal && AI::Goal::IsImmediateGoal(goal->type);
}

// Both sides are stamped with the same time: this unit as the one that started, the partner as the
// one that received. The partner is used without a null check, so callers must have one.
void C_RTSTerrainUnit::StampInteraction(int kind, C_RTSTerrainUnit* partner, std::uint32_t now) {
    GetTimeStamps().RecordInteractionStarted(now, partner, kind);
    partner->GetTimeStamps().RecordInteractionReceived(now, this, kind);
}

// The event names this unit as its source and goes to its own queue. With kEventAtDest the flag
// tells a full arrival (true) from a stop short of the asked cell (false).
void C_RTSTerrainUnit::PostMovementEvent(int type, bool flag) {
    AI::Event event(type, this);
    event.boolean = flag;
    PostEvent(event);
}

void C_RTSTerrainUnit::PostPointEvent(int type, const vector3<float>& point) {
    AI::Event event(type, this);
    event.pos3D = point;
    PostEvent(event);
}

void C_RTSTerrainUnit::PostObjectEvent(int type, C_RTSBaseUnit* object) {
    AI::Event event(type, this);
    event.object = object;
    PostEvent(event);
}

// Here the caller names the source, while the neighbouring helpers put this unit there. A null
// receiver is skipped quietly.
void C_RTSTerrainUnit::PostUnitEvent(C_RTSTerrainUnit* to, int type, C_RTSBaseUnit* source) {
    if (to) to->PostEvent(AI::Event(type, source));
}

void C_RTSTerrainUnit::PostNumberEvent(C_RTSTerrainUnit* to, int type, float number) {
    if (!to) return;
    AI::Event event(type, this);
    event.number = number;
    to->PostEvent(event);
}

// The weapon index travels in the event's float number field, which holds small whole numbers
// exactly.
void C_RTSTerrainUnit::PostAlertEvent(C_RTSTerrainUnit* to, int type, const vector3<float>& point, int weapon) {
    if (!to) return;
    AI::Event event(type, this);
    event.pos3D = point;
    event.number = static_cast<float>(weapon);
    to->PostEvent(event);
}

// The order replaces nothing on this side: it goes straight to the blocker, which must not be
// null. GiveWayStep picks the target and keeps the order off clients.
void C_RTSTerrainUnit::SendGiveWayOrder(C_RTSTerrainUnit* blocker, const vector3<float>& target) {
    AI::Order order(AI::Order::GOTO_POS);
    order.pos3D = target;
    blocker->SetOrder(order);
}

float C_RTSTerrainUnit::GetVisionRangeValue() const { return GetVisionRange(nullptr); }
float C_RTSTerrainUnit::GetEngageRangeValue() const { return GetEngageRange(); }
// Naming the base class skips any override further down, so this and BaseWeaponRange give the base
// figure.
float C_RTSTerrainUnit::BaseWeaponPower(int weapon) const { return C_RTSBaseUnit::GetWeaponPower(weapon); }
float C_RTSTerrainUnit::BaseWeaponRange(int weapon, const CRTSBaseObject* target) const {
    return C_RTSBaseUnit::GetWeaponMaxRange(weapon, target);
}
float C_RTSTerrainUnit::GetBattleTimeElapsedSeconds() { return GetBattleTimeElapsed() * 0.001f; }

// ---- The enemies controller

bool C_RTSTerrainUnit::GetWeaponEnemyHeight(int weapon, float* y) const {
    // The height is given only for an enemy that is a unit and not of the air class. On false y is
    // left as it was.
    const CRTSBaseObject* target = GetMEC().GetEnemy(weapon);
    const C_RTSBaseUnit* enemy = target ? target->AsBaseUnit() : nullptr;
    if (!enemy || enemy->GetUnitClass() == UNIT_CLASS_AIR) return false;
    *y = enemy->GetPositionVector().y;
    return true;
}

bool C_RTSTerrainUnit::GetNearestEnemyAndEscape(C_RTSBaseUnit** enemy, vector3<float>* escape) const {
    const CRTSMultipleEnemysController& mec = GetMEC();
    // A unit that can shoot asks for the nearest armed enemy, one without weapons or ammunition
    // for the nearest of any sort.
    const bool canShoot = m_record && m_record->narmas > 0 && HasAmmo();
    const CRTSMultipleEnemysController::MECenemyInRangeData* nearest =
        canShoot ? mec.GetNearestArmedEnemyInRange() : mec.GetNearestEnemyInRange();
    // A scenario object standing for an enemy is no one to back away from.
    CRTSBaseObject* object = nearest ? nearest->enemy.Get() : nullptr;
    C_RTSBaseUnit* unit = object ? object->AsBaseUnit() : nullptr;
    if (!unit) return false;
    *enemy = unit;
    // The enemy is already written here, so a false result can still come with enemy set when no
    // escape direction was found.
    return mec.GetEscapeDirection(escape);
}

C_RTSBaseUnit* C_RTSTerrainUnit::GetApproachEnemy(int* weapon) const {
    const AI::Goal* goal = TopGoal();
    // The top goal's number is read as a weapon index. The finite test comes before the cast,
    // because casting NaN or infinity to int is undefined.
    int w = goal && std::isfinite(goal->number) ? static_cast<int>(goal->number) : 0;
    // An index outside the controller's range falls back to weapon 0: with 3 weapons, 2 stays 2
    // and 5 becomes 0. The caller gets the index used even when no enemy is returned.
    if (w < 0 || w >= GetMEC().GetNumWeapons()) w = 0;
    *weapon = w;
    CRTSBaseObject* object = GetMEC().GetEnemy(w);
    return object ? object->AsBaseUnit() : nullptr;
}

void C_RTSTerrainUnit::AssignWeaponTarget(int weapon, C_RTSBaseUnit* target, const vector3<float>* point) {
    // A unit target wins over a point when both are given; with neither, the weapon keeps its
    // present assignment.
    if (target)
        GetMEC().AssignTarget(target, weapon);
    else if (point)
        GetMEC().AssignTargetPos(*point, weapon, true);
}

bool C_RTSTerrainUnit::GetWeaponTargetPoint(int weapon, vector3<float>* point) const {
    if (!GetMEC().HasTargetAssigned(weapon)) return false;
    *point = GetMEC().GetTargetPos(weapon);
    return true;
}

bool C_RTSTerrainUnit::IsTargetInShotRange(int weapon) const { return GetMEC().IsTargetInShotRange(weapon); }
