// The saved form of a unit's AI model and of its records: the common part and the unit part with
// their codes, an order, a goal and an event member by member, a round trip into a second battle
// built alike (byte for byte, every restored member), what a read leaves the reader's own, and
// the reads refused: types, stance and exported goal out of range, lists over their bounds, a unit
// or controller that is not the reader's, object codes beyond the table.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "ModelDescriptionTestSupport.h"
#include "UnitOrdersTestSupport.h"
#include "Rts/BaseUnit.h"
#include "Rts/UnitAIModel.h"

namespace {

using namespace modeldesctest;

// The basic model with its saved state open to the test; it never steps.
class DescribedUnitModel : public AI::BasicUnitAIModel {
public:
    using AI::BasicUnitAIModel::BasicUnitAIModel;
    // The step is empty so that goals, events and orders a test plants stay exactly as planted
    // until the archive writes or reads them.
    void Update(bool) override {}
    // This accessor and those below return references to the live members, so a test can replace
    // whole lists before a write and inspect the same lists after a read.
    std::vector<AI::Goal>& Goals() { return m_goals; }
    std::vector<AI::Goal>& DelayedGoals() { return m_delayedGoals; }
    std::deque<AI::Event>& Events() { return m_events; }
    std::deque<AI::Order>& Orders() { return m_orders; }
    std::vector<AI::Goal>& ParallelGoals() { return m_parallelGoals; }
    std::vector<std::vector<EnemyData>>& EnemyLists() { return m_enemyLists; }
    std::int32_t& Stance() { return m_stance; }
    bool& Autonomous() { return m_autonomous; }
    bool& AutonomousBeforeOrder() { return m_autonomousBeforeOrder; }
    CRandomizer& Randomizer() { return m_randomizer; }
    std::int32_t& ExportedGoal() { return m_exportedGoalIndex; }
    // Unlike the members above, this one is not part of the saved form. The round trip gives
    // writer and reader different values here and expects the reader to keep its own.
    std::int32_t& AwaitedEvent() { return m_awaitedEvent; }
};

// The codes a model of empty lists writes for its common part.
constexpr std::size_t kCommonCodes = 10;
// Positions in the log of a model with empty lists, written as the root.
constexpr std::size_t kUnitCode = 10, kControllerCode = 11, kParallelCount = 12, kEnemyListCount = 13,
                      kExportedCode = 14;

// Swaps the unit model factory for one that makes DescribedUnitModel, so the units the tests add
// carry a model whose saved state can be reached through ModelOf.
class AIModelDescriptionsTest : public unitorderstest::UnitOrdersFixture {
protected:
    // The factory goes in before the base fixture is set up, so a unit created at any later point
    // already gets the test's model; ModelOf depends on that.
    void SetUp() override {
        AI::SetUnitAIModelFactory([](C_RTSBaseUnit& unit) -> std::unique_ptr<AI::UnitAIModel> {
            return std::make_unique<DescribedUnitModel>(unit);
        });
        UnitOrdersFixture::SetUp();
    }
    // Mirror of SetUp: the base fixture is taken down first, and only then is the factory cleared.
    // The factory setting outlives the fixture object, so leaving it in place would carry the
    // test's model into later tests.
    void TearDown() override {
        UnitOrdersFixture::TearDown();
        AI::SetUnitAIModelFactory(nullptr);
    }
    // The cast result is dereferenced unchecked, so the unit must have been created while this
    // fixture's factory was installed.
    static DescribedUnitModel& ModelOf(C_RTSBaseUnit* unit) {
        return *dynamic_cast<DescribedUnitModel*>(unit->GetAIModel());
    }
    // One side's pair: a soldier of army 0 and one of army 1.
    std::vector<C_RTSBaseUnit*> AddPair() {
        // Index 0 is the army 0 soldier and index 1 the army 1 soldier. Calling it twice gives two
        // separate pairs at the same places, which is how the tests get a writer battle and a
        // reader battle built alike.
        return {AddOrdersUnit(0, 0, 10.5f, 10.5f), AddOrdersUnit(1, 0, 30.5f, 10.5f)};
    }
};

// Each entry is a code with the largest code its place allows. In order: the counts of four empty
// lists, stance 0, the autonomous flag set, the flag from before an order clear, and the three
// words of the generator. That makes the ten codes of kCommonCodes; a change to the common part
// has to change both.
ValueLog EmptyCommonPart() {
    return {{0, kFull}, {0, kFull}, {0, kFull}, {0, kFull}, {0, kFull}, {1, 1}, {0, 1}, {0, kFull}, {0, kFull}, {0, kFull}};
}

// Pins the stream of a model with nothing in it, which is also what the position constants above
// are counted from.
TEST_F(AIModelDescriptionsTest, AnEmptyModelWritesFourEmptyListsStanceFlagsGeneratorThenItsUnitPart) {
    C_RTSBaseUnit* unit = AddOrdersUnit(0, 0, 10.5f, 10.5f);
    // The model itself is the root of this run and takes object code 1, so the first new object it
    // names gets code 2.
    const ArchiveRun run = WriteRun(*unit->GetAIModel());
    ASSERT_TRUE(run.ok) << run.error;
    ValueLog expected = EmptyCommonPart();
    // The unit and its controller are new objects (codes 2 and 3), then no parallel goal, no enemy
    // list and no exported goal (-2).
    const ValueLog unitPart = {{2, 2}, {3, 3}, {0, kFull}, {0, kFull}, {4294967294u, kFull}};
    // Only the beginning of the log is compared. Codes that follow the exported goal index are
    // outside this test.
    expected.insert(expected.end(), unitPart.begin(), unitPart.end());
    EXPECT_EQ(Slice(run.log, 0, expected.size()), expected);
    using UnitView = CClassDescriptor<AI::UnitAIModel, AI::UnitAIModelView>;
    // One class has two descriptors here: the model reports the one made with UnitAIModelView,
    // named "AI::UnitAIModel", while the plain descriptor of the same class carries the name
    // "AI::AIModel".
    EXPECT_EQ(unit->GetAIModel()->GetClassDescription(), UnitView::GetInstancePtr());
    EXPECT_EQ(UnitView::GetInstancePtr()->GetClassName(), "AI::UnitAIModel");
    EXPECT_EQ(CClassDescriptor<AI::UnitAIModel>::GetInstancePtr()->GetClassName(), "AI::AIModel");
}

// Ten members make twelve codes, because the position writes three: type, x, y, z, object, maximum
// delay, number and five flags. The refusal table further down counts its positions with this
// size.
TEST_F(AIModelDescriptionsTest, ANewStopOrderWritesItsTenMembers) {
    DescribedUnitModel& model = ModelOf(AddOrdersUnit(0, 0, 10.5f, 10.5f));
    model.Orders().push_back(AI::Order(AI::Order::STOP));
    const ArchiveRun run = WriteRun(static_cast<AI::UnitAIModel&>(model));
    ASSERT_TRUE(run.ok) << run.error;
    // A float code is (exponent * 2 + sign) above the mantissa, plus 1. For -1 the exponent field
    // is 127, so 127 * 2 + 1 = 255, giving 0x7F800000 and then 0x7F800001. The number's default of
    // -2147483648 has exponent field 158: 317 shifted up by 23 is 0x9E800000, plus 1.
    const std::uint32_t minusOne = FloatCode(-1.0f);
    EXPECT_EQ(minusOne, 0x7F800001u);
    EXPECT_EQ(FloatCode(-2147483648.0f), 0x9E800001u);
    // Three empty lists, the order count 1, then the order.
    const ValueLog expected = {{0, kFull},       {0, kFull},         {0, kFull},       {1, kFull},
                               {10, kFull},      {minusOne, kFull},  {minusOne, kFull}, {minusOne, kFull},
                               {0, 2},           {0, kFull},         {0x9E800001u, kFull},
                               {0, 1},           {0, 1},             {0, 1},           {0, 1},
                               {0, 1}};
    EXPECT_EQ(Slice(run.log, 0, expected.size()), expected);
}

// One goal keeps its defaults and the other differs from them in every member but the object, so
// two members written in swapped order would show in most places. In the default goal the only set
// flag is chained.
TEST_F(AIModelDescriptionsTest, AGoalWritesItsTenMembersAndADefaultGoalIsChained) {
    DescribedUnitModel& model = ModelOf(AddOrdersUnit(0, 0, 10.5f, 10.5f));
    model.Goals().push_back(AI::Goal(AI::Goal::NO_GOAL));
    AI::Goal delayed(AI::Goal::TAKE_COVER, 750, true, false);
    // The three coordinates cover separate cases of the float code: 1 gives 0x7F000001, zero has
    // the code 0 of its own, and 100 has exponent field 133 and mantissa bits 0x480000, giving
    // 0x85480001.
    delayed.pos3D = {1.0f, 0.0f, 100.0f};
    delayed.number = 0.0f;
    delayed.boolean = true;
    delayed.parallel = true;
    delayed.actionSelected = true;
    model.DelayedGoals().push_back(delayed);
    const ArchiveRun run = WriteRun(static_cast<AI::UnitAIModel&>(model));
    ASSERT_TRUE(run.ok) << run.error;
    const std::uint32_t minusOne = FloatCode(-1.0f);
    const ValueLog expected = {
        {1, kFull}, {0, kFull}, {minusOne, kFull}, {minusOne, kFull}, {minusOne, kFull}, {0, 2}, {0, kFull},
        {0x9E800001u, kFull}, {0, 1}, {0, 1}, {1, 1}, {0, 1}, {0, 1},
        // type, pos3D, object, delay, number, boolean, fromOrder, chained, parallel, actionSelected
        {1, kFull}, {13, kFull}, {0x7F000001u, kFull}, {0, kFull}, {0x85480001u, kFull}, {0, 2}, {750, kFull},
        {0, kFull}, {1, 1}, {1, 1}, {0, 1}, {1, 1}, {1, 1}};
    EXPECT_EQ(Slice(run.log, 0, expected.size()), expected);
}

// An event is eight codes: type, source, three coordinates, object, number and flag. An object
// reference is 0 for null, the object's code if it is known, or the next free code if it is new.
// The largest allowed code grows with the table, which is why the enemy is (2, 2) at first and (2,
// 3) the second time. The event's own codes continue right after a new reference, so the object's
// contents are not written in between.
TEST_F(AIModelDescriptionsTest, AnEventWritesItsSixMembersAndOneObjectTwiceIsOneReference) {
    C_RTSBaseUnit* unit = AddOrdersUnit(0, 0, 10.5f, 10.5f);
    C_RTSBaseUnit* enemy = AddOrdersUnit(1, 0, 30.5f, 10.5f);
    DescribedUnitModel& model = ModelOf(unit);
    AI::Event both(AI::Event::ENEMY_IN_RANGE, enemy);
    both.object = enemy;
    both.number = 1.0f;
    both.boolean = true;
    model.Events().push_back(AI::Event(AI::Event::AT_DEST, nullptr));
    model.Events().push_back(both);
    const ArchiveRun run = WriteRun(static_cast<AI::UnitAIModel&>(model));
    ASSERT_TRUE(run.ok) << run.error;
    const std::uint32_t minusOne = FloatCode(-1.0f);
    const ValueLog expected = {
        {0, kFull}, {0, kFull}, {2, kFull},
        // AT_DEST with neither object: two null references.
        {1, kFull}, {0, 2}, {minusOne, kFull}, {minusOne, kFull}, {minusOne, kFull}, {0, 2}, {0x9E800001u, kFull},
        {0, 1},
        // The enemy is new at its first reference and known at the second.
        {12, kFull}, {2, 2}, {minusOne, kFull}, {minusOne, kFull}, {minusOne, kFull}, {2, 3}, {0x7F000001u, kFull},
        {1, 1}};
    EXPECT_EQ(Slice(run.log, 0, expected.size()), expected);
}

// Fills every saved member with something other than its default where it can, writes the first
// battle, reads it into the second and compares both the streams and the members.
TEST_F(AIModelDescriptionsTest, AReadRestoresEveryMemberIntoASecondBattleByteForByte) {
    const std::vector<C_RTSBaseUnit*> first = AddPair();
    const std::vector<C_RTSBaseUnit*> second = AddPair();
    DescribedUnitModel& model = ModelOf(first[0]);
    AI::Goal attack(AI::Goal::ATTACK_UNIT);
    attack.object = first[1];
    attack.number = 2.0f;
    // Only started is set on the written goal, yet both started and actionSelected are expected to
    // be true on the restored one.
    attack.started = true;
    model.Goals() = {AI::Goal(AI::Goal::GOTO_POS), attack};
    model.DelayedGoals() = {AI::Goal(AI::Goal::TAKE_COVER, 400, false, true)};
    AI::Event seen(AI::Event::ENEMY_IN_RANGE, first[0]);
    seen.object = first[1];
    seen.pos3D = {4.0f, 0.5f, -3.0f};
    model.Events() = {seen, AI::Event(AI::Event::STOP, first[0])};
    AI::Order order(AI::Order::ATTACK_UNIT);
    order.object = first[1];
    order.maxDelay = 1500;
    order.enqueue = order.started = order.fromPlayer = true;
    model.Orders() = {order, AI::Order(AI::Order::GOTO_POS)};
    model.Stance() = 2;
    model.Autonomous() = false;
    model.AutonomousBeforeOrder() = true;
    // The generator is seeded and then drawn from once, so what is saved is a state in
    // mid-sequence and not the seed itself.
    model.Randomizer().SetState(11u, 22u, 33u);
    model.Randomizer().Mix();
    AI::Goal slot(AI::Goal::ATTACK_UNIT);
    slot.parallel = true;
    model.ParallelGoals() = {slot, AI::Goal(AI::Goal::NO_GOAL)};
    // The outer list has one filled and one empty inner list, so the read must also keep an empty
    // entry and its place.
    model.EnemyLists() = {{{0.75f, 0, true, false}, {0.5f, 1, false, true}}, {}};
    // The index has to name an existing goal, or the read would be refused; with two goals, 1 is
    // the last one allowed.
    model.ExportedGoal() = 1;
    model.AwaitedEvent() = AI::Event::AT_DEST;

    DescribedUnitModel& reader = ModelOf(second[0]);
    // A value the writer does not have: if the read touched the awaited event, the last check of
    // this test would see AT_DEST or a reset value instead of NO_PATH.
    reader.AwaitedEvent() = AI::Event::NO_PATH;
    const ArchiveRun written = WriteRun(first);
    ASSERT_TRUE(written.ok) << written.error;
    // The read gets a copy of the list of pointers, while `second` keeps naming the units that
    // stood there before. The checks below go through `second` and so prove that the existing
    // units were filled in.
    std::vector<C_RTSBaseUnit*> target = second;
    const ArchiveRun read = ReadRun(written.bytes, target);
    ASSERT_TRUE(read.ok) << read.error;
    // Equal logs show that the reader asked for the same codes with the same limits as the writer.
    // Writing the second battle again then shows that nothing was lost on the way into its
    // members.
    EXPECT_EQ(read.log, written.log);
    EXPECT_EQ(WriteRun(second).bytes, written.bytes);

    ASSERT_EQ(reader.Goals().size(), 2u);
    EXPECT_EQ(reader.Goals()[1].type, AI::Goal::ATTACK_UNIT);
    // The writer stored first[1]; the reader must end up with second[1], the object at the same
    // place in its own battle, and never with a pointer into the first.
    EXPECT_EQ(reader.Goals()[1].object.Get(), second[1]) << "a reference names the reader's object";
    EXPECT_EQ(reader.Goals()[1].number, 2.0f);
    EXPECT_TRUE(reader.Goals()[1].started && reader.Goals()[1].actionSelected);
    ASSERT_EQ(reader.DelayedGoals().size(), 1u);
    EXPECT_EQ(reader.DelayedGoals()[0].delay, 400u);
    ASSERT_EQ(reader.Events().size(), 2u);
    EXPECT_EQ(reader.Events()[0].source.Get(), second[0]);
    EXPECT_EQ(reader.Events()[0].object.Get(), second[1]);
    EXPECT_EQ(reader.Events()[0].pos3D.z, -3.0f);
    EXPECT_EQ(reader.Events()[1].type, AI::Event::STOP);
    ASSERT_EQ(reader.Orders().size(), 2u);
    EXPECT_EQ(reader.Orders()[0].maxDelay, 1500);
    EXPECT_TRUE(reader.Orders()[0].enqueue && reader.Orders()[0].started && reader.Orders()[0].fromPlayer);
    EXPECT_FALSE(reader.Orders()[0].pushFront);
    EXPECT_EQ(reader.Orders()[1].type, AI::Order::GOTO_POS);
    EXPECT_EQ(reader.Stance(), 2);
    EXPECT_FALSE(reader.Autonomous());
    EXPECT_TRUE(reader.AutonomousBeforeOrder());
    // This draws from both generators, so it has to come after the second battle has been written
    // again for the byte comparison.
    EXPECT_EQ(reader.Randomizer().Mix(), model.Randomizer().Mix()) << "the next draws agree";
    ASSERT_EQ(reader.ParallelGoals().size(), 2u);
    EXPECT_TRUE(reader.ParallelGoals()[0].parallel);
    ASSERT_EQ(reader.EnemyLists().size(), 2u);
    ASSERT_EQ(reader.EnemyLists()[0].size(), 2u);
    EXPECT_EQ(reader.EnemyLists()[0][1].MECIndex, 1);
    EXPECT_TRUE(reader.EnemyLists()[0][1].clearLineOfShot);
    EXPECT_EQ(reader.ExportedGoal(), 1);
    EXPECT_EQ(reader.AwaitedEvent(), AI::Event::NO_PATH) << "the awaited event is not saved";
}

// The log is read from the enemy list count on: one list, one element in it, then value 0, index
// -1 (stored as the full 32-bit code), two clear flags, and the exported goal -2 that closes the
// unit part.
TEST_F(AIModelDescriptionsTest, EnemyDataOfDefaultValuesWritesItsFourMembers) {
    DescribedUnitModel& model = ModelOf(AddOrdersUnit(0, 0, 10.5f, 10.5f));
    model.EnemyLists() = {{AI::UnitAIModel::EnemyData{}}};
    const ArchiveRun run = WriteRun(static_cast<AI::UnitAIModel&>(model));
    ASSERT_TRUE(run.ok) << run.error;
    const ValueLog expected = {{1, kFull}, {1, kFull}, {0, kFull}, {kFull, kFull}, {0, 1}, {0, 1}, {4294967294u, kFull}};
    EXPECT_EQ(Slice(run.log, kEnemyListCount, expected.size()), expected);
}

// Each row: the model's state, the value changed in its stream (an index of its log and the new
// code), whether the read is refused and the reason.
TEST_F(AIModelDescriptionsTest, ReadsOutOfRangeOverBoundOrNamingOthersAreRefused) {
    C_RTSBaseUnit* writer = AddOrdersUnit(0, 0, 10.5f, 10.5f);
    // One element in each list gives the fixed layout the positions below rely on. The delayed
    // goals stay empty and contribute just their count.
    const auto oneOfEach = [](DescribedUnitModel& m) {
        m.Goals() = {AI::Goal(AI::Goal::GOTO_POS)};
        m.Events() = {AI::Event(AI::Event::AT_DEST, nullptr)};
        m.Orders() = {AI::Order(AI::Order::STOP)};
        m.ParallelGoals() = {AI::Goal(AI::Goal::NO_GOAL)};
    };
    // With one goal, event, order and slot: positions of their types and of what follows.
    constexpr std::size_t kGoalType = 1, kEventType = 15, kOrderType = 24, kStance = 36, kUnit = 42,
                          kController = 43, kSlots = 44, kExported = 58;
    // Rows come in pairs around a limit: goal types -1 and 47 pass, -2 and 48 do not. For the
    // exported goal -1 passes, -3 is refused, and an index must be below the goal count. The last
    // row fails indirectly: with the slot count forged to 0, the slot's type code 0 is read as the
    // enemy list count, and its x of -1, code 0x7F800001, lands in the exported index.
    const struct {
        bool filled;
        std::size_t index;
        std::uint32_t code;
        bool refused;
        const char* reason;
    } cases[] = {
        {true, kGoalType, 48, true, "a goal type outside its range was read"},
        {true, kGoalType, 4294967294u, true, "a goal type outside its range was read"},
        {true, kGoalType, 47, false, ""},
        {true, kGoalType, kFull, false, ""},
        {true, kEventType, 57, true, "an event type outside its range was read"},
        {true, kEventType, 56, false, ""},
        {true, kOrderType, 36, true, "an order type outside its range was read"},
        {true, kOrderType, 35, false, ""},
        {true, kStance, 3, true, "a stance outside its range was read"},
        {true, kStance, kFull, true, "a stance outside its range was read"},
        {true, kExported, 1, true, "an exported goal index outside the model's goals was read"},
        {true, kExported, 4294967293u, true, "an exported goal index outside the model's goals was read"},
        {true, kExported, 0, false, ""},
        {false, kExportedCode, 0, true, "an exported goal index outside the model's goals was read"},
        {false, kExportedCode, kFull, false, ""},
        {false, 0, 257, true, "the goal stack: more than 256 elements"},
        {false, 1, 257, true, "the delayed goals: more than 256 elements"},
        {false, 2, 257, true, "the pending events: more than 256 elements"},
        {false, 3, 257, true, "the order queue: more than 256 elements"},
        {false, kParallelCount, 257, true, "the parallel goals: more than 256 elements"},
        {false, kEnemyListCount, 257, true, "the enemy lists: more than 256 elements"},
        // The root model is object 1, the writer's unit 2: a model read as the model's own unit,
        // a unit code beyond the table, a controller code naming the unit.
        {false, kUnitCode, 1, true, "a pointer code names an object of another class"},
        {false, kUnitCode, 3, true, "a pointer code lies beyond the object table"},
        {false, kControllerCode, 2, true, "a pointer code names an object of another class"},
        {true, kUnit, 3, true, "a pointer code lies beyond the object table"},
        {true, kController, 0, true, "a unit's AI model is read with another enemies controller"},
        {true, kSlots, 0, true, "an exported goal index outside the model's goals was read"},
    };
    // Every row writes and reads the same model, so the state left by the row before, forged
    // values included, must be cleared before the next write.
    for (const auto& c : cases) {
        DescribedUnitModel& model = ModelOf(writer);
        model.Goals().clear();
        model.Events().clear();
        model.Orders().clear();
        model.ParallelGoals().clear();
        model.ExportedGoal() = AI::UnitAIModel::kNoExportedGoal;
        if (c.filled) {
            oneOfEach(model);
            // Index 0 names the single goal that oneOfEach has just added.
            model.ExportedGoal() = 0;
        }
        const ArchiveRun written = WriteRun(static_cast<AI::UnitAIModel&>(model));
        ASSERT_TRUE(written.ok) << written.error;
        // Read back into the writer's own model: only the changed value differs.
        const ArchiveRun read = ReadRun(Forge(written.log, {{c.index, c.code}}), static_cast<AI::UnitAIModel&>(model));
        EXPECT_EQ(!read.ok, c.refused) << c.index << " " << c.code << ": " << read.error;
        if (c.refused) {
            EXPECT_NE(read.error.find(c.reason), std::string::npos) << read.error;
        }
    }
}

// Reads a whole battle instead of a lone model, so that the other unit is a known object of the
// right class and only the ownership check can refuse it.
TEST_F(AIModelDescriptionsTest, AModelIsNeverReadAsAnotherUnitsOrWithAnotherController) {
    const std::vector<C_RTSBaseUnit*> pair = AddPair();
    const ArchiveRun written = WriteRun(pair);
    ASSERT_TRUE(written.ok) << written.error;
    // The battle's stream: the count 2, the two units, then unit 0's model, the first empty common
    // part followed by the code of unit 0 (object 2).
    std::size_t modelStart = 0;
    // Index 0 holds the unit count, so 0 can stand for "not found". Ten empty-looking codes alone
    // could match elsewhere; the following code must also be 2, the model's own unit. The loop
    // bound keeps that eleventh code inside the log.
    for (std::size_t i = 1; i + kCommonCodes < written.log.size() && modelStart == 0; ++i)
        if (Slice(written.log, i, kCommonCodes) == EmptyCommonPart() && written.log[i + kCommonCodes].first == 2)
            modelStart = i;
    ASSERT_NE(modelStart, 0u);
    const struct {
        std::size_t offset;
        std::uint32_t code;
        const char* reason;
    } cases[] = {
        {kUnitCode, 3, "a unit's AI model is read as another unit's"},
        {kControllerCode, 2, "a pointer code names an object of another class"},
    };
    // Code 3 names the second unit, which has the right class but is not the model's owner. Code 2
    // in the controller's place names a unit, so the class check refuses it first.
    for (const auto& c : cases) {
        // The stream is read back into the units that wrote it, so the owner check below also
        // shows that a refused read has not moved the model to another unit.
        std::vector<C_RTSBaseUnit*> target = pair;
        const ArchiveRun read = ReadRun(Forge(written.log, {{modelStart + c.offset, c.code}}), target);
        EXPECT_FALSE(read.ok);
        EXPECT_NE(read.error.find(c.reason), std::string::npos) << read.error;
        EXPECT_EQ(pair[0]->GetAIModel()->GetOwner(), pair[0]) << "the model keeps its unit";
    }
}

// The bound holds on the writing side too, with the same reason text as on reading: exactly 256
// events pass and the 257th fails the run, so no stream is produced that a read would turn down.
TEST_F(AIModelDescriptionsTest, WritingAListOverItsBoundFailsTheWriteWithItsReason) {
    DescribedUnitModel& model = ModelOf(AddOrdersUnit(0, 0, 10.5f, 10.5f));
    model.Events().assign(AI::UnitAIModel::kMaxSavedEvents, AI::Event(AI::Event::STOP, nullptr));
    EXPECT_TRUE(WriteRun(static_cast<AI::UnitAIModel&>(model)).ok) << "256 events are written";
    model.Events().push_back(AI::Event(AI::Event::STOP, nullptr));
    const ArchiveRun run = WriteRun(static_cast<AI::UnitAIModel&>(model));
    EXPECT_FALSE(run.ok);
    EXPECT_NE(run.error.find("the pending events: more than 256 elements"), std::string::npos) << run.error;
}

// The goal's target is a further unit that is in neither list, so the goal record is the first to
// mention it. The writer simply gives it the next new code. The reader has no object for that
// code, and a reference in a record does not create one, so the read fails. In the round trip the
// target is in the list and therefore known.
TEST_F(AIModelDescriptionsTest, AFirstReferenceInARecordTheReaderLacksFailsTheRead) {
    const std::vector<C_RTSBaseUnit*> first = AddPair();
    const std::vector<C_RTSBaseUnit*> second = AddPair();
    DescribedUnitModel& model = ModelOf(first[0]);
    AI::Goal attack(AI::Goal::ATTACK_UNIT);
    attack.object = AddOrdersUnit(1, 0, 50.5f, 10.5f);
    model.Goals() = {attack};
    std::vector<C_RTSBaseUnit*> target = second;
    const ArchiveRun written = WriteRun(first);
    ASSERT_TRUE(written.ok);
    const ArchiveRun read = ReadRun(written.bytes, target);
    EXPECT_FALSE(read.ok);
    EXPECT_NE(read.error.find("beyond the object table"), std::string::npos) << read.error;
}

}  // namespace
