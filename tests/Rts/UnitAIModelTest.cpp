// The basic AI model every unit gets: queued orders become walks and attacks, an idle unit goes
// after the nearest enemy in range, the event filter, and the factory that replaces the model.
#include <gtest/gtest.h>

#include "UnitSpineTestSupport.h"

namespace {

using namespace unitspinetest;

class UnitAIModelTest : public UnitSpineFixture {
protected:
    // Frames of the manager: units step, their controllers scan, their models think.
    void AIModelFrames(int count, std::uint32_t ms = 100) {
        for (int i = 0; i < count; ++i) {
            manager->SetBattleTime(manager->GetBattleTime() + ms);
            manager->Control(ms);
        }
    }
};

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
    AIModelFrames(60);
    // A soldier arrives within 0.2 m.
    EXPECT_NEAR(unit->GetPositionVector().x, 20.5f, 0.2f);
    EXPECT_FALSE(unit->IsMoving());
    EXPECT_FALSE(unit->GetAIModel()->HasGoals());
}

TEST_F(UnitAIModelTest, AnOrderReplacesThePendingOnesUnlessEnqueued) {
    C_RTSBaseUnit* unit = SpineAddUnit(0, kSpineRifleModel, 10.5f, 10.5f);
    AI::Order first(AI::Order::GOTO_POS), second(AI::Order::GOTO_POS), third(AI::Order::GOTO_POS);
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
    unit->UpdateAI(false);
    EXPECT_EQ(unit->GetMEC().GetEnemy(0), enemy);
    EXPECT_EQ(unit->GetAIModel()->GetCurrentGoalType(), AI::Goal::ATTACK_UNIT);
    // The target dies: the goal ends.
    enemy->ModifyLife(-200.0f);
    unit->UpdateAI(false);
    EXPECT_NE(unit->GetAIModel()->GetCurrentGoalType(), AI::Goal::ATTACK_UNIT);
}

TEST_F(UnitAIModelTest, AnIdleUnitGoesAfterTheNearestEnemyInRange) {
    C_RTSBaseUnit* unit = SpineAddUnit(0, kSpineRifleModel, 10.5f, 10.5f);
    SpineAddUnit(1, kSpineRifleModel, 40.5f, 10.5f);
    C_RTSBaseUnit* nearest = SpineAddUnit(1, kSpineRifleModel, 10.5f, 35.5f);
    SpineAddUnit(1, kSpineRifleModel, 200.5f, 10.5f);
    AIModelFrames(3);
    EXPECT_EQ(unit->GetMEC().GetEnemy(0), nearest);
    EXPECT_EQ(unit->GetAIModel()->GetCurrentGoalType(), AI::Goal::ATTACK_UNIT);
}

TEST_F(UnitAIModelTest, ADestroyedUnitsModelHearsOnlyOfItsDeath) {
    C_RTSBaseUnit* unit = SpineAddUnit(0, kSpineRifleModel, 10.5f, 10.5f);
    unit->SetLife(0.0f);
    EXPECT_FALSE(unit->GetAIModel()->PostEvent(AI::Event(AI::Event::LIFE_LEVEL_CHANGE, unit)));
    EXPECT_TRUE(unit->GetAIModel()->PostEvent(AI::Event(AI::Event::DEATH, unit)));
}

TEST_F(UnitAIModelTest, TheFactoryHookGivesNewUnitsAnotherModel) {
    class SpineQuietModel : public AI::UnitAIModel {
    public:
        using AI::UnitAIModel::UnitAIModel;
        void Update(bool) override { ++updates; }
        int updates = 0;
    };
    AI::SetUnitAIModelFactory([](C_RTSBaseUnit& unit) { return std::make_unique<SpineQuietModel>(unit); });
    C_RTSBaseUnit* unit = SpineAddUnit(0, kSpineRifleModel, 10.5f, 10.5f);
    auto* model = dynamic_cast<SpineQuietModel*>(unit->GetAIModel());
    ASSERT_NE(model, nullptr);
    unit->UpdateAI(false);
    EXPECT_EQ(model->updates, 1);
    AI::SetUnitAIModelFactory(nullptr);
    EXPECT_NE(dynamic_cast<AI::BasicUnitAIModel*>(SpineAddUnit(0, kSpineRifleModel, 12.5f, 10.5f)->GetAIModel()), nullptr);
}

TEST_F(UnitAIModelTest, TheRecordsStartWithNoNumberAndNoPosition) {
    const AI::Order order;
    EXPECT_EQ(order.number, -2147483648.0f);
    EXPECT_EQ(order.pos3D, (vector3<float>{-1.0f, -1.0f, -1.0f}));
    EXPECT_FALSE(order.object.IsSet());
    const AI::Goal goal;
    EXPECT_EQ(goal.number, AI::kNoNumber);
    EXPECT_TRUE(AI::Goal::IsAttackGoal(AI::Goal::LAUNCH_BULLET));
    EXPECT_TRUE(AI::Goal::IsMovementGoal(AI::Goal::RETREAT));
    EXPECT_FALSE(AI::Goal::IsAttackGoal(AI::Goal::GOTO_POS));
}

}  // namespace
