// The battle unit base: a model instance on the map with its position, heading, vitals, state and
// army, and a simple walk toward a target point. Every unit kind derives from it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Comun/Vector.h"
#include "Rts/AnimationNames.h"
#include "Rts/BaseObject.h"
#include "Rts/UnitCharacter.h"

struct TF_RTSUnit;
class CDynamicObject;
namespace korvex {
class ISceneManager;
}
class RTSArmy;

// Postures of the least unit; standing and speaking are the animation data's own.
enum : int {
    INFANTRY_PS_KNEELING = 1,
    INFANTRY_PS_LYING = 2,
};

// Unit states the manager and the battle read.
enum : int {
    UNIT_STATE_IDLE = 0,
    UNIT_STATE_MOVING = 1,
    UNIT_STATE_SPECIAL = 5,      // only its special step runs
    UNIT_STATE_CARRIED = 19,     // a paratrooper carried by its aircraft
};

// Unit classes of the unit table ("idclase").
enum : int { UNIT_CLASS_INFANTRY = 0, UNIT_CLASS_VEHICLE = 1, UNIT_CLASS_AIR = 2, UNIT_CLASS_BOMB = 3, UNIT_CLASS_NAVAL = 4 };

// Unit types ("idtipo") the manager tells apart.
enum : int {
    UNIT_TYPE_PARATROOPER = 4,
    UNIT_TYPE_GUNNER = 7,
    UNIT_TYPE_DRIVER = 9,
    UNIT_TYPE_GENERAL = 11,
    UNIT_TYPE_TRUCK_DRIVER = 15,
    UNIT_TYPE_ANTIAIRCRAFT_STATIC = 16,
    UNIT_TYPE_ANTITANK_STATIC = 18,
    UNIT_TYPE_ARTILLERY_STATIC = 20,
    UNIT_TYPE_TANK = 23,
    UNIT_TYPE_TRANSPORT = 25,
    UNIT_TYPE_SUPPLY = 26,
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
    ~C_RTSBaseUnit() override;
    C_RTSBaseUnit(const C_RTSBaseUnit&) = delete;
    C_RTSBaseUnit& operator=(const C_RTSBaseUnit&) = delete;

    // The class name the factory chose ("C_RTSGunnedVehicleUnit", ...).
    virtual const char* GetClassName() const = 0;

    // Takes a copy of the master model (none when the master has no model: a unit without visuals),
    // the record, the position and the four values; the army id becomes the record's "idnacion".
    // False when there is no record.
    virtual bool Init(int id, int model, TF_RTSUnit* record, const vector3<float>& position,
                      const T_UnitInitValues& values, CDynamicObject* master);
    // Keeps the unit's coarse cell keyed by its new id.
    void SetId(std::int32_t id) override;
    // Leaves its cells and coarse cell.
    void ReleaseFromWorld() override;
    void SetArmy(RTSArmy* army) { m_army = army; }
    RTSArmy* GetArmy() const { return m_army; }
    void SetArmyId(int armyId) { m_armyId = armyId; }
    int GetArmyId() const override { return m_armyId; }

    // ---- The per-frame steps the manager chooses between
    virtual void Control(std::uint32_t elapsedMs);
    virtual void ControlDestroyed(std::uint32_t elapsedMs) { (void)elapsedMs; }
    virtual void ControlSpecialState(std::uint32_t elapsedMs) { (void)elapsedMs; }
    // The unit let go of its model during its step: the manager deletes it in the same frame.
    bool HasDroppedModel() const { return m_droppedModel; }
    // Lets go of the model (the unit leaves the battle at the manager's next look).
    void DropModel();
    // Runs once a new vehicle is registered.
    virtual void PostCreation() {}

    // ---- Identity
    int GetModelNumber() const { return m_modelNumber; }
    TF_RTSUnit* GetRecord() const { return m_record; }
    int GetUnitClass() const override { return m_unitClass; }
    int GetUnitType() const { return m_unitType; }
    // Infantry or vehicle.
    bool IsTerrainUnit() const { return m_unitClass == UNIT_CLASS_INFANTRY || m_unitClass == UNIT_CLASS_VEHICLE; }
    void SetUnitType(int type) { m_unitType = type; }
    int GetNation() const { return m_nation; }

    // ---- Place
    void GetPosition(float* x, float* y, float* z) const override;
    const vector3<float>& GetPositionVector() const { return m_position; }
    // Moves the unit and its model, following it on the map cells (terrain units) and coarse cells.
    void SetPosition(const vector3<float>& position);
    float GetHeading() const override { return m_heading; }
    void SetHeading(float radians);
    // On the map's cells (false once it left the map, e.g. carried).
    bool IsOnMap() const { return m_onMap; }
    // Takes the unit off the map: out of its cell and coarse cell.
    void LeaveMap();
    // Back on the map at its position.
    void EnterMap();

    // ---- Vitals
    float GetLife() const { return m_life; }
    float GetMorale() const { return m_morale; }
    float GetExperience() const { return m_experience; }
    // Life within 0..100; 0 destroys the unit.
    void ModifyLife(float delta, C_RTSBaseUnit* attacker = nullptr);
    void SetLife(float life);
    void SetMorale(float morale);
    // Experience grows by delta, within 0..500.
    void AddExperience(float delta);
    // The strength of the record raised 20 % per whole experience level.
    float GetExperienceScaledValue() const;
    float GetStrength() const override { return GetExperienceScaledValue(); }
    bool IsDestroyed() const { return IsDead(); }

    // ---- State
    int GetState() const { return m_state; }
    virtual void SetState(int state) { m_state = state; }
    int GetPosture() const { return m_posture; }
    void SetPosture(int posture) { m_posture = posture; }
    bool IsHidden() const { return m_hidden; }
    void SetVisible(bool visible) override;
    bool IsVisible() const override { return !m_hidden; }
    CDynamicObject* GetModel() const override { return m_model.get(); }
    bool GetWorldBounds(float boxMax[3], float boxMin[3]) const override;
    // The highest of the four bottom-corner heights of the bounds (the camera pass).
    float GetTopHeight() const;

    // ---- Movement: straight toward a target at the record's top speed (km/h x 0.2777778)
    void MoveTo(const vector3<float>& target);
    void Stop();
    bool IsMoving() const { return m_moving; }
    bool IsOnTheMove() const override { return m_moving; }
    const vector3<float>& GetTarget() const { return m_target; }
    // World units a second; the maximum speed, or 1.0 without one.
    float GetSpeed() const;
    // The record's top speed (km/h) in metres per second, scaled by a Vorodan's speed bonus.
    float GetMaxSpeed() const;

    // ---- Character: owned; null for a unit without one
    void SetCharacter(std::unique_ptr<CRTSUnitCharacter> character) { m_character = std::move(character); }
    const CRTSUnitCharacter* GetCharacter() const { return m_character.get(); }
    // The figure times the bonus for a unit led by a Vorodan; any other unit's figure unchanged.
    float ApplyVorodanBonus(int index, float value) const;

    // ---- Passengers
    const std::vector<int>& GetPassengers() const { return m_passengers; }
    // Carries the unit: hidden, off the map, its transport recorded.
    void AddPassenger(C_RTSBaseUnit* passenger);
    void RemovePassenger(int unitId);
    int GetTransportId() const { return m_transportId; }
    void SetTransportId(int unitId) { m_transportId = unitId; }

    bool IsPlayerUnit() const;

    // ---- What an explosion asks of a unit (RTSControlExplosions.cpp); the kinds fill these in
    // Armour, a percentage.
    virtual float GetArmour() const { return 100.0f; }
    // Weapon w's power against the target: the weapon's power and the record's bonus against the
    // target's class.
    virtual float GetWeaponPowerAgainst(int weapon, const C_RTSBaseUnit* target) const;
    // Whether weapon w throws infantry down ("swThrowInf"); false outside the unit's weapons.
    virtual bool ThrowsInfantry(int weapon) const {
        (void)weapon;
        return false;
    }
    // Infantry: inside a building; the action value (4 and 5 keep the body from turning); starting
    // an animation.
    virtual bool IsInBuilding() const { return false; }
    virtual int GetActionValue() const { return 0; }
    virtual void StartAnimation(int animation, int first, float second) { (void)animation, (void)first, (void)second; }
    // Vehicles: the blast's shake, settling on the ground, the trench dug for it (null none).
    virtual void StartExplosionShake() {}
    virtual void SettleOnGround(bool force) { (void)force; }
    virtual CRTSBaseObject* GetTrench() const { return nullptr; }

protected:
    explicit C_RTSBaseUnit(int unitClass);
    // A unit's model follows its position and heading.
    void PlaceModel();
    void UpdateCells(bool leaving);

    std::unique_ptr<CDynamicObject> m_model;
    korvex::ISceneManager* m_scene = nullptr;
    TF_RTSUnit* m_record = nullptr;
    RTSArmy* m_army = nullptr;
    int m_modelNumber = -1;
    int m_unitClass;
    int m_unitType = -1;
    int m_nation = 0;
    int m_armyId = -1;
    vector3<float> m_position{};
    float m_heading = 0.0f;
    float m_life = 100.0f;
    float m_morale = 100.0f;
    float m_experience = 0.0f;
    int m_state = UNIT_STATE_IDLE;
    int m_posture = INFANTRY_PS_STANDING;
    bool m_hidden = false;
    bool m_droppedModel = false;
    bool m_onMap = false;
    bool m_moving = false;
    vector3<float> m_target{};
    // The cell and coarse cell the unit is registered in (-1 none).
    int m_cellX = -1, m_cellZ = -1, m_coarseA = -1, m_coarseB = -1;
    std::vector<int> m_passengers;
    int m_transportId = -1;
    std::unique_ptr<CRTSUnitCharacter> m_character;
};
