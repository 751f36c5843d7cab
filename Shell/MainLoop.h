// Process entry, the message and frame loop, the window procedure and the keyboard hook.
#pragma once

#include "Platform/Win32/Win32.h"

int WinMain(HINSTANCE instance, HINSTANCE previous, char* commandLine, int showCommand);
void MainLoop();
LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT LowLevelKeyboardProc(int nCode, WPARAM wParam, LPARAM lParam);

// The code WinMain returns once the game has shut down: 0 unless a part that ends the run on a
// failure (a failed input script) sets it.
void SetExitCode(int code);
int GetExitCode();

class CInputScript;
// The input script the main loop plays each frame turn (null: none). Not owned.
void SetMainLoopInputScript(CInputScript* script);

// The help page has four pages in test mode, three otherwise.
inline constexpr const char* kScreenshotPrefix = "zrhab_screenshot_";
