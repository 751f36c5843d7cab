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
    // Terrain first: its walk answers the height under a vertical ray whichever way it points, so
    // the hit must lie ahead and within the distance. Water does not hide the sun.
    RayMask terrain;
    terrain.tests = 1;
    if (IntersectRay(ray, distance, &result, terrain, nullptr) == 1) {
        const float along = Dot(result.point - origin, direction);
        if (along >= 0.0f && along <= distance) return true;
    }
    RayMask objects;
    objects.tests = 4;
    return IntersectRay(ray, distance, &result, objects, nullptr) == 3;
}
