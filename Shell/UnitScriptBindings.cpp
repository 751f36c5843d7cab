#include "Shell/UnitScriptBindings.h"

#include <luabind/luabind.hpp>
#include <luabind/operator.hpp>

#include <vector>

#include "Rts/BattleUnits.h"
#include "Rts/EnemiesController.h"
#include "Rts/RTSArmy.h"
#include "Rts/Building.h"
#include "Rts/ScenarioObjects.h"
#include "Rts/UnitAIModel.h"

namespace {

// The records hold handles; scripts see the object itself (nil once it left the battle).
CRTSBaseObject* UnitScriptOrderObject(const AI::Order& order) { return order.object.Get(); }
void UnitScriptSetOrderObject(AI::Order& order, CRTSBaseObject* object) { order.object.Set(object); }
CRTSBaseObject* UnitScriptGoalObject(const AI::Goal& goal) { return goal.object.Get(); }
void UnitScriptSetGoalObject(AI::Goal& goal, CRTSBaseObject* object) { goal.object.Set(object); }
CRTSBaseObject* UnitScriptEventObject(const AI::Event& event) { return event.object.Get(); }

// A copy of the front order, or nil.
luabind::object UnitScriptGetOrder(lua_State* state, const C_RTSBaseUnit& unit) {
    const AI::Order* order = unit.GetOrder();
    return order ? luabind::object(state, *order) : luabind::object();
}

bool UnitScriptHasAmmo(const C_RTSBaseUnit& unit) { return unit.HasAmmo(); }
float UnitScriptMaxRange(const C_RTSBaseUnit& unit, int weapon) { return unit.GetWeaponMaxRange(weapon, nullptr); }

vector3<float> ObjectScriptPos(const CRTSBaseObject& object) {
    vector3<float> p;
    object.GetPosition(&p.x, &p.y, &p.z);
    return p;
}

// Hooked and on its way behind its carrier (not while it is being limbered or unlimbered).
bool StaticGunScriptIsTowed(const C_RTSStaticVehicleUnit& gun) {
    return gun.GetState() == C_RTSStaticVehicleUnit::STATUS_TOWED;
}

vector3<float> MakeScriptVector3(float x, float y, float z) { return vector3<float>{x, y, z}; }

// The unit's own controller: scripts keep no copy of it.
CRTSMultipleEnemysController* UnitScriptGetMEC(C_RTSBaseUnit& unit) { return &unit.GetMEC(); }

// The general's script functions take any unit; what is not a unit is left alone.
bool GeneralScriptAssignUnit(C_RTSGeneralUnit& general, CRTSBaseObject* object) {
    return general.AssignUnit(RTSCasts::GetBaseUnit(object));
}
void GeneralScriptRemoveUnit(C_RTSGeneralUnit& general, CRTSBaseObject* object) {
    if (C_RTSBaseUnit* unit = RTSCasts::GetBaseUnit(object)) general.RemoveUnit(unit);
}
bool GeneralScriptRetreat(C_RTSGeneralUnit& general) { return general.Retreat(); }

// A mine route as a table of points, the first to visit last.
luabind::object KindsScriptRoute(lua_State* state, const std::vector<vector3<float>>& route) {
    luabind::object table = luabind::newtable(state);
    for (std::size_t i = 0; i < route.size(); ++i) table[static_cast<int>(i) + 1] = route[i];
    return table;
}
luabind::object EngineerScriptMineField(lua_State* state, C_RTSEngineerUnit& engineer, const vector3<float>& centre) {
    return KindsScriptRoute(state, engineer.FindPositionsForMineField(centre));
}
luabind::object EngineerScriptFindMines(lua_State* state, C_RTSEngineerUnit& engineer, const vector3<float>& centre) {
    return KindsScriptRoute(state, engineer.FindMines(centre));
}
C_RTSBaseUnit* EngineerScriptUnitForInteraction(const C_RTSEngineerUnit& engineer) {
    return engineer.GetUnitForInteraction();
}
C_RTSBaseUnit* MedicScriptUnitForInteraction(const C_RTSMedicalUnit& medic) { return medic.GetUnitForInteraction(); }

}  // namespace

void RegisterUnitScriptBindings(lua_State* state) {
    if (state == nullptr) return;
    using luabind::class_;
    using luabind::def;
    luabind::module(state)[
        // The point is an aggregate, which not every compiler builds from parentheses: scripts
        // make one through the function "Vector3".
        class_<vector3<float>>("Vector3Record")
            .def(luabind::constructor<>())
            .def_readwrite("x", &vector3<float>::x)
            .def_readwrite("y", &vector3<float>::y)
            .def_readwrite("z", &vector3<float>::z),
        def("Vector3", &MakeScriptVector3),
        class_<AI::Order>("Order")
            .def(luabind::constructor<>())
            .def(luabind::constructor<std::int32_t>())
            .def_readwrite("type", &AI::Order::type)
            .def_readwrite("pos3D", &AI::Order::pos3D)
            .def_readwrite("maxDelay", &AI::Order::maxDelay)
            .def_readwrite("number", &AI::Order::number)
            .def_readwrite("boolean", &AI::Order::boolean)
            .def_readwrite("enqueue", &AI::Order::enqueue)
            .def_readwrite("pushFront", &AI::Order::pushFront)
            .def_readwrite("fromPlayer", &AI::Order::fromPlayer)
            .property("object", &UnitScriptOrderObject, &UnitScriptSetOrderObject),
        class_<AI::Goal>("Goal")
            .def(luabind::constructor<>())
            .def(luabind::constructor<std::int32_t>())
            .def_readwrite("type", &AI::Goal::type)
            .def_readwrite("pos3D", &AI::Goal::pos3D)
            .def_readwrite("number", &AI::Goal::number)
            .def_readwrite("boolean", &AI::Goal::boolean)
            .property("object", &UnitScriptGoalObject, &UnitScriptSetGoalObject),
        class_<AI::Event>("Event")
            .def_readonly("type", &AI::Event::type)
            .def_readonly("pos3D", &AI::Event::pos3D)
            .def_readonly("number", &AI::Event::number)
            .property("object", &UnitScriptEventObject),
        class_<CRTSBaseObject>("RTSBaseObject")
            .def("GetId", &CRTSBaseObject::GetId)
            .def("GetPos", &ObjectScriptPos)
            .def("GetNationId", &CRTSBaseObject::GetNationId)
            .def("IsSameObject", &CRTSBaseObject::IsSameObject)
            .def("GetObjectKind", &CRTSBaseObject::GetObjectKind),
        class_<C_RTSBaseUnit, CRTSBaseObject>("RTSBaseUnit")
            .enum_("constants")[
                luabind::value("UNIT_MAIN_WEAPON", C_RTSBaseUnit::UNIT_MAIN_WEAPON),
                luabind::value("UNIT_INFANTRY_GRENADE_WEAPON", C_RTSBaseUnit::UNIT_INFANTRY_GRENADE_WEAPON),
                luabind::value("CLASS_INFANTRY", UNIT_CLASS_INFANTRY),
                luabind::value("CLASS_VEHICLE", UNIT_CLASS_VEHICLE),
                luabind::value("CLASS_AIR", UNIT_CLASS_AIR),
                luabind::value("CLASS_NAVY", UNIT_CLASS_NAVAL)
            ]
            .def("IsInfantryUnit", &C_RTSBaseUnit::IsInfantryUnit)
            .def("IsVehicleUnit", &C_RTSBaseUnit::IsVehicleUnit)
            .def("IsTerrainUnit", &C_RTSBaseUnit::IsTerrainUnit)
            .def("IsAirUnit", &C_RTSBaseUnit::IsAirUnit)
            .def("IsNavyUnit", &C_RTSBaseUnit::IsNavyUnit)
            .def("GetUnitType", &C_RTSBaseUnit::GetUnitType)
            .def("CanAttackAirUnit", &C_RTSBaseUnit::CanAttackAirUnit)
            .def("IsAntiaircraft", &C_RTSBaseUnit::IsAntiaircraft)
            .def("IsArtillery", &C_RTSBaseUnit::IsArtillery)
            .def("IsAmphibious", &C_RTSBaseUnit::IsAmphibious)
            .def("IsSupportUnit", &C_RTSBaseUnit::IsSupportUnit)
            .def("IsDestroyed", &C_RTSBaseUnit::IsDestroyed)
            .def("GetArmy", &C_RTSBaseUnit::GetArmy)
            .def("IsMoveActivated", &C_RTSBaseUnit::IsMoveActivated)
            .def("IsAttackActivated", &C_RTSBaseUnit::IsAttackActivated)
            .def("IsEnemyTargetActivated", &C_RTSBaseUnit::IsEnemyTargetActivated)
            .def("HasFuel", &C_RTSBaseUnit::HasFuel)
            .def("HasAmmo", &UnitScriptHasAmmo)
            .def("IsArmed", &C_RTSBaseUnit::IsArmed)
            .def("GetWeaponCount", &C_RTSBaseUnit::GetWeaponCount)
            .def("IsPC", &C_RTSBaseUnit::IsPC)
            .def("IsMoving", &C_RTSBaseUnit::IsMoving)
            .def("InRetreat", &C_RTSBaseUnit::InRetreat)
            .def("AttackPos", &C_RTSBaseUnit::AttackPos)
            .def("AttackUnit", &C_RTSBaseUnit::AttackUnit)
            .def("SetOrder", &C_RTSBaseUnit::SetOrder)
            .def("GetOrder", &UnitScriptGetOrder)
            .def("GetWeaponMaxRange", &UnitScriptMaxRange)
            .def("GetMEC", &UnitScriptGetMEC)
            .def("GetLife", &C_RTSBaseUnit::GetLife)
            .def("GetMorale", &C_RTSBaseUnit::GetMorale),
        class_<C_RTSBaseScenarioObject, CRTSBaseObject>("RTSBaseScenarioObject"),
        class_<C_RTSBuilding, C_RTSBaseScenarioObject>("RTSBuilding")
            .def("GetFreeSlots", &C_RTSBuilding::GetFreeSlots),
        class_<C_RTSInfantryUnit, C_RTSBaseUnit>("RTSInfantryUnit"),
        class_<C_RTSVehicleUnit, C_RTSBaseUnit>("RTSVehicleUnit")
            .def("HasTurret", &C_RTSVehicleUnit::HasTurret)
            .def("IsEntrenched", &C_RTSVehicleUnit::IsEntrenched)
            .def("IsPropelled", &C_RTSVehicleUnit::IsPropelled)
            .def("Entrench", &C_RTSVehicleUnit::Entrench)
            .def("Unentrench", &C_RTSVehicleUnit::Unentrench),
        class_<C_RTSAirUnit, C_RTSBaseUnit>("RTSAirUnit")
            .def("TakeOff", &C_RTSAirUnit::TakeOff)
            .def("Land", &C_RTSAirUnit::Land)
            .def("IsBusy", &C_RTSAirUnit::IsBusy)
            .def("IsInMap", &C_RTSAirUnit::IsInMap)
            .def("DropParatroopers", &C_RTSAirUnit::DropParatroopers)
            .def("IsAbleToLand", &C_RTSAirUnit::IsAbleToLand)
            .def("HasLaunchedParatroopers", &C_RTSAirUnit::HasLaunchedParatroopers)
            .def("SetDirBombing", &C_RTSAirUnit::SetDirBombing),
        class_<C_RTSNavalUnit, C_RTSBaseUnit>("RTSNavalUnit"),
        class_<C_RTSGeneralUnit, C_RTSInfantryUnit>("RTSGeneralUnit")
            .def("GetUnitCount", &C_RTSGeneralUnit::GetUnitCount)
            .def("GetUnitOutOfFormationCount", &C_RTSGeneralUnit::GetUnitOutOfFormationCount)
            .def("BreakAllFormations", &C_RTSGeneralUnit::BreakAllFormations)
            .def("Retreat", &GeneralScriptRetreat)
            .def("FollowAssignedUnits", &C_RTSGeneralUnit::FollowAssignedUnits)
            .def("GetCenter", &C_RTSGeneralUnit::GetCenter)
            .def("GetDelay", &C_RTSGeneralUnit::GetDelay)
            .def("SendOrderWithOffset", &C_RTSGeneralUnit::SendOrderWithOffset)
            .def("GetLastOrderPos", &C_RTSGeneralUnit::GetLastOrderPos)
            .def("SetLastOrderPos", &C_RTSGeneralUnit::SetLastOrderPos)
            .def("GetLastOrderType", &C_RTSGeneralUnit::GetLastOrderType)
            .def("SetLastOrderType", &C_RTSGeneralUnit::SetLastOrderType)
            .def("AssignUnit", &GeneralScriptAssignUnit)
            .def("RemoveUnit", &GeneralScriptRemoveUnit),
        class_<C_RTSEngineerUnit, C_RTSInfantryUnit>("RTSEngineerUnit")
            .def("LayMine", &C_RTSEngineerUnit::LayMine)
            .def("SweepMine", &C_RTSEngineerUnit::SweepMine)
            .def("RepairUnit", &C_RTSEngineerUnit::RepairUnit)
            .def("GetUnitForInteraction", &EngineerScriptUnitForInteraction)
            .def("FindPositionsForMineField", &EngineerScriptMineField)
            .def("FindMines", &EngineerScriptFindMines),
        class_<C_RTSMedicalUnit, C_RTSInfantryUnit>("RTSMedicalUnit")
            .def("HealUnit", &C_RTSMedicalUnit::HealUnit)
            .def("GetUnitForInteraction", &MedicScriptUnitForInteraction),
        class_<C_RTSEliteUnit, C_RTSInfantryUnit>("RTSEliteUnit"),
        class_<C_RTSSniperUnit, C_RTSInfantryUnit>("RTSSniperUnit"),
        class_<C_RTSSpecialUnit, C_RTSInfantryUnit>("RTSSpecialUnit"),
        class_<C_RTSMachinegunnerUnit, C_RTSInfantryUnit>("RTSMachinegunnerUnit"),
        class_<C_RTSMortarUnit, C_RTSInfantryUnit>("RTSMortarUnit"),
        class_<C_RTSStaticVehicleUnit, C_RTSVehicleUnit>("RTSStaticVehicleUnit")
            .def("IsTowed", &StaticGunScriptIsTowed),
        class_<C_RTSTransportVehicleUnit, C_RTSVehicleUnit>("RTSTransportVehicleUnit"),
        luabind::namespace_("RTSCasts")[
            def("GetBaseUnit", &RTSCasts::GetBaseUnit),
            def("GetInfantryUnit", &RTSCasts::GetInfantryUnit),
            def("GetVehicleUnit", &RTSCasts::GetVehicleUnit),
            def("GetTerrainUnit", &RTSCasts::GetTerrainUnit),
            def("GetAirUnit", &RTSCasts::GetAirUnit),
            def("GetNavalUnit", &RTSCasts::GetNavalUnit),
            def("GetGeneralUnit", &RTSCasts::GetGeneralUnit),
            def("GetStaticVehicleUnit", &RTSCasts::GetStaticVehicleUnit),
            def("GetTransportVehicleUnit", &RTSCasts::GetTransportVehicleUnit),
            def("GetBuilding", &RTSCasts::GetBuilding)
        ]
    ];
}
