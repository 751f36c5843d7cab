/*
 * Builds the common part of the screens that load and save key-binding presets, and then the
 * behaviour of each. The name box is the centre: a click in the list fills it, and the load, save
 * and delete actions read the name from it. A question or message stores a pending action before
 * its window opens, and the screen's OnConfirmYes carries that action out. Loading replaces the
 * bindings in memory and marks them as not yet applied, while saving and deleting work on the
 * stored presets and rebuild the list afterwards.
 */
#include "Menus/Settings/SettingsControlPresets.h"

#include "Menus/Framework/KeyBindings.h"
#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Framework/MenuElementBox.h"
#include "Menus/Framework/MenuInputBox.h"
#include "Menus/Framework/MenuTitle.h"
#include "Menus/Framework/MouseRouting.h"
#include "Menus/Settings/SettingsControlKeyboard.h"
#include "Menus/Settings/SettingsWindows.h"

namespace GameMenu {

namespace {

// In the order of CMenuSettingsControlPresets::Texture.
const char* const kTextureNames[] = {
    "TitIzq.dds", "TitCen.dds", "TitDch.dds",
    "VenSupIzq.dds", "VenIzq.dds", "VenInfIzq.dds", "VenSupDch.dds", "VenDch.dds", "VenInfDch.dds",
    "VenSup.dds", "VenInf.dds", "VenCent.dds",
    "scrollVertical.dds", "scrollVerticalHovered.dds", "scrollUpArrow.dds", "scrollUpArrowHovered.dds",
    "scrollDownArrow.dds", "scrollDownArrowHovered.dds", "scrollMarkerV.dds", "scrollMarkerHoveredV.dds",
    "elementBackground.dds", "elementBackgroundHovered.dds", "buttonBackground.dds", "buttonBackgroundHovered.dds",
    "backButton.dds", "backButtonHovered.dds", "confirmationWindowBackground.dds",
    "confirmationWindowScreenBackground.dds", "buttonYes.dds", "buttonYesHovered.dds", "buttonNo.dds",
    "buttonNoHovered.dds", "Alphabutton.dds",
};

constexpr float kCaptionWidth = 0.24f, kCaptionHeight = 1.0f / 24.0f;
constexpr float kFieldInset = 0.01f;
constexpr float kFieldHeight = 5.0f / 192.0f;
constexpr float kPanelButtonWidth = 0.104f, kPanelButtonHeight = 0.03f;
// One button width, 0.104, and a gap of 0.01, so Delete stands just right of the action button.
constexpr float kDeleteOffset = 0.114f;
constexpr float kEntryWidth = 0.2f, kEntryHeight = 1.0f / 48.0f;

}  // namespace

CMenuSettingsControlPresets::CMenuSettingsControlPresets(const std::string& name, IScreenManager* manager)
    : IScreen(name, manager) {}

CMenuSettingsControlPresets::~CMenuSettingsControlPresets() {
    m_nameBox = nullptr;
    m_presetList = nullptr;
    m_confirmWindow = m_failureWindow = nullptr;
    m_presetNames.clear();
    DropTextures();
}

void CMenuSettingsControlPresets::DropTextures() {
    for (TRefPtr<CTexture>& texture : m_textures) texture = nullptr;
}

// The preset names are kept here; the next Build clears them before it lists the presets again.
void CMenuSettingsControlPresets::Release() {
    DropTextures();
    m_nameBox = nullptr;
    m_presetList = nullptr;
    m_confirmWindow = m_failureWindow = nullptr;
    IScreen::Release();
}

void CMenuSettingsControlPresets::InitLayout() {
    m_rowStep = kRowStep;
    m_rowHeight = kRowStep * float(ViewportH());
    SetLayoutCursor(kListX, kListY);
}

void CMenuSettingsControlPresets::NextRow() { m_layoutY += m_rowStep; }

bool CMenuSettingsControlPresets::Build() {
    // Ties the length of the name table to the texture count, so a picture added on one side alone
    // does not compile. The order is not checked: a swapped pair would load under the wrong index.
    static_assert(sizeof(kTextureNames) / sizeof(kTextureNames[0]) == kTextureCount);
    for (int i = 0; i < kTextureCount; ++i) m_textures[i] = LoadMenuTexture(kTextureNames[i]);
    InitLayout();
    SetTitle(MenuText(TitleText()));
    // Kept because the cursor is moved for the buttons below, while the list, the panel and the
    // name box are all placed from this corner.
    const float x0 = m_layoutX, y0 = m_layoutY;
    m_listBoxHeight = kListHeight;

    // The end of a range is exclusive, hence the + 1. These lists rely on the pictures of a group
    // standing next to each other in the texture order.
    const TextureList caption(m_textures + kTitleLeft, m_textures + kTitleRight + 1);
    const TextureList frame(m_textures + kFrameTopLeft, m_textures + kFrameCentre + 1);
    const TextureList scroll(m_textures + kScrollFirst, m_textures + kScrollLast + 1);
    CMenuTitle* title = AddTitle(caption, kListCaptionText, 0.0f, 0.0f, kCaptionWidth, kCaptionHeight, 0);
    CMenuBox* box = AddMenuBox(frame, title, x0, y0, m_listBoxHeight, 0.0f);
    // Drawn over its frame.
    RemoveElement(title);
    m_presetList = AddScrolledElementBox(scroll, box, x0, y0);

    // The text box takes a single list, with the frame pictures first and the scroll pictures
    // after them.
    TextureList panel = frame;
    panel.insert(panel.end(), scroll.begin(), scroll.end());
    AddTextBox(panel, "", x0, y0 + m_listBoxHeight, kPanelWidth, kPanelHeight);
    m_nameBox = AddInputBox(m_textures[kField], m_textures[kFieldHovered], x0 + kFieldInset,
                            y0 + m_listBoxHeight + kFieldInset);

    // Below the list come the inset and 1.3 field heights: 0.01 + 1.3 x 5/192, about 0.044, which
    // leaves a small gap under the name box.
    const float buttonY = y0 + m_listBoxHeight + kFieldInset + 1.3f * kFieldHeight;
    SetLayoutCursor(x0 + kFieldInset, buttonY);
    AddTextButtonAtCursor(m_textures[kButton], m_textures[kButtonHovered], ActionText(), [this] { OnAction(); },
                          kPanelButtonWidth, kPanelButtonHeight, ActionToolTip());
    // Set again from the saved corner, so that Delete shares the row of the action button wherever
    // the cursor stands after adding that one.
    SetLayoutCursor(x0 + kFieldInset + kDeleteOffset, buttonY);
    AddTextButtonAtCursor(m_textures[kButton], m_textures[kButtonHovered], kDeleteText, [this] { OnDelete(); },
                          kPanelButtonWidth, kPanelButtonHeight, kDeleteToolTip);
    AddBackButton(m_textures[kBack], m_textures[kBackHovered], kBackText, [this] { OnBack(); });

    // One window serves all questions and messages of the screen; what its first button does
    // depends on the pending action.
    m_confirmWindow = AddQuestionWindow(*this, m_textures[kWindow], m_textures[kBackdrop], m_textures[kYes],
                                        m_textures[kYesHovered], m_textures[kNo], m_textures[kNoHovered],
                                        [this] { OnConfirmYes(); }, MenuText(kWindowText), [this] { OnConfirmNo(); });
    m_failureWindow =
        AddMessageWindow(*this, m_textures[kWindow], m_textures[kBackdrop], m_textures[kYes], m_textures[kYesHovered]);

    // A build lists what is on disk now.
    m_presetNames.clear();
    Populate();
    m_pendingAction = 0;
    return true;
}

void CMenuSettingsControlPresets::Draw() {
    BeginMenuFrame();
    IScreen::Draw();
    EndMenuFrame();
}

bool CMenuSettingsControlPresets::AnyWindowOpen() const {
    return (m_confirmWindow && m_confirmWindow->IsOpen()) || (m_failureWindow && m_failureWindow->IsOpen());
}

bool CMenuSettingsControlPresets::MouseToWindows() {
    return MouseToCheckedElement(m_failureWindow) || MouseToCheckedElement(m_confirmWindow);
}

// While a window is open, characters count as used up. The name in the box therefore stays the one
// that the question is about.
bool CMenuSettingsControlPresets::OnChar(const char* text) {
    if (AnyWindowOpen()) return true;
    return TypeIntoEditedBox(m_nameBox, text);
}

bool CMenuSettingsControlPresets::OnKeyPressed(const char* key) {
    if (AnyWindowOpen()) return true;
    // The name box comes before the common handling, so a key used for editing the name does not
    // also act on the screen.
    if (KeyIntoEditedBox(m_nameBox, key)) return true;
    return IScreen::OnKeyPressed(key);
}

void CMenuSettingsControlPresets::OnBack() { ChangeScreen(kKeyboardScreen); }

// Only adds to the names, so callers empty them first; otherwise a deleted preset would stay
// listed. The names are gathered even when there is no list element to show them.
void CMenuSettingsControlPresets::FillPresetList() {
    for (const std::string& name : KeyBindings().ListPresets()) m_presetNames.insert(name);
    if (!m_presetList) return;
    for (const std::string& name : m_presetNames) {
        auto* entry = new CMenuButton(m_textures[kEntry], m_textures[kEntry], name, 0.0f, 0.0f,
                                      [this, name] { OnPresetSelected(name); }, kEntryWidth, kEntryHeight, 0);
        entry->SetLatched();
        entry->SetTextLeftAligned();
        m_presetList->AddElement(entry);
    }
}

// Both the entries and the names have to go before the refill, or each refresh would show the
// presets once more.
void CMenuSettingsControlPresets::RefreshPresetList() {
    if (m_presetList) m_presetList->Clear();
    m_presetNames.clear();
    FillPresetList();
}

// Choosing an entry just copies its name; nothing is loaded, saved or deleted until a button is
// pressed.
void CMenuSettingsControlPresets::OnPresetSelected(const std::string& name) {
    if (m_nameBox) m_nameBox->SetText(name);
}

// The action is stored before the window opens because OnConfirmYes reads it when the button is
// pressed. With one button the window is a message, with two a question.
void CMenuSettingsControlPresets::ShowMessage(int pendingAction, int textId, int buttons) {
    m_pendingAction = pendingAction;
    if (!m_confirmWindow) return;
    RemoveElement(m_confirmWindow);
    m_confirmWindow->Open(MenuText(textId), buttons);
}

void CMenuSettingsControlPresets::ShowFailure(const char* function, int textId, const std::string& name) {
    MenuLog(function, "Preset \"%s\": %s", name.c_str(), MenuText(textId));
    // A failure cancels whatever was pending, so no action is left over from the step that failed.
    m_pendingAction = 0;
    if (!m_failureWindow) return;
    RemoveElement(m_failureWindow);
    m_failureWindow->Open(MenuText(textId), 1);
}

// Only asks; an empty name is ignored. Yes comes back through OnConfirmYes, which calls
// DeletePreset, and that reads the name from the box again.
void CMenuSettingsControlPresets::OnDelete() {
    if (!m_nameBox || m_nameBox->GetText().empty()) return;
    ShowMessage(DeleteAskedAction(), kDeleteQuestionText, 2);
}

void CMenuSettingsControlPresets::DeletePreset() {
    if (!m_nameBox) return;
    const std::string name = m_nameBox->GetText();
    // Only a listed preset is deleted: a typed path never reaches the disk.
    if (!IsListed(name)) {
        ShowMessage(DeleteDoneAction(), kNotListedText, 1);
        return;
    }
    if (!KeyBindings().DeletePreset(name)) {
        // The list is read again after a failure as well, since it may no longer match what is
        // stored.
        RefreshPresetList();
        ShowFailure("GameMenu::CMenuSettingsControlPresets::DeletePreset", kDeleteFailedText, name);
        return;
    }
    m_presetNames.erase(name);
    ShowMessage(DeleteDoneAction(), kDeletedText, 1);
    RefreshPresetList();
}

// ---- Load screen --------------------------------------------------------------------------------

CMenuSettingsControlLoadPresets::CMenuSettingsControlLoadPresets(IScreenManager* manager)
    : CMenuSettingsControlPresets("SettingsControlLoadPresets", manager) {}

bool CMenuSettingsControlLoadPresets::Build() {
    const bool built = CMenuSettingsControlPresets::Build();
    // The common Build has just listed the presets, so a refresh asked for by an earlier OnBack is
    // no longer needed.
    m_refreshOnReturn = false;
    return built;
}

// Open windows get the mouse first, then the list. A refresh waits for a frame in which neither
// takes it, so the entries are not replaced while the list is handling the mouse.
void CMenuSettingsControlLoadPresets::Update() {
    if (MouseToWindows()) return;
    if (m_presetList && MouseToScrolledElementBox(m_presetList)) return;
    if (m_refreshOnReturn) {
        RefreshPresetList();
        m_refreshOnReturn = false;
    }
    IScreen::Update();
}

void CMenuSettingsControlLoadPresets::OnBack() {
    // Presets can be added or removed on the save screen before the player returns, so the list is
    // read again then.
    m_refreshOnReturn = true;
    CMenuSettingsControlPresets::OnBack();
}

// The name must be listed before anything is read. On success the bindings in memory are already
// replaced when the message appears, whichever button is pressed.
void CMenuSettingsControlLoadPresets::OnLoad() {
    if (!m_nameBox) return;
    const std::string name = m_nameBox->GetText();
    if (name.empty()) return;
    if (!IsListed(name)) {
        ShowMessage(kBackToKeyboard, kNotListedText, 1);
        return;
    }
    // A preset that cannot be read leaves the bindings as they are.
    if (!KeyBindings().LoadPreset(name)) {
        ShowFailure("GameMenu::CMenuSettingsControlLoadPresets::OnLoad", kLoadFailedText, name);
        return;
    }
    // Not applied yet: the keyboard page offers Apply for it.
    KeyBindings().SetLoadedPreset(true);
    // Two buttons: the first returns to the keyboard page through the pending action.
    ShowMessage(kBackToKeyboard, kLoadedText, 2);
}

void CMenuSettingsControlLoadPresets::OnConfirmYes() {
    switch (m_pendingAction) {
        case kBackToKeyboard: ChangeScreen(kKeyboardScreen); break;
        case kDeleteNamed: DeletePreset(); break;
        default: break;
    }
}

// ---- Save screen --------------------------------------------------------------------------------

CMenuSettingsControlSavePresets::CMenuSettingsControlSavePresets(IScreenManager* manager)
    : CMenuSettingsControlPresets("SettingsControlSavePresets", manager) {}

// Needs no refresh on return like the load screen's: saving and deleting here rebuild the list
// themselves.
void CMenuSettingsControlSavePresets::Update() {
    if (MouseToWindows()) return;
    if (m_presetList && MouseToScrolledElementBox(m_presetList)) return;
    IScreen::Update();
}

// An empty name is ignored, an invalid one is refused before any write, a new one is saved at
// once, and a listed one is saved only after the player agrees to overwrite it.
void CMenuSettingsControlSavePresets::OnSave() {
    if (!m_nameBox) return;
    const std::string name = m_nameBox->GetText();
    if (name.empty()) return;
    if (!KeyBindings().IsValidPresetName(name)) {
        ShowFailure("GameMenu::CMenuSettingsControlSavePresets::OnSave", kBadNameText, name);
        return;
    }
    if (!IsListed(name)) {
        SavePreset();
        return;
    }
    ShowMessage(kSaveNamed, kOverwriteText, 2);
}

// Reached directly for a new name, or from OnConfirmYes for an existing one. The box is read
// again, which gives the same name because an open window blocks typing.
void CMenuSettingsControlSavePresets::SavePreset() {
    if (!m_nameBox) return;
    const std::string name = m_nameBox->GetText();
    const bool saved = KeyBindings().SavePreset(name);
    // Done before the result is looked at, so the list behind either window shows what is stored
    // now.
    RefreshPresetList();
    if (!saved) {
        ShowFailure("GameMenu::CMenuSettingsControlSavePresets::SavePreset", kSaveFailedText, name);
        return;
    }
    ShowMessage(kBackToKeyboard, kSavedText, 1);
}

// A step can set the next one. For a listed name, the first Yes finds kSaveNamed and saves;
// SavePreset then leaves kBackToKeyboard pending, so the button of the success message goes to the
// keyboard page.
void CMenuSettingsControlSavePresets::OnConfirmYes() {
    switch (m_pendingAction) {
        case kSaveNamed: SavePreset(); break;
        case kBackToKeyboard: ChangeScreen(kKeyboardScreen); break;
        case kDeleteNamed: DeletePreset(); break;
        default: break;
    }
}

}  // namespace GameMenu
