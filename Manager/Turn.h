// The campaign turn machine. Least body until the turns land: the waiting-for-player flag, set
// during the player's turn and clear while the end-of-turn sequence runs.
#pragma once

#include "Shell/Services/Singleton.h"

class CMANTurn : public ISingleton<CMANTurn> {
public:
    bool IsWaitingForPlayer() const { return m_waitingForPlayer; }
    void SetWaitingForPlayer(bool on) { m_waitingForPlayer = on; }

private:
    bool m_waitingForPlayer = true;
};
