// The battle AI model whose decisions are Lua: it keeps the order queue, the pending events, the
// goal stack with its delayed goals, a stance and the autonomy flags, and each step calls the
// functions EventHandler, OrderHandler, GoalCreator and ActionSelection of its script table. The
// scripts see the model and its records through the globals aiModel, unit, event, order, goal and
// pushedGoal, set just before each call and cleared after the step.
//
// The globals point at records the model keeps for them (the event being handled, a copy of the
// head order written back after the handler, copies of the top and of the last pushed goal), so a
// reference a script keeps stays valid while the model lives, however the queues change. What a
// script writes into pushedGoal reaches the goal it was pushed as, while that goal is still held:
// that is how a script gives a new goal its position, object and number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Comun/Randomizer.h"
#include "Rts/UnitAIModel.h"

struct lua_State;

namespace AI {

class AIModel : public UnitAIModel {
public:
    enum Stance : std::int32_t { STANCE_NEUTRAL = 0, STANCE_OFFENSIVE = 1, STANCE_DEFENSIVE = 2, STANCE_COUNT = 3 };
    static_assert(STANCE_COUNT == kStanceCount);
    enum OrderHandlerResult : std::int32_t { ORDER_HANDLER_OK = 0, ORDER_HANDLER_ERROR = 1, ORDER_HANDLER_IGNORE = 2 };

    // "NEUTRAL", "OFFENSIVE", "DEFENSIVE"; "UNKNOWN" out of range.
    static const char* StanceToText(std::int32_t stance);

    AIModel(C_RTSBaseUnit& owner, std::string tableName);
    // A model that no unit owns (groups, formations, armies).
    explicit AIModel(std::string tableName);
    ~AIModel() override;

    // Called by the owner once it made the model: empties everything.
    virtual void Init();
    // Empties goals, delayed goals, events and orders without any hook; stance, flags and times stay.
    void Clear() override;
    void ClearGoalsAndQueues() override { Clear(); }
    // Takes the model out of play: goals cleared through the hooks, queues emptied, autonomy back
    // to its default.
    void Reset();
    // One AI step with the owner's globals set around it; onlyQueues: events and orders only.
    void Update(bool onlyQueues) override;

    // ---- Orders
    // A plain order replaces the queue, an enqueued one waits behind it; an immediate order goes
    // to the front without cancelling anything; pushFront puts the order at the head.
    void AddOrder(const Order& order) override;
    // The head's type becomes the last completed order and the head leaves; nothing when empty.
    void RemoveOrder();
    std::int32_t GetLastCompletedOrder() const { return m_lastCompletedOrder; }
    // No order queued and autonomous.
    bool IsAutonomousModel() const { return m_orders.empty() && m_autonomous; }
    bool WasAutonomousBeforeOrder() const { return m_autonomousBeforeOrder; }
    // The order at the head was given by a player (his units carry out his orders as given).
    bool IsHeadOrderFromPlayer() const { return !m_orders.empty() && m_orders.front().fromPlayer; }
    void SetDefaultAutonomous(bool autonomous) {
        m_defaultAutonomous = autonomous;
        m_autonomous = autonomous;
    }
    bool GetDefaultAutonomous() const { return m_defaultAutonomous; }

    // ---- Events
    // Queues the event when AcceptsPostedEvent lets it in; the awaited event brings
    // AWAITED_EVENT_RECEIVED behind it. False when refused.
    bool PostEvent(const Event& event) override;
    // The units' filter on posting (the base interface's name for it).
    bool AcceptsEvent(const Event& event) const override { return AcceptsPostedEvent(event); }
    virtual bool AcceptsPostedEvent(const Event& event) const;
    // The filter on each pending event during the step: by default the unit table of the event
    // filters for the top goal (NO_GOAL with an empty stack).
    virtual bool AcceptsQueuedEvent(const Event& event) const;
    // NO_EVENT waits for nothing; a type outside the list is refused.
    void SetAwaitedEvent(std::int32_t type);
    std::int32_t GetAwaitedEvent() const { return m_awaitedEvent == Event::NONE ? Event::NO_EVENT : m_awaitedEvent; }

    // ---- Goals
    // A goal of the type with a random delay of maxDelay × MIN_DELAY_PERCENTAGE + 0..maxDelay ms.
    // A type outside the list is refused.
    void PushGoal(std::int32_t type, std::uint32_t maxDelay, bool fromOrder, bool chained);
    void PushGoalRecord(const Goal& goal);
    void PushDelayedGoal(const Goal& goal);
    void PopGoal();
    void PopChainedGoals();
    void PopAllGoals();
    virtual void ClearGoals();
    void UnsatisfyTopGoal();
    // Every delayed goal goes on the stack, in order, once more than the first one's delay passed.
    void ReleaseDelayedGoals();
    bool HasPendingMovementGoal() const;
    const std::vector<Goal>& GetDelayedGoals() const { return m_delayedGoals; }
    // Points the script global name at goal (nil for null).
    static void SetGoalGlobal(const char* name, const Goal* goal);
    // The same for a goal the scripts may write into (pushedGoal).
    static void SetWritableGoalGlobal(const char* name, Goal* goal);
    // Copies what the scripts wrote into pushedGoal to the goal it stands for, if that is still
    // held. The model does it around every change of its goals and after every handler; the
    // unit actions a script calls do it first, as they read the top goal.
    void SyncPushedGoal();

protected:
    // pushedGoal is about to point elsewhere (a unit model's parallel slot).
    void ForgetPushedGoal() {
        SyncPushedGoal();
        m_pushedGoalIndex = -1;
    }

public:

    // ---- Stance
    // A new stance is stored and STANCE_CHANGED posted; a value outside the list is refused.
    void SetStance(std::int32_t stance) override;
    virtual void DoSetStance(std::int32_t stance) { SetStance(stance); }

    // The script values of the owner and of the model, made once per Lua state: making a typed
    // value costs more than the rest of an idle model's step. PushOwnerValues pushes the owner's
    // then the model's and answers true when they were kept in this state with the owner typed or
    // not as asked; KeepOwnerValues keeps the two values on top of the stack (the owner's below
    // the model's) and leaves them there.
    bool PushOwnerValues(lua_State* state, bool ownerTyped = true);
    void KeepOwnerValues(lua_State* state, bool ownerTyped = true);

    const std::string& GetTableName() const { return m_tableName; }
    std::uint32_t GetLastGoalCreatorTime() const { return m_lastGoalCreatorTime; }
    CRandomizer& GetRandomizer() { return m_randomizer; }

protected:
    // The base step (events, order, delayed goals, goal creation and action selection).
    void UpdateStep(bool onlyQueues);
    // Sets the script global goal to the top goal, nil without one.
    virtual void ExportTopGoal();
    virtual void OnGoalAdded(const Goal& goal);
    virtual void OnGoalRemoved(const Goal& goal);
    // A goal a script pushes by type, before it is stacked or parked: the models may fill in what
    // the script cannot give it (nothing here).
    virtual void PrepareGoal(Goal& goal) { (void)goal; }
    // A read replaced the goals, events and orders: what pushedGoal stood for is gone.
    void OnCommonPartRead() override;
    // The owner's global ("unit" here) and the model's, set before the step and cleared after.
    virtual void SetOwnerGlobals(bool set);
    // The battle clock in milliseconds.
    virtual std::uint32_t Now() const;
    // aiModel = model (nil for null); name = a light reference to object (nil for null).
    static void SetModelGlobal(AIModel* model);
    static void SetLightGlobal(const char* name, void* object);

    // Calls tableName.function; false when the call failed (logged). result: a number it returned.
    bool CallHandler(const char* function, double* result);


private:
    // Drops orders from the front (all when count is beyond the size) and notes the head changed.
    void EraseFrontOrders(std::size_t count);

    // The goal lists, queues, stance, flags and generator are the root's (the saved part).
    std::string m_tableName;
    std::uint32_t m_lastGoalCreatorTime = 0;
    std::uint32_t m_delayedGoalsSince = 0;
    std::int32_t m_lastCompletedOrder = Order::NO_ORDER;
    bool m_defaultAutonomous = false;

    // What the script globals point at.
    Event m_eventSlot;
    Order m_orderSlot;
    Goal m_topGoalSlot;
    Goal m_pushedGoalSlot;
    // Where pushedGoal came from: an index into the stack or the delayed list, -1 for nowhere.
    std::int32_t m_pushedGoalIndex = -1;
    bool m_pushedGoalDelayed = false;
    // Counts every change of the head order and every emptying of the event queue, so that a step
    // knows whether a handler changed what it is working on.
    std::uint64_t m_orderHeadChanges = 0;
    std::uint64_t m_eventClears = 0;
    // Where the owner values are kept: the state, its mark (a closed state's address may come
    // back with a new state) and the two registry references.
    lua_State* m_valuesState = nullptr;
    double m_valuesMark = 0.0;
    int m_ownerValueRef = -1;
    int m_modelValueRef = -1;
    bool m_valuesOwnerTyped = false;
    // One script object for each record slot (event, order, goal, pushedGoal), made on its first
    // set in a state and reused by every later one; emptied when the model goes.
    enum RecordSlot { SLOT_EVENT, SLOT_ORDER, SLOT_GOAL, SLOT_PUSHED_GOAL, SLOT_COUNT };
    void SetRecordGlobal(RecordSlot slot);
    void DropRecordObjects();
    lua_State* m_recordsState = nullptr;
    double m_recordsMark = 0.0;
    int m_recordRefs[SLOT_COUNT] = {-1, -1, -1, -1};
};

}  // namespace AI
