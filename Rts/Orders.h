// Orders for battle units and the slots a group takes when it moves in formation. The units'
// own order handling (their AI) builds on this: for now a unit walks to the point it is sent to
// and stops when told.
#pragma once

#include <cstdint>
#include <vector>

#include "Comun/Vector.h"
#include "Rts/UnitAIModel.h"

class C_RTSBaseUnit;


// Hands the order to the unit (its SetOrder): false for a null, destroyed or carried unit.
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
