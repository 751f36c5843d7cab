/*
 * Translates between the text names used by battle unit and weapon tables and their integer
 * values, using constant tables private to this file. Most tables are plain name lists in which a
 * name's position is its value; explosion effects and debris groups pair each name with an
 * explicit number instead. The public functions are thin wrappers that hand one table to a shared
 * search template, so matching and bounds rules live in those templates. Nothing here is modified
 * after initialisation, so calls need no set-up and no particular order.
 */
#include "Comun/FixedDataNames.h"

#include <cstring>
#include <iterator>

namespace fixeddata {

namespace {

// Positions are the values, so inserting or reordering names renumbers the nations after that
// point. A name beyond kNationCount fails to compile, but raising the count without adding a name
// leaves a null entry at the end, which IndexOf would pass to strcmp.
const char* const kNations[kNationCount] = {"GERMANY", "JAPAN", "ITALY", "USA", "UNITED KINGDOM", "USSR", "FRANCE",
                                            "GENERIC"};
// Other code depends on these positions as bare numbers: CFixedDataTableReader::ReadUnit tests
// idclase 1 before clamping a vehicle's wheel pairs, and ClassWeight maps 0 to 4 to potential
// weights. Reordering the names would silently change both.
const char* const kUnitClasses[kUnitClassCount] = {"INFANTRY", "VEHICLE", "AERIAL", "BOMB", "NAVAL"};
// Type 15, the lorry's driver the vehicles seat, has no name among the others: it takes one of its
// own so that its rows can be written by name like every other.
const char* const kUnitTypes[kUnitTypeCount] = {
    "INFANTRY - REGULAR", "INFANTRY - ELITE", "INFANTRY - COMMANDO", "INFANTRY - SNIPER",
    "INFANTRY - PARATROOPER", "INFANTRY - ENGINEER", "INFANTRY - MEDICAL", "INFANTRY - GUNNER",
    "INFANTRY - ANTIAIRCRAFTGUNNER", "INFANTRY - DRIVER", "INFANTRY - SPECIAL", "INFANTRY - GENERAL",
    "INFANTRY - MACHINEGUN", "INFANTRY - ANTITANK", "INFANTRY - MORTAR", "INFANTRY - TRUCKDRIVER",
    "ANTIAIRCRAFT - STATIC", "ANTIAIRCRAFT - PROPELLED", "ANTITANK - STATIC", "ANTITANK - PROPELLED",
    "ARTILLERY - STATIC", "ARTILLERY - PROPELLED", "RECONNAISSANCE", "TANK", "AMPHIBIOUS", "TRANSPORT",
    "SUPPLYING", "FIGHTER", "BOMBER - TACTICAL", "BOMBER - LEVEL", "AERIAL RECONNAISSANCE", "AERIAL TRANSPORT",
    "BATTLESHIP", "CRUISER", "AIRCRAFT CARRIER", "DESTROYER", "SUBMARINE", "TROOPSHIP", "MAN - SPY",
    "MAN - VORODAN", "V-1 BOMB", "V-2 BOMB", "ATOMIC BOMB"};
// These values are separate from the weapon types further down: 6 is the rocket launcher here, but
// the infantry grenade in kWeaponTypes.
const char* const kWeaponClasses[kWeaponClassCount] = {
    "WEAPON_CLASS_RIFLE",           "WEAPON_CLASS_SUBMACHINE_GUN",     "WEAPON_CLASS_MACHINE_GUN",
    "WEAPON_CLASS_CANNON",          "WEAPON_CLASS_ARTILLERY_CANNON",   "WEAPON_CLASS_ANTIAIRCRAFT_CANNON",
    "WEAPON_CLASS_ROCKET_LAUNCHER", "WEAPON_CLASS_GRENADE",            "WEAPON_CLASS_BOMB"};
// The size is deduced from the initialiser, so a name added at the end is picked up by both lookup
// directions without a count to update.
const char* const kRotations[] = {"WEAPON_ROTATION_TYPE_UNIT", "WEAPON_ROTATION_TYPE_TURRET",
                                  "WEAPON_ROTATION_TYPE_LIMITED_TURRET"};
// Positions run from 0 to 2, the same span CFixedDataTableReader::ReadWeapon accepts for
// tipoproyectil; a fourth name would not pass that limit.
const char* const kProjectiles[] = {"WEAPON_PROJECTILE_TYPE_DIRECT_SHOT", "WEAPON_PROJECTILE_TYPE_PARABOLIC_SHOT",
                                    "WEAPON_PROJECTILE_TYPE_FREE_FALL"};

// Used where the number belonging to a name is not its position in the list. Entries can therefore
// be moved without changing a value, unlike in the plain name arrays.
struct T_NamedValue {
    const char* name;
    std::int32_t value;
};

// The values are distinct, which lets ExplosionEffectName turn a number back into exactly one
// name.
const T_NamedValue kExplosions[] = {{"VFX_DISPARO_TIERRA_PEQ", 40},    {"VFX_DISPARO_TIERRA_MED", 41},
                                    {"VFX_DISPARO_TIERRA_GRANDE", 42}, {"VFX_EXPLOSION_PEQ", 8},
                                    {"VFX_EXPLOSION_MED", 9},          {"VFX_EXPLOSION_GRANDE", 10},
                                    {"VFX_EXPLOSION_BOMBA", 11}};

// Entries are found by name, so neither gaps in the numbers nor their order matters to the search.
const T_NamedValue kDebrisGroups[] = {
    {"FRAGUNGE_00", 60},      {"FRAGUNGE_01", 61},      {"FRAGUNGE_02", 62},      {"FRAGUNGE_03", 63},
    {"FRAGBUEU_04", 4},       {"FRAGUNUS_00", 73},      {"FRAGUNUS_01", 74},      {"FRAGUNUS_02", 75},
    {"FRAGBUEU_03", 3},       {"FRAGAIRUNIT_0070", 65}, {"FRAGAIRUNIT_0071", 66}, {"FRAGAIRUNIT_0072", 67},
    {"FRAGAIRUNIT_0080", 68}, {"FRAGAIRUNIT_0081", 70}, {"FRAGAIRUNIT_0082", 70}, {"FRAGAIRUNIT_0090", 71},
    {"FRAGAIRUNIT_0092", 72}, {"FRAGAIRUNIT_0371", 77}, {"FRAGAIRUNIT_0381", 78}, {"FRAGAIRUNIT_0382", 79},
    {"FRAGAIRUNIT_0390", 80}, {"FRAGAIRUNIT_0392", 81}};

// The trailing numbers restate each position, which is the value the lookups return.
// CarriedWeaponItem hard-codes types 0 to 5, so moving any of the first six names changes what a
// soldier holds unless its switch is changed too.
const char* const kWeaponTypes[kWeaponTypeCount] = {
    "WEAPON_TYPE_INFANTRY_RIFLE",  // 0
    "WEAPON_TYPE_INFANTRY_SNIPER_RIFLE",  // 1
    "WEAPON_TYPE_INFANTRY_SUBMACHINE_GUN",  // 2
    "WEAPON_TYPE_INFANTRY_MACHINE_GUN",  // 3
    "WEAPON_TYPE_INFANTRY_ANTITANK_WEAPON",  // 4
    "WEAPON_TYPE_INFANTRY_MORTAR",  // 5
    "WEAPON_TYPE_INFANTRY_GRENADE",  // 6
    "WEAPON_TYPE_VEHICLE_TURRET_CANNON_20mm",  // 7
    "WEAPON_TYPE_VEHICLE_TURRET_CANNON_25mm",  // 8
    "WEAPON_TYPE_VEHICLE_TURRET_CANNON_37mm",  // 9
    "WEAPON_TYPE_VEHICLE_TURRET_CANNON_2pdr",  // 10
    "WEAPON_TYPE_VEHICLE_TURRET_CANNON_45mm",  // 11
    "WEAPON_TYPE_VEHICLE_TURRET_CANNON_47mm",  // 12
    "WEAPON_TYPE_VEHICLE_TURRET_CANNON_50mm",  // 13
    "WEAPON_TYPE_VEHICLE_TURRET_CANNON_57mm",  // 14
    "WEAPON_TYPE_VEHICLE_TURRET_CANNON_75mm",  // 15
    "WEAPON_TYPE_VEHICLE_TURRET_CANNON_76_2mm",  // 16
    "WEAPON_TYPE_VEHICLE_TURRET_CANNON_88mm",  // 17
    "WEAPON_TYPE_VEHICLE_TURRET_CANNON_90mm",  // 18
    "WEAPON_TYPE_VEHICLE_TURRET_CANNON_105mm",  // 19
    "WEAPON_TYPE_VEHICLE_TURRET_CANNON_122mm",  // 20
    "WEAPON_TYPE_VEHICLE_TURRET_CANNON_150mm",  // 21
    "WEAPON_TYPE_VEHICLE_CHASSIS_CANNON_47mm",  // 22
    "WEAPON_TYPE_VEHICLE_CHASSIS_CANNON_75mm",  // 23
    "WEAPON_TYPE_VEHICLE_CHASSIS_CANNON_76mm",  // 24
    "WEAPON_TYPE_VEHICLE_CHASSIS_CANNON_76_2mm",  // 25
    "WEAPON_TYPE_VEHICLE_CHASSIS_CANNON_88mm",  // 26
    "WEAPON_TYPE_VEHICLE_CHASSIS_CANNON_105mm",  // 27
    "WEAPON_TYPE_VEHICLE_CHASSIS_CANNON_128mm",  // 28
    "WEAPON_TYPE_VEHICLE_CHASSIS_CANNON_152mm",  // 29
    "WEAPON_TYPE_VEHICLE_ARTILLERY_CANNON_75mm",  // 30
    "WEAPON_TYPE_VEHICLE_ARTILLERY_CANNON_25pdr",  // 31
    "WEAPON_TYPE_VEHICLE_ARTILLERY_CANNON_100mm",  // 32
    "WEAPON_TYPE_VEHICLE_ARTILLERY_CANNON_105mm",  // 33
    "WEAPON_TYPE_VEHICLE_ARTILLERY_CANNON_122mm",  // 34
    "WEAPON_TYPE_VEHICLE_ARTILLERY_CANNON_150mm",  // 35
    "WEAPON_TYPE_VEHICLE_ARTILLERY_CANNON_155mm",  // 36
    "WEAPON_TYPE_VEHICLE_ANTIAIRCRAFT_4x050inch",  // 37
    "WEAPON_TYPE_VEHICLE_ANTIAIRCRAFT_20mm",  // 38
    "WEAPON_TYPE_VEHICLE_ANTIAIRCRAFT_4x20mm",  // 39
    "WEAPON_TYPE_VEHICLE_ANTIAIRCRAFT_47mm",  // 40
    "WEAPON_TYPE_VEHICLE_ANTIAIRCRAFT_88mm",  // 41
    "WEAPON_TYPE_VEHICLE_TURRET_MACHINE_GUN_7_5mm",  // 42
    "WEAPON_TYPE_VEHICLE_TURRET_MACHINE_GUN_7_62mm",  // 43
    "WEAPON_TYPE_VEHICLE_TURRET_MACHINE_GUN_7_7mm",  // 44
    "WEAPON_TYPE_VEHICLE_TURRET_MACHINE_GUN_2x7_7mm",  // 45
    "WEAPON_TYPE_VEHICLE_TURRET_MACHINE_GUN_7_92mm",  // 46
    "WEAPON_TYPE_VEHICLE_TURRET_MACHINE_GUN_2x7_92mm",  // 47
    "WEAPON_TYPE_VEHICLE_TURRET_MACHINE_GUN_8mm",  // 48
    "WEAPON_TYPE_VEHICLE_TURRET_MACHINE_GUN_2x8mm",  // 49
    "WEAPON_TYPE_VEHICLE_TURRET_MACHINE_GUN_12_7mm",  // 50
    "WEAPON_TYPE_VEHICLE_TURRET_MACHINE_GUN_030inch",  // 51
    "WEAPON_TYPE_VEHICLE_TURRET_MACHINE_GUN_050inch",  // 52
    "WEAPON_TYPE_VEHICLE_CHASSIS_MACHINE_GUN_7_5mm",  // 53
    "WEAPON_TYPE_VEHICLE_CHASSIS_MACHINE_GUN_7_62mm",  // 54
    "WEAPON_TYPE_VEHICLE_CHASSIS_MACHINE_GUN_7_7mm",  // 55
    "WEAPON_TYPE_VEHICLE_CHASSIS_MACHINE_GUN_7_92mm",  // 56
    "WEAPON_TYPE_VEHICLE_CHASSIS_MACHINE_GUN_8mm",  // 57
    "WEAPON_TYPE_VEHICLE_CHASSIS_MACHINE_GUN_2x8mm",  // 58
    "WEAPON_TYPE_VEHICLE_CHASSIS_MACHINE_GUN_030inch",  // 59
    "WEAPON_TYPE_VEHICLE_OUTSIDE_LIMITED_MOBILITY_MACHINE_GUN_7_92mm",  // 60
    "WEAPON_TYPE_VEHICLE_OUTSIDE_TOTAL_MOBILITY_MACHINE_GUN_050inch",  // 61
    "WEAPON_TYPE_VEHICLE_OUTSIDE_TOTAL_MOBILITY_OPERATOR_MACHINE_GUN_030inch",  // 62
    "WEAPON_TYPE_VEHICLE_OUTSIDE_TOTAL_MOBILITY_OPERATOR_MACHINE_GUN_050inch",  // 63
    "WEAPON_TYPE_AIRCRAFT_FIXED_CANNON_20mm",  // 64
    "WEAPON_TYPE_AIRCRAFT_FIXED_CANNON_2x20mm",  // 65
    "WEAPON_TYPE_AIRCRAFT_FIXED_CANNON_4x20mm",  // 66
    "WEAPON_TYPE_AIRCRAFT_FIXED_CANNON_4x30mm",  // 67
    "WEAPON_TYPE_AIRCRAFT_FIXED_MACHINE_GUN_2x7_5mm",  // 68
    "WEAPON_TYPE_AIRCRAFT_FIXED_MACHINE_GUN_4x7_5mm",  // 69
    "WEAPON_TYPE_AIRCRAFT_FIXED_MACHINE_GUN_2x7_62mm",  // 70
    "WEAPON_TYPE_AIRCRAFT_FIXED_MACHINE_GUN_2x7_7mm",  // 71
    "WEAPON_TYPE_AIRCRAFT_FIXED_MACHINE_GUN_4x030inch",  // 72
    "WEAPON_TYPE_AIRCRAFT_FIXED_MACHINE_GUN_8x030inch",  // 73
    "WEAPON_TYPE_AIRCRAFT_FIXED_MACHINE_GUN_2x7_92mm",  // 74
    "WEAPON_TYPE_AIRCRAFT_FIXED_MACHINE_GUN_2x12_7mm",  // 75
    "WEAPON_TYPE_AIRCRAFT_FIXED_MACHINE_GUN_2x050inch",  // 76
    "WEAPON_TYPE_AIRCRAFT_FIXED_MACHINE_GUN_4x050inch",  // 77
    "WEAPON_TYPE_AIRCRAFT_FIXED_MACHINE_GUN_6x050inch",  // 78
    "WEAPON_TYPE_AIRCRAFT_FIXED_MACHINE_GUN_8x050inch",  // 79
    "WEAPON_TYPE_AIRCRAFT_MOBILE_MACHINE_GUN_7_5mm",  // 80
    "WEAPON_TYPE_AIRCRAFT_MOBILE_MACHINE_GUN_7_7mm",  // 81
    "WEAPON_TYPE_AIRCRAFT_MOBILE_MACHINE_GUN_2x7_7mm",  // 82
    "WEAPON_TYPE_AIRCRAFT_MOBILE_MACHINE_GUN_7_92mm",  // 83
    "WEAPON_TYPE_AIRCRAFT_MOBILE_MACHINE_GUN_12_6mm",  // 84
    "WEAPON_TYPE_AIRCRAFT_MOBILE_MACHINE_GUN_12_7mm",  // 85
    "WEAPON_TYPE_AIRCRAFT_MOBILE_MACHINE_GUN_050inch",  // 86
    "WEAPON_TYPE_AIRCRAFT_MOBILE_MACHINE_GUN_2x050inch",  // 87
    "WEAPON_TYPE_AIRCRAFT_MOBILE_MACHINE_GUN_20mm",  // 88
    "WEAPON_TYPE_AIRCRAFT_TOTAL_MOBILITY_TURRET_MACHINE_GUN_7_7mm",  // 89
    "WEAPON_TYPE_AIRCRAFT_TOTAL_MOBILITY_TURRET_MACHINE_GUN_2x7_7mm",  // 90
    "WEAPON_TYPE_AIRCRAFT_TOTAL_MOBILITY_TURRET_MACHINE_GUN_2x050inch",  // 91
    "WEAPON_TYPE_AIRCRAFT_TOTAL_MOBILITY_TURRET_MACHINE_GUN_20mm",  // 92
    "WEAPON_TYPE_AIRCRAFT_LIMITED_MOBILITY_TURRET_MACHINE_GUN_2x050inch",  // 93
    "WEAPON_TYPE_AIRCRAFT_BOMB_250Kg",  // 94
    "WEAPON_TYPE_AIRCRAFT_BOMB_500Kg",  // 95
    "WEAPON_TYPE_AIRCRAFT_BOMB_500lb",  // 96
    "WEAPON_TYPE_AIRCRAFT_BOMB_1000lb",  // 97
    "WEAPON_TYPE_AIRCRAFT_BOMB_1600lb",  // 98
    "WEAPON_TYPE_BOMB_V1",  // 99
    "WEAPON_TYPE_BOMB_V2",  // 100
    "WEAPON_TYPE_BOMB_ATOMIC",  // 101
    "WEAPON_TYPE_NAVAL_ARTILLERY_TURRET_CANNON_150mm",  // 102
    "WEAPON_TYPE_NAVAL_ARTILLERY_TURRET_CANNON_380mm",  // 103
};

// Taking the array by reference lets the compiler deduce N, so the search covers the whole table
// without a separate length. Looking up "ITALY" in kNations matches at i = 2 and returns 2, while
// "Italy" or "ITALY " gives -1 because strcmp respects case and spaces.
template <std::size_t N>
std::int32_t IndexOf(const char* const (&names)[N], const char* text) {
    // strcmp has undefined behaviour on a null pointer, so a missing text has to be answered
    // before the loop.
    if (text == nullptr) return -1;
    for (std::size_t i = 0; i < N; ++i)
        if (std::strcmp(names[i], text) == 0) return static_cast<std::int32_t>(i);
    return -1;
}

// Reverse of IndexOf. The result points to a string literal, so it stays valid for the whole run
// and must not be freed.
template <std::size_t N>
const char* NameAt(const char* const (&names)[N], std::int32_t value) {
    // Both ends are checked before indexing, so the -1 of a failed lookup can be passed straight
    // in and yields null. With the 8 nations, 7 gives "GENERIC" and 8 gives null.
    return value >= 0 && static_cast<std::size_t>(value) < N ? names[value] : nullptr;
}

// The caller supplies the fallback because the two lists answer an unknown name differently: -1
// for explosions, a usable default group for debris.
template <std::size_t N>
std::int32_t ValueOf(const T_NamedValue (&list)[N], const char* text, std::int32_t otherwise) {
    if (text == nullptr) return otherwise;
    // Returns the stored number, not the position: "VFX_EXPLOSION_PEQ" is the fourth entry but
    // yields 8.
    for (const T_NamedValue& entry : list)
        if (std::strcmp(entry.name, text) == 0) return entry.value;
    return otherwise;
}

}  // namespace

std::int32_t NationByName(const char* text) { return IndexOf(kNations, text); }
std::int32_t UnitClassByName(const char* text) { return IndexOf(kUnitClasses, text); }
std::int32_t UnitTypeByName(const char* text) { return IndexOf(kUnitTypes, text); }
// This numbering differs from that of CFixedDataTableReader::GetWeaponType, which searches another
// name list; a sniper rifle is 1 here and 11 there. Results of the two must not be mixed.
std::int32_t WeaponTypeByName(const char* text) { return IndexOf(kWeaponTypes, text); }
std::int32_t WeaponClassByName(const char* text) { return IndexOf(kWeaponClasses, text); }
std::int32_t RotationTypeByName(const char* text) { return IndexOf(kRotations, text); }
std::int32_t ProjectileTypeByName(const char* text) { return IndexOf(kProjectiles, text); }
// No listed effect has the value -1, so that result unambiguously means the name was not found.
std::int32_t ExplosionEffectByName(const char* text) { return ValueOf(kExplosions, text, -1); }
// The fallback 60 is also the value of "FRAGUNGE_00", so a caller cannot tell from the result
// whether the text was matched.
std::int32_t DebrisGroupByName(const char* text) { return ValueOf(kDebrisGroups, text, kDefaultDebrisGroup); }

const char* NationName(std::int32_t nation) { return NameAt(kNations, nation); }
const char* UnitClassName(std::int32_t unitClass) { return NameAt(kUnitClasses, unitClass); }
// Type 15 yields "INFANTRY - TRUCKDRIVER" like any other entry; null comes back for negative
// values and from 43 upwards.
const char* UnitTypeName(std::int32_t type) { return NameAt(kUnitTypes, type); }
const char* WeaponTypeName(std::int32_t type) { return NameAt(kWeaponTypes, type); }
const char* WeaponClassName(std::int32_t weaponClass) { return NameAt(kWeaponClasses, weaponClass); }
const char* RotationTypeName(std::int32_t rotation) { return NameAt(kRotations, rotation); }
const char* ProjectileTypeName(std::int32_t projectile) { return NameAt(kProjectiles, projectile); }
// NameAt does not fit here because effect numbers are not positions, so the list is searched by
// value: 11 gives "VFX_EXPLOSION_BOMBA", while 0 matches nothing and gives null.
const char* ExplosionEffectName(std::int32_t effect) {
    for (const T_NamedValue& entry : kExplosions)
        if (entry.value == effect) return entry.name;
    return nullptr;
}

// Expects a type in the numbering of kWeaponTypes. CFixedDataTableReader has a function of the
// same name that takes its own numbering: type 1 is a sniper rifle here and gives item 12, but a
// machine gun there and gives item 13.
std::int32_t CarriedWeaponItem(std::int32_t weaponType) {
    switch (weaponType) {
        case 0: return 10;  // rifle
        // Items do not follow the order of the types: 1 maps to 12 and 2 to 11, so adding 10 to
        // the type would swap the sniper rifle and the sub-machine gun.
        case 1: return 12;  // sniper rifle
        case 2: return 11;  // sub-machine gun
        case 3: return 13;  // machine gun
        case 4: return 14;  // anti-tank weapon
        case 5: return 15;  // mortar
        // Covers the infantry grenade, type 6, as well as vehicle, aircraft, bomb and naval
        // weapons, and the -1 returned by WeaponTypeByName for an unknown name.
        default: return -1;
    }
}

}  // namespace fixeddata
