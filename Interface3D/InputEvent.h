// The input record the interface managers build from window messages; its kind is the index of
// the event slot of the component that receives it.
#pragma once

#include <cstdint>

enum : std::int32_t {
    INPUT_SOURCE_MOUSE = 1,
    INPUT_SOURCE_KEYBOARD = 2,
};

// Event kinds, one event slot of a component each.
enum : std::int32_t {
    UI_EVENT_LEFT_UP = 0,
    UI_EVENT_LEFT_DOWN = 1,
    UI_EVENT_MIDDLE_UP = 2,
    UI_EVENT_MIDDLE_DOWN = 3,
    UI_EVENT_RIGHT_UP = 4,
    UI_EVENT_RIGHT_DOWN = 5,
    UI_EVENT_MOUSE_MOVE = 6,
    UI_EVENT_WHEEL = 7,
    UI_EVENT_UNUSED_8 = 8,
    UI_EVENT_DOUBLE_CLICK = 9,
    UI_EVENT_UNUSED_10 = 10,
    UI_EVENT_KEY = 11,
    UI_EVENT_ESCAPE = 12,
    UI_EVENT_KIND_COUNT = 13,
};

struct InterfaceInputEvent {
    std::int32_t source = INPUT_SOURCE_MOUSE;
    std::int32_t kind = UI_EVENT_MOUSE_MOVE;
    std::int32_t mouseX = 0;  // client pixels
    std::int32_t mouseY = 0;
    float wheelDelta = 0.0f;
    std::uint32_t virtualKey = 0;
    std::uint16_t character = 0;
    std::uint8_t keyDown = 0;
    std::uint8_t shift = 0;
    std::uint8_t control = 0;
    std::uint8_t backspace = 0;
    std::uint8_t reserved[2] = {};
};
static_assert(sizeof(InterfaceInputEvent) == 32);
