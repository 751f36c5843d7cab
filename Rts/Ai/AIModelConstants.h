// The battle AI constants the AI models read, with their built-in values. The AI constants table
// overwrites them when a battle's AI starts; until then, and for what it leaves out, these hold.
#pragma once

#include <cstdint>

namespace AI {

struct AIModelConstants {
    // A goal made with a maximum delay D waits D times this plus a random 0..D milliseconds.
    float MIN_DELAY_PERCENTAGE = 0.0f;
    // Least battle time between two calls of a model's goal creator, in milliseconds.
    std::int32_t GOAL_CREATOR_FUNCTION_INTERVAL = 0;
};

// The process's values, read by every model at the moment it needs them.
AIModelConstants& GetAIModelConstants();

}  // namespace AI
