/*
 * Keeps the latest shot, hit and interactions of a unit, and counts shots and scores. The Record
 * methods overwrite the previous stamp, and the queries compare those stamps with a time the
 * caller passes in.
 */
#include "Rts/TimeStamps.h"

void CRTSTimeStamps::RecordShot(std::uint32_t now, const CRTSBaseObject* target) {
    m_shot = true;
    ++m_shots;
    m_lastShotTime = now;
    m_lastShotTarget.Set(target);
}

void CRTSTimeStamps::RecordScore() {
    const std::uint32_t fired = GetFiredCount();
    // After one shot the fired count is 1: the first wound stores 1 and scores, and the other four
    // of the same blast find 1 and return. Both counts start at 0, so nothing scores before the
    // first shot or release.
    if (fired == m_scoredAt) return;
    m_scoredAt = fired;
    ++m_scores;
}

void CRTSTimeStamps::RecordHit(std::uint32_t now, const CRTSBaseObject* attacker, const vector3<float>& point) {
    m_hit = true;
    m_lastHitTime = now;
    m_lastAttacker.Set(attacker);
    m_lastHitPoint = point;
}

void CRTSTimeStamps::RecordInteractionStarted(std::uint32_t now, const CRTSBaseObject* partner, int kind) {
    m_started = T_Interaction{now, RTSObjectHandle(partner), kind};
}

void CRTSTimeStamps::RecordInteractionReceived(std::uint32_t now, const CRTSBaseObject* partner, int kind) {
    m_received = T_Interaction{now, RTSObjectHandle(partner), kind};
}

// Unsigned differences: a stamp from before a clock wrap still reads as old.
bool CRTSTimeStamps::Within(bool happened, std::uint32_t when, std::uint32_t now, std::uint32_t window) {
    // The flag tells a stamp of 0 from no event at all. The limit is exclusive: an event exactly
    // window old no longer counts.
    return happened && now - when < window;
}

bool CRTSTimeStamps::InCombatWithin(std::uint32_t now, std::uint32_t window) const {
    return Within(m_shot, m_lastShotTime, now, window) || Within(m_hit, m_lastHitTime, now, window);
}

bool CRTSTimeStamps::HitWithin(std::uint32_t now, std::uint32_t window) const {
    return Within(m_hit, m_lastHitTime, now, window);
}
