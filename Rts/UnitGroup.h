// A group of battle units of one army: ground units, aircraft and ships in three lists, the
// centre of the ground units and each one's offset from it, and the group's own AI model. The
// command groups and formations build on it. Members are held by weak handles: a unit deleted
// while it is a member simply drops out.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "Comun/Vector.h"
#include "Rts/TerrainWorld.h"
#include "Rts/UnitAIModel.h"
#include "Rts/UnitHandle.h"

class C_RTSBaseUnit;
class C_RTSTerrainUnit;
class RTSArmy;
class RTSUnitGroup;
namespace AI {
class FormationLayout;

// The least group model's orders, kept as a model of their own: they travel as the common part of
// every model does.
class GroupOrderQueue final : public UnitAIModel {
public:
    GroupOrderQueue() = default;
    void Update(bool busy) override { (void)busy; }
    std::deque<Order>& Orders() { return m_orders; }
    const std::deque<Order>& Orders() const { return m_orders; }
};

// The group's AI model. The battle AI installs its own through the factory. The least one keeps
// the group's orders (a new order replaces the queue unless it is enqueued; pushFront puts it
// first) and carries each one out as it comes: moves and teleports keep the group's shape
// around the order's point, a retreat too, anything else goes to every unit as it is.
// Every kind of group model is saved as this class: the common model part, the group, the units
// waiting for a carrier and the carriers found (GroupDescriptions.cpp).
class UnitGroupAIModel : public CSerializable<UnitGroupAIModel> {
public:
    // A transport or supply vehicle of the group that has room, as the carrier planning found it.
    struct CarrierInfo {
        C_RTSBaseUnit* carrier = nullptr;
        // The gun it holds or is given to tow; null when none.
        C_RTSBaseUnit* carriedGun = nullptr;
        // Where its current order takes it; where it stands when it has none.
        vector3<float> orderPosition{};
        // Seats left on a transport; 0 for the other carriers.
        std::int32_t freePlaces = 0;
    };

    explicit UnitGroupAIModel(RTSUnitGroup* group) : m_group(group) {}
    ~UnitGroupAIModel() override = default;
    UnitGroupAIModel(const UnitGroupAIModel&) = delete;
    UnitGroupAIModel& operator=(const UnitGroupAIModel&) = delete;
    RTSUnitGroup* GetGroup() const { return m_group; }

    virtual void AddOrder(const Order& order);
    // The order at the front of the queue, or null.
    virtual const Order* GetFrontOrder() const {
        return m_queue.Orders().empty() ? nullptr : &m_queue.Orders().front();
    }
    virtual std::size_t GetOrderCount() const { return m_queue.Orders().size(); }
    virtual void ClearOrders() { m_queue.Orders().clear(); }
    // Whether the model still works towards goals; the least model has none.
    virtual bool HasGoals() const { return false; }
    // One think step of the group, once a battle frame; the least model carries its orders out as
    // they come and has nothing to think about.
    virtual void Update(bool onlyQueues) { (void)onlyQueues; }

    // ---- The saved form
    // The model whose common part begins the stream: the least model's own order queue, a game
    // model's scripted model.
    virtual UnitAIModel& GetModelPart() { return m_queue; }
    // What the stream's group pointer designates: the group, or the formation the model drives.
    virtual ISerializable* GetSerializedGroup() const;
    // The units waiting for a carrier and the carriers found; null for a model that plans none.
    virtual std::vector<C_RTSBaseUnit*>* GetUnitsToCarry() { return nullptr; }
    virtual std::vector<CarrierInfo>* GetCarriers() { return nullptr; }

protected:
    // The least behaviour for one order.
    void CarryOut(const Order& order);

private:
    RTSUnitGroup* m_group;
    GroupOrderQueue m_queue;
};
}  // namespace AI

// Where a group's units stand around a point: offsets by component, sizes in cells, the point and
// the facing (normalised, with its heading).
struct FormationLayout {
    std::vector<float> offsetsX, offsetsY, offsetsZ;
    std::vector<std::int32_t> sizes;
    vector3<float> point{};
    vector3<float> direction{0.0f, 0.0f, 1.0f};
    float heading = 0.0f;
    // A direction shorter than 0.00001 faces +z with heading 0.
    void Set(const std::vector<vector3<float>>& offsets, const std::vector<std::int32_t>& unitSizes,
             const vector3<float>& at, const vector3<float>& facing);
};

// A formation the battle AI lays out for a group: its units march in rows to slots around a
// common centre. The group hands it its orders and steps it every battle frame.
class IRTSGroupFormation : public IRTSFormation {
public:
    // Queued on the formation's own model (after a new layout when a unit left).
    virtual void SetOrder(const AI::Order& order) = 0;
    // The formation's centre and its model, once a battle frame.
    virtual void Update() = 0;
    // What a compound group holding the formation asks of it.
    virtual bool HasGoals() const { return false; }
    virtual bool HasEnemyToFire() const { return false; }
    // Whether the centre moved more than 0.001 in x or z since the last asking.
    virtual bool HasCentreMoved() { return false; }
    virtual vector3<float> GetFacingDirection() const { return {0.0f, 0.0f, 1.0f}; }
    // The centre moved back by half the depth along the facing.
    virtual vector3<float> GetRearPosition() const { return GetPosition(); }
    // The number the battle AI tags the formation with (-1 none).
    virtual int GetTacticalID() const { return -1; }
    // Nothing left to carry out.
    virtual bool IsWaiting() const { return true; }
    // Every unit stands in its slot (or the free ground nearest it) at once, facing the
    // formation's way, and the formation is formed with nothing left to carry out (the battle's
    // set-up, before anyone has moved).
    virtual void StandFormed() {}
};

class RTSUnitGroup : public CSerializable<RTSUnitGroup> {
public:
    // The group's AI model maker; null puts back the least model. It may answer null: the group
    // then has no model.
    using AIModelFactory = std::unique_ptr<AI::UnitGroupAIModel> (*)(RTSUnitGroup* group);
    static void SetAIModelFactory(AIModelFactory factory);
    // The formation maker the battle AI installs: a formation of the given type for the units,
    // laid out around reference and facing; null when it cannot make one. Null uninstalls it.
    using FormationFactory = std::unique_ptr<IRTSGroupFormation> (*)(RTSUnitGroup& group, int type,
                                                                     const vector3<float>& reference,
                                                                     const vector3<float>& facing,
                                                                     const std::vector<C_RTSTerrainUnit*>& units);
    static void SetFormationFactory(FormationFactory factory);
    static bool HasFormationFactory();
    // The maker of a formation rebuilt from stored levels: built empty for the group, then given
    // the levels, whose units it adds to the group; null when it cannot. Null uninstalls it.
    using LevelsFormationFactory = std::unique_ptr<IRTSGroupFormation> (*)(RTSUnitGroup& group,
                                                                           AI::FormationLayout& levels);
    static void SetLevelsFormationFactory(LevelsFormationFactory factory);
    // Every living group's model, then its formation, in the order the groups were made: once a
    // battle frame.
    static void UpdateAllGroups();
    // Whether the group still exists: a unit may hold a group that was destroyed without reaching
    // it (a rider aboard a vehicle is not among the units a group resolves).
    static bool IsLive(const RTSUnitGroup* group);
    // Called around the step: a group a script owns must not be collected while its own model runs.
    using StepBracket = void (*)(bool begin);
    static void SetStepBracket(StepBracket bracket);
    // The high-level cells of the map for the army's nation, lowest enemy influence first, as map
    // cells; the battle AI installs it. Without one a retreat finds no cell and does nothing.
    struct RetreatCell {
        int x = 0;
        int z = 0;
    };
    using RetreatCellsSource = std::vector<RetreatCell> (*)(int nation);
    static void SetRetreatCellsSource(RetreatCellsSource source);

    RTSUnitGroup(int id, RTSArmy* army);
    // Same id, centre, army and flags, its own AI model, and the other's units.
    RTSUnitGroup(const RTSUnitGroup& other);
    RTSUnitGroup& operator=(const RTSUnitGroup&) = delete;
    // The formation goes first (its units forget it), then every unit forgets the group.
    virtual ~RTSUnitGroup();

    // Infantry and vehicles join once (and learn of the group); aircraft and ships are appended as
    // they come. A unit of no known class, or a null one, is not added.
    void AddUnit(C_RTSBaseUnit* unit);
    // Every unit of the other group, ground, air then naval.
    void AddUnitsOfGroup(const RTSUnitGroup& other);
    // The unit leaves every list and forgets the group; false when it was no member.
    bool RemoveUnit(int unitId);
    // Every unit leaves and forgets the group.
    void RemoveAllUnits();
    // Each member of the first non-empty list gets its own copy: ground units (dead ones too),
    // else aircraft that are not busy, else ships that are ready.
    void SendOrderToUnits(AI::Order order) const;
    // The ground units' offsets from the centre and their sizes into the layout at point, facing
    // direction.
    void FillLayout(FormationLayout* layout, const vector3<float>& point, const vector3<float>& direction);
    // The centre of the ground units and each one's offset from it; clears the changed flag.
    virtual void RefreshGroup();

    // The ground units form up as a formation of the type (through the installed maker) around
    // reference, facing; an earlier formation of the group is broken first. False without a maker
    // or when fewer than two ground units would take part.
    bool FormUp(int type, const vector3<float>& reference, const vector3<float>& facing);
    // The group's formation made from stored levels (an earlier one is broken first); its units
    // join the group. False without a maker or when it made none.
    bool FormFromLevels(AI::FormationLayout& levels);
    // The units leave the formation and keep their places in the group.
    void BreakFormation();
    IRTSGroupFormation* GetFormation() const { return m_formation.get(); }
    // The model's step, then the formation's.
    void UpdateAI();

    // A formation takes the order on its own model; otherwise one ground unit takes the order itself; with more, or with only aircraft and ships, the
    // offsets are brought up to date and the group's AI model takes it; an empty group ignores it.
    void SetOrder(const AI::Order& order);
    // Members' starts are staggered by this (ms): 0 for fewer than two ground units, else the
    // smaller of DELAY_PER_GROUP_ELEMENT_FOR_GOAL x count and MAX_DELAY_FOR_GOAL.
    std::int32_t GetMaxDelay() const;
    // The delay a group of count units gives an order's goals (the constants' per-unit share, capped).
    static std::int32_t OrderDelayFor(int count);
    // Every ground unit gets a copy with its offset added to x and z; others get nothing.
    virtual void SendOrderWithOffsets(const AI::Order& order);
    // The AI model's front order to the ground units keeping the group's shape, with the group's
    // delay (GoToPos) or none (Teleport); false without a front order.
    bool GoToPos();
    bool Teleport();
    // A retreat to the least threatened cell farther than MIN_DISTANCE_TACTICAL_RETREAT and at most
    // 150 from the centre (else the least threatened of all), keeping the group's shape. False when
    // no cell is known.
    bool Retreat();
    // The mean position of the live ground units into the centre; false without any.
    bool UpdateCenter();
    // The mean position of the live ground units; false (and out untouched) without any.
    virtual bool ComputeCenter(vector3<float>* out) const;
    // Shifts the ground units' offsets so that they average to zero again.
    virtual void RecentreOffsets();
    // The centre and each ground unit's offset from it; clears the changed flag.
    virtual void RecomputeOffsets() { RefreshGroup(); }
    // Per frame from the group's owner: the centre follows the ground units, then the AI model
    // steps (once a frame: not again when every group was stepped already).
    virtual void Update();
    // Units of the three lists (members of a compound group included).
    virtual int GetUnitCount() const { return GetMemberCount(); }
    // A group whose ground units formed up answers for its formation.
    virtual bool IsFormation() const { return m_formation != nullptr; }
    // The unit leaves the group; a ground unit forgets it and the remaining offsets are re-centred.
    virtual void RemoveUnit(C_RTSBaseUnit* unit);
    // Whether the unit is in the list of its class.
    bool ContainsUnit(const C_RTSBaseUnit* unit) const;
    // The same unit count, and every unit of this group in the other.
    bool HasSameUnits(const RTSUnitGroup& other) const;
    // Only the generals stay among the ground units (still listing the group); aircraft and ships go.
    void RemoveAllButGenerals();
    // Whether every ground unit is selected (true without any); the answer is kept.
    virtual bool AreAllUnitsSelected();
    bool GetAllSelected() const { return m_allSelected; }
    // A member formation's place in the compound group that holds it.
    const vector3<float>& GetGroupOffset() const { return m_groupOffset; }
    void SetGroupOffset(const vector3<float>& offset) { m_groupOffset = offset; }

    int GetId() const { return m_id; }
    virtual void SetId(int id) { m_id = id; }
    RTSArmy* GetArmy() const { return m_army; }
    void SetArmy(RTSArmy* army) { m_army = army; }
    const vector3<float>& GetGroupCentre() const { return m_centre; }
    bool IsChanged() const { return m_changed; }
    bool IsAllDone() const { return m_allDone; }
    void SetAllDone(bool done) { m_allDone = done; }
    AI::UnitGroupAIModel* GetAIModel() const { return m_aiModel.get(); }
    // Whether the group's AI model (or its formation's) still has goals.
    bool HasGoals() const;

    // Members by id in list order (entries whose unit is gone are skipped).
    std::vector<int> GetTerrainUnitIds() const;
    std::vector<int> GetAirUnitIds() const;
    std::vector<int> GetNavalUnitIds() const;
    // All three, ground first; each unit once.
    std::vector<int> GetMemberIds() const;
    bool IsMember(int unitId) const;
    // Live entries of the three lists.
    int GetMemberCount() const;
    // The offset from the centre the last refresh gave the ground unit; zero when none.
    vector3<float> GetMemberOffset(int unitId) const;

protected:
    friend class CClassDescriptor<RTSUnitGroup>;
    void MarkChanged() { m_changed = true; }
    void ClearChanged() { m_changed = false; }
    void SetGroupCentre(const vector3<float>& centre) { m_centre = centre; }
    // The ground units' live members, with their offsets.
    template <typename Visit>
    void ForEachGroundMember(Visit&& visit) {
        for (Member& member : m_terrain)
            if (C_RTSBaseUnit* unit = Resolve(member)) visit(unit, member.offset);
    }
    // The model's step unless every group was stepped in this frame already.
    void StepModelOnce();

private:
    struct Member {
        RTSUnitHandle unit;
        vector3<float> offset{};
    };
    static C_RTSBaseUnit* Resolve(const Member& member) { return member.unit.GetUnit(); }
    static void AppendIds(const std::vector<Member>& list, std::vector<int>* ids);
    void CreateAIModel();
    bool SendFrontOrder(std::int32_t maxDelay);

    int m_id;
    std::vector<Member> m_terrain;
    std::vector<Member> m_air;
    std::vector<Member> m_naval;
    vector3<float> m_centre{0.0f, 0.0f, 0.0f};
    std::unique_ptr<AI::UnitGroupAIModel> m_aiModel;
    std::unique_ptr<IRTSGroupFormation> m_formation;
    RTSArmy* m_army;
    bool m_changed = false;
    bool m_allDone = false;
    vector3<float> m_groupOffset{0.0f, 0.0f, 0.0f};
    bool m_allSelected = false;
    std::uint32_t m_steppedFrame = 0;
};

ZR_DECLARE_CLASS_DESCRIPTION(RTSUnitGroup);
ZR_DECLARE_CLASS_DESCRIPTION(AI::UnitGroupAIModel);
ZR_DECLARE_CLASS_DESCRIPTION(AI::UnitGroupAIModel::CarrierInfo);
