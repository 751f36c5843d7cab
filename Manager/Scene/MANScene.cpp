#include "Manager/Scene/MANScene.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "Comun/SystemHelpers.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/ResourceManager.h"
#include "Engine/Scene/CampaignSceneManager.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/Light.h"
#include "Engine/Scene/LightSlots.h"
#include "Engine/Scene/ResourceWrapper.h"
#include "Engine/Scene/SceneManager.h"
#include "Manager/CampaignServices.h"
#include "Manager/Globe/GlobeModel.h"
#include "Manager/Interface/GlobeArmyMarkers.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANBuildingManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/Scene/DebugSettings.h"
#include "Manager/Scene/GlobePackScope.h"
#include "Manager/Scene/InformationFilter.h"
#include "Manager/Turn.h"
#include "Platform/Win32/Win32.h"
#include "Services/LoadSteps.h"
#include "Services/Log.h"

namespace {

constexpr const char* kBattleWindows[CMANScene::kBattleWindowCount] = {
    "BattleStatistics",
    "BattleStatisticsGround2Nations",
    "BattleStatisticsGroundNNations",
    "BattleStatisticsNaval2Nations",
    "BattleStatisticsNavalNNations",
    "BattleStatisticsAir2Nations",
    "BattleStatisticsAirNNations",
    "AttackResolution",
    "AttackResolutionGround2Nations",
    "AttackResolutionGroundNNations",
    "AttackResolutionAir2Nations",
    "AttackResolutionAirNNations",
    "AttackResolutionNaval2Nations",
    "AttackResolutionNavalNNations",
};

CMANScene::ClockFunction g_clock = nullptr;
CMANScene::WindowFunction g_windowSource = nullptr;

// The mouse in pixels as the shell last handed it over.
int g_mouseX = 0;
int g_mouseY = 0;

void LogLine(const char* text) { C_Log::GetInstancePtr()->LogNormal(LOG_OUT_FILE, "%s\n", text); }

}  // namespace

CMANScene::CMANScene() {
    m_lastStepMs = Now();
    m_light.reset(new (std::nothrow)
                      CLuzDir({1.0f, 1.0f, 1.0f}, {0.2f, 0.2f, 0.2f}, {-1.0f, -1.0f, 1.0f}, 1.0f));

    LogLine("INICIALIZANDO GESTOR DE UNIDADES");
    // The army manager picks armies along the ray this scene refreshes every update.
    if (CMANArmyManager* armies = CMANArmyManager::GetInstancePtr()) armies->SetPickRay(&m_cursorRay);
    LogLoadStep("  LvL2 -> Tiempo total de carga del CMANArmyManager: ");

    {
        // The globe, its parts and the sky read their textures through the campaign textures pack
        // and their models through the auxiliary models pack when the game folder has it.
        const CGlobePackScope packs;
        BuildGlobeAndSky();
    }
    CampaignServices::Session().DrawLoadingBar(0.9f);
}

void CMANScene::BuildGlobeAndSky() {
    LogLine("INICIALIZANDO GLOBO");
    m_globe.reset(new (std::nothrow) C_Globe());
    if (m_globe) {
        LendCamera();
        m_globe->SetOverlays(&m_overlays);
        m_globe->Init();
    }
    m_skyScaleBase = kSkyScaleBase;
    if (m_globe) {
        m_globe->SetScale({kGlobeScale, kGlobeScale, kGlobeScale});
        m_globe->SetPosition({0.0f, 0.0f, 0.0f});
    }
    LogLoadStep("  LvL2 -> Tiempo total de carga del C_Globe: ");
    if (m_globe) m_globe->InitializeTerritories();
    LogLoadStep("  LvL2 -> Tiempo total de carga del InitializeTerritories: ");

    LogLine("INICIALIZANDO CIELO");
    CResourceWrapper* wrapper = CResourceWrapper::GetInstancePtr();
    m_sky = wrapper ? wrapper->LoadObject(kSkyModel, kSkyTextures, 0) : -1;
    if (m_sky >= 0) {
        if (CDynamicObject* sky = wrapper->GetObject(m_sky)) {
            const float scale = kSkyScaleFactor * m_skyScaleBase;
            sky->SetScale({scale, scale, scale});
            korvex::ISceneManager* scene = GetCurrentSceneManager();
            C_Camera* camera = scene ? scene->GetCamera() : nullptr;
            sky->SetPosition(camera ? camera->GetPosition() : vector3<float>{});
        }
    } else {
        ZR_LOG(LOG_LEVEL_WARNING, "CMANScene::CMANScene", "the sky %s could not be loaded; the globe goes without it",
               kSkyModel);
    }
    LogLoadStep("  LvL2 -> Tiempo total de carga del Cielo: ");
}

CMANScene::~CMANScene() {
    CMANArmyManager::ReleaseInstance();
    CMANBuildingManager::ReleaseInstance();
    if (m_sky >= 0) {
        if (CResourceWrapper* wrapper = CResourceWrapper::GetInstancePtr()) wrapper->DeleteObject(m_sky);
        m_sky = -1;
    }
    m_globe.reset();
    if (korvex::ISceneManager* scene = GetCurrentSceneManager()) {
        if (m_light && scene->HasLight(m_light.get())) scene->RemoveLight(m_light.get());
        scene->RemoveAllLights();
    }
    m_light.reset();
}

void CMANScene::LogLoadStep(const char* label) {
    const std::uint32_t now = Now();
    char line[256];
    std::snprintf(line, sizeof line, "%s%u\n", label, static_cast<unsigned>(now - m_lastStepMs));
    C_Log::GetInstancePtr()->LogNormal(LOG_OUT_FILE, "%s", line);
    m_lastStepMs = now;
    NotifyLoadStep(label);
    char memory[128];
    std::snprintf(memory, sizeof memory, " 0 GetMaxAllocationMemoryBlock:%d Kbs", GetMaxAllocationMemoryBlock() / 1024);
    // Every loading step writes one: the log keeps them, the console does not.
    C_Log::GetInstancePtr()->LogNormal(LOG_OUT_FILE, "%s", memory);
}

std::uint32_t CMANScene::Now() const { return g_clock ? g_clock() : static_cast<std::uint32_t>(timeGetTime()); }

std::string CMANScene::ActiveWindow() const {
    if (g_windowSource) return g_windowSource();
    if (!MANInterfaceManager::IsCreated()) return {};
    return MANInterfaceManager::GetInstancePtr()->GetActiveWindow();
}

void CMANScene::SetClockForTesting(ClockFunction clock) { g_clock = clock; }
void CMANScene::SetWindowSourceForTesting(WindowFunction source) { g_windowSource = source; }

void CMANScene::SetMousePixels(int x, int y) {
    g_mouseX = x;
    g_mouseY = y;
}

void CMANScene::LendCamera() {
    korvex::ISceneManager* scene = GetCurrentSceneManager();
    if (m_globe) m_globe->SetCamera(scene ? scene->GetCamera() : nullptr);
}

void CMANScene::CSceneOverlays::RenderScene(std::uint32_t flags) {
    if (korvex::ISceneManager* scene = GetCurrentSceneManager()) scene->Render(flags);
}

void CMANScene::CSceneOverlays::RenderArmyMarkers() {
    if (!MANInterfaceManager::IsCreated()) return;
    MANInterfaceManager* manager = MANInterfaceManager::GetInstancePtr();
    if (manager->HasArmyMarkers()) manager->GetArmyMarkers().Render();
}

void CMANScene::CSceneOverlays::RenderMapMode() { CMANInformationFilter::GetInstancePtr()->Render(); }

void CMANScene::CSceneOverlays::RenderCampaignArmies() {
    if (CMANArmyManager::IsCreated()) CMANArmyManager::GetInstancePtr()->DrawArmyOverlays();
}

// While the battle manager's presentation runs the globe draws it in place of the armies.
bool CMANScene::CSceneOverlays::IsBattlePresentationShown() const {
    return CampaignServices::Turn().IsBattlePresentation();
}

void CMANScene::CSceneOverlays::RenderBattlePresentation() { CMANTurn::GetInstance()->RenderBattleScene(); }

void CMANScene::CSceneOverlays::RenderCapitalMonuments() {
    if (CMANBuildingManager::IsCreated()) CMANBuildingManager::GetInstancePtr()->DrawCapitalBuildings();
}

void CMANScene::CSceneOverlays::GetScreenEffectParams(float params[3]) const {
    korvex::ISceneManager* scene = GetCurrentSceneManager();
    params[0] = scene ? scene->GetBloomParamA() : 0.0f;
    params[1] = scene ? scene->GetBloomParamB() : 0.0f;
    params[2] = scene ? scene->GetBloomStrength() : 0.0f;
}

void CMANScene::CSceneOverlays::SetScreenEffectParams(const float params[3]) {
    korvex::ISceneManager* scene = GetCurrentSceneManager();
    if (!scene) return;
    scene->SetBloomParamA(params[0]);
    scene->SetBloomParamB(params[1]);
    scene->SetBloomStrength(params[2]);
}

void CMANScene::Update(float seconds) {
    LendCamera();
    korvex::ISceneManager* scene = GetCurrentSceneManager();
    if (C_Camera* camera = scene ? scene->GetCamera() : nullptr) {
        if (!camera->IsUpToDate()) camera->Update();
        camera->GetPickRay(&m_cursorRay, g_mouseX, g_mouseY);
    }
    // The globe finds what lies under this frame's pointer before the armies read it: a drag
    // released in the frame the pointer moved ends on the territory under the button.
    if (m_globe) m_globe->Update(seconds, m_cursorRay);
    if (CMANArmyManager::IsCreated()) CMANArmyManager::GetInstancePtr()->Update(seconds);
}

void CMANScene::Render(std::uint32_t flags) {
    ++m_renders;
    m_storedFrameShown = false;
    const std::string window = ActiveWindow();
    const bool blocking = !window.empty() && !IsBattleWindowName(window);
    if (m_globe) {
        if (!blocking) {
            m_globe->SetWindowFrameCounter(0);
        } else if (m_globe->GetWindowFrameCounter() == 0) {
            m_globe->SetWindowFrameCounter(1);
            m_fadeAmount = 0.0f;
        }
    }
    LendCamera();
    korvex::ISceneManager* scene = GetCurrentSceneManager();
    if (C_Camera* camera = scene ? scene->GetCamera() : nullptr) camera->UpdateAndApply();

    if (m_globe && m_globe->GetWindowFrameCounter() >= kStoredFrameCounter) {
        RenderStoredFrame(flags);
    } else {
        // Back from the stored frame: the bloom copies the live frame again.
        if (m_bloomFrozen && scene) scene->SetBloomFrozen(false);
        m_bloomFrozen = false;
        RenderGlobe(flags);
    }
    // The interface goes over the globe: the head-up display, the active window, the tool-tips.
    if (MANInterfaceManager::IsCreated()) MANInterfaceManager::GetInstancePtr()->Render();
    CMANSettings::GetInstancePtr()->DrawOverlay();
    m_lastWindow = window;
}

void CMANScene::RenderStoredFrame(std::uint32_t flags) {
    m_storedFrameShown = true;
    const std::uint32_t now = Now();
    float elapsed = static_cast<float>(now - m_lastClock) * 0.001f;
    m_lastClock = now;
    if (m_fadeAmount == 0.0f) {
        m_fadeAmount = 0.00001f;
        elapsed = 0.0f;
    }
    m_fadeAmount = std::min(1.0f, m_fadeAmount + elapsed * kFadeRate);
    korvex::ISceneManager* scene = GetCurrentSceneManager();
    if (!scene) return;
    // The frozen copy is the back buffer the interface captured when the window opened.
    scene->SetBloomFrozen(true);
    m_bloomFrozen = true;
    scene->SetBloomParamB(m_fadeAmount);
    scene->RenderBloomFromTarget();
    scene->SetBloomParamB(0.0f);
    scene->SetBloomParamA(0.0f);
    scene->Render(flags | kStoredFrameFlag);
}

void CMANScene::RenderGlobe(std::uint32_t flags) {
    korvex::ISceneManager* scene = GetCurrentSceneManager();
    if (m_sky >= 0) {
        if (CResourceWrapper* wrapper = CResourceWrapper::GetInstancePtr()) {
            if (CDynamicObject* sky = wrapper->GetObject(m_sky)) sky->Render(-1, false);
        }
    }
    if (m_light && m_lightOn && scene) {
        if (SceneLightSlots* slots = scene->GetLightSlots()) {
            slots->SetAmbient({0.4f, 0.4f, 0.4f}, 1);
            slots->SetLightDirection(m_light->GetDirection(), 1, true);
            slots->Activate(false);
        }
    }
    // The globe draws the scene manager with its tiles; when it did not (no renderer yet), the
    // scene is drawn here so that the campaign's other objects still show. The render options are
    // what the scene's render sets first, so a marker value tells whether it ran.
    constexpr unsigned kNotRendered = 0xFFFFFFFFu;
    const unsigned options = scene ? scene->GetRenderOptions() : 0u;
    if (scene) scene->SetRenderOptions(kNotRendered);
    if (m_globe) m_globe->Render(flags, m_lightOn ? m_light.get() : nullptr);
    if (scene && scene->GetRenderOptions() == kNotRendered) {
        scene->SetRenderOptions(options);
        scene->Render(flags);
    }
    // The shell's notice goes once the globe's own tile model is drawn (not the stand-in sphere).
    if (!m_globeView && m_globe && GetGlobeModel()->HasModels()) {
        SetGlobeView(true);
        C_Log::GetInstancePtr()->LogNormal(LOG_OUT_FILE, "CMANScene : el globo se dibuja\n");
    }
}

C_MANTerritory* CMANScene::GetTerritPtr(int number) const {
    if (number < 1 || number > 600) return nullptr;
    if (m_globe) {
        if (C_MANTerritory* territory = m_globe->GetTerritPtr(number)) return territory;
    }
    return CMANGlobeTerritories::IsCreated() ? CMANGlobeTerritories::GetInstancePtr()->GetTerritPtr(number) : nullptr;
}

int CMANScene::GetTerritoryUnderCursor() const { return m_globe ? m_globe->GetTerritoryUnderCursor() : -1; }

const vector3<float>* CMANScene::GetCursorHitPoint() const { return m_globe ? m_globe->GetCursorHitPoint() : nullptr; }

bool CMANScene::HasCursorHit() const { return m_globe && m_globe->HasCursorHit(); }

void CMANScene::SetLightDirection(const vector3<float>& direction) {
    if (m_light) m_light->SetDirection(direction);
}

void CMANScene::LoadTerritoryUnits() {
    // The territories table places its units itself once the globe's territories exist; the
    // globe has no step of its own for it.
    ++m_unitLoads;
}

void CMANScene::ReleaseForBattle() {
    if (m_globe) {
        m_globe->ReleaseVideoTextures();
        // The tile pictures in system memory are the campaign's largest block: the battle gets
        // the memory, and the return to the campaign reads them again.
        m_globe->ReleaseTexturesManager();
    }
    if (m_light) m_light->Disable();
    m_globeLoaded = false;
    m_lightOn = false;
}

void CMANScene::ReLoad() {
    if (m_globe) m_globe->Reload();
    m_globeLoaded = true;
    m_lightOn = true;
    ++m_reloads;
}

bool CMANScene::IsBattleWindowName(const std::string& name) {
    for (const char* battle : kBattleWindows) {
        if (name == battle) return true;
    }
    return false;
}

const char* CMANScene::GetBattleWindowName(int index) {
    return index >= 0 && index < kBattleWindowCount ? kBattleWindows[index] : nullptr;
}
