// A battle map's objects file ("Objects.fld"): the count line, then one line per unit or scenario
// object. Here the file is read into lines, the lines are sorted into the groups that share data
// packs, ships get their places at the map's naval points and the units of a nation group are
// planned in creation order (a gun's crew directly before its gun). The object manager creates the
// objects from these plans.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Engine/Terrain/TreeObjectsLoader.h"
#include "Rts/SingledOutIds.h"

class CRandomizer;

namespace battle_objects {

inline constexpr int kNationGroups = 7;
inline constexpr int kBuildingGroups = 4;
// Ships a placement sequence can seat; later ships are not made.
inline constexpr int kMaxPlacedShips = 20;
inline constexpr int kNavalPointCount = 4;
inline constexpr int kUnitObjectType = 11;  // what the exporter writes for a unit's object type

inline bool IsShipModel(int model) { return unit_ids::IsShipModel(model); }
inline bool IsGunWithCrew(int model) { return unit_ids::IsCrewedGunModel(model); }
// The nations' generals share the ids 950..956 with the crewed guns: a model of that range whose
// unit-table row is a soldier comes alone. A model without a row keeps the gun rule.
bool IsCrewedGun(int model);
// The crew unit created just before a gun: 68 for 950, 953 and 954, 67 for the others, plus
// (gun - 950) x 100. -1 for a model that is no such gun.
int GunCrewModel(int gun);
// Building pack group of a building model: 0..49 → 0, 50..99 → 1, 100..174 → 2, above → 3.
int BuildingGroupOf(int model);
// Copies of a unit line for the configured battle size factor (0.5, 1, 2 or 3): its integer part
// when above 1 and the model is no gun with crew, else 1. At most 3.
int UnitCopies(float numberOfUnitsFactor, int model);

// The cell of a world coordinate, truncated toward zero. Values beyond the int range (or not
// finite) saturate, so they stay outside every grid instead of overflowing.
int ObjectCellOf(float coordinate);
bool IsInsideGrid(float x, float z, int sizeX, int sizeZ);

}  // namespace battle_objects

// The whole text of a file (T_ObjectsFile: Engine/Terrain/TreeObjectsLoader.h). Lines end in CR LF
// or LF alike, the count line too; lines with coordinates that are not finite are refused.
T_ObjectsFile ParseObjectsFile(const char* text, std::size_t size);

// What the grouping needs of a unit model's table record.
struct T_UnitModelInfo {
    int nation = 0;
    int unitClass = 0;  // 4: naval
    int unitType = 0;
};
// False when the unit table has no record for the model.
using UnitModelLookup = std::function<bool(int model, T_UnitModelInfo* out)>;
// The lookup over the process's unit table (CFixedDataManager).
UnitModelLookup FixedDataUnitLookup();

struct T_ObjectGroupingOptions {
    bool battleInfo = false;         // the units come from the battle-info file: unit lines ignored
    bool urgEnable = false;          // test armies: unit lines ignored
    int interfaceMode = 0;           // 0: unit lines only when loadUnits
    bool loadUnits = false;
    bool loadOnlyBridges = false;    // keep only lines whose model is a bridge element
    bool renderExteriorObjects = false;  // scenario objects outside the grid are kept (landscape)
    int bando = 0;                   // the group of naval units
    int configuredBando = -1;        // BANDO as configured (logged when the ships go elsewhere)
    float numberOfUnits = 1.0f;      // battle size factor
    int gridX = 0, gridZ = 0;        // the map's cell grid
    UnitModelLookup units;           // empty: FixedDataUnitLookup()
    std::function<bool(int model)> isBridge;  // empty: nothing is a bridge

    // The configuration's values and the current map's grid; units from the unit table.
    static T_ObjectGroupingOptions FromConfig(int gridX, int gridZ, bool loadUnits);
};

struct T_ObjectGroups {
    std::array<std::vector<T_ObjectLine>, battle_objects::kNationGroups> nations;
    std::array<std::vector<T_ObjectLine>, battle_objects::kBuildingGroups> buildings;
    std::vector<T_ObjectLine> trees;
    std::vector<T_ObjectLine> elements;  // every other scenario object type
    int skippedUnits = 0;    // unit lines without a table record or a group (logged)
    int droppedOutside = 0;  // scenario objects outside the grid, dropped
};

// The nation whose group takes the file's ships: the configured side when it fights in the battle
// (or the battle names no nations yet), else the battle's first nation, so that the map's ships
// never sail for an army the battle does not have.
int ShipNationGroup(int bando, const std::vector<int>& battleNations);

// Sorts the lines into groups, each in file order; a unit line stands once per copy.
T_ObjectGroups GroupObjectLines(const std::vector<T_ObjectLine>& lines, const T_ObjectGroupingOptions& options);

// One unit to create, in creation order.
struct T_PlannedUnit {
    int army = 0;
    int model = 0;
    float x = 0, y = 0, z = 0;
    float heading = 0;
    float experience = 0;
    bool crew = false;  // the crew of the gun that follows
};

// The places of ships at the map's naval points: ships 0..3 on the points, 4..19 about 300 cells
// around them, none from the 21st on. The spread directions are drawn once per placement object.
class CNavalPlacement {
public:
    using Point = std::array<float, 3>;

    // mapCellsZ: the map's cell count along z (its centre is half of it). random: the game
    // randomizer unless given.
    CNavalPlacement(std::vector<Point> navalPoints, int mapCellsZ, CRandomizer* random = nullptr);
    // The current battle map's naval points and size.
    static CNavalPlacement ForCurrentMap();

    // The cell and heading of ship number shipIndex of a sequence; false when it gets none (the
    // 21st on, or a map with fewer than 4 naval points, logged once).
    bool Place(int shipIndex, int* cellX, int* cellZ, float* heading);
    // The same for a ship to create: the centre of its cell at height 0, and its heading.
    bool PlaceUnit(int shipIndex, T_PlannedUnit* unit);

private:
    std::vector<Point> m_points;
    int m_mapCellsZ = 0;
    CRandomizer* m_random = nullptr;
    bool m_haveDirections = false;
    std::array<Point, battle_objects::kNavalPointCount> m_directions{};
    bool m_loggedShort = false;
};

// The units of one nation group of the file: ships (with a counter from 0 for the group) at their
// naval places, each gun's crew just before it. Ships that get no place are left out.
std::vector<T_PlannedUnit> PlanFileUnits(const std::vector<T_ObjectLine>& group, int nation, CNavalPlacement& naval);
// Appends a unit and, for a gun, its crew first, at the same place.
void AppendUnitWithCrew(std::vector<T_PlannedUnit>* plan, const T_PlannedUnit& unit);
