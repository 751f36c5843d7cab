// What a battle came to, counted when it is released: the units of each army, how many of them
// fell and how many shots they fired, and how many projectiles (grenades, shells) were started;
// the same by kind of unit (soldiers, vehicles, towed guns, aircraft with their bombs, ships).
// Logged once per battle, so a run can tell from its log that the armies fought.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct T_ArmyTally {
    int army = -1;
    int units = 0;
    int losses = 0;
    std::uint64_t shots = 0;
};

// The kinds a tally counts apart, in the log line's order.
enum E_TallyKind : int { TALLY_SOLDIERS, TALLY_VEHICLES, TALLY_GUNS, TALLY_AIRCRAFT, TALLY_SHIPS, TALLY_KIND_COUNT };

struct T_KindTally {
    int units = 0;
    int losses = 0;
    std::uint64_t shots = 0;
    std::uint64_t bombs = 0;  // aircraft only
};

// One army's units of one battle unit type; shots count bomb releases too, hits the shots and
// releases that hurt an enemy (one at most each).
struct T_TypeTally {
    int army = -1;
    int type = -1;
    int units = 0;
    int losses = 0;
    std::uint64_t shots = 0;
    std::uint64_t hits = 0;
};

struct T_BattleTally {
    int units = 0;
    int losses = 0;
    std::uint64_t shots = 0;
    std::uint64_t projectiles = 0;
    std::vector<T_ArmyTally> armies;  // in the object manager's army order
    std::array<T_KindTally, TALLY_KIND_COUNT> kinds{};
    std::vector<T_TypeTally> types;  // by army (the object manager's order), then by unit type
};

// The battle unit type as one lower-case English word ("infantry_regular", "tank", "bomber_level");
// "unknown" outside the table.
const char* BattleUnitTypeWord(int unitType);

// The kind a unit is counted as: a vehicle that cannot move itself is a gun.
E_TallyKind TallyKindOf(int unitClass, int unitType);

// From the object manager's units and the projectile manager; zeros for what is not created.
T_BattleTally CountBattleTally();
// "Balance de la batalla: U unidades, L bajas, S disparos, P proyectiles lanzados (ejercito A: u unidades,
// l bajas, s disparos; ...)", then for each kind with units " [soldados: u unidades, l bajas, s
// disparos; vehiculos: ...; canones: ...; aviones: u unidades, l bajas, s disparos, b bombas;
// barcos: ...]".
std::string BattleTallyText(const T_BattleTally& tally);
// "Balance de la batalla, ejercito A, TYPE: N unidades, L bajas, S disparos, H impactos".
std::string TypeTallyText(const T_TypeTally& type);
// Counts and logs the tally: the line above, then one line per army and unit type.
void LogBattleTally();
