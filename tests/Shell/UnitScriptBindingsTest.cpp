// The battle scripts see a unit's script names, give it orders and narrow objects with RTSCasts.
#include <gtest/gtest.h>

#include <memory>

#include "BattleScriptTestSupport.h"
#include "Comun/FixedDataManager.h"
#include "Rts/BattleUnits.h"
#include "Rts/CrewUnits.h"
#include "Rts/VehicleKinds.h"
#include "Rts/UnitAIModel.h"

namespace {

// The general is initialised by hand from a record, with no object manager behind him. The chunk
// narrows one object to several kinds: the casts that fit give a usable unit and the ones that do
// not fit give nil, so scripts can use a cast as a test of kind.
TEST(UnitScriptBindingsTest, ScriptsAskAUnitNarrowItAndGiveItAnOrder) {
    battlescripttest::BattleScriptState script;
    ASSERT_NE(script.Lua(), nullptr);

    TF_RTSUnit record;
    record.idclase = UNIT_CLASS_INFANTRY;
    record.idtipo = UNIT_TYPE_GENERAL;
    // The unit is declared after the script state and so is destroyed before it. That is why the
    // test empties the global at its end: the Lua state would otherwise still hold a pointer to a
    // unit that is gone.
    C_RTSGeneralUnit general;
    ASSERT_TRUE(general.Init(0, 1, &record, {5.0f, 0.0f, 5.0f}, T_UnitInitValues{}, nullptr));
    script.SetGlobal("unit", static_cast<CRTSBaseObject*>(&general));
    // The order is built in Lua, given to the unit and read back through it, so the values
    // returned come from what the unit holds and not from the local o.
    ASSERT_TRUE(script.Run("local u = RTSCasts.GetBaseUnit(unit)\n"
                           "local o = Order(1)\n"
                           "o.pos3D = Vector3(9, 0, 9)\n"
                           "u:SetOrder(o)\n"
                           "return u:IsInfantryUnit(), RTSCasts.GetVehicleUnit(unit) == nil,\n"
                           "  RTSCasts.GetGeneralUnit(unit):GetUnitType(), u:HasAmmo(), u:GetOrder().type,\n"
                           "  u:GetOrder().pos3D.x, RTSCasts.GetBuilding(unit) == nil, u:InRetreat(),\n"
                           "  RTSBaseUnit.CLASS_NAVY"));
    EXPECT_TRUE(script.Boolean(1));
    EXPECT_TRUE(script.Boolean(2));
    EXPECT_EQ(script.Integer(3), UNIT_TYPE_GENERAL);
    EXPECT_TRUE(script.Boolean(4));
    EXPECT_EQ(script.Integer(5), AI::Order::GOTO_POS);
    EXPECT_EQ(script.Number(6), 9.0);
    EXPECT_TRUE(script.Boolean(7));
    EXPECT_FALSE(script.Boolean(8));
    // The class constant is read from the Lua class itself and not from a unit, and it has to
    // carry the same number as the C++ one.
    EXPECT_EQ(script.Integer(9), UNIT_CLASS_NAVAL);
    // Looking at the order from the C++ side shows that SetOrder reached this very unit. The
    // script returned x, so z is checked here.
    ASSERT_NE(general.GetOrder(), nullptr);
    EXPECT_EQ(general.GetOrder()->pos3D.z, 9.0f);
    script.SetGlobal("unit", luabind::object());
}

// Any battle object tells its nation and whether it is the object another name holds.
TEST(UnitScriptBindingsTest, ABattleObjectKnowsItsNationAndItself) {
    battlescripttest::BattleScriptState script;
    TF_RTSUnit record;
    record.idclase = UNIT_CLASS_INFANTRY;
    record.idnacion = 3;
    // Both soldiers come from one record and share nation 3, differing in id and place. A
    // comparison by nation or by record would therefore wrongly call them the same object.
    C_RTSInfantryUnit soldier, other;
    ASSERT_TRUE(soldier.Init(0, 1, &record, {5.0f, 0.0f, 5.0f}, T_UnitInitValues{}, nullptr));
    ASSERT_TRUE(other.Init(1, 1, &record, {6.0f, 0.0f, 5.0f}, T_UnitInitValues{}, nullptr));
    script.SetGlobal("unit", static_cast<CRTSBaseObject*>(&soldier));
    // The same pointer goes in under a second name, so the script meets two Lua values for one
    // soldier and IsSameObject has to see through them.
    script.SetGlobal("same", static_cast<CRTSBaseObject*>(&soldier));
    script.SetGlobal("other", static_cast<CRTSBaseObject*>(&other));
    ASSERT_TRUE(script.Run("return unit:GetNationId(), unit:IsSameObject(same), unit:IsSameObject(other),\n"
                           "  unit:IsSameObject(nil), unit:GetId()"));
    EXPECT_EQ(script.Integer(1), 3);
    EXPECT_TRUE(script.Boolean(2));
    EXPECT_FALSE(script.Boolean(3));
    // Comparing with nil is a plain false and not a script error, so a script may pass a lookup's
    // result straight in.
    EXPECT_FALSE(script.Boolean(4));
    // Id 0 is a valid id, the first argument of Init above, and does not mean that there is no
    // unit.
    EXPECT_EQ(script.Integer(5), 0);
    for (const char* name : {"unit", "same", "other"}) script.SetGlobal(name, luabind::object());
}

// A unit hands the scripts its own enemies controller, not a copy.
TEST(UnitScriptBindingsTest, GetMECGivesTheUnitsOwnController) {
    battlescripttest::BattleScriptState script;
    TF_RTSUnit record;
    record.idclase = UNIT_CLASS_INFANTRY;
    // The number of weapons and the list go together: narmas says 2 and idarma holds two entries.
    record.narmas = 2;
    record.idarma = {7, 8};
    C_RTSInfantryUnit soldier;
    ASSERT_TRUE(soldier.Init(0, 1, &record, {5.0f, 0.0f, 5.0f}, T_UnitInitValues{}, nullptr));
    script.SetGlobal("unit", static_cast<CRTSBaseObject*>(&soldier));
    ASSERT_TRUE(script.Run("local mec = RTSCasts.GetBaseUnit(unit):GetMEC()\n"
                           "return mec:GetNumWeapons(), mec:GetEnemy(0) == nil, mec:HasTargetAssigned(0)"));
    // The first check ties the script's answer to the soldier's own controller, and the second
    // pins the number. Without the second, two controllers that both had no weapons would pass.
    EXPECT_EQ(script.Integer(1), soldier.GetMEC().GetNumWeapons());
    EXPECT_EQ(script.Integer(1), 2);
    // A weapon slot that exists but has no enemy yet gives nil for the enemy and false for the
    // target, so the two answers agree.
    EXPECT_TRUE(script.Boolean(2));
    EXPECT_FALSE(script.Boolean(3));
    script.SetGlobal("unit", luabind::object());
}

// A vehicle's script names: its turret, whether it drives itself, and digging in, which a vehicle
// outside a battle cannot do.
TEST(UnitScriptBindingsTest, ScriptsAskAVehicleAboutItsTurretAndTrench) {
    battlescripttest::BattleScriptState script;
    TF_RTSUnit record;
    record.idclase = UNIT_CLASS_VEHICLE;
    record.idtipo = 18;
    record.dimz = 4.0f;
    C_RTSVehicleUnit gun;
    ASSERT_TRUE(gun.Init(0, 1, &record, {5.0f, 0.0f, 5.0f}, T_UnitInitValues{}, nullptr));
    script.SetGlobal("unit", static_cast<CRTSBaseObject*>(&gun));
    // The calls run from left to right, so IsEntrenched is asked after Entrench was refused and
    // shows that the refusal left no half-made trench. Unentrench then has nothing to undo and
    // also answers false.
    ASSERT_TRUE(script.Run("local v = RTSCasts.GetVehicleUnit(unit)\n"
                           "return v:HasTurret(), v:IsPropelled(), v:Entrench(), v:IsEntrenched(), v:Unentrench()"));
    EXPECT_FALSE(script.Boolean(1));
    EXPECT_FALSE(script.Boolean(2)) << "type 18 is a static gun";
    EXPECT_FALSE(script.Boolean(3));
    EXPECT_FALSE(script.Boolean(4));
    EXPECT_FALSE(script.Boolean(5));
    script.SetGlobal("unit", luabind::object());
}

// Every kind of unit the battle makes reaches the scripts as its own kind: an enemy handed over as
// a plain battle object (an anti-tank team, a tank with gunners, a flak gunner, a lorry's driver)
// still answers the unit's names.
TEST(UnitScriptBindingsTest, EveryKindOfUnitAnswersTheUnitsNamesWhenHandedOverAsABattleObject) {
    battlescripttest::BattleScriptState script;
    // One row for each kind: the class and type that go into its record, the concrete C++ object,
    // and the answers expected from the script. The object is made by hand in the row, so class,
    // type and C++ kind must be kept in step when a row is added.
    struct Kind {
        const char* name;
        int unitClass;
        int type;
        std::unique_ptr<C_RTSBaseUnit> unit;
        bool infantry;
        bool vehicle;
    };
    Kind kinds[] = {
        {"anti-tank team", UNIT_CLASS_INFANTRY, 13, std::make_unique<C_RTSAntitankUnit>(), true, false},
        {"flak gunner", UNIT_CLASS_INFANTRY, 8, std::make_unique<C_RTSAntiaircraftGunnerUnit>(), true, false},
        {"lorry driver", UNIT_CLASS_INFANTRY, 15, std::make_unique<C_RTSTruckDriverUnit>(), true, false},
        {"tank with gunners", UNIT_CLASS_VEHICLE, 21, std::make_unique<C_RTSGunnedVehicleUnit>(), false, true},
        {"static gun", UNIT_CLASS_VEHICLE, 18, std::make_unique<C_RTSStaticVehicleUnit>(), false, true},
        {"rifleman", UNIT_CLASS_INFANTRY, 0, std::make_unique<C_RTSInfantryUnit>(), true, false},
    };
    // The rows are taken by reference because each one owns its unit through a unique_ptr and
    // cannot be copied.
    for (Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        TF_RTSUnit record;
        record.idclase = kind.unitClass;
        record.idtipo = kind.type;
        record.dimz = 4.0f;
        ASSERT_TRUE(kind.unit->Init(0, 1, &record, {5.0f, 0.0f, 5.0f}, T_UnitInitValues{}, nullptr));
        // The unit is given as a battle object and the chunk uses no RTSCasts, so its names can be
        // found only if the binding recognises the real kind behind the pointer.
        script.SetGlobal("enemy", static_cast<CRTSBaseObject*>(kind.unit.get()));
        // Each name is looked up before it is called, so a missing one gives false and not a Lua
        // error. For a kind whose names were lost the first result would still be the expected
        // false, which is why the fourth and fifth ask for the names alone.
        ASSERT_TRUE(script.Run("return enemy.IsAirUnit ~= nil and enemy:IsAirUnit(), enemy.IsInfantryUnit ~= nil and\n"
                               "  enemy:IsInfantryUnit(), enemy.IsVehicleUnit ~= nil and enemy:IsVehicleUnit(),\n"
                               "  enemy.IsAirUnit ~= nil, enemy.GetFormationLevel ~= nil"));
        EXPECT_FALSE(script.Boolean(1));
        EXPECT_EQ(script.Boolean(2), kind.infantry);
        EXPECT_EQ(script.Boolean(3), kind.vehicle);
        EXPECT_TRUE(script.Boolean(4)) << "the unit's names reach the script";
        EXPECT_TRUE(script.Boolean(5)) << "and a unit on the ground's";
        // The global is emptied in every round, since the units belong to the table, which is
        // destroyed before the script state.
        script.SetGlobal("enemy", luabind::object());
    }
}

}  // namespace
