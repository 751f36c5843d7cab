/*
 * Runs the step of a battle unit's Lua-driven AI: Update publishes the owner and the model to the
 * scripts, UpdateStep calls the handlers of the script table, and the names are set back to nil.
 * Events are handled first, then the head order, then the release of delayed goals, and only a
 * full step goes on to goal creation and action selection. Handlers call back into the same queues
 * and goal stack while a step is running, so the step compares change counters and tests the lists
 * again after a call. Script objects are kept in the Lua registry and used only while both the
 * state pointer and its mark still match.
 */
#include "Rts/Ai/AIModel.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <luabind/detail/class_registry.hpp>
#include <luabind/luabind.hpp>
#include <luabind/object.hpp>

#include <cmath>
#include <typeinfo>
#include <utility>

#include "Rts/Ai/AIModelConstants.h"
#include "Rts/Ai/EventFilters.h"
#include "Rts/BaseUnit.h"
#include "Rts/ObjectManager.h"
#include "Script/ScriptBindings.h"
#include "Script/ScriptEngine.h"
#include "Services/Log.h"

namespace AI {

namespace {

constexpr const char* kSource = "Rts\\Ai\\AIModel";
constexpr const char* kStanceNames[] = {"NEUTRAL", "OFFENSIVE", "DEFENSIVE"};

lua_State* ScriptState() { return Script::ScriptEngine::GetInstancePtr()->GetLuaState(); }

// Raw: a strict-globals metatable must not raise outside a protected call.
void SetGlobalTop(lua_State* state, const char* name) {
    // The value is already on top, so the name is pushed and moved below it: lua_rawset wants the
    // key under the value and pops both, leaving the stack one shorter.
    lua_pushstring(state, name);
    lua_insert(state, -2);
    lua_rawset(state, LUA_GLOBALSINDEX);
}

// Wraps the pointer, not a copy, so the object must outlive the script's use of it. Every path
// leaves exactly one value for SetGlobalTop, nil included, and the stack ends at the height it
// had.
template <typename T>
void SetObjectGlobal(const char* name, T* object) {
    lua_State* state = ScriptState();
    if (!state) return;
    const int top = lua_gettop(state);
    try {
        if (object)
            luabind::object(state, object).push(state);
        else
            lua_pushnil(state);
    } catch (...) {
        // The record classes are not bound in this state: the scripts cannot read it anyway.
        lua_settop(state, top);
        lua_pushnil(state);
    }
    SetGlobalTop(state, name);
    lua_settop(state, top);
}

bool IsBound(lua_State* state, const std::type_info& type) {
    luabind::detail::class_registry* registry = luabind::detail::class_registry::get_registry(state);
    return registry && registry->find_class(luabind::type_id(type)) != nullptr;
}

// Each Lua state gets a mark of its own in its registry, so that references kept in a state that
// was closed are never released in a later one made at the same address.
// (The key is the address of this variable.)
const char kStateMarkKey = 0;

// Zero means "no mark", which is why numbering starts at 1: the first state marked gets 1, the
// next 2. With make false an unmarked state answers 0 and so never equals a mark that was stored.
double StateMark(lua_State* state, bool make) {
    static double s_lastMark = 0.0;
    lua_pushlightuserdata(state, const_cast<char*>(&kStateMarkKey));
    lua_rawget(state, LUA_REGISTRYINDEX);
    double mark = lua_type(state, -1) == LUA_TNUMBER ? lua_tonumber(state, -1) : 0.0;
    lua_pop(state, 1);
    if (mark == 0.0 && make) {
        mark = ++s_lastMark;
        lua_pushlightuserdata(state, const_cast<char*>(&kStateMarkKey));
        lua_pushnumber(state, mark);
        lua_rawset(state, LUA_REGISTRYINDEX);
    }
    return mark;
}

}  // namespace

const char* AIModel::StanceToText(std::int32_t stance) {
    // The range test guards the array: 2 gives "DEFENSIVE", while 3 and -1 give "UNKNOWN".
    return stance >= 0 && stance < STANCE_COUNT ? kStanceNames[stance] : "UNKNOWN";
}

AIModel::AIModel(C_RTSBaseUnit& owner, std::string tableName) : UnitAIModel(owner), m_tableName(std::move(tableName)) {
    // Seeded here, where the model's own generator always was made: the runtime generator's draws
    // stay in the order they had.
    m_randomizer = CRandomizer();
    m_autonomous = false;
    m_awaitedEvent = Event::NONE;
}

AIModel::AIModel(std::string tableName) : m_tableName(std::move(tableName)) {
    m_randomizer = CRandomizer();
    m_autonomous = false;
    m_awaitedEvent = Event::NONE;
}

AIModel::~AIModel() {
    DropRecordObjects();
    if (!m_valuesState) return;
    lua_State* state = ScriptState();
    // The pointer alone is not enough, as a new state may sit at the old address. If the pointer
    // or the mark differs, the references belong to no living state and are left alone.
    if (state != m_valuesState || StateMark(state, false) != m_valuesMark) return;
    // Scripts may have kept aiModel or unit: from now on using them is a script error.
    const int top = lua_gettop(state);
    lua_rawgeti(state, LUA_REGISTRYINDEX, m_ownerValueRef);
    // Emptying the script object comes before the unref: the registry reference is the way to
    // reach it, and other script variables may still hold the same object after that reference is
    // gone.
    DropScriptObject(state, -1);
    lua_rawgeti(state, LUA_REGISTRYINDEX, m_modelValueRef);
    DropScriptObject(state, -1);
    lua_settop(state, top);
    luaL_unref(state, LUA_REGISTRYINDEX, m_ownerValueRef);
    luaL_unref(state, LUA_REGISTRYINDEX, m_modelValueRef);
}

void AIModel::DropRecordObjects() {
    lua_State* state = m_recordsState ? ScriptState() : nullptr;
    if (!state || state != m_recordsState || StateMark(state, false) != m_recordsMark) return;
    // A script that kept one of the records gets a script error from now on.
    const int top = lua_gettop(state);
    for (int& ref : m_recordRefs) {
        // A slot that was not yet set in this state has no object to empty.
        if (ref < 0) continue;
        lua_rawgeti(state, LUA_REGISTRYINDEX, ref);
        DropScriptObject(state, -1);
        luaL_unref(state, LUA_REGISTRYINDEX, ref);
        ref = -1;
    }
    lua_settop(state, top);
}

// Makes the slot's script object on the first call and later only assigns the same object to the
// global again. The object points at the member slot, so a caller shows new contents by
// overwriting the slot, with no new Lua value made.
void AIModel::SetRecordGlobal(RecordSlot slot) {
    static constexpr const char* kNames[SLOT_COUNT] = {"event", "order", "goal", "pushedGoal"};
    lua_State* state = ScriptState();
    if (!state) return;
    if (state != m_recordsState || StateMark(state, false) != m_recordsMark) {
        // Another state: the references of the last one went with it.
        m_recordsState = state;
        m_recordsMark = StateMark(state, true);
        for (int& ref : m_recordRefs) ref = -1;
    }
    int& ref = m_recordRefs[slot];
    if (ref < 0) {
        const int top = lua_gettop(state);
        switch (slot) {
        case SLOT_EVENT: SetObjectGlobal(kNames[slot], &m_eventSlot); break;
        case SLOT_ORDER: SetObjectGlobal(kNames[slot], &m_orderSlot); break;
        case SLOT_GOAL: SetGoalGlobal(kNames[slot], &m_topGoalSlot); break;
        default: SetWritableGoalGlobal(kNames[slot], &m_pushedGoalSlot); break;
        }
        // The setters leave their result only in the global, so it is read back from there to be
        // kept. The read is raw, like the write, so no metatable runs.
        lua_pushstring(state, kNames[slot]);
        lua_rawget(state, LUA_GLOBALSINDEX);
        // Unbound record classes give nil: nothing to keep, the next set tries again.
        if (lua_isuserdata(state, -1))
            ref = luaL_ref(state, LUA_REGISTRYINDEX);
        lua_settop(state, top);
        return;
    }
    const int top = lua_gettop(state);
    // The name may hold nil since the last step, or something a script assigned, so the kept
    // object is put back on each call.
    lua_rawgeti(state, LUA_REGISTRYINDEX, ref);
    SetGlobalTop(state, kNames[slot]);
    lua_settop(state, top);
}

// On true two values stay on the stack and the caller has to consume them; on false nothing was
// pushed.
bool AIModel::PushOwnerValues(lua_State* state, bool ownerTyped) {
    if (state != m_valuesState || ownerTyped != m_valuesOwnerTyped || StateMark(state, false) != m_valuesMark)
        return false;
    lua_rawgeti(state, LUA_REGISTRYINDEX, m_ownerValueRef);
    lua_rawgeti(state, LUA_REGISTRYINDEX, m_modelValueRef);
    return true;
}

void AIModel::KeepOwnerValues(lua_State* state, bool ownerTyped) {
    // Old references are released only in the state that issued them; in another state the same
    // numbers could belong to unrelated values.
    if (m_valuesState == state && StateMark(state, false) == m_valuesMark) {
        luaL_unref(state, LUA_REGISTRYINDEX, m_ownerValueRef);
        luaL_unref(state, LUA_REGISTRYINDEX, m_modelValueRef);
    }
    m_valuesState = state;
    m_valuesOwnerTyped = ownerTyped;
    m_valuesMark = StateMark(state, true);
    // luaL_ref pops what it stores, so copies are stored. Once the owner's copy is popped, the
    // model is on top again, at -1.
    lua_pushvalue(state, -2);
    m_ownerValueRef = luaL_ref(state, LUA_REGISTRYINDEX);
    lua_pushvalue(state, -1);
    m_modelValueRef = luaL_ref(state, LUA_REGISTRYINDEX);
}

void AIModel::Init() { Clear(); }

void AIModel::OnCommonPartRead() {
    // Dropped without a sync: the index would now point into the newly read lists, and old script
    // writes would land in an unrelated goal. Raising both counters tells a running step that its
    // event queue and head order were replaced.
    m_pushedGoalIndex = -1;
    ++m_orderHeadChanges;
    ++m_eventClears;
}

void AIModel::Clear() {
    // The goals are about to vanish, so there is nothing to sync into.
    m_pushedGoalIndex = -1;
    m_goals.clear();
    m_parallelGoals.clear();
    m_delayedGoals.clear();
    if (!m_events.empty()) ++m_eventClears;
    m_events.clear();
    EraseFrontOrders(m_orders.size());
}

void AIModel::Reset() {
    // This comes first because it runs the removal hooks; an event that a hook posts is then
    // discarded with the rest below.
    ClearGoals();
    if (!m_events.empty()) ++m_eventClears;
    m_events.clear();
    EraseFrontOrders(m_orders.size());
    m_awaitedEvent = Event::NONE;
    m_lastCompletedOrder = Order::NO_ORDER;
    m_autonomous = m_defaultAutonomous;
}

// ---- Orders

void AIModel::EraseFrontOrders(std::size_t count) {
    if (count == 0 || m_orders.empty()) return;
    // The bound keeps the iterator range valid, so a caller may ask for more orders than are
    // queued.
    if (count >= m_orders.size())
        m_orders.clear();
    else
        m_orders.erase(m_orders.begin(), m_orders.begin() + static_cast<std::ptrdiff_t>(count));
    ++m_orderHeadChanges;
}

void AIModel::AddOrder(const Order& order) {
    // Noted only when the queue was empty, so that orders added later do not overwrite the
    // autonomy the model had before the first one.
    if (m_orders.empty()) m_autonomousBeforeOrder = m_autonomous;
    const bool immediate = order.IsImmediateOrder();
    if (!m_orders.empty() && !order.enqueue && !immediate) EraseFrontOrders(m_orders.size());
    // An immediate order that is also enqueued waits at the back like a plain one; it jumps the
    // queue only without the enqueue flag or with pushFront.
    if (!order.pushFront && (!immediate || order.enqueue)) {
        const bool wasEmpty = m_orders.empty();
        m_orders.push_back(order);
        if (wasEmpty) ++m_orderHeadChanges;
        return;
    }
    // An order pushed in front of a started one makes the old head start afresh: [A started] plus
    // an enqueued pushFront B becomes [B, A not started], and OrderHandler runs for A again after
    // B. An immediate order leaves A started, so A carries on without a second call.
    if (!m_orders.empty() && m_orders.front().started && !immediate) m_orders.front().started = false;
    m_orders.push_front(order);
    ++m_orderHeadChanges;
}

void AIModel::RemoveOrder() {
    if (m_orders.empty()) return;
    // Recorded however the order ends, including when OrderHandler turned it down.
    m_lastCompletedOrder = m_orders.front().type;
    EraseFrontOrders(1);
}

// ---- Events

bool AIModel::AcceptsPostedEvent(const Event& /*event*/) const { return true; }

bool AIModel::AcceptsQueuedEvent(const Event& event) const {
    return UnitEventAccepted(event.type, m_goals.empty() ? Goal::NO_GOAL : m_goals.back().type);
}

bool AIModel::PostEvent(const Event& event) {
    if (!AcceptsPostedEvent(event)) return false;
    m_events.push_back(event);
    // The follow-up goes straight into the queue without passing AcceptsPostedEvent, directly
    // behind the event that caused it. Clearing the wait gives one follow-up for each
    // SetAwaitedEvent, even if the event is posted repeatedly.
    if (m_awaitedEvent != Event::NONE && event.type == m_awaitedEvent) {
        m_events.push_back(Event(Event::AWAITED_EVENT_RECEIVED, nullptr));
        m_awaitedEvent = Event::NONE;
    }
    return true;
}

void AIModel::SetAwaitedEvent(std::int32_t type) {
    if (type < 0 || type >= Event::EVENT_TYPE_COUNT) {
        ZR_LOG_SRC(LOG_LEVEL_ERROR, kSource, "AI::AIModel::SetAwaitedEvent", "Invalid event type %d", type);
        return;
    }
    // Scripts say NO_EVENT for "waiting for nothing", while the model stores NONE; GetAwaitedEvent
    // translates back.
    m_awaitedEvent = type == Event::NO_EVENT ? Event::NONE : type;
}

// ---- Goals

void AIModel::SetGoalGlobal(const char* name, const Goal* goal) { SetObjectGlobal(name, goal); }
void AIModel::SetWritableGoalGlobal(const char* name, Goal* goal) { SetObjectGlobal(name, goal); }

// Scripts write into a separate slot because the goals live in vectors, whose elements move when
// the vector grows. The copy goes one way, from the slot to the held goal, and may be repeated. It
// has to run before a list changes, while the index still names the right goal.
void AIModel::SyncPushedGoal() {
    if (m_pushedGoalIndex < 0) return;
    std::vector<Goal>& held = m_pushedGoalDelayed ? m_delayedGoals : m_goals;
    const std::size_t i = static_cast<std::size_t>(m_pushedGoalIndex);
    if (i >= held.size()) {
        m_pushedGoalIndex = -1;
        return;
    }
    // Only what scripts can see: the hidden flags stay the model's.
    const auto copyVisible = [this](Goal& to) {
        to.pos3D = m_pushedGoalSlot.pos3D;
        to.object = m_pushedGoalSlot.object;
        to.number = m_pushedGoalSlot.number;
        to.boolean = m_pushedGoalSlot.boolean;
        to.fromOrder = m_pushedGoalSlot.fromOrder;
    };
    copyVisible(held[i]);
    // The global goal shows its own copy of the top, so that copy must follow. With three stacked
    // goals and index 2, 2 + 1 equals 3 and both copies are written; with index 1 only the held
    // goal is.
    if (!m_pushedGoalDelayed && i + 1 == held.size()) copyVisible(m_topGoalSlot);
}

void AIModel::ExportTopGoal() {
    if (m_goals.empty()) {
        SetGoalGlobal("goal", nullptr);
        return;
    }
    // A copy in one direction: what a script writes into goal is not carried back to the stack.
    m_topGoalSlot = m_goals.back();
    SetRecordGlobal(SLOT_GOAL);
}

// A wait belongs to the goal that was current when it was set, so adding or removing a
// non-immediate goal ends it.
void AIModel::OnGoalAdded(const Goal& /*goal*/) { m_awaitedEvent = Event::NONE; }
void AIModel::OnGoalRemoved(const Goal& /*goal*/) { m_awaitedEvent = Event::NONE; }

void AIModel::PushGoal(std::int32_t type, std::uint32_t maxDelay, bool fromOrder, bool chained) {
    if (type < 0 || type >= Goal::GOAL_TYPE_COUNT) {
        ZR_LOG_SRC(LOG_LEVEL_ERROR, kSource, "AI::AIModel::PushGoal", "Invalid goal type %d", type);
        return;
    }
    std::uint32_t delay = 0;
    // Without a delay no random number is drawn, so such pushes do not shift the generator's
    // sequence.
    if (maxDelay != 0) {
        const std::uint32_t r = m_randomizer.Mix();
        // Widened to 64 bits so that the largest maxDelay plus one does not wrap to zero and
        // become a division by zero. With maxDelay 1000, a remainder of 300 and a constant of 0.5,
        // the total is 300 + 500 = 800.
        const double spread = static_cast<double>(r % (static_cast<std::uint64_t>(maxDelay) + 1));
        const double least = static_cast<double>(maxDelay) * GetAIModelConstants().MIN_DELAY_PERCENTAGE;
        const double total = std::trunc(spread + least);
        // A negative percentage from the table must not wrap into a delay of weeks.
        delay = total <= 0.0 ? 0u : total >= 4294967295.0 ? 4294967295u : static_cast<std::uint32_t>(total);
    }
    Goal goal(type, delay, fromOrder, chained);
    PrepareGoal(goal);
    PushGoalRecord(goal);
}

// A goal with a delay is parked, any other is stacked and becomes both goal and pushedGoal.
// Immediate goals skip the hook and leave the goal below untouched, so its selected action stays
// valid when they are popped.
void AIModel::PushGoalRecord(const Goal& goal) {
    SyncPushedGoal();
    if (goal.delay != 0) {
        PushDelayedGoal(goal);
        return;
    }
    const bool immediate = goal.IsImmediateGoal();
    if (!immediate) OnGoalAdded(goal);
    if (!m_goals.empty() && !immediate) {
        // An unchained goal from an order starts a new plan and replaces the stack. Other goals go
        // on top, and the old top has its action selected again once it resurfaces.
        if (goal.fromOrder && !goal.chained)
            PopAllGoals();
        else
            UnsatisfyTopGoal();
    }
    m_goals.push_back(goal);
    ExportTopGoal();
    m_pushedGoalSlot = m_goals.back();
    m_pushedGoalIndex = static_cast<std::int32_t>(m_goals.size()) - 1;
    m_pushedGoalDelayed = false;
    SetRecordGlobal(SLOT_PUSHED_GOAL);
}

void AIModel::PushDelayedGoal(const Goal& goal) {
    SyncPushedGoal();
    // One clock serves the whole list and starts when the first goal is parked; goals added later
    // do not restart it.
    if (m_delayedGoals.empty()) m_delayedGoalsSince = Now();
    if (goal.fromOrder && !goal.chained) m_delayedGoals.clear();
    m_delayedGoals.push_back(goal);
    m_pushedGoalSlot = goal;
    m_pushedGoalIndex = static_cast<std::int32_t>(m_delayedGoals.size()) - 1;
    m_pushedGoalDelayed = true;
    SetRecordGlobal(SLOT_PUSHED_GOAL);
}

void AIModel::ReleaseDelayedGoals() {
    // The first goal decides for all: parked at 1000 with a delay of 800, the list is still held
    // at 1800 and released at 1801, together with goals whose own delay is longer.
    if (m_delayedGoals.empty() || Now() - m_delayedGoalsSince <= m_delayedGoals.front().delay) return;
    SyncPushedGoal();
    // The list is emptied below, so an index into it would point at nothing or at a goal parked
    // later.
    if (m_pushedGoalDelayed) m_pushedGoalIndex = -1;
    // A hook may park another goal meanwhile: it waits for the next release.
    std::vector<Goal> released;
    released.swap(m_delayedGoals);
    for (Goal& goal : released) {
        // With its delay left in place the goal would be parked again by PushGoalRecord instead of
        // being stacked.
        goal.delay = 0;
        PushGoalRecord(goal);
    }
}

void AIModel::PopGoal() {
    SyncPushedGoal();
    if (!m_goals.empty()) {
        // The link is cut when pushedGoal is the goal being popped: with two goals, index 1 is
        // dropped and index 0 stays.
        if (!m_pushedGoalDelayed && m_pushedGoalIndex + 1 >= static_cast<std::int32_t>(m_goals.size())) m_pushedGoalIndex = -1;
        // Copied because the hook runs after the pop, when the element no longer exists; the hook
        // therefore sees the stack without it.
        const Goal top = m_goals.back();
        m_goals.pop_back();
        if (!top.IsImmediateGoal())
            OnGoalRemoved(top);
        else if (top.fromOrder)
            RemoveOrder();
    }
    ExportTopGoal();
}

void AIModel::PopChainedGoals() {
    SyncPushedGoal();
    // Stops at the first unchained goal, which stays as the new top. Unlike PopGoal, this ends no
    // order.
    while (!m_goals.empty() && m_goals.back().chained) {
        const Goal top = m_goals.back();
        m_goals.pop_back();
        if (!top.IsImmediateGoal()) OnGoalRemoved(top);
    }
    if (!m_pushedGoalDelayed && m_pushedGoalIndex >= static_cast<std::int32_t>(m_goals.size())) m_pushedGoalIndex = -1;
    ExportTopGoal();
}

// Leaves the delayed goals, the orders and the script global goal as they are; a caller has to
// export the new top itself.
void AIModel::PopAllGoals() {
    SyncPushedGoal();
    if (!m_pushedGoalDelayed) m_pushedGoalIndex = -1;
    while (!m_goals.empty()) {
        const Goal top = m_goals.back();
        m_goals.pop_back();
        if (!top.IsImmediateGoal()) OnGoalRemoved(top);
    }
}

void AIModel::ClearGoals() {
    SyncPushedGoal();
    m_pushedGoalIndex = -1;
    // Delayed goals go without OnGoalRemoved, matching the fact that OnGoalAdded runs only when a
    // goal is stacked.
    m_delayedGoals.clear();
    PopAllGoals();
    ExportTopGoal();
}

void AIModel::UnsatisfyTopGoal() {
    if (m_goals.empty() || !m_goals.back().actionSelected) return;
    // The hook also runs for a goal that stays on the stack, so one goal can get OnGoalRemoved
    // several times; overrides must cope with that.
    if (!m_goals.back().IsImmediateGoal()) OnGoalRemoved(m_goals.back());
    m_goals.back().actionSelected = false;
}

bool AIModel::HasPendingMovementGoal() const {
    // Stacked goals hide the delayed ones. With an empty stack the last delayed goal counts, as it
    // would end on top after a release.
    if (!m_goals.empty()) return !m_goals.back().actionSelected && m_goals.back().IsMovementGoal();
    return !m_delayedGoals.empty() && m_delayedGoals.back().IsMovementGoal();
}

// ---- Stance

void AIModel::SetStance(std::int32_t stance) {
    if (stance < 0 || stance >= STANCE_COUNT) {
        ZR_LOG_SRC(LOG_LEVEL_ERROR, kSource, "AI::AIModel::SetStance", "Invalid stance %d", stance);
        return;
    }
    // Setting the current stance again posts no event.
    if (stance == m_stance) return;
    // Stored before posting, so the new stance holds even when the event is refused.
    m_stance = stance;
    Event changed(Event::STANCE_CHANGED, nullptr);
    changed.number = static_cast<float>(stance);
    PostEvent(changed);
}

// ---- The step

std::uint32_t AIModel::Now() const {
    // Without an object manager the clock stands at 0.
    return RTSObjectManager::IsCreated() ? RTSObjectManager::GetInstancePtr()->GetBattleTime() : 0u;
}

void AIModel::SetOwnerGlobals(bool set) {
    lua_State* state = ScriptState();
    if (!state) return;
    const int top = lua_gettop(state);
    if (!set) {
        SetObjectGlobal<AIModel>("aiModel", nullptr);
        SetObjectGlobal<C_RTSBaseUnit>("unit", nullptr);
        return;
    }
    const bool ownerTyped = IsBound(state, typeid(C_RTSBaseUnit));
    // The slow path builds both values, reads them back and keeps them. Both paths then reach the
    // assignments below with the owner's value under the model's.
    if (!PushOwnerValues(state, ownerTyped)) {
        if (ownerTyped)
            SetObjectGlobal("unit", m_owner);
        else
            // Without the unit classes bound the scripts still learn that there is an owner.
            SetLightGlobal("unit", m_owner);
        SetObjectGlobal("aiModel", this);
        // The globals are already set by now; without the class bound aiModel is nil and there is
        // no model value worth keeping.
        if (!IsBound(state, typeid(AIModel))) return;
        lua_pushstring(state, "unit");
        lua_rawget(state, LUA_GLOBALSINDEX);
        lua_pushstring(state, "aiModel");
        lua_rawget(state, LUA_GLOBALSINDEX);
        KeepOwnerValues(state, ownerTyped);
    }
    // The model's value is on top, so its name is assigned first; swapping these two lines would
    // exchange unit and aiModel.
    SetGlobalTop(state, "aiModel");
    SetGlobalTop(state, "unit");
    lua_settop(state, top);
}

void AIModel::SetModelGlobal(AIModel* model) { SetObjectGlobal("aiModel", model); }

void AIModel::SetLightGlobal(const char* name, void* object) {
    lua_State* state = ScriptState();
    if (!state) return;
    const int top = lua_gettop(state);
    // A light reference only carries the address, so scripts can test or compare it but find no
    // methods on it.
    if (object)
        lua_pushlightuserdata(state, object);
    else
        lua_pushnil(state);
    SetGlobalTop(state, name);
    lua_settop(state, top);
}

void AIModel::Update(bool onlyQueues) {
    SetOwnerGlobals(true);
    UpdateStep(onlyQueues);
    SetOwnerGlobals(false);
}

bool AIModel::CallHandler(const char* function, double* result) {
    Script::ScriptEngine* engine = Script::ScriptEngine::GetInstancePtr();
    if (!engine->GetLuaState()) {
        ZR_LOG_SRC(LOG_LEVEL_ERROR, kSource, "AI::AIModel::CallHandler", "Script engine: No Lua state to call %s.%s",
                   m_tableName.c_str(), function);
        return false;
    }
    // As the engine calls table functions: the table is the only argument.
    const bool called = engine->CallTableFunction(m_tableName.c_str(), function, result);
    // Done even when the call failed, since the script may have written into pushedGoal before its
    // error.
    SyncPushedGoal();
    return called;
}

void AIModel::UpdateStep(bool onlyQueues) {
    // 1. The events pending at the start; those posted meanwhile wait for the next step.
    const std::uint64_t clears = m_eventClears;
    // With two events pending and a handler that posts a third, n runs from 2 to 0 and the third
    // stays. If a handler empties the queue and posts anew, the changed counter stops the loop, so
    // the new events also wait.
    for (std::size_t n = m_events.size(); n > 0 && !m_events.empty() && clears == m_eventClears; --n) {
        const Event event = m_events.front();
        m_events.pop_front();
        if (!AcceptsQueuedEvent(event)) continue;
        // Read from the bottom of the stack before the call, because the handler may pop the very
        // goals that show an order was being carried out.
        const bool fromOrder = !m_goals.empty() && m_goals.front().fromOrder;
        m_eventSlot = event;
        SetRecordGlobal(SLOT_EVENT);
        // Repeated for each event, as the previous handler may have changed the stack.
        ExportTopGoal();
        CallHandler("EventHandler", nullptr);
        // Only a started head order is behind the goals: a new order that replaced the queue while
        // the old order's goals were still ending has not begun, and must not go with them.
        if (m_delayedGoals.empty() && m_goals.empty() && fromOrder && !m_orders.empty() && m_orders.front().started)
            RemoveOrder();
    }

    // 2. The order at the head, once.
    if (!m_orders.empty() && !m_orders.front().started) {
        // Set before the copy and the call, so the handler sees a started order, the write-back
        // keeps the flag and the next step does not handle it again.
        m_orders.front().started = true;
        m_orderSlot = m_orders.front();
        const std::uint64_t head = m_orderHeadChanges;
        SetRecordGlobal(SLOT_ORDER);
        ExportTopGoal();
        // Starts as an error, so an order whose handler supplies no number is not taken as
        // accepted.
        double value = ORDER_HANDLER_ERROR;
        // NaN, infinities and magnitudes from 2147483648 up are sorted out first, as converting
        // them to a 32-bit integer would be undefined. Fractions are cut off: 1.9 counts as 1.
        const std::int32_t result = CallHandler("OrderHandler", &value) && std::isfinite(value) &&
                                            std::fabs(value) < 2147483648.0
                                        ? static_cast<std::int32_t>(value)
                                        : static_cast<std::int32_t>(ORDER_HANDLER_ERROR);
        // What the script wrote into the order belongs to the queued order, while it is still there.
        if (head == m_orderHeadChanges && !m_orders.empty()) m_orders.front() = m_orderSlot;
        // ORDER_HANDLER_IGNORE and ORDER_HANDLER_ERROR are treated alike: the order leaves the
        // queue. Goals are cleared too unless the order is immediate, since such an order
        // interrupts without cancelling the work under way.
        if (result != ORDER_HANDLER_OK && !m_orders.empty()) {
            if (!m_orders.front().IsImmediateOrder()) ClearGoals();
            RemoveOrder();
        }
    }

    // 3. Delayed goals.
    ReleaseDelayedGoals();

    if (onlyQueues) return;

    // 4. A goal of its own when idle; the action of a new top goal.
    ExportTopGoal();
    if (m_goals.empty() && m_orders.empty() && m_autonomous) {
        const std::int32_t interval = GetAIModelConstants().GOAL_CREATOR_FUNCTION_INTERVAL;
        if (Now() - m_lastGoalCreatorTime > static_cast<std::uint32_t>(interval)) {
            CallHandler("GoalCreator", nullptr);
            // Stamped whether or not a goal was created, so an unsuccessful creator also waits out
            // the interval.
            m_lastGoalCreatorTime = Now();
        }
    }
    // A goal that GoalCreator has just stacked gets its action in the same step.
    if (!m_goals.empty() && !m_goals.back().actionSelected) {
        // Set before the call: if the handler stacks a non-immediate goal on top, UnsatisfyTopGoal
        // finds the flag and resets it, so this goal selects again later. Set afterwards, the flag
        // would land on the new top instead.
        m_goals.back().actionSelected = true;
        CallHandler("ActionSelection", nullptr);
        // An immediate goal lasts for one action selection. The top is examined anew because the
        // handler may have popped or stacked goals.
        if (!m_goals.empty() && m_goals.back().IsImmediateGoal()) PopGoal();
    }

    // 5. The records' globals end with the step.
    SetGoalGlobal("goal", nullptr);
    SetGoalGlobal("pushedGoal", nullptr);
    SetObjectGlobal<Event>("event", nullptr);
    SetObjectGlobal<Order>("order", nullptr);
}

}  // namespace AI
