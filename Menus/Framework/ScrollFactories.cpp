// Factories of the scroll bars, text boxes and vertical bars.
#include "Menus/Framework/Screen.h"

namespace GameMenu {

CMenuScroll* IScreen::AddScroll(const TextureList&, int, float, float, TRefPtr<CTexture>, TRefPtr<CTexture>, int) {
    return nullptr;
}
CMenuScroll* IScreen::AddLabelledScroll(const TextureList&, int, float, float, TRefPtr<CTexture>, TRefPtr<CTexture>,
                                        const std::string&, float, int) {
    return nullptr;
}
CMenuScroll* IScreen::AddLabelledScrollAtCursor(const TextureList&, int, TRefPtr<CTexture>, TRefPtr<CTexture>,
                                                const std::string&, float) {
    return nullptr;
}
CMenuScroll* IScreen::AddPlainScroll(const TextureList&, int, float, float, float) { return nullptr; }
CMenuTextBox* IScreen::AddTextBox(const TextureList&, const std::string&, float, float, float, float) {
    return nullptr;
}
CMenuTextBox* IScreen::AddDefaultTextBox(const TextureList&, const std::string&, float, float) { return nullptr; }
CMenuVerticalBar* IScreen::AddVerticalBar(TRefPtr<CTexture>, float, float, float, float) { return nullptr; }

}  // namespace GameMenu
