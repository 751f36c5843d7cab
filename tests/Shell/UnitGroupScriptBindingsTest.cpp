// The battle scripts build unit groups, fill them and give them orders through the class
// RTSUnitGroup; a general's script functions reach his command group.
#include <gtest/gtest.h>

#include <algorithm>

#include "../Rts/UnitOrdersTestSupport.h"
#include "BattleScriptTestSupport.h"
#include "Rts/UnitAIModel.h"
#include "Rts/UnitGroup.h"

namespace {

// Each test places its units through the fixture's manager and then drives them from Lua chunks.
// The script state is a local of the test body, so Lua closes and lets go of its groups before the
// fixture takes the units down. That order matters because a soldier keeps a list of the groups
// that hold him.
class UnitGroupScriptBindingsTest : public unitorderstest::UnitOrdersFixture {
protected:
    // The return type does the work: the script receives a plain battle object and not a unit,
    // which is how the chunks come to need RTSCasts before they can call a unit's own names.
    static CRTSBaseObject* GroupScriptObject(C_RTSBaseUnit* unit) { return unit; }
};

// Five AddUnit calls leave three members, because the second add of a changes nothing and nil is
// passed over. The aircraft counts as a member but has no share in the centre.
TEST_F(UnitGroupScriptBindingsTest, ScriptsBuildAGroupAndAskIt) {
    C_RTSBaseUnit* a = AddOrdersUnit(0, 1, 10.5f, 10.5f);
    C_RTSBaseUnit* b = AddOrdersUnit(0, 1, 14.5f, 12.5f);
    C_RTSAirUnit* aircraft = AddOrdersUnit<C_RTSAirUnit>(0, 27, 40.5f, 10.5f);
    battlescripttest::BattleScriptState script(true);
    script.SetGlobal("army", manager->GetArmy(0));
    script.SetGlobal("a", GroupScriptObject(a));
    script.SetGlobal("b", GroupScriptObject(b));
    script.SetGlobal("plane", GroupScriptObject(aircraft));
    // g and copy are Lua globals on purpose, while U is local. The two groups must outlive the
    // chunk, or the check of the soldier's group list at the end could find them already
    // collected. The last two groups are built without an army to show the answers of an empty
    // group.
    ASSERT_TRUE(script.Run("g = RTSUnitGroup(4, army)\n"
                           "local U = RTSCasts.GetBaseUnit\n"
                           "g:AddUnit(U(a)) g:AddUnit(U(a)) g:AddUnit(U(b)) g:AddUnit(U(plane)) g:AddUnit(nil)\n"
                           "copy = RTSUnitGroup(g)\n"
                           "return g:GetId(), g:GetNationId(), g:IsPC(), g:GetUnitCount(),\n"
                           "  g:GetFirstAirUnit():GetId(), g:GetAirUnit(1) == nil, g:GetAirUnit(-1) == nil,\n"
                           "  g:GetFirstNavalUnit() == nil, g:GetNavalUnit(0) == nil, g:UpdateCenter(),\n"
                           "  g:GetCenter().x, g:GetCenter().z, copy:GetId(), copy:GetUnitCount(),\n"
                           "  RTSUnitGroup(1, nil):UpdateCenter(), RTSUnitGroup(2, nil):GetNationId()"));
    // Results are numbered from 1 in the order of the return list. The count is asserted first so
    // that a missing value stops the test before the numbered reads below go astray.
    ASSERT_EQ(script.Count(), 16);
    EXPECT_EQ(script.Integer(1), 4);
    EXPECT_EQ(script.Integer(2), 0);
    EXPECT_TRUE(script.Boolean(3));
    EXPECT_EQ(script.Integer(4), 3);
    EXPECT_EQ(script.Integer(5), aircraft->GetId());
    // These five are true for different reasons: there is no second aircraft, a negative index
    // gives nil, two naval lookups find nothing in a group without ships, and UpdateCenter
    // succeeds because the group has soldiers on the ground.
    for (int i = 6; i <= 10; ++i) EXPECT_TRUE(script.Boolean(i)) << i;
    // The centre is the mean of the two soldiers: (10.5 + 14.5) / 2 = 12.5 and (10.5 + 12.5) / 2 =
    // 11.5. With the aircraft at x 40.5 counted in, x would be about 21.8.
    EXPECT_DOUBLE_EQ(script.Number(11), 12.5);
    EXPECT_DOUBLE_EQ(script.Number(12), 11.5);
    EXPECT_EQ(script.Integer(13), 4);
    EXPECT_EQ(script.Integer(14), 3);
    // With nobody in the group there is no centre to work out, so UpdateCenter reports false. A
    // group without an army answers -1 as its nation, which keeps it apart from nation 0 above.
    EXPECT_FALSE(script.Boolean(15));
    EXPECT_EQ(script.Integer(16), -1);
    // Both the group and its copy hold the soldier while the script keeps them.
    const auto* soldier = dynamic_cast<const C_RTSTerrainUnit*>(a);
    ASSERT_NE(soldier, nullptr);
    EXPECT_EQ(soldier->GetGroups().size(), 2u);
}

// The same order goes to a group of two, a group of one and an empty group. Only the first moves
// as a formation: its order is kept on the group and each member gets a shifted copy, while a
// single member gets the order unshifted.
TEST_F(UnitGroupScriptBindingsTest, SetOrderKeepsTheShapeAndGetOrderShowsIt) {
    C_RTSBaseUnit* a = AddOrdersUnit(0, 1, 10.5f, 10.5f);
    C_RTSBaseUnit* b = AddOrdersUnit(0, 1, 14.5f, 12.5f);
    C_RTSBaseUnit* alone = AddOrdersUnit(0, 1, 30.5f, 30.5f);
    battlescripttest::BattleScriptState script(true);
    script.SetGlobal("a", GroupScriptObject(a));
    script.SetGlobal("b", GroupScriptObject(b));
    script.SetGlobal("alone", GroupScriptObject(alone));
    ASSERT_TRUE(script.Run("local U = RTSCasts.GetBaseUnit\n"
                           "local g = RTSUnitGroup(1, nil)\n"
                           "g:AddUnit(U(a)) g:AddUnit(U(b))\n"
                           "local one = RTSUnitGroup(2, nil)\n"
                           "one:AddUnit(U(alone))\n"
                           "local empty = RTSUnitGroup(3, nil)\n"
                           "local o = Order(1)\n"
                           "o.pos3D = Vector3(60, 0, 50)\n"
                           "g:SetOrder(o) one:SetOrder(o) empty:SetOrder(o)\n"
                           "return g:GetOrder().type, g:GetOrder().pos3D.x, one:GetOrder() == nil,\n"
                           "  empty:GetOrder() == nil, g:GetMaxDelay(), one:GetMaxDelay(), g:GoToPos(), empty:Teleport()"));
    ASSERT_EQ(script.Count(), 8);
    EXPECT_EQ(script.Integer(1), AI::Order::GOTO_POS);
    EXPECT_EQ(script.Number(2), 60.0);
    // For one member or none the group keeps no order of its own, so GetOrder gives nil even
    // though SetOrder was called. A script has to test for nil before it reads the type.
    EXPECT_TRUE(script.Boolean(3));
    EXPECT_TRUE(script.Boolean(4));
    EXPECT_EQ(script.Integer(5), 300);
    EXPECT_EQ(script.Integer(6), 0);
    EXPECT_TRUE(script.Boolean(7));
    EXPECT_FALSE(script.Boolean(8));
    // Each soldier keeps his place about the centre (12.5, 11.5).
    ASSERT_NE(a->GetOrder(), nullptr);
    ASSERT_NE(b->GetOrder(), nullptr);
    // The target is (60, 50) and a stands at (-2, -1) from the centre, so he is sent to (58, 49).
    // b stands at (2, 1) from it and is sent to (62, 51).
    EXPECT_FLOAT_EQ(a->GetOrder()->pos3D.x, 58.0f);
    EXPECT_FLOAT_EQ(a->GetOrder()->pos3D.z, 49.0f);
    EXPECT_FLOAT_EQ(b->GetOrder()->pos3D.x, 62.0f);
    EXPECT_FLOAT_EQ(b->GetOrder()->pos3D.z, 51.0f);
    EXPECT_EQ(a->GetOrder()->maxDelay, 300);
    // The lone soldier took the order as it was.
    ASSERT_NE(alone->GetOrder(), nullptr);
    EXPECT_FLOAT_EQ(alone->GetOrder()->pos3D.x, 60.0f);
    EXPECT_EQ(alone->GetOrder()->maxDelay, 0);
}

// The general's functions take plain battle objects, so a and b are passed without narrowing. The
// chunk runs in a fixed order: the centre is read before anyone is assigned, and b changes hands
// before the order goes out, so the order finds both soldiers under the first general.
TEST_F(UnitGroupScriptBindingsTest, ScriptsCommandThroughAGeneral) {
    C_RTSGeneralUnit* general = AddOrdersUnit<C_RTSGeneralUnit>(0, UNIT_TYPE_GENERAL, 20.5f, 20.5f);
    C_RTSGeneralUnit* other = AddOrdersUnit<C_RTSGeneralUnit>(0, UNIT_TYPE_GENERAL, 40.5f, 20.5f);
    C_RTSBaseUnit* a = AddOrdersUnit(0, 1, 10.5f, 10.5f);
    C_RTSBaseUnit* b = AddOrdersUnit(0, 1, 14.5f, 12.5f);
    battlescripttest::BattleScriptState script(true);
    script.SetGlobal("general", GroupScriptObject(general));
    script.SetGlobal("other", GroupScriptObject(other));
    script.SetGlobal("a", GroupScriptObject(a));
    script.SetGlobal("b", GroupScriptObject(b));
    ASSERT_TRUE(script.Run("local G = RTSCasts.GetGeneralUnit(general)\n"
                           "local H = RTSCasts.GetGeneralUnit(other)\n"
                           "local alone = G:GetCenter()\n"
                           "local took = G:AssignUnit(a) and G:AssignUnit(b)\n"
                           "local generalRefused = not G:AssignUnit(other)\n"
                           "local before = G:GetUnitCount()\n"
                           "local moved = H:AssignUnit(b)\n"
                           "G:AssignUnit(b)\n"
                           "G:SetLastOrderPos(Vector3(3, 0, 4)) G:SetLastOrderType(34)\n"
                           "local o = Order(1)\n"
                           "o.pos3D = Vector3(60, 0, 50)\n"
                           "G:SendOrderWithOffset(o)\n"
                           "G:FollowAssignedUnits()\n"
                           "G:BreakAllFormations()\n"
                           "return alone.x, took, generalRefused, before, moved, H:GetUnitCount(),\n"
                           "  G:GetUnitCount(), G:GetUnitOutOfFormationCount(), G:GetCenter().x, G:GetDelay(),\n"
                           "  G:GetLastOrderPos().z, G:GetLastOrderType()"));
    ASSERT_EQ(script.Count(), 12);
    // With no soldiers assigned the centre is the general's own position, x 20.5.
    EXPECT_EQ(script.Number(1), 20.5);
    EXPECT_TRUE(script.Boolean(2));
    EXPECT_TRUE(script.Boolean(3));
    EXPECT_EQ(script.Integer(4), 2);
    EXPECT_TRUE(script.Boolean(5));
    // b went to the other general and came back.
    EXPECT_EQ(script.Integer(6), 0);
    EXPECT_EQ(script.Integer(7), 2);
    EXPECT_EQ(script.Integer(8), 2);
    // Once he has soldiers the general no longer counts: (10.5 + 14.5) / 2 = 12.5, where his own
    // 20.5 would have pulled it to about 15.2.
    EXPECT_DOUBLE_EQ(script.Number(9), 12.5);
    EXPECT_EQ(script.Integer(10), 300);
    // Both values were set before SendOrderWithOffset and are still there after it, so sending an
    // order does not overwrite the last order's place and type.
    EXPECT_EQ(script.Number(11), 4.0);
    EXPECT_EQ(script.Integer(12), 34);
    const auto* soldier = dynamic_cast<const C_RTSTerrainUnit*>(b);
    ASSERT_NE(soldier, nullptr);
    // The soldier stores his general by id, and it must name the first general again after the
    // trip to the other one.
    EXPECT_EQ(soldier->GetGeneral(), general->GetId());
    ASSERT_NE(a->GetOrder(), nullptr);
    EXPECT_FLOAT_EQ(a->GetOrder()->pos3D.x, 58.0f);
    EXPECT_TRUE(general->IsFollowing());
    // A second chunk narrows the general again, because the locals of the first chunk ended with
    // it and only the globals remain.
    ASSERT_TRUE(script.Run("RTSCasts.GetGeneralUnit(general):StopFollowingAssignedUnits()"));
    EXPECT_FALSE(general->IsFollowing());
}

}  // namespace
