#include "Rts/Ai/UnitAIScriptBindings.h"

#include <luabind/luabind.hpp>
#include <luabind/object.hpp>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "Rts/Ai/UnitKindAIModels.h"
#include "Rts/BaseObject.h"

namespace AI {

namespace {

using Model = ScriptedUnitAIModel;

// Negative delays from a script mean none.
void UnitPushGoal(Model& model, std::int32_t type, double maxDelay, bool fromOrder, bool chained, bool parallel) {
    const std::uint32_t delay =
        maxDelay > 0.0 ? (maxDelay >= 4294967295.0 ? 4294967295u : static_cast<std::uint32_t>(maxDelay)) : 0u;
    model.PushGoal(type, delay, fromOrder, chained, parallel);
}
void UnitExportGoal(Model& model, const CRTSBaseObject* object, float number) { model.ExportGoal(object, number); }
void UnitExportGoalNumber(Model& model, float number) { model.ExportGoalNumber(number); }
void UnitClearGoals(Model& model) { model.ClearGoals(); }

// The records of a weapon's enemy list are plain tables: priority, MECIndex and inShotRange are
// their fields, and clearLineOfShot is traced at its first read (the records' __index, which holds
// the lines of shot of the list's build) and then kept in the record like the others.
using LineOfShotPtr = std::shared_ptr<EnemyLineOfShot>;

int LineOfShotCollect(lua_State* state) {
    static_cast<LineOfShotPtr*>(lua_touserdata(state, 1))->~LineOfShotPtr();
    return 0;
}

int RecordIndex(lua_State* state) {
    const char* key = lua_type(state, 2) == LUA_TSTRING ? lua_tostring(state, 2) : nullptr;
    if (!key || std::strcmp(key, "clearLineOfShot") != 0) {
        lua_pushnil(state);
        return 1;
    }
    lua_pushliteral(state, "MECIndex");
    lua_rawget(state, 1);
    const int entry = lua_isnumber(state, -1) ? static_cast<int>(lua_tonumber(state, -1)) : -1;
    lua_pop(state, 1);
    const auto* lineOfShot = static_cast<const LineOfShotPtr*>(lua_touserdata(state, lua_upvalueindex(1)));
    const bool clear = lineOfShot && *lineOfShot && (*lineOfShot)->IsClear(entry);
    lua_pushvalue(state, 2);
    lua_pushboolean(state, clear);
    lua_rawset(state, 1);
    lua_pushboolean(state, clear);
    return 1;
}

void SetField(lua_State* state, const char* name) {
    lua_pushstring(state, name);
    lua_insert(state, -2);
    lua_rawset(state, -3);
}

// The weapon's list as a table of records, 1 first; an empty table for a weapon the unit lacks.
luabind::object UnitGetEnemyData(lua_State* state, const Model& model, int weapon) {
    const std::vector<Model::EnemyData>* entries = model.GetEnemyDataUntraced(weapon);
    const int count = entries ? static_cast<int>(entries->size()) : 0;
    lua_createtable(state, count, 0);
    if (count > 0) {
        // The records' metatable: __index with the lines of shot as its upvalue.
        lua_createtable(state, 0, 1);
        new (lua_newuserdata(state, sizeof(LineOfShotPtr))) LineOfShotPtr(model.LineOfShot());
        lua_createtable(state, 0, 1);
        lua_pushcfunction(state, &LineOfShotCollect);
        SetField(state, "__gc");
        lua_setmetatable(state, -2);
        lua_pushcclosure(state, &RecordIndex, 1);
        SetField(state, "__index");
        const int list = lua_gettop(state) - 1, meta = lua_gettop(state);
        for (int i = 0; i < count; ++i) {
            const Model::EnemyData& entry = (*entries)[static_cast<std::size_t>(i)];
            lua_createtable(state, 0, 4);
            lua_pushnumber(state, entry.priority);
            SetField(state, "priority");
            lua_pushnumber(state, entry.MECIndex);
            SetField(state, "MECIndex");
            lua_pushboolean(state, entry.inShotRange);
            SetField(state, "inShotRange");
            lua_pushvalue(state, meta);
            lua_setmetatable(state, -2);
            lua_rawseti(state, list, i + 1);
        }
        lua_pop(state, 1);
    }
    luabind::object result(luabind::from_stack(state, -1));
    lua_pop(state, 1);
    return result;
}
int UnitGetEnemyDataCount(const Model& model, int weapon) {
    const std::vector<Model::EnemyData>* entries = model.GetEnemyData(weapon);
    return entries ? static_cast<int>(entries->size()) : 0;
}
int UnitGetWeaponIndexForEnemy(const Model& model, const CRTSBaseObject* enemy, bool firstWeapon) {
    return model.GetWeaponIndexForEnemy(enemy, firstWeapon);
}

}  // namespace

void RegisterUnitAIModelScriptBindings(lua_State* state) {
    if (state == nullptr) return;
    using luabind::class_;
    luabind::module(state)[
        class_<Model::EnemyData>("EnemyData")
            .def(luabind::constructor<>())
            .def_readwrite("priority", &Model::EnemyData::priority)
            .def_readwrite("MECIndex", &Model::EnemyData::MECIndex)
            .def_readwrite("inShotRange", &Model::EnemyData::inShotRange)
            .def_readwrite("clearLineOfShot", &Model::EnemyData::clearLineOfShot),
        class_<Model, AIModel>("UnitAIModel")
            .def("PushGoal", &UnitPushGoal)
            .def("PopGoal", &Model::PopGoalExported)
            .def("ExportGoal", &UnitExportGoal)
            .def("ExportGoal", &UnitExportGoalNumber)
            .def("PopChainedGoals", &Model::PopChainedGoalsExported)
            .def("ClearGoals", &UnitClearGoals)
            .def("SupportsParallelGoals", &Model::SupportsParallelGoals)
            .def("CalculateEnemyData", &Model::CalculateEnemyData)
            .def("GetEnemyData", &UnitGetEnemyData)
            .def("GetEnemyDataCount", &UnitGetEnemyDataCount)
            .def("GetWeaponIndexForEnemy", &UnitGetWeaponIndexForEnemy)
            .def("CanAttackEnemy", &Model::CanAttackEnemy)
            .def("HasAskForHelpIntervalElapsed", &Model::HasAskForHelpIntervalElapsed)
            .def("SetLastAskForHelpTime", &Model::SetLastAskForHelpTime),
        class_<InfantryUnitAIModel, Model>("InfantryUnitAIModel")
            .def("GetCoverPoint", &InfantryUnitAIModel::GetCoverPoint)
            .def("SetLastOrderedPosStatus", &InfantryUnitAIModel::SetLastOrderedPosStatus)
            .def("GetLastOrderedPosStatus", &InfantryUnitAIModel::GetLastOrderedPosStatus),
        class_<VehicleUnitAIModel, Model>("VehicleUnitAIModel"),
        class_<AirUnitAIModel, Model>("AirUnitAIModel"),
        class_<NavalUnitAIModel, Model>("NavalUnitAIModel")
    ];
}

}  // namespace AI
