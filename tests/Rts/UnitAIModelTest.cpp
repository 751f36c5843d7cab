// The basic AI model every unit gets: queued orders become walks and attacks, an idle unit goes
// after the nearest enemy in range, the event filter, and the factory that replaces the model.
#include <gtest/gtest.h>

#include "Rts/CampaignUnits.h"
#include "UnitSpineTestSupport.h"

namespace {

using namespace unitspinetest;

// Follows orders through a unit's AI model: SetOrder queues them, the model's next update takes
// one and turns it into a goal, and the goal drives the walk or gives the main weapon its enemy.
// Tests call UpdateAI when only the model should think, and run manager frames when movement or
// the search for enemies is needed too. Events are posted by hand where the reaction to one is the
// point. The last tests need no units: they pin the defaults, numbers, names and classes of the
// order, goal and event types.
class UnitAIModelTest : public UnitSpineFixture {
protected:
    // Frames of the manager: units step, their controllers scan, their models think.
    void AIModelFrames(int count, std::uint32_t ms = 100) {
        // The battle clock does not advance by itself here, so it is moved on before each Control
        // by the same time that Control is given. 60 frames at the default 100 ms are 6 seconds of
        // battle.
        for (int i = 0; i < count; ++i) {
            manager->SetBattleTime(manager->GetBattleTime() + ms);
            manager->Control(ms);
        }
    }
};

// One frame is enough to take the order off the queue and make it the current goal. After that
// GetOrder is null although the unit is still walking, so an empty queue does not mean an idle
// unit.
TEST_F(UnitAIModelTest, AGotoOrderWalksTheUnitThereAndEndsItsGoal) {
    C_RTSBaseUnit* unit = SpineAddUnit(0, kSpineRifleModel, 10.5f, 10.5f);
    AI::Order order(AI::Order::GOTO_POS);
    order.pos3D = {20.5f, 0.0f, 10.5f};
    unit->SetOrder(order);
    EXPECT_EQ(unit->GetAIModel()->GetOrderCount(), 1u);
    ASSERT_NE(unit->GetOrder(), nullptr);
    EXPECT_EQ(unit->GetOrder()->type, AI::Order::GOTO_POS);
    AIModelFrames(1);
    EXPECT_EQ(unit->GetOrder(), nullptr);
    EXPECT_EQ(unit->GetAIModel()->GetCurrentGoalType(), AI::Goal::GOTO_POS);
    // Ten metres in about 6 seconds: a rifleman slower than roughly 1.7 m/s would not be there
    // yet.
    AIModelFrames(60);
    // A soldier arrives within 0.2 m.
    EXPECT_NEAR(unit->GetPositionVector().x, 20.5f, 0.2f);
    EXPECT_FALSE(unit->IsMoving());
    EXPECT_FALSE(unit->GetAIModel()->HasGoals());
}

TEST_F(UnitAIModelTest, AnOrderReplacesThePendingOnesUnlessEnqueued) {
    C_RTSBaseUnit* unit = SpineAddUnit(0, kSpineRifleModel, 10.5f, 10.5f);
    AI::Order first(AI::Order::GOTO_POS), second(AI::Order::GOTO_POS), third(AI::Order::GOTO_POS);
    // Only the incoming order's own flag counts. The second is added behind the first, giving 2;
    // the third, without the flag, clears both and stands alone. No frame runs in between, so
    // nothing is taken off the queue meanwhile.
    second.enqueue = true;
    unit->SetOrder(first);
    unit->SetOrder(second);
    EXPECT_EQ(unit->GetAIModel()->GetOrderCount(), 2u);
    unit->SetOrder(third);
    EXPECT_EQ(unit->GetAIModel()->GetOrderCount(), 1u);
    unit->GetAIModel()->ClearGoalsAndQueues();
    EXPECT_EQ(unit->GetOrder(), nullptr);
}

TEST_F(UnitAIModelTest, AnAttackOrderHandsTheTargetToTheMainWeapon) {
    C_RTSBaseUnit* unit = SpineAddUnit(0, kSpineRifleModel, 10.5f, 10.5f);
    C_RTSBaseUnit* enemy = SpineAddUnit(1, kSpineRifleModel, 45.5f, 10.5f);
    AI::Order order(AI::Order::ATTACK_UNIT);
    order.object = enemy;
    unit->SetOrder(order);
    // Updates the model alone, without a manager frame, so the weapon's enemy comes from the order
    // and not from a scan.
    unit->UpdateAI(false);
    EXPECT_EQ(unit->GetMEC().GetEnemy(0), enemy);
    EXPECT_EQ(unit->GetAIModel()->GetCurrentGoalType(), AI::Goal::ATTACK_UNIT);
    // The target dies: the goal ends.
    enemy->ModifyLife(-200.0f);
    unit->UpdateAI(false);
    EXPECT_NE(unit->GetAIModel()->GetCurrentGoalType(), AI::Goal::ATTACK_UNIT);
}

TEST_F(UnitAIModelTest, AnIdleUnitGoesAfterTheNearestEnemyInRange) {
    // The enemies stand 30, 25 and 190 m away. The nearest is added second, so picking the first
    // or the last in the list would fail.
    C_RTSBaseUnit* unit = SpineAddUnit(0, kSpineRifleModel, 10.5f, 10.5f);
    SpineAddUnit(1, kSpineRifleModel, 40.5f, 10.5f);
    C_RTSBaseUnit* nearest = SpineAddUnit(1, kSpineRifleModel, 10.5f, 35.5f);
    SpineAddUnit(1, kSpineRifleModel, 200.5f, 10.5f);
    // The unit has no order; the target has to come from the controllers' scan, which the model
    // then turns into an attack goal.
    AIModelFrames(3);
    EXPECT_EQ(unit->GetMEC().GetEnemy(0), nearest);
    EXPECT_EQ(unit->GetAIModel()->GetCurrentGoalType(), AI::Goal::ATTACK_UNIT);
}

// An aircraft (here a transport seen for the soldier it carries) is no target for a soldier whose
// weapons cannot reach aircraft, and nothing on the ground goes after one.
TEST_F(UnitAIModelTest, AGroundUnitNeitherPicksNorChasesAnAircraft) {
    C_RTSBaseUnit* unit = SpineAddUnit(0, kSpineRifleModel, 10.5f, 10.5f);
    C_RTSBaseUnit* aircraft = SpineAddUnit(1, kSpineAircraftModel, 10.5f, 16.5f);
    C_RTSBaseUnit* rider = SpineAddUnit(1, kSpineRifleModel, 10.5f, 16.5f);
    ASSERT_TRUE(unit && aircraft && rider);
    // The rider stands at the same spot, 6 m from the soldier, but is carried. The null enemy
    // expected below therefore covers him as well as the aircraft.
    aircraft->AddPassenger(rider);
    rider->SetState(kCarriedParatrooperState);
    AIModelFrames(3);
    EXPECT_EQ(unit->GetMEC().GetEnemy(0), nullptr) << "only an aircraft in sight: no target";
    EXPECT_FALSE(unit->IsOnTheMove());
    // At 30 m this enemy is five times as far off as the aircraft, which shows that the choice is
    // by what can be hit and not by distance alone.
    C_RTSBaseUnit* ground = SpineAddUnit(1, kSpineRifleModel, 10.5f, 40.5f);
    AIModelFrames(3);
    EXPECT_EQ(unit->GetMEC().GetEnemy(0), ground) << "the enemy on the ground, though further";
    // Ordered at the aircraft out of reach, with a weapon that may fire at it: the soldier stands.
    CFixedDataManager::GetInstancePtr()->GetWeaponData(kSpineRifleWeapon)->VSaviones = 0.5f;
    // The soldier is still busy with the ground enemy from the step above; the new order should
    // start from an idle model.
    unit->GetAIModel()->ClearGoalsAndQueues();
    // Thirty metres beyond the rifle's range, measured from the soldier's z of 10.5.
    aircraft->SetPosition({10.5f, 0.0f, 10.5f + kSpineRifleRange + 30.0f});
    AI::Order order(AI::Order::ATTACK_UNIT);
    order.object = aircraft;
    unit->SetOrder(order);
    AIModelFrames(1);
    ASSERT_EQ(unit->GetAIModel()->GetCurrentGoalType(), AI::Goal::ATTACK_UNIT);
    // As the weapon's controller tells it when the target is out of reach.
    AI::Event outOfRange(AI::Event::ENEMY_OUT_OF_RANGE, unit);
    outOfRange.object = aircraft;
    outOfRange.number = 0.0f;
    unit->PostEvent(outOfRange);
    AIModelFrames(4);
    // Neither of the two goals that would bring the soldier closer may follow, and he must not be
    // walking either.
    EXPECT_NE(unit->GetAIModel()->GetCurrentGoalType(), AI::Goal::APPROACH_ENEMY);
    EXPECT_NE(unit->GetAIModel()->GetCurrentGoalType(), AI::Goal::CHASE_ENEMY);
    EXPECT_FALSE(unit->IsOnTheMove());
}

// PostEvent tells by its result whether the model took the event. At zero life the filter refuses
// a life level change and still lets the death through.
TEST_F(UnitAIModelTest, ADestroyedUnitsModelHearsOnlyOfItsDeath) {
    C_RTSBaseUnit* unit = SpineAddUnit(0, kSpineRifleModel, 10.5f, 10.5f);
    unit->SetLife(0.0f);
    EXPECT_FALSE(unit->GetAIModel()->PostEvent(AI::Event(AI::Event::LIFE_LEVEL_CHANGE, unit)));
    EXPECT_TRUE(unit->GetAIModel()->PostEvent(AI::Event(AI::Event::DEATH, unit)));
}

TEST_F(UnitAIModelTest, TheFactoryHookGivesNewUnitsAnotherModel) {
    // Replaces the thinking with a counter, so that the test can see that UpdateAI reaches the
    // installed model, and does so once per call.
    class SpineQuietModel : public AI::UnitAIModel {
    public:
        using AI::UnitAIModel::UnitAIModel;
        void Update(bool) override { ++updates; }
        int updates = 0;
    };
    // The factory is not tied to a unit but holds for those created after this call, so it has to
    // be set before the unit is added.
    AI::SetUnitAIModelFactory([](C_RTSBaseUnit& unit) { return std::make_unique<SpineQuietModel>(unit); });
    C_RTSBaseUnit* unit = SpineAddUnit(0, kSpineRifleModel, 10.5f, 10.5f);
    // The cast yields null if the unit was given a model of another class.
    auto* model = dynamic_cast<SpineQuietModel*>(unit->GetAIModel());
    ASSERT_NE(model, nullptr);
    unit->UpdateAI(false);
    EXPECT_EQ(model->updates, 1);
    // Null brings back the basic model. Without this, units created later would still get the
    // quiet model and never act.
    AI::SetUnitAIModelFactory(nullptr);
    EXPECT_NE(dynamic_cast<AI::BasicUnitAIModel*>(SpineAddUnit(0, kSpineRifleModel, 12.5f, 10.5f)->GetAIModel()), nullptr);
}

TEST_F(UnitAIModelTest, TheRecordsStartWithNoNumberAndNoPosition) {
    const AI::Order order;
    // This is -2 to the power of 31, which a float holds exactly, so the comparison needs no
    // tolerance.
    EXPECT_EQ(order.number, -2147483648.0f);
    EXPECT_EQ(order.pos3D, (vector3<float>{-1.0f, -1.0f, -1.0f}));
    EXPECT_FALSE(order.object.IsSet());
    const AI::Goal goal;
    EXPECT_EQ(goal.number, AI::kNoNumber);
    EXPECT_TRUE(AI::Goal::IsAttackGoal(AI::Goal::LAUNCH_BULLET));
    EXPECT_TRUE(AI::Goal::IsMovementGoal(AI::Goal::RETREAT));
    EXPECT_FALSE(AI::Goal::IsAttackGoal(AI::Goal::GOTO_POS));
}

// The three lists number their types from 0 in one order; the names read back as spelled.
TEST_F(UnitAIModelTest, TheTypeListsKeepTheirNumbersAndNames) {
    // Each row carries the text function of its own list, because the lists share names and
    // numbers: SUPPLY_UNIT is 13 as an order and 21 as a goal. A type inserted in the middle of a
    // list moves all those after it and fails the rows behind it. The rows with the count values
    // check that one past the end reads as UNKNOWN.
    const struct {
        std::int32_t type;
        const char* (*toText)(std::int32_t);
        const char* name;
        std::int32_t number;
    } cases[] = {
        {AI::Order::NO_ORDER, &AI::OrderTypeToText, "NO_ORDER", 0},
        {AI::Order::SUPPLY_UNIT, &AI::OrderTypeToText, "SUPPLY_UNIT", 13},
        {AI::Order::GET_OFF_UNITS, &AI::OrderTypeToText, "GET_OFF_UNITS", 18},
        {AI::Order::LOAD_CANNON, &AI::OrderTypeToText, "LOAD_CANNON", 22},
        {AI::Order::LAY_MINE_FIELD, &AI::OrderTypeToText, "LAY_MINE_FIELD", 25},
        {AI::Order::ASSIGN_TO_GENERAL, &AI::OrderTypeToText, "ASSIGN_TO_GENERAL", 28},
        {AI::Order::TAKE_OFF, &AI::OrderTypeToText, "TAKE_OFF", 30},
        {AI::Order::DROP_PARATROOPERS, &AI::OrderTypeToText, "DROP_PARATROOPERS", 31},
        {AI::Order::TELEPORT, &AI::OrderTypeToText, "TELEPORT", 35},
        {AI::Goal::APPROACH_ENEMY, &AI::GoalTypeToText, "APPROACH_ENEMY", 5},
        {AI::Goal::CHASE_ENEMY, &AI::GoalTypeToText, "CHASE_ENEMY", 6},
        {AI::Goal::LAUNCH_BULLET, &AI::GoalTypeToText, "LAUNCH_BULLET", 15},
        {AI::Goal::SUPPLY_UNIT, &AI::GoalTypeToText, "SUPPLY_UNIT", 21},
        {AI::Goal::APPROACH_INTERACTION, &AI::GoalTypeToText, "APPROACH_INTERACTION", 22},
        {AI::Goal::GET_ON_TRANSPORT, &AI::GoalTypeToText, "GET_ON_TRANSPORT", 27},
        {AI::Goal::LAY_MINE, &AI::GoalTypeToText, "LAY_MINE", 36},
        {AI::Goal::TAKE_OFF, &AI::GoalTypeToText, "TAKE_OFF", 40},
        {AI::Goal::DROP_PARATROOPERS, &AI::GoalTypeToText, "DROP_PARATROOPERS", 42},
        {AI::Goal::GOTO_FORMATION_POS, &AI::GoalTypeToText, "GOTO_FORMATION_POS", 45},
        {AI::Goal::TELEPORT, &AI::GoalTypeToText, "TELEPORT", 47},
        {AI::Event::STOP, &AI::EventTypeToText, "STOP", 2},
        {AI::Event::PARATROOPERS_DROPPED, &AI::EventTypeToText, "PARATROOPERS_DROPPED", 52},
        {AI::Event::FORMATION_STATE_TIME_OUT, &AI::EventTypeToText, "FORMATION_STATE_TIME_OUT", 56},
        {AI::Goal::NONE, &AI::GoalTypeToText, "NONE", -1},
        {AI::Goal::GOAL_TYPE_COUNT, &AI::GoalTypeToText, "UNKNOWN", 48},
        {AI::Order::ORDER_TYPE_COUNT, &AI::OrderTypeToText, "UNKNOWN", 36},
        {AI::Event::EVENT_TYPE_COUNT, &AI::EventTypeToText, "UNKNOWN", 57},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.type, c.number) << c.name;
        EXPECT_STREQ(c.toText(c.type), c.name) << c.number;
    }
    // Back from the names: exact and case-sensitive, one past the list otherwise.
    for (std::int32_t t = 0; t < AI::Goal::GOAL_TYPE_COUNT; ++t) EXPECT_EQ(AI::GoalTypeFromText(AI::GoalTypeToText(t)), t);
    // Going through each event and back also shows that no two share a name, since the second
    // would read back as the first.
    for (std::int32_t t = 0; t < AI::Event::EVENT_TYPE_COUNT; ++t)
        EXPECT_EQ(AI::EventTypeFromText(AI::EventTypeToText(t)), t);
    EXPECT_EQ(AI::GoalTypeFromText("take_off"), AI::Goal::GOAL_TYPE_COUNT);
    // NONE is a name in the goal list only, so as an event it is unknown. A null pointer gets the
    // same answer.
    EXPECT_EQ(AI::EventTypeFromText("NONE"), AI::Event::EVENT_TYPE_COUNT);
    EXPECT_EQ(AI::EventTypeFromText(nullptr), AI::Event::EVENT_TYPE_COUNT);
}

// The classes of the goal list: 22 movement goals, 5 attack goals, the retreats 8..10, and the
// immediate goals and orders.
TEST_F(UnitAIModelTest, TheGoalClassesFollowTheTables) {
    int movement = 0, attack = 0, retreat = 0, immediate = 0;
    // Runs from 0, so NONE at -1 is left out. Each type is put to all four questions, and the
    // counts need not add up to the 48 types. A new goal type that belongs to a class changes the
    // total below.
    for (std::int32_t t = 0; t < AI::Goal::GOAL_TYPE_COUNT; ++t) {
        movement += AI::Goal::IsMovementGoal(t) ? 1 : 0;
        attack += AI::Goal::IsAttackGoal(t) ? 1 : 0;
        retreat += AI::Goal::IsRetreatGoal(t) ? 1 : 0;
        immediate += AI::Goal::IsImmediateGoal(t) ? 1 : 0;
    }
    EXPECT_EQ(movement, 22);
    EXPECT_EQ(attack, 5);
    EXPECT_EQ(retreat, 3);
    EXPECT_EQ(immediate, 5);
    EXPECT_TRUE(AI::Goal::IsMovementGoal(AI::Goal::APPROACH_INTERACTION));
    EXPECT_FALSE(AI::Goal::IsMovementGoal(AI::Goal::HEAL_UNIT));
    EXPECT_TRUE(AI::Order::IsImmediateOrder(AI::Order::UNENTRENCH));
    EXPECT_FALSE(AI::Order::IsImmediateOrder(AI::Order::GOTO_POS));
    AI::Goal goal(AI::Goal::GOTO_POS);
    EXPECT_FALSE(goal.HasPosition());
    // With x and z set, a y of -1 still means no position. Ground level has to be given as 0, as
    // the move order in the first test does.
    goal.pos3D = {3.0f, -1.0f, 2.0f};
    EXPECT_FALSE(goal.HasPosition());
    goal.pos3D.y = 0.0f;
    EXPECT_TRUE(goal.HasPosition());
}

}  // namespace
