/*
 * Turns a group's slot offsets to the dragged direction, moves slots that land on impassable
 * ground to a passable cell and lays a ground sign for each. Slots, centre and base angle are set
 * before SetDirection, which makes missing signs through PrepareDecals. The sign list is a pool
 * that grows and is reused, while m_decalCount remembers for how many slots it was last prepared.
 */
#include "Rts/DestinationDecals.h"

#include <cmath>

#include "Rts/Mapa.h"
#include "Rts/ObjectManager.h"

namespace {

constexpr float kTwoPi = 6.2831855f;
int g_decalsMade = 0;

// The angle runs from +z towards +x, since atan2 gets x first: (0, 1) gives 0, (1, 0) a quarter
// turn and (-1, 0) three quarters.
float HeadingOf(float x, float z) {
    float angle = std::atan2(x, z);
    if (angle < 0.0f) angle += kTwoPi;
    return angle;
}

int PassableSearchRange() {
    const float range = RTSObjectManager::GetInstancePtr()->GetConstants().GetOrWarn("PASSABLE_SQUARE_MAX_RANGE", 0.0f);
    return range > 0.0f ? static_cast<int>(range) : 0;
}

}  // namespace

int DestinationPreview::GetDecalsMade() { return g_decalsMade; }

void DestinationPreview::SetSlots(const std::vector<vector3<float>>& offsets, const std::vector<int>& footprints) {
    m_offsets = offsets;
    m_footprints.assign(offsets.size(), 1);
    // Slots past the end of the footprint list keep the 1 assigned above.
    for (std::size_t i = 0; i < offsets.size() && i < footprints.size(); ++i)
        m_footprints[i] = footprints[i] > 0 ? footprints[i] : 1;
    m_turned.resize(offsets.size());
    m_final.resize(offsets.size());
}

void DestinationPreview::PrepareDecals() {
    const std::size_t slots = m_offsets.size();
    if (slots > 0 && m_decals.size() < slots) {
        while (m_decals.size() < slots) {
            // The sign a sent soldier gets: the decal's size is its picture's whole side (twice
            // that side, a soldier's sign every two metres, covered the ground in white).
            m_decals.push_back(std::make_unique<CRTSGroundMark>(
                CRTSGroundMark::kSignTexture, CRTSGroundMark::kSignTextureLow, CRTSGroundMark::kSignSize));
            ++g_decalsMade;
        }
    }
    m_decalCount = static_cast<std::uint32_t>(slots);
}

int DestinationPreview::CountSignsOnGround() const {
    int shown = 0;
    for (const auto& decal : m_decals) shown += decal->IsShown() && decal->GetDecal() ? 1 : 0;
    return shown;
}

void DestinationPreview::HideDecals() {
    for (auto& decal : m_decals) decal->Hide();
}

bool DestinationPreview::SetDirection(const vector3<float>& d) {
    float theta = HeadingOf(d.x, d.z) - m_baseAngle;
    // The base angle is free, so whole turns are cut off first (the factor is 1 / two pi). A
    // negative rest then gains one turn: minus a quarter becomes three quarters.
    if (std::fabs(theta) > kTwoPi) {
        const float turns = theta * 0.15915494f;
        theta = (turns - std::trunc(turns)) * kTwoPi;
    }
    if (theta < 0.0f) theta += kTwoPi;
    if (m_offsets.size() != m_decalCount) PrepareDecals();
    const C_Mapa* map = C_Mapa::GetInstancePtr();
    const int range = PassableSearchRange();
    // The turned and corrected slots are worked out first: a slot without ground leaves everything
    // as it was, the direction included.
    std::vector<vector3<float>> turned = m_turned, final = m_final;
    for (std::size_t i = 0; i < m_offsets.size(); ++i) {
        const vector3<float>& o = m_offsets[i];
        // Turning cannot move a slot at the centre, and it has no heading to turn.
        if (o.x == 0.0f && o.z == 0.0f) continue;
        const float r = std::sqrt(o.x * o.x + o.z * o.z);
        const float phi = HeadingOf(o.x, o.z);
        // Sine gives x and cosine z, matching HeadingOf: (0, 2) turned a quarter lands at (2, 0).
        turned[i] = {std::sin(phi + theta) * r, o.y, std::cos(phi + theta) * r};
        const int cx = static_cast<int>(m_centreX + turned[i].x), cz = static_cast<int>(m_centreZ + turned[i].z);
        C_Mapa::T_Footprint footprint;
        footprint.size = m_footprints[i];
        if (map->IsAreaPassable(cx, cz, footprint, false, nullptr, true)) {
            final[i] = turned[i];
            continue;
        }
        C_Mapa::T_Cell cell{};
        if (!map->FindNearestPassableCell({cx, cz}, footprint, range, &cell, true)) return false;
        // Offsets stay relative to the centre, so the cell found on the map is shifted back.
        final[i].x = static_cast<float>(cell.x) - m_centreX;
        final[i].z = static_cast<float>(cell.z) - m_centreZ;
    }
    // Every slot has found its ground here, so direction and offsets change together.
    m_direction = d;
    m_turned = std::move(turned);
    m_final = std::move(final);
    for (std::size_t i = 0; i < m_offsets.size() && i < m_decals.size(); ++i) {
        const float x = m_centreX + m_final[i].x, z = m_centreZ + m_final[i].z;
        const float y = map->IsValidCell(static_cast<int>(x), static_cast<int>(z)) ? map->GetTerrainHeight(x, z) : 0.0f;
        m_decals[i]->Place(x, y, z, 0.0f, 1.0f, CRTSGroundMark::kSignLift);
    }
    return true;
}
