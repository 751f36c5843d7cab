/*
 * Turns one window message into one input record, or into none. Translate reads the mouse
 * position, exchanges the left and right buttons when they are swapped, and then picks the event
 * kind by message. The last primary press is remembered between calls to make double clicks from
 * it, so messages must come in order and with times from one clock.
 */
#include "Interface3D/InputTranslation.h"

#include <cmath>

#include "Platform/Win32/VirtualKeys.h"

namespace uInterface {

namespace {

// The cast through SHORT keeps the sign: a low word of 0xFFFF is -1, not 65535, as can happen on a
// monitor left of the main one.
int SignedLow(LPARAM l) { return static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(l))); }
int SignedHigh(LPARAM l) { return static_cast<SHORT>(HIWORD(static_cast<std::uintptr_t>(l))); }

}  // namespace

bool CInputTranslation::Translate(UINT message, WPARAM wParam, LPARAM lParam, int nowMs, int screenWidth,
                                  int screenHeight, InterfaceInputEvent* out) {
    // Filled locally and copied to the caller at the end, so a false return leaves the caller's
    // record untouched.
    InterfaceInputEvent e;
    e.source = INPUT_SOURCE_MOUSE;
    const bool mouse = message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL;
    if (mouse && message != WM_MOUSEWHEEL) {
        e.mouseX = SignedLow(lParam);
        e.mouseY = SignedHigh(lParam);
    }
    // The wheel's position is in screen coordinates; the window here is the screen.
    if (message == WM_MOUSEWHEEL) {
        e.mouseX = SignedLow(lParam);
        e.mouseY = SignedHigh(lParam);
    }
    // Exchanging the messages before the switch lets the press timing below follow whichever
    // button is primary.
    UINT m = message;
    if (m_swapped) {
        if (m == WM_LBUTTONDOWN) m = WM_RBUTTONDOWN;
        else if (m == WM_RBUTTONDOWN) m = WM_LBUTTONDOWN;
        else if (m == WM_LBUTTONUP) m = WM_RBUTTONUP;
        else if (m == WM_RBUTTONUP) m = WM_LBUTTONUP;
        else if (m == WM_LBUTTONDBLCLK) m = WM_RBUTTONDBLCLK;
        else if (m == WM_RBUTTONDBLCLK) m = WM_LBUTTONDBLCLK;
    }
    switch (m) {
        case WM_MOUSEMOVE: e.kind = UI_EVENT_MOUSE_MOVE; break;
        case WM_LBUTTONDOWN: {
            const float fx = screenWidth > 0 ? float(e.mouseX) / float(screenWidth) : 0.0f;
            const float fy = screenHeight > 0 ? float(e.mouseY) / float(screenHeight) : 0.0f;
            // On a screen 1920 wide, a second press 19 pixels to the side (0.0099) still counts
            // and one 20 pixels away (0.0104) does not. Presses at 1000, 1200 and 1350 ms in one
            // place give a press, a double click and a press again.
            const bool quick = m_havePress && nowMs - m_lastPressMs <= kDoubleClickMs &&
                               std::fabs(fx - m_lastPressX) < kDoubleClickMove &&
                               std::fabs(fy - m_lastPressY) < kDoubleClickMove;
            e.kind = quick ? UI_EVENT_DOUBLE_CLICK : UI_EVENT_LEFT_DOWN;
            // A double click is not the first press of another.
            m_havePress = !quick;
            m_lastPressMs = nowMs;
            m_lastPressX = fx;
            m_lastPressY = fy;
            break;
        }
        case WM_LBUTTONUP: e.kind = UI_EVENT_LEFT_UP; break;
        case WM_LBUTTONDBLCLK: e.kind = UI_EVENT_DOUBLE_CLICK; break;
        case WM_RBUTTONDOWN: e.kind = UI_EVENT_RIGHT_DOWN; break;
        case WM_RBUTTONUP: e.kind = UI_EVENT_RIGHT_UP; break;
        case WM_MBUTTONDOWN: e.kind = UI_EVENT_MIDDLE_DOWN; break;
        case WM_MBUTTONUP: e.kind = UI_EVENT_MIDDLE_UP; break;
        case WM_MOUSEWHEEL:
            e.kind = UI_EVENT_WHEEL;
            e.wheelDelta = static_cast<float>(GET_WHEEL_DELTA_WPARAM(wParam));
            break;
        case WM_KEYDOWN:
        case WM_KEYUP:
            // Escape is the only key that counts as such; the others arrive as characters.
            if (static_cast<int>(wParam) != VK_ESCAPE) return false;
            e.source = INPUT_SOURCE_KEYBOARD;
            e.kind = UI_EVENT_ESCAPE;
            e.virtualKey = static_cast<std::uint32_t>(wParam);
            e.keyDown = message == WM_KEYDOWN ? 1 : 0;
            break;
        case WM_CHAR: {
            const unsigned c = static_cast<unsigned>(wParam) & 0xFFFFu;
            // Escape is dropped here because its key message already gives a record; otherwise one
            // press would give two.
            if (c == '\r' || c == '\n' || c == ' ' || c == 0x1B) return false;
            e.source = INPUT_SOURCE_KEYBOARD;
            e.kind = UI_EVENT_KEY;
            e.character = static_cast<std::uint16_t>(c);
            e.keyDown = 1;
            e.backspace = c == 8 ? 1 : 0;
            break;
        }
        default: return false;
    }
    *out = e;
    return true;
}

}  // namespace uInterface
