/*
 * Chooses which stored game clock timer functors measure against, battle being the fallback.
 */
#include "Comun/Functors.h"

#include "Services/GameTimer.h"

std::uint32_t GetTimerFunctorClock() {
    const int context = GetTimeContext() == TIME_CONTEXT_CAMPAIGN ? TIME_CONTEXT_CAMPAIGN : TIME_CONTEXT_BATTLE;
    return static_cast<std::uint32_t>(GetContextTime(context));
}
