/*
 * Answers the water passes' draw requests with the battle scene's own operations. Piece draws go
 * through DrawList with one pass number and a kind that selects the pieces, while the two terrain
 * draws are forwarded to callbacks set from outside.
 */
#include "Engine/Scene/Battle/SceneWaterDraw.h"

#include "Engine/Render/Video.h"
#include "Engine/Scene/Battle/BattleSceneManager.h"
#include "Engine/Scene/LightSlots.h"

namespace {

constexpr int kWaterLightSlot = 1;
constexpr int kWaterPass = 3;
// DrawList kinds.
constexpr int kOpaquePlain = 0;
constexpr int kAlphaTested = 1;
constexpr int kOpaqueMorph = 3;

}  // namespace

void CSceneWaterDraw::ActivateWaterLight() {
    SceneLightSlots* slots = m_scene.GetLightSlots();
    if (!slots) return;
    // Activate is not told a slot, so the number has to be in place before the call.
    slots->m_currentSlot = kWaterLightSlot;
    slots->Activate(false);
}

void CSceneWaterDraw::DrawRefractionTerrain() {
    // An unset callback is skipped, because calling an empty std::function would throw.
    if (refractionTerrain) refractionTerrain();
}

void CSceneWaterDraw::DrawBelowWaterPieces(bool plain) {
    m_scene.DrawList(kWaterPass, m_scene.GetBelowWater(), plain ? kOpaquePlain : kAlphaTested);
}

void CSceneWaterDraw::DrawReflectionSky() { m_scene.RenderSkybox(2); }

void CSceneWaterDraw::DrawReflectionTerrain(bool exterior, bool grass) {
    if (reflectionTerrain) reflectionTerrain(exterior, grass);
}

void CSceneWaterDraw::DrawNearReflectionPieces() {
    m_scene.DrawList(kWaterPass, m_scene.GetNearReflection(), kOpaquePlain);
}

void CSceneWaterDraw::DrawReflectionTrees() {
    // Both forest switches off.
    m_scene.GetLaterPasses().DrawTrees(0, true, kReflectionTreeMask, false, false);
}

void CSceneWaterDraw::DrawReflectionMorphPieces() {
    m_scene.DrawList(kWaterPass, m_scene.GetVisibleB(), kOpaqueMorph);
}

void CSceneWaterDraw::DrawReflectionAtmosphere() {
    m_scene.DrawClouds(2);
    m_scene.DrawParticles();
    C_Video* video = C_Video::GetInstancePtr();
    // Only the state reset depends on a created device; the vertex constants are written back
    // either way, after the clouds and particles.
    if (video->IsCreated()) video->ResetRenderStates();
    m_scene.RestoreVertexConstants();
}
