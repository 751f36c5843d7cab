// Which cells ground units may never enter: the blocked frame, steep ground, deep water, and
// every cell the game zone's seed cannot reach.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "Comun/LoosePath.h"
#include "Engine/Terrain/Field.h"
#include "Platform/Win32/Win32.h"
#include "Rts/Mapa.h"
#include "Rts/MapSpecialPoints.h"
#include "Services/Log.h"

using namespace mapcell;

namespace {

constexpr float kSteepestNormalY = 0.9f;
constexpr float kDeepestWater = 1.0f;

}  // namespace

bool C_Mapa::GroundNormalAt(float x, float z, float normal[3]) const {
    if (m_groundNormal) return m_groundNormal(m_groundContext, x, z, normal);
    normal[0] = normal[1] = normal[2] = 0.0f;
    if (!m_field || !IField::IsLiveField(m_field)) return false;
    float height = 0.0f;
    vector3<float> n{0.0f, 0.0f, 0.0f};
    if (!m_field->GetHeightAt(vector2<float>{x, z}, &height, &n)) return false;
    normal[0] = n.x;
    normal[1] = n.y;
    normal[2] = n.z;
    return true;
}

bool C_Mapa::PreprocessMapData() {
    m_fillThroughObstacles = false;
    if (m_cells.empty()) {
        ZR_LOG(LOG_LEVEL_ERROR, "C_Mapa::PreprocessMapData", "Sin rejilla de celdas");
        return false;
    }
    const std::uint32_t start = timeGetTime();
    const float water = GetWaterHeight();
    const int m = m_borderWidth;
    for (int x = 0; x < m_sizeX; ++x) {
        for (int z = 0; z < m_sizeZ; ++z) {
            T_MapCell& cell = m_cells[Index(x, z)];
            // 150 cells on the low sides, 149 on the high ones.
            if (x < m || x >= m_sizeX - m + 1 || z < m || z >= m_sizeZ - m + 1) {
                cell.flags |= kBlocked;
                continue;
            }
            if (cell.Has(kBridge)) continue;
            const float cx = static_cast<float>(x) + 0.5f, cz = static_cast<float>(z) + 0.5f;
            float normal[3];
            GroundNormalAt(cx, cz, normal);
            if (normal[1] < kSteepestNormalY)
                cell.flags |= kBlocked;
            else if (cell.Has(kUnderWater) && water - GetTerrainHeight(cx, cz) > kDeepestWater)
                cell.flags |= kBlocked;
        }
    }
    LogLoadTime(start, "   LvL2 -> Tiempo total del calculo de transitabilidad: ");

    // A map without its seed is filled from its centre: from (0, 0), inside the frame, nothing
    // would be reached and the whole map would end blocked.
    CRTSMapSpecialPointsManager::Point seed{static_cast<float>(m_sizeX) * 0.5f, 0.0f, static_cast<float>(m_sizeZ) * 0.5f};
    if (!CRTSMapSpecialPointsManager::GetInstancePtr()->GetGameZoneSeed(&seed))
        ZR_LOG(LOG_LEVEL_ERROR, "C_Mapa::PreprocessMapData",
               "Failed to get game zone seed point, defaulting to the map centre %.1f,%.1f", seed[0], seed[2]);
    const std::uint32_t fill = timeGetTime();
    RellenarHuecosTransitabilidad(static_cast<int>(seed[0]), static_cast<int>(seed[2]));
    LogLoadTime(fill, "   LvL2 -> Tiempo total del calculo de RellenarHuecosTransitabilidad: ");
    return true;
}

bool C_Mapa::RellenarHuecosTransitabilidad(int x, int z) {
    if (x < 0 || x >= m_sizeX) x = 0;
    if (z < 0 || z >= m_sizeZ) z = 0;
    if (m_cells.empty()) return true;
    m_cells[Index(x, z)].flags &= static_cast<std::uint16_t>(~kRegionBits);
    FloodFill(x, z);
    // Whatever the fill did not reach is blocked; the search bits go in the same pass.
    for (T_MapCell& cell : m_cells) {
        std::uint16_t flags = cell.flags & static_cast<std::uint16_t>(~kSearchBits);
        if (flags & kRegionBits) flags |= kBlocked;
        cell.flags = flags;
    }
    return true;
}

void C_Mapa::ClearSearchBits() {
    for (T_MapCell& cell : m_cells) cell.flags &= static_cast<std::uint16_t>(~kSearchBits);
}

bool C_Mapa::FloodFill(int x, int z) {
    if (!IsValidCell(x, z)) return false;
    ClearSearchBits();
    // Breadth first over the eight neighbours. Every cell is queued once, so a list as long as
    // the grid never fills: the fill always reaches all it can.
    std::vector<std::uint32_t> wave;
    wave.reserve(m_cells.size());
    const std::size_t seedIndex = Index(x, z);
    T_MapCell& seed = m_cells[seedIndex];
    seed.flags = static_cast<std::uint16_t>((seed.flags & ~kSearchBits) | kSeed);
    const std::uint16_t region = seed.flags & kRegionBits;
    wave.push_back(static_cast<std::uint32_t>(seedIndex));
    static constexpr int kNeighbours[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    const std::uint32_t sizeZ = static_cast<std::uint32_t>(m_sizeZ);
    T_MapCell* cells = m_cells.data();
    for (std::size_t next = 0; next < wave.size(); ++next) {
        const std::uint32_t at = wave[next];
        const int cx = static_cast<int>(at / sizeZ), cz = static_cast<int>(at % sizeZ);
        for (const auto& d : kNeighbours) {
            const int nx = cx + d[0], nz = cz + d[1];
            if (nx < 0 || nz < 0 || nx >= m_sizeX || nz >= m_sizeZ) continue;
            const std::uint32_t index = static_cast<std::uint32_t>(nx) * sizeZ + static_cast<std::uint32_t>(nz);
            T_MapCell& cell = cells[index];
            if (cell.flags & (kBlocked | kQueued | kSeed)) continue;
            if (!m_fillThroughObstacles && (cell.flags & kScenario) && cell.HasImpassableElement() && !cell.GetBridge())
                continue;
            cell.flags = static_cast<std::uint16_t>((cell.flags & ~kRegionBits) | region | kQueued);
            wave.push_back(index);
        }
    }
    return true;
}

// ---- Saved blocked bits and the passability file

void C_Mapa::SaveBlockedCells() {
    m_savedBlocked.resize(m_cells.size());
    for (std::size_t i = 0; i < m_cells.size(); ++i) m_savedBlocked[i] = m_cells[i].IsBlocked() ? 1 : 0;
}

void C_Mapa::RestoreBlockedCells() {
    if (m_savedBlocked.empty()) return;
    for (std::size_t i = 0; i < m_cells.size() && i < m_savedBlocked.size(); ++i)
        m_cells[i].flags = static_cast<std::uint16_t>((m_cells[i].flags & ~kBlocked) | (m_savedBlocked[i] & 1));
    std::vector<std::uint8_t>().swap(m_savedBlocked);
}

bool C_Mapa::SavePassabilityMap(const std::string& path) const {
    std::vector<char> bytes(m_cells.size());
    for (std::size_t i = 0; i < m_cells.size(); ++i) bytes[i] = m_cells[i].IsBlocked() ? static_cast<char>(0xFF) : 0;
    const std::string temporary = path + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) {
            ZR_LOG(LOG_LEVEL_ERROR, "C_Mapa::SavePassabilityMap", "No se puede crear %s", temporary.c_str());
            return false;
        }
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!file.flush()) {
            ZR_LOG(LOG_LEVEL_ERROR, "C_Mapa::SavePassabilityMap", "No se puede escribir %s", temporary.c_str());
            file.close();
            std::error_code ec;
            std::filesystem::remove(temporary, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        ZR_LOG(LOG_LEVEL_ERROR, "C_Mapa::SavePassabilityMap", "No se puede renombrar %s", temporary.c_str());
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

bool C_Mapa::ExportPassabilityMap(int map) const {
    const std::string gamePath = MapFolder(map) + "PassabilityMap.raw";
    std::string local;
    ResolveLoosePath(gamePath.c_str(), &local);
    if (local.empty()) local = gamePath;
    return SavePassabilityMap(local);
}
