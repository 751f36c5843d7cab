/*
 * Runs the front end as one game state, owning its screens by name with at most one current.
 * Entering builds the screens and a flat camera if they are not built yet, then opens the main
 * menu. Each update first releases the screens queued earlier, then feeds the mouse to the current
 * screen, updates it and draws it. Changing screens queues the old one if it is marked for
 * release, while two special names request another game state instead. Leaving puts the scene's
 * former camera back and deletes the screens.
 */
#include "Shell/GameStateMenu.h"

#include <algorithm>
#include <cstring>

#include "Audio/VideoPlayer.h"
#include "Engine/Render/Camera.h"
#include "Engine/Scene/SceneManager.h"
#include "Menus/Framework/MenuToolTip.h"
#include "Menus/Screens.h"
#include "Engine/Render/Video.h"
#include "Shell/Control.h"
#include "Shell/FrameRender.h"
#include "Shell/GameStates.h"
#include "Services/GameTimer.h"
#include "Shell/InputState.h"
#include "Shell/MenuKeyBindings.h"
#include "Services/Log.h"

namespace {

CGameStateMenu* g_menuState = nullptr;

// The front end's 51 screens, in their creation order.
void CreateAllScreens(CGameStateMenu& menu) {
    GameMenu::CreateMenuScreens(&menu, [&menu](GameMenu::IScreen* screen) { menu.AddScreen(screen); });
}

// The shell's mouse state as the menus read it: the frame's events and the cursor. The wheel is
// handed over (the menus consume it).
void FeedMenuMouse() {
    T_MouseState& shell = GetMouseState();
    GameMenu::MenuMouse& mouse = GameMenu::GetMenuMouse();
    mouse.x = shell.x;
    mouse.y = shell.y;
    mouse.leftDown = shell.buttons[MOUSE_SLOT_PRIMARY].pressed;
    mouse.leftHeld = shell.buttons[MOUSE_SLOT_PRIMARY].down;
    mouse.leftReleased = shell.buttons[MOUSE_SLOT_PRIMARY].released;
    mouse.rightReleased = shell.buttons[MOUSE_SLOT_SECONDARY].released;
    mouse.doubleClick = shell.buttons[MOUSE_SLOT_PRIMARY_DOUBLE].pressed;
    mouse.wheel = shell.wheel;
    shell.wheel = 0;
}

// Drops just the one-frame events, so a click is not seen twice; position and held state stay
// until the next feed overwrites them.
void ClearMenuMouseEvents() {
    GameMenu::MenuMouse& mouse = GameMenu::GetMenuMouse();
    mouse.leftDown = mouse.leftReleased = mouse.rightReleased = mouse.doubleClick = false;
}

// A function-local static is built on first use, so it is ready however early a caller sets a
// factory. Returning a reference lets SetScreenFactory replace it in place.
CGameStateMenu::ScreenFactory& Factory() {
    static CGameStateMenu::ScreenFactory factory = &CreateAllScreens;
    return factory;
}

// The menu camera: a flat view 1000 units across both ways.
constexpr float kMenuCameraFov = 1.0471976f;
constexpr float kMenuCameraExtent = 1000.0f;

const char* const kVideoSettingsScreens[] = {"SettingsVideoCamera",      "SettingsVideoCampaign",
                                             "SettingsVideoEffects",     "SettingsVideoEnvironment",
                                             "SettingsVideoModels",      "SettingsVideoTextures"};

const char* const kNetworkScreens[] = {"MultiBattleRecruit", "MultiConfigureBattle", "MultipCampaign1",
                                       "LobbyCampaignHost",  "LobbyCampaignJoin",    "LobbyBattleHost",
                                       "LobbyBattleJoin",    "Login",                "ServerList"};

}  // namespace

CGameStateMenu* CGameStateMenu::GetInstancePtr() {
    if (!g_menuState) g_menuState = new CGameStateMenu();
    return g_menuState;
}

void CGameStateMenu::DeleteInstance() {
    delete g_menuState;
    g_menuState = nullptr;
}

CGameStateMenu::~CGameStateMenu() {
    // The body runs before the members are destroyed, so the camera's address can still be
    // compared below.
    DeleteScreens();
    // A state deleted while its camera is current must not leave the scene pointing at it.
    if (m_menuCamera) {
        if (korvex::ISceneManager* scene = GetCurrentSceneManager(); scene && scene->GetCamera() == m_menuCamera.get())
            scene->SetCamera(nullptr);
    }
}

// An empty factory restores the default one. The choice matters at the next CreateScreens; screens
// already built are kept.
void CGameStateMenu::SetScreenFactory(ScreenFactory factory) {
    Factory() = factory ? std::move(factory) : ScreenFactory(&CreateAllScreens);
}

// Takes ownership in every case. The first screen of a name wins: a duplicate is deleted here, so
// after false the caller must not use its pointer.
bool CGameStateMenu::AddScreen(GameMenu::IScreen* screen) {
    if (!screen) return false;
    const bool added = m_screens.emplace(screen->GetName(), screen).second;
    if (!added) delete screen;
    return added;
}

void CGameStateMenu::CreateScreens() {
    korvex::ISceneManager* scene = GetCurrentSceneManager();
    // Remembered as a plain pointer so that OnExit can hand it back to the scene.
    m_previousCamera = scene ? scene->GetCamera() : nullptr;
    if (scene) scene->SetCamera(nullptr);
    const vector3<float> eye{0.0f, 0.0f, 0.0f}, target{0.0f, 0.0f, 1.0f}, up{0.0f, 1.0f, 0.0f};
    m_menuCamera = std::make_unique<CFlatCamera>(&eye, &target, &up, kMenuCameraFov, 1.0f, 10000.0f);
    m_menuCamera->SetFovYOnly(kMenuCameraExtent);
    m_menuCamera->SetFovXOnly(kMenuCameraExtent);
    m_menuCamera->Update();

    InstallMenuHooks();
    if (Factory()) Factory()(*this);
    m_built = true;
}

void CGameStateMenu::DeleteScreens() {
    for (auto& entry : m_screens) delete entry.second;
    m_screens.clear();
    // The current pointer and the release queue refer to the screens just deleted, so both are
    // emptied with the map.
    m_current = nullptr;
    m_toRelease.clear();
}

void CGameStateMenu::OnEnter() {
    if (!m_built) CreateScreens();
    if (m_menuCamera) {
        if (korvex::ISceneManager* scene = GetCurrentSceneManager()) scene->SetCamera(m_menuCamera.get());
    }
    ChangeScreen("MainMenu");
}

void CGameStateMenu::InstallMenuHooks() {
    GameMenu::MenuHooks& hooks = GameMenu::GetMenuHooks();
    hooks.controlTick = [] { C_Control::GetInstancePtr()->Control(); };
    hooks.resetControl = [] { C_Control::GetInstancePtr()->Reset(); };
    hooks.requestQuit = [] { C_Control::GetInstancePtr()->SetQuit(true); };
    hooks.playSound = [](int id) { return PlaySound2D(id, 0, 0, 1.0f); };
    InstallMenuKeyBindings();
}

void CGameStateMenu::Update() { UpdateCurrentScreen(); }

void CGameStateMenu::UpdateCurrentScreen() {
    std::vector<GameMenu::IScreen*> released;
    // Swapping the queue out first means that a screen queued during these releases waits for the
    // next update instead of changing the list being walked.
    released.swap(m_toRelease);
    for (GameMenu::IScreen* screen : released) screen->Release();
    if (m_current) {
        FeedMenuMouse();
        m_current->Update();
        // Tested again because Update may have changed screens: a switch to a game state leaves no
        // current screen, and a switch to another page means that the new page is drawn in this
        // frame.
        if (m_current) {
            m_current->Draw();
            UpdateMouseButtonTimes();
            ClearMenuMouseEvents();
        }
    }
}

void CGameStateMenu::OnExit() {
    if (m_menuCamera) {
        korvex::ISceneManager* scene = GetCurrentSceneManager();
        // The scene holds a raw pointer, so it must let go of the menu camera before reset
        // destroys it.
        if (scene && scene->GetCamera() == m_menuCamera.get()) scene->SetCamera(nullptr);
        m_menuCamera.reset();
        if (scene && m_previousCamera) scene->SetCamera(m_previousCamera);
        m_previousCamera = nullptr;
    }
    ZR_LOG(LOG_LEVEL_NORMAL, "CGameStateMenu::OnExit", "for each");
    DeleteScreens();
    ZR_LOG(LOG_LEVEL_NORMAL, "CGameStateMenu::OnExit", "Fin for each");
    // Makes the next OnEnter build the camera and screens anew.
    m_built = false;
    CVideoPlayer::GetInstancePtr()->DeleteVideo(0);
    m_current = nullptr;
    GameMenu::CMenuToolTip::ReleaseInstance();
}

// Returns false, changing no screen, for an unknown name or the screen already current; tooltips
// are hidden even then.
bool CGameStateMenu::ChangeScreen(const std::string& name) {
    if (GameMenu::CMenuToolTip* tip = GameMenu::CMenuToolTip::GetInstance()) tip->HideAll();
    if (name == "GAME_RTS" || name == "GAME_MGR") {
        // The character at index 5 tells the two names apart: 'R' in "GAME_RTS", 'M' in
        // "GAME_MGR".
        IGameState* next = name[5] == 'R' ? static_cast<IGameState*>(CGameStateGameRTS::GetInstancePtr())
                                          : static_cast<IGameState*>(CGameStateGameMAN::GetInstancePtr());
        CGameStateManager::GetInstancePtr()->ChangeState(next);
        // The switch itself waits for the state manager's tick; until then no screen is updated,
        // drawn or given keys. The screens are deleted later, in OnExit.
        m_current = nullptr;
        return true;
    }
    auto it = m_screens.find(name);
    if (it == m_screens.end() || it->second == m_current) return false;
    if (m_current) {
        m_current->OnLeave();
        // Releasing is put off to the next update because this call may come from inside the old
        // screen's own Update, which still needs its widgets. The search keeps a screen from being
        // queued twice.
        if (m_current->IsReleasePending() &&
            std::find(m_toRelease.begin(), m_toRelease.end(), m_current) == m_toRelease.end())
            m_toRelease.push_back(m_current);
    }
    m_current = it->second;
    // Back on a page before its release came: it stays as it is rather than lose its widgets
    // while it is current.
    m_toRelease.erase(std::remove(m_toRelease.begin(), m_toRelease.end(), m_current), m_toRelease.end());
    // Runs last, with the new screen already current, so a ChangeScreen made from within OnEnter
    // leaves from the right page.
    m_current->OnEnter();
    return true;
}

bool CGameStateMenu::IsCurrentScreen(const std::string& name) {
    if (!m_built || !m_current) return false;
    return m_current->GetName() == name;
}

GameMenu::IScreen* CGameStateMenu::GetScreen(const std::string& name) {
    auto it = m_screens.find(name);
    return it == m_screens.end() ? nullptr : it->second;
}

// Runs OnEnter on the video settings pages without making them current; names that have no screen
// are skipped.
void CGameStateMenu::EnterVideoPages() {
    for (const char* name : kVideoSettingsScreens) {
        if (GameMenu::IScreen* screen = GetScreen(name)) screen->OnEnter();
    }
}

void CGameStateMenu::ReleaseScreens() {
    if (!m_built) return;
    DeleteScreens();
    m_built = false;
}

// The current screen is only marked, as it is still in use: ChangeScreen queues it when the player
// leaves it, and the following update releases it. Other network screens are released at once, if
// their active flag is set.
void CGameStateMenu::ReleaseLobbyScreens() {
    for (const char* name : kNetworkScreens) {
        GameMenu::IScreen* screen = GetScreen(name);
        if (!screen) continue;
        if (screen == m_current) {
            screen->SetReleasePending();
        } else if (screen->IsActiveFlag()) {
            screen->Release();
        }
    }
}

// Without a current screen the key counts as not handled.
bool CGameStateMenu::OnKeyPressed(const char* text) { return m_current ? m_current->OnKeyPressed(text) : false; }

bool CGameStateMenu::OnChar(const char* text) { return m_current ? m_current->OnChar(text) : false; }
