/*
 * Tests what happens between SetOrder on a unit and the order landing in the queue of its AI
 * model: the change into a teleport during placement, the refusals, and the detour through the
 * server in a network game. Deaths by damage and the choice of a weapon for an attack goal are
 * covered as well. The outcome hangs on two global settings, the timer's context and the installed
 * network, which the fixture sets before each test and puts back after it. The recorder starts as
 * single play, so a test that needs a client or a server sets its flags first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "Rts/Orders.h"
#include "Rts/UnitAIModel.h"
#include "Rts/UnitNetwork.h"
#include "Services/GameTimer.h"
#include "UnitOrdersTestSupport.h"

namespace {

// A model the test can put goals on; it thinks of nothing itself.
class UnitOrdersTestModel : public AI::UnitAIModel {
public:
    explicit UnitOrdersTestModel(C_RTSBaseUnit& unit) : UnitAIModel(unit) {}
    // An update leaves the goals alone, so a retreat pushed by a test cannot be replaced by the
    // model's own thinking.
    void Update(bool busy) override { (void)busy; }
    void Push(std::int32_t goalType) { PushGoal(AI::Goal(goalType)); }
};

// Records the network traffic of orders and deaths.
class UnitOrdersNetRecorder : public IRTSUnitNetwork {
public:
    bool IsNetworkGame() const override { return network; }
    bool IsServer() const override { return server; }
    // Orders are cut down to (unit id, order type), which is enough to tell a TELEPORT from the
    // GOTO_POS it was made of.
    void SendUnitOrder(int objectId, const AI::Order& order) override { sent.emplace_back(objectId, order.type); }
    void StoreOrderDuringPositioning(int objectId, const AI::Order& order) override {
        stored.emplace_back(objectId, order.type);
    }
    void SendUnitDeath(int objectId) override { deaths.push_back(objectId); }

    bool network = false;
    bool server = false;
    std::vector<std::pair<int, int>> sent, stored;
    std::vector<int> deaths;
};

class UnitOrdersTest : public unitorderstest::UnitOrdersFixture {
protected:
    void SetUp() override {
        UnitOrdersFixture::SetUp();
        InitGameTimer();
        SetTimeContext(TIME_CONTEXT_BATTLE);
        RTSUnitNetwork::SetNetwork(&net);
    }
    void TearDown() override {
        RTSUnitNetwork::SetNetwork(nullptr);
        // Tests leave the clock in a placement context; as it is global, it would carry over into
        // whatever runs next.
        SetTimeContext(TIME_CONTEXT_BATTLE);
        UnitOrdersFixture::TearDown();
    }
    // In battle this order is queued as GOTO_POS, in a placement context as TELEPORT, and the type
    // read back shows which path it took.
    static AI::Order UnitOrdersMove() { return MakeMoveOrder({50.5f, 0.0f, 50.5f}, {0.0f, 0.0f, 0.0f}); }
    static std::size_t UnitOrdersQueued(const C_RTSBaseUnit* unit) { return unit->GetAIModel()->GetOrderCount(); }

    UnitOrdersNetRecorder net;
};

TEST_F(UnitOrdersTest, DuringPlacementASoldierIsTeleportedAndAnAircraftRefuses) {
    C_RTSBaseUnit* soldier = AddOrdersUnit(0, 1, 10.5f, 10.5f);
    C_RTSAirUnit* aircraft = AddOrdersUnit<C_RTSAirUnit>(0, 27, 20.5f, 10.5f);
    for (int context : {TIME_CONTEXT_PRESENTATION, TIME_CONTEXT_PRESENTATION2, TIME_CONTEXT_LOADING}) {
        SCOPED_TRACE(context);
        SetTimeContext(context);
        soldier->GetAIModel()->ClearGoalsAndQueues();
        AI::Order order = UnitOrdersMove();
        // Delay and enqueue are set on purpose: the change into a teleport has to drop both and
        // keep the position.
        order.maxDelay = 500;
        order.enqueue = true;
        soldier->SetOrder(order);
        ASSERT_NE(soldier->GetOrder(), nullptr);
        EXPECT_EQ(soldier->GetOrder()->type, AI::Order::TELEPORT);
        EXPECT_EQ(soldier->GetOrder()->maxDelay, 0);
        EXPECT_FALSE(soldier->GetOrder()->enqueue);
        EXPECT_FLOAT_EQ(soldier->GetOrder()->pos3D.x, 50.5f);
        aircraft->SetOrder(UnitOrdersMove());
        EXPECT_EQ(aircraft->GetOrder(), nullptr);
        // Waiting for an event means nothing before the battle.
        soldier->GetAIModel()->ClearGoalsAndQueues();
        soldier->SetOrder(AI::Order(AI::Order::WAIT_FOR_EVENT));
        EXPECT_EQ(soldier->GetOrder(), nullptr);
    }
    SetTimeContext(TIME_CONTEXT_BATTLE);
    soldier->SetOrder(UnitOrdersMove());
    EXPECT_EQ(soldier->GetOrder()->type, AI::Order::GOTO_POS);
    // The aircraft that refused in all three contexts takes the same order now; only the time
    // context has changed.
    aircraft->SetOrder(UnitOrdersMove());
    EXPECT_NE(aircraft->GetOrder(), nullptr);
}

TEST_F(UnitOrdersTest, ARetreatingUnitTakesOrdersOnlyAboveMorale10) {
    C_RTSBaseUnit* soldier = AddOrdersUnit(0, 1, 10.5f, 10.5f);
    auto model = std::make_unique<UnitOrdersTestModel>(*soldier);
    // The soldier takes ownership of the model in the next line, so the raw pointer is fetched
    // first. It is good for as long as the soldier keeps this model.
    UnitOrdersTestModel* goals = model.get();
    soldier->SetAIModel(std::move(model));
    goals->Push(AI::Goal::RETREAT);
    struct Case {
        float morale;
        bool taken;
    };
    // 10.0 sits exactly on the limit and is still refused.
    for (const Case c : {Case{10.0f, false}, Case{5.0f, false}, Case{10.5f, true}, Case{100.0f, true}}) {
        SCOPED_TRACE(c.morale);
        soldier->SetMorale(c.morale);
        // Clearing takes away the order of the round before as well as the goals. Otherwise the
        // order taken at 10.5 would still be there at 100 and hide a refusal. The retreat is lost
        // with it and has to be pushed again.
        goals->ClearGoalsAndQueues();
        goals->Push(AI::Goal::RETREAT);
        soldier->SetOrder(UnitOrdersMove());
        EXPECT_EQ(soldier->GetOrder() != nullptr, c.taken);
    }
    // Without the retreat a shaken unit still obeys.
    goals->ClearGoalsAndQueues();
    soldier->SetMorale(5.0f);
    soldier->SetOrder(UnitOrdersMove());
    EXPECT_NE(soldier->GetOrder(), nullptr);
}

TEST_F(UnitOrdersTest, AClientSendsItsOrdersAndWaitsForThemToComeBack) {
    net.network = true;
    C_RTSBaseUnit* own = AddOrdersUnit(0, 1, 10.5f, 10.5f);
    C_RTSBaseUnit* enemy = AddOrdersUnit(1, 1, 30.5f, 10.5f);
    own->SetOrder(UnitOrdersMove());
    enemy->SetOrder(UnitOrdersMove());
    // One message only: the order for the client's own soldier goes out, the one for the enemy's
    // unit is neither sent nor queued.
    EXPECT_EQ(net.sent, (std::vector<std::pair<int, int>>{{own->GetId(), AI::Order::GOTO_POS}}));
    EXPECT_EQ(UnitOrdersQueued(own), 0u);
    EXPECT_EQ(UnitOrdersQueued(enemy), 0u);

    // The server's echo is applied without going out again; nothing from a player is.
    const T_RTSNetSender server{true, -1}, player{false, 0};
    // The player's copy is refused although that player's army owns the unit, because a client
    // listens to the server alone. Id 77 fails even from the server, as no unit has it.
    EXPECT_FALSE(RTSUnitNetwork::ReceiveUnitOrder(player, own->GetId(), UnitOrdersMove()));
    EXPECT_TRUE(RTSUnitNetwork::ReceiveUnitOrder(server, own->GetId(), UnitOrdersMove()));
    EXPECT_FALSE(RTSUnitNetwork::ReceiveUnitOrder(server, 77, UnitOrdersMove()));
    EXPECT_EQ(UnitOrdersQueued(own), 1u);
    // Still the one message from the first SetOrder. If applying the echo sent the order again, it
    // would go round between client and server without end.
    EXPECT_EQ(net.sent.size(), 1u);

    // During placement the client queues at once and still tells the server.
    SetTimeContext(TIME_CONTEXT_PRESENTATION);
    own->GetAIModel()->ClearGoalsAndQueues();
    own->SetOrder(UnitOrdersMove());
    EXPECT_EQ(UnitOrdersQueued(own), 1u);
    // The message already carries TELEPORT, so the change of type has to come before the sending.
    EXPECT_EQ(net.sent.back(), std::make_pair(own->GetId(), static_cast<int>(AI::Order::TELEPORT)));
    EXPECT_TRUE(net.stored.empty());
}

TEST_F(UnitOrdersTest, TheServerStoresPlacementOrdersAndTakesOrdersOnlyForTheSendersArmy) {
    net.network = true;
    net.server = true;
    C_RTSBaseUnit* own = AddOrdersUnit(0, 1, 10.5f, 10.5f);
    C_RTSBaseUnit* guest = AddOrdersUnit(1, 1, 30.5f, 10.5f);

    SetTimeContext(TIME_CONTEXT_PRESENTATION);
    own->SetOrder(UnitOrdersMove());
    AI::Order fromGuest = UnitOrdersMove();
    fromGuest.fromPlayer = true;
    guest->SetOrder(fromGuest);
    // Only the server's own order is stored; the guest's, flagged as coming from a player, ends up
    // in the unit's queue alone. Nothing is sent to the clients during placement.
    EXPECT_EQ(net.stored, (std::vector<std::pair<int, int>>{{own->GetId(), AI::Order::TELEPORT}}));
    EXPECT_TRUE(net.sent.empty());
    EXPECT_EQ(UnitOrdersQueued(own), 1u);
    ASSERT_EQ(UnitOrdersQueued(guest), 1u);
    // The flag tells how the order arrived and must be gone from the queued one.
    EXPECT_FALSE(guest->GetOrder()->fromPlayer);

    SetTimeContext(TIME_CONTEXT_BATTLE);
    own->GetAIModel()->ClearGoalsAndQueues();
    guest->GetAIModel()->ClearGoalsAndQueues();
    // Army 1's player may not move army 0's soldier.
    EXPECT_FALSE(RTSUnitNetwork::ReceiveUnitOrder(T_RTSNetSender{false, 1}, own->GetId(), UnitOrdersMove()));
    // A sender marked as the server is refused here too: the server takes messages from players,
    // and gives its own orders through SetOrder.
    EXPECT_FALSE(RTSUnitNetwork::ReceiveUnitOrder(T_RTSNetSender{true, -1}, own->GetId(), UnitOrdersMove()));
    EXPECT_EQ(UnitOrdersQueued(own), 0u);
    EXPECT_TRUE(net.sent.empty());
    EXPECT_TRUE(RTSUnitNetwork::ReceiveUnitOrder(T_RTSNetSender{false, 1}, guest->GetId(), UnitOrdersMove()));
    EXPECT_EQ(UnitOrdersQueued(guest), 1u);
    // In battle an accepted order is both queued and sent on, so the clients, which wait for the
    // server's word, get to carry it out.
    EXPECT_EQ(net.sent, (std::vector<std::pair<int, int>>{{guest->GetId(), AI::Order::GOTO_POS}}));
}

TEST_F(UnitOrdersTest, OnAClientADeathByDamageWaitsForTheServer) {
    net.network = true;
    C_RTSBaseUnit* soldier = AddOrdersUnit(0, 1, 10.5f, 10.5f);
    // Type 7 is what makes this unit a crew; apart from its position it is set up like the
    // soldier.
    C_RTSBaseUnit* crew = AddOrdersUnit(0, 7, 12.5f, 10.5f);
    // Destroy returns whether the death took place. On a client damage alone does not bring it
    // about, and the unit stays alive.
    EXPECT_FALSE(soldier->Destroy(true));
    EXPECT_FALSE(soldier->IsDestroyed());
    // Crews and deaths not by damage are decided here.
    EXPECT_TRUE(crew->Destroy(true));
    EXPECT_TRUE(soldier->Destroy(false));
    // The unit is already destroyed, so a second death is refused.
    EXPECT_FALSE(soldier->Destroy(false));
    EXPECT_TRUE(net.deaths.empty());

    net.server = true;
    C_RTSBaseUnit* other = AddOrdersUnit(1, 1, 14.5f, 10.5f);
    EXPECT_TRUE(other->Destroy(true));
    // On the server a death by damage takes place at once and is sent exactly once.
    EXPECT_EQ(net.deaths, std::vector<int>{other->GetId()});
    EXPECT_FALSE(other->GetAIModel()->HasGoals());
}

TEST_F(UnitOrdersTest, AnInactiveUnitForgetsTheEnemiesInRangeAndStillThinks) {
    C_RTSBaseUnit* soldier = AddOrdersUnit(0, 1, 10.5f, 10.5f);
    soldier->SetOrder(UnitOrdersMove());
    soldier->ControlInactive(50);
    EXPECT_EQ(soldier->GetMEC().GetNumEnemiesInRange(), 0);
}

class UnitOrdersAttackTest : public UnitOrdersTest {
protected:
    void SetUp() override {
        UnitOrdersTest::SetUp();
        // Weapons 41 and 42 do nothing to soldiers, 43 does.
        for (int id : {41, 42, 43}) {
            TF_RTSWeapon* weapon = CFixedDataManager::GetInstancePtr()->CreateWeaponData(id);
            // The factor 0 makes a weapon useless against the soldiers aimed at here. The range of
            // 100 is well above the distances of 18 and 20 used below, so reach does not decide
            // the choice.
            weapon->VSinfanteria = id == 43 ? 1.0f : 0.0f;
            weapon->maxalcancedisparo = 100.0f;
        }
    }
    void TearDown() override {
        // The weapon records belong to the global data manager, not to the fixture, and would stay
        // for later tests.
        for (int id : {41, 42, 43}) CFixedDataManager::GetInstancePtr()->DropWeaponData(id);
        UnitOrdersTest::TearDown();
    }
    static AI::Goal UnitOrdersAttackGoal(const CRTSBaseObject* target, float number) {
        AI::Goal goal(AI::Goal::ATTACK_UNIT);
        goal.object = target;
        // AttackUnit reads the number as the index of the weapon to use.
        goal.number = number;
        return goal;
    }
};

TEST_F(UnitOrdersAttackTest, AnAttackOutsideTheWeaponsUsesWeapon0OrTheFirstThatHurtsTheTarget) {
    C_RTSBaseUnit* enemy = AddOrdersUnit(1, 1, 30.5f, 10.5f);
    C_RTSBaseUnit* rated = AddOrdersUnit(0, 1, 10.5f, 10.5f, {41, 42, 43});
    C_RTSBaseUnit* harmless = AddOrdersUnit(0, 1, 12.5f, 10.5f, {41, 42, 41});
    ASSERT_EQ(rated->GetWeaponCount(), 3);
    // Index 7 does not exist on a unit with three weapons, so one is searched for: 41 and 42 have
    // factor 0, and 43 at index 2 is the first that hurts a soldier.
    rated->AttackUnit(UnitOrdersAttackGoal(enemy, 7.0f));
    EXPECT_EQ(rated->GetMEC().GetEnemy(2), enemy);
    EXPECT_EQ(rated->GetMEC().GetEnemy(0), nullptr);
    // None of 41, 42 and 41 can hurt the target, so the search comes up empty and weapon 0 is
    // used, harmless as it is.
    harmless->AttackUnit(UnitOrdersAttackGoal(enemy, 7.0f));
    EXPECT_EQ(harmless->GetMEC().GetEnemy(0), enemy);
    // A number in range is taken as it is.
    harmless->AttackUnit(UnitOrdersAttackGoal(enemy, 1.0f));
    // Weapon 42 does nothing to soldiers either, yet it gets the target: the search is only for
    // numbers out of range.
    EXPECT_EQ(harmless->GetMEC().GetEnemy(1), enemy);
    // Popping the attack goal frees that weapon.
    harmless->OnPopGoal(UnitOrdersAttackGoal(enemy, 1.0f));
    EXPECT_EQ(harmless->GetMEC().GetEnemy(1), nullptr);
    // Weapon 0 keeps its target, since the popped goal names weapon 1.
    EXPECT_EQ(harmless->GetMEC().GetEnemy(0), enemy);
}

TEST_F(UnitOrdersAttackTest, AnAttackThatCannotBeAssignedIsReportedAsTheEnemysDeath) {
    C_RTSBaseUnit* friendly = AddOrdersUnit(0, 1, 30.5f, 10.5f);
    // Weapon 43 works against soldiers and index 0 is valid; the assignment fails because both
    // units belong to army 0.
    C_RTSBaseUnit* shooter = AddOrdersUnit(0, 1, 10.5f, 10.5f, {43});
    shooter->AttackUnit(UnitOrdersAttackGoal(friendly, 0.0f));
    EXPECT_EQ(shooter->GetMEC().GetEnemy(0), nullptr);
    const auto& events = shooter->GetAIModel()->GetEvents();
    ASSERT_FALSE(events.empty());
    // The target is alive, but the shooter's model sees the attack end just as it would after a
    // kill. The event names the target and repeats the goal's weapon number.
    EXPECT_EQ(events.back().type, AI::Event::ENEMY_DEATH);
    EXPECT_EQ(events.back().object.Get(), friendly);
    EXPECT_EQ(events.back().number, 0.0f);
}

}  // namespace
