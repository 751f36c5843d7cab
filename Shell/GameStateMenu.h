// The front end's game state: owns the menu screens by name and shows one at a time.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Render/Camera.h"
#include "Menus/Framework/Screen.h"
#include "Shell/GameStateManager.h"

class CGameStateMenu : public IGameState, public GameMenu::IScreenManager {
public:
    using ScreenFactory = std::function<void(CGameStateMenu&)>;

    static CGameStateMenu* GetInstancePtr();
    static void DeleteInstance();
    ~CGameStateMenu() override;

    void OnEnter() override;
    void Update() override;
    void OnExit() override;

    bool ChangeScreen(const std::string& name) override;
    bool IsCurrentScreen(const std::string& name) override;
    GameMenu::IScreen* GetScreen(const std::string& name) override;
    void EnterVideoPages() override;
    void ReleaseScreens() override;
    void UpdateCurrentScreen() override;
    void ReleaseLobbyScreens() override;

    // Registers a screen under its own name; a second screen of the same name is not added
    // (and is deleted). Used by the screen factory.
    bool AddScreen(GameMenu::IScreen* screen);
    // The front end's screen set; the default (also after null) builds the 51 screens.
    static void SetScreenFactory(ScreenFactory factory);

    GameMenu::IScreen* GetCurrentScreen() const { return m_current; }
    bool IsBuilt() const { return m_built; }
    // The flat camera of the front end while the screens exist, and the scene camera it replaced.
    CFlatCamera* GetMenuCamera() const { return m_menuCamera.get(); }
    C_Camera* GetPreviousCamera() const { return m_previousCamera; }
    bool OnKeyPressed(const char* text);
    bool OnChar(const char* text);
    // The shell's services the menus call (control tick, click sound, quit, control reset).
    static void InstallMenuHooks();

private:
    void CreateScreens();
    void DeleteScreens();

    std::map<std::string, GameMenu::IScreen*> m_screens;
    GameMenu::IScreen* m_current = nullptr;
    // Screens left with their release flag up, released at the start of the next frame; entering
    // one again before that takes it off the list.
    std::vector<GameMenu::IScreen*> m_toRelease;
    std::unique_ptr<CFlatCamera> m_menuCamera;
    C_Camera* m_previousCamera = nullptr;
    bool m_built = false;
};
