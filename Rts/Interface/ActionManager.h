// The battle's player orders: their table, their buttons on the screen interface, hot keys and
// the one pending order. Placeholder body until the orders land.
#pragma once

class IRTSButtonPanel;

class CRTSInterfaceActionManager {
public:
    // After the screen interface exists; a null panel leaves the orders without buttons.
    bool Load(IRTSButtonPanel* panel) {
        (void)panel;
        return true;
    }
    void Release() {}
    // The battle control step.
    void Update() {}
    // The keyboard step: orders whose hot keys were struck.
    void ProcessHotKeys() {}
    // The mouse step: lays out the buttons, drives or cancels the pending order.
    void Refresh() { m_inputConsumed = false; }
    // An order used this frame's mouse input.
    bool IsInputConsumed() const { return m_inputConsumed; }

private:
    bool m_inputConsumed = false;
};
