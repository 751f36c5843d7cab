// The least form of every front-end screen until its own menus land: it knows its name, shows it
// centred on the screen,
// runs the application frame and leaves for the main menu on Esc, so the screen manager can switch
// among all of them by name.
#pragma once

#include "Menus/Screen.h"

namespace GameMenu {

class CNamedScreen : public IScreen {
public:
    CNamedScreen(IScreenManager* manager, const char* name) : m_manager(manager), m_name(name) {}

    const char* GetName() const override { return m_name; }
    void OnEnter() override;
    void Update() override;
    void Draw() override;
    void Release() override { m_resourcesLoaded = false; }
    bool OnKeyPressed(const char* text) override;
    bool OnCharacters(const char* text) override;
    bool AreResourcesLoaded() const override { return m_resourcesLoaded; }

    IScreenManager* GetManager() const { return m_manager; }

    // The shell's application frame and frame render, which the menu screens run each frame.
    static void SetFrameHooks(void (*control)(), void (*render)());
    // The name's text height for a surface height (the menus' "Verdana" size).
    static int NameFontHeight(int surfaceHeight) { return surfaceHeight * 20 / 1024; }

private:
    IScreenManager* m_manager;
    const char* m_name;
    bool m_resourcesLoaded = false;
};

}  // namespace GameMenu
