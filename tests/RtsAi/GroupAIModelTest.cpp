// The scripted models of groups, formations, compound groups and armies: orders to the members,
// by level for formations, transports paired with passengers, the owner globals around a step.
#include <gtest/gtest.h>

extern "C" {
#include <lua5.1/lauxlib.h>
#include <lua5.1/lua.h>
}

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "LuaTestSupport.h"
#include "Rts/Ai/AIConstants.h"
#include "Rts/Ai/AIModelConstants.h"
#include "Rts/Ai/AIScriptBindings.h"
#include "Rts/Ai/EventFilters.h"
#include "Rts/Ai/GroupAIModels.h"
#include "Rts/BaseUnit.h"
#include "Script/ScriptEngine.h"

namespace grouptest {

// Drives the scripted AI models in a real Lua state, with recording fakes in place of the game's
// units, groups, planner and world state. FakeGroupUnits installs itself as the global unit
// interface, so what a model sends to a unit lands in its log and in that unit's Member record,
// while FakeGroup answers questions about membership, levels and activity from the same records. A
// test fills the Members, adds the units to a group, builds a model over it, then calls the model
// directly or queues an order and steps it with Update. Lua handlers run during that step and
// leave their findings in Lua globals. The tuning constants, event filters and script engine are
// shared by the whole process, so the fixture resets or restores them around each test.
class GroupTestUnit : public C_RTSBaseUnit {
public:
    explicit GroupTestUnit(int id) : C_RTSBaseUnit(UNIT_CLASS_INFANTRY) { SetId(id); }
    const char* GetClassName() const override { return "GroupTestUnit"; }
    void ControlDead(std::uint32_t) override {}
};

// What a fake unit answers when a model asks about it. The defaults give an active, autonomous
// foot soldier without seats, command group or level, so a test sets just the fields its case
// depends on.
struct Member {
    int unitClass = 0;
    bool infantry = true, staticGun = false, transport = false, supply = false;
    int state = 0;
    std::int16_t capacity = 0, onBoard = 0;
    C_RTSBaseUnit* towed = nullptr;
    vector3<float> pos{};
    float speed = 1.0f;
    // When false, GetCurrentOrder returns null instead of the address of current.
    bool hasOrder = true;
    AI::Order current{AI::Order::GOTO_POS};
    // False stands for a unit that the player had under direct command before the order; the
    // transport pairing leaves such a unit alone.
    bool autonomousBefore = true;
    AI::IGroupView* command = nullptr;
    // With -1 the unit belongs to no level, and neither level orders nor level events reach it.
    int level = -1;
    bool active = true;
    std::vector<AI::Order> orders;
    std::vector<AI::Event> events;
};

// The units as the group models see them; every order and event is recorded, and all receivers'
// orders in one log.
class FakeGroupUnits : public AI::IGroupUnits {
public:
    // The models reach their units through this global, so a fake has to exist before a model
    // sends or asks anything.
    FakeGroupUnits() { AI::GroupUnits::Install(this); }
    // Takes the pointer out again so that the global never refers to a destroyed fake.
    ~FakeGroupUnits() override { AI::GroupUnits::Install(nullptr); }
    // Stores a copy of the record, so a test can change its template and add it again without
    // touching earlier units. Ids are the position plus one: the first unit gets 1, the second 2.
    // The unit itself sits behind a unique_ptr, which keeps the returned pointer valid while the
    // vector grows.
    C_RTSBaseUnit* Add(const Member& member) {
        m_units.push_back(std::make_unique<GroupTestUnit>(static_cast<int>(m_units.size()) + 1));
        m_members[m_units.back().get()] = member;
        return m_units.back().get();
    }
    // A unit that was not made by Add, null included, makes at() throw, so a model that asks about
    // a stray pointer fails the test instead of getting default answers.
    Member& Of(const C_RTSBaseUnit* unit) { return m_members.at(unit); }
    const Member& Of(const C_RTSBaseUnit* unit) const { return m_members.at(unit); }

    // Records twice: per unit for tests that ask what one unit got, and in the common log for
    // tests that check the sequence across units. Clearing one record leaves the other as it was.
    void SetOrder(C_RTSBaseUnit* unit, const AI::Order& order) override {
        Of(unit).orders.push_back(order);
        log.emplace_back(unit, order);
    }
    void PostEvent(C_RTSBaseUnit* unit, const AI::Event& event) override { Of(unit).events.push_back(event); }
    vector3<float> GetPos(const C_RTSBaseUnit* u) const override { return Of(u).pos; }
    float GetMaxSpeed(const C_RTSBaseUnit* u) const override { return Of(u).speed; }
    std::int32_t GetUnitClass(const C_RTSBaseUnit* u) const override { return Of(u).unitClass; }
    std::int32_t GetUnitState(const C_RTSBaseUnit* u) const override { return Of(u).state; }
    bool IsInfantry(const C_RTSBaseUnit* u) const override { return Of(u).infantry; }
    bool IsStaticGun(const C_RTSBaseUnit* u) const override { return Of(u).staticGun; }
    bool IsTransport(const C_RTSBaseUnit* u) const override { return Of(u).transport; }
    bool IsTransportOrSupply(const C_RTSBaseUnit* u) const override { return Of(u).transport || Of(u).supply; }
    std::int16_t GetCapacity(const C_RTSBaseUnit* u) const override { return Of(u).capacity; }
    std::int16_t GetUnitsOnBoard(const C_RTSBaseUnit* u) const override { return Of(u).onBoard; }
    C_RTSBaseUnit* GetTowedGun(const C_RTSBaseUnit* u) const override { return Of(u).towed; }
    // Hands out an address inside the stored record. Map nodes stay where they are when further
    // units are added, so the pointer keeps its meaning for the whole test.
    const AI::Order* GetCurrentOrder(const C_RTSBaseUnit* u) const override {
        return Of(u).hasOrder ? &Of(u).current : nullptr;
    }
    bool WasAutonomousBeforeOrder(const C_RTSBaseUnit* u) const override { return Of(u).autonomousBefore; }
    AI::IGroupView* GetGeneralGroup(const C_RTSBaseUnit* u) const override { return Of(u).command; }

    std::vector<std::pair<C_RTSBaseUnit*, AI::Order>> log;

private:
    std::vector<std::unique_ptr<GroupTestUnit>> m_units;
    std::map<const C_RTSBaseUnit*, Member> m_members;
};

// A group whose membership the test writes straight into public fields. Level and activity come
// from the unit's Member instead, so a unit listed in two groups has the same level in both.
class FakeGroup : public AI::IGroupView {
public:
    explicit FakeGroup(FakeGroupUnits& units) : m_units(units) {}
    std::vector<C_RTSBaseUnit*> GetUnits() const override { return units; }
    std::int32_t GetMaxDelay() const override { return maxDelay; }
    std::vector<AI::IGroupView*> GetMemberGroups() const override { return members; }
    // Keeps the order without passing it to the group's units. A member group's units therefore
    // stay untouched, and a test can tell an order to the group from an order to a unit.
    void TakeOrder(const AI::Order& order) override {
        taken.push_back(order);
        if (log) log->push_back(name);
    }
    std::vector<C_RTSBaseUnit*> GetGenerals() const override { return generals; }
    std::int32_t GetLevel(const C_RTSBaseUnit* u) const override { return m_units.Of(u).level; }
    bool IsActiveUnit(const C_RTSBaseUnit* u) const override { return m_units.Of(u).active; }
    std::int32_t GetActiveUnitCount() const override { return activeCount; }
    bool HasEnemyInRange() const override { return enemy; }

    // Plain pointers: the units belong to FakeGroupUnits and the member groups to the test, and
    // both must outlive the group's use.
    std::vector<C_RTSBaseUnit*> units, generals;
    std::vector<AI::IGroupView*> members;
    std::vector<AI::Order> taken;
    // Several groups may share one log; their names then show in which sequence the orders reached
    // them. Null means that the sequence is not recorded.
    std::vector<std::string>* log = nullptr;
    std::string name;
    // Set by hand and not counted from the units, so it stays 0 unless a test fills it in,
    // whatever the active flags say.
    std::int32_t maxDelay = 0, activeCount = 0;
    bool enemy = false;

private:
    FakeGroupUnits& m_units;
};

// Replaces a model's clock with a number the test sets, so intervals can be crossed without
// waiting. It works for each model whose Now() is virtual and reachable from a derived class, and
// it inherits the constructors unchanged.
template <typename Base>
class Clocked : public Base {
public:
    using Base::Base;
    std::uint32_t now = 0;

protected:
    std::uint32_t Now() const override { return now; }
};

// Writes its calls into a log that the test owns. The army model takes ownership of the planner,
// so the test reads the log instead of keeping a pointer to the planner.
class RecordingPlanner : public AI::IArmyPlanner {
public:
    explicit RecordingPlanner(std::vector<std::string>* log) : m_log(log) {}
    // Reports failure each time; the army tests step their model after it and still expect the
    // planner's Update to be called.
    bool Load(const std::string& file) override {
        m_log->push_back("load " + file);
        return false;
    }
    void Update(std::uint32_t now) override { m_log->push_back("update " + std::to_string(now)); }

private:
    std::vector<std::string>* m_log;
};

// Hands out a distinct address per resource set and notes each switch of the current one,
// including the switch back to null.
class RecordingWorld : public AI::IArmyWorldState {
public:
    // The set is a heap int holding the nation, so a test can read back for whom it was made. The
    // unique_ptr keeps its address fixed while later sets are added.
    void* AddResourceSet(std::int32_t nation) override {
        sets.push_back(std::make_unique<int>(nation));
        return sets.back().get();
    }
    void SetCurrentResourceSet(void* set) override {
        current = set;
        seen.push_back(set);
    }
    std::vector<std::unique_ptr<int>> sets;
    void* current = nullptr;
    std::vector<void*> seen;
};

// Common ground of the tests: a fresh Lua state with the group model bindings, the installed unit
// fake, and copies of the constants that single tests overwrite.
class GroupAIModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        L = luatest::StartAIScripts(false);
        ASSERT_NE(L, nullptr);
        AI::RegisterGroupAIModelScriptBindings(L);
        // The filters are static, so events accepted by an earlier test would otherwise be let
        // through here as well.
        AI::ClearEventFilters();
        m_constants = AI::RTSAIConstants();
        m_modelConstants = AI::GetAIModelConstants();
    }
    void TearDown() override {
        // Writes the saved values back through the returned references; without this a multiplier
        // or interval set by one test would govern the next.
        AI::RTSAIConstants() = m_constants;
        AI::GetAIModelConstants() = m_modelConstants;
        AI::ClearEventFilters();
        Script::ScriptEngine::GetInstancePtr()->Release();
    }
    void Run(const std::string& code) { luatest::Run(L, code); }
    double Number(const char* global) { return luatest::Number(L, global); }
    bool IsNil(const char* global) { return luatest::IsNil(L, global); }
    static AI::Order GoTo(float x, float z) {
        AI::Order order(AI::Order::GOTO_POS);
        order.pos3D = {x, 0.0f, z};
        return order;
    }

    lua_State* L = nullptr;
    // Being a fixture member, the fake is installed before SetUp runs and is destroyed after the
    // models that the test body holds as locals.
    FakeGroupUnits units;
    AI::T_RTSAIConstants m_constants;
    AI::AIModelConstants m_modelConstants;
};

// Reduces orders to their types, so that a whole sequence can be compared in one expectation and a
// failure prints both lists.
std::vector<int> Types(const std::vector<AI::Order>& orders) {
    std::vector<int> types;
    for (const AI::Order& o : orders) types.push_back(o.type);
    return types;
}

// ---- Orders to the members

TEST_F(GroupAIModelTest, HeadOrderGoesToEveryMemberWithTheGroupDelayAndNotStarted) {
    FakeGroup group(units);
    group.units = {units.Add({}), units.Add({}), units.Add({})};
    // The delay is a property of the group; the model has to stamp it on each copy it sends, as
    // the queued order does not carry it.
    group.maxDelay = 750;
    AI::ScriptedUnitGroupAIModel model(group);
    EXPECT_EQ(model.GetTableName(), "UnitGroupTable");

    // An empty queue sends nothing.
    model.SendHeadOrderToUnits();
    EXPECT_TRUE(units.log.empty());

    // Called without an argument, SendOrderToUnits sends the order at the head of the queue. The
    // handler returns 0, after which the order is still at the front and can be inspected.
    Run("UnitGroupTable = { OrderHandler = function() aiModel:SendOrderToUnits() return 0 end }");
    model.AddOrder(GoTo(10.0f, 20.0f));
    model.Update(false);
    // The queued order is marked as started by the step, while the copies checked below must not
    // be: each member has yet to start its own.
    ASSERT_TRUE(model.GetFrontOrder()->started);
    ASSERT_EQ(units.log.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(units.log[i].first, group.units[i]);
        EXPECT_EQ(units.log[i].second.type, AI::Order::GOTO_POS);
        EXPECT_EQ(units.log[i].second.maxDelay, 750);
        EXPECT_FALSE(units.log[i].second.started);
        EXPECT_FLOAT_EQ(units.log[i].second.pos3D.z, 20.0f);
    }
}

// The boss is an ordinary member of one group and at the same time commands another, which holds
// an aide directly and a formation as member group. Whether an order spreads to that command group
// depends on its type.
TEST_F(GroupAIModelTest, AGeneralPassesGetOffUnitsToItsCommandGroupOnly) {
    FakeGroup command(units), formation(units), group(units);
    std::vector<std::string> log;
    formation.log = &log;
    formation.name = "formation";
    command.members = {&formation};
    C_RTSBaseUnit* aide = units.Add({});
    command.units = {aide};
    Member general;
    general.command = &command;
    C_RTSBaseUnit* boss = units.Add(general);
    group.units = {boss};
    AI::ScriptedUnitGroupAIModel model(group);

    // A move order stops at the general; neither his aide nor his formation hears of it.
    model.SendOrderToUnits(AI::Order(AI::Order::GOTO_POS));
    EXPECT_EQ(units.Of(boss).orders.size(), 1u);
    EXPECT_TRUE(units.Of(aide).orders.empty());
    EXPECT_TRUE(formation.taken.empty());

    model.SendOrderToUnits(AI::Order(AI::Order::GET_OFF_UNITS));
    // The count is cumulative: one move order from before plus this one, so the general receives
    // the order himself as well as passing it on.
    EXPECT_EQ(units.Of(boss).orders.size(), 2u);
    ASSERT_EQ(formation.taken.size(), 1u);
    ASSERT_EQ(units.Of(aide).orders.size(), 1u);
    EXPECT_EQ(units.Of(aide).orders[0].type, AI::Order::GET_OFF_UNITS);
}

// ---- Transports

struct CombineCase {
    // Weighs riding against walking. In the setup below walking takes about 6.7 times as long as
    // riding, a ratio that lies between the two tested values, 1 and 10.
    float multiplier;
    bool boards;
};

class CombineGoToPosTest : public GroupAIModelTest, public ::testing::WithParamInterface<CombineCase> {};

// One soldier and one truck share a destination 1000 away, at speeds 1.5 and 10. With the
// multiplier at 1 the ride wins clearly; at 10 the ride weighs about 1000 s against 667 s on foot,
// and the soldier walks.
TEST_P(CombineGoToPosTest, InfantryBoardsOnlyWhereTheTransportSavesEnoughTime) {
    AI::RTSAIConstants().UNIT_VS_TRANSPORT_TIME_MULTIPLIER = GetParam().multiplier;
    Member soldier;
    soldier.speed = 1.5f;
    soldier.current = GoTo(0.0f, 1000.0f);
    Member truck;
    truck.unitClass = 1;
    truck.infantry = false;
    truck.transport = true;
    truck.capacity = 3;
    truck.speed = 10.0f;
    truck.pos = {1.0f, 0.0f, 0.0f};
    truck.current = GoTo(0.0f, 1000.0f);
    FakeGroup group(units);
    C_RTSBaseUnit* p = units.Add(soldier);
    C_RTSBaseUnit* t = units.Add(truck);
    group.units = {p, t};
    group.maxDelay = 300;
    AI::ScriptedUnitGroupAIModel model(group);
    // CombineGoToPos needs a group order in the queue, even though each member already has its own
    // current order.
    model.AddOrder(GoTo(0.0f, 1000.0f));

    model.CombineGoToPos();
    // Both lists are filled before the times are compared, so they hold one entry each even when
    // nobody boards.
    ASSERT_EQ(model.GetPassengers().size(), 1u);
    ASSERT_EQ(model.GetCarriers().size(), 1u);
    if (!GetParam().boards) {
        EXPECT_TRUE(units.log.empty());
        // No place was booked: capacity 3 with nobody on board stays 3.
        EXPECT_EQ(model.GetCarriers()[0].freePlaces, 3);
        return;
    }
    // The passenger: wait for getting off, then board; the truck: get off (behind), then pick up.
    ASSERT_EQ(units.log.size(), 4u);
    EXPECT_EQ(units.log[0].first, p);
    EXPECT_EQ(units.log[0].second.type, AI::Order::WAIT_FOR_COMPLETED_ORDER);
    EXPECT_FLOAT_EQ(units.log[0].second.number, 17.0f);
    EXPECT_EQ(units.log[1].first, p);
    EXPECT_EQ(units.log[1].second.type, AI::Order::GET_ON_TRANSPORT);
    EXPECT_EQ(units.log[1].second.object.id, t->GetId());
    // A boarding order names its carrier by object id and has no use for the number field, so that
    // must be left at its "unset" value.
    EXPECT_EQ(units.log[1].second.number, AI::kNoNumber);
    EXPECT_EQ(units.log[2].first, t);
    EXPECT_EQ(units.log[2].second.type, AI::Order::GET_OFF_UNITS);
    // Without a gun to tow the truck's get-off order is not pushed to the front; compare the gun
    // test below, where it is.
    EXPECT_FALSE(units.log[2].second.pushFront);
    EXPECT_EQ(units.log[3].first, t);
    EXPECT_EQ(units.log[3].second.type, AI::Order::PICK_UP_UNITS);
    // One passenger was matched with this truck, and the pick-up order carries that count.
    EXPECT_FLOAT_EQ(units.log[3].second.number, 1.0f);
    // The pairing puts its orders into the units' queues instead of replacing what they hold, and
    // it applies the group's delay to them like any other group order.
    for (const auto& [unit, order] : units.log) {
        EXPECT_TRUE(order.enqueue);
        EXPECT_EQ(order.maxDelay, 300);
    }
    // The waiting order goes in at the front of the soldier's queue.
    EXPECT_TRUE(units.log[0].second.pushFront);
    // The matched soldier took one of the three places, 3 - 1 = 2.
    EXPECT_EQ(model.GetCarriers()[0].freePlaces, 2);
}

// Walking takes 667 s, riding about 100 s.
INSTANTIATE_TEST_SUITE_P(Multipliers, CombineGoToPosTest,
                         ::testing::Values(CombineCase{1.0f, true}, CombineCase{10.0f, false}));

// A truck with a single seat meets two soldiers, a soldier of the player's and a static gun.
// Towing does not use up the seat, so the truck takes the gun and one soldier, and its queue must
// hold the orders for both.
TEST_F(GroupAIModelTest, ACarrierTakesAGunAndPassengersInTheOrderThatUnwindsCorrectly) {
    AI::RTSAIConstants().UNIT_VS_TRANSPORT_TIME_MULTIPLIER = 1.0f;
    Member soldier;
    soldier.speed = 1.5f;
    soldier.current = GoTo(0.0f, 1000.0f);
    Member gun;
    gun.unitClass = 1;
    gun.infantry = false;
    gun.staticGun = true;
    // At speed 0.5 the gun needs about 1800 s for the 901 to its goal, while the truck covers that
    // in about 90 s.
    gun.speed = 0.5f;
    // The goal differs from the group's on purpose, so that the truck's move order shows whose
    // destination it uses.
    gun.current = GoTo(50.0f, 900.0f);
    Member truck;
    truck.unitClass = 1;
    truck.infantry = false;
    truck.transport = true;
    truck.capacity = 1;
    truck.speed = 10.0f;
    truck.current = GoTo(0.0f, 1000.0f);
    // The same soldier apart from the autonomy flag, so that flag alone decides that he is left
    // out.
    Member player = soldier;
    player.autonomousBefore = false;
    FakeGroup group(units);
    C_RTSBaseUnit* p = units.Add(soldier);
    C_RTSBaseUnit* second = units.Add(soldier);
    C_RTSBaseUnit* commanded = units.Add(player);
    C_RTSBaseUnit* g = units.Add(gun);
    C_RTSBaseUnit* t = units.Add(truck);
    group.units = {p, second, commanded, g, t};
    AI::ScriptedUnitGroupAIModel model(group);
    model.AddOrder(GoTo(0.0f, 1000.0f));

    model.CombineGoToPos();
    // Of the five units the truck is a carrier and one soldier is excluded, which leaves two
    // soldiers and the gun.
    EXPECT_EQ(model.GetPassengers().size(), 3u);  // not the player's own unit
    EXPECT_EQ(Types(units.Of(p).orders),
              (std::vector<int>{AI::Order::WAIT_FOR_COMPLETED_ORDER, AI::Order::GET_ON_TRANSPORT}));
    EXPECT_TRUE(units.Of(second).orders.empty());  // the one seat is gone
    EXPECT_TRUE(units.Of(commanded).orders.empty());
    EXPECT_EQ(Types(units.Of(t).orders),
              (std::vector<int>{AI::Order::UNLOAD_CANNON, AI::Order::GET_OFF_UNITS, AI::Order::GOTO_POS,
                                AI::Order::LOAD_CANNON, AI::Order::PICK_UP_UNITS}));
    // With a gun in play the get-off order is pushed to the front.
    EXPECT_TRUE(units.Of(t).orders[1].pushFront);
    // 50 is the x of the gun's own destination; the group order has 0 there.
    EXPECT_FLOAT_EQ(units.Of(t).orders[2].pos3D.x, 50.0f);
    EXPECT_EQ(units.Of(t).orders[3].object.id, g->GetId());
    // The number counts the seated soldier alone; the gun has its separate load order and does not
    // raise it to 2.
    EXPECT_FLOAT_EQ(units.Of(t).orders[4].number, 1.0f);
    ASSERT_EQ(units.Of(g).orders.size(), 1u);
    // The gun gets no boarding order as a soldier would; it just waits while the truck does the
    // loading.
    EXPECT_EQ(units.Of(g).orders[0].type, AI::Order::WAIT_FOR_EVENT);
    EXPECT_FLOAT_EQ(units.Of(g).orders[0].number, 45.0f);
}

// Pairs by distance, without a destination and without comparing travel times. The supply truck
// stands closest but is not eligible, and two real transports at equal distance leave the choice
// to the group's sequence.
TEST_F(GroupAIModelTest, CombineUnitsUsesTheNearestCarrierAndTheFirstOnATie) {
    Member soldier;
    Member truck;
    truck.unitClass = 1;
    truck.infantry = false;
    truck.transport = true;
    truck.capacity = 2;
    truck.pos = {5.0f, 0.0f, 0.0f};
    Member other = truck;
    // As far from the soldier at the origin as the first truck, 5 to each side, which forces the
    // tie.
    other.pos = {-5.0f, 0.0f, 0.0f};
    Member supply = truck;
    supply.transport = false;
    supply.supply = true;
    // At distance 1 it would win if distance alone decided.
    supply.pos = {1.0f, 0.0f, 0.0f};
    FakeGroup group(units);
    C_RTSBaseUnit* p = units.Add(soldier);
    C_RTSBaseUnit* a = units.Add(truck);
    C_RTSBaseUnit* b = units.Add(other);
    C_RTSBaseUnit* s = units.Add(supply);
    group.units = {p, a, b, s};
    AI::ScriptedUnitGroupAIModel model(group);

    model.CombineUnits();
    // A single order, unlike CombineGoToPos, which puts a wait for getting off before the
    // boarding.
    ASSERT_EQ(units.Of(p).orders.size(), 1u);
    EXPECT_EQ(units.Of(p).orders[0].type, AI::Order::GET_ON_TRANSPORT);
    EXPECT_EQ(units.Of(p).orders[0].object.id, a->GetId());
    // The truck is told to pick up but gets no get-off order, as this pairing plans no journey.
    EXPECT_EQ(Types(units.Of(a).orders), (std::vector<int>{AI::Order::PICK_UP_UNITS}));
    EXPECT_TRUE(units.Of(b).orders.empty());
    EXPECT_TRUE(units.Of(s).orders.empty());  // no seats on a supply truck
}

// Without a group order there is no destination: nothing is given and nothing is collected.
TEST_F(GroupAIModelTest, CombineGoToPosWithAnEmptyQueueGivesNothing) {
    // At this multiplier the soldier would board if there were a group order, so the empty queue
    // is the one reason for the silence below.
    AI::RTSAIConstants().UNIT_VS_TRANSPORT_TIME_MULTIPLIER = 1.0f;
    Member truck;
    truck.unitClass = 1;
    truck.infantry = false;
    truck.transport = true;
    truck.capacity = 3;
    truck.speed = 10.0f;
    FakeGroup group(units);
    Member soldier;
    // The soldier's own destination does not stand in for the missing group order.
    soldier.current = GoTo(0.0f, 1000.0f);
    group.units = {units.Add(soldier), units.Add(truck)};
    AI::ScriptedUnitGroupAIModel model(group);
    model.CombineGoToPos();
    EXPECT_TRUE(units.log.empty());
    EXPECT_TRUE(model.GetPassengers().empty());
    EXPECT_TRUE(model.GetCarriers().empty());
}

// An order handler that empties the queue itself and answers "ignore" leaves nothing to remove.
TEST_F(GroupAIModelTest, AHandlerThatEmptiedTheQueueLeavesTheRemovalNothingToDo) {
    FakeGroup group(units);
    group.units = {units.Add({})};
    AI::ScriptedUnitGroupAIModel model(group);
    // The handler first drops the order, then asks to send the head of a queue that is now empty,
    // and finally returns 2, which asks the model to remove the order once more.
    Run("UnitGroupTable = { OrderHandler = function() aiModel:RemoveOrder() aiModel:SendOrderToUnits() "
        "return 2 end }");
    model.AddOrder(GoTo(1.0f, 1.0f));
    model.Update(false);
    EXPECT_EQ(model.GetOrderCount(), 0u);
    // The order counts as the last completed one although the handler took it out itself.
    EXPECT_EQ(model.GetLastCompletedOrder(), AI::Order::GOTO_POS);
    EXPECT_TRUE(units.log.empty());
}

// ---- Formations

TEST_F(GroupAIModelTest, LevelOrdersReachTheirLevelsAndOnlyActiveUnits) {
    // Covers the level selection modes on one formation with units on levels 0, 1, 2 and 1, one
    // without a level, an inactive one and an empty slot.
    FakeGroup formation(units);
    Member m;
    std::vector<C_RTSBaseUnit*> byLevel;
    for (int level : {0, 1, 2, 1, -1}) {
        m.level = level;
        byLevel.push_back(units.Add(m));
    }
    m.level = 2;
    m.active = false;
    // On level 2 it would match several of the modes below; being inactive is what keeps orders
    // away from it.
    C_RTSBaseUnit* resting = units.Add(m);
    formation.units = byLevel;
    // A formation may have an empty slot in its unit list, and sending has to step over it.
    formation.units.push_back(nullptr);
    formation.units.push_back(resting);
    AI::FormationAIModel model(formation);
    EXPECT_EQ(model.GetTableName(), "FormationTable");

    // Each row gives a mode, a level and the orders expected per unit. For example LEVEL_FROM 1
    // over levels 0, 1, 2, 1, -1 gives 0, 1, 1, 1, 0. The last unit has no level and is passed
    // over in each row, even by LEVEL_ALL.
    const struct {
        AI::FormationAIModel::LevelMode mode;
        int level;
        std::vector<int> reached;  // counts per unit of byLevel
    } cases[] = {
        {AI::FormationAIModel::LEVEL_FROM, 1, {0, 1, 1, 1, 0}},
        {AI::FormationAIModel::LEVEL_ALL_BUT, 0, {0, 1, 1, 1, 0}},
        {AI::FormationAIModel::LEVEL_THIS, 1, {0, 1, 0, 1, 0}},
        {AI::FormationAIModel::LEVEL_ALL, -1, {1, 1, 1, 1, 0}},
        {AI::FormationAIModel::LEVEL_FROM, -1, {0, 0, 0, 0, 0}},  // unsigned: nothing is behind
    };
    for (const auto& c : cases) {
        units.log.clear();
        // The per-unit records are what is counted below, so each row has to start with them
        // empty.
        for (C_RTSBaseUnit* u : byLevel) units.Of(u).orders.clear();
        model.SendOrderByLevel(AI::Order(AI::Order::STOP), c.mode, c.level);
        for (std::size_t i = 0; i < byLevel.size(); ++i)
            EXPECT_EQ(units.Of(byLevel[i]).orders.size(), static_cast<std::size_t>(c.reached[i]))
                << "mode " << c.mode << " level " << c.level << " unit " << i;
        EXPECT_TRUE(units.Of(resting).orders.empty());
    }
    model.SendOrderToUnits(AI::Order(AI::Order::STOP));
    // The last row reached nobody and cleared the records, so the 1 comes from this call alone:
    // the plain send includes level 0.
    EXPECT_EQ(units.Of(byLevel[0]).orders.size(), 1u);

    // Events go to every unit with a level from the given one, active or not.
    model.SendEventFromLevel(AI::Event(AI::Event::AT_DEST, nullptr), 1);
    EXPECT_TRUE(units.Of(byLevel[0]).events.empty());
    EXPECT_EQ(units.Of(byLevel[1]).events.size(), 1u);
    EXPECT_TRUE(units.Of(byLevel[4]).events.empty());
    EXPECT_EQ(units.Of(resting).events.size(), 1u);
}

// Steps a formation twice: the first step runs the order handler, which sends by level, counts and
// pushes a goal; the second delivers an event whose handler pops that goal and so finishes the
// order.
TEST_F(GroupAIModelTest, FormationScriptsSeeTheirCountersAndOrderLevels) {
    FakeGroup formation(units);
    Member m;
    m.level = 0;
    C_RTSBaseUnit* front = units.Add(m);
    m.level = 1;
    C_RTSBaseUnit* back = units.Add(m);
    formation.units = {front, back};
    // SetAllUnitsMoving starts the counter from this number. Three decrements then take it from 2
    // to -1, so the counter is not held at zero.
    formation.activeCount = 2;
    AI::FormationAIModel model(formation);
    // The filter belongs to the class and not to the model, and SetUp has cleared it, so without
    // this line the event posted below would be refused.
    AI::FormationAIModel::AcceptEvent(AI::Event::AT_DEST);
    // The handlers store what they see in globals, because the popped flag and the owner can be
    // observed only while the step is running. The owner must appear as formation, with group left
    // nil.
    Run(R"(FormationTable = {
        OrderHandler = function()
            aiModel:SendOrderFromLevel(order, 1)
            aiModel:SetAllUnitsMoving()
            aiModel:DecUnitsMoving() aiModel:DecUnitsMoving() aiModel:DecUnitsMoving()
            moving = aiModel:GetUnitsMoving()
            aiModel:PushGoal(Goal.GOTO_POS, 0, true, false)
            return 0
        end,
        EventHandler = function()
            aiModel:PopGoal()
            popped = aiModel:HasPoppedGoalInThisUpdate()
            sawFormation = formation ~= nil
            sawGroup = group ~= nil
        end,
        ActionSelection = function() end,
    })");
    model.AddOrder(GoTo(1.0f, 2.0f));
    model.Update(false);
    EXPECT_EQ(Number("moving"), -1.0);
    // The front unit is on level 0, below the level 1 that the handler asked for.
    EXPECT_TRUE(units.Of(front).orders.empty());
    EXPECT_EQ(units.Of(back).orders.size(), 1u);
    model.PostEvent(AI::Event(AI::Event::AT_DEST, nullptr));
    model.PostEvent(AI::Event(AI::Event::NO_PATH, nullptr));  // closed to formations
    EXPECT_EQ(model.GetEventCount(), 1u);
    model.Update(false);
    lua_getglobal(L, "popped");
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_getglobal(L, "sawFormation");
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_getglobal(L, "sawGroup");
    EXPECT_FALSE(lua_toboolean(L, -1));
    lua_pop(L, 3);
    // The flag lasts for one step: the handler saw it set, and after the step it is down again.
    EXPECT_FALSE(model.HasPoppedGoalInThisUpdate());
    EXPECT_EQ(model.GetOrderCount(), 0u);  // its goal came off: the order is done
    // DenyEvent raises a Lua error for this argument; pcall catches it, and its first result,
    // false, lands in the global.
    Run("AcceptedBad = pcall(FormationAIModel.DenyEvent, 57)");
    lua_getglobal(L, "AcceptedBad");
    EXPECT_FALSE(lua_toboolean(L, -1));
    lua_pop(L, 1);
}

// Moves a hand-set clock through the time-out rule. The event needs an enemy in range and more
// than the interval since the last renewal, and the renewal does not depend on the filter letting
// the event through.
TEST_F(GroupAIModelTest, StateTimeOutComesOnlyWithAnEnemyInRangeAndOncePerInterval) {
    AI::RTSAIConstants().FORMATION_STATE_TIME_OUT_INTERVAL = 1000;
    AI::FormationAIModel::AcceptEvent(AI::Event::FORMATION_STATE_TIME_OUT);
    FakeGroup formation(units);
    Clocked<AI::FormationAIModel> model(formation);
    Run("count = 0 FormationTable = { EventHandler = function() "
        "if event.type == Event.FORMATION_STATE_TIME_OUT then count = count + 1 end end }");
    // With an interval of 1000, the step at 5000 has no enemy and uses nothing up, so 5001 fires
    // at once. At 5900 only 899 have passed; at 6002 it is 1001, and the second event comes.
    const struct {
        std::uint32_t now;
        bool enemy;
        double count;
    } steps[] = {{5000, false, 0}, {5001, true, 1}, {5900, true, 1}, {6002, true, 2}};
    for (const auto& s : steps) {
        model.now = s.now;
        formation.enemy = s.enemy;
        model.Update(false);
        EXPECT_EQ(Number("count"), s.count) << s.now;
    }
    // Denied, the time is still renewed but nothing arrives.
    AI::FormationAIModel::DenyEvent(AI::Event::FORMATION_STATE_TIME_OUT);
    // 1001 after the last event, so the time-out is due and the clock is renewed at 7003, but the
    // closed filter swallows the event.
    model.now = 7003;
    model.Update(false);
    EXPECT_EQ(Number("count"), 2.0);
    AI::FormationAIModel::AcceptEvent(AI::Event::FORMATION_STATE_TIME_OUT);
    // Measured from 6002 this would be 1498 and due; measured from the renewal at 7003 it is 497,
    // so the count stays at 2.
    model.now = 7500;
    model.Update(false);
    EXPECT_EQ(Number("count"), 2.0);
}

TEST_F(GroupAIModelTest, InitMakesTheFormationOffensiveAndKeepsItsQueues) {
    FakeGroup formation(units);
    AI::FormationAIModel model(formation);
    // Init reports the new stance as an event, which the cleared filter would otherwise drop
    // before it could be checked.
    AI::FormationAIModel::AcceptEvent(AI::Event::STANCE_CHANGED);
    model.AddOrder(GoTo(1.0f, 1.0f));
    model.Init();
    EXPECT_EQ(model.GetStance(), AI::AIModel::STANCE_OFFENSIVE);
    EXPECT_EQ(model.GetOrderCount(), 1u);
    // No Update follows Init, so the event is still waiting; the size is asserted first because
    // front() on an empty queue is undefined.
    ASSERT_EQ(model.GetEventCount(), 1u);
    EXPECT_FLOAT_EQ(model.GetEvents().front().number, 1.0f);
}

// ---- Compound groups

TEST_F(GroupAIModelTest, CompoundOrdersReachOwnUnitsThenMemberGroupsThenGenerals) {
    std::vector<std::string> log;
    FakeGroup first(units), second(units), compound(units);
    // Both member groups write to one log, which makes the sequence between them visible.
    first.log = second.log = &log;
    first.name = "first";
    second.name = "second";
    compound.members = {&first, &second};
    C_RTSBaseUnit* own = units.Add({});
    C_RTSBaseUnit* general = units.Add({});
    compound.units = {own};
    compound.generals = {general};

    AI::BaseCompoundGroupAIModel base(compound);
    EXPECT_EQ(base.GetTableName(), "UnitGroupTable");
    base.SendOrderToUnits(AI::Order(AI::Order::STOP));
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(units.Of(own).orders.size(), 1u);
    // The base model knows own units and member groups, but leaves the generals out; the full
    // model below adds them.
    EXPECT_TRUE(units.Of(general).orders.empty());

    // The per-unit records are not cleared here, so the second half counts through the common log
    // instead.
    units.log.clear();
    log.clear();
    AI::CompoundGroupAIModel full(compound);
    full.SendOrderToUnits(AI::Order(AI::Order::STOP));
    ASSERT_EQ(units.log.size(), 2u);
    EXPECT_EQ(units.log[0].first, own);
    EXPECT_EQ(units.log[1].first, general);
    EXPECT_EQ(log.size(), 2u);

    // No members and no generals: a plain unit group.
    FakeGroup plain(units);
    plain.units = {own};
    units.log.clear();
    AI::CompoundGroupAIModel lone(plain);
    lone.SendOrderToUnits(AI::Order(AI::Order::STOP));
    // The own unit gets the order once, without a copy by way of the absent groups or generals.
    EXPECT_EQ(units.log.size(), 1u);
}

// ---- Owner globals and the army

TEST_F(GroupAIModelTest, EveryModelLeavesItsOwnerGlobalAndAiModelNilAfterItsStep) {
    FakeGroup group(units);
    // All three models sit on the same empty group, as this test looks at the script globals and
    // not at orders to units.
    AI::ScriptedUnitGroupAIModel groupModel(group);
    AI::FormationAIModel formationModel(group);
    AI::CompoundGroupAIModel compoundModel(group);
    std::vector<std::string> plannerLog;
    // The owner is passed as a bare address, so any object will do.
    int armyObject = 0;
    // The world state may be null; the army must still step its planner and clean up its global.
    AI::ArmyAIModel armyModel(&armyObject, 1, std::make_unique<RecordingPlanner>(&plannerLog), nullptr);
    // A handler counts when both its owner global and aiModel are set during the call, which
    // proves that the nil checks below see globals that really existed. Returning 1 ends the
    // handler's work on the order.
    Run("saw = 0 UnitGroupTable = { OrderHandler = function() if group and aiModel then saw = saw + 1 end "
        "return 1 end } FormationTable = { OrderHandler = function() if formation and aiModel then saw = saw + 1 "
        "end return 1 end }");
    const struct {
        AI::AIModel* model;
        const char* owner;
    } cases[] = {{&groupModel, "group"}, {&formationModel, "formation"}, {&compoundModel, "group"},
                 {&armyModel, "army"}};
    for (const auto& c : cases) {
        c.model->AddOrder(GoTo(1.0f, 1.0f));
        c.model->Update(false);
        EXPECT_TRUE(IsNil(c.owner)) << c.owner;
        EXPECT_TRUE(IsNil("aiModel")) << c.owner;
    }
    // The plain and the compound group share UnitGroupTable and the formation has its own, which
    // makes three calls. The army has no table, so no handler runs for it.
    EXPECT_EQ(Number("saw"), 3.0);
}

// Two armies share one world state. Each must get its own resource set when it is built, make it
// current just for its planner's update, and put null back afterwards.
TEST_F(GroupAIModelTest, ArmyStepsItsPlannerOnItsOwnResourceSetAndRefusesEvents) {
    std::vector<std::string> firstLog, secondLog;
    RecordingWorld world;
    int a = 0, b = 0;
    Clocked<AI::ArmyAIModel> first(&a, 1, std::make_unique<RecordingPlanner>(&firstLog), &world);
    AI::ArmyAIModel second(&b, 2, std::make_unique<RecordingPlanner>(&secondLog), &world);
    // Loading takes place in the constructor, before any step.
    EXPECT_EQ(firstLog, (std::vector<std::string>{"load RTSHighLevelAIModel.xml"}));
    ASSERT_EQ(world.sets.size(), 2u);
    EXPECT_NE(first.GetResourceSet(), second.GetResourceSet());
    EXPECT_TRUE(first.GetTableName().empty());

    first.now = 1234;
    first.Update(true);
    EXPECT_EQ(firstLog.back(), "update 1234");
    // The two entries bracket one update: the army's set goes in before the planner runs and null
    // follows.
    EXPECT_EQ(world.seen, (std::vector<void*>{first.GetResourceSet(), nullptr}));
    second.Update(false);
    // Index 2 is the first switch after the first army's pair, so it must be the second army's
    // set.
    EXPECT_EQ(world.seen[2], second.GetResourceSet());
    EXPECT_EQ(world.current, nullptr);

    // An army has no script to handle events, so it refuses them outright and its queue stays
    // empty.
    EXPECT_FALSE(first.PostEvent(AI::Event(AI::Event::AT_DEST, nullptr)));
    EXPECT_EQ(first.GetEventCount(), 0u);
}

// The battle makes its armies before the world state has their entries: the model takes its set
// at the first step that finds one.
TEST_F(GroupAIModelTest, ArmyMadeBeforeItsWorldStateEntryTakesItsSetLater) {
    class LateWorld : public RecordingWorld {
    public:
        // Counts each request, including the refused ones, and gives null until the test declares
        // the world ready.
        void* AddResourceSet(std::int32_t nation) override {
            ++asked;
            return ready ? RecordingWorld::AddResourceSet(nation) : nullptr;
        }
        bool ready = false;
        int asked = 0;
    } world;
    std::vector<std::string> log;
    int army = 0;
    AI::ArmyAIModel model(&army, 3, std::make_unique<RecordingPlanner>(&log), &world);
    // The constructor has asked once already and must cope with getting nothing.
    EXPECT_EQ(model.GetResourceSet(), nullptr);
    model.Update(false);
    EXPECT_EQ(model.GetResourceSet(), nullptr);
    world.ready = true;
    model.Update(false);
    ASSERT_EQ(world.sets.size(), 1u);
    // The stored int is the nation from the constructor, which shows that the late request still
    // passes it on.
    EXPECT_EQ(*static_cast<int*>(model.GetResourceSet()), 3);
    model.Update(false);
    // One request by the constructor, one by the first step and one by the second, which succeeds;
    // the third step does not ask again.
    EXPECT_EQ(world.asked, 3) << "asked until it had one, then kept";
    EXPECT_EQ(world.seen[2], model.GetResourceSet());
}

}  // namespace grouptest
