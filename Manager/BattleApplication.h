// Pieces of the application of a battle's result and of the strikes and raids, shared by
// Manager/BattleResults.cpp and Manager/BattleStrikes.cpp and open to their tests.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class CMANArmy;
class CMANBaseUnit;
class CMANBattle;
class C_MANTerritory;

// How many unit entries of each record nation 0..7 the taking-out has consumed.
using TBattleRunningIndexes = std::array<std::int32_t, 8>;

// Writes the unit's battle entries back into it: life (never more than before), coastal-gun losses,
// experience, morale, hero candidacy, the result table and the news of a fallen general or hero.
// The entries walked are those stored when the unit was written into the record.
void TakeUnitOutOfBattle(CMANBattle& battle, TBattleRunningIndexes& running, CMANBaseUnit& unit, CMANArmy& army);

namespace battlestrikes {

// Sorts the territory's army list by decreasing army id (it keeps that order) and gives the units
// of the armies that qualify, each army's units by decreasing unit id: the order the draws meet them.
std::vector<CMANBaseUnit*> CollectTargets(C_MANTerritory& territory, const std::function<bool(const CMANArmy&)>& qualifies);
// Soldiers of infantry, crews of vehicles and special weapons of the territory's armies.
void CountCrews(const C_MANTerritory& territory, std::int32_t& men, std::int32_t& vehicles, std::int32_t& bombs);
// The share of life a special weapon of the unit type (40 V-1, 41 V-2, 42 atomic bomb) takes with
// the draw r.
float SpecialWeaponShare(int weaponUnitType, std::uint32_t r);
// The raid's strength tier 1..4 from the attacking aircraft's summed potential.
int RaidTier(float potential);

}  // namespace battlestrikes
