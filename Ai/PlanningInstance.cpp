// Motivations, predicates, plans and the goal and task instances planned over a model.
#include <algorithm>
#include <cstdio>
#include <cstring>

extern "C" {
#include <lua5.1/lauxlib.h>
#include <lua5.1/lua.h>
}

#include "Ai/HighLevelAIModel.h"
#include "Script/ScriptEngine.h"
#include "Services/Log.h"

namespace AI {

namespace {

// Instances and plans are numbered by separate counters that both start at 0, so the same number
// in the debug output can mean an instance and a plan.
int g_nextInstanceId = 0;
int g_nextPlanId = 0;

CHLAIDebugger& Debugger() { return *CHLAIDebugger::GetInstancePtr(); }
constexpr int kHigh = CHLAIDebugger::HIGH_LEVEL_OUTPUT;

void Trace(const CBaseAIModelInstance& instance, const char* method) {
    Debugger().Print(kHigh, "Instance (%d): Calling method %s.%s", instance.GetId(), instance.GetRecordName().c_str(),
                     method);
}

// Undoes Store: the lock taken there for a resource is given back before the delete, so a
// parameter must have gone through Store before it comes here.
void Release(CParameter* parameter) {
    if (parameter == nullptr) return;
    if (parameter->HasResource()) parameter->Unlock();
    delete parameter;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------

bool CTask::HasPostcondition(const CPredicate* predicate) const {
    // Compares addresses, so another predicate object with the same name does not count.
    return std::find(m_postconditions.begin(), m_postconditions.end(), predicate) != m_postconditions.end();
}

CBaseAIModelInstance::CBaseAIModelInstance(float importance) : m_id(g_nextInstanceId++), m_importance(importance) {}

CMotivation::CMotivation(std::string name, int updateInterval)
    : CBaseAIModelInstance(0.0f), m_name(std::move(name)), m_updateInterval(updateInterval) {}

// A last update of 0 means no start time yet, so the first call only starts the interval. With an
// interval of 500 and a first call at 1000, the motivation is due from 1500 on. The unsigned
// subtraction still gives the right distance when the clock wraps.
bool CMotivation::IsDue(std::uint32_t now) {
    if (m_lastUpdate == 0) m_lastUpdate = now;
    return now - m_lastUpdate >= static_cast<std::uint32_t>(m_updateInterval);
}

void CMotivation::Update(std::uint32_t now) {
    Trace(*this, "Update");
    SetMotivationGlobal("motivation", this);
    CallRecordMethod(m_name, "Update", nullptr);
    SetNilGlobal("motivation");
    // Set whether or not the script call worked, so a failing script waits a whole interval before
    // it runs again.
    m_lastUpdate = now;
}

// Scores the predicate by its script's Evaluate method, with the parameters visible as globals
// during the call. A missing mandatory parameter or a failed call gives 0.
float CPredicate::Evaluate(const ParameterMap& parameters) const {
    for (const CParameterDescription& description : GetParameters()) {
        if (description.mandatory && parameters.find(description.name) == parameters.end()) {
            Debugger().Print(kHigh, "Missing parameter %s", description.name.c_str());
            ZR_LOG(LOG_LEVEL_NORMAL, "AI::CPredicate::Evaluate", "Missing parameters evaluating predicate %s",
                   GetName().c_str());
            return 0.0f;
        }
    }
    // Exported only after the mandatory check, so the early return above leaves no globals behind.
    for (const auto& [name, parameter] : parameters) parameter->ExportToScript();
    SetPredicateGlobal("predicate", this);
    double result = 0.0;
    if (!CallRecordMethod(GetName(), "Evaluate", &result)) result = 0.0;
    SetNilGlobal("predicate");
    for (const auto& [name, parameter] : parameters) SetNilGlobal(name.c_str());
    return static_cast<float>(result);
}

// ---------------------------------------------------------------------------------------------------

CPlan::CPlan() : m_id(g_nextPlanId++) {}

// The plan owns its instances; a goal's nested plans are therefore destroyed with it, level by
// level.
CPlan::~CPlan() {
    for (CBaseAIPlanningInstance* instance : m_instances) delete instance;
}

// Takes ownership whatever happens: an instance without a master is deleted here, so the caller
// must not use its pointer afterwards unless it knows the instance has a master.
void CPlan::AdoptInstance(CBaseAIPlanningInstance* instance) {
    if (instance == nullptr) return;
    if (instance->GetMaster() == nullptr) {
        // A script passed no record: nothing could plan or run it.
        Debugger().Print(kHigh, "Refusing instance (%d) without a record in plan %d", instance->GetId(), m_id);
        delete instance;
        return;
    }
    Debugger().Print(kHigh, "Adding instance %s (%d) to plan %d", instance->GetRecordName().c_str(), instance->GetId(),
                     m_id);
    m_instances.push_back(instance);
}

// Stops at the first instance that cannot be planned and leaves the earlier ones planned. An empty
// plan succeeds. The index loop reads the size again on each turn, so it stays valid if the list
// grows during planning.
bool CPlan::PlanAll(IPlanner* planner, CHLGoalManager* goals, CTaskManager* tasks) {
    if (planner == nullptr) return false;
    for (std::size_t i = 0; i < m_instances.size(); ++i)
        if (!planner->Plan(m_instances[i], goals, tasks)) return false;
    return true;
}

namespace {
bool DependencyComplete(CBaseAIPlanningInstance* instance) {
    return instance->GetDependency() == nullptr || instance->GetDependency()->IsCompleted();
}
}  // namespace

// Starts just the instances whose dependency is absent or complete; the others are left for
// Continue to start later.
void CPlan::Start(IPlanner* planner) {
    if (planner == nullptr) return;
    for (std::size_t i = 0; i < m_instances.size(); ++i)
        if (DependencyComplete(m_instances[i])) planner->Start(m_instances[i]);
}

bool CPlan::Continue(IPlanner* planner) {
    if (m_completed) return true;
    if (planner == nullptr) return false;
    // Assumes completion and lets one unfinished instance withdraw it, so the loop visits the
    // whole list instead of stopping early. If B depends on A and follows it, B starts in the same
    // pass in which A completes; if B comes first, it has to wait for the next pass.
    m_completed = true;
    for (std::size_t i = 0; i < m_instances.size(); ++i) {
        CBaseAIPlanningInstance* instance = m_instances[i];
        bool complete = false;
        if (instance->IsStarted()) {
            complete = planner->Continue(instance);
        } else if (DependencyComplete(instance)) {
            planner->Start(instance);
            // A started instance may be finished at once, so it is asked here and need not cost
            // the plan another pass.
            complete = instance->IsCompleted();
        }
        if (!complete) m_completed = false;
    }
    return m_completed;
}

// An empty plan counts as complete here, which is why a goal checks HasPlan before it asks.
bool CPlan::IsComplete() {
    if (m_completed) return true;
    for (CBaseAIPlanningInstance* instance : m_instances)
        if (!instance->IsCompleted()) return false;
    return true;
}

bool CPlan::AllHavePlans() {
    for (CBaseAIPlanningInstance* instance : m_instances)
        if (!instance->HasPlan()) return false;
    return true;
}

bool CPlan::CheckReplan() {
    bool any = false;
    // The call stands to the left of the or, so each instance runs its check even after one has
    // reported a replan; the other way round, the rest would be skipped.
    for (CBaseAIPlanningInstance* instance : m_instances) any = instance->CheckReplan() || any;
    return any;
}

float CPlan::GetCost() const {
    float cost = 0.0f;
    for (const CBaseAIPlanningInstance* instance : m_instances) cost += instance->GetCost();
    return cost;
}

void CPlan::Clear() {
    if (m_instances.empty()) return;
    std::vector<CBaseAIPlanningInstance*> doomed;
    // The list is emptied before the deletes, so a destructor that reaches back into this plan
    // finds no half-deleted instances.
    doomed.swap(m_instances);
    for (CBaseAIPlanningInstance* instance : doomed) delete instance;
    m_completed = false;
}

void CPlan::PassOutputsTo(CBaseAIPlanningInstance* other) {
    for (CBaseAIPlanningInstance* instance : m_instances) instance->PassOutputsTo(other);
}

// ---------------------------------------------------------------------------------------------------

CBaseAIPlanningInstance::CBaseAIPlanningInstance(const CTask* master, CBaseAIModelInstance* owner, float importance)
    : CBaseAIModelInstance(importance), m_master(master), m_owner(owner) {}

const std::string& CBaseAIPlanningInstance::GetRecordName() const {
    // The name is returned by reference, so the empty fallback needs static storage to outlive the
    // call.
    static const std::string kNone;
    return m_master ? m_master->GetName() : kNone;
}

CBaseAIPlanningInstance::~CBaseAIPlanningInstance() {
    DestroyAll(m_outputs);
    DestroyAll(m_parameters);
    // The plan's instances go with the plan member.
}

void CBaseAIPlanningInstance::DestroyAll(ParameterMap& map) {
    ParameterMap doomed;
    // Detached first, so nobody can find a parameter in the map while it is being released.
    doomed.swap(map);
    for (auto& [name, parameter] : doomed) Release(parameter);
}

// Gives the map ownership of the parameter and holds one resource lock for as long as it stays
// there. A different parameter of the same name is released and replaced.
void CBaseAIPlanningInstance::Store(ParameterMap& map, CParameter* parameter) {
    auto found = map.find(parameter->GetName());
    if (found != map.end()) {
        CParameter* previous = found->second;
        // Storing the same object again must change nothing: going on would delete it and then put
        // the dead pointer back, or lock its resource twice.
        if (previous == parameter) return;
        // The old entry has to go first because emplace does not overwrite an existing key.
        map.erase(found);
        Release(previous);
    }
    if (parameter->HasResource()) parameter->Lock();
    map.emplace(parameter->GetName(), parameter);
}

void CBaseAIPlanningInstance::AdoptParameter(CParameter* parameter) {
    if (parameter == nullptr) return;
    Store(m_parameters, parameter);
    Debugger().Print(kHigh, "%s(%d): Adding parameter %s", GetRecordName().c_str(), GetId(), parameter->GetName().c_str());
    parameter->Print();
}

void CBaseAIPlanningInstance::AdoptOutputParameter(CParameter* parameter) {
    if (parameter == nullptr) return;
    Store(m_outputs, parameter);
    Debugger().Print(kHigh, "TI %s(%d): Adding output parameter %s", GetRecordName().c_str(), GetId(),
                     parameter->GetName().c_str());
    parameter->Print();
}

CParameter* CBaseAIPlanningInstance::GetParameter(const std::string& name) const {
    auto found = m_parameters.find(name);
    return found == m_parameters.end() ? nullptr : found->second;
}

CParameter* CBaseAIPlanningInstance::GetOutputParameter(const std::string& name) const {
    auto found = m_outputs.find(name);
    return found == m_outputs.end() ? nullptr : found->second;
}

// Moves the outputs of the nested plan first and its own afterwards, so on a shared name this
// instance's value replaces the nested one. Nothing is copied: this instance has no outputs left
// when it returns.
void CBaseAIPlanningInstance::PassOutputsTo(CBaseAIPlanningInstance* other) {
    if (other == nullptr || other == this) return;
    m_plan.PassOutputsTo(other);
    ParameterMap moving;
    moving.swap(m_outputs);
    for (auto& [name, parameter] : moving) {
        auto found = other->m_parameters.find(name);
        if (found != other->m_parameters.end()) {
            Release(found->second);
            other->m_parameters.erase(found);
        }
        // Bypasses Store on purpose of ownership: the parameter already holds its resource lock
        // and takes it along, and a second Lock would never be matched.
        other->m_parameters.emplace(name, parameter);
    }
}

void CBaseAIPlanningInstance::SendDebugState(CHLAIDebugger& debugger, int parentId) {
    char text[256];
    std::snprintf(text, sizeof text, "%s (%d)%s", GetRecordName().c_str(), GetId(), m_started ? " started" : "");
    debugger.SendNode(parentId, GetId(), text);
    // The own id is passed as the parent, so the debugger's tree mirrors the nesting of the plans.
    for (CBaseAIPlanningInstance* instance : m_plan.GetInstances()) instance->SendDebugState(debugger, GetId());
}

// Deletes the instances of the plan but keeps this instance's own parameters and outputs, so it
// can be planned again with the same input.
void CBaseAIPlanningInstance::Reset() {
    m_plan.Clear();
    m_started = false;
    m_completed = false;
}

// Looks for the declared parameters this instance lacks and fills them from its owner. Values
// already present are never replaced. With report set, the missing name is printed by the pass
// that stops on it.
bool CBaseAIPlanningInstance::CheckParameters(bool report) {
    if (m_master == nullptr) return false;
    auto pass = [&](const ParameterMap* source) {
        for (const CParameterDescription& description : m_master->GetParameters()) {
            if (m_parameters.count(description.name)) continue;
            if (source) {
                auto found = source->find(description.name);
                if (found != source->end()) {
                    // Cloned because both maps release what they hold; sharing one pointer would
                    // delete it twice.
                    Store(m_parameters, found->second->Clone());
                    continue;
                }
            }
            if (!description.mandatory) continue;
            if (report) Debugger().Print(kHigh, "Missing parameter %s", description.name.c_str());
            return false;
        }
        return true;
    };
    // The owner can also be a model instance without parameter maps, such as a motivation. The
    // cast then gives null and only the instance's own parameters count.
    auto* owner = dynamic_cast<CBaseAIPlanningInstance*>(m_owner);
    const bool first = pass(owner ? &owner->m_parameters : nullptr);
    if (first || owner == nullptr) return first;
    return pass(&owner->m_outputs);
}

// Fills gaps from the outputs of the plan's direct instances, where the first instance in plan
// order that has the name wins. It stops at the first mandatory parameter nobody offers, and
// clones stored before that stay.
bool CBaseAIPlanningInstance::ProvideMissingParameters() {
    if (m_master == nullptr) return false;
    bool found = true;
    for (const CParameterDescription& description : m_master->GetParameters()) {
        if (m_parameters.count(description.name)) continue;
        CParameter* source = nullptr;
        for (CBaseAIPlanningInstance* instance : m_plan.GetInstances()) {
            source = instance->GetOutputParameter(description.name);
            if (source) break;
        }
        if (source) {
            Store(m_parameters, source->Clone());
        } else if (description.mandatory) {
            Debugger().Print(kHigh, "Missing parameter %s", description.name.c_str());
            found = false;
            break;
        }
    }
    return found;
}

void CBaseAIPlanningInstance::PublishParameters() {
    // The exported names are remembered so that WithdrawParameters clears exactly these globals,
    // even if the script call in between changes the parameter map.
    m_published.clear();
    for (auto& [name, parameter] : m_parameters) {
        parameter->ExportToScript();
        m_published.push_back(name);
    }
}

void CBaseAIPlanningInstance::WithdrawParameters() {
    for (const std::string& name : m_published) SetNilGlobal(name.c_str());
    m_published.clear();
}

// Two instances are equal when they share the master and agree on each parameter marked for
// comparison. One that is absent on either side makes them unequal; if none is marked, the same
// master is enough.
bool CBaseAIPlanningInstance::IsEqual(const CBaseAIPlanningInstance& other) const {
    if (GetMaster() != other.GetMaster() || m_master == nullptr) return false;
    for (const CParameterDescription& description : m_master->GetParameters()) {
        if (!description.usedToCompare) continue;
        CParameter* mine = GetParameter(description.name);
        CParameter* theirs = other.GetParameter(description.name);
        if (mine == nullptr || theirs == nullptr || !mine->Equals(*theirs)) return false;
    }
    return true;
}

// Runs a method of the record with this object as the global instance. A nonzero script value
// becomes true, and a failed call reports false through result.
bool CBaseAIPlanningInstance::CallMethod(const char* method, bool* result) {
    Trace(*this, method);
    SetPlanningGlobal("instance", this);
    double value = 0.0;
    const bool called = CallRecordMethod(GetRecordName(), method, result ? &value : nullptr);
    // After a script error the global keeps its value until the next call sets it.
    if (called) SetNilGlobal("instance");
    if (result) *result = called && value != 0.0;
    return called;
}

// ---------------------------------------------------------------------------------------------------

CHLGoalInstance::CHLGoalInstance(const CHLGoal* goal, CBaseAIModelInstance* owner, float importance)
    : CBaseAIPlanningInstance(goal, owner, importance) {}

CHLGoalInstance::CHLGoalInstance(CTaskManager* /*tasks*/, const CHLGoal* goal, CBaseAIModelInstance* owner,
                                 float importance)
    : CBaseAIPlanningInstance(goal, owner, importance) {}

CHLGoalInstance::~CHLGoalInstance() {
    lua_State* state = Script::ScriptEngine::GetInstancePtr()->GetLuaState();
    // The references are numbers in the registry of the state that made them. In a newer state the
    // same numbers could belong to somebody else, so they are freed only if the state is
    // unchanged.
    if (state != nullptr && state == m_tablesState) {
        luaL_unref(state, LUA_REGISTRYINDEX, m_currentState);
        luaL_unref(state, LUA_REGISTRYINDEX, m_planningState);
    }
}

// Creates both tables on first use and again when the script state has changed. The registry
// references keep them from being collected between calls, when no global points to them.
int CHLGoalInstance::StateRef(bool planning) {
    lua_State* state = Script::ScriptEngine::GetInstancePtr()->GetLuaState();
    if (state == nullptr) return LUA_NOREF;
    if (state != m_tablesState) {
        // A new script state: the old references died with the old one.
        m_tablesState = state;
        lua_newtable(state);
        m_currentState = luaL_ref(state, LUA_REGISTRYINDEX);
        lua_newtable(state);
        m_planningState = luaL_ref(state, LUA_REGISTRYINDEX);
    }
    return planning ? m_planningState : m_currentState;
}

namespace {
// Sets a global to a referenced table, or to nil for LUA_NOREF. One value is pushed and setfield
// pops it, so the Lua stack stays balanced.
void SetTableGlobal(const char* name, int ref) {
    lua_State* state = Script::ScriptEngine::GetInstancePtr()->GetLuaState();
    if (state == nullptr) return;
    if (ref == LUA_NOREF)
        lua_pushnil(state);
    else
        lua_rawgeti(state, LUA_REGISTRYINDEX, ref);
    lua_setfield(state, LUA_GLOBALSINDEX, name);
}
}  // namespace

void CHLGoalInstance::SetPlanningStateGlobal(bool set) { SetTableGlobal("state", set ? StateRef(true) : LUA_NOREF); }

void CHLGoalInstance::CallCalculateState() { CallMethod("CalculateState", nullptr); }

bool CHLGoalInstance::CallExpand() {
    bool result = false;
    CallMethod("Expand", &result);
    return result;
}

void CHLGoalInstance::EnsurePlanningState() {
    SetPlanningStateGlobal(true);
    PublishParameters();
    // After a replan, CheckReplan has already left the calculated state in the planning table, so
    // calculating again is skipped.
    if (!m_replanned) CallCalculateState();
    WithdrawParameters();
    SetPlanningStateGlobal(false);
}

// The script sees the planning table as its state here, whereas CheckReplan shows it the current
// one under that name.
void CHLGoalInstance::Evaluate() {
    SetPlanningStateGlobal(true);
    PublishParameters();
    CallMethod("Evaluate", nullptr);
    WithdrawParameters();
    SetPlanningStateGlobal(false);
}

// Recalculates the current state and lets the script compare it with the state the plan was made
// for. If the goal itself stands, its nested instances are asked.
bool CHLGoalInstance::CheckReplan() {
    m_requestedAgain = false;
    m_replanned = false;
    SetTableGlobal("state", StateRef(false));
    SetTableGlobal("planningState", StateRef(true));
    PublishParameters();
    CallMethod("CalculateState", nullptr);
    bool replan = false;
    CallMethod("HasToReplan", &replan);
    if (replan) {
        Debugger().Print(kHigh, "GI %s(%d): Has to replan", GetRecordName().c_str(), GetId());
        Reset();
        m_replanned = true;
        // The state just calculated becomes the one the new plan is based on, and the old planning
        // table is reused for the next calculation.
        std::swap(m_currentState, m_planningState);
    } else if (m_plan.CheckReplan()) {
        // Only something below has changed: the instances are kept, and just the completion and
        // start marks are cleared so that this goal runs through its plan again.
        m_plan.ClearCompletedFlag();
        m_started = false;
        m_completed = false;
        m_replanned = true;
    }
    WithdrawParameters();
    SetTableGlobal("state", LUA_NOREF);
    SetTableGlobal("planningState", LUA_NOREF);
    return m_replanned;
}

// Once true, the answer is kept until Reset or a replan clears it. A goal without a full plan is
// never asked for completion, since an empty plan would say yes.
bool CHLGoalInstance::IsCompleted() {
    if (m_completed) return true;
    if (!HasPlan()) return false;
    m_completed = m_plan.IsComplete();
    return m_completed;
}

// AllHavePlans is true for an empty list, so emptiness has to be ruled out first.
bool CHLGoalInstance::HasPlan() { return !m_plan.Empty() && m_plan.AllHavePlans(); }

void CHLGoalInstance::Reset() {
    CBaseAIPlanningInstance::Reset();
    m_requested = true;
    m_requestedAgain = false;
}

void CHLGoalInstance::SendDebugState(CHLAIDebugger& debugger, int parentId) {
    CBaseAIPlanningInstance::SendDebugState(debugger, parentId);
}

// ---------------------------------------------------------------------------------------------------

CTaskInstance::CTaskInstance(const CTask* task, CBaseAIModelInstance* owner, float importance, CTaskManager* tasks)
    : CBaseAIPlanningInstance(task, owner, importance), m_taskManager(tasks) {}

CTaskInstance::~CTaskInstance() {
    // The manager is told before the memory goes, so it must outlive the task instances that were
    // given to it.
    if (m_taskManager) m_taskManager->RemoveTaskInstance(this);
}

void CTaskInstance::Execute() {
    PublishParameters();
    CallMethod("Execute", nullptr);
    WithdrawParameters();
    // Marked even when the script call failed; from here on the script's IsCompleted decides when
    // the task is over.
    m_started = true;
}

void CTaskInstance::Evaluate() {
    PublishParameters();
    CallMethod("Evaluate", nullptr);
    WithdrawParameters();
}

// The script is asked only between the start and its first yes, which is then kept. A failed call
// counts as no, so the next call asks again.
bool CTaskInstance::IsCompleted() {
    if (m_completed) return true;
    if (!m_started) return false;
    PublishParameters();
    bool done = false;
    CallMethod("IsCompleted", &done);
    m_completed = done;
    WithdrawParameters();
    return m_completed;
}

}  // namespace AI
