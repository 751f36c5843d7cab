// The movement actions the behaviour tables call on a ground unit, its periodic checks, the
// teleport and the alarms it raises for the units around it.
#include <algorithm>
#include <cmath>

#include "Comun/FixedDataManager.h"
#include "Rts/Mapa.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"
#include "Rts/ScenarioObjects.h"
#include "Rts/Mines.h"
#include "Rts/UnitNetwork.h"
#include "Rts/TerrainUnit.h"
#include "Rts/UnitAIModel.h"
#include "Rts/UnitGroup.h"
#include "Rts/TerrainWorld.h"
#include "Rts/UnitStatus.h"
#include "Rts/MineActions.h"
#include "Rts/BattleUnits.h"

namespace {

// Floors instead of truncating, so x = -0.5 falls in cell -1 and not in cell 0. The callers test
// the coordinates for being finite first, since converting NaN or infinity to an integer is
// undefined.
T_MpPto ActionCellAt(const vector3<float>& p) {
    return {static_cast<std::int32_t>(std::floor(p.x)), static_cast<std::int32_t>(std::floor(p.z))};
}

}  // namespace

// ---- Script actions

bool C_RTSTerrainUnit::GoToPos(const vector3<float>& point) {
    const AI::Goal* goal = TopGoal();
    // Without a movement goal of its model this is a direct walk request: the least straight walk.
    if (!goal || !AI::Goal::IsMovementGoal(goal->type)) {
        // The old way is dropped before the base class takes over; straightWalk takes the base's
        // answer, so a refused request leaves it false.
        StopMovement();
        straightWalk = C_RTSBaseUnit::GoToPos(point);
        return straightWalk;
    }
    // Only a GOTO_POS goal carries an arrival value in its number; the other movement goals pass
    // kNoNumber.
    const float arrival = goal->type == AI::Goal::GOTO_POS ? goal->number : kNoNumber;
    // The finite tests stand before the call because the point is turned into a cell inside the
    // same condition.
    if (IsDestroyed() || !std::isfinite(point.x) || !std::isfinite(point.z) ||
        !StartMoveTo(ActionCellAt(point), kFreeCellRadius, arrival)) {
        PostMovementEvent(kEventNoPath, false);
        return false;
    }
    return true;
}

// Walks to the top goal's point. With no goal at all the model still gets its NO_PATH event, so it
// is not left waiting for a walk that never began.
bool C_RTSTerrainUnit::GoToPos() {
    const AI::Goal* goal = TopGoal();
    if (!goal) {
        PostMovementEvent(kEventNoPath, false);
        return false;
    }
    return GoToPos(goal->pos3D);
}

// The stop distance is 0, so the unit heads for the point itself; ApproachEnemyAction passes a
// real distance to the same call.
bool C_RTSTerrainUnit::ApproachPos() {
    const AI::Goal* goal = TopGoal();
    if (!goal || !MoveToPoint(goal->pos3D, 0.0f, kFreeCellRadius, kNoNumber)) {
        PostMovementEvent(kEventNoPath, false);
        return false;
    }
    return true;
}

bool C_RTSTerrainUnit::MoveAwayEnemies() {
    const AI::Goal* goal = TopGoal();
    if (!goal || !MoveToPoint(goal->pos3D, 0.0f, kFreeCellRadius, kNoNumber)) {
        // A failure is told to the model as an arrival, not as NO_PATH as in the neighbouring
        // actions: a unit that finds no way out ends this move where it stands.
        PostMovementEvent(kEventAtDest, false);
        return false;
    }
    return true;
}

// Goes straight to the goal's point, without the minimum distance that Retreat demands. The
// retreat state is set only once the move has started, so a failed start leaves the state as it
// was.
bool C_RTSTerrainUnit::GroupRetreat() {
    const AI::Goal* goal = TopGoal();
    if (!goal || !std::isfinite(goal->pos3D.x) || !std::isfinite(goal->pos3D.z) ||
        !StartMoveTo(ActionCellAt(goal->pos3D), kFreeCellRadius, kNoNumber)) {
        PostMovementEvent(kEventNoPath, false);
        return false;
    }
    SetState(T_UnitStatus::RETREAT_2);
    return true;
}

// Falls back to a retreat point and enters the retreat state. A goal that came from an order gets
// its point from GetRetreatPoint; any other goal brings its own in pos3D.
bool C_RTSTerrainUnit::Retreat() {
    const AI::Goal* goal = TopGoal();
    vector3<float> point = goal ? goal->pos3D : vector3<float>{};
    bool ok = goal != nullptr;
    if (ok && goal->fromOrder) ok = GetRetreatPoint(&point);
    const float minimum = ReadConstant("MIN_DISTANCE_TACTICAL_RETREAT", 30.0f);
    if (ok) {
        // The distance is measured again although GetRetreatPoint looks at it too, because its
        // random shift may bring the point nearer: one 35 away can end up 20 away, and 400 is not
        // above 900. Testing the differences for finite values covers both the point and the
        // unit's position.
        const float dx = point.x - m_position.x, dz = point.z - m_position.z;
        ok = std::isfinite(dx) && std::isfinite(dz) && dx * dx + dz * dz > minimum * minimum;
    }
    if (ok) {
        // The current movement is stopped only after the point has passed its tests, so a refused
        // retreat does not halt the unit.
        StopMovement();
        ok = StartMoveTo(ActionCellAt(point), kFreeCellRadius, kNoNumber);
    }
    if (!ok) {
        PostMovementEvent(kEventNoPath, false);
        return false;
    }
    SetState(T_UnitStatus::RETREAT_2);
    return true;
}

bool C_RTSTerrainUnit::ApproachInteractionAction() {
    const AI::Goal* goal = TopGoal();
    // A handle that yields no unit and a unit of another class both end as null here, since
    // dynamic_cast of null gives null.
    C_RTSTerrainUnit* partner = goal ? dynamic_cast<C_RTSTerrainUnit*>(goal->object.GetUnit()) : nullptr;
    if (!partner || !MoveToUnit(partner, 0.0f, kFreeCellRadius, kNoNumber)) {
        PostMovementEvent(kEventNoPath, false);
        return false;
    }
    // The timer is armed after the move has started; a failed approach does not arm it.
    if (interactionTimer) interactionTimer->SetTarget(this);
    return true;
}

void C_RTSTerrainUnit::ApproachInteraction() {
    // The timer follows a partner that moves on.
    const AI::Goal* goal = TopGoal();
    C_RTSTerrainUnit* partner = goal ? dynamic_cast<C_RTSTerrainUnit*>(goal->object.GetUnit()) : nullptr;
    if (!partner || partner->IsDestroyed()) {
        // Clearing the target ends the following once the partner is gone or destroyed; no event
        // is posted from here.
        if (interactionTimer) interactionTimer->SetTarget(nullptr);
        return;
    }
    // The result is not looked at: if no way is found this time, the timer keeps its target and a
    // later call can try again.
    MoveToUnit(partner, 0.0f, kFreeCellRadius, kNoNumber);
}

bool C_RTSTerrainUnit::AssignToGeneral() {
    const AI::Goal* goal = TopGoal();
    // A general cannot be put under another general.
    if (m_unitType == UNIT_TYPE_GENERAL || !goal) return false;
    C_RTSGeneralUnit* general = RTSCasts::GetGeneralUnit(goal->object.GetUnit());
    if (!general) return false;
    // The general keeps his command group: he takes the unit from any other general.
    general->AssignUnit(this);
    // Success is read back from the unit's own general id, so a general who did not take the unit
    // gives false.
    return GetGeneral() == general->GetId();
}

bool C_RTSTerrainUnit::RemoveFromGeneral() {
    // A living link is undone through the general, so that his side is updated too. If the id
    // leads to no general, the unit just clears its own id.
    if (C_RTSGeneralUnit* general = RTSCasts::GetGeneralUnit(UnitById(GetGeneral())))
        general->RemoveUnit(this);
    else
        SetGeneral(-1);
    return true;
}

void C_RTSTerrainUnit::AskForHelp(float number) {
    if (!std::isfinite(number) || !RTSObjectManager::IsCreated()) return;
    const int range = static_cast<int>(ReadConstant("ASK_FOR_HELP_RANGE", 50.0f));
    std::vector<CRTSBaseObject*> around;
    C_Mapa::GetInstancePtr()->GetUnitsInRadius(m_position.x, m_position.z, range, &around);
    // Ties by id: the same battle asks in the same order.
    std::sort(around.begin(), around.end(), [](const CRTSBaseObject* a, const CRTSBaseObject* b) { return a->GetId() < b->GetId(); });
    const RTSArmy* army = GetArmy();
    for (CRTSBaseObject* o : around) {
        C_RTSTerrainUnit* u = dynamic_cast<C_RTSTerrainUnit*>(o);
        if (!u || u == this || u->IsDestroyed()) continue;
        // Allied means the same army or one that this unit's army does not count as an enemy.
        // Without an army object only an equal army id counts.
        const bool allied = u->GetArmyId() == GetArmyId() || (army && !army->IsEnemy(u->GetArmyId()));
        if (!allied) continue;
        PostNumberEvent(u, kEventAskedForHelp, number);
    }
}

bool C_RTSTerrainUnit::HasMoveAwayBehaviour() const {
    // Soldiers and light vehicles back off; guns that cannot move keep their ground.
    return GetMaxSpeed() > 0.0f && !IsCrew();
}

// ---- Periodic checks

bool C_RTSTerrainUnit::GetRetreatPoint(vector3<float>* out) {
    // Takes the first of the nation's points that lies between the minimum and 150 away, in list
    // order and not by nearness. With distances 20, 200 and 90 and a minimum of 30 the third is
    // taken; with 20 and 200 alone none fits and the first stays chosen. Callers must therefore
    // check the distance themselves.
    std::vector<vector3<float>> points;
    RTSTerrainWorld::Get()->GetRetreatPoints(GetNation(), &points);
    if (points.empty()) return C_RTSBaseUnit::GetRetreatPoint(out);
    const float minimum = ReadConstant("MIN_DISTANCE_TACTICAL_RETREAT", 30.0f);
    vector3<float> chosen = points.front();
    for (const vector3<float>& p : points) {
        const float dx = p.x - m_position.x, dz = p.z - m_position.z;
        const float d = std::sqrt(dx * dx + dz * dz);
        if (d <= 150.0f && d >= minimum) {
            chosen = p;
            break;
        }
    }
    CRandomizer& random = GetRandomizer();
    // The shift of up to 15 on each axis spreads units that were given the same point.
    chosen.x += random.GetRandomFloat(-15.0f, 15.0f);
    chosen.y += random.GetRandomFloat(-15.0f, 15.0f);
    chosen.z += random.GetRandomFloat(-15.0f, 15.0f);
    *out = chosen;
    return true;
}

void C_RTSTerrainUnit::RetreatCheck() {
    IRTSTerrainWorld* world = RTSTerrainWorld::Get();
    const float enemies = world->GetInfluence(GetNation(), true, m_position);
    const float own = world->GetInfluence(GetNation(), false, m_position);
    // With the default factor 2 and an own influence of 10, enemies at 20 change nothing and at 21
    // the check goes on. Where the own influence is 0, any positive enemy influence is enough. The
    // negated form also returns when a value is NaN.
    if (!(enemies > ReadConstant("POWER_FACTOR_TACTICAL_RETREAT", 2.0f) * own)) return;
    vector3<float> point;
    if (!GetRetreatPoint(&point)) return;
    const float minimum = ReadConstant("MIN_DISTANCE_TACTICAL_RETREAT", 30.0f);
    const float dx = point.x - m_position.x, dz = point.z - m_position.z;
    // Nothing moves here; the check only posts the event, and the model decides about it. A point
    // inside the minimum distance is not worth reporting.
    if (dx * dx + dz * dz > minimum * minimum) PostPointEvent(kEventTacticalRetreat, point);
}

void C_RTSTerrainUnit::EnemyTooCloseCheck() {
    C_RTSBaseUnit* enemy = nullptr;
    vector3<float> escape;
    if (!GetNearestEnemyAndEscape(&enemy, &escape) || !enemy) return;
    if (enemy->GetUnitClass() == UNIT_CLASS_AIR && (m_unitType == 16 || m_unitType == 17)) return;
    // The first weapon sets the range; a unit without weapons is measured by its vision instead.
    const float range = m_record && m_record->narmas > 0 ? GetWeaponMaxRange(0, enemy) : GetVisionRangeValue();
    const float f = ReadConstant("ENEMY_TOO_CLOSE_FACTOR", 0.3f);
    const vector3<float>& e = enemy->GetPositionVector();
    const float d = std::sqrt((e.x - m_position.x) * (e.x - m_position.x) + (e.z - m_position.z) * (e.z - m_position.z));
    if (!(d < f * range)) return;
    // Aims for the middle between the too-close limit and the full range. With range 100, factor
    // 0.3 and the enemy at 20, reach is 35 + 10 = 45; moving straight away by that much gives a
    // distance of 65, halfway between 30 and 100.
    const float reach = (range - f * range) * 0.5f + (f * range - d);
    const vector3<float> away = m_position + escape * reach;
    C_Mapa::T_Cell found;
    // The event carries the centre of a cell the unit's footprint fits on; if there is none near
    // the wanted point, no event is posted.
    if (!C_Mapa::GetInstancePtr()->FindNearestPassableCell({static_cast<int>(away.x), static_cast<int>(away.z)}, GetFootprint(),
                                                           kFreeCellRadius, &found, false))
        return;
    float centre[3];
    C_Mapa::GetInstancePtr()->CellToWorld(found, true, centre);
    PostPointEvent(kEventEnemyTooClose, {centre[0], centre[1], centre[2]});
}

// Keeps an approach aimed at an enemy that moves, and tells the model when the unit is close
// enough. When there is no longer an enemy to approach, the timer loses its target and the checks
// end.
void C_RTSTerrainUnit::ApproachUpdate() {
    int weapon = 0;
    C_RTSBaseUnit* enemy = GetApproachEnemy(&weapon);
    if (!enemy) {
        if (approachTimer) approachTimer->SetTarget(nullptr);
        return;
    }
    const float range = GetWeaponMaxRange(weapon, enemy);
    const float factor = ReadConstant("APPROACH_ENEMY_FACTOR", 0.8f);
    const vector3<float>& e = enemy->GetPositionVector();
    const float dx = destinationPoint.x - e.x, dz = destinationPoint.z - e.z;
    // It is the destination, not the unit, that is compared with the enemy here. With range 100
    // the way ends about 80 from the enemy, so he can shift a little before a new path is needed;
    // once the destination is more than 100 from him, the unit is sent anew and the in-range test
    // waits for a later call.
    if (dx * dx + dz * dz > range * range) {
        MoveToUnit(enemy, factor * range, kFreeCellRadius, kNoNumber);
        return;
    }
    const float ex = e.x - m_position.x, ez = e.z - m_position.z;
    if (std::sqrt(ex * ex + ez * ez) < factor * range) PostObjectEvent(kEventEnemyInRange, enemy);
}

// Shared body of ApproachEnemy and ChaseEnemy. The goal's number is the weapon index, its object
// the target, and its point the target when there is no unit.
bool C_RTSTerrainUnit::ApproachEnemyAction(bool chase) {
    const AI::Goal* goal = TopGoal();
    if (!goal) {
        PostMovementEvent(kEventNoPath, false);
        return false;
    }
    // A number that is not finite must not be converted, so it gives weapon 0; an index outside
    // the unit's weapons also becomes 0.
    int weapon = std::isfinite(goal->number) ? static_cast<int>(goal->number) : 0;
    if (weapon < 0 || weapon >= GetMEC().GetNumWeapons()) weapon = 0;
    C_RTSBaseUnit* target = goal->object.GetUnit();
    const vector3<float> point = goal->pos3D;
    const float range = GetWeaponMaxRange(weapon, target);
    // A chase closes in to a fixed distance whatever the weapon; an approach stops at a share of
    // its range, 80 for a range of 100.
    const float stop =
        chase ? ReadConstant("DISTANCE_TO_ENEMY_IN_CHASE", 20.0f) : ReadConstant("APPROACH_ENEMY_FACTOR", 0.8f) * range;
    bool ok;
    if (target) {
        AssignWeaponTarget(weapon, target, nullptr);
        ok = MoveToUnit(target, stop, kFreeCellRadius, kNoNumber);
        // Only an approach to a unit arms the timer behind ApproachUpdate; a chase and a fixed
        // point do without it.
        if (ok && !chase && approachTimer) approachTimer->SetTarget(this);
    } else {
        AssignWeaponTarget(weapon, nullptr, &point);
        vector3<float> aim;
        // The aim point is read back from the weapon, so the target has to be assigned before this
        // line.
        ok = GetWeaponTargetPoint(weapon, &aim) && MoveToPoint(aim, stop, kFreeCellRadius, kNoNumber);
    }
    // A unit already walking to that place goes on; only a way not found is NO_PATH.
    if (!ok && moveKeptWay) ok = true;
    if (!ok) PostMovementEvent(kEventNoPath, false);
    return ok;
}

bool C_RTSTerrainUnit::ApproachEnemy() { return ApproachEnemyAction(false); }
bool C_RTSTerrainUnit::ChaseEnemy() { return ApproachEnemyAction(true); }

// ---- Teleport

bool C_RTSTerrainUnit::Teleport(bool fromGoal, float x, float y, float z, float heading) {
    // Moves the unit at once to another place. With fromGoal the passed coordinates and heading
    // are replaced by the goal's. The height is not tested for being finite, because it is taken
    // from the terrain before the unit is placed.
    vector3<float> target{x, y, z};
    if (fromGoal) {
        const AI::Goal* goal = TopGoal();
        if (!goal) return false;
        target = goal->pos3D;
        heading = goal->number;
    }
    if (!std::isfinite(target.x) || !std::isfinite(target.z)) return false;
    C_Mapa* map = C_Mapa::GetInstancePtr();
    const T_MpPto targetCell = ActionCellAt(target);
    // A goal in the unit's own cell counts as done at once; position and heading stay as they are.
    if (fromGoal && targetCell == cell) {
        signShown = false;
        return true;
    }
    // The unit is taken off the map before the search, so both ways out below must put it back
    // with SetOnMap(true).
    SetOnMap(false);
    teleported = true;
    bool placed = false;
    vector3<float> place = target;
    // A direct call trusts a valid target cell and skips the search. A goal, or a direct call to
    // an invalid cell, must find a place that a path reaches.
    if (!fromGoal && map->IsValidCell(targetCell.x, targetCell.z)) {
        placed = true;
    } else {
        IRTSPathFinder* finder = RTSPathFinder::Get();
        CRandomizer& random = GetRandomizer();
        std::vector<T_MpPto> cells;
        const C_Mapa::T_Footprint f = GetFootprint();
        // The attempts widen step by step: 0 tries the target cell, 1 tries it again with its
        // surroundings prepared, 2 to 5 shift it at random by up to 40 on each axis, 6 to 9 shift
        // it by 40 along one axis, and 10 to 14 go back from the target towards the unit in
        // quarters. Attempt 12 has t = 0.5, the point halfway.
        for (int attempt = 0; attempt < 15 && !placed; ++attempt) {
            T_MpPto candidate = targetCell;
            if (attempt == 1) finder->PrepareSurroundings(targetCell, 40);
            if (attempt >= 2 && attempt <= 5) {
                candidate.x += static_cast<int>(random.GetRandomInt(0, 80)) - 40;
                candidate.z += static_cast<int>(random.GetRandomInt(0, 80)) - 40;
            } else if (attempt >= 6 && attempt <= 9) {
                static constexpr int kOffsets[4][2] = {{40, 0}, {-40, 0}, {0, 40}, {0, -40}};
                candidate.x += kOffsets[attempt - 6][0];
                candidate.z += kOffsets[attempt - 6][1];
            } else if (attempt >= 10) {
                const float t = static_cast<float>(attempt - 10) * 0.25f;
                candidate = ActionCellAt(target + (m_position - target) * t);
            }
            // From attempt 2 on the candidate is a guess that may lie on blocked ground, so it is
            // moved to a passable cell near it; finding none uses up the attempt.
            if (attempt >= 2) {
                C_Mapa::T_Cell near;
                if (!map->FindNearestPassableCell({candidate.x, candidate.z}, f, kFreeCellRadius, &near, false)) continue;
                candidate = {near.x, near.z};
            }
            if (!finder->FindPathDirect(cell, candidate, f, this, &cells)) continue;
            place = m_position;
            // The path is read from its end, so the unit lands on the cell nearest the candidate
            // where its footprint fits. If no cell fits, place stays the unit's present position
            // and the teleport still counts as done.
            for (auto it = cells.rbegin(); it != cells.rend(); ++it)
                if (map->IsAreaPassable(it->x, it->z, f, true, this, false)) {
                    place = {static_cast<float>(it->x), 0.0f, static_cast<float>(it->z)};
                    break;
                }
            placed = true;
        }
    }
    if (!placed) {
        SetOnMap(true);
        signShown = false;
        return false;
    }
    place.y = map->GetTerrainHeight(place.x, place.z);
    // An amphibious unit rests on the water surface where the ground lies below it.
    if (footprintAmphibious) place.y = std::max(place.y, map->GetWaterHeight());
    SetPosition(place, true);
    if (heading != kNoNumber && std::isfinite(heading)) {
        // fmod keeps the sign of its input, so a heading of -1 needs a full turn added to come
        // into 0 to two pi, giving about 5.28. kNoNumber leaves the heading untouched.
        float h = std::fmod(heading, kTwoPi);
        if (h < 0.0f) h += kTwoPi;
        SetHeading(h);
        wantedHeading = h;
        if (IsHost()) networkHeading = h;
    }
    // The movement targets are set to the new place, otherwise they would still point to the way
    // from the old one. This must follow SetPosition, as it reads the position just set.
    nextPoint = destinationPoint = m_position;
    nextCell = destinationCell = requestedCell = cell;
    SetOnMap(true);
    signShown = false;
    return true;
}

// ---- Alarms and probes

void C_RTSTerrainUnit::AlertUnitsAboutShot(int weapon, int eventType) {
    vector3<float> point;
    if (!GetWeaponTargetPoint(weapon, &point)) return;
    const float range = GetWeaponMaxRange(weapon, nullptr);
    const float tx = point.x - m_position.x, tz = point.z - m_position.z;
    if (tx * tx + tz * tz > range * range) return;
    const int radius = static_cast<int>(ReadConstant("ALERT_UNITS_ABOUT_BULLET_DISTANCE", 30.0f));
    std::vector<CRTSBaseObject*> around;
    C_Mapa::GetInstancePtr()->GetUnitsInRadius(point.x, point.z, radius, &around);
    std::sort(around.begin(), around.end(), [](const CRTSBaseObject* a, const CRTSBaseObject* b) { return a->GetId() < b->GetId(); });
    for (CRTSBaseObject* o : around) {
        C_RTSTerrainUnit* u = dynamic_cast<C_RTSTerrainUnit*>(o);
        if (!u || u == this || !u->footprintInfantry || u->IsDestroyed() || !u->IsAutonomousModel()) continue;
        if (!u->CanSeeUnitInCone(this, 3.14159265f)) continue;
        const float dx = m_position.x - u->m_position.x, dz = m_position.z - u->m_position.z;
        const float d = std::sqrt(dx * dx + dz * dz);
        // The distance is that between shooter and listener, and it must lie within the reach of
        // both. At 60 with a weapon range of 100, a listener whose engage range is 50 is passed
        // over.
        if (d >= range || u->GetEngageRangeValue() < d) continue;
        PostAlertEvent(u, eventType, point, weapon);
    }
}

// Gives the first other terrain unit on the line, or null. Returning false from the callback ends
// the walk.
C_RTSTerrainUnit* C_RTSTerrainUnit::TraceLine(const vector3<float>& from, const vector3<float>& to, bool flag, int limit) {
    (void)flag;
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    C_RTSTerrainUnit* hit = nullptr;
    int visited = 0;
    C_Mapa::WalkLine(static_cast<int>(from.x), static_cast<int>(from.z), static_cast<int>(to.x), static_cast<int>(to.z),
                     [&](int x, int z) {
                         // With a limit of 5 five cells are examined and the sixth ends the walk;
                         // a limit of 0 or less means none.
                         if (limit > 0 && ++visited > limit) return false;
                         // Something that is not a terrain unit casts to null, so the line passes
                         // through it and goes on.
                         if (CRTSBaseObject* other = map->FindOtherUnit(x, z, this))
                             hit = dynamic_cast<C_RTSTerrainUnit*>(other);
                         return hit == nullptr;
                     });
    return hit;
}

void C_RTSTerrainUnit::TriggerMine(CRTSBaseObject* object) {
    // Clients do not set mines off themselves.
    if (IsClient() || !object || object->GetObjectKind() != 2) return;
    SetOffMine(object);
}

void C_RTSTerrainUnit::SetOffMine(CRTSBaseObject* object) {
    CRTSMine* mine = dynamic_cast<CRTSMine*>(object);
    if (!mine || mine->IsSetOff() || !RTSObjectManager::IsCreated()) return;
    // The layer's own side and its allies walk over it.
    const RTSArmy* army = GetArmy();
    // A unit without an army sets nothing off, since there is no side to judge the mine by.
    if (!army || !army->IsEnemy(mine->GetData().armyId)) return;
    RTSMines::SetOff(mine, C_RTSBaseUnit::Now());
}

// ---- Groups

void C_RTSTerrainUnit::LeaveAllGroups() {
    // The groups forget the unit themselves (they hold ids); the unit forgets them.
    groups.clear();
}

void C_RTSTerrainUnit::DropFromGroups() {
    // The dead are let go by every group that holds them, so a general or a formation counts and
    // centres on the living only; a group that does not drop itself from the list is dropped here.
    while (!groups.empty()) {
        // The pointer is copied because RemoveUnit may change the list. IsLive is asked before the
        // group is used, and RemoveGroup must take the entry out in every pass or the loop would
        // not end.
        RTSUnitGroup* group = groups.back();
        if (RTSUnitGroup::IsLive(group)) group->RemoveUnit(static_cast<C_RTSBaseUnit*>(this));
        RemoveGroup(group);
    }
}

int C_RTSTerrainUnit::GetGroupId() const {
    (void)groups;
    return -1;
}

// ---- Stepping down from a vehicle

vector3<float> C_RTSTerrainUnit::ChooseDropCell(float vehicleHeading, int passengers, float semiAngle, float distance) {
    C_Mapa* map = C_Mapa::GetInstancePtr();
    float own[3];
    map->CellToWorld({cell.x, cell.z}, true, own);
    const vector3<float> fallback{own[0], own[1], own[2]};
    if (!std::isfinite(vehicleHeading) || !std::isfinite(semiAngle) || !std::isfinite(distance) || passengers < 0)
        return fallback;
    // The opposite of the vehicle's heading, brought into 0 to two pi.
    float behind = std::fmod(vehicleHeading + 3.14159265f, kTwoPi);
    if (behind < 0.0f) behind += kTwoPi;
    float lo, hi;
    // The arc lies on the side of the rear that the soldier faces. With the rear at 180 degrees
    // and semiAngle 60 degrees, a soldier facing 200 gets 180 to 240, one facing 90 gets 120 to
    // 180, and one facing exactly 180 gets 150 to 210.
    if (m_heading == behind) {
        lo = behind - semiAngle * 0.5f, hi = behind + semiAngle * 0.5f;
    } else if (m_heading > behind) {
        lo = behind, hi = behind + semiAngle;
    } else {
        lo = behind - semiAngle, hi = behind;
    }
    constexpr float kDegrees = 57.29578f;
    // Rounding inwards keeps the drawn whole degree inside the arc. An arc from 150.4 to 150.8
    // holds no whole degree, 151 against 150, and then its lower end is used.
    const int loDeg = static_cast<int>(std::ceil(lo * kDegrees)), hiDeg = static_cast<int>(std::floor(hi * kDegrees));
    const float first = hiDeg >= loDeg
                            ? static_cast<float>(static_cast<int>(GetRandomizer().GetRandomInt(0, static_cast<std::uint32_t>(hiDeg - loDeg))) + loDeg) / kDegrees
                            : lo;
    const C_Mapa::T_Footprint f = GetFootprint();
    // The random direction is tried first, then both ends of the arc; the first with a valid cell
    // and a passable straight line to it wins.
    for (float a : {first, lo, hi}) {
        // The distance grows with the number of passengers, so 3 at a distance of 2 gives 6. With
        // 0 the target is the soldier's own place.
        const float reach = static_cast<float>(passengers) * distance;
        const vector3<float> p{m_position.x + std::sin(a) * reach, 0.0f, m_position.z + std::cos(a) * reach};
        const C_Mapa::T_Cell target = C_Mapa::CellOf(p.x, p.z);
        C_Mapa::T_Cell last;
        if (!map->IsValidCell(target.x, target.z)) continue;
        if (!map->IsStraightLinePassable(m_position.x, m_position.z, target, f, &last, false)) continue;
        float centre[3];
        map->CellToWorld(target, true, centre);
        return {centre[0], centre[1], centre[2]};
    }
    // No way out on the arc: the soldier steps down where it sits.
    return fallback;
}
