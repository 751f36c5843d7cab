#include "Rts/CampaignUnits.h"

#include <algorithm>

#include "Comun/Geometry.h"
#include "Comun/Randomizer.h"
#include "Services/Log.h"

float SideHeadingTowardCentre(const float position[3], int sizeX, int sizeZ) {
    const vector3<float> toCentre{static_cast<float>(sizeX) * 0.5f - position[0], 0.0f - position[1],
                                  static_cast<float>(sizeZ) * 0.5f - position[2]};
    return VectorAngleY(toCentre);
}

bool CSpreadPlacement::Place(const C_Mapa& map, const C_Mapa::T_Footprint& footprint, CRandomizer& random,
                             C_Mapa::T_Cell* out) {
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        if (m_radius < kMaxRadius) ++m_radius;
        const std::uint32_t side = static_cast<std::uint32_t>(2 * std::max(m_radius, 0) + 1);
        const int dx = static_cast<int>(random.Mix() % side);
        const int dz = static_cast<int>(random.Mix() % side);
        const C_Mapa::T_Cell cell{m_start.x + dx - m_radius, m_start.z + dz - m_radius};
        if (map.IsAreaPassable(cell.x, cell.z, footprint, false, nullptr, false)) {
            *out = cell;
            return true;
        }
    }
    // A crowded or mostly blocked map: the nearest cell that takes the footprint, if any.
    const int reach = std::max(map.GetSizeX(), map.GetSizeZ());
    if (map.FindNearestPassableCell(m_start, footprint, reach, out, false)) return true;
    ZR_LOG(LOG_LEVEL_ERROR, "RTSObjectManager::InitUnitsFromMGRData",
           "No free cell for a unit of size %d near (%d, %d)", footprint.size, m_start.x, m_start.z);
    return false;
}
