#include "Rts/RTSControl.h"

#include "Shell/GameTimer.h"

C_RTSControl* C_RTSControl::GetInstancePtr() {
    static C_RTSControl instance;
    return &instance;
}

void C_RTSControl::Pause() {
    m_savedSpeed = GetGameSpeed();
    SetGameSpeed(0.0f);
    m_paused = true;
}

void C_RTSControl::Resume() {
    SetGameSpeed(m_savedSpeed);
    m_paused = false;
}
