// Process entry, the message and frame loop, the window procedure and the keyboard hook.
#pragma once

#include "Platform/Win32/Win32.h"

int WinMain(HINSTANCE instance, HINSTANCE previous, char* commandLine, int showCommand);
void MainLoop();
LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT LowLevelKeyboardProc(int nCode, WPARAM wParam, LPARAM lParam);

// The help page has four pages in test mode, three otherwise.
inline constexpr const char* kScreenshotPrefix = "zrhab_screenshot_";
