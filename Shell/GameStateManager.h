// The game-state machine: one current state, and a pending one that takes over at the next tick.
#pragma once

class IGameState {
public:
    virtual ~IGameState() = default;
    virtual void OnEnter() {}
    virtual void Update() = 0;
    virtual void OnExit() {}
};

class CGameStateManager {
public:
    static CGameStateManager* GetInstancePtr();
    static void DeleteInstance();

    // A later request before the next tick replaces an earlier one.
    void ChangeState(IGameState* state) { m_pending = state; }
    void Tick();
    void Release();

    IGameState* GetCurrentState() const { return m_current; }
    IGameState* GetPendingState() const { return m_pending; }

    // Tests only: called on the main thread at the end of every tick, so that a scripted player
    // can look at the states and feed input between frames. Null removes it.
    static void SetTickObserverForTesting(void (*observer)());

private:
    IGameState* m_current = nullptr;
    IGameState* m_pending = nullptr;
};
