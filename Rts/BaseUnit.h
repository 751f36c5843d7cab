// The root of every battle unit: its record, vitals, state, army, AI model, enemies controller, time
// stamps and character, its model split into parts, the weapon figures, and the per-frame step the
// object manager runs. Every unit kind derives from it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Comun/Primitives.h"
#include "Comun/Randomizer.h"
#include "Comun/Vector.h"
#include "Rts/AnimationNames.h"
#include "Rts/BaseObject.h"
#include "Rts/EnemiesController.h"
#include "Rts/TimeStamps.h"
#include "Rts/UnitCharacter.h"
#include "Rts/UnitHandle.h"
#include "Rts/UnitStatus.h"

struct TF_RTSUnit;
class CDynamicObject;
namespace korvex {
class ISceneManager;
}
class RTSArmy;
namespace AI {
struct Event;
struct Order;
struct Goal;
class UnitAIModel;
}  // namespace AI

// Postures of the least unit; standing and speaking are the animation data's own.
enum : int {
    INFANTRY_PS_KNEELING = 2,
    INFANTRY_PS_LYING = 3,
};

// Unit states the manager and the battle read (the table's rows, T_UnitStatus).
enum : int {
    UNIT_STATE_IDLE = 0,
    UNIT_STATE_SPECIAL = 5,      // inactive: only ControlInactive runs
    UNIT_STATE_ABOARD = 8,
    UNIT_STATE_CARRIED = 19,     // a paratrooper carried by its aircraft
    UNIT_STATE_CONSTRUCTED = 21, // before Init
};

// Unit classes of the unit table ("idclase").
enum : int { UNIT_CLASS_INFANTRY = 0, UNIT_CLASS_VEHICLE = 1, UNIT_CLASS_AIR = 2, UNIT_CLASS_BOMB = 3, UNIT_CLASS_NAVAL = 4 };

// Unit types ("idtipo") the manager tells apart.
enum : int {
    UNIT_TYPE_PARATROOPER = 4,
    UNIT_TYPE_SUPPORT_5 = 5,
    UNIT_TYPE_SUPPORT_6 = 6,
    UNIT_TYPE_GUNNER = 7,
    UNIT_TYPE_CREW_8 = 8,
    UNIT_TYPE_DRIVER = 9,
    UNIT_TYPE_GENERAL = 11,
    UNIT_TYPE_TRUCK_DRIVER = 15,
    UNIT_TYPE_ANTIAIRCRAFT_STATIC = 16,
    UNIT_TYPE_ANTIAIRCRAFT = 17,
    UNIT_TYPE_ANTITANK_STATIC = 18,
    UNIT_TYPE_ARTILLERY_STATIC = 20,
    UNIT_TYPE_ARTILLERY = 21,
    UNIT_TYPE_TANK = 23,
    UNIT_TYPE_TRANSPORT = 25,
    UNIT_TYPE_SUPPLY = 26,
    UNIT_TYPE_FIGHTER = 27,
    UNIT_TYPE_BOMBER_TACTICAL = 28,
    UNIT_TYPE_BOMBER_LEVEL = 29,
    UNIT_TYPE_AIR_TRANSPORT = 31,
};

// The four values a unit starts with.
struct T_UnitInitValues {
    float heading = 0.0f;      // radians about y
    float life = 100.0f;       // 0..100
    float experience = 0.0f;   // 0..500
    float morale = 100.0f;     // 0..100
};

class C_RTSBaseUnit : public CRTSBaseObject {
public:
    // Weapon indices the scripts name.
    static constexpr int UNIT_MAIN_WEAPON = 0;
    static constexpr int UNIT_INFANTRY_GRENADE_WEAPON = 1;
    // Morale below which a unit is out of action and retreats.
    static constexpr float kMoraleFloor = 10.0f;
    static constexpr std::uint32_t kMoraleInterval = 3000;
    static constexpr std::uint32_t kCombatWindow = 30000;

    C_RTSBaseUnit(const C_RTSBaseUnit&) = delete;
    C_RTSBaseUnit& operator=(const C_RTSBaseUnit&) = delete;

    C_RTSBaseUnit* AsBaseUnit() override { return this; }
    const C_RTSBaseUnit* AsBaseUnit() const override { return this; }

    // ==== The 48 virtual operations, in slot order
    // 1. The class name the factory chose ("C_RTSGunnedVehicleUnit", ...); stands for the class
    //    description.
    virtual const char* GetClassName() const = 0;
    // 2.
    ~C_RTSBaseUnit() override;
    // 3. Lets go of the model, then the AI model forgets everything.
    virtual bool Release();
    // 4. Keeps the unit's coarse cell keyed by its new id; a new id is a new generation.
    void SetId(std::int32_t id) override;
    // 5. Moves the unit and its model, following it on the map cells (terrain units) and coarse
    //    cells. snap: the kinds follow the ground.
    virtual void SetPosition(const vector3<float>& position, bool snap = false);
    // 6.
    virtual void MoveBy(const vector3<float>& delta, bool snap = false);
    // 7.
    void GetPosition(float* x, float* y, float* z) const override;
    // 8. The accumulated angles of a part about x, y and z; zero for a part it does not have.
    virtual vector3<float> GetPartAngles(int part) const;
    // 9-11. Turns a part (only while the state lets parts turn); angles kept in [0, 2pi).
    virtual void RotateX(float angle, int part);
    virtual void RotateY(float angle, int part);
    virtual void RotateZ(float angle, int part);
    // 12.
    virtual void Show(bool show);
    // 13. A colour flash (multipliers) from now.
    virtual void StartFlash(float red, float green, float blue, float alpha);
    // 14.
    virtual void UpdateFlash();
    // 15.
    virtual bool IsShown() const { return !m_hidden; }
    // 16.
    virtual void SetOpaque(bool opaque);
    // 17-18.
    virtual std::uint8_t GetObjectFlag() const { return m_objectFlag; }
    virtual void SetObjectFlag(std::uint8_t flag) { m_objectFlag = flag; }
    // 19-20.
    // 21. Completes the label lines once (the character's name).
    virtual void BuildLabel();
    // 22. Takes a copy of the master model (none when the master has no model: a unit without
    //     visuals), the record, the position and the values (their morale is the base morale; the
    //     unit starts at 100). False when there is no record or the model cannot be made.
    virtual bool Init(int id, int model, TF_RTSUnit* record, const vector3<float>& position,
                      const T_UnitInitValues& values, CDynamicObject* master);
    // 23. The unit dies; false when it was already destroyed or the network decides elsewhere.
    virtual bool Destroy(bool fromDamage);
    // 24.
    virtual const T_BBox8& UpdateBoundingBox();
    // 25-26. A landed shot of weapon w at point.
    virtual void OnShotImpactOnTarget(CRTSBaseObject* target, int weapon, const vector3<float>& point);
    virtual void OnShotImpact(CRTSBaseObject* target, int weapon, const vector3<float>& point);
    // 27. Vehicles throw debris.
    virtual void OnProjectileHit(const vector3<float>& point, const vector3<float>& direction, int extra) {
        (void)point, (void)direction, (void)extra;
    }
    // 28. The combat value.
    virtual float GetPotencial() const;
    // 29. Destroyed, or morale below 10.
    virtual bool IsOutOfAction() const;
    // 30.
    virtual float GetWeaponMaxRange(int weapon, const CRTSBaseObject* target) const;
    // 31.
    virtual void SetArmy(RTSArmy* army) { m_army = army; }
    // 32.
    virtual float GetWeaponPower(int weapon) const;
    // 33. "blindaje" times the Vorodan armour bonus.
    virtual float GetArmour() const;
    // 34.
    virtual bool SetState(int state);
    // 35-36. The AI model pushed or popped a goal.
    virtual void OnPushGoal(const AI::Goal& goal);
    virtual void OnPopGoal(const AI::Goal& goal);
    // 37. Models 360 and 361.
    virtual bool IsAmphibious() const;
    // 38.
    virtual float GetVisionRange(const CRTSBaseObject* target) const;
    // 39. Hands the event to the AI model.
    virtual void PostEvent(const AI::Event& event);
    // 40. The per-frame step.
    virtual void Control(std::uint32_t elapsedMs);
    // 41. The per-frame step of a destroyed unit; each kind has its own.
    virtual void ControlDead(std::uint32_t elapsedMs) = 0;
    // 42. The per-frame step of an inactive unit (state 5).
    virtual void ControlInactive(std::uint32_t elapsedMs);
    // 43-44.
    virtual bool HasLineOfFireToTarget(const C_RTSBaseUnit* from, const CRTSBaseObject* target,
                                       vector3<float>* aimPoint) const;
    virtual bool HasLineOfFire(const C_RTSBaseUnit* from, const vector3<float>& point, const CRTSBaseObject* target,
                               const CRTSBaseObject* building) const;
    // 45. Never in states 5 and 8; otherwise the observer's vision range exceeds distance.
    virtual bool IsVisibleTo(const C_RTSBaseUnit* observer, float distance) const;
    // 46. ANTIAIRCRAFT_RANGE_MULTIPLIER for types 16 and 17, else 1.
    virtual float GetAntiAircraftRangeFactor() const;
    // 47. Opacity by rate per second within min..max; true when it reached its end.
    virtual bool Fade(float rate, float minimum, float maximum);
    // 48.
    virtual void SetOpacity(float value);

    // ==== Further per-kind operations
    // Runs once a new vehicle is registered.
    virtual void PostCreation() {}
    // Walks toward the point (the kinds find a path); false when it cannot go.
    virtual bool GoToPos(const vector3<float>& point);
    // Walks toward the enemy of the AI model's top goal until its weapon reaches him (chase: up to
    // a fixed distance); false when the unit cannot walk there. Only ground units walk.
    virtual bool ApproachEnemy() { return false; }
    virtual bool ChaseEnemy() { return false; }
    // Stops any movement.
    virtual void StopMovement();
    // Infantry: inside a building; the action value (4 and 5 keep the body from turning); starting
    // an animation.
    virtual bool IsInBuilding() const { return false; }
    virtual int GetActionValue() const { return 0; }
    virtual void StartAnimation(int animation, int first, float second) { (void)animation, (void)first, (void)second; }
    // Vehicles: the blast's shake, settling on the ground, the trench dug for it (null none).
    virtual void StartExplosionShake() {}
    virtual void SettleOnGround(bool force) { (void)force; }
    virtual CRTSBaseObject* GetTrench() const { return nullptr; }

    // ==== Identity and type tests
    int GetModelNumber() const { return m_modelNumber; }
    TF_RTSUnit* GetRecord() const { return m_record; }
    int GetUnitClass() const override { return m_unitClass; }
    int GetUnitType() const { return m_unitType; }
    void SetUnitType(int type) { m_unitType = type; }
    int GetNation() const { return m_nation; }
    std::int32_t GetNationId() const override { return m_nation; }
    // Changes with every new id: a handle to an earlier holder of the id no longer resolves.
    std::uint32_t GetGeneration() const { return m_generation; }
    bool IsInfantryUnit() const { return m_unitClass == UNIT_CLASS_INFANTRY; }
    bool IsVehicleUnit() const { return m_unitClass == UNIT_CLASS_VEHICLE; }
    // Infantry or vehicle.
    bool IsTerrainUnit() const { return m_unitClass == UNIT_CLASS_INFANTRY || m_unitClass == UNIT_CLASS_VEHICLE; }
    bool IsAirUnit() const { return m_unitClass == UNIT_CLASS_AIR; }
    bool IsNavyUnit() const { return m_unitClass == UNIT_CLASS_NAVAL; }
    bool IsAntiaircraft() const;
    bool IsArtillery() const;
    bool IsSupportUnit() const;
    bool CanAttackAirUnit() const;
    bool IsCrewType() const;
    bool IsTransportOrSupply() const;
    bool IsParatrooperOnBoard() const;
    // Models 68, 167, 267, 368, 468, 567 and 667.
    bool IsSpecialModel() const;
    // Amphibious and standing on water that is not a bridge.
    bool IsAmphibiousInWater() const;
    bool IsPlayerUnit() const;
    bool IsPC() const;

    // ==== Army and AI
    RTSArmy* GetArmy() const { return m_army; }
    void SetArmyId(int armyId) { m_armyId = armyId; }
    int GetArmyId() const override { return m_armyId; }
    AI::UnitAIModel* GetAIModel() const { return m_aiModel.get(); }
    // Replaces the unit's AI model (the unit owns it).
    void SetAIModel(std::unique_ptr<AI::UnitAIModel> model);
    CRTSMultipleEnemysController& GetMEC() { return m_mec; }
    const CRTSMultipleEnemysController& GetMEC() const { return m_mec; }
    CRTSTimeStamps& GetTimeStamps() { return m_timeStamps; }
    const CRTSTimeStamps& GetTimeStamps() const { return m_timeStamps; }
    CRandomizer& GetRandomizer() { return m_randomizer; }

    // ==== Orders and attacks
    void SetOrder(AI::Order order);
    // Without the network step: how received orders are applied.
    void SetOrderLocal(AI::Order order);
    // The order filter; may rewrite the order.
    bool AcceptOrder(AI::Order* order);
    // The front of the AI model's order queue; null when empty.
    const AI::Order* GetOrder() const;
    void AttackUnit(const AI::Goal& goal);
    void AttackPos(const AI::Goal& goal);
    // The point a shot of the weapon is aimed at, with scatter.
    void GetShotPoint(vector3<float>* point, int weapon);
    void ShotTracer(int kind, const vector3<float>& from, const vector3<float>& to, bool hit);
    void UpdateAI(bool busy);
    // The unit is retreating (its current goal is RETREAT).
    bool InRetreat() const;

    // ==== Vitals
    float GetLife() const { return m_life; }
    float GetMorale() const { return m_morale; }
    float GetBaseMorale() const { return m_baseMorale; }
    float GetExperience() const { return m_experience; }
    float GetFuel() const { return m_fuel; }
    float GetAmmunition() const { return m_ammunition; }
    int GetExperienceLevel() const { return static_cast<int>(m_experience / 100.0f); }
    // A life change from damage or healing; attacker and point go to the events.
    void ModifyLife(float delta, CRTSBaseObject* attacker = nullptr, const vector3<float>* point = nullptr);
    void AddExperience(float delta);
    void AddFuel(float delta);
    void AddAmmo(float delta);
    bool HasFuel() const { return m_fuel > 0.0f; }
    bool HasAmmo() const { return m_ammunition > 0.0f; }
    bool IsArmed() const;
    // Morale, or for a Vorodan morale times the morale bonus within 0..100.
    float GetEffectiveMorale() const;
    // Direct setters for the set-up and the hand-over: clamped, no events.
    void SetLife(float life);
    void SetMorale(float morale);
    void SetBaseMorale(float morale) { m_baseMorale = morale; }
    bool WasLifeRaised() const { return m_lifeRaised; }
    bool WasFuelRaised() const { return m_fuelRaised; }
    bool WasAmmoRaised() const { return m_ammoRaised; }
    // The three one-shot flags for the battle interface, which consumes them.
    bool& LifeRaisedFlag() { return m_lifeRaised; }
    bool& FuelRaisedFlag() { return m_fuelRaised; }
    bool& AmmoRaisedFlag() { return m_ammoRaised; }
    // The periodic morale update of a ground unit (its kind calls it each frame): due every 3000 ms,
    // the first 3000..6000 ms after Init.
    void UpdateMorale(std::uint32_t now, std::uint32_t elapsedMs);
    std::uint32_t GetNextMoraleUpdate() const { return m_nextMoraleUpdate; }
    // Where a unit whose morale broke runs to; false when it has nowhere to go.
    virtual bool GetRetreatPoint(vector3<float>* point);
    // The formation type the unit marches in (0, 1, 2), -1 when none.
    virtual int GetFormationType() const { return -1; }
    // Own-side over enemy influence at the unit's place; the battle AI installs its influence map
    // here (null: 1, even).
    using InfluenceRatioFunction = float (*)(const C_RTSBaseUnit& unit);
    static void SetInfluenceRatioFunction(InfluenceRatioFunction function);
    // The combat value scaled by experience: 20 % per whole level.
    float GetExperienceScaledValue() const;
    float GetStrength() const override { return GetExperienceScaledValue(); }
    bool IsDestroyed() const { return IsDead(); }

    // ==== Weapon figures (weapon indexes the record's weapon list)
    int GetWeaponCount() const { return m_mec.GetNumWeapons(); }
    float GetEngageRange() const;
    bool IsEngagedTargetInRange() const;
    float GetWeaponMinRange(int weapon) const;
    std::uint32_t GetWeaponReloadTime(int weapon) const;
    bool IsThrownWeapon(int weapon) const;
    // What weapon w's explosions carry: its table power plus the record's power bonus, times a
    // Vorodan's weapon bonus; 0 for an index outside the record's weapons.
    virtual float GetWeaponDamage(int weapon) const;
    // Weapon w's power against the target, with the record's bonus against its class.
    virtual float GetWeaponPowerAgainst(int weapon, const C_RTSBaseUnit* target) const;
    // Whether weapon w throws infantry down ("swThrowInf").
    bool ThrowsInfantry(int weapon) const { return IsThrownWeapon(weapon); }
    float GetReloadFactor() const { return m_reloadFactor; }
    void RollReloadFactor();

    // ==== State
    int GetState() const { return m_state; }
    bool IsMoveActivated() const { return T_UnitStatus::GetInstancePtr()->IsMoveActivated(m_state); }
    bool IsAttackActivated() const { return T_UnitStatus::GetInstancePtr()->IsAttackActivated(m_state); }
    bool IsEnemyTargetActivated() const { return T_UnitStatus::GetInstancePtr()->IsEnemyTargetActivated(m_state); }
    int GetPosture() const { return m_posture; }
    void SetPosture(int posture) { m_posture = posture; }

    // ==== Model, parts and place
    // The unit let go of its model during its step: the manager deletes it in the same frame.
    bool HasDroppedModel() const { return m_droppedModel; }
    // Lets go of the model (the unit leaves the battle at the manager's next look).
    void DropModel() { ReleaseModel(); }
    void ReleaseModel();
    // A scene object whose topmost parent is part 0.
    bool IsOwnModel(const CDynamicObject* object) const;
    CDynamicObject* GetModel() const override { return m_model.get(); }
    CDynamicObject* GetPart(int part) const;
    const std::vector<std::int32_t>& GetPresentParts() const { return m_presentParts; }
    bool GetWorldBounds(float boxMax[3], float boxMin[3]) const override;
    const T_BBox8& GetBoundingBox() const { return m_boundingBox; }
    // The highest of the four bottom-corner heights of the bounds (the camera pass).
    float GetTopHeight() const;
    const vector3<float>& GetPositionVector() const { return m_position; }
    const vector3<float>& GetPreviousPosition() const { return m_previousPosition; }
    const vector3<float>& GetDestinationPoint() const { return m_destinationPoint; }
    void SetDestinationPoint(const vector3<float>& point) { m_destinationPoint = point; }
    float GetHeading() const override { return m_heading; }
    void SetHeading(float radians);
    // heading from part 0, the rotation matrix and its inverse.
    void UpdateOrientation();
    float GetOpacity() const { return m_opacity; }
    bool IsHidden() const { return m_hidden; }
    void SetVisible(bool visible) override { Show(visible); }
    bool IsVisible() const override { return IsShown(); }
    const std::vector<std::string>& GetLabelLines() const { return m_labelLines; }
    // On the map's cells (false once it left the map, e.g. carried).
    bool IsOnMap() const { return m_onMap; }
    void LeaveMap();
    void EnterMap();
    void ReleaseFromWorld() override;

    // ==== Movement: the least walk straight toward a target at the top speed
    void MoveTo(const vector3<float>& target);
    void Stop() { StopMovement(); }
    bool IsMoving() const { return m_speed != 0.0f; }
    bool IsOnTheMove() const override { return IsMoving(); }
    const vector3<float>& GetTarget() const { return m_destinationPoint; }
    float GetCurrentSpeed() const { return m_speed; }
    void SetCurrentSpeed(float speed) { m_speed = speed; }
    // World units a second while walking: the maximum speed, or 1.0 without one.
    float GetSpeed() const;
    // The record's top speed (km/h) in metres per second, scaled by a Vorodan's speed bonus.
    float GetMaxSpeed() const;

    // ==== Character: owned; null for a unit without one
    void SetCharacter(std::unique_ptr<CRTSUnitCharacter> character) { m_character = std::move(character); }
    const CRTSUnitCharacter* GetCharacter() const { return m_character.get(); }
    // The figure times the bonus for a unit led by a Vorodan; any other unit's figure unchanged.
    float ApplyVorodanBonus(int index, float value) const;
    const CBonus& GetBonus() const { return *m_bonus; }

    // ==== Passengers
    const std::vector<int>& GetPassengers() const { return m_passengers; }
    // Carries the unit: hidden, off the map, its transport recorded.
    void AddPassenger(C_RTSBaseUnit* passenger);
    void RemovePassenger(int unitId);
    int GetTransportId() const { return m_transportId; }
    void SetTransportId(int unitId) { m_transportId = unitId; }

    IDescriptorBase* GetClassDescription() const override;
    float& SerializedLife() override { return m_life; }

protected:
    friend class CClassDescriptor<C_RTSBaseUnit>;
    explicit C_RTSBaseUnit(int unitClass);
    // A unit's model follows its position and heading.
    void PlaceModel();
    void UpdateCells(bool leaving);
    // The battle clock now (0 without a manager).
    static std::uint32_t Now();
    // The least walk's step (the kinds replace it with their own movement).
    void StepWalk(std::uint32_t elapsedMs);
    // Fuel burnt by movement this frame.
    void ConsumeFuel(std::uint32_t elapsedMs);
    void StartRandomStream();
    void RotatePart(int axis, float angle, int part);
    // The neighbours' morale sample of the morale update.
    float SampleNeighbourMorale();

    // ---- Fields, in the order of the unit base
    bool m_lifeRaised = false;
    bool m_fuelRaised = false;
    bool m_ammoRaised = false;
    CRandomizer m_randomizer;
    std::int32_t m_lodCount = 0;
    std::int32_t m_state = UNIT_STATE_CONSTRUCTED;
    float m_experience = 0.0f;
    float m_fuel = 100.0f;
    float m_ammunition = 100.0f;
    float m_morale = 100.0f;
    float m_baseMorale = 100.0f;
    TF_RTSUnit* m_record = nullptr;
    T_BBox8 m_boundingBox;
    // Part 0 is m_model; part 1 the child "Chasis" when present.
    std::vector<CDynamicObject*> m_parts;
    std::vector<vector3<float>> m_partAngles;
    float m_heading = 0.0f;
    float m_rotation[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float m_inverseRotation[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float m_speed = 0.0f;
    vector3<float> m_velocity{};
    vector3<float> m_previousPosition{};
    vector3<float> m_destinationPoint{};
    std::unique_ptr<AI::UnitAIModel> m_aiModel;
    RTSArmy* m_army = nullptr;
    CRTSTimeStamps m_timeStamps;
    CRTSMultipleEnemysController m_mec;
    float m_reloadFactor = 1.0f;
    std::vector<std::int32_t> m_presentParts;
    std::unique_ptr<CBonus> m_bonus;
    std::unique_ptr<CRTSUnitCharacter> m_character;
    bool m_labelBuilt = false;

    // ---- Of the object root and of this battle's bookkeeping
    std::unique_ptr<CDynamicObject> m_model;
    korvex::ISceneManager* m_scene = nullptr;
    std::uint32_t m_generation = 0;
    int m_modelNumber = -1;
    int m_unitClass;
    int m_unitType = -1;
    int m_nation = 0;
    int m_armyId = -1;
    vector3<float> m_position{};
    float m_life = 100.0f;
    std::uint8_t m_objectFlag = 0;
    std::vector<std::string> m_labelLines;
    std::uint32_t m_flashStart = 0;
    float m_flashColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_currentColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    bool m_flashing = false;
    float m_opacity = 1.0f;
    std::uint32_t m_nextMoraleUpdate = 0;
    int m_posture = INFANTRY_PS_STANDING;
    bool m_hidden = false;
    bool m_droppedModel = false;
    bool m_onMap = false;
    // The cell and coarse cell the unit is registered in (-1 none).
    int m_cellX = -1, m_cellZ = -1, m_coarseA = -1, m_coarseB = -1;
    std::vector<int> m_passengers;
    int m_transportId = -1;
};

ZR_DECLARE_CLASS_DESCRIPTION(C_RTSBaseUnit);
