#include "Rts/Ai/UnitAIScriptBindings.h"

#include <luabind/luabind.hpp>
#include <luabind/object.hpp>

#include <cstdint>
#include <memory>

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

// A record of a weapon's enemy list as the scripts see it: the line of shot is traced when a
// script first reads it (a script that writes it keeps what it wrote).
struct ScriptEnemyData {
    float priority = 0.0f;
    std::int32_t MECIndex = -1;
    bool inShotRange = false;
    bool clearLineOfShot = false;
    std::shared_ptr<EnemyLineOfShot> lineOfShot;

    bool GetClearLineOfShot() const { return lineOfShot ? lineOfShot->IsClear(MECIndex) : clearLineOfShot; }
    void SetClearLineOfShot(bool clear) {
        lineOfShot.reset();
        clearLineOfShot = clear;
    }
};

// The weapon's list as a table of records, 1 first; an empty table for a weapon the unit lacks.
luabind::object UnitGetEnemyData(lua_State* state, const Model& model, int weapon) {
    luabind::object list = luabind::newtable(state);
    if (const std::vector<Model::EnemyData>* entries = model.GetEnemyDataUntraced(weapon)) {
        ScriptEnemyData record;
        record.lineOfShot = model.LineOfShot();
        for (std::size_t i = 0; i < entries->size(); ++i) {
            const Model::EnemyData& entry = (*entries)[i];
            record.priority = entry.priority;
            record.MECIndex = entry.MECIndex;
            record.inShotRange = entry.inShotRange;
            record.clearLineOfShot = entry.clearLineOfShot;
            list[static_cast<int>(i) + 1] = record;
        }
    }
    return list;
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
        class_<ScriptEnemyData>("EnemyData")
            .def(luabind::constructor<>())
            .def_readwrite("priority", &ScriptEnemyData::priority)
            .def_readwrite("MECIndex", &ScriptEnemyData::MECIndex)
            .def_readwrite("inShotRange", &ScriptEnemyData::inShotRange)
            .property("clearLineOfShot", &ScriptEnemyData::GetClearLineOfShot, &ScriptEnemyData::SetClearLineOfShot),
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
