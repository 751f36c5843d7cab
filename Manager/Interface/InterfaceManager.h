// The campaign interface manager: everything the campaign screen shows in front of the globe. It
// owns the screen interface (the 3D head-up display), the globe army markers and every campaign
// window. Windows are read on first use from "Tables\Windows\<name>.xml" and kept, by name, in
// load order, for the rest of the campaign; at most one is the active window, and windows that
// another one opened over wait on a stack. The window procedure hands it the campaign's mouse and
// keyboard messages, which become input records routed to the widget under the cursor.
//
// The bodies are spread by subject:
//   InterfaceManager.cpp     lifetime, the registry, showing, hiding and closing windows, fills
//   WindowFiles.cpp          reading window files (the element handler and the build stack)
//   WidgetFactories.cpp      the widget factories of the type codes, WidgetHandlers.cpp theirs
//   CampaignFactories.cpp    the campaign lists, cards, trees and icons; CardPools.cpp
//   InterfaceInput.cpp       window messages to records, the queue, routing, the frame step
//   InterfaceFrame.cpp       the per-frame update and drawing, the window and battle handlers
//   InterfaceBinding.cpp     window buttons bound by name
//   WindowVariables.cpp      the names window variables are bound by
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Comun/Functors.h"
#include "Comun/Primitives.h"
#include "Comun/XMLParser.h"
#include "Interface3D/InputEvent.h"
#include "Manager/Interface/InterfaceFunctions.h"
#include "Manager/Interface/MultiplayerPanel.h"
#include "Manager/Interface/ScreenInterface.h"
#include "Platform/Win32/Win32.h"

namespace uInterface {
class Component;
class Composed;
class Window3D;
class FichaTecnologia;
class FichaUnidad;
class FichaEdificio;
class CBuildingIcon;
}  // namespace uInterface
class CToolTipManager;
class CMANUnitsBar;
class CMANBuildingsBar;
class CMANArmy;
class C_MANTerritory;

class MANInterfaceManager : public CXMLParser {
public:
    using Component = uInterface::Component;
    using Composed = uInterface::Composed;
    using Window3D = uInterface::Window3D;

    static MANInterfaceManager* GetInstancePtr();
    static bool IsCreated();
    static void ReleaseInstance();

    MANInterfaceManager();
    ~MANInterfaceManager() override;

    // ---- Lifetime
    // Once per campaign after construction: card pools, variables, the "diplomacia" window read
    // ahead, the screen interface, the army markers.
    void Init();
    // The second initialisation, once the campaign scene is back.
    void InitSecondStage() { ++m_secondInits; }
    int GetInitCount() const { return m_inits; }
    int GetSecondInitCount() const { return m_secondInits; }
    int GetCloseCount() const { return m_closes; }

    // ---- Per frame (InterfaceFrame.cpp, InterfaceInput.cpp)
    void Update();
    void Render();
    // The panels', overlays' and held widget's step (the campaign frame, while the turn's flag is set).
    void FrameStep();
    // While the turn runs: only the turn-pass button and the tool-tips take input.
    void TurnRunningStep();
    // The flat interface camera pushed onto the scene manager; RestoreSceneCamera pops it.
    void UpdateFlatCamera();
    void RestoreSceneCamera();
    // True while a window is active or the mouse is over the screen interface.
    virtual bool IsBusy() const;

    // ---- Windows by name (InterfaceManager.cpp)
    // The registered window of that name, read from its file when it is not registered yet.
    Window3D* GetWindow(const std::string& name);
    // The registered window of that name, never read; null when none.
    Window3D* FindWindow(const std::string& name) const;
    // Loads if needed, refreshes and shows the window, which becomes the active one; with
    // pushCurrent the active window waits on the stack, otherwise it is hidden. False when no
    // window of that name could be had.
    bool VisualizeWindow(const std::string& name, bool pushCurrent);
    bool VisualizeWindow(const std::string& name, int pushCurrent) { return VisualizeWindow(name, pushCurrent != 0); }
    void ActivateWindow(const std::string& name, bool pushCurrent);
    // Closes the active window at once and makes the given one the active one.
    void SetActiveWindow(Window3D* window);
    // Closes the window that contains the component; the window waiting on the stack comes back.
    void HideWindow(Component* component);
    // The same for the registered window of that name (nothing when there is none).
    void HideWindow(const std::string& name);
    // Closes the active window, with the end-of-game cases.
    void CloseCurrentWindow(bool fromNetwork);
    void CloseCurrentWindow(int fromNetwork) { CloseCurrentWindow(fromNetwork != 0); }
    // The fill by name that showing and re-activating run.
    void RefreshWindow(Window3D* window, int argument);
    void FillScienceWindow(Window3D* window);
    // "Warning" and "CommonNew": the text into their "textbox".
    // Over the current window, that window waits on the stack and comes back when the alert closes.
    void ShowAlertWindow(const std::string& text, bool overCurrent = false);
    void ShowAlertWindow(int textId);
    void ShowCommonNewWindow(const std::string& text);
    // A two-answer question: "Texto1" shows the text, "accept" and "cancelar" get the functors
    // (owned by the buttons from then on).
    void ShowOkCancelWindow(const std::string& text, const std::string& window, TVoidFunctor* accept,
                            TVoidFunctor* cancel);
    void ShowOkCancelWindow(const std::string& text, const std::string& window, std::function<void()> accept,
                            std::function<void()> cancel);
    // Presses the open question's "accept" (true) or "cancelar" button; false when no question is open.
    bool AnswerOkCancel(bool accept);
    bool IsQuestionPending() const;
    // The leave-the-campaign question: accept asks the shell to leave, cancel only closes it.
    void AskExitToMenu(int textId);
    void ShowEndWindow(int kind);
    void ShowHelpWindow(Component* component);
    // Rebuilds the active window from its file.
    void ReloadActiveWindow();
    // The close button of a registered window, as a click on it: the press handler of the
    // window's name, then the window hides.
    void PressCloseButton(const std::string& name);
    // The end-of-game close handlers.
    void OnMilestoneVideoClosed();
    void OnFinalStatisticsClosed();
    static constexpr int kStatisticsSound = 290;
    static constexpr int kWindowShownSound = 201;
    static constexpr int kClickSound = 220;
    static constexpr int kContinueQuestionText = 14112;
    static constexpr int kCampaignTexturePack = 36;
    static constexpr int kInterfaceModelPack = 33;

    // ---- Window list (InterfaceManager.cpp)
    // The first visible registered window in load order, or null.
    Window3D* FindActiveWindow() const;
    // Deletes the first registered window of that name; the active window is none afterwards.
    void DestroyWindowByName(const std::string& name);
    void BroadcastToVisibleWindows(int a, int b);
    const std::vector<std::unique_ptr<Window3D>>& GetRegistry() const { return m_registry; }
    // Registers a window built in code (tests, tools); it goes after the loaded ones.
    Window3D* AdoptWindow(std::unique_ptr<Window3D> window);
    const std::vector<Window3D*>& GetWindowStack() const { return m_windowStack; }
    Window3D* GetActiveWindowPtr() const { return m_active; }
    // The active window's name; empty when none.
    std::string GetActiveWindow() const;
    bool HasActiveWindow() const { return m_active != nullptr; }
    bool IsWindowVisible(const std::string& name) const;

    // ---- Window files (WindowFiles.cpp)
    // Reads "Tables\Windows\<name>.xml"; the window, when the file defines one, is registered.
    void LoadWindow(const std::string& name);
    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue) override;
    // The window the element handler builds (stays set after its file ends).
    Window3D* GetWindowUnderConstruction() const { return m_building; }
    // Takes a functor into the store the manager owns; returns it.
    TVoidFunctor* StoreFunctor(TVoidFunctor* functor);
    template <class C>
    TVoidFunctor* MakeFunctor(C* object, void (C::*function)(Component*)) {
        return new TSpecificVoidFunctor<C>(object, function);
    }

    // ---- Widget factories (WidgetFactories.cpp, CampaignFactories.cpp): the type code's widget
    // under the parent, or null when the code makes nothing.
    Component* CreateComposedElement(int type, const CXMLAttributes& attributes, Composed* parent);
    Component* CreateComponentElement(int type, const CXMLAttributes& attributes, Composed* parent);
    // The composed elements of 26.125's codes (23, 27, 31, 32, 33, 36, 37, 38, 39, 40, 41) and the
    // component codes 0 and 34; null for another code.
    Component* CreateCampaignElement(bool composed, int type, const CXMLAttributes& attributes, Composed* parent);
    // The technology card the next connector lines go to; null when none.
    uInterface::FichaTecnologia* GetCurrentTechCard() const { return m_currentTechCard; }
    void SetCurrentTechCard(uInterface::FichaTecnologia* card) { m_currentTechCard = card; }

    // ---- Button binding (InterfaceBinding.cpp): the handlers of a type-23 element by its name.
    void BindWindowButtons(Component* component);
    void OnButtonPress(Component* component);
    void OnButtonRelease(Component* component);
    void OnMenuButtonPress(Component* component);

    // ---- Input (InterfaceInput.cpp)
    // True when the message was made into a record.
    bool HandleWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    bool MessageHandler(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        return HandleWindowMessage(hwnd, msg, wParam, lParam);
    }
    void QueueInputEvent(const InterfaceInputEvent& event);
    bool ProcessInputQueue();
    bool ProcessInputQueueStamped();
    // True when the interface consumed the record.
    virtual bool ProcessMouseEvent(const InterfaceInputEvent& event);
    void ActivateWindowUnderCursor(const InterfaceInputEvent& event);
    // A primary press (kind 1) or, close to the last one in time and place, a double click (kind 9).
    void MakeClickEvent(InterfaceInputEvent* event);
    // A mouse record of a kind at the message's position.
    void MakeInputRecord(InterfaceInputEvent* event, int kind, LPARAM position);
    void ClearInputQueue() { m_inputQueue.clear(); }
    std::size_t GetInputQueueSize() const { return m_inputQueue.size(); }
    // The record being routed (handlers read its position and character).
    const InterfaceInputEvent& GetLastInputEvent() const { return m_lastEvent; }
    // The camera ray of the current scene camera through a pixel; a default ray without a camera.
    T_Ray GetRayThrough(int x, int y) const;
    T_Ray GetLastEventRay() const { return GetRayThrough(m_lastEvent.mouseX, m_lastEvent.mouseY); }
    Component* GetCapturedComponent() const { return m_captured; }
    TVoidFunctor* GetCaptureFunctor() const { return m_captureFunctor; }
    void SetCapture(Component* component, TVoidFunctor* functor);
    void DropCapture();
    // The edit box that takes typed keys; null when none.
    Component* GetKeyboardFocus() const { return m_keyboardFocus; }
    void SetKeyboardFocus(Component* component) { m_keyboardFocus = component; }
    // A component going away: capture, focus and the pointers to it are forgotten.
    void ForgetComponent(Component* component);

    // ---- Handlers the window files bind (InterfaceFrame.cpp)
    void OnWindowPressed(Component* window);
    void OnWindowReleased(Component* window);
    void CloseFromButton(Component* component);
    void CloseBattleWindow(Component* component);
    void OnCloseButton(Component* component);
    void DragStep(Component* window);
    void ClearTerritoryUnitQueue(Component* button);
    void ClearTechSelection(Component* component);
    void OnRawListEvent(Component* list);

    // ---- Handlers of the widget factories (WidgetHandlers.cpp)
    void OnFlapPressed(Component* flap);
    void OnEditBoxClick(Component* box);
    void OnEditBoxKey(Component* box);
    void OnNumericEditBoxKey(Component* box);
    void OnArrowPressed(Component* control);
    void OnArrowReleased(Component* control);
    void OnScrollBarPress(Component* bar);
    void OnScrollBarRelease(Component* bar);
    void OnScrollBarDrag(Component* bar);
    void OnAutomaticTaxesBox(Component* box);
    void OnUnitCardPressed(Component* list);
    void OnUnitCardReleased(Component* list);
    void OnExIconPressed(Component* list);
    void OnTechCardPressed(Component* card);
    void OnTechIconPressed(Component* list);
    void OnTechCardHover(Component* card);
    void OnTechIconHover(Component* list);
    // The typing guard of the edit-box key handler: one change per key press.
    bool GetTypingGuard() const { return m_typingGuard; }
    void SetTypingGuard(bool on) { m_typingGuard = on; }

    // ---- Window variables (WindowVariables.cpp)
    enum VariableKind : int { kVariableInt = 0, kVariableFloat = 1, kVariableText = 2 };
    void RegisterWindowVariables();
    // -1 when the name is not registered.
    int GetVariableKind(const std::string& name) const;
    int* GetIntVariable(const std::string& name) const;
    float* GetFloatVariable(const std::string& name) const;
    char* GetTextVariable(const std::string& name) const;
    void RegisterVariable(const std::string& name, int kind);
    void RegisterVariable(const std::string& name, int* address);
    void RegisterVariable(const std::string& name, float* address);
    void RegisterVariable(const std::string& name, char* address);
    // "ubw_territory" and "alert_text": three blanks and a zero.
    char* GetBlankCaption() { return m_blankCaption; }
    char* GetAlertCaption() { return m_alertCaption; }

    // ---- Card pools (CardPools.cpp): made once per campaign, lent to the card lists.
    void CreateCardPools();
    void ReleaseCardPools();
    uInterface::CBuildingIcon* GetBuildingIcon(int kind) const;
    uInterface::FichaUnidad* GetUnitCard(int unitType) const;
    uInterface::FichaEdificio* GetBuildingCard(int kind) const;

    // ---- Battle windows
    // The campaign clock when the attack-resolution or battle-statistics window was shown.
    void StampBattleWindow();
    void StampBattleWindow(std::uint32_t ms) { m_battleWindowStamp = ms; }
    std::uint32_t GetBattleWindowStamp() const { return m_battleWindowStamp; }
    void SetBattleRequest(bool on) { m_battleRequest = on; }
    bool GetBattleRequest() const { return m_battleRequest; }

    // ---- Parts
    CMANScreenInterface& GetScreenInterface() { return m_screenInterface; }
    CMANInterfaceFunctions& GetFunctions() { return m_functions; }
    // The campaign clock at Init.
    std::uint32_t GetStartTime() const { return m_startTime; }
    // --- tool-tips
    // Made by Init in the campaign's interface mode; null otherwise.
    CToolTipManager* GetToolTipManager() const { return m_toolTips.get(); }
    void CreateToolTipManager();
    // The screen interface's turn-pass button's lines when it is hovered.
    bool GetTurnPassToolTip(std::vector<std::string>& lines);
    // --- end tool-tips
    // --- bars (UnitsBar.cpp): the army units bar and the territory buildings bar over the globe,
    // made by Init; null before.
    void CreateBars();
    CMANUnitsBar* GetUnitsBar() const { return m_unitsBar.get(); }
    CMANBuildingsBar* GetBuildingsBar() const { return m_buildingsBar.get(); }
    void ShowArmyInUnitsBar(std::shared_ptr<CMANArmy> army);
    bool GetUnitsBarToolTip(std::string& text) const;
    void ShowTerritoryInBuildingsBar(C_MANTerritory* territory);
    bool GetBuildingsBarToolTip(std::string& text) const;
    bool IsMouseOverBars() const;
    // The bars' part of the frame: drawn (the buildings bar only while no army shows) and stepped.
    void RenderBars();
    void BarsMouseStep();
    // The raw-material window for a site the globe's double click picked.
    void ShowRawMaterialDetails(int material);

private:
    std::unique_ptr<CMANUnitsBar> m_unitsBar;
    std::unique_ptr<CMANBuildingsBar> m_buildingsBar;

public:
    // --- end bars

    // ---- Elements the campaign rules reach through the shell's bridge
    // The army of a unit-list element (-1 none) and the text of a component.
    void SetElementArmy(const std::string& window, const std::string& element, int armyId);
    int GetElementArmy(const std::string& window, const std::string& element) const;
    void SetComponentText(const std::string& window, const std::string& component, const std::string& text);
    std::string GetComponentText(const std::string& window, const std::string& component) const;
    // Alert text ids shown, in order.
    const std::vector<int>& GetAlerts() const { return m_alerts; }
    // Selection notices: territory and army ids, -1 for none.
    // The buildings bar and the units bar follow them.
    void OnSelectedTerritory(int territoryId);
    void OnSelectedArmy(int armyId);
    int GetSelectedTerritory() const { return m_selectedTerritory; }
    int GetSelectedArmy() const { return m_selectedArmy; }
    // The bombing-target flag a drag sets.
    bool GetBombingTargetFlag() const { return m_bombingTarget; }
    void SetBombingTargetFlag(bool on) { m_bombingTarget = on; }

    // --- markers
    // The 3D army interface on the globe: built on first use, owned by the manager (bodies in
    // GlobeArmyMarkers.cpp).
    class CMANGlobeArmyMarkers& GetArmyMarkers();
    bool HasArmyMarkers() const { return m_armyMarkers.markers != nullptr; }
    void RebuildArmyIcons();
    void DrawArmyIcons();
    struct ArmyMarkersHolder {
        class CMANGlobeArmyMarkers* markers = nullptr;
        ArmyMarkersHolder() = default;
        ~ArmyMarkersHolder();
        ArmyMarkersHolder(const ArmyMarkersHolder&) = delete;
        ArmyMarkersHolder& operator=(const ArmyMarkersHolder&) = delete;
    };
    ArmyMarkersHolder m_armyMarkers;
    // --- end markers
    // --- campaign factories
    // The statistics window's nation toggles "STFaction0".."STFaction6": event 0 refreshes the
    // chart; any other component keeps its slots. The type-41 factory runs it on what it builds.
    void BindStatisticsFactionToggle(Component* component);
    // --- end campaign factories
    // --- players panel
    // The network campaign's players panel: stepped by FrameStep, drawn first by Render; the
    // tool-tips ask it for its lines.
    CMANMultiplayerPanel& GetMultiplayerPanel() { return m_multiplayerPanel; }

private:
    CMANMultiplayerPanel m_multiplayerPanel;

public:
    // --- end players panel
    // --- spy actions (SpyActionsPanel.cpp): the spy army's order icons over the globe, made by
    // Init, opened by the army selection, stepped by FrameStep after the bars, drawn after them.
    class CMANSpyActionsPanel* GetSpyActionsPanel() const { return m_spyActions.get(); }
    void CreateSpyActionsPanel();

private:
    std::unique_ptr<class CMANSpyActionsPanel> m_spyActions;

public:
    // --- end spy actions
    // --- mapmodes
    // The screen interface's map-mode button: picture 0 off, mode + 1 while a map mode shows.
    void SetFilterButtonPicture(int picture);
    int GetFilterButtonPicture() const { return m_filterButtonPicture; }

private:
    int m_filterButtonPicture = 0;

public:
    // --- end mapmodes
    // --- window files
    // The window the last file read defined; null when that file defined none.
    Window3D* GetLastFileWindow() const { return m_fileWindow; }
    // The one value the trade summary names show (nothing writes it).
    float* GetTradeSummaryValue() { return &m_tradeSummaryZero; }
    // What the battle window names are bound to until their fills write the texts.
    int* GetBattleIntPlaceholder() { return &m_battleIntPlaceholder; }
    float* GetBattleFloatPlaceholder() { return &m_battleFloatPlaceholder; }
    // The type-19 element: a variable of the kind its name is registered with.
    Component* CreateVariableElement(const CXMLAttributes& attributes, Composed* parent);
    // The list a scroll bar of the window files scrolls, chosen by the bar's name.
    void CreateScrolledList(Component* bar);
    // The name of the technology under the cursor, shown by "tec_seleccionada".
    char* GetTechnologyCaption() { return m_technologyCaption; }
    // The spin controls' effect on the campaign ("EconomyAc", "science_cf").
    void ApplyArrowValue(Component* control, bool pressed);
    void ShowTechnologyName(int technology);
    // The record the handlers read, as the input routing sets it before a handler runs.
    void SetLastInputEvent(const InterfaceInputEvent& event) { m_lastEvent = event; }
    // One more manual tax change (economy and territory windows); the count so far.
    int CountTaxChange() { return ++m_taxChanges; }

private:
    // Replaces a registered window of the name by the one being built, in its place in load order.
    void ReplaceRegisteredWindow(Window3D* old, std::unique_ptr<Window3D> window);
    void GiveNationalMarks(Window3D* window);
    void BindCloseButton(Window3D* window);
    // Widgets of the elements whose container was refused: deleted when the file ends.
    std::vector<std::unique_ptr<Composed>> m_discardContainers;
    Window3D* m_fileWindow = nullptr;
    bool m_earlyElementLogged = false;
    float m_tradeSummaryZero = 0.0f;
    int m_battleIntPlaceholder = 0;
    float m_battleFloatPlaceholder = 0.0f;
    char m_technologyCaption[256] = {' ', '\0'};
    // Tax changes of the economy window; the advisor speaks once after more than four.
    int m_taxChanges = 0;
    bool m_taxAdviceGiven = false;

public:
    // --- end window files

    // Whether the turn machine is at the end of the game (phase 15 or 16).
    static bool IsGameOver();

    // --- input
    // The flat interface camera's scales for a back buffer of width x height: the first is the
    // view's height, the second its width, widened only on screens wider than 1.4 to 1.
    static void GetFlatCameraScales(int width, int height, float* first, float* second);
    // Frame steps that ran the screen interface's input (skipped under a depth-25 window).
    int GetScreenInputSteps() const { return m_input.screenInputSteps; }
    // Copies of the frame under a newly opened window (its frozen backdrop).
    int GetBackdropCopies() const { return m_input.backdropCopies; }
    // Calls the capture functor with the captured component; a window being dragged follows the
    // mouse instead of being pressed again.
    void RunCaptureFunctor();
    // The close of a battle window up to the battle manager's answer.
    void CloseBattleWindowOnly(Component* component);
    struct InputFrameState {
        // The last mouse record's position: keyboard records carry it.
        int lastMouseX = 0;
        int lastMouseY = 0;
        // A primary press was stamped: the first press of the campaign is never a double click.
        bool havePress = false;
        // Pushed by UpdateFlatCamera and owned by the scene manager until RestoreSceneCamera.
        class C_Camera* flatCamera = nullptr;
        int screenInputSteps = 0;
        int backdropCopies = 0;
        // The window drawn last frame: a switch to another open one takes a new backdrop.
        const void* lastDrawnWindow = nullptr;
    };
    InputFrameState m_input;
    // --- end input

private:
    // A build-stack entry: the container the next elements go into and how many it still takes.
    struct BuildEntry {
        Composed* container = nullptr;
        int remaining = 0;
    };
    struct InputEntry {
        InterfaceInputEvent event{};
        std::uint32_t word = 0;
    };

    // Closes the window (state 3, children told) and brings back the top of the stack.
    void CloseAndPop(Window3D* window);
    void ShowFinalStatistics();
    // The child count step of the build stack.
    void CountChild();

    int m_inits = 0;
    int m_secondInits = 0;
    int m_closes = 0;

    std::vector<std::unique_ptr<TVoidFunctor>> m_functorStore;
    std::vector<Window3D*> m_windowStack;  // last = top
    CMANScreenInterface m_screenInterface;
    char m_blankCaption[4] = {' ', ' ', ' ', '\0'};
    std::deque<BuildEntry> m_buildStack;
    InterfaceInputEvent m_lastEvent{};
    Window3D* m_building = nullptr;
    Window3D* m_active = nullptr;
    Component* m_keyboardFocus = nullptr;
    uInterface::FichaTecnologia* m_currentTechCard = nullptr;
    bool m_typingGuard = false;
    std::deque<InputEntry> m_inputQueue;
    std::vector<std::unique_ptr<Window3D>> m_registry;  // load order
    std::uint32_t m_startTime = 0;
    bool m_battleRequest = false;
    std::uint32_t m_doubleClickStamp = 0;
    float m_lastPressX = 0.0f;
    float m_lastPressY = 0.0f;
    Component* m_captured = nullptr;
    TVoidFunctor* m_captureFunctor = nullptr;
    char m_alertCaption[4] = {' ', ' ', ' ', '\0'};
    std::map<std::string, int> m_variableKinds;
    std::map<std::string, int*> m_intVariables;
    std::map<std::string, float*> m_floatVariables;
    std::map<std::string, char*> m_textVariables;
    // The pools hold their cards as components (CBuildingIcon, FichaUnidad, FichaEdificio).
    std::vector<std::unique_ptr<Component>> m_buildingIcons;
    std::vector<std::unique_ptr<Component>> m_unitCards;  // by unit type, 1000 slots
    std::vector<std::unique_ptr<Component>> m_buildingCards;
    std::uint32_t m_battleWindowStamp = 0;
    CMANInterfaceFunctions m_functions;
    // The active window's state drawn last frame (4 when none): a change to 4 freezes the backdrop.
    int m_lastDrawnState = 4;

    // What the campaign rules put into windows before (or without) their elements.
    std::map<std::string, std::map<std::string, int>> m_elementArmies;
    std::map<std::string, std::map<std::string, std::string>> m_componentTexts;
    std::vector<int> m_alerts;
    std::unique_ptr<CToolTipManager> m_toolTips;
    int m_selectedTerritory = -1;
    int m_selectedArmy = -1;
    bool m_bombingTarget = false;
};
