// Giving the mouse to one widget alone (an open drop-down list, a dragged scroll bar, a modal
// window). Each returns true when the widget took the mouse this frame, then advances the clock;
// screens call them at the start of their Update and skip the rest when one returns true. The list
// widgets take their clicks on the press; screens deliver clicks on the release.
#pragma once

namespace GameMenu {

class CMenuComboBox;
class CMenuScroll;
class CMenuTextBox;
class CMenuScrolledElementBox;
class CMenuConfirmationWindow;

bool MouseToActiveElement(CMenuComboBox* combo);
bool MouseToListElement(CMenuScroll* scroll);
bool MouseToDraggableElement(CMenuTextBox* textBox);
bool MouseToScrolledElementBox(CMenuScrolledElementBox* box);
bool MouseToCheckedElement(CMenuConfirmationWindow* window);

}  // namespace GameMenu
