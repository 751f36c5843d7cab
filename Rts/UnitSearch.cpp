/*
 * Two one-line entry points share a single scan over the object manager's unit list, one stepping
 * up and the other down, and a filter decides which unit ends it. Nothing is kept between calls,
 * so a walk goes on by passing the last result as the next start.
 */
#include "Rts/UnitSearch.h"

#include "Rts/BattleUnits.h"
#include "Rts/ObjectManager.h"

namespace {

constexpr int kStateInsideBuilding = 8;

bool IsCameraTarget(const C_RTSBaseUnit* unit, int army, int unitClass, int unitType, int model) {
    if (!unit || unit->IsDestroyed()) return false;
    const int type = unit->GetUnitType();
    // Gunners, anti-aircraft gunners and drivers go with their gun or vehicle.
    if (type == 7 || type == 8 || type == 9) return false;
    if (army != -1 && unit->GetArmyId() != army) return false;
    if (unitClass != -1 && unit->GetUnitClass() != unitClass) return false;
    if (unitType != -1 && type != unitType) return false;
    if (model != -1 && unit->GetModelNumber() != model) return false;
    if (unit->GetUnitClass() == UNIT_CLASS_INFANTRY && unit->GetState() == kStateInsideBuilding) return false;
    if (const auto* aircraft = dynamic_cast<const C_RTSAirUnit*>(unit); aircraft && !aircraft->IsInMap()) return false;
    return true;
}

int FindUnit(int start, int step, int army, int unitClass, int unitType, int model) {
    const std::vector<C_RTSBaseUnit*>& units = RTSObjectManager::GetInstancePtr()->GetUnits();
    const int count = static_cast<int>(units.size());
    if (count == 0) return -1;
    // A start outside the list, such as -1 or an index left over from a longer list, begins just
    // off one end and does not wrap.
    const bool wrap = start >= 0 && start < count;
    int i = wrap ? start : (step > 0 ? -1 : count);
    for (int visited = 0; visited < count; ++visited) {
        i += step;
        if (i >= count || i < 0) {
            if (!wrap) return -1;
            i = i >= count ? 0 : count - 1;
        }
        // Reaching start again ends the walk before that unit is tested. With 5 units and start 3
        // going up, the visits are 4, 0, 1 and 2.
        if (i == start) return -1;
        if (IsCameraTarget(units[static_cast<std::size_t>(i)], army, unitClass, unitType, model)) return i;
    }
    return -1;
}

}  // namespace

int FindNextUnit(int start, int army, int unitClass, int unitType, int model) {
    return FindUnit(start, 1, army, unitClass, unitType, model);
}

int FindPreviousUnit(int start, int army, int unitClass, int unitType, int model) {
    return FindUnit(start, -1, army, unitClass, unitType, model);
}
