// Mode transitions: the gamma fades, the battle singletons released in their fixed order, and the
// step timing of the transitions. The transitions themselves are C_Control operations.
#pragma once

#include <cstdint>

// Gamma fades through the display's prepared ramps, paced by real time.
void FadeGamma02();  // ramp 0 to ramp 2, 250 ms
void FadeGamma01();  // ramp 0 to ramp 1, 1000 ms
void FadeGamma10();  // ramp 1 to ramp 0, 250 ms; then the scene manager is reset
// One fade: the ramp blends from -> to as real time passes duration; returns the number of
// ramps set. Ends when the factor passes 1 or stays unchanged for more than 100000 passes.
int FadeGamma(int from, int to, std::uint32_t durationMs);

// The battle singletons, in the order they are deleted.
enum EBattleSingleton : int {
    BATTLE_VISUAL_EFFECTS = 0,  // CVisualEffectsManager
    BATTLE_VISUAL_FX,           // CVisualFXManager
    BATTLE_PARTICLE_RENDERER,   // LWParticleRenderer (device objects released first)
    BATTLE_PATH_MANAGER,        // AI::RTSPathManager
    BATTLE_INTERFACE_HOLDER,    // screen interface and sprite
    BATTLE_FORMATION_INFO,      // AI::FormationInfoManager
    BATTLE_TERRAIN_TACTICAL,    // CTerrainTacticalDataManager
    BATTLE_AI_GROUPS,
    BATTLE_TERRAIN_ANALYSIS,
    BATTLE_WORLD_STATE,
    BATTLE_SINGLETON_COUNT,
};

// The release deletes, slot by slot in this order, what was registered here and the global
// instance of the slot's owner where that owner exists (effects managers, path manager, interface
// holder, formation descriptions, world state). Owners without a global accessor put their object
// here when they create it: reset (may be null) runs for the two effects slots before anything is
// deleted; destroy deletes the object.
void RegisterBattleSingleton(EBattleSingleton slot, void* object, void (*destroy)(void*),
                             void (*reset)(void*) = nullptr);
void* GetBattleSingleton(EBattleSingleton slot);

// The process-wide last step time of the transitions (performance counter, ms).
void SetLastStepTime(std::int64_t ms);
std::int64_t GetLastStepTime();
std::int64_t StepClockMs();
