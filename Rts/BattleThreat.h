// Whether anything left on the field can still hurt an enemy: the battle end's test for armies
// whose last units cannot touch each other (unarmed units, rifles against armour, aircraft no gun
// of the enemy reaches). Each unit is reduced to its class and its weapons' worth against each
// class, as the units' own targeting weighs them. Aircraft strike only when sent and fly home
// between sorties: they keep no fight going by themselves, and only those in the air over the
// map within the range of an enemy gun that aims at aircraft can be reached.
#pragma once

#include <functional>
#include <vector>

struct T_ThreatWeapon {
    float power = 0.0f;
    float vsInfantry = 0.0f;
    float vsVehicles = 0.0f;
    float vsAircraft = 0.0f;
    // A shell that bursts hurts whatever stands where it lands, ships too.
    bool explosive = false;
    // The longest shot, in metres: how far up and away it reaches an aircraft.
    float range = 0.0f;
};

struct T_ThreatUnit {
    int army = -1;
    int unitClass = -1;
    // Anti-aircraft guns and aircraft: the only units that aim at aircraft.
    bool reachesAircraft = false;
    // An aircraft at its base, out of the map, is out of every gun's reach.
    bool reachable = true;
    std::vector<T_ThreatWeapon> weapons;
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

// Whether the shooter has a weapon that hurts a unit of the target's class.
bool CanHurtClass(const T_ThreatUnit& shooter, int targetClass);
// Whether some unit can hurt a unit of an army its own is at war with; enemies(a, b) tells
// whether army a fights army b. True when no two armies on the field are at war: nothing to judge.
bool CanAnyUnitHurtAnEnemy(const std::vector<T_ThreatUnit>& units, const std::function<bool(int, int)>& enemies);
// The object manager's units that still take part (paratroopers still carried come down to
// fight), each with the weapons its targeting holds.
std::vector<T_ThreatUnit> CollectThreatUnits();
