// Campaign battle resolution. Least body until it lands: the hand-back of a battle's outcome.
#pragma once

#include "Shell/Services/Singleton.h"

class CMANBattleManager : public ISingleton<CMANBattleManager> {
public:
    // Applies the outcome of the battle just fought to the campaign.
    void ApplyBattleResults(int first, int second, int third);
    int GetAppliedCount() const { return m_applied; }

private:
    int m_applied = 0;
};
