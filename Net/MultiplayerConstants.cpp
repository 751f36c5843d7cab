/*
 * Reads "Constant" elements into two process-wide stores: a struct with a typed field for each
 * name in kKeys, and a map from any name to a float. Load runs the parser, which hands each
 * element to OnStartElement, and then brings part of the struct into range; the map keeps its
 * numbers unclamped. Both stores are function-local statics, so a loader object holds none of the
 * values and may go away after Load. A version counter rises with each map entry stored and with
 * Clear.
 */
#include "Net/MultiplayerConstants.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "Services/Log.h"

namespace {

// Someone who remembers the last number seen can tell from a new one that a value was stored or
// the stores were cleared. Only the map and Clear raise it, not the clamping.
std::uint32_t g_multiplayerConstantsVersion = 0;

// Ties a name in the file to a struct field through a pointer to member. Exactly one of integer
// and real is set in a row; the null one tells OnStartElement which parser the field needs.
struct TKey {
    const char* name;
    int TMultiplayerConstants::*integer;
    float TMultiplayerConstants::*real;
};

// The text key is made from the field name itself, so the two cannot differ in spelling; renaming
// a field also renames the key expected in the file.
#define ZR_INT_KEY(k) {#k, &TMultiplayerConstants::k, nullptr}
#define ZR_FLOAT_KEY(k) {#k, nullptr, &TMultiplayerConstants::k}
// In the order the loader tests them.
constexpr TKey kKeys[] = {
    ZR_INT_KEY(TIME_UPDATE_CLIENTSMANAGER_PINGS), ZR_INT_KEY(MAX_TIME_WAIT_AUTOCONNECT),
    ZR_INT_KEY(MAX_CONNECT_ATTEMPTS), ZR_INT_KEY(MAX_SEARCHSERVER_ATTEMPTS),
    ZR_FLOAT_KEY(TRENCH_MAX_DIF_SAME_POS), ZR_FLOAT_KEY(TRENCH_MAX_DIF_SAME_ROT),
    ZR_INT_KEY(SERVER_PORT), ZR_INT_KEY(CLIENT_PORT), ZR_INT_KEY(THREAD_SLEEP_TIMER),
    ZR_INT_KEY(INTERNETSIM_MAX_PACKETS_ON_WIRE), ZR_INT_KEY(INTERNETSIM_MIN_EXTRA_PING),
    ZR_INT_KEY(INTERNETSIM_EXTRA_PING_VARIANCE), ZR_INT_KEY(MAX_PING_GOOD_CONNECTION),
    ZR_INT_KEY(MAX_PING_MED_CONNECTION), ZR_INT_KEY(MAX_NUM_LINES_RENDER), ZR_INT_KEY(MAX_TIME_STAY_LINE),
    ZR_INT_KEY(TIME_FADE_OUT_LINE), ZR_FLOAT_KEY(POS_X_RENDER_TEXT), ZR_FLOAT_KEY(POS_Y_RENDER_TEXT),
    ZR_FLOAT_KEY(POS_Y_RENDER_TEXT_PANEL_DOWN), ZR_FLOAT_KEY(SIZE_LETTER_TEXT),
    ZR_FLOAT_KEY(DISTANCE_BETWEEN_TEXT_LINES), ZR_INT_KEY(MAX_LENGHT_CHAT_LINE), ZR_INT_KEY(LENGHT_CUT_LINE),
    ZR_INT_KEY(SAY_ALL_COLOR_R), ZR_INT_KEY(SAY_ALL_COLOR_G), ZR_INT_KEY(SAY_ALL_COLOR_B),
    ZR_INT_KEY(SAY_TEAM_COLOR_R), ZR_INT_KEY(SAY_TEAM_COLOR_G), ZR_INT_KEY(SAY_TEAM_COLOR_B),
    ZR_INT_KEY(SAY_WHISP_COLOR_R), ZR_INT_KEY(SAY_WHISP_COLOR_G), ZR_INT_KEY(SAY_WHISP_COLOR_B),
    ZR_FLOAT_KEY(CHAT_INPUT_POS_X_RENDER_TEXT), ZR_FLOAT_KEY(CHAT_INPUT_POS_Y_RENDER_TEXT),
    ZR_FLOAT_KEY(CHAT_INPUT_POS_Y_RENDER_TEXT_PANEL_DOWN), ZR_FLOAT_KEY(CHAT_INPUT_SIZE_LETTER_TEXT),
    ZR_INT_KEY(CHAT_INPUT_MAX_LENGHT_CHAT_LINE), ZR_INT_KEY(CHAT_INPUT_LETTER_COLOR_R),
    ZR_INT_KEY(CHAT_INPUT_LETTER_COLOR_G), ZR_INT_KEY(CHAT_INPUT_LETTER_COLOR_B),
};
#undef ZR_INT_KEY
#undef ZR_FLOAT_KEY
// Stops the build when a row is added or dropped without kKeyCount changing with it.
static_assert(std::size(kKeys) == CMultiplayerConstantsLoader::kKeyCount);

// Leading spaces and a sign, then digits up to the first other character; 0 without a digit.
int ParseInteger(const char* text) {
    if (!text) return 0;
    // Parsed in 64 bits and then clamped, so a number too large for an int saturates instead of
    // wrapping: "3000000000" gives 2147483647.
    long long value = std::strtoll(text, nullptr, 10);
    return static_cast<int>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

float ParseReal(const char* text) {
    if (!text) return 0.0f;
    const float value = std::strtof(text, nullptr);
    // A value that is not finite would reach the network timing unchecked.
    return std::isfinite(value) ? value : 0.0f;
}

// Needs low <= high, as std::clamp does. A value already in range is left alone without a log
// line; a colour of 300 in 0..255 is logged and becomes 255.
void ClampInt(int& value, int low, int high, const char* name) {
    const int kept = std::clamp(value, low, high);
    if (kept == value) return;
    ZR_LOG(LOG_LEVEL_WARNING, "CMultiplayerConstantsLoader::Load", "%s = %d out of %d..%d, %d kept", name, value, low, high, kept);
    value = kept;
}

}  // namespace

std::map<std::string, float, std::less<>>& CMultiplayerConstantsLoader::Values() {
    // Created on the first call, so the map exists whenever someone asks for it, whatever the
    // order in which other statics are set up.
    static std::map<std::string, float, std::less<>> values;
    return values;
}

TMultiplayerConstants& CMultiplayerConstantsLoader::Mutable() {
    static TMultiplayerConstants constants;
    return constants;
}

const TMultiplayerConstants& CMultiplayerConstantsLoader::Constants() { return Mutable(); }

bool CMultiplayerConstantsLoader::Load(const char* file) {
    const bool loaded = XmlParseFile(file, 0);
    ClampChatValues();
    return loaded;
}

void CMultiplayerConstantsLoader::ClampChatValues() {
    TMultiplayerConstants& c = Mutable();
    ClampInt(c.MAX_NUM_LINES_RENDER, 2, 64, "MAX_NUM_LINES_RENDER");
    ClampInt(c.MAX_TIME_STAY_LINE, 0, 3600000, "MAX_TIME_STAY_LINE");
    ClampInt(c.TIME_FADE_OUT_LINE, 1, 3600000, "TIME_FADE_OUT_LINE");
    ClampInt(c.MAX_LENGHT_CHAT_LINE, 2, 1024, "MAX_LENGHT_CHAT_LINE");
    ClampInt(c.LENGHT_CUT_LINE, 1, 1024, "LENGHT_CUT_LINE");
    ClampInt(c.CHAT_INPUT_MAX_LENGHT_CHAT_LINE, 1, 1024, "CHAT_INPUT_MAX_LENGHT_CHAT_LINE");
    // Pointers to the twelve colour fields let one loop clamp them all; they share one log name,
    // so a warning gives the number but not the field.
    int* colours[] = {&c.SAY_ALL_COLOR_R,   &c.SAY_ALL_COLOR_G,   &c.SAY_ALL_COLOR_B,
                      &c.SAY_TEAM_COLOR_R,  &c.SAY_TEAM_COLOR_G,  &c.SAY_TEAM_COLOR_B,
                      &c.SAY_WHISP_COLOR_R, &c.SAY_WHISP_COLOR_G, &c.SAY_WHISP_COLOR_B,
                      &c.CHAT_INPUT_LETTER_COLOR_R, &c.CHAT_INPUT_LETTER_COLOR_G, &c.CHAT_INPUT_LETTER_COLOR_B};
    for (int* colour : colours) ClampInt(*colour, 0, 255, "chat colour");
    ClampInt(c.SERVER_PORT, 0, 65535, "SERVER_PORT");
    ClampInt(c.CLIENT_PORT, 0, 65535, "CLIENT_PORT");
}

void CMultiplayerConstantsLoader::OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t) {
    if (std::strcmp(name, "Constant") != 0) return;
    const char* key = attributes.Lookup("Name");
    if (!key || !*key) return;
    const char* value = attributes.Lookup("Value");
    for (const TKey& known : kKeys) {
        if (std::strcmp(known.name, key) != 0) continue;
        // The raw number goes in here and is clamped only once the parse is over: a SERVER_PORT of
        // "70000" is 70000 until ClampChatValues makes it 65535.
        if (known.integer)
            Mutable().*known.integer = ParseInteger(value);
        else
            Mutable().*known.real = ParseReal(value);
        break;
    }
    if (!value) return;
    const float real = attributes.GetFloat("Value", 0.0f);
    // A number that is not finite leaves an earlier map entry and the version as they were.
    if (!std::isfinite(real)) return;
    // Names outside kKeys get here as well, which is how Get can serve a value that has no struct
    // field. A repeated name overwrites the earlier one.
    Values()[key] = real;
    ++g_multiplayerConstantsVersion;
}

float CMultiplayerConstantsLoader::Get(const char* name, float fallback) {
    const auto& values = Values();
    // The map's transparent comparator lets a string_view be looked up without building a
    // std::string.
    const auto it = values.find(std::string_view(name ? name : ""));
    return it == values.end() ? fallback : it->second;
}

void CMultiplayerConstantsLoader::Clear() {
    Values().clear();
    // Assigned in place, so references handed out by Constants() stay valid and show the defaults.
    Mutable() = TMultiplayerConstants{};
    // Raised rather than set back to 0, so that a remembered version does not match after a clear.
    ++g_multiplayerConstantsVersion;
}

std::uint32_t CMultiplayerConstantsLoader::GetVersion() { return g_multiplayerConstantsVersion; }
