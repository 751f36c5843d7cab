#include "Rts/UnitAIModel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Rts/BaseUnit.h"
#include "Rts/ObjectManager.h"

namespace AI {

namespace {

// Configuration of the battle, not scratch: the battle AI installs its models once.
UnitAIModelFactory& AIModelFactory() {
    static UnitAIModelFactory factory;
    return factory;
}

}  // namespace

Event::Event(std::int32_t eventType, const C_RTSBaseUnit* eventSource) : type(eventType), source(eventSource) {}

bool Goal::IsMovementGoal(std::int32_t goalType) {
    return goalType == GOTO_POS || goalType == GOTO_FORMATION_POS || goalType == TELEPORT || goalType == RETREAT ||
           goalType == APPROACH_ENEMY || goalType == CHASE_ENEMY;
}

bool Goal::IsAttackGoal(std::int32_t goalType) {
    return goalType == ATTACK_POS || goalType == ATTACK_UNIT || goalType == APPROACH_ENEMY || goalType == CHASE_ENEMY ||
           goalType == LAUNCH_BULLET;
}

bool Goal::IsImmediateGoal(std::int32_t goalType) { return goalType == TELEPORT; }

// ---- The model every kind shares

void UnitAIModel::AddOrder(const Order& order) {
    const bool immediate = order.type == Order::STOP || order.type == Order::TELEPORT;
    if (!order.enqueue && !immediate) m_orders.clear();
    if (order.pushFront)
        m_orders.push_front(order);
    else
        m_orders.push_back(order);
}

bool UnitAIModel::AcceptsEvent(const Event& event) const {
    // A dead unit hears only of its own death.
    return !m_unit.IsDestroyed() || event.type == Event::DEATH;
}

bool UnitAIModel::PostEvent(const Event& event) {
    if (!AcceptsEvent(event)) return false;
    m_events.push_back(event);
    if (event.type == m_awaitedEvent) m_awaitedEvent = Event::NONE;
    return true;
}

void UnitAIModel::ClearGoalsAndQueues() {
    m_goals.clear();
    m_parallelGoals.clear();
    m_orders.clear();
    m_events.clear();
    m_awaitedEvent = Event::NONE;
}

bool UnitAIModel::IsTopGoalMovement() const {
    if (!m_goals.empty() && !m_goals.back().parallel) return Goal::IsMovementGoal(m_goals.back().type);
    if (!m_parallelGoals.empty()) return Goal::IsMovementGoal(m_parallelGoals.back().type);
    return false;
}

float UnitAIModel::GetWeaponEffectiveness(int weapon, const CRTSBaseObject* target) const {
    return MECGetWeaponEffectiveness(m_unit.GetMEC().GetWeaponId(weapon), target);
}

void UnitAIModel::PushGoal(const Goal& goal) {
    m_goals.push_back(goal);
    m_unit.OnPushGoal(m_goals.back());
}

void UnitAIModel::PopGoal() {
    if (m_goals.empty()) return;
    const Goal goal = m_goals.back();
    m_goals.pop_back();
    m_unit.OnPopGoal(goal);
}

// ---- The basic model

void BasicUnitAIModel::Update(bool busy) {
    if (m_unit.IsDestroyed()) {
        ClearGoalsAndQueues();
        return;
    }
    while (!m_events.empty()) {
        const Event event = m_events.front();
        m_events.pop_front();
        HandleEvent(event);
    }
    FinishDoneGoals();
    if (busy) return;
    if (!m_orders.empty()) {
        const Order order = m_orders.front();
        m_orders.pop_front();
        TakeOrder(order);
        return;
    }
    if (m_goals.empty() && IsAutonomous()) EngageNearestEnemy();
}

void BasicUnitAIModel::TakeOrder(const Order& order) {
    switch (order.type) {
        case Order::GOTO_POS:
        case Order::GOTO_FORMATION_POS: {
            while (!m_goals.empty()) PopGoal();
            Goal goal(Goal::GOTO_POS);
            goal.pos3D = order.pos3D;
            goal.fromOrder = true;
            PushGoal(goal);
            if (!m_unit.GoToPos(order.pos3D)) PopGoal();
            break;
        }
        case Order::TELEPORT:
            while (!m_goals.empty()) PopGoal();
            m_unit.StopMovement();
            m_unit.SetPosition(order.pos3D, true);
            m_unit.StopMovement();
            break;
        case Order::ATTACK_UNIT: {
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
            m_unit.StopMovement();
            break;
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
            if (!m_goals.empty() && Goal::IsAttackGoal(m_goals.back().type) && !m_goals.back().fromOrder) PopGoal();
            else if (!m_goals.empty() && m_goals.back().type == Goal::ATTACK_UNIT && !m_goals.back().object.Get()) PopGoal();
            break;
        case Event::ENEMY_OUT_OF_RANGE:
            if (m_goals.empty()) break;
            if (m_goals.back().type == Goal::APPROACH_ENEMY || m_goals.back().type == Goal::CHASE_ENEMY) break;
            if (m_goals.back().type == Goal::ATTACK_UNIT && m_goals.back().object.GetUnit()) {
                StartApproach(Goal::APPROACH_ENEMY);
                break;
            }
            // A point out of reach: an attack of the unit's own ends and it looks for another.
            if (Goal::IsAttackGoal(m_goals.back().type) && !m_goals.back().fromOrder) PopGoal();
            break;
        case Event::ENEMY_IN_RANGE:
            if (!m_goals.empty() && m_goals.back().type == Goal::APPROACH_ENEMY) EndApproach();
            break;
        case Event::CANT_SHOOT:
            // In reach but something stands in the line of fire: the unit closes in until it clears.
            if (!m_goals.empty() && m_goals.back().type == Goal::ATTACK_UNIT && m_goals.back().object.GetUnit())
                StartApproach(Goal::CHASE_ENEMY);
            break;
        case Event::CAN_SHOOT:
            if (!m_goals.empty() && m_goals.back().type == Goal::CHASE_ENEMY && std::isfinite(event.number) &&
                m_unit.GetMEC().CanShootTarget(static_cast<int>(event.number)))
                EndApproach();
            break;
        case Event::RETREAT: {
            while (!m_goals.empty()) PopGoal();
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
            ClearGoalsAndQueues();
            break;
        default:
            break;
    }
}

void BasicUnitAIModel::FinishDoneGoals() {
    if (m_goals.empty()) return;
    const Goal& top = m_goals.back();
    // A walk ends when the unit stops (a ground unit waiting for its path is still on its way); an
    // attack when its target is gone.
    if (top.type == Goal::APPROACH_ENEMY || top.type == Goal::CHASE_ENEMY) {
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

void BasicUnitAIModel::EngageNearestEnemy() {
    const auto* nearest = m_unit.GetMEC().GetNearestEnemyInRange();
    if (!nearest) return;
    CRTSBaseObject* enemy = nearest->enemy.Get();
    if (!enemy) return;
    Goal goal(Goal::ATTACK_UNIT);
    goal.object = RTSObjectHandle(enemy);
    goal.number = 0.0f;
    PushGoal(goal);
    m_unit.AttackUnit(m_goals.back());
}

void BasicUnitAIModel::StartApproach(std::int32_t goalType) {
    const Goal attack = m_goals.back();
    const C_RTSBaseUnit* target = attack.object.GetUnit();
    // A unit that cannot walk, or whose last approach found no way a moment ago, keeps its place:
    // an attack of its own ends so that it may pick a nearer enemy.
    const bool canWalk = m_unit.GetMaxSpeed() > 0.0f && m_unit.IsMoveActivated();
    if (!target || target->IsDestroyed() || !canWalk || BattleNow() < m_nextApproachTime) {
        if (!attack.fromOrder && (!canWalk || !target || target->IsDestroyed())) PopGoal();
        return;
    }
    Goal approach(goalType);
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
    PopGoal();
    ResumeAttack();
}

void BasicUnitAIModel::ResumeAttack() {
    if (m_goals.empty() || m_goals.back().type != Goal::ATTACK_UNIT) return;
    const C_RTSBaseUnit* target = m_goals.back().object.GetUnit();
    if (!target || target->IsDestroyed()) return;
    m_unit.AttackUnit(m_goals.back());
}

std::uint32_t BasicUnitAIModel::BattleNow() {
    return RTSObjectManager::IsCreated() ? RTSObjectManager::GetInstancePtr()->GetBattleTime() : 0u;
}

void SetUnitAIModelFactory(UnitAIModelFactory factory) { AIModelFactory() = std::move(factory); }

std::unique_ptr<UnitAIModel> CreateUnitAIModel(C_RTSBaseUnit& unit) {
    if (AIModelFactory()) {
        if (std::unique_ptr<UnitAIModel> model = AIModelFactory()(unit)) return model;
    }
    return std::make_unique<BasicUnitAIModel>(unit);
}

}  // namespace AI
