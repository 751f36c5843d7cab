// The keyboard and mouse steps handed to a subsystem whose input handling is yet to come: counted
// so the frame's order can be checked, and never taken (the input goes on to the next handler).
#pragma once

class CInputSteps {
public:
    bool OnKeyboard() {
        ++m_keyboardSteps;
        return false;
    }
    bool OnMouse() {
        ++m_mouseSteps;
        return false;
    }
    int GetKeyboardCount() const { return m_keyboardSteps; }
    int GetMouseCount() const { return m_mouseSteps; }

private:
    int m_keyboardSteps = 0;
    int m_mouseSteps = 0;
};
