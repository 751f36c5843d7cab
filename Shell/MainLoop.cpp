/*
 * Runs the process from start to exit. WinMain initialises the shared parts, sets up the optional
 * keyboard hook and input script, and hands over to MainLoop, which requests a first game state,
 * starts the music thread and then alternates between window messages and frame turns. When the
 * loop ends, MainLoop releases the modes and the music, and WinMain takes down the rest.
 */
#include "Shell/MainLoop.h"
#include "Shell/StartupChecks.h"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>


#include "Audio/MusicManager.h"
#include "Audio/VideoPlayer.h"
#include "Engine/Scene/SceneManager.h"
#include "Config/Config.h"
#include "Config/FrameStepSetting.h"
#include "Shell/Control.h"
#include "Shell/GameStateManager.h"
#include "Shell/GameStateMenu.h"
#include "Shell/GameStates.h"
#include "Shell/GlobalInit.h"
#include "Shell/InputScript.h"
#include "Shell/NetGameStart.h"
#include "Services/FrameClock.h"
#include "Services/Log.h"
#include "Services/Profiler.h"

namespace {

// Exit code of a process whose music thread could not start.
constexpr UINT kExitMusicThreadFailed = 2;

int g_exitCode = 0;
CInputScript* g_inputScript = nullptr;

// The script from the command line, else the one the settings name; none when both are empty.
std::unique_ptr<CInputScript> LoadInputScript(const std::string& commandLineScript, IInputScriptHost* host) {
    const std::string path = commandLineScript.empty() ? std::string(C_Config::GetInstancePtr()->INPUT_SCRIPT)
                                                       : commandLineScript;
    if (path.empty()) return nullptr;
    auto script = std::make_unique<CInputScript>(host);
    // A bad script has ended the run already (logged, quit flag, exit code): the game shuts down.
    script->Load(path);
    return script;
}

void RequestFirstState() {
    CGameStateManager* states = CGameStateManager::GetInstancePtr();
    // A network game from the configuration first waits for its players.
    if (CGameStateNetStart::IsRequested(*C_Config::GetInstancePtr())) {
        states->ChangeState(CGameStateNetStart::GetInstancePtr());
        return;
    }
    // Any other value requests no state, and the main loop runs all the same.
    switch (C_Config::GetInstancePtr()->INTERFACE_MODE) {
        case 0:
            states->ChangeState(CGameStateGameMAN::GetInstancePtr());
            break;
        case 1:
            states->ChangeState(CGameStateGameRTS::GetInstancePtr());
            break;
        case 2:
            states->ChangeState(CGameStateMenu::GetInstancePtr());
            break;
        default:
            break;
    }
}

// Must run after the frame loop has ended. The IsInitialised flags skip a mode that is not set up,
// and clearing them keeps it from being released twice.
void ReleaseStatesAndMusic(HANDLE musicThread) {
    ZR_LOG(LOG_LEVEL_NORMAL, "MainLoop", "Releasing menu screens");
    CGameStateMenu::GetInstancePtr()->ReleaseScreens();
    CGameStateGameRTS* battle = CGameStateGameRTS::GetInstancePtr();
    if (battle->IsInitialised()) {
        ZR_LOG(LOG_LEVEL_NORMAL, "MainLoop", "Releasing battle mode");
        RTSGlobalRelease();
        battle->SetInitialised(false);
    }
    CGameStateGameMAN* campaign = CGameStateGameMAN::GetInstancePtr();
    if (campaign->IsInitialised()) {
        ZR_LOG(LOG_LEVEL_NORMAL, "MainLoop", "Releasing campaign mode");
        MANGlobalRelease();
        PopSceneManager();
        campaign->SetInitialised(false);
    }
    ZR_LOG(LOG_LEVEL_NORMAL, "MainLoop", "Stopping music thread");
    CMusicManager::GetInstancePtr()->StopRunning();
    // The thread received the manager as its argument, so the manager may be deleted only once the
    // thread has ended. The wait has no time limit: a thread that does not stop holds up the
    // shutdown.
    WaitForSingleObject(musicThread, INFINITE);
    CloseHandle(musicThread);
    CMusicManager::DeleteInstance();
    ZR_LOG(LOG_LEVEL_NORMAL, "MainLoop", "Music thread stopped");
}

}  // namespace

void MainLoop() {
    RequestFirstState();

    MSG msg{};
    // PM_NOREMOVE leaves a message it finds in the queue for the loop to dispatch. The zeroed msg
    // gives the loop condition a defined value when there is none.
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);

    HANDLE musicThread =
        CreateThread(nullptr, 0, &CMusicManager::ThreadProc, CMusicManager::GetInstancePtr(), 0, nullptr);
    if (!musicThread) {
        // Without its music thread the game cannot run; say so and fail the process.
        ZR_REPORT(LOG_LEVEL_ERROR, "MainLoop", "Failed to start the music thread.");
        // ExitProcess does not return, so WinMain's cleanup is not reached and the log is closed
        // here first.
        C_Log::GetInstancePtr()->Close();
        ExitProcess(kExitMusicThreadFailed);
    }
    SetThreadPriority(musicThread, THREAD_PRIORITY_NORMAL);

    C_Control* control = C_Control::GetInstancePtr();
    const C_Config* config = C_Config::GetInstancePtr();
    CVideoPlayer* video = CVideoPlayer::GetInstancePtr();
    ZR_LOG(LOG_LEVEL_NORMAL, "MainLoop", "Main loop running");
    // Without a window nothing else would show that the game runs, nor how to end it.
    if (Platform::IsHeadless()) std::fputs(HeadlessRunningText(static_cast<unsigned long>(getpid())).c_str(), stderr);
    if (const int step = GetFixedFrameMsSetting(); step > 0) {
        SetFixedFrameStep(step);
        ZR_LOG(LOG_LEVEL_NORMAL, "MainLoop", "Fixed frame step: %d ms a frame turn", step);
    }
    control->StartApplicationTime();
    if (g_inputScript) g_inputScript->Start(GetFrameClock());
    while (msg.message != WM_QUIT && !control->GetQuit()) {
        // An EXECUTION_TIME of 0 means no limit. Reaching the limit only sets the flag: the rest
        // of this turn still runs, and the loop condition prevents the next one.
        if (config->EXECUTION_TIME != 0 && control->GetApplicationTime() >= config->EXECUTION_TIME) {
            control->SetQuit(true);
        }
        // Each turn handles one message, and a frame runs only when the queue is empty. With three
        // messages waiting, three turns dispatch them and the fourth runs a frame, if no more have
        // come in.
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        } else {
            // Comes before the script's update, which is handed this clock and so sees the new
            // turn's time.
            AdvanceFrameClock();
            // Its input goes into the queue, dispatched before the frame after this one.
            if (g_inputScript) g_inputScript->Update(GetFrameClock());
            video->Update();
            // A full-screen video takes the place of the state manager's tick, so the game state
            // does not advance through it meanwhile.
            if (video->IsPlayingFullScreen()) {
                video->Blit();
            } else {
                CGameStateManager::GetInstancePtr()->Tick();
            }
        }
    }
    SetFixedFrameStep(0);
    ZR_LOG(LOG_LEVEL_NORMAL, "MainLoop", "Main loop finished");
    ReleaseStatesAndMusic(musicThread);
}

void SetExitCode(int code) { g_exitCode = code; }
int GetExitCode() { return g_exitCode; }
void SetMainLoopInputScript(CInputScript* script) { g_inputScript = script; }

int WinMain(HINSTANCE instance, HINSTANCE /*previous*/, char* commandLine, int /*showCommand*/) {
    // --help and --version answer without starting anything.
    const T_CommandLine parsed = ParseCommandLine(commandLine);
    // A negative answer means a normal start; 0 or more is the exit code.
    if (const int answered = AnswerCommandLine(parsed); answered >= 0) return answered;
    g_exitCode = 0;
    C_Control* control = C_Control::GetInstancePtr();
    // CreateMainWindow reads the instance and the window procedure from C_Control, so both are
    // stored before initialisation begins.
    control->SetInstance(instance);
    control->SetWindowProc(&WndProc);
    control->SetQuit(false);

    if (!CommonGlobalInit()) return -1;

    const bool disableAltTab = C_Config::GetInstancePtr()->DISABLE_ALT_TAB;
    HHOOK hook = nullptr;
    // Windows calls a low-level keyboard hook on the thread that installed it, by way of that
    // thread's message loop, so the hook depends on MainLoop fetching messages.
    if (disableAltTab) hook = SetWindowsHookExA(WH_KEYBOARD_LL, &LowLevelKeyboardProc, GetModuleHandleA(nullptr), 0);

    // The script is built on a plain pointer to this host, so the host is created first and
    // destroyed after it.
    std::unique_ptr<IInputScriptHost> scriptHost = MakeGameInputScriptHost();
    std::unique_ptr<CInputScript> script = LoadInputScript(parsed.inputScript, scriptHost.get());
    SetMainLoopInputScript(script.get());
    MainLoop();
    // g_inputScript does not own the script and would dangle if it were still set after the reset.
    SetMainLoopInputScript(nullptr);
    script.reset();
    scriptHost.reset();

    if (hook) UnhookWindowsHookEx(hook);
    CProfileLogHandler profileHandler;
    ReportProfile(&profileHandler);
    ZR_LOG(LOG_LEVEL_NORMAL, "WinMain", "Releasing game states");
    CGameStateManager::GetInstancePtr()->Release();
    CGameStateManager::DeleteInstance();
    CGameStateMenu::DeleteInstance();
    CommonGlobalRelease();
    // The code comes from SetExitCode, not from the wParam of WM_QUIT.
    return g_exitCode;
}
