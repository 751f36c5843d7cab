// Test hooks that feed input as the window system would. Tests only.
#pragma once

#include "Platform/Win32/Win32.h"

namespace Platform {

// GetAsyncKeyState answers "down" for vk (and its generic code) until cleared.
void SetKeyStateForTesting(int vk, bool down);

// True when the window is backed by an SDL window (video runs), false when it is virtual.
bool HasSdlWindowForTesting(HWND hwnd);

// Queue a synthetic SDL event for the window, picked up by the next PeekMessageA. False when
// the window has no SDL window (no video). scancode is an SDL_Scancode, mod SDL_Keymod bits,
// button 1 left, 2 middle, 3 right; x, y are client pixels.
bool PushKeyEventForTesting(HWND hwnd, int scancode, bool down, unsigned mod = 0);
bool PushTextEventForTesting(HWND hwnd, const char* utf8);
bool PushMouseButtonEventForTesting(HWND hwnd, int button, bool down, int clicks, int x, int y);
bool PushMouseWheelEventForTesting(HWND hwnd, int steps);
bool PushCloseEventForTesting(HWND hwnd);

}  // namespace Platform
