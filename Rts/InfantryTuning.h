// The battle constants a soldier's own rules read (buildings and transports keep theirs), each with the value it takes when the constants table
// does not name it (a warning says so, once per name and table).
#pragma once

#include <cstdint>

class CRTSConstantsLoader;

struct T_InfantryTuning {
    // Inside a building: fire range and power grow by these fractions of the base values.
    float firerangeBonusInsideBuilding = 0.1f;
    float firepowerBonusInsideBuilding = 0.05f;
    float idModelForSpecialUnits = 0.0f;
    float evaluateClosestGeneralInterval = 2000.0f;
    // Posture speeds as fractions of the top speed.
    float factorWalk = 0.33f;
    float factorRunFast = 1.5f;
    float factorRunCrouched = 0.83f;
    float factorWalkCrouched = 0.27f;
    float factorMovBodyOnGround = 0.16f;
    float maxDistToWalkAll = 2.25f;
    float maxTimeWaitBeforeCombatToWalk = 30000.0f;
    float maxTimeWaitBeforeWoundToRunFast = 10000.0f;

    // The table's values over the defaults above. A value that would stall a fade or a timer
    // (zero, negative or not finite where a rate or period is meant) keeps its default, with a
    // warning.
    void Read(const CRTSConstantsLoader& constants);
    // The tuning of the running battle: the object manager's table, or the defaults without one.
    static T_InfantryTuning FromBattle();
};
