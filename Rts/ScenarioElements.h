// Scenario elements: walls, fences, sandbags, crates and the like, placed from their table entry,
// which says whether units pass, walk over or jump them, whether shots stop at them, whether
// blasts break them and whether vehicles, soldiers and blasts push them over.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "Comun/Randomizer.h"
#include "Rts/ScenarioObjects.h"

namespace scnelem {

// The eight corners of a box: the top face (max x max z), (max x min z), (min x min z),
// (min x max z), then the bottom face in the same order. 0-3 is the top, 4-7 the bottom face and
// 0-4 a vertical edge.
using T_Corners = std::array<vector3<float>, 8>;

// A model's box in its own frame (no placement, turn or scale); false without a model.
bool ModelLocalBox(CDynamicObject* model, vector3<float>* boxMax, vector3<float>* boxMin);
// A local box's corners where the model's transform puts them.
void BoxCorners(CDynamicObject* model, const vector3<float>& boxMax, const vector3<float>& boxMin, T_Corners* corners);
// The map cells (in the grid) a quad on the ground covers: a cell counts when its centre or one
// of its corners lies inside the quad's four vertical sides. A quad thinner than minWidth across
// either pair of opposite sides is widened to it (0: as it is). The corners may come in any
// order around the quad.
void QuadCells(const vector3<float> quad[4], float minWidth, std::vector<std::pair<int, int>>* cells);
// Turns the model by the angle (right hand) about a world axis through its origin.
void RotateModelInWorld(CDynamicObject* model, const vector3<float>& axis, float angle);

// Footprints are never thinner than this across.
constexpr float kLeastFootprintWidth = 0.75f;
// Blast damage from which an element breaks apart, and above which it is pushed over.
constexpr float kBreakDamage = 10.0f;
constexpr float kKnockOverDamage = 3.3333333f;
// A push weaker than this still starts the fall at it (rad/s).
constexpr float kLeastFallSpeed = 0.5f;
// The push of a soldier stepping into a cell.
constexpr float kInfantryPush = 5.0f;
// The camera shake of an element blown apart.
constexpr float kShakeIntensity = 1.0f;
constexpr int kShakeMs = 350;

}  // namespace scnelem

class C_RTSScenarioElement : public C_RTSBaseScenarioObject {
public:
    C_RTSScenarioElement() : C_RTSBaseScenarioObject(SCO_TYPE_SCENARIO_ELEMENT) {}
    void SetMaster(T_ScenarioElementMaster* master) { m_master = master; }
    T_ScenarioElementMaster* GetMaster() const { return m_master; }

    // ---- Creation
    // From the element table's record of the number (the object manager's; its master model
    // loaded): the model, placement and, in a battle, the footprint. False without a record or
    // model, or when the placement is not finite.
    virtual bool Create(int id, int number, const T_ScenarioInitValues& values);
    // Deletes the model; outside a battle the footprint goes first. A destroyed element has
    // nothing left to release.
    bool ReleaseModel() override;
    // The model out of the scene and deleted; the record stays.
    void DetachModel();
    // Trenches refuse cells they cannot take; elements take any.
    virtual bool IsPlacementBlocked() { return false; }
    bool IsPlacementBlockedFlag() const { return m_placementBlocked; }
    // Each element draws its own numbers from the battle's seed and its id.
    void SetId(std::int32_t id) override;

    // ---- What the map asks
    bool GetElementEntry(T_ElementEntry* entry) const override;
    bool IsFireBlocker() const override;
    // Knocked over or going down.
    bool IsFallen() const override { return m_fallen || m_falling; }
    bool HasFallen() const { return m_fallen; }
    bool IsFalling() const { return m_falling; }
    // The cells under the box, at least 0.75 across, and the cell of the position; once pushed
    // over, the larger diagonal section of the box.
    void SetFootprint(bool add) override;
    // The vertical mid-plane along the longer side (a, b, c, d with a·x + b·y + c·z + d = 0);
    // false without a model.
    bool GetCrossingPlane(float plane[4]) const;
    // The box corners where the model stands now; false without a model.
    bool GetBoxCorners(scnelem::T_Corners* corners) const;

    // ---- Blasts and pushes
    // A falling element lands at once; then the base's destruction.
    void Destroy() override;
    // Damage (1 - d/R)·power·0.04 / size·30 with the volume clamped to 2..6 as size: from 10 the
    // element breaks apart (debris, destroyed, model gone), above 3.3333333 it is pushed over.
    void ApplyExplosion(const vector3<float>& point, float power, float distance, int radius) override;
    // 3 to 10 pieces by the volume, away from the point, and a camera shake.
    void ThrowDebris(const vector3<float>& point, const vector3<float>& direction, float unused, float power) override;
    // Pushed from a point: the fall starts (its table must let it fall), or a falling element
    // falls faster. Strength in radians a second.
    void KnockOver(const vector3<float>& pusher, float strength);
    // One frame of the fall (seconds): turned about the fall axis until its two lowest top
    // corners reach the ground, then it lies.
    void FallStep(float dt);

    float GetVolume() const { return m_volume; }
    float GetFallSpeed() const { return m_fallSpeed; }
    const vector3<float>& GetFallAxis() const { return m_fallAxis; }
    const vector3<float>& GetPushDirection() const { return m_pushDirection; }
    float GetTargetYawOffset() const { return m_targetYawOffset; }
    float GetYawOffsetDone() const { return m_yawOffsetDone; }
    bool HasLyingFootprint() const { return m_lyingFootprint; }
    int GetFlickerCount() const { return m_flickerCount; }
    // The draw flag a fall flickers; the scene's glow flag of the model.
    bool GetDrawFlag() const { return m_drawFlag; }

    // Bridges and trenches travel as elements.
    IDescriptorBase* GetClassDescription() const override;

protected:
    explicit C_RTSScenarioElement(int type) : C_RTSBaseScenarioObject(type) {}
    // The longer top edge as a horizontal unit axis facing away from the pusher.
    vector3<float> LongEdgeFallAxis(const scnelem::T_Corners& c) const;
    void SetDrawFlag(bool on);
    // The map cells the current footprint quad covers, with or without the widening.
    void FootprintCells(const vector3<float> quad[4], float minWidth, std::vector<std::pair<int, int>>* cells) const;
    // Trenches tilt their model to the ground when created.
    virtual void AlignToTerrain() {}
    CRandomizer& Random() { return m_random; }

    T_ScenarioElementMaster* m_master = nullptr;
    bool m_placementBlocked = false;
    bool m_fallen = false;
    bool m_falling = false;
    float m_fallSpeed = 0.0f;
    float m_targetYawOffset = 0.0f;
    float m_yawOffsetDone = 0.0f;
    vector3<float> m_fallAxis{};
    vector3<float> m_pushDirection{};
    bool m_lyingFootprint = false;
    float m_volume = 0.0f;
    int m_flickerCount = 0;
    bool m_drawFlag = true;
    // The angle turned about the fall axis: a fall that never meets the ground ends lying flat.
    float m_fallAngle = 0.0f;
    // While created, the base's placement sets no footprint yet.
    bool m_creating = false;
    // The model's box in its own frame.
    mutable vector3<float> m_localMax{};
    mutable vector3<float> m_localMin{};
    mutable bool m_localKnown = false;
    CRandomizer m_random{1u, 2u, 3u};
};

ZR_DECLARE_CLASS_DESCRIPTION(C_RTSScenarioElement);
