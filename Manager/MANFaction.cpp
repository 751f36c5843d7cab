#include "Manager/MANFaction.h"

#include <algorithm>

namespace {

template <std::size_t N, class T>
bool InRange(int index, const std::array<T, N>&) {
    return index >= 0 && index < static_cast<int>(N);
}

void InsertSorted(std::vector<int>& list, int value) {
    const auto at = std::lower_bound(list.begin(), list.end(), value);
    if (at == list.end() || *at != value) list.insert(at, value);
}

}  // namespace

CMANFaction::CMANFaction(int nation) : m_nation(nation) { m_relations.fill(kNoRelation); }

int CMANFaction::GetRelationState(int nation) const {
    return InRange(nation, m_relations) ? m_relations[static_cast<std::size_t>(nation)] : kNoRelation;
}

void CMANFaction::SetRelationState(int nation, int state) {
    if (InRange(nation, m_relations)) m_relations[static_cast<std::size_t>(nation)] = state;
}

bool CMANFaction::HasTreatyWith(int nation) const {
    return InRange(nation, m_treaties) && m_treaties[static_cast<std::size_t>(nation)];
}

void CMANFaction::SetTreatyWith(int nation, bool treaty) {
    if (InRange(nation, m_treaties)) m_treaties[static_cast<std::size_t>(nation)] = treaty;
}

bool CMANFaction::HasTechnology(int technology) const {
    return InRange(technology, m_technologies) && m_technologies[static_cast<std::size_t>(technology)];
}

void CMANFaction::SetTechnology(int technology, bool held) {
    if (InRange(technology, m_technologies)) m_technologies[static_cast<std::size_t>(technology)] = held;
}

bool CMANFaction::HasRawMaterial(int rawMaterial) const { return GetRawMaterialAmount(rawMaterial) > 0.0f; }

float CMANFaction::GetRawMaterialAmount(int rawMaterial) const {
    return InRange(rawMaterial, m_rawMaterials) ? m_rawMaterials[static_cast<std::size_t>(rawMaterial)] : 0.0f;
}

void CMANFaction::SetRawMaterialAmount(int rawMaterial, float amount) {
    if (InRange(rawMaterial, m_rawMaterials)) m_rawMaterials[static_cast<std::size_t>(rawMaterial)] = amount;
}

void CMANFaction::AddTerritory(C_MANTerritory* territory) {
    if (territory && !HasTerritory(territory)) m_territories.push_back(territory);
}

void CMANFaction::RemoveTerritory(C_MANTerritory* territory) {
    const auto at = std::find(m_territories.begin(), m_territories.end(), territory);
    if (at != m_territories.end()) m_territories.erase(at);
}

bool CMANFaction::HasTerritory(const C_MANTerritory* territory) const {
    return std::find(m_territories.begin(), m_territories.end(), territory) != m_territories.end();
}

int CMANFaction::GetBuildingCount(int kind) const {
    return InRange(kind, m_buildingCounts) ? m_buildingCounts[static_cast<std::size_t>(kind)] : 0;
}

void CMANFaction::AddBuildingCount(int kind, int delta) {
    if (InRange(kind, m_buildingCounts)) m_buildingCounts[static_cast<std::size_t>(kind)] += delta;
}

void CMANFaction::UpdateTurnTerritoryListA(int value) { InsertSorted(m_turnListA, value); }
void CMANFaction::UpdateTurnTerritoryListB(int value) { InsertSorted(m_turnListB, value); }

bool CMANFaction::IsInTurnTerritoryListA(int value) const {
    return std::binary_search(m_turnListA.begin(), m_turnListA.end(), value);
}

bool CMANFaction::IsInTurnTerritoryListB(int value) const {
    return std::binary_search(m_turnListB.begin(), m_turnListB.end(), value);
}

void CMANFaction::ClearTurnTerritoryLists() {
    m_turnListA.clear();
    m_turnListB.clear();
}
