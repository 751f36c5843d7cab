// What a battle unit says to its AI and what the AI asks of it: the event, order and goal records
// and the model a unit owns. Until the battle AI installs its own models through the factory hook,
// every unit gets the basic model below: it queues orders, walks to GOTO_POS points, attacks
// ATTACK_UNIT targets and sends an idle unit after the nearest enemy in range.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "Comun/Randomizer.h"
#include "Comun/Vector.h"
#include "Serialization/Descriptor.h"
#include "Rts/UnitHandle.h"

class C_RTSBaseUnit;
class CRTSMultipleEnemysController;

namespace AI {

// The float that stands for no number in orders and goals, and the point for no position.
inline constexpr float kNoNumber = -2147483648.0f;
inline const vector3<float> kNoPosition{-1.0f, -1.0f, -1.0f};

struct Event {
    enum Type : std::int32_t {
        NONE = -1,
        NO_EVENT = 0,
        AT_DEST = 1,
        STOP = 2,
        NO_PATH = 3,
        STARTING_MOVEMENT = 4,
        AIMED = 5,
        BULLET_EXPLOSION = 6,
        ENEMY_DEATH = 7,
        LIFE_LEVEL_CHANGE = 8,
        LOW_LIFE_LEVEL = 9,
        DEATH = 10,
        ENEMY_OUT_OF_RANGE = 11,
        ENEMY_IN_RANGE = 12,
        ENEMY_TOO_CLOSE = 13,
        ENEMIES_IN_RANGE_CHANGE = 14,
        ENEMIES_IN_RANGE_TIME_OUT = 15,
        CAN_SHOOT = 16,
        CANT_SHOOT = 17,
        ASKED_FOR_HELP = 18,
        CLOSER_ENEMY = 19,
        TACTICAL_RETREAT = 20,
        RETREAT = 21,
        ENEMY_APPROACHING = 22,
        ENEMY_NOT_APPROACHING = 23,
        BULLET_LAUNCHED = 24,
        OUT_OF_FUEL = 25,
        OUT_OF_AMMO = 26,
        INTERACTION_OUT_OF_RANGE = 27,
        INTERACTION_IN_RANGE = 28,
        FINISHED_INTERACTION = 29,
        ENTRENCHED = 30,
        UNENTRENCHED = 31,
        CANT_ENTRENCH = 32,
        UNIT_ASSIGNED = 33,
        UNIT_DISASSIGNED = 34,
        ON_TRANSPORT = 35,
        OFF_TRANSPORT = 36,
        CANT_GET_OFF_TRANSPORT = 37,
        UNITS_GOT_OFF = 38,
        INSIDE_BUILDING = 39,
        OUTSIDE_BUILDING = 40,
        CANT_ENTER_BUILDING = 41,
        CANT_EXIT_BUILDING = 42,
        CANNON_WILL_BE_LOADED = 43,
        CANNON_LOADED = 44,
        CANNON_UNLOADED = 45,
        ENEMY_CANT_BE_TARGET = 46,
        MINE_LAID = 47,
        MINE_SWEPT = 48,
        TAKEN_OFF = 49,
        LANDED = 50,
        BOMBING_FINISHED = 51,
        PARATROOPERS_DROPPED = 52,
        CLEAR_FORMATION_PATH = 53,
        AWAITED_EVENT_RECEIVED = 54,
        STANCE_CHANGED = 55,
        FORMATION_STATE_TIME_OUT = 56,
        EVENT_TYPE_COUNT = 57,
    };

    Event() = default;
    Event(std::int32_t eventType, const C_RTSBaseUnit* eventSource);

    std::int32_t type = NONE;
    RTSObjectHandle source;
    vector3<float> pos3D = kNoPosition;
    RTSObjectHandle object;
    float number = kNoNumber;
    bool boolean = false;
};

struct Order {
    enum Type : std::int32_t {
        NONE = -1,
        NO_ORDER = 0,
        GOTO_POS = 1,
        ATTACK_POS = 2,
        ATTACK_UNIT = 3,
        DEFEND_POS = 4,
        CHANGE_POS_STATUS = 5,
        CAMOUFLAGE = 6,
        TACTICAL_RETREAT = 7,
        TACTICAL_GROUP_RETREAT = 8,
        FORM = 9,
        STOP = 10,
        HEAL_UNIT = 11,
        REPAIR_UNIT = 12,
        SUPPLY_UNIT = 13,
        ENTER_BUILDING = 14,
        EXIT_BUILDING = 15,
        GET_ON_TRANSPORT = 16,
        GET_OFF_TRANSPORT = 17,
        GET_OFF_UNITS = 18,
        PICK_UP_UNITS = 19,
        ENTRENCH = 20,
        UNENTRENCH = 21,
        LOAD_CANNON = 22,
        UNLOAD_CANNON = 23,
        LAY_MINE = 24,
        LAY_MINE_FIELD = 25,
        SWEEP_MINE = 26,
        SWEEP_MINE_FIELD = 27,
        ASSIGN_TO_GENERAL = 28,
        REMOVE_ASSIGNED_UNITS = 29,
        TAKE_OFF = 30,
        DROP_PARATROOPERS = 31,
        WAIT_FOR_EVENT = 32,
        WAIT_FOR_COMPLETED_ORDER = 33,
        GOTO_FORMATION_POS = 34,
        TELEPORT = 35,
        ORDER_TYPE_COUNT = 36,
    };

    Order() = default;
    explicit Order(std::int32_t orderType) : type(orderType) {}

    // Carried out at once, without clearing the queue.
    static bool IsImmediateOrder(std::int32_t orderType);
    bool IsImmediateOrder() const { return IsImmediateOrder(type); }

    std::int32_t type = NONE;
    vector3<float> pos3D = kNoPosition;
    RTSObjectHandle object;
    std::int32_t maxDelay = 0;
    float number = kNoNumber;
    bool boolean = false;
    // Queued after the pending orders instead of replacing them.
    bool enqueue = false;
    bool pushFront = false;
    // The model has handed the order to its script while it stood at the head (not seen by scripts).
    bool started = false;
    bool fromPlayer = false;
};

struct Goal {
    enum Type : std::int32_t {
        NONE = -1,
        NO_GOAL = 0,
        GOTO_POS = 1,
        ATTACK_POS = 2,
        ATTACK_UNIT = 3,
        AVOID_BULLET = 4,
        APPROACH_ENEMY = 5,
        CHASE_ENEMY = 6,
        RANDOM_MOVEMENT = 7,
        TACTICAL_RETREAT = 8,
        TACTICAL_GROUP_RETREAT = 9,
        RETREAT = 10,
        CHANGE_DISTRIBUTION = 11,
        MOVE_AWAY_ENEMIES = 12,
        TAKE_COVER = 13,
        WAIT_TO_ATTACK = 14,
        LAUNCH_BULLET = 15,
        CHANGE_POS_STATUS = 16,
        FORM = 17,
        FACE_TO_DEST = 18,
        HEAL_UNIT = 19,
        REPAIR_UNIT = 20,
        SUPPLY_UNIT = 21,
        APPROACH_INTERACTION = 22,
        APPROACH_POS = 23,
        CAMOUFLAGE = 24,
        ENTER_BUILDING = 25,
        EXIT_BUILDING = 26,
        GET_ON_TRANSPORT = 27,
        GET_OFF_TRANSPORT = 28,
        GET_OFF_UNITS = 29,
        PICK_UP_UNITS = 30,
        ENTRENCH = 31,
        UNENTRENCH = 32,
        LOAD_CANNON = 33,
        UNLOAD_CANNON = 34,
        WAITING_FOR_LOADING = 35,
        LAY_MINE = 36,
        SWEEP_MINE = 37,
        REMOVE_ASSIGNED_UNITS = 38,
        FOLLOW_ASSIGNED_UNITS = 39,
        TAKE_OFF = 40,
        LAND = 41,
        DROP_PARATROOPERS = 42,
        WAIT_FOR_EVENT = 43,
        WAIT_FOR_COMPLETED_ORDER = 44,
        GOTO_FORMATION_POS = 45,
        COMBINE_UNITS = 46,
        TELEPORT = 47,
        GOAL_TYPE_COUNT = 48,
    };

    Goal() = default;
    explicit Goal(std::int32_t goalType) : type(goalType) {}
    // A script model's goal: chained only when asked.
    Goal(std::int32_t goalType, std::uint32_t goalDelay, bool isFromOrder, bool isChained)
        : type(goalType), fromOrder(isFromOrder), delay(goalDelay), chained(isChained) {}
    // Back to a default-made goal (chained again).
    void Reset() { *this = Goal(); }

    static bool IsMovementGoal(std::int32_t goalType);
    static bool IsAttackGoal(std::int32_t goalType);
    // Goals that are carried out at once rather than stacked.
    static bool IsImmediateGoal(std::int32_t goalType);
    static bool IsRetreatGoal(std::int32_t goalType);
    bool IsMovementGoal() const { return IsMovementGoal(type); }
    bool IsAttackGoal() const { return IsAttackGoal(type); }
    bool IsImmediateGoal() const { return IsImmediateGoal(type); }
    bool IsRetreatGoal() const { return IsRetreatGoal(type); }
    // No coordinate is exactly -1 (a NaN coordinate counts as a position).
    bool HasPosition() const;

    std::int32_t type = NONE;
    vector3<float> pos3D = kNoPosition;
    RTSObjectHandle object;
    float number = kNoNumber;
    bool boolean = false;
    bool fromOrder = false;
    // Runs beside the goal below it (the unit ignores it on push and pop).
    bool parallel = false;
    // The model has called the kind's action for it (not seen by scripts).
    bool started = false;
    // Script models only, none seen by scripts. A goal with a delay waits in the delayed list
    // first; a chained goal goes with the goal beneath it and does not clear the stack when
    // pushed; the action of a goal is selected once, until the goal is unsatisfied.
    std::uint32_t delay = 0;
    bool chained = true;
    bool actionSelected = false;
};

// The names of the types as the scripts and logs spell them; "NONE" for -1 and "UNKNOWN" out of range.
const char* EventTypeToText(std::int32_t type);
const char* OrderTypeToText(std::int32_t type);
const char* GoalTypeToText(std::int32_t type);
// The type of an exact name; one past the last type (EVENT_TYPE_COUNT, GOAL_TYPE_COUNT) for any other.
std::int32_t EventTypeFromText(const char* name);
std::int32_t GoalTypeFromText(const char* name);

// The second saved form of the model root, the one every unit's model answers (its unit, the
// unit's enemies controller, the parallel goals, the enemy lists and the exported goal after the
// common part).
struct UnitAIModelView {};

// The root of every AI model: a unit's, a group's, a formation's or an army's. It holds the state
// all of them share and that a battle snapshot carries: the goal stack and the delayed goals, the
// pending events, the order queue, the stance, the autonomy flags and the model's own random
// generator; and for the models of units the parallel goal slots, one enemy list per weapon and
// the index of the goal the scripts see. The unit posts its events here and the object manager's
// frame steps it through the unit's UpdateAI.
class UnitAIModel : public CSerializable<UnitAIModel> {
public:
    // One enemy of a weapon's list (the scripted models' CalculateEnemyData).
    struct EnemyData {
        float priority = 0.0f;
        // The enemy's index in the controller's enemies-in-range list when the list was built.
        std::int32_t MECIndex = -1;
        bool inShotRange = false;
        bool clearLineOfShot = false;
    };

    // Values of the exported goal index besides a parallel slot's index.
    static constexpr std::int32_t kNoExportedGoal = -2;
    static constexpr std::int32_t kTopGoalExported = -1;
    // The stances (the scripted models name them): neutral, offensive, defensive.
    static constexpr std::int32_t kStanceCount = 3;
    // The most goals a goal list, events an event queue and orders an order queue may hold in a
    // saved model: a stream that says more is refused.
    static constexpr std::uint32_t kMaxSavedGoals = 256;
    static constexpr std::uint32_t kMaxSavedEvents = 256;
    static constexpr std::uint32_t kMaxSavedOrders = 256;
    // The most weapon lists a saved model may hold.
    static constexpr std::uint32_t kMaxSavedEnemyLists = 256;

    explicit UnitAIModel(C_RTSBaseUnit& unit) : m_owner(&unit) {}
    virtual ~UnitAIModel() = default;
    UnitAIModel(const UnitAIModel&) = delete;
    UnitAIModel& operator=(const UnitAIModel&) = delete;

    // A model of a unit is saved with its unit part; the others with the common part alone.
    IDescriptorBase* GetClassDescription() const override;

    // Clears the pending orders unless the order is enqueued or immediate, then queues it.
    virtual void AddOrder(const Order& order);
    // Queues the event when the filter accepts it; false when refused.
    virtual bool PostEvent(const Event& event);
    // The filter: by default every event of a living unit.
    virtual bool AcceptsEvent(const Event& event) const;
    // One think step; busy: the unit is in the middle of something it must finish.
    virtual void Update(bool busy) = 0;
    // Forgets everything (the unit left the battle or died).
    virtual void Clear() { ClearGoalsAndQueues(); }
    virtual void ClearGoalsAndQueues();
    // A general's model hears of the units put under him and let go; others ignore it.
    virtual void OnUnitAssigned(C_RTSBaseUnit& /*unit*/) {}
    virtual void OnUnitDisassigned(C_RTSBaseUnit& /*unit*/) {}
    // The multiple-enemies controller the model works with: by default its unit's (null without).
    virtual CRTSMultipleEnemysController* GetModelEnemiesController() const;

    bool HasGoals() const { return !m_goals.empty(); }
    // The top goal (last of the stack); null without goals.
    const Goal* GetTopGoal() const { return m_goals.empty() ? nullptr : &m_goals.back(); }
    // The top goal's type, Goal::NONE without goals.
    std::int32_t GetCurrentGoalType() const { return m_goals.empty() ? Goal::NONE : m_goals.back().type; }
    // The top goal unless it runs in parallel, else the last of the second list, is a movement goal.
    bool IsTopGoalMovement() const;
    // No awaited event and the autonomy flag set: the model may make its own goals.
    bool IsAutonomous() const { return m_autonomous && m_awaitedEvent == Event::NONE; }
    void SetAutonomous(bool autonomous) { m_autonomous = autonomous; }
    // The stance (0 neutral, 1 offensive, 2 defensive); a value outside them is refused. The battle
    // AI's models also post the change.
    virtual void SetStance(std::int32_t stance) {
        if (stance >= 0 && stance < kStanceCount) m_stance = stance;
    }
    std::int32_t GetStance() const { return m_stance; }
    // The front of the order queue; null when empty.
    const Order* GetFrontOrder() const { return m_orders.empty() ? nullptr : &m_orders.front(); }
    std::size_t GetOrderCount() const { return m_orders.size(); }
    std::size_t GetEventCount() const { return m_events.size(); }
    const std::deque<Event>& GetEvents() const { return m_events; }
    const std::deque<Order>& GetOrders() const { return m_orders; }
    const std::vector<Goal>& GetGoals() const { return m_goals; }
    // The weapon's Weapons.xml effectiveness against the target (0 for an unknown weapon).
    float GetWeaponEffectiveness(int weapon, const CRTSBaseObject* target) const;
    C_RTSBaseUnit* GetOwner() const { return m_owner; }
    // The cover point "ExistsCoverPoint" writes.
    vector3<float> coverPoint = kNoPosition;

protected:
    friend class CClassDescriptor<UnitAIModel>;
    friend class CClassDescriptor<UnitAIModel, UnitAIModelView>;
    // Pushes a goal and tells the unit; PopGoal takes the top one off and tells the unit.
    void PushGoal(const Goal& goal);
    void PopGoal();
    // Models of groups, formations and armies have no unit.
    UnitAIModel() = default;

    // A read replaced the common part (goals, events, orders, stance, flags, generator) or the
    // unit part: what the model derived from the old contents must go. Called also when the read
    // failed part way.
    virtual void OnCommonPartRead() {}
    virtual void OnUnitPartRead() {}

    // The owning unit; null for the models that no unit owns.
    C_RTSBaseUnit* m_owner = nullptr;
    std::vector<Goal> m_goals;
    // Goals pushed with a delay, waiting to go on the stack together.
    std::vector<Goal> m_delayedGoals;
    std::deque<Event> m_events;
    std::deque<Order> m_orders;
    std::int32_t m_stance = 0;
    std::int32_t m_awaitedEvent = Event::NONE;
    bool m_autonomous = true;
    // The autonomy flag as it stood when an order reached an empty queue.
    bool m_autonomousBeforeOrder = false;
    // Draws the delays of pushed goals. The models that draw from it seed it; the others leave it
    // at zero, so that it neither draws from the runtime generator nor makes two saves differ.
    CRandomizer m_randomizer{0u, 0u, 0u};
    // Goals running beside the stack.
    std::vector<Goal> m_parallelGoals;
    // One list per weapon; the flags of clear lines of shot are filled in as they are traced.
    mutable std::vector<std::vector<EnemyData>> m_enemyLists;
    // The goal the scripts see: a parallel slot's index, kTopGoalExported or kNoExportedGoal.
    std::int32_t m_exportedGoalIndex = kNoExportedGoal;
};

// The model every unit has until the battle AI brings its own. An attack on a target beyond the
// weapon's reach walks the unit closer (APPROACH_ENEMY), one without a line of fire walks it on
// (CHASE_ENEMY), and firing resumes once the target can be shot. The kinds' orders (KindOrders.cpp)
// push their goal and call the kind's action, which reads the top goal; the action's completion
// event pops the goal, a failure event pops it and leaves the unit idle. An aircraft on the ground
// takes off before it flies an order; an aerial transport drops its troopers at the point of an
// ATTACK_POS order, or of a GOTO_POS order with the boolean set. An idle medic, engineer or supply
// truck looks after the nearest friend in need within its automatic range.
class BasicUnitAIModel : public UnitAIModel {
public:
    // After an approach found no way, the unit waits this long before it tries again.
    static constexpr std::uint32_t kApproachRetryMs = 2000;
    // An interaction out of reach sends the unit closer this many times before it gives up.
    static constexpr int kMaxInteractionApproaches = 3;
    // An idle carer looks for someone to help at most this often.
    static constexpr std::uint32_t kCareSearchMs = 1000;
    // An aircraft sent to a point has arrived within this flat distance of it.
    static constexpr float kAirArrivalDistance = 150.0f;

    explicit BasicUnitAIModel(C_RTSBaseUnit& unit) : UnitAIModel(unit), m_unit(unit) {}
    // A new order in front ends the wait of the one it replaces.
    void AddOrder(const Order& order) override;
    void Update(bool busy) override;
    void ClearGoalsAndQueues() override;
    // The mine positions still to lay or sweep of a mine-field order, the next one last.
    const std::vector<vector3<float>>& GetMineRoute() const { return m_mineRoute; }

private:
    void TakeOrder(const Order& order);
    void HandleEvent(const Event& event);
    void FinishDoneGoals();
    void EngageNearestEnemy();
    bool CanEngage(const C_RTSBaseUnit* enemy) const;
    // The attack on top cannot shoot: beyond range an approach goal (APPROACH_ENEMY) walks the unit
    // to within reach; without a line of fire a chase (CHASE_ENEMY) walks it closer until the line
    // clears.
    void StartApproach(std::int32_t goalType);
    // The approach or chase on top ends; the attack beneath takes its target again.
    void EndApproach();
    // Gives the top attack goal's target back to its weapon (popping a goal unassigns it).
    void ResumeAttack();
    static std::uint32_t BattleNow();

    // ---- The kinds' orders (KindOrders.cpp)
    // True when the order is one a kind carries out (taken or refused here).
    bool TakeKindOrder(const Order& order);
    // True when the event ended or moved on a kind's goal.
    bool HandleKindEvent(const Event& event);
    // True when the top goal is a kind's goal this step looked after.
    bool FinishKindGoals();
    // Calls the kind's action for every top goal not started yet (a walk first may be pushed).
    void StartKindGoals();
    void StartKindGoal(Goal& goal);
    // The kind goal on top (under its walk or approach) failed or is done: both come off.
    void EndKindGoal();
    // The next mine of a mine-field order, if any is left.
    void NextMineOfField();
    // Pushes a walk to the point above the top goal; false when the unit cannot walk there.
    bool PushWalk(const vector3<float>& point);
    // Pushes an approach to the top goal's partner; false when the unit cannot follow it.
    bool PushInteractionApproach();
    // Takes off first when an aircraft's goal needs it in the air; true when it pushed the take-off.
    bool TakeOffFirst();
    // An idle medic, engineer or supply truck takes on the nearest friend in need.
    bool CareForNearest();
    // A parked aircraft waits for its take-off order rather than going after enemies.
    bool WaitsForOrders() const;
    // The top goal comes off and the one beneath starts again.
    void PopAndResume();

protected:
    C_RTSBaseUnit& m_unit;

private:
    std::uint32_t m_nextApproachTime = 0;
    std::uint32_t m_nextCareTime = 0;
    // The order at the front waits until this battle time (its maxDelay).
    std::uint32_t m_orderWaitEnd = 0;
    bool m_orderWaiting = false;
    int m_interactionApproaches = 0;
    std::vector<vector3<float>> m_mineRoute;
    std::int32_t m_mineRouteGoal = Goal::NONE;
};

// Told of every event a unit's model took, whatever the model (a battle's recorder); null for none.
using PostedEventObserver = std::function<void(const C_RTSBaseUnit&, const Event&)>;
void SetPostedEventObserver(PostedEventObserver observer);
void NotifyPostedEvent(const C_RTSBaseUnit& unit, const Event& event);

// The factory the units take their model from; null puts back the basic model.
using UnitAIModelFactory = std::function<std::unique_ptr<UnitAIModel>(C_RTSBaseUnit&)>;
void SetUnitAIModelFactory(UnitAIModelFactory factory);
std::unique_ptr<UnitAIModel> CreateUnitAIModel(C_RTSBaseUnit& unit);

}  // namespace AI

ZR_DECLARE_CLASS_DESCRIPTION(AI::Event);
ZR_DECLARE_CLASS_DESCRIPTION(AI::Order);
ZR_DECLARE_CLASS_DESCRIPTION(AI::Goal);
ZR_DECLARE_CLASS_DESCRIPTION(AI::UnitAIModel::EnemyData);
// The common part of every model ("AI::AIModel").
ZR_DECLARE_CLASS_DESCRIPTION(AI::UnitAIModel);
// A unit's model: the common part, then the unit part ("AI::UnitAIModel").
ZR_DECLARE_CLASS_DESCRIPTION(AI::UnitAIModel, AI::UnitAIModelView);
