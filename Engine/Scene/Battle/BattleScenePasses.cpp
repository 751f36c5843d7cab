// The frame steps whose work lives in the pass classes of this folder: cascaded shadow maps,
// water, post-process. Each step records itself in the pass trace and hands over to its pass.
#include <algorithm>

#include "Engine/Effects/TracerRenderer.h"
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
    DrawTrees(1);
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
    // Without post-processing the unsliced pass draws the ground in its plain mode even when the
    // terrain step is off: that is the map's top view the minimap bakes.
    const std::uint32_t options = GetRenderOptions();
    if (!m_field || ((options & kNoTerrain) && !(options & kNoPostProcess))) return;
    m_cascadedShadows.DrawTerrainShadowed(*this, m_field.get(), pass, exterior);
}

void CSceneManager::DrawWaterPasses() {
    if (!m_field) return;
    Trace(Pass::WaterRefraction);
    Trace(Pass::WaterReflection);
    m_waterReflection.DrawWater(*this, m_waterDraws, m_field.get(), GetRenderOptions());
}

void CSceneManager::DrawWaterSurface() {
    if (!m_field) return;
    Trace(Pass::WaterSurface);
    m_waterReflection.DrawWaterSurface(m_waterDraws, m_field.get(), GetRenderOptions());
}

void CSceneManager::DrawWaterDepth() {
    if (!m_field) return;
    Trace(Pass::WaterDepth);
    m_waterReflection.DrawWaterDepth(m_waterDraws, m_field.get(), GetRenderOptions());
}

// ---- What the water pictures show

namespace {
// Pieces drawn into the water pictures use the plain lit slot.
constexpr int kWaterPass = MESH_SLOT_LIT_PLAIN;
// Scene passes of the terrain in the refraction and the reflection.
constexpr int kRefractionTerrainPass = 8;
constexpr int kReflectionTerrainPass = 7;
}  // namespace

void CSceneManager::WaterDraws::ActivateWaterLight() { m_scene.ActivateSceneLight(true); }

void CSceneManager::WaterDraws::DrawRefractionTerrain() {
    if (m_scene.m_field)
        m_scene.m_cascadedShadows.DrawTerrainShadowed(m_scene, m_scene.m_field.get(), kRefractionTerrainPass, true);
}

void CSceneManager::WaterDraws::DrawBelowWaterPieces(bool plain) {
    m_scene.DrawEntries(m_scene.m_belowWater, plain ? 0 : 1, kWaterPass);
}

void CSceneManager::WaterDraws::DrawReflectionSky() { m_scene.RenderSkybox(2); }

void CSceneManager::WaterDraws::DrawReflectionTerrain(bool exterior, bool grass) {
    if (!m_scene.m_field) return;
    m_scene.m_cascadedShadows.DrawTerrainShadowed(m_scene, m_scene.m_field.get(), kReflectionTerrainPass, exterior);
    if (grass) m_scene.m_field->RenderGrass(0, 0);
}

void CSceneManager::WaterDraws::DrawNearReflectionPieces() {
    m_scene.DrawEntries(m_scene.m_nearReflection, 0, kWaterPass);
}

void CSceneManager::WaterDraws::DrawReflectionTrees() {
    if (m_scene.GetRenderOptions() & kNoTrees) return;
    m_scene.m_treeFlag = true;
    m_scene.m_treePartMask = 0x20000b;
    m_scene.m_forest1 = m_scene.m_forest2 = false;
    if (m_scene.m_trees) m_scene.DrawForest(0);
    m_scene.m_later->DrawTrees(0, true, 0x20000b, false, false);
}

void CSceneManager::WaterDraws::DrawReflectionMorphPieces() {
    m_scene.DrawEntries(m_scene.m_visibleB, 3, kWaterPass);
}

void CSceneManager::WaterDraws::DrawReflectionAtmosphere() {
    m_scene.SaveVertexConstants();
    m_scene.DrawClouds(2);
    m_scene.DrawParticles();
    if (C_Video* video = C_Video::PeekInstance(); video && video->IsCreated()) video->ResetRenderStates();
    m_scene.RestoreVertexConstants();
}

void CSceneManager::RunGlowPostProcess() {
    Trace(Pass::Glow);
    m_postProcess.RenderGlow(*this, m_glowSources);
}

void CSceneManager::ReleaseDevicePasses() {
    m_cascadedShadows.ReleaseDeviceObjects();
    m_waterReflection.ReleaseDeviceObjects();
    // The streaks go with the battle's device objects; the next set-up loads them again.
    if (TracerRenderer* tracers = TracerRenderer::PeekInstance()) tracers->ReleaseDeviceObjects();
}

void CSceneManager::RestoreDevicePasses() {
    // Without a device there is nothing to load the streak texture and programs into.
    if (C_Video* video = C_Video::PeekInstance(); video && video->IsCreated()) TracerRenderer::GetInstance()->Init();
}
