// FIXED_FRAME_MS: each frame turn advances the game's clocks by this many ms, whatever the wall
// clock did; 0 (the default) by the wall clock. Read with the rest of the configuration.
#pragma once

#include <cstdint>

std::int32_t GetFixedFrameMsSetting();
void SetFixedFrameMsSetting(std::int32_t ms);
