// Keyboard and mouse state, the cursor, the keyboard hook and the mouse speed setting.
#include <array>
#include <atomic>

#include "Platform/Win32/Internal.h"
#include "Platform/Win32/KeyMap.h"
#include "Platform/Win32/TestInput.h"
#include "Platform/Win32/VirtualKeys.h"

namespace {

std::array<std::atomic<bool>, 256> g_injected{};
std::array<std::atomic<bool>, 256> g_tapped{};
std::atomic<POINT> g_cursor{POINT{0, 0}};
// The cursor shows while this is zero or more, so hides and shows must balance: after two hides
// the count is -2 and two shows are needed.
int g_cursorCount = 0;
// Stays within 1 to 20, because SystemParametersInfoA refuses to store any other value.
std::atomic<int> g_mouseSpeed{10};

struct HookRecord {
    HOOKPROC proc;
};
HookRecord g_hook{nullptr};

// Answers from SDL's live state. Mouse buttons come from the button mask. Keys have no reverse
// lookup from virtual key to scancode, so each pressed scancode is mapped forward and compared.
bool SdlKeyDown(int vk) {
    switch (vk) {
    case VK_LBUTTON:
        return SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK;
    case VK_RBUTTON:
        return SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_RMASK;
    case VK_MBUTTON:
        return SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_MMASK;
    default:
        break;
    }
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    for (int sc = 0; sc < count; ++sc) {
        if (!state[sc]) continue;
        const auto scancode = static_cast<SDL_Scancode>(sc);
        const int code = Platform::LookupKey(scancode, SDL_GetKeyFromScancode(scancode)).vk;
        // Matches the sided code or its generic one: a held left Shift answers to both VK_LSHIFT
        // and VK_SHIFT. Code 0 marks an unmapped key and must not match.
        if (code != 0 && (code == vk || Platform::GenericVirtualKey(code) == vk)) return true;
    }
    return false;
}

// An injected sided key also counts as its generic key, but not the reverse: injecting VK_SHIFT
// leaves VK_LSHIFT up. The loop relies on the six sided codes being consecutive, from VK_LSHIFT to
// VK_RMENU. Callers must check that vk is within 0 to 255 first.
bool InjectedDown(int vk) {
    if (g_injected[static_cast<std::size_t>(vk)]) return true;
    for (int side = VK_LSHIFT; side <= VK_RMENU; ++side)
        if (Platform::GenericVirtualKey(side) == vk && g_injected[static_cast<std::size_t>(side)]) return true;
    return false;
}

// The window the pointer belongs to: the focused one, else the first with an SDL window.
HWND PointerWindow() {
    if (HWND focus = Platform::detail::FocusWindow(); focus && focus->sdl) return focus;
    for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        if (w->sdl) return w;
    return nullptr;
}

}  // namespace

POINT Platform::detail::LastCursor() { return g_cursor.load(); }

void Platform::detail::SetLastCursor(POINT screen) { g_cursor.store(screen); }

// A tap is latched only on the change from up to down, so repeating "down" for a held key adds no
// second tap. The old state must therefore be tested before it is overwritten.
void Platform::SetSyntheticKeyState(int vk, bool down) {
    if (vk <= 0 || vk >= 256) return;
    if (down && !g_injected[static_cast<std::size_t>(vk)]) Platform::detail::NoteKeyTap(vk);
    g_injected[static_cast<std::size_t>(vk)] = down;
}

// The latch outlives the key's release, so a press shorter than one polling interval is still
// seen. The sided and generic codes are consumed separately: taking VK_SHIFT leaves VK_LSHIFT set.
void Platform::detail::NoteKeyTap(int vk) {
    if (vk <= 0 || vk >= 256) return;
    g_tapped[static_cast<std::size_t>(vk)] = true;
    // The generic code of a sided key (Shift, Control, Alt) is tapped with it.
    const int generic = Platform::GenericVirtualKey(vk);
    if (generic > 0 && generic < 256) g_tapped[static_cast<std::size_t>(generic)] = true;
}

bool Platform::TakeKeyTap(int vk) {
    if (vk <= 0 || vk >= 256) return false;
    // Reading and clearing are one atomic step, so two callers cannot both take the same tap.
    return g_tapped[static_cast<std::size_t>(vk)].exchange(false);
}

void Platform::SetKeyStateForTesting(int vk, bool down) { SetSyntheticKeyState(vk, down); }

SHORT GetAsyncKeyState(int vKey) {
    if (vKey <= 0 || vKey >= 256) return 0;
    // Injected state is checked first and works without video; SDL is asked only once its video is
    // up. Only the high "down" bit is ever returned; presses since the last look are reported by
    // TakeKeyTap instead.
    const bool down = InjectedDown(vKey) || (Platform::detail::VideoUp() && SdlKeyDown(vKey));
    return down ? static_cast<SHORT>(0x8000) : 0;
}

BOOL GetCursorPos(POINT* pt) {
    if (!pt) return FALSE;
    *pt = g_cursor.load();
    // With a real display the live global position replaces the stored one; otherwise the caller
    // gets what SetLastCursor or SetCursorPos last stored.
    if (Platform::detail::VideoUp() && !Platform::IsHeadless()) SDL_GetGlobalMouseState(&pt->x, &pt->y);
    return TRUE;
}

// The position is stored even when no window exists to warp in, so GetCursorPos still reports it
// in headless runs.
BOOL SetCursorPos(int x, int y) {
    g_cursor.store(POINT{x, y});
    if (HWND hwnd = PointerWindow()) {
        POINT origin{0, 0};
        ClientToScreen(hwnd, &origin);
        // SDL warps relative to the window, so the client origin is subtracted: with the origin at
        // (100, 50), screen point (300, 200) becomes (200, 150).
        SDL_WarpMouseInWindow(hwnd->sdl, x - origin.x, y - origin.y);
    }
    return TRUE;
}

// SDL only knows shown or hidden, so the Windows-style count is kept here and returned after the
// change. A cursor image hidden through SetCursor stays hidden whatever the count.
int ShowCursor(BOOL show) {
    g_cursorCount += show ? 1 : -1;
    if (Platform::detail::VideoUp())
        SDL_ShowCursor(g_cursorCount >= 0 && !Platform::detail::CursorImageHidden() ? SDL_ENABLE : SDL_DISABLE);
    return g_cursorCount;
}

bool Platform::detail::CursorCountShows() { return g_cursorCount >= 0; }

BOOL IsDBCSLeadByte(BYTE) { return FALSE; }

// Linux has no system-wide keyboard hook: the procedure is kept and the handle is real enough
// for the caller's bookkeeping, but nothing ever calls the procedure.
HHOOK SetWindowsHookExA(int, HOOKPROC fn, HMODULE, DWORD) {
    if (!fn) return nullptr;
    // There is a single record, so a second hook replaces the first and gets the same handle.
    g_hook.proc = fn;
    return reinterpret_cast<HHOOK>(&g_hook);
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
    if (hook != reinterpret_cast<HHOOK>(&g_hook)) return FALSE;
    g_hook.proc = nullptr;
    return TRUE;
}

LRESULT CallNextHookEx(HHOOK, int, WPARAM, LPARAM) { return 0; }

HMODULE GetModuleHandleA(const char*) {
    // Its address serves as a unique non-null handle, the same for every module name.
    static char module;
    return &module;
}

BOOL SystemParametersInfoA(UINT action, UINT, void* pvParam, UINT) {
    switch (action) {
    case SPI_GETMOUSESPEED:
        if (!pvParam) return FALSE;
        *static_cast<int*>(pvParam) = g_mouseSpeed.load();
        return TRUE;
    case SPI_SETMOUSESPEED: {
        // The speed travels in the pointer value itself.
        const auto speed = reinterpret_cast<std::intptr_t>(pvParam);
        // An out-of-range speed is refused and the previous one stays in force.
        if (speed < 1 || speed > 20) return FALSE;
        g_mouseSpeed.store(static_cast<int>(speed));
        return TRUE;
    }
    default:
        return FALSE;
    }
}
