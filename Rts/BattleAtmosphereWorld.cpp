/*
 * Answers the weather's questions about water, ground and camera from the field and camera it was
 * given, and starts splashes through the visual effects singleton. A missing field, camera or
 * manager gives a neutral answer instead of an error.
 */
#include "Rts/BattleAtmosphereWorld.h"

#include "Engine/Effects/VisualFXManager.h"
#include "Engine/Render/Camera.h"
#include "Engine/Terrain/Field.h"

float CBattleAtmosphereWorld::GetWaterLevel() const { return m_field ? m_field->GetWaterLevel() : 0.0f; }

bool CBattleAtmosphereWorld::IntersectDown(const vector3<float>& origin, float maxDistance, vector3<float>& hit) const {
    if (!m_field) return false;
    // Direction comes first and origin second.
    const vector3<float> ray[2] = {{0.0f, -1.0f, 0.0f}, origin};
    vector3<float> normal, found;
    // The terrain's walk may step past the limit; a hit beyond it is no hit.
    if (!m_field->IntersectRay(ray, maxDistance, &found, &normal) || !(origin.y - found.y <= maxDistance)) return false;
    // Written only on success, so a miss leaves the caller's value alone. From height 50 with a
    // limit of 20, ground at 35 counts and ground at 25 does not.
    hit = found;
    return true;
}

bool CBattleAtmosphereWorld::GetCamera(vector3<float>& position, vector3<float>& direction) const {
    if (!m_field || !m_camera) return false;
    position = m_camera->GetPosition();
    direction = m_camera->GetDirection();
    return true;
}

void CBattleAtmosphereWorld::StartEffect(int id, const vector3<float>& point) {
    if (!CVisualFXManager::IsCreated()) return;
    const vector3<float> zero{};
    if (CVisualFXManager::GetInstancePtr()->CreateEffect(-1, id, &point, &zero, &zero, &zero, &zero, 0, 1.0f,
                                                         0x04010203u, true) >= 0)
        ++m_started;
}
