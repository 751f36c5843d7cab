/*
 * Hands a group's order down to its units and, on a script's request, pairs foot units and guns
 * with carriers before the journey. Everything done to a single unit goes through the installed
 * IGroupUnits, and the owner is read through IGroupView, so an installation has to come before any
 * order can arrive. Pairing runs in two passes: Collect lists passengers and carriers, then each
 * passenger is booked on a carrier and the carriers get orders from the bookings. The formation
 * and compound models override SendOrderToUnits, so sending the head order follows their own
 * routes. The army model bypasses the scripted cycle and wraps each planner step in its globals
 * and resource set.
 */
#include "Rts/Ai/GroupAIModels.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include <luabind/luabind.hpp>

#include "Rts/Ai/AIConstants.h"
#include "Rts/Ai/EventFilters.h"
#include "Rts/BaseUnit.h"
#include "Services/Log.h"

namespace AI {

namespace {

constexpr const char* kSource = "Rts\\Ai\\GroupAIModels";
// Not owned, and null until Install is called; the code below tests it before use or relies on
// Collect having done so.
IGroupUnits* g_units = nullptr;

float Distance(const vector3<float>& a, const vector3<float>& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Leaves out the square root: enough for CombineUnits, which only compares distances.
// CombineGoToPos divides by speed and needs real metres.
float SquaredDistance(const vector3<float>& a, const vector3<float>& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// The order's point, or the unit's own place when it has no current order.
vector3<float> OrderPoint(const IGroupUnits& units, const C_RTSBaseUnit* unit) {
    const Order* order = units.GetCurrentOrder(unit);
    return order ? order->pos3D : units.GetPos(unit);
}

// The template every combination order is made from.
Order CombinationTemplate(std::int32_t maxDelay) {
    // With pushFront set, the order given last is the first carried out, so the combination code
    // gives each sequence in reverse. The one template is reused for all units, so fields set for
    // one order have to be reset before the next.
    Order order(Order::NO_ORDER);
    order.maxDelay = maxDelay;
    order.enqueue = true;
    order.pushFront = true;
    return order;
}

// Tests the bookings in the CarrierInfo, not the live unit, so passengers booked earlier in the
// same run count. Class 0 needs a free place, class 1 needs a carrier with no gun booked or in
// tow; another class is never eligible.
bool Eligible(const IGroupUnits& units, const C_RTSBaseUnit* passenger, const ScriptedUnitGroupAIModel::CarrierInfo& c) {
    const bool infantry = units.GetUnitClass(passenger) == 0;
    return (infantry && c.freePlaces > 0) || (units.GetUnitClass(passenger) == 1 && c.carriedGun == nullptr);
}

// Seats booked in this run: the places free on the unit now minus those left in the record. With
// capacity 10 and 4 on board, 6 are free; after three bookings freePlaces is 3, so the result is
// 3. A carrier that is no transport gives 0.
std::int32_t SeatsTaken(const IGroupUnits& units, const ScriptedUnitGroupAIModel::CarrierInfo& c) {
    if (!units.IsTransport(c.carrier)) return 0;
    const auto free = static_cast<std::int16_t>(units.GetCapacity(c.carrier) - units.GetUnitsOnBoard(c.carrier));
    return free - c.freePlaces;
}

}  // namespace

IGroupUnits* GroupUnits::Get() { return g_units; }
void GroupUnits::Install(IGroupUnits* units) { g_units = units; }

// ---- Unit group

ScriptedUnitGroupAIModel::ScriptedUnitGroupAIModel(IGroupView& group)
    : ScriptedUnitGroupAIModel("UnitGroupTable", group) {}

// The table name picks the script table, which is how the formation model differs here. The group
// is held by reference and has to outlive the model.
ScriptedUnitGroupAIModel::ScriptedUnitGroupAIModel(std::string tableName, IGroupView& group)
    : AIModel(std::move(tableName)), m_group(group) {}

bool ScriptedUnitGroupAIModel::AcceptsPostedEvent(const Event& /*event*/) const { return true; }
bool ScriptedUnitGroupAIModel::AcceptsQueuedEvent(const Event& /*event*/) const { return true; }

void ScriptedUnitGroupAIModel::SetGroupGlobals(const char* ownerName, bool set) {
    SetModelGlobal(set ? this : nullptr);
    SetLightGlobal(ownerName, set ? m_group.GetScriptObject() : nullptr);
}

void ScriptedUnitGroupAIModel::SetOwnerGlobals(bool set) { SetGroupGlobals("group", set); }

// A goal that did not come from an order, or one pushed while the queue is empty, keeps the values
// it arrived with.
void ScriptedUnitGroupAIModel::PrepareGoal(Goal& goal) {
    const Order* head = GetFrontOrder();
    if (!goal.fromOrder || head == nullptr) return;
    goal.pos3D = head->pos3D;
    goal.object = head->object;
    goal.number = head->number;
    goal.boolean = head->boolean;
}

// Without unit services the order is logged and dropped. The unit itself is not tested here; the
// callers skip null entries first.
void ScriptedUnitGroupAIModel::GiveOrder(C_RTSBaseUnit* unit, const Order& order) {
    IGroupUnits* units = GroupUnits::Get();
    if (!units) {
        ZR_LOG_SRC(LOG_LEVEL_ERROR, kSource, "AI::ScriptedUnitGroupAIModel::GiveOrder",
                   "No unit services: order %s not given", OrderTypeToText(order.type));
        return;
    }
    units->SetOrder(unit, order);
}

// Member groups take the order through their own intake, units get it directly. Only GET_OFF_UNITS
// goes down through a general into the command group, and the recursion relies on those groups
// forming a tree.
void ScriptedUnitGroupAIModel::SendToGroupTree(IGroupView& group, const Order& order) {
    for (IGroupView* member : group.GetMemberGroups())
        if (member) member->TakeOrder(order);
    IGroupUnits* units = GroupUnits::Get();
    for (C_RTSBaseUnit* unit : group.GetUnits()) {
        if (!unit) continue;
        GiveOrder(unit, order);
        if (order.type != Order::GET_OFF_UNITS || !units) continue;
        if (IGroupView* command = units->GetGeneralGroup(unit)) SendToGroupTree(*command, order);
    }
}

// Covers the group's own units only. Member groups and the separate list of generals are added by
// the compound overrides.
void ScriptedUnitGroupAIModel::SendOrderToUnits(const Order& order) {
    IGroupUnits* units = GroupUnits::Get();
    for (C_RTSBaseUnit* unit : m_group.GetUnits()) {
        if (!unit) continue;
        GiveOrder(unit, order);
        if (order.type != Order::GET_OFF_UNITS || !units) continue;
        if (IGroupView* command = units->GetGeneralGroup(unit)) SendToGroupTree(*command, order);
    }
}

void ScriptedUnitGroupAIModel::SendHeadOrderToUnits() {
    const Order* head = GetFrontOrder();
    if (!head) return;
    // Works on a copy, so the order at the head of the group's queue keeps its own delay and
    // started flag.
    Order order = *head;
    order.maxDelay = m_group.GetMaxDelay();
    order.started = false;
    // A virtual call: a formation sends by level and a compound group also reaches its members.
    SendOrderToUnits(order);
}

// Rebuilds both lists from the present state of the units. A true result also means that unit
// services are installed, which is why the callers dereference GroupUnits::Get() without a test.
bool ScriptedUnitGroupAIModel::Collect() {
    m_passengers.clear();
    m_carriers.clear();
    IGroupUnits* units = GroupUnits::Get();
    if (!units) return false;
    for (C_RTSBaseUnit* unit : m_group.GetUnits()) {
        if (!unit || !units->WasAutonomousBeforeOrder(unit)) continue;
        const std::int32_t state = units->GetUnitState(unit);
        if ((units->IsInfantry(unit) && state != 8) || (units->IsStaticGun(unit) && state != 11))
            m_passengers.push_back(unit);
        const bool transport = units->IsTransport(unit);
        // A carrier qualifies with its tow free or with a transport's load different from its
        // capacity. A full transport without a gun is therefore listed with 0 places and can still
        // take a gun; one already towing can take infantry only.
        if ((units->IsTransportOrSupply(unit) && !units->GetTowedGun(unit)) ||
            (transport && units->GetUnitsOnBoard(unit) != units->GetCapacity(unit))) {
            CarrierInfo info;
            info.carrier = unit;
            info.carriedGun = units->GetTowedGun(unit);
            // Taken now, before combination orders are given to the carrier, so that it is the
            // point the carrier was heading for.
            info.orderPosition = OrderPoint(*units, unit);
            info.freePlaces =
                transport ? static_cast<std::int16_t>(units->GetCapacity(unit) - units->GetUnitsOnBoard(unit)) : 0;
            m_carriers.push_back(info);
        }
    }
    return !m_passengers.empty() && !m_carriers.empty();
}

void ScriptedUnitGroupAIModel::CombineGoToPos() {
    // Without a group order there is no destination to weigh the ways against.
    const Order* head = GetFrontOrder();
    if (!head) {
        // Emptied so that the pairing of an earlier call does not stay visible through the getters
        // and the saved form.
        m_passengers.clear();
        m_carriers.clear();
        return;
    }
    const vector3<float> destination = head->pos3D;
    if (!Collect()) return;
    const IGroupUnits& units = *GroupUnits::Get();
    const float multiplier = RTSAIConstants().UNIT_VS_TRANSPORT_TIME_MULTIPLIER;
    Order order = CombinationTemplate(m_group.GetMaxDelay());

    for (C_RTSBaseUnit* passenger : m_passengers) {
        const vector3<float> at = units.GetPos(passenger);
        const float speed = units.GetMaxSpeed(passenger);
        const bool infantry = units.GetUnitClass(passenger) == 0;
        const float direct = Distance(at, destination) / speed;
        CarrierInfo* choice = nullptr;
        float best = std::numeric_limits<float>::max();
        for (CarrierInfo& c : m_carriers) {
            if (!Eligible(units, passenger, c)) continue;
            // Time by carrier: the passenger's way to it, then the carrier's drive to its order
            // point. For 20 m at 2 m/s and 300 m at 10 m/s that is 10 + 30 = 40 seconds.
            float total = Distance(units.GetPos(c.carrier), at) / speed +
                          Distance(units.GetPos(c.carrier), c.orderPosition) / units.GetMaxSpeed(c.carrier);
            // Infantry still walks from the drop point to its own order point; 10 m at 2 m/s adds
            // 5 seconds. A gun has no such leg, since its carrier is sent to the gun's own point.
            if (infantry) total += Distance(OrderPoint(units, passenger), c.orderPosition) / speed;
            // The carrier has to win by the multiplier, not merely be quicker. If it were 1.5, a
            // total of 45 seconds would need a direct walk longer than 67.5. On equal totals the
            // earlier carrier in the list stays chosen.
            if (direct > multiplier * total && total < best) {
                best = total;
                choice = &c;
            }
        }
        // No carrier pays off, so the passenger keeps its present orders and makes its own way.
        if (!choice) continue;
        if (infantry) {
            // Given in reverse: the soldier first gets on, then waits until GET_OFF_TRANSPORT is
            // completed, and then resumes the orders already queued. The number field carries the
            // awaited order type.
            order.type = Order::WAIT_FOR_COMPLETED_ORDER;
            order.number = static_cast<float>(Order::GET_OFF_TRANSPORT);
            GiveOrder(passenger, order);
            // The order object is reused, so the awaited type must not travel on in the next
            // order.
            order.number = kNoNumber;
            order.type = Order::GET_ON_TRANSPORT;
            order.object = RTSObjectHandle(choice->carrier);
            GiveOrder(passenger, order);
            // Books the seat at once; at 0 Eligible turns further infantry away from this carrier.
            --choice->freePlaces;
        } else {
            // Only booked here. The gun's orders are given in the carrier loop, together with the
            // carrier's matching ones.
            choice->carriedGun = passenger;
        }
    }

    // Runs after all bookings, because the seat counts have to be final. Read back to front, a
    // carrier with a gun and passengers picks up the units, loads the gun, drives to the gun's
    // order point, lets the units off and unloads the gun.
    for (const CarrierInfo& c : m_carriers) {
        C_RTSBaseUnit* carrier = c.carrier;
        // A gun already in tow was copied into carriedGun by Collect; it needs no loading, so it
        // counts as none here.
        C_RTSBaseUnit* gun = units.GetTowedGun(carrier) ? nullptr : c.carriedGun;
        const std::int32_t taken = SeatsTaken(units, c);
        if (gun) {
            order.type = Order::UNLOAD_CANNON;
            GiveOrder(carrier, order);
        }
        if (taken > 0) {
            order.type = Order::GET_OFF_UNITS;
            // Without a new gun no GOTO_POS is added, so getting off goes behind the carrier's
            // existing orders and happens after its own drive. With a gun it goes in front, to
            // follow the GOTO_POS given next.
            order.pushFront = gun != nullptr;
            GiveOrder(carrier, order);
            // Back to the template's value, which the remaining orders and the next carriers
            // depend on.
            order.pushFront = true;
        }
        if (gun) {
            order.type = Order::GOTO_POS;
            // Read before the gun receives its WAIT_FOR_EVENT below, so this is still the gun's
            // own destination.
            order.pos3D = OrderPoint(units, gun);
            GiveOrder(carrier, order);
            order.type = Order::LOAD_CANNON;
            order.object = RTSObjectHandle(gun);
            GiveOrder(carrier, order);
            // Holds the gun's own orders back until it has been unloaded; the number field names
            // the awaited event.
            order.type = Order::WAIT_FOR_EVENT;
            order.number = static_cast<float>(Event::CANNON_UNLOADED);
            GiveOrder(gun, order);
            order.number = kNoNumber;
        }
        // Given last and so carried out first: the booked passengers board before the carrier does
        // anything else. The number is how many to wait for.
        if (taken > 0) {
            order.type = Order::PICK_UP_UNITS;
            order.number = static_cast<float>(taken);
            GiveOrder(carrier, order);
            order.number = kNoNumber;
        }
    }
}

// Pairs by distance alone and gives no order to get off or unload. Passengers choose in list
// order, so an earlier one can take the last seat even if a later one stands closer.
void ScriptedUnitGroupAIModel::CombineUnits() {
    if (!Collect()) return;
    const IGroupUnits& units = *GroupUnits::Get();
    Order order = CombinationTemplate(m_group.GetMaxDelay());
    for (C_RTSBaseUnit* passenger : m_passengers) {
        const vector3<float> at = units.GetPos(passenger);
        CarrierInfo* nearest = nullptr;
        float best = std::numeric_limits<float>::max();
        for (CarrierInfo& c : m_carriers) {
            if (!Eligible(units, passenger, c)) continue;
            const float d = SquaredDistance(units.GetPos(c.carrier), at);
            // Strictly less, so of two equally near carriers the first in the list wins.
            if (d < best) {
                best = d;
                nearest = &c;
            }
        }
        if (!nearest) continue;
        if (units.GetUnitClass(passenger) == 0) {
            order.type = Order::GET_ON_TRANSPORT;
            order.object = RTSObjectHandle(nearest->carrier);
            GiveOrder(passenger, order);
            --nearest->freePlaces;
        } else {
            nearest->carriedGun = passenger;
        }
    }
    for (const CarrierInfo& c : m_carriers) {
        if (!units.GetTowedGun(c.carrier) && c.carriedGun) {
            order.type = Order::LOAD_CANNON;
            order.object = RTSObjectHandle(c.carriedGun);
            GiveOrder(c.carrier, order);
        }
        const std::int32_t taken = SeatsTaken(units, c);
        // Given after LOAD_CANNON and thus ahead of it in the queue: passengers board first, then
        // the gun is loaded.
        if (taken != 0) {
            order.type = Order::PICK_UP_UNITS;
            order.number = static_cast<float>(taken);
            GiveOrder(c.carrier, order);
            order.number = kNoNumber;
        }
    }
}

// ---- Formation

FormationAIModel::FormationAIModel(IGroupView& formation) : ScriptedUnitGroupAIModel("FormationTable", formation) {}

void FormationAIModel::Init() { SetStance(STANCE_OFFENSIVE); }

bool FormationAIModel::AcceptsPostedEvent(const Event& event) const { return FormationEventAccepted(event.type); }
bool FormationAIModel::AcceptsQueuedEvent(const Event& event) const { return FormationEventAccepted(event.type); }

void FormationAIModel::SetOwnerGlobals(bool set) { SetGroupGlobals("formation", set); }

// The time-out event is posted before the base update, so it is already there when that runs. The
// popped-goal flag is cleared after it, so a pop reads true until the end of the update, and one
// made between updates lasts through the next.
void FormationAIModel::Update(bool onlyQueues) {
    const std::uint32_t now = Now();
    const auto interval = static_cast<std::uint32_t>(RTSAIConstants().FORMATION_STATE_TIME_OUT_INTERVAL);
    // Unsigned subtraction stays right when the clock wraps: from 4294967000 to 200 gives 496. The
    // last time moves only when the event is posted, so after a long quiet spell the first enemy
    // in range triggers it at once.
    if (now - m_lastStateTimeOutTime > interval && GetGroup().HasEnemyInRange()) {
        PostEvent(Event(Event::FORMATION_STATE_TIME_OUT, nullptr));
        m_lastStateTimeOutTime = now;
    }
    AIModel::Update(onlyQueues);
    m_poppedGoalInThisUpdate = false;
}

// Replaces the base version altogether: units without a level or inactive get nothing, and
// GET_OFF_UNITS is not passed to command groups. The level is ignored under LEVEL_ALL.
void FormationAIModel::SendOrderToUnits(const Order& order) { SendOrderByLevel(order, LEVEL_ALL, -1); }

void FormationAIModel::SendOrderByLevel(const Order& order, LevelMode mode, std::int32_t level) {
    // A negative level becomes a huge number: -1 turns into 4294967295, which no unit's level
    // reaches. LEVEL_THIS and LEVEL_FROM then pass no unit, LEVEL_ALL_BUT passes each active unit
    // with a level.
    const auto wanted = static_cast<std::uint32_t>(level);
    for (C_RTSBaseUnit* unit : GetGroup().GetUnits()) {
        if (!unit) continue;
        const std::int32_t own = GetGroup().GetLevel(unit);
        if (own < 0 || !GetGroup().IsActiveUnit(unit)) continue;
        const auto index = static_cast<std::uint32_t>(own);
        const bool passes = mode == LEVEL_ALL || (mode == LEVEL_THIS && index == wanted) ||
                            (mode == LEVEL_ALL_BUT && index != wanted) || (mode == LEVEL_FROM && index >= wanted);
        if (passes) GiveOrder(unit, order);
    }
}

void FormationAIModel::SendEventFromLevel(const Event& event, std::int32_t level) {
    IGroupUnits* units = GroupUnits::Get();
    if (!units) return;
    for (C_RTSBaseUnit* unit : GetGroup().GetUnits()) {
        if (!unit) continue;
        const std::int32_t own = GetGroup().GetLevel(unit);
        // The same unsigned comparison: units without a level are skipped first, and a negative
        // level reaches nobody.
        if (own < 0 || static_cast<std::uint32_t>(own) < static_cast<std::uint32_t>(level)) continue;
        units->PostEvent(unit, event);
    }
}

void FormationAIModel::ScriptPopGoal() {
    // Set before the pop, so the flag already reads true for whatever the pop sets off.
    m_poppedGoalInThisUpdate = true;
    PopGoal();
}

bool FormationAIModel::AcceptEvent(std::int32_t eventType) {
    // Valid types run from 0 to EVENT_TYPE_COUNT - 1; others leave the shared filter untouched.
    if (eventType < 0 || eventType >= Event::EVENT_TYPE_COUNT) {
        ZR_LOG_SRC(LOG_LEVEL_ERROR, kSource, "AI::FormationAIModel::AcceptEvent", "Event type %d out of range",
                   eventType);
        return false;
    }
    SetFormationEventAccepted(eventType, true);
    return true;
}

bool FormationAIModel::DenyEvent(std::int32_t eventType) {
    if (eventType < 0 || eventType >= Event::EVENT_TYPE_COUNT) {
        ZR_LOG_SRC(LOG_LEVEL_ERROR, kSource, "AI::FormationAIModel::DenyEvent", "Event type %d out of range",
                   eventType);
        return false;
    }
    SetFormationEventAccepted(eventType, false);
    return true;
}

// ---- Compound groups

void BaseCompoundGroupAIModel::SendOrderToUnits(const Order& order) {
    // The qualified name calls the base version directly; a plain call would dispatch to the
    // override again and never end.
    ScriptedUnitGroupAIModel::SendOrderToUnits(order);
    for (IGroupView* member : GetGroup().GetMemberGroups())
        if (member) member->TakeOrder(order);
}

// Own units come first, then member groups, then generals. As in the base, a general gets
// GET_OFF_UNITS itself before the command group does.
void CompoundGroupAIModel::SendOrderToUnits(const Order& order) {
    BaseCompoundGroupAIModel::SendOrderToUnits(order);
    IGroupUnits* units = GroupUnits::Get();
    for (C_RTSBaseUnit* general : GetGroup().GetGenerals()) {
        if (!general) continue;
        GiveOrder(general, order);
        if (order.type != Order::GET_OFF_UNITS || !units) continue;
        if (IGroupView* command = units->GetGeneralGroup(general)) SendToGroupTree(*command, order);
    }
}

// ---- Army

ArmyAIModel::ArmyAIModel(void* army, std::int32_t nation, std::unique_ptr<IArmyPlanner> planner,
                         IArmyWorldState* worldState)
    : AIModel(std::string()), m_army(army), m_planner(std::move(planner)), m_worldState(worldState), m_nation(nation) {
    // A planner that cannot read its description is the planner's business.
    if (m_planner) m_planner->Load(kPlannerFile);
    // May come back null while the nation has no entry yet; Update then asks again.
    if (m_worldState) m_resourceSet = m_worldState->AddResourceSet(nation);
}

// The planner is destroyed here, after Clear and before the base class goes. The resource set is
// left alone, as the world state keeps it.
ArmyAIModel::~ArmyAIModel() {
    Clear();
    m_planner.reset();
}

// Update never runs the base cycle that works through the queues, so events are refused both on
// posting and on queueing.
bool ArmyAIModel::AcceptsPostedEvent(const Event& /*event*/) const { return false; }
bool ArmyAIModel::AcceptsQueuedEvent(const Event& /*event*/) const { return false; }

void ArmyAIModel::SetOwnerGlobals(bool set) {
    if (set) {
        SetLightGlobal("army", m_army);
        SetModelGlobal(this);
    } else {
        SetModelGlobal(nullptr);
        SetLightGlobal("army", nullptr);
    }
}

void ArmyAIModel::Update(bool /*onlyQueues*/) {
    // The army is made before the world state has its entry: its pool is taken at the first step
    // that finds one.
    if (m_worldState && !m_resourceSet) m_resourceSet = m_worldState->AddResourceSet(m_nation);
    // From here to the matching call at the end, the globals and the current resource set belong
    // to this army. Both are reset before returning, so the next army's step does not start with
    // them.
    SetOwnerGlobals(true);
    if (m_worldState) m_worldState->SetCurrentResourceSet(m_resourceSet);
    if (m_planner) m_planner->Update(Now());
    // The units the plan asked for are shared out from the army's set, and the plan sees them.
    for (int pass = 0; m_worldState && m_planner && pass < kMaxRequestPasses && m_worldState->HasPendingResourceRequests();
         ++pass) {
        // Each pass serves the open requests, then lets the plan react, which may file new ones.
        // With a limit of 8 passes the planner steps at most 9 times per update.
        m_worldState->ProcessResourceRequests(m_resourceSet);
        m_planner->Update(Now());
    }
    if (m_worldState) m_worldState->SetCurrentResourceSet(nullptr);
    SetOwnerGlobals(false);
}

// ---- Script classes

namespace {

void GroupSendOrder(ScriptedUnitGroupAIModel& model, const Order& order) { model.SendOrderToUnits(order); }
void FormationSendToLevel(FormationAIModel& m, const Order& o, int level) {
    m.SendOrderByLevel(o, FormationAIModel::LEVEL_THIS, level);
}
void FormationSendExceptToLevel(FormationAIModel& m, const Order& o, int level) {
    m.SendOrderByLevel(o, FormationAIModel::LEVEL_ALL_BUT, level);
}
void FormationSendFromLevel(FormationAIModel& m, const Order& o, int level) {
    m.SendOrderByLevel(o, FormationAIModel::LEVEL_FROM, level);
}
// Turns the false result into an exception, which luabind passes to the calling script as a Lua
// error.
void FormationAccept(int type) {
    if (!FormationAIModel::AcceptEvent(type)) throw std::out_of_range("event type out of range");
}
void FormationDeny(int type) {
    if (!FormationAIModel::DenyEvent(type)) throw std::out_of_range("event type out of range");
}
// The filters are the class's; a model's script may ask through itself.
void FormationModelAccept(FormationAIModel&, int type) { FormationAccept(type); }
void FormationModelDeny(FormationAIModel&, int type) { FormationDeny(type); }
int FormationOrderCount(const FormationAIModel& m) { return static_cast<int>(m.GetOrderCount()); }

}  // namespace

// A null state is ignored. AIModel has to be registered with this state beforehand, since luabind
// needs a base class before the classes derived from it; for the same reason the unit-group class
// stands ahead of the formation class.
void RegisterGroupAIModelScriptBindings(lua_State* state) {
    if (state == nullptr) return;
    using luabind::class_;
    // SendOrderToUnits has two overloads for scripts: without an argument it sends the group's
    // head order, with an order it sends that one. AcceptEvent and DenyEvent can be called on a
    // model or on the class, with the same effect.
    luabind::module(state)[(
        class_<ScriptedUnitGroupAIModel, AIModel>("UnitGroupAIModel")
            .def("SendOrderToUnits", &ScriptedUnitGroupAIModel::SendHeadOrderToUnits)
            .def("SendOrderToUnits", &GroupSendOrder)
            .def("CombineGoToPos", &ScriptedUnitGroupAIModel::CombineGoToPos)
            .def("CombineUnits", &ScriptedUnitGroupAIModel::CombineUnits),
        class_<FormationAIModel, ScriptedUnitGroupAIModel>("FormationAIModel")
            .def("PopGoal", &FormationAIModel::ScriptPopGoal)
            .def("GetUnitsMoving", &FormationAIModel::GetUnitsMoving)
            .def("DecUnitsMoving", &FormationAIModel::DecUnitsMoving)
            .def("SetAllUnitsMoving", &FormationAIModel::SetAllUnitsMoving)
            .def("ClearUnitsMoving", &FormationAIModel::ClearUnitsMoving)
            .def("SendOrderToLevel", &FormationSendToLevel)
            .def("SendOrderExceptToLevel", &FormationSendExceptToLevel)
            .def("SendOrderFromLevel", &FormationSendFromLevel)
            .def("SendEventFromLevel", &FormationAIModel::SendEventFromLevel)
            .def("IsStoppedToAttack", &FormationAIModel::IsStoppedToAttack)
            .def("SetStoppedToAttack", &FormationAIModel::SetStoppedToAttack)
            .def("HasPoppedGoalInThisUpdate", &FormationAIModel::HasPoppedGoalInThisUpdate)
            .def("GetOrderCount", &FormationOrderCount)
            .def("AcceptEvent", &FormationModelAccept)
            .def("DenyEvent", &FormationModelDeny)
            .scope[(
                luabind::def("AcceptEvent", &FormationAccept),
                luabind::def("DenyEvent", &FormationDeny)
            )],
        // No members of its own: scripts see an army's model as what it is.
        class_<ArmyAIModel, AIModel>("ArmyAIModel")
  )  ];
}

}  // namespace AI
