/*
 * Carries a player's order from trigger to completion. The first Run claims the manager's pending
 * slot and takes a step at once; later calls go straight to ExecuteAction until it returns true.
 * CheckHotKey must come before Run and Clicked, which only read the flag it leaves. Without a
 * manager, Run and the button helpers do nothing.
 */
#include "Rts/Interface/InterfaceAction.h"

#include <algorithm>
#include <cstdio>

#include "Rts/Interface/ActionManager.h"
#include "Rts/Interface/PointerState.h"
#include "Services/Log.h"

// Returns true on every path, even when a pending order refuses to give way, so the result does
// not tell whether a step ran.
bool CRTSInterfaceAction::Run() {
    if (!m_manager) return true;
    CRTSInterfaceActionManager& manager = *m_manager;
    if (!m_active) {
        CRTSInterfaceAction* pending = manager.GetPendingAction();
        if (pending && pending != this && !pending->CanBeInterrupted()) return true;
        ZR_LOG(LOG_LEVEL_NORMAL, "CRTSInterfaceAction::Run", "The player runs order %d by %s", m_id,
               m_hotKeyTriggered ? "its key" : "a click");
        // The order it replaces stops too, so it starts afresh next time.
        if (pending && pending != this) pending->Deactivate();
        m_active = true;
        ClearAction();
        manager.SetPendingAction(this);
    }
    if (ExecuteAction()) {
        manager.FinishAction(this);
        // The slot is emptied only if this order still holds it, so another order placed there
        // during the step or FinishAction is kept.
        if (manager.GetPendingAction() == this) manager.SetPendingAction(nullptr);
    }
    return true;
}

bool CRTSInterfaceAction::IsListed(int unitType) const {
    return std::find(m_applyTo.begin(), m_applyTo.end(), unitType) != m_applyTo.end();
}

// One infantry unit inside a building rules the order out for the whole selection, whichever
// listed type is asked about.
bool CRTSInterfaceAction::AppliesTo(int unitType) {
    if (!IsListed(unitType)) return false;
    bool inBuilding = false;
    for (const T_OrderUnit& unit : Walk())
        if (unit.infantry && unit.inBuilding) inBuilding = true;
    return !inBuilding;
}

void CRTSInterfaceAction::ReleaseButton() {
    if (m_manager) m_manager->ReleaseActionButton(this);
}

// Leaves the manager's pending slot alone; Run overwrites it right after deactivating the replaced
// order.
void CRTSInterfaceAction::Deactivate() {
    m_active = false;
    ReleaseButton();
    ClearAction();
}

void CRTSInterfaceAction::SetId(int id) {
    m_id = id;
    LoadButtonTextures();
}

// Id 7 gives iaction_07.dds, iaction_07_disabled.dds and iaction_07_pushed.dds.
void CRTSInterfaceAction::LoadButtonTextures() {
    IRTSOrderWorld& world = OrderWorld();
    const char* folder = world.IsLowDetailInterface() ? "RTS\\Textures\\Interface\\Screen Interface_Low\\"
                                                      : "RTS\\Textures\\Interface\\Screen Interface\\";
    char path[256];
    std::snprintf(path, sizeof path, "%s%s%02d.dds", folder, "iaction_", m_id);
    m_textures.normal = world.LoadTexture(path);
    std::snprintf(path, sizeof path, "%s%s%02d%s.dds", folder, "iaction_", m_id, "_disabled");
    m_textures.disabled = world.LoadTexture(path);
    std::snprintf(path, sizeof path, "%s%s%02d%s.dds", folder, "iaction_", m_id, "_pushed");
    m_textures.pressed = world.LoadTexture(path);
}

void CRTSInterfaceAction::CheckHotKey() {
    // Cleared first, so a key press counts for one check only.
    m_hotKeyTriggered = false;
    if (m_key == -1) return;
    const IRTSOrderWorld& world = OrderWorld();
    if (!world.IsKeyPressed(m_key)) return;
    const bool plain = !world.IsKeyHeld(kOrderKeyShift) && !world.IsKeyHeld(kOrderKeyAlt) && !world.IsKeyHeld(kOrderKeyAltGr);
    if (m_modifier == kOrderModifierGroup) {
        m_hotKeyTriggered = plain;
    } else if (m_modifier == -1) {
        // Control must be up too, so a Control combination does not also fire the plain key's
        // order.
        m_hotKeyTriggered = !world.IsKeyHeld(kOrderKeyControl) && plain;
    } else {
        // Other held modifiers do not block this case: with 57 set, Control and Shift together
        // still fire.
        m_hotKeyTriggered = world.IsKeyHeld(m_modifier);
    }
}

bool CRTSInterfaceAction::Clicked() const { return BattlePointer().primaryReleased || m_hotKeyTriggered; }

AI::Order CRTSInterfaceAction::MakeOrder(int type) const {
    AI::Order order(type);
    order.enqueue = OrderWorld().IsKeyHeld(kOrderKeyEnqueue);
    order.fromPlayer = true;
    return order;
}

const std::vector<T_OrderUnit>& CRTSInterfaceAction::Walk() const {
    // Static, so the returned reference stays valid after the call.
    static const std::vector<T_OrderUnit> kNone;
    return m_manager ? m_manager->GetWalk() : kNone;
}

void CRTSInterfaceAction::Push() {
    if (m_manager) m_manager->PushActionButton(this);
}
void CRTSInterfaceAction::Release() {
    if (m_manager) m_manager->ReleaseActionButton(this);
}
void CRTSInterfaceAction::Enable() {
    if (m_manager) m_manager->EnableActionButton(this);
}
void CRTSInterfaceAction::Disable() {
    if (m_manager) m_manager->DisableActionButton(this);
}

void CRTSInterfaceAction::LogUndefinedStep(const char* function) {
    ZR_LOG(LOG_LEVEL_NORMAL, function, "Error: Action with undefined state!!");
}
