// The battle map: the map number, the map information file and the height map that feed the
// battle field, its cells, the environment set chosen by map number, the climate name and the
// flare pass the frame render uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Comun/Vector.h"
#include "Rts/BattleSide.h"
#include "Rts/MapCell.h"

class CTreeObjectsLoader;
class RTSCompoundGroup;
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
    // The map number of the battle (BattleMapNumber); the passability rules back to their
    // defaults (frame 150, neither strict nor yielding, no saved blocked bits). True.
    bool InitMapNumber();
    // The hand-over record's map in a battle fought from the campaign (INTERFACE_MODE 0), else the
    // configuration's ID_MAPA.
    static int BattleMapNumber();
    // Maps 0..299 have a folder and a pack; LoadMap refuses any other number.
    static constexpr int kMapCount = 300;
    static bool IsValidMapNumber(int map) { return map >= 0 && map < kMapCount; }
    // The model material mask the map's objects load with: for the hand-over record's maps 40..49
    // both default maps (3), for any other the configured mask.
    static std::int32_t ObjectsMaterialMask(int recordMap, std::int32_t configured) {
        return recordMap >= 40 && recordMap <= 49 ? 3 : configured;
    }
    void SetMapNumber(int map) { m_mapNumber = map; }
    int GetMapNumber() const { return m_mapNumber; }
    // The field the map loads its heights into: not owned. Without one, LoadMap makes its own (a
    // CFieldROAM kept until Release), which the battle scene takes over once it exists.
    void SetField(IField* field) { m_field = field; }
    IField* GetField() const { return m_field; }
    // Reads "Map.fld", loads "Heightmap.raw" into the field (x 0.02, XZ scale 1.0, Y scale 0.02),
    // sets the water height, activates the map's environment set and builds the cell grid. False (with a log line, the
    // field untouched) when a file is missing or the information does not match the height map.
    bool LoadMap();
    const T_MapInfo& GetMapInfo() const { return m_info; }
    // The map's objects file: its trees join the forest (on the terrain unless a line keeps its
    // height) and every object is created through the object manager on its cells; then the grass
    // file and the passability preprocessing (the game zone's seed from the special points), each
    // step timed. Returns how many trees stand, -1 when the preprocessing failed (no grid); a map
    // without the objects file has no objects, which is logged.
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
    // A number no other grid made in this process had: a copy of the cells' bits taken from this
    // grid knows when the grid it copied is gone.
    std::uint32_t GetGridSerial() const { return m_gridSerial; }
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

    // ---- Cells and objects
    struct T_Cell {
        int x = 0;
        int z = 0;
        bool operator==(const T_Cell&) const = default;
    };
    // What a unit's body covers, as the unit gives it.
    struct T_Footprint {
        int size = 1;
        bool checkInfantryObstacles = false;
        bool waterIsPassable = false;
    };
    static T_Cell CellOf(float x, float z) { return {static_cast<int>(x), static_cast<int>(z)}; }
    bool IsInsideMap(float x, float z) const {
        return x >= 0.0f && z >= 0.0f && x < static_cast<float>(m_sizeX) && z < static_cast<float>(m_sizeZ);
    }
    // The cell centre; y the terrain there when asked, else 0.
    void CellToWorld(T_Cell cell, bool withHeight, float out[3]) const;
    static float CellDistance(T_Cell a, T_Cell b);
    // The units' forms: the fine cell only (a unit keeps its coarse cell itself).
    void AddObjectToCell(int x, int z, CRTSBaseObject* object);
    void RemoveObjectFromCell(int x, int z, CRTSBaseObject* object);
    // Scenario objects and mines: the fine cell and its coarse cell. On removal the object leaves
    // the coarse cell once no other fine cell of it holds the object.
    void AddScenarioObjectToCell(int x, int z, CRTSBaseObject* object);
    void RemoveScenarioObjectFromCell(int x, int z, CRTSBaseObject* object);
    void AddMineToCell(int x, int z, CRTSBaseObject* object) { AddScenarioObjectToCell(x, z, object); }
    void RemoveMineFromCell(int x, int z, CRTSBaseObject* object) { RemoveScenarioObjectFromCell(x, z, object); }
    // A deleted object leaves every cell and coarse cell (the whole grid is looked at).
    void ForgetObject(CRTSBaseObject* object);
    // The same where the object is known to stand within r cells of (x, z): only that square and
    // its coarse cells are looked at.
    void ForgetObjectAround(CRTSBaseObject* object, int x, int z, int r);

    // ---- Coarse cells: coarse (a, b) covers fine x in [a s, a s + s) and z in [b s, b s + s)
    static constexpr int kDefaultHighLevelCellSize = 64;
    // MAP_HIGH_LEVEL_CELL_SIZE of the battle constants; taken by the next LoadMap or CreateCellGrid.
    void SetHighLevelCellSize(int size) { m_highLevelCellSize = size > 0 ? size : kDefaultHighLevelCellSize; }
    int GetHighLevelCellSize() const { return m_highLevelCellSize; }
    // MAP_HIGH_LEVEL_CELL_SIZE of the battle constants table (LoadMap takes it); the default when
    // the table does not set it, and, with a warning, when it is outside 1..4096.
    static int ReadHighLevelCellSize();
    int GetHighLevelSizeX() const { return m_highLevelSizeX; }
    int GetHighLevelSizeZ() const { return m_highLevelSizeZ; }
    CRTSHighLevelMapCell* GetHighLevelCell(int a, int b);
    void AddToCoarseCell(CRTSBaseObject* object, int a, int b);
    void RemoveFromCoarseCell(CRTSBaseObject* object, int a, int b);
    void MoveBetweenCoarseCells(CRTSBaseObject* object, int oldA, int oldB, int newA, int newB);

    // ---- Cell lookups (null or false outside the grid)
    CRTSBaseObject* FindOtherUnit(int x, int z, const CRTSBaseObject* object) const;
    bool CellHasUnit(T_Cell cell, const CRTSBaseObject* object) const;
    bool CellHasObject(T_Cell cell, const CRTSBaseObject* object) const;
    CRTSBaseObject* GetCellBridge(int x, int z) const;
    // The square of half-side r around the position's cell; each object once, in the order met.
    void GetUnitsAround(float x, float z, int r, std::vector<CRTSBaseObject*>* alive,
                        std::vector<CRTSBaseObject*>* destroyed) const;
    // Cells whose centre lies within r of the centre cell's.
    void GetUnitsInRadius(float x, float z, int r, std::vector<CRTSBaseObject*>* out) const;
    void GetScenarioObjectsInRadius(float x, float z, int r, std::vector<CRTSBaseObject*>* out) const;
    void GetMinesInRadius(float x, float z, int r, std::vector<CRTSBaseObject*>* out) const;

    // ---- Passability
    bool IsCellPassable(int x, int z, bool strict, const CRTSBaseObject* ignore, bool ignoreUnits,
                        bool infantryObstacles, bool waterIsPassable) const;
    bool IsAreaPassable(int x, int z, const T_Footprint& footprint, bool strict, const CRTSBaseObject* ignore,
                        bool ignoreUnits) const;
    // Only the cells the footprint enters moving from old to new.
    bool IsAreaStepPassable(int newX, int newZ, int oldX, int oldZ, const T_Footprint& footprint, bool strict,
                            const CRTSBaseObject* ignore, bool ignoreUnits) const;
    // Refused cells tolerated while their share (1024 a cell over (size / 2)^2) stays within
    // tolerance x 1024.
    bool IsAreaMostlyPassable(T_Cell cell, const T_Footprint& footprint, bool strict, const CRTSBaseObject* ignore,
                              bool ignoreUnits, float tolerance) const;
    // Ring by ring up to maxRadius (at most the grid's size); the nearest of the first ring that
    // has one, lower z then lower x on ties.
    bool FindNearestPassableCell(T_Cell centre, const T_Footprint& footprint, int maxRadius, T_Cell* out,
                                 bool ignoreUnits) const;
    bool FindNearestMostlyPassableCell(T_Cell centre, const T_Footprint& footprint, int maxRadius, T_Cell* out,
                                       bool ignoreUnits, float tolerance) const;
    bool IsStraightLinePassable(float x, float z, T_Cell target, const T_Footprint& footprint, T_Cell* last,
                                bool ignoreUnits) const;
    bool FindFirstPassableOnLine(float x, float z, T_Cell target, const T_Footprint& footprint, bool ignoreUnits,
                                 T_Cell* lastBlocked, T_Cell* firstPassable) const;
    bool FindFirstCellWithoutUnit(float x, float z, T_Cell target, T_Cell* out, const CRTSBaseObject* object) const;
    bool FindFirstCellWithoutObject(float x, float z, T_Cell target, T_Cell* out, const CRTSBaseObject* object) const;
    bool FindExitCell(const CRTSBaseObject* unit, float x, float z, int radius, T_Cell target,
                      const T_Footprint& footprint, T_Cell* out) const;
    // Forces strict tests / relaxes the blocking rules.
    void SetStrictPassability(bool on) { m_strictPassability = on; }
    void SetYieldingPassability(bool on) { m_yieldingPassability = on; }

    // The cells from (x0, z0) to (x1, z1), both ends included, along the major axis, the minor one
    // stepping when the error reaches a half. Stops with false when visit refuses a cell.
    template <typename Visit>
    static bool WalkLine(int x0, int z0, int x1, int z1, Visit&& visit);
    // The line of fire from one point's cell to the other's, as WalkLine walks it: false at the
    // first cell the test refuses. A limit above 0 tests only that many cells from the start.
    template <typename Test>
    static bool TraceFireLine(const vector3<float>& from, const vector3<float>& to, int limit, Test&& test) {
        int visited = 0;
        bool clear = true;
        WalkLine(static_cast<int>(from.x), static_cast<int>(from.z), static_cast<int>(to.x), static_cast<int>(to.z),
                 [&](int x, int z) {
                     if (limit > 0 && visited >= limit) return false;
                     ++visited;
                     clear = test(x, z);
                     return clear;
                 });
        return clear;
    }

    // ---- Preprocessing
    // The blocked frame, steep ground, deep water, then every cell the game zone's seed cannot
    // reach. False without a grid.
    bool PreprocessMapData();
    // Blocks every cell not 8-connected to (x, z) through free cells; a seed outside the grid on
    // an axis starts at 0 there.
    bool RellenarHuecosTransitabilidad(int x, int z);
    // False when the grid is empty.
    bool FloodFill(int x, int z);
    void ClearSearchBits();
    static constexpr int kDefaultBorderWidth = 150;
    int GetBorderWidth() const { return m_borderWidth; }
    void SetBorderWidth(int width) { m_borderWidth = width; }
    void SetFillThroughObstacles(bool on) { m_fillThroughObstacles = on; }
    // The ground the preprocessing reads: the field's unless a test sets its own.
    using GroundNormal = bool (*)(const void* context, float x, float z, float normal[3]);
    void SetGroundNormalSource(GroundNormal normal, const void* context) {
        m_groundNormal = normal;
        m_groundContext = context;
    }
    // Keeps the blocked bits (deployment) / brings them back.
    void SaveBlockedCells();
    void RestoreBlockedCells();
    bool HasSavedBlockedCells() const { return !m_savedBlocked.empty(); }
    // sizeX x sizeZ bytes, x outer: 0xFF blocked, 0 free; written to a temporary name first.
    bool SavePassabilityMap(const std::string& path) const;
    bool ExportPassabilityMap(int map) const;
    // ---- Rays
    struct T_Ray {
        float direction[3] = {0, 0, 0};
        float origin[3] = {0, 0, 0};
    };
    static constexpr std::uint8_t kRayTerrain = 1, kRayWater = 2, kRayObjects = 4;
    struct T_RayFilter {
        std::uint8_t flags = kRayTerrain | kRayWater | kRayObjects;
        std::int16_t modelMask = -1;
    };
    struct T_RayHit {
        float point[3] = {0, 0, 0};
        float normal[3] = {0, 0, 0};
        int valid = 0;
        float distance = 0.0f;
        CRTSBaseObject* object = nullptr;
    };
    static constexpr int kRayNoRecord = -1, kRayNothing = 0, kRayHitTerrain = 1, kRayHitWater = 2, kRayHitObject = 3;
    // The nearest of the terrain, the water plane (a map with water above 0) and the objects on
    // the cells along the ray, within maxDistance. pickMode widens the object search to the 3 x 3
    // cells around each one visited.
    int IntersectRay(const T_Ray& ray, float maxDistance, T_RayHit* hit, const T_RayFilter& filter, bool boxMode) const;
    void SetPickMode(bool on) { m_pickMode = on; }
    bool GetPickMode() const { return m_pickMode; }
    // The picking variant: the terrain, the water plane (only while the render flags leave more
    // than the water switch set), then the objects of the cells up to the nearest hit, by their
    // boxes (onlyPickable: only objects that say they can be picked); a target object is taken at
    // its own box distance when nearer. The walk is cut to the grid, so any reach is safe.
    int PickRay(const T_Ray& ray, float maxDistance, T_RayHit* hit, const T_RayFilter& filter,
                CRTSBaseObject* target, bool onlyPickable) const;
    // Where the ray's XZ line is over the grid: the distances along the (normalised) ray at which
    // it enters and leaves the rectangle [0, sizeX] x [0, sizeZ]. False when it never is.
    bool GetRayGridSpan(const T_Ray& ray, float* enter, float* leave) const;

    // ---- Objects on one cell (null or 0 outside the grid)
    // The distance along d from o at which the ray meets the mid-plane of the first jumpable
    // element (standing, its table lets infantry jump it) whose top above o lies in (low, high)
    // (every height when high is 0); 0 when none does.
    float GetJumpPlaneDistance(int x, int z, const float d[3], const float o[3], float low, float high) const;
    // Every element vehicles may drive through is pushed over (those its table lets fall).
    void KnockDownElements(int x, int z, const float pusher[3], float speed);
    // The bounds with the highest top among the cell's scenario objects that have a model and its
    // terrain units: largest x, y, z then smallest x, y, z. False when none has bounds.
    bool GetHighestBounds(int x, int z, float bounds[6]) const;

    // ---- Start positions and the deployment area
    static constexpr int kStartPointCount = 4;
    // (sizeX / 2, 0, sizeZ / 2).
    vector3<float> GetMapCentre() const;
    // The start point of type i goes to slot (r + i) mod 4, r drawn from the battle randomizer;
    // a missing type leaves the map centre in its slot (logged). Returns r.
    int GetShuffledStartPoints(vector3<float> out[kStartPointCount]) const;
    struct T_SideArmy {
        int army = -1;
        int side = 0;
        // Where the army's units already stand: the start point the campaign spread them round,
        // else (the map's own lines) the centroid of its terrain units.
        bool placed = false;
        vector3<float> standing{};
    };
    // One record per army in order. An army whose units already stand on the map keeps the start
    // point nearest to them, unless an earlier army took it; the others get, from the end of the
    // shuffled list, the points still free: the first (r + 3) mod 4, the next (r + 2) mod 4 and so
    // on, r 0 in a network game, else drawn from the battle randomizer. An army beyond the fourth
    // or without its start point starts at the map centre (logged). With no defender every record
    // of the first record's side defends.
    void BuildSides(const std::vector<T_SideArmy>& armies, bool network, std::vector<T_BattleSide>* sides) const;
    // Each record's opposite point: the average start of the records of other sides (army -1
    // records left out), the map centre when there are none.
    void ComputeOppositePoints(std::vector<T_BattleSide>* sides) const;
    // "Side final ordering:" and one line per record.
    static void LogSides(const std::vector<T_BattleSide>& sides);
    // The battle load's placement of the armies: their sides and start points (BuildSides, the
    // object manager's armies in order, NETCONNECT), their opposite points, each army's terrain
    // units lined up at its start facing its enemies and formed into one formation (in the first
    // free compound-group slot), then the final sides logged. An army with fewer than two such
    // units keeps its positions. Gives the sides and the player's army id. The formations are
    // kept until ReleaseSetupFormations.
    void PlayerUnitsInitialSetup(std::vector<T_BattleSide>* sides, int* playerNation);
    // The deployment frees the units: every formation PlayerUnitsInitialSetup made is broken and
    // its compound group leaves the army's slot. A slot the player has since reused is left alone.
    void ReleaseSetupFormations();
    // The (army id, slot) of each formation PlayerUnitsInitialSetup made and not yet released.
    struct T_SetupFormation {
        int army = -1;
        int slot = -1;
        std::weak_ptr<RTSCompoundGroup> member;  // the formed group; gone once the player undid it
    };
    const std::vector<T_SetupFormation>& GetSetupFormations() const { return m_setupFormations; }
    // Rows of up to kSetupRowLength units kSetupSpacing apart across the direction, each on the
    // nearest passable cell of its slot.
    static constexpr int kSetupRowLength = 10;
    static constexpr float kSetupSpacing = 4.0f;
    // The formation each side starts in (an index into the formation table).
    static constexpr int kStartFormationType = 0;
    // How far from the player's start the dividing line towards an enemy start lies.
    static float SetupLineDistance(float enemyDistance);
    // The deployment area of the player's army: keeps the blocked bits, then blocks every free
    // cell beyond a dividing line towards any enemy start and keeps the area's outline (x, z
    // vertices by heading around the player's start). False, nothing changed, when the player's
    // army has no record or there is no grid.
    bool BuildSetupArea(const std::vector<T_BattleSide>& sides, int playerArmy);
    const std::vector<vector2<float>>& GetSetupOutline() const { return m_setupOutline; }
    // Whether (x, z) lies in the deployment area the army would get from these sides: inside the
    // border and on its side of every dividing line, or at most slack beyond them (a cell's half
    // diagonal at least). False for an army without a record.
    static constexpr float kSetupCellSlack = 0.75f;
    bool IsInSetupArea(const std::vector<T_BattleSide>& sides, int army, float x, float z,
                       float slack = kSetupCellSlack) const;

    // The timing line of a load step: label, the milliseconds since start, to the debug trace and
    // the log; the largest block the heap can give to the debugger output.
    static void LogLoadTime(std::uint32_t start, const char* label);
    // Per frame; the map's flare has nothing to do yet.
    void Control(std::uint32_t elapsedMs) { (void)elapsedMs; }

private:
    std::size_t Index(int x, int z) const {
        return static_cast<std::size_t>(x) * static_cast<std::size_t>(m_sizeZ) + static_cast<std::size_t>(z);
    }
    void ReleaseGrid();
    bool GroundNormalAt(float x, float z, float normal[3]) const;
    bool IsOwnerBlocking(const CRTSBaseObject* owner) const;
    // The objects a ray tests at a cell: the cell's, or its 3 x 3 neighbourhood's in pick mode.
    void CollectRayCandidates(int x, int z, std::vector<CRTSBaseObject*>* out) const;
    template <typename Test>
    bool TestSquare(int x, int z, int n, Test&& test) const;

    std::string m_climate;
    int m_sizeX = 0;
    int m_sizeZ = 0;
    std::uint32_t m_gridSerial = 0;
    // x outer, z inner.
    std::vector<T_MapCell> m_cells;
    std::vector<std::uint8_t> m_savedBlocked;
    std::vector<vector2<float>> m_setupOutline;
    std::vector<T_SetupFormation> m_setupFormations;
    int m_borderWidth = kDefaultBorderWidth;
    bool m_fillThroughObstacles = false;
    bool m_strictPassability = false;
    bool m_yieldingPassability = false;
    bool m_pickMode = false;
    int m_highLevelCellSize = kDefaultHighLevelCellSize;
    int m_highLevelSizeX = 0;
    int m_highLevelSizeZ = 0;
    // Row b, element a.
    std::vector<std::vector<CRTSHighLevelMapCell>> m_highLevelCells;
    GroundNormal m_groundNormal = nullptr;
    const void* m_groundContext = nullptr;
    int m_mapNumber = 0;
    T_MapInfo m_info;
    IField* m_field = nullptr;
    std::unique_ptr<IField> m_ownedField;
    std::unique_ptr<CTreeObjectsLoader> m_trees;
};

template <typename Visit>
bool C_Mapa::WalkLine(int x0, int z0, int x1, int z1, Visit&& visit) {
    const int dx = x1 - x0, dz = z1 - z0;
    const bool majorZ = (dx < 0 ? -dx : dx) < (dz < 0 ? -dz : dz);
    int major = majorZ ? z0 : x0;
    const int majorEnd = majorZ ? z1 : x1;
    int minor = majorZ ? x0 : z0;
    const int minorEnd = majorZ ? x1 : z1;
    const int majorDelta = majorEnd - major, minorDelta = minorEnd - minor;
    const int majorStep = majorDelta < 0 ? -1 : 1;
    const int minorStep = minorDelta < 0 ? -1 : 1;
    // A single cell has no slope.
    const float slope = majorDelta == 0 ? 0.0f
                                        : static_cast<float>(minorDelta < 0 ? -minorDelta : minorDelta) /
                                              static_cast<float>(majorDelta < 0 ? -majorDelta : majorDelta);
    float error = 0.0f;
    for (;; major += majorStep) {
        if (!(majorZ ? visit(minor, major) : visit(major, minor))) return false;
        if (major == majorEnd) break;
        error += slope;
        if (error >= 0.5f) {
            if (minor != minorEnd) minor += minorStep;
            error -= 1.0f;
        }
    }
    return true;
}
