// A general's command group: units assigned and released, formations that shrink to one unit
// handed back, following behind his units, and his retreat.
#include <gtest/gtest.h>

#include <memory>

#include "Config/Config.h"
#include "Rts/CompoundGroup.h"
#include "Rts/UnitAIModel.h"
#include "UnitOrdersTestSupport.h"

namespace {

// A model whose goals the test sets.
class GeneralGoalModel : public AI::BasicUnitAIModel {
public:
    using AI::BasicUnitAIModel::BasicUnitAIModel;
    // Does nothing, so the goals a test pushes stay as they are until the code under test reads
    // them.
    void Update(bool) override {}
    // Fills in only the type and the object. The object is held through a handle, and the newest
    // goal is the one the unit acts on in these tests.
    void PushObjectGoal(int type, CRTSBaseObject* object) {
        AI::Goal goal(type);
        goal.object = RTSObjectHandle(object);
        PushGoal(goal);
    }
};

class GeneralUnitTest : public unitorderstest::UnitOrdersFixture {
protected:
    // Gives -2 for a null pointer or a unit that is no terrain unit, so that a failed cast is not
    // mistaken for -1, a unit without a general.
    static int GeneralOf(const C_RTSBaseUnit* unit) {
        const auto* terrain = dynamic_cast<const C_RTSTerrainUnit*>(unit);
        return terrain ? terrain->GetGeneral() : -2;
    }
};

TEST_F(GeneralUnitTest, ADestroyedGeneralLetsHisUnitsGoWithAStop) {
    C_RTSGeneralUnit* general = AddOrdersUnit<C_RTSGeneralUnit>(0, UNIT_TYPE_GENERAL, 20.5f, 20.5f);
    C_RTSBaseUnit* a = AddOrdersUnit(0, 1, 10.5f, 10.5f);
    C_RTSBaseUnit* b = AddOrdersUnit(0, 1, 14.5f, 12.5f);
    // The general is named in his own list on purpose: he must be skipped, which leaves a count of
    // 2 and no general for himself.
    general->AssignUnits({a, b, general});
    EXPECT_EQ(general->GetUnitCount(), 2);
    EXPECT_EQ(GeneralOf(a), general->GetId());
    EXPECT_EQ(GeneralOf(general), -1);
    // Following is switched on first, so that the check after his death shows it being ended and
    // not just never begun.
    general->FollowAssignedUnits();
    ASSERT_TRUE(general->Destroy(false));
    EXPECT_EQ(general->GetUnitCount(), 0);
    EXPECT_FALSE(general->IsFollowing());
    for (const C_RTSBaseUnit* unit : {a, b}) {
        EXPECT_EQ(GeneralOf(unit), -1);
        // The pointer is asserted before it is read: a unit that got no order would otherwise
        // crash the test instead of failing it.
        ASSERT_NE(unit->GetOrder(), nullptr);
        EXPECT_EQ(unit->GetOrder()->type, AI::Order::STOP);
    }
}

TEST_F(GeneralUnitTest, AFormationLeftWithOneUnitGivesItBack) {
    C_RTSGeneralUnit* general = AddOrdersUnit<C_RTSGeneralUnit>(0, UNIT_TYPE_GENERAL, 20.5f, 20.5f);
    C_RTSBaseUnit* a = AddOrdersUnit(0, 1, 10.5f, 10.5f);
    C_RTSBaseUnit* b = AddOrdersUnit(0, 1, 14.5f, 12.5f);
    C_RTSBaseUnit* c = AddOrdersUnit(0, 1, 16.5f, 12.5f);
    general->AssignUnits({a, b, c});
    // b and c form up apart from the command group's own units.
    auto formation = std::make_shared<RTSCompoundGroup>(-1, manager->GetArmy(0));
    for (C_RTSBaseUnit* unit : {b, c}) {
        // Each unit leaves the command group before it joins the formation, otherwise it would be
        // counted in both.
        general->GetCommandGroup().RemoveUnit(unit->GetId());
        // The qualified name calls the plain group's AddUnit and passes by any version of the
        // compound group, so the formation is filled without further effects.
        formation->RTSUnitGroup::AddUnit(unit);
    }
    general->GetCommandGroup().AddGroup(formation);
    // The total includes the formation's members, 1 + 2 = 3, while the second figure counts only
    // the unit left outside, a.
    EXPECT_EQ(general->GetUnitCount(), 3);
    EXPECT_EQ(general->GetUnitOutOfFormationCount(), 1);
    general->Control(50);
    // With two members the formation must survive a control step. This is the counter-case to the
    // removal that follows.
    EXPECT_EQ(general->GetCommandGroup().GetGroups().size(), 1u);
    formation->RemoveUnit(c->GetId());
    // The check comes after a control step, in which the general looks over his formations. The
    // one left with only b is dropped, and b goes back among the loose units, making two with a.
    general->Control(50);
    EXPECT_TRUE(general->GetCommandGroup().GetGroups().empty());
    EXPECT_EQ(general->GetUnitOutOfFormationCount(), 2);
    EXPECT_TRUE(general->GetCommandGroup().HasUnit(b->GetId()));
}

TEST_F(GeneralUnitTest, FollowingStopsWhenAGoalEndsAndStartsAgainWhenAsked) {
    C_RTSGeneralUnit* general = AddOrdersUnit<C_RTSGeneralUnit>(0, UNIT_TYPE_GENERAL, 20.5f, 20.5f);
    general->AssignUnit(AddOrdersUnit(0, 1, 10.5f, 10.5f));
    general->FollowAssignedUnits();
    EXPECT_TRUE(general->IsFollowing());
    // The end of a goal is reported by calling the hook directly; no movement has to be simulated.
    // The same flag is then cleared through the explicit stop, and both ways must allow a new
    // start.
    general->OnPopGoal(AI::Goal(AI::Goal::GOTO_POS));
    EXPECT_FALSE(general->IsFollowing());
    general->FollowAssignedUnits();
    EXPECT_TRUE(general->IsFollowing());
    general->StopFollowingAssignedUnits();
    EXPECT_FALSE(general->IsFollowing());
    general->FollowAssignedUnits();
    EXPECT_TRUE(general->IsFollowing());
}

TEST_F(GeneralUnitTest, InGameModeOneHisArmourIsFiveTimesTheSoldiers) {
    C_RTSGeneralUnit* general = AddOrdersUnit<C_RTSGeneralUnit>(0, UNIT_TYPE_GENERAL, 20.5f, 20.5f);
    // Gives the general's record some armour. With 0 the factor of five could not be seen, as 0 *
    // 5 is still 0.
    records.back().blindaje = 12.0f;
    C_Config* config = C_Config::GetInstancePtr();
    // The configuration is shared by the whole program, so the mode is saved here and put back at
    // the end.
    const int before = config->gameMode;
    const struct {
        int mode;
        float factor;
    } cases[] = {{0, 1.0f}, {1, 5.0f}, {2, 1.0f}};
    config->gameMode = 0;
    // Taken in mode 0 as the yardstick, so the table holds factors and not armour values. Mode 2
    // is there to show that the bonus belongs to mode 1 alone and not to all modes above 0.
    const float plain = general->GetArmour();
    EXPECT_GT(plain, 0.0f);
    for (const auto& c : cases) {
        config->gameMode = c.mode;
        EXPECT_FLOAT_EQ(general->GetArmour(), plain * c.factor) << c.mode;
    }
    config->gameMode = before;
}

// Behind his units: their centre less FOLLOW_UNITS_DISTANCE (20) along their facing (+z).
TEST_F(GeneralUnitTest, WhenTheTimerFiresHeHeadsForAPointBehindHisUnits) {
    // He starts far from his units, so that he has a way to go when the timer fires.
    C_RTSGeneralUnit* general = AddOrdersUnit<C_RTSGeneralUnit>(0, UNIT_TYPE_GENERAL, 90.5f, 90.5f);
    general->AssignUnits({AddOrdersUnit(0, 1, 40.5f, 60.5f), AddOrdersUnit(0, 1, 44.5f, 60.5f)});
    // Brings the group's centre and facing up to date, since the point to head for is worked out
    // from them.
    general->GetCommandGroup().RefreshGroup();
    general->FollowAssignedUnits();
    // One step of 1000 is too short for the timer; the next brings the sum to 2100 and sets him
    // moving.
    general->Control(1000);
    EXPECT_FALSE(general->IsOnTheMove());
    general->Control(1100);
    EXPECT_TRUE(general->IsOnTheMove());
    // The units' centre is (42.5, 60.5). Taking 20 off z gives (42.5, 40.5), which lies in cell
    // (42, 40).
    EXPECT_EQ(general->GetRequestedCell(), (T_MpPto{42, 40}));
}

TEST_F(GeneralUnitTest, InANetworkGameHisRetreatDoesNothing) {
    C_RTSGeneralUnit* general = AddOrdersUnit<C_RTSGeneralUnit>(0, UNIT_TYPE_GENERAL, 20.5f, 20.5f);
    C_RTSBaseUnit* a = AddOrdersUnit(0, 1, 10.5f, 10.5f);
    C_RTSBaseUnit* b = AddOrdersUnit(0, 1, 14.5f, 12.5f);
    general->AssignUnits({a, b});
    C_Config* config = C_Config::GetInstancePtr();
    // Saved and put back because other tests read the same configuration.
    const bool before = config->NETCONNECT;
    config->NETCONNECT = true;
    EXPECT_FALSE(general->Retreat());
    config->NETCONNECT = before;
    EXPECT_EQ(a->GetOrder(), nullptr);
    // Neither the units nor the command group may have received an order: the refusal must come
    // before any are handed out.
    EXPECT_EQ(general->GetCommandGroup().GetAIModel()->GetOrderCount(), 0u);
    // Outside one his units are sent back with him, keeping their places.
    general->Retreat();
    ASSERT_NE(a->GetOrder(), nullptr);
    EXPECT_EQ(a->GetOrder()->type, AI::Order::TACTICAL_GROUP_RETREAT);
    // The command group gets an order of its own besides those of its units.
    ASSERT_NE(general->GetCommandGroup().GetAIModel()->GetFrontOrder(), nullptr);
}

TEST_F(GeneralUnitTest, AFormationNeedsTwoAssignedUnitsAndAnArmy) {
    C_RTSGeneralUnit* general = AddOrdersUnit<C_RTSGeneralUnit>(0, UNIT_TYPE_GENERAL, 20.5f, 20.5f);
    C_RTSBaseUnit* a = AddOrdersUnit(0, 1, 10.5f, 10.5f);
    C_RTSBaseUnit* b = AddOrdersUnit(0, 1, 14.5f, 12.5f);
    general->AssignUnit(a);
    // One unit is too few. The call returns null and leaves the unit where it was, as the count of
    // loose units shows.
    EXPECT_EQ(general->CreateFormation(0, 1.0f, {0.0f, 0.0f, 1.0f}, {a->GetId()}), nullptr);
    EXPECT_EQ(general->GetUnitOutOfFormationCount(), 1);
    general->AssignUnit(b);
    // Only his own units join: an outsider named in the list stays out.
    C_RTSBaseUnit* outsider = AddOrdersUnit(0, 1, 30.5f, 12.5f);
    const std::shared_ptr<RTSCompoundGroup> formation =
        general->CreateFormation(1, 1.0f, {0.0f, 0.0f, 1.0f}, {a->GetId(), b->GetId(), outsider->GetId()});
    ASSERT_NE(formation, nullptr);
    // The members come out in the order of the list, with the outsider left out and still without
    // a general.
    EXPECT_EQ(formation->GetReachableUnits(), (std::vector<int>{a->GetId(), b->GetId()}));
    // Both units have moved into the formation, so none is loose, yet the general still counts
    // two.
    EXPECT_EQ(general->GetUnitOutOfFormationCount(), 0);
    EXPECT_EQ(general->GetUnitCount(), 2);
    EXPECT_EQ(GeneralOf(outsider), -1);
    // Without an army nothing changes.
    general->SetArmy(nullptr);
    EXPECT_EQ(general->CreateFormation(0, 1.0f, {0.0f, 0.0f, 1.0f}, {a->GetId()}), nullptr);
}

TEST_F(GeneralUnitTest, SelectingAGeneralSelectsHisUnitsFormationsIncluded) {
    C_RTSGeneralUnit* general = AddOrdersUnit<C_RTSGeneralUnit>(0, UNIT_TYPE_GENERAL, 20.5f, 20.5f);
    C_RTSBaseUnit* a = AddOrdersUnit(0, 1, 10.5f, 10.5f);
    C_RTSBaseUnit* b = AddOrdersUnit(0, 1, 14.5f, 12.5f);
    C_RTSBaseUnit* c = AddOrdersUnit(0, 1, 16.5f, 12.5f);
    general->AssignUnits({a, b, c});
    // Puts b and c in a formation and leaves a loose, so that the selection has to reach both
    // kinds of unit.
    ASSERT_NE(general->CreateFormation(0, 1.0f, {0.0f, 0.0f, 1.0f}, {b->GetId(), c->GetId()}), nullptr);
    general->Select();
    // The cast gives the list a single element type; without it the compiler could not deduce one
    // from a general and base units.
    for (const C_RTSBaseUnit* unit : {static_cast<C_RTSBaseUnit*>(general), a, b, c}) EXPECT_TRUE(unit->IsSelected());
    general->Deselect();
    for (const C_RTSBaseUnit* unit : {static_cast<C_RTSBaseUnit*>(general), a, b, c}) EXPECT_FALSE(unit->IsSelected());
    // Dead, he selects nobody.
    ASSERT_TRUE(general->Destroy(false));
    // His death released his units, so one is assigned again. Otherwise the last check would hold
    // merely because he had nobody to select.
    general->AssignUnit(a);
    general->Select();
    EXPECT_FALSE(a->IsSelected());
}

// Boarding a truck he takes it and its passengers without a general; another general's man stays.
TEST_F(GeneralUnitTest, AGeneralTakesHisTransportAndItsFreePassengers) {
    C_RTSGeneralUnit* general = AddOrdersUnit<C_RTSGeneralUnit>(0, UNIT_TYPE_GENERAL, 20.5f, 20.5f);
    C_RTSGeneralUnit* other = AddOrdersUnit<C_RTSGeneralUnit>(0, UNIT_TYPE_GENERAL, 40.5f, 20.5f);
    auto* truck = AddOrdersUnit<C_RTSTransportVehicleUnit>(0, 25, 30.5f, 30.5f);
    C_RTSBaseUnit* free = AddOrdersUnit(0, 1, 10.5f, 10.5f);
    C_RTSBaseUnit* taken = AddOrdersUnit(0, 1, 14.5f, 12.5f);
    // This man belongs to the other general before boarding, which makes him the passenger who
    // must not change hands.
    other->AssignUnit(taken);
    // The others are aboard before him: a truck that has a general gives him whoever boards later.
    for (C_RTSBaseUnit* unit : {free, taken, static_cast<C_RTSBaseUnit*>(general)})
        ASSERT_GE(truck->GetSeats().AddPassenger(unit->GetId()), 0);
    // The transport is set first, because taking the passengers starts from the vehicle the
    // general is in.
    general->SetTransportId(truck->GetId());
    general->TakeTransportPassengers();
    EXPECT_EQ(GeneralOf(truck), general->GetId());
    EXPECT_EQ(GeneralOf(free), general->GetId());
    EXPECT_EQ(GeneralOf(taken), other->GetId());
    EXPECT_EQ(GeneralOf(general), -1);
    // The two are the truck and the free man. The general rides along but does not count among his
    // own units.
    EXPECT_EQ(general->GetUnitCount(), 2);
}

// A unit told to join a general goes through him: his command group holds it, and joining another
// general moves it there.
TEST_F(GeneralUnitTest, AUnitAssignedToAGeneralJoinsHisCommandGroup) {
    C_RTSGeneralUnit* first = AddOrdersUnit<C_RTSGeneralUnit>(0, UNIT_TYPE_GENERAL, 20.5f, 20.5f);
    C_RTSGeneralUnit* second = AddOrdersUnit<C_RTSGeneralUnit>(0, UNIT_TYPE_GENERAL, 40.5f, 20.5f);
    auto* soldier = dynamic_cast<C_RTSTerrainUnit*>(AddOrdersUnit(0, 1, 10.5f, 10.5f));
    ASSERT_NE(soldier, nullptr);
    auto brain = std::make_unique<GeneralGoalModel>(*soldier);
    // The soldier owns the model after the move, so this plain pointer is good only as long as he
    // keeps that model.
    GeneralGoalModel* goals = brain.get();
    soldier->SetAIModel(std::move(brain));
    // AssignToGeneral takes the general from the object of the current goal, so the goal has to be
    // pushed before the call.
    goals->PushObjectGoal(AI::Goal::GOTO_POS, first);
    EXPECT_TRUE(soldier->AssignToGeneral());
    EXPECT_EQ(first->GetUnitCount(), 1);
    EXPECT_TRUE(first->GetCommandGroup().HasUnit(soldier->GetId()));
    // Pushed on top of the first goal, which is not removed, so the newer one must decide.
    goals->PushObjectGoal(AI::Goal::GOTO_POS, second);
    EXPECT_TRUE(soldier->AssignToGeneral());
    // Joining the second general takes the soldier off the first one's list, so he is never
    // counted twice.
    EXPECT_EQ(first->GetUnitCount(), 0);
    EXPECT_EQ(second->GetUnitCount(), 1);
    EXPECT_EQ(GeneralOf(soldier), second->GetId());
    EXPECT_TRUE(soldier->RemoveFromGeneral());
    EXPECT_EQ(second->GetUnitCount(), 0);
    EXPECT_EQ(GeneralOf(soldier), -1);
    // A goal naming no general assigns nothing.
    goals->PushObjectGoal(AI::Goal::GOTO_POS, soldier);
    EXPECT_FALSE(soldier->AssignToGeneral());
}

// A soldier who dies leaves his general's list, in a formation of the general's or not: the
// general counts and centres on the living only.
TEST_F(GeneralUnitTest, ADeadSoldierLeavesHisGeneralsList) {
    C_RTSGeneralUnit* general = AddOrdersUnit<C_RTSGeneralUnit>(0, UNIT_TYPE_GENERAL, 20.5f, 20.5f);
    C_RTSBaseUnit* a = AddOrdersUnit(0, 1, 10.5f, 10.5f);
    C_RTSBaseUnit* b = AddOrdersUnit(0, 1, 14.5f, 12.5f);
    C_RTSBaseUnit* c = AddOrdersUnit(0, 1, 16.5f, 12.5f);
    C_RTSBaseUnit* d = AddOrdersUnit(0, 1, 18.5f, 12.5f);
    general->AssignUnits({a, b, c, d});
    auto formation = std::make_shared<RTSCompoundGroup>(-1, manager->GetArmy(0));
    // Moves c and d into a formation, which leaves a and b loose. One unit of each kind dies
    // below, so both ways out of the list are tested.
    for (C_RTSBaseUnit* unit : {c, d}) {
        general->GetCommandGroup().RemoveUnit(unit->GetId());
        formation->RTSUnitGroup::AddUnit(unit);
    }
    general->GetCommandGroup().AddGroup(formation);
    ASSERT_EQ(general->GetUnitCount(), 4);
    ASSERT_TRUE(a->Destroy(false));
    ASSERT_TRUE(c->Destroy(false));
    // Counted without a control step in between: the dead leave at once, and b and d remain.
    EXPECT_EQ(general->GetUnitCount(), 2);
    EXPECT_FALSE(general->GetCommandGroup().HasUnit(a->GetId()));
    EXPECT_FALSE(formation->HasUnit(c->GetId()));
    EXPECT_TRUE(general->GetCommandGroup().HasUnit(b->GetId()));
    // The formation still holds its last member here, because it is only looked over in a control
    // step and none has run.
    EXPECT_TRUE(formation->HasUnit(d->GetId()));
    // The link is cut on both sides: the dead soldier keeps no group in his own list either.
    EXPECT_TRUE(dynamic_cast<C_RTSTerrainUnit*>(a)->GetGroups().empty());
}

}  // namespace
