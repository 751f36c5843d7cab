// The battle map. Least body until the battle map lands: the map number, the map information file
// and the height map that feed the battle field, the environment set chosen by map number, the
// climate name and the flare pass the frame render uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Rts/MapCell.h"

class CTreeObjectsLoader;
class IField;

// The keys of "Map.fld"; -1 for a key that is missing or has no digits after its "=".
struct T_MapInfo {
    std::int32_t width = -1;        // HMAP_WIDTH: samples per row of the height map
    std::int32_t height = -1;       // HMAP_HEIGHT: rows of the height map
    std::int32_t waterHeight = -1;  // WATER_HEIGHT, as written (the map takes it modulo 256)
    std::int32_t maxHeight = -1;    // MAX_HEIGHT: read, not used
};

class C_Mapa {
public:
    static constexpr const char* kMapsFolder = "RTS\\Maps\\";
    static constexpr const char* kHeightmapFile = "Heightmap.raw";
    static constexpr const char* kMapInfoFile = "Map.fld";
    // Height map samples to world units, and the field's scales.
    static constexpr float kHeightScale = 0.02f;
    static constexpr float kXZScale = 1.0f;
    // The water height the field is created with until the map's own is set.
    static constexpr float kInitialWaterHeight = 5.0f;

    C_Mapa();
    ~C_Mapa();
    C_Mapa(const C_Mapa&) = delete;
    C_Mapa& operator=(const C_Mapa&) = delete;

    static C_Mapa* GetInstancePtr();

    // "Desert", "Snowy", "Humid", "Jungle" or empty; set when a battle map loads.
    const char* GetClimateName() const { return m_climate.c_str(); }
    void SetClimateName(const char* name) { m_climate = name ? name : ""; }
    // The lens flare of the map, when it has one enabled.
    void DrawFlare();

    // ---- The map files
    // A key of a "key=value" text: the first place the key's text occurs, the first "=" after it,
    // then the first run of decimal digits after that (a minus sign is not read). -1 when the key,
    // the "=" or the digits are missing; values beyond the 32-bit range stop at its limit.
    static std::int32_t ReadKey(const char* text, std::size_t size, const char* key);
    static T_MapInfo ParseMapInfo(const char* text, std::size_t size);
    // Whether the keys describe a height map the field can take: both sizes 1..4097, a water
    // height. Otherwise false and why in reason.
    static bool CheckMapInfo(const T_MapInfo& info, std::string* reason);
    // "RTS\Maps\map_007\".
    static std::string MapFolder(int map);
    // "map_007".
    static std::string MapName(int map);
    // The environment set of a map number: 0..49 Humid, 50..99 Desert, 100..149 Jungle,
    // 150..199 Mediterranean, 200..249 Snowy, anything else Humid.
    static const char* EnvironmentForMap(int map);
    // A file of the map folder: from the map's pack, else loose. False (with a log line) when it
    // is in neither.
    static bool ReadMapFile(int map, const char* name, std::vector<std::uint8_t>* bytes, bool quiet = false);
    static constexpr const char* kObjectsFile = "Objects.fld";
    static constexpr const char* kGrassFile = "Grass.fld";

    // ---- The map
    // The map number from the configuration's ID_MAPA. True.
    bool InitMapNumber();
    void SetMapNumber(int map) { m_mapNumber = map; }
    int GetMapNumber() const { return m_mapNumber; }
    // The field the map loads its heights into: not owned. Without one, LoadMap makes its own (a
    // CFieldROAM kept until Release), which the battle scene takes over once it exists.
    void SetField(IField* field) { m_field = field; }
    IField* GetField() const { return m_field; }
    // Reads "Map.fld", loads "Heightmap.raw" into the field (x 0.02, XZ scale 1.0, Y scale 0.02),
    // sets the water height and activates the map's environment set. False (with a log line, the
    // field untouched) when a file is missing or the information does not match the height map.
    bool LoadMap();
    const T_MapInfo& GetMapInfo() const { return m_info; }
    // The map's objects file: for now its trees, placed as tree scene objects that join the
    // forest (on the terrain unless a line keeps its height). Returns how many stand; a map
    // without the file has none, and says nothing.
    int LoadMapObjects();
    // The map's grass file into the field's terrain, every record without the spacing test. The
    // number of tufts placed; a map without the file has none and says nothing; a bad file is
    // logged and gives -1 (the map loads on without grass).
    int LoadGrassFile();
    int GetTreeCount() const;
    const CTreeObjectsLoader* GetTrees() const { return m_trees.get(); }
    // Forgets the map; deletes the field the map made itself and the map's trees.
    void Release();
    // The terrain height at (x, z) through the field; 0 without one.
    float GetTerrainHeight(float x, float z) const;

    // ---- The cell grid: cell (x, z) covers world x in [x, x+1) and z in [z, z+1)
    // n cells along x by m along z, every one fresh, with the ground height at its centre and its
    // under-water bit. False (the grid 0 x 0, with a log line) for sizes outside 0..4096 or when
    // the memory is not there.
    bool CreateCellGrid(int n, int m);
    static constexpr int kMaxGridSize = 4096;
    int GetSizeX() const { return m_sizeX; }
    int GetSizeZ() const { return m_sizeZ; }
    bool IsValidCell(int x, int z) const { return x >= 0 && z >= 0 && x < m_sizeX && z < m_sizeZ; }
    // Null outside the grid.
    T_MapCell* GetCell(int x, int z) { return IsValidCell(x, z) ? &m_cells[Index(x, z)] : nullptr; }
    const T_MapCell* GetCell(int x, int z) const { return IsValidCell(x, z) ? &m_cells[Index(x, z)] : nullptr; }
    // The ground height stored in the cell, in world units; 0 outside the grid.
    float GetCellHeight(int x, int z) const;
    // Whether the water surface lies above the cell's stored height; false outside the grid.
    bool IsUnderWater(int x, int z) const;
    // The world height of the water surface; 0 without a field.
    float GetWaterHeight() const;

private:
    std::size_t Index(int x, int z) const {
        return static_cast<std::size_t>(x) * static_cast<std::size_t>(m_sizeZ) + static_cast<std::size_t>(z);
    }
    void ReleaseGrid();

    std::string m_climate;
    int m_sizeX = 0;
    int m_sizeZ = 0;
    // x outer, z inner.
    std::vector<T_MapCell> m_cells;
    int m_mapNumber = 0;
    T_MapInfo m_info;
    IField* m_field = nullptr;
    std::unique_ptr<IField> m_ownedField;
    std::unique_ptr<CTreeObjectsLoader> m_trees;
};
