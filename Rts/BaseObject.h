// The root of every battle object: its kind, id and flags, what the battle map asks of an object
// standing on its cells, and the few operations the object manager calls on every object.
#pragma once

#include <cstdint>

class CDynamicObject;
class C_RTSBaseUnit;
class C_RTSInfantryUnit;

class CRTSBaseObject {
public:
    virtual ~CRTSBaseObject() = default;
    // 0 for units; the other kinds follow the battle object classes.
    virtual int GetObjectKind() const { return m_kind; }

    std::int32_t GetId() const { return m_id; }
    virtual void SetId(std::int32_t id) { m_id = id; }
    std::int32_t GetNationId() const { return m_nationId; }
    bool IsDead() const { return m_dead; }
    void SetDead(bool dead) { m_dead = dead; }
    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }
    bool IsBaseObject() const { return m_baseObject; }
    // Unit class: 0 infantry, 1 vehicle; -1 for objects that are not units.
    virtual int GetUnitClass() const { return -1; }
    // The object as a unit (a soldier), null when it is none: what a dynamic_cast answers, at the
    // cost of a call; the battle asks it many times per unit and frame.
    virtual C_RTSBaseUnit* AsBaseUnit() { return nullptr; }
    virtual const C_RTSBaseUnit* AsBaseUnit() const { return nullptr; }
    virtual C_RTSInfantryUnit* AsInfantryUnit() { return nullptr; }
    // Infantry places its carried objects, vehicles their equivalent, once per battle frame.
    virtual void ControlExternalObjects() {}

    // ---- What the battle map asks of an object standing on its cells
    // Scenario object type (0 building, 1 scenario element, 2 tree, 7 trench, 9 bridge, ...); -1
    // for units and mines.
    virtual int GetScenarioType() const { return -1; }
    // The element table's passability entry of a scenario element, trench or bridge; false when
    // the object has none.
    struct T_ElementEntry {
        bool transitable = true;        // vehicles drive through it
        bool pisable = true;            // infantry walks over it
        bool saltableInfanteria = true; // infantry jumps it
    };
    virtual bool GetElementEntry(T_ElementEntry* entry) const {
        (void)entry;
        return false;
    }
    // Knocked down or going down (elements).
    virtual bool IsFallen() const { return false; }
    // Every building blocks fire; elements as their table says.
    virtual bool IsFireBlocker() const { return false; }
    // The vehicle a trench was dug for; null for every other object.
    virtual CRTSBaseObject* GetTrenchOwner() const { return nullptr; }
    // Terrain-unit states the passability reads.
    virtual bool IsWreck() const { return false; }
    virtual bool IsGivingWay() const { return false; }
    virtual bool IsHalted() const { return false; }
    virtual bool IsOnTheMove() const { return false; }
    // The world height of a bridge's deck.
    virtual float GetDeckHeight() const { return 0.0f; }
    // The object's model against a ray (direction, origin): the distance and normal of a hit
    // nearer than maxDistance. boxMode: the world box of the model only; units always answer
    // by their box. An object without a model is never hit.
    virtual bool IntersectRay(const float direction[3], const float origin[3], float maxDistance, int modelMask,
                              bool boxMode, float* distance, float normal[3]) const;
    // Whether the picking with only pickable objects may take it.
    virtual bool IsPickable() const { return true; }
    // The battle army a unit belongs to (-1 none), its strength scaled by experience, its position.
    virtual int GetArmyId() const { return -1; }
    virtual float GetStrength() const { return 0.0f; }
    virtual void GetPosition(float* x, float* y, float* z) const {
        *x = 0.0f;
        *y = 0.0f;
        *z = 0.0f;
    }

    // ---- What the object manager calls
    // Leaves the map cells and the scene; the object is deleted next.
    virtual void ReleaseFromWorld() {}
    // Shows (true) or hides (false) the object's model.
    virtual void SetVisible(bool visible) { (void)visible; }
    virtual bool IsVisible() const { return true; }
    // One step of a highlight fading back; the object leaves the manager's fading set itself.
    virtual void FadeStep() {}
    // The model instance the object shows; null when none.
    virtual CDynamicObject* GetModel() const { return nullptr; }
    // The world box of the object's model (maximum, minimum); false without one.
    virtual bool GetWorldBounds(float boxMax[3], float boxMin[3]) const {
        (void)boxMax, (void)boxMin;
        return false;
    }
    // The heading in radians about y.
    virtual float GetHeading() const { return 0.0f; }

protected:
    CRTSBaseObject(int kind, std::int32_t id, std::int32_t nationId) : m_kind(kind), m_id(id), m_nationId(nationId) {}
    bool m_baseObject = false;

private:
    int m_kind;
    std::int32_t m_id;
    std::int32_t m_nationId;
    bool m_dead = false;
    bool m_selected = false;
};

class C_RTSBuilding;
class C_RTSAirUnit;

// Debug drawings of the frame render: a building's doors and windows; an aircraft's flight-route
// and target aids chosen by the configuration's PLANE_DEBUG_AIDS bits.
void DrawBuildingEntryPoints(C_RTSBuilding* building, int index);
void DrawAircraftDebugAids(C_RTSAirUnit* aircraft);
