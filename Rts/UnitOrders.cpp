// The unit's side of command and combat: the order filter, the way an order reaches the AI model
// in single and network play, the attacks the AI's goals start, where a shot lands and what it
// sets off, a unit's death and the AI step.
#include <cmath>

#include "Config/Config.h"
#include "Rts/BattleUnits.h"
#include "Rts/EnemiesController.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"
#include "Rts/RTSControl.h"
#include "Rts/UnitAIModel.h"
#include "Rts/UnitNetwork.h"
#include "Rts/UnitShots.h"
#include "Services/Profiler.h"

namespace {

constexpr float kRetreatMorale = 10.0f;
constexpr float kShotImpactRadius = 15.0f;
constexpr int kGeneralDeathVoice = 425;
constexpr int kCharacterDeathVoice = 424;

// Flash colours of a targeted object: the attacked one, any other. Units flash; the other
// objects (buildings, elements) blink.
void FlashOrderTarget(CRTSBaseObject* object, bool attack) {
    // Callers may pass a target that no longer resolves; nothing flashes then.
    if (!object) return;
    C_RTSBaseUnit* unit = RTSCasts::GetBaseUnit(object);
    static constexpr const char* kNames[2][4] = {
        {"BLINK_NOT_ATTACK_R", "BLINK_NOT_ATTACK_G", "BLINK_NOT_ATTACK_B", "BLINK_NOT_ATTACK_A"},
        {"BLINK_ATTACK_R", "BLINK_ATTACK_G", "BLINK_ATTACK_B", "BLINK_ATTACK_A"}};
    // Used when the constants cannot be read and also handed to Get as the fallback. Row 1 is the
    // attack colour: 8, 1, 1, 4.
    static constexpr float kDefaults[2][4] = {{4.0f, 4.0f, 4.0f, 4.0f}, {8.0f, 1.0f, 1.0f, 4.0f}};
    const int k = attack ? 1 : 0;
    float c[4];
    for (int i = 0; i < 4; ++i)
        c[i] = RTSObjectManager::IsCreated()
                   ? RTSObjectManager::GetInstancePtr()->GetConstants().Get(kNames[k][i], kDefaults[k][i])
                   : kDefaults[k][i];
    if (unit)
        unit->StartFlash(c[0], c[1], c[2], c[3]);
    else
        object->StartBlink(c[0], c[1], c[2], c[3]);
}

bool IsPlacementMove(std::int32_t type) {
    return type == AI::Order::GOTO_POS || type == AI::Order::GOTO_FORMATION_POS || type == AI::Order::TELEPORT;
}

// The goal's number as a weapon index; anything outside the weapons (or no number) is weapon 0.
int WeaponOfNumber(float number, int weapons) {
    // The range is tested before the cast, since converting NaN or a value too large for an int is
    // undefined. With three weapons 1.9 gives 1, while 3.0 and -1 give 0.
    if (!std::isfinite(number) || number < 0.0f || number >= static_cast<float>(weapons)) return 0;
    return static_cast<int>(number);
}

}  // namespace

// Decides whether the unit takes the order and may rewrite it in place, so callers must go on with
// the changed order. The target flashes before the later tests, so an order refused for placement
// or retreat can still flash.
bool C_RTSBaseUnit::AcceptOrder(AI::Order* order) {
    if (!order) return false;
    if (m_unitType == UNIT_TYPE_GENERAL && C_Config::GetInstancePtr()->gameMode == 1 &&
        (order->type == AI::Order::ENTER_BUILDING || order->type == AI::Order::GET_ON_TRANSPORT))
        return false;
    // Only orders marked as the player's flash, and in a network game only for units of the army
    // played here.
    if ((!RTSUnitNetwork::IsNetworkGame() || RTSUnitNetwork::IsLocalArmyUnit(*this)) && order->fromPlayer) {
        if (CRTSBaseObject* target = order->object.Get()) {
            if (order->type == AI::Order::ATTACK_UNIT) {
                FlashOrderTarget(target, true);
            } else {
                FlashOrderTarget(target, false);
                if (order->type == AI::Order::LOAD_CANNON) FlashOrderTarget(this, false);
            }
        }
    }
    if (RTSUnitNetwork::IsSetUpPhase()) {
        // Placement: ground units are put where they are sent; nothing else takes orders.
        if (!IsTerrainUnit()) return false;
        // Any move becomes an immediate teleport: earlier goals and queues are dropped, the delay
        // is zeroed and the order is not queued. Other orders pass unchanged.
        if (IsPlacementMove(order->type)) {
            if (m_aiModel) m_aiModel->ClearGoalsAndQueues();
            order->type = AI::Order::TELEPORT;
            order->maxDelay = 0;
            order->enqueue = false;
        }
        return true;
    }
    // Both conditions must hold to refuse: a retreating unit at morale 10 ignores orders, at 10.5
    // it obeys again, and a unit without an AI model accepts.
    return !(m_aiModel && m_aiModel->GetCurrentGoalType() == AI::Goal::RETREAT && m_morale <= kRetreatMorale);
}

// Takes the order by value because AcceptOrder may rewrite it. Single play adds it straight to the
// model. On the server it goes to the network and to the model; on a client it normally goes only
// to the network and returns through SetOrderLocal.
void C_RTSBaseUnit::SetOrder(AI::Order order) {
    if (!AcceptOrder(&order)) return;
    const bool setUp = RTSUnitNetwork::IsSetUpPhase();
    if (setUp && order.type == AI::Order::WAIT_FOR_EVENT) return;
    if (!RTSUnitNetwork::IsNetworkGame()) {
        if (m_aiModel) m_aiModel->AddOrder(order);
        return;
    }
    IRTSUnitNetwork& network = RTSUnitNetwork::Network();
    const bool local = RTSUnitNetwork::IsLocalArmyUnit(*this);
    if (!RTSUnitNetwork::IsServer()) {
        // A client's order comes back from the server, except during placement.
        if (setUp && m_aiModel) m_aiModel->AddOrder(order);
        // Outside placement, a client's order for a unit of another army ends here without any
        // effect.
        if (local) network.SendUnitOrder(GetId(), order);
        return;
    }
    if (!setUp)
        network.SendUnitOrder(GetId(), order);
    else if (local)
        network.StoreOrderDuringPositioning(GetId(), order);
    // Cleared only after the order was handed to the network, so the network gets the flag as it
    // came while the server's own model sees another player's order as not from its player.
    if (!local) order.fromPlayer = false;
    if (m_aiModel) m_aiModel->AddOrder(order);
}

// The same filter as SetOrder but with nothing sent. ReceiveUnitOrder uses it on a client, where
// SetOrder would send the order back to the server.
void C_RTSBaseUnit::SetOrderLocal(AI::Order order) {
    if (!AcceptOrder(&order)) return;
    if (RTSUnitNetwork::IsSetUpPhase() && order.type == AI::Order::WAIT_FOR_EVENT) return;
    if (m_aiModel) m_aiModel->AddOrder(order);
}

const AI::Order* C_RTSBaseUnit::GetOrder() const { return m_aiModel ? m_aiModel->GetFrontOrder() : nullptr; }

// Starts the attack of a goal with the weapon its number names, or another if that one has no
// effect on the target unit. If the target cannot be assigned, the AI is told through an event
// instead.
void C_RTSBaseUnit::AttackUnit(const AI::Goal& goal) {
    const int weapons = GetWeaponCount();
    int w = WeaponOfNumber(goal.number, weapons);
    CRTSBaseObject* target = goal.object.Get();
    // Only an effectiveness of exactly 0 leads to a change. With values 0, 0 and 0.6, weapon 0
    // gives way to weapon 2, the first above zero; if none is, the choice stays.
    if (m_aiModel && RTSCasts::GetBaseUnit(target) && m_aiModel->GetWeaponEffectiveness(w, target) == 0.0f) {
        for (int i = 0; i < weapons; ++i)
            if (m_aiModel->GetWeaponEffectiveness(i, target) > 0.0f) {
                w = i;
                break;
            }
    }
    if (m_mec.AssignTarget(target, w)) {
        // A unit that has taken a target must leave its retreat state.
        if (m_state == T_UnitStatus::RETREAT_1 || m_state == T_UnitStatus::RETREAT_2) SetState(UNIT_STATE_IDLE);
        return;
    }
    // Posted for any failed assignment, not just a real death. It carries the goal's object and
    // number so that the event can be matched to the goal.
    AI::Event event(AI::Event::ENEMY_DEATH, this);
    event.object = goal.object;
    event.number = goal.number;
    PostEvent(event);
}

void C_RTSBaseUnit::AttackPos(const AI::Goal& goal) {
    m_mec.AssignTargetPos(goal.pos3D, WeaponOfNumber(goal.number, GetWeaponCount()), true);
    if (m_state == T_UnitStatus::RETREAT_1 || m_state == T_UnitStatus::RETREAT_2) SetState(UNIT_STATE_IDLE);
}


void C_RTSBaseUnit::OnPopGoal(const AI::Goal& goal) {
    // The test for no number must come before WeaponOfNumber, which would turn it into weapon 0
    // and release that weapon's target.
    if (!AI::Goal::IsAttackGoal(goal.type) || goal.number == AI::kNoNumber) return;
    m_mec.UnassignTarget(WeaponOfNumber(goal.number, GetWeaponCount()));
}

// Gives the scattered point where the weapon's next shot goes. Not a pure query: it draws from the
// unit's randomizer and rolls the reload factor, so an extra call changes the battle that follows.
void C_RTSBaseUnit::GetShotPoint(vector3<float>* point, int weapon) {
    if (!point) return;
    CRTSBaseObject* enemy = m_mec.GetEnemy(weapon);
    const C_RTSBaseUnit* target = RTSCasts::GetBaseUnit(enemy);
    // A target unit is aimed at where it stands now; anything else uses the position stored for
    // the weapon.
    const vector3<float> aim = target ? target->GetPositionVector() : m_mec.GetTargetPos(weapon);
    // Scatter takes in height only when an antiaircraft unit fires at an air unit.
    const bool threeD = IsAntiaircraft() && target && target->IsAirUnit();
    *point = ScatterShotPoint(aim, m_mec.GetTargetDistance(weapon), GetExperienceLevel(), ApplyVorodanBonus(4, 1.0f),
                              threeD, m_randomizer);
    RollReloadFactor();
}

// The target is handed to the area damage, and the explosion follows. OnShotImpact makes the two
// calls in the opposite order and hands over no target.
void C_RTSBaseUnit::OnShotImpactOnTarget(CRTSBaseObject* target, int weapon, const vector3<float>& point) {
    const float power = GetWeaponPower(weapon);
    C_RTSControl* control = C_RTSControl::GetInstancePtr();
    control->ApplyAreaDamage(point, kShotImpactRadius, power, target);
    control->ApplyExplosion(point, this, weapon, power, false);
}

void C_RTSBaseUnit::OnShotImpact(CRTSBaseObject* target, int weapon, const vector3<float>& point) {
    (void)target;
    const float power = GetWeaponPower(weapon);
    C_RTSControl* control = C_RTSControl::GetInstancePtr();
    control->ApplyExplosion(point, this, weapon, power, false);
    control->ApplyAreaDamage(point, kShotImpactRadius, power, nullptr);
}

void C_RTSBaseUnit::ShotTracer(int kind, const vector3<float>& from, const vector3<float>& to, bool hit) {
    // The trace's own draws: the battle goes the same way whether traces are drawn or not.
    CRandomizer looks(m_randomizer.GetA() ^ 0x9E3779B9u, m_randomizer.GetB(), m_randomizer.GetC());
    DrawShotTrace(kind, from, to, hit, looks);
}

// Returns true only for the call that really kills the unit; false means it was dead already or
// that the network did not allow the death here.
bool C_RTSBaseUnit::Destroy(bool fromDamage) {
    if (IsDestroyed()) return false;
    // MayDestroyUnit stands last because it sends the death from the server: a unit already dead,
    // a crew type or a death not caused by damage never gets that far.
    if (fromDamage && !IsCrewType() && !RTSUnitNetwork::MayDestroyUnit(*this)) return false;
    SetDead(true);
    PostEvent(AI::Event(AI::Event::DEATH, this));
    // One last AI step while the DEATH event is posted. It must come before Clear, which would
    // leave the model nothing to act on.
    UpdateAI(true);
    if (m_aiModel) m_aiModel->Clear();
    // Voices play only for the army of this instance, and the general's takes precedence over the
    // character's.
    if (RTSUnitNetwork::IsLocalArmyUnit(*this)) {
        if (m_unitType == UNIT_TYPE_GENERAL)
            C_RTSControl::Services().PlayVoice(kGeneralDeathVoice);
        else if (m_character && m_character->IsVorodan())
            C_RTSControl::Services().PlayVoice(kCharacterDeathVoice);
    }
    return true;
}

void C_RTSBaseUnit::ControlInactive(std::uint32_t elapsedMs) {
    (void)elapsedMs;
    // Naval units keep their list of enemies in range; the others start the AI step with it empty.
    if (!IsNavyUnit()) m_mec.ClearEnemiesInRange();
    UpdateAI(false);
}

void C_RTSBaseUnit::UpdateAI(bool busy) {
    CProfileScope scope("AI");
    if (!m_aiModel) return;
    // When the AI is switched off for this unit, goals and queues are emptied at every step, so
    // orders do not pile up until it is switched on.
    if (IsPC() || C_Config::GetInstancePtr()->ACTIVE_AI >= 1)
        m_aiModel->Update(busy);
    else
        m_aiModel->ClearGoalsAndQueues();
}
