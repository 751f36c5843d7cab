#include "Rts/InfantryKindRules.h"

#include <cmath>
#include <vector>

#include "Rts/Mapa.h"
#include "Rts/RTSArmy.h"
#include "Rts/TerrainUnit.h"

namespace infantrykinds {

float HeadingTo(const vector3<float>& from, const vector3<float>& to) {
    constexpr float kTwoPi = 6.28318530717958f;
    float heading = std::atan2(to.x - from.x, to.z - from.z);
    if (heading < 0.0f) heading += kTwoPi;
    return heading >= kTwoPi ? 0.0f : heading;
}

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

}  // namespace infantrykinds
