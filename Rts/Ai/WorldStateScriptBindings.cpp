/*
 * Gives the Lua scripts of the battle AI their view of the world state and the army analyzer
 * through luabind. Free functions sit between the two sides: they turn script numbers into zone
 * bytes and resource types, run a query and hand the answer back as a table, a copied record, a
 * number or a vector filled in place. Registration binds the classes first and publishes the
 * globals afterwards. The globals are plain pointers to battle objects, so they are set again when
 * a battle is entered.
 */
#include "Rts/Ai/WorldStateScriptBindings.h"

#include "Rts/Ai/AIGroups.h"
#include "Rts/Ai/TerrainTacticalData.h"

#include <luabind/luabind.hpp>

#include "Rts/Ai/Formation.h"
#include "Rts/Ai/WorldState.h"
#include "Rts/BaseUnit.h"
#include "Rts/Building.h"
#include "Rts/RTSArmy.h"

namespace AI {

namespace {

using BuildingData = CRTSWorldState::RTSObjectData<C_RTSBuilding>;
using ZonesInfo = CRTSWorldState::RTSArmyGameZonesInfo;

// The state's buffers are refilled by the next query: scripts keep tables of copies instead.
template <typename T>
luabind::object CopyList(lua_State* state, const std::vector<T>& list) {
    // Lua lists start at 1, so a list of three fills keys 1 to 3. An empty list gives an empty
    // table, not nil, and a script can loop over it untested.
    luabind::object table = luabind::newtable(state);
    for (std::size_t i = 0; i < list.size(); ++i) table[static_cast<int>(i) + 1] = list[i];
    return table;
}

RTSAIResourceType ResourceType(int type) { return static_cast<RTSAIResourceType>(type); }
// The range test comes before the cast because the cast alone keeps the low byte: 256 would become
// zone 0 and 300 zone 44. Here both give 255, as does -1.
unsigned char Zone(int zone) { return static_cast<unsigned char>(zone >= 0 && zone <= 255 ? zone : 255); }

// These getters are bound as properties without a setter, so scripts can only read the fields. The
// building is a bare pointer the script does not own, good only while the building exists.
C_RTSBuilding* BuildingOf(const BuildingData& data) { return data.m_object; }
float BuildingDistance(const BuildingData& data) { return data.m_distance; }
int ZoneIdOf(const ZonesInfo& info) { return info.m_gameZoneId; }
float ZonePotential(const ZonesInfo& info) { return info.m_potencial; }
float GroupPotential(const RTSArmyGroupInfo& group) { return group.m_potencial; }
vector3<float> GroupCentre(const RTSArmyGroupInfo& group) { return group.m_center; }

luabind::object FreeResourcesAt(lua_State* state, CRTSWorldState& world, const vector3<float>& position, int type) {
    // The query needs a count to fill in; it is dropped, since a script can take the table's
    // length.
    int count = 0;
    return CopyList(state, world.GetFreeUnitAIResources(position, count, ResourceType(type)));
}
luabind::object FreeResources(lua_State* state, CRTSWorldState& world, int type) {
    int count = 0;
    return CopyList(state, world.GetFreeUnitAIResources(count, ResourceType(type)));
}
luabind::object ArmyFreeResourcesAt(lua_State* state, CRTSWorldState& world, int army, const vector3<float>& position,
                                    int type) {
    int count = 0;
    return CopyList(state, world.GetArmyFreeUnitAIResources(army, position, count, ResourceType(type)));
}
unsigned NumFree(const CRTSWorldState& world, int type) { return world.GetNumFreeUnitAIResources(ResourceType(type)); }
unsigned NumFreeInZone(const CRTSWorldState& world, int zone, int type) {
    return world.GetNumFreeUnitAIResources(Zone(zone), ResourceType(type));
}
// The centre is an out-parameter: luabind passes the script's own vector3 by reference, so a
// script creates the vector first and reads it after the call. The in-zone potential queries below
// fill theirs the same way.
unsigned NumFreeAndCenter(const CRTSWorldState& world, int type, vector3<float>& centre) {
    return world.GetNumFreeUnitAIResourcesAndCenter(ResourceType(type), centre);
}
luabind::object BuildingsAt(lua_State* state, CRTSWorldState& world, int zone, const vector3<float>& position) {
    int count = 0;
    return CopyList(state, world.GetBuildingsInZone(Zone(zone), position, count));
}
luabind::object Buildings(lua_State* state, CRTSWorldState& world, int zone) {
    int count = 0;
    return CopyList(state, world.GetBuildingsInZone(Zone(zone), count));
}
float EnemyPotential(const CRTSWorldState& world, const RTSArmy* army) { return world.GetEnemyTerrainPotential(army); }
float EnemyPotentialInZone(const CRTSWorldState& world, const RTSArmy* army, int zone, vector3<float>& centre) {
    return world.GetEnemyTerrainPotential(army, Zone(zone), centre);
}
float AlliedPotential(const CRTSWorldState& world, const RTSArmy* army) { return world.GetAlliedTerrainPotential(army); }
float AlliedPotentialInZone(const CRTSWorldState& world, const RTSArmy* army, int zone, vector3<float>& centre) {
    return world.GetAlliedTerrainPotential(army, Zone(zone), centre);
}
// Groups as a list with the summed potential and the length beside it.
luabind::object Groups(lua_State* state, const std::vector<RTSArmyGroupInfo>& groups, float total) {
    // Named keys sit beside the numbered ones without disturbing them: groups worth 3 and 5 give
    // keys 1 and 2, total 8 and count 2.
    luabind::object table = CopyList(state, groups);
    table["total"] = total;
    table["count"] = static_cast<int>(groups.size());
    return table;
}
luabind::object EnemyGroups(lua_State* state, CRTSWorldState& world, const RTSArmy* army) {
    float total = 0.0f;
    unsigned count = 0;
    // The reference points into the state's own buffer, so the groups must be copied before
    // another query refills it. The count is left aside because Groups takes the length from the
    // list.
    const auto& groups = world.GetEnemyArmiesGroups(army, total, count);
    return Groups(state, groups, total);
}
luabind::object EnemyGroupsInZone(lua_State* state, CRTSWorldState& world, const RTSArmy* army, int zone) {
    float total = 0.0f;
    unsigned count = 0;
    const auto& groups = world.GetEnemyArmiesGroups(army, Zone(zone), total, count);
    return Groups(state, groups, total);
}
luabind::object ClosestEnemyGroup(lua_State* state, CRTSWorldState& world, int armyId, const vector3<float>& position) {
    const RTSArmyGroupInfo* group = world.GetClosestEnemyArmyGroup(armyId, position);
    // Dereferencing hands luabind the record by value, so the script's copy outlives the state's
    // buffer. With no group found, the empty object reaches the script as nil.
    return group ? luabind::object(state, *group) : luabind::object();
}
luabind::object ZonesWithUnits(lua_State* state, CRTSWorldState& world, const RTSArmy* army) {
    return CopyList(state, world.GetZonesWithUnitsInfo(army));
}
bool CityPos(const CRTSWorldState& world, int zone, vector3<float>& position) {
    // A zone outside 0 to 255 is refused instead of being folded to 255: for 300 the answer is
    // false, no query runs and the script's vector keeps what it held.
    return zone >= 0 && zone <= 255 && world.GetCityPos(static_cast<unsigned char>(zone), position);
}
luabind::object FlankWaypoints(lua_State* state, CRTSWorldState& world, const vector3<float>& from,
                               const vector3<float>& to, int side, float offset, int maxCount, int footprint) {
    return CopyList(state, world.GetFlankWaypoints(from, to, side, offset, maxCount, footprint));
}
// The score goes in and the better one comes back: nil when no candidate beat it.
luabind::object BetterPositionInZone(lua_State* state, CRTSWorldState& world, const vector3<float>& position,
                                     const vector3<float>& threat, int zone, float radius, float score,
                                     vector3<float>& result) {
    // Lua passes numbers by value, so the query changes only this function's copy of score, and
    // the return value is what carries it to the script. The position goes into the script's
    // result vector. The zone is passed as a plain int, without the byte folding used elsewhere.
    if (!world.GetBetterPositionInZone(position, threat, zone, radius, score, result)) return luabind::object();
    return luabind::object(state, score);
}
// The query is static. The unnamed world parameter takes the object a script writes before the
// colon, so the call looks like the others; the two functions below do the same.
bool WaitingFormation(const CRTSWorldState&, const Formation* formation, vector3<float>& position) {
    return CRTSWorldState::IsWaitingFormation(formation, position);
}

bool EveryFormationWaiting(const CRTSWorldState&, const RTSArmy* army) {
    return CRTSWorldState::EveryArmyFormationWaiting(army);
}
Formation* FormationWithTacticalID(const CRTSWorldState&, const RTSArmy* army, int id) {
    return CRTSWorldState::GetFormationWithTacticalID(army, id);
}

// The plans' requests for AI groups and what the distributor gave them.
unsigned AddRequest(CRTSWorldState& world, const RTSAIGroup& group) { return world.AddAIGroupRequest(group); }
bool RequestProcessed(const CRTSWorldState& world, unsigned id) { return world.HasAIGroupRequestBeenProcessed(id); }
bool PendingRequests(const CRTSWorldState& world) { return world.HasPendingResourceRequests(); }
// AddRequest returns a number, RequestProcessed tells when it has been dealt with, and this
// fetches the group for it. It comes by value, so the script holds its own record.
RTSAIGroup RequestResult(const CRTSWorldState& world, unsigned id) { return world.GetAIGroupRequestResult(id); }
unsigned NumFreeByAIGroup(const CRTSWorldState& world, int type, const std::string& recipe) {
    return world.GetNumFreeUnitAIResourcesByAIGroup(type, recipe);
}
// An unknown map type gives an empty list (the state logs it).
luabind::object InfluenceMapData(lua_State* state, CRTSWorldState& world, int army, int mapType, bool descending) {
    return CopyList(state, world.GetArmyInfluenceMapData(army, mapType, descending));
}
T_MpPto CellCentre(const CRTSArmyAIData::RTSInfluenceMapCellData& cell) { return cell.m_center; }
float CellValue(const CRTSArmyAIData::RTSInfluenceMapCellData& cell) { return cell.m_value; }
luabind::object ArmyGroups(lua_State* state, CRTSArmyAnalyzer& analyzer, int army) {
    return CopyList(state, analyzer.GetArmyGroups(army));
}

bool IsBound(lua_State* state, const std::type_info& type) {
    // luabind keeps one class registry for each Lua state. There is none before luabind is opened
    // on it, and the type then counts as not bound.
    luabind::detail::class_registry* registry = luabind::detail::class_registry::get_registry(state);
    return registry && registry->find_class(luabind::type_id(type)) != nullptr;
}

}  // namespace

// luabind has to be open on the state first. Inside, the classes go in before the globals, because
// luabind can wrap a pointer for Lua only when the state knows its class. A null state is ignored.
void RegisterWorldStateScriptBindings(lua_State* state) {
    if (state == nullptr) return;
    using luabind::class_;
    // The resource classes come with the AI groups' bindings; one registration a state.
    if (!IsBound(state, typeid(RTSAIGroup))) RegisterAIGroupsScriptBindings(state);
    // A name given twice makes an overload, picked by the arguments: GetBuildingsInZone with a
    // zone alone runs Buildings, with a zone and a vector BuildingsAt. The module has no name, so
    // the classes land among the globals.
    luabind::module(state)[(
        class_<BuildingData>("RTSBuildingData")
            .property("m_object", &BuildingOf)
            .property("m_distance", &BuildingDistance),
        class_<ZonesInfo>("RTSArmyGameZonesInfo")
            .property("m_gameZoneId", &ZoneIdOf)
            .property("m_potencial", &ZonePotential),
        class_<RTSArmyGroupInfo>("RTSArmyGroupInfo")
            .property("m_potencial", &GroupPotential)
            .property("m_center", &GroupCentre),
        class_<CRTSWorldState>("CRTSWorldState")
            .def("GetFreeUnitAIResources", &FreeResourcesAt)
            .def("GetFreeUnitAIResources", &FreeResources)
            .def("GetArmyFreeUnitAIResources", &ArmyFreeResourcesAt)
            .def("GetNumFreeUnitAIResources", &NumFree)
            .def("GetNumFreeUnitAIResources", &NumFreeInZone)
            .def("GetNumFreeUnitAIResourcesAndCenter", &NumFreeAndCenter)
            .def("GetBuildingsInZone", &BuildingsAt)
            .def("GetBuildingsInZone", &Buildings)
            .def("GetEnemyTerrainPotential", &EnemyPotential)
            .def("GetEnemyTerrainPotential", &EnemyPotentialInZone)
            .def("GetAlliedTerrainPotential", &AlliedPotential)
            .def("GetAlliedTerrainPotential", &AlliedPotentialInZone)
            .def("GetEnemyAirUnitsPotentialInMap", &CRTSWorldState::GetEnemyAirUnitsPotentialInMap)
            .def("GetAlliedAirUnitsPotentialInMap", &CRTSWorldState::GetAlliedAirUnitsPotentialInMap)
            .def("GetEnemyTerrainMPU", &CRTSWorldState::GetEnemyTerrainMPU)
            .def("GetEnemyMPUInCellWithLowestCombinedInfluence",
                 &CRTSWorldState::GetEnemyMPUInCellWithLowestCombinedInfluence)
            .def("GetEnemyArmiesGroups", &EnemyGroups)
            .def("GetEnemyArmiesGroups", &EnemyGroupsInZone)
            .def("GetClosestEnemyArmyGroup", &ClosestEnemyGroup)
            .def("GetZonesWithUnitsInfo", &ZonesWithUnits)
            .def("GetParatroopersOffensiveDropPoint", &CRTSWorldState::GetParatroopersOffensiveDropPoint)
            .def("GetParatroopersDefensiveDropPoint", &CRTSWorldState::GetParatroopersDefensiveDropPoint)
            .def("GetCityPos", &CityPos)
            .def("GetFlankWaypoints", &FlankWaypoints)
            .def("GetBetterPositionInZone", &BetterPositionInZone)
            .def("GetBetterAdvancedPosition", &CRTSWorldState::GetBetterAdvancedPosition)
            .def("IsWaitingFormation", &WaitingFormation)
            .def("EveryArmyFormationWaiting", &EveryFormationWaiting)
            .def("GetFormationWithTacticalID", &FormationWithTacticalID)
            .def("AddAIGroupRequest", &AddRequest)
            .def("HasAIGroupRequestBeenProcessed", &RequestProcessed)
            .def("HasPendingResourceRequests", &PendingRequests)
            .def("GetAIGroupRequestResult", &RequestResult)
            .def("GetNumFreeUnitAIResourcesByAIGroup", &NumFreeByAIGroup)
            .def("GetArmyInfluenceMapData", &InfluenceMapData),
        class_<CRTSArmyAIData>("RTSArmyAIData")
            .enum_("constants")[(
                luabind::value("INF_MAP_MY_ARMY", CRTSArmyAIData::INF_MAP_MY_ARMY),
                luabind::value("INF_MAP_ENEMYS_ARMY", CRTSArmyAIData::INF_MAP_ENEMYS_ARMY),
                luabind::value("INF_MAP_COMBINED", CRTSArmyAIData::INF_MAP_COMBINED))
            ],
        class_<CRTSArmyAIData::RTSInfluenceMapCellData>("RTSInfluenceMapCellData")
            .property("m_center", &CellCentre)
            .property("m_value", &CellValue),
        class_<CRTSArmyAnalyzer>("RTSArmyAnalyzer")
            .def("GetArmyGroups", &ArmyGroups)
    )];
    RegisterZoneScriptBindings(state);
    // The class was bound under this same global name, and the instance now replaces it. Before
    // the module block this would be undone, as the binding would put the class over the object.
    luabind::globals(state)["RTSArmyAnalyzer"] = CRTSArmyAnalyzer::GetInstancePtr();
    luabind::globals(state)["RTS_TERRAIN_UNIT_AI_RESOURCE"] = static_cast<int>(RTS_TERRAIN_UNIT_AI_RESOURCE);
    luabind::globals(state)["RTS_AIR_UNIT_AI_RESOURCE"] = static_cast<int>(RTS_AIR_UNIT_AI_RESOURCE);
    luabind::globals(state)["RTS_NAVAL_UNIT_AI_RESOURCE"] = static_cast<int>(RTS_NAVAL_UNIT_AI_RESOURCE);
    luabind::globals(state)["RTSWorldState"] = CRTSWorldState::GetInstancePtr();
}

void SetBattleSingletonScriptGlobals(lua_State* state) {
    if (state == nullptr) return;
    // Only globals change here and no class is bound, so this can run again for each battle on one
    // state. The classes of all four objects must be registered by then.
    luabind::globals(state)["RTSWorldState"] = CRTSWorldState::GetInstancePtr();
    luabind::globals(state)["RTSArmyAnalyzer"] = CRTSArmyAnalyzer::GetInstancePtr();
    luabind::globals(state)["RTSAIGroupsManager"] = CRTSAIGroupsManager::GetInstancePtr();
    luabind::globals(state)["TerrainTacticalDataManager"] = CTerrainTacticalDataManager::GetInstancePtr();
}

void ClearBattleScriptGlobals(lua_State* state) {
    if (state == nullptr) return;
    for (const char* name : {"RTSWorldState", "aiModel", "unit", "event", "order", "goal", "pushedGoal"}) {
        // lua_setfield pops the nil pushed here, so the stack is as high after the loop as before
        // it.
        lua_pushnil(state);
        lua_setfield(state, LUA_GLOBALSINDEX, name);
    }
    // A full collection, after the loop because a value still held by a global would survive it.
    // What only these globals kept alive is finalised now, not at some later step of the
    // collector.
    lua_gc(state, LUA_GCCOLLECT, 0);
}

}  // namespace AI
