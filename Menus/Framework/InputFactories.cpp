// Factories of the check boxes, drop-down lists, input boxes and key-binding boxes.
#include "Menus/Framework/Screen.h"

namespace GameMenu {

CMenuCheckbox* IScreen::AddCheckBox(const TextureList&, int, float, float, int, bool) { return nullptr; }
CMenuCheckbox* IScreen::AddCheckBoxAtCursor(const TextureList&, int, bool) { return nullptr; }
CMenuComboBox* IScreen::AddComboBoxAtCursor(const TextureList&, const std::vector<std::string>&, int) {
    return nullptr;
}
CMenuComboBox* IScreen::AddComboBox(const TextureList&, const std::vector<std::string>&, float, float, int) {
    return nullptr;
}
CMenuInputBox* IScreen::AddInputBoxAtCursor(TRefPtr<CTexture>, TRefPtr<CTexture>, float, float, int) {
    return nullptr;
}
CMenuInputBox* IScreen::AddInputBox(TRefPtr<CTexture>, TRefPtr<CTexture>, float, float) { return nullptr; }
CMenuInputBox* IScreen::AddDefaultInputBoxAtCursor(TRefPtr<CTexture>, TRefPtr<CTexture>) { return nullptr; }
CMenuIntegerInputBox* IScreen::AddIntegerInputBox(TRefPtr<CTexture>, TRefPtr<CTexture>, int, int, float, float) {
    return nullptr;
}
CMenuIntegerInputBox* IScreen::AddIntegerInputBoxAtCursor(TRefPtr<CTexture>, TRefPtr<CTexture>, int, int) {
    return nullptr;
}
CMenuActionInputBox* IScreen::AddActionInputBox(TRefPtr<CTexture>, TRefPtr<CTexture>, int, float, float) {
    return nullptr;
}
CMenuActionInputBox* IScreen::AddActionInputBoxAtCursor(TRefPtr<CTexture>, TRefPtr<CTexture>, int) {
    return nullptr;
}

}  // namespace GameMenu
