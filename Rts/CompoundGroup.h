// A compound group: single units, generals with their formations and whole numbered groups, all
// by unit id. The player's selection is one; the numbered groups of an army are others. An order
// goes to every unit reachable from the group, a move placing them in formation slots.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "Comun/Vector.h"
#include "Rts/UnitGroup.h"

// The slot positions a move order will give the units, shown while it is placed.
struct T_FormationPreview {
    std::vector<vector3<float>> points;
    // Where and facing which way the points were laid out.
    vector3<float> point{0.0f, 0.0f, 0.0f};
    vector3<float> direction{0.0f, 0.0f, 1.0f};
    bool Empty() const { return points.empty(); }
    void Clear() { points.clear(); }
    // Turns the points about their centre to face direction (from the facing they were built with).
    void Orient(const vector3<float>& from, const vector3<float>& to);
};

class C_RTSGeneralUnit;
class RTSCompoundGroup;

// The group's own units are its unit-group lists; generals and member groups come on top.
class RTSBaseCompoundGroup : public RTSUnitGroup {
public:
    RTSBaseCompoundGroup(int number, RTSArmy* army) : RTSUnitGroup(number, army) {}
    RTSBaseCompoundGroup(const RTSBaseCompoundGroup&) = delete;
    // Own units, members' units and generals forget the group; members are released.
    ~RTSBaseCompoundGroup() override;

    using RTSUnitGroup::RemoveUnit;
    // A unit leaves the group: as a single unit, as a general, and from every member group.
    virtual void RemoveUnit(int unitId);
    void RemoveUnit(C_RTSBaseUnit* unit) override;
    // Members: single units, generals and member groups.
    virtual int GetCount() const;
    // Own units, generals with their assigned units, and every member's units.
    int GetUnitCount() const override;
    // Own ground units selected, and every member's kept answer.
    bool AreAllUnitsSelected() override;
    // The id, given on to every member.
    void SetId(int id) override;
    // Per frame: members with more than one unit update, smaller ones dissolve into own units;
    // then the direction, anchor point and centre follow, and the model steps. Nothing without units.
    void Update() override;
    // The mean of the own ground units, the members' centres and the generals' places.
    bool ComputeCenter(vector3<float>* out) const override;
    // Offsets from that centre for own ground units, members and generals.
    void RecomputeOffsets() override;
    // Own ground units' and members' offsets shifted to average zero (generals' kept).
    void RecentreOffsets() override;
    // Own ground units, members and generals each get the order shifted by their offsets; a move
    // without a heading takes the group's direction.
    void SendOrderWithOffsets(const AI::Order& order) override;
    // A group in formation hands the order to its formation; otherwise it is queued on the AI model
    // after the offsets, direction and anchor point are brought up to date.
    void SetOrder(const AI::Order& order);
    // Facing from the first member, else from the first own ground unit.
    void UpdateDirection();
    // The first member's rear point, else the first own ground unit's position.
    void UpdateAnchorPoint();
    const vector3<float>& GetAnchorPoint() const { return m_anchor; }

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
    // The member joins (once; never the group itself) and its ground units list this group. The
    // entry held, or null when refused.
    std::shared_ptr<RTSCompoundGroup> AddGroup(const std::shared_ptr<RTSCompoundGroup>& group);
    // Detaches the member group; false when it is not one.
    bool DetachGroup(const RTSCompoundGroup* group);
    bool HasGroup(const RTSCompoundGroup* group) const;
    // The member's units forget this group and it is released; the offsets are re-centred in any case.
    void RemoveMember(const std::shared_ptr<RTSCompoundGroup>& member);
    void RemoveMemberFormation(const RTSUnitGroup* formation);
    std::shared_ptr<RTSCompoundGroup> FindMember(const RTSUnitGroup* formation) const;
    bool HasMember(const RTSUnitGroup* formation) const { return FindMember(formation) != nullptr; }
    // The first member whose formation carries the tactical id, or null.
    RTSCompoundGroup* FindMemberWithTacticalID(int id) const;
    // Members only this group still holds, or with one unit or none, are released; their units
    // become own units of the group.
    void RemoveOrphanMembers();
    // False while some member has goals and an enemy to fire at or is still moving.
    bool IsWaiting();
    // Detaches every member group, whose units become own units; the groups detached.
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
    // The ground units of the group and of its members, each once.
    std::vector<int> GetReachableGroundUnits() const;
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
    // The layout of a formation move: offsets brought up to date first; a group that is just one
    // member (and at most one unit of its own) lets the member lay it out.
    void BuildLayout(T_FormationPreview* layout, const vector3<float>& destination, const vector3<float>& direction);
    // Every unit to its place in a layout BuildLayout made (the lone member's units likewise).
    void GoToLayout(const T_FormationPreview& layout);

    // The other's units and members join (and list this group); generals come in the derived copy.
    virtual void CopyFrom(const RTSBaseCompoundGroup& other);
    // ReleaseAll, then CopyFrom; assigning a group to itself changes nothing.
    virtual void Assign(const RTSBaseCompoundGroup& other);
    // Own units and members' units forget the group; members are released. Generals stay.
    void ReleaseAll();
    // RemoveAllGroups for the members whose formation is of the type; the members detached.
    std::vector<std::shared_ptr<RTSCompoundGroup>> RemoveGroupsOfType(int formationType);
    // The same unit count, every own ground unit in the other and every member a member of it.
    virtual bool IsSameAs(const RTSBaseCompoundGroup& other) const;

    // The group's facing; (0, 0, 1) until first known.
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
    // A general's offset from the centre; zero when he is none.
    vector3<float> GetGeneralOffset(int unitId) const;

    // The unit group's centre and offsets, then the direction from the units' headings.
    void RefreshGroup() override;

    IDescriptorBase* GetClassDescription() const override;

protected:
    friend class CClassDescriptor<RTSBaseCompoundGroup>;
    friend class CClassDescriptor<RTSCompoundGroup>;
    // RecentreOffsets with the generals' offsets in the mean and shifted too.
    void RecentreOffsetsWithGenerals();
    // Each of the units lists this group exactly when the group still reaches it.
    void SyncUnitLinks(const std::vector<int>& unitIds);
    void EraseGeneral(int unitId);
    // The member at index leaves the list; its units join as own units when join is set.
    void DropMemberAt(std::size_t index, bool join);
    // A general's term of the centre: his assigned units' centre, else his position.
    bool GeneralPlace(int unitId, vector3<float>* out) const;

    std::vector<int> m_generals;
    std::vector<vector3<float>> m_generalOffsets;
    std::vector<std::shared_ptr<RTSCompoundGroup>> m_groups;
    vector3<float> m_direction{0.0f, 0.0f, 1.0f};
    bool m_directionKnown = false;
    vector3<float> m_anchor{0.0f, 0.0f, 0.0f};
    // Member centres when IsWaiting last asked, for members without a formation of their own.
    std::vector<std::pair<const RTSUnitGroup*, vector3<float>>> m_askedCentres;
};

class RTSCompoundGroup : public RTSBaseCompoundGroup {
public:
    using RTSBaseCompoundGroup::RTSBaseCompoundGroup;
    using RTSBaseCompoundGroup::AddGeneral;
    using RTSBaseCompoundGroup::RemoveGeneral;

    // A copy: no number (-1), the other's army, then its units, members and generals.
    static std::unique_ptr<RTSCompoundGroup> CopyOf(const RTSCompoundGroup& other);
    // Units and members, then every general of the other through AddGeneral.
    void CopyFrom(const RTSBaseCompoundGroup& other) override;
    // ReleaseAll and ReleaseGenerals, then CopyFrom.
    void Assign(const RTSBaseCompoundGroup& other) override;
    // Every general forgets the group; none is left.
    void ReleaseGenerals();
    // Also every general of this group among the other's.
    bool IsSameAs(const RTSBaseCompoundGroup& other) const override;

    // A general with assigned units is held as a general, one without as an own unit; either way
    // he lists the group and his assigned units are selected.
    void AddGeneral(C_RTSGeneralUnit* general);
    // He leaves the generals (and forgets the group); the offsets, generals' included, are re-centred.
    void RemoveGeneral(C_RTSGeneralUnit* general);
    // A general whose units left him becomes an own unit; one who got units becomes a general.
    void DemoteGeneral(C_RTSGeneralUnit* general);
    void PromoteGeneral(C_RTSGeneralUnit* general);
    // A general with assigned units goes to AddGeneral, any other unit is an own unit.
    void AddUnitOrGeneral(C_RTSBaseUnit* unit);
    // Every general's units (his formations dissolved) become own units of the group; he lets
    // them go, leaves any transport and stays as a unit of the group. No general is left.
    void TakeOverGeneralsUnits();

    // The units of the group laid out as a formation of the type at position facing direction (a
    // group that just moves together when no formation maker is installed); null below two units.
    static std::shared_ptr<RTSCompoundGroup> MakeFormation(int id, RTSArmy* army, int type,
                                                           const vector3<float>& position,
                                                           const vector3<float>& direction,
                                                           const RTSUnitGroup& units);

    IDescriptorBase* GetClassDescription() const override;
};

ZR_DECLARE_CLASS_DESCRIPTION(RTSBaseCompoundGroup);
ZR_DECLARE_CLASS_DESCRIPTION(RTSCompoundGroup);
