// Small rules the engineer and the medic share: whom they count as friends, where they turn to,
// and the search for the nearest unit that needs them.
#pragma once

#include <functional>

#include "Comun/Vector.h"

class C_RTSBaseUnit;
class C_RTSTerrainUnit;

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

}  // namespace infantrykinds
