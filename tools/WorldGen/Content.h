// The content of the campaign world: every table's records, made from the world's shape and the
// seed, before anything is written.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/WorldGen/ContentKeywords.h"
#include "tools/WorldGen/ContentUnitKinds.h"
#include "tools/WorldGen/World.h"

namespace worldgen {

constexpr int kDateCount = 4;
extern const std::array<const char*, kDateCount> kDateSuffixes;  // "1939", "1940", "1941_6", "1941_12"
constexpr int kTerritoryNameTextBase = 5000;                      // territory n's name: text 5000 + n
constexpr int kBuildingNameTextBase = 6250;                       // building kind k's name: 6250 + k
constexpr int kBuildingUseTextBase = 14500;                       // building kind k's use: 14500 + k
constexpr int kMaxUnitsPerArmy = 15;
constexpr int kMinorGarrisonUnit = 700;

struct T_TerritoryContent {
    int id = 0;
    bool sea = true;
    int homeNation = kNobody;
    int nameTextId = -1;
    bool coast = false;
    int environment = 0;
    int area = 0;
    int orography = 0;
    std::array<int, kRawCount> raw{};  // 0 absent, 2 present
    float wealth = 0.0f;               // written in the 1939 file
};

struct T_DatedTerritory {
    int owner = kNobody;
    int population = 0;
    std::array<bool, kBuildingKinds> buildings{};
};

struct T_ArmyContent {
    int nation = 0;
    std::vector<int> units;
    std::vector<float> experiences;
};

struct T_DateContent {
    std::array<T_DatedTerritory, kTerritoryCount + 1> territories;
    std::array<std::vector<T_ArmyContent>, kTerritoryCount + 1> armies;
};

struct T_FactionContent {
    std::array<int, 10> personality{};
    std::array<bool, 11> families{};
};

struct T_UnitContent {
    int id = 0;
    std::array<bool, kRawCount> raw{};
    std::array<bool, kTechCount> techs{};
    std::array<bool, kBuildingKinds> buildings{};
    int transport = 0;
};

// A row of the battle unit table ("Tables/Units/Units.xml"); weapons are weapon types.
struct T_BattleUnitContent {
    int id = 0;
    int nation = 0;     // 0..6, 7 for the shared and the minor nations' models
    int unitClass = 0;  // 0 infantry, 1 vehicle, 2 aerial, 3 bomb, 4 naval
    int type = 0;       // 0..42
    std::string name;
    float dimx = 0, dimy = 0, dimz = 0;
    int wheels = 0;         // wheel pairs
    bool steering = false;  // the first wheel pair steers
    float velmax = 0;
    // Aircraft: turning radius (m), how far they bank into a turn and how fast; a towed gun's widest
    // trail opening (degrees); the engine's looping sound, -1 for none.
    float turnRadius = 0, bankFactor = 0, bankSpeed = 0;
    float trailOpening = 0;
    int engineSound = -1;
    float armour = 0;
    float fireBonus = 0;
    // Share of extra damage against infantry, vehicles and aircraft.
    float bonusInfantry = 0, bonusVehicles = 0, bonusAircraft = 0;
    int transport = 0;
    float vision = 0;                     // m
    int footprintCells = 1;               // dimc
    const char* debrisGroup = nullptr;    // idPEGroup name, null for none
    std::vector<int> weapons;             // weapon types
};

// A hand-written row of the battle unit table: its id and its attributes as the parser gives them.
struct T_HandUnitRow {
    int id = 0;
    std::vector<std::pair<std::string, std::string>> attributes;
};

struct T_BuildingContent {
    int modelId = 0;
    int turns = 0;
    int cost = 0;
    std::uint32_t mcost = 50;
    std::array<int, kRawCount> raw{};  // manganese is never written
    std::array<bool, kTechCount> techs{};
    std::array<bool, kBuildingKinds> requires_{};
    int nameTextId = -1;
    int useTextId = -1;
    int branch = -1;  // unit class, -1 none
};

struct T_ConstantContent {
    std::string name;
    std::string value;  // the text written
};

struct T_ColourContent {
    std::string element;
    int red = 0, green = 0, blue = 0, alpha = 255;
};

struct T_WorldContent {
    std::array<T_TerritoryContent, kTerritoryCount + 1> territories;
    std::array<T_DateContent, kDateCount> dates;
    std::array<T_FactionContent, kPlayableCount> factions;
    std::vector<T_UnitContent> units;  // increasing ids
    std::vector<T_BattleUnitContent> battleUnits;  // the same ids and the crews'
    std::vector<T_HandUnitRow> handBattleUnits;    // written as they are, in place of generated rows
    std::array<T_BuildingContent, kBuildingKinds> buildings;
    std::vector<T_ConstantContent> constants;
    std::vector<T_ColourContent> colours;  // 144, in the table's order
    std::map<std::pair<int, int>, std::array<float, 3>> sites;  // (territory, raw material) -> point
    std::vector<std::pair<int, std::string>> texts;              // generated text-table entries, by id
};

// Hand-written values that take precedence over the generated ones.
struct T_ContentOverrides {
    std::vector<T_ConstantContent> constants;
    std::vector<T_HandUnitRow> battleUnits;  // each replaces the generated row of its id
    const T_UnitKinds* unitKinds = nullptr;  // the unit kinds recipe; null for this source tree's
};

T_WorldContent BuildContent(const T_World& shape, std::uint64_t seed, const T_ContentOverrides& overrides);

// Writes "Neighbours.xml", "Squares.xml" and "Centers.xml" under root through the game's geometry
// code run on the world's id tiles. False with error set on failure.
bool WriteGeometryTables(const T_World& world, const std::string& root, std::string* error);

// The constant keys of the campaign with the value written when no hand-written value is given.
const std::vector<T_ConstantContent>& DefaultConstants();
// The names given a value of their own that the campaign does not know (none, when all is well).
std::vector<std::string> ChosenConstantsThatAreNoKey();

// The battle class and type of a battle unit id (see MakeBattleUnits); false for an id outside
// BattleUnitIds(). Without kinds, those of this source tree's recipe.
bool BattleKindOfUnit(const T_UnitKinds& kinds, int id, int* unitClass, int* type);
bool BattleKindOfUnit(int id, int* unitClass, int* type);
// The works family whose works build an id the battle singles out as a vehicle whatever its place
// in the numbering (the staff cars, the amphibious carriers, the tank with the kept hull blend):
// the first whose list holds its type. Null for any other id.
const T_UnitFamily* SingledOutFamily(const T_UnitKinds& kinds, int id);
// The battle rows of every battle unit id, in increasing ids.
std::vector<T_BattleUnitContent> MakeBattleUnits(const T_UnitKinds& kinds);
std::vector<T_BattleUnitContent> MakeBattleUnits();

// The shared models every playable nation may field: one ship of each kind, battleship first, and
// the V-1, the V-2 and the atomic bomb.
constexpr int kFirstSharedShip = 800, kLastSharedShip = 805;
constexpr int kFirstSharedBomb = 850, kLastSharedBomb = 852;
// Each playable nation's hero, the one unit of its hero army; never built.
constexpr int kFirstHeroUnit = 900;
inline bool IsHeroUnit(int id) { return id >= kFirstHeroUnit && id < kFirstHeroUnit + kPlayableCount; }
// Models the docks build (a nation's ids ending in 9 and the shared ships) carry armies.
inline int UnitTransport(int id) {
    const bool docks = (id >= 0 && id < kPlayableCount * 100 && id % 10 == 9) ||
                       (id >= kFirstSharedShip && id <= kLastSharedShip);
    return docks ? 4 : 0;
}

// The crews the battle makes for guns and vehicles: gunner, anti-aircraft gunner, driver (the
// commander in his hatch) and truck driver. Each playable nation has one soldier row of each at
// n*100 + the slot, above every other row of its type so that the battle's model lookup (the last
// row of a nation and type) finds it. The campaign neither builds nor fields them: they are
// battle rows only, with no record in the campaign's unit table.
constexpr std::array<int, 4> kCrewTypes = {7, 8, 9, 15};
constexpr std::array<int, 4> kCrewSlots = {93, 94, 96, 98};
// The crew type of a unit id, -1 for any other id.
int CrewUnitType(int id);
// Every nation's crew rows, in increasing ids.
std::vector<int> CrewUnitIds();

// The unit ids the campaign can field: per playable nation n, n*100 .. n*100+99 but its crews,
// 800..805, 850..852, its hero 900+n and its spy 980+n; 700..749 for the minor nations.
std::vector<int> CampaignUnitIds();
// The ids of the battle unit table: the campaign's and the crews, in increasing ids.
std::vector<int> BattleUnitIds();

}  // namespace worldgen
