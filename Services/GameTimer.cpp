/*
 * Advances a global millisecond clock by one step per UpdateGameTimer and derives the running
 * context's time from it as clock minus offset. A context switch saves the time of the context
 * left and sets the offset of the one entered, so that it resumes where it stopped. Steps are
 * measured on the frame clock, which is timeGetTime or a counter moved by AdvanceFrameClock.
 * InitGameTimer has to come before the first update, or that step would span the whole clock
 * reading.
 */
#include "Services/GameTimer.h"
#include "Services/FrameClock.h"

namespace {

constexpr float kMaxClampedStep = 250.0f;

struct GameTimerState {
    int current = TIME_CONTEXT_MENUS;
    int previous = TIME_CONTEXT_MENUS;
    int currentTime = 0;
    int saved[TIME_CONTEXT_COUNT] = {};
    // The global clock starts at the real clock, which may be above 2^31: keep it and the offsets
    // unsigned so the arithmetic wraps instead of overflowing; context times stay small.
    DWORD offset[TIME_CONTEXT_COUNT] = {};
    DWORD globalClock = 0;
    DWORD globalClockCopy = 0;
    DWORD lastRealTime = 0;
    int lastRawStep = 0;
    float speed = 1.0f;
    float pausedSpeed = 0.0f;
    float countdown = -1.0f;
    float countdownElapsed = 0.0f;
};

GameTimerState g_timer;

int g_fixedStep = 0;
DWORD g_frameClock = 0;

bool IsValidContext(int index) { return index >= 0 && index < TIME_CONTEXT_COUNT; }

}  // namespace

void InitGameTimer() {
    // Asks Windows for 1 ms timer resolution; timeGetTime may otherwise move in coarser jumps.
    timeBeginPeriod(1);
    g_timer.current = TIME_CONTEXT_MENUS;
    g_timer.previous = TIME_CONTEXT_MENUS;
    for (int i = 0; i < TIME_CONTEXT_COUNT; ++i) {
        g_timer.saved[i] = 0;
        g_timer.offset[i] = 0;
    }
    g_timer.speed = 1.0f;
    g_timer.pausedSpeed = 0.0f;
    g_timer.lastRawStep = 0;
    g_timer.countdownElapsed = 0.0f;
    g_timer.lastRealTime = GetFrameClock();
    g_timer.globalClock = g_timer.lastRealTime;
    g_timer.countdown = -1.0f;
}

int SetTimeContext(int index) {
    if (index == g_timer.current || !IsValidContext(index)) return static_cast<int>(g_timer.globalClock);
    g_timer.saved[g_timer.current] = static_cast<int>(g_timer.globalClock - g_timer.offset[g_timer.current]);
    // Entering a context saved at 300 while the clock shows 10000 gives offset 9700: its time
    // resumes at 300 and reads 316 after a 16 ms step.
    g_timer.offset[index] = g_timer.globalClock - static_cast<DWORD>(g_timer.saved[index]);
    g_timer.previous = g_timer.current;
    g_timer.current = index;
    g_timer.currentTime = static_cast<int>(g_timer.globalClock - g_timer.offset[index]);
    return g_timer.currentTime;
}

void SetFixedFrameStep(int ms) {
    // It goes on from the wall clock's reading, so no clock jumps when it starts or stops.
    if (ms > 0 && g_fixedStep <= 0) g_frameClock = timeGetTime();
    g_fixedStep = ms > 0 ? ms : 0;
}

int GetFixedFrameStep() { return g_fixedStep; }

void AdvanceFrameClock() {
    if (g_fixedStep > 0) g_frameClock += static_cast<DWORD>(g_fixedStep);
}

DWORD GetFrameClock() { return g_fixedStep > 0 ? g_frameClock : timeGetTime(); }

void UpdateGameTimer() {
    const DWORD now = GetFrameClock();
    const DWORD raw = now - g_timer.lastRealTime;  // unsigned: correct across the 32-bit wrap
    g_timer.lastRawStep = static_cast<int>(raw);
    float step = static_cast<float>(raw);
    // Speed applies before the clamp, so the limit bounds game time: a 200 ms frame at speed 2
    // gives 400, cut to 250.
    if (g_timer.current == TIME_CONTEXT_BATTLE) step *= g_timer.speed;
    if ((g_timer.current == TIME_CONTEXT_BATTLE || g_timer.current == TIME_CONTEXT_CAMPAIGN) &&
        step > kMaxClampedStep) {
        step = kMaxClampedStep;
    }
    // Takes the full reading, so time cut by the clamp is dropped, not caught up in the next
    // frame.
    g_timer.lastRealTime = now;
    // Only whole milliseconds reach the clock: a step of 11.2 adds 11 here, while the countdown
    // below loses 11.2.
    g_timer.globalClock += static_cast<DWORD>(static_cast<int>(step));
    g_timer.currentTime = static_cast<int>(g_timer.globalClock - g_timer.offset[g_timer.current]);
    g_timer.globalClockCopy = g_timer.globalClock;
    // The initial -1 and a countdown that has reached 0 both stay as they are.
    if (g_timer.current == TIME_CONTEXT_BATTLE && g_timer.countdown > 0.0f) {
        g_timer.countdown -= step;
        g_timer.countdownElapsed += step;
        if (g_timer.countdown < 0.0f) g_timer.countdown = 0.0f;
    }
}

int GetTimeContext() { return g_timer.current; }
int GetPreviousTimeContext() { return g_timer.previous; }
int GetCurrentContextTime() { return g_timer.currentTime; }

int GetContextTime(int index) {
    // The running context's saved entry is out of date until the next switch writes it.
    if (index == g_timer.current) return g_timer.currentTime;
    return IsValidContext(index) ? g_timer.saved[index] : 0;
}

int GetElapsedTime(int index, int start) { return GetContextTime(index) - start; }
int GetGlobalClock() { return static_cast<int>(g_timer.globalClock); }

void SetGameSpeed(float factor) { g_timer.speed = factor; }
float GetGameSpeed() { return g_timer.speed; }
void SetPausedGameSpeed(float value) { g_timer.pausedSpeed = value; }
float GetPausedGameSpeed() { return g_timer.pausedSpeed; }

// The real step of the last update, before speed and clamp.
int GetFrameDelta() { return g_timer.lastRawStep; }
DWORD GetLastRealTime() { return g_timer.lastRealTime; }

float GetBattleTimeLeft() { return g_timer.countdown; }

void SetBattleTimeLeft(float ms) {
    g_timer.countdown = ms;
    g_timer.countdownElapsed = 0.0f;
}

float GetBattleTimeElapsed() { return g_timer.countdownElapsed; }
