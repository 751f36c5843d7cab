// The data side of a battle's set-up: the sides of the nations when a battle starts directly or
// from the menus, the unit model of each (nation, type) pair, and the units bought in the menus'
// battle-info file turned into a creation plan.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "Rts/BattleObjectsFile.h"

class CMANRTSBattleData;
class CRandomizer;

namespace RTSInfoToLoadManager {
class T_BattleInfo_Type;
}

// The menus' players become hand-over nation entries (in order). The first player's faction
// becomes the player's faction unless netConnect; playerFaction keeps its value otherwise (or with
// no players). Returns how many were entered.
int EnterMenuPlayers(const RTSInfoToLoadManager::T_BattleInfo_Type& info, CMANRTSBattleData& battleData,
                     bool netConnect, int* playerFaction);

// Fighting sides of a battle started directly, walking the nation ids 0..7 with an entry: the
// first draws one value (odd: side 1, even: 0); each later one gets 0 when every earlier one got
// 1, otherwise its position in the walk. Written into the entries; returns them in walk order.
std::vector<int> ChooseDirectBattleSides(CMANRTSBattleData& battleData, CRandomizer& random);

// The unit model of each (nation 0..7, unit type 0..99): the last unit-table model with that pair,
// 0 where none.
class CUnitModelLookup {
public:
    static constexpr int kNations = 8;
    static constexpr int kTypes = 100;
    static constexpr int kModels = 1000;

    // Every entry 0, then models 0..999 in order through the lookup.
    void Build(const UnitModelLookup& units);
    void Clear() { m_models.fill(0); }
    // 0 outside the table.
    int Get(int nation, int unitType) const;

private:
    std::array<int, kNations * kTypes> m_models{};
};

// Battle units one bought unit of a unit type stands for (the campaign's division of the type).
using UnitsPerBoughtUnit = std::function<int(int unitType)>;

struct T_BoughtUnitsPlan {
    std::vector<T_PlannedUnit> units;  // in creation order
    std::vector<int> factions;         // the faction of each planned unit's set-up entry (pack choice)
    int skipped = 0;                   // bought units refused (logged)
};

// Caps what one bought unit may expand to, so a bad count cannot flood the battle.
inline constexpr int kMaxUnitsPerBoughtUnit = 50;

// The bought units in order: for each, the count of battle units from the callback (its unit type
// from the lookup), each at (100, 100, 100) heading 0, experience unitRange x 100; ships take
// their places from the naval placement with one counter over all units; a gun's crew first.
// A unit whose model has no table record, whose faction is outside 0..7 or whose range is outside
// 0..5 is skipped and logged.
T_BoughtUnitsPlan PlanBoughtUnits(const RTSInfoToLoadManager::T_BattleInfo_Type& info, const UnitModelLookup& units,
                                  const UnitsPerBoughtUnit& perUnit, CNavalPlacement& naval);
