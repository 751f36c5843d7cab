// The least form of a front-end screen whose own page has not landed: it knows its name, shows it
// centred over the menus' background, and goes back to the main menu on Escape; the arrow keys
// walk the other screens so that every one can be reached.
#pragma once

#include "Menus/Framework/Screen.h"

namespace GameMenu {

class CNamedScreen : public IScreen {
public:
    CNamedScreen(IScreenManager* manager, const char* name) : IScreen(name, manager) {}

    bool Build() override { return true; }
    void Draw() override;
    bool OnKeyPressed(const char* key) override;
    void OnBack() override;

    // The name's text height for a surface height (the menus' "Verdana" size).
    static int NameFontHeight(int surfaceHeight) { return surfaceHeight * 20 / 1024; }
};

}  // namespace GameMenu
