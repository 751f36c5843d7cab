// The army manager owns every campaign army in slots 0..1999; territories hold weak references.
// Least form until the factions-and-armies issue.
#pragma once

#include <array>
#include <memory>

#include "Manager/MANArmy.h"
#include "Shell/Services/Singleton.h"

class CMANArmyManager : public ISingleton<CMANArmyManager> {
public:
    static constexpr int kArmySlots = 2000;

    // Creates an army of the kind's class in the first free slot, standing in the territory, with
    // the units of the given model numbers (experiences may be null). Null, with a log line, when
    // the nation is outside 0..46, the unit count outside 0..16 or no slot is free.
    std::shared_ptr<CMANArmy> CreateArmy(int nation, int territId, int unitCount, const int* models,
                                         const float* experiences, EMANArmyKind kind = EMANArmyKind::Land);
    // Destroys the army: takes it out of its territory's lists and frees its slot. Unknown or null
    // armies are ignored.
    void DeleteArmy(const std::shared_ptr<CMANArmy>& army);
    void DeleteArmy(CMANArmy* army);
    // Takes the army out of its territory's lists; the army stays in its slot.
    void DetachArmy(CMANArmy* army);
    // Ids outside 0..1999 are ignored.
    void DetachArmy(int armyId);
    // Null outside 0..1999 or for a free slot.
    std::shared_ptr<CMANArmy> GetArmy(int armyId) const;
    int GetArmyCount() const;
    // Frees every slot.
    void Clear();

    // Each army slot holding an army runs its pre-battle operation.
    void PrepareArmiesForBattle() { ++m_preBattles; }
    // Every army goes back to where it stood before the battle.
    void RestoreArmiesPos() { ++m_restores; }
    // Every army updates its 3D presence and its visibility.
    void UpdateArmiesVisibility() { ++m_visibilityUpdates; }

    int GetPreBattleCount() const { return m_preBattles; }
    int GetRestoreCount() const { return m_restores; }
    int GetVisibilityCount() const { return m_visibilityUpdates; }

private:
    std::array<std::shared_ptr<CMANArmy>, kArmySlots> m_armies;
    int m_preBattles = 0;
    int m_restores = 0;
    int m_visibilityUpdates = 0;
};
