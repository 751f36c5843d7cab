#include "Shell/DebugOverlays.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "Comun/Texto.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/GlyphFont.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/VertexBuffer.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/Primitives.h"
#include "Engine/Scene/SceneManager.h"
#include "Manager/SessionControl.h"
#include "Rts/Ai/PathManager.h"
#include "Rts/Interface/InterfaceHolder.h"
#include "Config/Config.h"
#include "Shell/HLAIDebuggerServices.h"
#include "Shell/Control.h"
#include "Services/GameTimer.h"
#include "Services/Log.h"
#include "Services/Profiler.h"
#include "Shell/ViewerManager.h"

namespace {

std::string Format(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// One layout's running y.
class Layout {
public:
    explicit Layout(std::vector<T_DebugTextLine>& lines) : m_lines(lines) {}
    void Line(const std::string& text, float height, std::uint32_t colour, float step) {
        m_lines.push_back({0.01f, m_y, text, height, colour});
        m_y += step;
    }
    void Step(float step) { m_y += step; }
    float Y() const { return m_y; }
    void SetY(float y) { m_y = y; }

private:
    std::vector<T_DebugTextLine>& m_lines;
    float m_y = 0.01f;
};

std::string FpsLine(const T_DebugInfoInput& in) {
    const double average = in.applicationTime > 0 ? double(in.frameCount) * 1000.0 / double(in.applicationTime) : 0.0;
    return Format("FPS: %3.1f (%f)", double(in.fps), average);
}

const char* const kCampaignKeyHelp[] = {
    "Mouse wheel - Zoom Camera",
    "Middle Mouse Button and Move Up/Down - Climb/Dive Camera",
    "Middle Mouse Button and Move Left/Right - Rotate Globe",
    "Right Arrow Key or Mouse Cursor on Right side of screen - Rotate Globe right",
    "Left Arrow Key or Mouse Cursor on Left side of screen - Rotate Globe left",
    "Up Arrow Key or Mouse Cursor on top of screen - Rotate Globe up",
    "Down Arrow Key or Mouse Cursor on bottom of screen - Rotate Globe Down",
    "Mouse Left Button over Territory - Select Territory",
    "Mouse Left Button over German Army - Select Army",
    "Mouse Left Button and Drag German Army - Move Army",
    "Mouse Right Button  - Unselect Army",
    "Control Key - Unit Construction Window",
    "Return Key - Next Turn",
    "F9 - WireFrame",
    "Escape - Exit",
};

void CampaignLayout(const T_DebugInfoInput& in, Layout& out) {
    out.Line("VORODANS: OSTREVAN - MANAGER Interface", 0.03f, kDebugWhite, 0.03f);
    out.Line("Milestone 7 - Pre-Alpha 5", 0.025f, kDebugWhite, 0.05f);
    out.Line(in.campaignHelp ? "F1 - Help OFF" : "F1 - Help ON", 0.02f, kDebugYellow, 0.03f);
    out.Line(in.activeEvent ? "Active Event" : "NO Active Event", 0.02f, in.activeEvent ? kDebugRed : kDebugBlue, 0.03f);
    out.Line(in.selectedEvent ? "Selected Event" : "NO Selected Event", 0.02f,
             in.selectedEvent ? kDebugRed : kDebugBlue, 0.03f);
    if (!in.territoryLine.empty()) out.Line(in.territoryLine, 0.02f, kDebugLightBlue, 0.02f);
    out.Line(in.armiesLine.empty() ? "Armies under cursor(territories:id,old,order,oldorder,trans,before) = " : in.armiesLine,
             0.02f, kDebugLightBlue, 0.02f);
    out.Line(FpsLine(in), 0.02f, kDebugYellow, 0.02f);
    if (in.campaignHelp)
        for (const char* line : kCampaignKeyHelp) out.Line(line, 0.02f, kDebugLightBlue, 0.02f);
}

std::int32_t Stat(const T_DebugInfoInput& in, std::size_t i) {
    return i < in.pathStatistics.size() ? in.pathStatistics[i] : 0;
}

void BattlePageZero(const T_DebugInfoInput& in, Layout& out, float h) {
    std::uint32_t colour = kDebugRed;
    out.Line("Control Keys Help: F1", h, colour, 2 * h);
    out.Line(Format("Raton Pos (%3.2f,%3.2f,%3.2f)", double(in.mouse[0]), double(in.mouse[1]), double(in.mouse[2])), h,
             colour, 2 * h);
    if (in.testMode && in.selectedUnit) {
        colour = kDebugWhite;
        const T_SelectedUnitDebugInfo& unit = *in.selectedUnit;
        out.Line(Format("Selected unit: %d, type: %s", unit.id, unit.typeName.c_str()), h, colour, h);
        out.Line(Format("EnTrayectoria: %d, EsperandoTray: %d, EsperandoMov: %d, Vel: %3.2f", unit.hasPath ? 1 : 0,
                        unit.waitingForPath, unit.waitingForMovement, double(unit.speed)),
                 h, colour, 2 * h);
    }
    if (in.testMode) {
        colour = kDebugYellow;
        out.Line(in.effectsEnabled ? "VisualFXManager Activo" : "VisualFXManager Desactivado", h, colour, h);
        out.Line(Format("Efectos: %d", in.effects), h, colour, h);
        out.Line(Format("Part\xED" "culas de Efectos: %d", in.effectParticles), h, colour, 2 * h);
    }
    if (in.cell) {
        const T_CellDebugInfo& cell = *in.cell;
        out.Line(Format("Hasobject=%d HasUnit=%d IsPassable=%d UnderWater=%d Flags=%u", cell.hasObject, cell.hasUnit,
                        cell.passable, cell.underWater, cell.flags),
                 h, colour, h);
        static const char* const kLabels[8] = {"I: ", "E: ", "U: ", "O: ", "B: ", "T: ", "M: ", "W: "};
        std::string bits;
        for (int b = 0; b < 8; ++b) bits += Format("%s%u ", kLabels[b], (cell.flags >> b) & 1u);
        out.Line(bits, h, colour, h);
        if (!cell.objects.empty()) {
            for (std::size_t i = 0; i < cell.objects.size(); ++i)
                out.Line(Format(" Objeto en celda numero %d, id = %d, modelo = %d ", int(i), cell.objects[i].first,
                                cell.objects[i].second),
                         h, colour, h);
        } else {
            for (std::size_t i = 0; i < cell.units.size(); ++i)
                out.Line(Format(" Unidad en celda numero %d, id = %d ", int(i), cell.units[i]), h, colour, h);
        }
    }
    out.Step(0.04f);
    const char* const kCounted[] = {"Tray cortas (<50m): %d (%ldmsg)", "Tray medias (<150m): %d (%ldmsg)",
                                    "Tray largas (<500m): %d (%ldmsg)", "Tray muy largas: %d (%ldmsg)",
                                    "Smooth Paths: %d (%ldmsg)",       "Tray no encontradas: %d (%ldmsg)"};
    std::size_t s = 0;
    for (const char* format : kCounted) {
        out.Line(Format(format, Stat(in, s), long(Stat(in, s + 1))), 0.02f, colour, 0.02f);
        s += 2;
    }
    out.Line(Format("Ultima No path: (%d,%d)", Stat(in, 12), Stat(in, 13)), 0.02f, colour, 0.03f);
    out.Line(Format("Ultima path: (%d,%d)", Stat(in, 14), Stat(in, 15)), 0.02f, colour, 0.02f);
    out.Line(Format("Long path: %3.1fm", double(Stat(in, 16))), 0.02f, colour, 0.02f);
    out.Line(Format("Time path: %ldmsg", long(Stat(in, 17))), 0.02f, colour, 0.02f);
    out.Line(Format("Time Smooth: %ldmsg", long(Stat(in, 18))), 0.02f, colour, 0.02f);
    out.Line(Format("Time Last no A*:           %ldmsg", long(Stat(in, 19))), 0.02f, colour, 0.02f);
    out.Line(Format("Time Last A*:              %ldmsg", long(Stat(in, 20))), 0.02f, colour, 0.02f);
}

void BattleLayout(const T_DebugInfoInput& in, Layout& out, std::vector<T_DebugTextLine>& lines) {
    const int page = in.helpPage;
    const float h = page <= 1 ? 0.02f : 0.03f;
    if (page <= 1) {
        out.Line(Format("%s", in.version.c_str()), 0.02f, kDebugYellow, 0.03f);
        out.Line(FpsLine(in), 0.02f, kDebugYellow, 0.02f);
        out.Line(Format("Time multiplier: %3.1f", double(in.gameSpeed)), 0.02f, kDebugYellow, 0.02f);
        out.Line(Format("Rendered Polygons: %d", in.polygons), 0.02f, kDebugYellow, 0.04f);
    }
    if (page == 0) {
        BattlePageZero(in, out, h);
    } else if (page == 1) {
        out.Line("Help Off: F1", h, kDebugRed, 2 * h);
        out.Line("CONTROL KEYS:", 0.02f, kDebugYellow, 0.03f);
        // A wider step before the next section's title.
        const std::vector<const char*>& help = BattleKeyHelp();
        for (std::size_t i = 0; i < help.size(); ++i) {
            const bool endsSection = i + 1 < help.size() && std::string_view(help[i + 1]).rfind("  ", 0) == 0 &&
                                     help[i + 1][2] != ' ';
            out.Line(help[i], 0.015f, kDebugYellow, endsSection ? 0.0225f : 0.015f);
        }
    } else if (page == 2) {
        out.Line(FpsLine(in), 0.03f, kDebugYellow, 0.0f);
    } else if (page == 3) {
        CScreenProfileOutputHandler handler(0.0f, out.Y(), 0.02f, kDebugWhite,
                                            [&lines](float x, float y, std::uint32_t argb, const std::string& text) {
                                                lines.push_back({x, y, text, 0.02f, argb});
                                            });
        ReportProfile(&handler);
        out.SetY(handler.GetCurrentY());
    }
    if (!in.inputDebugText.empty()) out.Line(in.inputDebugText, h, kDebugWhite, h);
}

void ViewerLayout(const T_DebugInfoInput& in, Layout& out) {
    static const char* const kTitles[5] = {"Vehicle & Aircraft Viewer v1.2", "3D Animation Viewer v1.2",
                                           "Building Viewer v1.2", "Scenario Element Viewer v1.2",
                                           "Object Viewer v1.2"};
    out.Line("VORODANS: OSTREVAN - RTS Interface", 0.03f, kDebugWhite, 0.03f);
    if (in.viewer >= 1 && in.viewer <= 5) out.Line(kTitles[in.viewer - 1], 0.025f, kDebugWhite, 0.0375f);
    auto name = [&](int id) -> std::string { return in.texts ? in.texts->GetText(id) : ""; };
    auto info = [&](const std::string& text) { out.Line(text, 0.025f, kDebugLightRed, 0.025f); };
    const int id = in.viewerId;
    switch (in.viewer) {
    case 1:
    case 3:
    case 4: {
        const char* kind = in.viewer == 1 ? "Unit" : in.viewer == 3 ? "Building" : "Scenario Element";
        const int base = in.viewer == 1 ? 1000 : in.viewer == 3 ? 6000 : 7000;
        info(Format("%s Id: %d", kind, id));
        info(Format("%s Name: %s", kind, name(base + id).c_str()));
        info(Format("LOD Level: %d/%d", in.lod + 1, in.lodCount));
        info(Format("Number of Polygons: %d", in.lodPolygons));
        break;
    }
    case 2:
        info(Format("Unit Id: %d", id));
        info(Format("Unit Name: %s", name(1000 + id).c_str()));
        info(Format("Animation Id: %d", in.animationId));
        info(Format("Animation Name: %s", name(2000 + in.animationId).c_str()));
        break;
    case 5:
        info(Format("Object Id: %d", id));
        break;
    default:
        break;
    }
    out.Step(0.0375f);
    out.Line(in.viewerHelp ? "F1 - Help OFF" : "F1 - Help ON", 0.02f, kDebugYellow, 0.03f);
    if (in.viewerHelp)
        for (const char* line : ViewerKeyHelp(in.viewer)) out.Line(line, 0.02f, kDebugLightBlue, 0.02f);
}

IBattleOverlaySource* g_source = nullptr;
std::vector<TRefPtr<CVertexRgn>> g_regions;
int g_triangles = 0;

constexpr float kLift = 0.05f;

struct ColorVertex {
    float x, y, z;
    std::uint32_t colour;
};
static_assert(sizeof(ColorVertex) == 16);

std::uint32_t PassabilityColour(const IBattleOverlaySource& map, int row, int column) {
    const std::uint32_t flags = map.GetCellFlags(row, column);
    if (flags & CELL_BLUE) return 0x800000FFu;
    if (flags & CELL_OBJECTS) return map.CellHasBuildingElement(row, column) ? 0x80640000u : 0x80AF0000u;
    return 0x80FF0000u;
}

// The cells the passability overlay fills: blocked, within two cells outside the border.
template <class Visit>
void ForEachCountedCell(const IBattleOverlaySource& map, Visit visit) {
    const int b = map.GetBorder();
    const int rows = map.GetRows(), columns = map.GetColumns();
    const int r0 = std::max(0, b - 2), r1 = std::min(rows - 1, rows - b + 2);
    const int c0 = std::max(0, b - 2), c1 = std::min(columns - 1, columns - b + 2);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            if (map.GetCellFlags(r, c) & CELL_BLOCKED) visit(r, c);
}

}  // namespace

// ---- Text overlay

const std::vector<const char*>& BattleKeyHelp() {
    static const std::vector<const char*> help = {
        "  Cameras:",
        "      - Game Camera:",
        "          - Common Options:",
        "              - Movement: Cursors or Mouse",
        "              - Quick Movement: ALT left + Mouse",
        "              - Zoom: +/- or Mouse Wheel",
        "              - Rotation: Delete, Next",
        "              - Near View: ALT 1",
        "              - Default View: ALT 2",
        "              - Far View: ALT 3",
        "          - Old Game Camera Options:",
        "              - Quick Zoom & Rotation: Space or Mouse wheel button + Mouse",
        "          - New Game Camera Options:",
        "              - Quick Rotations: Space or Mouse wheel button + Mouse",
        "              - X Axis Rotation: CTRL + +/-",
        "      - Terrain Unit View Mode: ALT right + Mouse Left Button On Terrain Unit",
        "          - Rotation: Cursors or Mouse",
        "          - Change Terrain Unit: +/- or Mouse Wheel",
        "          - Exit View Mode: Mouse Left button",
        "      - Aircraft View Mode: F8",
        "          - Rotation: Cursors or Mouse",
        "          - Change Aircraft: +/- or Mouse Wheel",
        "          - Exit View Mode: Mouse Left button",
        "      - Land View Mode: ALT right + Mouse Left Button On Ground",
        "          - Rotation: Cursors or Mouse",
        "          - Zoom: +/- or Mouse Wheel",
        "          - Exit View Mode: Mouse Left button",
        "      - Cenital Global View Mode: 'C'",
        "          - Rotation: Cursors or Mouse",
        "          - Zoom: +/- or Mouse Wheel",
        "          - Exit View Mode: Mouse Left button",
        "  Configurations:",
        "      - Water Reflections ON/OFF: F2",
        "      - Water Render ON/OFF: F3",
        "      - Trees Render ON/OFF: F4",
        "      - Shadowmaps Render ON/OFF: F5",
        "      - Grass Render ON/OFF: F7",
        "      - Exteriors Render ON/OFF: F10",
        "      - Detail Textures Render ON/OFF: F11",
        "  Others:",
        "      - Switch Midday/Dusk/Night Lighting Modes: Return",
        "      - Change Day Time: Q and A (FOR TEST PURPOSES ONLY)",
        "      - Pause: P",
        "      - Wire: F9",
        "      - Screenshot: F12",
        "      - Exit: Escape",
    };
    return help;
}

std::vector<const char*> ViewerKeyHelp(int viewer) {
    const bool animation = viewer == 2;
    std::vector<const char*> help = {"Mouse Left Button - Rotate Camera", "Mouse Right Button - Move Camera",
                                     "Mouse wheel or +/- - Zoom Camera", "Right Cursor - Next Element",
                                     "Left Cursor - Prev Element"};
    if (animation) help.insert(help.end(), {"Up Cursor - Next Animation", "Down Cursor - Prev Animation"});
    help.insert(help.end(), {"Delete - Rotate Light to Left", "Next Page - Rotate Light to Right", "'0' - Default View",
                             "'1' - Left View", "'2' - Front View", "'3' - Right View", "'4' - Back View",
                             "'5' - Top View", "'6' - Down View"});
    if (animation) help.push_back("F5 - Update Animation Position ON/OFF");
    help.push_back("F6 - Stencil Shadows ON/OFF");
    if (animation) help.push_back("'P' - Pause");
    help.insert(help.end(), {"F9 - WireFrame", "Escape - Exit"});
    return help;
}

std::string FormatTerritoryLine(int territory, const std::vector<T_ArmyEntry>& armies,
                                const std::vector<T_ArmyEntry>& temporaryArmies) {
    auto list = [](const std::vector<T_ArmyEntry>& entries) {
        std::string text;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (i) text += ",";
            text += entries[i] ? Format("(%d,%d)", entries[i]->first, entries[i]->second) : "(NULL!!)";
        }
        return text;
    };
    return "Territorio debajo del cursor = " + std::to_string(territory) + " units(nation,idarmy) = {" + list(armies) +
           "} tempUnits(nation,army) = {" + list(temporaryArmies) + "}";
}

std::vector<T_DebugTextLine> LayoutDebugInfo(const T_DebugInfoInput& input) {
    std::vector<T_DebugTextLine> lines;
    Layout layout(lines);
    if (input.viewer != 0)
        ViewerLayout(input, layout);
    else if (input.mode == APP_MODE_CAMPAIGN)
        CampaignLayout(input, layout);
    else if (input.mode == APP_MODE_BATTLE)
        BattleLayout(input, layout, lines);
    return lines;
}

bool DrawDebugTextLines(const std::vector<T_DebugTextLine>& lines) {
    CResourceManager* resources = GetResourceManager();
    C_GlyphFont* font = resources ? resources->GetGlyphFont() : nullptr;
    if (!font) return false;
    for (const T_DebugTextLine& line : lines)
        font->DrawText(line.x, line.y, line.text.c_str(), line.height, line.colour, GLYPHFONT_ALIGN_LEFT,
                       GLYPHFONT_LINEAR, 255, false);
    return true;
}

// The faces of a model's whole node tree.
static int ViewerFaceCount(CDynamicObject* model) {
    if (!model) return 0;
    int faces = model->GetFaceCount();
    for (std::uint32_t i = 0; i < model->GetChildCount(); ++i) faces += ViewerFaceCount(model->GetChild(i));
    return faces;
}

void RenderDebugInfo() {
    CProfileScope scope("Render Info 2");
    const C_Config* config = C_Config::GetInstancePtr();
    C_Control* control = C_Control::GetInstancePtr();
    T_DebugInfoInput in;
    in.viewer = config->VISOR;
    in.mode = control->GetMode();
    in.testMode = config->PRUEBAS;
    in.helpPage = control->GetHelpPage();
    in.version = control->GetVersionText() ? control->GetVersionText() : "";
    in.fps = control->GetFramesPerSecond();
    in.frameCount = control->GetFrameCount();
    in.applicationTime = control->GetApplicationTime();
    in.gameSpeed = GetGameSpeed();
    in.texts = CTexto::GetInstancePtr();
    if (in.mode == APP_MODE_CAMPAIGN) in.campaignHelp = CMANSessionControl::GetInstancePtr()->GetHelpFlag();
    CViewerManager* viewers = CViewerManager::GetInstancePtr();
    CDynamicObject* shown = in.viewer != 0 ? viewers->GetShownModel() : nullptr;
    if (in.viewer != 0) {
        in.viewerHelp = viewers->GetHelpFlag();
        in.viewerId = viewers->GetCurrentId();
        in.animationId = viewers->GetAnimationId();
        if (shown) {
            in.lod = std::max(shown->GetCurrentLOD() - 1, 0);
            in.lodCount = shown->GetLODCount();
            in.lodPolygons = ViewerFaceCount(shown);
        }
    }
    if (in.viewer == 0 && in.mode == APP_MODE_BATTLE) {
        if (CRTSInterfaceHolder::IsCreated()) {
            const vector3<float>& mouse = CRTSInterfaceHolder::GetInstancePtr()->GetMouseGroundPosition();
            in.mouse[0] = mouse.x;
            in.mouse[1] = mouse.y;
            in.mouse[2] = mouse.z;
        }
        if (AI::RTSPathManager::IsCreated()) {
            const AI::T_PathStatistics& stats = AI::RTSPathManager::GetInstancePtr()->GetStatistics();
            in.pathStatistics.assign(std::begin(stats.values), std::end(stats.values));
        }
        if (g_source) {
            const int row = static_cast<int>(in.mouse[0]), column = static_cast<int>(in.mouse[2]);
            if (row >= 0 && column >= 0 && row < g_source->GetRows() && column < g_source->GetColumns()) {
                T_CellDebugInfo cell;
                cell.flags = g_source->GetCellFlags(row, column);
                cell.hasObject = (cell.flags & CELL_OBJECTS) ? 1 : 0;
                cell.hasUnit = (cell.flags & CELL_UNITS) ? 1 : 0;
                cell.passable = (cell.flags & CELL_BLOCKED) ? 0 : 1;
                in.cell = cell;
            }
        }
    }
    const std::vector<T_DebugTextLine> lines = LayoutDebugInfo(in);
    DrawDebugTextLines(lines);
    // The shown model's node list goes under the viewer's lines while the help is off.
    if (shown && viewers->GetNodeListFlag() && !viewers->GetHelpFlag()) {
        const float y = lines.empty() ? 0.0f : lines.back().y + lines.back().height;
        viewers->DrawNodeList(shown, 0.01f, y + 0.02f, 0.02f);
    }
    // The selected unit's AI state, on the right.
    if (in.viewer == 0) DrawSelectedUnitAIInfo();
}

// ---- Battle drawings

void SetBattleOverlaySource(IBattleOverlaySource* source) { g_source = source; }
IBattleOverlaySource* GetBattleOverlaySource() { return g_source; }

std::vector<int> PassabilityRegionSizes(int triangles) {
    std::vector<int> sizes;
    if (triangles <= 0) return sizes;
    // Whole regions, then the rest; an exact multiple gets no empty region after it.
    long long vertices = static_cast<long long>(triangles) * 3;
    while (vertices > 0) {
        const int n = static_cast<int>(std::min<long long>(vertices, kPassabilityRegionVertices));
        sizes.push_back(n);
        vertices -= n;
    }
    return sizes;
}

void ReleasePassabilityRegions() {
    if (g_regions.empty() && g_triangles == 0) return;
    g_regions.clear();
    g_triangles = 0;
}

int GetPassabilityRegionCount() { return static_cast<int>(g_regions.size()); }
int GetPassabilityTriangleCount() { return g_triangles; }
const std::vector<TRefPtr<CVertexRgn>>& GetPassabilityRegions() { return g_regions; }

void BuildPassabilityRegions() {
    ReleasePassabilityRegions();
    if (!g_source) return;
    const IBattleOverlaySource& map = *g_source;
    int cells = 0;
    ForEachCountedCell(map, [&](int, int) { ++cells; });
    const std::vector<int> sizes = PassabilityRegionSizes(cells * 2);
    const T_VertexFormat format(T_VertexFlags(VF_POSITION | VF_DIFFUSE, 0, 0));
    for (int size : sizes) {
        TRefPtr<CVertexRgn> region = CStaticVertexBuffer::AllocRegion(format, size);
        if (!region) {
            ZR_LOG(LOG_LEVEL_ERROR, "BuildPassabilityRegions", "No vertex region of %d vertices", size);
            g_regions.clear();
            return;
        }
        g_regions.push_back(region);
    }
    g_triangles = cells * 2;
    if (g_regions.empty()) return;

    std::size_t current = 0;
    int filled = 0;
    ColorVertex* out = nullptr;
    auto lock = [&]() -> bool {
        CVertexRgn* region = g_regions[current].Get();
        out = static_cast<ColorVertex*>(region->GetBuffer()->LockRegion(0, region->GetRegion()));
        filled = 0;
        return out != nullptr;
    };
    if (!lock()) {
        ZR_LOG(LOG_LEVEL_ERROR, "BuildPassabilityRegions", "Cannot lock a passability region");
        ReleasePassabilityRegions();
        return;
    }
    bool failed = false;
    ForEachCountedCell(map, [&](int r, int c) {
        if (failed) return;
        const std::uint32_t colour = PassabilityColour(map, r, c);
        const float corners[6][2] = {{float(r), float(c)},         {float(r + 1), float(c)},
                                     {float(r + 1), float(c + 1)}, {float(r), float(c)},
                                     {float(r + 1), float(c + 1)}, {float(r), float(c + 1)}};
        for (const auto& corner : corners) {
            if (filled == g_regions[current]->GetSize()) {
                g_regions[current]->GetBuffer()->UnlockRegion(0);
                ++current;
                if (current == g_regions.size() || !lock()) {
                    failed = true;
                    return;
                }
            }
            out[filled++] = {corner[0], map.GetTerrainHeight(corner[0], corner[1]) + kLift, corner[1], colour};
        }
    });
    if (failed) {
        ZR_LOG(LOG_LEVEL_ERROR, "BuildPassabilityRegions", "Cannot fill the passability regions");
        ReleasePassabilityRegions();
        return;
    }
    g_regions[current]->GetBuffer()->UnlockRegion(0);
}

void DrawCellOutline(int row, int column, std::uint32_t colour) {
    if (!g_source) return;
    const IBattleOverlaySource& map = *g_source;
    const float r = float(row), c = float(column);
    const float y = map.GetTerrainHeight(r, c);
    const vector3<float> first{r, y, c};
    const C_Camera* camera = map.GetCamera();
    if (camera && !camera->IsPointVisible(&first)) return;
    const float corners[4][2] = {{r, c}, {r, c + 1}, {r + 1, c + 1}, {r + 1, c}};
    vector3<float> points[4];
    for (int i = 0; i < 4; ++i)
        points[i] = {corners[i][0], map.GetTerrainHeight(corners[i][0], corners[i][1]) + kLift, corners[i][1]};
    for (int i = 0; i < 4; ++i) {
        const vector3<float>& a = points[i];
        const vector3<float>& b = points[(i + 1) % 4];
        DrawLine3D(a.x, a.y, a.z, b.x, b.y, b.z, colour);
    }
}

void DrawAxisCross(float x, float y, float z, std::uint32_t colour, float size) {
    const float half = size * 0.5f;
    DrawLine3D(x, y - half, z, x, y + half, z, colour);
    DrawLine3D(x - half, y, z, x + half, y, z, colour);
    DrawLine3D(x, y, z - half, x, y, z + half, colour);
}

void DrawPassabilityOverlay() {
    if (!g_source) return;
    C_Video& video = *C_Video::GetInstancePtr();
    if (!g_regions.empty()) {
        video.ResetRenderStates();
        video.SetColorOp(0, D3DTOP_SELECTARG1);
        video.SetColorArg(0, 0, D3DTA_DIFFUSE);
        video.SetBlendMode(1);
        video.SetFVF(FVF_WORLD_COLOR);
        for (const TRefPtr<CVertexRgn>& region : g_regions) {
            if (region->GetSize() < 3) continue;
            region->SetStreamSource(0);
            video.DrawPrimitive(D3DPT_TRIANGLELIST, static_cast<UINT>(region->GetFirstVertex()),
                                static_cast<UINT>(region->GetSize() / 3));
        }
    }
    const IBattleOverlaySource& map = *g_source;
    for (int r = 0; r < map.GetRows(); ++r)
        for (int c = 0; c < map.GetColumns(); ++c)
            if (const std::optional<std::uint32_t> colour = CellOutlineColour(map, r, c)) DrawCellOutline(r, c, *colour);
}

std::optional<std::uint32_t> CellOutlineColour(const IBattleOverlaySource& map, int row, int column) {
    const std::uint32_t flags = map.GetCellFlags(row, column);
    // A unit cell without a terrain unit is drawn as unselected.
    if (flags & CELL_UNITS) return map.FirstTerrainUnitSelected(row, column).value_or(false) ? 0x80FFFF00u : 0x8000FF00u;
    if (flags & CELL_OBJECTS) return map.CellObjectTest(row, column) ? 0x8000FFFFu : 0x80FF0000u;
    return std::nullopt;
}

std::uint32_t PathCellColour(int i, int k) {
    if (k == 0) return i == 0 ? 0xFFAAAAFFu : 0xFF6464FFu;
    if (i < k) return 0xFFAAAA46u;
    if (i == k) return 0xFFFFFFAAu;
    return 0xFFFFFF64u;
}

void DrawUnitPathOverlay() {
    if (!g_source) return;
    const IBattleOverlaySource& map = *g_source;
    for (const IBattleOverlaySource::UnitPath& unit : map.GetUnitPaths()) {
        int kept = 0;
        for (std::size_t i = 0; i < unit.cells.size() && kept < kMaxPathCellsPerUnit; ++i) {
            const auto [row, column] = unit.cells[i];
            if (row < 0 || column < 0 || row >= map.GetRows() || column >= map.GetColumns()) continue;
            const float r = float(row), c = float(column);
            const float corners[4][2] = {{r, c}, {r, c + 1}, {r + 1, c + 1}, {r + 1, c}};
            vector3<float> points[4];
            for (int j = 0; j < 4; ++j)
                points[j] = {corners[j][0], map.GetTerrainHeight(corners[j][0], corners[j][1]) + kLift, corners[j][1]};
            DrawPolygonFan(points, 4, PathCellColour(static_cast<int>(i), unit.index));
            ++kept;
        }
    }
}

std::uint32_t ObjectBoundsColour(const IBattleOverlaySource::ObjectBounds& object) {
    if (object.kind == IBattleOverlaySource::ObjectBounds::Unit) {
        if (object.isSelectedObject) return 0x800000FFu;
        return object.selectedFlag ? 0x8000FF00u : 0x80FF0000u;
    }
    if (object.isSelectedObject) return 0x8000FF00u;
    return object.baseFlag ? 0x80FF0000u : 0x800000FFu;
}

void DrawObjectBounds() {
    if (!g_source) return;
    using Bounds = IBattleOverlaySource::ObjectBounds;
    const std::vector<Bounds> objects = g_source->GetObjectBounds();
    auto each = [&](Bounds::Kind kind, auto draw) {
        for (const Bounds& object : objects)
            if (object.kind == kind) draw(object);
    };
    each(Bounds::Unit, [](const Bounds& unit) {
        DrawBBox3D(unit.box, ObjectBoundsColour(unit));
        if (unit.secondBox) DrawBBox3D(*unit.secondBox, 0xFFFFFFFFu);
    });
    g_source->DrawDebrisDebug();
    each(Bounds::Building, [](const Bounds& building) {
        DrawBBox3D(building.box, ObjectBoundsColour(building));
        if (building.secondBox) DrawBBox3D(*building.secondBox, 0xFFFF00FFu);
    });
    each(Bounds::ScenarioElement, [](const Bounds& element) {
        DrawBBox3D(element.box, ObjectBoundsColour(element));
        const std::size_t points = std::min<std::size_t>(element.referencePoints.size(), 8);
        for (std::size_t k = 0; k < points; ++k) {
            const vector3<float>& p = element.referencePoints[k];
            DrawAxisCross(p.x, p.y, p.z, 0x00FFFF64u, 0.4f * float(k));
        }
        if (element.direction) {
            const vector3<float>& from = element.direction->first;
            const vector3<float> to = from + element.direction->second * 5.0f;
            DrawLine3D(from.x, from.y, from.z, to.x, to.y, to.z, 0x8000FFFFu);
        }
    });
    each(Bounds::Special, [](const Bounds& special) { DrawBBox3D(special.box, ObjectBoundsColour(special)); });
}
