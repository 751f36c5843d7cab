// The interface's per-frame work: stepping the windows and the screen interface, drawing them over
// the globe (the active window over a frozen copy of the frame it opened on), and the handlers
// every window and the battle windows' close buttons are bound to.
#include <cmath>
#include <cstring>

#include "Comun/Geometry.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/SceneManager.h"
#include "Interface3D/Button2D.h"
#include "Interface3D/PulsableIcon.h"
#include "Interface3D/Text3D.h"
#include "Interface3D/UICamera.h"
#include "Interface3D/VideoItem.h"
#include "Interface3D/Window3D.h"
#include "Manager/AdvisorManager.h"
#include "Manager/BattleManager.h"
#include "Manager/Interface/GlobeArmyMarkers.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/Interface/SpyActionsPanel.h"
#include "Manager/Interface/InterfaceServices.h"
#include "Manager/Interface/NewsQueue.h"
#include "Manager/Interface/ToolTipManager.h"
#include "Manager/Interface/TurnReport.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANTerritory.h"
#include "Manager/Negotiation.h"
#include "Manager/Turn.h"

namespace {

constexpr std::uint32_t kBattleAnswerMs = 10000;
// The depth of an open front window; a window stepped back lies deeper.
constexpr float kFrontDepth = 25.0f;
constexpr float kFlatScale = 0.76f;
constexpr float kWideScreen = 1.4f;
constexpr float kQuarterPi = 0.78539816f;

IMANInterfaceServices& Services() { return MANInterfaceServices::Get(); }

bool IsOneOf(const std::string& name, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

bool IsAttackResolutionWindow(const std::string& name) {
    return IsOneOf(name, {"AttackResolutionAir2Nations", "AttackResolutionNaval2Nations", "AttackResolutionGround2Nations",
                          "AttackResolutionAirNNations", "AttackResolutionNavalNNations", "AttackResolutionGroundNNations"});
}

bool IsBattleStatisticsWindow(const std::string& name) {
    return IsOneOf(name, {"BattleStatisticsAir2Nations", "BattleStatisticsNaval2Nations", "BattleStatisticsGround2Nations",
                          "BattleStatisticsAirNNations", "BattleStatisticsNavalNNations", "BattleStatisticsGroundNNations"});
}

// The player's turn: the turn machine waits for the player.
bool IsPlayerTurn() { return CMANTurn::IsCreated() && CMANTurn::GetInstance()->IsPlayerTurn(); }

CAdvisor* FirstAdvisor() { return CAdvisorManager::IsCreated() ? CAdvisorManager::GetInstance().GetAdvisor(0) : nullptr; }

uInterface::Window3D* WindowOf(uInterface::Component* component) {
    for (uInterface::Component* c = component; c; c = c->GetParent())
        if (auto* window = dynamic_cast<uInterface::Window3D*>(c)) return window;
    return nullptr;
}

void PassReleaseToChildren(uInterface::Composed* container, const InterfaceInputEvent& event) {
    for (uInterface::Component* child : container->GetChildren()) {
        child->OnMouseUp(event);
        if (auto* inner = dynamic_cast<uInterface::Composed*>(child); inner && !dynamic_cast<uInterface::Window3D*>(child))
            PassReleaseToChildren(inner, event);
    }
}

CMANBattleManager* BattleManager() { return CMANBattleManager::IsCreated() ? CMANBattleManager::GetInstancePtr() : nullptr; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Per frame

void MANInterfaceManager::Update() {
    // The tool-tips are stepped once a frame, by FrameStep or TurnRunningStep: a second step here
    // would measure every rest twice and go on while an army is dragged.
    if (m_active && !m_active->IsVisible()) m_active = nullptr;
    if (Services().IsInterfaceEnabled() && m_screenInterface.IsInitialised()) m_screenInterface.Update();
    if (HasArmyMarkers()) GetArmyMarkers().Update();
    // A window's update never adds or removes windows; the pointers are taken first regardless.
    std::vector<Window3D*> visible;
    for (const auto& window : m_registry)
        if (window->IsVisible()) visible.push_back(window.get());
    for (Window3D* window : visible) window->Update();
    if (m_battleRequest) {
        // Once: the shell takes the game into the battle on its next frame.
        m_battleRequest = false;
        Services().SwitchToBattle();
    }
    if (m_active) {
        const std::string name = m_active->GetName();
        if (name == "diplomacia") {
            if (CMANTreatyNegotiation::IsCreated()) CMANTreatyNegotiation::GetInstance().UpdateLeaderVideo();
        } else if (Services().IsNetworkGame()) {
            // Nobody waits on a network player who leaves a battle window alone.
            const bool late = Services().GetCampaignClockMs() - m_battleWindowStamp > kBattleAnswerMs;
            if (late && IsAttackResolutionWindow(name)) {
                if (Component* button = m_active->FindComponent("b_no")) CloseBattleWindow(button);
            } else if (late && IsBattleStatisticsWindow(name)) {
                if (Component* button = m_active->FindComponent("BS_ok")) CloseFromButton(button);
            }
        }
        // A news film that has ended gives the music and the globe back while its text stays up
        // for the player to read; closing the window brings the next news. Any other film in the
        // window (the campaign's start) takes the window away when it ends or never started.
        if (name == "MilestoneVideo" && m_active->GetState() == uInterface::WINDOW_STATE_OPEN) {
            auto* video = dynamic_cast<uInterface::VideoItem*>(m_active->FindComponent("Video"));
            if (!video || !video->IsPlaying()) {
                if (CMANNewsQueue::IsCreated() && CMANNewsQueue::GetInstance()->IsNewsOnShow())
                    CMANNewsQueue::GetInstance()->OnVideoClosed();
                else
                    HideWindow(static_cast<Component*>(m_active));
            }
        }
    }
    if (!Services().IsNetworkGame() && IsPlayerTurn()) {
        if (CAdvisor* advisor = FirstAdvisor()) {
            advisor->SetInterfaceBusy(IsMouseOverBars() || m_active != nullptr);
            advisor->Update();
        }
    }
}

void MANInterfaceManager::GetFlatCameraScales(int width, int height, float* first, float* second) {
    const float ratio = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    if (first) *first = kFlatScale;
    if (second) *second = ratio > kWideScreen ? kFlatScale * ratio : 1.0f;
}

void MANInterfaceManager::UpdateFlatCamera() {
    korvex::ISceneManager* scene = GetSceneManager();
    if (!scene) return;
    // Called again before the restore: the old one goes rather than two stacking up.
    if (m_input.flatCamera && scene->GetCamera() == m_input.flatCamera) scene->PopAndDeleteCamera();
    m_input.flatCamera = nullptr;
    C_Camera* sceneCamera = scene->GetCamera();
    if (!sceneCamera) return;
    const vector3<float> eye = sceneCamera->GetPosition();
    const vector3<float> target = eye + sceneCamera->GetDirection();
    const vector3<float> up{0.0f, 1.0f, 0.0f};
    int width = 1, height = 1;
    uInterface::ScreenSize(width, height);
    float first = kFlatScale, second = 1.0f;
    GetFlatCameraScales(width, height, &first, &second);
    auto* camera = new CFlatCamera(&eye, &target, &up, kQuarterPi, sceneCamera->GetNearPlane(), sceneCamera->GetFarPlane());
    // The flat camera keeps the view's height in its first field and its width in the second.
    camera->SetFovXOnly(first);
    camera->SetFovYOnly(second);
    m_input.flatCamera = camera;
    scene->PushCamera(camera);
}

void MANInterfaceManager::RestoreSceneCamera() {
    korvex::ISceneManager* scene = GetSceneManager();
    if (!scene || !m_input.flatCamera) return;
    // Only the camera pushed here is taken off; a scene that moved on keeps its stack.
    if (scene->GetCamera() == m_input.flatCamera) scene->PopAndDeleteCamera();
    m_input.flatCamera = nullptr;
}

void MANInterfaceManager::Render() {
    RenderBars();
    if (m_spyActions) m_spyActions->Render();
    m_multiplayerPanel.Render();
    if (Services().IsInterfaceEnabled() && m_screenInterface.IsInitialised()) {
        UpdateFlatCamera();
        m_screenInterface.Render();
        RestoreSceneCamera();
    }
    C_Video* video = C_Video::PeekInstance();
    if (video) {
        video->ClearDepth(0);
        video->SetZEnable(false);
    }
    // The turn report's icons, under any window.
    if (CMANTurnReport::IsCreated()) CMANTurnReport::GetInstance()->Render();
    if (m_active && m_active->GetState() == uInterface::WINDOW_STATE_OPEN) {
        if (m_lastDrawnState != uInterface::WINDOW_STATE_OPEN || m_input.lastDrawnWindow != m_active) {
            // The frame under the window, once per opening, before the window is drawn into it.
            if (korvex::ISceneManager* scene = GetCurrentSceneManager()) {
                const bool frozen = scene->IsBloomFrozen();
                scene->SetBloomFrozen(false);  // unfreezing copies the back buffer
                scene->SetBloomFrozen(frozen);
                ++m_input.backdropCopies;
            }
        }
        m_active->RenderToScreen();
    }
    m_lastDrawnState = m_active ? m_active->GetState() : uInterface::WINDOW_STATE_OPEN;
    m_input.lastDrawnWindow = m_active;
    if (m_toolTips) m_toolTips->Render();
    if (!Services().IsNetworkGame() && IsPlayerTurn() && !m_active)
        if (CAdvisor* advisor = FirstAdvisor()) advisor->Render();
    if (video) video->SetZEnable(true);
}

bool MANInterfaceManager::IsBusy() const {
    if (m_active) return true;
    auto& screen = const_cast<CMANScreenInterface&>(m_screenInterface);
    return screen.IsInitialised() && screen.IsMouseOverInterface();
}

// ---------------------------------------------------------------------------------------------
// Window handlers

void MANInterfaceManager::OnWindowPressed(Component* component) {
    auto* window = dynamic_cast<Window3D*>(component);
    if (!window) return;
    m_keyboardFocus = nullptr;
    const T_Ray ray = GetLastEventRay();
    if (window->IsVisible() && window->HitTest(ray) && window->IsOverTopEdge(m_lastEvent.mouseX, m_lastEvent.mouseY)) {
        vector3<float> point;
        if (IntersectRayPlane(ray, window->GetPlane(), &point)) {
            window->SetDragAnchor(point);
            window->SetDragging(true);
        }
    }
    window->SetPressed(true);
    // A window behind the front one comes forward.
    if (window->GetDepth() > kFrontDepth) VisualizeWindow(window->GetName(), false);
}

void MANInterfaceManager::OnWindowReleased(Component* component) {
    auto* window = dynamic_cast<Window3D*>(component);
    if (!window) return;
    window->SetPressed(false);
    if (window->IsDragging()) {
        window->SetDragging(false);
        window->SetDragAnchor(0.0f, 0.0f, 0.0f);
    }
    PassReleaseToChildren(window, m_lastEvent);
}

void MANInterfaceManager::DragStep(Component* component) {
    auto* window = dynamic_cast<Window3D*>(component);
    if (!window || !window->IsDragging()) return;
    vector3<float> point;
    if (!IntersectRayPlane(GetLastEventRay(), window->GetPlane(), &point)) return;
    const vector3<float> previous = window->GetDragAnchor();
    window->SetDragAnchor(point);
    // A press made before the window came forward anchored on a deeper plane: the first step on
    // the window's own plane only takes the anchor, so the window never jumps or leaves its depth.
    const plane3<float>& plane = window->GetPlane();
    const float length = plane.Normal().Length();
    if (length > 1e-6f && std::fabs(Dot(plane.Normal(), previous) + plane.d) > 1e-3f * length) return;
    window->MoveBy(point - previous);
}

void MANInterfaceManager::CloseFromButton(Component* component) {
    if (!component) return;
    if (auto* icon = dynamic_cast<uInterface::PulsableIcon*>(component)) {
        icon->ResetState();
    } else if (component->IsPressed()) {
        component->SetPressed(false);
    }
    HideWindow(component);
    if (CMANBattleManager* battles = BattleManager()) battles->CloseBattleStatistics();
}

void MANInterfaceManager::CloseBattleWindowOnly(Component* component) {
    auto* icon = dynamic_cast<uInterface::PulsableIcon*>(component);
    if (!icon) {
        CloseCurrentWindow(true);
        return;
    }
    icon->ResetState();
    if (icon->IsPressed()) icon->Release();
    Window3D* window = WindowOf(component);
    if (!window) return;
    if (Window3D* parent = WindowOf(window->GetParent())) {
        window->Close();
        window->OnHidden();
        std::erase(m_windowStack, window);
        m_active = parent;
        return;
    }
    // A top-level window: the one that waited under it comes back.
    CloseAndPop(window);
}

void MANInterfaceManager::CloseBattleWindow(Component* component) {
    if (!component) return;
    CloseBattleWindowOnly(component);
    // The battle is fought out without the battle layer and shown on the globe.
    if (CMANBattleManager* battles = BattleManager()) battles->AnswerAutomatic();
}

void MANInterfaceManager::OnCloseButton(Component* component) {
    if (!component) return;
    CloseBattleWindowOnly(component);
    // The player retreats; the results are applied and shown.
    if (CMANBattleManager* battles = BattleManager()) battles->AnswerRetreat();
}

void MANInterfaceManager::ClearTerritoryUnitQueue(Component* component) {
    auto* button = dynamic_cast<uInterface::Button2D*>(component);
    if (!button) return;
    button->SetPressed(false);
    if (CMANGlobeTerritories::IsCreated()) {
        CMANGlobeTerritories* table = CMANGlobeTerritories::GetInstancePtr();
        if (C_MANTerritory* territory = table->GetTerritPtr(table->GetSelectedTerritory()))
            territory->CleanUnitConstructionList();
    }
    button->Invalidate();
}

void MANInterfaceManager::ClearTechSelection(Component* /*component*/) {
    if (!m_active) return;
    auto* text = dynamic_cast<uInterface::Text3D*>(m_active->FindComponent("tec_seleccionada"));
    if (!text) return;
    text->SetTextId(-1);
    text->SetText(m_blankCaption);
    text->UpdateText();
}

void MANInterfaceManager::OnRawListEvent(Component* list) {
    if (!list || std::strcmp(list->GetName(), "lista_raws_grande") != 0) return;
    // The faction keeps no raw-material list widget yet: the economy window's list refreshes
    // itself from the faction when the window is filled.
    list->Invalidate();
}
