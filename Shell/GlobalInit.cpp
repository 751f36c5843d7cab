/*
 * Starts and stops the program in two layers. CommonGlobalInit runs for the process: settings,
 * texts, window, intro videos, first scene manager, data maps, script services, sound and tables,
 * in an order that later steps rely on; CommonGlobalRelease takes them down, with holders of
 * device objects going before the device. MANGlobalInit and RTSGlobalInit run when their game
 * state is entered uninitialised: they change the display mode, put up a loading screen, restart
 * the scripts and let C_Control::Reset load the mode's data. The loading helpers work on the
 * current scene manager and do nothing without one.
 */
#include "Shell/GlobalInit.h"
#include "Shell/AIManagerServices.h"
#include "Shell/HLAIDebuggerServices.h"
#include "Shell/CampaignAIScriptBindings.h"
#include "Shell/ConstantsReloadKey.h"
#include "Shell/BattleSetup.h"
#include "Shell/RTSControlServices.h"
#include "Shell/BattleAnswers.h"

#include "Shell/VideoOutput.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "Audio/SoundEffect.h"
#include "Audio/VideoPlayer.h"
#include "Comun/DataFile.h"
#include "Comun/DataFileManager.h"
#include "Comun/FixedDataManager.h"
#include "Comun/LoosePath.h"
#include "Comun/Randomizer.h"
#include "Comun/SystemHelpers.h"
#include "Comun/Texto.h"
#include "Engine/Effects/EffectBattleResources.h"
#include "Menus/Settings/SettingsVideo.h"
#include "Shell/BattleKeyServices.h"
#include "Shell/BattleScriptServices.h"
#include "Shell/ExplosionServices.h"
#include "Engine/Effects/VisualEffectsManager.h"
#include "Engine/Render/FontManager.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/CampaignSceneManager.h"
#include "Engine/Scene/AnimationLibrary.h"
#include "Engine/Scene/DynamicObject.h"
#include "Engine/Scene/ModelLoader.h"
#include "Engine/Scene/Battle/BattleSceneManager.h"
#include "Engine/Scene/SceneManager.h"
#include "Engine/Terrain/STDynamicObject.h"
#include "Manager/AdvisorManager.h"
#include "Manager/Tables/ConstantsLoader.h"
#include "Manager/Tables/UnitValueFactors.h"
#include "Manager/FactionStateTracker.h"
#include "Manager/MANArmyManager.h"
#include "Manager/MANBuildingManager.h"
#include "Manager/MANFactionManager.h"
#include "Manager/MANGlobeTerritories.h"
#include "Manager/MANUnitDataManager.h"
#include "Menus/Lobby/GameSpyPeer.h"
#include "Menus/Lobby/GameSpyPresence.h"
#include "Menus/Lobby/LobbyBackend.h"
#include "Menus/Framework/MenuToolTip.h"
#include "Net/NetControl.h"
#include "Shell/NetCampaignServices.h"
#include "Shell/NetCampaignSyncServices.h"
#include "Shell/NetNodeServices.h"
#include "Shell/NetRoleServices.h"
#include "Platform/Text/Gdi.h"
#include "Rts/InfantryAnimations.h"
#include "Rts/Interface/InterfaceHolder.h"
#include "Script/ScriptBindings.h"
#include "Script/ScriptEngine.h"
#include "Shell/ActionInput.h"
#include "Config/Config.h"
#include "Config/SettingRanges.h"
#include "Shell/Control.h"
#include "Shell/DebugKeys.h"
#include "Services/GameTimer.h"
#include "Shell/GameCamera.h"
#include "Services/LoadSteps.h"
#include "Services/Log.h"
#include "Shell/MainWindow.h"
#include "Shell/ModeTransition.h"
#include "Shell/StartupChecks.h"
#include "Shell/BuildingScriptBindings.h"
#include "Shell/TerritoryScriptBindings.h"
#include "Shell/FactionScriptBindings.h"
#include "Shell/GameScriptBindings.h"
#include "Services/MemManager.h"

namespace {

constexpr int kSoundPackSlot = 38;
constexpr int kBattleAnimationPack = 0;
constexpr int kFlagAnimationPack = 1;
constexpr std::uint32_t kBattleAnimationSet = 0;
constexpr std::uint32_t kFlagAnimationSet = 1;
// Bounds the battle set for both the loader and the release. They must share it: a clip loaded
// above the release's bound would stay in the library.
constexpr int kBattleAnimationSlots = 10000;
constexpr int kFlagAnimationCount = 4;
constexpr const char* kSoundFolder = "Sounds\\Fx\\";

// Fills the five scene manager constructor arguments in order, so out needs room for five floats.
// The last comes from the configuration, which must have been read by then.
void SceneStartValues(float out[5]) {
    out[0] = 150.0f;
    out[1] = 2800.0f;
    out[2] = 250.0f;
    out[3] = 250.0f;
    out[4] = C_Config::GetInstancePtr()->FAR_PLANE_OBJECTS;
}

// Texts, pictures and positions are set before the first draw, so the first frame shown is
// complete. Without a scene manager the mode's start simply goes on with no loading screen.
void StartLoadingScreen(bool campaign, const char* picture) {
    korvex::ISceneManager* scene = GetCurrentSceneManager();
    if (!scene) return;
    scene->ChooseLoadingTexts(campaign);
    scene->LoadLoadingScreen(kLoadingBackground, kLoadingBar, picture, 0.0f);
    scene->SetLoadingPicturePosition(kLoadingPicturePlace[0], kLoadingPicturePlace[1]);
    scene->SetLoadingBarPosition(kLoadingBarPlace[0], kLoadingBarPlace[1]);
    scene->DrawLoadingScreen(0.0f);
}

// Looks the scene manager up on each call instead of keeping a pointer, since a battle's start
// replaces it. Progress runs from 0 to 1.
void DrawLoading(float progress) {
    if (korvex::ISceneManager* scene = GetCurrentSceneManager()) scene->DrawLoadingScreen(progress);
}

void EndLoading() {
    if (korvex::ISceneManager* scene = GetCurrentSceneManager()) scene->ReleaseLoadingScreen();
}

// Both modes start with the interface as the configuration's interface switch says.
void ApplyInterfaceSwitch(const char* function) {
    const bool enabled = C_Config::GetInstancePtr()->fixedSwitch2;
    ZR_LOG(LOG_LEVEL_NORMAL, function,
           enabled ? "Starting game with interface enabled" : "Starting game with interface disabled");
    CRTSInterfaceHolder::GetInstancePtr()->SetInterfaceEnabled(enabled);
}

// Both modes do this with their loading screen up and before C_Control::Reset loads their data.
// Clear comes first, so the new start does not build on what the last mode left in the engine.
void RestartScriptEngine() {
    Script::ScriptEngine::GetInstancePtr()->Clear();
    StartScriptEngine(C_Config::GetInstancePtr()->DEBUG_SCRIPTS);
}

// The disk path the start-up font resource was added under; empty while it is not added.
std::string g_startupFontPath;

// Common tail of leaving either mode. The control lets go of the mode first, and the heap is
// compacted last, once the mode's memory has been given back.
void ModeRelease() {
    C_Control::GetInstancePtr()->ReleaseMode();
    // Stopping the sounds is enough between modes: the menus and the next mode keep using them,
    // and the process release frees them once.
    CSoundSystem::StopAll(kSoundCount);
    // The value must equal that of the matching timeBeginPeriod. Windows pairs these requests, so
    // one left open would keep the finer timer resolution on.
    timeEndPeriod(1);
    LowFragMemManager::GetInstancePtr()->Compact();
}

}  // namespace

bool StartSoundSystem(HWND window, const C_Config& c) {
    // Filled by position, so this list must follow the field order of T_AudioSettings: the general
    // volume, then a switch and an effective volume each for sound, music and speech, then the
    // three plain volumes. Swapping two values of the same type would still compile and mix up the
    // channels.
    const T_AudioSettings settings{c.VOLUMEN_GENERAL,      c.SONIDO,     c.effectiveSoundVolume, c.MUSICA,
                                   c.effectiveMusicVolume, c.LOCUCIONES, c.effectiveVoiceVolume, c.VOLUMEN_SONIDO,
                                   c.VOLUMEN_MUSICA,       c.VOLUMEN_LOCUCIONES};
    CDataFile sounds;
    sounds.SelectPack(kSoundPackSlot);
    const bool started = CSoundSystem::Init(window, kSoundCount, kSoundFolder, settings, &sounds);
    // The pack is lent to Init for the call and closed whether or not the start succeeded, so a
    // silent run leaves no file open.
    sounds.CloseIfOpen();
    return started;
}

// SetTextureLevelDrop and GetTextureLevelDrop live with the textures (Engine/Render/Texture.cpp).

int TextureLevelDropForQuality(int textureQuality) { return textureQuality > 2 ? textureQuality - 2 : 0; }

// The ranges are tested from the highest down, so each test needs just a lower limit: 200 and up
// is Russia, 100 to 199 Pacific, 50 to 99 North Africa, 40 to 49 Paris, and the rest, negative
// numbers included, Europe.
T_BattleLoadingPicture ChooseBattleLoadingPicture(int mapNumber, std::uint32_t draw) {
    const char* format = "LoadScr\\LS_Europe%02d.tga";
    std::uint32_t count = 9;
    int theatre = 0;
    if (mapNumber >= 200) {
        format = "LoadScr\\LS_Russia%02d.tga", count = 2, theatre = 3;
    } else if (mapNumber >= 100) {
        format = "LoadScr\\LS_Pacific%02d.tga", count = 9, theatre = 2;
    } else if (mapNumber >= 50) {
        format = "LoadScr\\LS_NorthAfrica%02d.tga", count = 9, theatre = 1;
    } else if (mapNumber >= 40) {
        format = "LoadScr\\LS_Paris%02d.tga", count = 3, theatre = 4;
    }
    // The remainder keeps the picture number below the theatre's count, starting at 00. Map 45
    // with draw 7 gives 7 % 3 = 1, so LoadScr\LS_Paris01.tga and theatre 4; map 120 with draw 9
    // gives 9 % 9 = 0, so LoadScr\LS_Pacific00.tga and theatre 2.
    char name[64];
    std::snprintf(name, sizeof name, format, static_cast<unsigned>(draw % count));
    return T_BattleLoadingPicture{name, theatre};
}

void NormalizeScreenPoint(int x, int y, float* fx, float* fy) {
    C_Video* video = C_Video::GetInstancePtr();
    // While the video has no size, 1024 by 768 is used, which also avoids a division by zero. On
    // that surface the point 512, 192 becomes 0.5, 0.25.
    const float width = video->GetWidth() > 0 ? static_cast<float>(video->GetWidth()) : 1024.0f;
    const float height = video->GetHeight() > 0 ? static_cast<float>(video->GetHeight()) : 768.0f;
    // Either output may be null when the caller wants one axis. Nothing is clamped: a point
    // outside the surface gives a value below 0 or above 1.
    if (fx) *fx = static_cast<float>(x) / width;
    if (fy) *fy = static_cast<float>(y) / height;
}

void LoadStartupTexts() {
    ZR_LOG(LOG_LEVEL_NORMAL, "CommonGlobalInit", "Loading texts file...");
    CTexto::GetInstancePtr()->Init(C_Config::GetInstancePtr()->VISOR != 0 ? "TextosVisores.txt" : "Textos.txt");
    ZR_LOG(LOG_LEVEL_NORMAL, "CommonGlobalInit", "Loading texts file complete!");
}

void BuildDataFileNameMaps() {
    // One flag decides both whether the picture goes up and whether it is taken down, so a start
    // in another mode touches no loading screen here.
    const bool menusFirst = C_Config::GetInstancePtr()->INTERFACE_MODE == APP_MODE_MENUS;
    if (menusFirst) {
        if (korvex::ISceneManager* scene = GetCurrentSceneManager()) {
            scene->LoadLoadingScreen(kInitialLoadingPicture, nullptr, nullptr, 0.0f);
            scene->DrawLoadingScreen(0.0f);
        }
    }
    CDataFile working;
    CDataFileManager::GetInstancePtr()->BuildNameMaps(&working);
    if (menusFirst) EndLoading();
    working.CloseIfOpen();
}

bool LoadInfantryAnimationData() {
    // The table must be loaded before BattleAnimationIdsInUse goes through it. A failed load does
    // not stop the rest: the ids then come from the table as it stands, and the flag animations
    // still load.
    const bool loaded = CZRInfantry::GetInstancePtr()->Load();
    LoadStartupAnimations(BattleAnimationIdsInUse());
    return loaded;
}

std::vector<int> BattleAnimationIdsInUse() {
    std::vector<int> ids;
    for (int id = 0; id < ANI_ID_COUNT; ++id)
        if (CZRInfantry::GetAnimationData(id).group != -1) ids.push_back(id);
    return ids;
}

void LoadStartupAnimations(const std::vector<int>& battleAnimationIds) {
    CAnimationLibrary* library = GetAnimationLibrary();
    if (!library) return;
    char name[64];
    // An empty list leaves the battle pack unopened; the flags below load in either case.
    if (!battleAnimationIds.empty()) {
        CDataFile battle;
        battle.SelectPack(kBattleAnimationPack);
        for (int id : battleAnimationIds) {
            // Ids outside 0 to 9999 are skipped, because the release would not reach their slots.
            // File number and slot are both the id: 37 loads RTS\Ani\ani00037.E3D into slot 37 of
            // set 0.
            if (id < 0 || id >= kBattleAnimationSlots) continue;
            std::snprintf(name, sizeof name, "RTS\\Ani\\ani%05d.E3D", id);
            library->LoadAnimation(battle, name, kBattleAnimationSet, static_cast<std::uint32_t>(id), 0);
        }
        battle.CloseIfOpen();
    }
    CDataFile flags;
    flags.SelectPack(kFlagAnimationPack);
    for (int i = 0; i < kFlagAnimationCount; ++i) {
        std::snprintf(name, sizeof name, "MAN\\Ani\\aniflag%02d.E3D", i);
        library->LoadAnimation(flags, name, kFlagAnimationSet, static_cast<std::uint32_t>(i), 0);
    }
    flags.CloseIfOpen();
}

void ReleaseBattleAnimations() {
    CAnimationLibrary* library = GetAnimationLibrary();
    if (!library) return;
    // Goes through the whole slot range because no list of the loaded ids is kept, so it also asks
    // for slots that were never filled. The flag set is left alone.
    for (int slot = 0; slot < kBattleAnimationSlots; ++slot)
        library->UnloadAnimation(kBattleAnimationSet, static_cast<std::uint32_t>(slot));
}

void InstallGameFonts() { CFontManager::GetInstancePtr()->Install("Fonts\\"); }

bool AddStartupFontResource() {
    // A second call must not add the font again: Windows counts the additions, and the single
    // removal would then leave it loaded.
    if (!g_startupFontPath.empty()) return true;
    std::string path;
    if (!ResolveLoosePath(kStartupFontResource, &path) || AddFontResourceA(path.c_str()) == 0) {
        ZR_LOG(LOG_LEVEL_WARNING, "CommonGlobalInit", "Font resource %s not available", kStartupFontResource);
        return false;
    }
    // Stored only after success, and as the resolved path, because RemoveFontResourceA must be
    // given the same name that was added. A non-empty path also serves as the added flag.
    g_startupFontPath = path;
    return true;
}

void RemoveStartupFontResource() {
    if (g_startupFontPath.empty()) return;
    RemoveFontResourceA(g_startupFontPath.c_str());
    // Clearing makes a second removal do nothing and lets the font be added again later.
    g_startupFontPath.clear();
}

bool CreateInitialSceneManager() {
    const int mode = C_Config::GetInstancePtr()->INTERFACE_MODE;
    // Refused before anything is allocated, so this return has nothing to free.
    if (mode < 0 || mode > 2) return false;
    float v[5];
    SceneStartValues(v);
    auto* factory = new CGameObjectFactory();
    CSTDynamicObject::RegisterClass();
    // Mode 0 starts on the campaign scene, 1 and 2 on the plain one. This is just the first scene
    // manager: entering the campaign replaces one that is not a campaign scene, and RTSGlobalInit
    // puts in a new one for the battle.
    korvex::ISceneManager* scene = mode == 0 ? static_cast<korvex::ISceneManager*>(new korvex::CMANSceneManager(v[0], v[1], v[2], v[3], v[4]))
                                             : static_cast<korvex::ISceneManager*>(new CSceneManager(v[0], v[1], v[2], v[3], v[4]));
    auto* resources = new CResourceManager();
    resources->SetModelReader(std::make_unique<CSceneModelReader>());
    resources->SetBattleResources(std::make_unique<CEffectBattleResources>());
    // The defaults are device objects: without a device (tools, tests) only the reader is set.
    if (C_Video::GetInstance().IsCreated()) resources->LoadDefaultResources();
    InitKorvexSystem(resources, scene, factory);
    return true;
}

void PlayIntroVideos(HWND window) {
    // ShowCursor changes a counter, so this call needs exactly one matching ShowCursor(TRUE). That
    // is why the quit check leaves the loop with break and not with return.
    ShowCursor(FALSE);
    for (const char* intro : {"Videos\\IntroPLK.bik", "Videos\\IntroQUILLON.bik", "Videos\\Trailer.bik"}) {
        // A window closed during a video ends the program: the rest are not shown.
        if (C_Control::GetInstancePtr()->GetQuit()) {
            ZR_LOG(LOG_LEVEL_NORMAL, "CommonGlobalInit", "Intro videos stopped: the window was closed");
            break;
        }
        // An intro that cannot be played costs a warning and the next one is tried, so the videos
        // cannot make the start fail.
        if (!CVideoPlayer::GetInstancePtr()->PlayFullScreen(intro, window))
            ZR_LOG(LOG_LEVEL_WARNING, "CommonGlobalInit", "Intro video %s skipped: it cannot be played", intro);
    }
    ShowCursor(TRUE);
}

bool CommonGlobalInit() {
    // Before the log is opened: a refused start must not truncate the running copy's log, nor
    // leave one in a folder that is no game folder.
    if (!RunStartupChecks()) return false;
    C_Log* log = C_Log::GetInstancePtr();
    log->Open(LOG_LEVEL_NORMAL);
    ZR_LOG(LOG_LEVEL_NORMAL, "CommonGlobalInit", "Log system initialized");
    ZR_LOG(LOG_LEVEL_NORMAL, "CommonGlobalInit", "Starting global initialization...");
    ZR_LOG(LOG_LEVEL_NORMAL, "CommonGlobalInit", "Loading configuration file...");
    C_Config* config = C_Config::GetInstancePtr();
    std::error_code missingError;
    // Asked before Ini, and true only when the file is known to be absent. If the check itself
    // fails, missingError is set and the file counts as present, so the defaults are not written
    // over a file that could not be examined.
    const bool fileMissing = !std::filesystem::exists(config->GetFileName(), missingError) && !missingError;
    config->Ini();
    if (!config->GetFileProblem().empty()) {
        // Every setting would read as missing: nothing sensible can start from it.
        std::error_code ignored;
        const std::filesystem::path path = std::filesystem::absolute(config->GetFileName(), ignored);
        ZR_REPORT(LOG_LEVEL_ERROR, "CommonGlobalInit", "Configuration file \"%s\" cannot be used: %s.",
                  path.empty() ? config->GetFileName().c_str() : path.c_str(), config->GetFileProblem().c_str());
        return false;
    }
    if (fileMissing) {
        // A first run: the shipped settings become the player's file.
        std::error_code ignored;
        const std::filesystem::path path = std::filesystem::absolute(config->GetFileName(), ignored);
        const std::string name = path.empty() ? config->GetFileName() : path.string();
        std::string why;
        if (WriteDefaultSettingsFile(config->GetFileName(), &why)) {
            ZR_LOG(LOG_LEVEL_WARNING, "CommonGlobalInit",
                   "Configuration file \"%s\" is missing: the default settings are written to it and used.",
                   name.c_str());
            // The first Ini ran without a file; this one takes in the values just written.
            config->Ini();
        } else {
            ZR_LOG(LOG_LEVEL_WARNING, "CommonGlobalInit",
                   "Configuration file \"%s\" is missing and the default settings cannot be written (%s): the "
                   "built-in values are used.",
                   name.c_str(), why.c_str());
        }
    } else {
        ZR_LOG(LOG_LEVEL_NORMAL, "CommonGlobalInit", "Loading configuration file complete!");
    }
    LoadStartupTexts();

    // The intro videos and the sound system are given this window, so the start ends here without
    // it.
    HWND window = CreateMainWindow();
    if (!window) {
        ZR_REPORT(LOG_LEVEL_ERROR, "CommonGlobalInit", "Failed to initialize video [window handler not available].");
        return false;
    }
    C_Control::GetInstancePtr()->SetMainWindow(window);

    PlayIntroVideos(window);

    // Set before CreateInitialSceneManager loads the default resources, so the level is already in
    // place for them. Quality 4 drops two levels, quality 2 none.
    SetTextureLevelDrop(TextureLevelDropForQuality(config->TEXTURE_QUALITY));
    InstallGameFonts();

    if (!CreateInitialSceneManager()) {
        ZR_REPORT(LOG_LEVEL_ERROR, "CommonGlobalInit", "Failed to initialize scene manager.");
        return false;
    }

    // Stays added until RemoveStartupFontResource near the end. No return lies between the two
    // calls; a new one would have to remove the font itself. A failure here is logged and does not
    // end the start.
    AddStartupFontResource();
    ShowMouseCursor(false);
    BuildDataFileNameMaps();
    ShowMouseCursor(true);

    // The bindings and services go in before StartScriptEngine, so scripts can find them from
    // their first run.
    InstallGameScriptBindings();
    InstallExplosionServices();
    InstallRTSControlServices();
    InstallBattleServices();
    InstallBattleKeyServices();
    InstallNetNodeServices();
    InstallNetRoleServices();
    InstallNetCampaignServices();
    InstallNetCampaignSyncServices();
    StartScriptEngine(config->DEBUG_SCRIPTS);
    // Test mode: S reloads the running layer's scripts.
    SetDebugKeyAction('S', [](int mode) {
        Script::ScriptEngine::GetInstancePtr()->LoadConfigFile(mode == APP_MODE_BATTLE
                                                                   ? Script::ScriptEngine::kRTSConfigFile
                                                                   : Script::ScriptEngine::kMANConfigFile);
    });
    // Test mode: A reads the constant tables again.
    InstallConstantsReloadKey();

    if (!StartSoundSystem(window, *config))
        ZR_LOG(LOG_LEVEL_WARNING, "CommonGlobalInit", "Sound system not available: the game runs silent");

    CVisualEffectsManager::GetInstancePtr()->Init();

    {
        // The unit value factors in the next block are taken from these constants, so the two
        // blocks must keep this order.
        MANConstantsLoader constants;
        constants.LoadConstants();
    }
    {
        // The battle unit and weapon tables, valued by the campaign constants just read, before
        // any campaign or battle asks for a unit record.
        CFixedDataManager* fixedData = CFixedDataManager::GetInstancePtr();
        ApplyUnitValueFactors(*fixedData);
        if (!fixedData->LoadTables())
            ZR_LOG(LOG_LEVEL_WARNING, "CommonGlobalInit", "The battle unit or weapon table could not be read");
    }
    // A false result does not end the start; the battle tables and the menus do not wait on it.
    LoadInfantryAnimationData();
    RemoveStartupFontResource();

    CAdvisorManager::GetInstancePtr();
    return true;
}

void CommonGlobalRelease() {
    // A player who closes the game tells the other players at once (they would otherwise wait for
    // the connection to time out).
    if (CNetControl::IsCreated()) CNetControl::GetInstancePtr()->End();
    CAdvisorManager::ReleaseInstance();
    GameMenu::CGameSpyPeer::GetInstancePtr()->Disconnect(nullptr);
    GameMenu::CGameSpyPeer::ReleaseInstance();
    GameMenu::CGameSpyPresence::GetInstancePtr()->Disconnect();
    GameMenu::CGameSpyPresence::ReleaseInstance();
    GameMenu::ReleaseLobbyBackend();
    GameMenu::CMenuToolTip::ReleaseInstance();
    // Has to run while the animation library still exists, since without one it returns having
    // done nothing.
    ReleaseBattleAnimations();
    CMANGlobeTerritories::ReleaseInstance();
    CMANArmyManager::ReleaseInstance();
    CMANFactionManager::ReleaseInstance();
    CMANBuildingManager::ReleaseInstance();
    CMANUnitDataManager::ReleaseInstance();
    CMANFactionStateTracker::ReleaseInstance();
    CFixedDataManager::ReleaseInstance();
    // The built-in effects hold particle textures from start-up: they go before the device.
    CVisualEffectsManager::ReleaseInstance();

    ZR_LOG(LOG_LEVEL_NORMAL, "CommonGlobalRelease", "Starting common global release...");
    Script::ScriptEngine::GetInstancePtr()->Release();
    ZR_LOG(LOG_LEVEL_NORMAL, "CommonGlobalRelease", "\tReleasing korvex system...");
    // The scenery instances go with the resource manager, while their scene still exists.
    ReleaseAllModelInstances();
    // Comes after the instances are gone, because a master still used by an instance would not
    // count as unused.
    ReleaseUnusedModelMasters();
    ReleaseKorvexSystem();
    ZR_LOG(LOG_LEVEL_NORMAL, "CommonGlobalRelease", "\tKorvex system released!");
    LowFragMemManager::GetInstancePtr()->Compact();
    RemoveVideoOutput();  // its frame texture goes before the device
    CVideoPlayer::DeleteInstance();
    GameMenu::RestoreDisplayGamma();
    // The effects, the scene system and the video output have been released above, so nothing of
    // theirs is left holding on to the device.
    C_Video::Release();
    CActionInputList::ReleaseInstance();
    CDataFileManager::GetInstancePtr()->Release();
    CDataFileManager::DeleteInstance();
    CoUninitialize();

    // The totals are written here because the log closes right after them; later steps have no log
    // to write to.
    const C_Control::T_FrameStatistics stats = C_Control::GetInstancePtr()->GetFrameStatistics();
    ZR_LOG(LOG_LEVEL_NORMAL, "CommonGlobalRelease", "-- TOTAL APP TIME:    %ld --", static_cast<long>(stats.applicationTime));
    ZR_LOG(LOG_LEVEL_NORMAL, "CommonGlobalRelease", "-- TOTAL APP FRAMES:  %d --", stats.frames);
    ZR_LOG(LOG_LEVEL_NORMAL, "CommonGlobalRelease", "-- AVERAGE APP FPS:   %f --", stats.average);
    ZR_LOG(LOG_LEVEL_NORMAL, "CommonGlobalRelease", "-- MAX APP FPS:       %f --", stats.highest);
    ZR_LOG(LOG_LEVEL_NORMAL, "CommonGlobalRelease", "-- MIN APP FPS:       %f --", stats.lowest);
    ZR_LOG(LOG_LEVEL_NORMAL, "CommonGlobalRelease", "Common global release complete!");
    C_Log::GetInstancePtr()->Close();
    CSoundSystem::Release(kSoundCount);
    C_Config::GetInstancePtr()->RestoreMouseSpeed();
    LowFragMemManager::GetInstancePtr()->Compact();
}

// Expects a scene manager to be in place: CGameStateGameMAN::OnEnter installs the campaign's one
// and reloads the battle resources before calling this.
bool MANGlobalInit() {
    ShowMouseCursor(false);
    // The display mode changes before the loading screen goes up, as for a battle: the change
    // reports every texture still alive, and the loading screen's are no leak.
    C_Video::GetInstancePtr()->ResetRenderStates();
    SetNewDisplayMode(C_Config::GetInstancePtr()->MAN_RESX, C_Config::GetInstancePtr()->MAN_RESY);
    StartLoadingScreen(true, kLoadingMenusPicture);
    InitGameTimer();
    SetTimeContext(TIME_CONTEXT_CAMPAIGN);
    ApplyInterfaceSwitch("MANGlobalInit");
    DrawLoading(0.002f);
    NotifyLoadStep("Display mode and loading screen");
    // The territories are loaded once, by the campaign's load under the control's reset: that load
    // needs the factions and buildings made just before it, and nothing before it reads the table.
    RestartScriptEngine();
    CNetControl::GetInstancePtr()->Control();
    NotifyLoadStep("Script engine");
    // The campaign's data loads inside Reset, so the loading screen has to stay up until it
    // returns and the bar is set to full only afterwards.
    C_Control::GetInstancePtr()->Reset();
    DrawLoading(1.0f);
    EndLoading();
    ShowMouseCursor(true);
    return true;
}

bool RTSGlobalInit() {
    float v[5];
    SceneStartValues(v);
    // The old scene manager comes off before the new one goes on, so the stack does not grow with
    // each battle. The loading screen must come later, since it would otherwise be put up on the
    // scene being removed.
    PopSceneManager();
    PushSceneManager(new CSceneManager(v[0], v[1], v[2], v[3], v[4]));
    if (CResourceManager* resources = GetResourceManager()) {
        // The old set is released before the new one loads, so two sets of battle resources are
        // not held at once.
        resources->ReleaseBattleResources();
        resources->LoadBattleResources(1, 1.0f);
        // The water pictures of a map with water.
        resources->CreateWaterTargets(CResourceManager::kWaterTargetSide);
    }
    CGameCamera::GetInstancePtr()->Prepare();
    C_Video::GetInstancePtr()->ResetRenderStates();
    C_Video::GetInstancePtr()->ResetRenderStates();
    const C_Config* config = C_Config::GetInstancePtr();
    SetNewDisplayMode(config->RTS_RESX, config->RTS_RESY);

    // Kept in a local for the whole start: the picture's string must outlive the call that uses
    // its characters, and the theatre picks the music after loading.
    const T_LoadingPicture loading = ChooseLoadingPicture(config->ID_MAPA);
    StartLoadingScreen(false, loading.picture.c_str());

    // The battle's map and the models standing on it load with the battle (C_Control::Reset); the
    // viewers bring their own ground.

    InitGameTimer();
    // A normal battle starts in loading time, while a viewer, which has no battle map to load,
    // goes straight to battle time.
    SetTimeContext(config->VISOR == 0 ? TIME_CONTEXT_LOADING : TIME_CONTEXT_BATTLE);
    ApplyInterfaceSwitch("RTSGlobalInit");
    DrawLoading(0.002f);
    RestartScriptEngine();
    C_Control::GetInstancePtr()->Reset();
    DrawLoading(1.0f);
    EndLoading();
    C_Control::GetInstancePtr()->PlayBattleMusic(loading.theatre);
    // The effects were first initialised at process start; each battle does it again after its own
    // data has loaded.
    CVisualEffectsManager::GetInstancePtr()->Init();
    return true;
}

void MANGlobalRelease() {
    // The territories go with the campaign globe.
    CMANGlobeTerritories::ReleaseInstance();
    ModeRelease();
}
// The models go first because ModeRelease ends by compacting the heap. The battle resources are
// not released here: the next battle or campaign start releases them before loading its own.
void RTSGlobalRelease() {
    ReleaseBattleModels();
    ModeRelease();
}
