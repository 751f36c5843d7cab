// Soldiers riding transport vehicles: the vehicle's seats, boarding (fade out, sit), riding
// (placed on the seat, sharing the vehicle's damage), and getting off (a drop cell behind the
// vehicle). The soldier is reached through IRTSTransportRider so the same steps serve the
// battle's soldiers and a test body.
#pragma once

#include <cstdint>
#include <vector>

#include "Comun/Quaternion.h"
#include "Comun/Vector.h"
#include "Rts/InfantryActionConstants.h"
#include "Rts/Mapa.h"
#include "Rts/TransportSeats.h"

class CRTSBaseObject;

// What a rider needs of his transport this frame.
struct T_TransportView {
    CRTSBaseObject* object = nullptr;
    CRTSTransportSeats* seats = nullptr;
    bool destroyed = false;
    bool moving = false;
    vector3<float> position{};
    float heading = 0.0f;
    float halfLength = 1.0f;   // dimz / 2
    // The seat dummy's world rotation and position, when found.
    bool hasSeatPose = false;
    _TQUATERNION seatRotation{};
    vector3<float> seatPosition{};
};

enum class E_TransportEvent { OnTransport, OffTransport, CantGetOffTransport, FinishedInteraction, InteractionOutOfRange };

// Unit states of riding.
enum : int {
    RIDE_UNIT_STATE_IDLE = 0,
    RIDE_UNIT_STATE_ABOARD = 8,
    RIDE_UNIT_STATE_BOARDING = 9,
};

class IRTSTransportRider {
public:
    virtual ~IRTSTransportRider() = default;
    virtual int GetRiderId() const = 0;
    virtual CRTSBaseObject* GetRiderObject() = 0;
    virtual bool IsNetworkClient() const { return false; }
    virtual bool IsRiderCamouflaged() const { return false; }
    virtual int GetRiderState() const = 0;
    virtual void SetRiderState(int state) = 0;
    virtual vector3<float> GetRiderPosition() const = 0;
    virtual float GetRiderHeading() const = 0;
    virtual void SetRiderHeading(float radians) = 0;
    // Without map registration; snapped to the cell's ground when asked.
    virtual void PlaceRider(const vector3<float>& position, bool snapToGround) = 0;
    virtual void SetRiderRotation(const _TQUATERNION& rotation) { (void)rotation; }
    virtual void SaveOrientation() {}
    virtual void RestoreOrientation() {}
    virtual void LeaveGrid() = 0;
    virtual void EnterGrid() = 0;
    virtual float GetOpacity() const = 0;
    virtual void SetOpacity(float opacity) = 0;
    // Opacity 1 and every carried object shown.
    virtual void ResetOpacity() { SetOpacity(1.0f); }
    virtual void HideEngineerObjects() {}
    virtual void PlayAnimation(int animation, int blendMs) = 0;
    virtual void RequestPosture(int posture) = 0;
    virtual float GetRiderLife() const = 0;
    virtual void SetRiderLife(float life) = 0;
    // A hit without attacker.
    virtual void HitRider(float delta, const vector3<float>& point) = 0;
    virtual void ClearAI() {}
    virtual void LeaveSelection() {}
    // To the rider's own AI, or to the vehicle's.
    virtual void PostRiderEvent(E_TransportEvent event, CRTSBaseObject* object, const vector3<float>& position) = 0;
    virtual void PostVehicleEvent(CRTSBaseObject* vehicle, E_TransportEvent event) { (void)vehicle, (void)event; }
    virtual std::uint32_t RideRandom(std::uint32_t lo, std::uint32_t hi) = 0;
    // Where he walks once down: behind the vehicle within the drop arc, else his own cell.
    virtual vector3<float> ChooseRiderDropPoint(const T_TransportView& vehicle, float semiAngleDegrees,
                                                float distance) = 0;
};

struct T_TransportRideState {
    int seat = -1;
    bool boarding = false;
    bool placedAboard = false;
};

// Life after the vehicle's damage fraction: never below 1 from sharing.
float ShareVehicleDamage(float life, float fraction);

// The drop cell a transport offers a soldier: the passable cell nearest its rear; false when none.
bool FindTransportDropCell(const T_TransportView& vehicle, C_Mapa::T_Cell* cell);

class CRTSTransportRide {
public:
    static constexpr int kSittingAnimation = 4;
    static constexpr int kFirstImpactAnimation = 80;
    static constexpr int kLastImpactAnimation = 83;
    static constexpr float kSeatHeight = 0.657f;

    CRTSTransportRide() = default;
    explicit CRTSTransportRide(const T_InfantryTransportConstants& c) : m_constants(c) {}
    void SetConstants(const T_InfantryTransportConstants& c) { m_constants = c; }
    const T_InfantryTransportConstants& GetConstants() const { return m_constants; }
    T_TransportRideState& GetState() { return m_state; }
    const T_TransportRideState& GetState() const { return m_state; }

    // Action 6: false once the action is over (refused or aboard).
    bool ControlGetOnTransport(IRTSTransportRider& rider, const T_TransportView& vehicle, float distance, float range,
                               std::uint32_t frameMs);
    // Fading out on the way in; true once seated.
    bool SitAboard(IRTSTransportRider& rider, std::uint32_t frameMs);
    // The vehicle's step for each passenger: f the vehicle's damage fraction this frame. leaving: action 7.
    void ControlAboard(IRTSTransportRider& rider, const T_TransportView& vehicle, float fraction, bool leaving,
                       std::uint32_t frameMs);
    // Action 7's step: true once off and shown.
    bool GetOffStep(IRTSTransportRider& rider, const T_TransportView& vehicle, std::uint32_t frameMs);
    // Action 7: OFF_TRANSPORT once off.
    void ControlGetOffTransport(IRTSTransportRider& rider, const T_TransportView& vehicle, std::uint32_t frameMs);
    // Where a soldier getting off walks to.
    vector3<float> ChooseDropPoint(IRTSTransportRider& rider, const T_TransportView& vehicle) const;

private:
    bool Fade(IRTSTransportRider& rider, float target, std::uint32_t frameMs) const;

    T_InfantryTransportConstants m_constants;
    T_TransportRideState m_state;
};
