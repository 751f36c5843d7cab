// The data side of the campaign globe's textures: the territory-id tiles read into memory, the
// ground, border and water pictures and the two palettes in system memory, the tables that tie
// territories to texture slots and colour codes, the two per-territory colour tables and the
// look-ups from globe angles and texels to territories. The GPU tiles and the drawing come with
// the globe renderer, which copies the pictures and reads the colour tables from here.
//
// The pictures ("suelo%03d_%d.dds" ground, DXT5 or any colour format; "front%03d_%d.dds" border
// intensity, 8-bit; "water_%d.dds"; "PaletaTerritorios.dds" and "PaletaFronterasTerritorios.dds",
// 256 x 1 A8R8G8B8) are read at the file levels the texture quality and the test switch choose;
// the water slots never read a ground picture and show the level's water, as does a land slot
// whose ground picture is missing or unreadable.
//
// Id tile files, "MAN\Textures\Globe\territ%03d_%d.dds" (slot, level), read through the data-file
// manager with pack slot 37: an uncompressed DDS of one byte per texel, the colour code of the
// territory that owns the texel. Header as read (little-endian 32-bit fields after the magic):
//   magic "DDS ", size 124, flags CAPS|HEIGHT|WIDTH|PITCH|PIXELFORMAT (0x100F; MIPMAPCOUNT 0x20000
//   may be added), height, width, pitch = width, depth 0, mip count 0 or 1 (more levels are
//   allowed and ignored), 11 reserved zeros; pixel format: size 32, flags LUMINANCE (0x20000),
//   fourCC 0, bit count 8, masks R 0xFF, G 0, B 0, A 0; caps TEXTURE (0x1000), caps2 0, 3 zeros.
//   Then width x height bytes, rows top to bottom, no padding. Any format other than this 8-bit
//   luminance (L8) is refused with a log line and the tile counts as missing.
// Level-0 tiles are 256 x 256 as shipped; all tiles of a level must share the size of the first
// one loaded. Each level in memory reads its own files ("_0" for level 0, the look-ups' and the
// geometry's) whatever the texture quality; a slot whose file is missing takes the next coarser
// one, widened to the level's size, with a log line. In the last slot row only the upper half lies on the map; its lower half
// should be 0.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Manager/Globe/TerritoryMap.h"
#include "Manager/Tables/TerritColorTables.h"
#include "Services/Singleton.h"

class CDataFile;

// One system-memory picture of the globe: a tile, a water texture or a palette. Rows are pitch
// bytes apart; DXT rows are rows of 4x4 blocks.
struct T_GlobeTileImage {
    enum Format { kDxt1, kDxt5, kL8, kA8R8G8B8 };
    Format format = kA8R8G8B8;
    int width = 0;
    int height = 0;
    int pitch = 0;
    std::vector<std::uint8_t> bytes;
};

// Receives a slot's palettes just before the slot is drawn.
class IGlobePaletteTarget {
public:
    virtual ~IGlobePaletteTarget() = default;
    virtual void WritePalettes(int slot, const std::uint32_t border[256], const std::uint32_t fill[256]) = 0;
};

class CMANGlobeTexturesManager : public ISingleton<CMANGlobeTexturesManager>, public ITerritoryMap {
public:
    static constexpr int kSlotColumns = 21;
    static constexpr int kSlotRows = 11;
    static constexpr int kSlotCount = kSlotColumns * kSlotRows;  // 231
    static constexpr int kLevels = 3;
    static constexpr int kWaterSlotCount = 68;
    static constexpr const char* kIdTileName = "MAN\\Textures\\Globe\\territ%03d_%d.dds";
    static constexpr int kTexturePackSlot = 37;

    // An id tile in memory: width x height colour codes, rows top to bottom. The codes are the
    // bytes of the slot's id image (one copy for the look-ups and the video copy).
    struct T_IdTile {
        int width = 0;
        int height = 0;
        std::span<const std::uint8_t> codes;
        std::uint8_t At(int x, int y) const { return codes[static_cast<std::size_t>(y) * width + x]; }
    };

    struct NoInit {};

    // Builds the tables and runs Init (the tiles and tables of the data folder).
    CMANGlobeTexturesManager();
    // Builds the empty tables without reading anything: for a caller that gives the tiles and
    // tables itself (the world generator, tests).
    explicit CMANGlobeTexturesManager(NoInit);
    ~CMANGlobeTexturesManager() override;
    CMANGlobeTexturesManager(const CMANGlobeTexturesManager&) = delete;
    CMANGlobeTexturesManager& operator=(const CMANGlobeTexturesManager&) = delete;

    // Reads the id tiles and the three colour tables (see the .cpp for the order).
    void Init();
    // Drops the tiles and sets both colour tables to -1.
    void Release();

    // The file level the renderer streams for detail level j (0 finest): 2 everywhere with the
    // test switch or quality 4, 1 for level 0 at quality 3, j otherwise. Graphics only: the id
    // tiles in memory always read each level's own files (see LoadIdTiles).
    static int TextureFileLevel(int level, int quality, bool tests);
    // The same for the configuration's TEXTURE_QUALITY and PRUEBAS.
    static int GetTextureFileLevel(int level);

    // The water slots, ascending.
    static const std::array<int, kWaterSlotCount>& GetWaterSlots();
    static bool IsWaterSlot(int slot);

    // Tiles given from memory. The size of the first level-0 tile given (in slot order, whatever
    // the call order) fixes tileWidth / tileHeight; a level-0 tile of another size is refused.
    // codes holds width x height bytes. False, with a log line, for a bad slot, level or size.
    bool SetIdTile(int slot, int level, int width, int height, const std::uint8_t* codes);
    const T_IdTile* GetIdTile(int slot, int level = 0) const;

    // Slot lists from the level-0 tiles when no TextureTerritIds.xml exists: every code c
    // present in a slot makes territory c present there with colour code c (tiles whose codes
    // are territory ids). Writes the table to path unless path is null; false when no tile is
    // loaded (nothing is computed or written then) or the write fails.
    bool ComputeTextureTerritoryIds(const char* path = CTerritIdLoader::kFileName);

    // The tables the loaders fill.
    T_TerritoryTextureTable& GetTerritoryData() { return *m_territoryData; }
    const T_TerritoryTextureTable& GetTerritoryData() const { return *m_territoryData; }
    T_SlotTerritoriesTable& GetSlotTerritories() { return *m_slotTerritories; }
    const T_SlotTerritoriesTable& GetSlotTerritories() const { return *m_slotTerritories; }
    CTerritColorsLoader& GetColorsLoader() { return m_colorsLoader; }
    const CTerritColorsLoader& GetColorsLoader() const { return m_colorsLoader; }
    // Changes the tables directly (tests, the world generator): the slot and the territory lists
    // both gain the entry; the look-up cache is rebuilt on the next look-up.
    void SetColorCode(int id, std::int32_t code);
    void AddTerritoryToSlot(int slot, int id);
    // After changing the tables through GetTerritoryData / GetSlotTerritories.
    void TablesChanged() { m_lookupValid = false; }

    // Colour tables, territory id 0..600; other ids are ignored.
    void SetFillColor(int id, std::uint32_t color);
    void SetBorderColor(int id, std::uint32_t color);
    void SetBorderColorIndex(int id, std::int32_t index);
    // Each of red, green, blue = from + trunc((to − from) × t) of the colours at the two indexes;
    // alpha 255.
    void BlendBorderColor(int id, std::int32_t fromIndex, float t, std::int32_t toIndex);
    // The 256-entry border and fill palettes of a slot, indexed by colour code: each territory of
    // the slot's list writes its colours at its code (a later territory with the same code wins),
    // every other entry is 0. The renderer copies them into its palette textures before it draws
    // the slot. False, with both cleared, for a slot off the grid.
    bool BuildSlotPalettes(int slot, std::uint32_t border[256], std::uint32_t fill[256]) const;

    // ---- System-memory tile pictures the globe renderer copies into its video-memory slots.
    // Levels 0 (finest) .. 2; slot 0..230. Null when there is none.
    // A slot without a ground picture (a water slot, or its file missing) gets the level's water
    // picture; IsWaterGround tells them apart.
    const T_GlobeTileImage* GetGroundTile(int level, int slot) const;
    bool IsWaterGround(int level, int slot) const;
    // The id tile as a one-byte-per-texel picture (the colour codes).
    const T_GlobeTileImage* GetIdTileImage(int level, int slot) const;
    const T_GlobeTileImage* GetBorderTile(int level, int slot) const;
    const T_GlobeTileImage* GetWaterTexture(int level) const;
    // The palettes as loaded (256 x 1, A8R8G8B8), before any slot was written into them.
    const T_GlobeTileImage* GetPaletteImage(bool border) const;
    // Where UpdatePalettes writes a slot's two 256-entry tables: the renderer's palette textures.
    // Not owned; null (the default) skips the write.
    void SetPaletteTarget(IGlobePaletteTarget* target) { m_paletteTarget = target; }
    IGlobePaletteTarget* GetPaletteTarget() const { return m_paletteTarget; }
    // Hands one slot's palettes (border colours, fill colours by the slot's codes) to the target,
    // which keeps what it already holds.
    void UpdatePalettes(int slot);
    std::uint32_t GetFillColor(int id) const;
    std::uint32_t GetBorderColor(int id) const;
    const std::uint32_t* GetFillColors() const { return m_fillColors.data(); }
    const std::uint32_t* GetBorderColors() const { return m_borderColors.data(); }

    int GetTileWidth() const { return m_tileWidth; }
    int GetTileHeight() const { return m_tileHeight; }
    int GetMapWidth() const override { return m_mapWidth; }
    int GetMapHeight() const override { return m_mapHeight; }

    // Global texel to slot and slot-local texel; -1 for a texel off the slot grid.
    int GlobalTexelToSlot(int x, int y, int* localX, int* localY) const;
    // The global texel at globe angles: x = trunc(mapWidth·u/2π) wrapped around the map (u = 2π
    // and u < 0 come back to the first columns), y = trunc(mapHeight·v/π) held inside the map
    // (v = π is the last row). False for an empty map or an angle that is not a number.
    bool AnglesToGlobalTexel(float u, float v, int* x, int* y) const;
    // The slot of that texel; -1 for an empty map or an angle that is not a number.
    int GetSlotAtAngles(float u, float v) const;
    // The first territory of the slot's list whose code is the texel's; 0 when none, for a slot
    // without a level-0 tile, or a texel outside the tile.
    int GetTerritoryAtSlotTexel(int slot, int x, int y) const;
    int GetTerritoryAtGlobalTexel(int x, int y) const;
    int GetTerritoryAtAngles(float u, float v) const;
    // ITerritoryMap: the global texels of the map.
    int GetTerritoryAtCell(int x, int y) const override;
    // Slot-local box of the territory's texels in the slot; false when it has none there.
    bool GetTerritoryBoundsInSlot(int id, int slot, int* minX, int* minY, int* maxX, int* maxY) const;
    // Nearest texel of the territory around a global texel by square rings, inside the start
    // texel's slot; the answer in global texels.
    bool FindTerritoryTexel(int id, int startX, int startY, int* foundX, int* foundY) const;
    // The globe angles of the territory's centre. False, with (0, 0), when it cannot be found: a
    // territory may well have its centre at u = 0.
    bool GetTerritoryCenterAngles(int id, float* u, float* v) const;

    // The whole map as a dense raster (built from the tiles on first use after a change): the
    // geometry computations read it instead of the tiles.
    const CTerritoryRaster& GetTerritoryRaster() const;

private:
    void Construct();
    bool LoadIdTiles();
    // Reads one id tile file into the level's slot; false when it is missing, unreadable or
    // refused (the last two logged).
    bool ReadIdTile(CDataFile& file, int slot, int level, int fileLevel);
    static std::string IdTileName(int slot, int fileLevel);
    void UpdateTileSize();
    void LoadTables();
    // Per slot, the territory of each of the 256 codes (the first of the slot list wins).
    void BuildLookup() const;
    int LookupCode(int slot, std::uint8_t code) const;

    std::unique_ptr<T_TerritoryTextureTable> m_territoryData;
    std::unique_ptr<T_SlotTerritoriesTable> m_slotTerritories;
    CTerritIdColorCodesLoader m_colorCodesLoader;
    CTerritIdLoader m_idLoader;
    CTerritColorsLoader m_colorsLoader;
    std::array<std::uint32_t, kGlobeTerritoryEntries> m_borderColors{};
    std::array<std::uint32_t, kGlobeTerritoryEntries> m_fillColors{};
    // [level][slot]; an empty tile (width 0) is missing.
    std::array<std::array<T_IdTile, kSlotCount>, kLevels> m_idTiles;
    int m_tileWidth = 0;
    int m_tileHeight = 0;
    int m_mapWidth = 0;
    int m_mapHeight = 0;

    IGlobePaletteTarget* m_paletteTarget = nullptr;
    // --- tiles
    static constexpr const char* kGroundTileName = "MAN\\Textures\\Globe\\suelo%03d_%d.dds";
    static constexpr const char* kBorderTileName = "MAN\\Textures\\Globe\\front%03d_%d.dds";
    static constexpr const char* kWaterTextureName = "MAN\\Textures\\Globe\\water_%d.dds";
    static constexpr const char* kTerritoryPaletteName = "MAN\\Textures\\Globe\\PaletaTerritorios.dds";
    static constexpr const char* kBorderPaletteName = "MAN\\Textures\\Globe\\PaletaFronterasTerritorios.dds";
    // The water file of each level: 0..2 by default, 1, 1, 2 at quality 3, all 2 at quality 4
    // or with the test switch.
    static int WaterFileLevel(int level, int quality, bool tests);

    void LoadGlobePictures();
    void LoadPalettes();
    // One picture file into memory: DXT1/DXT5 kept as blocks, other colour formats as A8R8G8B8,
    // or with luminance true one byte a texel. False when missing (quietly) or unreadable (logged).
    bool ReadPicture(CDataFile& file, const std::string& name, bool luminance, T_GlobeTileImage* out);
    void ReleasePictures();

    // [level][slot]; a picture of width 0 is missing.
    std::array<std::array<T_GlobeTileImage, kSlotCount>, kLevels> m_groundTiles;
    std::array<std::array<T_GlobeTileImage, kSlotCount>, kLevels> m_borderTiles;
    std::array<std::array<T_GlobeTileImage, kSlotCount>, kLevels> m_idImages;
    std::array<T_GlobeTileImage, kLevels> m_waterTextures;
    T_GlobeTileImage m_territoryPalette;
    T_GlobeTileImage m_borderPalette;
    // --- end tiles

    mutable bool m_lookupValid = false;
    mutable std::vector<std::uint16_t> m_codeLookup;  // kSlotCount x 256
    mutable bool m_rasterValid = false;
    mutable CTerritoryRaster m_raster;
};
