// The one application-control object: application mode, quit flag, frame times and ticks, and
// the frame-rate figures. The per-frame work of the modes joins here as their subsystems land.
#pragma once

#include <cfloat>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Win32/Win32.h"

enum : int {
    APP_MODE_CAMPAIGN = 0,
    APP_MODE_BATTLE = 1,
    APP_MODE_MENUS = 2,
};

struct T_ActionState {
    bool down = false;
    bool doublePress = false;
    bool pressed = false;
    bool released = false;
    std::uint32_t pressTime = 0;
    std::int32_t heldTime = -1;
};

constexpr int kActionCount = 142;

class C_Control {
public:
    C_Control();
    static C_Control* GetInstancePtr();

    // One game frame of the campaign, the battle, the viewers and the menu screens.
    void Control();
    // Prepares the object for a new mode.
    void Reset();
    void MeasureFrameRate();
    void ClearActionStates();
    void SetExitRequest() { m_exitRequest = true; }
    int GetClampedFrameTime(int maximum) const { return m_frameMs > maximum ? maximum : m_frameMs; }

    // Application mode: 0 campaign, 1 battle, 2 menus.
    int GetMode() const { return m_mode; }
    void SetMode(int mode) { m_mode = mode; }
    bool GetQuit() const { return m_quit; }
    void SetQuit(bool quit) { m_quit = quit; }

    void SetInstance(HINSTANCE instance) { m_instance = instance; }
    HINSTANCE GetInstance() const { return m_instance; }
    void SetWindowProc(WNDPROC proc) { m_windowProc = proc; }
    WNDPROC GetWindowProc() const { return m_windowProc; }
    void SetMainWindow(HWND window) { m_mainWindow = window; }
    HWND GetMainWindow() const { return m_mainWindow; }

    int GetHelpPage() const { return m_helpPage; }
    // F1: pages 0-2, or 0-3 in test mode.
    void AdvanceHelpPage(bool testMode);

    bool IsCampaignRunning() const { return m_campaignRunning; }
    void SetCampaignRunning(bool running) { m_campaignRunning = running; }
    bool IsChatInputActive() const { return m_chatInputActive; }
    void OnChatCharacter(const char* text);

    bool IsFirstFrame() const { return m_firstFrame; }
    int GetFrameMs() const { return m_frameMs; }
    float GetFrameSeconds() const { return m_frameSeconds; }
    bool GetSecondTick() const { return m_secondTick; }
    bool GetTenthTick() const { return m_tenthTick; }
    float GetFramesPerSecond() const { return m_fps; }
    std::int32_t GetApplicationTime() const { return m_applicationTime; }
    void SetApplicationTime(std::int32_t ms) { m_applicationTime = ms; }
    std::int32_t GetFrameCount() const { return m_frameCount; }
    float GetLowestRate() const { return m_lowestRate; }
    float GetHighestRate() const { return m_highestRate; }
    const char* GetVersionText() const { return m_version; }

    const std::vector<std::int32_t>& GetDefaultKeys() const { return m_defaultKeys; }
    const std::vector<T_ActionState>& GetActionStates() const { return m_actionStates; }
    // The state record of one action; null outside the table (before the first Reset).
    T_ActionState* GetActionState(int action) {
        if (action < 0 || static_cast<std::size_t>(action) >= m_actionStates.size()) return nullptr;
        return &m_actionStates[static_cast<std::size_t>(action)];
    }
    // The key the keyboard step polls for action (key bindings); false outside the table.
    bool SetDefaultKey(int action, std::int32_t key) {
        if (action < 0 || static_cast<std::size_t>(action) >= m_defaultKeys.size()) return false;
        m_defaultKeys[static_cast<std::size_t>(action)] = key;
        return true;
    }

private:
    void FrameTime();
    void Ticks();

    bool m_exitRequest = false;
    char m_version[15] = "v0.50A";
    int m_mode = APP_MODE_MENUS;
    bool m_quit = false;
    HINSTANCE m_instance = nullptr;
    HWND m_mainWindow = nullptr;
    WNDPROC m_windowProc = nullptr;
    int m_helpPage = 0;
    bool m_firstFrame = false;
    int m_frameMs = 0;
    float m_frameSeconds = 0.0f;
    int m_lastContextTime = 0;
    int m_lastContext = -1;
    bool m_secondTick = false;
    int m_secondTickBase = 0;
    bool m_tenthTick = false;
    int m_tenthTickBase = 0;
    float m_fps = 0.0f;
    std::int32_t m_applicationTime = 0;
    std::int32_t m_frameCount = 0;
    float m_lowestRate = FLT_MAX;
    float m_highestRate = -FLT_MAX;
    bool m_campaignRunning = false;
    std::vector<std::int32_t> m_defaultKeys;
    std::vector<T_ActionState> m_actionStates;
    std::int32_t m_playerArmy = 0;
    bool m_spectator = false;
    std::string m_chatText;
    bool m_chatInputActive = false;
    int m_chatChannel = 2;

    // Frame-rate measuring window.
    bool m_rateWindowStarted = false;
    DWORD m_rateWindowStart = 0;
    std::int32_t m_rateWindowFrames = 0;
};
