/*
 * Carries two mouse settings between the configuration and a slider and a check box. Populate
 * fills the widgets at the end of Build, and ApplyChanges copies them back and has the
 * configuration write them. Both convert between speed and slider position with an offset of one
 * and must be changed together. The result of the write decides whether the page still counts as
 * changed.
 */
#include "Menus/Settings/SettingsControlMouse.h"

#include "Config/Config.h"
#include "Menus/Framework/MenuCheckbox.h"
#include "Menus/Framework/MenuScroll.h"
#include "Menus/Framework/MenuTitle.h"
#include "Menus/Framework/MouseRouting.h"

namespace GameMenu {

namespace {

constexpr float kSwapLabelWidth = 0.16933593f;
constexpr float kLabelHeight = 0.041666668f;

}  // namespace

CMenuSettingsControlMouse::CMenuSettingsControlMouse(IScreenManager* manager)
    : CMenuSettingsControl(kMouseScreen, manager) {}

CMenuSettingsControlMouse::~CMenuSettingsControlMouse() { m_textures.Drop(); }

// The pointers are cleared with the elements they point to; Populate and ApplyChanges test them
// and do nothing on a page that is not built.
void CMenuSettingsControlMouse::Release() {
    m_textures.Drop();
    m_swapButtonsCheck = nullptr;
    m_sensitivity = nullptr;
    CMenuSettingsControl::Release();
}

void CMenuSettingsControlMouse::InitLayout() {
    // The row height in pixels stays the frame's.
    m_rowStep = kRowStep;
    SetLayoutCursor(0.19f, 0.3f);
}

bool CMenuSettingsControlMouse::Build() {
    CMenuSettingsControl::Build();
    m_textures.Load();
    InitLayout();
    // Needs the tab that the common Build created.
    m_mouseTab->Disable();

    using T = CControlPageTextures;
    m_sensitivity = AddScroll(m_textures.Range(T::kSliderFirst, 8), kLastPosition, 0.0f, 0.0f, nullptr, nullptr,
                              kSpeedToolTipId);
    CMenuTitle* speedLabel = AddWindowTitle(m_textures.Range(T::kTitleFirst, 3), kSpeedTextId, 0.0f, 0.0f,
                                            kSpeedToolTipId);
    AddElementBoxAtCursor(m_textures.Range(T::kFrameFirst, 9), speedLabel, m_sensitivity, 0);
    // Only a starting position; Populate sets the configured one below.
    m_sensitivity->SetPosition(13);

    m_swapButtonsCheck = AddCheckBox(m_textures.CheckBox(), kSwapTextId, 0.0f, 0.0f, kSwapToolTipId, false);
    CMenuTitle* swapLabel = AddTitle(m_textures.Range(T::kTitleFirst, 3), kSwapTextId, 0.0f, 0.0f, kSwapLabelWidth,
                                     kLabelHeight, kSwapToolTipId);
    AddPlainElementBoxAtCursor(swapLabel, m_swapButtonsCheck, 1);

    Populate();
    // Apply starts locked.
    ClearFocus();
    return true;
}

void CMenuSettingsControlMouse::Update() {
    // An open failure window comes first, so that the slider behind it cannot be moved.
    if (FailureWindowTakesMouse()) return;
    if (MouseToListElement(m_sensitivity)) {
        // The slider took the frame; Apply still follows its change in the same frame.
        UpdateApplyState();
        return;
    }
    CMenuSettingsControl::Update();
}

void CMenuSettingsControlMouse::Populate() {
    const C_Config& config = *C_Config::GetInstancePtr();
    // Out of range shows at the nearest end (the slider clamps), a missing key at the first.
    if (m_sensitivity) m_sensitivity->SetPosition(config.MOUSE_SENSITIVITY - 1);
    if (m_swapButtonsCheck) m_swapButtonsCheck->SetChecked(config.SWITCH_MOUSE_BUTTONS);
}

void CMenuSettingsControlMouse::ApplyChanges() {
    // Without both widgets there is nothing to read, and the configuration keeps its values.
    if (!m_sensitivity || !m_swapButtonsCheck) return;
    C_Config& config = *C_Config::GetInstancePtr();
    config.MOUSE_SENSITIVITY = m_sensitivity->GetPosition() + 1;
    config.SWITCH_MOUSE_BUTTONS = m_swapButtonsCheck->IsChecked();
    const bool written = config.SaveControlMouseConfig();
    // Reported on success too, since that clears the mark of an earlier failure.
    NoteWriteResult(written);
    if (!written) {
        // The values hold in memory; Apply stays enabled so that the player can try again.
        MenuLog("GameMenu::CMenuSettingsControlMouse::ApplyChanges", "The mouse settings could not be saved to %s",
                config.GetFileName().c_str());
        return;
    }
    // Reached only after a successful write, so a locked Apply means that the values are in the
    // file.
    if (m_applyButton) m_applyButton->ResetState();
}

}  // namespace GameMenu
