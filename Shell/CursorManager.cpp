#include "Shell/CursorManager.h"

#include "Shell/Services/GameTimer.h"

CCursorManager* CCursorManager::GetInstancePtr() {
    static CCursorManager cursors;
    return &cursors;
}

bool CCursorManager::SetCursor(int kind, bool force) {
    const int context = GetTimeContext();
    if (context == 5 || context == 6 || context == 7) {
        const unsigned k = static_cast<unsigned>(kind);
        const bool replaced = k == 1 || k == 15 || k == 16 || (k >= 19 && k <= 24) || (k >= 27 && k <= 32) || k > 34;
        if (replaced) kind = kKindImpossible;
    }
    if (kind >= 14 && kind <= 44 && kind % 2 == 0) kind = kKindImpossible;
    if (!force && kind == m_current) return true;
    m_current = kind;
    return true;
}
