// The names the battle unit and weapon tables write for their enumerations: nations, unit classes
// and types, weapon classes, rotation and projectile types, explosion effects, the 104 weapon
// types and the unit debris groups. Each lookup compares the whole text exactly, in list order,
// and answers the enumeration's "not a name" value for anything else.
#pragma once

#include <cstdint>

namespace fixeddata {

inline constexpr int kNationCount = 8;      // 0 GERMANY .. 7 GENERIC
inline constexpr int kUnitClassCount = 5;   // 0 INFANTRY .. 4 NAVAL
inline constexpr int kUnitTypeCount = 43;   // 0 .. 42
inline constexpr int kWeaponTypeCount = 104;
inline constexpr int kWeaponClassCount = 9;
inline constexpr int kDefaultDebrisGroup = 60;
inline constexpr int kMaxWeaponsPerUnit = 99;

// Name to value; -1 when the text is none of the names (the unit loader then keeps the field's
// value from before the entry).
std::int32_t NationByName(const char* text);
std::int32_t UnitClassByName(const char* text);
std::int32_t UnitTypeByName(const char* text);
std::int32_t WeaponTypeByName(const char* text);
std::int32_t WeaponClassByName(const char* text);
std::int32_t RotationTypeByName(const char* text);
std::int32_t ProjectileTypeByName(const char* text);
std::int32_t ExplosionEffectByName(const char* text);
// The debris group of a unit's wreck; 60 for a missing text or one outside the list.
std::int32_t DebrisGroupByName(const char* text);

// Value to name; null for a value without one (a type of 15 included: the truck driver's type has
// a name of this table's own, see UnitTypeName).
const char* NationName(std::int32_t nation);
const char* UnitClassName(std::int32_t unitClass);
const char* UnitTypeName(std::int32_t type);
const char* WeaponTypeName(std::int32_t type);
const char* WeaponClassName(std::int32_t weaponClass);
const char* RotationTypeName(std::int32_t rotation);
const char* ProjectileTypeName(std::int32_t projectile);
const char* ExplosionEffectName(std::int32_t effect);

// The carried object (item of the soldier's category) a soldier whose main weapon is of this type
// holds: rifle 10, sniper rifle 12, sub-machine gun 11, machine gun 13, anti-tank weapon 14,
// mortar 15; -1 for any other type.
std::int32_t CarriedWeaponItem(std::int32_t weaponType);

}  // namespace fixeddata
