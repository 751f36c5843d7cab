/*
 * Keeps the battle AI's tuning values and the target-priority matrix in process-wide storage and
 * fills them from an XML table. Load hands the file to the inherited parser, which calls back
 * OnStartElement, and that writes straight into the shared state through the range checks below.
 * Readers get mutable references from the accessors, or a bounds-checked priority. Load does not
 * reset first, so a clean start needs ResetRTSAIConstants before it.
 */
#include "Rts/Ai/AIConstants.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "Rts/Ai/AIModelConstants.h"
#include "Rts/UnitTypeNames.h"
#include "Services/Log.h"

namespace AI {

namespace {

T_RTSAIConstants g_constants;
T_PriorityMatrix g_priority = {};

constexpr const char* kHandler = "RTSAIConstantsLoader::OnStartElement";

// Brings a pool size into 0..kMaxPathPoolSize and logs only when that changed it: 250000 becomes
// 100000, -5 becomes 0.
std::int32_t ClampPoolSize(const char* name, std::int32_t value) {
    const std::int32_t clamped = std::clamp(value, 0, kMaxPathPoolSize);
    if (clamped != value)
        ZR_LOG(LOG_LEVEL_WARNING, kHandler, "%s %d outside 0..%d: %d", name, value, kMaxPathPoolSize, clamped);
    return clamped;
}

// A grid cell size divides cell counts: zero or less would divide by zero or turn them negative.
void SetCellSize(const char* name, std::int32_t value, std::int32_t* target) {
    // The caller's fallback for a missing Value is -1, so such an entry lands here too and the
    // current size stays.
    if (value <= 0) {
        ZR_LOG(LOG_LEVEL_WARNING, kHandler, "%s %d refused, keeping %d", name, value, *target);
        return;
    }
    *target = value;
}

}  // namespace

T_RTSAIConstants& RTSAIConstants() { return g_constants; }
T_PriorityMatrix& UnitToUnitPriority() { return g_priority; }

// The target comes first: (3, 7) is how much attacker type 7 wants target type 3, and swapping
// them reads a different entry.
float GetUnitToUnitPriority(int attacked, int attacker) {
    if (attacked < 0 || attacked >= kUnitTypeCount || attacker < 0 || attacker >= kUnitTypeCount) return 0.0f;
    return g_priority[attacked][attacker];
}

void ResetRTSAIConstants() {
    g_constants = T_RTSAIConstants{};
    // The whole model-constants object goes back to its defaults, not just the two fields the
    // table also writes.
    GetAIModelConstants() = AIModelConstants{};
    for (auto& row : g_priority) std::fill(std::begin(row), std::end(row), 0.0f);
}

float TravelTime(float distance, float speed) {
    // The negated test also catches a NaN speed, which a plain speed <= 0 would let through.
    if (!(speed > 0.0f)) return std::numeric_limits<float>::max();
    const float t = distance / speed;
    // A tiny speed can overflow the division to infinity, and a NaN distance fails the comparison;
    // both end as the largest finite float. An ordinary 100 at speed 5 gives 20.
    return t < std::numeric_limits<float>::max() ? t : std::numeric_limits<float>::max();
}

bool RTSAIConstantsLoader::Load() {
    const std::string path = std::string(kFolder) + kFileName;
    return XmlParseFile(path.c_str(), 0);
}

void RTSAIConstantsLoader::OnStartElement(const char* name, const CXMLAttributes& a, std::int32_t) {
    if (std::strcmp(name, "Constant") == 0) {
        const std::string n = a.GetString("Name", "");
        T_RTSAIConstants& c = g_constants;
        // The argument is the fallback for a missing Value, not the built-in default:
        // MAX_PATH_TIME named without a Value becomes 0, not 5000.
        const auto i = [&](std::int32_t def) { return a.GetInt("Value", def); };
        const auto f = [&](double def) { return static_cast<float>(a.GetDouble("Value", def)); };
        // Names match exactly, and an unknown one is ignored without a log line.
        // MIN_DELAY_PERCENTAGE and GOAL_CREATOR_FUNCTION_INTERVAL are stored in two places by one
        // chained assignment, which keeps both copies equal.
        if (n == "INITIAL_PATH_NUMBER") c.INITIAL_PATH_NUMBER = ClampPoolSize("INITIAL_PATH_NUMBER", i(0));
        else if (n == "INITIAL_PATH_CAPACITY") c.INITIAL_PATH_CAPACITY = ClampPoolSize("INITIAL_PATH_CAPACITY", i(0));
        else if (n == "MAX_PATH_TIME") c.MAX_PATH_TIME = i(0);
        else if (n == "MAX_SINGLE_PATH_TIME") c.MAX_SINGLE_PATH_TIME = i(0);
        else if (n == "MIN_ANGLE_FOR_FACING") c.MIN_ANGLE_FOR_FACING = f(0.0);
        else if (n == "ASSAULT_ANGLE") c.ASSAULT_ANGLE = f(0.0);
        else if (n == "MIN_DELAY_PERCENTAGE") GetAIModelConstants().MIN_DELAY_PERCENTAGE = c.MIN_DELAY_PERCENTAGE = f(0.0);
        else if (n == "GOAL_CREATOR_FUNCTION_INTERVAL")
            GetAIModelConstants().GOAL_CREATOR_FUNCTION_INTERVAL = c.GOAL_CREATOR_FUNCTION_INTERVAL = i(0);
        else if (n == "ASK_FOR_HELP_INTERVAL") c.ASK_FOR_HELP_INTERVAL = i(0);
        else if (n == "UNIT_VS_TRANSPORT_TIME_MULTIPLIER") c.UNIT_VS_TRANSPORT_TIME_MULTIPLIER = f(0.0);
        else if (n == "FORMATION_STATE_TIME_OUT_INTERVAL") c.FORMATION_STATE_TIME_OUT_INTERVAL = i(0);
        else if (n == "MAP_HIGH_LEVEL_CELL_SIZE") SetCellSize("MAP_HIGH_LEVEL_CELL_SIZE", i(-1), &c.MAP_HIGH_LEVEL_CELL_SIZE);
        else if (n == "INF_MAP_CELL_SIZE") SetCellSize("INF_MAP_CELL_SIZE", i(-1), &c.INF_MAP_CELL_SIZE);
        else if (n == "UNIT_MIN_PROPAGATED_VALUE") c.UNIT_MIN_PROPAGATED_VALUE = f(-1.0);
    }
    if (std::strcmp(name, "UnitToUnitPriority") == 0) {
        const CRTSUnitTypeNames& names = CRTSUnitTypeNames::GetInstance();
        const int attacker = names.TextToUnitType(a.GetString("Attacker", "UNIT_TYPE_NULL"));
        const int attacked = names.TextToUnitType(a.GetString("Attacked", "UNIT_TYPE_NULL"));
        // Both indexes are checked before the write, since either one out of range would land
        // outside the matrix. A pair listed twice keeps its last value.
        if (attacker < 0 || attacked < 0 || attacker >= kUnitTypeCount || attacked >= kUnitTypeCount) return;
        g_priority[attacked][attacker] = static_cast<float>(a.GetDouble("Value", 0.0));
    }
}

}  // namespace AI
