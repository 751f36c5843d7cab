/*
 * Runs one state at a time: a requested change waits for the next tick, where the old state exits
 * and the new one enters and gets its first update. States are borrowed, not deleted here.
 */
#include "Shell/GameStateManager.h"

namespace {
CGameStateManager* g_stateManager = nullptr;
void (*g_tickObserver)() = nullptr;
}  // namespace

void CGameStateManager::SetTickObserverForTesting(void (*observer)()) { g_tickObserver = observer; }

CGameStateManager* CGameStateManager::GetInstancePtr() {
    if (!g_stateManager) g_stateManager = new CGameStateManager();
    return g_stateManager;
}

void CGameStateManager::DeleteInstance() {
    delete g_stateManager;
    g_stateManager = nullptr;
}

void CGameStateManager::Tick() {
    if (m_pending) {
        if (m_current) m_current->OnExit();
        m_current = m_pending;
        // Cleared before OnEnter, so a change requested while entering survives until the next
        // tick.
        m_pending = nullptr;
        m_current->OnEnter();
    }
    if (m_current) m_current->Update();
    if (g_tickObserver) g_tickObserver();
}

void CGameStateManager::Release() {
    if (m_current) m_current->OnExit();
    m_current = nullptr;
}
