// Where the units of a formation stand: builds the levels of a description for a group of units,
// lays the rows of every level one behind the other, centres the whole on a reference point and
// gives every unit a slot. A formation takes the levels over; the battle control turns a layout
// while the player drags its facing.
#pragma once

#include <cstdint>
#include <vector>

#include "Comun/Vector.h"
#include "Rts/Ai/FormationLevel.h"

class C_RTSTerrainUnit;

namespace AI {

class FormationInfo;

class FormationLayout {
public:
    FormationLayout() = default;
    FormationLayout(const FormationLayout&) = delete;
    FormationLayout& operator=(const FormationLayout&) = delete;
    ~FormationLayout();

    // Nothing happens for no units.
    void Build(const FormationInfo* description, const std::vector<C_RTSTerrainUnit*>& units,
               const vector3<float>& reference, const vector3<float>& facing);
    void GenerateLevelSlots();
    float GetMaxRowWidth() const;
    // Turns the layout to a new facing; false when a turned slot finds no passable ground.
    bool Rotate(const vector3<float>& facing);
    // The level list; the layout no longer owns it.
    std::vector<FormationLevel>* TakeLevels();

    // The reference point and facing (normalised; (0, 0, 1) when shorter than 0.00001).
    void SetPlacement(const vector3<float>& reference, const vector3<float>& facing);
    // Turns the slot offsets by the heading change to facing and fits each onto passable ground
    // for its unit's footprint; stores the facing. False when a slot finds no ground.
    bool PlaceRotated(const vector3<float>& facing);

    const std::vector<vector3<float>>& GetSlotOffsets() const { return m_slotOffsets; }
    const std::vector<vector3<float>>& GetShownSlots() const { return m_shownSlots; }
    void SetShownSlots(const std::vector<vector3<float>>& slots) { m_shownSlots = slots; }
    const std::vector<vector3<float>>& GetPlacedSlots() const { return m_placedSlots; }
    const std::vector<std::int32_t>& GetFootprints() const { return m_footprints; }
    const vector3<float>& GetReferencePoint() const { return m_reference; }
    const vector3<float>& GetFacing() const { return m_facing; }
    float GetFacingAngle() const { return m_facingAngle; }
    const FormationInfo* GetDescription() const { return m_description; }
    const std::vector<FormationLevel>* GetLevels() const { return m_levels; }
    float GetDepth() const { return m_depth; }

private:
    void DeleteLevels();

    std::vector<vector3<float>> m_slotOffsets;
    std::vector<vector3<float>> m_shownSlots;
    std::vector<vector3<float>> m_placedSlots;
    std::vector<std::int32_t> m_footprints;
    vector3<float> m_reference{};
    vector3<float> m_facing{0.0f, 0.0f, 1.0f};
    float m_facingAngle = 0.0f;
    const FormationInfo* m_description = nullptr;
    std::vector<FormationLevel>* m_levels = nullptr;
    float m_depth = 0.0f;
};

// A direction made unit length; (0, 0, 1) when shorter than 0.00001.
vector3<float> FormationFacing(const vector3<float>& direction);
// An angle reduced into [0, 2*pi).
float FormationTurn(float angle);

}  // namespace AI
