/*
 * Checks how unit groups and compound groups place, count, order and release their units. Units
 * are set down at known points, a group collects them, and an operation leaves its result in each
 * unit's current order or list of groups, where the test reads it back against figures worked out
 * by hand. The model factory, the source of retreat cells and the goals flag are shared by all
 * tests, so they are set where needed and cleared in TearDown. The factory must be set before a
 * group is constructed to have any effect on it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>
#include <vector>

#include "Rts/CompoundGroup.h"
#include "Rts/Orders.h"
#include "Rts/UnitGroup.h"
#include "UnitOrdersTestSupport.h"

namespace {

// Keeps the orders it is given and carries none out, so that the group's own operations act on them.
class GroupShapeQueueModel : public AI::UnitGroupAIModel {
public:
    using AI::UnitGroupAIModel::UnitGroupAIModel;
    void AddOrder(const AI::Order& order) override { orders.push_back(order); }
    // Points into the queue itself, so the result is good only while that order stays there. Null
    // for an empty queue is what lets the tests ask for a move without any order.
    const AI::Order* GetFrontOrder() const override { return orders.empty() ? nullptr : &orders.front(); }
    std::size_t GetOrderCount() const override { return orders.size(); }
    bool HasGoals() const override { return goals; }
    std::deque<AI::Order> orders;
    // One flag for all models, so a test can switch goals on and off after its groups, and the
    // models inside them, have been built.
    static inline bool goals = false;
};

std::unique_ptr<AI::UnitGroupAIModel> GroupShapeQueueFactory(RTSUnitGroup* group) {
    return std::make_unique<GroupShapeQueueModel>(group);
}

// A plain function has no room for data of its own, so the cells it hands out are kept here. A
// test fills the list before the call; the function returns a copy and ignores its argument.
std::vector<RTSUnitGroup::RetreatCell> g_groupShapeCells;
std::vector<RTSUnitGroup::RetreatCell> GroupShapeCells(int) { return g_groupShapeCells; }

class GroupShapeTest : public unitorderstest::UnitOrdersFixture {
protected:
    // Undoes the shared settings before the base fixture goes, so that no later test gets queueing
    // models, goals or cells it did not ask for.
    void TearDown() override {
        RTSUnitGroup::SetAIModelFactory(nullptr);
        RTSUnitGroup::SetRetreatCellsSource(nullptr);
        GroupShapeQueueModel::goals = false;
        g_groupShapeCells.clear();
        unitorderstest::UnitOrdersFixture::TearDown();
    }
    // A unit without an order gives a point outside every target used here, so a missing order
    // fails the comparison instead of ending in a null pointer.
    static vector3<float> GroupShapeTarget(const C_RTSBaseUnit* unit) {
        return unit->GetOrder() ? unit->GetOrder()->pos3D : vector3<float>{-1.0f, -1.0f, -1.0f};
    }
    // Asks for exactly one entry, so a group listed twice by the same unit fails as well. A unit
    // that is not a C_RTSTerrainUnit keeps no such list and counts as not listing the group.
    static bool GroupShapeLists(const C_RTSBaseUnit* unit, const RTSUnitGroup* group) {
        const auto* terrain = dynamic_cast<const C_RTSTerrainUnit*>(unit);
        if (!terrain) return false;
        const std::vector<RTSUnitGroup*>& groups = terrain->GetGroups();
        return std::count(groups.begin(), groups.end(), group) == 1;
    }
    // For ground units only, as the list is taken straight from the cast. It is not the plain
    // opposite of the check above: it asks for no entry at all, so a double entry fails both.
    static bool GroupShapeListsNot(const C_RTSBaseUnit* unit, const RTSUnitGroup* group) {
        const auto* terrain = dynamic_cast<const C_RTSTerrainUnit*>(unit);
        const std::vector<RTSUnitGroup*>& groups = terrain->GetGroups();
        return std::find(groups.begin(), groups.end(), group) == groups.end();
    }
};

TEST_F(GroupShapeTest, TwoUnitsGetOppositeOffsetsAndKeepThemAroundTheTarget) {
    C_RTSBaseUnit* a = AddOrdersUnit(0, 1, 10.0f, 20.0f);
    C_RTSBaseUnit* b = AddOrdersUnit(0, 1, 14.0f, 16.0f);
    RTSUnitGroup group(1, manager->GetArmy(0));
    group.AddUnit(a);
    group.AddUnit(b);
    // The centre is (12, 18), so a gets (-2, +2) and b gets (+2, -2). Recomputing also clears the
    // changed flag.
    group.RecomputeOffsets();
    EXPECT_FALSE(group.IsChanged());
    const vector3<float> oa = group.GetMemberOffset(a->GetId()), ob = group.GetMemberOffset(b->GetId());
    EXPECT_FLOAT_EQ(oa.x + ob.x, 0.0f);
    EXPECT_FLOAT_EQ(oa.z + ob.z, 0.0f);
    EXPECT_FLOAT_EQ(oa.x, -2.0f);
    EXPECT_FLOAT_EQ(oa.z, 2.0f);

    AI::Order order(AI::Order::GOTO_POS);
    order.pos3D = {100.0f, 0.0f, 100.0f};
    // Each unit is sent to the target plus its own offset: a to (98, 102) and b to (102, 98).
    group.SendOrderWithOffsets(order);
    for (const C_RTSBaseUnit* unit : {a, b}) {
        const vector3<float> offset = group.GetMemberOffset(unit->GetId());
        EXPECT_FLOAT_EQ(GroupShapeTarget(unit).x, 100.0f + offset.x);
        EXPECT_FLOAT_EQ(GroupShapeTarget(unit).y, 0.0f);
        EXPECT_FLOAT_EQ(GroupShapeTarget(unit).z, 100.0f + offset.z);
    }

    // One leaving re-centres the other at once: alone, it stands on the centre.
    group.RemoveUnit(b);
    EXPECT_FLOAT_EQ(group.GetMemberOffset(a->GetId()).x, 0.0f);
    EXPECT_FLOAT_EQ(group.GetMemberOffset(a->GetId()).z, 0.0f);
    EXPECT_TRUE(GroupShapeListsNot(b, &group));
}

TEST_F(GroupShapeTest, TheOrderDelayGrowsWithTheGroundUnitsUpToItsCap) {
    struct Case {
        float perUnit, most;
        int units;
        std::int32_t delay;
    };
    // The wait is the per-unit delay times the number of ground units, but nothing for fewer than
    // two. Thus 13 units give 13 * 150 = 1950, while 14 would give 2100 and are held at 2000. A
    // negative value for either constant ends in 0, never in a negative wait.
    const Case cases[] = {
        {150.0f, 2000.0f, 0, 0},  {150.0f, 2000.0f, 1, 0},    {150.0f, 2000.0f, 2, 300},
        {150.0f, 2000.0f, 13, 1950}, {150.0f, 2000.0f, 14, 2000}, {150.0f, 2000.0f, 20, 2000},
        {-5.0f, 2000.0f, 3, 0},   {150.0f, -1.0f, 3, 0},
    };
    // Twenty units, as the largest case needs, are shared by all cases. Each case builds its own
    // group, which is gone again at the end of its round.
    std::vector<C_RTSBaseUnit*> units;
    for (int i = 0; i < 20; ++i) units.push_back(AddOrdersUnit(0, 1, 10.5f + static_cast<float>(i), 10.5f));
    for (const Case& c : cases) {
        manager->GetConstants().Set("DELAY_PER_GROUP_ELEMENT_FOR_GOAL", c.perUnit);
        manager->GetConstants().Set("MAX_DELAY_FOR_GOAL", c.most);
        RTSUnitGroup group(1, nullptr);
        for (int i = 0; i < c.units; ++i) group.AddUnit(units[static_cast<std::size_t>(i)]);
        // Aircraft do not stretch the wait.
        group.AddUnit(AddOrdersUnit<C_RTSAirUnit>(0, 27, 50.5f, 50.5f));
        EXPECT_EQ(group.GetMaxDelay(), c.delay) << c.units << " units, " << c.perUnit << " / " << c.most;
    }
}

TEST_F(GroupShapeTest, GoToPosAndTeleportSendTheFrontOrderAndNothingWithoutOne) {
    // Comes before the group is made, so that its orders stay in a queue. GoToPos and Teleport
    // then act on the front one only when the test calls them.
    RTSUnitGroup::SetAIModelFactory(&GroupShapeQueueFactory);
    manager->GetConstants().Set("DELAY_PER_GROUP_ELEMENT_FOR_GOAL", 100.0f);
    manager->GetConstants().Set("MAX_DELAY_FOR_GOAL", 2000.0f);
    C_RTSBaseUnit* a = AddOrdersUnit(0, 1, 10.0f, 10.0f);
    C_RTSBaseUnit* b = AddOrdersUnit(0, 1, 12.0f, 10.0f);
    RTSUnitGroup group(1, manager->GetArmy(0));
    group.AddUnit(a);
    group.AddUnit(b);

    // With an empty queue both calls must say so and leave the units without an order.
    EXPECT_FALSE(group.GoToPos());
    EXPECT_FALSE(group.Teleport());
    EXPECT_EQ(a->GetOrder(), nullptr);
    EXPECT_EQ(b->GetOrder(), nullptr);

    AI::Order order(AI::Order::GOTO_POS);
    order.pos3D = {40.0f, 0.0f, 40.0f};
    // The two values set here must not reach the units unchanged: the move replaces the delay of 7
    // by 2 * 100 = 200 and clears the started mark.
    order.started = true;
    order.maxDelay = 7;
    group.SetOrder(order);
    auto* model = dynamic_cast<GroupShapeQueueModel*>(group.GetAIModel());
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->orders.size(), 1u);
    EXPECT_EQ(a->GetOrder(), nullptr) << "two units: the model decides";

    ASSERT_TRUE(group.GoToPos());
    ASSERT_NE(a->GetOrder(), nullptr);
    EXPECT_EQ(a->GetOrder()->maxDelay, 200);
    EXPECT_FALSE(a->GetOrder()->started);
    // The units stand at 10 and 12, so the centre is 11 and the offsets are -1 and +1, giving 39
    // and 41 around the target of 40. No offsets were computed beforehand; the move has to see to
    // that itself.
    EXPECT_FLOAT_EQ(a->GetOrder()->pos3D.x, 39.0f);
    EXPECT_FLOAT_EQ(b->GetOrder()->pos3D.x, 41.0f);
    ASSERT_TRUE(group.Teleport());
    // The same front order is sent again, this time without a wait, which also shows that the
    // first call did not use it up.
    EXPECT_EQ(a->GetOrder()->maxDelay, 0);
}

TEST_F(GroupShapeTest, ACentreNeedsAGroundUnit) {
    RTSUnitGroup group(1, nullptr);
    group.AddUnit(AddOrdersUnit<C_RTSAirUnit>(0, 27, 50.5f, 50.5f));
    // Recognisable values, so that a failed computation which still wrote to its result would be
    // noticed.
    vector3<float> out{7.0f, 8.0f, 9.0f};
    EXPECT_FALSE(group.ComputeCenter(&out));
    EXPECT_FLOAT_EQ(out.x, 7.0f);
    EXPECT_FALSE(group.UpdateCenter());
    // With an aircraft only, none of these calls has anything to average. Each must leave the
    // centre at zero instead of dividing by a count of none.
    group.Update();
    EXPECT_FLOAT_EQ(group.GetGroupCentre().x, 0.0f);
    group.RecomputeOffsets();
    group.RecentreOffsets();
    EXPECT_FLOAT_EQ(group.GetGroupCentre().x, 0.0f);

    RTSCompoundGroup compound(1, nullptr);
    // A compound group with neither units nor members has to meet the same rule through its own
    // versions of these calls.
    EXPECT_FALSE(compound.ComputeCenter(&out));
    compound.Update();
    compound.RecomputeOffsets();
    EXPECT_FLOAT_EQ(compound.GetGroupCentre().z, 0.0f);
    EXPECT_TRUE(compound.IsWaiting());

    C_RTSBaseUnit* a = AddOrdersUnit(0, 1, 10.0f, 30.0f);
    group.AddUnit(a);
    // One ground unit is enough for a centre. The result is its own z of 30, so the aircraft at
    // 50.5 has no share in it.
    group.Update();
    EXPECT_FLOAT_EQ(group.GetGroupCentre().z, 30.0f);
}

TEST_F(GroupShapeTest, ARetreatTakesTheFirstCellInRangeElseTheLeastThreatened) {
    manager->GetConstants().Set("MIN_DISTANCE_TACTICAL_RETREAT", 60.0f);
    C_RTSBaseUnit* a = AddOrdersUnit(0, 1, 9.5f, 10.5f);
    C_RTSBaseUnit* b = AddOrdersUnit(0, 1, 11.5f, 10.5f);
    RTSUnitGroup group(1, manager->GetArmy(0));
    group.AddUnit(a);
    group.AddUnit(b);
    // The centre is (10.5, 10.5) and the offsets are -1 and +1 along x, which is where the
    // differences of 1 in the checks below come from.
    group.RecomputeOffsets();
    // No source and a source with an empty list are separate cases. Both must return false and
    // give no order.
    EXPECT_FALSE(group.Retreat()) << "no cells known";
    RTSUnitGroup::SetRetreatCellsSource(&GroupShapeCells);
    EXPECT_FALSE(group.Retreat()) << "no cells at all";
    EXPECT_EQ(a->GetOrder(), nullptr);

    struct Case {
        std::vector<RTSUnitGroup::RetreatCell> cells;
        float minimum;
        float x, z;
    };
    // A cell stands for its middle, so {15, 10} is the point (15.5, 10.5), 5 away from the centre.
    // The list is taken in its given order and not by distance: in the first case {90, 10} at 80
    // wins because it comes first, though {10, 100} at 90 would do as well.
    const Case cases[] = {
        // Too near (5), too far (400 away), then one at 80: that one.
        {{{15, 10}, {410, 10}, {90, 10}, {10, 100}}, 60.0f, 90.5f, 10.5f},
        // Exactly 150 away still counts.
        {{{15, 10}, {10, 160}}, 60.0f, 10.5f, 160.5f},
        // None in range: the first, the least threatened.
        {{{15, 10}, {410, 10}, {10, 400}}, 60.0f, 15.5f, 10.5f},
        // A negative minimum counts as 0: the cell on the centre itself is no retreat.
        {{{10, 10}, {30, 10}}, -50.0f, 30.5f, 10.5f},
    };
    // The same group is sent off again in each round. The units never move here, only their orders
    // change, so the distances always start from the same centre.
    for (const Case& c : cases) {
        g_groupShapeCells = c.cells;
        manager->GetConstants().Set("MIN_DISTANCE_TACTICAL_RETREAT", c.minimum);
        ASSERT_TRUE(group.Retreat());
        ASSERT_NE(a->GetOrder(), nullptr);
        EXPECT_EQ(a->GetOrder()->type, AI::Order::TACTICAL_GROUP_RETREAT);
        EXPECT_FLOAT_EQ(a->GetOrder()->pos3D.x, c.x - 1.0f);
        EXPECT_FLOAT_EQ(a->GetOrder()->pos3D.z, c.z);
        EXPECT_FLOAT_EQ(b->GetOrder()->pos3D.x, c.x + 1.0f);
    }
}

TEST_F(GroupShapeTest, AGroupJustMadeRetreatsFromWhereItsUnitsStand) {
    manager->GetConstants().Set("MIN_DISTANCE_TACTICAL_RETREAT", 60.0f);
    RTSUnitGroup::SetRetreatCellsSource(&GroupShapeCells);
    C_RTSBaseUnit* a = AddOrdersUnit(0, 1, 299.5f, 300.5f);
    C_RTSBaseUnit* b = AddOrdersUnit(0, 1, 301.5f, 300.5f);
    RTSUnitGroup group(1, manager->GetArmy(0));
    group.AddUnit(a);
    group.AddUnit(b);
    // Measured from the map's corner the first cell would be in range; from the units it is not.
    g_groupShapeCells = {{80, 0}, {300, 380}};
    // Nothing has computed the centre so far, so the retreat must do it. From (300.5, 300.5) the
    // first cell is about 372 away and too far, while the second is exactly 80 away. From the
    // corner the first would be about 80 away and would have been taken.
    ASSERT_TRUE(group.Retreat());
    ASSERT_NE(a->GetOrder(), nullptr);
    ASSERT_NE(b->GetOrder(), nullptr);
    EXPECT_FLOAT_EQ(a->GetOrder()->pos3D.x, 299.5f);
    EXPECT_FLOAT_EQ(a->GetOrder()->pos3D.z, 380.5f);
    EXPECT_FLOAT_EQ(b->GetOrder()->pos3D.x, 301.5f) << "each keeps his place in the group";
}

TEST_F(GroupShapeTest, MembersCountUpdateAndDissolveIntoOwnUnits) {
    C_RTSBaseUnit* a = AddOrdersUnit(0, 1, 10.0f, 10.0f);
    C_RTSBaseUnit* b = AddOrdersUnit(0, 1, 12.0f, 10.0f);
    C_RTSBaseUnit* c = AddOrdersUnit(0, 1, 14.0f, 10.0f);
    auto member = std::make_shared<RTSCompoundGroup>(-1, manager->GetArmy(0));
    for (C_RTSBaseUnit* unit : {a, b, c}) member->RTSUnitGroup::AddUnit(unit);
    RTSCompoundGroup compound(2, manager->GetArmy(0));
    // Joining returns the member that was added, and null when it is already there, which keeps a
    // member from being held and counted twice.
    ASSERT_EQ(compound.AddGroup(member), member);
    EXPECT_EQ(compound.AddGroup(member), nullptr) << "a member joins once";
    // The unit count reaches into the member groups. The other count stays 0 although a member has
    // joined, so the two must not be exchanged.
    EXPECT_EQ(compound.GetUnitCount(), 3);
    EXPECT_EQ(compound.GetMemberCount(), 0);
    for (const C_RTSBaseUnit* unit : {a, b, c}) {
        EXPECT_TRUE(GroupShapeLists(unit, &compound));
        EXPECT_TRUE(GroupShapeLists(unit, member.get()));
    }
    // A new id is passed down to the member groups, so that they carry the same one as the
    // compound.
    compound.SetId(5);
    EXPECT_EQ(member->GetId(), 5);

    compound.Update();
    ASSERT_EQ(compound.GetGroups().size(), 1u);
    EXPECT_FLOAT_EQ(compound.GetGroupCentre().x, 12.0f);

    // The units leave both the member and the compound, since a unit the member still held would
    // still be reached through it. That leaves the member with a single unit.
    member->RTSUnitGroup::RemoveUnit(b->GetId());
    member->RTSUnitGroup::RemoveUnit(c->GetId());
    compound.RemoveUnit(b->GetId());
    compound.RemoveUnit(c->GetId());
    EXPECT_TRUE(GroupShapeListsNot(b, &compound));
    ASSERT_EQ(member->GetUnitCount(), 1);
    // An update dissolves a member that is down to one unit and takes that unit over as an own
    // one. The three-unit member came through the earlier update untouched.
    compound.Update();
    EXPECT_TRUE(compound.GetGroups().empty());
    EXPECT_EQ(compound.GetTerrainUnitIds(), std::vector<int>{a->GetId()});
    EXPECT_TRUE(GroupShapeLists(a, &compound));
    EXPECT_EQ(compound.GetUnitCount(), 1) << "counted once, as an own unit";

    // A member with no units at all simply goes.
    auto empty = std::make_shared<RTSCompoundGroup>(-1, nullptr);
    compound.AddGroup(empty);
    compound.Update();
    EXPECT_TRUE(compound.GetGroups().empty());
    EXPECT_EQ(compound.GetUnitCount(), 1);
}

TEST_F(GroupShapeTest, OrphanMembersAreDissolvedAndSharedOnesStay) {
    std::vector<C_RTSBaseUnit*> u;
    for (int i = 0; i < 7; ++i) u.push_back(AddOrdersUnit(0, 1, 10.0f + 2.0f * static_cast<float>(i), 10.0f));
    auto orphan = std::make_shared<RTSCompoundGroup>(-1, nullptr);
    orphan->RTSUnitGroup::AddUnit(u[0]);
    orphan->RTSUnitGroup::AddUnit(u[1]);
    auto shared = std::make_shared<RTSCompoundGroup>(-1, nullptr);
    shared->RTSUnitGroup::AddUnit(u[2]);
    shared->RTSUnitGroup::AddUnit(u[3]);
    auto small = std::make_shared<RTSCompoundGroup>(-1, nullptr);
    small->RTSUnitGroup::AddUnit(u[4]);
    RTSCompoundGroup selection(-1, nullptr);
    selection.AddGroup(orphan);
    selection.AddGroup(shared);
    selection.AddGroup(small);
    // Watches the group without keeping it alive. Once the next line drops the test's own pointer,
    // only the selection holds it, and that is what makes it an orphan.
    std::weak_ptr<RTSCompoundGroup> orphanSeen = orphan;
    orphan.reset();

    // The orphan goes because nobody else holds it, and the small one goes because it has a single
    // unit, although the test still holds it. The shared one has two units and a second holder, so
    // it stays.
    selection.RemoveOrphanMembers();
    EXPECT_TRUE(orphanSeen.expired()) << "the formation only the selection held is gone";
    ASSERT_EQ(selection.GetGroups().size(), 1u);
    EXPECT_EQ(selection.GetGroups().front(), shared);
    EXPECT_EQ(selection.GetTerrainUnitIds(), (std::vector<int>{u[0]->GetId(), u[1]->GetId(), u[4]->GetId()}));
    for (int i : {0, 1, 2, 3, 4}) EXPECT_TRUE(GroupShapeLists(u[static_cast<std::size_t>(i)], &selection)) << i;
    EXPECT_TRUE(GroupShapeLists(u[4], small.get())) << "the small member keeps its own unit";
    // Three own units taken over from the dissolved members and two more reached through the
    // shared one.
    EXPECT_EQ(selection.GetUnitCount(), 5);
}

TEST_F(GroupShapeTest, GroupListsHoldExactlyTheUnitsTheGroupReaches) {
    C_RTSBaseUnit* a = AddOrdersUnit(0, 1, 10.0f, 10.0f);
    C_RTSBaseUnit* b = AddOrdersUnit(0, 1, 12.0f, 10.0f);
    C_RTSBaseUnit* c = AddOrdersUnit(0, 1, 14.0f, 10.0f);
    auto first = std::make_shared<RTSCompoundGroup>(-1, nullptr);
    first->RTSUnitGroup::AddUnit(a);
    first->RTSUnitGroup::AddUnit(b);
    auto second = std::make_shared<RTSCompoundGroup>(-1, nullptr);
    second->RTSUnitGroup::AddUnit(b);
    second->RTSUnitGroup::AddUnit(c);
    {
        // Lives in an inner block so that its destructor has run before the last loop looks at the
        // units' lists.
        RTSCompoundGroup compound(1, nullptr);
        compound.AddGroup(first);
        compound.AddGroup(second);
        // Now a is reached twice, as an own unit and through the first member, and b through both
        // members. A unit may drop the compound only when its last way in is gone.
        compound.AddUnit(a->GetId());
        compound.RemoveMember(first);
        // a is still an own unit, b still in the second member.
        EXPECT_TRUE(GroupShapeLists(a, &compound));
        EXPECT_TRUE(GroupShapeLists(b, &compound));
        compound.RemoveUnit(a->GetId());
        EXPECT_TRUE(GroupShapeListsNot(a, &compound));
        compound.RemoveMember(first) /* absent: nothing but the re-centring */;
        EXPECT_EQ(compound.GetGroups().size(), 1u);

        // The members are handed back to the caller, and the units they brought, b and c, become
        // own units. Nobody loses the compound from his list by this.
        const auto detached = compound.RemoveAllGroups();
        EXPECT_EQ(detached.size(), 1u);
        EXPECT_TRUE(compound.GetGroups().empty());
        EXPECT_EQ(compound.GetTerrainUnitIds(), (std::vector<int>{b->GetId(), c->GetId()}));
        EXPECT_TRUE(GroupShapeLists(b, &compound));
        EXPECT_TRUE(GroupShapeLists(c, &compound));
        // Gives the compound a member again just before it is destroyed, so the destructor has to
        // clear the lists of own units and of units reached through a member.
        compound.AddGroup(first);
    }
    // Gone: nobody lists it any more.
    for (const C_RTSBaseUnit* unit : {a, b, c}) {
        const auto* terrain = dynamic_cast<const C_RTSTerrainUnit*>(unit);
        for (const RTSUnitGroup* group : terrain->GetGroups()) EXPECT_TRUE(group == first.get() || group == second.get());
    }
}

TEST_F(GroupShapeTest, AMoveWithoutHeadingTakesTheGroupsDirectionAndShiftsTheMembers) {
    C_RTSBaseUnit* own = AddOrdersUnit(0, 1, 20.0f, 20.0f);
    C_RTSBaseUnit* a = AddOrdersUnit(0, 1, 10.0f, 10.0f);
    C_RTSBaseUnit* b = AddOrdersUnit(0, 1, 14.0f, 10.0f);
    // A quarter turn in radians, which corresponds to a direction along x; hence the 1 expected
    // below.
    for (C_RTSBaseUnit* unit : {own, a, b}) unit->SetHeading(1.5707964f);
    auto member = std::make_shared<RTSCompoundGroup>(-1, nullptr);
    member->RTSUnitGroup::AddUnit(a);
    member->RTSUnitGroup::AddUnit(b);
    RTSCompoundGroup compound(1, nullptr);
    compound.AddUnit(own->GetId());
    compound.AddGroup(member);
    compound.Update();
    EXPECT_NEAR(compound.GetDirection().x, 1.0f, 1e-5f);
    // Own unit and member centre (12, 10): centre (16, 15).
    EXPECT_FLOAT_EQ(compound.GetGroupCentre().x, 16.0f);
    EXPECT_FLOAT_EQ(member->GetGroupOffset().x, -4.0f);
    EXPECT_FLOAT_EQ(member->GetGroupOffset().z, -5.0f);

    AI::Order order(AI::Order::GOTO_POS);
    order.pos3D = {100.0f, 0.0f, 100.0f};
    // This value marks an order without a heading. The check makes sure the order starts that way,
    // as only then does the compound fill in its own direction.
    ASSERT_EQ(order.number, AI::kNoNumber);
    compound.SendOrderWithOffsets(order);
    ASSERT_NE(own->GetOrder(), nullptr);
    EXPECT_NEAR(own->GetOrder()->number, 1.5707964f, 1e-5f);
    // The own unit's offset from the centre is (20 - 16, 20 - 15) = (4, 5), added to the target.
    EXPECT_FLOAT_EQ(own->GetOrder()->pos3D.x, 104.0f);
    EXPECT_FLOAT_EQ(own->GetOrder()->pos3D.z, 105.0f);
    // The member's own shape around its shifted point: (96, 95) and its units 2 either side.
    ASSERT_NE(a->GetOrder(), nullptr);
    EXPECT_FLOAT_EQ(a->GetOrder()->pos3D.x, 94.0f);
    EXPECT_FLOAT_EQ(a->GetOrder()->pos3D.z, 95.0f);
    EXPECT_FLOAT_EQ(b->GetOrder()->pos3D.x, 98.0f);
    EXPECT_NEAR(b->GetOrder()->number, 1.5707964f, 1e-5f);

    // An order that carries a heading keeps it.
    order.number = 0.5f;
    // The order is sent a second time with a definite heading, which must reach the unit as given
    // although the group still faces along x.
    compound.SendOrderWithOffsets(order);
    EXPECT_FLOAT_EQ(own->GetOrder()->number, 0.5f);
}

TEST_F(GroupShapeTest, AGroupWaitsUntilNoMemberWithGoalsMoves) {
    RTSUnitGroup::SetAIModelFactory(&GroupShapeQueueFactory);
    C_RTSBaseUnit* a = AddOrdersUnit(0, 1, 10.0f, 10.0f);
    C_RTSBaseUnit* b = AddOrdersUnit(0, 1, 14.0f, 10.0f);
    auto member = std::make_shared<RTSCompoundGroup>(-1, nullptr);
    member->RTSUnitGroup::AddUnit(a);
    member->RTSUnitGroup::AddUnit(b);
    RTSCompoundGroup compound(1, nullptr);
    compound.AddGroup(member);
    // Each call also remembers where the group stands for the next one, so the order of these
    // checks is part of the test; one more or one less would change the answers after it.
    EXPECT_TRUE(compound.IsWaiting()) << "no goals";
    GroupShapeQueueModel::goals = true;
    EXPECT_TRUE(compound.IsWaiting()) << "goals, but not moved since it was last asked";
    a->SetPosition({30.0f, 0.0f, 10.0f});
    // Moving a from 10 to 30 shifts the centre by 10 since the last call. The next call finds no
    // further change and reports waiting again.
    EXPECT_FALSE(compound.IsWaiting()) << "goals and on the move";
    EXPECT_TRUE(compound.IsWaiting()) << "still again";
    // One of two units moves by 0.0009, which shifts the centre by about 0.00045.
    a->SetPosition({30.0f, 0.0f, 10.0009f});
    EXPECT_TRUE(compound.IsWaiting()) << "a drift of the centre below 0.001";
    GroupShapeQueueModel::goals = false;
    a->SetPosition({40.0f, 0.0f, 10.0f});
    EXPECT_TRUE(compound.IsWaiting()) << "moving without goals";
}

TEST_F(GroupShapeTest, OnlyGeneralsStayAndSameUnitsAreFoundWhateverTheOrder) {
    C_RTSBaseUnit* general = AddOrdersUnit(0, 11, 10.0f, 10.0f);
    C_RTSBaseUnit* rifle1 = AddOrdersUnit(0, 1, 12.0f, 10.0f);
    C_RTSBaseUnit* rifle2 = AddOrdersUnit(0, 1, 14.0f, 10.0f);
    C_RTSAirUnit* aircraft = AddOrdersUnit<C_RTSAirUnit>(0, 27, 50.5f, 50.5f);
    ASSERT_EQ(general->GetUnitType(), UNIT_TYPE_GENERAL);
    RTSUnitGroup group(1, nullptr), other(2, nullptr);
    // The aircraft is cast so that all entries of the braced list have one type; otherwise the
    // loop could not deduce it.
    for (C_RTSBaseUnit* unit : {general, rifle1, rifle2, static_cast<C_RTSBaseUnit*>(aircraft)}) group.AddUnit(unit);
    for (C_RTSBaseUnit* unit : {static_cast<C_RTSBaseUnit*>(aircraft), rifle2, rifle1, general}) other.AddUnit(unit);
    // The second group was filled in the opposite order, so the comparison must go by which units
    // are there and not by their place in the lists.
    EXPECT_TRUE(group.HasSameUnits(other));
    EXPECT_TRUE(group.ContainsUnit(aircraft));
    other.RemoveUnit(rifle2);
    EXPECT_FALSE(group.HasSameUnits(other));

    rifle1->SetSelected(true);
    general->SetSelected(true);
    // Two of the four are selected, and all of them have to be.
    EXPECT_FALSE(group.AreAllUnitsSelected());
    // Clears the changed flag first, so that finding it set below is the work of
    // RemoveAllButGenerals and not left over from the joins.
    group.RecomputeOffsets();
    group.RemoveAllButGenerals();
    EXPECT_EQ(group.GetTerrainUnitIds(), std::vector<int>{general->GetId()});
    EXPECT_TRUE(group.GetAirUnitIds().empty());
    EXPECT_TRUE(group.IsChanged());
    EXPECT_TRUE(GroupShapeLists(general, &group));
    EXPECT_TRUE(GroupShapeListsNot(rifle1, &group));
    // The general was selected before the others went. He alone remains, so the answer changes
    // without any new selection.
    EXPECT_TRUE(group.AreAllUnitsSelected());
    EXPECT_TRUE(group.GetAllSelected());
}

}  // namespace
