// The battle's groups and formations as the scripted group models see them. A unit group gets a
// model that queues its orders and hands them to "UnitGroupTable" once a frame (the compound
// groups' member groups and generals come in through the same view); a formation gets a
// "FormationTable" model and finds its route through the installed path search. The battle AI's
// start-up installs all of it; uninstalling puts back the least group model and no formations.
#pragma once

#include <memory>
#include <vector>

#include "Rts/Ai/FormationServices.h"
#include "Rts/Ai/GroupAIModels.h"
#include "Rts/UnitGroup.h"

struct lua_State;

namespace AI {

class FormationLayout;

// A unit group's view: its own units (ground, air, naval) in list order, its delay, and for a
// compound group its member groups and generals.
class GameGroupView : public IGroupView {
public:
    explicit GameGroupView(RTSUnitGroup& group) : m_group(group) {}
    std::vector<C_RTSBaseUnit*> GetUnits() const override;
    std::int32_t GetMaxDelay() const override { return m_group.GetMaxDelay(); }
    std::vector<IGroupView*> GetMemberGroups() const override;
    // Through the group's own order intake (a formation takes it on its model).
    void TakeOrder(const Order& order) override { m_group.SetOrder(order); }
    std::vector<C_RTSBaseUnit*> GetGenerals() const override;
    RTSUnitGroup& GetGroup() const { return m_group; }

private:
    RTSUnitGroup& m_group;
};

// The scripted model of a group: every group is built as a compound group's model, which with
// no member groups and no generals is exactly the unit group's. The scripts see the group as
// "group", typed RTSUnitGroup.
class GameGroupScriptModel : public CompoundGroupAIModel {
public:
    explicit GameGroupScriptModel(GameGroupView& view) : CompoundGroupAIModel(view), m_view(view) {}

protected:
    void SetOwnerGlobals(bool set) override;

private:
    GameGroupView& m_view;
};

// The group's model as the game holds it: orders queue on the scripted model, which thinks once
// a battle frame.
class GameGroupAIModel : public UnitGroupAIModel {
public:
    explicit GameGroupAIModel(RTSUnitGroup* group);
    void AddOrder(const Order& order) override { m_model.AddOrder(order); }
    const Order* GetFrontOrder() const override { return m_model.GetFrontOrder(); }
    std::size_t GetOrderCount() const override { return m_model.GetOrderCount(); }
    void ClearOrders() override { m_model.Clear(); }
    void Update(bool onlyQueues) override { m_model.Update(onlyQueues); }
    bool HasGoals() const override { return m_model.HasGoals(); }
    GameGroupView& GetView() { return m_view; }
    GameGroupScriptModel& GetScriptModel() { return m_model; }

    // Saved as the scripted model's common part and its carrier planning.
    UnitAIModel& GetModelPart() override { return m_model; }
    std::vector<C_RTSBaseUnit*>* GetUnitsToCarry() override { return &m_model.SavedUnitsToCarry(); }
    std::vector<CarrierInfo>* GetCarriers() override { return &m_model.SavedCarriers(); }

private:
    GameGroupView m_view;
    GameGroupScriptModel m_model;
};

// A formation's view for its model.
class GameFormationView : public IGroupView {
public:
    explicit GameFormationView(Formation& formation) : m_formation(formation) {}
    std::vector<C_RTSBaseUnit*> GetUnits() const override;
    std::int32_t GetMaxDelay() const override;
    std::int32_t GetLevel(const C_RTSBaseUnit* unit) const override;
    bool IsActiveUnit(const C_RTSBaseUnit* unit) const override;
    std::int32_t GetActiveUnitCount() const override;
    bool HasEnemyInRange() const override;
    Formation& GetFormation() const { return m_formation; }

private:
    Formation& m_formation;
};

// The formation's scripted model; the scripts see the formation as "formation", typed Formation.
class GameFormationScriptModel : public FormationAIModel {
public:
    explicit GameFormationScriptModel(GameFormationView& view) : FormationAIModel(view), m_view(view) {}

protected:
    void SetOwnerGlobals(bool set) override;

private:
    GameFormationView& m_view;
};

// The formation's model as the formation drives it; saved as a group model whose group is the
// formation.
class GameFormationModel : public IFormationModel, public UnitGroupAIModel {
public:
    explicit GameFormationModel(Formation& formation)
        : UnitGroupAIModel(nullptr), m_view(formation), m_model(m_view) {}
    void AddOrder(const Order& order) override { m_model.AddOrder(order); }
    void Init() override { m_model.Init(); }
    void PostEvent(const Event& event) override { m_model.PostEvent(event); }
    void Update() override { m_model.Update(false); }
    void Update(bool onlyQueues) override { m_model.Update(onlyQueues); }
    const Goal* GetTopGoal() const override { return m_model.GetTopGoal(); }
    void ClearQueues() override { m_model.Clear(); }
    const Order* GetFrontOrder() const override { return m_model.GetFrontOrder(); }
    std::size_t GetOrderCount() const override { return m_model.GetOrderCount(); }
    void ClearOrders() override { m_model.Clear(); }
    bool HasGoals() const override { return m_model.HasGoals(); }
    GameFormationScriptModel& GetScriptModel() { return m_model; }

    UnitAIModel& GetModelPart() override { return m_model; }
    ISerializable* GetSerializedGroup() const override;
    std::vector<C_RTSBaseUnit*>* GetUnitsToCarry() override { return &m_model.SavedUnitsToCarry(); }
    std::vector<CarrierInfo>* GetCarriers() override { return &m_model.SavedCarriers(); }

private:
    GameFormationView m_view;
    GameFormationScriptModel m_model;
};

// The game's units as the group models order and read them.
class GameGroupUnits : public IGroupUnits {
public:
    void SetOrder(C_RTSBaseUnit* unit, const Order& order) override;
    void PostEvent(C_RTSBaseUnit* unit, const Event& event) override;
    vector3<float> GetPos(const C_RTSBaseUnit* unit) const override;
    float GetMaxSpeed(const C_RTSBaseUnit* unit) const override;
    std::int32_t GetUnitClass(const C_RTSBaseUnit* unit) const override;
    std::int32_t GetUnitState(const C_RTSBaseUnit* unit) const override;
    bool IsInfantry(const C_RTSBaseUnit* unit) const override;
    bool IsStaticGun(const C_RTSBaseUnit* unit) const override;
    bool IsTransport(const C_RTSBaseUnit* unit) const override;
    bool IsTransportOrSupply(const C_RTSBaseUnit* unit) const override;
    std::int16_t GetCapacity(const C_RTSBaseUnit* unit) const override;
    std::int16_t GetUnitsOnBoard(const C_RTSBaseUnit* unit) const override;
    C_RTSBaseUnit* GetTowedGun(const C_RTSBaseUnit* unit) const override;
    const Order* GetCurrentOrder(const C_RTSBaseUnit* unit) const override;
    bool WasAutonomousBeforeOrder(const C_RTSBaseUnit* unit) const override;
    IGroupView* GetGeneralGroup(const C_RTSBaseUnit* unit) const override;
};

// The installed path search and the battle map, as a formation looks for its route.
class GameFormationPaths : public IFormationPaths {
public:
    bool FindPath(T_MpPto start, T_MpPto goal, const vector3<float>& startPos, std::int32_t footprint,
                  std::vector<T_MpPto>* cells) override;
    bool IsAreaPassable(T_MpPto cell, std::int32_t footprint) const override;
    bool FindNearestPassableCell(T_MpPto cell, std::int32_t footprint, std::int32_t radius,
                                 T_MpPto* out) const override;
};

// The group models, the formation maker and the formation services of the game; idempotent.
void InstallGameGroupModels();
// The least group model back and no formations made.
void UninstallGameGroupModels();

// The cells a group of the nation retreats to, as the installed models give them: the battle
// world state's high-level cells, least threatened by the enemy first and, among equally
// threatened ones, the army's own strongest first. Empty without a world state.
std::vector<RTSUnitGroup::RetreatCell> RetreatCellsOf(int nation);

// A formation of the type for the group's units; null (logged) for a type without a description
// or when no unit takes a place in it.
std::unique_ptr<IRTSGroupFormation> MakeGameFormation(RTSUnitGroup& group, int type, const vector3<float>& reference,
                                                      const vector3<float>& facing,
                                                      const std::vector<C_RTSTerrainUnit*>& units);
// A formation rebuilt from stored levels for the group: made empty, given the levels, and its
// units added to the group. Null (logged) when the levels hold no unit.
std::unique_ptr<IRTSGroupFormation> MakeGameFormationFromLevels(RTSUnitGroup& group, FormationLayout& levels);

// The classes Formation, FormationLevel and FormationInfo for the scripts, and the group models'
// classes (with AIModel when it is not bound yet).
void RegisterFormationScriptBindings(lua_State* state);

}  // namespace AI
