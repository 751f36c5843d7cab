// The vehicle kinds the factory chooses by unit type: reconnaissance, carriers (supply and
// transport), gunned vehicles with their crews and the static guns carriers tow.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Rts/TransportSeats.h"
#include "Rts/VehicleUnit.h"

class C_RTSGunnerUnit;
class C_RTSStaticVehicleUnit;

// Interaction kinds of the vehicle kinds.
enum : int { VEHICLE_INTERACTION_SUPPLY = 2, VEHICLE_INTERACTION_LOAD_CANNON = 8, VEHICLE_INTERACTION_UNLOAD_CANNON = 9 };

// Wanders at random.
class C_RTSReconVehicleUnit : public C_RTSVehicleUnit {
public:
    static constexpr int kWanderCells = 250;
    const char* GetClassName() const override { return "C_RTSReconVehicleUnit"; }
    // Travels as a plain vehicle.
    IDescriptorBase* GetClassDescription() const override;
    // Script RandomMovement: drives to a random cell at most 250 cells away on each axis.
    bool RandomMovement();
    // The cell the two draws lead to from the cell (the first draw goes to z).
    static T_MpPto WanderCell(T_MpPto from, std::uint32_t first, std::uint32_t second);
};

// Tows a static gun: limbers it, tows it and unlimbers it (StaticGun.cpp).
class C_RTSCarrierVehicleUnit : public C_RTSVehicleUnit {
public:
    const char* GetClassName() const override { return "C_RTSCarrierVehicleUnit"; }
    IDescriptorBase* GetClassDescription() const override;
    bool Init(int id, int model, TF_RTSUnit* record, const vector3<float>& position, const T_UnitInitValues& values,
              CDynamicObject* master) override;
    void OnPopGoal(const AI::Goal& goal) override;
    bool IsAmphibious() const override;
    void Control(std::uint32_t elapsedMs) override;
    void FollowTerrain(bool force) override;
    virtual void OnHookedGunChanged(bool hooked) { (void)hooked; }

    // ---- Scripts: false (and FINISHED_INTERACTION) when nothing started
    bool LoadCannon();
    bool UnloadCannon();
    void HookStep();
    void UnhookStep();
    // World position of the carrier's "Enganche00" (its position without one).
    vector3<float> GetHookPosition() const;
    // Its position and heading moved since the last frame.
    bool MovedThisFrame() const;
    C_RTSStaticVehicleUnit* GetHookedGun() const;
    // A tow as a saved game holds it: the gun hooked and towed, its trails closed.
    void RestoreTow(C_RTSStaticVehicleUnit& gun);
    // The gun died: it is no longer hooked.
    void ReleaseHookedGun(const C_RTSStaticVehicleUnit& gun);
    bool IsHooking() const { return hooking; }

protected:
    friend class CClassDescriptor<C_RTSCarrierVehicleUnit>;
    void PostSelfEvent(int type, C_RTSBaseUnit* object, const vector3<float>* point = nullptr);
    // The gun of the interaction (kind 8 or 9) while it still exists.
    C_RTSStaticVehicleUnit* InteractionGun() const;
    float HookDistanceTo(const C_RTSStaticVehicleUnit& gun) const;

    // Weak: either unit may leave the battle first.
    RTSUnitHandle hookedGun;
    bool hooking = false;
    vector3<float> lastPosition{};
    float lastHeading = 0.0f;
    bool movedThisFrame = false;
};

// Refuels and rearms the units around it.
class C_RTSSupplyVehicleUnit : public C_RTSCarrierVehicleUnit {
public:
    static constexpr int kSupplyGoalNumber = 21;
    const char* GetClassName() const override { return "C_RTSSupplyVehicleUnit"; }
    // Travels as a carrier.
    IDescriptorBase* GetClassDescription() const override;
    void Control(std::uint32_t elapsedMs) override;
    void ApproachInteraction() override;
    // Script SupplyUnit: starts supplying the unit of the top goal.
    bool SupplyUnit();
    // Script GetUnitForInteraction: the nearest allied unit short of fuel or ammunition.
    C_RTSBaseUnit* GetUnitForInteraction() const;
    void SupplyStep(float frameSeconds);
    // Points a second: (2 + level) x 0.5 x 5.
    static float SupplyRate(float experience);
    // Statuses 6..9 cannot be supplied.
    static bool IsUnsuppliable(const C_RTSBaseUnit& unit);
};

// A truck: soldiers ride on its seats (TransportSeats.cpp), ten when its model names none.
class C_RTSTransportVehicleUnit : public C_RTSCarrierVehicleUnit, private ITransportSeatsListener {
public:
    static constexpr int kSeatsWithoutModel = 10;
    const char* GetClassName() const override { return "C_RTSTransportVehicleUnit"; }
    IDescriptorBase* GetClassDescription() const override;
    bool Init(int id, int model, TF_RTSUnit* record, const vector3<float>& position, const T_UnitInitValues& values,
              CDynamicObject* master) override;
    // Each passenger rides along and shares the damage of the frame; a wreck throws them out.
    void Control(std::uint32_t elapsedMs) override;
    void ControlDead(std::uint32_t elapsedMs) override;
    bool Destroy(bool fromDamage) override;
    void OnHookedGunChanged(bool hooked) override;
    CRTSTransportSeats& GetSeats() { return m_seats; }
    const CRTSTransportSeats& GetSeats() const { return m_seats; }
    int GetTakenPassengerSeats() const { return m_seats.GetPassengerCount(); }

    // Script GetOffUnits: every seated unit gets off, two seats per delay step.
    void GetOffUnits();
    // The delay (ms) of seat s: TRANSPORT_DROP_DELAY for each pair of seats before it.
    static std::int32_t DropDelay(int seat, float delayStep);
    void AssignToGeneral(C_RTSBaseUnit* general);
    // Where a passenger steps down: a passable free cell on the footprint's outline nearest him.
    bool FindDropCell(const C_RTSBaseUnit& passenger, T_MpPto* cell, vector3<float>* offset) const;
    // Half the length behind the centre.
    void GetRearPoint(vector3<float>* point) const;
    void SelectPassengers();
    void UnselectPassengers();

private:
    void OnPassengerSeated(int unitId, int seat) override;
    void OnSeatFreed(int unitId, int seat) override;
    void ControlPassengers(float damageFraction, bool destroyed);
    CRTSTransportSeats m_seats;
    float m_lastLife = -1.0f;
};

// A vehicle worked by up to three gunners: it fires only once they report the gun loaded and laid.
class C_RTSGunnedVehicleUnit : public C_RTSVehicleUnit {
public:
    static constexpr int kCrewPositions = 3;
    // Position 0 loader at "Gunner01", 1 gun layer at "Gunner00", 2 commander at "Gunner02".
    static constexpr const char* kCrewDummies[kCrewPositions] = {"Gunner01", "Gunner00", "Gunner02"};
    enum GunnerOrder : int { NONE = 0, STANDBY = 1, ATTACK = 2, ROTATE = 3, PREPARE_TO_MOVE = 4, MOVE = 5, DIE = 6 };
    enum GunnerEvent : int { EV_NONE = 0, AMMO_RELOADED = 1, GUNNER_READY = 2, CANCEL_SHOT = 3 };
    // The event's name padded to 13 characters, " Error! Bad event." for any other.
    static const char* EventName(int event);

    C_RTSGunnedVehicleUnit();
    ~C_RTSGunnedVehicleUnit() override;
    const char* GetClassName() const override { return "C_RTSGunnedVehicleUnit"; }
    IDescriptorBase* GetClassDescription() const override;
    void Show(bool show) override;
    void StartFlash(float red, float green, float blue, float alpha) override;
    bool Init(int id, int model, TF_RTSUnit* record, const vector3<float>& position, const T_UnitInitValues& values,
              CDynamicObject* master) override;
    bool Destroy(bool fromDamage) override;
    void Control(std::uint32_t elapsedMs) override;
    void ControlDead(std::uint32_t elapsedMs) override;
    bool IsTargetInShotRange(int weapon) const override;
    // The vehicle's weapon update; a new shot time means the crew must load and lay again.
    void FireWeapon(int i) override;
    // A new gun on the battle makes its crew.
    void PostCreation() override;
    void CreateDecorationUnits() override;
    void UpdateDecorationUnits() override;
    void DeleteDecorationUnits() override;
    virtual void UpdateGunnerOrders();

    void SendGunnerOrder(int order);
    void OnGunnerEvent(int event);
    bool HasCrewAt(int position) const;
    bool AllCrew(const std::function<bool(const C_RTSGunnerUnit&)>& predicate) const;
    // Takes the member at the position (tests and the decoration step); false for a bad position.
    bool AttachCrew(int position, std::unique_ptr<C_RTSGunnerUnit> member, CDynamicObject* dummy);
    C_RTSGunnerUnit* GetCrew(int position) const;
    // A shot of weapon w changed its shot time: the crew must load and lay again.
    void OnWeaponFired(int weapon);
    // Each frame after the weapons' step: a new shot time means the weapon fired.
    void CheckShotTimes();

    bool IsAmmoReady() const { return ammoReady; }
    bool IsGunnerReady() const { return gunnerReady; }
    bool IsAttacking() const { return attacking; }
    bool CrewRides() const { return crewRides; }
    int GetLastTracedOrder() const { return lastTracedOrder; }
    // The gun is turning (the turret has not reached its target heading).
    bool IsGunTurning() const;
    // Weapon 0 is laid on its target.
    bool IsGunOnTarget() const;
    // Where the trace lines go besides the debug trace (tests, the debug window).
    void SetTraceSink(std::function<void(const std::string&)> sink) { traceSink = std::move(sink); }

protected:
    void Trace(const std::string& line);
    // The unit's name in the traces: its class (the label's texts may be missing).
    std::string TraceName() const;
    // Moving (above 0.00001) or still turning (more than 0.00001 rad from its wanted heading).
    bool IsMovingOrTurning() const;
    std::string FlagsText() const;

    std::array<std::unique_ptr<C_RTSGunnerUnit>, kCrewPositions> crew;
    std::uint8_t crewPresent = 0;
    bool ammoReady = true;
    bool gunnerReady = true;
    bool attacking = false;
    bool crewRides = false;
    int lastTracedOrder = -1;
    std::array<std::uint32_t, 4> seenShotTimes{};
    std::function<void(const std::string&)> traceSink;
};

// A gun that cannot drive: limbered, towed and unlimbered by a carrier (StaticGun.cpp).
class C_RTSStaticVehicleUnit : public C_RTSGunnedVehicleUnit {
public:
    enum : int { STATUS_DEPLOYED = 0, STATUS_TOWED = 11, STATUS_LIMBERING = 12, STATUS_UNLIMBERING = 13 };
    static constexpr const char* kHookDummy = "Enganche00";
    static constexpr const char* kLeftSupport = "ApoyoIzq00";
    static constexpr const char* kRightSupport = "ApoyoDch00";
    static bool IsTowStatus(int status) { return status >= STATUS_TOWED && status <= STATUS_UNLIMBERING; }

    const char* GetClassName() const override { return "C_RTSStaticVehicleUnit"; }
    IDescriptorBase* GetClassDescription() const override;
    bool Init(int id, int model, TF_RTSUnit* record, const vector3<float>& position, const T_UnitInitValues& values,
              CDynamicObject* master) override;
    bool Destroy(bool fromDamage) override;
    void Control(std::uint32_t elapsedMs) override;
    void FollowTerrain(bool force) override;
    void UpdateModelHeading() override;
    void UpdateGunnerOrders() override;

    void StartLoading(C_RTSCarrierVehicleUnit* carrier);
    // Hooked to the carrier at once (a restored tow).
    void SetTowed(C_RTSCarrierVehicleUnit* carrier);
    void FollowCarrier();
    void FitToTerrain(const vector3<float>& hookPosition);
    // The tow angle from the carrier's heading and the heading from its hook to the gun.
    static float TowAngle(float carrierHeading, float hookToGunHeading, float maxAngle);

    C_RTSCarrierVehicleUnit* GetTowingCarrier() const;
    bool HasTowingCarrier() const { return towingCarrier.IsSet(); }
    void ClearTowingCarrier() { towingCarrier.Reset(); }
    float GetHookArm() const { return hookArm; }
    float GetHookHeight() const { return hookHeight; }
    float GetCarrierHalfLength() const { return carrierHalfLength; }
    const vector3<float>& GetHookPoint() const { return hookPoint; }
    // The opening of the two supports (radians).
    float GetSupportOpening() const { return supportOpening; }
    void SetSupportOpening(float value) { supportOpening = value; }

private:
    friend class CClassDescriptor<C_RTSStaticVehicleUnit>;
    void StartUnloading();
    void LimberStep(float frameSeconds);
    void UnlimberStep(float frameSeconds);
    void EndLoading();
    void EndUnloading();
    void RedirectSelection();
    void TurnSupports(float leftAngle);
    float Constant(const char* name, float fallback) const { return ReadConstant(name, fallback); }

    RTSUnitHandle towingCarrier;
    float hookArm = 0.0f;
    float carrierHalfLength = 0.0f;
    float hookHeight = 0.0f;
    vector3<float> towDirection{};
    vector3<float> hookPoint{};
    float savedInterpolator = 1.0f;
    bool alignOnce = false;
    float supportOpening = 0.0f;
};

ZR_DECLARE_CLASS_DESCRIPTION(C_RTSCarrierVehicleUnit);
ZR_DECLARE_CLASS_DESCRIPTION(C_RTSTransportVehicleUnit);
ZR_DECLARE_CLASS_DESCRIPTION(C_RTSGunnedVehicleUnit);
ZR_DECLARE_CLASS_DESCRIPTION(C_RTSStaticVehicleUnit);
