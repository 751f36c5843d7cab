// The clock the game's clocks read: the wall clock, or with a fixed frame step a clock that moves
// only once a frame turn, by exactly that step, whatever the wall clock did; so the same input at
// the same frames plays the same game. Main thread only.
#pragma once

#include "Platform/Win32/Win32.h"

// ms > 0 fixes the step; 0 gives the wall clock back.
void SetFixedFrameStep(int ms);
int GetFixedFrameStep();
// One frame turn of the main loop.
void AdvanceFrameClock();
DWORD GetFrameClock();
