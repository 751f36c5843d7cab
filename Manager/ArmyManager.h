// The campaign armies. Least body until the armies land: the three operations around a battle
// run over every army slot.
#pragma once

#include "Shell/Services/Singleton.h"

class CMANArmyManager : public ISingleton<CMANArmyManager> {
public:
    static constexpr int kArmySlots = 2000;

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
    int m_preBattles = 0;
    int m_restores = 0;
    int m_visibilityUpdates = 0;
};
