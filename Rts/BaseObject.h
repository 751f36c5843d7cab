// The root of every battle object: its kind, id and flags, the interactions others started with
// it, its blink highlight and description lines, what the battle map asks of an object standing
// on its cells, and the few operations the object manager calls on every object.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Comun/Vector.h"
#include "Serialization/Descriptor.h"

class CDynamicObject;
class C_RTSBaseUnit;
class C_RTSInfantryUnit;

class CRTSBaseObject;

// Kind of interaction; the classes that start interactions (units, supply points) give the values.
using InterType = std::int32_t;
constexpr InterType INTER_TYPE_NONE = -1;

// What one object does with another (boarding, healing, repairing, supplying ...): kind -1 is
// none. Units keep their current one by the partner's id; the records an object keeps of what
// others started with it name the starter.
// A snapshot carries kind, partner, start time and the two distances (the description in
// GroundUnitDescriptions.cpp); a kind outside INTER_TYPE_NONE..kLastKind is refused on read.
struct UnitInteraction {
    // Kinds 0 heal .. 9 unhitch a gun.
    static constexpr InterType kLastKind = 9;

    InterType kind = INTER_TYPE_NONE;
    std::int32_t partner = -1;         // the partner's unit id
    CRTSBaseObject* object = nullptr;  // who started it (records kept by the object acted on)
    std::uint32_t startTime = 0;       // battle time in ms
    float value = 0.0f;                // the distance within which it takes effect
    float value2 = 0.0f;               // the distance at which it finishes
    bool received = false;             // handed over by the partner that started it

    UnitInteraction() = default;
    UnitInteraction(InterType k, CRTSBaseObject* starter, std::uint32_t start, float v1 = 0.0f, float v2 = 0.0f);
};

ZR_DECLARE_CLASS_DESCRIPTION(UnitInteraction);

// Serializable: a snapshot carries its life and the two spare values (CRTSBaseObject description);
// kind, id, nation and position stay the reading side's.
class CRTSBaseObject : public CSerializable<CRTSBaseObject> {
public:
    // Leaves the manager's blinking set.
    virtual ~CRTSBaseObject();
    // 0 for units; the other kinds follow the battle object classes.
    virtual int GetObjectKind() const { return m_kind; }

    std::int32_t GetId() const { return m_id; }
    virtual void SetId(std::int32_t id) { m_id = id; }
    // The object's nation, -1 without one; units answer their own.
    virtual std::int32_t GetNationId() const { return m_nationId; }
    void SetNationId(std::int32_t nation) { m_nationId = nation; }
    bool IsDead() const { return m_dead; }
    void SetDead(bool dead) { m_dead = dead; }
    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }
    bool IsBaseObject() const { return m_baseObject; }
    // The selection group adds (Select) and removes (Deselect) the object.
    virtual void Select() { SetSelected(true); }
    virtual void Deselect() { SetSelected(false); }
    // This very object (a null argument is never it).
    bool IsSameObject(const CRTSBaseObject* other) const { return other != nullptr && other == this; }

    // ---- Interactions others started with this object, in the order they began
    void AddInteraction(const UnitInteraction& interaction) { m_interactions.push_back(interaction); }
    // Every record of that object goes; the others keep their order.
    void RemoveInteractionsWith(const CRTSBaseObject* object);
    const std::vector<UnitInteraction>& GetInteractions() const { return m_interactions; }

    // ---- Placement flags (scenario objects read them when placed)
    // Keeps the height it is given instead of the terrain's.
    virtual bool GetKeepHeight() const { return m_keepHeight; }
    virtual bool SetKeepHeight(bool keep) { return m_keepHeight = keep; }
    // Every position given is moved to the centre of its map cell.
    bool GetSnapToCell() const { return m_snapToCell; }
    void SetSnapToCell(bool snap) { m_snapToCell = snap; }

    // ---- Description lines the battle interface shows (none: null)
    const std::vector<std::string>* GetDescription() const { return m_description.empty() ? nullptr : &m_description; }
    void SetDescription(std::vector<std::string> lines) { m_description = std::move(lines); }
    void AddDescriptionLine(std::string line) { m_description.push_back(std::move(line)); }
    void ClearDescription() { m_description.clear(); }
    // Units and buildings refresh their lines; the root has none to refresh.
    virtual void UpdateInfoText() {}

    // ---- Blink: a triangular pulse from the default colour to the blink colour and back over
    // BLINK_SPEED seconds of real time, when an order names the object as its target.
    // Joins the manager's blinking set (once) and starts over with this colour.
    virtual void StartBlink(float r, float g, float b, float a);
    void StartBlinkAt(std::uint32_t nowMs, const float colour[4]);
    // One step at the last frame's real time; the manager calls it for every blinking object.
    virtual void UpdateBlink();
    // The step at a given real time and duration in seconds: false once the blink has ended (the
    // default colour back, the object out of the set). A duration <= 0 ends it.
    bool UpdateBlinkAt(std::uint32_t nowMs, float durationSeconds);
    bool IsBlinking() const { return m_blinking; }
    // The current colour was just computed: scenario objects give it to their model.
    virtual void ApplyBlinkColour() {}
    const float* GetBlinkColour() const { return m_blinkColour; }
    // The colour the object is drawn with while it blinks.
    const float* GetCurrentColour() const { return m_currentColour; }
    std::uint32_t GetBlinkStart() const { return m_blinkStart; }
    // The colour objects are drawn with when not blinking.
    static const float* GetDefaultObjectColour();
    // The manager dropped its blinking set (battle end): the object no longer belongs to it.
    void ForgetBlinkSet() { m_blinking = false; }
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

    // The life the object's stream carries: units and scenario objects keep their own; a plain
    // object (a mine) keeps the root's.
    virtual float& SerializedLife() { return m_life; }

    // Held beside the position and read by nothing but the object's stream.
    vector3<float> auxVector{};
    float auxValue = 0.0f;

protected:
    CRTSBaseObject(int kind, std::int32_t id, std::int32_t nationId) : m_kind(kind), m_id(id), m_nationId(nationId) {}
    bool m_baseObject = false;

private:
    int m_kind;
    std::int32_t m_id;
    std::int32_t m_nationId;
    bool m_dead = false;
    bool m_selected = false;
    bool m_keepHeight = false;
    bool m_snapToCell = false;
    bool m_blinking = false;
    std::vector<UnitInteraction> m_interactions;
    std::vector<std::string> m_description;
    std::uint32_t m_blinkStart = 0;
    float m_blinkColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_currentColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_life = 0.0f;
};

ZR_DECLARE_CLASS_DESCRIPTION(CRTSBaseObject);

inline UnitInteraction::UnitInteraction(InterType k, CRTSBaseObject* starter, std::uint32_t start, float v1, float v2)
    : kind(k), partner(starter ? starter->GetId() : -1), object(starter), startTime(start), value(v1), value2(v2) {}

class C_RTSBuilding;
class C_RTSAirUnit;

// Debug drawings of the frame render: a building's doors and windows; an aircraft's flight-route
// and target aids chosen by the configuration's PLANE_DEBUG_AIDS bits.
void DrawBuildingEntryPoints(C_RTSBuilding* building, int index);
void DrawAircraftDebugAids(C_RTSAirUnit* aircraft);
