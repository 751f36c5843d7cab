// The keyword tables the campaign XML tables share: nations, raw materials, technologies, building
// kinds and unit classes, each looked up both ways by exact, case-sensitive text; the flag literal
// rule; and the choice of the start-date files. The look-ups take no configuration, so the tables
// can be tested alone; ChooseStartDateFromConfig is the one reader of the configuration.
#pragma once

#include <cstdint>
#include <span>

namespace campaign {

// ---- Nations ---------------------------------------------------------------------------------
constexpr int kNationCount = 47;          // ids 0..46
constexpr int kPlayableNationCount = 7;   // ids 0..6
constexpr int kNationOcean = 46;          // territories that belong to nobody
constexpr int kFactionTableNationCount = 22;

// The keyword of nation id; null outside 0..46.
const char* NationKeyword(int id);
// The id of a nation keyword (all 47, as the territory tables accept them); -1 when not listed.
int NationFromKeyword(const char* text);
// Whether "Factions.xml" accepts the nation: ids 0..15, 17 and 20..24.
bool IsFactionTableNation(int id);
// The id of a keyword "Factions.xml" accepts; -1 for any other text.
int FactionTableNationFromKeyword(const char* text);
// The id of a keyword the initial-army files accept (ids 0..6); -1 for any other text.
int InitialArmyNationFromKeyword(const char* text);
// The 22 ids "Factions.xml" accepts, ascending.
std::span<const int> FactionTableNations();

// ---- Raw materials ---------------------------------------------------------------------------
constexpr int kRawMaterialCount = 15;
constexpr int kRawMaterialPetroleum = 9;

// The attribute keyword ("hierro") and the constant stem ("IRON"); null outside 0..14.
const char* RawMaterialAttribute(int index);
const char* RawMaterialStem(int index);
// -1 when not listed.
int RawMaterialFromAttribute(const char* text);
int RawMaterialFromStem(const char* text);

// ---- Technologies ----------------------------------------------------------------------------
constexpr int kTechnologyCount = 41;

const char* TechnologyAttribute(int index);
const char* TechnologyStem(int index);
int TechnologyFromAttribute(const char* text);
int TechnologyFromStem(const char* text);

// ---- Building kinds --------------------------------------------------------------------------
constexpr int kBuildingKindCount = 30;
constexpr int kBuildingKindDock = 10;
constexpr int kFirstMonumentKind = 23;  // 23..29 are the capital monuments

// Kind 10 is spelled "docks" in the unit table and the start-date territory tables and "dock" in
// the building tables; every other kind has one spelling in both.
enum class BuildingSpelling : std::uint8_t {
    kUnitAndTerritoryTables,  // "docks"
    kBuildingTables,          // "dock"
};

// Null outside 0..29.
const char* BuildingKindAttribute(int index, BuildingSpelling spelling);
// -1 when not listed in that spelling ("dock" is not a kind of the unit table, "docks" not one
// of the building tables).
int BuildingKindFromAttribute(const char* text, BuildingSpelling spelling);
// The script enumeration's name of the kind; null where the enumeration has none.
const char* BuildingKindScriptName(int index);

// ---- Unit classes ----------------------------------------------------------------------------
constexpr int kUnitClassCount = 5;

// "UNIT_CLASS_INFANTRY" 0 .. "UNIT_CLASS_NAVAL" 4; null / -1 outside.
const char* UnitClassKeyword(int index);
int UnitClassFromKeyword(const char* text);

// ---- Flags -----------------------------------------------------------------------------------
// True for exactly "1", "yes", "YES", "Yes", "true", "TRUE" or "True"; false for any other text
// and for null.
bool IsFlagLiteral(const char* text);

// ---- Start dates -----------------------------------------------------------------------------
enum class StartDate : std::uint8_t { k1939, k1940, k1941_6, k1941_12 };

// "1939", "1940", "1941_6", "1941_12".
const char* StartDateSuffix(StartDate date);

// The inputs of the choice.
struct StartDateInputs {
    std::int32_t historicRigor = 0;  // HISTORIC_RIGOR: 0 high, 1 medium, 2 low
    std::int32_t bando = 0;          // BANDO: the single player's nation
    bool multiplayer = false;
    // The nation ids the occupied player slots of a multiplayer game hold.
    std::span<const int> multiplayerNations;
};

// Rigor other than high gives 1939; a single player's nation: 0, 4, 6 -> 1939, 2 -> 1940,
// 5 -> 1941_6, 1, 3 -> 1941_12; a multiplayer game tests its nations for 1 or 3, then 5, then 2.
// A nation outside 0..6 (single player) or no playable nation in any slot gives 1939.
StartDate ChooseStartDate(const StartDateInputs& inputs);

// The same with HISTORIC_RIGOR and BANDO from the configuration; a multiplayer game passes its
// slots' nation ids.
StartDate ChooseStartDateFromConfig(bool multiplayer = false, std::span<const int> multiplayerNations = {});

}  // namespace campaign
