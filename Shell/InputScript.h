// Timed input from a text file: keys, typed text, mouse and waits, fed into the window's message
// path once per frame turn, so the game runs without a person (and without a display). One
// command a line; the grammar is in the README ("Input scripts").
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Win32/Win32.h"

enum class E_ScriptOp : std::uint8_t {
    KeyDown,
    KeyUp,
    Key,  // down, held a few frame turns, up
    KeyTap,  // down and up in one frame turn
    Type,
    Move,
    Press,
    Release,
    Click,
    DoubleClick,  // the pointer first, then two left presses in one frame turn, the second held
    Tap,  // the pointer first, then a left press and its release in one frame turn
    RightPress,
    RightRelease,
    RightClick,
    Wheel,
    WaitMs,
    WaitScreen,
    WaitLog,
    CloseWindows,  // Escape, a press at a time, while the campaign screen shows a window
    Shot,
    Quit,
    Repeat,  // the commands up to its Until run again and again
    Until,   // ends the loop once the log holds its text
};

// Where a point command aims: fixed screen fractions, or a campaign object found when it runs.
enum class E_ScriptTarget : std::uint8_t {
    Screen,
    Territory,  // the centre of territory N
    Army,       // the leader of an army standing in territory N (the player's first, or K-th)
    Unit,       // in a battle, the player's K-th living unit of battle unit type N
    Ground,     // in a battle, the ground DX, DZ metres from the centre of the player's selection
    Building,   // in a battle, the K-th nearest building with room to the player's selection
};

struct T_ScriptCommand {
    E_ScriptOp op = E_ScriptOp::WaitMs;
    int line = 0;        // in the file, from 1
    int delayMs = 0;     // "after N": script time after the previous command ended
    int key = 0;         // virtual-key code
    int wheel = 0;       // wheel delta, WHEEL_DELTA a notch
    float x = 0.0f;      // normalised client point, 0..1
    float y = 0.0f;
    E_ScriptTarget target = E_ScriptTarget::Screen;
    int targetId = 0;    // territory id of a Territory or Army target, unit type of a Unit target,
                         // metres east (x) of a Ground target
    int targetIndex = 0; // Army: the player's K-th army there, from 1; 0 the player's first, else any;
                         // Unit: the K-th by id, from 1 (0 the first); Ground: metres along z
    float offsetX = 0.0f;  // added to a Territory or Army target's place, in window fractions
    float offsetY = 0.0f;
    int timeoutMs = 0;   // waits; "wait ms" its length
    std::string text;    // typed text, screen name, log text
    std::size_t pair = 0;  // Repeat: index of its Until; Until: index of its Repeat
};

// The virtual-key code of a key name ("A", "7", "F5", "ESCAPE", "LEFT", ...), case-insensitive;
// 0 for a name the scripts do not know. The one table of script key names.
int ScriptKeyCode(std::string_view name);

// Parses a whole script. False at the first bad line, with error naming its line number; the
// commands parsed before it are left in commands.
bool ParseInputScript(std::string_view text, std::vector<T_ScriptCommand>& commands, std::string& error);

// What the script acts on: the game's message path and states (the game fills it in), or a test's
// double.
class IInputScriptHost {
public:
    virtual ~IInputScriptHost() = default;
    // Posts a window message into the queue the main loop dispatches.
    virtual void Post(UINT msg, WPARAM wParam, LPARAM lParam) = 0;
    // The key as held for the game's polled key state.
    virtual void HoldKey(int vk, bool down) = 0;
    // The client area's size in pixels; false without a window.
    virtual bool GetClientSize(int& width, int& height) = 0;
    // A client point in screen coordinates (what WM_MOUSEWHEEL carries).
    virtual POINT ToScreen(POINT client) = 0;
    // The name of the menu screen on show; empty outside the menus.
    virtual std::string GetScreenName() = 0;
    virtual bool SaveScreenshot() = 0;
    // The windows the campaign screen shows over the globe (the active one and those under it);
    // 0 outside the campaign.
    virtual int CountOpenWindows() { return 0; }
    // The target's place in normalised client fractions, seen now; false when there is no such
    // object or it is not in view. index is the command's targetIndex.
    virtual bool Locate(E_ScriptTarget /*target*/, int /*id*/, int /*index*/, float& /*x*/, float& /*y*/) { return false; }
    // Ends the run: the quit flag and the program's exit code.
    virtual void EndRun(int exitCode) = 0;
};

class CInputScript {
public:
    // The exit code of a run whose script failed (a bad line, a wait that timed out).
    static constexpr int kExitScriptFailed = 3;
    // A wait without its own time-out.
    static constexpr int kDefaultTimeoutMs = 60000;
    // One frame turn adds at most this much script time (the game clock's own step clamp), so
    // a long load inside one frame does not use up a wait.
    static constexpr int kMaxTurnStepMs = 250;
    // A wait also fails once wall time reaches twice its time-out plus this, should the frame
    // turns stop coming.
    static constexpr int kWallSlackMs = 60000;
    // Frame turns a key or a button stays down for "key" and the clicks, so polled input sees it.
    static constexpr int kHoldTurns = 2;
    // "close windows": frame turns between one Escape's release and the next press, so the
    // window that closes is gone (and the one under it up) before the screen is asked again.
    static constexpr int kCloseGapTurns = 4;
    // The log lines kept for "wait log" between waits.
    static constexpr std::size_t kMaxKeptLogBytes = 1u << 20;

    explicit CInputScript(IInputScriptHost* host);
    ~CInputScript();
    CInputScript(const CInputScript&) = delete;
    CInputScript& operator=(const CInputScript&) = delete;

    // Reads and parses the file; false (a log line, the run ended with kExitScriptFailed) when
    // it cannot be read or a line is bad.
    bool Load(const std::string& path);
    // The same for a text already in memory; name is what the log lines call it.
    bool LoadText(std::string_view text, const std::string& name);

    // Starts the clock at wall time now (ms) and begins to watch the log.
    void Start(DWORD now);
    // One frame turn at wall time now (ms): runs the command that is due, if any.
    void Update(DWORD now);

    bool IsDone() const { return m_state != State::Running; }
    bool Failed() const { return m_state == State::Failed; }
    // Script time since Start, in ms.
    std::int64_t GetScriptTime() const { return m_scriptTime; }
    std::size_t GetNextCommand() const { return m_next; }

private:
    enum class State : std::uint8_t { Idle, Running, Ended, Failed };

    static void OnLogLine(void* context, const char* text);
    void Fail(const T_ScriptCommand& command, const std::string& why);
    void NextCommand();
    // Runs the current command one turn; true when it is finished.
    bool Run(const T_ScriptCommand& command);
    bool WaitTimedOut(const T_ScriptCommand& command) const;
    bool LogHolds(const std::string& text);
    // Leaves the running loop for the command after its Until.
    void LeaveLoop();
    bool PointToPixels(const T_ScriptCommand& command, POINT& pixels);
    void PostMove(POINT pixels);
    void PostButton(UINT msg, POINT pixels);

    IInputScriptHost* m_host;
    std::string m_name;
    std::vector<T_ScriptCommand> m_commands;
    State m_state = State::Idle;
    std::size_t m_next = 0;
    bool m_listening = false;

    std::int64_t m_scriptTime = 0;
    DWORD m_lastWall = 0;
    DWORD m_wallNow = 0;
    // When the previous command ended, and when the current one began to run.
    std::int64_t m_previousEnd = 0;
    std::int64_t m_commandStart = 0;
    DWORD m_commandWallStart = 0;
    bool m_commandStarted = false;
    int m_heldTurns = 0;  // turns the current key or button has been down

    WPARAM m_buttons = 0;  // MK_ flags held
    POINT m_pointer{0, 0};

    // Log lines written since Start or since the previous wait ended (any thread writes).
    std::mutex m_logMutex;
    std::deque<std::string> m_logLines;
    std::size_t m_logBytes = 0;
    std::size_t m_logChecked = 0;  // lines the current wait has looked at

    // The running repeat ... until loop: its Until's index (0 when none runs), when it began and
    // whether its text has been logged since (the listener sets it).
    std::size_t m_loopUntil = 0;
    std::int64_t m_loopStart = 0;
    DWORD m_loopWallStart = 0;
    std::string m_loopText;
    bool m_loopSeen = false;
    // Lines kept before the one that ended the loop; those after it are what the next wait sees.
    std::size_t m_loopSeenLines = 0;
};

// The host the game runs scripts with: its main window's message queue, the menu state's screen,
// the device's screenshot and the main loop's quit flag and exit code.
std::unique_ptr<IInputScriptHost> MakeGameInputScriptHost();
