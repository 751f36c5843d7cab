/*
 * Translates between numbers and symbolic names in both directions. Two constant tables are the
 * single source: the constructor fills a pair of maps from each, one per direction, and the
 * lookups only read them. One lazily made instance serves the static accessors until it is
 * released.
 */
#include "Rts/UnitTypeNames.h"

#include <memory>
#include <utility>

namespace {

// 15, 38 and 39 have no name; the two bomber names are written with TIPO as the data files have them.
const std::pair<int, const char*> kUnitTypeTable[] = {
    {-1, "UNIT_TYPE_NULL"},
    {0, "UNIT_TYPE_INFANTRY_REGULAR"},
    {1, "UNIT_TYPE_INFANTRY_ELITE"},
    {2, "UNIT_TYPE_INFANTRY_COMMANDO"},
    {3, "UNIT_TYPE_INFANTRY_SNIPER"},
    {4, "UNIT_TYPE_INFANTRY_PARATROOPER"},
    {5, "UNIT_TYPE_INFANTRY_ENGINEER"},
    {6, "UNIT_TYPE_INFANTRY_MEDICAL"},
    {7, "UNIT_TYPE_INFANTRY_GUNNER"},
    {8, "UNIT_TYPE_INFANTRY_ANTIAIRCRAFT_GUNNER"},
    {9, "UNIT_TYPE_INFANTRY_DRIVER"},
    {10, "UNIT_TYPE_INFANTRY_SPECIAL"},
    {11, "UNIT_TYPE_INFANTRY_GENERAL"},
    {12, "UNIT_TYPE_INFANTRY_MACHINEGUN"},
    {13, "UNIT_TYPE_INFANTRY_ANTITANK_WEAPON"},
    {14, "UNIT_TYPE_INFANTRY_MORTAR"},
    {16, "UNIT_TYPE_VEHICLE_ANTIAIRCRAFT_STATIC"},
    {17, "UNIT_TYPE_VEHICLE_ANTIAIRCRAFT_PROPELLED"},
    {18, "UNIT_TYPE_VEHICLE_ANTITANK_STATIC"},
    {19, "UNIT_TYPE_VEHICLE_ANTITANK_PROPELLED"},
    {20, "UNIT_TYPE_VEHICLE_ARTILLERY_STATIC"},
    {21, "UNIT_TYPE_VEHICLE_ARTILLERY_PROPELLED"},
    {22, "UNIT_TYPE_VEHICLE_RECONNAISSANCE"},
    {23, "UNIT_TYPE_VEHICLE_TANK"},
    {24, "UNIT_TYPE_VEHICLE_AMPHIBIOUS"},
    {25, "UNIT_TYPE_VEHICLE_TRANSPORT"},
    {26, "UNIT_TYPE_VEHICLE_SUPPLYING"},
    {27, "UNIT_TYPE_AIRCRAFT_FIGHTER"},
    {28, "UNIT_TIPO_AIRCRAFT_BOMBER_TACTICAL"},
    {29, "UNIT_TIPO_AIRCRAFT_BOMBER_LEVEL"},
    {30, "UNIT_TYPE_AIRCRAFT_RECONNAISSANCE"},
    {31, "UNIT_TYPE_AIRCRAFT_TRANSPORT"},
    {32, "UNIT_TYPE_SHIP_BATTLESHIP"},
    {33, "UNIT_TYPE_SHIP_CRUISER"},
    {34, "UNIT_TYPE_SHIP_AIRCRAFT_CARRIER"},
    {35, "UNIT_TYPE_SHIP_DESTROYER"},
    {36, "UNIT_TYPE_SHIP_SUBMARINE"},
    {37, "UNIT_TYPE_SHIP_TROOPSHIP"},
    {40, "UNIT_TYPE_BOMB_V1"},
    {41, "UNIT_TYPE_BOMB_V2"},
    {42, "UNIT_TYPE_BOMB_ATOMIC"},
};

// The row for 0 must stay, since AIResourceToText falls back on it.
const std::pair<int, const char*> kResourceTable[] = {
    {0, "RTS_NO_RESOURCE"},
    {1, "RTS_TERRAIN_UNIT_AI_RESOURCE"},
    {2, "RTS_AIR_UNIT_AI_RESOURCE"},
    {3, "RTS_NAVAL_UNIT_AI_RESOURCE"},
};

// The slot is a local static, so it is set up on the first call whatever the order in which other
// files' globals are initialised.
std::unique_ptr<CRTSUnitTypeNames>& UnitTypeNamesSlot() {
    static std::unique_ptr<CRTSUnitTypeNames> slot;
    return slot;
}

}  // namespace

CRTSUnitTypeNames& CRTSUnitTypeNames::GetInstance() {
    std::unique_ptr<CRTSUnitTypeNames>& slot = UnitTypeNamesSlot();
    if (!slot) slot = std::make_unique<CRTSUnitTypeNames>();
    return *slot;
}

bool CRTSUnitTypeNames::IsCreated() { return UnitTypeNamesSlot() != nullptr; }

// References to the instance, and to the strings and maps it returned, dangle after this.
void CRTSUnitTypeNames::ReleaseInstance() { UnitTypeNamesSlot().reset(); }

CRTSUnitTypeNames::CRTSUnitTypeNames() {
    // emplace keeps the first entry for a key, so a number or name repeated further down a table
    // would be ignored without notice.
    for (const auto& [number, name] : kUnitTypeTable) m_unitTypeNames.emplace(number, name);
    for (const auto& [number, name] : kUnitTypeTable) m_unitTypeNumbers.emplace(name, number);
    for (const auto& [number, name] : kResourceTable) m_resourceNames.emplace(number, name);
    for (const auto& [number, name] : kResourceTable) m_resourceNumbers.emplace(name, number);
}

const std::string& CRTSUnitTypeNames::UnitTypeToText(int unitType) const {
    auto it = m_unitTypeNames.find(unitType);
    // at() throws when the key is absent, so the table must keep its row for -1.
    return it != m_unitTypeNames.end() ? it->second : m_unitTypeNames.at(kNullUnitType);
}

int CRTSUnitTypeNames::TextToUnitType(const std::string& text) const {
    auto it = m_unitTypeNumbers.find(text);
    // The spelling in the table counts: "UNIT_TIPO_AIRCRAFT_BOMBER_LEVEL" gives 29, while the same
    // name written with TYPE gives -1. A caller cannot tell an unknown name from "UNIT_TYPE_NULL".
    return it != m_unitTypeNumbers.end() ? it->second : kNullUnitType;
}

const std::string& CRTSUnitTypeNames::AIResourceToText(int resource) const {
    auto it = m_resourceNames.find(resource);
    return it != m_resourceNames.end() ? it->second : m_resourceNames.at(kNoResource);
}

int CRTSUnitTypeNames::TextToAIResource(const std::string& text) const {
    auto it = m_resourceNumbers.find(text);
    // Here too an unknown name and "RTS_NO_RESOURCE" give the same 0.
    return it != m_resourceNumbers.end() ? it->second : kNoResource;
}
