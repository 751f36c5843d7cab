/*
 * Binds the unit models to Lua and hands scripts each weapon's enemy list in a cheap form. Most
 * methods go through luabind, with thin free functions adapting argument types. GetEnemyData
 * instead builds plain Lua tables of userdata records whose metatables, created once per state,
 * serve field access. The costly line of shot is worked out on demand, through an object that the
 * records of one list share and that Lua's collector releases. The list itself is callable, so one
 * value serves both indexing and looping.
 */
#include "Rts/Ai/UnitAIScriptBindings.h"

#include <luabind/luabind.hpp>
#include <luabind/object.hpp>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "Rts/Ai/UnitKindAIModels.h"
#include "Rts/BaseObject.h"
#include "Script/ScriptObjects.h"

namespace AI {

namespace {

using Model = ScriptedUnitAIModel;

// Negative delays from a script mean none.
void UnitPushGoal(Model& model, std::int32_t type, double maxDelay, bool fromOrder, bool chained, bool parallel) {
    // The range is tested before the cast because converting an out-of-range double to an integer
    // is undefined. 250.7 becomes 250, 5e9 becomes 4294967295, and a NaN fails the first
    // comparison and gives 0.
    const std::uint32_t delay =
        maxDelay > 0.0 ? (maxDelay >= 4294967295.0 ? 4294967295u : static_cast<std::uint32_t>(maxDelay)) : 0u;
    model.PushGoal(type, delay, fromOrder, chained, parallel);
}
// This and the next function are both registered as ExportGoal; luabind picks one by the
// arguments, an object with a number or a number alone.
void UnitExportGoal(Model& model, const CRTSBaseObject* object, float number) { model.ExportGoal(object, number); }
void UnitExportGoalNumber(Model& model, float number) { model.ExportGoalNumber(number); }
void UnitClearGoals(Model& model) { model.ClearGoals(); }

// The records of a weapon's enemy list are small userdata with the fields priority, MECIndex,
// inShotRange and clearLineOfShot; the line of shot is traced at the first read of that field.
// A list shares one environment table that holds its lines of shot alive for its records.
using LineOfShotPtr = std::shared_ptr<EnemyLineOfShot>;

constexpr const char* kRecordMeta = "AI.EnemyDataRecord";
constexpr const char* kLineOfShotMeta = "AI.EnemyLineOfShot";
constexpr const char* kListMeta = "AI.EnemyDataList";

// A copy of one enemy entry, so a script that writes to a record changes neither the model's list
// nor another record. It holds plain values and a raw pointer, which is why its metatable needs no
// __gc.
struct ScriptRecord {
    EnemyLineOfShot* lineOfShot;  // held by the record's environment
    float priority;
    std::int32_t MECIndex;
    bool inShotRange;
    std::int8_t clear;  // -1 not read yet
};

enum class RecordField { NONE, PRIORITY, MEC_INDEX, IN_SHOT_RANGE, CLEAR_LINE_OF_SHOT };

// The type is checked first because lua_tolstring would turn a number key into a string in place.
// Comparing lengths as well as bytes keeps a key with an embedded zero from matching by its
// beginning.
RecordField FieldOf(lua_State* state, int index) {
    if (lua_type(state, index) != LUA_TSTRING) return RecordField::NONE;
    std::size_t length = 0;
    const char* key = lua_tolstring(state, index, &length);
    const auto is = [&](const char* name) { return length == std::strlen(name) && std::memcmp(key, name, length) == 0; };
    if (is("inShotRange")) return RecordField::IN_SHOT_RANGE;
    if (is("clearLineOfShot")) return RecordField::CLEAR_LINE_OF_SHOT;
    if (is("priority")) return RecordField::PRIORITY;
    if (is("MECIndex")) return RecordField::MEC_INDEX;
    return RecordField::NONE;
}

// Reading an unknown field gives nil, whereas writing one raises an error in RecordNewIndex.
int RecordIndex(lua_State* state) {
    auto* record = static_cast<ScriptRecord*>(lua_touserdata(state, 1));
    switch (FieldOf(state, 2)) {
    case RecordField::PRIORITY: lua_pushnumber(state, record->priority); break;
    case RecordField::MEC_INDEX: lua_pushnumber(state, record->MECIndex); break;
    case RecordField::IN_SHOT_RANGE: lua_pushboolean(state, record->inShotRange); break;
    case RecordField::CLEAR_LINE_OF_SHOT:
        // The answer is cached: -1 becomes 0 or 1 at the first read and later reads return it
        // unchanged. The trace uses the record's current MECIndex, so a script that changes the
        // index has to do so before this read. A missing tracer counts as not clear.
        if (record->clear < 0) record->clear = record->lineOfShot && record->lineOfShot->IsClear(record->MECIndex) ? 1 : 0;
        lua_pushboolean(state, record->clear);
        break;
    default: lua_pushnil(state); break;
    }
    return 1;
}

int RecordNewIndex(lua_State* state) {
    auto* record = static_cast<ScriptRecord*>(lua_touserdata(state, 1));
    switch (FieldOf(state, 2)) {
    case RecordField::PRIORITY: record->priority = static_cast<float>(lua_tonumber(state, 3)); break;
    case RecordField::MEC_INDEX: record->MECIndex = static_cast<std::int32_t>(lua_tonumber(state, 3)); break;
    case RecordField::IN_SHOT_RANGE: record->inShotRange = lua_toboolean(state, 3) != 0; break;
    // A written value is 0 or 1, never -1, so it also stops RecordIndex from tracing afterwards.
    case RecordField::CLEAR_LINE_OF_SHOT: record->clear = lua_toboolean(state, 3) ? 1 : 0; break;
    default: return luaL_error(state, "EnemyData has no field %s", lua_tostring(state, 2));
    }
    return 0;
}

// Lua frees the userdata block itself; only the shared_ptr inside needs destroying, which gives up
// this list's share of the tracer.
int LineOfShotCollect(lua_State* state) {
    static_cast<LineOfShotPtr*>(lua_touserdata(state, 1))->~LineOfShotPtr();
    return 0;
}

// The weapon's list as a table of records, 1 first; an empty table for a weapon the unit lacks.
luabind::object UnitGetEnemyData(lua_State* state, const Model& model, int weapon) {
    const std::vector<Model::EnemyData>* entries = model.GetEnemyDataUntraced(weapon);
    const int count = entries ? static_cast<int>(entries->size()) : 0;
    lua_createtable(state, count, 0);
    if (count > 0) {
        const int list = lua_gettop(state);
        // luaL_newmetatable pushes the table either way but returns non-zero only when it has just
        // created it, so the methods are filled in once per Lua state.
        if (luaL_newmetatable(state, kRecordMeta)) {
            lua_pushcfunction(state, &RecordIndex);
            lua_setfield(state, -2, "__index");
            lua_pushcfunction(state, &RecordNewIndex);
            lua_setfield(state, -2, "__newindex");
        }
        const int meta = lua_gettop(state);
        // The records' environment: holds the lines of shot.
        lua_createtable(state, 1, 0);
        const int environment = lua_gettop(state);
        // The shared_ptr is constructed before the metatable with __gc is attached, so the
        // collector can't run the destructor on raw memory.
        auto* lineOfShot = new (lua_newuserdata(state, sizeof(LineOfShotPtr))) LineOfShotPtr(model.LineOfShot());
        if (luaL_newmetatable(state, kLineOfShotMeta)) {
            lua_pushcfunction(state, &LineOfShotCollect);
            lua_setfield(state, -2, "__gc");
        }
        lua_setmetatable(state, -2);
        lua_rawseti(state, environment, 1);
        for (int i = 0; i < count; ++i) {
            const Model::EnemyData& entry = (*entries)[static_cast<std::size_t>(i)];
            // -1 leaves the line of shot untraced; enemies a script never asks about cost no
            // trace.
            new (lua_newuserdata(state, sizeof(ScriptRecord)))
                ScriptRecord{lineOfShot->get(), entry.priority, entry.MECIndex, entry.inShotRange, -1};
            lua_pushvalue(state, meta);
            lua_setmetatable(state, -2);
            // A script may keep a single record after dropping the list. Its environment then
            // still references the shared_ptr, and so keeps the record's raw pointer valid.
            lua_pushvalue(state, environment);
            lua_setfenv(state, -2);
            lua_rawseti(state, list, i + 1);
        }
        // Drops the metatable and the environment, so that the list is on top for the code below,
        // just as when count is 0.
        lua_settop(state, list);
    }
    // The luabind object holds its own reference to the table, so the stack copy can be popped.
    luabind::object result(luabind::from_stack(state, -1));
    lua_pop(state, 1);
    return result;
}

// Calling the list steps through it, so that it also serves a generic for: the loop's first
// call (no previous record) starts at the first entry. The step is kept in the list's slot 0.
int EnemyListStep(lua_State* state) {
    // Through __call the list itself is argument 1, the loop's state argument 2 and the previous
    // record argument 3. With two entries, the first call stores 1 and returns record 1, the next
    // stores 2 and returns record 2, and the third reads the empty slot 3, whose nil ends the
    // loop. A call without a third argument starts again at 1.
    const bool first = lua_isnoneornil(state, 3);
    lua_rawgeti(state, 1, 0);
    const lua_Integer next = first ? 1 : lua_tointeger(state, -1) + 1;
    lua_pop(state, 1);
    lua_pushinteger(state, next);
    lua_rawseti(state, 1, 0);
    lua_rawgeti(state, 1, static_cast<int>(next));
    return 1;
}

// aiModel:GetEnemyData(weapon): the weapon's list (indexable, callable as the iterator of a for)
// and its number of entries.
int LuaUnitGetEnemyData(lua_State* state) {
    const Model* model = Script::ToScriptObject<Model>(state, 1);
    if (!model) return luaL_error(state, "UnitAIModel:GetEnemyData() needs a unit model");
    const int weapon = static_cast<int>(luaL_checknumber(state, 2));
    luabind::object list = UnitGetEnemyData(state, *model, weapon);
    list.push(state);
    // Entries fill 1 to n without gaps, so the length is the entry count; slot 0, added by the
    // first step, doesn't count towards it.
    const int count = static_cast<int>(lua_objlen(state, -1));
    // An empty list gets this metatable too, so looping over a weapon the unit lacks just ends at
    // once.
    if (luaL_newmetatable(state, kListMeta)) {
        lua_pushcfunction(state, &EnemyListStep);
        lua_setfield(state, -2, "__call");
    }
    lua_setmetatable(state, -2);
    lua_pushinteger(state, count);
    // In a generic for the count lands in the loop's state value, which EnemyListStep ignores.
    return 2;
}

// Counts through GetEnemyData, not the untraced variant that builds the script list; a null list
// counts as 0.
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
    // Order matters: a base has to be registered before the classes that name it, so UnitAIModel
    // precedes the four kinds.
    luabind::module(state)[(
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
    )];
    // Uses the same name as the luabind method above, and comes after the module call because the
    // class has to exist first. The raw function adds what that method lacks: the callable list
    // and the count as a second result.
    Script::SetScriptMethod(state, typeid(Model), "GetEnemyData", &LuaUnitGetEnemyData);
}

}  // namespace AI
