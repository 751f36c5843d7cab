/*
 * Owns the battle's unit and weapon records in two tables indexed by id and type, and runs the
 * loaders that fill them. LoadTables starts each loader, which calls back to create a record per
 * accepted entry and fills it through the returned pointer. Those pointers are borrowed:
 * replacing, dropping or clearing a slot frees its record.
 */
#include "Comun/FixedDataManager.h"

#include <cstring>
#include <new>

#include "Services/Log.h"

// ---------------------------------------------------------------------------------------------
// Holder

CFixedDataManager::CFixedDataManager() : m_weaponsLoader(*this), m_unitLoader(*this) {}

CFixedDataManager::~CFixedDataManager() {
    ClearUnits();
    ClearWeapons();
}

void CFixedDataManager::ClearUnits() {
    for (std::unique_ptr<TF_RTSUnit>& slot : m_units) slot.reset();
}

void CFixedDataManager::ClearWeapons() { m_weapons.reset(); }

TF_RTSUnit* CFixedDataManager::CreateUnitData(std::int32_t index) {
    if (index < 0 || index >= kUnitSlots) {
        ZR_LOG(LOG_LEVEL_WARNING, "CFixedDataManager::CreateUnitData", "Unit id %d outside 0..%d", index,
               kUnitSlots - 1);
        return nullptr;
    }
    // A later entry of the same id replaces the earlier one, which goes.
    m_units[index].reset(new (std::nothrow) TF_RTSUnit());
    // Null when the allocation failed; the slot is then empty, as the earlier record has already
    // gone.
    return m_units[index].get();
}

TF_RTSWeapon* CFixedDataManager::CreateWeaponData(std::int32_t index) {
    if (index < 0 || index >= kWeaponSlots) {
        ZR_LOG(LOG_LEVEL_WARNING, "CFixedDataManager::CreateWeaponData", "Weapon type %d outside 0..%d", index,
               kWeaponSlots - 1);
        return nullptr;
    }
    if (!m_weapons) {
        m_weapons.reset(new (std::nothrow) std::unique_ptr<TF_RTSWeapon>[kWeaponSlots]);
        if (!m_weapons) return nullptr;
    }
    // The empty parentheses zero the record; TF_RTSWeapon has no default member values, so without
    // them its fields would be indeterminate.
    m_weapons[index].reset(new (std::nothrow) TF_RTSWeapon());
    return m_weapons[index].get();
}

void CFixedDataManager::DropUnitData(std::int32_t index) {
    if (index >= 0 && index < kUnitSlots) m_units[index].reset();
}

void CFixedDataManager::DropWeaponData(std::int32_t index) {
    if (m_weapons && index >= 0 && index < kWeaponSlots) m_weapons[index].reset();
}

bool CFixedDataManager::LoadTables() {
    ClearUnits();
    // Weapons first: the unit entries build on the weapon records.
    const bool weapons = m_weaponsLoader.Load();
    // Both results are stored before being combined, so the units are still read when the weapon
    // table fails.
    const bool units = m_unitLoader.Load();
    return weapons && units;
}

TF_RTSUnit* CFixedDataManager::GetUnitData(std::int32_t index) const {
    if (index < 0 || index >= kUnitSlots) return nullptr;
    return m_units[index].get();
}

TF_RTSWeapon* CFixedDataManager::GetWeaponData(std::int32_t index) const {
    if (!m_weapons || index < 0 || index >= kWeaponSlots) return nullptr;
    return m_weapons[index].get();
}
