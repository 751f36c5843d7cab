// Factories of the confirmation window, titles, element boxes and framed boxes.
#include "Menus/Framework/Screen.h"

namespace GameMenu {

CMenuConfirmationWindow* IScreen::AddConfirmationWindow(TRefPtr<CTexture>, TRefPtr<CTexture>,
                                                        const std::vector<CMenuButton*>&, const std::string&) {
    return nullptr;
}
CMenuTitle* IScreen::AddTitle(const TextureList&, int, float, float, float, float, int) { return nullptr; }
CMenuTitle* IScreen::AddTitleAtCursor(const TextureList&, int, float, float, int) { return nullptr; }
CMenuTitle* IScreen::AddWindowTitle(const TextureList&, int, float, float, int) { return nullptr; }
CMenuElementBox* IScreen::AddPlainElementBox(Element*, Element*, float, float, int) { return nullptr; }
CMenuElementBox* IScreen::AddPlainElementBoxAtCursor(Element*, Element*, int) { return nullptr; }
CMenuElementBox* IScreen::AddElementBox(const TextureList&, Element*, Element*, float, float, int) { return nullptr; }
CMenuElementBox* IScreen::AddElementBoxAtCursor(const TextureList&, Element*, Element*, int) { return nullptr; }
CMenuBox* IScreen::AddMenuBox(const TextureList&, CMenuTitle*, float, float, float, float) { return nullptr; }
CMenuScrolledElementBox* IScreen::AddScrolledElementBox(const TextureList&, CMenuBox*, float, float) {
    return nullptr;
}

}  // namespace GameMenu
