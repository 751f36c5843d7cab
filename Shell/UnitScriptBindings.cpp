/*
 * Shows the battle's objects, units, buildings and generals to the scripts.
 * RegisterUnitScriptBindings names the C++ classes to luabind, and the small functions before it
 * adapt single calls: they check weapon indexes and pointers, turn routes into Lua tables, and
 * bring over a goal the script has just written before an action reads it. Classes are bound from
 * base to derived, since luabind links a class to bases it already knows. The point type comes
 * first, GetPos is replaced once the classes exist, and the AI records, models and groups come
 * last.
 */
#include "Shell/UnitScriptBindings.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <luabind/luabind.hpp>
#include <luabind/operator.hpp>

#include <cmath>
#include <typeinfo>
#include <vector>

#include "Comun/FixedDataManager.h"
#include "Rts/Ai/AIGroups.h"
#include "Rts/Ai/Formation.h"
#include "Rts/Ai/FormationLevel.h"
#include "Rts/Ai/AIScriptBindings.h"
#include "Rts/Ai/KindAIScriptBindings.h"
#include "Rts/Ai/ScriptedUnitAIModel.h"
#include "Rts/Ai/UnitAIScriptBindings.h"
#include "Rts/BattleUnits.h"
#include "Rts/CompoundGroup.h"
#include "Rts/CrewUnits.h"
#include "Rts/NavalUnit.h"
#include "Rts/EnemiesController.h"
#include "Rts/Mapa.h"
#include "Rts/RTSArmy.h"
#include "Rts/Building.h"
#include "Rts/ScenarioObjects.h"
#include "Rts/UnitAIModel.h"
#include "Script/ScriptBindings.h"
#include "Script/ScriptObjects.h"

namespace {

// A copy of the front order, or nil.
luabind::object UnitScriptGetOrder(lua_State* state, const C_RTSBaseUnit& unit) {
    const AI::Order* order = unit.GetOrder();
    // The script's copy does not follow the unit to its next order, and changing it leaves the
    // unit's own order as it was.
    return order ? luabind::object(state, *order) : luabind::object();
}

bool UnitScriptHasAmmo(const C_RTSBaseUnit& unit) { return unit.HasAmmo(); }
// A weapon index from a script outside the unit's weapons answers no range.
bool ScriptWeaponIndexValid(const C_RTSBaseUnit& unit, int weapon) { return weapon >= 0 && weapon < unit.GetWeaponCount(); }
// The form without a target: null is passed for it. It shares the script name GetWeaponMaxRange
// with the function below, and luabind chooses between them by the number of arguments.
float UnitScriptMaxRange(const C_RTSBaseUnit& unit, int weapon) {
    return ScriptWeaponIndexValid(unit, weapon) ? unit.GetWeaponMaxRange(weapon, nullptr) : 0.0f;
}
// A nil target arrives as null, so GetWeaponMaxRange(0, nil) gives the same as
// GetWeaponMaxRange(0).
float UnitScriptMaxRangeAt(const C_RTSBaseUnit& unit, int weapon, CRTSBaseObject* target) {
    return ScriptWeaponIndexValid(unit, weapon) ? unit.GetWeaponMaxRange(weapon, target) : 0.0f;
}
// A bad index gives 0, which a script cannot tell from a weapon that has no minimum range;
// GetWeaponCount tells which indexes are valid.
float UnitScriptMinRange(const C_RTSBaseUnit& unit, int weapon) {
    return ScriptWeaponIndexValid(unit, weapon) ? unit.GetWeaponMinRange(weapon) : 0.0f;
}

// The level of the formation the unit marches in; nil outside a formation.
AI::FormationLevel* TerrainScriptGetFormationLevel(const C_RTSTerrainUnit& unit) {
    // The cast gives null both for a unit without a formation and for a formation of another
    // class, so the one test below covers both.
    auto* formation = dynamic_cast<AI::Formation*>(unit.GetFormation());
    const int level = unit.GetFormationLevel();
    // The level is tested for being negative before the cast to size_t, which would turn -1 into a
    // huge number. With three levels, 0 to 2 are answered and 3 gives nil.
    if (!formation || !formation->GetLevels() || level < 0 ||
        static_cast<std::size_t>(level) >= formation->GetLevels()->size())
        return nullptr;
    // The script gets the formation's own level, not a copy: what it changes there changes the
    // formation, and the pointer is good only as long as that level exists. The const_cast is
    // needed because the list is reached as const while the bound methods work on a plain pointer.
    return const_cast<AI::FormationLevel*>(&(*formation->GetLevels())[static_cast<std::size_t>(level)]);
}

// The general's formation of the group's units that are his, formed around their centre; nil
// when he made none.
AI::Formation* GeneralScriptCreateFormation(C_RTSGeneralUnit& general, int type, const vector3<float>& /*position*/,
                                            const vector3<float>& direction, const RTSUnitGroup& units) {
    // Only the type, the direction and the member ids come from the script; the position is
    // accepted but not used, and the second argument is fixed at 0.
    const std::shared_ptr<RTSCompoundGroup> made = general.CreateFormation(type, 0.0f, direction, units.GetMemberIds());
    // The shared pointer ends with this function and the script receives a bare one, so the
    // script's hold on the formation does not keep it alive.
    return made ? dynamic_cast<AI::Formation*>(made->GetFormation()) : nullptr;
}

// A ship is busy while its model holds an order or a goal.
bool NavalScriptIsBusy(const C_RTSNavalUnit& ship) {
    // Goals and orders are asked separately, because either alone keeps the ship busy. A ship
    // without a model counts as idle.
    const AI::UnitAIModel* model = ship.GetAIModel();
    return model && (model->HasGoals() || !model->GetOrders().empty());
}

// Registered as GetPos with luabind, then replaced by LuaObjectGetPos at the end of the
// registration; both must give the same point.
vector3<float> ObjectScriptPos(const CRTSBaseObject& object) {
    vector3<float> p;
    object.GetPosition(&p.x, &p.y, &p.z);
    return p;
}

// object:GetPos() as every behaviour table calls it many times a step: written against the Lua
// API in the classes' tables, with the point inside its script object.
int LuaObjectGetPos(lua_State* state) {
    // Argument 1 is the object before the colon. A call with a dot and no object, or with some
    // other value, yields null here and ends in a Lua error.
    const CRTSBaseObject* object = Script::ToScriptObject<CRTSBaseObject>(state, 1);
    // luaL_error does not come back: it jumps out to the nearest protected call, so the lines
    // below may rely on a valid object.
    if (!object) return luaL_error(state, "RTSBaseObject:GetPos() needs a battle object");
    vector3<float> point;
    object->GetPosition(&point.x, &point.y, &point.z);
    // The first upvalue is handed on to the function that builds the script's point, so this
    // function has to be installed as a closure that carries it. Set as a plain C function it
    // would find no upvalue, and lua_touserdata would give null.
    Script::PushScriptVector3(state, point, lua_touserdata(state, lua_upvalueindex(1)));
    return 1;
}

// Hooked and on its way behind its carrier (not while it is being limbered or unlimbered).
bool StaticGunScriptIsTowed(const C_RTSStaticVehicleUnit& gun) {
    return gun.GetState() == C_RTSStaticVehicleUnit::STATUS_TOWED;
}

// Answers to the name Vector3 when the point is not bound as a class of that name. It takes
// exactly three numbers, so the form without arguments does not exist in that case.
vector3<float> MakeScriptVector3(float x, float y, float z) { return vector3<float>{x, y, z}; }

// The unit's own controller: scripts keep no copy of it.
CRTSMultipleEnemysController* UnitScriptGetMEC(C_RTSBaseUnit& unit) { return &unit.GetMEC(); }

// The general's script functions take any unit; what is not a unit is left alone.
bool GeneralScriptAssignUnit(C_RTSGeneralUnit& general, CRTSBaseObject* object) {
    return general.AssignUnit(RTSCasts::GetBaseUnit(object));
}
// An object that is not a unit ends here without a call and without an error. The script gets no
// result in either case.
void GeneralScriptRemoveUnit(C_RTSGeneralUnit& general, CRTSBaseObject* object) {
    if (C_RTSBaseUnit* unit = RTSCasts::GetBaseUnit(object)) general.RemoveUnit(unit);
}
// Bound on RTSGeneralUnit, this hides the Retreat that generals would inherit from RTSTerrainUnit.
// It differs from that one in two ways: the script gets the general's answer, and the pushed goal
// is not brought over first.
bool GeneralScriptRetreat(C_RTSGeneralUnit& general) { return general.Retreat(); }

// A mine route as a table of points, the first to visit last.
luabind::object KindsScriptRoute(lua_State* state, const std::vector<vector3<float>>& route) {
    // An empty route gives an empty table, not nil, so a script can take its length without a
    // test.
    luabind::object table = luabind::newtable(state);
    // Lua lists start at 1, so route[0] becomes table[1]. The order is kept: of three points the
    // script visits table[3] first and can remove points from the end as it goes. The points are
    // copies.
    for (std::size_t i = 0; i < route.size(); ++i) table[static_cast<int>(i) + 1] = route[i];
    return table;
}
// The engineer plans the route around the centre; the state argument comes from luabind, so the
// script passes the centre alone.
luabind::object EngineerScriptMineField(lua_State* state, C_RTSEngineerUnit& engineer, const vector3<float>& centre) {
    return KindsScriptRoute(state, engineer.FindPositionsForMineField(centre));
}
// Answers in the same form as the mine field route, so a script can walk both lists with the same
// code.
luabind::object EngineerScriptFindMines(lua_State* state, C_RTSEngineerUnit& engineer, const vector3<float>& centre) {
    return KindsScriptRoute(state, engineer.FindMines(centre));
}
C_RTSBaseUnit* EngineerScriptUnitForInteraction(const C_RTSEngineerUnit& engineer) {
    return engineer.GetUnitForInteraction();
}
C_RTSBaseUnit* MedicScriptUnitForInteraction(const C_RTSMedicalUnit& medic) { return medic.GetUnitForInteraction(); }
C_RTSBaseUnit* SupplyScriptUnitForInteraction(const C_RTSSupplyVehicleUnit& truck) { return truck.GetUnitForInteraction(); }

// The unit's scripted model as its own class; nil for the basic model.
AI::ScriptedUnitAIModel* UnitScriptGetAIModel(const C_RTSBaseUnit& unit) {
    return dynamic_cast<AI::ScriptedUnitAIModel*>(unit.GetAIModel());
}

// The actions read the top goal: what the script just wrote into pushedGoal must be there first.
void SyncScriptGoal(C_RTSBaseUnit& unit) {
    // A cast from null gives null, so a unit without a model and a unit whose model is not an
    // AI::AIModel are both passed over, and the action that follows runs all the same.
    if (auto* model = dynamic_cast<AI::AIModel*>(unit.GetAIModel())) model->SyncPushedGoal();
}

// Makes one plain function for each action, which luabind can bind like any other. The member
// pointer is a template argument, so it is fixed when compiling and needs no storage. A result of
// the action is dropped, which is why actions whose answer the scripts need have their own
// functions below.
template <typename Unit, auto Action>
void ScriptAction(Unit& unit) {
    // Must stand before the action: otherwise the action would work from the goal as it was before
    // the script's last change.
    SyncScriptGoal(unit);
    (unit.*Action)();
}

// Written out and not made with ScriptAction because the script needs the answer whether the unit
// could set off.
bool TerrainScriptGoToPos(C_RTSTerrainUnit& unit) {
    SyncScriptGoal(unit);
    return unit.GoToPos();
}
// The script gives no arguments; the values passed on are fixed here, and the result goes back to
// the script.
bool TerrainScriptTeleport(C_RTSTerrainUnit& unit) {
    SyncScriptGoal(unit);
    return unit.Teleport(true, 0.0f, 0.0f, 0.0f, AI::kNoNumber);
}
// The point is the script's own Vector3: it is changed in place.
bool TerrainScriptGetValidDest(const C_RTSTerrainUnit& unit, vector3<float>& point) { return unit.GetValidDest(&point); }
// Works like GetValidDest: the result tells whether a point was found, and the point itself is
// written into the script's own Vector3. A script that still needs the old point has to copy it
// before the call.
bool TerrainScriptGetValidFormationDest(const C_RTSTerrainUnit& unit, vector3<float>& point) {
    return unit.GetValidFormationDest(&point);
}
// Friends around hear of the enemy by its id.
void TerrainScriptAskForHelp(C_RTSTerrainUnit& unit, CRTSBaseObject* enemy) {
    // The id travels as a float, which holds whole numbers exactly up to 16777216; the next id,
    // 16777217, would arrive as 16777216. A nil enemy asks nobody.
    if (enemy) unit.AskForHelp(static_cast<float>(enemy->GetId()));
}
// For infantry this hides the ApproachInteraction of RTSTerrainUnit, so the same script call
// starts another member function. The goal has to be brought over here by hand, since ScriptAction
// is not used.
void InfantryScriptApproachInteraction(C_RTSInfantryUnit& soldier) {
    SyncScriptGoal(soldier);
    soldier.StartApproachInteraction();
}
bool InfantryScriptExistsCoverPoint(C_RTSInfantryUnit& soldier, CRTSBaseObject* threat) {
    return soldier.ExistsCoverPoint(threat);
}
bool InfantryScriptIsInBuilding(const C_RTSInfantryUnit& soldier) { return soldier.IsInBuilding(); }
int TransportScriptTakenSeats(const C_RTSTransportVehicleUnit& truck) { return truck.GetTakenPassengerSeats(); }

// An aircraft sent to a point flies there at least this high over the ground.
constexpr float kAirScriptFlightHeight = 200.0f;
// Raises the point where needed, then starts the flight. Over ground at 35 the floor is 235: a
// point at 100 is lifted to 235, and one at 400 stays at 400.
void AirScriptFlyTo(C_RTSAirUnit& aircraft, const vector3<float>& point) {
    // Works on a copy, so the script's own point keeps the height it was given.
    vector3<float> target = point;
    // Without a map there is no ground to measure from, and the height is used as the script gave
    // it.
    if (C_Mapa* map = C_Mapa::GetInstancePtr())
        target.y = std::fmax(target.y, map->GetTerrainHeight(target.x, target.z) + kAirScriptFlightHeight);
    // The target has to be set first, because FlyToTarget takes no point of its own.
    aircraft.SetTargetPoint(target);
    aircraft.FlyToTarget();
}

}  // namespace

// Only the point, the records, the model base and the AI groups are tested for being bound
// already. The unit classes are bound without a test, so this belongs to a fresh state and runs
// once on it.
void RegisterUnitScriptBindings(lua_State* state) {
    if (state == nullptr) return;
    using luabind::class_;
    using luabind::def;
    // The common group binds the point as the class Vector3; without it (the battle group alone)
    // a record and a maker function of the same name stand in.
    if (!IsScriptClassBound(state, typeid(vector3<float>))) {
        // A function and a class cannot share one global name, so the class takes the name
        // Vector3Record and the function keeps Vector3. The class is needed even so: without it
        // luabind could not hand a point to a script or take one back. The inner round brackets
        // keep the commas as luabind's own operator, which joins the definitions, and not as
        // separators of several subscripts.
        luabind::module(state)[(
            class_<vector3<float>>("Vector3Record")
                .def(luabind::constructor<>())
                .def_readwrite("x", &vector3<float>::x)
                .def_readwrite("y", &vector3<float>::y)
                .def_readwrite("z", &vector3<float>::z),
            def("Vector3", &MakeScriptVector3)
        )];
    }
    // Needs the point type to be bound, since GetPos and others pass points. GetWeaponMaxRange
    // appears twice on purpose, as two overloads. In TF_RTSUnit the CLASS_ values come from the
    // C++ constants, but the TYPE_ values are written as numbers, 0 to 11 and 16 to 37 with none
    // named between, so they do not follow when the unit types are renumbered.
    luabind::module(state)[(
        class_<CRTSBaseObject>("RTSBaseObject")
            .def("GetId", &CRTSBaseObject::GetId)
            .def("GetPos", &ObjectScriptPos)
            .def("GetNationId", &CRTSBaseObject::GetNationId)
            .def("IsSameObject", &CRTSBaseObject::IsSameObject)
            .def("GetObjectKind", &CRTSBaseObject::GetObjectKind),
        class_<C_RTSBaseUnit, CRTSBaseObject>("RTSBaseUnit")
            .enum_("constants")[(
                luabind::value("UNIT_MAIN_WEAPON", C_RTSBaseUnit::UNIT_MAIN_WEAPON),
                luabind::value("UNIT_INFANTRY_GRENADE_WEAPON", C_RTSBaseUnit::UNIT_INFANTRY_GRENADE_WEAPON),
                luabind::value("CLASS_INFANTRY", UNIT_CLASS_INFANTRY),
                luabind::value("CLASS_VEHICLE", UNIT_CLASS_VEHICLE),
                luabind::value("CLASS_AIR", UNIT_CLASS_AIR),
                luabind::value("CLASS_NAVY", UNIT_CLASS_NAVAL)
            )]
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
            .def("GetRandomizer", &C_RTSBaseUnit::GetRandomizer)
            .def("GetWeaponMaxRange", &UnitScriptMaxRange)
            .def("GetWeaponMaxRange", &UnitScriptMaxRangeAt)
            .def("GetWeaponMinRange", &UnitScriptMinRange)
            .def("StopMovement", &C_RTSBaseUnit::StopMovement)
            .def("GetMEC", &UnitScriptGetMEC)
            .def("GetLife", &C_RTSBaseUnit::GetLife)
            .def("GetMorale", &C_RTSBaseUnit::GetMorale)
            .def("GetAIModel", &UnitScriptGetAIModel)
            .def("IsOnMap", &C_RTSBaseUnit::IsOnMap),
        class_<TF_RTSUnit>("TF_RTSUnit")
            .enum_("constants")[(
                luabind::value("TYPE_INFANTRY_REGULAR", 0),
                luabind::value("TYPE_INFANTRY_ELITE", 1),
                luabind::value("CLASS_INFANTRY", UNIT_CLASS_INFANTRY),
                luabind::value("CLASS_VEHICLE", UNIT_CLASS_VEHICLE),
                luabind::value("TYPE_INFANTRY_COMMANDO", 2),
                luabind::value("TYPE_INFANTRY_SNIPER", 3),
                luabind::value("TYPE_INFANTRY_PARATROOPER", 4),
                luabind::value("TYPE_INFANTRY_ENGINEER", 5),
                luabind::value("TYPE_INFANTRY_MEDICAL", 6),
                luabind::value("TYPE_INFANTRY_GUNNER", 7),
                luabind::value("TYPE_INFANTRY_ANTIAIRCRAFT_GUNNER", 8),
                luabind::value("TYPE_INFANTRY_DRIVER", 9),
                luabind::value("TYPE_INFANTRY_SPECIAL", 10),
                luabind::value("TYPE_INFANTRY_GENERAL", 11),
                luabind::value("TYPE_STATIC_ANTIAIRCRAFT", 16),
                luabind::value("TYPE_PROPELLED_ANTIAIRCRAFT", 17),
                luabind::value("TYPE_STATIC_ANTITANK", 18),
                luabind::value("TYPE_PROPELLED_ANTITANK", 19),
                luabind::value("TYPE_STATIC_ARTILLERY", 20),
                luabind::value("TYPE_PROPELLED_ARTILLERY", 21),
                luabind::value("TYPE_RECONNAISSANCE_VEHICLE", 22),
                luabind::value("TYPE_TANK", 23),
                luabind::value("TYPE_AMPHIBIOUS", 24),
                luabind::value("TYPE_TRANSPORT_VEHICLE", 25),
                luabind::value("TYPE_SUPPLY_VEHICLE", 26),
                luabind::value("TYPE_FIGHTER", 27),
                luabind::value("TYPE_BOMBER_TACTICAL", 28),
                luabind::value("TYPE_BOMBER_LEVEL", 29),
                luabind::value("TYPE_RECONNAISSANCE_AIRCRAFT", 30),
                luabind::value("TYPE_TRANSPORT_AIRCRAFT", 31),
                luabind::value("TYPE_BATTLESHIP", 32),
                luabind::value("TYPE_CRUISER", 33),
                luabind::value("TYPE_AIRCRAFT_CARRIER", 34),
                luabind::value("TYPE_DESTROYER", 35),
                luabind::value("TYPE_SUBMARINE", 36),
                luabind::value("TYPE_TRANSPORT_SHIP", 37),
                luabind::value("CLASS_AIR", UNIT_CLASS_AIR),
                luabind::value("CLASS_NAVY", UNIT_CLASS_NAVAL)
            )]
)    ];
    // The same constants exist inside RTSBaseUnit; as globals they can also be written without the
    // class name. LUA_GLOBALSINDEX is the global table of Lua 5.1, and lua_setfield takes the
    // pushed number off again, so the stack ends as it began.
    lua_pushnumber(state, C_RTSBaseUnit::UNIT_MAIN_WEAPON);
    lua_setfield(state, LUA_GLOBALSINDEX, "UNIT_MAIN_WEAPON");
    lua_pushnumber(state, C_RTSBaseUnit::UNIT_INFANTRY_GRENADE_WEAPON);
    lua_setfield(state, LUA_GLOBALSINDEX, "UNIT_INFANTRY_GRENADE_WEAPON");
    // Builds on RTSBaseUnit from the block above, and inside the block each base stands before the
    // classes derived from it. An action that works from the script's goal goes through
    // ScriptAction or a function that syncs by hand; bound directly, it could read an outdated
    // goal. A class without methods of its own is still useful, as it inherits those of its base.
    // The casts at the end let a script go from a general object to the class whose methods it
    // needs.
    luabind::module(state)[(
        class_<C_RTSTerrainUnit, C_RTSBaseUnit>("RTSTerrainUnit")
            .def("GetFormationLevel", &TerrainScriptGetFormationLevel)
            .def("GetValidDest", &TerrainScriptGetValidDest)
            .def("GetValidFormationDest", &TerrainScriptGetValidFormationDest)
            .def("SetDestMark", &C_RTSTerrainUnit::SetDestMark)
            .def("HasMoveAwayBehaviour", &C_RTSTerrainUnit::HasMoveAwayBehaviour)
            .def("GoToPos", &TerrainScriptGoToPos)
            .def("ApproachEnemy", &ScriptAction<C_RTSTerrainUnit, &C_RTSTerrainUnit::ApproachEnemy>)
            .def("ChaseEnemy", &ScriptAction<C_RTSTerrainUnit, &C_RTSTerrainUnit::ChaseEnemy>)
            .def("AskForHelp", &TerrainScriptAskForHelp)
            .def("Retreat", &ScriptAction<C_RTSTerrainUnit, &C_RTSTerrainUnit::Retreat>)
            .def("GroupRetreat", &ScriptAction<C_RTSTerrainUnit, &C_RTSTerrainUnit::GroupRetreat>)
            .def("ApproachInteraction", &ScriptAction<C_RTSTerrainUnit, &C_RTSTerrainUnit::ApproachInteractionAction>)
            .def("ApproachPos", &ScriptAction<C_RTSTerrainUnit, &C_RTSTerrainUnit::ApproachPos>)
            .def("AssignToGeneral", &ScriptAction<C_RTSTerrainUnit, &C_RTSTerrainUnit::AssignToGeneral>)
            .def("RemoveFromGeneral", &ScriptAction<C_RTSTerrainUnit, &C_RTSTerrainUnit::RemoveFromGeneral>)
            .def("MoveAwayEnemies", &ScriptAction<C_RTSTerrainUnit, &C_RTSTerrainUnit::MoveAwayEnemies>)
            .def("SetLastGameZoneId", &C_RTSTerrainUnit::SetLastGameZoneId)
            .def("IsActiveFormationUnit", &C_RTSTerrainUnit::IsActiveFormationUnit)
            .def("Teleport", &TerrainScriptTeleport),
        class_<C_RTSBaseScenarioObject, CRTSBaseObject>("RTSBaseScenarioObject"),
        class_<C_RTSBuilding, C_RTSBaseScenarioObject>("RTSBuilding")
            .def("GetFreeSlots", &C_RTSBuilding::GetFreeSlots),
        class_<C_RTSInfantryUnit, C_RTSTerrainUnit>("RTSInfantryUnit")
            .enum_("constants")[(
                luabind::value("INFANTRY_PS_STANDING", INFANTRY_PS_STANDING),
                luabind::value("INFANTRY_PS_KNEE_ON_GROUND", INFANTRY_PS_KNEE_ON_GROUND),
                luabind::value("INFANTRY_PS_BODY_ON_GROUND", INFANTRY_PS_BODY_ON_GROUND)
            )]
            .def("GetPosStatus", &C_RTSInfantryUnit::GetPosStatus)
            .def("ExistsCoverPoint", &InfantryScriptExistsCoverPoint)
            .def("ApproachInteraction", &InfantryScriptApproachInteraction)
            .def("AvoidBullet", &ScriptAction<C_RTSInfantryUnit, &C_RTSInfantryUnit::AvoidBullet>)
            .def("WaitToAttack", &C_RTSInfantryUnit::WaitToAttack)
            .def("TurnBack", &C_RTSInfantryUnit::TurnBack)
            .def("TakeCover", &ScriptAction<C_RTSInfantryUnit, &C_RTSInfantryUnit::TakeCover>)
            .def("LaunchBullet", &ScriptAction<C_RTSInfantryUnit, &C_RTSInfantryUnit::LaunchBullet>)
            .def("ChangePosStatus", &ScriptAction<C_RTSInfantryUnit, &C_RTSInfantryUnit::ChangePosStatus>)
            .def("SetCamouflage", &C_RTSInfantryUnit::SetCamouflage)
            .def("EnterBuilding", &ScriptAction<C_RTSInfantryUnit, &C_RTSInfantryUnit::EnterBuilding>)
            .def("ExitBuilding", &ScriptAction<C_RTSInfantryUnit, &C_RTSInfantryUnit::ExitBuilding>)
            .def("GetOnTransport", &ScriptAction<C_RTSInfantryUnit, &C_RTSInfantryUnit::GetOnTransport>)
            .def("GetOffTransport", &ScriptAction<C_RTSInfantryUnit, &C_RTSInfantryUnit::GetOffTransport>)
            .def("IsInBuilding", &InfantryScriptIsInBuilding)
            .def("GetAssignedBuilding", &C_RTSInfantryUnit::GetAssignedBuilding)
            .def("IsMortarUnit", &C_RTSInfantryUnit::IsMortarUnit),
        class_<C_RTSVehicleUnit, C_RTSTerrainUnit>("RTSVehicleUnit")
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
            .def("SetDirBombing", &C_RTSAirUnit::SetDirBombing)
            .def("FlyTo", &AirScriptFlyTo),
        class_<C_RTSNavalUnit, C_RTSBaseUnit>("RTSNavalUnit")
            .def("IsBusy", &NavalScriptIsBusy),
        class_<C_RTSGeneralUnit, C_RTSInfantryUnit>("RTSGeneralUnit")
            .def("GetUnitCount", &C_RTSGeneralUnit::GetUnitCount)
            .def("GetUnitOutOfFormationCount", &C_RTSGeneralUnit::GetUnitOutOfFormationCount)
            .def("CreateFormation", &GeneralScriptCreateFormation)
            .def("BreakAllFormations", &C_RTSGeneralUnit::BreakAllFormations)
            .def("Retreat", &GeneralScriptRetreat)
            .def("FollowAssignedUnits", &C_RTSGeneralUnit::FollowAssignedUnits)
            .def("StopFollowingAssignedUnits", &C_RTSGeneralUnit::StopFollowingAssignedUnits)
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
            .def("LayMine", &ScriptAction<C_RTSEngineerUnit, &C_RTSEngineerUnit::LayMine>)
            .def("SweepMine", &ScriptAction<C_RTSEngineerUnit, &C_RTSEngineerUnit::SweepMine>)
            .def("RepairUnit", &ScriptAction<C_RTSEngineerUnit, &C_RTSEngineerUnit::RepairUnit>)
            .def("GetUnitForInteraction", &EngineerScriptUnitForInteraction)
            .def("FindPositionsForMineField", &EngineerScriptMineField)
            .def("FindMines", &EngineerScriptFindMines),
        class_<C_RTSMedicalUnit, C_RTSInfantryUnit>("RTSMedicalUnit")
            .def("HealUnit", &ScriptAction<C_RTSMedicalUnit, &C_RTSMedicalUnit::HealUnit>)
            .def("GetUnitForInteraction", &MedicScriptUnitForInteraction),
        class_<C_RTSEliteUnit, C_RTSInfantryUnit>("RTSEliteUnit"),
        class_<C_RTSDriverUnit, C_RTSInfantryUnit>("RTSDriverUnit"),
        class_<C_RTSGunnerUnit, C_RTSInfantryUnit>("RTSGunnerUnit"),
        class_<C_RTSCommandoUnit, C_RTSInfantryUnit>("RTSCommandoUnit"),
        class_<C_RTSParatrooperUnit, C_RTSInfantryUnit>("RTSParatrooperUnit"),
        class_<C_RTSSniperUnit, C_RTSInfantryUnit>("RTSSniperUnit"),
        class_<C_RTSSpecialUnit, C_RTSInfantryUnit>("RTSSpecialUnit"),
        class_<C_RTSMachinegunnerUnit, C_RTSInfantryUnit>("RTSMachinegunnerUnit"),
        class_<C_RTSMortarUnit, C_RTSInfantryUnit>("RTSMortarUnit"),
        // Every kind the battle makes is named here: luabind shows an unnamed kind as the type
        // the pointer was handed over as, without the unit's own names.
        class_<C_RTSAntitankUnit, C_RTSInfantryUnit>("RTSAntitankUnit"),
        class_<C_RTSAntiaircraftGunnerUnit, C_RTSInfantryUnit>("RTSAntiaircraftGunnerUnit"),
        class_<C_RTSTruckDriverUnit, C_RTSInfantryUnit>("RTSTruckDriverUnit"),
        class_<C_RTSGunnedVehicleUnit, C_RTSVehicleUnit>("RTSGunnedVehicleUnit"),
        class_<C_RTSStaticVehicleUnit, C_RTSGunnedVehicleUnit>("RTSStaticVehicleUnit")
            .def("IsTowed", &StaticGunScriptIsTowed),
        class_<C_RTSReconVehicleUnit, C_RTSVehicleUnit>("RTSReconVehicleUnit")
            .def("RandomMovement", &ScriptAction<C_RTSReconVehicleUnit, &C_RTSReconVehicleUnit::RandomMovement>),
        class_<C_RTSCarrierVehicleUnit, C_RTSVehicleUnit>("RTSCarrierVehicleUnit")
            .def("LoadCannon", &ScriptAction<C_RTSCarrierVehicleUnit, &C_RTSCarrierVehicleUnit::LoadCannon>)
            .def("UnloadCannon", &ScriptAction<C_RTSCarrierVehicleUnit, &C_RTSCarrierVehicleUnit::UnloadCannon>),
        class_<C_RTSTransportVehicleUnit, C_RTSCarrierVehicleUnit>("RTSTransportVehicleUnit")
            .def("GetOffUnits", &ScriptAction<C_RTSTransportVehicleUnit, &C_RTSTransportVehicleUnit::GetOffUnits>)
            .def("GetTakenPassengerSeats", &TransportScriptTakenSeats),
        class_<C_RTSSupplyVehicleUnit, C_RTSCarrierVehicleUnit>("RTSSupplyVehicleUnit")
            .def("SupplyUnit", &ScriptAction<C_RTSSupplyVehicleUnit, &C_RTSSupplyVehicleUnit::SupplyUnit>)
            .def("GetUnitForInteraction", &SupplyScriptUnitForInteraction),
        luabind::namespace_("RTSCasts")[(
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
        )]
)    ];
    // Has to follow the blocks above, because the class tables exist only once the classes are
    // bound. It puts the direct version in the place of the GetPos that luabind made.
    Script::SetScriptMethod(state, typeid(CRTSBaseObject), "GetPos", &LuaObjectGetPos);
    // The records, the models and the unit kinds' models the behaviour tables work with; the
    // formation bindings may have bound the records and the model base already.
    if (!IsScriptClassBound(state, typeid(AI::Order))) AI::RegisterAIRecordScriptBindings(state);
    // Tested apart from the records, because another binding may have brought in the one without
    // the other; binding a class a second time would clash with the first.
    if (!IsScriptClassBound(state, typeid(AI::AIModel))) AI::RegisterAIModelScriptBindings(state);
    // Bound without a test, and after the model base, which has to be known to luabind before the
    // models that build on it.
    AI::RegisterUnitAIModelScriptBindings(state);
    // Adds the models of the single unit kinds, after the general unit models.
    AI::RegisterKindAIModelScriptBindings(state);
    // The groups may also be there already, so they get the same test as the records and the model
    // base.
    if (!IsScriptClassBound(state, typeid(AI::RTSAIGroup))) AI::RegisterAIGroupsScriptBindings(state);
}
