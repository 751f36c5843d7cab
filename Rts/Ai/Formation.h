// A formation: a group of ground units that march and fight in rows around a common centre. Its
// levels come from a layout; each unit keeps a slot offset from the centre that the formation
// turns with its orientation. The formation's AI model and the path manager are reached through
// the formation services.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "Comun/Vector.h"
#include "Rts/Ai/FormationLevel.h"
#include "Rts/Ai/FormationServices.h"
#include "Rts/TerrainWorld.h"
#include "Rts/UnitGroup.h"

class C_RTSTerrainUnit;
class RTSArmy;

namespace AI {

class FormationInfo;
class FormationLayout;

// Saved as a unit group (its own id, units, centre, model, army and rebuild flag in the group's
// layout) followed by its description, levels and placement (FormationDescriptions.cpp).
class Formation : public IRTSGroupFormation, public CSerializable<Formation> {
public:
    static constexpr std::size_t kMaxWaypoints = 1000;
    // Waypoints along a path stand at most this many cells apart.
    static constexpr std::int32_t kWaypointStep = 80;
    // The footprint the formation's route is searched for, and how far a blocked end cell looks.
    static constexpr std::int32_t kRouteFootprint = 5;
    static constexpr std::int32_t kPassableRadius = 20;

    Formation(int id, RTSArmy* army);
    // Laid out for the units at reference, facing; the type's description from the manager.
    Formation(int id, RTSArmy* army, int type, const vector3<float>& reference, const vector3<float>& facing,
              const std::vector<C_RTSTerrainUnit*>& units);
    Formation(const Formation&) = delete;
    Formation& operator=(const Formation&) = delete;
    // Releases the units and deletes the levels.
    ~Formation() override;

    void InitFromLayout(FormationLayout& layout);
    void Rebuild(const FormationInfo* description);
    void ApplyLayout(const FormationLayout& layout);
    void DistributeSlots(const std::vector<vector3<float>>* slots);
    void SetOrientation(float angle);
    // The destination shown for the formation and the way it will face there.
    void SetDestMark(const vector3<float>& destination, float orientation);
    void UpdateUnitData();
    // The group update, then the moving figures while the top goal moves.
    void Update() override;
    // Every level to its slots; true when the units walk there (false when they were put there
    // at once, or there is no level).
    bool Form();
    void SendOrderWithOffsets(Order order);
    void GoToPos();
    void Teleport();
    void FaceTo();
    void GroupRetreat();
    void SetOrder(const Order& order) override;
    void AddEvent(const Event& event);
    // A member's event goes on to the formation's model too.
    void OnUnitEvent(C_RTSBaseUnit* unit, int eventType) override;
    // False when the unit is no member.
    bool RemoveUnit(C_RTSTerrainUnit* unit);

    void SetState(FormationLevel::State state);
    void SetLevelState(FormationLevel::State state, int level);
    bool HasLevelsWithState(FormationLevel::State state) const;
    int GetLevelState(int level) const override;
    int GetType() const;
    std::uint32_t GetSupportLevelIndex() const;
    float GetOrientation() const { return m_orientation; }
    bool HasEnemyInRange() const;
    bool HasToFace(const vector3<float>& point) const;
    bool IsInAssault() const { return m_inAssault; }
    bool IsInAssaultAngle(const vector3<float>& point) const;
    float GetMaxRange() const { return m_maxRange; }
    const vector3<float>& GetDestCenter() const { return m_destCentre; }
    void SetTacticalID(int id) { m_tacticalId = id; }
    int GetTacticalID() const override { return m_tacticalId; }
    bool IsWaiting() const override { return TopGoal() == nullptr; }
    void StandFormed() override;
    float GetFormationSpeed() const { return m_inAssault ? m_averageSpeed : m_minSpeed; }
    bool HasCentreMoved() override;
    // What the compound group that holds the formation asks.
    bool HasGoals() const override { return TopGoal() != nullptr; }
    bool HasEnemyToFire() const override { return HasEnemyInRange(); }
    vector3<float> GetFacingDirection() const override { return m_facing; }
    vector3<float> GetRearPosition() const override { return m_rearPoint; }

    // The order delay of the group: the maximum delay given to the orders of its units.
    std::int32_t GetOrderDelay() const;
    // The mean position of the units; false without units.
    bool UpdateCentre();

    // ---- What a unit reads of the formation it marches in
    int GetFormationType() const override { return GetType(); }
    bool HasCommonSpeed() const override { return m_inAssault; }
    float GetSpeed() const override { return m_averageSpeed; }
    float GetSpeedLimit() const override { return GetFormationSpeed(); }
    float GetProgress() const override { return m_averageProgress; }
    int GetUnitCount() const override { return static_cast<int>(m_units.size()); }
    vector3<float> GetPosition() const override { return m_centre; }
    void DropUnit(C_RTSBaseUnit* unit) override;

    int GetId() const { return m_id; }
    RTSArmy* GetArmy() const { return m_army; }
    // The group that made the formation and holds it; null for a formation made on its own.
    // The formation's place in a compound group is that group's offset (GetGroupOffset).
    RTSUnitGroup* GetGroup() const { return m_group; }
    void SetGroup(RTSUnitGroup* group) { m_group = group; }
    const FormationInfo* GetDescription() const { return m_description; }
    // Never null: a formation without levels holds an empty list, the same one for its life.
    const std::vector<FormationLevel>* GetLevels() const { return m_levels.get(); }
    const std::vector<C_RTSTerrainUnit*>& GetUnits() const { return m_units; }
    std::uint32_t GetActiveUnitCount() const { return m_activeUnits; }
    const vector3<float>& GetCentre() const { return m_centre; }
    void SetCentre(const vector3<float>& centre) { m_centre = centre; }
    const vector3<float>& GetFacing() const { return m_facing; }
    const vector3<float>& GetRearPoint() const { return m_rearPoint; }
    float GetMinSpeed() const { return m_minSpeed; }
    float GetAverageSpeed() const { return m_averageSpeed; }
    float GetDepth() const { return m_depth; }
    float GetAverageProgress() const { return m_averageProgress; }
    float GetMinProgress() const { return m_minProgress; }
    bool MustRebuild() const { return m_mustRebuild; }
    IFormationModel* GetAIModel() const { return m_model.get(); }
    const std::vector<T_MpPto>& GetPath() const { return m_path; }
    std::size_t GetWaypointCount() const { return m_waypointCount; }
    const T_MpPto& GetWaypoint(std::size_t index) const { return m_waypoints[index]; }
    // Waypoints along a cell path: the first cell, then steps of at most kWaypointStep cells
    // (half the remaining distance once it is below two steps), at most max of them.
    static std::size_t ResampleWaypoints(const std::vector<T_MpPto>& path, T_MpPto* out, std::size_t max);

private:
    friend class CClassDescriptor<Formation>;
    void DeleteLevels();
    // Takes the layout's levels into the formation's own list.
    void TakeLevelsOf(FormationLayout& layout);
    // Every unit names the formation and the level that holds it (-1 for none).
    void RelinkUnits();
    void ReleaseUnits();
    void FormOrder();
    const Goal* TopGoal() const;
    T_MpPto RouteCell(const vector3<float>& point) const;

    int m_id;
    RTSArmy* m_army;
    RTSUnitGroup* m_group = nullptr;
    std::vector<C_RTSTerrainUnit*> m_units;
    vector3<float> m_centre{};
    std::unique_ptr<IFormationModel> m_model;
    bool m_mustRebuild = false;

    const FormationInfo* m_description = nullptr;
    std::unique_ptr<std::vector<FormationLevel>> m_levels = std::make_unique<std::vector<FormationLevel>>();
    std::uint32_t m_activeUnits = 0;
    vector3<float> m_destCentre{};
    vector3<float> m_facing{0.0f, 0.0f, 1.0f};
    vector3<float> m_rearPoint{};
    vector3<float> m_lastCentre{};
    float m_orientation = 0.0f;
    float m_minSpeed = 0.0f;
    float m_averageSpeed = 0.0f;
    float m_maxRange = 0.0f;
    float m_depth = 0.0f;
    float m_averageProgress = 0.0f;
    float m_minProgress = 0.0f;
    bool m_inAssault = false;
    int m_tacticalId = -1;
    std::vector<T_MpPto> m_path;
    std::array<T_MpPto, kMaxWaypoints> m_waypoints{};
    std::size_t m_waypointCount = 0;
};

}  // namespace AI

ZR_DECLARE_CLASS_DESCRIPTION(AI::Formation);
