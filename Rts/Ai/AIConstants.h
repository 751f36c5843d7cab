// The tuning values of the battle AI and the unit-against-unit target priorities, read from
// "Tables\AI\RTSAIConstants.xml" at every battle's AI start. Values the table does not name keep
// what they had. The campaign AI keeps its own path pool sizes elsewhere: these are the battle's.
#pragma once

#include <cstdint>

#include "Comun/XMLParser.h"

namespace AI {

struct T_RTSAIConstants {
    std::int32_t INITIAL_PATH_NUMBER = 0;
    std::int32_t INITIAL_PATH_CAPACITY = 0;
    std::int32_t MAX_PATH_TIME = 5000;
    std::int32_t MAX_SINGLE_PATH_TIME = 100;
    float MIN_ANGLE_FOR_FACING = 0.0f;
    float ASSAULT_ANGLE = 0.0f;
    float MIN_DELAY_PERCENTAGE = 0.0f;
    std::int32_t GOAL_CREATOR_FUNCTION_INTERVAL = 0;
    std::int32_t ASK_FOR_HELP_INTERVAL = 0;
    float UNIT_VS_TRANSPORT_TIME_MULTIPLIER = 0.0f;
    std::int32_t FORMATION_STATE_TIME_OUT_INTERVAL = 0;
    std::int32_t MAP_HIGH_LEVEL_CELL_SIZE = 64;
    std::int32_t INF_MAP_CELL_SIZE = 32;
    float UNIT_MIN_PROPAGATED_VALUE = 0.25f;
};

constexpr int kUnitTypeCount = 43;
// Pool sizes beyond this would reserve gigabytes from one line of a table.
constexpr std::int32_t kMaxPathPoolSize = 100000;

// The process-wide values every battle user reads.
T_RTSAIConstants& RTSAIConstants();
// [type of the target][type of the attacker]; 0 where the table names nothing.
using T_PriorityMatrix = float[kUnitTypeCount][kUnitTypeCount];
T_PriorityMatrix& UnitToUnitPriority();
// The entry, 0 for a type outside 0..42.
float GetUnitToUnitPriority(int attacked, int attacker);
// Back to the built-in values and an all-zero matrix (a new process's state; tests).
void ResetRTSAIConstants();

// Travel time of a distance at a speed; a unit that cannot move takes the largest finite time,
// so it sorts after every moving one and never yields an infinity or NaN.
float TravelTime(float distance, float speed);

class RTSAIConstantsLoader : public CXMLParser {
public:
    static constexpr const char* kFolder = "Tables\\AI\\";
    static constexpr const char* kFileName = "RTSAIConstants.xml";
    // Parses the table from the data packs; false (the values kept) when it cannot be read.
    bool Load();
    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue) override;
};

}  // namespace AI
