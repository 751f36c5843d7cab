// Which cells ground units may never enter: the blocked frame, steep ground, deep water, and
// every cell the game zone's seed cannot reach.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Comun/LoosePath.h"
#include "Engine/Terrain/Field.h"
#include "Platform/Win32/Win32.h"
#include "Rts/Mapa.h"
#include "Rts/MapPointsManager.h"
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
    // A seed on a building or a lake would reach nothing and block the whole map: the fill
    // starts from the nearest cell it may enter.
    int seedX = static_cast<int>(seed[0]), seedZ = static_cast<int>(seed[2]);
    const auto enterable = [this](int x, int z) {
        if (!IsValidCell(x, z)) return false;
        const T_MapCell& cell = m_cells[Index(x, z)];
        return !(cell.flags & kBlocked) && (!(cell.flags & kScenario) || !cell.HasImpassableElement() || cell.GetBridge());
    };
    if (!enterable(seedX, seedZ)) {
        bool found = false;
        for (int r = 1; r < std::max(m_sizeX, m_sizeZ) && !found; ++r)
            for (int dx = -r; dx <= r && !found; ++dx)
                for (int dz = -r; dz <= r && !found; ++dz)
                    if ((std::abs(dx) == r || std::abs(dz) == r) && enterable(seedX + dx, seedZ + dz)) {
                        seedX += dx, seedZ += dz;
                        found = true;
                    }
        if (found)
            ZR_LOG(LOG_LEVEL_NORMAL, "C_Mapa::PreprocessMapData", "La semilla de la zona de juego (%.1f, %.1f) no es transitable: desde (%d, %d)",
                   seed[0], seed[2], seedX, seedZ);
    }
    const std::uint32_t fill = timeGetTime();
    RellenarHuecosTransitabilidad(seedX, seedZ);
    LogLoadTime(fill, "   LvL2 -> Tiempo total del calculo de RellenarHuecosTransitabilidad: ");
    const auto open = std::count_if(m_cells.begin(), m_cells.end(), [](const T_MapCell& c) { return !c.IsBlocked(); });
    ZR_LOG(LOG_LEVEL_NORMAL, "C_Mapa::PreprocessMapData", "Zona de juego desde (%d, %d): %d celdas transitables",
           seedX, seedZ, static_cast<int>(open));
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
    // Breadth first over the eight neighbours, on a byte a cell: the cells the fill may still
    // enter. Every cell is queued once, so a list as long as the grid never fills: the fill always
    // reaches all it can. The search bits are cleared in the same pass that makes the bytes.
    const std::size_t count = m_cells.size();
    std::vector<std::uint8_t> open(count);
    for (std::size_t i = 0; i < count; ++i) {
        T_MapCell& cell = m_cells[i];
        cell.flags &= static_cast<std::uint16_t>(~kSearchBits);
        open[i] = !(cell.flags & kBlocked) &&
                  (m_fillThroughObstacles || !(cell.flags & kScenario) || !cell.HasImpassableElement() ||
                   cell.GetBridge());
    }
    const std::uint32_t seedIndex = static_cast<std::uint32_t>(Index(x, z));
    T_MapCell& seed = m_cells[seedIndex];
    seed.flags |= kSeed;
    const std::uint16_t region = seed.flags & kRegionBits;
    open[seedIndex] = 0;
    std::vector<std::uint32_t> wave;
    wave.reserve(count);
    wave.push_back(seedIndex);
    const std::uint32_t sizeZ = static_cast<std::uint32_t>(m_sizeZ);
    const std::uint32_t lastX = static_cast<std::uint32_t>(m_sizeX - 1), lastZ = sizeZ - 1;
    for (std::size_t next = 0; next < wave.size(); ++next) {
        const std::uint32_t at = wave[next];
        const std::uint32_t cx = at / sizeZ, cz = at % sizeZ;
        // (x+1, z), (x-1, z), (x, z+1), (x, z-1), then the diagonals.
        auto visit = [&](bool inside, std::uint32_t index) {
            if (inside && open[index]) {
                open[index] = 0;
                wave.push_back(index);
            }
        };
        visit(cx < lastX, at + sizeZ);
        visit(cx > 0, at - sizeZ);
        visit(cz < lastZ, at + 1);
        visit(cz > 0, at - 1);
        visit(cx < lastX && cz < lastZ, at + sizeZ + 1);
        visit(cx < lastX && cz > 0, at + sizeZ - 1);
        visit(cx > 0 && cz < lastZ, at - sizeZ + 1);
        visit(cx > 0 && cz > 0, at - sizeZ - 1);
    }
    for (std::size_t i = 1; i < wave.size(); ++i) {
        T_MapCell& cell = m_cells[wave[i]];
        cell.flags = static_cast<std::uint16_t>((cell.flags & ~kRegionBits) | region | kQueued);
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
    m_setupOutline.clear();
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
