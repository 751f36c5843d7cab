// Interim member until the application lands on this branch.
#include "Comun/MANRTSBattleData.h"
#include "Manager/BattleManager.h"
#include "Manager/BattleResolution.h"
#include "Manager/MANBattle.h"

// The outcome goes from the record into the pending battle first, because Reset clears the record
// and the statistics read the degree from the battle. A record still without a result is resolved
// on the spot.
void CMANBattleManager::ApplyBattleResults(bool showStatistics, bool takeResult, bool apply) {
    CMANRTSBattleData* record = CMANRTSBattleData::GetInstancePtr();
    if (!m_pendingBattle) return;
    if (takeResult) {
        if (record->GetVictoryDegree() == BATTLE_NO_RESULT) ResolveAutomatically(kOrdinaryLimit);
        m_pendingBattle->victoryDegree = record->GetVictoryDegree();
        m_pendingBattle->fightingSideWinner = record->GetFightingSideWinner();
        m_pendingBattle->heroicSide = record->GetHeroicSide();
    }
    if (apply) record->Reset();
    if (showStatistics) ShowBattleStatistics();
}
