// The scripted unit models: target priorities and enemy lists, weapon choice, the parallel goal
// slots of each kind, the kinds' globals and state, scripts' indices outside their lists, and the
// stance in a network game.
#include <gtest/gtest.h>

extern "C" {
#include <lua5.1/lauxlib.h>
#include <lua5.1/lua.h>
}

#include <memory>
#include <string>
#include <vector>

#include "LuaTestSupport.h"
#include "../Rts/UnitOrdersTestSupport.h"
#include "Rts/Ai/AIConstants.h"
#include "Rts/Ai/AIModelConstants.h"
#include "Rts/Ai/AIScriptBindings.h"
#include "Rts/Ai/EventFilters.h"
#include "Rts/Ai/KindAIScriptBindings.h"
#include "Rts/Ai/UnitAIScriptBindings.h"
#include "Rts/Ai/UnitKindAIModels.h"
#include "Rts/UnitNetwork.h"
#include "Script/ScriptEngine.h"
#include "Services/Log.h"

namespace {

using AI::ScriptedUnitAIModel;
using Entry = CRTSMultipleEnemysController::MECenemyInRangeData;

// Keys under which SetUp registers the weapons in the shared fixed data; TearDown drops the same
// three. The rifle hurts infantry alone, the cannon hurts vehicles twice as much as infantry, and
// the bomb is the explosive one.
constexpr int kRifle = 101, kCannon = 102, kBomb = 103;

// Adds weapons, a Lua state with the AI scripts and a log file to the unit fixture. Tests get a
// model from ModelOf, put handler functions into the kind's global Lua table and call Update,
// which runs them. Results come back through Lua globals or the log text.
class UnitAIModelTest : public unitorderstest::UnitOrdersFixture {
protected:
    void SetUp() override {
        UnitOrdersFixture::SetUp();
        m_log.Open("unitai");
        CFixedDataManager* data = CFixedDataManager::GetInstancePtr();
        TF_RTSWeapon* rifle = data->CreateWeaponData(kRifle);
        rifle->VSinfanteria = 1.0f;
        rifle->VSvehiculos = 0.0f;
        rifle->minalcancedisparo = 20.0f;
        rifle->maxalcancedisparo = 100.0f;
        TF_RTSWeapon* cannon = data->CreateWeaponData(kCannon);
        cannon->VSinfanteria = 1.0f;
        cannon->VSvehiculos = 2.0f;
        cannon->maxalcancedisparo = 100.0f;
        TF_RTSWeapon* bomb = data->CreateWeaponData(kBomb);
        bomb->VSinfanteria = 0.5f;
        bomb->swproyectilexplosivo = true;
        bomb->maxalcancedisparo = 50.0f;
        L = luatest::StartAIScripts(true);
        ASSERT_NE(L, nullptr);
        luatest::OpenUnitEvents();
        AI::ResetRTSAIConstants();
        // A copy taken after the scripts have started, so TearDown can undo whatever a test or its
        // script changes in the shared constants.
        m_constants = AI::GetAIModelConstants();
        // Tests that measure intervals count from this time unless they set another.
        manager->SetBattleTime(1000);
    }
    // Models refer to their units and to the script state, so they go first, before the engine is
    // released and the base fixture removes the units. The network is reset here as well, because
    // a failed assertion can leave a test early while the pointer still refers to one of its
    // locals.
    void TearDown() override {
        models.clear();
        AI::GetAIModelConstants() = m_constants;
        AI::ResetRTSAIConstants();
        AI::ClearEventFilters();
        RTSUnitNetwork::SetNetwork(nullptr);
        Script::ScriptEngine::GetInstancePtr()->Release();
        for (int w : {kRifle, kCannon, kBomb}) CFixedDataManager::GetInstancePtr()->DropWeaponData(w);
        m_log.Remove();
        UnitOrdersFixture::TearDown();
    }
    void Run(const std::string& code) { luatest::Run(L, code); }
    double Number(const char* global) { return luatest::Number(L, global); }
    bool IsNil(const char* global) { return luatest::IsNil(L, global); }
    std::string LogText() const { return m_log.Text(); }
    // The kind's model of the unit, made and initialised as the unit would.
    ScriptedUnitAIModel* ModelOf(C_RTSBaseUnit* unit) {
        std::unique_ptr<ScriptedUnitAIModel> model = AI::CreateUnitKindAIModel(*unit);
        if (!model) return nullptr;
        model->Init();
        models.push_back(std::move(model));
        return models.back().get();
    }
    // The distance is whatever the test says, independent of where the units stand, so range cases
    // need no moving about. The same unit serves as enemy and as source.
    static Entry EntryOf(C_RTSBaseUnit* enemy, float distance) {
        Entry entry;
        entry.enemy.Set(enemy);
        entry.source.Set(enemy);
        entry.distance = distance;
        return entry;
    }

    lua_State* L = nullptr;
    luatest::TestLog m_log;
    AI::AIModelConstants m_constants;
    std::vector<std::unique_ptr<ScriptedUnitAIModel>> models;
};

// ---- Priorities

TEST_F(UnitAIModelTest, RangeFactorAndPriorityFollowTheDistanceWithinTheWeaponsReach) {
    C_RTSBaseUnit* self = AddOrdersUnit(1, 0, 10.5f, 10.5f, {kRifle});
    C_RTSBaseUnit* enemy = AddOrdersUnit(0, 0, 40.5f, 10.5f);
    ScriptedUnitAIModel* model = ModelOf(self);
    ASSERT_NE(model, nullptr);
    // The first index is the type of the attacked unit and the second that of the attacker; both
    // are type 0 here.
    AI::UnitToUnitPriority()[0][0] = 0.5f;
    // With a reach of 20 to 100 the range factor is 1 up to the minimum and then falls in a line:
    // (100 - 60) / 80 = 0.5. The priority adds the range factor, the type priority and 1 -
    // distance / 100, then takes 0.33 of the sum. At exactly 100 the enemy is no longer in shot
    // range.
    const struct {
        float distance, range, priority;
        bool inShotRange;
    } cases[] = {
        {10.0f, 1.0f, (1.0f + 0.5f + 0.9f) * 0.33f, true},
        {60.0f, 0.5f, (0.5f + 0.5f + 0.4f) * 0.33f, true},
        {100.0f, 0.0f, (0.0f + 0.5f + 0.0f) * 0.33f, false},
    };
    for (const auto& c : cases) {
        const Entry entry = EntryOf(enemy, c.distance);
        EXPECT_FLOAT_EQ(model->GetRangeFactor(0, entry), c.range) << c.distance;
        // Starts as the opposite of the expected answer, so the check fails if the call leaves it
        // untouched.
        bool inShotRange = !c.inShotRange;
        EXPECT_NEAR(model->GetEnemyPriority(0, entry, &inShotRange), c.priority, 1e-6f) << c.distance;
        EXPECT_EQ(inShotRange, c.inShotRange) << c.distance;
    }
}

TEST_F(UnitAIModelTest, AnEnemyOfUnknownTypeGetsNoTypePriority) {
    C_RTSBaseUnit* self = AddOrdersUnit(1, 0, 10.5f, 10.5f, {kRifle});
    C_RTSBaseUnit* enemy = AddOrdersUnit(0, 0, 40.5f, 10.5f);
    ScriptedUnitAIModel* model = ModelOf(self);
    // Each row gets 3, so reading any row of the table for the unknown type would show in the
    // result.
    for (int attacked = 0; attacked < AI::kUnitTypeCount; ++attacked) AI::UnitToUnitPriority()[attacked][0] = 3.0f;
    const Entry entry = EntryOf(enemy, 10.0f);
    EXPECT_NEAR(model->GetEnemyPriority(0, entry, nullptr), (1.0f + 3.0f + 0.9f) * 0.33f, 1e-6f);
    // Type -1 is no valid row of the table. The type term must drop to 0 while the other two stay,
    // which takes the sum from 4.9 to 1.9 before the factor.
    enemy->SetUnitType(-1);
    EXPECT_NEAR(model->GetEnemyPriority(0, entry, nullptr), (1.0f + 0.0f + 0.9f) * 0.33f, 1e-6f);
}

TEST_F(UnitAIModelTest, EnemyListsHoldOnlyWhatEachWeaponCanHurtBestFirst) {
    // Weapon 0 has no effect on vehicles; weapon 1 has.
    C_RTSBaseUnit* self = AddOrdersUnit(1, 0, 10.5f, 10.5f, {kRifle, kCannon});
    C_RTSBaseUnit* far = AddOrdersUnit(0, 0, 70.5f, 10.5f);
    C_RTSBaseUnit* tank = AddOrdersUnit<C_RTSVehicleUnit>(0, UNIT_TYPE_TANK, 40.5f, 10.5f);
    C_RTSBaseUnit* near = AddOrdersUnit(0, 0, 30.5f, 10.5f);
    ScriptedUnitAIModel* model = ModelOf(self);
    CRTSMultipleEnemysController& mec = self->GetMEC();
    mec.ResizeEnemyFlags();
    // The order of these calls fixes the MECIndex values used below: far is 0, tank is 1 and near
    // is 2. The flags are sized first, once all units have been added.
    for (C_RTSBaseUnit* u : {far, tank, near}) mec.UpdateEnemyInRange(u);
    ASSERT_EQ(mec.GetNumEnemiesInRange(), 3);
    model->CalculateEnemyData();
    ASSERT_EQ(model->GetEnemyListCount(), 2);
    const std::vector<ScriptedUnitAIModel::EnemyData>* rifle = model->GetEnemyData(0);
    ASSERT_NE(rifle, nullptr);
    ASSERT_EQ(rifle->size(), 2u);
    // The tank is missing from the rifle's list because that weapon has no effect on vehicles.
    // Both soldiers have the same type, so distance decides: 20 cells against 60.
    EXPECT_EQ((*rifle)[0].MECIndex, 2);  // the nearer soldier first
    EXPECT_EQ((*rifle)[1].MECIndex, 0);
    EXPECT_GT((*rifle)[0].priority, (*rifle)[1].priority);
    const std::vector<ScriptedUnitAIModel::EnemyData>* cannon = model->GetEnemyData(1);
    ASSERT_EQ(cannon->size(), 3u);
    // The near soldier is 10 cells closer than the tank, yet the cannon's effect of 2 against 1
    // outweighs that.
    EXPECT_EQ((*cannon)[0].MECIndex, 1);  // twice the effect on the tank
    // No enemy in range: every list empty, one per weapon still.
    mec.ClearEnemiesInRange();
    model->CalculateEnemyData();
    // The number of lists follows the weapons and not the enemies, so an index valid before the
    // enemies left is still valid now.
    ASSERT_EQ(model->GetEnemyListCount(), 2);
    EXPECT_TRUE(model->GetEnemyData(0)->empty());
    EXPECT_TRUE(model->GetEnemyData(1)->empty());
}

// A soldier's model that counts the lines of shot it traces; the line to one enemy is blocked.
class TracingModel : public AI::InfantryUnitAIModel {
public:
    using AI::InfantryUnitAIModel::InfantryUnitAIModel;
    // Mutable because the traced method is const. Tests compare it to see when a trace really
    // happens.
    mutable int traced = 0;
    // Compared by identity. Tests change it between reads to tell a stored answer from a fresh
    // trace.
    const CRTSBaseObject* blocked = nullptr;

protected:
    bool HasClearLineOfShot(const Entry& entry) const override {
        ++traced;
        return entry.enemy.Get() != blocked;
    }
};

// GetEnemyData gives the list and its length; the list also steps through a generic for, from
// its first entry on every loop, a loop left early included.
TEST_F(UnitAIModelTest, TheEnemyListComesWithItsCountAndServesAForLoop) {
    C_RTSInfantryUnit* self = AddOrdersUnit(1, 0, 10.5f, 10.5f, {kRifle, kCannon});
    C_RTSBaseUnit* far = AddOrdersUnit(0, 0, 70.5f, 10.5f);
    C_RTSBaseUnit* tank = AddOrdersUnit<C_RTSVehicleUnit>(0, UNIT_TYPE_TANK, 40.5f, 10.5f);
    C_RTSBaseUnit* near = AddOrdersUnit(0, 0, 30.5f, 10.5f);
    CRTSMultipleEnemysController& mec = self->GetMEC();
    mec.ResizeEnemyFlags();
    for (C_RTSBaseUnit* u : {far, tank, near}) mec.UpdateEnemyInRange(u);
    auto owned = std::make_unique<TracingModel>(*self);
    owned->Init();
    // The script has to run inside a handler because the aiModel global exists just during the
    // update. Weapon 1 is the cannon, which can hurt all three enemies. The loop with the break
    // has to leave the list ready to start from its first entry again, and weapon 7 does not
    // exist, so it must give an empty list that can still be looped over.
    Run(R"(InfantryUnitTable = { GoalCreator = function()
            aiModel:CalculateEnemyData()
            local list, count = aiModel:GetEnemyData(1)
            listCount, listLength = count, #list
            looped = 0
            for e in aiModel:GetEnemyData(1) do looped = looped + 1 end
            for e in list do break end
            again = 0
            for e in list do again = again + (e.MECIndex >= 0 and 1 or 0) end
            local none, zero = aiModel:GetEnemyData(7)
            noneCount, noneLength = zero, #none
            for e in none do noneCount = noneCount + 1 end end })");
    owned->Update(false);
    EXPECT_EQ(Number("listCount"), 3);
    EXPECT_EQ(Number("listLength"), 3);
    EXPECT_EQ(Number("looped"), 3);
    EXPECT_EQ(Number("again"), 3);
    // noneCount starts as the returned count and grows with each turn of the loop, so 0 covers
    // both.
    EXPECT_EQ(Number("noneCount"), 0);
    EXPECT_EQ(Number("noneLength"), 0);
}

TEST_F(UnitAIModelTest, LinesOfShotAreTracedOnceWhenFirstReadAndOldListsStayReadable) {
    C_RTSInfantryUnit* self = AddOrdersUnit(1, 0, 10.5f, 10.5f, {kRifle, kCannon});
    C_RTSBaseUnit* far = AddOrdersUnit(0, 0, 70.5f, 10.5f);
    C_RTSBaseUnit* tank = AddOrdersUnit<C_RTSVehicleUnit>(0, UNIT_TYPE_TANK, 40.5f, 10.5f);
    C_RTSBaseUnit* near = AddOrdersUnit(0, 0, 30.5f, 10.5f);
    CRTSMultipleEnemysController& mec = self->GetMEC();
    mec.ResizeEnemyFlags();
    for (C_RTSBaseUnit* u : {far, tank, near}) mec.UpdateEnemyInRange(u);
    ASSERT_EQ(mec.GetNumEnemiesInRange(), 3);
    auto owned = std::make_unique<TracingModel>(*self);
    TracingModel* model = owned.get();
    model->Init();
    // Set before the update, because the line is traced when the script reads the field. Lua
    // counts from 1, so kept[1] is the near soldier, with MECIndex 2.
    model->blocked = near;
    // The rifle's list is the near soldier (blocked), then the far one.
    Run(R"(InfantryUnitTable = { GoalCreator = function()
            aiModel:CalculateEnemyData()
            kept = aiModel:GetEnemyData(0)
            first = kept[1].clearLineOfShot and 1 or 0
            again = kept[1].clearLineOfShot and 1 or 0
            keptIndex = kept[1].MECIndex end })");
    model->Update(false);
    EXPECT_EQ(Number("keptIndex"), 2);
    EXPECT_EQ(Number("first"), 0);
    EXPECT_EQ(Number("again"), 0);
    // Two reads of one field cost a single trace: the answer is stored in the record. Building the
    // list costs none.
    EXPECT_EQ(model->traced, 1);  // the far soldier's line was never read

    // A rebuild traces nothing until read; the old records keep what they read and still answer.
    model->CalculateEnemyData();
    EXPECT_EQ(model->traced, 1);
    // From now on a new trace would call the near soldier clear. The 0 that the old record still
    // gives must therefore be the stored answer.
    model->blocked = far;
    Run("old = kept[1].clearLineOfShot and 1 or 0; oldFar = kept[2].clearLineOfShot; "
        "kept[1].clearLineOfShot = true; written = kept[1].clearLineOfShot and 1 or 0");
    EXPECT_EQ(Number("old"), 0);
    // A script may overwrite the field. The written value stays and no trace replaces it.
    EXPECT_EQ(Number("written"), 1);
    EXPECT_EQ(model->traced, 1);  // the old list's far soldier is asked of the unit, not the model

    // Read from C++, a whole list is traced, each enemy once across the weapons' lists.
    const std::vector<ScriptedUnitAIModel::EnemyData>* cannon = model->GetEnemyData(1);
    ASSERT_EQ(cannon->size(), 3u);
    // One trace from before plus one for each of the three enemies. The rifle's list below shares
    // those answers, so reading it leaves the count at 4.
    EXPECT_EQ(model->traced, 4);
    for (const ScriptedUnitAIModel::EnemyData& data : *cannon)
        EXPECT_EQ(data.clearLineOfShot, data.MECIndex != 0) << data.MECIndex;  // entry 0 is the far soldier
    const std::vector<ScriptedUnitAIModel::EnemyData>* rifle = model->GetEnemyData(0);
    ASSERT_EQ(rifle->size(), 2u);
    // The rebuilt list no longer has the old answers: near is clear now and far is blocked, the
    // reverse of the first update.
    EXPECT_TRUE((*rifle)[0].clearLineOfShot);
    EXPECT_FALSE((*rifle)[1].clearLineOfShot);
    EXPECT_EQ(model->traced, 4);

    // Records outlive their model.
    Run(R"(InfantryUnitTable = { GoalCreator = function()
            aiModel:CalculateEnemyData()
            held = aiModel:GetEnemyData(1) end })");
    // The clock moves far on from 1000 before this second update, which has to run GoalCreator
    // again for held to be filled.
    manager->SetBattleTime(1000000);
    model->Update(false);
    // The model is destroyed while Lua still holds its records. Reading them afterwards must work:
    // the cannon's first entry is the tank, index 1. The line of shot is read as well, but its
    // value is not checked.
    owned.reset();
    Run("late = held[1].MECIndex; lateClear = held[1].clearLineOfShot");
    EXPECT_EQ(Number("late"), 1);
}

TEST_F(UnitAIModelTest, WeaponChoiceTakesTheBestTheLowerOnATieAndTheFirstWhenAsked) {
    C_RTSBaseUnit* soldier = AddOrdersUnit(0, 0, 40.5f, 10.5f);
    C_RTSBaseUnit* tank = AddOrdersUnit<C_RTSVehicleUnit>(0, UNIT_TYPE_TANK, 50.5f, 10.5f);
    C_RTSBaseUnit* ship = AddOrdersUnit<C_RTSNavalUnit>(0, 33, 60.5f, 10.5f);
    // With an enemy, the weapon with the greatest effect wins, or with first set the lowest index
    // that has some effect. Bomb 0.5 against cannon 1.0 shows the difference: index 1 normally,
    // index 0 when the first is asked for. Without an enemy an explosive weapon is looked for. -1
    // means that nothing fits, an empty weapon list included.
    const struct {
        std::vector<std::int32_t> weapons;
        C_RTSBaseUnit* enemy;
        bool first;
        int chosen;
    } cases[] = {
        {{kRifle, kCannon}, soldier, false, 0},  // equal effect: the lower index
        {{kRifle, kCannon}, tank, false, 1},
        {{kBomb, kCannon}, soldier, false, 1},   // the better one
        {{kBomb, kCannon}, soldier, true, 0},    // weapon 0 works: it wins
        {{kRifle, kCannon}, ship, false, -1},    // nothing hurts a ship
        {{kRifle, kBomb}, nullptr, false, 1},    // the first explosive
        {{kRifle}, nullptr, false, -1},
        {{}, soldier, false, -1},
        {{}, nullptr, false, -1},
    };
    for (const auto& c : cases) {
        ScriptedUnitAIModel* model = ModelOf(AddOrdersUnit(1, 0, 10.5f, 10.5f, c.weapons));
        EXPECT_EQ(model->GetWeaponIndexForEnemy(c.enemy, c.first), c.chosen)
            << c.weapons.size() << " weapons, first " << c.first;
    }
}

// ---- Parallel goals

TEST_F(UnitAIModelTest, EachKindHasItsParallelGoalSlots) {
    // The ships and the aircraft of types 28 and 29 get one slot fewer than they have weapons, and
    // none when there are no weapons, so the count does not go negative. The tank gets two for its
    // two weapons. Aircraft type 27, the static vehicle and the soldier get none, even when armed.
    const struct {
        int unitClass, type, weapons;
        std::size_t slots;
    } cases[] = {
        {UNIT_CLASS_AIR, 29, 3, 2},        {UNIT_CLASS_AIR, 28, 2, 1},     {UNIT_CLASS_AIR, 27, 3, 0},
        {UNIT_CLASS_AIR, 29, 0, 0},        {UNIT_CLASS_NAVAL, 33, 4, 3},   {UNIT_CLASS_NAVAL, 33, 1, 0},
        {UNIT_CLASS_NAVAL, 33, 0, 0},      {UNIT_CLASS_VEHICLE, UNIT_TYPE_TANK, 2, 2},
        {UNIT_CLASS_VEHICLE, 18, 2, 0},    {UNIT_CLASS_INFANTRY, 0, 2, 0},
    };
    for (const auto& c : cases) {
        const std::vector<std::int32_t> weapons(static_cast<std::size_t>(c.weapons), kCannon);
        C_RTSBaseUnit* unit = nullptr;
        // The C++ class of the unit has to match its kind. Type 18 shares the vehicle class id but
        // needs the static vehicle class.
        switch (c.unitClass) {
            case UNIT_CLASS_AIR: unit = AddOrdersUnit<C_RTSAirUnit>(1, c.type, 10.5f, 10.5f, weapons); break;
            case UNIT_CLASS_NAVAL: unit = AddOrdersUnit<C_RTSNavalUnit>(1, c.type, 10.5f, 10.5f, weapons); break;
            case UNIT_CLASS_VEHICLE:
                unit = c.type == 18 ? AddOrdersUnit<C_RTSStaticVehicleUnit>(1, c.type, 10.5f, 10.5f, weapons)
                                    : AddOrdersUnit<C_RTSVehicleUnit>(1, c.type, 10.5f, 10.5f, weapons);
                break;
            default: unit = AddOrdersUnit(1, c.type, 10.5f, 10.5f, weapons); break;
        }
        ScriptedUnitAIModel* model = ModelOf(unit);
        ASSERT_NE(model, nullptr) << c.type;
        EXPECT_EQ(model->GetParallelGoals().size(), c.slots) << "class " << c.unitClass << " type " << c.type;
        EXPECT_EQ(model->SupportsParallelGoals(), c.slots > 0);
        // A free slot is marked by NO_GOAL. The vector keeps its size, so slots are not added or
        // removed as goals come and go.
        for (const AI::Goal& slot : model->GetParallelGoals()) EXPECT_EQ(slot.type, AI::Goal::NO_GOAL);
    }
}

TEST_F(UnitAIModelTest, AThirdParallelPushIntoTwoSlotsIsLoggedAndIgnored) {
    ScriptedUnitAIModel* model =
        ModelOf(AddOrdersUnit<C_RTSVehicleUnit>(1, UNIT_TYPE_TANK, 10.5f, 10.5f, {kCannon, kRifle}));
    ASSERT_EQ(model->GetParallelGoals().size(), 2u);
    // The last argument marks a parallel goal. This one is ordinary and goes on the stack, where
    // the log line further down names it as the goal in the stack.
    model->PushGoal(AI::Goal::GOTO_POS, 0, false, false, false);
    model->PushGoal(AI::Goal::ATTACK_UNIT, 0, false, false, true);
    // A parallel push exports the slot it filled, first 0 and then 1, and leaves pushedGoal set
    // for the script.
    EXPECT_EQ(model->GetExportedGoalIndex(), 0);
    model->PushGoal(AI::Goal::ATTACK_POS, 0, false, false, true);
    EXPECT_EQ(model->GetExportedGoalIndex(), 1);
    EXPECT_FALSE(IsNil("pushedGoal"));
    model->PushGoal(AI::Goal::LAUNCH_BULLET, 0, false, false, true);
    // A refused push clears pushedGoal and sets the exported index to -2, so a script cannot go on
    // to change the goal of the previous push by mistake. The two slots keep what they had.
    EXPECT_TRUE(IsNil("pushedGoal"));
    EXPECT_EQ(model->GetExportedGoalIndex(), -2);
    EXPECT_EQ(model->GetParallelGoals()[0].type, AI::Goal::ATTACK_UNIT);
    EXPECT_EQ(model->GetParallelGoals()[1].type, AI::Goal::ATTACK_POS);
    EXPECT_TRUE(model->GetParallelGoals()[1].parallel);
    const std::string log = LogText();
    EXPECT_NE(log.find("Trying to add a parallel goal without an empty slot. The goal in the stack is: GOTO_POS. "
                       "Unit supports 2 parallel(s) goals and the goals are: \n"
                       "Parallel goal 0 is of type: ATTACK_UNIT and attribute number is: -2147483648.000000\n"
                       "Parallel goal 1 is of type: ATTACK_POS and attribute number is: -2147483648.000000\n"
                       "The unit has 2 weapons.\n"),
              std::string::npos)
        << log;
    // A unit without slots says so.
    C_Log::GetInstancePtr()->Open(LOG_LEVEL_NORMAL);
    ScriptedUnitAIModel* soldier = ModelOf(AddOrdersUnit(1, 0, 12.5f, 10.5f, {kRifle}));
    soldier->PushGoal(AI::Goal::ATTACK_UNIT, 0, false, false, true);
    EXPECT_NE(LogText().find("The goal in the stack is: NO_GOAL. Unit does not support parallel goal.The unit has 1 "
                             "weapons.\n"),
              std::string::npos);
}

TEST_F(UnitAIModelTest, ParallelGoalsAreSelectedOncePoppedByExportAndEndedByAnOrdersGoal) {
    ScriptedUnitAIModel* model =
        ModelOf(AddOrdersUnit<C_RTSVehicleUnit>(1, UNIT_TYPE_TANK, 10.5f, 10.5f, {kCannon, kRifle}));
    // ActionSelection notes the type of each goal it is given, so the length of the table tells
    // how often a selection took place.
    Run(R"(
        selections = {}
        VehicleUnitTable = {
            EventHandler = function() end, OrderHandler = function() return 0 end, GoalCreator = function() end,
            ActionSelection = function() table.insert(selections, goal.type) end }
    )");
    model->SetAutonomous(false);
    model->PushGoal(AI::Goal::ATTACK_UNIT, 0, false, false, true);
    // Two updates but one selection: the first sets actionSelected on the slot, and the second
    // skips a goal marked in this way.
    model->Update(false);
    model->Update(false);
    // Number reads a plain global, so the length and the first entry are copied out of the table
    // first.
    Run("count = #selections; first = selections[1]");
    EXPECT_EQ(Number("count"), 1);
    EXPECT_EQ(Number("first"), AI::Goal::ATTACK_UNIT);
    EXPECT_TRUE(model->GetParallelGoals()[0].actionSelected);
    // Export by number: a free slot never matches; (nil, NO_ORIENTATION) finds the first free one.
    model->ExportGoalNumber(AI::kNoNumber);
    EXPECT_EQ(model->GetExportedGoalIndex(), 0);
    model->ExportGoal(nullptr, AI::kNoNumber);
    EXPECT_EQ(model->GetExportedGoalIndex(), 0);
    // No goal has the number 5, so the export is emptied, and the pop that follows has nothing to
    // work on.
    model->ExportGoalNumber(5.0f);
    EXPECT_EQ(model->GetExportedGoalIndex(), -2);
    model->PopGoalExported();  // nothing exported: nothing popped
    EXPECT_EQ(model->GetParallelGoals()[0].type, AI::Goal::ATTACK_UNIT);
    model->ExportGoalNumber(AI::kNoNumber);
    // Popping frees the slot and clears the export too, so a second pop could not hit a goal
    // pushed into that slot later.
    model->PopGoalExported();
    EXPECT_EQ(model->GetParallelGoals()[0].type, AI::Goal::NO_GOAL);
    EXPECT_EQ(model->GetExportedGoalIndex(), -2);
    // A goal from an order ends the parallel ones; one not from an order leaves them.
    model->PushGoal(AI::Goal::ATTACK_UNIT, 0, false, false, true);
    model->PushGoal(AI::Goal::GOTO_POS, 0, false, false, false);
    EXPECT_EQ(model->GetParallelGoals()[0].type, AI::Goal::ATTACK_UNIT);
    // The third argument marks a goal that comes from an order. The same GOTO_POS without it,
    // pushed just before, left the attack running.
    model->PushGoal(AI::Goal::GOTO_POS, 0, true, false, false);
    EXPECT_EQ(model->GetParallelGoals()[0].type, AI::Goal::NO_GOAL);
}

// ---- The kinds

TEST_F(UnitAIModelTest, EveryKindShowsItsUnitAndItselfOnlyDuringItsUpdate) {
    struct Kind {
        const char* table;
        C_RTSBaseUnit* unit;
    };
    // Each unit pairs with the Lua table its model must look up. The C++ class decides the kind,
    // and the type number is one that fits it.
    const std::vector<Kind> kinds = {
        {"InfantryUnitTable", AddOrdersUnit(1, 0, 10.5f, 10.5f)},
        {"EliteUnitTable", AddOrdersUnit<C_RTSEliteUnit>(1, 1, 11.5f, 10.5f)},
        {"CommandoUnitTable", AddOrdersUnit<C_RTSCommandoUnit>(1, 2, 12.5f, 10.5f)},
        {"SniperUnitTable", AddOrdersUnit<C_RTSSniperUnit>(1, 3, 13.5f, 10.5f)},
        {"ParatrooperUnitTable", AddOrdersUnit<C_RTSParatrooperUnit>(1, 4, 14.5f, 10.5f)},
        {"EngineerUnitTable", AddOrdersUnit<C_RTSEngineerUnit>(1, 5, 15.5f, 10.5f)},
        {"MedicalUnitTable", AddOrdersUnit<C_RTSMedicalUnit>(1, 6, 16.5f, 10.5f)},
        {"SpecialUnitTable", AddOrdersUnit<C_RTSSpecialUnit>(1, 10, 17.5f, 10.5f)},
        {"MachinegunnerUnitTable", AddOrdersUnit<C_RTSMachinegunnerUnit>(1, 12, 18.5f, 10.5f)},
        {"MortarUnitTable", AddOrdersUnit<C_RTSMortarUnit>(1, 14, 19.5f, 10.5f)},
        {"GeneralUnitTable", AddOrdersUnit<C_RTSGeneralUnit>(1, 11, 20.5f, 12.5f)},
        {"VehicleUnitTable", AddOrdersUnit<C_RTSVehicleUnit>(1, UNIT_TYPE_TANK, 30.5f, 30.5f)},
        {"StaticVehicleTable", AddOrdersUnit<C_RTSStaticVehicleUnit>(1, 18, 40.5f, 30.5f)},
        {"ReconVehicleTable", AddOrdersUnit<C_RTSReconVehicleUnit>(1, 22, 50.5f, 30.5f)},
        {"TransportVehicleTable", AddOrdersUnit<C_RTSTransportVehicleUnit>(1, 25, 60.5f, 30.5f)},
        {"SupplyVehicleTable", AddOrdersUnit<C_RTSSupplyVehicleUnit>(1, 26, 70.5f, 30.5f)},
        {"AirUnitTable", AddOrdersUnit<C_RTSAirUnit>(1, 27, 80.5f, 60.5f)},
        {"NavalUnitTable", AddOrdersUnit<C_RTSNavalUnit>(1, 33, 90.5f, 90.5f)},
    };
    for (const Kind& kind : kinds) {
        ScriptedUnitAIModel* model = ModelOf(kind.unit);
        ASSERT_NE(model, nullptr) << kind.table;
        EXPECT_EQ(model->GetTableName(), kind.table);
        Run(std::string("seen = 0; ") + kind.table +
            " = { GoalCreator = function() if unit ~= nil and aiModel ~= nil then seen = seen + 1 end end }");
        // Leftover values in both globals. They must be nil after the update, which shows that it
        // clears the names and does not put back what was there before.
        Run("unit = 1; aiModel = 2");
        model->Update(false);
        EXPECT_EQ(Number("seen"), 1) << kind.table;
        EXPECT_TRUE(IsNil("unit")) << kind.table;
        EXPECT_TRUE(IsNil("aiModel")) << kind.table;
    }
    // Crews get no model.
    EXPECT_EQ(AI::CreateUnitKindAIModel(*AddOrdersUnit<C_RTSGunnerUnit>(1, 7, 20.5f, 20.5f)), nullptr);
    EXPECT_EQ(AI::CreateUnitKindAIModel(*AddOrdersUnit<C_RTSDriverUnit>(1, 9, 21.5f, 20.5f)), nullptr);
}

TEST_F(UnitAIModelTest, ScriptsCallTheKindsOwnMethodsOnTheirTypedModel) {
    ScriptedUnitAIModel* transport = ModelOf(AddOrdersUnit<C_RTSTransportVehicleUnit>(1, 25, 60.5f, 30.5f));
    // Counting down from 0 gives -1: the counter has no floor at zero, and a script has to allow
    // for negative values.
    Run(R"(TransportVehicleTable = { GoalCreator = function()
            aiModel:SetWaitingForInfantries(0); aiModel:DecWaitingForInfantries()
            waiting = aiModel:GetWaitingForInfantries(); slots = aiModel:SupportsParallelGoals() end })");
    transport->Update(false);
    EXPECT_EQ(Number("waiting"), -1);
    ScriptedUnitAIModel* tank =
        ModelOf(AddOrdersUnit<C_RTSVehicleUnit>(1, UNIT_TYPE_TANK, 30.5f, 30.5f, {kCannon, kRifle}));
    // Both pushes come from the same handler, one parallel and one ordinary. The parallel one
    // fills slot 0 and leaves the stack alone, so the stack holds GOTO_POS and nothing else after
    // both updates.
    Run(R"(VehicleUnitTable = { GoalCreator = function()
            aiModel:PushGoal(Goal.ATTACK_UNIT, 0, false, false, true)
            aiModel:PushGoal(Goal.GOTO_POS, 0, false, false, false) end })");
    tank->Update(true);
    tank->Update(false);
    EXPECT_EQ(tank->GetParallelGoals()[0].type, AI::Goal::ATTACK_UNIT);
    ASSERT_EQ(tank->GetGoals().size(), 1u);
    EXPECT_EQ(tank->GetGoals()[0].type, AI::Goal::GOTO_POS);
    ScriptedUnitAIModel* infantry = ModelOf(AddOrdersUnit(1, 0, 10.5f, 10.5f));
    Run(R"(InfantryUnitTable = { GoalCreator = function()
            before = aiModel:GetLastOrderedPosStatus(); aiModel:SetLastOrderedPosStatus(3)
            after = aiModel:GetLastOrderedPosStatus() end })");
    infantry->Update(false);
    // Before a script sets it, the model's last ordered position status equals the unit's current
    // one. The cast holds because AddOrdersUnit makes an infantry unit when no class is named.
    EXPECT_EQ(Number("before"), static_cast<C_RTSInfantryUnit&>(infantry->GetUnit()).GetPosStatus());
    EXPECT_EQ(Number("after"), 3);
}

TEST_F(UnitAIModelTest, ReconIntervalTransportCountAndCarersAutonomy) {
    // Set before the model is made, because its first interval starts from this time.
    manager->SetBattleTime(5000);
    auto* recon = static_cast<AI::ReconVehicleAIModel*>(ModelOf(AddOrdersUnit<C_RTSReconVehicleUnit>(1, 22, 50.5f, 30.5f)));
    // The interval is 3000 and has to be exceeded: 8000 - 5000 is not enough, 8001 is. A true
    // answer starts the next interval, so asking again at 8001 gives false, and the next true
    // comes at 11002 and not at 11001.
    const struct {
        std::uint32_t now;
        bool elapsed;
    } steps[] = {{8000, false}, {8001, true}, {8001, false}, {11001, false}, {11002, true}};
    for (const auto& s : steps) {
        manager->SetBattleTime(s.now);
        EXPECT_EQ(recon->RandomIntervalElapsed(), s.elapsed) << s.now;
    }
    // Army 0 is the player's: only the carers take autonomy there.
    const struct {
        C_RTSBaseUnit* unit;
        bool autonomous;
    } carers[] = {
        {AddOrdersUnit<C_RTSEngineerUnit>(0, 5, 10.5f, 20.5f), true},
        {AddOrdersUnit<C_RTSMedicalUnit>(0, 6, 11.5f, 20.5f), true},
        {AddOrdersUnit<C_RTSSupplyVehicleUnit>(0, 26, 30.5f, 20.5f), true},
        {AddOrdersUnit(0, 0, 12.5f, 20.5f), false},
        {AddOrdersUnit(1, 0, 13.5f, 20.5f), true},
    };
    for (const auto& c : carers) EXPECT_EQ(ModelOf(c.unit)->IsAutonomousModel(), c.autonomous) << c.unit->GetUnitType();
}

TEST_F(UnitAIModelTest, AskForHelpIntervalIsStrictlyExceeded) {
    AI::RTSAIConstants().ASK_FOR_HELP_INTERVAL = 2000;
    ScriptedUnitAIModel* model = ModelOf(AddOrdersUnit(1, 0, 10.5f, 10.5f));
    model->SetLastAskForHelpTime();
    // The request is noted at battle time 1000, set by SetUp. 3000 is exactly 2000 later and does
    // not count as elapsed yet; 3001 does.
    for (const auto& [now, elapsed] : {std::pair{3000u, false}, {3001u, true}}) {
        manager->SetBattleTime(now);
        EXPECT_EQ(model->HasAskForHelpIntervalElapsed(), elapsed) << now;
    }
}

// ---- Indices from scripts

TEST_F(UnitAIModelTest, ScriptIndicesOutsideTheListsAreRefusedWithALogLine) {
    C_RTSBaseUnit* self = AddOrdersUnit(1, 0, 10.5f, 10.5f, {kRifle});
    C_RTSBaseUnit* enemy = AddOrdersUnit(0, 0, 40.5f, 10.5f);
    ScriptedUnitAIModel* model = ModelOf(self);
    self->GetMEC().ResizeEnemyFlags();
    self->GetMEC().UpdateEnemyInRange(enemy);
    ASSERT_EQ(self->GetMEC().GetNumEnemiesInRange(), 1);
    // With one weapon and one enemy, 1 is the first index past the end and -1 the one before the
    // start. The refused lists have length 0, so the sum stays 0. The second CanAttackEnemy runs
    // because the first answers false, and the log line for -1 confirms that it did.
    Run(R"(InfantryUnitTable = { GoalCreator = function()
            aiModel:CalculateEnemyData()
            local list = aiModel:GetEnemyData(0)
            good = #list; priority = list[1].priority; index = list[1].MECIndex
            bad = #aiModel:GetEnemyData(1) + #aiModel:GetEnemyData(-1) + aiModel:GetEnemyDataCount(7)
            far = aiModel:CanAttackEnemy(1) or aiModel:CanAttackEnemy(-1) end })");
    model->Update(false);
    EXPECT_EQ(Number("good"), 1);
    EXPECT_GT(Number("priority"), 0.0);
    EXPECT_EQ(Number("index"), 0);
    EXPECT_EQ(Number("bad"), 0);
    // far holds a boolean, so it is read directly from the Lua stack and popped again to leave the
    // stack as it was.
    lua_getglobal(L, "far");
    EXPECT_FALSE(lua_toboolean(L, -1));
    lua_pop(L, 1);
    const std::string log = LogText();
    EXPECT_NE(log.find("Invalid weapon index 1 (1 weapons)"), std::string::npos) << log;
    EXPECT_NE(log.find("Invalid weapon index -1"), std::string::npos);
    EXPECT_NE(log.find("Invalid enemy index 1 (1 in range)"), std::string::npos);
    EXPECT_NE(log.find("Invalid enemy index -1"), std::string::npos);
}

// ---- Death

// A destroyed unit's model hears of its death and then steps no handler: nothing asks the model,
// cleared with the unit, for enemies or weapons.
TEST_F(UnitAIModelTest, ADestroyedUnitsModelHearsItsDeathAndThenStepsNoHandler) {
    C_RTSBaseUnit* self = AddOrdersUnit(1, 0, 10.5f, 10.5f, {kRifle});
    C_RTSBaseUnit* enemy = AddOrdersUnit(0, 0, 40.5f, 10.5f);
    std::unique_ptr<ScriptedUnitAIModel> made = AI::CreateUnitKindAIModel(*self);
    ASSERT_NE(made, nullptr);
    made->Init();
    ScriptedUnitAIModel* model = made.get();
    // The unit has to own the model here, since its death is passed on through the unit. The raw
    // pointer is kept for stepping, and it stays usable after Destroy because the destroyed unit
    // keeps its model.
    self->SetAIModel(std::move(made));
    self->GetMEC().ResizeEnemyFlags();
    self->GetMEC().UpdateEnemyInRange(enemy);
    // enemies starts at -1 so that a handler that ran and found nobody could be told from one that
    // did not run. idle counts the GoalCreator calls, the number that must stop growing after the
    // death.
    Run(R"(events = 0; deaths = 0; idle = 0; enemies = -1
        InfantryUnitTable = {
            EventHandler = function()
                events = events + 1
                if event.type == Event.DEATH then deaths = deaths + 1 end
            end,
            OrderHandler = function() return AIModel.ORDER_HANDLER_OK end,
            GoalCreator = function()
                idle = idle + 1
                aiModel:CalculateEnemyData()
                enemies = #aiModel:GetEnemyData(0)
            end,
            ActionSelection = function() end })");
    std::uint32_t now = 1000;
    // Each step moves the clock on by 10000, so an update without a handler call later on is not
    // merely a matter of too little time having passed.
    const auto step = [&] {
        now += 10000;
        manager->SetBattleTime(now);
        model->Update(false);
    };
    step();
    ASSERT_EQ(Number("idle"), 1);
    EXPECT_EQ(Number("enemies"), 1);
    ASSERT_TRUE(self->Destroy(false));
    // Checked before the next step: the death event is handled within Destroy and does not wait
    // for another update.
    EXPECT_EQ(Number("deaths"), 1) << "the death reaches the table";
    // Other events may have come in before the death, so the count at this point is the baseline,
    // not a fixed number.
    const double heard = Number("events");
    for (int i = 0; i < 3; ++i) {
        // A new event is posted to the dead unit before each step. It must be neither handled then
        // nor kept for a later update.
        self->PostEvent(AI::Event(AI::Event::LIFE_LEVEL_CHANGE, self));
        step();
    }
    EXPECT_EQ(Number("idle"), 1) << "no idle handler after the death";
    EXPECT_EQ(Number("events"), heard) << "no event after the death";
    EXPECT_EQ(LogText().find("Invalid weapon index"), std::string::npos) << LogText();
}

// ---- Stance

class StanceNetwork : public IRTSUnitNetwork {
public:
    bool IsNetworkGame() const override { return true; }
    bool IsServer() const override { return server; }
    void SendStance(int objectId, int stance) override { sent.push_back({objectId, stance}); }
    bool server = false;
    std::vector<std::pair<int, int>> sent;
};

TEST_F(UnitAIModelTest, StanceGoesThroughTheServerInANetworkGame) {
    C_RTSBaseUnit* unit = AddOrdersUnit(1, 0, 10.5f, 10.5f);
    std::unique_ptr<ScriptedUnitAIModel> owned = AI::CreateUnitKindAIModel(*unit);
    owned->Init();
    ScriptedUnitAIModel* model = owned.get();
    // Received stances are applied through the unit, so the unit has to own the model. The raw
    // pointer taken above remains valid for the checks.
    unit->SetAIModel(std::move(owned));
    const int id = unit->GetId();
    StanceNetwork network;
    RTSUnitNetwork::SetNetwork(&network);
    // On a client the stance is sent and the model stays neutral until the server's answer arrives
    // through ApplyReceivedStance. Applying a received stance sends nothing back, or two machines
    // could answer each other without end.
    model->SetStance(AI::AIModel::STANCE_DEFENSIVE);  // a client only asks
    EXPECT_EQ(model->GetStance(), AI::AIModel::STANCE_NEUTRAL);
    ASSERT_EQ(network.sent.size(), 1u);
    EXPECT_EQ(network.sent[0], std::make_pair(id, 2));
    EXPECT_TRUE(AI::ApplyReceivedStance(model->GetUnit(), AI::AIModel::STANCE_DEFENSIVE));
    EXPECT_EQ(model->GetStance(), AI::AIModel::STANCE_DEFENSIVE);
    network.server = true;
    model->SetStance(AI::AIModel::STANCE_OFFENSIVE);  // the server applies and tells
    EXPECT_EQ(model->GetStance(), AI::AIModel::STANCE_OFFENSIVE);
    EXPECT_EQ(network.sent.size(), 2u);
    RTSUnitNetwork::SetNetwork(nullptr);
    // This unit was not given a kind model, so there is nothing to take the stance and the answer
    // is false.
    EXPECT_FALSE(AI::ApplyReceivedStance(*AddOrdersUnit(1, 0, 20.5f, 10.5f), 1));  // the basic model
    // Without a network the stance changes at once, and the count of sent messages stays at 2.
    model->SetStance(AI::AIModel::STANCE_NEUTRAL);
    EXPECT_EQ(model->GetStance(), AI::AIModel::STANCE_NEUTRAL);
    EXPECT_EQ(network.sent.size(), 2u);
}

}  // namespace
