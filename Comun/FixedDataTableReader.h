// CFixedDataTableReader: the battle data tables' schema for CFixedDataManager's two loaders. A
// "WeaponData" row is named by "nombre" from a short list of weapon names; a "unit_fixed_data"
// row fills its record from its attributes, and the record's base potential and price are worked
// out from its armour, class and weapons (the weapon table is read first, so the weapons exist; they
// are looked up in the holder's instance).
//
//   fire power  F = sum over the unit's weapons of potenciadisparo x max(1, numcanones)
//                   + bonuspotenciadisparo (a weapon without a record adds nothing)
//   class weight W = 1 infantry, 3 vehicle, 4 aerial, 6 bomb, 5 naval
//   potencial   = round(W x (1 + blindaje / 10 + F / 10 + narmas)), potencial2 the same
//   precio      = 10 x potencial + 50 x (W + 1)
//
// Both grow with the armour, the fire power, the number of weapons and the class weight; the
// campaign's maintenance is an eighth of the price.
//
// A row whose numbers do not read as numbers, whose class, type or nation lies outside its
// range, or that names fewer weapons than "narmas" says is refused with a log line: its slot stays
// empty and the load goes on.
#pragma once

#include <cstdint>

#include "Comun/FixedDataManager.h"

class CFixedDataTableReader : public IFixedDataTableReader {
public:
    static constexpr int kMaxWeaponsPerUnit = 16;
    static constexpr int kLastUnitType = 42;
    static constexpr int kLastUnitClass = 4;
    static constexpr int kLastNation = 7;  // 7: the shared models of every nation

    std::int32_t GetWeaponType(const char* name) override;
    bool ReadWeapon(std::int32_t type, TF_RTSWeapon& record, const CXMLAttributes& attributes) override;
    bool ReadUnit(std::int32_t id, TF_RTSUnit& record, const CXMLAttributes& attributes) override;

    // The weapon names the table knows, in type order; count receives how many.
    static const char* const* WeaponNames(int* count);
    // The carried object (item of the soldier's category) a soldier whose main weapon is of this
    // type holds: rifle 10, sub-machine gun 11, sniper rifle 12, machine gun 13, anti-tank weapon
    // 14, mortar 15; -1 for any other type, an unknown one included.
    static std::int32_t CarriedWeaponItem(std::int32_t weaponType);
    // The base potential and the price of a record whose armour, class and weapons are filled.
    static std::int32_t BasePotential(const TF_RTSUnit& record, const CFixedDataManager& weapons);
    static std::int32_t Price(std::int32_t potential, std::int32_t unitClass);
};
