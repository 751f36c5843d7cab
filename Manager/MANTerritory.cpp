#include "Manager/MANTerritory.h"

#include <algorithm>

#include "Serialization/Serialization.h"

C_MANTerritory::C_MANTerritory(int number) { (void)number; }

C_MANTerritory::~C_MANTerritory() {
    // The building objects belong to the building manager and the armies to the army manager:
    // only the slots and the weak references go.
    std::fill(m_buildings.begin(), m_buildings.end(), nullptr);
    m_buildings.clear();
    m_unitQueue.clear();
    m_buildingQueue.clear();
    m_units.clear();
    m_tempUnits.clear();
}

void C_MANTerritory::InitFromData() {
    m_automaticTaxes = false;
    m_playerPresence = false;
    m_automaticBuildings = false;
    m_automaticUnits = false;
    if (m_data == nullptr) return;
    m_insurrection = false;
}

void C_MANTerritory::SetOwner(std::int32_t nation, bool force) {
    if (force) {
        m_owner = nation;
        return;
    }
    if (nation == m_owner || nation < 0) return;
    if (IsSeaTerritory()) return;
    m_owner = nation;
    EmptyQueuesOnOwnerChange();
}

void C_MANTerritory::EmptyQueuesOnOwnerChange() {
    m_unitQueue.clear();
    m_buildingQueue.clear();
    m_paidBuildingKind = -1;
    m_paidUnitType = -1;
    m_insurrection = false;
}

void C_MANTerritory::CollectSeaNeighbours() {}

std::int32_t C_MANTerritory::GetId() const { return 0; }
void C_MANTerritory::SetData(TF_MANTerritory* data) { m_data = data; }
void C_MANTerritory::SetSelected(std::uint8_t selected) { m_selected = selected; }
std::uint8_t C_MANTerritory::IsSelected() const { return m_selected; }
vector3<float>* C_MANTerritory::GetCenter() { return &m_center; }
vector3<float>* C_MANTerritory::GetCenter3DLocation() { return &m_center; }
float* C_MANTerritory::GetGeoLocation() { return m_geoLocation; }
std::int32_t C_MANTerritory::GetNumNeighbours() const { return 0; }
std::int32_t C_MANTerritory::GetNeighbour(int index) const {
    (void)index;
    return 0;
}
bool C_MANTerritory::IsSeaTerritory() const { return false; }
bool C_MANTerritory::IsIsolated() const { return m_isolated; }
bool C_MANTerritory::IsEmptyTheBuildingConstructionQueue() const { return m_buildingQueue.empty(); }
bool C_MANTerritory::IsAutomaticBuildingConstruction() const { return m_automaticBuildings; }
bool C_MANTerritory::IsAutomaticUnitConstruction() const { return m_automaticUnits; }
bool C_MANTerritory::IsAutomaticTaxesControl() const { return m_automaticTaxes; }
std::int32_t C_MANTerritory::GetOriginalNation() const { return 0; }

// Least bodies of the turn work until it lands.
void C_MANTerritory::UpdateArmyPresence() {}  // least form: the army-presence check comes with the army turn work
void C_MANTerritory::RebuildArmyIndex() { m_units = m_tempUnits; }  // least form: m_units is a copy of the current list
void C_MANTerritory::InitializePosUnits() {}  // least form: army placement comes with the start-of-campaign armies
void C_MANTerritory::CreateNeutralArmies(std::int32_t nation) { (void)nation; }  // least form: no neutral armies yet
void C_MANTerritory::AddArmy(const std::shared_ptr<CMANArmy>& army) { m_tempUnits.push_back(army); }  // least form
void C_MANTerritory::SetOwnerAffinity(float value) {  // least form of the affinity setter: clamped store
    SetAffinity(m_owner, static_cast<std::int32_t>(value));
}
std::int32_t C_MANTerritory::GetOwnerAffinity() const {  // least form of the affinity getter
    if (m_owner < 0 || m_owner >= static_cast<std::int32_t>(m_affinity.size())) return 0;
    return m_affinity[static_cast<std::size_t>(m_owner)];
}
void C_MANTerritory::SetAffinity(std::int32_t nation, std::int32_t value) {  // least form: clamped store
    if (nation < 0 || nation >= static_cast<std::int32_t>(m_affinity.size())) return;
    m_affinity[static_cast<std::size_t>(nation)] = std::clamp(value, -kAffinityLimit, kAffinityLimit);
}
void C_MANTerritory::AddCapitalBuilding(CMANBuilding* building, const vector3<float>& point) {  // least form
    (void)point;
    if (building == nullptr) return;
}

ZR_CLASS_DESCRIPTION(C_MANTerritory) {
    SetClassName("C_MANTerritory");
    AddMember(&C_MANTerritory::m_nextUnitOrderId);
    AddMember(&C_MANTerritory::m_nextBuildingOrderId);
    AddMember(&C_MANTerritory::m_automaticTaxes);
    AddMember(&C_MANTerritory::m_automaticBuildings);
    AddMember(&C_MANTerritory::m_automaticUnits);
    AddMember(&C_MANTerritory::m_owner);
    AddMember(&C_MANTerritory::m_population);
}
