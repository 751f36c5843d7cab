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

#include "Comun/Vector.h"
#include "Rts/UnitHandle.h"

class C_RTSBaseUnit;

namespace AI {

// The float that stands for no number in orders and goals, and the point for no position.
inline constexpr float kNoNumber = -2147483648.0f;
inline const vector3<float> kNoPosition{-1.0f, -1.0f, -1.0f};

struct Event {
    enum Type : std::int32_t {
        NONE = -1,
        AT_DEST = 1,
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
        TACTICAL_RETREAT = 20,
        RETREAT = 21,
        OUT_OF_FUEL = 25,
        OUT_OF_AMMO = 26,
        INTERACTION_OUT_OF_RANGE = 27,
        FINISHED_INTERACTION = 29,
        ENTRENCHED = 30,
        UNENTRENCHED = 31,
        CANT_ENTRENCH = 32,
        UNIT_ASSIGNED = 33,
        UNIT_DISASSIGNED = 34,
        UNITS_GOT_OFF = 38,
        CANNON_WILL_BE_LOADED = 43,
        CANNON_LOADED = 44,
        CANNON_UNLOADED = 45,
        ENEMY_CANT_BE_TARGET = 46,
        MINE_LAID = 47,
        MINE_SWEPT = 48,
        TAKEN_OFF = 49,
        LANDED = 50,
        BOMBING_FINISHED = 51,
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
        GOTO_POS = 1,
        ATTACK_POS = 2,
        ATTACK_UNIT = 3,
        TACTICAL_GROUP_RETREAT = 8,
        STOP = 10,
        ENTER_BUILDING = 14,
        GET_ON_TRANSPORT = 16,
        GET_OFF_TRANSPORT = 17,
        LOAD_CANNON = 22,
        WAIT_FOR_EVENT = 32,
        GOTO_FORMATION_POS = 34,
        TELEPORT = 35,
    };

    Order() = default;
    explicit Order(std::int32_t orderType) : type(orderType) {}

    std::int32_t type = NONE;
    vector3<float> pos3D = kNoPosition;
    RTSObjectHandle object;
    std::int32_t maxDelay = 0;
    float number = kNoNumber;
    bool boolean = false;
    // Queued after the pending orders instead of replacing them.
    bool enqueue = false;
    bool pushFront = false;
    bool fromPlayer = false;
};

struct Goal {
    enum Type : std::int32_t {
        NONE = -1,
        GOTO_POS = 1,
        ATTACK_POS = 2,
        ATTACK_UNIT = 3,
        APPROACH_ENEMY = 4,
        CHASE_ENEMY = 5,
        LAUNCH_BULLET = 6,
        TELEPORT = 7,
        GOTO_FORMATION_POS = 8,
        RETREAT = 10,
        HEAL_UNIT = 19,
        REPAIR_UNIT = 20,
    };

    Goal() = default;
    explicit Goal(std::int32_t goalType) : type(goalType) {}

    static bool IsMovementGoal(std::int32_t goalType);
    static bool IsAttackGoal(std::int32_t goalType);
    // Goals that are carried out at once rather than stacked.
    static bool IsImmediateGoal(std::int32_t goalType);

    std::int32_t type = NONE;
    vector3<float> pos3D = kNoPosition;
    RTSObjectHandle object;
    float number = kNoNumber;
    bool boolean = false;
    bool fromOrder = false;
    // Runs beside the goal below it (the unit ignores it on push and pop).
    bool parallel = false;
};

// The AI model a unit owns. The unit posts its events here and the object manager's frame steps
// it through the unit's UpdateAI.
class UnitAIModel {
public:
    explicit UnitAIModel(C_RTSBaseUnit& unit) : m_unit(unit) {}
    virtual ~UnitAIModel() = default;
    UnitAIModel(const UnitAIModel&) = delete;
    UnitAIModel& operator=(const UnitAIModel&) = delete;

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
    // The front of the order queue; null when empty.
    const Order* GetFrontOrder() const { return m_orders.empty() ? nullptr : &m_orders.front(); }
    std::size_t GetOrderCount() const { return m_orders.size(); }
    std::size_t GetEventCount() const { return m_events.size(); }
    const std::deque<Event>& GetEvents() const { return m_events; }
    const std::deque<Order>& GetOrders() const { return m_orders; }
    const std::vector<Goal>& GetGoals() const { return m_goals; }
    // The weapon's Weapons.xml effectiveness against the target (0 for an unknown weapon).
    float GetWeaponEffectiveness(int weapon, const CRTSBaseObject* target) const;
    // The cover point "ExistsCoverPoint" writes.
    vector3<float> coverPoint = kNoPosition;

protected:
    // Pushes a goal and tells the unit; PopGoal takes the top one off and tells the unit.
    void PushGoal(const Goal& goal);
    void PopGoal();

    C_RTSBaseUnit& m_unit;
    std::vector<Goal> m_goals;
    // Goals running beside the stack.
    std::vector<Goal> m_parallelGoals;
    std::deque<Order> m_orders;
    std::deque<Event> m_events;
    std::int32_t m_awaitedEvent = Event::NONE;
    bool m_autonomous = true;
};

// The model every unit has until the battle AI brings its own. An attack on a target beyond the
// weapon's reach walks the unit closer (APPROACH_ENEMY), one without a line of fire walks it on
// (CHASE_ENEMY), and firing resumes once the target can be shot.
class BasicUnitAIModel : public UnitAIModel {
public:
    // After an approach found no way, the unit waits this long before it tries again.
    static constexpr std::uint32_t kApproachRetryMs = 2000;

    explicit BasicUnitAIModel(C_RTSBaseUnit& unit) : UnitAIModel(unit) {}
    void Update(bool busy) override;

private:
    void TakeOrder(const Order& order);
    void HandleEvent(const Event& event);
    void FinishDoneGoals();
    void EngageNearestEnemy();
    // The attack on top cannot shoot: beyond range an approach goal (APPROACH_ENEMY) walks the unit
    // to within reach; without a line of fire a chase (CHASE_ENEMY) walks it closer until the line
    // clears.
    void StartApproach(std::int32_t goalType);
    // The approach or chase on top ends; the attack beneath takes its target again.
    void EndApproach();
    // Gives the top attack goal's target back to its weapon (popping a goal unassigns it).
    void ResumeAttack();
    static std::uint32_t BattleNow();

    std::uint32_t m_nextApproachTime = 0;
};

// The factory the units take their model from; null puts back the basic model.
using UnitAIModelFactory = std::function<std::unique_ptr<UnitAIModel>(C_RTSBaseUnit&)>;
void SetUnitAIModelFactory(UnitAIModelFactory factory);
std::unique_ptr<UnitAIModel> CreateUnitAIModel(C_RTSBaseUnit& unit);

}  // namespace AI
