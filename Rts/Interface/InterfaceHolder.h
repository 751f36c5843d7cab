// The battle interface holder and the battle input handler. Least body until the battle
// interface lands: the interface-enable flags set at each mode start, the drag box and the
// selection the frame render reads, and the per-frame draw.
#pragma once

#include "Comun/InputSteps.h"
#include "Rts/Interface/ActionManager.h"
#include "Rts/Interface/InfoIcons.h"
#include "Rts/Interface/ScreenInterface.h"
#include "Rts/UnitHandle.h"
#include "Services/Singleton.h"
#include "Comun/Vector.h"

class CRTSBaseObject;

class CRTSInterfaceHolder : public ISingleton<CRTSInterfaceHolder> {
public:
    // The two interface-enable flags: the screen interface and its input.
    void SetInterfaceEnabled(bool on) { m_interfaceEnabled = on, m_inputEnabled = on; }
    bool IsInterfaceEnabled() const { return m_interfaceEnabled; }
    bool IsInputEnabled() const { return m_inputEnabled; }

    // The battle interface's life: built with the battle, stepped with its control step, drawn
    // after the scene, torn down with the battle.
    void Load();
    void Update();
    void Release();
    bool IsLoaded() const { return m_loaded; }
    CRTSInfoIconsManager& GetInfoIcons() { return m_infoIcons; }
    CRTSScreenInterface& GetScreenInterface() { return m_screen; }
    // The screen interface's Init succeeded this battle.
    bool IsScreenInterfaceReady() const { return m_screenReady; }
    CRTSInterfaceActionManager& GetActionManager() { return m_actions; }

    // The battle screen interface, once per frame.
    void Draw();
    int GetDrawCount() const { return m_draws; }

    // Drag selection: where the drag started and where the mouse is, in pixels.
    bool IsDragging() const { return m_dragging; }
    void SetDrag(bool dragging, int x0, int y0, int x1, int y1) {
        m_dragging = dragging;
        m_drag[0] = x0, m_drag[1] = y0, m_drag[2] = x1, m_drag[3] = y1;
    }
    const int* GetDragCorners() const { return m_drag; }
    CRTSBaseObject* GetSelectedObject() const { return m_selected; }
    void SetSelectedObject(CRTSBaseObject* object) { m_selected = object; }
    const vector3<float>& GetMouseGroundPosition() const { return m_mouseGround; }
    // The panel at rest folded (panel state 4 at its folded angle); no panel is shown yet.
    bool IsPanelFolded() const { return m_panelFolded; }
    void SetPanelFolded(bool folded) { m_panelFolded = folded; }

private:
    CRTSInfoIconsManager m_infoIcons;
    CRTSScreenInterface m_screen;
    CRTSInterfaceActionManager m_actions;
    bool m_loaded = false;
    bool m_screenReady = false;
    bool m_interfaceEnabled = true;
    bool m_inputEnabled = true;
    int m_draws = 0;
    bool m_dragging = false;
    int m_drag[4] = {0, 0, 0, 0};
    CRTSBaseObject* m_selected = nullptr;
    vector3<float> m_mouseGround{};
    bool m_panelFolded = true;
};

// The battle input handler. Its state record; the mouse and keyboard steps are still counted only.
class CRTSInputHandler : public ISingleton<CRTSInputHandler>, public CInputSteps {
public:
    // Cleared by the screen interface at the start of each input step, set by the minimap when
    // the pointer is over it.
    bool IsPointerOverMinimap() const { return m_pointerOverMinimap; }
    void SetPointerOverMinimap(bool over) { m_pointerOverMinimap = over; }
    // The unit the test-mode teleport moves.
    const RTSObjectHandle& GetTeleportUnit() const { return m_teleportUnit; }
    void SetTeleportUnit(const RTSObjectHandle& unit) { m_teleportUnit = unit; }
    // 0 none, 1 naval fire, 2 level bombing, 3 tactical bombing, 4 paratroopers.
    int GetPendingFireMode() const { return m_pendingFireMode; }
    void SetPendingFireMode(int mode) { m_pendingFireMode = mode; }
    // The naval or air unit that waits for a fire target.
    const RTSObjectHandle& GetWaitingUnit() const { return m_waitingUnit; }
    void SetWaitingUnit(const RTSObjectHandle& unit) { m_waitingUnit = unit; }

private:
    bool m_pointerOverMinimap = false;
    RTSObjectHandle m_teleportUnit;
    int m_pendingFireMode = 0;
    RTSObjectHandle m_waitingUnit;
};
