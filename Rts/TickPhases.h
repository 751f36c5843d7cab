// Where a battle frame spends its time: the frame's steps and each unit's phases are bracketed by
// scopes that tell an installed clock when they start and end. Without a clock (the game) a scope
// costs one load and one branch; a profiler or benchmark installs one to take each phase's share.
#pragma once

namespace RTSTick {

enum EPhase : int {
    // Outside every scope.
    PHASE_NONE = 0,
    // The object manager's step outside the units' own phases (lists, armies, buildings, mines).
    PHASE_OBJECTS,
    // A unit's enemies controller: targets and the scan of the enemy armies.
    PHASE_ENEMIES,
    // A unit's AI model: events, goals and orders.
    PHASE_AI,
    // Path searches answered for tickets.
    PHASE_PATHS,
    // Turning, waypoints, steps and giving way.
    PHASE_MOVEMENT,
    // A soldier's animation choice, root motion and posture.
    PHASE_ANIMATION,
    // A soldier's weapons: aiming, clips and shots.
    PHASE_FIRE,
    // A soldier's actions: buildings, transports, cover, waiting to attack.
    PHASE_ACTIONS,
    // Thrown bodies.
    PHASE_BODIES,
    // Projectiles in flight.
    PHASE_PROJECTILES,
    // The map, weather and the end checks (the mission script).
    PHASE_BATTLE,
    PHASE_COUNT,
};

// The phase's short name for reports ("ai", "paths", ...).
const char* PhaseName(EPhase phase);

// Told when a scope opens and closes; scopes nest, the inner phase interrupts the outer.
class IPhaseClock {
public:
    virtual ~IPhaseClock() = default;
    virtual void Enter(EPhase phase) = 0;
    virtual void Leave(EPhase phase) = 0;
};

// The installed clock; null when none. Not owned.
extern IPhaseClock* g_phaseClock;
inline void InstallPhaseClock(IPhaseClock* clock) { g_phaseClock = clock; }

class PhaseScope {
public:
    explicit PhaseScope(EPhase phase) : m_clock(g_phaseClock), m_phase(phase) {
        if (m_clock) m_clock->Enter(phase);
    }
    ~PhaseScope() {
        if (m_clock) m_clock->Leave(m_phase);
    }
    PhaseScope(const PhaseScope&) = delete;
    PhaseScope& operator=(const PhaseScope&) = delete;

private:
    IPhaseClock* m_clock;
    EPhase m_phase;
};

}  // namespace RTSTick
