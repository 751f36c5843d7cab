/*
 * Turns places on the globe into territories, and territories into palette colours. Level 0 id
 * tiles hold one-byte codes; a slot's territory list and the territories' colour codes turn a code
 * into an id. Angles or map texels lead to a slot and a local texel, then through a cached table;
 * the reverse path scans the tiles for a territory's box and centre. The look-up table depends on
 * the territory tables, and the raster on those and the level 0 tiles, so changing them has to
 * invalidate the caches. Tiles are loaded before the tables, whose fallback reads them.
 */
#include "Manager/Globe/MANGlobeTexturesManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "Comun/DataFile.h"
#include "Comun/Geometry.h"
#include "Platform/Image/ImageFile.h"
#include "Config/Config.h"
#include "Services/Log.h"

namespace {

constexpr const char* kSource = "Manager\\Globe\\MANGlobeTexturesManager";

// Must stay in ascending order, since IsWaterSlot uses a binary search, and must hold exactly
// kWaterSlotCount entries: a shorter list would be padded with zeros at the end, which breaks the
// order.
constexpr std::array<int, CMANGlobeTexturesManager::kWaterSlotCount> kWaterSlots = {
    0,   1,   2,   10,  20,  50,  62,  64,  65,  70,  71,  82,  83,  84,  86,  87,  92,
    103, 105, 106, 107, 108, 109, 114, 119, 120, 125, 126, 127, 128, 129, 130, 131, 135,
    136, 140, 141, 142, 147, 148, 149, 150, 151, 152, 155, 156, 157, 160, 161, 162, 163,
    168, 169, 170, 171, 172, 173, 177, 178, 179, 180, 181, 182, 183, 184, 185, 186, 187};

constexpr int kCodes = 256;

// Both ends are valid, so a table indexed by id needs kGlobeMaxTerritoryId + 1 entries. Id 0
// passes too, although the look-ups return 0 for no territory.
bool ValidId(int id) { return id >= 0 && id <= kGlobeMaxTerritoryId; }

// The colour channel c (0 blue, 8 green, 16 red) of a packed colour.
int Channel(std::uint32_t color, int shift) { return static_cast<int>((color >> shift) & 0xFFu); }

}  // namespace

const std::array<int, CMANGlobeTexturesManager::kWaterSlotCount>& CMANGlobeTexturesManager::GetWaterSlots() {
    return kWaterSlots;
}

bool CMANGlobeTexturesManager::IsWaterSlot(int slot) {
    return std::binary_search(kWaterSlots.begin(), kWaterSlots.end(), slot);
}

CMANGlobeTexturesManager::CMANGlobeTexturesManager() {
    Construct();
    Init();
}

// Allocates the tables and reads no files; tiles and territories can then be supplied through
// SetIdTile, SetColorCode and AddTerritoryToSlot.
CMANGlobeTexturesManager::CMANGlobeTexturesManager(NoInit) { Construct(); }

CMANGlobeTexturesManager::~CMANGlobeTexturesManager() { Release(); }

void CMANGlobeTexturesManager::Construct() {
    m_territoryData = std::make_unique<T_TerritoryTextureTable>();
    m_slotTerritories = std::make_unique<T_SlotTerritoriesTable>();
    m_borderColors.fill(0);
    m_fillColors.fill(0);
}

// Empties tiles, images and pictures and returns the colours to opaque white, the state Init gives
// them. The territory tables are kept.
void CMANGlobeTexturesManager::Release() {
    for (auto& level : m_idTiles)
        for (T_IdTile& tile : level) tile = T_IdTile{};
    for (auto& level : m_idImages)
        for (T_GlobeTileImage& image : level) image = T_GlobeTileImage{};
    ReleasePictures();
    m_borderColors.fill(0xFFFFFFFFu);
    m_fillColors.fill(0xFFFFFFFFu);
    m_rasterValid = false;
}

// The order matters: LoadGlobePictures clears the palettes, so LoadPalettes follows it, and
// LoadTables may have to list the territories from the id tiles, so those and the tile size come
// first. The log has to exist by now.
void CMANGlobeTexturesManager::Init() {
    C_Log* log = C_Log::GetInstancePtr();
    log->LogNormal(LOG_OUT_FILE, "                Cargando texturas del globo en memoria de sistema");
    LoadIdTiles();
    LoadGlobePictures();
    log->LogNormal(LOG_OUT_FILE, "                Cargando paletas de colores");
    LoadPalettes();
    m_borderColors.fill(0xFFFFFFFFu);
    m_fillColors.fill(0xFFFFFFFFu);
    log->LogNormal(LOG_OUT_FILE, "                Precalculando datos de territorios");
    UpdateTileSize();
    LoadTables();
}

// ---------------------------------------------------------------------------------------------
// Id tiles

int CMANGlobeTexturesManager::TextureFileLevel(int level, int quality, bool tests) {
    // Level 0, for example, reads file level 0 at quality 2, file level 1 at quality 3 and file
    // level 2 at quality 4.
    if (tests || quality == 4) return 2;
    if (quality == 3 && level == 0) return 1;
    return level;
}

int CMANGlobeTexturesManager::GetTextureFileLevel(int level) {
    const C_Config* config = C_Config::GetInstancePtr();
    return TextureFileLevel(level, config ? config->TEXTURE_QUALITY : 0, config && config->PRUEBAS);
}

// The id tiles in memory decide every territory look-up and the geometry tables computed from
// them, so each level reads its own files whatever the texture quality: a graphics setting must
// not move a border. Only a slot whose file is missing or unreadable takes a coarser one.
bool CMANGlobeTexturesManager::LoadIdTiles() {
    CDataFile file;
    file.SelectPack(kTexturePackSlot);  // a loose slot: selected even without a pack
    bool any = false;
    for (int level = 0; level < kLevels; ++level) {
        // Slots that fail wait for a second pass, after the whole level was tried. ReadIdTile
        // enlarges a coarser tile to the size of the level's own tiles, so one of those must be in
        // place first. Filling gaps on the way could let a coarse tile set the level's size, and
        // SetIdTile would then refuse the finer ones.
        std::vector<int> missing;
        for (int slot = 0; slot < kSlotCount; ++slot) {
            m_idTiles[level][slot] = T_IdTile{};
            if (ReadIdTile(file, slot, level, level)) any = true;
            else missing.push_back(slot);
        }
        int coarser = 0;
        std::string first;
        for (int slot : missing) {
            for (int fileLevel = level + 1; fileLevel < kLevels; ++fileLevel) {
                if (!ReadIdTile(file, slot, level, fileLevel)) continue;
                if (first.empty()) first = IdTileName(slot, fileLevel);
                ++coarser;
                any = true;
                break;
            }
        }
        if (coarser > 0) {
            ZR_LOG_SRC(LOG_LEVEL_ERROR, kSource, "CMANGlobeTexturesManager::LoadGlobeTextures",
                       "Texturas de territorios del nivel %d: %d huecos leidos de ficheros mas bastos (el primero %s)",
                       level, coarser, first.c_str());
        }
    }
    file.CloseIfOpen();
    return any;
}

std::string CMANGlobeTexturesManager::IdTileName(int slot, int fileLevel) {
    char name[kDataFileNameLength];
    std::snprintf(name, sizeof name, kIdTileName, slot, fileLevel);
    return name;
}

// level is where the tile is stored and fileLevel the file it comes from; they differ only in the
// second pass of LoadIdTiles. On false the slot is left as it was.
bool CMANGlobeTexturesManager::ReadIdTile(CDataFile& file, int slot, int level, int fileLevel) {
    const std::string name = IdTileName(slot, fileLevel);
    // A missing tile is no error (the slot draws no territories): asked first, so that the data
    // file does not log every one of them.
    if (!file.IsOpen() || !file.FileExists(name.c_str()) || !file.Open(name.c_str())) return false;
    const std::uint8_t* data = file.GetData();
    const std::int32_t size = file.GetSize();
    // An 8-bit luminance DDS holds the codes as they are: read in place, not decoded.
    Platform::ImageInfo info;
    const std::uint8_t* texels = nullptr;
    std::size_t texelBytes = 0;
    std::string detail;
    Platform::ImageResult result = Platform::ImageResult::InvalidCall;
    if (data && size > 0)
        result = Platform::GetImageInfoFromMemory(data, static_cast<std::size_t>(size), info, &detail);
    // Codes are identifiers, not shades: a lossy or converted picture could shift a value by one
    // and so name another territory. That is why no other format is accepted.
    if (result == Platform::ImageResult::Ok &&
        (info.fileFormat != Platform::ImageFileFormat::Dds || info.format != Platform::ImageFormat::L8 ||
         info.resourceType != Platform::ImageResourceType::Texture)) {
        result = Platform::ImageResult::Unsupported;
        detail = "not an 8-bit luminance DDS texture";
    }
    if (result == Platform::ImageResult::Ok)
        result = Platform::GetDdsTopLevelTexels(data, static_cast<std::size_t>(size), info, &texels, &texelBytes, &detail);
    if (result != Platform::ImageResult::Ok) {
        ZR_LOG_SRC(LOG_LEVEL_ERROR, kSource, "CMANGlobeTexturesManager::LoadGlobeTextures",
                   "Textura de territorios no valida %s: %s", name.c_str(), detail.c_str());
        return false;
    }
    int width = static_cast<int>(info.width);
    int height = static_cast<int>(info.height);
    const std::uint8_t* codes = texels;
    std::vector<std::uint8_t> wide;
    if (fileLevel != level) {
        // A coarser tile stands in at the level's own size, each texel repeated, when the level
        // already has one and the sizes divide: the slot's look-ups then land where the finer
        // tiles of its neighbours expect them.
        for (const T_IdTile& other : m_idTiles[level]) {
            if (other.width == 0) continue;
            // Level tiles of 512 and a coarse one of 256 give a factor of 2, so texel (5, 3) of
            // the enlarged tile copies (2, 1). If the sizes do not divide exactly, the tile goes
            // on at its own size and SetIdTile refuses it for not matching.
            const int factor = other.width / width;
            if (factor > 1 && other.width == width * factor && other.height == height * factor) {
                wide.resize(static_cast<std::size_t>(other.width) * other.height);
                for (int y = 0; y < other.height; ++y)
                    for (int x = 0; x < other.width; ++x)
                        wide[static_cast<std::size_t>(y) * other.width + x] =
                            codes[static_cast<std::size_t>(y / factor) * width + x / factor];
                // codes now points into wide, which therefore has to live until SetIdTile has
                // copied the texels.
                codes = wide.data();
                width = other.width;
                height = other.height;
            }
            break;
        }
    }
    return SetIdTile(slot, level, width, height, codes);
}

// codes must hold width times height bytes without row padding; they are copied. The checks come
// before the first write, so a refused tile leaves the slot unchanged.
bool CMANGlobeTexturesManager::SetIdTile(int slot, int level, int width, int height, const std::uint8_t* codes) {
    if (slot < 0 || slot >= kSlotCount || level < 0 || level >= kLevels || width <= 0 || height <= 0 || !codes ||
        width > static_cast<int>(Platform::kImageMaxSide) || height > static_cast<int>(Platform::kImageMaxSide)) {
        ZR_LOG_SRC(LOG_LEVEL_ERROR, kSource, "CMANGlobeTexturesManager::SetIdTile",
                   "Textura de territorios rechazada: hueco %d, nivel %d, %d x %d", slot, level, width, height);
        return false;
    }
    // Every tile of a level shares one size: a different one would misplace every look-up.
    for (const T_IdTile& other : m_idTiles[level]) {
        // The slot's own old tile is not compared, so the sole tile of a level may be replaced by
        // one of another size.
        if (&other == &m_idTiles[level][slot] || other.width == 0) continue;
        if (other.width != width || other.height != height) {
            ZR_LOG_SRC(LOG_LEVEL_ERROR, kSource, "CMANGlobeTexturesManager::SetIdTile",
                       "Textura de territorios rechazada: hueco %d, nivel %d, %d x %d en vez de %d x %d", slot, level,
                       width, height, other.width, other.height);
            return false;
        }
        break;
    }
    T_GlobeTileImage& image = m_idImages[level][slot];
    image.format = T_GlobeTileImage::kL8;
    image.width = width;
    image.height = height;
    image.pitch = width;
    image.bytes.assign(codes, codes + static_cast<std::size_t>(width) * height);
    T_IdTile& tile = m_idTiles[level][slot];
    tile.width = width;
    tile.height = height;
    tile.codes = image.bytes;
    if (level == 0) {
        UpdateTileSize();
        m_rasterValid = false;
    }
    return true;
}

const CMANGlobeTexturesManager::T_IdTile* CMANGlobeTexturesManager::GetIdTile(int slot, int level) const {
    if (slot < 0 || slot >= kSlotCount || level < 0 || level >= kLevels) return nullptr;
    const T_IdTile& tile = m_idTiles[level][slot];
    return tile.width > 0 ? &tile : nullptr;
}

void CMANGlobeTexturesManager::UpdateTileSize() {
    m_tileWidth = m_tileHeight = m_mapWidth = m_mapHeight = 0;
    for (const T_IdTile& tile : m_idTiles[0]) {
        if (tile.width == 0) continue;
        m_tileWidth = tile.width;
        m_tileHeight = tile.height;
        break;
    }
    m_mapWidth = kSlotColumns * m_tileWidth;
    // The last row of slots counts for half its height. With 21 columns and 11 rows of 512-texel
    // square tiles the map is 10752 by 5376, two to one like the 2π by π of angles laid over it.
    // Without tiles both sides are 0, which AnglesToGlobalTexel takes as no map.
    m_mapHeight = kSlotRows * m_tileHeight - m_tileHeight / 2;
    m_rasterValid = false;
}

// ---------------------------------------------------------------------------------------------
// Tables

void CMANGlobeTexturesManager::LoadTables() {
    m_idLoader.SetTables(m_territoryData.get(), m_slotTerritories.get());
    m_colorCodesLoader.SetTable(m_territoryData.get());

    const auto canOpen = [](const char* name) {
        CDataFile file;
        file.SelectPack(CXMLParser::kTablesSlot);
        const bool ok = file.IsOpen() && file.Open(name);
        file.CloseIfOpen();
        return ok;
    };

    if (canOpen(CTerritIdColorCodesLoader::kFileName)) {
        m_colorCodesLoader.Load();
    } else {
        C_Log::GetInstancePtr()->Log(LOG_OUT_FILE, LOG_LEVEL_NORMAL, kSource, __LINE__, "CMANGlobeTexturesManager::Init",
                                     "__Error en la carga de TerritIdColorCode.xml");
    }
    if (canOpen(CTerritIdLoader::kFileName)) {
        m_idLoader.Load();
    } else if (ComputeTextureTerritoryIds(nullptr)) {
        // The table ships with the world; the data tree is never written at run time.
        ZR_LOG_SRC(LOG_LEVEL_ERROR, kSource, "CMANGlobeTexturesManager::Init",
                   "Falta %s: territorios por textura calculados en memoria", CTerritIdLoader::kFileName);
    }
    m_colorsLoader.Clear();
    m_colorsLoader.XmlParseFile(CTerritColorsLoader::kFileName, 0);
    // The codes and slot lists may have changed, so both caches built from them are dropped and
    // the next query rebuilds them.
    m_lookupValid = false;
    m_rasterValid = false;
}

// Takes each code found in a level 0 tile as the id of a territory and adds slot and territory to
// each other's lists, after whatever they already hold. With a null path the result stays in
// memory; otherwise it is also saved, and the outcome of the save is returned.
bool CMANGlobeTexturesManager::ComputeTextureTerritoryIds(const char* path) {
    if (m_tileWidth == 0) {
        // Without tiles there is nothing to list; an empty table written now would be read as
        // the truth by every later start.
        ZR_LOG_SRC(LOG_LEVEL_ERROR, kSource, "CMANGlobeTexturesManager::ComputeTextureTerritoryIds",
                   "Sin texturas de territorios: no se escribe %s", path ? path : CTerritIdLoader::kFileName);
        return false;
    }
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const T_IdTile& tile = m_idTiles[0][slot];
        if (tile.width == 0) continue;
        bool present[kCodes] = {};
        for (std::uint8_t code : tile.codes) present[code] = true;
        // Code 0 is skipped, as an id of 0 is what the look-ups return for no territory.
        for (int code = 1; code < kCodes; ++code) {
            if (!present[code]) continue;
            T_TerritoryTextureData& entry = (*m_territoryData)[static_cast<std::size_t>(code)];
            entry.colorCode = code;
            entry.slots.push_back(slot);
            (*m_slotTerritories)[static_cast<std::size_t>(slot)].push_back(code);
        }
    }
    m_lookupValid = false;
    m_rasterValid = false;
    if (!path) return true;
    // Set again because LoadTables, which also does this, may not have run on a manager built with
    // NoInit.
    m_idLoader.SetTables(m_territoryData.get(), m_slotTerritories.get());
    return m_idLoader.Save(path);
}

void CMANGlobeTexturesManager::SetColorCode(int id, std::int32_t code) {
    if (!ValidId(id)) return;
    (*m_territoryData)[static_cast<std::size_t>(id)].colorCode = code;
    TablesChanged();
    m_rasterValid = false;
}

// Both directions are kept: look-ups and palettes go from a slot to its ids, the centre search
// from an id to its slots. The order of calls counts, because BuildLookup lets the first territory
// with a code answer for it.
void CMANGlobeTexturesManager::AddTerritoryToSlot(int slot, int id) {
    if (slot < 0 || slot >= kSlotCount || !ValidId(id)) return;
    (*m_slotTerritories)[static_cast<std::size_t>(slot)].push_back(id);
    (*m_territoryData)[static_cast<std::size_t>(id)].slots.push_back(slot);
    TablesChanged();
    m_rasterValid = false;
}

// ---------------------------------------------------------------------------------------------
// Colour tables

void CMANGlobeTexturesManager::SetFillColor(int id, std::uint32_t color) {
    // Changes the table only; the colour reaches the renderer when UpdatePalettes next builds a
    // slot's palettes. Neither cache holds colours, so none is dropped.
    if (ValidId(id)) m_fillColors[static_cast<std::size_t>(id)] = color;
}

void CMANGlobeTexturesManager::SetBorderColor(int id, std::uint32_t color) {
    if (ValidId(id)) m_borderColors[static_cast<std::size_t>(id)] = color;
}

void CMANGlobeTexturesManager::SetBorderColorIndex(int id, std::int32_t index) {
    SetBorderColor(id, m_colorsLoader.GetColor(index));
}

// Mixes red, green and blue of two colours of the list and makes the result opaque, whatever alpha
// they had. t = 0 gives the first colour and t = 1 the second.
void CMANGlobeTexturesManager::BlendBorderColor(int id, std::int32_t fromIndex, float t, std::int32_t toIndex) {
    const std::uint32_t from = m_colorsLoader.GetColor(fromIndex);
    const std::uint32_t to = m_colorsLoader.GetColor(toIndex);
    std::uint32_t color = 0xFF000000u;
    for (int shift : {16, 8, 0}) {
        const int a = Channel(from, shift);
        const int b = Channel(to, shift);
        // The cast drops the fraction towards zero: from 200 to 101 at t = 0.25 the step is
        // -24.75, taken as -24, which gives 176.
        const int value = a + static_cast<int>(static_cast<float>(b - a) * t);
        color |= static_cast<std::uint32_t>(value & 0xFF) << shift;
    }
    SetBorderColor(id, color);
}

// Both arrays are cleared even when the slot is refused. Codes without a territory in the slot
// keep 0, which has zero alpha as well as zero colour.
bool CMANGlobeTexturesManager::BuildSlotPalettes(int slot, std::uint32_t border[256], std::uint32_t fill[256]) const {
    std::fill(border, border + kCodes, 0u);
    std::fill(fill, fill + kCodes, 0u);
    if (slot < 0 || slot >= kSlotCount) return false;
    for (std::int32_t id : (*m_slotTerritories)[static_cast<std::size_t>(slot)]) {
        if (!ValidId(id)) continue;
        const int code = (*m_territoryData)[static_cast<std::size_t>(id)].colorCode & 0xFF;
        border[code] = m_borderColors[static_cast<std::size_t>(id)];
        fill[code] = m_fillColors[static_cast<std::size_t>(id)];
    }
    return true;
}

std::uint32_t CMANGlobeTexturesManager::GetFillColor(int id) const {
    return ValidId(id) ? m_fillColors[static_cast<std::size_t>(id)] : 0u;
}

std::uint32_t CMANGlobeTexturesManager::GetBorderColor(int id) const {
    return ValidId(id) ? m_borderColors[static_cast<std::size_t>(id)] : 0u;
}

// ---------------------------------------------------------------------------------------------
// Look-ups

void CMANGlobeTexturesManager::BuildLookup() const {
    // One flat row of 256 ids per slot: code 7 of slot 3 is entry 3 * 256 + 7 = 775. Entries start
    // at 0, the answer for a code that the slot's list does not claim.
    m_codeLookup.assign(static_cast<std::size_t>(kSlotCount) * kCodes, 0);
    for (int slot = 0; slot < kSlotCount; ++slot) {
        bool taken[kCodes] = {};
        for (std::int32_t id : (*m_slotTerritories)[static_cast<std::size_t>(slot)]) {
            if (!ValidId(id)) continue;
            const int code = (*m_territoryData)[static_cast<std::size_t>(id)].colorCode & 0xFF;
            // The first territory of the list with the code answers for it.
            if (taken[code]) continue;
            taken[code] = true;
            m_codeLookup[static_cast<std::size_t>(slot) * kCodes + code] = static_cast<std::uint16_t>(id);
        }
    }
    m_lookupValid = true;
}

// The slot is not checked here; the caller has already tested it against kSlotCount.
int CMANGlobeTexturesManager::LookupCode(int slot, std::uint8_t code) const {
    if (!m_lookupValid) BuildLookup();
    return m_codeLookup[static_cast<std::size_t>(slot) * kCodes + code];
}

// x has to be below the map width, since a column past the last would count as the start of the
// next row. With 21 columns of 512-texel tiles, (1100, 600) is column 2 of row 1, so slot 23 and
// local texel (76, 88). On -1 the outputs are untouched.
int CMANGlobeTexturesManager::GlobalTexelToSlot(int x, int y, int* localX, int* localY) const {
    if (m_tileWidth <= 0 || m_tileHeight <= 0 || x < 0 || y < 0) return -1;
    const int column = x / m_tileWidth;
    const int row = y / m_tileHeight;
    const int slot = row * kSlotColumns + column;
    if (slot < 0 || slot >= kSlotCount) return -1;
    if (localX) *localX = x - column * m_tileWidth;
    if (localY) *localY = y - row * m_tileHeight;
    return slot;
}

// u runs from 0 to 2π across the map and v from 0 to π down it. On false, x and y are left alone.
bool CMANGlobeTexturesManager::AnglesToGlobalTexel(float u, float v, int* x, int* y) const {
    if (m_mapWidth <= 0 || m_mapHeight <= 0) return false;
    const float fx = static_cast<float>(m_mapWidth) * u / geometry::TWO_PI;
    const float fy = static_cast<float>(m_mapHeight) * v / geometry::PI;
    // Written as a negated test so that NaN fails it too; the limit also keeps the casts to int
    // below in range.
    if (!(std::fabs(fx) < 1.0e9f && std::fabs(fy) < 1.0e9f)) return false;
    // u = 2π (a heading of 0 seen from the other side) would be column 21, the next row's first
    // slot: the column wraps round the map and the row stays on it.
    int column = static_cast<int>(std::floor(fx)) % m_mapWidth;
    // The remainder keeps its sign in C++: on a map 10752 wide, column -1 stays -1 and becomes
    // 10751 here.
    if (column < 0) column += m_mapWidth;
    // v = π lands one past the last row and is clamped onto it, since the map does not wrap over
    // the poles.
    const int row = std::clamp(static_cast<int>(fy), 0, m_mapHeight - 1);
    if (x) *x = column;
    if (y) *y = row;
    return true;
}

int CMANGlobeTexturesManager::GetSlotAtAngles(float u, float v) const {
    int x = 0;
    int y = 0;
    if (!AnglesToGlobalTexel(u, v, &x, &y)) return -1;
    return GlobalTexelToSlot(x, y, nullptr, nullptr);
}

// Returns 0 alike for a missing tile, a texel off the tile and a code without a territory, so the
// caller cannot tell these apart.
int CMANGlobeTexturesManager::GetTerritoryAtSlotTexel(int slot, int x, int y) const {
    if (slot < 0 || slot >= kSlotCount) return 0;
    const T_IdTile& tile = m_idTiles[0][slot];
    if (tile.width == 0 || x < 0 || y < 0 || x >= tile.width || y >= tile.height) return 0;
    return LookupCode(slot, tile.At(x, y));
}

int CMANGlobeTexturesManager::GetTerritoryAtGlobalTexel(int x, int y) const {
    int localX = 0;
    int localY = 0;
    const int slot = GlobalTexelToSlot(x, y, &localX, &localY);
    if (slot < 0) return 0;
    return GetTerritoryAtSlotTexel(slot, localX, localY);
}

int CMANGlobeTexturesManager::GetTerritoryAtAngles(float u, float v) const {
    int x = 0;
    int y = 0;
    if (!AnglesToGlobalTexel(u, v, &x, &y)) return 0;
    return GetTerritoryAtGlobalTexel(x, y);
}

// Stricter than GetTerritoryAtGlobalTexel: x must lie on the map, so it cannot run on into the
// next row, and y must stay above the cut-off half of the last row.
int CMANGlobeTexturesManager::GetTerritoryAtCell(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_mapWidth || y >= m_mapHeight) return 0;
    return GetTerritoryAtGlobalTexel(x, y);
}

bool CMANGlobeTexturesManager::GetTerritoryBoundsInSlot(int id, int slot, int* minX, int* minY, int* maxX,
                                                        int* maxY) const {
    // The box starts inverted, so the first match sets all its sides. With 512-texel tiles and no
    // match it stays at 512 for the minimum and 0 for the maximum, and the function returns false.
    // Bounds are inclusive and local to the slot.
    int loX = m_tileWidth;
    int loY = m_tileHeight;
    int hiX = 0;
    int hiY = 0;
    if (ValidId(id) && slot >= 0 && slot < kSlotCount && m_idTiles[0][slot].width > 0) {
        const T_IdTile& tile = m_idTiles[0][slot];
        const std::uint8_t code = static_cast<std::uint8_t>((*m_territoryData)[static_cast<std::size_t>(id)].colorCode & 0xFF);
        for (int y = 0; y < tile.height; ++y) {
            const std::uint8_t* row = tile.codes.data() + static_cast<std::size_t>(y) * tile.width;
            for (int x = 0; x < tile.width; ++x) {
                if (row[x] != code) continue;
                loX = std::min(loX, x);
                hiX = std::max(hiX, x);
                loY = std::min(loY, y);
                hiY = std::max(hiY, y);
            }
        }
    }
    if (minX) *minX = loX;
    if (minY) *minY = loY;
    if (maxX) *maxX = hiX;
    if (maxY) *maxY = hiY;
    return hiX >= loX && hiY >= loY;
}

// Looks only in the slot that holds the start texel, even when the territory is nearer in the next
// slot. The start and the result are both in map texels.
bool CMANGlobeTexturesManager::FindTerritoryTexel(int id, int startX, int startY, int* foundX, int* foundY) const {
    int sx = 0;
    int sy = 0;
    const int slot = GlobalTexelToSlot(startX, startY, &sx, &sy);
    if (slot < 0 || !ValidId(id)) return false;
    const T_IdTile& tile = m_idTiles[0][slot];
    if (tile.width == 0) return false;
    const std::uint8_t code = static_cast<std::uint8_t>((*m_territoryData)[static_cast<std::size_t>(id)].colorCode & 0xFF);
    const int column = slot % kSlotColumns;
    const int row = slot / kSlotColumns;
    const auto test = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= tile.width || y >= tile.height || tile.At(x, y) != code) return false;
        if (foundX) *foundX = x + column * m_tileWidth;
        if (foundY) *foundY = y + row * m_tileHeight;
        return true;
    };
    if (test(sx, sy)) return true;
    for (int r = 1;; ++r) {
        // Ends the search once all four sides of the square lie outside the tile; without it, a
        // territory absent from this slot would keep the loop running for ever.
        if (sx - r < 0 && sy - r < 0 && sx + r >= m_tileWidth && sy + r >= m_tileHeight) return false;
        for (int x = sx - r; x <= sx + r - 1; ++x)
            if (test(x, sy - r)) return true;
        for (int x = sx - r; x <= sx + r - 1; ++x)
            if (test(x, sy + r)) return true;
        for (int y = sy - r; y <= sy + r - 1; ++y)
            if (test(sx - r, y)) return true;
        for (int y = sy - r; y <= sy + r - 1; ++y)
            if (test(sx + r, y)) return true;
    }
}

// Joins the territory's boxes from its slots and takes the middle or, if that belongs to something
// else, a texel of the territory in the same slot. u and v are set to 0 first, so they hold 0
// after a failure.
bool CMANGlobeTexturesManager::GetTerritoryCenterAngles(int id, float* u, float* v) const {
    if (u) *u = 0.0f;
    if (v) *v = 0.0f;
    if (!ValidId(id) || m_mapWidth <= 0 || m_mapHeight <= 0) return false;
    struct Box {
        int minX, minY, maxX, maxY;
    };
    std::vector<Box> boxes;
    for (std::int32_t slot : (*m_territoryData)[static_cast<std::size_t>(id)].slots) {
        Box box{};
        if (!GetTerritoryBoundsInSlot(id, slot, &box.minX, &box.minY, &box.maxX, &box.maxY)) continue;
        // A box of a single texel is left out.
        if (box.minX == box.maxX && box.minY == box.maxY) continue;
        const int offsetX = (slot % kSlotColumns) * m_tileWidth;
        const int offsetY = (slot / kSlotColumns) * m_tileHeight;
        boxes.push_back({box.minX + offsetX, box.minY + offsetY, box.maxX + offsetX, box.maxY + offsetY});
    }
    int minX = 1000000;
    int minY = 1000000;
    int maxX = -1000000;
    int maxY = -1000000;
    const auto enclose = [&]() {
        minX = minY = 1000000;
        maxX = maxY = -1000000;
        for (const Box& box : boxes) {
            minX = std::min(minX, box.minX);
            minY = std::min(minY, box.minY);
            maxX = std::max(maxX, box.maxX);
            maxY = std::max(maxY, box.maxY);
        }
    };
    enclose();
    // Without boxes the extremes still hold their start values, so the difference is negative and
    // the search ends here.
    if (maxX - minX <= 0) return false;
    if (maxX - minX >= m_mapWidth - 2) {
        // Across the left/right seam: the boxes at the left edge move one map width right.
        bool narrowed = false;
        // Moves one more slot column per turn; a moved box starts at or beyond the map width, so
        // it is not moved twice. On a map 10752 wide with 512-texel tiles, boxes 0 to 100 and
        // 10700 to 10751 span 10751. Moving the first to 10752 to 10852 cuts that to 152, and the
        // middle, 10776, is wrapped below to 24.
        for (int n = 1; n <= 20 && !narrowed; ++n) {
            for (Box& box : boxes) {
                if (box.minX < n * m_tileWidth) {
                    box.minX += m_mapWidth;
                    box.maxX += m_mapWidth;
                }
            }
            enclose();
            // Narrowed only once below the bound that found the seam: a territory reaching over
            // more slot columns left of the seam is still nearly as wide as the map after the
            // first column moved, and its centre would land in the middle of the map.
            narrowed = maxX - minX < m_mapWidth - 2;
        }
        if (!narrowed) return false;
    }
    int cx = minX + (maxX - minX) / 2;
    const int cy = minY + (maxY - minY) / 2;
    if (cx >= m_mapWidth) cx -= m_mapWidth;
    int fx = cx;
    int fy = cy;
    // The middle of the box can fall outside the territory, for a crescent or a group of islands.
    // The search then has to find a texel of it in the slot of that middle, or the function fails.
    if (GetTerritoryAtGlobalTexel(cx, cy) != id && !FindTerritoryTexel(id, cx, cy, &fx, &fy)) return false;
    // The tiles of the last row reach below the map's half-height cut, so a texel found there is
    // refused.
    if (fx < 0 || fy < 0 || fx >= m_mapWidth || fy >= m_mapHeight) return false;
    // Reverses the scaling of AnglesToGlobalTexel and gives the texel's left and top edge, not its
    // middle.
    if (u) *u = static_cast<float>(fx) * geometry::TWO_PI / static_cast<float>(m_mapWidth);
    if (v) *v = static_cast<float>(fy) * geometry::PI / static_cast<float>(m_mapHeight);
    return true;
}

// Translates the level 0 tiles into one grid of territory ids and keeps it while both flags hold.
// The reference leads to that cached grid, so its contents change when a later call rebuilds it.
const CTerritoryRaster& CMANGlobeTexturesManager::GetTerritoryRaster() const {
    if (m_rasterValid && m_lookupValid) return m_raster;
    if (!m_lookupValid) BuildLookup();
    m_raster.Resize(m_mapWidth, m_mapHeight);
    std::uint16_t* cells = m_raster.Cells();
    for (int slot = 0; slot < kSlotCount && m_mapWidth > 0; ++slot) {
        const T_IdTile& tile = m_idTiles[0][slot];
        if (tile.width == 0) continue;
        const std::uint16_t* lookup = m_codeLookup.data() + static_cast<std::size_t>(slot) * kCodes;
        const int x0 = (slot % kSlotColumns) * m_tileWidth;
        const int y0 = (slot / kSlotColumns) * m_tileHeight;
        // The last row of slots is cut to the map height: with 512-texel tiles it starts at row
        // 5120 of 5376, so 256 of its rows are copied and the writes stay inside the grid.
        const int rows = std::min(tile.height, m_mapHeight - y0);
        for (int y = 0; y < rows; ++y) {
            const std::uint8_t* in = tile.codes.data() + static_cast<std::size_t>(y) * tile.width;
            std::uint16_t* out = cells + static_cast<std::size_t>(y0 + y) * m_mapWidth + x0;
            for (int x = 0; x < tile.width; ++x) out[x] = lookup[in[x]];
        }
    }
    m_rasterValid = true;
    return m_raster;
}
