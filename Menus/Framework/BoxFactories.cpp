// Factories of the confirmation window, titles, element boxes and framed boxes.
#include "Menus/Framework/MenuBox.h"
#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Framework/MenuElementBox.h"
#include "Menus/Framework/MenuTitle.h"
#include "Menus/Framework/Screen.h"

namespace GameMenu {

namespace {

// A texture of a group, null past its end (a short group gives a picture-less piece, not a crash).
TRefPtr<CTexture> At(const TextureList& textures, std::size_t i) {
    return i < textures.size() ? textures[i] : TRefPtr<CTexture>();
}

// A window title's size.
constexpr float kWindowTitleWidth = 0.1953125f;
// On a 1024 x 768 screen the window title is 200 x 32 pixels: 0.1953125 · 1024 = 200 and
// 0.041666668 · 768 = 32.
constexpr float kWindowTitleHeight = 0.041666668f;

}  // namespace

// Both texture references are moved on into the window, so the parameters are empty after this
// call; the buttons are handed over as plain pointers.
CMenuConfirmationWindow* IScreen::AddConfirmationWindow(TRefPtr<CTexture> window, TRefPtr<CTexture> backdrop,
                                                        const std::vector<CMenuButton*>& buttons,
                                                        const std::string& message) {
    return AddElement(new CMenuConfirmationWindow(std::move(window), std::move(backdrop), buttons, message));
}

CMenuTitle* IScreen::AddTitle(const TextureList& three, int textId, float x, float y, float width, float height,
                              int toolTipId) {
    return AddElement(
        new CMenuTitle(At(three, 0), At(three, 1), At(three, 2), MenuText(textId), x, y, width, height, toolTipId));
}

// Reads the layout position but does not call NextRow, unlike the element boxes placed at the
// cursor, so moving on below the title is left to the caller.
CMenuTitle* IScreen::AddTitleAtCursor(const TextureList& three, int textId, float width, float height,
                                      int toolTipId) {
    return AddTitle(three, textId, m_layoutX, m_layoutY, width, height, toolTipId);
}

CMenuTitle* IScreen::AddWindowTitle(const TextureList& three, int textId, float x, float y, int toolTipId) {
    return AddElement(new CMenuTitle(At(three, 0), At(three, 1), At(three, 2), MenuText(textId), x, y,
                                     kWindowTitleWidth, kWindowTitleHeight, toolTipId));
}

// Takes no pictures and, unlike AddElementBox, does not call RemoveElement on first and second.
CMenuElementBox* IScreen::AddPlainElementBox(Element* first, Element* second, float x, float y, int arrangement) {
    return AddElement(
        new CMenuElementBox(first, second, x, y, arrangement, CMenuElementBox::kWidth, CMenuElementBox::kHeight));
}

CMenuElementBox* IScreen::AddPlainElementBoxAtCursor(Element* first, Element* second, int arrangement) {
    // The position has to be read before NextRow changes it; swapping the two steps would put the
    // box one row too far.
    CMenuElementBox* box = AddPlainElementBox(first, second, m_layoutX, m_layoutY, arrangement);
    NextRow();
    return box;
}

// The box is built with both elements first and only then are they taken out of the screen, so
// from here on they are reached through the box. Left in the screen as well, they would be handled
// twice.
CMenuElementBox* IScreen::AddElementBox(const TextureList& nine, Element* first, Element* second, float x, float y,
                                        int arrangement) {
    CMenuElementBox* box = AddElement(new CMenuElementBox(nine, first, second, x, y, arrangement,
                                                          CMenuElementBox::kWidth, CMenuElementBox::kHeight));
    // The frame is drawn first and the framed elements over it; they get the mouse before it.
    RemoveElement(first);
    RemoveElement(second);
    return box;
}

CMenuElementBox* IScreen::AddElementBoxAtCursor(const TextureList& nine, Element* first, Element* second,
                                                int arrangement) {
    CMenuElementBox* box = AddElementBox(nine, first, second, m_layoutX, m_layoutY, arrangement);
    // AddElementBox leaves the layout position alone, so the row is taken here, once.
    NextRow();
    return box;
}

// Height comes before width, and both are floats, so a swapped call still compiles. With a caption
// the box moves the caption to (x, y) and takes the frame's width from it; width then has no
// effect on the frame.
CMenuBox* IScreen::AddMenuBox(const TextureList& nine, CMenuTitle* caption, float x, float y, float height,
                              float width) {
    return AddElement(new CMenuBox(nine, caption, x, y, height, width));
}

CMenuScrolledElementBox* IScreen::AddScrolledElementBox(const TextureList& eight, CMenuBox* frame, float x,
                                                         float y) {
    return AddElement(new CMenuScrolledElementBox(eight, frame, x, y));
}

}  // namespace GameMenu
