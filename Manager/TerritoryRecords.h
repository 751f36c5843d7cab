// The small records a territory keeps beside its own fields: repair and upgrade list entries and
// the elements of its construction queues. Plain values with class descriptions, saved member by
// member in the order their descriptions list them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Manager/Tables/TerritoryData.h"
#include "Serialization/Descriptor.h"

class CMANArmy;
class CMANBaseUnit;

// Building kinds 0..29 as the queues keep them; 31 marks a unit that no building produces.
enum ManBuildingType : std::int32_t {
    MAN_BUILDING_FIRST = 0,
    MAN_BUILDING_LAST = 29,
    MAN_BUILDING_NONE = 31,
};

// One unit being repaired in a territory.
class T_RepairCenterData : public CSerializable<T_RepairCenterData> {
public:
    T_RepairCenterData() = default;
    T_RepairCenterData(const T_RepairCenterData&) = default;
    T_RepairCenterData& operator=(const T_RepairCenterData&) = default;

    CMANBaseUnit* m_unit = nullptr;  // not owned: the unit belongs to its army
    std::weak_ptr<CMANArmy> m_army;
    std::int32_t m_cost = 0;  // refunded when the repair is cancelled
};

// One unit being upgraded to a newer unit type.
class T_UpgradeCenterData : public CSerializable<T_UpgradeCenterData> {
public:
    T_UpgradeCenterData() = default;
    T_UpgradeCenterData(const T_UpgradeCenterData&) = default;
    T_UpgradeCenterData& operator=(const T_UpgradeCenterData&) = default;

    CMANBaseUnit* m_unit = nullptr;  // not owned
    std::weak_ptr<CMANArmy> m_army;
    std::int32_t m_newUnitId = 0;
    std::int32_t m_cost = 0;
};

// One element of a building queue or a unit queue.
class ConstructElem : public CSerializable<ConstructElem> {
public:
    ConstructElem() = default;
    ConstructElem(const ConstructElem&) = default;
    ConstructElem& operator=(const ConstructElem&) = default;

    std::int32_t m_kind = 0;   // building kind 0..29, or unit model number
    std::int32_t m_turns = 0;  // construction turns still needed
    std::string m_name;
    float m_cost = 0.0f;
    std::int32_t m_orderId = 0;        // serial number within the territory's queue (0..50000)
    ManBuildingType m_producerKind = MAN_BUILDING_NONE;  // unit elements: the producing building kind
    std::int32_t m_territoryId = 0;
    bool m_isUnit = false;
};

ZR_DECLARE_CLASS_DESCRIPTION(T_RepairCenterData);
ZR_DECLARE_CLASS_DESCRIPTION(T_UpgradeCenterData);
ZR_DECLARE_CLASS_DESCRIPTION(ConstructElem);
// square is a record of the territory data tables; its description is the saved layout, so it is
// declared here with the other records, on the complete type (a description instantiates members
// that need it).
ZR_DECLARE_CLASS_DESCRIPTION(square);
