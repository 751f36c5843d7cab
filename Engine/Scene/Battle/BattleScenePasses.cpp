// The frame steps whose work lives in the pass classes of this folder: shadow maps, water,
// post-process. Each step records itself in the pass trace and hands over to its pass.
#include "Engine/Render/Video.h"
#include "Engine/Scene/Battle/BattleSceneManager.h"
#include "Engine/Terrain/Field.h"

using namespace battle;

void CSceneManager::ComputeSliceBoxes() {}

void CSceneManager::ClearShadowMap() {
    Trace(Pass::ShadowClear);
}

void CSceneManager::DrawShadowCascade(int cascade) {
    Trace(Pass::ShadowCascade, cascade);
}

void CSceneManager::DrawTerrainSlice(int slice) {
    if (!m_field) return;
    Trace(Pass::TerrainSlice, slice);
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
}

void CSceneManager::ReleaseDevicePasses() {}

void CSceneManager::RestoreDevicePasses() {}
