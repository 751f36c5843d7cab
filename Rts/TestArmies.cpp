/*
 * Places two random test armies on the current map and saves the resulting scene as the map's
 * random object and nation files. GenerateTestArmies drives it: it picks two bases, draws models
 * from fixed number ranges, and steps a CTestArmyWalk from each base to find cells for ground
 * units. One walk serves a side's vehicles and then its infantry, so its position carries over
 * between those calls. Model draws and the base rotation share the game randomizer, so their order
 * decides the outcome. The export runs last, over what the object manager then holds.
 */
#include "Rts/TestArmies.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "Comun/FixedDataManager.h"
#include "Comun/Geometry.h"
#include "Comun/LoosePath.h"
#include "Comun/Randomizer.h"
#include "Config/Config.h"
#include "Rts/Building.h"
#include "Rts/MapPointsManager.h"
#include "Rts/Mapa.h"
#include "Rts/ObjectManager.h"
#include "Rts/ObjectsExporter.h"
#include "Rts/ScenarioElements.h"
#include "Services/Log.h"
#include "Rts/SupplyPoints.h"

// Maps a random value into first..first + count - 1: a pool of 371 and 22 gives 371..392. A count
// of zero or less counts as 1, which avoids a division by zero and returns first.
int T_TestArmyPool::Draw(CRandomizer& random) const {
    return first + static_cast<int>(random.Mix() % static_cast<std::uint32_t>(count > 0 ? count : 1));
}

// Negative entries are empty slots, so the -1 fillers, or a gunner or driver model passed as -1,
// exclude nothing.
bool T_TestArmyPool::IsExcluded(int model) const {
    for (int excludedModel : excluded)
        if (excludedModel >= 0 && excludedModel == model) return true;
    return false;
}

// Each pool is a first model, a count and up to four models to skip. The US air range ends at 392,
// which is itself excluded, so 371..391 remain. The gunner and driver models matter only to
// infantry; an unknown pool value also gets the infantry range.
T_TestArmyPool GetTestArmyPool(bool us, ETestArmyPool pool, int gunnerModel, int driverModel) {
    switch (pool) {
        case TEST_POOL_AIR:
            return us ? T_TestArmyPool{371, 22, {392, -1, -1, -1}} : T_TestArmyPool{70, 23, {92, -1, -1, -1}};
        case TEST_POOL_VEHICLES:
            return us ? T_TestArmyPool{313, 55, {340, -1, -1, -1}} : T_TestArmyPool{13, 55, {13, 16, 17, 47}};
        case TEST_POOL_INFANTRY:
        default:
            return T_TestArmyPool{us ? 300 : 0, 13, {gunnerModel, driverModel, -1, -1}};
    }
}

// The axis on which the bases lie farther apart gets the long step of 3, the other the step of 1.
// Bases at x 100, z 200 and x 400, z 250 differ by 300 and 50, so x steps by 3 and z by 1. Equal
// distances make z the long axis.
CTestArmyWalk::CTestArmyWalk(const float base[3], const float other[3], int sizeX, int sizeZ)
    : m_baseX(base[0]), m_baseZ(base[2]), m_x(base[0]), m_z(base[2]), m_sizeX(sizeX), m_sizeZ(sizeZ) {
    const bool alongX = std::fabs(base[0] - other[0]) > std::fabs(base[2] - other[2]);
    m_u = alongX ? 3 : 1;
    m_v = alongX ? 1 : 3;
    // The rows run towards the map centre.
    if (base[0] > static_cast<float>(sizeX) * 0.5f) m_u = -m_u;
    // Only the sign changes here. NewRow relies on the size staying 3 to tell which axis is the
    // long one.
    if (base[2] > static_cast<float>(sizeZ) * 0.5f) m_v = -m_v;
}

// Moves one step, then starts a new row when created is a multiple of 7 or the step left the map.
// In the example above on a 512 by 512 map, factor 2 moves 6 in x and 2 in z: the first unit gets
// x 109, z 202, the second x 115, z 204. A failed attempt keeps created but still moves on, so the
// next try looks at another place.
void CTestArmyWalk::Advance(int factor, int created) {
    m_x += static_cast<float>(factor * m_u);
    m_z += static_cast<float>(factor * m_v);
    const bool inside = m_x >= 0.0f && m_z >= 0.0f && m_x < static_cast<float>(m_sizeX) &&
                        m_z < static_cast<float>(m_sizeZ);
    if (created % 7 != 0 && inside) return;
    NewRow();
}

// Resets the long axis to three steps from the base, 100 + 9 = 109 in the example, and keeps the
// other axis. That kept axis is what sets one row apart from the last.
void CTestArmyWalk::NewRow() {
    if (m_u == 3 || m_u == -3)
        m_x = m_baseX + static_cast<float>(3 * m_u);
    else
        m_z = m_baseZ + static_cast<float>(3 * m_v);
}

// Map 7 gives the folder map_007. Outside 0..299 it returns false and leaves both strings
// untouched.
bool GetTestArmyFilePaths(int map, std::string* objectsPath, std::string* nationsPath) {
    if (map < 0 || map > 299) return false;
    char folder[32];
    std::snprintf(folder, sizeof folder, "RTS\\Maps\\map_%03d\\", map);
    *objectsPath = std::string(folder) + "RandomObjects.fld";
    *nationsPath = std::string(folder) + "RandomRTSInitialNations.xml";
    return true;
}

// ---- The object manager's side

namespace {

// The map's start points of types 0..3 in a random rotation from the game randomizer; a missing
// point leaves its slot as it was.
void ShuffledTestArmyBases(float bases[4][3]) {
    // The rotation keeps the points' cyclic order. With r = 3, type 1 lands in slot 0 and type 2
    // in slot 1, the two slots GenerateTestArmies uses. The caller fills those slots first,
    // because a missing point writes nothing.
    const int r = static_cast<int>(GetGameRandomizer().Mix() % 4u);
    const CRTSMapSpecialPointsManager* points = CRTSMapSpecialPointsManager::GetInstancePtr();
    for (int type = 0; type < 4; ++type) {
        CRTSMapSpecialPointsManager::Point point{};
        if (!points->GetStartPoint(type, &point)) continue;
        float* slot = bases[(r + type) % 4];
        slot[0] = point[0], slot[1] = point[1], slot[2] = point[2];
    }
}

// A drawn model the army can use: in the unit table and not excluded.
int DrawTestArmyModel(const T_TestArmyPool& pool, const CFixedDataManager& table) {
    const int model = pool.Draw(GetGameRandomizer());
    if (pool.IsExcluded(model) || !table.GetUnitData(model)) return -1;
    return model;
}

// The folder of a game path exists before the exporter writes into it.
bool EnsureTestArmyFolder(const std::string& gamePath) {
    // Cuts at the last backslash, so the path must use backslashes as GetTestArmyFilePaths builds
    // them.
    const std::string folder = gamePath.substr(0, gamePath.find_last_of('\\'));
    std::string resolved;
    if (ResolveLoosePath(folder.c_str(), &resolved)) return true;
    if (!IsSafeLoosePath(folder.c_str())) return false;
    std::string local = folder;
    std::replace(local.begin(), local.end(), '\\', '/');
    std::error_code error;
    std::filesystem::create_directories(local, error);
    // The lookup above has just failed for this folder; clearing the cache keeps later lookups
    // from relying on that earlier answer.
    ClearLoosePathCache();
    // Goes by the error code, since create_directories also returns false when the folder is
    // already there.
    return !error;
}

T_ExportObject ExportOfScenarioObject(const C_RTSBaseScenarioObject& object) {
    T_ExportObject record;
    record.kind = 1;
    record.objectType = object.GetScenarioType();
    record.model = object.GetModelNumber();
    const vector3<float>& position = object.GetPositionVector();
    record.x = position.x, record.y = position.y, record.z = position.z;
    record.heading = object.GetHeading();
    record.fixedHeight = true;
    return record;
}

}  // namespace

// Null slots are skipped, and scenario objects and units go into one list, told apart by kind: 1
// for scenario objects, 0 for units.
std::vector<T_ExportObject> RTSObjectManager::GetExportObjects() const {
    std::vector<T_ExportObject> objects;
    for (const C_RTSBuilding* building : m_buildings)
        if (building) objects.push_back(ExportOfScenarioObject(*building));
    for (const C_RTSScenarioElement* element : m_elements)
        if (element) objects.push_back(ExportOfScenarioObject(*element));
    for (const C_RTSTree* tree : m_trees)
        if (tree) objects.push_back(ExportOfScenarioObject(*tree));
    for (const C_RTSBaseUnit* unit : m_units) {
        if (!unit) continue;
        T_ExportObject record;
        record.kind = 0;
        record.model = unit->GetModelNumber();
        const vector3<float>& position = unit->GetPositionVector();
        record.x = position.x, record.y = position.y, record.z = position.z;
        record.heading = unit->GetHeading();
        record.army = unit->GetArmyId();
        switch (unit->GetUnitClass()) {
            case UNIT_CLASS_INFANTRY: record.unitClass = T_ExportObject::INFANTRY; break;
            case UNIT_CLASS_VEHICLE: record.unitClass = T_ExportObject::VEHICLE; break;
            case UNIT_CLASS_AIR: record.unitClass = T_ExportObject::AIR; break;
            default: record.unitClass = T_ExportObject::OTHER; break;
        }
        record.carriedParatroopers = static_cast<int>(unit->GetPassengers().size());
        // A unit with a transport still gets its own record, marked as carried, while the
        // transport's record holds only the passenger count.
        record.carried = unit->GetTransportId() >= 0;
        objects.push_back(record);
    }
    for (const C_RTSSpecialControlObject* special : m_specialObjects)
        if (special) objects.push_back(ExportOfScenarioObject(*special));
    return objects;
}

// Needs the map, unit table and start points loaded. The units stay in the battle even when saving
// fails further down.
void RTSObjectManager::GenerateTestArmies() {
    const C_Config& config = *C_Config::GetInstancePtr();
    if (!config.URG_ENABLE) return;
    const C_Mapa& map = *C_Mapa::GetInstancePtr();
    const CFixedDataManager& table = *CFixedDataManager::GetInstancePtr();

    // Slots 2 and 3 stay zero unless a start point lands there; only 0 and 1 have defaults.
    float bases[4][3] = {};
    for (int axis = 0; axis < 3; ++axis) {
        bases[0][axis] = kTestArmyDefaultBases[0][axis];
        bases[1][axis] = kTestArmyDefaultBases[1][axis];
    }
    ShuffledTestArmyBases(bases);
    const float* usBase = bases[0];
    const float* germanBase = bases[1];
    const float usHeading =
        VectorAngleY(vector3<float>{germanBase[0] - usBase[0], germanBase[1] - usBase[1], germanBase[2] - usBase[2]});
    const float germanHeading =
        VectorAngleY(vector3<float>{usBase[0] - germanBase[0], usBase[1] - germanBase[1], usBase[2] - germanBase[2]});

    auto makeUnit = [&](int army, int model, const vector3<float>& position, float heading) {
        T_NewUnitInfo info;
        info.armyId = army;
        info.model = model;
        info.type = -1;
        info.position = position;
        info.values.heading = heading;
        info.values.life = 100.0f;
        info.values.experience = 0.0f;
        info.values.morale = 0.0f;
        info.snapToCell = true;
        return NewUnit(info) >= 0;
    };
    // Draws until count units stand, within a bound: a pool without a usable model, or a walk
    // without free cells, gives up with a log line instead of drawing for ever.
    auto drawUntil = [&](const char* what, int count, auto&& attempt) {
        // The sum is done in long long so a large configured count can't overflow int. A count of
        // zero or less never enters the loop.
        const long long allowed =
            static_cast<long long>(std::max(count, 0)) * kTestArmyDrawsPerUnit + kTestArmyDrawAllowance;
        int created = 0;
        for (long long draws = 0; created < count; ++draws) {
            if (draws >= allowed) {
                ZR_LOG(LOG_LEVEL_ERROR, "RTSObjectManager::GenerateTestArmies",
                       "%s: %d of %d units after %lld draws; the rest are left out", what, created, count, draws);
                break;
            }
            // Only a success raises created, and that number, not the number of draws, is what the
            // walk's row length goes by.
            if (attempt(created)) ++created;
        }
    };
    auto air = [&](bool us, int army, const vector3<float>& position, float heading, int count) {
        const T_TestArmyPool pool = GetTestArmyPool(us, TEST_POOL_AIR, -1, -1);
        drawUntil(us ? "US aircraft" : "German aircraft", count, [&](int) {
            const int model = DrawTestArmyModel(pool, table);
            return model >= 0 && makeUnit(army, model, position, heading);
        });
    };
    auto ground = [&](bool us, int army, ETestArmyPool kind, int factor, CTestArmyWalk& walk, float heading,
                      int count) {
        const int nation = us ? kTestArmyUsNation : kTestArmyGermanNation;
        const T_TestArmyPool pool = GetTestArmyPool(us, kind, GetUnitModel(nation, 7), GetUnitModel(nation, 9));
        drawUntil(kind == TEST_POOL_VEHICLES ? "Vehicles" : "Infantry", count, [&](int created) {
            int model = -1;
            // Redraws before the walk moves, so an unusable model doesn't use up a place.
            for (int redraw = 0; model < 0 && redraw < kTestArmyDrawsPerUnit; ++redraw)
                model = DrawTestArmyModel(pool, table);
            if (model < 0) return false;
            walk.Advance(factor, created);
            const int x = static_cast<int>(walk.GetX()), z = static_cast<int>(walk.GetZ());
            if (!map.IsCellPassable(x, z, false, nullptr, false, false, false)) return false;
            const T_MapCell* cell = map.GetCell(x, z);
            // A passable cell can still carry the scenario flag, and such a cell is refused as
            // well.
            if (!cell || cell->Has(mapcell::kScenario)) return false;
            return makeUnit(army, model, vector3<float>{walk.GetX(), 0.0f, walk.GetZ()}, heading);
        });
    };

    const int sizeX = map.GetSizeX(), sizeZ = map.GetSizeZ();
    air(true, kTestArmyUsNation, vector3<float>{}, usHeading, config.URG_NUM_USA_AIR_UNITS);
    CTestArmyWalk usWalk(usBase, germanBase, sizeX, sizeZ);
    ground(true, kTestArmyUsNation, TEST_POOL_VEHICLES, 2, usWalk, usHeading, config.URG_NUM_USA_VEHICLE_UNITS);
    // The infantry continues on the same walk, beyond the vehicles' rows on the short axis and at
    // half their spacing.
    usWalk.NewRow();
    ground(true, kTestArmyUsNation, TEST_POOL_INFANTRY, 1, usWalk, usHeading, config.URG_NUM_USA_INFANTRY_UNITS);

    // Starts the German aircraft where the US walk ended, so this call must come after both US
    // ground calls.
    air(false, kTestArmyGermanNation, vector3<float>{usWalk.GetX(), 0.0f, usWalk.GetZ()}, germanHeading,
        config.URG_NUM_GER_AIR_UNITS);
    CTestArmyWalk germanWalk(germanBase, usBase, sizeX, sizeZ);
    ground(false, kTestArmyGermanNation, TEST_POOL_VEHICLES, 2, germanWalk, germanHeading,
           config.URG_NUM_GER_VEHICLE_UNITS);
    germanWalk.NewRow();
    ground(false, kTestArmyGermanNation, TEST_POOL_INFANTRY, 1, germanWalk, germanHeading,
           config.URG_NUM_GER_INFANTRY_UNITS);

    std::string objectsPath, nationsPath;
    if (!GetTestArmyFilePaths(config.ID_MAPA, &objectsPath, &nationsPath)) {
        ZR_LOG(LOG_LEVEL_ERROR, "RTSObjectManager::GenerateTestArmies", "Map %d has no folder: nothing saved",
               config.ID_MAPA);
        return;
    }
    if (!EnsureTestArmyFolder(objectsPath)) {
        ZR_LOG(LOG_LEVEL_ERROR, "RTSObjectManager::GenerateTestArmies", "Cannot make the folder of %s",
               objectsPath.c_str());
        return;
    }
    CRTSObjectsExporter exporter;
    exporter.SetMapSize(sizeX, sizeZ);
    // Collected only now so that the new units are included, along with the objects that stood on
    // the map before.
    exporter.SetObjects(GetExportObjects());
    exporter.SaveObjects(objectsPath, true);
    exporter.SaveFactions(nationsPath.c_str());
}
