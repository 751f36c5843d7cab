// The planner the battle's army and general models step: a high-level model of their own, read
// from its library, run with the battle clock. Its plans ask the battle world state for units;
// the world state's AI groups distributor serves them from the pool current while the owner
// steps (the army's own pool, or the general's).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Ai/HighLevelAIModel.h"
#include "Rts/Ai/GeneralUnitAIModel.h"

class RTSArmy;

namespace AI {

// The distributor's pending requests, served from the pool the update hands over.
class CRTSWorldStateRequestSolver final : public IRequestSolver {
public:
    int GetPendingRequestCount() const override;
    void SolvePendingRequests(AIResourceManager* pool) override;
};

class CRTSHighLevelPlanner final : public IGeneralPlanner {
public:
    // army: shown to the scripts as the global "army" while the planner steps (null for a
    // general's planner, whose model shows "unit" instead).
    explicit CRTSHighLevelPlanner(RTSArmy* army = nullptr);
    ~CRTSHighLevelPlanner() override;

    bool Load(const std::string& fileName) override;
    // One cycle of the model; the world state's current pool serves the plans' requests.
    void Update(std::uint32_t now) override;
    void SetScriptManagers(bool shown) override;

    CHighLevelAIModel& GetModel() { return *m_model; }
    bool IsLoaded() const { return m_loaded; }
    int GetUpdateCount() const { return m_updates; }

private:
    void SetArmyGlobal(bool set);

    std::unique_ptr<CHighLevelAIModel> m_model;
    RTSArmy* m_army;
    bool m_loaded = false;
    bool m_unboundReported = false;
    int m_updates = 0;
};

// The army's planner (null for an army the local machine does not run, IsPC) and a general's.
std::unique_ptr<IArmyPlanner> MakeArmyPlanner(RTSArmy* army);
std::unique_ptr<IGeneralPlanner> MakeGeneralPlanner();

// The high-level model of an army model made with a planner of this kind; null otherwise.
CHighLevelAIModel* GetArmyHighLevelModel(const UnitAIModel* armyModel);
CHighLevelAIModel* GetPlannerHighLevelModel(IArmyPlanner* planner);

}  // namespace AI
