/*
 * Moves the game between campaign, battle and menus, releasing what the old mode used and
 * rebuilding what the next one needs behind a loading screen. StartBattle pushes a scene manager
 * for the battle on top of the campaign's and BackToMAN pops it again, while both routes to the
 * menus pop the current one and push a fresh one. The loading screen belongs to whichever scene
 * manager is current, so it is released before a swap, and its texts are carried across in local
 * strings. Objects that live only for a battle sit in a slot table emptied by
 * ReleaseBattleSingletons. The step log measures from one shared time mark, which the return paths
 * set when they begin.
 */
#include "Shell/BattleSetup.h"
#include "Shell/ModeTransition.h"
#include "Shell/GameScriptBindings.h"
#include "Shell/BattlePaths.h"
#include "Shell/BattleWorldState.h"

#include <cstdio>

#include "Audio/MusicManager.h"
#include "Audio/SoundEffect.h"
#include "Comun/Randomizer.h"
#include "Comun/SystemHelpers.h"
#include "Comun/DataFile.h"
#include "Engine/Effects/VisualEffectsManager.h"
#include "Engine/Effects/VisualFXManager.h"
#include "Engine/Scene/ResourceWrapper.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/Battle/BattleSceneManager.h"
#include "Engine/Scene/SceneManager.h"
#include "Manager/MANArmyManager.h"
#include "Manager/BattleManager.h"
#include "Manager/Globe/MANGlobeTexturesManager.h"
#include "Manager/Interface/InterfaceManager.h"
#include "Manager/Interface/StatisticsViewer.h"
#include "Manager/Interface/UnitsViewer.h"
#include "Manager/Scene/MANScene.h"
#include "Manager/SessionControl.h"
#include "Net/NetControl.h"
#include "Rts/Ai/WorldStateScriptBindings.h"
#include "Rts/Ai/PathManager.h"
#include "Rts/Ai/WorldState.h"
#include "Rts/HandOverBlock.h"
#include "Rts/Interface/InterfaceHolder.h"
#include "Rts/Mapa.h"
#include "Rts/RTSControl.h"
#include "Rts/RTSPhysicElementsManager.h"
#include "Script/ScriptBindings.h"
#include "Script/ScriptEngine.h"
#include "Config/Config.h"
#include "Shell/Control.h"
#include "Shell/CursorManager.h"
#include "Shell/GameCamera.h"
#include "Shell/RTSControlServices.h"
#include "Services/GameTimer.h"
#include "Shell/GlobalInit.h"
#include "Shell/InputState.h"
#include "Services/LoadSteps.h"
#include "Services/Log.h"
#include "Shell/MainWindow.h"
#include "Services/MemManager.h"
#include "Shell/ViewerManager.h"

namespace {

// One slot of the table: an object of unknown type with the callbacks that know how to handle it.
// A null object marks an empty slot, and either callback may be null, in which case that step is
// skipped.
struct T_BattleSingleton {
    void* object = nullptr;
    void (*destroy)(void*) = nullptr;
    void (*reset)(void*) = nullptr;
};

// Indexed by EBattleSingleton; RegisterBattleSingleton and GetBattleSingleton check the range
// before they touch it.
T_BattleSingleton g_battleSingletons[BATTLE_SINGLETON_COUNT];
// Time mark in milliseconds from which LogStepTime measures the next step.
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
    // Each switch guards its own subsystem, so with music turned off the music manager is not even
    // asked for.
    C_Config* config = C_Config::GetInstancePtr();
    if (config->MUSICA) CMusicManager::GetInstancePtr()->StopMusic();
    if (config->SONIDO) CSoundSystem::StopAll(kSoundCount);
}

// Replaces the last frame of the old mode with opaque black straight away, so it does not linger
// while the loading work blocks the frame loop.
void PresentBlack() {
    C_Video& video = C_Video::GetInstance();
    if (!video.IsCreated()) return;
    video.Clear(0xFF000000u);
    video.Present();
}

void ResetRenderStates() {
    if (C_Video::GetInstance().IsCreated()) C_Video::GetInstance().ResetRenderStates();
}

// The loading screen lives in the current scene manager; between the pop and the push of a
// scene manager there is none, and nothing is drawn.
korvex::ISceneManager* Scene() { return GetCurrentSceneManager(); }

void ShowLoading(const char* picture, float progress) {
    korvex::ISceneManager* scene = Scene();
    if (!scene) return;
    // Both positions are set between loading and drawing, so the first picture drawn is already
    // laid out correctly.
    scene->LoadLoadingScreen(kLoadingBackground, kLoadingBar, picture, 0.0f);
    scene->SetLoadingPicturePosition(kLoadingPicturePlace[0], kLoadingPicturePlace[1]);
    scene->SetLoadingBarPosition(kLoadingBarPlace[0], kLoadingBarPlace[1]);
    scene->DrawLoadingScreen(progress);
}

void DrawLoading(float progress) {
    if (korvex::ISceneManager* scene = Scene()) scene->DrawLoadingScreen(progress);
}

void ReleaseLoading() {
    if (korvex::ISceneManager* scene = Scene()) scene->ReleaseLoadingScreen();
}

void ChooseTexts(bool campaign, std::string* texts, int count) {
    korvex::ISceneManager* scene = Scene();
    if (!scene) return;
    // The choice must come before the reading, since GetLoadingText returns what was chosen. The
    // caller's array needs room for count strings, and without a scene manager they are left as
    // they were.
    scene->ChooseLoadingTexts(campaign);
    for (int i = 0; i < count; ++i) texts[i] = scene->GetLoadingText(i);
}

void GiveTexts(const std::string* texts, int count) {
    if (korvex::ISceneManager* scene = Scene())
        for (int i = 0; i < count; ++i) scene->SetLoadingText(i, texts[i]);
}

void SetScenePending() {
    if (korvex::ISceneManager* scene = Scene()) scene->SetPending(true);
}

void ResetEffectKeeper() {
    if (korvex::ISceneManager* scene = Scene()) scene->ResetEffectKeeper();
}

// The battle control releases its battle; the control object itself stays for the next one.
void ReleaseBattle() {
    ReleaseBattleModels();
    C_RTSControl::GetInstancePtr()->Release();
}

// A fresh script engine with the common and campaign bindings (the battle's are not needed back
// in the campaign) and both configuration files.
void ScriptsForCampaign() {
    Script::ScriptEngine* engine = Script::ScriptEngine::GetInstancePtr();
    // The bindings go into the Lua state that exists after Init, and they go in before the two
    // configuration files load, so script code in those files can already call them.
    engine->Clear();
    engine->Init(C_Config::GetInstancePtr()->DEBUG_SCRIPTS);
    RegisterCommonScriptBindings(engine->GetLuaState());
    RegisterMANScriptBindings(engine->GetLuaState());
    engine->LoadConfigFile(Script::ScriptEngine::kMANConfigFile);
    engine->LoadConfigFile(Script::ScriptEngine::kRTSConfigFile);
}

// The input as a fresh mode expects it: cursor shown with its default kind, centred.
void RestoreInput(C_Control& control) {
    ShowMouseCursor(true);
    CCursorManager::GetInstancePtr()->SetCursor(kCursorKindDefault);
    ResetInputState();
    control.CenterMouseCursor();
}

void PushMenuSceneManager(const std::string* texts, int count) {
    // The push comes first because GiveTexts writes to the current scene manager, which from here
    // on is the new one.
    PushSceneManager(new CSceneManager(kSceneNear, kSceneFar, kSceneC, kSceneD,
                                       C_Config::GetInstancePtr()->FAR_PLANE_OBJECTS));
    GiveTexts(texts, count);
}

void MemoryLine() {
    char line[96];
    // The division drops the remainder: a result of 1,049,000 is logged as 1024. The size argument
    // keeps the text within the 96 characters of the buffer.
    std::snprintf(line, sizeof line, " 0 GetMaxAllocationMemoryBlock:%d Kbs", GetMaxAllocationMemoryBlock() / 1024);
    // The log keeps it, the console does not.
    C_Log::GetInstancePtr()->LogNormal(LOG_OUT_FILE, "%s", line);
}

}  // namespace

// ---- Loading pictures ------------------------------------------------------------------------

T_LoadingPicture ChooseLoadingPicture(int mapNumber) {
    // The higher limit is tested first because a number such as 205 also passes the test for 100.
    // Map 205 draws with the range 0 to 1, map 150 with 0 to 8, and map 42 passes on the
    // randomizer's full value without narrowing it.
    const std::uint32_t draw = mapNumber >= 200   ? static_cast<std::uint32_t>(GetRandomInt(0, 1))
                               : mapNumber >= 100 ? static_cast<std::uint32_t>(GetRandomInt(0, 8))
                                                  : GetGlobalRandomizer().Mix();
    T_BattleLoadingPicture chosen = ChooseBattleLoadingPicture(mapNumber, draw);
    // The picture name is moved out of the local result, so chosen.picture must not be read after
    // this.
    return T_LoadingPicture{std::move(chosen.picture), chosen.theatre};
}

// ---- Step timing -----------------------------------------------------------------------------

std::int64_t StepClockMs() { return static_cast<std::int64_t>(timeGetTime()); }
void SetLastStepTime(std::int64_t ms) { g_lastStepTime = ms; }
std::int64_t GetLastStepTime() { return g_lastStepTime; }

// Logs the time since the previous mark and moves the mark to now: with the mark at 1000 and the
// clock at 1350 it logs 350, and the next step counts from 1350. The mark moves before the
// notification and the memory line, so their cost falls into the following step. A null text is
// logged as an empty string.
void C_Control::LogStepTime(const char* text) {
    const std::int64_t now = StepClockMs();
    C_Log::GetInstancePtr()->LogNormal(1, "%s%lld\n", text ? text : "", static_cast<long long>(now - g_lastStepTime));
    g_lastStepTime = now;
    NotifyLoadStep(text);
    MemoryLine();
}

// ---- Gamma fades -----------------------------------------------------------------------------

int FadeGamma(int from, int to, std::uint32_t durationMs) {
    C_Video& video = C_Video::GetInstance();
    const DWORD start = timeGetTime();
    // No factor can be negative, so this start value makes the first pass always set a ramp.
    float last = -1.0f;
    int unchanged = 0;
    int ramps = 0;
    for (;;) {
        // Share of the fade that has passed: 100 ms into a fade of 250 ms gives 0.4. The unsigned
        // subtraction stays right even if the timer wraps during the fade. The duration is the
        // divisor and must be above zero.
        const float factor = static_cast<float>(timeGetTime() - start) / static_cast<float>(durationMs);
        if (factor > 1.0f) break;
        // The loop runs far faster than the millisecond clock, so a repeated factor is skipped
        // instead of setting the same ramp again. After more than 100000 equal readings in a row
        // the clock is taken as stuck and the loop ends, which keeps the fade from hanging.
        if (factor == last) {
            if (++unchanged > 100000) break;
            continue;
        }
        unchanged = 0;
        last = factor;
        video.SetGammaRamp(from, to, factor);
        video.PresentGammaChange();
        ++ramps;
    }
    // The ramp always ends exactly on its target.
    video.SetGammaRamp(from, to, 1.0f);
    video.PresentGammaChange();
    // The closing ramp counts too: 30 ramps in the loop give 31.
    return ramps + 1;
}

// These fades block the caller for their whole duration, here a quarter of a second and below a
// full second.
void FadeGamma02() { FadeGamma(0, 2, 250); }
void FadeGamma01() { FadeGamma(0, 1, 1000); }
void FadeGamma10() {
    FadeGamma(1, 0, 250);
    // This acts on the scene manager that is current at the end of the fade. Both return paths
    // from a battle call it before they pop, so there it is still the battle's manager that is
    // reset. The pending mark is cleared only on a scene that is not the campaign's.
    if (korvex::ISceneManager* scene = Scene()) {
        scene->Reset();
        if (!scene->IsCampaignScene()) scene->SetPending(false);
    }
}

// ---- Battle singletons -----------------------------------------------------------------------

void RegisterBattleSingleton(EBattleSingleton slot, void* object, void (*destroy)(void*), void (*reset)(void*)) {
    if (slot < 0 || slot >= BATTLE_SINGLETON_COUNT) {
        ZR_LOG(LOG_LEVEL_ERROR, "RegisterBattleSingleton", "No battle singleton slot %d", static_cast<int>(slot));
        return;
    }
    // The entry is overwritten as a whole. An object registered earlier in the same slot is not
    // destroyed by this, so it has to be released beforehand.
    g_battleSingletons[slot] = T_BattleSingleton{object, destroy, reset};
}

void* GetBattleSingleton(EBattleSingleton slot) {
    // Null stands both for an empty slot and for a number outside the table.
    return slot >= 0 && slot < BATTLE_SINGLETON_COUNT ? g_battleSingletons[slot].object : nullptr;
}

namespace {

// The owners that exist today, by slot; a slot without one only releases what was registered.
void ReleaseOwnerOf(EBattleSingleton slot) {
    switch (slot) {
    case BATTLE_VISUAL_EFFECTS: CVisualEffectsManager::ReleaseInstance(); break;
    case BATTLE_VISUAL_FX: CVisualFXManager::ReleaseInstance(); break;
    case BATTLE_PATH_MANAGER:
        // The units' search must not point at the manager once it is gone.
        EndBattlePaths();
        // The manager releases its contents while it still exists, and only then is the instance
        // itself dropped.
        if (AI::RTSPathManager::IsCreated()) AI::RTSPathManager::GetInstancePtr()->Release();
        AI::RTSPathManager::ReleaseInstance();
        break;
    case BATTLE_INTERFACE_HOLDER: CRTSInterfaceHolder::ReleaseInstance(); break;
    case BATTLE_FORMATION_INFO: AI::FormationInfoManager::ReleaseInstance(); break;
    case BATTLE_WORLD_STATE:
        // The units must not report to the state once it is gone, nor the scripts reach it.
        EndBattleWorldState();
        // Uses the current Lua state, so the script engine must still be alive when the battle
        // singletons are released.
        AI::ClearBattleScriptGlobals(Script::ScriptEngine::GetInstancePtr()->GetLuaState());
        AI::CRTSWorldState::ReleaseInstance();
        break;
    default: break;
    }
}

}  // namespace

void C_Control::ReleaseBattleSingletons() {
    // The reset pass covers the two effect slots and runs before anything is destroyed, so a reset
    // can still reach objects held in the other slots.
    for (EBattleSingleton slot : {BATTLE_VISUAL_EFFECTS, BATTLE_VISUAL_FX}) {
        T_BattleSingleton& entry = g_battleSingletons[slot];
        if (entry.object && entry.reset) entry.reset(entry.object);
    }
    // The slots let go of their groups before the data-driven reset empties the pools under them.
    if (CVisualEffectsManager::IsCreated()) CVisualEffectsManager::GetInstancePtr()->Release();
    if (CVisualFXManager::IsCreated()) CVisualFXManager::GetInstancePtr()->Reset();
    for (int slot = 0; slot < BATTLE_SINGLETON_COUNT; ++slot) {
        T_BattleSingleton& entry = g_battleSingletons[slot];
        if (entry.object) {
            void* object = entry.object;
            // The slot is emptied before the callback runs, so a lookup made during destruction
            // finds null instead of a half-destroyed object. It also makes a second call harmless:
            // BackToMENUfromMAN gets here twice, once directly and once through ReleaseMode.
            entry.object = nullptr;
            if (entry.destroy) entry.destroy(object);
        }
        // Runs for every slot, registered or not, because these owners can exist without an entry
        // in the table.
        ReleaseOwnerOf(EBattleSingleton(slot));
    }
    // This manager has no case in ReleaseOwnerOf, so it is released separately once the slots are
    // empty.
    CRTSPhysicElementsManager::ReleaseInstance();
    CompactHeap();
}

void C_Control::ReleaseCampaignInterface() {
    if (ZRStatisticsViewer::IsCreated()) {
        ZRStatisticsViewer::GetInstancePtr()->ReleaseResources();
        ZRStatisticsViewer::ReleaseInstance();
    }
    // The turning model's instances go before the resource wrapper drops its objects.
    ZRUnitsViewer::DestroyInstance();
    MANInterfaceManager::ReleaseInstance();
    CompactHeap();
}

void C_Control::ReleaseMode() {
    // With the viewer active only the viewer is released, whatever the mode. Otherwise the mode
    // decides between campaign and battle, and the menus need neither. The battle singletons go in
    // all cases.
    if (C_Config::GetInstancePtr()->VISOR != 0) {
        CViewerManager::GetInstancePtr()->Release();
    } else {
        CRTSHandOverBlock::GetInstancePtr()->ResetNationRecords();
        if (m_mode == APP_MODE_CAMPAIGN) {
            CMANSessionControl::GetInstancePtr()->ReleaseCampaign();
            m_campaignRunning = false;
        } else if (m_mode == APP_MODE_BATTLE) {
            ReleaseBattle();
        }
    }
    ReleaseBattleSingletons();
}

// ---- Campaign to battle ----------------------------------------------------------------------

void C_Control::StartBattle() {
    C_Config* config = C_Config::GetInstancePtr();

    std::string texts[2];
    // Taken from the campaign's scene manager now and given to the battle's after the push, so the
    // same texts stay on screen throughout the load.
    ChooseTexts(false, texts, 2);
    m_campaignRunning = false;
    // The picture of the map the battle loads: the campaign's choice in a campaign battle.
    const T_LoadingPicture picture = ChooseLoadingPicture(C_Mapa::BattleMapNumber());
    // Kept in a member because the music started at the end of the load is chosen by it.
    m_battleTheatre = picture.theatre;
    ShowLoading(picture.picture.c_str(), 0.05f);
    ShowMouseCursor(false);

    // The battle context is made current just long enough to read its time. The loading context
    // then takes over, so m_lastContextTime holds a battle time and not a loading time.
    SetTimeContext(TIME_CONTEXT_BATTLE);
    m_lastContextTime = GetCurrentContextTime();
    SetTimeContext(TIME_CONTEXT_LOADING);
    StopMusicAndSounds();

    // Camera and armies are put aside before the campaign is taken down. BackToMAN undoes this
    // with RestoreSceneCamera and RestoreArmiesPos.
    CGameCamera::GetInstancePtr()->SaveSceneCamera();
    CMANArmyManager::GetInstancePtr()->PrepareArmiesForBattle();
    ReleaseCampaignInterface();

    ResetEffectKeeper();
    if (CResourceManager* resources = GetResourceManager()) {
        // The old battle resources go before the new ones are loaded, so the two sets do not
        // occupy memory together.
        resources->ReleaseBattleResources();
        resources->LoadBattleResources(1, 1.0f);
        resources->CreateWaterTargets(CResourceManager::kWaterTargetSide);
    }
    DrawLoading(0.25f);

    CResourceWrapper::GetInstancePtr()->ReleaseResources();
    if (CMANScene::IsCreated()) CMANScene::GetInstancePtr()->ReleaseForBattle();
    // Marks the campaign's scene manager, which is still the current one until the push below.
    SetScenePending();

    DrawLoading(0.5f);
    // The loading screen was loaded in the campaign's scene manager, so it is released while that
    // manager is still current. ShowLoading further down loads it again in the battle's.
    ReleaseLoading();
    CompactHeap();
    // The campaign's manager stays underneath on the stack, which is what lets BackToMAN return to
    // it with a single pop.
    PushSceneManager(new CSceneManager(kSceneNear, kSceneFar, kSceneC, kSceneD, config->FAR_PLANE_OBJECTS));
    CompactHeap();
    GiveTexts(texts, 2);

    CGameCamera::GetInstancePtr()->Prepare();
    RegisterBattleGroupOnCurrentState();
    // Runs after the push, so the battle is loaded with its own scene manager current.
    if (!LoadFoughtBattle()) {
        // No map, no battle: it ends at once without a result, which the campaign then resolves.
        C_RTSControl* battle = C_RTSControl::GetInstancePtr();
        battle->Init();
        battle->AbandonBattle();
        battle->SetEndMessageOver(true);
    }

    ShowLoading(picture.picture.c_str(), 0.9f);
    CVisualEffectsManager::GetInstancePtr()->Init();
    DrawLoading(1.0f);
    ReleaseLoading();

    // Window messages that piled up during the long load are drained before play begins.
    MessageBufferCleaner();
    // The loading screen stays up until the first battle frame, which the fly-in starts from the
    // white ramp: fading to white here left the window white while the first frames were drawn.
    PlayBattleMusic(m_battleTheatre);
    ShowMouseCursor(true);
}

// ---- Battle to campaign ----------------------------------------------------------------------

void C_Control::BackToMAN() {
    ShowMouseCursor(false);
    FadeGamma01();
    PresentBlack();
    // Kept apart from the shared mark, because LogStepTime moves that one with each step while the
    // last log line needs the total since here.
    const std::int64_t start = StepClockMs();
    g_lastStepTime = start;
    StopMusicAndSounds();

    SetTimeContext(TIME_CONTEXT_CAMPAIGN);
    m_lastContextTime = GetCurrentContextTime();

    std::string texts[4];
    // Four texts are read from the battle's scene manager, since popping it would lose them; they
    // go to the campaign's manager afterwards.
    ChooseTexts(true, texts, 4);
    ShowLoading(kLoadingMenusPicture, 0.0f);
    // Drawn once and released at once, because this copy belongs to the battle's scene manager.
    // The campaign's manager loads its own after the pop.
    ReleaseLoading();
    LogStepTime("Tiempo total de carga del inicio del BackToMAN: ");

    FadeGamma10();
    // The battle is released while its scene manager is still current; the pop follows further
    // down.
    ReleaseBattle();
    MemoryLine();

    ScriptsForCampaign();
    MemoryLine();
    LogStepTime("Tiempo total de liberar el RTS: ");

    ResetEffectKeeper();
    // From here on Scene() returns the campaign's manager. The effect keeper was reset just
    // before, so that call still reached the battle's.
    PopSceneManager();
    ReleaseBattleSingletons();
    if (CResourceManager* resources = GetResourceManager()) resources->ReleaseBattleResources();
    ResetRenderStates();
    CompactHeap();

    // The same set-up as ShowLoading but without its draw: the first picture is drawn only after
    // the texts are back in place, at 0.2.
    if (korvex::ISceneManager* scene = Scene()) {
        scene->LoadLoadingScreen(kLoadingBackground, kLoadingBar, kLoadingMenusPicture, 0.0f);
        scene->SetLoadingPicturePosition(kLoadingPicturePlace[0], kLoadingPicturePlace[1]);
        scene->SetLoadingBarPosition(kLoadingBarPlace[0], kLoadingBarPlace[1]);
    }
    GiveTexts(texts, 4);
    DrawLoading(0.2f);
    LogStepTime("Tiempo total de InitPantallaConBarraCarga: ");

    // Brings back what StartBattle dropped with ReleaseResources.
    CResourceWrapper::GetInstancePtr()->ReLoad();
    CDataFile& pack = CTexture::GetDataFile();
    // The pack stays selected while the three managers below are requested. Those calls ignore the
    // returned pointers and are made for the instances themselves, two of which StartBattle had
    // released. The pack is closed only if selecting it succeeded.
    const bool packOpened = pack.SelectPack(kCampaignPack);
    ZRStatisticsViewer::GetInstancePtr();
    MANInterfaceManager::GetInstancePtr();
    CMANGlobeTexturesManager::GetInstancePtr();
    if (packOpened) pack.Close();
    GiveTexts(texts, 4);
    LogStepTime("Tiempo total de CResourceWrapper::GetInstancePtr()->ReLoad(): ");

    DrawLoading(0.92f);
    CMANScene::GetInstancePtr()->ReLoad();
    LogStepTime("Tiempo total de CMANScene::GetInstancePtr()->ReLoad(): ");

    DrawLoading(0.94f);
    // The second stage builds on the first, so these two calls keep their order.
    MANInterfaceManager::GetInstancePtr()->Init();
    MANInterfaceManager::GetInstancePtr()->InitSecondStage();
    LogStepTime("Tiempo total de MANInterfaceManager::GetInstancePtr()->Init(): ");

    DrawLoading(0.96f);
    // The armies return to their places before the outcome of the battle is applied to them.
    CMANArmyManager::GetInstancePtr()->RestoreArmiesPos();
    CMANBattleManager::GetInstancePtr()->ApplyBattleResults(true, true, true);
    // Prepare comes first so that the saved campaign view is the last thing set; in the opposite
    // order Prepare could overwrite it.
    CGameCamera::GetInstancePtr()->Prepare();
    CGameCamera::GetInstancePtr()->RestoreSceneCamera();
    LogStepTime("Tiempo total de RestoreArmiesPos y RetrieveData: ");

    DrawLoading(1.0f);
    ReleaseLoading();
    RestoreInput(*this);
    // The campaign runs again: without this the campaign interface would never again see a
    // window message after its first battle.
    m_campaignRunning = true;

    // One campaign step is run by hand with the stored frame times, and army visibility is updated
    // after it, so the first frame drawn already reflects the result of the battle.
    CMANSessionControl::GetInstancePtr()->Control(m_frameSeconds, m_frameMs);
    CMANArmyManager::GetInstancePtr()->UpdateArmiesVisibility();
    if (CResourceManager* resources = GetResourceManager()) resources->LoadBattleResources(1, 1.0f);
    SetScenePending();

    C_Log::GetInstancePtr()->LogNormal(1, "Tiempo total de la carga del Manager: %lld\n",
                                       static_cast<long long>(StepClockMs() - start));
    MessageBufferCleaner();
    ShowMouseCursor(true);
}

// ---- Battle to menus -------------------------------------------------------------------------

void C_Control::BackToMENUfromRTS() {
    C_Config* config = C_Config::GetInstancePtr();

    ShowMouseCursor(false);
    FadeGamma01();
    PresentBlack();
    g_lastStepTime = StepClockMs();
    StopMusicAndSounds();

    SetTimeContext(TIME_CONTEXT_MENUS);
    m_lastContextTime = GetCurrentContextTime();

    std::string texts[2];
    // Read before the battle's scene manager is popped and handed to the menus' manager by
    // PushMenuSceneManager.
    ChooseTexts(false, texts, 2);
    ShowLoading(kLoadingMenusPicture, 0.0f);
    LogStepTime("Tiempo total de carga del inicio del BackToMENUfromRTS: ");

    FadeGamma10();
    // A viewer takes its models and its scene with it before the battle's scene goes.
    if (config->VISOR != 0) CViewerManager::GetInstancePtr()->Release();
    ReleaseBattle();
    LogStepTime("Tiempo total de liberar el RTS: ");

    // Released for the teardown and loaded again below. The battle's scene manager is current both
    // times, as the pop comes only near the end.
    ReleaseLoading();
    ResetEffectKeeper();
    // Here the singletons go before the pop, so their release runs with the battle's scene manager
    // still current.
    ReleaseBattleSingletons();
    if (CResourceManager* resources = GetResourceManager()) {
        // Released and loaded again in one go, so the menus start with a fresh set instead of what
        // the battle left behind.
        resources->ReleaseBattleResources();
        resources->LoadBattleResources(1, 1.0f);
    }
    ResetRenderStates();

    ShowLoading(kLoadingMenusPicture, 0.2f);
    LogStepTime("Tiempo total de InitPantallaConBarraCarga: ");
    CResourceWrapper::GetInstancePtr()->ReLoad();
    LogStepTime("Tiempo total de CResourceWrapper::GetInstancePtr()->ReLoad(): ");
    DrawLoading(0.7f);

    CGameCamera::GetInstancePtr()->Prepare();
    RestoreInput(*this);

    // The loading screen goes before the display mode changes, which reports every texture
    // still alive.
    ReleaseLoading();
    // Applies the configured resolution, and only when a device exists to change.
    if (C_Video::GetInstance().IsCreated()) SetNewDisplayMode(config->RESX, config->RESY);
    // One pop and one push: the menus' manager takes the place of the battle's and the stack keeps
    // its depth.
    PopSceneManager();
    PushMenuSceneManager(texts, 2);
    CNetControl::GetInstancePtr()->ReleaseNetwork();
}

// ---- Campaign to menus -----------------------------------------------------------------------

void C_Control::BackToMENUfromMAN(int /*unused*/) {
    C_Config* config = C_Config::GetInstancePtr();
    // Called on entry and again at the end. The first call lets everything run during the teardown
    // see the menu mode already, and the second confirms the same state once the work is done.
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
        ZRStatisticsViewer::GetInstancePtr()->ReleaseResources();
        ZRStatisticsViewer::ReleaseInstance();
    }
    // The turning model's instances go before the resource wrapper drops its objects.
    ZRUnitsViewer::DestroyInstance();
    PresentBlack();
    StopMusicAndSounds();

    SetTimeContext(TIME_CONTEXT_MENUS);
    m_lastContextTime = GetCurrentContextTime();

    std::string texts[2];
    ChooseTexts(true, texts, 2);
    // Drawn by the campaign's scene manager, which stays current until the pop further down.
    ShowLoading(kLoadingMenusPicture, 0.0f);

    // The open window is closed while the campaign it shows still exists; ReleaseCampaign follows.
    if (MANInterfaceManager::IsCreated()) MANInterfaceManager::GetInstancePtr()->CloseCurrentWindow(1);
    CMANSessionControl::GetInstancePtr()->ReleaseCampaign();
    m_campaignRunning = false;
    m_mode = APP_MODE_MENUS;
    ReleaseBattleSingletons();
    LogStepTime("Tiempo total de carga del inicio del BackToMENUfromMAN: ");

    ReleaseLoading();
    ResetRenderStates();
    ShowLoading(kLoadingMenusPicture, 0.2f);
    LogStepTime("Tiempo total de InitPantallaConBarraCarga: ");
    DrawLoading(0.25f);
    DrawLoading(0.7f);
    ReleaseLoading();

    CGameCamera::GetInstancePtr()->Prepare();
    RestoreInput(*this);

    ResetEffectKeeper();
    if (CResourceManager* resources = GetResourceManager()) resources->ReleaseBattleResources();
    ResetRenderStates();
    // The mode is already the menus' at this point, so without a viewer this skips the campaign
    // and battle branches. What remains is resetting the nation records and another pass over the
    // battle singletons, whose slots are empty by now.
    ReleaseMode();

    if (C_Video::GetInstance().IsCreated()) SetNewDisplayMode(config->RESX, config->RESY);
    // The campaign's scene manager goes and the menus' one replaces it, receiving the two texts
    // read at the start.
    PopSceneManager();
    PushMenuSceneManager(texts, 2);
    ResetRenderStates();
    if (CResourceManager* resources = GetResourceManager()) resources->ReleaseBattleResources();
    ResetRenderStates();

    PresentBlack();
    // Loaded again because the earlier loading screen belonged to the campaign's manager; this one
    // is drawn by the menus' manager with the texts just given to it.
    ShowLoading(kLoadingMenusPicture, 0.2f);
    LogStepTime("Tiempo total de InitPantallaConBarraCarga: ");
    DrawLoading(0.25f);
    DrawLoading(0.7f);
    ReleaseLoading();
    if (C_Video::GetInstance().IsCreated()) C_Video::GetInstance().Present();

    enterMenus();
    CNetControl::GetInstancePtr()->ReleaseNetwork();
}
