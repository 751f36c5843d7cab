/*
 * Shows four camera settings in widgets that cannot be changed. Build creates the widgets on top
 * of the common frame, Populate copies the configuration into them, and no path leads back, since
 * ApplyChanges is empty. Update still keeps the frame's Apply button current, because a change
 * pending on the mouse or the keyboard page can be applied from here.
 */
#include "Menus/Settings/SettingsControlCamera.h"

#include <string>
#include <vector>

#include "Config/Config.h"
#include "Menus/Framework/MenuComboBox.h"
#include "Menus/Framework/MenuScroll.h"
#include "Menus/Framework/MenuTitle.h"
#include "Menus/Framework/MouseRouting.h"

namespace GameMenu {

namespace {

constexpr float kLabelWidth = 0.1953125f;
constexpr float kLabelHeight = 0.041666668f;
constexpr float kSliderLabelWidth = 0.13671875f;

}  // namespace

CMenuSettingsControlCamera::CMenuSettingsControlCamera(IScreenManager* manager)
    : CMenuSettingsControl(kCameraScreen, manager) {}

CMenuSettingsControlCamera::~CMenuSettingsControlCamera() { m_textures.Drop(); }

// The element list owns the widgets, so the pointers are forgotten before the common release.
// Populate tests each pointer, which makes a call between Release and the next Build harmless.
void CMenuSettingsControlCamera::Release() {
    m_textures.Drop();
    m_cameraTypeCombo = nullptr;
    m_scrollSpeed = m_zoomSpeed = m_spinSpeed = nullptr;
    CMenuSettingsControl::Release();
}

// Build calls this after the common Build, so that this start position is the one in force when
// the rows are added.
void CMenuSettingsControlCamera::InitLayout() {
    m_rowStep = kRowStep;
    SetLayoutCursor(0.19f, 0.3f);
}

// Slider and caption are created at 0, 0 because the element box built around them at the layout
// cursor gives them their place.
CMenuScroll* CMenuSettingsControlCamera::AddSpeedRow(int labelTextId) {
    using T = CControlPageTextures;
    CMenuScroll* slider = AddLabelledScroll(m_textures.Range(T::kSliderFirst, 8), kLastPosition, 0.0f, 0.0f, nullptr,
                                            nullptr, std::string(), kSliderLabelWidth, 0);
    CMenuTitle* label =
        AddTitle(m_textures.Range(T::kTitleFirst, 3), labelTextId, 0.0f, 0.0f, kLabelWidth, kLabelHeight, 0);
    AddElementBoxAtCursor(m_textures.Range(T::kFrameFirst, 9), label, slider, 0);
    // A starting value near the middle of 0 .. 25; Populate replaces it before Build returns.
    slider->SetPosition(13);
    // Shown only: the slider ignores the mouse and the caption is dimmed.
    slider->ResetState();
    label->ResetState();
    return slider;
}

bool CMenuSettingsControlCamera::Build() {
    CMenuSettingsControl::Build();
    m_textures.Load();
    InitLayout();
    // The tab comes from the common Build, which therefore has to run first.
    m_cameraTab->Disable();

    m_scrollSpeed = AddSpeedRow(kScrollTextId);
    m_zoomSpeed = AddSpeedRow(kZoomTextId);
    m_spinSpeed = AddSpeedRow(kSpinTextId);

    using T = CControlPageTextures;
    // The configured type is used directly as the index into this list, so the order of the two
    // texts must match the stored numbers.
    const std::vector<std::string> items{MenuText(kFirstTypeTextId), MenuText(kSecondTypeTextId)};
    m_cameraTypeCombo = AddComboBox(m_textures.Range(T::kComboFirst, 6), items, 0.0f, 0.0f, 0);
    CMenuTitle* label =
        AddTitle(m_textures.Range(T::kTitleFirst, 3), kCameraTypeTextId, 0.0f, 0.0f, kLabelWidth, kLabelHeight, 0);
    AddPlainElementBoxAtCursor(label, m_cameraTypeCombo, 1);
    m_cameraTypeCombo->ResetState();
    label->ResetState();

    Populate();
    ClearFocus();
    return true;
}

void CMenuSettingsControlCamera::Update() {
    if (FailureWindowTakesMouse()) return;
    // The chain stops at the first widget that takes the mouse, and the common Update is then
    // skipped, so Apply has to be brought up to date here.
    if (MouseToActiveElement(m_cameraTypeCombo) || MouseToListElement(m_scrollSpeed) ||
        MouseToListElement(m_zoomSpeed) || MouseToListElement(m_spinSpeed)) {
        UpdateApplyState();
        return;
    }
    CMenuSettingsControl::Update();
}

void CMenuSettingsControlCamera::Populate() {
    const C_Config& config = *C_Config::GetInstancePtr();
    // A type outside the list keeps the selection; speeds outside 0 .. 25 show at the nearest end.
    if (m_cameraTypeCombo) m_cameraTypeCombo->SetSelectedIndex(config.TIPO_CAMARA_POR_DEFECTO);
    if (m_scrollSpeed) m_scrollSpeed->SetPosition(config.CAMERA_SCROLL_SPEED);
    if (m_zoomSpeed) m_zoomSpeed->SetPosition(config.CAMERA_ZOOM_SPEED);
    if (m_spinSpeed) m_spinSpeed->SetPosition(config.CAMERA_SPIN_SPEED);
}

// The page edits nothing, and its sliders show the configured speeds clamped to 0 .. 25 (the
// file's default is 50): writing the displayed values back would only lose the configured ones.
void CMenuSettingsControlCamera::ApplyChanges() {}

}  // namespace GameMenu
