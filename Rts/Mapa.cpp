#include "Rts/Mapa.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "Comun/DataFile.h"
#include "Comun/DataFileManager.h"
#include "Comun/LoosePath.h"
#include "Comun/MANRTSBattleData.h"
#include "Comun/SystemHelpers.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/EnvironmentSet.h"
#include "Engine/Scene/SceneManager.h"
#include "Engine/Scene/Battle/BattleSceneManager.h"
#include "Engine/Terrain/Field.h"
#include "Engine/Terrain/Terrain.h"
#include "Engine/Terrain/TerrainGrassFile.h"
#include "Engine/Terrain/TreeObjectsLoader.h"
#include "Platform/Win32/Win32.h"
#include "Rts/BaseObject.h"
#include "Rts/BattleInfoFile.h"
#include "Rts/BattleObjectsFile.h"
#include "Rts/FixedDataTables.h"
#include "Rts/ObjectManager.h"
#include "Config/Config.h"
#include "Services/Log.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The loose copy of a game path, whole; false when it is not there or cannot be read.
bool ReadLoose(const std::string& gamePath, std::vector<std::uint8_t>* bytes) {
    std::string local;
    if (!ResolveLoosePath(gamePath.c_str(), &local)) return false;
    std::ifstream in(local, std::ios::binary);
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The objects of maps 40..49 load with every normal and specular map the shared default one; the
// configured mask comes back when the step ends.
class CObjectsMaterialMask {
public:
    CObjectsMaterialMask() : m_config(C_Config::GetInstancePtr()), m_saved(m_config->shaderFeatureMask) {
        m_config->shaderFeatureMask =
            C_Mapa::ObjectsMaterialMask(CMANRTSBattleData::GetInstancePtr()->GetMapNumber(), m_saved);
    }
    ~CObjectsMaterialMask() { m_config->shaderFeatureMask = m_saved; }
    CObjectsMaterialMask(const CObjectsMaterialMask&) = delete;
    CObjectsMaterialMask& operator=(const CObjectsMaterialMask&) = delete;

private:
    C_Config* m_config;
    std::int32_t m_saved;
};

}  // namespace

C_Mapa::C_Mapa() = default;
C_Mapa::~C_Mapa() = default;

C_Mapa* C_Mapa::GetInstancePtr() {
    static C_Mapa instance;
    return &instance;
}

void C_Mapa::DrawFlare() {
    // No map carries a flare yet; the device states are put back either way.
    C_Video::GetInstancePtr()->ResetRenderStates();
    C_Video::GetInstancePtr()->ResetRenderStates();
}

// ---- The map files

std::int32_t C_Mapa::ReadKey(const char* text, std::size_t size, const char* key) {
    if (!text || !key || !*key) return -1;
    const std::size_t keyLength = std::strlen(key);
    std::size_t p = 0;
    for (;; ++p) {
        if (p + keyLength > size) return -1;
        if (std::memcmp(text + p, key, keyLength) == 0) break;
    }
    while (p < size && text[p] != '=') ++p;
    while (p < size && !IsDigit(text[p])) ++p;
    if (p >= size) return -1;
    std::int64_t value = 0;
    for (; p < size && IsDigit(text[p]); ++p) {
        value = value * 10 + (text[p] - '0');
        if (value > INT32_MAX) return INT32_MAX;
    }
    return static_cast<std::int32_t>(value);
}

T_MapInfo C_Mapa::ParseMapInfo(const char* text, std::size_t size) {
    T_MapInfo info;
    info.width = ReadKey(text, size, "HMAP_WIDTH");
    info.height = ReadKey(text, size, "HMAP_HEIGHT");
    info.waterHeight = ReadKey(text, size, "WATER_HEIGHT");
    info.maxHeight = ReadKey(text, size, "MAX_HEIGHT");
    return info;
}

bool C_Mapa::CheckMapInfo(const T_MapInfo& info, std::string* reason) {
    char text[128];
    if (info.width < 0 || info.height < 0) {
        std::snprintf(text, sizeof text, "missing key%s%s", info.width < 0 ? " HMAP_WIDTH" : "",
                      info.height < 0 ? " HMAP_HEIGHT" : "");
    } else if (info.width < 2 || info.height < 2 || info.width > static_cast<std::int32_t>(IField::kMaxSize) ||
               info.height > static_cast<std::int32_t>(IField::kMaxSize)) {
        // One sample a side makes no quad, so no cell.
        std::snprintf(text, sizeof text, "height map size %d x %d outside 2..%u", info.width, info.height,
                      IField::kMaxSize);
    } else {
        return true;
    }
    if (reason) *reason = text;
    return false;
}

std::string C_Mapa::MapName(int map) {
    char name[32];
    std::snprintf(name, sizeof name, "map_%03d", map);
    return name;
}

std::string C_Mapa::MapFolder(int map) { return std::string(kMapsFolder) + MapName(map) + "\\"; }

const char* C_Mapa::EnvironmentForMap(int map) {
    if (map >= 0 && map < 50) return "Humid";
    if (map >= 50 && map < 100) return "Desert";
    if (map >= 100 && map < 150) return "Jungle";
    if (map >= 150 && map < 200) return "Mediterranean";
    if (map >= 200 && map < 250) return "Snowy";
    return "Humid";
}

bool C_Mapa::ReadMapFile(int map, const char* name, std::vector<std::uint8_t>* bytes, bool quiet) {
    bytes->clear();
    const std::string path = MapFolder(map) + (name ? name : "");
    const int slot = CDataFileManager::GetMapPackIndex(map);
    if (slot >= 0) {
        CDataFile file;
        if (file.SelectPack(slot, 1) && file.Open(path.c_str())) {
            const std::int32_t size = file.GetSize();
            const std::uint8_t* data = file.GetData();
            if (size > 0 && data) bytes->assign(data, data + size);
            file.Close();
            return true;
        }
        file.CloseIfOpen();
    }
    // A map without its pack, or a file the pack lacks, is read from the loose tree.
    if (ReadLoose(path, bytes)) return true;
    if (quiet) return false;
    ZR_LOG(LOG_LEVEL_ERROR, "C_Mapa::ReadMapFile", "No se encuentra el fichero de mapa %s", path.c_str());
    return false;
}

// ---- The map

int C_Mapa::BattleMapNumber() {
    const C_Config* config = C_Config::GetInstancePtr();
    // A battle fought from the campaign (the program runs the campaign) takes the map the campaign
    // chose; any other the configured one.
    if (config->INTERFACE_MODE == 0) return CMANRTSBattleData::GetInstancePtr()->GetMapNumber();
    return config->ID_MAPA;
}

int C_Mapa::ReadHighLevelCellSize() {
    CRTSConstantsLoader constants;
    // A missing table leaves the default.
    constants.Load();
    const float size = constants.Get("MAP_HIGH_LEVEL_CELL_SIZE", static_cast<float>(kDefaultHighLevelCellSize));
    if (!(size >= 1.0f && size <= static_cast<float>(kMaxGridSize))) {
        ZR_LOG(LOG_LEVEL_WARNING, "C_Mapa::ReadHighLevelCellSize", "MAP_HIGH_LEVEL_CELL_SIZE %g fuera de 1..%d: %d",
               static_cast<double>(size), kMaxGridSize, kDefaultHighLevelCellSize);
        return kDefaultHighLevelCellSize;
    }
    return static_cast<int>(size);
}

bool C_Mapa::InitMapNumber() {
    m_mapNumber = BattleMapNumber();
    // Every battle starts with the default rules.
    std::vector<std::uint8_t>().swap(m_savedBlocked);
    m_strictPassability = false;
    m_yieldingPassability = false;
    m_pickMode = false;
    m_borderWidth = kDefaultBorderWidth;
    return true;
}

bool C_Mapa::LoadMap() {
    const int map = m_mapNumber;
    // The number names a folder and a pack: nothing outside the maps there are is looked for.
    if (!IsValidMapNumber(map)) {
        ZR_LOG(LOG_LEVEL_ERROR, "C_Mapa::LoadMap", "Mapa %d fuera de 0..%d", map, kMapCount - 1);
        return false;
    }
    std::vector<std::uint8_t> bytes;
    if (!ReadMapFile(map, kMapInfoFile, &bytes)) return false;
    const T_MapInfo info = ParseMapInfo(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::string reason;
    if (!CheckMapInfo(info, &reason)) {
        ZR_LOG(LOG_LEVEL_ERROR, "C_Mapa::LoadMap", "%s%s: %s", MapFolder(map).c_str(), kMapInfoFile, reason.c_str());
        return false;
    }

    if (!ReadMapFile(map, kHeightmapFile, &bytes)) return false;
    const std::size_t count = static_cast<std::size_t>(info.width) * static_cast<std::size_t>(info.height);
    if (bytes.size() != count * 2) {
        ZR_LOG(LOG_LEVEL_ERROR, "C_Mapa::LoadMap", "%s%s: %zu bytes, %d x %d samples need %zu", MapFolder(map).c_str(),
               kHeightmapFile, bytes.size(), info.width, info.height, count * 2);
        return false;
    }
    std::vector<float> heights(count);
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned sample = bytes[2 * i] | (static_cast<unsigned>(bytes[2 * i + 1]) << 8);
        heights[i] = static_cast<float>(sample) * kHeightScale;
    }
    bytes.clear();
    bytes.shrink_to_fit();

    // With a battle scene the field is the scene's; until there is one the map makes its own.
    bool loaded = false;
    if (auto* battle = dynamic_cast<CSceneManager*>(GetCurrentSceneManager())) {
        m_ownedField.reset();
        m_field = nullptr;
        loaded = battle->CreateField(kMapsFolder, MapName(map).c_str(), info.width, info.height, heights.data(),
                                     kXZScale, kHeightScale);
        m_field = battle->GetField();
    } else {
        if (!m_field) {
            m_ownedField = std::make_unique<CFieldROAM>();
            m_field = m_ownedField.get();
        }
        m_field->SetMapsFolder(kMapsFolder);
        loaded = m_field->Load(MapName(map).c_str(), static_cast<std::uint32_t>(info.width),
                               static_cast<std::uint32_t>(info.height), heights.data(), kXZScale, kHeightScale,
                               kInitialWaterHeight);
    }
    if (!loaded) {
        ZR_LOG(LOG_LEVEL_ERROR, "C_Mapa::LoadMap", "El terreno de %s no se pudo crear", MapFolder(map).c_str());
        return false;
    }
    m_info = info;

    if (map < 0 || map >= 250) OutputDebugStringA("Test map. Defaulting to humid environment set!\n");
    const char* environment = EnvironmentForMap(map);
    CEnvironmentSetsManager::GetInstancePtr()->ActivateSet(environment);
    // The activation reaches the terrain of the scene's field only; a field the map keeps itself
    // is told directly.
    const korvex::ISceneManager* scene = GetCurrentSceneManager();
    if (!scene || scene->GetMapField() != m_field) m_field->SetEnvironment(environment);
    SetClimateName(environment);

    // Without the key the map is dry: the byte's -1 would be 255 and drown it.
    if (info.waterHeight < 0)
        ZR_LOG(LOG_LEVEL_WARNING, "C_Mapa::LoadMap", "%s%s sin WATER_HEIGHT: agua a 0", MapFolder(map).c_str(),
               kMapInfoFile);
    const float waterHeight = static_cast<float>(info.waterHeight < 0 ? 0 : info.waterHeight % 256);
    m_field->SetWaterHeight(waterHeight);
    // Water no sample lies below is never seen: without its effect the scene runs no water passes.
    const float lowest = heights.empty() ? 0.0f : *std::min_element(heights.begin(), heights.end());
    if (m_field->GetWaterMode() != -1 && lowest >= waterHeight) {
        m_field->DestroyWater();
        ZR_LOG(LOG_LEVEL_NORMAL, "C_Mapa::LoadMap", "%s: el terreno no baja del agua (%g >= %g): sin agua",
               MapFolder(map).c_str(), static_cast<double>(lowest), static_cast<double>(waterHeight));
    }
    // One cell per height-map quad: x follows the rows, z the samples of a row.
    const float xz = m_field->GetXZScale() > 0.0f ? m_field->GetXZScale() : kXZScale;
    const int sizeZ = static_cast<int>(static_cast<float>(m_field->GetRowLength() - 1) * xz);
    const int sizeX = static_cast<int>(static_cast<float>(m_field->GetRowCount() - 1) * xz);
    // The coarse cells of the battle constants, read here: the object manager reads its own copy
    // of the table later in the load.
    SetHighLevelCellSize(ReadHighLevelCellSize());
    if (!CreateCellGrid(sizeX, sizeZ)) return false;
    return true;
}

int C_Mapa::LoadGrassFile() {
    S3D::Terrain* terrain = m_field && IField::IsLiveField(m_field) ? m_field->GetTerrain() : nullptr;
    std::vector<std::uint8_t> bytes;
    if (!terrain || !ReadMapFile(m_mapNumber, kGrassFile, &bytes, true)) return 0;
    std::vector<S3D::TERRAIN_GRASS_RECORD> records;
    const S3D::GrassFileResult read = S3D::ParseGrassFile(bytes.data(), bytes.size(), &records);
    if (!read.ok) {
        ZR_LOG(LOG_LEVEL_ERROR, "C_Mapa::LoadGrassFile", "%s%s: %s", MapFolder(m_mapNumber).c_str(), kGrassFile,
               read.reason.c_str());
        return -1;
    }
    int placed = 0;
    for (const S3D::TERRAIN_GRASS_RECORD& record : records)
        if (terrain->AddGrass(record, false)) ++placed;
    if (read.skipped > 0)
        ZR_LOG(LOG_LEVEL_WARNING, "C_Mapa::LoadGrassFile", "%s%s: %u registros no validos", MapFolder(m_mapNumber).c_str(),
               kGrassFile, read.skipped);
    ZR_LOG(LOG_LEVEL_NORMAL, "C_Mapa::LoadGrassFile", "%d de %u matas de hierba colocadas", placed, read.count);
    return placed;
}

int C_Mapa::LoadMapObjects() {
    std::uint32_t start = timeGetTime();
    if (m_trees) m_trees->Release();
    std::vector<std::uint8_t> bytes;
    int placed = 0;
    if (const CObjectsMaterialMask mask; ReadMapFile(m_mapNumber, kObjectsFile, &bytes, true)) {
        const T_ObjectsFile file = ParseObjectsFile(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        RTSObjectManager* objects = RTSObjectManager::GetInstancePtr();
        T_ObjectGroupingOptions options = T_ObjectGroupingOptions::FromConfig(m_sizeX, m_sizeZ, false);
        options.isBridge = [objects](int model) {
            const T_ScenarioElementMaster* master = objects->GetScenarioElementMaster(model);
            return master && master->isBridge != 0;
        };
        const T_ObjectGroups groups = GroupObjectLines(file.lines, options);
        // The forest draws the trees; the object manager keeps them on their cells.
        if (!m_trees) m_trees = std::make_unique<CTreeObjectsLoader>();
        placed = m_trees->Place(groups.trees, EnvironmentForMap(m_mapNumber),
                                [this](float x, float z) { return GetTerrainHeight(x, z); });
        ZR_LOG(LOG_LEVEL_NORMAL, "C_Mapa::LoadMapObjects", "%d de %zu arboles colocados", placed, groups.trees.size());
        objects->SetTreeEnvironment(EnvironmentForMap(m_mapNumber));
        // A battle bought in the set-up screens brings its units in the battle-info file.
        std::unique_ptr<RTSInfoToLoadManager::CRTSInfoToLoadManager> bought;
        if (options.battleInfo) {
            bought = std::make_unique<RTSInfoToLoadManager::CRTSInfoToLoadManager>(RTSInfoToLoadManager::kBattleInfoFile);
            if (!bought->IsValid()) {
                ZR_LOG(LOG_LEVEL_ERROR, "C_Mapa::LoadMapObjects", "%s no se pudo leer (%d): sin unidades compradas",
                       RTSInfoToLoadManager::kBattleInfoFile, bought->GetReadResult());
                bought.reset();
            }
        }
        const T_MapObjectsCount made = objects->CreateMapObjects(groups, bought ? &bought->GetInfo() : nullptr);
        ZR_LOG(LOG_LEVEL_NORMAL, "C_Mapa::LoadMapObjects", "%d unidades, %d edificios, %d elementos, %d arboles; %d fallidos",
               made.units, made.buildings, made.elements, made.trees, made.failed);
        // The test-army mode adds its armies once every object of the file stands.
        objects->GenerateTestArmies();
    } else {
        ZR_LOG(LOG_LEVEL_WARNING, "C_Mapa::LoadMapObjects", "%s%s no existe: el mapa no tiene objetos",
               MapFolder(m_mapNumber).c_str(), kObjectsFile);
    }
    LogLoadTime(start, "Tiempo total de carga de los objetos del mapa: ");
    start = timeGetTime();
    LoadGrassFile();
    LogLoadTime(start, "Tiempo total de carga de la hierba: ");
    // Once everything stands on its cells, where ground units may go.
    start = timeGetTime();
    if (!PreprocessMapData()) return -1;
    LogLoadTime(start, "Tiempo total del PreprocessMapData: ");
    return placed;
}

void C_Mapa::LogLoadTime(std::uint32_t start, const char* label) {
    char line[256];
    std::snprintf(line, sizeof line, "%s%u\n", label ? label : "", static_cast<unsigned>(timeGetTime() - start));
    DebugTrace(line);
    C_Log::GetInstancePtr()->LogNormal(LOG_OUT_FILE, "%s", line);
    char memory[96];
    std::snprintf(memory, sizeof memory, " 0 GetMaxAllocationMemoryBlock:%d Kbs\n", GetMaxAllocationMemoryBlock() / 1024);
    OutputDebugStringA(memory);
}

int C_Mapa::GetTreeCount() const { return m_trees ? static_cast<int>(m_trees->GetTreeCount()) : 0; }

void C_Mapa::Release() {
    ReleaseGrid();
    // The trees leave the forest before the field goes.
    m_trees.reset();
    if (m_ownedField && m_field == m_ownedField.get()) m_field = nullptr;
    m_ownedField.reset();
    m_info = T_MapInfo{};
}

float C_Mapa::GetTerrainHeight(float x, float z) const {
    // The scene's field goes with the scene: a field that is gone answers 0.
    if (!m_field || !IField::IsLiveField(m_field)) return 0.0f;
    // A bridge's deck stands above the ground under it.
    if (x >= 0.0f && z >= 0.0f)
        if (const CRTSBaseObject* bridge = GetCellBridge(static_cast<int>(x), static_cast<int>(z)))
            return bridge->GetDeckHeight();
    return m_field->GetHeight(vector2<float>{x, z});
}

// ---- The cell grid

float C_Mapa::GetWaterHeight() const {
    // The height the map set, not the level rebuilt through the scales, which may miss it by a
    // rounding step.
    return m_field && IField::IsLiveField(m_field) ? m_field->GetWaterHeight() : 0.0f;
}

bool C_Mapa::CreateCellGrid(int n, int m) {
    ReleaseGrid();
    if (n < 0 || m < 0 || n > kMaxGridSize || m > kMaxGridSize) {
        ZR_LOG(LOG_LEVEL_ERROR, "C_Mapa::CreateCellGrid", "Rejilla de %d x %d fuera de 0..%d", n, m, kMaxGridSize);
        return false;
    }
    try {
        m_cells.resize(static_cast<std::size_t>(n) * static_cast<std::size_t>(m));
    } catch (const std::bad_alloc&) {
        ReleaseGrid();
        ZR_LOG(LOG_LEVEL_ERROR, "C_Mapa::CreateCellGrid", "Sin memoria para la rejilla de %d x %d", n, m);
        return false;
    }
    m_sizeX = n;
    m_sizeZ = m;
    static std::uint32_t s_gridSerial = 0;
    m_gridSerial = ++s_gridSerial;
    m_highLevelSizeX = n / m_highLevelCellSize;
    m_highLevelSizeZ = m / m_highLevelCellSize;
    m_highLevelCells.assign(static_cast<std::size_t>(m_highLevelSizeZ),
                            std::vector<CRTSHighLevelMapCell>(static_cast<std::size_t>(m_highLevelSizeX)));
    const float water = GetWaterHeight();
    const float scale = m_field && IField::IsLiveField(m_field) && m_field->GetYScale() > 0.0f ? m_field->GetYScale()
                                                                                             : kHeightScale;
    for (int x = 0; x < n; ++x) {
        for (int z = 0; z < m; ++z) {
            T_MapCell& cell = m_cells[Index(x, z)];
            const float h = GetTerrainHeight(static_cast<float>(x) + 0.5f, static_cast<float>(z) + 0.5f) / scale;
            cell.height = static_cast<std::uint16_t>(std::clamp(h, 0.0f, 65535.0f));
            if (water > static_cast<float>(cell.height) * scale) cell.flags |= mapcell::kUnderWater;
        }
    }
    return true;
}

void C_Mapa::ReleaseGrid() {
    std::vector<T_MapCell>().swap(m_cells);
    std::vector<std::uint8_t>().swap(m_savedBlocked);
    m_setupOutline.clear();
    // The records name the armies of the battle that ends; the armies own the groups.
    m_setupFormations.clear();
    m_sizeX = 0;
    m_sizeZ = 0;
    for (auto& row : m_highLevelCells)
        for (CRTSHighLevelMapCell& cell : row) cell.Clear();
    m_highLevelCells.clear();
    m_highLevelSizeX = 0;
    m_highLevelSizeZ = 0;
}

float C_Mapa::GetCellHeight(int x, int z) const {
    const T_MapCell* cell = GetCell(x, z);
    if (!cell) return 0.0f;
    const float scale = m_field && IField::IsLiveField(m_field) && m_field->GetYScale() > 0.0f ? m_field->GetYScale()
                                                                                             : kHeightScale;
    return static_cast<float>(cell->height) * scale;
}

bool C_Mapa::IsUnderWater(int x, int z) const {
    const T_MapCell* cell = GetCell(x, z);
    return cell && cell->Has(mapcell::kUnderWater);
}
