/*
 * Runs the scripted part of a battle unit's AI: each step it posts events, lets the base model
 * process its queues and stack of goals, then has the script choose actions for goals held in
 * parallel slots. Scripts work on whichever goal was exported last, and m_exportedGoalIndex
 * remembers whether that is the top of the stack, a slot or none, so every export has to keep it
 * in step. For targeting, CalculateEnemyData scores the controller's enemies per weapon into
 * sorted lists, while lines of shot are traced later, when read. Init must run first, since it
 * fetches the enemies controller and sizes those lists.
 */
#include "Rts/Ai/ScriptedUnitAIModel.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "Comun/FixedDataManager.h"
#include "Rts/Ai/AIConstants.h"
#include "Rts/BattleUnits.h"
#include "Rts/BaseUnit.h"
#include "Rts/UnitNetwork.h"
#include "Services/Log.h"

namespace AI {

namespace {

constexpr const char* kSource = "Rts\\Ai\\ScriptedUnitAIModel";

// idarma holds weapon ids, so the weapon index is turned into an id before the data lookup. Null
// for a unit without a record or an index outside idarma; callers have to test for it.
const TF_RTSWeapon* WeaponOf(const C_RTSBaseUnit& unit, int weapon) {
    const TF_RTSUnit* record = unit.GetRecord();
    if (!record || weapon < 0 || static_cast<std::size_t>(weapon) >= record->idarma.size()) return nullptr;
    return CFixedDataManager::GetInstancePtr()->GetWeaponData(record->idarma[static_cast<std::size_t>(weapon)]);
}

}  // namespace

// m_clear takes its size from m_entries, as the parameter has been moved from by then; m_entries
// therefore has to be declared before m_clear. -1 marks an entry not traced yet.
EnemyLineOfShot::EnemyLineOfShot(const ScriptedUnitAIModel* model, C_RTSBaseUnit& owner,
                                 std::vector<CRTSMultipleEnemysController::MECenemyInRangeData> entries)
    : m_model(model), m_owner(&owner), m_entries(std::move(entries)), m_clear(m_entries.size(), -1) {}

// Traces an entry on its first query and keeps the answer as 0 or 1, so weapons that list the same
// enemy share one trace. An index out of range counts as not clear.
bool EnemyLineOfShot::IsClear(int entry) {
    if (entry < 0 || static_cast<std::size_t>(entry) >= m_entries.size()) return false;
    std::int8_t& clear = m_clear[static_cast<std::size_t>(entry)];
    if (clear < 0) {
        const CRTSMultipleEnemysController::MECenemyInRangeData& enemy = m_entries[static_cast<std::size_t>(entry)];
        // Without a model the shot is traced through the owner's handle instead. If the owner or
        // the enemy no longer resolves, the answer is false, and that is kept too.
        bool traced = false;
        if (m_model) {
            traced = m_model->HasClearLineOfShot(enemy);
        } else if (C_RTSBaseUnit* owner = m_owner.GetUnit()) {
            const CRTSBaseObject* object = enemy.enemy.Get();
            traced = object && owner->HasLineOfFireToTarget(owner, object, nullptr);
        }
        clear = traced ? 1 : 0;
    }
    return clear != 0;
}

ScriptedUnitAIModel::ScriptedUnitAIModel(C_RTSBaseUnit& unit, std::string tableName)
    : AIModel(unit, std::move(tableName)), m_unit(unit) {}

// The line-of-shot object is shared and holds a raw pointer to this model, so another holder may
// outlive the model; it must be detached before the model goes.
ScriptedUnitAIModel::~ScriptedUnitAIModel() {
    if (m_lineOfShot) m_lineOfShot->Detach();
}

void ScriptedUnitAIModel::Init() {
    Clear();
    // A network client and a player-controlled unit both start out not autonomous; the server, or
    // a game without network, makes the other units autonomous.
    const bool client = RTSUnitNetwork::IsNetworkGame() && !RTSUnitNetwork::IsServer();
    SetDefaultAutonomous(!client && !m_unit.IsPC());
    m_enemiesController = &m_unit.GetMEC();
    m_enemyLists.resize(static_cast<std::size_t>(m_enemiesController->GetNumWeapons()));
}

// Swapping with empty vectors frees their memory, which clear() would not promise. The slots
// themselves go as well, so parallel goals need SetParallelGoalCount again. m_enemiesController
// stays set, which means WeaponCount can be above zero while m_enemyLists is empty.
void ScriptedUnitAIModel::Clear() {
    std::vector<std::vector<EnemyData>>().swap(m_enemyLists);
    if (m_lineOfShot) m_lineOfShot->Detach();
    m_lineOfShot.reset();
    std::vector<Goal>().swap(m_parallelGoals);
    AIModel::Clear();
    // No goal is left to export (a slot index would outlive its slot).
    m_exportedGoalIndex = kNoExportedGoal;
}

// Drops the traces but keeps the enemy lists: until the next CalculateEnemyData, GetEnemyData
// returns each clearLineOfShot as it was last stored.
void ScriptedUnitAIModel::OnUnitPartRead() {
    if (m_lineOfShot) m_lineOfShot->Detach();
    m_lineOfShot.reset();
}

// Unlike Clear, calls the base version directly, so enemy lists and traces survive, and asks for
// as many slots as there were before.
void ScriptedUnitAIModel::ClearGoalsAndQueues() {
    const std::size_t slots = m_parallelGoals.size();
    AIModel::Clear();
    SetParallelGoalCount(slots);
    m_exportedGoalIndex = kNoExportedGoal;
}

int ScriptedUnitAIModel::WeaponCount() const {
    // The controller's count as the lists were sized for it.
    return m_enemiesController ? static_cast<std::uint8_t>(m_enemiesController->GetNumWeapons()) : 0;
}

// ---- The step

void ScriptedUnitAIModel::Update(bool onlyQueues) {
    // A destroyed unit hears of its death and nothing more: its model was cleared with it, and a
    // handler would only ask it for enemies and weapons it no longer has.
    if (m_unit.IsDestroyed()) {
        // A pending DEATH event still has to reach the script, so that step goes on with queues
        // only; without one the step ends here.
        const bool death = std::any_of(m_events.begin(), m_events.end(),
                                       [](const Event& event) { return event.type == Event::DEATH; });
        if (!death) return;
        onlyQueues = true;
    }
    // The unit stands while its walk is under way: the scripts hear STOP once, as nothing else tells
    // a walk that ended short of its point or never got going.
    const bool standing = !m_unit.IsOnTheMove() && !m_goals.empty() && m_goals.back().actionSelected &&
                          m_goals.back().IsMovementGoal();
    // m_stopPosted limits this to one STOP per halt: it follows standing on every step, so moving
    // again, or a top goal that is no longer a selected movement goal, arms it anew. Posting comes
    // before UpdateStep so the event is already waiting when the step runs.
    if (standing && !m_stopPosted) PostEvent(Event(Event::STOP, &m_unit));
    m_stopPosted = standing;
    // Paired with the SetOwnerGlobals(false) at the end; a return added in between would leave the
    // owner's globals set after the step.
    SetOwnerGlobals(true);
    UpdateStep(onlyQueues);
    bool selected = false;
    // Goes by index and reads the size afresh each round, because the handler may change
    // m_parallelGoals and would invalidate a reference or iterator.
    for (std::size_t j = 0; j < m_parallelGoals.size(); ++j) {
        if (m_parallelGoals[j].type == Goal::NO_GOAL || m_parallelGoals[j].actionSelected) continue;
        // Exporting first makes this slot the one PopGoalExported ends if the handler pops its
        // goal.
        ExportSlot(j);
        CallHandler("ActionSelection", nullptr);
        // The script may have cleared the slots meanwhile.
        if (j < m_parallelGoals.size()) m_parallelGoals[j].actionSelected = true;
        selected = true;
    }
    if (selected && !onlyQueues) SetGoalGlobal("goal", nullptr);
    SetOwnerGlobals(false);
}

// ---- Goals

void ScriptedUnitAIModel::ExportTopGoal() {
    AIModel::ExportTopGoal();
    m_exportedGoalIndex = m_goals.empty() ? kNoExportedGoal : kTopGoalExported;
}

// The script global receives a pointer into m_parallelGoals, so the slot must exist and the export
// must be renewed or dropped if the vector is resized.
void ScriptedUnitAIModel::ExportSlot(std::size_t slot) {
    SetGoalGlobal("goal", &m_parallelGoals[slot]);
    m_exportedGoalIndex = static_cast<std::int32_t>(slot);
}

void ScriptedUnitAIModel::ExportNothing() {
    SetGoalGlobal("goal", nullptr);
    m_exportedGoalIndex = kNoExportedGoal;
}

// Parallel goals come through here just as pushes on the stack do, so the unit is told of both;
// the base model is told first.
void ScriptedUnitAIModel::OnGoalAdded(const Goal& goal) {
    AIModel::OnGoalAdded(goal);
    m_unit.OnPushGoal(goal);
}

void ScriptedUnitAIModel::OnGoalRemoved(const Goal& goal) {
    AIModel::OnGoalRemoved(goal);
    m_unit.OnPopGoal(goal);
}

// Each goal is copied before its removal is announced, so listeners get it whole whatever happens
// to the slot. They must not resize m_parallelGoals, as the loop holds a reference into it.
// NO_GOAL in type is what marks a slot as free.
void ScriptedUnitAIModel::EndParallelGoals() {
    for (Goal& slot : m_parallelGoals) {
        if (slot.type == Goal::NO_GOAL) continue;
        const Goal ended = slot;
        OnGoalRemoved(ended);
        slot.Reset();
        slot.type = Goal::NO_GOAL;
    }
}

// Slots are ended one by one, so the unit hears OnPopGoal for each; Clear discards them without
// that.
void ScriptedUnitAIModel::ClearGoals() {
    EndParallelGoals();
    AIModel::ClearGoals();
    m_exportedGoalIndex = kNoExportedGoal;
}

void ScriptedUnitAIModel::PushGoal(std::int32_t type, std::uint32_t maxDelay, bool fromOrder, bool chained,
                                   bool parallel) {
    if (!parallel) {
        AIModel::PushGoal(type, maxDelay, fromOrder, chained);
        // An ordered goal on the stack replaces whatever ran beside it; a goal the script pushes
        // itself leaves the slots alone.
        if (fromOrder) EndParallelGoals();
        return;
    }
    if (type < 0 || type >= Goal::GOAL_TYPE_COUNT) {
        ZR_LOG_SRC(LOG_LEVEL_ERROR, kSource, "AI::UnitAIModel::PushGoal", "Invalid goal type %d", type);
        return;
    }
    // Takes the first free slot: with slot 0 busy and slot 1 free, the goal goes to slot 1 and
    // m_exportedGoalIndex becomes 1. maxDelay and chained have no effect on a parallel goal.
    for (std::size_t j = 0; j < m_parallelGoals.size(); ++j) {
        Goal& slot = m_parallelGoals[j];
        if (slot.type != Goal::NO_GOAL) continue;
        slot.Reset();
        slot.type = type;
        slot.fromOrder = fromOrder;
        slot.parallel = true;
        slot.actionSelected = false;
        OnGoalAdded(slot);
        ForgetPushedGoal();
        SetWritableGoalGlobal("pushedGoal", &m_parallelGoals[j]);
        m_exportedGoalIndex = static_cast<std::int32_t>(j);
        return;
    }
    // With all slots taken the goal is dropped and "pushedGoal" emptied, so the script can't go on
    // filling in the goal of an earlier push.
    LogNoFreeSlot();
    ForgetPushedGoal();
    SetGoalGlobal("pushedGoal", nullptr);
    m_exportedGoalIndex = kNoExportedGoal;
}

void ScriptedUnitAIModel::LogNoFreeSlot() const {
    std::string text = "Trying to add a parallel goal without an empty slot. The goal in the stack is: ";
    text += GoalTypeToText(m_goals.empty() ? Goal::NO_GOAL : m_goals.back().type);
    if (SupportsParallelGoals())
        text += ". Unit supports " + std::to_string(m_parallelGoals.size()) + " parallel(s) goals and the goals are: \n";
    else
        text += ". Unit does not support parallel goal.";
    for (std::size_t i = 0; i < m_parallelGoals.size(); ++i) {
        text += "Parallel goal " + std::to_string(i) + " is of type: " + GoalTypeToText(m_parallelGoals[i].type) +
                " and attribute number is: " + std::to_string(m_parallelGoals[i].number) + "\n";
    }
    text += "The unit has " + std::to_string(WeaponCount()) + " weapons.\n";
    ZR_LOG_SRC(LOG_LEVEL_NORMAL, kSource, "AI::UnitAIModel::PushGoal", "%s", text.c_str());
}

// Ends the goal the script last had exported, not simply the top one. With slot 1 exported, slot 1
// is freed and the stack stays as it is.
void ScriptedUnitAIModel::PopGoalExported() {
    if (m_exportedGoalIndex == kTopGoalExported) {
        AIModel::PopGoal();
        return;
    }
    // No goal is exported: there is nothing the script can mean.
    if (m_exportedGoalIndex < 0 || static_cast<std::size_t>(m_exportedGoalIndex) >= m_parallelGoals.size()) return;
    Goal& slot = m_parallelGoals[static_cast<std::size_t>(m_exportedGoalIndex)];
    const Goal ended = slot;
    OnGoalRemoved(ended);
    slot.Reset();
    slot.type = Goal::NO_GOAL;
    ExportNothing();
}

void ScriptedUnitAIModel::PopChainedGoalsExported() {
    // Chains exist only on the stack, so with a slot or nothing exported this does nothing.
    if (m_exportedGoalIndex == kTopGoalExported) AIModel::PopChainedGoals();
}

// Looks at the top of the stack first, then the slots in order, and exports the first goal
// matching both object and number. Goals below the top are not searched, and the number must be
// exactly equal.
void ScriptedUnitAIModel::ExportGoal(const CRTSBaseObject* object, float number) {
    if (!m_goals.empty() && m_goals.back().object.Get() == object && m_goals.back().number == number) {
        ExportTopGoal();
        return;
    }
    for (std::size_t j = 0; j < m_parallelGoals.size(); ++j) {
        if (m_parallelGoals[j].object.Get() == object && m_parallelGoals[j].number == number) {
            ExportSlot(j);
            return;
        }
    }
    ExportNothing();
}

// Free slots are passed over, since a leftover number alone does not make a goal. When nothing
// matches, the export is emptied, so a later PopGoalExported does nothing.
void ScriptedUnitAIModel::ExportGoalNumber(float number) {
    if (!m_goals.empty() && m_goals.back().number == number) {
        ExportTopGoal();
        return;
    }
    for (std::size_t j = 0; j < m_parallelGoals.size(); ++j) {
        if (m_parallelGoals[j].type != Goal::NO_GOAL && m_parallelGoals[j].number == number) {
            ExportSlot(j);
            return;
        }
    }
    ExportNothing();
}

// ---- Stance

void ScriptedUnitAIModel::SetStance(std::int32_t stance) {
    if (stance == GetStance()) return;
    if (RTSUnitNetwork::IsNetworkGame() && m_unit.GetId() >= 0) {
        if (stance < 0 || stance >= STANCE_COUNT) {
            ZR_LOG_SRC(LOG_LEVEL_ERROR, kSource, "AI::UnitAIModel::SetStance", "Invalid stance %d", stance);
            return;
        }
        // The server sends the stance and applies it at once. A client only sends: its own stance
        // stays unchanged until ApplyReceivedStance sets it.
        RTSUnitNetwork::Network().SendStance(m_unit.GetId(), stance);
        if (!RTSUnitNetwork::IsServer()) return;
    }
    DoSetStance(stance);
}

bool ApplyReceivedStance(C_RTSBaseUnit& unit, std::int32_t stance) {
    auto* model = dynamic_cast<ScriptedUnitAIModel*>(unit.GetAIModel());
    if (!model) {
        ZR_LOG_SRC(LOG_LEVEL_ERROR, kSource, "AI::ApplyReceivedStance", "Unit %d has no scripted AI model",
                   unit.GetId());
        return false;
    }
    // Goes straight to DoSetStance, as SetStance would send the stance over the network again.
    model->DoSetStance(stance);
    return true;
}

// ---- Enemies and weapons

float ScriptedUnitAIModel::GetWeaponEffectiveness(int weapon, const CRTSBaseObject* target) const {
    const TF_RTSUnit* record = m_unit.GetRecord();
    if (!record || weapon < 0 || static_cast<std::size_t>(weapon) >= record->idarma.size()) return 0.0f;
    return MECGetWeaponEffectiveness(record->idarma[static_cast<std::size_t>(weapon)], target);
}

// Falls in a line from 1 at the weapon's least range to 0 at its greatest: with 10 and 50, a
// distance of 30 gives 1 + (10 - 30) / 40 = 0.5. The two early returns leave only least <= d <
// most, so the divisor is above zero.
float ScriptedUnitAIModel::GetRangeFactor(int weapon,
                                          const CRTSMultipleEnemysController::MECenemyInRangeData& entry) const {
    const TF_RTSWeapon* w = WeaponOf(m_unit, weapon);
    const float least = w ? w->minalcancedisparo : 0.0f;
    const float most = m_unit.GetWeaponMaxRange(weapon, entry.enemy.Get());
    const float d = entry.distance;
    if (d < least) return 1.0f;
    if (d >= most) return 0.0f;
    return 1.0f + (least - d) / (most - least);
}

// Uses weapon 0's reach whatever weapon is being scored, which lets one value serve them all. A
// distance of 25 with a reach of 100 gives 0.75; a reach of 0 returns before the division. Results
// lie between 0 and 1, so -1 can mean "not yet".
float ScriptedUnitAIModel::GetDistanceFactor(const CRTSMultipleEnemysController::MECenemyInRangeData& entry) const {
    const CRTSBaseObject* enemy = entry.enemy.Get();
    const float reach = m_unit.GetWeaponMaxRange(0, enemy && enemy->GetObjectKind() == 1 ? nullptr : enemy);
    const float d = entry.distance;
    if (d < 0.0f) return 1.0f;
    if (d >= reach) return 0.0f;
    return 1.0f - d / reach;
}

float ScriptedUnitAIModel::GetEnemyPriority(int weapon, const CRTSMultipleEnemysController::MECenemyInRangeData& entry,
                                            bool* inShotRange) const {
    return EnemyPriority(weapon, entry, inShotRange, nullptr);
}

// Effectiveness multiplies the sum of range, unit-type and distance factors: 0.5 * (0.5 + 0.2 +
// 0.8) = 0.75 before kPriorityScale. Zero effectiveness returns early and leaves inShotRange
// untouched, so callers should give it a starting value. The enemy must still exist; callers here
// check that first.
float ScriptedUnitAIModel::EnemyPriority(int weapon, const CRTSMultipleEnemysController::MECenemyInRangeData& entry,
                                         bool* inShotRange, float* distanceFactor) const {
    const CRTSBaseObject* enemy = entry.enemy.Get();
    const float e = GetWeaponEffectiveness(weapon, enemy);
    if (e == 0.0f) return 0.0f;
    const float r = GetRangeFactor(weapon, entry);
    if (inShotRange) *inShotRange = r > 0.0f;
    float u = 0.0f;
    // Objects of kind 1, and those that are not units, get no unit-type share and are scored on
    // range and distance alone.
    if (enemy->GetObjectKind() != 1) {
        const auto* target = RTSCasts::GetBaseUnit(const_cast<CRTSBaseObject*>(enemy));
        if (target) u = GetUnitToUnitPriority(target->GetUnitType(), m_unit.GetUnitType());
    }
    // The same for every weapon: worked out once per enemy when the caller keeps it.
    if (distanceFactor && *distanceFactor < 0.0f) *distanceFactor = GetDistanceFactor(entry);
    const float t = distanceFactor ? *distanceFactor : GetDistanceFactor(entry);
    return e * (r + u + t) * kPriorityScale;
}

bool ScriptedUnitAIModel::HasClearLineOfShot(const CRTSMultipleEnemysController::MECenemyInRangeData& entry) const {
    const CRTSBaseObject* enemy = entry.enemy.Get();
    return enemy && m_unit.HasLineOfFireToTarget(&m_unit, enemy, nullptr);
}

void ScriptedUnitAIModel::CalculateEnemyData() {
    for (std::vector<EnemyData>& list : m_enemyLists) std::vector<EnemyData>().swap(list);
    if (m_lineOfShot) m_lineOfShot->Detach();
    m_lineOfShot.reset();
    if (!m_enemiesController) return;
    const int enemies = m_enemiesController->GetNumEnemiesInRange();
    if (enemies == 0) return;
    // A missing entry stays default-made instead of being skipped, so position j here is the
    // controller's index j, which MECIndex later uses to ask for the trace.
    std::vector<CRTSMultipleEnemysController::MECenemyInRangeData> entries(static_cast<std::size_t>(enemies));
    for (int j = 0; j < enemies; ++j)
        if (const auto* entry = m_enemiesController->GetEnemyInRangeData(j)) entries[static_cast<std::size_t>(j)] = *entry;
    m_lineOfShot = std::make_shared<EnemyLineOfShot>(this, m_unit, std::move(entries));
    std::vector<float> distanceFactors(static_cast<std::size_t>(enemies), -1.0f);  // -1: not yet
    // After Clear the controller may still report weapons while there are no lists, so the smaller
    // count bounds the loop.
    const int weapons = std::min<int>(WeaponCount(), static_cast<int>(m_enemyLists.size()));
    for (int w = 0; w < weapons; ++w) {
        std::vector<EnemyData>& list = m_enemyLists[static_cast<std::size_t>(w)];
        list.reserve(static_cast<std::size_t>(enemies));
        for (int j = 0; j < enemies; ++j) {
            const CRTSMultipleEnemysController::MECenemyInRangeData* entry = m_enemiesController->GetEnemyInRangeData(j);
            if (!entry || !entry->enemy.Get()) continue;
            EnemyData data;
            data.priority = EnemyPriority(w, *entry, &data.inShotRange, &distanceFactors[static_cast<std::size_t>(j)]);
            // Written as a negated test so that a NaN priority is dropped too; it would break the
            // ordering std::sort relies on.
            if (!(data.priority > 0.0f)) continue;
            data.MECIndex = j;
            // clearLineOfShot: traced when read (GetEnemyData, LineOfShot).
            list.push_back(data);
        }
        if (list.size() > 1)
            std::sort(list.begin(), list.end(),
                      [](const EnemyData& a, const EnemyData& b) { return a.priority > b.priority; });
    }
}

// Traces every enemy in this weapon's list, so callers that need just a few are better served by
// GetEnemyDataUntraced and the shared trace object. Repeated calls reuse the stored answers.
const std::vector<ScriptedUnitAIModel::EnemyData>* ScriptedUnitAIModel::GetEnemyData(int weapon) const {
    const std::vector<EnemyData>* list = GetEnemyDataUntraced(weapon);
    if (list && m_lineOfShot)
        for (EnemyData& data : m_enemyLists[static_cast<std::size_t>(weapon)])
            data.clearLineOfShot = m_lineOfShot->IsClear(data.MECIndex);
    return list;
}

const std::vector<ScriptedUnitAIModel::EnemyData>* ScriptedUnitAIModel::GetEnemyDataUntraced(int weapon) const {
    if (weapon < 0 || static_cast<std::size_t>(weapon) >= m_enemyLists.size()) {
        ZR_LOG_SRC(LOG_LEVEL_ERROR, kSource, "AI::UnitAIModel::GetEnemyData", "Invalid weapon index %d (%d weapons)",
                   weapon, static_cast<int>(m_enemyLists.size()));
        return nullptr;
    }
    return &m_enemyLists[static_cast<std::size_t>(weapon)];
}

// Without an enemy, picks the first weapon with swproyectilexplosivo set. Otherwise the most
// effective weapon wins, the lower index on a tie, and -1 means none has any effect. With
// effectiveness 0.2 and 0.9 the result is 1, but firstWeapon makes it 0, as weapon 0 then needs
// only to be above zero.
int ScriptedUnitAIModel::GetWeaponIndexForEnemy(const CRTSBaseObject* enemy, bool firstWeapon) const {
    const int weapons = m_enemiesController ? WeaponCount() : m_unit.GetWeaponCount();
    if (!enemy) {
        for (int w = 0; w < weapons; ++w) {
            const TF_RTSWeapon* weapon = WeaponOf(m_unit, w);
            if (weapon && weapon->swproyectilexplosivo) return w;
        }
        return -1;
    }
    int best = -1;
    float bestValue = 0.0f;
    for (int w = 0; w < weapons; ++w) {
        const float v = GetWeaponEffectiveness(w, enemy);
        if (v > bestValue) {
            if (firstWeapon && w == 0) return 0;
            best = w;
            bestValue = v;
        }
    }
    return best;
}

// The index is the controller's, like MECIndex, not a position in a sorted list. One line-of-shot
// test covers all weapons; after it, a single weapon with positive priority and the enemy in shot
// range is enough.
bool ScriptedUnitAIModel::CanAttackEnemy(int index) const {
    const CRTSMultipleEnemysController::MECenemyInRangeData* entry =
        m_enemiesController ? m_enemiesController->GetEnemyInRangeData(index) : nullptr;
    if (!entry || !entry->enemy.Get()) {
        ZR_LOG_SRC(LOG_LEVEL_ERROR, kSource, "AI::UnitAIModel::CanAttackEnemy", "Invalid enemy index %d (%d in range)",
                   index, m_enemiesController ? m_enemiesController->GetNumEnemiesInRange() : 0);
        return false;
    }
    if (!HasClearLineOfShot(*entry)) return false;
    const int weapons = WeaponCount();
    for (int w = 0; w < weapons; ++w) {
        bool inShotRange = false;
        if (GetEnemyPriority(w, *entry, &inShotRange) > 0.0f && inShotRange) return true;
    }
    return false;
}

bool ScriptedUnitAIModel::HasAskForHelpIntervalElapsed() const {
    // The comparison is strict: with an interval of 100, a difference of 100 is still too early
    // and 101 passes.
    return Now() - m_lastAskForHelpTime > static_cast<std::uint32_t>(RTSAIConstants().ASK_FOR_HELP_INTERVAL);
}

}  // namespace AI
