/*
 * Decides what a unit does next from three stores: a queue of events, a queue of orders and a
 * stack of goals whose last entry is the current one. Each Update first handles the events, then
 * ends finished goals, and only then, if the unit is not busy, takes one order or looks for an
 * enemy itself. Orders and events become goals, pushed before the unit is told to move or attack
 * and popped if it cannot move. An approach or chase lies on top of the attack it serves, which
 * resumes when the walk ends. A kind's own hooks come before the shared handling.
 */
#include "Rts/UnitAIModel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <utility>

#include "Rts/BaseUnit.h"
#include "Rts/ObjectManager.h"

namespace AI {

namespace {

// Configuration of the battle, not scratch: the battle AI installs its models once.
UnitAIModelFactory& AIModelFactory() {
    // Built on the first call, so a factory can be installed at any moment without depending on
    // the order in which globals are initialised.
    static UnitAIModelFactory factory;
    return factory;
}

// The position in each table is the numeric type, so a new enum value needs its name at the same
// place. The asserts below compare the counts alone and would not notice two names swapped.
constexpr const char* kEventNames[] = {
    "NO_EVENT", "AT_DEST", "STOP", "NO_PATH", "STARTING_MOVEMENT", "AIMED", "BULLET_EXPLOSION", "ENEMY_DEATH",
    "LIFE_LEVEL_CHANGE", "LOW_LIFE_LEVEL", "DEATH", "ENEMY_OUT_OF_RANGE", "ENEMY_IN_RANGE", "ENEMY_TOO_CLOSE",
    "ENEMIES_IN_RANGE_CHANGE", "ENEMIES_IN_RANGE_TIME_OUT", "CAN_SHOOT", "CANT_SHOOT", "ASKED_FOR_HELP",
    "CLOSER_ENEMY", "TACTICAL_RETREAT", "RETREAT", "ENEMY_APPROACHING", "ENEMY_NOT_APPROACHING", "BULLET_LAUNCHED",
    "OUT_OF_FUEL", "OUT_OF_AMMO", "INTERACTION_OUT_OF_RANGE", "INTERACTION_IN_RANGE", "FINISHED_INTERACTION",
    "ENTRENCHED", "UNENTRENCHED", "CANT_ENTRENCH", "UNIT_ASSIGNED", "UNIT_DISASSIGNED", "ON_TRANSPORT",
    "OFF_TRANSPORT", "CANT_GET_OFF_TRANSPORT", "UNITS_GOT_OFF", "INSIDE_BUILDING", "OUTSIDE_BUILDING",
    "CANT_ENTER_BUILDING", "CANT_EXIT_BUILDING", "CANNON_WILL_BE_LOADED", "CANNON_LOADED", "CANNON_UNLOADED",
    "ENEMY_CANT_BE_TARGET", "MINE_LAID", "MINE_SWEPT", "TAKEN_OFF", "LANDED", "BOMBING_FINISHED",
    "PARATROOPERS_DROPPED", "CLEAR_FORMATION_PATH", "AWAITED_EVENT_RECEIVED", "STANCE_CHANGED",
    "FORMATION_STATE_TIME_OUT",
};
constexpr const char* kOrderNames[] = {
    "NO_ORDER", "GOTO_POS", "ATTACK_POS", "ATTACK_UNIT", "DEFEND_POS", "CHANGE_POS_STATUS", "CAMOUFLAGE",
    "TACTICAL_RETREAT", "TACTICAL_GROUP_RETREAT", "FORM", "STOP", "HEAL_UNIT", "REPAIR_UNIT", "SUPPLY_UNIT",
    "ENTER_BUILDING", "EXIT_BUILDING", "GET_ON_TRANSPORT", "GET_OFF_TRANSPORT", "GET_OFF_UNITS", "PICK_UP_UNITS",
    "ENTRENCH", "UNENTRENCH", "LOAD_CANNON", "UNLOAD_CANNON", "LAY_MINE", "LAY_MINE_FIELD", "SWEEP_MINE",
    "SWEEP_MINE_FIELD", "ASSIGN_TO_GENERAL", "REMOVE_ASSIGNED_UNITS", "TAKE_OFF", "DROP_PARATROOPERS",
    "WAIT_FOR_EVENT", "WAIT_FOR_COMPLETED_ORDER", "GOTO_FORMATION_POS", "TELEPORT",
};
constexpr const char* kGoalNames[] = {
    "NO_GOAL", "GOTO_POS", "ATTACK_POS", "ATTACK_UNIT", "AVOID_BULLET", "APPROACH_ENEMY", "CHASE_ENEMY",
    "RANDOM_MOVEMENT", "TACTICAL_RETREAT", "TACTICAL_GROUP_RETREAT", "RETREAT", "CHANGE_DISTRIBUTION",
    "MOVE_AWAY_ENEMIES", "TAKE_COVER", "WAIT_TO_ATTACK", "LAUNCH_BULLET", "CHANGE_POS_STATUS", "FORM",
    "FACE_TO_DEST", "HEAL_UNIT", "REPAIR_UNIT", "SUPPLY_UNIT", "APPROACH_INTERACTION", "APPROACH_POS", "CAMOUFLAGE",
    "ENTER_BUILDING", "EXIT_BUILDING", "GET_ON_TRANSPORT", "GET_OFF_TRANSPORT", "GET_OFF_UNITS", "PICK_UP_UNITS",
    "ENTRENCH", "UNENTRENCH", "LOAD_CANNON", "UNLOAD_CANNON", "WAITING_FOR_LOADING", "LAY_MINE", "SWEEP_MINE",
    "REMOVE_ASSIGNED_UNITS", "FOLLOW_ASSIGNED_UNITS", "TAKE_OFF", "LAND", "DROP_PARATROOPERS", "WAIT_FOR_EVENT",
    "WAIT_FOR_COMPLETED_ORDER", "GOTO_FORMATION_POS", "COMBINE_UNITS", "TELEPORT",
};

template <std::size_t N>
const char* TypeName(const char* const (&names)[N], std::int32_t type) {
    // -1 has a text of its own outside the tables; other values out of range share UNKNOWN instead
    // of reading past the array.
    if (type == -1) return "NONE";
    if (type < 0 || static_cast<std::size_t>(type) >= N) return "UNKNOWN";
    return names[type];
}

template <std::size_t N>
std::int32_t TypeOfName(const char* const (&names)[N], const char* name) {
    // Failure is reported as the table's length, one past the last valid type, so callers must
    // compare with the type count and not with -1. NONE and UNKNOWN are not in the tables and fail
    // too.
    if (name == nullptr) return static_cast<std::int32_t>(N);
    for (std::size_t i = 0; i < N; ++i)
        if (std::strcmp(names[i], name) == 0) return static_cast<std::int32_t>(i);
    return static_cast<std::int32_t>(N);
}

}  // namespace

static_assert(std::size(kEventNames) == Event::EVENT_TYPE_COUNT);
static_assert(std::size(kOrderNames) == Order::ORDER_TYPE_COUNT);
static_assert(std::size(kGoalNames) == Goal::GOAL_TYPE_COUNT);

const char* EventTypeToText(std::int32_t type) { return TypeName(kEventNames, type); }
const char* OrderTypeToText(std::int32_t type) { return TypeName(kOrderNames, type); }
const char* GoalTypeToText(std::int32_t type) { return TypeName(kGoalNames, type); }
std::int32_t EventTypeFromText(const char* name) { return TypeOfName(kEventNames, name); }
std::int32_t GoalTypeFromText(const char* name) { return TypeOfName(kGoalNames, name); }

Event::Event(std::int32_t eventType, const C_RTSBaseUnit* eventSource) : type(eventType), source(eventSource) {}

// These goals are judged by the unit's motion: FinishDoneGoals ends one when the unit no longer
// moves, and a NO_PATH event ends it early. A type added here gets both behaviours.
bool Goal::IsMovementGoal(std::int32_t goalType) {
    switch (goalType) {
        case GOTO_POS: case AVOID_BULLET: case APPROACH_ENEMY: case CHASE_ENEMY: case RANDOM_MOVEMENT:
        case TACTICAL_RETREAT: case TACTICAL_GROUP_RETREAT: case RETREAT: case CHANGE_DISTRIBUTION:
        case MOVE_AWAY_ENEMIES: case TAKE_COVER: case FORM: case FACE_TO_DEST: case APPROACH_INTERACTION:
        case APPROACH_POS: case ENTER_BUILDING: case EXIT_BUILDING: case GET_ON_TRANSPORT: case GET_OFF_TRANSPORT:
        case FOLLOW_ASSIGNED_UNITS: case GOTO_FORMATION_POS: case TELEPORT:
            return true;
        default:
            return false;
    }
}

// Approach and chase are listed here and among the movement goals, since they are walks made for
// an attack. Code that treats the two groups differently has to test for these types first, as
// FinishDoneGoals does.
bool Goal::IsAttackGoal(std::int32_t goalType) {
    return goalType == ATTACK_POS || goalType == ATTACK_UNIT || goalType == APPROACH_ENEMY || goalType == CHASE_ENEMY ||
           goalType == LAUNCH_BULLET;
}

bool Goal::IsImmediateGoal(std::int32_t goalType) {
    return goalType == CHANGE_POS_STATUS || goalType == CAMOUFLAGE || goalType == UNENTRENCH ||
           goalType == REMOVE_ASSIGNED_UNITS || goalType == TELEPORT;
}

// Relies on the three retreat types being neighbours in the enum, 8 to 10 by the names table. A
// type inserted between them would count as a retreat.
bool Goal::IsRetreatGoal(std::int32_t goalType) { return goalType >= TACTICAL_RETREAT && goalType <= RETREAT; }

// -1 marks an unset coordinate, and one such coordinate is enough to make the whole position count
// as missing.
bool Goal::HasPosition() const { return pos3D.x != -1.0f && pos3D.y != -1.0f && pos3D.z != -1.0f; }

bool Order::IsImmediateOrder(std::int32_t orderType) {
    return orderType == CHANGE_POS_STATUS || orderType == CAMOUFLAGE || orderType == UNENTRENCH ||
           orderType == REMOVE_ASSIGNED_UNITS || orderType == TELEPORT;
}

// ---- The model every kind shares

void UnitAIModel::AddOrder(const Order& order) {
    // A stop keeps the queue too: it only breaks off what the unit does now.
    const bool immediate = order.type == Order::STOP || order.IsImmediateOrder();
    // With two orders waiting, a plain GOTO_POS leaves one in the queue and an enqueued one makes
    // three. pushFront decides just the end at which the order goes in, not whether the others
    // survive.
    if (!order.enqueue && !immediate) m_orders.clear();
    if (order.pushFront)
        m_orders.push_front(order);
    else
        m_orders.push_back(order);
}

bool UnitAIModel::AcceptsEvent(const Event& event) const {
    // A dead unit hears only of its own death.
    return !m_owner || !m_owner->IsDestroyed() || event.type == Event::DEATH;
}

bool UnitAIModel::PostEvent(const Event& event) {
    if (!AcceptsEvent(event)) return false;
    m_events.push_back(event);
    // The wait ends when the event is posted, before it is handled. An event refused above does
    // not end it.
    if (event.type == m_awaitedEvent) m_awaitedEvent = Event::NONE;
    return true;
}

void UnitAIModel::ClearGoalsAndQueues() {
    // The goals are dropped without PopGoal, so the owner gets no OnPopGoal for them. Where the
    // owner has to hear of each goal, the code below loops over PopGoal instead.
    m_goals.clear();
    m_parallelGoals.clear();
    m_orders.clear();
    m_events.clear();
    m_awaitedEvent = Event::NONE;
}

bool UnitAIModel::IsTopGoalMovement() const {
    // The main stack answers first; the parallel goals are asked only if it is empty or its top
    // goal is itself marked parallel.
    if (!m_goals.empty() && !m_goals.back().parallel) return Goal::IsMovementGoal(m_goals.back().type);
    if (!m_parallelGoals.empty()) return Goal::IsMovementGoal(m_parallelGoals.back().type);
    return false;
}

CRTSMultipleEnemysController* UnitAIModel::GetModelEnemiesController() const {
    return m_owner ? &m_owner->GetMEC() : nullptr;
}

float UnitAIModel::GetWeaponEffectiveness(int weapon, const CRTSBaseObject* target) const {
    if (!m_owner) return 0.0f;
    return MECGetWeaponEffectiveness(m_owner->GetMEC().GetWeaponId(weapon), target);
}

void UnitAIModel::PushGoal(const Goal& goal) {
    m_goals.push_back(goal);
    // The owner gets the stored goal, not the caller's copy. Callers likewise pass m_goals.back()
    // to the unit afterwards.
    if (m_owner) m_owner->OnPushGoal(m_goals.back());
}

void UnitAIModel::PopGoal() {
    if (m_goals.empty()) return;
    // Copied because pop_back destroys the entry, and the owner is told only once the goal is off
    // the stack.
    const Goal goal = m_goals.back();
    m_goals.pop_back();
    if (m_owner) m_owner->OnPopGoal(goal);
}

// ---- The basic model

void BasicUnitAIModel::Update(bool busy) {
    // Checked before the queues, so a destroyed unit drops its waiting events unhandled and takes
    // no further order.
    if (m_unit.IsDestroyed()) {
        ClearGoalsAndQueues();
        return;
    }
    while (!m_events.empty()) {
        // Copied and removed before it is handled, because a handler may clear the whole queue, as
        // DEATH does. An event posted meanwhile is still handled in this loop.
        const Event event = m_events.front();
        m_events.pop_front();
        if (!HandleKindEvent(event)) HandleEvent(event);
    }
    // The shared check runs only if the kind's own hook returned false.
    if (!FinishKindGoals()) FinishDoneGoals();
    StartKindGoals();
    // A busy unit still reacts to events and ends its goals; just new orders and its own search
    // for enemies wait.
    if (busy) return;
    if (!m_orders.empty()) {
        // An order with a delay (a passenger's turn to get off) waits out its time first.
        if (m_orders.front().maxDelay > 0 && !m_orderWaiting) {
            m_orderWaiting = true;
            m_orderWaitEnd = BattleNow() + static_cast<std::uint32_t>(m_orders.front().maxDelay);
        }
        // The signed difference stays right when the clock wraps. With a delay of 2000 begun at
        // 10000 the end is 12000: at 11990 the result is -10 and the order waits, at 12000 it is 0
        // and the order is taken.
        if (m_orderWaiting && static_cast<std::int32_t>(BattleNow() - m_orderWaitEnd) < 0) return;
        m_orderWaiting = false;
        // One order is taken per update, and it is copied because it leaves the queue before it is
        // carried out.
        const Order order = m_orders.front();
        m_orders.pop_front();
        if (!TakeKindOrder(order)) TakeOrder(order);
        StartKindGoals();
        return;
    }
    // The order of the tests matters: CareForNearest acts by itself, and an enemy is engaged only
    // if it found nothing to do.
    if (m_goals.empty() && IsAutonomous() && !WaitsForOrders() && !CareForNearest()) EngageNearestEnemy();
}

void BasicUnitAIModel::AddOrder(const Order& order) {
    // The running wait belongs to the order at the front. When that order changes, the wait is
    // dropped so that the new one starts its own delay; an order added behind leaves it running.
    const bool replaces = order.pushFront || (!order.enqueue && order.type != Order::STOP && !order.IsImmediateOrder());
    if (replaces) m_orderWaiting = false;
    UnitAIModel::AddOrder(order);
}

void BasicUnitAIModel::ClearGoalsAndQueues() {
    UnitAIModel::ClearGoalsAndQueues();
    // The base class knows nothing of these fields. A wait left over would hold back the next
    // order until the old time had passed.
    m_orderWaiting = false;
    m_mineRoute.clear();
    m_mineRouteGoal = Goal::NONE;
    m_interactionApproaches = 0;
}

void BasicUnitAIModel::TakeOrder(const Order& order) {
    switch (order.type) {
        case Order::GOTO_POS:
        case Order::GOTO_FORMATION_POS: {
            while (!m_goals.empty()) PopGoal();
            // A formation move becomes an ordinary GOTO_POS goal, so later code need not tell the
            // two apart.
            Goal goal(Goal::GOTO_POS);
            goal.pos3D = order.pos3D;
            // The heading the unit turns to on arrival (a formation's slot faces its way).
            goal.number = order.number;
            goal.fromOrder = true;
            PushGoal(goal);
            // The goal is already on the stack here, so if the walk is refused the owner sees a
            // push followed by a pop.
            if (!m_unit.GoToPos(order.pos3D)) PopGoal();
            break;
        }
        case Order::TELEPORT:
            while (!m_goals.empty()) PopGoal();
            m_unit.StopMovement();
            m_unit.SetPosition(order.pos3D, true);
            // The heading is optional: without a usable number the unit keeps the one it has.
            if (order.number != kNoNumber && std::isfinite(order.number)) m_unit.SetHeading(order.number);
            m_unit.StopMovement();
            break;
        case Order::ATTACK_UNIT: {
            // Tested before the goals are dropped, so an order against a target that no longer
            // exists leaves the unit at its present task.
            if (!order.object.Get()) break;
            while (!m_goals.empty()) PopGoal();
            Goal goal(Goal::ATTACK_UNIT);
            goal.object = order.object;
            goal.number = order.number;
            goal.fromOrder = true;
            PushGoal(goal);
            m_unit.AttackUnit(m_goals.back());
            break;
        }
        case Order::ATTACK_POS: {
            while (!m_goals.empty()) PopGoal();
            Goal goal(Goal::ATTACK_POS);
            goal.pos3D = order.pos3D;
            goal.number = order.number;
            goal.fromOrder = true;
            PushGoal(goal);
            m_unit.AttackPos(m_goals.back());
            break;
        }
        case Order::STOP:
            while (!m_goals.empty()) PopGoal();
            // Only the goals go. Orders still queued remain and are taken by later updates.
            m_unit.StopMovement();
            break;
        // An order that neither the kind nor this switch knows is used up without effect, as it
        // has already left the queue.
        default:
            break;
    }
}

void BasicUnitAIModel::HandleEvent(const Event& event) {
    switch (event.type) {
        case Event::ENEMY_DEATH:
        case Event::ENEMY_CANT_BE_TARGET:
            // A walk toward a target that is gone ends first; then the attack, unless ordered.
            if (!m_goals.empty() && (m_goals.back().type == Goal::APPROACH_ENEMY || m_goals.back().type == Goal::CHASE_ENEMY))
                PopGoal();
            // With the walk gone, the attack under it is on top. The unit's own attack ends here,
            // while an ordered ATTACK_UNIT ends only if its object no longer exists.
            if (!m_goals.empty() && Goal::IsAttackGoal(m_goals.back().type) && !m_goals.back().fromOrder) PopGoal();
            else if (!m_goals.empty() && m_goals.back().type == Goal::ATTACK_UNIT && !m_goals.back().object.Get()) PopGoal();
            break;
        case Event::ENEMY_OUT_OF_RANGE:
            if (m_goals.empty()) break;
            // The unit is already closing in, and a second approach must not be stacked on the
            // first.
            if (m_goals.back().type == Goal::APPROACH_ENEMY || m_goals.back().type == Goal::CHASE_ENEMY) break;
            if (m_goals.back().type == Goal::ATTACK_UNIT && m_goals.back().object.GetUnit()) {
                StartApproach(Goal::APPROACH_ENEMY);
                break;
            }
            // A point out of reach: an attack of the unit's own ends and it looks for another.
            if (Goal::IsAttackGoal(m_goals.back().type) && !m_goals.back().fromOrder) PopGoal();
            break;
        case Event::ENEMY_IN_RANGE:
            // A chase goes on here: it was started because the line of fire was blocked, so being
            // in range is not enough and CAN_SHOOT has to end it.
            if (!m_goals.empty() && m_goals.back().type == Goal::APPROACH_ENEMY) EndApproach();
            break;
        case Event::CANT_SHOOT:
            // In reach but something stands in the line of fire: the unit closes in until it clears.
            if (!m_goals.empty() && m_goals.back().type == Goal::ATTACK_UNIT && m_goals.back().object.GetUnit())
                StartApproach(Goal::CHASE_ENEMY);
            break;
        case Event::CAN_SHOOT:
            // The number is tested first because converting NaN or infinity to int is undefined.
            if (!m_goals.empty() && m_goals.back().type == Goal::CHASE_ENEMY && std::isfinite(event.number) &&
                m_unit.GetMEC().CanShootTarget(static_cast<int>(event.number)))
                EndApproach();
            break;
        case Event::RETREAT: {
            while (!m_goals.empty()) PopGoal();
            // Not marked fromOrder, and the queued orders stay, so the unit can take them up again
            // once it has stopped.
            Goal goal(Goal::RETREAT);
            goal.pos3D = event.pos3D;
            PushGoal(goal);
            if (!m_unit.GoToPos(event.pos3D)) PopGoal();
            break;
        }
        case Event::NO_PATH:
            if (m_goals.empty() || !Goal::IsMovementGoal(m_goals.back().type)) break;
            if (m_goals.back().type == Goal::APPROACH_ENEMY || m_goals.back().type == Goal::CHASE_ENEMY) {
                // No way to the target: stand and try again later rather than every frame.
                m_nextApproachTime = BattleNow() + kApproachRetryMs;
                EndApproach();
            } else {
                PopGoal();
            }
            break;
        case Event::DEATH:
            // Clearing the event queue also ends the loop in Update that called this.
            ClearGoalsAndQueues();
            break;
        default:
            break;
    }
}

void BasicUnitAIModel::FinishDoneGoals() {
    if (m_goals.empty()) return;
    // A reference into the stack, so no branch may read it after a pop. One goal at most is
    // finished per update.
    const Goal& top = m_goals.back();
    // A walk ends when the unit stops (a ground unit waiting for its path is still on its way); an
    // attack when its target is gone.
    if (top.type == Goal::APPROACH_ENEMY || top.type == Goal::CHASE_ENEMY) {
        // EndApproach rather than a plain pop, so that the attack below starts again from where
        // the unit now stands.
        if (!m_unit.IsOnTheMove()) EndApproach();
        return;
    }
    if (Goal::IsMovementGoal(top.type) && !m_unit.IsOnTheMove()) {
        PopGoal();
    } else if (top.type == Goal::ATTACK_UNIT && !top.object.GetUnit()) {
        PopGoal();
    } else if (top.type == Goal::ATTACK_UNIT) {
        const C_RTSBaseUnit* target = top.object.GetUnit();
        if (target && target->IsDestroyed()) PopGoal();
    }
}

// An aircraft in the list (a transport counts for the paratroopers it carries) is a target only
// for a unit that can fire at aircraft.
bool BasicUnitAIModel::CanEngage(const C_RTSBaseUnit* enemy) const {
    // A null enemy passes, since the object in the list may be something other than a unit.
    return !enemy || enemy->GetUnitClass() != UNIT_CLASS_AIR || m_unit.CanAttackAirUnit();
}

void BasicUnitAIModel::EngageNearestEnemy() {
    const CRTSMultipleEnemysController& mec = m_unit.GetMEC();
    const auto* nearest = mec.GetNearestEnemyInRange();
    if (!nearest) return;
    // The scan is needed only if the nearest enemy may not be fired at. With an aircraft at 8 and
    // two ground units at 12, a unit that cannot hit aircraft takes the first of those two.
    if (!CanEngage(nearest->enemy.GetUnit())) {
        // The nearest that may be fired at; the earliest of equal distances.
        nearest = nullptr;
        for (int i = 0; i < mec.GetNumEnemiesInRange(); ++i) {
            const auto* entry = mec.GetEnemyInRangeData(i);
            if (entry && entry->enemy.Get() && CanEngage(entry->enemy.GetUnit()) && (!nearest || entry->distance < nearest->distance))
                nearest = entry;
        }
        if (!nearest) return;
    }
    CRTSBaseObject* enemy = nearest->enemy.Get();
    if (!enemy) return;
    Goal goal(Goal::ATTACK_UNIT);
    goal.object = RTSObjectHandle(enemy);
    goal.number = 0.0f;
    PushGoal(goal);
    m_unit.AttackUnit(m_goals.back());
}

void BasicUnitAIModel::StartApproach(std::int32_t goalType) {
    // The attack must be on top of the stack; both callers check this. It is copied because the
    // push below can move the stored goals.
    const Goal attack = m_goals.back();
    const C_RTSBaseUnit* target = attack.object.GetUnit();
    // A unit that cannot walk, or whose last approach found no way a moment ago, keeps its place:
    // an attack of its own ends so that it may pick a nearer enemy.
    // Nothing on the ground goes after an aircraft.
    const bool canWalk = m_unit.GetMaxSpeed() > 0.0f && m_unit.IsMoveActivated() &&
                         !(target && target->GetUnitClass() == UNIT_CLASS_AIR && m_unit.GetUnitClass() != UNIT_CLASS_AIR);
    if (!target || target->IsDestroyed() || !canWalk || BattleNow() < m_nextApproachTime) {
        // If only the retry time is still running, even the unit's own attack stays on the stack.
        if (!attack.fromOrder && (!canWalk || !target || target->IsDestroyed())) PopGoal();
        return;
    }
    Goal approach(goalType);
    // The walk carries the attack's target and number, so it can be followed without looking at
    // the goal below.
    approach.object = attack.object;
    approach.number = attack.number;
    PushGoal(approach);
    if (!(goalType == Goal::CHASE_ENEMY ? m_unit.ChaseEnemy() : m_unit.ApproachEnemy())) {
        // The unit posted NO_PATH itself; the attack stays and waits out the retry time.
        m_nextApproachTime = BattleNow() + kApproachRetryMs;
        EndApproach();
    }
}

void BasicUnitAIModel::EndApproach() {
    // The top goal must be the approach or chase; popping it brings the attack back to the top.
    PopGoal();
    ResumeAttack();
}

void BasicUnitAIModel::ResumeAttack() {
    if (m_goals.empty() || m_goals.back().type != Goal::ATTACK_UNIT) return;
    const C_RTSBaseUnit* target = m_goals.back().object.GetUnit();
    // An attack whose target is gone is not restarted, and the goal is left for FinishDoneGoals to
    // remove.
    if (!target || target->IsDestroyed()) return;
    m_unit.AttackUnit(m_goals.back());
}

std::uint32_t BasicUnitAIModel::BattleNow() {
    // Without an object manager the time is 0, so delays and retry times do not advance.
    return RTSObjectManager::IsCreated() ? RTSObjectManager::GetInstancePtr()->GetBattleTime() : 0u;
}

PostedEventObserver& EventObserver() {
    static PostedEventObserver observer;
    return observer;
}

// There is one observer for all units: setting another replaces it, and an empty one turns the
// notices off.
void SetPostedEventObserver(PostedEventObserver observer) { EventObserver() = std::move(observer); }

void NotifyPostedEvent(const C_RTSBaseUnit& unit, const Event& event) {
    if (EventObserver()) EventObserver()(unit, event);
}

// Takes effect for models created from now on; units that already have one keep it.
void SetUnitAIModelFactory(UnitAIModelFactory factory) { AIModelFactory() = std::move(factory); }

std::unique_ptr<UnitAIModel> CreateUnitAIModel(C_RTSBaseUnit& unit) {
    if (AIModelFactory()) {
        // The factory may return null for a unit it has no model for, and the basic model then
        // steps in, so the caller gets a model either way.
        if (std::unique_ptr<UnitAIModel> model = AIModelFactory()(unit)) return model;
    }
    return std::make_unique<BasicUnitAIModel>(unit);
}

}  // namespace AI
