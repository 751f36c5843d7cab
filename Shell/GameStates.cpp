#include "Shell/GameCamera.h"
#include "Shell/GameStates.h"

#include "Engine/Scene/CampaignSceneManager.h"
#include "Engine/Render/Camera.h"
#include "Engine/Scene/SceneManager.h"
#include "Manager/SessionControl.h"
#include "Net/NetControl.h"
#include "Config/Config.h"
#include "Shell/Control.h"
#include "Shell/FrameRender.h"
#include "Shell/GameStateMenu.h"
#include "Shell/GlobalInit.h"
#include "Shell/NetGameStart.h"
#include "Services/Profiler.h"

namespace {

// The campaign state's own scene manager differs from the start-up one in its last value.
constexpr float kCampaignSceneValues[5] = {150.0f, 2800.0f, 250.0f, 250.0f, 1000.0f};

// Shared frame of the campaign and the battle: back to the menus when they were requested.
bool LeaveForMenusIfRequested() {
    if (C_Config::GetInstancePtr()->INTERFACE_MODE != APP_MODE_MENUS) return false;
    CGameStateManager::GetInstancePtr()->ChangeState(CGameStateMenu::GetInstancePtr());
    return true;
}

// The view the campaign scene draws with until the game camera hands over its own: the globe at
// the origin seen from above its southern edge, far enough for the sky.
C_Camera& CampaignViewCamera() {
    static const vector3<float> eye{0.0f, 300.0f, -700.0f}, target{0.0f, 0.0f, 0.0f}, up{0.0f, 1.0f, 0.0f};
    static C_Camera camera(&eye, &target, &up, 1.0f, 1.0f, 30000.0f);
    return camera;
}

}  // namespace

CGameStateGameMAN* CGameStateGameMAN::GetInstancePtr() {
    static CGameStateGameMAN instance;
    return &instance;
}

void CGameStateGameMAN::OnEnter() {
    C_Control::GetInstancePtr()->SetMode(APP_MODE_CAMPAIGN);
    C_Config::GetInstancePtr()->INTERFACE_MODE = APP_MODE_CAMPAIGN;
    if (m_initialised) return;
    korvex::ISceneManager* current = GetCurrentSceneManager();
    if (!current || !current->IsCampaignScene()) {
        const float* v = kCampaignSceneValues;
        ReplaceSceneManager(new korvex::CMANSceneManager(v[0], v[1], v[2], v[3], v[4]));
    }
    if (korvex::ISceneManager* scene = GetCurrentSceneManager(); scene && !scene->GetCamera())
        scene->SetCamera(&CampaignViewCamera());
    if (CResourceManager* resources = GetResourceManager()) {
        resources->ReleaseBattleResources();
        resources->LoadBattleResources(1, 1.0f);
    }
    MANGlobalInit();
    m_initialised = true;
}

void CGameStateGameMAN::Update() {
    if (LeaveForMenusIfRequested()) return;
    CProfileScope scope("Main loop (manager)");
    C_Control::GetInstancePtr()->Control();
    // The network game's countdown, chat lines and poll move once a frame.
    CNetControl::GetInstancePtr()->UpdateNode();
    RenderFrame();
}

void CGameStateGameMAN::OnExit() {
    CMANSessionControl::GetInstancePtr()->ReleaseCampaign();
    m_initialised = false;
}

CGameStateGameRTS* CGameStateGameRTS::GetInstancePtr() {
    static CGameStateGameRTS instance;
    return &instance;
}

void CGameStateGameRTS::OnEnter() {
    const bool starting = !m_initialised;
    if (starting) {
        RTSGlobalInit();
        m_initialised = true;
    }
    C_Control::GetInstancePtr()->SetMode(APP_MODE_BATTLE);
    // The battle camera looks at the loaded map once the battle mode is on.
    if (starting && C_Config::GetInstancePtr()->VISOR == 0) CGameCamera::GetInstancePtr()->Prepare();
    if (starting) OnNetworkBattleLoaded();
}

void CGameStateGameRTS::Update() {
    if (LeaveForMenusIfRequested()) return;
    CProfileScope scope("Main loop");
    C_Control::GetInstancePtr()->Control();
    CNetControl::GetInstancePtr()->UpdateNode();
    RenderFrame();
}

// The battle's resources are released by the return to the menus or at shut-down.
void CGameStateGameRTS::OnExit() { m_initialised = false; }
