/*
 * Exercises unit groups on units held by a battle manager. Ground units and aircraft sit in
 * separate id lists; adding a ground unit marks the group as changed, and laying the group out
 * clears the mark. Orders go to the ground list and reach the aircraft only when that list is
 * empty. Membership runs both ways, since a group keeps unit ids and a ground unit keeps pointers
 * to its groups, so copying, removal and destruction must keep both sides in step. The compound
 * group builds on the same lists but takes ids and refuses duplicates of either sort.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Rts/CompoundGroup.h"
#include "Rts/Orders.h"
#include "Rts/UnitGroup.h"
#include "UnitOrdersTestSupport.h"

namespace {

class UnitGroupTest : public unitorderstest::UnitOrdersFixture {
protected:
    static AI::Order UnitGroupMoveOrder() { return MakeMoveOrder({64.5f, 0.0f, 64.5f}, {0.0f, 0.0f, 0.0f}); }
    // Any order at all counts as received, so a check means something only for a unit that had
    // none before the send.
    static bool UnitGroupGotOrder(const C_RTSBaseUnit* unit) { return unit->GetOrder() != nullptr; }
};

TEST_F(UnitGroupTest, ASoldierJoinsOnceAnAircraftAsOftenAsItIsAdded) {
    RTSUnitGroup group(3, manager->GetArmy(0));
    EXPECT_EQ(group.GetId(), 3);
    EXPECT_EQ(group.GetArmy(), manager->GetArmy(0));
    EXPECT_FALSE(group.IsChanged());
    EXPECT_NE(group.GetAIModel(), nullptr);
    EXPECT_EQ(group.GetAIModel()->GetGroup(), &group);

    C_RTSBaseUnit* soldier = AddOrdersUnit(0, 1, 10.5f, 10.5f);
    group.AddUnit(soldier);
    // The repeated call has to change nothing, either in the group's list or in the soldier's own
    // list of groups.
    group.AddUnit(soldier);
    EXPECT_EQ(group.GetTerrainUnitIds(), std::vector<int>{soldier->GetId()});
    EXPECT_TRUE(group.IsChanged());
    // The list of groups belongs to the ground unit class, so the base pointer has to be cast
    // before it can be read.
    const auto* terrain = dynamic_cast<const C_RTSTerrainUnit*>(soldier);
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(terrain->GetGroups(), std::vector<RTSUnitGroup*>{&group});

    C_RTSAirUnit* aircraft = AddOrdersUnit<C_RTSAirUnit>(0, 27, 20.5f, 10.5f);
    // Clears the mark the soldier left. Without this the check after the aircraft are added could
    // not tell who set it.
    group.RefreshGroup();
    group.AddUnit(aircraft);
    group.AddUnit(aircraft);
    EXPECT_EQ(group.GetAirUnitIds(), (std::vector<int>{aircraft->GetId(), aircraft->GetId()}));
    // Aircraft leave the ground units' layout alone.
    EXPECT_FALSE(group.IsChanged());
    // The member list names each unit once, ground units first, even though the air list holds the
    // aircraft twice.
    EXPECT_EQ(group.GetMemberIds(), (std::vector<int>{soldier->GetId(), aircraft->GetId()}));
}

TEST_F(UnitGroupTest, OrdersGoToTheFirstListThatHasUnits) {
    C_RTSBaseUnit* soldier = AddOrdersUnit(0, 1, 10.5f, 10.5f);
    C_RTSBaseUnit* tank = AddOrdersUnit<C_RTSVehicleUnit>(0, 23, 12.5f, 10.5f);
    C_RTSAirUnit* idle = AddOrdersUnit<C_RTSAirUnit>(0, 27, 20.5f, 10.5f);
    C_RTSAirUnit* busy = AddOrdersUnit<C_RTSAirUnit>(0, 27, 22.5f, 10.5f);

    RTSUnitGroup empty(1, nullptr);
    // A group without members or an army accepts the order and passes it to nobody.
    empty.SendOrderToUnits(UnitGroupMoveOrder());
    for (C_RTSBaseUnit* unit : manager->GetUnits()) EXPECT_FALSE(UnitGroupGotOrder(unit));

    RTSUnitGroup mixed(2, nullptr);
    // The aircraft is added first on purpose: the kind of list decides who gets the order, not the
    // sequence of adding.
    mixed.AddUnit(idle);
    mixed.AddUnit(soldier);
    mixed.AddUnit(tank);
    mixed.SendOrderToUnits(UnitGroupMoveOrder());
    EXPECT_TRUE(UnitGroupGotOrder(soldier));
    EXPECT_TRUE(UnitGroupGotOrder(tank));
    EXPECT_FALSE(UnitGroupGotOrder(idle));

    // Not fully fuelled: busy.
    busy->AddFuel(-0.1f);
    RTSUnitGroup air(3, nullptr);
    air.AddUnit(busy);
    air.AddUnit(idle);
    // The idle aircraft got nothing from the mixed group, so the order it holds after this call
    // can only come from here. The busy one is passed over although it was added first.
    air.SendOrderToUnits(UnitGroupMoveOrder());
    EXPECT_TRUE(UnitGroupGotOrder(idle));
    EXPECT_FALSE(UnitGroupGotOrder(busy));
}

TEST_F(UnitGroupTest, ACopyHasItsOwnModelAndTheSameMembers) {
    C_RTSBaseUnit* a = AddOrdersUnit(0, 1, 10.5f, 10.5f);
    C_RTSBaseUnit* b = AddOrdersUnit(0, 2, 14.5f, 10.5f);
    RTSUnitGroup group(7, manager->GetArmy(0));
    group.AddUnit(a);
    group.AddUnit(b);
    const RTSUnitGroup copy(group);
    EXPECT_EQ(copy.GetId(), 7);
    EXPECT_EQ(copy.GetArmy(), group.GetArmy());
    EXPECT_NE(copy.GetAIModel(), group.GetAIModel());
    // The copied model must point back at the copy. Pointing at the source would tie it to a group
    // that may be gone sooner.
    EXPECT_EQ(copy.GetAIModel()->GetGroup(), &copy);
    EXPECT_EQ(copy.GetTerrainUnitIds(), group.GetTerrainUnitIds());
    EXPECT_TRUE(copy.IsChanged());
    // Its members belong to both groups, and each group lets go of them when it goes.
    const auto* terrain = dynamic_cast<const C_RTSTerrainUnit*>(a);
    // The unit lists its groups in the order it joined them. The cast is needed because the copy
    // is const while the unit keeps plain pointers.
    EXPECT_EQ(terrain->GetGroups(), (std::vector<RTSUnitGroup*>{&group, const_cast<RTSUnitGroup*>(&copy)}));
    {
        // This copy lives only inside the block. Its destructor takes it off the soldier's list,
        // which goes from three groups back to two and is left with no dangling pointer.
        const RTSUnitGroup passing(group);
        EXPECT_EQ(terrain->GetGroups().size(), 3u);
    }
    EXPECT_EQ(terrain->GetGroups().size(), 2u);
    // Leaving the source group does not touch the membership in the copy.
    group.RemoveUnit(a->GetId());
    EXPECT_EQ(terrain->GetGroups(), std::vector<RTSUnitGroup*>{const_cast<RTSUnitGroup*>(&copy)});
}

TEST_F(UnitGroupTest, TheLayoutTakesEachGroundUnitsOffsetAndSize) {
    C_RTSBaseUnit* a = AddOrdersUnit(0, 1, 10.5f, 10.5f);
    C_RTSBaseUnit* b = AddOrdersUnit<C_RTSVehicleUnit>(0, 23, 14.5f, 12.5f);
    C_RTSAirUnit* aircraft = AddOrdersUnit<C_RTSAirUnit>(0, 27, 50.5f, 50.5f);
    RTSUnitGroup group(1, nullptr);
    group.AddUnit(a);
    group.AddUnit(aircraft);
    group.AddUnit(b);
    FormationLayout layout;
    // The centre is the mean of the two ground units: x (10.5 + 14.5) / 2 = 12.5 and z (10.5 +
    // 12.5) / 2 = 11.5. Counting the aircraft at 50.5 would pull it far off.
    group.FillLayout(&layout, {40.0f, 0.0f, 40.0f}, {3.0f, 0.0f, 0.0f});
    EXPECT_FALSE(group.IsChanged());
    EXPECT_FLOAT_EQ(group.GetGroupCentre().x, 12.5f);
    EXPECT_FLOAT_EQ(group.GetGroupCentre().z, 11.5f);
    // Offsets are position minus centre, so 10.5 - 12.5 = -2 and 14.5 - 12.5 = 2. Offsets and
    // sizes share one order, with no gap for the aircraft added between the two.
    EXPECT_EQ(layout.offsetsX, (std::vector<float>{-2.0f, 2.0f}));
    EXPECT_EQ(layout.offsetsZ, (std::vector<float>{-1.0f, 1.0f}));
    EXPECT_EQ(layout.sizes, (std::vector<std::int32_t>{a->GetRecord()->dimc, b->GetRecord()->dimc}));
    EXPECT_FLOAT_EQ(layout.point.x, 40.0f);
    // The direction (3, 0, 0) is scaled to length 1. The heading is measured from +z, so facing +x
    // gives a quarter turn.
    EXPECT_FLOAT_EQ(layout.direction.x, 1.0f);
    EXPECT_NEAR(layout.heading, 1.5707964f, 1e-6f);

    // A direction without length faces +z.
    group.FillLayout(&layout, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.000001f});
    EXPECT_FLOAT_EQ(layout.direction.z, 1.0f);
    EXPECT_FLOAT_EQ(layout.heading, 0.0f);
}

TEST_F(UnitGroupTest, ADeletedMemberDropsOut) {
    C_RTSBaseUnit* a = AddOrdersUnit(0, 1, 10.5f, 10.5f);
    C_RTSBaseUnit* b = AddOrdersUnit(0, 1, 12.5f, 10.5f);
    RTSUnitGroup group(1, nullptr);
    group.AddUnit(a);
    group.AddUnit(b);
    // The unit is removed from the manager and not from the group, which has to drop the id
    // without being told.
    manager->RemoveUnit(a->GetId());
    EXPECT_EQ(group.GetTerrainUnitIds(), std::vector<int>{b->GetId()});
    EXPECT_EQ(group.GetMemberCount(), 1);
    group.SendOrderToUnits(UnitGroupMoveOrder());
    EXPECT_TRUE(UnitGroupGotOrder(b));
    EXPECT_TRUE(group.RemoveUnit(b->GetId()));
    // The answer tells whether the unit was still a member, so a second removal returns false and
    // does no harm.
    EXPECT_FALSE(group.RemoveUnit(b->GetId()));
    EXPECT_EQ(group.GetMemberCount(), 0);
}

}  // namespace

namespace {

class UnitGroupCompoundTest : public unitorderstest::UnitOrdersFixture {};

TEST_F(UnitGroupCompoundTest, ACompoundGroupsOwnUnitsAreItsUnitGroupLists) {
    C_RTSBaseUnit* soldier = AddOrdersUnit(0, 1, 10.5f, 10.5f);
    C_RTSAirUnit* aircraft = AddOrdersUnit<C_RTSAirUnit>(0, 27, 20.5f, 10.5f);
    RTSCompoundGroup group(4, manager->GetArmy(0));
    EXPECT_TRUE(group.AddUnit(aircraft->GetId()));
    EXPECT_TRUE(group.AddUnit(soldier->GetId()));
    EXPECT_FALSE(group.AddUnit(soldier->GetId()));
    // Unlike the plain group above, a compound group refuses an aircraft it already has.
    EXPECT_FALSE(group.AddUnit(aircraft->GetId()));
    // No unit has the id 99, so there is nothing to add.
    EXPECT_FALSE(group.AddUnit(99));
    EXPECT_EQ(group.GetTerrainUnitIds(), std::vector<int>{soldier->GetId()});
    EXPECT_EQ(group.GetAirUnitIds(), std::vector<int>{aircraft->GetId()});
    EXPECT_EQ(group.GetCount(), 2);
    EXPECT_EQ(group.GetNumber(), 4);
    EXPECT_TRUE(group.HasChanged());
    // Updating clears the mark and works out the centre from the soldier alone, 10.5. With the
    // aircraft included it would be 15.5.
    group.Update();
    EXPECT_FALSE(group.HasChanged());
    EXPECT_FLOAT_EQ(group.GetGroupCentre().x, 10.5f);
    // Removing a ground unit marks the group as changed again, just as adding one does.
    group.RemoveUnit(soldier->GetId());
    EXPECT_FALSE(group.HasUnit(soldier->GetId()));
    EXPECT_TRUE(group.HasChanged());
}

}  // namespace
