/*
 * Keeps a general and his units linked from both sides: each unit stores its general's id, and his
 * command group stores the units, directly or inside formations. Assigning and removing change
 * both sides, post events to both and tell the AI model, and the groups that hold the general are
 * then brought into line. Making or dissolving a formation only moves units within the command
 * group, so their general id stays. Control runs the base unit first, then the formation upkeep,
 * then the timed following.
 */
#include "Rts/GeneralUnit.h"

#include <cmath>

#include "Config/Config.h"
#include "Rts/BattleUnits.h"
#include "Rts/ObjectManager.h"
#include "Rts/Orders.h"
#include "Rts/PathFinder.h"
#include "Rts/UnitAIModel.h"

namespace {

C_RTSBaseUnit* GeneralGroupUnit(int id) {
    return RTSObjectManager::IsCreated() ? RTSObjectManager::GetInstancePtr()->GetUnit(id) : nullptr;
}

void GeneralPostEvent(C_RTSBaseUnit* to, int type, C_RTSBaseUnit* about, const C_RTSBaseUnit* source) {
    if (!to) return;
    AI::Event event(type, source);
    event.object.Set(about);
    to->PostEvent(event);
}

}  // namespace

C_RTSGeneralUnit::C_RTSGeneralUnit() : m_commandGroup(-1, nullptr) {}

C_RTSGeneralUnit::~C_RTSGeneralUnit() = default;

bool C_RTSGeneralUnit::AssignUnit(C_RTSBaseUnit* unit) {
    C_RTSTerrainUnit* terrain = dynamic_cast<C_RTSTerrainUnit*>(unit);
    if (!terrain || unit == this) return false;
    // The old general must let go first, as his RemoveUnit sets the id back to -1. A unit of
    // general 7 taken by general 4 goes 7, -1, 4. An id that names no general any more is cleared
    // directly.
    if (terrain->GetGeneral() >= 0 && terrain->GetGeneral() != GetId()) {
        if (C_RTSGeneralUnit* other = RTSCasts::GetGeneralUnit(GeneralGroupUnit(terrain->GetGeneral())))
            other->RemoveUnit(unit);
        else
            terrain->SetGeneral(-1);
    }
    // A unit that still has a general here is already his, so a repeated assignment posts no
    // second event. A general is refused only at this point, after leaving the one he was under.
    if (terrain->GetGeneral() >= 0 || unit->GetUnitType() == UNIT_TYPE_GENERAL) return false;
    m_commandGroup.RTSUnitGroup::AddUnit(unit);
    terrain->SetGeneral(GetId());
    GeneralPostEvent(this, AI::Event::UNIT_ASSIGNED, unit, unit);
    GeneralPostEvent(unit, AI::Event::UNIT_ASSIGNED, unit, this);
    if (AI::UnitAIModel* model = GetAIModel()) model->OnUnitAssigned(*unit);
    // Comes after the unit was added, because it reads the command group's unit count.
    UpdateHoldingGroups();
    return true;
}

void C_RTSGeneralUnit::AssignUnits(const std::vector<C_RTSBaseUnit*>& units) {
    for (C_RTSBaseUnit* unit : units)
        if (unit != this) AssignUnit(unit);
}

void C_RTSGeneralUnit::RemoveUnit(C_RTSBaseUnit* unit) {
    C_RTSTerrainUnit* terrain = dynamic_cast<C_RTSTerrainUnit*>(unit);
    if (!terrain) return;
    m_commandGroup.RemoveUnit(unit->GetId());
    GeneralPostEvent(this, AI::Event::UNIT_DISASSIGNED, unit, unit);
    GeneralPostEvent(unit, AI::Event::UNIT_DISASSIGNED, unit, this);
    UpdateHoldingGroups();
    // The AI model is told and the id cleared only while the unit still names this general, so a
    // link to another one survives.
    if (terrain->GetGeneral() != GetId()) return;
    if (AI::UnitAIModel* model = GetAIModel()) model->OnUnitDisassigned(*unit);
    terrain->SetGeneral(-1);
}

void C_RTSGeneralUnit::UpdateHoldingGroups() {
    const bool hasUnits = m_commandGroup.GetUnitCount() > 0;
    // A copy: promoting and demoting edit his group list.
    for (RTSUnitGroup* group : std::vector<RTSUnitGroup*>(GetGroups())) {
        auto* compound = dynamic_cast<RTSCompoundGroup*>(group);
        if (!compound) continue;
        // Acts only when his role in the group is out of date, so it can be called after every
        // change of his units.
        if (hasUnits && !compound->HasGeneral(GetId()) && compound->IsMember(GetId()))
            compound->PromoteGeneral(this);
        else if (!hasUnits && compound->HasGeneral(GetId()))
            compound->DemoteGeneral(this);
    }
}

void C_RTSGeneralUnit::ReleaseAll() {
    // Does not go through RemoveUnit: the command group stays whole during the loop and is emptied
    // afterwards, and the holding groups are updated once, with no units left.
    for (int id : m_commandGroup.GetReachableUnits()) {
        C_RTSBaseUnit* unit = GeneralGroupUnit(id);
        C_RTSTerrainUnit* terrain = dynamic_cast<C_RTSTerrainUnit*>(unit);
        if (!terrain) continue;
        GeneralPostEvent(this, AI::Event::UNIT_DISASSIGNED, unit, unit);
        GeneralPostEvent(unit, AI::Event::UNIT_DISASSIGNED, unit, this);
        if (terrain->GetGeneral() == GetId()) {
            if (AI::UnitAIModel* model = GetAIModel()) model->OnUnitDisassigned(*unit);
            terrain->SetGeneral(-1);
        }
        SetUnitOrder(unit, AI::Order(AI::Order::STOP));
    }
    // Formations first: dissolving them hands their units to the command group, which then lets
    // every unit go.
    m_commandGroup.RemoveAllGroups();
    m_commandGroup.RemoveAllUnits();
    m_following = false;
    UpdateHoldingGroups();
}

void C_RTSGeneralUnit::AssignTransport(C_RTSTransportVehicleUnit& transport) {
    AssignUnit(&transport);
    const CRTSTransportSeats& seats = transport.GetSeats();
    for (int seat = CRTSTransportSeats::kFirstPassengerSeat;
         seat < CRTSTransportSeats::kFirstPassengerSeat + seats.GetCapacity(); ++seat) {
        // A seat whose id names no ground unit gives null and is skipped. Passengers under another
        // general stay with him, whereas AssignUnit alone would take them over.
        C_RTSTerrainUnit* passenger = dynamic_cast<C_RTSTerrainUnit*>(GeneralGroupUnit(seats.GetPassenger(seat)));
        if (passenger && passenger != this && passenger->GetGeneral() < 0) AssignUnit(passenger);
    }
}

void C_RTSGeneralUnit::TakeTransportPassengers() {
    if (C_RTSTransportVehicleUnit* transport = RTSCasts::GetTransportVehicleUnit(GeneralGroupUnit(GetTransportId())))
        AssignTransport(*transport);
}

std::shared_ptr<RTSCompoundGroup> C_RTSGeneralUnit::CreateFormation(int formationType, float value,
                                                                    const vector3<float>& direction,
                                                                    const std::vector<int>& units) {
    if (GetUnitCount() < 2 || !GetArmy()) return nullptr;
    auto formation = std::make_shared<RTSCompoundGroup>(-1, GetArmy());
    for (int id : units) {
        if (!m_commandGroup.HasUnit(id)) continue;
        // Taken out of the command group directly, not through the general's RemoveUnit, so the
        // unit keeps its general and no UNIT_DISASSIGNED is posted.
        m_commandGroup.RemoveUnit(id);
        if (C_RTSBaseUnit* unit = GeneralGroupUnit(id)) formation->RTSUnitGroup::AddUnit(unit);
    }
    m_formationType = formationType;
    m_formationValue = value;
    m_formationDirection = direction;
    // The battle AI lays the units out in rows around their centre, facing the direction.
    formation->FormUp(formationType, formation->GetCentre(), direction);
    // The list may have held fewer than two of his units. Such a formation is still returned, but
    // the next KeepCommandGroup dissolves it.
    m_commandGroup.AddGroup(formation);
    return formation;
}

void C_RTSGeneralUnit::Select() {
    if (!StateIsSelectable() || IsSelected()) return;
    C_RTSTerrainUnit::Select();
    for (int id : m_commandGroup.GetReachableUnits())
        if (C_RTSBaseUnit* unit = GeneralGroupUnit(id)) unit->Select();
}

void C_RTSGeneralUnit::Deselect() {
    if (!IsSelected()) return;
    C_RTSTerrainUnit::Deselect();
    for (int id : m_commandGroup.GetReachableUnits())
        if (C_RTSBaseUnit* unit = GeneralGroupUnit(id)) unit->Deselect();
}

int C_RTSGeneralUnit::GetUnitCount() const { return static_cast<int>(m_commandGroup.GetReachableUnits().size()); }

int C_RTSGeneralUnit::GetUnitOutOfFormationCount() const { return m_commandGroup.GetMemberCount(); }

void C_RTSGeneralUnit::BreakAllFormations() { m_commandGroup.RemoveAllGroups(); }

vector3<float> C_RTSGeneralUnit::GetCenter() const {
    return m_commandGroup.GetReachableUnits().empty() ? GetPositionVector() : m_commandGroup.GetCentre();
}

std::int32_t C_RTSGeneralUnit::GetDelay() const { return m_commandGroup.GetMaxDelay(); }

void C_RTSGeneralUnit::SendOrderWithOffset(const AI::Order& order) {
    // The command group keeps its own shape: its units, formations and generals each get the
    // order shifted by their offsets.
    m_commandGroup.SendOrderWithOffsets(order);
}

void C_RTSGeneralUnit::KeepCommandGroup() {
    if (m_commandGroup.GetGroups().empty()) return;
    // A formation left with fewer than two units gives them back to the command group.
    std::vector<std::shared_ptr<RTSCompoundGroup>> small;
    // Collected first, because detaching edits the list being walked. The shared pointers also
    // keep each formation alive once it is detached.
    for (const std::shared_ptr<RTSCompoundGroup>& group : m_commandGroup.GetGroups())
        if (group && group->GetReachableUnits().size() < 2) small.push_back(group);
    for (const std::shared_ptr<RTSCompoundGroup>& group : small) {
        // The ids are copied before Clear empties the formation.
        const std::vector<int> units = group->GetReachableUnits();
        m_commandGroup.DetachGroup(group.get());
        group->Clear();
        for (int id : units)
            if (C_RTSBaseUnit* unit = GeneralGroupUnit(id)) m_commandGroup.RTSUnitGroup::AddUnit(unit);
    }
    for (const std::shared_ptr<RTSCompoundGroup>& group : m_commandGroup.GetGroups())
        if (group) group->Update();
}

void C_RTSGeneralUnit::FollowAssignedUnits() {
    // A last time of 0 lets the first step come as soon as the clock is past one period. Later
    // calls leave a running timer alone, so switching following off and on does not bring a step
    // forward.
    if (!m_followTimer) {
        m_followTimer = true;
        m_followLastTime = 0;
    }
    m_following = true;
}

void C_RTSGeneralUnit::FollowStep() {
    if (m_commandGroup.GetReachableUnits().empty()) return;
    const float distance = ReadConstant("FOLLOW_UNITS_DISTANCE", 20.0f);
    const vector3<float> centre = m_commandGroup.GetCentre();
    const vector3<float>& direction = m_commandGroup.GetDirection();
    // A point behind the units: with centre (100, 60), direction (0, 1) and distance 20 it is
    // (100, 40).
    const float x = centre.x - direction.x * distance, z = centre.z - direction.z * distance;
    // Converting a non-finite float to an integer is undefined, so no move is ordered. The floor
    // keeps negative positions in the right cell: -0.5 gives -1, where a plain cast gives 0.
    if (!std::isfinite(x) || !std::isfinite(z)) return;
    MoveToCell(T_MpPto{static_cast<std::int32_t>(std::floor(x)), static_cast<std::int32_t>(std::floor(z))}, 0.0f, 30,
               kNoNumber);
}

bool C_RTSGeneralUnit::Retreat() {
    if (C_Config::GetInstancePtr()->NETCONNECT) return false;
    const bool ok = C_RTSInfantryUnit::Retreat();
    AI::Order order(AI::Order::TACTICAL_GROUP_RETREAT);
    // Read after his own retreat, so the units get the point of whatever goal is then on top. They
    // are sent the order even when his retreat returned false.
    if (const AI::Goal* goal = TopGoal()) order.pos3D = goal->pos3D;
    m_commandGroup.SetOrder(order);
    return ok;
}

void C_RTSGeneralUnit::SetArmy(RTSArmy* army) {
    C_RTSInfantryUnit::SetArmy(army);
    m_commandGroup.SetArmy(army);
}

float C_RTSGeneralUnit::GetArmour() const {
    const float armour = C_RTSInfantryUnit::GetArmour();
    return C_Config::GetInstancePtr()->gameMode == 1 ? armour * 5.0f : armour;
}

bool C_RTSGeneralUnit::Destroy(bool fromDamage) {
    // Goes first, since the release still uses his id and AI model and names him as the source of
    // events.
    ReleaseAll();
    return C_RTSInfantryUnit::Destroy(fromDamage);
}

void C_RTSGeneralUnit::OnPopGoal(const AI::Goal& goal) {
    C_RTSInfantryUnit::OnPopGoal(goal);
    m_following = false;
}

void C_RTSGeneralUnit::Control(std::uint32_t elapsedMs) {
    C_RTSInfantryUnit::Control(elapsedMs);
    KeepCommandGroup();
    if (!m_followTimer) return;
    // The timer keeps running while following is off; it only acts while on.
    const float period = ReadConstant("FOLLOW_UNITS_EVALUATION_TIME", 2000.0f);
    const std::uint32_t now = Now();
    // The negated test also stops on a NaN period. The unsigned difference holds across the
    // clock's wrap: from 4294967000 to 1800 is 2096 ms, past a period of 2000. The last time then
    // becomes now, so a long frame causes one step, not several.
    if (!(period >= 0.0f) || static_cast<float>(now - m_followLastTime) <= period) return;
    m_followLastTime = now;
    if (m_following && !IsDestroyed()) FollowStep();
}
