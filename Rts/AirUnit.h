// The battle aircraft: fighters, bombers, reconnaissance and transport planes. An aircraft waits
// parked below the map, takes off, flies routes laid over an arc-length spline (turn, straight,
// turn, with a height profile), attacks, leaves and is parked again until refuelled.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "Comun/Matrix.h"
#include "Comun/Quaternion.h"
#include "Comun/Spline.h"
#include "Rts/AircraftParts.h"
#include "Rts/BaseUnit.h"
#include "Rts/UnitHandle.h"

class CDynamicObject;
class C_RTSParatrooperUnit;

class C_RTSAirUnit : public C_RTSBaseUnit {
public:
    // Flight phases: what the aircraft does when it passes m_phaseDistance along m_path.
    enum Actions : int {
        ACTION_ROUTE = 0,
        ACTION_ATTACK = 1,
        ACTION_RUN_IN = 2,
        ACTION_FALLING = 3,
        ACTION_LEAVING = 4,
        ACTION_FADING_OUT = 5,
        ACTION_PARKED = 6,
        ACTION_BREAK_TURN = 7,
        ACTION_PULL_OUT = 8,
        ACTION_BAY_OPENING = 9,
        ACTION_DROP = 10,
    };

    // A barrel: it points from its breech to its muzzle.
    struct machinegun {
        std::int32_t lastShotTime = 0;
        int breechSlot = -1;
        int muzzleSlot = -1;
        CDynamicObject* breech = nullptr;
        CDynamicObject* muzzle = nullptr;
        int muzzleEffect = -1;
    };

    struct cannon {
        float desiredYaw = 0.0f;
        float desiredPitch = 0.0f;
        float currentYaw = 0.0f;
        float currentPitch = 0.0f;
        int dummySlot = -1;
        CDynamicObject* dummy = nullptr;
        std::vector<machinegun> machineguns;
        _TQUATERNION restRotation{};
    };

    struct turret {
        float desiredYaw = 0.0f;
        float desiredPitch = 0.0f;  // 0 level, negative upwards
        float currentYaw = 0.0f;
        float currentPitch = 0.0f;
        int limitedYaw = 0;  // 1: azimuth within ±150°
        CDynamicObject* dummy = nullptr;
        _TQUATERNION restRotation{};
        int dummySlot = -1;
        std::vector<cannon> cannons;
    };

    // No aircraft builds one; kept for the saved layout.
    struct motor {};

    // The most paratroopers a snapshot may list aboard one aircraft (a transport loads
    // kParatroopers); a longer list read from a stream fails the read.
    static constexpr std::uint32_t kMaxParatroopersAboard = 64;

    // One per "Bomba" dummy.
    struct BombHardpoint {
        std::int32_t lastReleaseTime = 0;
        // (world position, frame step in seconds) of the last frames in flight, oldest first.
        std::deque<std::pair<vector3<float>, float>> history;
        CDynamicObject* dummy = nullptr;
    };

    static constexpr float kNoAngle = -2147483648.0f;
    static constexpr int kParatroopers = 5;
    // Heights of the parked route below the map.
    static constexpr float kParkedHeight = -3000.0f;

    C_RTSAirUnit();
    ~C_RTSAirUnit() override;
    const char* GetClassName() const override { return "C_RTSAirUnit"; }
    IDescriptorBase* GetClassDescription() const override;

    // ==== Overrides of the unit base
    bool Init(int id, int model, TF_RTSUnit* record, const vector3<float>& position, const T_UnitInitValues& values,
              CDynamicObject* master) override;
    bool Destroy(bool fromDamage) override;
    void OnShotImpact(CRTSBaseObject* target, int weapon, const vector3<float>& point) override;
    void OnPopGoal(const AI::Goal& goal) override;
    void Control(std::uint32_t elapsedMs) override;
    void ControlDead(std::uint32_t elapsedMs) override { (void)elapsedMs; }
    void ControlInactive(std::uint32_t elapsedMs) override;
    bool HasLineOfFireToTarget(const C_RTSBaseUnit* from, const CRTSBaseObject* target,
                               vector3<float>* aimPoint) const override;
    bool IsVisibleTo(const C_RTSBaseUnit* observer, float distance) const override;

    // ==== Script operations
    void TakeOff();
    void Land();
    bool IsBusy() const;
    bool IsInMap() const { return m_inAir; }
    bool IsAbleToLand() const { return m_life > 0.0f; }
    bool HasLaunchedParatroopers() const;
    void SetDirBombing(float angle) { m_approachAngle = angle; }

    // ==== Queries
    bool IsAirborne() const { return m_inAir && IsShown() && !m_fadingIn; }
    bool IsDropping() const {
        return m_unitType == UNIT_TYPE_AIR_TRANSPORT && (m_flightPhase == ACTION_RUN_IN || m_flightPhase == ACTION_DROP);
    }
    const std::vector<RTSUnitHandle>& GetParatroopers() const { return m_paratroopers; }
    int GetParatrooperCount() const { return static_cast<int>(m_paratroopers.size()); }
    std::uint32_t GetParatroopersLoadTime() const { return m_paratroopersTime; }
    int GetFlightPhase() const { return m_flightPhase; }
    void SetFlightPhase(int phase, float phaseDistance) {
        m_flightPhase = phase;
        m_phaseDistance = phaseDistance;
    }
    float GetPhaseDistance() const { return m_phaseDistance; }
    float GetPathDistance() const { return m_pathDistance; }
    float GetFlightSpeed() const { return m_speed; }
    const ArcLengthSpline<3>& GetPath() const { return m_path; }
    ArcLengthSpline<3>& GetPath() { return m_path; }
    const vector3<float>& GetTargetPoint() const { return m_target; }
    void SetTargetPoint(const vector3<float>& target) { m_target = target; }
    bool IsTargetFollowed() const { return m_targetFollowed; }
    bool IsShotDown() const { return m_shotDown; }
    bool IsEngaged() const { return m_engaged; }
    int GetRouteChoice() const { return m_routeChoice; }
    int GetGunWeapon() const { return m_gunWeapon; }
    int GetEngineCount() const { return m_engineCount; }
    bool HasEngineEffects() const { return m_hasEngineEffects; }
    float GetApproachAngle() const { return m_approachAngle; }
    float GetInterceptTimer() const { return m_interceptTimer; }
    const _TQUATERNION& GetModelRotation() const { return m_rotation; }
    const std::vector<turret>& GetTurrets() const { return m_turrets; }
    const std::vector<cannon>& GetCannons() const { return m_cannons; }
    const std::vector<machinegun>& GetMachineguns() const { return m_machineguns; }
    const std::vector<BombHardpoint>& GetBombHardpoints() const { return m_bombHardpoints; }
    // The turning radius (the record's radiorot, metres; 0 without a record).
    float GetTurnRadius() const;
    // Angle between two nodes laid on a turning circle: coarse for fighters.
    float GetArcStep() const { return m_unitType == UNIT_TYPE_FIGHTER ? 0.8f : 0.1f; }

    // ==== Route operations (AirUnit.cpp)
    vector3<float> GetPathPosition(float distance) const;
    vector3<float> GetPathDirection(float distance) const;
    // Sines of the heading change (positive from +z towards +x) and of the pitch change (positive
    // pitching down) over the last metre of route.
    std::pair<float, float> GetPathTurn(float distance) const;
    // Replaces the route by one node at the current point and direction.
    void RestartPathHere(ArcLengthSpline<3>& route);
    void FreezeTargetPath();
    void SetTargetObject(CRTSBaseObject* object);
    vector3<float> GetBasePoint() const;
    vector3<float> GetSquadronOffset(int objectId) const;

    // ==== Route laying (FlightRoutes.cpp)
    // The shortest turn-straight-turn route from start to end with radii a and b into output;
    // the index of the chosen candidate, -1 when none qualifies (output empty).
    int PuntosRutaAvion(const SplineNode<3>& start, const SplineNode<3>& end, float a, float b, Spline<3>& output,
                        int preferred) const;
    // Appends the leg to the route, with climbing half-turns first when it climbs too steeply.
    void JoinPath(ArcLengthSpline<3>& route, const Spline<3>& leg);
    void ClimbingTurnPath(SplineNode<3> pose, Spline<3>& output) const;
    void TurnRightPath(SplineNode<3> pose, Spline<3>& output) const;
    void TurnLeftPath(SplineNode<3> pose, Spline<3>& output) const;
    // Lifts the path so that it keeps clear of the ground; the height added.
    float RaiseAboveTerrain(ArcLengthSpline<3>& path) const;
    // At most this many climbing half-turns in one join.
    static constexpr int kMaxClimbingTurns = 16;

    // ==== Manoeuvres (FlightManoeuvres.cpp)
    void LayAttackRun();
    void LayDivePath(SplineNode<3> target, ArcLengthSpline<3>& output) const;
    void LayBombingPath(SplineNode<3> target, ArcLengthSpline<3>& output) const;
    void LayDropPath(SplineNode<3> target, ArcLengthSpline<3>& output) const;
    // A fighter's run at something on the ground: a shallow straight dive that points its fixed
    // guns at the target from their reach down to a hundred metres, a pull-up past it and a climb
    // out far enough to turn in for the next run.
    void LayStrafingPath(SplineNode<3> target, ArcLengthSpline<3>& output) const;
    void AttackFirstEnemy();
    void FlyToTarget();
    bool StartEngineEffects();

    // ---- Flight control (AircraftFlight.cpp)
    void ControlAI(std::uint32_t elapsedMs);
    void Patrol();
    void Attack();
    void BreakTurn();
    void Park();
    void UpdateSpeed(std::uint32_t elapsedMs);
    void UpdateAttitude(std::uint32_t elapsedMs);
    void AnimateControlSurfaces(std::uint32_t elapsedMs);
    void AnimateBombBay(std::uint32_t elapsedMs);
    void AnimateDoor(std::uint32_t elapsedMs);
    bool OpenBombBay();
    bool CloseBombBay();
    bool OpenDoor();
    bool CloseDoor();
    void UpdateDamage(std::uint32_t elapsedMs);
    bool ShootDown();
    bool ControlCollisions();
    // The speed the aircraft tends to on a route of that slope (a sine): a climb slows it, a
    // dive speeds it up strongly.
    static float SpeedTarget(float slope, float vmax);
    bool IsBayOpen() const { return m_bayOpen; }
    bool IsBayOpening() const { return m_bayOpening; }
    bool IsDoorOpen() const { return m_doorOpen; }
    float GetBankAngle() const { return m_bankAngle; }

private:
    // The action at the end of the current phase.
    void EndPhase();
    void EndLeaving();
    // Freezes the route where the aircraft is (a diving tactical bomber keeps its dive); phase 0.
    void RestartRouteHere();
    // The unit's rotation matrix and its inverse from the quaternion.
    void SetRotationMatrices(const _TQUATERNION& q);

public:

    // ---- Weapons, bombs and paratroopers (AircraftWeapons.cpp)
    void UpdateWeapons(std::uint32_t elapsedMs);
    bool FireMachinegun(machinegun& barrel);
    void StrafeHit(CRTSBaseObject* enemy, const vector3<float>& at, const vector3<float>& muzzle,
                   const vector3<float>& velocity);
    bool FireCannon(cannon& gun);
    bool FireTurret(turret& gun);
    void RecordBombTrails(std::uint32_t elapsedMs);
    bool ReleaseBombs(std::uint32_t elapsedMs);
    // An aerial transport of a battle makes its paratroopers (carried, hidden, off the map) and
    // stores the battle time; any other aircraft does nothing.
    void LoadParatroopers();
    void DropParatroopers();
    void DropNextParatrooper();
    void CarryParatroopers();
    void UpdateEffects(std::uint32_t elapsedMs);
    bool StartEngineDamage(int engine, int kind);
    bool StartPropellerDamage(int engine, int kind);
    bool StartMotorDamage(int engine, int kind);
    bool StartWingTrails();
    void StopWingTrails();
    void StopEngineEffects();
    void StopEngineDamage();
    // Aim: the heading and elevation (0 level, negative upwards) of a direction in a frame; the
    // limits of a "TorretaA" turret (±150°) and of a cannon (±30°); a turret's turn this frame.
    static std::pair<float, float> DirectionToYawPitch(const vector3<float>& direction, const _TQUATERNION& frame);
    static float LimitTurretYaw(float yaw);
    static float LimitCannonAngle(float angle);
    static float TurretStep(float desired, float current, float seconds);
    // 20 for the guns of nations 0..2, 21 for the others.
    int GetGunSound() const;
    int GetEngineSound() const { return m_engineSound; }
    int GetFallSound() const { return m_fallSound; }
    int GetBombsReleased() const { return m_bombsReleased; }
    int GetParatroopersDropped() const { return m_paratroopersDropped; }
    // The trooper aboard at i, null when he left the battle.
    C_RTSParatrooperUnit* GetParatrooperAboard(std::size_t i) const;
    // Every trooper still aboard dies with the aircraft.
    void KillParatroopersAboard();

private:
    CRTSBaseObject* GetGunEnemy() const;
    static std::pair<float, float> AimFrom(CDynamicObject* node, const _TQUATERNION& rest, const vector3<float>& target);
    // The jump node's world place, or the aircraft's own without one (false).
    bool GetJumpPoint(vector3<float>* position, _TQUATERNION* rotation) const;
    void UpdateEngineSound();
    void ReleaseEngineSound();
    bool StartDamageAt(int engine, int kind, int part);
    int m_bombsReleased = 0;
    int m_paratroopersDropped = 0;

public:

protected:
    friend class CClassDescriptor<C_RTSAirUnit>;
    // The frame step the flight uses, in seconds.
    static float FrameSeconds(std::uint32_t elapsedMs) { return static_cast<float>(elapsedMs) * 0.001f; }

    // ---- Fields, in the saved order (AirUnitDescriptions.cpp; the flight speed is the unit base's)
    T_Matrix44 m_pathFrame = T_Matrix44::Identity();  // rows: side, up, forward
    T_Matrix44 m_spareMatrix = T_Matrix44::Identity();
    _TQUATERNION m_spareRotation{};
    _TQUATERNION m_rotation{};
    vector3<float> m_target{};
    bool m_targetFollowed = false;
    vector3<float> m_targetReference{};
    vector3<float> m_targetPrevious{};
    vector3<float> m_targetCurrent{};
    RTSObjectHandle m_targetObject;
    int m_gunWeapon = 0;
    int m_flightPhase = ACTION_PARKED;
    float m_phaseDistance = 100.0f;
    ArcLengthSpline<3> m_path;
    float m_pathDistance = 0.0f;
    // The flight speed (m/s) is the unit base's m_speed: a flying aircraft is a moving unit.
    vector3<float> m_spareVector{};
    float m_interceptTimer = 0.0f;
    bool m_engaged = false;
    bool m_inAir = false;
    bool m_fadingIn = false;
    float m_fadeRate = 0.0f;
    _TQUATERNION m_smoothedRotation{};
    int m_routeChoice = -1;
    bool m_shotDown = false;
    std::array<float, 5> m_spareFloats{};
    float m_rudderAngle = 0.0f, m_rudderTarget = 0.0f;
    float m_aileronAngle = 0.0f, m_aileronTarget = 0.0f;
    float m_elevatorAngle = 0.0f, m_elevatorTarget = 0.0f;
    float m_bankAngle = 0.0f;
    float m_bankRate = 0.0f;
    float m_bankError = 0.0f;
    bool m_wingTrailsOn = false;
    std::vector<motor> m_motors;
    int m_engineCount = 0;
    bool m_engineBurning[4] = {};
    std::array<int, 4> m_engineDamageEffects{-1, -1, -1, -1};
    std::array<int, 2> m_engineEffects{-1, -1};
    std::array<int, 2> m_wingTrailEffects{-1, -1};
    bool m_hasEngineEffects = false;
    std::vector<turret> m_turrets;
    std::vector<cannon> m_cannons;
    std::vector<machinegun> m_machineguns;
    std::int32_t m_lastGunSoundTime = 0;
    bool m_bayOpening = false, m_bayClosing = false, m_bayOpen = false;
    bool m_doorOpening = false, m_doorClosing = false, m_doorOpen = false;
    // Not owned: the object manager owns every unit.
    std::vector<RTSUnitHandle> m_paratroopers;
    std::int32_t m_lastJumpTime = 0;
    std::vector<BombHardpoint> m_bombHardpoints;
    int m_fallSound = -1;
    int m_engineSound = -1;
    bool m_placed = false;
    float m_approachAngle = kNoAngle;
    std::uint32_t m_paratroopersTime = 0;

private:
    // Every new route starts where the aircraft is: the route restarts here, the leg is joined,
    // and the distance flown goes back to 0.
    void ApplyLeg(const Spline<3>& leg);
    // The weapon nodes of the model (Init's weapon steps).
    void FindWeapons();
    cannon MakeCannon(CDynamicObject* node, int slot);
    int NextGunSlot();
};

ZR_DECLARE_CLASS_DESCRIPTION(C_RTSAirUnit);
ZR_DECLARE_CLASS_DESCRIPTION(C_RTSAirUnit::machinegun);
ZR_DECLARE_CLASS_DESCRIPTION(C_RTSAirUnit::cannon);
ZR_DECLARE_CLASS_DESCRIPTION(C_RTSAirUnit::turret);
ZR_DECLARE_CLASS_DESCRIPTION(C_RTSAirUnit::motor);
