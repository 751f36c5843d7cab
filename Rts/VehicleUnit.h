// The battle vehicle: tanks, propelled and towed guns, reconnaissance, transport and supply
// vehicles on the ground unit. It adds what depends on a vehicle model: the named part table,
// wheels and tracks, crew seats and the figures on them, the driving and hull motion, the weapon
// controls, entrenching and the wreck.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Comun/Matrix.h"
#include "Comun/Quaternion.h"
#include "Rts/TerrainUnit.h"
#include "Rts/VehicleParts.h"
#include "Rts/VehicleWeapons.h"

class C_Mesh;
class C_RTSBaseScenarioObject;
class C_RTSAntiaircraftGunnerUnit;
class C_RTSInfantryUnit;
class C_RTSTruckDriverUnit;

class C_RTSVehicleUnit : public C_RTSTerrainUnit {
public:
    // Unit types of the static guns: they neither drive themselves nor reverse.
    static bool IsStaticGunType(int type) { return type == 16 || type == 18 || type == 20; }
    // Types 16 and 17 shoot at aircraft.
    static bool IsAntiaircraftType(int type) { return type == 16 || type == 17; }
    // A vehicle's chassis never tilts further than 4 degrees.
    static constexpr float kMaxChassisTilt = 0.06981317f;
    static constexpr float kMaxSteering = 0.7853982f;
    // Below this remaining path length the vehicle stops.
    static constexpr float kStopDistance = 0.25f;
    // Gunner dummies on its model ("Gunner00", "Gunner01", "Gunner02"): the vehicle carries a crew.
    static constexpr const char* kGunnerDummies[3] = {"Gunner00", "Gunner01", "Gunner02"};

    C_RTSVehicleUnit();
    ~C_RTSVehicleUnit() override;
    const char* GetClassName() const override { return "C_RTSVehicleUnit"; }
    IDescriptorBase* GetClassDescription() const override;

    // ---- Slots of the base and ground unit the vehicle fills (VehicleUnit.cpp)
    bool Release() override;
    void Show(bool show) override;
    void StartFlash(float red, float green, float blue, float alpha) override;
    bool Init(int id, int model, TF_RTSUnit* record, const vector3<float>& position, const T_UnitInitValues& values,
              CDynamicObject* master) override;
    // Debris of the record's debris group thrown at the impact along its direction.
    void OnProjectileHit(const vector3<float>& point, const vector3<float>& direction, int extra) override;
    float GetWeaponMaxRange(int weapon, const CRTSBaseObject* target) const override;
    float GetArmour() const override;
    float GetVisionRange(const CRTSBaseObject* target) const override;
    void Control(std::uint32_t elapsedMs) override;
    // The model's root keeps the hull's orientation when the unit is placed.
    void SetPosition(const vector3<float>& point, bool snap = false) override;
    void SettleOnGround(bool force) override { FollowTerrain(force); }

    // ---- Driving and hull motion (VehicleDriving.cpp, VehicleHull.cpp)
    void SetOnMap(bool on) override;
    void MoveStep(std::uint32_t elapsedMs) override;
    void TurnStep(float frameSeconds) override;
    virtual void UpdateModelHeading();
    // New target orientation and height from the ground under the contact points.
    virtual void FollowTerrain(bool force);
    // Eases orientation and height toward their targets.
    virtual void SmoothHull();
    // Land or floating behaviour, each frame before SmoothHull.
    void UpdateWaterState();
    // Slope, acceleration and recoil rocking of the chassis part.
    void RockChassis();
    // Wheel heights of a wheeled vehicle.
    void UpdateSuspension();
    void SpinWheels(float turn, float spin);
    void Control_Giro_Cadenas(float sign);
    // An explosion near a floating vehicle rocks it.
    void PushFloating();
    // A transport or supply vehicle towing a gun backs up only over short distances; the kinds
    // that tow say so.
    virtual bool IsTowingGun() const { return false; }
    // Starts the chassis rocking of a shot: toward angle about axis at rate (radians a second).
    void StartRecoil(const vector3<float>& axis, float angle, float rate);

    // ---- Crew and figures
    // A new vehicle on the battle makes its figures.
    void PostCreation() override;
    virtual void CreateDecorationUnits();
    virtual void UpdateDecorationUnits();
    virtual void DeleteDecorationUnits();
    // The frame's carried-object step of the battle's units: a vehicle's is its figures'.
    void ControlExternalObjects() override { UpdateDecorationUnits(); }
    // World position of part 182 (seat 1) or 183 (seat 0); zero otherwise or without the part.
    virtual vector3<float> GetAAGunnerSeat(int seat);
    virtual T_Matrix44 GetAAGunnerSeatTransform(int seat);
    T_Matrix44 GetDriverSeatTransform();
    vector3<float> GetDriverSeatPosition();
    bool HasGunnerSeats() const;
    // Gunner00..02 dummies on the model itself (before Init fills the part table too).
    bool HasGunnerDummies() const;
    void PlaceFiguresAtVehicle();
    // The figures: the anti-aircraft gunners on parts 182 (0) and 183 (1), the driver at the
    // wheel, the commander in his hatch (state 0 hidden .. 6 closing); null when there is none.
    C_RTSAntiaircraftGunnerUnit* GetAAGunnerFigure(int i) const;
    C_RTSTruckDriverUnit* GetDriverFigure() const;
    C_RTSInfantryUnit* GetCommanderFigure() const { return commanderFigure.get(); }
    int GetCommanderState() const { return commanderState; }
    // The crew count: the unit table's, or counted from the seat dummies of the first vehicle of
    // the model.
    int GetCrewCount() const { return typeData ? typeData->crewCount : ownTypeData.crewCount; }
    const T_VehicleTypeData& GetTypeData() const { return typeData ? *typeData : ownTypeData; }

    // ---- Script operations
    bool HasTurret() const { return GetPart(vehicleparts::TURRET) != nullptr; }
    bool IsPropelled() const { return !IsStaticGunType(m_unitType); }

    // ---- Reading the driving state
    bool IsReversing() const { return reversing; }
    float GetSteeringAngle() const { return steeringAngle; }
    // The steering angle within -pi..pi.
    float GetSignedSteering() const;
    // The v texture offset each track has scrolled (left, right).
    float GetTrackScroll(int side) const { return side == 0 || side == 1 ? trackScroll[side] : 0.0f; }
    float GetTargetHeight() const { return targetHeight; }
    const _TQUATERNION& GetHullOrientation() const { return hullOrientation; }
    const _TQUATERNION& GetHullTargetOrientation() const { return hullTargetOrientation; }
    // The chassis part's rotation of the last rocking step and its slope share.
    const _TQUATERNION& GetChassisRotation() const { return chassisRotation; }
    float GetSlopeAngle() const { return slopeAngle; }
    float GetAccelPitch() const { return accelPitch; }
    bool HasMoved() const { return moved; }
    bool IsFrontEdgeKept() const { return frontEdgeKept; }
    int GetContactKind() const { return contactKind; }
    // The frame time the driving steps use (seconds).
    float FrameSeconds() const { return frameSeconds; }

    // ---- Weapons and turret (VehicleWeapons.cpp)
    // One weapon control per weapon of the record; false when that fails.
    bool CreateWeaponControls();
    // Muzzle flashes still ours are stopped, the controls freed.
    void ReleaseWeaponControls();
    // The weapon step of Control: aim, turn, elevate and fire each weapon with a target.
    void UpdateWeapons();
    void AimWeapon(int i);
    void TraverseTurret(int i);
    void ElevateGun(int i);
    virtual bool IsWeaponAimed(int i) const;
    // Shots due since the frame began, one per reload time, at most 32 a frame.
    virtual void FireWeapon(int i);
    void MachineGunBurst(int i);
    void CannonShot(int i);
    // A round of weapon i that does not burst strikes the target: its damage there alone.
    void BulletStrike(int i, C_RTSBaseUnit* target);
    // The ballistic flight from one point to another at the speed: false when the ground or a
    // scenario object (other than ignore and the own trench) stands above a point of it.
    using C_RTSTerrainUnit::TraceLine;
    bool TraceLine(const vector3<float>& from, const vector3<float>& to, const CRTSBaseObject* ignore,
                   float speed) const;
    // The turret's idle movement.
    void ScanWithTurret();
    void SetTurretTargets(float yaw);
    bool IsTurnPositive(int i) const;
    int GetWeaponControlCount() const { return weaponControlCount; }
    const T_WeaponControl* GetWeaponControl(int i) const;
    int GetBarrelTurn() const { return barrelTurn; }
    // The idle-scan switch of the battle (nothing sets it): on, a standing vehicle's turret looks
    // around too.
    static void SetIdleTurretScan(bool on);
    std::int32_t weaponControlCount = 0;
    std::vector<T_WeaponControl> weaponControls;

    // ---- Entrenching (VehicleEntrench.cpp)
    bool IsEntrenched() const { return trenchObject >= 0; }
    CRTSBaseObject* GetTrench() const override;
    // Trench model by the vehicle's length: 690 under 5, 691 under 7, else 692.
    static int TrenchModelFor(float dimz);
    // Script actions; a network client follows the server instead.
    bool Entrench();
    bool Unentrench();
    bool EntrenchMP(float heading);
    bool StartUnentrench();
    // Each frame, alive or wrecked.
    void UpdateEntrench();
    bool FindEntrenchPosition(vector3<float>* point) const;
    // The trench leaves the object manager (Release).
    void RemoveTrench();
    // A vehicle leaving the battle takes its trench and its sounds along: a trench left behind
    // would name a vehicle that is gone.
    void ReleaseFromWorld() override;
    int GetEntrenchState() const { return entrenchState; }
    std::int32_t trenchObject = -1;
    // 3 none, 1 digging in, 0 entrenched, 2 leaving the trench.
    std::int32_t entrenchState = 3;

    // ---- Sound, ground effects and wreck (VehicleEffects.cpp)
    bool Destroy(bool fromDamage) override;
    void ControlDead(std::uint32_t elapsedMs) override;
    // Engine loop start, position and stop (MoveStep, first).
    void UpdateEngineSound();
    // After a move: exhaust and start sound, traces, the weather particles stirred.
    void UpdateDriveEffects(float previousSpeed);
    void StartExhaust();
    // Muzzle and exhaust effects follow their parts.
    void FollowEffects();
    void CreateDustEmitters();
    void UpdateDust();
    void StopDust();
    void UpdateTraces();
    void UpdateWreckSmoke();
    // The wreck closes a way: the stopping cells around it fall into more than one group.
    bool IsWreckBlocking() const;
    bool IsWreckHandedOver() const { return wreckHandedOver; }
    // The destroyed vehicle shows its type's wreck model in place of its own (none when the type
    // has no wreck model).
    bool IsShowingWreck() const { return wreckShown; }
    void ShowWreckModel();
    void ReleaseEffects();
    bool dustRunning = false;
    std::int32_t exhaustEffect[2] = {-1, -1};
    std::int32_t exhaustEffectCheck[2] = {-1, -1};
    std::int32_t engineSound = -1;
    std::int32_t engineSoundTime = 0;
    std::int32_t wreckSmokeUntil = 0;
    std::int32_t wreckSmokeNext = 0;
    std::vector<std::int32_t> dustEffects;

protected:
    explicit C_RTSVehicleUnit(int unitClass);
    // The part lookup of Init and the crew count and wheel data of the model's first vehicle.
    void LookUpParts();
    void FillTypeData();
    // The commander in the hatch.
    void CommanderStep();
    void CommanderPlay(int animation);
    void CommanderStartIdling();
    void CommanderGoDown();
    bool CommanderGivesOrders();
    // Both hatches a frame's turn toward open or shut; true once there.
    bool TurnHatches(bool open);
    std::int32_t HatchDelay(const char* least, float leastFallback, const char* spread, float spreadFallback);
    // A figure of the nation's model of the type, made by the manager outside its list.
    std::unique_ptr<C_RTSInfantryUnit> NewFigure(int type, const vector3<float>& at);
    // Each frame alive: the gunners' seat steps and the driver at the wheel.
    void SeatFigures();
    // At destruction: the gunners thrown off, the driver hit; after it, their impacts end.
    void ThrowOffFigures();
    void FinishFigureImpacts();
    // The weapons' shot times when the gunners sat down.
    std::vector<std::uint32_t> figureShotTimes;
    bool ModelsLoaded() const;
    // Four footprint corners in world space: LF, RF, LR, RR.
    void FootprintCorners(vector3<float> corners[4]) const;
    // The world position of a part; the unit's position without the part.
    vector3<float> PartWorldPosition(int part) const;
    // v turned by q (q v q*).
    static vector3<float> RotateByQuaternion(const _TQUATERNION& q, const vector3<float>& v);
    void RebuildRotationFromHull();
    bool IsInWater() const;
    // The path goes on in the same step through its cell at index: no corner there.
    bool PathRunsStraightAt(std::size_t index) const;
    // One frame of the speed control toward target: accel to speed up, decel to slow down or to
    // come back through zero; backwards while reversing.
    static float DriveSpeed(float speedNow, float target, float accel, float decel, bool backwards, float seconds);
    // The rotation b then a (a composed after b), Hamilton's product a b.
    static _TQUATERNION QuatProduct(const _TQUATERNION& a, const _TQUATERNION& b) {
        return _TQUATERNION{a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }

    // ---- Weapons, entrenching and effects: helpers and their state
    bool SharesYawPartWithEarlier(int i) const;
    bool SharesPitchPartWithEarlier(int i) const;
    int RotationOf(int i) const;
    int FiringBarrel(const T_WeaponControl& control) const;
    void MoveBarrelPart(int part, float amount);
    bool IsTrenchPlaceFree(const C_RTSBaseScenarioObject& trench) const;
    bool DigTrench(C_RTSBaseScenarioObject& trench);
    bool FillTrench(C_RTSBaseScenarioObject& trench);
    void StopEngineSound();
    vector3<float> WheelContactPoint(int part, int pair) const;
    std::vector<vector3<float>> DustPoints() const;
    void LayTrace(int strip, int texture, const vector3<float>& point);
    float scanPreviousSpeed = 0.0f;
    std::uint32_t trenchTransitionStart = 0;
    struct T_TracePoint {
        vector3<float> point{-1000.0f, -1000.0f, -1000.0f};
        float angle = 0.0f;
    };
    std::uint32_t traceTime = 0;
    T_TracePoint traceLast[4];
    int wreckFireSound = 0;
    std::uint32_t wreckFireSoundUntil = 0;
    bool wreckHandedOver = false;
    bool wreckShown = false;

    // ---- Fields, in declaration order
    bool reversing = false;
    float targetHeight = 0.0f;
    // Set where the position changed by x or z since the hull last followed the ground.
    bool groundMoved = false;
    bool frontEdgeKept = false;
    _TQUATERNION hullOrientation;
    _TQUATERNION hullTargetOrientation;
    bool headingChanged = false;
    float orientationBlendTime = 0.0f;
    vector3<float> slopeAxis{};
    float slopeAngle = 0.0f;
    _TQUATERNION slopeRotation;
    vector3<float> accelPitchAxis{1.0f, 0.0f, 0.0f};
    float accelPitch = 0.0f, accelPitchTarget = 0.0f, accelPitchRate = 0.0f;
    _TQUATERNION accelPitchRotation;
    vector3<float> recoilAxis{1.0f, 0.0f, 0.0f};
    float recoilAngle = 0.0f, recoilTarget = 0.0f, recoilRate = 0.0f;
    _TQUATERNION recoilRotation;
    _TQUATERNION chassisRotation;
    float steeringAngle = 0.0f, steeringRate = 0.0f;
    // Yaw of the two steering wheels (parts 129 and 144).
    float steeringYaw[2] = {0.0f, 0.0f};
    // Spin of each wheel about its axle: left pairs then right pairs.
    std::vector<float> wheelSpin;
    float waterRock[2] = {0.0f, 0.0f};
    float waterBlendTime = 0.0f;
    // The figures the vehicle owns.
    std::unique_ptr<C_RTSInfantryUnit> commanderFigure;
    std::int32_t commanderState = 0;
    vector3<float> commanderStopPos{};
    std::int32_t commanderTime = 0, commanderDelay = 0, commanderIdleDelay = 0;
    std::int32_t barrelTurn = 0;
    std::unique_ptr<C_RTSInfantryUnit> aaGunnerFigure[2];
    std::unique_ptr<C_RTSInfantryUnit> driverFigure;
    float orientationSmoothing = 1.0f;
    float heightSmoothing = 20.0f;
    bool moved = false;
    C_Mesh* leftTrackMesh = nullptr;
    C_Mesh* rightTrackMesh = nullptr;
    float trackScroll[2] = {0.0f, 0.0f};
    // 1 wheeled, 2 tracked, 3 half-track, 4 towed gun, 0 none (the model master's).
    std::int32_t contactKind = 0;
    std::int32_t wheelPairs = 0;
    // The crew count and wheel data: the model master's when there is one, else this unit's.
    T_VehicleTypeData* typeData = nullptr;
    T_VehicleTypeData ownTypeData;
    float frameSeconds = 0.0f;
    // The hull orientation stands for the model root's once Init set it.
    bool hullReady = false;
};

ZR_DECLARE_CLASS_DESCRIPTION(C_RTSVehicleUnit);
// Described for its identity only: nothing of it travels.
ZR_DECLARE_CLASS_DESCRIPTION(T_WeaponControl);
