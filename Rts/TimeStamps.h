// When a unit last shot, was hit and took part in an interaction, in battle-clock milliseconds.
// The morale update and the AI read them to tell whether a unit is in combat.
#pragma once

#include <cstdint>

#include "Comun/Vector.h"
#include "Rts/UnitHandle.h"

class CRTSTimeStamps {
public:
    struct T_Interaction {
        std::uint32_t time = 0;
        RTSObjectHandle partner;
        std::int32_t kind = -1;  // -1 none
    };

    void Clear() { *this = CRTSTimeStamps{}; }
    void RecordShot(std::uint32_t now, const CRTSBaseObject* target);
    // A weapon released without an aimed shot (a bomb): counted, but the unit is not "in combat".
    void RecordRelease() { ++m_releases; }
    // This unit's fire hurt an enemy. At most one hit counts per shot or release, so a blast that
    // hurts five soldiers is one hit of one shot.
    void RecordScore();
    void RecordHit(std::uint32_t now, const CRTSBaseObject* attacker, const vector3<float>& point);
    void RecordInteractionStarted(std::uint32_t now, const CRTSBaseObject* partner, int kind);
    void RecordInteractionReceived(std::uint32_t now, const CRTSBaseObject* partner, int kind);
    // The later of the last shot and the last hit is newer than now - window.
    bool InCombatWithin(std::uint32_t now, std::uint32_t window) const;
    // The last hit is newer than now - window.
    bool HitWithin(std::uint32_t now, std::uint32_t window) const;

    bool HasShot() const { return m_shot; }
    // Shots recorded since the last Clear (the battle's tally sums them).
    std::uint32_t GetShotCount() const { return m_shots; }
    // Shots and releases together, and how many of them hurt an enemy.
    std::uint32_t GetFiredCount() const { return m_shots + m_releases; }
    std::uint32_t GetScoreCount() const { return m_scores; }
    bool HasBeenHit() const { return m_hit; }
    std::uint32_t GetLastShotTime() const { return m_lastShotTime; }
    const RTSObjectHandle& GetLastShotTarget() const { return m_lastShotTarget; }
    std::uint32_t GetLastHitTime() const { return m_lastHitTime; }
    const RTSObjectHandle& GetLastAttacker() const { return m_lastAttacker; }
    const vector3<float>& GetLastHitPoint() const { return m_lastHitPoint; }
    const T_Interaction& GetInteractionStarted() const { return m_started; }
    const T_Interaction& GetInteractionReceived() const { return m_received; }

private:
    static bool Within(bool happened, std::uint32_t when, std::uint32_t now, std::uint32_t window);

    bool m_shot = false;
    std::uint32_t m_shots = 0;
    std::uint32_t m_releases = 0;
    std::uint32_t m_scores = 0;
    std::uint32_t m_scoredAt = 0;  // the fired count when the last hit was counted
    bool m_hit = false;
    std::uint32_t m_lastShotTime = 0;
    RTSObjectHandle m_lastShotTarget;
    std::uint32_t m_lastHitTime = 0;
    RTSObjectHandle m_lastAttacker;
    vector3<float> m_lastHitPoint{};
    T_Interaction m_started;
    T_Interaction m_received;
};
