// The army operations that reach the territory table.
#include "Manager/MANArmyManager.h"

void CMANArmyManager::DetachArmy(CMANArmy* /*army*/) {}
