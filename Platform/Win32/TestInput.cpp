/*
 * Builds SDL events by hand and puts them on SDL's own queue. Each push function lets Prepare
 * check the window, clear the event and fill in its type and window id, then sets the fields of
 * its own event kind and hands the event to Push. A false answer means nothing was queued.
 */
#include "Platform/Win32/TestInput.h"

#include <cstring>

#include "Platform/Win32/Internal.h"

namespace {

// An event addressed to the window's SDL window, or false when it has none.
bool Prepare(HWND hwnd, Uint32 type, SDL_Event& event, Uint32& windowId) {
    if (!Platform::detail::IsLiveWindow(hwnd) || !hwnd->sdl) return false;
    // Clearing must come before the id is set: windowId refers into this same event, so the other
    // order would wipe it.
    SDL_zero(event);
    event.type = type;
    windowId = SDL_GetWindowID(hwnd->sdl);
    return true;
}

// SDL answers 1 for a queued event, 0 for one an event filter dropped and a negative value on
// error.
bool Push(SDL_Event& event) { return SDL_PushEvent(&event) == 1; }

}  // namespace

bool Platform::HasSdlWindowForTesting(HWND hwnd) { return Platform::detail::IsLiveWindow(hwnd) && hwnd->sdl; }

bool Platform::PushKeyEventForTesting(HWND hwnd, int scancode, bool down, unsigned mod) {
    SDL_Event e;
    if (!Prepare(hwnd, down ? SDL_KEYDOWN : SDL_KEYUP, e, e.key.windowID)) return false;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
    e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
    e.key.keysym.mod = static_cast<Uint16>(mod);
    return Push(e);
}

bool Platform::PushTextEventForTesting(HWND hwnd, const char* utf8) {
    SDL_Event e;
    // The terminator must fit as well, so text that would need cutting is refused whole.
    if (!utf8 || std::strlen(utf8) >= sizeof e.text.text) return false;
    if (!Prepare(hwnd, SDL_TEXTINPUT, e, e.text.windowID)) return false;
    std::memcpy(e.text.text, utf8, std::strlen(utf8) + 1);
    return Push(e);
}

bool Platform::PushMouseButtonEventForTesting(HWND hwnd, int button, bool down, int clicks, int x, int y) {
    SDL_Event e;
    if (!Prepare(hwnd, down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP, e, e.button.windowID)) return false;
    e.button.button = static_cast<Uint8>(button);
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = static_cast<Uint8>(clicks);
    e.button.x = x;
    e.button.y = y;
    return Push(e);
}

bool Platform::PushMouseWheelEventForTesting(HWND hwnd, int steps) {
    SDL_Event e;
    if (!Prepare(hwnd, SDL_MOUSEWHEEL, e, e.wheel.windowID)) return false;
    e.wheel.y = steps;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return Push(e);
}

bool Platform::PushCloseEventForTesting(HWND hwnd) {
    SDL_Event e;
    if (!Prepare(hwnd, SDL_WINDOWEVENT, e, e.window.windowID)) return false;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    return Push(e);
}
