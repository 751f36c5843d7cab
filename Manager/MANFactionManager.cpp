#include "Manager/MANFactionManager.h"

#include "Manager/MANTerritory.h"
#include "Shell/Services/Log.h"

CMANFactionManager::CMANFactionManager() = default;
CMANFactionManager::~CMANFactionManager() = default;

CMANFaction* CMANFactionManager::GetFaction(int nation) const {
    if (nation < 0 || nation >= kNationCount) return nullptr;
    return m_factions[static_cast<std::size_t>(nation)].get();
}

CMANFaction* CMANFactionManager::CreateFaction(int nation) {
    if (nation < 0 || nation >= kNationCount) return nullptr;
    auto& slot = m_factions[static_cast<std::size_t>(nation)];
    if (!slot) slot = std::make_unique<CMANFaction>(nation);
    return slot.get();
}

void CMANFactionManager::DeleteFaction(int nation) {
    if (nation >= 0 && nation < kNationCount) m_factions[static_cast<std::size_t>(nation)].reset();
}

void CMANFactionManager::Clear() {
    for (auto& faction : m_factions) faction.reset();
    m_fixedData.Clear();
    m_intrusions.clear();
    m_playerNation = -1;
    m_spectator = false;
}

bool CMANFactionManager::HasFactionStatus0(int a, int b) const {
    if (a == b) return true;
    const CMANFaction* faction = GetFaction(a);
    return faction && faction->GetRelationState(b) == 0;
}

bool CMANFactionManager::HasStatus(int a, int b, int state) const {
    const CMANFaction* faction = GetFaction(a);
    return faction && GetFaction(b) && faction->GetRelationState(b) == state;
}

void CMANFactionManager::SetRelationState(int a, int b, int state) {
    if (CMANFaction* faction = CreateFaction(a)) faction->SetRelationState(b, state);
}

void CMANFactionManager::SetTreaty(int a, int b, bool treaty) {
    if (CMANFaction* faction = CreateFaction(b)) faction->SetTreatyWith(a, treaty);
}

bool CMANFactionManager::HasFreePassage(int a, int b) const {
    if (HasFactionStatus0(b, a)) return true;
    const CMANFaction* owner = GetFaction(b);
    return owner && owner->HasTreatyWith(a);
}

bool CMANFactionManager::CheckTreatyWith(int a, int b) const {
    const CMANFaction* passer = GetFaction(a);
    const CMANFaction* owner = GetFaction(b);
    if (!passer || !owner) return true;
    return owner->HasTreatyWith(a);
}

CMANFaction* CMANFactionManager::GetPlayerFaction() const { return GetFaction(m_playerNation); }

bool CMANFactionManager::IsTerritoryHiddenFromPlayer(const C_MANTerritory* /*territory*/) const { return false; }

bool CMANFactionManager::IsTerritoryIsolated(const C_MANTerritory* /*territory*/) const { return false; }

void CMANFactionManager::IntrusionInStatus1(int owner, int intruder) { m_intrusions.push_back({1, owner, intruder}); }

void CMANFactionManager::IntrusionInStatus2(int owner, int intruder) { m_intrusions.push_back({2, owner, intruder}); }

TF_MANFaction* CMANFactionManager::CreateFactionFixedDataRecord(std::int32_t nation) {
    if (nation < 0 || nation >= kFixedDataSlots) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANFactionManager::CreateFactionFixedDataRecord",
               "Nacion fuera de rango en datos fijos de faccion: %d", nation);
        return nullptr;
    }
    return m_fixedData.CreateFactionFixedDataRecord(nation);
}

TF_MANFaction* CMANFactionManager::GetFactionFixedData(int nation) const { return m_fixedData.Get(nation); }

void CMANFactionManager::RegisterTerritory(C_MANTerritory* territory) { AddTerritoryToOwner(territory); }

void CMANFactionManager::AddTerritoryToOwner(C_MANTerritory* territory) {
    if (!territory) return;
    if (CMANFaction* faction = CreateFaction(territory->GetOwner())) faction->AddTerritory(territory);
}

void CMANFactionManager::RemoveTerritoryFromOwner(C_MANTerritory* territory) {
    if (!territory) return;
    if (CMANFaction* faction = GetFaction(territory->GetOwner())) faction->RemoveTerritory(territory);
}
