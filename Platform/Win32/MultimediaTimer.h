#pragma once
// The multimedia timer: periodic or one-shot callbacks on a thread of the timer's own.
#include "Platform/Win32/Win32.h"

using MMRESULT = UINT;
using DWORD_PTR = std::uintptr_t;
using LPTIMECALLBACK = void (*)(UINT timerId, UINT msg, DWORD_PTR user, DWORD_PTR reserved1, DWORD_PTR reserved2);

constexpr MMRESULT TIMERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT TIMERR_NOCANDO = 97;
constexpr UINT TIME_ONESHOT = 0x0000;
constexpr UINT TIME_PERIODIC = 0x0001;

// Returns the timer id, or 0 when the timer cannot be made. The first call comes one delay after
// the start; a periodic timer keeps its pace from the start, not from the end of each call.
MMRESULT timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, UINT event);
// Stops the timer and waits for a callback under way to end (unless called from that callback).
MMRESULT timeKillEvent(UINT timerId);
