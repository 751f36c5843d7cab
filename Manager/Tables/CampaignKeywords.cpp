/*
 * Translates between the keywords of the campaign's tables and scripts and the numeric indices
 * used in code, and chooses the campaign's start date. Each keyword table is an array whose
 * position is the index; At turns an index into text and Find turns text into an index, and most
 * public functions are thin wrappers over these two. Unknown input gives null or -1 instead of an
 * error, so callers must check. The date choice works on plain inputs, with a separate function
 * that fills them from the configuration.
 */
#include "Manager/Tables/CampaignKeywords.h"

#include <cstring>

#include "Comun/XMLParser.h"
#include "Config/Config.h"

namespace campaign {

namespace {

// The position is the nation id, so GERMANY is 0 and OCEAN is 46. Reordering would break the
// numbers used in kFactionNations and ChooseStartDate. Matching is exact, so spellings such as
// "SLOVAQUIA" must stay as the data files have them.
constexpr const char* kNations[kNationCount] = {
    "GERMANY",   "JAPAN",     "ITALY",           "USA",         "UNITED_KINGDOM", "USSR",
    "FRANCE",    "POLAND",    "SPAIN",           "PORTUGAL",    "IRELAND",        "HOLLAND",
    "BELGIUM",   "SWITZERLAND", "DENMARK",       "NORWAY",      "SWEDEN",         "FINLAND",
    "SLOVAQUIA", "HUNGARY",   "ROMANIA",         "YUGOSLAVIA",  "ALBANIA",        "BULGARIA",
    "GREECE",    "TURKEY",    "BALTIC_REPUBLICS", "INDEPENDENT", "MEXICO",        "VENEZUELA",
    "COLOMBIA",  "PERU",      "BRASIL",          "BOLIVIA",     "CHINA",          "SAUDI_ARABIA",
    "IRAQ",      "IRAN",      "AFGHANISTAN",     "MONGOLIA",    "THAILAND",       "LIBERIA",
    "WHESTERN_SAHARA", "COSTA_RICA", "CUBA",     "ARGENTINA",   "OCEAN",
};

// Ids into kNations. The list has gaps: 16, 18 and 19 (SWEDEN, SLOVAQUIA, HUNGARY) are left out,
// as is everything above 24, so membership has to be looked up and cannot be a range test.
constexpr int kFactionNations[kFactionTableNationCount] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                                           11, 12, 13, 14, 15, 17, 20, 21, 22, 23, 24};

// Runs in parallel with kRawStems: index 9 is "petroleo" here and "PETROLEUM" there. A change in
// the order of one needs the same change in the other.
constexpr const char* kRawAttributes[kRawMaterialCount] = {
    "hierro", "vanadio", "plata",    "uranio",   "cobre",     "oro",      "magnesio", "tungsteno",
    "aluminio", "petroleo", "manganeso", "molibdeno", "diamantes", "cromo", "caucho",
};
constexpr const char* kRawStems[kRawMaterialCount] = {
    "IRON",     "VANADIUM",  "SILVER",     "URANIUM",  "COPPER", "GOLD",  "MAGNESIUM", "TUNGSTEN",
    "ALUMINIUM", "PETROLEUM", "MANGANESE", "MOLYBDENUM", "DIAMONDS", "CHROME", "RUBBER",
};

// Parallel to kTechStems by index, for example 10 is "manganese" and "STEEL_MANGANESE_ALLOY". The
// requirement flags are stored by this index, so the order also fixes their meaning in saved
// records.
constexpr const char* kTechAttributes[kTechnologyCount] = {
    "camuflaje", "light",      "medicina",   "sonar",      "servicio",  "blindado",  "combate",
    "diesel",    "radar",      "sniper",     "manganese",  "sintetico", "penicilina", "antitank",
    "plastico",  "morfina",    "radio",      "parachutes", "minas",     "perforating", "blood",
    "fat",       "encriptacion", "zimmerit", "rockets",    "cabin",     "sulfan",    "deep",
    "doble",     "seat",       "micro",      "vanadium",   "jet",       "torpedos_s", "torpedos_t",
    "computers", "telemetria", "bomb1",      "bomb2",      "n_fission", "n_bomb",
};
constexpr const char* kTechStems[kTechnologyCount] = {
    "CAMOUFLAGE_CLOTHING",     "LIGHT_ALLOYS",           "ADVANCED_CHEMISTRY",
    "SONAR",                   "SECRET_SERVICE",         "ADVANCED_ARMOURED_VEHICLES",
    "ADVANCED_COMBAT_TECHNIQUES", "DIESEL_ENGINE",       "RADAR",
    "SNIPER_TECHNIQUES",       "STEEL_MANGANESE_ALLOY",  "SYNTHETIC_RUBBER",
    "PENICILLIN",              "LIGHT_ANTITANK_WEAPONS", "PLASTIC",
    "MORPHINE",                "PORTABLE_RADIO",         "PARACHUTES",
    "MAGNETIC_MINES",          "PERFORATING_PROJECTILES", "BLOOD_PLASMA",
    "FAT_TORPEDOES",           "ENCRYPTATION",           "ZIMMERIT",
    "ROCKETS",                 "PRESSURIZED_CABIN",      "SULPHANILAMIDE",
    "DEEP_CHARGE_EXPLOSIVES",  "DOUBLE_AGENTS",          "EJECTABLE_SEAT",
    "MICRO_CAMERAS",           "STEEL_VANADIUM_ALLOY",   "JET_ENGINES",
    "SOUND_GUIDED_TORPEDOES",  "JET_PROPELLED_TORPEDOES", "COMPUTERS",
    "TELEMETER",               "FLYING_BOMB_V1",         "FLYING_BOMB_V2",
    "NUCLEAR_FISSION",         "NUCLEAR_BOMB",
};

constexpr const char* kBuildingAttributes[kBuildingKindCount] = {
    "rbarracks", "ebarracks", "cannonf",     "lvehiclef",  "mvehiclef", "hvehiclef",
    "aircraftf", "rocketf",   "nuclearwf",   "port",       "docks",     "airfield",
    "coastalgn", "radar_station", "intelligence", "militaryrc", "germanhq", "japanesehq",
    "italianhq", "americanhq", "britishhq",  "russianhq",  "frenchhq",  "reichtag",
    "imperialp", "coliseum",  "capitol",     "londontower", "kremlin",  "eiffel",
};
// The building tables write "dock" where kBuildingAttributes has "docks"; the two conversion
// functions below handle this one difference.
constexpr const char* kBuildingDockInBuildingTables = "dock";

// Uses the same kind index as kBuildingAttributes. A null entry marks a kind without a script
// name, so a caller can get null even for a valid index.
constexpr const char* kBuildingScriptNames[kBuildingKindCount] = {
    "REGULAR_BARRACKS", "ELITE_BARRACKS",       "CANNON_FACTORY",         "LIGHT_VEHICLE_FACTORY",
    nullptr,            "HEAVY_VEHICLE_FACTORY", "AIRCRAFT_FACTORY",      "ROCKET_FACTORY",
    "NUCLEAR_WEAPONS_FACTORY", nullptr,         "DOCK",                   "AIRFIELD",
    nullptr,            nullptr,                nullptr,                  "MILITARY_RESEARCH_CENTRE",
    nullptr,            nullptr,                nullptr,                  nullptr,
    nullptr,            nullptr,                nullptr,                  nullptr,
    nullptr,            nullptr,                nullptr,                  nullptr,
    nullptr,            nullptr,
};

constexpr const char* kUnitClasses[kUnitClassCount] = {
    "UNIT_CLASS_INFANTRY", "UNIT_CLASS_VEHICLE", "UNIT_CLASS_AERIAL", "UNIT_CLASS_BOMB", "UNIT_CLASS_NAVAL",
};

// N is deduced from the array, so the bounds check follows the table's size. Any index outside it,
// including the -1 that Find returns, gives null.
template <int N>
const char* At(const char* const (&table)[N], int index) {
    return index >= 0 && index < N ? table[index] : nullptr;
}

// Linear, case-sensitive search returning the first match. Null entries are stepped over because
// strcmp must not receive them.
template <int N>
int Find(const char* const (&table)[N], const char* text) {
    if (!text) return -1;
    for (int i = 0; i < N; ++i) {
        if (table[i] && std::strcmp(table[i], text) == 0) return i;
    }
    return -1;
}

}  // namespace

const char* NationKeyword(int id) { return At(kNations, id); }
int NationFromKeyword(const char* text) { return Find(kNations, text); }

bool IsFactionTableNation(int id) {
    for (int listed : kFactionNations) {
        if (listed == id) return true;
    }
    return false;
}

// An unknown keyword gives -1, which is not in the list and so stays -1. "SWEDEN" is a known
// nation with id 16 but also gives -1 here.
int FactionTableNationFromKeyword(const char* text) {
    const int id = NationFromKeyword(text);
    return IsFactionTableNation(id) ? id : -1;
}

// Playable nations occupy the lowest ids, so a range test is enough here, unlike for the faction
// table.
int InitialArmyNationFromKeyword(const char* text) {
    const int id = NationFromKeyword(text);
    return id >= 0 && id < kPlayableNationCount ? id : -1;
}

// The view refers to a constant array with static lifetime, so it stays valid for the whole run.
std::span<const int> FactionTableNations() { return kFactionNations; }

const char* RawMaterialAttribute(int index) { return At(kRawAttributes, index); }
const char* RawMaterialStem(int index) { return At(kRawStems, index); }
int RawMaterialFromAttribute(const char* text) { return Find(kRawAttributes, text); }
int RawMaterialFromStem(const char* text) { return Find(kRawStems, text); }

const char* TechnologyAttribute(int index) { return At(kTechAttributes, index); }
const char* TechnologyStem(int index) { return At(kTechStems, index); }
int TechnologyFromAttribute(const char* text) { return Find(kTechAttributes, text); }
int TechnologyFromStem(const char* text) { return Find(kTechStems, text); }

// Only the dock depends on the spelling; other indices go to the shared table, with null when out
// of range.
const char* BuildingKindAttribute(int index, BuildingSpelling spelling) {
    if (index == kBuildingKindDock && spelling == BuildingSpelling::kBuildingTables) {
        return kBuildingDockInBuildingTables;
    }
    return At(kBuildingAttributes, index);
}

// With the building-table spelling, "dock" gives the dock kind and "docks" gives -1; with the
// other spelling it is the reverse.
int BuildingKindFromAttribute(const char* text, BuildingSpelling spelling) {
    if (!text) return -1;
    if (spelling == BuildingSpelling::kBuildingTables) {
        if (std::strcmp(text, kBuildingDockInBuildingTables) == 0) return kBuildingKindDock;
        const int kind = Find(kBuildingAttributes, text);
        // The shared table would accept "docks", so that match is rejected to keep each spelling
        // exclusive to its own files.
        return kind == kBuildingKindDock ? -1 : kind;
    }
    return Find(kBuildingAttributes, text);
}

const char* BuildingKindScriptName(int index) { return At(kBuildingScriptNames, index); }

const char* UnitClassKeyword(int index) { return At(kUnitClasses, index); }
int UnitClassFromKeyword(const char* text) { return Find(kUnitClasses, text); }

bool IsFlagLiteral(const char* text) { return text && CXMLAttributes::IsTrueLiteral(text); }

// Used to build file names. The 1939 case leaves the switch and shares the final return with any
// value outside the enumeration.
const char* StartDateSuffix(StartDate date) {
    switch (date) {
    case StartDate::k1940: return "1940";
    case StartDate::k1941_6: return "1941_6";
    case StartDate::k1941_12: return "1941_12";
    case StartDate::k1939: break;
    }
    return "1939";
}

// A nonzero historic rigor overrides everything and gives 1939. Otherwise a single-player game
// depends on the player's nation alone, and a multiplayer game on which nations take part.
StartDate ChooseStartDate(const StartDateInputs& inputs) {
    if (inputs.historicRigor != 0) return StartDate::k1939;
    if (!inputs.multiplayer) {
        switch (inputs.bando) {
        case 2: return StartDate::k1940;
        case 5: return StartDate::k1941_6;
        case 1:
        case 3: return StartDate::k1941_12;
        default: return StartDate::k1939;  // 0, 4, 6 and anything outside the playable nations
        }
    }
    // True when at least one participating nation is in the wanted list; an empty span gives
    // false.
    const auto holds = [&](std::initializer_list<int> wanted) {
        for (int nation : inputs.multiplayerNations) {
            for (int w : wanted) {
                if (nation == w) return true;
            }
        }
        return false;
    };
    // Tested from the latest date to the earliest, so the latest applicable date wins: nations 2
    // and 5 together give 1941_6, and adding nation 3 gives 1941_12.
    if (holds({1, 3})) return StartDate::k1941_12;
    if (holds({5})) return StartDate::k1941_6;
    if (holds({2})) return StartDate::k1940;
    return StartDate::k1939;  // nations 0, 6, 4, or no playable nation at all
}

// In multiplayer the configured BANDO is copied but has no effect on the result. The nations are
// only viewed, so the caller's array must last until this returns.
StartDate ChooseStartDateFromConfig(bool multiplayer, std::span<const int> multiplayerNations) {
    const C_Config* config = C_Config::GetInstancePtr();
    StartDateInputs inputs;
    inputs.historicRigor = config->HISTORIC_RIGOR;
    inputs.bando = config->BANDO;
    inputs.multiplayer = multiplayer;
    inputs.multiplayerNations = multiplayerNations;
    return ChooseStartDate(inputs);
}

}  // namespace campaign
