// The scripted AI models of unit groups, formations, compound groups and armies. A group model
// hands its orders down to the members and pairs transports with the units they can carry; the
// formation model orders and tells its units by formation level; the compound models pass orders
// on to their member groups and generals; the army model steps the army's planner instead of the
// scripted cycle.
//
// The models see their owner through a narrow view (its units in list order, its delay, its
// member groups and generals) and the units through IGroupUnits, so that they can be built and
// checked without a battle; the battle AI's start-up installs the real ones.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Rts/Ai/AIModel.h"
#include "Rts/UnitGroup.h"

class C_RTSBaseUnit;

namespace AI {

// What the group models read of and do to single units.
class IGroupUnits {
public:
    virtual ~IGroupUnits() = default;
    // Through the unit's own order intake (C_RTSBaseUnit::SetOrder).
    virtual void SetOrder(C_RTSBaseUnit* unit, const Order& order) = 0;
    // Through the unit's event intake (to its AI model when it has one).
    virtual void PostEvent(C_RTSBaseUnit* unit, const Event& event) = 0;
    virtual vector3<float> GetPos(const C_RTSBaseUnit* unit) const = 0;
    // Metres per second.
    virtual float GetMaxSpeed(const C_RTSBaseUnit* unit) const = 0;
    // 0 infantry, 1 vehicle.
    virtual std::int32_t GetUnitClass(const C_RTSBaseUnit* unit) const = 0;
    virtual std::int32_t GetUnitState(const C_RTSBaseUnit* unit) const = 0;
    virtual bool IsInfantry(const C_RTSBaseUnit* unit) const = 0;
    virtual bool IsStaticGun(const C_RTSBaseUnit* unit) const = 0;
    // Unit type 25.
    virtual bool IsTransport(const C_RTSBaseUnit* unit) const = 0;
    // Unit types 25 and 26.
    virtual bool IsTransportOrSupply(const C_RTSBaseUnit* unit) const = 0;
    // Seats and units on board (16-bit counts).
    virtual std::int16_t GetCapacity(const C_RTSBaseUnit* unit) const = 0;
    virtual std::int16_t GetUnitsOnBoard(const C_RTSBaseUnit* unit) const = 0;
    virtual C_RTSBaseUnit* GetTowedGun(const C_RTSBaseUnit* unit) const = 0;
    // The order the unit carries out (the head of its model's queue); null without one.
    virtual const Order* GetCurrentOrder(const C_RTSBaseUnit* unit) const = 0;
    // Its model's autonomy when its last order arrived at an empty queue.
    virtual bool WasAutonomousBeforeOrder(const C_RTSBaseUnit* unit) const = 0;
    // A general's command group; null for any other unit.
    virtual class IGroupView* GetGeneralGroup(const C_RTSBaseUnit* unit) const = 0;
};

// What the group models read of and do to their owner.
class IGroupView {
public:
    virtual ~IGroupView() = default;
    // The members in list order (a formation: its unit list, entries may be null).
    virtual std::vector<C_RTSBaseUnit*> GetUnits() const = 0;
    // Members' starts are staggered by this (ms).
    virtual std::int32_t GetMaxDelay() const = 0;
    // The member groups of a compound group, in list order; their order intake queues on their
    // model (a formation waiting for a new layout is laid out first).
    virtual std::vector<IGroupView*> GetMemberGroups() const { return {}; }
    virtual void TakeOrder(const Order& /*order*/) {}
    // The generals of a compound group, in list order.
    virtual std::vector<C_RTSBaseUnit*> GetGenerals() const { return {}; }
    // Formations: a unit's level index (-1 without one), its active flag, the active count and
    // whether an enemy is in range of any unit.
    virtual std::int32_t GetLevel(const C_RTSBaseUnit* /*unit*/) const { return -1; }
    virtual bool IsActiveUnit(const C_RTSBaseUnit* /*unit*/) const { return true; }
    virtual std::int32_t GetActiveUnitCount() const { return 0; }
    virtual bool HasEnemyInRange() const { return false; }
    // What the scripts see as the owner global (null: a light reference to the view itself).
    virtual void* GetScriptObject() { return this; }
};

namespace GroupUnits {
// The installed unit operations; null when none is installed (orders then go nowhere, logged).
IGroupUnits* Get();
// Null removes it. Not owned.
void Install(IGroupUnits* units);
}  // namespace GroupUnits

// The unit-group model ("UnitGroupTable"): every event is taken, an order goes to every member.
class ScriptedUnitGroupAIModel : public AIModel {
public:
    // The record the group models save their carriers as.
    using CarrierInfo = UnitGroupAIModel::CarrierInfo;

    explicit ScriptedUnitGroupAIModel(IGroupView& group);
    ScriptedUnitGroupAIModel(std::string tableName, IGroupView& group);

    bool AcceptsPostedEvent(const Event& event) const override;
    bool AcceptsQueuedEvent(const Event& event) const override;

    // A copy of the order to every member unit; a general given GET_OFF_UNITS passes it on to its
    // command group.
    virtual void SendOrderToUnits(const Order& order);
    // The head order with the group's delay and started cleared; nothing with an empty queue.
    void SendHeadOrderToUnits();
    // Transports only where they save time on the way to the head order's point.
    void CombineGoToPos();
    // Every passenger onto the nearest carrier that can take it.
    void CombineUnits();

    IGroupView& GetGroup() const { return m_group; }
    const std::vector<C_RTSBaseUnit*>& GetPassengers() const { return m_passengers; }
    const std::vector<CarrierInfo>& GetCarriers() const { return m_carriers; }
    // The same lists for the saved form, which reads them back in place.
    std::vector<C_RTSBaseUnit*>& SavedUnitsToCarry() { return m_passengers; }
    std::vector<CarrierInfo>& SavedCarriers() { return m_carriers; }

protected:
    void SetOwnerGlobals(bool set) override;
    // A goal pushed for the order at the head takes the order's point, object, number and flag:
    // the group's operations read them from the top goal.
    void PrepareGoal(Goal& goal) override;
    // Sets the named owner global and aiModel, or clears both.
    void SetGroupGlobals(const char* ownerName, bool set);
    static void GiveOrder(C_RTSBaseUnit* unit, const Order& order);
    // A general's command group: its member groups, then its own units (generals among them pass
    // it on in turn).
    static void SendToGroupTree(IGroupView& group, const Order& order);

private:
    // False when either list came out empty.
    bool Collect();

    IGroupView& m_group;
    std::vector<C_RTSBaseUnit*> m_passengers;
    std::vector<CarrierInfo> m_carriers;
};

// The formation model ("FormationTable"): a shared event filter, a periodic state time-out event
// while an enemy is in range, and orders and events by formation level.
class FormationAIModel : public ScriptedUnitGroupAIModel {
public:
    enum LevelMode : std::int32_t { LEVEL_ALL = 0, LEVEL_THIS = 1, LEVEL_ALL_BUT = 2, LEVEL_FROM = 3 };

    explicit FormationAIModel(IGroupView& formation);

    // The stance becomes offensive (STANCE_CHANGED when it changes); the queues stay.
    void Init() override;
    void Update(bool onlyQueues) override;
    bool AcceptsPostedEvent(const Event& event) const override;
    bool AcceptsQueuedEvent(const Event& event) const override;
    void SendOrderToUnits(const Order& order) override;

    // Each active unit with a level that passes the mode gets a copy; levels compare unsigned.
    void SendOrderByLevel(const Order& order, LevelMode mode, std::int32_t level);
    // Every unit with a level at or behind the given one hears the event, active or not.
    void SendEventFromLevel(const Event& event, std::int32_t level);

    // The script's PopGoal, noted for HasPoppedGoalInThisUpdate.
    void ScriptPopGoal();
    std::int32_t GetUnitsMoving() const { return m_unitsMoving; }
    void DecUnitsMoving() { --m_unitsMoving; }
    void SetAllUnitsMoving() { m_unitsMoving = GetGroup().GetActiveUnitCount(); }
    void ClearUnitsMoving() { m_unitsMoving = 0; }
    bool IsStoppedToAttack() const { return m_stoppedToAttack; }
    void SetStoppedToAttack(bool stopped) { m_stoppedToAttack = stopped; }
    bool HasPoppedGoalInThisUpdate() const { return m_poppedGoalInThisUpdate; }
    // Open or close an event type for every formation; false (logged) beyond the last type.
    static bool AcceptEvent(std::int32_t eventType);
    static bool DenyEvent(std::int32_t eventType);

protected:
    void SetOwnerGlobals(bool set) override;

private:
    std::int32_t m_unitsMoving = 0;
    std::uint32_t m_lastStateTimeOutTime = 0;
    bool m_stoppedToAttack = false;
    bool m_poppedGoalInThisUpdate = false;
};

// The compound group's model: its own units, then each member group.
class BaseCompoundGroupAIModel : public ScriptedUnitGroupAIModel {
public:
    explicit BaseCompoundGroupAIModel(IGroupView& group) : ScriptedUnitGroupAIModel(group) {}
    void SendOrderToUnits(const Order& order) override;
};

// The compound group with generals: as above, then each general.
class CompoundGroupAIModel : public BaseCompoundGroupAIModel {
public:
    explicit CompoundGroupAIModel(IGroupView& group) : BaseCompoundGroupAIModel(group) {}
    void SendOrderToUnits(const Order& order) override;
};

// The army's high-level planner as the army model steps it.
class IArmyPlanner {
public:
    virtual ~IArmyPlanner() = default;
    // Reads the planner description; false when it cannot.
    virtual bool Load(const std::string& fileName) = 0;
    // One planning step at the battle time.
    virtual void Update(std::uint32_t now) = 0;
};

// The army's world-state share: its own resource set, current while its planner runs.
class IArmyWorldState {
public:
    virtual ~IArmyWorldState() = default;
    // A new empty set on the nation's entry; the world state keeps it.
    virtual void* AddResourceSet(std::int32_t nation) = 0;
    virtual void SetCurrentResourceSet(void* set) = 0;
    // Unit requests the plan filed and the distributor has not served yet.
    virtual bool HasPendingResourceRequests() { return false; }
    // Serves them from the set.
    virtual void ProcessResourceRequests(void* /*set*/) {}
};

// The army model: no scripted cycle; each update is one planner step with the army's globals set.
class ArmyAIModel : public AIModel {
public:
    static constexpr const char* kPlannerFile = "RTSHighLevelAIModel.xml";
    // Serving passes per update: a plan that asks again on every pass waits for the next update.
    static constexpr int kMaxRequestPasses = 8;

    // The planner is loaded at once (its result ignored); worldState may be null.
    ArmyAIModel(void* army, std::int32_t nation, std::unique_ptr<IArmyPlanner> planner, IArmyWorldState* worldState);
    ~ArmyAIModel() override;

    void Update(bool onlyQueues) override;
    bool AcceptsPostedEvent(const Event& event) const override;
    bool AcceptsQueuedEvent(const Event& event) const override;

    IArmyPlanner* GetPlanner() const { return m_planner.get(); }
    void* GetResourceSet() const { return m_resourceSet; }

protected:
    void SetOwnerGlobals(bool set) override;

private:
    void* m_army;
    std::unique_ptr<IArmyPlanner> m_planner;
    IArmyWorldState* m_worldState;
    std::int32_t m_nation;
    void* m_resourceSet = nullptr;
};

// The group models' script classes (UnitGroupAIModel, FormationAIModel) on the AIModel class.
void RegisterGroupAIModelScriptBindings(lua_State* state);

}  // namespace AI
