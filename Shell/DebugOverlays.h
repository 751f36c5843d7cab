// The developer overlays: the debug information text in the top-left corner (campaign, battle pages,
// asset viewers) and the battle drawings in the 3D scene (passability, unit paths). They only read
// the game's state; the text layout is a plain list of lines so it can be checked without a device.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Comun/Primitives.h"
#include "Comun/RefPtr.h"
#include "Comun/Vector.h"

class C_Camera;
class CTexto;
class CVertexRgn;

// ---- Text overlay

struct T_DebugTextLine {
    float x = 0.01f;
    float y = 0.0f;  // top, fraction of the screen
    std::string text;
    float height = 0.02f;  // fraction of the screen height
    std::uint32_t colour = 0xFFFFFFFFu;
    bool operator==(const T_DebugTextLine&) const = default;
};

constexpr std::uint32_t kDebugWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kDebugYellow = 0xFFFFFF00u;
constexpr std::uint32_t kDebugRed = 0xFFFF0000u;
constexpr std::uint32_t kDebugBlue = 0xFF0000FFu;
constexpr std::uint32_t kDebugLightBlue = 0xFF6464FFu;
constexpr std::uint32_t kDebugLightRed = 0xFFFF6464u;
constexpr std::uint32_t kDebugGreen = 0xFF32FF32u;

struct T_SelectedUnitDebugInfo {
    int id = 0;
    std::string typeName;
    bool hasPath = false;
    int waitingForPath = 0;
    int waitingForMovement = 0;
    float speed = 0.0f;
};

struct T_CellDebugInfo {
    int hasObject = 0, hasUnit = 0, passable = 0, underWater = 0;
    std::uint32_t flags = 0;
    std::vector<std::pair<int, int>> objects;  // id, model number
    std::vector<int> units;                    // ids
};

// A territory's army entry: nation and army id, or none for an empty entry.
using T_ArmyEntry = std::optional<std::pair<int, int>>;

// Everything the text overlay shows, gathered from its owners once per frame.
struct T_DebugInfoInput {
    int viewer = 0;  // VISOR
    int mode = 0;    // 0 campaign, 1 battle
    bool testMode = false;  // PRUEBAS
    int helpPage = 0;
    std::string version;
    float fps = 0.0f;
    int frameCount = 0;
    int applicationTime = 0;  // ms
    float gameSpeed = 1.0f;
    int polygons = 0;
    float mouse[3] = {0.0f, 0.0f, 0.0f};

    // Campaign.
    bool campaignHelp = false;
    bool activeEvent = false;
    bool selectedEvent = false;
    std::string territoryLine;  // empty without a territory under the cursor
    std::string armiesLine;

    // Battle page 0.
    std::optional<T_SelectedUnitDebugInfo> selectedUnit;
    bool effectsEnabled = false;
    int effects = 0;
    int effectParticles = 0;
    std::optional<T_CellDebugInfo> cell;
    std::vector<std::int32_t> pathStatistics;  // in order of display; missing values read 0
    std::string inputDebugText;                // the battle input handler's own line, if any

    // Viewers.
    bool viewerHelp = false;
    int viewerId = 0;
    int animationId = 0;
    int lod = 0;
    int lodCount = 0;
    int lodPolygons = 0;
    const CTexto* texts = nullptr;
};

// The lines of RenderDebugInfo for that input, in drawing order. Page 3 asks the profiler for its
// report and places its lines too.
std::vector<T_DebugTextLine> LayoutDebugInfo(const T_DebugInfoInput& input);

// "Territorio debajo del cursor = ..." for a territory and its army and temporary-army lists.
std::string FormatTerritoryLine(int territory, const std::vector<T_ArmyEntry>& armies,
                                const std::vector<T_ArmyEntry>& temporaryArmies);

// The frame render's text overlay: gathers the input from the running game and draws the lines
// with the resource manager's glyph font.
void RenderDebugInfo();
// Draws lines with the glyph font; false when there is no font.
bool DrawDebugTextLines(const std::vector<T_DebugTextLine>& lines);

// The battle key help and the viewer key help, in display order.
const std::vector<const char*>& BattleKeyHelp();
std::vector<const char*> ViewerKeyHelp(int viewer);

// ---- Battle drawings

// What the battle drawings read from the battle map and its units. The battle registers one while a
// map is loaded; the overlays draw nothing without it.
class IBattleOverlaySource {
public:
    virtual ~IBattleOverlaySource() = default;
    virtual int GetRows() const = 0;
    virtual int GetColumns() const = 0;
    virtual int GetBorder() const = 0;  // cells
    virtual std::uint32_t GetCellFlags(int row, int column) const = 0;
    virtual float GetTerrainHeight(float x, float z) const = 0;
    // One of the cell's scenario elements carries the base-object flag every building sets.
    virtual bool CellHasBuildingElement(int row, int column) const = 0;
    // The selected flag of the cell's first terrain unit; none when the cell holds no terrain unit.
    virtual std::optional<bool> FirstTerrainUnitSelected(int row, int column) const = 0;
    // The battle map's scenario-object test of the cell.
    virtual bool CellObjectTest(int row, int column) const = 0;
    // Live terrain units that have a path: the path cells (row, column) and the current index.
    struct UnitPath {
        std::vector<std::pair<int, int>> cells;
        int index = 0;
    };
    virtual std::vector<UnitPath> GetUnitPaths() const = 0;
    // The camera the outlines are culled with; null draws every outline.
    virtual const C_Camera* GetCamera() const = 0;

    // The battle objects the bounds overlay outlines, each list in the object manager's order.
    struct ObjectBounds {
        enum Kind { Unit, Building, ScenarioElement, Special } kind = Unit;
        bool isSelectedObject = false;  // the battle's selected object
        bool selectedFlag = false;      // units: their own selected flag
        bool baseFlag = false;          // the base-object flag every building sets
        T_BBox8 box{};                  // units: the oriented box
        std::optional<T_BBox8> secondBox;  // units: the model's bounding box; buildings: their second box
        std::vector<vector3<float>> referencePoints;  // scenario elements: up to eight
        std::optional<std::pair<vector3<float>, vector3<float>>> direction;  // position, direction vector
    };
    virtual std::vector<ObjectBounds> GetObjectBounds() const { return {}; }
    // The physics-debris manager's own debug drawing, between the units and the buildings.
    virtual void DrawDebrisDebug() const {}
};
void SetBattleOverlaySource(IBattleOverlaySource* source);
IBattleOverlaySource* GetBattleOverlaySource();

enum : std::uint32_t {
    CELL_BLOCKED = 1u << 0,
    CELL_UNITS = 1u << 2,
    CELL_OBJECTS = 1u << 3,
    CELL_BLUE = 1u << 7,
};

constexpr int kPassabilityRegionVertices = 30000;
constexpr int kMaxPathCellsPerUnit = 5000;

// The vertex counts of the passability regions for that many triangles: full regions of 30000 and a
// last one with the rest. No region is empty, so no triangles give no regions.
std::vector<int> PassabilityRegionSizes(int triangles);

void BuildPassabilityRegions();
void ReleasePassabilityRegions();
int GetPassabilityRegionCount();
int GetPassabilityTriangleCount();
const std::vector<TRefPtr<CVertexRgn>>& GetPassabilityRegions();

void DrawPassabilityOverlay();
// The outline colour of a cell in the passability overlay; none for a cell without units or objects.
std::optional<std::uint32_t> CellOutlineColour(const IBattleOverlaySource& map, int row, int column);
void DrawUnitPathOverlay();
// The colour of path cell i of a unit at path index k.
std::uint32_t PathCellColour(int i, int k);

// While the bounds key is down: units, debris, buildings, scenario elements, special objects.
void DrawObjectBounds();
// The box colour of an object in the bounds overlay.
std::uint32_t ObjectBoundsColour(const IBattleOverlaySource::ObjectBounds& object);

void DrawCellOutline(int row, int column, std::uint32_t colour);
void DrawAxisCross(float x, float y, float z, std::uint32_t colour, float size);
