// The frame steps whose work lives in the pass classes of this folder: cascaded shadow maps,
// water, post-process. Each step records itself in the pass trace and hands over to its pass.
#include <algorithm>

#include "Engine/Render/Camera.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/Battle/BattleSceneManager.h"
#include "Engine/Scene/LightSlots.h"
#include "Engine/Scene/ModelShaders.h"
#include "Engine/Scene/RenderEntry.h"
#include "Engine/Terrain/Field.h"

using namespace battle;

namespace {

// The scene pass of each depth slice (slice 1 is the nearest).
constexpr int kSliceScenePass[4] = {2, 3, 4, 5};

}  // namespace

void CSceneManager::ComputeSliceBoxes() {
    m_cascadedShadows.ComputeSliceBoxes(GetCamera());
    const shadows::SliceBoxes& boxes = m_cascadedShadows.GetSliceBoxes();
    for (int s = 0; s < 3; ++s) {
        const T_BBox2& box = boxes.box[s];
        const float values[6] = {box.max.x, box.max.y, box.max.z, box.min.x, box.min.y, box.min.z};
        std::copy(values, values + 6, m_sliceBoxes[s]);
    }
    m_cascadedShadows.SetSamplerBorders();
}

void CSceneManager::ClearShadowMap() {
    Trace(Pass::ShadowClear);
    m_shadowMapCleared = m_cascadedShadows.ClearShadowMap();
}

void CSceneManager::DrawShadowCascade(int cascade) {
    Trace(Pass::ShadowCascade, cascade);
    SceneLightSlots* slots = GetLightSlots();
    const vector3<float> light = slots ? slots->GetCurrentLightDirection() : vector3<float>{0.0f, -1.0f, 0.0f};
    if (!m_shadowMapCleared || !m_cascadedShadows.BeginCascade(*this, cascade, light)) return;
    DrawEntries(m_casters[cascade - 1], 0, MESH_SLOT_SHADOWMAP);
    DrawEntries(m_castersB[cascade - 1], 3, MESH_SLOT_SHADOWMAP);
    m_cascadedShadows.EndCascade(*this);
}

void CSceneManager::DrawSliceTerrain(int slice, bool exterior) {
    if (!m_field || (GetRenderOptions() & kNoTerrain)) return;
    m_cascadedShadows.DrawTerrainShadowed(*this, m_field.get(), kSliceScenePass[slice - 1], exterior);
}

void CSceneManager::BeginSlice(int slice) {
    CCascadedShadows::BeginSlicePass(kSliceScenePass[slice - 1]);
}

void CSceneManager::EndSlice() {
    CCascadedShadows::EndSlicePass();
}

void CSceneManager::DrawTerrainSlice(int slice) {
    if (!m_field) return;
    Trace(Pass::TerrainSlice, slice);
}

void CSceneManager::DrawUnslicedTerrain(int pass, bool exterior) {
    m_cascadedShadows.RenderUnshadowedFrame();
    if (!m_field || (GetRenderOptions() & kNoTerrain)) return;
    m_cascadedShadows.DrawTerrainShadowed(*this, m_field.get(), pass, exterior);
}

void CSceneManager::DrawWaterPasses() {
    if (!m_field) return;
    Trace(Pass::WaterRefraction);
    Trace(Pass::WaterReflection);
}

void CSceneManager::DrawWaterSurface() {
    if (!m_field) return;
    Trace(Pass::WaterSurface);
}

void CSceneManager::DrawWaterDepth() {
    if (!m_field) return;
    Trace(Pass::WaterDepth);
}

void CSceneManager::RunGlowPostProcess() {
    Trace(Pass::Glow);
    m_postProcess.RenderGlow(*this, m_glowSources);
}

void CSceneManager::ReleaseDevicePasses() {
    m_cascadedShadows.ReleaseDeviceObjects();
}

void CSceneManager::RestoreDevicePasses() {}
