// The soldiers who work guns and drive vehicles, created and driven by their vehicle.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "Comun/Vector.h"
#include "Rts/InfantryUnit.h"
#include "Rts/TerrainUnit.h"

class C_RTSGunnedVehicleUnit;
class C_RTSVehicleUnit;
class CDynamicObject;

namespace crewanim {
// The animations the crews play.
enum : int {
    kStandWait = 0,
    kKneelWait = 2,
    kWalk = 50,
    kImpactFirst = 80,  // 80..83 front, left, right, rear
    kSitWheel = 210,
    kTurnWheel = 211,
    kSitWheelJeep = 221,
    kTurnWheelJeep = 222,
    kPushGun = 225,
    kCrane = 226,
    kShootGun = 227,
    kReloadGun = 228,
    kCoverEars = 229,
    kSitAntiaircraft = 230,
    kBinoculars = 231,
    kOrderFire = 232,
    kLookForTarget = 233,
    kIdleWaitFirst = 308,  // 308..311
};
}  // namespace crewanim

// A gun's crew member: loader, gun layer or commander, on the gun's orders.
class C_RTSGunnerUnit : public C_RTSInfantryUnit {
public:
    // Crew state 3 is serving the gun (the casts read it).
    static constexpr int kCrewServing = 3;
    enum TGunnedVehicleCrew : std::int32_t { GVC_LOADER = 0, GVC_GUNNER = 1, GVC_COMMANDER = 2, GVC_NONE = 3 };
    enum V2G_Order : std::int32_t {
        V2G_NONE = 0,
        V2G_STANDBY = 1,
        V2G_ATTACK = 2,
        V2G_ROTATE = 3,
        V2G_PREPARE_TO_MOVE = 4,
        V2G_MOVE = 5,
        V2G_DIE = 6,
    };
    enum G2V_Event : std::int32_t { G2V_NONE = 0, G2V_AMMO_RELOADED = 1, G2V_GUNNER_READY = 2, G2V_CANCEL_SHOT = 3 };
    // Crew object and shell among the carried objects.
    static constexpr int kCrewObject = 5;
    static constexpr int kShellObject = 6;
    // The gunner stands this far above a riding gun's dummy along its up axis.
    static constexpr float kRideLift = 1.089f;
    // Unit states at a gun: towing position, on the way, at a static gun, riding.
    static constexpr int kStateTowing = 8;
    static constexpr int kStateBoarding = 9;
    static constexpr int kStateAtGun = 15;
    static constexpr int kStateRiding = 16;

    // The order's name padded to 15 characters, " Error! Bad order." for any other.
    static const char* OrderName(int order);

    const char* GetClassName() const override { return "C_RTSGunnerUnit"; }
    IDescriptorBase* GetClassDescription() const override;
    int GetCrewState() const { return m_crewState; }
    void SetCrewState(int crewState) { m_crewState = crewState; }

    // The gun drives the gunner: neither the infantry control nor the AI model runs.
    void Control(std::uint32_t elapsedMs) override { (void)elapsedMs; }
    bool ChangeAnimation(int id, std::int32_t blendMs, float rate = 25.0f) override;

    // ---- Called by the gun
    void AssignToGun(C_RTSGunnedVehicleUnit* gun, int role, int state, CDynamicObject* dummy);
    using C_RTSBaseUnit::SetOrder;
    // 1 when it counts as a change, 0 when not, 6 once the order is DIE (final).
    int SetOrder(int order);
    void UpdatePlacement(bool force);
    // Placement, then the role's step.
    void Update();
    // Towards the towing position (state 9, then 8 once faded out).
    void BoardGun();
    // Back from the towing position at an unlimbered gun.
    void LeaveGun();
    void ThrowOff();
    void FinishImpact();

    C_RTSGunnedVehicleUnit* GetGun() const { return gun; }
    int GetCrewRole() const { return crewRole; }
    int GetGunOrder() const { return order; }
    bool IsOrderChanged() const { return orderChanged; }
    float GetHeadingOffset() const { return headingOffset; }
    bool IsShellIn() const { return shellIn; }

private:
    friend class CClassDescriptor<C_RTSGunnerUnit>;
    void LoaderStep();
    void GunLayerStep();
    void CommanderStep();
    void ShellObjectStep();
    void Report(int event);
    bool Playing(int animation) const { return GetCurrentAnimation() == animation; }
    bool Ended() const;
    bool Passed(float frame) const;
    void Play(int animation, std::int32_t blendMs = 250) { ChangeAnimation(animation, blendMs, 25.0f); }
    void ShowCarried(int slot, bool shown);

    int m_crewState = 0;
    C_RTSGunnedVehicleUnit* gun = nullptr;
    CDynamicObject* placeDummy = nullptr;
    std::int32_t crewRole = GVC_NONE;
    std::int32_t order = V2G_NONE;
    bool orderChanged = false;
    float gunHeading = 0.0f;
    vector3<float> dummyPosition{};
    bool readyReported = false;
    bool shellIn = false;
    float headingOffset = 0.0f;
    bool fireVoicePlayed = false;
    float shellOpacity = 1.0f;
    bool shellFading = false;
};

// A gunner seated on one of the two seats of an anti-aircraft gun.
class C_RTSAntiaircraftGunnerUnit : public C_RTSInfantryUnit {
public:
    static constexpr float kSeatLift = 0.455f;
    const char* GetClassName() const override { return "C_RTSAntiaircraftGunnerUnit"; }
    IDescriptorBase* GetClassDescription() const override;
    bool Init(int id, int model, TF_RTSUnit* record, const vector3<float>& position, const T_UnitInitValues& values,
              CDynamicObject* master) override;
    bool Release() override;
    void ControlPosture() override;
    void AttachToGun(C_RTSVehicleUnit* gun, int seat);
    // 1 when it counts as a change; a gunner in the final state 3 changes no more.
    int SetCrewState(int state);
    int GetCrewState() const { return crewState; }
    int GetSeat() const { return seat; }
    void SetSeat(int value) { seat = value; }
    C_RTSVehicleUnit* GetGun() const { return gun; }
    float GetHeightOffset() const { return heightOffset; }
    // Every frame: the seat step, then the gunner sits on his seat.
    void PlaceOnSeat();
    void ThrowOff();
    void FinishImpact();

private:
    void SeatStep();
    C_RTSVehicleUnit* gun = nullptr;
    int seat = -1;
    int crewState = 0;
    bool stateChanged = false;
    float heightOffset = 0.0f;
    std::array<std::unique_ptr<TUnitTimer<C_RTSAntiaircraftGunnerUnit>>, 2> seatCallbacks;
};

// The hidden driver inside a vehicle.
class C_RTSDriverUnit : public C_RTSInfantryUnit {
public:
    const char* GetClassName() const override { return "C_RTSDriverUnit"; }
    IDescriptorBase* GetClassDescription() const override;
    // A figure in a vehicle carries nothing.
    void LetGoOfCarriedObjects() { ReleaseExternalObjects(); }
    bool Init(int id, int model, TF_RTSUnit* record, const vector3<float>& position, const T_UnitInitValues& values,
              CDynamicObject* master) override;
    void ControlPosture() override {}
};

// The visible driver at the wheel of a truck or jeep.
class C_RTSTruckDriverUnit : public C_RTSInfantryUnit {
public:
    static constexpr float kSeatLift = 0.654f;
    static constexpr float kDrawnLower = 0.55f;
    const char* GetClassName() const override { return "C_RTSTruckDriverUnit"; }
    IDescriptorBase* GetClassDescription() const override;
    void LetGoOfCarriedObjects() { ReleaseExternalObjects(); }
    bool Init(int id, int model, TF_RTSUnit* record, const vector3<float>& position, const T_UnitInitValues& values,
              CDynamicObject* master) override;
    void ControlPosture() override {}
    void SetVehicle(C_RTSVehicleUnit* value) { vehicle = value; }
    C_RTSVehicleUnit* GetVehicle() const { return vehicle; }
    // The wheel animation a driver of that model number plays, moving or standing.
    static int WheelAnimation(int vehicleModel, bool moving);
    void SitAtWheel();
    void FinishImpact();

private:
    C_RTSVehicleUnit* vehicle = nullptr;
};

ZR_DECLARE_CLASS_DESCRIPTION(C_RTSGunnerUnit);
ZR_DECLARE_CLASS_DESCRIPTION(C_RTSAntiaircraftGunnerUnit);
ZR_DECLARE_CLASS_DESCRIPTION(C_RTSDriverUnit);
ZR_DECLARE_CLASS_DESCRIPTION(C_RTSTruckDriverUnit);

// Shared by the crews: an IMPACT clip that ended hands over to the next clip of the animation data.
bool CrewImpactEnded(C_RTSInfantryUnit& unit);
// After the vehicle's destruction: on the ground while the impact plays, then its next clip.
void CrewFinishImpact(C_RTSInfantryUnit& unit, std::int32_t blendMs);
