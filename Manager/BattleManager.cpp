#include "Manager/BattleManager.h"

void CMANBattleManager::SetGeneratorState(std::uint32_t a, std::uint32_t b, std::uint32_t c) { m_generator.SetState(a, b, c); }
