/*
 * Turns mouse button events into per-slot state in g_mouse and typed bytes into a short text. A
 * press is compared with the last press of the same button and lands in either its single or its
 * double slot. The press and release marks last until UpdateMouseButtonTimes or
 * ClearMouseButtonEvents runs, so readers must look at them before that.
 */
#include "Shell/InputState.h"

#include <cmath>

#include "Config/Config.h"
#include "Services/GameTimer.h"
#include "Shell/GlobalInit.h"

namespace {

T_MouseState g_mouse;

struct PreviousPress {
    std::uint32_t time = 0;
    float x = 0.0f;
    float y = 0.0f;
};
PreviousPress g_previousPress[3];

char g_typedText[3] = {};
unsigned g_pendingLead = 0;

int DoubleSlotOf(int slot) { return slot + MOUSE_SLOT_PRIMARY_DOUBLE; }

bool SwitchedButtons() { return C_Config::GetInstancePtr()->SWITCH_MOUSE_BUTTONS; }

}  // namespace

T_MouseState& GetMouseState() { return g_mouse; }

void MouseButtonDown(int slot) {
    if (slot < MOUSE_SLOT_PRIMARY || slot > MOUSE_SLOT_MIDDLE) return;
    float fx = 0.0f;
    float fy = 0.0f;
    NormalizeScreenPoint(g_mouse.x, g_mouse.y, &fx, &fy);
    PreviousPress& previous = g_previousPress[slot];
    const float distance = std::hypot(fx - previous.x, fy - previous.y);
    const std::uint32_t now = GetLastRealTime();
    // Both limits are strict, and the unsigned subtraction survives a timer wrap. After a press at
    // 1000 ms, one at 1250 ms and 0.005 away goes to slot 0 + 3, while one at 1300 ms stays in
    // slot 0. A double press becomes the previous press too, so a quick third one counts as double
    // again.
    T_MouseButtonState& target =
        (now - previous.time < kDoubleClickMs && distance < kDoubleClickDistance) ? g_mouse.buttons[DoubleSlotOf(slot)]
                                                                                  : g_mouse.buttons[slot];
    target.down = true;
    target.pressed = true;
    target.pressTime = now;
    // The press is seen: its release is a click even within the same frame (a quick click at a
    // low frame rate, the first after a reset). A release whose press came before a reset stays
    // unreported.
    if (target.heldTime == -1) target.heldTime = 0;
    previous.time = now;
    previous.x = fx;
    previous.y = fy;
}

void MouseButtonUp(int slot) {
    // Accepts the double slots as well, unlike MouseButtonDown, which picks them itself.
    if (slot < 0 || slot >= MOUSE_SLOT_COUNT) return;
    T_MouseButtonState& button = g_mouse.buttons[slot];
    button.down = false;
    if (button.heldTime != -1) button.released = true;
    button.heldTime = 0;
}

void OnLeftButtonDown() { MouseButtonDown(SwitchedButtons() ? MOUSE_SLOT_SECONDARY : MOUSE_SLOT_PRIMARY); }
void OnRightButtonDown() { MouseButtonDown(SwitchedButtons() ? MOUSE_SLOT_PRIMARY : MOUSE_SLOT_SECONDARY); }
void OnLeftButtonUp() { MouseButtonUp(SwitchedButtons() ? MOUSE_SLOT_SECONDARY : MOUSE_SLOT_PRIMARY); }
void OnRightButtonUp() { MouseButtonUp(SwitchedButtons() ? MOUSE_SLOT_PRIMARY : MOUSE_SLOT_SECONDARY); }

void UpdateMouseButtonTimes() {
    const DWORD now = timeGetTime();
    for (T_MouseButtonState& button : g_mouse.buttons) {
        // Stops growing on release, when MouseButtonUp puts it back to 0.
        if (button.down) button.heldTime = static_cast<std::int32_t>(now - button.pressTime);
    }
    ClearMouseButtonEvents();
}

void ClearMouseButtonEvents() {
    for (T_MouseButtonState& button : g_mouse.buttons) {
        button.pressed = false;
        button.released = false;
    }
}

void ResetInputState() {
    g_mouse.x = 0;
    g_mouse.y = 0;
    g_mouse.prevX = 0;
    g_mouse.prevY = 0;
    g_mouse.mode = 1;
    g_mouse.pickA = -1;
    g_mouse.pickB = -1;
    g_mouse.vectorA = T_Vector3f{};
    g_mouse.vectorB = T_Vector3f{};
    g_mouse.flagA = false;
    g_mouse.flagB = false;
    // Puts heldTime back to -1, so letting go of a button held across the reset raises no release
    // mark.
    for (T_MouseButtonState& button : g_mouse.buttons) button = T_MouseButtonState{};
    g_mouse.wheel = 0;
}

void StoreTypedCharacter(BYTE c) {
    if (g_pendingLead == 0) {
        g_typedText[0] = static_cast<char>(c);
        g_typedText[1] = '\0';
        g_typedText[2] = '\0';
        // The lead byte is readable alone until its trail byte arrives. In code page 932, 0x82
        // first gives a one-byte text; 0xA0 then completes the pair without being tested as a lead
        // itself.
        if (IsDBCSLeadByte(c)) g_pendingLead = c;
        return;
    }
    g_typedText[1] = static_cast<char>(c);
    g_typedText[2] = '\0';
    // The pair is complete with its trail byte; nothing stays pending.
    g_pendingLead = 0;
}

const char* GetTypedText() { return g_typedText; }
