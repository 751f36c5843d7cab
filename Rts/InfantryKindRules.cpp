/*
 * Picks the unit a caring soldier should work on and decides, step by step, whether the work can
 * go on. T_CareKind carries what differs between workers, so the functions take it as a parameter.
 * FindUnitToCare narrows the cell search of FindNearestPatient to allied, damaged units of the
 * right class. CarePartner and CareRangeStep test the chosen unit again, since it may have died,
 * healed or moved meanwhile.
 */
#include "Rts/InfantryKindRules.h"

#include <cmath>
#include <vector>

#include "Rts/BattleUnits.h"
#include "Rts/Heading.h"
#include "Rts/Mapa.h"
#include "Rts/RTSArmy.h"
#include "Rts/TerrainUnit.h"
#include "Rts/UnitAIModel.h"

namespace infantrykinds {

float HeadingTo(const vector3<float>& from, const vector3<float>& to) { return HeadingBetween(from, to); }

// Only the first unit's army is asked, so the alliance need not be mutual. A unit without an army
// is allied only with its own army id.
bool IsAlliedWith(const C_RTSBaseUnit& unit, const C_RTSBaseUnit& other) {
    if (unit.GetArmyId() == other.GetArmyId()) return true;
    const RTSArmy* army = unit.GetArmy();
    return army && army->IsAlly(other.GetArmyId());
}

C_RTSBaseUnit* FindNearestPatient(const C_RTSTerrainUnit& seeker, int range,
                                  const std::function<bool(const C_RTSTerrainUnit&)>& accepts) {
    if (range < 0) return nullptr;
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    const vector3<float>& at = seeker.GetPositionVector();
    const int cx = static_cast<int>(at.x), cz = static_cast<int>(at.z);
    C_RTSBaseUnit* best = nullptr;
    float bestDistance = 0.0f;
    std::vector<CRTSBaseObject*> units;
    // The search covers a square, not a circle: range 2 visits 5 by 5 cells, and a unit in a
    // corner, about 2.8 cells away, still counts.
    for (int x = cx - range; x <= cx + range; ++x) {
        for (int z = cz - range; z <= cz + range; ++z) {
            const T_MapCell* cell = map->GetCell(x, z);
            if (!cell || !cell->Has(mapcell::kUnit)) continue;
            units.clear();
            cell->GetUnits(&units);
            for (CRTSBaseObject* object : units) {
                auto* unit = dynamic_cast<C_RTSTerrainUnit*>(object);
                if (!unit || unit == &seeker || unit->IsDead() || !accepts(*unit)) continue;
                // Cells are a metre: the cell centres' distance is the cells' own.
                const float d = std::hypot(static_cast<float>(x - cx), static_cast<float>(z - cz));
                if (!best || d < bestDistance) {
                    best = unit;
                    bestDistance = d;
                }
            }
        }
    }
    return best;
}

C_RTSBaseUnit* FindUnitToCare(const C_RTSTerrainUnit& worker, const T_CareKind& kind, int range, float factor) {
    return FindNearestPatient(worker, range, [&worker, &kind, factor](const C_RTSTerrainUnit& unit) {
        // With a factor of 0.5 the life must be below 50; a unit at exactly 50 is passed over.
        return unit.GetUnitClass() == kind.unitClass && !kind.outOfReach(unit.GetState()) &&
               IsAlliedWith(worker, unit) && unit.GetLife() < factor * 100.0f;
    });
}

bool IsGoalUnitOutOfReach(const AI::Goal* goal, const T_CareKind& kind) {
    const C_RTSBaseUnit* unit = goal ? RTSCasts::GetTerrainUnit(goal->object.Get()) : nullptr;
    const bool careGoal = goal && (goal->type == kind.goalType || goal->number == static_cast<float>(kind.goalType));
    return unit && careGoal && unit->GetUnitClass() == kind.unitClass && kind.outOfReach(unit->GetState());
}

C_RTSTerrainUnit* CarePartner(C_RTSTerrainUnit* partner, const C_RTSBaseUnit& worker, const T_CareKind& kind) {
    if (!partner || partner == &worker || partner->IsDead() || partner->GetLife() >= 100.0f ||
        kind.outOfReach(partner->GetState()))
        return nullptr;
    return partner;
}

bool CareRangeStep(C_RTSInfantryUnit& worker, C_RTSTerrainUnit& target, float start, float finish,
                   const T_CareKind& kind) {
    const vector3<float>& at = worker.GetPositionVector();
    const vector3<float>& there = target.GetPositionVector();
    const float dist = (there - at).Length();
    const bool inPosture = worker.GetPosture() == kind.posture;
    // Two limits keep the worker from wavering: with start 2 and finish 3, at 2.5 a worker already
    // in posture carries on, while one not yet in it reports out of range. At 3 or more both
    // report.
    if (dist >= finish || (dist > start && !inPosture)) {
        AI::Event event(AI::Event::INTERACTION_OUT_OF_RANGE, &worker);
        event.object.Set(&target);
        worker.PostEvent(event);
        return false;
    }
    if (dist < start) {
        // The turn waits for a later call that finds him in posture; true comes back either way.
        if (!inPosture)
            worker.SetPosStatus(kind.posture, 0);
        else
            worker.SetHeading(HeadingTo(at, there));
    }
    return true;
}

}  // namespace infantrykinds
