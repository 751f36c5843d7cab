// Giving orders to units and the slots a group takes when it moves in formation. The order record
// is the AI's (Rts/UnitAIModel.h); a unit takes it through C_RTSBaseUnit::SetOrder.
#pragma once

#include <vector>

#include "Comun/Vector.h"
#include "Rts/UnitAIModel.h"

class C_RTSBaseUnit;

// Hands the order to the unit (C_RTSBaseUnit::SetOrder): false for a null, destroyed or carried
// unit.
bool SetUnitOrder(C_RTSBaseUnit* unit, const AI::Order& order);
// A move order (GOTO_POS) to the point, facing direction at the end (its heading as the number);
// a direction without length leaves the number unset.
AI::Order MakeMoveOrder(const vector3<float>& point, const vector3<float>& direction);
// Orders that move a unit to a point: GOTO_POS, GOTO_FORMATION_POS and TELEPORT.
bool IsMoveOrderType(int type);
// The facing an order's number gives, or fallback when it has none.
vector3<float> OrderFacing(const AI::Order& order, const vector3<float>& fallback);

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
