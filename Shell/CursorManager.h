// The mouse cursors of the game, addressed by kind. Least body until the cursor files land: the
// kind rules and the current kind; no system cursor is loaded yet.
#pragma once

class CCursorManager {
public:
    static constexpr int kKindCount = 47;
    static constexpr int kKindImpossible = 12;
    static constexpr int kKindDefault = 6;

    static CCursorManager* GetInstancePtr();

    // Applies the loading and "cannot do" replacements; unless forced, the current kind is left
    // alone. -1 shows no cursor.
    bool SetCursor(int kind, bool force = false);
    // Sets the system cursor again to the current kind, every frame the window has the focus.
    void Refresh() { ++m_refreshes; }

    int GetCurrentKind() const { return m_current; }
    int GetRefreshCount() const { return m_refreshes; }

private:
    int m_current = kKindDefault;
    int m_refreshes = 0;
};
