// The scripted AI model: its records' names, the order queue, events, goals and delays, the event
// filter table, and the step that calls the behaviour table's four handlers.
#include <gtest/gtest.h>

extern "C" {
#include <lua5.1/lauxlib.h>
#include <lua5.1/lua.h>
}

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "LuaTestSupport.h"
#include "Comun/DataFileManager.h"
#include "Comun/DataFileTestSupport.h"
#include "Rts/Ai/AIModel.h"
#include "Rts/Ai/AIModelConstants.h"
#include "Rts/Ai/AIScriptBindings.h"
#include "Rts/Ai/EventFilters.h"
#include "Rts/BaseUnit.h"
#include "Script/ScriptEngine.h"

namespace {

class AIModelTestUnit : public C_RTSBaseUnit {
public:
    AIModelTestUnit() : C_RTSBaseUnit(UNIT_CLASS_INFANTRY) {}
    const char* GetClassName() const override { return "AIModelTestUnit"; }
    void ControlDead(std::uint32_t) override {}
};

// A model on a clock the test moves.
class ClockedModel : public AI::AIModel {
public:
    using AI::AIModel::AIModel;
    // Moves only when a test assigns it, so interval and delay limits can be checked to the exact
    // millisecond. Set it before the Update or ReleaseDelayedGoals call that should see the new
    // time.
    std::uint32_t now = 0;
    // Goal types in the order they were removed, which shows from which end the stack was emptied.
    std::vector<int> removedGoals;

protected:
    std::uint32_t Now() const override { return now; }
    // Records the type first, then passes the goal on to the base, so the model's own work on
    // removal still takes place and the tests see normal behaviour.
    void OnGoalRemoved(const AI::Goal& goal) override {
        removedGoals.push_back(goal.type);
        AI::AIModel::OnGoalRemoved(goal);
    }
};

// A fresh Lua state with the AI's classes, loose data files in a temp folder, and every event
// open to units.
class AIModelTest : public datatest::DataFileFixture {
protected:
    // The base fixture comes first because the later steps build on its data folder. The event
    // filters are opened for units here, so a test about filtering has to clear them before it
    // loads its own.
    void SetUp() override {
        datatest::DataFileFixture::SetUp();
        CDataFileManager::GetInstancePtr()->SetLooseFilesOnly(true);
        L = luatest::StartAIScripts(false);
        ASSERT_NE(L, nullptr);
        luatest::OpenUnitEvents();
        // Tests write straight into the shared constants, so a copy is kept here for TearDown to
        // put back.
        m_constants = AI::GetAIModelConstants();
    }
    // The constants and the filters outlive a single test, so both are put back before the script
    // engine is released. Models are locals of the test bodies and are already gone by now, while
    // the fixture's unit lives until after this returns.
    void TearDown() override {
        AI::GetAIModelConstants() = m_constants;
        AI::ClearEventFilters();
        Script::ScriptEngine::GetInstancePtr()->Release();
        datatest::DataFileFixture::TearDown();
    }
    void Run(const std::string& code) { luatest::Run(L, code); }
    double Number(const char* global) { return luatest::Number(L, global); }
    bool IsNil(const char* global) { return luatest::IsNil(L, global); }
    // With both flags left false this is a plain order, which replaces the queue unless its type
    // is an immediate one such as CAMOUFLAGE.
    static AI::Order MakeOrder(int type, bool enqueue = false, bool pushFront = false) {
        AI::Order order(type);
        order.enqueue = enqueue;
        order.pushFront = pushFront;
        return order;
    }

    lua_State* L = nullptr;
    AIModelTestUnit unit;
    AI::AIModelConstants m_constants;
};

// ---- Records

TEST_F(AIModelTest, NamesGoBothWaysAndUnknownNamesAndTypesAreOutOfTheLists) {
    for (int e = 0; e < AI::Event::EVENT_TYPE_COUNT; ++e) EXPECT_EQ(AI::EventTypeFromText(AI::EventTypeToText(e)), e);
    for (int g = 0; g < AI::Goal::GOAL_TYPE_COUNT; ++g) EXPECT_EQ(AI::GoalTypeFromText(AI::GoalTypeToText(g)), g);
    // An unknown name gives 57 for events and 48 for goals, the values whose own text is UNKNOWN.
    // Matching is by exact case, so "at_dest" is unknown, and null and the empty string are
    // treated the same way. TAKE_COVER is a goal name only, hence 57 beside 13; TELEPORT is goal
    // 47, the last before the limit.
    const struct {
        const char* name;
        int event, goal;
    } cases[] = {{"UNIT_DISASSIGNED", 34, 48}, {"UNIT_ASSIGNED", 33, 48}, {"TAKE_COVER", 57, 13},
                 {"", 57, 48},                 {"at_dest", 57, 48},      {nullptr, 57, 48},
                 {"TELEPORT", 57, 47}};
    for (const auto& c : cases) {
        EXPECT_EQ(AI::EventTypeFromText(c.name), c.event) << (c.name ? c.name : "null");
        EXPECT_EQ(AI::GoalTypeFromText(c.name), c.goal) << (c.name ? c.name : "null");
    }
    EXPECT_STREQ(AI::OrderTypeToText(AI::Order::TELEPORT), "TELEPORT");
    EXPECT_STREQ(AI::GoalTypeToText(AI::Goal::NO_GOAL), "NO_GOAL");
    // Values far below and far above the lists must be range checked before they index a name.
    // NO_GOAL is not among them, because it has a text of its own.
    for (int bad : {-2, 1000, -2147483647}) {
        EXPECT_STREQ(AI::OrderTypeToText(bad), "UNKNOWN");
        EXPECT_STREQ(AI::EventTypeToText(bad), "UNKNOWN");
        EXPECT_STREQ(AI::GoalTypeToText(bad), "UNKNOWN");
    }
    EXPECT_STREQ(AI::OrderTypeToText(36), "UNKNOWN");
    EXPECT_STREQ(AI::EventTypeToText(57), "UNKNOWN");
    EXPECT_STREQ(AI::GoalTypeToText(48), "UNKNOWN");
    // The type predicates take numbers straight from scripts, so one outside the list has to
    // answer false rather than be looked up.
    EXPECT_FALSE(AI::Goal::IsMovementGoal(-2));
    EXPECT_FALSE(AI::Goal::IsImmediateGoal(99));
    EXPECT_STREQ(AI::AIModel::StanceToText(2), "DEFENSIVE");
    EXPECT_STREQ(AI::AIModel::StanceToText(-2), "UNKNOWN");
}

TEST_F(AIModelTest, GoalsAreChainedByDefaultAndTypedGoalsOnlyWhenAsked) {
    AI::Goal plain;
    EXPECT_TRUE(plain.chained);
    // The arguments are type, delay, whether the goal comes from an order, and whether it is
    // chained. An unchained goal replaces the stack when pushed, so the differing defaults of the
    // two constructors matter.
    AI::Goal typed(AI::Goal::TAKE_COVER, 0, true, false);
    EXPECT_FALSE(typed.chained);
    EXPECT_TRUE(typed.fromOrder);
    typed.Reset();
    EXPECT_TRUE(typed.chained);
    AI::Order order(AI::Order::GOTO_POS);
    EXPECT_FALSE(order.started);
    order.started = true;
    // The started flag has to survive a copy; otherwise a copied order would look new and its
    // handler would be run again.
    const AI::Order copy = order;
    EXPECT_TRUE(copy.started);
    EXPECT_TRUE(AI::Goal::IsMovementGoal(AI::Goal::TELEPORT) && AI::Goal::IsImmediateGoal(AI::Goal::TELEPORT));
}

TEST_F(AIModelTest, ScriptsSeeTheTypeConstantsAndCheckedNameFunctions) {
    // Results are read back as numbers, so each boolean is turned into 1 or 0 in the script. The
    // out-of-range arguments -2, 99 and 57 check that the functions exposed to Lua have the same
    // range checks as the C++ ones.
    Run("a = Order.GOTO_POS b = Event.UNIT_DISASSIGNED c = Goal.TAKE_COVER d = AIModel.ORDER_HANDLER_IGNORE "
        "e = (GoalTypeToText(-2) == 'UNKNOWN') and 1 or 0 f = IsMovementGoal(99) and 1 or 0 g = NO_ORIENTATION "
        "h = (EventTypeToText(57) == 'UNKNOWN') and 1 or 0");
    EXPECT_EQ(Number("a"), 1);
    EXPECT_EQ(Number("b"), 34);
    EXPECT_EQ(Number("c"), 13);
    EXPECT_EQ(Number("d"), 2);
    EXPECT_EQ(Number("e"), 1);
    EXPECT_EQ(Number("f"), 0);
    // The lowest 32-bit integer is held exactly by a Lua number, so it can be compared without a
    // tolerance.
    EXPECT_EQ(Number("g"), -2147483648.0);
    EXPECT_EQ(Number("h"), 1);
}

// ---- Orders, events, goals

TEST_F(AIModelTest, OrdersReplaceQueueOrGoToTheFrontAsTheirFlagsSay) {
    using O = AI::Order;
    // Each row lists the orders given and the queue expected, head first. A plain order replaces
    // the queue and an enqueued one goes to the back. CAMOUFLAGE without a flag goes to the front
    // and keeps the rest. The push-front flag needs the enqueue flag beside it: with both,
    // ATTACK_POS lands ahead of GOTO_POS, while push-front alone still replaces the queue.
    const struct {
        std::vector<O> orders;
        std::vector<int> expected;
    } cases[] = {
        {{MakeOrder(O::GOTO_POS), MakeOrder(O::ATTACK_POS)}, {O::ATTACK_POS}},
        {{MakeOrder(O::GOTO_POS), MakeOrder(O::ATTACK_POS, true)}, {O::GOTO_POS, O::ATTACK_POS}},
        {{MakeOrder(O::GOTO_POS), MakeOrder(O::CAMOUFLAGE)}, {O::CAMOUFLAGE, O::GOTO_POS}},
        {{MakeOrder(O::GOTO_POS), MakeOrder(O::CAMOUFLAGE, true)}, {O::GOTO_POS, O::CAMOUFLAGE}},
        {{MakeOrder(O::GOTO_POS), MakeOrder(O::ATTACK_POS, true, true)}, {O::ATTACK_POS, O::GOTO_POS}},
        {{MakeOrder(O::GOTO_POS), MakeOrder(O::ATTACK_POS, false, true)}, {O::ATTACK_POS}},
    };
    int row = 0;
    for (const auto& c : cases) {
        ClockedModel model(unit, "T");
        for (std::size_t i = 0; i < c.orders.size(); ++i) {
            model.AddOrder(c.orders[i]);
            // The first order has been handed to its script before the second arrives.
            if (i == 0) const_cast<O&>(model.GetOrders().front()).started = true;
        }
        std::vector<int> types;
        for (const O& o : model.GetOrders()) types.push_back(o.type);
        EXPECT_EQ(types, c.expected) << "row " << row;
        // In this row the first order was marked started and then displaced from the head. Finding
        // the flag false shows that AddOrder cleared it.
        if (row == 4) {
            EXPECT_FALSE(model.GetOrders()[1].started) << "the old head runs its handler again";
        }
        ++row;
    }
}

TEST_F(AIModelTest, TheAwaitedEventBringsItsReceiptOnceAndStanceChangesArePosted) {
    ClockedModel model(unit, "T");
    // Two posts give three events: the first AT_DEST, its receipt at index 1, and the second
    // AT_DEST at index 2. The receipt uses up the wait, so the second post brings none and the
    // awaited type is back to NO_EVENT.
    model.SetAwaitedEvent(AI::Event::AT_DEST);
    model.PostEvent(AI::Event(AI::Event::AT_DEST, nullptr));
    model.PostEvent(AI::Event(AI::Event::AT_DEST, nullptr));
    ASSERT_EQ(model.GetEvents().size(), 3u);
    EXPECT_EQ(model.GetEvents()[1].type, AI::Event::AWAITED_EVENT_RECEIVED);
    EXPECT_EQ(model.GetEvents()[2].type, AI::Event::AT_DEST);
    EXPECT_EQ(model.GetAwaitedEvent(), AI::Event::NO_EVENT);
    model.SetAwaitedEvent(99);
    EXPECT_EQ(model.GetAwaitedEvent(), AI::Event::NO_EVENT) << "a type out of the list is refused";

    // Setting the stance the model already has posts nothing, so the count stays at three.
    model.SetStance(AI::AIModel::STANCE_NEUTRAL);
    EXPECT_EQ(model.GetEvents().size(), 3u);
    model.SetStance(AI::AIModel::STANCE_DEFENSIVE);
    ASSERT_EQ(model.GetEvents().size(), 4u);
    EXPECT_EQ(model.GetEvents().back().type, AI::Event::STANCE_CHANGED);
    // The event carries the new stance in its number field, as a float; DEFENSIVE is 2.
    EXPECT_EQ(model.GetEvents().back().number, 2.0f);
    // A stance outside the list is refused and the previous one is kept.
    model.SetStance(-2);
    EXPECT_EQ(model.GetStance(), AI::AIModel::STANCE_DEFENSIVE);
}

TEST_F(AIModelTest, DelayedGoalsWaitTheirDelayAndLeaveTogether) {
    // With 0.5 here, a requested delay of 1000 must come out between 500 and 1500. The stored
    // delay is not simply the requested one, so the range is checked over 200 pushes instead of a
    // single value.
    AI::GetAIModelConstants().MIN_DELAY_PERCENTAGE = 0.5f;
    ClockedModel model(unit, "T");
    for (int i = 0; i < 200; ++i) {
        model.PushGoal(AI::Goal::TAKE_COVER, 1000, false, true);
        ASSERT_EQ(model.GetDelayedGoals().size(), static_cast<std::size_t>(i + 1));
        const std::uint32_t delay = model.GetDelayedGoals().back().delay;
        EXPECT_GE(delay, 500u);
        EXPECT_LE(delay, 1500u);
    }
    // HasGoals looks at the stack alone; 200 parked goals do not count until they are released.
    EXPECT_FALSE(model.HasGoals());
    model.PushGoal(AI::Goal::GOTO_POS, 0, false, true);
    EXPECT_EQ(model.GetGoals().size(), 1u) << "no delay: on the stack at once";
    model.PushGoal(-2, 0, false, true);
    model.PushGoal(AI::Goal::GOAL_TYPE_COUNT, 0, false, true);
    EXPECT_EQ(model.GetGoals().size(), 1u) << "types outside the list are refused";

    // PushGoalRecord keeps the record's delay as given, which makes the exact limit testable. The
    // goals are parked at 100, so at 2100 the first has waited 2000, not yet more than its delay.
    // The other two, with delays of 100, are long overdue but stay behind it. At 2101 the first is
    // due and all three leave together, in the order they were parked.
    ClockedModel parked(unit, "T");
    parked.now = 100;
    for (std::uint32_t delay : {2000u, 100u, 100u}) {
        // Adding the number already parked gives each goal a different type, so the order of
        // release can be read from the types.
        AI::Goal goal(AI::Goal::GOTO_POS + static_cast<int>(parked.GetDelayedGoals().size()), delay, false, true);
        parked.PushGoalRecord(goal);
    }
    parked.now = 2100;
    parked.ReleaseDelayedGoals();
    EXPECT_FALSE(parked.HasGoals()) << "2000 ms exactly is not more than the first delay";
    parked.now = 2101;
    parked.ReleaseDelayedGoals();
    ASSERT_EQ(parked.GetGoals().size(), 3u);
    EXPECT_EQ(parked.GetGoals()[0].type, AI::Goal::GOTO_POS);
    EXPECT_EQ(parked.GetGoals()[2].type, AI::Goal::GOTO_POS + 2);
    EXPECT_TRUE(parked.GetDelayedGoals().empty());
}

TEST_F(AIModelTest, AnOrderGoalReplacesTheStackAndAChainedOneWaitsOnTop) {
    ClockedModel model(unit, "T");
    model.PushGoal(AI::Goal::GOTO_POS, 0, false, true);
    model.PushGoal(AI::Goal::TAKE_COVER, 0, false, true);
    // This goal comes from an order and is not chained, so the stack is emptied before it goes on.
    // Removal runs from the top down: TAKE_COVER, then GOTO_POS.
    model.PushGoal(AI::Goal::ATTACK_POS, 0, true, false);
    ASSERT_EQ(model.GetGoals().size(), 1u);
    EXPECT_EQ(model.removedGoals, (std::vector<int>{AI::Goal::TAKE_COVER, AI::Goal::GOTO_POS}));
    model.AddOrder(MakeOrder(AI::Order::CAMOUFLAGE));
    // Being chained, this goal joins the stack without clearing it. Popping it completes the
    // matching order at the head: the order leaves the queue and its type is recorded as the last
    // completed.
    model.PushGoal(AI::Goal::CAMOUFLAGE, 0, true, true);
    model.PopGoal();
    EXPECT_EQ(model.GetLastCompletedOrder(), AI::Order::CAMOUFLAGE);
    EXPECT_TRUE(model.GetOrders().empty());
}

TEST_F(AIModelTest, FiltersOpenAllThenCloseTheNamedPairs) {
    // The fixture has opened every unit event, so the table must be emptied first or the accepted
    // pairs below would prove nothing about the file.
    AI::ClearEventFilters();
    Write("Tables/AI/EventFilters.xml",
          "<EventFilters><UnitFilters><Filter Event=\"ALL\" Type=\"ACCEPT\"/>"
          "<Filter Event=\"DEATH\"><Goal Goal=\"TAKE_COVER\" Type=\"DENY\"/></Filter>"
          "<Goal Goal=\"ALL\" Type=\"ACCEPT\"/><Filter Event=\"NOPE\"/>"
          "</UnitFilters><Filter Event=\"UNIT_DISASSIGNED\" Type=\"ACCEPT\"/>"
          "<FormationFilters><Filter Event=\"AT_DEST\" Type=\"ACCEPT\"/><Filter Event=\"DEATH\"/></FormationFilters>"
          "</EventFilters>");
    AI::EventFiltersLoader loader;
    // Elements that cannot be used are logged and skipped, so loading still succeeds. The entries
    // act in file order: ALL opens every pair, then the nested goal closes DEATH with TAKE_COVER.
    // The DEATH filter has no Type of its own in the unit section, and its other goals stay open.
    ASSERT_TRUE(loader.Load());
    EXPECT_FALSE(AI::UnitEventAccepted(AI::Event::DEATH, AI::Goal::TAKE_COVER));
    EXPECT_TRUE(AI::UnitEventAccepted(AI::Event::DEATH, AI::Goal::GOTO_POS));
    EXPECT_TRUE(AI::UnitEventAccepted(AI::Event::AT_DEST, AI::Goal::TAKE_COVER));
    EXPECT_TRUE(AI::UnitEventAccepted(AI::Event::AT_DEST, AI::Goal::NO_GOAL));
    // NO_GOAL is a valid partner for an event, as the line above shows, but an event or goal
    // number outside its list is refused.
    EXPECT_FALSE(AI::UnitEventAccepted(-2, AI::Goal::NO_GOAL));
    EXPECT_FALSE(AI::UnitEventAccepted(AI::Event::AT_DEST, 48));
    EXPECT_TRUE(AI::FormationEventAccepted(AI::Event::AT_DEST));
    EXPECT_FALSE(AI::FormationEventAccepted(AI::Event::UNIT_DISASSIGNED)) << "still the unit section after it closed";
    EXPECT_FALSE(AI::FormationEventAccepted(AI::Event::DEATH)) << "no Type denies";
    EXPECT_NE(LogText().find("Goal element without a specified event"), std::string::npos);
    EXPECT_NE(LogText().find("invalid event type"), std::string::npos);

    // The model looks up an event together with the goal on its stack, so the same event can be
    // accepted or refused as the goals change. Here TAKE_COVER shuts out DEATH and lets AT_DEST
    // in.
    ClockedModel model(unit, "T");
    model.PushGoal(AI::Goal::TAKE_COVER, 0, false, true);
    EXPECT_FALSE(model.AcceptsQueuedEvent(AI::Event(AI::Event::DEATH, nullptr)));
    EXPECT_TRUE(model.AcceptsQueuedEvent(AI::Event(AI::Event::AT_DEST, nullptr)));
}

TEST_F(AIModelTest, TheShippedFilterTableLoads) {
    std::ifstream in(std::string(ZRHAB_SOURCE_DIR) + "/data/Tables/AI/EventFilters.xml", std::ios::binary);
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    // The real table is copied into the fixture's temp folder because the loader reads its loose
    // files from there.
    Write("Tables/AI/EventFilters.xml", text.str());
    // Clears what the fixture opened, so the acceptances below can only come from the loaded
    // table.
    AI::ClearEventFilters();
    AI::EventFiltersLoader loader;
    ASSERT_TRUE(loader.Load());
    EXPECT_EQ(LogText().find("event filter"), std::string::npos) << LogText();
    EXPECT_EQ(LogText().find("Bad formed"), std::string::npos) << LogText();
    EXPECT_TRUE(AI::UnitEventAccepted(AI::Event::AT_DEST, AI::Goal::GOTO_POS));
    EXPECT_TRUE(AI::UnitEventAccepted(AI::Event::DEATH, AI::Goal::NO_GOAL));
    // Counts the closed event and goal pairs. Limits are used instead of an exact number, so the
    // table can be tuned without touching the test, while one that closes nothing or closes far
    // too much still fails.
    int denied = 0;
    for (int e = 0; e < AI::Event::EVENT_TYPE_COUNT; ++e)
        for (int g = 0; g < AI::Goal::GOAL_TYPE_COUNT; ++g) denied += AI::UnitEventAccepted(e, g) ? 0 : 1;
    EXPECT_GT(denied, 0);
    EXPECT_LT(denied, 100);
    EXPECT_TRUE(AI::FormationEventAccepted(AI::Event::AT_DEST));
}

// ---- The step

// A behaviour table whose handlers count their calls and do what the globals A* say.
constexpr const char* kTable = R"(
calls = { EventHandler = 0, OrderHandler = 0, GoalCreator = 0, ActionSelection = 0 }
OrderResult = 0
T = {}
function T.EventHandler()
  calls.EventHandler = calls.EventHandler + 1
  lastEvent = event.type
  if OnEvent then OnEvent() end
end
function T.OrderHandler()
  calls.OrderHandler = calls.OrderHandler + 1
  if OnOrder then OnOrder() end
  return OrderResult
end
function T.GoalCreator()
  calls.GoalCreator = calls.GoalCreator + 1
  if OnCreate then OnCreate() end
end
function T.ActionSelection()
  calls.ActionSelection = calls.ActionSelection + 1
  if OnAction then OnAction() end
end
)";

// Runs the counting table in each test's new Lua state, so the counters start at zero. The
// handlers look up OnEvent, OnOrder, OnCreate, OnAction and OrderResult when they are called, so a
// test can change them between steps.
class AIModelStepTest : public AIModelTest {
protected:
    void SetUp() override {
        AIModelTest::SetUp();
        Run(kTable);
    }
    // Number reads a global by name, so the table field is first copied into the global n, which
    // each call overwrites.
    double Calls(const char* handler) {
        Run(std::string("n = calls.") + handler);
        return Number("n");
    }
};

TEST_F(AIModelStepTest, AnIgnoredOrderClearsTheGoalsUnlessItIsImmediate) {
    // Both orders are removed and recorded as the last completed. Only the goals differ: GOTO_POS
    // takes the waiting TAKE_COVER goal with it, while the immediate CAMOUFLAGE leaves it in
    // place.
    const struct {
        int order;
        std::size_t goalsLeft;
    } cases[] = {{AI::Order::GOTO_POS, 0}, {AI::Order::CAMOUFLAGE, 1}};
    Run("OrderResult = AIModel.ORDER_HANDLER_IGNORE");
    for (const auto& c : cases) {
        ClockedModel model(unit, "T");
        model.PushGoal(AI::Goal::TAKE_COVER, 0, false, true);
        model.AddOrder(MakeOrder(c.order));
        model.Update(true);
        EXPECT_EQ(model.GetGoals().size(), c.goalsLeft) << c.order;
        EXPECT_TRUE(model.GetOrders().empty()) << c.order;
        EXPECT_EQ(model.GetLastCompletedOrder(), c.order);
    }
}

TEST_F(AIModelStepTest, TheGoalCreatorRunsAtMostOncePerIntervalAndNeverWithAnOrderOrAGoal) {
    AI::GetAIModelConstants().GOAL_CREATOR_FUNCTION_INTERVAL = 1000;
    ClockedModel model(unit, "T");
    model.SetDefaultAutonomous(true);
    // The time since the last run must be more than the interval, not equal to it. Counting from
    // 0, 1000 is too early and 1001 runs the creator; counting from 1001, 2001 is exactly 1000
    // later and too early, and 2002 runs it again.
    const struct {
        std::uint32_t now;
        int calls;
    } steps[] = {{500, 0}, {1000, 0}, {1001, 1}, {1500, 1}, {2001, 1}, {2002, 2}, {2500, 2}};
    for (const auto& s : steps) {
        model.now = s.now;
        model.Update(false);
        EXPECT_EQ(Calls("GoalCreator"), s.calls) << s.now;
    }
    model.AddOrder(MakeOrder(AI::Order::GOTO_POS));
    Run("OrderResult = 0");
    // Far beyond the interval, so only the queued order can be holding the creator back. The
    // result 0 keeps that order in the queue.
    model.now = 10000;
    model.Update(false);
    EXPECT_EQ(Calls("GoalCreator"), 2) << "an order is queued";
    // The order has to go first, so that the goal pushed next is the only thing left to stop the
    // creator.
    model.RemoveOrder();
    model.PushGoal(AI::Goal::TAKE_COVER, 0, false, true);
    model.now = 20000;
    model.Update(false);
    EXPECT_EQ(Calls("GoalCreator"), 2) << "a goal is on the stack";
}

TEST_F(AIModelStepTest, AnImmediateGoalIsPoppedAfterItsActionAndCompletesItsOrder) {
    ClockedModel model(unit, "T");
    model.PushGoal(AI::Goal::GOTO_POS, 0, false, true);
    Run("OnAction = function() selected = goal.type end "
        "OnOrder = function() aiModel:PushGoal(Goal.CAMOUFLAGE, 0, true, true) end");
    // A newly pushed goal gets one action selection. After that it counts as satisfied, and later
    // steps do not select for it again.
    model.Update(false);
    EXPECT_EQ(Calls("ActionSelection"), 1);
    model.AddOrder(MakeOrder(AI::Order::CAMOUFLAGE));
    model.Update(false);
    EXPECT_EQ(Calls("ActionSelection"), 2);
    EXPECT_EQ(Number("selected"), AI::Goal::CAMOUFLAGE);
    ASSERT_EQ(model.GetGoals().size(), 1u) << "the immediate goal lived for one selection";
    EXPECT_EQ(model.GetGoals()[0].type, AI::Goal::GOTO_POS);
    EXPECT_TRUE(model.GetOrders().empty());
    EXPECT_EQ(model.GetLastCompletedOrder(), AI::Order::CAMOUFLAGE);
    model.Update(false);
    EXPECT_EQ(Calls("ActionSelection"), 2) << "an immediate goal does not unsatisfy the one beneath";

    // One pushed by an action selection goes at once.
    Run("OnAction = function() if not pushed then pushed = true aiModel:PushGoal(Goal.CHANGE_POS_STATUS, 0, false, true) end end");
    // The action for TAKE_COVER pushes an immediate goal, which is gone by the end of the step
    // without a selection of its own: the count rises only from 2 to 3. GOTO_POS and TAKE_COVER
    // remain.
    model.PushGoal(AI::Goal::TAKE_COVER, 0, false, true);
    model.Update(false);
    EXPECT_EQ(Calls("ActionSelection"), 3);
    ASSERT_EQ(model.GetGoals().size(), 2u);
    EXPECT_EQ(model.GetGoals().back().type, AI::Goal::TAKE_COVER);
}

TEST_F(AIModelStepTest, OnlyQueuesKeepsTheRecordGlobalsAndTheOwnerGlobalsEndWithTheStep) {
    ClockedModel model(unit, "T");
    model.PushGoal(AI::Goal::TAKE_COVER, 0, false, true);
    model.AddOrder(MakeOrder(AI::Order::GOTO_POS));
    model.PostEvent(AI::Event(AI::Event::AT_DEST, nullptr));
    // The owner globals are tested inside the handler because they exist only while the step runs;
    // after Update returns they are nil.
    Run("OnEvent = function() sawUnit = (unit ~= nil) and 1 or 0 sawModel = (aiModel ~= nil) and 1 or 0 end");
    // With true the step handles the event and order queues and stops before action selection,
    // leaving goal, event and order set. The full step further down clears those as well.
    model.Update(true);
    EXPECT_EQ(Number("sawUnit"), 1);
    EXPECT_EQ(Number("sawModel"), 1);
    EXPECT_FALSE(IsNil("goal"));
    EXPECT_FALSE(IsNil("event"));
    EXPECT_FALSE(IsNil("order"));
    EXPECT_TRUE(IsNil("unit"));
    EXPECT_TRUE(IsNil("aiModel"));
    EXPECT_EQ(Calls("ActionSelection"), 0);
    model.Update(false);
    for (const char* global : {"goal", "pushedGoal", "event", "order", "unit", "aiModel"}) EXPECT_TRUE(IsNil(global)) << global;
}

TEST_F(AIModelStepTest, KeptGoalReferencesStayValidWhenHandlersPushAgain) {
    ClockedModel model(unit, "T");
    model.PushGoal(AI::Goal::GOTO_POS, 0, false, true);
    // Both objects are taken while GOTO_POS is on top, then forty pushes grow the stack from 1 to
    // 41. They must stay readable throughout and show the current top, so both report TAKE_COVER
    // rather than the goal they were taken from.
    Run("OnAction = function() local g = goal local p = pushedGoal "
        "for i = 1, 40 do aiModel:PushGoal(Goal.TAKE_COVER, 0, false, true) end "
        "keptGoal = g.type keptPushed = p.type end");
    model.Update(false);
    EXPECT_EQ(model.GetGoals().size(), 41u);
    EXPECT_EQ(Number("keptGoal"), AI::Goal::TAKE_COVER) << "goal follows the top";
    EXPECT_EQ(Number("keptPushed"), AI::Goal::TAKE_COVER);
}

TEST_F(AIModelStepTest, AnOrderHandlerThatEmptiesTheQueueLeavesNothingToRemove) {
    ClockedModel model(unit, "T");
    model.AddOrder(MakeOrder(AI::Order::GOTO_POS));
    model.PushGoal(AI::Goal::TAKE_COVER, 0, false, true);
    // The handler removes its own order and then returns an error, which would normally drop the
    // order at the head. The step has to notice that the queue is already empty, and the order
    // global must still be readable after the removal.
    Run("OrderResult = AIModel.ORDER_HANDLER_ERROR OnOrder = function() aiModel:RemoveOrder() kept = order.type end");
    model.Update(true);
    EXPECT_TRUE(model.GetOrders().empty());
    EXPECT_EQ(Number("kept"), AI::Order::GOTO_POS) << "the order global outlives its removal";
    EXPECT_EQ(model.GetGoals().size(), 1u) << "nothing was left to drop, so the goals stay";
    EXPECT_EQ(model.GetLastCompletedOrder(), AI::Order::GOTO_POS);

    // A script's change to the order it handles stays on the queued order.
    Run("OrderResult = 0 OnOrder = function() order.number = 7 end");
    model.AddOrder(MakeOrder(AI::Order::ATTACK_POS));
    model.Update(true);
    ASSERT_EQ(model.GetOrders().size(), 1u);
    EXPECT_EQ(model.GetOrders().front().number, 7.0f);
    EXPECT_TRUE(model.GetOrders().front().started);
    // The order is still at the head but already started, so its handler is not called again. The
    // count of 2 is one call for each of the test's two orders.
    model.Update(true);
    EXPECT_EQ(Calls("OrderHandler"), 2) << "once per order at the head";
}

TEST_F(AIModelStepTest, EventsPostedDuringTheHandlersWaitForTheNextStep) {
    ClockedModel model(unit, "T");
    // Changing the stance posts a STANCE_CHANGED event from inside the event handler. It must stay
    // queued, or handlers that post events could keep a single step running without end.
    Run("OnEvent = function() if event.type == Event.AT_DEST then aiModel:SetStance(AIModel.STANCE_OFFENSIVE) end end");
    model.PostEvent(AI::Event(AI::Event::AT_DEST, nullptr));
    model.Update(false);
    EXPECT_EQ(Calls("EventHandler"), 1);
    ASSERT_EQ(model.GetEvents().size(), 1u);
    EXPECT_EQ(model.GetEvents().front().type, AI::Event::STANCE_CHANGED);
    model.Update(false);
    EXPECT_EQ(Calls("EventHandler"), 2);
    EXPECT_EQ(Number("lastEvent"), AI::Event::STANCE_CHANGED);
    EXPECT_TRUE(model.GetEvents().empty());
}

TEST_F(AIModelStepTest, TheLastGoalOfAnOrderPoppedByAnEventCompletesTheOrder) {
    ClockedModel model(unit, "T");
    Run("OnOrder = function() aiModel:PushGoal(Goal.GOTO_POS, 0, true, false) end "
        "OnEvent = function() if event.type == Event.AT_DEST then aiModel:PopGoal() end end");
    // The handler's result leaves the order queued while its goal is on the stack, so the order
    // ends only when that goal is popped, here by the event handler in the second step.
    model.AddOrder(MakeOrder(AI::Order::GOTO_POS));
    model.Update(false);
    ASSERT_EQ(model.GetGoals().size(), 1u);
    ASSERT_EQ(model.GetOrders().size(), 1u);
    model.PostEvent(AI::Event(AI::Event::AT_DEST, nullptr));
    model.Update(false);
    EXPECT_TRUE(model.GetOrders().empty());
    EXPECT_EQ(model.GetLastCompletedOrder(), AI::Order::GOTO_POS);
}

TEST_F(AIModelStepTest, AnOrderGivenWhileTheLastGoalsEndIsCarriedOut) {
    // A truck's loading ends by its event; the unlimbering order came the frame before.
    ClockedModel model(unit, "T");
    Run("OnOrder = function() aiModel:PushGoal(Goal.GOTO_POS, 0, true, false) end "
        "OnEvent = function() if event.type == Event.AT_DEST then aiModel:PopGoal() end end");
    model.AddOrder(MakeOrder(AI::Order::GOTO_POS));
    model.Update(false);
    ASSERT_EQ(model.GetGoals().size(), 1u);
    model.AddOrder(MakeOrder(AI::Order::ATTACK_POS));
    ASSERT_EQ(model.GetOrders().size(), 1u) << "the new order replaced the queue";
    // The event pops the goal left by the replaced order while ATTACK_POS, not yet started, is at
    // the head. That pop must not count as completing the new order. Events are handled before
    // orders, so ATTACK_POS is then started in this same step and pushes the one goal found below.
    model.PostEvent(AI::Event(AI::Event::AT_DEST, nullptr));
    model.Update(false);
    ASSERT_EQ(model.GetOrders().size(), 1u) << "the new order stays";
    EXPECT_EQ(model.GetOrders().front().type, AI::Order::ATTACK_POS);
    EXPECT_TRUE(model.GetOrders().front().started) << "and is taken in the same step";
    EXPECT_EQ(model.GetGoals().size(), 1u);
    EXPECT_EQ(Calls("OrderHandler"), 2.0);
}

TEST_F(AIModelStepTest, ABrokenOrderHandlerDropsTheOrderAndTheStepGoesOn) {
    // The error is caught and logged, and the order is dropped like one whose handler returned an
    // error. Without that it would stay at the head and block those behind it.
    Run("T.OrderHandler = function() error('broken') end");
    ClockedModel model(unit, "T");
    model.PushGoal(AI::Goal::TAKE_COVER, 0, false, true);
    model.AddOrder(MakeOrder(AI::Order::GOTO_POS));
    model.Update(false);
    EXPECT_TRUE(model.GetOrders().empty());
    EXPECT_FALSE(model.HasGoals()) << "a non-immediate order's goals are cleared";
    EXPECT_NE(LogText().find("broken"), std::string::npos) << LogText();
    // A behaviour table that does not exist has the same outcome: the order is dropped and the
    // step returns normally.
    ClockedModel missing(unit, "NoSuchTable");
    missing.AddOrder(MakeOrder(AI::Order::GOTO_POS));
    missing.Update(false);
    EXPECT_TRUE(missing.GetOrders().empty());
}

TEST_F(AIModelTest, AModelsScriptValuesServeItsLaterStepsAndANewLuaStateGetsItsOwn) {
    ClockedModel model(unit, "KeptTable");
    model.SetDefaultAutonomous(true);
    // With an interval of 0, any later time is enough, so the creator runs at 10, at 20 and again
    // at 30 in the new state.
    AI::GetAIModelConstants().GOAL_CREATOR_FUNCTION_INTERVAL = 0;
    const std::string table =
        "KeptTable = { GoalCreator = function() steps = (steps or 0) + 1; "
        "autonomous = aiModel:IsAutonomous() and 1 or 0; owner = type(unit); "
        "first = first or aiModel; same = rawequal(first, aiModel) and 1 or 0 end }";
    Run(table);
    for (std::uint32_t now : {10u, 20u}) {
        model.now = now;
        model.Update(false);
    }
    EXPECT_EQ(Number("steps"), 2);
    EXPECT_EQ(Number("autonomous"), 1);
    EXPECT_EQ(Number("same"), 1);  // the value made at the first step
    EXPECT_TRUE(IsNil("aiModel"));
    EXPECT_TRUE(IsNil("unit"));
    // A new state: what the old one kept is not looked for in it.
    L = luatest::StartAIScripts(false);
    ASSERT_NE(L, nullptr);
    Run(table);
    model.now = 30;
    model.Update(false);
    EXPECT_EQ(Number("steps"), 1);
    EXPECT_EQ(Number("autonomous"), 1);
    // The owner's type is read as a string, so Number cannot fetch it. Userdata here shows that
    // the unit was given a working value in the new state too.
    lua_getglobal(L, "owner");
    EXPECT_STREQ(lua_tostring(L, -1), "userdata");
    lua_pop(L, 1);
}

}  // namespace
