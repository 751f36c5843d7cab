// The process's one window, the device on it, display-mode changes and draining the queue.
#pragma once

#include "Platform/Win32/Win32.h"

// Title and class name of the main window; also the name of the single-instance guard.
inline constexpr const char* kMainWindowTitle = "Vorodans: Ostrevan";

HWND CreateMainWindow();
bool FindTopLevelWindowByTitle(const char* title);
bool SetNewDisplayMode(int width, int height);
BOOL MessageBufferCleaner();
