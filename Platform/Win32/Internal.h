// Shared by the .cpp files of this layer only; the game never includes it.
#pragma once

#include <SDL.h>

#include <string>

#include "Platform/Win32/Win32.h"

// A window: what CreateWindowExA was given, plus the SDL window when a display exists
// (null for a virtual window).
struct HWND__ {
    std::string className;
    WNDPROC proc = nullptr;
    UINT classStyle = 0;
    std::string title;  // in the game's code page
    HWND owner = nullptr;
    SDL_Window* sdl = nullptr;
    int x = 0, y = 0, width = 0, height = 0;
    bool visible = false;
};

namespace Platform::detail {

// Starts SDL video on first use; false when no video can run (windows are then virtual).
bool EnsureVideo();
bool VideoUp();

bool IsLiveWindow(HWND hwnd);
HWND WindowFromSdlId(Uint32 windowId);
HWND FocusWindow();
void SetFocusWindow(HWND hwnd);
void WindowResized(HWND hwnd, int width, int height);

// A termination signal that arrived since the last call becomes WM_CLOSE on the main window.
void DeliverCloseSignal();

// Turns one SDL event into the messages Windows would produce.
void TranslateSdlEvent(const SDL_Event& event);
void DropMessagesFor(HWND hwnd);

// A key or mouse button went down: TakeKeyTap answers it once.
void NoteKeyTap(int vk);

// The last known cursor position in screen pixels, kept for headless runs and MSG::pt.
POINT LastCursor();
void SetLastCursor(POINT screen);
// Whether ShowCursor's count lets the cursor show, and whether a null SetCursor hid its image.
bool CursorCountShows();
bool CursorImageHidden();

}  // namespace Platform::detail
