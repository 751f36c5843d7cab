// The campaign and battle game states; the menu state is in GameStateMenu.h.
#pragma once

#include "Shell/GameStateManager.h"

// Two singleton game states that enter, run and leave the campaign and the battle. OnEnter does
// the heavy global set-up only while m_initialised is false, and OnExit clears the flag, so
// entering again after leaving repeats that set-up.
class CGameStateGameMAN : public IGameState {
public:
    static CGameStateGameMAN* GetInstancePtr();
    void OnEnter() override;
    void Update() override;
    void OnExit() override;
    bool IsInitialised() const { return m_initialised; }
    void SetInitialised(bool on) { m_initialised = on; }

private:
    bool m_initialised = false;
};

class CGameStateGameRTS : public IGameState {
public:
    static CGameStateGameRTS* GetInstancePtr();
    void OnEnter() override;
    void Update() override;
    void OnExit() override;
    bool IsInitialised() const { return m_initialised; }
    void SetInitialised(bool on) { m_initialised = on; }

private:
    bool m_initialised = false;
};
