// The developer overlays: the text layouts as lists of lines, and the battle drawings on the
// recording device (its call log, and the passability vertices read back from their regions).
#include "Shell/DebugOverlays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Comun/Texto.h"
#include "EngineRender/VideoTestSupport.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/VertexBuffer.h"
#include "Engine/Render/Frame.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Scene/Battle/BattleSceneManager.h"
#include "Engine/Scene/SceneManager.h"
#include "Manager/SessionControl.h"
#include "Rts/Mapa.h"
#include "Rts/RTSControl.h"
#include "Config/Config.h"
#include "Shell/Control.h"
#include "Shell/BattleWorldState.h"
#include "Shell/FrameRender.h"
#include "Platform/Win32/TestInput.h"
#include "Rts/Ai/WorldState.h"
#include "Comun/MANRTSBattleData.h"
#include "Services/GameTimer.h"

namespace {

// ---- Text layouts

std::vector<std::string> Texts(const std::vector<T_DebugTextLine>& lines) {
    // Keeps only the wording, in list order, so a test can compare text without also fixing
    // positions, heights and colours.
    std::vector<std::string> texts;
    for (const T_DebugTextLine& line : lines) texts.push_back(line.text);
    return texts;
}

// Matches the whole text exactly, spaces included, and returns the first hit. The pointer refers
// into the caller's vector, so it is good only while that vector lives unchanged; nullptr means no
// such line.
const T_DebugTextLine* FindLine(const std::vector<T_DebugTextLine>& lines, const std::string& text) {
    for (const T_DebugTextLine& line : lines)
        if (line.text == text) return &line;
    return nullptr;
}

// Shared starting point for the battle pages; each test changes only the fields it is about.
// Fields not set here keep the defaults of T_DebugInfoInput.
T_DebugInfoInput BattleInput(int page) {
    T_DebugInfoInput in;
    in.mode = APP_MODE_BATTLE;
    in.helpPage = page;
    in.version = "v0.9";
    in.fps = 59.5f;
    // The frame rate line prints two figures: this value as given, and an average worked out from
    // the next two fields. 300 frames in 6000 ms give 300 / 6 = 50, hence "FPS: 59.5 (50.000000)".
    in.frameCount = 300;
    in.applicationTime = 6000;
    in.gameSpeed = 2.0f;
    in.polygons = 1234;
    return in;
}

// Page 2 drops the version line that heads the other battle pages, so the frame rate moves up to y
// = 0.01. Comparing the whole struct also fixes its height and colour.
TEST(DebugInfoLayoutTest, PageTwoIsOnlyTheFrameRateLineInTheCorner) {
    const std::vector<T_DebugTextLine> lines = LayoutDebugInfo(BattleInput(2));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], (T_DebugTextLine{0.01f, 0.01f, "FPS: 59.5 (50.000000)", 0.03f, kDebugYellow}));
}

TEST(DebugInfoLayoutTest, HeaderAndInformationPageOfTheBattle) {
    T_DebugInfoInput in = BattleInput(0);
    in.mouse[0] = 12.5f;
    in.mouse[1] = 3.0f;
    in.mouse[2] = 7.25f;
    // The flags word is printed twice, as a decimal and bit by bit from the lowest. 0x89 is 137
    // and has bits 0, 3 and 7 set, so the first, fourth and eighth letters (I, O and W) show 1.
    // The pairs that follow are the id and model of each object in the cell.
    in.cell = T_CellDebugInfo{1, 0, 1, 0, 0x89u, {{40, 7}, {41, 8}}, {}};
    // Only the short-path count and its time are given; the remaining statistics start at zero,
    // which is why the "Time Last A*" line below reads 0msg.
    in.pathStatistics = {3, 12};
    const std::vector<T_DebugTextLine> lines = LayoutDebugInfo(in);
    const std::vector<std::string> texts = Texts(lines);
    ASSERT_GE(texts.size(), 9u);
    // Only the first nine lines are compared as a block. Later ones are looked up by text, so
    // lines added further down do not disturb this check.
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 9),
              (std::vector<std::string>{"v0.9", "FPS: 59.5 (50.000000)", "Time multiplier: 2.0", "Rendered Polygons: 1234",
                                        "Control Keys Help: F1", "Raton Pos (12.50,3.00,7.25)",
                                        "Hasobject=1 HasUnit=0 IsPassable=1 UnderWater=0 Flags=137",
                                        "I: 1 E: 0 U: 0 O: 1 B: 0 T: 0 M: 0 W: 1 ",
                                        " Objeto en celda numero 0, id = 40, modelo = 7 "}));
    // The steps are uneven: 0.03 after the version, 0.02 inside a group and 0.04 between groups.
    // The layout may reach these by adding floats, so they are compared with a tolerance.
    const float ys[] = {0.01f, 0.04f, 0.06f, 0.08f, 0.12f, 0.16f, 0.20f};
    for (int i = 0; i < 7; ++i) EXPECT_NEAR(lines[i].y, ys[i], 1e-6f) << i;
    EXPECT_EQ(lines[4].colour, kDebugRed);
    const T_DebugTextLine* shortPaths = FindLine(lines, "Tray cortas (<50m): 3 (12msg)");
    ASSERT_NE(shortPaths, nullptr);
    // This comes to 0.32: four ordinary steps of 0.02 below the cell line at 0.20, then one group
    // gap of 0.04.
    EXPECT_NEAR(shortPaths->y, 0.20f + 4 * 0.02f + 0.04f, 1e-6f);
    EXPECT_NE(FindLine(lines, "Time Last A*:              0msg"), nullptr);
    EXPECT_EQ(FindLine(lines, "VisualFXManager Desactivado"), nullptr) << "test mode lines only with PRUEBAS";

    // The same input is laid out again with only the test mode and a selected unit added, so lines
    // that appear now but not before come from those two settings.
    in.testMode = true;
    // After the id and type name, the values print in this order as EnTrayectoria 1, EsperandoTray
    // 0, EsperandoMov 1 and the speed with two decimals.
    in.selectedUnit = T_SelectedUnitDebugInfo{17, "Rifle Squad", true, 0, 1, 4.5f};
    const std::vector<T_DebugTextLine> testLines = LayoutDebugInfo(in);
    ASSERT_NE(FindLine(testLines, "Selected unit: 17, type: Rifle Squad"), nullptr);
    EXPECT_EQ(FindLine(testLines, "Selected unit: 17, type: Rifle Squad")->colour, kDebugWhite);
    EXPECT_NE(FindLine(testLines, "EnTrayectoria: 1, EsperandoTray: 0, EsperandoMov: 1, Vel: 4.50"), nullptr);
    ASSERT_NE(FindLine(testLines, "VisualFXManager Desactivado"), nullptr);
    EXPECT_EQ(FindLine(testLines, " Objeto en celda numero 1, id = 41, modelo = 8 ")->colour, kDebugYellow);
}

TEST(DebugInfoLayoutTest, KeyHelpPageStepsFurtherAfterItsSections) {
    const std::vector<T_DebugTextLine> lines = LayoutDebugInfo(BattleInput(1));
    // Four header lines, two lines for the help itself, then one line for each entry of
    // BattleKeyHelp(). The key entries therefore start at index 6, which the indices below rely
    // on.
    ASSERT_EQ(lines.size(), 4 + 2 + BattleKeyHelp().size());
    EXPECT_EQ(lines[4], (T_DebugTextLine{0.01f, 0.12f, "Help Off: F1", 0.02f, kDebugRed}));
    EXPECT_NEAR(lines[5].y, 0.16f, 1e-6f);
    float wider = 0;
    // Starts at 7 because each pass measures the step from the line before, and the first key
    // entry is at 6. A step above 0.02 can only be the longer one that closes a section.
    for (std::size_t i = 7; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].height, 0.015f);
        const float step = lines[i].y - lines[i - 1].y;
        if (step > 0.02f) ++wider;
    }
    EXPECT_EQ(wider, 2) << "the cameras and the configurations end with the longer step";
    EXPECT_EQ(lines[6 + 30].text, "          - Exit View Mode: Mouse Left button");
    // The longer step is one and a half times the line height: 1.5 * 0.015 = 0.0225. It follows
    // entry 30, the last line of the camera section.
    EXPECT_NEAR(lines[6 + 31].y - lines[6 + 30].y, 0.0225f, 1e-6f);
}

TEST(DebugInfoLayoutTest, CampaignHelpAndEvents) {
    T_DebugInfoInput in;
    in.mode = APP_MODE_CAMPAIGN;
    in.activeEvent = true;
    const std::vector<T_DebugTextLine> off = LayoutDebugInfo(in);
    ASSERT_GE(off.size(), 5u);
    EXPECT_EQ(off[2].text, "F1 - Help ON");
    EXPECT_EQ(off[3].colour, kDebugRed);
    // The event line is placed relative to the line above it, so this check holds wherever the
    // header ends.
    EXPECT_EQ(off[4], (T_DebugTextLine{0.01f, off[3].y + 0.03f, "NO Selected Event", 0.02f, kDebugBlue}));
    in.campaignHelp = true;
    // An empty optional stands for a unit that could not be resolved and prints as (NULL!!), while
    // an empty list prints as {}. Both forms appear in the one expected string.
    in.territoryLine = FormatTerritoryLine(12, {std::pair{1, 4}, std::nullopt}, {});
    const std::vector<T_DebugTextLine> on = LayoutDebugInfo(in);
    // Turning the help on adds the territory line and fifteen more. The F1 line changes its
    // wording in place, so index 2 stays valid in both lists.
    EXPECT_EQ(on.size(), off.size() + 1 + 15);
    EXPECT_EQ(on[2].text, "F1 - Help OFF");
    EXPECT_EQ(on[5].text,
              "Territorio debajo del cursor = 12 units(nation,idarmy) = {(1,4),(NULL!!)} tempUnits(nation,army) = {}");
    EXPECT_EQ(on.back().text, "Escape - Exit");
}

TEST(DebugInfoLayoutTest, ViewerNamesComeFromTheTextTable) {
    CTexto texts;
    const std::string table = "TXT99 = \"?\"\nTXT1003 = \"Scout Plane\"\nTXT2001 = \"Walk\"\nTXT7012 = \"Stone Wall\"\n";
    texts.LoadBuffer(table.data(), table.size());
    struct Case {
        int viewer, id;
        std::vector<std::string> info;
    };
    // Names are looked up at an offset for each sort of thing: plane 3 at TXT1003, animation 1 at
    // TXT2001 and scenario element 12 at TXT7012. The level of detail counts from 0 inside and
    // from 1 on screen, so lod 1 of 3 prints "2/3". Viewer 5 shows an id and no name.
    const Case cases[] = {
        {1, 3, {"Unit Id: 3", "Unit Name: Scout Plane", "LOD Level: 2/3", "Number of Polygons: 500"}},
        {2, 3, {"Unit Id: 3", "Unit Name: Scout Plane", "Animation Id: 1", "Animation Name: Walk"}},
        {4, 12, {"Scenario Element Id: 12", "Scenario Element Name: Stone Wall", "LOD Level: 2/3", "Number of Polygons: 500"}},
        {5, 9, {"Object Id: 9"}},
    };
    // Lines that the help adds for each viewer, kept until after the loop so that viewers can be
    // compared with each other.
    std::map<int, std::size_t> helpLines;
    for (const Case& c : cases) {
        T_DebugInfoInput in;
        in.viewer = c.viewer;
        in.viewerId = c.id;
        in.animationId = 1;
        in.lod = 1;
        in.lodCount = 3;
        in.lodPolygons = 500;
        in.texts = &texts;
        const std::vector<std::string> lines = Texts(LayoutDebugInfo(in));
        // Two lines stand before the viewer's own information and one after it. The size must be
        // asserted first, because the range below cuts off exactly those three.
        ASSERT_EQ(lines.size(), 2 + c.info.size() + 1) << c.viewer;
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end() - 1), c.info) << c.viewer;
        in.viewerHelp = true;
        // The second layout differs only in viewerHelp, so the difference in size is the number of
        // help lines.
        helpLines[c.viewer] = LayoutDebugInfo(in).size() - lines.size();
    }
    EXPECT_EQ(helpLines[2], helpLines[1] + 4);
    EXPECT_EQ(helpLines[1], ViewerKeyHelp(1).size());
}

// ---- Passability regions and battle drawings

TEST(PassabilityRegionsTest, FullRegionsThenTheRestAndNeverAnEmptyOne) {
    // A region holds at most 30000 vertices, which is 10000 triangles. 20002 triangles need 60006
    // vertices: two full regions and a last one of 6, the two triangles of a single cell.
    const struct {
        int triangles;
        std::vector<int> sizes;
    } cases[] = {
        {0, {}},
        {2, {6}},
        {10000, {30000}},  // exactly one region: no empty one after it
        {20000, {30000, 30000}},
        {20002, {30000, 30000, 6}},
    };
    for (const auto& c : cases) EXPECT_EQ(PassabilityRegionSizes(c.triangles), c.sizes) << c.triangles;
}

// The first argument is the cell's place in the path and the second the path index. With index 3,
// cell 1 lies before it, cell 3 on it and cell 4 after it, each with its own yellow. Index 0 has a
// separate pair of blues, for the cell on it and those after.
TEST(PathCellColourTest, BeforeAtAndAfterThePathIndex) {
    EXPECT_EQ(PathCellColour(0, 0), 0xFFAAAAFFu);
    EXPECT_EQ(PathCellColour(1, 0), 0xFF6464FFu);
    EXPECT_EQ(PathCellColour(1, 3), 0xFFAAAA46u);
    EXPECT_EQ(PathCellColour(3, 3), 0xFFFFFFAAu);
    EXPECT_EQ(PathCellColour(4, 3), 0xFFFFFF64u);
}

// A map whose answers follow from the row and column by simple rules, so expected colours and
// heights can be worked out by hand. Tests set the public fields directly. The overlays keep only
// a pointer to it, so it must live as long as they draw.
class FakeMap : public IBattleOverlaySource {
public:
    FakeMap(int rows, int columns, int border) : rows(rows), columns(columns), border(border),
                                                 flags(std::size_t(rows) * columns, 0u) {}
    int GetRows() const override { return rows; }
    int GetColumns() const override { return columns; }
    int GetBorder() const override { return border; }
    // Cells are stored row by row with no range check. On a map of 100 columns, (5, 100) would
    // quietly read cell (6, 0), so callers must stay inside the map.
    std::uint32_t GetCellFlags(int r, int c) const override { return flags[std::size_t(r) * columns + c]; }
    // The two slopes differ so that swapped axes show up: (1, 2) gives 1.0 but (2, 1) gives 1.25.
    float GetTerrainHeight(float x, float z) const override { return 0.5f * x + 0.25f * z; }
    // Even rows have a building element and odd rows do not, so the object cells of row 1 take the
    // colour for objects without one.
    bool CellHasBuildingElement(int r, int) const override { return r % 2 == 0; }
    // Covers all three answers: no terrain unit at (0, 0), a selected one anywhere in row 1, and
    // an unselected one elsewhere.
    std::optional<bool> FirstTerrainUnitSelected(int r, int c) const override {
        if (r == 0 && c == 0) return std::nullopt;
        return r == 1;
    }
    bool CellObjectTest(int, int c) const override { return c == 1; }
    std::vector<UnitPath> GetUnitPaths() const override { return paths; }
    const C_Camera* GetCamera() const override { return camera; }
    std::vector<ObjectBounds> GetObjectBounds() const override { return objects; }
    void DrawDebrisDebug() const override { ++debrisDraws; }

    // Replaces the whole flags word instead of adding to it, so bits that belong together must be
    // passed in one call.
    void Set(int r, int c, std::uint32_t f) { flags[std::size_t(r) * columns + c] = f; }

    int rows, columns, border;
    std::vector<std::uint32_t> flags;
    std::vector<UnitPath> paths;
    // Not owned. While it is null nothing is culled, which the tests that count every outline
    // depend on.
    const C_Camera* camera = nullptr;
    std::vector<ObjectBounds> objects;
    // Mutable because the drawing call it counts is const in the interface.
    mutable int debrisDraws = 0;
};

// Sees only points with x below a limit.
class StripCamera : public C_Camera {
public:
    // Only the visibility test matters here; the eye, target and up vectors merely satisfy the
    // base constructor. They are static because that constructor takes their addresses and runs
    // before this class's own members exist.
    explicit StripCamera(float limit) : C_Camera(&kEye, &kTarget, &kUp, 1.0f, 1.0f, 100.0f), limit(limit) {}
    bool IsPointVisible(const vector3<float>* point) const override { return point->x < limit; }
    static constexpr vector3<float> kEye{0.0f, 10.0f, 0.0f};
    static constexpr vector3<float> kTarget{1.0f, 0.0f, 1.0f};
    static constexpr vector3<float> kUp{0.0f, 1.0f, 0.0f};
    float limit;
};

// Opens a scene on the recording device and then clears the log, so each test starts counting from
// zero with calls of its own.
class BattleOverlayTest : public videotest::VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        ASSERT_TRUE(Create());
        ASSERT_EQ(video->GetDevice()->BeginScene(), D3D_OK);
        Forget();
    }
    void TearDown() override {
        // The test's map is a local and is already gone when this runs, so the source pointer is
        // cleared here. The regions are released before the base class takes the device down.
        ReleasePassabilityRegions();
        SetBattleOverlaySource(nullptr);
        // TearDown also runs when an assertion in SetUp has failed, so there may be no device to
        // close the scene on.
        if (video->GetDevice()) video->GetDevice()->EndScene();
        VideoTest::TearDown();
    }
    std::size_t Count(const char* name) const { return Rec()->CountCalls(name); }
};

TEST_F(BattleOverlayTest, TenThousandAndOneBlockedCellsFillThreeRegionsOnTheTerrain) {
    // The border of 2 does not keep cells out of the regions: the first cell filled below is (0,
    // 1), inside it.
    FakeMap map(110, 110, 2);
    int blocked = 0;
    for (int r = 0; r < 110 && blocked < 10001; ++r)
        for (int c = 1; c < 110 && blocked < 10001; ++c) {
            // Each row gets 109 cells, since column 0 stays free for the unblocked object cell
            // below. Row 0 carries the blue bit, row 1 objects and the rest nothing more, which
            // gives the three fill colours checked later.
            map.Set(r, c, CELL_BLOCKED | (r == 0 ? CELL_BLUE : 0u) | (r == 1 ? CELL_OBJECTS : 0u));
            ++blocked;
        }
    map.Set(2, 0, CELL_OBJECTS);  // an object cell that is not blocked is not filled
    SetBattleOverlaySource(&map);
    BuildPassabilityRegions();
    // 10001 cells of two triangles each make 20002, so the last cell alone spills into a third
    // region.
    EXPECT_EQ(GetPassabilityTriangleCount(), 20002);
    ASSERT_EQ(GetPassabilityRegionCount(), 3);
    const auto& regions = GetPassabilityRegions();
    EXPECT_EQ(regions[0]->GetSize(), 30000);
    EXPECT_EQ(regions[1]->GetSize(), 30000);
    EXPECT_EQ(regions[2]->GetSize(), 6);

    // Mirrors the vertex layout of the passability buffer, 16 bytes with the position first and
    // the packed colour last. It must change together with that layout, because the locked memory
    // is read through it.
    struct V {
        float x, y, z;
        std::uint32_t colour;
    };
    auto* first = static_cast<const V*>(regions[0]->GetBuffer()->LockRegion(0, regions[0]->GetRegion()));
    ASSERT_NE(first, nullptr);
    // Cell (0, 1): blue bit; corners (0,1) (1,1) (1,2) (0,1) (1,2) (0,2), lifted off the terrain.
    const float corners[6][2] = {{0, 1}, {1, 1}, {1, 2}, {0, 1}, {1, 2}, {0, 2}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(first[i].x, corners[i][0]);
        // Rows run along x and columns along z. Corner (1, 2), for example, has terrain height 0.5
        // + 0.5 = 1.0 and is drawn at 1.05.
        EXPECT_EQ(first[i].z, corners[i][1]);
        EXPECT_FLOAT_EQ(first[i].y, 0.5f * corners[i][0] + 0.25f * corners[i][1] + 0.05f);
        EXPECT_EQ(first[i].colour, 0x800000FFu);
    }
    // A row fills 109 * 6 = 654 vertices, so index 654 is the first vertex of row 1, and 1308
    // below is that of row 2.
    EXPECT_EQ(first[109 * 6].colour, 0x80AF0000u) << "row 1 holds objects, no building element";
    EXPECT_EQ(first[2 * 109 * 6].colour, 0x80FF0000u);
    regions[0]->GetBuffer()->UnlockRegion(0);

    Forget();
    DrawPassabilityOverlay();
    // The name must match in full: the DrawPrimitiveUP calls that draw the outlines in the same
    // pass are not among these three.
    const std::vector<std::string> draws = Rec()->CallLines("DrawPrimitive");
    ASSERT_EQ(draws.size(), 3u);
    // Type 4 is a triangle list. Each region is drawn from its own first vertex, with its count in
    // triangles and not vertices.
    EXPECT_EQ(draws[0], "DrawPrimitive(4," + std::to_string(regions[0]->GetFirstVertex()) + ",10000)");
    EXPECT_EQ(draws[2], "DrawPrimitive(4," + std::to_string(regions[2]->GetFirstVertex()) + ",2)");
    // Row 1 has 109 object cells and (2, 0) makes 110, each outlined by four separate lines. Cells
    // that are only blocked get a fill but no outline.
    EXPECT_EQ(Count("DrawPrimitiveUP"), 110u * 4u) << "the object cells of row 1 and cell (2, 0) outlined";

    ReleasePassabilityRegions();
    EXPECT_EQ(GetPassabilityRegionCount(), 0);
    EXPECT_EQ(GetPassabilityTriangleCount(), 0);
}

TEST_F(BattleOverlayTest, AnExactMultipleOrNoCellMakesNoEmptyRegion) {
    FakeMap map(120, 120, 0);
    // 5000 cells make 10000 triangles, exactly one full region, so a split that opens the next
    // region too early would leave an empty second one.
    for (int i = 0; i < 5000; ++i) map.Set(i / 100, i % 100, CELL_BLOCKED);
    SetBattleOverlaySource(&map);
    BuildPassabilityRegions();
    ASSERT_EQ(GetPassabilityRegionCount(), 1);
    EXPECT_EQ(GetPassabilityRegions()[0]->GetSize(), 30000);
    Forget();
    DrawPassabilityOverlay();
    EXPECT_EQ(Count("DrawPrimitive"), 1u);

    FakeMap empty(10, 10, 2);
    // The map is exchanged without releasing anything by hand, so the next build has to drop the
    // old region itself.
    SetBattleOverlaySource(&empty);
    BuildPassabilityRegions();
    EXPECT_EQ(GetPassabilityRegionCount(), 0) << "the regions of the last build are released";
    Forget();
    DrawPassabilityOverlay();
    EXPECT_EQ(Count("DrawPrimitive"), 0u);
    EXPECT_EQ(Count("DrawPrimitiveUP"), 0u);
}

TEST_F(BattleOverlayTest, OutlineColoursAndCulling) {
    FakeMap map(4, 4, 0);
    map.Set(0, 0, CELL_UNITS);  // no terrain unit on it
    map.Set(1, 0, CELL_UNITS);  // selected
    map.Set(2, 0, CELL_UNITS);
    map.Set(3, 1, CELL_OBJECTS | CELL_UNITS);
    map.Set(3, 1, CELL_OBJECTS);
    map.Set(3, 2, CELL_OBJECTS);
    const struct {
        int r, c;
        std::optional<std::uint32_t> colour;
    } cases[] = {{0, 0, 0x8000FF00u}, {1, 0, 0x80FFFF00u}, {2, 0, 0x8000FF00u},
                 {3, 1, 0x8000FFFFu}, {3, 2, 0x80FF0000u}, {2, 2, std::nullopt}};
    // A unit cell is green, or yellow when its unit is selected; one without a terrain unit counts
    // as unselected. An object cell is cyan where CellObjectTest holds, as in column 1, and
    // otherwise red. A cell with neither flag has no outline.
    for (const auto& c : cases) EXPECT_EQ(CellOutlineColour(map, c.r, c.c), c.colour) << c.r << "," << c.c;

    SetBattleOverlaySource(&map);
    DrawPassabilityOverlay();
    EXPECT_EQ(Count("DrawPrimitiveUP"), 5u * 4u);
    // Row 2 spans x from 2 to 3, so the limit runs through it. It is still drawn, which shows that
    // a cell need not be visible as a whole.
    const StripCamera camera(2.5f);
    map.camera = &camera;
    Forget();
    DrawPassabilityOverlay();
    EXPECT_EQ(Count("DrawPrimitiveUP"), 3u * 4u) << "row 3 is out of the camera's sight";
    for (const std::string& line : Rec()->CallLines("DrawPrimitiveUP")) EXPECT_EQ(line, "DrawPrimitiveUP(2,1,data,24)");

    Forget();
    DrawAxisCross(1.0f, 2.0f, 3.0f, 0x00FFFF64u, 0.8f);
    EXPECT_EQ(Count("DrawPrimitiveUP"), 3u);
}

TEST_F(BattleOverlayTest, PathsKeepTheirFirstFiveThousandCellsInsideTheMap) {
    FakeMap map(100, 100, 0);
    IBattleOverlaySource::UnitPath longPath;
    // All 6000 cells lie inside the map, in rows 0 to 99 and columns 0 to 59, so only the length
    // limit can drop any of them.
    for (int i = 0; i < 6000; ++i) longPath.cells.push_back({i % 100, (i / 100) % 100});
    IBattleOverlaySource::UnitPath outside;
    outside.cells = {{-1, 3}, {5, 100}, {4, 4}};
    map.paths = {longPath, outside};
    SetBattleOverlaySource(&map);
    DrawUnitPathOverlay();
    // 5000 cells from the long path plus (4, 4) from the second. The limit therefore applies to
    // each path by itself, and a cell outside the map is skipped without ending its path.
    EXPECT_EQ(Count("DrawPrimitiveUP"), 5001u);
    // Each cell is a fan of two triangles, one filled square per call.
    for (const std::string& line : Rec()->CallLines("DrawPrimitiveUP")) EXPECT_EQ(line, "DrawPrimitiveUP(6,2,data,16)");

    SetBattleOverlaySource(nullptr);
    Forget();
    DrawUnitPathOverlay();
    DrawPassabilityOverlay();
    BuildPassabilityRegions();
    EXPECT_EQ(Rec()->CallLines().size(), 0u) << "nothing is drawn without a battle map";
}

TEST_F(BattleOverlayTest, ObjectBoundsColoursAndDrawings) {
    using Bounds = IBattleOverlaySource::ObjectBounds;
    struct Case {
        Bounds::Kind kind;
        bool selectedObject, selectedFlag, baseFlag;
        std::uint32_t colour;
    };
    // The rows fix which mark wins. For a unit the selected object comes before the selected flag,
    // and that before the base flag. A building that is the selected object turns green even with
    // its base flag set. Scenario elements and special objects stay blue, whatever the selected
    // flag says.
    const Case cases[] = {
        {Bounds::Unit, true, true, false, 0x800000FFu},       {Bounds::Unit, false, true, false, 0x8000FF00u},
        {Bounds::Unit, false, false, true, 0x80FF0000u},      {Bounds::Building, true, false, true, 0x8000FF00u},
        {Bounds::Building, false, false, true, 0x80FF0000u},  {Bounds::ScenarioElement, false, false, false, 0x800000FFu},
        {Bounds::Special, false, true, false, 0x800000FFu},
    };
    for (const Case& c : cases) {
        Bounds object;
        object.kind = c.kind;
        object.isSelectedObject = c.selectedObject;
        object.selectedFlag = c.selectedFlag;
        object.baseFlag = c.baseFlag;
        EXPECT_EQ(ObjectBoundsColour(object), c.colour) << int(c.kind) << c.selectedObject << c.selectedFlag << c.baseFlag;
    }

    FakeMap map(4, 4, 0);
    Bounds unit;
    // The box's contents do not matter; having a value in the optional is enough to get the second
    // box drawn.
    unit.secondBox = T_BBox8{};
    Bounds element;
    element.kind = Bounds::ScenarioElement;
    element.referencePoints.assign(8, vector3<float>{1.0f, 2.0f, 3.0f});
    element.direction = std::pair{vector3<float>{0.0f, 0.0f, 0.0f}, vector3<float>{1.0f, 0.0f, 0.0f}};
    Bounds special;
    special.kind = Bounds::Special;
    // The element is put before the unit on purpose, so drawing in plain list order would not give
    // the expected sequence.
    map.objects = {element, unit, special};
    SetBattleOverlaySource(&map);
    Forget();
    DrawObjectBounds();
    // Units first whatever the list order: the unit's two boxes, the element's box, its eight crosses
    // and its direction line, then the special object's box.
    const std::string box = "DrawPrimitiveUP(2,12,data,16)", line = "DrawPrimitiveUP(2,1,data,24)";
    std::vector<std::string> expected = {box, box, box};
    // Eight crosses of three lines each and the one direction line make 25 calls. A box, by
    // contrast, puts its twelve edges into a single call.
    expected.insert(expected.end(), 8 * 3 + 1, line);
    expected.push_back(box);
    EXPECT_EQ(Rec()->CallLines("DrawPrimitiveUP"), expected);
    EXPECT_EQ(map.debrisDraws, 1);
}

// The frame render draws the overlays the configuration asks for, and only those.
class OverlayFrameTest : public videotest::VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        ASSERT_TRUE(Create());
        // The configuration is one shared object, so it is copied by value here and put back in
        // TearDown. The test itself starts from the defaults.
        saved = *C_Config::GetInstancePtr();
        *C_Config::GetInstancePtr() = C_Config();
        SetGameSpeed(1.0f);
        SetTimeContext(TIME_CONTEXT_BATTLE);
        // The frame skip state outlives a single test; it is reset so that what earlier frames
        // left there does not decide whether this one is drawn.
        GetFrameSkipState() = T_FrameSkipState{};
        C_RTSControl::GetInstancePtr()->SetRenderFlags(0);
        CMANRTSBattleData::GetInstancePtr()->Init(12.0f, 1, 2);
        C_Mapa::GetInstancePtr()->SetClimateName("");
        auto* resources = new CResourceManager();
        resources->LoadDefaultResources();
        // The fixture keeps no pointer to the resource manager or the scene manager and does not
        // delete them; ReleaseKorvexSystem in TearDown is the counterpart of this call.
        InitKorvexSystem(resources, new CSceneManager(150.0f, 2800.0f, 250.0f, 250.0f, 2120.0f), nullptr);
        C_Control::GetInstancePtr()->SetMode(APP_MODE_BATTLE);
    }
    void TearDown() override {
        // Goes from the overlays down to the device: regions and source first, then any open
        // scene, then the engine system, and the device last through the base class.
        ReleasePassabilityRegions();
        SetBattleOverlaySource(nullptr);
        EndFrameScene();
        C_Control::GetInstancePtr()->SetMode(APP_MODE_MENUS);
        ReleaseKorvexSystem();
        *C_Config::GetInstancePtr() = saved;
        VideoTest::TearDown();
    }
    std::vector<std::string> FrameDraws(const char* name) {
        // The log is cleared before the frame and not after it, so a test can still ask for other
        // calls of the same frame once this returns.
        Forget();
        RenderFrame();
        EndFrameScene();
        return Rec()->CallLines(name);
    }
    static std::size_t Count(const std::vector<std::string>& lines, const std::string& line) {
        return std::size_t(std::count(lines.begin(), lines.end(), line));
    }
    C_Config saved;
};

TEST_F(OverlayFrameTest, InformationAndPassabilityOnlyWhenConfigured) {
    ASSERT_NE(GetResourceManager()->GetGlyphFont(), nullptr);
    while (C_Control::GetInstancePtr()->GetHelpPage() != 2) C_Control::GetInstancePtr()->AdvanceHelpPage(false);
    // One blocked cell gives one region of two triangles, and one object cell gives four outline
    // lines, so each part of the overlay can be counted separately.
    FakeMap map(8, 8, 0);
    map.Set(2, 3, CELL_BLOCKED);
    map.Set(4, 4, CELL_OBJECTS);
    SetBattleOverlaySource(&map);
    BuildPassabilityRegions();
    ASSERT_EQ(GetPassabilityRegionCount(), 1);
    const std::string region = "DrawPrimitive(4," + std::to_string(GetPassabilityRegions()[0]->GetFirstVertex()) + ",2)";
    const std::string outline = "DrawPrimitiveUP(2,1,data,24)";
    // Recognises text by its triangle list and its 28-byte vertices. The triangle count between
    // them depends on the length of the text, so only the start and end of the logged line are
    // compared.
    auto textDraws = [](const std::vector<std::string>& lines) {
        std::size_t n = 0;
        for (const std::string& line : lines) n += line.rfind("DrawPrimitiveUP(4,", 0) == 0 && line.ends_with(",data,28)");
        return n;
    };
    C_Config* config = C_Config::GetInstancePtr();
    const struct {
        bool information, tests, passability;
        std::size_t texts, regions, outlines;
    } cases[] = {
        {false, false, false, 0, 0, 0},
        {true, false, false, 1, 0, 0},  // page 2: the frame-rate line only
        {false, true, false, 0, 0, 0},
        {false, false, true, 0, 0, 0},  // passability needs the test mode
        {false, true, true, 0, 1, 4},
        {true, true, true, 1, 1, 4},
    };
    // Other screen text of the frame (the empty battle's line) is drawn the same way.
    std::size_t otherTexts = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.information << c.tests << c.passability);
        config->INFORMACION = c.information;
        config->PRUEBAS = c.tests;
        config->VER_TRANSITABILIDAD = c.passability;
        std::vector<std::string> draws = FrameDraws("DrawPrimitiveUP");
        // The first case has everything off and so measures the frame's other text. It must stay
        // first, as the later cases add to this figure. The address comparison works because c
        // refers to the array element itself.
        if (&c == &cases[0]) otherTexts = textDraws(draws);
        EXPECT_EQ(textDraws(draws), otherTexts + c.texts);
        EXPECT_EQ(Count(draws, outline), c.outlines);
        // Reads the log of the frame just drawn, which FrameDraws has left in place.
        EXPECT_EQ(Count(Rec()->CallLines("DrawPrimitive"), region), c.regions);
    }
    while (C_Control::GetInstancePtr()->GetHelpPage() != 0) C_Control::GetInstancePtr()->AdvanceHelpPage(false);
}

// In test mode with DEBUG_INFLUENCE_MAPS the battle frame's world-state step reads the overlay's
// keys (key action 96, then digits held) and the frame render draws the chosen map's grid and its
// three text lines.
TEST_F(OverlayFrameTest, InfluenceOverlayFollowsTheBattleKeysIntoTheFrame) {
    ASSERT_NE(GetResourceManager()->GetGlyphFont(), nullptr);
    C_Config* config = C_Config::GetInstancePtr();
    config->PRUEBAS = true;
    config->DEBUG_INFLUENCE_MAPS = true;
    C_Mapa::GetInstancePtr()->SetBorderWidth(0);
    StartBattleWorldState();
    AI::CRTSWorldState* world = AI::CRTSWorldState::GetInstancePtr();
    ASSERT_TRUE(world->Init(128, 128, 32));
    // The first digit pressed later selects this army by its number, 1, so the army must exist
    // before the keys are tried.
    ASSERT_NE(world->CreateArmyData(1), nullptr);
    ASSERT_EQ(world->GetDebugBufferCount(), 1);
    auto gridDraws = [&] {
        const std::vector<std::string> draws = Rec()->CallLines("DrawPrimitive");
        return std::size_t(std::count_if(draws.begin(), draws.end(), [](const std::string& line) {
            return line.rfind("DrawPrimitive(4,", 0) == 0 && line.ends_with(",32)");
        }));
    };
    // The control's actions as the battle has them (this frame knows none yet).
    while (C_Control::GetInstancePtr()->GetActionStates().size() <= 96) C_Control::GetInstancePtr()->AddAction(-1);
    // Plays one battle update with the given keys down and lets them go again, so a key does not
    // count as held in the next step. A digit of -1 presses no number key.
    auto step = [&](bool toggle, int digit) {
        C_Control::GetInstancePtr()->GetActionState(96)->pressed = toggle;
        if (digit >= 0) Platform::SetKeyStateForTesting('0' + digit, true);
        UpdateBattleWorldState();
        if (digit >= 0) Platform::SetKeyStateForTesting('0' + digit, false);
        C_Control::GetInstancePtr()->GetActionState(96)->pressed = false;
    };
    auto textDraws = [&] {
        const std::vector<std::string> draws = Rec()->CallLines("DrawPrimitiveUP");
        return std::size_t(std::count_if(draws.begin(), draws.end(), [](const std::string& line) {
            return line.rfind("DrawPrimitiveUP(4,", 0) == 0 && line.ends_with(",data,28)");
        }));
    };
    // Called for the frame it renders; the result is not needed, because the two counters read the
    // log themselves. With the overlay still off, this frame gives the number of other texts.
    FrameDraws("DrawPrimitive");
    EXPECT_EQ(gridDraws(), 0u);
    const std::size_t otherTexts = textDraws();
    step(true, -1);
    EXPECT_TRUE(world->IsDebugOverlayOn());
    // The digits need separate updates because their meaning depends on the order: the first one
    // chooses the army, the next one the map.
    step(false, 1);
    step(false, 2);
    EXPECT_EQ(world->GetDebugArmy(), 1);
    EXPECT_EQ(world->GetDebugMapIndex(), 2);
    // Taken just before the frame, so the check below shows that one rendered frame draws the
    // overlay exactly once.
    const int drawsBefore = world->GetDrawCount();
    FrameDraws("DrawPrimitive");
    EXPECT_EQ(gridDraws(), 1u);
    EXPECT_EQ(textDraws(), otherTexts + 3);  // the overlay's three lines
    EXPECT_EQ(world->GetDrawCount(), drawsBefore + 1);
    // The same key action switches the overlay off and also clears the chosen army back to -1.
    step(true, -1);
    EXPECT_FALSE(world->IsDebugOverlayOn());
    EXPECT_EQ(world->GetDebugArmy(), -1);
    FrameDraws("DrawPrimitive");
    EXPECT_EQ(gridDraws(), 0u);
    // The world state and the map's border width are shared beyond this test and the fixture's
    // TearDown does not reset them, so both are put back here.
    EndBattleWorldState();
    C_Mapa::GetInstancePtr()->SetBorderWidth(C_Mapa::kDefaultBorderWidth);
}

}  // namespace
