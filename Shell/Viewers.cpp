// The four viewer kinds: units (1, 2 animated), buildings (3), scenario elements (4), objects (5).
#include "Shell/Viewers.h"

#include <cmath>

#include "Engine/Render/Camera.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/LightSlots.h"
#include "Engine/Scene/Primitives.h"
#include "Engine/Scene/SceneManager.h"
#include "Engine/Scene/Skeleton.h"
#include "Rts/RTSControl.h"
#include "Config/Config.h"
#include "Shell/Control.h"
#include "Shell/GlobalInit.h"
#include "Services/Log.h"
#include "Shell/ViewerScene.h"
#include "Shell/ViewerTable.h"

namespace {

constexpr const char* kPlatePath = "Viewer\\Suelo.e3d";
constexpr const char* kViewerFolder = "Viewer\\";
constexpr int kUnitIds = 1000;
constexpr int kBuildingIds = 300;
constexpr int kElementSlots = 1000;
constexpr int kAnimationIds = 10000;
constexpr float kAnimationRate = 25.0f;
constexpr std::uint32_t kAnimationBlend = 250;
// Radians per second: a light key held for two seconds turns the light by 1.5.
constexpr float kLightTurnRate = 0.75f;
constexpr std::uint32_t kShadowFlags = 0x10000000u | 0x10u;

// Takes null, so the result of a failed load can be passed straight in.
void Hide(CDynamicObject* model) {
    if (model) model->SetVisible(false);
}

void DrawModelBounds(CDynamicObject* model, std::uint32_t boxColour, std::uint32_t orientedColour) {
    if (!model) return;
    T_PrimitiveBox box;
    model->GetBoundingBox(box.max, box.min);
    DrawBoxEdges3D(box, boxColour);
    DrawBBox3D(model->GetWorldBBox(), orientedColour);
}

}  // namespace

// ---- Shared steps

CViewerBase::~CViewerBase() = default;

// An empty path means there is no such model and gives null silently; a missing source or a failed
// load gives null with a warning. Callers must accept null in both cases.
std::unique_ptr<CDynamicObject> CViewerBase::LoadModel(const std::string& path, const std::string& folder) {
    if (path.empty()) return nullptr;
    IViewerModelSource* source = CViewerManager::GetModelSource();
    std::unique_ptr<CDynamicObject> model = source ? source->Load(path, folder) : nullptr;
    if (!model) ZR_LOG(LOG_LEVEL_WARNING, "CViewerManager", "No se pudo cargar %s", path.c_str());
    return model;
}

// A viewer without a plate still runs. If GetScene gives null here, the plate is loaded but joins
// no scene, and no later step adds it.
void CViewerBase::LoadPlate(bool scaled) {
    m_plate = LoadModel(kPlatePath, kViewerFolder);
    if (!m_plate) return;
    if (scaled) m_plate->SetScale(vector3<float>{3.0f, 3.0f, 3.0f});
    m_plate->SetVisible(true);
    if (CViewerScene* scene = m_manager.GetScene()) scene->AddObject(m_plate.get(), 0, 0);
}

// Keeps at most one of the viewer's models in the scene. Showing the same model again neither adds
// it twice nor resets its alpha. m_shown is borrowed: the derived viewer owns the model and must
// not destroy it while it is still shown.
void CViewerBase::Show(CDynamicObject* model) {
    CViewerScene* scene = m_manager.GetScene();
    if (m_shown && m_shown != model) {
        if (scene) scene->RemoveObject(m_shown, 0);
        m_shown->SetVisible(false);
    }
    if (model && model != m_shown) {
        model->SetVisible(true);
        model->SetAlpha(1.0f);
        if (scene) scene->AddObject(model, 0, 0);
    }
    m_shown = model;
}

// The scene was given raw pointers, so both objects leave it before the plate is freed. The shown
// model is only forgotten here; its owner frees it afterwards. A second call finds both pointers
// null and does nothing.
void CViewerBase::Release() {
    CViewerScene* scene = m_manager.GetScene();
    if (scene && m_shown) scene->RemoveObject(m_shown, 0);
    if (scene && m_plate) scene->RemoveObject(m_plate.get(), 0);
    m_shown = nullptr;
    m_plate.reset();
}

// An action without a state counts as not pressed. This one drives single steps and toggles; Held
// drives the light, which turns for as long as the key is down.
bool CViewerBase::Pressed(int action) const {
    const T_ActionState* state = C_Control::GetInstancePtr()->GetActionState(action);
    return state && state->pressed;
}

bool CViewerBase::Held(int action) const {
    const T_ActionState* state = C_Control::GetInstancePtr()->GetActionState(action);
    return state && state->down;
}

void CViewerBase::ReportNothingToShow() {
    if (m_reportedEmpty) return;
    m_reportedEmpty = true;
    ZR_LOG(LOG_LEVEL_WARNING, "CViewerManager", "Visor %d: ningun elemento se puede mostrar", m_kind);
}

// d is the camera distance of the presets. nodeKey and anchorsKey switch those two keys on for the
// calling viewer, and helpSetsNodes is the value the node list flag takes when help opens.
void CViewerBase::CommonKeys(float frameSeconds, float d, bool nodeKey, bool anchorsKey, bool helpSetsNodes) {
    // Camera presets: the target first, then the position.
    static const float kPresets[7][3] = {{-1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f},  {1.0f, 0.0f, 0.0f},
                                         {0.0f, 0.0f, -1.0f}, {0.01f, 1.1f, 0.01f}, {0.01f, -1.0f, 0.01f},
                                         {0.66f, 0.66f, 0.66f}};
    for (int i = 0; i < 7; ++i) {
        // The action codes run on from VIEW_1: i = 0..5 are the digits 1 to 6, and i = 6 gives
        // 107, the 0 key. If several are pressed in one step, the last one wins.
        if (!Pressed(VIEWER_ACTION_VIEW_1 + i)) continue;
        CViewerScene* scene = m_manager.GetScene();
        C_Camera* camera = scene ? scene->GetCamera() : nullptr;
        // Leaves only the preset loop; the other keys below work without a camera.
        if (!camera) break;
        const vector3<float> target{0.0f, 1.0f, 0.0f};
        // The side views stand at the target's height; the others scale every axis.
        vector3<float> eye{kPresets[i][0] * d, kPresets[i][1] * d, kPresets[i][2] * d};
        // With d = 50 the first view stands at (-50, 1, 0) and looks level at the target, while
        // the fifth stands at (0.5, 55, 0.5), just off the vertical line through it.
        if (i < 4) eye.y = 1.0f;
        camera->SetTarget(&target);
        camera->SetPosition(&eye);
        camera->Update();
    }
    if (Pressed(VIEWER_ACTION_SHADOWS)) {
        C_RTSControl* battle = C_RTSControl::GetInstancePtr();
        // The exclusive or flips each of the two bits on its own, so they change together only if
        // they were equal before. The configuration switch is flipped in the same step.
        battle->SetRenderFlags(battle->GetRenderFlags() ^ kShadowFlags);
        C_Config* config = C_Config::GetInstancePtr();
        config->fixedSwitch5 = !config->fixedSwitch5;
    }
    if (Pressed(VIEWER_ACTION_HELP)) {
        const bool help = !m_manager.GetHelpFlag();
        m_manager.SetHelpFlag(help);
        // Opening help also sets the node list: on for the buildings, off for the other viewers.
        // Closing help leaves the list as it is.
        if (help) m_manager.SetNodeListFlag(helpSetsNodes);
    }
    if (nodeKey && Pressed(VIEWER_ACTION_NODES)) {
        const bool nodes = !m_manager.GetNodeListFlag();
        m_manager.SetNodeListFlag(nodes);
        // Opening the list closes help, but closing the list does not bring help back.
        if (nodes) m_manager.SetHelpFlag(false);
    }
    if (Pressed(VIEWER_ACTION_BOUNDS)) m_manager.SetBoundsFlag(!m_manager.GetBoundsFlag());
    if (anchorsKey && Pressed(VIEWER_ACTION_ANCHORS)) m_manager.SetAnchorsFlag(!m_manager.GetAnchorsFlag());
    TurnLight(frameSeconds);
}

void CViewerBase::TurnLight(float frameSeconds) {
    const bool right = Held(VIEWER_ACTION_LIGHT_RIGHT), left = Held(VIEWER_ACTION_LIGHT_LEFT);
    // With no light key held, the light is left exactly as it was last set.
    if (!right && !left) return;
    // The angle is a running sum, so a single NaN would spoil it for good; a bad frame time counts
    // as zero instead. A frame of 0.02 seconds adds 0.015 radians, and with both keys held the two
    // turns cancel out.
    if (!std::isfinite(frameSeconds) || frameSeconds < 0.0f) frameSeconds = 0.0f;
    if (right) m_lightAngle += kLightTurnRate * frameSeconds;
    if (left) m_lightAngle -= kLightTurnRate * frameSeconds;
    ApplyViewerLight(m_manager.GetScene(), m_lightAngle);
}

// The horizontal part has length 1 at every angle, so the light falls at 45 degrees and the angle
// only turns it about the vertical axis. Angle 0 gives about (0.707, -0.707, 0).
vector3<float> ViewerLightDirection(float angle) {
    vector3<float> d{std::cos(angle), -1.0f, std::sin(angle)};
    d.SafeNormalize();
    return d;
}

// The direction set on CDynamicObject belongs to no scene, so it changes even when the scene is
// null or has no slots; only the slots are skipped then.
void ApplyViewerLight(korvex::ISceneManager* scene, float angle) {
    const vector3<float> d = ViewerLightDirection(angle);
    CDynamicObject::SetLightDirection(d, 1.0f);
    SceneLightSlots* slots = scene ? scene->GetLightSlots() : nullptr;
    if (!slots) return;
    slots->SetLightDirection(d, 0, false);
    slots->SetLightDirection(d, 1, true);
}

// ---- Units (kinds 1 and 2) and objects (kind 5)

CUnitViewer::CUnitViewer(CViewerManager& manager, int kind) : CViewerBase(manager, kind), m_units(kUnitIds) {}

CUnitViewer::~CUnitViewer() = default;

// The range is tested before the index is used. A unit with only an alternative model does not
// count, so stepping passes over it.
bool CUnitViewer::HasModel(int id) const {
    return id >= 0 && id < kUnitIds && m_units[static_cast<std::size_t>(id)].main != nullptr;
}

// Loads the models up front and hidden, each into the slot of its unit id, so that stepping later
// only swaps what is shown.
void CUnitViewer::SetUp() {
    LoadPlate(false);
    // Paired with ReleaseBattleAnimations in Release, under the same test of the kind.
    if (m_kind == 2) LoadStartupAnimations(GetViewerTable().animations);
    for (const T_ViewerUnit& entry : GetViewerTable().units) {
        if (entry.id < 0 || entry.id >= kUnitIds) {
            ZR_LOG(LOG_LEVEL_WARNING, "CViewerManager", "Unidad %d fuera de la tabla", entry.id);
            continue;
        }
        // The id is the index. If an id comes twice, the later entry replaces both models of the
        // earlier one, even with null when its own load fails; none of them is in the scene yet.
        Unit& unit = m_units[static_cast<std::size_t>(entry.id)];
        unit.entry = &entry;
        unit.main = LoadModel(entry.model, entry.textureFolder);
        unit.alt = LoadModel(entry.altModel, entry.textureFolder);
        Hide(unit.main.get());
        Hide(unit.alt.get());
    }
    // Starting at the last index makes 0 the first one tried, (999 + 1) % 1000, so the lowest id
    // with a model is shown.
    const int first = ViewerStep(kUnitIds - 1, 1, kUnitIds, [&](int id) { return HasModel(id); });
    if (first < 0) {
        ReportNothingToShow();
        // OnKeyboard indexes m_units with m_id without a test, so it must stay a valid index even
        // when there is nothing to show.
        m_id = 0;
        return;
    }
    m_id = first;
    ShowCurrent(true);
}

// fresh is true only for the first model after SetUp and turns root motion off; a step to another
// unit passes false and keeps the user's choice.
void CUnitViewer::ShowCurrent(bool fresh) {
    Unit& unit = m_units[static_cast<std::size_t>(m_id)];
    // Only class 1 units with a loaded alternative may show it; any other unit goes back to its
    // main model.
    if (!unit.entry || unit.entry->unitClass != 1 || !unit.alt) m_alternative = false;
    CDynamicObject* model = m_alternative ? unit.alt.get() : unit.main.get();
    Show(model);
    if (m_kind != 2) return;
    // A main model that is not a skeleton leaves m_body null, and the animation keys then do
    // nothing.
    m_body = dynamic_cast<CSkeleton*>(unit.main.get());
    if (!m_body) return;
    if (fresh) m_animationPosition = false;
    m_body->SetHorizontalRootMotion(m_animationPosition);
    // The animation id carries over from the previous figure. The 0 starts it without the blend
    // that the up and down keys use.
    m_body->PlayAnimation(m_animation, 0, kAnimationRate);
}

// The unit and the alternative are settled first and shown once, so changing both in one step
// costs a single Show. The animation keys come after that because ShowCurrent may have replaced
// m_body.
void CUnitViewer::OnKeyboard(float frameSeconds) {
    const int before = m_id;
    const bool alternativeBefore = m_alternative;
    for (int direction : {1, -1}) {
        if (!Pressed(direction > 0 ? VIEWER_ACTION_NEXT : VIEWER_ACTION_PREVIOUS)) continue;
        // With units 0, 2, 10 and 20 loaded, right from 20 wraps to 0. The current id is tried
        // last, so a lone model finds itself and is not shown again.
        const int next = ViewerStep(m_id, direction, kUnitIds, [&](int id) { return HasModel(id); });
        if (next < 0)
            ReportNothingToShow();
        else
            m_id = next;
    }
    if (m_alternativeKey && Pressed(VIEWER_ACTION_ALTERNATIVE)) m_alternative = !m_alternative;
    const Unit& unit = m_units[static_cast<std::size_t>(m_id)];
    // Repeated here, before the comparison below, so that the alternative key on a unit without an
    // alternative is no change and does not restart its animation.
    if (!unit.entry || unit.entry->unitClass != 1 || !unit.alt) m_alternative = false;
    if (HasModel(m_id) && (m_id != before || m_alternative != alternativeBefore)) ShowCurrent(false);

    if (m_kind == 2 && m_body) {
        for (int direction : {1, -1}) {
            if (!Pressed(direction > 0 ? VIEWER_ACTION_UP : VIEWER_ACTION_DOWN)) continue;
            // Searches ids 0 to 9999 for one this skeleton has; if it has none, the current
            // animation is left alone.
            const int next =
                ViewerStep(m_animation, direction, kAnimationIds, [&](int id) { return m_body->HasAnimation(id); });
            if (next < 0) continue;
            m_animation = next;
            m_body->PlayAnimation(m_animation, kAnimationBlend, kAnimationRate);
        }
    }
    // Kind 2 shows figures, so its camera presets stand at 3 instead of 50; it also has no node
    // list key.
    CommonKeys(frameSeconds, m_kind == 2 ? 3.0f : 50.0f, m_kind != 2, true, false);
    if (m_kind == 2 && m_body && Pressed(VIEWER_ACTION_POSITION)) {
        m_animationPosition = !m_animationPosition;
        m_body->SetHorizontalRootMotion(m_animationPosition);
        // Root motion may have carried the body away, and switching it off would leave the body
        // standing there.
        if (!m_animationPosition) m_body->SetPosition(vector3<float>{0.0f, 0.0f, 0.0f});
    }
}

void CUnitViewer::AttachHeadAndProp() {
    // The body is posed here every frame; the head and prop pools come with the battle's
    // infantry, which has none to give yet.
    if (m_body) m_body->BuildMatrix(true);
}

// The boxes come from the table's sizes, not from the model: centred on the origin in x and z,
// standing on y = 0, and not following a model that moves. For unit 2 the body box runs from
// (-3.4, 0, -1.7) to (3.4, 2.4, 1.7). The footprint has a fixed height of 1.
void CUnitViewer::DrawBounds() {
    const Unit* unit = HasModel(m_id) ? &m_units[static_cast<std::size_t>(m_id)] : nullptr;
    if (!unit || !unit->entry) return;
    const T_ViewerUnit& e = *unit->entry;
    DrawBoxEdges3D(T_PrimitiveBox{{-e.dimx / 2, 0.0f, -e.dimz / 2}, {e.dimx / 2, e.dimy, e.dimz / 2}}, 0x800000FFu);
    DrawBoxEdges3D(T_PrimitiveBox{{-e.sdimx / 2, 0.0f, -e.sdimz / 2}, {e.sdimx / 2, 1.0f, e.sdimz / 2}}, 0x80FFFF00u);
}

// The borrowed pointers must go before the models do: m_body here, m_shown in the base Release,
// and only then is m_units cleared. Every loaded model is passed to RemoveObject although only one
// is shown, so that call has to accept objects that are not in the scene.
void CUnitViewer::Release() {
    m_body = nullptr;
    CViewerScene* scene = m_manager.GetScene();
    for (Unit& unit : m_units) {
        if (scene && unit.main) scene->RemoveObject(unit.main.get(), 0);
        if (scene && unit.alt) scene->RemoveObject(unit.alt.get(), 0);
    }
    CViewerBase::Release();
    m_units.clear();
    // Puts the empty slots back, so m_id remains a valid index after the release.
    m_units.resize(kUnitIds);
    // Comes after the skeletons are destroyed, so none of them can still be playing these
    // animations.
    if (m_kind == 2) ReleaseBattleAnimations();
}

// Gives the main model even while the alternative is the one shown.
CDynamicObject* CUnitViewer::GetAnchorModel() const {
    return HasModel(m_id) ? m_units[static_cast<std::size_t>(m_id)].main.get() : nullptr;
}

// ---- Buildings (kind 3)

CBuildingViewer::CBuildingViewer(CViewerManager& manager) : CViewerBase(manager, 3), m_buildings(kBuildingIds) {}

CBuildingViewer::~CBuildingViewer() = default;

bool CBuildingViewer::HasModel(int id, int state) const {
    return id >= 0 && id < kBuildingIds && state >= 0 && state < 3 &&
           m_buildings[static_cast<std::size_t>(id)].states[state] != nullptr;
}

// Loads up to three state models for each building. A state with an empty path stays null without
// a warning.
void CBuildingViewer::SetUp() {
    LoadPlate(true);
    for (const T_ViewerBuilding& entry : GetViewerTable().buildings) {
        if (entry.id < 0 || entry.id >= kBuildingIds) {
            ZR_LOG(LOG_LEVEL_WARNING, "CViewerManager", "Edificio %d fuera de la tabla", entry.id);
            continue;
        }
        Building& building = m_buildings[static_cast<std::size_t>(entry.id)];
        for (int s = 0; s < 3; ++s) {
            building.states[s] = LoadModel(entry.models[s], entry.textureFolder);
            Hide(building.states[s].get());
        }
    }
    // Only state 0 is tested, here and when stepping, so a building without that model is never
    // reached even if it has the others.
    const int first = ViewerStep(kBuildingIds - 1, 1, kBuildingIds, [&](int id) { return HasModel(id, 0); });
    if (first < 0) {
        ReportNothingToShow();
        m_id = 0;
        return;
    }
    m_id = first;
    Show(m_buildings[static_cast<std::size_t>(m_id)].states[0].get());
}

// The building is stepped before the state, so the state keys search the models of the building
// just chosen. The state is kept from one building to the next where the new one has it.
void CBuildingViewer::OnKeyboard(float frameSeconds) {
    const int idBefore = m_id, stateBefore = m_state;
    for (int direction : {1, -1}) {
        if (!Pressed(direction > 0 ? VIEWER_ACTION_NEXT : VIEWER_ACTION_PREVIOUS)) continue;
        const int next = ViewerStep(m_id, direction, kBuildingIds, [&](int id) { return HasModel(id, 0); });
        if (next < 0)
            ReportNothingToShow();
        else
            m_id = next;
    }
    for (int direction : {1, -1}) {
        if (!Pressed(direction > 0 ? VIEWER_ACTION_UP : VIEWER_ACTION_DOWN)) continue;
        // Wraps over the three states and skips the missing ones: up from 0 goes to 2 when state 1
        // has no model.
        const int next = ViewerStep(m_state, direction, 3, [&](int s) { return HasModel(m_id, s); });
        if (next >= 0) m_state = next;
    }
    if (HasModel(m_id, 0) && (m_id != idBefore || m_state != stateBefore)) {
        // A missing state model falls back to the first state.
        if (!HasModel(m_id, m_state)) m_state = 0;
        Show(m_buildings[static_cast<std::size_t>(m_id)].states[m_state].get());
    }
    CommonKeys(frameSeconds, 50.0f, true, false, true);
}

void CBuildingViewer::DrawBounds() { DrawModelBounds(m_shown, 0xFFFFFFFFu, 0xFFFFFF00u); }

// The base Release forgets m_shown before the models are destroyed by the clear. The resize keeps
// the slots in place for m_id.
void CBuildingViewer::Release() {
    CViewerScene* scene = m_manager.GetScene();
    for (Building& building : m_buildings)
        for (auto& model : building.states)
            if (scene && model) scene->RemoveObject(model.get(), 0);
    CViewerBase::Release();
    m_buildings.clear();
    m_buildings.resize(kBuildingIds);
}

// ---- Scenario elements (kind 4)

CScenarioElementViewer::CScenarioElementViewer(CViewerManager& manager) : CViewerBase(manager, 4) {}

CScenarioElementViewer::~CScenarioElementViewer() = default;

// Stepping runs over 1000 slots while the list is only as long as what was loaded; the size test
// turns down the rest.
bool CScenarioElementViewer::HasModel(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < m_elements.size() && m_elements[static_cast<std::size_t>(index)].model;
}

void CScenarioElementViewer::SetUp() {
    LoadPlate(true);
    for (const T_ViewerElement& entry : GetViewerTable().elements) {
        // Entries past the slot limit are left out without a warning.
        if (m_elements.size() >= static_cast<std::size_t>(kElementSlots)) break;
        Element element;
        element.type = entry.type;
        element.model = LoadModel(entry.model, entry.textureFolder);
        if (element.model) {
            element.model->SetPosition(vector3<float>{0.0f, 0.0f, 0.0f});
            Hide(element.model.get());
        }
        // An element whose load failed still takes its slot, so an index here is also the position
        // in the table.
        m_elements.push_back(std::move(element));
    }
    const int first = ViewerStep(kElementSlots - 1, 1, kElementSlots, [&](int i) { return HasModel(i); });
    if (first < 0) {
        ReportNothingToShow();
        m_index = 0;
        return;
    }
    m_index = first;
    Show(m_elements[static_cast<std::size_t>(m_index)].model.get());
}

void CScenarioElementViewer::OnKeyboard(float frameSeconds) {
    const int before = m_index;
    for (int direction : {1, -1}) {
        if (!Pressed(direction > 0 ? VIEWER_ACTION_NEXT : VIEWER_ACTION_PREVIOUS)) continue;
        // With three elements loaded, right from 2 tries 3 to 999, finds nothing there and wraps
        // to 0.
        const int next = ViewerStep(m_index, direction, kElementSlots, [&](int i) { return HasModel(i); });
        if (next < 0)
            ReportNothingToShow();
        else
            m_index = next;
    }
    if (HasModel(m_index) && m_index != before) Show(m_elements[static_cast<std::size_t>(m_index)].model.get());
    CommonKeys(frameSeconds, 50.0f, true, false, false);
}

// Reports the element's type, not its index, and -1 when nothing can be shown; the other viewers
// report their current id even then.
int CScenarioElementViewer::GetCurrentId() const {
    return HasModel(m_index) ? m_elements[static_cast<std::size_t>(m_index)].type : -1;
}

void CScenarioElementViewer::DrawBounds() { DrawModelBounds(m_shown, 0x800000FFu, 0xFFFFFFFFu); }

// m_index may be left past the end of the emptied list, because HasModel checks the size before
// each use.
void CScenarioElementViewer::Release() {
    CViewerBase::Release();
    CViewerScene* scene = m_manager.GetScene();
    for (Element& element : m_elements)
        if (scene && element.model) scene->RemoveObject(element.model.get(), 0);
    m_elements.clear();
}
