// The fleet AI of computer factions: a fleet's role from its ships, and what each role does.
#include "Manager/MANArmy.h"

void MANFleetCounts::Add(const CMANArmy&) {}
EMANFleetRole MANFleetCounts::GetRole() const { return EMANFleetRole::Mixed; }
void CMANNavalArmy::RunAutomaticTask() {}
bool CMANNavalArmy::CanMergeFleets(const CMANArmy&, const CMANArmy&) { return false; }
