// Input scripts: the grammar, the timing of what they post, their waits, and whole runs of the game
// driven by one.
#include "Shell/InputScript.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "GameRunSupport.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Services/Log.h"
#include "TestSupport.h"

namespace {

// Records what a script does instead of doing it.
struct T_Posted {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    std::int64_t at;  // script time when posted
};

// Stands in for the game behind the script. Calls that would act on the game are recorded, and
// questions are answered from the public fields, which a test sets before or between frame turns.
// The screen name, the open windows and the screenshot result can therefore change while a script
// runs.
class FakeHost final : public IInputScriptHost {
public:
    void Post(UINT msg, WPARAM wParam, LPARAM lParam) override {
        // The time is read back from the script itself, so it counts from Start and not from the
        // wall clock. With no script attached it is -1, so a test that compares times must set the
        // script pointer first.
        posted.push_back({msg, wParam, lParam, script ? script->GetScriptTime() : -1});
    }
    void HoldKey(int vk, bool down) override {
        // An Escape let go closes the window on top, as the campaign screen does.
        if (vk == VK_ESCAPE && !down && held[VK_ESCAPE] && openWindows > 0) --openWindows;
        // The old state is read above before it is overwritten here, so letting go of an Escape
        // that was not down closes nothing. The mask keeps the index inside the 256 entries.
        held[vk & 0xFF] = down;
    }
    bool GetClientSize(int& w, int& h) override {
        w = width;
        h = height;
        return width > 0;
    }
    // The fixed shift makes screen points differ from client points, so a message that carries the
    // wrong kind shows up: client (1023, 767) becomes screen (1123, 817), which the wheel check
    // relies on.
    POINT ToScreen(POINT client) override { return {client.x + 100, client.y + 50}; }
    std::string GetScreenName() override { return screen; }
    int CountOpenWindows() override { return openWindows; }
    // The request is noted before it is judged, so a lookup that fails still appears in the two
    // lists. The tests use this to see what was asked for when nothing was posted.
    bool Locate(E_ScriptTarget target, int id, int index, float& x, float& y) override {
        located.push_back({target, id});
        indexes.push_back(index);
        // Territory 7 is in view at (0.25, 0.5), the player's first army a little above, the
        // second to its right; nothing else is.
        if (target == E_ScriptTarget::Building) {
            // A building has no id to check, just its place by nearness. Place 2 is the one in
            // view, in the middle of the client area; other places are refused.
            if (index != 2) return false;
            x = 0.5f, y = 0.5f;
            return true;
        }
        // Indexes 0 and 1 give the same spot, so a plain "army 7" and "army 7 1" can be told apart
        // by the recorded index alone. Index 2 is further right, and 3 or above is out of view.
        if (id != 7 || index > 2) return false;
        x = index == 2 ? 0.5f : 0.25f;
        // Only an army is raised to 0.375; a territory, a unit or a ground point with id 7 stays
        // at 0.5. On the 768-pixel height that is 288 against 384.
        y = target == E_ScriptTarget::Army ? 0.375f : 0.5f;
        return true;
    }
    bool SaveScreenshot() override {
        ++shots;
        return shotWorks;
    }
    void EndRun(int code) override {
        ended = true;
        exitCode = code;
    }

    std::vector<T_Posted> posted;
    // Runs in step with the list of indexes below: entry n of both belongs to the same lookup.
    std::vector<std::pair<E_ScriptTarget, int>> located;
    std::vector<int> indexes;
    // Indexed by virtual key code, and the mouse buttons share it: the tests look up VK_LBUTTON
    // and VK_RBUTTON here as well as keys.
    bool held[256] = {};
    // The pixel values in the tests follow from this size: 0.5 across is 512 and 0.25 down is 192.
    // Changing it breaks those numbers.
    int width = 1024, height = 768;
    std::string screen;
    int shots = 0;
    int openWindows = 0;
    bool shotWorks = true;
    bool ended = false;
    // Stays -1 until the script ends the run, so a quit with code 0 cannot be mistaken for a run
    // that was never ended.
    int exitCode = -1;
    // Not owned. It is used just to stamp posted messages with script time, and must point at the
    // script under test while that script is updated.
    const CInputScript* script = nullptr;
};

// A temporary folder with the process log written into it, put back afterwards.
class InputScriptTest : public ::testing::Test {
protected:
    // The log is one instance for the whole process, so it is closed before it gets a new file
    // name and opened again in the temporary folder. The log waits and the log checks then see
    // this test's lines and not those of an earlier test.
    void SetUp() override {
        C_Log* log = C_Log::GetInstancePtr();
        log->Close();
        log->SetFileName((dir.Path() / "log.txt").string());
        log->Open(LOG_LEVEL_NORMAL);
        host.script = &script;
    }
    // Runs before the members are destroyed, so the log file is closed by the time the temporary
    // folder goes. The default name is put back for tests that use the log later in the same
    // process.
    void TearDown() override {
        C_Log* log = C_Log::GetInstancePtr();
        log->Close();
        log->SetFileName("AppLog.txt");
    }
    // Reads the file while the log is still open, so the checks depend on a line being in the file
    // as soon as it has been logged.
    std::string LogText() const { return testsupport::ReadFile(dir.Path() / "log.txt"); }

    // Frame turns of step ms until the script is done or the turns run out; the wall time reached.
    DWORD Run(DWORD from, DWORD step, int turns) {
        // The step is added before the turn, so Run(1000, 50, 40) makes its first turn at 1050 and
        // its last at 3000 at the latest. The returned time is that of the last turn made and can
        // be passed as the start of the next call without a gap or a repeat.
        DWORD now = from;
        for (int i = 0; i < turns && !script.IsDone(); ++i) script.Update(now += step);
        return now;
    }

    // Declaration order matters: members are destroyed in reverse, so the script goes before the
    // host whose address it was given, and the folder goes last.
    testsupport::ScopedTempDir dir;
    FakeHost host;
    CInputScript script{&host};
};

// One table row is one line and must give exactly one command. The rows pin the less obvious
// rules: command and key words ignore case, "key down" alone is the Down arrow while "key down
// DOWN" holds it, "type" keeps its trailing space and takes "#1" as text, and a trailing carriage
// return is ignored. The last number of a log wait is its time-out unless it stands inside the
// quotes.
TEST(InputScriptGrammar, GoodLinesGiveTheirCommands) {
    const struct {
        const char* line;
        E_ScriptOp op;
        int delay;
        int key;
        float x, y;
        int timeout;
        const char* text;
        int wheel;
    } cases[] = {
        {"key ESCAPE", E_ScriptOp::Key, 0, VK_ESCAPE, 0, 0, 0, "", 0},
        {"after 200 key down escape", E_ScriptOp::KeyDown, 200, VK_ESCAPE, 0, 0, 0, "", 0},
        {"KEY UP f12", E_ScriptOp::KeyUp, 0, VK_F12, 0, 0, 0, "", 0},
        {"key down", E_ScriptOp::Key, 0, VK_DOWN, 0, 0, 0, "", 0},
        {"key down DOWN", E_ScriptOp::KeyDown, 0, VK_DOWN, 0, 0, 0, "", 0},
        {"  key a  ", E_ScriptOp::Key, 0, 'A', 0, 0, 0, "", 0},
        {"key 7", E_ScriptOp::Key, 0, '7', 0, 0, 0, "", 0},
        {"key RETURN", E_ScriptOp::Key, 0, VK_RETURN, 0, 0, 0, "", 0},
        {"key BACK", E_ScriptOp::Key, 0, VK_BACK, 0, 0, 0, "", 0},
        {"key CONTROL", E_ScriptOp::Key, 0, VK_CONTROL, 0, 0, 0, "", 0},
        {"type Hello world ", E_ScriptOp::Type, 0, 0, 0, 0, 0, "Hello world ", 0},
        {"type #1", E_ScriptOp::Type, 0, 0, 0, 0, 0, "#1", 0},
        {"move 0.5 0.25", E_ScriptOp::Move, 0, 0, 0.5f, 0.25f, 0, "", 0},
        {"press 0 1", E_ScriptOp::Press, 0, 0, 0.0f, 1.0f, 0, "", 0},
        {"release 1 0", E_ScriptOp::Release, 0, 0, 1.0f, 0.0f, 0, "", 0},
        {"click .5 .5", E_ScriptOp::Click, 0, 0, 0.5f, 0.5f, 0, "", 0},
        {"rpress 0.1 0.2", E_ScriptOp::RightPress, 0, 0, 0.1f, 0.2f, 0, "", 0},
        {"rrelease 0.1 0.2", E_ScriptOp::RightRelease, 0, 0, 0.1f, 0.2f, 0, "", 0},
        {"after 50 rclick 0.3 0.7", E_ScriptOp::RightClick, 50, 0, 0.3f, 0.7f, 0, "", 0},
        {"DClick 0.25 0.75", E_ScriptOp::DoubleClick, 0, 0, 0.25f, 0.75f, 0, "", 0},
        {"wheel -120", E_ScriptOp::Wheel, 0, 0, 0, 0, 0, "", -120},
        {"wait ms 500", E_ScriptOp::WaitMs, 0, 0, 0, 0, 500, "", 0},
        {"wait 200", E_ScriptOp::WaitMs, 0, 0, 0, 0, 200, "", 0},
        {"wait screen MainMenu 10000", E_ScriptOp::WaitScreen, 0, 0, 0, 0, 10000, "MainMenu", 0},
        {"wait screen MainMenu", E_ScriptOp::WaitScreen, 0, 0, 0, 0, CInputScript::kDefaultTimeoutMs, "MainMenu", 0},
        {"wait log Main loop running 5000", E_ScriptOp::WaitLog, 0, 0, 0, 0, 5000, "Main loop running", 0},
        {"wait log Starting game", E_ScriptOp::WaitLog, 0, 0, 0, 0, CInputScript::kDefaultTimeoutMs, "Starting game", 0},
        {"wait log \"frames 100\" 3000", E_ScriptOp::WaitLog, 0, 0, 0, 0, 3000, "frames 100", 0},
        {"wait log \"frames 100\"", E_ScriptOp::WaitLog, 0, 0, 0, 0, CInputScript::kDefaultTimeoutMs, "frames 100", 0},
        {"close windows", E_ScriptOp::CloseWindows, 0, 0, 0, 0, CInputScript::kDefaultTimeoutMs, "", 0},
        {"after 500 CLOSE Windows 8000", E_ScriptOp::CloseWindows, 500, 0, 0, 0, 8000, "", 0},
        {"shot", E_ScriptOp::Shot, 0, 0, 0, 0, 0, "", 0},
        {"after 1000 quit", E_ScriptOp::Quit, 1000, 0, 0, 0, 0, "", 0},
        {"exit\r", E_ScriptOp::Quit, 0, 0, 0, 0, 0, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<T_ScriptCommand> commands;
        std::string error;
        // An assertion and not an expectation, because the code below reads the first command and
        // there is none to read when parsing fails.
        ASSERT_TRUE(ParseInputScript(c.line, commands, error)) << error;
        ASSERT_EQ(commands.size(), 1u);
        const T_ScriptCommand& command = commands[0];
        EXPECT_EQ(command.op, c.op);
        EXPECT_EQ(command.line, 1);
        EXPECT_EQ(command.delayMs, c.delay);
        EXPECT_EQ(command.key, c.key);
        EXPECT_FLOAT_EQ(command.x, c.x);
        EXPECT_FLOAT_EQ(command.y, c.y);
        // The key commands are left out of this check, so the table's 0 says nothing about what
        // the parser stores as their time-out.
        if (c.op != E_ScriptOp::Key && c.op != E_ScriptOp::KeyDown && c.op != E_ScriptOp::KeyUp) {
            EXPECT_EQ(command.timeoutMs, c.timeout);
        }
        EXPECT_EQ(command.text, c.text);
        EXPECT_EQ(command.wheel, c.wheel);
    }
}

// Parsing stops at the first bad line and explains it. The reasons in the table are looked for as
// a part of the message, so the parser may add more after them.
TEST(InputScriptGrammar, ABadLineIsRefusedWithItsLineNumber) {
    const struct {
        const char* line;
        const char* why;
    } cases[] = {
        {"jump", "unknown command \"jump\""},
        {"key", "\"key\" needs a key name"},
        {"key NOSUCHKEY", "unknown key \"NOSUCHKEY\""},
        {"key down NOSUCHKEY", "unknown key \"NOSUCHKEY\""},
        {"key A B", "unexpected \"B\""},
        {"type", "\"type\" needs a text"},
        {"move 0.5", "a point is two numbers from 0 to 1"},
        {"click 1.5 0.5", "a point is two numbers from 0 to 1"},
        {"press -0.1 0.5", "a point is two numbers from 0 to 1"},
        {"press 0.5 0.5 0.5", "unexpected \"0.5\""},
        {"move half 0.5", "a point is two numbers from 0 to 1"},
        {"click territory 0", "a territory id is a number from 1 to 600"},
        {"press army 601", "a territory id is a number from 1 to 600"},
        {"move army", "a territory id is a number from 1 to 600"},
        {"click army 7 +0.1", "an offset is two signed numbers from -1 to +1"},
        {"click army 7 +0.1 0.2", "an offset is two signed numbers from -1 to +1"},
        {"click territory 7 -1.5 +0", "an offset is two signed numbers from -1 to +1"},
        {"click army 7 +0.1 +0.2 +0.3", "unexpected \"+0.3\""},
        {"press army 7 0", "an army's place in its territory is a number from 1 to 99"},
        {"press army 7 100", "an army's place in its territory is a number from 1 to 99"},
        {"press army 7 second", "an army's place in its territory is a number from 1 to 99"},
        {"press territory 7 2", "unexpected \"2\""},
        {"click army 7 2 3", "unexpected \"3\""},
        {"click army 7 2 +0.1", "an offset is two signed numbers from -1 to +1"},
        {"click unit", "a unit type is a number from 0 to 42"},
        {"click unit 43", "a unit type is a number from 0 to 42"},
        {"click unit tank", "a unit type is a number from 0 to 42"},
        {"rclick unit 25 0", "a unit's place among its type is a number from 1 to 99"},
        {"rclick unit 25 2 +0.1", "an offset is two signed numbers from -1 to +1"},
        {"click unit 25 2 3", "unexpected \"3\""},
        {"rclick ground 10", "a ground point is two whole metres from -500 to +500"},
        {"rclick ground 10 +501", "a ground point is two whole metres from -500 to +500"},
        {"rclick ground 1.5 2", "a ground point is two whole metres from -500 to +500"},
        {"rclick ground +10 -12 3", "unexpected \"3\""},
        {"rclick building", "a building's place by nearness is a number from 1 to 99"},
        {"rclick building 0", "a building's place by nearness is a number from 1 to 99"},
        {"rclick building 1 +0.1", "an offset is two signed numbers from -1 to +1"},
        {"rclick building 1 2", "unexpected \"2\""},
        {"wheel 0", "\"wheel\" needs a delta"},
        {"wheel up", "\"wheel\" needs a delta"},
        {"wait", "\"wait\" is followed by ms, screen or log"},
        {"wait ms", "\"wait ms\" needs milliseconds"},
        {"wait ms -5", "\"wait ms\" needs milliseconds"},
        {"wait ms 99999999", "\"wait ms\" needs milliseconds"},
        {"wait screen", "nothing to wait for"},
        {"wait screen 500", "nothing to wait for"},
        {"wait screen Main Menu 500", "a screen name is one word"},
        {"wait screen MainMenu 0", "a time-out must be above 0"},
        {"wait log \"open", "unclosed quote"},
        {"wait log \"a\" soon", "bad time-out \"soon\""},
        {"after key A", "\"after\" needs milliseconds"},
        {"after 100", "\"after\" needs a command"},
        {"close", "\"close\" is followed by windows"},
        {"close windows soon", "\"close windows\" takes a time-out in milliseconds"},
        {"close windows 100 200", "unexpected \"200\""},
        {"shot now", "unexpected \"now\""},
        {"quit 0", "unexpected \"0\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<T_ScriptCommand> commands;
        std::string error;
        // The bad line is always the fourth: a comment, an empty line and a good command stand
        // before it. This shows that lines without a command still count in the line number.
        const std::string text = std::string("# a walk\n\nkey A\n") + c.line + "\nkey B\n";
        EXPECT_FALSE(ParseInputScript(text, commands, error));
        // A search from the back limited to position 0 matches only at the very start, so this is
        // a test for a prefix.
        EXPECT_EQ(error.rfind("line 4: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        // The good "key A" before the error stays in the list and the "key B" after it is not
        // reached. A caller must therefore go by the return value and not by whether the list
        // holds commands.
        EXPECT_EQ(commands.size(), 1u);
    }
}

// A loop is two commands that point at each other, so a run can jump from one to the other without
// searching. Since loops do not nest, one partner index is enough.
TEST(InputScriptGrammar, LoopsPairUpAndDoNotNest) {
    std::vector<T_ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(ParseInputScript("key A\nrepeat\nwait log begins 500\nclick 0.5 0.5\nuntil log \"a battle\" 9000\nquit\n",
                                 commands, error))
        << error;
    ASSERT_EQ(commands.size(), 6u);
    EXPECT_EQ(commands[1].op, E_ScriptOp::Repeat);
    EXPECT_EQ(commands[1].pair, 4u);
    EXPECT_EQ(commands[4].op, E_ScriptOp::Until);
    EXPECT_EQ(commands[4].pair, 1u);
    EXPECT_EQ(commands[4].text, "a battle");
    // The time-out of a loop is written on its "until" line and stored with that command; it
    // bounds the loop as a whole.
    EXPECT_EQ(commands[4].timeoutMs, 9000);
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"repeat\nkey A\n", "line 1: \"repeat\" without \"until\""},
        {"key A\nuntil log x\n", "line 2: \"until\" without \"repeat\""},
        {"repeat\nuntil log x\n", "line 2: an empty loop"},
        {"repeat\nkey A\nrepeat\nkey B\nuntil log x\n", "line 3: \"repeat\" inside a loop"},
        {"repeat\nkey A\nuntil x\n", "line 3: \"until\" is followed by log"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        commands.clear();
        EXPECT_FALSE(ParseInputScript(c.text, commands, error));
        // Compared as a prefix, so the message may go on after the reason, for instance with the
        // text of the refused line.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

// Names ignore case, and a name that is not known gives 0, which is how the last four rows are
// refused. "AA" shows that only a single letter or digit stands for itself, and "ALT" gives the
// left Alt key.
TEST(InputScriptGrammar, KeyNamesAreTheVirtualKeys) {
    const struct {
        const char* name;
        int vk;
    } cases[] = {
        {"A", 'A'},         {"z", 'Z'},         {"0", '0'},           {"9", '9'},           {"F1", VK_F1},
        {"f10", VK_F10},    {"F12", VK_F12},    {"ESCAPE", VK_ESCAPE}, {"Esc", VK_ESCAPE},   {"RETURN", VK_RETURN},
        {"SPACE", VK_SPACE}, {"TAB", VK_TAB},   {"BACK", VK_BACK},    {"LEFT", VK_LEFT},    {"RIGHT", VK_RIGHT},
        {"UP", VK_UP},      {"DOWN", VK_DOWN},  {"DELETE", VK_DELETE}, {"HOME", VK_HOME},   {"END", VK_END},
        {"SHIFT", VK_SHIFT}, {"CONTROL", VK_CONTROL}, {"ALT", VK_LMENU}, {"PAGEDOWN", VK_NEXT},
        {"", 0},            {"F13", 0},         {"AA", 0},            {"!", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ScriptKeyCode(c.name), c.vk) << c.name;
}

// Follows script time through a delay, a wait and typed text. Time counts from Start, so the turn
// at wall time 1200 is script time 200, when the delayed key goes down. The wait starts at 250,
// its 100 ms are over at 350, and the key goes up on the next turn, at 400.
TEST_F(InputScriptTest, CommandsRunOnePerFrameTurnAfterTheirDelays) {
    ASSERT_TRUE(script.LoadText("after 200 key down ESCAPE\n"
                                "wait ms 100\n"
                                "key up ESCAPE\n"
                                "type Hé!\n",
                                "timing.txt"));
    script.Start(1000);
    // Turns of 50 ms: the key goes down at 200; the wait begins a turn later and the key goes up a turn after it.
    Run(1000, 50, 40);
    ASSERT_TRUE(script.IsDone());
    EXPECT_FALSE(script.Failed());
    EXPECT_FALSE(host.ended);  // the end of a script leaves the game running
    // Two key messages and three characters. The accented letter counts once, because it arrives
    // as one byte of the code page and not as the two bytes it has in UTF-8.
    ASSERT_EQ(host.posted.size(), 5u);
    EXPECT_EQ(host.posted[0].msg, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(host.posted[0].wParam, static_cast<WPARAM>(VK_ESCAPE));
    EXPECT_EQ(host.posted[0].at, 200);
    EXPECT_EQ(host.posted[1].msg, static_cast<UINT>(WM_KEYUP));
    EXPECT_EQ(host.posted[1].at, 400);
    EXPECT_FALSE(host.held[VK_ESCAPE]);
    // Typed text is the game's code page, one character message a byte.
    for (std::size_t i = 2; i < 5; ++i) EXPECT_EQ(host.posted[i].msg, static_cast<UINT>(WM_CHAR));
    EXPECT_EQ(host.posted[2].wParam, static_cast<WPARAM>('H'));
    EXPECT_EQ(host.posted[3].wParam, static_cast<WPARAM>(0xE9));
    EXPECT_EQ(host.posted[4].wParam, static_cast<WPARAM>('!'));
    EXPECT_NE(LogText().find("Input script: timing.txt done"), std::string::npos) << LogText();
}

// A key and a click each stay down for a number of turns, not of milliseconds, so that a game that
// looks at its input once a frame sees them. With turns of 10 ms the gap between down and up is
// ten times the number of hold turns.
TEST_F(InputScriptTest, AKeyAndAClickStayDownForTheHoldTurnsAtTheirPixels) {
    ASSERT_TRUE(script.LoadText("key F5\nclick 0.5 0.25\nrpress 1 1\nwheel -240\n", "mouse.txt"));
    script.Start(0);
    script.Update(10);
    // Checked after a single turn: the key is down and has not yet been let go. A press and
    // release in one turn would fail here.
    EXPECT_TRUE(host.held[VK_F5]);
    Run(10, 10, 100);
    ASSERT_TRUE(script.IsDone());
    std::vector<UINT> messages;
    for (const T_Posted& p : host.posted) messages.push_back(p.msg);
    // A mouse command sends a move to its point first and its button message after that. The right
    // button is pressed and not released, so there is no message for its release, and the wheel
    // comes last.
    const std::vector<UINT> expected = {WM_KEYDOWN,   WM_KEYUP,    WM_MOUSEMOVE,   WM_LBUTTONDOWN, WM_LBUTTONUP,
                                        WM_MOUSEMOVE, WM_RBUTTONDOWN, WM_MOUSEWHEEL};
    ASSERT_EQ(messages, expected);
    EXPECT_EQ(host.posted[1].at - host.posted[0].at, CInputScript::kHoldTurns * 10);
    EXPECT_EQ(host.posted[4].at - host.posted[3].at, CInputScript::kHoldTurns * 10);
    // Normalised points become client pixels, the last pixel for 1.
    EXPECT_EQ(host.posted[2].lParam, MAKELPARAM(512, 192));
    EXPECT_EQ(host.posted[3].wParam, MK_LBUTTON);
    // The flags tell the buttons that are down after the event, so letting go of the only pressed
    // button leaves none. The press above carries its own button.
    EXPECT_EQ(host.posted[4].wParam, WPARAM{0});
    // A factor of 1 would give pixel 1024 of a width that ends at 1023, so it is held to the last
    // pixel: (1023, 767) on this client area.
    EXPECT_EQ(host.posted[5].lParam, MAKELPARAM(1023, 767));
    // The script ended with the button still down. The end of a script does not let go of what it
    // holds.
    EXPECT_TRUE(host.held[VK_RBUTTON]);
    // The wheel carries its delta in the high word, the held button and the screen point.
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(host.posted[7].wParam), -240);
    EXPECT_EQ(host.posted[7].wParam & 0xFFFF, MK_RBUTTON);
    // Wheel messages carry a screen point, unlike the other mouse messages. The pointer is still
    // at client (1023, 767), and the host's shift of (100, 50) makes it (1123, 817).
    EXPECT_EQ(host.posted[7].lParam, MAKELPARAM(1123, 817));
}

// Uses slow turns of 100 ms on purpose: if the second press came even a few turns after the first,
// the gap could outgrow the time in which two presses count as a double click.
TEST_F(InputScriptTest, ADoubleClickPressesTwiceInOneTurnAndReleasesAfterTheHoldTurns) {
    ASSERT_TRUE(script.LoadText("dclick 0.5 0.25\n", "double.txt"));
    script.Start(0);
    Run(0, 100, 20);
    ASSERT_TRUE(script.IsDone());
    std::vector<UINT> messages;
    for (const T_Posted& p : host.posted) messages.push_back(p.msg);
    const std::vector<UINT> expected = {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP};
    ASSERT_EQ(messages, expected);
    // The pointer comes a turn ahead; however slow the turns, both presses share one, so the
    // game's double-click time holds.
    EXPECT_EQ(host.posted[1].at - host.posted[0].at, 100);
    // The first release lies between the two presses in the list, so when these share a time it
    // has happened in the same turn as well. Only the last release waits for the hold turns.
    EXPECT_EQ(host.posted[1].at, host.posted[3].at);
    EXPECT_EQ(host.posted[4].at - host.posted[3].at, CInputScript::kHoldTurns * 100);
    for (const T_Posted& p : host.posted) EXPECT_EQ(p.lParam, MAKELPARAM(512, 192));
    EXPECT_FALSE(host.held[VK_LBUTTON]);
}

// A tap differs from a click and a plain key in that it has no hold turns. The mouse tap still
// gives the pointer one turn of its own before the press, so the move and the press are 100 ms
// apart here while the press and the release share a time.
TEST_F(InputScriptTest, ATapPressesAndReleasesInOneTurn) {
    // A click a turn after the pointer came, and a key, each let go in the turn it went down.
    ASSERT_TRUE(script.LoadText("tap 0.5 0.25\nkey tap ESCAPE\n", "tap.txt"));
    script.Start(0);
    Run(0, 100, 20);
    ASSERT_TRUE(script.IsDone());
    std::vector<UINT> messages;
    for (const T_Posted& p : host.posted) messages.push_back(p.msg);
    const std::vector<UINT> expected = {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_KEYDOWN, WM_KEYUP};
    ASSERT_EQ(messages, expected);
    EXPECT_EQ(host.posted[1].at - host.posted[0].at, 100);
    EXPECT_EQ(host.posted[2].at, host.posted[1].at);
    EXPECT_EQ(host.posted[4].at, host.posted[3].at);
    EXPECT_EQ(host.posted[1].lParam, MAKELPARAM(512, 192));
    EXPECT_EQ(host.posted[3].wParam, WPARAM{VK_ESCAPE});
    EXPECT_FALSE(host.held[VK_ESCAPE]);
    EXPECT_FALSE(host.held[VK_LBUTTON]);
}

// "close windows" presses Escape once per open window, a press at a time with the screen asked
// again in between, and none when nothing is open (there it would open the campaign menu); windows
// that will not close fail the run after the time-out.
TEST_F(InputScriptTest, CloseWindowsPressesEscapeOncePerOpenWindowAndNeverWithNoneOpen) {
    const struct {
        int open;
        bool closes;  // false: the windows stay whatever is pressed
        int presses;
        bool failed;
    } cases[] = {{0, true, 0, false}, {1, true, 1, false}, {3, true, 3, false}, {2, false, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.open);
        // Each case gets its own host and script, which hide the ones of the fixture. Posted
        // messages and held keys of an earlier case would otherwise spoil the counts.
        FakeHost host;
        CInputScript script{&host};
        host.script = &script;
        host.openWindows = c.open;
        ASSERT_TRUE(script.LoadText("close windows 2000\nkey A\n", "close.txt"));
        script.Start(0);
        DWORD now = 0;
        // 400 turns of 20 ms are 8000 ms, well past the time-out of 2000 ms, so a script that is
        // not done by then is stuck.
        for (int i = 0; i < 400 && !script.IsDone(); ++i) {
            // The host closes a window whenever Escape is let go. For windows that must stay, the
            // count is put back before the next turn, so the script finds as many open as before
            // and has to press again.
            if (!c.closes && host.openWindows < c.open) host.openWindows = c.open;
            script.Update(now += 20);
        }
        ASSERT_TRUE(script.IsDone());
        EXPECT_EQ(script.Failed(), c.failed);
        int downs = 0, ups = 0;
        for (const T_Posted& p : host.posted) {
            // The "key A" that follows would otherwise be counted with the Escapes.
            if (p.wParam != VK_ESCAPE) continue;
            downs += p.msg == WM_KEYDOWN;
            ups += p.msg == WM_KEYUP;
        }
        EXPECT_EQ(ups, downs) << "no Escape is left down";
        EXPECT_FALSE(host.held[VK_ESCAPE]);
        if (c.failed) {
            // The exact number depends on how many presses fit into the time-out, so the check
            // asks just for more than one: the script tries again after a press that changed
            // nothing.
            EXPECT_GT(downs, 1);
            EXPECT_EQ(host.exitCode, CInputScript::kExitScriptFailed);
        } else {
            EXPECT_EQ(downs, c.presses);
            EXPECT_EQ(host.openWindows, 0);
            // The command after it ran: the script went on to its key.
            ASSERT_FALSE(host.posted.empty());
            // The last message is the release of the key, whose parameter is the same key code as
            // its press.
            EXPECT_EQ(host.posted.back().wParam, WPARAM{'A'});
        }
    }
}

// A named point is looked up when its command runs, since an army may have moved after the script
// was loaded. The last command names a territory that the host does not show: the lookup is
// recorded, nothing is posted for it and the run fails.
TEST_F(InputScriptTest, APointCanNameATerritoryOrItsArmyFoundWhenTheCommandRuns) {
    ASSERT_TRUE(script.LoadText("press army 7\nrelease territory 7\npress army 7 +0.25 -0.125\nclick territory 8\n",
                                "aim.txt"));
    script.Start(0);
    Run(0, 10, 100);
    ASSERT_TRUE(script.IsDone());
    EXPECT_TRUE(script.Failed());
    const std::vector<std::pair<E_ScriptTarget, int>> asked = {{E_ScriptTarget::Army, 7},
                                                               {E_ScriptTarget::Territory, 7},
                                                               {E_ScriptTarget::Army, 7},
                                                               {E_ScriptTarget::Territory, 8}};
    // Four lookups for four commands, in order. The offset in the third command is not part of the
    // question; the script adds it to the answer.
    EXPECT_EQ(host.located, asked);
    // The army's and the territory's places as pixels, then a point beside the army; territory 8
    // is not in view and posts nothing.
    ASSERT_EQ(host.posted.size(), 6u);
    EXPECT_EQ(host.posted[1].msg, static_cast<UINT>(WM_LBUTTONDOWN));
    // The army is at (0.25, 0.375), so the pixel is 0.25 * 1024 = 256 and 0.375 * 768 = 288.
    EXPECT_EQ(host.posted[1].lParam, MAKELPARAM(256, 288));
    EXPECT_EQ(host.posted[3].msg, static_cast<UINT>(WM_LBUTTONUP));
    EXPECT_EQ(host.posted[3].lParam, MAKELPARAM(256, 384));
    EXPECT_EQ(host.posted[5].msg, static_cast<UINT>(WM_LBUTTONDOWN));
    // The offset is added in the same 0 to 1 scale, before the change to pixels: 0.25 + 0.25 = 0.5
    // gives 512, and 0.375 - 0.125 = 0.25 gives 192.
    EXPECT_EQ(host.posted[5].lParam, MAKELPARAM(512, 192));
    EXPECT_EQ(host.exitCode, CInputScript::kExitScriptFailed);
    EXPECT_NE(LogText().find("territory 8 is not in view"), std::string::npos) << LogText();
}

// A number after the territory picks one of several armies standing in it. The first three
// commands find theirs and the fourth asks for an army that is not there, which ends the script as
// failed.
TEST_F(InputScriptTest, APointCanNameThePlayersKthArmyInATerritory) {
    ASSERT_TRUE(script.LoadText("press army 7 2\nmove army 7 1\nrelease army 7\nclick army 7 3\n", "merge.txt"));
    script.Start(0);
    Run(0, 10, 100);
    ASSERT_TRUE(script.IsDone());
    EXPECT_TRUE(script.Failed());
    // "army 7" alone asks for the default (0); the third army is not there.
    EXPECT_EQ(host.indexes, (std::vector<int>{2, 1, 0, 3}));
    ASSERT_GE(host.posted.size(), 4u);
    EXPECT_EQ(host.posted[1].msg, static_cast<UINT>(WM_LBUTTONDOWN));
    // The second army is to the right of the first at the same height: 0.5 * 1024 = 512 and 0.375
    // * 768 = 288. The move that follows goes back to the first one at 256.
    EXPECT_EQ(host.posted[1].lParam, MAKELPARAM(512, 288));
    EXPECT_EQ(host.posted[2].msg, static_cast<UINT>(WM_MOUSEMOVE));
    EXPECT_EQ(host.posted[2].lParam, MAKELPARAM(256, 288));
    EXPECT_EQ(host.posted.back().msg, static_cast<UINT>(WM_LBUTTONUP));
    EXPECT_EQ(host.posted.back().lParam, MAKELPARAM(256, 288));
    EXPECT_NE(LogText().find("the player's army 3 in territory 7 is not in view"), std::string::npos) << LogText();
}

// In a battle a point can name the player's K-th unit of a type; one that is not in view (or not
// there) fails the run with its type and place.
TEST_F(InputScriptTest, APointCanNameThePlayersKthUnitOfATypeInABattle) {
    ASSERT_TRUE(script.LoadText("click unit 7 2\nrclick unit 7 +0.25 -0.125\nclick unit 7 3\n", "units.txt"));
    script.Start(0);
    Run(0, 10, 100);
    ASSERT_TRUE(script.IsDone());
    EXPECT_TRUE(script.Failed());
    const std::vector<std::pair<E_ScriptTarget, int>> asked = {
        {E_ScriptTarget::Unit, 7}, {E_ScriptTarget::Unit, 7}, {E_ScriptTarget::Unit, 7}};
    EXPECT_EQ(host.located, asked);
    // No place given is passed on as 0, even when an offset follows: "+0.25" is recognised by its
    // sign and is not taken for a place.
    EXPECT_EQ(host.indexes, (std::vector<int>{2, 0, 3}));
    ASSERT_GE(host.posted.size(), 4u);
    EXPECT_EQ(host.posted[1].msg, static_cast<UINT>(WM_LBUTTONDOWN));
    // The second unit is at (0.5, 0.5). A unit is not raised as an army is, so the height is 0.5 *
    // 768 = 384.
    EXPECT_EQ(host.posted[1].lParam, MAKELPARAM(512, 384));
    EXPECT_EQ(host.posted[4].msg, static_cast<UINT>(WM_RBUTTONDOWN));
    // From the first unit at (0.25, 0.5) the offset leads to (0.5, 0.375), which is pixel (512,
    // 288).
    EXPECT_EQ(host.posted[4].lParam, MAKELPARAM(512, 288));
    EXPECT_NE(LogText().find("the player's unit 3 of type 7 is not in view"), std::string::npos) << LogText();
}

// A ground point is asked for by its metres from the selection's centre; one out of view fails.
TEST_F(InputScriptTest, APointCanNameTheGroundBesideTheSelection) {
    ASSERT_TRUE(script.LoadText("rclick ground +8 -12\n", "ground.txt"));
    script.Start(0);
    Run(0, 10, 100);
    ASSERT_TRUE(script.IsDone());
    EXPECT_TRUE(script.Failed());
    // Ground has no id or place, so the two numbers travel in the same parameters: the first metre
    // value as the id and the second as the index. The host refuses this one because 8 is not its
    // known id 7.
    EXPECT_EQ(host.located, (std::vector<std::pair<E_ScriptTarget, int>>{{E_ScriptTarget::Ground, 8}}));
    EXPECT_EQ(host.indexes, (std::vector<int>{-12}));
    EXPECT_NE(LogText().find("the ground 8, -12 metres from the selection is not in view"), std::string::npos)
        << LogText();
}

// A building is asked for by its place by nearness to the selection; one out of view fails.
TEST_F(InputScriptTest, APointCanNameTheKthNearestBuildingWithRoom) {
    ASSERT_TRUE(script.LoadText("rclick building 2 +0.25 -0.125\nrclick building 3\n", "buildings.txt"));
    script.Start(0);
    Run(0, 10, 100);
    ASSERT_TRUE(script.IsDone());
    EXPECT_TRUE(script.Failed());
    // The id is 0 for a building, as its place by nearness goes in the index.
    EXPECT_EQ(host.located, (std::vector<std::pair<E_ScriptTarget, int>>{{E_ScriptTarget::Building, 0},
                                                                          {E_ScriptTarget::Building, 0}}));
    EXPECT_EQ(host.indexes, (std::vector<int>{2, 3}));
    ASSERT_GE(host.posted.size(), 2u);
    EXPECT_EQ(host.posted[1].msg, static_cast<UINT>(WM_RBUTTONDOWN));
    // The building at (0.5, 0.5) with its offset gives (0.75, 0.375), which is pixel (768, 288).
    EXPECT_EQ(host.posted[1].lParam, MAKELPARAM(768, 288));
    EXPECT_NE(LogText().find("building 3 by nearness to the selection is not in view"), std::string::npos) << LogText();
}

// Covers both sides of a wait: nothing moves on while the screen is missing, and the rest runs
// once it shows. It also shows that "quit" ends the run itself, unlike a script that simply
// reaches its last line.
TEST_F(InputScriptTest, AWaitForAScreenEndsWhenItShowsAndTheScriptQuitsWithCodeZero) {
    ASSERT_TRUE(script.LoadText("wait screen MainMenu 5000\nshot\nquit\nkey A\n", "menu.txt"));
    script.Start(0);
    // 20 turns of 100 ms take 2000 ms, less than the 5000 ms of the wait, so the script must still
    // be waiting and not failed.
    DWORD now = Run(0, 100, 20);
    EXPECT_FALSE(script.IsDone());
    EXPECT_TRUE(host.posted.empty());
    host.screen = "MainMenu";
    // Goes on from the wall time reached above, so the clock of the script does not jump or run
    // backwards between the two parts.
    now = Run(now, 100, 10);
    EXPECT_TRUE(script.IsDone());
    EXPECT_FALSE(script.Failed());
    EXPECT_EQ(host.shots, 1);
    EXPECT_TRUE(host.ended);
    EXPECT_EQ(host.exitCode, 0);
    EXPECT_TRUE(host.posted.empty());  // nothing after quit
    EXPECT_NE(LogText().find("Input script: menu.txt line 3: quit"), std::string::npos) << LogText();
}

TEST_F(InputScriptTest, AWaitThatTimesOutEndsTheRunWithAnExitCodeAndALogLine) {
    const struct {
        const char* text;
        const char* line;
    } cases[] = {
        {"key A\nwait screen Settings 2000\nkey B\n",
         "Input script: late.txt line 2: screen \"Settings\" not shown within 2000 ms (on show: \"MainMenu\")"},
        {"wait log never written 2000\n", "Input script: late.txt line 1: no log line with \"never written\" within 2000 ms"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Clears the messages and results of the previous case. The object is assigned to and not
        // replaced, so pointers to it stay good.
        host = FakeHost{};
        host.script = &script;
        host.screen = "MainMenu";
        CInputScript late(&host);
        host.script = &late;
        ASSERT_TRUE(late.LoadText(c.text, "late.txt"));
        late.Start(0);
        DWORD now = 0;
        std::int64_t failedAt = -1;
        // 200 turns of 50 ms give 10000 ms, enough for the wait of 2000 ms to run out with room to
        // spare.
        for (int i = 0; i < 200 && !late.IsDone(); ++i) {
            late.Update(now += 50);
            if (late.IsDone()) failedAt = late.GetScriptTime();
        }
        EXPECT_TRUE(late.Failed());
        EXPECT_TRUE(host.ended);
        EXPECT_EQ(host.exitCode, CInputScript::kExitScriptFailed);
        EXPECT_GE(failedAt, 2000);
        // The upper limit leaves a few turns of 50 ms beyond the time-out. The first case needs
        // them, because its "key A" takes turns before the wait begins and starts counting.
        EXPECT_LE(failedAt, 2200);
        EXPECT_NE(LogText().find(c.line), std::string::npos) << LogText();
    }
}

// A wait has two limits. Script time grows by a bounded step per turn, so one long frame cannot
// use the wait up; wall time is the second limit, so that very slow frames cannot stretch the wait
// without end.
TEST_F(InputScriptTest, ALongFrameUsesNoWaitButWallTimeBoundsIt) {
    ASSERT_TRUE(script.LoadText("wait screen Loaded 10000\n", "load.txt"));
    script.Start(0);
    // A 20-second load inside one frame counts one clamped step.
    script.Update(20000);
    // 20000 ms passed on the wall, twice the time-out, but the script's clock moved on by a single
    // largest step, and the wait is still open.
    EXPECT_EQ(script.GetScriptTime(), CInputScript::kMaxTurnStepMs);
    EXPECT_FALSE(script.IsDone());
    // Frames that come minutes apart: the wall bound ends the wait.
    DWORD now = 20000;
    while (!script.IsDone() && now < 200000) script.Update(now += 30000);
    EXPECT_TRUE(script.Failed());
    EXPECT_LT(script.GetScriptTime(), 10000);
    // The wait may last twice its time-out plus a fixed slack in wall time. For 10000 ms that is
    // 20000 ms plus the slack, and it must not have ended before that. The script time checked
    // above shows that the first limit was not the cause.
    EXPECT_GE(now, 2u * 10000 + CInputScript::kWallSlackMs);
    EXPECT_EQ(host.exitCode, CInputScript::kExitScriptFailed);
}

// A log wait reads on from where the previous one stopped, so two equal waits need two lines.
// Without this the second would be met at once by the line that ended the first.
TEST_F(InputScriptTest, AWaitForTheLogSeesLinesSinceThePreviousWait) {
    ZR_LOG(LOG_LEVEL_NORMAL, "Test", "written before the start");
    ASSERT_TRUE(script.LoadText("wait log battle begins 1000\n"
                                "wait log battle begins 1000\n",
                                "log.txt"));
    script.Start(0);
    script.Update(10);
    // The index of the command that runs next. It stays at 0 as long as the first wait is open and
    // tells, better than the done flag, which of the two waits the script is in.
    EXPECT_EQ(script.GetNextCommand(), 0u);
    ZR_LOG(LOG_LEVEL_NORMAL, "Test", "the battle begins now");
    script.Update(20);
    EXPECT_EQ(script.GetNextCommand(), 1u);
    // The second wait does not see the line the first one took.
    Run(20, 10, 50);
    EXPECT_FALSE(script.IsDone());
    ZR_LOG(LOG_LEVEL_NORMAL, "Test", "the battle begins again");
    Run(520, 10, 5);
    EXPECT_TRUE(script.IsDone());
    EXPECT_FALSE(script.Failed());

    // Lines before the start are not the script's.
    CInputScript early(&host);
    // The text it waits for is in the log file, but it was logged before this script started. The
    // wait has to miss it and run into its time-out of 100 ms.
    ASSERT_TRUE(early.LoadText("wait log before the start 100\n", "early.txt"));
    early.Start(0);
    for (DWORD now = 0; now < 1000 && !early.IsDone(); now += 10) early.Update(now);
    EXPECT_TRUE(early.Failed());
}

// The loop's text is watched for the whole time the loop runs and not just when its last line is
// reached. The script can therefore leave a loop in which a wait would otherwise hold it for up to
// 5000 ms.
TEST_F(InputScriptTest, ALoopRunsUntilItsTextIsLoggedEvenInTheMiddleOfAWait) {
    ASSERT_TRUE(script.LoadText("repeat\n"
                                "wait log turn begins 5000\n"
                                "key A\n"
                                "until log \"battle window\" 60000\n"
                                "key B\n",
                                "loop.txt"));
    script.Start(0);
    DWORD now = Run(0, 10, 5);
    // Counts presses only, so a key that went down and up is counted once. It reads the host's
    // whole list, so the counts grow over the test.
    const auto keyDowns = [&](int vk) {
        int count = 0;
        for (const T_Posted& p : host.posted) count += p.msg == WM_KEYDOWN && p.wParam == static_cast<WPARAM>(vk);
        return count;
    };
    for (int turn = 1; turn <= 3; ++turn) {
        ZR_LOG(LOG_LEVEL_NORMAL, "Test", "the turn begins");
        now = Run(now, 10, 20);
        // One logged line lets the loop go round once. The 20 turns would be enough for more
        // rounds, so an equal count shows that the same line is not taken twice.
        EXPECT_EQ(keyDowns('A'), turn);
    }
    // The text ends the loop while its wait still waits; the script goes on after it.
    EXPECT_EQ(keyDowns('B'), 0);
    ZR_LOG(LOG_LEVEL_NORMAL, "Test", "the battle window shows");
    Run(now, 10, 20);
    // The third wait was still open when the loop's text came. The count stays at 3 because the
    // loop is left from that wait, without running the key command behind it.
    EXPECT_EQ(keyDowns('A'), 3);
    EXPECT_EQ(keyDowns('B'), 1);
    EXPECT_TRUE(script.IsDone());
    EXPECT_FALSE(script.Failed());

    // Without its text the loop fails at its time-out, whatever its waits do.
    CInputScript endless(&host);
    ASSERT_TRUE(endless.LoadText("repeat\nwait ms 100\nkey A\nuntil log never 2000\n", "endless.txt"));
    endless.Start(0);
    for (DWORD at = 0; at < 10000 && !endless.IsDone(); at += 50) endless.Update(at);
    EXPECT_TRUE(endless.Failed());
    EXPECT_EQ(host.exitCode, CInputScript::kExitScriptFailed);
    EXPECT_NE(LogText().find("Input script: endless.txt line 4: no log line with \"never\" within 2000 ms of the loop"),
              std::string::npos)
        << LogText();
}

// When a loop ends, the log position for the next wait is set just behind the loop's own text, and
// not at the end of the file. Lines logged while the last key was still being held are kept for
// the next wait, and lines before the text are left behind.
TEST_F(InputScriptTest, AWaitAfterALoopSeesWhatWasLoggedAfterTheLoopsTextButNotBefore) {
    // The loop's text comes while a key is still down, and the line the next wait is for comes
    // before the key is up and the loop ends.
    struct Case {
        const char* waitFor;
        bool found;
    };
    for (const Case& c : {Case{"after the end", true}, Case{"before the end", false}}) {
        SCOPED_TRACE(c.waitFor);
        // No script is attached to this host, so its messages all carry the time -1. The checks
        // below count messages and do not use times.
        FakeHost local;
        CInputScript s(&local);
        ASSERT_TRUE(s.LoadText(std::string("repeat\nkey A\nuntil log \"the end\" 60000\nwait log \"") + c.waitFor +
                                   "\" 500\nkey B\n",
                               "after.txt"));
        s.Start(0);
        s.Update(10);  // key A goes down
        // All three lines arrive between two turns, while the key is down. The loop ends at the
        // second of them; a wait for the third is then met at once, while a wait for the first
        // finds nothing and fails after 500 ms.
        ZR_LOG(LOG_LEVEL_NORMAL, "Test", "before the end");
        ZR_LOG(LOG_LEVEL_NORMAL, "Test", "the end");
        ZR_LOG(LOG_LEVEL_NORMAL, "Test", "after the end");
        for (DWORD at = 20; at < 5000 && !s.IsDone(); at += 10) s.Update(at);
        EXPECT_TRUE(s.IsDone());
        EXPECT_EQ(s.Failed(), !c.found);
        int keyB = 0;
        for (const T_Posted& p : local.posted) keyB += p.msg == WM_KEYDOWN && p.wParam == static_cast<WPARAM>('B');
        // "key B" stands behind the wait, so it runs once if the wait was met and not at all if it
        // failed.
        EXPECT_EQ(keyB, c.found ? 1 : 0);
    }
}

TEST_F(InputScriptTest, ABadScriptOrAFailedShotEndsTheRun) {
    // The run is ended by the loading itself, before Start is called. One bad line refuses the
    // whole script, including the good "key A" before it.
    EXPECT_FALSE(script.LoadText("key A\nkey NOPE\n", "bad.txt"));
    EXPECT_TRUE(host.ended);
    EXPECT_EQ(host.exitCode, CInputScript::kExitScriptFailed);
    EXPECT_NE(LogText().find("Input script: bad.txt line 2: unknown key \"NOPE\" in \"key NOPE\""), std::string::npos)
        << LogText();
    // Starting and updating a refused script is allowed and does nothing, so a caller need not
    // guard its frame loop against one.
    script.Start(0);
    script.Update(10);
    EXPECT_TRUE(host.posted.empty());  // a refused script runs nothing

    // A host of its own, because the first one already holds the failure code and would make the
    // check below pass by itself.
    FakeHost missingHost;
    CInputScript missing(&missingHost);
    EXPECT_FALSE(missing.Load((dir.Path() / "none.txt").string()));
    EXPECT_EQ(missingHost.exitCode, CInputScript::kExitScriptFailed);
    EXPECT_NE(LogText().find("Input script: cannot read"), std::string::npos);

    FakeHost shotHost;
    // The screenshot is tried and reported as not saved, which ends the run like a wait that timed
    // out.
    shotHost.shotWorks = false;
    CInputScript shot(&shotHost);
    ASSERT_TRUE(shot.LoadText("shot\n", "shot.txt"));
    shot.Start(0);
    shot.Update(10);
    EXPECT_TRUE(shot.Failed());
    EXPECT_EQ(shotHost.exitCode, CInputScript::kExitScriptFailed);
}

// ---- Whole runs --------------------------------------------------------------------------------

using namespace gamerun;

// Runs the game headless in the current folder with the arguments; its exit code, -1000 when it
// did not exit.
int RunGameWith(const std::vector<std::string>& args) {
    // The child inherits the current folder, so the game finds the settings and scripts a test has
    // written there and leaves its log in the same place.
    const pid_t pid = fork();
    if (pid == 0) {
        // Set in the child, so the environment of the test process and of later tests is left
        // alone.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("ZRHAB_NO_MESSAGEBOX", "1", 1);
        std::vector<std::string> words = {ZRHAB_GAME_BINARY};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // These are pointers into the strings, so they are taken after the last word has been
        // added: a growing list would move the strings and leave the pointers dangling.
        for (std::string& word : words) argv.push_back(word.data());
        // execv finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when the game could not be started. _exit leaves at once, so the copy of
        // the test program does not go on to run tests or write its buffered output a second time;
        // the parent sees 127.
        _exit(127);
    }
    int status = 0;
    // Blocks until the game has ended and has no time limit of its own. A game that never stopped
    // would hang the tests, which is why the configuration carries a limit on the run.
    waitpid(pid, &status, 0);
    // An exit code lies between 0 and 255, so -1000 for a game ended by a signal cannot be
    // confused with one.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1000;
}

// From the main menu's Settings button to the settings hub, one screen on with the arrows, and out.
constexpr const char* kMenuWalk =
    "# from the main menu into the settings and one screen on\n"
    "wait screen MainMenu 60000\n"
    "click 0.5 0.625\n"
    "wait screen Settings 20000\n"
    "after 100 click 0.5 0.53\n"
    "wait screen GameAudio 20000\n"
    "quit\n";

// Starts the real game in a folder with a copy of its data. A script, the configuration and the
// log are plain relative names, so they depend on the current folder, which the game shares with
// the test.
class InputScriptRunTest : public ::testing::Test {
protected:
    void SetUp() override { CopyGameData(); }
    // The shipped settings with a backstop: a script that goes wrong still ends the game.
    static void WriteConfig(const std::string& script) {
        // The script's name is put in quotes, as the value in the file is a text and the one
        // before it a number.
        testsupport::WriteFile("ZRHab - config.ini", ConfigWith({{"EXECUTION_TIME", "180000"},
                                                                   {"INPUT_SCRIPT", "\"" + script + "\""}}));
    }
    testsupport::ScopedTempDir dir;
};

TEST_F(InputScriptRunTest, TheSettingsScriptWalksTheMenusAndQuitsWithCodeZero) {
    testsupport::WriteFile("walk.txt", kMenuWalk);
    WriteConfig("walk.txt");
    EXPECT_EQ(RunGameWith({}), 0);
    const std::string log = testsupport::ReadFile("AppLog.txt");
    const char* const inOrder[] = {"Input script: walk.txt, 6 commands", "MainLoop : Main loop running",
                                   "Input script: walk.txt line 7: quit", "MainLoop : Main loop finished",
                                   "CommonGlobalRelease : Common global release complete!"};
    std::size_t at = 0;
    for (const char* text : inOrder) {
        const std::size_t found = log.find(text, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << text << "\n" << log;
        at = found;
    }
}

TEST_F(InputScriptRunTest, TheCommandLineScriptWinsAndAWaitThatTimesOutFailsTheRun) {
    testsupport::WriteFile("walk.txt", kMenuWalk);
    // The first wait is met in the main menu. The second names a screen that is not shown and
    // gives up after 1500 ms, so the "quit" behind it, which would give code 0, is not reached.
    testsupport::WriteFile("late.txt", "wait screen MainMenu 60000\nwait screen NoSuchScreen 1500\nquit\n");
    WriteConfig("walk.txt");
    EXPECT_EQ(RunGameWith({"--input-script", "late.txt"}), CInputScript::kExitScriptFailed);
    const std::string log = testsupport::ReadFile("AppLog.txt");
    EXPECT_NE(log.find("Input script: late.txt line 2: screen \"NoSuchScreen\" not shown within 1500 ms"),
              std::string::npos)
        << log;
    // The settings still name the other script. Its name must not turn up anywhere in the log: it
    // is replaced by the one on the command line and not run before or after it.
    EXPECT_EQ(log.find("walk.txt"), std::string::npos);
    // A failed script still takes the game through its normal shutdown. A process that was simply
    // cut off would not write this line.
    EXPECT_NE(log.find("CommonGlobalRelease : Common global release complete!"), std::string::npos);
}

TEST_F(InputScriptRunTest, ABadLineEndsTheGameBeforeItsLoopRuns) {
    // The first line is good and the key name on the second does not exist. The whole text is
    // parsed before a command runs, so the mistake is reported at once and not after the main menu
    // has shown.
    testsupport::WriteFile("typo.txt", "wait screen MainMenu\nkey RIGTH\n");
    WriteConfig("typo.txt");
    EXPECT_EQ(RunGameWith({}), CInputScript::kExitScriptFailed);
    const std::string log = testsupport::ReadFile("AppLog.txt");
    EXPECT_NE(log.find("Input script: typo.txt line 2: unknown key \"RIGTH\""), std::string::npos) << log;
    EXPECT_NE(log.find("CommonGlobalRelease : Common global release complete!"), std::string::npos);
}

}  // namespace
