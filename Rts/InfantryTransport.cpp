/*
 * Takes a soldier through a ride in a transport: he fades out and sits down, is placed on the seat
 * each frame while he shares the vehicle's damage, then fades out again, is set down behind it and
 * fades in. The phases hand over through the rider's unit state and the small ride state kept
 * here, so each call does one frame's work and returns. The vehicle's seat list is updated along
 * the way, and outcomes are reported as events to the rider's or the vehicle's AI.
 */
#include "Rts/InfantryTransport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "Engine/Scene/DynamicObject.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kDegree = kPi / 180.0f;
// The ring of cells searched behind a transport for a free one.
constexpr int kDropSearchRadius = 3;

float Wrap(float h) {
    // fmod keeps the sign, so a negative angle needs one more turn: -0.785 becomes 5.498.
    h = std::fmod(h, 2.0f * kPi);
    return h < 0.0f ? h + 2.0f * kPi : h;
}

vector3<float> Rotate(const _TQUATERNION& q, const vector3<float>& v) {
    // v + 2w (u x v) + 2 u x (u x v)
    const vector3<float> u{q.x, q.y, q.z};
    // t is twice u x v, which reduces the formula to v + w t + u x t. It holds for a unit
    // quaternion only.
    const vector3<float> t{2.0f * (u.y * v.z - u.z * v.y), 2.0f * (u.z * v.x - u.x * v.z), 2.0f * (u.x * v.y - u.y * v.x)};
    return {v.x + q.w * t.x + (u.y * t.z - u.z * t.y), v.y + q.w * t.y + (u.z * t.x - u.x * t.z),
            v.z + q.w * t.z + (u.x * t.y - u.y * t.x)};
}

}  // namespace

// ---- Shared helpers

float ShareVehicleDamage(float life, float fraction) {
    // Written as a negation so that a life that is not a number is also returned unchanged.
    // Otherwise life 80 with a fraction of 0.25 leaves 60, and a fraction of 1 leaves 1.
    if (!(life > 1.0f) || !std::isfinite(fraction) || fraction <= 0.0f) return life;
    return std::max(1.0f, life - life * std::min(fraction, 1.0f));
}

bool FindTransportDropCell(const T_TransportView& vehicle, C_Mapa::T_Cell* cell) {
    C_Mapa* map = C_Mapa::GetInstancePtr();
    // The search starts one unit beyond the rear: heading 0 faces +z, so a vehicle at z 50 with
    // half length 3 gives z 46.
    const float back = vehicle.halfLength + 1.0f;
    const float x = vehicle.position.x - std::sin(vehicle.heading) * back;
    const float z = vehicle.position.z - std::cos(vehicle.heading) * back;
    if (!map->IsInsideMap(x, z)) return false;
    const C_Mapa::T_Footprint footprint{1, true, false};
    return map->FindNearestPassableCell(C_Mapa::CellOf(x, z), footprint, kDropSearchRadius, cell, false);
}

// ---- The ride

bool CRTSTransportRide::Fade(IRTSTransportRider& rider, float target, std::uint32_t frameMs) const {
    // The speed is opacity per second: at 2, a 50 ms frame changes it by 0.1. Clamping lands
    // exactly on the target, which makes the equality test below reliable.
    const float step = m_constants.transportFadeSpeed * static_cast<float>(frameMs) * 0.001f;
    float opacity = rider.GetOpacity();
    opacity = opacity < target ? std::min(target, opacity + step) : std::max(target, opacity - step);
    rider.SetOpacity(opacity);
    return opacity == target;
}

bool CRTSTransportRide::ControlGetOnTransport(IRTSTransportRider& rider, const T_TransportView& vehicle, float distance,
                                              float range, std::uint32_t frameMs) {
    if (rider.IsNetworkClient() || !vehicle.seats) return true;
    // A full vehicle still accepts a soldier who is already boarding, since his own seat may be
    // the one that filled it.
    if (vehicle.destroyed || (vehicle.seats->IsFull() && !m_state.boarding)) {
        rider.ResetOpacity();
        m_state.boarding = false;
        rider.PostRiderEvent(E_TransportEvent::FinishedInteraction, vehicle.object, rider.GetRiderPosition());
        return false;
    }
    // Once he has a seat the distance no longer matters; the fade runs to its end and the action
    // finishes with both sides told.
    if (m_state.boarding) {
        if (!SitAboard(rider, frameMs)) return true;
        rider.PostRiderEvent(E_TransportEvent::OnTransport, vehicle.object, rider.GetRiderPosition());
        rider.PostVehicleEvent(vehicle.object, E_TransportEvent::OnTransport);
        m_state.boarding = false;
        return false;
    }
    if (distance < range) {
        // The seat is taken before the fade begins, so nobody else can claim it meanwhile. A
        // negative seat is a refusal and ends the action.
        const int seat = vehicle.seats->AddPassenger(rider.GetRiderId());
        if (seat < 0) {
            rider.ResetOpacity();
            rider.PostRiderEvent(E_TransportEvent::FinishedInteraction, vehicle.object, rider.GetRiderPosition());
            return false;
        }
        m_state.seat = seat;
        rider.SetRiderState(RIDE_UNIT_STATE_BOARDING);
        m_state.boarding = true;
        m_state.placedAboard = false;
        rider.LeaveSelection();
        return true;
    }
    // Too far away, the action stays alive and the AI is told.
    rider.PostRiderEvent(E_TransportEvent::InteractionOutOfRange, vehicle.object, rider.GetRiderPosition());
    return true;
}

bool CRTSTransportRide::SitAboard(IRTSTransportRider& rider, std::uint32_t frameMs) {
    const bool client = rider.IsNetworkClient();
    if (!client && !Fade(rider, 0.0f, frameMs)) return false;
    rider.RequestPosture(kSittingAnimation);
    rider.SetRiderState(RIDE_UNIT_STATE_ABOARD);
    rider.PlayAnimation(kSittingAnimation, 0);
    return true;
}

void CRTSTransportRide::ControlAboard(IRTSTransportRider& rider, const T_TransportView& vehicle, float fraction,
                                      bool leaving, std::uint32_t frameMs) {
    const int state = rider.GetRiderState();
    if (vehicle.destroyed) {
        if (state != RIDE_UNIT_STATE_ABOARD && state != RIDE_UNIT_STATE_BOARDING) return;
        rider.ResetOpacity();
        rider.SetRiderState(RIDE_UNIT_STATE_IDLE);
        // A draw from 0 to 90 becomes -45 to 45 degrees; a draw of 10 gives -35, stored as 325.
        const int degrees = static_cast<int>(rider.RideRandom(0, 90)) - 45;
        rider.SetRiderHeading(Wrap(static_cast<float>(degrees) * kDegree));
        rider.PlayAnimation(static_cast<int>(rider.RideRandom(kFirstImpactAnimation, kLastImpactAnimation)), 0);
        if (vehicle.seats) vehicle.seats->RemovePassenger(rider.GetRiderId());
        m_state = {};
        // The hit comes last, when he has already left the seat and the ride state is cleared.
        rider.HitRider(-100.0f, vehicle.position);
        return;
    }
    if (state != RIDE_UNIT_STATE_ABOARD) return;
    // Done once per ride. The orientation has to be saved before the seat's rotation replaces it
    // below, because GetOffStep restores it.
    if (!m_state.placedAboard && !rider.IsNetworkClient()) {
        rider.LeaveGrid();
        rider.ClearAI();
        rider.SaveOrientation();
        m_state.placedAboard = true;
        rider.RequestPosture(kSittingAnimation);
        rider.SetRiderState(RIDE_UNIT_STATE_ABOARD);
        rider.PlayAnimation(kSittingAnimation, 0);
    }
    if (vehicle.hasSeatPose) {
        // An untilted seat puts him exactly on the dummy.
        const _TQUATERNION inverse{-vehicle.seatRotation.x, -vehicle.seatRotation.y, -vehicle.seatRotation.z,
                                   vehicle.seatRotation.w};
        // The offset is the seat height times the difference between u and straight up. Upright,
        // that is zero; tilted 90 degrees about x or z, he sits 0.657 lower and 0.657 to the side.
        const vector3<float> u = Rotate(inverse, {0.0f, 1.0f, 0.0f});
        rider.SetRiderRotation(vehicle.seatRotation);
        rider.PlaceRider({vehicle.seatPosition.x + kSeatHeight * u.x, vehicle.seatPosition.y + kSeatHeight * (u.y - 1.0f),
                          vehicle.seatPosition.z + kSeatHeight * u.z},
                         false);
    } else {
        rider.PlaceRider(vehicle.position, false);
    }
    rider.SetRiderLife(ShareVehicleDamage(rider.GetRiderLife(), fraction));
    // A leaving passenger is being faded out by GetOffStep, and fading him in here would work
    // against it.
    if (!leaving && rider.GetOpacity() < 1.0f) Fade(rider, 1.0f, frameMs);
}

// Runs in two phases told apart by the unit state: still aboard he fades out and is set down,
// afterwards he fades in. The frame that sets him down answers false, so the fade in starts with
// the next call.
bool CRTSTransportRide::GetOffStep(IRTSTransportRider& rider, const T_TransportView& vehicle, std::uint32_t frameMs) {
    const bool client = rider.IsNetworkClient();
    if (rider.GetRiderState() == RIDE_UNIT_STATE_ABOARD) {
        if (!client && !Fade(rider, 0.0f, frameMs)) return false;
        C_Mapa::T_Cell cell;
        // With no free cell he stays aboard, fully visible again and with his seat kept, so a
        // later call starts over with the fade.
        if (!FindTransportDropCell(vehicle, &cell)) {
            rider.PostRiderEvent(E_TransportEvent::CantGetOffTransport, vehicle.object, rider.GetRiderPosition());
            rider.ResetOpacity();
            return false;
        }
        if (!client) rider.RestoreOrientation();
        float centre[3];
        C_Mapa::GetInstancePtr()->CellToWorld(cell, true, centre);
        rider.PlaceRider({centre[0], centre[1], centre[2]}, true);
        rider.SetRiderState(RIDE_UNIT_STATE_IDLE);
        rider.RequestPosture(0);
        // He faces away from the vehicle: a cell 4 behind one heading 0 gives pi. This follows the
        // restored orientation, so the new heading is the one set last.
        const float away = std::atan2(centre[0] - vehicle.position.x, centre[2] - vehicle.position.z);
        rider.SetRiderHeading(Wrap(away));
        rider.EnterGrid();
        if (vehicle.seats) vehicle.seats->RemovePassenger(rider.GetRiderId());
        m_state.seat = -1;
        m_state.placedAboard = false;
        return false;
    }
    // A camouflaged soldier counts as shown at 0.2.
    const bool shown = Fade(rider, rider.IsRiderCamouflaged() ? 0.2f : 1.0f, frameMs);
    rider.HideEngineerObjects();
    return shown;
}

void CRTSTransportRide::ControlGetOffTransport(IRTSTransportRider& rider, const T_TransportView& vehicle,
                                               std::uint32_t frameMs) {
    // The step comes first in the condition so that it also runs on a network client, for whom the
    // action counts as done whatever the step answers.
    const bool done = GetOffStep(rider, vehicle, frameMs) || rider.IsNetworkClient();
    if (!done || !vehicle.object) return;
    rider.PostRiderEvent(E_TransportEvent::OffTransport, vehicle.object, ChooseDropPoint(rider, vehicle));
}

vector3<float> CRTSTransportRide::ChooseDropPoint(IRTSTransportRider& rider, const T_TransportView& vehicle) const {
    return rider.ChooseRiderDropPoint(vehicle, m_constants.transportDropSemiangle, m_constants.transportDropDistance);
}
