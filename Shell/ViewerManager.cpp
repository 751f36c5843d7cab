/*
 * Runs the model viewers: Init pushes a scene of their own onto the scene stack, creates the
 * viewer for the asked kind and sets its light and sky, and Release undoes this. Between the two,
 * the per-frame calls are counted and passed on to the current viewer, if there is one. Models
 * come from a replaceable source, by default the resource manager. The rest walks a model's node
 * tree to list its names in colour and to mark its anchor points.
 */
#include "Shell/ViewerManager.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <set>

#include "Comun/FixedDataManager.h"
#include "Engine/Render/GlyphFont.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/LightSlots.h"
#include "Engine/Scene/Primitives.h"
#include "Engine/Scene/SceneManager.h"
#include "Shell/Control.h"
#include "Shell/UnitPackScope.h"
#include "Services/Log.h"
#include "Shell/ViewerScene.h"
#include "Shell/Viewers.h"

namespace {

constexpr const char* kSkyPath = "Viewer\\Sky.e3D";
constexpr const char* kViewerFolder = "Viewer\\";
// The viewers light their models as the battle does at two in the afternoon.
constexpr float kViewerHour = 14.0f;
constexpr float kTwoPi = 6.2831853f;
constexpr int kViewerLightSlot = 1;

// The nation whose unit packs a unit model file is read through: its unit table record's, else the
// hundred its number lies in; -1 for a file that is no unit model.
int UnitModelNation(const std::string& path) {
    static constexpr const char kUnitModels[] = "RTS\\Models\\Units\\unit";
    // The array's size counts the closing zero, which is no part of the prefix.
    constexpr std::size_t kPrefix = sizeof kUnitModels - 1;
    // The path must start with exactly this prefix, case included, and go on with four digits;
    // what follows them is not looked at.
    if (path.size() < kPrefix + 4 || path.compare(0, kPrefix, kUnitModels) != 0) return -1;
    int id = 0;
    for (std::size_t i = kPrefix; i < kPrefix + 4; ++i) {
        if (path[i] < '0' || path[i] > '9') return -1;
        id = id * 10 + (path[i] - '0');
    }
    if (const TF_RTSUnit* record = CFixedDataManager::GetInstancePtr()->GetUnitData(id)) return record->idnacion;
    // For example, unit0312 gives id 312 and, without a table record, nation 3.
    return id / 100;
}

// Reads models through the resource manager: the first object of the file, the rest dropped. Unit
// models are read through their nation's unit packs.
class CResourceModelSource : public IViewerModelSource {
public:
    std::unique_ptr<CDynamicObject> Load(const std::string& path, const std::string& folder) override {
        CResourceManager* resources = GetResourceManager();
        if (!resources) return nullptr;
        const int nation = UnitModelNation(path);
        // Optional, so that a model that is no unit opens no scope. It is declared at function
        // level because the packs must stay in force until LoadModel has returned.
        std::optional<CUnitPackScope> packs;
        if (nation >= 0) packs.emplace(nation);
        IModelReader::ResultList* results = resources->LoadModel(path.c_str(), folder.c_str());
        if (!results || results->empty()) return nullptr;
        // Ownership of the first object passes to the caller. The others are deleted and the list
        // emptied, so that it keeps no pointer to an object that is gone or given away.
        std::unique_ptr<CDynamicObject> first(results->front());
        for (std::size_t i = 1; i < results->size(); ++i) delete (*results)[i];
        results->clear();
        return first;
    }
};

// Not owned; null means the resource manager's source is used.
IViewerModelSource* g_source = nullptr;

// Both ends are included: "Canon%d" from 2 to 4 gives Canon2, Canon3 and Canon4.
std::set<std::string> NumberedNames(const char* format, int first, int last) {
    std::set<std::string> names;
    char text[64];
    for (int i = first; i <= last; ++i) {
        std::snprintf(text, sizeof text, format, i);
        names.insert(text);
    }
    return names;
}

// Built once, at the first call. Names are matched whole, so "Canon" does not cover "Canon2" and
// the numbered parts have to be added one by one.
const std::set<std::string>& MovingNames() {
    static const std::set<std::string> names = [] {
        std::set<std::string> n{"Chasis",    "Torreta",   "Canon",         "Antena",        "ApoyoIzq",
                                "ApoyoDch",  "CadenaIzq", "CadenaDch",     "TrampillaIzq0", "TrampillaDch0",
                                "Puerta00",  "Paraca00"};
        for (const char* format : {"Canon%d", "ApoyoIzq%d", "ApoyoDch%d"}) n.merge(NumberedNames(format, 2, 4));
        for (const char* format : {"RuedaIzq%d", "RuedaDch%d"}) n.merge(NumberedNames(format, 0, 14));
        n.merge(NumberedNames("Helice%d", 0, 3));
        return n;
    }();
    return names;
}

const std::set<std::string>& AnchorNames() {
    static const std::set<std::string> names = [] {
        std::set<std::string> n{"Padre(DINCOL)", "DspCanon",     "IniTubEsc0",   "FinTubEsc0",   "IniTubEsc1",
                                "FinTubEsc1",    "IniCadIzq",    "FinCadIzq",    "IniCadDch",    "FinCadDch",
                                "Bomba0",        "IniMotorIzq0", "FinMotorIzq0", "IniMotorDch0", "FinMotorDch0",
                                "FinAlaIzq",     "FinAlaDch"};
        for (const char* format : {"IniDspMet%d", "FinDspMet%d"}) n.merge(NumberedNames(format, 0, 13));
        return n;
    }();
    return names;
}

// Depth first, each parent before its children, so the lines read as an indented tree. A null node
// adds nothing.
void AppendNodes(CDynamicObject* node, int depth, bool colourByName, std::vector<T_ViewerNodeLine>& out) {
    if (!node) return;
    out.push_back({node->GetName(), depth, colourByName ? ViewerNodeColour(node->GetName()) : kNodeOtherColour});
    for (std::uint32_t i = 0; i < node->GetChildCount(); ++i) AppendNodes(node->GetChild(i), depth + 1, colourByName, out);
}

// The starting node must not be null and is not added itself. Children of another type are left
// out, but the search still goes on below them.
void AppendAnchors(CDynamicObject* node, std::vector<vector3<float>>& out) {
    for (std::uint32_t i = 0; i < node->GetChildCount(); ++i) {
        CDynamicObject* child = node->GetChild(i);
        if (!child) continue;
        if (child->GetObjectType() == OBJ_DYNAMIC) out.push_back(child->GetPosition());
        AppendAnchors(child, out);
    }
}

}  // namespace

// A name found in both sets would count as moving. RuedaIzq3 gets the moving colour, IniDspMet13
// the anchor colour, and IniDspMet14, past the last number, the other one.
std::uint32_t ViewerNodeColour(const std::string& name) {
    if (MovingNames().count(name)) return kNodeMovingColour;
    if (AnchorNames().count(name)) return kNodeAnchorColour;
    return kNodeOtherColour;
}

std::vector<T_ViewerNodeLine> ViewerNodeList(CDynamicObject* model, bool colourByName) {
    std::vector<T_ViewerNodeLine> lines;
    AppendNodes(model, 0, colourByName, lines);
    return lines;
}

CViewerManager* CViewerManager::GetInstancePtr() {
    static CViewerManager viewers;
    return &viewers;
}

// Null brings back the default source. The source is not copied, so it must outlive its use here.
void CViewerManager::SetModelSource(IViewerModelSource* source) { g_source = source; }

IViewerModelSource* CViewerManager::GetModelSource() {
    static CResourceModelSource resources;
    return g_source ? g_source : &resources;
}

// The scene may have left the stack without this object being told. Only the pointer is compared,
// never followed, so a scene already destroyed gives null here.
CViewerScene* CViewerManager::GetScene() const {
    if (!m_scene) return nullptr;
    const auto& stack = GetSceneManagerStack();
    return std::find(stack.begin(), stack.end(), m_scene) != stack.end() ? m_scene : nullptr;
}

void CViewerManager::Init(int kind) {
    // A second Init first takes down the running viewer, so there is at most one viewer scene of
    // ours at a time.
    if (m_viewer || m_scene) Release();
    m_kind = kind;
    // Any other kind leaves the manager without viewer or scene, and the per-frame calls then do
    // little more than count.
    m_running = kind >= 1 && kind <= 5;
    m_boundsFlag = m_anchorsFlag = m_helpFlag = m_nodeListFlag = false;
    m_exitRequest = false;
    if (!m_running) {
        ZR_LOG(LOG_LEVEL_WARNING, "CViewerManager::Init", "VISOR %d no es un visor", kind);
        return;
    }
    // The viewers draw in a scene of their own over the battle's, whatever that one is.
    m_scene = new CViewerScene();
    // Pushed before the viewer is built, so the current scene manager is already the viewers' own
    // during SetUp.
    PushSceneManager(m_scene);
    switch (kind) {
    case 3: m_viewer = std::make_unique<CBuildingViewer>(*this); break;
    case 4: m_viewer = std::make_unique<CScenarioElementViewer>(*this); break;
    case 5: m_viewer = std::make_unique<CObjectViewer>(*this); break;
    // Kinds 1 and 2 share the unit viewer, which is told which of them it is.
    default: m_viewer = std::make_unique<CUnitViewer>(*this, kind); break;
    }
    m_viewer->SetUp();

    if (SceneLightSlots* slots = m_scene->GetLightSlots()) slots->m_currentSlot = kViewerLightSlot;
    // The day is mapped to a full turn: 14 / 24 of it is about 3.67 radians, or 210 degrees.
    m_lightAngle = kViewerHour / 24.0f * kTwoPi;
    // The viewer needs the angle too, as each keyboard step reads it back from there and would
    // otherwise replace this one.
    m_viewer->SetLightAngle(m_lightAngle);
    ApplyViewerLight(m_scene, m_lightAngle);
    // A missing sky is only logged; the viewer runs on without it.
    if (CResourceManager* resources = GetResourceManager())
        if (!resources->LoadSkybox(kSkyPath, kViewerFolder))
            ZR_LOG(LOG_LEVEL_WARNING, "CViewerManager::Init", "No se pudo cargar el cielo %s", kSkyPath);
}

void CViewerManager::OnKeyboard() {
    OnKeyboardStep(C_Control::GetInstancePtr()->GetFrameSeconds());
}

// Takes the step's length as an argument, so it can be run without the control's frame clock.
void CViewerManager::OnKeyboardStep(float frameSeconds) {
    ++m_keyboardSteps;
    if (!m_viewer) return;
    const T_ActionState* exit = C_Control::GetInstancePtr()->GetActionState(VIEWER_ACTION_EXIT);
    // Only ever set here, so a short press is kept until TakeExitRequest collects it.
    if (exit && exit->pressed) m_exitRequest = true;
    m_viewer->OnKeyboard(frameSeconds);
    // Read after the viewer has handled its keys, which may have turned the light.
    m_lightAngle = m_viewer->GetLightAngle();
}

// Reading clears the request, so one press is reported once.
bool CViewerManager::TakeExitRequest() {
    const bool request = m_exitRequest;
    m_exitRequest = false;
    return request;
}

void CViewerManager::Control() {
    ++m_controls;
    if (m_viewer) m_viewer->Control();
}

void CViewerManager::AttachHeadAndProp() {
    ++m_attachments;
    if (m_viewer) m_viewer->AttachHeadAndProp();
}

void CViewerManager::DrawBounds() {
    ++m_boundsDraws;
    if (m_viewer) m_viewer->DrawBounds();
}

// The model's own position comes first, then those found below it; the list is empty without a
// viewer or model.
std::vector<vector3<float>> CViewerManager::AnchorPositions() const {
    std::vector<vector3<float>> points;
    CDynamicObject* model = m_viewer ? m_viewer->GetAnchorModel() : nullptr;
    if (!model) return points;
    points.push_back(model->GetPosition());
    AppendAnchors(model, points);
    return points;
}

// Marks each point with a flat diagonal cross at its own z. A point at x 5, y 3 gets lines between
// 4.8 and 5.2 in x and between 2.8 and 3.2 in y.
void CViewerManager::DrawAnchors() {
    ++m_anchorsDraws;
    for (const vector3<float>& p : AnchorPositions()) {
        DrawLine3D(p.x - 0.2f, p.y - 0.2f, p.z, p.x + 0.2f, p.y + 0.2f, p.z, 0x8000FF00u);
        DrawLine3D(p.x + 0.2f, p.y - 0.2f, p.z, p.x - 0.2f, p.y + 0.2f, p.z, 0x8000FF00u);
    }
}

// Returns the number of lines drawn, 0 without a font or model. Depth only indents: with x at
// 0.10, a node at depth 2 starts at 0.16. Each line moves y on by the text height.
int CViewerManager::DrawNodeList(CDynamicObject* model, float x, float y, float height) {
    CResourceManager* resources = GetResourceManager();
    C_GlyphFont* font = resources ? resources->GetGlyphFont() : nullptr;
    if (!font || !model) return 0;
    int drawn = 0;
    for (const T_ViewerNodeLine& line : ViewerNodeList(model, m_viewer && m_viewer->ColoursNodeNames())) {
        font->DrawText(x + 0.03f * static_cast<float>(line.depth), y, line.name.c_str(), height, line.colour,
                       GLYPHFONT_ALIGN_LEFT, GLYPHFONT_LINEAR, 255, false);
        y += height;
        ++drawn;
    }
    return drawn;
}

int CViewerManager::GetCurrentId() const { return m_viewer ? m_viewer->GetCurrentId() : -1; }

int CViewerManager::GetAnimationId() const { return m_viewer ? m_viewer->GetAnimationId() : -1; }

// Can be called again without harm, as the sky, viewer and scene are handled only while a viewer
// or scene is held.
void CViewerManager::Release() {
    if (m_viewer || m_scene)
        if (CResourceManager* resources = GetResourceManager()) resources->ReleaseSkybox();
    // The viewer goes before the scene is popped, so its own Release can still reach that scene
    // through the manager.
    if (m_viewer) {
        m_viewer->Release();
        m_viewer.reset();
    }
    if (m_scene) {
        // Only the viewers' own scene comes off the stack; one already gone is left alone.
        if (GetCurrentSceneManager() == m_scene)
            PopSceneManager();
        else if (GetScene())
            ZR_LOG(LOG_LEVEL_WARNING, "CViewerManager::Release", "La escena de los visores no es la actual");
        // Forgotten in every case, so a later Init starts with a new scene.
        m_scene = nullptr;
    }
    m_running = false;
    m_kind = 0;
    m_exitRequest = false;
}
