/*
 * Builds the answer buttons for two kinds of window and passes them, with the pictures and text,
 * to the screen, which creates the window. Both functions go through Answer, so their buttons
 * share one size and one rule for a missing action.
 */
#include "Menus/Settings/SettingsWindows.h"

#include <utility>
#include <vector>

#include "Menus/Framework/MenuConfirmationWindow.h"

namespace GameMenu {

namespace {

constexpr float kAnswerX = 0.4f, kYesY = 0.4f, kNoY = 0.43f + 1.0f / 24.0f;
constexpr float kAnswerWidth = 0.0439453f, kAnswerHeight = 0.0585938f;

// An empty click action is replaced by one that does nothing, so the button gets something
// callable. AddMessageWindow and the default onNo depend on this.
CMenuButton* Answer(TRefPtr<CTexture> normal, TRefPtr<CTexture> hovered, float y, const ClickAction& click) {
    return new CMenuButton(std::move(normal), std::move(hovered), "", kAnswerX, y, click ? click : ClickAction([] {}),
                           kAnswerWidth, kAnswerHeight, 0);
}

}  // namespace

CMenuConfirmationWindow* AddQuestionWindow(IScreen& screen, TRefPtr<CTexture> window, TRefPtr<CTexture> backdrop,
                                           TRefPtr<CTexture> yes, TRefPtr<CTexture> yesHovered,
                                           TRefPtr<CTexture> no, TRefPtr<CTexture> noHovered,
                                           const ClickAction& onYes, const std::string& text,
                                           const ClickAction& onNo) {
    // Yes goes first in the list. The vector is only a local carrier: the buttons are allocated
    // with new and are not freed when it goes out of scope.
    std::vector<CMenuButton*> answers = {Answer(std::move(yes), std::move(yesHovered), kYesY, onYes),
                                         Answer(std::move(no), std::move(noHovered), kNoY, onNo)};
    return screen.AddConfirmationWindow(std::move(window), std::move(backdrop), answers, text);
}

CMenuConfirmationWindow* AddMessageWindow(IScreen& screen, TRefPtr<CTexture> window, TRefPtr<CTexture> backdrop,
                                          TRefPtr<CTexture> button, TRefPtr<CTexture> buttonHovered,
                                          const std::string& text) {
    std::vector<CMenuButton*> ok = {Answer(std::move(button), std::move(buttonHovered), kYesY, ClickAction())};
    return screen.AddConfirmationWindow(std::move(window), std::move(backdrop), ok, text);
}

}  // namespace GameMenu
