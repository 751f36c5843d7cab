/*
 * Range-checks a model id before it reaches the record store, so the store is only asked about ids
 * 0 to 999, and fills that store by handing this manager to a loader as the place for new records.
 */
#include "Manager/MANUnitDataManager.h"

#include "Services/Log.h"

CMANUnitDataManager::CMANUnitDataManager() = default;
CMANUnitDataManager::~CMANUnitDataManager() = default;

TF_MANUnit* CMANUnitDataManager::CreateMANUnitFixedDataRecord(std::int32_t modelId) {
    // With kUnitSlots at 1000, id 999 passes and 1000 is refused.
    if (modelId < 0 || modelId >= kUnitSlots) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANUnitDataManager::CreateMANUnitFixedDataRecord",
               "Numero de modelo de unidad fuera de rango: %d", modelId);
        return nullptr;
    }
    return m_records.CreateMANUnitFixedDataRecord(modelId);
}

TF_MANUnit* CMANUnitDataManager::GetUnitData(int modelId) const {
    if (modelId < 0 || modelId >= kUnitSlots) return nullptr;
    return m_records.Get(modelId);
}

void CMANUnitDataManager::Clear() { m_records.Clear(); }

bool CMANUnitDataManager::Init() {
    CMANFixedDataUnitLoader loader(this);
    return loader.Load();
}
