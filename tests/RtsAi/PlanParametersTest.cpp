// The planner parameters that stand for battle objects: comparison across kinds, the order
// range, resource locks, lost objects, group ownership shared by clones, and their trace texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

extern "C" {
#include <lua5.1/lauxlib.h>
#include <lua5.1/lua.h>
}

#include "Ai/HLAIDebugger.h"
#include "Rts/Ai/AIScriptBindings.h"
#include "Script/ScriptEngine.h"
#include "Rts/Ai/AIResource.h"
#include "Rts/Ai/Formation.h"
#include "Rts/Ai/PlanParameters.h"
#include "Rts/BaseUnit.h"
#include "Rts/RTSArmy.h"
#include "Rts/UnitAIModel.h"
#include "Rts/UnitGroup.h"
#include "TestSupport.h"

namespace {

using AI::CHLAIDebugger;

// The smallest concrete unit the parameters can hold: both overrides exist only so that the class
// can be instantiated. The tests keep these units on the stack and put them in no army, which
// matters to GetPointer below.
class PlanUnit : public C_RTSBaseUnit {
public:
    // The id comes from the test, so two distinct objects may carry the same one, as a(7) and
    // sameId(7) do in the first comparison test.
    explicit PlanUnit(int id) : C_RTSBaseUnit(UNIT_CLASS_VEHICLE) { SetId(id); }
    const char* GetClassName() const override { return "PlanUnit"; }
    void ControlDead(std::uint32_t) override {}
};

// Sends the debugger's trace to a file in a temporary directory for the length of one test. The
// debugger is a singleton that outlives the fixture, so what the constructor switches on the
// destructor has to switch off.
struct PlanParameterTest : ::testing::Test {
    testsupport::ScopedTempDir dir;
    PlanParameterTest() {
        CHLAIDebugger* debugger = CHLAIDebugger::GetInstancePtr();
        debugger->SetOutputFileName((dir.Path() / "trace.txt").string());
        debugger->Init(CHLAIDebugger::OUTPUT_FILE, 2);
    }
    ~PlanParameterTest() override {
        CHLAIDebugger* debugger = CHLAIDebugger::GetInstancePtr();
        // A destructor's body runs before its members are destroyed, so file output stops while
        // dir still exists. Moving this to a point after dir goes would leave the debugger set to
        // a path in a removed directory.
        debugger->Init(CHLAIDebugger::OUTPUT_NONE, 2);
        debugger->SetOutputFileName((dir.Path() / "unused.txt").string());
    }
    // Tests compare the whole text with this, not a part of it, so one more traced call ahead of
    // the comparison changes the result.
    std::string Trace() const { return testsupport::ReadFile(dir.Path() / "trace.txt"); }
};

// Equality rests on the unit's id: a and sameId differ in address and in parameter name, yet both
// have id 7 and match, while id 8 does not.
TEST_F(PlanParameterTest, UnitsCompareByIdAndNeverWithAnotherKind) {
    PlanUnit a(7), sameId(7), other(8);
    const AI::CRTSUnitParameter unit("Unit", &a);
    EXPECT_TRUE(unit.Equals(AI::CRTSUnitParameter("Other", &sameId)));
    EXPECT_FALSE(unit.Equals(AI::CRTSUnitParameter("Unit", &other)));
    EXPECT_FALSE(unit.Equals(AI::CRTSBuildingParameter("Unit", nullptr)));
    // Here the other kinds stand on the left, so each one's own Equals has to refuse a unit. They
    // hold null, so the answer must come without an object to look into.
    EXPECT_FALSE(AI::CRTSBuildingParameter("B", nullptr).Equals(unit));
    EXPECT_FALSE(AI::COrderParameter("O", nullptr).Equals(unit));
    EXPECT_FALSE(AI::CFormationParameter("F", nullptr).Equals(unit));
    EXPECT_FALSE(AI::CRTSAIGroupParameter("G", nullptr).Equals(unit));
    EXPECT_FALSE(AI::CZoneConnectionParameter("Z", nullptr).Equals(unit));
}

// The constructor accepts an order of whatever type; the range is tested when GetPointer is
// called. TELEPORT is the last type let through, and a null order gives null in the same way.
TEST_F(PlanParameterTest, OrderTypesOutsideTheRangeGiveNull) {
    AI::Order teleport;
    teleport.type = AI::Order::TELEPORT;
    AI::Order beyond;
    // One past the last accepted type, the nearest value that must be refused.
    beyond.type = AI::Order::TELEPORT + 1;
    AI::COrderParameter good("Order", &teleport), bad("Order", &beyond), none("Order", nullptr);
    EXPECT_EQ(good.GetPointer(), &teleport);
    EXPECT_EQ(bad.GetPointer(), nullptr);
    EXPECT_EQ(none.GetPointer(), nullptr);
    EXPECT_EQ(good.ToText(), "");  // orders write nothing
    // One line for each of the three GetPointer calls above, in their order. An order out of range
    // and a null one both trace as ERROR.
    EXPECT_EQ(Trace(), std::string("Get pointer: Order type = ") + AI::OrderTypeToText(AI::Order::TELEPORT) +
                           "\nGet pointer: Order type = ERROR\nGet pointer: Order type = ERROR\n");
    AI::Order other;
    other.type = AI::Order::TELEPORT;
    // Two separate orders of the same type are equal, so the comparison looks at the orders and
    // not at their addresses. It comes after the trace check, so nothing it might write can
    // disturb that text.
    EXPECT_TRUE(good.Equals(AI::COrderParameter("O", &other)));
    EXPECT_FALSE(good.Equals(bad));
}

// The lock lives in the resource, and the parameter only passes Lock and Unlock on to it. Without
// the third constructor argument a parameter has no resource.
TEST_F(PlanParameterTest, LockThenUnlockRestoresTheResource) {
    PlanUnit unit(3);
    AI::CRTSUnitAIResource resource(&unit);
    AI::CRTSUnitParameter locked("Unit", &unit, &resource);
    ASSERT_TRUE(locked.HasResource());
    EXPECT_FALSE(AI::CRTSUnitParameter("Unit", &unit).HasResource());
    // The count is compared with its starting value, so the test asks for one step up and one step
    // back, whatever the resource began with.
    const int before = resource.GetLockCount();
    locked.Lock();
    EXPECT_TRUE(resource.IsLocked());
    EXPECT_EQ(resource.GetLockCount(), before + 1);
    locked.Unlock();
    EXPECT_FALSE(resource.IsLocked());
    EXPECT_EQ(resource.GetLockCount(), before);
    EXPECT_EQ(Trace(), "Locking unit 3\nUnlocking unit 3\n");
    // A retired resource no longer leads to the unit.
    EXPECT_EQ(locked.GetPointer(), &unit);
    // The unit itself is still alive here. GetPointer turns to null because the resource was
    // invalidated, so holders have to ask again after such a change and not keep the earlier
    // pointer.
    resource.Invalidate();
    EXPECT_EQ(locked.GetPointer(), nullptr);
}

// The difference from the test above is the resource: there a unit of no army was still found
// through it. With neither a resource nor an army, GetPointer gives null although the object
// exists.
TEST_F(PlanParameterTest, AUnitWithoutResourceOutsideEveryArmyIsLost) {
    PlanUnit unit(4);
    AI::CRTSUnitParameter parameter("Unit", &unit);
    EXPECT_EQ(parameter.GetPointer(), nullptr);
}

// The formation knows its army, but the test never enters it in the army's groups, so GetPointer
// does not find it.
TEST_F(PlanParameterTest, AFormationOutsideItsArmysCompoundGroupsIsLost) {
    RTSArmy army;
    AI::Formation formation(5, &army);
    AI::CFormationParameter parameter("Formation", &formation);
    EXPECT_EQ(parameter.GetPointer(), nullptr);
    // Text and comparison still work on the formation that was passed in, so a lost formation can
    // be traced by its id.
    EXPECT_EQ(parameter.ToText(), "Formation id = 5");
    EXPECT_FALSE(parameter.Equals(AI::CFormationParameter("Other", nullptr)));
    EXPECT_TRUE(parameter.Equals(AI::CFormationParameter("Same", &formation)));
    EXPECT_EQ(AI::CFormationParameter("None", nullptr).GetPointer(), nullptr);
}

TEST_F(PlanParameterTest, ClonesShareTheGroupWhichGoesOnce) {
    PlanUnit a(1), b(2);
    AI::CRTSUnitAIResource ra(&a), rb(&b);
    // Handed over to the parameters, which share its ownership; a delete in this test would free
    // it a second time.
    auto* group = new RTSUnitGroup(12, nullptr);
    auto original = std::make_unique<AI::CRTSUnitGroupParameter>("Group", group);
    EXPECT_FALSE(original->HasResource());
    // Each unit comes with its own resource, and from then on HasResource is true. Both resources
    // are declared before the parameters and are therefore destroyed after them.
    original->AddUnit(&a, &ra);
    original->AddUnit(&b, &rb);
    std::unique_ptr<AI::CParameter> clone(original->Clone());
    // With the original gone the clone must keep the group alive by itself; the checks below read
    // through the same address.
    original.reset();
    auto* shared = dynamic_cast<AI::CRTSUnitGroupParameter*>(clone.get());
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->GetPointer(), group);
    EXPECT_TRUE(shared->HasResource());
    shared->Lock();
    EXPECT_TRUE(ra.IsLocked() && rb.IsLocked());
    shared->Unlock();
    EXPECT_FALSE(ra.IsLocked() || rb.IsLocked());
    EXPECT_EQ(ra.GetLockCount(), 0);
    EXPECT_EQ(shared->ToText(), "RTSUnitGroup id = 12");
    // Another group object with the same content, passed by reference: equality does not need the
    // same address.
    RTSUnitGroup copy(*group);
    EXPECT_TRUE(shared->Equals(AI::CRTSUnitGroupParameter("Copy", copy)));
    // One line for the group on each call and none for its two units, although both of their
    // resources were locked. The wording of the two lines differs and is compared exactly.
    EXPECT_EQ(Trace(), "Locking unit group Units\nUnlocking pGroup\n");
}

// The three groups are built alike and differ only in the amount set for type 3: 2.0 equals 2.0,
// but not 1.0.
TEST_F(PlanParameterTest, AIGroupsCompareTheirTypeTables) {
    AI::RTSAIGroup first(1, 4.0f), same(1, 4.0f), other(1, 4.0f);
    first.SetUnitsOfType(3, 2.0f);
    same.SetUnitsOfType(3, 2.0f);
    other.SetUnitsOfType(3, 1.0f);
    const AI::CRTSAIGroupParameter parameter("Group", &first);
    EXPECT_TRUE(parameter.Equals(AI::CRTSAIGroupParameter("G", &same)));
    EXPECT_FALSE(parameter.Equals(AI::CRTSAIGroupParameter("G", &other)));
    parameter.Print();
    EXPECT_EQ(parameter.ToText(), "AIGroup nUnitTypes = 1");
    EXPECT_EQ(Trace(), "AIGroup nUnitTypes = 1\n");
}

// Unlike the unit group parameter, whose clones share one group, this one copies at construction.
// The amount is 2.0 when the copy is made, so the later 1.0 and the release of the given group
// leave it at 2.0.
TEST_F(PlanParameterTest, AnAIGroupParameterAndEachCloneHoldAGroupOfTheirOwn) {
    auto given = std::make_unique<AI::RTSAIGroup>(1, 4.0f);
    given->SetUnitsOfType(3, 2.0f);
    AI::CRTSAIGroupParameter parameter("Group", given.get());
    // The script's group may go first and change before it goes.
    given->SetUnitsOfType(3, 1.0f);
    given.reset();
    ASSERT_NE(parameter.GetPointer(), nullptr);
    EXPECT_FLOAT_EQ(parameter.GetPointer()->GetNumUnitsOfType(3), 2.0f);
    std::unique_ptr<AI::CParameter> clone(parameter.Clone());
    auto* copy = dynamic_cast<AI::CRTSAIGroupParameter*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->GetPointer(), parameter.GetPointer());
    EXPECT_TRUE(copy->Equals(parameter));
    // Changes the clone's group alone; a shared one would show here as an amount below 2.0 in the
    // first parameter.
    copy->GetPointer()->DecrementUnitOfType(3);
    EXPECT_FLOAT_EQ(parameter.GetPointer()->GetNumUnitsOfType(3), 2.0f);
    EXPECT_EQ(AI::CRTSAIGroupParameter("None", nullptr).GetPointer(), nullptr);
}

// A null building or zone is traced with -1 in place of its ids. The unit prints its id 9 although
// it belongs to no army.
TEST_F(PlanParameterTest, TraceTexts) {
    PlanUnit unit(9);
    AI::CRTSUnitParameter("Unit", &unit).Print();
    AI::CRTSBuildingParameter("Building", nullptr).Print();
    AI::CZoneConnectionParameter("Zone", nullptr).Print();
    EXPECT_EQ(Trace(), "RTSUnit id = 9\nRTSbuilding id = -1\nZone Connection. Choke Point(-1), Game Zone(-1)\n");
    EXPECT_EQ(AI::CRTSUnitParameter("Unit", &unit).ToText(), "RTSUnit id = 9");
}

}  // namespace

namespace {

TEST(PlanParameterScripts, EveryKindAndItsBaseAreBound) {
    Script::ScriptEngine* engine = Script::ScriptEngine::GetInstancePtr();
    // The engine is a singleton, so it is restarted first: globals left by an earlier user could
    // otherwise make a lookup succeed.
    engine->Release();
    engine->Init(false);
    lua_State* L = engine->GetLuaState();
    ASSERT_NE(L, nullptr);
    AI::RegisterAIRecordScriptBindings(L);
    AI::RegisterPlanParameterScriptBindings(L);
    // Looked up letter by letter as Lua globals, so scripts depend on exactly these spellings.
    const char* names[] = {"Parameter", "NumericalParameter", "Vector3Parameter", "StringParameter",
                           "BooleanParameter", "RTSUnitParameter", "RTSUnitPointerParameter",
                           "RTSUnitGroupParameter", "RTSUnitGroupPointerParamater", "RTSAIGroupParameter",
                           "RTSAIGroupParameterPointerParamater", "FormationParameter", "FormationPointerParamater",
                           "OrderParameter", "OrderPointerParamater", "RTSBuildingParameter",
                           "RTSBuildingPointerParamater", "ZoneConnectionParameter", "ZoneConnectionPointerParameter"};
    for (const char* name : names) {
        lua_getglobal(L, name);
        EXPECT_FALSE(lua_isnil(L, -1)) << name;
        lua_pop(L, 1);
    }
    // A script's order parameter reaches its order through the base's GetPointer.
    ASSERT_EQ(luaL_dostring(L, "local o = Order()\n o.type = 35\n local p = OrderParameter('Order', o)\n"
                               "found = p:GetPointer() ~= nil\n o.type = 36\n lost = p:GetPointer() == nil\n"),
              0)
        << lua_tostring(L, -1);
    lua_getglobal(L, "found");
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_getglobal(L, "lost");
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_pop(L, 2);
    engine->Release();
}

}  // namespace
