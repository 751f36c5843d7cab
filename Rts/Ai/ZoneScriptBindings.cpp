// The terrain tactical data as the battle plans read it: zones, their connections through the
// choke points and the map points they are given in.
#include <luabind/luabind.hpp>

#include "Rts/Ai/TerrainTacticalData.h"
#include "Rts/Ai/WorldStateScriptBindings.h"
#include "Rts/PathFinder.h"
#include "Script/ScriptBindings.h"

namespace AI {

namespace {

using ConnectionData = CZoneConnection::ZoneConnectionData<float>;

// The manager's buffers are refilled by its next query: scripts get tables of their own.
template <typename T>
luabind::object CopyList(lua_State* state, const std::vector<T>& list) {
    luabind::object table = luabind::newtable(state);
    // Keys start at 1 as Lua expects; an empty list gives an empty table rather than nil.
    for (std::size_t i = 0; i < list.size(); ++i) table[static_cast<int>(i) + 1] = list[i];
    return table;
}

// Tested before the cast, which would otherwise keep the low byte alone and turn 256 into zone 0.
unsigned char Zone(int zone) { return static_cast<unsigned char>(zone >= 0 && zone <= 255 ? zone : 255); }

int ZoneOfCell(const CTerrainTacticalDataManager& data, const T_MpPto& cell) { return data.GetZoneId(cell); }
int ZoneOfPos(const CTerrainTacticalDataManager& data, const vector3<float>& pos) { return data.GetZoneId(pos); }
bool GameZoneCell(const CTerrainTacticalDataManager& data, const T_MpPto& cell) { return data.IsGameZone(cell); }
bool PassZoneCell(const CTerrainTacticalDataManager& data, const T_MpPto& cell) { return data.IsPassZone(cell); }
// Numbers beyond a byte are no zone (255, a pass zone as the grid's outside).
bool GameZone(const CTerrainTacticalDataManager& data, int zone) { return data.IsGameZone(Zone(zone)); }
bool PassZone(const CTerrainTacticalDataManager& data, int zone) { return data.IsPassZone(Zone(zone)); }

luabind::object ConnectionsOfZone(lua_State* state, CTerrainTacticalDataManager& data, int zone) {
    // The query's count is not passed on; a script takes the length of the table. The zone, cell
    // and position forms share one script name and differ just in how the place is given.
    int count = 0;
    return CopyList(state, data.GetZoneConnections(Zone(zone), count));
}
luabind::object ConnectionsOfCell(lua_State* state, CTerrainTacticalDataManager& data, const T_MpPto& cell) {
    int count = 0;
    return CopyList(state, data.GetZoneConnections(cell, count));
}
luabind::object ConnectionsOfPos(lua_State* state, CTerrainTacticalDataManager& data, const vector3<float>& pos) {
    int count = 0;
    return CopyList(state, data.GetZoneConnections(pos, count));
}
luabind::object Sequence(lua_State* state, CTerrainTacticalDataManager& data, const T_MpPto& from, const T_MpPto& to) {
    return CopyList(state, data.GetConnectionSequence(from, to));
}
// The same between two positions (their cells, truncated).
luabind::object SequenceOfPos(lua_State* state, CTerrainTacticalDataManager& data, const vector3<float>& from,
                              const vector3<float>& to) {
    // The map plane is x and z, so the height y is left out. The cast drops the fraction towards
    // zero without scaling: position (12.9, 5, 40.2) gives cell (12, 40).
    return CopyList(state, data.GetConnectionSequence(T_MpPto{static_cast<std::int32_t>(from.x), static_cast<std::int32_t>(from.z)},
                                                      T_MpPto{static_cast<std::int32_t>(to.x), static_cast<std::int32_t>(to.z)}));
}
CChokePoint* ChokePoint(const CTerrainTacticalDataManager& data, int id) {
    // Unlike Zone, a number outside the byte is not folded to 255: it gives null, which the script
    // sees as nil. 256 therefore never reaches the manager as choke point 0.
    return id >= 0 && id <= 255 ? data.GetChokePoint(static_cast<unsigned char>(id)) : nullptr;
}
luabind::object EnemyPotentialToZone(lua_State* state, CTerrainTacticalDataManager& data, int army, int zone,
                                     bool descending) {
    float total = 0.0f;
    // The query writes total while the list is being built, so total may be read only after this
    // line. The table then holds the entries under 1 to n and the total under a name beside them,
    // where it does not count towards the length.
    luabind::object table = CopyList(state, data.GetEnemyPotentialInConnectionsToZone(army, Zone(zone), descending, total));
    table["total"] = total;
    return table;
}

unsigned ConnectionId(const CZoneConnection& c) { return static_cast<unsigned>(c.GetId()); }
int ConnectedZone(const CZoneConnection& c) { return static_cast<int>(c.GetConnectedZoneId()); }
int ConnectionChokePoint(const CZoneConnection& c) { return static_cast<int>(c.GetChokePointId()); }
T_MpPto ConnectionPos(const CZoneConnection& c) { return c.GetPos(); }
vector3<float> ConnectionPos3D(const CZoneConnection& c) { return c.GetPos3D(); }
vector3<float> ConnectionShotPos(const CZoneConnection& c, int distance) { return c.GetShotPos(distance); }
vector3<float> ConnectionDirection(const CZoneConnection& c) { return c.GetDirToZone(); }

CZoneConnection* DataConnection(const ConnectionData& d) { return d.zoneConnection; }
// Stores the pointer alone: the record does not own the connection, so it must not be used once
// the connection is gone. A nil from the script stores null.
void SetDataConnection(ConnectionData& d, CZoneConnection* c) { d.zoneConnection = c; }
float DataValue(const ConnectionData& d) { return d.data; }
void SetDataValue(ConnectionData& d, float value) { d.data = value; }

int ChokePointId(const CChokePoint& c) { return c.GetId(); }
int ChokePointType(const CChokePoint& c) { return c.GetType(); }

}  // namespace

void RegisterZoneScriptBindings(lua_State* state) {
    // The type test makes a second call on the same state do nothing, so the classes are bound
    // once. luabind has to be open on the state first.
    if (state == nullptr || IsScriptClassBound(state, typeid(CTerrainTacticalDataManager))) return;
    using luabind::class_;
    // Repeated names are overloads told apart by argument type: IsGameZone with a map point runs
    // GameZoneCell, with a number GameZone.
    luabind::module(state)[(
        class_<CTerrainTacticalDataManager>("TerrainTacticalDataManager")
            .def("GetZoneId", &ZoneOfCell)
            .def("GetZoneId", &ZoneOfPos)
            .def("IsGameZone", &GameZoneCell)
            .def("IsPassZone", &PassZoneCell)
            .def("IsGameZone", &GameZone)
            .def("IsPassZone", &PassZone)
            .def("GetZoneConnections", &ConnectionsOfZone)
            .def("GetZoneConnections", &ConnectionsOfCell)
            .def("GetZoneConnections", &ConnectionsOfPos)
            .def("GetConnectionSequence", &Sequence)
            .def("GetConnectionSequence", &SequenceOfPos)
            .def("GetChokePoint", &ChokePoint)
            .def("GetEnemyPotentialInConnectionsToZone", &EnemyPotentialToZone),
        class_<CChokePoint>("ChokePoint")
            .def("GetId", &ChokePointId)
            .def("GetType", &ChokePointType),
        class_<CZoneConnection>("ZoneConnection")
            .def("GetId", &ConnectionId)
            .def("GetConnectedZoneId", &ConnectedZone)
            .def("GetPos", &ConnectionPos)
            .def("GetPos3D", &ConnectionPos3D)
            .def("GetChokePointId", &ConnectionChokePoint)
            .def("GetShotPos", &ConnectionShotPos)
            .def("GetDirToZone", &ConnectionDirection),
        class_<ConnectionData>("ZoneConnectionData")
            .property("zoneConnection", &DataConnection, &SetDataConnection)
            .property("data", &DataValue, &SetDataValue))
    ];
    // The unnamed module has just put the class among the globals under this name; the instance
    // now takes its place, so scripts call methods on TerrainTacticalDataManager directly. Set
    // before the block, it would be overwritten by the class.
    luabind::globals(state)["TerrainTacticalDataManager"] = CTerrainTacticalDataManager::GetInstancePtr();
}

}  // namespace AI
