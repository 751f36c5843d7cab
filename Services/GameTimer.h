// The process-wide game clock: eight time contexts of which one runs, the battle's speed
// factor and 250 ms step clamp, and the battle countdown. Main thread only.
#pragma once

#include "Platform/Win32/Win32.h"

enum : int {
    TIME_CONTEXT_BATTLE = 0,
    TIME_CONTEXT_MENUS = 2,
    TIME_CONTEXT_CAMPAIGN = 4,
    TIME_CONTEXT_PRESENTATION = 5,
    TIME_CONTEXT_PRESENTATION2 = 6,
    TIME_CONTEXT_LOADING = 7,
    TIME_CONTEXT_COUNT = 8,
};

void InitGameTimer();
int SetTimeContext(int index);
void UpdateGameTimer();

int GetTimeContext();
int GetPreviousTimeContext();
int GetCurrentContextTime();
int GetContextTime(int index);
int GetElapsedTime(int index, int start);
int GetGlobalClock();

void SetGameSpeed(float factor);
float GetGameSpeed();
void SetPausedGameSpeed(float value);
float GetPausedGameSpeed();

int GetFrameDelta();
DWORD GetLastRealTime();

float GetBattleTimeLeft();
void SetBattleTimeLeft(float ms);
float GetBattleTimeElapsed();
