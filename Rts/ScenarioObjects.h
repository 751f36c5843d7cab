// The base of the battle's scenario objects (buildings in Rts/Building.h, elements, trenches,
// bridges, trees): a copy of their master's model placed on the map, registered on every map cell
// its box covers. Special control objects and supply points are in Rts/SupplyPoints.h, mines in
// Rts/Mines.h.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Comun/Quaternion.h"
#include "Comun/Vector.h"
#include "Rts/BaseObject.h"

class CDynamicObject;
class C_RTSBuilding;
namespace korvex {
class ISceneManager;
}
class RTSArmy;
struct T_BuildingMaster;
struct T_ScenarioElementMaster;
struct T_TreeMaster;
class C_RTSScenarioElement;
class CRTSTrench;
class CRTSBridge;

// Scenario object types.
enum : int {
    SCO_TYPE_BUILDING = 0,
    SCO_TYPE_SCENARIO_ELEMENT = 1,
    SCO_TYPE_TREE = 2,
    SCO_TYPE_TRENCH = 7,
    SCO_TYPE_SPECIAL = 8,
    SCO_TYPE_BRIDGE = 9,
    SCO_TYPE_SUPPLY_POINT = 10,
};

// The five values a scenario object starts with.
struct T_ScenarioInitValues {
    vector3<float> position{};
    float heading = 0.0f;      // radians about y
    float life = 100.0f;
    bool snapToCell = false;   // the centre of its cell
    bool fixedHeight = false;  // keeps the given y instead of the terrain's
};

class C_RTSBaseScenarioObject : public CRTSBaseObject {
public:
    ~C_RTSBaseScenarioObject() override;
    C_RTSBaseScenarioObject(const C_RTSBaseScenarioObject&) = delete;
    C_RTSBaseScenarioObject& operator=(const C_RTSBaseScenarioObject&) = delete;

    int GetScenarioType() const override { return m_type; }
    int GetModelNumber() const { return m_modelNumber; }
    // The root part of a creation: id and model number, life 100, not destroyed. Position, yaw
    // and life are the concrete class's to apply.
    virtual bool Init(int id, int model, const vector3<float>& position, float yaw, float life);
    // Places a copy of the master model (none: the object stands on its own cell only) with the
    // values' flags, yaw and position, and sets its footprint. False when the position is not
    // finite or the model cannot be copied.
    bool Init(int id, int model, const T_ScenarioInitValues& values, CDynamicObject* master);
    // Decoration of the distant landscape: a copy of the master at the position as given, turned
    // by the yaw, no nation, id -1 and never a cell of the grid. False without a master or when
    // the copy fails.
    bool InitLandscapeObject(int model, const vector3<float>& position, float yaw, CDynamicObject* master);
    bool IsLandscapeObject() const { return m_landscapeObject; }
    // Keeps the coarse cells keyed by the new id.
    void SetId(std::int32_t id) override;
    void ReleaseFromWorld() override;
    // Deletes the model; true also without one.
    virtual bool ReleaseModel();
    void SetVisible(bool visible) override;
    bool IsVisible() const override { return m_visible; }
    // Opaque objects are drawn and collide as solid.
    virtual void SetOpaque(bool opaque) { m_opaque = opaque; }
    bool IsOpaque() const { return m_opaque; }
    CDynamicObject* GetModel() const override { return m_model.get(); }
    bool GetWorldBounds(float boxMax[3], float boxMin[3]) const override;
    void GetPosition(float* x, float* y, float* z) const override;
    const vector3<float>& GetPositionVector() const { return m_position; }
    const vector3<float>* GetPos() const { return &m_position; }
    float GetHeading() const override { return m_heading; }
    float GetYaw() const { return m_heading; }
    float GetLife() const { return m_life; }
    // The map cell of the position (column, row); -1 off the grid.
    int GetCellX() const { return m_cellX; }
    int GetCellZ() const { return m_cellZ; }
    // The cells the object was registered on.
    const std::vector<std::pair<int, int>>& GetCells() const { return m_cells; }
    bool IsOnMap() const { return m_onMap; }
    bool IsFirstPlacement() const { return m_firstPlacement; }

    // ---- Placing and turning
    // Onto the terrain unless the keep-height flag holds (onTerrain false: the given height);
    // to its cell's centre with the snap flag. The first placement clears no old footprint; later
    // ones with refreshFootprint move it.
    virtual void SetPosition(const vector3<float>& position, bool refreshFootprint, bool onTerrain);
    // Moves without touching the footprint.
    virtual void SetPos(const vector3<float>& position, bool onTerrain) { SetPosition(position, false, onTerrain); }
    // Moves by delta; in a battle the footprint follows.
    virtual void Translate(const vector3<float>& delta, bool onTerrain);
    // A turn by the angle about the vertical axis (the heading units use too).
    virtual void SetYaw(float angle);
    // Relative turns of the model; yaw and footprint stay as they are.
    virtual void RotateX(float angle);
    virtual void RotateY(float angle);
    virtual void RotateZ(float angle);
    // The sum of the relative turns.
    const float* GetRotationAngle() const { return &m_rotationAngle; }
    const _TQUATERNION& GetRotation() const { return m_rotation; }
    // Destroyed once: life 0 and the footprint off the map; later calls do nothing.
    virtual void Destroy();
    bool IsDestroyed() const { return IsDead(); }
    // Sets (true) or clears (false) the object's footprint in the map grid: by default every
    // cell under the model's box, or the object's own cell without a model.
    virtual void SetFootprint(bool add);
    // The blink's colour on the model's first three detail levels.
    void ApplyBlinkColour() override;
    // The height of the model's surface under a point, seen from heightAbove over it.
    bool GetModelHeightAt(const vector3<float>& point, float heightAbove, float* height) const;
    // A frame's value: the base takes none (buildings turn their leaves and blades by it).
    virtual void Update(float value) { (void)value; }

    // ---- Blasts (RTSControlExplosions.cpp)
    // Special control objects, supply points and elements their table keeps whole take none.
    bool IsBlastDamageable() const;
    // Life lost linearly to nothing at the radius; none left destroys the object.
    virtual void ApplyExplosion(const vector3<float>& point, float power, float distance, int radius);
    void BlastDamage(const vector3<float>& point, float power, float distance, int radius) {
        ApplyExplosion(point, power, distance, radius);
    }
    // Debris thrown from a point along a direction; the base throws none.
    virtual void ThrowDebris(const vector3<float>& point, const vector3<float>& direction, float unused, float power) {
        (void)point, (void)direction, (void)unused, (void)power;
    }
    // A projectile struck the object at the point (buildings and bridges): the explosion kind and
    // the power of the weapon that fired it. What a structure takes from it is its own; the base
    // takes nothing.
    virtual void OnProjectileImpact(const vector3<float>& point, const vector3<float>& normal, int explosionKind,
                                    float power) {
        (void)point, (void)normal, (void)explosionKind, (void)power;
    }
    // Sets the model's scale (not for trees).
    void SetScale(float scale);
    float GetScale() const { return m_scale; }

    IDescriptorBase* GetClassDescription() const override;
    float& SerializedLife() override { return m_life; }

protected:
    explicit C_RTSBaseScenarioObject(int type);
    // The box on the ground the object covers; without a model its own cell.
    void ComputeCells();
    void EnterCells();
    void LeaveCells();
    // The model copied from the master and added to the battle scene; false when the copy fails.
    bool LoadModelFrom(CDynamicObject* master);
    // The model's transform, bounds and world box after a change.
    void RefreshModel();

    int m_type;
    int m_modelNumber = -1;
    std::unique_ptr<CDynamicObject> m_model;
    korvex::ISceneManager* m_scene = nullptr;
    vector3<float> m_position{};
    _TQUATERNION m_rotation;
    float m_rotationAngle = 0.0f;
    float m_heading = 0.0f;
    float m_life = 0.0f;
    float m_scale = 1.0f;
    int m_cellX = -1;
    int m_cellZ = -1;
    bool m_visible = true;
    bool m_opaque = true;
    bool m_onMap = false;
    bool m_firstPlacement = true;
    bool m_landscapeObject = false;
    std::vector<std::pair<int, int>> m_cells;
};

ZR_DECLARE_CLASS_DESCRIPTION(C_RTSBaseScenarioObject);

class C_RTSSpecialControlObject;

namespace RTSCasts {
bool IsScenarioObject(const CRTSBaseObject* object);
C_RTSBaseScenarioObject* GetScenarioObject(CRTSBaseObject* object);
C_RTSScenarioElement* GetScenarioElement(CRTSBaseObject* object);
C_RTSBuilding* GetBuilding(CRTSBaseObject* object);
CRTSBridge* GetBridge(CRTSBaseObject* object);
CRTSTrench* GetTrench(CRTSBaseObject* object);
// Special control objects and supply points.
C_RTSSpecialControlObject* GetSpecialControlObject(CRTSBaseObject* object);
bool IsMine(const CRTSBaseObject* object);
}  // namespace RTSCasts
