// The high-level AI: a library of predicates, motivations, goals and tasks read from XML, the
// instances planned over it, the two planners and the planner stack. The records' behaviour lies in
// script tables named like the records. Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Ai/HLAIDebugger.h"
#include "Ai/Parameter.h"
#include "Comun/XMLParser.h"

struct lua_State;

namespace AI {

class AIResourceManager;
class CBaseAIPlanningInstance;
class CHLGoalInstance;
class CHLGoalManager;
class CTaskInstance;
class CTaskManager;
class IPlanner;

// Parameters by name; owned by the instance holding the map.
using ParameterMap = std::map<std::string, CParameter*>;

struct CParameterDescription {
    std::string name;
    bool mandatory = true;
    bool usedToCompare = false;
};

class CBaseAIModelObject {
public:
    explicit CBaseAIModelObject(std::string name) : m_name(std::move(name)) {}
    virtual ~CBaseAIModelObject() = default;
    const std::string& GetName() const { return m_name; }
    const std::vector<CParameterDescription>& GetParameters() const { return m_parameters; }
    void AddParameter(CParameterDescription description) { m_parameters.push_back(std::move(description)); }

private:
    std::string m_name;
    std::vector<CParameterDescription> m_parameters;
};

class CPredicate : public CBaseAIModelObject {
public:
    using CBaseAIModelObject::CBaseAIModelObject;
    // 1 or more means satisfied; 0 when a mandatory parameter is missing or the script fails.
    float Evaluate(const ParameterMap& parameters) const;
};

class CTask : public CBaseAIModelObject {
public:
    enum Kind { KIND_TASK = 0, KIND_GOAL = 1, KIND_BARE = 2 };
    CTask(std::string name, int kind = KIND_TASK) : CBaseAIModelObject(std::move(name)), m_kind(kind) {}
    const std::vector<const CPredicate*>& GetPreconditions() const { return m_preconditions; }
    const std::vector<const CPredicate*>& GetPostconditions() const { return m_postconditions; }
    void AddPrecondition(const CPredicate* predicate) { m_preconditions.push_back(predicate); }
    void AddPostcondition(const CPredicate* predicate) { m_postconditions.push_back(predicate); }
    bool HasPostcondition(const CPredicate* predicate) const;
    int GetKind() const { return m_kind; }

private:
    std::vector<const CPredicate*> m_preconditions;
    std::vector<const CPredicate*> m_postconditions;
    int m_kind;
};

class CHLGoal : public CTask {
public:
    CHLGoal(std::string name, bool permanent, bool duplicable)
        : CTask(std::move(name), KIND_GOAL), m_permanent(permanent), m_duplicable(duplicable) {}
    bool IsPermanent() const { return m_permanent; }
    bool IsDuplicable() const { return m_duplicable; }

private:
    bool m_permanent;
    bool m_duplicable;
};

class CBaseAIModelInstance {
public:
    explicit CBaseAIModelInstance(float importance);
    CBaseAIModelInstance(const CBaseAIModelInstance&) = default;
    CBaseAIModelInstance& operator=(const CBaseAIModelInstance&) = default;
    virtual ~CBaseAIModelInstance() = default;
    // The name of the record whose script table serves this instance.
    virtual const std::string& GetRecordName() const = 0;
    int GetId() const { return m_id; }
    float GetImportance() const { return m_importance; }
    void SetImportance(float importance) { m_importance = importance; }

private:
    int m_id;
    float m_importance;
};

class CMotivation : public CBaseAIModelInstance {
public:
    CMotivation(std::string name, int updateInterval);
    const std::string& GetRecordName() const override { return m_name; }
    const std::string& GetName() const { return m_name; }
    int GetUpdateInterval() const { return m_updateInterval; }
    std::uint32_t GetLastUpdate() const { return m_lastUpdate; }
    bool IsDue(std::uint32_t now);
    void Update(std::uint32_t now);

private:
    std::string m_name;
    int m_updateInterval;
    std::uint32_t m_lastUpdate = 0;
};

class CPlan {
public:
    CPlan();
    ~CPlan();
    CPlan(const CPlan&) = delete;
    CPlan& operator=(const CPlan&) = delete;

    // Takes ownership.
    void AdoptInstance(CBaseAIPlanningInstance* instance);
    bool PlanAll(IPlanner* planner, CHLGoalManager* goals, CTaskManager* tasks);
    void Start(IPlanner* planner);
    bool Continue(IPlanner* planner);
    bool IsComplete();
    bool AllHavePlans();
    bool CheckReplan();
    float GetCost() const;
    // Destroys the instances and clears completed; an empty plan is left as it is.
    void Clear();
    void PassOutputsTo(CBaseAIPlanningInstance* other);

    int GetId() const { return m_id; }
    bool Empty() const { return m_instances.empty(); }
    const std::vector<CBaseAIPlanningInstance*>& GetInstances() const { return m_instances; }
    bool IsCompletedFlag() const { return m_completed; }
    void ClearCompletedFlag() { m_completed = false; }

private:
    int m_id;
    std::vector<CBaseAIPlanningInstance*> m_instances;
    bool m_completed = false;
};

class CBaseAIPlanningInstance : public CBaseAIModelInstance {
public:
    CBaseAIPlanningInstance(const CTask* master, CBaseAIModelInstance* owner, float importance);
    ~CBaseAIPlanningInstance() override;
    CBaseAIPlanningInstance(const CBaseAIPlanningInstance&) = delete;
    CBaseAIPlanningInstance& operator=(const CBaseAIPlanningInstance&) = delete;

    const std::string& GetRecordName() const override;

    virtual const CTask* GetMaster() const { return m_master; }
    virtual void Execute() = 0;
    virtual void Evaluate() = 0;
    virtual bool CheckReplan() { return m_plan.CheckReplan(); }
    virtual void PassOutputsTo(CBaseAIPlanningInstance* other);
    virtual void SendDebugState(CHLAIDebugger& debugger, int parentId);
    virtual bool IsCompleted() = 0;
    virtual bool HasPlan() = 0;
    virtual void Reset();

    // Script operations.
    void AdoptParameter(CParameter* parameter);
    void AdoptOutputParameter(CParameter* parameter);
    void SetDependency(CBaseAIPlanningInstance* dependency) { m_dependency = dependency; }
    void SetApplicationCost(float cost) { m_applicationCost = cost; }
    void SetSatisfactionValue(float value) { m_satisfaction = value; }

    bool CheckParameters(bool report);
    bool ProvideMissingParameters();
    void PublishParameters();
    void WithdrawParameters();
    bool IsEqual(const CBaseAIPlanningInstance& other) const;
    float GetCost() const { return m_applicationCost + m_plan.GetCost(); }

    // The parameter of that name, or null.
    CParameter* GetParameter(const std::string& name) const;
    CParameter* GetOutputParameter(const std::string& name) const;
    const ParameterMap& GetParameterMap() const { return m_parameters; }
    const ParameterMap& GetOutputParameterMap() const { return m_outputs; }
    CBaseAIPlanningInstance* GetDependency() const { return m_dependency; }
    CBaseAIModelInstance* GetOwner() const { return m_owner; }
    CPlan& GetPlan() { return m_plan; }
    float GetApplicationCost() const { return m_applicationCost; }
    float GetSatisfactionValue() const { return m_satisfaction; }
    bool IsStarted() const { return m_started; }
    bool IsCompletedFlag() const { return m_completed; }

protected:
    // Calls the master's script method M with the global "instance" set to this instance.
    bool CallMethod(const char* method, bool* result);
    // Stores into map, replacing (after its unlock) one of the same name; locks the new one.
    static void Store(ParameterMap& map, CParameter* parameter);
    static void DestroyAll(ParameterMap& map);

    const CTask* m_master;
    CBaseAIModelInstance* m_owner;
    CBaseAIPlanningInstance* m_dependency = nullptr;
    CPlan m_plan;
    ParameterMap m_parameters;
    ParameterMap m_outputs;
    float m_applicationCost = -1.0f;
    float m_satisfaction = -1.0f;
    bool m_started = false;
    bool m_completed = false;
    // Names published by the last PublishParameters, withdrawn by the next WithdrawParameters.
    std::vector<std::string> m_published;
};

class CHLGoalInstance : public CBaseAIPlanningInstance {
public:
    CHLGoalInstance(const CHLGoal* goal, CBaseAIModelInstance* owner, float importance);
    // The script constructor: the task manager is not used.
    CHLGoalInstance(CTaskManager* tasks, const CHLGoal* goal, CBaseAIModelInstance* owner, float importance);
    ~CHLGoalInstance() override;

    const CHLGoal* GetGoal() const { return static_cast<const CHLGoal*>(m_master); }
    void Execute() override { m_started = true; }
    void Evaluate() override;
    bool CheckReplan() override;
    bool IsCompleted() override;
    bool HasPlan() override;
    void Reset() override;
    void SendDebugState(CHLAIDebugger& debugger, int parentId) override;

    // Brings the planning state up to date (skipped when replanned this cycle).
    void EnsurePlanningState();
    // Sets the global "state" to the planning state (true) or nil (false).
    void SetPlanningStateGlobal(bool set);
    void CallCalculateState();
    bool CallExpand();

    bool IsRequested() const { return m_requested; }
    bool IsRequestedAgain() const { return m_requestedAgain; }
    bool IsReplannedThisCycle() const { return m_replanned; }
    void SetRequested(bool requested) { m_requested = requested; }
    void SetRequestedAgain(bool again) { m_requestedAgain = again; }

private:
    // Registry references of the two state tables, made on first use in the state they belong to.
    int StateRef(bool planning);
    int m_currentState = -2;   // LUA_NOREF
    int m_planningState = -2;  // LUA_NOREF
    lua_State* m_tablesState = nullptr;
    bool m_requested = true;
    bool m_requestedAgain = false;
    bool m_replanned = false;
};

class CTaskInstance : public CBaseAIPlanningInstance {
public:
    CTaskInstance(const CTask* task, CBaseAIModelInstance* owner, float importance, CTaskManager* tasks);
    ~CTaskInstance() override;

    void Execute() override;
    void Evaluate() override;
    bool IsCompleted() override;
    bool HasPlan() override { return true; }
    // The manager is going away before this instance (one a script made and never placed).
    void ForgetTaskManager() { m_taskManager = nullptr; }

private:
    CTaskManager* m_taskManager;
};

class CTaskManager {
public:
    CTaskManager() = default;
    CTaskManager(const CTaskManager&) = delete;
    CTaskManager& operator=(const CTaskManager&) = delete;
    ~CTaskManager();

    const CTask* GetTask(const std::string& name) const;
    CTaskInstance* CreateTaskInstance(const std::string& name, CBaseAIModelInstance* owner, float importance);
    void RemoveTaskInstance(CTaskInstance* instance);
    CTask& AddTask(const std::string& name);
    std::deque<CTask>& GetTasks() { return m_tasks; }
    const std::vector<CTaskInstance*>& GetTaskInstances() const { return m_instances; }

private:
    std::deque<CTask> m_tasks;
    std::vector<CTaskInstance*> m_instances;  // not owned
};

class CHLGoalManager {
public:
    explicit CHLGoalManager(CTaskManager* tasks) : m_taskManager(tasks) {}
    CHLGoalManager(const CHLGoalManager&) = delete;
    CHLGoalManager& operator=(const CHLGoalManager&) = delete;
    ~CHLGoalManager();

    const CHLGoal* GetGoal(const std::string& name) const;
    CHLGoal& AddGoal(const std::string& name, bool permanent, bool duplicable);
    // Takes ownership in every case; false when a live equal instance absorbed it.
    bool AdoptGoalInstance(CHLGoalInstance* instance);
    void ClearRequests(const CBaseAIModelInstance* owner);
    // True when the plan timer is due; the first call only records now.
    bool IsPlanUpdateDue(std::uint32_t now);
    void RemoveCompletedGoals(std::uint32_t now);
    void UpdatePlans(std::uint32_t now);
    // Every live instance with a plan, continued by the current planner.
    void ContinuePlans();
    void RemoveGoalInstance(std::size_t index);

    std::deque<CHLGoal>& GetGoals() { return m_goals; }
    const std::vector<CHLGoalInstance*>& GetGoalInstances() const { return m_instances; }
    CTaskManager* GetTaskManager() const { return m_taskManager; }
    int GetUpdatePlansInterval() const { return m_updatePlansInterval; }
    void SetUpdatePlansInterval(int interval) { m_updatePlansInterval = interval; }
    std::uint32_t GetLastPlanUpdate() const { return m_lastPlanUpdate; }

private:
    // False when the instance was removed.
    bool PlanGoalInstance(std::size_t index);

    CTaskManager* m_taskManager;
    std::deque<CHLGoal> m_goals;
    std::vector<CHLGoalInstance*> m_instances;  // owned, adoption order
    int m_updatePlansInterval = 0;
    std::uint32_t m_lastPlanUpdate = 0;
};

class CMotivationManager {
public:
    explicit CMotivationManager(CHLGoalManager* goals) : m_goalManager(goals) {}
    void Update(std::uint32_t now);
    void SendDebugState(CHLAIDebugger& debugger, int armyKey);
    CMotivation& AddMotivation(const std::string& name, int interval);
    std::deque<CMotivation>& GetMotivations() { return m_motivations; }

private:
    CHLGoalManager* m_goalManager;
    std::deque<CMotivation> m_motivations;
};

// What the owner may hand to an update to serve the plans' requests for resources.
class IRequestSolver {
public:
    virtual ~IRequestSolver() = default;
    virtual int GetPendingRequestCount() const = 0;
    virtual void SolvePendingRequests(AIResourceManager* pool) = 0;
};

class IPlanner {
public:
    virtual ~IPlanner() = default;
    virtual bool Plan(CBaseAIPlanningInstance* instance, CHLGoalManager* goals, CTaskManager* tasks) = 0;
    virtual void Start(CBaseAIPlanningInstance* instance) = 0;
    virtual bool Continue(CBaseAIPlanningInstance* instance) = 0;
};

class CCBRPlanner : public IPlanner {
public:
    bool Plan(CBaseAIPlanningInstance* instance, CHLGoalManager* goals, CTaskManager* tasks) override;
    void Start(CBaseAIPlanningInstance* instance) override;
    bool Continue(CBaseAIPlanningInstance* instance) override;
};

class CScriptPlanner : public IPlanner {
public:
    // Deeper chains of preconditions are refused: a task library may form a cycle.
    static constexpr int kMaxDepth = 16;
    bool Plan(CBaseAIPlanningInstance* instance, CHLGoalManager* goals, CTaskManager* tasks) override;
    void Start(CBaseAIPlanningInstance* instance) override;
    bool Continue(CBaseAIPlanningInstance* instance) override;

private:
    int m_depth = 0;
    // Masters being planned further up the current chain.
    std::set<const CTask*> m_inProgress;
};

// The process-wide planner stack.
void PushPlanner(IPlanner* planner);
void PopPlanner();
IPlanner* GetCurrentPlanner();
std::size_t GetPlannerCount();

// The library of one owner and the managers that plan over it. The debugger sees it through its
// state view.
class CHighLevelAIModel : public IHLAIModelState, public CXMLParser {
public:
    static constexpr const char* kFolder = "Tables\\AI\\";
    // Rounds of the request solver per update; a solver that never empties its requests stops here.
    static constexpr int kMaxSolverRounds = 64;

    CHighLevelAIModel();
    ~CHighLevelAIModel() override;

    bool Load(const char* fileName);
    void Update(std::uint32_t now, IRequestSolver* solver = nullptr, AIResourceManager* pool = nullptr);
    void SendState(CHLAIDebugger& debugger, int armyKey) override;

    const CPredicate* GetPredicate(const std::string& name) const;
    std::deque<CPredicate>& GetPredicates() { return m_predicates; }
    CMotivationManager& GetMotivationManager() { return m_motivationManager; }
    CTaskManager& GetTaskManager() { return m_taskManager; }
    CHLGoalManager& GetGoalManager() { return m_goalManager; }

    void OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t userValue) override;
    void OnEndElement(const char* name, std::int32_t userValue) override;

private:
    void Refuse(const char* function, const std::string& text);
    void ProcessSetting(const CXMLAttributes& attributes);
    void ProcessMotivation(const CXMLAttributes& attributes);
    void ProcessPredicate(const CXMLAttributes& attributes);
    void ProcessGoal(const CXMLAttributes& attributes);
    void ProcessTask(const CXMLAttributes& attributes);
    void ProcessCondition(const CXMLAttributes& attributes, bool pre);
    void ProcessParameter(const CXMLAttributes& attributes);
    CTask* CurrentRecord();

    std::deque<CPredicate> m_predicates;
    CMotivationManager m_motivationManager;
    CTaskManager m_taskManager;
    CHLGoalManager m_goalManager;
    bool m_insideTask = false;
    bool m_insidePredicate = false;
    bool m_error = false;
    // The last record appended of each kind, for the children that follow it.
    CTask* m_lastTask = nullptr;
    CHLGoal* m_lastGoal = nullptr;
};

// The script classes of the model, its records, instances and plan. Once per state, after the
// parameter classes.
void RegisterHighLevelAIScriptBindings(lua_State* state);
// "AIResource" and "AIResourceManager", once per state: the planner group registers them and the
// battle's resource kinds build on them. GetFreeResources(type, list) appends the free resources to
// the list and returns how many; GetFreeResources(type) gives them as a new list.
void RegisterAIResourceScriptBindings(lua_State* state);

// Calls table:method() (or table:method(0) with result) for the global table tableName; false on a
// missing table or method or a script error, which the script engine logs.
bool CallRecordMethod(const std::string& tableName, const char* method, double* result);
// Sets or clears (object null) a script global to a planning object.
void SetPlanningGlobal(const char* name, CBaseAIPlanningInstance* instance);
void SetMotivationGlobal(const char* name, CMotivation* motivation);
void SetPredicateGlobal(const char* name, const CPredicate* predicate);
void SetPlanGlobal(const char* name, CPlan* plan);
void SetGoalManagerGlobal(CHLGoalManager* goals);
void SetTaskManagerGlobal(CTaskManager* tasks);
void SetNilGlobal(const char* name);

}  // namespace AI
