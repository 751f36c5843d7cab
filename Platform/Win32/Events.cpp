// SDL events to window messages. Input is posted; window changes (close, focus, size) are
// sent to the window procedure at once, as Windows sends them, so that draining the queue
// after a long load cannot swallow a close.
#include "Platform/Win32/CodePage.h"
#include "Platform/Win32/Internal.h"
#include "Platform/Win32/KeyMap.h"
#include "Platform/Win32/VirtualKeys.h"

namespace {

// Changed only by TranslateButton and merged into the flags of every mouse message, so a drag's
// moves carry the held button.
WPARAM g_buttons = 0;  // MK_ flags of the mouse buttons held

// Keeps the low 16 bits in two's complement, so a coordinate left of or above the window survives
// packing: -5 becomes 0xFFFB, which reads back as -5 through a SHORT.
WORD Word(int v) { return static_cast<WORD>(static_cast<SHORT>(v)); }

// Falls back to the focus window when the event's id matches no window.
HWND KeyboardTarget(Uint32 windowId) {
    HWND hwnd = Platform::detail::WindowFromSdlId(windowId);
    return hwnd ? hwnd : Platform::detail::FocusWindow();
}

WPARAM MouseFlags() {
    const SDL_Keymod mod = SDL_GetModState();
    return g_buttons | ((mod & KMOD_SHIFT) ? MK_SHIFT : 0) | ((mod & KMOD_CTRL) ? MK_CONTROL : 0);
}

// Stores the position in screen coordinates, which the wheel case reads back later. Without a
// window the point is stored unconverted.
void NoteCursor(HWND hwnd, int x, int y) {
    POINT pt{x, y};
    if (hwnd) ClientToScreen(hwnd, &pt);
    Platform::detail::SetLastCursor(pt);
}

void TranslateKey(const SDL_KeyboardEvent& key) {
    const Platform::KeyCode code = Platform::LookupKey(key.keysym.scancode, key.keysym.sym);
    if (code.vk == 0) return;
    const bool up = key.type == SDL_KEYUP;
    const int vk = Platform::GenericVirtualKey(code.vk);
    // Alt makes it a system key, unless Ctrl is held too (AltGr), like Windows.
    const bool alt = vk == VK_MENU || ((key.keysym.mod & KMOD_ALT) && !(key.keysym.mod & KMOD_CTRL));
    // Packs the Windows key layout: repeat count 1 in the low word, scan code in bits 16-23, bit
    // 24 for an E0-prefixed key. A scan code of 0xE048 pressed without Alt gives 0x01480001, and
    // its release 0xC1480001.
    DWORD lParam = 1 | ((code.scanCode & 0xFF) << 16);
    if ((code.scanCode & 0xFF00) == 0xE000) lParam |= 1u << 24;
    if (alt) lParam |= 1u << 29;
    // Bit 30 says the key was down before this message, which holds for a release and for an
    // auto-repeat but not for a first press.
    if (up || key.repeat) lParam |= 1u << 30;
    if (up) lParam |= 1u << 31;
    const UINT msg = up ? (alt ? WM_SYSKEYUP : WM_KEYUP) : (alt ? WM_SYSKEYDOWN : WM_KEYDOWN);
    // Auto-repeats are left out, so holding a key notes one tap. The tap takes the key code as
    // looked up, while the message carries the generic one.
    if (!up && !key.repeat) Platform::detail::NoteKeyTap(code.vk);
    PostMessageA(KeyboardTarget(key.windowID), msg, static_cast<WPARAM>(vk), static_cast<LPARAM>(lParam));
}

void TranslateText(const SDL_TextInputEvent& text) {
    const HWND hwnd = KeyboardTarget(text.windowID);
    // Each Windows-1252 byte becomes its own WM_CHAR. The BYTE cast stops sign extension where
    // char is signed: 0xE9 must arrive as 0xE9, not as a huge WPARAM.
    for (const char c : Platform::Utf8ToWindows1252(text.text))
        PostMessageA(hwnd, WM_CHAR, static_cast<BYTE>(c), 1);
}

void TranslateButton(const SDL_MouseButtonEvent& button) {
    static constexpr struct {
        Uint8 sdl;
        WPARAM flag;
        UINT down;
        int vk;
    } kButtons[] = {
        {SDL_BUTTON_LEFT, MK_LBUTTON, WM_LBUTTONDOWN, VK_LBUTTON},
        {SDL_BUTTON_RIGHT, MK_RBUTTON, WM_RBUTTONDOWN, VK_RBUTTON},
        {SDL_BUTTON_MIDDLE, MK_MBUTTON, WM_MBUTTONDOWN, VK_MBUTTON},
    };
    for (const auto& b : kButtons) {
        if (b.sdl != button.button) continue;
        const HWND hwnd = Platform::detail::WindowFromSdlId(button.windowID);
        NoteCursor(hwnd, button.x, button.y);
        // The Windows message numbers run down, up, double click for each button, so + 1 and + 2
        // reach the others: 0x201, 0x202 and 0x203 for the left one.
        UINT msg = b.down + 1;  // WM_xBUTTONUP
        if (button.state == SDL_PRESSED) {
            g_buttons |= b.flag;
            Platform::detail::NoteKeyTap(b.vk);
            // Every second click of a run is a double click, where the class asks for them.
            const bool dbl = button.clicks >= 2 && button.clicks % 2 == 0 && hwnd && (hwnd->classStyle & CS_DBLCLKS);
            msg = dbl ? b.down + 2 : b.down;
        } else {
            g_buttons &= ~b.flag;
        }
        // MouseFlags is read after g_buttons has changed, so a press message includes its own
        // button and a release message does not.
        PostMessageA(hwnd, msg, MouseFlags(), MAKELPARAM(Word(button.x), Word(button.y)));
    }
}

void TranslateWindowEvent(const SDL_WindowEvent& window) {
    const HWND hwnd = Platform::detail::WindowFromSdlId(window.windowID);
    if (!hwnd) return;
    switch (window.event) {
    case SDL_WINDOWEVENT_CLOSE:
        SendMessageA(hwnd, WM_CLOSE, 0, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        // The focus is recorded before the message is sent, so a window procedure that asks for it
        // while handling WM_SETFOCUS finds the new state.
        Platform::detail::SetFocusWindow(hwnd);
        SendMessageA(hwnd, WM_SETFOCUS, 0, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // Cleared only if this window still holds the focus; a loss arriving after another
        // window's gain must not wipe out the newer record.
        if (Platform::detail::FocusWindow() == hwnd) Platform::detail::SetFocusWindow(nullptr);
        SendMessageA(hwnd, WM_KILLFOCUS, 0, 0);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        Platform::detail::WindowResized(hwnd, window.data1, window.data2);
        SendMessageA(hwnd, WM_SIZE, 0, MAKELPARAM(Word(window.data1), Word(window.data2)));
        break;
    default:
        break;
    }
}

}  // namespace

void Platform::detail::TranslateSdlEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        TranslateKey(event.key);
        break;
    case SDL_TEXTINPUT:
        TranslateText(event.text);
        break;
    case SDL_MOUSEMOTION: {
        const HWND hwnd = WindowFromSdlId(event.motion.windowID);
        NoteCursor(hwnd, event.motion.x, event.motion.y);
        PostMessageA(hwnd, WM_MOUSEMOVE, MouseFlags(), MAKELPARAM(Word(event.motion.x), Word(event.motion.y)));
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        TranslateButton(event.button);
        break;
    case SDL_MOUSEWHEEL: {
        int steps = event.wheel.y;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
        if (steps == 0) break;
        const POINT pt = LastCursor();  // screen position, as Windows gives it
        // The signed wheel distance sits in the high word above the key flags. With WHEEL_DELTA at
        // 120, one step back is -120, so the word is 0xFF88 and wParam is 0xFF880000 with nothing
        // held.
        const WPARAM wParam = MouseFlags() | (static_cast<WPARAM>(Word(steps * WHEEL_DELTA)) << 16);
        PostMessageA(WindowFromSdlId(event.wheel.windowID), WM_MOUSEWHEEL, wParam, MAKELPARAM(Word(pt.x), Word(pt.y)));
        break;
    }
    case SDL_WINDOWEVENT:
        TranslateWindowEvent(event.window);
        break;
    default:
        break;  // SDL_QUIT follows the last window's close, which already became WM_CLOSE
    }
}
