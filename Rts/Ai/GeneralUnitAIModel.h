// The general's AI model: an infantry model ("GeneralUnitTable") that also steps a planner of its
// own after each update and keeps the units assigned to him in an AI resource set of his own in the
// battle world state. It passes its current order on to his command group.
//
// The planner and the world state's resource sets come from elsewhere; the model reaches them
// through the two interfaces below, and without them installed it simply has no planner and no
// resource set.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Rts/Ai/GroupAIModels.h"
#include "Rts/Ai/UnitKindAIModels.h"

class C_RTSGeneralUnit;
class C_RTSTerrainUnit;

namespace AI {

// The general's planner: the army's planner step, with the planner's managers shown to the scripts
// around the general's own step.
class IGeneralPlanner : public IArmyPlanner {
public:
    // The globals "goalManager" and "taskManager" set (true) or nil (false).
    virtual void SetScriptManagers(bool /*shown*/) {}
};

// The world state's AI resource sets as the general uses them. Every operation of the default
// does nothing and hands out no set.
class IGeneralWorldState : public IArmyWorldState {
public:
    void* AddResourceSet(std::int32_t /*nation*/) override { return nullptr; }
    void SetCurrentResourceSet(void* /*set*/) override {}
    // The first set of the nation's entry: the army's main set; null without one.
    virtual void* GetMainResourceSet(std::int32_t /*nation*/) { return nullptr; }
    // The unit's resource leaves from and a new resource for it joins to.
    virtual void MoveUnitResource(C_RTSTerrainUnit& /*unit*/, void* /*from*/, void* /*to*/) {}
};

namespace GeneralAI {
using PlannerFactory = std::function<std::unique_ptr<IGeneralPlanner>()>;
// The planner each general's model makes in Init; null: generals plan nothing.
void SetPlannerFactory(PlannerFactory factory);
// Null puts back the default, which does nothing. Not owned.
void InstallWorldState(IGeneralWorldState* worldState);
IGeneralWorldState& GetWorldState();
}  // namespace GeneralAI

class GeneralUnitAIModel : public InfantryUnitAIModel {
public:
    static constexpr const char* kTableName = "GeneralUnitTable";
    static constexpr const char* kPlannerFile = "RTSGeneralsHighLevelAIModel.xml";

    explicit GeneralUnitAIModel(C_RTSGeneralUnit& unit);
    ~GeneralUnitAIModel() override;

    // The infantry set-up, then a planner of his own (its description's result ignored) and a new
    // resource set on his nation's entry.
    void Init() override;
    // The scripted step and then one planner step over his resource set, with "unit", "aiModel"
    // and the planner's managers shown to the scripts throughout. The general of an army a player
    // commands (IsPC) lets his planner go at his first step and thinks through his table alone;
    // one who plans takes his own resource from his army's set into his at his first step, so
    // that the army's plans never put him in a formation of theirs.
    void Update(bool onlyQueues) override;

    void SetUnitAssignedSinceLastOrder(bool assigned) { m_unitAssignedSinceLastOrder = assigned; }
    bool HasUnitAssignedSinceLastOrder() const { return m_unitAssignedSinceLastOrder; }
    // The unit's resource moves from the army's main set to his set. Both the game (as he takes a
    // unit) and his scripts report it, so a unit already his is not moved again. Null is refused
    // (logged).
    void UnitAssigned(C_RTSTerrainUnit* unit);
    // Back to the army's main set; nothing for a unit that is not his.
    void UnitDisassigned(C_RTSTerrainUnit* unit);
    // A copy of the head order, started cleared, to his command group keeping its layout; an order
    // to go somewhere without an orientation faces the group's heading. Nothing with an empty
    // queue (logged).
    void SendOrderToUnits();

    void OnUnitAssigned(C_RTSBaseUnit& unit) override;
    void OnUnitDisassigned(C_RTSBaseUnit& unit) override;

    IGeneralPlanner* GetPlanner() const { return m_planner.get(); }
    void* GetResourceSet() const { return m_resourceSet; }
    // The ids of the units his set holds, in the order they came.
    const std::vector<int>& GetAssignedUnits() const { return m_assignedUnits; }

protected:
    // While the step runs the globals stay set through the planner step as well.
    void SetOwnerGlobals(bool set) override;

private:
    std::int32_t Nation() const;
    // "unit" typed as C_RTSGeneralUnit and "aiModel" as this class, or both nil.
    void SetTypedGlobals(bool set);

    std::unique_ptr<IGeneralPlanner> m_planner;
    void* m_resourceSet = nullptr;
    std::vector<int> m_assignedUnits;
    bool m_unitAssignedSinceLastOrder = false;
    bool m_holdGlobals = false;
    bool m_ownResourceTaken = false;
};

}  // namespace AI
