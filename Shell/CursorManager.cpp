#include "Shell/CursorManager.h"

#include <array>
#include <string>

#include "Comun/LoosePath.h"
#include "Services/GameTimer.h"
#include "Services/Log.h"

namespace {

constexpr const char* kRtsFolder = "RTS\\Textures\\Interface\\Cursor Icons\\";
constexpr const char* kManFolder = "MAN\\Textures\\Interface\\Cursor Icons\\";

constexpr const char* kFiles[CCursorManager::kKindCount] = {
    "rts_interface.ani",
    "rts_attack.ani",
    "rts_interact.ani",
    "rts_goto.ani",
    "rts_prohibit.ani",
    "rts_minimap.ani",
    "rts_default.ani",
    "rts_rotation.ani",
    "rts_friendly_unit.ani",
    "rts_enemy_unit.ani",
    "rts_selection_square.ani",
    "rts_binoculars.ani",
    "rts_cant_do_action.ani",
    "rts_can_assign_to_general.ani",
    "rts_cant_assign_to_general.ani",
    "rts_can_attack_pos.ani",
    "rts_cant_attack_pos.ani",
    "rts_can_attack_zone.ani",
    "rts_cant_attack_zone.ani",
    "rts_can_call_level_bombing.ani",
    "rts_cant_call_level_bombing.ani",
    "rts_can_call_tactical_bombing.ani",
    "rts_cant_call_tactical_bombing.ani",
    "rts_can_climb_transport.ani",
    "rts_cant_climb_transport.ani",
    "rts_can_defend_zone.ani",
    "rts_cant_defend_zone.ani",
    "rts_can_enter_building.ani",
    "rts_cant_enter_building.ani",
    "rts_can_hook_cannon.ani",
    "rts_cant_hook_cannon.ani",
    "rts_can_lay_mine.ani",
    "rts_cant_lay_mine.ani",
    "rts_can_move_zone.ani",
    "rts_cant_move_zone.ani",
    "rts_can_sweep_mine.ani",
    "rts_cant_sweep_mine.ani",
    "rts_can_supply.ani",
    "rts_cant_supply.ani",
    "rts_can_repair.ani",
    "rts_cant_repair.ani",
    "rts_can_heal.ani",
    "rts_cant_heal.ani",
    "rts_can_exit_building.ani",
    "rts_cant_exit_building.ani",
    "man_interface.ani",
    "man_loading.ani",
};

// The full names, built once: folder then file.
const std::string& FullName(int kind) {
    static const auto names = [] {
        std::array<std::string, CCursorManager::kKindCount> out;
        for (int k = 0; k < CCursorManager::kKindCount; ++k) out[static_cast<std::size_t>(k)] = std::string(k >= 45 ? kManFolder : kRtsFolder) + kFiles[k];
        return out;
    }();
    return names[static_cast<std::size_t>(kind)];
}

}  // namespace

CCursorManager::CCursorManager() {
    if (m_current != kKindDefault) {
        if (Load(kKindDefault)) {
            ::SetCursor(m_handles[kKindDefault]);
        } else {
            ::SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        }
        m_current = kKindDefault;
    }
}

CCursorManager::~CCursorManager() {
    for (HCURSOR& handle : m_handles) {
        if (handle) DestroyCursor(handle);
        handle = nullptr;
    }
}

const char* CCursorManager::FileName(int kind) {
    return kind >= 0 && kind < kKindCount ? FullName(kind).c_str() : nullptr;
}

int CCursorManager::ShownKind(int kind) {
    const int context = GetTimeContext();
    if (context == TIME_CONTEXT_PRESENTATION || context == TIME_CONTEXT_PRESENTATION2 || context == TIME_CONTEXT_LOADING) {
        // Unsigned on purpose: -1 counts as above 34.
        const unsigned k = static_cast<unsigned>(kind);
        if (k == 1 || k == 15 || k == 16 || (k >= 19 && k <= 24) || (k >= 27 && k <= 32) || k > 34) kind = kKindImpossible;
    }
    if (kind >= 14 && kind <= 44 && kind % 2 == 0) kind = kKindImpossible;
    return kind;
}

bool CCursorManager::Load(int kind) {
    if (m_handles[kind]) return true;
    std::string path;
    if (!ResolveLoosePath(FileName(kind), &path)) return false;  // a missing file is not reported
    m_handles[kind] = LoadCursorFromFileA(path.c_str());
    if (m_handles[kind]) return true;
    const char* reason = "";
    if (Platform::LastCursorLoadFailure(&reason) == Platform::CursorLoadFailure::Refused)
        ZR_LOG(LOG_LEVEL_WARNING, "CCursorManager::SetCursor", "Cursor \"%s\" refused: %s; the arrow stands in",
               FileName(kind), reason);
    return false;
}

void CCursorManager::NoteCreationFailure(const char* function) {
    const char* reason = "";
    if (Platform::TakeCursorCreationWarning(&reason))
        ZR_LOG(LOG_LEVEL_WARNING, function, "System cursors cannot be made (%s); the cursor keeps its image", reason);
}

bool CCursorManager::SetCursor(int kind, bool force) {
    kind = ShownKind(kind);
    if (kind < -1 || kind >= kKindCount) {
        ZR_LOG(LOG_LEVEL_ERROR, "CCursorManager::SetCursor", "Cursor kind %d is outside -1..%d; the cursor stays", kind,
               kKindCount - 1);
        return false;
    }
    if (!force && kind == m_current) return true;
    if (kind == -1) {
        ::SetCursor(nullptr);
        m_current = -1;
        return true;
    }
    const bool loaded = Load(kind);
    ::SetCursor(loaded ? m_handles[kind] : LoadCursorA(nullptr, IDC_ARROW));
    NoteCreationFailure("CCursorManager::SetCursor");
    m_current = kind;
    return loaded;
}

void CCursorManager::Refresh() {
    ++m_refreshes;
    HCURSOR handle = nullptr;
    if (m_current >= 0) handle = m_handles[m_current] ? m_handles[m_current] : LoadCursorA(nullptr, IDC_ARROW);
    ::SetCursor(handle);
    NoteCreationFailure("CCursorManager::Refresh");
}
