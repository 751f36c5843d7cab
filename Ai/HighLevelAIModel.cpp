// The model's loader, its managers and the planning cycle.
#include "Ai/HighLevelAIModel.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Services/Log.h"

namespace AI {

namespace {

CHLAIDebugger& Debugger() { return *CHLAIDebugger::GetInstancePtr(); }
constexpr int kHigh = CHLAIDebugger::HIGH_LEVEL_OUTPUT;

// Draws a line of 68 copies of c in the debugger output, to set off the text of one step from the
// next.
void Rule(char c) { Debugger().Write(kHigh, std::string(68, c).c_str()); }

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Task and goal managers

CTaskManager::~CTaskManager() {
    // Instances still listed outlive the model (a script holds them): they must not call back.
    for (CTaskInstance* instance : m_instances) instance->ForgetTaskManager();
    m_instances.clear();
}

// Scans in the order tasks were added, so the first of two tasks with the same name wins. Null
// means the name is unknown.
const CTask* CTaskManager::GetTask(const std::string& name) const {
    for (const CTask& task : m_tasks)
        if (task.GetName() == name) return &task;
    return nullptr;
}

// The deque keeps existing elements in place when one is appended, so the reference, and the
// master pointers held by task instances, stay valid as more tasks are added.
CTask& CTaskManager::AddTask(const std::string& name) { return m_tasks.emplace_back(name, CTask::KIND_TASK); }

// The list records the new instance without owning it. The instance is given this manager so that
// it can call back, which is why the destructor has to cut that link for those still listed.
CTaskInstance* CTaskManager::CreateTaskInstance(const std::string& name, CBaseAIModelInstance* owner,
                                                float importance) {
    const CTask* task = GetTask(name);
    if (task == nullptr) {
        Debugger().Print(kHigh, "ERROR Creating task instance. Master task %s does not exists", name.c_str());
        return nullptr;
    }
    auto* instance = new CTaskInstance(task, owner, importance, this);
    m_instances.push_back(instance);
    return instance;
}

// Takes the instance off the list without deleting it. One that is not listed changes nothing
// beyond the debugger line.
void CTaskManager::RemoveTaskInstance(CTaskInstance* instance) {
    Debugger().Print(kHigh, "Removing task instance %s (%d)", instance->GetRecordName().c_str(), instance->GetId());
    for (auto it = m_instances.begin(); it != m_instances.end(); ++it) {
        if (*it == instance) {
            m_instances.erase(it);
            break;
        }
    }
}

CHLGoalManager::~CHLGoalManager() {
    std::vector<CHLGoalInstance*> doomed;
    // The swap leaves the member list empty before the first delete, so code run by a destructor
    // finds no half-destroyed entries in it.
    doomed.swap(m_instances);
    for (CHLGoalInstance* instance : doomed) delete instance;
}

const CHLGoal* CHLGoalManager::GetGoal(const std::string& name) const {
    for (const CHLGoal& goal : m_goals)
        if (goal.GetName() == name) return &goal;
    return nullptr;
}

// Goals sit in a deque for the same reason as tasks: goal instances and the loader keep their
// addresses while further goals are appended.
CHLGoal& CHLGoalManager::AddGoal(const std::string& name, bool permanent, bool duplicable) {
    return m_goals.emplace_back(name, permanent, duplicable);
}

// After false the caller must not touch the pointer again, because a refused instance has already
// been deleted. Refusing instances without a goal lets the other methods use GetGoal() on a listed
// instance without a null test.
bool CHLGoalManager::AdoptGoalInstance(CHLGoalInstance* instance) {
    if (instance == nullptr) return false;
    if (instance->GetGoal() == nullptr) {
        Debugger().Print(kHigh, "NOT Adding goal instance (%d) without a goal", instance->GetId());
        delete instance;
        return false;
    }
    for (CHLGoalInstance* live : m_instances) {
        if (!instance->IsEqual(*live)) continue;
        // A duplicable goal may have several equal instances alive, so the first match ends the
        // search and the new one is added.
        if (instance->GetGoal()->IsDuplicable()) break;
        Debugger().Print(kHigh, "NOT Adding goal instance %s (%d) because is duplicated", instance->GetRecordName().c_str(),
                         instance->GetId());
        delete instance;
        // The live instance takes over the request. The first flag keeps a permanent goal from
        // being dropped by UpdatePlans, and the second makes UpdatePlans call CheckReplan on it.
        live->SetRequested(true);
        live->SetRequestedAgain(true);
        return false;
    }
    Debugger().Print(kHigh, "Adding goal instance %s (%d)", instance->GetRecordName().c_str(), instance->GetId());
    m_instances.push_back(instance);
    return true;
}

// Runs just before a motivation updates, so that afterwards the flags show which of its goals it
// asked for again. Instances of other owners keep their flags, and a new instance starts out
// requested.
void CHLGoalManager::ClearRequests(const CBaseAIModelInstance* owner) {
    for (CHLGoalInstance* instance : m_instances) {
        if (instance->GetOwner() != owner) continue;
        instance->SetRequested(false);
        instance->SetRequestedAgain(false);
    }
}

// Does not restart the timer when due; UpdatePlans does that at its end, so RemoveCompletedGoals
// and UpdatePlans get the same answer within one update.
bool CHLGoalManager::IsPlanUpdateDue(std::uint32_t now) {
    if (m_lastPlanUpdate == 0) {
        m_lastPlanUpdate = now;
        return false;
    }
    // The comparison is strict: with an interval of 1000 and a last update at 5000, 6000 is not
    // due and 6001 is. Unsigned subtraction also survives a wrap of the clock: from 4294967290 to
    // 10 gives 16.
    return now - m_lastPlanUpdate > static_cast<std::uint32_t>(m_updatePlansInterval);
}

// Instances behind the removed one move down by one index, so a caller looping forward must not
// advance after a removal.
void CHLGoalManager::RemoveGoalInstance(std::size_t index) {
    if (index >= m_instances.size()) return;
    CHLGoalInstance* instance = m_instances[index];
    Debugger().Print(kHigh, "Removing goal instance %s (%d)", instance->GetRecordName().c_str(), instance->GetId());
    // Out of the list first: its destruction may run scripts that walk the list.
    m_instances.erase(m_instances.begin() + static_cast<std::ptrdiff_t>(index));
    delete instance;
}

void CHLGoalManager::RemoveCompletedGoals(std::uint32_t now) {
    if (!IsPlanUpdateDue(now)) return;
    for (std::size_t i = 0; i < m_instances.size();) {
        CHLGoalInstance* instance = m_instances[i];
        // A permanent goal stays even when completed; it leaves through UpdatePlans once its owner
        // stops requesting it.
        if (instance->IsCompleted() && !instance->GetGoal()->IsPermanent())
            RemoveGoalInstance(i);
        else
            ++i;
    }
}

// The index must be within the list. Having no current planner counts as a failed plan, so the
// instance is removed in that case too.
bool CHLGoalManager::PlanGoalInstance(std::size_t index) {
    CHLGoalInstance* instance = m_instances[index];
    Debugger().Print(kHigh, "\nPlanning for goal instance %s (%d)", instance->GetRecordName().c_str(), instance->GetId());
    Rule('-');
    IPlanner* planner = GetCurrentPlanner();
    if (planner != nullptr && planner->Plan(instance, this, m_taskManager)) {
        planner->Start(instance);
        return true;
    }
    Debugger().Print(kHigh, "No plan found for goal instance %s (%d)", instance->GetRecordName().c_str(),
                     instance->GetId());
    // Scripts run while planning may have changed the list: find it again.
    for (std::size_t i = 0; i < m_instances.size(); ++i) {
        if (m_instances[i] == instance) {
            RemoveGoalInstance(i);
            break;
        }
    }
    return false;
}

// Works in two passes. The first drops or rechecks instances that have a plan; the second
// continues plans when the timer is due and plans the instances that have none, whether it is due
// or not.
void CHLGoalManager::UpdatePlans(std::uint32_t now) {
    for (std::size_t i = 0; i < m_instances.size();) {
        CHLGoalInstance* instance = m_instances[i];
        if (!instance->HasPlan()) {
            ++i;
            continue;
        }
        // Only permanent goals are dropped for lack of a request. Others keep their plan until
        // they are completed.
        if (!instance->IsRequested() && instance->GetGoal()->IsPermanent()) {
            RemoveGoalInstance(i);
            continue;
        }
        if (instance->IsRequestedAgain()) instance->CheckReplan();
        ++i;
    }
    const bool due = IsPlanUpdateDue(now);
    IPlanner* planner = GetCurrentPlanner();
    // The size is read again on each turn, so an instance that a script appends during planning is
    // reached in this same pass.
    for (std::size_t i = 0; i < m_instances.size();) {
        CHLGoalInstance* instance = m_instances[i];
        if (instance->HasPlan()) {
            if (due && planner != nullptr) planner->Continue(instance);
            ++i;
        } else if (PlanGoalInstance(i)) {
            // On failure the index stays, because the removal has moved the next instance here:
            // with three instances, a failure at index 1 brings the third one to index 1.
            ++i;
        }
    }
    // Set last, so that one value of due holds for the whole second pass. The next interval counts
    // from this update.
    if (due) m_lastPlanUpdate = now;
}

// Ignores the plan timer, so plans can go on as soon as a solver round is over. Instances without
// a plan wait for the next UpdatePlans.
void CHLGoalManager::ContinuePlans() {
    IPlanner* planner = GetCurrentPlanner();
    if (planner == nullptr) return;
    for (std::size_t i = 0; i < m_instances.size(); ++i)
        if (m_instances[i]->HasPlan()) planner->Continue(m_instances[i]);
}

// ---------------------------------------------------------------------------------------------------
// Motivations

CMotivation& CMotivationManager::AddMotivation(const std::string& name, int interval) {
    // Goal instances keep their motivation's address as owner and ClearRequests compares it, so
    // motivations must not move; the deque guarantees that on append.
    return m_motivations.emplace_back(name, interval);
}

void CMotivationManager::Update(std::uint32_t now) {
    for (CMotivation& motivation : m_motivations) {
        // A motivation that is not due is skipped before its requests are cleared, so its goals
        // still count as requested in this cycle.
        if (!motivation.IsDue(now)) continue;
        Debugger().Print(kHigh, "\nUpdating motivation %s", motivation.GetName().c_str());
        Rule('=');
        // Must come before the motivation's own update, or the requests made there would be wiped
        // at once.
        m_goalManager->ClearRequests(&motivation);
        motivation.Update(now);
        Debugger().Write(kHigh, "\n");
    }
}

void CMotivationManager::SendDebugState(CHLAIDebugger& debugger, int armyKey) {
    char text[256];
    for (CMotivation& motivation : m_motivations) {
        // A long name is cut so that the text fits 255 characters and its terminator.
        std::snprintf(text, sizeof text, "Motivation %s (%d) interval %d last %u", motivation.GetName().c_str(),
                      motivation.GetId(), motivation.GetUpdateInterval(), motivation.GetLastUpdate());
        debugger.SendNode(armyKey, motivation.GetId(), text);
    }
}

// ---------------------------------------------------------------------------------------------------
// The model

CHighLevelAIModel::CHighLevelAIModel() : m_motivationManager(&m_goalManager), m_goalManager(&m_taskManager) {}

// Members are destroyed in reverse order of declaration: goal manager, task manager, motivations,
// predicates. Goal instances therefore go while the tasks and motivations they refer to still
// exist; reordering the members would break this.
CHighLevelAIModel::~CHighLevelAIModel() = default;

const CPredicate* CHighLevelAIModel::GetPredicate(const std::string& name) const {
    for (const CPredicate& predicate : m_predicates)
        if (predicate.GetName() == name) return &predicate;
    return nullptr;
}

// The result tells only whether the file was read: a model with no goals, tasks and motivations is
// logged but still returns true. Nothing is cleared beforehand, so a second load appends to the
// library.
bool CHighLevelAIModel::Load(const char* fileName) {
    m_insideTask = m_insidePredicate = m_error = false;
    const std::string path = std::string(kFolder) + (fileName ? fileName : "");
    const bool read = XmlParseFile(path.c_str(), 0);
    // A parse that stops midway can leave these set, so they are reset again here.
    m_insideTask = m_insidePredicate = m_error = false;
    if (!read) {
        ZR_LOG(LOG_LEVEL_ERROR, "AI::CHighLevelAIModel::Load", "High-level AI model %s could not be read.", path.c_str());
    } else if (m_goalManager.GetGoals().empty() && m_taskManager.GetTasks().empty() &&
               m_motivationManager.GetMotivations().empty()) {
        ZR_LOG(LOG_LEVEL_ERROR, "AI::CHighLevelAIModel::Load", "High-level AI model %s defines nothing to plan.",
               path.c_str());
    }
    return read;
}

void CHighLevelAIModel::Refuse(const char* function, const std::string& text) {
    // The text goes through "%s" because it can hold names from the XML, where a percent sign must
    // not act as a format.
    ZR_LOG(LOG_LEVEL_ERROR, function, "%s", text.c_str());
    Debugger().Write(kHigh, text.c_str());
}

// Gives the record that receives conditions and parameters: the open task, otherwise the goal
// appended last, or null before the first goal.
CTask* CHighLevelAIModel::CurrentRecord() {
    if (m_insideTask) return m_lastTask;
    return m_lastGoal;
}

// Names are matched exactly, including case, and unknown elements are ignored. Child elements
// carry no link to their parent; they rely on the flags and last-record pointers set by the
// elements before them.
void CHighLevelAIModel::OnStartElement(const char* name, const CXMLAttributes& attributes, std::int32_t /*userValue*/) {
    if (std::strcmp(name, "Setting") == 0)
        ProcessSetting(attributes);
    else if (std::strcmp(name, "Motivation") == 0)
        ProcessMotivation(attributes);
    else if (std::strcmp(name, "Predicate") == 0)
        ProcessPredicate(attributes);
    else if (std::strcmp(name, "Goal") == 0)
        ProcessGoal(attributes);
    else if (std::strcmp(name, "Task") == 0)
        ProcessTask(attributes);
    else if (std::strcmp(name, "Precondition") == 0)
        ProcessCondition(attributes, true);
    else if (std::strcmp(name, "Postcondition") == 0)
        ProcessCondition(attributes, false);
    else if (std::strcmp(name, "Parameter") == 0)
        ProcessParameter(attributes);
}

void CHighLevelAIModel::OnEndElement(const char* name, std::int32_t /*userValue*/) {
    if (std::strcmp(name, "Goal") == 0) {
        // The error flag shuts out the children of a refused record until its closing tag, so the
        // next record starts afresh.
        m_error = false;
    } else if (std::strcmp(name, "Task") == 0) {
        m_error = false;
        m_insideTask = false;
    } else if (std::strcmp(name, "Predicate") == 0) {
        m_insidePredicate = false;
    }
}

void CHighLevelAIModel::ProcessSetting(const CXMLAttributes& attributes) {
    // Without a Value the interval becomes 0, which makes plans due as soon as the clock has moved
    // past the last update.
    if (attributes.GetString("Name", "") == "UPDATE_PLANS_INTERVAL")
        m_goalManager.SetUpdatePlansInterval(attributes.GetInt("Value", 0));
}

void CHighLevelAIModel::ProcessMotivation(const CXMLAttributes& attributes) {
    const std::string name = attributes.GetString("Name", "");
    if (name.empty()) {
        Refuse("AI::CHighLevelAIModel::ProcessMotivation", "Attempting to create a motivation without name.");
        m_error = true;
        return;
    }
    m_motivationManager.AddMotivation(name, attributes.GetInt("UpdateInterval", 0));
}

void CHighLevelAIModel::ProcessPredicate(const CXMLAttributes& attributes) {
    const std::string name = attributes.GetString("Name", "");
    if (name.empty()) {
        Refuse("AI::CHighLevelAIModel::ProcessPredicate", "Attempting to create a predicate without name.");
        return;
    }
    m_predicates.emplace_back(name);
    // Set after the append, so that the parameters that follow go to the last predicate in the
    // deque, which is this one.
    m_insidePredicate = true;
}

void CHighLevelAIModel::ProcessGoal(const CXMLAttributes& attributes) {
    const std::string name = attributes.GetString("Name", "");
    if (name.empty()) {
        Refuse("AI::CHighLevelAIModel::ProcessGoal", "Attempting to create a goal without name.");
        // Without the flag, the children of the refused goal would be added to the goal before it.
        m_error = true;
        return;
    }
    m_lastGoal = &m_goalManager.AddGoal(name, attributes.GetBool("Permanent", false),
                                        attributes.GetBool("Duplicable", false));
}

void CHighLevelAIModel::ProcessTask(const CXMLAttributes& attributes) {
    const std::string name = attributes.GetString("Name", "");
    if (name.empty()) {
        Refuse("AI::CHighLevelAIModel::ProcessTask", "Attempting to create a task without name.");
        // m_insideTask is still false here, so without the flag the children of the refused task
        // would go to the last goal.
        m_error = true;
        return;
    }
    m_lastTask = &m_taskManager.AddTask(name);
    m_insideTask = true;
}

void CHighLevelAIModel::ProcessCondition(const CXMLAttributes& attributes, bool pre) {
    if (m_error) return;
    CTask* record = CurrentRecord();
    if (record == nullptr) return;
    const std::string name = attributes.GetString("Name", "");
    const char* function = pre ? "AI::CHighLevelAIModel::ProcessPrecondition" : "AI::CHighLevelAIModel::ProcessPostcondition";
    if (name.empty()) {
        Refuse(function, pre ? "Attempting to add a precondition without name to " + record->GetName()
                             : std::string("Attempting to add a postcondition without name"));
        return;
    }
    // Predicates are looked up while the file is being read, so one must be defined above the
    // goals and tasks that name it. The record stores the pointer, which stays valid because
    // predicates sit in a deque.
    const CPredicate* predicate = GetPredicate(name);
    if (predicate == nullptr) {
        Refuse(function, pre ? "Attempting to add non existen precondition " + name + " to " + record->GetName()
                             : "Attempting to add non existent postcondition " + name);
        return;
    }
    if (pre)
        record->AddPrecondition(predicate);
    else
        record->AddPostcondition(predicate);
}

void CHighLevelAIModel::ProcessParameter(const CXMLAttributes& attributes) {
    if (m_error) return;
    CBaseAIModelObject* owner = nullptr;
    // An open predicate takes precedence over a task or goal.
    if (m_insidePredicate && !m_predicates.empty())
        owner = &m_predicates.back();
    else
        owner = CurrentRecord();
    if (owner == nullptr) return;
    const std::string name = attributes.GetString("Name", "");
    if (name.empty()) {
        Refuse("AI::CHighLevelAIModel::ProcessParameter", "Attempting to add a parameter without name");
        return;
    }
    // A parameter is mandatory unless the file says otherwise, and takes part in comparison only
    // if the file asks for it.
    owner->AddParameter({name, attributes.GetBool("Mandatory", true), attributes.GetBool("UsedToCompare", false)});
}

void CHighLevelAIModel::Update(std::uint32_t now, IRequestSolver* solver, AIResourceManager* pool) {
    SetGoalManagerGlobal(&m_goalManager);
    SetTaskManagerGlobal(&m_taskManager);
    // Finished goals go before the motivations run, so that an equal new request can be adopted as
    // a fresh instance instead of being absorbed by the finished one.
    m_goalManager.RemoveCompletedGoals(now);
    m_motivationManager.Update(now);
    // Comes after the motivations, so goals requested in this update are also planned in it.
    m_goalManager.UpdatePlans(now);
    if (solver != nullptr) {
        int rounds = 0;
        // The count is read again after each round, because continuing the plans may raise new
        // requests.
        while (solver->GetPendingRequestCount() != 0) {
            // The counter is compared before it is raised: values 0 to 63 let 64 rounds run, and
            // the next test, at 64, logs and stops.
            if (rounds++ == kMaxSolverRounds) {
                ZR_LOG(LOG_LEVEL_ERROR, "AI::CHighLevelAIModel::Update",
                       "The request solver still has %d requests after %d rounds; left for the next update.",
                       solver->GetPendingRequestCount(), kMaxSolverRounds);
                break;
            }
            solver->SolvePendingRequests(pool);
            Debugger().Write(kHigh, "\nUpdating goals and plans - after solving pending requests");
            Rule('=');
            m_goalManager.ContinuePlans();
        }
    }
    // Clears the script globals set at the start, so that between updates scripts hold no pointer
    // to this model's managers through them.
    SetNilGlobal("goalManager");
    SetNilGlobal("taskManager");
}

// Sends motivations before goal instances, both as children of the node with the army's key.
void CHighLevelAIModel::SendState(CHLAIDebugger& debugger, int armyKey) {
    m_motivationManager.SendDebugState(debugger, armyKey);
    for (CHLGoalInstance* instance : m_goalManager.GetGoalInstances()) instance->SendDebugState(debugger, armyKey);
}

}  // namespace AI
