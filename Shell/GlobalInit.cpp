#include "Shell/GlobalInit.h"

#include "Audio/VideoPlayer.h"
#include "Comun/DataFile.h"
#include "Comun/DataFileManager.h"
#include "Comun/Texto.h"
#include "Engine/Render/Video.h"
#include "Engine/Scene/SceneManager.h"
#include "Script/ScriptBindings.h"
#include "Script/ScriptEngine.h"
#include "Shell/Config.h"
#include "Shell/Control.h"
#include "Shell/DebugKeys.h"
#include "Shell/GameTimer.h"
#include "Shell/Log.h"
#include "Shell/MainWindow.h"
#include "Shell/MemManager.h"

namespace {

void SceneStartValues(float out[5]) {
    out[0] = 150.0f;
    out[1] = 2800.0f;
    out[2] = 250.0f;
    out[3] = 250.0f;
    out[4] = C_Config::GetInstancePtr()->FAR_PLANE_OBJECTS;
}

}  // namespace

void* CGameObjectFactory::CreateObject(int classCode) { return CObjectFactory::CreateObject(classCode); }

// SetTextureLevelDrop and GetTextureLevelDrop live with the textures (Engine/Render/Texture.cpp).

void NormalizeScreenPoint(int x, int y, float* fx, float* fy) {
    C_Video* video = C_Video::GetInstancePtr();
    const float width = video->GetWidth() > 0 ? static_cast<float>(video->GetWidth()) : 1024.0f;
    const float height = video->GetHeight() > 0 ? static_cast<float>(video->GetHeight()) : 768.0f;
    if (fx) *fx = static_cast<float>(x) / width;
    if (fy) *fy = static_cast<float>(y) / height;
}

bool CreateInitialSceneManager() {
    const int mode = C_Config::GetInstancePtr()->INTERFACE_MODE;
    if (mode < 0 || mode > 2) return false;
    float v[5];
    SceneStartValues(v);
    auto* factory = new CGameObjectFactory();
    korvex::ISceneManager* scene = mode == 0 ? static_cast<korvex::ISceneManager*>(new CMANSceneManager(v[0], v[1], v[2], v[3], v[4]))
                                             : static_cast<korvex::ISceneManager*>(new CSceneManager(v[0], v[1], v[2], v[3], v[4]));
    auto* resources = new CResourceManager();
    InitKorvexSystem(resources, scene, factory);
    return true;
}

bool CommonGlobalInit() {
    C_Log* log = C_Log::GetInstancePtr();
    log->Open(LOG_LEVEL_NORMAL);
    ZR_LOG(LOG_LEVEL_NORMAL, "CommonGlobalInit", "Log system initialized");
    ZR_LOG(LOG_LEVEL_NORMAL, "CommonGlobalInit", "Starting global initialization...");
    ZR_LOG(LOG_LEVEL_NORMAL, "CommonGlobalInit", "Loading configuration file...");
    C_Config* config = C_Config::GetInstancePtr();
    config->Ini();
    ZR_LOG(LOG_LEVEL_NORMAL, "CommonGlobalInit", "Loading configuration file complete!");
    ZR_LOG(LOG_LEVEL_NORMAL, "CommonGlobalInit", "Loading texts file...");
    CTexto::GetInstancePtr()->Init(config->VISOR != 0 ? "TextosVisores.txt" : "Textos.txt");
    ZR_LOG(LOG_LEVEL_NORMAL, "CommonGlobalInit", "Loading texts file complete!");

    HWND window = CreateMainWindow();
    if (!window) {
        ZR_LOG(LOG_LEVEL_ERROR, "CommonGlobalInit", "Failed to initialize video [window handler not available].");
        return false;
    }
    C_Control::GetInstancePtr()->SetMainWindow(window);

    ShowCursor(FALSE);
    for (const char* intro : {"Videos\\IntroPLK.bik", "Videos\\IntroQUILLON.bik", "Videos\\Trailer.bik"}) {
        if (!CVideoPlayer::GetInstancePtr()->PlayFullScreen(intro, window))
            ZR_LOG(LOG_LEVEL_WARNING, "CommonGlobalInit", "Intro video %s skipped: it cannot be played", intro);
    }
    ShowCursor(TRUE);

    SetTextureLevelDrop(config->TEXTURE_QUALITY > 2 ? config->TEXTURE_QUALITY - 2 : 0);

    if (!CreateInitialSceneManager()) {
        ZR_LOG(LOG_LEVEL_ERROR, "CommonGlobalInit", "Failed to initialize scene manager.");
        return false;
    }

    {
        CDataFile working;
        CDataFileManager::GetInstancePtr()->BuildNameMaps(&working);
        working.CloseIfOpen();
    }
    StartScriptEngine(config->DEBUG_SCRIPTS);
    // Test mode: S reloads the running layer's scripts.
    SetDebugKeyAction('S', [](int mode) {
        Script::ScriptEngine::GetInstancePtr()->LoadConfigFile(mode == APP_MODE_BATTLE
                                                                   ? Script::ScriptEngine::kRTSConfigFile
                                                                   : Script::ScriptEngine::kMANConfigFile);
    });
    return true;
}

void CommonGlobalRelease() {
    ZR_LOG(LOG_LEVEL_NORMAL, "CommonGlobalRelease", "Starting common global release...");
    Script::ScriptEngine::GetInstancePtr()->Release();
    ZR_LOG(LOG_LEVEL_NORMAL, "CommonGlobalRelease", "\tReleasing korvex system...");
    ReleaseKorvexSystem();
    ZR_LOG(LOG_LEVEL_NORMAL, "CommonGlobalRelease", "\tKorvex system released!");
    LowFragMemManager::GetInstancePtr()->Compact();
    CVideoPlayer::DeleteInstance();
    C_Video::Release();
    CDataFileManager::GetInstancePtr()->Release();
    CDataFileManager::DeleteInstance();

    const C_Control* control = C_Control::GetInstancePtr();
    const long totalTime = control->GetApplicationTime();
    const int frames = control->GetFrameCount();
    const double average = totalTime > 0 ? static_cast<double>(frames) * 1000.0 / static_cast<double>(totalTime) : 0.0;
    ZR_LOG(LOG_LEVEL_NORMAL, "CommonGlobalRelease", "-- TOTAL APP TIME:    %ld --", totalTime);
    ZR_LOG(LOG_LEVEL_NORMAL, "CommonGlobalRelease", "-- TOTAL APP FRAMES:  %d --", frames);
    ZR_LOG(LOG_LEVEL_NORMAL, "CommonGlobalRelease", "-- AVERAGE APP FPS:   %f --", average);
    ZR_LOG(LOG_LEVEL_NORMAL, "CommonGlobalRelease", "-- MAX APP FPS:       %f --",
           static_cast<double>(control->GetHighestRate()));
    ZR_LOG(LOG_LEVEL_NORMAL, "CommonGlobalRelease", "-- MIN APP FPS:       %f --",
           static_cast<double>(control->GetLowestRate()));
    ZR_LOG(LOG_LEVEL_NORMAL, "CommonGlobalRelease", "Common global release complete!");
    C_Log::GetInstancePtr()->Close();
    C_Config::GetInstancePtr()->RestoreMouseSpeed();
    LowFragMemManager::GetInstancePtr()->Compact();
}

bool MANGlobalInit() {
    SetNewDisplayMode(C_Config::GetInstancePtr()->MAN_RESX, C_Config::GetInstancePtr()->MAN_RESY);
    InitGameTimer();
    SetTimeContext(TIME_CONTEXT_CAMPAIGN);
    Script::ScriptEngine::GetInstancePtr()->Clear();
    StartScriptEngine(C_Config::GetInstancePtr()->DEBUG_SCRIPTS);
    C_Control::GetInstancePtr()->Reset();
    return true;
}

bool RTSGlobalInit() {
    C_Video::GetInstancePtr()->ResetRenderStates();
    C_Video::GetInstancePtr()->ResetRenderStates();
    SetNewDisplayMode(C_Config::GetInstancePtr()->RTS_RESX, C_Config::GetInstancePtr()->RTS_RESY);
    InitGameTimer();
    SetTimeContext(C_Config::GetInstancePtr()->VISOR == 0 ? TIME_CONTEXT_LOADING : TIME_CONTEXT_BATTLE);
    Script::ScriptEngine::GetInstancePtr()->Clear();
    StartScriptEngine(C_Config::GetInstancePtr()->DEBUG_SCRIPTS);
    C_Control::GetInstancePtr()->Reset();
    return true;
}

static void ModeRelease() {
    timeEndPeriod(1);
    LowFragMemManager::GetInstancePtr()->Compact();
}

void MANGlobalRelease() { ModeRelease(); }
void RTSGlobalRelease() { ModeRelease(); }
