// Window messages to interface input records: the kinds the widgets' event slots are indexed by,
// the primary-button double click made from two presses in quick succession, and the keys that
// give no event.
#pragma once

#include "Interface3D/InputEvent.h"
#include "Platform/Win32/Win32.h"

namespace uInterface {

class CInputTranslation {
public:
    static constexpr int kDoubleClickMs = 300;
    static constexpr float kDoubleClickMove = 0.01f;  // screen fractions

    // With swapped buttons the secondary button is the primary one.
    void SetSwappedButtons(bool on) { m_swapped = on; }
    // False when the message gives no record (other messages, Enter, Shift, Control, Space).
    // nowMs is the interface clock; the screen size turns pixels into fractions.
    bool Translate(UINT message, WPARAM wParam, LPARAM lParam, int nowMs, int screenWidth, int screenHeight,
                   InterfaceInputEvent* out);

private:
    bool m_swapped = false;
    bool m_havePress = false;
    int m_lastPressMs = 0;
    float m_lastPressX = 0.0f, m_lastPressY = 0.0f;
};

}  // namespace uInterface
