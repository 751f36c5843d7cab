/*
 * Turns a map's parsed object lines into groups and then into a creation plan for each nation.
 * GroupObjectLines filters and sorts the lines by options that FromConfig copies out of the
 * configuration, battle data and unit table. PlanFileUnits then takes one nation group, asks
 * CNavalPlacement for a place for each ship, and passes every unit it keeps through
 * AppendUnitWithCrew. Ship numbers run from 0 within a group, while the naval placement keeps its
 * random directions between calls, so groups planned with one placement object share the same
 * spread.
 */
#include "Rts/BattleObjectsFile.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "Comun/FixedDataManager.h"
#include "Comun/Geometry.h"
#include "Comun/MANRTSBattleData.h"
#include "Comun/Randomizer.h"
#include "Config/Config.h"
#include "Rts/MapPointsManager.h"
#include "Rts/Mapa.h"
#include "Services/Log.h"
#include "Rts/SingledOutIds.h"

namespace battle_objects {

int GunCrewModel(int gun) {
    return unit_ids::GunCrewModel(gun);
}

bool IsCrewedGun(int model) {
    // The id range is tested first, so the unit table is consulted just for models that could be
    // crewed guns.
    if (!IsGunWithCrew(model)) return false;
    const TF_RTSUnit* unit = CFixedDataManager::GetInstancePtr()->GetUnitData(model);
    return unit == nullptr || unit->idclase != 0;
}

// Every int lands in 0..3, negative models in 0, so GroupObjectLines can index the four building
// vectors without a range check.
int BuildingGroupOf(int model) {
    if (model < 50) return 0;
    if (model < 100) return 1;
    if (model < 175) return 2;
    return 3;
}

int UnitCopies(float numberOfUnitsFactor, int model) {
    // The negated comparison also sends a NaN factor to one copy. Testing for 3 before the cast
    // keeps a huge factor from overflowing the int: 2.7 gives 2 copies, 50 gives 3.
    if (!(numberOfUnitsFactor > 1.0f) || IsGunWithCrew(model)) return 1;
    return numberOfUnitsFactor >= 3.0f ? 3 : static_cast<int>(numberOfUnitsFactor);
}

int ObjectCellOf(float coordinate) {
    // NaN compares false with both limits below and would reach the cast, whose result is then
    // undefined. INT_MIN is negative, so the grid test rejects it.
    if (std::isnan(coordinate)) return INT_MIN;
    // Both limits are exact floats; anything at or beyond them saturates.
    if (coordinate >= 2147483648.0f) return INT_MAX;
    if (coordinate <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(coordinate);
}

// Because the cell is truncated toward zero, -0.9 counts as cell 0 and passes, while -1.0 gives
// cell -1 and fails. The upper bounds are exclusive: with sizeX 100, x 99.9 is inside and 100.0 is
// outside.
bool IsInsideGrid(float x, float z, int sizeX, int sizeZ) {
    const int cx = ObjectCellOf(x);
    const int cz = ObjectCellOf(z);
    return cx >= 0 && cz >= 0 && cx < sizeX && cz < sizeZ;
}

}  // namespace battle_objects

using namespace battle_objects;

namespace {
constexpr const char* kLoadSource = "RTSObjectManager::LoadRTSObjectsFromFile";
}  // namespace

T_ObjectsFile ParseObjectsFile(const char* text, std::size_t size) { return ReadObjectLines(text, size); }

UnitModelLookup FixedDataUnitLookup() {
    return [](int model, T_UnitModelInfo* out) {
        const TF_RTSUnit* unit = CFixedDataManager::GetInstancePtr()->GetUnitData(model);
        if (unit == nullptr) return false;
        // A null out turns the call into a plain test for whether the model has a row.
        if (out) *out = T_UnitModelInfo{unit->idnacion, unit->idclase, unit->idtipo};
        return true;
    };
}

// isBridge is left empty here. With LOAD_ONLY_BRIDGES on, the caller has to set it before
// grouping, or every line is dropped.
T_ObjectGroupingOptions T_ObjectGroupingOptions::FromConfig(int gridX, int gridZ, bool loadUnits) {
    const C_Config* config = C_Config::GetInstancePtr();
    T_ObjectGroupingOptions options;
    options.battleInfo = config->battleSetupSource == 1;
    options.urgEnable = config->URG_ENABLE;
    options.interfaceMode = config->INTERFACE_MODE;
    options.loadUnits = loadUnits;
    options.loadOnlyBridges = config->LOAD_ONLY_BRIDGES;
    options.renderExteriorObjects = config->RENDER_OBJETOS_EXTERIORES;
    std::vector<int> nations;
    for (const CMANRTSBattleData::CNationData& entry : CMANRTSBattleData::GetInstancePtr()->GetNationEntries())
        nations.push_back(entry.nation);
    // The configured side is kept beside the resolved one so that the grouping can tell when ships
    // were moved to another nation.
    options.configuredBando = config->BANDO;
    options.bando = ShipNationGroup(config->BANDO, nations);
    options.numberOfUnits = config->NUMBER_OF_UNITS;
    options.gridX = gridX;
    options.gridZ = gridZ;
    options.units = FixedDataUnitLookup();
    return options;
}

// With bando 2 and battle nations 0 and 5 the result is 0; with nations 5 and 2, or with an empty
// list, it stays 2.
int ShipNationGroup(int bando, const std::vector<int>& battleNations) {
    if (battleNations.empty() || std::find(battleNations.begin(), battleNations.end(), bando) != battleNations.end())
        return bando;
    return battleNations.front();
}

T_ObjectGroups GroupObjectLines(const std::vector<T_ObjectLine>& lines, const T_ObjectGroupingOptions& options) {
    T_ObjectGroups groups;
    const UnitModelLookup units = options.units ? options.units : FixedDataUnitLookup();
    bool shipsRegrouped = false;
    const bool unitLines = !options.battleInfo && !options.urgEnable && (options.interfaceMode != 0 || options.loadUnits);
    for (const T_ObjectLine& line : lines) {
        // This filter runs before the kind is looked at, so it applies to unit lines as well as
        // scenario objects.
        if (options.loadOnlyBridges && !(options.isBridge && options.isBridge(line.model))) continue;
        if (line.kind == 0) {
            if (!unitLines) continue;
            T_UnitModelInfo info;
            if (!units(line.model, &info)) {
                ++groups.skippedUnits;
                continue;
            }
            // Naval units ignore the nation in their own row and join the resolved side; all
            // others go by their row.
            const int group = info.unitClass == 4 ? options.bando : info.nation;
            // Logged at most once per call, however many ships the map has. A negative
            // configuredBando, the default, keeps it quiet.
            if (info.unitClass == 4 && options.bando != options.configuredBando && options.configuredBando >= 0 &&
                !shipsRegrouped) {
                shipsRegrouped = true;
                ZR_LOG(LOG_LEVEL_NORMAL, kLoadSource,
                       "BANDO %d no lucha en esta batalla: los barcos del mapa son de la nacion %d",
                       options.configuredBando, options.bando);
            }
            // The group indexes a fixed array of kNationGroups vectors, so a nation outside 0..6
            // must be stopped here.
            if (group < 0 || group >= kNationGroups) {
                ZR_LOG(LOG_LEVEL_WARNING, kLoadSource, "Unit model %d of nation %d has no nation group; skipped",
                       line.model, group);
                ++groups.skippedUnits;
                continue;
            }
            const int copies = UnitCopies(options.numberOfUnits, line.model);
            // Copies stand next to each other with identical coordinates, and each copy of a ship
            // later takes its own ship number.
            for (int i = 0; i < copies; ++i) groups.nations[static_cast<std::size_t>(group)].push_back(line);
        } else if (line.kind == 1) {
            // The grid limit applies to scenario objects alone; unit lines are grouped wherever
            // they stand.
            if (!options.renderExteriorObjects && !IsInsideGrid(line.x, line.z, options.gridX, options.gridZ)) {
                ++groups.droppedOutside;
                continue;
            }
            if (line.type == 0)
                groups.buildings[static_cast<std::size_t>(BuildingGroupOf(line.model))].push_back(line);
            else if (line.type == 2)
                groups.trees.push_back(line);
            else
                groups.elements.push_back(line);
        }
    }
    return groups;
}

// The randomizer is held as a pointer and not owned, so one passed in must outlive this object.
CNavalPlacement::CNavalPlacement(std::vector<Point> navalPoints, int mapCellsZ, CRandomizer* random)
    : m_points(std::move(navalPoints)), m_mapCellsZ(mapCellsZ), m_random(random ? random : &GetGameRandomizer()) {}

CNavalPlacement CNavalPlacement::ForCurrentMap() {
    const CRTSMapSpecialPointsManager* points = CRTSMapSpecialPointsManager::GetInstancePtr();
    std::vector<Point> naval;
    for (std::size_t i = 0; i < points->GetNavalPointCount(); ++i) {
        Point p{};
        // A point that cannot be fetched is left out, so the list may be shorter than the
        // manager's count. Place therefore checks the real size.
        if (points->GetNavalPoint(i, &p)) naval.push_back(p);
    }
    return CNavalPlacement(std::move(naval), C_Mapa::GetInstancePtr()->GetSizeZ());
}

bool CNavalPlacement::Place(int shipIndex, int* cellX, int* cellZ, float* heading) {
    if (shipIndex < 0 || shipIndex >= kMaxPlacedShips) return false;
    if (m_points.size() < static_cast<std::size_t>(kNavalPointCount)) {
        if (!m_loggedShort) {
            ZR_LOG(LOG_LEVEL_WARNING, "GetNavalPlacement", "The map has %zu naval points, not %d: no ship is placed",
                   m_points.size(), kNavalPointCount);
            m_loggedShort = true;
        }
        return false;
    }
    // Ships go round the four points in turn. Ship 13 belongs to point 1 (13 % 4) in round 3 (13 /
    // 4).
    const std::size_t corner = static_cast<std::size_t>(shipIndex % kNavalPointCount);
    Point position = m_points[corner];
    if (shipIndex >= kNavalPointCount) {
        // Drawn per battle, so that a battle's draws do not depend on the battles before it.
        if (!m_haveDirections) {
            // One direction per naval point, scaled to length 300 in the x-z plane. The draw is
            // repeated when both parts are zero, since the normalisation would divide by zero. A
            // sequence that never goes past ship 3 draws nothing.
            for (Point& d : m_directions) {
                float x = 0.0f, z = 0.0f;
                do {
                    x = 2.0f * static_cast<float>(m_random->Mix() / 4294967296.0) - 1.0f;
                    z = 2.0f * static_cast<float>(m_random->Mix() / 4294967296.0) - 1.0f;
                } while (x == 0.0f && z == 0.0f);
                const float length = std::sqrt(x * x + z * z);
                d = Point{x / length * 300.0f, 0.0f, z / length * 300.0f};
            }
            m_haveDirections = true;
        }
        // Each offset is stretched by 0.95 to 1.05, so a part of 300 becomes 285 to 315. These two
        // values are drawn on every call, so asking twice for the same ship gives different
        // places, and the order of calls decides the draws.
        const float f1 = 0.95f + 0.09999996f * static_cast<float>(m_random->Mix() / 4294967296.0);
        const float f2 = 0.95f + 0.09999996f * static_cast<float>(m_random->Mix() / 4294967296.0);
        // Rounds 1 to 4 mirror the point's direction into four offsets, with x and z signs ++, -+,
        // +- and --. This keeps the ships that share a naval point apart.
        const int q = shipIndex / kNavalPointCount;
        const float sx = (q == 2 || q == 4) ? -1.0f : 1.0f;
        const float sz = q >= 3 ? -1.0f : 1.0f;
        position[0] += sx * m_directions[corner][0] * f1;
        position[2] += sz * m_directions[corner][2] * f2;
    }
    const float c = static_cast<float>(m_mapCellsZ) * 0.5f;
    // The heading is the angle from the ship's place toward the centre, plus a quarter turn.
    float h = VectorAngleY(vector3<float>{c - position[0], c - position[1], c - position[2]}) + geometry::TWO_PI / 4.0f;
    // fmod keeps the sign, so a negative angle still needs one full turn added. For example, -1.0
    // ends as about 5.28.
    if (std::fabs(h) > geometry::TWO_PI) h = std::fmod(h, geometry::TWO_PI);
    if (h < 0.0f) h += geometry::TWO_PI;
    if (cellX) *cellX = ObjectCellOf(position[0]);
    if (cellZ) *cellZ = ObjectCellOf(position[2]);
    if (heading) *heading = h;
    return true;
}

// The unit is written after Place has succeeded, so a refused ship leaves it as it was. Cell 37
// becomes coordinate 37.5.
bool CNavalPlacement::PlaceUnit(int shipIndex, T_PlannedUnit* unit) {
    int cx = 0, cz = 0;
    float heading = 0.0f;
    if (!Place(shipIndex, &cx, &cz, &heading)) return false;
    unit->x = static_cast<float>(cx) + 0.5f;
    unit->y = 0.0f;
    unit->z = static_cast<float>(cz) + 0.5f;
    unit->heading = heading;
    return true;
}

// The unit must not refer to an element of the plan itself: appending the crew may reallocate the
// vector and leave the reference dangling.
void AppendUnitWithCrew(std::vector<T_PlannedUnit>* plan, const T_PlannedUnit& unit) {
    if (IsCrewedGun(unit.model)) {
        T_PlannedUnit crew = unit;
        crew.model = GunCrewModel(unit.model);
        crew.crew = true;
        crew.experience = 0.0f;  // the crew comes as a file unit does, whatever the gun's range
        plan->push_back(crew);
    }
    plan->push_back(unit);
}

std::vector<T_PlannedUnit> PlanFileUnits(const std::vector<T_ObjectLine>& group, int nation, CNavalPlacement& naval) {
    std::vector<T_PlannedUnit> plan;
    plan.reserve(group.size());
    int ships = 0;
    for (const T_ObjectLine& line : group) {
        T_PlannedUnit unit;
        unit.army = nation;
        unit.model = line.model;
        unit.x = line.x;
        unit.y = line.y;
        unit.z = line.z;
        unit.heading = line.heading;
        // The counter moves for ship lines alone, because the model test comes first. It also
        // moves when a place is refused, so once the sequence runs past the last seat, the group's
        // later ships are left out while its land units still go in.
        if (IsShipModel(line.model) && !naval.PlaceUnit(ships++, &unit)) continue;
        AppendUnitWithCrew(&plan, unit);
    }
    return plan;
}
