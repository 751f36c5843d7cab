// What the battle's units ask of the battle AI's picture of the map: the zone grid they register on,
// tactical zones and choke points, retreat points and the sides' influence, and the formation a
// unit marches in. The battle AI sits above the units and fills these in; the defaults answer as
// an empty world does (no zones, no retreat points, no influence), which is what headless runs use.
#pragma once

#include <vector>

#include "Comun/Vector.h"

class C_RTSBaseUnit;

class IRTSTerrainWorld {
public:
    // A tactical zone id of no zone.
    static constexpr int kNoZone = 255;
    struct T_ChokeEntry {
        int zone = -1;
        vector3<float> point{};
    };

    virtual ~IRTSTerrainWorld() = default;
    // Cells per zone cell along each axis.
    virtual int GetZoneCellSize() const { return 32; }
    // A unit enters (old -1, -1), moves between or leaves (new -1, -1) zone cells.
    virtual void MoveUnitZoneCell(C_RTSBaseUnit* unit, int oldX, int oldZ, int newX, int newZ) {
        (void)unit, (void)oldX, (void)oldZ, (void)newX, (void)newZ;
    }
    // An aircraft or a ship joins the battle (made for its army) or leaves it (destroyed, flown
    // home for good, or deleted). Leaving twice is harmless.
    virtual void AirOrNavalUnitEntered(C_RTSBaseUnit* unit) { (void)unit; }
    virtual void AirOrNavalUnitLeft(C_RTSBaseUnit* unit) { (void)unit; }
    // The tactical zone id under a cell: 2..59 game zones, 60 and above choke points, kNoZone none.
    virtual int GetTacticalZone(int x, int z) const {
        (void)x, (void)z;
        return kNoZone;
    }
    // The entries of a choke point: the zone each opens to and where.
    virtual void GetChokeEntries(int chokeZone, std::vector<T_ChokeEntry>* out) const { (void)chokeZone, (void)out; }
    // Retreat points for a nation, in the world state's order.
    virtual void GetRetreatPoints(int nation, std::vector<vector3<float>>* out) const { (void)nation, (void)out; }
    // The influence at a point of the nation's side (enemies false) or of its enemies (true).
    virtual float GetInfluence(int nation, bool enemies, const vector3<float>& point) const {
        (void)nation, (void)enemies, (void)point;
        return 0.0f;
    }
};

// The formation group a ground unit marches in, as the unit reads it.
class IRTSFormation {
public:
    // Level states.
    enum : int { BROKEN = 0, FORMING = 1, ASSAULT = 2, FORMED = 3 };
    virtual ~IRTSFormation() = default;
    // 0 offensive, 1 defensive, 2 other.
    virtual int GetFormationType() const = 0;
    virtual int GetLevelState(int level) const = 0;
    // Whether the whole group moves at one common speed, and that speed.
    virtual bool HasCommonSpeed() const = 0;
    virtual float GetSpeed() const = 0;
    virtual float GetSpeedLimit() const = 0;
    // The group's path progress, 0..1.
    virtual float GetProgress() const = 0;
    virtual int GetUnitCount() const = 0;
    virtual vector3<float> GetPosition() const = 0;
    // The group hears a member's event before the member's own model.
    virtual void OnUnitEvent(C_RTSBaseUnit* unit, int eventType) { (void)unit, (void)eventType; }
    virtual void DropUnit(C_RTSBaseUnit* unit) { (void)unit; }
};

namespace RTSTerrainWorld {
// The installed world, else the empty one.
IRTSTerrainWorld* Get();
// Null brings back the empty world. Not owned.
void Install(IRTSTerrainWorld* world);
}  // namespace RTSTerrainWorld
