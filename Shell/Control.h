// The one application-control object: application mode, quit flag, frame times and ticks, the
// keyboard actions, the chat line, the voice queue and the moves between the modes. Its game frame
// drives the running mode's neighbours: the battle or campaign control, the camera, the scene and the effects.
#pragma once

#include <array>
#include <cfloat>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "Comun/Vector.h"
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

// Actions the control itself reads.
enum : int {
    ACTION_PAUSE = 30,
    ACTION_CHAT_ALL = 70,
    ACTION_CHAT_TEAM = 71,
    ACTION_CHAT_LAST = 72,
    ACTION_ESCAPE = 89,
    ACTION_SPEED_HALVE = 93,
    ACTION_SPEED_DOUBLE = 94,
    ACTION_VOTE_YES = 129,
    ACTION_VOTE_NO = 130,
};

// Two presses of one key closer than this make a double press.
constexpr std::uint32_t kDoublePressMs = 200;
// A chat line holds at most this many characters and shows at most its last kChatShownLength.
constexpr std::size_t kChatMaxLength = 160;
constexpr std::size_t kChatShownLength = 50;
// No new chat line opens this soon after one was sent.
constexpr std::uint32_t kChatReopenMs = 300;
constexpr std::uint32_t kChatCursorBlinkMs = 500;

// Voice lines are sound ids 400..799.
constexpr int kVoiceFirstId = 400;
constexpr int kVoiceIdCount = 400;
// Queued voice lines are spaced by more than this.
constexpr std::uint32_t kVoiceSpacingMs = 999;

// The music tracks the control chooses among, by id.
constexpr int kMusicTrackCount = 20;
extern const char* const kMusicTracks[kMusicTrackCount];
// The battle music of a theatre (0 Europe, 1 North Africa, 2 Pacific, 3 Russia, 4 Paris).
const char* BattleMusicOfTheatre(int theatre);

// The loading picture of a battle map and the theatre it belongs to.
struct T_LoadingPicture {
    std::string picture;
    int theatre = 0;
};
// Draws from the second global generator, as the battle start does.
T_LoadingPicture ChooseLoadingPicture(int mapNumber);

// The three sound calls of the whole program; they respect SONIDO and LOCUCIONES.
int PlaySound3D(int id, const vector3<float>* position, int owner, std::uint32_t flags, float volume);
int PlaySound2D(int id, int owner, std::uint32_t flags, float volume);
void SetSoundPosition(int slot, const vector3<float>& position);
class C_Camera;
// The current scene manager's camera, null without one: the sound listener.
const C_Camera* SceneCamera();

class C_Control {
public:
    C_Control();
    static C_Control* GetInstancePtr();

    // One game frame of the campaign, the battle, the viewers and the menu screens.
    void Control();
    // Prepares the object for a new mode.
    void Reset();
    void MeasureFrameRate();
    // The application time counts real time from here (the start of the main loop); without a
    // call it counts from the first measured frame.
    void StartApplicationTime();
    void ClearActionStates();
    void SetExitRequest() { m_exitRequest = true; }
    bool GetExitRequest() const { return m_exitRequest; }
    int GetClampedFrameTime(int maximum) const { return m_frameMs > maximum ? maximum : m_frameMs; }

    // Keyboard: one action's per-frame state from its key; an action added at run time.
    void PollAction(int action);
    // The taps of the bound keys since the previous step, taken once a step for every action.
    void TakeKeyTaps();
    bool KeyTapped(std::int32_t key) const { return key > 0 && key < 256 && m_taps[static_cast<std::size_t>(key)]; }
    int AddAction(std::int32_t virtualKey);
    // A key the battle orders listen to: the entry past the bindings that already polls this
    // key, or a new one. Reused by code, so each battle load finds the same entries.
    int RegisterKey(std::int32_t virtualKey);
    // The stored mouse position and the system cursor go to the centre of the video surface.
    void CenterMouseCursor();

    void SetPlayerArmy(std::int32_t army);
    std::int32_t GetPlayerArmy() const { return m_playerArmy; }
    bool IsSpectator() const { return m_spectator; }

    // Chat line of network games.
    void OpenChat(int channel);
    void DrawChatLine();
    // The chat line as drawn this frame (prefix, last characters, blinking cursor); advances the
    // cursor blink. Empty while chat input is off.
    std::string ComposeChatLine();
    const std::string& GetChatText() const { return m_chatText; }
    int GetChatChannel() const { return m_chatChannel; }
    // The chat font's height for a surface: the menu input boxes' rule, never 0 on a real surface.
    static int ChatFontHeight(int surfaceHeight);

    // Music, voice lines (MusicChoice.cpp, VoiceLine.cpp).
    void Control_Musica();
    int ChooseRandomMusic(int first, int last);
    void PlayBattleMusic(int theatre);
    void PlayVoice(int id, int lastId, const vector3<float>* position, int owner, std::uint32_t flags,
                   float volume);
    std::uint32_t GetVoicePlayTime(int id) const;
    std::uint32_t GetLastVoiceTime() const { return m_lastVoiceTime; }
    const std::deque<int>& GetVoiceQueue() const { return m_voiceQueue; }
    // The voice lines' own generator (gaps and variants), three words of state.
    void SetVoiceRandomizerState(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        m_voiceRandom[0] = a, m_voiceRandom[1] = b, m_voiceRandom[2] = c;
    }

    // Mode transitions (ModeTransition.cpp).
    void StartBattle();
    void BackToMAN();
    void BackToMENUfromRTS();
    void BackToMENUfromMAN(int unused);
    void ReleaseMode();
    void ReleaseBattleSingletons();
    void ReleaseCampaignInterface();
    static void LogStepTime(const char* text);
    // The theatre of the battle started last (its music and loading picture).
    int GetBattleTheatre() const { return m_battleTheatre; }

    // Application mode: 0 campaign, 1 battle, 2 menus.
    int GetMode() const { return m_mode; }
    // True while the running campaign or battle has nothing of its own yet (no campaign scene,
    // no battle map): Esc leaves it for the menus and its frame says so.
    bool IsModeEmpty() const;
    // The line such an empty mode shows; null when the mode is not empty.
    const char* GetEmptyModeText() const;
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
    // The run's totals for the closing report: the average covers the same measuring windows as
    // the lowest and highest rate (the open one included), so it always lies between them; every
    // rate is 0 when no window could be measured.
    struct T_FrameStatistics {
        std::int32_t applicationTime = 0;
        std::int32_t frames = 0;
        double average = 0.0;
        double highest = 0.0;
        double lowest = 0.0;
    };
    T_FrameStatistics GetFrameStatistics() const;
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
    void TestModeGameSpeed();
    void NoteMeasuredWindow(std::int64_t frames, std::int64_t ms);
    void MouseStep();
    void KeyboardStep();
    void PauseStep();
    void EmptyModeKeys();
    bool IsBindingActive(int action, bool pressedThisFrame) const;
    void ClearChatActionFlags();
    void PlayVoiceNow(int id, const vector3<float>* position, int owner, std::uint32_t flags, float volume);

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
    std::array<bool, 256> m_taps{};
    std::vector<std::int32_t> m_registeredKeys;
    std::vector<T_ActionState> m_actionStates;
    std::int32_t m_playerArmy = 0;
    bool m_spectator = false;
    std::string m_chatText;
    bool m_chatInputActive = false;
    int m_chatChannel = 2;
    std::uint32_t m_cursorBlinkTime = 0;
    bool m_cursorVisible = false;
    std::uint32_t m_lastChatTime = 0;
    std::uint32_t m_lastVoiceTime = 0;
    std::vector<std::uint32_t> m_voicePlayTimes;
    std::deque<int> m_voiceQueue;
    // A line is heard (and draws) only where its speaker's player sits, and by real time: drawing from
    // the game's generator would move the battle's own draws.
    std::uint32_t m_voiceRandom[3] = {0x566F6963u, 0x654C696Eu, 0x65730001u};
    int m_battleTheatre = 0;

    // Frame-rate measuring window.
    bool m_rateWindowStarted = false;
    DWORD m_rateWindowStart = 0;
    std::int32_t m_rateWindowFrames = 0;
    // Frames and milliseconds of the closed measuring windows.
    std::int64_t m_measuredFrames = 0;
    std::int64_t m_measuredMs = 0;
    double m_measuredHighest = 0.0;
    double m_measuredLowest = 0.0;
    DWORD m_lastFrameTime = 0;
    bool m_applicationStarted = false;
    DWORD m_applicationStart = 0;
};
