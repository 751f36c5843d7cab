// The global input block that the window procedure writes and the interfaces read: the mouse
// state with its six button slots, and the last typed character.
#pragma once

#include <cstdint>

#include "Platform/Win32/Win32.h"

struct T_MouseButtonState {
    bool down = false;
    bool pressed = false;   // set on a press, cleared at the end of the frame
    bool released = false;  // set on a release, cleared at the end of the frame
    std::uint32_t pressTime = 0;
    std::int32_t heldTime = -1;
};

enum : int {
    MOUSE_SLOT_PRIMARY = 0,
    MOUSE_SLOT_SECONDARY = 1,
    MOUSE_SLOT_MIDDLE = 2,
    MOUSE_SLOT_PRIMARY_DOUBLE = 3,
    MOUSE_SLOT_SECONDARY_DOUBLE = 4,
    MOUSE_SLOT_MIDDLE_DOUBLE = 5,
    MOUSE_SLOT_COUNT = 6,
};

struct T_Vector3f {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct T_MouseState {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t prevX = 0;
    std::int32_t prevY = 0;
    std::int32_t mode = 0;  // 1 after ResetInputState; the per-frame control dispatches the mouse when 1
    std::int32_t pickA = -1;
    std::int32_t pickB = -1;
    T_Vector3f vectorA;
    T_Vector3f vectorB;
    bool flagA = false;
    bool flagB = false;
    T_MouseButtonState buttons[MOUSE_SLOT_COUNT];
    std::int32_t wheel = 0;
};

T_MouseState& GetMouseState();

// Press handlers for the window procedure; the left/right pair follow SWITCH_MOUSE_BUTTONS.
void OnLeftButtonDown();
void OnRightButtonDown();
void OnLeftButtonUp();
void OnRightButtonUp();
void MouseButtonDown(int slot);
void MouseButtonUp(int slot);
void UpdateMouseButtonTimes();
void ClearMouseButtonEvents();
void ResetInputState();

// Two presses of one button closer than this in time and screen fraction make a double click.
constexpr std::uint32_t kDoubleClickMs = 300;
constexpr float kDoubleClickDistance = 0.01f;

// The typed-text buffer: the last typed character as a zero-terminated text of one or two bytes.
void StoreTypedCharacter(BYTE c);
const char* GetTypedText();
