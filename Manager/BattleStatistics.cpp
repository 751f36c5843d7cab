/*
 * Adds up a battle's statistics tables and uses the totals to name the window and music that
 * present the battle. The counting functions pass one record member to two templates, which sum it
 * over a whole table or over the categories InGroup accepts. Both window choosers combine
 * IsAirBattleTables with the sea flag, the special weapon and the number of nations.
 */
#include "Manager/BattleStatistics.h"

#include <type_traits>

namespace {

// Asking for 7 or 12 matches only the range behind it: 7 accepts 8 to 11, but not a record stored
// at index 7 itself.
bool InGroup(int category, int categoryOrGroup) {
    if (categoryOrGroup == kBattleStatAircraftGroup) return category >= 8 && category <= 11;
    if (categoryOrGroup == kBattleStatShipGroup) return category >= 13 && category <= 18;
    return category == categoryOrGroup;
}

template <class Member>
auto SumIn(const TBattleStatTable& table, int categoryOrGroup, Member member) {
    // Through a const table the expression is a const reference, which could not hold a running
    // sum; stripped, it is the member's plain type.
    std::remove_cvref_t<decltype(table[0].*member)> sum{};
    for (int c = 0; c < static_cast<int>(table.size()); ++c)
        if (InGroup(c, categoryOrGroup)) sum += table[static_cast<std::size_t>(c)].*member;
    return sum;
}

template <class Member>
auto SumAll(const TBattleStatTable& table, Member member) {
    std::remove_cvref_t<decltype(table[0].*member)> sum{};
    for (const TBattleStatRecord& record : table) sum += record.*member;
    return sum;
}

bool IsTwoNationBattle(const CMANBattle& battle) { return battle.attackers.size() == 1 && battle.defenders.size() == 1; }

}  // namespace

int CountTableUnits(const TBattleStatTable& table) { return SumAll(table, &TBattleStatRecord::units); }
int CountTableMen(const TBattleStatTable& table) { return SumAll(table, &TBattleStatRecord::men); }
int CountTableUnitsIn(const TBattleStatTable& table, int c) { return SumIn(table, c, &TBattleStatRecord::units); }
int CountTableMenIn(const TBattleStatTable& table, int c) { return SumIn(table, c, &TBattleStatRecord::men); }
float SumTablePotential(const TBattleStatTable& table) { return SumAll(table, &TBattleStatRecord::potential); }
float SumTablePotentialIn(const TBattleStatTable& table, int c) { return SumIn(table, c, &TBattleStatRecord::potential); }

bool IsAirBattleTables(const std::map<int, TBattleStatTable>& tables) {
    for (const auto& [nation, table] : tables) {
        // The four parts do not overlap: 10 units with 6 aircraft and 3 anti-aircraft leave 1, so
        // the battle is no air battle. With no tables at all the answer is true.
        const int rest = CountTableUnits(table) - CountTableUnitsIn(table, kBattleStatShipGroup) -
                         CountTableUnitsIn(table, kBattleStatSpecialWeapons) -
                         CountTableUnitsIn(table, kBattleStatAntiAircraft) -
                         CountTableUnitsIn(table, kBattleStatAircraftGroup);
        if (rest != 0) return false;
    }
    return true;
}

std::string ChooseAttackResolutionWindow(const CMANBattle& battle, bool seaTerritory) {
    const bool air = battle.specialWeapon != 0 || IsAirBattleTables(battle.initialTables);
    const char* kind = seaTerritory ? "Naval" : air ? "Air" : "Ground";
    return std::string("AttackResolution") + kind + (IsTwoNationBattle(battle) ? "2Nations" : "NNations");
}

std::string ChooseBattleStatisticsWindow(const CMANBattle& battle, bool seaTerritory) {
    const bool two = IsTwoNationBattle(battle);
    // Unlike the attack window, a special weapon makes this one "Air" only between two nations; at
    // sea "Naval" wins in both.
    const bool air = IsAirBattleTables(battle.initialTables) || (two && battle.specialWeapon != 0);
    const char* kind = seaTerritory ? "Naval" : air ? "Air" : "Ground";
    return std::string("BattleStatistics") + kind + (two ? "2Nations" : "NNations");
}

std::string BattleStatisticsMusic(int degree) {
    switch (degree) {
        case 4:
        case 6:
        case 12: return "Mgr_Victoria.bik";
        case 8:
        case 10: return "Mgr_Derrota.bik";
        default: return {};
    }
}
