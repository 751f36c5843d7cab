// What a battle came to, counted when it is released: the units of each army, how many of them
// fell and how many shots they fired, and how many projectiles (grenades, shells) were started. Logged once per battle, so a run can tell from its
// log that the armies fought.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct T_ArmyTally {
    int army = -1;
    int units = 0;
    int losses = 0;
    std::uint64_t shots = 0;
};

struct T_BattleTally {
    int units = 0;
    int losses = 0;
    std::uint64_t shots = 0;
    std::uint64_t projectiles = 0;
    std::vector<T_ArmyTally> armies;  // in the object manager's army order
};

// From the object manager's units and the projectile manager; zeros for what is not created.
T_BattleTally CountBattleTally();
// "Balance de la batalla: U unidades, L bajas, S disparos, P proyectiles lanzados (ejercito A: u unidades,
// l bajas, s disparos; ...)"
std::string BattleTallyText(const T_BattleTally& tally);
// Counts and logs the tally.
void LogBattleTally();
