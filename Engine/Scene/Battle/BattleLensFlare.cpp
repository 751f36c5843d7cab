#include "Engine/Render/Video.h"
#include "Engine/Scene/Battle/BattleSceneManager.h"

void CSceneManager::PlaceLensFlare() {
    if (m_lensFlare.IsElementEnabled(0))
        m_lensFlare.SetPosition(m_sunPosition.x, m_sunPosition.y, m_sunPosition.z);
    else
        m_lensFlare.InitStandard(m_sunPosition.x, m_sunPosition.y, m_sunPosition.z);
}

void CSceneManager::UpdateLensFlare(unsigned int elapsedMs) { m_lensFlare.Update(elapsedMs); }

void CSceneManager::DrawLensFlare(float intensity) { m_lensFlare.Draw(intensity); }

bool CSceneManager::IsRayOccluded(const vector3<float>& origin, const vector3<float>& direction, float distance) {
    const vector3<float> ray[2] = {direction, origin};
    RayResult result;
    RayMask mask;
    mask.tests = 5;  // terrain and objects; water does not hide the sun
    return IntersectRay(ray, distance, &result, mask, nullptr) > 0;
}
