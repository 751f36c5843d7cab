// Orders for battle units and the slots a group takes when it moves in formation. The units'
// own order handling (their AI) builds on this: for now a unit walks to the point it is sent to
// and stops when told.
#pragma once

#include <cstdint>
#include <vector>

#include "Comun/Vector.h"

class C_RTSBaseUnit;

namespace AI {

enum : int {
    ORDER_NONE = 0,
    ORDER_MOVE = 1,
    ORDER_STOP = 2,
    // Move, engaging on the way: the units' weapons decide that; for now it moves.
    ORDER_ATTACK_MOVE = 3,
};

struct Order {
    int kind = ORDER_NONE;
    vector3<float> point{};
    // The facing at the end of a move; (0, 0, 1) when none is chosen.
    vector3<float> direction{0.0f, 0.0f, 1.0f};
    int targetUnit = -1;
    // The order's target word, shared by aircraft flying one mission.
    std::uint32_t targetWord = 0;
    // A receiver's place in a shared mission; -1 when alone.
    int sequence = -1;
};

}  // namespace AI

// Hands the order to the unit: false for a null, destroyed or carried unit, or an order the unit
// does not understand.
bool SetUnitOrder(C_RTSBaseUnit* unit, const AI::Order& order);

// The ground slots of count units placed around point facing direction: rows across the
// direction, at most ceil(sqrt(count)) wide, spacing apart, the first row in front. A direction
// without length faces +z.
void BuildFormationSlots(int count, const vector3<float>& point, const vector3<float>& direction, float spacing,
                         std::vector<vector3<float>>* slots);
constexpr float kFormationSpacing = 3.0f;

// Sends every active infantry and vehicle unit of the army to the point in formation slots,
// facing the way from the army's centre to the point: how two sides are closed on each other
// without the player. False when the army has no such unit.
bool GiveArmyMoveOrder(int armyId, const vector3<float>& point);
