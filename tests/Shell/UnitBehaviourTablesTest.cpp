// The units' behaviour tables in the battle's script state: a table reaches the unit actions, the
// records and the models; the game's own tables carry out an order through the kind's model; the
// game installs the kinds' models for its battles and takes them away after.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "../Rts/UnitOrdersTestSupport.h"
#include "../RtsAi/FormationTestSupport.h"
#include "BattleScriptTestSupport.h"
#include "Comun/FixedDataManager.h"
#include "Rts/Ai/EventFilters.h"
#include "Rts/Ai/Formation.h"
#include "Rts/Ai/FormationInfoManager.h"
#include "Rts/AirUnit.h"
#include "Rts/Ai/UnitKindAIModels.h"
#include "Rts/BattleUnits.h"
#include "Rts/GeneralUnit.h"
#include "Rts/ObjectManager.h"
#include "Rts/VehicleKinds.h"
#include "Rts/UnitAIModel.h"
#include "Shell/BattleUnitAIModels.h"
#include "Shell/FormationScriptBindings.h"
#include "TestSupport.h"

namespace {

// A soldier of the regular infantry, with the model the game's factory gives him.
struct Soldier {
    explicit Soldier(int id = 0, int type = 0) {
        record.idclase = UNIT_CLASS_INFANTRY;
        record.idtipo = type;
        battlescripttest::KindModelsOn kindModels;
        init = unit.Init(id, 1, &record, {5.0f, 0.0f, 5.0f}, T_UnitInitValues{}, nullptr);
    }
    AI::ScriptedUnitAIModel* Model() const { return dynamic_cast<AI::ScriptedUnitAIModel*>(unit.GetAIModel()); }
    TF_RTSUnit record;
    C_RTSInfantryUnit unit;
    bool init = false;
};

TEST(UnitBehaviourTablesTest, ATableCallsTheUnitActionsAndFillsItsGoalsThroughPushedGoal) {
    battlescripttest::BattleScriptState script;
    ASSERT_NE(script.Lua(), nullptr);
    Soldier soldier;
    ASSERT_TRUE(soldier.init);
    AI::ScriptedUnitAIModel* model = soldier.Model();
    ASSERT_NE(model, nullptr) << "a rifleman thinks through the infantry table";
    EXPECT_EQ(model->GetTableName(), "InfantryUnitTable");
    // Every action and query of the table's unit, by name, on the unit as the step types it.
    ASSERT_TRUE(script.Run(R"(
        TestTable = {}
        function TestTable.EventHandler() end
        function TestTable.GoalCreator() end
        function TestTable.OrderHandler()
            aiModel:PushGoal(Goal.GOTO_POS, 0, true, false, false)
            pushedGoal.pos3D = order.pos3D
            pushedGoal.number = 45
            -- The action reads the goal the script just filled.
            unit:GoToPos()
            return AIModel.ORDER_HANDLER_OK
        end
        function TestTable.ActionSelection()
            seen = {}
            for _, name in ipairs({"GoToPos", "ApproachEnemy", "ChaseEnemy", "ApproachPos", "GetValidDest",
                    "GetValidFormationDest", "SetDestMark", "HasMoveAwayBehaviour", "AskForHelp", "Retreat",
                    "GroupRetreat", "ApproachInteraction", "AssignToGeneral", "RemoveFromGeneral",
                    "MoveAwayEnemies", "SetLastGameZoneId", "IsActiveFormationUnit", "Teleport", "GetPosStatus",
                    "ExistsCoverPoint", "AvoidBullet", "WaitToAttack", "TurnBack", "TakeCover", "LaunchBullet",
                    "ChangePosStatus", "SetCamouflage", "EnterBuilding", "ExitBuilding", "GetOnTransport",
                    "GetOffTransport", "IsInBuilding", "GetAssignedBuilding", "IsMortarUnit", "GetAIModel"}) do
                if unit[name] ~= nil then seen[#seen + 1] = name end
            end
            goalX, goalNumber = goal.pos3D.x, goal.number
            local p = Vector3(7, 0, 7)
            validDest = unit:GetValidDest(p)
            cover = unit:ExistsCoverPoint(nil)
            ownModel = unit:GetAIModel() ~= nil and aiModel:GetLastOrderedPosStatus() == unit:GetPosStatus()
        end)"));
    // The soldier's model calls the test's table instead of the game's.
    struct TableSwap : AI::InfantryUnitAIModel {
        using AI::InfantryUnitAIModel::InfantryUnitAIModel;
    };
    auto swapped = std::make_unique<TableSwap>(std::string("TestTable"), soldier.unit);
    swapped->Init();
    TableSwap* test = swapped.get();
    soldier.unit.SetAIModel(std::move(swapped));
    AI::Order order(AI::Order::GOTO_POS);
    order.pos3D = {9.0f, 0.0f, 11.0f};
    soldier.unit.SetOrder(order);
    ASSERT_EQ(test->GetOrderCount(), 1u);
    test->Update(false);
    ASSERT_FALSE(test->GetGoals().empty());
    EXPECT_EQ(test->GetGoals().front().type, AI::Goal::GOTO_POS);
    EXPECT_EQ(test->GetGoals().front().pos3D.x, 9.0f) << "what the script wrote into pushedGoal";
    EXPECT_EQ(test->GetGoals().front().pos3D.z, 11.0f);
    EXPECT_EQ(test->GetGoals().front().number, 45.0f);
    ASSERT_TRUE(script.Run("return #seen, goalX, goalNumber, validDest ~= nil, cover, ownModel, unit == nil"));
    EXPECT_EQ(script.Integer(1), 35) << "every action of the soldier's classes";
    EXPECT_EQ(script.Number(2), 9.0);
    EXPECT_EQ(script.Number(3), 45.0);
    EXPECT_TRUE(script.Boolean(4));
    EXPECT_FALSE(script.Boolean(5)) << "no threat, no cover";
    EXPECT_TRUE(script.Boolean(6));
    EXPECT_TRUE(script.Boolean(7)) << "unit is nil after the step";
}

// The game's own tables: an order is carried out by the kind's table, the unit kinds have theirs.
TEST(UnitBehaviourTablesTest, TheGamesTablesCarryOutAnOrderThroughTheKindsModel) {
    battlescripttest::BattleScriptState script;
    ASSERT_NE(script.Lua(), nullptr);
    ASSERT_TRUE(battlescripttest::LoadGameUnitTables(script));
    for (const char* name : {"InfantryUnitTable", "CommandoUnitTable", "EliteUnitTable", "EngineerUnitTable",
                             "GeneralUnitTable", "MachinegunnerUnitTable", "MedicalUnitTable", "MortarUnitTable",
                             "ParatrooperUnitTable", "SniperUnitTable", "SpecialUnitTable", "VehicleUnitTable",
                             "ReconVehicleTable", "StaticVehicleTable", "SupplyVehicleTable", "TransportVehicleTable",
                             "AirUnitTable", "NavalUnitTable"}) {
        const std::string check = std::string("return type(") + name + ".EventHandler) == 'function' and type(" + name +
                                  ".OrderHandler) == 'function' and type(" + name +
                                  ".GoalCreator) == 'function' and type(" + name + ".ActionSelection) == 'function'";
        ASSERT_TRUE(script.Run(check.c_str()));
        EXPECT_TRUE(script.Boolean(1)) << name;
    }
    Soldier soldier;
    ASSERT_TRUE(soldier.init);
    AI::ScriptedUnitAIModel* model = soldier.Model();
    ASSERT_NE(model, nullptr);
    AI::Order order(AI::Order::GOTO_POS);
    order.pos3D = {30.0f, 0.0f, 40.0f};
    soldier.unit.SetOrder(order);
    model->Update(false);
    ASSERT_EQ(model->GetGoals().size(), 1u);
    EXPECT_EQ(model->GetGoals().back().type, AI::Goal::GOTO_POS);
    EXPECT_TRUE(model->GetGoals().back().fromOrder);
    EXPECT_EQ(model->GetGoals().back().pos3D.x, 30.0f);
    EXPECT_EQ(model->GetGoals().back().pos3D.z, 40.0f);
    // A stop breaks it off: no goal, no order.
    soldier.unit.SetOrder(AI::Order(AI::Order::STOP));
    model->Update(false);
    EXPECT_TRUE(model->GetGoals().empty());
    EXPECT_EQ(model->GetOrderCount(), 0u);
    // A medic's order is no rifleman's: refused, nothing left.
    AI::Order heal(AI::Order::HEAL_UNIT);
    heal.object = &soldier.unit;
    soldier.unit.SetOrder(heal);
    model->Update(false);
    EXPECT_TRUE(model->GetGoals().empty());
    EXPECT_EQ(model->GetOrderCount(), 0u);
}

// A rifle and a grenade in the last weapon slots (no shipped weapon uses them), both good against
// infantry.
struct RifleAndGrenade {
    static constexpr std::int32_t kRifle = CFixedDataManager::kWeaponSlots - 2;
    static constexpr std::int32_t kGrenade = CFixedDataManager::kWeaponSlots - 1;
    battlescripttest::TestWeapons weapons{
        {.slot = kRifle, .vsInfantry = 1.0f, .maxRange = 50.0f},
        {.slot = kGrenade, .vsInfantry = 1.0f, .minRange = 5.0f, .maxRange = 35.0f, .explosive = true, .thrown = true},
    };
};

// Soldiers with the game's kind models on a flat grid, registered with the battle's objects.
class UnitBehaviourTablesBattleTest : public unitorderstest::UnitOrdersFixture {
protected:
    // Every event reaches the tables, as the game's filters let the ones tested here through.
    void SetUp() override {
        unitorderstest::UnitOrdersFixture::SetUp();
        for (std::int32_t e = 0; e < AI::Event::EVENT_TYPE_COUNT; ++e)
            for (std::int32_t g = 0; g < AI::Goal::GOAL_TYPE_COUNT; ++g) AI::SetUnitEventAccepted(e, g, true);
    }
    void TearDown() override {
        AI::ClearEventFilters();
        unitorderstest::UnitOrdersFixture::TearDown();
    }
    template <typename Unit = C_RTSInfantryUnit>
    Unit* AddSoldier(int army, float x, float z, const std::vector<std::int32_t>& weapons, int type = 0) {
        battlescripttest::KindModelsOn kindModels;
        return AddOrdersUnit<Unit>(army, type, x, z, weapons);
    }
};

// An ordered attack fires the weapon its number names, also when it waits behind a walk; the walk
// closer to the target and back keeps that weapon.
TEST_F(UnitBehaviourTablesBattleTest, AnOrderedAttackTakesTheWeaponItsNumberNamesThroughTheTable) {
    RifleAndGrenade weapons;
    struct Case {
        float number;
        bool afterWalk;  // queued behind a walk
        int weapon;      // the weapon that takes the target
    };
    for (const Case& c : {Case{0.0f, false, 0}, Case{1.0f, false, 1}, Case{1.0f, true, 1}}) {
        SCOPED_TRACE(testing::Message() << "number " << c.number << (c.afterWalk ? ", after a walk" : ""));
        C_RTSInfantryUnit* grenadier = AddSoldier(0, 10.5f, 10.5f, {RifleAndGrenade::kRifle, RifleAndGrenade::kGrenade});
        C_RTSInfantryUnit* enemy = AddSoldier(1, 30.5f, 10.5f, {RifleAndGrenade::kRifle});
        battlescripttest::BattleScriptState script(true);
        ASSERT_TRUE(battlescripttest::LoadGameUnitTables(script));
        auto* model = dynamic_cast<AI::ScriptedUnitAIModel*>(grenadier->GetAIModel());
        ASSERT_NE(model, nullptr);
        const CRTSMultipleEnemysController& mec = grenadier->GetMEC();
        if (c.afterWalk) {
            AI::Order walk(AI::Order::GOTO_POS);
            walk.pos3D = {14.5f, 0.0f, 10.5f};
            grenadier->SetOrder(walk);
        }
        AI::Order attack(AI::Order::ATTACK_UNIT);
        attack.object = enemy;
        attack.number = c.number;
        attack.enqueue = c.afterWalk;
        grenadier->SetOrder(attack);
        model->Update(false);
        if (c.afterWalk) {
            ASSERT_EQ(model->GetOrderCount(), 2u) << "the attack waits behind the walk";
            ASSERT_EQ(model->GetCurrentGoalType(), AI::Goal::GOTO_POS);
            EXPECT_EQ(mec.GetEnemy(c.weapon), nullptr);
            grenadier->PostEvent(AI::Event(AI::Event::AT_DEST, grenadier));
            model->Update(false);
        }
        EXPECT_EQ(model->GetOrderCount(), 1u);
        ASSERT_EQ(model->GetCurrentGoalType(), AI::Goal::ATTACK_UNIT);
        EXPECT_EQ(model->GetTopGoal()->number, c.number);
        EXPECT_EQ(mec.GetEnemy(c.weapon), enemy);
        EXPECT_EQ(mec.GetEnemy(1 - c.weapon), nullptr);
        // Out of reach he walks closer with the same weapon in hand; in reach again he takes it up.
        grenadier->PostEvent(AI::Event(AI::Event::ENEMY_OUT_OF_RANGE, grenadier));
        model->Update(false);
        ASSERT_EQ(model->GetCurrentGoalType(), AI::Goal::APPROACH_ENEMY);
        EXPECT_EQ(model->GetTopGoal()->number, c.number);
        grenadier->PostEvent(AI::Event(AI::Event::ENEMY_IN_RANGE, grenadier));
        model->Update(false);
        ASSERT_EQ(model->GetCurrentGoalType(), AI::Goal::ATTACK_UNIT);
        EXPECT_TRUE(model->GetTopGoal()->fromOrder);
        EXPECT_EQ(mec.GetEnemy(c.weapon), enemy);
    }
}

// A point ordered to be fired at beyond the rifle's reach: the soldier walks on it to within nine
// tenths of the reach, keeping the order, and takes it up there; within reach he does not walk.
TEST_F(UnitBehaviourTablesBattleTest, AnOrderedPointBeyondTheWeaponsReachIsWalkedOnUntilInReach) {
    RifleAndGrenade weapons;
    const struct {
        float x;      // of the point, the soldier standing at 10.5
        bool walks;
    } cases[] = {{90.5f, true}, {40.5f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "point at x " << c.x);
        C_RTSInfantryUnit* soldier = AddSoldier(0, 10.5f, 10.5f, {RifleAndGrenade::kRifle});
        battlescripttest::BattleScriptState script(true);
        ASSERT_TRUE(battlescripttest::LoadGameUnitTables(script));
        auto* model = dynamic_cast<AI::ScriptedUnitAIModel*>(soldier->GetAIModel());
        ASSERT_NE(model, nullptr);
        AI::Order attack(AI::Order::ATTACK_POS);
        attack.pos3D = {c.x, 0.0f, 10.5f};
        attack.number = 0.0f;
        soldier->SetOrder(attack);
        model->Update(false);
        ASSERT_EQ(model->GetCurrentGoalType(), AI::Goal::ATTACK_POS);
        soldier->PostEvent(AI::Event(AI::Event::ENEMY_OUT_OF_RANGE, soldier));
        model->Update(false);
        if (!c.walks) {
            EXPECT_EQ(model->GetCurrentGoalType(), AI::Goal::ATTACK_POS);
            continue;
        }
        ASSERT_EQ(model->GetCurrentGoalType(), AI::Goal::GOTO_POS);
        EXPECT_FALSE(model->GetTopGoal()->fromOrder);
        EXPECT_NEAR(model->GetTopGoal()->pos3D.x, c.x - 0.9f * soldier->GetWeaponMaxRange(0, nullptr), 0.01f);
        EXPECT_EQ(model->GetOrderCount(), 1u) << "the order stays";
        soldier->PostEvent(AI::Event(AI::Event::AT_DEST, soldier));
        model->Update(false);
        ASSERT_EQ(model->GetCurrentGoalType(), AI::Goal::ATTACK_POS);
        EXPECT_TRUE(model->GetTopGoal()->fromOrder);
    }
}

// A stop order halts a soldier also when no goal holds his walk (a walk asked of him directly), as
// a wounded man must stand for the medic sent to him.
TEST_F(UnitBehaviourTablesBattleTest, AStopOrderHaltsAWalkNoGoalHolds) {
    RifleAndGrenade weapons;
    C_RTSInfantryUnit* soldier = AddSoldier(0, 10.5f, 10.5f, {RifleAndGrenade::kRifle});
    battlescripttest::BattleScriptState script(true);
    ASSERT_TRUE(battlescripttest::LoadGameUnitTables(script));
    auto* model = dynamic_cast<AI::ScriptedUnitAIModel*>(soldier->GetAIModel());
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(soldier->GoToPos({30.5f, 0.0f, 10.5f}));
    ASSERT_EQ(model->GetTopGoal(), nullptr);
    ASSERT_TRUE(soldier->IsOnTheMove());
    soldier->SetOrder(AI::Order(AI::Order::STOP));
    model->Update(false);
    EXPECT_EQ(model->GetTopGoal(), nullptr);
    EXPECT_FALSE(soldier->IsOnTheMove());
}

// The game loads its battle scripts at start-up, before the battle's classes are registered: the
// tables load all the same and build their rules at their first call.
TEST(UnitBehaviourTablesTest, TheTablesLoadBeforeTheBattlesBindings) {
    lua_State* bare = luaL_newstate();
    luaL_openlibs(bare);
    for (const char* file : {"RTSUnitTables.lua", "RTSAirSeaUnitTables.lua"}) {
        const std::string tables = testsupport::ReadFile(std::string(ZRHAB_SOURCE_DIR) + "/data/Scripts/" + file);
        const int loaded = luaL_dostring(bare, tables.c_str());
        EXPECT_EQ(loaded, 0) << file << ": " << (loaded ? lua_tostring(bare, -1) : "");
    }
    for (const char* name : {"InfantryUnitTable", "AirUnitTable", "NavalUnitTable"}) {
        lua_getglobal(bare, name);
        EXPECT_TRUE(lua_istable(bare, -1)) << name;
        lua_pop(bare, 1);
    }
    lua_close(bare);
}

// Crews keep the basic model; the kinds get their own, a general in a battle his, with the soldiers.
TEST(UnitBehaviourTablesTest, TheFactoryGivesTheKindsTheirModels) {
    battlescripttest::BattleScriptState script;
    RTSObjectManager::GetInstancePtr()->SetBattle(true);
    struct Case {
        int type;
        bool infantry;      // soldiers asked to think through their tables
        const char* table;  // null: the basic model
    };
    const bool soldiers = InfantryThinksThroughTables();
    for (const Case& c : {Case{0, true, "InfantryUnitTable"}, Case{0, false, nullptr}, Case{11, true, "GeneralUnitTable"},
                          Case{11, false, nullptr}, Case{7, true, nullptr}}) {
        SetInfantryThinksThroughTables(c.infantry);
        TF_RTSUnit record;
        record.idclase = UNIT_CLASS_INFANTRY;
        record.idtipo = c.type;
        std::unique_ptr<C_RTSInfantryUnit> unit =
            c.type == 11 ? std::make_unique<C_RTSGeneralUnit>() : std::make_unique<C_RTSInfantryUnit>();
        ASSERT_TRUE(unit->Init(0, 1, &record, {5.0f, 0.0f, 5.0f}, T_UnitInitValues{}, nullptr));
        std::unique_ptr<AI::UnitAIModel> model = CreateBattleUnitAIModel(*unit);
        const auto* scripted = dynamic_cast<const AI::ScriptedUnitAIModel*>(model.get());
        if (c.table) {
            ASSERT_NE(scripted, nullptr) << c.type;
        } else {
            EXPECT_TRUE(model == nullptr) << c.type;
        }
        if (scripted) {
            EXPECT_EQ(scripted->GetTableName(), c.table);
        }
    }
    SetInfantryThinksThroughTables(soldiers);
}

// The script state outlives a battle and unit ids start again in the next one: what the last
// battle's units remembered (a grenade thrown, a flight under way) is gone when a battle starts.
TEST(UnitBehaviourTablesTest, ABattlesStartForgetsWhatTheLastBattlesUnitsRemembered) {
    battlescripttest::BattleScriptState script;
    ASSERT_TRUE(battlescripttest::LoadGameUnitTables(script));
    ASSERT_TRUE(script.Run("UnitRules.memory = {[7] = {threw = true}}; AirSeaRules.flying = {[7] = true}"));
    InstallBattleUnitAIModels();
    ASSERT_TRUE(script.Run("return next(UnitRules.memory) == nil, next(AirSeaRules.flying) == nil"));
    EXPECT_TRUE(script.Boolean(1)) << "soldiers' memory";
    EXPECT_TRUE(script.Boolean(2)) << "flights under way";
    RemoveBattleUnitAIModels();
}

}  // namespace

namespace {

class UnitBehaviourTablesFightTest : public UnitBehaviourTablesBattleTest {
protected:
    // Each enemy the unit sees goes into its list of enemies in range; the unit looks around.
    static void Sees(C_RTSBaseUnit& unit, const std::vector<C_RTSBaseUnit*>& enemies) {
        CRTSMultipleEnemysController& mec = unit.GetMEC();
        mec.ResizeEnemyFlags();
        for (C_RTSBaseUnit* enemy : enemies) mec.UpdateEnemyInRange(enemy);
        unit.PostEvent(AI::Event(AI::Event::ENEMIES_IN_RANGE_CHANGE, &unit));
    }
    static const AI::Goal* Top(C_RTSBaseUnit& unit) { return unit.GetAIModel()->GetTopGoal(); }
};

// A grenadier throws at an enemy within his grenade's reach and no nearer than its least range,
// idle or while he fights on his own with his rifle; not while he carries out an order.
TEST_F(UnitBehaviourTablesFightTest, ASoldierTakesHisGrenadeToAnEnemyInThrowingReach) {
    RifleAndGrenade weapons;
    struct Case {
        float first;   // the enemy's distance at the first look (m)
        float then;    // and at a second look (0: none)
        bool ordered;  // ordered to attack him with the rifle first
        float weapon;  // the weapon his attack takes in the end
    };
    for (const Case& c : {Case{20.0f, 0.0f, false, 1.0f}, Case{3.0f, 0.0f, false, 0.0f}, Case{45.0f, 0.0f, false, 0.0f},
                          Case{45.0f, 20.0f, false, 1.0f}, Case{20.0f, 0.0f, true, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << c.first << " m, then " << c.then << " m" << (c.ordered ? ", ordered" : ""));
        C_RTSSpecialUnit* grenadier =
            AddSoldier<C_RTSSpecialUnit>(1, 10.5f, 10.5f, {RifleAndGrenade::kRifle, RifleAndGrenade::kGrenade}, 10);
        C_RTSInfantryUnit* enemy = AddSoldier(0, 10.5f + c.first, 10.5f, {RifleAndGrenade::kRifle});
        battlescripttest::BattleScriptState script(true);
        ASSERT_TRUE(battlescripttest::LoadGameUnitTables(script));
        AI::UnitAIModel* model = grenadier->GetAIModel();
        ASSERT_NE(dynamic_cast<AI::SpecialUnitAIModel*>(model), nullptr);
        ASSERT_TRUE(model->IsAutonomous()) << "the computer's soldier";
        if (c.ordered) {
            AI::Order attack(AI::Order::ATTACK_UNIT);
            attack.object = enemy;
            attack.number = 0.0f;
            grenadier->SetOrder(attack);
        }
        Sees(*grenadier, {enemy});
        model->Update(false);
        if (c.then > 0.0f) {
            ASSERT_NE(Top(*grenadier), nullptr);
            EXPECT_EQ(Top(*grenadier)->number, 0.0f) << "out of throwing reach: the rifle";
            enemy->SetPosition({10.5f + c.then, 0.0f, 10.5f}, false);
            Sees(*grenadier, {enemy});
            model->Update(false);
        }
        const AI::Goal* top = Top(*grenadier);
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->type, AI::Goal::ATTACK_UNIT);
        EXPECT_EQ(top->object.Get(), enemy);
        EXPECT_EQ(top->number, c.weapon);
        EXPECT_EQ(grenadier->GetMEC().GetEnemy(static_cast<int>(c.weapon)), enemy);
        EXPECT_EQ(grenadier->GetMEC().GetEnemy(1 - static_cast<int>(c.weapon)), nullptr) << "one weapon at a time";
        if (c.weapon != 1.0f) continue;
        // The grenade leaves his hand: he fights on with his rifle, and throws again only once that
        // fight is over.
        grenadier->PostEvent(AI::Event(AI::Event::BULLET_LAUNCHED, grenadier));
        model->Update(false);
        ASSERT_NE(Top(*grenadier), nullptr);
        EXPECT_EQ(Top(*grenadier)->number, 0.0f);
        EXPECT_EQ(grenadier->GetMEC().GetEnemy(0), enemy);
        EXPECT_EQ(grenadier->GetMEC().GetEnemy(1), nullptr);
        Sees(*grenadier, {enemy});
        model->Update(false);
        EXPECT_EQ(Top(*grenadier)->number, 0.0f) << "no second grenade at once";
    }
}

// A mortar team takes the most dangerous enemy its mortar reaches, none nearer than its least
// range; with only such near enemies it holds its fire and walks back to beyond that range.
TEST_F(UnitBehaviourTablesFightTest, AMortarTeamFiresAtAnEnemyItsMortarReaches) {
    constexpr std::int32_t kMortar = CFixedDataManager::kWeaponSlots - 3;
    battlescripttest::TestWeapons weapons{{.slot = kMortar, .vsInfantry = 1.0f, .vsVehicles = 0.3f, .minRange = 80.0f,
                                           .maxRange = 1200.0f, .explosive = true, .projectile = 1}};
    struct Case {
        std::vector<float> enemies;  // their distances (m)
        int target;                  // the one fired at, -1 none
    };
    for (const Case& c : {Case{{40.0f, 100.0f}, 1}, Case{{40.0f}, -1}, Case{{90.0f, 300.0f}, 0}}) {
        SCOPED_TRACE(testing::Message() << c.enemies.size() << " enemies, the first at " << c.enemies[0] << " m");
        C_RTSMortarUnit* mortar = AddSoldier<C_RTSMortarUnit>(1, 5.5f, 5.5f, {kMortar}, 14);
        std::vector<C_RTSBaseUnit*> enemies;
        for (float d : c.enemies) enemies.push_back(AddSoldier(0, 5.5f + d * 0.6f, 5.5f + d * 0.8f, {kMortar}));
        battlescripttest::BattleScriptState script(true);
        ASSERT_TRUE(battlescripttest::LoadGameUnitTables(script));
        AI::UnitAIModel* model = mortar->GetAIModel();
        ASSERT_NE(dynamic_cast<AI::MortarUnitAIModel*>(model), nullptr);
        Sees(*mortar, enemies);
        ASSERT_EQ(mortar->GetMEC().GetNumEnemiesInRange(), static_cast<int>(enemies.size()));
        model->Update(false);
        if (c.target < 0) {
            EXPECT_FALSE(mortar->GetMEC().HasTargetAssigned(0));
            ASSERT_NE(Top(*mortar), nullptr);
            EXPECT_EQ(Top(*mortar)->type, AI::Goal::GOTO_POS);
            const vector3<float> to = Top(*mortar)->pos3D, from = enemies[0]->GetPositionVector();
            EXPECT_NEAR(std::hypot(to.x - from.x, to.z - from.z), 88.0f, 0.5f) << "its least range and a margin";
            continue;
        }
        ASSERT_NE(Top(*mortar), nullptr);
        EXPECT_EQ(Top(*mortar)->type, AI::Goal::ATTACK_UNIT);
        EXPECT_EQ(mortar->GetMEC().GetEnemy(0), enemies[static_cast<std::size_t>(c.target)]);
    }
}

// A soldier fires only standing: on a march the computer ordered he halts to fight an enemy his
// rifle reaches and marches on once that enemy is dead; on the player's march, or with the enemy
// out of reach, he walks on. In a formation he keeps his row while its rows stand; once it has
// broken up to fight he fights on his own, on the formation's march too.
TEST_F(UnitBehaviourTablesFightTest, OnTheComputersMarchASoldierHaltsToFightAnEnemyInReach) {
    RifleAndGrenade weapons;
    formationtest::RecordingModels formationModels;
    // A description of its own, after the game's in name order should a test before have read
    // them; the manager goes again when this test made it.
    struct Descriptions {
        bool made = !AI::FormationInfoManager::IsCreated();
        ~Descriptions() {
            if (made) AI::FormationInfoManager::ReleaseInstance();
        }
    } descriptionsMade;
    AI::FormationInfoManager* descriptions = AI::FormationInfoManager::GetInstance();
    descriptions->FillNameTables();
    ASSERT_TRUE(descriptions->ParseText(R"(<Formations><Formation Name="zz halt test" Type="NEUTRAL" InRowDistanceFactor="2"
        BetweenRowsDistanceFactor="1" UnitsPerRowRatio="2"><FormationLevel>
        <AllowedType Type="TYPE_INFANTRY_REGULAR"/></FormationLevel></Formation></Formations>)", "t"));
    constexpr int kNoFormation = -1;
    struct Case {
        const char* name;
        float enemyAt;  // m ahead
        bool player;
        int rows;       // the state of his formation's level, or none
        bool halts;
    };
    for (const Case& c : {Case{"the computer's march, enemy in reach", 30.0f, false, kNoFormation, true},
                          Case{"the player's march", 30.0f, true, kNoFormation, false},
                          Case{"the enemy beyond the rifle", 70.0f, false, kNoFormation, false},
                          Case{"a formation's march, its rows standing", 30.0f, false, AI::FormationLevel::FORMED, false},
                          Case{"a formation's march, broken up to fight", 30.0f, false, AI::FormationLevel::BROKEN, true}}) {
        SCOPED_TRACE(c.name);
        C_RTSInfantryUnit* soldier = AddSoldier(0, 10.5f, 10.5f, {RifleAndGrenade::kRifle});
        C_RTSInfantryUnit* enemy = AddSoldier(1, 10.5f + c.enemyAt, 10.5f, {RifleAndGrenade::kRifle});
        battlescripttest::BattleScriptState script(true);
        // The game's formation classes, whose levels the tables read.
        RegisterFormationScriptBindings(script.Lua());
        ASSERT_TRUE(battlescripttest::LoadGameUnitTables(script));
        auto* model = dynamic_cast<AI::ScriptedUnitAIModel*>(soldier->GetAIModel());
        ASSERT_NE(model, nullptr);
        std::unique_ptr<AI::Formation> formation;
        if (c.rows != kNoFormation) {
            C_RTSInfantryUnit* comrade = AddSoldier(0, 8.5f, 10.5f, {RifleAndGrenade::kRifle});
            const std::vector<C_RTSTerrainUnit*> group{soldier, comrade};
            formation = std::make_unique<AI::Formation>(1, nullptr, AI::FormationInfo::NEUTRAL, vector3<float>{9.5f, 0.0f, 10.5f},
                                                        vector3<float>{1.0f, 0.0f, 0.0f}, group);
            ASSERT_EQ(soldier->GetFormation(), formation.get());
            formation->SetState(static_cast<AI::FormationLevel::State>(c.rows));
        }
        AI::Order march(AI::Order::GOTO_POS);
        march.pos3D = {90.5f, 0.0f, 30.5f};
        march.fromPlayer = c.player;
        soldier->SetOrder(march);
        model->Update(false);
        ASSERT_EQ(model->GetCurrentGoalType(), AI::Goal::GOTO_POS);
        ASSERT_TRUE(soldier->IsOnTheMove());
        Sees(*soldier, {enemy});
        model->Update(false);
        EXPECT_EQ(model->GetOrderCount(), 1u) << "the march order stays";
        if (!c.halts) {
            EXPECT_EQ(model->GetCurrentGoalType(), AI::Goal::GOTO_POS);
            EXPECT_TRUE(soldier->IsOnTheMove());
            EXPECT_EQ(soldier->GetMEC().GetEnemy(0), nullptr);
            continue;
        }
        ASSERT_EQ(model->GetCurrentGoalType(), AI::Goal::ATTACK_UNIT);
        EXPECT_FALSE(model->GetTopGoal()->fromOrder);
        EXPECT_EQ(soldier->GetMEC().GetEnemy(0), enemy);
        EXPECT_FALSE(soldier->IsOnTheMove()) << "he stands to fire";
        // The enemy falls: the march takes up again from where he stands.
        enemy->ModifyLife(-200.0f, soldier);
        soldier->PostEvent(AI::Event(AI::Event::ENEMY_DEATH, soldier));
        model->Update(false);
        model->Update(false);
        ASSERT_EQ(model->GetCurrentGoalType(), AI::Goal::GOTO_POS);
        EXPECT_TRUE(model->GetTopGoal()->fromOrder);
        EXPECT_TRUE(soldier->IsOnTheMove()) << "on his way again";
    }
}

// A flak gun fighting a soldier on its own turns to an aircraft that comes within its reach; one
// carrying out an order, or already on an aircraft, keeps its target.
TEST_F(UnitBehaviourTablesFightTest, AFlakGunTurnsFromTheGroundToAnAircraftInReach) {
    constexpr std::int32_t kFlak = CFixedDataManager::kWeaponSlots - 4;
    battlescripttest::TestWeapons weapons{
        {.slot = kFlak, .vsInfantry = 0.3f, .vsVehicles = 0.1f, .vsAircraft = 1.0f, .maxRange = 1500.0f}};
    for (const bool ordered : {false, true}) {
        SCOPED_TRACE(ordered ? "ordered at the soldier" : "on its own");
        auto* gun = AddSoldier<C_RTSStaticVehicleUnit>(1, 10.5f, 10.5f, {kFlak}, UNIT_TYPE_ANTIAIRCRAFT_STATIC);
        C_RTSInfantryUnit* soldier = AddSoldier(0, 40.5f, 10.5f, {kFlak});
        auto* aircraft = AddOrdersUnit<C_RTSAirUnit>(0, UNIT_TYPE_FIGHTER, 10.5f, 400.5f, {kFlak});
        aircraft->SetState(UNIT_STATE_IDLE);  // flying
        aircraft->SetPosition({10.5f, 300.0f, 400.5f});
        battlescripttest::BattleScriptState script(true);
        ASSERT_TRUE(battlescripttest::LoadGameUnitTables(script));
        AI::UnitAIModel* model = gun->GetAIModel();
        ASSERT_NE(model, nullptr);
        if (ordered) {
            AI::Order attack(AI::Order::ATTACK_UNIT);
            attack.object = soldier;
            attack.number = 0.0f;
            gun->SetOrder(attack);
        }
        Sees(*gun, {soldier});
        model->Update(false);
        ASSERT_NE(Top(*gun), nullptr);
        ASSERT_EQ(gun->GetMEC().GetEnemy(0), soldier) << "only the soldier in sight";
        Sees(*gun, {soldier, aircraft});
        ASSERT_EQ(gun->GetMEC().GetNumEnemiesInRange(), 2);
        model->Update(false);
        ASSERT_NE(Top(*gun), nullptr);
        EXPECT_EQ(Top(*gun)->type, AI::Goal::ATTACK_UNIT);
        EXPECT_EQ(gun->GetMEC().GetEnemy(0), ordered ? static_cast<C_RTSBaseUnit*>(soldier) : aircraft);
    }
}

}  // namespace
