#include "Rts/Ai/HighLevelPlanner.h"

#include <lua.h>

#include <typeinfo>

#include <luabind/luabind.hpp>

#include "Rts/Ai/GroupAIModels.h"
#include "Rts/Ai/WorldState.h"
#include "Rts/RTSArmy.h"
#include "Script/ScriptBindings.h"
#include "Script/ScriptEngine.h"
#include "Services/Log.h"

namespace AI {

namespace {

lua_State* ScriptState() {
    return Script::ScriptEngine::GetInstancePtr()->GetLuaState();
}

}  // namespace

// ---- Request solver

int CRTSWorldStateRequestSolver::GetPendingRequestCount() const {
    if (!CRTSWorldState::IsCreated()) return 0;
    return CRTSWorldState::GetInstancePtr()->HasPendingResourceRequests() ? 1 : 0;
}

void CRTSWorldStateRequestSolver::SolvePendingRequests(AIResourceManager* pool) {
    if (!CRTSWorldState::IsCreated()) return;
    // An owner without a pool is served from an empty one: its requests get nothing, but they are
    // answered, so the update's solving loop ends.
    AIResourceManager none;
    CRTSWorldState::GetInstancePtr()->ProcessResourceRequests(pool ? pool : &none);
}

// ---- Planner

CRTSHighLevelPlanner::CRTSHighLevelPlanner(RTSArmy* army) : m_model(std::make_unique<CHighLevelAIModel>()), m_army(army) {}

CRTSHighLevelPlanner::~CRTSHighLevelPlanner() = default;

bool CRTSHighLevelPlanner::Load(const std::string& fileName) {
    m_loaded = m_model->Load(fileName.c_str());
    return m_loaded;
}

void CRTSHighLevelPlanner::SetArmyGlobal(bool set) {
    lua_State* state = ScriptState();
    // Without the army's script class the plans see no army (they then plan nothing).
    if (state == nullptr || m_army == nullptr || !IsScriptClassBound(state, typeid(RTSArmy))) return;
    try {
        if (set)
            luabind::globals(state)["army"] = m_army;
        else
            luabind::globals(state)["army"] = luabind::object();
    } catch (const std::exception& error) {
        ZR_LOG(LOG_LEVEL_ERROR, "AI::CRTSHighLevelPlanner::Update", "The army cannot be shown to the scripts: %s",
               error.what());
    }
}

void CRTSHighLevelPlanner::Update(std::uint32_t now) {
    // The plans' scripts need the planner's classes; a program that never bound them plans nothing
    // (said once).
    lua_State* state = ScriptState();
    if (state == nullptr || !IsScriptClassBound(state, typeid(CHLGoalManager))) {
        if (!m_unboundReported)
            ZR_LOG(LOG_LEVEL_ERROR, "AI::CRTSHighLevelPlanner::Update",
                   "The planner's script classes are not bound: the high-level AI does not plan.");
        m_unboundReported = true;
        return;
    }
    ++m_updates;
    CRTSWorldStateRequestSolver solver;
    AIResourceManager* pool = CRTSWorldState::IsCreated() ? CRTSWorldState::GetInstancePtr()->GetCurrentPool() : nullptr;
    SetArmyGlobal(true);
    m_model->Update(now, &solver, pool);
    SetArmyGlobal(false);
}

void CRTSHighLevelPlanner::SetScriptManagers(bool shown) {
    if (shown) {
        SetGoalManagerGlobal(&m_model->GetGoalManager());
        SetTaskManagerGlobal(&m_model->GetTaskManager());
    } else {
        SetNilGlobal("goalManager");
        SetNilGlobal("taskManager");
    }
}

// ---- Factories

std::unique_ptr<IArmyPlanner> MakeArmyPlanner(RTSArmy* army) {
    // An army a player on this machine or another commands plans nothing here.
    if (army == nullptr || army->IsPC()) return nullptr;
    return std::make_unique<CRTSHighLevelPlanner>(army);
}

std::unique_ptr<IGeneralPlanner> MakeGeneralPlanner() { return std::make_unique<CRTSHighLevelPlanner>(); }

CHighLevelAIModel* GetPlannerHighLevelModel(IArmyPlanner* planner) {
    auto* own = dynamic_cast<CRTSHighLevelPlanner*>(planner);
    return own ? &own->GetModel() : nullptr;
}

CHighLevelAIModel* GetArmyHighLevelModel(const UnitAIModel* armyModel) {
    const auto* model = dynamic_cast<const ArmyAIModel*>(armyModel);
    return model ? GetPlannerHighLevelModel(model->GetPlanner()) : nullptr;
}

}  // namespace AI
