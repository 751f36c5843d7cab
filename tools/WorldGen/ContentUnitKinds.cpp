/*
 * Reads the text that describes the unit families and unit types, checks it strictly, and supplies
 * weapon names in each nation's calibre. Text flows from ReadUnitKindsFile through
 * ReadUnitKindsText to a line reader, which splits each line into name=value pairs and fills one
 * family or one type sheet. Line must have seen the whole text before Finish runs, because only
 * then can it be known whether a needed family or type is absent. The first error stops the
 * reading with a message, and the caller's data changes only after complete success.
 * SourceUnitKinds keeps one parsed copy for the whole program run.
 */
#include "tools/WorldGen/ContentUnitKinds.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <utility>

#include "Comun/FixedDataNames.h"
#include "tools/WorldGen/ContentKeywords.h"

#ifndef ZRHAB_UNIT_KINDS
// The build may define another path; this default is relative, so it depends on the directory the
// program is started in.
#define ZRHAB_UNIT_KINDS "data/Recipes/Units/UnitKinds.txt"
#endif

namespace worldgen {

namespace {

// The position is stored as the sheet's unitClass and follows the order of kUnitClassKeywords:
// "aerial" gives 2, the index of UNIT_CLASS_AERIAL.
constexpr std::array<const char*, 5> kClassWords = {"infantry", "vehicle", "aerial", "bomb", "naval"};
constexpr std::array<const char*, 3> kWreckWords = {"small", "medium", "large"};
// Each token has its own branch in NationWeapon. A token added here alone would pass the reader
// and then come out of NationWeapon untranslated.
constexpr std::array<const char*, 19> kWeaponTokens = {"RIFLE",   "SNIPER",    "SMG",       "INFMG",     "INFAT",
                                                       "MORTAR",  "GRENADE",   "MG",        "HULLMG",    "PINTLEMG",
                                                       "AIRGUNS", "AIRCANNON", "AIRGUNNER", "AIRTURRET", "BOMB",
                                                       "HEAVYBOMB", "NAVALGUN", "BIGGUN",   "SHIPFLAK"};
// Types the numbering gives ids of its own: the crews, the shared ships, the spy, the hero, the
// shared bombs and the kinds the battle singles out.
constexpr std::array<int, 18> kTypesTheIdsNeed = {7, 8, 9, 15, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 22, 23, 24};

// The whole text must be a number: for "12mm" strtof stops at the "m", so end falls short and the
// value is refused. The finite check turns away "inf" and "nan", which strtof accepts, and numbers
// too large for a float. On failure *value stays as it was.
bool KindsParseFloat(const std::string& text, float* value) {
    if (text.empty()) return false;
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(v)) return false;
    *value = v;
    return true;
}

// Bounds are inclusive. An overflowing number needs no errno check: strtol returns the largest or
// smallest long, which lies outside the narrow ranges passed here. Base 10 makes "0x10" fail at
// the "x" and reads "08" as 8.
bool KindsParseInt(const std::string& text, long low, long high, int* value) {
    if (text.empty()) return false;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (end != text.c_str() + text.size() || v < low || v > high) return false;
    *value = static_cast<int>(v);
    return true;
}

std::vector<std::string> KindsSplitList(const std::string& text) {
    std::vector<std::string> parts;
    std::string part;
    std::stringstream in(text);
    while (std::getline(in, part, ',')) parts.push_back(part);
    // getline yields no empty part after a final comma, so it is added by hand. "3," becomes "3"
    // and "", and the number parsers then refuse the empty part instead of overlooking the stray
    // comma.
    if (!text.empty() && text.back() == ',') parts.emplace_back();
    return parts;
}

// Succeeds only with at least one number, each within the bounds. After a failure the vector may
// still hold the numbers before the bad one, so callers must not use it.
bool KindsParseInts(const std::string& text, long low, long high, std::vector<int>* values) {
    values->clear();
    for (const std::string& part : KindsSplitList(text)) {
        int v = 0;
        if (!KindsParseInt(part, low, high, &v)) return false;
        values->push_back(v);
    }
    return !values->empty();
}

// The count must match exactly, which lets callers index the result without a further size check
// once this has returned true.
bool KindsParseFloats(const std::string& text, std::size_t count, std::vector<float>* values) {
    values->clear();
    for (const std::string& part : KindsSplitList(text)) {
        float v = 0;
        if (!KindsParseFloat(part, &v)) return false;
        values->push_back(v);
    }
    return values->size() == count;
}

// The comparison is exact and case-sensitive; -1 means the word is not in the list.
int KindsWordIndex(const std::string& word, const char* const* words, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (word == words[i]) return static_cast<int>(i);
    return -1;
}

bool IsWeaponToken(const std::string& word) {
    return KindsWordIndex(word, kWeaponTokens.data(), kWeaponTokens.size()) >= 0;
}

// Splits a line into words; a double-quoted value keeps its spaces, "#" outside quotes ends the
// line. False for an unclosed quote.
bool KindsSplitLine(const std::string& line, std::vector<std::string>* words) {
    words->clear();
    std::string word;
    bool inQuotes = false, haveWord = false;
    for (char c : line) {
        // Quotes may open in the middle of a word and are dropped: name="Light Tank" comes out as
        // the single word name=Light Tank. There is no escape character, so a value cannot contain
        // a double quote.
        if (inQuotes) {
            if (c == '"')
                inQuotes = false;
            else
                word += c;
            continue;
        }
        // The comment sign needs no space before it: speed=5#fast leaves the word speed=5, which
        // is stored after the loop.
        if (c == '#') break;
        if (c == '"') {
            inQuotes = true;
            // Marks a word as begun even if nothing stands between the quotes, so that "" yields
            // an empty word and does not vanish.
            haveWord = true;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            // Runs of blanks add no empty words, because haveWord is false after the first one.
            // The carriage return counts as a blank since the file is read in binary mode and
            // keeps its CRLF line ends.
            if (haveWord) words->push_back(word);
            word.clear();
            haveWord = false;
        } else {
            word += c;
            haveWord = true;
        }
    }
    if (inQuotes) return false;
    if (haveWord) words->push_back(word);
    return true;
}

// Fills the T_UnitKinds it is given, one line at a time, and writes the message of a failure to
// the error string. Both pointers are borrowed and must outlive the reader. After a failure the
// data may be half filled, so it is fit for use only when every Line and then Finish have returned
// true.
class CUnitKindsReader {
public:
    CUnitKindsReader(const std::string& fileName, T_UnitKinds* kinds, std::string* error)
        : m_file(fileName), m_kinds(kinds), m_error(error) {}

    // Handles one line: splits it, checks the keyword, gathers the pairs and hands them to Type or
    // Family. Blank and comment-only lines succeed without effect. The number is kept first so
    // that Fail can name the line.
    bool Line(int number, const std::string& text) {
        m_line = number;
        std::vector<std::string>& words = m_words;  // kept across lines: one buffer for the file
        if (!KindsSplitLine(text, &words)) return Fail("a quote is not closed");
        if (words.empty()) return true;
        const std::string keyword = words[0];
        // Index of the first name=value word: 2 after "family 3" or "type 12", but 1 after
        // "minor", which carries no number.
        std::size_t first = 1;
        if (keyword == "family" || keyword == "type") {
            if (words.size() < 2) return Fail(keyword + " needs its number");
            first = 2;
        } else if (keyword != "minor") {
            return Fail("unknown keyword \"" + keyword + "\"");
        }
        std::vector<std::pair<std::string, std::string>> pairs;
        std::set<std::string> seen;
        for (std::size_t i = first; i < words.size(); ++i) {
            const std::size_t eq = words[i].find('=');
            // A word such as "=5" has an empty name and is refused as well. The split is at the
            // first equals sign, so a value may contain more of them; an empty value passes here
            // and is judged by Family or Type.
            if (eq == std::string::npos || eq == 0) return Fail("\"" + words[i] + "\" is no name=value");
            const std::string name = words[i].substr(0, eq);
            // The set refuses a repeated name, which would otherwise silently overwrite the
            // earlier value.
            if (!seen.insert(name).second) return Fail(name + " is given twice");
            pairs.emplace_back(name, words[i].substr(eq + 1));
        }
        if (keyword == "type") return Type(words[1], pairs);
        // The digit -1 selects the minor nations' entry, which has the same form as a numbered
        // family.
        if (keyword == "minor") return Family(-1, pairs);
        int digit = 0;
        if (!KindsParseInt(words[1], 0, 9, &digit)) return Fail("bad family digit \"" + words[1] + "\" (0..9)");
        return Family(digit, pairs);
    }

    // The checks of the whole file: every family, and a line for every type an id needs.
    bool Finish() {
        // Line number 0 makes Fail leave the number out, as these errors belong to no single line.
        m_line = 0;
        for (int d = 0; d < 10; ++d)
            if (!m_kinds->families[static_cast<std::size_t>(d)].present) return Fail("family " + std::to_string(d) + " has no line");
        if (!m_kinds->minor.present) return Fail("the minor nations' line (minor) is missing");
        // A set merges types named by several families, and its ascending order means the lowest
        // absent type is reported. The family checks come first, so each types array read below
        // has been filled from its line. Doing this at the end lets family and type lines stand in
        // any order.
        std::set<int> needed(kTypesTheIdsNeed.begin(), kTypesTheIdsNeed.end());
        for (const T_UnitFamily& family : m_kinds->families) needed.insert(family.types.begin(), family.types.end());
        needed.insert(m_kinds->minor.types.begin(), m_kinds->minor.types.end());
        for (int type : needed)
            if (!m_kinds->sheets[static_cast<std::size_t>(type)].present)
                return Fail("type " + std::to_string(type) + " is needed but has no line");
        return true;
    }

private:
    // Returns false in every case, so a check can report and leave in one statement. The message
    // reads like "units.txt:12: speed is given twice", or "units.txt: ..." without a line number.
    bool Fail(const std::string& what) {
        *m_error = m_line > 0 ? m_file + ":" + std::to_string(m_line) + ": " + what : m_file + ": " + what;
        return false;
    }

    // Stores one family or, for digit -1, the minor nations. works and types are required, raw is
    // optional.
    bool Family(int digit, const std::vector<std::pair<std::string, std::string>>& pairs) {
        T_UnitFamily& family = digit < 0 ? m_kinds->minor : m_kinds->families[static_cast<std::size_t>(digit)];
        const std::string what = digit < 0 ? std::string("minor") : "family " + std::to_string(digit);
        if (family.present) return Fail(what + " is given twice");
        bool haveTypes = false;
        for (const auto& [name, value] : pairs) {
            std::vector<int> list;
            if (name == "works") {
                if (!KindsParseInts(value, 0, kBuildingKinds - 1, &list)) return Fail("bad works \"" + value + "\"");
                family.works = list;
            } else if (name == "raw") {
                if (!KindsParseInts(value, 0, kRawCount - 1, &list)) return Fail("bad raw \"" + value + "\"");
                family.raw = list;
            } else if (name == "types") {
                if (!KindsParseInts(value, 0, kUnitKindTypes - 1, &list))
                    return Fail("bad types \"" + value + "\" (type numbers 0.." + std::to_string(kUnitKindTypes - 1) + ")");
                // The array takes exactly ten entries, and the loop below copies ten without a
                // check of its own. A type may occur more than once in the list.
                if (list.size() != 10) return Fail("types needs ten types, not " + std::to_string(list.size()));
                // A crew serves a gun or a vehicle: the battle neither targets nor counts it alone.
                for (int type : list)
                    if (type == 7 || type == 8 || type == 9)
                        return Fail("type " + std::to_string(type) + " is a crew type, no unit of a list");
                for (std::size_t i = 0; i < 10; ++i) family.types[i] = list[i];
                haveTypes = true;
            } else {
                return Fail("unknown value \"" + name + "\" of " + what);
            }
        }
        if (!haveTypes) return Fail(what + " needs types=");
        if (family.works.empty()) return Fail(what + " needs works=");
        // Set last, once all values are accepted; it also makes a second line for the same family
        // fail.
        family.present = true;
        return true;
    }

    // Accepts either a nation-neutral token or a full weapon name that the game's fixed data
    // knows.
    bool Weapon(const std::string& name) {
        if (IsWeaponToken(name)) return true;
        return fixeddata::WeaponTypeByName(name.c_str()) >= 0;
    }

    // Fills one type's sheet. The number is checked before it is used as an index into the sheets,
    // and values the line leaves out keep the sheet's defaults.
    bool Type(const std::string& number, const std::vector<std::pair<std::string, std::string>>& pairs) {
        int type = 0;
        if (!KindsParseInt(number, 0, kUnitKindTypes - 1, &type))
            return Fail("bad type number \"" + number + "\" (0.." + std::to_string(kUnitKindTypes - 1) + ")");
        T_UnitKindSheet& sheet = m_kinds->sheets[static_cast<std::size_t>(type)];
        if (sheet.present) return Fail("type " + number + " is given twice");
        // Collects the names on this line for the check of required values after the loop.
        std::set<std::string> given;
        for (const auto& [name, value] : pairs) {
            std::vector<float> f;
            given.insert(name);
            if (name == "name") {
                // The battle's rows add " Mk N" to it and hold at most 63 characters.
                if (value.empty() || value.size() > 48) return Fail("the name needs 1..48 characters");
                sheet.name = value;
            } else if (name == "class") {
                sheet.unitClass = KindsWordIndex(value, kClassWords.data(), kClassWords.size());
                if (sheet.unitClass < 0) return Fail("unknown class \"" + value + "\"");
            } else if (name == "size") {
                // The parse must stay the first condition: it guarantees three elements, and the
                // short circuit keeps f[0] to f[2] from being read when it fails.
                if (!KindsParseFloats(value, 3, &f) || f[0] <= 0 || f[1] <= 0 || f[2] <= 0)
                    return Fail("bad size \"" + value + "\" (three lengths above 0)");
                sheet.dimx = f[0], sheet.dimy = f[1], sheet.dimz = f[2];
            } else if (name == "wheels") {
                if (!KindsParseInt(value, 0, 8, &sheet.wheels)) return Fail("bad wheels \"" + value + "\" (0..8)");
            } else if (name == "speed" || name == "armour" || name == "sight" || name == "trail") {
                // The four names share one rule, a finite number of 0 or more; the chained
                // conditional then picks the field to store it in.
                float v = 0;
                if (!KindsParseFloat(value, &v) || v < 0) return Fail("bad " + name + " \"" + value + "\"");
                (name == "speed" ? sheet.velmax : name == "armour" ? sheet.armour : name == "sight" ? sheet.vision : sheet.trailOpening) = v;
            } else if (name == "weapons") {
                // An empty value gives an empty list, which is valid for a type without weapons.
                // Tokens are stored as written, because the nation that decides the calibre is not
                // known here.
                sheet.weapons = KindsSplitList(value);
                for (const std::string& weapon : sheet.weapons)
                    if (!Weapon(weapon)) return Fail("unknown weapon \"" + weapon + "\"");
            } else if (name == "steers") {
                int steers = 0;
                if (!KindsParseInt(value, 0, 1, &steers)) return Fail("bad steers \"" + value + "\" (0 or 1)");
                sheet.steering = steers == 1;
            } else if (name == "turn") {
                // The radius must be above 0, while both bank values may be 0.
                if (!KindsParseFloats(value, 3, &f) || f[0] <= 0 || f[1] < 0 || f[2] < 0)
                    return Fail("bad turn \"" + value + "\" (radius, bank, bank speed)");
                sheet.turnRadius = f[0], sheet.bankFactor = f[1], sheet.bankSpeed = f[2];
            } else if (name == "sound") {
                if (!KindsParseInt(value, -1, 9999, &sheet.engineSound)) return Fail("bad sound \"" + value + "\"");
            } else if (name == "bonus") {
                // No lower bound here, so a bonus may also be negative.
                if (!KindsParseFloats(value, 3, &f)) return Fail("bad bonus \"" + value + "\" (infantry, vehicles, aircraft)");
                sheet.bonusInfantry = f[0], sheet.bonusVehicles = f[1], sheet.bonusAircraft = f[2];
            } else if (name == "works") {
                std::vector<int> list;
                if (!KindsParseInts(value, 0, kBuildingKinds - 1, &list) || list.empty())
                    return Fail("bad works \"" + value + "\"");
                sheet.works = list;
            } else if (name == "wreck") {
                sheet.wreckSize = KindsWordIndex(value, kWreckWords.data(), kWreckWords.size());
                if (sheet.wreckSize < 0) return Fail("bad wreck \"" + value + "\" (small, medium or large)");
            } else {
                return Fail("unknown value \"" + name + "\" of type " + number);
            }
        }
        // Values outside this list, such as weapons, turn or wreck, may be omitted.
        for (const char* needed : {"name", "class", "size", "wheels", "speed", "armour", "sight"})
            if (given.count(needed) == 0) return Fail("type " + number + " needs " + needed + "=");
        sheet.present = true;
        return true;
    }

    std::string m_file;
    T_UnitKinds* m_kinds;
    std::string* m_error;
    int m_line = 0;
    std::vector<std::string> m_words;
};

}  // namespace

bool ReadUnitKindsText(const std::string& text, const std::string& fileName, T_UnitKinds* kinds, std::string* error) {
    // Parsing goes into a local object that is moved out only at the end, so *kinds is unchanged
    // after an error.
    T_UnitKinds read;
    CUnitKindsReader reader(fileName, &read, error);
    std::stringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // The increment comes first, so the first line is number 1. Blank lines count too, which
        // keeps the numbers in messages equal to those of an editor.
        if (!reader.Line(++number, line)) return false;
    }
    if (!reader.Finish()) return false;
    *kinds = std::move(read);
    return true;
}

bool ReadUnitKindsFile(const std::string& path, T_UnitKinds* kinds, std::string* error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        *error = path + ": cannot be read";
        return false;
    }
    std::ostringstream bytes;
    // An empty file leaves an empty text; the reading then fails in Finish, with family 0 as the
    // first thing absent.
    bytes << file.rdbuf();
    return ReadUnitKindsText(bytes.str(), path, kinds, error);
}

const char* SourceUnitKindsPath() { return ZRHAB_UNIT_KINDS; }

// The static is initialised on the first call, once even with several threads, and later changes
// to the file are not seen. A failed read is kept as well: the message goes to stderr once, and
// every call returns an empty T_UnitKinds, whose present flags callers can test.
const T_UnitKinds& SourceUnitKinds() {
    static const T_UnitKinds kinds = [] {
        T_UnitKinds read;
        std::string error;
        if (!ReadUnitKindsFile(SourceUnitKindsPath(), &read, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return T_UnitKinds{};
        }
        return read;
    }();
    return kinds;
}

// The armoury's parts in each nation's own calibre (German 7.92 mm, Japanese 7.7 mm, Italian 8 mm,
// American .30 inch, British 7.7 mm, Soviet 7.62 mm, French 7.5 mm machine guns; bombs in kilograms
// or pounds).
std::string NationWeapon(const std::string& t, int nation) {
    // The columns of these tables are the nations 0 to 6 in the order of kNationKeywords; the
    // eighth serves all others. Full names are put together from a prefix and a table entry, so a
    // search for a complete weapon name may find nothing here.
    static const char* const kMgCalibre[8] = {"7_92mm", "7_7mm", "8mm", "030inch", "7_7mm", "7_62mm", "7_5mm", "7_92mm"};
    static const char* const kHullMg[8] = {"7_92mm", "7_7mm", "8mm", "030inch", "7_7mm", "7_62mm", "7_5mm", "7_92mm"};
    static const char* const kAirGuns[8] = {"2x7_92mm", "2x7_7mm", "2x12_7mm", "4x050inch", "8x030inch", "2x7_62mm", "4x7_5mm", "2x7_92mm"};
    // These entries carry the kind of gun as well as the calibre, because nations 2 and 3 get
    // machine guns where the rest get cannons.
    static const char* const kAirCannon[8] = {"CANNON_2x20mm", "CANNON_2x20mm", "MACHINE_GUN_2x12_7mm", "MACHINE_GUN_2x050inch",
                                              "CANNON_4x20mm", "CANNON_20mm", "CANNON_20mm", "CANNON_20mm"};
    static const char* const kAirGunner[8] = {"7_92mm", "7_7mm", "12_7mm", "050inch", "7_7mm", "12_6mm", "7_5mm", "7_92mm"};
    // The mounting differs by nation too, so it is part of the entry and the common prefix ends at
    // AIRCRAFT_.
    static const char* const kAirTurret[8] = {"TOTAL_MOBILITY_TURRET_MACHINE_GUN_20mm", "TOTAL_MOBILITY_TURRET_MACHINE_GUN_7_7mm",
                                              "TOTAL_MOBILITY_TURRET_MACHINE_GUN_2x7_7mm", "TOTAL_MOBILITY_TURRET_MACHINE_GUN_2x050inch",
                                              "TOTAL_MOBILITY_TURRET_MACHINE_GUN_2x7_7mm", "MOBILE_MACHINE_GUN_12_7mm",
                                              "MOBILE_MACHINE_GUN_2x7_7mm", "LIMITED_MOBILITY_TURRET_MACHINE_GUN_2x050inch"};
    // Nations 3 (USA) and 4 (UNITED_KINGDOM) get bombs in pounds.
    const bool pounds = nation == 3 || nation == 4;
    // Folds every other number, negative ones included, onto the last column: 27 and -1 both give
    // 7, which keeps the table lookups in range.
    const int n = nation >= 0 && nation < 8 ? nation : 7;
    if (t == "RIFLE") return "WEAPON_TYPE_INFANTRY_RIFLE";
    if (t == "SNIPER") return "WEAPON_TYPE_INFANTRY_SNIPER_RIFLE";
    if (t == "SMG") return "WEAPON_TYPE_INFANTRY_SUBMACHINE_GUN";
    if (t == "INFMG") return "WEAPON_TYPE_INFANTRY_MACHINE_GUN";
    if (t == "INFAT") return "WEAPON_TYPE_INFANTRY_ANTITANK_WEAPON";
    if (t == "MORTAR") return "WEAPON_TYPE_INFANTRY_MORTAR";
    if (t == "GRENADE") return "WEAPON_TYPE_INFANTRY_GRENADE";
    // For nation 3 this gives WEAPON_TYPE_VEHICLE_TURRET_MACHINE_GUN_030inch.
    if (t == "MG") return std::string("WEAPON_TYPE_VEHICLE_TURRET_MACHINE_GUN_") + kMgCalibre[n];
    if (t == "HULLMG") return std::string("WEAPON_TYPE_VEHICLE_CHASSIS_MACHINE_GUN_") + kHullMg[n];
    // Only columns 0 and 3 have an outside mounting of their own; the others fall back to the
    // turret gun that MG gives.
    if (t == "PINTLEMG") {
        if (n == 0) return "WEAPON_TYPE_VEHICLE_OUTSIDE_LIMITED_MOBILITY_MACHINE_GUN_7_92mm";
        if (n == 3) return "WEAPON_TYPE_VEHICLE_OUTSIDE_TOTAL_MOBILITY_OPERATOR_MACHINE_GUN_030inch";
        return std::string("WEAPON_TYPE_VEHICLE_TURRET_MACHINE_GUN_") + kMgCalibre[n];
    }
    if (t == "AIRGUNS") return std::string("WEAPON_TYPE_AIRCRAFT_FIXED_MACHINE_GUN_") + kAirGuns[n];
    if (t == "AIRCANNON") return std::string("WEAPON_TYPE_AIRCRAFT_FIXED_") + kAirCannon[n];
    if (t == "AIRGUNNER") return std::string("WEAPON_TYPE_AIRCRAFT_MOBILE_MACHINE_GUN_") + kAirGunner[n];
    if (t == "AIRTURRET") return std::string("WEAPON_TYPE_AIRCRAFT_") + kAirTurret[n];
    if (t == "BOMB") return pounds ? "WEAPON_TYPE_AIRCRAFT_BOMB_500lb" : "WEAPON_TYPE_AIRCRAFT_BOMB_250Kg";
    if (t == "HEAVYBOMB") return pounds ? "WEAPON_TYPE_AIRCRAFT_BOMB_1000lb" : "WEAPON_TYPE_AIRCRAFT_BOMB_500Kg";
    if (t == "NAVALGUN") return "WEAPON_TYPE_NAVAL_ARTILLERY_TURRET_CANNON_150mm";
    if (t == "BIGGUN") return "WEAPON_TYPE_NAVAL_ARTILLERY_TURRET_CANNON_380mm";
    if (t == "SHIPFLAK") return "WEAPON_TYPE_VEHICLE_ANTIAIRCRAFT_4x20mm";
    // Anything that is no token comes back unchanged, so a list may mix tokens with full weapon
    // names.
    return t;
}

}  // namespace worldgen
