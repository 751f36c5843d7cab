/*
 * Passes orders to units, computes formation slots and sends a whole army to a point.
 * GiveArmyMoveOrder collects the ids of suitable units in a group that lives only for the call,
 * and the group hands out the order. BuildFormationSlots is plain geometry and touches no unit.
 */
#include "Rts/Orders.h"

#include <cmath>

#include "Rts/BattleUnits.h"
#include "Rts/CompoundGroup.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"

bool SetUnitOrder(C_RTSBaseUnit* unit, const AI::Order& order) {
    if (!unit || unit->IsDestroyed() || unit->GetState() == UNIT_STATE_CARRIED) return false;
    unit->SetOrder(order);
    return true;
}

void BuildFormationSlots(int count, const vector3<float>& point, const vector3<float>& direction, float spacing,
                         std::vector<vector3<float>>* slots) {
    slots->clear();
    if (count <= 0) return;
    float fx = direction.x, fz = direction.z;
    const float length = std::sqrt(fx * fx + fz * fz);
    // Also prevents a division by zero below.
    if (length < 0.00001f) {
        fx = 0.0f, fz = 1.0f;
    } else {
        fx /= length, fz /= length;
    }
    // Right of the facing, in the ground plane.
    const float rx = fz, rz = -fx;
    // Seven units give a width of ceil(2.65) = 3 and three rows of 3, 3 and 1.
    const int width = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    const int rows = (count + width - 1) / width;
    slots->reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int row = i / width, column = i % width;
        // The last row is centred on its own count: the seventh unit stands alone in its row, so
        // its across offset is 0.
        const int inRow = row == rows - 1 ? count - row * width : width;
        const float across = (static_cast<float>(column) - static_cast<float>(inRow - 1) * 0.5f) * spacing;
        // Negative for the front rows: with three rows the first gets -spacing, and subtracting it
        // puts that row ahead of the point. Every slot keeps the point's height, not the
        // terrain's.
        const float back = (static_cast<float>(row) - static_cast<float>(rows - 1) * 0.5f) * spacing;
        slots->push_back({point.x + rx * across - fx * back, point.y, point.z + rz * across - fz * back});
    }
}

bool GiveArmyMoveOrder(int armyId, const vector3<float>& point) {
    RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
    const RTSArmy* army = manager->GetArmy(armyId);
    if (!army) return false;
    RTSCompoundGroup group(-1, nullptr);
    for (int id : army->GetUnits()) {
        const C_RTSBaseUnit* unit = manager->GetUnit(id);
        if (!unit || unit->IsDestroyed() || !unit->IsOnMap()) continue;
        if (unit->GetUnitClass() == UNIT_CLASS_INFANTRY || unit->GetUnitClass() == UNIT_CLASS_VEHICLE) group.AddUnit(id);
    }
    if (group.GetCount() == 0) return false;
    AI::Order order(AI::Order::GOTO_POS);
    order.pos3D = point;
    return group.GiveOrder(order);
}
