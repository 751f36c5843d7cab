/*
 * Draws a screen that has nothing but its name and a key hint, and lets the arrow keys step
 * through the table of screen names.
 */
#include "Menus/NamedScreen.h"

#include <cstring>

#include "Menus/Screens.h"

namespace GameMenu {

namespace {

constexpr unsigned char kKeyLeft = 0x25;
constexpr unsigned char kKeyRight = 0x27;

// The screen before or after this one in the creation order, wrapping round.
const char* NeighbourScreen(const std::string& name, int step) {
    // A name not in the table counts as index 0.
    int index = 0;
    for (int i = 0; i < kMenuScreenCount; ++i)
        if (name == kMenuScreenNames[i]) index = i;
    // Adding the count keeps the left operand of % from going negative: from index 0, step -1
    // gives (0 - 1 + 51) % 51 = 50, the last screen, and from 50, step +1 gives 102 % 51 = 0.
    return kMenuScreenNames[(index + step + kMenuScreenCount) % kMenuScreenCount];
}

}  // namespace

void CNamedScreen::Draw() {
    BeginMenuFrame();
    IScreen::Draw();
    IMenuCanvas& canvas = Canvas();
    const int width = ViewportW(), height = ViewportH();
    MenuFont font = canvas.GetFont("Verdana", NameFontHeight(height), S3D::TEXTFONT_BOLD);
    // Integer arithmetic: a height of 768 gives a name of 15 and a hint of 11.
    MenuFont hintFont = canvas.GetFont("Verdana", NameFontHeight(height) * 3 / 4, 0);
    canvas.DrawTextInRect(0, 0, width, height, GetName().c_str(), 0xFFFFFFFFu, font.Get(), true);
    canvas.DrawTextInRect(0, height * 3 / 4, width, height, "Esc: main menu    Left/Right: other screens",
                          0xFFA0A0A0u, hintFont.Get(), false);
    EndMenuFrame();
}

void CNamedScreen::OnBack() { ChangeScreen("MainMenu"); }

bool CNamedScreen::OnKeyPressed(const char* key) {
    if (!key) return false;
    switch (static_cast<unsigned char>(key[0])) {
    case kKeyLeft:
        return ChangeScreen(NeighbourScreen(GetName(), -1));
    case kKeyRight:
        return ChangeScreen(NeighbourScreen(GetName(), +1));
    default:
        return IScreen::OnKeyPressed(key);
    }
}

}  // namespace GameMenu
