// The saved form of the scripted models: a reset infantry and vehicle model's unit part, a model no
// unit owns (the common part alone), a round trip into a second battle that restores the saved
// state and leaves the reader's own (awaited event, last completed order, default autonomy), the
// next delays drawn alike, no handler run again for an order or goal the writer had handled, and
// nothing derived from the reader's old lists (pushed goal, traced lines of shot) written over
// what was read.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LuaTestSupport.h"
#include "../Rts/ModelDescriptionTestSupport.h"
#include "../Rts/UnitOrdersTestSupport.h"
#include "Rts/Ai/AIModel.h"
#include "Rts/Ai/AIModelConstants.h"
#include "Rts/Ai/ScriptedUnitAIModel.h"
#include "Rts/Ai/UnitKindAIModels.h"
#include "Rts/UnitNetwork.h"

namespace {

using namespace modeldesctest;
using AI::ScriptedUnitAIModel;

constexpr int kDescRifle = 91;
// Slice starts at this index in a written log, skipping the common part so that the expected lists
// hold the unit part alone.
constexpr std::size_t kCommon = 10;

// Gives each test a battle whose units own scripted models, with the Lua engine running. The model
// factory, the engine, the weapon data and the model constants are shared beyond one test, so
// TearDown undoes what SetUp did to each of them.
class ScriptedModelDescriptionsTest : public unitorderstest::UnitOrdersFixture {
protected:
    void SetUp() override {
        // Every unit owns its kind's model, set up as the battle sets it up.
        AI::SetUnitAIModelFactory([](C_RTSBaseUnit& unit) -> std::unique_ptr<AI::UnitAIModel> {
            // A unit kind without a scripted model yields null, which is passed on as it is. Init
            // is called here because the battle's units receive the model ready made through the
            // factory.
            std::unique_ptr<ScriptedUnitAIModel> model = AI::CreateUnitKindAIModel(unit);
            if (model) model->Init();
            return model;
        });
        // Comes after the factory is set, so that units created from here on get their models from
        // it.
        UnitOrdersFixture::SetUp();
        m_log.Open("scriptdesc");
        TF_RTSWeapon* rifle = CFixedDataManager::GetInstancePtr()->CreateWeaponData(kDescRifle);
        ASSERT_NE(rifle, nullptr);
        rifle->VSinfanteria = 1.0f;
        // AddPair sets its two soldiers 30 apart (40.5 - 10.5), well within this 100, so the enemy
        // can enter the weapon's list.
        rifle->maxalcancedisparo = 100.0f;
        L = luatest::StartAIScripts(true);
        ASSERT_NE(L, nullptr);
        luatest::OpenUnitEvents();
        // A copy of constants that both models read by reference. One test changes
        // MIN_DELAY_PERCENTAGE, and TearDown writes this copy back.
        m_constants = AI::GetAIModelConstants();
        manager->SetBattleTime(1000);
    }
    void TearDown() override {
        AI::GetAIModelConstants() = m_constants;
        AI::ClearEventFilters();
        // Ends the Lua state that L points to, so nothing after this may use L.
        Script::ScriptEngine::GetInstancePtr()->Release();
        CFixedDataManager::GetInstancePtr()->DropWeaponData(kDescRifle);
        UnitOrdersFixture::TearDown();
        // The factory is global; left in place it would give scripted models to the units of later
        // tests.
        AI::SetUnitAIModelFactory(nullptr);
        m_log.Remove();
    }
    // The result of the cast is dereferenced at once, so the unit must already own a scripted
    // model, as those created under this fixture's factory do.
    static ScriptedUnitAIModel& ModelOf(C_RTSBaseUnit* unit) {
        return *dynamic_cast<ScriptedUnitAIModel*>(unit->GetAIModel());
    }
    // A soldier of army 0 with two rifles and an enemy soldier in his sight.
    std::vector<C_RTSBaseUnit*> AddPair() {
        return {AddOrdersUnit(0, 0, 10.5f, 10.5f, {kDescRifle, kDescRifle}), AddOrdersUnit(1, 0, 40.5f, 10.5f)};
    }
    // A default goal as a slot holds it, its object code against the table's bound.
    static ValueLog DefaultSlot(std::uint32_t bound) {
        // Each pair is a logged value and the bound it was written against. Floats are logged by
        // their codes, so they are compared bit for bit; -2147483648 is a power of two and has an
        // exact float form. A slot takes twelve pairs.
        const std::uint32_t minusOne = FloatCode(-1.0f);
        return {{0, kFull}, {minusOne, kFull}, {minusOne, kFull}, {minusOne, kFull}, {0, bound}, {0, kFull},
                {FloatCode(-2147483648.0f), kFull}, {0, 1}, {0, 1}, {1, 1}, {0, 1}, {0, 1}};
    }

    lua_State* L = nullptr;
    luatest::TestLog m_log;
    AI::AIModelConstants m_constants;
};

// Infantry has no slots even with two weapons, but one enemy list for each weapon. After the first
// two pairs come 0 slots, 2 lists, their lengths 0 and 0, and 4294967294, which is -2 as an
// unsigned 32-bit value, for no exported goal.
TEST_F(ScriptedModelDescriptionsTest, AResetInfantryModelOfTwoWeaponsWritesNoSlotsTwoEmptyListsAndNoExportedGoal) {
    C_RTSBaseUnit* soldier = AddOrdersUnit(0, 0, 10.5f, 10.5f, {kDescRifle, kDescRifle});
    ScriptedUnitAIModel& model = ModelOf(soldier);
    ASSERT_EQ(model.GetTableName(), "InfantryUnitTable");
    // Written through the base type, so the descriptor has to find the unit part from the model
    // itself, as it must when a unit holds it.
    const ArchiveRun run = WriteRun(static_cast<AI::UnitAIModel&>(model));
    ASSERT_TRUE(run.ok) << run.error;
    const ValueLog expected = {{2, 2}, {3, 3}, {0, kFull}, {2, kFull}, {0, kFull}, {0, kFull}, {4294967294u, kFull}};
    EXPECT_EQ(Slice(run.log, kCommon, expected.size()), expected);
}

// The same two rifles on a tank give two parallel goal slots, one for each weapon, where the
// soldier had none. The expected part is 3 + 2 * 12 + 4 = 31 values long.
TEST_F(ScriptedModelDescriptionsTest, AResetVehicleModelOfTwoWeaponsWritesTwoDefaultSlots) {
    C_RTSBaseUnit* tank = AddOrdersUnit<C_RTSVehicleUnit>(0, UNIT_TYPE_TANK, 10.5f, 10.5f, {kDescRifle, kDescRifle});
    ScriptedUnitAIModel& model = ModelOf(tank);
    ASSERT_EQ(model.GetParallelGoals().size(), 2u);
    const ArchiveRun run = WriteRun(static_cast<AI::UnitAIModel&>(model));
    ASSERT_TRUE(run.ok) << run.error;
    ValueLog expected = {{2, 2}, {3, 3}, {2, kFull}};
    for (int slot = 0; slot < 2; ++slot) {
        const ValueLog goal = DefaultSlot(4);
        expected.insert(expected.end(), goal.begin(), goal.end());
    }
    // The tail matches the infantry model's: two lists, both empty, and -2 for the exported goal.
    const ValueLog rest = {{2, kFull}, {0, kFull}, {0, kFull}, {4294967294u, kFull}};
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(Slice(run.log, kCommon, expected.size()), expected);
}

TEST_F(ScriptedModelDescriptionsTest, AModelNoUnitOwnsWritesTheCommonPartAlone) {
    AI::AIModel army("ArmyTable");
    // This call also queues a STANCE_CHANGED event. That is why the reader ends with one event
    // although the test adds none itself.
    army.SetStance(AI::AIModel::STANCE_OFFENSIVE);
    army.AddOrder(AI::Order(AI::Order::GOTO_POS));
    // A model without a unit is described by the base descriptor, so no unit part follows and the
    // log ends after 10 + 8 + 12 = 30 values.
    EXPECT_EQ(army.GetClassDescription(), CClassDescriptor<AI::UnitAIModel>::GetInstancePtr());
    const ArchiveRun written = WriteRun(static_cast<AI::UnitAIModel&>(army));
    ASSERT_TRUE(written.ok) << written.error;
    // The stance event, the order, and the eight members' fixed codes.
    EXPECT_EQ(written.log.size(), kCommon + 8 + 12);
    AI::AIModel reader("ArmyTable");
    const ArchiveRun read = ReadRun(written.bytes, static_cast<AI::UnitAIModel&>(reader));
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(reader.GetStance(), AI::AIModel::STANCE_OFFENSIVE);
    ASSERT_EQ(reader.GetEvents().size(), 1u);
    EXPECT_EQ(reader.GetEvents()[0].type, AI::Event::STANCE_CHANGED);
    ASSERT_EQ(reader.GetOrders().size(), 1u);
    EXPECT_EQ(reader.GetOrders()[0].type, AI::Order::GOTO_POS);
    // Writing the reader again and comparing bytes covers the saved members that have no check of
    // their own above.
    EXPECT_EQ(WriteRun(static_cast<AI::UnitAIModel&>(reader)).bytes, written.bytes);
}

// Two like pairs play the two battles. The writer and the reader are first given different values
// for whatever should survive or be replaced, so each check can tell whose value it sees.
TEST_F(ScriptedModelDescriptionsTest, AReadRestoresTheSavedStateAndKeepsTheReadersOwn) {
    const std::vector<C_RTSBaseUnit*> first = AddPair();
    const std::vector<C_RTSBaseUnit*> second = AddPair();
    ScriptedUnitAIModel& model = ModelOf(first[0]);
    ScriptedUnitAIModel& reader = ModelOf(second[0]);
    AI::GetAIModelConstants().MIN_DELAY_PERCENTAGE = 0.25f;
    // The writer's default is true and the reader's is set to false below; with equal values the
    // later checks could not tell the default from the saved flag.
    model.SetDefaultAutonomous(true);
    model.PushGoal(AI::Goal::WAIT_TO_ATTACK, 0, true, true, false);
    // A goal with a delay goes to the delayed list, while the one above with delay 0 becomes the
    // current goal. Both lists thus have something to save.
    model.PushGoal(AI::Goal::TAKE_COVER, 2000, true, false, false);
    model.AddOrder(AI::Order(AI::Order::ATTACK_POS));
    // Removing the order makes ATTACK_POS the writer's last completed order. The reader does the
    // same with STOP, and since this value is not saved, each must keep its own.
    model.RemoveOrder();
    AI::Order order(AI::Order::ATTACK_UNIT);
    // The target is the writer's enemy; after the read it must be second[1], the matching unit of
    // the reader's battle.
    order.object = first[1];
    model.AddOrder(order);
    model.SetStance(AI::AIModel::STANCE_DEFENSIVE);
    model.SetAwaitedEvent(AI::Event::AT_DEST);
    // Moves the writer's generator on, so that the equal delays at the end can only come from a
    // generator state that was read.
    model.GetRandomizer().Mix();

    reader.SetDefaultAutonomous(false);
    reader.AddOrder(AI::Order(AI::Order::STOP));
    reader.RemoveOrder();
    // pushedGoal stands for the reader's own first goal (not from an order) until the read.
    reader.PushGoal(AI::Goal::WAIT_FOR_EVENT, 0, false, true, false);
    // Differs from the writer's AT_DEST, to show that the awaited event stays the reader's.
    reader.SetAwaitedEvent(AI::Event::NO_PATH);

    const ArchiveRun written = WriteRun(first);
    ASSERT_TRUE(written.ok) << written.error;
    // The archive reads into the vector itself and second is const, so the read gets a copy that
    // holds the same units.
    std::vector<C_RTSBaseUnit*> target = second;
    const ArchiveRun read = ReadRun(written.bytes, target);
    ASSERT_TRUE(read.ok) << read.error;
    // The bytes agree although the awaited event, the last completed order and the default
    // autonomy still differ, so none of these three is in the archive.
    EXPECT_EQ(WriteRun(second).bytes, written.bytes);

    ASSERT_EQ(reader.GetGoals().size(), 1u);
    EXPECT_EQ(reader.GetGoals()[0].type, AI::Goal::WAIT_TO_ATTACK);
    ASSERT_EQ(reader.GetDelayedGoals().size(), 1u);
    // Compared with the writer's delay and not with 2000, because PushGoal draws the final delay
    // at random.
    EXPECT_EQ(reader.GetDelayedGoals()[0].delay, model.GetDelayedGoals()[0].delay);
    EXPECT_TRUE(reader.GetDelayedGoals()[0].fromOrder);
    EXPECT_FALSE(reader.GetDelayedGoals()[0].chained);
    ASSERT_EQ(reader.GetOrders().size(), 1u);
    EXPECT_EQ(reader.GetOrders()[0].object.Get(), second[1]);
    ASSERT_EQ(reader.GetEvents().size(), model.GetEvents().size());
    // SetStance was the writer's last call to queue an event, so its event stands at the end of
    // the list.
    EXPECT_EQ(reader.GetEvents().back().type, AI::Event::STANCE_CHANGED);
    EXPECT_EQ(reader.GetStance(), AI::AIModel::STANCE_DEFENSIVE);
    EXPECT_TRUE(reader.WasAutonomousBeforeOrder());
    // Not saved: the reader's own.
    EXPECT_EQ(reader.GetAwaitedEvent(), AI::Event::NO_PATH);
    EXPECT_EQ(reader.GetLastCompletedOrder(), AI::Order::STOP);
    EXPECT_FALSE(reader.GetDefaultAutonomous());
    EXPECT_EQ(model.GetLastCompletedOrder(), AI::Order::ATTACK_POS);
    // The awaited event is cleared first, leaving the autonomy flag to decide the check below. The
    // reader's default is false, so true can only come from what was read.
    reader.SetAwaitedEvent(AI::Event::NO_EVENT);
    EXPECT_TRUE(reader.IsAutonomous()) << "the autonomy flag is the writer's";

    // What the reader's pushedGoal stood for went with the read.
    reader.SyncPushedGoal();
    // Had the sync still carried the reader's old goal, this would be WAIT_FOR_EVENT again and
    // fromOrder would be false.
    EXPECT_EQ(reader.GetGoals()[0].type, AI::Goal::WAIT_TO_ATTACK);
    EXPECT_TRUE(reader.GetGoals()[0].fromOrder);

    // The generators go on alike: the same next delays.
    for (int i = 0; i < 5; ++i) {
        // Both models get the same calls in the same order, one draw each per round. An extra draw
        // on either side would part the generators from then on.
        model.PushGoal(AI::Goal::TAKE_COVER, 5000, false, true, false);
        reader.PushGoal(AI::Goal::TAKE_COVER, 5000, false, true, false);
        EXPECT_EQ(reader.GetDelayedGoals().back().delay, model.GetDelayedGoals().back().delay) << i;
    }
}

TEST_F(ScriptedModelDescriptionsTest, AnOrderAndAGoalTheWriterHandledAreNotHandledAgain) {
    const std::vector<C_RTSBaseUnit*> first = AddPair();
    const std::vector<C_RTSBaseUnit*> second = AddPair();
    // Replaces the soldiers' handlers with counters. Both models use this one table, so the counts
    // do not tell which model ran a handler.
    luatest::Run(L, R"(handled = 0; selected = 0
        InfantryUnitTable = {
            OrderHandler = function() handled = handled + 1; return AIModel.ORDER_HANDLER_OK end,
            ActionSelection = function() selected = selected + 1 end })");
    ScriptedUnitAIModel& model = ModelOf(first[0]);
    model.AddOrder(AI::Order(AI::Order::DEFEND_POS));
    model.PushGoal(AI::Goal::WAIT_TO_ATTACK, 0, true, true, false);
    // One update runs each handler once. The two asserts after it matter: if the writer had
    // handled nothing, zero counts for the reader would prove nothing.
    model.Update(false);
    ASSERT_EQ(luatest::Number(L, "handled"), 1);
    ASSERT_EQ(luatest::Number(L, "selected"), 1);
    const ArchiveRun written = WriteRun(first);
    ASSERT_TRUE(written.ok) << written.error;

    std::vector<C_RTSBaseUnit*> target = second;
    ASSERT_TRUE(ReadRun(written.bytes, target).ok);
    ScriptedUnitAIModel& reader = ModelOf(second[0]);
    ASSERT_EQ(reader.GetOrders().size(), 1u);
    ASSERT_EQ(reader.GetGoals().size(), 1u);
    // These two flags carry the fact across the save: an order already started and a goal whose
    // action is already selected are passed over by the next Update.
    EXPECT_TRUE(reader.GetOrders()[0].started);
    EXPECT_TRUE(reader.GetGoals()[0].actionSelected);
    // The writer's run left both counters at 1, so they go back to zero before the reader is
    // updated.
    luatest::Run(L, "handled = 0; selected = 0");
    reader.Update(false);
    EXPECT_EQ(luatest::Number(L, "handled"), 0);
    EXPECT_EQ(luatest::Number(L, "selected"), 0);
}

TEST_F(ScriptedModelDescriptionsTest, TheEnemyListsReadAreNotOverwrittenByLinesOfShotTracedBefore) {
    const std::vector<C_RTSBaseUnit*> first = AddPair();
    const std::vector<C_RTSBaseUnit*> second = AddPair();
    // Both sides go through the same steps, so the reader has lists of its own from before the
    // read that could wrongly win over the saved ones.
    for (const std::vector<C_RTSBaseUnit*>* side : {&first, &second}) {
        ASSERT_TRUE((*side)[0]->GetMEC().UpdateEnemyInRange((*side)[1]));
        ModelOf((*side)[0]).CalculateEnemyData();
    }
    ScriptedUnitAIModel& model = ModelOf(first[0]);
    ScriptedUnitAIModel& reader = ModelOf(second[0]);
    ASSERT_EQ(model.GetEnemyDataUntraced(0)->size(), 1u);
    // GetEnemyDataUntraced returns the list without tracing, so the writer's entry stays false and
    // is saved that way.
    EXPECT_FALSE(model.GetEnemyDataUntraced(0)->at(0).clearLineOfShot) << "not traced yet";
    // GetEnemyData traces on demand and turns this entry true. The reader now differs from the
    // writer in exactly the value under test.
    ASSERT_TRUE(reader.GetEnemyData(0)->at(0).clearLineOfShot) << "traced by the reader";
    const ArchiveRun written = WriteRun(first);
    ASSERT_TRUE(written.ok) << written.error;
    std::vector<C_RTSBaseUnit*> target = second;
    ASSERT_TRUE(ReadRun(written.bytes, target).ok);
    // One list for each of the soldier's two rifles.
    ASSERT_EQ(reader.GetEnemyListCount(), 2);
    ASSERT_EQ(reader.GetEnemyData(0)->size(), 1u);
    // The same call that traced before the read must now return the saved false, so a result
    // traced for the old lists may not be applied to the new ones.
    EXPECT_FALSE(reader.GetEnemyData(0)->at(0).clearLineOfShot) << "the list as read";
    EXPECT_EQ(reader.GetEnemyData(0)->at(0).priority, model.GetEnemyDataUntraced(0)->at(0).priority);
    // Written after the GetEnemyData calls above, so it also shows that these left the lists as
    // they were read.
    EXPECT_EQ(WriteRun(second).bytes, written.bytes);
}

}  // namespace
