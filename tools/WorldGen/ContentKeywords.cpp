/*
 * Holds the word lists that turn the generator's index numbers into the spellings of the campaign
 * tables; FindKeyword goes the other way. A word's position is its number, so header constants
 * such as kIndependent = 27 and kNobody = 46 hold only while the order stays. A list shorter than
 * its count still compiles and ends in null pointers, so a word and its count change together.
 */
#include "tools/WorldGen/ContentKeywords.h"

namespace worldgen {

const std::array<const char*, kNationCount> kNationKeywords = {
    "GERMANY", "JAPAN", "ITALY", "USA", "UNITED_KINGDOM", "USSR", "FRANCE", "POLAND", "SPAIN", "PORTUGAL",
    "IRELAND", "HOLLAND", "BELGIUM", "SWITZERLAND", "DENMARK", "NORWAY", "SWEDEN", "FINLAND", "SLOVAQUIA",
    "HUNGARY", "ROMANIA", "YUGOSLAVIA", "ALBANIA", "BULGARIA", "GREECE", "TURKEY", "BALTIC_REPUBLICS",
    "INDEPENDENT", "MEXICO", "VENEZUELA", "COLOMBIA", "PERU", "BRASIL", "BOLIVIA", "CHINA", "SAUDI_ARABIA",
    "IRAQ", "IRAN", "AFGHANISTAN", "MONGOLIA", "THAILAND", "LIBERIA", "WHESTERN_SAHARA", "COSTA_RICA", "CUBA",
    "ARGENTINA", "OCEAN"};

// The same 47 words as kNationKeywords, but the order differs within positions 7 to 26: 7 is
// SWITZERLAND here and POLAND there. An index of one list reaches the other only by way of the
// word.
const std::array<const char*, kNationCount> kColourNationWords = {
    "GERMANY", "JAPAN", "ITALY", "USA", "UNITED_KINGDOM", "USSR", "FRANCE", "SWITZERLAND", "BELGIUM", "ROMANIA",
    "BULGARIA", "YUGOSLAVIA", "FINLAND", "GREECE", "ALBANIA", "HOLLAND", "SPAIN", "PORTUGAL", "DENMARK", "NORWAY",
    "POLAND", "IRELAND", "SWEDEN", "BALTIC_REPUBLICS", "SLOVAQUIA", "HUNGARY", "TURKEY", "INDEPENDENT", "MEXICO",
    "VENEZUELA", "COLOMBIA", "PERU", "BRASIL", "BOLIVIA", "CHINA", "SAUDI_ARABIA", "IRAQ", "IRAN", "AFGHANISTAN",
    "MONGOLIA", "THAILAND", "LIBERIA", "WHESTERN_SAHARA", "COSTA_RICA", "CUBA", "ARGENTINA", "OCEAN"};

const std::array<const char*, kRawCount> kRawKeywords = {
    "hierro", "vanadio", "plata", "uranio", "cobre", "oro", "magnesio", "tungsteno",
    "aluminio", "petroleo", "manganeso", "molibdeno", "diamantes", "cromo", "caucho"};

const std::array<const char*, kTechCount> kTechKeywords = {
    "camuflaje", "light", "medicina", "sonar", "servicio", "blindado", "combate", "diesel", "radar",
    "sniper", "manganese", "sintetico", "penicilina", "antitank", "plastico", "morfina", "radio",
    "parachutes", "minas", "perforating", "blood", "fat", "encriptacion", "zimmerit", "rockets", "cabin",
    "sulfan", "deep", "doble", "seat", "micro", "vanadium", "jet", "torpedos_s", "torpedos_t", "computers",
    "telemetria", "bomb1", "bomb2", "n_fission", "n_bomb"};

// Playable nation n, 0 to 6, has its headquarters at 16 + n and its landmark at 23 + n: nation 4
// gives britishhq (20) and londontower (27).
const std::array<const char*, kBuildingKinds> kBuildingKeywords = {
    "rbarracks", "ebarracks", "cannonf", "lvehiclef", "mvehiclef", "hvehiclef", "aircraftf", "rocketf",
    "nuclearwf", "port", "docks", "airfield", "coastalgn", "radar_station", "intelligence", "militaryrc",
    "germanhq", "japanesehq", "italianhq", "americanhq", "britishhq", "russianhq", "frenchhq", "reichtag",
    "imperialp", "coliseum", "capitol", "londontower", "kremlin", "eiffel"};

// Positions 10 to 16 are the capitals in nation order, the numbers kCapitalEnvironment refers to.
const std::array<const char*, 17> kEnvironmentKeywords = {
    "HUMID", "DESERT", "JUNGLE", "SNOWY", "HUMID_USA", "HUMID_ASIA", "DESERT_USA", "PLAINS", "JUNGLE_ASIA",
    "HUMID_GENERIC", "BERLIN", "TOKIO", "ROMA", "WASHIGNTON", "LONDRES", "MOSCU", "PARIS"};

const std::array<const char*, 6> kOrographyKeywords = {"LLANURAS", "MONTE_BAJO", "MONTANAS", "LITORAL", "LAGOS", "RIOS"};

const std::array<const char*, 5> kUnitClassKeywords = {"UNIT_CLASS_INFANTRY", "UNIT_CLASS_VEHICLE", "UNIT_CLASS_AERIAL",
                                                       "UNIT_CLASS_BOMB", "UNIT_CLASS_NAVAL"};

// The kind indexes the list unchecked, so it must lie in 0..29.
const char* BuildingKeywordForBuildingTable(int kind) { return kind == kDocks ? "dock" : kBuildingKeywords[kind]; }

}  // namespace worldgen
