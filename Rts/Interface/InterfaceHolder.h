// The battle interface holder and the battle input handler. The holder owns the icons over the
// battlefield, the screen interface with its panels and orders, and the tool-tips; the handler
// turns the pointer and the mouse buttons into selections, orders, camera jumps and the context
// cursor.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Comun/InputSteps.h"
#include "Rts/Interface/ActionManager.h"
#include "Rts/Interface/ContextCursor.h"
#include "Rts/Interface/InfoIcons.h"
#include "Rts/Interface/ScreenInterface.h"
#include "Rts/UnitHandle.h"
#include "Services/Singleton.h"
#include "Comun/Vector.h"

class CRTSBaseObject;
class C_RTSBaseUnit;
class CRTSToolTipManager;
class IRTSPanelCanvas;
class C_Sprite2D;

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
    // The pointer step: the range ring, the screen interface, the tool-tips.
    void ProcessInput();
    void Release();
    bool IsLoaded() const { return m_loaded; }
    CRTSInfoIconsManager& GetInfoIcons() { return m_infoIcons; }
    CRTSScreenInterface& GetScreenInterface() { return m_screen; }
    // The screen interface's Init succeeded this battle.
    bool IsScreenInterfaceReady() const { return m_screenReady; }
    CRTSInterfaceActionManager& GetActionManager() { return m_actions; }

    // Once per frame after the scene: the icons, the panels, the binoculars view and the
    // tool-tips. In test mode key action 64 hides and shows all of it.
    void Render();
    int GetDrawCount() const { return m_draws; }
    bool IsHidden() const { return m_hidden; }
    // Camera mode 2: the binoculars picture and the distance and height of what the pointer is on.
    void RenderDistanceReadout();
    struct T_DistanceReadout {
        float distance = 0.0f;
        float height = 0.0f;
    };
    // The hovered object's position, else the terrain point under the pointer when the ray hits
    // the terrain, else the camera itself (then the height is 0).
    static T_DistanceReadout MeasureDistance(const vector3<float>& camera, const vector3<float>* hovered,
                                             const vector3<float>* terrain, float terrainHeight);
    // The binoculars picture, loaded with the battle (null without its file).
    C_Sprite2D* GetBinocularsOverlay() const { return m_binoculars.get(); }
    // Where the binoculars view and the test text draw; null puts the video back.
    void SetCanvas(IRTSPanelCanvas* canvas) { m_canvas = canvas; }
    IRTSPanelCanvas& GetCanvas() const;

    // Drag selection: where the drag started and where the mouse is, in pixels.
    bool IsDragging() const { return m_dragging; }
    void SetDrag(bool dragging, int x0, int y0, int x1, int y1) {
        m_dragging = dragging;
        m_drag[0] = x0, m_drag[1] = y0, m_drag[2] = x1, m_drag[3] = y1;
    }
    const int* GetDragCorners() const { return m_drag; }
    // The battle object under the pointer, looked up anew each time (null once it left).
    CRTSBaseObject* GetObjectUnderCursor() const { return m_underCursor.Get(); }
    const RTSObjectHandle& GetObjectUnderCursorHandle() const { return m_underCursor; }
    void SetObjectUnderCursor(const RTSObjectHandle& object) { m_underCursor = object; }
    const vector3<float>& GetMouseGroundPosition() const;
    // Made by the first update after a load.
    CRTSToolTipManager* GetToolTipManager() const { return m_toolTips.get(); }

    CRTSInterfaceHolder();
    ~CRTSInterfaceHolder();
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
    RTSObjectHandle m_underCursor;
    std::unique_ptr<CRTSToolTipManager> m_toolTips;
    bool m_panelFolded = true;
    bool m_hidden = false;
    std::unique_ptr<C_Sprite2D> m_binoculars;
    IRTSPanelCanvas* m_canvas = nullptr;
};

// The battle input handler: its state between frames and the battle's mouse step.
class CRTSInputHandler : public ISingleton<CRTSInputHandler>, public CInputSteps {
public:
    static constexpr int kActionBinoculars = 19;
    static constexpr int kActionAdditive = 24;
    static constexpr int kActionSameType = 25;
    static constexpr int kActionEnqueue = 56;
    static constexpr int kActionAttackGround = 57;
    // Test keys (configuration switch PRUEBAS, never in a network game).
    static constexpr int kActionHideInterface = 64;
    static constexpr int kActionDebugDamage = 66;
    static constexpr int kActionDebugExperience = 67;
    static constexpr int kActionDebugExplosion = 68;
    static constexpr int kActionDebugTeleport = 69;
    // A press and the pointer this far apart (in x or in y) start a box.
    static constexpr int kBoxStartPixels = 6;
    // A held second button orients the destination after this long and this far.
    static constexpr int kOrientDelayMs = 500;
    static constexpr int kOrientPixels = 15;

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

    // The roster icon's or selection cell's unit under the pointer this frame.
    const RTSObjectHandle& GetPanelUnit() const { return m_panelUnit; }

    // The application's mouse step in battle mode.
    bool OnMouse() {
        CInputSteps::OnMouse();
        ProcessBattleInput();
        return false;
    }
    // The keyboard step in battle mode: the orders' hot keys.
    bool OnKeyboard();
    void ProcessBattleInput();
    // The line of what the selection and the player's aircraft are doing, when it changed.
    void ReportPlayerField();

    // The cursor for this frame (argument true: a panel unit or selector item has the pointer).
    void ChooseContextCursor(bool forceFriendly);
    int GetCursor() const { return m_cursor; }
    // What lies under the pointer (0..13); for special ground it copies the hit point into the
    // pointer's terrain point.
    int ClassifyCursorTarget();
    // The order of the current cursor to the selection.
    void GiveCursorOrder();
    // A roster icon or selection cell was clicked.
    void SelectPanelUnit(C_RTSBaseUnit* unit, bool doubleClick);
    // The pending unit fires or drops at the hovered object or the terrain point.
    void FirePendingUnit(int orderKind);
    void FinishTargetedOrder();

    // The test keys on their press: hurt the unit, element or building under the pointer, give
    // the unit experience, an explosion on the ground, choose a unit and put it on the ground.
    static bool IsTestMode();
    void ProcessDebugKeys();
    // While a unit waits to be moved: its line beside the pointer (empty otherwise).
    std::string DebugText() const;
    void RenderDebugText(IRTSPanelCanvas& canvas);

    // Pure helpers the steps use.
    // A box starts once the pointer is kBoxStartPixels from the press point in any direction.
    static bool BoxShouldStart(int pressX, int pressY, int x, int y);
    static SSelectionSummary Summarise(const std::vector<C_RTSBaseUnit*>& selected, const CRTSBaseObject* hovered);
    SCursorTargetView DescribeTarget(int kind, const SSelectionSummary& summary) const;

private:
    void SetCursor(int cursor);
    void ClickSelect(bool doubleClick);
    void StartOrContinueBox();

    bool m_pointerOverMinimap = false;
    RTSObjectHandle m_teleportUnit;
    int m_pendingFireMode = 0;
    RTSObjectHandle m_waitingUnit;
    int m_cursor = RTS_CURSOR_DEFAULT;
    // Second button: where it went down, and the terrain point there.
    int m_secondaryPressX = 0, m_secondaryPressY = 0;
    vector3<float> m_secondaryPressPoint{};
    bool m_orienting = false;
    bool m_pressSeen = false;
    // The panel unit under the pointer this frame and the selector's hit (-1 none).
    RTSObjectHandle m_panelUnit;
    bool m_rosterUnderPointer = false;
    int m_selectorHit = -1;
    // Level bombing's first point, set while the second button is down.
    bool m_hasFirstPoint = false;
    vector3<float> m_firstPoint{};
    // The test keys' explosion kinds and text colours; fixed seed.
    std::uint32_t m_debugRandom = 1u;
};
