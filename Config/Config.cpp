/*
 * Loads the game's settings from an INI text into one shared C_Config object and writes them back
 * group by group. Ini loads the text once and passes it to the general reader and then to the
 * group readers. The groups are described by tables of KeyRule, which ReadGroup walks to fill the
 * fields and WriteGroup walks to save them. Readers open a ReadScope that gathers the groups
 * touched, and the listeners are told once, when the outermost scope closes. Some steps depend on
 * order: the mouse speed in use is noted before it is replaced, and SetFixedValues runs last
 * because it derives a mask from texture settings.
 */
#include "Config/Config.h"
#include "Config/SettingRanges.h"
#include "Config/FrameStepSetting.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "Platform/Win32/Win32.h"
#include "Services/Log.h"

namespace {

// Held outside C_Config and reached through the two functions below; 0 until a positive value is
// set.
std::int32_t g_fixedFrameMs = 0;

}  // namespace

std::int32_t GetFixedFrameMsSetting() { return g_fixedFrameMs; }
// Negative values are stored as 0, so a reader of the setting gets 0 or more: -5 becomes 0, 40
// stays 40.
void SetFixedFrameMsSetting(std::int32_t ms) { g_fixedFrameMs = ms > 0 ? ms : 0; }

namespace {

// The conversions of the key values; GetIntKey gives -1 for a missing key.
class KeyReader {
public:
    // found, when given, counts the keys that had a value.
    KeyReader(const char* text, size_t size, int* found = nullptr) : m_text(text), m_size(size), m_found(found) {}

    // The numeric conversions below all go through here, so the range check and the count are
    // applied the same way to each of them.
    int32_t I(const char* key) const {
        // A key that has a valid range gets its default, with a warning, for a value outside it.
        const int32_t v = GetCheckedIntKey(m_text, key, m_size);
        // The count looks at the raw value, not at v: a value outside its range was replaced by
        // the default, but the key is still in the file and must count. With no counter given, the
        // second lookup is skipped.
        if (m_found && C_Config::GetIntKey(m_text, key, m_size) != -1) ++*m_found;
        return v;
    }
    // For keys whose absence means 2 rather than -1.
    int32_t I2(const char* key) const {
        const int32_t v = I(key);
        return v == -1 ? 2 : v;
    }
    // N, E and P differ in what they make of a missing key and of odd values. Missing (-1) gives
    // true, false, false; 2 gives true, false, true; 0 gives false in all three. Swapping one for
    // another changes what older files mean.
    bool N(const char* key) const { return I(key) != 0; }
    bool E(const char* key) const { return I(key) == 1; }
    bool P(const char* key) const {
        const int32_t v = I(key);
        return v != 0 && v != -1;
    }
    float F(const char* key) const { return static_cast<float>(I(key)); }
    float V(const char* key) const { return static_cast<float>(I(key)) * 0.01f; }
    // The result tells a missing key from a present one, which callers need where absence has its
    // own meaning, as with LOG_LEVEL and CAM_SEQ_FILE.
    bool T(const char* key, char* destination, size_t destinationSize) const {
        const bool read = C_Config::GetStringKey(m_text, key, destination, destinationSize, m_size);
        if (read && m_found) ++*m_found;
        return read;
    }

private:
    // Borrowed from the caller: Ini and LoadVideoPreset free the text after their readers return,
    // so a KeyReader must not outlive the call it was made in.
    const char* m_text;
    size_t m_size;
    // Null when nobody wants the count. Otherwise it points at a total that several readers add
    // to, so it is increased here and not reset.
    int* m_found;
};

// Why a loaded text cannot be a configuration file; empty when it may be one.
std::string TextProblem(const char* text, size_t size) {
    if (size == 0) return "the file is empty";
    // Only control bytes are refused. Bytes from 0x80 up pass, so accented letters are accepted in
    // single-byte code pages and in UTF-8. UTF-16 text is caught by its zero bytes: FF FE 5B 00
    // stops at offset 3.
    for (size_t i = 0; i < size; ++i) {
        // Without the unsigned type, a byte such as 0xE9 would be negative where char is signed,
        // and would wrongly fall below 0x20.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') {
            char problem[128];
            std::snprintf(problem, sizeof problem,
                          "byte 0x%02X at offset %zu is not text: the file is damaged or not a configuration file",
                          c, i);
            return problem;
        }
    }
    return std::string();
}

// Converting a double that does not fit into int32_t is undefined in C++, so the ends are clamped
// first: 3e9 gives INT32_MAX. Everything else drops its fraction, 12.9 to 12 and -12.9 to -12.
int32_t Saturate(double v) {
    // True only for NaN. It would fail both comparisons below and reach the cast, so it is caught
    // first.
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// Float settings go back as their integer part.
int32_t Truncated(float v) { return Saturate(static_cast<double>(v)); }
// Volumes go back as whole percents, rounded so that a value read from the file writes back
// unchanged (0.29f * 100 is 28.999998).
int32_t Percent(float v) { return Saturate(std::nearbyint(static_cast<double>(v) * 100.0)); }

// The reverse of the UnitsFactor case in ReadGroup: 0.5 goes back to key value 0, while 1, 2 and 3
// stand for themselves.
int32_t UnitsFactorKey(float factor) { return factor == 0.5f ? 0 : Truncated(factor); }

// ---- Group tables ----------------------------------------------------------------------------
// One table per group drives both its reader and its writer, so a key is read and written with
// the same conversion and field. The table is in the reader's order; a writer that goes in
// another order names it beside the table.

// How a key's value becomes its field, and how the field goes back to the file.
enum class Conv : uint8_t {
    Int,            // the integer as read, written as it is
    SizeAboveZero,  // the integer, taken only when above 0 (a missing or zero size keeps the one in use)
    Switch,         // on when the integer is not 0, so a missing key reads as on; written 0 or 1
    Float,          // the integer as a float; written as its integer part
    Percent,        // hundredths; written as whole percents
    UnitsFactor,    // 0, 1, 2, 3 give 0.5, 1, 2, 3, other values keep the field; written back as 0..3
    AlwaysOn,       // read, its value dropped, the field forced on; written 0 or 1
};

// The exceptions to "read and written" are spelled out in the tables.
enum class Use : uint8_t { ReadWrite, ReadOnly, WriteOnly };

using FollowUp = void (*)(C_Config&);

// One row of a group table. Exactly one of the three field pointers is set, the one that conv
// works on; FieldsFit checks this at compile time because the reader and the writer use the
// pointer without testing it. They are pointers to members, so a table names fields without being
// tied to an object.
struct KeyRule {
    // Compared by its characters, not by address, when a write order is matched to its table.
    const char* key;
    Conv conv;
    Use use;
    int32_t C_Config::*intField;
    bool C_Config::*boolField;
    float C_Config::*floatField;
    FollowUp then;  // run right after the key is read
};

constexpr KeyRule IntKey(const char* key, int32_t C_Config::*field) {
    return {key, Conv::Int, Use::ReadWrite, field, nullptr, nullptr, nullptr};
}
constexpr KeyRule SizeKey(const char* key, int32_t C_Config::*field) {
    return {key, Conv::SizeAboveZero, Use::ReadWrite, field, nullptr, nullptr, nullptr};
}
constexpr KeyRule SwitchKey(const char* key, bool C_Config::*field) {
    return {key, Conv::Switch, Use::ReadWrite, nullptr, field, nullptr, nullptr};
}
constexpr KeyRule AlwaysOnKey(const char* key, bool C_Config::*field) {
    return {key, Conv::AlwaysOn, Use::ReadWrite, nullptr, field, nullptr, nullptr};
}
constexpr KeyRule FloatKey(const char* key, float C_Config::*field) {
    return {key, Conv::Float, Use::ReadWrite, nullptr, nullptr, field, nullptr};
}
constexpr KeyRule PercentKey(const char* key, float C_Config::*field) {
    return {key, Conv::Percent, Use::ReadWrite, nullptr, nullptr, field, nullptr};
}
constexpr KeyRule UnitsKey(const char* key, float C_Config::*field) {
    return {key, Conv::UnitsFactor, Use::ReadWrite, nullptr, nullptr, field, nullptr};
}
// Takes the rule by value and returns the changed copy, so it can wrap one of the constructors
// above inside a constexpr table.
constexpr KeyRule WriteOnly(KeyRule rule) {
    rule.use = Use::WriteOnly;
    return rule;
}
constexpr KeyRule ReadOnly(KeyRule rule) {
    rule.use = Use::ReadOnly;
    return rule;
}
// The follow-up belongs to reading: WriteGroup does not run it, so saving a key has no side effect
// on other fields.
constexpr KeyRule Then(KeyRule rule, FollowUp then) {
    rule.then = then;
    return rule;
}

// Follow-up rules of single keys.
void WaterFromQuality(C_Config& c) {
    // Levels 1 and 2 turn both flags on, 3 keeps only the reflections and 4 turns both off. For
    // any other level the flags stay as they were.
    switch (c.RENDER_WATER_QUALITY) {
        case 1:
        case 2:
            c.waterReflections = true;
            c.waterRefractions = true;
            break;
        case 3:
            c.waterReflections = true;
            c.waterRefractions = false;
            break;
        case 4:
            c.waterReflections = false;
            c.waterRefractions = false;
            break;
        default:
            break;
    }
}

void TreeSwitchesFromLevel(C_Config& c) {
    // The levels are not a rising scale: 0 and 3 turn both switches off, 1 turns both on, and 2
    // leaves only treesSwitchA on. Any other value changes neither.
    switch (c.RENDER_TREES) {
        case 0:
        case 3:
            c.treesSwitchA = false;
            c.treesSwitchB = false;
            break;
        case 1:
            c.treesSwitchA = true;
            c.treesSwitchB = true;
            break;
        case 2:
            c.treesSwitchA = true;
            c.treesSwitchB = false;
            break;
        default:
            break;
    }
}

// Runs whenever FAST_UNIT_MOVEMENT is read, whatever its value, so reading the campaign group
// again puts the countdown back to 120.
void ResetCountdown(C_Config& c) { c.countdown = 120; }

// A group of its own because LoadVideoPreset leaves it out: there the field is set from the chosen
// level and not from the preset file.
constexpr KeyRule kVideoGeneral[] = {
    IntKey("CALIDAD_GRAFICA_GENERAL", &C_Config::CALIDAD_GRAFICA_GENERAL),
};

// Whole numbers in the file, floats in memory. A fraction set while the game runs is lost on
// saving: 1500.7 is written as 1500.
constexpr KeyRule kVideoCamera[] = {
    FloatKey("FAR_PLANE", &C_Config::FAR_PLANE),
    FloatKey("FAR_PLANE_OBJECTS", &C_Config::FAR_PLANE_OBJECTS),
};

// With RENDER_RAW_MATERIALS set to 0 in the file, the field still becomes true, and the next save
// writes 1.
constexpr KeyRule kVideoCampaign[] = {
    SwitchKey("RENDER_COASTS", &C_Config::RENDER_COASTS),
    // The raw materials are always drawn, whatever the file says.
    AlwaysOnKey("RENDER_RAW_MATERIALS", &C_Config::RENDER_RAW_MATERIALS),
    SwitchKey("RENDER_MANAGER_TREES", &C_Config::RENDER_MANAGER_TREES),
    SwitchKey("RENDER_MGR_SHADOWS", &C_Config::RENDER_MGR_SHADOWS),
};

constexpr KeyRule kVideoEffects[] = {
    SwitchKey("RENDER_ENVIRONMENT", &C_Config::RENDER_ENVIRONMENT),
    SwitchKey("RENDER_SHOOTTRACES", &C_Config::RENDER_SHOOTTRACES),
    SwitchKey("RENDER_VEHICLE_TRACES", &C_Config::RENDER_VEHICLE_TRACES),
    SwitchKey("RENDER_DUST", &C_Config::RENDER_DUST),
    IntKey("VISUAL_EFFECTS_QUALITY", &C_Config::VISUAL_EFFECTS_QUALITY),
};

// The two water flags are skipped on reading and set by the follow-up of RENDER_WATER_QUALITY.
// With quality 3, a save writes 3, then 1 for reflections and 0 for refractions. Editing those two
// keys in the file therefore has no effect, and the next save replaces them.
constexpr KeyRule kVideoEnvironment[] = {
    SwitchKey("RENDER_DETAIL_TEXTURES", &C_Config::RENDER_DETAIL_TEXTURES),
    IntKey("RENDER_HIERBA", &C_Config::RENDER_HIERBA),
    Then(IntKey("RENDER_WATER_QUALITY", &C_Config::RENDER_WATER_QUALITY), &WaterFromQuality),
    // Derived from the water quality when read; written so the file shows what is in use.
    WriteOnly(SwitchKey("RENDER_WATER_REFLECTIONS", &C_Config::waterReflections)),
    WriteOnly(SwitchKey("RENDER_WATER_REFRACTIONS", &C_Config::waterRefractions)),
    SwitchKey("RENDER_EXTERIORES", &C_Config::RENDER_EXTERIORES),
    SwitchKey("RENDER_OBJETOS_EXTERIORES", &C_Config::RENDER_OBJETOS_EXTERIORES),
    SwitchKey("RENDER_CLOUDS", &C_Config::RENDER_CLOUDS),
    SwitchKey("RENDER_ATMOSPHERICS", &C_Config::RENDER_ATMOSPHERICS),
    SwitchKey("RENDER_WIND", &C_Config::RENDER_WIND),
    SwitchKey("RENDER_SHADOWMAPS", &C_Config::RENDER_SHADOWMAPS),
    Then(IntKey("RENDER_TREES", &C_Config::RENDER_TREES), &TreeSwitchesFromLevel),
    IntKey("GROUND_HOLES_QUALITY", &C_Config::GROUND_HOLES_QUALITY),
};

constexpr KeyRule kVideoModels[] = {
    SwitchKey("LOAD_INFANTRY_EXTRAS", &C_Config::LOAD_INFANTRY_EXTRAS),
    SwitchKey("LOAD_PHYSIC_ELEMENTS", &C_Config::LOAD_PHYSIC_ELEMENTS),
    SwitchKey("LOAD_DEST_BUILDINGS", &C_Config::LOAD_DEST_BUILDINGS),
    SwitchKey("RENDER_DEAD_SOLDIERS", &C_Config::RENDER_DEAD_SOLDIERS),
    SwitchKey("LOAD_DEST_VEHICLES", &C_Config::LOAD_DEST_VEHICLES),
    IntKey("LEVEL_OF_DETAIL", &C_Config::LEVEL_OF_DETAIL),
    IntKey("MODEL_QUALITY", &C_Config::MODEL_QUALITY),
};

// Presets are read through this table too. A preset that leaves out the RTS_ and MAN_ sizes keeps
// the sizes in use, which the SizeKey rows provide for; a plain IntKey would store the value of
// the missing key.
constexpr KeyRule kVideoScreen[] = {
    SwitchKey("WIDESCREEN", &C_Config::WIDESCREEN),
    // The window size and the gamma are read with the general keys, so a preset never changes them,
    // but the screen page saves them.
    WriteOnly(IntKey("RESX", &C_Config::RESX)),
    WriteOnly(IntKey("RESY", &C_Config::RESY)),
    SizeKey("RTS_RESX", &C_Config::RTS_RESX),
    SizeKey("RTS_RESY", &C_Config::RTS_RESY),
    SizeKey("MAN_RESX", &C_Config::MAN_RESX),
    SizeKey("MAN_RESY", &C_Config::MAN_RESY),
    SwitchKey("WAIT_RETRACE", &C_Config::WAIT_RETRACE),
    SwitchKey("HDR", &C_Config::HDR),
    SwitchKey("RENDER_BLOOM_EFFECT", &C_Config::RENDER_BLOOM_EFFECT),
    IntKey("MULTISAMPLE", &C_Config::MULTISAMPLE),
    WriteOnly(IntKey("GAMMA", &C_Config::GAMMA)),
};

constexpr KeyRule kVideoTextures[] = {
    SwitchKey("ENABLE_NORMAL_MAPPING", &C_Config::ENABLE_NORMAL_MAPPING),
    // 1 (lowest) and 5000 (highest) become a level of the device when the device hears of it.
    IntKey("ANISOTROPICO", &C_Config::ANISOTROPICO),
    IntKey("TEXTURE_QUALITY", &C_Config::TEXTURE_QUALITY),
    IntKey("TEXTURE_FILTERING", &C_Config::TEXTURE_FILTERING),
    SwitchKey("SPECULAR_MAPPING", &C_Config::SPECULAR_MAPPING),
};
// A written key added to kVideoTextures must be named here as well, or the static_assert below
// stops the build.
constexpr const char* kVideoTexturesWriteOrder[] = {
    "ENABLE_NORMAL_MAPPING", "TEXTURE_QUALITY", "TEXTURE_FILTERING", "SPECULAR_MAPPING", "ANISOTROPICO",
};

constexpr KeyRule kGameBattle[] = {
    SwitchKey("ACTIVE_FUEL", &C_Config::ACTIVE_FUEL),
    SwitchKey("ACTIVE_AMMO", &C_Config::ACTIVE_AMMO),
    SwitchKey("ACTIVE_MORAL", &C_Config::ACTIVE_MORAL),
    SwitchKey("ACTIVE_MINES", &C_Config::ACTIVE_MINES),
    SwitchKey("ACTIVE_WEATHER", &C_Config::ACTIVE_WEATHER),
    UnitsKey("NUMBER_OF_UNITS", &C_Config::NUMBER_OF_UNITS),
    SwitchKey("MAP_ROTATION", &C_Config::MAP_ROTATION),
};

constexpr KeyRule kGameCampaign[] = {
    SwitchKey("FOG_OF_WAR", &C_Config::FOG_OF_WAR),
    SwitchKey("USE_OF_OIL", &C_Config::USE_OF_OIL),
    SwitchKey("USE_OF_RAW", &C_Config::USE_OF_RAW),
    SwitchKey("USE_OF_AFFINITY", &C_Config::USE_OF_AFFINITY),
    SwitchKey("USE_OF_MORAL", &C_Config::USE_OF_MORAL),
    SwitchKey("TRADING_OF_TECH", &C_Config::TRADING_OF_TECH),
    SwitchKey("ISOLATED_TERRITORIES", &C_Config::ISOLATED_TERRITORIES),
    Then(IntKey("FAST_UNIT_MOVEMENT", &C_Config::FAST_UNIT_MOVEMENT), &ResetCountdown),
    SwitchKey("AUTO_ARMIES", &C_Config::AUTO_ARMIES),
    SwitchKey("AUTO_BUILDINGS", &C_Config::AUTO_BUILDINGS),
    SwitchKey("AUTO_RESEARCH", &C_Config::AUTO_RESEARCH),
    SwitchKey("AUTO_TAX", &C_Config::AUTO_TAX),
};

constexpr KeyRule kGameHelp[] = {
    SwitchKey("ACTIVE_TOOL_TIPS", &C_Config::ACTIVE_TOOL_TIPS),
    IntKey("TIPS_TIME_DELAY", &C_Config::TIPS_TIME_DELAY),
    SwitchKey("ACTIVE_ADVISOR", &C_Config::ACTIVE_ADVISOR),
    SwitchKey("ACTIVE_ADVISOR_TUTORIAL", &C_Config::ACTIVE_ADVISOR_TUTORIAL),
    SwitchKey("ACTIVE_ADVISOR_USABILITY", &C_Config::ACTIVE_ADVISOR_USABILITY),
    SwitchKey("ACTIVE_ADVISOR_GAME", &C_Config::ACTIVE_ADVISOR_GAME),
    IntKey("ADVICES_AMOUNT", &C_Config::ADVICES_AMOUNT),
};

// TIPO_CAMARA_POR_DEFECTO is read by IniGeneral as well. In Ini both reads use the same text, so
// they give the same value; this table is the one that saves it.
constexpr KeyRule kControlCamera[] = {
    IntKey("TIPO_CAMARA_POR_DEFECTO", &C_Config::TIPO_CAMARA_POR_DEFECTO),
    IntKey("CAMERA_SCROLL_SPEED", &C_Config::CAMERA_SCROLL_SPEED),
    IntKey("CAMERA_ZOOM_SPEED", &C_Config::CAMERA_ZOOM_SPEED),
    IntKey("CAMERA_SPIN_SPEED", &C_Config::CAMERA_SPIN_SPEED),
};

// MOUSE_SENSITIVITY also has an effect outside the game: both reading and saving this group hand
// it to Windows through ApplyMouseSpeed.
constexpr KeyRule kControlMouse[] = {
    SwitchKey("SWITCH_MOUSE_BUTTONS", &C_Config::SWITCH_MOUSE_BUTTONS),
    IntKey("MOUSE_SENSITIVITY", &C_Config::MOUSE_SENSITIVITY),
};

// Volumes are fractions in memory: 80 in the file becomes 0.8 and is saved as 80 again. IniAudio
// then multiplies the general volume into the other three.
constexpr KeyRule kAudio[] = {
    SwitchKey("SONIDO", &C_Config::SONIDO),
    SwitchKey("MUSICA", &C_Config::MUSICA),
    SwitchKey("LOCUCIONES", &C_Config::LOCUCIONES),
    PercentKey("VOLUMEN_GENERAL", &C_Config::VOLUMEN_GENERAL),
    PercentKey("VOLUMEN_SONIDO", &C_Config::VOLUMEN_SONIDO),
    PercentKey("VOLUMEN_MUSICA", &C_Config::VOLUMEN_MUSICA),
    PercentKey("VOLUMEN_LOCUCIONES", &C_Config::VOLUMEN_LOCUCIONES),
};
// Each switch is saved beside its volume.
constexpr const char* kAudioWriteOrder[] = {
    "VOLUMEN_GENERAL", "SONIDO", "VOLUMEN_SONIDO", "MUSICA", "VOLUMEN_MUSICA", "LOCUCIONES", "VOLUMEN_LOCUCIONES",
};

// A write order must name every written key of its table exactly once and nothing else.
template <size_t N, size_t M>
consteval bool WriteOrderFits(const KeyRule (&rules)[N], const char* const (&order)[M]) {
    // Counts the rows that get saved. Once each of them is known to appear once in the order,
    // comparing this count with the length of the order shows whether the order holds any extra
    // name.
    size_t written = 0;
    for (const KeyRule& rule : rules) {
        if (rule.use == Use::ReadOnly) continue;
        ++written;
        size_t seen = 0;
        // string_view compares characters and works in a constant expression, which strcmp does
        // not. A count of 0 would mean a key that is not saved, and 2 a key saved twice.
        for (const char* key : order) seen += std::string_view(key) == rule.key ? 1 : 0;
        if (seen != 1) return false;
    }
    return written == M;
}
// These two checks are also what lets WriteGroup use the result of FindRule without testing it for
// null.
static_assert(WriteOrderFits(kVideoTextures, kVideoTexturesWriteOrder));
static_assert(WriteOrderFits(kAudio, kAudioWriteOrder));

// Every rule's field matches its conversion.
template <size_t N>
consteval bool FieldsFit(const KeyRule (&rules)[N]) {
    // The rows are checked here so that ReadGroup and FileValue may go straight through the
    // pointer that conv calls for; using a null member pointer would be undefined.
    for (const KeyRule& rule : rules) {
        switch (rule.conv) {
            case Conv::Int:
            case Conv::SizeAboveZero:
                if (!rule.intField || rule.boolField || rule.floatField) return false;
                break;
            case Conv::Switch:
            case Conv::AlwaysOn:
                if (rule.intField || !rule.boolField || rule.floatField) return false;
                break;
            case Conv::Float:
            case Conv::Percent:
            case Conv::UnitsFactor:
                if (rule.intField || rule.boolField || !rule.floatField) return false;
                break;
        }
    }
    return true;
}

// Both spans refer to the constexpr tables above, which live as long as the program, so a group
// owns nothing and is cheap to pass around.
struct KeyGroup {
    std::span<const KeyRule> rules;
    std::span<const char* const> writeOrder;  // empty: the table's order
};

// Walks the rules in table order and stores each value at once. A missing key is not skipped: what
// it does to its field depends on the conversion, so a call with an unrelated or nearly empty text
// would change most of the group.
void ReadGroup(C_Config& c, const KeyGroup& group, const char* text, size_t size, int* found) {
    const KeyReader r(text, size, found);
    for (const KeyRule& rule : group.rules) {
        // Skipped before the lookup, so a write-only key is neither range-checked nor counted in
        // found.
        if (rule.use == Use::WriteOnly) continue;
        // Also done for AlwaysOn, whose value is dropped: the key still counts as one found in the
        // file.
        const int32_t v = r.I(rule.key);
        switch (rule.conv) {
            case Conv::Int: c.*rule.intField = v; break;
            case Conv::SizeAboveZero:
                if (v > 0) c.*rule.intField = v;
                break;
            case Conv::Switch: c.*rule.boolField = v != 0; break;
            case Conv::AlwaysOn: c.*rule.boolField = true; break;
            case Conv::Float: c.*rule.floatField = static_cast<float>(v); break;
            case Conv::Percent: c.*rule.floatField = static_cast<float>(v) * 0.01f; break;
            case Conv::UnitsFactor:
                // Stated value by value because 0 stands for one half. A missing key arrives as
                // -1, matches no case and leaves the factor in use.
                switch (v) {
                    case 0: c.*rule.floatField = 0.5f; break;
                    case 1: c.*rule.floatField = 1.0f; break;
                    case 2: c.*rule.floatField = 2.0f; break;
                    case 3: c.*rule.floatField = 3.0f; break;
                    default: break;
                }
                break;
        }
        // Must come after the assignment: the follow-ups work from the field that has just been
        // set, not from v.
        if (rule.then) rule.then(c);
    }
}

// The counterpart of the switch in ReadGroup; the two must change together, or a value saved would
// come back different when read.
int32_t FileValue(const C_Config& c, const KeyRule& rule) {
    switch (rule.conv) {
        case Conv::Int:
        case Conv::SizeAboveZero: return c.*rule.intField;
        case Conv::Switch:
        case Conv::AlwaysOn: return c.*rule.boolField ? 1 : 0;
        case Conv::Float: return Truncated(c.*rule.floatField);
        case Conv::Percent: return Percent(c.*rule.floatField);
        case Conv::UnitsFactor: return UnitsFactorKey(c.*rule.floatField);
    }
    // Reached only for a conv that is none of the enumerators. A new Conv needs a case here, in
    // ReadGroup and in FieldsFit.
    return 0;
}

// Returns null when the group has no such key. The tables are short, so a linear search is enough.
const KeyRule* FindRule(const KeyGroup& group, const char* key) {
    for (const KeyRule& rule : group.rules)
        if (std::strcmp(rule.key, key) == 0) return &rule;
    return nullptr;
}

// Opens the configuration file once for the whole group; if that fails, no key is attempted. A key
// that cannot be written does not stop the rest: the loop goes on and the result is false if any
// of them failed.
bool WriteGroup(const C_Config& c, const KeyGroup& group) {
    T_IniUpdate update;
    if (!C_Config::OpenForUpdate(c.GetFileName().c_str(), update)) return false;
    bool written = true;
    const auto write = [&](const KeyRule& rule) {
        if (rule.use == Use::ReadOnly) return;
        if (C_Config::SetIntKey(update, rule.key, FileValue(c, rule)) == C_Config::kWriteFailed) written = false;
    };
    if (group.writeOrder.empty()) {
        for (const KeyRule& rule : group.rules) write(rule);
    } else {
        // Dereferenced without a test, because WriteOrderFits has proved at compile time that each
        // name in the order belongs to a rule of the table.
        for (const char* key : group.writeOrder) write(*FindRule(group, key));
    }
    return written;
}

// A new table has to be added to this list by hand; nothing else checks that its fields match its
// conversions.
static_assert(FieldsFit(kVideoGeneral) && FieldsFit(kVideoCamera) && FieldsFit(kVideoCampaign) &&
              FieldsFit(kVideoEffects) && FieldsFit(kVideoEnvironment) && FieldsFit(kVideoModels) &&
              FieldsFit(kVideoScreen) && FieldsFit(kVideoTextures) && FieldsFit(kGameBattle) &&
              FieldsFit(kGameCampaign) && FieldsFit(kGameHelp) && FieldsFit(kControlCamera) &&
              FieldsFit(kControlMouse) && FieldsFit(kAudio));

// The empty braces give an empty writeOrder, which WriteGroup takes as table order. Only the
// textures and audio groups below name an order of their own.
constexpr KeyGroup kVideoGeneralGroup{kVideoGeneral, {}};
constexpr KeyGroup kVideoCameraGroup{kVideoCamera, {}};
constexpr KeyGroup kVideoCampaignGroup{kVideoCampaign, {}};
constexpr KeyGroup kVideoEffectsGroup{kVideoEffects, {}};
constexpr KeyGroup kVideoEnvironmentGroup{kVideoEnvironment, {}};
constexpr KeyGroup kVideoModelsGroup{kVideoModels, {}};
constexpr KeyGroup kVideoScreenGroup{kVideoScreen, {}};
constexpr KeyGroup kVideoTexturesGroup{kVideoTextures, kVideoTexturesWriteOrder};
constexpr KeyGroup kGameBattleGroup{kGameBattle, {}};
constexpr KeyGroup kGameCampaignGroup{kGameCampaign, {}};
constexpr KeyGroup kGameHelpGroup{kGameHelp, {}};
constexpr KeyGroup kControlCameraGroup{kControlCamera, {}};
constexpr KeyGroup kControlMouseGroup{kControlMouse, {}};
constexpr KeyGroup kAudioGroup{kAudio, kAudioWriteOrder};

// The id is what RemoveListener searches for, so callers keep the id and not the listener.
struct ListenerEntry {
    int id;
    C_Config::Listener listener;
};

// Built on the first call, so a listener can be added even while other static objects are still
// being initialised.
std::vector<ListenerEntry>& Listeners() {
    static std::vector<ListenerEntry> listeners;
    return listeners;
}

// Ids count up and are not handed out again after a removal, so an old id cannot remove a listener
// added later.
int g_nextListenerId = 1;

}  // namespace

// The object is built on the first call and destroyed at program exit. Callers share it and must
// not delete it.
C_Config* C_Config::GetInstancePtr() {
    static C_Config instance;
    return &instance;
}

// The listener is not called on registration; it hears of reads that finish afterwards. Keep the
// returned id, as it is the way to remove the listener again.
int C_Config::AddListener(Listener listener) {
    const int id = g_nextListenerId++;
    Listeners().push_back({id, std::move(listener)});
    return id;
}

// An id that is not in the list is ignored. A listener removed while a notification is running is
// still called in that round, since the round works on a copy of the list.
void C_Config::RemoveListener(int id) {
    auto& listeners = Listeners();
    for (auto it = listeners.begin(); it != listeners.end(); ++it) {
        if (it->id == id) {
            // Erasing invalidates the iterator, so the loop must end here; ids are unique, so
            // there is no second match to look for.
            listeners.erase(it);
            return;
        }
    }
}

// Scopes nest. When Ini holds one and IniAudio opens another, the depth goes from 1 to 2 and the
// audio bit joins the bits gathered so far. When IniAudio is called alone, its scope is the
// outermost and reports GROUP_AUDIO by itself.
C_Config::ReadScope::ReadScope(C_Config& config, uint32_t groups) : m_config(config) {
    ++m_config.m_readDepth;
    m_config.m_readGroups |= groups;
}

C_Config::ReadScope::~ReadScope() {
    // Inner scopes only lower the depth. The outermost one goes on to call the listeners even if
    // no group was read, in which case they get 0.
    if (--m_config.m_readDepth > 0) return;
    const uint32_t groups = m_config.m_readGroups;
    // Cleared before the listeners run: the depth is 0 by now, so a listener that reads a group
    // starts a notification of its own with a fresh set of bits.
    m_config.m_readGroups = 0;
    // A copy: a listener may register or leave while it is told.
    const std::vector<ListenerEntry> listeners = Listeners();
    for (const ListenerEntry& entry : listeners)
        if (entry.listener) entry.listener(m_config, groups);
}

// The trailing slash is kept so that a file name can be appended directly: "data/Config.ini" gives
// "data/". A name without '/' gives an empty string, which leaves the appended name relative to
// the current folder.
std::string C_Config::GetFolder() const {
    const size_t slash = m_fileName.find_last_of('/');
    return slash == std::string::npos ? std::string() : m_fileName.substr(0, slash + 1);
}

// Returns true on every path; the outcome of the load is in m_fileProblem, which is empty when the
// file was usable or simply absent. If no text could be loaded, the settings keep the values they
// had and only the fixed ones are set.
bool C_Config::Ini() {
    // Declared first so that it is destroyed last: the listeners hear of all groups together,
    // after SetFixedValues has run. It adds no group itself.
    const ReadScope scope(*this, 0);
    size_t size = 0;
    m_fileProblem.clear();
    // Cleared so that a leftover code from some earlier call is not reported as the reason for
    // this failure.
    errno = 0;
    char* text = Carga_INI(m_fileName.c_str(), &size);
    // Saved at once, because the file system check below may change errno.
    const int loadError = errno;
    if (!text) {
        // A missing file is a first run; one that is there but cannot be read is a fault.
        std::error_code ignored;
        // The overload with an error code does not throw; if the check itself fails, the file is
        // treated as absent.
        if (std::filesystem::exists(m_fileName, ignored)) {
            m_fileProblem = "the file cannot be read (";
            m_fileProblem += loadError != 0 ? std::strerror(loadError) : "unknown reason";
            m_fileProblem += ")";
        }
    } else {
        // A problem is recorded but does not stop the load: the readers below still take whatever
        // keys they can find.
        m_fileProblem = TextProblem(text, size);
        // The readers add to this count, so it has to start at 0 for each load; the test after
        // them relies on it.
        m_keysFound = 0;
        // State of a game session rather than settings. It is reset only when a text was loaded,
        // so a failed load leaves it alone.
        savedGameName.clear();
        lobbyText.clear();
        menuTextA.clear();
        menuBackgroundName.clear();
        battleSetupFlag = false;
        battleSetupSource = 0;
        gameMode = 0;

        // First, because it opens the log at the level the file asks for before the groups are
        // read.
        IniGeneral(text, size);
        IniVideoCameraConfig(text, size);
        IniVideoCampaignConfig(text, size);
        IniVideoEffectsConfig(text, size);
        IniVideoEnvironmentConfig(text, size);
        IniVideoModelsConfig(text, size);
        IniVideoScreenConfig(text, size);
        IniVideoTexturesConfig(text, size);
        IniGameBattleConfig(text, size);
        IniGameCampaignConfig(text, size);
        IniGameHelpConfig(text, size);
        IniControlCameraConfig(text, size);
        IniControlMouseConfig(text, size);
        IniVideoGeneralConfig(text, size);
        IniAudio(text, size);
        // The readers borrow this buffer, so it can be released only once the last of them has
        // returned.
        std::free(text);
        // Applies only if TextProblem found nothing, so that its more exact message is kept. It
        // catches a readable text file that has none of the expected keys.
        if (m_fileProblem.empty() && m_keysFound == 0) m_fileProblem = "none of the settings is in it";
    }
    // Must follow the group readers, since the shader mask is worked out from
    // ENABLE_NORMAL_MAPPING and SPECULAR_MAPPING. It also runs when there was no file.
    SetFixedValues();
    return true;
}

// These keys have no table, so the conversion is chosen line by line and the choice of letter
// decides what a missing key means. Of the fields set here, GAMMA, RESX, RESY and
// TIPO_CAMARA_POR_DEFECTO are saved, through the screen and camera tables.
void C_Config::IniGeneral(const char* text, size_t size) {
    const ReadScope scope(*this, GROUP_GENERAL);
    const KeyReader r(text, size, &m_keysFound);
    GAMMA = r.I("GAMMA");
    PRUEBAS = r.P("PRUEBAS");
    INFORMACION = r.P("INFORMACION");
    INTERFACE_MODE = r.I2("INTERFACE_MODE");
    VISOR = r.I("VISOR");
    SetLogLevel(text, size);
    HISTORIC_RIGOR = r.I("HISTORIC_RIGOR");
    BANDO = r.I("BANDO");
    SPECTATOR_MODE = r.E("SPECTATOR_MODE");
    ID_MAPA = r.I("ID_MAPA");
    VER_TRANSITABILIDAD = r.N("VER_TRANSITABILIDAD");
    VER_TRAYECTORIAS = r.N("VER_TRAYECTORIAS");
    LOAD_ONLY_BRIDGES = r.N("LOAD_ONLY_BRIDGES");
    BATTLE_SEED = r.I("BATTLE_SEED");
    CAMPAIGN_SEED = r.I("CAMPAIGN_SEED");
    DEBUG_INFLUENCE_MAPS = r.N("DEBUG_INFLUENCE_MAPS");
    PATH_INTENSITY_MAP = r.N("PATH_INTENSITY_MAP");
    LIGHTING_TYPE = r.I("LIGHTING_TYPE");
    ACTIVE_LIFE = r.N("ACTIVE_LIFE");
    TIPO_CAMARA_POR_DEFECTO = r.I("TIPO_CAMARA_POR_DEFECTO");
    ACTIVE_AI = r.I2("ACTIVE_AI");
    FULL_SCREEN = r.N("FULL_SCREEN");
    // Depends on FULL_SCREEN, read just above. In a window the adapter is 0 and the key is not
    // looked up at all.
    ADAPTER = FULL_SCREEN ? r.I("ADAPTER") : 0;
    RESX = r.I("RESX");
    RESY = r.I("RESY");
    BPP = r.I("BPP");
    ENABLE_FRAME_SKIPPING = r.N("ENABLE_FRAME_SKIPPING");
    DISABLE_ALT_TAB = r.N("DISABLE_ALT_TAB");
    // The values of these three are dropped, but the reads still count towards m_keysFound.
    r.I("TEXTO_ROJO");
    r.I("TEXTO_VERDE");
    r.I("TEXTO_AZUL");
    realTimeProfile = r.N("REALTIMEPROFILE");
    VTUNE_PROFILE = r.I("VTUNE_PROFILE");
    EXECUTION_TIME = r.I("EXECUTION_TIME");
    // Like the seeds, not in the shipped file: a missing key reads as -1, which is off.
    SetFixedFrameMsSetting(std::clamp(r.I("FIXED_FRAME_MS"), 0, 1000));
    // Emptied first, since a missing key leaves the buffer as it was: a script named by an earlier
    // load would otherwise stay active.
    INPUT_SCRIPT[0] = '\0';
    r.T("INPUT_SCRIPT", INPUT_SCRIPT, sizeof INPUT_SCRIPT);
    RECORD_CAM_SEQUENCE = r.I("RECORD_CAM_SEQUENCE");
    USE_CAM_SEQUENCE = r.I("USE_CAM_SEQUENCE");
    if (!r.T("CAM_SEQ_FILE", CAM_SEQ_FILE, sizeof CAM_SEQ_FILE)) {
        ZR_LOG(LOG_LEVEL_NORMAL, "C_Config::Ini",
               "Camera Sequence File not specified in ini config file -> not useing cam sequence");
        // Overrides the value read above, so the order of these reads matters: with no file named
        // there is no sequence to play, even if USE_CAM_SEQUENCE is 1.
        USE_CAM_SEQUENCE = 0;
    }
    MEMLEAK_ID = r.I("MEMLEAK_ID");
    ENABLE_VLD = r.E("ENABLE_VLD");
    TIPO_DUMP = r.I("TIPO_DUMP");
    DEBUG_SCRIPTS = r.E("DEBUG_SCRIPTS");
    DEBUG_AI_REMOTE = r.E("DEBUG_AI_REMOTE");
    STREAM_LOGGING = r.E("STREAM_LOGGING");
    AI_OUTPUT = r.I("AI_OUTPUT");
    AI_LEVEL = r.I("AI_LEVEL");
    WINDOW_WITH_AI_INFO = r.E("WINDOW_WITH_AI_INFO");
    GUNNED_VEHICLES_OUTPUT = r.N("GUNNED_VEHICLES_OUTPUT");
    FIRST_LOAD_SINGLE_FILE = r.N("FIRST_LOAD_SINGLE_FILE");
    r.T("DATA_ARCHIVE_PASSWORD", DATA_ARCHIVE_PASSWORD, sizeof DATA_ARCHIVE_PASSWORD);
    // Has to come after both keys are read: PRUEBAS stays on only together with
    // FIRST_LOAD_SINGLE_FILE. As N reads a missing key as true, leaving FIRST_LOAD_SINGLE_FILE out
    // of the file does not switch PRUEBAS off.
    if (!FIRST_LOAD_SINGLE_FILE) PRUEBAS = false;
    PLANE_DEBUG_AIDS = r.I("PLANE_DEBUG_AIDS");
    NETCONNECT = r.E("NETCONNECT");
    NETSNAPSHOTLAPSE = r.I("NETSNAPSHOTLAPSE");
    NETHOST = r.E("NETHOST");
    NET_NUM_PLAYERS = r.I("NET_NUM_PLAYERS");
    // Older files lack the key: the default holds then.
    if (const int32_t seconds = r.I("NET_TURN_SECONDS"); seconds != -1) NET_TURN_SECONDS = seconds;
    // Copied after the test above, so the limit follows the file's value when there is one and the
    // value already held when there is not.
    campaignTurnTimeLimit = NET_TURN_SECONDS;
    // A missing key reads -1: no drift.
    NET_TEST_CREDITS_DRIFT = std::clamp<int32_t>(r.I("NET_TEST_CREDITS_DRIFT"), 0, 1000000);
    // A missing key, read as -1, and any other negative value become 0.
    TEST_PURCHASE_SEED = std::max<int32_t>(r.I("TEST_PURCHASE_SEED"), 0);
    std::memset(IP_HOST, 0, 25);
    r.T("IP_HOST", IP_HOST, sizeof IP_HOST);
    PORT_HOST = r.I("PORT_HOST");
    INTERNET_SIMULATOR = r.E("INTERNET_SIMULATOR");
    // Cleared whole, so a missing key gives an empty name and not the one from the previous load.
    std::memset(PLAYER_NAME, 0, sizeof PLAYER_NAME);
    r.T("PLAYER_NAME", PLAYER_NAME, sizeof PLAYER_NAME);
    std::memset(GAME_NAME, 0, 20);
    r.T("GAME_NAME", GAME_NAME, sizeof GAME_NAME);
    // Older files lack the lobby keys: the defaults hold then.
    r.T("LOBBY_HOST", LOBBY_HOST, sizeof LOBBY_HOST);
    if (const int32_t port = r.I("LOBBY_PORT"); port != -1) LOBBY_PORT = port;
    if (const int32_t port = r.I("LOBBY_HTTP_PORT"); port != -1) LOBBY_HTTP_PORT = port;
    r.T("LOBBY_CERT_SHA256", LOBBY_CERT_SHA256, sizeof LOBBY_CERT_SHA256);
    URG_ENABLE = r.E("URG_ENABLE");
    URG_NUM_USA_AIR_UNITS = r.I("URG_NUM_USA_AIR_UNITS");
    URG_NUM_USA_VEHICLE_UNITS = r.I("URG_NUM_USA_VEHICLE_UNITS");
    URG_NUM_USA_INFANTRY_UNITS = r.I("URG_NUM_USA_INFANTRY_UNITS");
    URG_NUM_GER_AIR_UNITS = r.I("URG_NUM_GER_AIR_UNITS");
    URG_NUM_GER_VEHICLE_UNITS = r.I("URG_NUM_GER_VEHICLE_UNITS");
    URG_NUM_GER_INFANTRY_UNITS = r.I("URG_NUM_GER_INFANTRY_UNITS");
}

// Chooses the log threshold from a word in the file. The match is exact and case-sensitive, so
// "normal_log_level" ends in the warning branch and leaves the threshold alone. A missing key is
// different from an empty one: it sets the threshold to LOG_LEVEL_NONE.
void C_Config::SetLogLevel(const char* text, size_t size) {
    C_Log* log = C_Log::GetInstancePtr();
    char level[32];
    const KeyReader r(text, size, &m_keysFound);
    if (!r.T("LOG_LEVEL", level, sizeof level)) {
        log->Open(LOG_LEVEL_NONE);
    } else if (level[0] == '\0') {
        // an empty value keeps the threshold
    } else if (std::strcmp(level, "NONE_LOG_LEVEL") == 0) {
        log->Open(LOG_LEVEL_NONE);
    } else if (std::strcmp(level, "ERROR_LOG_LEVEL") == 0) {
        log->Open(LOG_LEVEL_ERROR);
    } else if (std::strcmp(level, "WARNING_LOG_LEVEL") == 0) {
        log->Open(LOG_LEVEL_WARNING);
    } else if (std::strcmp(level, "NORMAL_LOG_LEVEL") == 0) {
        log->Open(LOG_LEVEL_NORMAL);
    } else {
        ZR_LOG(LOG_LEVEL_WARNING, "C_Config::SetLogLevel", "Bad log level in .ini file");
    }
    // Applied whichever branch ran. N turns the message boxes on when the key is missing, so a
    // file has to say 0 to be rid of them.
    log->SetMessageBoxes(r.N("USER_WINDOW_LOGGING"));
}

// The group readers share this shape. Each opens a scope with its own bit, so calling one directly
// tells the listeners as it returns, while inside Ini or LoadVideoPreset the bit joins the larger
// notification.
void C_Config::IniVideoGeneralConfig(const char* text, size_t size) {
    const ReadScope scope(*this, GROUP_VIDEO_GENERAL);
    ReadGroup(*this, kVideoGeneralGroup, text, size, &m_keysFound);
}

void C_Config::IniVideoCameraConfig(const char* text, size_t size) {
    const ReadScope scope(*this, GROUP_VIDEO_CAMERA);
    ReadGroup(*this, kVideoCameraGroup, text, size, &m_keysFound);
}

void C_Config::IniVideoCampaignConfig(const char* text, size_t size) {
    const ReadScope scope(*this, GROUP_VIDEO_CAMPAIGN);
    ReadGroup(*this, kVideoCampaignGroup, text, size, &m_keysFound);
}

void C_Config::IniVideoEffectsConfig(const char* text, size_t size) {
    const ReadScope scope(*this, GROUP_VIDEO_EFFECTS);
    ReadGroup(*this, kVideoEffectsGroup, text, size, &m_keysFound);
}

void C_Config::IniVideoEnvironmentConfig(const char* text, size_t size) {
    const ReadScope scope(*this, GROUP_VIDEO_ENVIRONMENT);
    ReadGroup(*this, kVideoEnvironmentGroup, text, size, &m_keysFound);
}

void C_Config::IniVideoModelsConfig(const char* text, size_t size) {
    const ReadScope scope(*this, GROUP_VIDEO_MODELS);
    ReadGroup(*this, kVideoModelsGroup, text, size, &m_keysFound);
}

void C_Config::IniVideoScreenConfig(const char* text, size_t size) {
    const ReadScope scope(*this, GROUP_VIDEO_SCREEN);
    ReadGroup(*this, kVideoScreenGroup, text, size, &m_keysFound);
}

void C_Config::IniVideoTexturesConfig(const char* text, size_t size) {
    const ReadScope scope(*this, GROUP_VIDEO_TEXTURES);
    ReadGroup(*this, kVideoTexturesGroup, text, size, &m_keysFound);
}

void C_Config::IniGameBattleConfig(const char* text, size_t size) {
    const ReadScope scope(*this, GROUP_GAME_BATTLE);
    ReadGroup(*this, kGameBattleGroup, text, size, &m_keysFound);
}

void C_Config::IniGameCampaignConfig(const char* text, size_t size) {
    const ReadScope scope(*this, GROUP_GAME_CAMPAIGN);
    ReadGroup(*this, kGameCampaignGroup, text, size, &m_keysFound);
}

void C_Config::IniGameHelpConfig(const char* text, size_t size) {
    const ReadScope scope(*this, GROUP_GAME_HELP);
    ReadGroup(*this, kGameHelpGroup, text, size, &m_keysFound);
}

void C_Config::IniControlCameraConfig(const char* text, size_t size) {
    const ReadScope scope(*this, GROUP_CONTROL_CAMERA);
    ReadGroup(*this, kControlCameraGroup, text, size, &m_keysFound);
}

void C_Config::IniControlMouseConfig(const char* text, size_t size) {
    const ReadScope scope(*this, GROUP_CONTROL_MOUSE);
    ReadGroup(*this, kControlMouseGroup, text, size, &m_keysFound);
    // Taken before ApplyMouseSpeed replaces it, so that RestoreMouseSpeed has a value to put back.
    // Reversing the two lines would save the game's own setting instead.
    SystemParametersInfoA(SPI_GETMOUSESPEED, 0, &savedMouseSpeed, 0);
    ApplyMouseSpeed();
}

void C_Config::IniAudio(const char* text, size_t size) {
    const ReadScope scope(*this, GROUP_AUDIO);
    ReadGroup(*this, kAudioGroup, text, size, &m_keysFound);
    // Worked out after ReadGroup, from the fractions just read: a sound volume of 50 under a
    // general volume of 80 gives 0.5 * 0.8 = 0.4. The separate settings stay unchanged, so they
    // can be saved as the player set them.
    effectiveSoundVolume = VOLUMEN_SONIDO * VOLUMEN_GENERAL;
    effectiveMusicVolume = VOLUMEN_MUSICA * VOLUMEN_GENERAL;
    effectiveVoiceVolume = VOLUMEN_LOCUCIONES * VOLUMEN_GENERAL;
}

// Replaces the current settings of seven video groups with those of a preset file that lies beside
// the configuration file. The levels do not rise in order: 3 is the low preset and 4 the highest.
// Only the fields change; the Save methods are what write them to the configuration file.
void C_Config::LoadVideoPreset(int32_t level) {
    // Joins the seven group reads into one notification. On the early returns below the listeners
    // are still called, with no group set, unless an outer scope is open.
    const ReadScope scope(*this, 0);
    const char* name = nullptr;
    switch (level) {
        case 1: name = "VideoHigh.ini"; break;
        case 2: name = "VideoMedium.ini"; break;
        case 3: name = "VideoLow.ini"; break;
        case 4: name = "VideoUltraHigh.ini"; break;
        default: break;
    }
    // Reading nothing would set every key of the groups to "missing": the settings stay as they are.
    if (!name) {
        ZR_LOG(LOG_LEVEL_WARNING, "C_Config::LoadVideoPreset",
               "There is no video preset %d; the current video settings are kept", int(level));
        return;
    }
    size_t size = 0;
    char* text = Carga_INI((GetFolder() + name).c_str(), &size);
    if (!text) {
        ZR_LOG(LOG_LEVEL_WARNING, "C_Config::LoadVideoPreset",
               "The video preset \"%s\" cannot be read; the current video settings are kept", name);
        return;
    }
    // Set only once the preset is loaded, so a failed load does not leave a level that does not
    // match the settings in use.
    CALIDAD_GRAFICA_GENERAL = level;
    IniVideoCameraConfig(text, size);
    IniVideoCampaignConfig(text, size);
    IniVideoEffectsConfig(text, size);
    IniVideoEnvironmentConfig(text, size);
    IniVideoModelsConfig(text, size);
    IniVideoScreenConfig(text, size);
    IniVideoTexturesConfig(text, size);
    std::free(text);
}

// Gives their values to the fields that no key controls, and derives the shader mask from two that
// keys do control.
void C_Config::SetFixedValues() {
    fixedSwitch1 = false;
    fixedSwitch2 = true;
    fixedSwitch3 = true;
    fixedSwitch4 = true;
    fixedSwitch5 = true;
    fixedSwitch6 = true;
    fixedSwitch7 = true;
    fixedSwitch8 = true;
    fixedSwitch9 = true;
    fixedSwitch10 = true;
    fixedSwitch11 = true;
    fixedSwitch12 = true;
    fixedFactor = 1.0f;
    forcedLightRain = false;
    forcedLightSnow = false;
    // A set bit marks a feature that is off: bit 0 for normal mapping, bit 1 for specular mapping.
    // Both on gives 0, only normal mapping on gives 2, both off gives 3.
    shaderFeatureMask = (ENABLE_NORMAL_MAPPING ? 0 : 1) | (SPECULAR_MAPPING ? 0 : 2);
}

// The speed is a setting of the user's Windows session, not of this program: the flags store it in
// the user profile and announce the change to other windows. It therefore outlasts the game unless
// RestoreMouseSpeed is called.
void C_Config::ApplyMouseSpeed() {
    // For SPI_SETMOUSESPEED the pointer argument carries the number itself, hence the casts; the
    // SPI_GETMOUSESPEED call takes the address of a variable instead.
    SystemParametersInfoA(SPI_SETMOUSESPEED, 0, reinterpret_cast<void*>(static_cast<intptr_t>(MOUSE_SENSITIVITY)),
                          SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
}

// Puts back the speed noted by IniControlMouseConfig, so it makes sense only after that group has
// been read.
void C_Config::RestoreMouseSpeed() {
    SystemParametersInfoA(SPI_SETMOUSESPEED, 0, reinterpret_cast<void*>(static_cast<intptr_t>(savedMouseSpeed)),
                          SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
}

// Takes the same opening step as WriteGroup but sets no key, so a caller can learn whether the
// file opens for update before there is anything to save.
bool C_Config::ProbeFile() {
    T_IniUpdate update;
    return OpenForUpdate(m_fileName.c_str(), update);
}

// The Save methods each write one group from the current fields, and the others are not touched.
// False means that the file did not open or that at least one key was not written. Saving does not
// notify the listeners.
bool C_Config::SaveVideoGeneralConfig() { return WriteGroup(*this, kVideoGeneralGroup); }
bool C_Config::SaveVideoCameraConfig() { return WriteGroup(*this, kVideoCameraGroup); }
bool C_Config::SaveVideoCampaignConfig() { return WriteGroup(*this, kVideoCampaignGroup); }
bool C_Config::SaveVideoEffectsConfig() { return WriteGroup(*this, kVideoEffectsGroup); }
bool C_Config::SaveVideoEnvironmentConfig() { return WriteGroup(*this, kVideoEnvironmentGroup); }
bool C_Config::SaveVideoModelsConfig() { return WriteGroup(*this, kVideoModelsGroup); }
bool C_Config::SaveVideoScreenConfig() { return WriteGroup(*this, kVideoScreenGroup); }
bool C_Config::SaveVideoTexturesConfig() { return WriteGroup(*this, kVideoTexturesGroup); }
bool C_Config::SaveGameBattleConfig() { return WriteGroup(*this, kGameBattleGroup); }
bool C_Config::SaveGameCampaignConfig() { return WriteGroup(*this, kGameCampaignGroup); }
bool C_Config::SaveGameHelpConfig() { return WriteGroup(*this, kGameHelpGroup); }
bool C_Config::SaveControlCameraConfig() { return WriteGroup(*this, kControlCameraGroup); }

bool C_Config::SaveControlMouseConfig() {
    const bool written = WriteGroup(*this, kControlMouseGroup);
    // Done even when the write failed, so the new sensitivity works in this session although it
    // could not be stored.
    ApplyMouseSpeed();
    return written;
}

// Writes the separate volumes and switches; the effective volumes are products made by IniAudio
// and have no key.
bool C_Config::SaveAudio() { return WriteGroup(*this, kAudioGroup); }
