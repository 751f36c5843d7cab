/*
 * Turns a text script into a list of commands and plays them into the game as posted window
 * messages and held key states. ParseInputScript checks the whole text and pairs the loops before
 * anything runs; Start then needs a successful load, and Update must be called once a turn. Update
 * advances the script's clock, handles the loop's end and calls Run until it reports the command
 * finished, when NextCommand moves on. Log lines arrive through OnLogLine and are shared with
 * waits and loops under m_logMutex. Window, camera and game objects are reached through the host,
 * and a failure ends the run through Fail.
 */
#include "Shell/InputScript.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "Engine/Render/Camera.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/SceneManager.h"
#include "Manager/CampaignServices.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/MANArmy.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Platform/Win32/CodePage.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Rts/BaseUnit.h"
#include "Rts/Building.h"
#include "Rts/Mapa.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"
#include "Services/Log.h"
#include "Shell/Control.h"
#include "Shell/GameStateManager.h"
#include "Shell/GameStateMenu.h"
#include "Shell/MainLoop.h"

namespace {

// Campaign territories are numbered from 1.
constexpr int kLastTerritory = 600;
// The battle's unit types run 0..42.
constexpr int kLastUnitType = 42;
// A ground point lies at most this many metres from the selection's centre.
constexpr int kGroundReach = 500;
// No territory holds more of one player's armies than this.
constexpr int kLastArmyPlace = 99;
// A building is aimed at this far over its foot: its walls, not the grass before it.
constexpr float kBuildingStoreyMetres = 2.5f;

// Names must be written in capitals: EqualsUpper raises the script's word and not the table's.
// Several names may share a code, such as ESC and ESCAPE.
struct T_KeyName {
    const char* name;
    int vk;
};

// Letters and digits are their own codes; the rest by name.
constexpr T_KeyName kKeyNames[] = {
    {"ESCAPE", VK_ESCAPE},     {"ESC", VK_ESCAPE},      {"RETURN", VK_RETURN},    {"ENTER", VK_RETURN},
    {"SPACE", VK_SPACE},       {"TAB", VK_TAB},         {"BACK", VK_BACK},        {"BACKSPACE", VK_BACK},
    {"LEFT", VK_LEFT},         {"RIGHT", VK_RIGHT},     {"UP", VK_UP},            {"DOWN", VK_DOWN},
    {"INSERT", VK_INSERT},     {"DELETE", VK_DELETE},   {"HOME", VK_HOME},        {"END", VK_END},
    {"PRIOR", VK_PRIOR},       {"PAGEUP", VK_PRIOR},    {"NEXT", VK_NEXT},        {"PAGEDOWN", VK_NEXT},
    {"SHIFT", VK_SHIFT},       {"CONTROL", VK_CONTROL}, {"CTRL", VK_CONTROL},     {"MENU", VK_MENU},
    {"ALT", VK_LMENU},         {"LSHIFT", VK_LSHIFT},   {"RSHIFT", VK_RSHIFT},    {"LCONTROL", VK_LCONTROL},
    {"RCONTROL", VK_RCONTROL}, {"LMENU", VK_LMENU},     {"RMENU", VK_RMENU},      {"PAUSE", VK_PAUSE},
    {"CAPITAL", VK_CAPITAL},   {"SNAPSHOT", VK_SNAPSHOT}, {"NUMLOCK", VK_NUMLOCK}, {"SCROLL", VK_SCROLL},
    {"MULTIPLY", VK_MULTIPLY}, {"ADD", VK_ADD},         {"SUBTRACT", VK_SUBTRACT}, {"DECIMAL", VK_DECIMAL},
    {"DIVIDE", VK_DIVIDE},     {"F1", VK_F1},           {"F2", VK_F2},            {"F3", VK_F3},
    {"F4", VK_F4},             {"F5", VK_F5},           {"F6", VK_F6},            {"F7", VK_F7},
    {"F8", VK_F8},             {"F9", VK_F9},           {"F10", VK_F10},          {"F11", VK_F11},
    {"F12", VK_F12},
};

// Longest time a script may name, an hour: a larger number is a typo.
constexpr int kMaxScriptMs = 3600000;

// Compares without regard to case, provided upper is already in capitals. "Key" matches "KEY";
// "ke" fails inside the loop and "keys" fails the length test at the end. The cast to unsigned
// char is needed because toupper is undefined for negative values, which bytes above 127 can be.
bool EqualsUpper(std::string_view text, const char* upper) {
    std::size_t i = 0;
    for (; upper[i] != '\0'; ++i)
        if (i >= text.size() || std::toupper(static_cast<unsigned char>(text[i])) != upper[i]) return false;
    return i == text.size();
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The next blank-separated word from at; at moves past it. Empty at the end.
std::string_view NextWord(std::string_view line, std::size_t& at) {
    while (at < line.size() && IsBlank(line[at])) ++at;
    const std::size_t begin = at;
    while (at < line.size() && !IsBlank(line[at])) ++at;
    // At the end of the line this is an empty view, which callers take as "no more words".
    return line.substr(begin, at - begin);
}

std::string_view Rest(std::string_view line, std::size_t at) {
    while (at < line.size() && IsBlank(line[at])) ++at;
    std::size_t end = line.size();
    while (end > at && IsBlank(line[end - 1])) --end;
    return line.substr(at, end - at);
}

// The whole word must be a number: "12ms" is refused because parsing stops before the end.
// from_chars does not accept a leading plus, so it is stepped over. On false, value may already
// have changed ("12ms" leaves 12 in it), so callers must go by the result.
bool ParseInt(std::string_view word, int& value) {
    if (word.empty()) return false;
    const char* end = word.data() + word.size();
    const auto result = std::from_chars(word.data() + (word[0] == '+' ? 1 : 0), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

bool ParseMs(std::string_view word, int& value) { return ParseInt(word, value) && value >= 0 && value <= kMaxScriptMs; }

// strtof needs a terminated string, which a view into the script is not, hence the copy; the
// length limit keeps that copy short. The finite test refuses "nan", which would pass both range
// comparisons. value is written on success alone.
bool ParseUnit(std::string_view word, float& value) {
    if (word.empty() || word.size() > 32) return false;
    const std::string text(word);
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(v) || v < 0.0f || v > 1.0f) return false;
    value = v;
    return true;
}

// A signed window fraction, -1..+1, written with its sign.
bool ParseOffset(std::string_view word, float& value) {
    // The sign is required, as it is what tells an offset from a place number: "+0.25" gives 0.25,
    // "-0.25" gives -0.25, and "0.25" is refused. A lone sign fails the size test.
    if (word.size() < 2 || (word[0] != '+' && word[0] != '-')) return false;
    float magnitude = 0.0f;
    if (!ParseUnit(word.substr(1), magnitude)) return false;
    value = word[0] == '-' ? -magnitude : magnitude;
    return true;
}

// "TEXT [TIMEOUT]" of the waits: a last word that is a number is the time-out; a quoted text
// keeps its own numbers.
bool ParseWaitArgument(std::string_view rest, T_ScriptCommand& command, std::string& why) {
    // Set first, so a wait without a time-out of its own keeps the default. Unquoted "Loading done
    // 5000" gives the text "Loading done" and 5000 ms, while "Loading 5s" stays whole because its
    // last word is not a number.
    command.timeoutMs = CInputScript::kDefaultTimeoutMs;
    if (!rest.empty() && rest.front() == '"') {
        const std::size_t close = rest.find('"', 1);
        if (close == std::string_view::npos) {
            why = "unclosed quote";
            return false;
        }
        // The next quote ends the text; there is no escape for a quote inside it. Blanks between
        // the quotes are kept as written.
        command.text = std::string(rest.substr(1, close - 1));
        std::size_t at = close + 1;
        const std::string_view timeout = NextWord(rest, at);
        if (!timeout.empty() && !ParseMs(timeout, command.timeoutMs)) {
            why = "bad time-out \"" + std::string(timeout) + "\"";
            return false;
        }
        if (!Rest(rest, at).empty()) {
            why = "unexpected words after the time-out";
            return false;
        }
    } else {
        int number = 0;
        // The callers pass rest already trimmed, so the last blank stands before a real word. With
        // no blank at all, a number is taken as a time-out and leaves the text empty, so "wait log
        // 5000" ends at "nothing to wait for"; to wait for those digits, quote them.
        const std::size_t lastBlank = rest.find_last_of(" \t");
        if (lastBlank == std::string_view::npos && ParseInt(rest, number)) {
            rest = {};  // a time-out alone
        } else if (lastBlank != std::string_view::npos) {
            int timeout = 0;
            if (ParseInt(rest.substr(lastBlank + 1), timeout)) {
                // A number out of range is an error and does not become part of the text: "Loading
                // -5" is refused.
                if (timeout < 0 || timeout > kMaxScriptMs) {
                    why = "bad time-out \"" + std::string(rest.substr(lastBlank + 1)) + "\"";
                    return false;
                }
                command.timeoutMs = timeout;
                rest = Rest(rest.substr(0, lastBlank), 0);
            }
        }
        command.text = std::string(rest);
    }
    if (command.text.empty()) {
        why = "nothing to wait for";
        return false;
    }
    // With 0 the wait would run out on its very first turn.
    if (command.timeoutMs == 0) {
        why = "a time-out must be above 0";
        return false;
    }
    return true;
}

// Reads one point, which is either two window fractions or a game object. The meaning of targetId
// and targetIndex depends on the target: metres in x and z for ground, type and place for a unit,
// territory and place for an army, and targetIndex alone for a building. at moves only past words
// that belong to the point, so ParseLine can report what is left over. On false, why holds the
// reason.
bool ParsePoint(std::string_view line, std::size_t& at, T_ScriptCommand& command, std::string& why) {
    const std::string_view x = NextWord(line, at);
    if (EqualsUpper(x, "GROUND")) {
        command.target = E_ScriptTarget::Ground;
        int metres[2] = {0, 0};
        // Both distances are required. "ground +20 -5" stores 20 in targetId and -5 in
        // targetIndex; the plus is cut off because from_chars refuses it. A missing second word is
        // empty and fails below.
        for (int& value : metres) {
            std::string_view word = NextWord(line, at);
            if (!word.empty() && word[0] == '+') word.remove_prefix(1);
            const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
            if (word.empty() || error != std::errc() || end != word.data() + word.size() || value < -kGroundReach ||
                value > kGroundReach) {
                why = "a ground point is two whole metres from -" + std::to_string(kGroundReach) + " to +" +
                      std::to_string(kGroundReach);
                return false;
            }
        }
        command.targetId = metres[0];
        command.targetIndex = metres[1];
        return true;
    }
    if (EqualsUpper(x, "BUILDING")) {
        command.target = E_ScriptTarget::Building;
        const std::string_view place = NextWord(line, at);
        int value = 0;
        const auto [end, error] = std::from_chars(place.data(), place.data() + place.size(), value);
        if (place.empty() || error != std::errc() || end != place.data() + place.size() || value < 1 ||
            value > kLastArmyPlace) {
            why = "a building's place by nearness is a number from 1 to " + std::to_string(kLastArmyPlace);
            return false;
        }
        command.targetIndex = value;
        // next is a trial position: at follows it only once the word proves to be an offset. In
        // "click building 2 foo" at stays before foo, and ParseLine then refuses the line for it.
        std::size_t next = at;
        const std::string_view dx = NextWord(line, next);
        if (dx.empty() || (dx[0] != '+' && dx[0] != '-')) return true;
        at = next;
        const std::string_view dy = NextWord(line, at);
        // Once the first offset is there the second is required; a missing one is an empty word,
        // which ParseOffset refuses.
        if (!ParseOffset(dx, command.offsetX) || !ParseOffset(dy, command.offsetY)) {
            why = "an offset is two signed numbers from -1 to +1";
            return false;
        }
        return true;
    }
    if (EqualsUpper(x, "UNIT")) {
        command.target = E_ScriptTarget::Unit;
        const std::string_view type = NextWord(line, at);
        int value = 0;
        const auto [end, error] = std::from_chars(type.data(), type.data() + type.size(), value);
        if (type.empty() || error != std::errc() || end != type.data() + type.size() || value < 0 || value > kLastUnitType) {
            why = "a unit type is a number from 0 to " + std::to_string(kLastUnitType);
            return false;
        }
        command.targetId = value;
        std::size_t next = at;
        std::string_view word = NextWord(line, next);
        // A word without a sign is the place, a word with one begins the offset. "unit 7 3 +0.1
        // -0.05" means the third unit of type 7 and a point beside it; "unit 7 +0.1 -0.05" leaves
        // targetIndex as it was. value can be reused here because the type is already stored.
        if (!word.empty() && word[0] != '+' && word[0] != '-') {
            const auto [placeEnd, placeError] = std::from_chars(word.data(), word.data() + word.size(), value);
            if (placeError != std::errc() || placeEnd != word.data() + word.size() || value < 1 || value > kLastArmyPlace) {
                why = "a unit's place among its type is a number from 1 to " + std::to_string(kLastArmyPlace);
                return false;
            }
            command.targetIndex = value;
            at = next;
            word = NextWord(line, next);
        }
        const std::string_view dx = word;
        if (dx.empty() || (dx[0] != '+' && dx[0] != '-')) return true;
        at = next;
        const std::string_view dy = NextWord(line, at);
        if (!ParseOffset(dx, command.offsetX) || !ParseOffset(dy, command.offsetY)) {
            why = "an offset is two signed numbers from -1 to +1";
            return false;
        }
        return true;
    }
    if (EqualsUpper(x, "TERRITORY") || EqualsUpper(x, "ARMY")) {
        command.target = EqualsUpper(x, "ARMY") ? E_ScriptTarget::Army : E_ScriptTarget::Territory;
        const std::string_view id = NextWord(line, at);
        int value = 0;
        const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), value);
        if (id.empty() || error != std::errc() || end != id.data() + id.size() || value < 1 || value > kLastTerritory) {
            why = "a territory id is a number from 1 to " + std::to_string(kLastTerritory);
            return false;
        }
        command.targetId = value;
        // "army N K": the player's K-th army there (a word without a sign).
        std::size_t next = at;
        std::string_view word = NextWord(line, next);
        // A place is read for armies alone. In "move territory 12 3" the 3 is neither place nor
        // offset, so it stays unread and ParseLine refuses the line.
        if (command.target == E_ScriptTarget::Army && !word.empty() && word[0] != '+' && word[0] != '-') {
            const auto [placeEnd, placeError] = std::from_chars(word.data(), word.data() + word.size(), value);
            if (placeError != std::errc() || placeEnd != word.data() + word.size() || value < 1 || value > kLastArmyPlace) {
                why = "an army's place in its territory is a number from 1 to " + std::to_string(kLastArmyPlace);
                return false;
            }
            command.targetIndex = value;
            at = next;
            word = NextWord(line, next);
        }
        // "+DX +DY" (or -): a point beside the object, such as the panel shown under an army.
        const std::string_view dx = word;
        if (dx.empty() || (dx[0] != '+' && dx[0] != '-')) return true;
        at = next;
        const std::string_view dy = NextWord(line, at);
        if (!ParseOffset(dx, command.offsetX) || !ParseOffset(dy, command.offsetY)) {
            why = "an offset is two signed numbers from -1 to +1";
            return false;
        }
        return true;
    }
    const std::string_view y = NextWord(line, at);
    // Fractions of the client area: "0.5 0.5" is its middle, whatever the window's size. A missing
    // y is an empty word, which ParseUnit refuses.
    if (!ParseUnit(x, command.x) || !ParseUnit(y, command.y)) {
        why = "a point is two numbers from 0 to 1";
        return false;
    }
    return true;
}

// One line that is not blank or a comment.
bool ParseLine(std::string_view line, T_ScriptCommand& command, std::string& why) {
    // at runs through the line, and each branch takes its own words from it. An "after" prefix is
    // read first and then a normal command follows: "after 500 click 0.5 0.5" gives delayMs 500
    // and a click. Since "after" is not looked for a second time, it cannot be doubled.
    std::size_t at = 0;
    std::string_view word = NextWord(line, at);
    if (EqualsUpper(word, "AFTER")) {
        const std::string_view delay = NextWord(line, at);
        if (!ParseMs(delay, command.delayMs)) {
            why = "\"after\" needs milliseconds";
            return false;
        }
        word = NextWord(line, at);
        if (word.empty()) {
            why = "\"after\" needs a command";
            return false;
        }
    }
    bool exact = true;  // the command takes no more words than it read
    if (EqualsUpper(word, "KEY")) {
        std::string_view name = NextWord(line, at);
        command.op = E_ScriptOp::Key;
        // DOWN and UP are both actions and arrow keys, so the following word decides: "key down a"
        // holds A, while "key down" presses the Down arrow. "key tap" alone has no such second
        // meaning; its empty name ends in "needs a key name".
        if (EqualsUpper(name, "DOWN") || EqualsUpper(name, "UP") || EqualsUpper(name, "TAP")) {
            const std::size_t save = at;
            const std::string_view next = NextWord(line, at);
            if (next.empty() && !EqualsUpper(name, "TAP")) {
                // "key down" alone names the Down arrow.
                at = save;
            } else {
                command.op = EqualsUpper(name, "DOWN") ? E_ScriptOp::KeyDown
                             : EqualsUpper(name, "UP") ? E_ScriptOp::KeyUp
                                                       : E_ScriptOp::KeyTap;
                name = next;
            }
        }
        command.key = ScriptKeyCode(name);
        if (command.key == 0) {
            why = name.empty() ? "\"key\" needs a key name" : "unknown key \"" + std::string(name) + "\"";
            return false;
        }
    } else if (EqualsUpper(word, "TYPE")) {
        // NextWord stopped on the blank after the word, so at + 1 is the first character of the
        // text and at most line.size(), which substr allows. With two blanks after "type", the
        // second one is typed.
        command.op = E_ScriptOp::Type;
        // The text as it stands after one blank, trailing blanks included.
        if (at < line.size()) command.text = std::string(line.substr(at + 1));
        if (command.text.empty()) {
            why = "\"type\" needs a text";
            return false;
        }
        // The whole rest of the line is the text, and at was not moved past it; the check for
        // leftover words would refuse it.
        exact = false;
    } else if (EqualsUpper(word, "MOVE") || EqualsUpper(word, "PRESS") || EqualsUpper(word, "RELEASE") ||
               EqualsUpper(word, "CLICK") || EqualsUpper(word, "RPRESS") || EqualsUpper(word, "RRELEASE") ||
               EqualsUpper(word, "RCLICK") || EqualsUpper(word, "DCLICK") || EqualsUpper(word, "TAP")) {
        // Must name the same words as the condition above: a word added there alone would be
        // accepted but leave command.op unchanged.
        const std::pair<const char*, E_ScriptOp> ops[] = {
            {"MOVE", E_ScriptOp::Move},           {"PRESS", E_ScriptOp::Press},
            {"RELEASE", E_ScriptOp::Release},     {"CLICK", E_ScriptOp::Click},
            {"RPRESS", E_ScriptOp::RightPress},   {"RRELEASE", E_ScriptOp::RightRelease},
            {"RCLICK", E_ScriptOp::RightClick},   {"DCLICK", E_ScriptOp::DoubleClick},
            {"TAP", E_ScriptOp::Tap},
        };
        for (const auto& [name, op] : ops)
            if (EqualsUpper(word, name)) command.op = op;
        if (!ParsePoint(line, at, command, why)) return false;
    } else if (EqualsUpper(word, "WHEEL")) {
        command.op = E_ScriptOp::Wheel;
        const std::string_view delta = NextWord(line, at);
        // The delta travels in the upper 16 bits of the wheel message, hence the limits of a
        // signed 16-bit number.
        if (!ParseInt(delta, command.wheel) || command.wheel == 0 || command.wheel < -32768 || command.wheel > 32767) {
            why = "\"wheel\" needs a delta, not 0 (120 a notch)";
            return false;
        }
    } else if (EqualsUpper(word, "WAIT")) {
        const std::string_view kind = NextWord(line, at);
        // "wait 500" and "wait ms 500" mean the same. ParseInt serves here to recognise the short
        // form; ParseMs then reads the number again with its range check.
        if (EqualsUpper(kind, "MS") || ParseInt(kind, command.timeoutMs)) {
            command.op = E_ScriptOp::WaitMs;
            const std::string_view length = EqualsUpper(kind, "MS") ? NextWord(line, at) : kind;
            if (!ParseMs(length, command.timeoutMs)) {
                why = "\"wait ms\" needs milliseconds";
                return false;
            }
        } else if (EqualsUpper(kind, "SCREEN") || EqualsUpper(kind, "LOG")) {
            command.op = EqualsUpper(kind, "SCREEN") ? E_ScriptOp::WaitScreen : E_ScriptOp::WaitLog;
            if (!ParseWaitArgument(Rest(line, at), command, why)) return false;
            // Also refuses a quoted name with a blank in it, as the quotes are gone from the text
            // by now.
            if (command.op == E_ScriptOp::WaitScreen && command.text.find_first_of(" \t") != std::string::npos) {
                why = "a screen name is one word";
                return false;
            }
            // Rest takes at by value, so at still stands before the text, and ParseWaitArgument
            // has already judged everything after it.
            exact = false;
        } else {
            why = "\"wait\" is followed by ms, screen or log";
            return false;
        }
    } else if (EqualsUpper(word, "REPEAT")) {
        command.op = E_ScriptOp::Repeat;
    } else if (EqualsUpper(word, "UNTIL")) {
        command.op = E_ScriptOp::Until;
        if (!EqualsUpper(NextWord(line, at), "LOG")) {
            why = "\"until\" is followed by log";
            return false;
        }
        if (!ParseWaitArgument(Rest(line, at), command, why)) return false;
        exact = false;
    } else if (EqualsUpper(word, "CLOSE")) {
        command.op = E_ScriptOp::CloseWindows;
        if (!EqualsUpper(NextWord(line, at), "WINDOWS")) {
            why = "\"close\" is followed by windows";
            return false;
        }
        // The time-out is optional. Unlike the waits, this command accepts 0, which makes it a
        // test: it succeeds if no window is open at the first look and fails otherwise.
        command.timeoutMs = CInputScript::kDefaultTimeoutMs;
        if (const std::string_view length = NextWord(line, at); !length.empty() && !ParseMs(length, command.timeoutMs)) {
            why = "\"close windows\" takes a time-out in milliseconds";
            return false;
        }
    } else if (EqualsUpper(word, "SHOT")) {
        command.op = E_ScriptOp::Shot;
    } else if (EqualsUpper(word, "QUIT") || EqualsUpper(word, "EXIT")) {
        command.op = E_ScriptOp::Quit;
    } else {
        why = "unknown command \"" + std::string(word) + "\"";
        return false;
    }
    // Catches words that a command did not read, such as a third number after a point.
    if (exact && !Rest(line, at).empty()) {
        why = "unexpected \"" + std::string(Rest(line, at)) + "\"";
        return false;
    }
    return true;
}

// Keeps the low 16 bits, so negative values survive the packing: -120 becomes 0xFF88. Wheel deltas
// can be negative, and so can screen coordinates on a monitor left of or above the main one.
WORD Word(long v) { return static_cast<WORD>(static_cast<SHORT>(v)); }

// Decides two things: NextCommand drops the kept log lines after these commands, and Update may
// break them off when the loop's text has been seen. CloseWindows is left out although it has a
// time-out, since it holds a key down for part of its work.
bool IsWait(E_ScriptOp op) { return op == E_ScriptOp::WaitMs || op == E_ScriptOp::WaitScreen || op == E_ScriptOp::WaitLog; }

// The screen's name whichever way the menus hand it out.
[[maybe_unused]] std::string_view NameText(const char* name) { return name ? std::string_view(name) : std::string_view(); }
[[maybe_unused]] std::string_view NameText(const std::string& name) { return name; }

// The game's side of the script. Positions are looked up at the moment of the call, so a point
// follows a moving object or camera; the Battle functions and CampaignPoint return false when
// their managers, the camera or the object are not there.
class CGameInputScriptHost final : public IInputScriptHost {
public:
    // Posted and not sent: the message waits in the window's queue, and Post returns before the
    // game has handled it. HoldKey changes a key's state without any message, so a full key press
    // needs both calls.
    void Post(UINT msg, WPARAM wParam, LPARAM lParam) override { PostMessageA(Window(), msg, wParam, lParam); }
    void HoldKey(int vk, bool down) override { Platform::SetSyntheticKeyState(vk, down); }
    bool GetClientSize(int& width, int& height) override {
        RECT rect{};
        if (!Window() || !GetClientRect(Window(), &rect)) return false;
        width = rect.right - rect.left;
        height = rect.bottom - rect.top;
        // An empty client area counts as no window, so callers may divide by the width and height.
        return width > 0 && height > 0;
    }
    POINT ToScreen(POINT client) override {
        ClientToScreen(Window(), &client);
        return client;
    }
    std::string GetScreenName() override {
        CGameStateMenu* menu = CGameStateMenu::GetInstancePtr();
        // The name is empty unless the menu is the current game state and shows a screen, so a
        // wait for a screen goes on through the other states.
        if (CGameStateManager::GetInstancePtr()->GetCurrentState() != menu || !menu->GetCurrentScreen()) return {};
        return std::string(NameText(menu->GetCurrentScreen()->GetName()));
    }
    bool SaveScreenshot() override { return C_Video::GetInstancePtr()->SaveScreenshot(kScreenshotPrefix); }
    int CountOpenWindows() override {
        if (!MANInterfaceManager::IsCreated()) return 0;
        const MANInterfaceManager& windows = *MANInterfaceManager::GetInstancePtr();
        // The active window is counted on top of the stack: two stacked windows and an active one
        // make 3.
        return static_cast<int>(windows.GetWindowStack().size()) + (windows.GetActiveWindowPtr() ? 1 : 0);
    }
    bool Locate(E_ScriptTarget target, int id, int index, float& x, float& y) override {
        if (target == E_ScriptTarget::Unit) return BattleUnitPoint(id, index, x, y);
        if (target == E_ScriptTarget::Ground) return BattleGroundPoint(id, index, x, y);
        if (target == E_ScriptTarget::Building) return BattleBuildingPoint(index, x, y);
        vector3<float> point{};
        if (!CampaignPoint(target, id, index, point)) return false;
        // The globe is centred on the origin: a point on its far side is hidden.
        const IMANGlobeInput& globe = CampaignServices::GlobeInput();
        // The dot product of the point and the direction from it to the camera is positive when
        // the camera stands above the globe's surface there. With the camera at (0,0,3), point
        // (0,0,1) gives 2 and is visible, while (0,0,-1) gives -4 and is hidden. Projection alone
        // would not tell the two apart.
        const vector3<float> toCamera = globe.GetCameraPosition() - point;
        if (toCamera.x * point.x + toCamera.y * point.y + toCamera.z * point.z <= 0.0f) return false;
        int width = 0, height = 0;
        float px = 0.0f, py = 0.0f;
        if (!GetClientSize(width, height) || !globe.ProjectToScreen(point, px, py)) return false;
        // Turns pixels back into window fractions, the unit that the battle targets deliver too,
        // so PointToPixels treats all targets alike.
        x = px / static_cast<float>(width);
        y = py / static_cast<float>(height);
        return true;
    }
    void EndRun(int exitCode) override {
        SetExitCode(exitCode);
        C_Control::GetInstancePtr()->SetQuit(true);
    }

private:
    static HWND Window() { return C_Control::GetInstancePtr()->GetMainWindow(); }
    // The player's index-th living unit of the type on the battle field (not aboard), by id, as
    // the battle's camera shows its middle: a metre over its feet.
    static bool BattleUnitPoint(int type, int index, float& x, float& y) {
        if (!RTSObjectManager::IsCreated()) return false;
        RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
        RTSArmy* army = manager->GetPlayerArmy();
        korvex::ISceneManager* scene = GetCurrentSceneManager();
        const C_Camera* camera = scene ? scene->GetCamera() : nullptr;
        if (!army || !camera) return false;
        // A sorted copy, so a place number means the same unit whatever the army's own order. With
        // ids 12, 4 and 9 of one type and 9 destroyed, place 1 is unit 4 and place 2 is unit 12.
        std::vector<int> ids(army->GetUnits().begin(), army->GetUnits().end());
        std::sort(ids.begin(), ids.end());
        int seen = 0;
        for (int unitId : ids) {
            const C_RTSBaseUnit* unit = manager->GetUnit(unitId);
            if (!unit || unit->IsDestroyed() || unit->GetUnitType() != type || unit->GetTransportId() >= 0) continue;
            // Index 0, a script line without a place, counts as 1.
            if (++seen < std::max(index, 1)) continue;
            vector3<float> point{};
            unit->GetPosition(&point.x, &point.y, &point.z);
            point.y += 1.0f;
            return camera->ProjectToScreenFraction(&point, &x, &y);
        }
        return false;
    }
    // The centre of the player's selection on the ground, of his army when nothing is selected.
    static bool SelectionCentre(float& x, float& z) {
        RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
        std::vector<int> ids(manager->GetSelection().begin(), manager->GetSelection().end());
        // The army stands in only for an empty selection. If units are selected but all are
        // destroyed or in the air, the count below stays 0 and there is no centre.
        if (ids.empty())
            if (RTSArmy* army = manager->GetPlayerArmy()) ids.assign(army->GetUnits().begin(), army->GetUnits().end());
        float sumX = 0.0f, sumZ = 0.0f;
        int count = 0;
        for (int unitId : ids) {
            const C_RTSBaseUnit* unit = manager->GetUnit(unitId);
            if (!unit || unit->IsDestroyed() || unit->IsAirUnit()) continue;
            float ux = 0.0f, uy = 0.0f, uz = 0.0f;
            unit->GetPosition(&ux, &uy, &uz);
            sumX += ux, sumZ += uz;
            ++count;
        }
        if (count == 0) return false;
        // A plain average on the ground plane: units at x 10 and 30 give 20. Height is left out;
        // BattleGroundPoint reads it from the terrain.
        x = sumX / static_cast<float>(count);
        z = sumZ / static_cast<float>(count);
        return true;
    }
    // The ground dx, dz metres from the centre of the player's selection (of his army when nothing
    // is selected), as the battle's camera shows it.
    static bool BattleGroundPoint(int dx, int dz, float& x, float& y) {
        if (!RTSObjectManager::IsCreated()) return false;
        korvex::ISceneManager* scene = GetCurrentSceneManager();
        const C_Camera* camera = scene ? scene->GetCamera() : nullptr;
        float cx = 0.0f, cz = 0.0f;
        if (!camera || !SelectionCentre(cx, cz)) return false;
        vector3<float> point{cx + static_cast<float>(dx), 0.0f, cz + static_cast<float>(dz)};
        // Read after the shift, as the terrain's height at the target can differ from that at the
        // centre.
        point.y = C_Mapa::GetInstancePtr()->GetTerrainHeight(point.x, point.z);
        return camera->ProjectToScreenFraction(&point, &x, &y);
    }
    // The index-th nearest building (from 1) to the centre of the player's selection (of his army
    // when nothing is selected) that still has room for soldiers, a storey over its foot.
    static bool BattleBuildingPoint(int index, float& x, float& y) {
        if (!RTSObjectManager::IsCreated()) return false;
        RTSObjectManager* manager = RTSObjectManager::GetInstancePtr();
        korvex::ISceneManager* scene = GetCurrentSceneManager();
        const C_Camera* camera = scene ? scene->GetCamera() : nullptr;
        float cx = 0.0f, cz = 0.0f;
        if (!camera || !SelectionCentre(cx, cz)) return false;
        std::vector<std::pair<float, vector3<float>>> found;
        for (const C_RTSBuilding* building : manager->GetBuildings()) {
            if (!building || building->GetFreeSlots() <= 0) continue;
            vector3<float> at{};
            building->GetPosition(&at.x, &at.y, &at.z);
            // Squared ground distance is enough for sorting: an offset of (3,4) gives 25 and comes
            // before (6,0) with 36.
            found.push_back({(at.x - cx) * (at.x - cx) + (at.z - cz) * (at.z - cz), at});
        }
        // Together with the parser's lower limit of 1 this keeps index - 1 inside the list.
        if (static_cast<int>(found.size()) < index) return false;
        // Buildings at equal distance keep the manager's order, so the same place gives the same
        // building again.
        std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        vector3<float> point = found[static_cast<std::size_t>(index - 1)].second;
        point.y += kBuildingStoreyMetres;
        return camera->ProjectToScreenFraction(&point, &x, &y);
    }
    // A territory's centre, or the leader of an army in it: the player's index-th by id (from 1),
    // or with index 0 the player's first, else any.
    static bool CampaignPoint(E_ScriptTarget target, int id, int index, vector3<float>& point) {
        if (target == E_ScriptTarget::Territory) {
            if (!CMANGlobeTerritories::IsCreated()) return false;
            C_MANTerritory* territory = CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(id);
            if (territory == nullptr || territory->GetCenter3DLocation() == nullptr) return false;
            point = *territory->GetCenter3DLocation();
            return true;
        }
        if (!CMANArmyManager::IsCreated()) return false;
        const CMANArmyManager& armies = *CMANArmyManager::GetInstancePtr();
        const int player = CMANFactionManager::IsCreated() ? CMANFactionManager::GetInstancePtr()->GetPlayerFactionIndex() : -1;
        const CMANArmy* found = nullptr;
        int players = 0;
        // Walks the slots in rising order. Say a territory has another nation's army in slot 3 and
        // the player's in 5 and 8: index 0 gives 5, index 2 gives 8, and index 3 finds none.
        for (int armyId = 0; armyId < CMANArmyManager::kArmySlots; ++armyId) {
            const CMANArmy* army = armies.ArmyAt(armyId);
            if (army == nullptr || army->GetTerritId() != id) continue;
            // With index 0 the first army of the player ends the search, even if another nation's
            // army was noted before it.
            if (army->GetNation() == player && ++players >= index) {
                found = army;
                break;
            }
            if (found == nullptr && index == 0) found = army;
        }
        if (found == nullptr) return false;
        point = found->GetLeaderPosition();
        return true;
    }
};

}  // namespace

// Returns 0 for an unknown name, which ParseLine reports. A letter's or digit's virtual-key code
// equals its capital ASCII code, so "a" gives 65 without the table. Another single character goes
// on to the table and finds nothing there.
int ScriptKeyCode(std::string_view name) {
    if (name.size() == 1) {
        const int c = std::toupper(static_cast<unsigned char>(name[0]));
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
    }
    for (const T_KeyName& key : kKeyNames)
        if (EqualsUpper(name, key.name)) return key.vk;
    return 0;
}

// Works in two passes: first each line on its own, then the pairing of the loops, which needs the
// final indices. It appends to commands and stops at the first error, so on false the list may
// hold the lines before it; LoadText clears it in that case.
bool ParseInputScript(std::string_view text, std::vector<T_ScriptCommand>& commands, std::string& error) {
    int number = 0;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(begin, end - begin);
        begin = end + 1;
        // Counted before blank lines and comments are skipped, so the number matches the line in
        // the script.
        ++number;
        // The file is read in binary mode, so a Windows line end leaves its carriage return here;
        // without this cut it would become part of the last word.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::string_view content = Rest(line, 0);
        if (content.empty() || content.front() == '#') continue;
        T_ScriptCommand command;
        command.line = number;
        std::string why;
        // Gets line and not the trimmed content, because "type" keeps trailing blanks.
        if (!ParseLine(line, command, why)) {
            error = "line " + std::to_string(number) + ": " + why + " in \"" + std::string(content) + "\"";
            return false;
        }
        commands.push_back(std::move(command));
    }
    // Loops pair up; they do not nest, and a loop holds at least one command.
    std::size_t open = 0;
    bool inLoop = false;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        T_ScriptCommand& command = commands[i];
        const std::string where = "line " + std::to_string(command.line) + ": ";
        if (command.op == E_ScriptOp::Repeat) {
            if (inLoop) {
                error = where + "\"repeat\" inside a loop (loops do not nest)";
                return false;
            }
            inLoop = true;
            open = i;
        } else if (command.op == E_ScriptOp::Until) {
            if (!inLoop) {
                error = where + "\"until\" without \"repeat\"";
                return false;
            }
            if (i == open + 1) {
                error = where + "an empty loop";
                return false;
            }
            inLoop = false;
            // Each end of the loop stores the other's index. With "repeat" at 3 and "until" at 6,
            // commands[6].pair is 3 and commands[3].pair is 6. The indices stay right as long as
            // the list is not changed afterwards.
            command.pair = open;
            commands[open].pair = i;
        }
    }
    if (inLoop) {
        error = "line " + std::to_string(commands[open].line) + ": \"repeat\" without \"until\"";
        return false;
    }
    return true;
}

CInputScript::CInputScript(IInputScriptHost* host) : m_host(host) {}

CInputScript::~CInputScript() {
    // The log holds a plain pointer to this object, so it must be detached before the object goes.
    if (m_listening) C_Log::GetInstancePtr()->SetLineListener(nullptr, nullptr);
}

// A file that cannot be read ends the run with kExitScriptFailed, just as a parse error does. An
// empty file is a valid script without commands.
bool CInputScript::Load(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    if (file) text << file.rdbuf();
    if (!file || file.bad()) {
        ZR_LOG(LOG_LEVEL_ERROR, "CInputScript::Load", "Input script: cannot read \"%s\"", path.c_str());
        m_state = State::Failed;
        m_host->EndRun(kExitScriptFailed);
        return false;
    }
    return LoadText(text.str(), path);
}

bool CInputScript::LoadText(std::string_view text, const std::string& name) {
    m_name = name;
    m_commands.clear();
    std::string error;
    if (!ParseInputScript(text, m_commands, error)) {
        ZR_LOG(LOG_LEVEL_ERROR, "CInputScript::Load", "Input script: %s %s", name.c_str(), error.c_str());
        m_commands.clear();
        m_state = State::Failed;
        m_host->EndRun(kExitScriptFailed);
        return false;
    }
    ZR_LOG(LOG_LEVEL_NORMAL, "CInputScript::Load", "Input script: %s, %zu commands", name.c_str(), m_commands.size());
    // Idle is the one state from which Start runs; a failed load leaves Failed, and Start then
    // does nothing.
    m_state = State::Idle;
    return true;
}

// Resets the clocks, the position and the log state before the listener is attached, so lines
// logged earlier cannot satisfy a wait. A second call while the script runs has no effect.
void CInputScript::Start(DWORD now) {
    if (m_state != State::Idle) return;
    m_state = State::Running;
    m_lastWall = m_wallNow = now;
    m_scriptTime = m_previousEnd = 0;
    m_next = 0;
    m_commandStarted = false;
    {
        std::lock_guard lock(m_logMutex);
        m_logLines.clear();
        m_logBytes = 0;
        m_logChecked = 0;
        m_loopUntil = 0;
        m_loopText.clear();
        m_loopSeen = false;
        m_loopSeenLines = 0;
    }
    C_Log::GetInstancePtr()->SetLineListener(&CInputScript::OnLogLine, this);
    m_listening = true;
}

// The log calls this for each line, with the script object as context. The loop's text is compared
// as the line arrives and not later from the kept lines, because a wait inside the loop may have
// cleared those by then.
void CInputScript::OnLogLine(void* context, const char* text) {
    auto* self = static_cast<CInputScript*>(context);
    std::lock_guard lock(self->m_logMutex);
    self->m_logLines.emplace_back(text ? text : "");
    if (!self->m_loopText.empty() && !self->m_loopSeen &&
        self->m_logLines.back().find(self->m_loopText) != std::string::npos) {
        self->m_loopSeen = true;
        // The number of kept lines up to and including the match, which LeaveLoop removes: a match
        // in the third kept line gives 3.
        self->m_loopSeenLines = self->m_logLines.size();
    }
    self->m_logBytes += self->m_logLines.back().size();
    // Drops the oldest lines once the kept text grows too large, but keeps the newest even if it
    // alone is over the limit. Both counters refer to positions in the list, so they go down with
    // each removed line: when 5 lines were checked, 4 of them remain after one removal.
    while (self->m_logBytes > kMaxKeptLogBytes && self->m_logLines.size() > 1) {
        self->m_logBytes -= self->m_logLines.front().size();
        self->m_logLines.pop_front();
        if (self->m_logChecked > 0) --self->m_logChecked;
        if (self->m_loopSeenLines > 0) --self->m_loopSeenLines;
    }
}

// m_logChecked remembers how far the current wait has looked, so a long log is not searched again
// each turn. NextCommand and LeaveLoop set it back to 0 for the next wait.
bool CInputScript::LogHolds(const std::string& text) {
    std::lock_guard lock(m_logMutex);
    // Each line is looked at once per wait.
    for (; m_logChecked < m_logLines.size(); ++m_logChecked)
        if (m_logLines[m_logChecked].find(text) != std::string::npos) return true;
    return false;
}

// Reports the script line, detaches from the log and asks the host to end the run. Callers return
// right after it; with the state no longer Running, Update does nothing more.
void CInputScript::Fail(const T_ScriptCommand& command, const std::string& why) {
    ZR_LOG(LOG_LEVEL_ERROR, "CInputScript::Update", "Input script: %s line %d: %s", m_name.c_str(), command.line,
           why.c_str());
    m_state = State::Failed;
    C_Log::GetInstancePtr()->SetLineListener(nullptr, nullptr);
    m_listening = false;
    m_host->EndRun(kExitScriptFailed);
}

// A finished wait drops the lines kept so far, so the next wait needs a new one; this holds for
// "wait ms" and "wait screen" too. After other commands the lines stay: one logged while a click
// was still being held is found by the "wait log" that follows.
void CInputScript::NextCommand() {
    if (IsWait(m_commands[m_next].op)) {
        std::lock_guard lock(m_logMutex);
        m_logLines.clear();
        m_logBytes = 0;
    }
    {
        std::lock_guard lock(m_logMutex);
        m_logChecked = 0;
    }
    ++m_next;
    m_previousEnd = m_scriptTime;
    m_commandStarted = false;
}

void CInputScript::LeaveLoop() {
    // Copied first, because the block below sets m_loopUntil to 0.
    const std::size_t until = m_loopUntil;
    {
        // What was logged after the loop's text stays for the next wait: the loop may end a
        // while after its text (a key or a click finishing), and a line it led to may come
        // in between.
        std::lock_guard lock(m_logMutex);
        // NextCommand can clear the kept lines without touching m_loopSeenLines, so the count may
        // exceed what is there; the smaller number keeps the erase inside the list.
        const std::size_t drop = std::min(m_loopSeenLines, m_logLines.size());
        for (std::size_t i = 0; i < drop; ++i) m_logBytes -= m_logLines[i].size();
        m_logLines.erase(m_logLines.begin(), m_logLines.begin() + static_cast<std::ptrdiff_t>(drop));
        m_loopUntil = 0;
        m_loopText.clear();
        m_loopSeen = false;
        m_loopSeenLines = 0;
        m_logChecked = 0;
    }
    m_heldTurns = 0;
    m_next = until + 1;
    m_previousEnd = m_scriptTime;
    m_commandStarted = false;
}

// Runs at most one command's turn per call. The order matters: clock first, then the end of the
// script, then the loop's text and time-out, then the command's delay, and at last Run.
void CInputScript::Update(DWORD now) {
    if (m_state != State::Running) return;
    // With the last time at 0xFFFFFFF0 and now at 0x10, the subtraction gives 32.
    const DWORD step = now - m_lastWall;  // unsigned: right across the clock's wrap
    // The script's clock takes at most kMaxTurnStepMs from one turn, so a long stall, such as a
    // loading pause, does not use up a whole time-out at once.
    m_scriptTime += std::min<DWORD>(step, kMaxTurnStepMs);
    m_lastWall = m_wallNow = now;
    // Reached on the turn after the last command. The script ends here without EndRun, so the game
    // goes on running; "quit" is what closes it.
    if (m_next >= m_commands.size()) {
        ZR_LOG(LOG_LEVEL_NORMAL, "CInputScript::Update", "Input script: %s done", m_name.c_str());
        m_state = State::Ended;
        C_Log::GetInstancePtr()->SetLineListener(nullptr, nullptr);
        m_listening = false;
        return;
    }
    // 0 can stand for "no loop" because an "until" comes after its "repeat" and at least one
    // command, so its index is 2 or more.
    if (m_loopUntil != 0) {
        const T_ScriptCommand& until = m_commands[m_loopUntil];
        bool seen = false;
        {
            std::lock_guard lock(m_logMutex);
            // Copied under the lock and used outside it: the ZR_LOG call below can lead to
            // OnLogLine, which takes the same lock.
            seen = m_loopSeen;
        }
        // A key or a click under way is finished first, so nothing stays held down.
        const T_ScriptCommand& current = m_commands[m_next];
        if (seen && (!m_commandStarted || IsWait(current.op) || current.op == E_ScriptOp::Until)) {
            ZR_LOG(LOG_LEVEL_NORMAL, "CInputScript::Update", "Input script: %s line %d: the loop ends", m_name.c_str(),
                   until.line);
            LeaveLoop();
            if (m_next >= m_commands.size()) return;
        } else if (!seen) {
            const std::int64_t wall = static_cast<DWORD>(now - m_loopWallStart);
            // The limit covers the loop as a whole, not one pass, since m_loopStart is set by
            // "repeat" alone. The second test uses real time, as the capped clock can lag far
            // behind it: a time-out of 1000 ms also ends after 2000 ms plus kWallSlackMs on the
            // wall clock.
            if (m_scriptTime - m_loopStart >= until.timeoutMs ||
                wall >= 2 * static_cast<std::int64_t>(until.timeoutMs) + kWallSlackMs) {
                Fail(until, "no log line with \"" + until.text + "\" within " + std::to_string(until.timeoutMs) +
                                " ms of the loop");
                return;
            }
        }
    }
    // Fetched anew, because LeaveLoop may have moved m_next; the command after the loop can then
    // start in this same turn.
    const T_ScriptCommand& command = m_commands[m_next];
    if (!m_commandStarted) {
        // The delay counts from the end of the previous command: if that ended at 1200, "after
        // 500" starts on the first turn at 1700 or later. Inside a loop it applies on each pass.
        if (m_scriptTime - m_previousEnd < command.delayMs) return;
        m_commandStarted = true;
        m_commandStart = m_scriptTime;
        m_commandWallStart = now;
        m_heldTurns = 0;
    }
    // The state is tested as well because "quit" returns true after it has ended the script.
    if (Run(command) && m_state == State::Running) NextCommand();
}

// Uses the loop's two limits, but from this command's own start, so an "after" delay does not
// count against the time-out.
bool CInputScript::WaitTimedOut(const T_ScriptCommand& command) const {
    const std::int64_t wall = static_cast<DWORD>(m_wallNow - m_commandWallStart);
    return m_scriptTime - m_commandStart >= command.timeoutMs ||
           wall >= 2 * static_cast<std::int64_t>(command.timeoutMs) + kWallSlackMs;
}

// Works out where the command points at this moment. On false it has already called Fail, so
// callers just return false.
bool CInputScript::PointToPixels(const T_ScriptCommand& command, POINT& pixels) {
    int width = 0, height = 0;
    if (!m_host->GetClientSize(width, height)) {
        Fail(command, "no window to point at");
        return false;
    }
    float x = command.x, y = command.y;
    if (command.target != E_ScriptTarget::Screen) {
        const bool found = m_host->Locate(command.target, command.targetId, command.targetIndex, x, y);
        // Added before the range test, so the final point has to be inside the window: an object
        // at 0.95 with offset +0.1 ends at 1.05 and fails.
        x += command.offsetX;
        y += command.offsetY;
        if (!found || x < 0.0f || x > 1.0f || y < 0.0f || y > 1.0f) {
            if (command.target == E_ScriptTarget::Ground) {
                Fail(command, "the ground " + std::to_string(command.targetId) + ", " +
                                  std::to_string(command.targetIndex) + " metres from the selection is not in view");
                return false;
            }
            if (command.target == E_ScriptTarget::Building) {
                Fail(command, "building " + std::to_string(command.targetIndex) +
                                  " by nearness to the selection is not in view");
                return false;
            }
            const std::string what = command.target == E_ScriptTarget::Unit
                                         ? "the player's unit " + std::to_string(std::max(command.targetIndex, 1)) +
                                               " of type "
                                     : command.target == E_ScriptTarget::Territory ? "territory "
                                     : command.targetIndex > 0 ? "the player's army " + std::to_string(command.targetIndex) +
                                                                     " in territory "
                                                               : "no army in territory ";
            Fail(command, what + std::to_string(command.targetId) + " is not in view");
            return false;
        }
    }
    // 1.0 would land one pixel past the edge: in a window 1024 wide it gives 1024 and is held at
    // 1023, while 0.5 gives 512.
    pixels.x = std::min<long>(width - 1, std::lround(x * static_cast<float>(width)));
    pixels.y = std::min<long>(height - 1, std::lround(y * static_cast<float>(height)));
    return true;
}

void CInputScript::PostMove(POINT pixels) {
    // Remembered for later turns: releases, double clicks, taps and the wheel act at this place
    // without locating the target again.
    m_pointer = pixels;
    m_host->Post(WM_MOUSEMOVE, m_buttons, MAKELPARAM(Word(pixels.x), Word(pixels.y)));
}

void CInputScript::PostButton(UINT msg, POINT pixels) {
    // The mask changes before the message goes out, because a button's down message names that
    // button as held and its up message no longer does. PostMove sends the same mask, so a move
    // between press and release reads as a drag.
    switch (msg) {
        case WM_LBUTTONDOWN: m_buttons |= MK_LBUTTON; break;
        case WM_LBUTTONUP: m_buttons &= ~MK_LBUTTON; break;
        case WM_RBUTTONDOWN: m_buttons |= MK_RBUTTON; break;
        case WM_RBUTTONUP: m_buttons &= ~MK_RBUTTON; break;
        default: break;
    }
    const int vk = (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP) ? VK_LBUTTON : VK_RBUTTON;
    m_host->HoldKey(vk, msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN);
    m_host->Post(msg, m_buttons, MAKELPARAM(Word(pixels.x), Word(pixels.y)));
}

namespace {
// A side's Shift, Ctrl or Alt is held as that side's key, as a keyboard's is; its messages carry
// the code of either side, as the keyboard's do.
WPARAM MessageKey(int vk) {
    switch (vk) {
        case VK_LSHIFT:
        case VK_RSHIFT: return VK_SHIFT;
        case VK_LCONTROL:
        case VK_RCONTROL: return VK_CONTROL;
        case VK_LMENU:
        case VK_RMENU: return VK_MENU;
        default: return static_cast<WPARAM>(vk);
    }
}
}  // namespace

// Carries out one turn of a command. True means it is finished; false means call again next turn,
// or that Fail has stopped the script. Commands that last several turns count them in m_heldTurns,
// which Update sets to 0 at their start.
bool CInputScript::Run(const T_ScriptCommand& command) {
    // Key-up messages carry the previous-state and transition bits, as the keyboard's do.
    constexpr LPARAM kKeyUpBits = static_cast<LPARAM>(0xC0000001u);
    switch (command.op) {
        // The key stays held across the following commands until a "key up" names it.
        case E_ScriptOp::KeyDown:
            m_host->HoldKey(command.key, true);
            m_host->Post(WM_KEYDOWN, MessageKey(command.key), 1);
            return true;
        case E_ScriptOp::KeyUp:
            m_host->HoldKey(command.key, false);
            m_host->Post(WM_KEYUP, MessageKey(command.key), kKeyUpBits);
            return true;
        case E_ScriptOp::Key:
            if (m_heldTurns == 0) {
                m_host->HoldKey(command.key, true);
                m_host->Post(WM_KEYDOWN, MessageKey(command.key), 1);
            }
            // The count is compared before it rises, so the release comes on call kHoldTurns + 1:
            // with a value of 2, press on the first call, nothing on the second, release on the
            // third.
            if (m_heldTurns++ < kHoldTurns) return false;
            m_host->HoldKey(command.key, false);
            m_host->Post(WM_KEYUP, MessageKey(command.key), kKeyUpBits);
            return true;
        case E_ScriptOp::KeyTap:
            // Released before the game's next look at the keys: what a quick finger does at a
            // low frame rate.
            m_host->HoldKey(command.key, true);
            m_host->Post(WM_KEYDOWN, MessageKey(command.key), 1);
            m_host->HoldKey(command.key, false);
            m_host->Post(WM_KEYUP, MessageKey(command.key), kKeyUpBits);
            return true;
        // The text becomes one byte per character for the posted WM_CHAR messages. The cast to
        // BYTE keeps characters above 127 positive; otherwise sign extension would spoil the code.
        case E_ScriptOp::Type:
            for (const char c : Platform::Utf8ToWindows1252(command.text))
                m_host->Post(WM_CHAR, static_cast<BYTE>(c), 1);
            return true;
        case E_ScriptOp::Move:
        case E_ScriptOp::Press:
        case E_ScriptOp::Release:
        case E_ScriptOp::RightPress:
        case E_ScriptOp::RightRelease: {
            POINT pixels{};
            if (!PointToPixels(command, pixels)) return false;
            // The move goes first, so the pointer is already in place when the button message is
            // handled.
            PostMove(pixels);
            if (command.op == E_ScriptOp::Press) PostButton(WM_LBUTTONDOWN, pixels);
            if (command.op == E_ScriptOp::Release) PostButton(WM_LBUTTONUP, pixels);
            if (command.op == E_ScriptOp::RightPress) PostButton(WM_RBUTTONDOWN, pixels);
            if (command.op == E_ScriptOp::RightRelease) PostButton(WM_RBUTTONUP, pixels);
            return true;
        }
        case E_ScriptOp::Click:
        case E_ScriptOp::RightClick: {
            const bool left = command.op == E_ScriptOp::Click;
            if (m_heldTurns == 0) {
                POINT pixels{};
                if (!PointToPixels(command, pixels)) return false;
                PostMove(pixels);
                PostButton(left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN, pixels);
            }
            if (m_heldTurns++ < kHoldTurns) return false;
            // Released where it was pressed. Locating the target again could fail or give another
            // point if the object or camera moved meanwhile, and the click would become a drag.
            PostButton(left ? WM_LBUTTONUP : WM_RBUTTONUP, m_pointer);
            return true;
        }
        case E_ScriptOp::DoubleClick:
            // The pointer arrives a turn ahead, as a hand's would, so what it points at is known
            // when the presses come; both presses share one turn, since a frame apart they could
            // miss the double-click time at a low frame rate.
            if (m_heldTurns == 0) {
                POINT pixels{};
                if (!PointToPixels(command, pixels)) return false;
                PostMove(pixels);
            } else if (m_heldTurns == 1) {
                PostButton(WM_LBUTTONDOWN, m_pointer);
                PostButton(WM_LBUTTONUP, m_pointer);
                PostButton(WM_LBUTTONDOWN, m_pointer);
            }
            // One turn more than a click, for the pointer's arrival. With kHoldTurns at 2: move,
            // then down-up-down, then a turn of holding, then the release on the fourth call.
            if (m_heldTurns++ < kHoldTurns + 1) return false;
            PostButton(WM_LBUTTONUP, m_pointer);
            return true;
        case E_ScriptOp::Tap:
            // The pointer a turn ahead, then the press and its release in one turn.
            if (m_heldTurns == 0) {
                POINT pixels{};
                if (!PointToPixels(command, pixels)) return false;
                PostMove(pixels);
                ++m_heldTurns;
                return false;
            }
            PostButton(WM_LBUTTONDOWN, m_pointer);
            PostButton(WM_LBUTTONUP, m_pointer);
            return true;
        case E_ScriptOp::Wheel: {
            // Wheel messages carry screen coordinates, unlike the move and button messages, which
            // use the client area's.
            const POINT screen = m_host->ToScreen(m_pointer);
            // The delta sits in the upper word and the held buttons in the lower: 120 with no
            // button held gives 0x00780000.
            const WPARAM wParam = m_buttons | (static_cast<WPARAM>(Word(command.wheel)) << 16);
            m_host->Post(WM_MOUSEWHEEL, wParam, MAKELPARAM(Word(screen.x), Word(screen.y)));
            return true;
        }
        case E_ScriptOp::WaitMs:
            // Goes by the script's clock alone, so with capped turns the wait can last longer in
            // real time. It cannot fail.
            return m_scriptTime - m_commandStart >= command.timeoutMs;
        case E_ScriptOp::WaitScreen: {
            // Tested before the time-out, so a screen that appears on the last turn still counts.
            if (m_host->GetScreenName() == command.text) return true;
            if (WaitTimedOut(command)) {
                const std::string shown = m_host->GetScreenName();
                Fail(command, "screen \"" + command.text + "\" not shown within " + std::to_string(command.timeoutMs) +
                                  " ms (on show: " + (shown.empty() ? std::string("none") : "\"" + shown + "\"") + ")");
            }
            return false;
        }
        case E_ScriptOp::WaitLog:
            if (LogHolds(command.text)) return true;
            if (WaitTimedOut(command))
                Fail(command, "no log line with \"" + command.text + "\" within " + std::to_string(command.timeoutMs) +
                                  " ms");
            return false;
        case E_ScriptOp::Repeat: {
            // Sets up what OnLogLine and Update need for the loop. Lines that arrived before this
            // point do not end it, as the text is compared with new lines only. This runs once per
            // loop, because later passes begin at the command after it.
            std::lock_guard lock(m_logMutex);
            m_loopUntil = command.pair;
            m_loopText = m_commands[command.pair].text;
            m_loopSeen = false;
            m_loopSeenLines = 0;
            m_loopStart = m_scriptTime;
            m_loopWallStart = m_wallNow;
            return true;
        }
        // pair is the index of "repeat", and NextCommand adds one to it. With "repeat" at 3 and
        // "until" at 6, m_next becomes 3 and then 4, so "repeat" does not run again and the loop's
        // time limit keeps counting.
        case E_ScriptOp::Until:
            // The end of one pass: back to the loop's first command (the text ends it in Update).
            m_next = command.pair;
            return true;
        case E_ScriptOp::CloseWindows: {
            // One Escape closes the window on top; the next press waits until the screen has
            // settled, and none is pressed once nothing is open (it would open the campaign menu).
            const int cycle = kHoldTurns + 1 + kCloseGapTurns;
            // Suppose kHoldTurns is 2 and kCloseGapTurns is 3: the cycle has 6 turns, with Escape
            // pressed in phase 0, released in phase 2 and left alone until the next phase 0.
            // Windows and time-out are looked at in phase 0 alone, when the key is up, so the
            // command cannot end with Escape still held.
            const int phase = m_heldTurns % cycle;
            ++m_heldTurns;
            if (phase == 0) {
                if (m_host->CountOpenWindows() <= 0) return true;
                if (WaitTimedOut(command)) {
                    Fail(command, std::to_string(m_host->CountOpenWindows()) + " windows still open after " +
                                      std::to_string(command.timeoutMs) + " ms");
                    return false;
                }
                m_host->HoldKey(VK_ESCAPE, true);
                m_host->Post(WM_KEYDOWN, VK_ESCAPE, 1);
            } else if (phase == kHoldTurns) {
                m_host->HoldKey(VK_ESCAPE, false);
                m_host->Post(WM_KEYUP, VK_ESCAPE, kKeyUpBits);
            }
            return false;
        }
        case E_ScriptOp::Shot:
            if (!m_host->SaveScreenshot()) {
                Fail(command, "the screenshot could not be saved");
                return false;
            }
            return true;
        case E_ScriptOp::Quit:
            ZR_LOG(LOG_LEVEL_NORMAL, "CInputScript::Update", "Input script: %s line %d: quit", m_name.c_str(),
                   command.line);
            m_state = State::Ended;
            C_Log::GetInstancePtr()->SetLineListener(nullptr, nullptr);
            m_listening = false;
            // Exit code 0 marks a script that reached its "quit"; failures end the run with
            // kExitScriptFailed instead.
            m_host->EndRun(0);
            return true;
    }
    return true;
}

// The caller owns the host and must keep it alive as long as the CInputScript that uses it, which
// stores a plain pointer.
std::unique_ptr<IInputScriptHost> MakeGameInputScriptHost() { return std::make_unique<CGameInputScriptHost>(); }
