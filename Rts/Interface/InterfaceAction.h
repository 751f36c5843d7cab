// A player order of the battle: bound to a button of the screen interface as its functor and
// optionally to a hot key. Run is the one driver of clicks, hot keys and the pending order's
// per-frame step; the concrete orders give ExecuteAction and their button look.
#pragma once

#include <cstdint>
#include <vector>

#include "Comun/Functors.h"
#include "Rts/Interface/ButtonPanel.h"
#include "Rts/Interface/InterfaceActionWorld.h"

class CRTSInterfaceActionManager;

// Key-table entries the orders read (the default bindings: Shift, Control, left Alt, right Alt,
// Shift again; 24 and 55 are the group keys' Shift and Control).
constexpr int kOrderKeyGroupAdd = 24;
constexpr int kOrderKeyGroupRedefine = 55;
constexpr int kOrderKeyEnqueue = 56;
constexpr int kOrderKeyControl = 57;
constexpr int kOrderKeyAlt = 58;
constexpr int kOrderKeyAltGr = 59;
constexpr int kOrderKeyShift = 60;
// The modifier of the group keys: fire with or without Control.
constexpr int kOrderModifierGroup = -2;

class CRTSInterfaceAction : public TBoolReturnFunctor {
public:
    CRTSInterfaceAction() = default;
    ~CRTSInterfaceAction() override = default;
    CRTSInterfaceAction(const CRTSInterfaceAction&) = delete;
    CRTSInterfaceAction& operator=(const CRTSInterfaceAction&) = delete;

    bool operator()() override { return Run(); }
    // Starts the order (unless a pending order refuses to give way) and runs one step of it.
    bool Run() override;

    virtual void UpdateCursor() {}
    virtual bool AppliesTo(int unitType);
    virtual bool CanBeInterrupted() { return true; }
    // One step; true when the order is done.
    virtual bool ExecuteAction() = 0;
    virtual void ClearAction() {}
    virtual void ReleaseButton();

    void Deactivate();
    void SetId(int id);
    void LoadButtonTextures();
    void CheckHotKey();

    void SetManager(CRTSInterfaceActionManager* manager) { m_manager = manager; }
    int GetId() const { return m_id; }
    void SetKey(int entry) { m_key = entry; }
    int GetKey() const { return m_key; }
    void SetModifier(int entry) { m_modifier = entry; }
    int GetModifier() const { return m_modifier; }
    void AddApplyTo(const std::vector<int>& types) { m_applyTo.insert(m_applyTo.end(), types.begin(), types.end()); }
    const std::vector<int>& GetApplyTo() const { return m_applyTo; }
    const ButtonTextureSet& GetTextures() const { return m_textures; }
    bool IsActive() const { return m_active; }
    int GetButtonPosition() const { return m_buttonPosition; }
    void SetButtonPosition(int id) { m_buttonPosition = id; }
    bool HasFixedPosition() const { return m_fixedPosition; }
    void SetFixedPosition(bool on) { m_fixedPosition = on; }
    bool IsHotKeyTriggered() const { return m_hotKeyTriggered; }
    bool IsAlwaysVisible() const { return m_alwaysVisible; }
    void SetAlwaysVisible(bool on) { m_alwaysVisible = on; }
    bool IsStateButton() const { return m_stateButton; }
    void SetStateButton(bool on) { m_stateButton = on; }

protected:
    CRTSInterfaceActionManager& Manager() const { return *m_manager; }
    bool HasManager() const { return m_manager != nullptr; }
    bool IsListed(int unitType) const;
    // The button was clicked with the primary button or the hot key was struck.
    bool Clicked() const;
    // An order of the type with the player's enqueue key and the player flag.
    AI::Order MakeOrder(int type) const;
    // The selection as this step's walk saw it.
    const std::vector<T_OrderUnit>& Walk() const;
    void Push();
    void Release();
    void Enable();
    void Disable();
    // The undefined-step line under the order's own step name.
    static void LogUndefinedStep(const char* function);

private:
    CRTSInterfaceActionManager* m_manager = nullptr;
    int m_id = -1;
    int m_key = -1;
    int m_modifier = -1;
    ButtonTextureSet m_textures;
    bool m_active = false;
    int m_buttonPosition = -1;
    bool m_fixedPosition = false;
    bool m_hotKeyTriggered = false;
    bool m_alwaysVisible = false;
    bool m_stateButton = false;
    std::vector<int> m_applyTo;
};
