#include "Manager/MANUnitDataManager.h"

CMANUnitDataManager::CMANUnitDataManager() = default;
CMANUnitDataManager::~CMANUnitDataManager() = default;

TF_MANUnit* CMANUnitDataManager::GetUnitData(int modelId) const {
    if (modelId < 0 || modelId >= kUnitSlots) return nullptr;
    return m_records[static_cast<std::size_t>(modelId)].get();
}

void CMANUnitDataManager::Clear() {
    for (auto& record : m_records) record.reset();
}
