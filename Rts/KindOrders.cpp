// The kinds' orders in the basic model: an order pushes its goal and the model calls the kind's
// action, which reads the top goal. The action's completion event pops the goal; a failure event
// pops it and the unit is idle again. A goal that needs its unit elsewhere first gets a walk (or an
// interaction approach, or an aircraft's take-off) pushed above it; when that ends the goal beneath
// starts again.
#include <cmath>
#include <vector>

#include "Rts/AirUnit.h"
#include "Rts/BattleUnits.h"
#include "Rts/EngineerUnit.h"
#include "Rts/GeneralUnit.h"
#include "Rts/Mapa.h"
#include "Rts/MedicalUnit.h"
#include "Rts/NavalUnit.h"
#include "Rts/UnitAIModel.h"
#include "Rts/UnitStatus.h"
#include "Rts/VehicleKinds.h"
#include "Services/Log.h"

namespace AI {

namespace {

// An engineer lays or sweeps only closer than a metre to the point: he walks when farther.
constexpr float kMineWalkDistance = 0.9f;
// A carrier unloads where it stands when it is this close to the point it was sent to.
constexpr float kUnloadWalkDistance = 2.0f;
// An aircraft sent somewhere flies at least this high over the ground.
constexpr float kAirFlightHeight = 200.0f;

// Goals a kind's action carries out: the model calls the action when they reach the top.
bool KindIsActionGoal(std::int32_t type) {
    switch (type) {
        case Goal::TAKE_OFF: case Goal::DROP_PARATROOPERS: case Goal::LOAD_CANNON: case Goal::UNLOAD_CANNON:
        case Goal::GET_OFF_UNITS: case Goal::GET_ON_TRANSPORT: case Goal::GET_OFF_TRANSPORT: case Goal::SUPPLY_UNIT:
        case Goal::HEAL_UNIT: case Goal::REPAIR_UNIT: case Goal::LAY_MINE: case Goal::SWEEP_MINE:
            return true;
        default:
            return false;
    }
}

// Interactions the kind's step reports out of reach: the unit is sent closer.
bool KindIsInteractionGoal(std::int32_t type) {
    return type == Goal::SUPPLY_UNIT || type == Goal::HEAL_UNIT || type == Goal::REPAIR_UNIT ||
           type == Goal::LOAD_CANNON;
}

float KindFlatDistance(const vector3<float>& a, const vector3<float>& b) { return std::hypot(a.x - b.x, a.z - b.z); }

C_RTSAirUnit* KindAir(C_RTSBaseUnit& unit) { return RTSCasts::GetAirUnit(&unit); }

// An aircraft's ordered flight and attacks wait for its take-off and are started by the model.
bool KindIsAirGoal(const C_RTSBaseUnit& unit, const Goal& goal) {
    return unit.IsAirUnit() && goal.fromOrder &&
           (goal.type == Goal::GOTO_POS || goal.type == Goal::ATTACK_POS || goal.type == Goal::ATTACK_UNIT);
}

bool KindNeedsStart(const C_RTSBaseUnit& unit, const Goal& goal) {
    return KindIsActionGoal(goal.type) || KindIsAirGoal(unit, goal);
}

// A walk, approach or take-off the model pushed for the goal beneath.
bool KindIsHelperGoal(const Goal& goal) {
    return !goal.fromOrder &&
           (goal.type == Goal::GOTO_POS || goal.type == Goal::APPROACH_INTERACTION || goal.type == Goal::TAKE_OFF);
}

void KindRefuse(const C_RTSBaseUnit& unit, const Order& order, const char* why) {
    ZR_LOG(LOG_LEVEL_NORMAL, "AI::BasicUnitAIModel::TakeKindOrder", "Unit %d (%s) refuses order %s: %s.", unit.GetId(),
           unit.GetClassName(), OrderTypeToText(order.type), why);
}

Goal KindGoalOf(std::int32_t type, const Order& order) {
    Goal goal(type);
    goal.pos3D = order.pos3D;
    goal.object = order.object;
    goal.number = order.number;
    goal.fromOrder = true;
    return goal;
}

}  // namespace

bool BasicUnitAIModel::WaitsForOrders() const {
    // A parked aircraft, or a passenger on his seat.
    const C_RTSAirUnit* air = RTSCasts::GetAirUnit(&m_unit);
    return (air && !air->IsInMap()) || m_unit.GetState() == T_UnitStatus::ABOARD;
}

void BasicUnitAIModel::PopAndResume() {
    PopGoal();
    if (!m_goals.empty() && KindNeedsStart(m_unit, m_goals.back())) m_goals.back().started = false;
}

void BasicUnitAIModel::EndKindGoal() {
    while (m_goals.size() >= 2 && KindIsHelperGoal(m_goals.back()) && KindNeedsStart(m_unit, m_goals[m_goals.size() - 2]))
        PopGoal();
    if (m_goals.empty()) return;
    const std::int32_t ended = m_goals.back().type;
    PopAndResume();
    if (m_goals.empty() && ended == m_mineRouteGoal) NextMineOfField();
}

void BasicUnitAIModel::NextMineOfField() {
    if (m_mineRoute.empty()) {
        m_mineRouteGoal = Goal::NONE;
        return;
    }
    Goal goal(m_mineRouteGoal);
    goal.pos3D = m_mineRoute.back();
    goal.fromOrder = true;
    m_mineRoute.pop_back();
    PushGoal(goal);
}

bool BasicUnitAIModel::PushWalk(const vector3<float>& point) {
    if (!(m_unit.GetMaxSpeed() > 0.0f) || !m_unit.IsMoveActivated()) return false;
    Goal walk(Goal::GOTO_POS);
    walk.pos3D = point;
    PushGoal(walk);
    if (m_unit.GoToPos(point)) return true;
    PopGoal();
    return false;
}

bool BasicUnitAIModel::PushInteractionApproach() {
    auto* terrain = dynamic_cast<C_RTSTerrainUnit*>(&m_unit);
    if (!terrain || m_goals.empty()) return false;
    const Goal care = m_goals.back();
    // The step stops while the unit walks; the action starts afresh once it is there.
    terrain->FinishInteraction();
    m_goals.back().started = false;
    Goal approach(Goal::APPROACH_INTERACTION);
    approach.object = care.object;
    approach.number = static_cast<float>(care.type);
    PushGoal(approach);
    if (terrain->ApproachInteractionAction()) return true;
    PopGoal();
    return false;
}

bool BasicUnitAIModel::TakeOffFirst() {
    C_RTSAirUnit* air = KindAir(m_unit);
    if (!air || air->IsInMap()) return false;
    PushGoal(Goal(Goal::TAKE_OFF));
    return true;
}

// ---- Orders

bool BasicUnitAIModel::TakeKindOrder(const Order& order) {
    C_RTSAirUnit* air = KindAir(m_unit);
    auto* terrain = dynamic_cast<C_RTSTerrainUnit*>(&m_unit);
    auto* carrier = dynamic_cast<C_RTSCarrierVehicleUnit*>(&m_unit);
    auto* engineer = dynamic_cast<C_RTSEngineerUnit*>(&m_unit);
    const bool transportPlane = air && air->GetUnitType() == UNIT_TYPE_AIR_TRANSPORT;
    std::int32_t goalType = Goal::NONE;
    switch (order.type) {
        case Order::TAKE_OFF:
            if (!air) return KindRefuse(m_unit, order, "not an aircraft"), true;
            // In the air already: a second take-off does nothing.
            if (air->IsInMap()) return true;
            goalType = Goal::TAKE_OFF;
            break;
        case Order::DROP_PARATROOPERS:
            if (!transportPlane) return KindRefuse(m_unit, order, "not an aerial transport"), true;
            goalType = Goal::DROP_PARATROOPERS;
            break;
        case Order::GOTO_POS:
        case Order::ATTACK_POS:
        case Order::ATTACK_UNIT:
            if (air) {
                // A transport drops its troopers at a point it attacks, or goes to with the flag set.
                if (transportPlane && (order.type == Order::ATTACK_POS || (order.type == Order::GOTO_POS && order.boolean)))
                    goalType = Goal::DROP_PARATROOPERS;
                else if (order.type == Order::ATTACK_UNIT && !order.object.Get())
                    return KindRefuse(m_unit, order, "no target"), true;
                else if (transportPlane && order.type == Order::ATTACK_UNIT)
                    return KindRefuse(m_unit, order, "an aerial transport has no weapons"), true;
                else
                    goalType = order.type == Order::GOTO_POS ? Goal::GOTO_POS
                               : order.type == Order::ATTACK_POS ? Goal::ATTACK_POS
                                                                 : Goal::ATTACK_UNIT;
                break;
            }
            if (order.type == Order::ATTACK_POS && RTSCasts::GetNavalUnit(&m_unit)) {
                while (!m_goals.empty()) PopGoal();
                Goal goal = KindGoalOf(Goal::ATTACK_POS, order);
                goal.started = true;
                PushGoal(goal);
                // Every gun that reaches the point shells it; none: the ship stays idle.
                CRTSMultipleEnemysController& mec = m_unit.GetMEC();
                bool any = false;
                for (int i = 0; i < mec.GetNumWeapons(); ++i) {
                    mec.AssignTargetPos(order.pos3D, i, true);
                    if (m_unit.GetWeaponMaxRange(i, nullptr) >= mec.GetTargetDistance(i))
                        any = true;
                    else
                        mec.UnassignTarget(i);
                }
                if (!any) {
                    KindRefuse(m_unit, order, "the point is beyond its guns");
                    PopGoal();
                }
                return true;
            }
            return false;
        case Order::LOAD_CANNON:
        case Order::UNLOAD_CANNON:
            if (!carrier) return KindRefuse(m_unit, order, "not a carrier"), true;
            goalType = order.type == Order::LOAD_CANNON ? Goal::LOAD_CANNON : Goal::UNLOAD_CANNON;
            break;
        case Order::GET_OFF_UNITS:
            if (!RTSCasts::GetTransportVehicleUnit(&m_unit)) return KindRefuse(m_unit, order, "not a transport"), true;
            goalType = Goal::GET_OFF_UNITS;
            break;
        case Order::GET_ON_TRANSPORT:
        case Order::GET_OFF_TRANSPORT:
            if (!RTSCasts::GetInfantryUnit(&m_unit)) return KindRefuse(m_unit, order, "not a soldier"), true;
            goalType = order.type == Order::GET_ON_TRANSPORT ? Goal::GET_ON_TRANSPORT : Goal::GET_OFF_TRANSPORT;
            break;
        case Order::SUPPLY_UNIT:
            if (!dynamic_cast<C_RTSSupplyVehicleUnit*>(&m_unit)) return KindRefuse(m_unit, order, "not a supply truck"), true;
            goalType = Goal::SUPPLY_UNIT;
            break;
        case Order::HEAL_UNIT:
            if (!dynamic_cast<C_RTSMedicalUnit*>(&m_unit)) return KindRefuse(m_unit, order, "not a medic"), true;
            goalType = Goal::HEAL_UNIT;
            break;
        case Order::REPAIR_UNIT:
            if (!engineer) return KindRefuse(m_unit, order, "not an engineer"), true;
            goalType = Goal::REPAIR_UNIT;
            break;
        case Order::LAY_MINE:
        case Order::SWEEP_MINE:
            if (!engineer) return KindRefuse(m_unit, order, "not an engineer"), true;
            goalType = order.type == Order::LAY_MINE ? Goal::LAY_MINE : Goal::SWEEP_MINE;
            break;
        case Order::LAY_MINE_FIELD:
        case Order::SWEEP_MINE_FIELD: {
            if (!engineer) return KindRefuse(m_unit, order, "not an engineer"), true;
            while (!m_goals.empty()) PopGoal();
            // The route comes back with the first mine last: one goal a mine, taken from the back.
            const bool lay = order.type == Order::LAY_MINE_FIELD;
            m_mineRoute = lay ? engineer->FindPositionsForMineField(order.pos3D) : engineer->FindMines(order.pos3D);
            m_mineRouteGoal = lay ? Goal::LAY_MINE : Goal::SWEEP_MINE;
            if (m_mineRoute.empty()) KindRefuse(m_unit, order, lay ? "no free cell for a mine" : "no mine there");
            NextMineOfField();
            return true;
        }
        case Order::ASSIGN_TO_GENERAL: {
            C_RTSGeneralUnit* general = RTSCasts::GetGeneralUnit(order.object.Get());
            if (!terrain || !general) return KindRefuse(m_unit, order, "no general to join"), true;
            if (auto* transport = RTSCasts::GetTransportVehicleUnit(&m_unit)) {
                // A truck brings its passengers and its gun under the general too.
                transport->AssignToGeneral(general);
                return true;
            }
            // The action reads the general from the top goal: a goal beside the stack carries it.
            Goal carrierGoal(Goal::NO_GOAL);
            carrierGoal.object = order.object;
            carrierGoal.parallel = true;
            PushGoal(carrierGoal);
            const bool assigned = terrain->AssignToGeneral();
            PopGoal();
            if (!assigned) KindRefuse(m_unit, order, "the general did not take it");
            return true;
        }
        case Order::REMOVE_ASSIGNED_UNITS:
            if (C_RTSGeneralUnit* general = RTSCasts::GetGeneralUnit(&m_unit))
                general->ReleaseAll();
            else
                KindRefuse(m_unit, order, "not a general");
            return true;
        default:
            return false;
    }
    while (!m_goals.empty()) PopGoal();
    m_mineRoute.clear();
    m_mineRouteGoal = Goal::NONE;
    m_interactionApproaches = 0;
    Goal goal = KindGoalOf(goalType, order);
    // An aircraft's attack names its weapon, so that ending the attack frees it.
    if (air && Goal::IsAttackGoal(goalType) && goal.number == kNoNumber) goal.number = 0.0f;
    PushGoal(goal);
    return true;
}

// ---- Starting the goals

void BasicUnitAIModel::StartKindGoals() {
    // Each start may push one helper goal, which starts in turn; the bound keeps a fault finite.
    for (int guard = 0; guard < 4 && !m_goals.empty(); ++guard) {
        Goal& top = m_goals.back();
        if (top.started || !KindNeedsStart(m_unit, top)) return;
        top.started = true;
        StartKindGoal(top);
    }
}

void BasicUnitAIModel::StartKindGoal(Goal& goal) {
    // Pushing a helper invalidates the reference: read what is needed first.
    const Goal g = goal;
    C_RTSAirUnit* air = KindAir(m_unit);
    switch (g.type) {
        case Goal::TAKE_OFF:
            if (!air || air->IsInMap()) {
                PopAndResume();
                return;
            }
            air->TakeOff();
            return;
        case Goal::DROP_PARATROOPERS:
            if (!air) break;
            if (!g.HasPosition()) {
                // Nowhere to drop: the action reports the failure, whose event ends the goal.
                air->DropParatroopers();
                return;
            }
            // Nobody aboard: nothing to fly for.
            if (air->GetParatrooperCount() == 0) break;
            if (TakeOffFirst()) return;
            air->DropParatroopers();
            return;
        case Goal::GOTO_POS:
        case Goal::ATTACK_POS:
        case Goal::ATTACK_UNIT:
            if (!air) break;
            if (TakeOffFirst()) return;
            if (g.type == Goal::ATTACK_UNIT) {
                m_unit.AttackUnit(g);
            } else if (g.type == Goal::ATTACK_POS && (air->GetUnitType() == UNIT_TYPE_BOMBER_LEVEL ||
                                                      air->GetUnitType() == UNIT_TYPE_BOMBER_TACTICAL)) {
                m_unit.AttackPos(g);
            } else {
                // A fighter sent at a point flies there and takes on what it meets.
                vector3<float> point = g.pos3D;
                const float ground = C_Mapa::GetInstancePtr()->GetTerrainHeight(point.x, point.z);
                point.y = std::fmax(point.y, ground + kAirFlightHeight);
                air->SetTargetPoint(point);
                air->FlyToTarget();
            }
            return;
        case Goal::LOAD_CANNON:
            if (auto* carrier = dynamic_cast<C_RTSCarrierVehicleUnit*>(&m_unit)) carrier->LoadCannon();
            return;
        case Goal::UNLOAD_CANNON:
        case Goal::LAY_MINE:
        case Goal::SWEEP_MINE: {
            const float near = g.type == Goal::UNLOAD_CANNON ? kUnloadWalkDistance : kMineWalkDistance;
            // The flag marks the walk as done: after it the action runs where the unit stands.
            if (g.HasPosition() && !g.boolean && KindFlatDistance(m_unit.GetPositionVector(), g.pos3D) >= near) {
                goal.boolean = true;
                if (!PushWalk(g.pos3D)) EndKindGoal();
                return;
            }
            if (auto* carrier = dynamic_cast<C_RTSCarrierVehicleUnit*>(&m_unit)) {
                carrier->UnloadCannon();
            } else if (auto* engineer = dynamic_cast<C_RTSEngineerUnit*>(&m_unit)) {
                if (g.type == Goal::LAY_MINE)
                    engineer->LayMine();
                else
                    engineer->SweepMine();
            } else {
                break;
            }
            return;
        }
        case Goal::GET_OFF_UNITS:
            if (auto* transport = RTSCasts::GetTransportVehicleUnit(&m_unit)) {
                m_unit.StopMovement();
                transport->GetOffUnits();
                // Nobody aboard: nothing will report, the order is done.
                if (transport->GetSeats().GetPassengerCount() == 0) EndKindGoal();
                return;
            }
            break;
        case Goal::GET_ON_TRANSPORT:
            if (auto* soldier = RTSCasts::GetInfantryUnit(&m_unit)) {
                // The number marks the boarding as begun; until then he walks to the truck.
                goal.number = kNoNumber;
                soldier->StartApproachInteraction();
                return;
            }
            break;
        case Goal::GET_OFF_TRANSPORT:
            if (auto* soldier = RTSCasts::GetInfantryUnit(&m_unit)) {
                soldier->GetOffTransport();
                return;
            }
            break;
        case Goal::SUPPLY_UNIT:
            if (auto* truck = dynamic_cast<C_RTSSupplyVehicleUnit*>(&m_unit)) {
                truck->SupplyUnit();
                return;
            }
            break;
        case Goal::HEAL_UNIT:
            if (auto* medic = dynamic_cast<C_RTSMedicalUnit*>(&m_unit)) {
                medic->HealUnit();
                return;
            }
            break;
        case Goal::REPAIR_UNIT:
            if (auto* engineer = dynamic_cast<C_RTSEngineerUnit*>(&m_unit)) {
                engineer->RepairUnit();
                return;
            }
            break;
        default:
            return;
    }
    // No action of this kind carries the goal out.
    EndKindGoal();
}

// ---- Per step

bool BasicUnitAIModel::FinishKindGoals() {
    if (m_goals.empty()) return false;
    Goal& top = m_goals.back();
    const bool under = m_goals.size() >= 2 && KindNeedsStart(m_unit, m_goals[m_goals.size() - 2]);
    if (under && KindIsHelperGoal(top)) {
        // The take-off ends with its event; a walk or approach when the unit stops.
        if (top.type != Goal::TAKE_OFF && !m_unit.IsOnTheMove()) PopAndResume();
        return true;
    }
    if (!top.started) return false;
    if (KindIsAirGoal(m_unit, top)) {
        const C_RTSAirUnit* air = KindAir(m_unit);
        if (air && !air->IsInMap()) {
            // Landed or parked meanwhile: the flight is over.
            PopGoal();
        } else if (air && top.type != Goal::ATTACK_UNIT && air->GetUnitType() == UNIT_TYPE_FIGHTER &&
                   KindFlatDistance(air->GetPositionVector(), top.pos3D) < kAirArrivalDistance) {
            PopGoal();
        } else if (air && top.type == Goal::GOTO_POS &&
                   KindFlatDistance(air->GetPositionVector(), top.pos3D) < kAirArrivalDistance) {
            PopGoal();
        } else if (top.type == Goal::ATTACK_UNIT) {
            // The generic end of an attack: its target is gone.
            return false;
        }
        return true;
    }
    if (top.type == Goal::GET_ON_TRANSPORT && top.number == kNoNumber && !m_unit.IsOnTheMove()) {
        top.number = 1.0f;
        if (auto* soldier = RTSCasts::GetInfantryUnit(&m_unit)) soldier->GetOnTransport();
        return true;
    }
    return KindIsActionGoal(top.type);
}

bool BasicUnitAIModel::HandleKindEvent(const Event& event) {
    if (m_goals.empty()) return false;
    // The kind's goal the event may be about: the top one, or the one beneath its helper.
    std::size_t k = m_goals.size() - 1;
    if (k >= 1 && KindIsHelperGoal(m_goals[k]) && KindNeedsStart(m_unit, m_goals[k - 1])) --k;
    const std::int32_t type = m_goals[k].type;
    const bool helperOnTop = k + 1 < m_goals.size();
    const auto endsWith = [&](std::int32_t goalType) {
        if (type != goalType) return false;
        EndKindGoal();
        return true;
    };
    switch (event.type) {
        case Event::TAKEN_OFF:
            if (m_goals.back().type != Goal::TAKE_OFF) return false;
            PopAndResume();
            return true;
        case Event::PARATROOPERS_DROPPED:
            return endsWith(Goal::DROP_PARATROOPERS);
        case Event::BOMBING_FINISHED:
        case Event::LANDED:
            if (type == Goal::DROP_PARATROOPERS || KindIsAirGoal(m_unit, m_goals[k])) {
                EndKindGoal();
                return true;
            }
            return false;
        case Event::CANNON_LOADED:
            return endsWith(Goal::LOAD_CANNON);
        case Event::CANNON_UNLOADED: {
            if (!endsWith(Goal::UNLOAD_CANNON)) return false;
            // The carrier drives on a little to leave the gun room to deploy.
            if (m_goals.empty() && event.pos3D != kNoPosition) PushWalk(event.pos3D);
            return true;
        }
        case Event::UNITS_GOT_OFF:
            return endsWith(Goal::GET_OFF_UNITS);
        case Event::ON_TRANSPORT:
            return endsWith(Goal::GET_ON_TRANSPORT);
        case Event::OFF_TRANSPORT: {
            if (!endsWith(Goal::GET_OFF_TRANSPORT)) return false;
            // Down from the truck he steps away from it, out of the way of the next one.
            if (m_goals.empty() && event.pos3D != kNoPosition) PushWalk(event.pos3D);
            return true;
        }
        case Event::CANT_GET_OFF_TRANSPORT:
            return endsWith(Goal::GET_OFF_TRANSPORT);
        case Event::MINE_LAID:
            return endsWith(Goal::LAY_MINE);
        case Event::MINE_SWEPT:
            return endsWith(Goal::SWEEP_MINE);
        case Event::FINISHED_INTERACTION:
            // The interactions' end, and the failure the towing and riding actions report.
            if (!KindIsInteractionGoal(type) && type != Goal::UNLOAD_CANNON && type != Goal::GET_ON_TRANSPORT &&
                type != Goal::GET_OFF_TRANSPORT)
                return false;
            EndKindGoal();
            return true;
        case Event::INTERACTION_OUT_OF_RANGE:
            if (helperOnTop) return KindIsActionGoal(type);
            if (type == Goal::GET_ON_TRANSPORT && m_goals.back().number != kNoNumber) {
                if (++m_interactionApproaches > kMaxInteractionApproaches) {
                    EndKindGoal();
                } else if (auto* soldier = RTSCasts::GetInfantryUnit(&m_unit)) {
                    m_goals.back().number = kNoNumber;
                    soldier->StartApproachInteraction();
                }
                return true;
            }
            if (!KindIsInteractionGoal(type) || !m_goals.back().started) return false;
            if (++m_interactionApproaches > kMaxInteractionApproaches || !PushInteractionApproach()) EndKindGoal();
            return true;
        case Event::NO_PATH:
        case Event::CANT_ENTER_BUILDING:
            if (helperOnTop || type == Goal::GET_ON_TRANSPORT) {
                EndKindGoal();
                return true;
            }
            return false;
        default:
            return false;
    }
}

// ---- Idle carers

bool BasicUnitAIModel::CareForNearest() {
    const std::uint32_t now = BattleNow();
    if (static_cast<std::int32_t>(now - m_nextCareTime) < 0) return false;
    C_RTSBaseUnit* patient = nullptr;
    std::int32_t goalType = Goal::NONE;
    if (const auto* medic = dynamic_cast<const C_RTSMedicalUnit*>(&m_unit)) {
        patient = medic->GetUnitForInteraction();
        goalType = Goal::HEAL_UNIT;
    } else if (const auto* engineer = dynamic_cast<const C_RTSEngineerUnit*>(&m_unit)) {
        patient = engineer->GetUnitForInteraction();
        goalType = Goal::REPAIR_UNIT;
    } else if (const auto* truck = dynamic_cast<const C_RTSSupplyVehicleUnit*>(&m_unit)) {
        patient = truck->GetUnitForInteraction();
        goalType = Goal::SUPPLY_UNIT;
    } else {
        return false;
    }
    m_nextCareTime = now + kCareSearchMs;
    if (!patient) return false;
    Goal goal(goalType);
    goal.object = RTSObjectHandle(patient);
    m_interactionApproaches = 0;
    PushGoal(goal);
    StartKindGoals();
    return true;
}

}  // namespace AI
