/*
 * Moves a body of units as rows held in levels. A layout supplies the levels and slots; the
 * formation keeps centre, heading and destination, and turns the top goal of its model into unit
 * orders shifted by each unit's slot offset. Units and paths are reached through the
 * FormationServices interfaces. Removing a unit only marks the formation for a rebuild, which
 * happens before the next order is queued. Update counts the centre first, then runs the model,
 * then measures progress along the paths.
 */
#include "Rts/Ai/Formation.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "Comun/Geometry.h"
#include "Rts/Ai/FormationInfoManager.h"
#include "Rts/Ai/FormationLayout.h"
#include "Rts/BattleConstants.h"
#include "Rts/ObjectManager.h"
#include "Rts/RTSArmy.h"
#include "Rts/UnitGroup.h"
#include "Services/Log.h"

namespace AI {
namespace {
constexpr float kPi = 3.14159265359f;

// The gap between two headings folded into [0, pi].
float HeadingGap(float a, float b) {
    float gap = std::fabs(a - b);
    gap = std::fmod(gap, 2.0f * kPi);
    // Headings 0.1 and 6.2 differ by 6.1, which is more than pi, so the gap is the short way
    // round, about 0.18.
    return gap > kPi ? 2.0f * kPi - gap : gap;
}
}  // namespace

// The other constructor delegates here, so the model is already made when InitFromLayout posts the
// first order. A null model is tolerated: its uses are guarded.
Formation::Formation(int id, RTSArmy* army) : m_id(id), m_army(army) { m_model = FormationServices::MakeModel(this); }

Formation::Formation(int id, RTSArmy* army, int type, const vector3<float>& reference, const vector3<float>& facing,
                     const std::vector<C_RTSTerrainUnit*>& units)
    : Formation(id, army) {
    m_description = FormationInfoManager::GetInstance()->GetFormationInfo(type);
    FormationLayout layout;
    layout.Build(m_description, units, reference, FormationFacing(facing));
    InitFromLayout(layout);
}

Formation::~Formation() {
    // The units hold a link to this formation and a level index; both are reset before the levels
    // are destroyed.
    ReleaseUnits();
    DeleteLevels();
}

void Formation::ReleaseUnits() {
    IFormationUnits* access = FormationServices::Units();
    for (C_RTSTerrainUnit* unit : m_units) {
        access->SetFormation(unit, nullptr, -1);
        access->RestoreAutonomous(unit);
    }
    m_units.clear();
}

void Formation::DeleteLevels() {
    for (FormationLevel& level : *m_levels) level.Clear();
    m_levels->clear();
}

void Formation::TakeLevelsOf(FormationLayout& layout) {
    DeleteLevels();
    // The list keeps its address: a long-lived archive knows it as the same object.
    std::unique_ptr<std::vector<FormationLevel>> taken(layout.TakeLevels());
    if (taken) *m_levels = std::move(*taken);
}

// Restores the links from units to formation by searching the level lists. The first level that
// holds the unit gives its index; a unit in none is still linked to the formation, with index -1.
void Formation::RelinkUnits() {
    IFormationUnits* access = FormationServices::Units();
    for (C_RTSTerrainUnit* unit : m_units) {
        std::int32_t at = -1;
        for (std::size_t i = 0; i < m_levels->size() && at < 0; ++i) {
            const std::vector<C_RTSTerrainUnit*>& units = (*m_levels)[i].GetUnits();
            if (std::find(units.begin(), units.end(), unit) != units.end()) at = static_cast<std::int32_t>(i);
        }
        access->SetFormation(unit, this, at);
    }
}

void Formation::InitFromLayout(FormationLayout& layout) {
    m_description = layout.GetDescription();
    TakeLevelsOf(layout);
    m_destCentre = layout.GetReferencePoint();
    m_facing = layout.GetFacing();
    m_orientation = VectorAngleY(m_facing);
    m_depth = layout.GetDepth();
    m_units.clear();
    // The members are taken from the levels, so the list holds the units the layout placed, in
    // level order.
    for (const FormationLevel& level : *m_levels) level.CollectUnits(&m_units);
    for (FormationLevel& level : *m_levels) level.SetUnitsFormation(this);
    DistributeSlots(&layout.GetShownSlots());
    UpdateUnitData();
    m_activeUnits = static_cast<std::uint32_t>(m_units.size());
    FormOrder();
}

void Formation::FormOrder() {
    Order order(Order::FORM);
    order.fromPlayer = true;
    // A pending rebuild goes first, so that the order is carried out with levels and slots made
    // for the units still present.
    if (m_mustRebuild) {
        Rebuild(m_description);
        m_mustRebuild = false;
    }
    if (m_model) {
        m_model->AddOrder(order);
        m_model->Init();
    }
}

void Formation::Rebuild(const FormationInfo* description) {
    m_description = description;
    DeleteLevels();
    m_facing = FormationFacing(m_facing);
    // The centre is counted by the first update (scripts read the origin as "not yet"); a rebuild
    // before it lays the formation out where its units stand, not at the map's corner.
    if (m_centre.x == 0.0f && m_centre.y == 0.0f && m_centre.z == 0.0f) UpdateCentre();
    FormationLayout layout;
    layout.Build(description, m_units, m_centre, m_facing);
    // A rebuild gathers the rows around the present centre and gives up the earlier destination.
    m_destCentre = m_centre;
    TakeLevelsOf(layout);
    m_depth = layout.GetDepth();
    for (FormationLevel& level : *m_levels) level.SetUnitsFormation(this);
    DistributeSlots(&layout.GetShownSlots());
    if (m_model) m_model->Init();
}

// Takes place, heading and slots from the layout but keeps the present levels. Slots are matched
// by their position in the list, so the layout must count its units in the same level order.
void Formation::ApplyLayout(const FormationLayout& layout) {
    m_destCentre = layout.GetReferencePoint();
    m_facing = layout.GetFacing();
    m_orientation = VectorAngleY(m_facing);
    DistributeSlots(&layout.GetShownSlots());
    FormOrder();
    // The layout places the formation at its compound group's centre.
    if (m_group) m_group->SetGroupOffset(vector3<float>{});
}

void Formation::DistributeSlots(const std::vector<vector3<float>>* slots) {
    if (m_levels->empty()) return;
    // Index of the level's first slot in the flat list: levels of 4, 6 and 3 units start at 0, 4
    // and 10. Without a list the levels apply the slots they already hold.
    std::size_t first = 0;
    for (FormationLevel& level : *m_levels) {
        if (slots == nullptr) {
            level.ApplySlots();
        } else {
            level.CopySlotsAndApply(*slots, first);
        }
        first += level.GetUnitCount();
    }
}

void Formation::SetDestMark(const vector3<float>& destination, float orientation) {
    m_destCentre = destination;
    SetOrientation(orientation);
}

void Formation::SetOrientation(float angle) {
    // The levels are turned by the change, not by the new angle, because their slots already stand
    // at the old heading: going from 0.5 to 0.8 turns them by 0.3. The old value must therefore be
    // read before it is overwritten.
    const float turn = FormationTurn(angle - m_orientation);
    m_orientation = angle;
    if (turn > 0.00001f) {
        for (FormationLevel& level : *m_levels) level.Rotate(turn);
    }
}

void Formation::UpdateUnitData() {
    IFormationUnits* access = FormationServices::Units();
    float minimum = std::numeric_limits<float>::max();
    float sum = 0.0f;
    float range = 0.0f;
    for (C_RTSTerrainUnit* unit : m_units) {
        if (!access->CountsForSpeed(unit)) continue;
        const float speed = access->GetMaxSpeed(unit);
        minimum = std::min(minimum, speed);
        sum += speed;
        range = std::max(range, access->GetEngageRange(unit));
    }
    // If no unit counts for speed, the minimum stays at the largest float and the range at 0.
    m_minSpeed = minimum;
    m_maxRange = range;
    if (!m_units.empty()) m_averageSpeed = sum / static_cast<float>(m_units.size());
}

bool Formation::UpdateCentre() {
    // An empty formation keeps its last centre, and the division below never sees zero.
    if (m_units.empty()) return false;
    IFormationUnits* access = FormationServices::Units();
    vector3<float> sum{};
    for (C_RTSTerrainUnit* unit : m_units) sum += access->GetPos(unit);
    m_centre = sum / static_cast<float>(m_units.size());
    return true;
}

const Goal* Formation::TopGoal() const { return m_model ? m_model->GetTopGoal() : nullptr; }

void Formation::Update() {
    // Before the model, because carrying out a goal such as a move or a turn measures from the
    // centre.
    UpdateCentre();
    if (m_model) m_model->Update();
    IFormationUnits* access = FormationServices::Units();
    // Fetched after the model's update, which may have changed the goal stack.
    const Goal* top = TopGoal();
    if (top != nullptr && top->IsMovementGoal()) {
        float sum = 0.0f;
        // Only active units count. Progress values of 0.4 and 0.8 give a minimum of 0.4 and an
        // average of 0.6; with no active unit the minimum stays 1 and the average is 0.
        m_minProgress = 1.0f;
        m_activeUnits = 0;
        for (C_RTSTerrainUnit* unit : m_units) {
            if (!access->RefreshActive(unit)) continue;
            const float progress = access->GetPathProgress(unit);
            sum += progress;
            m_minProgress = std::min(m_minProgress, progress);
            ++m_activeUnits;
        }
        m_averageProgress = m_activeUnits > 0 ? sum / static_cast<float>(m_activeUnits) : 0.0f;
        // Half the depth behind the centre: with centre z = 100, facing +z and depth 20, the rear
        // lies at z = 90.
        m_rearPoint = m_centre - m_facing * (m_depth / 2.0f);
    } else {
        // Activity is refreshed without a movement goal too, since SendOrderWithOffsets skips
        // inactive units.
        for (C_RTSTerrainUnit* unit : m_units) access->RefreshActive(unit);
    }
}

std::int32_t Formation::GetOrderDelay() const { return RTSUnitGroup::OrderDelayFor(static_cast<int>(m_units.size())); }

// Puts the units straight onto their slots around the destination instead of ordering them to walk
// there.
void Formation::StandFormed() {
    IFormationUnits* access = FormationServices::Units();
    for (C_RTSTerrainUnit* unit : m_units) access->PlaceAt(unit, m_destCentre + access->GetSlotOffset(unit), m_orientation);
    // Formed already: the forming order has nothing left to do (its teleports would search a way
    // for every unit set aside from a blocked slot).
    SetState(FormationLevel::FORMED);
    if (m_model) m_model->ClearQueues();
}

bool Formation::Form() {
    const Goal* top = TopGoal();
    const bool fromPlayer = top != nullptr && top->boolean;
    if (m_levels->empty()) return false;
    bool walks = false;
    for (FormationLevel& level : *m_levels) {
        // The send stands first in the condition so that empty levels are called as well; they
        // just never count as walking. Nor does the loop stop at the first level that walks, or
        // the later rows would get no order.
        if (level.SendGotoFormationPos(m_destCentre, GetOrderDelay(), m_orientation, fromPlayer) && level.GetUnitCount() > 0)
            walks = true;
    }
    return walks;
}

void Formation::SendOrderWithOffsets(Order order) {
    const float x = order.pos3D.x;
    const float z = order.pos3D.z;
    // Saved so that the heading can be put back after the loop, should handling a unit's order
    // have changed it. If it did not change, the closing call turns nothing.
    const float orientation = m_orientation;
    const bool takesHeading = order.type == Order::GOTO_POS || order.type == Order::GOTO_FORMATION_POS ||
                              order.type == Order::TELEPORT;
    IFormationUnits* access = FormationServices::Units();
    for (C_RTSTerrainUnit* unit : m_units) {
        if (!access->IsActive(unit)) continue;
        const vector3<float> offset = access->GetSlotOffset(unit);
        Order copy = order;
        copy.pos3D.x = x + offset.x;
        copy.pos3D.z = z + offset.z;
        // Only orders that end in a stand at a slot take the formation's heading, and a number
        // already in the order wins over it.
        if (copy.number == kNoNumber && takesHeading) copy.number = orientation;
        access->SetOrder(unit, copy);
    }
    SetOrientation(orientation);
}

std::size_t Formation::ResampleWaypoints(const std::vector<T_MpPto>& path, T_MpPto* out, std::size_t max) {
    if (path.empty() || max == 0) return 0;
    std::size_t count = 0;
    out[count++] = path.front();
    std::size_t next = 1;
    while (next < path.size() && count < max) {
        const T_MpPto last = out[count - 1];
        const std::int64_t dx = static_cast<std::int64_t>(path[next].x) - last.x;
        const std::int64_t dz = static_cast<std::int64_t>(path[next].z) - last.z;
        // Counted in 64 bits because a difference of 50000 cells squared is already beyond 32.
        const std::int64_t f = dx * dx + dz * dz;
        if (f <= std::int64_t{kWaypointStep} * kWaypointStep) {
            out[count++] = path[next++];
            continue;
        }
        const std::int64_t l = static_cast<std::int64_t>(std::sqrt(static_cast<double>(f)));
        // Long gaps are cut into full steps, but the last stretch is halved so that no tiny
        // remainder is left. If the step were 10, a gap of 35 would give points at 10, 20 and 27,
        // and then the path's own point at 35.
        const double step = l >= 2 * kWaypointStep ? kWaypointStep : static_cast<double>(l / 2);
        const double length = std::sqrt(static_cast<double>(f));
        out[count++] = {static_cast<std::int32_t>(last.x + dx / length * step),
                        static_cast<std::int32_t>(last.z + dz / length * step)};
    }
    // A route longer than the list still ends where the path ends.
    if (next < path.size()) out[count - 1] = path.back();
    return count;
}

// Gives the cell under a point, or the nearest one where the route's footprint fits. If none is
// found within the radius, the original cell is returned and the path search has to cope with it.
T_MpPto Formation::RouteCell(const vector3<float>& point) const {
    T_MpPto cell{static_cast<std::int32_t>(point.x), static_cast<std::int32_t>(point.z)};
    IFormationPaths* paths = FormationServices::Paths();
    if (!paths->IsAreaPassable(cell, kRouteFootprint)) {
        T_MpPto near{};
        if (paths->FindNearestPassableCell(cell, kRouteFootprint, kPassableRadius, &near)) cell = near;
    }
    return cell;
}

void Formation::GoToPos() {
    const Goal* top = TopGoal();
    if (top == nullptr) return;
    const vector3<float> target = top->pos3D;
    Order order(Order::GOTO_FORMATION_POS);
    m_waypointCount = 0;
    const T_MpPto from = RouteCell(m_centre);
    const T_MpPto to = RouteCell(target);
    IFormationPaths* paths = FormationServices::Paths();
    m_path.clear();
    bool found = paths->FindPath(from, to, m_centre, kRouteFootprint, &m_path);
    // The centre is an average and may lie where no unit can stand, such as inside an obstacle the
    // units surround. The search is then repeated from the first unit's own position.
    if (!found && !m_units.empty()) {
        const vector3<float> first = FormationServices::Units()->GetPos(m_units.front());
        m_path.clear();
        found = paths->FindPath(RouteCell(first), to, first, kRouteFootprint, &m_path);
    }
    if (found) {
        m_waypointCount = ResampleWaypoints(m_path, m_waypoints.data(), kMaxWaypoints);
    } else {
        m_path.clear();
        // Without a route the rows turn straight towards the target. A target at the centre has no
        // direction to normalise, so the facing falls back to +z.
        const vector3<float> facing = target - m_centre;
        if (facing.Length() > 0.00001f) {
            m_facing = facing / facing.Length();
            SetOrientation(VectorAngleY(m_facing));
        } else {
            m_facing = {0.0f, 0.0f, 1.0f};
        }
    }
    // A move ordered with a heading turns the rows to it before the units leave, so that they
    // arrive in their slots facing it.
    if (top->number != kNoNumber && std::isfinite(top->number)) {
        float heading = std::fmod(top->number, 2.0f * kPi);
        // The remainder keeps the sign of its input, so -1.57 needs a full turn added and becomes
        // about 4.71.
        if (heading < 0.0f) heading += 2.0f * kPi;
        // Heading 0 points along +z and a quarter turn along +x.
        m_facing = {std::sin(heading), 0.0f, std::cos(heading)};
        SetOrientation(heading);
    }
    m_destCentre = target;
    // Otherwise the progress of the previous move would be read until the next Update counts it
    // anew.
    m_averageProgress = 0.0f;
    order.pos3D = target;
    order.maxDelay = GetOrderDelay();
    // Last, because the unit orders take their heading and slot offsets from the state set above.
    SendOrderWithOffsets(order);
}

// Keeps the formation's present facing, only brought to unit length; unlike a move, it does not
// read a heading from the goal.
void Formation::Teleport() {
    const Goal* top = TopGoal();
    if (top == nullptr) return;
    Order order(Order::TELEPORT);
    if (m_facing.Length() > 0.00001f) {
        m_facing = m_facing / m_facing.Length();
        SetOrientation(VectorAngleY(m_facing));
    } else {
        m_facing = {0.0f, 0.0f, 1.0f};
    }
    m_destCentre = top->pos3D;
    m_averageProgress = 0.0f;
    order.pos3D = m_destCentre;
    order.maxDelay = GetOrderDelay();
    SendOrderWithOffsets(order);
}

// Leaves the formation's destination and heading alone. This order type is not among those given a
// heading, so the units receive only shifted positions.
void Formation::GroupRetreat() {
    const Goal* top = TopGoal();
    if (top == nullptr) return;
    Order order(Order::TACTICAL_GROUP_RETREAT);
    order.pos3D = top->pos3D;
    order.maxDelay = GetOrderDelay();
    SendOrderWithOffsets(order);
}

void Formation::FaceTo() {
    const Goal* top = TopGoal();
    if (top == nullptr) return;
    m_facing = FormationFacing(top->pos3D - m_centre);
    // The destination becomes the present centre, so the rows turn on the spot and do not set off
    // for an old target.
    m_destCentre = m_centre;
    SetOrientation(VectorAngleY(m_facing));
    // The slots are dealt out anew for the new heading, then each level applies its own, and Form
    // sends the units to them. Applying before assigning would send them to the old places.
    for (FormationLevel& level : *m_levels) level.AssignSlots(m_destCentre, true);
    DistributeSlots(nullptr);
    Form();
}

void Formation::SetOrder(const Order& order) {
    // The rebuild waits until here, so several units lost between two orders cost one rebuild
    // instead of one each.
    if (m_mustRebuild) {
        Rebuild(m_description);
        m_mustRebuild = false;
    }
    if (m_model) m_model->AddOrder(order);
}

void Formation::AddEvent(const Event& event) {
    if (m_model) m_model->PostEvent(event);
}

void Formation::OnUnitEvent(C_RTSBaseUnit* unit, int eventType) { AddEvent(Event(eventType, unit)); }

bool Formation::RemoveUnit(C_RTSTerrainUnit* unit) {
    auto found = std::find(m_units.begin(), m_units.end(), unit);
    if (found == m_units.end()) return false;
    m_units.erase(found);
    IFormationUnits* access = FormationServices::Units();
    access->SetFormation(unit, nullptr, -1);
    access->Deselect(unit);
    m_mustRebuild = true;
    // After the erase, so that the lost unit no longer limits speed or adds range.
    UpdateUnitData();
    return true;
}

void Formation::DropUnit(C_RTSBaseUnit* unit) {
    for (C_RTSTerrainUnit* member : m_units) {
        // Only addresses are compared and the argument is not dereferenced. This relies on both
        // pointer types giving the same address for one unit.
        if (static_cast<const void*>(member) == static_cast<const void*>(unit)) {
            RemoveUnit(member);
            // RemoveUnit has erased from the list this loop walks, so going on would use invalid
            // iterators.
            return;
        }
    }
}

void Formation::SetState(FormationLevel::State state) {
    m_inAssault = state == FormationLevel::ASSAULT;
    if (m_levels->empty()) return;
    // Checked before the levels change, so the message appears on the actual break-up and not when
    // BROKEN is set again.
    if (state == FormationLevel::BROKEN &&
        (HasLevelsWithState(FormationLevel::FORMED) || HasLevelsWithState(FormationLevel::ASSAULT)))
        ZR_LOG(LOG_LEVEL_NORMAL, "AI::Formation::SetState", "Formation %d of army %d breaks up to fight: %d units", m_id,
               m_army ? m_army->GetId() : -1, GetUnitCount());
    for (FormationLevel& level : *m_levels) level.SetState(state);
}

void Formation::SetLevelState(FormationLevel::State state, int level) {
    if (level < 0 || static_cast<std::size_t>(level) >= m_levels->size()) return;
    (*m_levels)[static_cast<std::size_t>(level)].SetState(state);
    if (state == FormationLevel::ASSAULT) {
        m_inAssault = true;
        return;
    }
    // One level leaving the assault does not end it for the formation while another is still in
    // it.
    m_inAssault = false;
    for (const FormationLevel& each : *m_levels) {
        if (each.GetState() == FormationLevel::ASSAULT) m_inAssault = true;
    }
}

bool Formation::HasLevelsWithState(FormationLevel::State state) const {
    if (m_levels->empty()) return false;
    for (const FormationLevel& level : *m_levels) {
        // An empty level keeps a state but has nobody to act on it, so it does not count.
        if (level.GetUnitCount() > 0 && level.GetState() == state) return true;
    }
    return false;
}

int Formation::GetLevelState(int level) const {
    if (level < 0 || static_cast<std::size_t>(level) >= m_levels->size()) {
        // A level that does not exist reads as broken, so callers need no range check.
        return FormationLevel::BROKEN;
    }
    return (*m_levels)[static_cast<std::size_t>(level)].GetState();
}

int Formation::GetType() const { return m_description ? m_description->GetType() : FormationInfo::NO_TYPE; }

std::uint32_t Formation::GetSupportLevelIndex() const { return m_description ? m_description->GetSupportLevel() : 0; }

// In range of the formation is an enemy within the reach at least half its armed units have: a
// mortar or a sniper among riflemen, who would see and reach an enemy far sooner, does not break
// the rows up for a fight the rest cannot take part in.
bool Formation::HasEnemyInRange() const {
    IFormationUnits* access = FormationServices::Units();
    std::vector<float> reaches;
    reaches.reserve(m_units.size());
    for (C_RTSTerrainUnit* unit : m_units) {
        const float reach = access->GetWeaponReach(unit);
        // Unarmed units would drag the common reach down to 0.
        if (reach > 0.0f) reaches.push_back(reach);
    }
    if (reaches.empty()) return false;
    // With the longest reach first, this index is the last place in the first half: for 300, 120,
    // 100 and 90 it is 1, so the common reach is 120, which two of the four have.
    const std::size_t half = (reaches.size() - 1) / 2;
    std::nth_element(reaches.begin(), reaches.begin() + static_cast<std::ptrdiff_t>(half), reaches.end(),
                     std::greater<float>());
    // The test below covers all members, unarmed ones too: an enemy within this distance of one of
    // them is enough.
    const float common = reaches[half];
    for (C_RTSTerrainUnit* unit : m_units) {
        if (access->HasEnemyWithin(unit, common)) return true;
    }
    return false;
}

bool Formation::HasToFace(const vector3<float>& point) const {
    const float heading = VectorAngleY(point - m_centre);
    return HeadingGap(heading, m_orientation) > FormationConstants::MIN_ANGLE_FOR_FACING();
}

bool Formation::IsInAssaultAngle(const vector3<float>& point) const {
    const Goal* top = TopGoal();
    if (top == nullptr || !top->HasPosition()) return false;
    const float toGoal = VectorAngleY(top->pos3D - m_centre);
    const float toPoint = VectorAngleY(point - m_centre);
    // The angle is allowed on either side of the line to the goal, so the whole sector is twice as
    // wide. Without a goal that has a position there is no such line and the answer is false.
    return HeadingGap(toGoal, toPoint) < FormationConstants::ASSAULT_ANGLE();
}

// Compares with the centre at the last reported move, not at the last call, so slow drift adds up:
// steps of 0.0004 are reported on the third. A true answer resets the reference, so asking again
// at once gives false. Height is ignored.
bool Formation::HasCentreMoved() {
    const float dx = m_centre.x - m_lastCentre.x;
    const float dz = m_centre.z - m_lastCentre.z;
    if (std::sqrt(dx * dx + dz * dz) > 0.001f) {
        m_lastCentre = m_centre;
        return true;
    }
    return false;
}

}  // namespace AI
