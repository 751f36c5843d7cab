// Small rules the engineer and the medic share: whom they count as friends, where they turn to,
// and the search for the nearest unit that needs them.
#pragma once

#include <functional>

#include "Comun/Vector.h"

class C_RTSBaseUnit;
class C_RTSInfantryUnit;
class C_RTSTerrainUnit;
namespace AI {
struct Goal;
}

namespace infantrykinds {

// The heading from a towards b, atan2(x, z) in [0, 2 pi).
float HeadingTo(const vector3<float>& from, const vector3<float>& to);
// The same army, or an army the unit's army counts as an ally.
bool IsAlliedWith(const C_RTSBaseUnit& unit, const C_RTSBaseUnit& other);
// The living terrain unit on the cells within range cells of the seeker's cell (x-major, cells off
// the map skipped) that the test accepts, nearest by cell centres to the seeker's cell centre; the
// first found wins a tie. Never the seeker himself; null when none.
C_RTSBaseUnit* FindNearestPatient(const C_RTSTerrainUnit& seeker, int range,
                                  const std::function<bool(const C_RTSTerrainUnit&)>& accepts);

// Whom a worker (engineer, medic) cares for: the unit class, the goal that names the unit, the
// unit states that put it out of his reach, the posture he works in and his search constants.
struct T_CareKind {
    int unitClass;
    int goalType;
    bool (*outOfReach)(int state);
    int posture;
    const char* rangeName;
    const char* factorName;
};

// The nearest allied unit of the kind in reach below the factor's share of full life; null none.
C_RTSBaseUnit* FindUnitToCare(const C_RTSTerrainUnit& worker, const T_CareKind& kind, int range, float factor);
// The care goal on top names a unit of the kind now out of reach.
bool IsGoalUnitOutOfReach(const AI::Goal* goal, const T_CareKind& kind);
// The care interaction's partner when he can still be cared for; null (the worker then reports
// FINISHED_INTERACTION) when he is gone, dead, whole or out of reach.
C_RTSTerrainUnit* CarePartner(C_RTSTerrainUnit* partner, const C_RTSBaseUnit& worker, const T_CareKind& kind);
// The distance part of a care step: beyond reach the worker reports INTERACTION_OUT_OF_RANGE and
// false comes back; within the start distance he takes his posture, or, in it, faces the unit.
bool CareRangeStep(C_RTSInfantryUnit& worker, C_RTSTerrainUnit& target, float start, float finish,
                   const T_CareKind& kind);

}  // namespace infantrykinds
