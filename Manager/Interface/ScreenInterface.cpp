/*
 * Loads one model with three axes, hands each axis to the panel that lives on it, and passes every
 * frame's update, input and drawing on to those panels. Update, ProcessInput and Render do nothing
 * until Init has succeeded. The axis pointers lead into the model, so they are valid only while it
 * exists, and Release clears them together with it. Render draws the model and the date panel in
 * the player's turn, and the turn-change bar with the minimap otherwise. The mouse tests send one
 * ray from the camera through the pointer, against an axis or through the panel's own test.
 */
#include "Manager/Interface/ScreenInterface.h"

#include "Comun/Primitives.h"
#include "Engine/Render/CollisionMesh.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/DynamicMeshObject.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/ModelPackScope.h"
#include "Engine/Scene/ModelShaders.h"
#include "Engine/Scene/SceneManager.h"
#include "Interface3D/UICamera.h"
#include "Manager/CampaignServices.h"
#include "Manager/Interface/DatePanel.h"
#include "Manager/Interface/InfoPanel.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/Interface/InterfaceServices.h"
#include "Manager/Interface/Minimap.h"
#include "Manager/Interface/TurnChangeInterface.h"
#include "Manager/Interface/TurnPassButton.h"
#include "Manager/Turn.h"
#include "Services/Log.h"

namespace {

// Every collision attribute, from either side: the panels are picked wherever the ray meets them.
constexpr std::uint32_t kPickFlags = COLLISION_RAY_MASK | COLLISION_RAY_BACKFACES;

// These names must match the nodes of the model. Init fails without any of the three axes, while a
// missing cover or shifted button is simply skipped.
constexpr const char* kLeftAxis = "Eje_Izquierda";
constexpr const char* kCentreAxis = "Eje_Centro";
constexpr const char* kRightAxis = "Eje_Derecha";
constexpr const char* kCover = "Tapa";
constexpr const char* kShiftedButtons[] = {"Boton_010", "Boton_011", "Boton_012"};
// The model kind of the renderer's interface shading.
constexpr int kInterfaceShading = 5;
constexpr int kInterfacePass = 2;

// With no turn object yet, the answer is yes, so the panels are drawn.
bool IsPlayerTurn() { return !CMANTurn::IsCreated() || CMANTurn::GetInstancePtr()->IsPlayerTurn(); }

void Draw(CDynamicObject& object) {
    RenderObjectTree(object, kInterfacePass, false);
    RenderObjectTree(object, kInterfacePass, true);
}

}  // namespace

// These four panels exist from construction on, which lets their getters return references even
// before Init. The turn-change bar is made by Init and dropped by Release, so its getter returns a
// pointer that may be null.
CMANScreenInterface::CMANScreenInterface()
    : m_minimap(std::make_unique<CMANMinimap>()),
      m_infoPanel(std::make_unique<CMANInfoPanel>()),
      m_turnPass(std::make_unique<CMANTurnPassButton>()),
      m_datePanel(std::make_unique<CMANDatePanel>()) {}

// Members go in reverse order: the turn-change bar, the date panel, the turn-pass button, the
// info panel, the minimap, and last the model they point into.
CMANScreenInterface::~CMANScreenInterface() = default;

// A 16:9 screen has aspect 1.778, so base is 0.755 * 1.778 - 1.03 = 0.312, which gives a left
// shift of 0.151 and a right shift of 0.172. At exactly 1.4 the test fails and both shifts stay 0.
CMANScreenInterface::PanelFit CMANScreenInterface::FitForAspect(float aspect) {
    PanelFit fit;
    const float base = 0.755f * aspect - 1.03f;
    if (aspect > 1.4f) {
        fit.wide = true;
        fit.leftShift = 0.484f * base;
        fit.rightShift = 0.55f * base;
    }
    return fit;
}

// The model comes first because the axes are found in it. A step that fails after loading calls
// Release, so no half-built interface stays behind, and m_initialised is set last.
bool CMANScreenInterface::Init(const std::string& modelFile, const std::string& textureFolder) {
    ZR_LOG(LOG_LEVEL_NORMAL, "CMANScreenInterface::Init", "Manager Screen Interface: Initializing");
    if (!Init3DObjects(modelFile, textureFolder)) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANScreenInterface::Init", "ZR Screen Interface: Initializing error");
        return false;
    }
    // Without a video object the stored size is left as it was, 0 at first, and FitPanels then
    // moves nothing.
    if (C_Video* video = C_Video::PeekInstance()) {
        m_screenWidth = video->GetWidth();
        m_screenHeight = video->GetHeight();
    }
    m_turnChange = std::make_unique<CMANTurnChangeInterface>();

    m_leftAxis = m_master->FindChild(kLeftAxis);
    m_centreAxis = m_master->FindChild(kCentreAxis);
    m_rightAxis = m_master->FindChild(kRightAxis);
    if (!m_leftAxis || !m_centreAxis || !m_rightAxis) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANScreenInterface::Init",
               "ZR Screen Interface: Initializing error. Panel Dummy not found");
        Release();
        return false;
    }
    // The axes are moved before the panels receive them, so each panel starts from an axis already
    // in its final place.
    FitPanels();

    m_minimap->Init(m_leftAxis);
    m_infoPanel->Init(m_centreAxis);
    m_turnPass->LoadTextures();
    if (!InitButtons()) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANScreenInterface::Init", "ZR Screen Interface: Initializing error");
        Release();
        return false;
    }
    m_datePanel->Init(m_rightAxis);
    ZR_LOG(LOG_LEVEL_NORMAL, "CMANScreenInterface::Init", "Manager Screen Interface: Initialized Ok");
    m_initialised = true;
    return true;
}

void CMANScreenInterface::FitPanels() {
    // Guards the division below against a screen size that is not known.
    if (m_screenWidth <= 0 || m_screenHeight <= 0) return;
    const PanelFit fit = FitForAspect(static_cast<float>(m_screenWidth) / static_cast<float>(m_screenHeight));
    m_leftAxis->Translate({-fit.leftShift, 0.0f, 0.0f});
    // The three buttons are moved by name, by the same amount as the left axis.
    for (const char* name : kShiftedButtons)
        if (CDynamicObject* button = m_master->FindChild(name)) button->Translate({-fit.leftShift, 0.0f, 0.0f});
    // The depth offset belongs to the wide layout alone: a 1920 by 1080 screen moves this axis by
    // 0.172 in x and 0.45 in z, a 4:3 screen leaves it as modelled.
    if (fit.wide) m_rightAxis->Translate({fit.rightShift, 0.0f, kRightAxisDepth});
    // The new offsets are worked into the transforms at once, before the panels are set up.
    m_master->InvalidateTransform();
    m_master->UpdateTransform();
}

bool CMANScreenInterface::Init3DObjects(const std::string& modelFile, const std::string& textureFolder) {
    m_master.reset();
    std::unique_ptr<CDynamicObject> master;
    if (CResourceManager* resources = GetResourceManager()) {
        const CModelPackScope packs(MANInterfaceManager::kCampaignTexturePack, MANInterfaceManager::kInterfaceModelPack);
        IModelReader::ResultList* results = resources->LoadModel(modelFile.c_str(), textureFolder.c_str());
        if (results && !results->empty()) {
            // The reader's list does not own its objects: the first is kept, the others go.
            master.reset(results->front());
            for (std::size_t i = 1; i < results->size(); ++i) delete (*results)[i];
            // The list is emptied because its pointers are now either owned by master or deleted.
            results->clear();
        }
    }
    // Reached without a resource manager as well as with a missing or empty result list.
    if (!master) {
        ZR_LOG(LOG_LEVEL_ERROR, "CMANScreenInterface::Init3DObjects", "Manager Screen Interface: Master Object not found");
        return false;
    }
    SetupModelShaders(master.get(), kInterfaceShading, -1, nullptr);
    // The panels draw over the globe with their own depth: no shadows of their own.
    master->SetCastShadow(false);
    m_master = std::move(master);
    return true;
}

// Needs the info panel to have received its axis, so Init calls it after m_infoPanel->Init.
bool CMANScreenInterface::InitButtons() { return m_infoPanel->InitButtons(); }

// Also serves as the clean-up of a failed Init. The panels let go of the model's parts first, and
// the model itself is freed last.
void CMANScreenInterface::Release() {
    // The info panel's buttons and axis belong to the model: they go with it.
    m_infoPanel->Release();
    m_datePanel->Release();
    m_minimap->Release();
    m_turnPass->ReleaseTextures();
    m_turnChange.reset();
    m_leftAxis = m_centreAxis = m_rightAxis = nullptr;
    m_master.reset();
    m_initialised = false;
}

void CMANScreenInterface::Update() {
    if (!m_initialised) return;
    // Copying the camera's position and facing keeps the model at the same place on the screen
    // however the camera moves. Without a camera it stays where it was. The panels update
    // afterwards, against the new position.
    if (C_Camera* camera = uInterface::CurrentCamera()) {
        m_master->SetPosition(camera->GetPosition());
        m_master->SetRotation(uInterface::CameraFacing(*camera));
    }
    m_minimap->Update();
    m_datePanel->Update();
}

void CMANScreenInterface::ProcessInput() {
    if (!m_initialised) return;
    m_infoPanel->ProcessInput();
    MANInterfaceManager* manager = MANInterfaceManager::IsCreated() ? MANInterfaceManager::GetInstancePtr() : nullptr;
    // The info panel has already been handled with the scene camera. The minimap, the turn-pass
    // button and the date panel run between this call and RestoreSceneCamera, so a panel moved
    // across either call would work with a different camera.
    if (manager) manager->UpdateFlatCamera();
    m_minimap->ProcessInput();
    m_turnPass->Update();
    m_datePanel->ProcessInput();
    if (manager) manager->RestoreSceneCamera();
}

void CMANScreenInterface::Render() {
    if (!m_initialised) return;
    C_Video* video = C_Video::PeekInstance();
    if (IsPlayerTurn()) {
        if (video) {
            // Clearing the depth lets the panels cover the scene already drawn, whatever its
            // distance, while depth writing keeps their own parts in order.
            video->ClearDepth(0);
            video->SetZWrite(true);
        }
        // The cover is drawn ahead of the whole model. The second test leaves this extra draw out
        // when the search returns the model itself.
        if (CDynamicObject* cover = m_master->FindChild(kCover); cover && cover != m_master.get()) Draw(*cover);
        Draw(*m_master);
        m_datePanel->Render();
    } else {
        // During a battle presentation nothing is drawn at all, not even the turn-pass button.
        if (CampaignServices::Turn().IsBattlePresentation()) return;
        if (m_turnChange) m_turnChange->Render();
        m_minimap->Render();
    }
    // The panels' render states are reset before the 2D button is drawn.
    if (video) video->ResetRenderStates();
    m_turnPass->Render();
}

bool CMANScreenInterface::GetMouseRay(T_Ray& ray) const {
    const IMANInterfaceServices& input = MANInterfaceServices::Get();
    return uInterface::PickRay(input.GetMouseX(), input.GetMouseY(), &ray);
}

// The tests run from left to right: a null object or a missing ray ends the call before the ray is
// used.
bool CMANScreenInterface::HitsObject(CDynamicObject* object) const {
    T_Ray ray;
    return object && GetMouseRay(ray) && object->IntersectRay(ray, kRayLength, nullptr, nullptr, nullptr,  kPickFlags);
}

// Needs no test of m_initialised, since the axis is null before Init and after Release, and
// HitsObject answers false for null.
bool CMANScreenInterface::IsMouseOverInfoPanel() { return HitsObject(m_centreAxis); }

bool CMANScreenInterface::IsMouseOverMinimap() {
    T_Ray ray;
    return m_initialised && GetMouseRay(ray) && m_minimap->IsMouseOver(ray);
}

bool CMANScreenInterface::IsMouseOverDatePanel() {
    T_Ray ray;
    return m_initialised && GetMouseRay(ray) && m_datePanel->IsMouseOver(ray);
}

// Covers the three axes of the model; the 2D turn-pass button is not part of this test.
bool CMANScreenInterface::IsMouseOverInterface() {
    if (!m_master || !m_leftAxis || !m_centreAxis || !m_rightAxis) return false;
    return HitsObject(m_leftAxis) || HitsObject(m_centreAxis) || HitsObject(m_rightAxis);
}

bool CMANScreenInterface::GetToolTipText(std::vector<std::string>& lines) {
    lines.clear();
    if (!IsMouseOverInterface()) return false;
    // Only the info panel supplies a text. Over the left or right axis the result is true with no
    // lines.
    if (IsMouseOverInfoPanel())
        if (const char* text = m_infoPanel->GetToolTipText()) lines.emplace_back(text);
    return true;
}

CMANTurnChangeInterface* CMANScreenInterface::GetTurnChangeInterface() { return m_turnChange.get(); }

void CMANScreenInterface::SetInfoFilterIcon(int state) { m_infoPanel->SetFilterIcon(state); }
