/*
 * Fills a soldier's tuning from the battle's constants table by walking one static list that pairs
 * each constant name with the float field it sets. FromBattle starts from the in-class defaults
 * and calls Read only when the object manager exists. Read writes each value into its field,
 * except that an entry marked positive gets its default back when the value fails the check.
 */
#include "Rts/InfantryTuning.h"

#include <cmath>

#include "Rts/FixedDataTables.h"
#include "Rts/ObjectManager.h"
#include "Services/Log.h"

namespace {

struct T_TuningEntry {
    const char* name;
    // Pointer to member: the same loop reads the default and writes the result through it, so a
    // new constant needs just a field and a row.
    float T_InfantryTuning::*member;
    // Rates and periods: a value at or below zero would stall what they pace.
    bool positive;
};

constexpr T_TuningEntry kTuningEntries[] = {
    {"FIRERANGE_BONUS_INFANTRY_INSIDE_BUILDING", &T_InfantryTuning::firerangeBonusInsideBuilding, false},
    {"FIREPOWER_BONUS_INFANTRY_INSIDE_BUILDING", &T_InfantryTuning::firepowerBonusInsideBuilding, false},
    {"ID_MODEL_INFANTRY_FOR_SPECIAL_INF_UNITS", &T_InfantryTuning::idModelForSpecialUnits, false},
    {"EVALUATE_CLOSEST_GENERAL_INTERVAL", &T_InfantryTuning::evaluateClosestGeneralInterval, true},
    {"FACTOR_WALK", &T_InfantryTuning::factorWalk, true},
    {"FACTOR_RUN_FAST", &T_InfantryTuning::factorRunFast, true},
    {"FACTOR_RUN_CROUCHED", &T_InfantryTuning::factorRunCrouched, true},
    {"FACTOR_WALK_CROUCHED", &T_InfantryTuning::factorWalkCrouched, true},
    {"FACTOR_MOV_BODYONGROUND", &T_InfantryTuning::factorMovBodyOnGround, true},
    {"MAX_DIST_TO_WALK_ALL", &T_InfantryTuning::maxDistToWalkAll, false},
    {"MAX_TIME_WAIT_BEFORE_COMBAT_TO_WALK", &T_InfantryTuning::maxTimeWaitBeforeCombatToWalk, false},
    {"MAX_TIME_WAIT_BEFORE_WOUND_TO_RUNFAST", &T_InfantryTuning::maxTimeWaitBeforeWoundToRunFast, false},
};

}  // namespace

void T_InfantryTuning::Read(const CRTSConstantsLoader& constants) {
    // Fallbacks come from a fresh object, not from this one, so a repeated Read never falls back
    // to a value from an earlier table.
    const T_InfantryTuning defaults;
    for (const T_TuningEntry& entry : kTuningEntries) {
        const float fallback = defaults.*entry.member;
        const float value = constants.GetOrWarn(entry.name, fallback);
        // The test is negated so that NaN, which fails any comparison, is rejected as well.
        // FACTOR_WALK = 0 gives 0.33 back.
        if (entry.positive && !(value > 0.0f && std::isfinite(value))) {
            if (constants.FirstWarning(entry.name))
                ZR_LOG(LOG_LEVEL_WARNING, "T_InfantryTuning::Read", "Constant %s = %f would stall the soldiers: %f used",
                       entry.name, static_cast<double>(value), static_cast<double>(fallback));
            this->*entry.member = fallback;
            continue;
        }
        this->*entry.member = value;
    }
}

T_InfantryTuning T_InfantryTuning::FromBattle() {
    T_InfantryTuning tuning;
    if (RTSObjectManager::IsCreated()) tuning.Read(RTSObjectManager::GetInstancePtr()->GetConstants());
    return tuning;
}
