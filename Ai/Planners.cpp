// The planner stack and the two planners: the case-based one lets each goal's script write its
// plan; the script one chains tasks backwards from unsatisfied preconditions.
#include <algorithm>
#include <vector>

#include "Ai/HighLevelAIModel.h"

namespace AI {

namespace {

CHLAIDebugger& Debugger() { return *CHLAIDebugger::GetInstancePtr(); }
constexpr int kHigh = CHLAIDebugger::HIGH_LEVEL_OUTPUT;

// A function-local static is built on first use, so planners can be pushed even during static
// initialisation. The pointers are not owned: a planner has to outlive its entry.
std::vector<IPlanner*>& Stack() {
    static std::vector<IPlanner*> stack;
    return stack;
}

}  // namespace

void PushPlanner(IPlanner* planner) { Stack().push_back(planner); }

// On an empty stack this does nothing, since pop_back would then be undefined behaviour.
void PopPlanner() {
    if (!Stack().empty()) Stack().pop_back();
}

IPlanner* GetCurrentPlanner() { return Stack().empty() ? nullptr : Stack().back(); }

std::size_t GetPlannerCount() { return Stack().size(); }

// ---------------------------------------------------------------------------------------------------

bool CCBRPlanner::Plan(CBaseAIPlanningInstance* instance, CHLGoalManager* goals, CTaskManager* tasks) {
    // Only goals have a script that writes a plan. Any other instance counts as planned as it
    // stands, and null counts as a failure.
    auto* goal = dynamic_cast<CHLGoalInstance*>(instance);
    if (goal == nullptr) return instance != nullptr;
    CPlan& plan = goal->GetPlan();
    // A plan that already has steps is not written again; planning only goes on with those steps.
    if (!plan.Empty()) return plan.PlanAll(this, goals, tasks);
    if (!goal->CheckParameters(true)) {
        Debugger().Print(kHigh, "Can NOT Calculate State of goal instance %s(%d) because it lacks some parameters",
                         goal->GetRecordName().c_str(), goal->GetId());
        return false;
    }
    // The scripts read the state, the parameters and "plan" as globals, so these are set before
    // the calls and taken back in reverse order.
    goal->SetPlanningStateGlobal(true);
    goal->PublishParameters();
    if (!goal->IsReplannedThisCycle()) goal->CallCalculateState();
    SetPlanGlobal("plan", &plan);
    // Success needs both a clean script call and at least one step. The outcome is kept in a local
    // so that the globals are withdrawn on either path, and before PlanAll, since planning a
    // nested goal with this planner would set the same names.
    const bool expanded = goal->CallExpand() && !plan.Empty();
    SetNilGlobal("plan");
    goal->WithdrawParameters();
    goal->SetPlanningStateGlobal(false);
    if (expanded) return plan.PlanAll(this, goals, tasks);
    Debugger().Print(kHigh, "%s(%d) could not be planned", goal->GetRecordName().c_str(), goal->GetId());
    return false;
}

void CCBRPlanner::Start(CBaseAIPlanningInstance* instance) {
    if (instance == nullptr) return;
    // Comes before the parameter check, because outputs of the dependency may be the very inputs
    // that are still lacking.
    if (instance->GetDependency() != nullptr) instance->GetDependency()->PassOutputsTo(instance);
    if (instance->CheckParameters(true)) {
        // The goal itself runs before the steps of its plan; CScriptPlanner does it the other way
        // round.
        instance->Execute();
        instance->GetPlan().Start(this);
    } else {
        Debugger().Print(kHigh, "Can NOT execute goal instance %s(%d) because it lacks some parameters",
                         instance->GetRecordName().c_str(), instance->GetId());
    }
}

bool CCBRPlanner::Continue(CBaseAIPlanningInstance* instance) {
    if (instance == nullptr) return false;
    // A goal is finished when its plan is; other instances answer for themselves.
    if (dynamic_cast<CHLGoalInstance*>(instance) != nullptr) return instance->GetPlan().Continue(this);
    return instance->IsCompleted();
}

// ---------------------------------------------------------------------------------------------------

bool CScriptPlanner::Plan(CBaseAIPlanningInstance* instance, CHLGoalManager* goals, CTaskManager* tasks) {
    if (instance == nullptr || instance->GetMaster() == nullptr) return false;
    if (m_depth >= kMaxDepth) {
        Debugger().Print(kHigh, "Planning of %s(%d) refused: deeper than %d steps", instance->GetRecordName().c_str(),
                         instance->GetId(), kMaxDepth);
        return false;
    }
    const CTask* master = instance->GetMaster();
    // Guards the chain against libraries whose conditions form a cycle.
    struct Scope {
        CScriptPlanner& planner;
        const CTask* master;
        // True only if this call added master. A nested call for the same master finds it present
        // and must not erase the outer call's entry.
        bool inserted;
        Scope(CScriptPlanner& p, const CTask* m) : planner(p), master(m), inserted(p.m_inProgress.insert(m).second) {
            ++planner.m_depth;
        }
        // Runs on each return below, so depth and set stay matched however planning ends.
        ~Scope() {
            --planner.m_depth;
            if (inserted) planner.m_inProgress.erase(master);
        }
    } scope(*this, master);

    if (auto* goal = dynamic_cast<CHLGoalInstance*>(instance)) goal->EnsurePlanningState();

    for (const CPredicate* precondition : master->GetPreconditions()) {
        // A degree of 1 or more counts as fulfilled; one at 0.6 still gets a search for helpers.
        if (precondition->Evaluate(instance->GetParameterMap()) >= 1.0f) continue;
        // Front insertion: tasks in reverse file order, then goals in reverse file order.
        std::vector<const CTask*> candidates;
        // With goals G1, G2 and tasks T1, T2 all matching, the list is G2, G1 after this step and
        // T2, T1, G2, G1 after the next.
        if (goals) {
            for (const CHLGoal& goal : goals->GetGoals())
                if (goal.HasPostcondition(precondition)) candidates.insert(candidates.begin(), &goal);
        }
        if (tasks) {
            for (const CTask& task : tasks->GetTasks())
                if (task.HasPostcondition(precondition)) candidates.insert(candidates.begin(), &task);
        }
        // One precondition without a helper fails the instance. What was adopted for earlier
        // preconditions is still in its plan at that point.
        if (candidates.empty()) return false;
        // These instances belong to this function until the plan adopts them, so each one has to
        // end up adopted or deleted.
        std::vector<CBaseAIPlanningInstance*> kept;
        for (const CTask* candidate : candidates) {
            // Ends a cycle: if A needs B and B needs A, A is passed over while it is still being
            // planned.
            if (m_inProgress.count(candidate)) continue;
            CBaseAIPlanningInstance* made = nullptr;
            if (candidate->GetKind() == CTask::KIND_GOAL)
                made = new CHLGoalInstance(static_cast<const CHLGoal*>(candidate), instance, instance->GetImportance());
            else
                made = new CTaskInstance(candidate, instance, instance->GetImportance(), tasks);
            // The result is ignored on purpose of the flow: gaps are allowed while planning, and
            // Start tries to fill them through ProvideMissingParameters.
            made->CheckParameters(false);
            // Depth first: the candidate's own preconditions are planned before it is rated, and
            // one that can't be planned is dropped without failing the others.
            if (!Plan(made, goals, tasks)) {
                delete made;
                continue;
            }
            // Must precede the reading of the satisfaction value; a candidate that contributes
            // nothing is discarded.
            made->Evaluate();
            if (made->GetSatisfactionValue() > 0.0f)
                kept.push_back(made);
            else
                delete made;
        }
        if (kept.empty()) return false;
        // Cheapest first; equal costs keep the order of collection.
        std::stable_sort(kept.begin(), kept.end(), [](CBaseAIPlanningInstance* a, CBaseAIPlanningInstance* b) {
            return a->GetCost() < b->GetCost();
        });
        float satisfaction = 0.0f;
        std::size_t adopted = 0;
        // Adopts until the values add up to 1. With 0.4, 0.5, 0.3 and 0.2 the sums are 0.4, 0.9
        // and 1.2, so three are adopted and the fourth is deleted below. A total short of 1 is
        // accepted as well, with all candidates adopted.
        for (; adopted < kept.size() && (adopted == 0 || satisfaction < 1.0f); ++adopted) {
            satisfaction += kept[adopted]->GetSatisfactionValue();
            instance->GetPlan().AdoptInstance(kept[adopted]);
        }
        // Starts at the first instance not adopted; the earlier ones now belong to the plan and
        // must not be deleted here.
        for (std::size_t i = adopted; i < kept.size(); ++i) delete kept[i];
    }
    return true;
}

void CScriptPlanner::Start(CBaseAIPlanningInstance* instance) {
    if (instance == nullptr) return;
    CPlan& plan = instance->GetPlan();
    plan.Start(this);
    // The steps exist to fulfil the preconditions, so the instance waits for them; if they are
    // still running, Continue executes it later.
    if (!plan.IsComplete()) return;
    if (instance->ProvideMissingParameters())
        instance->Execute();
    else
        Debugger().Print(kHigh, "Can NOT execute instance %s(%d) because it lacks some mandatory parameters",
                         instance->GetRecordName().c_str(), instance->GetId());
}

bool CScriptPlanner::Continue(CBaseAIPlanningInstance* instance) {
    if (instance == nullptr) return false;
    if (!instance->GetPlan().Continue(this)) return false;
    // Reached once the steps are done: an instance that Start left waiting is executed now, and
    // only once.
    if (!instance->IsStarted()) {
        if (!instance->ProvideMissingParameters()) {
            Debugger().Print(kHigh, "Can NOT execute instance %s(%d) because it lacks some mandatory parameters",
                             instance->GetRecordName().c_str(), instance->GetId());
            // False means not finished, so a later call can try again when the parameters have
            // arrived.
            return false;
        }
        instance->Execute();
    }
    // Asked in the same call as Execute, so an instance that completes at once is reported without
    // another round.
    return instance->IsCompleted();
}

}  // namespace AI
