#include "Menus/Settings/SettingsControl.h"

#include "Menus/Framework/MenuButton.h"
#include "Menus/Framework/MenuServices.h"
#include "Services/GameTimer.h"

namespace GameMenu {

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
}

void CMenuSettingsControl::Release() {
    DropTextures();
    m_applyButton = m_mouseTab = m_keyboardTab = m_cameraTab = nullptr;
    IScreen::Release();
}

void CMenuSettingsControl::InitLayout() {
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
        CMenuButton* button = AddTextButtonAtCursor(m_buttonTexture, m_buttonHoveredTexture, textId,
                                                    [this, screen] { ChangeScreen(screen); }, 0.12f, 0.03f,
                                                    toolTipId);
        return button;
    };
    m_mouseTab = tab(kMouseTabTextId, kMouseTabToolTipId, kMouseScreen);
    m_keyboardTab = tab(kKeyboardTabTextId, kKeyboardTabToolTipId, kKeyboardScreen);
    m_cameraTab = tab(kCameraTabTextId, kCameraTabToolTipId, kCameraScreen);
}

void CMenuSettingsControl::Update() {
    if (m_applyButton) {
        if (ScreenHasActiveElement(kMouseScreen) || ScreenHasActiveElement(kKeyboardScreen)) {
            if (!m_applyButton->IsEnabled()) m_applyButton->Enable();
        } else {
            m_applyButton->ResetState();
        }
    }
    IScreen::Update();
}

void CMenuSettingsControl::Draw() {
    BeginMenuFrame();
    IScreen::Draw();
    EndMenuFrame();
}

void CMenuSettingsControl::OnBack() { ChangeScreen("Settings"); }

void CMenuSettingsControl::Apply() {
    ApplyScreen(kMouseScreen);
    ApplyScreen(kKeyboardScreen);
    ClearScreenFocus(kKeyboardScreen);
    ClearScreenFocus(kMouseScreen);
}

}  // namespace GameMenu
