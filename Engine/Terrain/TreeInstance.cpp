/*
 * Keeps the values derived from a tree's placement and level of detail in step with their inputs,
 * so that readers only fetch stored numbers. The model feeds two of the setters: its box gives the
 * centre height and its runtime gives the levels.
 */
#include "Engine/Terrain/TreeInstance.h"

#include <cmath>

#include "Engine/Terrain/SpeedTreeWrapper.h"
#include "Engine/Terrain/TreeMath.h"

void CTreeInstance::SetPosition(const float position[3]) {
    m_position[0] = position[0];
    m_position[1] = position[1];
    m_position[2] = position[2];
    // Model and scale are read at this moment, so set both before the position; a later change
    // does not move the centre height. A box from y 0 to 10 at scale 2 and position y 5 gives 15.
    if (m_model) {
        const float* box = m_model->GetModelBox();
        m_centreHeight = (box[1] + box[4]) * m_scale * 0.5f + position[1];
    }
}

void CTreeInstance::SetRotation(float radians) {
    // fmod keeps the sign of its first argument, so one added turn is enough: -7 becomes -0.717,
    // then 5.566. Positive angles stay as given, even beyond a turn.
    if (radians < 0.0f) radians = std::fmod(radians, treemath::kTwoPi) + treemath::kTwoPi;
    m_rotation = radians;
    const float s = std::sin(radians);
    m_rotationVector[0] = s;
    m_rotationVector[1] = std::cos(radians);
    m_rotationVector[2] = -s;
    m_rotationVector[3] = 0.0f;
}

void CTreeInstance::SetWindMatrixOffset(float value) {
    // A value of exactly 1 would give 10, one past the last of the ten offsets.
    const float offset = std::trunc(10.0f * value);
    m_windOffset = offset < 0.0f ? 0.0f : (offset > 9.0f ? 9.0f : offset);
}

void CTreeInstance::SetLod(float lod) {
    if (!m_model) return;
    m_lod = lod;
    if (lod <= 0.0f) {
        m_billboardFade = 1.0f;
        m_billboardDrawn = 1;
        return;
    }
    CSpeedTreeRT::SLodValues values;
    m_model->GetLodValues(values, lod);
    m_branchLevel = static_cast<std::uint8_t>(values.m_nBranchActiveLod);
    m_branchAlpha = values.m_fBranchAlphaTestValue;
    m_frondLevel = static_cast<std::uint8_t>(values.m_nFrondActiveLod);
    m_frondAlpha = values.m_fFrondAlphaTestValue;
    // A negative level means this leaf slot is not drawn; 255 marks that, and the slot's alpha
    // keeps its last value.
    for (int i = 0; i < 2; ++i) {
        if (values.m_anLeafActiveLods[i] >= 0) {
            m_leafLevel[i] = static_cast<std::uint8_t>(values.m_anLeafActiveLods[i]);
            m_leafAlpha[i] = values.m_afLeafAlphaTestValues[i];
        } else {
            m_leafLevel[i] = 255;
        }
    }
    m_billboardFade = values.m_fBillboardFadeOut;
    m_billboardDrawn = m_billboardFade > 0.0f ? 1 : 0;
}

// Culling, wind and level-of-detail state do not count, and the floats must match exactly.
bool CTreeInstance::operator==(const CTreeInstance& o) const {
    return m_model == o.m_model && m_position[0] == o.m_position[0] && m_position[1] == o.m_position[1] &&
           m_position[2] == o.m_position[2] && m_scale == o.m_scale && m_rotation == o.m_rotation;
}
