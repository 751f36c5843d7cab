/*
 * Read-only lookups on a battle's side lists and per-unit maps; an unknown nation gives false, an
 * unknown unit null.
 */
#include "Manager/MANBattle.h"

#include <algorithm>

#include "Manager/MANArmy.h"

CMANBattle::CMANBattle() = default;
CMANBattle::~CMANBattle() = default;

bool CMANBattle::IsAttacker(int nation) const {
    return std::find(attackers.begin(), attackers.end(), nation) != attackers.end();
}

bool CMANBattle::IsDefender(int nation) const {
    return std::find(defenders.begin(), defenders.end(), nation) != defenders.end();
}

CMANArmy* CMANBattle::GetUnitArmy(const CMANBaseUnit* unit) const {
    const auto found = unitArmies.find(unit);
    return found == unitArmies.end() ? nullptr : found->second.get();
}

// The pointer leads into the map itself: later insertions leave it valid, erasing that unit's
// entry does not.
const TBattleEntryRange* CMANBattle::GetEntryRange(const CMANBaseUnit* unit) const {
    const auto found = entryRanges.find(unit);
    return found == entryRanges.end() ? nullptr : &found->second;
}
