// The mouse cursors of the game: 47 animated cursor files addressed by a kind number, loaded the
// first time their kind is shown and kept until exit. While the battle loads or presents some kinds
// give way to the one "cannot do" cursor, as does every kind that says an action is impossible.
#pragma once

#include "Platform/Win32/Win32.h"
#include "Services/Singleton.h"

class CCursorManager : public ISingletonStatic<CCursorManager> {
public:
    static constexpr int kKindCount = 47;
    static constexpr int kKindImpossible = 12;
    static constexpr int kKindDefault = 6;

    // Clears the handles and shows kind 6 (the system arrow when its file cannot be read). Public
    // so tests can own one; the game uses the static instance.
    CCursorManager();
    ~CCursorManager() override;
    CCursorManager(const CCursorManager&) = delete;
    CCursorManager& operator=(const CCursorManager&) = delete;

    // The kind shown for a requested kind in the current clock context.
    static int ShownKind(int kind);
    // The file of a kind, from the game folder ("RTS\...\rts_default.ani"); null outside 0..46.
    static const char* FileName(int kind);

    // Applies the replacements; unless forced, the current kind is left alone. -1 shows no cursor.
    // False when the kind's file could not be loaded and the system arrow stands in.
    bool SetCursor(int kind, bool force = false);
    // Sets the system cursor again to the current kind, every frame the window has the focus; this
    // also steps an animated cursor to the frame its rates give.
    void Refresh();

    int GetCurrentKind() const { return m_current; }
    int GetRefreshCount() const { return m_refreshes; }
    HCURSOR GetHandle(int kind) const { return kind >= 0 && kind < kKindCount ? m_handles[kind] : nullptr; }

private:
    // Loads the kind's file when its handle is still null; false when it cannot be read.
    bool Load(int kind);
    void NoteCreationFailure(const char* function);

    HCURSOR m_handles[kKindCount] = {};
    int m_current = -1;
    int m_refreshes = 0;
};
