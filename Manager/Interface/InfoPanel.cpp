/*
 * Turns mouse input over the panel's button meshes into campaign commands. Init takes the panel
 * object and loads the map-mode pictures. InitButtons must come after it, because it looks the
 * buttons up under that object before binding a handler to each id. ProcessInput casts a ray
 * through the mouse position, sinks a button or queues an advisor hint, then has UpdateButtons
 * move the buttons and run the handler of one that has reached the bottom. Buttons and handlers
 * sit in two maps sharing the same ids; the map mode is stored apart from both and survives a
 * rebuild.
 */
#include "Manager/Interface/InfoPanel.h"

#include <cstdio>

#include "Comun/Primitives.h"
#include "Engine/Render/CollisionMesh.h"
#include "Comun/Texto.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/ModelPackScope.h"
#include "Interface3D/UICamera.h"
#include "Manager/CampaignServices.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/Interface/InterfaceServices.h"
#include "Services/Log.h"

namespace {

// Every collision attribute, from either side: the panels are picked wherever the ray meets them.
constexpr std::uint32_t kPickFlags = COLLISION_RAY_MASK | COLLISION_RAY_BACKFACES;

// Filled with the map-mode state, 0 to 8: state 3 gives Boton_010_3.dds.
constexpr const char* kIconPattern = "MAN\\Textures\\Interface\\Screen Interface\\Boton_010_%d.dds";
constexpr int kHintPriority = 1;
constexpr int kEndTurnHint = 21022;
constexpr int kMapModeHint = 21011;
constexpr int kMapModeOffText = 10735;
constexpr int kMapModeOnText = 10736;

// Tool-tip text ids of buttons 0..12 (10's depends on the map mode).
constexpr int kToolTipTexts[CMANInfoPanel::kButtonCount] = {10213, 10212, 10214, 10216, 10215, 10211, 10210,
                                                            10219, 10218, 10217, 10735, 10748, 10749};

using Handler = bool (CMANInterfaceFunctions::*)();
// Indexed by button id, so the order must match the numbers in the model's names: entry 6 is
// EndTurn, as kEndTurnButton expects. ProcessInput never presses button 10, so its ReturnTrue
// entry only fills the slot there.
constexpr Handler kHandlers[CMANInfoPanel::kButtonCount] = {
    &CMANInterfaceFunctions::ShowEconomyWindow,          &CMANInterfaceFunctions::ShowScienceWindow,
    &CMANInterfaceFunctions::ShowInternalAffairsMinistry, &CMANInterfaceFunctions::ShowExternalAffairsMinistry,
    &CMANInterfaceFunctions::ShowWarMinistry,            &CMANInterfaceFunctions::ShowStatisticsWindow,
    &CMANInterfaceFunctions::EndTurn,                    &CMANInterfaceFunctions::ShowListOfTerritories,
    &CMANInterfaceFunctions::ShowListOfArmies,           &CMANInterfaceFunctions::ShowListOfCharacters,
    &CMANInterfaceFunctions::ReturnTrue,                 &CMANInterfaceFunctions::NextMapMode,
    &CMANInterfaceFunctions::PreviousMapMode};

// A null object counts as a miss, so callers need not test for one first.
bool Hits(CDynamicObject* object, const T_Ray& ray) {
    return object && object->IntersectRay(ray, CMANInfoPanel::kRayLength, nullptr, nullptr, nullptr,  kPickFlags);
}

// The interface camera goes on for the panel's ray and comes off again on every path out.
class FlatCameraScope {
public:
    // The manager pointer is taken once, so the destructor restores the camera on the same object
    // that switched it. Without a manager both ends do nothing.
    FlatCameraScope() : m_manager(MANInterfaceManager::IsCreated() ? MANInterfaceManager::GetInstancePtr() : nullptr) {
        if (m_manager) m_manager->UpdateFlatCamera();
    }
    ~FlatCameraScope() {
        if (m_manager) m_manager->RestoreSceneCamera();
    }
    // A copy would restore the scene camera a second time.
    FlatCameraScope(const FlatCameraScope&) = delete;
    FlatCameraScope& operator=(const FlatCameraScope&) = delete;

private:
    MANInterfaceManager* m_manager;
};

bool MouseRay(T_Ray& ray) {
    const IMANInterfaceServices& input = MANInterfaceServices::Get();
    return uInterface::PickRay(input.GetMouseX(), input.GetMouseY(), &ray);
}

}  // namespace

CMANInfoPanel::CMANInfoPanel() = default;

// The functors point at m_target, which is declared after m_handlers and so destroyed before it;
// clearing the handlers here removes them while their target still exists.
CMANInfoPanel::~CMANInfoPanel() {
    m_handlers.clear();
    m_buttons.clear();
    ReleaseFilterIcons();
}

bool CMANInfoPanel::Init(CDynamicObject* panel) {
    ZR_LOG(LOG_LEVEL_NORMAL, "CMANInfoPanel::Init", "MAN Screen Interface Info Panel: Initializing");
    if (!panel) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANInfoPanel::Init",
               "MAN Screen Interface Info Panel: Error. Null Dynamic interfaz parent object received ");
        return false;
    }
    m_panel = panel;
    ZR_LOG(LOG_LEVEL_NORMAL, "CMANInfoPanel::Init", "MAN Screen Interface Info Panel: Initialized Ok");
    m_initialised = true;
    LoadFilterIcons();
    return true;
}

// The filter icons and m_filterState are left alone, so a later Init and InitButtons bring back
// the same map mode.
void CMANInfoPanel::Release() {
    m_buttons.clear();
    m_handlers.clear();
    if (m_initialised) {
        m_initialised = false;
        m_panel = nullptr;
    }
}

// Stops at the first missing child and returns false; the buttons found before it stay in the map,
// but no handlers are bound in this call.
bool CMANInfoPanel::InitButtons() {
    for (int id = 0; id < kButtonCount; ++id) {
        char name[32];
        // Id 7 gives "Boton_007".
        std::snprintf(name, sizeof(name), "%s%03d", "Boton_", id);
        CDynamicObject* object = m_panel ? m_panel->FindChild(name) : nullptr;
        if (!object) {
            ZR_LOG(LOG_LEVEL_ERROR, "CMANInfoPanel::InitButtons",
                   "MAN Screen Interface: Initializing error. Button dynamic object not found");
            return false;
        }
        m_buttons[id] = std::make_unique<SInterface_Panel_Button>(object, kPressDepth);
    }
    BindHandlers();
    // A rebuilt button 10 shows the map mode that was set before.
    if (SInterface_Panel_Button* button = GetButton(kMapModeButton))
        button->SetTexture(m_filterIcons[m_filterState].Get());
    return true;
}

void CMANInfoPanel::BindHandlers() {
    for (int id = 0; id < kButtonCount; ++id) SetHandler(id, new TInterfacePanelFunctor(&m_target, kHandlers[id]));
}

// Takes ownership of the functor, hence the bare new in BindHandlers. A null one is ignored and
// does not remove the handler already set.
void CMANInfoPanel::SetHandler(int id, TInterfacePanelFunctor* handler) {
    if (handler) m_handlers[id].reset(handler);
}

void CMANInfoPanel::PressButton(int id, bool latched) {
    if (SInterface_Panel_Button* button = GetButton(id)) button->Press(latched);
}

SInterface_Panel_Button* CMANInfoPanel::GetButton(int id) const {
    const auto found = m_buttons.find(id);
    return found != m_buttons.end() ? found->second.get() : nullptr;
}

// The map is ordered by id, so where two buttons overlap the lower id wins, not the one nearer to
// the viewer.
int CMANInfoPanel::FindButtonUnder(const T_Ray& ray) const {
    for (const auto& [id, button] : m_buttons)
        if (button && Hits(button->object, ray)) return id;
    return -1;
}

void CMANInfoPanel::ProcessInput() {
    // An active window stops the button movement as well as the input, since UpdateButtons is not
    // reached.
    if (MANInterfaceManager::IsCreated() && MANInterfaceManager::GetInstancePtr()->HasActiveWindow()) return;
    const IMANInterfaceServices& input = MANInterfaceServices::Get();
    {
        // The scope ends with this block, so the scene camera is back before UpdateButtons runs
        // any action.
        const FlatCameraScope camera;
        T_Ray ray;
        if (!MouseRay(ray) || !Hits(m_panel, ray)) return;
        const int id = FindButtonUnder(ray);
        if (input.IsLeftPressed()) {
            // Button 10 only displays the map mode, so it takes no press; 11 and 12 do the
            // stepping.
            if (id >= 0 && id != kMapModeButton) PressButton(id, false);
        } else if (id >= kMapModeButton) {
            CampaignServices::Windows().QueueAdvisorMessage(kMapModeHint, kHintPriority);
        } else if (id == kEndTurnButton) {
            CampaignServices::Windows().QueueAdvisorMessage(kEndTurnHint, kHintPriority);
        }
    }
    UpdateButtons();
}

void CMANInfoPanel::UpdateButtons() {
    const IMANInterfaceServices& input = MANInterfaceServices::Get();
    const float frameMs = static_cast<float>(input.GetFrameTimeMs());
    for (const auto& [id, button] : m_buttons) {
        if (!button) continue;
        // Moving first lets a button that reaches the bottom in this frame fire in the same frame.
        button->Update(frameMs);
        // A button already on its way up has fired: without frame time it would stay at the
        // bottom and fire every frame.
        if (button->IsFullyPressed() && button->IsGoingDown() && !button->latched && !input.IsLeftHeld()) {
            // The handler runs inside the loop over m_buttons, so an action must not clear that
            // map or replace its own functor. A latched button never gets here and stays down.
            button->Release();
            const auto handler = m_handlers.find(id);
            if (handler != m_handlers.end() && handler->second) (*handler->second)();
        }
    }
}

int CMANInfoPanel::GetToolTipTextId(int id) const {
    if (id < 0 || id >= kButtonCount) return -1;
    // State 0 gives 10735, state 1 gives 10736 and state 8 gives 10743, so the table's entry for
    // button 10 is not read.
    if (id == kMapModeButton) return m_filterState > 0 ? kMapModeOnText + m_filterState - 1 : kMapModeOffText;
    return kToolTipTexts[id];
}

const char* CMANInfoPanel::GetToolTipText() {
    T_Ray ray;
    if (!MouseRay(ray)) return nullptr;
    const int id = FindButtonUnder(ray);
    if (id < 0) return nullptr;
    return CTexto::GetInstancePtr()->GetText(GetToolTipTextId(id));
}

void CMANInfoPanel::SetFilterIcon(int state) {
    if (state < 0 || state >= kFilterIconCount) return;
    // Stored even when button 10 does not exist yet; InitButtons applies the picture later. A
    // state outside 0 to 8 changes nothing.
    m_filterState = state;
    if (SInterface_Panel_Button* button = GetButton(kMapModeButton)) button->SetTexture(m_filterIcons[state].Get());
}

void CMANInfoPanel::LoadFilterIcons() {
    // Declared outside the loop so that the scope covers the existence check and the load of all
    // nine pictures. A missing file leaves a null icon.
    const CModelPackScope pack(MANInterfaceManager::kCampaignTexturePack, -1);
    for (int i = 0; i < kFilterIconCount; ++i) {
        char name[128];
        std::snprintf(name, sizeof(name), kIconPattern, i);
        m_filterIcons[i] = CTexture::FileExists(name) ? CTexture::GetTexture(name, TEXLOAD_FULLSIZE) : nullptr;
    }
}

void CMANInfoPanel::ReleaseFilterIcons() {
    for (auto& icon : m_filterIcons) icon = nullptr;
}
