/*
 * Provides what the control settings pages share: a set of pictures addressed by slot numbers from
 * 1, and a screen frame with page tabs, a back button and one Apply button. The pages are separate
 * screens, so the frame reaches them by name: Apply has the mouse and keyboard pages store their
 * changes, clears their focus and then looks at their write flags. UpdateApplyState asks the same
 * two pages each time it runs, which ties the button to changes on either page, whichever one is
 * on view.
 */
#include "Menus/Settings/SettingsControl.h"

#include "Menus/Framework/MenuButton.h"
#include "Menus/Framework/MenuConfirmationWindow.h"
#include "Menus/Framework/MenuServices.h"
#include "Menus/Framework/MouseRouting.h"
#include "Menus/Settings/SettingsWindows.h"
#include "Services/GameTimer.h"

namespace GameMenu {

namespace {

// Entry 0 belongs to slot 1. The order must match the slot constants of CControlPageTextures,
// because FileName finds a name by position alone.
constexpr const char* kControlPageTextureNames[CControlPageTextures::kCount] = {
    "buttonBackground.dds",
    "buttonBackgroundHovered.dds",
    "backButton.dds",
    "backButtonHovered.dds",
    "elementBackgroundMarco.dds",
    "elementBackgroundMarcoHovered.dds",
    "elementBackground.dds",
    "elementBackgroundHovered.dds",
    "comboboxDownArrow.dds",
    "comboboxDownArrowHovered.dds",
    "checkboxEnabled.dds",
    "checkboxEnabledHovered.dds",
    "checkboxDisabled.dds",
    "checkboxDisabledHovered.dds",
    "TitIzq.dds",
    "TitCen.dds",
    "TitDch.dds",
    "VenSupIzq.dds",
    "VenIzq.dds",
    "VenInfIzq.dds",
    "VenSupDch.dds",
    "VenDch.dds",
    "VenInfDch.dds",
    "VenSup.dds",
    "VenInf.dds",
    "VenCent.dds",
    "scrollHorizontal.dds",
    "scrollHorizontalHovered.dds",
    "scrollLeftArrow.dds",
    "scrollLeftArrowHovered.dds",
    "scrollRightArrow.dds",
    "scrollRightArrowHovered.dds",
    "scrollMarkerH.dds",
    "scrollMarkerHoveredH.dds",
    "scrollValuesHb.dds",
    "scrollValuesHbHovered.dds",
};

}  // namespace

// ---- The control pages' picture set ---------------------------------------------------------------

const char* CControlPageTextures::FileName(int slot) {
    // Slots count from 1, so slot 1 reads entry 0; slot 0 and slot kCount + 1 give an empty name
    // instead of reading outside the table.
    return slot >= 1 && slot <= kCount ? kControlPageTextureNames[slot - 1] : "";
}

void CControlPageTextures::Load() {
    for (int slot = 1; slot <= kCount; ++slot) m_textures[std::size_t(slot - 1)] = LoadMenuTexture(FileName(slot));
}

void CControlPageTextures::Drop() {
    for (auto& texture : m_textures) texture = nullptr;
}

// Slots outside 1 to kCount are left out, so the list can be shorter than count: Range(0, 3) holds
// slots 1 and 2. A caller that needs a fixed number of pictures must ask for a range that lies
// inside the set.
TextureList CControlPageTextures::Range(int first, int count) const {
    TextureList list;
    for (int slot = first; slot < first + count && slot <= kCount; ++slot)
        if (slot >= 1) list.push_back(At(slot));
    return list;
}

// Goes by state first and hover second, with disabled ahead of enabled. The file table pairs each
// state with its hovered picture and starts with enabled, so a plain Range would give the wrong
// order.
TextureList CControlPageTextures::CheckBox() const {
    return {At(kCheckDisabled), At(kCheckEnabled), At(kCheckDisabledHovered), At(kCheckEnabledHovered)};
}

// ---- The frame ------------------------------------------------------------------------------------

CMenuSettingsControl::CMenuSettingsControl(const std::string& name, IScreenManager* manager)
    : IScreen(name, manager) {}

CMenuSettingsControl::~CMenuSettingsControl() { DropTextures(); }

void CMenuSettingsControl::DropTextures() {
    m_buttonTexture = nullptr;
    m_buttonHoveredTexture = nullptr;
    m_backTexture = nullptr;
    m_backHoveredTexture = nullptr;
    m_applyTexture = nullptr;
    m_applyHoveredTexture = nullptr;
    m_barTexture = nullptr;
    m_windowTexture = nullptr;
    m_backdropTexture = nullptr;
    m_okTexture = nullptr;
    m_okHoveredTexture = nullptr;
}

// Clears the element pointers, since the base class is about to release the elements behind them.
// With m_failureWindow null, ShowWriteFailure makes a new window after the next Build, and
// clearing m_writeFailed keeps an old failure from marking the rebuilt page as changed.
void CMenuSettingsControl::Release() {
    DropTextures();
    m_applyButton = m_mouseTab = m_keyboardTab = m_cameraTab = nullptr;
    m_failureWindow = nullptr;
    m_writeFailed = false;
    IScreen::Release();
}

void CMenuSettingsControl::InitLayout() {
    // The height is in pixels and the step is a fraction of the view: at a height of 1080 a row is
    // 54 pixels and the step stays 0.05.
    m_rowHeight = 0.05f * float(ViewportH());
    m_rowStep = 0.05f;
    SetLayoutCursor(0.024f, 0.28f);
}

bool CMenuSettingsControl::Build() {
    InitGameTimer();
    SetTimeContext(TIME_CONTEXT_MENUS);
    m_buttonTexture = LoadMenuTexture("buttonBackground.dds");
    m_buttonHoveredTexture = LoadMenuTexture("buttonBackgroundHovered.dds");
    m_backTexture = LoadMenuTexture("backButton.dds");
    m_backHoveredTexture = LoadMenuTexture("backButtonHovered.dds");
    m_applyTexture = LoadMenuTexture("Applybutton.dds");
    m_applyHoveredTexture = LoadMenuTexture("ApplybuttonHovered.dds");
    m_barTexture = LoadMenuTexture("scrollVertical.dds");
    m_windowTexture = LoadMenuTexture("confirmationWindowBackground.dds");
    m_backdropTexture = LoadMenuTexture("confirmationWindowScreenBackground.dds");
    m_okTexture = LoadMenuTexture("buttonYes.dds");
    m_okHoveredTexture = LoadMenuTexture("buttonYesHovered.dds");
    // The qualified name bypasses virtual dispatch: the tabs are placed from the frame's own
    // cursor even when a derived page overrides InitLayout.
    CMenuSettingsControl::InitLayout();
    AddPageTabs();
    AddVerticalBar(m_barTexture, 0.16f, 0.27f, 0.015625f, 0.48f);
    SetTitle(MenuText(kTitleTextId));
    AddBackButton(m_backTexture, m_backHoveredTexture, kBackTextId, [this] { OnBack(); });
    // Left enabled; the first frame's update settles it.
    m_applyButton = AddApplyButton(m_applyTexture, m_applyHoveredTexture, [this] { Apply(); });
    return true;
}

void CMenuSettingsControl::AddPageTabs() {
    // Each lands one row (the page's NextRow) below the one before.
    const auto tab = [this](int textId, int toolTipId, const char* screen) {
        // The inner lambda copies the pointer and not the text, so the screen name passed in must
        // live as long as the button.
        CMenuButton* button = AddTextButtonAtCursor(m_buttonTexture, m_buttonHoveredTexture, textId,
                                                    [this, screen] { ChangeScreen(screen); }, 0.12f, 0.03f,
                                                    toolTipId);
        return button;
    };
    m_mouseTab = tab(kMouseTabTextId, kMouseTabToolTipId, kMouseScreen);
    m_keyboardTab = tab(kKeyboardTabTextId, kKeyboardTabToolTipId, kKeyboardScreen);
    m_cameraTab = tab(kCameraTabTextId, kCameraTabToolTipId, kCameraScreen);
}

// A page whose write failed counts as changed even after Apply has cleared its focus.
// UpdateApplyState can then keep the button enabled for another try.
bool CMenuSettingsControl::HasActiveElement() { return m_writeFailed || IScreen::HasActiveElement(); }

// Runs every frame that the failure window does not take, so Enable is called just on the change
// from disabled, while the reset is simply repeated. The button is null before Build and after
// Release.
void CMenuSettingsControl::UpdateApplyState() {
    if (!m_applyButton) return;
    if (ScreenHasActiveElement(kMouseScreen) || ScreenHasActiveElement(kKeyboardScreen)) {
        if (!m_applyButton->IsEnabled()) m_applyButton->Enable();
    } else {
        m_applyButton->ResetState();
    }
}

bool CMenuSettingsControl::FailureWindowTakesMouse() { return MouseToCheckedElement(m_failureWindow); }

// The button is settled before the base update handles input, so a click in this frame meets the
// current state. The base update comes last because a click may change the screen, and nothing
// here touches the page after it.
void CMenuSettingsControl::Update() {
    if (FailureWindowTakesMouse()) return;
    UpdateApplyState();
    IScreen::Update();
}

void CMenuSettingsControl::Draw() {
    BeginMenuFrame();
    IScreen::Draw();
    EndMenuFrame();
}

void CMenuSettingsControl::OnBack() { ChangeScreen("Settings"); }

// False when there is no manager, no screen of that name, a screen of another type (the cast gives
// null) or a page that is not built. The flag is read from the named page, which may be a
// different object from this one.
bool CMenuSettingsControl::PageWriteFailed(const std::string& name) const {
    IScreenManager* manager = GetManager();
    const auto* page = dynamic_cast<const CMenuSettingsControl*>(manager ? manager->GetScreen(name) : nullptr);
    return page && page->IsBuilt() && page->m_writeFailed;
}

// Both pages are applied before either is checked, so a failure on the mouse page does not hold
// back the keyboard page, and two failures still open a single message. Clearing the focus leaves
// the write flags alone, so they can be read afterwards.
void CMenuSettingsControl::Apply() {
    ApplyScreen(kMouseScreen);
    ApplyScreen(kKeyboardScreen);
    ClearScreenFocus(kKeyboardScreen);
    ClearScreenFocus(kMouseScreen);
    if (PageWriteFailed(kMouseScreen) || PageWriteFailed(kKeyboardScreen)) ShowWriteFailure();
}

void CMenuSettingsControl::ShowWriteFailure() {
    const char* text = MenuText(kWriteFailureTextId);
    if (!m_failureWindow) {
        // Created on the first failure, so a page's element list stays as built until then.
        m_failureWindow = AddMessageWindow(*this, m_windowTexture, m_backdropTexture, m_okTexture, m_okHoveredTexture, text);
    }
    // Taken out of the list on the first showing too, right after its creation; the window itself
    // must survive this, as it is opened next.
    RemoveElement(m_failureWindow);
    m_failureWindow->Open(text, 1);
}

}  // namespace GameMenu
