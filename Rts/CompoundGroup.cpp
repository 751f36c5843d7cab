/*
 * Keeps a group whose entries are own units, generals and shared member groups, and moves them
 * together while preserving the shape in which they stand. Edits to the lists mark the group
 * changed, and the next update or order then recomputes centre, offsets, facing and anchor, unless
 * the edit has recentred the stored offsets instead. Orders to a member group go through that
 * group, while own units and generals receive theirs directly. Terrain units hold links back to
 * the groups that reach them, so an edit first notes the affected ids, then alters the lists, then
 * brings the links into line. m_generals and m_generalOffsets run in parallel and must be edited
 * together.
 */
#include "Rts/CompoundGroup.h"

#include <algorithm>
#include <cmath>

#include "Rts/BattleUnits.h"
#include "Rts/ObjectManager.h"
#include "Rts/GeneralUnit.h"
#include "Rts/Orders.h"
#include "Rts/RTSArmy.h"
#include "Services/GameTimer.h"

namespace {

// The lists store ids, which are looked up again on each use. Without an object manager the result
// is null, which lets a group be destroyed after the manager is gone.
C_RTSBaseUnit* GroupUnit(int id) {
    return RTSObjectManager::IsCreated() ? RTSObjectManager::GetInstancePtr()->GetUnit(id) : nullptr;
}

bool ContainsId(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

C_RTSTerrainUnit* GroupTerrainUnit(int id) {
    return dynamic_cast<C_RTSTerrainUnit*>(RTSCasts::GetTerrainUnit(GroupUnit(id)));
}

// The heading of a direction, from +z towards +x, in [0, 2 pi).
float HeadingOf(const vector3<float>& direction) {
    // atan2 answers in [-pi, pi], so the negative half is lifted by a full turn: the direction
    // (-1, 0, 0) gives -1.5708 and comes out as 4.7124.
    float heading = std::atan2(direction.x, direction.z);
    if (heading < 0.0f) heading += 6.2831855f;
    return heading;
}

}  // namespace

// Turns the points about their own mean by the difference between the two headings. Heights stay
// as they are, and only the directions of from and to matter, not their lengths.
void T_FormationPreview::Orient(const vector3<float>& from, const vector3<float>& to) {
    if (points.empty()) return;
    const float a = std::atan2(to.x, to.z) - std::atan2(from.x, from.z);
    const float c = std::cos(a), s = std::sin(a);
    vector3<float> centre{0.0f, 0.0f, 0.0f};
    for (const vector3<float>& p : points) centre += p;
    centre = centre * (1.0f / static_cast<float>(points.size()));
    for (vector3<float>& p : points) {
        // Turning from +z to +x makes a = pi/2, c = 0 and s = 1, so a point one unit ahead of the
        // centre, (0, 1) in x and z, lands at (1, 0), to its right.
        const float x = p.x - centre.x, z = p.z - centre.z;
        // The heading grows from +z towards +x.
        p.x = centre.x + x * c + z * s;
        p.z = centre.z - x * s + z * c;
    }
}

// The reached units and the generals are noted before the lists are emptied, because afterwards
// nothing would tell which units still link to this group. Those links hold a raw pointer to it,
// so they have to go before it does.
RTSBaseCompoundGroup::~RTSBaseCompoundGroup() {
    const std::vector<int> reached = GetReachableGroundUnits();
    const std::vector<int> generals = m_generals;
    m_groups.clear();
    m_generals.clear();
    m_generalOffsets.clear();
    RemoveAllUnits();
    for (int id : reached)
        if (C_RTSTerrainUnit* terrain = GroupTerrainUnit(id)) terrain->RemoveGroup(this);
    for (int id : generals)
        if (C_RTSTerrainUnit* terrain = GroupTerrainUnit(id)) terrain->RemoveGroup(this);
}

// Takes the unit out of each place that can hold it: own units, generals and, through their own
// RemoveUnit, the member groups. The link is synced last, when the lists already show whether the
// unit is still reached.
void RTSBaseCompoundGroup::RemoveUnit(int unitId) {
    // A smaller count afterwards is how EraseGeneral's success is noticed, since it returns
    // nothing.
    const std::size_t before = m_generals.size();
    const bool single = RTSUnitGroup::RemoveUnit(unitId);
    EraseGeneral(unitId);
    // Iterates over a copy of the list, which also keeps each member alive during its call.
    for (const std::shared_ptr<RTSCompoundGroup>& group : std::vector(m_groups)) group->RemoveUnit(unitId);
    SyncUnitLinks({unitId});
    if (single || m_generals.size() != before) MarkChanged();
}

// Removes the unit but keeps the stored shape: RecentreOffsets clears the changed flag that the
// removal set, so the offsets are not measured anew from current positions. A change already
// pending before the call is put back and still leads to a recompute.
void RTSBaseCompoundGroup::RemoveUnit(C_RTSBaseUnit* unit) {
    if (!unit) return;
    const bool wasChanged = IsChanged();
    RemoveUnit(unit->GetId());
    RecentreOffsets();
    if (wasChanged) MarkChanged();
}

// Counts entries at the top level, a member group as one however large it is. With
// GetMemberCount() at 3, one general commanding 5 units and one member group of 4, this gives 5,
// while GetUnitCount gives 3 + 6 + 4 = 13.
int RTSBaseCompoundGroup::GetCount() const {
    return GetMemberCount() + static_cast<int>(m_generals.size() + m_groups.size());
}

int RTSBaseCompoundGroup::GetUnitCount() const {
    int count = GetMemberCount();
    for (const std::shared_ptr<RTSCompoundGroup>& group : m_groups) count += group->GetUnitCount();
    for (int id : m_generals) {
        // The general counts himself first; the units under his command come on top.
        ++count;
        if (const C_RTSGeneralUnit* general = RTSCasts::GetGeneralUnit(GroupUnit(id)))
            count += general->GetCommandGroup().GetUnitCount();
    }
    return count;
}

bool RTSBaseCompoundGroup::AreAllUnitsSelected() {
    bool all = RTSUnitGroup::AreAllUnitsSelected();
    // Once one answer is false the remaining members are not asked.
    for (const std::shared_ptr<RTSCompoundGroup>& group : m_groups) all = all && group->GetAllSelected();
    return all;
}

void RTSBaseCompoundGroup::SetId(int id) {
    RTSUnitGroup::SetId(id);
    for (const std::shared_ptr<RTSCompoundGroup>& group : m_groups) group->SetId(id);
}

// Makes the back links of the given units match what the group reaches now, so it must run after
// the lists have been edited. A unit that left one member but is still reached by another way
// keeps its link. Ids that do not resolve to a terrain unit are skipped.
void RTSBaseCompoundGroup::SyncUnitLinks(const std::vector<int>& unitIds) {
    if (unitIds.empty()) return;
    std::vector<int> reached = GetReachableGroundUnits();
    // GetReachableGroundUnits leaves out this group's generals, so they are added here; otherwise
    // a listed general would lose his link.
    for (int id : m_generals) reached.push_back(id);
    for (int id : unitIds) {
        C_RTSTerrainUnit* terrain = GroupTerrainUnit(id);
        if (!terrain) continue;
        if (ContainsId(reached, id))
            terrain->AddGroup(this);
        else
            terrain->RemoveGroup(this);
    }
}

// With join set, the units of the dropped member become own units of this group; without it they
// leave along with the member. An index past the end does nothing. The links are synced last, so
// that joined units count as reached.
void RTSBaseCompoundGroup::DropMemberAt(std::size_t index, bool join) {
    if (index >= m_groups.size()) return;
    // Held here until its units have moved: erasing the entry may delete the member.
    const std::shared_ptr<RTSCompoundGroup> member = m_groups[index];
    const std::vector<int> units = member->GetReachableUnits();
    m_groups.erase(m_groups.begin() + static_cast<std::ptrdiff_t>(index));
    if (join)
        for (int id : units)
            if (C_RTSBaseUnit* unit = GroupUnit(id)) RTSUnitGroup::AddUnit(unit);
    SyncUnitLinks(units);
    MarkChanged();
}

// Members are updated and thinned out first, because direction, anchor and centre are all read
// from what remains. A dropped member marks the group changed, which makes the offsets follow in
// the same pass.
void RTSBaseCompoundGroup::Update() {
    if (GetUnitCount() == 0) return;
    for (std::size_t i = 0; i < m_groups.size();) {
        const int units = m_groups[i]->GetUnitCount();
        if (units > 1) {
            m_groups[i]->Update();
            ++i;
            continue;
        }
        // A member down to one unit (or none) gives it back; the next member takes its place.
        DropMemberAt(i, units == 1);
    }
    // Offsets follow a change at once, so that later orders keep the shape it left.
    if (IsChanged()) RecomputeOffsets();
    UpdateDirection();
    UpdateAnchorPoint();
    vector3<float> centre;
    if (ComputeCenter(&centre)) SetGroupCentre(centre);
    StepModelOnce();
}

// A general stands for his whole command: his place is the centre of his command group, or his own
// position when he commands nobody or that centre cannot be found. Returns false, with out
// untouched, when the id does not resolve.
bool RTSBaseCompoundGroup::GeneralPlace(int unitId, vector3<float>* out) const {
    const C_RTSBaseUnit* unit = GroupUnit(unitId);
    if (!unit) return false;
    const C_RTSGeneralUnit* general = RTSCasts::GetGeneralUnit(const_cast<C_RTSBaseUnit*>(unit));
    if (general && general->GetCommandGroup().GetUnitCount() > 0 && general->GetCommandGroup().ComputeCenter(out))
        return true;
    *out = unit->GetPositionVector();
    return true;
}

// Averages entries, not units: a member group weighs as much as a single own unit. One unit at x =
// 0 and a member of ten centred on x = 30 give 15, while GetCentre would give about 27.3 for them.
bool RTSBaseCompoundGroup::ComputeCenter(vector3<float>* out) const {
    vector3<float> sum{0.0f, 0.0f, 0.0f};
    int count = 0;
    for (int id : GetTerrainUnitIds())
        if (const C_RTSBaseUnit* unit = GroupUnit(id)) sum += unit->GetPositionVector(), ++count;
    for (const std::shared_ptr<RTSCompoundGroup>& group : m_groups) {
        // Starts from the member's stored centre, which remains in place if the member has no unit
        // to compute a new one from.
        vector3<float> centre = group->GetGroupCentre();
        group->ComputeCenter(&centre);
        sum += centre, ++count;
    }
    for (int id : m_generals) {
        vector3<float> place;
        if (GeneralPlace(id, &place)) sum += place, ++count;
    }
    // No unit to place it by: the centre stays where it was.
    if (count == 0 || !out) return false;
    *out = sum * (1.0f / static_cast<float>(count));
    return true;
}

// Measures the shape afresh from where everybody stands now, and clears the changed flag. Whatever
// offsets were stored before are lost, so edits meant to keep the ordered shape use
// RecentreOffsets instead.
void RTSBaseCompoundGroup::RecomputeOffsets() {
    vector3<float> centre;
    if (ComputeCenter(&centre)) SetGroupCentre(centre);
    // Read back from the group, since a failed ComputeCenter leaves the earlier centre in force.
    centre = GetGroupCentre();
    ForEachGroundMember([&centre](C_RTSBaseUnit* unit, vector3<float>& offset) {
        offset = unit->GetPositionVector() - centre;
    });
    for (const std::shared_ptr<RTSCompoundGroup>& group : m_groups) {
        vector3<float> at = group->GetGroupCentre();
        group->ComputeCenter(&at);
        group->SetGroupOffset(at - centre);
    }
    // The list is rebuilt to the length of m_generals; a general whose place cannot be found keeps
    // a zero offset and is sent to the centre itself.
    m_generalOffsets.assign(m_generals.size(), vector3<float>{0.0f, 0.0f, 0.0f});
    for (std::size_t i = 0; i < m_generals.size(); ++i) {
        vector3<float> place;
        if (GeneralPlace(m_generals[i], &place)) m_generalOffsets[i] = place - centre;
    }
    ClearChanged();
}

// Shifts the stored offsets so that their mean is zero again after an entry has left, without
// looking at positions. Offsets of -10, 0 and 10 in x that lose the last have mean -5 and become
// -5 and 5, still ten apart. Generals' offsets take no part here; RecentreOffsetsWithGenerals
// includes them.
void RTSBaseCompoundGroup::RecentreOffsets() {
    vector3<float> sum{0.0f, 0.0f, 0.0f};
    int count = 0;
    ForEachGroundMember([&](C_RTSBaseUnit*, vector3<float>& offset) { sum += offset, ++count; });
    for (const std::shared_ptr<RTSCompoundGroup>& group : m_groups) sum += group->GetGroupOffset(), ++count;
    if (count > 0) {
        const vector3<float> mean = sum * (1.0f / static_cast<float>(count));
        ForEachGroundMember([&mean](C_RTSBaseUnit*, vector3<float>& offset) { offset -= mean; });
        for (const std::shared_ptr<RTSCompoundGroup>& group : m_groups)
            group->SetGroupOffset(group->GetGroupOffset() - mean);
    }
    ClearChanged();
}

// The first member group leads: its formation's facing counts, or its own direction if it has not
// formed up. Without members the first ground unit decides, and when that gives nothing the last
// known direction stays.
void RTSBaseCompoundGroup::UpdateDirection() {
    if (!m_groups.empty()) {
        const RTSCompoundGroup& first = *m_groups.front();
        m_direction = first.GetFormation() ? first.GetFormation()->GetFacingDirection() : first.GetDirection();
        m_directionKnown = true;
        return;
    }
    const std::vector<int> ground = GetTerrainUnitIds();
    const C_RTSBaseUnit* unit = ground.empty() ? nullptr : GroupUnit(ground.front());
    if (!unit) return;
    float angle = 0.0f;
    // The unit's actual heading serves for the first reading and outside battle. In battle the
    // heading its order asks for is used, so the group's facing does not swing while the unit
    // turns on its way.
    if (!m_directionKnown || GetTimeContext() != TIME_CONTEXT_BATTLE) {
        angle = unit->GetHeading();
    } else {
        const AI::Order* order = unit->GetOrder();
        // An order without a heading says nothing about facing, so the old direction stands.
        if (!order || order->number == AI::kNoNumber) return;
        angle = order->number;
    }
    const vector3<float> facing{std::sin(angle), 0.0f, std::cos(angle)};
    const float length = std::sqrt(facing.x * facing.x + facing.z * facing.z);
    // The negated comparison also catches a NaN length, which would pass a plain "less than" test
    // and spoil m_direction.
    if (!(length > 0.00001f)) return;
    m_direction = facing * (1.0f / length);
    m_directionKnown = true;
}

// Follows the same choice of leader as UpdateDirection, taking the rear of a formed member as the
// anchor. With no member and no ground unit the previous anchor is kept.
void RTSBaseCompoundGroup::UpdateAnchorPoint() {
    if (!m_groups.empty()) {
        const RTSCompoundGroup& first = *m_groups.front();
        m_anchor = first.GetFormation() ? first.GetFormation()->GetRearPosition() : first.GetAnchorPoint();
        return;
    }
    const std::vector<int> ground = GetTerrainUnitIds();
    if (const C_RTSBaseUnit* unit = ground.empty() ? nullptr : GroupUnit(ground.front()))
        m_anchor = unit->GetPositionVector();
}

// Sends each entry to the order's position plus its own offset, so the group arrives in the shape
// it had. An order to x = 100, z = 50 reaches an entry with offset (-5, 3) as x = 95, z = 53.
void RTSBaseCompoundGroup::SendOrderWithOffsets(const AI::Order& order) {
    // Stale offsets have to be replaced before use; the direction must be fresh too, as it may
    // become the heading of the order below.
    if (IsChanged()) {
        RecomputeOffsets();
        UpdateDirection();
        UpdateAnchorPoint();
    }
    AI::Order shaped = order;
    const bool move = order.type == AI::Order::GOTO_POS || order.type == AI::Order::GOTO_FORMATION_POS ||
                      order.type == AI::Order::TELEPORT;
    // Each recipient then gets the same heading, in place of a move order that leaves the facing
    // open.
    if (move && order.number == AI::kNoNumber) shaped.number = HeadingOf(m_direction);
    RTSUnitGroup::SendOrderWithOffsets(shaped);
    for (const std::shared_ptr<RTSCompoundGroup>& group : std::vector(m_groups)) {
        AI::Order copy = shaped;
        // Only x and z are shifted; the height stays that of the order.
        copy.pos3D.x += group->GetGroupOffset().x;
        copy.pos3D.z += group->GetGroupOffset().z;
        group->SetOrder(copy);
    }
    for (std::size_t i = 0; i < m_generals.size(); ++i) {
        C_RTSBaseUnit* general = GroupUnit(m_generals[i]);
        if (!general) continue;
        AI::Order copy = shaped;
        // The bounds check covers a general listed without a stored offset; he goes to the order's
        // own point.
        const vector3<float> offset = i < m_generalOffsets.size() ? m_generalOffsets[i] : vector3<float>{};
        copy.pos3D.x += offset.x;
        copy.pos3D.z += offset.z;
        SetUnitOrder(general, copy);
        // A general on board takes his transport along.
        if (general->GetTransportId() >= 0)
            if (C_RTSBaseUnit* transport = GroupUnit(general->GetTransportId())) SetUnitOrder(transport, copy);
    }
}

// A group in formation leaves the order to the base class. Otherwise the order is queued on the
// group's AI model, after the offsets and facing have been refreshed, and a group without a model
// takes nothing.
void RTSBaseCompoundGroup::SetOrder(const AI::Order& order) {
    if (GetFormation()) {
        RTSUnitGroup::SetOrder(order);
        return;
    }
    if (IsChanged()) {
        RecomputeOffsets();
        UpdateDirection();
        UpdateAnchorPoint();
    }
    if (GetAIModel()) GetAIModel()->AddOrder(order);
}

// Averages the headings as vectors, because averaging the angles fails at the wrap: 350 and 10
// degrees would give 180, while their vectors add up to straight ahead, 0.
void RTSBaseCompoundGroup::RefreshGroup() {
    RTSUnitGroup::RefreshGroup();
    float x = 0.0f, z = 0.0f;
    for (int id : GetReachableUnits()) {
        if (const C_RTSBaseUnit* unit = GroupUnit(id)) {
            x += std::sin(unit->GetHeading());
            z += std::cos(unit->GetHeading());
        }
    }
    const float length = std::sqrt(x * x + z * z);
    // Opposed headings, or no units, cancel out to almost nothing, and dividing by that length
    // would be meaningless. +z stands in, and m_directionKnown goes false so that UpdateDirection
    // reads a unit's heading next time.
    m_direction = length < 0.00001f ? vector3<float>{0.0f, 0.0f, 1.0f} : vector3<float>{x / length, 0.0f, z / length};
    m_directionKnown = length >= 0.00001f;
}

// Orders the units directly instead of through this group's own model. Members in formation take
// the order whole and their units are left out below; the others get one slot each for a move, or
// the order as it is. Returns true if a formation was given the order or at least one unit
// accepted it.
bool RTSBaseCompoundGroup::GiveOrder(const AI::Order& order) {
    if (IsChanged()) RefreshGroup();
    // A member group in formation takes the order on its own model and leads its units itself.
    bool formationTook = false;
    std::vector<int> formed;
    for (const std::shared_ptr<RTSCompoundGroup>& group : m_groups) {
        if (!group || !group->GetFormation()) continue;
        group->SetOrder(order);
        formationTook = true;
        for (int id : group->GetReachableUnits()) formed.push_back(id);
    }
    std::vector<int> units = GetReachableUnits();
    // A unit led by a formed member must not receive a second order of its own, which would pull
    // it out of that formation.
    units.erase(std::remove_if(units.begin(), units.end(), [&formed](int id) { return ContainsId(formed, id); }),
                units.end());
    if (IsMoveOrderType(order.type)) {
        // Without a facing of its own the order takes the group's.
        const vector3<float> facing = OrderFacing(order, m_direction);
        std::vector<vector3<float>> slots;
        BuildFormationSlots(static_cast<int>(units.size()), order.pos3D, facing, kFormationSpacing, &slots);
        bool taken = false;
        for (std::size_t i = 0; i < units.size(); ++i) {
            // MakeMoveOrder supplies position and facing; the lines after it carry over the
            // caller's type, queueing, origin and delay, which would otherwise be lost. Slot i
            // belongs to unit i, so there must be a slot for each unit.
            AI::Order own = MakeMoveOrder(slots[i], facing);
            own.type = order.type;
            own.enqueue = order.enqueue;
            own.fromPlayer = order.fromPlayer;
            own.maxDelay = order.maxDelay;
            // The call stands before the ||, so it still runs once taken is true; the other way
            // round, units after the first success would get no order.
            taken = SetUnitOrder(GroupUnit(units[i]), own) || taken;
        }
        return taken || formationTook;
    }
    bool taken = formationTook;
    for (int id : units) taken = SetUnitOrder(GroupUnit(id), order) || taken;
    return taken;
}

// Refuses an unknown id and one that is already a member. The result is asked from IsMember after
// the attempt, so it reports what really happened.
bool RTSBaseCompoundGroup::AddUnit(int unitId) {
    C_RTSBaseUnit* unit = GroupUnit(unitId);
    if (!unit || IsMember(unitId)) return false;
    RTSUnitGroup::AddUnit(unit);
    MarkChanged();
    return IsMember(unitId);
}

bool RTSBaseCompoundGroup::HasUnit(int unitId) const { return IsMember(unitId); }

// Erases from both lists at the same index to keep them parallel. It neither syncs links nor marks
// a change, which is left to the callers.
void RTSBaseCompoundGroup::EraseGeneral(int unitId) {
    for (std::size_t i = 0; i < m_generals.size();) {
        if (m_generals[i] != unitId) {
            ++i;
            continue;
        }
        m_generals.erase(m_generals.begin() + static_cast<std::ptrdiff_t>(i));
        if (i < m_generalOffsets.size()) m_generalOffsets.erase(m_generalOffsets.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// A repeated id is ignored, so a general is listed once. His new offset is only a placeholder
// until the change mark brings on RecomputeOffsets.
void RTSBaseCompoundGroup::AddGeneral(int unitId) {
    if (ContainsId(m_generals, unitId)) return;
    m_generals.push_back(unitId);
    m_generalOffsets.resize(m_generals.size());
    SyncUnitLinks({unitId});
    MarkChanged();
}

void RTSBaseCompoundGroup::RemoveGeneral(int unitId) {
    EraseGeneral(unitId);
    SyncUnitLinks({unitId});
    MarkChanged();
}

bool RTSBaseCompoundGroup::HasGeneral(int unitId) const { return ContainsId(m_generals, unitId); }

// Zero is also the answer for an id that is not listed, so it does not prove that the general is
// here.
vector3<float> RTSBaseCompoundGroup::GetGeneralOffset(int unitId) const {
    for (std::size_t i = 0; i < m_generals.size() && i < m_generalOffsets.size(); ++i)
        if (m_generals[i] == unitId) return m_generalOffsets[i];
    return {0.0f, 0.0f, 0.0f};
}

// Refuses null, the group itself and a member already held, returning null for these. The member
// is shared, not copied, so other holders of the pointer see the same group.
std::shared_ptr<RTSCompoundGroup> RTSBaseCompoundGroup::AddGroup(const std::shared_ptr<RTSCompoundGroup>& group) {
    if (!group || group.get() == this || HasGroup(group.get())) return nullptr;
    m_groups.push_back(group);
    SyncUnitLinks(group->GetReachableGroundUnits());
    MarkChanged();
    return m_groups.back();
}

// The member leaves with its units; none of them become own units here.
bool RTSBaseCompoundGroup::DetachGroup(const RTSCompoundGroup* group) {
    const auto it = std::find_if(m_groups.begin(), m_groups.end(),
                                 [group](const std::shared_ptr<RTSCompoundGroup>& g) { return g.get() == group; });
    if (it == m_groups.end()) return false;
    DropMemberAt(static_cast<std::size_t>(it - m_groups.begin()), false);
    return true;
}

bool RTSBaseCompoundGroup::HasGroup(const RTSCompoundGroup* group) const {
    return std::any_of(m_groups.begin(), m_groups.end(),
                       [group](const std::shared_ptr<RTSCompoundGroup>& g) { return g.get() == group; });
}

void RTSBaseCompoundGroup::RemoveMember(const std::shared_ptr<RTSCompoundGroup>& member) {
    RemoveMemberFormation(member.get());
}

// Works like the RemoveUnit that takes a unit pointer: the change mark set by the drop is cleared
// by the recentring, so the remaining entries keep their stored shape, and only an earlier pending
// change is restored.
void RTSBaseCompoundGroup::RemoveMemberFormation(const RTSUnitGroup* formation) {
    const bool wasChanged = IsChanged();
    const auto it = std::find_if(m_groups.begin(), m_groups.end(),
                                 [formation](const std::shared_ptr<RTSCompoundGroup>& g) { return g.get() == formation; });
    if (it != m_groups.end()) DropMemberAt(static_cast<std::size_t>(it - m_groups.begin()), false);
    RecentreOffsets();
    if (wasChanged) MarkChanged();
}

std::shared_ptr<RTSCompoundGroup> RTSBaseCompoundGroup::FindMember(const RTSUnitGroup* formation) const {
    for (const std::shared_ptr<RTSCompoundGroup>& group : m_groups)
        if (group.get() == formation) return group;
    return nullptr;
}

RTSCompoundGroup* RTSBaseCompoundGroup::FindMemberWithTacticalID(int id) const {
    for (const std::shared_ptr<RTSCompoundGroup>& group : m_groups)
        if (group->GetFormation() && group->GetFormation()->GetTacticalID() == id) return group.get();
    return nullptr;
}

// Dissolves members that this group alone still owns, or that are down to one unit, and keeps
// their units as own units. PruneGroups applies a similar test but lets the units go.
void RTSBaseCompoundGroup::RemoveOrphanMembers() {
    for (std::size_t i = 0; i < m_groups.size();) {
        // Counted on the entry itself: a copy would be one more owner.
        const bool orphan = m_groups[i].use_count() == 1;
        if (!orphan && m_groups[i]->GetUnitCount() > 1) {
            ++i;
            continue;
        }
        DropMemberAt(i, true);
    }
}

// The group waits unless some member with goals has an enemy to fire at or has moved since the
// last call, so a group without members is waiting. Asking has a side effect: it updates the
// remembered centres.
bool RTSBaseCompoundGroup::IsWaiting() {
    bool waiting = true;
    for (const std::shared_ptr<RTSCompoundGroup>& group : m_groups) {
        // Every member is asked, so that each one's last position stays current.
        bool moved = false;
        if (IRTSGroupFormation* formation = group->GetFormation()) {
            moved = formation->HasCentreMoved();
        } else {
            vector3<float> centre = group->GetGroupCentre();
            group->ComputeCenter(&centre);
            auto it = std::find_if(m_askedCentres.begin(), m_askedCentres.end(),
                                   [&group](const auto& entry) { return entry.first == group.get(); });
            if (it == m_askedCentres.end()) {
                m_askedCentres.emplace_back(group.get(), vector3<float>{});
                it = m_askedCentres.end() - 1;
            }
            const float dx = centre.x - it->second.x, dz = centre.z - it->second.z;
            moved = std::sqrt(dx * dx + dz * dz) > 0.001f;
            // The remembered centre advances only on a real move, so slow drift adds up: steps of
            // 0.0006 along x pass unnoticed once, but the second makes 0.0012 and counts as moved.
            if (moved) it->second = centre;
        }
        const bool enemy = group->GetFormation() && group->GetFormation()->HasEnemyToFire();
        if (group->HasGoals() && (enemy || moved)) waiting = false;
    }
    // Entries are keyed by raw pointer. Those of departed members are dropped, so a later group at
    // the same address does not inherit an old centre.
    std::erase_if(m_askedCentres, [this](const auto& entry) { return !HasMember(entry.first); });
    return waiting;
}

// Dissolves the members into own units and returns them, so that they stay alive for the caller.
std::vector<std::shared_ptr<RTSCompoundGroup>> RTSBaseCompoundGroup::RemoveAllGroups() {
    // Walked on a copy: the army may edit the members while each one is detached.
    const std::vector<std::shared_ptr<RTSCompoundGroup>> groups = m_groups;
    for (const std::shared_ptr<RTSCompoundGroup>& group : groups) {
        // The formation leaves every group of the army that holds it, this one too.
        if (GetArmy() && group->GetFormation()) GetArmy()->DetachFormation(group->GetFormation());
        // Searched again after the detach, since the army may already have removed this entry and
        // indices from before would no longer hold.
        const auto it = std::find(m_groups.begin(), m_groups.end(), group);
        if (it != m_groups.end()) DropMemberAt(static_cast<std::size_t>(it - m_groups.begin()), true);
    }
    RecentreOffsets();
    // RecentreOffsets has just cleared the flag; marking again makes the next use measure the new
    // own units from their positions.
    if (!groups.empty()) MarkChanged();
    return groups;
}

// Takes the first member with this number; it leaves with its units and is handed to the caller,
// or null if none matches.
std::shared_ptr<RTSCompoundGroup> RTSBaseCompoundGroup::RemoveGroupNumber(int n) {
    const auto it = std::find_if(m_groups.begin(), m_groups.end(),
                                 [n](const std::shared_ptr<RTSCompoundGroup>& g) { return g->GetNumber() == n; });
    if (it == m_groups.end()) return nullptr;
    std::shared_ptr<RTSCompoundGroup> group = *it;
    DropMemberAt(static_cast<std::size_t>(it - m_groups.begin()), false);
    return group;
}

// Both id lists are copied before anything is emptied. Syncing them against the empty group is
// what removes the links; the generals need a call of their own because the ground list does not
// include them.
void RTSBaseCompoundGroup::Clear() {
    const std::vector<int> reached = GetReachableGroundUnits();
    const std::vector<int> generals = m_generals;
    RemoveAllUnits();
    m_generals.clear();
    m_generalOffsets.clear();
    m_groups.clear();
    m_askedCentres.clear();
    SyncUnitLinks(reached);
    SyncUnitLinks(generals);
    MarkChanged();
}

// Turns the listed generals into own units; member groups are left alone.
void RTSBaseCompoundGroup::BreakFormations() {
    const std::vector<int> generals = std::move(m_generals);
    // A moved-from vector has no guaranteed content, so it is cleared explicitly before AddUnit
    // runs.
    m_generals.clear();
    m_generalOffsets.clear();
    for (int id : generals) AddUnit(id);
    SyncUnitLinks(generals);
    if (!generals.empty()) MarkChanged();
}

// The index advances only when nothing was dropped, because after an erase the next member sits at
// the same place.
void RTSBaseCompoundGroup::PruneGroups() {
    for (std::size_t i = 0; i < m_groups.size();) {
        if (m_groups[i].use_count() <= 1 || m_groups[i]->GetReachableUnits().size() < 2)
            DropMemberAt(i, false);
        else
            ++i;
    }
}

// Collects own ground units and, recursively, those of the members, each id once. Generals are
// left out, so callers that need them add m_generals themselves.
std::vector<int> RTSBaseCompoundGroup::GetReachableGroundUnits() const {
    std::vector<int> ids = GetTerrainUnitIds();
    for (const std::shared_ptr<RTSCompoundGroup>& group : m_groups)
        for (int id : group->GetReachableGroundUnits())
            if (!ContainsId(ids, id)) ids.push_back(id);
    return ids;
}

// Lists own units, then generals, then the members' units, each id once at its first appearance. A
// general contributes himself, not the units under his command. The order matters: callers pair
// entry i with formation slot i.
std::vector<int> RTSBaseCompoundGroup::GetReachableUnits() const {
    std::vector<int> ids;
    auto add = [&ids](int id) {
        if (!ContainsId(ids, id)) ids.push_back(id);
    };
    for (int id : GetMemberIds()) add(id);
    for (int id : m_generals) add(id);
    for (const std::shared_ptr<RTSCompoundGroup>& group : m_groups)
        for (int id : group->GetReachableUnits()) add(id);
    return ids;
}

// Sends unit i to slot i and marks the orders as the player's. A preview is used when it has
// enough points: six points for five units leave the last one unused, while four would leave a
// unit without a place, so the slots are built anew around point.
void RTSBaseCompoundGroup::MoveInFormation(const T_FormationPreview* preview, const vector3<float>& point,
                                           const vector3<float>& direction) {
    const std::vector<int> units = GetReachableUnits();
    std::vector<vector3<float>> slots;
    if (preview && preview->points.size() >= units.size())
        slots = preview->points;
    else
        BuildFormationSlots(static_cast<int>(units.size()), point, direction, kFormationSpacing, &slots);
    for (std::size_t i = 0; i < units.size(); ++i) {
        AI::Order order = MakeMoveOrder(slots[i], direction);
        order.fromPlayer = true;
        SetUnitOrder(GroupUnit(units[i]), order);
    }
}

// preview must not be null. Only its points are written; BuildLayout adds the point and direction.
void RTSBaseCompoundGroup::BuildPreview(T_FormationPreview* preview, const vector3<float>& point,
                                        const vector3<float>& direction) const {
    BuildFormationSlots(static_cast<int>(GetReachableUnits().size()), point, direction, kFormationSpacing,
                        &preview->points);
}

// Each reached unit weighs the same here, unlike in ComputeCenter. With no unit found the result
// is the origin.
vector3<float> RTSBaseCompoundGroup::GetCentre() const {
    vector3<float> centre{0.0f, 0.0f, 0.0f};
    int count = 0;
    for (int id : GetReachableUnits()) {
        if (const C_RTSBaseUnit* unit = GroupUnit(id)) {
            centre += unit->GetPositionVector();
            ++count;
        }
    }
    return count ? centre * (1.0f / static_cast<float>(count)) : centre;
}

// Compares the reached ids alone, so the same units divided differently among members still match.
// Sorting removes the effect of list order.
bool RTSBaseCompoundGroup::HasSameMembers(const RTSBaseCompoundGroup& other) const {
    std::vector<int> a = GetReachableUnits(), b = other.GetReachableUnits();
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

// Replaces the content, including generals. The self check comes first because Clear would empty
// the source. Member groups end up shared by both groups.
void RTSBaseCompoundGroup::CopyMembers(const RTSBaseCompoundGroup& other) {
    if (&other == this) return;
    Clear();
    AddUnitsOfGroup(other);
    for (int id : other.m_generals) AddGeneral(id);
    for (const std::shared_ptr<RTSCompoundGroup>& group : other.m_groups) AddGroup(group);
    MarkChanged();
}

// Fewer than two units make no formation, and the result is null. The units have to be in the
// group before FormUp is called on it.
std::shared_ptr<RTSCompoundGroup> RTSCompoundGroup::MakeFormation(int id, RTSArmy* army, int type,
                                                                  const vector3<float>& position,
                                                                  const vector3<float>& direction,
                                                                  const RTSUnitGroup& units) {
    if (units.GetUnitCount() < 2) return nullptr;
    auto formation = std::make_shared<RTSCompoundGroup>(id, army);
    formation->AddUnitsOfGroup(units);
    formation->FormUp(type, position, direction);
    return formation;
}

// ---- Copies, layouts, generals

void RTSBaseCompoundGroup::RecentreOffsetsWithGenerals() {
    vector3<float> sum{0.0f, 0.0f, 0.0f};
    int count = 0;
    ForEachGroundMember([&](C_RTSBaseUnit*, vector3<float>& offset) { sum += offset, ++count; });
    for (const std::shared_ptr<RTSCompoundGroup>& group : m_groups) sum += group->GetGroupOffset(), ++count;
    m_generalOffsets.resize(m_generals.size());
    for (const vector3<float>& offset : m_generalOffsets) sum += offset, ++count;
    if (count > 0) {
        const vector3<float> mean = sum * (1.0f / static_cast<float>(count));
        ForEachGroundMember([&mean](C_RTSBaseUnit*, vector3<float>& offset) { offset -= mean; });
        for (const std::shared_ptr<RTSCompoundGroup>& group : m_groups)
            group->SetGroupOffset(group->GetGroupOffset() - mean);
        for (vector3<float>& offset : m_generalOffsets) offset -= mean;
    }
    ClearChanged();
}

// Fills a layout that GoToLayout can carry out later. If the group is nothing but a wrapper around
// one member, that member lays itself out; in other cases each reached unit gets a slot.
void RTSBaseCompoundGroup::BuildLayout(T_FormationPreview* layout, const vector3<float>& destination,
                                       const vector3<float>& direction) {
    if (!layout) return;
    if (IsChanged()) RecomputeOffsets();
    if (GetMemberCount() == 0 && m_generals.empty() && m_groups.size() == 1) {
        // Held here: the member stays alive while it lays the layout out.
        const std::shared_ptr<RTSCompoundGroup> member = m_groups.front();
        member->BuildLayout(layout, destination, direction);
        return;
    }
    // Every unit the group reaches gets a place, a lone own unit beside a member too.
    BuildPreview(layout, destination, direction);
    layout->point = destination;
    layout->direction = direction;
}

void RTSBaseCompoundGroup::GoToLayout(const T_FormationPreview& layout) {
    MoveInFormation(&layout, layout.point, layout.direction);
}

// Adds to what is already here and does not take over generals; RTSCompoundGroup::CopyFrom brings
// those in after calling this.
void RTSBaseCompoundGroup::CopyFrom(const RTSBaseCompoundGroup& other) {
    if (&other == this) return;
    AddUnitsOfGroup(other);
    for (const std::shared_ptr<RTSCompoundGroup>& group : other.m_groups) AddGroup(group);
    MarkChanged();
}

void RTSBaseCompoundGroup::Assign(const RTSBaseCompoundGroup& other) {
    // Released first, this group would copy its own empty self.
    if (&other == this) return;
    ReleaseAll();
    CopyFrom(other);
}

// Empties own units and members but leaves the generals, whose links survive the sync because they
// still count as reached. The group is not marked changed here.
void RTSBaseCompoundGroup::ReleaseAll() {
    const std::vector<int> reached = GetReachableGroundUnits();
    RemoveAllUnits();
    m_groups.clear();
    m_askedCentres.clear();
    SyncUnitLinks(reached);
}

// Dissolves just the members of one formation type, whose units become own units, and returns
// those members to the caller.
std::vector<std::shared_ptr<RTSCompoundGroup>> RTSBaseCompoundGroup::RemoveGroupsOfType(int formationType) {
    std::vector<std::shared_ptr<RTSCompoundGroup>> removed;
    // Walked on a copy: the army may edit the members while each one is detached.
    const std::vector<std::shared_ptr<RTSCompoundGroup>> groups = m_groups;
    for (const std::shared_ptr<RTSCompoundGroup>& group : groups) {
        const IRTSGroupFormation* formation = group->GetFormation();
        // A member that never formed up has no formation type.
        if (!formation || formation->GetFormationType() != formationType) continue;
        if (GetArmy()) GetArmy()->DetachFormation(formation);
        // The detach may already have taken the entry out, so its position is looked up only now.
        const auto it = std::find(m_groups.begin(), m_groups.end(), group);
        if (it != m_groups.end()) DropMemberAt(static_cast<std::size_t>(it - m_groups.begin()), true);
        removed.push_back(group);
    }
    RecentreOffsets();
    if (!removed.empty()) MarkChanged();
    return removed;
}

// Stricter than HasSameMembers about structure: member groups must be the very same objects, not
// merely hold the same units. Equal counts are demanded first because the loops check one
// direction only.
bool RTSBaseCompoundGroup::IsSameAs(const RTSBaseCompoundGroup& other) const {
    if (GetUnitCount() != other.GetUnitCount()) return false;
    for (int id : GetTerrainUnitIds())
        if (!other.ContainsUnit(GroupUnit(id))) return false;
    for (const std::shared_ptr<RTSCompoundGroup>& group : m_groups)
        if (!other.HasGroup(group.get())) return false;
    return true;
}

// The copy has id -1 and belongs to the caller. Its member groups are shared with the source, so
// changing one shows in both.
std::unique_ptr<RTSCompoundGroup> RTSCompoundGroup::CopyOf(const RTSCompoundGroup& other) {
    auto copy = std::make_unique<RTSCompoundGroup>(-1, other.GetArmy());
    copy->CopyFrom(other);
    return copy;
}

void RTSCompoundGroup::CopyFrom(const RTSBaseCompoundGroup& other) {
    if (&other == this) return;
    RTSBaseCompoundGroup::CopyFrom(other);
    // Each general is sorted anew by AddGeneral: one who commands nobody becomes an ordinary own
    // unit in the copy.
    for (int id : std::vector(other.GetGenerals())) AddGeneral(RTSCasts::GetGeneralUnit(GroupUnit(id)));
}

void RTSCompoundGroup::Assign(const RTSBaseCompoundGroup& other) {
    if (&other == this) return;
    ReleaseAll();
    ReleaseGenerals();
    CopyFrom(other);
}

// Clears the list before syncing, so that a general keeps his link only if he is still reached as
// an own unit or through a member.
void RTSCompoundGroup::ReleaseGenerals() {
    const std::vector<int> generals = m_generals;
    m_generals.clear();
    m_generalOffsets.clear();
    SyncUnitLinks(generals);
}

bool RTSCompoundGroup::IsSameAs(const RTSBaseCompoundGroup& other) const {
    if (!RTSBaseCompoundGroup::IsSameAs(other)) return false;
    for (int id : m_generals)
        if (!other.HasGeneral(id)) return false;
    return true;
}

// A general with units under his command goes on the general list, one without becomes an own
// unit, and he is moved out of the other list so that he is not counted twice. Calling it again
// after his command has changed therefore moves him to the right list.
void RTSCompoundGroup::AddGeneral(C_RTSGeneralUnit* general) {
    if (!general) return;
    const int id = general->GetId();
    if (general->GetCommandGroup().GetUnitCount() > 0) {
        if (!HasGeneral(id)) {
            if (IsMember(id)) RTSUnitGroup::RemoveUnit(id);
            m_generals.push_back(id);
            m_generalOffsets.resize(m_generals.size());
        }
    } else if (!IsMember(id)) {
        if (HasGeneral(id)) RemoveGeneral(general);
        RTSUnitGroup::AddUnit(general);
    }
    SyncUnitLinks({id});
    // His units show selected with him; a general not selected (in a stored group, say) leaves
    // them as they are.
    if (general->IsSelected())
        for (int unitId : general->GetCommandGroup().GetReachableUnits())
            if (C_RTSBaseUnit* unit = GroupUnit(unitId)) unit->Select();
    MarkChanged();
}

// Keeps the stored shape of those who remain, generals included, and restores a change that was
// pending. The recentring happens even if he was not listed.
void RTSCompoundGroup::RemoveGeneral(C_RTSGeneralUnit* general) {
    if (!general) return;
    const bool wasChanged = IsChanged();
    if (HasGeneral(general->GetId())) {
        EraseGeneral(general->GetId());
        SyncUnitLinks({general->GetId()});
    }
    RecentreOffsetsWithGenerals();
    if (wasChanged) MarkChanged();
}

// Makes him an own unit whether or not he still commands units, unlike AddGeneral, which would
// decide by his command.
void RTSCompoundGroup::DemoteGeneral(C_RTSGeneralUnit* general) {
    if (!general) return;
    RemoveGeneral(general);
    RTSUnitGroup::AddUnit(general);
    SyncUnitLinks({general->GetId()});
}

void RTSCompoundGroup::PromoteGeneral(C_RTSGeneralUnit* general) {
    if (!general) return;
    // The cast selects the overload that takes a pointer and recentres the offsets. It also
    // removes him from member groups before AddGeneral chooses his list.
    RemoveUnit(static_cast<C_RTSBaseUnit*>(general));
    AddGeneral(general);
}

// Decides by command just as AddGeneral does; a general commanding nobody is added like any other
// unit.
void RTSCompoundGroup::AddUnitOrGeneral(C_RTSBaseUnit* unit) {
    if (!unit) return;
    C_RTSGeneralUnit* general = unit->GetUnitType() == UNIT_TYPE_GENERAL ? RTSCasts::GetGeneralUnit(unit) : nullptr;
    if (general && general->GetCommandGroup().GetUnitCount() > 0)
        AddGeneral(general);
    else
        RTSUnitGroup::AddUnit(unit);
    MarkChanged();
}

// Brings the units commanded by the generals straight into this group and empties the general
// list. It walks a copy, since AddGeneral can alter m_generals on the way.
void RTSCompoundGroup::TakeOverGeneralsUnits() {
    const std::vector<int> generals = m_generals;
    for (int id : generals) {
        C_RTSGeneralUnit* general = RTSCasts::GetGeneralUnit(GroupUnit(id));
        if (!general) continue;
        RTSBaseCompoundGroup& assigned = general->GetCommandGroup();
        // Dissolving his member groups first turns their units into own units of his command
        // group, where AddUnitsOfGroup can pick them up; it must also come before ReleaseAll lets
        // them go.
        assigned.RemoveAllGroups();
        AddUnitsOfGroup(assigned);
        general->ReleaseAll();
        if (general->GetTransportId() >= 0) {
            if (C_RTSBaseUnit* transport = GroupUnit(general->GetTransportId())) {
                AI::Order order(AI::Order::GET_OFF_TRANSPORT);
                // The order carries the transport itself, looked up before the general's transport
                // id is reset to -1.
                order.object = transport;
                general->SetTransportId(-1);
                SetUnitOrder(general, order);
            }
        }
        if (general->GetCommandGroup().GetUnitCount() > 0)
            AddGeneral(general);
        else
            RTSUnitGroup::AddUnit(general);
        MarkChanged();
    }
    ReleaseGenerals();
    // A general given to AddUnit above is an own unit and keeps listing the group.
    SyncUnitLinks(generals);
}
