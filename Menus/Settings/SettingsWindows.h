// The question and message windows the settings pages share. Their answer buttons are made at the
// question's place; the window lays its row of buttons out itself.
#pragma once

#include <string>

#include "Menus/Framework/MenuButton.h"
#include "Menus/Framework/Screen.h"

namespace GameMenu {

class CMenuConfirmationWindow;

// A closed Yes/No question: Yes runs onYes, No runs onNo (the window closes itself either way).
CMenuConfirmationWindow* AddQuestionWindow(IScreen& screen, TRefPtr<CTexture> window, TRefPtr<CTexture> backdrop,
                                           TRefPtr<CTexture> yes, TRefPtr<CTexture> yesHovered,
                                           TRefPtr<CTexture> no, TRefPtr<CTexture> noHovered,
                                           const ClickAction& onYes, const std::string& text,
                                           const ClickAction& onNo = ClickAction());
// A closed message with one button (shown with the Yes pictures) that only closes it.
CMenuConfirmationWindow* AddMessageWindow(IScreen& screen, TRefPtr<CTexture> window, TRefPtr<CTexture> backdrop,
                                          TRefPtr<CTexture> button, TRefPtr<CTexture> buttonHovered,
                                          const std::string& text = std::string());

}  // namespace GameMenu
