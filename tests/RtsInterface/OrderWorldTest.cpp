// What the player orders do to the battle's own objects: the stance toggle, building camouflage,
// a general's units let go, formations broken and cleared, the right-click gun hook and the
// oriented move's facing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Rts/Building.h"
#include "Rts/GeneralUnit.h"
#include "Rts/Interface/CursorOrders.h"
#include "Rts/Interface/InterfaceActionWorld.h"
#include "Rts/Selection.h"
#include "Rts/UnitAIModel.h"
#include "Rts/UnitOrdersTestSupport.h"
#include "Rts/VehicleKinds.h"

namespace {

// A formation that only knows its type.
class OrderWorldFormation : public IRTSGroupFormation {
public:
    // The unit count is fixed at creation and does not follow later changes to the group.
    OrderWorldFormation(int type, int units) : m_type(type), m_units(units) {}
    int GetFormationType() const override { return m_type; }
    // Reports itself formed at whatever level is asked, so a test needs no updates or marching
    // before the formation counts as complete.
    int GetLevelState(int) const override { return FORMED; }
    bool HasCommonSpeed() const override { return false; }
    float GetSpeed() const override { return 0.0f; }
    float GetSpeedLimit() const override { return 0.0f; }
    float GetProgress() const override { return 0.0f; }
    int GetUnitCount() const override { return m_units; }
    vector3<float> GetPosition() const override { return {}; }
    void SetOrder(const AI::Order&) override {}
    void Update() override {}

private:
    int m_type;
    int m_units;
};

std::unique_ptr<IRTSGroupFormation> OrderWorldMakeFormation(RTSUnitGroup&, int type, const vector3<float>&,
                                                            const vector3<float>&,
                                                            const std::vector<C_RTSTerrainUnit*>& units) {
    // Only the type and the number of units are used; the group, position and direction do not
    // matter here. The caller receives ownership.
    return std::make_unique<OrderWorldFormation>(type, static_cast<int>(units.size()));
}

class OrderWorldTest : public unitorderstest::UnitOrdersFixture {
protected:
    void SetUp() override {
        UnitOrdersFixture::SetUp();
        // Clears any order world set earlier, so each test works with what OrderWorld() gives when
        // none has been set.
        SetOrderWorld(nullptr);
    }
    void TearDown() override {
        // The factory is static and would outlive the test that set it, so it is cleared after
        // every test, including those that never set one.
        RTSUnitGroup::SetFormationFactory(nullptr);
        UnitOrdersFixture::TearDown();
    }
    // A member group of the player army, formed up as the type when it is one.
    std::shared_ptr<RTSCompoundGroup> Member(const std::vector<C_RTSBaseUnit*>& units, int type) {
        // The group is built on the player army with -1 as its number and is not yet part of the
        // selection; the caller adds it.
        auto member = std::make_shared<RTSCompoundGroup>(-1, manager->GetPlayerArmy());
        // The qualified call picks the base class's AddUnit, which takes the unit itself, whereas
        // the group's own AddUnit is called with an id elsewhere in these tests.
        for (C_RTSBaseUnit* unit : units) member->RTSUnitGroup::AddUnit(unit);
        // A negative type leaves the group without a formation. Otherwise it forms up facing along
        // positive z.
        if (type >= 0) {
            EXPECT_TRUE(member->FormUp(type, {}, {0.0f, 0.0f, 1.0f}));
        }
        return member;
    }
    // Gives unit ids, including those of units that are in the selection through a member group.
    std::vector<int> Selected() const { return manager->GetSelectionGroup().GetReachableUnits(); }
    // -2 marks a unit that is not a terrain unit and so cannot have a general; any other result is
    // the unit's own record of its general.
    static int GeneralOf(const C_RTSBaseUnit* unit) {
        const auto* terrain = dynamic_cast<const C_RTSTerrainUnit*>(unit);
        return terrain ? terrain->GetGeneral() : -2;
    }
};

TEST_F(OrderWorldTest, TheStanceToggleSetsEverySelectedModelAndReadsThemBack) {
    C_RTSBaseUnit* a = AddOrdersUnit(0, 1, 10.5f, 10.5f);
    C_RTSBaseUnit* b = AddOrdersUnit(0, 1, 12.5f, 10.5f);
    C_RTSBaseUnit* outside = AddOrdersUnit(0, 1, 14.5f, 10.5f);
    manager->SelectUnit(a, false, false, false);
    // Passing true as the second argument adds b to the selection instead of replacing a, which is
    // why two models are walked below.
    manager->SelectUnit(b, true, false, false);
    IRTSOrderWorld& world = OrderWorld();
    // 7 comes straight after 2, so when it is refused the models must still read 2.
    for (int stance : {1, 0, 2, 7}) {
        world.SetSelectionStance(stance);
        const int expected = stance == 7 ? 2 : stance;  // a stance outside the three is refused
        std::vector<T_OrderStance> models;
        world.WalkStances(models);
        ASSERT_EQ(models.size(), 2u);
        for (const T_OrderStance& model : models) EXPECT_EQ(model.stance, expected) << stance;
        EXPECT_EQ(a->GetAIModel()->GetStance(), expected);
        // The third unit is never selected and must keep the stance it started with through every
        // round.
        EXPECT_EQ(outside->GetAIModel()->GetStance(), 0) << "not selected";
    }
}

TEST_F(OrderWorldTest, ABuildingsCamouflageIsItsOwnFlag) {
    C_RTSBuilding building;
    EXPECT_FALSE(building.IsCamouflaged());
    // On, off and on again, so the flag is seen to change in both directions and not merely to be
    // set once.
    for (bool on : {true, false, true}) {
        building.SetCamouflaged(on, true);
        EXPECT_EQ(building.IsCamouflaged(), on);
    }
}

TEST_F(OrderWorldTest, AGeneralTakesTheSelectionAndFreedUnitsStaySelectedOnTheirOwn) {
    auto* general = AddOrdersUnit<C_RTSGeneralUnit>(0, UNIT_TYPE_GENERAL, 20.5f, 20.5f);
    C_RTSBaseUnit* a = AddOrdersUnit(0, 1, 10.5f, 10.5f);
    C_RTSBaseUnit* b = AddOrdersUnit(0, 1, 14.5f, 12.5f);
    manager->SelectUnit(a, false, false, false);
    manager->SelectUnit(b, true, false, false);
    OrderWorld().AssignSelectionToGeneral(RTSObjectHandle(general));
    ASSERT_EQ(general->GetUnitCount(), 2) << "the general takes the selected units";
    EXPECT_EQ(GeneralOf(a), general->GetId());
    // Only a and b were selected by hand, yet the count is three: assigning them brings the
    // general into the selection as well.
    EXPECT_EQ(OrderWorld().GetSelectionUnitCount(), 3) << "the general with his units";
    std::vector<T_OrderUnit> walked;
    OrderWorld().WalkSelection(walked);
    // Stops the test before the indexing below if the walk gave fewer entries.
    ASSERT_EQ(walked.size(), 3u);
    EXPECT_EQ(walked[0].handle.GetUnit(), general) << "the general, then his units";
    // The flag marks an entry that is listed as one of a general's units.
    EXPECT_TRUE(walked[1].assigned);
    OrderWorld().RemoveAssignedUnits();
    EXPECT_EQ(general->GetUnitCount(), 0);
    // A negative general number means the unit is led by nobody.
    EXPECT_LT(GeneralOf(a), 0);
    EXPECT_LT(GeneralOf(b), 0);
    const std::vector<int> selected = Selected();
    // The cast gives the braced list a single element type; without it the general's derived
    // pointer and the two base pointers would not form one list.
    for (const C_RTSBaseUnit* unit : {static_cast<C_RTSBaseUnit*>(general), a, b}) {
        // Membership is checked twice, in the selection group's ids and in the unit's own flag,
        // because the two must agree after the units are freed.
        EXPECT_NE(std::find(selected.begin(), selected.end(), unit->GetId()), selected.end()) << unit->GetId();
        EXPECT_TRUE(unit->IsSelected());
    }
}

TEST_F(OrderWorldTest, ARightClickOnAGeneralLeadingTheRestFreesThemElseAssigns) {
    // The units are freed when the general leads everyone else selected, that is when assigned + 1
    // equals selected: 2 + 1 = 3. With four selected, one unit is not yet his, so they are
    // assigned. A general selected alone leads nobody, so there is nothing to free and the result
    // is an assignment even though 0 + 1 = 1.
    const struct {
        int assigned;  // units the general already leads
        int selected;  // units selected, the general among them
        cursororders::GeneralOrder expected;
    } cases[] = {
        {2, 3, cursororders::GeneralOrder::kRemoved},
        {2, 4, cursororders::GeneralOrder::kAssigned},
        {0, 1, cursororders::GeneralOrder::kAssigned},
        {1, 3, cursororders::GeneralOrder::kAssigned},
    };
    for (const auto& c : cases) {
        auto* general = AddOrdersUnit<C_RTSGeneralUnit>(0, UNIT_TYPE_GENERAL, 30.5f, 30.5f);
        for (int i = 0; i < c.assigned; ++i) general->AssignUnit(AddOrdersUnit(0, 1, 40.5f + static_cast<float>(i), 40.5f));
        manager->SelectUnit(general, false, false, false);
        // The number of selected units is passed in as an argument, so a case can state it without
        // really selecting that many units.
        EXPECT_EQ(cursororders::GiveGeneralOrder(*manager, general, c.selected), c.expected) << c.assigned << c.selected;
        if (c.expected == cursororders::GeneralOrder::kRemoved) {
            EXPECT_EQ(general->GetUnitCount(), 0);
        }
        manager->UnselectAll();
    }
    // Without a general under the pointer no order is given, whatever the count.
    EXPECT_EQ(cursororders::GiveGeneralOrder(*manager, nullptr, 2), cursororders::GeneralOrder::kNone);
}

TEST_F(OrderWorldTest, TheHookGoesToTheNearestFreeTowOrFromTheTowToTheGun) {
    // The roles double as indexes into the units array below, so the array must list its units in
    // this same order. kNone comes last and therefore also gives the array's size. The near
    // vehicle stands 10 from the gun and the far one 30, on the same line.
    enum Role { kGun, kFar, kNear, kEnemyGun, kRifleman, kNone };
    const struct {
        const char* name;
        std::vector<Role> selected;
        Role hovered;
        Role receiver;  // kNone: no order
        Role object;
    } cases[] = {
        {"the nearer of two towing vehicles takes the hovered gun", {kFar, kNear}, kGun, kNear, kGun},
        {"listed first or last, the nearer one", {kNear, kFar}, kGun, kNear, kGun},
        {"a hovered towing vehicle comes for the selected gun", {kRifleman, kGun}, kFar, kFar, kGun},
        {"no towing vehicle selected", {kRifleman}, kGun, kNone, kNone},
        {"no gun selected", {kRifleman}, kFar, kNone, kNone},
        {"the enemy's gun is nobody's to hook", {kNear}, kEnemyGun, kNone, kNone},
    };
    for (const auto& c : cases) {
        // A fresh scene for each case.
        C_RTSBaseUnit* units[kNone] = {
            AddOrdersUnit<C_RTSStaticVehicleUnit>(0, UNIT_TYPE_ANTITANK_STATIC, 50.5f, 50.5f),
            AddOrdersUnit<C_RTSTransportVehicleUnit>(0, UNIT_TYPE_TRANSPORT, 80.5f, 50.5f),
            AddOrdersUnit<C_RTSTransportVehicleUnit>(0, UNIT_TYPE_TRANSPORT, 60.5f, 50.5f),
            AddOrdersUnit<C_RTSStaticVehicleUnit>(1, UNIT_TYPE_ANTITANK_STATIC, 70.5f, 70.5f),
            AddOrdersUnit(0, 1, 20.5f, 20.5f),
        };
        std::vector<C_RTSBaseUnit*> selected;
        for (Role r : c.selected) selected.push_back(units[r]);
        // The blocked attempt comes first. In the cases without a receiver, the order check at the
        // end then also shows that neither attempt left a hook order behind.
        manager->SetPlayerOrdersBlocked(true);
        EXPECT_FALSE(cursororders::GiveHookOrder(selected, units[c.hovered], false)) << c.name << ": blocked";
        manager->SetPlayerOrdersBlocked(false);
        EXPECT_EQ(cursororders::GiveHookOrder(selected, units[c.hovered], false), c.receiver != kNone) << c.name;
        // Both towing vehicles are looked at, so the one not chosen must be without the hook order
        // too. When no receiver is expected, the comparison is false for both.
        for (Role r : {kFar, kNear}) {
            // A unit without an order gives null here, hence the test before its type is read.
            const AI::Order* order = units[r]->GetOrder();
            const bool hooked = order && order->type == AI::Order::LOAD_CANNON;
            EXPECT_EQ(hooked, r == c.receiver) << c.name << " role " << r;
            if (hooked) {
                // The order's object is the gun in either direction, even when the player pointed
                // at the vehicle with the gun selected.
                EXPECT_EQ(order->object.Get(), units[c.object]) << c.name;
                EXPECT_TRUE(order->fromPlayer);
            }
        }
    }
}

TEST_F(OrderWorldTest, ClearingTheSelectionsFormationsLeavesItsUnitsSelectedOnTheirOwn) {
    std::vector<C_RTSBaseUnit*> units;
    for (int i = 0; i < 4; ++i) units.push_back(AddOrdersUnit(0, 1, 10.5f + 2.0f * static_cast<float>(i), 30.5f));
    auto member = std::make_shared<RTSCompoundGroup>(3, manager->GetPlayerArmy());
    // The units enter through the member group, not one by one, so the selection starts with a
    // group that has to be dissolved.
    for (C_RTSBaseUnit* unit : units) member->AddUnit(unit->GetId());
    manager->AddGroupToSelection(member);
    ASSERT_EQ(manager->GetSelectionGroup().GetGroups().size(), 1u);
    OrderWorld().ClearSelectionFormations();
    EXPECT_TRUE(manager->GetSelectionGroup().GetGroups().empty());
    // Dissolving the group must not lose anyone: all four units are still reachable from the
    // selection.
    EXPECT_EQ(Selected().size(), units.size());
    for (const C_RTSBaseUnit* unit : units) EXPECT_TRUE(unit->IsSelected());
}

TEST_F(OrderWorldTest, BreakingAFormationTypeLeavesTheOtherFormationsFormed) {
    // Makes every FormUp in this test build the simple formation above, whose type can be read
    // back.
    RTSUnitGroup::SetFormationFactory(&OrderWorldMakeFormation);
    std::vector<C_RTSBaseUnit*> u;
    // Six units make three pairs: type 0 gets units 0 and 1, type 1 gets 2 and 3, type 2 gets 4
    // and 5.
    for (int i = 0; i < 6; ++i) u.push_back(AddOrdersUnit(0, 1, 10.5f + 2.0f * static_cast<float>(i), 40.5f));
    const struct {
        int broken;
        // Type 5 matches none of the three, so that case expects every formation to survive.
        std::vector<int> formedLeft;  // the types still formed, in member order
    } cases[] = {{0, {1, 2}}, {1, {0, 2}}, {2, {0, 1}}, {5, {0, 1, 2}}};
    for (const auto& c : cases) {
        // The groups of the previous case are dropped before the same six units are put into new
        // ones.
        manager->UnselectAll();
        for (int type = 0; type < 3; ++type)
            manager->AddGroupToSelection(Member({u[2 * type], u[2 * type + 1]}, type));
        OrderWorld().BreakFormation(c.broken);
        // A group still listed without a formation would add -1 here. No expected list contains
        // -1, so the broken group has to leave the list, not just lose its formation.
        std::vector<int> formed;
        for (const auto& group : manager->GetSelectionGroup().GetGroups())
            formed.push_back(group->GetFormation() ? group->GetFormation()->GetFormationType() : -1);
        EXPECT_EQ(formed, c.formedLeft) << c.broken;
        // The broken pair stays selected as loose units, so the count is six in every case.
        EXPECT_EQ(Selected().size(), u.size()) << "every unit stays selected";
        for (const C_RTSBaseUnit* unit : u) EXPECT_TRUE(unit->IsSelected()) << c.broken;
    }
}

TEST_F(OrderWorldTest, TheOrientedMoveFacesTheWayThePlayerDragged) {
    std::vector<C_RTSBaseUnit*> units;
    for (int i = 0; i < 3; ++i) units.push_back(AddOrdersUnit(0, 1, 10.5f + 2.0f * static_cast<float>(i), 10.5f));
    for (C_RTSBaseUnit* unit : units) manager->SelectUnit(unit, true, false, true);
    // Headings are measured from positive z towards positive x and run from 0 up to a full turn.
    // Dragging from (60, 60) to (50, 60) points along negative x, which is 270 degrees or
    // 4.712389.
    const struct {
        vector3<float> target;
        float heading;
    } cases[] = {
        {{70, 0, 60}, 1.5707964f},  // east
        {{60, 0, 70}, 0.0f},        // north
        {{50, 0, 60}, 4.712389f},   // west
    };
    for (const auto& c : cases) {
        // The point and the target are set before the preview is built, and the order is given
        // last. The sequence is repeated for each case so that no direction is carried over.
        manager->SetOrientationPoint({60, 0, 60});
        manager->SetOrientationTarget(c.target);
        manager->BuildSelectionPreview();
        ASSERT_TRUE(manager->GiveOrientedMoveOrder());
        // atan2 returns values between minus and plus half a turn, so west comes out as -1.5708.
        // Adding a full turn for headings above 3.2 gives 4.7124, the form the orders use.
        EXPECT_NEAR(std::atan2(manager->GetOrientationDirection().x, manager->GetOrientationDirection().z) +
                        (c.heading > 3.2f ? 6.2831855f : 0.0f),
                    c.heading, 1e-4f);
        for (const C_RTSBaseUnit* unit : units) {
            const AI::Order* order = unit->GetOrder();
            // Ends the test here if a unit received no order, since the next checks read through
            // the pointer.
            ASSERT_NE(order, nullptr);
            EXPECT_EQ(order->type, AI::Order::GOTO_POS);
            // For this move the order's number carries the heading, and every unit gets the same
            // one whatever its place in the group.
            EXPECT_NEAR(order->number, c.heading, 1e-4f) << c.heading;
        }
    }
}

}  // namespace
