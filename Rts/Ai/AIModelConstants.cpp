/*
 * Keeps one shared set of AI constants, created on first use.
 */
#include "Rts/Ai/AIModelConstants.h"

namespace AI {

AIModelConstants& GetAIModelConstants() {
    static AIModelConstants constants;
    return constants;
}

}  // namespace AI
