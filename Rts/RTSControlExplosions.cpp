// The battle control's explosions: what a blast does to the battle objects around it.
#include <cfloat>

#include "Rts/RTSControl.h"

float C_RTSControl::ApplyAreaDamage(const vector3<float>& /*position*/, float /*radius*/, float /*damage*/,
                                    void* /*target*/) {
    ++m_areaDamages;
    return FLT_MAX;
}

void C_RTSControl::ApplyExplosion(const vector3<float>& position, C_RTSBaseUnit* unit, int weapon, float damage,
                                  bool engineFire) {
    // The records are only for checking; a long battle keeps the latest.
    if (m_explosions.size() >= 4096) m_explosions.erase(m_explosions.begin());
    m_explosions.push_back(T_ExplosionRecord{position, unit, weapon, damage, engineFire});
}
