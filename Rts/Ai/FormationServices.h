// What a formation asks of the rest of the battle: the constants it reads, the units it lays out
// and orders, the path manager that finds its route and the AI model that drives it. Each is a
// narrow interface so that the formation can be built and checked on its own; the battle AI's
// start-up installs the real ones.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Comun/Vector.h"
#include "Rts/PathFinder.h"
#include "Rts/UnitAIModel.h"

class C_RTSTerrainUnit;
class IRTSFormation;

namespace AI {

class Formation;

// The battle AI constants formations read, with their built-in values.
class FormationConstants {
public:
    struct Values {
        float MIN_ANGLE_FOR_FACING = 0.0f;
        float ASSAULT_ANGLE = 0.0f;
        std::int32_t FORMATION_STATE_TIME_OUT_INTERVAL = 0;
    };
    using Reader = Values (*)();
    // Null brings back the built-in values.
    static void Install(Reader reader);
    static Values Read();
    static float MIN_ANGLE_FOR_FACING() { return Read().MIN_ANGLE_FOR_FACING; }
    static float ASSAULT_ANGLE() { return Read().ASSAULT_ANGLE; }
    static std::int32_t FORMATION_STATE_TIME_OUT_INTERVAL() { return Read().FORMATION_STATE_TIME_OUT_INTERVAL; }
};

// Stances a level sets on its units' models.
enum FormationStance : std::int32_t { STANCE_NEUTRAL = 0, STANCE_OFFENSIVE = 1, STANCE_DEFENSIVE = 2 };

// What the formation reads of and does to its ground units.
class IFormationUnits {
public:
    virtual ~IFormationUnits() = default;
    // The unit table's type, width (dimx), length (dimz) and footprint (dimc).
    virtual std::int32_t GetType(const C_RTSTerrainUnit* unit) const = 0;
    virtual float GetWidth(const C_RTSTerrainUnit* unit) const = 0;
    virtual float GetLength(const C_RTSTerrainUnit* unit) const = 0;
    virtual std::int32_t GetFootprint(const C_RTSTerrainUnit* unit) const = 0;
    // Metres per second.
    virtual float GetMaxSpeed(const C_RTSTerrainUnit* unit) const = 0;
    virtual float GetEngageRange(const C_RTSTerrainUnit* unit) const = 0;
    virtual vector3<float> GetPos(const C_RTSTerrainUnit* unit) const = 0;
    // Counts for the speed and range figures (not a settled static gun or soldier).
    virtual bool CountsForSpeed(const C_RTSTerrainUnit* unit) const = 0;
    // Recomputes the unit's active flag from its activity and fuel and answers it.
    virtual bool RefreshActive(C_RTSTerrainUnit* unit) = 0;
    virtual bool IsActive(const C_RTSTerrainUnit* unit) const = 0;
    // Progress along its path, 0..1.
    virtual float GetPathProgress(const C_RTSTerrainUnit* unit) const = 0;
    virtual bool HasEnemyInRange(const C_RTSTerrainUnit* unit) const = 0;
    // How far the unit's weapons reach, metres; 0 for an unarmed unit.
    virtual float GetWeaponReach(const C_RTSTerrainUnit* unit) const {
        (void)unit;
        return 1.0f;
    }
    // An enemy the unit sees is within the reach and within a weapon's reach of it.
    virtual bool HasEnemyWithin(const C_RTSTerrainUnit* unit, float reach) const {
        (void)reach;
        return HasEnemyInRange(unit);
    }
    virtual void SetSlotOffset(C_RTSTerrainUnit* unit, const vector3<float>& offset) = 0;
    virtual vector3<float> GetSlotOffset(const C_RTSTerrainUnit* unit) const = 0;
    // The unit's formation and level; null and -1 when it leaves.
    virtual void SetFormation(C_RTSTerrainUnit* unit, IRTSFormation* formation, std::int32_t level) = 0;
    virtual void LeaveAllGroups(C_RTSTerrainUnit* unit) = 0;
    virtual void SetOrder(C_RTSTerrainUnit* unit, const Order& order) = 0;
    // The model's autonomous flag; Restore puts back its default.
    virtual void SetAutonomous(C_RTSTerrainUnit* unit, bool autonomous) = 0;
    virtual void RestoreAutonomous(C_RTSTerrainUnit* unit) = 0;
    virtual void SetStance(C_RTSTerrainUnit* unit, std::int32_t stance) = 0;
    // Deselects the unit when it is selected.
    virtual void Deselect(C_RTSTerrainUnit* unit) = 0;
    // Puts the standing unit at once on the free ground nearest the point, turned to the heading;
    // false when there is none near.
    virtual bool PlaceAt(C_RTSTerrainUnit* unit, const vector3<float>& point, float heading) {
        (void)unit, (void)point, (void)heading;
        return false;
    }
};

// The battle path manager as the formation uses it.
class IFormationPaths {
public:
    virtual ~IFormationPaths() = default;
    // A cell path from start to goal for a walker of the footprint; false when there is none.
    virtual bool FindPath(T_MpPto start, T_MpPto goal, const vector3<float>& startPos, std::int32_t footprint,
                          std::vector<T_MpPto>* cells) = 0;
    virtual bool IsAreaPassable(T_MpPto cell, std::int32_t footprint) const = 0;
    // The nearest cell within radius where the footprint is passable.
    virtual bool FindNearestPassableCell(T_MpPto cell, std::int32_t footprint, std::int32_t radius,
                                         T_MpPto* out) const = 0;
};

// The formation's AI model as the formation drives it.
class IFormationModel {
public:
    virtual ~IFormationModel() = default;
    virtual void AddOrder(const Order& order) = 0;
    virtual void Init() = 0;
    virtual void PostEvent(const Event& event) = 0;
    virtual void Update() = 0;
    // The goal on top of the stack, or null.
    virtual const Goal* GetTopGoal() const = 0;
    // Drops every queued order, goal and event without a script call.
    virtual void ClearQueues() {}
};

namespace FormationServices {
// The installed services; the units default to the game's ground units, the paths to none (no
// path is ever found and every area is passable), the model maker to none (no model).
IFormationUnits* Units();
IFormationPaths* Paths();
using ModelFactory = std::unique_ptr<IFormationModel> (*)(Formation* formation);
std::unique_ptr<IFormationModel> MakeModel(Formation* formation);
// Null brings back the default. Not owned.
void InstallUnits(IFormationUnits* units);
void InstallPaths(IFormationPaths* paths);
void InstallModelFactory(ModelFactory factory);
}  // namespace FormationServices

}  // namespace AI
