#include "Manager/MANArmy.h"

#include "Comun/FixedDataManager.h"
#include "Manager/MANFactionManager.h"

CMANArmy::CMANArmy(int id, int nation, EMANArmyKind kind) : m_id(id), m_nation(nation), m_kind(kind) {}

CMANArmy::~CMANArmy() = default;

CMANFaction* CMANArmy::GetFaction() const { return CMANFactionManager::GetInstancePtr()->GetFaction(m_nation); }

float CMANArmy::GetPotencial(int /*mode*/) const {
    float sum = 0.0f;
    for (const auto& unit : m_units) sum += unit->GetPotencial();
    return sum;
}

CMANBaseUnit* CMANArmy::GetUnit(int index) const {
    if (index < 0 || index >= GetNumUnits()) return nullptr;
    return m_units[static_cast<std::size_t>(index)].get();
}

bool CMANArmy::AddUnit(int modelId, float experience) {
    if (!HasRoomForUnit()) return false;
    m_units.push_back(std::make_unique<CMANBaseUnit>(modelId, experience));
    return true;
}

int CMANArmy::GetAverageLevel() const {
    if (m_units.empty()) return 0;
    int sum = 0;
    for (const auto& unit : m_units) sum += static_cast<int>(unit->GetExperience() / 100.0f);
    return sum / GetNumUnits();
}

void CMANArmy::AddMorale(float amount) {
    for (auto& unit : m_units) unit->AddMorale(amount);
}

void CMANArmy::SetOrder(int kind, int territoryId) {
    switch (kind) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 6:
        case 14:
            m_order = kind;
            m_orderTerritId = territoryId;
            break;
        default:
            break;
    }
}

bool CMANArmy::IsFriendlyWithOwner(int owner) const {
    if (IsSpy() || owner == m_nation) return true;
    const CMANFactionManager* factions = CMANFactionManager::GetInstancePtr();
    if (factions->HasFactionStatus0(owner, m_nation)) return true;
    const CMANFaction* ownerFaction = factions->GetFaction(owner);
    return ownerFaction && ownerFaction->HasTreatyWith(m_nation);
}
