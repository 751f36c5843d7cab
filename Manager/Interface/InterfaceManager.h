// The campaign interface manager. Least body until the campaign interface lands: the window
// procedure hands it every message while a campaign runs; the mode changes create it, set it up,
// close its window and delete it. It keeps the campaign windows by name (shown or not, with the
// armies and texts put into their elements) and the selection notices, so that the campaign rules
// can open windows headless.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Platform/Win32/Win32.h"

class MANInterfaceManager {
public:
    static MANInterfaceManager* GetInstancePtr();
    static bool IsCreated();
    static void ReleaseInstance();
    // The shared window-frame skin goes with the manager.
    ~MANInterfaceManager();

    // Answers whether the interface used the message; the window procedure goes on either way.
    bool MessageHandler(HWND /*hwnd*/, UINT /*msg*/, WPARAM /*wParam*/, LPARAM /*lParam*/) { return false; }
    void Init() { ++m_inits; }
    // The second initialisation, once the campaign scene is back.
    void InitSecondStage() { ++m_secondInits; }
    // Closes the active window (its name stays known, hidden). At the end of the game (turn phase
    // 15 or 16) the video window leads to the statistics, the statistics to the leave-or-go-on
    // question, and the question closed this way goes on playing.
    void CloseCurrentWindow(int how);
    // Hides the window by name; when it was the active one there is no active window after it.
    void HideWindow(const std::string& name);
    // The close button of a window: its close handler ("MilestoneVideo", "StatisticsWindow"), then
    // the window hides.
    void PressCloseButton(const std::string& name);
    // A two-answer question: the text goes into the window's "Texto1", the window becomes the active
    // one and keeps the answers until one of its buttons is pressed.
    void ShowOkCancelWindow(const std::string& text, const std::string& window, std::function<void()> accept,
                            std::function<void()> cancel);
    // The question's "accept" (true) or "cancelar" button: the window hides, then the answer runs.
    // False when no question waits.
    bool AnswerOkCancel(bool accept);
    bool IsQuestionPending() const { return static_cast<bool>(m_accept) || static_cast<bool>(m_cancel); }
    // The leave-the-campaign question of a network game (the menu key with no window open): accept
    // asks the shell to leave, cancel only closes the question.
    void AskExitToMenu(int textId);
    // The close handlers of the end of the game.
    void OnMilestoneVideoClosed();
    void OnFinalStatisticsClosed();
    static constexpr int kStatisticsSound = 290;
    static constexpr int kContinueQuestionText = 14112;

    int GetInitCount() const { return m_inits; }
    int GetSecondInitCount() const { return m_secondInits; }
    int GetCloseCount() const { return m_closes; }

    // Windows by name. Mode 1 makes the window the active one (it takes the input); mode 0 shows
    // it beside the globe. An empty name is refused.
    bool VisualizeWindow(const std::string& name, int mode);
    bool IsWindowVisible(const std::string& name) const;
    // The active window's name; empty when none.
    const std::string& GetActiveWindow() const { return m_active; }
    bool HasActiveWindow() const { return !m_active.empty(); }
    // The interface is busy while a window is being opened or closed; the least body never is.
    bool IsBusy() const { return false; }
    // Elements of a window: the army of a unit list (-1 none) and the text of a component.
    void SetElementArmy(const std::string& window, const std::string& element, int armyId);
    int GetElementArmy(const std::string& window, const std::string& element) const;
    void SetComponentText(const std::string& window, const std::string& component, const std::string& text);
    std::string GetComponentText(const std::string& window, const std::string& component) const;
    // Alerts shown, by text id, in order.
    void ShowAlertWindow(int textId) { m_alerts.push_back(textId); }
    const std::vector<int>& GetAlerts() const { return m_alerts; }
    // Selection notices: territory and army ids, -1 for none.
    void OnSelectedTerritory(int territoryId) { m_selectedTerritory = territoryId; }
    void OnSelectedArmy(int armyId) { m_selectedArmy = armyId; }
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
    struct ArmyMarkersHolder {
        class CMANGlobeArmyMarkers* markers = nullptr;
        ArmyMarkersHolder() = default;
        ~ArmyMarkersHolder();
        ArmyMarkersHolder(const ArmyMarkersHolder&) = delete;
        ArmyMarkersHolder& operator=(const ArmyMarkersHolder&) = delete;
    };
    ArmyMarkersHolder m_armyMarkers;
    // --- end markers
    // --- mapmodes
    // The screen interface's map-mode button: picture 0 off, mode + 1 while a map mode shows.
    void SetFilterButtonPicture(int picture) { m_filterButtonPicture = picture; }
    int GetFilterButtonPicture() const { return m_filterButtonPicture; }

private:
    int m_filterButtonPicture = 0;

public:
    // --- end mapmodes
private:
    struct Window {
        bool visible = false;
        std::map<std::string, int> armies;
        std::map<std::string, std::string> texts;
    };

    // Whether the turn machine is at the end of the game (phase 15 or 16).
    static bool IsGameOver();
    void CloseWindow(const std::string& name);
    void ShowFinalStatistics();

    int m_inits = 0;
    int m_secondInits = 0;
    int m_closes = 0;
    std::map<std::string, Window> m_windows;
    std::string m_active;
    std::string m_questionWindow;
    std::function<void()> m_accept;
    std::function<void()> m_cancel;
    std::vector<int> m_alerts;
    int m_selectedTerritory = -1;
    int m_selectedArmy = -1;
    bool m_bombingTarget = false;
};
