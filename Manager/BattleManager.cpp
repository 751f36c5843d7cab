#include "Manager/BattleManager.h"

void CMANBattleManager::ApplyBattleResults(int /*armies*/, int /*territories*/, int /*nations*/) { ++m_applied; }
