/*
 * Holds the single clock pointer that scopes read, and the phases' report names.
 */
#include "Rts/TickPhases.h"

namespace RTSTick {

IPhaseClock* g_phaseClock = nullptr;

const char* PhaseName(EPhase phase) {
    // Entries follow EPhase's order; a phase added without a name here would read as null.
    static constexpr const char* kNames[PHASE_COUNT] = {"none",      "objects",   "enemies", "ai",
                                                        "paths",     "movement",  "animation", "fire",
                                                        "actions",   "bodies",    "projectiles", "battle"};
    return phase >= 0 && phase < PHASE_COUNT ? kNames[phase] : "?";
}

}  // namespace RTSTick
