#include "Rts/CompoundGroup.h"

#include <algorithm>
#include <cmath>

#include "Rts/BattleUnits.h"
#include "Rts/ObjectManager.h"
#include "Rts/Orders.h"

namespace {

C_RTSBaseUnit* GroupUnit(int id) {
    return RTSObjectManager::IsCreated() ? RTSObjectManager::GetInstancePtr()->GetUnit(id) : nullptr;
}

void EraseId(std::vector<int>* ids, int id) { ids->erase(std::remove(ids->begin(), ids->end(), id), ids->end()); }

bool ContainsId(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

}  // namespace

void T_FormationPreview::Orient(const vector3<float>& from, const vector3<float>& to) {
    if (points.empty()) return;
    const float a = std::atan2(to.x, to.z) - std::atan2(from.x, from.z);
    const float c = std::cos(a), s = std::sin(a);
    vector3<float> centre{0.0f, 0.0f, 0.0f};
    for (const vector3<float>& p : points) centre += p;
    centre = centre * (1.0f / static_cast<float>(points.size()));
    for (vector3<float>& p : points) {
        const float x = p.x - centre.x, z = p.z - centre.z;
        // The heading grows from +z towards +x.
        p.x = centre.x + x * c + z * s;
        p.z = centre.z - x * s + z * c;
    }
}

void RTSBaseCompoundGroup::RemoveUnit(int unitId) {
    const std::size_t before = m_generals.size();
    const bool single = RTSUnitGroup::RemoveUnit(unitId);
    EraseId(&m_generals, unitId);
    for (const std::shared_ptr<RTSCompoundGroup>& group : m_groups) group->RemoveUnit(unitId);
    if (single || m_generals.size() != before) MarkChanged();
}

int RTSBaseCompoundGroup::GetCount() const {
    return GetMemberCount() + static_cast<int>(m_generals.size() + m_groups.size());
}

void RTSBaseCompoundGroup::Update() {
    if (IsChanged()) RefreshGroup();
}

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
    m_direction = length < 0.00001f ? vector3<float>{0.0f, 0.0f, 1.0f} : vector3<float>{x / length, 0.0f, z / length};
}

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
    units.erase(std::remove_if(units.begin(), units.end(), [&formed](int id) { return ContainsId(formed, id); }),
                units.end());
    if (IsMoveOrderType(order.type)) {
        // Without a facing of its own the order takes the group's.
        const vector3<float> facing = OrderFacing(order, m_direction);
        std::vector<vector3<float>> slots;
        BuildFormationSlots(static_cast<int>(units.size()), order.pos3D, facing, kFormationSpacing, &slots);
        bool taken = false;
        for (std::size_t i = 0; i < units.size(); ++i) {
            AI::Order own = MakeMoveOrder(slots[i], facing);
            own.type = order.type;
            own.enqueue = order.enqueue;
            own.fromPlayer = order.fromPlayer;
            own.maxDelay = order.maxDelay;
            taken = SetUnitOrder(GroupUnit(units[i]), own) || taken;
        }
        return taken || formationTook;
    }
    bool taken = formationTook;
    for (int id : units) taken = SetUnitOrder(GroupUnit(id), order) || taken;
    return taken;
}

bool RTSBaseCompoundGroup::AddUnit(int unitId) {
    C_RTSBaseUnit* unit = GroupUnit(unitId);
    if (!unit || IsMember(unitId)) return false;
    RTSUnitGroup::AddUnit(unit);
    MarkChanged();
    return IsMember(unitId);
}

bool RTSBaseCompoundGroup::HasUnit(int unitId) const { return IsMember(unitId); }

void RTSBaseCompoundGroup::AddGeneral(int unitId) {
    if (ContainsId(m_generals, unitId)) return;
    m_generals.push_back(unitId);
    MarkChanged();
}

void RTSBaseCompoundGroup::RemoveGeneral(int unitId) {
    EraseId(&m_generals, unitId);
    MarkChanged();
}

bool RTSBaseCompoundGroup::HasGeneral(int unitId) const { return ContainsId(m_generals, unitId); }

void RTSBaseCompoundGroup::AddGroup(const std::shared_ptr<RTSCompoundGroup>& group) {
    if (!group || group.get() == this || HasGroup(group.get())) return;
    m_groups.push_back(group);
    MarkChanged();
}

bool RTSBaseCompoundGroup::DetachGroup(const RTSCompoundGroup* group) {
    const auto it = std::find_if(m_groups.begin(), m_groups.end(),
                                 [group](const std::shared_ptr<RTSCompoundGroup>& g) { return g.get() == group; });
    if (it == m_groups.end()) return false;
    m_groups.erase(it);
    MarkChanged();
    return true;
}

bool RTSBaseCompoundGroup::HasGroup(const RTSCompoundGroup* group) const {
    return std::any_of(m_groups.begin(), m_groups.end(),
                       [group](const std::shared_ptr<RTSCompoundGroup>& g) { return g.get() == group; });
}

std::vector<std::shared_ptr<RTSCompoundGroup>> RTSBaseCompoundGroup::RemoveAllGroups() {
    std::vector<std::shared_ptr<RTSCompoundGroup>> groups;
    groups.swap(m_groups);
    if (!groups.empty()) MarkChanged();
    return groups;
}

std::shared_ptr<RTSCompoundGroup> RTSBaseCompoundGroup::RemoveGroupNumber(int n) {
    const auto it = std::find_if(m_groups.begin(), m_groups.end(),
                                 [n](const std::shared_ptr<RTSCompoundGroup>& g) { return g->GetNumber() == n; });
    if (it == m_groups.end()) return nullptr;
    std::shared_ptr<RTSCompoundGroup> group = *it;
    m_groups.erase(it);
    MarkChanged();
    return group;
}

void RTSBaseCompoundGroup::Clear() {
    RemoveAllUnits();
    m_generals.clear();
    m_groups.clear();
    MarkChanged();
}

void RTSBaseCompoundGroup::BreakFormations() {
    const std::vector<int> generals = std::move(m_generals);
    m_generals.clear();
    for (int id : generals) AddUnit(id);
    if (!generals.empty()) MarkChanged();
}

void RTSBaseCompoundGroup::PruneGroups() {
    const auto end = std::remove_if(m_groups.begin(), m_groups.end(), [](const std::shared_ptr<RTSCompoundGroup>& g) {
        return g.use_count() <= 1 || g->GetReachableUnits().size() < 2;
    });
    if (end != m_groups.end()) MarkChanged();
    m_groups.erase(end, m_groups.end());
}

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

void RTSBaseCompoundGroup::BuildPreview(T_FormationPreview* preview, const vector3<float>& point,
                                        const vector3<float>& direction) const {
    BuildFormationSlots(static_cast<int>(GetReachableUnits().size()), point, direction, kFormationSpacing,
                        &preview->points);
}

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

bool RTSBaseCompoundGroup::HasSameMembers(const RTSBaseCompoundGroup& other) const {
    std::vector<int> a = GetReachableUnits(), b = other.GetReachableUnits();
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

void RTSBaseCompoundGroup::CopyMembers(const RTSBaseCompoundGroup& other) {
    if (&other == this) return;
    RemoveAllUnits();
    AddUnitsOfGroup(other);
    m_generals = other.m_generals;
    m_groups = other.m_groups;
    MarkChanged();
}
