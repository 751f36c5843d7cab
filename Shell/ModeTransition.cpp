#include "Shell/ModeTransition.h"

#include <cstdio>

#include "Audio/MusicManager.h"
#include "Comun/Randomizer.h"
#include "Comun/SystemHelpers.h"
#include "Comun/DataFile.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/SceneManager.h"
#include "Manager/BattleManager.h"
#include "Manager/Scene/MANScene.h"
#include "Manager/SessionControl.h"
#include "Shell/Config.h"
#include "Shell/Control.h"
#include "Shell/ControlLinks.h"
#include "Shell/GameTimer.h"
#include "Shell/InputState.h"
#include "Shell/LoadingScreen.h"
#include "Shell/Log.h"
#include "Shell/MainWindow.h"
#include "Shell/MemManager.h"

namespace {

struct T_BattleSingleton {
    void* object = nullptr;
    void (*destroy)(void*) = nullptr;
    void (*reset)(void*) = nullptr;
};

T_BattleSingleton g_battleSingletons[BATTLE_SINGLETON_COUNT];
std::int64_t g_lastStepTime = 0;

// Scene start-up values of the battle and menu scene managers.
constexpr float kSceneNear = 150.0f;
constexpr float kSceneFar = 2800.0f;
constexpr float kSceneC = 250.0f;
constexpr float kSceneD = 250.0f;

constexpr int kCursorKindDefault = 45;
constexpr int kCampaignPack = 37;

void CompactHeap() {
    if (LowFragMemManager* memory = LowFragMemManager::GetInstancePtr()) memory->Compact();
}

void StopMusicAndSounds() {
    C_Config* config = C_Config::GetInstancePtr();
    if (config->MUSICA) CMusicManager::GetInstancePtr()->StopMusic();
    if (config->SONIDO) {
        if (GetControlLinks().stopSounds)
            GetControlLinks().stopSounds();
        else
            SoundEngineStopAll();
    }
}

void PresentBlack() {
    C_Video& video = C_Video::GetInstance();
    if (!video.IsCreated()) return;
    video.Clear(0xFF000000u);
    video.Present();
}

void ResetRenderStates() {
    if (C_Video::GetInstance().IsCreated()) C_Video::GetInstance().ResetRenderStates();
}

void ShowLoading(const char* picture, float progress) {
    CLoadingScreen& screen = CLoadingScreen::GetInstance();
    screen.SetLoadingScreen(kLoadingBackground, kLoadingBar, picture);
    screen.SetLoadingPicturePlace(kLoadingPicturePlace[0], kLoadingPicturePlace[1]);
    screen.SetLoadingBarPlace(kLoadingBarPlace[0], kLoadingBarPlace[1]);
    screen.Draw(progress);
}

void Call(void (*step)()) {
    if (step) step();
}

// The input as a fresh mode expects it: cursor shown with its default kind, centred.
void RestoreInput(C_Control& control) {
    ShowMouseCursor(true);
    if (GetControlLinks().cursorSetKind) GetControlLinks().cursorSetKind(kCursorKindDefault);
    ResetInputState();
    control.CenterMouseCursor();
}

void PushMenuSceneManager(const std::string* texts, int count) {
    PushSceneManager(new CSceneManager(kSceneNear, kSceneFar, kSceneC, kSceneD,
                                       C_Config::GetInstancePtr()->FAR_PLANE_OBJECTS));
    for (int i = 0; i < count; ++i) CLoadingScreen::GetInstance().SetText(i, texts[i]);
}

void MemoryLine() {
    char line[96];
    std::snprintf(line, sizeof line, " 0 GetMaxAllocationMemoryBlock:%d Kbs\n", GetMaxAllocationMemoryBlock() / 1024);
    OutputDebugStringA(line);
}

}  // namespace

// ---- Loading pictures ------------------------------------------------------------------------

T_LoadingPicture ChooseLoadingPicture(int mapNumber) {
    const char* family = nullptr;
    std::uint32_t choice = 0;
    int theatre = 0;
    CRandomizer& generator = GetGlobalRandomizer();
    if (mapNumber <= 39) {
        family = "Europe";
        choice = generator.Mix() % 9u;
        theatre = 0;
    } else if (mapNumber <= 49) {
        family = "Paris";
        choice = generator.Mix() % 3u;
        theatre = 4;
    } else if (mapNumber <= 99) {
        family = "NorthAfrica";
        choice = generator.Mix() % 9u;
        theatre = 1;
    } else if (mapNumber <= 199) {
        family = "Pacific";
        choice = GetRandomInt(0, 8);
        theatre = 2;
    } else {
        family = "Russia";
        choice = GetRandomInt(0, 1);
        theatre = 3;
    }
    char name[64];
    std::snprintf(name, sizeof name, "LoadScr\\LS_%s%02u.tga", family, choice);
    return T_LoadingPicture{name, theatre};
}

// ---- Step timing -----------------------------------------------------------------------------

std::int64_t StepClockMs() { return static_cast<std::int64_t>(timeGetTime()); }
void SetLastStepTime(std::int64_t ms) { g_lastStepTime = ms; }
std::int64_t GetLastStepTime() { return g_lastStepTime; }

void C_Control::LogStepTime(const char* text) {
    const std::int64_t now = StepClockMs();
    C_Log::GetInstancePtr()->LogNormal(1, "%s%lld\n", text ? text : "", static_cast<long long>(now - g_lastStepTime));
    g_lastStepTime = now;
    MemoryLine();
}

// ---- Gamma fades -----------------------------------------------------------------------------

int FadeGamma(int from, int to, std::uint32_t durationMs) {
    C_Video& video = C_Video::GetInstance();
    const DWORD start = timeGetTime();
    float last = -1.0f;
    int unchanged = 0;
    int ramps = 0;
    for (;;) {
        const float factor = static_cast<float>(timeGetTime() - start) / static_cast<float>(durationMs);
        if (factor > 1.0f) break;
        if (factor == last) {
            if (++unchanged > 100000) break;
            continue;
        }
        unchanged = 0;
        last = factor;
        video.SetGammaRamp(from, to, factor);
        ++ramps;
    }
    // The ramp always ends exactly on its target.
    video.SetGammaRamp(from, to, 1.0f);
    return ramps + 1;
}

void FadeGamma02() { FadeGamma(0, 2, 250); }
void FadeGamma01() { FadeGamma(0, 1, 1000); }
void FadeGamma10() {
    FadeGamma(1, 0, 250);
    Call(GetControlLinks().sceneReset);
}

// ---- Battle singletons -----------------------------------------------------------------------

void RegisterBattleSingleton(EBattleSingleton slot, void* object, void (*destroy)(void*), void (*reset)(void*)) {
    if (slot < 0 || slot >= BATTLE_SINGLETON_COUNT) {
        ZR_LOG(LOG_LEVEL_ERROR, "RegisterBattleSingleton", "No battle singleton slot %d", static_cast<int>(slot));
        return;
    }
    g_battleSingletons[slot] = T_BattleSingleton{object, destroy, reset};
}

void* GetBattleSingleton(EBattleSingleton slot) {
    return slot >= 0 && slot < BATTLE_SINGLETON_COUNT ? g_battleSingletons[slot].object : nullptr;
}

void C_Control::ReleaseBattleSingletons() {
    for (EBattleSingleton slot : {BATTLE_VISUAL_EFFECTS, BATTLE_VISUAL_FX}) {
        T_BattleSingleton& entry = g_battleSingletons[slot];
        if (entry.object && entry.reset) entry.reset(entry.object);
    }
    for (T_BattleSingleton& entry : g_battleSingletons) {
        if (!entry.object) continue;
        void* object = entry.object;
        entry.object = nullptr;
        if (entry.destroy) entry.destroy(object);
    }
    CompactHeap();
}

void C_Control::ReleaseCampaignInterface() {
    if (ZRStatisticsViewer::IsCreated()) {
        ZRStatisticsViewer::GetInstancePtr()->ReleaseTexture();
        ZRStatisticsViewer::ReleaseInstance();
    }
    Call(GetControlLinks().campaignInterfaceDelete);
    CompactHeap();
}

void C_Control::ReleaseMode() {
    T_ControlLinks& links = GetControlLinks();
    if (C_Config::GetInstancePtr()->VISOR != 0) {
        Call(links.viewerRelease);
    } else {
        Call(links.handOverReset);
        if (m_mode == APP_MODE_CAMPAIGN) {
            CMANSessionControl::GetInstancePtr()->ReleaseCampaign();
            m_campaignRunning = false;
        } else if (m_mode == APP_MODE_BATTLE) {
            Call(links.battleRelease);
        }
    }
    ReleaseBattleSingletons();
}

// ---- Campaign to battle ----------------------------------------------------------------------

void C_Control::StartBattle() {
    C_Config* config = C_Config::GetInstancePtr();
    T_ControlLinks& links = GetControlLinks();
    CLoadingScreen& loading = CLoadingScreen::GetInstance();

    loading.ChooseLoadingTexts(false);
    const std::string texts[2] = {loading.GetText(0), loading.GetText(1)};
    m_campaignRunning = false;
    const T_LoadingPicture picture = ChooseLoadingPicture(config->ID_MAPA);
    m_battleTheatre = picture.theatre;
    ShowLoading(picture.picture.c_str(), 0.05f);
    ShowMouseCursor(false);

    SetTimeContext(TIME_CONTEXT_BATTLE);
    m_lastContextTime = GetCurrentContextTime();
    SetTimeContext(TIME_CONTEXT_LOADING);
    StopMusicAndSounds();

    Call(links.cameraSaveScene);
    Call(links.armiesPreBattle);
    ReleaseCampaignInterface();

    Call(links.sceneResetEffectKeeper);
    if (CResourceManager* resources = GetResourceManager()) {
        resources->ReleaseBattleResources();
        resources->LoadBattleResources(1, 1.0f);
    }
    if (links.createWaterTargets) links.createWaterTargets(512);
    loading.Draw(0.25f);

    Call(links.wrapperReleaseResources);
    if (CMANScene::IsCreated()) CMANScene::GetInstancePtr()->ReleaseForBattle();
    Call(links.sceneSetPending);

    loading.Draw(0.5f);
    loading.Release();
    CompactHeap();
    PushSceneManager(new CSceneManager(kSceneNear, kSceneFar, kSceneC, kSceneD, config->FAR_PLANE_OBJECTS));
    CompactHeap();
    for (int i = 0; i < 2; ++i) loading.SetText(i, texts[i]);

    Call(links.battleSetUp);
    Call(links.cameraPrepare);
    Call(links.registerBattleScripts);

    ShowLoading(picture.picture.c_str(), 0.9f);
    Call(links.effectsInit);
    loading.Draw(1.0f);
    loading.Release();

    MessageBufferCleaner();
    FadeGamma02();
    PlayBattleMusic(m_battleTheatre);
    ShowMouseCursor(true);
}

// ---- Battle to campaign ----------------------------------------------------------------------

void C_Control::BackToMAN() {
    T_ControlLinks& links = GetControlLinks();
    CLoadingScreen& loading = CLoadingScreen::GetInstance();

    ShowMouseCursor(false);
    FadeGamma01();
    PresentBlack();
    const std::int64_t start = StepClockMs();
    g_lastStepTime = start;
    StopMusicAndSounds();

    SetTimeContext(TIME_CONTEXT_CAMPAIGN);
    m_lastContextTime = GetCurrentContextTime();

    loading.ChooseLoadingTexts(true);
    std::string texts[4];
    for (int i = 0; i < 4; ++i) texts[i] = loading.GetText(i);
    ShowLoading(kLoadingMenusPicture, 0.0f);
    loading.Release();
    LogStepTime("Tiempo total de carga del inicio del BackToMAN: ");

    FadeGamma10();
    Call(links.battleRelease);
    MemoryLine();

    Call(links.scriptsForCampaign);
    MemoryLine();
    LogStepTime("Tiempo total de liberar el RTS: ");

    Call(links.sceneResetEffectKeeper);
    PopSceneManager();
    ReleaseBattleSingletons();
    if (CResourceManager* resources = GetResourceManager()) resources->ReleaseBattleResources();
    ResetRenderStates();
    CompactHeap();

    loading.SetLoadingScreen(kLoadingBackground, kLoadingBar, kLoadingMenusPicture);
    for (int i = 0; i < 4; ++i) loading.SetText(i, texts[i]);
    loading.Draw(0.2f);
    LogStepTime("Tiempo total de InitPantallaConBarraCarga: ");

    Call(links.wrapperReLoad);
    CDataFile& pack = CTexture::GetDataFile();
    const bool packOpened = pack.SelectPack(kCampaignPack);
    ZRStatisticsViewer::GetInstancePtr();
    Call(links.campaignInterfaceCreate);
    CMANGlobeTexturesManager::GetInstancePtr();
    if (packOpened) pack.Close();
    for (int i = 0; i < 4; ++i) loading.SetText(i, texts[i]);
    LogStepTime("Tiempo total de CResourceWrapper::GetInstancePtr()->ReLoad(): ");

    loading.Draw(0.92f);
    CMANScene::GetInstancePtr()->ReLoad();
    LogStepTime("Tiempo total de CMANScene::GetInstancePtr()->ReLoad(): ");

    loading.Draw(0.94f);
    Call(links.campaignInterfaceInit);
    LogStepTime("Tiempo total de MANInterfaceManager::GetInstancePtr()->Init(): ");

    loading.Draw(0.96f);
    Call(links.armiesRestorePositions);
    CMANBattleManager::GetInstancePtr()->ApplyBattleResults(1, 1, 1);
    Call(links.cameraPrepare);
    Call(links.cameraRestoreScene);
    LogStepTime("Tiempo total de RestoreArmiesPos y RetrieveData: ");

    loading.Draw(1.0f);
    loading.Release();
    RestoreInput(*this);
    // The campaign runs again: without this the campaign interface would never again see a
    // window message after its first battle.
    m_campaignRunning = true;

    CMANSessionControl::GetInstancePtr()->Control(m_frameSeconds, m_frameMs);
    Call(links.armiesUpdateVisibility);
    if (CResourceManager* resources = GetResourceManager()) resources->LoadBattleResources(1, 1.0f);
    Call(links.sceneSetPending);

    C_Log::GetInstancePtr()->LogNormal(1, "Tiempo total de la carga del Manager: %lld\n",
                                       static_cast<long long>(StepClockMs() - start));
    MessageBufferCleaner();
    ShowMouseCursor(true);
}

// ---- Battle to menus -------------------------------------------------------------------------

void C_Control::BackToMENUfromRTS() {
    C_Config* config = C_Config::GetInstancePtr();
    T_ControlLinks& links = GetControlLinks();
    CLoadingScreen& loading = CLoadingScreen::GetInstance();

    ShowMouseCursor(false);
    FadeGamma01();
    PresentBlack();
    g_lastStepTime = StepClockMs();
    StopMusicAndSounds();

    SetTimeContext(TIME_CONTEXT_MENUS);
    m_lastContextTime = GetCurrentContextTime();

    loading.ChooseLoadingTexts(false);
    const std::string texts[2] = {loading.GetText(0), loading.GetText(1)};
    ShowLoading(kLoadingMenusPicture, 0.0f);
    LogStepTime("Tiempo total de carga del inicio del BackToMENUfromRTS: ");

    FadeGamma10();
    Call(links.battleRelease);
    LogStepTime("Tiempo total de liberar el RTS: ");

    loading.Release();
    Call(links.sceneResetEffectKeeper);
    ReleaseBattleSingletons();
    if (CResourceManager* resources = GetResourceManager()) {
        resources->ReleaseBattleResources();
        resources->LoadBattleResources(1, 1.0f);
    }
    ResetRenderStates();

    ShowLoading(kLoadingMenusPicture, 0.2f);
    LogStepTime("Tiempo total de InitPantallaConBarraCarga: ");
    Call(links.wrapperReLoad);
    LogStepTime("Tiempo total de CResourceWrapper::GetInstancePtr()->ReLoad(): ");
    loading.Draw(0.7f);

    Call(links.cameraPrepare);
    RestoreInput(*this);

    if (C_Video::GetInstance().IsCreated()) SetNewDisplayMode(config->RESX, config->RESY);
    PopSceneManager();
    PushMenuSceneManager(texts, 2);
    Call(links.netRelease);
}

// ---- Campaign to menus -----------------------------------------------------------------------

void C_Control::BackToMENUfromMAN(int /*unused*/) {
    C_Config* config = C_Config::GetInstancePtr();
    T_ControlLinks& links = GetControlLinks();
    CLoadingScreen& loading = CLoadingScreen::GetInstance();
    auto enterMenus = [this, config] {
        m_mode = APP_MODE_MENUS;
        config->INTERFACE_MODE = APP_MODE_MENUS;
        m_campaignRunning = false;
        m_exitRequest = false;
    };

    g_lastStepTime = StepClockMs();
    enterMenus();
    ShowMouseCursor(false);

    if (ZRStatisticsViewer::IsCreated()) {
        ZRStatisticsViewer::GetInstancePtr()->ReleaseTexture();
        ZRStatisticsViewer::ReleaseInstance();
    }
    PresentBlack();
    StopMusicAndSounds();

    SetTimeContext(TIME_CONTEXT_MENUS);
    m_lastContextTime = GetCurrentContextTime();

    loading.ChooseLoadingTexts(true);
    const std::string texts[2] = {loading.GetText(0), loading.GetText(1)};
    ShowLoading(kLoadingMenusPicture, 0.0f);

    Call(links.campaignInterfaceClose);
    CMANSessionControl::GetInstancePtr()->ReleaseCampaign();
    m_campaignRunning = false;
    m_mode = APP_MODE_MENUS;
    ReleaseBattleSingletons();
    LogStepTime("Tiempo total de carga del inicio del BackToMENUfromMAN: ");

    loading.Release();
    ResetRenderStates();
    ShowLoading(kLoadingMenusPicture, 0.2f);
    LogStepTime("Tiempo total de InitPantallaConBarraCarga: ");
    loading.Draw(0.25f);
    loading.Draw(0.7f);
    loading.Release();

    Call(links.cameraPrepare);
    RestoreInput(*this);

    Call(links.sceneResetEffectKeeper);
    if (CResourceManager* resources = GetResourceManager()) resources->ReleaseBattleResources();
    ResetRenderStates();
    ReleaseMode();

    if (C_Video::GetInstance().IsCreated()) SetNewDisplayMode(config->RESX, config->RESY);
    PopSceneManager();
    PushMenuSceneManager(texts, 2);
    ResetRenderStates();
    if (CResourceManager* resources = GetResourceManager()) resources->ReleaseBattleResources();
    ResetRenderStates();

    PresentBlack();
    ShowLoading(kLoadingMenusPicture, 0.2f);
    LogStepTime("Tiempo total de InitPantallaConBarraCarga: ");
    loading.Draw(0.25f);
    loading.Draw(0.7f);
    loading.Release();
    if (C_Video::GetInstance().IsCreated()) C_Video::GetInstance().Present();

    enterMenus();
    Call(links.netRelease);
}
