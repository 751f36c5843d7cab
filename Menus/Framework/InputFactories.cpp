// Factories of the check boxes, drop-down lists, input boxes and key-binding boxes.
#include <algorithm>

#include "Menus/Framework/MenuActionInputBox.h"
#include "Menus/Framework/MenuCheckbox.h"
#include "Menus/Framework/MenuComboBox.h"
#include "Menus/Framework/MenuInputBox.h"
#include "Menus/Framework/Screen.h"

namespace GameMenu {

namespace {

// The default input box: 138 x 20 pixels on 1024 x 768, at most 15 characters.
constexpr float kInputWidth = 0.134765625f;
constexpr float kInputHeight = 0.026041666f;
constexpr int kInputMaxLength = 15;

// The texture group a widget needs; a short group is logged and padded with empty pictures, so a
// wrong call shows a widget without pictures instead of reading past the list.
TextureList Group(const TextureList& given, std::size_t count, const char* factory) {
    // A list that is too long is logged as well, not only a short one.
    if (given.size() != count) {
        MenuLog(factory, "%zu textures given where %zu are needed", given.size(), count);
    }
    // The copy stops at the shorter of the two lengths and resize then fills up with null
    // references. With count 4, a list of 3 gives its 3 pictures and one null, and a list of 6
    // gives its first 4. Either way the result has exactly count entries, which lets the callers
    // index it without a check.
    TextureList group(given.begin(), given.begin() + std::ptrdiff_t(std::min(given.size(), count)));
    group.resize(count);
    return group;
}

}  // namespace

// The indices t[0] to t[3] rely on Group returning exactly four entries; a widget with another
// number of pictures has to change the count and the indices together.
CMenuCheckbox* IScreen::AddCheckBox(const TextureList& four, int textId, float x, float y, int toolTipId,
                                    bool state) {
    const TextureList t = Group(four, 4, "GameMenu::IScreen::AddCheckBox");
    return AddElement(new CMenuCheckbox(t[0], t[1], t[2], t[3], MenuText(textId), x, y, toolTipId, state));
}

// Passes 0 as the tool tip id, since this form has no parameter for one.
CMenuCheckbox* IScreen::AddCheckBoxAtCursor(const TextureList& four, int textId, bool state) {
    CMenuCheckbox* box = AddCheckBox(four, textId, m_layoutX, m_layoutY, 0, state);
    NextRow();
    return box;
}

CMenuComboBox* IScreen::AddComboBoxAtCursor(const TextureList& six, const std::vector<std::string>& items,
                                            int toolTipId) {
    // AddComboBox itself takes no row, so the step to the next one is made here.
    CMenuComboBox* combo = AddComboBox(six, items, m_layoutX, m_layoutY, toolTipId);
    NextRow();
    return combo;
}

CMenuComboBox* IScreen::AddComboBox(const TextureList& six, const std::vector<std::string>& items, float x, float y,
                                    int toolTipId) {
    const TextureList t = Group(six, 6, "GameMenu::IScreen::AddComboBox");
    return AddElement(new CMenuComboBox(t[0], t[1], t[2], t[3], t[4], t[5], items, x, y, toolTipId));
}

// The box is created at the current layout position and the row is taken afterwards, so the next
// widget placed at the cursor starts from the new position.
CMenuInputBox* IScreen::AddInputBoxAtCursor(TRefPtr<CTexture> normal, TRefPtr<CTexture> active, float width,
                                            float height, int maxLength) {
    CMenuInputBox* box = AddElement(
        new CMenuInputBox(std::move(normal), std::move(active), m_layoutX, m_layoutY, width, height, maxLength));
    NextRow();
    return box;
}

// The odd one among the factories with an explicit position: the check box, combo box, integer and
// action forms leave the layout position as it was. Mixing this call with widgets placed at the
// cursor therefore shifts those that follow.
CMenuInputBox* IScreen::AddInputBox(TRefPtr<CTexture> normal, TRefPtr<CTexture> active, float x, float y) {
    CMenuInputBox* box = AddElement(
        new CMenuInputBox(std::move(normal), std::move(active), x, y, kInputWidth, kInputHeight, kInputMaxLength));
    // Although placed by the caller, the box takes a row.
    NextRow();
    return box;
}

// No NextRow here, because AddInputBoxAtCursor already makes that step; a second one would leave
// an empty row.
CMenuInputBox* IScreen::AddDefaultInputBoxAtCursor(TRefPtr<CTexture> normal, TRefPtr<CTexture> active) {
    return AddInputBoxAtCursor(std::move(normal), std::move(active), kInputWidth, kInputHeight, kInputMaxLength);
}

CMenuIntegerInputBox* IScreen::AddIntegerInputBox(TRefPtr<CTexture> normal, TRefPtr<CTexture> active, int minimum,
                                                  int maximum, float x, float y) {
    return AddElement(new CMenuIntegerInputBox(std::move(normal), std::move(active), x, y, minimum, maximum));
}

CMenuIntegerInputBox* IScreen::AddIntegerInputBoxAtCursor(TRefPtr<CTexture> normal, TRefPtr<CTexture> active,
                                                          int minimum, int maximum) {
    // Uses the explicit form, which does not move the layout position, and then takes exactly one
    // row.
    CMenuIntegerInputBox* box =
        AddIntegerInputBox(std::move(normal), std::move(active), minimum, maximum, m_layoutX, m_layoutY);
    NextRow();
    return box;
}

// The action comes before the position here but after it in the widget's constructor. An int
// converts to float silently, so arguments passed on in the wrong order would still compile.
CMenuActionInputBox* IScreen::AddActionInputBox(TRefPtr<CTexture> normal, TRefPtr<CTexture> second, int action,
                                                float x, float y) {
    return AddElement(new CMenuActionInputBox(std::move(normal), std::move(second), x, y, action));
}

CMenuActionInputBox* IScreen::AddActionInputBoxAtCursor(TRefPtr<CTexture> normal, TRefPtr<CTexture> second,
                                                        int action) {
    CMenuActionInputBox* box = AddActionInputBox(std::move(normal), std::move(second), action, m_layoutX, m_layoutY);
    NextRow();
    return box;
}

}  // namespace GameMenu
