#include "Rts/RTSPhysicElementsManager.h"

void CRTSPhysicElementsManager::CreateElements(int count, int group, const vector3<float>& position,
                                               const vector3<float>& direction, float angle, float speed, float spread,
                                               int flags) {
    if (count <= 0) return;
    if (m_elements.size() >= kKeptRecords) m_elements.erase(m_elements.begin());
    m_elements.push_back(T_Elements{count, group, position, direction, angle, speed, spread, flags});
    m_elementCount += count;
}

void CRTSPhysicElementsManager::ApplyBlast(const vector3<float>& position, float radius, float damage) {
    if (m_blasts.size() >= kKeptRecords) m_blasts.erase(m_blasts.begin());
    m_blasts.push_back(T_Blast{position, radius, damage});
}

void CRTSPhysicElementsManager::Reset() {
    m_elements.clear();
    m_blasts.clear();
    m_elementCount = 0;
}
