// The scripted AI model of one battle unit, base of every unit kind's model. Beside the goal stack
// it keeps a few parallel goal slots (a bomber's or a ship's further weapons pursue their own
// targets), one enemy list per weapon sorted by target priority, the choice of a weapon against an
// enemy, stance changes that travel through a network game, and it tells the unit of the goals it
// takes up and drops. The scripts see it as the class "UnitAIModel".
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Rts/Ai/AIModel.h"
#include "Rts/EnemiesController.h"

class CRTSBaseObject;

namespace AI {

class ScriptedUnitAIModel;

// The enemies in range as one CalculateEnemyData found them, with the line of shot to each worked
// out only when it is first read: a script reads its list down to the first enemy in reach and in
// the clear, and tracing a line to every enemy in sight costs more than the rest of the step. The
// records handed to the scripts share it, so a flag read from any weapon's list is traced once.
class EnemyLineOfShot {
public:
    EnemyLineOfShot(const ScriptedUnitAIModel* model, C_RTSBaseUnit& owner,
                    std::vector<CRTSMultipleEnemysController::MECenemyInRangeData> entries);
    // Whether entry j had a clear line of shot; false for an index outside the entries.
    bool IsClear(int entry);
    // The model rebuilt its lists or went: later reads ask the owner unit itself, if still there.
    void Detach() { m_model = nullptr; }

private:
    const ScriptedUnitAIModel* m_model;
    RTSObjectHandle m_owner;
    std::vector<CRTSMultipleEnemysController::MECenemyInRangeData> m_entries;
    std::vector<std::int8_t> m_clear;  // -1 not traced yet
};

class ScriptedUnitAIModel : public AIModel {
public:
    // EnemyData, the enemy lists, the parallel slots and the exported goal index are the root's
    // (the saved unit part).
    static constexpr float kPriorityScale = 0.33f;

    ScriptedUnitAIModel(C_RTSBaseUnit& unit, std::string tableName);
    ~ScriptedUnitAIModel() override;

    // Autonomy from the unit's side and the network role, the unit's controller, one empty enemy
    // list per weapon; no parallel slots (the kinds size them).
    void Init() override;
    void Clear() override;
    // Goals, parallel goals, events and orders go without any hook; the slots and the per-weapon
    // enemy lists stay (the unit keeps its weapons).
    void ClearGoalsAndQueues() override;
    // The scripted step, then one action selection for each parallel goal that has none yet.
    void Update(bool onlyQueues) override;
    void ClearGoals() override;
    // In a network game the server applies and tells the clients; a client only asks the server.
    void SetStance(std::int32_t stance) override;
    void DoSetStance(std::int32_t stance) override { AIModel::SetStance(stance); }

    // ---- Goals
    // parallel: into the first free slot (logged and ignored without one); otherwise a stacked goal,
    // and one that carries out an order ends every parallel goal.
    void PushGoal(std::int32_t type, std::uint32_t maxDelay, bool fromOrder, bool chained, bool parallel);
    // The exported goal: the top of the stack or a parallel slot; nothing when none is exported.
    void PopGoalExported();
    // The top goal when it carries object and number, else the first slot that does.
    void ExportGoal(const CRTSBaseObject* object, float number);
    // The top goal when it carries number, else the first slot in use that does.
    void ExportGoalNumber(float number);
    // The stack's chained goals, only while the top is exported.
    void PopChainedGoalsExported();
    bool SupportsParallelGoals() const { return !m_parallelGoals.empty(); }
    const std::vector<Goal>& GetParallelGoals() const { return m_parallelGoals; }
    std::int32_t GetExportedGoalIndex() const { return m_exportedGoalIndex; }

    // ---- Enemies and weapons
    // Weapon w's effect against the target (its class's column of the weapon table).
    float GetWeaponEffectiveness(int weapon, const CRTSBaseObject* target) const;
    // The target priority of an enemies-in-range entry for weapon w; inShotRange is written unless
    // the weapon has no effect on the enemy.
    float GetEnemyPriority(int weapon, const CRTSMultipleEnemysController::MECenemyInRangeData& entry,
                           bool* inShotRange) const;
    // 1 within the weapon's minimum range, 0 at or beyond its maximum, linear between.
    float GetRangeFactor(int weapon, const CRTSMultipleEnemysController::MECenemyInRangeData& entry) const;
    // 1 at the unit, 0 at or beyond weapon 0's reach.
    float GetDistanceFactor(const CRTSMultipleEnemysController::MECenemyInRangeData& entry) const;
    void CalculateEnemyData();
    int GetEnemyListCount() const { return static_cast<int>(m_enemyLists.size()); }
    // Weapon w's list, every line of shot in it traced; null (logged) for an index outside the
    // unit's weapons.
    const std::vector<EnemyData>* GetEnemyData(int weapon) const;
    // The same list with the lines of shot still to be traced when read through LineOfShot().
    const std::vector<EnemyData>* GetEnemyDataUntraced(int weapon) const;
    // The lines of shot of the last CalculateEnemyData (null before the first).
    const std::shared_ptr<EnemyLineOfShot>& LineOfShot() const { return m_lineOfShot; }
    // The most effective weapon (lowest index on a tie; weapon 0 whenever it works with
    // firstWeapon), or for no enemy the first explosive one; -1 when none fits.
    int GetWeaponIndexForEnemy(const CRTSBaseObject* enemy, bool firstWeapon) const;
    // Entry j is in the clear and some weapon reaches it with a positive priority; false (logged)
    // for an index outside the list.
    bool CanAttackEnemy(int index) const;
    bool HasAskForHelpIntervalElapsed() const;
    void SetLastAskForHelpTime() { m_lastAskForHelpTime = Now(); }
    std::uint32_t GetLastAskForHelpTime() const { return m_lastAskForHelpTime; }

    C_RTSBaseUnit& GetUnit() const { return m_unit; }
    CRTSMultipleEnemysController* GetEnemiesController() const { return m_enemiesController; }
    // The controller taken at Init; null before.
    CRTSMultipleEnemysController* GetModelEnemiesController() const override { return m_enemiesController; }

protected:
    friend class EnemyLineOfShot;
    void ExportTopGoal() override;
    void OnGoalAdded(const Goal& goal) override;
    void OnGoalRemoved(const Goal& goal) override;
    // The kinds give their slots here (all free).
    void SetParallelGoalCount(std::size_t count) { m_parallelGoals.assign(count, Goal(Goal::NO_GOAL)); }
    // A read replaced the enemy lists: the lines of shot traced for the old ones no longer apply.
    void OnUnitPartRead() override;
    // Whether the unit sees the entry's enemy through a clear line of fire.
    virtual bool HasClearLineOfShot(const CRTSMultipleEnemysController::MECenemyInRangeData& entry) const;

    // A unit's model always has its unit.
    C_RTSBaseUnit& m_unit;

private:
    // GetEnemyPriority with the enemy's distance factor kept in distanceFactor (negative: not yet).
    float EnemyPriority(int weapon, const CRTSMultipleEnemysController::MECenemyInRangeData& entry,
                        bool* inShotRange, float* distanceFactor) const;
    void EndParallelGoals();
    void ExportSlot(std::size_t slot);
    void ExportNothing();
    void LogNoFreeSlot() const;
    int WeaponCount() const;

    CRTSMultipleEnemysController* m_enemiesController = nullptr;
    std::shared_ptr<EnemyLineOfShot> m_lineOfShot;
    std::uint32_t m_lastAskForHelpTime = 0;
    bool m_stopPosted = false;
};

// A stance change that came over the network for the unit: applied to its model at once. False
// (logged) when the unit has no scripted model.
bool ApplyReceivedStance(C_RTSBaseUnit& unit, std::int32_t stance);

}  // namespace AI
