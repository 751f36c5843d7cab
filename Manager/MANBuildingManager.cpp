#include "Manager/MANBuildingManager.h"

#include "Comun/Geometry.h"
#include "Shell/Services/Log.h"

T_BBox8 CMANBuilding::GetBoundingBox(float scale) const {
    const float h = m_halfSize * scale;
    T_BBox2 box;
    box.max = {m_position.x + h, m_position.y + h, m_position.z + h};
    box.min = {m_position.x - h, m_position.y - h, m_position.z - h};
    return GetBoxCorners(box);
}

CMANBuildingManager::CMANBuildingManager() {
    for (int kind = 0; kind < kBuildingKinds; ++kind)
        m_buildings[static_cast<std::size_t>(kind)] = std::make_unique<CMANBuilding>(kind);
}

CMANBuildingManager::~CMANBuildingManager() = default;

CMANBuilding* CMANBuildingManager::GetBuildingPtr(int buildingId) {
    const int kind = buildingId - kFirstBuildingId;
    if (kind < 0 || kind >= kBuildingKinds) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANBuildingManager::GetBuildingPtr", "Identificador de edificio fuera de rango: %d",
               buildingId);
        return nullptr;
    }
    return m_buildings[static_cast<std::size_t>(kind)].get();
}

TF_MANBuilding* CMANBuildingManager::CreateMANBuildingFixedDataRecord(std::int32_t buildingId) {
    return m_fixedData.CreateMANBuildingFixedDataRecord(buildingId);
}

TF_MANBuilding* CMANBuildingManager::GetBuildingFixedData(int kind) const {
    if (kind < 0 || kind >= kBuildingKinds) return nullptr;
    return m_fixedData.Get(kFirstBuildingId + kind);
}

void CMANBuildingManager::ClearFixedData() { m_fixedData.Clear(); }
