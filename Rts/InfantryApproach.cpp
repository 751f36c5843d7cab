// A soldier's walk to what he means to use: the nearest door of a building, the back of a
// transport he will board, or any other unit (the ground unit's walk). The interaction timer keeps
// the walk up to date while the partner moves.
#include <cmath>

#include "Rts/BattleUnits.h"
#include "Rts/InfantryActionLinks.h"
#include "Rts/InfantryTransport.h"
#include "Rts/InfantryUnit.h"
#include "Rts/Building.h"
#include "Rts/ScenarioObjects.h"
#include "Rts/UnitAIModel.h"

namespace {

// The goal that walks a soldier to a transport he boards.
constexpr int kGoalGetOnTransport = 27;
constexpr float kApproachTwoPi = 6.2831853f;

float ApproachHeading(float x, float z) {
    float h = std::atan2(x, z);
    if (h < 0.0f) h += kApproachTwoPi;
    return h;
}

// Where a soldier walks to board: the vehicle's drop cell with the heading toward the vehicle, or
// the cell of its rear point with no heading and a wide search.
struct T_ApproachTarget {
    T_MpPto cell{-1, -1};
    int radius = 0;
    float heading = kNoNumber;
};

T_ApproachTarget TransportApproachTarget(const T_TransportView& vehicle) {
    T_ApproachTarget target;
    C_Mapa::T_Cell drop;
    if (FindTransportDropCell(vehicle, &drop)) {
        target.cell = {drop.x, drop.z};
        const float cx = static_cast<float>(drop.x) + 0.5f, cz = static_cast<float>(drop.z) + 0.5f;
        target.heading = ApproachHeading(vehicle.position.x - cx, vehicle.position.z - cz);
        return target;
    }
    const float rx = vehicle.position.x - std::sin(vehicle.heading) * vehicle.halfLength;
    const float rz = vehicle.position.z - std::cos(vehicle.heading) * vehicle.halfLength;
    target.cell = {static_cast<std::int32_t>(std::floor(rx)), static_cast<std::int32_t>(std::floor(rz))};
    target.radius = C_RTSTerrainUnit::kFreeCellRadius;
    return target;
}

}  // namespace

void C_RTSInfantryUnit::StartApproachInteraction() {
    const AI::UnitAIModel* ai = GetAIModel();
    const AI::Goal* goal = ai ? ai->GetTopGoal() : nullptr;
    CRTSBaseObject* object = goal ? goal->object.Get() : nullptr;
    C_RTSBaseUnit* truck = goal && goal->type == kGoalGetOnTransport ? RTSCasts::GetTransportVehicleUnit(object) : nullptr;
    C_RTSBuilding* house = RTSCasts::GetBuilding(object);
    if (!truck && !house) {
        ApproachInteractionAction();
        return;
    }
    T_ApproachTarget target;
    if (house) {
        int cx = -1, cz = -1;
        vector3<float> doorPoint, normal;
        const int door = house->GetDoorToEnter(GetPositionVector(), this, &cx, &cz, &doorPoint, &normal);
        SetDoor(door);
        if (buildingDoor < 0) {
            PostInfantryActionEvent(*this, infantryevents::kCantEnterBuilding, house, GetPositionVector());
            return;
        }
        target.cell = {cx, cz};
        target.heading = ApproachHeading(-normal.x, -normal.z);
    } else {
        target = TransportApproachTarget(ViewTransport(*this, truck));
    }
    if (!StartMoveTo(target.cell, target.radius, target.heading)) {
        PostMovementEvent(kEventNoPath, false);
        return;
    }
    if (interactionTimer) interactionTimer->SetTarget(this);
}

void C_RTSInfantryUnit::ApproachInteraction() {
    const AI::UnitAIModel* ai = GetAIModel();
    if (!ai || !ai->HasGoals()) return;
    const AI::Goal* goal = ai->GetTopGoal();
    CRTSBaseObject* object = goal->object.Get();
    C_RTSBaseUnit* truck = RTSCasts::GetTransportVehicleUnit(object);
    C_RTSBuilding* house = RTSCasts::GetBuilding(object);
    if (!truck && !house) {
        C_RTSTerrainUnit::ApproachInteraction();
        RequestPosture(INFANTRY_PS_STANDING, 0);
        return;
    }
    if (object->IsDead()) {
        PostInfantryActionEvent(*this, infantryevents::kFinishedInteraction, object, GetPositionVector());
        return;
    }
    if (house) {
        int cx = -1, cz = -1;
        vector3<float> doorPoint, normal;
        const int door = house->GetDoorToEnter(GetPositionVector(), this, &cx, &cz, &doorPoint, &normal);
        if (door < 0 || door == buildingDoor) return;
        if (StartMoveTo({cx, cz}, 0, ApproachHeading(-normal.x, -normal.z))) SetDoor(door);
        return;
    }
    if (!truck->IsMoving()) return;
    const T_TransportView view = ViewTransport(*this, truck);
    C_Mapa::T_Cell drop;
    if (!FindTransportDropCell(view, &drop)) return;
    const float cx = static_cast<float>(drop.x) + 0.5f, cz = static_cast<float>(drop.z) + 0.5f;
    StartMoveTo({drop.x, drop.z}, kFreeCellRadius, ApproachHeading(view.position.x - cx, view.position.z - cz));
}
