// The soldier's scripted actions around transports and cover: the ride of InfantryTransport.cpp
// run over his own seat fields, and the cover geometry of InfantryCover.cpp.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "Comun/FixedDataManager.h"
#include "Engine/Scene/DynamicObject.h"
#include "Rts/InfantryActionLinks.h"
#include "Rts/InfantryCover.h"
#include "Rts/InfantryUnit.h"
#include "Rts/ObjectManager.h"
#include "Rts/UnitAIModel.h"
#include "Rts/UnitStatus.h"

namespace {

// The vehicle being boarded or left (the action's partner), else the one ridden.
C_RTSBaseUnit* InfantryActionVehicle(const C_RTSInfantryUnit& unit) {
    if (!RTSObjectManager::IsCreated()) return nullptr;
    const UnitInteraction& action = unit.GetInteraction();
    // Kinds 6 and 7 are the interactions started by GetOnTransport and GetOffTransport. Their
    // partner comes first because a soldier still boarding has no transport id until he is given a
    // seat. A negative id gives no vehicle.
    const int id = (action.kind == 6 || action.kind == 7) && action.partner >= 0 ? action.partner : unit.GetTransportId();
    return id >= 0 ? RTSObjectManager::GetInstancePtr()->GetUnit(id) : nullptr;
}

// Runs one step of the ride over the soldier's fields and stores them back.
template <typename Step>
auto WithTransportRide(C_RTSInfantryUnit& unit, Step&& step) {
    // The ride is built anew for each step, so nothing in it lasts except the state loaded here
    // and saved below.
    CRTSTransportRide ride(GetInfantryTransportConstants());
    ride.GetState() = CInfantryActionAccess::LoadRide(unit);
    CInfantryTransportRider rider(unit);
    // The view is taken before the step runs, so it does not show what the step itself changes on
    // the vehicle.
    const T_TransportView vehicle = ViewTransport(unit, InfantryActionVehicle(unit));
    // The result is kept in a variable while the state is saved, so a step must return a value.
    // That is why steps with nothing to report return true.
    auto result = step(ride, rider, vehicle);
    CInfantryActionAccess::SaveRide(unit, ride.GetState());
    return result;
}

}  // namespace

// Besides answering, it leaves the point found in the AI model's coverPoint. Without a model the
// answer is still true, but the point is not kept. When no cover lies within the limit, the old
// coverPoint stays.
bool C_RTSInfantryUnit::ExistsCoverPoint(CRTSBaseObject* threat) {
    if (!threat) return false;
    vector3<float> at;
    threat->GetPosition(&at.x, &at.y, &at.z);
    vector3<float> cover;
    if (!FindCoverPoint(GetPositionVector(), at, GetInfantryTransportConstants().maxDistanceToCoverObject, &cover))
        return false;
    if (AI::UnitAIModel* model = GetAIModel()) model->coverPoint = cover;
    return true;
}

void C_RTSInfantryUnit::TakeCover() {
    const AI::UnitAIModel* model = GetAIModel();
    const AI::Goal* goal = model ? model->GetTopGoal() : nullptr;
    // The goal's coordinates are cut to whole numbers towards zero: 12.9 becomes 12 and -3.7
    // becomes -3.
    const bool started = goal && StartMoveTo({static_cast<std::int32_t>(goal->pos3D.x), static_cast<std::int32_t>(goal->pos3D.z)},
                                             30, kNoNumber);
    // Posted when there is no goal or the move is refused, so the AI hears of it at once instead
    // of waiting for a move that never began.
    if (!started) PostInfantryActionEvent(*this, 1, nullptr, GetPositionVector());
}

// Tries a short sidestep from the threat named by the top goal. The random draw comes before the
// other tests, so each call uses up one number even for a soldier who cannot dodge.
void C_RTSInfantryUnit::AvoidBullet() {
    const AI::UnitAIModel* model = GetAIModel();
    const AI::Goal* goal = model ? model->GetTopGoal() : nullptr;
    CRTSBaseObject* threat = goal ? goal->object.Get() : nullptr;
    // One time in three, and only for a standing rifleman.
    const bool able = RandomInt(0, 2) == 0 && threat && GetWeaponCount() > 0 && GetPosture() == INFANTRY_PS_STANDING &&
                      !IsMachinegunner() && !IsAntitank() && !IsMortarUnit();
    bool moved = false;
    if (able) {
        T_AvoidBulletThreat side;
        threat->GetPosition(&side.position.x, &side.position.y, &side.position.z);
        // The goal can be used without a test here, because a threat is found only through a goal.
        side.goalPosition = goal->pos3D;
        side.vehicle = RTSCasts::GetVehicleUnit(threat) != nullptr;
        // Two candidate steps: the second is tried only if the move to the first is refused.
        vector3<float> first, second;
        if (ChooseAvoidBulletSteps(GetPositionVector(), side, GetInfantryTransportConstants().distanceToAvoidBullet, &first,
                                   &second))
            moved = MoveToPoint(first, 0.0f, 30, kNoNumber) || MoveToPoint(second, 0.0f, 30, kNoNumber);
    }
    if (!moved) PostInfantryActionEvent(*this, 1, nullptr, GetPositionVector());
}

void C_RTSInfantryUnit::ChangePosStatus() {
    const AI::UnitAIModel* model = GetAIModel();
    const AI::Goal* goal = model ? model->GetTopGoal() : nullptr;
    // Converting a NaN or an infinity to int is undefined, so such a number leaves the status as
    // it is. A finite one loses its fraction: 2.9 becomes 2.
    if (goal && std::isfinite(goal->number)) SetPosStatus(static_cast<int>(goal->number), 0);
}

void C_RTSInfantryUnit::WaitToAttack() {
    waitingToAttack = true;
    // The start is stamped with the unit's clock, so the length of the wait has to be measured
    // against the same clock.
    waitToAttackStart = ClockNow();
}

void C_RTSInfantryUnit::TurnBack() { RotateY(std::numbers::pi_v<float>, 0); }

void C_RTSInfantryUnit::GetOnTransport() {
    const AI::UnitAIModel* model = GetAIModel();
    const AI::Goal* goal = model ? model->GetTopGoal() : nullptr;
    C_RTSTransportVehicleUnit* truck = goal ? RTSCasts::GetTransportVehicleUnit(goal->object.Get()) : nullptr;
    float reach = GetInfantryTransportConstants().maxDistGetOnTransport;
    // Distance is measured to the truck's centre, so half its length is added: 3 metres plus half
    // of a 6 metre truck gives a reach of 6.
    if (truck && truck->GetRecord()) reach += truck->GetRecord()->dimz * 0.5f;
    // If the goal names no transport or the interaction is refused, the finished event is posted
    // at once, so the goal does not wait for a boarding that never began.
    if (!truck || !StartInteraction(6, truck, reach, reach))
        PostInfantryActionEvent(*this, infantryevents::kFinishedInteraction, nullptr, GetPositionVector());
}

void C_RTSInfantryUnit::GetOffTransport() {
    const AI::UnitAIModel* model = GetAIModel();
    const AI::Goal* goal = model ? model->GetTopGoal() : nullptr;
    C_RTSTransportVehicleUnit* truck = goal ? RTSCasts::GetTransportVehicleUnit(goal->object.Get()) : nullptr;
    if (!truck || !StartInteraction(7, truck, 0.0f, 0.0f))
        PostInfantryActionEvent(*this, infantryevents::kFinishedInteraction, nullptr, GetPositionVector());
}

void C_RTSInfantryUnit::ControlGetOnTransport() {
    WithTransportRide(*this, [&](CRTSTransportRide& ride, CInfantryTransportRider& rider, const T_TransportView& v) {
        if (!v.object) return false;
        const vector3<float> at = GetPositionVector();
        // Measured on the ground plane; a difference in height does not count.
        const float distance = std::hypot(at.x - v.position.x, at.z - v.position.z);
        const float range = ride.GetConstants().maxDistGetOnTransport + v.halfLength;
        const bool going = ride.ControlGetOnTransport(rider, v, distance, range, InfantryActionFrameMs());
        // Having a seat is what ties him to the vehicle. From then on InfantryActionVehicle finds
        // it even after the interaction has ended.
        if (ride.GetState().seat >= 0) SetTransportId(v.object->GetId());
        return going;
    });
}

void C_RTSInfantryUnit::ControlGetOffTransport() {
    WithTransportRide(*this, [&](CRTSTransportRide& ride, CInfantryTransportRider& rider, const T_TransportView& v) {
        ride.ControlGetOffTransport(rider, v, InfantryActionFrameMs());
        // He stays tied to the vehicle until the ride has cleared his seat, so a descent lasting
        // several frames keeps finding it.
        if (ride.GetState().seat < 0) SetTransportId(-1);
        return true;
    });
}

bool C_RTSInfantryUnit::GetOffStep() {
    return WithTransportRide(*this, [&](CRTSTransportRide& ride, CInfantryTransportRider& rider, const T_TransportView& v) {
        return ride.GetOffStep(rider, v, InfantryActionFrameMs());
    });
}

bool C_RTSInfantryUnit::SitAboard() {
    return WithTransportRide(*this, [&](CRTSTransportRide& ride, CInfantryTransportRider& rider, const T_TransportView&) {
        return ride.SitAboard(rider, InfantryActionFrameMs());
    });
}

void C_RTSInfantryUnit::ControlAboard(float damageFraction, bool vehicleDestroyed) {
    SyncNetworkState();
    // Read before the ride step, which may change the current action; the same answer is used
    // again further down.
    const bool leaving = GetCurrentAction() == 7;
    WithTransportRide(*this, [&](CRTSTransportRide& ride, CInfantryTransportRider& rider, const T_TransportView& view) {
        // The view is const, so a copy takes the caller's word on destruction as well. Either
        // source is enough to treat the vehicle as destroyed.
        T_TransportView v = view;
        v.destroyed = v.destroyed || vehicleDestroyed;
        ride.ControlAboard(rider, v, damageFraction, leaving, InfantryActionFrameMs());
        return true;
    });
    // With the vehicle gone the tie is cut, and the work for a seated soldier below is skipped.
    if (vehicleDestroyed) {
        SetTransportId(-1);
        return;
    }
    // The step above may have taken him out of the ABOARD state, so it is read again here.
    if (GetState() != T_UnitStatus::ABOARD) return;
    // Runs only after the first step has saved its state, because it loads the fields again for a
    // ride of its own. Nested inside that step, its changes would be overwritten by the outer
    // save.
    if (leaving) ControlGetOffTransport();
    if (StateAllowsAnimationChoice()) SelectAnimation();
    ControlPosture();
}

vector3<float> C_RTSInfantryUnit::ChooseDropPoint() {
    return WithTransportRide(*this, [&](CRTSTransportRide& ride, CInfantryTransportRider& rider, const T_TransportView& v) {
        return ride.ChooseDropPoint(rider, v);
    });
}

// Makes the body and the carried objects fully opaque. The objects are also switched visible, but
// the body's own visibility is left alone.
void C_RTSInfantryUnit::ResetOpacity() {
    if (CDynamicObject* body = GetModel()) body->SetAlpha(1.0f);
    for (int i = 0; i < kExternalObjects; ++i) {
        if (CDynamicObject* object = GetExternalObject(i)) {
            object->SetAlpha(1.0f);
            object->SetVisible(true);
        }
    }
}

void C_RTSInfantryUnit::StopMoving() { Stop(); }
