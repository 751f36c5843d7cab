#include "Manager/MANArmyManager.h"

#include "Manager/MANFaction.h"
#include "Shell/Services/Log.h"

std::shared_ptr<CMANArmy> CMANArmyManager::CreateArmy(int nation, int territId, int unitCount, const int* models,
                                                      const float* experiences, EMANArmyKind kind) {
    if (nation < 0 || nation >= CMANFaction::kNationCount) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANArmyManager::CreateArmy", "Nacion de ejercito fuera de rango: %d", nation);
        return nullptr;
    }
    if (unitCount < 0 || unitCount > CMANArmy::kMaxUnits || (unitCount > 0 && !models)) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANArmyManager::CreateArmy", "Numero de unidades de ejercito incorrecto: %d",
               unitCount);
        return nullptr;
    }
    for (int id = 0; id < kArmySlots; ++id) {
        auto& slot = m_armies[static_cast<std::size_t>(id)];
        if (slot) continue;
        slot = CMANArmy::CreateOfKind(kind, id, territId, nullptr, nation, 0, nullptr);
        slot->SetTerritId(territId);
        slot->SetOrderTerritory(territId);
        for (int i = 0; i < unitCount; ++i) slot->AddUnit(models[i], experiences ? experiences[i] : 0.0f);
        return slot;
    }
    ZR_LOG(LOG_LEVEL_ERROR, "CMANArmyManager::CreateArmy", "No quedan huecos para ejercitos");
    return nullptr;
}

void CMANArmyManager::DeleteArmy(const std::shared_ptr<CMANArmy>& army) { DeleteArmy(army.get()); }

void CMANArmyManager::DeleteArmy(CMANArmy* army) {
    if (!army) return;
    const int id = army->GetIdArmy();
    if (id < 0 || id >= kArmySlots || m_armies[static_cast<std::size_t>(id)].get() != army) return;
    DetachArmy(army);
    // The last owner goes; the territories' weak references expire.
    m_armies[static_cast<std::size_t>(id)].reset();
}

void CMANArmyManager::DetachArmy(int armyId) {
    if (armyId < 0 || armyId >= kArmySlots) return;
    DetachArmy(m_armies[static_cast<std::size_t>(armyId)].get());
}

std::shared_ptr<CMANArmy> CMANArmyManager::GetArmy(int armyId) const {
    if (armyId < 0 || armyId >= kArmySlots) return nullptr;
    return m_armies[static_cast<std::size_t>(armyId)];
}

int CMANArmyManager::GetArmyCount() const {
    int count = 0;
    for (const auto& army : m_armies) count += army ? 1 : 0;
    return count;
}

void CMANArmyManager::Clear() {
    for (auto& army : m_armies) army.reset();
}
