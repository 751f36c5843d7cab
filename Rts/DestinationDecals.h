// Where each member of a group will stand while the player drags out its move: the members'
// offsets around the destination, turned with the drag, moved off impassable ground, and one
// ground sign per member.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Comun/Vector.h"
#include "Rts/UnitGroundMark.h"

class DestinationPreview {
public:
    // Offsets relative to the centre in the base orientation; footprints per slot (1 when absent).
    void SetSlots(const std::vector<vector3<float>>& offsets, const std::vector<int>& footprints);
    void SetCentre(float x, float z) { m_centreX = x, m_centreZ = z; }
    void SetBaseAngle(float radians) { m_baseAngle = radians; }

    // Turns the slots to the direction, moves them off impassable ground and lays the signs;
    // false when a slot has no passable cell in reach (the signs stay where they were).
    bool SetDirection(const vector3<float>& direction);
    // One visible sign per slot; more are made when the slots outgrow them.
    void PrepareDecals();
    void HideDecals();
    // Drops the signs (their pictures go with the battle); later previews make new ones.
    void ReleaseDecals() {
        m_decals.clear();
        m_decalCount = 0;
    }

    std::size_t GetSlotCount() const { return m_offsets.size(); }
    std::size_t GetDecalCount() const { return m_decals.size(); }
    std::uint32_t GetPreparedCount() const { return m_decalCount; }
    // The signs shown on the battle's ground now (laid, with their decal made).
    int CountSignsOnGround() const;
    const CRTSGroundMark* GetDecal(std::size_t i) const { return i < m_decals.size() ? m_decals[i].get() : nullptr; }
    const vector3<float>& GetFinalOffset(std::size_t i) const { return m_final[i]; }
    const vector3<float>& GetDirection() const { return m_direction; }
    // Number of ground signs made by every preview so far (a figure for tests).
    static int GetDecalsMade();

private:
    std::vector<vector3<float>> m_offsets;
    std::vector<vector3<float>> m_turned;
    std::vector<vector3<float>> m_final;
    std::vector<int> m_footprints;
    std::vector<std::unique_ptr<CRTSGroundMark>> m_decals;
    std::uint32_t m_decalCount = 0;
    float m_centreX = 0.0f, m_centreZ = 0.0f;
    vector3<float> m_direction{0.0f, 0.0f, 1.0f};
    float m_baseAngle = 0.0f;
};
