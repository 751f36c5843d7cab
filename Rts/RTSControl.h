// The battle control. Least body until the battle lands: the pause toggle and the skip request
// that the window procedure drives.
#pragma once

class C_RTSControl {
public:
    static C_RTSControl* GetInstancePtr();

    bool IsInputBlocked() const { return m_paused; }
    // Esc in the battle: pause keeps the game speed and sets it to 0; resume gives it back.
    void Pause();
    void Resume();
    void SetSkipRequest() { m_skipRequest = true; }
    bool GetSkipRequest() const { return m_skipRequest; }
    void ClearSkipRequest() { m_skipRequest = false; }

private:
    bool m_paused = false;
    bool m_skipRequest = false;
    float m_savedSpeed = 1.0f;
};
