// Interim members until the preparation, resolution and application land on this branch.
#include "Comun/MANRTSBattleData.h"
#include "Manager/BattleManager.h"
#include "Manager/BattleResolution.h"
#include "Manager/MANBattle.h"

void CMANBattleManager::PrepareBattle() {
    ResetSceneStep();
    WriteBattleUnits();
}

void CMANBattleManager::WriteBattleUnits() {
    if (m_pendingBattle) WriteBattleUnitsInto(*m_pendingBattle, *CMANRTSBattleData::GetInstancePtr());
}

void CMANBattleManager::PutUnitIntoBattle(int nation, CMANBaseUnit* unit, bool transported, CMANBaseUnit* carrier) {
    if (m_pendingBattle)
        PutBattleUnitIntoRecord(*m_pendingBattle, *CMANRTSBattleData::GetInstancePtr(), nation, unit, transported, carrier);
}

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
