// The game's behaviour tables drive aircraft, ships and the vehicles' further weapons: an aircraft
// takes off before its flight and the flight ends with its run or over its point; a ship shells a
// point with every gun in reach, one slot a gun; a tank's machine gun takes the soldiers while its
// gun takes the tank; in the set-up phase soldiers and vehicles are put where they are sent and
// aircraft take no orders; after any kind's step the scripts keep no unit and no model.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../Rts/UnitOrdersTestSupport.h"
#include "BattleScriptTestSupport.h"
#include "Comun/FixedDataManager.h"
#include "Rts/Ai/EventFilters.h"
#include "Rts/Ai/UnitKindAIModels.h"
#include "Rts/UnitAIModel.h"
#include "Shell/BattleUnitAIModels.h"
#include "TestSupport.h"

namespace {

// Free weapon slots of the fixed data (the game's own weapons come from its tables).
constexpr int kAirSeaAirGun = 96, kAirSeaGun = 97, kAirSeaMachineGun = 98, kAirSeaBomb = 99;

class AirSeaUnitTablesTest : public unitorderstest::UnitOrdersFixture {
protected:
    void SetUp() override {
        UnitOrdersFixture::SetUp();
        AI::ClearEventFilters();
        for (int e = 0; e < AI::Event::EVENT_TYPE_COUNT; ++e)
            for (int g = 0; g < AI::Goal::GOAL_TYPE_COUNT; ++g) AI::SetUnitEventAccepted(e, g, true);
        manager->SetBattleTime(1000);
        script = std::make_unique<battlescripttest::BattleScriptState>(true);
        ASSERT_TRUE(battlescripttest::LoadGameUnitTables(*script));
        // As a battle's start installs them: new units take their kinds' models.
        InstallBattleUnitAIModels();
        soldiers = InfantryThinksThroughTables();
        SetInfantryThinksThroughTables(true);
    }
    void TearDown() override {
        SetInfantryThinksThroughTables(soldiers);
        RemoveBattleUnitAIModels();
        SetTimeContext(TIME_CONTEXT_BATTLE);
        // The units' models go before the script state they call.
        manager->Reset();
        script.reset();
        AI::ClearEventFilters();
        UnitOrdersFixture::TearDown();
    }
    static AI::ScriptedUnitAIModel* ModelOf(C_RTSBaseUnit* unit) {
        return dynamic_cast<AI::ScriptedUnitAIModel*>(unit->GetAIModel());
    }
    static std::int32_t TopOf(const AI::ScriptedUnitAIModel* model) {
        return model->GetGoals().empty() ? AI::Goal::NONE : model->GetGoals().back().type;
    }
    static AI::Order OrderAt(std::int32_t type, float x, float z) {
        AI::Order order(type);
        order.pos3D = {x, 0.0f, z};
        return order;
    }
    // No script global holds the unit or its model after a step; after a whole step (not one of the
    // queues only) none holds a goal either.
    bool GlobalsAreNil(bool wholeStep = true) {
        const char* check = wholeStep ? "return unit == nil and aiModel == nil and goal == nil and pushedGoal == nil"
                                      : "return unit == nil and aiModel == nil";
        return script->Run(check) && script->Boolean(1);
    }

    // An aircraft's gun reaches the aircraft that come over the map with it; a bomb's reach is what
    // a bomber sees of the aircraft around it.
    battlescripttest::TestWeapons weapons{
        {.slot = kAirSeaGun, .vsVehicles = 2.0f, .vsScenery = 1.0f, .maxRange = 100.0f},
        {.slot = kAirSeaMachineGun, .vsInfantry = 1.0f, .vsAircraft = 1.0f, .vsScenery = 0.5f, .maxRange = 80.0f},
        {.slot = kAirSeaAirGun, .vsAircraft = 1.0f, .maxRange = 2000.0f},
        {.slot = kAirSeaBomb, .vsInfantry = 1.0f, .vsVehicles = 1.0f, .maxRange = 2000.0f, .explosive = true},
    };
    std::unique_ptr<battlescripttest::BattleScriptState> script;
    bool soldiers = false;
};

TEST_F(AirSeaUnitTablesTest, AnAircraftSentToAPointTakesOffFirstAndIsDoneOverThePoint) {
    auto* fighter = AddOrdersUnit<C_RTSAirUnit>(0, UNIT_TYPE_FIGHTER, 10.5f, 10.5f, {kAirSeaMachineGun});
    AI::ScriptedUnitAIModel* model = ModelOf(fighter);
    ASSERT_NE(dynamic_cast<AI::AirUnitAIModel*>(model), nullptr) << "the aircraft thinks through its table";
    EXPECT_FALSE(model->SupportsParallelGoals()) << "a fighter has no slots";
    // Parked, it waits for its orders rather than going after anything.
    model->Update(false);
    EXPECT_TRUE(model->GetGoals().empty());
    // Farther than the arrival distance from where it comes over the map.
    fighter->SetOrder(OrderAt(AI::Order::GOTO_POS, 500.5f, 490.5f));
    model->Update(false);
    EXPECT_EQ(TopOf(model), AI::Goal::TAKE_OFF) << "the flight waits for the take-off";
    ASSERT_EQ(model->GetGoals().size(), 2u);
    EXPECT_EQ(model->GetGoals().front().type, AI::Goal::GOTO_POS);
    model->Update(false);
    EXPECT_TRUE(fighter->IsInMap()) << "the take-off's action";
    // The take-off's event ends it; the flight starts.
    model->Update(false);
    ASSERT_EQ(model->GetGoals().size(), 1u);
    EXPECT_EQ(TopOf(model), AI::Goal::GOTO_POS);
    EXPECT_TRUE(model->GetGoals().back().actionSelected);
    EXPECT_EQ(model->GetOrderCount(), 1u);
    // Far from the point an event changes nothing; over it the flight is done, and the order too.
    AI::Event look(AI::Event::ENEMIES_IN_RANGE_TIME_OUT, fighter);
    fighter->PostEvent(look);
    model->Update(false);
    EXPECT_EQ(TopOf(model), AI::Goal::GOTO_POS);
    fighter->SetPosition({495.0f, 300.0f, 480.0f}, false);
    fighter->PostEvent(look);
    model->Update(false);
    EXPECT_TRUE(model->GetGoals().empty());
    EXPECT_EQ(model->GetOrderCount(), 0u);
    EXPECT_TRUE(GlobalsAreNil());
}

TEST_F(AirSeaUnitTablesTest, ABomberBombsItsPointItsGunnersTakeAircraftAndTheRunsEndEndsTheGoal) {
    auto* bomber = AddOrdersUnit<C_RTSAirUnit>(0, UNIT_TYPE_BOMBER_LEVEL, 10.5f, 10.5f,
                                               {kAirSeaBomb, kAirSeaAirGun, kAirSeaAirGun});
    AI::ScriptedUnitAIModel* model = ModelOf(bomber);
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->GetParallelGoals().size(), 2u) << "one slot a further weapon";
    bomber->SetOrder(OrderAt(AI::Order::ATTACK_POS, 60.5f, 60.5f));
    for (int i = 0; i < 3; ++i) model->Update(false);
    ASSERT_EQ(TopOf(model), AI::Goal::ATTACK_POS);
    EXPECT_EQ(model->GetGoals().back().number, 0.0f) << "the attack names its weapon";
    EXPECT_TRUE(bomber->GetMEC().HasTargetAssigned(0)) << "the bombs take the point";
    EXPECT_EQ(bomber->GetMEC().GetTargetPos(0).x, 60.5f);
    // An enemy fighter within the gunners' reach: each further weapon takes it in its own slot.
    auto* enemy = AddOrdersUnit<C_RTSAirUnit>(1, UNIT_TYPE_FIGHTER, 40.5f, 10.5f, {kAirSeaAirGun});
    enemy->TakeOff();
    CRTSMultipleEnemysController& mec = bomber->GetMEC();
    mec.ResizeEnemyFlags();
    mec.UpdateEnemyInRange(enemy);
    ASSERT_EQ(mec.GetNumEnemiesInRange(), 1);
    bomber->PostEvent(AI::Event(AI::Event::ENEMIES_IN_RANGE_CHANGE, bomber));
    model->Update(false);
    const std::vector<AI::Goal>& slots = model->GetParallelGoals();
    for (std::size_t j = 0; j < slots.size(); ++j) {
        EXPECT_EQ(slots[j].type, AI::Goal::ATTACK_UNIT) << j;
        EXPECT_EQ(slots[j].number, static_cast<float>(j + 1)) << j;
        EXPECT_TRUE(slots[j].actionSelected) << j;
        EXPECT_EQ(mec.GetEnemy(static_cast<int>(j + 1)), enemy) << j;
    }
    EXPECT_EQ(TopOf(model), AI::Goal::ATTACK_POS) << "the run goes on";
    // The enemy is out of sight and the gunner of weapon 2 hears it is no target: only its slot
    // ends, and nothing else is there to take.
    mec.ClearEnemiesInRange();
    AI::Event gone(AI::Event::ENEMY_CANT_BE_TARGET, bomber);
    gone.object = enemy;
    gone.number = 2.0f;
    bomber->PostEvent(gone);
    model->Update(false);
    EXPECT_EQ(slots[0].type, AI::Goal::ATTACK_UNIT);
    EXPECT_EQ(slots[1].type, AI::Goal::NO_GOAL);
    EXPECT_FALSE(mec.HasTargetAssigned(2));
    EXPECT_EQ(TopOf(model), AI::Goal::ATTACK_POS);
    // The run is over: the goal and the order end.
    bomber->PostEvent(AI::Event(AI::Event::BOMBING_FINISHED, bomber));
    model->Update(false);
    EXPECT_TRUE(model->GetGoals().empty());
    EXPECT_EQ(model->GetOrderCount(), 0u);
    EXPECT_TRUE(GlobalsAreNil());
}

TEST_F(AirSeaUnitTablesTest, AShipShellsAPointWithEveryGunInReachOneSlotAGun) {
    // Guns 0 and 2 reach 100 m, gun 1 only 80 m.
    auto* ship = AddOrdersUnit<C_RTSNavalUnit>(0, 33, 10.5f, 10.5f, {kAirSeaGun, kAirSeaMachineGun, kAirSeaGun});
    AI::ScriptedUnitAIModel* model = ModelOf(ship);
    ASSERT_NE(dynamic_cast<AI::NavalUnitAIModel*>(model), nullptr);
    ASSERT_EQ(model->GetParallelGoals().size(), 2u);
    struct Case {
        float x;
        std::int32_t top;         // the goal on top after the order
        bool gun[3];              // the guns that shell the point
    };
    for (const Case& c : {Case{100.5f, AI::Goal::ATTACK_POS, {true, false, true}},
                          Case{70.5f, AI::Goal::ATTACK_POS, {true, true, true}},
                          Case{200.5f, AI::Goal::NONE, {false, false, false}}}) {
        ship->SetOrder(OrderAt(AI::Order::ATTACK_POS, c.x, 10.5f));
        model->Update(false);
        EXPECT_EQ(TopOf(model), c.top) << c.x;
        for (int w = 0; w < 3; ++w) {
            EXPECT_EQ(ship->GetMEC().HasTargetAssigned(w), c.gun[w]) << c.x << " gun " << w;
            if (c.gun[w]) {
                EXPECT_EQ(ship->GetMEC().GetTargetPos(w).x, c.x) << w;
            }
        }
        EXPECT_TRUE(GlobalsAreNil());
    }
    EXPECT_EQ(model->GetOrderCount(), 0u) << "a point beyond every gun is refused";
}

TEST_F(AirSeaUnitTablesTest, ATanksMachineGunTakesTheSoldiersWhileItsGunTakesTheTank) {
    auto* tank = AddOrdersUnit<C_RTSVehicleUnit>(0, UNIT_TYPE_TANK, 10.5f, 10.5f, {kAirSeaGun, kAirSeaMachineGun});
    C_RTSBaseUnit* enemyTank = AddOrdersUnit<C_RTSVehicleUnit>(1, UNIT_TYPE_TANK, 50.5f, 10.5f, {kAirSeaGun});
    C_RTSBaseUnit* soldier = AddOrdersUnit(1, 0, 40.5f, 12.5f);
    AI::ScriptedUnitAIModel* model = ModelOf(tank);
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->GetParallelGoals().size(), 2u) << "a propelled vehicle: one slot a weapon";
    CRTSMultipleEnemysController& mec = tank->GetMEC();
    mec.ResizeEnemyFlags();
    for (C_RTSBaseUnit* enemy : {enemyTank, soldier}) mec.UpdateEnemyInRange(enemy);
    ASSERT_EQ(mec.GetNumEnemiesInRange(), 2);
    tank->PostEvent(AI::Event(AI::Event::ENEMIES_IN_RANGE_CHANGE, tank));
    model->Update(false);
    ASSERT_EQ(TopOf(model), AI::Goal::ATTACK_UNIT);
    EXPECT_EQ(model->GetGoals().back().object.Get(), enemyTank);
    EXPECT_EQ(mec.GetEnemy(0), enemyTank) << "the gun";
    EXPECT_EQ(model->GetParallelGoals()[0].type, AI::Goal::ATTACK_UNIT);
    EXPECT_EQ(model->GetParallelGoals()[0].number, 1.0f);
    EXPECT_EQ(model->GetParallelGoals()[1].type, AI::Goal::NO_GOAL);
    EXPECT_EQ(mec.GetEnemy(1), soldier) << "the machine gun";
    // The soldier dies: the machine gun's slot ends, the gun fights on.
    AI::Event death(AI::Event::ENEMY_DEATH, tank);
    death.object = soldier;
    death.number = 1.0f;
    tank->PostEvent(death);
    model->Update(false);
    EXPECT_EQ(TopOf(model), AI::Goal::ATTACK_UNIT);
    EXPECT_EQ(mec.GetEnemy(0), enemyTank);
    EXPECT_EQ(model->GetParallelGoals()[0].number, 1.0f) << "the soldier is still in the list: taken again";
    // An order's goal ends every parallel goal.
    tank->SetOrder(OrderAt(AI::Order::GOTO_POS, 30.5f, 30.5f));
    model->Update(false);
    EXPECT_EQ(TopOf(model), AI::Goal::GOTO_POS);
    EXPECT_EQ(model->GetParallelGoals()[0].type, AI::Goal::NO_GOAL);
    EXPECT_FALSE(mec.HasTargetAssigned(1));
    EXPECT_TRUE(GlobalsAreNil());
}

// In the placement modes and while loading, a move order puts a ground unit where it is sent
// through its table's TELEPORT goal; an aircraft takes no order at all.
TEST_F(AirSeaUnitTablesTest, InTheSetUpPhaseSoldiersAndVehiclesArePutWhereTheyAreSentAndAircraftRefuse) {
    for (int context : {TIME_CONTEXT_PRESENTATION, TIME_CONTEXT_PRESENTATION2, TIME_CONTEXT_LOADING}) {
        SetTimeContext(TIME_CONTEXT_BATTLE);
        C_RTSBaseUnit* soldier = AddOrdersUnit(0, 0, 10.5f, 10.5f);
        C_RTSBaseUnit* tank = AddOrdersUnit<C_RTSVehicleUnit>(0, UNIT_TYPE_TANK, 20.5f, 20.5f, {kAirSeaGun});
        auto* fighter = AddOrdersUnit<C_RTSAirUnit>(0, UNIT_TYPE_FIGHTER, 30.5f, 30.5f, {kAirSeaMachineGun});
        SetTimeContext(context);
        struct Sent {
            C_RTSBaseUnit* unit;
            float x, z;
        };
        for (const Sent& s : {Sent{soldier, 60.5f, 70.5f}, Sent{tank, 80.5f, 40.5f}}) {
            AI::ScriptedUnitAIModel* model = ModelOf(s.unit);
            ASSERT_NE(model, nullptr) << context;
            s.unit->SetOrder(OrderAt(AI::Order::GOTO_POS, s.x, s.z));
            ASSERT_EQ(model->GetOrderCount(), 1u) << context;
            EXPECT_EQ(model->GetFrontOrder()->type, AI::Order::TELEPORT) << context;
            const vector3<float> from = s.unit->GetPositionVector();
            model->Update(false);
            // Put down at once, near the point (where exactly is the teleport's own search).
            const vector3<float> at = s.unit->GetPositionVector();
            EXPECT_LT(std::hypot(at.x - s.x, at.z - s.z), std::hypot(from.x - s.x, from.z - s.z))
                << context << " " << s.unit->GetClassName();
            EXPECT_TRUE(model->GetGoals().empty()) << "the teleport is done at once";
            EXPECT_EQ(model->GetOrderCount(), 0u) << context;
            // The order emptied the model's goals and queues, not its slots or enemy lists.
            EXPECT_EQ(model->GetParallelGoals().size(), static_cast<std::size_t>(s.unit->IsVehicleUnit() ? 1 : 0));
            EXPECT_EQ(model->GetEnemyListCount(), s.unit->GetWeaponCount()) << context;
        }
        fighter->SetOrder(OrderAt(AI::Order::GOTO_POS, 90.5f, 90.5f));
        EXPECT_EQ(ModelOf(fighter)->GetOrderCount(), 0u) << context;
        EXPECT_TRUE(GlobalsAreNil());
    }
}

// Every kind's table runs an order and an event through the game's own handlers; after each step
// the scripts hold neither the unit nor its model.
TEST_F(AirSeaUnitTablesTest, AfterEveryKindsStepTheScriptsKeepNoUnitAndNoModel) {
    struct Kind {
        const char* table;
        C_RTSBaseUnit* unit;
    };
    const std::vector<Kind> kinds = {
        {"InfantryUnitTable", AddOrdersUnit(0, 0, 10.5f, 10.5f, {kAirSeaMachineGun})},
        {"EliteUnitTable", AddOrdersUnit<C_RTSEliteUnit>(0, 1, 11.5f, 10.5f)},
        {"CommandoUnitTable", AddOrdersUnit<C_RTSCommandoUnit>(0, 2, 12.5f, 10.5f)},
        {"SniperUnitTable", AddOrdersUnit<C_RTSSniperUnit>(0, 3, 13.5f, 10.5f)},
        {"ParatrooperUnitTable", AddOrdersUnit<C_RTSParatrooperUnit>(0, 4, 14.5f, 10.5f)},
        {"EngineerUnitTable", AddOrdersUnit<C_RTSEngineerUnit>(0, 5, 15.5f, 10.5f)},
        {"MedicalUnitTable", AddOrdersUnit<C_RTSMedicalUnit>(0, 6, 16.5f, 10.5f)},
        {"SpecialUnitTable", AddOrdersUnit<C_RTSSpecialUnit>(0, 10, 17.5f, 10.5f)},
        {"MachinegunnerUnitTable", AddOrdersUnit<C_RTSMachinegunnerUnit>(0, 12, 18.5f, 10.5f)},
        {"MortarUnitTable", AddOrdersUnit<C_RTSMortarUnit>(0, 14, 19.5f, 10.5f)},
        {"VehicleUnitTable", AddOrdersUnit<C_RTSVehicleUnit>(0, UNIT_TYPE_TANK, 30.5f, 30.5f, {kAirSeaGun, kAirSeaMachineGun})},
        {"StaticVehicleTable", AddOrdersUnit<C_RTSStaticVehicleUnit>(0, 18, 40.5f, 30.5f, {kAirSeaGun})},
        {"ReconVehicleTable", AddOrdersUnit<C_RTSReconVehicleUnit>(0, 22, 50.5f, 30.5f, {kAirSeaMachineGun})},
        {"TransportVehicleTable", AddOrdersUnit<C_RTSTransportVehicleUnit>(0, 25, 60.5f, 30.5f)},
        {"SupplyVehicleTable", AddOrdersUnit<C_RTSSupplyVehicleUnit>(0, 26, 70.5f, 30.5f)},
        {"AirUnitTable", AddOrdersUnit<C_RTSAirUnit>(0, UNIT_TYPE_BOMBER_TACTICAL, 80.5f, 60.5f, {kAirSeaBomb, kAirSeaMachineGun})},
        {"NavalUnitTable", AddOrdersUnit<C_RTSNavalUnit>(0, 33, 90.5f, 90.5f, {kAirSeaGun, kAirSeaGun})},
    };
    C_RTSBaseUnit* enemy = AddOrdersUnit(1, 0, 45.5f, 45.5f);
    for (const Kind& kind : kinds) {
        AI::ScriptedUnitAIModel* model = ModelOf(kind.unit);
        ASSERT_NE(model, nullptr) << kind.table;
        EXPECT_EQ(model->GetTableName(), kind.table);
        AI::Order attack(AI::Order::ATTACK_POS);
        attack.pos3D = enemy->GetPositionVector();
        kind.unit->SetOrder(attack);
        kind.unit->PostEvent(AI::Event(AI::Event::ENEMIES_IN_RANGE_TIME_OUT, kind.unit));
        ASSERT_TRUE(script->Run("unit = 1; aiModel = 2"));
        for (int step = 0; step < 3; ++step) {
            model->Update(step == 1);
            EXPECT_TRUE(GlobalsAreNil(step != 1)) << kind.table << " step " << step;
        }
    }
}

}  // namespace
