/*
 * Edits the program's key-binding list through capture boxes. A key press goes through
 * OnKeyPressed to the box that is capturing and is committed at once; a character that follows
 * goes through OnChar to the box still waiting for it. SaveBindings is the one path here that
 * writes the list, reached from Apply and from the way to the save screen, while Back reloads the
 * last written list. One question window serves several purposes, so its first button gets its
 * callback again before each opening.
 */
#include "Menus/Settings/SettingsControlKeyboard.h"

#include "Menus/Framework/KeyBindings.h"
#include "Menus/Framework/MenuActionInputBox.h"
#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Framework/MenuElementBox.h"
#include "Menus/Framework/MenuTitle.h"
#include "Menus/Framework/MouseRouting.h"
#include "Menus/Settings/SettingsWindows.h"

namespace GameMenu {

CMenuSettingsControlKeyboard::CMenuSettingsControlKeyboard(IScreenManager* manager)
    : CMenuSettingsControl(kKeyboardScreen, manager) {}

CMenuSettingsControlKeyboard::~CMenuSettingsControlKeyboard() {
    Release();
    DropTextures();
}

// The window picture cleared here is this page's own member, which hides the frame's member of the
// same name.
void CMenuSettingsControlKeyboard::DropTextures() {
    for (TRefPtr<CTexture>* texture :
         {&m_titleLeft, &m_titleCentre, &m_titleRight, &m_boxTexture, &m_boxHoveredTexture, &m_windowTexture,
          &m_windowBackdropTexture, &m_yesTexture, &m_yesHoveredTexture, &m_noTexture, &m_noHoveredTexture})
        *texture = nullptr;
}

// Update and the key handlers walk the box list, so it must be empty once the common release has
// deleted the boxes.
void CMenuSettingsControlKeyboard::Release() {
    DropTextures();
    // The boxes and windows are elements: the common release deletes them.
    m_bindingBoxes.clear();
    m_bindingBoxes.shrink_to_fit();
    m_confirmWindow = nullptr;
    m_failureWindow = nullptr;
    m_defaultsButton = nullptr;
    CMenuSettingsControl::Release();
}

// The step is a fraction of the screen height and the row height is the same in pixels: on a
// viewport 768 high, 0.0338542 gives about 26.
void CMenuSettingsControlKeyboard::InitLayout() {
    m_rowStep = kRowStep;
    m_rowHeight = kRowStep * float(ViewportH());
    SetLayoutCursor(kColumnX, kFirstRowY);
}

// Nine steps from the first row at 0.28 bring the cursor to about 0.585, where the tenth row
// stands.
void CMenuSettingsControlKeyboard::NextRow() { m_layoutY += m_rowStep; }

bool CMenuSettingsControlKeyboard::Build() {
    CMenuSettingsControl::Build();
    m_titleLeft = LoadMenuTexture("TitIzq.dds");
    m_titleCentre = LoadMenuTexture("TitCen.dds");
    m_titleRight = LoadMenuTexture("TitDch.dds");
    m_boxTexture = LoadMenuTexture("elementBackground.dds");
    m_boxHoveredTexture = LoadMenuTexture("elementBackgroundHovered.dds");
    m_windowTexture = LoadMenuTexture("confirmationWindowBackground.dds");
    m_windowBackdropTexture = LoadMenuTexture("confirmationWindowScreenBackground.dds");
    m_yesTexture = LoadMenuTexture("buttonYes.dds");
    m_yesHoveredTexture = LoadMenuTexture("buttonYesHovered.dds");
    m_noTexture = LoadMenuTexture("buttonNo.dds");
    m_noHoveredTexture = LoadMenuTexture("buttonNoHovered.dds");

    InitLayout();
    // The two tables are parallel: row 8, for example, pairs label 11881 with action 20. An entry
    // added to one needs its partner at the same index in the other.
    for (int row = 0; row < kRowCount; ++row) AddBindingRow(kRowLabels[row], kRowActions[row]);
    if (m_keyboardTab) m_keyboardTab->Disable();
    AddPresetButtons();
    Populate();
    ClearFocus();

    m_confirmWindow = AddQuestionWindow(*this, m_windowTexture, m_windowBackdropTexture, m_yesTexture,
                                        m_yesHoveredTexture, m_noTexture, m_noHoveredTexture,
                                        [this] { OnSavePresetConfirmed(); }, MenuText(kApplyFirstText),
                                        [this] { OnConfirmNo(); });
    m_failureWindow = AddMessageWindow(*this, m_windowTexture, m_windowBackdropTexture, m_yesTexture,
                                       m_yesHoveredTexture);
    // Release leaves these flags alone, so Build resets them; otherwise a failed write or a
    // skipped character of an earlier visit would carry over to this one.
    m_refreshBoxes = false;
    m_ignoreNextChar = false;
    m_writeFailed = false;
    SetReleasePending();
    return true;
}

void CMenuSettingsControlKeyboard::AddBindingRow(int labelTextId, int action) {
    CMenuTitle* label = AddWindowTitle({m_titleLeft, m_titleCentre, m_titleRight}, labelTextId, 0.0f, 0.0f,
                                       kRowToolTip);
    CMenuActionInputBox* box = AddActionInputBox(m_boxTexture, m_boxHoveredTexture, action, 0.0f, 0.0f);
    AddPlainElementBoxAtCursor(label, box, CMenuElementBox::kFieldBeside);
    m_bindingBoxes.push_back(box);
}

void CMenuSettingsControlKeyboard::AddPresetButtons() {
    SetLayoutCursor(kPresetColumnX, kPresetFirstY);
    m_defaultsButton = AddTextButtonAtCursor(m_buttonTexture, m_buttonHoveredTexture, kDefaultsText,
                                             [this] { OnDefaults(); }, kPresetButtonWidth, kPresetButtonHeight,
                                             kDefaultsToolTip);
    AddTextButtonAtCursor(m_buttonTexture, m_buttonHoveredTexture, kSavePresetText, [this] { OnSavePreset(); },
                          kPresetButtonWidth, kPresetButtonHeight, kSavePresetToolTip);
    AddTextButtonAtCursor(m_buttonTexture, m_buttonHoveredTexture, kLoadPresetText, [this] { OnLoadPreset(); },
                          kPresetButtonWidth, kPresetButtonHeight, kLoadPresetToolTip);
}

bool CMenuSettingsControlKeyboard::AnyWindowOpen() const {
    return (m_confirmWindow && m_confirmWindow->IsOpen()) || (m_failureWindow && m_failureWindow->IsOpen());
}

void CMenuSettingsControlKeyboard::Update() {
    // OnLoadPreset asks for this before it leaves for the load screen, where the list can change
    // without the boxes.
    if (m_refreshBoxes) {
        for (CMenuActionInputBox* box : m_bindingBoxes) box->RefreshFromList();
        m_refreshBoxes = false;
    }
    // An open window takes the mouse alone.
    if (MouseToCheckedElement(m_failureWindow) || MouseToCheckedElement(m_confirmWindow)) return;
    CMenuSettingsControl::Update();
}

// Returns true when the key is used up. The first capturing box gets the key; without one, the
// common screen handling does.
bool CMenuSettingsControlKeyboard::OnKeyPressed(const char* key) {
    if (!key) return false;
    // Keys do not reach the page behind an open window (Escape would leave it).
    if (AnyWindowOpen()) return true;
    // A new key press ends any wait for the character of an earlier one.
    for (CMenuActionInputBox* box : m_bindingBoxes) box->StopWaitingForChar();
    for (CMenuActionInputBox* box : m_bindingBoxes) {
        if (!box->IsCapturing()) continue;
        if (box->CaptureKey(key)) {
            // A modifier alone keeps the box capturing.
            if (box->IsCapturing()) return true;
            // The binding is complete with its key: keys that type no character would otherwise
            // never reach the list. A character that follows only changes what the binding shows.
            box->CommitBinding();
            // Read back after the commit, since the stored key and modifier together decide
            // whether a character is still to come. Without one, the box would go on waiting and
            // could take the character of something else.
            const KeyBinding taken = box->GetInput();
            if (!CMenuActionInputBox::KeyTypesCharacter(taken.key, taken.modifier)) box->StopWaitingForChar();
            return true;
        }
        // Another action holds that key with that modifier: the box keeps its binding.
        m_ignoreNextChar = true;
        if (m_confirmWindow) {
            // Build and OnSavePreset give this button the save callback. Left in place, closing
            // this message would write the bindings and change the screen.
            m_confirmWindow->SetButtonCallback(0, [this] { OnConfirmNo(); });
            RemoveElement(m_confirmWindow);
            m_confirmWindow->Open(MenuText(kKeyTakenText), 1);
        }
        // The refused key is used up by the message (a refused Escape must not leave the page).
        return true;
    }
    return IScreen::OnKeyPressed(key);
}

bool CMenuSettingsControlKeyboard::OnChar(const char* text) {
    if (m_ignoreNextChar) {
        m_ignoreNextChar = false;
        return false;
    }
    // OnKeyPressed ends older waits, so the box found here belongs to the latest key press. When
    // it refuses the character, no further box is asked.
    for (CMenuActionInputBox* box : m_bindingBoxes) {
        if (!box->IsWaitingForChar()) continue;
        if (box->CaptureChar(text)) {
            box->CommitBinding();
            return true;
        }
        return false;
    }
    return false;
}

// A preset loaded from the load screen counts as a change although no box on this page was
// touched, because the list then differs from the last written one.
bool CMenuSettingsControlKeyboard::HasActiveElement() {
    return m_writeFailed || KeyBindings().HasLoadedPreset() || IScreen::HasActiveElement();
}

// The result tells the caller whether it may go on: OnSavePresetConfirmed leaves the page only on
// true.
bool CMenuSettingsControlKeyboard::SaveBindings() {
    if (!KeyBindings().SaveLastPreset()) {
        MenuLog("GameMenu::CMenuSettingsControlKeyboard::ApplyChanges", "The key bindings could not be saved");
        m_writeFailed = true;
        if (m_failureWindow) {
            RemoveElement(m_failureWindow);
            m_failureWindow->Open(MenuText(kWriteFailedText), 1);
        }
        return false;
    }
    // The sources that HasActiveElement looks at are cleared together; one left set would make the
    // page count as changed and enable Apply again. The focus is cleared by screen name because
    // Apply can also be pressed on another control page.
    m_writeFailed = false;
    KeyBindings().SetLoadedPreset(false);
    ClearScreenFocus(kKeyboardScreen);
    if (m_applyButton) m_applyButton->ResetState();
    return true;
}

void CMenuSettingsControlKeyboard::ApplyChanges() { SaveBindings(); }

void CMenuSettingsControlKeyboard::OnBack() {
    // Unapplied changes are dropped: the list becomes the last applied one (or the defaults).
    KeyBindings().LoadLastPreset();
    // The flag belongs to the binding list and outlives this page. Left set, the next visit would
    // offer Apply for a preset that has just been dropped.
    KeyBindings().SetLoadedPreset(false);
    ChangeScreen("Settings");
}

// Changes the list in memory but no file, so Back can still undo it. The boxes do not follow the
// list by themselves and are refreshed here.
void CMenuSettingsControlKeyboard::OnDefaults() {
    KeyBindings().SetDefaults();
    for (CMenuActionInputBox* box : m_bindingBoxes) box->RefreshFromList();
}

// An enabled Apply means changes are pending, so the player is asked first. Yes writes them and
// goes on to the save screen; No does nothing and the page stays.
void CMenuSettingsControlKeyboard::OnSavePreset() {
    if (m_applyButton && m_applyButton->IsEnabled() && m_confirmWindow) {
        // A refused key may have left the empty callback on this button, and Yes would then do
        // nothing.
        m_confirmWindow->SetButtonCallback(0, [this] { OnSavePresetConfirmed(); });
        RemoveElement(m_confirmWindow);
        m_confirmWindow->Open(MenuText(kApplyFirstText), 2);
        return;
    }
    OnSavePresetConfirmed();
}

void CMenuSettingsControlKeyboard::OnSavePresetConfirmed() {
    // The preset saved there is the list as just applied; a failed write stays here to be seen.
    if (!SaveBindings()) return;
    ChangeScreen(kSaveScreen);
}

// Nothing is applied or asked here: pending changes stay in the list while the load screen is
// open.
void CMenuSettingsControlKeyboard::OnLoadPreset() {
    m_refreshBoxes = true;
    ChangeScreen(kLoadScreen);
}

}  // namespace GameMenu
