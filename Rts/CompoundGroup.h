// A compound group: single units, generals with their formations and whole numbered groups, all
// by unit id. The player's selection is one; the numbered groups of an army are others. The
// battle AI's group behaviour builds on this: for now orders go to every unit reachable from the
// group, a move placing them in formation slots.
#pragma once

#include <memory>
#include <vector>

#include "Comun/Vector.h"
#include "Rts/UnitGroup.h"

// The slot positions a move order will give the units, shown while it is placed.
struct T_FormationPreview {
    std::vector<vector3<float>> points;
    bool Empty() const { return points.empty(); }
    void Clear() { points.clear(); }
    // Turns the points about their centre to face direction (from the facing they were built with).
    void Orient(const vector3<float>& from, const vector3<float>& to);
};

class RTSCompoundGroup;

// The group's own units are its unit-group lists; generals and member groups come on top.
class RTSBaseCompoundGroup : public RTSUnitGroup {
public:
    RTSBaseCompoundGroup(int number, RTSArmy* army) : RTSUnitGroup(number, army) {}
    RTSBaseCompoundGroup(const RTSBaseCompoundGroup&) = delete;
    ~RTSBaseCompoundGroup() override = default;

    // A unit leaves the group: as a single unit, as a general, and from every member group.
    virtual void RemoveUnit(int unitId);
    // Members: single units, generals and member groups.
    virtual int GetCount() const;
    // Per frame: the direction follows the units once the members changed.
    virtual void Update();

    // Member groups in formation take the order on their own models; every other unit reachable
    // from the group gets it itself. True when one took it.
    bool GiveOrder(const AI::Order& order);
    // False when the unit is already a single member or no unit has the id.
    bool AddUnit(int unitId);
    using RTSUnitGroup::AddUnit;
    bool HasUnit(int unitId) const;
    void AddGeneral(int unitId);
    void RemoveGeneral(int unitId);
    bool HasGeneral(int unitId) const;
    void AddGroup(const std::shared_ptr<RTSCompoundGroup>& group);
    // Detaches the member group; false when it is not one.
    bool DetachGroup(const RTSCompoundGroup* group);
    bool HasGroup(const RTSCompoundGroup* group) const;
    // Detaches every member group; the groups detached.
    std::vector<std::shared_ptr<RTSCompoundGroup>> RemoveAllGroups();
    // Detaches the member group numbered n; it, or null.
    std::shared_ptr<RTSCompoundGroup> RemoveGroupNumber(int n);
    void Clear();
    // Every general is held as a plain unit.
    void BreakFormations();
    // Detaches member groups that only this group still holds or that have fewer than two units.
    void PruneGroups();
    // Every unit reachable from the group, each once: single units, generals, then the units of
    // each member group, in the order they joined.
    std::vector<int> GetReachableUnits() const;
    template <typename Visit>
    void ForEachUnit(Visit&& visit) const {
        for (int id : GetReachableUnits()) visit(id);
    }
    // Sends every reachable unit to a slot of the preview (or of slots built at point when the
    // preview has too few), facing direction.
    void MoveInFormation(const T_FormationPreview* preview, const vector3<float>& point,
                         const vector3<float>& direction);
    // The slots the reachable units would take at point facing direction.
    void BuildPreview(T_FormationPreview* preview, const vector3<float>& point, const vector3<float>& direction) const;

    // The mean facing of the units, (0, 0, 1) without units.
    const vector3<float>& GetDirection() const { return m_direction; }
    vector3<float> GetCentre() const;
    int GetNumber() const { return GetId(); }
    void SetNumber(int number) { SetId(number); }
    // The same reachable units, whatever the order.
    bool HasSameMembers(const RTSBaseCompoundGroup& other) const;
    // Takes the other's members (not its number or army).
    void CopyMembers(const RTSBaseCompoundGroup& other);
    // Changed since the last order or update.
    bool HasChanged() const { return IsChanged(); }

    // The single members.
    std::vector<int> GetUnits() const { return GetMemberIds(); }
    const std::vector<int>& GetGenerals() const { return m_generals; }
    const std::vector<std::shared_ptr<RTSCompoundGroup>>& GetGroups() const { return m_groups; }

    // The unit group's centre and offsets, then the direction from the units' headings.
    void RefreshGroup() override;

protected:
    std::vector<int> m_generals;
    std::vector<std::shared_ptr<RTSCompoundGroup>> m_groups;
    vector3<float> m_direction{0.0f, 0.0f, 1.0f};
};

class RTSCompoundGroup : public RTSBaseCompoundGroup {
public:
    using RTSBaseCompoundGroup::RTSBaseCompoundGroup;
};
